/*
 * Selects a day's laboratory samples, builds one document from them, prints it and records the
 * printing. PrintResult drives the path: SamplesToPrint gives the sample numbers,
 * LabReportDocument turns them into pages with a single loaded report definition, OutputLabReport
 * sends the pages out, and MarkSamplesPrinted changes the states only after a successful print.
 * The preview callback is the state shared between calls; it is used when no printer is installed.
 */
#include "platform/labresult/LabReport.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/labresult/LabResultLibrary.h"
#include "platform/reportengine/DataSet.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/Report.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLabResult)

namespace labresult {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// The function-local static is created on first use and starts empty, so OutputLabReport tests it
// before calling it.
ReportPreview& previewFunction() {
    static ReportPreview preview;
    return preview;
}

// "YYYYMMDD" as "YYYY-MM-DD"; any other text as it is.
QString dateText(const QString& d) {
    const QString t = d.trimmed();
    // "20240315" becomes "2024-03-15". The toInt() test leaves eight characters that are not a
    // number, and "00000000", as they are.
    if (t.size() == 8 && t.toInt() > 0)
        return t.left(4) + u'-' + t.mid(4, 2) + u'-' + t.mid(6, 2);
    return t;
}

// The result is appended to a WHERE clause, so each piece begins with AND. M and T share MZZYBZ =
// '0' and differ in SFTJ00; an unlisted category adds no condition and so does not narrow the
// selection.
QString categoryCondition(const QString& category) {
    if (category == QLatin1String("M"))
        return QStringLiteral(" AND MZZYBZ = '0' AND SFTJ00 = 'N'");
    if (category == QLatin1String("Z"))
        return QStringLiteral(" AND MZZYBZ = '1'");
    if (category == QLatin1String("T"))
        return QStringLiteral(" AND MZZYBZ = '0' AND SFTJ00 = 'Y'");
    return {};
}

} // namespace

QString LabReportDefinition() {
    return QStringLiteral("检验报告单.fr3");
}

QStringList SamplesToPrint(db::Connection& c, const QString& date, const QString& first, const QString& last,
                           const QString& category, const QString& state) {
    // "8" selects the two states that MarkSamplesPrinted writes, for printing again; any other
    // value selects samples still at 6.
    const QString states = state == QLatin1String("8") ? QStringLiteral("'8', '9'") : QStringLiteral("'6'");
    QStringList out;
    // A sample can have several rows in JY_YW0000, one for each ordered item, so DISTINCT keeps it
    // from being printed repeatedly. Only fixed text enters through arg(); the caller's values are
    // bound.
    for (const auto& r : c.rows(QStringLiteral("SELECT DISTINCT YBH000 FROM JY_YW0000 WHERE PYRQ00 = :PYRQ "
                                               "AND YBH000 >= :FIRST AND YBH000 <= :LAST AND JGZT00 IN (%1)%2 "
                                               "ORDER BY YBH000")
                                    .arg(states, categoryCondition(category)),
                                {{P("PYRQ"), date}, {P("FIRST"), first}, {P("LAST"), last}}))
        out << r.value(P("YBH000")).toString();
    return out;
}

rep::Document LabReportDocument(db::Connection& c, const QString& date, const QStringList& samples) {
    rep::Document doc;
    doc.title = QStringLiteral("检验报告单");
    if (samples.isEmpty())
        return doc;
    const QString hospital = c.scalar(c.limitRows(QStringLiteral("SELECT YYQC00 FROM XT_YYXX00 ORDER BY FLAG00 DESC"), 1))
                                 .toString();
    rep::Report report(LabReportDefinition());
    // The definition is loaded once, before the loop, so a missing one stops the work before any
    // sample is read.
    if (!report.loadShipped(LabReportDefinition()))
        throw rep::ReportError(QStringLiteral("报表定义文件\"%1\"不存在").arg(rep::ReportDefinitionPath(LabReportDefinition())));
    for (const QString& ybh : samples) {
        const db::Params p{{P("YBH"), ybh}, {P("PYRQ"), date}};
        auto header = c.rows(c.limitRows(QStringLiteral("SELECT * FROM VW_JY_YW0000 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ "
                                                        "ORDER BY JYYWID"),
                                         1),
                             p);
        // A sample without a row in the view adds no pages, and the others still go ahead.
        if (header.isEmpty())
            continue;
        QVariantMap h = header.first();
        // The header is limited to one row although the sample may have several ordered items, so
        // their names are collected separately and joined into one field: A and B print as "A、B".
        QStringList items;
        for (const auto& r : c.rows(QStringLiteral("SELECT DISTINCT z.ZLXMJC FROM JY_YW0000 y JOIN BM_ZLZD00 z "
                                                   "ON z.ZLXMID = y.ZLXMID WHERE y.YBH000 = :YBH AND y.PYRQ00 = :PYRQ "
                                                   "ORDER BY z.ZLXMJC"),
                                    p))
            items << r.value(P("ZLXMJC")).toString();
        h.insert(P("YYMC00"), hospital);
        h.insert(P("ZLXMMC"), items.join(QStringLiteral("、")));
        // The age and its unit become one text, 35 and 岁 giving "35岁". Both are read before the
        // insert replaces NL0000.
        h.insert(P("NL0000"), h.value(P("NL0000")).toString() + h.value(P("NLDWMC")).toString());
        for (const char* d : {"CBGRQ0", "BBCYRQ", "BBSDRQ", "PYRQ00"})
            h.insert(P(d), dateText(h.value(P(d)).toString()));
        if (h.value(P("BBSM00")).toString().trimmed().isEmpty())
            h.insert(P("BBSM00"), QStringLiteral("合格"));
        QList<QVariantMap> results =
            c.rows(QStringLiteral("SELECT BGXMMC, JYJG00, JGZCBZ, JGDW00, CKFW00, CKZBL0 FROM VW_JY_JYJG00 "
                                  "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND BGXMID < 999992 ORDER BY DYSX00, BGXMID"),
                   p);
        // The numbering runs on into the bacteria lines below: after 12 ordinary results the first
        // bacteria line gets 13.
        int n = 0;
        for (QVariantMap& r : results) {
            r.insert(P("XH0000"), ++n);
            // For these rows the flag and the reference range are blanked, while the result and
            // its unit stay.
            if (r.value(P("CKZBL0")).toString() == QLatin1String("Y")) {
                r.insert(P("JGZCBZ"), QString());
                r.insert(P("CKFW00"), QString());
            }
        }
        // A bacteriology sample reports its bacteria, each followed by its antibiotics with MIC,
        // zone diameter and category, and the comments on the sample.
        const QList<QVariantMap> bacteria = BacteriaReportRows(c, date, ybh);
        for (const QVariantMap& r : bacteria) {
            QVariantMap line = r;
            line.insert(P("XH0000"), ++n);
            results << line;
        }
        // For a bacteriology sample DYBZ00 is rebuilt from the existing remark followed by the
        // comments. Blank parts are left out, so no stray separator appears: remark R with only
        // the clinical comment X gives "R；临床评语：X".
        if (!bacteria.isEmpty()) {
            const auto comments = c.rows(QStringLiteral("SELECT LCPY00, ZJPY00, BZ0000 FROM JY_XJJGPY WHERE PYRQ00 = :PYRQ "
                                                         "AND YBH000 = :YBH"),
                                         p);
            QStringList parts;
            if (const QString remark = h.value(P("DYBZ00")).toString().trimmed(); !remark.isEmpty())
                parts << remark;
            if (!comments.isEmpty()) {
                const auto& k = comments.first();
                if (const QString t = k.value(P("LCPY00")).toString().trimmed(); !t.isEmpty())
                    parts << QStringLiteral("临床评语：") + t;
                if (const QString t = k.value(P("ZJPY00")).toString().trimmed(); !t.isEmpty())
                    parts << QStringLiteral("专家评语：") + t;
                if (const QString t = k.value(P("BZ0000")).toString().trimmed(); !t.isEmpty())
                    parts << t;
            }
            h.insert(P("DYBZ00"), parts.join(QStringLiteral("；")));
        }
        // The report object is reused, so the previous sample's data sets are cleared first, and
        // both new ones must be bound before prepare(). The first holds the single header row, the
        // second the numbered result lines.
        report.clearDataSets();
        report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDataset1"), {h}));
        report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDataset2"), results));
        const rep::Document one = report.prepare();
        // Pages of all samples are gathered in one document, which is then printed as a whole.
        doc.pages += one.pages;
    }
    return doc;
}

// Flattens the joined rows into report lines: a change of XJID00 starts a bacteria line, and each
// row with an antibiotic name adds an indented line below it. One bacterium with antibiotics A and
// B thus gives three lines from two rows. The lines carry no XH0000; LabReportDocument numbers
// them.
QList<QVariantMap> BacteriaReportRows(db::Connection& c, const QString& date, const QString& ybh) {
    const db::Params p{{P("YBH"), ybh}, {P("PYRQ"), date}};
    const auto rows = c.rows(QStringLiteral(
                                 "SELECT b.XJID00, z.ZWMC00 XJMC, b.XJJG00, b.XJMS00, b.KSSID0, k.ZWMC00 KSSMC, k.MCSX00, "
                                 "k.DW0000, b.YMJG00, b.YMJGKB, b.YMSM00, b.JGBZ00, b.BGJGID FROM JY_XJBGJG b "
                                 "LEFT JOIN JY_XJZD00 z ON z.XJID00 = b.XJID00 LEFT JOIN JY_KSSZD0 k ON k.KSSID0 = b.KSSID0 "
                                 "WHERE b.YBH000 = :YBH AND b.PYRQ00 = :PYRQ ORDER BY b.XJID00, k.XH0000, b.BGJGID"),
                             p);
    QList<QVariantMap> out;
    QString last;
    for (const auto& r : rows) {
        const QString xjid = r.value(P("XJID00")).toString();
        // This relies on XJID00 leading the ORDER BY; otherwise the same bacterium would be headed
        // more than once.
        if (xjid != last) {
            last = xjid;
            out << QVariantMap{{P("BGXMMC"), QStringLiteral("细菌：") + r.value(P("XJMC")).toString()},
                               {P("JYJG00"), r.value(P("XJJG00")).toString()},
                               {P("CKFW00"), r.value(P("XJMS00")).toString()}};
        }
        if (r.value(P("KSSMC")).toString().isEmpty())
            continue; // the bacteria's row without antibiotic
        // Either measurement may be missing: 2 and 18 give "MIC 2 KB 18", 18 alone gives "KB 18",
        // and neither gives empty text.
        QStringList values;
        if (const QString mic = r.value(P("YMJG00")).toString().trimmed(); !mic.isEmpty())
            values << QStringLiteral("MIC ") + mic;
        if (const QString kb = r.value(P("YMJGKB")).toString().trimmed(); !kb.isEmpty())
            values << QStringLiteral("KB ") + kb;
        // The keys are those of the ordinary results, so both kinds of line fit one data set:
        // YMSM00 takes the place of the flag and JGBZ00 that of the reference range.
        out << QVariantMap{{P("BGXMMC"), QStringLiteral("    ") + r.value(P("KSSMC")).toString() + QStringLiteral("(") +
                                             r.value(P("MCSX00")).toString() + QStringLiteral(")")},
                           {P("JYJG00"), values.join(u' ')},
                           {P("JGZCBZ"), r.value(P("YMSM00")).toString()},
                           {P("JGDW00"), r.value(P("DW0000")).toString()},
                           {P("CKFW00"), r.value(P("JGBZ00")).toString()}};
    }
    return out;
}

// Moves the samples on in one commit: state 6 becomes 8, while 8 and 9 become 9, so a later print
// can be told from the first. Rows in other states are untouched. The commit or the rollback also
// takes in whatever was already pending on the connection, and a DbError is passed on after the
// rollback.
void MarkSamplesPrinted(db::Connection& c, const QString& date, const QStringList& samples) {
    try {
        for (const QString& ybh : samples)
            c.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = CASE WHEN JGZT00 = '6' THEN '8' ELSE '9' END "
                                  "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND JGZT00 IN ('6', '8', '9')"),
                   {{P("YBH"), ybh}, {P("PYRQ"), date}});
        c.commit();
    } catch (const db::DbError&) {
        c.rollback();
        throw;
    }
}

void SetReportPreview(ReportPreview preview) {
    previewFunction() = std::move(preview);
}

// True means printed. After a preview the result is false with the error text cleared, which
// PrintResult takes as neither printed nor failed: it marks nothing and throws nothing. If a
// printer is installed or no preview is set, the error text stays as the print call left it.
bool OutputLabReport(const rep::Document& doc, QString* error) {
    if (rep::PrintToDefaultPrinter(doc, 0, 0, error))
        return true;
    if (!rep::PrinterInstalled() && previewFunction()) {
        if (error)
            error->clear();
        previewFunction()(doc);
    }
    return false;
}

// The default library prints through the report engine; a definition that cannot be read, a
// failed print or a failed mark is thrown to the caller, which shows it.
void LabResultLibrary::PrintResult(WId, db::Connection* connection, const QString& date, const QString& first,
                                   const QString& last, const QString& userId, const QString& category,
                                   const QString& state) {
    if (!connection)
        return;
    {
        const QStringList samples = SamplesToPrint(*connection, date, first, last, category, state);
        if (samples.isEmpty())
            return;
        const rep::Document doc = LabReportDocument(*connection, date, samples);
        if (doc.isEmpty())
            return;
        QString error;
        // Marking follows printing, so a failed print leaves the states alone and the same
        // selection finds the samples again. If marking throws, the pages have already been sent.
        if (OutputLabReport(doc, &error)) {
            MarkSamplesPrinted(*connection, date, samples);
            qCInfo(lcLabResult).noquote() << "printed" << samples.size() << "lab reports of" << date << "for user" << userId;
        } else if (!error.isEmpty()) {
            throw rep::ReportError(error);
        }
    }
}

} // namespace labresult
