/*
 * Builds a small dialog that lists lines of text in a tree, under a fixed root and heading.
 * ShowCriticalValues makes the dialog on the stack, fills it through setLines and then either runs
 * it modally or hands it to the installed hook. The hook is a single shared object, reached
 * through hook() by both the setter and the caller.
 */
#include "lab/UnitJY_JJZTS.h"

#include "lab/SampleApproval.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
CriticalDialogHook& hook() {
    // A function-local static is built on first use, so a hook can be set even while other statics
    // are being initialised.
    static CriticalDialogHook h;
    return h;
}
} // namespace

TfrmJY_JJZTS::TfrmJY_JJZTS(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJY_JJZTS"));
    setWindowTitle(QStringLiteral("提示 "));
    resize(520, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TV = new QTreeWidget(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    // The columns of the lines are laid out with blanks.
    TV->setFont(QFont(QStringLiteral("宋体"), 10));
    layout->addWidget(TV);
}

void TfrmJY_JJZTS::setLines(const QStringList& lines) {
    TV->clear();
    auto* root = new QTreeWidgetItem(TV, {QStringLiteral("超生命警戒值")});
    auto* heading = new QTreeWidgetItem(root, {lab::CriticalValueHeader()});
    for (const QString& line : lines)
        new QTreeWidgetItem(heading, {line});
    TV->expandAll();
}

QStringList TfrmJY_JJZTS::texts() const {
    QStringList out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < TV->topLevelItemCount(); ++i)
        walk(TV->topLevelItem(i));
    return out;
}

void SetCriticalDialogHook(CriticalDialogHook h) {
    // An empty function brings the modal dialog back.
    hook() = std::move(h);
}

void ShowCriticalValues(const QStringList& lines, QWidget* parent) {
    TfrmJY_JJZTS dialog(parent);
    dialog.setLines(lines);
    // The dialog is already filled here and dies when this function returns, so a hook must not
    // keep the reference.
    if (hook()) {
        hook()(dialog);
        return;
    }
    dialog.exec();
}
