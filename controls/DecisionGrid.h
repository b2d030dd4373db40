#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

// A cross-tab: the values of one measure summed over the values of one row dimension and of
// one or more column dimensions, with a total ("Sum") after each group of an outer column
// value, a total column at the right and a total row at the bottom.
//
// The cells are addressed as a decision grid addresses them: the fixed title rows have the
// indexes 1 - FixedRows .. 0 and the fixed title columns 1 - FixedCols .. 0; the data rows run
// from 1 to RowCount - 1 and the data columns from 1 to ColCount - 1. The fixed rows hold one
// row per column dimension, the outer dimension first: its value stands in the first column of
// its group, the columns it spans stay empty. The innermost fixed row holds the row dimension's
// caption in the fixed column; the outermost one the measure's caption.
struct DecisionCells {
    int FixedRows = 1;
    int FixedCols = 1;
    int RowCount = 1;
    int ColCount = 1;
    // By (row, column) as above; absent cells are empty.
    QHash<QPair<int, int>, QString> cells;

    QString Cell(int row, int col) const { return cells.value({row, col}); }
    void SetCell(int row, int col, const QString& text) { cells[{row, col}] = text; }
};

// The text that marks a total in a decision grid's cells.
inline const QString kDecisionSumText = QStringLiteral("Sum");

// How a total is named where it is shown: "合计" in the last row or the last column (the grand
// totals), "小计" elsewhere (the total of an outer column value). Other texts stay.
QString DecisionCaption(const QString& text, bool lastRow, bool lastColumn);

struct CrossTabLayout {
    QString rowField;          // upper-case field of the rows
    QString rowCaption;        // shown over the row values ("科室")
    QStringList columnFields;  // outer first
    QString valueField;        // the measure, summed
    QString valueCaption;      // shown in the top-left cell ("用血量(u)")
    int decimals = 2;          // the measure's digits after the point (trailing zeros cut)
};

// Lays out the cross-tab of the rows (each a record with the fields the layout names). Row
// and column values are sorted as texts; a row without a value of a dimension counts under "".
DecisionCells BuildCrossTab(const QList<QVariantMap>& rows, const CrossTabLayout& layout);

// The grid that shows a cross-tab: every cell of DecisionCells, the fixed ones drawn as titles
// (bold, on the header colour), totals named by DecisionCaption.
class TDecisionGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDecisionGrid(QWidget* parent = nullptr);

    void setCells(const DecisionCells& cells);
    const DecisionCells& cells() const { return m_cells; }

    // The grid's own measures, in the grid's coordinates (see DecisionCells).
    int FixedRows() const { return m_cells.FixedRows; }
    int FixedCols() const { return m_cells.FixedCols; }
    int RowCount() const { return m_cells.RowCount; }
    int ColCount() const { return m_cells.ColCount; }
    QString Cell(int row, int col) const { return m_cells.Cell(row, col); }
    // The width of every column in pixels, and the font of the title cells.
    int DefaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int pixels);
    QFont LabelFont() const;
    // True when the grid holds no data row.
    bool isEmpty() const { return m_cells.RowCount <= 1; }

private:
    class Model;
    Model* m_model;
    DecisionCells m_cells;
    int m_defaultColWidth = 90;
};
