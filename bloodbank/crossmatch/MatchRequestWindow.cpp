/*
 * Builds the common parts of a window that works on one patient's blood requests, and keeps the
 * request list, its summary and the match grid reachable for the derived window. The constructor
 * makes only the patient bar; RequestPanel() and MatchPanel() create the grids and models, so both
 * have to run before the methods that use them. Moving through the request grid ends in the
 * derived RequestChanged(), which decides what to load.
 */
#include "bloodbank/crossmatch/MatchRequestWindow.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/PatientBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TMatchRequestWindow::TMatchRequestWindow(const char* formName, const QString& caption, QWidget* parent)
    : TfrmRootModel(parent) {
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    // Created without a parent; the layout it is placed in gives it its owner.
    patientBar = new TPatientBar;
    sEdtZYH = patientBar->sEdtZYH;
}

QWidget* TMatchRequestWindow::RequestPanel(const QList<TQueryGridModel::Column>& columns) {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("申请单：")));
    LabSQD = new QLabel;
    LabSQD->setObjectName(QStringLiteral("LabSQD"));
    head->addWidget(LabSQD, 1);
    layout->addLayout(head);
    DBGridSQD = new QTableView;
    DBGridSQD->setObjectName(QStringLiteral("DBGridSQD"));
    DBGridSQD->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSQD->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridSQD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSQD->verticalHeader()->setDefaultSectionSize(22);
    QuerySQD = new TQueryGridModel(this);
    QuerySQD->setObjectName(QStringLiteral("QuerySQD"));
    QuerySQD->setColumns(columns);
    DBGridSQD->setModel(QuerySQD);
    layout->addWidget(DBGridSQD, 1);
    // The selection model exists only once setModel() has run, so the connection has to follow it.
    // A later setModel() on this grid would bring a new selection model and lose the connection.
    connect(DBGridSQD->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RequestChanged(); });
    return panel;
}

// Puts the given head above the match grid and the sum line below. The sum is updated through
// sumChanged, so loading, appending and editing rows need no extra call.
QWidget* TMatchRequestWindow::MatchPanel(QWidget* head) {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(head);
    DBGridJCPX = new QTableView;
    DBGridJCPX->setObjectName(QStringLiteral("DBGridJCPX"));
    DBGridJCPX->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridJCPX->verticalHeader()->setDefaultSectionSize(22);
    QueryJCPX = new TMatchGridModel(this);
    QueryJCPX->setObjectName(QStringLiteral("QueryJCPX"));
    DBGridJCPX->setModel(QueryJCPX);
    layout->addWidget(DBGridJCPX, 1);
    LabHJ = new QLabel(QStringLiteral("合计"));
    LabHJ->setObjectName(QStringLiteral("LabHJ"));
    layout->addWidget(LabHJ);
    connect(QueryJCPX, &TMatchGridModel::sumChanged, this,
            [this](double sum) { LabHJ->setText(QStringLiteral("合计    血量: %1").arg(QString::number(sum, 'g', 12))); });
    return panel;
}

int TMatchRequestWindow::CurrentRequestRow() const {
    if (!QuerySQD->isOpen() || QuerySQD->rowCount() == 0)
        return -1;
    const QModelIndex i = DBGridSQD->currentIndex();
    // With rows but no current cell, as after a model reset, the first row counts as the current
    // one.
    return i.isValid() ? i.row() : 0;
}

QVariantMap TMatchRequestWindow::CurrentRequest() const {
    const int row = CurrentRequestRow();
    return row >= 0 ? QuerySQD->rowValues(row) : QVariantMap();
}

// Makes sure RequestChanged() runs even when the row is already current, since the view sends no
// currentRowChanged in that case. For another row the signal does it, so calling it here as well
// would load twice.
void TMatchRequestWindow::SelectRequest(int row) {
    if (DBGridSQD->currentIndex().row() == row)
        RequestChanged();
    else
        DBGridSQD->setCurrentIndex(QuerySQD->index(row, 0));
}

// Without a current request the values are all empty and only the separating blanks remain.
void TMatchRequestWindow::ShowRequestSummary() {
    const QVariantMap r = CurrentRequest();
    QStringList summary;
    for (const char* f : {"BRXM00", "SXCF00", "XX0000", "SXSL00", "SXDW00"})
        summary << r.value(QLatin1String(f)).toString().trimmed();
    LabSQD->setText(summary.join(QStringLiteral("   ")));
}

// When nobody is found, m_patientId and the patient bar keep their earlier contents; the caller
// recognises the case by the empty map.
QVariantMap TMatchRequestWindow::LoadPatient(const QString& notFound) {
    const QVariantMap patient = patientBar->ReadPatient();
    if (patient.isEmpty()) {
        ShowWarning(notFound);
        return {};
    }
    m_patientId = patient.value(QStringLiteral("BRID00")).toLongLong();
    patientBar->ShowPatient(patient);
    return patient;
}

// Needs MatchPanel() to have been called, as the pick lists go into its model.
void TMatchRequestWindow::PrepareFirstShow() {
    TfrmRootModel::FormShow();
    QueryJCPX->loadPickLists(HisDB());
    patientBar->CobMZ->setCurrentIndex(0);
    sEdtZYH->setFocus();
}
