// The hospital's server database: PostgreSQL with the orafce extension, which gives most of
// Oracle's functions (NVL2, DECODE, TO_CHAR, TO_DATE, ADD_MONTHS, DUAL ...). What orafce lacks
// is translated here once per statement (sequences, SYSDATE from the server's clock, MINUS) or
// given by functions of our own that the schema scripts create ("NNN_name.pg.sql").
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "platform/db/TriggerStates.h"
#include "platform/text/Initials.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

QString firstLine(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return text.section(QLatin1Char('\n'), 0, 0).remove(QRegularExpression(QStringLiteral("^(ERROR|FATAL):\\s*")));
}

void execDirect(Connection& connection, const QString& sql, const QString& origin) {
    QSqlQuery query(connection.database());
    if (!query.exec(sql)) {
        const QString message = firstLine(query.lastError());
        qCWarning(lcDb).noquote() << "script" << origin << "failed:" << message << "in" << sql.left(300);
        throw DbError(QStringLiteral("数据库脚本 %1 出错: %2").arg(origin, message));
    }
}

// Splits a script into its statements at the semicolons outside literals, quoted names,
// comments and dollar-quoted bodies ($$ ... $$, $tag$ ... $tag$).
QStringList splitStatements(const QString& script) {
    QStringList out;
    QString current;
    int i = 0;
    const int n = int(script.size());
    auto flush = [&] {
        const QString s = current.trimmed();
        // a statement of nothing but comments is left out
        QString code = s;
        code.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
        if (!code.trimmed().isEmpty())
            out << s;
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += QStringView(script).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            int j = int(script.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            current += QStringView(script).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = int(script.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            current += QStringView(script).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('$')) {
            static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
            const auto m = tag.match(script, i);
            if (m.hasMatch()) {
                const QString t = m.captured(0);
                int j = int(script.indexOf(t, i + t.size()));
                j = j < 0 ? n : j + int(t.size());
                current += QStringView(script).mid(i, j - i);
                i = j;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return out;
}

QString quoteLiteral(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString quoteName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

class PgDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    bool isEmbedded() const override { return false; }
    bool needsStatementSavepoints() const override { return true; }

    QString translate(const QString& sql) const override {
        // a view made only where there is none: the server has no such form
        static const QRegularExpression view(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        if (const auto m = view.match(sql); m.hasMatch()) {
            const QString create = translate(QStringLiteral("CREATE VIEW ") + m.captured(1) + sql.mid(m.capturedEnd()));
            return QStringLiteral("DO $xk$BEGIN IF to_regclass(%1) IS NULL THEN EXECUTE %2; END IF; END$xk$")
                .arg(quoteLiteral(m.captured(1).toLower()), quoteLiteral(create));
        }
        return rewriteIdentifiers(sql, [](const QString& text, int start, int* end) -> QString {
            const QString word = text.mid(start, *end - start);
            int k = *end;
            if (k < text.size() && text[k] == QLatin1Char('.')) {
                int e = k + 1;
                while (e < text.size() && (text[e].isLetterOrNumber() || text[e] == QLatin1Char('_')))
                    ++e;
                const QString member = text.mid(k + 1, e - k - 1).toUpper();
                int after = e;
                while (after < text.size() && text[after].isSpace())
                    ++after;
                const bool call = after < text.size() && text[after] == QLatin1Char('(');
                if (!call && (member == QLatin1String("NEXTVAL") || member == QLatin1String("CURRVAL"))) {
                    *end = e;
                    return member + QStringLiteral("('") + word.toUpper() + QStringLiteral("')");
                }
            }
            const QString upper = word.toUpper();
            if (upper == QLatin1String("SYSDATE")) {
                int j = *end;
                while (j < text.size() && text[j].isSpace())
                    ++j;
                if (j < text.size() && text[j] == QLatin1Char('(')) {
                    // SYSDATE() as the embedded scripts write it
                    int close = j + 1;
                    while (close < text.size() && text[close].isSpace())
                        ++close;
                    if (close < text.size() && text[close] == QLatin1Char(')'))
                        *end = close + 1;
                }
                return QStringLiteral("XK_SYSDATE()");
            }
            if (upper == QLatin1String("MINUS"))
                return QStringLiteral("EXCEPT");
            // orafce's NVL cannot type an untyped literal or parameter; COALESCE can
            if (upper == QLatin1String("NVL")) {
                int j = *end;
                while (j < text.size() && text[j].isSpace())
                    ++j;
                if (j < text.size() && text[j] == QLatin1Char('('))
                    return QStringLiteral("COALESCE");
            }
            return word;
        });
    }

    QString limitRows(const QString& select, int rows) const override {
        return QStringLiteral("SELECT * FROM (%1) xk_rows LIMIT %2").arg(select).arg(rows);
    }
    bool nullsSortFirst() const override { return false; }

    void install(Connection& connection) override {
        QSqlQuery q(connection.database());
        // orafce's functions after ours, the tables in public
        if (!q.exec(QStringLiteral("SET search_path = public, oracle, pg_catalog")))
            throw DbError(firstLine(q.lastError()));
        // the server's notices ("already exists, skipping") are not the user's business
        q.exec(QStringLiteral("SET client_min_messages = warning"));
        // The workstation's statements are short and many workstations run them at once: the
        // planner costs a random read of an index as the server's solid-state disks and cache
        // make it (the default 4 takes a month's 7,000 index probes for dearer than hashing
        // every issue row), and starts no parallel workers, which on a busy server cost more
        // than they save.
        q.exec(QStringLiteral("SET random_page_cost = 1.1"));
        q.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        // the server's clock read in the workstation's zone, as Oracle's SYSDATE is
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (!zone.isEmpty()) {
            q.prepare(QStringLiteral("SELECT set_config('TimeZone', :Z, false)"));
            q.bindValue(QStringLiteral(":Z"), zone);
            if (!q.exec())
                qCWarning(lcDb).noquote() << "time zone" << zone << "not known to the server:" << firstLine(q.lastError());
        }
    }

    void triggerStates(Connection& connection, const QString& likePattern, QStringList* enabled,
                       QStringList* broken) override {
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT UPPER(t.tgname), t.tgenabled FROM pg_trigger t "
                           "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE NOT t.tgisinternal AND n.nspname = current_schema() "
                           "AND UPPER(t.tgname) LIKE UPPER(:PATTERN) ESCAPE '\\'"),
            {{QStringLiteral("PATTERN"), likePattern}});
        // A disabled trigger is said by DisabledTriggers; one the database's scripts create but
        // that is no longer there is broken: a rule it held is gone.
        QSet<QString> present;
        while (q.next()) {
            present.insert(q.value(0).toString().toUpper());
            if (q.value(1).toString() != QLatin1String("D"))
                enabled->append(q.value(0).toString());
        }
        for (const QString& name : ScriptTriggers(likePattern, scriptSuffix()))
            if (!present.contains(name))
                broken->append(name);
    }

    void lockKey(Connection& connection, const QString& key) override {
        connection.begin();
        connection.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:K))"), {{QStringLiteral("K"), key}});
    }

    QString scriptSuffix() const override { return QStringLiteral("pg"); }

    bool isTransactionConflict(const QSqlError& error) const override {
        // deadlock_detected, serialization_failure
        const QString state = error.nativeErrorCode();
        return state == QLatin1String("40P01") || state == QLatin1String("40001");
    }

    bool tableExists(Connection& connection, const QString& table) override {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE c.relkind IN ('r', 'p', 'v') AND n.nspname = current_schema() "
                                          "AND c.relname = LOWER(:T)"),
                           {{QStringLiteral("T"), table}})
                   .toInt() > 0;
    }

    void runScript(Connection& connection, const QString& script, const QString& origin) override {
        connection.begin();
        for (const QString& statement : splitStatements(translateScript(connection, script)))
            execDirect(connection, translate(statement), origin);
    }

    void afterScripts(Connection& connection) override {
        fillInitials(connection);
        // Rows the scripts wrote with their own ids: the next id a table gives follows them.
        const QList<QVariantMap> identities = connection.rows(QStringLiteral(
            "SELECT c.relname AS T, a.attname AS C FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE a.attidentity <> '' AND n.nspname = current_schema()"));
        for (const QVariantMap& r : identities) {
            const QString table = quoteName(r.value(QStringLiteral("T")).toString());
            const QString column = quoteName(r.value(QStringLiteral("C")).toString());
            connection.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(:T, :C), COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                                  .arg(table, column),
                              {{QStringLiteral("T"), table}, {QStringLiteral("C"), r.value(QStringLiteral("C"))}});
        }
    }

private:
    // The forms of the embedded schema that the server writes otherwise: the ids a table gives
    // itself, sequences created by two scripts, binary columns, and the password cipher the
    // demo data calls, which is the workstation's and not the server's.
    QString translateScript(Connection& connection, const QString& script) const {
        QString s = script;
        static const QRegularExpression intKey(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        s.replace(intKey, QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        static const QRegularExpression seq(QStringLiteral("\\bCREATE\\s+SEQUENCE\\s+(?!IF\\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
        s.replace(seq, QStringLiteral("CREATE SEQUENCE IF NOT EXISTS "));
        // column defaults of the embedded schema that read the clock
        static const QRegularExpression clock(QStringLiteral("\\bstrftime\\s*\\(\\s*'([^']*)'\\s*,\\s*'now'\\s*,\\s*'localtime'\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (auto m = clock.match(s); m.hasMatch(); m = clock.match(s)) {
            QString format = m.captured(1);
            format.replace(QStringLiteral("%Y"), QStringLiteral("YYYY")).replace(QStringLiteral("%m"), QStringLiteral("MM"))
                .replace(QStringLiteral("%d"), QStringLiteral("DD")).replace(QStringLiteral("%H"), QStringLiteral("HH24"))
                .replace(QStringLiteral("%M"), QStringLiteral("MI")).replace(QStringLiteral("%S"), QStringLiteral("SS"));
            s.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("TO_CHAR(SYSDATE, '%1')").arg(format));
        }
        // money and quantities: exact on the server (REAL there is a 4-byte float)
        static const QRegularExpression real(QStringLiteral("\\bREAL\\b"), QRegularExpression::CaseInsensitiveOption);
        s.replace(real, QStringLiteral("NUMERIC"));
        static const QRegularExpression view(QStringLiteral("\\bCREATE\\s+VIEW\\s+IF\\s+NOT\\s+EXISTS\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        s.replace(view, QStringLiteral("CREATE OR REPLACE VIEW"));
        static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        s.replace(blob, QStringLiteral("BYTEA"));
        // binary literals X'4749...' (a bit string on the server)
        static const QRegularExpression hex(QStringLiteral("\\b[xX]'([0-9A-Fa-f]*)'"));
        s.replace(hex, QStringLiteral("'\\x\\1'::bytea"));
        static const QRegularExpression encrypt(QStringLiteral("\\bENCRYPT\\s*\\(\\s*'((?:[^']|'')*)'\\s*\\)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const SqlFunction* cipher = nullptr;
        for (const auto& e : SqlFunctionRegistry::entries())
            if (e.name == QLatin1String("ENCRYPT"))
                cipher = &e.body;
        QString out;
        qsizetype last = 0;
        auto it = encrypt.globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            if (!cipher)
                throw DbError(QStringLiteral("没有密码加密函数"));
            QString plain = m.captured(1);
            plain.replace(QStringLiteral("''"), QStringLiteral("'"));
            out += s.mid(last, m.capturedStart() - last) + quoteLiteral((*cipher)(connection, {plain}).toString());
            last = m.capturedEnd();
        }
        out += s.mid(last);
        return out;
    }

    // The first letters of pinyin and wubi for the server's functions SF_YJ_GETPYSM and
    // SF_YJ_GETWBSM, from the same tables the workstation uses.
    static void fillInitials(Connection& connection) {
        if (!tableExistsStatic(connection))
            return;
        if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_HZPYWB")).toInt() > 0)
            return;
        QString data;
        for (char16_t u = 0x80; u < 0xFFFF; ++u) {
            const QChar c(u);
            if (c.isSurrogate())
                continue;
            const QChar py = text::pinyinInitial(c);
            const QChar wb = text::wubiInitial(c);
            if (py.isNull() && wb.isNull())
                continue;
            data += c;
            data += py.isNull() ? QChar(u' ') : py;
            data += wb.isNull() ? QChar(u' ') : wb;
            data += QLatin1Char('\n');
        }
        connection.exec(QStringLiteral("INSERT INTO XT_HZPYWB (HZ, PY, WB) "
                                       "SELECT SUBSTR(l, 1, 1), NULLIF(SUBSTR(l, 2, 1), ' '), NULLIF(SUBSTR(l, 3, 1), ' ') "
                                       "FROM regexp_split_to_table(:DATA, E'\\n') l WHERE l <> ''"),
                        {{QStringLiteral("DATA"), data}});
    }

    static bool tableExistsStatic(Connection& connection) {
        return connection
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE c.relkind = 'r' AND n.nspname = current_schema() AND c.relname = 'xt_hzpywb'"))
                   .toInt() > 0;
    }
};

} // namespace

std::unique_ptr<Dialect> makePgDialect() { return std::make_unique<PgDialect>(); }

} // namespace db
