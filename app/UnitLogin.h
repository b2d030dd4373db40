#pragma once

#include "app/LoginSteps.h"

#include <QDialog>
#include <QStringList>
#include <exception>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The login window: connects the program to the hospital database, checks the program's
// version, and proves who works with it by badge number and password (or an employee card)
// in a department. A successful login sets LoggedIn and the session values and writes the
// login record; every other way out ends the program.
class TfrmLogin : public QDialog, public CredentialsFields {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // lblHint, edtUser, edtPasswd, cmbDept, btnOK, btnExit, TimerCheckIC: CredentialsFields.

    // The department numbers, parallel to the entries of cmbDept.
    const QStringList& deptIds() const { return m_deptIds; }
    int attempts() const { return m_attempts; }
    // True once the window decided that the program ends (a failed connection, a refused
    // version, three failed attempts, an exit the user confirmed).
    bool programEnded() const { return m_ending; }
    // A failure of the first showing that the window did not handle itself; the caller
    // rethrows it to the start-up's failure handling.
    void rethrowFailure() const;

    // The handlers, public so that the start-up and the tests can drive them.
    void FormShow();
    void edtUserExit();
    void btnOKClick();
    void btnExitClick();
    void ReadLoginCard();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void readRememberedUser();
    bool openDatabase();
    void ReadDbInstance();
    bool CheckVersion();
    void setLoginMode();
    bool CheckDepartment();
    struct StaffRow {
        int id = 0;
        QString name;
        QString badge;
        QString storedPassword;
    };
    void SetupSession(const StaffRow& staff);
    void TimerCheckICTimer();
    void endProgram();
    void removeRememberedUser();

    QStringList m_deptIds;
    QString m_deptKinds; // XT_YYXT00.BMXZ00
    QString m_cardPassword;
    int m_attempts = 0;
    bool m_shown = false;
    bool m_cardReadFailing = false; // the last card poll failed (and said so)
    bool m_ending = false;
    bool m_finished = false;
    std::exception_ptr m_failure;
};

// The start-up's login step: shows the login window modally; a failure that the window did not
// handle reaches the caller.
void RunLoginWindow();
