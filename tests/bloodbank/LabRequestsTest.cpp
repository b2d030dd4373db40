/*
 * Places lab orders, gives them barcodes, executes and deletes them, through the two windows that
 * hold the lab-request page and through the service calls beneath it. The window tests load a
 * patient's orders into the page, work its buttons or call its handlers, then compare its list
 * with the order rows in YJ_YW0000 and the sample rows in JY_YW0000. A typed barcode stays in the
 * page's list until execution writes the sample. Parameters and the handed-over admission decide
 * what the page offers, so the tests set them before they build the window.
 */
#include "bloodbank/patients/LabRequestPage.h"
#include "bloodbank/patients/LabRequests.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT_NP.h"
#include "controls/SkinInputEdit.h"
#include "lab/LabSampleService.h"
#include "lab/LabTypes.h"
#include "lab/SampleArrangement.h"
#include "controls/Skindisplayinput.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QApplication>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// The helpers work the page as a user would, while samples() and orderState() read the database
// directly, so a wrong list in the page cannot confirm itself.
class LabRequestsTest : public BloodBankWindowTest {
protected:
    // Both values are globals that outlive a window. Left set, they would hand this test's
    // admission to the next record dialog, and the test that expects an empty list without an
    // admission would depend on the order of the tests.
    void TearDown() override {
        CurrentZYID = 0;
        CurrentMZZYBZ = QStringLiteral("1");
        BloodBankWindowTest::TearDown();
    }
    // The lab-request window on the patient of an inpatient number.
    static void findPatient(TLabRequestPage* page, const QString& number) {
        // The search takes its number from the field, so the field is filled first. An empty
        // number lists the orders of all patients.
        page->EdtZYH000->setText(number);
        page->FindPatient();
    }
    // Gives -1 when the document is not in the list. Tests use that both ways: a row of 0 or more
    // proves an order is listed, -1 that it has left the list. Rows change with every reload, so
    // look the row up again afterwards.
    static int rowOf(TLabRequestPage* page, qint64 document) {
        return page->requests()->locate(QStringLiteral("YJDJH0"), QString::number(document));
    }
    // Chooses a lab item in the lookup as the popup would and leaves the lookup.
    static void orderItem(TLabRequestPage* page, qint64 itemId) {
        // The click comes first because it puts the page into its adding state, in which the
        // lookup is enabled.
        page->BtnAdd->click();
        // The result is filled by hand, so the item need not exist in the lookup's list. The
        // failing order uses this to send the unknown item 424242 as far as the database.
        page->IEdtZLXM->ResultList = QStringList{QStringLiteral("项目"), QString::number(itemId), QString(), QString(),
                                                 QStringLiteral("25"), QString::number(itemId)};
        page->AddChosenItem();
    }
    // Empty while the order has no sample. The fixed order makes the first row the one with the
    // lowest JYYWID.
    QList<QVariantMap> samples(qint64 document) {
        return conn().rows("SELECT * FROM JY_YW0000 WHERE YJDJH0 = :D ORDER BY JYYWID", {{"D", document}});
    }
    // The tests meet "0" and "1" as open, "2" as charged and "3" as executed. A missing order
    // gives an empty text.
    QString orderState(qint64 document) {
        return conn().scalar("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", document}}).toString();
    }
};

TEST_F(LabRequestsTest, ButtonsFollowTheRequestState) {
    TLabRequestPage page(LabRequestWindow::RequestWindow);
    const struct {
        const char* state;
        bool add, del, cancel, lookup, editable;
    } cases[] = {{"ADD", false, false, true, true, true},
                 {"browse", true, true, false, false, false},
                 {"Edit", false, false, true, true, true},
                 {"OTHER", false, false, true, true, true}}; // another text changes nothing
    // One page goes through the cases in this order, and the last depends on it: "OTHER" has to
    // find the buttons as "Edit" left them. Placed after "browse" it would need that row's values.
    // The mixed spellings show that upper and lower case do not matter.
    for (const auto& c : cases) {
        page.SetRequestButtons(QString::fromLatin1(c.state));
        EXPECT_EQ(page.BtnAdd->isEnabled(), c.add) << c.state;
        EXPECT_EQ(page.BtnDelete->isEnabled(), c.del) << c.state;
        EXPECT_EQ(page.BtnCancel->isEnabled(), c.cancel) << c.state;
        EXPECT_EQ(page.IEdtZLXM->isEnabled(), c.lookup) << c.state;
        EXPECT_EQ(page.gridEditable(), c.editable) << c.state;
    }
}

TEST_F(LabRequestsTest, OrderCallsCarryEveryNamedParameter) {
    LabOrderArgs a;
    a.opFlag = 2;
    a.itemId = 6001;
    a.admissionId = 900002;
    a.patientClass = "1";
    a.orderingDept = 203;
    a.executingDept = 12;
    a.userId = 1001;
    const db::ProcCall ys = LabOrderCall(LabRequestWindow::RecordDialog, a);
    const db::ProcCall xk = LabOrderCall(LabRequestWindow::RequestWindow, a);
    // Both calls are built from the same arguments, so the difference in name comes from the
    // window alone.
    EXPECT_EQ(ys.name(), QStringLiteral("SP_YS_JYSQWH"));
    EXPECT_EQ(xk.name(), QStringLiteral("SP_XK_JYSQWH"));
    QStringList names;
    for (const auto& p : ys.params())
        names << p.name;
    // The whole list is compared, order included, so a parameter added, dropped, renamed or moved
    // fails here.
    EXPECT_EQ(names, QStringList({"PYJDJH0", "PDTZYJD", "PZLXMID", "PGHID00", "PZDID00", "PZDMC00", "PZXMID0", "PMZZYBZ",
                                  "PTZBZ00", "PJZBZ00", "PKDYS00", "PKDKSBH", "PYJKSBH", "PSL0000", "PBZ0000", "POPFLAG",
                                  "PCZY000", "PBBID00", "PZXJG00", "PZXBZ00", "PBH0000", "PCOMMIT"}));
    // No document was set in the arguments, and 0 stands for a new order. The values further down
    // that were not set either, "N", 1 and "Y", are the defaults of the call.
    EXPECT_EQ(ys.value("PYJDJH0").toLongLong(), 0);
    // The two departments have different numbers, 12 and 203, so that an exchange of the executing
    // and the ordering one is noticed.
    EXPECT_EQ(ys.value("PYJKSBH").toLongLong(), 12);
    EXPECT_EQ(ys.value("PKDKSBH").toLongLong(), 203);
    EXPECT_EQ(ys.value("PKDYS00").toLongLong(), 1001);
    // The one user number fills two parameters, PKDYS00 above and this one.
    EXPECT_EQ(ys.value("PCZY000").toLongLong(), 1001);
    EXPECT_EQ(ys.value("PTZBZ00").toString(), QStringLiteral("N"));
    EXPECT_EQ(ys.value("PSL0000").toInt(), 1);
    EXPECT_EQ(ys.value("POPFLAG").toInt(), 2);
    EXPECT_EQ(ys.value("PCOMMIT").toString(), QStringLiteral("Y"));
    // A value that was not given goes out as null, not as 0 or an empty text.
    EXPECT_TRUE(ys.value("PZDID00").isNull());
}

TEST_F(LabRequestsTest, RecordDialogOrdersForTheHandedOverAdmissionAndItsExecutingDepartment) {
    // Names the department that executes the orders of this dialog. The 12 comes back below in the
    // new order's YJKSBH, while the ordering department remains 101.
    setParam("XK_BXSQDFWKS", "12");
    CurrentZYID = 900002;
    // The class of patient is handed over as a word, but the order must store its code: "住院"
    // becomes "1" in MZZYBZ.
    CurrentMZZYBZ = QStringLiteral("住院");
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("edit");
    dialog.SetBRID00("10002");
    dialog.show();
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    TLabRequestPage* page = dialog.LabRequests;
    EXPECT_EQ(page->requests()->rowCount(), 0); // the demo's orders go to the blood bank, not to 12
    // The parameter's 12 does not reach this filter: the items offered are still those of
    // department 101, although the order goes to 12.
    EXPECT_EQ(page->IEdtZLXM->QueryOption.FilterStr, QStringLiteral("ZXKSBH = 101"));
    orderItem(page, 6003);
    EXPECT_FALSE(conn().inTransaction());
    ASSERT_EQ(page->requests()->rowCount(), 1);
    const qint64 doc = page->requests()->text(0, "YJDJH0").toLongLong();
    // value(0) gives an empty map when there is no such row, so a lost order fails the comparisons
    // below instead of ending the run.
    const QVariantMap order = conn().rows("SELECT * FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).value(0);
    EXPECT_EQ(order.value("YJKSBH").toLongLong(), 12);
    EXPECT_EQ(order.value("KDKSBH").toLongLong(), 101);
    EXPECT_EQ(order.value("ZYGHID").toLongLong(), 900002);
    EXPECT_EQ(order.value("MZZYBZ").toString(), QStringLiteral("1"));
    EXPECT_EQ(order.value("XMZT00").toString(), QStringLiteral("0"));
    EXPECT_TRUE(page->BtnAdd->isEnabled());
    // Deleting it asks first, then the list is read again.
    page->setCurrentRow(0);
    // The answer has to be waiting before the handler runs, because the question is asked and
    // answered inside it.
    messages().answer({true});
    page->BtnDeleteClick();
    EXPECT_EQ(messages().shown.last().caption, QStringLiteral("提示"));
    // The row itself is gone; deleting does not merely change the order's state.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 0);
    EXPECT_EQ(page->requests()->rowCount(), 0);
}

TEST_F(LabRequestsTest, RecordDialogWithoutHandedOverAdmissionListsNothing) {
    TFrmXK_BRJBXX_EDIT dialog;
    dialog.SetEditMode("edit");
    dialog.show();
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    // The list is open and empty, which is more than a list not read at all: the query ran for no
    // admission and found nothing.
    EXPECT_TRUE(dialog.LabRequests->requests()->isOpen());
    EXPECT_EQ(dialog.LabRequests->requests()->rowCount(), 0);
}

TEST_F(LabRequestsTest, FailedOrderIsRolledBackBeforeItsError) {
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    // Counted after the search, so that the comparison at the end sees just what the failed order
    // did to the list.
    const int before = page->requests()->rowCount();
    orderItem(page, 424242); // no such item
    // An assertion, because last() on an empty list is not allowed.
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(messages().shown.last().caption, QStringLiteral("错误"));
    // An open transaction here would hold its locks while the user reads the error.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(page->requests()->rowCount(), before);
}

TEST_F(LabRequestsTest, ChargedOrdersCanBeNeitherDeletedNorExecuted) {
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260006");
    // A charged order is still in the list of open ones, so the user can choose it and the
    // handlers themselves have to refuse it.
    const int row = rowOf(page, 410003);
    ASSERT_GE(row, 0);
    page->setCurrentRow(row);
    // The handlers are called directly, so the refusal comes from them and does not depend on a
    // button being disabled.
    page->BtnDeleteClick();
    EXPECT_EQ(messages().last(), QStringLiteral("此单已经收费了，不能删除！"));
    page->BtnExecuteClick();
    EXPECT_EQ(messages().last(), QStringLiteral("此单已经收费!"));
    // Both refusals come before anything is written: the state is still "2" and no sample has
    // appeared.
    EXPECT_EQ(orderState(410003), QStringLiteral("2"));
    EXPECT_TRUE(samples(410003).isEmpty());
    EXPECT_TRUE(LabOrderOpen("0"));
    EXPECT_TRUE(LabOrderOpen("1"));
    EXPECT_FALSE(LabOrderOpen("3"));
}

TEST_F(LabRequestsTest, TypedBarcodeMustHaveTheRequiredLength) {
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    const int row = rowOf(page, 410001);
    ASSERT_GE(row, 0);
    page->setCurrentRow(row);
    // Eleven characters where ten are required, so the number is refused and the row's barcode
    // stays empty. The next one has ten once its outer blanks are cut off.
    page->EdtTXM->setText("18121700011");
    page->EdtTXMEnter();
    EXPECT_EQ(messages().last(), QStringLiteral("条码号18121700011编码的格式不对!请检查是否输入正确！"));
    EXPECT_TRUE(page->requests()->text(row, "TXM000").isEmpty());
    page->EdtTXM->setText(" 1812170001 ");
    page->EdtTXMEnter();
    EXPECT_EQ(page->requests()->text(row, "TXM000"), QStringLiteral("1812170001"));
    EXPECT_TRUE(samples(410001).isEmpty()); // in the list only
    // Without the key no barcode is taken.
    conn().exec("DELETE FROM XT_XTCS00 WHERE NAME00 = 'JY_TXMLENGTH'");
    conn().commit();
    // With the key gone the length is 0, which does not mean that any length will do: BarcodeFits
    // then refuses even the ten characters accepted above.
    EXPECT_EQ(RequiredBarcodeLength(conn()), 0);
    EXPECT_FALSE(BarcodeFits("1812170001", 0));
}

// "增加(&A)" and "修改" make the list's barcode column typable (with the length of
// "条形码："); "取消" and every reload make the list read-only again.
TEST_F(LabRequestsTest, TheBarcodeColumnIsTypedIntoWhileAddingOrEditing) {
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    const int row = rowOf(page, 410001);
    ASSERT_GE(row, 0);
    TRowsTableModel* m = page->requests();
    int barcode = -1, name = -1;
    // The columns are found by field name, so the test holds when the list's columns are
    // rearranged.
    for (int c = 0; c < m->columns().size(); ++c) {
        if (m->columns()[c].field == QLatin1String("TXM000"))
            barcode = c;
        if (m->columns()[c].field == QLatin1String("XM0000"))
            name = c;
    }
    ASSERT_GE(barcode, 0);
    // "BROWSE" stands last on purpose: it leaves the list read-only, which the refusal right after
    // the loop needs.
    for (const char* state : {"ADD", "EDIT", "BROWSE"}) {
        SCOPED_TRACE(state);
        page->SetRequestButtons(QString::fromLatin1(state));
        const bool editable = QLatin1String(state) != QLatin1String("BROWSE");
        // Two locks have to agree, the grid's edit triggers and the model's flag for the cell.
        // With one of them wrong, the cell would either not open or open without taking the text.
        EXPECT_EQ(page->DBGridEhJYSQ->editTriggers() != QAbstractItemView::NoEditTriggers, editable);
        EXPECT_EQ(bool(m->flags(m->index(row, barcode)) & Qt::ItemIsEditable), editable);
        EXPECT_FALSE(m->flags(m->index(row, name)) & Qt::ItemIsEditable); // the order's own data
    }
    // The barcode has the right length, so the refusal can come only from the read-only state.
    EXPECT_FALSE(m->setData(m->index(row, barcode), QStringLiteral("1812170001"), Qt::EditRole));
    page->SetRequestButtons(QStringLiteral("EDIT"));
    messages().clear();
    // The state now allows typing, and the length is what fails: six characters instead of ten.
    // The model makes this check itself, so it holds for whichever way the text arrives.
    EXPECT_FALSE(m->setData(m->index(row, barcode), QStringLiteral("181217"), Qt::EditRole));
    EXPECT_EQ(messages().last(), QStringLiteral("条码号181217编码的格式不对!请检查是否输入正确！"));
    EXPECT_TRUE(m->text(row, "TXM000").isEmpty());
    // Typed into the grid's cell as a user does.
    page->setCurrentRow(row);
    page->DBGridEhJYSQ->setFocus();
    // The grid may show the rows through a proxy model in another order, so the row is taken from
    // the grid's own current cell and not from the row found in the request list.
    const QModelIndex cell = page->DBGridEhJYSQ->model()->index(page->DBGridEhJYSQ->currentIndex().row(), barcode);
    page->DBGridEhJYSQ->setCurrentIndex(cell);
    page->DBGridEhJYSQ->edit(cell);
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    // The keys go to whatever has the focus. Without this check they could land outside the cell,
    // and the failure would show only later as an empty barcode.
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("1812170001"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the grid commits a cell on Enter once the key is handled
    EXPECT_EQ(m->text(row, "TXM000"), QStringLiteral("1812170001"));
    EXPECT_TRUE(samples(410001).isEmpty()); // in the list only
}

TEST_F(LabRequestsTest, ExecutedSpecimenReachesTheLabWorkstationsSampleList) {
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    EXPECT_EQ(page->EdtXM0000->text(), QStringLiteral("李桂兰"));
    page->setCurrentRow(rowOf(page, 410001));
    // Without a barcode nothing is executed.
    page->BtnExecuteClick();
    // The refusal comes before the charge: the state stays "1" and there is no sample.
    EXPECT_EQ(messages().last(), QStringLiteral("此单未输入条码!"));
    EXPECT_EQ(orderState(410001), QStringLiteral("1"));
    EXPECT_TRUE(samples(410001).isEmpty());

    page->EdtTXM->setText("1812170001");
    page->EdtTXMEnter();
    page->BtnExecuteClick();
    EXPECT_EQ(messages().last(), QStringLiteral("执行成功!"));
    EXPECT_FALSE(conn().inTransaction());
    // Execution does two things together: it moves the order from "1" to "3" and leaves one sample
    // carrying the barcode.
    EXPECT_EQ(orderState(410001), QStringLiteral("3"));
    const auto rows = samples(410001);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("TXM000").toString(), QStringLiteral("1812170001"));
    EXPECT_EQ(rows[0].value("JGZT00").toString(), QStringLiteral("2"));
    // The first two digits of 1812170001. The lab's scan below passes the same "18" as its prefix.
    EXPECT_EQ(rows[0].value("SGCJQZ").toString(), QStringLiteral("18"));
    EXPECT_EQ(rows[0].value("YXBZ00").toString(), QStringLiteral("N"));
    EXPECT_EQ(rows[0].value("BBCJR0").toLongLong(), 1001);
    EXPECT_EQ(rows[0].value("BBSDR0").toLongLong(), 1001);
    // The time comes from the clock, so just its length is checked, eight characters as in
    // 10:15:00.
    EXPECT_EQ(rows[0].value("BBSDSJ").toString().size(), 8);
    EXPECT_EQ(rowOf(page, 410001), -1); // executed orders leave the open list

    // The lab scans the barcode on its blood-group analyser and lists the sample.
    const QString today = conn().scalar("SELECT TO_CHAR(SYSDATE, 'YYYYMMDD') FROM DUAL").toString();
    // From here the test takes the lab's side, with another user. The barcode and prefix must be
    // those stored by the execution, and the analyser and day must be the same in this input and
    // in the list query, or the sample would not be found.
    lab::ArrangeInput in;
    in.barcode = "1812170001";
    in.prefix = "18";
    in.requestItems = "0,6001,6003,5001,5002";
    in.instrument = "LX";
    in.listDate = today;
    in.sampleNumber = lab::SampleNumber("LX", QString::number(lab::NextSampleNumber(conn(), "LX")));
    in.userId = 2001;
    ASSERT_EQ(lab::ArrangeByBarcode(conn(), in), lab::ArrangeOutcome::Arranged);
    // Asks for the pending samples of the same analyser and day, by the query that builds the
    // lab's list, and looks for the patient by name.
    const lab::SampleListQuery q = lab::BuildSampleListQuery(lab::ModePending, "A", "LX", today, "YBH000", false);
    QStringList names;
    for (const auto& r : conn().rows(q.sql, q.params))
        names << r.value("BRXM00").toString();
    EXPECT_TRUE(names.contains(QStringLiteral("李桂兰"))) << names.join(',').toStdString();
}

TEST_F(LabRequestsTest, SignedInWithoutRewritingAnEarlierCollection) {
    setParam("XK_SFZJCJHQS", "Y");
    // The hospital system collected the specimen of the document before.
    conn().exec("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, TXM000, SGCJQZ, JGZT00, BBCYRQ) "
                "VALUES (60, 410002, 6003, 10002, 900002, '1', '1812010009', '18', '1', '20261201')");
    conn().commit();
    LabExecution e;
    e.document = 410002;
    // Differs on purpose from the stored 1812010009, so that an overwritten barcode would be seen.
    e.barcode = "1812170002";
    e.barcodeFlow = true;
    e.badgeNo = "XK01";
    e.userId = 1001;
    e.deptId = 101;
    EXPECT_EQ(ExecuteLabOrder(conn(), LabRequestWindow::RequestWindow, "1", e), LabExecutionOutcome::Executed);
    const QVariantMap first = samples(410002).value(0);
    // Signing in moves the sample from "1" to "2" and leaves the barcode and day of the first
    // collection as they were.
    EXPECT_EQ(first.value("JGZT00").toString(), QStringLiteral("2"));
    EXPECT_EQ(first.value("TXM000").toString(), QStringLiteral("1812010009"));
    EXPECT_EQ(first.value("BBCYRQ").toString(), QStringLiteral("20261201"));
}

TEST_F(LabRequestsTest, ExecutionWithoutSpecimenRollsTheChargeBack) {
    // An order whose item takes no specimen: the barcode flow finds no sample to sign in.
    db::ProcCall add(QStringLiteral("SP_YS_JYSQWH"));
    // PYJDJH0 goes in as 0 and comes back as the new document's number, read below. The order is
    // placed by a call of its own beforehand, because it has to outlast the rollbacks in the loop.
    add.out("PYJDJH0", 0).in("PZLXMID", 7001).in("PGHID00", 900002).in("PMZZYBZ", "1").in("POPFLAG", 2).in("PCOMMIT", "Y");
    add.execute(conn());
    LabExecution e;
    e.document = add.value("PYJDJH0").toLongLong();
    e.barcode = "1812170003";
    e.barcodeFlow = true;
    e.badgeNo = "XK01";
    e.userId = 1001;
    e.deptId = 101;
    // Both windows try the same order in turn. The second attempt starts from state "0" only
    // because the first one took its charge back.
    for (LabRequestWindow w : {LabRequestWindow::RecordDialog, LabRequestWindow::RequestWindow}) {
        EXPECT_EQ(ExecuteLabOrder(conn(), w, "0", e), LabExecutionOutcome::NoSample);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(orderState(e.document), QStringLiteral("0"));
    }
}

TEST_F(LabRequestsTest, DefaultBarcodeComesOnlyFromTheSamePatient) {
    // Two rows of patient 10002, one of them without a barcode, and one row of another patient,
    // whose barcode must not be lent out.
    const QList<QVariantMap> rows = {{{"BRID00", 10002}, {"TXM000", "1812170001"}},
                                     {{"BRID00", 10002}, {"TXM000", ""}},
                                     {{"BRID00", 10006}, {"TXM000", "1812179999"}}};
    // With no current row, the barcode is looked for among the patient's rows in the list.
    EXPECT_EQ(DefaultBarcode(rows, {}, "10002"), QStringLiteral("1812170001"));
    // The current row has a barcode but belongs to 10006, so patient 10008 gets nothing.
    EXPECT_EQ(DefaultBarcode(rows, rows[2], "10008"), QString());
    const QVariantMap typed{{"BRID00", 10008}, {"TXM000", "1812170555"}};
    // The current row counts by itself when its patient is the right one, even though the list has
    // no row for 10008.
    EXPECT_EQ(DefaultBarcode(rows, typed, "10008"), QStringLiteral("1812170555"));
    // An empty patient number matches nobody, although the current row has a barcode to give.
    EXPECT_EQ(DefaultBarcode(rows, rows[0], ""), QString());
}

TEST_F(LabRequestsTest, NewOrderTakesThePatientsBarcode) {
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    page->setCurrentRow(rowOf(page, 410001));
    // Entered on the older order and held in the list alone, so it has to be picked up before the
    // new order causes the list to be read again.
    page->EdtTXM->setText("1812170001");
    page->EdtTXMEnter();
    orderItem(page, 6003);
    EXPECT_FALSE(conn().inTransaction());
    // The list was read again: the typed barcode is gone, and the new order takes the one of
    // the row that was current.
    const qint64 newest = conn().scalar("SELECT MAX(YJDJH0) FROM YJ_YW0000").toLongLong();
    // The new order is found by the highest document number, as the reload may have put it on any
    // row.
    const int row = rowOf(page, newest);
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->requests()->text(row, "TXM000"), QStringLiteral("1812170001"));
    EXPECT_EQ(page->requests()->text(row, "XMZTMC"), QStringLiteral("确认"));
    EXPECT_TRUE(page->requests()->text(rowOf(page, 410001), "TXM000").isEmpty());
    // This window orders in the name of department 203, whereas the record dialog's order above
    // carries 101.
    EXPECT_EQ(conn().scalar("SELECT KDKSBH FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", newest}}).toLongLong(), 203);
}

TEST_F(LabRequestsTest, WindowShowsThePatientOfTheCurrentOrderAndTheExecutedOnes) {
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    // Six days back, so today counts as the seventh day: on the 10th the field shows the 4th.
    EXPECT_EQ(page->edFromDate->date(), QDate::currentDate().addDays(-6));
    findPatient(page, ""); // every patient of the blood bank
    const int other = rowOf(page, 410003);
    ASSERT_GE(other, 0);
    page->setCurrentRow(other);
    // The search left the number empty, so what stands here now was filled in by the change of
    // row.
    EXPECT_EQ(page->EdtZYH000->text(), QStringLiteral("260006"));
    EXPECT_EQ(page->EdtXM0000->text(), QStringLiteral("孙美玲"));
    // Ticked before the search, so that FindPatient reads the executed orders, among which 410004
    // is found.
    page->ChkYZX->setChecked(true);
    findPatient(page, "260005");
    EXPECT_GE(rowOf(page, 410004), 0);
    EXPECT_EQ(page->requests()->text(rowOf(page, 410004), "TXM000"), QStringLiteral("1812160001"));
}

// The executed orders come newest first, as the statement orders them: no title is marked
// sorted and the grid shows the rows in the statement's order until the user clicks a title.
TEST_F(LabRequestsTest, ExecutedOrdersKeepTheirOrderUntilATitleIsClicked) {
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    page->EdtZYH000->clear();
    // No search follows here: the click itself reads the list again, as the next check shows.
    page->ChkYZX->click();
    ASSERT_GE(rowOf(page, 410004), 0);
    QHeaderView* header = page->DBGridEhJYSQ->horizontalHeader();
    // Qt keeps a section number even when no title is marked, so a number below 0 or past the last
    // column means unsorted.
    const int marked = header->sortIndicatorSection();
    EXPECT_TRUE(marked < 0 || marked >= header->count()) << "sorted on " << marked;
    QAbstractItemModel* shown = page->DBGridEhJYSQ->model();
    // Null when the grid shows the request list directly. The loop is then skipped, as there is no
    // second order to compare.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    for (int r = 0; proxy && r < shown->rowCount(); ++r)
        EXPECT_EQ(proxy->mapToSource(shown->index(r, 0)).row(), r);
    // Starts above any real date and time. Texts of this fixed shape compare in time order:
    // "20261217 09:00:00" is less than "20261217 10:15:00". Equal times may follow each other.
    QString last = QStringLiteral("99999999 99:99:99");
    for (int r = 0; r < page->requests()->rowCount(); ++r) {
        const QString when = page->requests()->text(r, "ZXRQ00") + u' ' + page->requests()->text(r, "ZXSJ00");
        EXPECT_LE(when, last) << r;
        last = when;
    }
}

TEST_F(LabRequestsTest, ItemChosenInTheLookupBecomesAnOrder) {
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    // The focus is checked at the end, and Qt gives it only to widgets of the active window.
    QApplication::setActiveWindow(&window);
    TLabRequestPage* page = window.TabSheet2;
    findPatient(page, "260002");
    const int before = page->requests()->rowCount();
    page->BtnAdd->click();
    // Lets the waiting events run, so that the lookup and its popup are ready before they are
    // used.
    Settle();
    ASSERT_TRUE(page->IEdtZLXM->isEnabled());
    // "增加(&A)" opens the lookup's list; typing narrows it.
    TLookupPopup* popup = page->IEdtZLXM->DisplayForm();
    ASSERT_TRUE(popup->isVisible());
    // The first letters of the item's name in pinyin: kang ti shai cha, 抗体筛查.
    QTest::keyClicks(popup->EditInput, QStringLiteral("ktsc"));
    Settle();
    QTest::keyClick(popup->EditInput, Qt::Key_Return);
    Settle();
    // The choice passes Enter on: the order is placed and the list read again.
    EXPECT_TRUE(page->DBGridEhJYSQ->hasFocus());
    const qint64 newest = conn().scalar("SELECT MAX(YJDJH0) FROM YJ_YW0000").toLongLong();
    // Reads the name through the item table, so the test proves which item was ordered and not
    // merely that an order arrived.
    EXPECT_EQ(conn().scalar("SELECT d.ZLXMJC FROM YJ_YW0000 y JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID WHERE y.YJDJH0 = :D",
                            {{"D", newest}}).toString(),
              QStringLiteral("抗体筛查"));
    EXPECT_EQ(page->requests()->rowCount(), before + 1);
    // The page has gone back to browsing by itself, and a further order needs "增加(&A)" again.
    EXPECT_FALSE(page->IEdtZLXM->isEnabled());
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(LabRequestsTest, ExecuteAndBarcodeAreOfferedByTheParameters) {
    {
        // The block destroys this window before the parameters change, and the second window is
        // built under the new ones.
        setParam("XK_YJDZXBZ", "0");
        TFrmXK_BRJBXX_EDIT_NP window;
        window.show();
        // isHidden() asks whether the control itself was hidden. isVisible() would also be false
        // when just its tab or window is not showing.
        EXPECT_TRUE(window.TabSheet2->BtnExecute->isHidden());
        EXPECT_TRUE(window.TabSheet2->EdtTXM->isHidden()); // "XK_SFZJCJHQS" is "N"
        EXPECT_TRUE(window.TabSheet2->BtnAdd->isEnabled());
    }
    setParam("XK_YJDZXBZ", "1");
    setParam("XK_SFZJCJHQS", "Y");
    TFrmXK_BRJBXX_EDIT_NP window;
    window.show();
    TLabRequestPage* page = window.TabSheet2;
    EXPECT_FALSE(page->BtnExecute->isHidden());
    EXPECT_FALSE(page->EdtTXM->isHidden());
    // Showing the button and enabling it are separate: the parameter shows it, and the orders
    // found enable it, so it changes with the patient.
    findPatient(page, "260001"); // no open orders
    EXPECT_FALSE(page->BtnExecute->isEnabled());
    findPatient(page, "260002");
    EXPECT_TRUE(page->BtnExecute->isEnabled());
}
