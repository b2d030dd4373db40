/*
 * Drives the lab result window end to end on a test database and checks what reaches the sample
 * list, the header, the result grid, the message box and the tables. Rows or ini entries a test
 * needs are written and committed before open(), then the test acts through w by calling handlers,
 * clicking widgets or sending events. Messages land in one shared recorder, which also holds the
 * answers queued for questions, so a test clears it before it counts. The last tests derive a
 * fixture that leaves a cell editor open and collects Qt's own messages while the window moves on.
 */
#include "app/Globals.h"
#include "controls/SkinInputEdit.h"
#include "lab/BacteriaPanel.h"
#include "lab/SampleApproval.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/HiddenTable.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include "platform/db/ServerClock.h"

using namespace lab;

// Opening alone has to choose the instrument, load the pending list, show its first sample and run
// the calculated items, all without a message. The expected next number 9 is one past LX0008, the
// highest sample listed here, even though the matching mode lists an LX0009; the edit shows it
// padded to four digits.
TEST_F(LabWindow, OpensOnTheDefaultInstrumentWaitingForApproval) {
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("FrmJY_jyjgcl_NEW"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("检验结果处理"));
    EXPECT_EQ(w->WorkstationInstrument, QStringLiteral("LX"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblYQDH"))->text(), QStringLiteral("LX"));
    EXPECT_EQ(w->viewMode(), ModePending);
    EXPECT_EQ(w->BarcodePrefix, QStringLiteral("18"));
    EXPECT_EQ(w->SedimentFactorValue, 4.0);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edtYBH000"))->text(), QStringLiteral("0009"));
    EXPECT_EQ(w->NextSampleNumber, 9);
    // Just the leading "0," is compared, so the request items that follow may change with the test
    // data.
    EXPECT_EQ(w->InstrumentRequestItems.left(2), QStringLiteral("0,"));
    EXPECT_EQ(listed(), (QStringList{"LX0001", "LX0002", "LX0005", "LX0008"}));
    // The first sample is on screen with its calculated items computed.
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0001"));
    EXPECT_EQ(w->headerText("EditXm"), QStringLiteral("张建国"));
    EXPECT_EQ(w->headerText("EcmbBBZT"), QStringLiteral("合格"));
    // rowOf() gives -1 for an item the grid does not hold, so this stops the test before the next
    // line would read row -1.
    ASSERT_GE(rowOf(108), 0);
    EXPECT_EQ(w->results()->row(rowOf(108)).cell, QStringLiteral("17.4"));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty()) << RecordingMessageService::global().last().toStdString();
}

// The ini holds "ld" in lower case and the window has to come up with the code "LD", since the
// list, the panels and the samples are all found by that code.
TEST_F(LabWindow, InstrumentFromLoginIniWhateverTheCaseOfItsName) {
    // Written before open(), because the instrument is already settled when open() returns.
    writeIni(QStringLiteral("login.ini"), "[yqsz]\nYQDH=ld\n");
    open();
    EXPECT_EQ(w->WorkstationInstrument, QStringLiteral("LD"));
    EXPECT_EQ(w->instrument(), QStringLiteral("LD"));
    // isVisibleTo() asks whether the panel would show if the window did, so the check does not
    // depend on the window being exposed.
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("Panel_MY"))->isVisibleTo(w));
    EXPECT_EQ(listed(), (QStringList{"LD0001"}));
}

// Walks one window through the modes without reopening it, so each step also starts from what the
// step before left behind: the buttons in the mode of all samples, and the category filter at the
// end.
TEST_F(LabWindow, EachModeListsItsSamplesAndSetsItsButtons) {
    open();
    auto enabled = [this](const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(); };
    w->setViewMode(ModeMatch);
    EXPECT_EQ(listed(), (QStringList{"LX0007", "LX0009"}));
    EXPECT_FALSE(enabled("TBtnAdd"));
    EXPECT_TRUE(enabled("TBtnDelete"));
    // An unowned sample has no request behind it, yet its results still have to fill the grid.
    EXPECT_EQ(w->results()->rowCount(), 2);
    w->setViewMode(ModeApproved);
    EXPECT_EQ(listed(), (QStringList{"LX0003"}));
    EXPECT_TRUE(enabled("TBtnPrint"));
    EXPECT_FALSE(enabled("TBtnConfirm"));
    w->setViewMode(ModeAll);
    // Seven is the sum of the other lists: four pending, one approved and two printed. The unowned
    // LX0007 and LX0009 are not counted in.
    EXPECT_EQ(listed().size(), 7);
    EXPECT_TRUE(enabled("TBtnPrint")); // "全 部" keeps the buttons of the mode before it
    w->setViewMode(ModePrinted);
    EXPECT_EQ(listed(), (QStringList{"LX0004", "LX0006"}));
    // Changing the index is enough to reload the list; neither printed sample is in this category,
    // so the list becomes empty.
    w->findChild<QComboBox*>(QStringLiteral("CmbGL"))->setCurrentIndex(1); // 门诊
    EXPECT_TRUE(listed().isEmpty());
    w->setViewMode(ModePending);
    // The category outlives the mode switch: of the four pending samples LX0001, LX0002, LX0005
    // and LX0008, two pass the filter.
    EXPECT_EQ(listed(), (QStringList{"LX0002", "LX0008"}));
    EXPECT_EQ(w->PrintCategory, QStringLiteral("M"));
}

// Setting the value in the model and saving it are two steps: the write to the table comes when
// the current row changes. The test stays on the same sample throughout, so the move to the next
// row is what triggers the save.
TEST_F(LabWindow, TypedResultIsSavedWhenTheRowIsLeft) {
    open();
    QTableView* grid = w->resultGrid();
    const int tbil = rowOf(106);
    // The edited row must be the current one first, or the later move would not count as leaving
    // it.
    grid->setCurrentIndex(w->results()->index(tbil, TResultGridModel::ColResult));
    ASSERT_TRUE(w->results()->setData(w->results()->index(tbil, TResultGridModel::ColResult), QStringLiteral("30.5"), Qt::EditRole));
    grid->setCurrentIndex(w->results()->index(tbil + 1, TResultGridModel::ColResult));
    // Samples are keyed by number and day, so today's date is bound as yyyyMMdd text next to the
    // sample number and the item.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0001' AND BGXMID = 106 "
                                           "AND PYRQ00 = :P"),
                            {{QStringLiteral("P"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}})
                  .toString(),
              QStringLiteral("30.5"));
    // Item 108 is calculated with the help of item 106. It stood at 17.4 when the window opened,
    // so 22.3 shows that the save also ran the calculation and that the grid was refreshed from
    // it.
    EXPECT_EQ(w->results()->row(rowOf(108)).cell, QStringLiteral("22.3"));
}

// The first click on a column sorts descending and a second one on the same column turns the order
// round, so LX0005 goes from first to last.
TEST_F(LabWindow, HeadingClickSortsDescendingThenAscending) {
    open();
    w->tsDBGrid1HeadingClick(1);
    EXPECT_EQ(listed().first(), QStringLiteral("LX0005")); // 钱志刚 sorts last by name, first descending
    w->tsDBGrid1HeadingClick(1);
    EXPECT_EQ(listed().last(), QStringLiteral("LX0005"));
}

// A click on a title sorts the list; the order stays through every reload: 刷新, a mode switch
// and a change of instrument.
TEST_F(LabWindow, TheListKeepsTheOrderOfAClickedTitleThroughReloads) {
    open();
    QTableView* list = w->listGrid();
    QHeaderView* header = list->horizontalHeader();
    // Five pixels into the section puts the click on the title itself and not on the border, where
    // a header takes a press as the start of a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    ASSERT_EQ(listed().first(), QStringLiteral("LX0005")); // 钱志刚 sorts last by name, first descending
    // The whole order is kept as the reference, so that a reload which merely leaves LX0005 on top
    // does not pass.
    const QStringList sorted = listed();
    auto* refresh = w->findChild<QPushButton*>(QStringLiteral("SpeedButton7"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    EXPECT_EQ(listed(), sorted) << "after 刷新";
    // The buttons are taken by position, which follows the order of the modes; the count is
    // checked first because the indexes below rely on it.
    QList<QRadioButton*> modes = w->findChild<QWidget*>(QStringLiteral("RGZt"))->findChildren<QRadioButton*>();
    ASSERT_EQ(modes.size(), 5);
    // Going to another mode and back forces two reloads, and the pending list must come back
    // sorted. A click on the mode already chosen would not show this.
    modes[2]->click(); // 已审核
    modes[1]->click(); // 待审核
    EXPECT_EQ(listed(), sorted) << "after a mode switch";
    // LD lists a single sample, so its own order says nothing; what counts is the list of LX after
    // the return.
    w->selectInstrument(QStringLiteral("LD"));
    w->selectInstrument(QStringLiteral("LX"));
    EXPECT_EQ(listed(), sorted) << "after an instrument change";
    // The arrow in the title has to agree with the rows, as it tells the user which order is in
    // force.
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A short number is completed to the full sample number: "5" becomes LX0005. Input of more than
// four characters or with a letter is refused with a message and a false result.
TEST_F(LabWindow, JumpEditMovesTheListOrWarns) {
    open();
    EXPECT_TRUE(w->JumpToSample(QStringLiteral("5")));
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0005"));
    for (const char* bad : {"12345", "1a"}) {
        // Both bad inputs give the same text, so without this the second pass could succeed on the
        // message of the first.
        RecordingMessageService::global().clear();
        EXPECT_FALSE(w->JumpToSample(QString::fromLatin1(bad)));
        EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("请输入0~4位标本号"));
        EXPECT_EQ(RecordingMessageService::global().shown.last().caption, QStringLiteral("提示"));
    }
}

// Showing a sample first adds its missing calculated items. When that step fails, the window has
// to end up empty and not keep the previous sample's header and results beside a list that has
// moved on.
TEST_F(LabWindow, AFailedProcedureLeavesNoSampleOnScreen) {
    open();
    // LX0002 is put on screen first, so that there is something to be cleared when the next move
    // fails.
    w->JumpToSample(QStringLiteral("2"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0002"));
    // LX0005 still lacks its calculated items: the procedure has to insert them, and fails.
    ForceFailure(conn(), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("INSERT"), QStringLiteral("table locked"));
    w->JumpToSample(QStringLiteral("5"));
    EXPECT_TRUE(w->CurrentYBH000.isEmpty());
    EXPECT_EQ(w->results()->rowCount(), 0);
    EXPECT_TRUE(w->headerText("EditXm").isEmpty());
    // A transaction left open here would take in whatever is written next on the same connection.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(RecordingMessageService::global().shown.last().text, QStringLiteral("出错"));
}

// Two things go wrong in one move, the save of the typed result and the load of the next sample,
// and the user is to see one message for them, not two.
TEST_F(LabWindow, AMoveTheDatabaseCannotServeSaysSoOnceAndTheWindowStays) {
    open();
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0001"));
    // A result typed on the sample that is left, and neither it nor the next sample can be
    // written or read.
    QTableView* grid = w->resultGrid();
    const int tbil = rowOf(106);
    grid->setCurrentIndex(w->results()->index(tbil, TResultGridModel::ColResult));
    ASSERT_TRUE(w->results()->setData(w->results()->index(tbil, TResultGridModel::ColResult), QStringLiteral("30.5"), Qt::EditRole));
    // The table is hidden after the value was typed, so the value is still waiting to be saved
    // when the list moves. The recorder is cleared next, so the count covers this move alone.
    HideTable(conn(), QStringLiteral("JY_JYJG00_TEMP"));
    RecordingMessageService::global().clear();
    w->listGrid()->setFocus();
    // A real key press goes through the list view's own handling, the way a user would move, and
    // not through JumpToSample().
    QTest::keyClick(w->listGrid(), Qt::Key_Down);
    const auto& shown = RecordingMessageService::global().shown;
    EXPECT_EQ(shown.size(), 1) << RecordingMessageService::global().texts().join(" | ").toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(conn().inTransaction());
}

// Results without an owner are read-only in two ways: the model does not mark the cell as
// editable, and the window's filter swallows the key before the grid sees it.
TEST_F(LabWindow, ModeMatchTakesNoKeyInTheResults) {
    open();
    w->setViewMode(ModeMatch);
    ASSERT_GT(w->results()->rowCount(), 0);
    EXPECT_FALSE(w->results()->flags(w->results()->index(0, TResultGridModel::ColResult)) & Qt::ItemIsEditable);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    // A filter that returns true has consumed the event, so the key does not reach the grid. It is
    // called directly, which needs no focus and no exposed window.
    EXPECT_TRUE(w->eventFilter(w->resultGrid(), &key));
}

// Saves a picture of the window when LAB_WINDOW_PICTURE names a file (for a look by eye).
TEST_F(LabWindow, Picture) {
    // With the variable unset the path is empty and no picture is saved; the check of the
    // comparison column still runs.
    const QString path = qEnvironmentVariable("LAB_WINDOW_PICTURE");
    open();
    w->findChild<QCheckBox*>(QStringLiteral("CheckBoxHistory"))->setChecked(true);
    // Ticking the history box is what brings the comparison column into the grid.
    EXPECT_FALSE(w->resultGrid()->isColumnHidden(TResultGridModel::ColCompare));
    if (!path.isEmpty()) {
        EXPECT_TRUE(w->grab().save(path));
    }
}

// The search looks beyond the list on screen. It starts in the pending mode, finds an approved
// sample by the start of the patient's name and has to switch the mode, as otherwise the sample
// would not be in the list to stand on.
TEST_F(LabWindow, SearchPanelChoosesTheModeOfTheSampleFound) {
    open();
    w->findChild<QLineEdit*>(QStringLiteral("Edt_xm"))->setText(QStringLiteral("王小"));
    w->Button_OKClick();
    EXPECT_EQ(w->viewMode(), ModeApproved);
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0003"));
    // No name is typed for this search, and the sample found belongs to 钱志刚, so the name of the
    // first search no longer takes part.
    w->findChild<QLineEdit*>(QStringLiteral("Edt_ZYH"))->setText(QStringLiteral("T0000077"));
    w->Button_OKClick();
    EXPECT_EQ(w->viewMode(), ModePending);
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0005"));
    // The field is emptied once the search is done, so a number does not narrow the next search by
    // name.
    EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("Edt_ZYH"))->text().isEmpty());
    w->findChild<QLineEdit*>(QStringLiteral("Edt_xm"))->setText(QStringLiteral("无此人"));
    w->Button_OKClick();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("没有找到符合条件的样本！"));
}

// LX0003 is approved and therefore not in the pending list the window opens with; the lookup by
// number still brings it on screen. A number with no samples ends in a message.
TEST_F(LabWindow, PatientNumberFindsItsSamplesOrSaysThereAreNone) {
    open();
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("EditZyh"));
    // The class tells which kind of number is looked up, so it is set before the number is used.
    w->PatientClass = QStringLiteral("1");
    number->setText(QStringLiteral("Z2026003"));
    w->FindPatientByNumber();
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0003"));
    EXPECT_EQ(w->headerText("EditXm"), QStringLiteral("王小明"));
    number->setText(QStringLiteral("Z9999999"));
    w->FindPatientByNumber();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("该病人检验信息不存在，请重新录入或以申请方式操作！"));
}

// With the header unlocked in the matching mode, a lookup fills the header from the patient's
// record and stores nothing: the number of rows in JY_YW0000 is the same before and after.
TEST_F(LabWindow, UnlockedHeaderLooksThePatientUpWithoutWriting) {
    // The clock is held at nine o'clock today, so that whatever the window takes from the server's
    // time does not vary with the hour of the run.
    db::ServerClock::setFixed(QDateTime(QDate::currentDate(), QTime(9, 0)));
    // This patient is added with no sample, so the name, bed and payment class expected below can
    // be traced to this row.
    conn().exec(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000, FBMC00, RYCWH0) VALUES (77, 'Z2026011', 10011, '陈国强', '城镇职工医保', '+3')"));
    conn().commit();
    open();
    w->setViewMode(ModeMatch);
    w->findChild<QToolButton*>(QStringLiteral("SPBrlb"))->click();
    EXPECT_TRUE(w->HeaderUnlocked);
    EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("EditXm"))->isEnabled());
    w->PatientClass = QStringLiteral("1");
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("Z2026011"));
    const int before = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")).toInt();
    w->FindPatientByNumber();
    EXPECT_EQ(w->CurrentBRID00, 10011);
    EXPECT_EQ(w->headerText("EditXm"), QStringLiteral("陈国强"));
    EXPECT_EQ(w->headerText("EditCh"), QStringLiteral("+3"));
    EXPECT_EQ(w->headerText("EditFb"), QStringLiteral("城镇职工医保"));
    EXPECT_FALSE(w->headerText("EditNl").isEmpty());
    // The unit combo holds code and name together as "0|岁", and the header text returns both.
    EXPECT_EQ(w->headerText("cmbNLDW"), QStringLiteral("0|岁"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")).toInt(), before);
}

// One button deletes different things: a single result item while a pending sample is shown, and
// the whole sample in the matching mode. Both ask first and name what will go.
TEST_F(LabWindow, DeleteAsksAndRemovesTheItemOrTheUnownedSample) {
    open();
    w->JumpToSample(QStringLiteral("2"));
    const int hct = rowOf(105);
    w->resultGrid()->setCurrentIndex(w->results()->index(hct, TResultGridModel::ColResult));
    // Answers are used up in order: the first question gets no, the second yes. The refused item
    // must keep its row, and it stays the current one, so the second call asks about the same
    // item.
    RecordingMessageService::global().answer({false, true});
    w->TBtnDeleteClick();
    EXPECT_EQ(RecordingMessageService::global().shown.last().text, QStringLiteral("确定要删除项目 \"红细胞压积\" 吗？"));
    EXPECT_EQ(rowOf(105), hct);
    w->TBtnDeleteClick();
    EXPECT_EQ(rowOf(105), -1);
    w->setViewMode(ModeMatch);
    // The list is put on its first row, LX0007, so that it is clear which sample the question must
    // name and that LX0009 must remain.
    w->moveListTo(0);
    RecordingMessageService::global().answer({true});
    w->TBtnDeleteClick();
    EXPECT_EQ(RecordingMessageService::global().shown.last().text, QStringLiteral("确定要删除标本 \"LX0007\" 吗？"));
    EXPECT_EQ(listed(), (QStringList{"LX0009"}));
}

// The condition is written when the combo loses the focus. The blanks around the text are cut off,
// so " 溶血 " is stored as "溶血".
TEST_F(LabWindow, LeavingTheConditionWritesItToTheSample) {
    open();
    auto* condition = w->findChild<QComboBox*>(QStringLiteral("EcmbBBZT"));
    condition->setEditText(QStringLiteral(" 溶血 "));
    QFocusEvent out(QEvent::FocusOut);
    // The event is passed straight to the filter, so the write happens within this call and can be
    // read at once.
    w->eventFilter(condition, &out);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT BBSM00 FROM JY_YW0000 WHERE JYYWID = 600002")).toString(), QStringLiteral("溶血"));
    EXPECT_FALSE(conn().inTransaction());
    // In the mode of unowned results nothing is written.
    w->setViewMode(ModeMatch);
    condition->setEditText(QStringLiteral("脂血"));
    w->eventFilter(condition, &out);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT BBSM00 FROM JY_YW0000 WHERE JYYWID = 600002")).toString(), QStringLiteral("溶血"));
}

// The first character typed on the combo is not lost: it opens the lookup over it and becomes the
// start of the search text.
TEST_F(LabWindow, TypingOnTheInstrumentComboChoosesByLookup) {
    open();
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("EcmbYQ"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    EXPECT_TRUE(w->eventFilter(combo, &key));
    auto* lookup = w->findChild<TInputEditBDE*>(QStringLiteral("InputEditBDE_yq"));
    ASSERT_TRUE(lookup->isVisibleTo(w));
    EXPECT_EQ(lookup->text(), QStringLiteral("w"));
    // A chosen row arrives as a list of its columns. The handler takes the code from the second
    // one, "LD", and not the name in front of it.
    lookup->ResultList = {QStringLiteral("微柱卡"), QStringLiteral("LD"), QStringLiteral("WZK"), QStringLiteral("TSH")};
    w->InputEditBDE_yqExit();
    EXPECT_FALSE(lookup->isVisibleTo(w));
    EXPECT_EQ(w->instrument(), QStringLiteral("LD"));
    EXPECT_EQ(listed(), (QStringList{"LD0001"}));
    // Leaving without a chosen row changes nothing.
    w->ShowInstrumentPicker(QStringLiteral("x"));
    w->InputEditBDE_yqExit();
    EXPECT_EQ(w->instrument(), QStringLiteral("LD"));
}

// A control is whole when its right edge, carried over into the page's coordinates, does not pass
// the page's width: one that starts at 150 and is 60 wide needs a page of at least 210.
TEST_F(LabWindow, TheListPageShowsItsModesAndTheUrgentBoxWhole) {
    open();
    auto* urgent = w->findChild<QCheckBox*>(QStringLiteral("ChkJz"));
    ASSERT_TRUE(urgent);
    QWidget* page = urgent->parentWidget();
    // Pending layout work is done first, as the widths measured below are final only after it.
    QCoreApplication::processEvents();
    EXPECT_LE(urgent->mapTo(page, QPoint(urgent->width(), 0)).x(), page->width());
    const auto modes = w->findChild<QWidget*>(QStringLiteral("RGZt"))->findChildren<QRadioButton*>();
    ASSERT_EQ(modes.size(), 5);
    for (QRadioButton* mode : modes)
        EXPECT_LE(mode->mapTo(page, QPoint(mode->width(), 0)).x(), page->width()) << mode->text().toStdString();
}

// A listed sample whose header row cannot be read: nothing of the sample shown before stays on
// screen, and nothing of it is written into this one.
TEST_F(LabWindow, ASampleThatCannotBeShownEmptiesTheScreenAndTakesNoWrites) {
    // Reads a single value as text, so that states taken before and after an action can be
    // compared directly.
    auto value = [this](const char* sql) { return conn().scalar(QString::fromUtf8(sql)).toString(); };
    // With this YBLX00 the sample is still listed, but its header row is not found. Its flag and
    // condition are set to differ from those of LX0002, so that anything carried over from that
    // sample can be told apart.
    conn().exec("UPDATE JY_YW0000 SET YBLX00 = '2', YXBZ00 = 'N', BBSM00 = NULL WHERE YBH000 = 'LX0005'");
    conn().exec("UPDATE JY_YW0000 SET YXBZ00 = 'Y', BBSM00 = '溶血' WHERE YBH000 = 'LX0002'");
    conn().commit();
    open();
    w->JumpToSample(QStringLiteral("2"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0002"));
    ASSERT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("CheckB_JZBG"))->isChecked());
    auto& messages = RecordingMessageService::global();
    messages.clear();
    w->JumpToSample(QStringLiteral("5"));
    // The list stands on LX0005 while CurrentYBH000 is empty. The writers below have to go by the
    // sample shown, not by the row of the list.
    EXPECT_EQ(w->listValue(w->listRow(), QStringLiteral("YBH000")), QStringLiteral("LX0005"));
    EXPECT_EQ(messages.last(), QStringLiteral("此状态下不存在该病人的样本号！"));
    EXPECT_TRUE(w->CurrentYBH000.isEmpty());
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CmbYbh"))->count(), 0);
    EXPECT_TRUE(w->headerText("EditXm").isEmpty());
    EXPECT_TRUE(w->headerText("EcmbBBZT").isEmpty());
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("CheckB_JZBG"))->isChecked());
    EXPECT_EQ(w->results()->rowCount(), 0);

    // Approval and the header writers leave the sample as it is, and say why.
    const QString states = value("SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE YBH000 = 'LX0005'");
    // The state just read joins the lowest and the highest status of the sample's rows, so a
    // change in one row shows too: "11" would become "16" if one of two rows went to 6.
    messages.clear();
    w->TBtnConfirmClick();
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("没有数据可以审核"));
    EXPECT_EQ(value("SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE YBH000 = 'LX0005'"), states);
    // The box was ticked for LX0002, so a "Y" here would mean that the previous sample's flag had
    // been written into this one.
    EXPECT_EQ(value("SELECT MAX(YXBZ00) FROM JY_YW0000 WHERE YBH000 = 'LX0005'"), QStringLiteral("N"));
    w->JumpToSample(QStringLiteral("5"));
    auto* condition = w->findChild<QComboBox*>(QStringLiteral("EcmbBBZT"));
    condition->setEditText(QStringLiteral("溶血"));
    messages.clear();
    QFocusEvent out(QEvent::FocusOut);
    w->eventFilter(condition, &out);
    EXPECT_EQ(messages.last(), QStringLiteral("未显示标本，不能修改！"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 = 'LX0005' AND BBSM00 IS NOT NULL"), QStringLiteral("0"));
}

// "全 部" after "待审核" keeps the approval button: a printed report is not approved again.
TEST_F(LabWindow, AnApprovedOrPrintedSampleIsNotApprovedAgain) {
    auto value = [this](const char* sql) { return conn().scalar(QString::fromUtf8(sql)).toString(); };
    // Approver, time and number of results are noted before the window opens, to prove below that
    // neither the button nor the routine touched them.
    const QString approver = value("SELECT MAX(BGJYR0) FROM JY_YW0000 WHERE YBH000 = 'LX0004'");
    const QString time = value("SELECT MAX(CBGRQ0) || MAX(CBGSJ0) FROM JY_YW0000 WHERE YBH000 = 'LX0004'");
    const QString results = value("SELECT COUNT(*) FROM JY_JYJG00 WHERE YBH000 = 'LX0004'");
    open();
    // Passing through the pending mode leaves the approval button enabled in the mode of all
    // samples. Without this detour the click could be stopped by the button's state and the check
    // behind it would not be reached.
    w->setViewMode(ModePending);
    w->setViewMode(ModeAll);
    ASSERT_TRUE(w->findChild<QPushButton*>(QStringLiteral("TBtnConfirm"))->isEnabled());
    ASSERT_TRUE(w->JumpToSample(QStringLiteral("4")));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0004"));
    RecordingMessageService::global().clear();
    w->TBtnConfirmClick();
    EXPECT_EQ(RecordingMessageService::global().texts().value(0), QStringLiteral("该标本已审核"));
    // "88" is the lowest and the highest status joined: all rows of the sample are still at 8.
    EXPECT_EQ(value("SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE YBH000 = 'LX0004'"), QStringLiteral("88"));
    EXPECT_EQ(value("SELECT MAX(BGJYR0) FROM JY_YW0000 WHERE YBH000 = 'LX0004'"), approver);
    EXPECT_EQ(value("SELECT MAX(CBGRQ0) || MAX(CBGSJ0) FROM JY_YW0000 WHERE YBH000 = 'LX0004'"), time);
    // The approval routine itself leaves it as it is.
    ApprovalInput in;
    // The routine is now called without the window, so its own check of the status has to refuse.
    // The window's check alone would not cover a sample approved elsewhere in the meantime.
    in.ybh = QStringLiteral("LX0004");
    in.pyrq = w->listDate();
    in.userId = 4242;
    for (const auto& r : conn().rows(QStringLiteral("SELECT BGXMID FROM JY_JYJG00 WHERE YBH000 = 'LX0004'")))
        in.blankItems << r.value(QStringLiteral("BGXMID")).toString();
    // With no items named, the comparison of the result counts at the end would prove little.
    ASSERT_FALSE(in.blankItems.isEmpty());
    QString error;
    EXPECT_EQ(ApproveSampleInDb(conn(), in, &error), ApprovalWrite::AlreadyApproved) << error.toStdString();
    EXPECT_EQ(value("SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE YBH000 = 'LX0004'"), QStringLiteral("88"));
    EXPECT_EQ(value("SELECT MAX(BGJYR0) FROM JY_YW0000 WHERE YBH000 = 'LX0004'"), approver);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_JYJG00 WHERE YBH000 = 'LX0004'"), results);
}

// Sample shown and row of the list can differ after a lookup by number. Revoking acts on the row
// of the list, so the question has to name LX0003 although LX0001 is current; the answer is no,
// and nothing is revoked.
TEST_F(LabWindow, TheRevocationQuestionNamesTheSampleItActsOn) {
    open();
    w->setViewMode(ModeApproved);
    ASSERT_EQ(w->listValue(w->listRow(), QStringLiteral("YBH000")), QStringLiteral("LX0003"));
    w->CurrentYBH000 = QStringLiteral("LX0001"); // a sample looked up by number
    RecordingMessageService::global().answer({false});
    w->TBtnCanClick();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("确定要将样本号LX0003撤销吗？"));
}

TEST_F(LabWindow, TheSampleNumberEditTakesDigitsOnly) {
    open();
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("edtYBH000"));
    // Opening puts the next free number in the edit, and it would use up the four places.
    number->clear();
    QTest::keyClicks(number, QStringLiteral("ab1x2"));
    EXPECT_EQ(number->text(), QStringLiteral("12"));
    QTest::keyClicks(number, QStringLiteral("345"));
    // The edit holds four digits: "12" and "345" give "1234", and the 5 is dropped.
    EXPECT_EQ(number->text(), QStringLiteral("1234"));
}

// At 1024x768 the units of the result grid and the microbiology grid's last columns are whole.
TEST_F(LabWindow, AtTenTwentyFourTheGridsColumnsAreWhole) {
    // A long unit on the first sample gives the column something to be too narrow for.
    conn().exec("UPDATE JY_JYJG00_TEMP SET JGDW00 = '10^12/L' WHERE YBH000 = 'LX0001' AND BGXMID = 106");
    conn().commit();
    open();
    w->resize(1024, 768);
    QCoreApplication::processEvents();
    // A window whose minimum width is larger ignores part of the resize, and the checks below
    // would then measure a wider window.
    ASSERT_LE(w->width(), 1024);
    QTableView* grid = w->resultGrid();
    // Leaving LX0001 and coming back loads its results again at the new size, so the column is
    // measured as a user would see it.
    w->JumpToSample(QStringLiteral("2"));
    w->JumpToSample(QStringLiteral("1"));
    EXPECT_GE(grid->columnWidth(TResultGridModel::ColUnit),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("10^12/L")) + 6);
    w->selectInstrument(QStringLiteral("XB"));
    QCoreApplication::processEvents();
    auto* antibiotics = w->findChild<QTableView*>(QStringLiteral("DG_KSSJG0"));
    ASSERT_TRUE(antibiotics && antibiotics->isVisible());
    for (int column : {int(TBacteriaMode::AcSensitivity), int(TBacteriaMode::AcRemark)}) {
        SCOPED_TRACE(column);
        const QHeaderView* header = antibiotics->horizontalHeader();
        // Both edges are checked: a column can also be cut off on the left, when the grid is
        // scrolled sideways.
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), antibiotics->viewport()->width());
    }
}

// --- a result typed into an open cell editor --------------------------------------------------

namespace {

// A message handler is a plain function that gets no object passed in, so the fixture's list is
// reached through this pointer. It is null outside a TypedResult test.
QStringList* g_qtWarnings = nullptr;

void recordQtWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (g_qtWarnings)
        *g_qtWarnings << text;
}

// Leaves a result half typed, with the cell's editor still open, and records what Qt prints
// meanwhile. A view that is asked to commit or close an editor it no longer knows just prints a
// warning, so the warning text is the evidence.
class TypedResult : public LabWindow {
protected:
    void SetUp() override {
        LabWindow::SetUp();
        // The target is set before the handler is installed, so messages are kept from the first
        // one on.
        g_qtWarnings = &warnings;
        m_previous = qInstallMessageHandler(recordQtWarning);
    }
    void TearDown() override {
        // The previous handler goes back in first, while the list still exists. The window is
        // taken down after that, with Qt's messages going their usual way again.
        qInstallMessageHandler(m_previous);
        g_qtWarnings = nullptr;
        LabWindow::TearDown();
    }
    // The window active on a sample, the result of an item typed key by key into its cell's
    // editor, which stays open.
    void typeResult(const char* sample, int item, const QString& text) {
        open();
        // Without an active window there is no focus widget, and the keys below would have no
        // target.
        QApplication::setActiveWindow(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_TRUE(w->JumpToSample(QString::fromLatin1(sample)));
        w->resultGrid()->setFocus();
        ASSERT_GE(rowOf(item), 0);
        w->resultGrid()->setCurrentIndex(w->results()->index(rowOf(item), TResultGridModel::ColResult));
        // The focus widget is asked for again at each character: the first key goes to the grid
        // and opens the editor, the following ones go to the editor.
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The editor of a cell is a child of the grid's viewport. Anything else here means that
        // the keys went to some other edit.
        ASSERT_TRUE(editor && editor->parentWidget() == w->resultGrid()->viewport());
        ASSERT_EQ(editor->text(), text);
    }
    // The table name is put into the text because a name cannot be bound as a parameter; sample,
    // day and item are bound.
    QString stored(const char* table, const char* sample, int item) {
        return conn()
            .scalar(QStringLiteral("SELECT JYJG00 FROM %1 WHERE YBH000 = :Y AND PYRQ00 = :P AND BGXMID = :I").arg(QLatin1String(table)),
                    {{QStringLiteral("Y"), QString::fromLatin1(sample)},
                     {QStringLiteral("P"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("I"), item}})
            .toString();
    }
    bool warnedOfAStrayEditor() const {
        for (const QString& t : warnings)
            if (t.contains(QStringLiteral("does not belong to this view")))
                return true;
        return false;
    }
    QStringList warnings;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// The open editor has to be committed while LX0001 is still the current sample. Committed after
// the move, the value would be meant for LX0002 or be lost.
TEST_F(TypedResult, AMovingListSavesItToTheSampleItWasTypedFor) {
    typeResult("1", 109, QStringLiteral("45"));
    w->JumpToSample(QStringLiteral("2"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0002"));
    // Work queued for the closed editor runs here, so a late warning is recorded before it is
    // looked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", 109), QStringLiteral("45"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", 111), QStringLiteral("1.07")); // 48 / 45
    EXPECT_EQ(rowOf(109), -1); // LX0002 has no such item, and got nothing
    EXPECT_FALSE(warnedOfAStrayEditor()) << warnings.join(u'\n').toStdString();
    EXPECT_FALSE(conn().inTransaction());
}

// The value still in the editor has to be saved, the ratio calculated from it, and only then the
// sample approved. The results are therefore read from JY_JYJG00, where they are after approval.
TEST_F(TypedResult, AnApprovalSavesItBeforeItApproves) {
    typeResult("5", 109, QStringLiteral("25"));
    w->TBtnConfirmClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600007")).toString(), QStringLiteral("6"));
    EXPECT_EQ(stored("JY_JYJG00", "LX0005", 109), QStringLiteral("25"));
    EXPECT_EQ(stored("JY_JYJG00", "LX0005", 111), QStringLiteral("0.76")); // 19 / 25
    EXPECT_FALSE(warnedOfAStrayEditor()) << warnings.join(u'\n').toStdString();
}

TEST_F(TypedResult, EnterInTheOpenEditorSavesItAndMovesOnWithoutAStrayEditor) {
    typeResult("1", 109, QStringLiteral("45"));
    // The row is noted before Enter is pressed, as Enter moves the current row.
    const int row = rowOf(109);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    // The step wraps round: in a grid of five rows, Enter on row 4 leads to row 0.
    EXPECT_EQ(w->resultGrid()->currentIndex().row(), (row + 1) % w->results()->rowCount());
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", 109), QStringLiteral("45"));
    EXPECT_FALSE(warnedOfAStrayEditor()) << warnings.join(u'\n').toStdString();
}
