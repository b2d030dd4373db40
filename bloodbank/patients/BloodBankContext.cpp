#include "bloodbank/patients/BloodBankContext.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/WindowRegistry.h"
#include "platform/cardreader/CardReader.h"
#include "platform/ini/IniFile.h"

BloodBankContext CurrentBloodBankContext() {
    BloodBankContext c;
    c.userId = LoginUserId;
    c.userName = LoginUserName;
    c.badgeNo = LoginBadgeNo;
    c.deptId = LoginDeptId;
    c.hospitalName = HospitalName;
    return c;
}

QString BloodBankParam(const QString& key, const QString& defaultValue) {
    const QVariant v = SessionParameterValue(key);
    return v.isValid() ? v.toString() : defaultValue;
}

QString WorkstationInstrumentCode() {
    const QString path = ini::findFileIgnoringCase(ExePath, QStringLiteral("LOGIN.INI"));
    QString code;
    if (!path.isEmpty())
        code = ini::IniFile(path).readString(QStringLiteral("YQSZ"), QStringLiteral("YQDH"), QStringLiteral("DI"));
    code = code.trimmed().toUpper();
    return code.isEmpty() ? QStringLiteral("DI") : code;
}

#include "app/MessageService.h"

PatientCardReadFn& PatientCardReader() {
    static PatientCardReadFn fn = [](qint64* patientId) {
        QString cardNo, accountNo, patient;
        qint64 employeeId = 0;
        if (!ReadICCardInfo(QStringLiteral("1"), cardNo, employeeId, accountNo, patient))
            return false;
        *patientId = patient.trimmed().toLongLong();
        return true;
    };
    return fn;
}

OpenFormFn& OpenFormByName() {
    static OpenFormFn fn = [](const QString& name) { ShowFormByName(name); };
    return fn;
}

ReportPreviewFn& BloodBankReportPreview() {
    static ReportPreviewFn fn = [](const BloodBankReportJob&) { ShowWarning(QStringLiteral("报表打印功能尚未安装！")); };
    return fn;
}

GridPrintFn& BloodBankGridPrint() {
    static GridPrintFn fn = [](QTableView*, const QString&) { ShowWarning(QStringLiteral("表格打印功能尚未安装！")); };
    return fn;
}
