// Saving a sheet as an .xlsx workbook (libxlsxwriter) and reading one back (minizip and Qt's
// XML reader): values, fonts, alignment, wrap, lines, fills, number formats, merges, row
// heights, column widths and frozen rows.
#include "platform/sheet/Sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace sheet {

namespace {

// Packs a colour as 0xRRGGBB, the form libxlsxwriter takes: (255, 128, 0) gives 0xFF8000. The
// alpha channel is dropped.
uint32_t rgb(const QColor& c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// The text under which saveXlsx caches the library format of a look. It must name each field that
// makeFormat reads: with one left out, two cells differing just in that field would share the
// format made for the first. The date flag is absent because makeFormat does not use it.
QString formatKey(const CellFormat& f)
{
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9|%10|%11|%12%13%14%15|%16|%17")
        .arg(f.fontName).arg(f.fontSize).arg(f.bold).arg(f.italic).arg(f.underline).arg(f.strikeOut)
        .arg(f.fontColor.name()).arg(int(f.hAlign)).arg(int(f.vAlign)).arg(f.wrap).arg(int(f.numberFormat))
        .arg(f.left).arg(f.right).arg(f.top).arg(f.bottom).arg(f.borderColor.name())
        .arg(f.fill.isValid() ? f.fill.name() : QString());
}

// Null for General, so that makeFormat leaves the library's default in place. The currency code
// has a second section for negative numbers, which puts the sign after the symbol: -1234.5 shows
// as ¥-1,234.50. numberFormatOf maps these codes back to the same values on loading.
const char* numberFormatCode(NumberFormat f)
{
    switch (f) {
    case NumberFormat::Currency: return "\"¥\"#,##0.00;\"¥\"-#,##0.00";
    case NumberFormat::Thousands: return "#,##0.00";
    case NumberFormat::Percent: return "0.00%";
    case NumberFormat::General: break;
    }
    return nullptr;
}

// Builds a library format with the look of f. The workbook owns the result and frees it in
// workbook_close, so callers keep the pointer no longer than that and do not free it. Each call
// adds another format to the workbook, which is why saveXlsx calls it through its caches.
lxw_format* makeFormat(lxw_workbook* wb, const CellFormat& f)
{
    lxw_format* x = workbook_add_format(wb);
    const QByteArray font = f.fontName.toUtf8();
    format_set_font_name(x, font.constData());
    format_set_font_size(x, f.fontSize);
    if (f.bold) format_set_bold(x);
    if (f.italic) format_set_italic(x);
    if (f.underline) format_set_underline(x, LXW_UNDERLINE_SINGLE);
    if (f.strikeOut) format_set_font_strikeout(x);
    // Black is what a format has by default, so it is not written.
    if (f.fontColor != Qt::black) format_set_font_color(x, rgb(f.fontColor));
    switch (f.hAlign) {
    case HAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(x, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
    case HAlign::General: break;
    }
    switch (f.vAlign) {
    case VAlign::Top: format_set_align(x, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(x, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Bottom: format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM); break;
    }
    if (f.wrap) format_set_text_wrap(x);
    if (const char* code = numberFormatCode(f.numberFormat)) format_set_num_format(x, code);
    const uint32_t line = rgb(f.borderColor);
    // A side holds a line style, with 0 for no line. kDoubleLine becomes a double border and other
    // non-zero styles a thin one; the four sides share one colour.
    const auto border = [](int style) { return uint8_t(style == kDoubleLine ? LXW_BORDER_DOUBLE : LXW_BORDER_THIN); };
    if (f.left) { format_set_left(x, border(f.left)); format_set_left_color(x, line); }
    if (f.right) { format_set_right(x, border(f.right)); format_set_right_color(x, line); }
    if (f.top) { format_set_top(x, border(f.top)); format_set_top_color(x, line); }
    if (f.bottom) { format_set_bottom(x, border(f.bottom)); format_set_bottom_color(x, line); }
    if (f.fill.isValid()) {
        // The colour of a solid fill is given as the background. libxlsxwriter writes it to the
        // file as fgColor, the element readStyles takes the fill from.
        format_set_pattern(x, LXW_PATTERN_SOLID);
        format_set_bg_color(x, rgb(f.fill));
    }
    return x;
}

// A text that reads as a number, shown as it stands: an optional "-", digits without a leading
// zero (a lone 0 before the point), optional decimals, at most 15 significant digits. A code
// such as "0201" or a long bag number stays a text, as a number would change its digits.
bool numberOfText(const QString& text, double* value, int* decimals)
{
    static const QRegularExpression shape(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    // Integer and decimal digits are counted together, without leading zeros but with one digit
    // left at least: "0.05" gives "005", then "5", one significant digit. Trailing zeros do count.
    QString digits = m.captured(1) + m.captured(3);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // A double is sure to keep 15 decimal digits and no more. "12345678901234.50" has 16, so it
    // stays a text.
    if (digits.size() > 15)
        return false;
    // The outputs are set from here on, after shape and length have passed. The decimals are
    // counted as typed, so "1.50" gives 1.5 with 2 decimals and can be shown again as 1.50.
    bool ok = false;
    *value = text.toDouble(&ok);
    *decimals = int(m.captured(3).size());
    return ok;
}

QString err(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

// Writes the plain cells first, then the merged areas over them, then page breaks, frozen rows and
// grid lines. Once the workbook exists, an error is kept in e instead of returned at once, so that
// each path reaches workbook_close, which frees the workbook.
bool Sheet::saveXlsx(const QString& path, QString* error) const
{
    // Sets the message if the caller wants one, and returns false so that a caller can write
    // "return fail(...)". The two-argument arg() replaces both places in one pass, so a "%2"
    // within the path is left alone.
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("保存文件\"%1\"失败：%2").arg(path, why);
        return false;
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("没有文件名"));
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        return fail(QStringLiteral("无法创建工作簿"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    QHash<QString, lxw_format*> formats;
    // Gives equal looks one shared format: a thousand cells with the same formatKey cause a single
    // makeFormat call. As the format is shared, it must not be changed after this.
    auto fmt = [&](const CellFormat& f) {
        const QString k = formatKey(f);
        auto it = formats.constFind(k);
        if (it != formats.cend())
            return *it;
        lxw_format* x = makeFormat(wb, f);
        formats.insert(k, x);
        return x;
    };
    // A typed text that reads as a number is written as a number, as typing it into the sheet
    // would make it, with as many decimals shown as it has; any other text is written as a text.
    QHash<QString, lxw_format*> decimalFormats;
    // Writes one cell and returns the library's error. Rows and columns count from 1 in the sheet
    // and from 0 in the library, so B12 (12, 2) goes to (11, 1).
    auto write = [&](int r, int c, const QVariant& v, const CellFormat& f, bool typed) {
        // The stored type decides here: a double is written as a number at once, while other types
        // go on as their text.
        if (v.typeId() == QMetaType::Double)
            return worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), v.toDouble(), fmt(f));
        const QString text = v.isValid() ? v.toString() : QString();
        // An empty cell is still written, as a blank, because its lines and fill would be lost
        // otherwise.
        if (text.isEmpty())
            return worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), fmt(f));
        double number = 0;
        int decimals = 0;
        // A text in a cell with a date format stays a text, even when it reads as a number.
        if (typed && !f.date && numberOfText(text, &number, &decimals)) {
            lxw_format* x = fmt(f);
            // A cell with its own number format keeps it. For General, "1.50" is written as 1.5
            // with the format "0.00", while "12" has no decimals and uses the plain format.
            if (decimals > 0 && f.numberFormat == NumberFormat::General) {
                // The same look needs one format per count of decimals, so the count joins the
                // key: "1.5" and "1.50" in cells of equal look get two formats.
                const QString k = formatKey(f) + QStringLiteral("|") + QString::number(decimals);
                x = decimalFormats.value(k);
                if (!x) {
                    // A new format is made because the one from fmt(f) is shared with other cells,
                    // which would all take on this number format.
                    x = makeFormat(wb, f);
                    format_set_num_format(x, (QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))).toUtf8().constData());
                    decimalFormats.insert(k, x);
                }
            }
            return worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), number, x);
        }
        return worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), text.toUtf8().constData(), fmt(f));
    };
    // What lies beyond the sheet's bounds is left out of the file; the loops below test against
    // these two limits.
    const int rows = qMin(m_maxRow, kMaxRows);
    const int cols = qMin(m_maxCol, kMaxCols);
    for (int c = 1; c <= cols; ++c) {
        // Widths are kept in 1/256 of a character, so 2048 is written as 8 characters. A width of
        // 0 stands for a hidden column and is written with the hidden option; loadXlsx turns that
        // back into 0.
        const int w = colWidth(c);
        lxw_row_col_options hidden{1, 0, 0};
        worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w / 256.0, nullptr, w == 0 ? &hidden : nullptr);
    }
    // Heights are kept in twentieths of a point: 300 is written as 15 points. Rows without an
    // entry keep the default height.
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        if (it.key() >= 1 && it.key() <= rows)
            worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value() / 20.0, nullptr);
    lxw_error e = LXW_NO_ERROR;
    // The loop stops at the first error, which e then carries to the end.
    for (auto it = m_cells.cbegin(); it != m_cells.cend() && e == LXW_NO_ERROR; ++it) {
        // A cell's key holds the row in the upper 32 bits and the column in the lower 32.
        const int r = int(it.key() >> 32);
        const int c = int(it.key() & 0xFFFFFFFF);
        if (r > rows || c > cols)
            continue;
        // True for a cell inside a merged area other than its top-left one. The top-left cell is
        // written here as well, which matters for an area that is clipped to that one cell and
        // skipped below.
        bool mergedTail = false;
        if (const Range* m = mergeAt(r, c))
            mergedTail = m->row1 != r || m->col1 != c;
        if (mergedTail)
            continue; // written with its merged area below
        e = write(r, c, it->value, it->format, it->typed);
    }
    // Merged areas come after the plain cells because worksheet_merge_range writes to each cell of
    // its area and would have its formats and blanks replaced otherwise.
    for (const Range& m : m_merges) {
        if (e != LXW_NO_ERROR || m.row1 > rows || m.col1 > cols)
            continue;
        const Range clipped{m.row1, m.col1, qMin(m.row2, rows), qMin(m.col2, cols)};
        // The library refuses to merge a single cell. With 100 columns as the limit, an area over
        // columns 100 to 102 in one row shrinks to one cell, which the loop above has already
        // written.
        if (clipped.row1 == clipped.row2 && clipped.col1 == clipped.col2)
            continue;
        const CellFormat first = format(m.row1, m.col1);
        const QVariant v = value(m.row1, m.col1);
        // Whether the text was typed is kept in the stored cell, so it is looked up there; a
        // top-left cell that is not stored counts as not typed.
        const auto head = m_cells.constFind(key(m.row1, m.col1));
        const bool typed = head != m_cells.cend() && head->typed;
        // Merges with an empty text, which leaves blanks in the first cell's format over the whole
        // area. The value follows in a second write, so that a number stays a number instead of
        // becoming the merge's text.
        e = worksheet_merge_range(ws, lxw_row_t(clipped.row1 - 1), lxw_col_t(clipped.col1 - 1),
                                  lxw_row_t(clipped.row2 - 1), lxw_col_t(clipped.col2 - 1), "", fmt(first));
        if (e == LXW_NO_ERROR && (v.typeId() == QMetaType::Double || !v.toString().isEmpty()))
            e = write(m.row1, m.col1, v, first, typed);
        // The other cells of the area keep their own lines; only the cells that exist are
        // visited, as an area may cover the whole sheet.
        for (auto it = m_cells.cbegin(); it != m_cells.cend() && e == LXW_NO_ERROR; ++it) {
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xFFFFFFFF);
            // Replaces the blank the merge has put here with one in the cell's own format. The
            // top-left cell is passed over, as a blank would erase the value just written.
            if (clipped.contains(r, c) && (r != m.row1 || c != m.col1))
                e = worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), fmt(it->format));
        }
    }
    std::vector<lxw_row_t> breaks;
    for (int row : pageBreaks)
        if (row > 0 && row <= rows)
            breaks.push_back(lxw_row_t(row)); // a break after row n sits before 0-based row n
    if (!breaks.empty() && e == LXW_NO_ERROR) {
        // The library reads the list up to a 0, so one must close it. The test on row above keeps
        // a 0 from ending the list early.
        breaks.push_back(0);
        e = worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    // The library takes the first row that scrolls, counted from 0. For 2 frozen rows that is
    // index 2, the third row, so the count can be passed as it is.
    if (frozenRows > 0)
        worksheet_freeze_panes(ws, lxw_row_t(frozenRows), 0);
    if (!showGridLines)
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    // Closing writes the file and frees the workbook with its sheet and formats, so it runs before
    // the errors are looked at. An error from the cells came first and is reported in preference
    // to the one from closing.
    const lxw_error closed = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        return fail(err(e));
    if (closed != LXW_NO_ERROR)
        return fail(err(closed));
    return true;
}

// ---- reading ------------------------------------------------------------------------------

namespace {

// Owns an open archive and closes it when it goes out of scope, so loadXlsx can return from
// anywhere. It cannot be copied, as two copies would close the same handle.
class ZipReader {
public:
    // When the archive cannot be opened the handle is null: isOpen() is then false and read()
    // answers Missing.
    explicit ZipReader(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    bool isOpen() const { return m_zip != nullptr; }

    // Missing also stands for a part that is there but cannot be opened or unpacked. The output
    // holds data only with Read; it is empty with the other two.
    enum Result { Read, Missing, TooLarge };
    // A part of the archive, read only up to the cap whatever its header says.
    Result read(const char* name, QByteArray* out, qint64 cap)
    {
        out->clear();
        if (!m_zip || unzLocateFile(m_zip, name, 0) != UNZ_OK)
            return Missing;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Missing;
        // A part that declares too large a size is turned down before anything is unpacked.
        if (info.uncompressed_size > quint64(cap))
            return TooLarge;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return Missing;
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0) {
            // Counts the bytes really unpacked, for a header that states too small a size. The
            // test comes before the append, so the output does not grow past the cap.
            if (out->size() + n > cap) {
                unzCloseCurrentFile(m_zip);
                out->clear();
                return TooLarge;
            }
            out->append(buf, n);
        }
        // The last read gives 0 at the end of the part and a negative number on an error. Closing
        // then compares the checksum, so a damaged part is emptied and reported as Missing.
        const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (!ok)
            out->clear();
        return ok ? Read : Missing;
    }

private:
    unzFile m_zip;
};

// "B12" -> row 12, column 2; false for anything else, or for a cell beyond the sheet's bounds.
bool parseCellRef(QStringView ref, int* row, int* col)
{
    int c = 0;
    int i = 0;
    // Letters are digits of base 26 from A = 1 to Z = 26: "AB" is 1 * 26 + 2 = 28. Stopping after
    // four keeps the number small (ZZZZ is 475254); a fifth letter is left in the rest and makes
    // the row number fail.
    while (i < ref.size() && i < 4) {
        const char16_t u = QChar(ref[i]).toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        c = c * 26 + (u - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The outputs are written only when both numbers are within bounds, so after a failure the
    // caller's variables still hold their former values.
    if (!ok || c < 1 || c > Sheet::kMaxCols || r < 1 || r > Sheet::kMaxRows)
        return false;
    *row = r;
    *col = c;
    return true;
}

// A size in a file, as a whole number within [0, limit] (a huge or invalid number does not
// overflow).
int boundedRound(double v, int limit)
{
    // Written as a negation so that NaN, which fails each comparison, gives 0 along with zero and
    // negative sizes.
    if (!(v > 0))
        return 0;
    // The limit is tested before rounding, as qRound cannot represent a number beyond the range of
    // int.
    return v >= limit ? limit : qRound(v);
}

// Takes "AARRGGBB" or "RRGGBB" and drops the alpha: "FFFF0000" gives #FF0000. Another length gives
// an invalid colour, which counts as no fill where a fill is read.
QColor argb(QStringView v)
{
    if (v.size() == 8)
        return QColor(QLatin1Char('#') + v.mid(2).toString());
    if (v.size() == 6)
        return QColor(QLatin1Char('#') + v.toString());
    return {};
}

// The tables of the styles part. Fonts, borders and fills are found by their position, number
// formats by their id; xfs holds the finished formats put together from them, and is the table a
// cell's style index points into.
struct Styles {
    QList<CellFormat> fonts;   // font part only
    struct Border { int l = 0, r = 0, t = 0, b = 0; QColor color = Qt::black; };
    QList<Border> borders;
    QList<QColor> fills;
    QHash<int, QString> numFmts;
    QList<CellFormat> xfs;
};

NumberFormat numberFormatOf(int id, const QString& code)
{
    if (id == 10 || code.contains(QLatin1Char('%')))
        return NumberFormat::Percent;
    if (code.contains(QStringLiteral("¥")) || code.contains(QLatin1Char('$')) || id == 7 || id == 8)
        return NumberFormat::Currency;
    if (id == 4 || code.contains(QLatin1Char(',')))
        return NumberFormat::Thousands;
    return NumberFormat::General;
}

// Built-in date and time formats, and codes that show a year, day, hour or second (quoted
// texts, escaped characters and bracketed colours left out).
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // Walks through the code once and skips what is not a placeholder. [Red]0.0"days" shows no
    // date, as its letters are in brackets or quotes, while yyyy-mm is one at its first letter.
    // The letter m is not tested, as it can mean months or minutes.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\')) {
            // Skips the character after the backslash, which is shown literally: the d in \d is no
            // day.
            ++i;
        } else if (c == QLatin1Char('[')) {
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            // A stray "]" must not take the depth below 0, or the test for depth 0 would fail for
            // the rest of the code.
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0 && QStringLiteral("yYdDhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

// Reads the part in one pass. The start of an entry resets its working value, the child elements
// fill it in, and its end appends it, so that an entry's position equals its id in the file.
// Formats are resolved as they are met, which works because fonts, fills and borders stand before
// cellXfs. An empty part gives empty tables, and cells then keep their default format.
Styles readStyles(const QByteArray& data)
{
    Styles s;
    QXmlStreamReader x(data);
    QString section;
    CellFormat font;
    Styles::Border border;
    QString side;
    QColor fill;
    CellFormat xf;
    bool inXf = false;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView n = x.name();
        if (x.isStartElement()) {
            const QXmlStreamAttributes a = x.attributes();
            // The section tells apart elements with the same name, such as the color of a font and
            // of a border. cellStyleXfs is among them so that its xf entries are not taken for
            // cell formats, which would shift the indexes.
            if (n == QLatin1String("fonts") || n == QLatin1String("borders") || n == QLatin1String("fills")
                || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") || n == QLatin1String("numFmts"))
                section = n.toString();
            else if (n == QLatin1String("numFmt"))
                s.numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (section == QLatin1String("fonts")) {
                // A bare b or i element switches the style on, and val="0" switches it off. Sizes
                // are rounded to half points by doubling, kept from 0.5 to 409: 10.3 becomes 20.6,
                // then 21, then 10.5.
                if (n == QLatin1String("font")) font = CellFormat();
                else if (n == QLatin1String("b")) font.bold = a.value(QLatin1String("val")) != QLatin1String("0");
                else if (n == QLatin1String("i")) font.italic = a.value(QLatin1String("val")) != QLatin1String("0");
                else if (n == QLatin1String("u")) font.underline = true;
                else if (n == QLatin1String("strike")) font.strikeOut = true;
                else if (n == QLatin1String("sz")) font.fontSize = qBound(1, boundedRound(a.value(QLatin1String("val")).toDouble() * 2, 409 * 2), 409 * 2) / 2.0;
                else if (n == QLatin1String("name")) font.fontName = a.value(QLatin1String("val")).toString();
                else if (n == QLatin1String("color") && a.hasAttribute(QLatin1String("rgb"))) font.fontColor = argb(a.value(QLatin1String("rgb")));
            } else if (section == QLatin1String("borders")) {
                if (n == QLatin1String("border")) border = Styles::Border();
                else if (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") || n == QLatin1String("bottom")) {
                    side = n.toString();
                    // Side elements are present even where there is no line, so the style
                    // attribute decides: a left element without one, or with "none", gives 0.
                    const int on = a.hasAttribute(QLatin1String("style")) && a.value(QLatin1String("style")) != QLatin1String("none") ? 1 : 0;
                    if (side == QLatin1String("left")) border.l = on;
                    else if (side == QLatin1String("right")) border.r = on;
                    else if (side == QLatin1String("top")) border.t = on;
                    else border.b = on;
                } else if (n == QLatin1String("color") && a.hasAttribute(QLatin1String("rgb")))
                    border.color = argb(a.value(QLatin1String("rgb")));
            } else if (section == QLatin1String("fills")) {
                // A solid fill has its visible colour in fgColor. A colour given in another way
                // than rgb leaves the fill invalid, that is, no fill.
                if (n == QLatin1String("fill")) fill = QColor();
                else if (n == QLatin1String("fgColor") && a.hasAttribute(QLatin1String("rgb"))) fill = argb(a.value(QLatin1String("rgb")));
            } else if (section == QLatin1String("cellXfs")) {
                if (n == QLatin1String("xf")) {
                    inXf = true;
                    const int f = a.value(QLatin1String("fontId")).toInt();
                    // Copying the font entry also clears the lines, fill and alignment of the
                    // previous xf, so this must come before the other parts are set. An index
                    // outside the table gives a default format.
                    xf = f >= 0 && f < s.fonts.size() ? s.fonts[f] : CellFormat();
                    const int b = a.value(QLatin1String("borderId")).toInt();
                    if (b > 0 && b < s.borders.size()) {
                        const auto& bb = s.borders[b];
                        xf.left = bb.l; xf.right = bb.r; xf.top = bb.t; xf.bottom = bb.b; xf.borderColor = bb.color;
                    }
                    const int fi = a.value(QLatin1String("fillId")).toInt();
                    // The file format reserves the first two fills, none and a grey pattern, so
                    // real colours start at index 2.
                    if (fi > 1 && fi < s.fills.size())
                        xf.fill = s.fills[fi];
                    const int nf = a.value(QLatin1String("numFmtId")).toInt();
                    // For a built-in id the lookup gives an empty code, and the two functions go
                    // by the id alone.
                    xf.numberFormat = numberFormatOf(nf, s.numFmts.value(nf));
                    xf.date = isDateFormat(nf, s.numFmts.value(nf));
                } else if (n == QLatin1String("alignment") && inXf) {
                    // Alignments the sheet does not know fall back: "justify" becomes General
                    // horizontally and Bottom vertically, and a missing attribute does the same.
                    const QStringView h = a.value(QLatin1String("horizontal"));
                    xf.hAlign = h == QLatin1String("left") ? HAlign::Left : h == QLatin1String("center") ? HAlign::Center
                              : h == QLatin1String("right") ? HAlign::Right : HAlign::General;
                    const QStringView v = a.value(QLatin1String("vertical"));
                    xf.vAlign = v == QLatin1String("top") ? VAlign::Top : v == QLatin1String("center") ? VAlign::Center : VAlign::Bottom;
                    xf.wrap = a.value(QLatin1String("wrapText")) == QLatin1String("1");
                }
            }
        } else if (x.isEndElement()) {
            // Entries are appended only inside their own section. The section is cleared at its
            // end, so the fonts and fills of conditional formats later in the part do not enter
            // the tables.
            if (n == QLatin1String("font") && section == QLatin1String("fonts")) s.fonts << font;
            else if (n == QLatin1String("border") && section == QLatin1String("borders")) s.borders << border;
            else if (n == QLatin1String("fill") && section == QLatin1String("fills")) s.fills << fill;
            else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) { s.xfs << xf; inXf = false; }
            else if (n == section) section.clear();
        }
    }
    return s;
}

// Gives one text per si element; cells refer to it by position, so an empty si is appended too.
// The runs of a rich text are joined: "ab" and "cd" in two runs give "abcd".
QStringList readSharedStrings(const QByteArray& data)
{
    QStringList out;
    QXmlStreamReader x(data);
    QString current;
    bool inSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // Phonetic runs (rPh) have t elements of their own and are skipped whole, or the
            // reading aid would be added to the text.
            if (x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
            else if (x.name() == QLatin1String("t") && inSi) current += x.readElementText();
            else if (x.name() == QLatin1String("rPh")) x.skipCurrentElement();
        } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
            out << current;
            inSi = false;
        }
    }
    return out;
}

// The attribute of that local name, whatever its namespace prefix ("r:id").
QString attribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    // The prefix bound to a namespace may differ from file to file, so the local name is compared.
    // The result is empty when there is no such attribute.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// The archive part of the worksheet to read: the one named (case ignored), or the workbook's
// active sheet. A workbook without its list of sheets is read from its first sheet part.
// Empty, with the reason, when there is no such sheet or the list is too large.
QByteArray worksheetPart(ZipReader& zip, const QString& sheetName, QString* why)
{
    const QByteArray firstPart = QByteArrayLiteral("xl/worksheets/sheet1.xml");
    QByteArray workbookXml, relsXml;
    const qint64 cap = Sheet::kMaxPartBytes;
    // The workbook gives the sheets and their relation ids, the second part maps those ids to
    // paths. If either is missing its text is empty, and the fallbacks below take over.
    const ZipReader::Result book = zip.read("xl/workbook.xml", &workbookXml, cap);
    const ZipReader::Result rels = zip.read("xl/_rels/workbook.xml.rels", &relsXml, cap);
    if (book == ZipReader::TooLarge || rels == ZipReader::TooLarge) {
        *why = QStringLiteral("文件解压后超过 %1 MB，不予读取").arg(cap / (1024 * 1024));
        return {};
    }
    struct Entry {
        QString name, relation;
    };
    QList<Entry> sheets;
    int active = 0;
    bool viewSeen = false;
    QXmlStreamReader x(workbookXml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        // A workbook may have several views; the first one decides which sheet is active. The
        // index counts from 0, and a view without it means the first sheet.
        if (x.name() == QLatin1String("workbookView") && !viewSeen) {
            viewSeen = true;
            active = attribute(x.attributes(), QLatin1String("activeTab")).toInt();
        } else if (x.name() == QLatin1String("sheet")) {
            sheets << Entry{attribute(x.attributes(), QLatin1String("name")), attribute(x.attributes(), QLatin1String("id"))};
        }
    }
    int chosen = -1;
    if (!sheetName.isEmpty()) {
        for (int i = 0; i < sheets.size() && chosen < 0; ++i)
            if (sheets[i].name.compare(sheetName, Qt::CaseInsensitive) == 0)
                chosen = i;
        // A name that was asked for and is not found is an error: falling back to another sheet
        // would load the wrong data unnoticed.
        if (chosen < 0) {
            *why = QStringLiteral("工作簿中没有名为\"%1\"的工作表").arg(sheetName);
            return {};
        }
    } else if (sheets.isEmpty()) {
        return firstPart;
    } else {
        // An active index outside the list falls back to the first sheet.
        chosen = active >= 0 && active < sheets.size() ? active : 0;
    }
    QXmlStreamReader r(relsXml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        if (attribute(r.attributes(), QLatin1String("Id")) != sheets[chosen].relation)
            continue;
        const QString target = attribute(r.attributes(), QLatin1String("Target"));
        // A target is relative to the xl folder unless it starts with a slash:
        // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" give the same path. Archive
        // names have no leading slash, so it is cut off.
        return (target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target).toUtf8();
    }
    // Without a matching relation the usual naming by position is tried: the second sheet is
    // looked for as sheet2.xml.
    return QStringLiteral("xl/worksheets/sheet%1.xml").arg(chosen + 1).toUtf8();
}

} // namespace

// Reads the file into a separate Sheet and moves it into this one as the very last step, so a
// failed load leaves the present contents untouched. Shared strings and styles are read before the
// cells, which refer to both by index.
bool Sheet::loadXlsx(const QString& path, QString* error, const QString& sheetName)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("打开文件\"%1\"失败：%2").arg(path, why);
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("文件不存在"));
    ZipReader zip(path);
    if (!zip.isOpen())
        return fail(QStringLiteral("不是有效的工作簿文件"));
    const QString tooLarge = QStringLiteral("文件解压后超过 %1 MB，不予读取").arg(kMaxPartBytes / (1024 * 1024));
    QString why;
    const QByteArray part = worksheetPart(zip, sheetName, &why);
    if (part.isEmpty())
        return fail(why);
    QByteArray sheetXml, stringsXml, stylesXml;
    switch (zip.read(part.constData(), &sheetXml, kMaxPartBytes)) {
    case ZipReader::Missing: return fail(QStringLiteral("工作簿中没有工作表"));
    case ZipReader::TooLarge: return fail(tooLarge);
    case ZipReader::Read: break;
    }
    // Both parts may be absent, for instance in a workbook of plain numbers, so only their size is
    // an error here. Missing ones give empty tables.
    if (zip.read("xl/sharedStrings.xml", &stringsXml, kMaxPartBytes) == ZipReader::TooLarge
        || zip.read("xl/styles.xml", &stylesXml, kMaxPartBytes) == ZipReader::TooLarge)
        return fail(tooLarge);
    const QStringList strings = readSharedStrings(stringsXml);
    const Styles styles = readStyles(stylesXml);
    const QString outside = QStringLiteral("单元格超出工作表范围（%1 行，%2 列）").arg(kMaxRows).arg(kMaxCols);

    Sheet s;
    QXmlStreamReader x(sheetXml);
    // The reader yields a flat run of elements, so these four carry the current cell from its c
    // element to the v or t that follows. A row of 0 means there is no current cell.
    int row = 0, col = 0;
    QString type;
    int style = 0;
    QList<Range> merges;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView n = x.name();
        const QXmlStreamAttributes a = x.attributes();
        if (n == QLatin1String("col")) {
            const int from = a.value(QLatin1String("min")).toInt();
            const int to = a.value(QLatin1String("max")).toInt();
            const bool hidden = a.value(QLatin1String("hidden")) == QLatin1String("1");
            // Saved widths carry the cell padding of 5 pixels (of 7 to a character); a column
            // is at most 255 characters wide.
            const int px = boundedRound(a.value(QLatin1String("width")).toDouble() * 7, 255 * 7 + 5);
            // Takes off the padding: a width of 9.14 gives 64 pixels, (64 - 5) / 7 = 8.43
            // characters, stored as 2158. Up to 12 pixels the column is narrower than a character
            // with its padding, and the pixels count as twelfths: 6 give 0.5.
            const double chars = px > 12 ? (px - 5) / 7.0 : px / 12.0;
            const int w = hidden ? 0 : qRound(chars * 256);
            // One col element can cover many columns. A span that is reversed or leaves the sheet
            // is ignored and does not fail the load.
            if (from > 0 && to >= from && to <= kMaxCols)
                s.setColWidth(from, to, w);
        } else if (n == QLatin1String("row")) {
            bool ok = false;
            const int r = a.value(QLatin1String("r")).toInt(&ok);
            // A row number that is given must be valid. A row without one is accepted, but its
            // height is dropped, as ok is false then. Heights are stored in twentieths of a point:
            // 15 becomes 300.
            if (a.hasAttribute(QLatin1String("r")) && (!ok || r < 1 || r > kMaxRows))
                return fail(outside);
            // A row is at most 409 points high.
            if (ok && a.hasAttribute(QLatin1String("ht")))
                s.setRowHeight(r, boundedRound(a.value(QLatin1String("ht")).toDouble() * 20, 409 * 20));
        } else if (n == QLatin1String("c")) {
            if (!parseCellRef(a.value(QLatin1String("r")), &row, &col)) {
                if (a.hasAttribute(QLatin1String("r")))
                    return fail(outside);
                // parseCellRef leaves row and col as they were, so without this reset the value
                // that follows would land in the previous cell.
                row = col = 0; // a cell without its reference is skipped
                continue;
            }
            // A cell that already exists passes at the limit too, since it adds nothing to the
            // count.
            if (s.m_cells.size() >= kMaxCells && !s.hasCell(row, col))
                return fail(QStringLiteral("单元格超过 %1 个，不予读取").arg(kMaxCells));
            type = a.value(QLatin1String("t")).toString();
            style = a.value(QLatin1String("s")).toInt();
            // The cell is created before its value is seen, so one that has a format but no value
            // is kept with its lines and fill. A style index outside the table leaves the format
            // alone.
            Cell& cell = s.cellRef(row, col);
            if (style >= 0 && style < styles.xfs.size())
                cell.format = styles.xfs[style];
        } else if (n == QLatin1String("v") && row > 0) {
            // The type says how to read the text. For "s" it is a position in the shared strings,
            // and one past the end gives an empty text. Formula texts, errors and booleans stay
            // texts, so true is kept as "1"; the rest become numbers.
            const QString v = x.readElementText();
            Cell& cell = s.cellRef(row, col);
            if (type == QLatin1String("s"))
                cell.value = strings.value(v.toInt());
            else if (type == QLatin1String("str") || type == QLatin1String("e"))
                cell.value = v;
            else if (type == QLatin1String("b"))
                cell.value = v;
            else
                cell.value = v.toDouble();
        } else if (n == QLatin1String("t") && type == QLatin1String("inlineStr") && row > 0) {
            s.cellRef(row, col).value = x.readElementText();
        } else if (n == QLatin1String("mergeCell")) {
            const QStringList parts = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            Range m;
            if (parts.size() != 2 || !parseCellRef(parts[0], &m.row1, &m.col1) || !parseCellRef(parts[1], &m.row2, &m.col2))
                return fail(outside);
            // The corners may come in either order; after the swaps row1 <= row2 and col1 <= col2,
            // which the clipping and the overlap test below rely on.
            if (m.row1 > m.row2)
                std::swap(m.row1, m.row2);
            if (m.col1 > m.col2)
                std::swap(m.col1, m.col2);
            // The overlap test compares each area with those already kept, so this limit also
            // bounds the time it takes.
            if (merges.size() >= kMaxMerges)
                return fail(QStringLiteral("合并区域超过 %1 个，不予读取").arg(kMaxMerges));
            merges << m;
        } else if (n == QLatin1String("brk") && a.value(QLatin1String("man")) == QLatin1String("1")) {
            const int id = a.value(QLatin1String("id")).toInt();
            // Duplicates and rows outside the sheet are dropped without an error, and at most 1026
            // breaks are kept.
            if (id > 0 && id <= kMaxRows && !s.pageBreaks.contains(id) && s.pageBreaks.size() < 1026)
                s.pageBreaks << id;
        } else if (n == QLatin1String("colBreaks")) {
            // Column breaks use the same brk element. They are skipped whole, as their ids would
            // be taken for rows.
            x.skipCurrentElement();
        } else if (n == QLatin1String("pane")) {
            s.frozenRows = boundedRound(a.value(QLatin1String("ySplit")).toDouble(), kMaxRows);
        } else if (n == QLatin1String("sheetView")) {
            s.showGridLines = a.value(QLatin1String("showGridLines")) != QLatin1String("0");
        }
    }
    // The loop also ends when the XML is broken, so this check keeps a half-read sheet from being
    // used.
    if (x.hasError())
        return fail(x.errorString());
    // A merged area reaches no further than the cells the file holds: an area over the whole
    // sheet does not make a sheet of a million rows. Overlapping areas keep the first.
    for (Range m : merges) {
        // The maximum with row1 keeps an area that starts below the last cell from being turned
        // upside down; the test after it drops such an area. With cells down to row 20, an area
        // over rows 1 to 1000 ends at row 20.
        m.row2 = qMin(m.row2, qMax(s.m_maxRow, m.row1));
        m.col2 = qMin(m.col2, qMax(s.m_maxCol, m.col1));
        if (m.row1 > s.m_maxRow || m.col1 > s.m_maxCol || (m.row1 == m.row2 && m.col1 == m.col2))
            continue;
        // Two areas are apart when one ends before the other begins, in rows or in columns. A1:B2
        // and B2:C3 share B2, so the second is left out.
        const bool overlaps = std::any_of(s.m_merges.cbegin(), s.m_merges.cend(), [&](const Range& o) {
            return !(o.row2 < m.row1 || o.row1 > m.row2 || o.col2 < m.col1 || o.col1 > m.col2);
        });
        if (!overlaps)
            s.m_merges << m;
    }
    // The file may list the breaks in another order.
    std::sort(s.pageBreaks.begin(), s.pageBreaks.end());
    // Done after the cells are read, when the last row is known: no more rows can be frozen than
    // the sheet has.
    s.frozenRows = qMin(s.frozenRows, s.m_maxRow);
    *this = std::move(s);
    return true;
}

} // namespace sheet
