#pragma once

#include "app/LoginSteps.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The switch-user and screen-lock window: a twin of the login window that cannot be cancelled.
// Mode 1 hands the program to another user, mode 0 locks it until the locked user's password
// is given. It closes only when a user has proved a password; then the session, the login
// record and the public-module values belong to that user.
class TfrmLogout : public QDialog, public CredentialsFields {
    Q_OBJECT
public:
    explicit TfrmLogout(int mode, QWidget* parent = nullptr);
    ~TfrmLogout() override;

    // lblHint, edtUser, edtPasswd, cmbDept, btnOK, btnExit, TimerCheckIC: CredentialsFields.

    int mode() const { return m_mode; }
    int attempts() const { return m_attempts; }
    const QStringList& deptIds() const { return m_deptIds; }
    // True when the version check refused the program: it ends without a user.
    bool programEnded() const { return m_ending; }
    // True while a try after the third wrong one waits before it is checked.
    bool waitingToCheck() const { return m_waiting; }

    // How long a try after the third wrong one waits before it is checked.
    static int retryDelayMs();
    static void setRetryDelayMs(int ms);

    void FormShow();
    void edtUserExit();
    void btnOKClick();
    void btnExitClick();
    void TimerCheckICTimer();
    void ReadLoginCard();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool CheckVersion();
    bool CheckDepartment();
    void checkPassword();
    struct StaffRow {
        qint64 id = 0;
        QString name;
        QString badge;
    };
    void SetupSession(const StaffRow& staff);
    void endProgram();
    // The hint during the wait after the third wrong password; the check once it is over.
    void showWaitLeft();

    int m_mode;
    QStringList m_deptIds;
    QString m_deptKinds; // XT_YYXT00.BMXZ00
    int m_attempts = 0;
    bool m_shown = false;
    bool m_cardReadFailing = false; // the last card poll failed (and said so)
    bool m_ending = false;
    bool m_waiting = false;
    QTimer* m_waitTicker = nullptr;
    QDeadlineTimer m_waitEnd;
};

// Locks the program (mode 0) or switches user (mode 1) through TfrmLogout; afterwards the
// current system messages of the (new) user. True when a user is logged in afterwards; false
// when the program is to end.
bool LogoutOrLock(int mode);
