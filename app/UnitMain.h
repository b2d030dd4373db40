#pragma once

#include "app/MainWindowHooks.h"
#include "app/UserRights.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class TWindowTabBar;

// The program's one main window: a frame of child windows whose menu opens the module windows.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Shows the open child window of that name or creates it from the registered class
    // "T" + name (compared without regard to case); unknown names answer "没有注册".
    QWidget* ShowFormByName(const QString& name);
    // Creates a registered form and runs it modally, then frees it.
    void RunModalForm(const QString& className);

    // The first-show work, in order; runs once, from the first showing.
    void FormShowFirst();
    bool FirstShowDone() const { return m_firstShowDone; }

    // Closes every child window, the last one first.
    void CloseAllChildren();
    // "注销": closes the child windows, switches user and applies the new user's rights.
    void SwitchUser();
    // "系统锁定": locks the program until the user's password is given.
    void LockScreen();
    // The expiry warning of bags in stock that expire within ParamXK_XYYXQTSTS days.
    void WarnOfExpiringBlood();
    // The lab-result query of the lab-result library.
    void QueryLabResults();

    QAction* Action(const QString& name) const;
    const QList<QAction*>& ActionListMenu() const { return m_actions; }
    // What the user's rights work on (ApplyUserRightsAndMenus).
    MainWindowMenus Menus();

    // The background picture of the child-window area (img_bk).
    void SetBackgroundPicture(const QPixmap& picture);
    bool HasBackgroundPicture() const { return !m_background.isNull(); }

    QMdiArea* MdiArea = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* SBarPanels[4] = {nullptr, nullptr, nullptr, nullptr};
    QMenu* WindowMenu = nullptr;
    TWindowTabBar* WindowTabBar = nullptr;
    // The container of the child-window area, to which the tab bar is added.
    QWidget* ClientArea = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The caption: the program's name, with the name of the maximised active child in brackets.
    void scheduleCaption();
    void updateCaption();
    QAction* addAction(const QString& name, const QString& category, const QString& caption,
                       const QString& formName = {}, const QKeySequence& key = {});
    void buildActions();
    void buildMenu();
    void fillWindowMenu();
    void updateBackground();
    // The switch or lock window ended the program.
    void endAfterLogout();

    QList<QAction*> m_actions;
    QString m_baseTitle;
    bool m_captionPending = false;
    QPixmap m_background;
    // Over the whole window while the program is locked.
    QPointer<QWidget> m_lockCover;
    bool m_firstShowDone = false;
    bool m_terminating = false;
};

extern TfrmMain* frmMain;
