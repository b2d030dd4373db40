/*
 * Reads and writes the lab reports that belong to a transfusion request's admission. A caller
 * picks a request, lists the report types with ReportsOfAdmission, loads one type's items with
 * ReportItems, checks the typed head with CheckReportHead and then calls SaveReport. The report
 * number decides the path: an empty one creates a report, any other rewrites that report.
 * SaveReport does not run the check itself and does not commit.
 */
#include "bloodbank/requests/PreTransfusionReport.h"

QList<QVariantMap> OpenTransfusionRequests(db::Connection& c) {
    return c.rows(QStringLiteral("SELECT SQDH00, BRID00, MZZYBZ, ZYID00, BRXM00, ZYH000, XX0000, KSMC00, CH0000, SQZT00, SQZTMC, "
                                 "NL0000, SQRQ00, LCZDMC, SXSZ00, SXCF00, SXSL00, SXDW00, XB0000 FROM VW_XK_SXSQ00 "
                                 "WHERE SQZT00 IN ('0', '1', '2') ORDER BY SQDH00 DESC"));
}

// The admission is tested in the join and not in a WHERE clause, so a type without a report still
// gives a row, with FLAG00 "0" and null report columns. Two reports of one type for the same
// admission would give that type two rows. A null admission is bound as the number 0.
QList<QVariantMap> ReportsOfAdmission(db::Connection& c, const QVariant& admissionId) {
    return c.rows(QStringLiteral("SELECT b.BGDJID, b.BGDJMC, CASE WHEN j.JGBGDH IS NULL THEN '0' ELSE '1' END AS FLAG00, "
                                 "j.ZYID00, j.JGBGDH, j.SJRQ00, j.LNZDMC, j.SJYSXM, j.BBMC00, j.BGYGBH, j.JYBMBH, j.BGRQ00, "
                                 "j.BGSJ00, j.ZYH000, j.XM0000, j.NL0000, j.KSMC00, j.CH0000, j.XB0000 "
                                 "FROM VW_XK_BGDJBM b LEFT JOIN XK_JYJG00 j ON j.BGDJID = b.BGDJID AND j.ZYID00 = :ZYID00 "
                                 "ORDER BY b.XSXH00, b.BGDJID"),
                  {{QStringLiteral("ZYID00"), admissionId.isNull() ? QVariant(0) : admissionId}});
}

// The report number sits in the join condition for the same reason: items without a stored result
// stay in the list with null result columns.
QList<QVariantMap> ReportItems(db::Connection& c, const QVariant& reportTypeId, const QString& reportNo) {
    return c.rows(QStringLiteral("SELECT x.JYXMBH, x.JYXMMC, x.XSXH00, x.DW0000, x.CKZXX0, x.CKZSX0, x.JGLX00, x.ZBBGYY, x.ZBBDYY, "
                                 "m.JGBGDH, m.JG0000, m.JGGD00 FROM XK_JYBGXM x "
                                 "LEFT JOIN XK_JYJGMX m ON m.JYXMBH = x.JYXMBH AND m.JGBGDH = :JGBGDH "
                                 "WHERE x.BGDJID = :BGDJID ORDER BY x.XSXH00, x.JYXMBH"),
                  {{QStringLiteral("BGDJID"), reportTypeId}, {QStringLiteral("JGBGDH"), reportNo}});
}

QString NewReportNumber(db::Connection& c) {
    const qint64 next = c.scalar(QStringLiteral("SELECT SQ_XK_JYBG00_JGBGDH.NextVal FROM DUAL")).toLongLong();
    // Nine is a minimum width: 123 becomes "000000123", while a ten-digit value would keep all its
    // digits.
    return QStringLiteral("%1").arg(next, 9, 10, QLatin1Char('0'));
}

// Stops at the first refusal, so the order of the tests decides which field the user is sent to.
ReportCheck CheckReportHead(const ReportHead& h) {
    using F = ReportCheck::Field;
    if (h.diagnosis.isEmpty())
        return {F::Diagnosis, QStringLiteral("临床诊断不能为空")};
    if (!h.sentDate.isValid())
        return {F::SentDate, QStringLiteral("送检日期不能为空")};
    if (!h.reportDate.isValid())
        return {F::ReportDate, QStringLiteral("报告日期不能为空")};
    if (h.doctor.trimmed().isEmpty())
        return {F::Doctor, QStringLiteral("送检医生不能为空")};
    return {};
}

QString SaveReport(db::Connection& c, const QString& reportNo, const QVariant& reportTypeId, const QString& reportTypeName,
                   const QVariant& admissionId, const ReportHead& h, const QList<QPair<QString, QString>>& results,
                   qint64 userId, qint64 deptId) {
    // These values are shared by the update and the insert; each branch adds just the parameters
    // its own statement names.
    db::Params head{{QStringLiteral("SJRQ00"), h.sentDate.toString(QStringLiteral("yyyyMMdd"))},
                    {QStringLiteral("LNZDMC"), db::textOrNull(h.diagnosis)},
                    {QStringLiteral("SJYSXM"), db::textOrNull(h.doctor)},
                    {QStringLiteral("BBMC00"), db::textOrNull(h.specimen)},
                    {QStringLiteral("BGYGBH"), userId},
                    {QStringLiteral("JYBMBH"), deptId}};
    QString number = reportNo.trimmed();
    if (!number.isEmpty()) {
        head.insert(QStringLiteral("JGBGDH"), number);
        c.exec(QStringLiteral("UPDATE XK_JYJG00 SET SJRQ00 = :SJRQ00, LNZDMC = :LNZDMC, SJYSXM = :SJYSXM, BBMC00 = :BBMC00, "
                              "BGYGBH = :BGYGBH, JYBMBH = :JYBMBH WHERE JGBGDH = :JGBGDH"),
               head);
        // The old results go first because the loop below inserts the full list again. An item
        // left out of results therefore loses its stored value.
        c.exec(QStringLiteral("DELETE FROM XK_JYJGMX WHERE JGBGDH = :JGBGDH"), {{QStringLiteral("JGBGDH"), number}});
    } else {
        // Type, name and admission are written only here; saving an existing report leaves them as
        // they were.
        number = NewReportNumber(c);
        head.insert(QStringLiteral("JGBGDH"), number);
        head.insert(QStringLiteral("BGDJID"), reportTypeId);
        head.insert(QStringLiteral("BGDJMC"), reportTypeName);
        head.insert(QStringLiteral("ZYID00"), admissionId);
        c.exec(QStringLiteral("INSERT INTO XK_JYJG00 (JGBGDH, BGDJID, BGDJMC, SJRQ00, LNZDMC, SJYSXM, BBMC00, ZYID00, BGYGBH, JYBMBH) "
                              "VALUES (:JGBGDH, :BGDJID, :BGDJMC, :SJRQ00, :LNZDMC, :SJYSXM, :BBMC00, :ZYID00, :BGYGBH, :JYBMBH)"),
               head);
    }
    for (const auto& [code, result] : results)
        c.exec(QStringLiteral("INSERT INTO XK_JYJGMX (JGBGDH, JYXMBH, JG0000) VALUES (:JGBGDH, :JYXMBH, :JG0000)"),
               {{QStringLiteral("JGBGDH"), number}, {QStringLiteral("JYXMBH"), code}, {QStringLiteral("JG0000"), db::textOrNull(result)}});
    return number;
}
