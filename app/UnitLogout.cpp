/*
 * Runs the window that locks the program or hands it to another user; LogoutOrLock blocks in it
 * until a password is proved or the version check ends the program. FormShow sets the fields for
 * the mode, and edtUserExit checks the version and fills the departments for the badge. OK leads
 * through btnOKClick to checkPassword, at once or after a wait that showWaitLeft counts down. The
 * card poll can fill the badge and press OK itself. LoggedIn and m_ending decide whether the
 * window may close, so they are set before it is closed.
 */
#include "app/UnitLogout.h"
#include "app/WorkstationApplication.h"

#include "app/CardReading.h"
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/LoginSteps.h"
#include "app/MessageService.h"
#include "app/PublicVars.h"
#include "app/Session.h"
#include "app/UnitXT_Message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLogout, "xk.logout")

namespace {

// In milliseconds, shared by all windows of this class; 0 or less turns the wait off, because
// btnOKClick waits only for a value above 0.
int g_retryDelayMs = 5000;

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

const QString kEditableStyle = QStringLiteral("QLineEdit, QComboBox { background-color: rgb(204, 232, 204); }");
const QString kButtonFaceStyle = QStringLiteral("QLineEdit, QComboBox { background-color: palette(button); }");
const QString kMenuStyle = QStringLiteral("QLineEdit { background-color: palette(window); }");

} // namespace

int TfrmLogout::retryDelayMs() { return g_retryDelayMs; }
void TfrmLogout::setRetryDelayMs(int ms) { g_retryDelayMs = ms; }

TfrmLogout::TfrmLogout(int mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("frmLogout"));
    setWindowTitle(QStringLiteral("注销"));
    // A dialog without border icons: it cannot be closed from its frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    // Creates the widgets behind the CredentialsFields pointers, so it has to run before the lines
    // below that use btnOK, edtUser or TimerCheckIC.
    BuildCredentialsForm(this, *this, style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(48, 48),
                         QStringLiteral("取消(&C)"), 352);
    // Enter on the focused OK button presses it; Enter in the fields only moves on.
    btnOK->setAutoDefault(true);
    btnExit->setAutoDefault(false);
    // The wait after the third wrong password counts down in the hint.
    m_waitTicker = new QTimer(this);
    m_waitTicker->setInterval(100);
    connect(m_waitTicker, &QTimer::timeout, this, [this] { showWaitLeft(); });

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    // An empty badge has no departments to read, and a read-only one was set by code that calls
    // edtUserExit itself.
    connect(edtUser, &QLineEdit::editingFinished, this, [this] {
        if (!edtUser->text().trimmed().isEmpty() && !edtUser->isReadOnly())
            edtUserExit();
    });
    connect(TimerCheckIC, &QTimer::timeout, this, [this] { TimerCheckICTimer(); });
    for (QWidget* w : {static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtPasswd), static_cast<QWidget*>(cmbDept)})
        w->installEventFilter(this);
    TimerCheckIC->start();
}

TfrmLogout::~TfrmLogout() { LoginPassword.clear(); }

void TfrmLogout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Once the window's own loop runs, so that a refused version can close it.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

// Both modes switch the exit button off. Mode 1 leaves badge and department open; mode 0 fixes
// them to the locked user, so only the password is left to enter.
void TfrmLogout::FormShow() {
    // Still true from the running session; left so, closeEvent and reject would let the window go
    // without a password.
    LoggedIn = false;
    edtUser->setText(LoginBadgeNo);
    // Through the user edit to the password edit, so that the departments are filled. When
    // they cannot be read the window still locks; the OK button reads them again.
    if (!edtUser->text().trimmed().isEmpty()) {
        try {
            edtUserExit();
        } catch (const std::exception& e) {
            ReportUnhandledError(e);
        }
    }
    if (m_ending)
        return;
    edtPasswd->setFocus();
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("注销"));
        btnExit->setEnabled(false);
        btnOK->setText(QStringLiteral("确定(&Y)"));
        edtUser->setReadOnly(false);
        edtUser->setStyleSheet(kEditableStyle);
        cmbDept->setEnabled(true);
        cmbDept->setStyleSheet(kEditableStyle);
        edtUser->setFocus();
    } else {
        setWindowTitle(QStringLiteral("该系统被") + LoginUserName + QStringLiteral("锁定"));
        btnOK->setText(QStringLiteral("解锁(&Y)"));
        btnExit->setEnabled(false);
        edtUser->setText(LoginBadgeNo);
        edtUser->setReadOnly(true);
        edtUser->setStyleSheet(kButtonFaceStyle);
        cmbDept->setEnabled(false);
        cmbDept->setStyleSheet(kButtonFaceStyle);
    }
    if (LoginMode == QLatin1String("IC")) {
        // The card poll works only while the badge is empty, so for a new user it is cleared to
        // let a card in. In mode 0 the locked user's badge stays.
        if (m_mode == 1)
            edtUser->clear();
        edtUser->setReadOnly(true);
        edtUser->setStyleSheet(kMenuStyle);
        btnOK->setEnabled(true);
        edtPasswd->setFocus();
    }
}

// False when the program must end. BBXH00 is compared with 100: 100 passes, 101 shows the message
// and ends the program. The same row brings m_deptKinds, which edtUserExit passes on to read the
// departments, so the check has to come first.
bool TfrmLogout::CheckVersion() {
    QSqlQuery q = HisDB().exec(QStringLiteral("select BBXH00, BMXZ00 from XT_YYXT00 where XTDM00 = :XTDM00"),
                               {{QStringLiteral("XTDM00"), SystemCode}});
    qint64 versionNo = 0;
    if (q.next()) {
        versionNo = q.value(0).toLongLong();
        m_deptKinds = q.value(1).toString().trimmed();
    }
    if (versionNo > 100) {
        Messages().showBox(QStringLiteral("该软件版本太低，已不能使用.请更换新版本."), QStringLiteral("警告"),
                           MessageService::Icon::Error);
        endProgram();
        return false;
    }
    return true;
}

// CheckVersion stands outside the try, so its database errors reach the caller; FormShow and
// btnOKClick catch them. An error in reading the departments is shown here, and the emptied list
// makes btnOKClick read them again.
void TfrmLogout::edtUserExit() {
    if (!CheckVersion())
        return;
    cmbDept->clear();
    // Cleared together with the combo box: position i in m_deptIds belongs to entry i, and
    // SetupSession relies on that.
    m_deptIds.clear();
    try {
        const LoginDepartments d = ReadLoginDepartments(edtUser->text(), m_deptKinds, false);
        m_deptIds = d.ids;
        cmbDept->addItems(d.names);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    cmbDept->setCurrentIndex(cmbDept->findText(LoginDeptName, Qt::MatchExactly));
}

void TfrmLogout::TimerCheckICTimer() {
    if (!edtUser->text().trimmed().isEmpty())
        return;
    if (!RunRepeatingStep(m_cardReadFailing, [this] { ReadLoginCard(); })) {
        // as a card not read: the reader is polled again
        LoginMode = QStringLiteral("IC");
        TimerCheckIC->start();
    }
}

void TfrmLogout::ReadLoginCard() {
    // While this is empty, checkPassword compares with the password of the staff table; with IC it
    // compares with the card's password.
    LoginMode.clear();
    const QString mode = QueryFirstValue(QStringLiteral("select DLFS00 from XT_YYXT00 where XTDM00 = :XTDM00"),
                                         {{QStringLiteral("XTDM00"), SystemCode}});
    if (mode != QLatin1String("1"))
        return;
    btnOK->setEnabled(false);
    TimerCheckIC->stop();
    edtPasswd->setFocus();
    QString cardNo, accountNo, patientId;
    // LoginUserId takes this over only after a card was read, so a poll without a card does not
    // change the user's id.
    qint64 employeeId = LoginUserId;
    // The window polls for a card: no reader or no card is no message.
    const bool read = ReadICCardInfo(QStringLiteral("0"), cardNo, employeeId, accountNo, patientId, CardRead::Poll);
    LoginMode = QStringLiteral("IC");
    if (!read) {
        TimerCheckIC->start();
        return;
    }
    LoginUserId = employeeId;
    btnOK->setEnabled(true);
    // Only the employee's valid card counts (the card just read was checked to be valid).
    QSqlQuery q = HisDB().exec(QStringLiteral("select Y.XKH000, C.ICKMM0 from IC_YHXX00 C "
                                              "join BM_YGBM00 Y on Y.YGBH00 = C.YGBH00 "
                                              "where C.YGBH00 = :YGBH00 and C.ZT0000 = '1' and Y.CZBZ00 = '1'"),
                               {{QStringLiteral("YGBH00"), employeeId}});
    if (!q.next()) {
        ShowError(QStringLiteral("该员工编号不存在！请输入正确的胸卡号以及密码"));
        edtUser->setFocus();
        return;
    }
    edtUser->setText(q.value(0).toString());
    // Worked out now, because the query is released before edtUserExit runs its own statements.
    const bool emptyPassword = PasswordMatches(QString(), q.value(1).toString());
    q = QSqlQuery();
    edtUserExit();
    edtPasswd->setFocus();
    // With one department and a match for the empty password nothing is left to enter, so OK is
    // pressed for the user. Two departments still need a choice.
    if (cmbDept->count() == 1 && emptyPassword)
        btnOK->click();
}

bool TfrmLogout::CheckDepartment() {
    const QString text = cmbDept->currentText();
    if (text.isEmpty() || cmbDept->findText(text, Qt::MatchExactly) < 0) {
        ShowError(QStringLiteral(" 请选择正确的部门！"));
        return false;
    }
    return true;
}

// Checks what needs no password, then counts the try and hands it to checkPassword. Tries stopped
// by an empty badge, a wrong department or a missing right are not counted.
void TfrmLogout::btnOKClick() {
    if (m_waiting)
        return;
    LoggedIn = false;
    if (edtUser->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("请输入用户名（胸卡号）！"));
        return;
    }
    try {
        // departments that could not be read when the window opened are read now
        if (cmbDept->count() == 0)
            edtUserExit();
        if (m_ending || !CheckDepartment() || !CheckSystemRight(edtUser->text()))
            return;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    ++m_attempts;
    // Both are taken from the fields now, so a delayed check looks up what was entered when OK was
    // pressed. A badge typed as ab12 becomes AB12, to match the UPPER in the queries.
    LoginPassword = edtPasswd->text().trimmed();
    LoginCode = edtUser->text().trimmed().toUpper();
    // After the third wrong try each further try waits before it is checked, so that the lock
    // cannot be guessed at machine speed.
    if (m_attempts > 3 && g_retryDelayMs > 0) {
        // Tries 1 to 3 are checked at once; the fourth is the first to come here. The flag also
        // stops calls of btnOKClick that do not come through the disabled button.
        m_waiting = true;
        btnOK->setEnabled(false);
        edtPasswd->setEnabled(false);
        m_waitEnd.setRemainingTime(g_retryDelayMs);
        showWaitLeft();
        m_waitTicker->start();
        return;
    }
    checkPassword();
}

void TfrmLogout::showWaitLeft() {
    const qint64 left = m_waitEnd.remainingTime();
    if (left > 0) {
        // Rounds up to whole seconds: 4001 ms left shows 5, 4000 shows 4, and 1 still shows 1, so
        // 0 is not shown.
        lblHint->setText(QStringLiteral("请稍候(%1秒)").arg((left + 999) / 1000));
        return;
    }
    // Timer and flag are reset before the check, so that one wait leads to one check even if
    // events are handled while checkPassword shows a message.
    m_waitTicker->stop();
    m_waiting = false;
    lblHint->setText(CredentialsHint());
    btnOK->setEnabled(true);
    edtPasswd->setEnabled(true);
    checkPassword();
}

void TfrmLogout::checkPassword() {
    const bool cardMode = LoginMode == QLatin1String("IC");
    try {
        StaffRow staff;
        QString stored;
        bool found = false;
        int inactiveState = -1;
        if (cardMode) {
            // The employee's cards, the valid one first: only a valid card unlocks.
            QSqlQuery q = HisDB().exec(QStringLiteral("select Y.YGBH00, Y.ZWXM00, Y.XKH000, C.ICKMM0, C.ZT0000 "
                                                      "from BM_YGBM00 Y join IC_YHXX00 C on C.YGBH00 = Y.YGBH00 "
                                                      "where UPPER(Y.XKH000) = :XKH000 and Y.CZBZ00 = '1' "
                                                      "order by CASE WHEN C.ZT0000 = '1' THEN 0 ELSE 1 END"),
                                       {{QStringLiteral("XKH000"), LoginCode}});
            if (q.next()) {
                found = true;
                staff = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                stored = q.value(3).toString();
                // The sort puts a valid card first, so another state in the first row means that
                // there is no valid card. With states 3 and 1 the row with 1 comes first and
                // inactiveState stays -1, no objection; a state that is not a number becomes 99.
                if (q.value(4).toString().trimmed() != QLatin1String("1")) {
                    bool ok = false;
                    inactiveState = q.value(4).toString().trimmed().toInt(&ok);
                    if (!ok)
                        inactiveState = 99;
                }
            }
        } else {
            QSqlQuery q = HisDB().exec(QStringLiteral("select YGBH00, ZWXM00, XKH000, DLMM00 from BM_YGBM00 "
                                                      "where UPPER(XKH000) = :XKH000 and CZBZ00 = '1'"),
                                       {{QStringLiteral("XKH000"), LoginCode}});
            if (q.next()) {
                found = true;
                staff = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                stored = q.value(3).toString();
            }
        }
        if (!found) {
            LoginPassword.clear();
            if (m_attempts >= 3)
                ShowError(QStringLiteral("注销不成功,再试一试!"));
            ShowError(QStringLiteral("无此用户"));
            edtUser->setFocus();
            edtUser->selectAll();
            FillPublicModuleVars();
            return;
        }
        if (inactiveState >= 0) {
            LoginPassword.clear();
            ShowError(CardStateText(inactiveState));
            FillPublicModuleVars();
            return;
        }
        const bool match = PasswordMatches(LoginPassword, stored);
        LoginPassword.clear();
        stored.clear();
        if (!match) {
            ShowError(m_attempts < 3 ? QStringLiteral("密码错误!") : QStringLiteral("登录不成功,再试一试!"));
            edtPasswd->setFocus();
            edtPasswd->selectAll();
            FillPublicModuleVars();
            return;
        }
        if (edtUser->text().trimmed().toUpper() == QLatin1String("SUPER")) {
            ShowError(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
            return;
        }
        SetupSession(staff);
        // The old login record ends here and the new one begins once the workstation passes.
        WriteLogoutRecord();
        if (!CheckWorkstation())
            return;
        // Set before accept, because closeEvent and LogoutOrLock read it.
        LoggedIn = true;
        WriteLoginRecord();
        TimerCheckIC->stop();
        accept();
        FillPublicModuleVars();
    } catch (const std::exception& e) {
        LoginPassword.clear();
        qCWarning(lcLogout).noquote() << "switch or unlock failed:" << e.what();
        // Takes back what the failed step left uncommitted. An error of the rollback itself is
        // swallowed, so that the first error is the one shown.
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Runs on unlocking too. The department number comes from the position of the chosen name: index 2
// takes the id at index 2. Without a match index 0 is used, and with an empty list value() gives
// an empty string and so the number 0.
void TfrmLogout::SetupSession(const StaffRow& staff) {
    LoginUserName = staff.name;
    LoginUserId = staff.id;
    LoginBadgeNo = staff.badge;
    const int i = cmbDept->findText(cmbDept->currentText(), Qt::MatchExactly);
    const int chosen = (i >= 0 && !cmbDept->currentText().isEmpty()) ? i : 0;
    LoginDeptName = cmbDept->itemText(chosen).trimmed();
    LoginDeptId = m_deptIds.value(chosen).toLongLong();
}

void TfrmLogout::btnExitClick() { close(); }

// The flag comes first, since closeEvent and reject test it. The base class's done ends exec, and
// LogoutOrLock then reads programEnded.
void TfrmLogout::endProgram() {
    m_ending = true;
    TimerCheckIC->stop();
    QDialog::done(QDialog::Rejected);
}

void TfrmLogout::closeEvent(QCloseEvent* event) {
    // Only a proved password (or the end of the program) closes the window.
    if (LoggedIn || m_ending)
        event->accept();
    else
        event->ignore();
}

// QDialog cancels through here, a way that need not pass closeEvent, so the same condition has to
// stand in both.
void TfrmLogout::reject() {
    if (LoggedIn || m_ending)
        QDialog::reject();
}

void TfrmLogout::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter walks from badge to password, department and OK, and skips the department while it is
// locked. Returning true keeps the key from the field and the dialog, so it does not press a
// button.
bool TfrmLogout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == edtUser) {
            if (!edtUser->text().trimmed().isEmpty() && !edtUser->isReadOnly())
                edtUserExit();
            edtPasswd->setFocus();
        } else if (watched == edtPasswd) {
            if (cmbDept->isEnabled())
                cmbDept->setFocus();
            else
                btnOK->setFocus();
        } else if (watched == cmbDept) {
            btnOK->setFocus();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool LogoutOrLock(int mode) {
    // The wait cursor covers building the window and the work after it, but not the time the user
    // types. Qt stacks override cursors, so each set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ended = false;
    {
        TfrmLogout w(mode, QApplication::activeWindow());
        QApplication::restoreOverrideCursor();
        w.exec();
        // Read before the block ends, because the window is destroyed there, before the system
        // messages appear.
        ended = w.programEnded();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (LoggedIn)
        ShowSystemMessages(SystemCode);
    // The window has already closed the old login record and opened the new one, so a user who
    // proved a password keeps exactly one open record and the workstation stays in use. Only a
    // program that ends here closes its record.
    if (!LoggedIn || ended)
        WriteLogoutRecord();
    QApplication::restoreOverrideCursor();
    return LoggedIn && !ended;
}
