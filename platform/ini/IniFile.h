#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace ini {

// A configuration file read by the rules of the Windows profile functions: a missing file,
// section or key gives the default; section and key names are compared without regard to
// case; the first of two equal names wins; blanks around a value and one pair of quotes
// around it are dropped. The text may be GBK, UTF-8, or UTF-16 with its byte-order mark.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);
    static IniFile fromText(const QString& text);
    // The bytes of a file, decoded as the file would be.
    static IniFile fromBytes(const QByteArray& bytes);

    bool exists() const { return m_exists; }
    QString path() const { return m_path; }
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Throws std::invalid_argument naming the key when the value is not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const { return m_sectionOrder; }
    QStringList keys(const QString& section) const;

private:
    void parse(const QString& text);
    QString m_path;
    bool m_exists = false;
    QHash<QString, QHash<QString, QString>> m_values; // upper-case section → upper-case key → value
    QHash<QString, QStringList> m_keyOrder;
    QStringList m_sectionOrder;
};

// Finds a file in a folder whatever the case of its name ("LOGIN.INI" finds "Login.INI");
// the exact name when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace ini
