/*
 * Keeps the login values that the rest of the program reads as globals, and does the database
 * bookkeeping around a session. CheckWorkstation sets WorkstationNo and WriteLoginRecord sets
 * LoginLogNo; WriteLogoutRecord finds its rows by these two, so it has to come after both. Failed
 * bookkeeping is logged and rolled back without stopping the user, whereas CheckWorkstation can
 * refuse the login.
 */
#include "app/Session.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "platform/clock/Clock.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "xk.session")

int LoginUserId = 0;
QString LoginUserName;
QString LoginBadgeNo;
QString LoginDeptName;
int LoginDeptId = 0;
QString LoginCode;
QString LoginPassword;
QString LoginMode;
QString HospitalName;
QString HospitalId;
QString HospitalShortName;
QString ComputerName;
QString LocalIP;
QString WorkstationNo;
QString ServiceWindowNo;
QString ServiceWindowName;
QString ServiceWindowState = QStringLiteral("3");
QString DBHostName;
QString DBInstanceName;
QString LoginSystemVersion;
QString OracleSessionId;
qint64 LoginLogNo = 0;

std::function<void(const QString&, const QString&)> SessionVoiceShowRequest;

namespace {

// One bookkeeping statement: committed at once, rolled back without a message on failure.
void writeAndCommit(const char* what, const QString& sql, const db::Params& params) {
    // The commit shares the try with the statement, so a failure of either ends in the rollback.
    // The caller is not told and simply goes on.
    try {
        ExecGeneralSQL(sql, params);
        ExecGeneralSQL(QStringLiteral("Commit"));
    } catch (const std::exception& e) {
        qCWarning(lcSession).noquote() << what << "failed:" << e.what();
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
    }
}

} // namespace

void WriteLoginRecord() {
    try {
        OracleSessionId = QueryFirstValue(QStringLiteral("select userenv('SESSIONID') from dual")).trimmed();
        // "-1" is treated as no session number. The insert below then stores a single blank, since
        // Oracle would take an empty string as NULL.
        if (OracleSessionId == QLatin1String("-1"))
            OracleSessionId.clear();
        // The number is kept in the global because the logout finds this row by it. If the insert
        // fails, the number stays set and the logout update matches no row.
        LoginLogNo = GetSequenceNextVal(QStringLiteral("SQ_XT_XTRZ00_LSH000"));
        ExecGeneralSQL(QStringLiteral("insert into XT_XTRZ00 (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, BZ0000, DLKS00) "
                                      "values (:LSH000, :YGBH00, :DLJSJ0, :XTDM00, :JCID00, :BZ0000, :DLKS00)"),
                       {{QStringLiteral("LSH000"), LoginLogNo},
                        {QStringLiteral("YGBH00"), LoginUserId},
                        {QStringLiteral("DLJSJ0"), ComputerName},
                        {QStringLiteral("XTDM00"), SystemCode},
                        {QStringLiteral("JCID00"), OracleSessionId.isEmpty() ? QStringLiteral(" ") : OracleSessionId},
                        {QStringLiteral("BZ0000"), db::textOrNull(IniOTHER_KPKH.trimmed())},
                        {QStringLiteral("DLKS00"), LoginDeptId}});
        ExecGeneralSQL(QStringLiteral("Commit"));
    } catch (const std::exception& e) {
        qCWarning(lcSession).noquote() << "login record failed:" << e.what();
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
    }
}

void WriteLogoutRecord() {
    // Each step is a transaction of its own, so a failed logout record does not keep the
    // workstation marked as in use.
    writeAndCommit("logout record",
                   QStringLiteral("update XT_XTRZ00 set TCRQ00 = To_Char(sysdate, 'YYYYMMDD'), "
                                  "TCSJ00 = To_Char(sysdate, 'HH24:MI:SS') where LSH000 = :LSH000"),
                   {{QStringLiteral("LSH000"), LoginLogNo}});
    writeAndCommit("workstation release", QStringLiteral("update XT_SQIPDZ set ZT0000 = '0' where JQBH00 = :JQBH00"),
                   {{QStringLiteral("JQBH00"), WorkstationNo}});
    // The state falls back to "3" and becomes "2" only when the setting is on and a window number
    // is held.
    ServiceWindowState = QStringLiteral("3");
    if (IniOTHER_CKTCXG == QLatin1String("Y") && !ServiceWindowNo.isEmpty()) {
        ServiceWindowState = QStringLiteral("2");
        writeAndCommit("service window release",
                       QStringLiteral("update BM_CKBM00 set ZT0000 = '2' where CKBH00 = :CKBH00"),
                       {{QStringLiteral("CKBH00"), ServiceWindowNo}});
    }
}

void RegisterConnection() {
    // The row is built from the connection's own entry in V$SESSION, found by its audit session
    // number. If the select finds no entry, nothing is inserted and no error arises.
    writeAndCommit("connection record",
                   QStringLiteral("insert into XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, serial) "
                                  "select :IP0000, :XTDM00, PROGRAM, SID, \"SERIAL#\" from V$SESSION "
                                  "where AUDSID = userenv('SESSIONID')"),
                   {{QStringLiteral("IP0000"), GetLocalIP()}, {QStringLiteral("XTDM00"), SystemCode}});
}

// Nothing is caught here: an exception while the server's time is read reaches the caller, and the
// clock is then not set.
void SyncClockWithServer() { clk::Clock::syncTo(GetServerDateTime()); }

QString GetLocalIP() {
    // A configured address goes before the lookup, which matters on a computer with several
    // addresses, where the first IPv4 one in the resolver's order would be taken.
    const QString configured = IniOTHER_IPDZ.trimmed();
    if (!configured.isEmpty())
        return configured;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    // Without any IPv4 address the result is empty, not an error.
    return {};
}

bool CheckWorkstation() {
    // Kept in the global because the refusal message below names the address that was looked up.
    LocalIP = GetLocalIP();
    bool registered = false;
    // A failed read is only remembered here, because whether it matters depends on the parameter
    // read next: with the check off the login goes on.
    QString readError;
    try {
        db::Connection& c = HisDB();
        QSqlQuery q = c.exec(QStringLiteral("select JQBH00 from XT_SQIPDZ where IP0000 = :IP0000"),
                             {{QStringLiteral("IP0000"), LocalIP.trimmed()}});
        if (q.next()) {
            WorkstationNo = q.value(0).toString();
            registered = true;
        } else {
            // "0" stands for a computer without a registration, both here and after a failed read,
            // so no number from an earlier call survives.
            WorkstationNo = QStringLiteral("0");
        }
    } catch (const std::exception& e) {
        WorkstationNo = QStringLiteral("0");
        readError = QString::fromUtf8(e.what());
    }

    bool checkOn = false;
    try {
        QSqlQuery q = HisDB().exec(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = 'XT_SQIPDZ'"));
        // A missing parameter row, or a value other than "Y", leaves the check off.
        checkOn = q.next() && q.value(0).toString().trimmed() == QLatin1String("Y");
    } catch (const std::exception& e) {
        // Whether the check is on is unknown: only a registered computer may go on.
        qCWarning(lcSession).noquote() << "workstation parameter:" << e.what();
        // This also covers a failed first read, since registered is still false then. With both
        // reads failed the login is refused.
        if (!registered) {
            // The database's text stays in the message because ShowTypedMessage searches it for a
            // lost connection and then shows the error dialog instead of a plain box.
            ShowError(QStringLiteral("无法读取工作站登记，不能登录：") + QString::fromUtf8(e.what()));
            return false;
        }
        return true;
    }
    if (!readError.isEmpty()) {
        qCWarning(lcSession).noquote() << "registered workstations:" << readError;
        if (checkOn) {
            ShowError(QStringLiteral("无法读取工作站登记，不能登录：") + readError);
            return false;
        }
        // Leaves before the update below, as the workstation's number is unknown.
        return true;
    }
    if (checkOn && !registered) {
        ShowError(QStringLiteral("本机") + LocalIP + QStringLiteral("无权在该部门操作该系统！"));
        return false;
    }
    // Reached by a registered computer, or by an unregistered one while the check is off; the
    // latter runs the update with "0". A failure here does not block the login.
    writeAndCommit("workstation in use", QStringLiteral("update XT_SQIPDZ set ZT0000 = '1' where JQBH00 = :JQBH00"),
                   {{QStringLiteral("JQBH00"), WorkstationNo}});
    // Service windows are not taken by this program: ServiceWindowNo stays empty and its state "3".
    return true;
}
