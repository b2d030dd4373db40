/*
 * Checks how blood bank charges are written off, from the selects and procedure calls up to the
 * windows that file, withdraw and confirm them. Filing adds a row with negative quantity to
 * YJ_YW0000 whose CXDJH0 points at the charge, and reverses the issue of the bags behind it;
 * withdrawing undoes both. Confirming books the refund, after which a withdrawal is refused. Tests
 * that call the functions directly end the transaction themselves, while window tests check that
 * none is left open. SystemVersion, the procedure registry and the dialog runner are shared by the
 * whole program, so the fixture and the helper objects put them back.
 */
#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/UnitLogin.h"
#include "app/UnitLogout.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/writeoff/UnitXK_BRFYCX.h"
#include "bloodbank/writeoff/UnitXK_Mzcxqr.h"
#include "bloodbank/writeoff/UnitXK_Xmcx.h"
#include "bloodbank/writeoff/UnitXK_Zycxqr.h"
#include "bloodbank/writeoff/UnitXK_xmcx_cxsl.h"
#include "bloodbank/writeoff/UnitZYSF_YJJTK0_TKSH00_REG000.h"
#include "bloodbank/writeoff/WriteOff.h"
#include "controls/ControlMessages.h"
#include "controls/ExpandComboBox.h"
#include "controls/UserMaskEdit.h"
#include "platform/db/Procedures.h"
#include "platform/db/ServerClock.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/support/CardDeviceDouble.h"
#include "tests/support/DemoSettings.h"
#include "tests/support/PcscTestDaemon.h"
#include "tests/support/SiteFile.h"
#include "tests/support/VirtualCard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace writeoff;

namespace {

// Records the parameters of every call of a procedure, then runs its body.
class ProcedureSpy {
public:
    // The original body is copied before add() replaces the entry, otherwise the spy would call
    // itself. find() is dereferenced, so the procedure must already be registered. The registered
    // function holds this object's address, so the spy has to stay in place until its destructor
    // puts the original back.
    explicit ProcedureSpy(const QString& name) : m_name(name), m_body(*db::ProcedureRegistry::find(name)) {
        db::ProcedureRegistry::add(name, [this](db::Connection& c, db::ProcCall& call) {
            // Recorded before the body runs, so the lists hold what the caller passed even when
            // the body throws or fills in output values. The map sorts by name, which is why the
            // order is kept in a list of its own.
            QVariantMap params;
            QStringList order;
            for (const auto& p : call.params()) {
                params.insert(p.name, p.value);
                order << p.name;
            }
            calls << params;
            orders << order;
            m_body(c, call);
        });
    }
    ~ProcedureSpy() { db::ProcedureRegistry::add(m_name, m_body); }
    QList<QVariantMap> calls;
    QList<QStringList> orders; // the parameters of each call in their declared order

private:
    QString m_name;
    db::ProcedureBody m_body;
};

// Answers the next modal dialog of the controls with a function; restores exec() afterwards.
class DialogAnswer {
public:
    // The runner stays installed until this object is destroyed, so one object can answer several
    // dialogs. Where two are alive, the later one is destroyed first and hands back the earlier
    // one's runner.
    explicit DialogAnswer(std::function<int(QDialog&)> answer) {
        m_previous = SetControlDialogRunner([this, answer](QDialog& d) {
            ++runs;
            return answer(d);
        });
    }
    ~DialogAnswer() { SetControlDialogRunner(m_previous); }
    // Lets a test prove that a refusal came before any dialog was opened.
    int runs = 0;

private:
    ControlDialogRunner m_previous;
};

class WriteOffTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // Tests set other versions in this global, so it is reset both before and after each test.
        SystemVersion = QStringLiteral("3.1");
        // The day comes from the server's clock, as the ranges of the list queries are built from
        // it.
        today = db::ServerClock::now().date();
        // Cleared after the base class is set up, so that counts of shown messages start at zero.
        messages().clear();
    }
    void TearDown() override {
        SystemVersion = QStringLiteral("3.1");
        BloodBankWindowTest::TearDown();
    }
    // Counts backwards, so a larger argument is an earlier day: ymd(10) is the start and ymd(0)
    // the end of the default range.
    QString ymd(int daysAgo) const { return today.addDays(-daysAgo).toString(QStringLiteral("yyyyMMdd")); }
    QVariant value(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p); }
    // The documents of a select's rows that belong to the demo write-off charges (43xxxx).
    QList<qint64> demoDocuments(const Select& s) {
        QList<qint64> docs;
        for (const QVariantMap& r : conn().rows(s.sql, s.params)) {
            const qint64 d = r.value("YJDJH0").toLongLong();
            // Keeps 430000 to 439999. The outpatient documents 4401xx and charges made by other
            // demo data fall outside, and the order of the select is kept because the tests
            // compare it.
            if (d >= 430000 && d < 440000)
                docs << d;
        }
        return docs;
    }
    ItemQuery patientQuery(qint64 patient, int fromDaysAgo = 10, int toDaysAgo = 0) {
        ItemQuery q;
        q.fromYmd = ymd(fromDaysAgo);
        q.toYmd = ymd(toDaysAgo);
        // The number stays the same whichever patient is passed. A query with another patient's id
        // therefore shows that the id, not the typed number, selects the rows.
        q.typedNumber = QStringLiteral("260002");
        q.patientId = static_cast<double>(patient);
        q.deptId = 101;
        return q;
    }
    // The cross-match fee of the issued demo request 00001, its bag and its issue row's state.
    qint64 issuedFee() { return value("SELECT XYYJDH FROM XK_JCPXBG WHERE SQDH00 = '00001'").toLongLong(); }
    // Joins the lowest and the highest state into one text: "11" means that all the rows are
    // issued, "00" that all are reversed, and "01" would reveal a mixture that a single value
    // could hide.
    QString issueState(const QString& request = QStringLiteral("00001")) {
        return value("SELECT MIN(k.CKZT00) || MAX(k.CKZT00) FROM XK_XYCK00 k JOIN XK_JCPXBG j ON j.XDBH00 = k.XDBH00 "
                     "AND j.SQDH00 = '00001' WHERE k.SQDH00 = :R",
                     {{"R", request}})
            .toString();
    }
    // Counts the rows that point at the charge, whatever their quantity, so two filings of one
    // unit each count as 2.
    int writeOffs(qint64 doc) { return value("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = :D", {{"D", doc}}).toInt(); }

    std::unique_ptr<TfrmXK_Xmcx> openWriteOff(const QString& number = QStringLiteral("260002")) {
        auto w = std::make_unique<TfrmXK_Xmcx>();
        w->show();
        // Set after show(), because showing the window fills in the period from the parameter and
        // would overwrite an earlier date.
        w->DTPFrom->setDate(today.addDays(-10));
        w->UMEdtZYHGHH->setText(number);
        w->btnQueryClick();
        return w;
    }
    // Finds the row by its document, so the tests do not depend on row positions. The assertion
    // needs a void function, and when it fails it leaves this helper, not the test that called it.
    static void makeCurrent(TfrmXK_Xmcx& w, qint64 doc) {
        const int row = w.QryYw->locate(QStringLiteral("YJDJH0"), QString::number(doc));
        ASSERT_GE(row, 0) << doc;
        w.listGrid->setCurrentRow(row);
    }
    // Serves both confirmation windows, which share the names of the edit and its handler. The
    // handler looks up what the edit holds, so the text is set first. An empty number gives a
    // window without a patient.
    template <class W>
    std::unique_ptr<W> openConfirmation(const QString& number) {
        auto w = std::make_unique<W>();
        w->show();
        w->UMEdtZYHGHH->setText(number);
        w->UMEdtZYHGHHKeyDown();
        return w;
    }
    // Returns the whole column, so comparing it with a list of one document also proves that no
    // other row is shown.
    static QStringList documents(TRowsTableModel* m) {
        QStringList docs;
        for (int r = 0; r < m->rowCount(); ++r)
            docs << m->text(r, QStringLiteral("YJDJH0"));
        return docs;
    }
    // The cast is unchecked, so this may answer nothing but the audit dialog. It returns the
    // dialog's own result instead of a fixed Accepted: an empty reason or auditor would come back
    // as a refusal.
    static int auditOk(QDialog& d) {
        auto& audit = static_cast<TfrmZYSF_YJJTK0_TKSH00_REG000&>(d);
        audit.BtnConfirmClick();
        return audit.result();
    }
    QDate today;
};

// The candidates: the login department's executed or reported items and the charged items it
// ordered, with something left to write off; the written-off list; the two date columns.
TEST_F(WriteOffTest, TheListHoldsWhatTheDepartmentMayWriteOff) {
    // 430007 appears in this list and in the written-off one below: one of its two units is
    // written off and the other is still open.
    EXPECT_EQ(demoDocuments(ItemsSelect(patientQuery(10002))), (QList<qint64>{430001, 430002, 430005, 430007}));

    ItemQuery other = patientQuery(10002);
    other.deptId = 102;
    EXPECT_TRUE(demoDocuments(ItemsSelect(other)).isEmpty());

    ItemQuery done = patientQuery(10002);
    done.writtenOff = true;
    EXPECT_EQ(demoDocuments(ItemsSelect(done)), (QList<qint64>{430007, 430008, 430009}));

    struct Case {
        const char* name;
        bool byExecution;
        int from, to;
        QList<qint64> docs;
    };
    // The flag picks the date column: 430005 is found by its order date, the others by their
    // execution date. Equal ends such as 2 and 2 must still find that one day.
    const Case cases[] = {{"ordered yesterday", false, 1, 1, {430005}},
                          {"ordered yesterday, dates reversed", false, 0, 1, {430005}},
                          {"executed two days ago", true, 2, 2, {430001, 430002}},
                          {"executed three days ago", true, 3, 3, {430007}}};
    for (const Case& c : cases) {
        ItemQuery q = patientQuery(10002, c.from, c.to);
        if (c.from < c.to)
            std::swap(q.fromYmd, q.toYmd);
        q.byExecutionDate = c.byExecution;
        EXPECT_EQ(demoDocuments(ItemsSelect(q)), c.docs) << c.name;
    }
    const auto rows = conn().rows(ItemsSelect(patientQuery(10002)).sql, ItemsSelect(patientQuery(10002)).params);
    const auto partly = std::find_if(rows.begin(), rows.end(), [](const QVariantMap& r) { return r.value("YJDJH0") == 430007; });
    ASSERT_NE(partly, rows.end());
    // Quantity 2 less 1 written off leaves 1, which keeps the row among the candidates. In this
    // select CXDJH0 names the write-off, while in the table the same column of a write-off names
    // the charge.
    EXPECT_EQ(partly->value("SL0000").toDouble(), 2);
    EXPECT_EQ(partly->value("CXSL00").toDouble(), 1);
    EXPECT_EQ(partly->value("CXDJH0").toLongLong(), 430107);

    // no patient typed: the department's candidates of every patient; another patient's id only his
    ItemQuery nobody = patientQuery(-1);
    // Patient -1 together with an empty number means that no patient was chosen. The count is a
    // lower bound because other patients' demo charges may join the four known ones.
    nobody.typedNumber.clear();
    EXPECT_GE(demoDocuments(ItemsSelect(nobody)).size(), 4);
    EXPECT_TRUE(demoDocuments(ItemsSelect(patientQuery(10009))).isEmpty());
}

TEST_F(WriteOffTest, TheProposedQuantityIsWhatIsNeitherWrittenOffNorExecuted) {
    // The first argument is reduced by the other two: 3 - 0 - 1 gives 2. The last case would give
    // 2 - 1 - 2 = -1 and is held at 0, so a negative quantity is not proposed.
    EXPECT_EQ(ProposedQuantity(3, 0, 1), 2);
    EXPECT_EQ(ProposedQuantity(2, 1, 0), 1);
    EXPECT_EQ(ProposedQuantity(1, 0, 1), 0);
    EXPECT_EQ(ProposedQuantity(2, 1, 2), 0);
}

// Each version calls its procedures with its parameters; the quantity version files the
// quantity, the other the whole document.
TEST_F(WriteOffTest, EachVersionFilesAndWithdrawsThroughItsOwnProcedures) {
    // All four procedures are watched at once, so the counts prove not just that the right one ran
    // but also that the other version's did not.
    ProcedureSpy quantity(QStringLiteral("SP_YJ_YWCX00"));
    ProcedureSpy whole(QStringLiteral("SP_YJ_YWCX"));
    ProcedureSpy withdrawQuantity(QStringLiteral("SP_YJ_CXCX00_BFCX00"));
    ProcedureSpy withdrawAll(QStringLiteral("SP_YJ_CXCX00"));

    FileWriteOff(conn(), 430002, true, 2, false, 1001, 101);
    conn().commit();
    ASSERT_EQ(quantity.calls.size(), 1);
    const QVariantMap q = quantity.calls.first();
    // The document goes in as a number when filing and as text when withdrawing by quantity, so
    // the type of the value is checked along with its content.
    EXPECT_EQ(q.value("PYJDJH0").typeId(), QMetaType::Double);
    EXPECT_EQ(q.value("PYJDJH0").toLongLong(), 430002);
    EXPECT_EQ(q.value("PCZY000").toLongLong(), 1001);
    EXPECT_EQ(q.value("PCZYKS0").toLongLong(), 101);
    EXPECT_EQ(q.value("PSFZJTF").toString(), "N");
    EXPECT_EQ(q.value("PCXSL00").toDouble(), 2);
    // The write-off is stored as its own row with the quantity negated, so the sum over the
    // charge's write-offs is -2.
    EXPECT_EQ(value("SELECT SUM(SL0000) FROM YJ_YW0000 WHERE CXDJH0 = 430002").toDouble(), -2);

    WithdrawWriteOff(conn(), 430002, true, 1001, 101);
    conn().commit();
    ASSERT_EQ(withdrawQuantity.calls.size(), 1);
    EXPECT_EQ(withdrawQuantity.calls.first().value("PYJDJH0").typeId(), QMetaType::QString);
    EXPECT_EQ(withdrawQuantity.calls.first().value("PYJDJH0").toString(), "430002");
    EXPECT_EQ(writeOffs(430002), 0);

    // The version without quantities ignores the -1 and takes the whole document, which is why the
    // sum below is -3 and PCXSL00 is not among the parameters.
    FileWriteOff(conn(), 430002, false, -1, false, 1001, 101);
    conn().commit();
    ASSERT_EQ(whole.calls.size(), 1);
    EXPECT_TRUE(whole.calls.first().contains("PSFCXSQ"));
    EXPECT_FALSE(whole.calls.first().contains("PCXSL00"));
    EXPECT_EQ(value("SELECT SUM(SL0000) FROM YJ_YW0000 WHERE CXDJH0 = 430002").toDouble(), -3);
    WithdrawWriteOff(conn(), 430002, false, 1001, 101);
    conn().commit();
    EXPECT_EQ(withdrawAll.calls.size(), 1);
    EXPECT_EQ(writeOffs(430002), 0);
    // The second round must not have touched the quantity procedures, so their counts still stand
    // at one.
    EXPECT_TRUE(quantity.calls.size() == 1 && withdrawQuantity.calls.size() == 1);
}

// The patient lookup declares the parameters of each version in its order and reads the
// particulars each version gives.
TEST_F(WriteOffTest, ThePatientLookupFollowsEachVersionsDeclaration) {
    ProcedureSpy spy(QStringLiteral("SP_YJ_GETBRXX"));
    const PatientInfo v31 = LookupPatientByNumber(conn(), "260002", true, true);
    const PatientInfo older = LookupPatientByNumber(conn(), "260002", true, false);
    ASSERT_EQ(spy.orders.size(), 2);
    // mid(9, 3) takes the tenth to twelfth parameters, where the two declarations differ: one has
    // PFBMC00 ahead of PYBBRLB, the other goes straight on to PKSMC00. The recorded map could not
    // show this, since it is sorted by name.
    EXPECT_EQ(spy.orders[0].mid(9, 3), (QStringList{"PFBMC00", "PYBBRLB", "PYBMC00"}));
    EXPECT_EQ(spy.orders[1].mid(9, 3), (QStringList{"PYBBRLB", "PKSMC00", "PCSRQ00"}));
    for (const QVariantMap& call : spy.calls) {
        // In a lookup by number the patient's id is still unknown and goes in as null; "1" marks
        // the number as an inpatient's.
        EXPECT_TRUE(call.value("PBRID00").isNull());
        EXPECT_EQ(call.value("PMZZYBZ").toString(), "1");
    }
    EXPECT_EQ(v31.patientId, 10002);
    EXPECT_EQ(v31.visitId, 900002);
    // The same field holds an age ending in 岁 for one version and a birth date of eight digits for
    // the other, so its reader must know which version filled it.
    EXPECT_EQ(v31.ageOrBirth.right(1), "岁");
    EXPECT_EQ(v31.feeClass, "居民医保");
    EXPECT_EQ(older.ageOrBirth, "19640721");
    EXPECT_EQ(older.feeClass, "医保");
    EXPECT_FALSE(conn().inTransaction()); // a lookup leaves no work pending
    // The third argument is now false, so the same number is searched among the registrations and
    // not found. The check after it shows that the failed lookup leaves no transaction open
    // either.
    EXPECT_THROW(LookupPatientByNumber(conn(), "260002", false, true), db::DbError); // not a registration number
    EXPECT_FALSE(conn().inTransaction());
}

// The procedures refuse what cannot be written off, and a direct refund books at once.
TEST_F(WriteOffTest, TheProceduresRefuseWhatCannotBeWrittenOff) {
    struct Case {
        const char* name;
        qint64 doc;
        bool v31;
        double qty;
        const char* error;
    };
    // The first case asks for 2 where 430007 has 1 left. The cases with -1 use the version that
    // takes the whole document, where the quantity plays no part.
    const Case cases[] = {{"more than is left", 430007, true, 2, "超过可冲销数量"},
                          {"nothing", 430002, true, 0, "必须大于0"},
                          {"not charged", 430004, false, -1, "未收费"},
                          {"wholly written off", 430008, false, -1, "已全部冲销"},
                          {"unknown document", 499999, true, 1, "不存在"}};
    for (const Case& c : cases) {
        try {
            FileWriteOff(conn(), c.doc, c.v31, c.qty, false, 1001, 101);
            // Reached when the call did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.name;
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << c.name << ": " << e.message().toStdString();
        }
        // Ends whatever the refused call had begun, so that one case cannot influence the next.
        conn().rollback();
    }
    EXPECT_THROW(WithdrawWriteOff(conn(), 430007, true, 1001, 101), db::DbError); // confirmed
    conn().rollback();
    EXPECT_THROW(WithdrawWriteOff(conn(), 430001, true, 1001, 101), db::DbError); // none filed
    conn().rollback();

    // The fifth argument asks for a direct refund. The query below finds the booked -20 through
    // SFDJH0 of the write-off, although no confirmation was called.
    FileWriteOff(conn(), 430001, true, 1, true, 1001, 101);
    conn().commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM ZY_BRFY00 f JOIN YJ_YW0000 w ON w.SFDJH0 = f.DJH000 "
                    "WHERE w.CXDJH0 = 430001 AND f.JE0000 = -20 AND f.CXBZ00 = '1'")
                  .toInt(),
              1);
}

// Filing reverses the issue of the bag the fee cross-matched, withdrawing issues it again,
// the confirmation leaves it reversed; another request's issue is untouched.
TEST_F(WriteOffTest, TheBagsFollowTheWriteOffThroughFilingWithdrawingAndConfirming) {
    // The fee is read from the cross-match rather than written as a constant. The next check stops
    // the test when no fee is linked, since a null would turn into document 0.
    const qint64 fee = issuedFee();
    ASSERT_GT(fee, 0);
    ASSERT_EQ(issueState(), "11");
    // the demo's cross-matched request 00002 is issued through the road
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001 WHERE SQDH00 = '00002'");
    conn().commit();
    // A function rather than a value, because the state has to be read again after each step. It
    // guards against an update that reverses bags of other requests.
    const auto otherIssue = [&] { return value("SELECT MIN(CKZT00) || MAX(CKZT00) FROM XK_XYCK00 WHERE SQDH00 = '00002'").toString(); };
    ASSERT_EQ(otherIssue(), "11");

    FileWriteOff(conn(), fee, true, 1, false, 1001, 101);
    conn().commit();
    EXPECT_EQ(issueState(), "00");
    EXPECT_EQ(otherIssue(), "11");

    WithdrawWriteOff(conn(), fee, true, 1001, 101);
    conn().commit();
    EXPECT_EQ(issueState(), "11");

    // Filing again works because the withdrawal removed the first write-off and freed its
    // quantity.
    FileWriteOff(conn(), fee, true, 1, false, 1001, 101);
    conn().commit();
    // One row matches here, since the withdrawn write-off is gone. The confirmation needs both
    // documents: the write-off to book and the charge it reverses.
    const qint64 writeOff = value("SELECT YJDJH0 FROM YJ_YW0000 WHERE CXDJH0 = :D", {{"D", fee}}).toLongLong();
    const ConfirmResult r = ConfirmCorrection(conn(), true, writeOff, fee, 1001, "王建华", 101, "王建华", "更正");
    EXPECT_TRUE(r.ok()) << r.userMessage.toStdString();
    // No commit stands before this check: the confirmation ends its own transaction, unlike filing
    // and withdrawing, after which the tests commit.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(issueState(), "00");
    EXPECT_EQ(otherIssue(), "11");
    // Once booked, the write-off can no longer be withdrawn, and the refused attempt must not
    // issue the bags again.
    EXPECT_THROW(WithdrawWriteOff(conn(), fee, true, 1001, 101), db::DbError);
    conn().rollback();
    EXPECT_EQ(issueState(), "00");
}

// A withdrawal issues the bags again only when no other write-off of the fee is left.
TEST_F(WriteOffTest, AWithdrawalKeepsTheBagsReversedWhileAnotherWriteOffRemains) {
    const qint64 fee = issuedFee();
    // Two units leave room for two write-offs of one each; with a single unit the second filing
    // would ask for more than is left.
    conn().exec("UPDATE YJ_YW0000 SET SL0000 = 2 WHERE YJDJH0 = :D", {{"D", fee}});
    conn().commit();
    FileWriteOff(conn(), fee, true, 1, false, 1001, 101);
    FileWriteOff(conn(), fee, true, 1, false, 1001, 101);
    conn().commit();
    // A withdrawal takes back one write-off per call, not all of them. One of the two remains, and
    // while it does the bags stay reversed.
    WithdrawWriteOff(conn(), fee, true, 1001, 101);
    conn().commit();
    EXPECT_EQ(writeOffs(fee), 1);
    EXPECT_EQ(issueState(), "00");
    WithdrawWriteOff(conn(), fee, true, 1001, 101);
    conn().commit();
    EXPECT_EQ(issueState(), "11");
}

// The confirmation list: unconfirmed write-offs of the department whose charge is unsettled.
TEST_F(WriteOffTest, TheConfirmationListsUnsettledUnconfirmedWriteOffsOnly) {
    // The first argument chooses inpatients, the last the department. 430109 is not listed because
    // its charge 430009 is already settled, and the same document is then passed to the
    // confirmation directly.
    const Select in = CorrectionsSelect(true, 10002, 101);
    QStringList docs;
    for (const QVariantMap& r : conn().rows(in.sql, in.params))
        docs << r.value("YJDJH0").toString();
    EXPECT_EQ(docs, QStringList{"430108"});
    const Select other = CorrectionsSelect(true, 10002, 102);
    EXPECT_TRUE(conn().rows(other.sql, other.params).isEmpty());
    const Select out = CorrectionsSelect(false, 10009, 101);
    docs.clear();
    for (const QVariantMap& r : conn().rows(out.sql, out.params))
        docs << r.value("YJDJH0").toString();
    EXPECT_EQ(docs, QStringList{"440102"});

    // the settled one is refused by the procedure itself, which writes nothing
    const QVariant fees = value("SELECT COUNT(*) FROM ZY_BRFY00");
    // A refusal by the procedure comes back as a result with two messages instead of an exception.
    // The unchanged row count and the 0 in SFDJH0 show that nothing was booked.
    const ConfirmResult r = ConfirmCorrection(conn(), true, 430109, 430009, 1001, "王建华", 101, "王建华", "更正");
    EXPECT_EQ(r.userMessage, "被冲销的费用已结算，不能冲销");
    EXPECT_FALSE(r.systemMessage.isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM ZY_BRFY00"), fees);
    EXPECT_EQ(value("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 430109").toLongLong(), 0);
}

// Writing off by quantity in the window: the proposal, the filing and the row after it.
TEST_F(WriteOffTest, TheWindowWritesOffAQuantityAndMovesToTheNextRow) {
    auto w = openWriteOff();
    EXPECT_EQ(w->PatientId(), 10002);
    EXPECT_EQ(w->EdtXM->text(), "李桂兰");
    makeCurrent(*w, 430002);
    QString tip, proposed;
    // The function runs while the click handler is waiting for the dialog. The texts are copied
    // out because the dialog may be gone by the time they are compared.
    DialogAnswer answer([&](QDialog& d) {
        auto& q = static_cast<TfrmXK_XMCX_cxsl&>(d);
        tip = q.LblTip->text();
        proposed = q.UserMaskEdit1->text();
        q.UserMaskEdit1->setText("1");
        return int(QDialog::Accepted);
    });
    w->TBtnArrangeClick();
    EXPECT_EQ(tip, "准备冲销\"血液储存\"");
    // Three units were ordered, but one is already executed, so 2 are proposed. The 1 typed over
    // it is what gets filed.
    EXPECT_EQ(proposed, "2");
    EXPECT_EQ(messages().last(), "申请冲销完毕");
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(value("SELECT SUM(SL0000) FROM YJ_YW0000 WHERE CXDJH0 = 430002").toDouble(), -1);
    // 430002 still has units left, so this proves that the window moves on by itself and does not
    // merely lose the row.
    EXPECT_EQ(w->listGrid->field("YJDJH0"), "430005");

    // the last row written off wholly: the new last row is current
    const int last = w->QryYw->rowCount() - 1;
    // The last row is a case of its own: when it leaves the list there is no next row, and the one
    // above it has to become current.
    w->listGrid->setCurrentRow(last);
    const QString lastDoc = w->listGrid->field("YJDJH0");
    const QString before = w->QryYw->text(last - 1, "YJDJH0");
    DialogAnswer all([&](QDialog& d) {
        auto& q = static_cast<TfrmXK_XMCX_cxsl&>(d);
        // The quantity is worked out here instead of taking the proposal, which leaves out
        // executed units. Ordered less written off clears the document completely, so it drops out
        // of the list.
        const double left = w->QryYw->value(last, "SL0000").toDouble() - w->QryYw->value(last, "CXSL00").toDouble();
        q.UserMaskEdit1->setText(QString::number(left));
        return int(QDialog::Accepted);
    });
    w->TBtnArrangeClick();
    EXPECT_EQ(w->QryYw->locate("YJDJH0", lastDoc), -1);
    EXPECT_EQ(w->listGrid->field("YJDJH0"), before);
    EXPECT_EQ(w->listGrid->currentRow(), w->QryYw->rowCount() - 1);
}

TEST_F(WriteOffTest, TheWindowRefusesABadQuantityAndAFailedFilingLeavesNothing) {
    auto w = openWriteOff();
    makeCurrent(*w, 430002);
    {
        DialogAnswer answer([](QDialog& d) {
            // Text that is not a number must be caught by the window itself, before any filing is
            // attempted.
            static_cast<TfrmXK_XMCX_cxsl&>(d).UserMaskEdit1->setText("abc");
            return int(QDialog::Accepted);
        });
        w->TBtnArrangeClick();
    }
    EXPECT_EQ(messages().last(), "冲消数量不正确请重新输入");
    EXPECT_EQ(writeOffs(430002), 0);
    {
        DialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
        w->TBtnArrangeClick();
    }
    EXPECT_EQ(writeOffs(430002), 0);

    // Cleared so that the single message counted below can only come from the filing that fails.
    messages().clear();
    const int rows = w->QryYw->rowCount();
    {
        DialogAnswer tooMany([](QDialog& d) {
            // A proper number that exceeds the document's 3 units, so the window lets it through
            // and the procedure refuses it.
            static_cast<TfrmXK_XMCX_cxsl&>(d).UserMaskEdit1->setText("9");
            return int(QDialog::Accepted);
        });
        w->TBtnArrangeClick();
    }
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.first().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(messages().shown.first().caption, "医技项目冲销");
    EXPECT_TRUE(messages().last().contains("超过可冲销数量"));
    // The window has rolled back the failed filing itself. The list and the current row are
    // unchanged too, so the user can try again at once.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(writeOffs(430002), 0);
    EXPECT_EQ(w->QryYw->rowCount(), rows);
    EXPECT_EQ(w->listGrid->field("YJDJH0"), "430002");
}

// Without "3.1" the window asks and writes off the whole document.
TEST_F(WriteOffTest, TheOlderVersionAsksAndWritesOffTheWholeDocument) {
    // Set before the window is created, so the window works as the older version from the start.
    SystemVersion = QStringLiteral("2.8");
    auto w = openWriteOff();
    makeCurrent(*w, 430002);
    // Answers are queued before the click that asks the question. The first is a refusal, which
    // must file nothing.
    messages().answer({false});
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().shown.first().text, "是否确定冲销当前记录?");
    EXPECT_EQ(messages().shown.first().caption, "提示");
    EXPECT_EQ(writeOffs(430002), 0);
    messages().answer({true});
    w->TBtnArrangeClick();
    EXPECT_EQ(value("SELECT SUM(SL0000) FROM YJ_YW0000 WHERE CXDJH0 = 430002").toDouble(), -3);
}

// The written-off list withdraws a request; the bags of the fee are issued again.
TEST_F(WriteOffTest, TheWindowWithdrawsARequestFromTheWrittenOffList) {
    const qint64 fee = issuedFee();
    FileWriteOff(conn(), fee, true, 1, false, 1001, 101);
    conn().commit();
    // The list is opened by patient number, so the number is traced from the fee through the stay
    // it was charged to.
    const QString number = value("SELECT ZYH000 FROM ZY_BRXXB0 z JOIN YJ_YW0000 y ON y.ZYGHID = z.ZYID00 "
                                 "WHERE y.YJDJH0 = :D", {{"D", fee}}).toString();
    auto w = openWriteOff(number);
    // In Qt setChecked() does not emit clicked(), so the handler is called directly to reload the
    // list.
    w->TlBtnYcx->setChecked(true);
    w->TlBtnYcxClick();
    // The two buttons change places with the list: filing belongs to the candidates, withdrawing
    // to what is written off.
    EXPECT_FALSE(w->TBtnArrange->isEnabled());
    EXPECT_TRUE(w->TlBtnCX->isEnabled());
    makeCurrent(*w, fee);
    messages().answer({true});
    w->TlBtnCXClick();
    EXPECT_EQ(messages().shown.first().text, "是否撤消\"交叉配血\"的冲销申请？");
    EXPECT_EQ(messages().shown.first().caption, "询问");
    EXPECT_EQ(messages().last(), "撤消冲销申请完成！");
    EXPECT_EQ(writeOffs(fee), 0);
    EXPECT_EQ(issueState(), "11");
    EXPECT_EQ(w->QryYw->locate("YJDJH0", QString::number(fee)), -1);
}

// A refused withdrawal is rolled back before its message and the list stays.
TEST_F(WriteOffTest, ARefusedWithdrawalLeavesEverythingAsItWas) {
    auto w = openWriteOff();
    w->TlBtnYcx->setChecked(true);
    w->TlBtnYcxClick();
    // The write-off of 430007 is already confirmed, which is the reason for the refusal.
    makeCurrent(*w, 430007);
    const int rows = w->QryYw->rowCount();
    messages().answer({true});
    w->TlBtnCXClick();
    // Two entries: the question, answered with yes, and then the procedure's error.
    ASSERT_EQ(messages().shown.size(), 2);
    EXPECT_EQ(messages().shown.last().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_TRUE(messages().last().contains("已确认"));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(writeOffs(430007), 1);
    EXPECT_EQ(w->QryYw->rowCount(), rows);
    EXPECT_EQ(w->listGrid->field("YJDJH0"), "430007");
}

TEST_F(WriteOffTest, AnUnknownNumberClearsThePanelAndTheList) {
    auto w = openWriteOff();
    ASSERT_GT(w->QryYw->rowCount(), 0);
    messages().clear();
    w->UMEdtZYHGHH->setText("999999");
    w->btnQueryClick();
    EXPECT_EQ(messages().shown.size(), 1);
    // -1 marks that no patient is chosen. The confirmation windows show 0 for an empty number
    // instead, so the two values must not be mixed up.
    EXPECT_EQ(w->PatientId(), -1);
    EXPECT_TRUE(w->EdtXM->text().isEmpty());
    EXPECT_EQ(w->QryYw->rowCount(), 0);
}

// On show: the period of "YJ_XMYXTS" days, order dates and inpatient numbers chosen, and the
// birth date in place of the age for the version "3.0".
TEST_F(WriteOffTest, TheWindowShowsThePeriodOfTheParameter) {
    // The parameter and the version are set before the window is shown, because the period and the
    // label are filled in at that point.
    setParam("YJ_XMYXTS", "7");
    SystemVersion = QStringLiteral("3.0");
    TfrmXK_Xmcx w;
    w.show();
    EXPECT_EQ(w.DTPFrom->date(), today.addDays(-7));
    EXPECT_EQ(w.DTPEnd->date(), today);
    EXPECT_TRUE(w.RdBtnKDRQ->isChecked());
    EXPECT_TRUE(w.RdBtnZY->isChecked());
    EXPECT_FALSE(w.TlBtnCX->isEnabled());
    EXPECT_EQ(w.LblNL->text(), "出生日期");

    // The inpatient confirmation works by number alone, so its card controls are hidden.
    TfrmXK_Zycxqr in;
    in.show();
    EXPECT_FALSE(in.EdtKH->isVisible());
    EXPECT_FALSE(in.BtnReadCard->isVisible());
    EXPECT_EQ(in.CmbBRLB->currentText(), "住院");
}

TEST_F(WriteOffTest, TheFeeQueryOnlyListsWithoutBags) {
    // Offers the same query controls and grid as the write-off window, but with the buttons for
    // filing and withdrawing hidden.
    TfrmXK_BRFYCX w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "病人费用查询");
    EXPECT_EQ(w.objectName(), "frmXK_BRFYCX");
    EXPECT_FALSE(w.TBtnArrange->isVisible());
    EXPECT_FALSE(w.TlBtnYcx->isVisible());
    EXPECT_FALSE(w.TlBtnCX->isVisible());
    for (const auto& c : w.QryYw->columns())
        EXPECT_NE(c.field, "XDBH00");
    // The period is widened to ten days after show(), as in openWriteOff(), so that the demo
    // charges fall into it.
    w.DTPFrom->setDate(today.addDays(-10));
    w.UMEdtZYHGHH->setText("260002");
    w.btnQueryClick();
    EXPECT_GE(w.QryYw->rowCount(), 4);
}

// The inpatient confirmation: audited, booked by the procedure, which commits; the list moves on.
TEST_F(WriteOffTest, TheInpatientWindowConfirmsAnAuditedWriteOff) {
    auto w = openConfirmation<TfrmXK_Zycxqr>("260002");
    EXPECT_EQ(w->EdtXM->text(), "李桂兰");
    EXPECT_EQ(w->CmbZH->currentText(), "住院2210");
    ASSERT_EQ(documents(w->QryGetYJYW00), QStringList{"430108"});
    EXPECT_EQ(w->QryGetYJYWMX->rowCount(), 1);
    // The details show the amount to be given back as a negative number, the same -20 that is
    // booked below.
    EXPECT_EQ(w->QryGetYJYWMX->value(0, "AMOUNT").toDouble(), -20);

    {
        // Leaving the audit ends the confirmation without a message and without a booking; the
        // write-off stays in the list for the next attempt.
        DialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
        w->TBtnArrangeClick();
    }
    EXPECT_TRUE(messages().shown.isEmpty());
    EXPECT_EQ(value("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 430108").toLongLong(), 0);

    QString caption;
    DialogAnswer ok([&](QDialog& d) {
        caption = d.windowTitle();
        return auditOk(d);
    });
    w->TBtnArrangeClick();
    EXPECT_EQ(caption, "更正审核");
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");
    EXPECT_EQ(messages().shown.last().caption, "恭喜");
    EXPECT_FALSE(conn().inTransaction());
    // Checks the booking from end to end: the write-off's SFDJH0 leads to the fee, which must hold
    // the amount together with the auditor and the reason taken over from the dialog.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ZY_BRFY00 f JOIN YJ_YW0000 w ON w.SFDJH0 = f.DJH000 WHERE w.YJDJH0 = 430108 "
                    "AND f.JE0000 = -20 AND f.SHRXM0 = '王建华' AND f.SHRYY0 = '更正'")
                  .toInt(),
              1);
    EXPECT_EQ(w->QryGetYJYW00->rowCount(), 0);
}

// The confirmation commits its own work: with another window's work pending it is refused and
// that work is neither committed nor lost.
TEST_F(WriteOffTest, TheConfirmationIsRefusedWhileOtherWorkIsPending) {
    auto w = openConfirmation<TfrmXK_Zycxqr>("260002");
    ASSERT_EQ(w->QryGetYJYW00->rowCount(), 1);
    // An update left uncommitted on the shared connection. The confirmation would commit it along
    // with its own work, which is why it has to refuse.
    conn().exec("UPDATE XK_XYRK00 SET BZ0000 = '待保存' WHERE RKDH00 = (SELECT MIN(RKDH00) FROM XK_XYRK00)");
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    // The refusal comes before the audit, so the user is not asked to fill in a dialog for
    // nothing.
    EXPECT_EQ(ok.runs, 0);
    EXPECT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.first().icon, MessageService::Icon::Warning);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(value("SELECT COUNT(*) FROM XK_XYRK00 WHERE BZ0000 = '待保存'").toInt(), 1);
    EXPECT_EQ(value("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 430108").toLongLong(), 0);
    // The change was still visible above and is gone after this rollback. Together the two checks
    // prove that it was neither lost nor committed by the refused confirmation.
    conn().rollback();
    EXPECT_EQ(value("SELECT COUNT(*) FROM XK_XYRK00 WHERE BZ0000 = '待保存'").toInt(), 0);

    // with nothing pending the same confirmation goes through
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");
}

// The procedure's own refusal is shown with its details and nothing is booked.
TEST_F(WriteOffTest, TheProceduresRefusalIsShownWithItsDetails) {
    auto w = openConfirmation<TfrmXK_Zycxqr>("260002");
    ASSERT_EQ(w->QryGetYJYW00->rowCount(), 1);
    // The charge is settled after the list was loaded, so the window still offers the write-off
    // and the procedure has to catch it.
    conn().exec("UPDATE ZY_BRFY00 SET JZDH00 = 8800002 WHERE YJDJH0 = 430008");
    conn().commit();
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    ASSERT_FALSE(messages().shown.isEmpty());
    const auto shown = messages().shown.last();
    EXPECT_EQ(shown.kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(shown.caption, "操作失败");
    EXPECT_EQ(shown.text, "被冲销的费用已结算，不能冲销");
    EXPECT_FALSE(shown.details.isEmpty());
    EXPECT_EQ(value("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 430108").toLongLong(), 0);
    EXPECT_FALSE(conn().inTransaction());
}

// A failing confirmation is rolled back before "系统操作失败!" is shown.
TEST_F(WriteOffTest, AFailingConfirmationIsRolledBackBeforeItsMessage) {
    auto w = openConfirmation<TfrmXK_Zycxqr>("260002");
    ASSERT_EQ(w->QryGetYJYW00->rowCount(), 1);
    // A copy of the body, since the entry in the registry is about to be replaced.
    const db::ProcedureBody original = *db::ProcedureRegistry::find("SP_ZY_YJGZ00_YJD000");
    // The replacement writes first and throws afterwards. Without the write, the 0 checked at the
    // end would hold even if nothing were rolled back.
    db::ProcedureRegistry::add("SP_ZY_YJGZ00_YJD000", [](db::Connection& c, db::ProcCall&) {
        c.exec("UPDATE YJ_YW0000 SET SFDJH0 = 1 WHERE YJDJH0 = 430108");
        throw db::DbError("ORA-06550: 过程执行出错");
    });
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    // Put back before the first assertion: ASSERT_FALSE may leave the test, and the failing body
    // would then remain for the tests that follow.
    db::ProcedureRegistry::add("SP_ZY_YJGZ00_YJD000", original);
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().caption, "系统操作失败!");
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(value("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 430108").toLongLong(), 0);
    EXPECT_EQ(w->QryGetYJYW00->rowCount(), 1);
}

TEST_F(WriteOffTest, TheAuditDialogWantsAReasonAndAnAuditor) {
    // The dialog proposes the logged-in user as auditor, so the name is set before the dialog is
    // created.
    LoginUserName = QStringLiteral("王建华");
    TfrmZYSF_YJJTK0_TKSH00_REG000 d;
    // One word sets the title, the label and the proposed reason, so the same dialog can serve
    // corrections and refunds.
    d.SetAuditKind("更正");
    EXPECT_EQ(d.windowTitle(), "更正审核");
    EXPECT_EQ(d.LblTKYY->text(), "更正原因:");
    EXPECT_EQ(d.edTKYY00->currentText(), "更正");
    EXPECT_EQ(d.edTKSHR0->text(), "王建华");
    // isVisibleTo() is used because the dialog itself is not shown; isVisible() would be false
    // whatever the kind.
    EXPECT_FALSE(d.edTKSHSJ->isVisibleTo(&d));
    d.edTKSHR0->clear();
    d.BtnConfirmClick();
    EXPECT_EQ(messages().last(), "请输入审核人!");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The auditor is still empty at this point, so the message about the reason shows that the
    // reason is checked first.
    d.edTKYY00->setEditText("");
    d.BtnConfirmClick();
    EXPECT_EQ(messages().last(), "请输入更正原因!");
    d.SetAuditKind("退款");
    EXPECT_TRUE(d.edTKSHSJ->isVisibleTo(&d));
}

// An empty number clears the ids; the next number is looked up with the window's class.
TEST_F(WriteOffTest, AnEmptyNumberClearsTheIdsAndTheClassStays) {
    auto w = openConfirmation<TfrmXK_Zycxqr>("");
    // Without a number both ids are 0, while the class stays 住院. The lookup that follows depends
    // on it, because the class decides which kind of number is searched.
    EXPECT_EQ(w->PatientId(), 0);
    EXPECT_EQ(w->VisitId(), 0);
    EXPECT_EQ(w->CmbBRLB->currentText(), "住院");
    w->UMEdtZYHGHH->setText("260002");
    w->UMEdtZYHGHHKeyDown();
    EXPECT_EQ(w->PatientId(), 10002);
    EXPECT_EQ(w->VisitId(), 900002);
}

class OutpatientConfirmationTest : public WriteOffTest {
protected:
    void SetUp() override {
        WriteOffTest::SetUp();
        UseOneDemoCardReader();
    }
    CardDeviceDouble device;
};

// A card holder found by number cannot be confirmed; after reading his card he can; a patient
// without a card is confirmed by number.
TEST_F(OutpatientConfirmationTest, ACardHolderMustBeFoundByCard) {
    auto w = openConfirmation<TfrmXK_Mzcxqr>("610009");
    EXPECT_EQ(w->windowTitle(), "门诊医技项目冲销确认");
    EXPECT_EQ(w->CmbBRLB->currentText(), "门诊");
    // A holder found by number still sees his write-offs; it is the confirmation that asks for the
    // card.
    ASSERT_EQ(documents(w->QryGetYJYW00), QStringList{"440102"});
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "持卡门诊病人必需读卡！");
    EXPECT_EQ(messages().shown.last().icon, MessageService::Icon::Error);
    EXPECT_EQ(ok.runs, 0);

    // The two texts are the card's number and its inner number. Reading it finds the same patient
    // as before, but now sets the card mark that the confirmation checks.
    device.load(QStringLiteral("1450001010009"), QStringLiteral("9450001B10009"));
    w->BtnReadCardClick();
    EXPECT_TRUE(w->CardMark());
    EXPECT_EQ(w->PatientId(), 10009);
    EXPECT_EQ(w->CmbZH->count(), 2);
    ASSERT_EQ(documents(w->QryGetYJYW00), QStringList{"440102"});
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");
    EXPECT_EQ(value("SELECT COUNT(*) FROM SF_BRFY00 f JOIN YJ_YW0000 w ON w.SFDJH0 = f.DJH000 WHERE w.YJDJH0 = 440102")
                  .toInt(),
              1);

    // This patient has no card in the demo data, so the number is enough. The swipe test below
    // gives him one first and meets the refusal.
    auto plain = openConfirmation<TfrmXK_Mzcxqr>("610011");
    ASSERT_EQ(documents(plain->QryGetYJYW00), QStringList{"440103"});
    plain->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");
}

// A magnetic card swiped into the card edit finds its holder as a card read does.
TEST_F(OutpatientConfirmationTest, ASwipedCardFindsTheHolder) {
    // The row turns a patient without a card into a card holder, so finding him by number no
    // longer allows the confirmation.
    conn().exec("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, BRID00, KMH000, ZT0000) "
                "VALUES ('62010010000100110', '62010010000100110', 10011, '6201001000010011', '1')");
    conn().commit();
    auto w = openConfirmation<TfrmXK_Mzcxqr>("610011");
    ASSERT_TRUE(w->EdtKH->isVisible());
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "持卡门诊病人必需读卡！");
    EXPECT_EQ(ok.runs, 0);

    // The text has the form of a magnetic track: a start sign, the card number up to the equals
    // sign, further data and an end sign. The number part equals the ICKH00 inserted above, and
    // Return starts the lookup.
    QTest::keyClicks(w->EdtKH, ";62010010000100110=4912?");
    QTest::keyClick(w->EdtKH, Qt::Key_Return);
    EXPECT_TRUE(w->CardMark());
    EXPECT_EQ(w->PatientId(), 10011);
    // The swipe also fills in the patient's registration number. It was typed before as well, so
    // the card mark above is what proves that the card was used.
    EXPECT_EQ(w->UMEdtZYHGHH->text(), "610011");
    ASSERT_EQ(documents(w->QryGetYJYW00), QStringList{"440103"});
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");
}

// The card readers for real: a pcscd of the test's own with a virtual reader, and a storage card
// that holds its number at 0x20 and its inner number at 0x40, read as the site file says.
class CardsThroughPcscTest : public WriteOffTest {
protected:
    void SetUp() override {
        WriteOffTest::SetUp();
        // Skipping leaves SetUp() at once, so what follows is not prepared. TearDown() still runs
        // and has to cope with that.
        if (!m_daemon.start())
            GTEST_SKIP() << m_daemon.reason().toStdString();
        UseOneDemoCardReader();
        // What the login window needs: a folder to work in and this computer as a workstation.
        ASSERT_TRUE(m_cwd.isValid());
        // Remembered before the change. It stays empty when the test was skipped, which is how
        // TearDown() knows that there is nothing to restore.
        m_savedCwd = QDir::currentPath();
        QDir::setCurrent(m_cwd.path());
        UseDemoLoginSettings();
        conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
        conn().commit();
    }
    void TearDown() override {
        // The card goes first, then the old folder comes back while m_cwd still exists: the
        // temporary folder is deleted with the members, after TearDown().
        m_card.remove();
        if (!m_savedCwd.isEmpty())
            QDir::setCurrent(m_savedCwd);
        // Login state is global and would otherwise make later tests start as logged in.
        LoggedIn = false;
        LoginMode.clear();
        WriteOffTest::TearDown();
    }
    // Takes out the card in the reader and puts in one that holds these numbers.
    void insertCard(const QByteArray& number, const QByteArray& inner) {
        // The removal is awaited before the new card goes in. Without the wait, the check for a
        // present card could be met by the old one.
        m_card.remove();
        ASSERT_TRUE(m_daemon.waitForCard(false));
        // A read fetches 16 bytes, the hexadecimal 10 at the end of the commands in m_site. A
        // number of 13 characters is therefore filled up with three bytes of 0xFF.
        m_card.writeText(0x20, number.leftJustified(16, '\xFF'));
        m_card.writeText(0x40, inner.leftJustified(16, '\xFF'));
        ASSERT_TRUE(m_card.insert(m_daemon.cardPort()));
        ASSERT_TRUE(m_daemon.waitForCard(true));
    }

    // Being a member, the site file is in place before SetUp() runs. Its offsets 20 and 40 must
    // agree with those insertCard() writes to.
    const SiteFile m_site{"[CardReaders]\n1=XK Test PCD 00 00\n"
                          "[CardType SLE4442]\nSelect=FF A4 00 00 01 06\nNumber=FF B0 00 20 10\nNumberFormat=ASCII\n"
                          "InnerNumber=FF B0 00 40 10\nInnerNumberFormat=ASCII\n"};
    PcscTestDaemon m_daemon;
    VirtualCard m_card;
    QTemporaryDir m_cwd;
    QString m_savedCwd;
};

// 王建华 logs in with his card and unlocks with it; 郑海涛's outpatient write-off is confirmed
// once his card was read; without a card the read says so.
TEST_F(CardsThroughPcscTest, LoginUnlockAndAPatientsCard) {
    insertCard("1450001000101", "9450001A00101");
    {
        TfrmLogin login;
        login.show();
        // The window reads the card in the course of its events, so they are processed before the
        // login is checked. No key or button is used.
        QCoreApplication::processEvents();
        EXPECT_TRUE(LoggedIn);
        EXPECT_EQ(LoginBadgeNo, QStringLiteral("XK01"));
        EXPECT_EQ(LoginMode, QStringLiteral("IC"));
    }
    // A successful login shows no message; if there is one, its text is printed with the failure.
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();

    {
        TfrmLogout lock(0);
        lock.show();
        QCoreApplication::processEvents();
        // The lock window lives in a block of its own, after the login window is gone, and accepts
        // the card that is still in the reader.
        lock.ReadLoginCard();
        EXPECT_EQ(lock.result(), QDialog::Accepted);
        EXPECT_TRUE(LoggedIn);
        EXPECT_EQ(LoginUserId, 1001);
    }

    // The patient's card lies in the reader before the window opens. The refusal below shows that
    // its presence is not enough: it has to be read.
    insertCard("1450001010009", "9450001B10009");
    auto w = openConfirmation<TfrmXK_Mzcxqr>("610009");
    ASSERT_EQ(documents(w->QryGetYJYW00), QStringList{"440102"});
    DialogAnswer ok(auditOk);
    w->TBtnArrangeClick();
    EXPECT_EQ(messages().last(), "持卡门诊病人必需读卡！");
    EXPECT_EQ(ok.runs, 0);
    w->BtnReadCardClick();
    EXPECT_TRUE(w->CardMark());
    EXPECT_EQ(w->PatientId(), 10009);
    w->TBtnArrangeClick();
    // The dialog ran once in total, so the refused first attempt did not reach the audit.
    EXPECT_EQ(ok.runs, 1);
    EXPECT_EQ(messages().last(), "非处方项目更正处理成功!");

    m_card.remove();
    ASSERT_TRUE(m_daemon.waitForCard(false));
    messages().clear();
    w->BtnReadCardClick();
    // Comparing the whole list proves that a missing card gives this single message and no further
    // error.
    EXPECT_EQ(messages().texts(), QStringList{"读卡器中没有卡"});
}

// After an inpatient's card, the next typed number is an outpatient's again and the card
// number of the last patient goes.
TEST_F(OutpatientConfirmationTest, ATypedNumberAfterAnInpatientsCardIsAnOutpatientsNumber) {
    // Gives an inpatient a card, so that a swipe in the outpatient window switches the class to
    // 住院.
    conn().exec("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, BRID00, KMH000, ZT0000) "
                "VALUES ('62010010000100020', '62010010000100020', 10002, '6201001000010002', '1')");
    conn().commit();
    auto w = openConfirmation<TfrmXK_Mzcxqr>("");
    QTest::keyClicks(w->EdtKH, ";62010010000100020=4912?");
    QTest::keyClick(w->EdtKH, Qt::Key_Return);
    ASSERT_EQ(w->PatientId(), 10002);
    EXPECT_EQ(w->CmbBRLB->currentText(), "住院"); // the card's holder is in hospital
    ASSERT_FALSE(w->EdtKH->text().isEmpty());
    messages().clear();
    w->UMEdtZYHGHH->setText("610011");
    // Setting the text is enough to remove the card number; the lookup has not run yet.
    EXPECT_TRUE(w->EdtKH->text().isEmpty());
    w->UMEdtZYHGHHKeyDown();
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
    // If the class had stayed at 住院, the registration number would have been searched among the
    // inpatients. The absence of messages above shows that this lookup succeeded.
    EXPECT_EQ(w->CmbBRLB->currentText(), "门诊");
    EXPECT_EQ(w->PatientId(), 10011);
    EXPECT_EQ(documents(w->QryGetYJYW00), QStringList{"440103"});
}

} // namespace
