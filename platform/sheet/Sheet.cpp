/*
 * Stores a sheet sparsely: a hash from a packed row and column to a cell. The setters reach their
 * cell through cellRef(), which creates it and widens the bounds, while the readers look it up
 * without creating it and answer with defaults when it is absent. Merged areas lie beside the
 * cells, and merging creates none. Display text is made on reading, by FormatNumber() from the
 * stored number and the cell's number format.
 */
#include "platform/sheet/Sheet.h"

#include <QLocale>

#include <algorithm>

namespace sheet {

void Sheet::clear()
{
    *this = Sheet();
}

// Inserts a default cell when there is none. The reference points into the hash, and a later
// insertion may move the cells, so use it before asking for another.
Cell& Sheet::cellRef(int row, int col)
{
    grow(row, col);
    return m_cells[key(row, col)];
}

void Sheet::grow(int row, int col)
{
    m_maxRow = qMax(m_maxRow, row);
    m_maxCol = qMax(m_maxCol, col);
}

void Sheet::setText(int row, int col, const QString& text)
{
    Cell& cell = cellRef(row, col);
    cell.value = text;
    cell.typed = false;
}

void Sheet::setNumber(int row, int col, double value)
{
    Cell& cell = cellRef(row, col);
    cell.value = value;
    cell.typed = false;
}

void Sheet::setTyped(int row, int col, const QString& text)
{
    Cell& cell = cellRef(row, col);
    cell.value = text;
    cell.typed = true;
}

bool IsNumberType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant Sheet::value(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    return it == m_cells.cend() ? QVariant() : it->value;
}

QString Sheet::text(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    if (it == m_cells.cend() || !it->value.isValid())
        return {};
    // setNumber() stores a double, so this picks out numbers; a typed "1234.5" is a string and is
    // shown as it stands, whatever the number format.
    if (it->value.typeId() == QMetaType::Double)
        return FormatNumber(it->value.toDouble(), it->format.numberFormat);
    return it->value.toString();
}

CellFormat Sheet::format(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    if (it != m_cells.cend())
        return it->format;
    CellFormat f;
    f.fontName = defaultFontName;
    return f;
}

// A cell has one border colour, so a new line on one side recolours its other sides too. Style 0
// passes the check and removes the lines.
void Sheet::setOutline(const Range& r, int style, const QColor& color)
{
    if (style < 0)
        return;
    for (int c = r.col1; c <= r.col2; ++c) {
        cellRef(r.row1, c).format.top = style;
        cellRef(r.row2, c).format.bottom = style;
        cellRef(r.row1, c).format.borderColor = color;
        cellRef(r.row2, c).format.borderColor = color;
    }
    for (int row = r.row1; row <= r.row2; ++row) {
        cellRef(row, r.col1).format.left = style;
        cellRef(row, r.col2).format.right = style;
        cellRef(row, r.col1).format.borderColor = color;
        cellRef(row, r.col2).format.borderColor = color;
    }
}

void Sheet::setInnerLines(const Range& r, int style, const QColor& color)
{
    if (style < 0)
        return;
    for (int row = r.row1; row <= r.row2; ++row)
        for (int c = r.col1; c <= r.col2; ++c) {
            // A shared edge is stored on both its cells: in a range of 2 by 2, the first cell gets
            // right and bottom, the last left and top.
            CellFormat& f = cellRef(row, c).format;
            if (c < r.col2)
                f.right = style;
            if (c > r.col1)
                f.left = style;
            if (row < r.row2)
                f.bottom = style;
            if (row > r.row1)
                f.top = style;
            f.borderColor = color;
        }
}

void Sheet::merge(const Range& r)
{
    // Overlapping areas go first, so the new area shares no cell with an old one, and a range of
    // one cell just undoes a merge.
    unmerge(r);
    if (r.row1 == r.row2 && r.col1 == r.col2)
        return;
    grow(r.row2, r.col2);
    m_merges << r;
}

void Sheet::unmerge(const Range& r)
{
    m_merges.removeIf([&](const Range& m) {
        // Two ranges overlap unless one lies wholly above, below, left or right of the other; one
        // shared cell is enough to remove the entire area.
        return !(m.row2 < r.row1 || m.row1 > r.row2 || m.col2 < r.col1 || m.col1 > r.col2);
    });
}

const Range* Sheet::mergeAt(int row, int col) const
{
    for (const Range& m : m_merges)
        if (m.contains(row, col))
            return &m;
    return nullptr;
}

void Sheet::setColWidth(int col1, int col2, int units)
{
    for (int c = col1; c <= col2; ++c)
        m_colWidths[c] = units;
}

int Sheet::lastContentRow() const
{
    int last = 0;
    // A format alone or an empty text does not count, so the result can be less than maxRow(); 0
    // means no content.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it->value.isValid() && !(it->value.typeId() == QMetaType::QString && it->value.toString().isEmpty()))
            last = qMax(last, int(it.key() >> 32));
    return last;
}

QMap<int, QList<int>> Sheet::cellsByRow() const
{
    QMap<int, QList<int>> out;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        out[int(it.key() >> 32)] << int(it.key() & 0xFFFFFFFF);
    // The hash has no order, so the columns are sorted here; the map already orders the rows.
    for (QList<int>& cols : out)
        std::sort(cols.begin(), cols.end());
    return out;
}

QString FormatNumber(double value, NumberFormat format)
{
    const QLocale c = QLocale::c();
    switch (format) {
    case NumberFormat::Currency:
        return (value < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + QLocale(QLocale::English).toString(qAbs(value), 'f', 2);
    case NumberFormat::Thousands:
        return QLocale(QLocale::English).toString(value, 'f', 2);
    case NumberFormat::Percent:
        return c.toString(value * 100, 'f', 2) + QLatin1Char('%');
    case NumberFormat::General:
        break;
    }
    QString s = c.toString(value, 'f', 10);
    // Trims the ten fixed decimals: 1.5000000000 becomes 1.5, while 100.0000000000 loses zeros up
    // to the point and then the point, which shields the zeros of 100.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative such as -0.00000000001 is trimmed to "-0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace sheet
