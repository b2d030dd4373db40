// The documents of a request through the report engine: what each one prints, to the printer
// (here a PDF file), to the preview, and with its definition file missing or broken.
#include "bloodbank/printing/BloodBankPrinting.h"
#include "bloodbank/printing/UnitXK_print.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/Report.h"
#include "reports/ReportPreview.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/bloodbank/IssuedRequest.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Starts each test with an issued request and with both output paths diverted: a print is kept in
// printed and written as a numbered PDF, a preview is kept in previewed. The position in these
// lists is therefore the order of output.
class DocumentPrinting : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // Request 00003 (王小明, O) cross-matched with three bags, the first re-checked, and issued.
        const MatchedRequest matched = CrossMatchRequest00003(conn());
        // The expected texts, such as 2U/2U/2U, count on exactly three bags.
        ASSERT_EQ(matched.bags.size(), 3);
        bags = matched.bags;
        donors = matched.donors;
        // The input is read back from the matched request, so only the collector and the user have
        // to be filled in before issuing.
        IssueInput input = ReadIssueInput(conn(), matched.requestNo);
        input.collector = QStringLiteral("陈护士");
        input.userId = 1001;
        IssueInDatabase(conn(), input, false);

        // The document is appended before the file is named, so the first print is print1.pdf. The
        // two integers are ignored, and the outcome of the PDF export is reported as the outcome
        // of the print.
        rep::SetPrintHook([this](const rep::Document& doc, int, int, QString* error) {
            printed << doc;
            const QString pdf = tmp.filePath(QStringLiteral("print%1.pdf").arg(printed.size()));
            return rep::ExportPdf(doc, pdf, error);
        });
        SetReportPreviewHook([this](const rep::Document& doc) { previewed << doc; });
    }
    void TearDown() override {
        // Both hooks are global and capture this fixture, so they must go before it is destroyed.
        // The report folder and the built-in definitions are global too, and are reset here even
        // when a test stopped early at a failed assertion.
        rep::SetPrintHook(nullptr);
        SetReportPreviewHook(nullptr);
        rep::SetReportFolder(QString());
        rep::SetBuiltInReportDefinitions(true);
        BloodBankWindowTest::TearDown();
    }

    // The text drawn by a memo on the document's first page.
    static QString Memo(const rep::Document& doc, const char* name) {
        const rep::PageItem* item = doc.pages.value(0).findByName(QLatin1String(name));
        // The marker text makes a failed comparison tell a missing memo from an empty one.
        return item ? item->text : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    static bool Shows(const rep::Document& doc, const QString& text) {
        return !doc.pages.isEmpty() && doc.pages[0].findText(text) != nullptr;
    }
    // Takes the number used in the file name, counting from 1, and checks the PDF signature rather
    // than mere existence, since a failed export could leave an empty file.
    bool PdfWritten(int n) {
        QFile f(tmp.filePath(QStringLiteral("print%1.pdf").arg(n)));
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }

    QTemporaryDir tmp;
    QStringList bags, donors;
    QList<rep::Document> printed, previewed;
};

} // namespace

TEST_F(DocumentPrinting, TransfusionRecordPrintsTheRequestAndItsBags) {
    // The second argument is 1 to print and 0 to preview; the third picks the document, "0" being
    // the transfusion record.
    PrintTransfusionRecord("00003", 1, "0");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_TRUE(PdfWritten(1));
    const rep::Document& doc = printed[0];
    EXPECT_EQ(Memo(doc, "Memo1"), QStringLiteral("滨江市第一人民医院输血记录单"));
    EXPECT_EQ(Memo(doc, "Memo37"), QStringLiteral("NO:00003"));
    EXPECT_EQ(Memo(doc, "Memo16"), QStringLiteral("王小明"));
    // Donors and bags are joined in the order of the matching, so the two memos correspond
    // position by position.
    EXPECT_EQ(Memo(doc, "Memo24"), donors.join('/'));
    EXPECT_EQ(Memo(doc, "Memo26"), bags.join('/'));
    EXPECT_EQ(Memo(doc, "Memo27"), QStringLiteral("2U/2U/2U"));
    // The expected day is read from the stored issue date and not from the clock, so a run across
    // midnight still agrees.
    const QDate today = QDate::fromString(conn().scalar("SELECT QXRQ00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(),
                                          QStringLiteral("yyyyMMdd"));
    ASSERT_TRUE(today.isValid());
    // Only the date at the start and the closing character are compared; the time between them
    // depends on the run.
    EXPECT_TRUE(Memo(doc, "Memo39").startsWith(today.toString(QStringLiteral("yyyy年MM月dd日  "))));
    EXPECT_TRUE(Memo(doc, "Memo39").endsWith(QStringLiteral("时")));

    // Two copies by the parameter; a preview is shown once.
    setParam("XK_SXJLDSFDYLC", "Y");
    PrintTransfusionRecord("00003", 1, "0");
    // One print from before plus two now: each copy reaches the hook as a print of its own.
    EXPECT_EQ(printed.size(), 3);
    PrintTransfusionRecord("00003", 0, "0");
    EXPECT_EQ(printed.size(), 3);
    EXPECT_EQ(previewed.size(), 1);

    // Any other kind is the blood bank's lab report.
    PrintTransfusionRecord("00003", 0, "1");
    ASSERT_EQ(previewed.size(), 2);
    EXPECT_EQ(Memo(previewed[1], "Memo1"), QStringLiteral("滨江市第一人民医院输血科检验报告单"));
}

TEST_F(DocumentPrinting, AReprintDaysLaterShowsWhenTheBloodWasIssued) {
    // With a fixed issue time stored, the memo can match only if it is read from the request and
    // not from the clock.
    conn().exec("UPDATE XK_SXSQ00 SET QXRQ00 = '20261201', QXSJ00 = '08:40:00' WHERE SQDH00 = '00003'");
    conn().commit();
    PrintTransfusionRecord("00003", 1, "0");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(Memo(printed[0], "MemoFXSJ"), QStringLiteral("20261201 08:40:00"));
}

TEST_F(DocumentPrinting, AdverseReactionSheetListsTheIssuedBags) {
    PrintAdverseReactionReport("00003", 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(PdfWritten(1));
    const rep::Document& doc = printed[0];
    EXPECT_EQ(Memo(doc, "Memo34"), QStringLiteral("滨江市第一人民医院输血不良反应回报单"));
    EXPECT_EQ(Memo(doc, "Memo36"), QStringLiteral("王小明"));
    EXPECT_EQ(Memo(doc, "Memo50"), QStringLiteral("股骨颈骨折")); // the brackets go
    EXPECT_EQ(Memo(doc, "Memo48"), QStringLiteral("O    RH血型:阳性"));
    // A single memo carries the whole bag list, one line per bag.
    const QStringList lines = Memo(doc, "Memo1").split('\n');
    ASSERT_EQ(lines.size(), 3);
    // Columns are made by padding with spaces: the five characters of the product name get 18
    // spaces to reach 23, the bag number fills 18 and the amount 16. The unit comes last and is
    // not padded.
    EXPECT_EQ(lines[0], QStringLiteral("悬浮红细胞").leftJustified(23) + bags[0].leftJustified(18) +
                            QStringLiteral("2").leftJustified(16) + QStringLiteral("U"));
    PrintAdverseReactionReport("00003", 0);
    EXPECT_EQ(previewed.size(), 1);
}

TEST_F(DocumentPrinting, CrossMatchReportPreviewsOrPrintsWithTheRecheck) {
    // Here "1" previews and "0" prints, the reverse of the other two print functions. Swapping
    // them would send a preview to the printer.
    PrintCrossMatchReport("00003", "1", "1");
    ASSERT_EQ(previewed.size(), 1);
    EXPECT_TRUE(printed.isEmpty());
    const rep::Document& doc = previewed[0];
    for (const QString& bag : bags)
        EXPECT_TRUE(Shows(doc, bag)) << bag.toStdString();
    EXPECT_TRUE(Shows(doc, QStringLiteral("血型:O  RH:阳性")));
    EXPECT_TRUE(Shows(doc, QStringLiteral("王小明")));
    PrintCrossMatchReport("00003", "0", "1");
    EXPECT_EQ(printed.size(), 1);
    EXPECT_TRUE(PdfWritten(1));
    EXPECT_TRUE(messages().shown.isEmpty());
}

TEST_F(DocumentPrinting, MissingDefinitionsFallBackToTheDesignedLayouts) {
    QTemporaryDir empty;
    rep::SetReportFolder(empty.path());
    // With an empty folder and the built-in definitions switched off, no definition can be found,
    // and each print function has to fall back on a layout made in code.
    rep::SetBuiltInReportDefinitions(false);
    PrintTransfusionRecord("00003", 1, "0");
    PrintAdverseReactionReport("00003", 1);
    PrintCrossMatchReport("00003", "0", "1");
    ASSERT_EQ(printed.size(), 3);
    // Each document, its PDF and its print job, is named after itself, not its report object.
    EXPECT_EQ(printed[0].title, QStringLiteral("输血记录单"));
    EXPECT_EQ(printed[1].title, QStringLiteral("输血不良反应回报单"));
    EXPECT_EQ(printed[2].title, QStringLiteral("交叉配血报告单"));
    // The fallback layouts keep the memo names of the definitions, so the same lookups work on
    // them.
    EXPECT_EQ(Memo(printed[0], "Memo26"), bags.join('/'));
    EXPECT_EQ(Memo(printed[1], "Memo50"), QStringLiteral("股骨颈骨折"));
    // The cross-match report keeps a layout of its own, with the bags and the re-check.
    EXPECT_FALSE(Shows(printed[2], QStringLiteral("输血记录单")));
    EXPECT_TRUE(Shows(printed[2], QStringLiteral("交叉配血报告单")));
    EXPECT_TRUE(Shows(printed[2], QStringLiteral("王小明")));
    for (const QString& bag : bags)
        EXPECT_TRUE(Shows(printed[2], bag)) << bag.toStdString();
    EXPECT_TRUE(Shows(printed[2], QStringLiteral("血型:O  RH:阳性")));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(PdfWritten(i)) << i;
    EXPECT_TRUE(messages().shown.isEmpty());
}

TEST_F(DocumentPrinting, ABrokenDefinitionIsReportedAsAPrintError) {
    QTemporaryDir broken;
    for (const char* name : {"输血记录单.fr3", "输血不良反应回报单.fr3", "交叉配血报告单.fr3"}) {
        QFile f(broken.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists but cannot be read as a report. Unlike a missing definition, this must
        // not lead to the fallback layout.
        f.write("not a report");
    }
    rep::SetReportFolder(broken.path());
    // The cross-match report says so itself; the other two leave it to their caller.
    PrintCrossMatchReport("00003", "1", "1");
    EXPECT_EQ(messages().last(), QStringLiteral("打印错误，请联系管理员!"));
    EXPECT_ANY_THROW(PrintTransfusionRecord("00003", 1, "0"));
    EXPECT_ANY_THROW(PrintAdverseReactionReport("00003", 1));
    // The failure comes before any output: neither hook received a document from the three calls.
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(previewed.isEmpty());
}

TEST_F(DocumentPrinting, SetReportMemoSetsEveryMemoOfThatNameOnly) {
    rep::Report report(QStringLiteral("frxReport1"));
    // The report's name selects which built-in layout is loaded, so the name given above decides
    // which memos exist.
    report.loadFromData(rep::BuiltInLayout(report.name()));
    ::SetReportMemo(report, QStringLiteral("Memo16"), QStringLiteral("王小明"));
    EXPECT_EQ(report.memoText(QStringLiteral("Memo16")), QStringLiteral("王小明"));
    ::SetReportMemo(report, QStringLiteral("memo16"), QStringLiteral("另一个")); // exact names only
    EXPECT_EQ(report.memoText(QStringLiteral("Memo16")), QStringLiteral("王小明"));
    // Setting a memo the layout lacks is silently ignored and does not create it, so callers may
    // set names that only some layouts contain.
    EXPECT_NO_THROW(::SetReportMemo(report, QStringLiteral("MemoRH"), QStringLiteral("O")));
    EXPECT_FALSE(report.hasMemo(QStringLiteral("MemoRH")));
}

TEST_F(DocumentPrinting, ThePrintChoicePreviewsTheDocumentsOfPrintRequestNo) {
    // The dialog takes no request number of its own; it works on this global, which must be set
    // before a button is clicked.
    PrintRequestNo = QStringLiteral("00003");
    TFrmXK_print dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印窗体"));
    // The order of the clicks fixes the order of the previews checked below: transfusion record,
    // adverse reaction sheet, cross-match report.
    dialog.BtnSXJLD->click();
    dialog.BtnBLFY->click();
    dialog.BtnJCPX->click();
    // The global outlives the dialog and the test, so it is cleared to keep the number from
    // reaching later tests.
    PrintRequestNo.clear();
    ASSERT_EQ(previewed.size(), 3);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(Memo(previewed[0], "Memo37"), QStringLiteral("NO:00003"));
    EXPECT_EQ(Memo(previewed[1], "Memo36"), QStringLiteral("王小明"));
    EXPECT_TRUE(Shows(previewed[2], bags.value(0)));
}
