#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QTreeWidget;

// "提示 ": the results of an approved sample beyond a critical limit, as a tree under
// "超生命警戒值": the heading line, then one line per result.
class TfrmJY_JJZTS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJY_JJZTS(QWidget* parent = nullptr);

    // Fills the tree: the root, the heading under it and the lines under the heading; expanded.
    void setLines(const QStringList& lines);
    QTreeWidget* tree() const { return TV; }
    // The texts of the tree, depth first (root, heading, lines).
    QStringList texts() const;

private:
    QTreeWidget* TV;
};

// Shows the dialog modally; tests install a hook that sees the dialog instead.
using CriticalDialogHook = std::function<void(TfrmJY_JJZTS& dialog)>;
void SetCriticalDialogHook(CriticalDialogHook hook);
void ShowCriticalValues(const QStringList& lines, QWidget* parent);
