#include "platform/db/StatementGuard.h"

#include "platform/db/SqlError.h"
#include "platform/db/SqlText.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

const char* const kSavepoint = "XK_STORED_SELECT";

DbError writeRefused(const QString& sql) {
    return DbError(QStringLiteral("语句会修改数据，已拒绝执行：%1").arg(sql.trimmed()));
}

// The first word of the statement outside comments and literals, upper-case.
QString leadingKeyword(const QString& sql) {
    QString word;
    rewriteIdentifiers(sql, [&word](const QString& text, int start, int* end) {
        const QString identifier = text.mid(start, *end - start);
        if (word.isEmpty())
            word = identifier.toUpper();
        return identifier;
    });
    return word;
}

// Whether the text holds nothing but blanks, semicolons and comments.
bool onlyBlanks(const char* text) {
    const char* p = text;
    while (*p) {
        if (*p == ';' || static_cast<unsigned char>(*p) <= ' ') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* close = strstr(p + 2, "*/");
            if (!close)
                return true;
            p = close + 2;
        } else {
            return false;
        }
    }
    return true;
}

// The embedded engine prepares the statement and says whether it can write.
void checkEmbedded(Connection& connection, sqlite3* handle, const QString& sql, const QString& text) {
    if (connection.dialect().selectWrites(text))
        throw writeRefused(sql);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &statement, &tail) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        throw DbError(message);
    }
    if (!statement)
        throw DbError(QStringLiteral("语句为空"));
    // BEGIN, COMMIT, SAVEPOINT, ATTACH and the like count as read-only for the engine, yet end or
    // change the shared transaction: only a statement that returns rows may run.
    const bool readOnly = sqlite3_stmt_readonly(statement) != 0 && sqlite3_column_count(statement) > 0;
    sqlite3_finalize(statement);
    if (!readOnly || !onlyBlanks(tail))
        throw writeRefused(sql);
}

} // namespace

StoredResult ReadWhole(QSqlQuery& query) {
    StoredResult result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        result.columns << record.fieldName(i).toUpper();
        result.types << record.field(i).metaType().id();
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(result.columns.size());
        for (int i = 0; i < result.columns.size(); ++i)
            row << query.value(i);
        result.rows << row;
    }
    query.finish();
    return result;
}

namespace {

QVariant boundValue(const Params& params, const QString& key) {
    auto found = params.constFind(key);
    if (found != params.constEnd())
        return *found;
    for (auto p = params.constBegin(); p != params.constEnd(); ++p)
        if (p.key().compare(key, Qt::CaseInsensitive) == 0)
            return *p;
    return {};
}

void execUnprepared(Connection& connection, const QString& text) {
    QSqlQuery query(connection.database());
    if (!query.exec(text))
        throw DbError(SqlErrorText(query.lastError()));
}

// On a server the statement runs where the server itself refuses writes: a read-only
// transaction when none is open, else a savepoint made read-only that is rolled back to after
// the rows are read, so the statement leaves the pending work as it found it.
StoredResult runOnServer(Connection& connection, const QString& sql, const QString& text, const Params& params) {
    const bool own = !connection.inTransaction();
    if (own) {
        connection.begin();
        execUnprepared(connection, QStringLiteral("SET TRANSACTION READ ONLY"));
    } else {
        execUnprepared(connection, QStringLiteral("SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
        execUnprepared(connection, QStringLiteral("SET LOCAL transaction_read_only = on"));
    }
    auto undo = [&] {
        if (own) {
            connection.rollback();
        } else {
            execUnprepared(connection, QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
            execUnprepared(connection, QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
        }
    };
    StoredResult result;
    QSqlError error;
    // The query outlives the undo: its prepared statement is freed once the transaction works
    // again.
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    bool ok = query.prepare(text);
    if (ok) {
        for (const QString& placeholder : placeholderNames(text))
            query.bindValue(placeholder, boundValue(params, placeholder.mid(1)));
        ok = query.exec();
    }
    if (ok)
        result = ReadWhole(query);
    else
        error = query.lastError();
    undo();
    if (error.isValid()) {
        // SQLSTATE 25006: a write in a read-only transaction.
        if (error.nativeErrorCode() == QLatin1String("25006"))
            throw writeRefused(sql);
        qCWarning(lcDb).noquote() << connection.name() << "stored statement failed:" << SqlErrorText(error) << "in"
                                  << sql;
        throw DbError(SqlErrorText(error));
    }
    return result;
}

} // namespace

ScratchWork::ScratchWork(Connection& connection) : m_connection(connection) {
    m_own = !connection.inTransaction();
    connection.begin();
    if (!m_own)
        execUnprepared(connection, QStringLiteral("SAVEPOINT XK_SCRATCH_WORK"));
}

ScratchWork::~ScratchWork() {
    try {
        undo();
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << m_connection.name() << "undoing scratch work failed:" << e.what();
    }
}

void ScratchWork::undo() {
    if (m_done)
        return;
    m_done = true;
    if (m_own) {
        m_connection.rollback();
        return;
    }
    execUnprepared(m_connection, QStringLiteral("ROLLBACK TO SAVEPOINT XK_SCRATCH_WORK"));
    execUnprepared(m_connection, QStringLiteral("RELEASE SAVEPOINT XK_SCRATCH_WORK"));
}

QStringList UnboundPlaceholders(const QString& sql, const Params& params) {
    QStringList missing;
    for (const QString& placeholder : placeholderNames(sql)) {
        const QString key = placeholder.mid(1);
        bool found = params.contains(key);
        for (auto p = params.constBegin(); !found && p != params.constEnd(); ++p)
            found = p.key().compare(key, Qt::CaseInsensitive) == 0;
        if (!found)
            missing << placeholder;
    }
    return missing;
}

StoredResult RunStoredSelect(Connection& connection, const QString& sql, const Params& params) {
    if (!connection.isOpen())
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(connection.name()));
    const QStringList missing = UnboundPlaceholders(sql, params);
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("参数 %1 没有值").arg(missing.first()));
    const QString keyword = leadingKeyword(sql);
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))
        throw writeRefused(sql);
    const QString text = connection.dialect().translate(sql);
    if (auto* handle = static_cast<sqlite3*>(connection.sqliteHandle())) {
        checkEmbedded(connection, handle, sql, text);
        QSqlQuery query = connection.exec(sql, params);
        return ReadWhole(query);
    }
    return runOnServer(connection, sql, text, params);
}

} // namespace db
