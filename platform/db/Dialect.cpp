/*
 * Picks the dialect for a Qt driver name, with a pass-through Oracle dialect for servers that take
 * the statements as written. It also holds the process-wide list of SQL functions: libraries fill
 * it through add(), dialects read it through entries(). A function must therefore be added before
 * the dialect that needs it goes through the list.
 */
#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace db {

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePgDialect();

namespace {

// A server database that speaks Oracle's SQL itself.
class OracleDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("Oracle"); }
    bool isEmbedded() const override { return false; }
    QString translate(const QString& sql) const override { return sql; }
    QString limitRows(const QString& select, int rows) const override {
        // The limit stands outside the subquery because Oracle numbers ROWNUM before it sorts; in
        // the same query as an ORDER BY it would cut arbitrary rows.
        return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM <= %2").arg(select).arg(rows);
    }
    bool nullsSortFirst() const override { return false; }
    void install(Connection&) override {}
    QString scriptSuffix() const override { return QStringLiteral("oracle"); }
    bool tableExists(Connection& connection, const QString& table) override {
        // Oracle stores unquoted names in upper case, hence UPPER; USER_TABLES holds only the
        // connected user's own tables.
        return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = UPPER(:T)"),
                                 {{QStringLiteral("T"), table}}).toInt() > 0;
    }
    void runScript(Connection&, const QString&, const QString& origin) override {
        throw DbError(QStringLiteral("数据库脚本 %1 不能在此数据库上运行").arg(origin));
    }
    void triggerStates(Connection& connection, const QString& likePattern, QStringList* enabled,
                       QStringList* broken) override {
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT t.TRIGGER_NAME, t.STATUS, o.STATUS FROM USER_TRIGGERS t "
                           "JOIN USER_OBJECTS o ON o.OBJECT_NAME = t.TRIGGER_NAME AND o.OBJECT_TYPE = 'TRIGGER' "
                           "WHERE t.TRIGGER_NAME LIKE :PATTERN"),
            {{QStringLiteral("PATTERN"), likePattern}});
        while (q.next()) {
            // Validity is tested first, so an enabled but invalid trigger counts as broken only; a
            // valid, disabled one lands in neither list.
            const bool valid = q.value(2).toString() == QLatin1String("VALID");
            if (!valid)
                broken->append(q.value(0).toString());
            else if (q.value(1).toString() == QLatin1String("ENABLED"))
                enabled->append(q.value(0).toString());
        }
    }

};

} // namespace

// Only the start of the name counts, in either case; any other name, even an empty one, gets the
// Oracle dialect.
std::unique_ptr<Dialect> Dialect::forDriver(const QString& driver) {
    if (driver.startsWith(QLatin1String("QSQLITE"), Qt::CaseInsensitive))
        return makeSqliteDialect();
    if (driver.startsWith(QLatin1String("QPSQL"), Qt::CaseInsensitive))
        return makePgDialect();
    return std::make_unique<OracleDialect>();
}

void Dialect::lockKey(Connection& connection, const QString& key) {
    Q_UNUSED(key);
    connection.begin();
}

namespace {
// The list is built on first use, so even a registration during static initialization finds it
// ready.
QList<SqlFunctionRegistry::Entry>& registry() {
    static QList<SqlFunctionRegistry::Entry> list;
    return list;
}
} // namespace

// A name added again replaces its earlier definition, so that registering a library twice
// leaves one entry per function.
void SqlFunctionRegistry::add(const QString& name, int argCount, SqlFunction body, bool writes) {
    const QString upper = name.toUpper();
    for (Entry& e : registry()) {
        // Name and argument count together form the key, so variants with different counts stay
        // side by side.
        if (e.name == upper && e.argCount == argCount) {
            e.body = std::move(body);
            e.writes = writes;
            return;
        }
    }
    registry().append({upper, argCount, std::move(body), writes});
}

void SqlFunctionRegistry::add(const SqlFunctionDefinition& d) { add(d.name, d.argCount, d.body, d.writes); }

QString lockTimeoutMessage() {
    return QStringLiteral("数据库已被其他工作站锁定（写锁），等待超时，本次操作已全部撤销，请稍后重试。");
}

// This is the live list: a later add() may move the entries, so keep no pointer into it across
// one.
const QList<SqlFunctionRegistry::Entry>& SqlFunctionRegistry::entries() { return registry(); }

} // namespace db
