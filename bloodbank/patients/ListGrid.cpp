/*
 * Ties a table view to its row model through a filter proxy and moves the current row for callers
 * and navigator buttons. Two row numberings meet here: callers use model rows, while the view and
 * the navigator use shown rows, which differ once a filter hides some. currentRow and
 * setCurrentRow translate between them, and moves end in moveToShown.
 */
#include "bloodbank/patients/ListGrid.h"

#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

NavigatorButtons AddNavigatorButtons(QToolBar* bar) {
    bar->addSeparator();
    const auto add = [bar](const char* name, const QString& glyph, const QString& tip) {
        QToolButton* b = toolButton(bar, name, glyph);
        b->setToolTip(tip);
        return b;
    };
    return {add("NavFirst", QStringLiteral("|<"), QStringLiteral("首记录")),
            add("NavPrior", QStringLiteral("<"), QStringLiteral("上一记录")),
            add("NavNext", QStringLiteral(">"), QStringLiteral("下一记录")),
            add("NavLast", QStringLiteral(">|"), QStringLiteral("末记录"))};
}

TListGrid::TListGrid(QTableView* grid, TRowsTableModel* model, QObject* parent)
    : QObject(parent), m_grid(grid), m_model(model) {
    if (grid->model() != model)
        grid->setModel(model);
    // The filter's proxy stands between the grid and its rows from the start, so that the
    // grid keeps one selection model.
    m_proxy = GridFilterProxy::ensure(grid);
    DbGridEhFilter1 = new TDbGridEhFilter(this);
    DbGridEhFilter1->setObjectName(QStringLiteral("DbGridEhFilter1"));
    DbGridEhFilter1->DbGridEh = grid;
    SkinDBgridEhAgent1 = new TSkinDBgridEhAgent(this);
    SkinDBgridEhAgent1->setObjectName(QStringLiteral("SkinDBgridEhAgent1"));
    SkinDBgridEhAgent1->Source = grid;
    // Must follow the proxy set-up: giving a view another model replaces its selection model, and
    // this connection would stay with the old one.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TListGrid::currentRowChanged);
}

int TListGrid::currentRow() const {
    return m_proxy->sourceRow(m_grid->currentIndex());
}

// Takes a row of the filtered view. Out-of-range rows are ignored, so on an empty grid the first
// and last moves do nothing. The current column is kept, or 0 when there is none.
void TListGrid::moveToShown(int shownRow) {
    if (shownRow < 0 || shownRow >= m_proxy->rowCount())
        return;
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_proxy->index(shownRow, column));
    m_grid->selectRow(shownRow);
}

void TListGrid::setCurrentRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A row hidden by the filter has no shown index, and the current row then stays where it is.
    const QModelIndex shown = m_proxy->shownIndex(row, 0);
    if (shown.isValid())
        moveToShown(shown.row());
}

void TListGrid::selectFirst() { moveToShown(0); }

QString TListGrid::field(const QString& name) const { return m_model->text(currentRow(), name); }

void TListGrid::connectNavigator(const NavigatorButtons& nav) {
    const auto shownRow = [this] { return m_grid->currentIndex().row(); };
    connect(nav.first, &QToolButton::clicked, this, [this] { moveToShown(0); });
    // Without a current row shownRow() is -1, so both prior and next land on row 0. With five rows
    // shown, next on row 4 stays on 4.
    connect(nav.prior, &QToolButton::clicked, this, [this, shownRow] { moveToShown(qMax(0, shownRow() - 1)); });
    connect(nav.next, &QToolButton::clicked, this, [this, shownRow] { moveToShown(qMin(m_proxy->rowCount() - 1, shownRow() + 1)); });
    connect(nav.last, &QToolButton::clicked, this, [this] { moveToShown(m_proxy->rowCount() - 1); });
}

void TListGrid::AgentCreate() { SkinDBgridEhAgent1->AgentCreate(); }

void TListGrid::AgentShow() { SkinDBgridEhAgent1->AgentShow(); }

void TListGrid::FilterExecute() {
    DbGridEhFilter1->Execute();
    if (!m_grid->currentIndex().isValid())
        selectFirst();
    // Emitted even if the current row did not move, so listeners refresh after each filter run;
    // they may be called twice when selectFirst moves it.
    emit currentRowChanged();
}

void TListGrid::ClearFilter() { DbGridEhFilter1->ClearFilter(); }

// The owner must set m_list before using these forwarding methods, as they do not check it.
int TListGridOwner::currentRow() const { return m_list->currentRow(); }

void TListGridOwner::setCurrentRow(int row) { m_list->setCurrentRow(row); }

QString TListGridOwner::field(const QString& name) const { return m_list->field(name); }
