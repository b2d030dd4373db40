/*
 * Turns INI text into hash tables keyed by upper-case names and answers lookups from them. The
 * constructor and the factories obtain the text and hand it to parse(), which fills the values and
 * the two order lists together; the read functions change nothing afterwards. The order lists keep
 * names as they were first written.
 */
#include "platform/ini/IniFile.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace ini {

IniFile::IniFile(const QString& path) : m_path(path) {
    QFile f(path);
    // A file that cannot be opened leaves the tables empty and exists() false, so reads give their
    // defaults; path() still returns the name.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    parse(text::decodeUtf8OrGbk(f.readAll()));
}

IniFile IniFile::fromBytes(const QByteArray& bytes) { return fromText(text::decodeUtf8OrGbk(bytes)); }

IniFile IniFile::fromText(const QString& text) {
    IniFile file;
    file.m_exists = true;
    file.parse(text);
    return file;
}

void IniFile::parse(const QString& text) {
    QString section;
    bool skipSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int end = int(line.indexOf(QLatin1Char(']')));
            // A missing closing bracket is tolerated: "[DB" and "[DB]" both give DB.
            const QString name = (end < 0 ? line.mid(1) : line.mid(1, end - 1)).trimmed();
            section = name.toUpper();
            // a section that appears twice: the first one is the one read
            skipSection = m_values.contains(section) && m_sectionOrder.contains(name, Qt::CaseInsensitive);
            if (!skipSection) {
                // operator[] inserts an empty entry, so hasSection() also finds a section without
                // keys.
                m_values[section];
                m_sectionOrder << name;
            }
            continue;
        }
        if (skipSection || section.isNull())
            continue;
        // The first equals sign splits the line: "A=B=C" gives key A and value B=C. A line without
        // one, or starting with one, is dropped.
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The length test keeps a lone quote character from counting as both ends. Trimming came
        // before this, so blanks inside the quotes survive.
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
                                  (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        auto& keys = m_values[section];
        if (keys.contains(key.toUpper()))
            continue;
        keys.insert(key.toUpper(), value);
        m_keyOrder[section] << key;
    }
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto s = m_values.constFind(section.toUpper());
    if (s == m_values.constEnd())
        return defaultValue;
    const auto k = s->constFind(key.toUpper());
    return k == s->constEnd() ? defaultValue : *k;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    // Testing for the key first separates absent from empty: a missing key gives the default,
    // while "Port=" throws because empty text is not a number.
    if (!hasKey(section, key))
        return defaultValue;
    bool ok = false;
    const QString value = readString(section, key);
    const int v = value.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' 不是有效的整数 ([%2] %3)").arg(value, section, key).toStdString());
    return v;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    const auto s = m_values.constFind(section.toUpper());
    return s != m_values.constEnd() && s->contains(key.toUpper());
}

bool IniFile::hasSection(const QString& section) const { return m_values.contains(section.toUpper()); }

QStringList IniFile::keys(const QString& section) const { return m_keyOrder.value(section.toUpper()); }

QString findFileIgnoringCase(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    // This path may name no existing file, so the caller must still expect opening it to fail.
    return dir.filePath(name);
}

} // namespace ini
