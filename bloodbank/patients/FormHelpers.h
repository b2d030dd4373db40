#pragma once

#include <QDateEdit>
#include <QObject>
#include <QTableView>

// Small helpers of the blood-bank windows' layouts.

// Gives a control its component name and returns it.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A date edit with the program's date format and a drop-down calendar.
inline QDateEdit* dateEdit(const char* name) {
    auto* d = named(new QDateEdit, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    return d;
}

// A read-only grid that selects whole rows.
inline QTableView* readOnlyGrid(const char* name) {
    auto* g = named(new QTableView, name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

#include <QAction>
#include <QToolBar>
#include <QToolButton>

// A tool-bar button with its component name; its action carries the caption, so that hiding
// it goes through the action as a tool bar wants. A caption's "&" letter stays on the button
// (underlined, its Alt+letter pressing it, as on any button of the window).
inline QToolButton* toolButton(QToolBar* bar, const char* name, const QString& caption) {
    QAction* action = bar->addAction(caption);
    if (caption.contains(QLatin1Char('&')))
        action->setIconText(caption);
    action->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    button->setObjectName(QLatin1String(name));
    return button;
}

inline void setToolButtonVisible(QToolButton* button, bool visible) {
    if (QAction* a = button->defaultAction())
        a->setVisible(visible);
    else
        button->setVisible(visible);
}
