#pragma once

#include "platform/sheet/Sheet.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPrinter>
#include <functional>
#include <memory>

class QComboBox;
class TDecisionGrid;
class QTableView;
class QToolButton;

namespace sheet {
class SheetView;
}

// The footer of a grid: what each column's footer shows and the values of the grid's sum
// list. A column whose footer is a sum or a count takes the next value of the sum list.
struct GridFooter {
    enum class Kind { None, Sum, Count, Text };
    struct Column {
        Kind kind = Kind::None;
        QString text;
    };
    bool sumListActive = false;
    QMap<int, Column> columns; // by grid column, 0-based
    QList<double> sumList;     // in the sum list's order

    // A footer whose sum list is worked out from the model: one entry per (column, kind), in
    // the order given; sums read the column's display text as a number (others count 0).
    static GridFooter fromModel(const QTableView* grid, const QList<QPair<int, Kind>>& sums,
                                const QMap<int, QString>& texts = {});
};

// The arguments of the current call.
struct TGridData {
    QString Title;
    QTableView* Grid = nullptr;
    QString SubTitle;
    QString Footer;
    // A grid with a footer row (numbers right-aligned, footer sums); a plain grid has none.
    bool WithFooterRow = true;
    GridFooter FooterSums;
};

// The height in twips of a merged text row: one line of `lineTwips` for every line the text
// needs over columns `totalWidth` wide (310 width units to a byte), plus one. Columns narrower
// than 310 units in all count as one byte wide; the height never exceeds what a row can hold.
int TextRowHeight(int byteLength, int totalWidth, int lineTwips);

// The grid printing window: the grid laid out as a sheet with title, sub-title, column titles,
// rows, footer sums and footer text, with format commands, zoom, printing, saving and opening.
class TfrmPrintGrid : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintGrid(QWidget* parent = nullptr);
    ~TfrmPrintGrid() override;

    TGridData GridData;
    sheet::Sheet Book;

    sheet::SheetView* F1Book1 = nullptr;
    QComboBox* cmbScale = nullptr;

    // Lays the grid out on the sheet (run when the window is shown and by "重新统计").
    void FillSheet();

    // Layout values of the last fill: the first data row, the column-title row, the number of
    // sheet columns, the width of the shown columns and the row after the last.
    int FirstDataRow = 0;
    int TitleRow = 0;
    int ColumnCount = 0;
    int ShownWidth = 0;
    int EndRow = 0;

    // Commands on the selection.
    void SetHorizontalAlignment(sheet::HAlign h, bool keepVertical);
    void SetVerticalAlignment(sheet::VAlign v);
    void ClearBorders();
    void FillBorders();   // outline and lines between the cells
    void OutlineBorder(); // outline only
    void InnerBorders();  // lines between the cells only
    void SetNumberFormat(sheet::NumberFormat f);
    void SetScale(int percent);

    // Files: saving writes up to the last row of content; failures say so and return false.
    bool SaveToFile(const QString& path);
    bool OpenFile(const QString& path);
    // Where the sheet template is looked for ("F1Book.xlsx" beside the program).
    static QString TemplatePath();
    static void SetTemplatePath(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void chooseFont();
    void save();
    void open();
    void print();
    void printSetup();
    void refreshView();
    // The cells of a decision grid from row 3; returns the row after the last.
    int fillDecisionCells(const TDecisionGrid& grid, double cellSize);

    bool m_filled = false;
    bool m_pageSetUp = false;
    std::unique_ptr<QPrinter> m_printer;
};

// Prints or exports a grid: the window with the grid laid out, shown modally.
void PrintGrid(QTableView* grid, const QString& title, const QString& subTitle, const QString& footer);
void PrintGrid(QTableView* grid, const QString& title, const QString& subTitle, const QString& footer,
               const GridFooter& footerSums);

// Tests install a hook that receives the filled window instead of its being shown modally.
void SetPrintGridHook(std::function<void(TfrmPrintGrid& window)> hook);
