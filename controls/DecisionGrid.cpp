/*
 * Turns flat records into a cross-tab and shows it. BuildCrossTab gathers the distinct row values
 * and column keys, sorts them, derives the columns with their totals, then writes titles and sums
 * as text into a DecisionCells. setCells takes such a result, resets the model and rebuilds widths
 * and spans. The model holds no data: it reads the grid's cells on request, shifting view
 * positions to the cells' own indexes. Totals are stored under one marker text and get their shown
 * name only at display.
 */
#include "controls/DecisionGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QPalette>
#include <algorithm>

QString DecisionCaption(const QString& text, bool lastRow, bool lastColumn)
{
    if (text != kDecisionSumText)
        return text;
    return lastRow || lastColumn ? QStringLiteral("合计") : QStringLiteral("小计");
}

namespace {

// With 2 decimals, 12.50 becomes "12.5" and 3.00 becomes "3"; -0.001 is rounded to "-0.00", cut to
// "-0" and then shown as "0". Zeros are cut only when there is a point, so 100 with 0 decimals
// stays "100".
QString numberText(double v, int decimals)
{
    QString t = QString::number(v, 'f', qMax(0, decimals));
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// One column of the cross-tab: the values of one key, the total of an outer key's group (the
// first `level` parts of the key fixed) or the grand total (level 0).
struct Column {
    enum Kind { Value, Total } kind = Value;
    QStringList key;
    int level = 0;
    // A total compares just the first `level` parts: at level 1 the key (A, x) covers (A, y) but
    // not (B, x). Level 0 compares nothing and so takes every record.
    bool covers(const QStringList& k) const
    {
        if (kind == Value)
            return k == key;
        for (int l = 0; l < level; ++l)
            if (k[l] != key[l])
                return false;
        return true;
    }
};

} // namespace

DecisionCells BuildCrossTab(const QList<QVariantMap>& rows, const CrossTabLayout& layout)
{
    const int k = qMax(1, int(layout.columnFields.size()));
    auto keyOf = [&](const QVariantMap& r) {
        QStringList key;
        for (const QString& f : layout.columnFields)
            key << r.value(f).toString().trimmed();
        // Without column fields the key is one empty text, which gives a single value column
        // beside the grand total.
        while (key.size() < k)
            key << QString();
        return key;
    };

    QStringList rowValues;
    QList<QStringList> keys;
    for (const QVariantMap& r : rows) {
        const QString rv = r.value(layout.rowField).toString().trimmed();
        if (!rowValues.contains(rv))
            rowValues << rv;
        const QStringList key = keyOf(r);
        if (!keys.contains(key))
            keys << key;
    }
    std::sort(rowValues.begin(), rowValues.end());
    // Sorting puts keys with equal outer parts side by side; the test for a group's end below
    // looks only at the next key and relies on this.
    std::sort(keys.begin(), keys.end());

    // The columns: each key, a total after the last key of each outer group, the grand total.
    QList<Column> cols;
    for (int i = 0; i < keys.size(); ++i) {
        cols << Column{Column::Value, keys[i], k};
        // Inner groups close before outer ones. The keys (A, x), (A, y), (B, x) give the columns
        // A/x, A/y, total A, B/x, total B, grand total.
        for (int level = k - 1; level >= 1; --level) {
            const bool groupEnds = i + 1 == keys.size() || keys[i + 1].mid(0, level) != keys[i].mid(0, level);
            if (groupEnds)
                cols << Column{Column::Total, keys[i], level};
        }
    }
    cols << Column{Column::Total, QStringList(), 0};

    DecisionCells out;
    // RowCount keeps its default of 1 here, which is what the grid's isEmpty tests.
    if (rows.isEmpty()) {
        out.SetCell(0, 0, layout.rowCaption);
        return out; // no data row, no total
    }
    out.FixedRows = k;
    out.FixedCols = 1;
    out.RowCount = int(rowValues.size()) + 2; // the rows, the total row, and index 0
    out.ColCount = int(cols.size()) + 1;

    // Titles: one fixed row per column field, outer first (row 1 - k .. 0).
    auto fixedRow = [&](int level) { return level + 1 - k; };
    QStringList written(k);
    for (int c = 0; c < cols.size(); ++c) {
        const Column& col = cols[c];
        const int j = c + 1;
        if (col.kind == Column::Value) {
            for (int l = 0; l < k; ++l) {
                // The whole prefix is compared, not the single part, so an inner value that
                // repeats under a new outer value gets its title again.
                const QString prefix = QStringList(col.key.mid(0, l + 1)).join(QChar(0x1f));
                if (prefix != written[l]) {
                    out.SetCell(fixedRow(l), j, col.key[l]);
                    written[l] = prefix;
                }
            }
        } else {
            out.SetCell(fixedRow(col.level), j, kDecisionSumText);
            for (int l = col.level; l < k; ++l)
                written[l].clear();
        }
    }
    out.SetCell(0, 0, layout.rowCaption);
    // With a single title row, 1 - k is 0 and this caption would overwrite the row caption.
    if (k > 1)
        out.SetCell(1 - k, 0, layout.valueCaption);

    // Values.
    QMap<QString, QList<QPair<QStringList, double>>> byRow;
    for (const QVariantMap& r : rows)
        byRow[r.value(layout.rowField).toString().trimmed()] << qMakePair(keyOf(r), r.value(layout.valueField).toDouble());
    // `any` tells a sum of 0, which is shown, from the lack of a matching record, which leaves the
    // cell empty.
    auto sumOf = [&](const QList<QPair<QStringList, double>>& items, const Column& col, bool* any) {
        double s = 0;
        for (const auto& [key, v] : items)
            if (col.covers(key)) {
                s += v;
                *any = true;
            }
        return s;
    };
    // The total row is summed from the raw values, not from the shown texts, so the rounding of
    // single cells does not add up in it.
    QList<QPair<QStringList, double>> all;
    for (int i = 0; i < rowValues.size(); ++i) {
        const auto& items = byRow[rowValues[i]];
        all += items;
        out.SetCell(i + 1, 0, rowValues[i]);
        for (int c = 0; c < cols.size(); ++c) {
            bool any = false;
            const double s = sumOf(items, cols[c], &any);
            if (any)
                out.SetCell(i + 1, c + 1, numberText(s, layout.decimals));
        }
    }
    const int totalRow = int(rowValues.size()) + 1;
    out.SetCell(totalRow, 0, kDecisionSumText);
    for (int c = 0; c < cols.size(); ++c) {
        bool any = false;
        const double s = sumOf(all, cols[c], &any);
        if (any)
            out.SetCell(totalRow, c + 1, numberText(s, layout.decimals));
    }
    return out;
}

class TDecisionGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDecisionGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}
    void reset() { beginResetModel(); endResetModel(); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        const DecisionCells& c = m_grid->m_cells;
        // Both counts include index 0, hence the - 1: FixedRows 2 and RowCount 4 give five view
        // rows, for the indexes -1 to 3.
        return parent.isValid() ? 0 : c.FixedRows + c.RowCount - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        const DecisionCells& c = m_grid->m_cells;
        return parent.isValid() ? 0 : c.FixedCols + c.ColCount - 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const DecisionCells& c = m_grid->m_cells;
        const int i = index.row() + 1 - c.FixedRows;
        const int j = index.column() + 1 - c.FixedCols;
        const bool fixed = i <= 0 || j <= 0;
        switch (role) {
        case Qt::DisplayRole:
            return DecisionCaption(c.Cell(i, j), i == c.RowCount - 1, j == c.ColCount - 1);
        case Qt::TextAlignmentRole:
            return int((fixed ? Qt::AlignCenter : Qt::AlignRight) | Qt::AlignVCenter);
        case Qt::FontRole:
            if (fixed || c.Cell(i, 0) == kDecisionSumText) {
                QFont f = m_grid->font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            return fixed ? QVariant(m_grid->palette().color(QPalette::Button)) : QVariant();
        default:
            return {};
        }
    }

private:
    TDecisionGrid* m_grid;
};

TDecisionGrid::TDecisionGrid(QWidget* parent) : QTableView(parent), m_model(new Model(this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth);
}

void TDecisionGrid::setDefaultColWidth(int pixels)
{
    m_defaultColWidth = pixels;
    horizontalHeader()->setDefaultSectionSize(pixels);
}

QFont TDecisionGrid::LabelFont() const
{
    QFont f = font();
    f.setBold(true);
    return f;
}

void TDecisionGrid::setCells(const DecisionCells& cells)
{
    // Spans are kept by view position, so those of the previous layout would otherwise cover cells
    // of the new one.
    clearSpans();
    m_cells = cells;
    m_model->reset();
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, m_defaultColWidth);
    // An outer title spans the empty title cells to its right.
    const int cols = m_model->columnCount();
    // The innermost title row is left out, since each of its columns has its own title. In an
    // outer row with A, two empty cells and then B, `end` stops at B and A spans three columns.
    for (int r = 0; r + 1 < m_cells.FixedRows; ++r) {
        const int i = r + 1 - m_cells.FixedRows;
        for (int c = m_cells.FixedCols; c < cols;) {
            int end = c + 1;
            while (end < cols && m_cells.Cell(i, end + 1 - m_cells.FixedCols).isEmpty())
                ++end;
            if (end - c > 1 && !m_cells.Cell(i, c + 1 - m_cells.FixedCols).isEmpty())
                setSpan(r, c, 1, end - c);
            c = end;
        }
    }
}
