#pragma once

#include "app/TfrmOperateModel.h"

class HeldEditsModel;
class PickListDelegate;
class QAbstractItemDelegate;
class QPushButton;
class QTableView;

// "血液价格维护": price, Rh-negative price, shelf life and units of the existing blood products.
class TfrmXK_JGWH00 : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmXK_JGWH00(QWidget* parent = nullptr);

    void FormShow() override;
    void LoadPriceList();
    void ToolButton1Click(); // 修改
    // True when the changes were written.
    bool ToolButton2Click(); // 保存
    void ToolButton3Click(); // 取消

    QPushButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton5;
    QTableView* DBGridEh1;
    HeldEditsModel* Qry_xyjg;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBrowse(bool browse);
    PickListDelegate* m_units = nullptr;
    QAbstractItemDelegate* m_shelfUnit = nullptr;
};
