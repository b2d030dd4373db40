#pragma once

#include "bloodbank/crossmatch/CrossMatchRules.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The issue of a cross-matched request: its checks, the database steps, the charge, the
// success message and the three print questions. The window gathers the inputs and reloads
// the patient afterwards.

// The system parameters of the issue, with their defaults.
struct IssueSettings {
    bool scanning = false;                           // "XK_FXSFXYYZXDBH" = "Y"
    QString collectorMayBeEmpty = QStringLiteral("N"); // "XK_FXQXRSFKK"
    bool remainderRequest = false;                   // "XK_FXSFSCSXSQ" = "Y"
    bool charge = false;                             // "XK_SFZJZXXM" = "Y"
    QString recordKind = QStringLiteral("0");        // "XK_SXJLDGSLB"
    bool askCrossMatchReport = false;                // "XK_SFDYJCPXBGD" = "Y"
    bool askAdverseReport = true;                    // "XK_SFDYBLFYHBD" = "Y"
};

// The printing routines the issue offers (the blood-bank document printing by default).
struct IssueDocuments {
    std::function<void(const QString& requestNo, int printFlag, const QString& kind)> transfusionRecord;
    std::function<void(const QString& requestNo, const QString& mode, const QString& unused)> crossMatchReport;
    std::function<void(const QString& requestNo, int printFlag)> adverseReactionReport;
    static IssueDocuments Standard();
};

struct IssueInput {
    QString requestNo;
    QVariant requested;   // the request's SXSL00
    QString requestUnit;  // the request's SXDW00
    QList<MatchRow> rows; // the request's match rows
    QString collector;    // 取血人 as typed
    QVariant userId;      // LoginUserId
    QString badgeNo;      // LoginBadgeNo
    QVariant deptId;      // LoginDeptId
};

// The request's quantity, unit and match rows as the issue reads them.
IssueInput ReadIssueInput(db::Connection& c, const QString& requestNo);

struct IssueRun {
    enum Outcome {
        Nothing,          // no request or no rows
        CollectorMissing, // "取血人不能为空!" shown; focus the collector
        Declined,         // the unit question answered No
        Expired,          // a bag expired since the cross-match; its warning was shown
        Failed,           // rolled back; "发血失败!" shown
        Issued,           // the request is "3"
    };
    Outcome outcome = Nothing;
    QString issueNo;     // FXDH00
    QString remainderNo; // the new request's number, when one was made
    bool charged = false;
};

// The request's bags in stock whose expiry ("YYYYMMDD") is before the server's date, as
// "number(YYYY-MM-DD)"; a bag without an expiry counts as expired.
QStringList ExpiredBagsAtIssue(db::Connection& c, const QString& requestNo);

// The database steps of an issue: the remainder request (when wanted and something is
// left), the issue number, the request's state "3" with the server's date and time, the
// collector and the issuing user; then the commit. The database writes the issue rows and
// refuses a bag that is already out of stock. On an error everything is rolled back and the
// error propagates.
IssueRun IssueInDatabase(db::Connection& c, const IssueInput& input, bool remainderRequest);

// The charge of an issued request (SP_XK_YWZX00), committed; rolled back and propagated on
// an error.
void ChargeIssue(db::Connection& c, const QString& requestNo, const QString& badgeNo, const QVariant& deptId);

// The whole issue after the scan check, with its messages and questions. The bags' expiry
// is checked again on the server's date before the issue. After the commit a
// failing charge or print is reported as such: the issue stands.
IssueRun RunIssue(db::Connection& c, const IssueInput& input, const IssueSettings& settings,
                  const IssueDocuments& documents);
