/*
 * Scans SQL text without parsing it fully, to rewrite identifiers, tell reading statements from
 * changing ones and list placeholders. The three scans share skipNonCode, which steps over
 * literals, quoted names and comments so that words inside them are not taken for code. They keep
 * no state between calls.
 */
#include "platform/db/SqlText.h"

#include "platform/db/Connection.h"

namespace db {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Skips a literal, quoted name or comment starting at i; returns the index after it, or i.
int skipNonCode(const QString& s, int i) {
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                // A doubled quote is an escaped one, so 'it''s' is skipped as a single literal.
                // Text with no closing quote is skipped to its end.
                if (j + 1 < s.size() && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return int(s.size());
    }
    if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
        const int end = int(s.indexOf(QLatin1Char('\n'), i));
        // The newline itself is left for the caller to handle as code.
        return end < 0 ? int(s.size()) : end;
    }
    if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
        const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
        return end < 0 ? int(s.size()) : end + 2;
    }
    return i;
}

} // namespace

// The callback receives the full SQL, the identifier's start and an end preset to just past it. It
// may move the end further to consume what follows, such as an argument list, and its text
// replaces that whole span without being scanned again. The end must stay beyond the start, or the
// loop would not advance.
QString rewriteIdentifiers(const QString& sql, const IdentifierRewriter& rewrite) {
    QString out;
    out.reserve(sql.size() + 16);
    int i = 0;
    while (i < sql.size()) {
        const int skipped = skipNonCode(sql, i);
        if (skipped != i) {
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        // placeholders (:NAME) and numbers are passed through whole
        if (c == QLatin1Char(':') && i + 1 < sql.size() && isIdentStart(sql[i + 1])) {
            // In "x::text" the second colon also lands here, so the type name is copied and never
            // offered to the callback.
            int j = i + 1;
            while (j < sql.size() && isIdentPart(sql[j]))
                ++j;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // The look at the previous character stops a match in the middle of a token: the E of 1E5
        // follows a digit and is copied as it is.
        if (isIdentStart(c) && (i == 0 || !isIdentPart(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentPart(sql[j]))
                ++j;
            int end = j;
            out += rewrite(sql, i, &end);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool isChangeStatement(const QString& sql) {
    int i = 0;
    while (i < sql.size()) {
        const int skipped = skipNonCode(sql, i);
        if (skipped != i && sql[i] != QLatin1Char('\'') && sql[i] != QLatin1Char('"')) {
            i = skipped;
            continue;
        }
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
            continue;
        }
        break;
    }
    int j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    const QString word = sql.mid(i, j - i).toUpper();
    return !(word == QLatin1String("SELECT") || word == QLatin1String("WITH") || word == QLatin1String("PRAGMA") ||
             word == QLatin1String("EXPLAIN") || word == QLatin1String("VALUES"));
}

// Names keep their colon and come in order of first appearance, without repeats: ":A, :B, :A"
// gives ":A" and ":B". Case matters, so ":a" would be a separate entry.
QStringList placeholderNames(const QString& sql) {
    QStringList names;
    int i = 0;
    while (i < sql.size()) {
        const int skipped = skipNonCode(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // The test of the preceding character keeps a "::" cast from being listed as a
        // placeholder.
        if (sql[i] == QLatin1Char(':') && i + 1 < sql.size() && isIdentStart(sql[i + 1]) &&
            (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < sql.size() && isIdentPart(sql[j]))
                ++j;
            const QString name = sql.mid(i, j - i);
            if (!names.contains(name))
                names << name;
            i = j;
            continue;
        }
        ++i;
    }
    return names;
}

} // namespace db
