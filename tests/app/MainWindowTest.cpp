/*
 * Drives the main window against the test database and reads the outcome from its actions, child
 * windows and captions, the changed rows and the collected messages. A test first puts the global
 * login, rights rows, hooks and registered form classes in place, then calls the window's own
 * methods as a user's click would. Those globals are shared by the whole process, so the main
 * fixture resets the login, hooks and form registry around its tests, while expected messages are
 * cleared within the tests. Forms are freed by deferred deletion and no event loop runs here, so
 * tests deliver pending deletions themselves before they look at what is left. A second fixture
 * checks saved grid columns without any main window, and a third adds controlled blood stock to
 * the first.
 */
#include "app/DataModule.h"
#include "app/GridLayouts.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/PublicVars.h"
#include "app/SessionParameters.h"
#include "app/TFrmQueryModel.h"
#include "app/TfrmOperateModel.h"
#include "app/Tfrmhzyl_yhcswh.h"
#include "app/UnitMain.h"
#include "app/UserRights.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"
#include "controls/FormKey.h"
#include "platform/db/ServerClock.h"
#include "platform/labresult/LabResultLibrary.h"
#include "platform/publicmodule/PublicModule.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/SiteFile.h"

#include <QAction>
#include <QLibrary>
#include <cstring>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QToolButton>
#include <QHBoxLayout>
#include <QTest>

namespace {

// A minimal working form. It is registered under "TfrmTestA" and opened as "frmTestA", so the
// registry key is the opening name with a T in front.
class TfrmTestA : public TfrmOperateModel {
public:
    TfrmTestA() {
        // The same text the tests open the window by. The tab bar test also reads it back from the
        // active child window, so the two must stay equal.
        setObjectName(QStringLiteral("frmTestA"));
        setWindowTitle(QStringLiteral("测试窗口A"));
    }
};
// The counterpart based on the query model, which brings the BtnExitClick used to test a window
// that closes itself.
class TfrmTestB : public TFrmQueryModel {
public:
    TfrmTestB() {
        setObjectName(QStringLiteral("frmTestB"));
        setWindowTitle(QStringLiteral("测试窗口B"));
    }
};

// Compares the full text, with the "(&X)" letter part included. It returns null when nothing
// matches, and several callers use the result unchecked, so they pass only captions that the menu
// bar is expected to have.
QAction* topItem(QMenuBar* bar, const QString& caption) {
    for (QAction* a : bar->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Counts direct entries only and doesn't descend into submenus. A result of 2 is how an entry
// added twice shows up.
int countItems(QMenu* menu, const QString& caption) {
    int n = 0;
    for (QAction* a : menu->actions())
        n += a->text() == caption ? 1 : 0;
    return n;
}

// Separators have no caption to search for, so they are counted by kind. This reveals a group
// separator added again on a second run.
int countSeparators(QMenu* menu) {
    int n = 0;
    for (QAction* a : menu->actions())
        n += a->isSeparator() ? 1 : 0;
    return n;
}

} // namespace

// Gives each test a fresh main window with user 1002 of department 101 logged in. No rights are
// applied in the setup; tests that need them call ApplyUserRightsAndMenus, SwitchUser or
// FormShowFirst.
class MainWindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetSessionParameters();
        // The registry outlives a test, so it is emptied before the two standard forms go in.
        // Tests may register the same name again to replace a form.
        ClearFormRegistry();
        RegisterFormClass<TfrmTestA>(QStringLiteral("TfrmTestA"));
        RegisterFormClass<TfrmTestB>(QStringLiteral("TfrmTestB"));
        // Assigning a default-made value drops every hook at once, so no function set by another
        // test can be called.
        MainHooks() = MainWindowHooks();
        // The login comes before the window is built, so that the constructor already finds a user
        // in force.
        loginAs(1002, 101);
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        // The window goes first, while the registry, hooks and login it may still use are in
        // place. A test that already destroyed it leaves a null pointer here, and the reset then
        // does nothing.
        main.reset();
        ClearFormRegistry();
        // Hooks set by tests capture local variables by reference. Those variables are gone once
        // the test body has returned, so the hooks must not stay behind.
        MainHooks() = MainWindowHooks();
        LoginUserId = 0;
        LoginDeptId = 0;
        DbTest::TearDown();
    }
    // Sets only the id, department and name. The badge number and department name keep their old
    // values, and the menus don't change until the rights are applied again.
    void loginAs(qint64 user, qint64 dept) {
        LoginUserId = user;
        LoginDeptId = dept;
        LoginUserName = GetEmployeeName(user);
    }
    // Tells whether a user could choose the action: it must exist, be enabled and be visible. An
    // unknown action name also gives false, so a negative check needs the exact name.
    bool shown(const QString& action) {
        QAction* a = main->Action(action);
        return a && a->isEnabled() && a->isVisible();
    }
    // Owned by the fixture, but a test may reset it early to watch the window's end.
    std::unique_ptr<TfrmMain> main;
};

// User 1002 comes from the fixture's login, so the test only has to apply the rights.
TEST_F(MainWindowTest, TheTechnicianSeesDailyWorkButNoMaintenance) {
    ApplyUserRightsAndMenus(main->Menus());
    QMenuBar* bar = main->menuBar();
    EXPECT_TRUE(shown(QStringLiteral("XK_SXGL_JCPX")));
    EXPECT_TRUE(shown(QStringLiteral("XK_XYRK")));
    EXPECT_FALSE(shown(QStringLiteral("XK_ZDWH_TYZD")));
    EXPECT_FALSE(shown(QStringLiteral("XK_ZDWH_CZRZ")));    // given to no group
    EXPECT_FALSE(topItem(bar, QStringLiteral("退出(&X)"))->isVisible()); // no sub-items
    EXPECT_TRUE(topItem(bar, QStringLiteral("窗口(&W)"))->isVisible());
    EXPECT_TRUE(topItem(bar, QStringLiteral("血液入库(&F)"))->isVisible());
    // F9 opens the cross-match; here the class is not registered.
    EXPECT_EQ(main->Action(QStringLiteral("XK_SXGL_JCPX"))->shortcut(), QKeySequence(Qt::Key_F9));
    // Triggering takes the same path as a click. The action leads to a form name, and the missing
    // class is reported as a message under that name.
    main->Action(QStringLiteral("XK_SXGL_JCPX"))->trigger();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("frmXK_JCPX00没有注册,请在TfrmMain.FormShow中注册! "));
    // The recorder is shared, so an expected message is taken out once it has been checked.
    RecordingMessageService::global().clear();
}

// Every demo user can lock the program, change the password and switch user: the menu
// "系统维护" shows with only those items for the technicians and the laboratory.
TEST_F(MainWindowTest, EveryDemoUserHasTheMaintenanceMenusOwnItems) {
    for (const qint64 user : {1002, 2001}) {
        // Adds the user id to any failure in this round, since both rounds run the same checks.
        SCOPED_TRACE(user);
        loginAs(user, user == 1002 ? 101 : 102);
        ApplyUserRightsAndMenus(main->Menus());
        EXPECT_TRUE(shown(QStringLiteral("XK_ZDWH")));
        QMenu* menu = main->Action(QStringLiteral("XK_ZDWH"))->menu();
        ASSERT_TRUE(menu);
        QStringList items;
        // The menu still holds the entries the user has no right to, so only those that can be
        // chosen are collected. A visible separator would add an empty text, so the comparison
        // below also demands that none is left showing.
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled())
                items << a->text();
        // Comparing whole lists checks the order as well, and that nothing else is offered.
        EXPECT_EQ(items, (QStringList{QStringLiteral("修改密码"), QStringLiteral("系统锁定"), QStringLiteral("注销")}));
    }
}

TEST_F(MainWindowTest, UserZeroSeesEveryModuleAndTheLabSeesLittle) {
    // User 0 gets every module without needing a group. The entry checked first below is the one
    // that no group holds.
    loginAs(0, 101);
    ApplyUserRightsAndMenus(main->Menus());
    EXPECT_TRUE(main->Action(QStringLiteral("XK_ZDWH_CZRZ"))->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("XK_ZDWH_TYZD")));

    // No hook is set here, so SwitchUser goes on with the login globals as they stand. They must
    // therefore be changed before the call.
    loginAs(2001, 102);
    main->SwitchUser();
    EXPECT_TRUE(shown(QStringLiteral("XK_XYGL_JGCL")));
    EXPECT_FALSE(shown(QStringLiteral("XK_SXGL_JCPX")));
    EXPECT_FALSE(shown(QStringLiteral("XK_ZDWH_TYZD")));
    // A first-level menu left without enabled items is hidden, and shown again for a user who has them.
    EXPECT_FALSE(topItem(main->menuBar(), QStringLiteral("血液入库(&F)"))->isVisible());
    // Goes back to a user with more rights, which shows that hiding a menu for one user can be
    // undone for the next.
    loginAs(1001, 101);
    main->SwitchUser();
    EXPECT_TRUE(topItem(main->menuBar(), QStringLiteral("血液入库(&F)"))->isVisible());
    EXPECT_TRUE(shown(QStringLiteral("XK_ZDWH_TYZD")));
    // The first status panel follows the switch too, with the name that loginAs looked up for user
    // 1001.
    EXPECT_EQ(main->SBarPanels[0]->text(), QStringLiteral("王建华"));
}

TEST_F(MainWindowTest, AMenuHoldingOnlyASeparatorStaysVisible) {
    // A group with the transfusion menu but none of its entries.
    conn().exec(QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (3001, 'T')"));
    // The group gets the single module O10. That is enough for the menu XK_SXGL but covers none of
    // the entries checked in it.
    conn().exec(QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('O', 'T', 'O10')"));
    conn().commit();
    loginAs(3001, 201);
    ApplyUserRightsAndMenus(main->Menus());
    // A separator is an enabled action in Qt unless it is disabled, so a menu left with nothing
    // else still counts as having enabled content. This is the difference from the first-level
    // menus that get hidden.
    EXPECT_TRUE(shown(QStringLiteral("XK_SXGL")));
    EXPECT_FALSE(shown(QStringLiteral("XK_SXGL_JCPX")));
}

// Runs in two stages: first the parameter alone, then the parameter with rows for the user. The
// filter needs both, so the first stage must answer false.
TEST_F(MainWindowTest, ThePerUserFilterNeedsTheParameterAndTheUsersFilterRows) {
    conn().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = ' y' WHERE NAME00 = 'XT_SFSZGLYQX'"));
    conn().commit();
    EXPECT_FALSE(UserRightsFilterOn(conn(), 1001, QStringLiteral("O"))); // no filter rows: off
    conn().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'Y' WHERE NAME00 = 'XT_SFSZGLYQX'"));
    // Filter group F1 lists two modules, and the next statement ties user 1001 to F1. Both tables
    // need a row before the filter applies to the user.
    conn().exec(QStringLiteral("INSERT INTO xt_qxzbqx (qxzbdm, xtdm00, mkdm00) VALUES ('F1', 'O', 'O15'), ('F1', 'O', 'O10')"));
    conn().exec(QStringLiteral("INSERT INTO xt_yhqxzb (qxzbdm, ygbh00) VALUES ('F1', 1001)"));
    conn().commit();
    ASSERT_TRUE(UserRightsFilterOn(conn(), 1001, QStringLiteral("O")));
    // The two modules of F1 give exactly two names, so nothing from the user's ordinary groups
    // gets past the filter.
    const QStringList names = UserModuleNames(conn(), 1001, QStringLiteral("O"), true);
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(names.contains(QStringLiteral("XK_SXGL_JCPX")));
    loginAs(1001, 101);
    ApplyUserRightsAndMenus(main->Menus());
    EXPECT_TRUE(shown(QStringLiteral("XK_SXGL_JCPX")));
    // This action is not among the modules of F1, so the filter hides it.
    EXPECT_FALSE(shown(QStringLiteral("XK_XYRK")));
}

TEST_F(MainWindowTest, ReportModuleCodesPaddedWithBlanksKeepTheIntegratedReportsEntry) {
    // Turns a code such as "0@33" into "0@33" with two blanks after it, as a fixed-width column
    // would return it. The code must still be recognised as a report.
    conn().exec(QStringLiteral("UPDATE XT_XTMK00 SET MKDM00 = MKDM00 || '  ' WHERE XTDM00 = '0' AND MKDM00 LIKE '0@%'"));
    conn().commit();
    loginAs(0, 101);
    ApplyUserRightsAndMenus(main->Menus());
    // The sum runs over all first-level menus because the entry may sit under any of them. Exactly
    // one shows that it was neither lost nor added twice.
    int entries = 0;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu())
            entries += countItems(top->menu(), QStringLiteral("集成报表"));
    EXPECT_EQ(entries, 1);
}

// Applies the rights twice to the same menus, which is what a switch of user does, and then counts
// each entry that the program adds by itself.
TEST_F(MainWindowTest, AddedEntriesAreNotAddedTwiceOnAUserSwitch) {
    // The demo data holds the template type 1 "血库报表" with its own templates.
    conn().exec(QStringLiteral("INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_TEMPNAME) VALUES ('O', 7, 1, '月报')"));
    conn().exec(QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES "
                               "('O', 'O$7', 'T7', '血液月报', '1'), ('0', '0@33', 'R33', '用血报表', '1')"));
    conn().exec(QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES (11, '报表', 11)"));
    conn().exec(QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, BBNAME, ZT0000, MBLX00) VALUES (33, '用血报表', '0', 11)"));
    conn().commit();
    int previewed = 0;
    // Takes the place of the preview window and keeps the id, so the test can tell which template
    // the menu entry opens.
    MainHooks().showTemplatePreview = [&](int id) { previewed = id; };
    loginAs(0, 101);
    // The first call adds the entries. The second must find them and leave them as they are.
    ApplyUserRightsAndMenus(main->Menus());
    ApplyUserRightsAndMenus(main->Menus());

    QMenuBar* bar = main->menuBar();
    QAction* report = topItem(bar, QStringLiteral("报表(&R)"));
    ASSERT_TRUE(report);
    // Before the last two first-level items (help and exit).
    const QList<QAction*> tops = bar->actions();
    // With help and exit as the last two items and the window menu before them, the report menu
    // belongs directly after the window menu, so the positions differ by 1.
    EXPECT_EQ(tops.indexOf(report), tops.indexOf(topItem(bar, QStringLiteral("窗口(&W)"))) + 1);
    QMenu* rm = report->menu();
    EXPECT_EQ(countItems(rm, QStringLiteral("集成报表")), 1);
    EXPECT_EQ(countItems(rm, QStringLiteral("血库报表")), 1);
    // Templates are grouped in a submenu named after their type, so the search takes two steps:
    // the type first, then the template in it.
    QMenu* typeMenu = nullptr;
    for (QAction* a : rm->actions())
        if (a->text() == QStringLiteral("血库报表"))
            typeMenu = a->menu();
    ASSERT_TRUE(typeMenu);
    ASSERT_EQ(countItems(typeMenu, QStringLiteral("血液月报")), 1);
    for (QAction* a : typeMenu->actions())
        if (a->text() == QStringLiteral("血液月报"))
            a->trigger();
    // The 7 comes from the template's own number, which shows that the entry kept its id through
    // both runs.
    EXPECT_EQ(previewed, 7);

    QMenu* help = topItem(bar, QStringLiteral("帮助(&H)"))->menu();
    EXPECT_EQ(countItems(help, QStringLiteral("消息查询")), 1);
    QAction* pub = topItem(bar, QStringLiteral("公共模块(&R)"));
    ASSERT_TRUE(pub);
    EXPECT_EQ(countItems(pub->menu(), QStringLiteral("职工信息查询")), 1);
    // One separator may set the added entries apart. Two would mean that the second run had added
    // its own.
    EXPECT_LE(countSeparators(rm), 1);
}

TEST_F(MainWindowTest, APublicModuleGetsTheLoginValues) {
    // Stands in for the site's library and keeps the arguments the test compares. The ids start at
    // -1, so a call that never came can't look like user 0.
    struct Recorder : publicmodule::PublicModuleLibrary {
        QString module, badge;
        qint32 user = -1, dept = -1;
        int dll_public(const QString& m, const QString&, const QString& b, qint32 u, const QString&, const QString&,
                       qint32 d, db::Connection*, QApplication*, QScreen*) override {
            module = m;
            badge = b;
            user = u;
            dept = d;
            return 1;
        }
    } recorder;
    // The program keeps this pointer to a local object, so it has to be taken back before the
    // function returns.
    publicmodule::SetLibrary(&recorder);
    loginAs(1001, 101);
    LoginBadgeNo = QStringLiteral("XK01");
    // Passes the login globals on to the values a public module receives. It has to run after they
    // are set, or the call would carry older ones.
    FillPublicModuleVars();
    ApplyUserRightsAndMenus(main->Menus());
    QMenu* pub = topItem(main->menuBar(), QStringLiteral("公共模块(&R)"))->menu();
    QAction* item = nullptr;
    for (QAction* a : pub->actions())
        if (a->text() == QStringLiteral("科室信息查询"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    // The menu item lives on without the library, so the next trigger takes the path for a missing
    // one.
    publicmodule::SetLibrary(nullptr);
    RecordingMessageService::global().clear();
    // Without a public-module library the item says so instead of doing nothing.
    item->trigger();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("公共模块未安装，无法打开\"科室信息查询\"。"));
    RecordingMessageService::global().clear();
    // The second trigger didn't reach the recorder, so these are still the values of the first
    // call.
    EXPECT_EQ(recorder.module, "PUB_KSXXCX");
    EXPECT_EQ(recorder.badge, "XK01");
    EXPECT_EQ(recorder.user, 1001);
    EXPECT_EQ(recorder.dept, 101);
}

// The site's public-module library is loaded once and called with the values of the user in
// force: after a user switch the new user's. A library that does not load, or has no entry,
// says so with the reason.
TEST_F(MainWindowTest, TheSitesPublicModuleLibraryGetsTheCurrentUsersValues) {
    loginAs(1001, 101);
    LoginBadgeNo = QStringLiteral("XK01");
    HospitalName = QStringLiteral("滨江市第一人民医院");
    LoginDeptName = QStringLiteral("血库");
    // The hospital, department and badge are read from the globals set just above, so this call
    // follows them.
    FillPublicModuleVars();
    ApplyUserRightsAndMenus(main->Menus());
    QAction* item = nullptr;
    for (QAction* a : topItem(main->menuBar(), QStringLiteral("公共模块(&R)"))->menu()->actions())
        if (a->text() == QStringLiteral("科室信息查询"))
            item = a;
    ASSERT_TRUE(item);
    auto& rec = RecordingMessageService::global();
    // A file that is not there and a library the loader refuses say the loader's own reason; a
    // library without the entry says so.
    const struct {
        const char* path;
        QString message;
    } broken[] = {
        {"/no/such/libpublic.so",
         QStringLiteral("无法打开\"科室信息查询\"：公共模块库\"/no/such/libpublic.so\"无法加载：/no/such/libpublic.so: "
                        "cannot open shared object file: No such file or directory")},
        {XK_TEST_PUBLIC_MODULE_UNLOADABLE,
         QStringLiteral("无法打开\"科室信息查询\"：公共模块库\"%1\"无法加载：%1: undefined symbol: xk_nowhere_defined")
             .arg(QStringLiteral(XK_TEST_PUBLIC_MODULE_UNLOADABLE))},
        {XK_TEST_PUBLIC_MODULE_NOENTRY,
         QStringLiteral("无法打开\"科室信息查询\"：公共模块库\"%1\"中没有函数 dll_public").arg(QStringLiteral(XK_TEST_PUBLIC_MODULE_NOENTRY))},
    };
    for (const auto& b : broken) {
        // The menu was built before this site file existed, and each round still gets its own
        // message. The path is therefore looked up when the item is triggered, not when the menu
        // is made.
        const SiteFile site(QByteArray("[Site]\nPublicModuleLibrary=") + b.path + "\n");
        rec.clear();
        item->trigger();
        // One failure must give exactly one message. The assertion also protects the read of the
        // last message that follows.
        ASSERT_EQ(rec.shown.size(), 1) << b.path;
        EXPECT_EQ(rec.last(), b.message);
    }
    rec.clear();
    // The path is a string literal supplied by a macro, so the compiler joins the three parts into
    // one text.
    const SiteFile site("[Site]\nPublicModuleLibrary=" XK_TEST_PUBLIC_MODULE "\n");
    item->trigger();
    // The user switch refreshes the values the library gets.
    loginAs(1002, 102);
    LoginBadgeNo = QStringLiteral("XK02");
    LoginDeptName = QStringLiteral("检验科");
    // The library stays loaded across the switch. This call is what makes the next trigger carry
    // the second user's values.
    FillPublicModuleVars();
    item->trigger();
    EXPECT_TRUE(rec.shown.isEmpty());
    // Opening a library already loaded from the same path gives the same copy in memory, so its
    // list holds the calls the program made and not an empty one.
    QLibrary library(QStringLiteral(XK_TEST_PUBLIC_MODULE));
    // The function returns plain text with one line per call. Empty parts are skipped when it is
    // split, because a final line break would otherwise count as a further call.
    const auto recorded = reinterpret_cast<const char* (*)()>(library.resolve("xk_recorded_calls"));
    ASSERT_TRUE(recorded);
    const QString user1 = GetEmployeeName(1001), user2 = GetEmployeeName(1002);
    // Two lines in this order show one call for each trigger. The first starts with the module,
    // the name of user 1001, XK01 and 1001; the second has 1002, XK02 and the new department.
    EXPECT_EQ(QString::fromUtf8(recorded()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({"PUB_KSXXCX|" + user1 + "|XK01|1001|滨江市第一人民医院|血库|101|His_DB|open|qApp|screen",
                           "PUB_KSXXCX|" + user2 + "|XK02|1002|滨江市第一人民医院|检验科|102|His_DB|open|qApp|screen"}));
}

// Follows a window through its life: opened, found again under other spellings, closed from
// outside, opened anew, and closed by itself.
TEST_F(MainWindowTest, OneWindowPerNameWhateverTheCase) {
    QWidget* a = main->ShowFormByName(QStringLiteral("frmTestA"));
    ASSERT_TRUE(a);
    // The same pointer must come back. A second window under another spelling would also raise the
    // count checked below.
    EXPECT_EQ(main->ShowFormByName(QStringLiteral("FRMTESTA")), a);
    EXPECT_EQ(main->ShowFormByName(QStringLiteral("frmtesta")), a);
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 1);
    EXPECT_TRUE(IsFormClassRegistered(QStringLiteral("tfrmtestb")));
    // The free function takes no window and still opens the form in this main window, as the count
    // of 2 shows.
    QWidget* b = ShowFormByName(QStringLiteral("frmTestB"));
    ASSERT_TRUE(b);
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 2);
    // Asking for an open window brings it to the front as well as returning it; until now frmTestB
    // was the active one.
    EXPECT_EQ(main->ShowFormByName(QStringLiteral("frmTestA")), a);
    EXPECT_EQ(main->MdiArea->activeSubWindow()->widget(), a);

    EXPECT_EQ(main->ShowFormByName(QStringLiteral("frmNope")), nullptr);
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("frmNope没有注册,请在TfrmMain.FormShow中注册! "));
    RecordingMessageService::global().clear();

    // A closed window is freed; opening it again makes a new one.
    QPointer<QWidget> guard(a);
    // The parent of a form is its frame in the MDI area. Closing the frame is what the user's
    // close button does.
    a->parentWidget()->close();
    // Freed windows wait for a deferred-delete event, and without a running event loop that event
    // has to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 1);
    QWidget* again = main->ShowFormByName(QStringLiteral("frmTestA"));
    EXPECT_TRUE(again);
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 2);

    // A window that closes itself (its own exit button) leaves no empty frame behind.
    QPointer<QWidget> self(again);
    again->close();
    // One deletion can post another, for example the frame's after its form's. Three rounds let
    // such a chain finish.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(self.isNull());
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 1);
}

// A frame that is going (closed, or the main window ending with the child window open) deletes
// its form; the form's end then leaves the frame alone instead of closing it again.
TEST_F(MainWindowTest, AFrameThatIsGoingIsNotClosedAgainByItsForm) {
    // Watches both frames for close and hide events that arrive while a frame is being destroyed.
    struct Watcher : QObject {
        QStringList late; // what reached a frame that was no child window any more
        bool eventFilter(QObject* watched, QEvent* e) override {
            // During destruction an object counts only as the base class whose destructor is
            // running. Once the frame's own part is gone the cast gives null, which marks the
            // event as too late.
            if (!qobject_cast<QMdiSubWindow*>(watched) &&
                (e->type() == QEvent::Close || e->type() == QEvent::Hide || e->type() == QEvent::HideToParent))
                late << QString::number(int(e->type()));
            // False lets the event go on to the frame, so watching changes nothing.
            return false;
        }
    } watcher;
    main->resize(800, 600);
    QWidget* a = main->ShowFormByName(QStringLiteral("frmTestA"));
    QWidget* b = main->ShowFormByName(QStringLiteral("frmTestB"));
    ASSERT_TRUE(a && b);
    for (QWidget* w : {a, b})
        w->parentWidget()->installEventFilter(&watcher);
    // Deleting the frame directly skips the close event and takes the form with it as its child.
    // This is the first of the two ways a frame can go.
    delete a->parentWidget();
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 1);
    main.reset(); // the main window ends with frmTestB open
    EXPECT_TRUE(watcher.late.isEmpty()) << watcher.late.join(',').toStdString();
}

TEST_F(MainWindowTest, AFormThatFailsWhileCreatedAnswersNotRegistered) {
    // The class is registered, but creating the form throws. The error must stop inside
    // ShowFormByName, which answers null and gives the same message as for an unknown class.
    RegisterFormClass(QStringLiteral("TfrmBroken"), []() -> QWidget* { throw std::runtime_error("no table"); });
    EXPECT_EQ(main->ShowFormByName(QStringLiteral("frmBroken")), nullptr);
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("frmBroken没有注册,请在TfrmMain.FormShow中注册! "));
    RecordingMessageService::global().clear();
}

TEST_F(MainWindowTest, TheExitQuestion) {
    int logouts = 0;
    MainHooks().writeLogoutRecord = [&] { ++logouts; };
    // Lays down the answer the next question will get, so no dialog waits for a user.
    RecordingMessageService::global().answer({false});
    QCloseEvent no;
    // Sending the event directly keeps it in the test's hands afterwards, so its accepted state
    // can be read.
    QCoreApplication::sendEvent(main.get(), &no);
    EXPECT_FALSE(no.isAccepted());
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(RecordingMessageService::global().shown.last().caption, QStringLiteral("退出系统"));
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("真得要退出该系统吗?"));

    RecordingMessageService::global().answer({true});
    // Counts before it throws. A count of 1 therefore shows that the record was attempted once,
    // and not at the refused exit before.
    MainHooks().writeLogoutRecord = [&] {
        ++logouts;
        throw db::DbError(QStringLiteral("gone"));
    };
    QCloseEvent yes;
    QCoreApplication::sendEvent(main.get(), &yes);
    EXPECT_TRUE(yes.isAccepted()); // the program ends also when the logout record fails
    EXPECT_EQ(logouts, 1);
    RecordingMessageService::global().clear();
}

TEST_F(MainWindowTest, TheTabBarFollowsTheOpenWindows) {
    TWindowTabBar* bar = CreateWindowTabBar(main.get());
    EXPECT_EQ(bar->Timer->interval(), 200);
    RegisterFormClass(QStringLiteral("TfrmTestC"), [] {
        auto* w = new TfrmOperateModel;
        w->setObjectName(QStringLiteral("frmTestC"));
        w->setWindowTitle(QStringLiteral("测试窗口C"));
        return static_cast<QWidget*>(w);
    });
    main->ShowFormByName(QStringLiteral("frmTestA"));
    QWidget* b = main->ShowFormByName(QStringLiteral("frmTestB"));
    main->ShowFormByName(QStringLiteral("frmTestC"));
    // Runs the timer's handler at once instead of waiting for the 200 ms to pass.
    bar->WindowTabTimer();
    EXPECT_EQ(bar->TabNames(), QStringList({"frmTestA", "frmTestB", "frmTestC"}));
    EXPECT_EQ(bar->Tabs->tabText(1), QStringLiteral("测试窗口B"));
    // The window opened last is the active one, so the third tab, index 2, is the current one.
    EXPECT_EQ(bar->Tabs->currentIndex(), 2);
    EXPECT_TRUE(bar->Tabs->tabIcon(0).isNull());

    // Choosing a tab brings its window to the front.
    bar->Tabs->setCurrentIndex(0);
    EXPECT_EQ(main->MdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("frmTestA"));

    b->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The timer removes the tab within 200 ms.
    QElapsedTimer clock;
    clock.start();
    // Here the timer itself is tested. The loop ends as soon as two tabs are left, and gives up
    // after 1000 ms, five times the interval, so that a failure can't hang the run.
    while (bar->TabNames().size() != 2 && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(bar->TabNames(), QStringList({"frmTestA", "frmTestC"}));

    // "关闭" closes the window of the tab pressed last.
    bar->RememberedName = QStringLiteral("FRMTESTC");
    bar->CloseTabMenuClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bar->WindowTabTimer();
    EXPECT_EQ(bar->TabNames(), QStringList({"frmTestA"}));
}

TEST_F(MainWindowTest, AQueryWindowClosesAndFreesItselfByItsExitButton) {
    // The cast holds because the fixture registered this very class under the name.
    auto* b = static_cast<TfrmTestB*>(main->ShowFormByName(QStringLiteral("frmTestB")));
    QPointer<QWidget> guard(b);
    b->BtnExitClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// One unshown window with a grid of five columns. Saved rows are found by user, department, system
// name, window name and grid name, and the setup gives each of these a fixed value.
class GridLayoutTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        window.setObjectName(QStringLiteral("FrmXK_XYKCCX"));
        // The grid is a child of the window, which owns it. Loading gets only the window and must
        // find the grid inside it by its object name.
        grid = new QTableView(&window);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        model.setColumnCount(5);
        grid->setModel(&model);
        LoginUserId = 1001;
        LoginDeptId = 101;
    }
    void TearDown() override {
        LoginUserId = 0;
        LoginDeptId = 0;
        DbTest::TearDown();
    }
    // Gives one letter for each column in the form in which the layout is saved: "Y" for a shown
    // column and "N" for a hidden one. All shown reads Y, Y, Y, Y, Y.
    QStringList hidden() {
        QStringList h;
        for (int i = 0; i < model.columnCount(); ++i)
            h << (grid->isColumnHidden(i) ? "N" : "Y");
        return h;
    }
    QWidget window;
    QTableView* grid = nullptr;
    QStandardItemModel model;
    const QString sys = QStringLiteral("临床输血管理系统");
};

TEST_F(GridLayoutTest, RoundTripPerUserAndDepartment) {
    grid->setColumnHidden(1, true);
    // The window name goes in with blanks around it, and the row read back below must hold it
    // without them. Otherwise a later load by the plain name would find nothing.
    SaveGridColumnLayout(grid, sys, QStringLiteral(" FrmXK_XYKCCX "));
    const QList<QVariantMap> rows = conn().rows(QStringLiteral(
        "SELECT LS0000, SFXS00, DLXTMC, CTMC00, DBGRIN FROM XT_ZDYLXS WHERE YGBH00 = 1001 AND BMBH00 = 101 ORDER BY LS0000"));
    // Each of the five columns gets a row, numbered 0 to 4, the shown ones too. Column 1 was
    // hidden, so only row 1 is checked for "N".
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].value("SFXS00").toString(), "N");
    EXPECT_EQ(rows[4].value("LS0000").toInt(), 4);
    EXPECT_EQ(rows[0].value("CTMC00").toString(), "FrmXK_XYKCCX");
    // Saving has to end its own transaction, as the caller starts none and commits none.
    EXPECT_FALSE(conn().inTransaction());

    // The column is shown again first, so only the load can explain it being hidden afterwards.
    grid->setColumnHidden(1, false);
    LoadGridColumnLayout(sys, &window);
    EXPECT_EQ(hidden(), QStringList({"Y", "N", "Y", "Y", "Y"}));

    // Another department or another user keeps the designed columns.
    grid->setColumnHidden(1, false);
    LoginDeptId = 102;
    LoadGridColumnLayout(sys, &window);
    EXPECT_EQ(hidden(), QStringList({"Y", "Y", "Y", "Y", "Y"}));
    LoginDeptId = 101;
    LoginUserId = 1002;
    LoadGridColumnLayout(sys, &window);
    // User 1002 has no rows in department 101, so the load changes nothing and all five columns
    // stay shown.
    EXPECT_EQ(hidden(), QStringList({"Y", "Y", "Y", "Y", "Y"}));
}

TEST_F(GridLayoutTest, OnlyNHidesAndColumnsBeyondTheGridAreSkipped) {
    // Covers three cases in one load: column 0 with an empty value, column 2 with "N", and column
    // 9, which a grid of five columns doesn't have.
    conn().exec(QStringLiteral("INSERT INTO XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00) VALUES "
                               "(1001, 101, :S, 'FrmXK_XYKCCX', 'DBGridEh1', 0, ''), "
                               "(1001, 101, :S, 'FrmXK_XYKCCX', 'DBGridEh1', 2, 'N'), "
                               "(1001, 101, :S, 'FrmXK_XYKCCX', 'DBGridEh1', 9, 'N')"),
                {{QStringLiteral("S"), sys}});
    conn().commit();
    // Column 0 starts hidden and must end up shown. An empty value therefore actively shows a
    // column and doesn't just leave it alone.
    grid->setColumnHidden(0, true);
    LoadGridColumnLayout(sys, &window);
    EXPECT_EQ(hidden(), QStringList({"Y", "Y", "N", "Y", "Y"}));
}

// Adds a known stock to the main-window fixture, so the expiry warning depends only on the bags a
// test puts in.
class FirstShowTest : public MainWindowTest {
protected:
    // The stock table of the blood bank, as far as the expiry warning reads it.
    void SetUp() override {
        MainWindowTest::SetUp();
        // only the bags of each test count: the demo's bags leave the stock (the database keeps
        // every bag's trace, so none of its rows is deleted)
        conn().exec(QStringLiteral("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '报废出库' WHERE CKZT00 = '0'"));
        conn().commit();
    }
    // Puts in a bag that is in stock and expires the given number of days after the day the tests
    // fix. With 5 the 17th becomes the 22nd, and a negative number gives a bag already expired.
    // The date is stored as text in the form yyyyMMdd.
    void stockBag(const QString& bagNo, int daysAhead) {
        conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XDBH00, RKZT00, CKZT00, YXRQ00) VALUES (:B, :B, '1', '0', :D)"),
                    {{QStringLiteral("B"), bagNo},
                     {QStringLiteral("D"), QDate(2026, 12, 17).addDays(daysAhead).toString(QStringLiteral("yyyyMMdd"))}});
        conn().commit();
    }
};

TEST_F(FirstShowTest, TheFirstShowingLoadsTheSessionAndWarnsOfExpiringBlood) {
    // The warning compares with the server's date. Fixing the clock to the day stockBag counts
    // from keeps the distances right whenever the test runs.
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    stockBag(QStringLiteral("B001"), 5); // within the demo's 7 days
    RecordingMessageService::global().answer({true});
    // Called directly, without showing the window, so its steps run and finish before the next
    // line.
    main->FormShowFirst();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("临床输血管理系统"));
    EXPECT_EQ(main->SBarPanels[0]->text(), QStringLiteral("李秀英"));
    EXPECT_EQ(main->SBarPanels[3]->text(), QStringLiteral("时间"));
    EXPECT_EQ(ParamXK_XYYXQTSTS, 7);
    EXPECT_TRUE(shown(QStringLiteral("XK_SXGL_JCPX")));
    const QStringList texts = RecordingMessageService::global().texts();
    // Guards the three reads by index. Further messages are allowed.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("有些血液有效期将至!"));
    EXPECT_EQ(texts[1], QStringLiteral("是否显示有效期将至血液?"));
    // Yes opens the expiry window, not built here.
    EXPECT_EQ(texts[2], QStringLiteral("frmXK_XYXQGL没有注册,请在TfrmMain.FormShow中注册! "));
    RecordingMessageService::global().clear();
}

TEST_F(FirstShowTest, ZeroDaysAheadCountsOnlyBagsThatExpireToday) {
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    // Not committed here; the stockBag that follows commits on the same connection and takes this
    // change with it.
    conn().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '0' WHERE NAME00 = 'XK_XYYXQTSTS'"));
    // One bag expires tomorrow and the next expired yesterday. With 0 days ahead both lie outside
    // the range, so not even the first message appears.
    stockBag(QStringLiteral("B002"), 1);
    stockBag(QStringLiteral("B003"), -1);
    main->FormShowFirst();
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());

    stockBag(QStringLiteral("B004"), 0);
    RecordingMessageService::global().answer({false});
    // Repeats only the warning. The 0 days read during the first showing are still in force, and
    // the bag expiring today now counts.
    main->WarnOfExpiringBlood();
    // After the answer no, the list ends with the question. A third text would mean that the
    // expiry window had been asked for.
    EXPECT_EQ(RecordingMessageService::global().texts(),
              QStringList({QStringLiteral("有些血液有效期将至!"), QStringLiteral("是否显示有效期将至血液?")}));
    RecordingMessageService::global().clear();
}

TEST_F(FirstShowTest, AFailingStepStopsTheRestButTheWindowsStayOpenable) {
    // Takes away a view the first showing needs, so one of its steps fails with a database error.
    conn().exec(QStringLiteral("DROP VIEW VW_XT_YHZB00"));
    conn().commit();
    main->FormShowFirst();
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1); // the error, no expiry warning
    RecordingMessageService::global().clear();
    // Opening a window doesn't depend on the steps that were skipped.
    EXPECT_TRUE(main->ShowFormByName(QStringLiteral("frmTestA")));
}

// The caption carries the name of the maximised active child only while it is open: bare when
// no child is open, also after a switch of user.
TEST_F(FirstShowTest, TheCaptionNamesTheMaximisedChildOnlyWhileItIsOpen) {
    main->FormShowFirst();
    RecordingMessageService::global().clear();
    main->show();
    // Closing a window posts its deletion, and this can post more events that change the caption.
    // Three rounds of both let it come to rest before the caption is read.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    // Module windows open maximised, as they ask in their constructors.
    for (const char* name : {"frmTestA", "frmTestB"})
        RegisterFormClass(QStringLiteral("T") + QLatin1String(name), [name] {
            auto* w = new TfrmOperateModel;
            w->setObjectName(QLatin1String(name));
            // Index 7 is the last letter of the name, so "frmTestA" gives the title ending in A.
            w->setWindowTitle(QStringLiteral("测试窗口") + QLatin1Char(name[7]));
            w->setWindowState(Qt::WindowMaximized);
            return static_cast<QWidget*>(w);
        });
    // Closed in the order they were opened, and the other way round.
    for (const bool firstOpenedFirst : {true, false}) {
        QWidget* a = main->ShowFormByName(QStringLiteral("frmTestA"));
        settle();
        EXPECT_EQ(main->windowTitle(), QStringLiteral("临床输血管理系统 - [测试窗口A]"));
        QWidget* b = main->ShowFormByName(QStringLiteral("frmTestB"));
        settle();
        EXPECT_EQ(main->windowTitle(), QStringLiteral("临床输血管理系统 - [测试窗口B]"));
        (firstOpenedFirst ? a : b)->parentWidget()->close();
        settle();
        EXPECT_EQ(main->windowTitle(), firstOpenedFirst ? QStringLiteral("临床输血管理系统 - [测试窗口B]")
                                                        : QStringLiteral("临床输血管理系统 - [测试窗口A]"));
        (firstOpenedFirst ? b : a)->parentWidget()->close();
        settle();
        EXPECT_EQ(main->windowTitle(), QStringLiteral("临床输血管理系统"));
    }

    main->ShowFormByName(QStringLiteral("frmTestB"));
    main->ShowFormByName(QStringLiteral("frmTestA"));
    settle();
    // Plays the part of the login dialog: another user is set, and true reports that the switch
    // took place.
    MainHooks().logoutOrLock = [&](int) {
        loginAs(1001, 101);
        return true;
    };
    main->SwitchUser();
    settle();
    // The switch closed both windows, so neither title may be left in the caption.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("临床输血管理系统"));
    // Closing the main window asks the exit question, so the answer has to be ready before the
    // call.
    RecordingMessageService::global().answer({true});
    main->close();
    RecordingMessageService::global().clear();
}

// Shows the main window of a logged-in user with two windows open; XK_GRAB names a file that
// receives a picture of it.
TEST_F(FirstShowTest, TheMainWindowOfALoggedInUser) {
    loginAs(1001, 101);
    // The tab bar is a separate part that must be created for the window. It can be reached
    // through the window's own WindowTabBar afterwards.
    CreateWindowTabBar(main.get());
    main->FormShowFirst();
    RecordingMessageService::global().clear();
    main->show();
    main->ShowFormByName(QStringLiteral("frmTestA"));
    main->ShowFormByName(QStringLiteral("frmTestB"));
    main->WindowTabBar->WindowTabTimer();
    EXPECT_EQ(main->WindowTabBar->Tabs->count(), 2);
    const QString file = qEnvironmentVariable("XK_GRAB");
    // Without the variable no file is written, so an ordinary run leaves nothing behind.
    if (!file.isEmpty()) {
        main->menuBar()->actions().at(1)->menu()->popup(main->mapToGlobal(QPoint(80, 25)));
        QCoreApplication::processEvents();
        main->grab().save(file);
    }
    RecordingMessageService::global().answer({true});
    main->close();
    RecordingMessageService::global().clear();
}

TEST_F(MainWindowTest, TheOptionsWindowSavesTheUsersLookupPreferences) {
    RegisterFormClass<Tfrmhzyl_yhcswh>(QStringLiteral("Tfrmhzyl_yhcswh"));
    CurUser.LookupColumn = QStringLiteral("名称");
    CurUser.MatchMode = QStringLiteral("Y"); // no entry is equal
    CurUser.RowCount = QStringLiteral("40");
    // No rights were applied in this test, so the action is enabled by hand; a disabled action
    // ignores trigger().
    main->Action(QStringLiteral("XK_ZDWH_YHCS"))->setEnabled(true);
    main->Action(QStringLiteral("XK_ZDWH_YHCS"))->trigger();
    // The search takes the MDI area but also finds a form opened as a separate window, which is
    // the case here.
    auto* w = qobject_cast<Tfrmhzyl_yhcswh*>(FindOpenForm(main->MdiArea, QStringLiteral("frmhzyl_yhcswh")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(main->MdiArea->subWindowList().isEmpty()); // a dialog of its own, not a child window
    EXPECT_EQ(w->windowTitle(), QStringLiteral("选项"));
    EXPECT_EQ(w->CmbInputHint->currentText(), QStringLiteral("名称"));
    // The stored "Y" equals none of the offered texts, so nothing is selected and no wrong entry
    // is suggested. The other two preferences have fitting values.
    EXPECT_EQ(w->CmbPPFX->currentIndex(), -1);
    EXPECT_EQ(w->EditRecNum->value(), 40);
    const QString file = qEnvironmentVariable("XK_GRAB_OPTIONS");
    if (!file.isEmpty())
        w->grab().save(file);

    // The entries are picked by position and the checks below use their texts: index 3 is "五笔码"
    // and index 2 is "完全模糊匹配". A changed order of entries would break them.
    w->CmbInputHint->setCurrentIndex(3);
    w->CmbPPFX->setCurrentIndex(2);
    w->EditRecNum->setValue(60);
    QPointer<QWidget> guard(w);
    // The button saves, updates CurUser and closes the window in one go. The checks that follow
    // look at each of these effects.
    w->BtnOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(CurUser.LookupColumn, QStringLiteral("五笔码"));
    EXPECT_EQ(CurUser.MatchMode, QStringLiteral("完全模糊匹配"));
    EXPECT_EQ(CurUser.RowCount, QStringLiteral("60"));
    EXPECT_FALSE(conn().inTransaction());
    const QList<QVariantMap> rows =
        conn().rows(QStringLiteral("SELECT NAME00, VALUE0, BZ0000 FROM XT_YHCS00 WHERE YGBH00 = 1002 ORDER BY NAME00"));
    // The rows come sorted by name, so the first and the last can be read by fixed index. They
    // belong to user 1002, the fixture's login.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value("NAME00").toString(), "FZSRF0");
    EXPECT_EQ(rows[0].value("VALUE0").toString(), QStringLiteral("五笔码"));
    EXPECT_EQ(rows[3].value("NAME00").toString(), "RTNRUM");
    EXPECT_EQ(rows[3].value("VALUE0").toString(), "60");
    EXPECT_EQ(rows[3].value("BZ0000").toString(), QStringLiteral("辅助输入法--返回记录数"));

    // The saved preferences are read at the next start of a session.
    ResetSessionParameters();
    InitSessionParameters();
    EXPECT_EQ(CurUser.MatchMode, QStringLiteral("完全模糊匹配"));
}

TEST_F(MainWindowTest, SwitchingUserClosesTheWindowsAndCloseAllClosesTheLastFirst) {
    QStringList closed;
    for (const char* n : {"frmTestA", "frmTestB"}) {
        QWidget* w = main->ShowFormByName(QLatin1String(n));
        // The order is noted when each form is really destroyed, not when it is asked to close.
        // The name is copied into the function because the loop variable ends with its round.
        QObject::connect(w, &QObject::destroyed, [&closed, n] { closed << QLatin1String(n); });
    }
    // B was opened last and must go first, so the list reads B, then A.
    main->CloseAllChildren();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, QStringList({"frmTestB", "frmTestA"}));

    main->ShowFormByName(QStringLiteral("frmTestA"));
    int switches = 0;
    MainHooks().logoutOrLock = [&](int mode) {
        // Mode 1 stands for switching user; locking the screen passes 0 to the same hook.
        EXPECT_EQ(mode, 1);
        EXPECT_TRUE(main->MdiArea->subWindowList().isEmpty()); // closed before the switch
        ++switches;
        // Sets the new user inside the hook, as SwitchUser refreshes the name and the rights only
        // after the hook has returned.
        loginAs(1001, 101);
        return true;
    };
    main->SwitchUser();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(main->SBarPanels[0]->text(), QStringLiteral("王建华"));
    EXPECT_TRUE(shown(QStringLiteral("XK_ZDWH_TYZD")));
}

TEST_F(MainWindowTest, TileArrangesTheOpenWindowsSideBySideMaximizedOnesToo) {
    // The module windows open maximized; tiling shows every window next to the others.
    RegisterFormClass(QStringLiteral("TfrmTestC"), [] {
        auto* w = new TfrmTestA;
        w->setObjectName(QStringLiteral("frmTestC"));
        w->setWindowState(Qt::WindowMaximized);
        return static_cast<QWidget*>(w);
    });
    main->resize(1024, 768);
    // The MDI area gets its real size once the window is shown, and the geometry checks below
    // depend on it.
    main->show();
    for (const char* n : {"frmTestA", "frmTestB", "frmTestC"})
        ASSERT_TRUE(main->ShowFormByName(QLatin1String(n))) << n;
    // Makes sure that tiling starts from a maximised window; otherwise the test would pass without
    // covering that case.
    ASSERT_TRUE(main->MdiArea->activeSubWindow()->isMaximized());
    QAction* tile = nullptr;
    // The caption is matched exactly, the four blanks between its characters included.
    for (QAction* a : main->WindowMenu->actions())
        if (a->text() == QStringLiteral("平    铺"))
            tile = a;
    ASSERT_TRUE(tile);
    tile->trigger();
    const QList<QMdiSubWindow*> subs = main->MdiArea->subWindowList();
    ASSERT_EQ(subs.size(), 3);
    // Frames are placed in the coordinates of the viewport, so this rectangle and their geometry
    // can be compared directly.
    const QRect area = main->MdiArea->viewport()->rect();
    for (int i = 0; i < subs.size(); ++i) {
        EXPECT_FALSE(subs[i]->isMaximized()) << i;
        EXPECT_TRUE(area.contains(subs[i]->geometry())) << i;
        EXPECT_LT(subs[i]->width() * subs[i]->height(), area.width() * area.height()) << i;
        // Starting at i + 1 compares each pair once: 0 with 1, 0 with 2, and 1 with 2.
        for (int j = i + 1; j < subs.size(); ++j)
            EXPECT_FALSE(subs[i]->geometry().intersects(subs[j]->geometry())) << i << " " << j;
    }
}

TEST_F(MainWindowTest, TheStockInDialogRunsModallyAndIsFreed) {
    // Tells afterwards whether the dialog still exists, without keeping it alive.
    QPointer<QDialog> made;
    RegisterFormClass(QStringLiteral("TfrmXK_XYRK00"), [&made] {
        auto* d = new QDialog;
        made = d;
        // The dialog blocks inside trigger() in an event loop of its own. This timer fires in that
        // loop and accepts the dialog, and without it the test would never return.
        QTimer::singleShot(0, d, &QDialog::accept);
        return static_cast<QWidget*>(d);
    });
    main->Action(QStringLiteral("XK_XYRK"))->setEnabled(true);
    main->Action(QStringLiteral("XK_XYRK"))->trigger();
    // No pending deletions are sent here, so the dialog must already be gone when the trigger
    // returns.
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(main->MdiArea->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, TheLabResultQueryGoesToTheLabResultLibrary) {
    // Records how the query is put and returns the prepared answer, so both outcomes can be tried
    // without a real library.
    struct Recorder : labresult::LabResultLibrary {
        QStringList conditions;
        QString dept, mode;
        bool answer = false;
        bool QueryJgFromLis(WId, db::Connection* c, const QStringList& cond, const QString& d, const QString&,
                            const QString& m, const QString&, int) override {
            // Compares addresses: the library has to get the shared connection itself and not
            // another one.
            EXPECT_EQ(c, &HisDB());
            conditions = cond;
            dept = d;
            mode = m;
            return answer;
        }
    } recorder;
    labresult::SetLibrary(&recorder);
    main->QueryLabResults();
    // The query goes out with ten conditions, all empty. The number matters as much as the
    // contents, since the library gets them as a list.
    EXPECT_EQ(recorder.conditions, QStringList(10, QString()));
    EXPECT_EQ(recorder.dept, "101");
    EXPECT_EQ(recorder.mode, "1");
    // The recorder answered false, which the window reports as no record found. With true, further
    // down, it stays silent.
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("查找不到记录!"));
    RecordingMessageService::global().clear();
    recorder.answer = true;
    main->QueryLabResults();
    // The recorder is a local object, so it is withdrawn before the test ends.
    labresult::SetLibrary(nullptr);
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

// A child window's button answers its Alt letter although the main menu has an item with the
// same letter, shown or hidden.
TEST_F(MainWindowTest, TheActiveChildWindowsButtonWinsItsAltLetterOverTheMainMenu) {
    struct Key {
        Qt::Key key;
        const char* caption;
    };
    // X is also the letter of the main menu's exit item and F that of the stock-in item, so a
    // press could go to either side.
    const QList<Key> keys{{Qt::Key_X, "退出(&X)"}, {Qt::Key_F, "过滤(&F)"}, {Qt::Key_P, "打印(&P)"}};
    QMap<QString, int> clicks;
    RegisterFormClass(QStringLiteral("TfrmTestKeys"), [&keys, &clicks] {
        auto* w = new TfrmTestA;
        w->setObjectName(QStringLiteral("frmTestKeys"));
        auto* row = new QHBoxLayout(w);
        auto* edit = new QLineEdit(w);
        edit->setObjectName(QStringLiteral("edit"));
        row->addWidget(edit);
        for (const Key& k : keys) {
            auto* b = new QToolButton(w);
            b->setText(QString::fromUtf8(k.caption));
            // The key is copied because the loop variable is gone by the time of the click. The
            // counter is shared by reference and outlives the form's use in this test.
            QObject::connect(b, &QToolButton::clicked, [&clicks, k] { ++clicks[QString::fromUtf8(k.caption)]; });
            row->addWidget(b);
        }
        return static_cast<QWidget*>(w);
    });
    InstallImmediateButtonShortcuts();
    RecordingMessageService::global().answer({false}); // the expiring blood is not listed
    main->resize(1024, 768);
    main->show();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("N_TC"))->setVisible(false); // as the rights leave it
    QWidget* w = main->ShowFormByName(QStringLiteral("frmTestKeys"));
    ASSERT_TRUE(w);
    // Shortcuts and focus work only in the active window, and a test run may not make it active by
    // itself.
    QApplication::setActiveWindow(main.get());
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("edit"));
    edit->setFocus();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.caption);
        // The key goes to the edit field, as it would while the user types, so it has to find its
        // way from there to the button.
        QTest::keyClick(edit, k.key, Qt::AltModifier);
        QApplication::processEvents();
        // Each button counts for itself. Exactly 1 rules out both a press taken by the menu and
        // one handled twice.
        EXPECT_EQ(clicks.value(QString::fromUtf8(k.caption)), 1);
    }
}

// While locked the open windows stay open under a cover over the whole main window.
TEST_F(MainWindowTest, LockingCoversTheWholeWindowUntilUnlocked) {
    RecordingMessageService::global().answer({false}); // the expiring blood is not listed
    main->resize(1024, 768);
    main->show();
    QApplication::processEvents();
    QPointer<QWidget> w = main->ShowFormByName(QStringLiteral("frmTestA"));
    ASSERT_TRUE(w);
    int locks = 0;
    // The hook runs in the middle of LockScreen, the only time the cover exists, so the cover is
    // checked in here.
    MainHooks().logoutOrLock = [&](int mode) {
        EXPECT_EQ(mode, 0);
        ++locks;
        auto* cover = main->findChild<QWidget*>(QStringLiteral("LockCover"));
        // The null check comes first because a failed expectation doesn't stop the function; the
        // block below is skipped when there is no cover.
        EXPECT_TRUE(cover && cover->isVisible());
        if (cover) {
            EXPECT_EQ(cover->geometry(), main->rect());
            EXPECT_TRUE(cover->autoFillBackground());
            // Nothing lies above it.
            EXPECT_EQ(main->childAt(main->MdiArea->mapTo(main.get(), main->MdiArea->rect().center())), cover);
            // Makes the window larger while it is locked. The cover must grow along, or the new
            // edge would show what lies beneath.
            main->resize(1400, 900);
            EXPECT_EQ(cover->geometry(), main->rect());
        }
        return true;
    };
    main->LockScreen();
    EXPECT_EQ(locks, 1);
    // The cover has to be gone as soon as the call returns, with no pending deletions sent in
    // between.
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("LockCover")));
    EXPECT_TRUE(w); // the window and what was typed in it stay
}
