#pragma once

#include "bloodbank/crossmatch/MatchRequestWindow.h"
#include "bloodbank/crossmatch/IssueRules.h"
#include "bloodbank/crossmatch/IssueService.h"

#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TMatchGridModel;
class TPatientBar;
class TQueryGridModel;
class TSkinInputEdit;

// The patient whose cross-match was just saved, for the issue window; "XXXX" means none.
extern QString IssueHandOverInpatientNo;

// "发血": the cross-matched bags of a request are handed to the person who collects them;
// the request becomes issued, the charge is posted and the documents are offered.
class TfrmXK_FX0000 : public TMatchRequestWindow {
    Q_OBJECT
public:
    explicit TfrmXK_FX0000(QWidget* parent = nullptr);

    void LoadPatientRequests();
    void FormActivate() override;
    void QueryMatchResults();
    bool CheckBloodMiss() const { return m_scan.CheckBloodMiss(); }
    void ScanBag();
    IssueRun Issue();
    void OpenPicker();
    const IssueScan& Scan() const { return m_scan; }
    // The printing routines the issue offers (tests replace them).
    IssueDocuments Documents;

    TSkinInputEdit* SInpQXR;
    QLabel* LabXDBH;
    QLineEdit* sEdtXDBH;
    QPushButton* TBtnSave;
    QPushButton* TBtnExit;

protected:
    void FormShow() override;

private:
    void RequestChanged() override;

    IssueScan m_scan;
};
