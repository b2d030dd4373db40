/*
 * Gathers what the blood-bank windows need from the rest of the program: login values, parameters,
 * the workstation's instrument code, report files and replaceable services. Each service accessor
 * returns a reference to a function object kept in a static variable, so assigning to the result
 * changes the service for later callers too.
 */
#include "bloodbank/patients/BloodBankContext.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/WindowRegistry.h"
#include "app/CardReading.h"
#include "platform/ini/IniFile.h"

// Returns a copy of the login values as they are now; a context that is kept does not follow a
// later login.
BloodBankContext CurrentBloodBankContext() {
    BloodBankContext c;
    c.userId = LoginUserId;
    c.userName = LoginUserName;
    c.badgeNo = LoginBadgeNo;
    c.deptId = LoginDeptId;
    c.hospitalName = HospitalName;
    return c;
}

// The default applies to an invalid value only; a parameter that is present but empty comes back
// as an empty string.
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
    // The second default covers a key that is present but blank. For example " ab1 " becomes
    // "AB1", while "  " becomes "DI".
    return code.isEmpty() ? QStringLiteral("DI") : code;
}

#include "app/MessageService.h"
#include "platform/reportengine/Report.h"
#include "reports/ReportPreview.h"
#include "reports/UnitPrintGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

// A file in the working folder wins over the shipped one, so a local copy overrides it. Callers
// must check for an empty result.
QString BloodBankReportFile(const QString& fileName) {
    const QString working = QDir::current().filePath(fileName);
    if (QFileInfo::exists(working))
        return working;
    const QString shipped = rep::ReportDefinitionPath(fileName);
    return QFileInfo::exists(shipped) ? shipped : QString();
}

// The patient id is written only after a successful read.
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

// The order matters: the definition is loaded before the rows are bound and the memos set, and
// prepare comes after both. Objects that could not be rendered are reported, but the preview still
// opens. A report error ends in a message and does not reach the caller.
ReportPreviewFn& BloodBankReportPreview() {
    static ReportPreviewFn fn = [](const BloodBankReportJob& job) {
        try {
            rep::Report report(QStringLiteral("frxReport1"));
            report.loadFromFile(job.definitionFile);
            report.bindDataSet(rep::DataSet::fromRows(job.dataSetName, job.rows));
            for (auto it = job.memos.cbegin(); it != job.memos.cend(); ++it)
                rep::SetReportMemo(report, it.key(), it.value());
            const rep::Document doc = report.prepare();
            if (const QString unsupported = report.unsupportedObjectsText(); !unsupported.isEmpty())
                ShowPlainMessage(unsupported);
            ShowReportPreview(doc, QApplication::activeWindow());
        } catch (const rep::ReportError& e) {
            ShowMessageDialog(QStringLiteral("打印出错!"), e.message());
        }
    };
    return fn;
}

GridPrintFn& BloodBankGridPrint() {
    static GridPrintFn fn = [](QTableView* grid, const QString& title) { PrintGrid(grid, title, QString(), QString()); };
    return fn;
}
