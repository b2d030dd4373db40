/*
 * Draws a horizontal table header in two rows when a column title has the form "upper|lower".
 * Titles are read from the model at each use and split at the bar, so no grouping is stored here.
 * Painting goes section by section: each draws its own lower cell and its slice of the upper cell
 * shared with its neighbours. UseTwoLevelHeader puts such a header on a grid.
 */
#include "controls/TwoLevelHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

TwoLevelHeaderView::TwoLevelHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::AlignCenter);
}

// Only the first bar splits: "A|B|C" gives "A" and "B|C". A title without a bar comes back as the
// lower part with an empty upper one, which paintSection draws at full height.
QPair<QString, QString> TwoLevelHeaderView::SplitTitle(const QString& title) {
    const int bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), title};
    return {title.left(bar), title.mid(bar + 1)};
}

QString TwoLevelHeaderView::title(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool TwoLevelHeaderView::hasTwoLevels() const {
    if (!model())
        return false;
    // Hidden columns count too, so a barred title in one of them still makes the header tall.
    for (int c = 0; c < count(); ++c)
        if (title(c).contains(QLatin1Char('|')))
            return true;
    return false;
}

QSize TwoLevelHeaderView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (hasTwoLevels())
        size.setHeight(2 * fontMetrics().height() + 12);
    return size;
}

void TwoLevelHeaderView::paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void TwoLevelHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    if (!rect.isValid())
        return;
    const auto [upper, lower] = SplitTitle(title(logical));
    if (!hasTwoLevels() || upper.isEmpty()) {
        paintCell(painter, rect, logical, lower);
        return;
    }
    const int half = rect.height() / 2;
    // The lower cell takes the odd pixel: a height of 41 gives 20 above and 21 below.
    paintCell(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), logical, lower);
    // The upper text spans the visible neighbours that share it.
    int first = visualIndex(logical), last = first;
    // The run is sought in visual order, so it follows moved columns; a hidden column ends it.
    while (first > 0 && !isSectionHidden(logicalIndex(first - 1)) && SplitTitle(title(logicalIndex(first - 1))).first == upper)
        --first;
    while (last + 1 < count() && !isSectionHidden(logicalIndex(last + 1)) &&
           SplitTitle(title(logicalIndex(last + 1))).first == upper)
        ++last;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const QRect span(left, rect.top(), right - left, half);
    painter->save();
    // The text is centred over the whole span but clipped to this section, so the slices painted
    // by the neighbours join into one title.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = span;
    opt.text = upper;
    opt.textAlignment = Qt::AlignCenter;
    opt.section = first;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void UseTwoLevelHeader(QTableView* grid) {
    if (!grid || qobject_cast<TwoLevelHeaderView*>(grid->horizontalHeader()))
        return;
    QHeaderView* old = grid->horizontalHeader();
    auto* header = new TwoLevelHeaderView(grid);
    // The settings are copied first because setHorizontalHeader deletes the old header that the
    // grid owns.
    header->setStretchLastSection(old->stretchLastSection());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setSectionsMovable(old->sectionsMovable());
    grid->setHorizontalHeader(header);
}
