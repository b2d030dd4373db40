#pragma once

#include <QString>

// What the patient and request windows need of the login and of the system parameters, in
// one place: the logged-in user, the department and the hospital, and the parameters by key.
struct BloodBankContext {
    qint64 userId = 0;       // LoginUserId
    QString userName;        // LoginUserName
    QString badgeNo;         // LoginBadgeNo
    qint64 deptId = 0;       // LoginDeptId
    QString hospitalName;    // HospitalName
};

// The context of the running session; set at login, read by the windows.
BloodBankContext& CurrentBloodBankContext();

// A system parameter of XT_XTCS00 by key, or the default when the row is missing or empty.
QString BloodBankParam(const QString& key, const QString& defaultValue);

// The workstation's instrument code: "YQDH" of section "YQSZ" of "LOGIN.INI" in the
// program's folder, upper-cased, "DI" by default.
QString WorkstationInstrumentCode();
