#pragma once

#include <QObject>
#include <QPointer>

class GridFilterProxy;
class QTableView;
class QToolBar;
class QToolButton;
class TDbGridEhFilter;
class TRowsTableModel;
class TSkinDBgridEhAgent;

// The record navigator of a list's tool bar: a separator, then first, prior, next and last.
struct NavigatorButtons {
    QToolButton* first;
    QToolButton* prior;
    QToolButton* next;
    QToolButton* last;
};
NavigatorButtons AddNavigatorButtons(QToolBar* bar);

// What the list windows' tool bars do on their read-only grid: the grid filter ("过滤(&F)",
// cleared by "刷新(&R)"), the column chooser ("选项(&O)") and the record navigator. Rows are
// counted as the model holds them whatever the filter shows; the navigator walks the rows
// shown.
class TListGrid : public QObject {
    Q_OBJECT
public:
    TListGrid(QTableView* grid, TRowsTableModel* model, QObject* parent);

    TDbGridEhFilter* DbGridEhFilter1;
    TSkinDBgridEhAgent* SkinDBgridEhAgent1;

    // The model row of the grid's current row; -1 when there is none.
    int currentRow() const;
    // Makes a model row current; a row the filter hides is left alone.
    void setCurrentRow(int row);
    // The first row shown, when there is one.
    void selectFirst();
    // A field of the current row as text (trimmed).
    QString field(const QString& name) const;

    // Binds first, prior, next and last.
    void connectNavigator(const NavigatorButtons& nav);
    // The chooser takes its snapshot of the columns (when the window is shown).
    void AgentCreate();
    void AgentShow();
    // The filter's condition dialog on the current column, then the current row again.
    void FilterExecute();
    void ClearFilter();

signals:
    // The current row moved (also when the filter took the current row away).
    void currentRowChanged();

private:
    void moveToShown(int shownRow);

    QTableView* m_grid;
    TRowsTableModel* m_model;
    GridFilterProxy* m_proxy;
};

// A list window's current row, through its list grid.
class TListGridOwner {
public:
    TListGrid* listGrid() const { return m_list; }
    int currentRow() const;
    void setCurrentRow(int row);
    QString field(const QString& name) const;

protected:
    TListGrid* m_list = nullptr;
};
