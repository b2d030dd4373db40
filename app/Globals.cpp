/*
 * Defines the process-wide settings with the values they hold until other code assigns them.
 */
#include "app/Globals.h"

QString SystemCode = QStringLiteral("O");
QString ExePath;
bool LoggedIn = false;

// While the server or driver name is empty, TfrmDB::SettingsFor uses the site's default instead.
QString DBServerName;
QString DBUserName;
QString DBDriverName;
// The reader entries start filled, so they have a value even when nothing is assigned.
QString IniICK_COM = QStringLiteral("1;");
QString IniICK_ICKJ = QStringLiteral("MW-RD-LF;");
QString IniICK_YGKL = QStringLiteral("SLE4442");
QString IniICK_YGKL2;
QString IniICK_BRKL = QStringLiteral("SLE4442;");
int IniICK_YB96 = 0;
QString IniICK_COMIN = QStringLiteral("0");
QString IniICK_AUTOC = QStringLiteral("0");
QString InsuranceExchangeDir;
QString IniYBJK_EXE;
QString IniYBJK_COMIN;
QString IniTLJK_DIR;
QString IniTLJK_EXE;
QString IniTLJK_COMIN;
QString IniVoiceShow;
QString IniOTHER_SFDXTYX;
QString IniOTHER_XZDLBM;
QString IniOTHER_DeptOnly;
QString IniOTHER_MRCKBH;
QString IniOTHER_CKTCXG;
QString IniOTHER_CSBB;
QString IniOTHER_KPKH;
QString IniOTHER_IPDZ;
QString DBPassword;

