#pragma once

#include "bloodbank/patients/RowsTableModel.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;
class QToolButton;
class TExpandComboBox;

// What the patient record dialog and the request dialog share: the class radios beside the
// patient's number and card button, the ward orders ("开单信息": department, date range, query
// and grid), Enter moving to the next control (in the number edit it looks the patient up),
// the set-up run once when the dialog is first shown, and the order list closed with it.
class TPatientOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPatientOrderDialog(QWidget* parent = nullptr);

    void SetEditMode(const QString& mode);
    QString editMode() const { return m_mode; }

    QRadioButton* RadZYH;
    QRadioButton* RadMZH;
    QGroupBox* GroupBox3;
    TExpandComboBox* cbbksmc00;
    QDateEdit* edFromDate;
    QDateEdit* edToDate;

    virtual void FormShow() = 0;
    virtual void LookupPatientByNumber() = 0;
    TRowsTableModel* wardOrders() const { return m_orders; }

protected:
    // The number row: "住院号(&Z)" (chosen) and "门诊号(&M)", the number edit and the card button.
    QHBoxLayout* buildNumberRow(QLineEdit* numberEdit, QToolButton* cardButton);
    // The group "开单信息" with the department combo (wards in use), the date range and the query
    // button; the grid shows the orders in the given columns and is placed by the dialog (in the
    // group's layout, which is returned, or beside the group).
    QVBoxLayout* buildWardOrders(QPushButton* queryButton, QTableView* grid, const QList<TRowsTableModel::Column>& columns);
    // The orders of the chosen dates and ward: of patients without a record, or with one.
    void queryWardOrders(bool withRecord);
    // The card button: clear(), the outpatient class, the card read under the hourglass; the
    // number edit emptied and takePatientId(id); a card without patient ends there; otherwise
    // the number of the card's patient goes into the edit and the patient is looked up. An error
    // of the number look-up is shown, then failed() runs.
    void readPatientCard(const std::function<void()>& clear, const std::function<void(qint64)>& takePatientId,
                         const std::function<void()>& failed);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_mode = QStringLiteral("add");
    TRowsTableModel* m_orders;

private:
    QLineEdit* m_numberEdit = nullptr;
    bool m_shown = false;
};
