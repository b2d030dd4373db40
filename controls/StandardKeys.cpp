#include "controls/StandardKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

bool IsReadOnlyGrid(const QWidget* grid) {
    const auto* view = qobject_cast<const QAbstractItemView*>(grid);
    if (!view)
        return false;
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers)
        return true;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    if (!model || model->rowCount(root) == 0)
        return true; // no cell to go to
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    const auto* table = qobject_cast<const QTableView*>(view);
    for (int c = 0; c < model->columnCount(root); ++c) {
        if (table && table->isColumnHidden(c))
            continue;
        if (model->flags(model->index(row, c, root)) & Qt::ItemIsEditable)
            return false;
    }
    return true;
}

namespace {

bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

// A button that Enter presses: a push or tool button (a tick box or radio button is toggled by
// Space alone).
QAbstractButton* pressableButton(QWidget* w) {
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w))
        return nullptr;
    return static_cast<QAbstractButton*>(w);
}

// The page control around `focus` that has another page to show, nearest first.
QTabWidget* pageControlOf(QWidget* focus) {
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(w);
        if (!pages)
            continue;
        int shown = 0;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i) && pages->isTabEnabled(i))
                ++shown;
        if (shown > 1)
            return pages;
    }
    return nullptr;
}

void showNextPage(QTabWidget* pages, int step) {
    const int n = pages->count();
    int i = pages->currentIndex();
    for (int pass = 0; pass < n; ++pass) {
        i = (i + step + n) % n;
        if (pages->isTabVisible(i) && pages->isTabEnabled(i)) {
            pages->setCurrentIndex(i);
            break;
        }
    }
    // The focus stays in the page control when the page it was on has gone.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible())
        pages->tabBar()->setFocus(Qt::TabFocusReason);
}

// +1 for the keys that show the next page, -1 for the previous one, 0 for any other key.
int pageStep(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    const bool shift = mods & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Tab: return shift ? -1 : 1;
    case Qt::Key_Backtab: return -1;
    case Qt::Key_PageDown: return shift ? 0 : 1;
    case Qt::Key_PageUp: return shift ? 0 : -1;
    default: return 0;
    }
}

class StandardKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMdiArea*>(watched)) {
            // A frame of child windows watches every Ctrl+Tab of the program, to go to the next
            // child window: the page control that holds the focus comes first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    qApp->removeEventFilter(this);
                    qApp->installEventFilter(this);
                },
                Qt::QueuedConnection);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return false;
        if (w == focus)
            return focusedKey(focus, key);
        // The focused button left Enter to its parents: neither the button nor a handler of
        // its own took it, so it presses the button.
        if (isEnter(key) && w == focus->parentWidget())
            if (QAbstractButton* button = pressableButton(focus); button && button->isEnabled()) {
                key->accept();
                button->click();
                return true;
            }
        return false;
    }

private:
    static bool focusedKey(QWidget* focus, QKeyEvent* key) {
        if (const int step = pageStep(key)) {
            if (QTabWidget* pages = pageControlOf(focus)) {
                key->accept();
                showNextPage(pages, step);
                return true;
            }
            return false;
        }
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            if (auto* grid = qobject_cast<QAbstractItemView*>(focus); grid && grid->tabKeyNavigation() &&
                                                                  IsReadOnlyGrid(grid)) {
                // The grid hands Tab on as any control does, for this key; its own handlers
                // still see the key first.
                grid->setTabKeyNavigation(false);
                QMetaObject::invokeMethod(
                    grid, [grid] { grid->setTabKeyNavigation(true); }, Qt::QueuedConnection);
            }
        return false;
    }
};

class FormKeyPreview : public QObject {
public:
    FormKeyPreview(QWidget* form, std::function<bool(QWidget*, QKeyEvent*)> handler)
        : QObject(form), m_form(form), m_handler(std::move(handler)) {
        qApp->installEventFilter(this);
    }
    ~FormKeyPreview() override {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !m_form || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Once per key: when it reaches the focused control of this form.
        if (w != QApplication::focusWidget() || !(w == m_form || m_form->isAncestorOf(w)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!m_handler(w, key))
            return false;
        key->accept();
        return true;
    }

private:
    QPointer<QWidget> m_form;
    std::function<bool(QWidget*, QKeyEvent*)> m_handler;
};

} // namespace

void InstallStandardKeys() {
    static StandardKeys* filter = nullptr;
    if (!filter && qApp) {
        filter = new StandardKeys(qApp);
        qApp->installEventFilter(filter);
    }
}

void PreviewFormKeys(QWidget* form, std::function<bool(QWidget* focus, QKeyEvent* key)> handler) {
    if (form && handler)
        new FormKeyPreview(form, std::move(handler));
}
