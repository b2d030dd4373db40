/*
 * Shows the patient list in its own window and runs the add, edit and delete actions on it. The
 * list panel owns the buttons and the current row; each action takes the patient id from that row,
 * works through the record dialog or a direct delete, and then queries the list again.
 */
#include "bloodbank/patients/UnitXK_BRJBXX.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/PatientListPanel.h"
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmXK_BRJBXX::TFrmXK_BRJBXX(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmXK_BRJBXX"));
    setWindowTitle(QStringLiteral("患者基本信息"));
    setWindowState(Qt::WindowMaximized);
    // Closing destroys the window, so a pointer to it must not be used after the exit button.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    list = new TPatientListPanel(this);
    layout->addWidget(list);
    connect(list->TBtnAdd, &QToolButton::clicked, this, &TFrmXK_BRJBXX::TBtnAddClick);
    connect(list->TBtnEdit, &QToolButton::clicked, this, &TFrmXK_BRJBXX::TBtnEditClick);
    connect(list->TBtnDelete, &QToolButton::clicked, this, &TFrmXK_BRJBXX::TBtnDeleteClick);
    connect(list->TBtnPrint, &QToolButton::clicked, this,
            [this] { BloodBankGridPrint()(list->DBGridEhChry, QStringLiteral("患者基本信息")); });
    connect(list->TBtnExit, &QToolButton::clicked, this, &QWidget::close);
}

void TFrmXK_BRJBXX::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when the window is hidden and reopened; without the flag each would
    // reset the dates the user had chosen.
    if (m_shown)
        return;
    m_shown = true;
    // The dates go in before the first query, which thus covers yesterday and today.
    list->edFromDate->setDate(QDate::currentDate().addDays(-1));
    list->edToDate->setDate(QDate::currentDate());
    list->listGrid()->AgentCreate();
    list->QueryPatients();
}

void TFrmXK_BRJBXX::TBtnAddClick() {
    TFrmXK_BRJBXX_EDIT dialog(this);
    dialog.SetEditMode(QStringLiteral("add"));
    dialog.setWindowTitle(QStringLiteral("增加患者基本信息"));
    dialog.exec();
    // Queried again however the dialog was closed, since add mode can save several patients before
    // the user leaves it.
    list->QueryPatients();
}

// The patient id is kept across the dialog because the new query may move the row; the id finds it
// again.
void TFrmXK_BRJBXX::TBtnEditClick() {
    const QString brid = list->field(QStringLiteral("BRID00"));
    if (brid.isEmpty())
        return;
    TFrmXK_BRJBXX_EDIT dialog(this);
    dialog.SetEditMode(QStringLiteral("edit"));
    dialog.setWindowTitle(QStringLiteral("修改患者基本信息"));
    // The patient is already fixed, so the ward orders used to pick one are hidden.
    dialog.GroupBox3->hide();
    dialog.DBGridEhChry->hide();
    dialog.resize(686, 300);
    // Must come before exec: FormShow loads the record by this id.
    dialog.SetBRID00(brid);
    dialog.PageControl1->setTabVisible(dialog.PageControl1->indexOf(dialog.TabSheet2), false);
    dialog.exec();
    list->QueryPatients();
    // An edit can take the patient out of the filter, for instance through a new report date;
    // locate then gives -1 and no row is selected here.
    const int row = list->patients()->locate(QStringLiteral("BRID00"), brid);
    if (row >= 0)
        list->setCurrentRow(row);
}

void TFrmXK_BRJBXX::TBtnDeleteClick() {
    const QString brid = list->field(QStringLiteral("BRID00"));
    if (!list->patients()->isOpen() || brid.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("你确定要删除该患者基本信息吗?"), QStringLiteral("删除患者基本信息确认"))) {
        list->QueryPatients();
        return;
    }
    db::Connection& c = HisDB();
    try {
        // The check comes after the user's confirmation and before the delete, so a refusal has
        // changed nothing and needs no rollback.
        if (PatientHasLiveRequests(c, brid.toLongLong())) {
            ShowError(QString::fromUtf8(kPatientHasRequests));
            return;
        }
        ExecGeneralSQL(QStringLiteral("DELETE FROM XK_BRXX00 WHERE BRID00 = :BRID00"), {{QStringLiteral("BRID00"), brid.toLongLong()}});
        ExecGeneralSQL(QStringLiteral("commit"));
    } catch (const db::DbError& e) {
        // A failure of the check, the delete or the commit ends here, and the list keeps its
        // present rows.
        c.rollback();
        ShowMessageDialog(QStringLiteral("删除数据出错!"), e.message());
        return;
    }
    list->QueryPatients();
}
