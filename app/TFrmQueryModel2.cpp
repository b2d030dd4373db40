/*
 * Builds the query window's tool bar and its two stacked panels, and routes the buttons to the
 * grid that the derived window hands over. Filter, refresh, option and print look up a shared hook
 * at the moment of the click and pass it the window and the grid, so this class needs no knowledge
 * of those features. The navigator buttons move the grid's current row here, without a hook. Until
 * SetQueryGrid has been called with a grid, these buttons do nothing.
 */
#include "app/TFrmQueryModel2.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// One set of hooks serves all windows of this class. Since handlers read it at each use, a hook
// filled after a window was made still works for that window's buttons.
QueryGridHooks& QueryModelGridHooks() {
    static QueryGridHooks hooks;
    return hooks;
}

namespace {

// The ampersand in a caption marks its shortcut: "查询(&Q)" answers to Alt+Q. The object name lets
// code find the button with findChild.
QToolButton* addButton(QToolBar* bar, const QString& name, const QString& caption, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(61, 35);
    bar->addWidget(b);
    return b;
}

// These buttons show an icon without a caption, so the tool tip is what names them to the user.
QToolButton* addNavButton(QToolBar* bar, const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

TFrmQueryModel2::TFrmQueryModel2(QWidget* parent) : TfrmRootModel(parent) {
    setObjectName(QStringLiteral("FrmQueryModel2"));
    setWindowTitle(QStringLiteral("子窗体模板--查询统计类"));
    // Closing deletes the window, so it must be created with new, and pointers to it end with the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TB = new QToolBar(this);
    TB->setObjectName(QStringLiteral("TB"));
    TB->setIconSize(QSize(20, 20));
    BtnQuery = addButton(TB, QStringLiteral("BtnQuery"), QStringLiteral("查询(&Q)"), QStyle::SP_FileDialogContentsView);
    BtnFilter = addButton(TB, QStringLiteral("BtnFilter"), QStringLiteral("过滤(&F)"), QStyle::SP_FileDialogListView);
    BtnOption = addButton(TB, QStringLiteral("BtnOption"), QStringLiteral("选项(&O)"), QStyle::SP_FileDialogDetailedView);
    TB->addSeparator();
    BtnRefresh = addButton(TB, QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"), QStyle::SP_BrowserReload);
    BtnPrint = addButton(TB, QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"), QStyle::SP_DialogSaveButton);
    // This button and btn1 are spare: their actions are hidden below. A derived window that needs
    // one has to make its action in the bar visible; showing the button alone is not enough.
    btnOther = addButton(TB, QStringLiteral("btnOther"), QStringLiteral("btnOther"), QStyle::SP_DialogSaveButton);
    btn1 = addButton(TB, QStringLiteral("btn1"), QStringLiteral("btnOther2"), QStyle::SP_DialogSaveButton);
    TB->addSeparator();
    BtnExit = addButton(TB, QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"), QStyle::SP_DialogCloseButton);
    TB->addSeparator();
    BtnFirst = addNavButton(TB, QStringLiteral("BtnFirst"), QStringLiteral("首记录"), QStyle::SP_MediaSkipBackward);
    BtnPrior = addNavButton(TB, QStringLiteral("BtnPrior"), QStringLiteral("上一记录"), QStyle::SP_MediaSeekBackward);
    BtnNext = addNavButton(TB, QStringLiteral("BtnNext"), QStringLiteral("下一记录"), QStyle::SP_MediaSeekForward);
    BtnLast = addNavButton(TB, QStringLiteral("BtnLast"), QStringLiteral("末记录"), QStyle::SP_MediaSkipForward);
    // Actions of a hidden tool button stay in the bar; hide the widgets' actions.
    for (QAction* a : TB->actions())
        if (TB->widgetForAction(a) == btnOther || TB->widgetForAction(a) == btn1)
            a->setVisible(false);
    layout->addWidget(TB);

    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto* l1 = new QVBoxLayout(pnl1);
    l1->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Vertical, pnl1);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    pnl2 = new QFrame(splitter);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setFrameShape(QFrame::Panel);
    pnl2->setFrameShadow(QFrame::Raised);
    pnl3 = new QFrame(splitter);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    splitter->addWidget(pnl2);
    splitter->addWidget(pnl3);
    // Extra height goes to pnl3: with 0 against 1, the query fields in pnl2 keep their height when
    // the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    l1->addWidget(splitter);
    layout->addWidget(pnl1, 1);

    connect(BtnFilter, &QToolButton::clicked, this, &TFrmQueryModel2::BtnFilterClick);
    connect(BtnRefresh, &QToolButton::clicked, this, &TFrmQueryModel2::BtnRefreshClick);
    connect(BtnOption, &QToolButton::clicked, this, &TFrmQueryModel2::BtnOptionClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmQueryModel2::BtnPrintClick);
    connect(BtnExit, &QToolButton::clicked, this, &TFrmQueryModel2::BtnExitClick);
    // The numbers are moveToRow's codes: 0 first, 1 previous, 2 next, 3 last.
    connect(BtnFirst, &QToolButton::clicked, this, [this] { moveToRow(0); });
    connect(BtnPrior, &QToolButton::clicked, this, [this] { moveToRow(1); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { moveToRow(2); });
    connect(BtnLast, &QToolButton::clicked, this, [this] { moveToRow(3); });
}

// The derived part is already destroyed when the hook runs, so the hook should use the pointer to
// find what it keeps for the window and not call into the derived class.
TFrmQueryModel2::~TFrmQueryModel2() {
    if (QueryModelGridHooks().formClosed)
        QueryModelGridHooks().formClosed(this);
}

// The window keeps the plain pointer and takes no ownership, so the grid must stay alive while the
// tool bar can use it. Passing null skips the hook and makes the grid buttons idle. The hook runs
// again at each call with a grid.
void TFrmQueryModel2::SetQueryGrid(QTableView* grid) {
    m_grid = grid;
    if (QueryModelGridHooks().gridSet && m_grid)
        QueryModelGridHooks().gridSet(this, m_grid);
}

void TFrmQueryModel2::BtnFilterClick() {
    if (QueryModelGridHooks().filterExecute && m_grid)
        QueryModelGridHooks().filterExecute(this, m_grid);
}

void TFrmQueryModel2::BtnRefreshClick() {
    if (QueryModelGridHooks().clearFilter && m_grid)
        QueryModelGridHooks().clearFilter(this, m_grid);
}

void TFrmQueryModel2::BtnOptionClick() {
    if (QueryModelGridHooks().showColumnChooser && m_grid)
        QueryModelGridHooks().showColumnChooser(this, m_grid);
}

void TFrmQueryModel2::BtnPrintClick() {
    if (QueryModelGridHooks().printGrid && m_grid)
        QueryModelGridHooks().printGrid(this, m_grid);
}

void TFrmQueryModel2::BtnExitClick() { close(); }

// Moves within the model's top-level rows and stops at the ends without wrapping. With 10 rows,
// next from row 9 gives qMin(10, 9) = 9, and previous from row 0 stays at 0.
void TFrmQueryModel2::moveToRow(int which) {
    if (!m_grid || !m_grid->model())
        return;
    const int rows = m_grid->model()->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // The column is kept so that moving between rows does not shift the user sideways; without a
    // current cell it is the first.
    const int col = current.isValid() ? current.column() : 0;
    // -1 stands for no current row; previous and next both go to row 0 then.
    int row = current.isValid() ? current.row() : -1;
    switch (which) {
    case 0: row = 0; break;
    case 1: row = row <= 0 ? 0 : row - 1; break;
    case 2: row = row < 0 ? 0 : qMin(row + 1, rows - 1); break;
    default: row = rows - 1; break;
    }
    const QModelIndex target = m_grid->model()->index(row, col);
    m_grid->setCurrentIndex(target);
    // Brings the row into view even when the grid's automatic scrolling is switched off.
    m_grid->scrollTo(target);
}
