/*
 * Tests a dialog that moves a grid's column titles between a left list of hidden columns and a
 * right list of shown ones. A test builds a small table, hands its view to an agent through
 * Source, calls AgentCreate and then AgentShow, in that order. The callback given to the script
 * acts as the user in the dialog and has to be set up before AgentShow. The outcome is read back
 * from the view's hidden flags, one per model column.
 */
#include "controls/ControlMessages.h"
#include "controls/DBgridEhAgentUnit.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The view and the model are children of window, which is declared first and frees both when the
// struct goes.
struct Grid {
    QWidget window;
    QTableView* view = new QTableView(&window);
    QStandardItemModel* model = new QStandardItemModel(0, 0, &window);
    explicit Grid(const QStringList& titles)
    {
        model->setHorizontalHeaderLabels(titles);
        view->setModel(model);
    }
    QList<bool> shown() const
    {
        QList<bool> out;
        for (int c = 0; c < model->columnCount(); ++c)
            out << !view->isColumnHidden(c);
        return out;
    }
};

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

using ChooserScript = DialogScript<TDBgridEhAgentDialog>;

TEST(ColumnChooser, ListsHiddenLeftShownRightAndOkShowsTheRightList)
{
    Grid g({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("科室"), QStringLiteral("备注")});
    g.view->setColumnHidden(2, true);
    TDBgridEhAgent agent;
    agent.Source = g.view;
    agent.AgentCreate();
    ChooserScript script([](TDBgridEhAgentDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置选项"));
        EXPECT_EQ(texts(d.ListLeft), QStringList{QStringLiteral("科室")});
        EXPECT_EQ(texts(d.ListRight), (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注")}));
        d.ListRight->item(0)->setSelected(true);
        d.ListRight->item(2)->setSelected(true);
        d.BtnLeft->click();
        // The rows picked, 0 and 2, arrive last first: 备注 comes before 编号, after what the list
        // already held.
        EXPECT_EQ(texts(d.ListLeft), (QStringList{QStringLiteral("科室"), QStringLiteral("备注"), QStringLiteral("编号")}));
        EXPECT_EQ(d.ListRight->currentRow(), 0);
        d.BtnRight->click(); // nothing selected: the line under the cursor
        EXPECT_EQ(texts(d.ListRight), (QStringList{QStringLiteral("姓名"), QStringLiteral("科室")}));
        d.BtnOK->click();
    });
    agent.AgentShow();
    EXPECT_EQ(script.shown, 1);
    // 姓名 and 科室 ended on the right, so columns 1 and 2 are shown, and 0 and 3 are hidden.
    EXPECT_EQ(g.shown(), (QList<bool>{false, true, true, false}));
}

TEST(ColumnChooser, MoveAllAndAnEmptyRightListLeaveTheGrid)
{
    Grid g({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    g.view->setColumnHidden(1, true);
    TSkinDBgridEhAgent agent;
    agent.Source = g.view;
    agent.AgentCreate();
    ChooserScript script([](TDBgridEhAgentDialog& d) {
        d.BtnAllLeft->click();
        // Moving all keeps the order a, c, unlike the move of selected rows.
        EXPECT_EQ(texts(d.ListLeft), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
        EXPECT_EQ(d.ListRight->count(), 0);
        d.BtnOK->click();
    });
    agent.AgentShow();
    // OK with nothing on the right changes no column: b stays hidden, and a and c stay shown.
    EXPECT_EQ(g.shown(), (QList<bool>{true, false, true}));
}

TEST(ColumnChooser, OfTwoEqualTitlesOnlyTheFirstCanBeShown)
{
    Grid g({QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y")});
    TDBgridEhAgent agent;
    agent.Source = g.view;
    agent.AgentCreate();
    ChooserScript script([](TDBgridEhAgentDialog& d) { d.BtnOK->click(); });
    agent.AgentShow();
    // Both x columns were visible, yet a plain OK hides the second, because a title stands for the
    // first column that bears it.
    EXPECT_EQ(g.shown(), (QList<bool>{true, false, true}));
}

TEST(ColumnChooser, ShowBeforeCreateOnlyTellsSo)
{
    Grid g({QStringLiteral("a")});
    TDBgridEhAgent agent;
    agent.Source = g.view;
    ControlMessageCapture capture;
    const QStringList& messages = capture.messages;
    ChooserScript script([](TDBgridEhAgentDialog&) {});
    agent.AgentShow();
    EXPECT_EQ(messages, QStringList{QStringLiteral("请先运行此对象的AgentCreate过程!")});
    EXPECT_EQ(script.shown, 0);
}

TEST(ColumnChooser, ColumnsChangedAfterCreateAreNotReadPast)
{
    Grid g({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TDBgridEhAgent agent;
    agent.Source = g.view;
    agent.AgentCreate();
    g.model->insertColumn(3);
    g.model->setHeaderData(3, Qt::Horizontal, QStringLiteral("d"));
    {
        ChooserScript script([](TDBgridEhAgentDialog& d) {
            // A column added after the snapshot does not appear.
            EXPECT_EQ(texts(d.ListRight), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
            d.BtnCancel->click();
        });
        agent.AgentShow();
    }
    // Takes out b, c and d. AgentCreate is not run again, so its snapshot still names columns that
    // are gone, and the dialog has to leave them out.
    g.model->removeColumns(1, 3);
    ChooserScript script([](TDBgridEhAgentDialog& d) {
        EXPECT_EQ(texts(d.ListRight), QStringList{QStringLiteral("a")});
        d.BtnAllRight->click();
        d.BtnOK->click();
    });
    agent.AgentShow();
    EXPECT_EQ(g.shown(), QList<bool>{true});
}

} // namespace
