#pragma once

#include <QWidget>

class GridFooter;
class HeldEditsModel;
class QPushButton;
class QTableView;
class TSkinExpandComboBox;

// "通用字典查询": a read-only list of one dictionary type.
class TFrmXK_TYZDCX : public QWidget {
    Q_OBJECT
public:
    explicit TFrmXK_TYZDCX(QWidget* parent = nullptr);
    void FormShow();
    void BtnQueryClick();

    TSkinExpandComboBox* SCmbBoxZDLX;
    QTableView* DBGridEh1;
    GridFooter* Footer;
    HeldEditsModel* QueryTYZDCX;
    QPushButton *BtnQuery, *BtnSearch, *ToolButton1, *BtnRefresh, *BtnPrint, *BtnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
