/*
 * Exercises the request list and the windows reached from it: the request dialog, the patient
 * record, the cross-match and the form preview. The list publishes its current row through globals
 * such as HandOverInpatientNo and CrossMatchRequestNo, which the next window picks up, so many
 * checks compare these with the selected request. Site parameters are set with setParam, at times
 * while a window is already open, to show when they take effect. Modal dialogs are answered by
 * prepared replies, a timer or a DialogScript, which must be in place before the click that opens
 * them. Expected rows refer to the demo data the fixture provides.
 */
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/StaffLookupEdit.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"
#include "bloodbank/requests/CrossMatchHandOver.h"
#include "bloodbank/requests/UnitXK_SXSQ00.h"
#include "bloodbank/requests/UnitXK_SXSQ00_EDIT.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "controls/DbGridEhFilterDlg.h"
#include "controls/ExpandComboBox.h"
#include "platform/reportengine/Report.h"
#include "reports/ReportPreview.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

class RequestWindowsTest : public BloodBankWindowTest {
protected:
    // A test may set OpenFormByName to a lambda that refers to its local variables. The hook is
    // global, so it is emptied here before a later test could call into a stack that is gone.
    void TearDown() override {
        OpenFormByName() = nullptr;
        BloodBankWindowTest::TearDown();
    }
    // Reads the loaded rows, not those the grid shows: a filter narrows the grid but leaves these
    // as they are.
    static QStringList numbers(TFrmXK_SXSQ00& w) {
        QStringList out;
        for (int i = 0; i < w.requests()->rowCount(); ++i)
            out << w.requests()->text(i, "SQDH00");
        return out;
    }
    // A failed ASSERT leaves only this helper, and the test goes on with the old row. A row hidden
    // by a filter cannot be selected this way, because setCurrentRow then keeps the current one.
    static void select(TFrmXK_SXSQ00& w, const QString& sqdh) {
        const int row = w.requests()->locate("SQDH00", sqdh);
        ASSERT_GE(row, 0) << sqdh.toStdString();
        w.setCurrentRow(row);
    }
};

// Records whether the shared transaction was still open when an error was shown.
class TransactionWatch : public RecordingMessageService {
public:
    // Installs itself for as long as it lives. Answers must therefore be given to this object, and
    // messages are read from it and not from messages().
    explicit TransactionWatch(db::Connection& c) : m_c(c) { SetMessageService(this); }
    ~TransactionWatch() override { SetMessageService(&RecordingMessageService::global()); }
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        openAtError = m_c.inTransaction();
        RecordingMessageService::showMessageDialog(caption, summary, details);
    }
    // True from the start, so a test that expects a rollback fails if no error is shown.
    bool openAtError = true;

private:
    db::Connection& m_c;
};

// Opens the list twice, because the parameter for the initial state is set between the two
// windows. In the first, 000011 stands before 00010, so the order is not that of descending text,
// which would put 000011 last.
TEST_F(RequestWindowsTest, ListOpensOnTheInitialStateAndHonoursTheParameter) {
    setParam("XK_SXSQBGDJ", "0"); // no report definition: no result panel, no form preview
    {
        TFrmXK_SXSQ00 w;
        w.show();
        // Entered in the last three days, in state 0, newest number first.
        EXPECT_EQ(numbers(w), (QStringList{"000011", "00010", "00007", "00006", "00004", "00003"}));
        EXPECT_EQ(w.cbbsqzt00->currentText(), QStringLiteral("申请"));
        EXPECT_EQ(w.focusWidget(), w.DBGridEh1); // arrows and F9 work at once
        EXPECT_TRUE(w.TBtnZXBX->defaultAction()->isVisible());
        EXPECT_TRUE(w.TBtnJS->defaultAction()->isVisible());
        EXPECT_FALSE(w.TBtnSQDYL->defaultAction()->isVisible());
        // Already filled on opening, without a row being selected by the test. Closing the window
        // empties it again, so that no later window takes over a stale patient.
        EXPECT_EQ(HandOverInpatientNo, QStringLiteral("260002"));
        w.close();
    }
    EXPECT_TRUE(HandOverInpatientNo.isEmpty());
    setParam("XK_SQDKJCPXZT", "1");
    TFrmXK_SXSQ00 w;
    w.show();
    EXPECT_EQ(numbers(w), QStringList{"00005"});
    // A request in state 0 cannot be deleted at this site.
    w.cbbsqzt00->setCurrentIndex(0);
    w.QueryRequests();
    select(w, "00003");
    w.TBtnDeleteClick();
    // Neither a question nor a refusal appears: with the initial state moved to 1, the delete does
    // nothing at all for a request in state 0.
    EXPECT_TRUE(messages().shown.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toInt(), 1);
}

TEST_F(RequestWindowsTest, DeleteAsksAndRemovesOnlyInitialRequests) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00004");
    messages().answer({false});
    w.TBtnDeleteClick();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 = '00004'").toInt(), 1);
    // Selected again, so that the second attempt does not depend on where the refused delete left
    // the current row.
    select(w, "00004");
    messages().answer({true});
    w.TBtnDeleteClick();
    EXPECT_EQ(messages().shown.last().caption, QStringLiteral("删除申请单确认"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 = '00004'").toInt(), 0);
    EXPECT_FALSE(conn().inTransaction());
    // locate gives -1 for a number it cannot find, so the list has been reloaded as well as the
    // table.
    EXPECT_EQ(w.requests()->locate("SQDH00", "00004"), -1);
}

TEST_F(RequestWindowsTest, ReceiveKeepsFirstTimeAndAlwaysReportsSuccess) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00010"); // received at entry
    const QString before = conn().scalar("SELECT JSSJ00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'").toString();
    w.TBtnJSClick();
    EXPECT_EQ(messages().last(), QStringLiteral("接收成功!"));
    // The stored time stays as it was, although the message reports success just as for a first
    // receipt.
    EXPECT_EQ(conn().scalar("SELECT JSSJ00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'").toString(), before);
    select(w, "00003");
    w.TBtnJSClick();
    EXPECT_FALSE(conn().scalar("SELECT JSRQ00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString().isEmpty());
    EXPECT_FALSE(conn().inTransaction());
}

// Request 00007 belongs to an outpatient, so the order made for it carries the registration 700009
// in ZYGHID. The order is found through BZ0000, which holds the request number.
TEST_F(RequestWindowsTest, TypingOrderOfAnOutpatientGoesToItsRegistration) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00007");
    messages().answer({true});
    w.TBtnZXBXClick();
    EXPECT_EQ(messages().shown[0].text, QStringLiteral("是否执行项目血型鉴定?"));
    EXPECT_EQ(messages().last(), QStringLiteral("执行成功!"));
    EXPECT_FALSE(conn().inTransaction());
    const auto rows = conn().rows("SELECT * FROM YJ_YW0000 WHERE BZ0000 = '00007'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("MZZYBZ").toString(), QStringLiteral("0"));
    EXPECT_EQ(rows[0].value("ZYGHID").toLongLong(), 700009);
    EXPECT_EQ(rows[0].value("XMZT00").toString(), QStringLiteral("3"));
    // A second time asks whether to execute again.
    messages().clear();
    messages().answer({false});
    w.TBtnZXBXClick();
    // Only the beginning and the end of the question are compared. What stands between them tells
    // of the earlier execution and changes with the run.
    EXPECT_TRUE(messages().shown[0].text.startsWith(QStringLiteral("项目：血型鉴定在")));
    EXPECT_TRUE(messages().shown[0].text.endsWith(QStringLiteral("已经执行过，是否继续执行?")));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM YJ_YW0000 WHERE BZ0000 = '00007'").toInt(), 1);
}

TEST_F(RequestWindowsTest, FailedTypingOrderRollsBackBeforeTheError) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00003");
    // The executing user's badge is unknown: the order is made, its execution fails.
    LoginBadgeNo = QStringLiteral("NOBODY");
    // Created after the window is shown, so that it records just the messages of the order.
    TransactionWatch watch(conn());
    watch.answer({true});
    w.TBtnZXBXClick();
    EXPECT_EQ(watch.shown.last().caption, QStringLiteral("执行出错!"));
    EXPECT_FALSE(watch.openAtError);
    EXPECT_FALSE(watch.texts().contains(QStringLiteral("执行成功!")));
    // The order had been made before its execution failed, so finding none shows that the rollback
    // covers both steps.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM YJ_YW0000 WHERE BZ0000 = '00003'").toInt(), 0);
}

// The missing parameter is reported before the question whether to execute, so no answer is
// prepared and no request has to be selected.
TEST_F(RequestWindowsTest, TypingOrderWithoutItemParameterSaysSo) {
    setParam("XK_XXJDZLXM", "");
    TFrmXK_SXSQ00 w;
    w.show();
    w.TBtnZXBXClick();
    EXPECT_EQ(messages().last(), QStringLiteral("参数(XK_XXJDZLXM-)未维护血型鉴定的诊疗项目,请确认！"));
}

TEST_F(RequestWindowsTest, CrossMatchHandsTheRequestOver) {
    QStringList opened;
    // Records the name instead of opening a window. The name is passed without the leading T under
    // which the class is registered.
    OpenFormByName() = [&](const QString& name) { opened << name; };
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00006");
    w.TBtnJCPXClick();
    EXPECT_EQ(opened, QStringList{"frmXK_JCPX00"});
    EXPECT_EQ(HandOverInpatientNo, QStringLiteral("260006"));
    EXPECT_EQ(CrossMatchRequestNo, QStringLiteral("00006"));
    // Without a forward group the site may forbid the cross-match.
    setParam("XK_JCPXSFYXXXWK", "N");
    conn().exec("UPDATE XK_BRXX00 SET ZDXX00 = NULL WHERE BRID00 = 10006");
    conn().commit();
    w.TBtnJCPXClick();
    EXPECT_EQ(messages().last(), QStringLiteral("血型为空，不允许交叉配血!"));
    // Still one: the refusal comes before the cross-match window is asked for.
    EXPECT_EQ(opened.size(), 1);
}

// F9 on a request in the list opens the cross-match on that request, in the main window as
// the technician works: patient 260003 has two open requests, 00003 and 00010.
TEST_F(RequestWindowsTest, F9OnARequestCrossMatchesThatRequest) {
    // The registry is shared by the whole program, so the test starts from an empty one and
    // registers the two windows it needs.
    ClearFormRegistry();
    RegisterFormClass<TFrmXK_SXSQ00>(QStringLiteral("TFrmXK_SXSQ00"));
    RegisterFormClass<TfrmXK_JCPX00>(QStringLiteral("TfrmXK_JCPX00"));
    messages().answer({false}); // the expiring blood at the first showing is not listed
    auto main = std::make_unique<TfrmMain>();
    main->resize(1400, 900);
    main->show();
    main->activateWindow();
    // Key presses depend on focus, and focus depends on an active window, so the test stops here
    // if the main window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* list = qobject_cast<TFrmXK_SXSQ00*>(main->ShowFormByName(QStringLiteral("frmXK_SXSQ00")));
    ASSERT_TRUE(list);
    // Each call first brings the list back to the front, because the previous F9 left the
    // cross-match window active. The result is null if the window in front afterwards is of
    // another kind.
    auto pressF9On = [&](const QString& sqdh) -> TfrmXK_JCPX00* {
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        select(*list, sqdh);
        list->DBGridEh1->setFocus();
        QTest::keyClick(list->DBGridEh1, Qt::Key_F9);
        QMdiSubWindow* sub = main->MdiArea->activeSubWindow();
        return sub ? qobject_cast<TfrmXK_JCPX00*>(sub->widget()) : nullptr;
    };
    auto listed = [](TfrmXK_JCPX00* w) {
        QStringList out;
        for (int i = 0; i < w->QuerySQD->rowCount(); ++i)
            out << w->QuerySQD->text(i, QStringLiteral("SQDH00"));
        return out;
    };

    TfrmXK_JCPX00* match = pressF9On(QStringLiteral("00010"));
    ASSERT_TRUE(match);
    // 00010 is the second of the patient's two requests, so being current shows that the window
    // went to the chosen request and did not stay on the first.
    EXPECT_EQ(match->CurrentRequest().value(QStringLiteral("SQDH00")).toString(), QStringLiteral("00010"));
    EXPECT_EQ(listed(match), QStringList({"00003", "00010"})); // the patient's other open request stays
    EXPECT_TRUE(match->LabSQD->text().contains(QStringLiteral("单采血小板"))) << match->LabSQD->text().toStdString();

    // Back in the list, F9 on the other request brings the same window to it.
    EXPECT_EQ(pressF9On(QStringLiteral("00003")), match);
    EXPECT_EQ(match->CurrentRequest().value(QStringLiteral("SQDH00")).toString(), QStringLiteral("00003"));

    // A site that matches the chosen request alone lists only that one.
    setParam("XK_JCPXSFZXSSXSQD", "Y");
    // The parameter changed while both windows were open, and the same cross-match window obeys it
    // at the next F9.
    EXPECT_EQ(pressF9On(QStringLiteral("00010")), match);
    EXPECT_EQ(listed(match), QStringList{"00010"});
    EXPECT_EQ(match->CurrentRequest().value(QStringLiteral("SQDH00")).toString(), QStringLiteral("00010"));

    // "平    铺" puts the two windows side by side, on a screen of 1024 by 768 as well.
    main->resize(1024, 768);
    QAction* tile = nullptr;
    for (QAction* a : main->WindowMenu->actions())
        if (a->text() == QStringLiteral("平    铺"))
            tile = a;
    ASSERT_TRUE(tile);
    tile->trigger();
    const QList<QMdiSubWindow*> subs = main->MdiArea->subWindowList();
    // Two windows after three F9 presses: the list and one cross-match window that was used again.
    ASSERT_EQ(subs.size(), 2);
    EXPECT_FALSE(subs[0]->isMaximized() || subs[1]->isMaximized());
    // Windows whose minimum sizes do not fit side by side would overlap, so a failure prints those
    // sizes.
    EXPECT_FALSE(subs[0]->geometry().intersects(subs[1]->geometry()))
        << subs[0]->minimumSizeHint().width() << "x" << subs[0]->minimumSizeHint().height() << " "
        << subs[1]->minimumSizeHint().width() << "x" << subs[1]->minimumSizeHint().height();
    // The main window and the windows inside it are destroyed before the registry they were opened
    // from is cleared.
    main.reset();
    ClearFormRegistry();
}

TEST_F(RequestWindowsTest, PrepareOpensTheRecordOfTheRequestsPatient) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00007");
    // The dialog is modal: close it as soon as it shows and check what it was given.
    QString brid, sqdh, cls;
    bool outpatient = false;
    // TBtnBXClick does not return while the dialog is open. A timer of 0 ms fires as soon as the
    // dialog's event loop runs, and the lambda then finds the dialog among the top-level widgets.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFrmXK_BRJBXX_EDIT*>(top); d && d->isVisible()) {
                // The globals are copied while the dialog is open, because CurrentSQDH is emptied
                // when it closes. If no dialog shows, the copies stay empty and the checks below
                // fail.
                brid = CurrentBRID;
                sqdh = CurrentSQDH;
                cls = CurrentMZZYBZ;
                outpatient = d->RadMZH->isChecked();
                d->reject();
            }
    });
    w.TBtnBXClick();
    EXPECT_EQ(brid, QStringLiteral("10009"));
    EXPECT_EQ(sqdh, QStringLiteral("00007"));
    EXPECT_EQ(cls, QStringLiteral("门诊"));
    EXPECT_TRUE(outpatient);
    EXPECT_TRUE(CurrentSQDH.isEmpty()); // emptied when the dialog closed
    EXPECT_EQ(w.requests()->text(w.currentRow(), "SQDH00"), QStringLiteral("00007"));
}

// Goes through the dialog in the order a user would: a patient without a record is refused, then
// one with a record fills the fields, and the save names one missing entry at a time, first the
// amount and then the doctor. After a successful save the dialog stays open for the next request.
TEST_F(RequestWindowsTest, NewRequestForARecordedPatient) {
    setParam("XK_SQDKJCPXZT", "1");
    TFrmXK_SXSQ00_EDIT dialog;
    dialog.SetEditMode("add");
    dialog.show();
    dialog.zyh000->setText("260007"); // no record yet
    dialog.LookupPatientByNumber();
    EXPECT_EQ(messages().last(), QStringLiteral("该患者基本信息要先进行录入!"));
    EXPECT_FALSE(RequestPatientId.isValid());
    dialog.zyh000->setText("260003");
    dialog.LookupPatientByNumber();
    EXPECT_EQ(dialog.xm0000->text(), QStringLiteral("王小明"));
    EXPECT_EQ(dialog.zdxx00->text(), QStringLiteral("O"));
    EXPECT_EQ(dialog.ch0000->text(), QStringLiteral("21"));
    EXPECT_EQ(dialog.ksmc00->text(), QStringLiteral("骨科"));
    EXPECT_EQ(dialog.LCZDMC->text(), QStringLiteral("股骨颈骨折"));
    dialog.BtnSave->click();
    EXPECT_EQ(messages().last(), QStringLiteral("预定输血量不能为空"));
    dialog.SXSL00->setText("2");
    dialog.BtnSave->click();
    EXPECT_EQ(messages().last(), QStringLiteral("申请医师不能为空"));
    // Sets the shown name together with the code 3003, and it is the code that the save stores in
    // SQYSBH.
    dialog.SQYSMC->presetChoice(QStringLiteral("徐明"), "3003");
    choose(dialog.SFJWSX, QStringLiteral("有"));
    choose(dialog.cbbSXCF00, QStringLiteral("红细胞"));
    dialog.BtnSave->click();
    EXPECT_EQ(messages().last(), QStringLiteral("增加输血申请单成功!"));
    // 00012 follows the highest demo number, 000011, by value and is written with five digits. The
    // state "1" stored with it comes from the parameter set at the top.
    const auto r = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = '00012'").value(0);
    EXPECT_EQ(r.value("SQZT00").toString(), QStringLiteral("1"));
    // The stored flag runs against what one expects: "有" is "0", and "无" is "1", as the test of
    // editing shows.
    EXPECT_EQ(r.value("SFJWSX").toString(), QStringLiteral("0"));
    EXPECT_EQ(r.value("ZYID00").toLongLong(), 900003);
    EXPECT_EQ(r.value("SQYSBH").toLongLong(), 3003);
    EXPECT_EQ(r.value("CH0000").toString(), QStringLiteral("21"));
    EXPECT_EQ(r.value("SXCF00").toString(), QStringLiteral("红细胞"));
    // The dialog is empty for the next request, neither class chosen.
    EXPECT_TRUE(dialog.xm0000->text().isEmpty());
    EXPECT_TRUE(dialog.csrq00->text().isEmpty());
    EXPECT_FALSE(dialog.RadZYH->isChecked());
    EXPECT_FALSE(dialog.RadMZH->isChecked());
    // A number typed then is looked up in the class of the last patient.
    dialog.zyh000->setText("260005");
    dialog.LookupPatientByNumber();
    EXPECT_TRUE(dialog.RadZYH->isChecked());
    EXPECT_EQ(dialog.xm0000->text(), QStringLiteral("钱志刚"));
    dialog.reject();
}

// The dialog shows the doctor by name, while the table keeps a code. Only the amount is changed
// here, so the code 3005 has to survive a save in which the doctor was not picked again.
TEST_F(RequestWindowsTest, EditRequestKeepsTheDoctorUnlessPickedAgain) {
    TFrmXK_SXSQ00_EDIT dialog;
    dialog.SetEditMode("edit");
    dialog.SetSQDH00("00007");
    dialog.show();
    EXPECT_TRUE(dialog.RadMZH->isChecked());
    EXPECT_EQ(dialog.SFJWSX->currentText(), QStringLiteral("无"));
    EXPECT_EQ(dialog.SXSL00->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.SQYSMC->currentText(), QStringLiteral("马超"));
    dialog.SXSL00->setText("3");
    dialog.BtnSave->click();
    EXPECT_EQ(messages().last(), QStringLiteral("修改输血申请单成功!"));
    const auto r = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = '00007'").value(0);
    EXPECT_DOUBLE_EQ(r.value("SXSL00").toDouble(), 3.0);
    EXPECT_EQ(r.value("SQYSBH").toLongLong(), 3005);
    EXPECT_EQ(r.value("SFJWSX").toString(), QStringLiteral("1"));
    EXPECT_EQ(r.value("MZZYBZ").toString(), QStringLiteral("门诊"));
}

TEST_F(RequestWindowsTest, RequestFormPreviewFillsTheMemos) {
    TFrmXK_SXSQ00 w;
    w.show();
    select(w, "00006");
    // Changed after the window opened, so the parameter is read when the button is clicked. With
    // "0" there is no form to show and a message appears instead.
    setParam("XK_SXSQBGDJ", "0");
    w.TBtnSQDYLClick();
    EXPECT_EQ(messages().last(), QStringLiteral("输血申请对应的检验项目报告单位定义!"));
    setParam("XK_SXSQBGDJ", "1");
    QList<rep::Document> shown;
    // The hook receives the finished document in place of a preview window. It writes to a local
    // list, so it is removed right after the click.
    SetReportPreviewHook([&](const rep::Document& doc) { shown << doc; });
    w.TBtnSQDYLClick();
    SetReportPreviewHook(nullptr);
    ASSERT_EQ(shown.size(), 1);
    const rep::Page& page = shown[0].pages.value(0);
    EXPECT_EQ(page.findByName("Memo1")->text, QStringLiteral("滨江市第一人民医院"));
    EXPECT_EQ(page.findByName("Memo6")->text, QStringLiteral("孙美玲"));
    EXPECT_EQ(page.findByName("Memo26")->text, QStringLiteral("有")); // stored "0"
    EXPECT_EQ(page.findByName("Memo34")->text, QStringLiteral("2 U"));
}

// The demo shows report 60 (pre-transfusion tests) beside the requests: 00004 has three of its
// six results, 00006 all, 00010 none.
TEST_F(RequestWindowsTest, LabResultPanelFollowsTheCurrentRequest) {
    TFrmXK_SXSQ00 w;
    w.show();
    EXPECT_TRUE(w.PanelJYJG->isVisibleTo(&w));
    EXPECT_TRUE(w.TBtnSQDYL->defaultAction()->isVisible());
    select(w, "00004");
    // Items by code (ALT, HB, HBSAG, HCV, HIV, TP), two to a line: the first name + " :" padded on
    // the left to 10, the second's name + ": "; results padded on the right to 14 (a Chinese
    // character counts two); an absent result stays empty; an empty line after each line.
    const QString blank14(14, ' ');
    // Worked widths: "18" takes 2 of the 14 places and gets 12 blanks, while "阴性" counts 4 and
    // gets 10. The three first names here are 16, 12 and 10 wide before their " :", already past
    // 10 places, so none is padded on the left.
    EXPECT_EQ(w.MemoJYJG->toPlainText(),
              QStringLiteral("丙氨酸氨基转移酶 :18") + QString(12, ' ') + QStringLiteral("血红蛋白: 72") + QString(12, ' ') +
                  QStringLiteral("\n\n") + QStringLiteral("乙肝表面抗原 :") + blank14 + QStringLiteral("丙肝抗体: ") + blank14 +
                  QStringLiteral("\n\n") + QStringLiteral("艾滋病抗体 :阴性") + QString(10, ' ') + QStringLiteral("梅毒抗体: ") + blank14 +
                  QStringLiteral("\n\n"));
    select(w, "00006");
    EXPECT_TRUE(w.MemoJYJG->toPlainText().startsWith(QStringLiteral("丙氨酸氨基转移酶 :25") + QString(12, ' ') +
                                                     QStringLiteral("血红蛋白: 86")));
    select(w, "00010");
    const QStringList lines = w.MemoJYJG->toPlainText().split('\n');
    // Three lines of items, each followed by an empty one, end in six line breaks, and splitting
    // at those gives seven parts, the last one empty. The second pair of items is therefore at
    // index 2.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("乙肝表面抗原 :") + blank14 + QStringLiteral("丙肝抗体: ") + blank14);
    // A short name is padded on the left: an odd item of a report of its own.
    conn().exec("INSERT INTO XK_JYBGXM (JYXMID, BGDJID, JYXMBH, JYXMMC, JGLX00, BGXMID) VALUES (90, 70, 'HB', 'Hb', '0', 6006)");
    conn().exec("INSERT INTO XK_SQDJG0 (SQDH00, ZYID00, BGXMID, JYJG00) VALUES ('00010', 900003, 6006, '98')");
    conn().commit();
    setParam("XK_SXSQBGDJ", "70");
    // The panel is filled when the current request changes, so the test moves away and back to
    // make the new parameter count.
    select(w, "00006");
    select(w, "00010");
    // "Hb :" is 4 characters and gets 6 blanks on the left to reach 10, and "98" gets 12 on the
    // right to reach 14. With no second item the line ends there, still followed by an empty one.
    EXPECT_EQ(w.MemoJYJG->toPlainText(), QStringLiteral("      Hb :98") + QString(12, ' ') + QStringLiteral("\n\n"));
}

TEST_F(RequestWindowsTest, FilterNarrowsTheListAndRefreshClearsIt) {
    TFrmXK_SXSQ00 w;
    w.show();
    ASSERT_EQ(w.requests()->rowCount(), 6);
    select(w, "00006");
    const int nameColumn = 2; // 姓名
    // The filter dialog works on the column of the current cell and proposes that cell's text, so
    // the cell is moved to the name column in the row already selected.
    w.DBGridEh1->setCurrentIndex(w.DBGridEh1->model()->index(w.DBGridEh1->currentIndex().row(), nameColumn));
    {
        // The script must exist before the click, since the dialog is modal and the click does not
        // return until it is closed. The count after it proves that the dialog really came up.
        DialogScript<FilterConditionDialog> script([](FilterConditionDialog& d) {
            EXPECT_EQ(d.EdtString->text(), QStringLiteral("孙美玲"));
            // One character from the middle of the name is enough, so the filter matches part of a
            // text.
            d.EdtString->setText(QStringLiteral("美"));
            d.BtnOK->click();
        });
        w.TBtnFilter->click();
        EXPECT_EQ(script.shown, 1);
    }
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(w.requests()->rowCount(), 6); // the rows stay loaded
    EXPECT_EQ(w.requests()->text(w.currentRow(), "SQDH00"), QStringLiteral("00006"));
    EXPECT_EQ(HandOverInpatientNo, QStringLiteral("260006"));
    // The navigator walks the rows shown; a row filtered out cannot be made current.
    w.findChild<QToolButton*>("NavLast")->click();
    EXPECT_EQ(w.requests()->text(w.currentRow(), "SQDH00"), QStringLiteral("00006"));
    // Row 00004 is loaded but filtered out, so the call leaves the current row where it was and
    // does not show the hidden one.
    w.setCurrentRow(w.requests()->locate("SQDH00", "00004"));
    EXPECT_EQ(w.requests()->text(w.currentRow(), "SQDH00"), QStringLiteral("00006"));
    // 查询 keeps the filter; 刷新 clears it first.
    w.TBtnQuery->click();
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    w.TBtnRefresh->click();
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 6);
    w.findChild<QToolButton*>("NavLast")->click();
    // The same button now reaches the last of the six rows, and the patient handed over follows
    // it.
    EXPECT_EQ(w.requests()->text(w.currentRow(), "SQDH00"), QStringLiteral("00003"));
    EXPECT_EQ(HandOverInpatientNo, QStringLiteral("260003"));
}

TEST_F(RequestWindowsTest, OptionChoosesTheShownColumns) {
    TFrmXK_SXSQ00 w;
    w.show();
    const int bed = 6; // 床号
    ASSERT_FALSE(w.DBGridEh1->isColumnHidden(bed));
    // The right list holds the columns that are shown. Moving the bed column to the left and
    // confirming hides it in the grid.
    DialogScript<TDBgridEhAgentDialog> script([](TDBgridEhAgentDialog& d) {
        const auto found = d.ListRight->findItems(QStringLiteral("床号"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setSelected(true);
        d.BtnLeft->click();
        d.BtnOK->click();
    });
    w.TBtnOption->click();
    EXPECT_EQ(script.shown, 1);
    EXPECT_TRUE(w.DBGridEh1->isColumnHidden(bed));
    // The neighbouring column stays visible, so the choice was applied to the right position.
    EXPECT_FALSE(w.DBGridEh1->isColumnHidden(bed + 1));
}
