#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>

class QMdiArea;
class QMenu;
class QTabBar;
class QTimer;
class TfrmMain;

// The name and caption of one window, handed to AddOrActivateTab.
struct Tlistdata {
    QString name;
    QString caption;
};

// The bar of flat tabs under the child-window area: one tab per open child window, kept in step
// by a 200 ms timer; a tab brings its window to the front, its popup menu closes it.
class TWindowTabBar : public QFrame {
    Q_OBJECT
public:
    TWindowTabBar(QMdiArea* area, QWidget* parent);

    QTabBar* Tabs = nullptr;
    QTimer* Timer = nullptr;
    QMenu* PopupMenu = nullptr; // nullptr once removed
    QString RememberedName;

    // With activateOnly the tab of that name (compared upper-cased) becomes active; otherwise a
    // new tab with that name and caption is added and made active.
    void AddOrActivateTab(const Tlistdata& data, bool activateOnly);
    // The tab names in order.
    QStringList TabNames() const;

public slots:
    void WindowTabTimer();
    void MainFormPaint();
    void WindowTabChange(int index);
    void CloseTabMenuClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* m_area;
    QIcon m_icon;
    bool m_updating = false;
};

// Builds the tab bar under the main window's child-window area.
TWindowTabBar* CreateWindowTabBar(TfrmMain* main);
