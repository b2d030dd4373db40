/*
 * Pins down the rules for transfusion requests: how numbers, states and coded answers are formed,
 * what the list shows, and when a request may be deleted, received, inserted or edited. Plain rule
 * functions are called with literals, while the database functions work through conn() and are
 * checked by reading the tables back, mostly with request(). Typing orders are checked twice,
 * first as parameter lists and then by executing one and rolling it back. Several tests delete or
 * change the same request numbers, so they rely on each starting from the unchanged demo rows.
 */
#include "bloodbank/requests/TransfusionRequest.h"
#include "tests/bloodbank/ListColumn.h"
#include "tests/support/DbFixture.h"

class TransfusionRequestTest : public DbTest {
protected:
    // Expected values further down come from here: 1001 returns as PKDYS00 and ZXR000, 101 as
    // PYJKSBH, PZXKS00 and XKBMBH, and XK01 as PXKH000. Changing one means changing those
    // assertions too.
    BloodBankContext ctx() const {
        BloodBankContext c;
        c.userId = 1001;
        c.userName = QStringLiteral("王建华");
        c.badgeNo = QStringLiteral("XK01");
        c.deptId = 101;
        return c;
    }
    // value(0) yields an empty map when no row matches, so a deleted request can be tested with
    // isEmpty() instead of failing on an index.
    QVariantMap request(const QString& sqdh) {
        return conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = :S", {{"S", sqdh}}).value(0);
    }
};

TEST_F(TransfusionRequestTest, NumbersArePaddedToFiveCharacters) {
    // Five is a minimum width, not a limit: 42 gains three zeros, while 100000 keeps its six
    // digits uncut.
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {{1, "00001"}, {42, "00042"}, {99999, "99999"}, {100000, "100000"}, {1234567, "1234567"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatRequestNumber(c.value), QString::fromLatin1(c.text));
    // The requests numbered from 910001 on, which listNumbers() sets aside, do not push the next
    // number up.
    EXPECT_EQ(NextRequestNumber(conn()), QStringLiteral("00012")); // the demo used up to 11
}

TEST_F(TransfusionRequestTest, InitialStateFollowsTheParameter) {
    // An empty parameter counts as "0"; a filled one is itself the initial state.
    EXPECT_EQ(InitialRequestState(""), QStringLiteral("0"));
    EXPECT_EQ(InitialRequestState("1"), QStringLiteral("1"));
    // The first argument is the request's state, the second the site's parameter. Deletion needs
    // the state to equal the initial state the parameter gives, so "4" is refused under "0" but
    // accepted under "4".
    EXPECT_TRUE(CanDeleteRequest("0", ""));
    EXPECT_FALSE(CanDeleteRequest("0", "1"));
    EXPECT_TRUE(CanDeleteRequest("1", "1"));
    EXPECT_FALSE(CanDeleteRequest("4", "0"));
    EXPECT_TRUE(CanDeleteRequest("4", "4"));
    EXPECT_FALSE(CanDeleteRequest("2", "0"));
}

TEST_F(TransfusionRequestTest, PreviousTransfusionHasOneMeaning) {
    // The code runs against the usual reading: "0" stands for yes and "1" for no.
    EXPECT_EQ(PreviousTransfusionCode("有"), QStringLiteral("0"));
    EXPECT_EQ(PreviousTransfusionCode("无"), QStringLiteral("1"));
    // No answer stays empty, so it cannot be mistaken for the "0" that means yes.
    EXPECT_EQ(PreviousTransfusionCode(""), QString());
    EXPECT_EQ(PreviousTransfusionText("0"), QStringLiteral("有"));
    EXPECT_EQ(PreviousTransfusionText("1"), QStringLiteral("无"));
    // The view every window and document reads decodes the column the same way.
    const auto rows = conn().rows("SELECT v.SFJWSX AS T, s.SFJWSX AS C FROM VW_XK_SXSQ00 v JOIN XK_SXSQ00 s ON s.SQDH00 = v.SQDH00");
    // Without this check the loop would pass on an empty join and prove nothing.
    ASSERT_FALSE(rows.isEmpty());
    for (const auto& r : rows)
        EXPECT_EQ(r.value("T").toString(), PreviousTransfusionText(r.value("C").toString()));
}

namespace {
// The requests listed, the demo's months of issued requests (numbers 910001 and on) aside.
QStringList listNumbers(db::Connection& c, const RequestListFilter& f) {
    QStringList numbers = ListColumn(c, &RequestListSql, f, "SQDH00");
    // Both conditions are needed: the length spares a five-digit number beginning with 91, and the
    // prefix spares 000011. Removing entries keeps the select's order, which the tests compare.
    numbers.removeIf([](const QString& n) { return n.size() == 6 && n.startsWith(QLatin1String("91")); });
    return numbers;
}
} // namespace

TEST_F(TransfusionRequestTest, ListFiltersFirstCriterionWinsAndSortsByNumber) {
    RequestListFilter f;
    f.radio = RequestListFilter::Radio::None;
    const QStringList all = listNumbers(conn(), f);
    ASSERT_EQ(all.size(), 11);
    // The six-character remainder number 000011 sorts by its value, above 00010.
    EXPECT_EQ(all.mid(0, 3), (QStringList{"000011", "00010", "00009"}));
    // The state filter is separate from the radio choice: it works with None here and narrows the
    // date range in byDate below.
    f.stateChosen = true;
    f.stateValue = QStringLiteral("2");
    EXPECT_EQ(listNumbers(conn(), f), (QStringList{"00008", "00002"}));
    RequestListFilter byClass;
    byClass.radio = RequestListFilter::Radio::Class;
    byClass.patientClass = QStringLiteral("门诊");
    byClass.number = QStringLiteral("260001"); // ignored: the class criterion wins
    EXPECT_EQ(listNumbers(conn(), byClass), (QStringList{"00008", "00007"}));
    RequestListFilter byNumber;
    byNumber.radio = RequestListFilter::Radio::Number;
    // This is the patient's number, not the request's, and the blanks around it must not prevent a
    // match.
    byNumber.number = QStringLiteral(" 260003 ");
    EXPECT_EQ(listNumbers(conn(), byNumber), (QStringList{"00010", "00003"}));
    RequestListFilter byName;
    byName.radio = RequestListFilter::Radio::Name;
    byName.name = QStringLiteral("李桂兰");
    // As text in descending order 00002 would come first; by value 11 stands above 2.
    EXPECT_EQ(listNumbers(conn(), byName), (QStringList{"000011", "00002"}));
    RequestListFilter byDate;
    byDate.radio = RequestListFilter::Radio::Dates;
    // The same day at both ends must still find that day's requests, so the range includes its
    // ends.
    byDate.from = QDate::currentDate();
    byDate.to = QDate::currentDate();
    byDate.stateChosen = true;
    byDate.stateValue = QStringLiteral("0");
    EXPECT_EQ(listNumbers(conn(), byDate), (QStringList{"00010", "00007", "00006"}));
}

TEST_F(TransfusionRequestTest, DeleteOnlyInInitialStateOrVoid) {
    EXPECT_FALSE(DeleteRequest(conn(), "00002", "0")); // cross-matched
    EXPECT_TRUE(DeleteRequest(conn(), "00009", "0"));  // void
    EXPECT_FALSE(DeleteRequest(conn(), "00003", "1")); // state 0 at a site whose initial state is 1
    // The trailing blank makes this a different number. The next line deletes 00003 under the same
    // parameter, so the state was not the reason for the refusal.
    EXPECT_FALSE(DeleteRequest(conn(), "00003 ", "0"));
    EXPECT_TRUE(DeleteRequest(conn(), "00003", "0"));
    EXPECT_TRUE(request("00003").isEmpty());
    EXPECT_FALSE(request("00002").isEmpty());
}

TEST_F(TransfusionRequestTest, ReceiveKeepsTheFirstReceipt) {
    EXPECT_TRUE(ReceiveRequest(conn(), "00003", "20261217", "10:00:00"));
    EXPECT_FALSE(ReceiveRequest(conn(), "00003", "20261218", "11:00:00"));
    EXPECT_EQ(request("00003").value("JSRQ00").toString(), QStringLiteral("20261217"));
    EXPECT_EQ(request("00003").value("JSSJ00").toString(), QStringLiteral("10:00:00"));
    // A receipt date of blanks counts as not received, just like a request without a receipt.
    conn().exec("UPDATE XK_SXSQ00 SET JSRQ00 = '  ' WHERE SQDH00 = '00006'");
    EXPECT_TRUE(ReceiveRequest(conn(), "00006", "20261217", "12:00:00"));
}

TEST_F(TransfusionRequestTest, TypingOrderParametersFollowThePatientClass) {
    // The last two values are the visit and the patient. PGHID00 takes the visit for both classes,
    // and PMZZYBZ tells them apart: "1" for 住院, "0" for 门诊.
    const TypingRequest in{QStringLiteral("00003"), QStringLiteral("住院"), 900003, 10003};
    const TypingRequest out{QStringLiteral("00007"), QStringLiteral("门诊"), 700009, 10009};
    // The last argument chooses the executing department: "0" falls back to the context's 101,
    // while "102" in the second call is used as it is.
    const db::ProcCall a = TypingOrderCall(in, 6001, ctx(), "0");
    EXPECT_EQ(a.name(), QStringLiteral("SP_XK_JYSQWH"));
    EXPECT_EQ(a.value("PMZZYBZ").toString(), QStringLiteral("1"));
    EXPECT_EQ(a.value("PGHID00").toLongLong(), 900003);
    EXPECT_EQ(a.value("PYJKSBH").toLongLong(), 101);
    EXPECT_EQ(a.value("PBZ0000").toString(), QStringLiteral("00003"));
    EXPECT_EQ(a.value("POPFLAG").toInt(), 2);
    // With "N" the procedure leaves the commit to the caller, which lets the order and its
    // execution be rolled back together.
    EXPECT_EQ(a.value("PCOMMIT").toString(), QStringLiteral("N"));
    EXPECT_EQ(a.value("PKDYS00").toLongLong(), 1001);
    const db::ProcCall b = TypingOrderCall(out, 6001, ctx(), "102");
    EXPECT_EQ(b.value("PMZZYBZ").toString(), QStringLiteral("0"));
    EXPECT_EQ(b.value("PGHID00").toLongLong(), 700009);
    EXPECT_EQ(b.value("PYJKSBH").toLongLong(), 102);
    const db::ProcCall e = TypingExecutionCall(500123, ctx());
    EXPECT_EQ(e.name(), QStringLiteral("SP_YJ_YWZX00"));
    EXPECT_EQ(e.value("PYJDJH0").toLongLong(), 500123);
    EXPECT_TRUE(e.value("PZLXMID").isNull());
    EXPECT_EQ(e.value("PXKH000").toString(), QStringLiteral("XK01"));
    EXPECT_EQ(e.value("PZXKS00").toLongLong(), 101);
    EXPECT_EQ(e.value("PZXSL00").toInt(), 1);
    EXPECT_EQ(e.value("PCOMMIT").toString(), QStringLiteral("N"));
}

TEST_F(TransfusionRequestTest, TypingOrderOfAnOutpatientChargesTheRegistration) {
    const TypingRequest out{QStringLiteral("00007"), QStringLiteral("门诊"), 700009, 10009};
    EXPECT_FALSE(FindExecutedTypingOrder(conn(), out, 6001).found);
    // One call creates the order and executes it, returning its document number. The row read back
    // therefore already names the executing user and the amount charged.
    const qint64 doc = ExecuteTypingOrder(conn(), out, 6001, ctx(), "0");
    EXPECT_TRUE(conn().inTransaction()); // the caller commits
    const auto rows = conn().rows("SELECT * FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("MZZYBZ").toString(), QStringLiteral("0"));
    EXPECT_EQ(rows[0].value("ZYGHID").toLongLong(), 700009);
    EXPECT_EQ(rows[0].value("BRID00").toLongLong(), 10009);
    EXPECT_EQ(rows[0].value("XMZT00").toString(), QStringLiteral("3"));
    EXPECT_EQ(rows[0].value("SFBZ00").toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(rows[0].value("JE0000").toDouble(), 25.0);
    EXPECT_EQ(rows[0].value("ZXR000").toLongLong(), 1001);
    // The lab sample of the typing is created for the registration.
    const auto samples = conn().rows("SELECT * FROM JY_YW0000 WHERE YJDJH0 = :D", {{"D", doc}});
    ASSERT_EQ(samples.size(), 1);
    // The sample carries the registration number 610009, whereas ZYGHID in the order holds the
    // registration's id 700009.
    EXPECT_EQ(samples[0].value("ZYHGHH").toString(), QStringLiteral("610009"));
    EXPECT_EQ(samples[0].value("MZZYBZ").toString(), QStringLiteral("0"));
    // The search runs on the same connection, so it finds the order before any commit.
    const ExecutedOrder done = FindExecutedTypingOrder(conn(), out, 6001);
    EXPECT_TRUE(done.found);
    EXPECT_EQ(done.itemName, QStringLiteral("血型鉴定"));
    conn().rollback();
    EXPECT_TRUE(conn().rows("SELECT * FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).isEmpty());
}

TEST_F(TransfusionRequestTest, TypingOrderOfAnUnknownItemFails) {
    const TypingRequest in{QStringLiteral("00003"), QStringLiteral("住院"), 900003, 10003};
    // Failure arrives as an exception, so a caller need not test the returned document number.
    EXPECT_THROW(ExecuteTypingOrder(conn(), in, 424242, ctx(), "0"), db::DbError);
}

TEST_F(TransfusionRequestTest, LabResultLinesTwoItemsToALine) {
    const QList<QVariantMap> rows = {
        {{"JYXMMC", "ABO"}, {"JYJG00", "A"}},
        {{"JYXMMC", "Rh"}, {"JYJG00", "阳性"}},
        {{"JYXMMC", "Hb"}, {"JYJG00", "62"}},
    };
    const QString text = LabResultPanelText(rows);
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 5); // two lines, each followed by an empty line
    // Each value fills 14 columns: "A" takes 1 plus 13 blanks, 阳性 takes 4 plus 10, and "62" below
    // takes 2 plus 12.
    EXPECT_EQ(lines[0], QStringLiteral("     ABO :") + QStringLiteral("A") + QString(13, ' ') + QStringLiteral("      Rh: ") +
                           QStringLiteral("阳性") + QString(10, ' ')); // widths count a Chinese character as two
    EXPECT_EQ(lines[1], QString());
    // An odd last item stands alone, with no empty right half after it.
    EXPECT_EQ(lines[2], QStringLiteral("      Hb :62") + QString(12, ' '));
    const QString form = LabResultFormText(rows);
    EXPECT_TRUE(form.startsWith(QStringLiteral("       ABO: A")));
    // The form text has one line break per line of items, while the panel text has two because of
    // its empty lines.
    EXPECT_EQ(form.count('\n'), 2);
}

TEST_F(TransfusionRequestTest, NewRequestChecksInOrder) {
    RequestInput in;
    // Everything is missing here, so the message shows that the quantity is checked first.
    EXPECT_EQ(CheckNewRequest(in, "260001", "周磊", true).message, QStringLiteral("预定输血量不能为空"));
    in.quantity = QStringLiteral("2");
    // A false flag and a blank name give the same message; both must be in order for the doctor to
    // pass.
    EXPECT_EQ(CheckNewRequest(in, "260001", "周磊", false).message, QStringLiteral("申请医师不能为空"));
    EXPECT_EQ(CheckNewRequest(in, "260001", " ", true).message, QStringLiteral("申请医师不能为空"));
    const RequestCheck silent = CheckNewRequest(in, "260001", "周磊", true);
    // A missing patient is reported by the field alone. An empty message therefore does not mean
    // success, and callers have to ask passed().
    EXPECT_EQ(silent.field, RequestCheck::Field::Patient);
    EXPECT_TRUE(silent.message.isEmpty());
    in.visitId = 900001;
    in.brid = 10001;
    EXPECT_TRUE(CheckNewRequest(in, "260001", "周磊", true).passed());
    // The ids are still set here, so the blank patient number alone makes the check fail.
    EXPECT_FALSE(CheckNewRequest(in, " ", "周磊", true).passed());
}

TEST_F(TransfusionRequestTest, InsertAndEditRequest) {
    RequestInput in;
    in.patientClass = QStringLiteral("门诊");
    in.visitId = 700009;
    in.brid = 10009;
    in.dept = QStringLiteral("急诊科");
    in.previousTransfusion = PreviousTransfusionCode("有");
    // The blanks are deliberate: the unit is expected back as "U" without its trailing one.
    in.quantity = QStringLiteral(" 2 ");
    in.unit = QStringLiteral("U ");
    in.applyingDoctorId = 3005;
    in.requestDate = QStringLiteral("20261217");
    in.requestTime = QStringLiteral("10:00:00");
    const QString sqdh = InsertRequest(conn(), in, ctx(), "1", "20261217", "10:01:02");
    EXPECT_EQ(sqdh, QStringLiteral("00012"));
    QVariantMap r = request(sqdh);
    EXPECT_EQ(r.value("SQZT00").toString(), QStringLiteral("1"));
    // No bed was entered, and the column then holds "0" rather than null.
    EXPECT_EQ(r.value("CH0000").toString(), QStringLiteral("0"));
    EXPECT_EQ(r.value("SFJWSX").toString(), QStringLiteral("0"));
    EXPECT_EQ(r.value("SXDW00").toString(), QStringLiteral("U"));
    EXPECT_EQ(r.value("XKBMBH").toLongLong(), 101);
    EXPECT_EQ(r.value("LRRXM0").toString(), QStringLiteral("王建华"));
    EXPECT_TRUE(r.value("YZMXID").isNull());
    // An edit without a newly picked doctor keeps the stored one.
    in.applyingDoctorId = QVariant();
    // The quantity and the previous transfusion do change in this edit, which shows that the empty
    // doctor is skipped rather than the whole update.
    in.quantity = QStringLiteral("3");
    in.previousTransfusion = PreviousTransfusionCode("无");
    UpdateRequest(conn(), sqdh, in);
    r = request(sqdh);
    EXPECT_EQ(r.value("SQYSBH").toLongLong(), 3005);
    EXPECT_DOUBLE_EQ(r.value("SXSL00").toDouble(), 3.0);
    EXPECT_EQ(r.value("SFJWSX").toString(), QStringLiteral("1"));
    in.applyingDoctorId = 3001;
    UpdateRequest(conn(), sqdh, in);
    EXPECT_EQ(request(sqdh).value("SQYSBH").toLongLong(), 3001);
    EXPECT_EQ(AdmissionDiagnosis(conn(), 900004), QStringLiteral("产后出血"));
    // An unknown visit gives an empty text instead of an error.
    EXPECT_EQ(AdmissionDiagnosis(conn(), 123), QString());
}
