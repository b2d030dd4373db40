// Arrangement of scanned specimens, matching of requests without barcode, sending and copying
// results, on the demo laboratory.
#include "app/Session.h"
#include "lab/LabPanels.h"
#include "lab/SampleArrangement.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QDate>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QLabel>

using namespace lab;

namespace {

// Gives the day as eight digits, the text form PYRQ00 holds, so it can be bound in a query or put
// into listDate unchanged. 5 March 2026 becomes "20260305".
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Helpers for working on requests without going through the window: input() describes what to
// arrange, request() and tempRows() read back what was written, and messages() holds what the user
// was told. Checking the rows as well as the returned outcome catches a call that reports success
// but binds the wrong results.
class Arrangement : public LabWindow {
protected:
    // The prefix "18" matches the first two digits of the barcodes used here, such as
    // 180000000009. A test that needs another prefix or an urgent request changes that field on
    // the returned copy.
    ArrangeInput input(const QString& barcode, const QString& number) {
        ArrangeInput in;
        in.barcode = barcode;
        in.prefix = QStringLiteral("18");
        in.requestItems = QStringLiteral("0,5001,5002,5003,5004,5006");
        in.instrument = QStringLiteral("LX");
        in.listDate = today();
        in.sampleNumber = number;
        in.userId = 2001;
        return in;
    }
    // An unknown id gives an empty map, whose fields read as null. An isNull() check alone would
    // therefore also pass for a missing row, so the tests pair it with a check of JGZT00.
    QVariantMap request(int id) {
        return conn().rows(QStringLiteral("SELECT * FROM JY_YW0000 WHERE JYYWID = :ID"), {{QStringLiteral("ID"), id}}).value(0);
    }
    // The number and the date are bound, but the extra condition is pasted into the SQL text. It
    // must be a complete condition with its own quotes, and an OR in it would need parentheses
    // because it follows an AND. The default 1 = 1 counts all rows of the number on that day.
    int tempRows(const QString& ybh, const QString& where = QStringLiteral("1 = 1")) {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = :Y AND PYRQ00 = :P AND %1").arg(where),
                    {{QStringLiteral("Y"), ybh}, {QStringLiteral("P"), today()}})
            .toInt();
    }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
};

} // namespace

// The cases reuse request 600011, so each one sets both columns itself instead of relying on what
// the case before left.
TEST_F(Arrangement, BarcodeStatesDecideWhetherTheSpecimenIsArranged) {
    // State 1 stands in the table twice because there the patient class decides: class 1 gives
    // NotSignedIn, class 0 gives Arranged.
    struct Case {
        const char* state;
        const char* patientClass;
        ArrangeOutcome outcome;
    } cases[] = {
        {"0", "1", ArrangeOutcome::NotCollected},     {"1", "1", ArrangeOutcome::NotSignedIn},
        {"1", "0", ArrangeOutcome::Arranged},         {"2", "1", ArrangeOutcome::Arranged},
        {"3", "1", ArrangeOutcome::Returned},         {"4", "1", ArrangeOutcome::AlreadyArranged},
        {"6", "1", ArrangeOutcome::AlreadyArranged},  {"7", "1", ArrangeOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        conn().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = :S, MZZYBZ = :M WHERE JYYWID = 600011"),
                    {{QStringLiteral("S"), QString::fromLatin1(c.state)}, {QStringLiteral("M"), QString::fromLatin1(c.patientClass)}});
        conn().commit();
        EXPECT_EQ(CheckBarcodeState(conn(), input(QStringLiteral("180000000009"), QStringLiteral("LX0010"))), c.outcome);
    }
    // This barcode begins with the expected 18 but belongs to no request, so a matching prefix
    // alone does not make a barcode known.
    EXPECT_EQ(CheckBarcodeState(conn(), input(QStringLiteral("189999999999"), QStringLiteral("LX0010"))),
              ArrangeOutcome::UnknownBarcode);
    // A barcode of another collection prefix is not this one.
    ArrangeInput other = input(QStringLiteral("180000000009"), QStringLiteral("LX0010"));
    other.prefix = QStringLiteral("19");
    EXPECT_EQ(CheckBarcodeState(conn(), other), ArrangeOutcome::UnknownBarcode);
}

// The three calls build on each other: the first occupies LX0009, the second is refused because of
// it, and the third repeats the refused input with a free number. Changing their order changes the
// expected outcomes.
TEST_F(Arrangement, ScannedBarcodeTakesTheNumberAndBindsTheInstrumentsResults) {
    // LX0009 holds instrument results (B型, 阳性) that no request owns yet.
    ArrangeInput in = input(QStringLiteral("180000000009"), QStringLiteral("LX0009"));
    // Shows up as YXBZ00 = 'Y' on the request. The second request is built from a fresh input
    // without the flag and ends with 'N'.
    in.urgent = true;
    ASSERT_EQ(ArrangeByBarcode(conn(), in), ArrangeOutcome::Arranged);
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
    const QVariantMap r = request(600011);
    EXPECT_EQ(r.value("YBH000").toString(), QStringLiteral("LX0009"));
    EXPECT_EQ(r.value("JGZT00").toString(), QStringLiteral("4"));
    EXPECT_EQ(r.value("YXBZ00").toString(), QStringLiteral("Y"));
    EXPECT_EQ(r.value("BGR000").toInt(), 2001);
    EXPECT_EQ(r.value("PYRQ00").toString(), today());
    // Two rows in all and two rows bound to the request together show that the existing results
    // were taken over and no second set was added beside them.
    EXPECT_EQ(tempRows("LX0009"), 2);
    EXPECT_EQ(tempRows("LX0009", "JYYWID = 600011 AND SFDY00 = 'Y' AND TXM000 = '180000000009'"), 2);
    EXPECT_EQ(conn().scalar("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0009' AND BGXMID = 101").toString(),
              QStringLiteral("B型")); // the measured result is kept, not the default

    // The next barcode on the same number: in use; nothing of it changes.
    in = input(QStringLiteral("180000000010"), QStringLiteral("LX0009"));
    EXPECT_EQ(ArrangeByBarcode(conn(), in), ArrangeOutcome::NumberInUse);
    EXPECT_EQ(messages().last(), QStringLiteral("样本号已在用!"));
    EXPECT_EQ(request(600012).value("JGZT00").toString(), QStringLiteral("2"));
    // On the next number: new rows with the items' defaults.
    in.sampleNumber = QStringLiteral("LX0010");
    EXPECT_EQ(ArrangeByBarcode(conn(), in), ArrangeOutcome::Arranged);
    EXPECT_EQ(tempRows("LX0010", "JYYWID = 600012"), 3); // 血常规: 104, 105, 112
    EXPECT_EQ(request(600012).value("YXBZ00").toString(), QStringLiteral("N"));
}

TEST_F(Arrangement, ARequestWithoutInstrumentItemsIsNotArrangedAndRollsBack) {
    // Removes what JY_ZLBGDY holds for item 5001, which the refusal then names as 血型鉴定.
    conn().exec("DELETE FROM JY_ZLBGDY WHERE ZLXMID = 5001");
    // The deletion has to be committed first: the refused arrangement rolls back, and an open
    // deletion would be undone with it.
    conn().commit();
    ArrangeInput in = input(QStringLiteral("180000000009"), QStringLiteral("LX0010"));
    EXPECT_EQ(ArrangeByBarcode(conn(), in), ArrangeOutcome::NoReportItems);
    EXPECT_EQ(messages().last(), QStringLiteral("申请项目没有对应检测项目不能排样！请联系管理员维护后再操作！\n\n   血型鉴定\n"));
    EXPECT_EQ(request(600011).value("JGZT00").toString(), QStringLiteral("2"));
    EXPECT_TRUE(request(600011).value("YBH000").isNull());
}

// Three forms of the sample number are in play: the field shows "0009", NextSampleNumber is the
// plain integer, and CurrentYBH000 carries the instrument's code as in "LX0009".
TEST_F(Arrangement, WindowArrangesOnEnterAndProposesTheNextNumber) {
    open();
    auto* barcode = w->findChild<QLineEdit*>(QStringLiteral("Edt_TXM"));
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("edtYBH000"));
    ASSERT_EQ(number->text(), QStringLiteral("0009"));
    barcode->setText(QStringLiteral("180000000009"));
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(number->text(), QStringLiteral("0010"));
    // The proposal has already moved to 10 while CurrentYBH000 still names LX0009, the sample just
    // arranged. The two must not be taken for the same number.
    EXPECT_EQ(w->NextSampleNumber, 10);
    EXPECT_TRUE(barcode->text().isEmpty());
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0009"));
    // An arranged barcode again: refused, the barcode emptied.
    barcode->setText(QStringLiteral("180000000009"));
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(messages().last(), QStringLiteral("标本已排样!"));
    EXPECT_TRUE(barcode->text().isEmpty());
    // PageUp and PageDown move the number.
    QTest::keyClick(barcode, Qt::Key_PageDown);
    // The count goes from 0010 to 0011, which also shows that the refused barcode before did not
    // use up a number.
    EXPECT_EQ(number->text(), QStringLiteral("0011"));
    QTest::keyClick(barcode, Qt::Key_PageUp);
    EXPECT_EQ(number->text(), QStringLiteral("0010"));
}

TEST_F(Arrangement, ArrangingOnAnotherDayAsksFirst) {
    open();
    w->setListDate(QDate::currentDate().addDays(-1));
    auto* barcode = w->findChild<QLineEdit*>(QStringLiteral("Edt_TXM"));
    barcode->setText(QStringLiteral("180000000009"));
    // The answer is queued before the key press because the question is asked while the key is
    // being handled.
    messages().answer({false});
    QTest::keyClick(barcode, Qt::Key_Return);
    EXPECT_EQ(messages().shown.last().text, QStringLiteral("排样日期不是系统日期，你确定用该日期排样吗？"));
    EXPECT_EQ(request(600011).value("JGZT00").toString(), QStringLiteral("2"));
    // After No the barcode stays in the field, whereas an arranged or an already arranged barcode
    // is cleared from it. The user can correct the date and press Enter again.
    EXPECT_EQ(barcode->text(), QStringLiteral("180000000009"));
}

// --- matching ---------------------------------------------------------------------------------

TEST_F(Arrangement, MatchingTicksChargedRequestsAndConfirmsOntoTheNumber) {
    open();
    w->setViewMode(ModeMatch);
    TMatchingPanel* panel = w->matchingPanel();
    // 钱志刚's requests without barcode: 血常规 charged, 血型鉴定 not charged.
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("T0000077"));
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("CmbYbh"));
    combo->setEditText(QStringLiteral("7"));
    // The patient's number and the sample number are filled in beforehand because matching starts
    // from what these fields hold.
    w->StartMatching();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->rowCount(), 2);
    // The typed 7 appears in two forms: filled up to four digits behind the instrument's code in
    // the label, and as typed in the edit field.
    EXPECT_EQ(panel->LabYBH->text(), QStringLiteral("LX0007"));
    EXPECT_EQ(panel->EditDY->text(), QStringLiteral("7"));
    int charged = -1, green = -1;
    // The rows are told apart by request id, so the test does not depend on their order. With
    // exactly two rows, whichever is not 600030 is the uncharged one.
    for (int r = 0; r < panel->rowCount(); ++r)
        (panel->request(r).value("JYYWID").toInt() == 600030 ? charged : green) = r;
    EXPECT_TRUE(panel->isTicked(charged));
    EXPECT_FALSE(panel->isTicked(green));
    EXPECT_EQ(panel->Query1->item(green, 1)->background().color(), QColor(0, 255, 0));
    // The uncharged one asks; No leaves it unticked.
    messages().answer({false});
    EXPECT_FALSE(panel->Query1SFXY00SetText(green, true));
    EXPECT_EQ(messages().last(), QStringLiteral("该项目未收费，是否走绿色通道？"));
    panel->TBtnAccessClick();
    EXPECT_FALSE(panel->isVisible());
    const QVariantMap r = request(600030);
    EXPECT_EQ(r.value("YBH000").toString(), QStringLiteral("LX0007"));
    // Matching leaves the request in state 5, where arranging by barcode leaves it in state 4.
    EXPECT_EQ(r.value("JGZT00").toString(), QStringLiteral("5"));
    // The instrument's results are bound; 血浆输注量 had none and gets its row.
    EXPECT_EQ(tempRows("LX0007", "JYYWID = 600030 AND SFDY00 = 'Y'"), 3);
    // The measured 121 survives the binding; a row written anew with the item's default would lose
    // it.
    EXPECT_EQ(conn().scalar("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0007' AND BGXMID = 104").toString(),
              QStringLiteral("121"));
    // The request that stayed unticked keeps its state 1 although the panel was confirmed.
    EXPECT_EQ(request(600031).value("JGZT00").toString(), QStringLiteral("1"));
    EXPECT_EQ(w->NextSampleNumber, 8);
    EXPECT_EQ(combo->currentText(), QStringLiteral("8"));
}

TEST_F(Arrangement, UntickingAndCancellingRestoreTheRequestsAsTheyWere) {
    open();
    w->setViewMode(ModeMatch);
    TMatchingPanel* panel = w->matchingPanel();
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("T0000077"));
    w->findChild<QComboBox*>(QStringLiteral("CmbYbh"))->setEditText(QStringLiteral("12"));
    w->StartMatching();
    ASSERT_TRUE(panel->HasTickedRequests());
    // The panel holds two rows, so once the charged one is found the other is 1 - charged.
    int charged = panel->request(0).value("JYYWID").toInt() == 600030 ? 0 : 1;
    EXPECT_TRUE(panel->Query1SFXY00SetText(charged, false));
    EXPECT_FALSE(panel->HasTickedRequests());
    // A signed-in request stays signed in; a collected one stays collected.
    EXPECT_EQ(request(600030).value("JGZT00").toString(), QStringLiteral("2"));
    // Ticking the uncharged request asks about the missing charge, so a Yes must be waiting before
    // the next line.
    messages().answer({true});
    EXPECT_TRUE(panel->Query1SFXY00SetText(1 - charged, true));
    EXPECT_TRUE(panel->Query1SFXY00SetText(charged, true));
    // Both requests are ticked at this point and came from different states, 2 and 1. Cancelling
    // has to put back each one's own state; a single fixed state would fail one of the two checks
    // below.
    panel->TBtnCancelClick();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(request(600030).value("JGZT00").toString(), QStringLiteral("2"));
    EXPECT_EQ(request(600031).value("JGZT00").toString(), QStringLiteral("1"));
    EXPECT_TRUE(request(600030).value("YBH000").isNull());
}

TEST_F(Arrangement, TickRefusesAMissingTakenOrLongNumber) {
    open();
    w->setViewMode(ModeMatch);
    TMatchingPanel* panel = w->matchingPanel();
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("T0000077"));
    w->findChild<QComboBox*>(QStringLiteral("CmbYbh"))->setEditText(QStringLiteral("1")); // LX0001 is arranged
    w->StartMatching();
    // A charged request is normally ticked as the panel opens. Here the number is taken, so
    // nothing is ticked and the number field is left empty for a new entry.
    EXPECT_FALSE(panel->HasTickedRequests());
    EXPECT_TRUE(panel->EditDY->text().isEmpty());
    // Zero counts as no number, just like an empty field. "12345" has one digit more than the four
    // allowed, and "1" is well formed but already in use.
    struct Case {
        const char* number;
        const char* message;
    } cases[] = {{"", "没指定样本不能完成对应！"},
                 {"0", "没指定样本不能完成对应！"},
                 {"12345", "样本号不能超过4位!"},
                 {"1", "这个样本号已经对应，不能再对应！"}};
    for (const Case& c : cases) {
        panel->EditDY->setText(QString::fromLatin1(c.number));
        EXPECT_FALSE(panel->Query1SFXY00SetText(0, true));
        EXPECT_EQ(messages().last(), QString::fromUtf8(c.message));
        EXPECT_FALSE(panel->isTicked(0));
    }
    // Emptying the recorder makes sure the message checked next comes from the confirmation and
    // not from the last refused tick.
    messages().clear();
    panel->TBtnAccessClick();
    EXPECT_EQ(messages().last(), QStringLiteral("没选定项目不能完成对应！"));
}

// --- send and copy ------------------------------------------------------------------------------

TEST_F(Arrangement, SendMovesStrayResultsAndProposesTheNextSource) {
    open();
    w->setViewMode(ModeMatch);
    w->M_SENDClick();
    TSendPanel* panel = w->sendPanel();
    ASSERT_TRUE(panel->isVisible());
    panel->SourceSample->setText(QStringLiteral("7"));
    panel->TagetSample->setText(QStringLiteral("7"));
    panel->Button3Click();
    EXPECT_EQ(messages().last(), QStringLiteral("源样本和目标样本相同!"));
    panel->SourceSample->setText(QStringLiteral("1"));
    panel->TagetSample->setText(QStringLiteral("30"));
    panel->Button3Click();
    EXPECT_EQ(messages().last(), QStringLiteral("源样本为在用样本!"));
    // An empty target shows that the refusal came before anything was moved.
    EXPECT_EQ(tempRows("LX0030"), 0);
    panel->SourceSample->setText(QStringLiteral("9"));
    panel->TagetSample->setText(QStringLiteral("7")); // LX0007 has 104 and 105, LX0009 has 101 and 102
    panel->Button3Click();
    EXPECT_EQ(tempRows("LX0009"), 0);
    // The two samples hold different items, so 2 + 2 rows come together without a clash, and the
    // source is left with none.
    EXPECT_EQ(tempRows("LX0007"), 4);
    // The moved row still belongs to no request, as JYYWID = 0 says, and is marked by FSBZ00 =
    // 'Y'.
    EXPECT_EQ(tempRows("LX0007", "BGXMID = 101 AND JYJG00 = 'B型' AND JYYWID = 0 AND FSBZ00 = 'Y'"), 1);
    EXPECT_EQ(panel->SourceSample->text(), QStringLiteral("10"));
    EXPECT_TRUE(panel->TagetSample->text().isEmpty());
    panel->Button4Click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Arrangement, CopyTakesOnlyApprovedResults) {
    open();
    w->JumpToSample(QStringLiteral("5")); // LX0005: liver function, no blood group
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0005"));
    w->M_COPYClick();
    TCopyPanel* panel = w->copyPanel();
    ASSERT_TRUE(panel->isVisible());
    // The arguments name the sample that receives the results, while the source number is read
    // from Edit1. That field is still empty here, which brings the first refusal.
    panel->TBtnCopyClick(w->CurrentYBH000, w->CurrentPYRQ00);
    EXPECT_EQ(messages().last(), QStringLiteral("样本号不能为空！"));
    panel->Edit1->setText(QStringLiteral("1")); // LX0001 is only arranged
    panel->TBtnCopyClick(w->CurrentYBH000, w->CurrentPYRQ00);
    EXPECT_EQ(messages().last(), QStringLiteral("输入的样本号未审核，不能复制！"));
    EXPECT_EQ(tempRows("LX0005", "BGXMID = 101"), 0);
    panel->Edit1->setText(QStringLiteral("3")); // LX0003 approved: O型, 阳性, 阴性
    panel->TBtnCopyClick(w->CurrentYBH000, w->CurrentPYRQ00);
    EXPECT_FALSE(panel->isVisible());
    // The copies stand under LX0005 with a request number and SFDY00 = 'Y', so they are bound rows
    // and not stray results.
    EXPECT_EQ(tempRows("LX0005", "BGXMID IN (101, 102, 103) AND JYYWID = 600007 AND SFDY00 = 'Y'"), 3);
    EXPECT_EQ(conn().scalar("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0005' AND BGXMID = 101").toString(),
              QStringLiteral("O型"));
    EXPECT_GE(rowOf(101), 0); // the grid shows the copied results
}

// The arrangement of a barcode whose state allows it, on its own: the number, its results, or
// the refusal of a number in use.
TEST_F(Arrangement, ArrangeSampleTakesTheNumberOrRefusesOneInUse) {
    // Starts from a value that neither call is expected to give, so the checks can pass only if
    // the call filled it in.
    ArrangeOutcome outcome = ArrangeOutcome::Failed;
    EXPECT_TRUE(ArrangeSample(conn(), input(QStringLiteral("180000000009"), QStringLiteral("LX0009")), &outcome));
    EXPECT_EQ(outcome, ArrangeOutcome::Arranged);
    EXPECT_EQ(request(600011).value("JGZT00").toString(), QStringLiteral("4"));
    EXPECT_EQ(tempRows("LX0009", "JYYWID = 600011"), 2);
    // The first call has just taken LX0009, so another barcode on the same number gets false, and
    // the reason comes through the pointer.
    EXPECT_FALSE(ArrangeSample(conn(), input(QStringLiteral("180000000010"), QStringLiteral("LX0009")), &outcome));
    EXPECT_EQ(outcome, ArrangeOutcome::NumberInUse);
    EXPECT_EQ(messages().last(), QStringLiteral("样本号已在用!"));
    EXPECT_EQ(request(600012).value("JGZT00").toString(), QStringLiteral("2"));
    // A refusal must also end its transaction, or later work on the same connection would run
    // inside it.
    EXPECT_FALSE(conn().inTransaction());
}
