/*
 * Drives the query window template through its tool bar as a user would: a small subclass supplies
 * a grid of four empty rows, and the test clicks the buttons and watches the current row.
 */
#include "app/TFrmQueryModel2.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class QueryWindow : public TFrmQueryModel2 {
public:
    QueryWindow() {
        setObjectName(QStringLiteral("FrmTestQuery"));
        grid = new QTableView(pnl3);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        model.setRowCount(4);
        model.setColumnCount(2);
        grid->setModel(&model);
        SetQueryGrid(grid);
    }
    QTableView* grid;
    QStandardItemModel model;
};
} // namespace

TEST(BaseFormsTest, TheQueryToolBarNavigatesTheGridAndExitFreesTheWindow) {
    // Made with new because the exit button has the window deleted; guard turns null when that
    // happens.
    auto* w = new QueryWindow;
    QPointer<QWidget> guard(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("子窗体模板--查询统计类"));
    EXPECT_EQ(w->BtnQuery->text(), QStringLiteral("查询(&Q)"));
    EXPECT_EQ(w->BtnPrior->toolTip(), QStringLiteral("上一记录"));
    // The spare buttons stay hidden until a window uses them.
    for (QAction* a : w->TB->actions())
        if (w->TB->widgetForAction(a) == w->btnOther || w->TB->widgetForAction(a) == w->btn1)
            EXPECT_FALSE(a->isVisible());

    w->BtnLast->click();
    EXPECT_EQ(w->grid->currentIndex().row(), 3);
    // Row 3 is the last of four, so this step must stay where it is.
    w->BtnNext->click();
    EXPECT_EQ(w->grid->currentIndex().row(), 3);
    w->BtnPrior->click();
    EXPECT_EQ(w->grid->currentIndex().row(), 2);
    w->BtnFirst->click();
    EXPECT_EQ(w->grid->currentIndex().row(), 0);

    // Refresh without a filter shows the grid unchanged; the hooks see the window's grid.
    QTableView* seen = nullptr;
    // The hooks are global and this one refers to a local variable, so it is taken out right after
    // the click.
    QueryModelGridHooks().clearFilter = [&seen](TFrmQueryModel2*, QTableView* g) { seen = g; };
    w->BtnRefresh->click();
    QueryModelGridHooks().clearFilter = nullptr;
    EXPECT_EQ(seen, w->grid);
    EXPECT_EQ(w->grid->model()->rowCount(), 4);

    w->BtnExit->click();
    // The window is deleted through a posted event, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
