#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// True when the last password-expiry dialog ended with a successful change.
extern bool PasswordDialogResult;

// The password-expiry dialog: its page "修改密码" changes the login password and records the
// day of the change, so that the next login does not ask again.
class TFrmConfirmpasswd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfirmpasswd(QWidget* parent = nullptr);

    // The page shown: 1 the change page alone.
    int Mode = 1;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // the other page, hidden in mode 1
    QWidget* TabSheet2 = nullptr; // "修改密码"
    QLineEdit* edtOldPasswd = nullptr;
    QLineEdit* edtNewPasswd = nullptr;
    QLineEdit* edtAgainPasswd = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The expiry check after login: with "DLXTMMXQ" days of validity, a login password whose last
// change (MMQRRQ) is that many days old or unknown is offered for a change. The user may leave
// the dialog; the program goes on either way.
void CheckPasswordExpiry();
void ShowConfirmPasswordDialog(int mode);
