// Numbers stand right-aligned in the grids, as their footers do; texts keep the view's default.
#include "app/HeldEditsModel.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "tests/support/DbFixture.h"

namespace {

using GridAlignment = DbTest;

// SQL literals give the columns their types: 12.5 and 3 come back as numbers and 'U' as text, so
// one row tests both sides of the rule.
const QString kSelect = QStringLiteral("SELECT 12.5 AS JE0000, 3 AS SL0000, 'U' AS DW0000");

} // namespace

TEST_F(GridAlignment, NumbersAreRightAlignedInEveryGridModel) {
    TRowsTableModel rows;
    rows.setColumns({{"JE0000", "金额"}, {"SL0000", "数量"}, {"DW0000", "单位"}});
    rows.setRows(conn().rows(kSelect));
    HeldEditsModel held;
    held.load(conn(), kSelect);
    TQueryGridModel query;
    query.setColumns({{"JE0000", "金额"}, {"SL0000", "数量"}, {"DW0000", "单位"}});
    query.open(conn().exec(kSelect));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The three models share no more than their Qt base here, so the loop asks them through it.
    // The row count comes first because a model that loaded nothing has no cell to ask.
    for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{&rows, &held, &query}) {
        SCOPED_TRACE(m->metaObject()->className());
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), right);
        EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), right);
        // An invalid value hands the choice to the view.
        EXPECT_FALSE(m->index(0, 2).data(Qt::TextAlignmentRole).isValid());
    }
}
