/*
 * Builds a query window around a two-column grid and looks at what the column chooser agent
 * created with it has recorded. InstallQueryGridTools() has to run before a window is constructed,
 * because the constructor is what hands the grid over. The two cases differ in whether the model
 * is on the grid at that moment.
 */
#include "app/TFrmQueryModel2.h"
#include "controls/DBgridEhAgentUnit.h"
#include "reports/QueryGridTools.h"

#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {
class QueryWindow : public TFrmQueryModel2 {
public:
    explicit QueryWindow(bool modelFirst) {
        // pnl3 becomes the Qt parent and deletes the grid, so the raw pointer is not freed here.
        grid = new QTableView(pnl3);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        model.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
        if (modelFirst)
            grid->setModel(&model);
        SetQueryGrid(grid);
        if (!modelFirst)
            grid->setModel(&model);
    }
    QTableView* grid;
    QStandardItemModel model;
};
} // namespace

TEST(QueryGridTools, TheColumnChooserIsMadeWithTheWindow) {
    InstallQueryGridTools();
    {
        QueryWindow w(true);
        auto* agent = w.findChild<TSkinDBgridEhAgent*>(QStringLiteral("SkinDBgridEhAgent1"));
        ASSERT_TRUE(agent);
        EXPECT_EQ(agent->Source, w.grid);
        EXPECT_EQ(agent->snapshot(), (QStringList{QStringLiteral("编码"), QStringLiteral("名称")}));
    }
    {
        // A grid whose columns come after it was handed over is read again when the chooser is used.
        QueryWindow w(false);
        auto* agent = w.findChild<TSkinDBgridEhAgent*>(QStringLiteral("SkinDBgridEhAgent1"));
        ASSERT_TRUE(agent);
        EXPECT_TRUE(agent->snapshot().isEmpty());
        // Calls the installed hook by hand; the snapshot goes from empty to the two headers.
        QueryModelGridHooks().gridSet(&w, w.grid);
        EXPECT_EQ(agent->snapshot().size(), 2);
    }
    // The hooks outlive this test, so they are emptied for whatever runs next.
    QueryModelGridHooks() = QueryGridHooks{};
}
