/*
 * Turns a sheet into a paged document. RenderSheet() fixes the column edges, the paper and one
 * scale for the whole sheet, then goes down the rows with a running y, starting a page where a row
 * does not fit or a break is set, and draws the cells that exist in the row. The two converters
 * bring stored widths and heights to page units, and the canvas writes into the document that is
 * returned.
 */
#include "platform/sheet/SheetPrint.h"

namespace sheet {

namespace {
// The default width of 2304 gives about 60.6 pixels, or 160 page units (16 mm).
constexpr double kUnitsPerWidth = (254.0 / 96.0) / 38.0; // a screen pixel is 38 width units
// 1440 twips and 254 page units both make an inch: the default row of 285 twips is about 50 units.
constexpr double kUnitsPerTwip = 254.0 / 1440.0;
constexpr double kMarginMm = 10;
const QSizeF kA4{210, 297};
} // namespace

double ColumnWidthUnits(int width)
{
    return width * kUnitsPerWidth;
}

double RowHeightUnits(int twips)
{
    return twips * kUnitsPerTwip;
}

rep::Document RenderSheet(const Sheet& sheet, const QString& title, int maxPages, QSizeF paperMm)
{
    rep::Document doc;
    doc.title = title;
    const int rows = sheet.maxRow();
    const int cols = sheet.maxCol();
    // Column c spans x[c - 1] to x[c], so the list has one entry more than there are columns.
    QList<double> x{0};
    for (int c = 1; c <= cols; ++c)
        x << x.last() + ColumnWidthUnits(sheet.colWidth(c));
    const double total = x.last();
    QSizeF paper = paperMm.isValid() && !paperMm.isEmpty() ? paperMm : kA4;
    double printable = (paper.width() - 2 * kMarginMm) * rep::kUnitsPerMm;
    if (total > printable && !(paperMm.isValid() && !paperMm.isEmpty())) {
        paper.transpose();
        printable = (paper.width() - 2 * kMarginMm) * rep::kUnitsPerMm;
    }
    // Never enlarges. Landscape A4 has 2770 printable units, so columns of 3000 give about 0.92;
    // row heights and font sizes take the same factor to keep the proportions.
    const double scale = total > printable ? printable / total : 1.0;
    const double left = kMarginMm * rep::kUnitsPerMm;
    const double top = kMarginMm * rep::kUnitsPerMm;
    const double bottom = (paper.height() - kMarginMm) * rep::kUnitsPerMm;

    rep::Canvas canvas(doc);
    if (rows == 0 || cols == 0) {
        // An empty sheet still yields one blank page.
        canvas.newPage(paper);
        return doc;
    }
    double y = bottom + 1; // forces the first page
    // Only the cells that exist draw anything (a text, a fill, a line): a sparse sheet is not
    // walked cell by cell.
    const QMap<int, QList<int>> cellsByRow = sheet.cellsByRow();
    for (int r = 1; r <= rows; ++r) {
        const double h = RowHeightUnits(sheet.rowHeight(r)) * scale;
        // A break after row r - 1 is dropped when y is still at the top, which avoids an empty
        // page.
        const bool forced = sheet.pageBreaks.contains(r - 1) && y > top;
        // A row taller than the page stays on it when y is already at the top; a new page would
        // not make it fit.
        if (forced || (y + h > bottom && (y > top || y > bottom))) {
            // Checked before a page is added, so a limit of 1 ends at the row that would open page
            // 2.
            if (maxPages > 0 && doc.pageCount() >= maxPages)
                break;
            canvas.newPage(paper);
            y = top;
        }
        for (const int c : cellsByRow.value(r)) {
            // setMaxCol() can leave cells beyond the last column, for which x has no entry.
            if (c < 1 || c > cols || sheet.colWidth(c) == 0)
                continue;
            const CellFormat f = sheet.format(r, c);
            QRectF cell(left + x[c - 1] * scale, y, (x[c] - x[c - 1]) * scale, h);
            const Range* m = sheet.mergeAt(r, c);
            // Text is drawn once, from the merged area's top left cell, in a box clipped to the
            // sheet's bounds; the other cells still draw their own fill and lines.
            const bool anchor = !m || (m->row1 == r && m->col1 == c);
            QRectF textBox = cell;
            if (m && anchor) {
                double mh = 0;
                for (int rr = m->row1; rr <= qMin(m->row2, rows); ++rr)
                    mh += RowHeightUnits(sheet.rowHeight(rr)) * scale;
                textBox = QRectF(left + x[m->col1 - 1] * scale, y,
                                 (x[qMin(m->col2, cols)] - x[m->col1 - 1]) * scale, mh);
            }
            if (f.fill.isValid() && f.fill != Qt::white) {
                canvas.setBrush(f.fill);
                canvas.fillRect(cell);
            }
            if (anchor) {
                const QString text = sheet.text(r, c);
                if (!text.isEmpty()) {
                    rep::FontSpec font;
                    font.family = f.fontName;
                    font.pointSize = f.fontSize * scale;
                    font.bold = f.bold;
                    font.italic = f.italic;
                    font.underline = f.underline;
                    font.strikeOut = f.strikeOut;
                    font.color = f.fontColor;
                    canvas.setFont(font);
                    const bool number = sheet.value(r, c).typeId() == QMetaType::Double;
                    // General alignment puts numbers right and anything else left.
                    int flags = f.hAlign == HAlign::Left ? Qt::AlignLeft
                              : f.hAlign == HAlign::Center ? Qt::AlignHCenter
                              : f.hAlign == HAlign::Right ? Qt::AlignRight
                              : (number ? Qt::AlignRight : Qt::AlignLeft);
                    flags |= f.vAlign == VAlign::Top ? Qt::AlignTop : f.vAlign == VAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
                    if (f.wrap)
                        flags |= Qt::TextWordWrap;
                    canvas.drawText(textBox.adjusted(4 * scale, 1, -4 * scale, -1), flags, text);
                }
            }
            canvas.setPen(f.borderColor, 2);
            // A double line has a second line just inside the cell.
            const auto side = [&](int style, QPointF a, QPointF b, QPointF inward) {
                if (!style)
                    return;
                canvas.drawLine(a, b);
                if (style == kDoubleLine)
                    canvas.drawLine(a + inward, b + inward);
            };
            const double gap = 5;
            side(f.left, cell.topLeft(), cell.bottomLeft(), {gap, 0});
            side(f.right, cell.topRight(), cell.bottomRight(), {-gap, 0});
            side(f.top, cell.topLeft(), cell.topRight(), {0, gap});
            side(f.bottom, cell.bottomLeft(), cell.bottomRight(), {0, -gap});
        }
        // Rows without cells still take up their height.
        y += h;
    }
    return doc;
}

} // namespace sheet
