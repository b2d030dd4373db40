#pragma once

#include <QString>
#include <functional>

// The session: who is logged in, where, on which workstation and database session. Written by
// the login (and by a later switch of user), read everywhere. DBPassword and LoggedIn live in
// app/Globals.h.

extern int LoginUserId;           // BM_YGBM00.YGBH00
extern QString LoginUserName;     // ZWXM00
extern QString LoginBadgeNo;      // XKH000
extern QString LoginDeptName;     // the department chosen at login
extern int LoginDeptId;           // its BMBH00
extern QString LoginCode;         // the typed user, trimmed and upper-cased
extern QString LoginPassword;     // the typed password while a login runs; cleared when it ends
extern QString LoginMode;         // "IC" for card login, else XT_YYXT00.DLFS00 trimmed
extern QString HospitalName;      // XT_YYXX00.YYQC00
extern QString HospitalId;        // YYID00
extern QString HospitalShortName; // YYJC00
extern QString ComputerName;      // the computer's host name
extern QString LocalIP;           // the address used for the workstation check
extern QString WorkstationNo;     // XT_SQIPDZ.JQBH00 of LocalIP, "0" when not registered
extern QString ServiceWindowNo;
extern QString ServiceWindowName;
extern QString ServiceWindowState; // "3" until a service window is taken
extern QString DBHostName;         // V$INSTANCE.HOST_NAME
extern QString DBInstanceName;     // V$INSTANCE.INSTANCE_NAME
extern QString LoginSystemVersion; // XT_YYXT00.XTBB00 read by the version check
extern QString OracleSessionId;    // the database session's userenv('SESSIONID')
extern qint64 LoginLogNo;          // XT_XTRZ00.LSH000 of the current login

// Called when a session is set up, with act "0" and an empty text: the voice display of the
// workstation is told about the new session. Filled by the interface-file routines.
extern std::function<void(const QString& act, const QString& text)> SessionVoiceShowRequest;

// The login record in XT_XTRZ00 (its number goes to LoginLogNo). Never shows an error: a
// failure is rolled back and the run goes on.
void WriteLoginRecord();
// The logout time of the login record, the workstation freed, the service window released.
// Each statement commits on its own; failures are rolled back without a message.
void WriteLogoutRecord();
// The connection record in XT_XTLJ00; failures are rolled back without a message.
void RegisterConnection();
// Takes the server's clock as the program's "now" (the machine's clock is never set).
void SyncClockWithServer();
// Whether this computer may work: fills LocalIP and WorkstationNo; with the system parameter
// "XT_SQIPDZ" = "Y" only a registered address passes. The check fails closed: when the
// registered addresses cannot be read while the check is (or may be) on, the login is refused
// with a message.
bool CheckWorkstation();
// The address of this computer for the workstation check: "OTHER"/"IPDZ" of "Login.INI" when
// set, else the first IPv4 address of the host name (empty when the name does not resolve).
QString GetLocalIP();
