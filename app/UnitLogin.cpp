/*
 * Runs the login window from opening the database to a filled session. Once the window is on
 * screen, FormShow() connects, checks the version and chooses between typed badge number and card.
 * Leaving the user field loads the departments, and a card read by the timer takes the same path.
 * btnOKClick() then checks department, right, password and workstation before it sets LoggedIn.
 * The ways of closing meet in done(), which wipes the typed password, and a start-up failure is
 * kept until RunLoginWindow() can throw it again.
 */
#include "app/UnitLogin.h"
#include "app/WorkstationApplication.h"

#include "app/CardReading.h"
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/LoginSteps.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SiteSettings.h"
#include "app/UnitAbout.h"
#include "platform/cipher/Cipher.h"
#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLogin, "xk.login")

namespace {

// The path follows the current directory at the time of the call, not the program's own directory,
// so reading and removing agree only while that directory stays the same.
QString rememberedUserFile() { return QDir::current().filePath(QStringLiteral("umy.ini")); }

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统身份验证"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    BuildCredentialsForm(this, *this, style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64),
                         QStringLiteral("退出(&X)"), 380);
    // A push button in a dialog is auto-default unless told otherwise, and Enter would then press
    // it besides moving between the fields.
    for (QPushButton* b : {btnOK, btnExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    // Fires when the field loses the focus, too. A blank field is skipped, so the department list
    // is not queried for nobody.
    connect(edtUser, &QLineEdit::editingFinished, this, [this] {
        if (!edtUser->text().trimmed().isEmpty())
            edtUserExit();
    });
    connect(TimerCheckIC, &QTimer::timeout, this, [this] { TimerCheckICTimer(); });

    // Keys are seen by the window first: Enter moves on, and in the department list logs in.
    for (QWidget* w : {static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtPasswd), static_cast<QWidget*>(cmbDept)})
        w->installEventFilter(this);
    edtUser->setFocus();
}

TfrmLogin::~TfrmLogin() {
    // The fields outlive this part of the window while the base class deletes them: a field
    // that loses the focus then must not call back into a window that is already gone.
    TimerCheckIC->stop();
    for (QWidget* w : {static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtPasswd), static_cast<QWidget*>(cmbDept)}) {
        w->removeEventFilter(this);
        w->disconnect(this);
    }
    btnOK->disconnect(this);
    btnExit->disconnect(this);
    TimerCheckIC->disconnect(this);
    LoginPassword.clear();
    m_cardPassword.clear();
}

// An exception must not travel through Qt's event loop, so FormShow() stores it and this throws it
// again once exec() has returned. Without a stored failure it does nothing.
void TfrmLogin::rethrowFailure() const {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Hiding and showing the window again must not connect a second time or reset the attempt
    // counter.
    if (!m_shown) {
        m_shown = true;
        // The connection work runs once the window is on screen and its loop runs.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

// The order matters: the steps after openDatabase() use its connection, and CheckVersion() loads
// m_deptKinds, which the department list needs. The readers are prepared before setLoginMode(),
// because that may read a card at once. A step that returns false has already told the user and
// ended the dialog, so there is nothing left to do but return.
void TfrmLogin::FormShow() {
    try {
        readRememberedUser();
        ComputerName = QHostInfo::localHostName();
        TimerCheckIC->start();
        m_attempts = 0;
        if (!openDatabase())
            return;
        RegisterConnection();
        SyncClockWithServer();
        ReadDbInstance();
        if (!CheckVersion())
            return;
        PrepareCardReaders();
        setLoginMode();
    } catch (...) {
        // Escapes to the start-up, which reports it and ends the program.
        m_failure = std::current_exception();
        endProgram();
    }
}

// The first line holds the user and the second the enciphered password; trimming also removes the
// carriage return of a Windows line end. Setting the text does not emit editingFinished, so the
// departments are loaded only when the user field is left or confirmed. The file serves one login,
// since done() deletes it.
void TfrmLogin::readRememberedUser() {
    QFile f(rememberedUserFile());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    try {
        const QStringList lines = text::decodeUtf8OrGbk(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty())
            edtUser->setText(lines.value(0).trimmed());
        if (lines.size() > 1)
            edtPasswd->setText(Decrypt(lines.value(1).trimmed()).trimmed());
    } catch (const std::exception&) {
        // A remembered user that cannot be read is simply not offered.
    }
}

// Connects in two stages. The bootstrap connection is used to fetch the enciphered password of
// DBUserName, then the main connection is opened with it and the bootstrap one is closed. Each
// stage has its own message, and a failure ends the dialog and returns false.
bool TfrmLogin::openDatabase() {
    try {
        frmDB->Database1.close();
        frmDB->OpenBootstrap();
    } catch (const std::exception& e) {
        qCWarning(lcLogin).noquote() << "bootstrap connection failed:" << e.what();
        // The user is told which database could not be opened or created, and why.
        ShowError(QStringLiteral("第一次连接数据库失败！\n") + QString::fromUtf8(e.what()));
        endProgram();
        return false;
    }
    try {
        const QList<QVariantMap> rows = frmDB->Database1.rows(
            QStringLiteral("select SJKMM0 from XT_DBMS00 where SYZT00 = '1' and UPPER(SJKYH0) = UPPER(:USERNAME)"),
            {{QStringLiteral("USERNAME"), DBUserName}});
        // No matching row is not an error here: the password stays empty and OpenMain() decides. A
        // failure in Decrypt() lands in the same handler as a failed query.
        DBPassword = rows.isEmpty() ? QString() : Decrypt(rows.first().value(QStringLiteral("SJKMM0")).toString().trimmed());
    } catch (const std::exception& e) {
        frmDB->Database1.close();
        ShowError(QStringLiteral("    无法打开表XT_DBMS00!    ") + QString::fromUtf8(e.what()));
        endProgram();
        return false;
    }
    try {
        frmDB->DBHIS.close();
        frmDB->OpenMain(DBUserName, DBPassword);
        frmDB->Database1.close();
    } catch (const std::exception& e) {
        frmDB->Database1.close();
        ShowError(QStringLiteral("数据库连接失败！") + QString::fromUtf8(e.what()));
        endProgram();
        return false;
    }
    return true;
}

void TfrmLogin::ReadDbInstance() {
    QSqlQuery q = HisDB().exec(QStringLiteral("Select INSTANCE_NAME,HOST_NAME from V$INSTANCE"));
    if (q.next()) {
        DBInstanceName = q.value(0).toString();
        DBHostName = q.value(1).toString();
    } else {
        // Without a row only the host name gets a substitute; DBInstanceName keeps its earlier
        // value.
        DBHostName = QStringLiteral("HIS");
    }
}

// Also fills m_deptKinds, so it has to run before any department is loaded. Without a row the
// version is empty and the number 0, which passes the number test and goes on to the text
// comparison.
bool TfrmLogin::CheckVersion() {
    QString version;
    qint64 versionNo = 0;
    QSqlQuery q = HisDB().exec(QStringLiteral("select XTBB00, BBXH00, BMXZ00 from XT_YYXT00 where XTDM00 = :XTDM00"),
                               {{QStringLiteral("XTDM00"), SystemCode}});
    if (q.next()) {
        version = q.value(0).toString();
        versionNo = q.value(1).toLongLong();
        m_deptKinds = q.value(2).toString().trimmed();
    }
    LoginSystemVersion = version;
    const QString program = QString::fromLatin1(kProgramVersion);
    // Tested before the version text, so neither a matching text nor the "Y" setting gets past it.
    // 100 is still accepted, 101 is refused.
    if (versionNo > 100) {
        Messages().showBox(QStringLiteral("该软件版本太低，已不能使用。请更换新版本。"), QStringLiteral("警告"),
                           MessageService::Icon::Error);
        endProgram();
        return false;
    }
    // On a mismatch "Y" accepts whatever version the database reports. Otherwise "3.0版" and "3.1版"
    // are accepted but marked "Z", which the about box shows; other versions are logged and end
    // the program.
    if (version.trimmed() != program) {
        if (IniOTHER_CSBB == QLatin1String("Y"))
            return true;
        if (version.trimmed() == QStringLiteral("3.0版") || version.trimmed() == QStringLiteral("3.1版")) {
            IniOTHER_CSBB = QStringLiteral("Z");
            return true;
        }
        const QStringList lines = {QStringLiteral("该软件版本和数据库不一致，请找系统管理员解决。"),
                                   QStringLiteral("数据库版本号:") + version.trimmed(),
                                   QStringLiteral("应用程序版本号:") + program,
                                   QStringLiteral("申请编号：") + QString::fromLatin1(kApplicationNo),
                                   QStringLiteral("测试信息：") + QString::fromLatin1(kTestInfo),
                                   QStringLiteral("其他信息：") + QString::fromLatin1(kOtherInfo)};
        // The time down to the second keeps the logs of separate runs apart. If the file cannot be
        // written, that is only noted in the program's log, and the user still gets the message
        // box.
        QFile log(QDir::current().filePath(QStringLiteral("error") +
                                           clk::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                           QStringLiteral(".log")));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(text::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        else
            qCWarning(lcLogin).noquote() << "cannot write" << log.fileName();
        Messages().showBox(lines.join(QLatin1Char('\n')), QStringLiteral("警告"), MessageService::Icon::Error);
        endProgram();
        return false;
    }
    // With equal versions the test mark is dropped, so the about box no longer shows the test
    // notice.
    if (IniOTHER_CSBB == QLatin1String("Y"))
        IniOTHER_CSBB = QStringLiteral("N");
    return true;
}

void TfrmLogin::setLoginMode() {
    QSqlQuery q = HisDB().exec(QStringLiteral("select DLFS00 from XT_YYXT00 where XTDM00 = :XTDM00"),
                               {{QStringLiteral("XTDM00"), SystemCode}});
    const QString mode = q.next() ? q.value(0).toString() : QString();
    // Only "1" selects the card. Another value, or a missing row with its empty mode, leaves the
    // login with a typed badge number.
    if (mode != QLatin1String("1")) {
        LoginMode = mode.trimmed();
        btnOK->setEnabled(true);
        edtUser->setReadOnly(false);
        edtUser->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(204, 232, 204); }"));
        edtUser->setFocus();
    } else {
        // Must be set before ReadLoginCard(), which returns at once in any other mode. The button
        // stays disabled and the user field read-only until a card supplies the badge number.
        LoginMode = QStringLiteral("IC");
        btnOK->setEnabled(false);
        edtUser->setReadOnly(true);
        ReadLoginCard();
        edtUser->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
        edtPasswd->setFocus();
    }
}

void TfrmLogin::edtUserExit() {
    // The list and m_deptIds are emptied and filled together because they are matched by index. If
    // reading fails, both stay empty and CheckDepartment() refuses the login.
    cmbDept->clear();
    m_deptIds.clear();
    try {
        const LoginDepartments d = ReadLoginDepartments(edtUser->text(), m_deptKinds, true);
        m_deptIds = d.ids;
        cmbDept->addItems(d.names);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    if (cmbDept->count() > 0)
        cmbDept->setCurrentIndex(0);
}

void TfrmLogin::TimerCheckICTimer() {
    // Once a user is in the field, by card or by typing, further ticks leave it alone.
    if (!edtUser->text().trimmed().isEmpty())
        return;
    if (!RunRepeatingStep(m_cardReadFailing, [this] { ReadLoginCard(); })) {
        // as a card not read: the reader is polled again
        LoginMode = QStringLiteral("IC");
        // ReadLoginCard() stops the timer before it reads, and an exception skips its own restart;
        // without this one the polling would end at the first failure.
        TimerCheckIC->start();
    }
}

void TfrmLogin::ReadLoginCard() {
    if (LoginMode != QLatin1String("IC"))
        return;
    btnOK->setEnabled(false);
    // Stopped before processEvents(), which could otherwise deliver a tick and start a second read
    // inside this one.
    TimerCheckIC->stop();
    edtPasswd->setFocus();
    QCoreApplication::processEvents();

    QString cardNo, accountNo, patientId;
    // Starts from the current LoginUserId, and whatever the read leaves in it is stored back,
    // whether or not a card was read.
    qint64 employeeId = LoginUserId;
    // The window polls for a card: no reader or no card is no message.
    const bool read = ReadICCardInfo(QStringLiteral("0"), cardNo, employeeId, accountNo, patientId, CardRead::Poll);
    LoginUserId = employeeId;
    LoginMode = QStringLiteral("IC");
    TimerCheckIC->start();
    if (!read)
        return;
    btnOK->setEnabled(true);
    QSqlQuery q = HisDB().exec(QStringLiteral("select Y.XKH000, C.ICKMM0 from IC_YHXX00 C "
                                              "join BM_YGBM00 Y on Y.YGBH00 = C.YGBH00 "
                                              "where C.YGBH00 = :YGBH00 and C.ZT0000 = '1' and Y.CZBZ00 = '1'"),
                               {{QStringLiteral("YGBH00"), employeeId}});
    if (!q.next()) {
        ShowError(QStringLiteral("该员工编号不存在！请输入正确的胸卡号以及密码"));
        edtUser->setFocus();
        return;
    }
    edtUser->setText(q.value(0).toString().toUpper());
    // An empty card password is recognised by its enciphered form; nothing is deciphered.
    const QString storedCardPassword = q.value(1).toString().trimmed();
    bool emptyPassword = storedCardPassword.isEmpty();
    // If the empty text cannot be enciphered, only a blank stored value counts as an empty
    // password, and the user has to confirm by hand.
    try {
        emptyPassword = emptyPassword || storedCardPassword == Encrypt(QString());
    } catch (const std::exception&) {
    }
    // Through the user field to the password field, so that the departments are filled.
    edtUser->setFocus();
    edtUserExit();
    edtPasswd->setFocus();
    // Logs in without a key press only when nothing is left to choose or type. With two
    // departments, or a card password, the focus waits in the password field.
    if (cmbDept->count() == 1 && emptyPassword)
        btnOK->click();
}

bool TfrmLogin::CheckDepartment() {
    const QString text = cmbDept->currentText();
    if (text.isEmpty() || cmbDept->findText(text, Qt::MatchExactly) < 0) {
        ShowError(QStringLiteral(" 请选择正确的部门！"));
        return false;
    }
    // The list was filled for the badge number the field held when it was last left; the user
    // may have typed another one since and confirmed without leaving the field (Alt+Y). The
    // department chosen must be one the badge number now in the field may work in.
    const QString chosen = m_deptIds.value(cmbDept->currentIndex());
    // Refilling the list resets the selection to the first entry, so the choice is carried over by
    // its id, not its position. With ids 12 and 15 and 15 chosen, a new list holding only 15 finds
    // it at index 0; a list without it gives -1 and the login is refused.
    edtUserExit();
    const int index = m_deptIds.indexOf(chosen);
    if (chosen.isEmpty() || index < 0) {
        ShowError(QStringLiteral(" 请选择正确的部门！"));
        return false;
    }
    cmbDept->setCurrentIndex(index);
    return true;
}

void TfrmLogin::btnOKClick() {
    LoggedIn = false;
    if (edtUser->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("请输入用户名（胸卡号）！"));
        return;
    }
    try {
        // Both checks come before the counter, so a wrong department or a missing right does not
        // use up an attempt.
        if (!CheckDepartment() || !CheckSystemRight(edtUser->text()))
            return;
        ++m_attempts;
        LoginPassword = edtPasswd->text().trimmed();
        LoginCode = edtUser->text().trimmed().toUpper();

        // Both queries return id, name, badge and password in the same order, so the code below
        // reads them alike. After a card login the password comes from the card's row, otherwise
        // from the employee's.
        QSqlQuery q = LoginMode == QLatin1String("IC")
                          ? HisDB().exec(QStringLiteral("select Y.YGBH00, Y.ZWXM00, Y.XKH000, C.ICKMM0 from BM_YGBM00 Y "
                                                        "join IC_YHXX00 C on C.YGBH00 = Y.YGBH00 "
                                                        "where Y.XKH000 = :XKH000 and Y.CZBZ00 = '1' and C.ZT0000 = '1'"),
                                         {{QStringLiteral("XKH000"), LoginCode}})
                          : HisDB().exec(QStringLiteral("select YGBH00, ZWXM00, XKH000, DLMM00 from BM_YGBM00 "
                                                        "where UPPER(XKH000) = :XKH000 and CZBZ00 = '1'"),
                                         {{QStringLiteral("XKH000"), LoginCode}});
        if (!q.next()) {
            // Unknown users and wrong passwords share one counter: one unknown badge number and
            // two wrong passwords already end the program at the third try.
            if (m_attempts >= 3) {
                ShowError(QStringLiteral("三次登录不成功,退出系统!"));
                ShowError(QStringLiteral("      无此用户      "));
                endProgram();
                return;
            }
            ShowError(QStringLiteral("      无此用户      "));
            edtUser->setFocus();
            edtUser->selectAll();
            return;
        }
        StaffRow staff;
        staff.id = q.value(0).toInt();
        staff.name = q.value(1).toString();
        staff.badge = q.value(2).toString();
        staff.storedPassword = q.value(3).toString().trimmed();
        // Releases the query before the session set-up and the workstation check use the
        // connection.
        q = QSqlQuery();

        // The typed password is enciphered and compared; nothing stored is deciphered.
        const bool match = PasswordMatches(LoginPassword, staff.storedPassword);
        // Cleared before the outcome is looked at, so the row passed to SetupSession() no longer
        // carries it.
        staff.storedPassword.clear();
        if (!match) {
            if (m_attempts >= 3) {
                ShowError(QStringLiteral("三次登录不成功,退出系统!"));
                endProgram();
                return;
            }
            ShowError(QStringLiteral("密码错误!"));
            edtPasswd->setFocus();
            return;
        }
        // Refused even with the right password, and before SetupSession(), so no session values
        // are written for this user.
        if (edtUser->text().trimmed().toUpper() == QLatin1String("SUPER")) {
            ShowError(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
            return;
        }
        // The session is filled first and LoggedIn set only after the workstation check. If that
        // check fails, the window stays open and the user is not logged in.
        SetupSession(staff);
        if (!CheckWorkstation())
            return;
        LoggedIn = true;
        WriteLoginRecord();
        done(QDialog::Accepted);
    } catch (const std::exception& e) {
        // The rollback has its own handler: on a broken connection it may fail too, and the user
        // should still see the first error.
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmLogin::SetupSession(const StaffRow& staff) {
    LoginUserName = staff.name;
    LoginUserId = staff.id;
    LoginBadgeNo = staff.badge;
    // Falls back to the first entry if the text is not in the list. The name and the id are taken
    // from the same index, so they belong together; an id missing from m_deptIds becomes 0.
    const int i = cmbDept->findText(cmbDept->currentText(), Qt::MatchExactly);
    const int chosen = (i >= 0 && !cmbDept->currentText().isEmpty()) ? i : 0;
    LoginDeptName = (i >= 0 ? cmbDept->currentText() : cmbDept->itemText(0)).trimmed();
    LoginDeptId = m_deptIds.value(chosen).toInt();

    // Descending order puts a row with FLAG00 "1" ahead of one with "0", and only the first row is
    // used. Without rows the site settings supply the names.
    const QList<QVariantMap> hospital = HisDB().rows(QStringLiteral(
        "select YYQC00, YYID00, YYJC00 from XT_YYXX00 where FLAG00 in ('0', '1') order by FLAG00 desc"));
    if (!hospital.isEmpty()) {
        HospitalName = hospital.first().value(QStringLiteral("YYQC00")).toString();
        HospitalId = hospital.first().value(QStringLiteral("YYID00")).toString();
        HospitalShortName = hospital.first().value(QStringLiteral("YYJC00")).toString();
    } else {
        const SiteSettings& site = SiteSettings::get();
        HospitalName = site.hospitalName;
        HospitalId = site.hospitalId;
        HospitalShortName = site.hospitalShortName;
    }
    // The callback is optional and is skipped when none has been set.
    if (SessionVoiceShowRequest)
        SessionVoiceShowRequest(QStringLiteral("0"), QString());
}

void TfrmLogin::btnExitClick() {
    if (AskYesNo(QStringLiteral("    要退出该系统吗?   "), QStringLiteral("确认"))) {
        LoggedIn = false;
        endProgram();
        return;
    }
    edtUser->setFocus();
    edtUser->selectAll();
}

void TfrmLogin::endProgram() {
    // Raised first, so that a reject() arriving later closes without asking the user again.
    m_ending = true;
    TimerCheckIC->stop();
    done(QDialog::Rejected);
}

void TfrmLogin::removeRememberedUser() {
    if (QFile::exists(rememberedUserFile()))
        QFile::remove(rememberedUserFile());
}

// accept(), reject() and endProgram() all come through here, so the clean-up stands in one place.
// The remembered user is removed after a cancelled login as well as a successful one.
void TfrmLogin::done(int result) {
    TimerCheckIC->stop();
    removeRememberedUser();
    // The typed password is needed no longer than the login itself.
    LoginPassword.clear();
    m_cardPassword.clear();
    QDialog::done(result);
}

// Reached by Esc and by closing the window. While the login is still open the user is asked first,
// and a "no" leaves the window as it was.
void TfrmLogin::reject() {
    if (m_ending || LoggedIn) {
        QDialog::reject();
        return;
    }
    if (AskYesNo(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统")))
        endProgram();
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        event->accept(); // no default button: Enter is handled by the fields
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter leads from the user to the password, then to the department list, where it logs in if the
// button is enabled; in card mode that needs a card first. The key is consumed in all these cases.
bool TfrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            if (watched == cmbDept) {
                if (btnOK->isEnabled())
                    btnOK->click();
            } else if (watched == edtUser) {
                // The departments are loaded before the focus moves on, so the list is ready when
                // the user reaches it.
                if (!edtUser->text().trimmed().isEmpty())
                    edtUserExit();
                edtPasswd->setFocus();
            } else if (watched == edtPasswd) {
                cmbDept->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunLoginWindow() {
    TfrmLogin login;
    login.exec();
    // Must follow exec(), when the event loop has ended. The result of exec() is not used; whether
    // the login succeeded is told by LoggedIn.
    login.rethrowFailure();
}
