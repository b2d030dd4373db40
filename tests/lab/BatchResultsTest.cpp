// Batch entry and batch modification of one item's results on the demo instrument "LX": the
// new values and their markers, the range and the ticked samples, one transaction per batch,
// and the dialogs' list, ticks, colours and messages.
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "lab/BatchResults.h"
#include "lab/LabSampleService.h"
#include "lab/UnitJY_PLLR.h"
#include "lab/UnitJY_PLXG.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace lab;

namespace {

// Gives the day in the yyyyMMdd form that the tests bind to PYRQ00. The lookups below and the
// batch calls share it, so both address the same day's rows.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Tests that need the database or a dialog derive from this fixture. They change rows through a
// batch call or a dialog's button, then read the working table back with result(), so a pass rests
// on stored values and not on what the dialog shows.
class Batch : public DbTest {
protected:
    // Reads one column of one sample's item for today. The column name is spliced into the SQL
    // because a name cannot be bound as a parameter, so pass only literals such as "YSJYJG". A
    // NULL reads as an empty string.
    QString result(const QString& ybh, int item, const char* column = "JYJG00") {
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM JY_JYJG00_TEMP WHERE YBH000 = :Y AND PYRQ00 = :P AND BGXMID = :I")
                        .arg(QLatin1String(column)),
                    {{QStringLiteral("Y"), ybh}, {QStringLiteral("P"), today()}, {QStringLiteral("I"), item}})
            .toString();
    }
    // Writes a result straight to the table, bypassing the batch code: the YSJYJG marker is not
    // touched and no calculated item is recomputed by the batch functions.
    void setResult(const QString& ybh, int item, const QString& value) {
        conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :V WHERE YBH000 = :Y AND PYRQ00 = :P AND BGXMID = :I"),
                    {{QStringLiteral("V"), value}, {QStringLiteral("Y"), ybh}, {QStringLiteral("P"), today()}, {QStringLiteral("I"), item}});
        // The setup must be committed before the code under test runs. A batch that rolls back
        // would otherwise undo it too, and the later checks would compare with the wrong starting
        // value.
        conn().commit();
    }
    // The recorder is one global object, so messages pile up over the steps of a test. Call
    // clear() before checking that a step showed nothing.
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
};

struct ValueCase {
    const char* old;
    const char* ratio;
    const char* offset;
    const char* expected; // empty: refused
};

} // namespace

TEST(BatchValues, ARatioAndAnOffsetRecalculateAResultInDecimal) {
    // The result is old * ratio + offset: 10 * 1.1 + 0.5 = 11.5. After the leading sign a second
    // one still counts, so "+-0.5" subtracts, and blanks are tolerated: 8.2 * 2 - 1 = 15.4. The
    // row 0.1 * 3 must give exactly 0.3, which binary floating point would miss. A sign alone
    // means an offset of zero, while "0.5" without a sign is refused.
    const ValueCase cases[] = {
        {"10", "1.1", "+0.5", "11.5"}, {"10", "1.1", "-0.5", "10.5"}, {"10", "1.1", "+-0.5", "10.5"},
        {"10", "1", "+0", "10"},       {"0.1", "3", "+0", "0.3"},     {" 8.2 ", "2", "- 1", "15.4"},
        {"abc", "1", "+0", ""},        {"10", "x", "+0", ""},         {"10", "1", "0.5", ""},
        {"10", "1", "+", "10"},
    };
    for (const auto& c : cases) {
        QString value, message;
        const bool ok = ModifiedValue(QString::fromLatin1(c.old), QString::fromLatin1(c.ratio), QString::fromLatin1(c.offset),
                                      &value, &message);
        // The first character of expected is the terminator when the text is empty, so this
        // compares success with "a value is expected".
        EXPECT_EQ(ok, *c.expected != 0) << c.old << " " << c.ratio << " " << c.offset;
        if (ok)
            EXPECT_EQ(value, QString::fromLatin1(c.expected)) << c.old << " " << c.ratio << " " << c.offset;
        else
            EXPECT_FALSE(message.isEmpty());
    }
    QString ratio, offset;
    // Both strings start empty and are filled in place with the neutral pair, 1 and +0, which
    // leaves a value unchanged.
    EXPECT_TRUE(NormaliseCoefficients(&ratio, &offset));
    EXPECT_EQ(ratio, QStringLiteral("1"));
    EXPECT_EQ(offset, QStringLiteral("+0"));
    offset = QStringLiteral("0.5");
    // ratio still holds the valid "1" from the call before, so the refusal can come only from the
    // unsigned offset.
    EXPECT_FALSE(NormaliseCoefficients(&ratio, &offset));
    EXPECT_EQ(OffsetSignMessage(), QStringLiteral("偏差系数请输入正负号\"+\" 或\"-\" ！"));
}

TEST_F(Batch, RangeNumbersArePaddedAndATooLongOneStopsTheRun) {
    QString n;
    // The typed number is trimmed, padded with zeros to four digits and put behind the instrument
    // code: " 3 " becomes LX0003. Equal widths matter because the range is compared as text, where
    // "12" would sort before "3".
    ASSERT_TRUE(BatchSampleNumber(QStringLiteral("LX"), QStringLiteral(" 3 "), &n));
    EXPECT_EQ(n, QStringLiteral("LX0003"));
    ASSERT_TRUE(BatchSampleNumber(QStringLiteral("LX"), QStringLiteral("12"), &n));
    EXPECT_EQ(n, QStringLiteral("LX0012"));
    // Five digits do not fit the four places. The function reports this itself through the message
    // service, besides returning false.
    EXPECT_FALSE(BatchSampleNumber(QStringLiteral("LX"), QStringLiteral("12345"), &n));
    EXPECT_EQ(messages().last(), QStringLiteral("error:12345too long"));

    TFrmJY_PLLR dlg(QStringLiteral("LX"));
    dlg.show();
    dlg.chooseItem(QStringLiteral("104"));
    // Ticking this box makes Button2Click work on the range in Edit1 and Edit2 instead of on the
    // ticked rows.
    dlg.CheckBox_ybh->setChecked(true);
    dlg.Edit1->setText(QStringLiteral("1"));
    dlg.Edit2->setText(QStringLiteral("12345"));
    dlg.Edt_jg->setEditText(QStringLiteral("120"));
    dlg.Button2Click();
    // LX0002 lies above the valid lower bound, so it would have changed had the run gone on with
    // the bad upper one. It keeps its 58.
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("58"));
    EXPECT_FALSE(dlg.Panel6->isVisible());
}

TEST_F(Batch, EntryMarksRangeRowsWithATrailingBlankAndTickedRowsWithout) {
    EXPECT_EQ(BatchEntryByRange(conn(), today(), QStringLiteral("104"), QStringLiteral("LX0002"), QStringLiteral("LX0004"),
                                QStringLiteral("100"))
                  .rows,
              1); // LX0004 is approved: its results left the working table
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("100"));
    // The trailing blank is all that tells a range entry from a ticked one, which stores "PLLR".
    // Trimming this column when it is written or read would merge the two.
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104, "YSJYJG"), QStringLiteral("PLLR "));
    // The approved result sits in JY_JYJG00 and lies inside the range, yet it must keep its 96: a
    // batch writes to the working table.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00 WHERE YBH000 = 'LX0004' AND BGXMID = 104")).toString(),
              QStringLiteral("96"));
    const BatchOutcome out = BatchEntryBySamples(conn(), today(), QStringLiteral("106"),
                                                 {QStringLiteral("LX0001"), QStringLiteral("LX0005")}, QStringLiteral("7.5"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106), QStringLiteral("7.5"));
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106, "YSJYJG"), QStringLiteral("PLLR"));
    EXPECT_EQ(result(QStringLiteral("LX0001"), 107), QStringLiteral("8.2")); // other items stay
    // The batch function ends its own transaction, so the caller has nothing to commit.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(Batch, AModificationIsAllOrNoneAndSaysSoOnlyAfterItsCommit) {
    // The empty value goes to the second ticked sample, so the run meets a good row as well as one
    // that has to stop it.
    setResult(QStringLiteral("LX0005"), 106, QString());
    TFrmJY_PLXG dlg(QStringLiteral("LX"));
    dlg.show();
    ASSERT_EQ(dlg.sampleCount(), 4);
    dlg.chooseItem(QStringLiteral("106"));
    EXPECT_TRUE(dlg.Button2->isEnabled());
    dlg.setTicked(0, true); // LX0001: 25.6
    dlg.setTicked(2, true); // LX0005: empty
    dlg.Edit3->setText(QStringLiteral("2"));
    dlg.Edit4->setText(QStringLiteral("+1"));
    dlg.Button2Click();
    EXPECT_EQ(messages().last(), QStringLiteral("修改前结果不能为空!"));
    // With ratio 2 and offset +1 this sample would have become 52.2. Its old value shows that one
    // empty result cancels the whole batch, not just its own row.
    EXPECT_EQ(result(QStringLiteral("LX0001"), 106), QStringLiteral("25.6")); // rolled back with the stop
    EXPECT_FALSE(dlg.Panel6->isVisible());
    EXPECT_FALSE(conn().inTransaction());

    setResult(QStringLiteral("LX0005"), 106, QStringLiteral("12.0"));
    // Without this the stop message of the first run would still be recorded, and the check below
    // that a success shows no message would fail.
    messages().clear();
    // The ticks and both coefficients are still in the dialog from the first run; only the stored
    // value has changed.
    dlg.Button2Click();
    EXPECT_EQ(result(QStringLiteral("LX0001"), 106), QStringLiteral("52.2"));
    // 12.0 * 2 + 1 = 25: the result is written without a trailing zero. LX0001 gives 25.6 * 2 + 1
    // = 52.2.
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106), QStringLiteral("25"));
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106, "YSJYJG"), QStringLiteral("PLXG"));
    EXPECT_TRUE(dlg.Panel6->isVisible());
    EXPECT_EQ(dlg.Panel6->text(), QStringLiteral("总胆红素修改成功!"));
    EXPECT_TRUE(messages().shown.isEmpty());

    // A database failure part-way leaves every sample as it was.
    ForceFailure(conn(), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("UPDATE OF JYJG00"), QStringLiteral("disk full"),
                 QStringLiteral("OLD.YBH000 = 'LX0005'"));
    // This run would turn LX0001 into 52.2 * 2 + 1 = 105.4. The forced error strikes at LX0005
    // alone, so an unchanged 52.2 shows that the whole batch was undone.
    dlg.Button2Click();
    EXPECT_EQ(result(QStringLiteral("LX0001"), 106), QStringLiteral("52.2"));
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_TRUE(messages().shown.last().details.contains(QStringLiteral("disk full")));
}

TEST_F(Batch, AModificationChangesOnlyTheChosenSamplesRows) {
    // Two results that no request owns yet share request id 0 and the item.
    for (const char* ybh : {"LX0031", "LX0032"})
        conn().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, BGXMID, JYJG00, YQDH00, SFDY00) "
                                   "VALUES (0, :Y, :P, 104, '20', 'LX', 'N')"),
                    {{QStringLiteral("Y"), QString::fromLatin1(ybh)}, {QStringLiteral("P"), today()}});
    conn().commit();
    const BatchOutcome out = BatchModifyBySamples(conn(), today(), QStringLiteral("104"), {QStringLiteral("LX0031")},
                                                  QStringLiteral("2"), QStringLiteral("+0"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.rows, 1);
    EXPECT_EQ(result(QStringLiteral("LX0031"), 104), QStringLiteral("40"));
    // An update that picked its rows by request id and item would have doubled this one as well.
    // The sample number has to be part of the condition.
    EXPECT_EQ(result(QStringLiteral("LX0032"), 104), QStringLiteral("20"));
    const BatchOutcome range = BatchModifyByRange(conn(), today(), QStringLiteral("104"), QStringLiteral("LX0001"),
                                                  QStringLiteral("LX0002"), QStringLiteral("1.1"), QStringLiteral("+0.5"));
    ASSERT_TRUE(range.ok);
    // 58 * 1.1 + 0.5 = 64.3.
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("64.3"));
    EXPECT_EQ(result(QStringLiteral("LX0031"), 104), QStringLiteral("40"));
}

TEST_F(Batch, TheDialogListsTheDaysSamplesWithTicksAndColours) {
    TFrmJY_PLLR dlg(QStringLiteral("LX"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("批量录入"));
    EXPECT_EQ(dlg.instrument(), QStringLiteral("LX"));
    EXPECT_EQ(dlg.EcmbYq->currentText(), QStringLiteral("LX|血型仪"));
    EXPECT_EQ(dlg.IpEdit_csxm->QueryOption.FilterStr, QStringLiteral("(SYBZ00='Y') and (YQDH00= 'LX') "));
    QStringList numbers;
    for (int r = 0; r < dlg.sampleCount(); ++r)
        numbers << dlg.sampleNumber(r);
    // The order matters beyond this check: setTicked, isTicked and rowColour take a row position,
    // so 0 is LX0001, 1 is LX0002, 2 is LX0005 and 3 is LX0008 throughout these tests.
    EXPECT_EQ(numbers, (QStringList{"LX0001", "LX0002", "LX0005", "LX0008"}));
    EXPECT_EQ(dlg.DBGridEh1->model()->rowCount(), 4);
    EXPECT_EQ(dlg.DBGridEh1->model()->index(1, 2).data().toString(), QStringLiteral("李桂兰"));
    // This is the colour of an unticked row; a ticked one turns to the blue checked further down.
    EXPECT_EQ(dlg.rowColour(0), QColor(204, 232, 204));
    // The range fields stay disabled until CheckBox_ybh is ticked.
    EXPECT_FALSE(dlg.Edit1->isEnabled());

    // An empty tick list: nothing is written and nothing said.
    dlg.chooseItem(QStringLiteral("104"));
    dlg.Edt_jg->setEditText(QStringLiteral("99"));
    dlg.Button2Click();
    EXPECT_FALSE(dlg.Panel6->isVisible());
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("58"));

    // Ticks the listed rows, switches the range on and fills it with the first and last listed
    // numbers, without the instrument code: LX0001 to LX0008 becomes 0001 to 0008.
    dlg.Button1Click();
    EXPECT_TRUE(dlg.isTicked(3));
    EXPECT_EQ(dlg.rowColour(3), QColor(150, 200, 245));
    EXPECT_TRUE(dlg.CheckBox_ybh->isChecked());
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("0001"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("0008"));
    dlg.Button2Click();
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("99"));
    // Rows are ticked as well, but the range takes precedence while its box is on, hence the
    // marker with the blank and the batch wording of the message.
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104, "YSJYJG"), QStringLiteral("PLLR "));
    EXPECT_EQ(dlg.Panel6->text(), QStringLiteral("血红蛋白批量录入成功!"));

    // Undoes Button1Click: ticks, range box and range text are all cleared, so the next entry goes
    // by ticks again.
    dlg.Button4Click();
    EXPECT_TRUE(dlg.tickedSamples().isEmpty());
    EXPECT_FALSE(dlg.CheckBox_ybh->isChecked());
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
    dlg.setTicked(1, true);
    dlg.Edt_jg->setEditText(QStringLiteral("101"));
    dlg.Button2Click();
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("101"));
    // The same sample now carries the marker without the blank, and the message drops the word for
    // "batch".
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104, "YSJYJG"), QStringLiteral("PLLR"));
    EXPECT_EQ(dlg.Panel6->text(), QStringLiteral("血红蛋白录入成功!"));

    // A list item offers its texts.
    dlg.chooseItem(QStringLiteral("101"));
    EXPECT_GE(dlg.Edt_jg->findText(QStringLiteral("AB型")), 0);
}

TEST_F(Batch, AModificationNeedsANumericItemAndASignedOffset) {
    TFrmJY_PLXG dlg(QStringLiteral("LX"));
    dlg.show();
    // Calling the handler directly reaches its own check for a chosen item, whatever state the
    // button is in.
    dlg.Button2Click();
    EXPECT_EQ(messages().last(), QStringLiteral("请先选择测试项目！"));
    dlg.chooseItem(QStringLiteral("101"));
    // Item 101 is answered from a list of texts, so there is nothing to multiply. Choosing a
    // numeric item afterwards must enable the button again.
    EXPECT_FALSE(dlg.Button2->isEnabled());
    EXPECT_TRUE(dlg.Edit3->isReadOnly());
    dlg.chooseItem(QStringLiteral("104"));
    EXPECT_TRUE(dlg.Button2->isEnabled());
    dlg.setTicked(1, true);
    dlg.Edit4->setText(QStringLiteral("5"));
    dlg.Button2Click();
    EXPECT_EQ(messages().last(), OffsetSignMessage());
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104), QStringLiteral("58"));
    // Edit3 was never filled either, so both fields are empty. The run replaces them with 1 and
    // +0, shows these in the fields and goes ahead.
    dlg.Edit4->clear();
    dlg.Button2Click();
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.Edit4->text(), QStringLiteral("+0"));
    // 58 * 1 + 0 is still 58, so the value cannot show that the run took place. The marker can.
    EXPECT_EQ(result(QStringLiteral("LX0002"), 104, "YSJYJG"), QStringLiteral("PLXG"));
}

TEST_F(Batch, AnEntryThatFailsPartWayWritesNothingAndSaysNoSuccess) {
    // The failure is limited to LX0005, so the update of LX0001 succeeds first and there is
    // something to roll back.
    ForceFailure(conn(), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("UPDATE OF JYJG00"), QStringLiteral("disk full"),
                 QStringLiteral("OLD.YBH000 = 'LX0005'"));
    TFrmJY_PLLR dlg(QStringLiteral("LX"));
    dlg.show();
    dlg.chooseItem(QStringLiteral("106"));
    dlg.setTicked(0, true); // LX0001, written first
    dlg.setTicked(2, true); // LX0005, refused
    dlg.Edt_jg->setEditText(QStringLiteral("30"));
    dlg.Button2Click();
    EXPECT_EQ(result(QStringLiteral("LX0001"), 106), QStringLiteral("25.6"));
    // Value and marker have to be undone together; a marker left behind would claim an entry that
    // never took effect.
    EXPECT_TRUE(result(QStringLiteral("LX0001"), 106, "YSJYJG") != QStringLiteral("PLLR"));
    EXPECT_FALSE(dlg.Panel6->isVisible());
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().text, QStringLiteral("批量录入出错"));
    EXPECT_FALSE(conn().inTransaction());
}

// One click on a row's box ticks it (and paints the row), another unticks it; no "Y" or "N"
// stands beside the box.
TEST_F(Batch, OneClickOnABoxTicksTheSample) {
    TFrmJY_PLLR dlg(QStringLiteral("LX"));
    dlg.show();
    ASSERT_GE(dlg.sampleCount(), 2);
    // Column 3 holds the tick box.
    const QModelIndex box = dlg.DBGridEh1->model()->index(1, 3);
    EXPECT_TRUE(box.data(Qt::DisplayRole).toString().isEmpty());
    const QPoint centre = dlg.DBGridEh1->visualRect(box).center();
    // The click goes to the viewport, not to the view, because visualRect() gives viewport
    // coordinates.
    QTest::mouseClick(dlg.DBGridEh1->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(dlg.isTicked(1));
    EXPECT_EQ(dlg.tickedSamples(), (QStringList{"LX0002"}));
    EXPECT_EQ(dlg.rowColour(1), QColor(150, 200, 245));
    QTest::mouseClick(dlg.DBGridEh1->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(dlg.isTicked(1));
    EXPECT_TRUE(box.data(Qt::DisplayRole).toString().isEmpty());
}

// The range's numbers are digits: a letter would widen the range, numbers being compared as text.
TEST_F(Batch, TheRangeNumbersTakeDigitsOnly) {
    TFrmJY_PLLR dlg(QStringLiteral("LX"));
    dlg.show();
    // Needed before typing: a disabled field ignores key events.
    dlg.CheckBox_ybh->setChecked(true);
    // Keys are simulated on purpose. A line edit's validator acts on typed input, whereas
    // setText() bypasses it and would prove nothing here.
    QTest::keyClicks(dlg.Edit1, QStringLiteral("1"));
    QTest::keyClicks(dlg.Edit2, QStringLiteral("1a"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("1"));
}

// A batch leaves no calculated item that its factors contradict: each sample it changed has the
// items computed from the batch item recomputed from its stored results, rounded to the item's
// decimal places; a factor that is empty or no number leaves the item as it is.
TEST_F(Batch, CalculatedItemsOfTheChangedSamplesFollowTheBatch) {
    QString error;
    // A batch recomputes item 108 where it exists but does not add it, so the test has to create
    // it for these two samples first.
    ASSERT_TRUE(InsertCalculatedItems(conn(), QStringLiteral("LX0005"), today(), &error)) << error.toStdString();
    ASSERT_TRUE(InsertCalculatedItems(conn(), QStringLiteral("LX0006"), today(), &error)) << error.toStdString();
    conn().commit();
    setResult(QStringLiteral("LX0005"), 108, QStringLiteral("8.9")); // 间接胆红素 = 总胆红素 - 直接胆红素
    const QString lx6 = result(QStringLiteral("LX0006"), 108);
    // Counting rows tells a missing item from one whose result is empty, which result() would not
    // show clearly.
    const QString lx1 = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0001' AND BGXMID = 108"))
                            .toString();
    ASSERT_TRUE(BatchEntryBySamples(conn(), today(), QStringLiteral("106"), {QStringLiteral("LX0005")}, QStringLiteral("11.1")).ok);
    EXPECT_EQ(result(QStringLiteral("LX0005"), 108), QStringLiteral("8")); // 11.1 - 3.1
    // The range spans LX0001, LX0005 and LX0006, so one batch covers a sample without the
    // calculated item, one to recompute and one that must stay as it is.
    const BatchOutcome modified = BatchModifyByRange(conn(), today(), QStringLiteral("106"), QStringLiteral("LX0001"),
                                                     QStringLiteral("LX0009"), QStringLiteral("1.1"), QStringLiteral("+0.5"));
    ASSERT_TRUE(modified.ok) << modified.message.toStdString();
    // 11.1 * 1.1 + 0.5 = 12.71. The modified value keeps both decimals; the rounding to one place
    // applies to item 108 when it is recomputed from it.
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106), QStringLiteral("12.71"));
    EXPECT_EQ(result(QStringLiteral("LX0005"), 108), QStringLiteral("9.6")); // 9.61 to one place
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106, "YSJYJG"), QStringLiteral("PLXG"));
    EXPECT_EQ(result(QStringLiteral("LX0006"), 108), lx6); // no factor of its own changed
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0001' AND BGXMID = 108"))
                  .toString(),
              lx1); // a sample without the item gets none
    // Item 107 is the other factor, so entering it must trigger the same recalculation. Equal
    // bounds make a range of one sample.
    ASSERT_TRUE(BatchEntryByRange(conn(), today(), QStringLiteral("107"), QStringLiteral("LX0005"), QStringLiteral("LX0005"),
                                  QStringLiteral("2"))
                    .ok);
    EXPECT_EQ(result(QStringLiteral("LX0005"), 108), QStringLiteral("10.7")); // 12.71 - 2
    // A factor that is no number, or empty, leaves the calculated item as it is.
    for (const QString& factor : {QStringLiteral("阴性"), QString()}) {
        // Written behind the batch's back, so item 108 keeps its 10.7 until the next batch looks
        // at it.
        setResult(QStringLiteral("LX0005"), 107, factor);
        const BatchOutcome out = BatchModifyBySamples(conn(), today(), QStringLiteral("106"), {QStringLiteral("LX0005")},
                                                      QStringLiteral("1"), QStringLiteral("+1"));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        // Treating the unusable factor as zero would have given 13.7 on the first pass. The batch
        // still counts as successful.
        EXPECT_EQ(result(QStringLiteral("LX0005"), 108), QStringLiteral("10.7")) << factor.toStdString();
    }
    // Item 106 itself was changed on both passes: 12.71 + 1 + 1 = 14.71.
    EXPECT_EQ(result(QStringLiteral("LX0005"), 106), QStringLiteral("14.71"));
    EXPECT_FALSE(conn().inTransaction());
}
