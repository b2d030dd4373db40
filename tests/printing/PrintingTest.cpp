// Printing through the system's print service, on the queues of a scheduler of the tests' own:
// the documents of an issue on the default printer without a dialog, the grid and the preview
// on a chosen printer and pages, and what the user is told when there is no printer or the
// queue rejects jobs.
#include "bloodbank/printing/BloodBankPrinting.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/Report.h"
#include "platform/sheet/SheetPrint.h"
#include "reports/PrintTemplate.h"
#include "reports/ReportPreview.h"
#include "reports/TemplatePages.h"
#include "reports/UnitPrintGrid.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/bloodbank/IssuedRequest.h"
#include "tests/printing/ThrowawayPrintService.h"

#include <QAction>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString kDefault = QLatin1String(ThrowawayPrintService::kDefaultQueue);
const QString kSecond = QLatin1String(ThrowawayPrintService::kSecondQueue);

// Short access to the one scheduler that the environment, the fixture and the tests share.
ThrowawayPrintService& Service() { return ThrowawayPrintService::instance(); }

// Starts the scheduler once for the executable, before any test asks for a printer.
class PrintServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A failed start is only printed here; the fixture's SetUp() then fails each of its tests
        // with the same reason.
        if (!Service().start())
            std::fprintf(stderr, "the print service did not start: %s\n", qPrintable(Service().whyNot()));
    }
    void TearDown() override { Service().stop(); }
};
// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrintServiceEnvironment);

using Job = ThrowawayPrintService::Job;

// Gives each test a cross-matched request with three bags, a record of the previews asked for, and
// a count of jobs that starts at zero. Tests may remove queues or make them reject jobs, because
// TearDown() puts both queues back.
class PrintingOnAQueue : public BloodBankWindowTest {
protected:
    void SetUp() override {
        // A print service that cannot start fails the printing tests; it never skips them.
        ASSERT_TRUE(Service().running()) << qPrintable(Service().whyNot());
        BloodBankWindowTest::SetUp();
        // Runs after the base SetUp(), which has to come first for conn() to be usable.
        matched = CrossMatchRequest00003(conn());
        ASSERT_EQ(matched.bags.size(), 3);
        // Collects the documents that would be previewed, so a test can tell a preview from a
        // print. The hook captures this, so TearDown() has to clear it before the fixture is
        // destroyed.
        SetReportPreviewHook([this](const rep::Document& doc) { previewed << doc; });
        // The scheduler keeps the jobs of earlier tests. Remembering the highest id now lets
        // jobs() leave them out.
        firstJob = Service().lastJobId();
    }
    void TearDown() override {
        // GoogleTest calls TearDown() even when an assertion in SetUp() failed. Without a running
        // scheduler SetUp() stopped before the base class was set up, so there is nothing to undo.
        if (!Service().running())
            return;
        SetReportPreviewHook(nullptr);
        rep::SetPrintDialogHook(nullptr);
        // The queues outlive the test, so a queue removed or closed here would otherwise break the
        // next one.
        EXPECT_TRUE(Service().restoreQueues());
        BloodBankWindowTest::TearDown();
    }
    // Records the issue in the database directly, leaving the test to choose which documents to
    // print and when.
    void issue() {
        IssueInDatabase(conn(), IssueInputOf(conn(), matched), false);
    }
    // The jobs that arrived during this test.
    QList<Job> jobs() const { return Service().jobsAfter(firstJob); }
    // Reads the request's state back from the database, so the check does not rest on what
    // RunIssue() reports.
    QString requestState() {
        return conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = :S", {{"S", matched.requestNo}}).toString();
    }

    MatchedRequest matched;
    QList<rep::Document> previewed;
    int firstJob = 0;
};

} // namespace

TEST_F(PrintingOnAQueue, TheProgramSeesTheSchedulersPrinters) {
    EXPECT_TRUE(rep::PrinterInstalled());
    const QStringList names = QPrinterInfo::availablePrinterNames();
    EXPECT_TRUE(names.contains(kDefault)) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(kSecond));
    // The order of the names is not fixed, so the default is checked by itself; the documents
    // printed without a dialog depend on it.
    EXPECT_EQ(QPrinterInfo::defaultPrinter().printerName(), kDefault);
}

TEST_F(PrintingOnAQueue, TheIssuesDocumentsPrintOnTheDefaultPrinterWithoutADialog) {
    issue();
    // The failure is recorded without ending the test, and returning false cancels the dialog, so
    // nothing would print through it.
    rep::SetPrintDialogHook([](QPrinter&, int, int) {
        ADD_FAILURE() << "a print dialog was shown";
        return false;
    });
    PrintTransfusionRecord(matched.requestNo, 1, "0");
    PrintAdverseReactionReport(matched.requestNo, 1);
    PrintCrossMatchReport(matched.requestNo, "0", "1");
    EXPECT_TRUE(previewed.isEmpty());
    // These print calls can report trouble as a message and not as an exception, so the absence of
    // messages is checked too.
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
    const QList<Job> arrived = jobs();
    ASSERT_EQ(arrived.size(), 3);
    for (const Job& job : arrived) {
        EXPECT_EQ(job.queue, kDefault);
        EXPECT_EQ(job.pages, 1) << job.title.toStdString();
    }

    // The record's second copy is a second job; a preview prints nothing.
    setParam("XK_SXJLDSFDYLC", "Y");
    // With the parameter at "Y" the first call sends two jobs. The other two calls, with 0 and
    // with "1" as the mode, go to the preview hook, which makes two jobs and two previews.
    PrintTransfusionRecord(matched.requestNo, 1, "0");
    PrintTransfusionRecord(matched.requestNo, 0, "0");
    PrintCrossMatchReport(matched.requestNo, "1", "1");
    // Skips the three jobs already checked above; jobs() counts from the start of the test.
    const QList<Job> copies = jobs().mid(3);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].pages, 1);
    EXPECT_EQ(copies[1].pages, 1);
    EXPECT_EQ(copies[0].title, copies[1].title);
    EXPECT_EQ(previewed.size(), 2);
}

// Every job asks for the paper of its page as laid out, reports and templates alike: a named
// size by its name in either orientation, any other by its width and height; none asks for an
// orientation, the pages being laid out width by height already.
TEST_F(PrintingOnAQueue, EachJobAsksForThePaperOfItsPageAndNoOrientation) {
    issue();
    PrintCrossMatchReport(matched.requestNo, "0", "1");
    PrintAdverseReactionReport(matched.requestNo, 1);
    PrintTransfusionRecord(matched.requestNo, 1, "0");
    // The first two rows differ only in orientation, and both must come out as A4. The last two
    // match no named size and must be asked for by their measures.
    const struct {
        double width, height;
        int orientation;
    } papers[] = {{210, 297, 0}, {210, 297, 1}, {210, 148.5, 0}, {180, 135, 0}};
    // Answers yes and leaves the parameters as they are, so the templates render without anyone to
    // ask. The asker is static and would stay in force for later tests, hence the reset after the
    // loop.
    TPrintTemplate::SetParamsAsker([](const QString&, QList<TSqlParamList>&, QString*, const QList<QVariantMap>&) {
        return true;
    });
    for (const auto& paper : papers) {
        TPrintTemplate t;
        ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 4));
        // Replaces the size stored in the template, so one template serves for all four papers.
        t.PaperWidth = paper.width;
        t.PaperHeight = paper.height;
        t.Orientation = paper.orientation;
        rep::Document doc;
        TemplatePages(t, false).RenderAll(doc);
        ASSERT_FALSE(doc.isEmpty());
        QString error;
        EXPECT_TRUE(rep::PrintToDefaultPrinter(doc, 1, 1, &error)) << error.toStdString();
    }
    TPrintTemplate::SetParamsAsker(nullptr);
    // In order of printing: the cross-match report, the adverse-reaction report and the
    // transfusion record, then the four rows of papers. The 210 x 297 rows give the two A4
    // entries.
    const QStringList expected = {"Custom.210x148.5mm", "Custom.180x135mm", "Custom.200x130mm",
                                  "A4", "A4", "Custom.210x148.5mm", "Custom.180x135mm"};
    const QList<Job> arrived = jobs();
    // Fatal on purpose: the loop indexes both lists by the same i.
    ASSERT_EQ(arrived.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(arrived[i].title.toStdString());
        EXPECT_EQ(arrived[i].media, expected[i]);
        EXPECT_FALSE(arrived[i].orientationRequested);
    }
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
}

TEST_F(PrintingOnAQueue, TheGridPrintsTheChosenPagesOnTheChosenPrinter) {
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("血袋号"), QStringLiteral("品种"), QStringLiteral("数量")});
    // Enough rows to fill at least three pages, since the dialog below chooses pages 2 to 3. The
    // numbers run from 01000000 to 01000299.
    for (int r = 0; r < 300; ++r)
        model.appendRow({new QStandardItem(QStringLiteral("0100%1").arg(r, 4, 10, QLatin1Char('0'))),
                         new QStandardItem(QStringLiteral("悬浮红细胞")), new QStandardItem(QStringLiteral("2"))});
    QTableView grid;
    grid.setModel(&model);
    TfrmPrintGrid window;
    window.GridData.Grid = &grid;
    window.GridData.Title = QStringLiteral("库存查询");
    window.FillSheet();
    // Renders the same book and title separately, to know how many pages the dialog should offer.
    const int pages = sheet::RenderSheet(window.Book, window.GridData.Title).pageCount();
    ASSERT_GE(pages, 3);

    int dialogMax = 0;
    // Plays the user who picks the second printer and pages 2 to 3. It also keeps the highest page
    // offered, which stays 0 if the dialog is never asked for.
    rep::SetPrintDialogHook([&](QPrinter& printer, int, int maxPage) {
        dialogMax = maxPage;
        printer.setPrinterName(kSecond);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    // Looked up by object name and triggered, so the print goes through the window's own action.
    auto* print = window.findChild<QAction*>(QStringLiteral("ToolBtnPrint"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_EQ(dialogMax, pages);
    // A cancelled dialog prints nothing.
    rep::SetPrintDialogHook([](QPrinter&, int, int) { return false; });
    print->trigger();

    const QList<Job> arrived = jobs();
    // Two triggers but one job, because the second dialog was cancelled. Pages 2 to 3 inclusive
    // make 3 - 2 + 1 = 2 pages.
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0].queue, kSecond);
    EXPECT_EQ(arrived[0].pages, 2);
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
}

TEST_F(PrintingOnAQueue, ThePreviewPrintsAPageRangeOrTheCurrentPageOnTheChosenPrinter) {
    rep::Report report(QStringLiteral("frxReport1"));
    report.loadFromData(rep::BuiltInLayout(report.name()));
    rep::Document doc = report.prepare();
    ASSERT_FALSE(doc.isEmpty());
    // A copy and not a reference, as appending to doc.pages may move its elements. Repeating one
    // page is enough, since only page counts are compared.
    const rep::Page first = doc.pages[0];
    while (doc.pageCount() < 4)
        doc.pages << first;
    TfrmReportPreview preview(doc);
    const struct {
        QPrinter::PrintRange range;
        int from, to;
        int pages;
    } cases[] = {
        {QPrinter::AllPages, 0, 0, 4},
        {QPrinter::PageRange, 2, 3, 2},
        {QPrinter::CurrentPage, 0, 0, 1},
    };
    // Each turn installs a new hook before printing, so the hook's reference to c is used only
    // while that row is current. The jobs arrive in the order of the rows, which the checks below
    // rely on.
    for (const auto& c : cases) {
        rep::SetPrintDialogHook([&](QPrinter& printer, int, int) {
            printer.setPrinterName(kSecond);
            printer.setPrintRange(c.range);
            if (c.range == QPrinter::PageRange)
                printer.setFromTo(c.from, c.to);
            return true;
        });
        preview.printWithDialog();
    }
    const QList<Job> arrived = jobs();
    ASSERT_EQ(arrived.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arrived[i].queue, kSecond);
        EXPECT_EQ(arrived[i].pages, cases[i].pages) << i;
    }
}

TEST_F(PrintingOnAQueue, WithoutAPrinterTheIssueStandsAndThePrintCanBeRepeated) {
    // Printers but no default printer, then no printer at all.
    ASSERT_TRUE(Service().removeQueue(kDefault));
    issue();
    // Proves that the call throws. The try block after it checks only the text, and would pass
    // unnoticed if nothing were thrown.
    EXPECT_ANY_THROW(PrintTransfusionRecord(matched.requestNo, 1, "0"));
    try {
        PrintTransfusionRecord(matched.requestNo, 1, "0");
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("没有设置默认打印机"));
    }
    ASSERT_TRUE(Service().removeQueue(kSecond));
    EXPECT_FALSE(rep::PrinterInstalled());
    // Unlike the record above, this report lets no exception out: the failure appears as a
    // message, with the cause in its details.
    PrintCrossMatchReport(matched.requestNo, "0", "1");
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().text, QStringLiteral("打印错误，请联系管理员!"));
    EXPECT_EQ(messages().shown.last().details, QStringLiteral("没有安装打印机"));
    EXPECT_TRUE(jobs().isEmpty());

    // Once the printer is there again, the record prints.
    ASSERT_TRUE(Service().restoreQueues());
    // The same call that threw before now gives one job, so the failed attempts have not spoiled
    // the stored issue.
    PrintTransfusionRecord(matched.requestNo, 1, "0");
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs()[0].pages, 1);
}

TEST_F(PrintingOnAQueue, AQueueThatRejectsJobsIsReportedTheIssueStandsAndThePrintCanBeRepeated) {
    // The queue stays installed and stays the default, so printing gets as far as sending the job
    // before it fails.
    ASSERT_TRUE(Service().rejectJobs(kDefault));
    IssueSettings settings;
    settings.askCrossMatchReport = false;
    settings.askAdverseReport = true;
    messages().answer({true, true}); // print the record, print the adverse-reaction sheet
    // Runs the whole issue with its documents, unlike issue(), so that the print failures happen
    // inside the flow the user sees.
    const IssueRun run = RunIssue(conn(), IssueInputOf(conn(), matched), settings, IssueDocuments::Standard());
    // Failed prints must neither undo the issue nor leave its transaction open: the outcome, the
    // stored state "3" and the closed transaction are checked separately.
    EXPECT_EQ(run.outcome, IssueRun::Issued);
    EXPECT_EQ(requestState(), "3");
    EXPECT_FALSE(conn().inTransaction());
    QStringList failures;
    for (const auto& shown : messages().shown) {
        // Other kinds of message are passed over; only dialogs report a failed print.
        if (shown.kind == RecordingMessageService::Shown::Dialog) {
            EXPECT_EQ(shown.caption, QStringLiteral("打印失败"));
            EXPECT_TRUE(shown.details.contains(kDefault) && shown.details.contains(QStringLiteral("暂停接收打印任务")))
                << shown.details.toStdString();
            failures << shown.text;
        }
    }
    // Compared as a list, so the order counts: the record, then the adverse-reaction sheet. Both
    // entries show that the first failure does not keep the second document from being tried.
    EXPECT_EQ(failures, (QStringList{QStringLiteral("发血已完成，输血记录单打印失败，可在输血记录单中重新打印。"),
                                     QStringLiteral("发血已完成，输血不良反应回报单打印失败，可在输血记录单中重新打印。")}));
    EXPECT_TRUE(jobs().isEmpty());

    // The second copy is not tried after the first failed.
    setParam("XK_SXJLDSFDYLC", "Y");
    EXPECT_ANY_THROW(PrintTransfusionRecord(matched.requestNo, 1, "0"));
    EXPECT_TRUE(jobs().isEmpty());

    // Once the queue takes jobs again, the documents print.
    ASSERT_TRUE(Service().acceptJobs(kDefault));
    PrintTransfusionRecord(matched.requestNo, 1, "0");
    PrintAdverseReactionReport(matched.requestNo, 1);
    const QList<Job> arrived = jobs();
    // The parameter is still "Y", so the record gives two jobs and the adverse-reaction sheet one:
    // 2 + 1 = 3.
    ASSERT_EQ(arrived.size(), 3);
    for (const Job& job : arrived)
        EXPECT_EQ(job.pages, 1);
}
