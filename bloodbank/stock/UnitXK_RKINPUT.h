#pragma once

#include "bloodbank/stock/StockImport.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TExpandComboBox;

// Where the import finds its files, and how it asks for one.
namespace stockimport {
// "xyrkinput.ini" in the program's folder, else in the user's data folder (the path in the
// program's folder when neither has it).
QString MapFilePath();
// The "OperRecord" folder under the program's folder, made when missing; the one in the
// user's data folder when the program's folder cannot be written.
QString OperRecordFolder();
// Asks for a file to import (a file dialog; tests put their answer here). Empty: cancelled.
using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
FileChooser& ImportFileChooser();
} // namespace stockimport

// "血液入库导入" of format "0": the worksheet, its map and the import straight into the stock.
class TFrmXK_RKINPUT : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXK_RKINPUT(QWidget* parent = nullptr);

    qint64 DeptId = 0;
    qint64 UserId = 0;

    // Shows the file's worksheet and the map.
    void ShowSheet(const QString& fileName, const sheet::ImportTable& table, const stockimport::ColumnMap& map);
    // "导入": true when the rows reached the stock.
    bool BtnImportClick();

    QLabel *LblFile, *LblCount;
    QTableView* DBGrid1;
    TExpandComboBox *ExpandComfield, *ExpandComExcelF;
    QPushButton *BtnImport, *BtnCancel;

private:
    QStandardItemModel* m_sheet;
    sheet::ImportTable m_table;
    stockimport::ColumnMap m_map;
};
