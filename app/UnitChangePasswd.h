#pragma once

#include "app/PasswordChange.h"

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

// Changes the logged-in user's password from a dialog's three edits and says the outcome; the
// edits are emptied once the change is committed. True when it was changed.
bool ChangePasswordFromEdits(PasswordTarget target, QLineEdit* oldPassword, QLineEdit* newPassword,
                             QLineEdit* again);
