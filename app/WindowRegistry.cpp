#include "app/WindowRegistry.h"

#include "app/MessageService.h"
#include "app/UnitMain.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

Q_LOGGING_CATEGORY(lcRegistry, "xk.windows")

namespace {

struct Entry {
    QString className;
    FormFactory factory;
};

QList<Entry>& registry() {
    static QList<Entry> entries;
    return entries;
}

const Entry* findEntry(const QString& className) {
    for (const Entry& e : registry())
        if (e.className.compare(className, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void showNotRegistered(const QString& name) {
    ShowError(name + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
}

// Set on a child window that opened maximised.
constexpr const char* kOpensMaximized = "xkOpensMaximized";

} // namespace

void RestoreSubWindow(QMdiSubWindow* sub) {
    if (!sub || !sub->isMinimized())
        return;
    if (sub->property(kOpensMaximized).toBool())
        sub->showMaximized();
    else
        sub->showNormal();
}

void RegisterFormClass(const QString& className, FormFactory factory) {
    for (Entry& e : registry())
        if (e.className.compare(className, Qt::CaseInsensitive) == 0) {
            e.factory = std::move(factory);
            return;
        }
    registry().append({className, std::move(factory)});
}

QStringList RegisteredFormClasses() {
    QStringList names;
    for (const Entry& e : registry())
        names << e.className;
    return names;
}

bool IsFormClassRegistered(const QString& className) { return findEntry(className) != nullptr; }

void ClearFormRegistry() { registry().clear(); }

QWidget* CreateRegisteredForm(const QString& className) {
    const Entry* entry = findEntry(className);
    if (!entry || !entry->factory)
        return nullptr;
    try {
        QWidget* form = entry->factory();
        if (form && form->objectName().isEmpty())
            form->setObjectName(entry->className.mid(1));
        return form;
    } catch (const std::exception& e) {
        qCWarning(lcRegistry).noquote() << "creating" << className << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcRegistry).noquote() << "creating" << className << "failed";
    }
    return nullptr;
}

QWidget* FindOpenForm(QMdiArea* area, const QString& name) {
    if (name.isEmpty())
        return nullptr;
    if (area) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            QWidget* w = sub->widget();
            if (w && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName().compare(name, Qt::CaseInsensitive) == 0 && !qobject_cast<QMdiSubWindow*>(top) &&
            top->isVisible())
            return top;
    return nullptr;
}

QWidget* ShowFormInArea(QMdiArea* area, const QString& name) {
    if (QWidget* open = FindOpenForm(area, name)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
            RestoreSubWindow(sub);
            area->setActiveSubWindow(sub);
            sub->raise();
        } else {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return open;
    }

    const Entry* entry = findEntry(QStringLiteral("T") + name);
    QWidget* form = entry ? CreateRegisteredForm(entry->className) : nullptr;
    if (!form) {
        showNotRegistered(name);
        return nullptr;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);

    // A dialog, or a form made a dialog window (the options window), is not a child window.
    const bool ownWindow = qobject_cast<QDialog*>(form) || form->windowType() == Qt::Dialog || !area;
    if (ownWindow) {
        form->show();
        form->raise();
        form->activateWindow();
        return form;
    }
    // A form keeps the size it was given; one without a size gets room for its contents.
    const QSize size = form->testAttribute(Qt::WA_Resized) ? form->size()
                                                           : form->sizeHint().expandedTo(QSize(640, 420));
    // A form that asks to be maximized fills the area.
    const bool maximized = form->windowState() & Qt::WindowMaximized;
    QMdiSubWindow* sub = area->addSubWindow(form);
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    sub->resize(size.width() + 2 * frame, size.height() + title + frame);
    // New windows cascade from the top left corner.
    const int step = title > 0 ? title : 24;
    const int n = int(area->subWindowList().size()) - 1;
    const int room = qMax(1, qMin(area->viewport()->width() - sub->width(), area->viewport()->height() - sub->height()) / step);
    sub->move(QPoint(step, step) * (n % qMax(1, room)));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form that closes itself (its own exit button) takes its child window with it: no empty
    // frame stays behind. When the frame itself is going (closed, or the main window ending), it
    // deletes the form from its own destructor: by then it is no child window any more and is left
    // alone, so the cast asks the object what it still is instead of assuming it.
    QObject::connect(form, &QObject::destroyed, sub, [guard = QPointer<QObject>(sub)] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(guard.data()))
            frame->close();
    });
    sub->setProperty(kOpensMaximized, maximized);
    sub->setObjectName(form->objectName());
    sub->setWindowIcon(form->windowIcon());
    form->show();
    if (maximized)
        sub->showMaximized();
    else
        sub->show();
    area->setActiveSubWindow(sub);
    return form;
}

QWidget* ShowFormByName(const QString& name) {
    if (frmMain)
        return frmMain->ShowFormByName(name);
    return ShowFormInArea(nullptr, name);
}
