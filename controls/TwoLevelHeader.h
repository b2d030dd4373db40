#pragma once

#include <QHeaderView>

class QTableView;

// A grid's column header that shows titles written with two levels ("参考值|下限"): the upper
// text once over the neighbouring columns that share it, the lower text under it; a column
// with a single text fills both levels. A grid without such a title keeps one level.
class TwoLevelHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoLevelHeaderView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The upper and the lower text of a title; an empty upper text for a single-level title.
    static QPair<QString, QString> SplitTitle(const QString& title);
    bool hasTwoLevels() const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString title(int logicalIndex) const;
    void paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const;
};

// Gives a grid the two-level header (its horizontal header).
void UseTwoLevelHeader(QTableView* grid);
