// The template parameter dialog and the template preview: editors built by edit type and read
// back, the alternative statements, and the preview's pages, printing, ranges, export and refresh.
#include "app/Globals.h"
#include "controls/ExpandComboBox.h"
#include "controls/QWEditVCL.h"
#include "controls/SkinInputEdit.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/PreviewWidget.h"
#include "reports/UnitTpl_ParamValue.h"
#include "reports/UnitTpl_Preview.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// Fills just the fields the dialog's editors are chosen by; the rest of the record keeps its
// defaults.
TSqlParamList paramOf(const QString& name, int editType, int valueType = 0, const QString& list = {}) {
    TSqlParamList p;
    p.Param.Name = name;
    p.Param.EditType = editType;
    p.Param.ValueType = valueType;
    p.Param.ListText = list;
    return p;
}

// The message recorder is one global object, so it is emptied before each test. Without that,
// checks on the number of messages or on the last one would see what an earlier test left behind.
class TemplateWindowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        RecordingMessageService::global().clear();
    }
};

// Editors stand 36 apart from 15 down. The sixth ends at 195 + 21 = 216, inside the panel's height
// of 237; a seventh below it would end at 231 + 21 = 252, so it goes to the top of a column 240
// further right.
TEST_F(TemplateWindowsTest, SixEditorsFillAColumnAndTheSeventhStartsTheNext) {
    QList<TSqlParamList> params;
    // The edit types run 0 to 4 and then 0, 1 again, so the layout is checked over mixed kinds of
    // editor.
    for (int i = 0; i < 7; ++i)
        params << paramOf(QStringLiteral("参数%1").arg(i), i % 5);
    params[2].Param.ListText = QStringLiteral("1|2||一|二");
    TFrm_Tpl_ParamValue dialog;
    // The number of editors in a column depends on this height, so the positions below mean
    // nothing if it changes.
    ASSERT_EQ(dialog.PnlCtrl->height(), 237);
    // The second argument is the index of the last parameter, not the count: 6 for seven
    // parameters.
    dialog.BuildEditors(params, int(params.size()) - 1);
    const int tops[] = {15, 51, 87, 123, 159, 195};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(dialog.editorAt(i)) << i;
        EXPECT_EQ(dialog.editorAt(i)->geometry(), QRect(100, tops[i], 140, 21)) << i;
    }
    EXPECT_EQ(dialog.editorAt(6)->geometry(), QRect(340, 15, 140, 21));
}

// Builds one editor for each parameter, changes the editors as a user would, and lets ReadValues
// put a display text and a value into the same list. Both calls need the same list in the same
// order, since an editor is found by its parameter's index.
TEST_F(TemplateWindowsTest, EditorsAreReadBackByTheirType) {
    QList<TSqlParamList> params{
        paramOf(QStringLiteral("制表人"), 0),
        paramOf(QStringLiteral("XT_YGMC"), 0),
        paramOf(QStringLiteral("血型"), 3, 0, QStringLiteral("全部|A|B||全部|A型|B型")),
        paramOf(QStringLiteral("日期"), 4, 2),
        paramOf(QStringLiteral("时间"), 5, 2),
        paramOf(QStringLiteral("科室"), 6, 0, QStringLiteral("SELECT BMMC00, BMBH00, PYSM00, WBSM00, BH0000, FLAG00 FROM BM_BMBM00")),
        paramOf(QStringLiteral("品种"), 2, 0, QStringLiteral("SELECT 'X1' AS ID, '悬浮红细胞' AS MC FROM DUAL UNION ALL SELECT 'X2', '冷沉淀' FROM DUAL")),
    };
    TFrm_Tpl_ParamValue dialog;
    dialog.BuildEditors(params, int(params.size()) - 1);
    // The skipped parameter keeps its place as a null entry, so the editors after it are still
    // found under their own index.
    EXPECT_EQ(dialog.editorAt(1), nullptr); // a system name is not asked
    static_cast<QLineEdit*>(dialog.editorAt(0))->setText(QStringLiteral("朱琳"));
    static_cast<QComboBox*>(dialog.editorAt(2))->setCurrentIndex(2);
    static_cast<QDateEdit*>(dialog.editorAt(3))->setDate(QDate(2026, 3, 9));
    // Edit type 5 gives a container with a date and a time editor inside, hence the search among
    // its children.
    dialog.editorAt(4)->findChild<QDateEdit*>()->setDate(QDate(2026, 3, 10));
    dialog.editorAt(4)->findChild<QTimeEdit*>()->setTime(QTime(14, 30, 5));
    auto* combo = static_cast<TQWAdvComboBox*>(dialog.editorAt(6));
    // A list statement gives one entry for each row, its first column being the value and its
    // second the text shown. The first row is chosen from the start.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);

    // The lookup learnt its columns from the statement as stored.
    auto* lookup = static_cast<TLookupEdit*>(dialog.editorAt(5));
    EXPECT_EQ(lookup->QueryOption.TableName, QStringLiteral("BM_BMBM00"));
    EXPECT_EQ(lookup->QueryOption.InputFieldPYM, QStringLiteral("PYSM00"));
    const QStringList& f = lookup->QueryOption.FieldList;
    // Four strings for each of the six selected columns, the field name first. Column n, counted
    // from 0, starts at 4 * n, so BH0000 is at 16 and FLAG00 at 20.
    ASSERT_EQ(f.size(), 24);
    EXPECT_EQ(f.mid(0, 4), (QStringList{QStringLiteral("BMMC00"), QStringLiteral("名称"), QStringLiteral("180"), QStringLiteral("是")}));
    EXPECT_EQ(f.mid(16, 4), (QStringList{QStringLiteral("BH0000"), QStringLiteral("BH0000"), QStringLiteral("80"), QStringLiteral("否")}));
    EXPECT_EQ(f.mid(20, 4), (QStringList{QStringLiteral("FLAG00"), QStringLiteral("FLAG00"), QStringLiteral("80"), QStringLiteral("是")}));

    dialog.ReadValues(params, int(params.size()) - 1);
    // Index 2 shows how a fixed list is read: values stand before the double bar and display texts
    // after it, so entry 2 gives value B and text B型. A date and time value is joined without a
    // space, unlike its display text.
    const struct {
        int index;
        const char* display;
        const char* value;
    } cases[] = {
        {0, "朱琳", "朱琳"},
        {1, "", ""},
        {2, "B型", "B"},
        {3, "2026年03月09日", "20260309"},
        {4, "2026年03月10日 14:30:05", "2026031014:30:05"},
        {5, "", "0"}, // no row chosen
        {6, "冷沉淀", "X2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(params[c.index].Param.DisplayText, QString::fromUtf8(c.display)) << c.index;
        EXPECT_EQ(params[c.index].Param.Value, QString::fromUtf8(c.value)) << c.index;
    }
}

// Digits typed without separators must run on from year to month to day, and from hour to minute
// to second.
TEST_F(TemplateWindowsTest, DateAndTimeEditorsTakeTypedDigits) {
    QList<TSqlParamList> params{paramOf(QStringLiteral("日期"), 4, 2), paramOf(QStringLiteral("时间"), 5, 2)};
    TFrm_Tpl_ParamValue dialog;
    dialog.BuildEditors(params, int(params.size()) - 1);
    auto* date = static_cast<QDateEdit*>(dialog.editorAt(0));
    // Selecting the whole text first makes the digits replace the date instead of landing in the
    // section that has the cursor.
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, QStringLiteral("20261101"));
    EXPECT_EQ(date->date(), QDate(2026, 11, 1));
    auto* datePart = dialog.editorAt(1)->findChild<QDateEdit*>(QStringLiteral("DatePart"));
    auto* timePart = dialog.editorAt(1)->findChild<QTimeEdit*>(QStringLiteral("TimePart"));
    datePart->setDate(QDate(2026, 12, 18));
    // Home puts the cursor in front of the year. The new digits differ from 2026-12-18 in year,
    // month and day, so a section that is passed over shows up.
    QTest::keyClick(datePart, Qt::Key_Home);
    QTest::keyClicks(datePart, QStringLiteral("20270228"));
    EXPECT_EQ(datePart->date(), QDate(2027, 2, 28));
    QTest::keyClick(timePart, Qt::Key_Home);
    QTest::keyClicks(timePart, QStringLiteral("143005"));
    EXPECT_EQ(timePart->time(), QTime(14, 30, 5));
    dialog.ReadValues(params, int(params.size()) - 1);
    EXPECT_EQ(params[0].Param.Value, QStringLiteral("20261101"));
    EXPECT_EQ(params[1].Param.Value, QStringLiteral("2027022814:30:05"));
}

// One statement names a table that doesn't exist and the other would delete rows. Each must give
// its own message, and the row count taken before the dialog is built must be the same afterwards,
// which shows that the DELETE never took effect.
TEST_F(TemplateWindowsTest, AFailingOrWritingListStatementIsSaidAndTheDialogGoesOn) {
    const int before = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00")).toInt();
    QList<TSqlParamList> params{paramOf(QStringLiteral("甲"), 2, 0, QStringLiteral("SELECT NOSUCH FROM NOWHERE")),
                                paramOf(QStringLiteral("乙"), 6, 0, QStringLiteral("DELETE FROM BM_BMBM00"))};
    TFrm_Tpl_ParamValue dialog;
    dialog.BuildEditors(params, 1);
    const auto& shown = RecordingMessageService::global().shown;
    ASSERT_EQ(shown.size(), 2);
    for (const auto& s : shown) {
        EXPECT_TRUE(s.text.startsWith(QStringLiteral("无效的SQL语句："))) << s.text.toStdString();
        EXPECT_EQ(s.caption, QStringLiteral("下拉框编辑"));
    }
    EXPECT_EQ(static_cast<QComboBox*>(dialog.editorAt(0))->count(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BMBM00")).toInt(), before);
}

// One alternative gives two entries, because the first entry stands for no alternative and gives
// an empty statement. isHidden() is asked rather than isVisible(), since the dialog itself is
// never shown and isVisible() would be false in both cases.
TEST_F(TemplateWindowsTest, TheAlternativeStatementsShowOnlyWhenThereAreSome) {
    TFrm_Tpl_ParamValue dialog;
    dialog.FillOtherSqls({});
    EXPECT_TRUE(dialog.EcmbOtherSQLs->isHidden());
    dialog.FillOtherSqls({{{QStringLiteral("F_NAMECN"), QStringLiteral("按编号")}, {QStringLiteral("F_SQL"), QStringLiteral("SELECT 1")}}});
    EXPECT_FALSE(dialog.EcmbOtherSQLs->isHidden());
    EXPECT_EQ(dialog.EcmbOtherSQLs->count(), 2);
    EXPECT_EQ(dialog.OtherSql(), QString());
    dialog.EcmbOtherSQLs->setCurrentIndex(1);
    EXPECT_EQ(dialog.OtherSql(), QStringLiteral("SELECT 1"));
}

// Lets previews run without a user or a printer: parameter questions are answered and counted in
// `asked`, and print calls are noted in `printed` as first and last page.
class TemplatePreviewTest : public TemplateWindowsTest {
protected:
    void SetUp() override {
        TemplateWindowsTest::SetUp();
        // Returning true stands for a confirmed dialog, and the empty `other` means that no
        // alternative statement was chosen. Parameters not named here keep the value they came
        // with.
        TPrintTemplate::SetParamsAsker([this](const QString&, QList<TSqlParamList>& params, QString* other,
                                              const QList<QVariantMap>&) {
            ++asked;
            for (TSqlParamList& p : params) {
                if (p.Param.Name == QStringLiteral("品种") || p.Param.Name == QStringLiteral("血型"))
                    p.Param.Value = p.Param.DisplayText = QStringLiteral("全部");
                else if (p.Param.Name == QStringLiteral("失效日期起"))
                    p.Param.Value = QStringLiteral("20000101");
            }
            *other = QString();
            return true;
        });
        rep::SetPrintHook([this](const rep::Document&, int from, int to, QString*) {
            printed << qMakePair(from, to);
            return true;
        });
    }
    // The hooks are global and hold `this` or, in the preview hook's case, references to locals of
    // the test body. They have to go before the next test starts, or a later call would reach into
    // objects that no longer exist.
    void TearDown() override {
        TPrintTemplate::SetParamsAsker(nullptr);
        SetTemplatePreviewHook(nullptr);
        rep::SetPrintHook(nullptr);
        TemplateWindowsTest::TearDown();
    }
    int asked = 0;
    QList<QPair<int, int>> printed;
};

TEST_F(TemplatePreviewTest, TheStockSheetIsPreviewedPrintedByRangeAndExported) {
    QTemporaryDir dir;
    bool seen = false;
    // An ASSERT that fails in here leaves only the lambda; the checks after ShowTemplatePreview
    // still run.
    SetTemplatePreviewHook([&](TFrm_Tpl_Preview& w) {
        seen = true;
        const int pages = w.Preview->pageCount();
        // The ranges further down use pages 2 and 3, so a shorter document would make them
        // meaningless.
        ASSERT_GT(pages, 3);
        EXPECT_EQ(w.Preview->currentPage(), 1);
        EXPECT_EQ(w.EdtPage->text(), QStringLiteral("1"));
        EXPECT_EQ(w.cbbZoomComboBox->currentText(), QStringLiteral("100%"));
        EXPECT_TRUE(w.TlBtnExport->property("xkShown").toBool());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览"));
        // The first page: the title spread over its box, the merged header, the page number.
        const rep::Page& first = w.Document().pages.first();
        EXPECT_TRUE(first.findText(QStringLiteral("血液信息")));
        EXPECT_TRUE(first.findText(QStringLiteral("本页小计")));
        EXPECT_TRUE(first.findText(QStringLiteral("第1页")));
        EXPECT_FALSE(first.findText(QStringLiteral("库存以本表打印时为准"))); // not for printing
        EXPECT_TRUE(w.Document().pages.last().findText(QStringLiteral("总计")));

        w.actNext->trigger();
        EXPECT_EQ(w.EdtPage->text(), QStringLiteral("2"));
        w.EdtPage->setText(QStringLiteral("x"));
        // setText() doesn't emit editingFinished, so the signal is sent by hand. A text that is no
        // number leads back from page 2 to page 1.
        emit w.EdtPage->editingFinished();
        EXPECT_EQ(w.Preview->currentPage(), 1);
        w.actOrg->trigger();
        w.ApplyZoomText(QStringLiteral("50%"));
        EXPECT_EQ(w.Preview->zoomPercent(), 50);
        w.actFullPage->trigger();
        EXPECT_EQ(w.cbbZoomComboBox->currentText(), QStringLiteral("整页"));

        // Goes into `printed` as {0, 0}, the pair that stands for the whole document.
        w.actPrintAll->trigger();
        int from = 0, to = 0;
        w.rbPrintPage->setChecked(true);
        w.edtPageRange->setText(QStringLiteral("2-3"));
        ASSERT_TRUE(w.RangeFromPanel(&from, &to));
        EXPECT_TRUE(w.PrintPages(from, to));
        // A range that runs backwards is refused with a message quoting it, while an end beyond
        // the document, as in 2-999, is cut to the last page.
        w.edtPageRange->setText(QStringLiteral("3-2"));
        EXPECT_FALSE(w.RangeFromPanel(&from, &to));
        EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("3-2")));
        w.edtPageRange->setText(QStringLiteral("2-999"));
        ASSERT_TRUE(w.RangeFromPanel(&from, &to));
        EXPECT_EQ(to, pages);
        w.rbCurPage->setChecked(true);
        w.Preview->setCurrentPage(3);
        ASSERT_TRUE(w.RangeFromPanel(&from, &to));
        EXPECT_EQ(qMakePair(from, to), qMakePair(3, 3));

        const QString xlsx = dir.filePath(QStringLiteral("库存.xlsx"));
        ASSERT_TRUE(w.ExportTo(xlsx));
        sheet::Sheet back;
        ASSERT_TRUE(back.loadXlsx(xlsx));
        // Looks through the first six rows, so the test doesn't depend on the exact row the header
        // is exported to.
        bool header = false;
        for (int r = 1; r <= 6; ++r)
            header = header || back.text(r, 2) == QStringLiteral("血液信息");
        EXPECT_TRUE(header);
        EXPECT_TRUE(w.ExportTo(dir.filePath(QStringLiteral("库存.pdf"))));
        EXPECT_GT(QFile(dir.filePath(QStringLiteral("库存.pdf"))).size(), 1000);
        // A failed export is said, not passed over.
        EXPECT_FALSE(w.ExportTo(dir.filePath(QStringLiteral("无此文件夹/库存.xlsx"))));
        EXPECT_TRUE(RecordingMessageService::global().last().startsWith(QStringLiteral("导出失败")));
    });
    EXPECT_TRUE(ShowTemplatePreview(1));
    EXPECT_TRUE(seen);
    // RangeFromPanel prints nothing by itself, so only the print-all action and the one PrintPages
    // call have left an entry.
    EXPECT_EQ(printed, (QList<QPair<int, int>>{{0, 0}, {2, 3}}));
}

// The first window lays out everything in one go and serves as the measure. The second shows page
// 1 and finishes as events are processed, and the third is asked for its last page before that can
// happen. Pages are compared by their texts, in order.
TEST_F(TemplatePreviewTest, TheFirstPageIsShownAtOnceAndTheRestFollowsAsTheWholeLayoutWouldDrawIt) {
    auto pageTexts = [](const rep::Document& doc) {
        QList<QStringList> out;
        for (const rep::Page& p : doc.pages)
            out << p.texts();
        return out;
    };
    TFrm_Tpl_Preview whole;
    whole.TlBtnExport->setProperty("xkShown", true);
    ASSERT_TRUE(whole.Template().Load({}, SystemCode, 1));
    whole.RenderAllPages();
    const QList<QStringList> all = pageTexts(whole.Document());
    ASSERT_GT(all.size(), 3);

    TFrm_Tpl_Preview w;
    w.TlBtnExport->setProperty("xkShown", true);
    ASSERT_TRUE(w.Template().Load({}, SystemCode, 1));
    w.ShowFirstPage();
    // No events have been processed since ShowFirstPage, so the remaining pages can't have been
    // laid out yet.
    EXPECT_FALSE(w.LayoutDone());
    ASSERT_EQ(w.Preview->pageCount(), 1);
    EXPECT_EQ(w.Preview->currentPage(), 1);
    EXPECT_EQ(pageTexts(w.Preview->document()).first(), all.first());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览 - 创建打印页..."));
    // the rest while the window waits for the user
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, 10000));
    EXPECT_EQ(pageTexts(w.Preview->document()), all);
    EXPECT_EQ(w.Preview->currentPage(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览"));
    // The export sheet must also end up the same whether the pages came in one go or in pieces.
    EXPECT_EQ(w.ExportSheet().maxCol(), whole.ExportSheet().maxCol());
    EXPECT_EQ(w.ExportSheet().pageBreaks, whole.ExportSheet().pageBreaks);

    // The last page asked for before the layout is done: it finishes first.
    TFrm_Tpl_Preview early;
    ASSERT_TRUE(early.Template().Load({}, SystemCode, 1));
    early.ShowFirstPage();
    ASSERT_FALSE(early.LayoutDone());
    early.actLast->trigger();
    // Checked without waiting: the action itself has to complete the layout, because the number of
    // the last page isn't known before.
    EXPECT_TRUE(early.LayoutDone());
    EXPECT_EQ(early.Preview->currentPage(), int(all.size()));
    EXPECT_EQ(early.EdtPage->text(), QString::number(all.size()));
}

// The refresh button is clicked while the first window's hook is still running. The second window
// may come only once that hook has returned, and it asks for the parameters again, so `asked`
// reaches 2.
TEST_F(TemplatePreviewTest, RefreshingShowsTheTemplateAgainAfterTheWindowCloses) {
    int windows = 0;
    bool nested = false;
    bool open = false;
    SetTemplatePreviewHook([&](TFrm_Tpl_Preview& w) {
        // `open` is still true here only if the click opened a window from inside the first one's
        // hook.
        nested = nested || open;
        open = true;
        if (++windows == 1)
            w.TlBtnRefresh->click();
        open = false;
    });
    EXPECT_TRUE(ShowTemplatePreview(1));
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(nested);
}

TEST_F(TemplatePreviewTest, ATemplateThatCannotBeLoadedSaysWhy) {
    bool seen = false;
    SetTemplatePreviewHook([&](TFrm_Tpl_Preview&) { seen = true; });
    EXPECT_FALSE(ShowTemplatePreview(404));
    EXPECT_FALSE(seen);
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("404")));
}

TEST_F(TemplatePreviewTest, TheOtherDemoTemplatesLayOut) {
    // Takes the place of the fixture's asker. The dates run from 2000 to the end of 2099 so that
    // the demo rows fall inside them.
    TPrintTemplate::SetParamsAsker([](const QString&, QList<TSqlParamList>& params, QString*, const QList<QVariantMap>&) {
        for (TSqlParamList& p : params) {
            if (p.Param.Name == QStringLiteral("开始日期") || p.Param.Name == QStringLiteral("入库日期起"))
                p.Param.Value = QStringLiteral("20000101");
            else if (p.Param.Name == QStringLiteral("截止时间"))
                p.Param.Value = QStringLiteral("2099123100:00:00");
            else if (p.Param.Name == QStringLiteral("科室"))
                p.Param.Value = QStringLiteral("0");
            else if (p.Param.Name == QStringLiteral("最少数量"))
                p.Param.Value = QStringLiteral("1");
        }
        return true;
    });
    // Holds copies, because the documents are examined after their windows have closed.
    QList<rep::Document> docs;
    SetTemplatePreviewHook([&](TFrm_Tpl_Preview& w) {
        docs << w.Document();
        EXPECT_FALSE(w.TlBtnExport->property("xkShown").toBool());
    });
    ASSERT_TRUE(ShowTemplatePreview(2));
    ASSERT_TRUE(ShowTemplatePreview(3));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty()) << RecordingMessageService::global().last().toStdString();
    // One department per master row, its requests only.
    const int departments = conn().scalar(QStringLiteral("SELECT COUNT(DISTINCT KSMC00) FROM XK_SXSQ00")).toInt();
    // At least, not exactly: a department with many requests may run over several pages.
    EXPECT_GE(docs[0].pageCount(), departments);
    const rep::PageItem* dept = docs[0].pages.first().findByName(QStringLiteral("lblKSValueDesign"));
    ASSERT_TRUE(dept);
    EXPECT_FALSE(dept->text.isEmpty());
    // Ten labels on a page.
    const int bags = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XK_XYRK00 WHERE CKZT00 = '0' AND RKZT00 = '1'")).toInt();
    // Rounds up to whole pages: 10 labels give (10 + 9) / 10 = 1 page, 11 give 2.
    EXPECT_EQ(docs[1].pageCount(), (bags + 9) / 10);
}

} // namespace

namespace {

TEST_F(TemplatePreviewTest, ARangePrintedToAPdfPrinterHoldsThosePages) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("范围.pdf"));
    // Stands in for the printer dialog and turns the chosen printer into a PDF file, so the output
    // can be read back.
    rep::SetPrintDialogHook([&](QPrinter& printer, int, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    SetTemplatePreviewHook([&](TFrm_Tpl_Preview& w) {
        // Choosing a printer must come first: PrintPages then goes to that one, and the fixture's
        // print hook, which would note the call in `printed`, is not reached.
        w.actPrinter->trigger();
        EXPECT_TRUE(w.actPrint->isEnabled());
        w.rbPrintPage->setChecked(true);
        w.edtPageRange->setText(QStringLiteral("2-3"));
        int from = 0, to = 0;
        ASSERT_TRUE(w.RangeFromPanel(&from, &to));
        EXPECT_TRUE(w.PrintPages(from, to));
    });
    EXPECT_TRUE(ShowTemplatePreview(1));
    // TearDown doesn't reset this hook, and it refers to locals of this test. It is cleared before
    // the next ASSERT, which could leave the function early.
    rep::SetPrintDialogHook(nullptr);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The character after "Page" is part of each pattern so that the page tree's "/Type /Pages"
    // isn't counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    EXPECT_TRUE(printed.isEmpty()); // nothing went to the default printer
}

} // namespace
