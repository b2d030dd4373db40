#pragma once

#include "platform/db/Connection.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The password asked before an approved sample is taken back: the reason and the user's own
// password. Confirmed only when the password is the logged-in user's; a wrong one closes the
// dialog without a message. After three wrong passwords each further try waits a few seconds,
// and the dialog says so with the seconds left. Enter on "确定" confirms.
class TFrmJY_Password : public QDialog {
    Q_OBJECT
public:
    TFrmJY_Password(db::Connection& connection, const QString& loginCode, QWidget* parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    QString reason() const;

    void FormShow();
    void Button_OKClick();
    void Button2Click();

    QLineEdit* Edit_password;
    QLineEdit* Edit_YY;
    QPushButton* Button_OK;
    QPushButton* Button2;
    // "请稍候" and the seconds left while a try waits; hidden otherwise.
    QLabel* LblWait;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();
    void showSecondsLeft();

    db::Connection& m_conn;
    QString m_loginCode;
    bool m_confirmed = false;
    QTimer* m_countdown;
    int m_secondsLeft = 0;
};

// Shows the dialog modally; tests install a hook that works the dialog instead.
using PasswordDialogHook = std::function<void(TFrmJY_Password& dialog)>;
void SetPasswordDialogHook(PasswordDialogHook hook);
// Runs the dialog; true when the password was confirmed, with the reason given.
bool AskRevocationPassword(db::Connection& connection, const QString& loginCode, QString* reason, QWidget* parent);
