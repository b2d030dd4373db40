#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace sheet {

// Codes as the spreadsheet control numbers them.
enum class HAlign { General = 1, Left = 2, Center = 3, Right = 4 };
enum class VAlign { Top = 1, Center = 2, Bottom = 3 };
enum class NumberFormat { General, Currency, Thousands, Percent };

// The line style of a double border line (the outline of "生成内外边框").
constexpr int kDoubleLine = 6;

struct CellFormat {
    QString fontName = QStringLiteral("宋体");
    double fontSize = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor fontColor = Qt::black;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    NumberFormat numberFormat = NumberFormat::General;
    // A date or time format: the cell's number is a serial date (days since 1899-12-30).
    bool date = false;
    // Side lines: 0 none, 1 thin.
    int left = 0, right = 0, top = 0, bottom = 0; // 0 none, 1 thin, kDoubleLine double
    QColor borderColor = Qt::black;
    QColor fill; // invalid: none
    bool operator==(const CellFormat&) const = default;
};

struct Cell {
    QVariant value; // text or number
    CellFormat format;
    // A text typed into the sheet, saved as a number when it reads as one; any other text is
    // saved as a text, whatever it looks like.
    bool typed = false;
};

// A rectangle of cells, 1-based and inclusive.
struct Range {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool operator==(const Range&) const = default;
};

// The sheet: cells with their formats, merged areas, row heights (twips), column widths (in
// 1/256 of a character), frozen rows, and the bounds that saving and printing use.
class Sheet {
public:
    // The bounds of a worksheet in the file format; a file that names a cell beyond them is
    // refused.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;
    // What a file may hold before reading stops with a message: each part's size once
    // decompressed (a small file may unpack to gigabytes), the cells and the merged areas.
    static constexpr qint64 kMaxPartBytes = 100 * 1024 * 1024;
    static constexpr int kMaxCells = 2000000;
    static constexpr int kMaxMerges = 10000;

    static constexpr int kDefaultRowHeight = 285;   // twips
    static constexpr int kDefaultColWidth = 9 * 256; // 1/256 character

    void clear();

    // Values. A text stays a text in the saved file whatever it looks like (a bag number, a
    // code with a leading zero, a date as digits); a number is a number.
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    // A text as typed into the sheet: saved as a number when it reads as one (an optional "-",
    // digits without a leading zero, decimals, at most 15 significant digits), as it stands.
    void setTyped(int row, int col, const QString& text);
    QVariant value(int row, int col) const;
    QString text(int row, int col) const;
    bool hasCell(int row, int col) const { return m_cells.contains(key(row, col)); }

    // Formats
    CellFormat format(int row, int col) const;
    // Changes the format of every cell of the range.
    template <typename F>
    void formatRange(const Range& r, F&& change)
    {
        for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col)
                change(cellRef(row, col).format);
    }
    // The lines around the range (style per side as the control takes it: -1 unchanged,
    // 0 none, 1 thin, kDoubleLine a double line).
    void setOutline(const Range& r, int style, const QColor& color = Qt::black);
    // The lines between the range's cells.
    void setInnerLines(const Range& r, int style, const QColor& color = Qt::black);

    // Merged areas
    void merge(const Range& r);
    void unmerge(const Range& r);
    const QList<Range>& merges() const { return m_merges; }
    // The merged area that holds the cell, if any.
    const Range* mergeAt(int row, int col) const;

    // Sizes
    void setRowHeight(int row, int twips) { m_rowHeights[row] = twips; }
    int rowHeight(int row) const { return m_rowHeights.value(row, kDefaultRowHeight); }
    void setColWidth(int col1, int col2, int units);
    int colWidth(int col) const { return m_colWidths.value(col, kDefaultColWidth); }

    // Bounds
    int maxRow() const { return m_maxRow; }
    int maxCol() const { return m_maxCol; }
    void setMaxRow(int row) { m_maxRow = row; }
    void setMaxCol(int col) { m_maxCol = col; }
    // The last row that holds a value.
    int lastContentRow() const;
    // The columns of the cells that exist in each row (cells with a value or a format), by row.
    QMap<int, QList<int>> cellsByRow() const;

    int frozenRows = 0;
    // Rows after which a printed page ends (1-based, ascending).
    QList<int> pageBreaks;
    bool showGridLines = true;
    QString defaultFontName = QStringLiteral("宋体");
    QString printHeader;
    QString printFooter;

    // Files. False with the reason on failure.
    bool saveXlsx(const QString& path, QString* error = nullptr) const;
    // Reads the worksheet of that name (case ignored), or with no name the one the workbook was
    // saved showing (its active sheet).
    bool loadXlsx(const QString& path, QString* error = nullptr, const QString& sheetName = {});

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    Cell& cellRef(int row, int col);
    void grow(int row, int col);

    QHash<quint64, Cell> m_cells;
    QList<Range> m_merges;
    QMap<int, int> m_rowHeights;
    QMap<int, int> m_colWidths;
    int m_maxRow = 0;
    int m_maxCol = 0;
};

// Whether a value or a field of that type (a QMetaType id) goes into a sheet as a number:
// integers and decimals; texts, dates and anything else do not.
bool IsNumberType(int metaTypeId);

// A number as the sheet shows it in a number format.
QString FormatNumber(double value, NumberFormat format);

} // namespace sheet
