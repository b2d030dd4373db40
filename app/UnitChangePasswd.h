#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The menu's password change: the card password of every card of the user after a card login,
// otherwise the login password (which then counts as confirmed today).
class TfrmChangePasswd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePasswd(QWidget* parent = nullptr);

    QLineEdit* edtOldPasswd = nullptr;
    QLineEdit* edtNewPasswd = nullptr;
    QLineEdit* edtAgainPasswd = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* BtnCancel = nullptr;

    void btnYesClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowChangePasswordDialog();
