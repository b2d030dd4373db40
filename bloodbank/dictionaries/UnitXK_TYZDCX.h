/*
 * Declares the lookup form: FormShow fills the type combo, and BtnQueryClick loads the grid from
 * the type selected there.
 */
#pragma once

#include "app/TFrmQueryModel2.h"

class GridFooterStrip;
class HeldEditsModel;
class QTableView;
class TSkinExpandComboBox;

// "通用字典查询": a read-only list of one dictionary type.
class TFrmXK_TYZDCX : public TFrmQueryModel2 {
    Q_OBJECT
public:
    explicit TFrmXK_TYZDCX(QWidget* parent = nullptr);
    void FormShow() override;
    void BtnQueryClick();

    TSkinExpandComboBox* SCmbBoxZDLX;
    QTableView* DBGridEh1;
    GridFooterStrip* Footer;
    HeldEditsModel* QueryTYZDCX;
};
