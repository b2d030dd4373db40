#pragma once

#include <QDialog>

class GridFooterStrip;
class QPushButton;
class QTableView;
class TRowsTableModel;

// "血液入库导入" of formats "1" and "2": reviews this workstation's holding rows and copies
// them into the stock, or (取消, closing) deletes them.
class TfrmXK_RKImport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXK_RKImport(QWidget* parent = nullptr);

    void ReloadList();
    // "导入": true when the rows reached the stock.
    bool BtnImportClick();
    void BtnCancelClick();
    void reject() override;

    QTableView* DBGridEh1;
    TRowsTableModel* QryTemp;
    GridFooterStrip* Footer;
    QPushButton *BtnImport, *BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
