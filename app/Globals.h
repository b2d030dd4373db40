#pragma once

#include <QString>

// Process-wide values set at start-up and read by every module.

// The code of this program in every system table.
extern QString SystemCode;
// Folder of the executable, always ending in a separator.
extern QString ExePath;
// True once a login (or a later switch of user) succeeded.
extern bool LoggedIn;

// "Login.INI", read once per run.
extern QString DBServerName;
extern QString DBUserName;
extern QString DBDriverName;
extern QString IniICK_COM;
extern QString IniICK_ICKJ;
extern QString IniICK_YGKL;
extern QString IniICK_YGKL2;
extern QString IniICK_BRKL;
extern int IniICK_YB96;
extern QString IniICK_COMIN;
extern QString IniICK_AUTOC;
extern QString InsuranceExchangeDir;
extern QString IniYBJK_EXE;
extern QString IniYBJK_COMIN;
extern QString IniTLJK_DIR;
extern QString IniTLJK_EXE;
extern QString IniTLJK_COMIN;
extern QString IniVoiceShow;
extern QString IniOTHER_SFDXTYX;
extern QString IniOTHER_XZDLBM;
extern QString IniOTHER_DeptOnly;
extern QString IniOTHER_MRCKBH;
extern QString IniOTHER_CKTCXG;
extern QString IniOTHER_CSBB;
extern QString IniOTHER_KPKH;
// The host address used for the workstation check; empty means the machine's own.
extern QString IniOTHER_IPDZ;

// The version of this program that the database must record for the system.
inline const char* kProgramVersion = "03.01.00127";

// The main database account's password, deciphered at login; only ever handed to a
// connection, never logged or shown.
extern QString DBPassword;

// The session of the logged-in user.
#include "app/Session.h"
