/*
 * Lets the user pick the visible columns of a table view by moving titles between two lists.
 * AgentCreate has to run first: it builds the dialog and records the model's header titles by
 * position. AgentShow sorts those titles into the hidden and the shown list and runs the dialog.
 * Moves between the lists leave the grid alone; only ApplySelection, reached through the OK
 * button, maps the titles back to positions and changes it.
 */
#include "controls/DBgridEhAgentUnit.h"

#include "controls/ControlMessages.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

TDBgridEhAgentDialog::TDBgridEhAgentDialog(bool skinned, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBgridEhAgentDialog"));
    setWindowTitle(QStringLiteral("设置选项"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The children sit at fixed coordinates without a layout, so the window must keep this size.
    setFixedSize(420, 320);
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSize(skinned ? 11 : 12);
    QFont buttonFont(QStringLiteral("宋体"));
    buttonFont.setPointSize(skinned ? 11 : 9);
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPointSize(11);

    LblLeft = new QLabel(QStringLiteral("待选字段："), this);
    LblLeft->setGeometry(24, 14, 130, 18);
    LblRight = new QLabel(QStringLiteral("选中字段："), this);
    LblRight->setGeometry(256, 14, 130, 18);
    for (QLabel* l : {LblLeft, LblRight})
        l->setFont(labelFont);
    ListLeft = new QListWidget(this);
    ListLeft->setObjectName(QStringLiteral("ListLeft"));
    ListLeft->setGeometry(24, 32, 130, 185);
    ListRight = new QListWidget(this);
    ListRight->setObjectName(QStringLiteral("ListRight"));
    ListRight->setGeometry(256, 32, 130, 185);
    for (QListWidget* l : {ListLeft, ListRight}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setFont(listFont);
    }
    auto button = [&](const QString& text, const char* name, int x, int y, int w, int h) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, h);
        b->setFont(buttonFont);
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a list would click
        // one.
        b->setAutoDefault(false);
        return b;
    };
    BtnRight = button(QStringLiteral(">(&1)"), "BtnRight", 190, 40, 33, 25);
    BtnAllRight = button(QStringLiteral(">>(&2)"), "BtnAllRight", 190, 88, 33, 25);
    BtnLeft = button(QStringLiteral("<(&3)"), "BtnLeft", 190, 136, 33, 25);
    BtnAllLeft = button(QStringLiteral("<<(&4)"), "BtnAllLeft", 190, 184, 33, 25);
    BtnOK = button(QStringLiteral("确定(&Q)"), "BtnOK", 170, 240, 80, 27);
    BtnCancel = button(QStringLiteral("取消(&C)"), "BtnCancel", 300, 240, 80, 27);

    connect(BtnRight, &QPushButton::clicked, this, [this] { MoveSelected(ListLeft, ListRight); });
    connect(ListLeft, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(ListLeft, ListRight); });
    connect(BtnLeft, &QPushButton::clicked, this, [this] { MoveSelected(ListRight, ListLeft); });
    connect(ListRight, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(ListRight, ListLeft); });
    connect(BtnAllRight, &QPushButton::clicked, this, [this] { MoveAll(ListLeft, ListRight); });
    connect(BtnAllLeft, &QPushButton::clicked, this, [this] { MoveAll(ListRight, ListLeft); });
    // BtnOK is connected in AgentCreate instead, as the dialog does not know the grid.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDBgridEhAgentDialog::MoveSelected(QListWidget* from, QListWidget* to)
{
    if (from->count() == 0)
        return;
    QList<int> selected;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            selected << i;
    // Repeated clicks on a button come here: a move leaves a current row but no selection in the
    // source list. currentRow() is -1 when there is none, hence the floor of 0.
    if (selected.isEmpty()) {
        const int row = std::max(0, from->currentRow());
        to->addItem(from->item(row)->text());
        // takeItem() hands the item over to the caller, so it must be deleted here, after its text
        // was copied.
        delete from->takeItem(row);
        // NoUpdate moves the cursor without selecting the line, which a plain setCurrentRow()
        // would do.
        if (from->count() > 0)
            from->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return;
    }
    // From the last to the first, as the lines are taken out.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        // With rows 1 and 3 selected, 3 goes first and row 1 keeps its index. The lines arrive in
        // reverse order, which does not matter to ApplySelection.
        to->addItem(from->item(*it)->text());
        delete from->takeItem(*it);
    }
    from->clearSelection();
    to->clearSelection();
    // The cursor lands just above the first line taken: rows 2 and 4 taken leave it on row 1.
    if (from->count() > 0)
        from->setCurrentRow(std::max(0, selected.first() - 1), QItemSelectionModel::NoUpdate);
    to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TDBgridEhAgentDialog::MoveAll(QListWidget* from, QListWidget* to)
{
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->item(i)->text());
    // clear() deletes the source items, so their texts are copied first.
    from->clear();
    if (to->count() > 0)
        to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

TDBgridEhAgent::TDBgridEhAgent(bool skinned, QObject* parent) : QObject(parent), m_skinned(skinned) {}

TDBgridEhAgent::~TDBgridEhAgent()
{
    // The dialog's parent is the grid's window, not the agent. If that window went first, the
    // QPointer is null and the delete does nothing.
    delete m_dialog;
}

void TDBgridEhAgent::AgentCreate()
{
    // A second call keeps the dialog and its single OK connection and only renews the titles.
    // Source should be set beforehand, since it supplies the parent window.
    if (!m_dialog) {
        m_dialog = new TDBgridEhAgentDialog(m_skinned, Source ? Source->window() : nullptr);
        connect(m_dialog->BtnOK, &QPushButton::clicked, this, &TDBgridEhAgent::ApplySelection);
    }
    m_titles.clear();
    if (Source && Source->model())
        for (int c = 0; c < Source->model()->columnCount(); ++c)
            m_titles << Source->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    m_created = true;
}

void TDBgridEhAgent::AgentShow()
{
    // m_created alone is not enough: the dialog may have been destroyed with its parent window.
    if (!m_created || !m_dialog) {
        ShowControlMessage(QStringLiteral("请先运行此对象的AgentCreate过程!"));
        return;
    }
    if (!Source || !Source->model() || Source->model()->columnCount() == 0)
        return;
    m_dialog->ListLeft->clear();
    m_dialog->ListRight->clear();
    // Only the positions the grid still has: its columns may have changed since the snapshot.
    const int columns = Source->model()->columnCount();
    for (int c = 0; c < m_titles.size() && c < columns; ++c)
        (Source->isColumnHidden(c) ? m_dialog->ListLeft : m_dialog->ListRight)->addItem(m_titles[c]);
    if (m_dialog->ListLeft->count() > 0)
        m_dialog->ListLeft->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    RunControlDialog(*m_dialog);
}

void TDBgridEhAgent::ApplySelection()
{
    if (!m_dialog || !Source || !Source->model())
        return;
    // An empty right list leaves the grid as it is instead of hiding every column; OK still closes
    // the dialog.
    if (m_dialog->ListRight->count() > 0) {
        const int columns = Source->model()->columnCount();
        for (int c = 0; c < columns; ++c)
            Source->setColumnHidden(c, true);
        for (int i = 0; i < m_dialog->ListRight->count(); ++i) {
            const int c = int(m_titles.indexOf(m_dialog->ListRight->item(i)->text()));
            // The model may have shrunk since the snapshot: with 6 titles and 4 columns left,
            // positions 4 and 5 are skipped.
            if (c >= 0 && c < columns)
                Source->setColumnHidden(c, false);
        }
    }
    m_dialog->accept();
}
