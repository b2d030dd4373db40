// Functions of the hospital database that the login and its records call, for the embedded
// database: the session's environment (USERENV) and the password cipher (ENCRYPT, used by the
// demo data to store its passwords enciphered).
#include "platform/cipher/Cipher.h"
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

namespace {

// Each connection is one database session with its own number, as the server gives each
// session its own audit id.
qint64 sessionIdOf(db::Connection& c) {
    static QMutex mutex;
    static QHash<void*, qint64> ids;
    static qint64 next = 0;
    QMutexLocker lock(&mutex);
    void* key = c.sqliteHandle();
    auto it = ids.find(key);
    if (it == ids.end())
        it = ids.insert(key, QCoreApplication::applicationPid() * 1000 + (++next % 1000));
    return *it;
}

const db::SqlFunctionDefinition userenv(
    QStringLiteral("USERENV"), 1, [](db::Connection& c, const QVariantList& a) -> QVariant {
        const QString what = a.value(0).toString().trimmed().toUpper();
        if (what == QLatin1String("SESSIONID"))
            return sessionIdOf(c);
        if (what == QLatin1String("SID"))
            return sessionIdOf(c) % 100000;
        if (what == QLatin1String("TERMINAL") || what == QLatin1String("SERVER_HOST"))
            return QSysInfo::machineHostName();
        if (what == QLatin1String("INSTANCE_NAME"))
            return QFileInfo(c.settings().database).completeBaseName();
        if (what == QLatin1String("MODULE"))
            return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (what == QLatin1String("LANGUAGE"))
            return QStringLiteral("SIMPLIFIED CHINESE_CHINA.ZHS16GBK");
        throw db::DbError(QStringLiteral("ORA-02003: 无效的 USERENV 参数 %1").arg(what));
    });

const db::SqlFunctionDefinition encrypt(QStringLiteral("ENCRYPT"), 1,
                                       [](db::Connection&, const QVariantList& a) -> QVariant {
                                           if (!a.value(0).isValid() || a.value(0).isNull())
                                               return {};
                                           try {
                                               return Encrypt(a.value(0).toString());
                                           } catch (const cipher::CipherError& e) {
                                               throw db::DbError(QString::fromUtf8(e.what()));
                                           }
                                       });

} // namespace

void RegisterSessionFunctions() {
    db::SqlFunctionRegistry::add(userenv);
    db::SqlFunctionRegistry::add(encrypt);
}
