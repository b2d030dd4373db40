/*
 * Shows a sheet in a table view and takes edits back into it. The model answers the view's
 * questions straight from the sheet, turning 0-based indexes into 1-based cells, and the delegate
 * adds the border lines. Row heights, column widths, merged areas and zoom are copied into the
 * view by refresh(), so a change made to them in the sheet appears after the next refresh(). The
 * sheet is held by plain pointer and must outlive its use here; null shows an empty table.
 */
#include "platform/sheet/SheetView.h"

#include "platform/reportengine/Document.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelection>
#include <QPainter>
#include <QStyledItemDelegate>

namespace sheet {

namespace {

// At 96 dots per inch a pixel is 15 twips: the default 285 gives 19 pixels at zoom 1 and 29 at
// 1.5.
int twipsToPixels(int twips, double zoom) { return qMax(0, qRound(twips / 15.0 * zoom)); }
int widthToPixels(int width, double zoom) { return qMax(0, qRound(width / 38.0 * zoom)); }

// The base class paints fill and text first, so the cell's lines lie on top of them.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(SheetView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        // Works on a copy of the option, so that the focus frame is not painted among the border
        // lines.
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, opt, index);
        const Sheet* s = m_view->sheet();
        if (!s)
            return;
        const CellFormat f = s->format(index.row() + 1, index.column() + 1);
        if (!(f.left || f.right || f.top || f.bottom))
            return;
        // The painter is shared with the cells painted next, so the pen must be restored.
        p->save();
        p->setPen(QPen(f.borderColor, 1));
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        const auto side = [p](int style, QPoint a, QPoint b, QPoint inward) {
            if (!style)
                return;
            p->drawLine(a, b);
            if (style == kDoubleLine)
                p->drawLine(a + inward, b + inward);
        };
        side(f.left, r.topLeft(), r.bottomLeft(), {2, 0});
        side(f.right, r.topRight(), r.bottomRight(), {-2, 0});
        side(f.top, r.topLeft(), r.topRight(), {0, 2});
        side(f.bottom, r.bottomLeft(), r.bottomRight(), {0, -2});
        p->restore();
    }

private:
    SheetView* m_view;
};

} // namespace

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, hence 0 for a valid parent.
    return parent.isValid() || !m_sheet ? 0 : m_sheet->maxRow();
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_sheet ? 0 : m_sheet->maxCol();
}

// Display and edit differ for numbers: 1234.5 with the thousands format shows "1,234.50", but the
// editor receives 1234.5.
QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!m_sheet || !index.isValid())
        return {};
    const int r = index.row() + 1;
    const int c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_sheet->text(r, c);
    case Qt::EditRole:
        return m_sheet->value(r, c);
    case Qt::FontRole: {
        const CellFormat f = m_sheet->format(r, c);
        QFont font(f.fontName);
        // QFont refuses sizes of zero or less; 9 points at a zoom of 0.1 would be 0.9 and becomes
        // 1.
        font.setPointSizeF(qMax(1.0, f.fontSize * m_zoom));
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
        return font;
    }
    case Qt::TextAlignmentRole: {
        const CellFormat f = m_sheet->format(r, c);
        const bool number = m_sheet->value(r, c).typeId() == QMetaType::Double;
        int a = f.hAlign == HAlign::Left ? Qt::AlignLeft : f.hAlign == HAlign::Center ? Qt::AlignHCenter
              : f.hAlign == HAlign::Right ? Qt::AlignRight : (number ? Qt::AlignRight : Qt::AlignLeft);
        a |= f.vAlign == VAlign::Top ? Qt::AlignTop : f.vAlign == VAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
        return a;
    }
    case Qt::ForegroundRole:
        return m_sheet->format(r, c).fontColor;
    case Qt::BackgroundRole: {
        const QColor fill = m_sheet->format(r, c).fill;
        // An empty variant leaves the view's own background in place.
        return fill.isValid() ? QVariant(fill) : QVariant();
    }
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    QString name;
    // Letters count from 1 with no zero digit, hence the n - 1. Section 27 starts at n = 28: 27 %
    // 26 gives B, then n = 1 gives A, so "AB"; section 25 gives "Z".
    for (int n = section + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_sheet || role != Qt::EditRole || !editable)
        return false;
    // What the editor returns is stored as typed text, even over a number, so text() then shows it
    // without the number format.
    m_sheet->setTyped(index.row() + 1, index.column() + 1, value.toString());
    emit dataChanged(index, index);
    return true;
}

SheetView::SheetView(QWidget* parent) : QTableView(parent)
{
    rep::InstallFontSubstitutes();
    // The view does not take ownership of a delegate; the parent passed to the constructor does.
    setItemDelegate(new CellDelegate(this));
    setWordWrap(true);
    // Without a minimum of 0 the headers would widen columns and rows of size zero, which are
    // meant to vanish.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // One contiguous block at a time lets selection() describe it as a single Range.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SheetView::setSheet(Sheet* sheet)
{
    m_sheet = sheet;
    if (!m_model) {
        m_model = new SheetModel(sheet, this);
        setModel(m_model);
    }
    refresh();
}

void SheetView::refresh()
{
    if (!m_model)
        return;
    // The model needs its sheet and zoom before the reset, since the view then asks it again for
    // counts and data.
    m_model->setSheet(m_sheet);
    m_model->setZoom(m_scale / 100.0);
    m_model->reset();
    // Comes before the null check, so that old spans do not outlast a removed sheet.
    clearSpans();
    if (!m_sheet)
        return;
    const double zoom = m_scale / 100.0;
    setShowGrid(m_sheet->showGridLines);
    // Holds back repainting while sections are resized; a return added before updates are enabled
    // again would leave the view frozen.
    setUpdatesEnabled(false);
    const int defaultRow = twipsToPixels(Sheet::kDefaultRowHeight, zoom);
    verticalHeader()->setDefaultSectionSize(qMax(1, defaultRow));
    for (int r = 1; r <= m_sheet->maxRow(); ++r) {
        const int px = twipsToPixels(m_sheet->rowHeight(r), zoom);
        // Rows of the default height are skipped, which spares a resize for most rows of a plain
        // sheet.
        if (px != defaultRow)
            verticalHeader()->resizeSection(r - 1, px);
    }
    for (int c = 1; c <= m_sheet->maxCol(); ++c)
        horizontalHeader()->resizeSection(c - 1, widthToPixels(m_sheet->colWidth(c), zoom));
    // Areas reaching below the last row are left out, while columns are clipped: columns 3 to 6
    // with a last column of 4 give a span of 2.
    for (const Range& m : m_sheet->merges())
        if (m.row2 <= m_sheet->maxRow() && m.col1 <= m_sheet->maxCol())
            setSpan(m.row1 - 1, m.col1 - 1, m.row2 - m.row1 + 1, qMin(m.col2, m_sheet->maxCol()) - m.col1 + 1);
    setUpdatesEnabled(true);
}

void SheetView::setViewScale(int percent)
{
    m_scale = qBound(10, percent, 400);
    refresh();
}

void SheetView::setInCellEditing(bool on)
{
    // The flag lives in the model, which the first setSheet() creates, so call this after it.
    if (m_model)
        m_model->editable = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

// Gives a usable range in any case: the bounds of the selected cells, else the current cell, else
// row 1, column 1.
Range SheetView::selection() const
{
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.isEmpty()) {
        const QModelIndex cur = currentIndex();
        const int r = cur.isValid() ? cur.row() + 1 : 1;
        const int c = cur.isValid() ? cur.column() + 1 : 1;
        return {r, c, r, c};
    }
    // Starts inside out, so the first index sets all four bounds.
    Range out{INT_MAX, INT_MAX, 0, 0};
    for (const QModelIndex& i : sel) {
        out.row1 = qMin(out.row1, i.row() + 1);
        out.col1 = qMin(out.col1, i.column() + 1);
        out.row2 = qMax(out.row2, i.row() + 1);
        out.col2 = qMax(out.col2, i.column() + 1);
    }
    return out;
}

void SheetView::select(const Range& r)
{
    if (!m_model || !selectionModel())
        return;
    const QModelIndex a = m_model->index(r.row1 - 1, r.col1 - 1);
    const QModelIndex b = m_model->index(r.row2 - 1, r.col2 - 1);
    // A corner outside the table gives an invalid index, and the selection stays as it was.
    if (!a.isValid() || !b.isValid())
        return;
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell to the top left corner without reducing the selection just
    // made.
    selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
}

} // namespace sheet
