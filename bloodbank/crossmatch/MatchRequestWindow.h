#pragma once

#include "app/TfrmRootModel.h"
#include "bloodbank/crossmatch/QueryGridModel.h"

#include <QVariantMap>

class QLabel;
class QLineEdit;
class QTableView;
class TMatchGridModel;
class TPatientBar;

// What the cross-match and issue windows share: the patient bar, the request list with its
// summary label, the match grid with its pick lists and its sum; each takes over a handed-over
// patient at its opening and when the user comes back to it (FormActivate).
class TMatchRequestWindow : public TfrmRootModel {
    Q_OBJECT
public:
    // The current request's row (empty without one).
    QVariantMap CurrentRequest() const;
    int CurrentRequestRow() const;
    void SelectRequest(int row);
    qint64 PatientId() const { return m_patientId; }

    TPatientBar* patientBar;
    QLineEdit* sEdtZYH;
    QLabel* LabSQD;
    QTableView* DBGridSQD;
    TQueryGridModel* QuerySQD;
    QTableView* DBGridJCPX;
    TMatchGridModel* QueryJCPX;
    QLabel* LabHJ;

protected:
    TMatchRequestWindow(const char* formName, const QString& caption, QWidget* parent);

    // "申请单：" with the summary label and the request grid of these columns.
    QWidget* RequestPanel(const QList<TQueryGridModel::Column>& columns);
    // The match grid and its sum line below it.
    QWidget* MatchPanel(QWidget* head);
    // The summary label of the current request.
    void ShowRequestSummary();
    // The patient of the number edit shown; an empty map (after the warning) when there is none.
    QVariantMap LoadPatient(const QString& notFound);
    // At the opening: the match grid's pick lists, the class combo blank, the number edit
    // focused.
    void PrepareFirstShow();

    virtual void RequestChanged() = 0;

    qint64 m_patientId = 0;
};
