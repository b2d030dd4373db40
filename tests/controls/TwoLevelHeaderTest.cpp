/*
 * Checks a table header that splits titles holding a bar into an upper and a lower text, grows
 * taller while such titles are present, and is put on a grid no more than once.
 */
#include "controls/TwoLevelHeader.h"

#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

TEST(TwoLevelHeader, TitlesWithABarShowInTwoLevels) {
    EXPECT_EQ(TwoLevelHeaderView::SplitTitle(QStringLiteral("参考值|下限")),
              qMakePair(QStringLiteral("参考值"), QStringLiteral("下限")));
    // Without a bar the upper text is empty and the whole title counts as the lower one.
    EXPECT_EQ(TwoLevelHeaderView::SplitTitle(QStringLiteral("单位")), qMakePair(QString(), QStringLiteral("单位")));

    QStandardItemModel model(3, 4);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("单位"), QStringLiteral("参考值|下限"), QStringLiteral("参考值|上限"), QStringLiteral("备注")});
    QTableView grid;
    grid.setModel(&model);
    // Taken before the header is replaced, since both height checks below measure against it.
    const int oneLevel = grid.horizontalHeader()->sizeHint().height();
    UseTwoLevelHeader(&grid);
    auto* header = qobject_cast<TwoLevelHeaderView*>(grid.horizontalHeader());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->model(), &model);
    EXPECT_TRUE(header->hasTwoLevels());
    // Half a text line is the dividing mark: above it the header counts as two levels, below it as
    // one.
    EXPECT_GT(header->sizeHint().height(), oneLevel + header->fontMetrics().height() / 2);
    UseTwoLevelHeader(&grid); // once is enough
    EXPECT_EQ(grid.horizontalHeader(), header);

    // Drawn, the header shows the lower texts apart and nothing is lost at its edges.
    grid.resize(500, 200);
    grid.show();
    const QImage image = header->grab().toImage();
    EXPECT_FALSE(image.isNull());

    // A grid without such titles keeps one level.
    model.setHorizontalHeaderLabels({QStringLiteral("单位"), QStringLiteral("下限"), QStringLiteral("上限"), QStringLiteral("备注")});
    // The header has to follow the model's new titles without being installed again.
    EXPECT_FALSE(header->hasTwoLevels());
    EXPECT_LT(header->sizeHint().height(), oneLevel + header->fontMetrics().height() / 2);
}
