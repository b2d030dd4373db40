/*
 * Provides the common body of the patient dialogs: number row, ward order list, card reading and
 * Enter handling. A derived dialog passes its own widgets to buildNumberRow and buildWardOrders,
 * and supplies FormShow and LookupPatientByNumber, which this base calls on the first show, on
 * Enter and after a card read. buildNumberRow has to come before readPatientCard, because it sets
 * the m_numberEdit pointer that the card path writes through.
 */
#include "bloodbank/patients/PatientOrderDialog.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/InitComBobox.h"
#include "bloodbank/patients/PatientRecord.h"
#include "controls/ExpandComboBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TPatientOrderDialog::TPatientOrderDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    RadZYH = named(new QRadioButton(QStringLiteral("住院号(&Z)")), "RadZYH");
    RadMZH = named(new QRadioButton(QStringLiteral("门诊号(&M)")), "RadMZH");
    RadZYH->setChecked(true);
    GroupBox3 = named(new QGroupBox(QStringLiteral("开单信息")), "GroupBox3");
    cbbksmc00 = named(new TExpandComboBox, "cbbksmc00");
    edFromDate = dateEdit("edFromDate");
    edToDate = dateEdit("edToDate");
    m_orders = new TRowsTableModel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{cbbksmc00, edFromDate, edToDate})
        w->installEventFilter(this);
    InitComBobox(cbbksmc00, QStringLiteral("BM_BMBM00"),
                 QStringLiteral("FLAG00='1' and czbz00='1' and bmxz00 in('1','5','9') order by bh0000"), QStringLiteral("BMMC00"),
                 QStringLiteral("BH0000"), 0, true);
}

// Stored trimmed and in lower case, so " EDIT " is kept as "edit" and editMode() can be compared
// with lower-case words.
void TPatientOrderDialog::SetEditMode(const QString& mode) { m_mode = mode.trimmed().toLower(); }

QHBoxLayout* TPatientOrderDialog::buildNumberRow(QLineEdit* numberEdit, QToolButton* cardButton) {
    m_numberEdit = numberEdit;
    numberEdit->installEventFilter(this);
    cardButton->setText(QStringLiteral("读卡"));
    auto* row = new QHBoxLayout;
    row->addWidget(RadZYH);
    row->addWidget(RadMZH);
    row->addWidget(numberEdit, 1);
    row->addWidget(cardButton);
    return row;
}

QVBoxLayout* TPatientOrderDialog::buildWardOrders(QPushButton* queryButton, QTableView* grid, const QList<TRowsTableModel::Column>& columns) {
    auto* group = new QVBoxLayout(GroupBox3);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("科室:")));
    bar->addWidget(cbbksmc00, 1);
    bar->addWidget(new QLabel(QStringLiteral("日期:")));
    bar->addWidget(edFromDate);
    bar->addWidget(new QLabel(QStringLiteral("至")));
    bar->addWidget(edToDate);
    bar->addWidget(queryButton);
    group->addLayout(bar);
    // A push button inside a QDialog is auto-default, so Enter elsewhere in the dialog could start
    // the ward query; this turns that off.
    queryButton->setAutoDefault(false);
    m_orders->setColumns(columns);
    grid->setModel(m_orders);
    return group;
}

void TPatientOrderDialog::queryWardOrders(bool withRecord) {
    try {
        // WardOrders runs before setRows, so a query that throws leaves the earlier rows in the
        // model.
        m_orders->setRows(WardOrders(HisDB(), edFromDate->date(), edToDate->date(), cbbksmc00->currentText(), withRecord));
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
    }
}

void TPatientOrderDialog::readPatientCard(const std::function<void()>& clear, const std::function<void(qint64)>& takePatientId,
                                          const std::function<void()>& failed) {
    // Runs before the card is read, so a failed read still leaves the dialog cleared and on the
    // outpatient class.
    clear();
    RadMZH->setChecked(true);
    qint64 patientId = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = PatientCardReader()(&patientId);
    // Comes before any return or message box: override cursors stack, and a missed restore would
    // keep the hourglass for the whole application.
    QApplication::restoreOverrideCursor();
    if (!read)
        return;
    m_numberEdit->clear();
    // Also called with 0, so the derived dialog must accept an id that stands for no patient.
    takePatientId(patientId);
    if (patientId == 0)
        return;
    try {
        m_numberEdit->setText(PatientNumberOfCard(HisDB(), patientId));
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        failed();
        return;
    }
    LookupPatientByNumber();
}

void TPatientOrderDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events also arrive when a minimised window is restored or the dialog is reopened; the
    // flag limits FormShow to the first one. It is set before the call, so a show event during
    // FormShow does not run it again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Accepting, rejecting and closing the window all pass through done, so the orders are closed in
// each case.
void TPatientOrderDialog::done(int result) {
    m_orders->close();
    QDialog::done(result);
}

bool TPatientOrderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_numberEdit)
                LookupPatientByNumber();
            else
                focusNextChild();
            // Consuming the key keeps it from the dialog, where Enter would press a default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
