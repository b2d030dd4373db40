#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

// The dialog "设置选项" of the column chooser: hidden columns on the left, shown ones on the
// right.
class TDBgridEhAgentDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDBgridEhAgentDialog(bool skinned, QWidget* parent = nullptr);

    QListWidget* ListLeft = nullptr;  // 待选字段
    QListWidget* ListRight = nullptr; // 选中字段
    QLabel* LblLeft = nullptr;
    QLabel* LblRight = nullptr;
    QPushButton* BtnRight = nullptr;    // >(&1)
    QPushButton* BtnAllRight = nullptr; // >>(&2)
    QPushButton* BtnLeft = nullptr;     // <(&3)
    QPushButton* BtnAllLeft = nullptr;  // <<(&4)
    QPushButton* BtnOK = nullptr;       // 确定(&Q)
    QPushButton* BtnCancel = nullptr;   // 取消(&C)

    // Moves the selected lines (or the line under the cursor) from one list to the other.
    static void MoveSelected(QListWidget* from, QListWidget* to);
    // Moves every line.
    static void MoveAll(QListWidget* from, QListWidget* to);
};

// Lets the user choose which columns of a grid are shown. AgentCreate builds the dialog and
// takes a snapshot of the column titles (when the columns are final); AgentShow fills the
// lists from the grid's current visibility and shows the dialog; OK shows exactly the columns
// of the right list. The choice is not stored here.
class TDBgridEhAgent : public QObject {
    Q_OBJECT
public:
    explicit TDBgridEhAgent(QObject* parent = nullptr) : TDBgridEhAgent(false, parent) {}
    ~TDBgridEhAgent() override;

    QPointer<QTableView> Source;

    void AgentCreate();
    void AgentShow();
    void ApplySelection();

    TDBgridEhAgentDialog* dialog() const { return m_dialog; }
    const QStringList& snapshot() const { return m_titles; }

protected:
    TDBgridEhAgent(bool skinned, QObject* parent);

private:
    bool m_skinned;
    QPointer<TDBgridEhAgentDialog> m_dialog;
    QStringList m_titles;
    bool m_created = false;
};

// The skinned twin: the same chooser.
class TSkinDBgridEhAgent : public TDBgridEhAgent {
    Q_OBJECT
public:
    explicit TSkinDBgridEhAgent(QObject* parent = nullptr) : TDBgridEhAgent(true, parent) {}
};
