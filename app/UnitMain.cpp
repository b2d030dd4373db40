/*
 * Builds the main window and keeps it in step with the user, the open child windows and the end of
 * the program. Triggered actions open child windows through ShowFormByName or modal forms through
 * RunModalForm. The first showing applies the user's rights, loads the session parameters and then
 * warns of blood near its expiry date. Locking and switching users run through MainHooks, and a
 * false answer ends the program. m_terminating lets closeEvent pass without a question, so it is
 * set before the program is made to end. The caption is rebuilt by queued calls.
 */
#include "app/UnitMain.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/MessageService.h"
#include "app/SessionParameters.h"
#include "app/UserRights.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"
#include "platform/labresult/LabResultLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMain, "xk.main")

TfrmMain* frmMain = nullptr;


// The order matters: buildMenu looks up the actions that buildActions makes, and its window menu
// already reads MdiArea.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    m_baseTitle = QStringLiteral("血库管理系统");
    setWindowTitle(m_baseTitle);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    frmMain = this;

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MdiArea = new QMdiArea(ClientArea);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each child window keeps its own state: one that opens maximised stays so when another
    // child is activated, minimised or restored, and a window of normal size stays normal when
    // the user comes to it from a maximised one.
    MdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    MdiArea->viewport()->installEventFilter(this);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::scheduleCaption);
    layout->addWidget(MdiArea, 1);
    setCentralWidget(ClientArea);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(ToolBar1);
    ToolBar1->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SBar"));
    // Minimum widths in pixels, 760 in sum. Only panel 2 has a stretch factor, so the spare room
    // goes to it.
    const int widths[4] = {50, 140, 460, 110};
    for (int i = 0; i < 4; ++i) {
        SBarPanels[i] = new QLabel(bar);
        SBarPanels[i]->setObjectName(QStringLiteral("SBarPanel%1").arg(i));
        SBarPanels[i]->setMinimumWidth(widths[i]);
        SBarPanels[i]->setFrameShape(QFrame::Panel);
        SBarPanels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(SBarPanels[i], i == 2 ? 1 : 0);
    }
    SBarPanels[3]->setText(QStringLiteral("时间"));
    setStatusBar(bar);

    buildActions();
    buildMenu();
    resize(1024, 720);
    setWindowState(Qt::WindowMaximized);
}

TfrmMain::~TfrmMain() {
    // A later window may have taken the pointer over; only the window it points to clears it.
    if (frmMain == this)
        frmMain = nullptr;
    // The child area outlives this part of the window (it goes with the window's children) and
    // still tells of the children it closes then: nothing of it may reach this window any more.
    MdiArea->disconnect(this);
    MdiArea->viewport()->removeEventFilter(this);
}

// Makes an action, keeps it in m_actions under its object name and ties it to a form. Without
// formName nothing is connected here, so a caller with another purpose connects its own handler.
// The form name is copied into the handler, as the reference may be gone when the user clicks.
QAction* TfrmMain::addAction(const QString& name, const QString& category, const QString& caption,
                             const QString& formName, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty("category", category);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (!formName.isEmpty())
        connect(a, &QAction::triggered, this, [this, formName] { ShowFormByName(formName); });
    m_actions.append(a);
    QMainWindow::addAction(a); // shortcuts work while the menu item is hidden too
    return a;
}

void TfrmMain::buildActions() {
    const QString sys = QStringLiteral("系统维护"), sx = QStringLiteral("输血管理"), kc = QStringLiteral("库存管理"),
                  cx = QStringLiteral("查询统计");
    // The menu parents XK_ZDWH, XK_SXGL and XK_CXTJ are made in buildMenu (their menus' own items).
    addAction(QStringLiteral("XK_SXGL_BRJBXX"), sx, QStringLiteral("患者基本信息"), QStringLiteral("frmXK_BRJBXX"));
    QAction* xyrk = addAction(QStringLiteral("XK_XYRK"), kc, QStringLiteral("血液入库(&F)"));
    connect(xyrk, &QAction::triggered, this, [this] { RunModalForm(QStringLiteral("TfrmXK_XYRK00")); });
    addAction(QStringLiteral("XK_ZDWH_JYBGXMWH"), sys, QStringLiteral("检验报告项目维护"), QStringLiteral("FrmXK_JYBGXMWH"));
    addAction(QStringLiteral("XK_SXGL_SXSQ"), sx, QStringLiteral("输血申请(&A)"), QStringLiteral("frmXK_SXSQ00"));
    addAction(QStringLiteral("XK_SXGL_FYCX"), sx, QStringLiteral("费用冲销"), QStringLiteral("frmXK_Xmcx"));
    QAction* sxjy = addAction(QStringLiteral("XK_SXGL_SXJY"), sx, QStringLiteral("输血检验"), {}, QKeySequence(Qt::Key_F7));
    connect(sxjy, &QAction::triggered, this, [this] {
        // Decided at each trigger, not while the actions are built: FormShowFirst calls
        // InitSessionParameters only after the window has appeared. N opens frmXK_SXJY00, every
        // other value the other form.
        ShowFormByName(ParamXK_SFZJCJHQS != QLatin1String("N") ? QStringLiteral("frmXK_BRJBXX_EDIT_NP")
                                                                : QStringLiteral("frmXK_SXJY00"));
    });
    addAction(QStringLiteral("XK_SXGL_JCPX"), sx, QStringLiteral("交叉配血"), QStringLiteral("frmXK_JCPX00"),
              QKeySequence(Qt::Key_F9));
    addAction(QStringLiteral("XK_SXGL_FX"), sx, QStringLiteral("发血"), QStringLiteral("frmXK_FX0000"));
    addAction(QStringLiteral("XK_SXJL"), sx, QStringLiteral("输血记录"), QStringLiteral("FrmXK_SXJL00"));
    addAction(QStringLiteral("XK_ZDWH_CZRZ"), sys, QStringLiteral("操作日志"));
    addAction(QStringLiteral("XK_ZDWH_TYZD"), sys, QStringLiteral("通用字典维护"), QStringLiteral("frmXK_TYZDWH"));
    addAction(QStringLiteral("XK_ZDWH_YHCS"), sys, QStringLiteral("用户参数"), QStringLiteral("frmhzyl_yhcswh"));
    addAction(QStringLiteral("XK_XYCK"), kc, QStringLiteral("血液出库"), QStringLiteral("frmXK_XYCK00"));
    addAction(QStringLiteral("XK_KCGL"), kc, QStringLiteral("库存管理"));
    addAction(QStringLiteral("XK_CXTJ_TYZDCX"), cx, QStringLiteral("通用字典查询"), QStringLiteral("FrmXK_TYZDCX"));
    addAction(QStringLiteral("XK_XYRKCX"), cx, QStringLiteral("血液入库查询"), QStringLiteral("FrmXK_XYRKCX"));
    addAction(QStringLiteral("XK_XYCKCX"), cx, QStringLiteral("血液出库查询"), QStringLiteral("FrmXK_XYCKCX"));
    addAction(QStringLiteral("XK_XYKCCX"), cx, QStringLiteral("血液库存查询"), QStringLiteral("FrmXK_XYKCCX"));
    addAction(QStringLiteral("XK_LCYXCX"), cx, QStringLiteral("临床用血情况表"), QStringLiteral("FrmXK_LCYXCX"));
    addAction(QStringLiteral("XK_XYJGWH"), sys, QStringLiteral("XK_XYJGWH"), QStringLiteral("frmXK_JGWH00"));
    addAction(QStringLiteral("XK_XYXQGL"), cx, QStringLiteral("库存效期管理"), QStringLiteral("FrmXK_XYXQGL"));
    addAction(QStringLiteral("XK_XYGL_JGCL"), sx, QStringLiteral("检验结果处理"), QStringLiteral("FrmJY_jyjgcl_NEW"));
    addAction(QStringLiteral("XK_ZYBLCX"), cx, QStringLiteral("住院病历查询"), QStringLiteral("FrmYJ_ZYBLCX"));
    addAction(QStringLiteral("XK_XYGL_ZYCXQR"), sx, QStringLiteral("住院冲消确认"), QStringLiteral("frmXK_Zycxqr"));
    addAction(QStringLiteral("XK_XYGL_MZCXQR"), sx, QStringLiteral("门诊冲消确认"), QStringLiteral("frmXK_Mzcxqr"));
    QAction* jyjg = addAction(QStringLiteral("XK_JYJGCX"), cx, QStringLiteral("检验结果查询"));
    connect(jyjg, &QAction::triggered, this, &TfrmMain::QueryLabResults);
    addAction(QStringLiteral("XK_HLYXDJ"), cx, QStringLiteral("合理用血登记"), QStringLiteral("frmXK_HLYXDJ"));
    addAction(QStringLiteral("XK_BRFYCX"), cx, QStringLiteral("病人费用查询"), QStringLiteral("frmXK_BRFYCX"));
}

// Ignores case and gives null for an unknown name. buildMenu uses the result directly, so a name
// changed in buildActions has to be changed there too.
QAction* TfrmMain::Action(const QString& name) const {
    for (QAction* a : m_actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void TfrmMain::buildMenu() {
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MMenu"));
    // Items made here stay out of m_actions, so Action() does not find them and Menus() does not
    // list them among the actions.
    auto plain = [this](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    // A first-level menu whose own item is an action of the list (XK_SXGL ...).
    auto actionMenu = [this, mb](const QString& name, const QString& category, const QString& caption) {
        // The menu's own item goes to the front of m_actions. Made in the order XK_SXGL, XK_CXTJ,
        // XK_ZDWH, the three stand there reversed: XK_ZDWH, XK_CXTJ, XK_SXGL, then the actions of
        // buildActions.
        QMenu* m = mb->addMenu(caption);
        m->setObjectName(name + QStringLiteral("Menu"));
        QAction* a = m->menuAction();
        a->setObjectName(name);
        a->setProperty("category", category);
        m_actions.prepend(a);
        return m;
    };

    QMenu* rk = mb->addMenu(QStringLiteral("血液入库(&F)"));
    rk->setObjectName(QStringLiteral("N_XYRK"));
    rk->addAction(Action(QStringLiteral("XK_XYRK")));
    rk->addAction(Action(QStringLiteral("XK_XYCK")));

    QMenu* sx = actionMenu(QStringLiteral("XK_SXGL"), QStringLiteral("输血管理"), QStringLiteral("输血管理(&P)"));
    for (const char* n : {"XK_SXGL_BRJBXX", "XK_SXGL_SXSQ", "XK_SXGL_SXJY", "XK_XYGL_JGCL", "XK_SXGL_JCPX", "XK_SXGL_FX"})
        sx->addAction(Action(QLatin1String(n)));
    sx->addSeparator();
    for (const char* n : {"XK_SXJL", "XK_SXGL_FYCX", "XK_XYGL_ZYCXQR", "XK_XYGL_MZCXQR"})
        sx->addAction(Action(QLatin1String(n)));

    QMenu* cx = actionMenu(QStringLiteral("XK_CXTJ"), QStringLiteral("查询统计"), QStringLiteral("查询统计"));
    for (const char* n : {"XK_CXTJ_TYZDCX", "XK_XYRKCX", "XK_XYCKCX", "XK_XYKCCX", "XK_LCYXCX", "XK_XYXQGL", "XK_ZYBLCX",
                          "XK_JYJGCX", "XK_HLYXDJ", "XK_BRFYCX"})
        cx->addAction(Action(QLatin1String(n)));

    QMenu* zd = actionMenu(QStringLiteral("XK_ZDWH"), QStringLiteral("系统维护"), QStringLiteral("系统维护(&T)"));
    zd->addAction(Action(QStringLiteral("XK_ZDWH_TYZD")));
    zd->addAction(Action(QStringLiteral("XK_ZDWH_JYBGXMWH")));
    // The menu item shows its own caption, not the action's.
    QAction* jgwh = Action(QStringLiteral("XK_XYJGWH"));
    jgwh->setText(QStringLiteral("血液品种信息维护"));
    zd->addAction(jgwh);
    zd->addAction(Action(QStringLiteral("XK_ZDWH_YHCS")));
    connect(plain(zd, QStringLiteral("N_XGMM"), QStringLiteral("修改密码")), &QAction::triggered, this, [] {
        // Looked up at the click, so the hook may be set after the menu is built; without one the
        // item does nothing.
        if (MainHooks().showChangePasswordDialog)
            MainHooks().showChangePasswordDialog();
    });
    connect(plain(zd, QStringLiteral("N_XTSD"), QStringLiteral("系统锁定")), &QAction::triggered, this, &TfrmMain::LockScreen);
    connect(plain(zd, QStringLiteral("N_ZX"), QStringLiteral("注销")), &QAction::triggered, this, &TfrmMain::SwitchUser);

    WindowMenu = mb->addMenu(QStringLiteral("窗口(&W)"));
    WindowMenu->setObjectName(QStringLiteral("N_CK"));
    connect(WindowMenu, &QMenu::aboutToShow, this, &TfrmMain::fillWindowMenu);
    fillWindowMenu();

    QMenu* help = mb->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("N_BZ"));
    plain(help, QStringLiteral("N_BZ2"), QStringLiteral("帮助(&H)"));
    connect(plain(help, QStringLiteral("N_GY"), QStringLiteral("关于(&A)...")), &QAction::triggered, this, [] {
        if (MainHooks().showAboutDialog)
            MainHooks().showAboutDialog();
    });
    plain(help, QStringLiteral("N_ZXWJ"), QStringLiteral("最新文件"));

    QAction* exit = mb->addAction(QStringLiteral("退出(&X)"));
    exit->setObjectName(QStringLiteral("N_TC"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

// Built anew before each opening, since child windows come, go and change their titles. clear()
// deletes the old entries, which belong to the menu alone.
void TfrmMain::fillWindowMenu() {
    WindowMenu->clear();
    QAction* tile = WindowMenu->addAction(QStringLiteral("平    铺"));
    tile->setObjectName(QStringLiteral("N_PP"));
    connect(tile, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    QAction* cascade = WindowMenu->addAction(QStringLiteral("重    叠"));
    cascade->setObjectName(QStringLiteral("N_CD"));
    connect(cascade, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    QAction* closeAll = WindowMenu->addAction(QStringLiteral("关闭所有窗口"));
    closeAll->setObjectName(QStringLiteral("N_GBSYCK"));
    connect(closeAll, &QAction::triggered, this, &TfrmMain::CloseAllChildren);
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    if (subs.isEmpty())
        return;
    WindowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // The second window, with the title X, gives "&2 X", with 2 as its key in the menu. The
        // title goes in last, so a percent sign in it is not taken for a place marker.
        QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == MdiArea->activeSubWindow());
        // The entry can outlive the window it names, as the list is made again only at the next
        // opening; QPointer turns null when the window is deleted.
        QPointer<QMdiSubWindow> guard(sub);
        connect(a, &QAction::triggered, this, [this, guard] {
            if (guard)
                MdiArea->setActiveSubWindow(guard);
        });
    }
}

QWidget* TfrmMain::ShowFormByName(const QString& name) { return ShowFormInArea(MdiArea, name); }

// Shows a registered form and returns only after it was closed; the form is freed here. mid(1)
// drops the leading T for the message: TfrmXK_XYRK00 is named as frmXK_XYRK00.
void TfrmMain::RunModalForm(const QString& className) {
    if (!IsFormClassRegistered(className)) {
        ShowError(className.mid(1) + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
        return;
    }
    // Created through the registry, shown modally and freed here.
    QWidget* form = CreateRegisteredForm(className);
    if (!form) {
        ShowError(className.mid(1) + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
        return;
    }
    if (auto* dlg = qobject_cast<QDialog*>(form)) {
        // setParent without flags would reset them, so they are passed along; Qt::Dialog keeps the
        // form a window of its own instead of a part of the main window.
        dlg->setParent(this, dlg->windowFlags() | Qt::Dialog);
        dlg->exec();
        delete dlg;
        return;
    }
    form->setParent(this, Qt::Dialog);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->setWindowModality(Qt::ApplicationModal);
    // A plain widget has no exec(), so a local loop holds the caller here. The form carries the
    // loop's address in a property, and eventFilter quits the loop when the form gets its close
    // event. The address is valid only within this call, which also deletes the form.
    QEventLoop loop;
    form->installEventFilter(this);
    form->setProperty("xkModalLoop", QVariant::fromValue(static_cast<void*>(&loop)));
    form->show();
    loop.exec();
    delete form;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        // Run after the window has appeared, so that its boxes stand over it.
        QMetaObject::invokeMethod(this, &TfrmMain::FormShowFirst, Qt::QueuedConnection);
    }
}

// Rights come first, then the parameters, then the warning, which needs a loaded parameter for its
// span of days. An exception skips the steps after it but leaves the window open; only
// TerminateRequested ends the program here, with exit code 1.
void TfrmMain::FormShowFirst() {
    m_baseTitle = AppTitle();
    setWindowTitle(m_baseTitle);
    try {
        ApplyUserRightsAndMenus(Menus());
        SBarPanels[0]->setText(LoginUserName);
        SBarPanels[1]->clear();
        InitSessionParameters();
        WarnOfExpiringBlood();
    } catch (const db::DbError& e) {
        qCWarning(lcMain).noquote() << "first showing stopped:" << e.message();
        ShowError(e.message());
    } catch (const std::exception& e) {
        qCWarning(lcMain).noquote() << "first showing stopped:" << e.what();
        ShowError(QString::fromUtf8(e.what()));
    }
    if (TerminateRequested()) {
        m_terminating = true;
        QCoreApplication::exit(1);
    }
}

// Looks for stock whose YXRQ00 lies between today and today plus the parameter, both ends
// included. The dates are text in the form YYYYMMDD, which sorts like the dates themselves. With 3
// set, on the 10th the days 10 to 13 count. One row is enough, as only its existence matters.
void TfrmMain::WarnOfExpiringBlood() {
    const QString sql = QStringLiteral("select * from XK_XYRK00 where RKZT00='1' AND CKZT00='0'") +
                        QStringLiteral(" AND YXRQ00>=to_char(sysdate,'YYYYMMDD') ") +
                        QStringLiteral(" AND YXRQ00<=to_char(sysdate+%1,'YYYYMMDD')").arg(ParamXK_XYYXQTSTS);
    QSqlQuery q = HisDB().exec(HisDB().limitRows(sql, 1));
    if (!q.next())
        return;
    ShowWarning(QStringLiteral("有些血液有效期将至!"));
    if (AskYesNo(QStringLiteral("是否显示有效期将至血液?"), QStringLiteral("询问")))
        ShowFormByName(QStringLiteral("frmXK_XYXQGL"));
}

// Newest first. The loop runs over a copy of the list, so closing does not disturb it. A child may
// refuse to close, so a caller that needs an empty area must look again, as SwitchUser does.
void TfrmMain::CloseAllChildren() {
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        (*it)->close();
}

void TfrmMain::LockScreen() {
    if (!MainHooks().logoutOrLock)
        return;
    // While locked, nothing of the open windows shows: a plain cover lies over the whole
    // window; the windows stay open underneath with what was typed in them.
    auto* cover = new QWidget(this);
    cover->setObjectName(QStringLiteral("LockCover"));
    cover->setAutoFillBackground(true);
    cover->setBackgroundRole(QPalette::Dark);
    cover->setGeometry(rect());
    m_lockCover = cover;
    installEventFilter(this); // the cover follows the window's size
    cover->show();
    cover->raise();
    // Holds here until the lock window is done; meanwhile eventFilter keeps the cover as large as
    // the window. False means that the program is to end.
    const bool loggedIn = MainHooks().logoutOrLock(0);
    removeEventFilter(this);
    delete m_lockCover.data();
    if (!loggedIn)
        endAfterLogout();
}

// Ends without the question and the logout record of closeEvent, because m_terminating is set
// first; LogoutOrLock writes that record itself before it returns false.
void TfrmMain::endAfterLogout() {
    m_terminating = true;
    close();
    QCoreApplication::exit(0);
}

// Closes the old user's windows before the next user is asked for. The rights are applied again
// after the change, and the panel shows the new name even if that fails with a database error.
void TfrmMain::SwitchUser() {
    CloseAllChildren();
    // A window that kept itself open (its own question was declined) keeps the user too: the
    // next user never sees another user's open work.
    if (!MdiArea->subWindowList().isEmpty())
        return;
    if (MainHooks().logoutOrLock && !MainHooks().logoutOrLock(1)) {
        endAfterLogout();
        return;
    }
    try {
        ApplyUserRightsAndMenus(Menus());
    } catch (const db::DbError& e) {
        ShowError(e.message());
    }
    SBarPanels[0]->setText(LoginUserName);
    SBarPanels[1]->clear();
}

void TfrmMain::QueryLabResults() {
    const QStringList empties(10, QString());
    const bool found = labresult::Library().QueryJgFromLis(winId(), &HisDB(), empties, QString::number(LoginDeptId),
                                                           QString(), QStringLiteral("1"), QString(), 0);
    if (!found)
        ShowPlainMessage(QStringLiteral("查找不到记录!"));
}

// Once m_terminating is set, a further close event passes at once, so the question and the logout
// record are not repeated. A failure to write the record is only logged: the exit goes on.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (m_terminating) {
        event->accept();
        return;
    }
    if (!AskYesNo(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统"))) {
        event->ignore();
        return;
    }
    if (MainHooks().beforeExit)
        MainHooks().beforeExit();
    try {
        if (MainHooks().writeLogoutRecord)
            MainHooks().writeLogoutRecord();
    } catch (const std::exception& e) {
        qCWarning(lcMain).noquote() << "logout record failed:" << e.what();
    }
    m_terminating = true;
    event->accept();
    QCoreApplication::exit(0);
}

void TfrmMain::SetBackgroundPicture(const QPixmap& picture) {
    m_background = picture;
    updateBackground();
}

// Scales from the stored original each time, so repeated resizing does not wear the picture down.
// A brush repeats its picture; at exactly the size of the viewport it shows once. The proportions
// are given up for that.
void TfrmMain::updateBackground() {
    if (m_background.isNull()) {
        MdiArea->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    MdiArea->setBackground(QBrush(m_background.scaled(MdiArea->viewport()->size(), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation)));
}

// Gathers several triggers into one update. The queued call runs after the child area has finished
// its own changes, so updateCaption sees the final state.
void TfrmMain::scheduleCaption() {
    if (m_captionPending)
        return;
    m_captionPending = true;
    QMetaObject::invokeMethod(this, &TfrmMain::updateCaption, Qt::QueuedConnection);
}

void TfrmMain::updateCaption() {
    // Cleared first, so that a change during the update can ask for another one.
    m_captionPending = false;
    // The child area decorates the caption while a child is maximised, and may leave the name
    // of a closed child behind: the caption is made again from what is open.
    QString title = m_baseTitle;
    // Unlike activeSubWindow, this still names the child while another program is in front, so the
    // caption keeps its name. Only a visible, maximised child is shown: base title B and child C
    // give "B - [C]".
    const QMdiSubWindow* sub = MdiArea->currentSubWindow();
    if (sub && sub->isVisible() && sub->isMaximized() && !sub->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(sub->windowTitle());
    // setWindowTitle brings a title-change event and so one more update; that one finds both
    // titles equal, and the round ends.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        scheduleCaption();
}

// Serves three kinds of watched object: the viewport, this window while LockScreen runs, and a
// form in RunModalForm. The events are only noted and then go on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MdiArea->viewport() && event->type() == QEvent::ChildRemoved)
        scheduleCaption(); // a child window went
    if (watched == this && m_lockCover && event->type() == QEvent::Resize)
        m_lockCover->setGeometry(rect());
    if (watched == MdiArea->viewport() && event->type() == QEvent::Resize && !m_background.isNull())
        updateBackground();
    if (event->type() == QEvent::Close && watched->property("xkModalLoop").isValid()) {
        auto* loop = static_cast<QEventLoop*>(watched->property("xkModalLoop").value<void*>());
        if (loop)
            loop->quit();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The picture handler holds this window's address, so the bundle must not be used after the window
// is gone. m_actions goes along in its present order, with the three menu items in front.
MainWindowMenus TfrmMain::Menus() {
    return {menuBar(), ToolBar1, m_actions, [this](const QPixmap& picture) { SetBackgroundPicture(picture); }};
}
