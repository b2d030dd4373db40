#pragma once

#include "platform/db/DbError.h"

namespace db {

// A failure of the database said in the user's words (the summary) with the database's own
// text (the detail), of a kind that windows may tell in words of their own. what() holds both.
class DbFailure : public DbError {
public:
    enum class Kind {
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

    DbFailure(Kind kind, const QString& summary, const QString& detail, const QString& table = {},
              const QString& column = {}, const QString& value = {})
        : DbError(detail.isEmpty() ? summary : summary + QStringLiteral(": ") + detail), m_kind(kind), m_summary(summary),
          m_detail(detail), m_table(table), m_column(column), m_value(value) {}

    Kind kind() const { return m_kind; }
    QString summary() const { return m_summary; }
    QString detail() const { return m_detail; }
    // For a key refusal: the table (upper case), the column(s) and the refused value, as far as
    // the database names them.
    QString table() const { return m_table; }
    QString column() const { return m_column; }
    QString value() const { return m_value; }

private:
    Kind m_kind;
    QString m_summary;
    QString m_detail;
    QString m_table;
    QString m_column;
    QString m_value;
};

} // namespace db
