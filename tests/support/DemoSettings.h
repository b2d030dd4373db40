#pragma once

#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/Session.h"

// One card reader on port 1 (type "MW-RD-LF") that reads SLE4442 patient and employee cards, at
// the demo hospital (450001), with no insurance program beside it.
inline void UseOneDemoCardReader() {
    IniICK_COM = QStringLiteral("1;");
    IniICK_ICKJ = QStringLiteral("MW-RD-LF;");
    IniICK_YGKL = QStringLiteral("SLE4442");
    IniICK_YGKL2.clear();
    IniICK_BRKL = QStringLiteral("SLE4442;");
    IniICK_COMIN = QStringLiteral("0");
    IniICK_AUTOC = QStringLiteral("0");
    HospitalId = QStringLiteral("450001");
    PrepareCardReaders();
}

// The login settings of the demo workstation: this computer is workstation "01" of the demo
// database (127.0.0.1), every department may be chosen, and nobody is logged in.
inline void UseDemoLoginSettings() {
    DBUserName = QStringLiteral("HIS");
    IniOTHER_XZDLBM.clear();
    IniOTHER_DeptOnly = QStringLiteral("0");
    IniOTHER_CSBB = QStringLiteral("N");
    IniOTHER_CKTCXG = QStringLiteral("0");
    IniOTHER_IPDZ = QStringLiteral("127.0.0.1");
    LoggedIn = false;
    LoginUserId = 0;
    LoginLogNo = 0;
    LoginMode.clear();
}
