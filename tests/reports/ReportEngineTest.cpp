/*
 * Feeds small XML report definitions and generated rows through the report engine and checks the
 * laid-out pages item by item. A Report is loaded, given a data set and memo texts, then prepared
 * into a Document, whose pages hold positioned items; PDF export and printing start from that
 * Document. Positions are in tenths of a millimetre, while definitions give object sizes in pixels
 * at 96 per inch, so expected values carry the factor 254/96. The report folder, the built-in
 * definitions switch and the print hook are shared state, and the tests that change them set them
 * back.
 */
#include "platform/reportengine/FirstPage.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rep;

namespace {

// A small definition: a title band with a memo set by name and an insert that reads the first
// row, a page header, a master-data band over "ds", a page footer with the page numbers.
QByteArray definition(const QString& extraBandObjects = {}, const QString& masterHeight = QStringLiteral("20"),
                      const QString& script = QStringLiteral("begin Memo1.Text := 'from script'; end."))
{
    // The three arguments go in with one arg() call, so a percent sign inside the script is not
    // taken for a placeholder. They are inserted unescaped: the script must be valid inside a
    // double-quoted attribute, and the extra objects must be complete XML elements, which land in
    // the title band. The height is used twice, for the master band and its memo, so the two stay
    // equal.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<TfrxReport Version=\"3.23.9\" ScriptLanguage=\"PascalScript\" ScriptText.Text=\"%1\">"
        "<TfrxDataPage Name=\"Data\"/>"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"80\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
        " <TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Height=\"40\">"
        "  <TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" Font.Name=\"宋体\" Font.Height=\"-16\" Font.Style=\"1\" HAlign=\"haCenter\" Text=\"designed\"/>"
        "  <TfrxMemoView Name=\"Memo2\" Left=\"0\" Top=\"20\" Width=\"200\" Height=\"20\" Text=\"病人：[ds.&#34;NAME&#34;] 第一行\"/>"
        "  %2"
        " </TfrxReportTitle>"
        " <TfrxPageHeader Name=\"PageHeader1\" Top=\"0\" Height=\"10\">"
        "  <TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"5\" Width=\"200\" Height=\"0\"/>"
        " </TfrxPageHeader>"
        " <TfrxMasterData Name=\"MasterData1\" Top=\"100\" Height=\"%3\" DataSet=\"ds\" DataSetName=\"ds\">"
        "  <TfrxMemoView Name=\"MemoRow\" Left=\"10\" Top=\"0\" Width=\"150\" Height=\"%3\" Frame.Typ=\"15\" Text=\"[ds.&#34;NAME&#34;]/[ds.&#34;QTY&#34;]\"/>"
        " </TfrxMasterData>"
        " <TfrxPageFooter Name=\"PageFooter1\" Top=\"200\" Height=\"15\">"
        "  <TfrxMemoView Name=\"MemoPage\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"15\" Text=\"[Page#]/[TotalPages#]\"/>"
        " </TfrxPageFooter>"
        "</TfrxReportPage></TfrxReport>")
        .arg(script, extraBandObjects, masterHeight)
        .toUtf8();
}

// Row i, counted from zero, gets a name ending in i + 1 and a quantity of 1.5 * (i + 1). The first
// row therefore prints 1.5 and the thirtieth 45, which lets a test recognise a row by its text.
DataSet rows(int n)
{
    QList<QVariantMap> list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap{{QStringLiteral("NAME"), QStringLiteral("张%1").arg(i + 1)}, {QStringLiteral("QTY"), 1.5 * (i + 1)}};
    return DataSet::fromRows(QStringLiteral("ds"), list);
}

// The small definition laid out over that many rows.
Document prepared(int rowCount)
{
    // The Report ends with this function and just the Document is returned, so a test that needs
    // warnings or memo access builds its own Report.
    Report r;
    r.loadFromData(definition());
    r.bindDataSet(rows(rowCount));
    return r.prepare();
}

} // namespace

TEST(ReportEngine, MemoSetByNameAndInsertsReadTheFirstRowInTitleBands)
{
    Report r(QStringLiteral("frxReport1"));
    r.loadFromData(definition(), QStringLiteral("test.fr3"));
    r.bindDataSet(rows(3));
    // Memos come from the loaded definition, so the text is set after loading, and before
    // prepare() for it to reach the page.
    r.setMemo(QStringLiteral("Memo1"), QStringLiteral("某医院输血记录单"));
    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    const PageItem* title = p.findByName(QStringLiteral("Memo1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, QStringLiteral("某医院输血记录单"));
    EXPECT_TRUE(title->font.bold);
    // Font.Height -16 means 16 pixels; at 96 per inch that is 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(title->font.pointSize, 12);
    EXPECT_TRUE(title->flags & Qt::AlignHCenter);
    // Left margin 10 mm = 100 units plus the text gap; the title band starts at the top margin.
    EXPECT_NEAR(title->box.left(), 100 + 2 * 254.0 / 96, 0.01);
    // The header is 10 pixels high, about 26.5 units, and the last term is a one-pixel gap above
    // the text, giving a top near 129.1.
    EXPECT_NEAR(title->box.top(), 100 + 10 * 254.0 / 96 + 254.0 / 96, 0.01); // below the page header
    // The title band names no data set, yet the insert resolves to row one, and the plain text on
    // both sides of it is kept.
    EXPECT_EQ(p.findByName(QStringLiteral("Memo2"))->text, QStringLiteral("病人：张1 第一行"));
}

TEST(ReportEngine, MasterDataRepeatsOverRowsAndBreaksPages)
{
    // Of the 60 mm between the margins, footer, header and title leave about 43 mm on page one,
    // room for eight rows of 5.3 mm. Thirty rows therefore have to break.
    const Document doc = prepared(30);
    // 80 mm paper, 10 mm margins, 4 mm footer, 2.6 mm header, 10.6 mm title: rows of 5.3 mm.
    ASSERT_GT(doc.pageCount(), 1);
    QStringList all;
    double lastTop = -1;
    for (const Page& p : doc.pages) {
        // Tops start again near the upper margin on each page, so the comparison is reset or the
        // first row of page two would fail.
        lastTop = -1;
        for (const PageItem& item : p.items) {
            if (item.name != QLatin1String("MemoRow"))
                continue;
            EXPECT_GT(item.box.top(), lastTop);          // rows go down the page
            EXPECT_LT(item.box.bottom(), 800 - 100);     // and stay above the bottom margin
            lastTop = item.box.top();
            all << item.text;
        }
        // Every page carries its page header line and its page number.
        EXPECT_TRUE(std::any_of(p.items.begin(), p.items.end(), [](const PageItem& i) { return i.kind == PageItem::Kind::Line; }));
        EXPECT_NE(p.findByName(QStringLiteral("MemoPage")), nullptr);
    }
    // The texts were gathered across all pages, so a row lost or printed twice at a page break
    // would change this count.
    ASSERT_EQ(all.size(), 30);
    EXPECT_EQ(all.first(), QStringLiteral("张1/1.5"));
    EXPECT_EQ(all.last(), QStringLiteral("张30/45"));
    const QString total = QString::number(doc.pageCount());
    EXPECT_EQ(doc.pages.last().findByName(QStringLiteral("MemoPage"))->text, total + "/" + total);
    // Page one already shows the final total, which is not known until the last row has been
    // placed.
    EXPECT_EQ(doc.pages.first().findByName(QStringLiteral("MemoPage"))->text, "1/" + total);
    // The title band only on the first page.
    EXPECT_EQ(doc.pages[1].findByName(QStringLiteral("Memo1")), nullptr);
}

TEST(ReportEngine, TheFirstPageAloneIsLaidOutAsInTheWholeDocumentWithoutItsCount)
{
    Report r;
    r.loadFromData(definition());
    r.bindDataSet(rows(30));
    const Document whole = r.prepare();
    ASSERT_GT(whole.pageCount(), 1);
    const Document first = PrepareFirstPage(r);
    ASSERT_EQ(first.pageCount(), 1);
    const Page& a = first.pages[0];
    const Page& b = whole.pages[0];
    // Equal item counts are required first, because the loop below indexes both lists in step.
    ASSERT_EQ(a.items.size(), b.items.size());
    for (int i = 0; i < a.items.size(); ++i) {
        EXPECT_EQ(a.items[i].box, b.items[i].box) << i;
        if (a.items[i].name != QLatin1String("MemoPage"))
            EXPECT_EQ(a.items[i].text, b.items[i].text) << i;
    }
    // Laying out one page does not reveal the total, so that insert stays blank while the page
    // number is filled in. This is the one text allowed to differ, hence the exception in the
    // loop.
    EXPECT_EQ(a.findByName(QStringLiteral("MemoPage"))->text, QStringLiteral("1/"));
    // A report of one page is the same either way.
    Report one;
    one.loadFromData(definition());
    one.bindDataSet(rows(2));
    // The same Report is prepared three times here, so each run has to start again from the first
    // row.
    ASSERT_EQ(PrepareFirstPage(one).pageCount(), 1);
    EXPECT_EQ(PrepareFirstPage(one).pages[0].items.size(), one.prepare().pages[0].items.size());
}

TEST(ReportEngine, ScriptIsKeptButNeverRun)
{
    Report r;
    r.loadFromData(definition());
    r.bindDataSet(rows(1));
    EXPECT_TRUE(r.scriptText().contains(QStringLiteral("from script")));
    const Document doc = r.prepare();
    // The script would assign a different text to Memo1; the designed text on the page shows that
    // the assignment had no effect.
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("Memo1"))->text, QStringLiteral("designed"));
    EXPECT_EQ(doc.pages[0].findText(QStringLiteral("from script")), nullptr);
}

TEST(ReportEngine, UnknownObjectsAreSkippedWithAWarning)
{
    Report r;
    r.loadFromData(definition(QStringLiteral(
        "<TfrxPictureView Name=\"Picture1\" Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\"/>"
        "<TfrxMemoView Name=\"Memo3\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"10\" Text=\"[Sum(ds.QTY)]\"/>")));
    r.bindDataSet(rows(2));
    const Document doc = r.prepare();
    // Warnings are read after both loading and prepare(), so the check holds whichever of the two
    // steps reports a problem.
    const QStringList w = r.warnings();
    EXPECT_TRUE(w.join('\n').contains(QStringLiteral("TfrxPictureView Picture1"))) << w.join('\n').toStdString();
    EXPECT_TRUE(w.join('\n').contains(QStringLiteral("Sum(ds.QTY)")));
    // An expression that cannot be evaluated leaves an empty memo on the page, not its raw source,
    // and the other memos of the band still print.
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("Memo3"))->text, QString());
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("Memo1"))->text, QStringLiteral("designed"));
}

TEST(ReportEngine, MissingMemoIsNamedAndSetReportMemoIgnoresUnknownNames)
{
    Report r;
    r.loadFromData(definition(), QStringLiteral("输血记录单.fr3"));
    // A try block is used in place of EXPECT_THROW because the message matters: it must name both
    // the memo and the definition it was looked for in. FAIL() returns from the test, so it is not
    // caught below.
    try {
        r.setMemo(QStringLiteral("Memo37"), QStringLiteral("NO:1"));
        FAIL() << "a missing memo must be an error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Memo37")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("输血记录单.fr3")));
    }
    // The forgiving counterpart of setMemo(): an unknown name neither throws nor adds a memo,
    // while a known one is changed as usual.
    SetReportMemo(r, QStringLiteral("MemoRH"), QStringLiteral("A"));
    SetReportMemo(r, QStringLiteral("Memo2"), QStringLiteral("x"));
    EXPECT_EQ(r.memoText(QStringLiteral("Memo2")), QStringLiteral("x"));
    EXPECT_FALSE(r.hasMemo(QStringLiteral("MemoRH")));
}

TEST(ReportEngine, BadDefinitionsAreRefused)
{
    Report r;
    // Three ways to fail: well-formed XML with the wrong root, XML cut off in the middle of a tag,
    // and a file that does not exist. Each throws, and afterwards the report still counts as not
    // loaded.
    EXPECT_THROW(r.loadFromData("<html/>", QStringLiteral("x.fr3")), ReportError);
    EXPECT_THROW(r.loadFromData("<TfrxReport><TfrxReportPage", QStringLiteral("x.fr3")), ReportError);
    EXPECT_THROW(r.loadFromFile(QStringLiteral("/nonexistent/y.fr3")), ReportError);
    EXPECT_FALSE(r.isLoaded());
}

TEST(ReportEngine, StretchedMemoGrowsItsBand)
{
    Report r;
    r.loadFromData(QStringLiteral(
        "<TfrxReport><TfrxReportPage PaperWidth=\"100\" PaperHeight=\"200\">"
        "<TfrxReportTitle Name=\"T\" Height=\"20\" Stretched=\"True\">"
        "<TfrxMemoView Name=\"Memo1\" Width=\"300\" Height=\"20\" StretchMode=\"smActualHeight\"/>"
        "</TfrxReportTitle>"
        "<TfrxReportSummary Name=\"S\" Height=\"20\"><TfrxMemoView Name=\"After\" Width=\"100\" Height=\"20\" Text=\"after\"/></TfrxReportSummary>"
        "</TfrxReportPage></TfrxReport>").toUtf8());
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    r.setMemo(QStringLiteral("Memo1"), lines.join('\n'));
    const Document doc = r.prepare();
    const PageItem* memo = doc.pages[0].findByName(QStringLiteral("Memo1"));
    const PageItem* after = doc.pages[0].findByName(QStringLiteral("After"));
    // The memo is designed 20 pixels high, about 53 units. Twelve lines at more than 30 units each
    // need over 360, so passing this takes real growth, not rounding.
    EXPECT_GT(memo->box.height(), 12 * 30.0);
    // The summary band follows the title with no rows between them, so it must be pushed down by
    // the grown height and not stay at its designed place.
    EXPECT_GE(after->box.top(), memo->box.bottom());
}

TEST(ReportEngine, BuiltInLayoutsHoldTheMemosTheRoutinesSet)
{
    Report r1(QStringLiteral("frxReport1"));
    r1.loadFromData(BuiltInLayout(QStringLiteral("frxReport1")));
    // Code that fills these memos by name through setMemo() would throw if a layout lacked one, so
    // renaming a memo in a layout breaks its callers.
    for (const char* m : {"Memo1", "Memo37", "Memo15", "Memo16", "Memo24", "Memo26", "Memo27", "Memo28", "Memo29", "Memo30", "Memo31", "Memo39"})
        EXPECT_TRUE(r1.hasMemo(QString::fromLatin1(m))) << m;
    EXPECT_NEAR(r1.pages()[0].paperMm.width(), 200, 0.01);
    EXPECT_NEAR(r1.pages()[0].paperMm.height(), 130, 0.01);
    Report r2(QStringLiteral("frxReport2"));
    r2.loadFromData(BuiltInLayout(QStringLiteral("frxReport2")));
    for (const char* m : {"Memo34", "Memo61", "Memo36", "Memo38", "Memo42", "Memo44", "Memo46", "Memo48", "Memo50", "Memo1"})
        EXPECT_TRUE(r2.hasMemo(QString::fromLatin1(m))) << m;
    // An unknown layout name gives an empty result, not an exception.
    EXPECT_TRUE(BuiltInLayout(QStringLiteral("other")).isEmpty());
}

TEST(ReportEngine, PdfExportWritesAFileAndSaysWhyWhenItCannot)
{
    const Document doc = prepared(40);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(doc, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Searching for "/Type /Page" also matches "/Type /Pages", the page tree nodes, so those are
    // subtracted to leave the real pages.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), doc.pageCount());
    EXPECT_FALSE(ExportPdf(doc, QStringLiteral("/nonexistent/dir/out.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/dir/out.pdf")));
}

TEST(ReportEngine, PrintWithoutDialogGoesToTheDefaultPrinter)
{
    const Document doc = prepared(2);
    int printed = 0;
    // The hook stands in for the printer, so nothing is sent to a device. The range 0 to 0 is what
    // arrives when the whole document is printed.
    SetPrintHook([&](const Document& d, int from, int to, QString*) {
        printed += d.pageCount();
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 0);
        return true;
    });
    EXPECT_TRUE(PrintToDefaultPrinter(doc));
    // The lambda holds a reference to the local counter, so it must be removed before this
    // function returns.
    SetPrintHook(nullptr);
    // Two rows fit on one page, so a total of 1 also shows that the hook ran once.
    EXPECT_EQ(printed, 1);
}

TEST(ReportEngine, ShippedDefinitionReplacesTheBuiltInLayoutOnlyWhenPresent)
{
    QTemporaryDir dir;
    SetReportFolder(dir.path());
    // With the built-in definitions switched off and the folder empty, loadShipped() has nothing
    // to find. It must then return false and leave the layout already loaded untouched.
    SetBuiltInReportDefinitions(false);
    Report r = Report::withBuiltInLayout(QStringLiteral("frxReport1"));
    ASSERT_TRUE(r.hasMemo(QStringLiteral("Memo37")));
    EXPECT_FALSE(r.loadShipped(QStringLiteral("输血记录单.fr3")));
    EXPECT_TRUE(r.hasMemo(QStringLiteral("Memo37")));
    QFile f(dir.filePath(QStringLiteral("输血记录单.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(definition());
    // Closing flushes the bytes to disk; the report reads the file through its own handle.
    f.close();
    EXPECT_TRUE(r.loadShipped(QStringLiteral("输血记录单.fr3")));
    // The small definition has no Memo37, so its absence shows that the old layout was replaced as
    // a whole, not merged.
    EXPECT_FALSE(r.hasMemo(QStringLiteral("Memo37")));
    EXPECT_EQ(r.origin(), QStringLiteral("输血记录单.fr3"));
    SetReportFolder(QString());
    SetBuiltInReportDefinitions(true);
    // With the switch back on the same name resolves again, although the temporary folder is no
    // longer consulted.
    EXPECT_TRUE(QFileInfo::exists(ReportDefinitionPath(QStringLiteral("输血记录单.fr3"))));
}

TEST(ReportEngine, DefinitionsAreBuiltInAndASiteFileOverridesOne)
{
    // Started from any folder, with nothing beside it, the program finds its five documents.
    QTemporaryDir dir;
    SetReportFolder(dir.path());
    for (const char* name : {"输血记录单.fr3", "输血不良反应回报单.fr3", "交叉配血报告单.fr3", "输血申请单.fr3",
                             "血库血型鉴定结果.fr3"}) {
        const QString path = ReportDefinitionPath(QString::fromUtf8(name));
        // The ":/" prefix marks a Qt resource compiled into the program, so no file on disk is
        // involved.
        EXPECT_TRUE(path.startsWith(QStringLiteral(":/reports/"))) << path.toStdString();
        Report r(QStringLiteral("frxReport1"));
        EXPECT_NO_THROW(r.loadFromFile(path)) << name;
        EXPECT_TRUE(r.isLoaded()) << name;
        // The title stored in each definition must equal its file name without the extension.
        EXPECT_EQ(r.title() + QStringLiteral(".fr3"), QString::fromUtf8(name));
    }
    // A site's own file of the same name is used instead.
    QFile f(dir.filePath(QStringLiteral("输血记录单.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(definition());
    f.close();
    // The folder is looked at on each call, so a file added after the earlier lookups takes
    // precedence at once.
    EXPECT_EQ(ReportDefinitionPath(QStringLiteral("输血记录单.fr3")), f.fileName());
    Report r(QStringLiteral("frxReport1"));
    EXPECT_TRUE(r.loadShipped(QStringLiteral("输血记录单.fr3")));
    EXPECT_FALSE(r.hasMemo(QStringLiteral("Memo37")));
    SetReportFolder(QString());
}

TEST(ReportEngine, PrintingAPageRangeReportsEachPage)
{
    const Document doc = prepared(40);
    ASSERT_GE(doc.pageCount(), 3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file lets the real printing path run on a machine without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("range.pdf")));
    QList<int> pages;
    QString error;
    // The range is one-based and includes both ends. For pages 2 to 3 the callback receives the
    // document's page number, the count 2, and a position within the range that runs 1, 2; the
    // page is appended first so that the list size equals that position.
    ASSERT_TRUE(PrintDocument(doc, printer, 2, 3, &error, [&](int page, int count, int index) {
        pages << page;
        EXPECT_EQ(count, 2);
        EXPECT_EQ(index, pages.size());
    })) << error.toStdString();
    EXPECT_EQ(pages, (QList<int>{2, 3}));
}

TEST(ReportEngine, MemoAttributesAsDefinitionsWriteThem)
{
    // An older definition keeps the text as UTF-8 bytes; the frame has left and bottom lines.
    const QString utf8Bytes = QString::fromLatin1(QStringLiteral("血型").toUtf8());
    Report r;
    r.loadFromData(QStringLiteral(
        "<TfrxReport><TfrxReportPage PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"0\" TopMargin=\"0\">"
        "<TfrxReportTitle Name=\"T\" Height=\"40\">"
        "<TfrxMemoView Name=\"A\" Left=\"96\" Top=\"0\" Width=\"96\" Height=\"20\" Memo.UTF8=\"%1\" HAlign=\"haRight\" VAlign=\"vaBottom\" "
        "Frame.Typ=\"9\" Color=\"255\" Font.Height=\"-13\" Font.Style=\"2\" WordWrap=\"False\"/>"
        "<TfrxMemoView Name=\"B\" Left=\"0\" Top=\"20\" Width=\"96\" Height=\"20\" AllowExpressions=\"False\" Text=\"[ds.&#34;X&#34;]\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>").arg(utf8Bytes.toHtmlEscaped()).toUtf8());
    const Page page = r.prepare().pages[0];
    const PageItem* a = page.findByName(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, QStringLiteral("血型"));
    // The comparison is exact, so with WordWrap off no wrapping flag may be present beside the two
    // alignments.
    EXPECT_EQ(a->flags, int(Qt::AlignRight | Qt::AlignBottom));
    // 13 pixels are 9.75 points, and the engine gives the rounded 10.
    EXPECT_DOUBLE_EQ(a->font.pointSize, 10);
    EXPECT_TRUE(a->font.italic);
    EXPECT_NEAR(a->box.left(), 254 + 2 * 254.0 / 96, 0.01); // 96 pixels are one inch
    int lines = 0, fills = 0;
    for (const PageItem& item : page.items) {
        lines += item.kind == PageItem::Kind::Line;
        if (item.kind == PageItem::Kind::Fill) {
            ++fills;
            // 255 is 0x0000FF, and red sits in the lowest byte, so the fill is pure red; reading
            // it as RRGGBB would give blue.
            EXPECT_EQ(item.color, QColor(255, 0, 0)); // colours are 0x00BBGGRR
        }
    }
    // Frame.Typ is a set of bits, one per side: 9 is 8 + 1, hence two lines. Memo B has no frame
    // and adds none.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fills, 1);
    // With AllowExpressions off the brackets are ordinary text, so the missing data set does not
    // matter.
    EXPECT_EQ(page.findByName(QStringLiteral("B"))->text, QStringLiteral("[ds.\"X\"]"));
}
