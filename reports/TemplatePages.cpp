/*
 * Turns a loaded print template into drawn pages and, when exporting, fills a sheet alongside the
 * drawing. Begin works out how many passes to make, and Step then draws one form, or one page of
 * grid rows across its column slices, until notFinished closes the layout and lets go of the
 * document. For a form, nextOrigin picks the place, drawForm draws the fixed elements and gathers
 * the title lines, and drawHeader and drawBody add the grid. Between steps the position lives in
 * members, while the template's Current rows and column totals serve as working state. Export
 * routines append after m_sheetRow, so their call order is the sheet's row order.
 */
#include "reports/TemplatePages.h"

#include "platform/text/Gbk.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The lowest byte is red and the third is blue, the Windows order: 0x0000FF gives pure red,
// 0xFF0000 pure blue.
QColor windowsColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The size is passed apart from the font because drawFitted tries sizes smaller than the
// template's own.
rep::FontSpec fontSpec(const TxxFont& f, double size) {
    rep::FontSpec s;
    s.family = f.Name;
    s.pointSize = size;
    s.bold = f.bold();
    s.italic = f.italic();
    s.color = windowsColor(f.Color);
    return s;
}

// Shares its codes with sheetAlign: 0 left, 1 right, 2 centre. They differ on other codes, which
// are left here and centre in the sheet.
int hFlags(int code) {
    switch (code) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

int vFlags(int code) {
    switch (code) {
    case 0:
        return Qt::AlignTop;
    case 1:
        return Qt::AlignBottom;
    default:
        return Qt::AlignVCenter;
    }
}

sheet::HAlign sheetAlign(int code) {
    switch (code) {
    case 0:
        return sheet::HAlign::Left;
    case 1:
        return sheet::HAlign::Right;
    default:
        return sheet::HAlign::Center;
    }
}

// Sheet sizes from tenths of a millimetre: row heights in twips, column widths in 1/256 of a
// character, by the factors the sheet's units take.
int rowTwips(double units) { return qMax(1, int(std::lround(units * 5.63))); }
// The floor of 256 keeps a column at least one character wide. A width of 200 gives 2766, about
// 10.8 characters; a width of 18 would give 249 and is raised to 256.
int colUnits(double units) { return qMax(256, int(std::lround(units * 13.83))); }

} // namespace

QString TemplateTitleLine::text() const {
    QList<QPair<int, QString>> sorted = Texts;
    // Works on a copy, as the method is const. The stable sort keeps texts with the same left
    // position in the order they were drawn.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString out;
    int prevLeft = 0, prevLength = 0;
    for (int i = 0; i < sorted.size(); ++i) {
        // One blank stands for 80 units of position, rounded down: a first text at 200 gets 2
        // blanks. A gap below 80, or a negative one where texts overlap, adds none.
        const int blanks = i == 0 ? sorted[i].first / 80 : (sorted[i].first - prevLeft - prevLength) / 80;
        if (blanks >= 1)
            out += QString(blanks, QLatin1Char(' '));
        out += sorted[i].second;
        prevLeft = sorted[i].first;
        prevLength = int(sorted[i].second.size());
    }
    return out;
}

TemplatePages::TemplatePages(TPrintTemplate& tpl, bool exporting) : m_tpl(tpl), m_exporting(exporting) {}

// Landscape swaps the sides only when the width is the smaller one, so 210 x 297 becomes 297 x 210
// while a paper already given as 297 x 210 stays as it is.
QSizeF TemplatePages::PaperSizeMm() const {
    double w = m_tpl.PaperWidth, h = m_tpl.PaperHeight;
    if (m_tpl.Orientation == 1 && w < h)
        std::swap(w, h);
    return {w, h};
}

void TemplatePages::newPage() { m_canvas->newPage(PaperSizeMm()); }

// Notes a sheet page break after the last row written. A page that added no rows would repeat the
// previous break, hence the comparison with the last entry.
void TemplatePages::pageDone() {
    if (m_exporting && m_sheetRow > 0 && (m_sheet.pageBreaks.isEmpty() || m_sheet.pageBreaks.last() != m_sheetRow))
        m_sheet.pageBreaks << m_sheetRow;
}

// Caches metrics by name, size and the first two characters of Style, as drawFitted asks for many
// sizes per cell. The reference points into the hash, and a later call may insert and move the
// entries, so use it at once and don't hold it across calls.
const QFontMetricsF& TemplatePages::metrics(const TxxFont& font, int size) {
    const QString key = font.Name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + font.Style.left(2);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, fontSpec(font, size).metrics());
    return *it;
}

// Returns indexes into GridData.Rows, not the rows themselves. A grid that is not open gives an
// empty list, which Step draws as a header with a note.
QList<int> TemplatePages::gridRows() const {
    const TemplateData& grid = m_tpl.GridData;
    QList<int> rows;
    if (!grid.Open)
        return rows;
    const TxxGrid& g = m_tpl.Grids.first();
    const TemplateData& master = m_tpl.Master;
    const int gc = grid.columnIndex(g.MasterField);
    const int mc = master.columnIndex(g.MasterField);
    // Without a usable link or a current master row, the whole grid is taken. Past this test gc
    // and mc are valid column indexes.
    if (g.MasterField.isEmpty() || gc < 0 || mc < 0 || !master.Open || master.eof()) {
        for (int i = 0; i < grid.Rows.size(); ++i)
            rows << i;
        return rows;
    }
    const QVariant key = master.Rows.at(master.Current).at(mc);
    // Numbers compare as numbers, anything else as text.
    const int type = grid.Types.value(gc);
    const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
                         type == QMetaType::UInt || type == QMetaType::ULongLong;
    const auto keyNumber = Decimal::fromVariant(key);
    for (int i = 0; i < grid.Rows.size(); ++i) {
        const QVariant& v = grid.Rows.at(i).at(gc);
        bool same = false;
        // The text forms of the two decimals are compared. A value that can't be read as a number
        // matches nothing, not even another unreadable one.
        if (numeric) {
            const auto n = Decimal::fromVariant(v);
            same = n && keyNumber && n->toString() == keyNumber->toString();
        } else {
            // Null never equals null here: grid rows without a key are left out even when the
            // master's key is null too.
            same = !v.isNull() && !key.isNull() && v.toString() == key.toString();
        }
        if (same)
            rows << i;
    }
    return rows;
}

void TemplatePages::RenderAll(rep::Document& doc) {
    Begin(doc);
    while (Step()) {
    }
}

// Sets the layout back to its first pass and keeps a pointer to the document, which marks the
// layout as running. The sheet and its row counter are not reset here.
void TemplatePages::Begin(rep::Document& doc) {
    m_doc = &doc;
    m_canvas = std::make_unique<rep::Canvas>(doc);
    doc.title = QStringLiteral("岚峰科技票据打印");
    TPrintTemplate& t = m_tpl;
    m_hasGrid = !t.Grids.isEmpty() && t.Grids.first().Visible;
    // Each master row gets its forms (with a grid, when the grid follows the master row by its
    // master field); without master rows the form is drawn once.
    bool followsMaster = !m_hasGrid;
    // A visible grid without a usable master field would show the same rows for each master row,
    // so it gets one pass only.
    if (m_hasGrid) {
        const QString field = t.Grids.first().MasterField;
        followsMaster = !field.isEmpty() && t.GridData.hasColumn(field) && t.Master.hasColumn(field);
    }
    // Step moves Master.Current only when this is above zero. A template without a grid and with 3
    // master rows makes 3 passes; a grid without a link makes 1.
    m_masterRows = t.Master.Open && followsMaster ? int(t.Master.Rows.size()) : 0;
    m_passes = qMax(1, m_masterRows);
    m_pass = 0;
    m_passStarted = false;
    m_cellCol = 0;
    m_cellRow = 0;
    m_pageOpen = false;
}

// While running with several forms to a page, 3 pages begun count as 2 laid out. Once the layout
// ends, m_doc is null and the stored total, 3, is returned.
int TemplatePages::PagesLaidOut() const {
    if (!m_doc)
        return m_pagesDone;
    // Several forms on a page: the last page begun may take the next form.
    return m_tpl.Model == 1 ? qMax(0, int(m_doc->pages.size()) - 1) : int(m_doc->pages.size());
}

// With Model 1, cells fill from left to right, then downwards, and m_cellCol names the next free
// one. With 2 columns and 3 rows, the seventh call moves m_cellRow to 3 and so begins a new page.
// Any other Model gives each form a page of its own.
TemplatePages::Origin TemplatePages::nextOrigin() {
    const TPrintTemplate& t = m_tpl;
    if (t.Model != 1) {
        if (m_pageOpen)
            pageDone();
        newPage();
        m_pageOpen = true;
        return Origin{};
    }
    // Converted to drawing units, the ones that template positions use. A column or row count of
    // zero or less makes one cell as wide or as high as the paper.
    const QSizeF paper = PaperSizeMm() * rep::kUnitsPerMm;
    const double cellW = t.ModelColCount > 0 ? paper.width() / t.ModelColCount : paper.width();
    const double cellH = t.ModelRowCount > 0 ? paper.height() / t.ModelRowCount : paper.height();
    const int cellCols = qMax(1, t.ModelColCount);
    const int cellRows = qMax(1, t.ModelRowCount);
    // The wrap waits for the next form instead of following the last one, so a page that is
    // exactly full does not leave an empty page behind it.
    if (m_pageOpen && m_cellCol >= cellCols) {
        m_cellCol = 0;
        ++m_cellRow;
    }
    if (!m_pageOpen || m_cellRow >= cellRows) {
        if (m_pageOpen)
            pageDone();
        newPage();
        m_pageOpen = true;
        m_cellCol = 0;
        m_cellRow = 0;
    }
    Origin o{m_cellCol * cellW, m_cellRow * cellH};
    ++m_cellCol;
    return o;
}

// A pass without a grid, or without grid rows, is finished in one call. Otherwise the first call
// of a pass collects its rows and column set, then goes straight on to draw the first page; later
// calls draw one more page of rows each.
bool TemplatePages::Step() {
    if (!m_doc)
        return false;
    TPrintTemplate& t = m_tpl;
    if (m_pass < m_passes && !m_passStarted) {
        // Must come before gridRows, which matches against the current master row. Later steps of
        // the same pass don't set it again, so nothing may move it between steps.
        if (m_masterRows > 0)
            t.Master.Current = m_pass;
        if (!m_hasGrid) {
            drawForm(nextOrigin());
            // Both groups are written: without any grid every line counts as not above it, while a
            // hidden grid still divides the lines by its Top.
            if (m_exporting) {
                exportTitleLines(true);
                exportTitleLines(false);
            }
            ++m_pass;
            return notFinished();
        }
        TxxGrid& g = t.Grids.first();
        m_rows = gridRows();
        if (m_rows.isEmpty()) {
            const Origin o = nextOrigin();
            drawForm(o);
            int last = -1;
            const QList<int> cols = sliceColumns(g, 0, &last);
            const double header = g.PrintHeader ? drawHeader(o, g, cols) : 0;
            drawEmptyNote(o, g, cols, header);
            ++m_pass;
            return notFinished();
        }
        // Every slice sizes its rows by the texts of all slices, so that the slices of a page
        // hold the same rows at the same heights.
        m_allCols.clear();
        int first = 0, last = -1;
        // Ends because a non-empty slice takes at least one non-fixed column at or after first, so
        // last + 1 moves on. Fixed columns come back in every slice, hence the check for
        // duplicates.
        for (QList<int> cols = sliceColumns(g, first, &last); !cols.isEmpty(); cols = sliceColumns(g, first, &last)) {
            for (int c : cols)
                if (!m_allCols.contains(c))
                    m_allCols << c;
            first = last + 1;
        }
        std::sort(m_allCols.begin(), m_allCols.end());
        // The grand totals cover this grid's rows; every slice's grand-total row shows them.
        for (TxxGridCol& col : g.Columns)
            col.GrandTotal.clear();
        m_pos = 0;
        m_passStarted = true;
    }
    if (m_pass < m_passes) {
        // The rows of one page, in each column slice.
        TxxGrid& g = t.Grids.first();
        // A pageRows of -1 marks the first slice. Its row count is then handed to the other slices
        // as their limit.
        int first = 0, last = -1, pageRows = -1;
        QList<int> cols = sliceColumns(g, first, &last);
        do {
            // Each slice is a form of its own, with the labels, lines and header drawn again, and
            // takes its own page or cell.
            const Origin o = nextOrigin();
            drawForm(o);
            if (m_exporting)
                exportTitleLines(true);
            g.SliceFirst = first;
            g.SliceLast = last;
            const double header = g.PrintHeader ? drawHeader(o, g, cols) : 0;
            // the first slice takes the rows that fit; each further slice draws those same rows
            const bool firstSlice = pageRows < 0;
            // With detail printing off, all remaining rows count as done, so the pass ends after
            // one round of slices.
            if (g.PrintDetail)
                pageRows = drawBody(o, g, cols, m_allCols, header, m_rows, m_pos, firstSlice ? -1 : pageRows, firstSlice);
            else
                pageRows = int(m_rows.size()) - m_pos;
            // Written after the body so that the sheet keeps the page's order: lines above,
            // header, rows, totals, lines below.
            if (m_exporting)
                exportTitleLines(false);
            first = last + 1;
            cols = sliceColumns(g, first, &last);
        } while (!cols.isEmpty() && pageRows > 0);
        // Moves on by at least one row, so a pass can't repeat the same page for ever.
        m_pos += qMax(1, pageRows);
        if (m_pos >= m_rows.size()) {
            // The grand totals may go only now, after the last slice of the last page has shown
            // them.
            for (TxxGridCol& col : g.Columns)
                col.GrandTotal.clear();
            m_passStarted = false;
            ++m_pass;
        }
    }
    return notFinished();
}

// The closing order matters: the last page break and the page count are taken while the document
// is still held, since clearing m_doc makes Done true and PagesLaidOut turn to m_pagesDone.
bool TemplatePages::notFinished() {
    if (m_pass < m_passes)
        return true;
    if (m_pageOpen)
        pageDone();
    if (m_doc->pages.isEmpty())
        newPage();
    m_pagesDone = int(m_doc->pages.size());
    m_canvas.reset();
    m_doc = nullptr;
    return false;
}

// Also rebuilds m_titleLines through drawText, so the lines of a form must be exported before the
// next form is drawn. Elements need both Visible and Print.
void TemplatePages::drawForm(Origin o) {
    m_titleLines.clear();
    TPrintTemplate& t = m_tpl;
    for (const TxxLine& l : t.Lines) {
        if (!l.Visible || !l.Print)
            continue;
        m_canvas->setPen(windowsColor(l.Color), 2);
        const QPointF from(o.x + l.Left, o.y + l.Top);
        // Direction 1 runs to the right; any other value runs downwards.
        const QPointF to = l.Direction == 1 ? from + QPointF(l.Length, 0) : from + QPointF(0, l.Length);
        m_canvas->drawLine(from, to);
    }
    for (const TxxLabel& l : t.Labels)
        if (l.Visible && l.Print)
            drawText(o, l.Font, l.Left, l.Top, l.Width, l.Height, l.HAlign, l.VAlign, l.Disperse, t.LabelValue(l), l.Name);
    for (const TxxEdit& e : t.Edits)
        if (e.Visible && e.Print)
            drawText(o, e.Font, e.Left, e.Top, e.Width, e.Height, e.HAlign, e.VAlign, e.Disperse, t.EditValue(e), e.Name);
    // Date elements are kept with the template but not drawn.

    std::stable_sort(m_titleLines.begin(), m_titleLines.end(),
                     [](const TemplateTitleLine& a, const TemplateTitleLine& b) { return a.Top < b.Top; });
    // The first sheet row takes up the blank space above it as well: a line at Top 100 with Height
    // 60 becomes 160 high.
    if (!m_titleLines.isEmpty() && m_titleLines.first().AboveGrid)
        m_titleLines.first().Height += m_titleLines.first().Top;
}

void TemplatePages::drawText(Origin o, const TxxFont& font, int left, int top, int width, int height, int hAlign,
                             int vAlign, bool disperse, const QString& text, const QString& name) {
    m_canvas->setFont(fontSpec(font, font.Size));
    const QRectF box(o.x + left, o.y + top, width, height);
    if (disperse && !text.isEmpty()) {
        // Dispersed text gives each character an equal share of the width and centres it there: 3
        // characters in 600 get 200 each. hAlign plays no part in this case.
        const double cell = double(width) / text.size();
        for (int i = 0; i < text.size(); ++i)
            m_canvas->drawText(QRectF(box.x() + i * cell, box.y(), cell, box.height()), Qt::AlignHCenter | vFlags(vAlign),
                               text.mid(i, 1), name);
    } else {
        m_canvas->drawText(box, hFlags(hAlign) | vFlags(vAlign), text, name);
    }

    // The title lines of the export.
    const bool hasGrid = !m_tpl.Grids.isEmpty();
    // Texts whose tops differ by less than 20 share a line. The comparison is with the line's
    // first text, which also sets its height and font: with a first top of 100, 115 joins and 120
    // begins a new line.
    for (TemplateTitleLine& line : m_titleLines)
        if (std::abs(line.Top - top) < 20) {
            line.Texts << qMakePair(left, text);
            return;
        }
    TemplateTitleLine line;
    line.Texts << qMakePair(left, text);
    line.Top = top;
    line.Height = height;
    line.FontSize = font.Size;
    line.Bold = font.bold();
    line.AboveGrid = hasGrid && top < m_tpl.Grids.first().Top;
    m_titleLines << line;
}

// Fixed columns before first are repeated and count towards the width. With a grid 1000 wide, a
// fixed column of 200 and four others of 300, the first slice holds columns 0, 1, 2 (800 wide; a
// third would make 1100) and the second 0, 3, 4. The first non-fixed column is taken even if it is
// too wide, so slicing always moves on.
QList<int> TemplatePages::sliceColumns(const TxxGrid& g, int first, int* last) const {
    QList<int> cols;
    double width = 0;
    int nonFixed = 0;
    *last = first - 1;
    for (int i = 0; i < g.Columns.size(); ++i) {
        const TxxGridCol& c = g.Columns[i];
        if (!c.drawn() || (i < first && !c.Fixed))
            continue;
        if (i >= first && !c.Fixed) {
            if (nonFixed > 0 && width + c.Width > g.Width)
                break;
            ++nonFixed;
        }
        width += c.Width;
        cols << i;
        *last = i;
    }
    // Fixed columns alone don't make a slice; otherwise the loops over slices would never end.
    if (nonFixed == 0)
        return {};
    return cols;
}

// Measured from the form's origin, so callers add o.x. A position equal to the number of columns
// gives the right edge of the slice.
double TemplatePages::colLeft(const TxxGrid& g, const QList<int>& cols, int position) const {
    double x = g.Left;
    for (int i = 0; i < position; ++i)
        x += g.Columns[cols[i]].Width;
    return x;
}

// Shrinks the font in two stages: first until a single line fits the height, then, if the text is
// too wide, until its wrapped lines fit. Shrinking stops at size 6, and a font already smaller
// keeps its size.
void TemplatePages::drawFitted(const QRectF& cell, const TxxFont& font, int align, const QString& text) {
    int size = qMax(1, font.Size);
    while (size > 6 && cell.height() < metrics(font, size).height())
        --size;
    bool fromTop = false;
    double lines = 1;
    double tw = metrics(font, size).horizontalAdvance(text);
    if (tw > cell.width() && cell.width() > 0) {
        // A text 250 wide in a cell 100 wide needs 3 lines. A smaller font narrows the text too,
        // so the count is taken again at each size.
        lines = std::ceil(tw / cell.width());
        while (lines * metrics(font, size).height() > cell.height() && size >= 7) {
            --size;
            tw = metrics(font, size).horizontalAdvance(text);
            lines = std::ceil(tw / cell.width());
        }
        // Text still too high at the smallest size starts at the top, so that its beginning shows;
        // centring would push the first line out of the cell.
        if (lines * metrics(font, size).height() > cell.height())
            fromTop = true;
    }
    m_canvas->setFont(fontSpec(font, size));
    // Wrapped by words; a text without breaks (a bag number, a date) is wrapped anywhere
    // rather than drawn beyond its cell.
    const int wrap = lines > 1 && !text.contains(QLatin1Char(' ')) ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    m_canvas->drawText(cell, hFlags(align) | (fromTop ? Qt::AlignTop : Qt::AlignVCenter) | wrap, text);
}

// Merges equal captions, first downwards, then across, marking covered heads as Taken so that they
// aren't drawn again. With columns No/No, Weight/Gross and Weight/Net, "No" is one cell two levels
// high, "Weight" spans two columns, and Gross and Net stand below it.
double TemplatePages::drawHeader(Origin o, TxxGrid& g, const QList<int>& cols) {
    if (cols.isEmpty())
        return 0;
    const int levels = int(g.Columns[cols.first()].Heads.size());
    for (int c : cols)
        for (TGridHead& h : g.Columns[c].Heads)
            h.Taken = false;
    const double top = o.y + g.Top;
    for (int p = 0; p < cols.size(); ++p) {
        TxxGridCol& col = g.Columns[cols[p]];
        for (int lv = 0; lv < levels; ++lv) {
            if (lv >= col.Heads.size() || col.Heads[lv].Taken)
                continue;
            const QString caption = col.Heads[lv].Caption;
            int down = 1;
            while (lv + down < levels && col.Heads[lv + down].Caption == caption)
                ++down;
            double width = col.Width;
            for (int q = p + 1; q < cols.size(); ++q) {
                TxxGridCol& next = g.Columns[cols[q]];
                bool same = true;
                // A neighbour joins only if it carries the caption on all the merged levels and
                // none of them is taken, which keeps the merged cell a rectangle.
                for (int k = lv; k < lv + down && same; ++k)
                    same = k < next.Heads.size() && next.Heads[k].Caption == caption && !next.Heads[k].Taken;
                if (!same)
                    break;
                for (int k = lv; k < lv + down; ++k)
                    next.Heads[k].Taken = true;
                width += next.Width;
            }
            for (int k = lv; k < lv + down; ++k)
                col.Heads[k].Taken = true;
            const double x = o.x + colLeft(g, cols, p);
            const double y = top + lv * g.FixHeight;
            const double h = down * g.FixHeight;
            // The inset keeps the fill off the grid lines: it ends 2 units before the cell's right
            // and lower edges.
            const QRectF cell(x + 4, y + 4, width - 6, h - 6);
            m_canvas->setBrush(windowsColor(g.FixColor));
            m_canvas->fillRect(cell);
            drawFitted(cell, g.HeaderFont, g.VLine ? 2 : col.Align, caption);
            m_canvas->setPen(windowsColor(g.LineColor), 1);
            if (g.VLine)
                m_canvas->drawLine({x + width, y}, {x + width, y + h});
            if (g.HLine)
                m_canvas->drawLine({x, y + h}, {x + width, y + h});
        }
    }
    const double height = levels * g.FixHeight;
    m_canvas->setPen(windowsColor(g.BorderColor), g.BorderWidth);
    const double left = o.x + g.Left;
    const double right = o.x + colLeft(g, cols, int(cols.size()));
    if (g.VLine) {
        m_canvas->drawLine({left, top}, {left, top + height});
        m_canvas->drawLine({right, top}, {right, top + height});
    }
    if (g.HLine)
        m_canvas->drawLine({left, top}, {right, top});
    if (m_exporting)
        exportHeader(g, cols);
    return height;
}

// The note has at least 50 units of height, and the grid's full width when the slice has no
// columns. It appears on the page only; the sheet gets just the title lines below the grid.
void TemplatePages::drawEmptyNote(Origin o, TxxGrid& g, const QList<int>& cols, double headerHeight) {
    const double left = o.x + g.Left;
    const double right = cols.isEmpty() ? left + g.Width : o.x + colLeft(g, cols, int(cols.size()));
    const double top = o.y + g.Top + headerHeight;
    m_canvas->setFont(fontSpec(g.BodyFont, g.BodyFont.Size));
    m_canvas->drawText(QRectF(left, top, right - left, qMax(g.DetailHeight, 50)), Qt::AlignCenter,
                       QStringLiteral("（无数据）"), QStringLiteral("EmptyGrid"));
    if (m_exporting) {
        exportTitleLines(false);
    }
}

// For each row, works out the texts, sets the height, draws the cells and adds to the totals, then
// decides whether another row follows. Filler rows, the total rows and the frame come after the
// rows.
int TemplatePages::drawBody(Origin o, TxxGrid& g, const QList<int>& cols, const QList<int>& sizingCols,
                            double headerHeight, const QList<int>& rows, int from, int maxRows, bool firstSlice) {
    TemplateData& data = m_tpl.GridData;
    const double top = o.y + g.Top + headerHeight;
    const double end = o.y + g.Top + g.Height;
    const double left = o.x + g.Left;
    const double right = o.x + colLeft(g, cols, int(cols.size()));
    const QFontMetricsF& fm = metrics(g.BodyFont, g.BodyFont.Size);
    // Text width is estimated from GBK bytes: one byte, half a Chinese character's width, for
    // ASCII and two for a Chinese character.
    const double halfWidth = fm.horizontalAdvance(QStringLiteral("高")) / 2;
    const double charHeight = fm.height();
    double y = top;
    double lastHeight = g.DetailHeight;
    int n = 0;
    if (m_exporting)
        m_firstBodyRow = m_sheetRow + 1;

    // With an Interval of 5, only rows 5, 10, 15 and so on get a line below them; zero or less
    // underlines each row. Vertical lines are not affected.
    auto rowLines = [&](double rowTop, double rowHeight, int number) {
        m_canvas->setPen(windowsColor(g.LineColor), 1);
        if (g.VLine)
            for (int p = 0; p < cols.size(); ++p) {
                const double x = o.x + colLeft(g, cols, p + 1);
                m_canvas->drawLine({x, rowTop}, {x, rowTop + rowHeight});
            }
        if (g.HLine && (g.Interval <= 0 || number % g.Interval == 0))
            m_canvas->drawLine({left, rowTop + rowHeight}, {right, rowTop + rowHeight});
    };

    bool noMore = false;
    while (from + n < rows.size()) {
        // CellValue reads the grid's current row, so the cursor must be moved before any text is
        // fetched.
        data.Current = rows.at(from + n);
        QStringList texts;
        double height = g.DetailHeight;
        QHash<int, QString> values;
        for (const QList<int>* set : {&cols, &sizingCols})
            for (int c : *set) {
                if (values.contains(c))
                    continue;
                const TxxGridCol& col = g.Columns[c];
                const QString text = m_tpl.CellValue(col.Field);
                values.insert(c, text);
                const double box = col.Width - 10;
                const double width = text::gbkByteLength(text) * halfWidth;
                // With a box of 100 and a half width of 20, 8 Chinese characters need 320, so 4
                // lines plus 4 units. The row never gets lower than DetailHeight.
                if (box > 0 && width > box)
                    height = qMax(height, std::ceil(width / box) * charHeight + 4);
            }
        for (int c : cols)
            texts << values.value(c);
        for (int p = 0; p < cols.size(); ++p) {
            TxxGridCol& col = g.Columns[cols[p]];
            const double x = o.x + colLeft(g, cols, p);
            drawFitted(QRectF(x + 5, y, col.Width - 10, height), g.BodyFont, col.Align, texts[p]);
            // A slice's page totals count its own rows, fixed columns included; the grand
            // totals count each row once, a fixed column in the first slice only.
            const bool grand = firstSlice || !col.Fixed;
            // DataType 1 counts rows whatever their text, blank ones included.
            if (col.DataType == 1) {
                ++col.PageTotal.Count;
                if (grand)
                    ++col.GrandTotal.Count;
            } else if (col.DataType == 2) {
                // The sum uses the text as shown. A blank or unreadable one adds zero, and a sum
                // that plus can't produce leaves the total as it was.
                const Decimal v = Decimal::parse(texts[p].trimmed()).value_or(Decimal());
                col.PageTotal.Sum = col.PageTotal.Sum.plus(v).value_or(col.PageTotal.Sum);
                if (grand)
                    col.GrandTotal.Sum = col.GrandTotal.Sum.plus(v).value_or(col.GrandTotal.Sum);
            }
        }
        if (m_exporting)
            exportRow(cols, texts, g, false);
        ++n;
        rowLines(y, height, n);
        y += height;
        lastHeight = height;
        noMore = from + n >= rows.size();
        // Tested after drawing, so a page takes at least one row however high it is. A maxRows of
        // -1 never matches, since n is 1 or more here. With page totals the room left is measured
        // against the last row's height.
        if (noMore || n == maxRows || (g.HasPageTotal ? end - y < lastHeight : y > end))
            break;
        if (end - y < g.DetailHeight)
            break;
    }
    // Empty rows are added only on the page where the data ends, and go on with the row numbers so
    // that Interval keeps its rhythm. A zero height would never reach the end, hence the check.
    if (g.FillAll && noMore && lastHeight > 0) {
        int filler = n;
        while (y + lastHeight <= end) {
            ++filler;
            rowLines(y, lastHeight, filler);
            y += lastHeight;
        }
    }
    // n is raised just to number the total row's line and then put back, as it must return data
    // rows only: Step moves m_pos on by it.
    if (g.HasPageTotal) {
        drawTotalRow(o, g, cols, y, false);
        ++n;
        rowLines(y, g.DetailHeight, n);
        y += g.DetailHeight;
        --n;
    }
    if (noMore && g.HasGrandTotal) {
        drawTotalRow(o, g, cols, y, true);
        rowLines(y, g.DetailHeight, n + 1);
        y += g.DetailHeight;
    }
    if (m_exporting) {
        for (int p = 0; p < cols.size(); ++p) {
            const TxxGridCol& col = g.Columns[cols[p]];
            // Covers the body and total rows of this slice. Sheet columns follow the position in
            // the slice, so every slice starts in column 1 below its own header.
            m_sheet.formatRange(sheet::Range{m_firstBodyRow, p + 1, qMax(m_firstBodyRow, m_sheetRow), p + 1},
                                [&](sheet::CellFormat& f) {
                                    f.hAlign = sheetAlign(col.Align);
                                    f.fontName = g.BodyFont.Name;
                                    f.fontSize = g.BodyFont.Size;
                                    f.bold = g.BodyFont.bold();
                                });
        }
        for (int r = m_firstBodyRow; r <= m_sheetRow; ++r)
            m_sheet.setRowHeight(r, rowTwips(g.DetailHeight));
    }
    m_canvas->setPen(windowsColor(g.BorderColor), g.BorderWidth);
    // Rows that grew and total rows can reach past the grid's set height; the frame then stretches
    // to enclose them.
    const double bottom = qMax(y, end);
    if (g.VLine) {
        m_canvas->drawLine({left, top}, {left, bottom});
        m_canvas->drawLine({right, top}, {right, bottom});
    }
    if (g.HLine) {
        if (headerHeight <= 0)
            m_canvas->drawLine({left, top}, {right, top});
        m_canvas->drawLine({left, bottom}, {right, bottom});
    }
    return n;
}

// PageType 0 shows a column's total in the page row, 1 in the grand row, 2 in both. Other columns
// put in an empty text, which keeps texts in step with cols.
void TemplatePages::drawTotalRow(Origin o, TxxGrid& g, const QList<int>& cols, double y, bool grand) {
    QStringList texts;
    for (int c : cols) {
        const TxxGridCol& col = g.Columns[c];
        const bool shown = grand ? (col.PageType == 1 || col.PageType == 2) : (col.PageType == 0 || col.PageType == 2);
        const QString text = grand ? col.GrandTotal.Text : col.PageTotal.Text;
        QString value;
        if (shown && (!text.isEmpty() || col.DataType == 1 || col.DataType == 2)) {
            value = col.totalValue(grand);
            // When totalValue hands back the column's Field itself, ignoring case, there is no
            // finished total yet, and the value is reckoned from the expression.
            if (col.DataType == 0 && !col.Field.isEmpty() && value.compare(col.Field, Qt::CaseInsensitive) == 0)
                value = CalcTotalExpression(g, col.Field, grand);
        }
        texts << value;
    }
    for (int p = 0; p < cols.size(); ++p) {
        const TxxGridCol& col = g.Columns[cols[p]];
        const double x = o.x + colLeft(g, cols, p);
        drawFitted(QRectF(x + 5, y, col.Width - 10, g.DetailHeight), g.BodyFont, col.Align, texts[p]);
    }
    // The page totals start again; the grand totals stay for the further slices' grand-total rows.
    if (!grand)
        for (TxxGridCol& col : g.Columns)
            col.PageTotal.clear();
    if (m_exporting)
        exportRow(cols, texts, g, true);
}

void TemplatePages::exportTitleLines(bool above) {
    // A title spans the grid's columns (those of its first slice).
    int gridCols = 0;
    if (!m_tpl.Grids.isEmpty()) {
        int last = -1;
        gridCols = int(sliceColumns(m_tpl.Grids.first(), 0, &last).size());
    }
    // The lines above the grid are written before the first header, when the sheet may have no
    // columns yet; the first slice's column count then sets the span.
    const int lastCol = qMax(1, qMax(m_sheet.maxCol(), gridCols));
    for (const TemplateTitleLine& line : m_titleLines) {
        if (line.AboveGrid != above)
            continue;
        const int row = ++m_sheetRow;
        m_sheet.setText(row, 1, line.text());
        m_sheet.merge(sheet::Range{row, 1, row, lastCol});
        m_sheet.formatRange(sheet::Range{row, 1, row, 1}, [&](sheet::CellFormat& f) {
            f.fontName = QStringLiteral("宋体");
            f.fontSize = line.FontSize;
            f.bold = line.Bold;
            f.hAlign = line.Bold ? sheet::HAlign::Center : sheet::HAlign::Left;
        });
        m_sheet.setRowHeight(row, rowTwips(line.Height));
    }
}

// Needs at least one column, which drawHeader ensures by returning early. All captions are written
// first, because the merging below compares the cells' texts and not the Taken flags, which
// drawHeader has already set.
void TemplatePages::exportHeader(TxxGrid& g, const QList<int>& cols) {
    const int levels = int(g.Columns[cols.first()].Heads.size());
    const int firstRow = m_sheetRow + 1;
    for (int lv = 0; lv < levels; ++lv) {
        const int row = ++m_sheetRow;
        for (int p = 0; p < cols.size(); ++p) {
            const TxxGridCol& col = g.Columns[cols[p]];
            // value() gives a default head where a column has fewer levels than the first one.
            m_sheet.setText(row, p + 1, col.Heads.value(lv).Caption);
            m_sheet.setColWidth(p + 1, p + 1, colUnits(col.Width));
        }
        m_sheet.setRowHeight(row, rowTwips(g.FixHeight));
    }
    // Merged captions: equal neighbours across and down.
    for (int p = 0; p < cols.size(); ++p)
        for (int lv = 0; lv < levels; ++lv) {
            const int row = firstRow + lv;
            if (m_sheet.mergeAt(row, p + 1))
                continue;
            const QString caption = m_sheet.text(row, p + 1);
            int down = 0, across = 0;
            while (lv + down + 1 < levels && m_sheet.text(row + down + 1, p + 1) == caption)
                ++down;
            // Takes a sheet column counted from 1, so the neighbour of p = 0 is column 2, which is
            // p + across + 2 with across at 0. The neighbour must match over the full merged
            // height and not be part of another merge.
            auto sameColumn = [&](int col) {
                for (int k = 0; k <= down; ++k)
                    if (m_sheet.text(row + k, col) != caption || m_sheet.mergeAt(row + k, col))
                        return false;
                return true;
            };
            while (p + across + 1 < int(cols.size()) && sameColumn(p + across + 2))
                ++across;
            if (down > 0 || across > 0)
                m_sheet.merge(sheet::Range{row, p + 1, row + down, p + 1 + across});
        }
    m_sheet.formatRange(sheet::Range{firstRow, 1, m_sheetRow, int(cols.size())}, [&](sheet::CellFormat& f) {
        f.fontName = g.HeaderFont.Name;
        f.fontSize = g.HeaderFont.Size;
        f.bold = g.HeaderFont.bold();
        f.hAlign = g.VLine ? sheet::HAlign::Center : sheet::HAlign::General;
        f.vAlign = sheet::VAlign::Center;
    });
}

bool TemplatePages::numberCell(const TxxGridCol& col, bool totals) const {
    // A total row's counts and sums are numbers.
    if (totals)
        return true;
    // A detail cell is a number when its field is declared one, or when it is reckoned from
    // fields; a text field (a bag or document number, a date as digits, a code), a joined text
    // and a system value stay texts whatever they look like.
    const QString field = col.Field.trimmed();
    if (field.isEmpty() || IsSystemValueName(field))
        return false;
    const TemplateData& data = m_tpl.GridData;
    const int c = data.columnIndex(field);
    // A column of the grid data decides by its declared type; only a field that is no column is
    // examined as an expression, where "||" joins texts and any other operator gives a number.
    if (c >= 0)
        return sheet::IsNumberType(data.Types.value(c));
    const QString op = ExpressionOperator(field);
    return !op.isEmpty() && op != QLatin1String("||");
}

void TemplatePages::exportRow(const QList<int>& cols, const QStringList& texts, const TxxGrid& g, bool totals) {
    const int row = ++m_sheetRow;
    for (int p = 0; p < cols.size() && p < texts.size(); ++p) {
        if (numberCell(g.Columns[cols[p]], totals))
            m_sheet.setTyped(row, p + 1, texts[p]);
        else
            m_sheet.setText(row, p + 1, texts[p]);
    }
}

// Blank text gives 1 to pageCount. With 10 pages, "3-99" gives 3 to 10, "12" gives 10 to 10, and
// "-4" gives 1 to 4, as the missing number counts as 1. On false, from and to are left untouched;
// message may be null.
bool ParsePageRange(const QString& text, int pageCount, int* from, int* to, QString* message) {
    const QString t = text.trimmed();
    auto number = [](const QString& s) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        return ok ? v : 1;
    };
    int a = 1, b = pageCount;
    if (!t.isEmpty()) {
        const qsizetype dash = t.indexOf(QLatin1Char('-'));
        if (dash >= 0) {
            a = number(t.left(dash));
            b = number(t.mid(dash + 1));
        } else {
            a = b = number(t);
        }
    }
    // Checked before clamping: with 10 pages, "20-15" is refused, whereas clamped first it would
    // pass as 10 to 10.
    if (a > b) {
        if (message)
            *message = QStringLiteral("页码范围 %1 不正确：起始页大于结束页").arg(t);
        return false;
    }
    a = qBound(1, a, qMax(1, pageCount));
    b = qBound(1, b, qMax(1, pageCount));
    *from = a;
    *to = b;
    return true;
}
