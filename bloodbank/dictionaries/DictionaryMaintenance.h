#pragma once

#include "app/TFrmQueryModel.h"

class GridFilterProxy;
class GridFooterStrip;
class HeldEditsModel;
class QLabel;
class QPushButton;
class QTableView;
class TDbGridEhFilter;
class TSkinDBgridEhAgent;
class TSkinExpandComboBox;

// The design shared by the maintenance windows of the general dictionary and of the lab-report
// items: a type (or report) combo, a grid with held edits saved in one transaction, the
// modes "BROWSE", "Add" and "Edit" and the checks before saving.
class DictionaryMaintenanceForm : public TFrmQueryModel {
    Q_OBJECT
public:
    explicit DictionaryMaintenanceForm(QWidget* parent = nullptr);

    // "BROWSE", "Add" or "Edit".
    const QString& Mode() const { return m_mode; }
    HeldEditsModel* Model() const { return m_model; }
    QTableView* Grid() const { return m_grid; }
    GridFooterStrip* Footer() const { return m_footer; }

    void FormShow() override;
    void SetButtonState(const QString& mode);
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    // True when the held edits were written.
    bool BtnSaveClick();
    void BtnCancelClick();
    void BtnRefreshClick();
    void BtnSearchClick();
    void ToolButton1Click();
    bool CheckData();

    QPushButton *BtnAdd, *BtnDelete, *BtnEdit, *BtnSave, *BtnCancel, *BtnSearch, *BtnRefresh, *ToolButton1, *BtnPrint,
        *BtnHelp, *BtnExit;
    QWidget* DBNavigator1;
    TSkinExpandComboBox* Combo;
    TDbGridEhFilter* DbGridEhFilter1;
    TSkinDBgridEhAgent* SkinDBgridEhAgent1;

protected:
    // The differences of the two windows.
    virtual void FillCombo() = 0;
    virtual void Query() = 0;
    virtual QString CodeColumn() const = 0;
    virtual QString NameColumn() const = 0;
    // A further required column after code and name: its name, message and grid column.
    virtual bool ExtraCheck(int* row, QString* message, int* column) const;
    virtual bool ReloadAfterSave() const = 0;
    virtual QString PrintTitle() const = 0;
    // System rows make the grid read-only while current.
    virtual bool HonoursSystemRows() const { return false; }
    bool IsSystemRow(int row) const;

    void BuildLayout(const QString& comboLabel, const QString& comboName, const QString& gridName);
    void ApplyRowRule();
    bool SavingPossible() const { return m_mode.compare(QStringLiteral("BROWSE"), Qt::CaseInsensitive) != 0; }
    void SetInitials(int row, const QString& name, const QString& pyColumn, const QString& wbColumn);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The grid shows the rows through its filter: rows and cells here are always those of the
    // held-edits model.
    int CurrentRow() const;
    void SetCurrentCell(int row, int column);
    void ShowFirstRow();
    bool RowShown(int row) const;
    void ClearGridFilter();

    HeldEditsModel* m_model;
    QTableView* m_grid = nullptr;
    GridFilterProxy* m_proxy = nullptr;
    GridFooterStrip* m_footer = nullptr;
    QLabel* m_comboLabel = nullptr;
    QString m_mode = QStringLiteral("BROWSE");
};
