#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the data layer itself. Handlers that change the
// database catch it, roll back and show what() to the user.
class DbError : public std::runtime_error {
public:
    // What kind of refusal it is, for the windows that say it in their own words.
    enum class Kind {
        Other,
        // The server went away during the statement; what was pending is gone with it.
        ConnectionLost,
        // The server cannot be reached at all (a login, or the reconnection of the next action).
        Unreachable,
        // A unique key already holds the value.
        Duplicate,
        // A column that must have a value was left empty.
        Missing,
        // A reference to a row that does not exist, or a row that others still refer to.
        Reference,
    };

    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), m_summary(message) {}
    // A refusal said in the user's words (summary) with the database's own text (detail).
    DbError(Kind kind, const QString& summary, const QString& detail, const QString& table = {},
            const QString& column = {}, const QString& value = {})
        : std::runtime_error((detail.isEmpty() ? summary : summary + QStringLiteral(": ") + detail).toStdString()),
          m_kind(kind), m_summary(summary), m_detail(detail), m_table(table), m_column(column), m_value(value) {}

    // The whole text: the summary, then the database's own text.
    QString message() const { return QString::fromStdString(what()); }
    Kind kind() const { return m_kind; }
    QString summary() const { return m_summary; }
    QString detail() const { return m_detail; }
    // For a key refusal: the table (upper case), the column(s) and the refused value, as far as
    // the database names them.
    QString table() const { return m_table; }
    QString column() const { return m_column; }
    QString value() const { return m_value; }

private:
    Kind m_kind = Kind::Other;
    QString m_summary;
    QString m_detail;
    QString m_table;
    QString m_column;
    QString m_value;
};

} // namespace db
