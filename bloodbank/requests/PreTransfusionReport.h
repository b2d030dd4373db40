#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The pre-transfusion lab reports of a transfusion request's admission: one report per report
// type (XK_JYJG00) with one result per item of the type (XK_JYJGMX).

// The open transfusion requests (states "0" to "2"), newest first.
QList<QVariantMap> OpenTransfusionRequests(db::Connection& c);
// Every report type with the admission's report of that type, when there is one (FLAG00 "1").
QList<QVariantMap> ReportsOfAdmission(db::Connection& c, const QVariant& admissionId);
// Every item of a report type with its result in the report (none for a new report).
QList<QVariantMap> ReportItems(db::Connection& c, const QVariant& reportTypeId, const QString& reportNo);
// The next report number: the sequence's next value, zero-padded to nine characters.
QString NewReportNumber(db::Connection& c);

// The report head as typed.
struct ReportHead {
    QString diagnosis;
    QDate sentDate;
    QDate reportDate;
    QString doctor;
    QString specimen;
};
// The first field a save refuses, with its warning; Field::None when the head may be saved.
struct ReportCheck {
    enum class Field { None, Diagnosis, SentDate, ReportDate, Doctor } field = Field::None;
    QString message;
};
ReportCheck CheckReportHead(const ReportHead& h);

// Saves a report inside the caller's transaction and returns its number: an existing report
// (reportNo not empty) gets the head's values and its results replaced; otherwise a new report
// of the type for the admission. results: item code and result, one per item of the list.
QString SaveReport(db::Connection& c, const QString& reportNo, const QVariant& reportTypeId, const QString& reportTypeName,
                   const QVariant& admissionId, const ReportHead& h, const QList<QPair<QString, QString>>& results,
                   qint64 userId, qint64 deptId);
