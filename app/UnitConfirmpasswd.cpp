/*
 * Decides after login whether the login password is too old and, if so, opens a dialog to change
 * it. CheckPasswordExpiry() reads the validity in days and the date of the last change, leaves the
 * comparison to PasswordExpired() and opens the window in mode 1. The change itself runs through
 * ChangePasswordFromEdits(), and its success is left in the global PasswordDialogResult, which
 * callers can read after the dialog has closed.
 */
#include "app/UnitConfirmpasswd.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/PasswordChange.h"
#include "app/Session.h"
#include "app/UnitChangePasswd.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

// Set to false at the start of each expiry check and each click on Button1, so leaving the dialog
// after a failed attempt reads as not changed.
bool PasswordDialogResult = false;

namespace {

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return e;
}

bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFrmConfirmpasswd::TFrmConfirmpasswd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConfirmpasswd"));
    setWindowTitle(QStringLiteral("密码确认"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are made without a parent; addTab() below gives them to the tab widget, which then
    // owns them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("密码确认"));
    PageControl1->addTab(TabSheet2, QStringLiteral("修改密码"));

    edtOldPasswd = passwordEdit(TabSheet2, "edtOldPasswd");
    edtNewPasswd = passwordEdit(TabSheet2, "edtNewPasswd");
    edtAgainPasswd = passwordEdit(TabSheet2, "edtAgainPasswd");
    Button1 = new QPushButton(QStringLiteral("确定(&Q)"), TabSheet2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出(&X)"), TabSheet2);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter in the last edit only moves the focus to Button1; being auto-default, it then reacts
    // to the next Enter.
    Button1->setAutoDefault(true);
    Button2->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("旧密码："), TabSheet2), edtOldPasswd);
    form->addRow(new QLabel(QStringLiteral("新密码："), TabSheet2), edtNewPasswd);
    form->addRow(new QLabel(QStringLiteral("再确认："), TabSheet2), edtAgainPasswd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* page = new QVBoxLayout(TabSheet2);
    page->addLayout(form);
    page->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {edtOldPasswd, edtNewPasswd, edtAgainPasswd})
        e->installEventFilter(this);
}

void TFrmConfirmpasswd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Mode is read here and not in the constructor, because ShowConfirmPasswordDialog() assigns it
    // after construction. The first page is hidden, not removed, and the change page is made
    // current explicitly.
    if (Mode == 1) {
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), false);
        PageControl1->setCurrentWidget(TabSheet2);
    }
    edtOldPasswd->setFocus();
}

bool TFrmConfirmpasswd::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        if (watched == edtOldPasswd)
            edtNewPasswd->setFocus();
        else if (watched == edtNewPasswd)
            edtAgainPasswd->setFocus();
        else if (watched == edtAgainPasswd)
            Button1->setFocus();
        // Enter is consumed for all three edits, so it does not reach the dialog and press a
        // default button before the form is complete.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmConfirmpasswd::Button1Click() {
    PasswordDialogResult = false;
    // The target is the login password whatever LoginMode says, unlike in the menu's dialog,
    // because the expiry check looks at the login password's date.
    if (!ChangePasswordFromEdits(PasswordTarget::Login, edtOldPasswd, edtNewPasswd, edtAgainPasswd))
        return;
    PasswordDialogResult = true;
    accept();
}

void CheckPasswordExpiry() {
    PasswordDialogResult = false;
    const QString days = QueryFirstValue(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = 'DLXTMMXQ'"));
    // The text "-1" is taken as a failed read and stops the check with an exception, so it cannot
    // pass as a number of days.
    if (days == QLatin1String("-1"))
        throw std::runtime_error(QStringLiteral("无法读取系统参数 DLXTMMXQ（登录密码有效天数）").toStdString());
    bool ok = false;
    // A blank value counts as 0 and skips toInt(), which leaves ok false; the next test therefore
    // asks for non-blank text as well. "90" gives 90, "abc" throws.
    const int validDays = days.trimmed().isEmpty() ? 0 : days.trimmed().toInt(&ok);
    if (!days.trimmed().isEmpty() && !ok)
        throw std::invalid_argument(
            QStringLiteral("系统参数 DLXTMMXQ（登录密码有效天数）的值“%1”不是有效的整数").arg(days.trimmed()).toStdString());
    // Zero days switches the expiry off, and the employee's row is not even read.
    if (validDays == 0)
        return;
    QSqlQuery q = HisDB().exec(QStringLiteral("select MMQRRQ from BM_YGBM00 where YGBH00 = :YGBH00"),
                               {{QStringLiteral("YGBH00"), LoginUserId}});
    // A missing row and an empty MMQRRQ both arrive as an empty string, which stands for an
    // unknown date.
    const QString lastChange = q.next() ? q.value(0).toString() : QString();
    // Releases the finished query before the server time is asked for and the dialog does its own
    // database work.
    q = QSqlQuery();
    // The age is counted on the server's clock, the clock that wrote MMQRRQ.
    if (PasswordExpired(validDays, lastChange, GetServerDateTime().date()))
        ShowConfirmPasswordDialog(1);
}

void ShowConfirmPasswordDialog(int mode) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmConfirmpasswd w(QApplication::activeWindow());
    // Must be set before exec(), since showEvent() picks the page from it.
    w.Mode = mode;
    QApplication::restoreOverrideCursor();
    w.exec();
}
