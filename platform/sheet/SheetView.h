#pragma once

#include "platform/sheet/Sheet.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace sheet {

// Shows a sheet's rows 1 .. maxRow and columns 1 .. maxCol.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(Sheet* sheet, QObject* parent = nullptr) : QAbstractTableModel(parent), m_sheet(sheet) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setSheet(Sheet* sheet) { m_sheet = sheet; }
    void setZoom(double factor) { m_zoom = factor; }
    void reset() { beginResetModel(); endResetModel(); }
    bool editable = false;

private:
    Sheet* m_sheet;
    double m_zoom = 1.0;
};

// The spreadsheet view: cells with their fonts, alignment, lines and fills, merged areas, row
// heights, column widths, frozen rows and a zoom.
class SheetView : public QTableView {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // The sheet shown (not owned). Call refresh() after changing it.
    void setSheet(Sheet* sheet);
    Sheet* sheet() const { return m_sheet; }
    void refresh();

    // The view's scale in percent.
    void setViewScale(int percent);
    int viewScale() const { return m_scale; }
    void setInCellEditing(bool on);

    // The selected rectangle (the current cell when nothing is selected).
    Range selection() const;
    void select(const Range& r);

private:
    Sheet* m_sheet = nullptr;
    SheetModel* m_model = nullptr;
    int m_scale = 100;
};

} // namespace sheet
