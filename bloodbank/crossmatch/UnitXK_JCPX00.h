#pragma once

#include "bloodbank/crossmatch/MatchRequestWindow.h"
#include "bloodbank/crossmatch/CrossMatchRules.h"

#include <QVariantMap>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;
class GridFilterProxy;
class TDbGridEhFilter;
class TMatchGridDelegate;
class TMatchGridModel;
class TPatientBar;
class TQueryGridModel;
class TSkinExpandComboBox;
class TSkinInputEdit;

// "交叉配血": bags of the stock are matched to a patient's transfusion request, each through
// the bag rules, and saved as the request's cross-match; the save opens the issue window for
// the same patient.
class TfrmXK_JCPX00 : public TMatchRequestWindow {
    Q_OBJECT
public:
    explicit TfrmXK_JCPX00(QWidget* parent = nullptr);
    ~TfrmXK_JCPX00() override;

    // Loads the patient of the number edit and its open requests; as an activation only when a
    // patient was handed over.
    void LoadPatientRequests(bool fromActivation);
    // A handed-over patient (the request list's) is loaded once.
    void FormActivate() override;
    void RefreshStock();
    void QueryMatchResults();
    void TakeSelectedBag();
    void ScanBag();
    void SetEditState(const QString& mode);
    bool Save();
    void Edit();
    void Cancel();
    void DeleteMatchRow();
    void OpenPicker();
    static void OpenChildFormByName(const QString& name);

    const QString& Mode() const { return m_mode; }
    // Stock rows by their place in QueryXYKC (the grid filter may hide some).
    void SelectStockRow(int row);
    int CurrentStockRow() const;

    // Controls, by their component names.
    QLabel* LabCFWZ;
    TSkinExpandComboBox* EcmbXYZL;
    TSkinExpandComboBox* EcmbXX;
    TSkinExpandComboBox* EcmbRHD;
    QPushButton* BtnGL;
    QPushButton* BtnSX;
    QLabel* LabXDBH;
    QLineEdit* sEdtXDBH;
    QTableView* DBGridXYKC;
    TSkinInputEdit* SInpPXR;
    TSkinInputEdit* SInpFJR;
    QDateEdit* SDateEdtPXRQ;
    QTimeEdit* STimeEdPXSJ;
    QPushButton* TBtnEdit;
    QPushButton* TBtnSave;
    QPushButton* TBtnCancel;
    QPushButton* TBtnExit;

    TQueryGridModel* QueryXYKC;
    GridFilterProxy* StockFilterProxy;
    TDbGridEhFilter* StockGridFilter;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RequestChanged() override;
    void StockRowChanged();
    void CloseLists();
    void FocusMatchCell(int row, const QString& field, bool openList);
    void MoveToNextEditable(const QModelIndex& from);
    void ValueChosen(const QModelIndex& index, const QString& text);
    void FocusBagBox();

    QString m_handedOver; // the handed-over number while it is loaded
    QString m_mode;
    bool m_filterEvents = true;
    bool m_testWanted = true;
    TMatchGridDelegate* m_delegate;
};
