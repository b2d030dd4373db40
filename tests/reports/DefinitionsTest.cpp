// The report definitions shipped with the program: each holds the memos and data sets that
// the blood-bank printing sets, and renders with sample data. Set XK_REPORT_PDF_DIR to keep
// the PDFs for a look.
#include "platform/reportengine/Output.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/PreviewWidget.h"
#include "reports/ReportPreview.h"
#include "tests/support/RecordingMessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rep;

namespace {

// The sample input for one report file. Texts in memoTexts are set through SetReportMemo; names in
// directMemos are also set through Report::setMemo, which must accept them without throwing. The
// text for a direct memo is looked up in memoTexts, so a name missing there would be set to an
// empty text.
struct Definition {
    const char* file;
    QStringList directMemos;
    QMap<QString, QString> memoTexts;
    QList<DataSet> dataSets;
};

// Without the environment variable the result is the path of tmp, which is deleted together with
// that object. The caller must therefore keep tmp alive while it writes files.
QString outputDir(QTemporaryDir& tmp)
{
    const QString keep = qEnvironmentVariable("XK_REPORT_PDF_DIR");
    if (!keep.isEmpty()) {
        // Creates missing parent directories too, so the variable may name a path that does not
        // exist yet.
        QDir().mkpath(keep);
        return keep;
    }
    return tmp.path();
}

// The order of the list matters: CrossMatchReportListsEveryBag takes its definition by index 2.
// New definitions belong at the end, or that index must change with them.
QList<Definition> definitions()
{
    QList<Definition> out;
    {
        Definition d{"输血记录单.fr3", {}, {}, {}};
        // Memo24, Memo26 and Memo27 each join the values of three bags with slashes, in the same
        // order, so the third bag is 0100012347 with 1.5U.
        d.memoTexts = {{"Memo1", "人民医院输血记录单"}, {"Memo37", "NO:200912170001"}, {"Memo24", "刘建国/陈志强/王芳"},
                       {"Memo26", "0100012345/0100012346/0100012347"}, {"Memo27", "2U/2U/1.5U"},
                       {"Memo15", "BL0010003"}, {"Memo16", "张三"}, {"Memo17", "男"}, {"Memo18", "45岁"},
                       {"Memo19", "A"}, {"Memo22", "12"}, {"Memo23", "择期"}, {"Memo29", "交叉配血实验结果：相合"},
                       {"Memo20", "普外科"}, {"Memo21", "外科一病区"}, {"Memo25", "A"}, {"Memo28", "复检血型结果：A型 RH阳性"},
                       {"Memo30", "不规则抗体筛选结果：阴性"}, {"Memo31", "其它检查结果：无"}, {"Memo39", "2009年12月17日  10:30时"},
                       {"MemoRHXX", "阳性"}, {"MemoRHXX1", "阳性"}, {"MemoYXRQ", "20100115"}, {"MemoZYH000", "Z20090123"},
                       {"MemoJCPXFF", "盐水法;聚凝胺法;"}, {"MemoFXDH", "NO:FX0001"}};
        // The memos from MemoRHXX to MemoFXDH are left out here, so they go only through
        // SetReportMemo. The texts are compared later only for memos that are found on the page.
        d.directMemos = {"Memo1", "Memo37", "Memo24", "Memo26", "Memo27", "Memo15", "Memo16", "Memo17", "Memo18",
                         "Memo19", "Memo22", "Memo23", "Memo29", "Memo20", "Memo21", "Memo25", "Memo28", "Memo30",
                         "Memo31", "Memo39"};
        d.dataSets << DataSet::fromRows("frxDBDatasetBLFY", {{{"FXRQ00", "2009-12-17 10:45"}, {"QXRQ00", "20091217"}, {"QXSJ00", "10:30:00"}, {"XDBH00", "0100012345"}}});
        out << d;
    }
    {
        Definition d{"输血不良反应回报单.fr3", {}, {}, {}};
        d.memoTexts = {{"Memo34", "人民医院输血不良反应回报单"}, {"Memo61", "2009.12.17 10:45:00"}, {"Memo36", "张三"},
                       {"Memo38", "男"}, {"Memo42", "普外科"}, {"Memo44", "12"}, {"Memo46", "BL0010003"},
                       {"Memo48", "A    RH血型:阳性"}, {"Memo50", "胆囊结石"},
                       {"Memo1", "悬浮红细胞              0100012345        2                 U\n"
                                 "新鲜冰冻血浆            0100012346        200               ml"}};
        // Each memo with a text must also be accepted by the direct call.
        d.directMemos = d.memoTexts.keys();
        out << d;
    }
    {
        Definition d{"交叉配血报告单.fr3", {}, {}, {}};
        // This report takes no memo texts, only two data sets: a single row for the request and
        // the patient, and one row per bag.
        d.dataSets << DataSet::fromRows("frxDBDataset1",
            {{{"SQDH00", "SQ20091217001"}, {"XM0000", "张三"}, {"XB0000", "男"}, {"NL0000", "45岁"}, {"ZDXX00", "A"},
              {"MRN000", "BL0010003"}, {"KSMC00", "普外科"}, {"CH0000", "12"}, {"SXCF00", "悬浮红细胞"}, {"SXSZ00", "4U"},
              {"SHYSXM", "李医生"}, {"PXFHXM", "赵六"}, {"QXRXM0", "孙七"}, {"QXRQ00", "20091217"}, {"QXSJ00", "10:30"},
              {"FJRXM0", "周八"}, {"FXRXM0", "王建华"}, {"PXRXM0", "李秀英"}, {"KTSXJG", "阴性"},
              {"JCPXFF", "盐水法;聚凝胺法;"}, {"ZYHBLH", "住院号:Z20090123"}}});
        QList<QVariantMap> bags;
        // Gives the bags 0100012340 to 0100012342 with the donors 献血者1 to 献血者3. The second bag has
        // an empty FJXX00, so a row with a missing value is rendered as well.
        for (int i = 0; i < 3; ++i)
            bags << QVariantMap{{"XXZXM0", QStringLiteral("献血者%1").arg(i + 1)}, {"XX0000", "A"},
                                {"XDBH00", QStringLiteral("010001234%1").arg(i)}, {"RKSL00", "2U"}, {"CXRQ00", "20091201"},
                                {"FJXX00", i == 1 ? QString() : QStringLiteral("血型:A  RH:阳性")},
                                {"JCPXJG", "主管:相合;次管:相合"}, {"SXCF00", "悬浮红细胞"}};
        d.dataSets << DataSet::fromRows("frxDBDataset2", bags);
        out << d;
    }
    {
        Definition d{"输血申请单.fr3", {}, {}, {}};
        d.memoTexts = {{"Memo1", "人民医院"}, {"Memo4", "2009.12.18 09:00"}, {"Memo6", "张三"}, {"Memo8", "男"},
                       {"Memo10", "45岁"}, {"Memo12", "BL0010003"}, {"Memo14", "普外科"}, {"Memo16", "外科一病区"},
                       {"Memo18", "12"}, {"Memo20", "胆囊结石"}, {"Memo22", "手术备血"}, {"Memo26", "无"},
                       {"Memo28", "1"}, {"Memo30", "1"}, {"Memo25", "Hb<70g/L"}, {"Memo32", "悬浮红细胞"},
                       {"Memo34", "4 U"},
                       {"Memo61", "      血红蛋白: 65 g/L                                              血小板: 180 x10^9/L\n"
                                  "        ALT: 25 U/L                                              HBsAg: 阴性"}};
        d.directMemos = d.memoTexts.keys();
        out << d;
    }
    {
        // The one memo is given in the initializer, both as a direct memo and with its text; the
        // rest of the report comes from the data set.
        Definition d{"血库血型鉴定结果.fr3", {"Memo1"}, {{"Memo1", "人民医院输血科检验报告单"}}, {}};
        d.dataSets << DataSet::fromRows("frxDBDataset1",
            {{{"XM0000", "张三"}, {"XB0000", "男"}, {"NL0000", "45岁"}, {"KSMC00", "普外科"}, {"CH0000", "12"},
              {"ZYH000", "Z20090123"}, {"ZDXX00", "A"}, {"FDXX00", "A"}, {"RHXX00", "阳性"}, {"TYKTSC", "阴性"},
              {"TYKTJD", ""}, {"JYRXM0", "李秀英"}, {"FJRXM0", "王建华"}, {"JYBGRQ", "20091217"}, {"JYBGSJ", "10:30:00"}}});
        out << d;
    }
    return out;
}

} // namespace

// Takes each definition through the whole path: find the file, load it, set the memos, bind the
// data, prepare the pages and export a PDF. The report must be filled before prepare, because the
// pages are made from what it holds at that moment.
TEST(ShippedDefinitions, EachRendersWithSampleData)
{
    QTemporaryDir tmp;
    const QString dir = outputDir(tmp);
    for (const Definition& d : definitions()) {
        // The file names are Chinese literals held as char pointers, so they are decoded
        // explicitly as UTF-8.
        const QString file = QString::fromUtf8(d.file);
        SCOPED_TRACE(file.toStdString());
        const QString path = ReportDefinitionPath(file);
        // A missing file ends the whole test, not just this pass of the loop, so the definitions
        // after it are not tried.
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        Report r(file);
        r.loadFromFile(path);
        // Warnings are checked here and again after prepare, which tells a problem in reading the
        // definition from one in rendering it.
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join('\n').toStdString();
        for (const QString& m : d.directMemos)
            EXPECT_NO_THROW(r.setMemo(m, d.memoTexts.value(m))) << m.toStdString();
        for (auto it = d.memoTexts.cbegin(); it != d.memoTexts.cend(); ++it)
            SetReportMemo(r, it.key(), it.value());
        for (const DataSet& ds : d.dataSets)
            r.bindDataSet(ds);
        const Document doc = r.prepare();
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join('\n').toStdString();
        ASSERT_EQ(doc.pageCount(), 1);
        const Page& page = doc.pages[0];
        // Everything stays on the paper.
        for (const PageItem& item : page.items) {
            // A line is measured by its end points instead of its box. It may run leftwards or
            // upwards, so the rectangle is normalized; otherwise right() and bottom() could give
            // the smaller coordinate. The limits below allow half a unit of rounding.
            const QRectF box = item.kind == PageItem::Kind::Line ? QRectF(item.line.p1(), item.line.p2()).normalized() : item.box;
            EXPECT_LE(box.right(), page.sizeUnits().width() + 0.5) << item.name.toStdString();
            EXPECT_LE(box.bottom(), page.sizeUnits().height() + 0.5) << item.name.toStdString();
        }
        // A memo that is not found on the page is passed over; one that is found must show its
        // text unchanged.
        for (auto it = d.memoTexts.cbegin(); it != d.memoTexts.cend(); ++it)
            if (const PageItem* item = page.findByName(it.key()))
                EXPECT_EQ(item->text, it.value());
        QString error;
        // The PDF takes the definition's name without its last suffix, so 输血记录单.fr3 gives
        // 输血记录单.pdf.
        EXPECT_TRUE(ExportPdf(doc, QDir(dir).filePath(QFileInfo(file).completeBaseName() + ".pdf"), &error)) << error.toStdString();
    }
}

TEST(ShippedDefinitions, CrossMatchReportListsEveryBag)
{
    // Index 2 is 交叉配血报告单.fr3, the definition with three bag rows.
    const Definition d = definitions()[2];
    Report r;
    r.loadFromFile(ReportDefinitionPath(QString::fromUtf8(d.file)));
    for (const DataSet& ds : d.dataSets)
        r.bindDataSet(ds);
    const Page page = r.prepare().pages[0];
    // Looks for the first and the last generated bag number, so a band that printed just one row
    // would fail.
    EXPECT_NE(page.findText(QStringLiteral("0100012340")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("0100012342")), nullptr);
    // The label and the field value must come out as one text, which shows that the field inside
    // the memo was replaced by its value.
    EXPECT_NE(page.findText(QStringLiteral("申请单号：SQ20091217001")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("配血者：李秀英")), nullptr);
    const PageItem* first = page.findText(QStringLiteral("0100012340"));
    const PageItem* third = page.findText(QStringLiteral("0100012342"));
    // The bags must run down the page in the order of their rows.
    EXPECT_GT(third->box.top(), first->box.top());
}

TEST(ReportPreviewWindow, NavigatesZoomsAndExports)
{
    Report r;
    r.loadFromData(BuiltInLayout(QStringLiteral("frxReport2")));
    Document doc = r.prepare();
    // Repeats the first page twice, so that there are three pages to move through.
    doc.pages << doc.pages[0] << doc.pages[0];
    TfrmReportPreview w(doc);
    w.resize(900, 700);
    w.show();
    EXPECT_EQ(w.preview()->pageCount(), 3);
    EXPECT_EQ(w.preview()->currentPage(), 1);
    w.preview()->lastPage();
    EXPECT_EQ(w.preview()->currentPage(), 3);
    // A page number beyond the end is limited to the last page, so 99 gives 3.
    w.preview()->setCurrentPage(99);
    EXPECT_EQ(w.preview()->currentPage(), 3);
    // The picture of the window is saved only when the variable is set. The folder is not created
    // here, unlike in outputDir.
    if (const QString keep = qEnvironmentVariable("XK_REPORT_PDF_DIR"); !keep.isEmpty())
        w.grab().save(keep + QStringLiteral("/preview.png"));
    // The zoom text may be a percentage or a named mode; 整页 switches the mode instead of setting a
    // figure.
    w.applyZoomText(QStringLiteral("50%"));
    EXPECT_EQ(w.preview()->zoomPercent(), 50);
    w.applyZoomText(QStringLiteral("整页"));
    EXPECT_EQ(w.preview()->zoomMode(), PreviewWidget::ZoomMode::WholePage);
    QTemporaryDir tmp;
    EXPECT_TRUE(w.exportPdf(tmp.filePath(QStringLiteral("p.pdf"))));
    // The directory does not exist, so the export must report failure through its result.
    EXPECT_FALSE(w.exportPdf(QStringLiteral("/nonexistent/p.pdf")));
}

TEST(ReportPreviewWindow, PrintFlagOnePrintsWithoutDialog)
{
    Report r;
    r.loadFromData(BuiltInLayout(QStringLiteral("frxReport1")));
    const Document doc = r.prepare();
    int prints = 0, previews = 0;
    // The hooks stand in for the printer and the preview window, so the test needs neither. They
    // count into local variables by reference and must be removed before the test ends.
    SetPrintHook([&](const Document&, int, int, QString*) { ++prints; return true; });
    SetReportPreviewHook([&](const Document&) { ++previews; });
    EXPECT_TRUE(OutputReport(doc, 1, 2));
    EXPECT_TRUE(OutputReport(doc, 0));
    // This hook fails as a missing printer would, and OutputReport must hand the failure on. It
    // counts nothing, so the two prints expected below were made before it was set.
    SetPrintHook([&](const Document&, int, int, QString* e) { *e = QStringLiteral("没有安装打印机"); return false; });
    EXPECT_FALSE(OutputReport(doc, 1));
    SetPrintHook(nullptr);
    SetReportPreviewHook(nullptr);
    EXPECT_EQ(prints, 2);
    EXPECT_EQ(previews, 1);
}
