/*
 * Turns the module rights in the database into what the main window shows: actions are enabled by
 * name, menu entries are built from query results, and menus left with nothing enabled are hidden.
 * ApplyUserRightsAndMenus drives the run for LoginUserId and SystemCode, so both must be set
 * before it. It works out the per-user filter once and passes the answer to each module query. The
 * menus outlive a run, so the functions that add entries first look for what an earlier run left
 * there.
 */
#include "app/UserRights.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MainWindowHooks.h"
#include "app/Session.h"
#include "app/MessageService.h"
#include "app/PublicVars.h"
#include "app/WindowRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

Q_LOGGING_CATEGORY(lcRights, "xk.rights")

namespace {

// The module condition on XT_XTMK00 a for the user (and the per-user filter when it is on).
QString moduleCondition(bool filterOn) {
    // The text starts with AND, so it must follow a WHERE clause in which XT_XTMK00 has the alias
    // a. User id 0 passes this part for every module. For other users a null BZ0000 doesn't block
    // a module, while '0' does.
    QString cond = QStringLiteral(
        " AND (:YGBH00 = 0 OR (NVL(a.BZ0000, ' ') <> '0' AND a.MKDM00 IN ("
        "SELECT z.MKDM00 FROM XT_ZBQX00 z JOIN VW_XT_YHZB00 v ON v.ZBDM00 = z.ZBDM00 "
        "WHERE z.XTDM00 = a.XTDM00 AND v.YGBH00 = :YGBH01)))");
    // The filter narrows the rights further and makes no exception for user id 0.
    if (filterOn)
        cond += QStringLiteral(" AND EXISTS (SELECT 1 FROM xt_qxzbqx q JOIN xt_yhqxzb y ON y.qxzbdm = q.qxzbdm "
                               "WHERE y.ygbh00 = :YGBH02 AND q.xtdm00 = a.XTDM00 AND q.mkdm00 = a.MKDM00)");
    return cond;
}

// The values for moduleCondition. Both need the same filterOn, because the placeholder :YGBH02 is
// in the SQL only when the filter is on.
db::Params userParams(qint64 userId, bool filterOn) {
    db::Params p{{QStringLiteral("YGBH00"), userId}, {QStringLiteral("YGBH01"), userId}};
    if (filterOn)
        p.insert(QStringLiteral("YGBH02"), userId);
    return p;
}

// The number behind the first '$' of a module code: "05$12" gives 12. A code without '$', such as
// "12", gives 12 only with wholeWhenNoDollar. Whatever can't be read as an int gives 0.
int tagOf(const QString& code, bool wholeWhenNoDollar) {
    const int pos = int(code.indexOf(QLatin1Char('$')));
    QString part;
    if (pos >= 0)
        part = code.mid(pos + 1);
    else if (wholeWhenNoDollar)
        part = code;
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Searches by part of the text because captions carry mnemonics: "报表" also finds "报表(&R)", the
// menu an earlier run may have made.
QAction* firstTopHolding(QMenuBar* bar, const QString& text) {
    for (QAction* a : bar->actions())
        if (a->text().contains(text))
            return a;
    return nullptr;
}

// Keeps the last two top items at the end: with five items the new menu goes in front of index 3
// and becomes the fourth. The bar is its parent and deletes it.
QMenu* newTopMenuBeforeLastTwo(QMenuBar* bar, const QString& caption, const QString& objectName) {
    auto* menu = new QMenu(caption, bar);
    menu->setObjectName(objectName);
    const QList<QAction*> tops = bar->actions();
    if (tops.size() >= 2)
        bar->insertMenu(tops.at(tops.size() - 2), menu);
    else
        bar->addMenu(menu);
    return menu;
}

// QAction::setMenu takes no ownership, so the new menu gets the item's parent widget as its
// parent.
QMenu* ensureMenu(QAction* item) {
    if (item->menu())
        return item->menu();
    auto* m = new QMenu(item->text(), item->parentWidget());
    item->setMenu(m);
    return m;
}

bool hasSubItemHolding(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text().contains(text))
            return true;
    return false;
}

// Step 4: the print templates of the system, under their type items in the report menu.
void addTemplateEntries(const MainWindowMenus& main, db::Connection& c, bool filterOn) {
    QList<QVariantMap> rows;
    try {
        db::Params p = userParams(LoginUserId, filterOn);
        p.insert(QStringLiteral("XTDM00"), SystemCode);
        // The join ties a module code made of F_SYSID, '$' and F_TEMPID to its template. The order
        // by F_TEMPTYPE keeps the rows of a type together, which the loop below relies on.
        rows = c.rows(QStringLiteral("SELECT a.MKDM00, a.MKWBMC, t.F_TYPENAME FROM XT_XTMK00 a "
                                     "JOIN T_CTLTEMP m ON a.MKDM00 = m.F_SYSID || '$' || CAST(m.F_TEMPID AS VARCHAR(20)) "
                                     "JOIN T_TEMPTYPE t ON t.F_SYSID = m.F_SYSID AND t.F_TYPEID = m.F_TEMPTYPE "
                                     "WHERE a.XTDM00 = :XTDM00 AND m.F_SYSID = a.XTDM00") +
                          moduleCondition(filterOn) + QStringLiteral(" ORDER BY m.F_TEMPTYPE, a.MKDM00"),
                      p);
    } catch (const db::DbError& e) {
        // A failed read costs only the template entries; the caller goes on with the other menus.
        qCInfo(lcRights).noquote() << "print templates not read:" << e.message();
        return;
    }
    if (rows.isEmpty())
        return;
    QMenuBar* bar = main.menuBar;
    QMenu* reportMenu = nullptr;
    if (QAction* top = firstTopHolding(bar, QStringLiteral("报表"))) {
        reportMenu = ensureMenu(top);
        // One separator before the entries, also when the rights run again after a user switch.
        if (!reportMenu->property("xkTemplateSeparator").toBool()) {
            reportMenu->addSeparator();
            reportMenu->setProperty("xkTemplateSeparator", true);
        }
    } else {
        reportMenu = newTopMenuBeforeLastTwo(bar, QStringLiteral("报表(&R)"), QStringLiteral("N_BB"));
        reportMenu->setProperty("xkTemplateSeparator", true);
    }

    QString previousType;
    QMenu* typeMenu = nullptr;
    bool first = true;
    for (const QVariantMap& r : rows) {
        const QString type = r.value(QStringLiteral("F_TYPENAME")).toString();
        // The menu is looked up once for each run of equal type names. An empty name in the first
        // row would equal the still empty previousType, so without the flag typeMenu would stay
        // null.
        if (first || type != previousType) {
            first = false;
            previousType = type;
            // A top item holding the type name wins over a second-level one. Only when both
            // searches fail does the report menu get a new submenu, which the second search finds
            // on a later run.
            QAction* parent = nullptr;
            for (QAction* top : bar->actions())
                if (top->text().contains(type)) {
                    parent = top;
                    break;
                }
            if (!parent)
                for (QAction* top : bar->actions()) {
                    if (!top->menu())
                        continue;
                    for (QAction* second : top->menu()->actions())
                        if (!second->isSeparator() && second->text().contains(type)) {
                            parent = second;
                            break;
                        }
                    if (parent)
                        break;
                }
            if (parent) {
                typeMenu = ensureMenu(parent);
            } else {
                typeMenu = reportMenu->addMenu(type);
                typeMenu->setObjectName(QStringLiteral("N_TEMPTYPE"));
            }
        }
        const QString caption = r.value(QStringLiteral("MKWBMC")).toString();
        const int tag = tagOf(r.value(QStringLiteral("MKDM00")).toString(), false);
        // A template already under its type (rights run again) is not added twice.
        bool present = false;
        // Only entries marked xkTemplate count, so an item from elsewhere with the same caption
        // doesn't keep a template out.
        for (QAction* a : typeMenu->actions())
            if (a->property("xkTemplate").toBool() && a->data().toInt() == tag && a->text() == caption)
                present = true;
        if (present)
            continue;
        QAction* item = typeMenu->addAction(caption);
        item->setData(tag);
        item->setProperty("xkTemplate", true);
        // Tag 0 means the code held no usable number; a click then does nothing, as when no
        // preview hook is set.
        QObject::connect(item, &QAction::triggered, main.menuBar, [tag] {
            if (tag > 0 && MainHooks().showTemplatePreview)
                MainHooks().showTemplatePreview(tag);
        });
    }
}

// Step 6: the integrated reports.
void addIntegratedReportEntry(const MainWindowMenus& main, db::Connection& c, bool filterOn) {
    // Only the count matters: one permitted report is enough for the single entry. BBID00 15, for
    // example, is matched by the module code "0@15".
    const QVariant count =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_XTMK00 a "
                                "JOIN BB_FR3BB0 b ON a.MKDM00 = '0@' || CAST(b.BBID00 AS VARCHAR(20)) "
                                "JOIN BB_MBLX00 k ON k.MBLX00 = b.MBLX00 "
                                "WHERE a.XTDM00 = '0' AND b.ZT0000 = '0'") +
                     moduleCondition(filterOn),
                 userParams(LoginUserId, filterOn));
    if (count.toInt() < 1)
        return;
    QMenuBar* bar = main.menuBar;
    QMenu* menu = nullptr;
    if (QAction* top = firstTopHolding(bar, QStringLiteral("报表"))) {
        menu = ensureMenu(top);
        if (hasSubItemHolding(menu, QStringLiteral("集成报表")))
            return;
        menu->addSeparator();
    } else {
        menu = newTopMenuBeforeLastTwo(bar, QStringLiteral("报表(&R)"), QStringLiteral("N_BB"));
    }
    QAction* item = menu->addAction(QStringLiteral("集成报表"));
    item->setObjectName(QStringLiteral("N_JCBB"));
    QObject::connect(item, &QAction::triggered, main.menuBar, [] { ShowFormByName(QStringLiteral("FRMBB_FORM")); });
}

// Step 7: the system-message query under the help menu.
void addMessageQueryEntry(const MainWindowMenus& main) {
    QAction* top = firstTopHolding(main.menuBar, QStringLiteral("帮助"));
    // Unlike the report and public menus, a missing help menu isn't created; the entry is left
    // out.
    if (!top)
        return;
    QMenu* menu = ensureMenu(top);
    if (hasSubItemHolding(menu, QStringLiteral("消息查询")))
        return;
    menu->addSeparator();
    QAction* item = menu->addAction(QStringLiteral("消息查询"));
    item->setObjectName(QStringLiteral("N_XXCX"));
    QObject::connect(item, &QAction::triggered, main.menuBar, [] {
        if (MainHooks().showMessageQuery)
            MainHooks().showMessageQuery();
    });
}

// Step 8: the public modules.
void addPublicModuleEntries(const MainWindowMenus& main, db::Connection& c, bool filterOn) {
    // Public modules are stored under system code '+', whatever SystemCode is. The order by code
    // decides which of two modules with the same caption gets the entry, since the loop skips the
    // later one.
    const QList<QVariantMap> rows =
        c.rows(QStringLiteral("SELECT a.MKDM00, a.MKNBMC, a.MKWBMC FROM XT_XTMK00 a WHERE a.XTDM00 = '+'") +
                   moduleCondition(filterOn) + QStringLiteral(" ORDER BY a.MKDM00"),
               userParams(LoginUserId, filterOn));
    if (rows.isEmpty())
        return;
    QMenuBar* bar = main.menuBar;
    QMenu* menu = nullptr;
    if (QAction* top = firstTopHolding(bar, QStringLiteral("公共"))) {
        menu = ensureMenu(top);
        if (!menu->property("xkPublicSeparator").toBool()) {
            menu->addSeparator();
            menu->setProperty("xkPublicSeparator", true);
        }
    } else {
        menu = newTopMenuBeforeLastTwo(bar, QStringLiteral("公共模块(&R)"), QStringLiteral("N_GGMK"));
        menu->setProperty("xkPublicSeparator", true);
    }
    for (const QVariantMap& r : rows) {
        const QString caption = r.value(QStringLiteral("MKWBMC")).toString();
        bool present = false;
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                present = true;
        if (present)
            continue;
        QAction* item = menu->addAction(caption);
        item->setObjectName(r.value(QStringLiteral("MKNBMC")).toString());
        // A code without '$' counts as a whole here: "37" gives 37, where addTemplateEntries would
        // get 0.
        item->setData(tagOf(r.value(QStringLiteral("MKDM00")).toString(), true));
        // The captured item is also the sender, so the connection ends with it and the handler
        // can't run on a deleted item.
        QObject::connect(item, &QAction::triggered, main.menuBar, [item] { PublicModuleMenuClick(item); });
    }
}

// The picture lies beside the program under its name: xk.exe looks for xk.jpg. A missing or
// unreadable file leaves the background as it is. When one loads, setBackgroundPicture must hold a
// function, since calling an empty std::function throws.
void loadBackground(const MainWindowMenus& main) {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString picture = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".jpg");
    if (!QFileInfo::exists(picture))
        return;
    QPixmap pixmap(picture);
    if (!pixmap.isNull())
        main.setBackgroundPicture(pixmap);
}

} // namespace

// The bracket is looked for first even when "&" stands before it: "A&B(C)" becomes "A&B", while
// "A&B" becomes "A".
QString RightsActionName(const QString& name) {
    int cut = int(name.indexOf(QLatin1Char('(')));
    if (cut < 0)
        cut = int(name.indexOf(QLatin1Char('&')));
    return cut < 0 ? name : name.left(cut);
}

// The setting must start with a capital Y after trimming, and the user must have a filter row for
// this system. A user without one is left unfiltered; otherwise the EXISTS in moduleCondition
// would take away every module of the system.
bool UserRightsFilterOn(db::Connection& c, qint64 userId, const QString& systemCode) {
    const QVariant v = c.scalar(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'XT_SFSZGLYQX'"));
    if (!v.isValid() || !v.toString().trimmed().startsWith(QLatin1Char('Y')))
        return false;
    const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM xt_qxzbqx q JOIN xt_yhqxzb y ON y.qxzbdm = q.qxzbdm "
                                               "WHERE y.ygbh00 = :YGBH00 AND q.xtdm00 = :XTDM00"),
                                {{QStringLiteral("YGBH00"), userId}, {QStringLiteral("XTDM00"), systemCode}});
    return n.toInt() > 0;
}

// The names are trimmed because ApplyUserRightsAndMenus compares them whole, and a padded name
// would match no action.
QStringList UserModuleNames(db::Connection& c, qint64 userId, const QString& systemCode, bool filterOn) {
    db::Params p = userParams(userId, filterOn);
    p.insert(QStringLiteral("XTDM00"), systemCode);
    QSqlQuery q = c.exec(QStringLiteral("SELECT a.MKNBMC FROM XT_XTMK00 a WHERE a.XTDM00 = :XTDM00") +
                             moduleCondition(filterOn),
                         p);
    QStringList names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

// Three passes over the bar: reset the items, disable parents from the inside out, then turn the
// enabled state into visibility. The caller must have set the state of the rights' actions before,
// because the reset leaves it alone.
void HideEmptyMenus(QMenuBar* bar, const QList<QAction*>& actions, QToolBar* toolBar) {
    auto isRightsAction = [&actions](QAction* a) { return actions.contains(a); };
    // Items of our own start enabled: the hiding is worked out afresh for the current user. A
    // hidden action reads as disabled, so every item is made visible first.
    std::function<void(QAction*, int)> reset = [&](QAction* a, int level) {
        a->setVisible(true);
        if (!isRightsAction(a))
            a->setEnabled(true);
        if (level < 3 && a->menu())
            for (QAction* sub : a->menu()->actions())
                reset(sub, level + 1);
    };
    for (QAction* top : bar->actions())
        reset(top, 1);

    for (QAction* top : bar->actions()) {
        const QList<QAction*> seconds = top->menu() ? top->menu()->actions() : QList<QAction*>();
        for (QAction* second : seconds) {
            // An item without a submenu, or with an empty one, keeps its own state; only a submenu
            // with all entries disabled disables its item.
            if (!second->menu() || second->menu()->actions().isEmpty())
                continue;
            bool any = false;
            for (QAction* third : second->menu()->actions())
                any = any || third->isEnabled();
            if (!any)
                second->setEnabled(false);
        }
        // The second level is settled by now. If only one of two submenus has an enabled entry,
        // the other is disabled and the top item stays. A top item without entries is disabled
        // too.
        bool anySecond = false;
        for (QAction* second : seconds)
            anySecond = anySecond || second->isEnabled();
        if (!anySecond)
            top->setEnabled(false);
    }
    std::function<void(QAction*, int)> show = [&](QAction* a, int level) {
        a->setVisible(a->isEnabled());
        if (level < 3 && a->menu())
            for (QAction* sub : a->menu()->actions())
                show(sub, level + 1);
    };
    for (QAction* top : bar->actions())
        show(top, 1);
    if (toolBar)
        for (QAction* a : toolBar->actions())
            a->setVisible(a->isEnabled());
}

void ApplyUserRightsAndMenus(const MainWindowMenus& main) {
    db::Connection& c = HisDB();
    loadBackground(main);
    const bool filterOn = UserRightsFilterOn(c, LoginUserId, SystemCode);

    const QStringList names = UserModuleNames(c, LoginUserId, SystemCode, filterOn);
    for (QAction* a : main.actions) {
        a->setVisible(true); // a hidden action reads as disabled
        // Actions are matched by object name, not caption, so "A(1)" and "A(2)" both follow the
        // right to module "A".
        const QString name = RightsActionName(a->objectName());
        a->setEnabled(names.contains(name, Qt::CaseInsensitive));
    }

    // Templates come before HideEmptyMenus so that they count as content of their menus. The
    // entries added after it aren't weighed in this run, but are part of the bar in the next one.
    addTemplateEntries(main, c, filterOn);
    HideEmptyMenus(main.menuBar, main.actions, main.toolBar);
    addIntegratedReportEntry(main, c, filterOn);
    addMessageQueryEntry(main);
    addPublicModuleEntries(main, c, filterOn);
}
