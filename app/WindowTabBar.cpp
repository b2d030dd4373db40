/*
 * Keeps a row of tabs in step with the child windows of the MDI area, matching the two by form
 * name without regard to case. A timer adds and removes tabs by comparing them with the open
 * windows, so windows needn't report opening or closing. Activating a window selects its tab, and
 * choosing a tab activates its window. The flag m_updating stops changes made by the code from
 * being taken for a user's choice.
 */
#include "app/WindowTabBar.h"

#include "app/Globals.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

namespace {
// The form's name comes first; ShowFormInArea gives the child window the same name, which serves
// when the form is gone.
QString formNameOf(QMdiSubWindow* sub) {
    return sub->widget() ? sub->widget()->objectName() : sub->objectName();
}
} // namespace

TWindowTabBar::TWindowTabBar(QMdiArea* area, QWidget* parent) : QFrame(parent), m_area(area) {
    setObjectName(QStringLiteral("WindowTabPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedHeight(23);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Tabs = new QTabBar(this);
    Tabs->setObjectName(QStringLiteral("WindowTabs"));
    Tabs->setDocumentMode(true);
    Tabs->setDrawBase(false);
    Tabs->setExpanding(false);
    Tabs->setUsesScrollButtons(true);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    Tabs->setFont(f);
    Tabs->setContextMenuPolicy(Qt::DefaultContextMenu);
    Tabs->installEventFilter(this);
    Tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(Tabs, 1);

    const QString iconFile = ExePath + QStringLiteral("任务栏图标.bmp");
    if (QFileInfo::exists(iconFile))
        m_icon = QIcon(iconFile);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("WindowTabPopup"));
    QAction* close = PopupMenu->addAction(QStringLiteral("关闭"));
    connect(close, &QAction::triggered, this, &TWindowTabBar::CloseTabMenuClick);

    Timer = new QTimer(this);
    Timer->setInterval(200);
    connect(Timer, &QTimer::timeout, this, &TWindowTabBar::WindowTabTimer);
    Timer->start();

    connect(Tabs, &QTabBar::currentChanged, this, &TWindowTabBar::WindowTabChange);
    connect(m_area, &QMdiArea::subWindowActivated, this, &TWindowTabBar::MainFormPaint);
}

// The flag is needed because addTab and setCurrentIndex can emit currentChanged, which would reach
// WindowTabChange. It is cleared at the end, so a caller can't count on its own guard lasting past
// this call. With activateOnly and no matching tab, the selection stays.
void TWindowTabBar::AddOrActivateTab(const Tlistdata& data, bool activateOnly) {
    m_updating = true;
    if (activateOnly) {
        for (int i = 0; i < Tabs->count(); ++i)
            if (Tabs->tabData(i).toString().toUpper() == data.name.toUpper()) {
                Tabs->setCurrentIndex(i);
                break;
            }
    } else {
        const int i = Tabs->addTab(data.caption);
        Tabs->setTabData(i, data.name);
        if (!m_icon.isNull())
            Tabs->setTabIcon(i, m_icon);
        Tabs->setCurrentIndex(i);
    }
    m_updating = false;
}

QStringList TWindowTabBar::TabNames() const {
    QStringList names;
    for (int i = 0; i < Tabs->count(); ++i)
        names << Tabs->tabData(i).toString();
    return names;
}

void TWindowTabBar::WindowTabTimer() {
    // Creation order makes new tabs appear in the order in which their windows were opened.
    const QList<QMdiSubWindow*> subs = m_area->subWindowList(QMdiArea::CreationOrder);
    QStringList open;
    for (QMdiSubWindow* sub : subs)
        open << formNameOf(sub).toUpper();
    m_updating = true;
    // Runs backwards so that a removal doesn't shift the indexes still to be checked. The guard
    // matters here: removing the current tab selects another, which would otherwise activate that
    // window.
    for (int i = Tabs->count() - 1; i >= 0; --i)
        if (!open.contains(Tabs->tabData(i).toString().toUpper()))
            Tabs->removeTab(i);
    m_updating = false;
    for (QMdiSubWindow* sub : subs) {
        const QString name = formNameOf(sub);
        bool found = false;
        for (int i = 0; i < Tabs->count() && !found; ++i)
            found = Tabs->tabData(i).toString().toUpper() == name.toUpper();
        // Windows that share a form name share one tab. The title is read only now, when the tab
        // is added.
        if (!found)
            AddOrActivateTab({name, sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle()}, false);
    }
    // Adding a tab also selects it, so the selection is put back on the active window.
    MainFormPaint();
}

void TWindowTabBar::MainFormPaint() {
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (!active)
        return;
    // The caption can stay empty because activateOnly never adds a tab; a window without one gets
    // it from the timer.
    AddOrActivateTab({formNameOf(active), QString()}, true);
}

void TWindowTabBar::WindowTabChange(int index) {
    if (m_updating || index < 0)
        return;
    const QString name = Tabs->tabData(index).toString();
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (formNameOf(sub).compare(name, Qt::CaseInsensitive) == 0) {
            // A minimised window is restored first, to maximised if it opened that way, so that
            // choosing its tab brings it into view.
            RestoreSubWindow(sub);
            m_area->setActiveSubWindow(sub);
            return;
        }
}

void TWindowTabBar::CloseTabMenuClick() {
    // Works on the tab last pressed, which eventFilter remembered, not on the selected one. The
    // tab itself goes at the next timer pass.
    const QString name = RememberedName.toUpper();
    const QList<QMdiSubWindow*> subs = m_area->subWindowList();
    for (QMdiSubWindow* sub : subs)
        if (formNameOf(sub).toUpper() == name)
            sub->close();
}

bool TWindowTabBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tabs && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The press arrives before the menu is used, so the name is ready for CloseTabMenuClick.
        // The event is passed on, and the tab bar still switches tabs.
        RememberedName.clear();
        const int i = Tabs->tabAt(me->position().toPoint());
        if (i >= 0) {
            RememberedName = Tabs->tabData(i).toString();
        } else if (PopupMenu) {
            // A press beside the tabs takes the popup menu away for the rest of the run.
            PopupMenu->deleteLater();
            PopupMenu = nullptr;
        }
    } else if (watched == Tabs && event->type() == QEvent::ContextMenu) {
        if (PopupMenu)
            PopupMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Returns the existing bar on a repeated call. MdiArea, ClientArea and the layout of ClientArea
// must exist before the first one.
TWindowTabBar* CreateWindowTabBar(TfrmMain* main) {
    if (main->WindowTabBar)
        return main->WindowTabBar;
    auto* bar = new TWindowTabBar(main->MdiArea, main->ClientArea);
    main->ClientArea->layout()->addWidget(bar);
    main->WindowTabBar = bar;
    return bar;
}
