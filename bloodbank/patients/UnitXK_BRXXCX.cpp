/*
 * Lets the user pick a patient from a list panel and hands the choice back through two globals.
 * The first show sets the dates and runs the query, so SetQueryType belongs before it; a
 * double-click stores the row and accepts.
 */
#include "bloodbank/patients/UnitXK_BRXXCX.h"

#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/PatientListPanel.h"
#include "bloodbank/patients/RowsTableModel.h"

#include <QDateEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QString PickedInpatientNo;
QString PickedPatientClass;

TFrmXK_BRXXCX::TFrmXK_BRXXCX(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmXK_BRXXCX"));
    setWindowTitle(QStringLiteral("患者基本信息查询"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    list = new TPatientListPanel(this);
    layout->addWidget(list);
    for (QToolButton* b : {list->TBtnAdd, list->TBtnDelete, list->TBtnEdit, list->TBtnOption, list->TBtnFilter, list->TBtnRefresh,
                           list->TBtnPrint})
        setToolButtonVisible(b, false);
    connect(list->TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(list->DBGridEhChry, &QTableView::doubleClicked, this, &TFrmXK_BRXXCX::DBGridEhChryDblClick);
}

void TFrmXK_BRXXCX::SetQueryType(const QString& type) { list->queryType = type.trimmed(); }

void TFrmXK_BRXXCX::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    list->edFromDate->setDate(QDate::currentDate().addDays(-1));
    list->edToDate->setDate(QDate::currentDate());
    // Cleared before the query, so leaving through the exit button hands back no number from an
    // earlier dialog.
    PickedInpatientNo.clear();
    list->QueryPatients();
}

void TFrmXK_BRXXCX::DBGridEhChryDblClick() {
    TRowsTableModel* m = list->patients();
    const int row = list->currentRow();
    // A closed or empty list, or no current row, gives an empty number, yet the dialog still
    // accepts: callers must test the number, not the result code.
    if (!m->isOpen() || m->rowCount() == 0 || row < 0) {
        PickedInpatientNo.clear();
    } else {
        PickedInpatientNo = m->text(row, QStringLiteral("ZYH000"));
        PickedPatientClass = m->text(row, QStringLiteral("MZZYBZ"));
    }
    accept();
}
