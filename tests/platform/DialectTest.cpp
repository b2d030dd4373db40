/*
 * Checks that SQL written for Oracle gives Oracle's answers on the database in use, whether
 * embedded or on a server. Most tests send a statement through the fixture's connection, which
 * translates functions, sequences and placeholders, and compare the answer as text. Others cover
 * the rules around a statement: changes gather in one transaction until commit or rollback,
 * procedures join the caller's transaction, and failures arrive as DbError. The tests at the end
 * need no fixture; they open scratch databases for the schema scripts or call the formatting
 * functions directly.
 */
#include "platform/db/Connection.h"
#include "platform/db/OracleFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"
#include "platform/db/SqlText.h"
#include "tests/support/DbFixture.h"

#include <QSqlQuery>

using db::DbError;

class DialectTest : public DbTest {
protected:
    // The tests make the tables they need, so the demo rows are left out.
    bool withDemoData() const override { return false; }
    // Every answer is read as text, so numbers, dates and strings can share one table of cases.
    // NULL reads as an empty string.
    QString value(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
};

TEST_F(DialectTest, OracleFunctionsAnswerAsOracleDoes) {
    // The clock is fixed before any query because the SYSDATE cases expect exactly this moment.
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3)));
    // The cases pick points where Oracle differs from a plain reading. Going back 17 days from 17
    // December gives 30 November, and a month after 31 January 2024 is cut to 29 February. DECODE
    // takes NULL as equal to NULL, SUBSTR reads position 0 as 1, and MOD keeps the sign of the
    // dividend. LENGTHB counts two bytes for a Chinese character, so '中文a' has 2 + 2 + 1 = 5, not
    // the 7 of UTF-8.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT To_Char(SYSDATE, 'YYYYMMDD') FROM DUAL", "20261217"},
        {"SELECT To_Char(sysdate, 'YYYY.MM.DD HH24:MI:SS') FROM DUAL", "2026.12.17 09:05:03"},
        {"SELECT To_Char(sysdate + 1, 'YYYYMMDD') FROM DUAL", "20261218"},
        {"SELECT To_Char(trunc(sysdate) - 17, 'YYYY-MM-DD HH24:MI') FROM DUAL", "2026-11-30 00:00"},
        {"SELECT To_Char(To_Date('20090305', 'yyyymmdd'), 'YYYY.MM.DD') FROM DUAL", "2009.03.05"},
        {"SELECT To_Char(ADD_MONTHS(To_Date('20240131','YYYYMMDD'), 1), 'YYYYMMDD') FROM DUAL", "20240229"},
        {"SELECT NVL(NULL, 'x') FROM DUAL", "x"},
        {"SELECT NVL('a', 'x') FROM DUAL", "a"},
        {"SELECT DECODE('2', '1', 'one', '2', 'two', 'other') FROM DUAL", "two"},
        {"SELECT DECODE('9', '1', 'one', 'other') FROM DUAL", "other"},
        {"SELECT DECODE(NULL, NULL, 'null matches', 'no') FROM DUAL", "null matches"},
        {"SELECT SUBSTR('abcdef', 0, 2) FROM DUAL", "ab"},
        {"SELECT SUBSTR('abcdef', -3) FROM DUAL", "def"},
        {"SELECT INSTR('a,b,c', ',', 1, 2) FROM DUAL", "4"},
        {"SELECT LPAD('7', 3, '0') FROM DUAL", "007"},
        {"SELECT RPAD('ab', 4, '*') FROM DUAL", "ab**"},
        {"SELECT LENGTHB('中文a') FROM DUAL", "5"},
        {"SELECT To_Char(12.5, 'FM990.00') FROM DUAL", "12.50"},
        {"SELECT To_Char(3) FROM DUAL", "3"},
        {"SELECT To_Number('12.50') FROM DUAL", "12.5"},
        {"SELECT TRUNC(3.789, 2) FROM DUAL", "3.78"},
        {"SELECT MOD(-7, 3) FROM DUAL", "-1"},
        {"SELECT GREATEST(3, 9, 4) FROM DUAL", "9"},
        {"SELECT 'a' || 'b' FROM DUAL", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
}

// SUBSTR counts characters; a position or length outside the text gives nothing (NULL, or on
// the server an empty text: both read '-' here). Texts by whole-number positions take the
// embedded database's fast path, the others its general one: both must answer alike.
TEST_F(DialectTest, SubstrCountsCharactersAsOracleDoes) {
    // A negative position counts from the end: -2 in the four characters of '血站送血' starts at the
    // third, 送. A length beyond the end is cut, so 10 characters from position 2 of 'abc' give
    // 'bc', but a start outside the text, such as 5 or -5, gives nothing.
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"SUBSTR('血站送血', 1, 2)", "血站"},
        {"SUBSTR('血站送血', 3)", "送血"},
        {"SUBSTR('血站送血', -2, 1)", "送"},
        {"SUBSTR('a血b', 2, 1)", "血"},
        {"SUBSTR('abc', 2, 10)", "bc"},
        {"SUBSTR('abc', 0)", "abc"},
        {"SUBSTR('abc', 5)", "-"},
        {"SUBSTR('abc', -5)", "-"},
        {"SUBSTR('abc', 2, 0)", "-"},
        {"SUBSTR('abc', 2, -1)", "-"},
        {"SUBSTR('', 1)", "-"},
        {"SUBSTR(NULL, 1)", "-"},
        {"SUBSTR('abc', NULL)", "-"},
        {"SUBSTR(12345, 2, 3)", "234"},
        {"SUBSTR('abcdef', '2', 2)", "bc"},
        {"SUBSTR('血站送血', 1, LENGTH('血站'))", "血站"},
    };
    // NULLIF turns an empty text into NULL and COALESCE turns NULL into '-', so one expected value
    // serves both kinds of database.
    for (const auto& c : cases)
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(NULLIF(%1, ''), '-') FROM DUAL").arg(QString::fromUtf8(c.expr)))
                      .toStdString(),
                  c.expected)
            << c.expr;
    // a prefix compared with a bound value, as the statistics' conditions do
    EXPECT_EQ(value(QStringLiteral("SELECT CASE WHEN SUBSTR(:S, 1, LENGTH(:P)) = :P THEN 'y' ELSE 'n' END FROM DUAL"),
                    {{QStringLiteral("S"), QStringLiteral("血站送血")}, {QStringLiteral("P"), QStringLiteral("血站")}}),
              "y");
}

TEST_F(DialectTest, BadNumbersAndDatesAreErrorsNotGarbage) {
    // A lenient conversion would stop at the x and answer 12. The date below has month 13 and day
    // 45 and must not roll over into a later date.
    EXPECT_THROW(value(QStringLiteral("SELECT To_Number('12x') FROM DUAL")), DbError);
    EXPECT_THROW(value(QStringLiteral("SELECT To_Date('20091345', 'YYYYMMDD') FROM DUAL")), DbError);
}

TEST_F(DialectTest, SequencesDrawInOrderAndCurrValFollows) {
    conn().dialect().runScript(conn(), QStringLiteral("CREATE SEQUENCE SQ_TEST;"), QStringLiteral("test"));
    // Committed at once, so the creation does not share a transaction with the query that fails
    // next.
    conn().commit();
    // CurrVal is the value last drawn, so it is an error until NextVal has been used. After that
    // it repeats the last number without drawing another, whatever the case of the sequence's
    // name.
    EXPECT_THROW(value(QStringLiteral("SELECT SQ_TEST.CurrVal FROM DUAL")), DbError);
    EXPECT_EQ(value(QStringLiteral("SELECT SQ_TEST.NextVal FROM DUAL")), "1");
    EXPECT_EQ(value(QStringLiteral("select sq_test.nextval from dual")), "2");
    EXPECT_EQ(value(QStringLiteral("SELECT SQ_TEST.CURRVAL FROM DUAL")), "2");
    EXPECT_THROW(value(QStringLiteral("SELECT SQ_MISSING.NextVal FROM DUAL")), DbError);
}

TEST_F(DialectTest, TranslationLeavesLiteralsAndPlaceholdersAlone) {
    // The same words stand in a literal, in plain SQL, as a placeholder, in a quoted name and in a
    // comment. Only the plain sysdate and SQ_A.NextVal may be rewritten; replacing by text search
    // alone would spoil the others.
    const QString in = QStringLiteral("select 'sysdate', sysdate, :sysdate, SQ_A.NextVal, \"SQ_B.NextVal\" from dual -- sysdate");
    const QString out = conn().dialect().translate(in);
    // the server's clock function is the schema's own; the embedded one is registered by that name
    const QString clock = onServer() ? QStringLiteral("XK_SYSDATE()") : QStringLiteral("SYSDATE()");
    EXPECT_EQ(out, QStringLiteral("select 'sysdate', %1, :sysdate, NEXTVAL('SQ_A'), \"SQ_B.NextVal\" from dual -- sysdate")
                       .arg(clock));
    // Names keep their colon and come in order of first use. The second :A adds nothing, and ':B'
    // is skipped because it is part of a literal.
    EXPECT_EQ(db::placeholderNames(QStringLiteral("a = :A and b = ':B' and c = :c_1 and d = :A")),
              (QStringList{QStringLiteral(":A"), QStringLiteral(":c_1")}));
}

TEST_F(DialectTest, ChangesJoinOneTransactionUntilCommitOrRollback) {
    conn().exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    // Creating the table is committed separately, so the next check starts with no transaction
    // open and the rollback below cannot take the table away.
    conn().commit();
    EXPECT_FALSE(conn().inTransaction());
    // The first change opens the transaction by itself and the second joins it, so one rollback
    // removes both rows.
    conn().exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_TRUE(conn().inTransaction());
    conn().exec(QStringLiteral("INSERT INTO T VALUES (2)"));
    conn().rollback();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T")), "0");
    conn().exec(QStringLiteral("INSERT INTO T VALUES (3)"));
    conn().commit();
    conn().rollback(); // nothing open: no error
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T")), "1");
}

TEST_F(DialectTest, ParametersAreBoundByNameWhateverTheCase) {
    conn().exec(QStringLiteral("CREATE TABLE T (A TEXT, B INTEGER)"));
    // The value holds a quote and a whole statement. It must be stored as it stands, and the query
    // after it also shows that T still exists. The names differ in case both ways: "a" fills :A
    // and "B" fills :b.
    conn().exec(QStringLiteral("INSERT INTO T VALUES (:A, :b)"), {{"a", "x'; drop table T; --"}, {"B", 2}});
    EXPECT_EQ(value(QStringLiteral("SELECT A FROM T WHERE B = :B"), {{"B", 2}}), "x'; drop table T; --");
    // A placeholder without a value is an error and is not quietly taken as NULL. To bind NULL the
    // caller passes it, as textOrNull() does below for a null QString.
    EXPECT_THROW(conn().exec(QStringLiteral("SELECT A FROM T WHERE B = :MISSING")), DbError);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT :V FROM DUAL"), {{"V", db::textOrNull(QString())}}).isNull());
}

TEST_F(DialectTest, ErrorsCarryTheDatabaseMessage) {
    try {
        conn().exec(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL();
    } catch (const DbError& e) {
        // Case is ignored because a database may report an unquoted name folded to lower case.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive)) << e.what();
    }
}

TEST_F(DialectTest, ProceduresRunTheirBodyInTheCallersTransaction) {
    conn().exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    conn().commit();
    // The body works on the connection it is handed, which is why its insert belongs to the
    // caller's transaction. The registry is static and the entry outlives this test, so the body
    // captures nothing local.
    db::ProcedureRegistry::add(QStringLiteral("SP_TEST_DOUBLE"), [](db::Connection& c, db::ProcCall& call) {
        const int v = call.value(QStringLiteral("P_IN")).toInt();
        c.exec(QStringLiteral("INSERT INTO T VALUES (:A)"), {{"A", v}});
        call.setValue(QStringLiteral("P_OUT"), v * 2);
    });
    // Procedure and parameter names are found whatever their case. P_IN is 21, so the body inserts
    // 21 and sets P_OUT to 42.
    db::ProcCall call(QStringLiteral("sp_test_double"));
    call.in(QStringLiteral("P_IN"), 21).out(QStringLiteral("P_OUT"));
    call.execute(conn());
    EXPECT_EQ(call.value(QStringLiteral("p_out")).toInt(), 42);
    // The procedure must not commit by itself: its row is still pending here and goes with the
    // caller's rollback.
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T")), "0");
    db::ProcCall missing(QStringLiteral("SP_NOT_THERE"));
    // An unknown name is noticed on execution, not when the call is built.
    EXPECT_THROW(missing.execute(conn()), DbError);
}

TEST(SchemaScripts, SequencesBecomeRowsAndScriptsRunOnce) {
    // A sequence becomes a row holding the value before its first one, start minus increment: 100
    // - 5 = 95, so that the first draw gives 100. Without options it is 1 - 1 = 0. Names are
    // stored in upper case.
    const QString t = db::Schema::translateScript(
        QStringLiteral("create sequence SQ_A start with 100 increment by 5;\nCREATE SEQUENCE sq_b;"));
    EXPECT_TRUE(t.contains(QStringLiteral("VALUES ('SQ_A', 95, 5)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("VALUES ('SQ_B', 0, 1)"))) << t.toStdString();

    // Declared before the connection and so destroyed after it; the folder has to outlast the open
    // database file.
    QTemporaryDir dir;
    db::Connection c(QStringLiteral("schema-test"));
    db::ConnectionSettings s;
    s.database = dir.filePath(QStringLiteral("x.db"));
    c.open(s);
    const auto first = db::Schema::ensure(c, true);
    EXPECT_TRUE(first.created);
    EXPECT_FALSE(first.applied.isEmpty());
    // A row of our own marks the database. It has to survive the second ensure(), which must find
    // everything in place and apply no script.
    c.exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('KEEP', 'ME')"));
    c.commit();
    const auto again = db::Schema::ensure(c, true);
    EXPECT_FALSE(again.created);
    EXPECT_TRUE(again.applied.isEmpty());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'KEEP'")).toString(), "ME");
}

TEST(SchemaScripts, ADatabaseThatIsNoDemoGetsNoDemoRows) {
    QTemporaryDir dir;
    db::Connection c(QStringLiteral("schema-test"));
    db::ConnectionSettings s;
    s.database = dir.filePath(QStringLiteral("x.db"));
    c.open(s);
    db::Schema::ensure(c, false);
    // The table itself must exist, or the count would throw; only its demo rows are missing.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00")).toInt(), 0);
}

TEST(OracleFormat, NumbersAndDates) {
    // In the mask a 0 forces a digit and a 9 allows one, while FM drops the padding, so 0.5 gets
    // both its leading and its last zero.
    EXPECT_EQ(db::formatOracleNumber(0.5, QStringLiteral("FM990.00")), "0.50");
    EXPECT_EQ(db::formatOracleNumber(-3.14159, QStringLiteral("FM9990.99")), "-3.14");
    EXPECT_EQ(db::numberText(2.0), "2");
    const QDateTime dt(QDate(2009, 3, 5), QTime(8, 5, 3));
    // Text in double quotes is copied as it stands, and only the parts outside it are read as date
    // fields.
    EXPECT_EQ(db::formatOracleDate(dt, QStringLiteral("yyyy\"年\"mm\"月\"dd\"日\"")), "2009年03月05日");
    EXPECT_EQ(db::parseOracleDate(QStringLiteral("2009.03.05 08:05:03"), QStringLiteral("YYYY.MM.DD HH24:MI:SS")), dt);
    // Here month 13 gives an invalid QDateTime, where To_Date in SQL raises an error. A caller of
    // this function has to test isValid().
    EXPECT_FALSE(db::parseOracleDate(QStringLiteral("2009.13.05"), QStringLiteral("YYYY.MM.DD")).isValid());
    // The way to a serial number and back must keep the time to the second.
    EXPECT_EQ(db::fromDateSerial(db::toDateSerial(dt)), dt);
}
