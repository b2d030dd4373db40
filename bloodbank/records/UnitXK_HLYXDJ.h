#pragma once

#include "app/TfrmOperateModel.h"

class GridFilterProxy;
class GridFooterStrip;
class HeldEditsModel;
class QDateEdit;
class QPushButton;
class QTableView;
class TDBgridEhAgent;
class TDbGridEhFilter;

// "合理用血登记": grades each transfusion issue of a period by whether the use of blood was
// rational, in the issue row's mark SFHLYX.
class TfrmXK_HLYXDJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmXK_HLYXDJ(QWidget* parent = nullptr);

    // The marks' codes "0" to "12" and their texts, padded to one width as the pick list shows them.
    static const QStringList& MarkCodes();
    static QStringList MarkTexts();
    // The list's statement, with the bound dates KSRQ00 and JSRQ00.
    static QString ListSql();

    void FormShow() override;
    void SetControlState(int state);
    void BtnQueryClick();
    void BtnFilterClick();
    void BtnEditClick();
    // True when the marks were written.
    bool BtnSaveClick();
    void BtnCancelClick();
    void BtnOptionClick();
    // The model row of the grid's current row (the filter may hide rows).
    int CurrentRow() const;

    QDateEdit *StartDate, *EndDate;
    QPushButton *BtnQuery, *BtnFilter, *BtnEdit, *BtnSave, *BtnCancel, *BtnOption, *BtnPrint, *BtnExit;
    QWidget* DBNavigator1;
    QTableView* DBGridEh1;
    HeldEditsModel* QryHLYX;
    GridFooterStrip* Footer;
    TDbGridEhFilter* DbGridEhFilter1;
    TDBgridEhAgent* DBgridEhAgent1;

private:
    GridFilterProxy* m_proxy = nullptr;
};
