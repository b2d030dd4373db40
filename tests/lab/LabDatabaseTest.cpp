/*
 * Tests the laboratory's sample lists, result grid and write functions against a database,
 * including what its procedures, functions and reactions to plain updates do. The fixtures share
 * one connection: LabDb reads back stored columns, and ResultGrid adds a grid model on the same
 * connection. A typical grid test adds the calculated items, loads the sample, recalculates,
 * changes a cell and leaves its row, then compares the model with the stored row. Messages land in
 * a recording service, so a test can check both what was said and that nothing was.
 */
#include "app/SessionParameters.h"
#include "lab/LabSampleService.h"
#include "lab/ResultGridModel.h"
#include "lab/UnitExpression.h"
#include "lab/UnitJY_QFADD.h"
#include "platform/db/Procedures.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QDate>
#include <QTest>
#include <QLineEdit>
#include <thread>

using namespace lab;

namespace {

QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// The expected values rest on the rows the database starts with, such as LX0002 with result 58 for
// item 104. Changing those rows means changing the numbers in these tests.
class LabDb : public DbTest {
protected:
    // Returns only the sample numbers, in the order the query delivers them, so comparing the list
    // checks the sorting as well as the selection.
    QStringList list(int mode, const QString& letter, const QString& orderBy = QStringLiteral("YBH000"),
                     bool desc = false) {
        const auto q = BuildSampleListQuery(mode, letter, QStringLiteral("LX"), today(), orderBy, desc);
        QStringList out;
        for (const auto& r : conn().rows(q.sql, q.params))
            out << r.value(QStringLiteral("YBH000")).toString();
        return out;
    }
    // Adds the rows of the calculated items, still without values. The commit ends the
    // transaction, so that a later check for an open one sees only what the tested code left
    // behind.
    void insertCalcItems(const QString& ybh, const QString& pyrq) {
        db::ProcCall call(QStringLiteral("SP_JY_INSERT_CALITEM"));
        call.in(QStringLiteral("P_PYRQ00"), pyrq).in(QStringLiteral("P_YBH000"), ybh);
        call.execute(conn());
        conn().commit();
    }
    // Table and column names go into the text because SQL cannot bind them; the values are bound.
    // A missing row and an empty column both come back as an empty string, so an empty answer
    // alone does not prove that the row exists.
    QString stored(const QString& table, const QString& ybh, const QString& pyrq, int item,
                   const QString& column = QStringLiteral("JYJG00")) {
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE YBH000 = :Y AND PYRQ00 = :P AND BGXMID = :B").arg(column, table),
                    {{QStringLiteral("Y"), ybh}, {QStringLiteral("P"), pyrq}, {QStringLiteral("B"), item}})
            .toString();
    }
    // Finds a row by its item id, so the tests need not know the display order; -1 when the grid
    // lacks the item.
    int rowOf(const TResultGridModel& m, int item) {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row(r).rec.BGXMID.toInt() == item)
                return r;
        return -1;
    }
};

} // namespace

TEST_F(LabDb, SampleListByModeAndCategory) {
    EXPECT_EQ(list(ModeMatch, QStringLiteral("A")), (QStringList{"LX0007", "LX0009"}));
    EXPECT_EQ(list(ModePending, QStringLiteral("A")), (QStringList{"LX0001", "LX0002", "LX0005", "LX0008"}));
    EXPECT_EQ(list(ModeApproved, QStringLiteral("A")), (QStringList{"LX0003"}));
    EXPECT_EQ(list(ModePrinted, QStringLiteral("A")), (QStringList{"LX0004", "LX0006"}));
    // Covers the pending, approved and printed samples together, 4 + 1 + 2 = 7, but not LX0007 and
    // LX0009, which appear only in the match list.
    EXPECT_EQ(list(ModeAll, QStringLiteral("A")),
              (QStringList{"LX0001", "LX0002", "LX0003", "LX0004", "LX0005", "LX0006", "LX0008"}));
    // The three categories split the four pending samples between them, while the letter A above
    // applies no such limit.
    EXPECT_EQ(list(ModePending, CategoryLetter(QStringLiteral("住院"))), (QStringList{"LX0001"}));
    EXPECT_EQ(list(ModePending, CategoryLetter(QStringLiteral("门诊"))), (QStringList{"LX0002", "LX0008"}));
    EXPECT_EQ(list(ModePending, CategoryLetter(QStringLiteral("体检"))), (QStringList{"LX0005"}));
    // LX0005 comes first only if both the column and the descending order are used; by sample
    // number the list would start with LX0001.
    EXPECT_EQ(list(ModePending, QStringLiteral("A"), QStringLiteral("BRXM00"), true).first(), QStringLiteral("LX0005"));
    // A sort column that is not a list column falls back to the sample number.
    EXPECT_EQ(list(ModePending, QStringLiteral("A"), QStringLiteral("1;DROP TABLE X")).first(), QStringLiteral("LX0001"));
}

TEST_F(LabDb, MatchListSumsRackAndCupPerSample) {
    const auto q = BuildSampleListQuery(ModeMatch, QStringLiteral("A"), QStringLiteral("LX"), today());
    const auto rows = conn().rows(q.sql, q.params);
    // Stops the test before rows[0] is read from a list that may be empty.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("SECTOR")).toInt(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("CUPNUM")).toInt(), 3);
    EXPECT_EQ(rows[0].value(QStringLiteral("RECNO")).toInt(), 1);
}

TEST_F(LabDb, NextSampleNumberOfTheDay) {
    db::ServerClock::setFixed(QDateTime(QDate(2031, 3, 4), QTime(9, 0)));
    EXPECT_EQ(NextSampleNumberText(conn(), QStringLiteral("LX")), QStringLiteral("0001"));
    // Only the first row may count for LX. LD0030 belongs to another instrument and LX0040 to the
    // day before, so the next LX number is 9 + 1 = 10, not 31 or 41. LD has its own sequence and
    // goes on to 31.
    conn().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YBH000, YQDH00, PYRQ00, JGZT00) VALUES "
                               "(990001, 'LX0009', 'LX', '20310304', '4'), (990002, 'LD0030', 'LD', '20310304', '4'), "
                               "(990003, 'LX0040', 'LX', '20310303', '6')"));
    EXPECT_EQ(NextSampleNumber(conn(), QStringLiteral("LX")), 10);
    EXPECT_EQ(NextSampleNumberText(conn(), QStringLiteral("LX")), QStringLiteral("0010"));
    EXPECT_EQ(NextSampleNumberText(conn(), QStringLiteral("LD")), QStringLiteral("0031"));
}

TEST_F(LabDb, DatabaseFlagsEveryResultWritten) {
    const QString d = today();
    // The result is changed by plain SQL, so the flags and the range can only come from the
    // database itself. Against 115-150, 160 is high but not critical (N), while 55 further down is
    // low and critical (Y).
    conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '160' WHERE YBH000 = 'LX0002' AND PYRQ00 = :P AND BGXMID = 104"),
                {{QStringLiteral("P"), d}});
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "JGZCBZ"), QStringLiteral("↑"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "SFCJJZ"), QStringLiteral("N"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "CKFW00"), QStringLiteral("115-150"));
    conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '55' WHERE YBH000 = 'LX0002' AND PYRQ00 = :P AND BGXMID = 104"),
                {{QStringLiteral("P"), d}});
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "JGZCBZ"), QStringLiteral("↓"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "SFCJJZ"), QStringLiteral("Y"));
    // The row still carries the low mark of 55, so the first value also proves that an old mark is
    // removed. "<5" would lie below the range as a number, but it is text here and gets no mark.
    for (const char* normalOrText : {"130", "<5", "阴性", ""}) {
        conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :V WHERE YBH000 = 'LX0002' AND PYRQ00 = :P AND BGXMID = 104"),
                    {{QStringLiteral("V"), QString::fromUtf8(normalOrText)}, {QStringLiteral("P"), d}});
        EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "JGZCBZ"), QString()) << normalOrText;
    }
}

TEST_F(LabDb, ApprovalMovesTheSampleIntoTheApprovedResults) {
    const QString d = today();
    // Setting the status to 6 is all that is done here; the move of the results from the working
    // table to the approved one must follow from this update alone, with value and mark intact.
    conn().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '6' WHERE YBH000 = 'LX0002' AND PYRQ00 = :P"),
                {{QStringLiteral("P"), d}});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0002' AND PYRQ00 = :P"),
                            {{QStringLiteral("P"), d}}).toInt(), 0);
    EXPECT_EQ(stored("JY_JYJG00", "LX0002", d, 104), QStringLiteral("58"));
    EXPECT_EQ(stored("JY_JYJG00", "LX0002", d, 104, "JGZCBZ"), QStringLiteral("↓"));
    EXPECT_EQ(list(ModeApproved, QStringLiteral("A")), (QStringList{"LX0002", "LX0003"}));
}

TEST_F(LabDb, InsertCalculatedItemsAddsEachOnce) {
    const QString d = today();
    insertCalcItems("LX0001", d);
    // The second call must find the rows of the first and add nothing: the two items 108 and 111
    // still make 2 rows, not 4.
    insertCalcItems("LX0001", d);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0001' AND PYRQ00 = :P "
                                           "AND BGXMID IN (108, 111)"),
                            {{QStringLiteral("P"), d}}).toInt(), 2);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108, "JYYWID"), QStringLiteral("600002"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108, "JYJG00"), QString());
}

TEST_F(LabDb, AgeFromBirthDate) {
    // The SQL function must follow this fixed clock. Born on 12 March 1958 the patient is already
    // 68; born on 18 December 1958 the birthday is tomorrow, so 67. Under a year the age is given
    // in months, 17 September to 17 December being 3, and under a month in days, 17 - 5 = 12.
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    auto age = [this](const char* birth) {
        return conn().scalar(QStringLiteral("SELECT SF_JY_CSRQTONL(:B) FROM DUAL"), {{QStringLiteral("B"), QString::fromLatin1(birth)}}).toString();
    };
    EXPECT_EQ(age("19580312"), QStringLiteral("68岁"));
    EXPECT_EQ(age("19581218"), QStringLiteral("67岁"));
    EXPECT_EQ(age("20260917"), QStringLiteral("3月"));
    EXPECT_EQ(age("20261205"), QStringLiteral("12天"));
    EXPECT_EQ(age(""), QString());
}

// --- the result grid --------------------------------------------------------------------

class ResultGrid : public LabDb {
protected:
    // The base class comes first because the model is built on its connection. The user id 2001 is
    // the one expected later in CZR000 of a saved row, and the pending mode is the one in which
    // cells can be edited and saved.
    void SetUp() override {
        LabDb::SetUp();
        model = std::make_unique<TResultGridModel>(conn());
        model->setUserId(2001);
        model->setMode(ModePending);
    }
    // The model goes before the base class takes down the database, so it never outlives the
    // connection it was built on.
    void TearDown() override {
        model.reset();
        LabDb::TearDown();
    }
    std::unique_ptr<TResultGridModel> model;
};

TEST_F(ResultGrid, ShowingASampleComputesItsCalculatedItems) {
    const QString d = today();
    insertCalcItems("LX0001", d);
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    ASSERT_EQ(model->rowCount(), 8);
    EXPECT_EQ(model->row(0).rec.BGXMMC, QStringLiteral("ABO血型"));
    EXPECT_EQ(model->RequestItemNames(), QStringLiteral("血型鉴定|肝功能|"));
    // An empty list means every calculated item that has no value yet. The results are also saved,
    // and the database then sets their marks, as the checks of the stored row show.
    model->RecalcFormulaItems({});
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QStringLiteral("17.4"));
    EXPECT_EQ(model->row(rowOf(*model, 111)).cell, QStringLiteral("1.5"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108), QStringLiteral("17.4"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108, "JGZCBZ"), QStringLiteral("↑"));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(conn().inTransaction());

    // An item already computed is not computed again when the sample is shown.
    conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '99' WHERE YBH000 = 'LX0001' AND PYRQ00 = :P AND BGXMID = 108"),
                {{QStringLiteral("P"), d}});
    conn().commit();
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    // Had the item been computed again, 17.4 would replace the 99.
    model->RecalcFormulaItems({});
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QStringLiteral("99"));
}

TEST_F(ResultGrid, SavingANumericCellRecomputesOnlyItsDependents) {
    const QString d = today();
    // Keeps today's date, which the sample is looked up by, and fixes only the time, so that the
    // time saved in BGSJ00 can be compared exactly.
    db::ServerClock::setFixed(QDateTime(QDate::currentDate(), QTime(10, 11, 12)));
    insertCalcItems("LX0001", d);
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    model->RecalcFormulaItems({});
    // The ratio is changed by hand; a change of bilirubin must leave it alone.
    const int ratio = rowOf(*model, 111);
    // setCellText changes only what the cell shows; RowLeft is the step that saves it and
    // recalculates the items depending on it. The pair stands for a user typing a value and moving
    // to another row.
    model->setCellText(ratio, QStringLiteral("2"));
    model->RowLeft(ratio);
    const int tbil = rowOf(*model, 106);
    // The spaces must be trimmed before saving, since the stored text is compared with "30.5".
    model->setCellText(tbil, QStringLiteral(" 30.5 "));
    model->RowLeft(tbil);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 106), QStringLiteral("30.5"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 106, "BGSJ00"), QStringLiteral("10:11:12"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 106, "CZR000"), QStringLiteral("2001"));
    EXPECT_EQ(model->row(tbil).rec.JYJG00, QStringLiteral("30.5"));
    EXPECT_EQ(model->row(tbil).rec.JGZCBZ, QStringLiteral("↑"));
    // The dependent item moves from 17.4 to 22.3 although it already had a value: a changed factor
    // recalculates it, unlike merely showing the sample.
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QStringLiteral("22.3"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108), QStringLiteral("22.3"));
    EXPECT_EQ(model->row(ratio).cell, QStringLiteral("2"));
    // The list has a comma at both ends, so a search for ",108," cannot hit part of a longer id.
    // An item that no formula uses gives an empty string. RecalcFormulaItems takes the same form.
    EXPECT_EQ(model->DependentFormulaItems(QStringLiteral("106")), QStringLiteral(",108,"));
    EXPECT_EQ(model->DependentFormulaItems(QStringLiteral("104")), QString());
}

TEST_F(ResultGrid, LeavingAnUnchangedRowWritesNothing) {
    const QString d = today();
    model->LoadSampleResults(QStringLiteral("LX0002"), d);
    const QString before = stored("JY_JYJG00_TEMP", "LX0002", d, 104, "BGSJ00");
    // Row 0 of this sample is item 104. A save would renew the time in BGSJ00, so the unchanged
    // time shows that nothing was written.
    model->RowLeft(0);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104, "BGSJ00"), before);
    EXPECT_EQ(model->row(0).rec.JGZCBZ, QStringLiteral("↓"));
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(ResultGrid, MissingOrUnusableFactorsEmptyTheCalculatedCell) {
    const QString d = today();
    insertCalcItems("LX0001", d);
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    model->RecalcFormulaItems({});
    // An empty factor cell: emptied, nothing saved, no message.
    const int dbil = rowOf(*model, 107);
    // The row is not left, so this empty value exists only in the grid. The calculation works on
    // the cells and empties 108, but the stored 17.4 stays because there is no new value to save.
    model->setCellText(dbil, {});
    // Naming the item recalculates it even though it has a value; with an empty list it would be
    // passed over.
    model->RecalcFormulaItems(QStringLiteral(",108,"));
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QString());
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0001", d, 108), QStringLiteral("17.4"));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    // A zero divisor.
    const int alt = rowOf(*model, 109);
    model->setCellText(alt, QStringLiteral("0"));
    // Leaving the row recalculates 111, which divides by this item. The evaluator's message
    // reaches the user and the cell is emptied.
    model->RowLeft(alt);
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("除零错误!"));
    EXPECT_EQ(model->row(rowOf(*model, 111)).cell, QString());
    // A factor whose stored result is not a number (as an instrument sent it: typed, a numeric
    // item refuses it).
    RecordingMessageService::global().clear();
    conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '阴性' WHERE YBH000 = 'LX0001' AND PYRQ00 = :P "
                               "AND BGXMID = 107"),
                {{QStringLiteral("P"), d}});
    conn().commit();
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    // The evaluator throws on a value that is not a number. Here that must end in an empty cell,
    // with neither an exception nor a message reaching the user.
    model->RecalcFormulaItems(QStringLiteral(",108,"));
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QString());
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

TEST_F(ResultGrid, MissingFormulaOrFirstFactorIsSaid) {
    const QString d = today();
    model->LoadSampleResults(QStringLiteral("LX0002"), d);
    // Item 104 is measured, not calculated, so it has no formula. The message uses the name passed
    // in by the caller.
    EXPECT_EQ(model->CalcFormulaItem(QStringLiteral("104"), QStringLiteral("血红蛋白")), kCannotCompute);
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("\"血红蛋白\" 的计算公式不存在!"));
    // Item 108 has a formula, but this sample has no total bilirubin to feed it, and the message
    // names that factor.
    EXPECT_EQ(model->CalcFormulaItem(QStringLiteral("108"), QStringLiteral("间接胆红素")), kCannotCompute);
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("\"间接胆红素\" 缺少计算因子 \"总胆红素\""));
}

TEST_F(ResultGrid, RecalculationInTheApprovedModeShowsOnlyStoredValues) {
    // An approved sample whose calculated item has no value: the working table has no row of
    // it, so nothing is stored and nothing may show as if it were.
    const QString y = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    conn().exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, BGXMID) VALUES (1, 600020, 'LX0003', :P, 108)"),
                {{QStringLiteral("P"), y}});
    conn().commit();
    // The mode must be set before loading, because it decides whether the approved or the working
    // results are read.
    model->setMode(ModeApproved);
    model->LoadSampleResults(QStringLiteral("LX0003"), y);
    // Without the row rowOf would give -1, which the lines below must not use as an index.
    ASSERT_GE(rowOf(*model, 108), 0);
    model->RecalcFormulaItems({});
    EXPECT_EQ(model->row(rowOf(*model, 108)).cell, QString());
    EXPECT_EQ(model->row(rowOf(*model, 108)).rec.JYJG00, QString());
    EXPECT_EQ(stored("JY_JYJG00", "LX0003", y, 108), QString());
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(model->flags(model->index(0, TResultGridModel::ColResult)) & Qt::ItemIsEditable);
}

TEST_F(ResultGrid, KindsThatAreNotSavedTakeNoInput) {
    const QString d = today();
    // The kind has to change before the sample is loaded, as the grid takes it over with the rows.
    // Input is then tried in three ways: the cell's flags, setData, and setCellText followed by
    // RowLeft. None may change the value 18.5.
    conn().exec(QStringLiteral("UPDATE JY_BGXMZD SET JGLX00 = 'X' WHERE BGXMID = 105"));
    conn().commit();
    model->LoadSampleResults(QStringLiteral("LX0002"), d);
    const int hct = rowOf(*model, 105);
    const QModelIndex cell = model->index(hct, TResultGridModel::ColResult);
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(cell, QStringLiteral("99"), Qt::EditRole));
    model->setCellText(hct, QStringLiteral("99"));
    model->RowLeft(hct);
    EXPECT_EQ(model->row(hct).cell, QStringLiteral("18.5"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 105), QStringLiteral("18.5"));
}

namespace {
// Records whether the transaction was still open when an error was shown.
class TransactionWatch : public RecordingMessageService {
public:
    explicit TransactionWatch(db::Connection& c) : m_c(c) {}
    // Notes the state first and then passes the message on, so the text is still recorded as
    // usual.
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        openWhenShown << m_c.inTransaction();
        RecordingMessageService::showMessageDialog(caption, summary, details);
    }
    // One entry for each message, so comparing with a list of a single false checks both that one
    // message came and that the transaction had ended by then.
    QList<bool> openWhenShown;

private:
    db::Connection& m_c;
};
} // namespace

TEST_F(ResultGrid, AFailedSaveRollsBackBeforeTheErrorAndKeepsTheInput) {
    const QString d = today();
    model->LoadSampleResults(QStringLiteral("LX0002"), d);
    ForceFailure(conn(), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("UPDATE OF JYJG00"), QStringLiteral("locked by the analyser"));
    TransactionWatch watch(conn());
    // The service is a plain pointer to a local object, so the global one has to be put back
    // before watch goes out of scope.
    SetMessageService(&watch);
    model->setCellText(0, QStringLiteral("120"));
    model->RowLeft(0);
    SetMessageService(&RecordingMessageService::global());
    ASSERT_EQ(watch.openWhenShown, (QList<bool>{false}));
    EXPECT_EQ(watch.shown.first().text, QStringLiteral("出错"));
    // The user reads the database's own message, without the driver's English prefix.
    EXPECT_EQ(watch.shown.first().details, QStringLiteral("locked by the analyser"));
    // cell is what the user typed, rec the last saved state. After the failure they must differ,
    // 120 against 58, so the input is not lost and the row still counts as unsaved.
    EXPECT_EQ(model->row(0).cell, QStringLiteral("120"));
    EXPECT_EQ(model->row(0).rec.JYJG00, QStringLiteral("58"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104), QStringLiteral("58"));
}

TEST_F(ResultGrid, ANumericItemRefusesWhatIsNotANumberBeforeSaving) {
    const QString d = today();
    model->LoadSampleResults(QStringLiteral("LX0002"), d);
    ASSERT_EQ(model->row(0).rec.JGLX00, QStringLiteral("N"));
    struct Case {
        const char* typed;
        bool saved;
    };
    // A single < or > may stand in front, a minus sign may lead, and one decimal point is allowed,
    // even without a digit before it. Signs or a point alone, a minus at the end and a second
    // point are refused. Accepted text is stored exactly as typed, so "<0.5" keeps its sign.
    for (const Case& c : {Case{"1.2.3", false}, Case{"<>-", false}, Case{"-", false}, Case{".", false}, Case{"5-", false},
                          Case{"<0.5", true}, Case{">1000", true}, Case{"-1.5", true}, Case{"120", true}, Case{".5", true}}) {
        SCOPED_TRACE(c.typed);
        RecordingMessageService::global().clear();
        // Read anew for each case, because every accepted value changes the stored result.
        const QString before = stored("JY_JYJG00_TEMP", "LX0002", d, 104);
        model->setCellText(0, QString::fromUtf8(c.typed));
        model->RowLeft(0);
        EXPECT_FALSE(conn().inTransaction());
        if (c.saved) {
            EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
            EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104), QString::fromUtf8(c.typed));
        } else {
            ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
            EXPECT_EQ(RecordingMessageService::global().shown[0].details,
                      QStringLiteral("“血红蛋白”的结果“%1”不是有效的数值，未保存。").arg(QString::fromUtf8(c.typed)));
            EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 104), before);
            EXPECT_EQ(model->row(0).cell, QString::fromUtf8(c.typed)); // kept for the user to correct
        }
    }
    RecordingMessageService::global().clear();
}

TEST_F(ResultGrid, CompareValuesWithThePatientsPreviousResults) {
    const QString d = today();
    model->LoadSampleResults(QStringLiteral("LX0001"), d);
    // Needs the rows to be loaded first, since it fills in the earlier result beside each of them.
    // The percentage is the change relative to the earlier value, written without a sign;
    // compareSign tells a rise (1) from a fall (-1), so "20 %" with -1 means a drop by a fifth.
    model->LoadCompareValues(10001, d);
    const ResultRow& tbil = model->row(rowOf(*model, 106));
    EXPECT_EQ(tbil.compareValue, QStringLiteral("20.4"));
    EXPECT_EQ(tbil.compareRatio, QStringLiteral("25 %"));
    EXPECT_EQ(tbil.compareSign, 1);
    const ResultRow& alt = model->row(rowOf(*model, 109));
    EXPECT_EQ(alt.compareRatio, QStringLiteral("20 %"));
    EXPECT_EQ(alt.compareSign, -1);
    EXPECT_EQ(model->row(0).compareValue, QString()); // no earlier blood group
}

TEST_F(ResultGrid, SedimentReadingIsConvertedAndSaved) {
    const QString d = today();
    model->setSedimentFactor(SedimentFactor());
    EXPECT_EQ(model->sedimentFactor(), 4.0);
    model->LoadSampleResults(QStringLiteral("LX0008"), d);
    const int urbc = rowOf(*model, 113);
    // The reading is multiplied by the factor when the row is left: 7 * 4 = 28. The second RowLeft
    // must not convert again, which would give 112.
    model->setCellText(urbc, QStringLiteral("7"));
    model->RowLeft(urbc);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0008", d, 113), QStringLiteral("28"));
    EXPECT_EQ(model->row(urbc).cell, QStringLiteral("28"));
    model->RowLeft(urbc); // leaving again changes nothing
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0008", d, 113), QStringLiteral("28"));
    // An emptied cell has to be stored as empty, not converted to 0.
    model->setCellText(urbc, QString());
    model->RowLeft(urbc);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0008", d, 113), QString());
}

// --- header writers, items and patterns ---------------------------------------------------

TEST_F(LabDb, HeaderWritersCommitAtOnce) {
    const QString d = today();
    ASSERT_TRUE(WriteSampleHeader(conn(), HeaderColumn::SpecimenCondition, QStringLiteral("溶血"), "LX0001", d));
    ASSERT_TRUE(WriteSampleHeader(conn(), HeaderColumn::Remark, QStringLiteral("建议复查！"), "LX0001", d));
    ASSERT_TRUE(WriteSampleHeader(conn(), HeaderColumn::SpecimenType, 2, "LX0001", d));
    EXPECT_FALSE(conn().inTransaction());
    // Would undo whatever the writers had left uncommitted, so the values read below must have
    // been committed.
    conn().rollback();
    // A sample can have several header rows. DISTINCT folds equal ones, so a single row means that
    // all of them received the same values.
    const auto rows = conn().rows(QStringLiteral("SELECT DISTINCT BBSM00, DYBZ00, BBID00 FROM JY_YW0000 WHERE YBH000 = 'LX0001' AND PYRQ00 = :P"),
                                  {{QStringLiteral("P"), d}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("BBSM00")).toString(), QStringLiteral("溶血"));
    EXPECT_EQ(rows[0].value(QStringLiteral("DYBZ00")).toString(), QStringLiteral("建议复查！"));
    EXPECT_EQ(rows[0].value(QStringLiteral("BBID00")).toInt(), 2);
}

TEST_F(LabDb, AFailedHeaderWriteRollsBackBeforeItIsShown) {
    const QString d = today();
    ForceFailure(conn(), QStringLiteral("JY_YW0000"), QStringLiteral("UPDATE OF BBSM00"), QStringLiteral("no"));
    // Opens a transaction on purpose, so there is something to roll back when the header write
    // fails. The watch then shows that it was closed before the message appeared.
    conn().exec(QStringLiteral("UPDATE JY_YW0000 SET DYBZ00 = 'uncommitted' WHERE JYYWID = 600001"));
    TransactionWatch watch(conn());
    SetMessageService(&watch);
    EXPECT_FALSE(WriteSampleHeader(conn(), HeaderColumn::SpecimenCondition, QStringLiteral("溶血"), "LX0001", d));
    SetMessageService(&RecordingMessageService::global());
    EXPECT_EQ(watch.openWhenShown, (QList<bool>{false}));
    EXPECT_EQ(watch.shown.first().caption, QStringLiteral("检验结果处理"));
}

TEST_F(LabDb, AddedItemsAreInsertedOnce) {
    const QString d = today();
    // The second argument lists the items to leave out, here those the sample already has.
    const auto q = AddableItemsQuery(QStringLiteral("LX"), QStringLiteral("104,105"));
    const auto rows = conn().rows(q.sql, q.params);
    QStringList ids;
    for (const auto& r : rows)
        ids << r.value(QStringLiteral("BGXMID")).toString();
    EXPECT_FALSE(ids.contains(QStringLiteral("104")));
    EXPECT_TRUE(ids.contains(QStringLiteral("112")));
    // Item 104 is already in the sample and is passed over, so only 112 counts. The barcode is
    // given with spaces around it and must be stored without them.
    EXPECT_EQ(AddResultItems(conn(), {{"5003", "112", "", "ml"}, {"5003", "104", "", "g/L"}}, "LX0002", d,
                             QStringLiteral(" 180000000002 "), QStringLiteral("LX")),
              1);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 112, "TXM000"), QStringLiteral("180000000002"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 112, "FSBZ00"), QStringLiteral("Y"));
    // The added row belongs to the sample's request, so the pending sample shows it.
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 112, "JYYWID"), QStringLiteral("600003"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 112, "SFDY00"), QStringLiteral("Y"));
    TResultGridModel pending(conn());
    pending.setMode(ModePending);
    pending.LoadSampleResults(QStringLiteral("LX0002"), d);
    EXPECT_TRUE(pending.ResultItemList().split(',').contains(QStringLiteral("112"))) << pending.ResultItemList().toStdString();
    // A sample that no request owns yet keeps request id 0.
    EXPECT_EQ(AddResultItems(conn(), {{"5003", "112", "", "ml"}}, "LX0009", d, QString(), QStringLiteral("LX")), 1);
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0009", d, 112, "JYYWID"), QStringLiteral("0"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0009", d, 112, "SFDY00"), QStringLiteral("N"));
    EXPECT_TRUE(DeleteResultRows(conn(), "LX0002", d, QStringLiteral("112")));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LX0002", d, 112), QString());
    // Without an item id all rows of the sample are deleted, which is why LX0007 drops out of the
    // match list.
    EXPECT_TRUE(DeleteResultRows(conn(), "LX0007", d));
    EXPECT_EQ(list(ModeMatch, QStringLiteral("A")), (QStringList{"LX0009"}));
}

TEST_F(LabDb, TypingAnItemsCodeAndEnterInTheAddDialogChoosesThatItem) {
    const auto q = AddableItemsQuery(QStringLiteral("LX"), QStringLiteral("104,105"));
    TfrmJY_QFADD dlg(conn(), q.sql, q.params);
    dlg.show();
    // "AST" is in two codes ("AST", "AST/ALT"): the exact one is chosen.
    QTest::keyClicks(dlg.codeEdit(), QStringLiteral("ast"));
    QTest::keyClick(dlg.codeEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto chosen = dlg.selectedRows();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().value(QStringLiteral("BGXMID")).toInt(), 110);
}

TEST_F(LabDb, PositionPatternFillsTheFirstSixResults) {
    // Only the signs before the bracket count; the positions listed inside it add no values. A
    // shorter pattern gives a shorter list.
    EXPECT_EQ(PatternValues(QStringLiteral("+,-,+,-,+,-(1.3.5)")),
              (QStringList{"阳性(+)", "阴性(-)", "阳性(+)", "阴性(-)", "阳性(+)", "阴性(-)"}));
    EXPECT_EQ(PatternValues(QStringLiteral("+,-")), (QStringList{"阳性(+)", "阴性(-)"}));
    const QString d = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Signs and item ids are paired by position: the second sign is + and goes to 202, the sixth
    // is - and goes to 206.
    ASSERT_TRUE(ApplyPositionPattern(conn(), QStringLiteral("-,+,-,+,+,-(2.4.5)"), "LD0001", d,
                                     {"201", "202", "203", "204", "205", "206"}));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LD0001", d, 202), QStringLiteral("阳性(+)"));
    EXPECT_EQ(stored("JY_JYJG00_TEMP", "LD0001", d, 206), QStringLiteral("阴性(-)"));
    EXPECT_FALSE(conn().inTransaction());
}

TEST(LabAge, SplitsTheAgeTextAtItsUnit) {
    // The second part tells the unit: 0 for years, 1 for months, 2 for days and 3 when there is no
    // age.
    EXPECT_EQ(SplitAgeText(QStringLiteral("3月")), qMakePair(QStringLiteral("3"), 1));
    EXPECT_EQ(SplitAgeText(QStringLiteral("68岁")), qMakePair(QStringLiteral("68"), 0));
    EXPECT_EQ(SplitAgeText(QStringLiteral("12天")), qMakePair(QStringLiteral("12"), 2));
    EXPECT_EQ(SplitAgeText(QString()), qMakePair(QString(), 3));
}

TEST_F(ResultGrid, AnRhNegativeSampleIsNoticedWhenTheSiteAsks) {
    const QString d = today();
    auto& msg = RecordingMessageService::global();
    const QString notice = QStringLiteral("该样本的RH(D)结果是阴性！");
    // The site parameter is global, so its value is kept and put back for the tests that follow.
    const QString saved = ParamXK_RHDYXSFTS;
    struct Case {
        const char* parameter;
        const char* rh;
        bool noticed;
    };
    const Case cases[] = {{"Y", "阴性", true}, {"Y", "阳性", false}, {"N", "阴性", false}};
    for (const Case& c : cases) {
        ParamXK_RHDYXSFTS = QString::fromLatin1(c.parameter);
        conn().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG WHERE YBH000 = 'LX0001' AND PYRQ00 = :P AND BGXMID = 102"),
                    {{QStringLiteral("JG"), QString::fromUtf8(c.rh)}, {QStringLiteral("P"), d}});
        conn().commit();
        // Drops the messages of the case before, so its notice cannot pass for one of this load.
        msg.clear();
        model->LoadSampleResults(QStringLiteral("LX0001"), d);
        EXPECT_EQ(msg.texts().contains(notice), c.noticed) << c.parameter << " " << c.rh;
    }
    ParamXK_RHDYXSFTS = saved;
}

// Two lab users adding the same item to one sample at once, each on a server connection of its
// own: they take turns on the sample, and the item is there once.
TEST_F(LabDb, TwoUsersAddingOneItemToASampleAtOnceAddItOnce) {
    if (!onServer())
        GTEST_SKIP() << "two workstations share a server database";
    const QString d = today();
    // Holds the sample's lock before the second user starts, so that one is sure to wait. The key
    // has to be the same text that AddResultItems locks, made of table, day and sample number;
    // with another key nobody would wait.
    conn().dialect().lockKey(conn(), QStringLiteral("JY_JYJG00_TEMP/%1/%2").arg(d, QStringLiteral("LX0002")));
    // Differs from the expected counts, so a thread that ended without adding cannot look like a
    // success.
    int secondAdded = -2;
    std::thread second([&] {
        // A connection of its own makes this a second session; the lock held by the first one
        // would not stop work done on that same session.
        db::Connection other(QStringLiteral("workstation2"));
        other.open(settings());
        secondAdded = AddResultItems(other, {{"5003", "112", "", "ml"}}, "LX0002", d, QString(), QStringLiteral("LX"));
        other.close();
    });
    // Waits until the second user is really held up, so the two additions overlap instead of
    // merely following each other.
    const bool blocked = waitForBlockedSession();
    const int firstAdded = AddResultItems(conn(), {{"5003", "112", "", "ml"}}, "LX0002", d, QString(), QStringLiteral("LX"));
    // secondAdded is written by the thread, so it may be read only after the join.
    second.join();
    EXPECT_TRUE(blocked);
    EXPECT_EQ(firstAdded, 1);
    // Once let through, the second user has to look again and find the item already there, hence 0
    // rows added.
    EXPECT_EQ(secondAdded, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0002' AND PYRQ00 = :P "
                                           "AND BGXMID = 112"),
                            {{QStringLiteral("P"), d}}).toInt(),
              1);
}
