/*
 * Builds three documents for one transfusion request: the transfusion record, the adverse-reaction
 * report and the cross-match report. Each loads its layout from a definition file or a built-in
 * fallback, queries the rows, sets memos or binds datasets, and only then prepares and outputs the
 * document, because preparing uses what was set before. The first two throw when printing fails,
 * while the cross-match report shows a message and returns. IssueDocuments::Standard bundles the
 * three as one set of callable members.
 */
#include "bloodbank/printing/BloodBankPrinting.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "platform/reportengine/DataSet.h"
#include "platform/reportengine/Report.h"
#include "reports/ReportPreview.h"

#include <QFile>

QString PrintRequestNo;

namespace {

const db::Params Key(const QString& requestNo) { return {{QStringLiteral("SQDH00"), requestNo}}; }

// The designed layout of the cross-match report's own report object: the request and the
// patient from frxDBDataset1, one row per bag from frxDBDataset2.
QByteArray CrossMatchReportLayout() {
    QString title;
    // The last two values go through a single arg call, so a %1 inside the text is not taken for a
    // placeholder. Escaping is needed because field references contain double quotes, which would
    // otherwise end the Text attribute.
    const auto memo = [](const QString& name, double left, double top, double width, const QString& text,
                         const QString& extra = {}) {
        return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"20\" "
                              "Font.Name=\"宋体\" Font.Height=\"-12\" VAlign=\"vaCenter\" %5 Text=\"%6\"/>")
            .arg(name).arg(left).arg(top).arg(width).arg(extra, text.toHtmlEscaped());
    };
    title += memo(QStringLiteral("Memo1"), 0, 0, 718, QStringLiteral("交叉配血报告单"),
                  QStringLiteral("Font.Style=\"1\" Font.Size=\"16\" HAlign=\"haCenter\""));
    // ZYHBLH has no label because the query already puts 住院号: or 病历号: before the number. Keep the
    // count even: top moves on only after a right-hand entry, and a lone last one would run past
    // the title's height.
    const char* const fields[][2] = {
        {"申请单号:", "SQDH00"}, {"", "ZYHBLH"},       {"姓名:", "XM0000"},     {"性别:", "XB0000"},
        {"年龄:", "NL0000"},     {"血型:", "ZDXX00"},   {"科室:", "KSMC00"},     {"床号:", "CH0000"},
        {"输血成分:", "SXCF00"}, {"输血性质:", "SXSZ00"}, {"抗体筛查:", "KTSXJG"}, {"配血方法:", "JCPXFF"},
        {"配血者:", "PXRXM0"},   {"复核者:", "PXFHXM"},   {"发血者:", "FXRXM0"},   {"取血者:", "QXRXM0"},
    };
    double top = 26;
    for (int i = 0; i < int(std::size(fields)); ++i) {
        // Memo1 is the heading, so i = 0 becomes Memo2 at left 0, i = 1 becomes Memo3 at 359 on
        // the same line, and i = 15 ends the block as Memo17.
        const double left = (i % 2) * 359;
        title += memo(QStringLiteral("Memo%1").arg(i + 2), left, top, 359,
                      QString::fromUtf8(fields[i][0]) + QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(fields[i][1])));
        if (i % 2)
            top += 22;
    }
    const char* const columns[][2] = {{"供血者", "XXZXM0"}, {"血型", "XX0000"}, {"血袋号", "XDBH00"}, {"血量", "RKSL00"},
                                      {"采血日期", "CXRQ00"}, {"复检", "FJXX00"}, {"配血结果", "JCPXJG"}};
    // 718 fits the page: 210 mm less two 10 mm margins is 190 mm, about 718 units at 96 to the
    // inch. Seven columns take about 102.6 each, so the fourth starts near 307.7.
    const double width = 718.0 / std::size(columns);
    QString header, rows;
    for (int i = 0; i < int(std::size(columns)); ++i) {
        header += memo(QStringLiteral("LabelHeader%1").arg(i + 1), i * width, 0, width, QString::fromUtf8(columns[i][0]),
                       QStringLiteral("Frame.Typ=\"15\" HAlign=\"haCenter\""));
        rows += memo(QStringLiteral("MemoD%1").arg(i + 1), i * width, 0, width,
                     QStringLiteral("[frxDBDataset2.\"%1\"]").arg(QLatin1String(columns[i][1])),
                     QStringLiteral("Frame.Typ=\"15\" HAlign=\"haCenter\""));
    }
    // Sixteen fields fill eight lines of 22, so top ends at 26 + 176 = 202: title height and
    // header top are 206, and the bag row starts at 232. Each arg call fills the lowest number
    // left, so the calls must follow the numbering.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"3.23.9\">"
                          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"148.5\" LeftMargin=\"10\" "
                          "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                          "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Height=\"%1\">%2</TfrxReportTitle>"
                          "<TfrxHeader Name=\"Header1\" Top=\"%1\" Height=\"20\">%3</TfrxHeader>"
                          "<TfrxMasterData Name=\"MasterData1\" Top=\"%4\" Height=\"20\" DataSet=\"frxDBDataset2\" "
                          "DataSetName=\"frxDBDataset2\">%5</TfrxMasterData></TfrxReportPage></TfrxReport>")
        .arg(top + 4)
        .arg(title, header)
        .arg(top + 30)
        .arg(rows)
        .toUtf8();
}

// A report object loaded from its definition file, or the layout it was designed with when the
// file is missing.
void LoadDefinition(rep::Report& report, const QString& fileName, const QByteArray& designed) {
    const QString path = rep::ReportDefinitionPath(fileName);
    if (QFile::exists(path))
        report.loadFromFile(path);
    else
        report.loadFromData(designed, QStringLiteral("built-in"));
}

QString Field(const QVariantMap& row, const char* field) { return row.value(QLatin1String(field)).toString(); }

// Cuts date as eight digits into year, month and day at positions 0, 4 and 6, and puts time in as
// stored. A shorter date gives an empty text rather than a half-filled one.
QString CollectedText(const QString& date, const QString& time) {
    if (date.size() < 8)
        return {};
    return date.left(4) + QStringLiteral("年") + date.mid(4, 2) + QStringLiteral("月") + date.mid(6, 2) +
           QStringLiteral("日  ") + time + QStringLiteral("时");
}

// Returns the request's columns repeated on each bag row, in bag-number order. The join is an
// inner one, so a request without bags gives an empty list.
QList<QVariantMap> RecordRows(const QString& requestNo, bool withExpiry) {
    // This is pasted straight after the last column, so it must start with a comma. MAX reduces a
    // bag with several XK_XYRK00 rows to one value, the greatest YXRQ00.
    const QString extra = withExpiry
                              ? QStringLiteral(", B.YXRQ00, (SELECT MAX(R.YXRQ00) FROM XK_XYRK00 R WHERE R.XDBH00 = B.XDBH00) YXRQ01, "
                                               "TO_CHAR(sysdate, 'YYYY-MM-DD HH24:MI') FXRQ00")
                              : QString();
    return HisDB().rows(QStringLiteral("SELECT A.*, B.XDBH00, B.XYPZMC, B.XXZXM0, B.XX0000, B.RHXX00, B.CKDW00, B.CKSL00") +
                            extra +
                            QStringLiteral(" FROM VW_XK_SXJLXX A JOIN XK_XYCK00 B ON B.SQDH00 = A.SQDH00 "
                                           "WHERE A.SQDH00 = :SQDH00 ORDER BY B.XDBH00"),
                        Key(requestNo));
}

} // namespace

// Calls in this file keep the leading :: because a rep::Report argument makes the compiler search
// rep as well, where a function of the same name exists.
void SetReportMemo(rep::Report& report, const QString& componentName, const QString& text) {
    rep::SetReportMemo(report, componentName, text);
}

// Joins the per-bag values into one text each: bags B1 and B2 give B1/B2. Each row adds to all
// three lists, so the nth donor, bag and quantity belong together even when one is empty.
TransfusionRecordTexts ReadTransfusionRecordTexts(const QString& requestNo) {
    TransfusionRecordTexts t;
    const QList<QVariantMap> rows = RecordRows(requestNo, false);
    QStringList donors, bags, quantities;
    for (const QVariantMap& r : rows) {
        donors << Field(r, "XXZXM0");
        bags << Field(r, "XDBH00");
        quantities << rep::DisplayText(r.value(QStringLiteral("CKSL00"))) + Field(r, "CKDW00");
    }
    t.donors = donors.join(QLatin1Char('/'));
    t.bags = bags.join(QLatin1Char('/'));
    t.quantities = quantities.join(QLatin1Char('/'));
    if (!rows.isEmpty())
        t.collected = CollectedText(Field(rows[0], "QXRQ00"), Field(rows[0], "QXSJ00"));
    return t;
}

// A kind of "0" fills the whole record; any other value sets only the heading and binds the bag
// rows. A printFlag of 1 prints, and other values use output mode 0.
void PrintTransfusionRecord(const QString& requestNo, int printFlag, const QString& kind) {
    rep::Report report(QStringLiteral("frxReport1"));
    LoadDefinition(report, QStringLiteral("输血记录单.fr3"), rep::BuiltInLayout(report.name()));
    QList<QVariantMap> rows;
    if (kind != QLatin1String("0")) {
        report.setMemo(QStringLiteral("Memo1"), HospitalName + QStringLiteral("输血科检验报告单"));
        rows = RecordRows(requestNo, false);
    } else {
        report.setMemo(QStringLiteral("Memo1"), HospitalName + QStringLiteral("输血记录单"));
        report.setMemo(QStringLiteral("Memo37"), QStringLiteral("NO:") + requestNo);
        // MemoYXRQ reads YXRQ01, which is selected only with the expiry columns.
        // ReadTransfusionRecordTexts queries again without them, but both sort by bag number, so
        // joined texts and bound rows agree in order.
        rows = RecordRows(requestNo, true);
        const TransfusionRecordTexts joined = ReadTransfusionRecordTexts(requestNo);
        report.setMemo(QStringLiteral("Memo24"), joined.donors);
        report.setMemo(QStringLiteral("Memo26"), joined.bags);
        report.setMemo(QStringLiteral("Memo27"), joined.quantities);
        // With no rows, value(0) returns an empty map where rows[0] would be out of range, so the
        // fields read below come out blank.
        const QVariantMap first = rows.value(0);
        const struct {
            const char* memo;
            QString text;
        } direct[] = {
            {"Memo15", Field(first, "BRBLH0")},
            {"Memo16", Field(first, "BRXM00")},
            {"Memo17", Field(first, "BRXB00")},
            {"Memo18", Field(first, "BRNL00")},
            {"Memo19", Field(first, "ZDXX00")},
            {"Memo22", Field(first, "CH0000")},
            {"Memo23", Field(first, "SXXZ00")},
            {"Memo29", QStringLiteral("交叉配血实验结果：") + Field(first, "JCPXJG")},
            {"Memo20", Field(first, "KSMC00")},
            {"Memo21", Field(first, "BQMC00")},
            {"Memo25", Field(first, "GXZXX0")},
            {"Memo28", QStringLiteral("复检血型结果：") + Field(first, "FJXXJG")},
            {"Memo30", QStringLiteral("不规则抗体筛选结果：") + Field(first, "KTSXJG")},
            {"Memo31", QStringLiteral("其它检查结果：") + Field(first, "QTJCJG")},
            {"Memo39", CollectedText(Field(first, "QXRQ00"), Field(first, "QXSJ00"))},
        };
        for (const auto& d : direct)
            report.setMemo(QLatin1String(d.memo), d.text);
        const struct {
            const char* memo;
            const char* field;
        } byName[] = {
            {"MemoRH", "XX0000"},     {"MemoRHXX", "RHXX00"},    {"MemoRHXX1", "RHXX00"},    {"MemoYXRQ", "YXRQ01"},
            {"MemoZYH000", "ZYH000"}, {"MemoJCPX", "JCPXJG"},    {"MemoKTSX", "KTSXJG"},     {"MemoXXFC", "FJXXJG"},
            {"MemoJCPXFF", "JCPXFF"}, {"MemoJCPX_NP", "NPJCPX"}, {"MemoJCPX_ND", "NDJCPX"},
        };
        for (const auto& m : byName)
            ::SetReportMemo(report, QLatin1String(m.memo), Field(first, m.field));
        ::SetReportMemo(report, QStringLiteral("MemoFXDH"), QStringLiteral("NO:") + Field(first, "FXDH00"));
    }
    // The layout refers to its rows by this name, so it has to match the definition file, and
    // binding has to come before prepare.
    report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDatasetBLFY"), rows));
    const rep::Document doc = report.prepare();
    if (printFlag == 1) {
        // Two copies need the exact value Y; an empty value or a lower-case y gives one.
        const int copies = ParamXK_SXJLDSFDYLC == QLatin1String("Y") ? 2 : 1;
        QString why;
        if (!OutputReport(doc, 1, copies, nullptr, &why))
            throw std::runtime_error(why.toStdString());
    } else {
        OutputReport(doc, 0);
    }
}

// Header memos come from the first row and the bag list from all of them; a request with no rows
// gives blank fields, not an error. A false result from OutputReport is thrown in both modes.
void PrintAdverseReactionReport(const QString& requestNo, int printFlag) {
    rep::Report report(QStringLiteral("frxReport2"));
    LoadDefinition(report, QStringLiteral("输血不良反应回报单.fr3"), rep::BuiltInLayout(report.name()));
    report.setMemo(QStringLiteral("Memo34"), HospitalName + QStringLiteral("输血不良反应回报单"));
    // SFJWSX: "0" is "有" (previous transfusions), as the request dialog stores it.
    const QList<QVariantMap> rows = HisDB().rows(
        QStringLiteral("SELECT c.XM0000, c.MRN000, c.XB0000, SUBSTR(SF_XT_CSRQTONL(c.CSRQ00, b.SQRQ00), 1, 8) BRNL00, "
                       "b.KSMC00, b.BQMC00, b.CH0000, b.LCZDMC, a.CKRQ00, a.CKSJ00, a.XYPZMC, a.XDBH00, a.CKSL00, a.CKDW00, "
                       "b.CHYS00, b.SCS000, CASE b.SFJWSX WHEN '0' THEN '有' ELSE '无' END SFJWSX, "
                       "c.ZDXX00 || '    RH血型:' || COALESCE(c.RHXX00, '') ZDXX00 "
                       "FROM XK_XYCK00 a JOIN XK_SXSQ00 b ON b.SQDH00 = a.SQDH00 JOIN XK_BRXX00 c ON c.BRID00 = b.BRID00 "
                       "WHERE a.SQDH00 = :SQDH00 ORDER BY a.XDBH00"),
        Key(requestNo));
    const QVariantMap first = rows.value(0);
    const QString date = Field(first, "CKRQ00");
    report.setMemo(QStringLiteral("Memo61"),
                   date.size() >= 8 ? date.left(4) + QLatin1Char('.') + date.mid(4, 2) + QLatin1Char('.') + date.mid(6, 2) +
                                          QLatin1Char(' ') + Field(first, "CKSJ00")
                                    : QString());
    report.setMemo(QStringLiteral("Memo36"), Field(first, "XM0000"));
    report.setMemo(QStringLiteral("Memo38"), Field(first, "XB0000"));
    report.setMemo(QStringLiteral("Memo42"), Field(first, "KSMC00"));
    report.setMemo(QStringLiteral("Memo44"), Field(first, "CH0000"));
    report.setMemo(QStringLiteral("Memo46"), Field(first, "MRN000"));
    report.setMemo(QStringLiteral("Memo48"), Field(first, "ZDXX00"));
    report.setMemo(QStringLiteral("Memo50"), Field(first, "LCZDMC").remove(QLatin1Char('[')).remove(QLatin1Char(']')));
    QStringList lines;
    // Padding to 23, 18 and 16 characters starts the columns at 0, 23, 41 and 57. leftJustified
    // does not cut, so a longer value pushes the rest of its line to the right.
    for (const QVariantMap& r : rows)
        lines << Field(r, "XYPZMC").leftJustified(23) + Field(r, "XDBH00").leftJustified(18) +
                     rep::DisplayText(r.value(QStringLiteral("CKSL00"))).leftJustified(16) + Field(r, "CKDW00");
    report.setMemo(QStringLiteral("Memo1"), lines.join(QLatin1Char('\n')));
    report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDatasetBLFY"), rows));
    const rep::Document doc = report.prepare();
    QString why;
    if (!OutputReport(doc, printFlag == 1 ? 1 : 0, 1, nullptr, &why))
        throw std::runtime_error(why.toStdString());
}

// The mode runs opposite to printFlag above: "1" gives output mode 0, and anything else, the empty
// string included, gives output mode 1.
void PrintCrossMatchReport(const QString& requestNo, const QString& mode, const QString&) {
    try {
        rep::Report report(QStringLiteral("frxReport1"));
        LoadDefinition(report, QStringLiteral("交叉配血报告单.fr3"), CrossMatchReportLayout());
        // The join to xk_jcpxbg gives a row for each tested bag. COALESCE guards each method name
        // because text joined to null is null in standard SQL: with only the first and third set,
        // to A and C, JCPXFF reads A;C. ZYHBLH is a single space for a class other than 住院 or 门诊.
        const QList<QVariantMap> master = HisDB().rows(
            QStringLiteral(
                "select a.sqdh00, c.xm0000, c.xb0000, a.sxcf00, SUBSTR(sf_sf_csrqtonl(c.csrq00, a.sqrq00), 1, 8) nl0000, "
                "c.zdxx00, c.mrn000, a.ksmc00, a.ch0000, a.sxsz00, a.shysxm, a.pxfhxm, a.qxrxm0, a.qxrq00, a.qxsj00, "
                "c.FJRXM0, (select zwxm00 from bm_ygbm00 where ygbh00 = a.fxrbh0) fxrxm0, "
                "(select zwxm00 from bm_ygbm00 where ygbh00 = a.pxygbh) pxrxm0, "
                "(select max(t.tyktsc) from xk_brxx00 t where t.brid00 = a.brid00 and t.tyktsc is not null and t.tyktsc <> '') KTSXJG, "
                "COALESCE((select m.MC0000 || ';' from BM_TYZD00 m where m.ZDMC00 = '交叉配血方法' and m.YXBZ00 = '1' and m.NBBH00 = b.ffid00), '') || "
                "COALESCE((select m.MC0000 || ';' from BM_TYZD00 m where m.ZDMC00 = '交叉配血方法' and m.YXBZ00 = '1' and m.NBBH00 = b.ffid01), '') || "
                "COALESCE((select m.MC0000 from BM_TYZD00 m where m.ZDMC00 = '交叉配血方法' and m.YXBZ00 = '1' and m.NBBH00 = b.ffid02), '') JCPXFF, "
                "CASE a.mzzybz WHEN '住院' THEN '住院号:' || a.zyh000 "
                "WHEN '门诊' THEN '病历号:' || COALESCE((select min(p.brblh0) from bm_brxxb0 p where p.brid00 = a.brid00), '') "
                "ELSE ' ' END ZYHBLH "
                "from (select s.*, r.zyh000 from xk_sxsq00 s left join xk_brxx00 r on r.brid00 = s.brid00) a "
                "join xk_jcpxbg b on a.sqdh00 = b.sqdh00 join xk_brxx00 c on a.brid00 = c.brid00 "
                "where a.sqdh00 = :SQDH00 order by b.xdbh00"),
            Key(requestNo));
        // A bag with several stock rows keeps the one with the highest rkdh00, so receipts 5 and 9
        // print from 9 alone. FJXX00 hangs on fjxdxx: when that is empty the text is empty, even
        // if fjxdrh is set.
        const QList<QVariantMap> detail = HisDB().rows(
            QStringLiteral("select a.xxzxm0, a.xx0000, a.xdbh00, COALESCE(CAST(a.rksl00 AS TEXT), '') || COALESCE(a.rkdw00, '') rksl00, "
                           "a.cxrq00, CASE WHEN b.fjxdxx IS NOT NULL AND b.fjxdxx <> '' THEN '血型:' || b.fjxdxx || "
                           "CASE WHEN b.fjxdrh IS NOT NULL AND b.fjxdrh <> '' THEN '  RH:' || b.fjxdrh ELSE '' END ELSE '' END fjxx00, "
                           "'主管:' || COALESCE(b.ZCJG00, '') || ';次管:' || COALESCE(b.CCJG00, '') JCPXJG, "
                           "(select min(d.MC0000) from BM_TYZD00 d where d.ZDMC00 = '输血成分' and a.xypzmc like '%' || d.MC0000 || '%') sxcf00 "
                           "from xk_xyrk00 a join xk_jcpxbg b on a.xdbh00 = b.xdbh00 "
                           "where b.sqdh00 = :SQDH00 and a.rkdh00 = (select max(x.rkdh00) from xk_xyrk00 x where x.xdbh00 = b.xdbh00) "
                           "order by a.xdbh00"),
            Key(requestNo));
        // Both names are written into CrossMatchReportLayout as well, so a change here must be
        // made there too.
        report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDataset1"), master));
        report.bindDataSet(rep::DataSet::fromRows(QStringLiteral("frxDBDataset2"), detail));
        const rep::Document doc = report.prepare();
        QString why;
        if (!OutputReport(doc, mode == QLatin1String("1") ? 0 : 1, 1, nullptr, &why))
            throw std::runtime_error(why.toStdString());
    } catch (const std::exception& e) {
        // The summary is the site's own message; the details say what went wrong.
        ShowMessageDialog(QString(), QStringLiteral("打印错误，请联系管理员!"), QString::fromStdString(e.what()));
    }
}

// A changed signature of a print function has to stay compatible with the type of the member it is
// assigned to.
IssueDocuments IssueDocuments::Standard() {
    IssueDocuments d;
    d.transfusionRecord = PrintTransfusionRecord;
    d.crossMatchReport = PrintCrossMatchReport;
    d.adverseReactionReport = PrintAdverseReactionReport;
    return d;
}
