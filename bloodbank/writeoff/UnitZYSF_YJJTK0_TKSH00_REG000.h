#pragma once

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The audit of a refund, cancellation or correction: the reason (kept as the kind) and the
// auditor, with the time for refunds and cancellations. OK only with both given.
class TfrmZYSF_YJJTK0_TKSH00_REG000 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZYSF_YJJTK0_TKSH00_REG000(QWidget* parent = nullptr);

    // Prepares the dialog for a kind ("退款", "作废", "更正").
    void SetAuditKind(const QString& kind);
    const QString& Kind() const { return m_kind; }
    void BtnConfirmClick();

    QLabel *LblTKYY, *LblSHR, *LblSHSJ;
    QComboBox* edTKYY00;
    QLineEdit* edTKSHR0;
    QDateTimeEdit* edTKSHSJ;
    QPushButton *BtnConfirm, *BtnExit;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_kind;
};
