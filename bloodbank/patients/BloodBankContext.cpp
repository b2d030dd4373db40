#include "bloodbank/patients/BloodBankContext.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "platform/ini/IniFile.h"

BloodBankContext& CurrentBloodBankContext() {
    static BloodBankContext context;
    return context;
}

QString BloodBankParam(const QString& key, const QString& defaultValue) {
    if (!frmDB || !frmDB->DBHIS.isOpen())
        return defaultValue;
    try {
        const QVariant v = HisDB().scalar(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :NAME00"),
                                          {{QStringLiteral("NAME00"), key}});
        const QString text = v.isNull() ? QString() : v.toString().trimmed();
        return text.isEmpty() ? defaultValue : text;
    } catch (const db::DbError&) {
        return defaultValue;
    }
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
    static PatientCardReadFn fn = [](qint64*) {
        ShowInfo(QStringLiteral("没有检测到卡！"));
        return false;
    };
    return fn;
}

OpenFormFn& OpenFormByName() {
    static OpenFormFn fn = [](const QString& name) { ShowWarning(QStringLiteral("窗体") + name + QStringLiteral("没有注册！")); };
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
