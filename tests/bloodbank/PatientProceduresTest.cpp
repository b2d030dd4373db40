/*
 * Calls the stored procedures for patient lookup, orders and order execution through db::ProcCall
 * and checks their outputs, the rows they leave and the state of the transaction. A call first
 * names its parameters, execute() runs it on the fixture's connection, and value() then gives the
 * outputs. Orders go from adding to executing or deleting, and PCOMMIT decides whether the work is
 * already committed when the call returns.
 */
#include "platform/db/Procedures.h"
#include "tests/support/DbFixture.h"

class PatientProceduresTest : public DbTest {};

TEST_F(PatientProceduresTest, GetPatientGivesTheRegistrationOrTheAdmission) {
    db::ProcCall reg(QStringLiteral("SP_YJ_GETBRXX"));
    reg.in("PBRID00", 10009).out("PZYHGHH").out("PMZZYBZ").out("PZYGHID").out("PXM0000").out("PCH0000");
    reg.execute(conn());
    EXPECT_EQ(reg.value("PZYHGHH").toString(), QStringLiteral("610009"));
    EXPECT_EQ(reg.value("PZYGHID").toLongLong(), 700009);
    EXPECT_EQ(reg.value("PMZZYBZ").toString(), QStringLiteral("0"));
    EXPECT_EQ(reg.value("PCH0000").toString(), QStringLiteral("0"));
    // A patient without registration: the admission.
    db::ProcCall adm(QStringLiteral("SP_YJ_GETBRXX"));
    adm.in("PBRID00", 10001).out("PZYHGHH").out("PMZZYBZ").out("PCH0000").out("PBRNL00");
    adm.execute(conn());
    EXPECT_EQ(adm.value("PZYHGHH").toString(), QStringLiteral("260001"));
    EXPECT_EQ(adm.value("PMZZYBZ").toString(), QStringLiteral("1"));
    EXPECT_EQ(adm.value("PCH0000").toString(), QStringLiteral("12"));
    EXPECT_TRUE(adm.value("PBRNL00").toString().endsWith(QStringLiteral("岁")));
    // Asked for the admission of a patient who also has a registration.
    db::ProcCall both(QStringLiteral("SP_YJ_GETBRXX"));
    // PMZZYBZ carries a value in as well as out: 住院 turns the answer from the registration to the
    // admission, 260003.
    both.in("PBRID00", 10003).out("PZYHGHH").out("PMZZYBZ", QStringLiteral("住院"));
    both.execute(conn());
    EXPECT_EQ(both.value("PZYHGHH").toString(), QStringLiteral("260003"));
    db::ProcCall none(QStringLiteral("SP_YJ_GETBRXX"));
    none.in("PBRID00", 424242).out("PZYHGHH");
    EXPECT_THROW(none.execute(conn()), db::DbError);
}

TEST_F(PatientProceduresTest, OrderProcedureAddsAndDeletesAndCommitsOnRequest) {
    db::ProcCall add(QStringLiteral("SP_YS_JYSQWH"));
    // POPFLAG 2 adds an order and 3 deletes one. PYJDJH0 goes in as 0 and comes back as the number
    // of the new order.
    add.out("PYJDJH0", 0).in("PZLXMID", 6003).in("PGHID00", 900002).in("PMZZYBZ", "1").in("PSL0000", 1)
        .in("POPFLAG", 2).in("PKDYS00", 3003).in("PKDKSBH", 203).in("PYJKSBH", 101).in("PCZY000", 1001)
        .in("PBZ0000", QVariant()).in("PCOMMIT", "Y");
    add.execute(conn());
    const qint64 doc = add.value("PYJDJH0").toLongLong();
    EXPECT_GT(doc, 0);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toString(), QStringLiteral("0"));
    db::ProcCall del(QStringLiteral("SP_YS_JYSQWH"));
    // With PCOMMIT N the deletion stays open in the transaction: the count drops to 0 on this
    // connection, and the rollback brings it back to 1. The order itself survives the rollback
    // because its own call committed.
    del.in("PYJDJH0", doc).in("POPFLAG", 3).in("PCOMMIT", "N");
    del.execute(conn());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 0);
    conn().rollback();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 1);
}

TEST_F(PatientProceduresTest, ExecutedOrderCannotBeDeletedOrExecutedAgain) {
    db::ProcCall add(QStringLiteral("SP_XK_JYSQWH"));
    add.out("PYJDJH0", 0).in("PZLXMID", 6001).in("PGHID00", 900001).in("PMZZYBZ", "1").in("POPFLAG", 2)
        .in("PCOMMIT", "N");
    add.execute(conn());
    const qint64 doc = add.value("PYJDJH0").toLongLong();
    db::ProcCall exec(QStringLiteral("SP_YJ_YWZX00"));
    // The order was added with PCOMMIT N; the execution finds it because both calls share one
    // connection. PXKH000 takes the user code xk02, which ends up in the row as user number 1002.
    exec.in("PYJDJH0", doc).in("PZLXMID", QVariant()).in("PZXSL00", 1).in("PZXMBZ", 0).in("PXKH000", "xk02")
        .in("PZXKS00", 101);
    exec.execute(conn()); // the declaration without PCOMMIT commits
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT ZXR000 FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toLongLong(), 1002);
    EXPECT_THROW(exec.execute(conn()), db::DbError);
    db::ProcCall del(QStringLiteral("SP_XK_JYSQWH"));
    del.in("PYJDJH0", doc).in("POPFLAG", 3).in("PCOMMIT", "N");
    EXPECT_THROW(del.execute(conn()), db::DbError);
}

TEST_F(PatientProceduresTest, AgeTexts) {
    // Completed units count: someone born 19580312 is 68 on 20261217 but still 67 on 20260311, the
    // day before the birthday. May 1 to December 17 gives 7 months, December 1 to 17 gives 16
    // days. An empty birth date gives an empty text, and one after the reference day gives 0 days,
    // not a negative age.
    const struct {
        const char* birth;
        const char* on;
        const char* age;
    } cases[] = {{"19580312", "20261217", "68岁"}, {"19580312", "20260311", "67岁"}, {"20260501", "20261217", "7月"},
                 {"20261201", "20261217", "16天"}, {"", "20261217", ""}, {"20261218", "20261217", "0天"}};
    for (const auto& c : cases)
        EXPECT_EQ(conn().scalar("SELECT SF_XT_CSRQTONL(:B, :D) FROM DUAL", {{"B", c.birth}, {"D", c.on}}).toString(),
                  QString::fromUtf8(c.age))
            << c.birth;
    EXPECT_EQ(conn().scalar("SELECT NL0000 FROM VW_XK_SXSQ00 WHERE SQDH00 = '00004'").toString().right(1), QStringLiteral("岁"));
}
