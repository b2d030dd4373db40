#pragma once

#include "platform/reportengine/Document.h"
#include "platform/sheet/Sheet.h"
#include "reports/PrintTemplate.h"

#include <QHash>
#include <memory>

// A line of texts drawn on a form, gathered for the export: the texts with their left
// positions, the line's top, height, font size, bold flag, and whether it lies above the grid.
struct TemplateTitleLine {
    QList<QPair<int, QString>> Texts;
    int Top = 0;
    int Height = 0;
    int FontSize = 9;
    bool Bold = false;
    bool AboveGrid = false;
    QString text() const; // the texts in order of their left positions, spaced by blanks
};

// Lays a loaded template out on recorded pages: its lines, labels and edits, the first grid
// with merged header cells, rows that grow with their texts, page and grand totals, wide grids
// split into column slices, and several forms on a page. With `exporting`, the same drawing
// fills a sheet: title lines, header rows, body rows, total rows and page breaks.
class TemplatePages {
public:
    TemplatePages(TPrintTemplate& tpl, bool exporting);

    // Draws every page into the document.
    void RenderAll(rep::Document& doc);
    // The same a few pages at a time, for a preview that shows the first page at once: Begin,
    // then Step until it returns false (every page drawn). Each step draws the forms of one
    // master row, or one page's rows of the grid in each of its column slices. The document
    // must outlive the steps.
    void Begin(rep::Document& doc);
    bool Step();
    bool Done() const { return m_doc == nullptr; }
    // The pages that no later step draws on.
    int PagesLaidOut() const;

    sheet::Sheet& Sheet() { return m_sheet; }
    QSizeF PaperSizeMm() const;

private:
    struct Origin {
        double x = 0, y = 0;
    };
    void newPage();
    // Where the next form goes: a new page, or the next free cell of a page of several forms.
    Origin nextOrigin();
    // True while master rows are left to draw; else ends the layout (the last page done).
    bool notFinished();
    void drawForm(Origin o);
    void drawText(Origin o, const TxxFont& font, int left, int top, int width, int height, int hAlign, int vAlign,
                  bool disperse, const QString& text, const QString& name);
    // Restricts the grid's rows to the master row; every row without a master field.
    QList<int> gridRows() const;
    // The columns of the slice that starts at `first` (fixed columns in every slice); *last is
    // the last column index taken. Empty when no non-fixed column is left.
    QList<int> sliceColumns(const TxxGrid& g, int first, int* last) const;
    // Draws the header at the origin; returns its height.
    double drawHeader(Origin o, TxxGrid& g, const QList<int>& cols);
    // Draws rows from `from` (into rows) at the origin below the header, at most maxRows (-1: as
    // many as fit); a row is as high as the texts of sizingCols need (all slices' columns).
    // Returns how many rows were drawn. Page and grand totals follow where they belong; the
    // grand totals count a fixed column in the first slice only.
    int drawBody(Origin o, TxxGrid& g, const QList<int>& cols, const QList<int>& sizingCols, double headerHeight,
                 const QList<int>& rows, int from, int maxRows, bool firstSlice);
    void drawTotalRow(Origin o, TxxGrid& g, const QList<int>& cols, double y, bool grand);
    void drawEmptyNote(Origin o, TxxGrid& g, const QList<int>& cols, double headerHeight);
    void drawFitted(const QRectF& cell, const TxxFont& font, int align, const QString& text);
    double colLeft(const TxxGrid& g, const QList<int>& cols, int position) const;
    const QFontMetricsF& metrics(const TxxFont& font, int size);
    void pageDone();

    // Export
    void exportTitleLines(bool above);
    void exportHeader(TxxGrid& g, const QList<int>& cols);
    // A row of the grid into the sheet: detail cells by their fields' types, or a total row.
    void exportRow(const QList<int>& cols, const QStringList& texts, const TxxGrid& g, bool totals);
    bool numberCell(const TxxGridCol& col, bool totals) const;

    TPrintTemplate& m_tpl;
    bool m_exporting = false;
    rep::Document* m_doc = nullptr;
    std::unique_ptr<rep::Canvas> m_canvas;
    QHash<QString, QFontMetricsF> m_metrics;
    QList<TemplateTitleLine> m_titleLines;
    sheet::Sheet m_sheet;
    int m_sheetRow = 0;      // the last row written
    int m_firstBodyRow = 0;  // where the current page's body starts in the sheet

    // Where the layout stands between steps.
    bool m_hasGrid = false;
    int m_masterRows = 0, m_passes = 0, m_pass = 0;
    bool m_passStarted = false; // the grid of master row m_pass is partly drawn
    QList<int> m_rows, m_allCols;
    int m_pos = 0;              // the next of m_rows to draw
    int m_cellCol = 0, m_cellRow = 0;
    bool m_pageOpen = false;
    int m_pagesDone = 0;
};

// The page-range text of the print panel: empty gives all pages (0, 0); "a-b" the pages a to b;
// "n" page n; a number that cannot be read counts as 1. The range is clamped to 1 .. pageCount;
// false with a message when the range runs backwards.
bool ParsePageRange(const QString& text, int pageCount, int* from, int* to, QString* message);
