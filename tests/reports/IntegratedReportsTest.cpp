// The integrated reports of the demo database: who sees which report, what a report asks for,
// its run by statement, by pre-processing and statement, and by registered procedure, and the
// runs that must stop.
#include "app/DataModule.h"
#include "app/PublicVars.h"
#include "app/Session.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "platform/db/ServerClock.h"
#include "reports/IntegratedReports.h"
#include "reports/ReportPreview.h"
#include "reports/TFRMBB_FORM.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Gives each test a demo database, a fixed clock, a logged-in user and a preview that collects
// documents instead of opening a window. The helpers below load a report, fill its parameters and
// run it without the form; the tests of TFRMBB_FORM go through the window itself.
class IntegratedReports : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        RecordingMessageService::global().clear();
        // The date editors start from this day and the expiry checks count from it, so the
        // expected dates in the tests hold whatever the real date is.
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        loginAs(1001);
        // The hook holds a pointer to this fixture object, which lasts for one test only; TearDown
        // has to remove it.
        SetReportPreviewHook([this](const rep::Document& doc) { previewed << doc; });
    }
    void TearDown() override {
        SetReportPreviewHook(nullptr);
        DbTest::TearDown();
    }
    // Sets both places that hold the user: LoginUserId is passed to the run, and PublicVars
    // carries the login values that can appear in a report title. Name and department stay the
    // same for each user number, so only the rights differ.
    void loginAs(qint64 user) {
        LoginUserId = user;
        PublicVars.UserId = qint32(user);
        PublicVars.UserName = QStringLiteral("张立新");
        PublicVars.BadgeNo = QStringLiteral("XK01");
        PublicVars.HospitalName = QStringLiteral("滨江市人民医院");
        PublicVars.DeptName = QStringLiteral("血库");
        PublicVars.DeptId = 101;
    }
    // Keeps the order in which the tree is read, so comparing the lists also checks the sorting.
    QList<int> treeIds(qint64 user) {
        QList<int> ids;
        for (const auto& row : ireport::ReadReportTree(conn(), user))
            ids << row.reportId;
        return ids;
    }
    // A failed load is recorded but does not stop the test, which then goes on with an empty info.
    ireport::ReportInfo load(int id) {
        ireport::ReportInfo info;
        EXPECT_TRUE(ireport::LoadReportInfo(conn(), id, &info));
        return info;
    }
    // Gives a parameter the two things an editor would: the value bound to the statement and the
    // text shown in the title. Without a display text the value's own text is used. An unknown
    // name is recorded as a failure, so a misspelt parameter is not overlooked.
    static void set(ireport::ReportInfo& info, const QString& name, const QVariant& value, const QString& display = {}) {
        for (auto& p : info.params)
            if (p.name == name) {
                p.value = value;
                p.display = display.isEmpty() ? value.toString() : display;
                return;
            }
        ADD_FAILURE() << "no parameter " << name.toStdString();
    }
    // The report connection is handed over as a function, and a null result means there is none.
    // The function refers to this method's own argument and is valid only during the call.
    ireport::RunResult run(ireport::ReportInfo& info, db::Connection* reportConnection = nullptr) {
        return ireport::RunReport(conn(), info, LoginUserId, [&] { return reportConnection; });
    }
    // The failure of a run: its caption and text, "" when it ran.
    QString failure(ireport::ReportInfo& info, db::Connection* reportConnection = nullptr) {
        // Only RunFailure is turned into text; another exception would still fail the test. A
        // failure without a caption gives a text that begins with the bar, such as "|ADO连接不成功".
        try {
            run(info, reportConnection);
        } catch (const ireport::RunFailure& f) {
            return f.caption + QStringLiteral("|") + f.text;
        }
        return {};
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }

    // The documents sent to the preview, in order; its size tells how many runs reached the
    // preview.
    QList<rep::Document> previewed;
};

TEST_F(IntegratedReports, EachUserSeesTheOfferedReportsGrantedToHisGroups) {
    struct Case {
        qint64 user;
        QList<int> ids;
    } cases[] = {
        {0, {8, 1, 2, 3, 5, 4, 7}},    // user 0: every offered report, given to a group or not
        {1001, {8, 1, 2, 3, 5, 4}},    // managers: not the module given to no group
        {1002, {8, 1, 2, 3, 5}},       // technicians: not the issue list
        {2001, {}},                    // the laboratory: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(treeIds(c.user), c.ids);
        // The tree and the single check must agree for each id from 1 to 8. Id 6 is in none of the
        // lists, so it must be refused even to user 0.
        for (int id = 1; id <= 8; ++id)
            EXPECT_EQ(ireport::ReportGranted(conn(), c.user, id), c.ids.contains(id)) << id;
    }
}

TEST_F(IntegratedReports, ModuleCodesPaddedWithBlanksStillListTheirReports) {
    // Adds two blanks to the module code in the module table and then in the rights table. User 0
    // tests the listing by itself, while user 1001 also needs the match with the granted rights.
    conn().exec("UPDATE XT_XTMK00 SET MKDM00 = MKDM00 || '  ' WHERE XTDM00 = '0' AND MKDM00 = '0@4'");
    conn().exec("UPDATE XT_ZBQX00 SET MKDM00 = MKDM00 || '  ' WHERE XTDM00 = '0' AND MKDM00 = '0@4'");
    conn().commit();
    EXPECT_TRUE(treeIds(0).contains(4));
    EXPECT_TRUE(treeIds(1001).contains(4));
}

TEST_F(IntegratedReports, ATypeZeroReportStandsAtTheTopAndTypesGroupTheRest) {
    TFRMBB_FORM form;
    form.FillReportTree();
    QTreeWidget* tree = form.Treereport;
    // One report of type zero and two types that group the others.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("当日入库血液"));
    EXPECT_EQ(tree->topLevelItem(0)->data(0, TFRMBB_FORM::ReportIdRole).toInt(), 8);
    EXPECT_EQ(tree->topLevelItem(0)->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::ReportImage);
    QTreeWidgetItem* stock = tree->topLevelItem(1);
    EXPECT_EQ(stock->text(0), QStringLiteral("血液库存报表"));
    // A type row carries the report id 0, which is how it is told from a report.
    EXPECT_EQ(stock->data(0, TFRMBB_FORM::ReportIdRole).toInt(), 0);
    EXPECT_EQ(stock->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::TypeClosedImage);
    ASSERT_EQ(stock->childCount(), 4);
    EXPECT_EQ(stock->child(0)->text(0), QStringLiteral("血液入库明细"));
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(0), QStringLiteral("血液出库明细"));
    // Expanding the row from code must change its picture too, even though the form is never
    // shown.
    stock->setExpanded(true);
    EXPECT_EQ(stock->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::TypeOpenImage);
}

TEST_F(IntegratedReports, CaptionsAreRightAlignedInTenBytesAndCutWithoutSplittingACharacter) {
    // A Chinese character counts as two bytes and a Latin one as one. 开始日期 takes 8 bytes and gets
    // two blanks; ABO血型 takes 3 + 4 = 7 and gets three. 血液品种名称 takes 12 and loses its last
    // character. In 123456789血 the tenth byte would be half a character, so a blank takes its
    // place.
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"开始日期", "  开始日期"},
        {"ABO血型", "   ABO血型"},
        {"1234567890", "1234567890"},
        {"血液品种名称", "血液品种名"},
        {"123456789血", "123456789 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ireport::ParameterCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown)) << c.caption;
}

TEST_F(IntegratedReports, LoadingAReportBuildsAnEditorPerAskedParameter) {
    TFRMBB_FORM form;
    ASSERT_TRUE(form.LoadReport(1));
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral("血液入库明细"));
    // The editors are found by object name, param followed by the parameter's number, the same
    // number that ReadEditor takes.
    auto* from = form.findChild<QDateEdit*>(QStringLiteral("param1"));
    ASSERT_TRUE(from);
    EXPECT_EQ(from->date(), QDate(2026, 12, 17));
    EXPECT_EQ(from->geometry().topLeft(), QPoint(125, 25));
    ASSERT_TRUE(form.findChild<QDateEdit*>(QStringLiteral("param2")));
    auto* product = form.findChild<TInputEditBDE*>(QStringLiteral("param3"));
    ASSERT_TRUE(product);
    // The editors stand 30 apart: the first at 25, the third at 25 + 2 * 30 = 85.
    EXPECT_EQ(product->geometry().topLeft(), QPoint(125, 85));
    // The lookup's columns are learned from the statement, kept whole.
    EXPECT_EQ(product->QueryOption.FieldNumber, 4);
    // Four entries describe one column, so the first eight cover MC0000 and BH0000.
    EXPECT_EQ(product->QueryOption.FieldList.mid(0, 8),
              (QStringList{"MC0000", "名称", "50", "是", "BH0000", "编码", "50", "是"}));
    EXPECT_TRUE(product->QueryOption.TableName.contains("where ZDMC00 = '血液品种'"));
    // The lookup runs over the wrapped statement: an exact code finds its row.
    product->EnterBh = true;
    ASSERT_TRUE(product->EnterLookup(QStringLiteral("0201")));
    EXPECT_EQ(product->ResultList.mid(0, 2), (QStringList{"新鲜冰冻血浆", "0201"}));
    QVariant value;
    QString display;
    ASSERT_TRUE(form.ReadEditor(3, &value, &display));
    // The editor yields the code as the value and the name as the display. The run needs both: the
    // code for the statement and the name for the title.
    EXPECT_EQ(value.toString(), QStringLiteral("0201"));
    EXPECT_EQ(display, QStringLiteral("新鲜冰冻血浆"));
    // The login value has no editor.
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("param4")));
    QStringList captions;
    // findChildren also goes down into the editors, which may have labels of their own; the parent
    // check keeps only the captions placed directly in the box.
    for (QLabel* l : form.GroupBox1->findChildren<QLabel*>())
        if (l->parentWidget() == form.GroupBox1)
            captions << l->text();
    EXPECT_EQ(captions, (QStringList{"  开始日期", "  结束日期", "  血液品种"}));

    // An unknown id makes the load return false, with a message for the user.
    EXPECT_FALSE(form.LoadReport(99));
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("自定义报表不存在!"));
}

TEST_F(IntegratedReports, ListsAreFilledFromTheirStatementAndABadStatementIsSaidWithItsCaption) {
    TFRMBB_FORM form;
    ASSERT_TRUE(form.LoadReport(2));
    auto* groups = form.findChild<TSkinExpandComboBox*>(QStringLiteral("param1"));
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("全部"));
    // Values runs parallel to the shown items: the item 全部 stands for %, the wildcard that LIKE
    // matches with any text.
    EXPECT_EQ(groups->Values, (QStringList{"%", "A", "B", "O", "AB"}));
    // Nothing is chosen in advance, so the user has to pick an entry.
    EXPECT_EQ(groups->currentIndex(), -1);

    // A lookup statement that would write is refused before it runs, and says so.
    conn().exec("update BB_CSMX00 set CSZSQL = 'delete from BM_TYZD00' where BBID00 = 1 and XH0000 = 3");
    conn().commit();
    // Counted before the load, so that the same count afterwards proves the delete never ran.
    const int codes = count("select COUNT(*) from BM_TYZD00");
    RecordingMessageService::global().clear();
    // The bad lookup costs one message, but the report itself still loads.
    ASSERT_TRUE(form.LoadReport(1));
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    EXPECT_EQ(RecordingMessageService::global().shown[0].caption, QStringLiteral("辅助框编辑"));
    EXPECT_TRUE(RecordingMessageService::global().last().startsWith(QStringLiteral("无效的SQL语句：delete from BM_TYZD00")));
    EXPECT_EQ(count("select COUNT(*) from BM_TYZD00"), codes);
}

TEST_F(IntegratedReports, AStatementReportBindsItsParametersAndFillsTheTitleRow) {
    ireport::ReportInfo info = load(1);
    set(info, "KSRQ00", "20000101", "2000.01.01");
    set(info, "JSRQ00", "20991231", "2099.12.31");
    set(info, "XYPZBM", "0101", "悬浮红细胞");
    const ireport::RunResult r = run(info);
    // The expected number is counted by product name while the run filters by the code 0101, so
    // the two queries check each other. The wide date range leaves the product as the only real
    // filter.
    const int expected = count("select COUNT(*) from XK_XYRK00 where XYPZMC = '悬浮红细胞'");
    // Guards against an empty table, where the comparison of 0 with 0 would pass without testing
    // anything.
    ASSERT_GT(expected, 0);
    ASSERT_EQ(r.main.rowCount(), expected);
    for (int i = 0; i < r.main.rowCount(); ++i)
        EXPECT_EQ(r.main.value(i, "XYPZMC").toString(), QStringLiteral("悬浮红细胞"));
    ASSERT_TRUE(r.hasTitle);
    EXPECT_EQ(r.title.name(), QStringLiteral("参数dataset"));
    // The title row holds the display texts, not the bound values: 2000.01.01 instead of 20000101.
    EXPECT_EQ(r.title.value(0, "KSRQ00").toString(), QStringLiteral("2000.01.01"));
    EXPECT_EQ(r.title.value(0, "XYPZBM").toString(), QStringLiteral("悬浮红细胞"));
    // CZYXM0 and the two fields after it come from the login and were not set by the test.
    EXPECT_EQ(r.title.value(0, "CZYXM0").toString(), QStringLiteral("张立新"));
    EXPECT_EQ(r.title.value(0, "操作员部门ID").toInt(), 101);
    EXPECT_EQ(r.title.value(0, "医院名称").toString(), QStringLiteral("滨江市人民医院"));
}

TEST_F(IntegratedReports, ThePreprocessingOutputFeedsTheStatementAndItsRowsAreUndone) {
    // The user's pending work stays pending, neither committed nor lost.
    conn().exec("insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values (9, '临时', 9)");
    ireport::ReportInfo info = load(3);
    set(info, "YJTS00", "30");
    const ireport::RunResult r = run(info);
    ASSERT_GT(r.main.rowCount(), 0);
    for (int i = 0; i < r.main.rowCount(); ++i)
        EXPECT_LE(r.main.value(i, "SYTS00").toInt(), 30);
    // The fixed day 2026-12-17 plus 30 days is 2027-01-16, the limit used in this independent
    // count.
    EXPECT_EQ(r.main.rowCount(),
              count("select COUNT(*) from XK_XYRK00 where CKZT00 = '0' and RKZT00 = '1' and XKBMBH = 101 "
                    "and YXRQ00 <= '20270116'"));
    // The title holds a PCH000 although the test gave it no value.
    EXPECT_FALSE(r.title.value(0, "PCH000").toString().isEmpty());
    // The rows written by the pre-processing are gone, while the transaction and the earlier
    // insert are still there. A full rollback would lose the insert, and a commit would close the
    // transaction and keep the rows.
    EXPECT_EQ(count("select COUNT(*) from BB_XQYJ00"), 0);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(count("select COUNT(*) from BB_MBLX00 where MBLX00 = 9"), 1);
    conn().rollback();
}

TEST_F(IntegratedReports, AFailedPreprocessingStopsTheRunWithItsMessage) {
    ireport::ReportInfo info = load(3);
    set(info, "YJTS00", "-5");
    // The procedure's own check refuses -5, and its message must reach the user together with the
    // caption of the step that failed.
    EXPECT_EQ(failure(info), QStringLiteral("预处理过程执行失败|ORA-20101: 预警天数必须是 0 到 3650 之间的整数"));
    // Nothing was pending before this run, so the failed run must not leave a transaction open.
    EXPECT_FALSE(conn().inTransaction());
    // Not committed, but visible to the load that follows because it uses the same connection. The
    // name is not registered, so it must be refused before anything is called.
    conn().exec("update BB_FR3BB0 set YCLPRO = 'SP_DROP_EVERYTHING' where BBID00 = 3");
    info = load(3);
    set(info, "YJTS00", "5");
    EXPECT_EQ(failure(info), QStringLiteral("预处理过程执行失败|存储过程 SP_DROP_EVERYTHING 未登记，不能执行"));
}

TEST_F(IntegratedReports, AStoredStatementThatWritesOrLacksAValueIsRefused) {
    const int bags = count("select COUNT(*) from XK_XYRK00");
    // The delete uses the report's own parameter, so it cannot fail for a missing value; the
    // refusal must come from the check for writing statements.
    conn().exec("update BB_SQL000 set SQL000 = 'delete from XK_XYRK00 where RKRQ00 <> :RKRQ00' where BBID00 = 8");
    conn().commit();
    ireport::ReportInfo info = load(8);
    set(info, "RKRQ00", "20261217");
    EXPECT_TRUE(failure(info).startsWith(QStringLiteral("sql语句出错|语句会修改数据，已拒绝执行："))) << failure(info).toStdString();
    EXPECT_EQ(count("select COUNT(*) from XK_XYRK00"), bags);

    // Now the statement only reads, but :XX belongs to no parameter of the report. The run must
    // name it and stop.
    conn().exec("update BB_SQL000 set SQL000 = 'select * from XK_XYRK00 where RKRQ00 = :RKRQ00 and XX0000 = :XX' "
                "where BBID00 = 8");
    conn().commit();
    info = load(8);
    set(info, "RKRQ00", "20261217");
    EXPECT_EQ(failure(info), QStringLiteral("sql语句出错|参数 :XX 没有值"));
}

TEST_F(IntegratedReports, AProcedureReportRunsOnTheReportConnectionWithDates) {
    ireport::ReportInfo info = load(2);
    // Kind 1 is a report run by a procedure, whose name is in procName.
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.procName, QStringLiteral("SP_BB_XYKCHZ"));
    set(info, "XX0000", "O", "O");
    set(info, "TJRQ00", "20261217", "2026.12.17");
    // Without the report connection the run stops.
    EXPECT_EQ(failure(info), QStringLiteral("|ADO连接不成功"));

    // Opens the second connection and sets ReportConnectionOpen, which is checked before going on.
    OpenReportConnection();
    ASSERT_TRUE(ReportConnectionOpen);
    // Pending work on the main connection does not hold the report connection up.
    conn().exec("insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values (9, '临时', 9)");
    QElapsedTimer clock;
    clock.start();
    const ireport::RunResult r = run(info, &m_dm->ReportConnection);
    // If the report connection had to wait for the open transaction on the main one, the run would
    // go past this limit.
    EXPECT_LT(clock.elapsed(), 2000);
    conn().rollback();
    ASSERT_GT(r.main.rowCount(), 0);
    int total = 0;
    for (int i = 0; i < r.main.rowCount(); ++i) {
        EXPECT_EQ(r.main.value(i, "XX0000").toString(), QStringLiteral("O"));
        // The rows are totals, so their DS0000 values are added up and compared with a count of
        // the single bags: in stock, group O and not expired on the chosen day.
        total += r.main.value(i, "DS0000").toInt();
    }
    EXPECT_EQ(total, count("select COUNT(*) from XK_XYRK00 where CKZT00 = '0' and RKZT00 = '1' and XX0000 = 'O' "
                           "and YXRQ00 >= '20261217'"));
    EXPECT_EQ(r.title.value(0, "TJRQ00").toString(), QStringLiteral("2026.12.17"));
    EXPECT_EQ(r.title.value(0, "YGBH00").toString(), QStringLiteral("1001"));
    // An index of -1 means that the title has no such field.
    EXPECT_EQ(r.title.fieldIndex("操作员部门"), -1);
    // The run closes the report connection when it is done, so the next run has to open it again.
    EXPECT_FALSE(m_dm->ReportConnection.isOpen());

    // A procedure name kept in the tables runs only when it is registered.
    info.procName = QStringLiteral("DBMS_SQL_EXECUTE");
    OpenReportConnection();
    EXPECT_EQ(failure(info, &m_dm->ReportConnection), QStringLiteral("sql语句出错|存储过程 DBMS_SQL_EXECUTE 未登记，不能执行"));
}

TEST_F(IntegratedReports, AReportReachedFromAStaleTreeIsRefused) {
    // Technicians are not granted report 4. Loading it still works, because the right is checked
    // when the report runs. All parameters are filled so that only the missing right can stop it.
    loginAs(1002);
    ireport::ReportInfo info = load(4);
    set(info, "KSRQ00", "20000101");
    set(info, "JSRQ00", "20991231");
    set(info, "CKLXMC", "%");
    EXPECT_EQ(failure(info), QStringLiteral("|您没有使用报表“血液出库明细”的权限!"));
}

TEST_F(IntegratedReports, TheWindowRunsAReportIntoThePreview) {
    TFRMBB_FORM form;
    form.show();
    form.FillReportTree();
    QTreeWidgetItem* onlyLogin = form.Treereport->topLevelItem(1)->child(3);
    ASSERT_EQ(onlyLogin->text(0), QStringLiteral("在库血液一览"));
    // The type has not been opened by the test, so the click may miss the row. Making the item
    // current and sending the signal directly makes the choice certain.
    QTest::mouseClick(form.Treereport->viewport(), Qt::LeftButton, {},
                      form.Treereport->visualItemRect(onlyLogin).center());
    form.Treereport->setCurrentItem(onlyLogin);
    emit form.Treereport->itemClicked(onlyLogin, 0);
    EXPECT_EQ(onlyLogin->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::ReportChosenImage);
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    // Only login values: nothing to fill, "确定" runs at once.
    form.BitBtn1->click();
    // On failure the last recorded message is printed, which usually tells why the run stopped.
    ASSERT_EQ(previewed.size(), 1) << RecordingMessageService::global().last().toStdString();
    ASSERT_FALSE(previewed[0].pages.isEmpty());
    // The hospital name from the login and the report's title must appear as one text on the page.
    EXPECT_TRUE(previewed[0].pages[0].findText(QStringLiteral("滨江市人民医院在库血液一览")));
}

TEST_F(IntegratedReports, EnterInTheTreeOpensATypeOrLoadsAReportAndArrowsEmptyTheBox) {
    TFRMBB_FORM form;
    form.FillReportTree();
    QTreeWidgetItem* stock = form.Treereport->topLevelItem(1);
    form.Treereport->setCurrentItem(stock);
    QTest::keyClick(form.Treereport, Qt::Key_Return);
    EXPECT_TRUE(stock->isExpanded());
    EXPECT_EQ(stock->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::TypeOpenImage);
    // A type is not a report, so there is nothing to run yet.
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    form.Treereport->setCurrentItem(stock->child(0));
    QTest::keyClick(form.Treereport, Qt::Key_Return);
    EXPECT_EQ(form.reportId(), 1);
    EXPECT_TRUE(form.findChild<QDateEdit*>(QStringLiteral("param1")));
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    // Moving on with an arrow unloads the report: its picture goes back, the id returns to 0 and
    // the button is disabled, so a report that is no longer chosen cannot be run.
    QTest::keyClick(form.Treereport, Qt::Key_Down);
    EXPECT_EQ(stock->child(0)->data(0, TFRMBB_FORM::StateImageRole).toInt(), TFRMBB_FORM::ReportImage);
    EXPECT_EQ(form.reportId(), 0);
    EXPECT_FALSE(form.BitBtn1->isEnabled());
}

TEST_F(IntegratedReports, EnterMovesOnAndAnEmptyEditorStopsTheRun) {
    TFRMBB_FORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    // Keyboard focus works only in an active window, so the test waits for it before it checks who
    // has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.LoadReport(3));
    auto* days = form.findChild<QLineEdit*>(QStringLiteral("param1"));
    ASSERT_TRUE(days);
    days->setFocus();
    // The report was loaded without going through the tree, so the button is enabled by hand.
    form.BitBtn1->setEnabled(true);
    // The editor is still empty: the run must stop with the message, before anything reaches the
    // preview.
    form.BitBtn1Click();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("请输入正确的值!"));
    EXPECT_TRUE(previewed.isEmpty());
    QTest::keyClicks(days, "7");
    QTest::keyClick(days, Qt::Key_Return);
    // The last editor: Enter goes to "确定".
    EXPECT_TRUE(form.BitBtn1->hasFocus());
    QTest::keyClick(form.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(previewed.size(), 1) << RecordingMessageService::global().last().toStdString();
    // Action1 takes the focus back to the tree.
    form.Action1->trigger();
    EXPECT_TRUE(form.Treereport->hasFocus());
}

TEST_F(IntegratedReports, OpeningAListOrTypingACodeIntoALookupIsNoLeavingOfTheEditor) {
    TFRMBB_FORM form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.LoadReport(2));
    auto* groups = form.findChild<TSkinExpandComboBox*>(QStringLiteral("param1"));
    ASSERT_TRUE(groups);
    groups->setFocus();
    RecordingMessageService::global().clear();
    // Alt and Down open the list, and the focus may pass to its popup view. That must not count as
    // leaving the editor, or the check for an empty value would report an error before the user
    // could choose.
    QTest::keyClick(groups, Qt::Key_Down, Qt::AltModifier);
    // Lets events that are still queued run, so that a late message would be caught too.
    QTest::qWait(20);
    EXPECT_TRUE(groups->view()->isVisible());
    EXPECT_FALSE(RecordingMessageService::global().texts().contains(QStringLiteral("请输入正确的值!")));
    // The keys go to the popup view, as they would for a user with the list open.
    QTest::keyClick(groups->view(), Qt::Key_Down);
    QTest::keyClick(groups->view(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_GE(groups->currentIndex(), 0);
    EXPECT_FALSE(RecordingMessageService::global().texts().contains(QStringLiteral("请输入正确的值!")));

    ASSERT_TRUE(form.LoadReport(1));
    auto* product = form.findChild<TInputEditBDE*>(QStringLiteral("param3"));
    ASSERT_TRUE(product);
    product->setFocus();
    RecordingMessageService::global().clear();
    // Typing opens the lookup's own window; the half-typed code 02 must not be judged while it is
    // open.
    QTest::keyClicks(product, QStringLiteral("02"));
    QTest::qWait(20);
    ASSERT_TRUE(product->DisplayForm());
    EXPECT_TRUE(product->DisplayForm()->isVisible());
    EXPECT_FALSE(RecordingMessageService::global().texts().contains(QStringLiteral("请输入正确的值!")));
}

TEST_F(IntegratedReports, DateParametersTakeTypedDigits) {
    TFRMBB_FORM form;
    form.show();
    ASSERT_TRUE(form.LoadReport(1));
    auto* from = form.findChild<QDateEdit*>(QStringLiteral("param1"));
    ASSERT_TRUE(from);
    from->setFocus();
    // the whole date, selected with Ctrl+A
    QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
    // Eight digits without separators fill year, month and day in turn.
    QTest::keyClicks(from, QStringLiteral("20261101"));
    EXPECT_EQ(from->date(), QDate(2026, 11, 1));
    // from the start
    from->setDate(QDate(2026, 12, 18));
    QTest::keyClick(from, Qt::Key_Home);
    QTest::keyClicks(from, QStringLiteral("20250305"));
    EXPECT_EQ(from->date(), QDate(2025, 3, 5));
    // over the month only; a month passing through 19 on the way to 10
    from->setDate(QDate(2026, 12, 18));
    from->setCurrentSection(QDateTimeEdit::MonthSection);
    // Only the month is replaced; the year and day 18 stay.
    QTest::keyClicks(from, QStringLiteral("03"));
    EXPECT_EQ(from->date(), QDate(2026, 3, 18));
    // Day 30 exists in both September and October, so the day is not changed by the switch of
    // months.
    from->setDate(QDate(2026, 9, 30));
    from->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(from, QStringLiteral("10"));
    EXPECT_EQ(from->date(), QDate(2026, 10, 30));
    QVariant value;
    QString display;
    ASSERT_TRUE(form.ReadEditor(1, &value, &display));
    // The bound value is the date as eight digits without separators, the form in which the tests
    // give dates to the runs.
    EXPECT_EQ(value.toString(), QStringLiteral("20261030"));
}

TEST_F(IntegratedReports, ObjectsThePreviewCannotShowAreNamedOnceWhenTheReportIsPreviewed) {
    // The stored definition is changed as bytes: three objects go in before the first memo, and
    // the empty script gets a statement.
    QByteArray definition = conn().scalar("select bbdata from BB_FR3BB0 where BBID00 = 5").toByteArray();
    const qsizetype memo = definition.indexOf("<TfrxMemoView");
    ASSERT_GT(memo, 0);
    definition.insert(memo, "<TfrxPictureView Name=\"Logo\" Left=\"0\" Top=\"0\" Width=\"40\" Height=\"40\"/>"
                            "<TfrxBarCodeView Name=\"Code\" Left=\"50\" Top=\"0\" Width=\"90\" Height=\"30\"/>"
                            "<TfrxPictureView Name=\"Seal\" Left=\"600\" Top=\"0\" Width=\"40\" Height=\"40\"/>");
    // The replacement does nothing if the stored script reads differently; then only three objects
    // would be counted below and the test would fail.
    definition.replace("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\"",
                       "ScriptText.Text=\"begin&#13;&#10;  MemoTitle.Visible := False;&#13;&#10;end.\"");
    // The changed definition is bound as a parameter, so its quotes need no escaping.
    conn().exec("update BB_FR3BB0 set bbdata = :D where BBID00 = 5", {{"D", definition}});
    conn().commit();
    TFRMBB_FORM form;
    ASSERT_TRUE(form.LoadReport(5));
    RecordingMessageService::global().clear();
    form.BitBtn1->setEnabled(true);
    form.BitBtn1Click();
    // Runs the same loaded report a second time: both runs must reach the preview, but the message
    // must appear just once.
    form.BitBtn1Click();
    EXPECT_EQ(previewed.size(), 2);
    EXPECT_EQ(RecordingMessageService::global().texts(),
              QStringList{QStringLiteral("报表中有4个对象无法显示：图片、条形码、脚本")});
    // An ordinary report says nothing.
    ASSERT_TRUE(form.LoadReport(8));
    RecordingMessageService::global().clear();
    form.BitBtn1Click();
    EXPECT_TRUE(RecordingMessageService::global().texts().isEmpty());
}

} // namespace

// Opening a report, by Enter in the tree or by a click, says nothing and puts the focus in its
// first editor; an editor is checked when it is left, or on "确定".
TEST_F(IntegratedReports, OpeningAReportByEnterOrByClickShowsNoMessage) {
    TFRMBB_FORM form;
    form.resize(900, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The tree is not filled by the test, so showing the form must have done it. The search is
    // recursive because the report stands below its type.
    const QList<QTreeWidgetItem*> found =
        form.Treereport->findItems(QStringLiteral("血液库存汇总"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem* stock = found.first();
    // Focus changes and delayed calls can queue further events, so several short rounds are run
    // before the result is checked.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(10);
            QApplication::processEvents();
        }
    };
    // By Enter: the type opens, Down goes to the report, Enter opens it.
    form.Treereport->setFocus();
    form.Treereport->setCurrentItem(stock->parent());
    RecordingMessageService::global().clear();
    // The key goes to whichever widget has the focus, not to the tree by name, so a focus that has
    // strayed would make the test fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(stock->parent()->isExpanded());
    form.Treereport->setCurrentItem(stock);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(form.reportId(), 2);
    EXPECT_EQ(RecordingMessageService::global().texts(), QStringList());
    auto* groups = form.findChild<TSkinExpandComboBox*>(QStringLiteral("param1"));
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->hasFocus());

    // By a click, after Esc has taken the focus back to the tree.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(form.Treereport->hasFocus());
    // Moves the current row off the report first, so that the click really chooses it anew.
    form.Treereport->setCurrentItem(stock->parent());
    QTest::mouseClick(form.Treereport->viewport(), Qt::LeftButton, {}, form.Treereport->visualItemRect(stock).center());
    settle();
    EXPECT_EQ(form.reportId(), 2);
    EXPECT_EQ(RecordingMessageService::global().texts(), QStringList());

    // Leaving the empty list for the date is checked.
    groups = form.findChild<TSkinExpandComboBox*>(QStringLiteral("param1"));
    ASSERT_TRUE(groups && groups->hasFocus());
    QTest::keyClick(groups, Qt::Key_Tab);
    settle();
    // Exactly one message is expected, and the focus must return to the empty list, so the user
    // cannot tab past it.
    EXPECT_EQ(RecordingMessageService::global().texts(), QStringList(QStringLiteral("请输入正确的值!")));
    EXPECT_TRUE(groups->hasFocus());
}
