/*
 * Checks what InitSessionParameters leaves in the global parameters, in CurUser and in the
 * terminate flag after reading the rows a test has stored in the database. The usual path is to
 * store rows, load, then read the globals, which change only when the loading runs again. All of
 * this state is process-wide, so the fixture empties the parameter table and resets the globals
 * before each test. Messages go to RecordingMessageService, and a test that provokes one clears it
 * at its end. The last test takes the step after loading: a form hands the preferences in CurUser
 * to its edits.
 */
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/TFrmQueryModel2.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/TriggerStates.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <stdexcept>

class SessionParametersTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetSessionParameters();
        ClearTerminateRequest();
        // The preference test inserts its XT_YHCS00 rows under this same number, 1002; rows of
        // another user would not show in CurUser.
        LoginUserId = 1002;
        // Parameter rows already in the database would hide the defaults, so the table starts
        // empty and a test adds just the rows it needs.
        conn().exec(QStringLiteral("DELETE FROM XT_XTCS00"));
        conn().commit();
    }
    void TearDown() override {
        ResetSessionParameters();
        LoginUserId = 0;
        DbTest::TearDown();
    }
    // Binds the key and the value, so blanks and Chinese text reach the table as given. It only
    // inserts: a test that changes a stored value runs its own UPDATE.
    void store(const QString& key, const QString& value) {
        conn().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:K, :V)"),
                    {{QStringLiteral("K"), key}, {QStringLiteral("V"), value}});
        conn().commit();
    }
};

TEST_F(SessionParametersTest, WithoutRowsEveryParameterKeepsItsDefault) {
    InitSessionParameters();
    EXPECT_EQ(ParamXK_XYYXQTSTS, 0);
    EXPECT_EQ(ParamXK_SFZJCJHQS, "N");
    EXPECT_EQ(ParamXK_JCPXMFPP, "Y");
    EXPECT_EQ(ParamXK_JCPXFF1MC, "");
    EXPECT_EQ(ParamXK_SFDYBLFYHBD, "Y");
    // This default is not a fixed text but whatever ExePath holds.
    EXPECT_EQ(ParamXK_XYRKDRLJ, ExePath);
    // A parameter added to or taken from the table changes this count, so the number has to move
    // with it.
    EXPECT_EQ(SessionParameterTable().size(), 52);
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(TerminateRequested());
}

TEST_F(SessionParametersTest, ALoginStartsEveryParameterFromItsDefault) {
    // As the program starts (nothing set yet), and after a row was removed since the last login.
    ParamXK_FXQXRSFKK.clear();
    // An empty text is not the default of either parameter ("N" and "Y"), so the checks below
    // prove that the loading itself writes the defaults.
    ParamXK_JCPXMFPP.clear();
    store(QStringLiteral("XK_SFDYBLFYHBD"), QStringLiteral("N"));
    InitSessionParameters();
    EXPECT_EQ(ParamXK_SFDYBLFYHBD, "N");
    conn().exec(QStringLiteral("DELETE FROM XT_XTCS00"));
    conn().commit();
    // The first loading left "N" here. With its row gone the value must return to "Y", so it is
    // not enough for the loading to overwrite just the keys it finds.
    InitSessionParameters();
    EXPECT_EQ(ParamXK_FXQXRSFKK, "N");
    EXPECT_EQ(ParamXK_JCPXMFPP, "Y");
    EXPECT_EQ(ParamXK_SFDYBLFYHBD, "Y");
}

TEST_F(SessionParametersTest, EachConversionOfTheTable) {
    struct Case {
        const char* key;
        const char* stored;
        // A QVariant lets one table hold expected texts and expected integers side by side.
        QVariant expected;
    };
    const Case cases[] = {
        {"XK_SFZJCJHQS", " n ", QStringLiteral("n")},     // trimmed keeps the case
        {"XK_JCPXMFPP", " y ", QStringLiteral("Y")},      // trimmed, upper
        {"XK_KCCXZTSZ", " a ", QStringLiteral(" a ")},    // as stored
        {"XK_XYYXQTSTS", " 5 ", 5},                       // integer
        {"XK_SXSQBGDJ", "  3", 3},                        // integer of the trimmed text
        {"YJ_XMCXZJTF", " yes", QStringLiteral("Y")},     // first character
        {"XK_XYRKDRLJ", "/srv/import/", QStringLiteral("/srv/import/")},
        {"XK_JCPXFF2MC", " 盐水法 ", QStringLiteral("盐水法")},
    };
    // All rows go in before the single loading, so the conversions are also shown not to disturb
    // each other.
    for (const Case& c : cases)
        store(QLatin1String(c.key), QString::fromUtf8(c.stored));
    InitSessionParameters();
    for (const Case& c : cases)
        EXPECT_EQ(SessionParameterValue(QLatin1String(c.key)), c.expected) << c.key;
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

TEST_F(SessionParametersTest, ABadNumberStopsTheLoadingAndNamesTheParameter) {
    store(QStringLiteral("XK_XYYXQTSTS"), QStringLiteral("七天"));
    store(QStringLiteral("YJ_XMYXTS"), QStringLiteral("15"));
    store(QStringLiteral("YJ_XMCXZJTF"), QStringLiteral("  ")); // no first character: its default, no stop
    try {
        InitSessionParameters();
        // Reached only when nothing was thrown; without it the test would pass silently if the bad
        // number were accepted.
        ADD_FAILURE() << "a number that is not a number must stop the loading";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("系统参数XK_XYYXQTSTS的值'七天'不是有效的整数"));
    }
    // The exception must not leave a transaction open, because the same connection goes on to
    // correct the row and load again.
    EXPECT_FALSE(conn().inTransaction());
    conn().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = ' 7 ' WHERE NAME00 = 'XK_XYYXQTSTS'"));
    conn().commit();
    // A failed loading can be repeated once the row is corrected: ' 7 ' becomes 7, and the blank
    // YJ_XMCXZJTF falls back to "N" without a message.
    InitSessionParameters();
    EXPECT_EQ(ParamXK_XYYXQTSTS, 7);
    EXPECT_EQ(ParamYJ_XMYXTS, 15);
    EXPECT_EQ(ParamYJ_XMCXZJTF, "N");
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

TEST_F(SessionParametersTest, UserPreferencesVersionAndServerDate) {
    InitSessionParameters();
    EXPECT_EQ(CurUser.LookupColumn, "拼音码");
    EXPECT_EQ(CurUser.MatchMode, "Y");
    EXPECT_EQ(CurUser.RowCount, "30");
    EXPECT_EQ(CurUser.ImeName, "王码五笔型");
    EXPECT_EQ(SystemVersion, "03.01.00127");
    EXPECT_TRUE(ServerDate.isValid());

    // The three rows feed LookupColumn, MatchMode and RowCount in that order. The lookup column
    // loses its blanks, while the row count keeps them.
    conn().exec(QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0) VALUES "
                               "(1002, 'FZSRF0', ' 五笔码 '), (1002, 'IPTDRT', '完全模糊匹配'), (1002, 'RTNRUM', ' 50')"));
    conn().commit();
    InitSessionParameters();
    EXPECT_EQ(CurUser.LookupColumn, "五笔码");
    EXPECT_EQ(CurUser.MatchMode, "完全模糊匹配");
    EXPECT_EQ(CurUser.RowCount, " 50"); // as stored
}

TEST_F(SessionParametersTest, TheBloodBankTriggersAreFoundAndEnabled) {
    QStringList enabled, broken;
    conn().dialect().triggerStates(conn(), QStringLiteral("TR_BM_%"), &enabled, &broken);
    // Guards the next check: a pattern that matched no trigger would leave the broken list empty
    // as well.
    EXPECT_FALSE(enabled.isEmpty());
    EXPECT_TRUE(broken.isEmpty());
    InitSessionParameters();
    EXPECT_FALSE(TerminateRequested());
}

TEST_F(SessionParametersTest, ABloodBankTriggerMissingFromTheDatabaseIsReportedAndEndsTheProgram) {
    // The server's DROP TRIGGER names the table, the embedded database's does not.
    conn().exec(onServer() ? QStringLiteral("DROP TRIGGER TR_XK_SXSQ00_FX ON XK_SXSQ00") : QStringLiteral("DROP TRIGGER TR_XK_SXSQ00_FX"));
    conn().commit();
    QStringList enabled, broken;
    conn().dialect().triggerStates(conn(), QStringLiteral("TR_XK_%"), &enabled, &broken);
    // The dropped trigger is still reported by name, so the expected triggers are known from
    // elsewhere than those present in the database.
    EXPECT_EQ(broken, QStringList{QStringLiteral("TR_XK_SXSQ00_FX")});
    // Missing and disabled are kept apart, and each has its own wording in the message details.
    EXPECT_TRUE(db::DisabledTriggers(conn(), QStringLiteral("TR_XK_%")).isEmpty());
    InitSessionParameters();
    EXPECT_TRUE(TerminateRequested());
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    const auto& shown = RecordingMessageService::global().shown[0];
    EXPECT_EQ(shown.caption, QStringLiteral("错误"));
    EXPECT_EQ(shown.text, QStringLiteral("系统错误,请与系统管理员联系."));
    EXPECT_EQ(shown.details, QStringLiteral("系统如下触发器失效:  TR_XK_SXSQ00_FX."));
    RecordingMessageService::global().clear();
}

// On the server a trigger may also be switched off: it is said once, as disabled.
TEST_F(SessionParametersTest, ABloodBankTriggerDisabledOnTheServerIsReportedOnceAsDisabled) {
    if (!onServer())
        GTEST_SKIP() << "the embedded database has no disabled triggers";
    conn().exec(QStringLiteral("ALTER TABLE XK_SXSQ00 DISABLE TRIGGER TR_XK_SXSQ00_FX"));
    conn().commit();
    InitSessionParameters();
    EXPECT_TRUE(TerminateRequested());
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    EXPECT_EQ(RecordingMessageService::global().shown[0].details, QStringLiteral("系统如下触发器被禁用:  TR_XK_SXSQ00_FX."));
    RecordingMessageService::global().clear();
}

// The base form gives every lookup edit of a window the user's preferences when it is shown; a
// row count that is not a whole number leaves each edit its own row limit.
TEST(RootModelLookupTest, EveryLookupEditGetsThePreferencesWhenTheWindowIsShown) {
    // There is no fixture here to reset CurUser, so the test keeps a copy and puts it back on its
    // last line.
    const TUser saved = CurUser;
    CurUser.LookupColumn = QStringLiteral("五笔码");
    CurUser.MatchMode = QStringLiteral("向后模糊匹配");
    CurUser.RowCount = QStringLiteral(" 12 ");
    TFrmQueryModel2 form;
    // The form lives on the stack, so Qt must not delete it when it closes.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    // The panel owns both edits, so they go with the form and are not deleted here.
    auto* first = new TSkinInputEdit(form.pnl2);
    auto* second = new TSkinInputEdit(form.pnl2);
    second->QueryOption.RecordNumber = 50;
    form.show();
    for (TSkinInputEdit* e : {first, second}) {
        EXPECT_EQ(e->InputFieldIndex, svWBM);
        EXPECT_EQ(e->PPFX, pvXHPP);
        EXPECT_EQ(e->QueryOption.RecordNumber, 12);
    }
    // The preferences are handed out on showing, so the form has to be hidden before a second
    // show() can apply the new ones.
    form.hide();

    CurUser.LookupColumn = QStringLiteral("名称");
    CurUser.MatchMode = QStringLiteral("完全模糊匹配");
    CurUser.RowCount = QStringLiteral("三十");
    // With "三十" as the row count neither limit is touched: the first edit keeps 12 from the first
    // showing, the second keeps this 50. The column and the match mode are still applied.
    second->QueryOption.RecordNumber = 50;
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(first->InputFieldIndex, svMC);
    EXPECT_EQ(second->PPFX, pvWQPP);
    EXPECT_EQ(first->QueryOption.RecordNumber, 12);
    EXPECT_EQ(second->QueryOption.RecordNumber, 50);
    CurUser = saved;
}
