/*
 * Asks for a reason and the user's password in a small modal dialog and reports whether the
 * password matched. AskRevocationPassword runs it; Button_OKClick either checks at once or waits
 * as long as the shared throttle demands, then check() compares, records the outcome in the
 * throttle and closes the dialog. The throttle is one instance for all dialogs, so wrong tries
 * count on from one opening to the next.
 */
#include "lab/UnitJY_Password.h"

#include "lab/LabWidgets.h"
#include "lab/SampleApproval.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <tuple>

namespace {
// A function-local static is built on first use, so a hook can be installed at any time; while it
// is empty the real dialog runs.
PasswordDialogHook& hook() {
    static PasswordDialogHook h;
    return h;
}
} // namespace

TFrmJY_Password::TFrmJY_Password(db::Connection& connection, const QString& loginCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_conn(connection), m_loginCode(loginCode) {
    setObjectName(QStringLiteral("FrmJY_Password"));
    setWindowTitle(QString());
    auto* form = new QFormLayout(this);
    Edit_YY = new QLineEdit(this);
    Edit_YY->setObjectName(QStringLiteral("Edit_YY"));
    Edit_password = new QLineEdit(this);
    Edit_password->setObjectName(QStringLiteral("Edit_password"));
    Edit_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("原因"), Edit_YY);
    form->addRow(QStringLiteral("密码"), Edit_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::tie(Button_OK, Button2) = lab::AddOkCancel(buttons, this, "Button_OK", "Button2");
    Button_OK->setAutoDefault(false);
    Button2->setAutoDefault(false);
    form->addRow(buttons);
    LblWait = new QLabel(this);
    LblWait->setObjectName(QStringLiteral("LblWait"));
    LblWait->hide();
    form->addRow(LblWait);
    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, [this] {
        m_secondsLeft = qMax(0, m_secondsLeft - 1);
        showSecondsLeft();
    });
    // The dialog keeps the size its layout asks for, so it grows by itself when LblWait appears.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Edit_YY->installEventFilter(this);
    Edit_password->installEventFilter(this);
    Button_OK->installEventFilter(this);
    connect(Button_OK, &QPushButton::clicked, this, &TFrmJY_Password::Button_OKClick);
    connect(Button2, &QPushButton::clicked, this, &TFrmJY_Password::Button2Click);
}

QString TFrmJY_Password::reason() const {
    return Edit_YY->text().trimmed();
}

void TFrmJY_Password::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The reason field may have been hidden by whoever opened the dialog; the focus then starts in the
// password.
void TFrmJY_Password::FormShow() {
    if (Edit_YY->isVisibleTo(this))
        Edit_YY->setFocus();
    else
        Edit_password->setFocus();
}

// Enter walks from reason to password to OK and confirms only there. It is consumed even while OK
// is disabled, so Enter cannot start a second check during a wait.
bool TFrmJY_Password::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit_YY)
                Edit_password->setFocus();
            else if (watched == Edit_password)
                Button_OK->setFocus();
            else if (watched == Button_OK && Button_OK->isEnabled())
                Button_OKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmJY_Password::Button_OKClick() {
    const int wait = lab::PasswordThrottle::instance().delayMs();
    if (wait <= 0) {
        check();
        return;
    }
    // After three wrong passwords the try waits before it is checked.
    Button_OK->setEnabled(false);
    Edit_password->setEnabled(false);
    Edit_YY->setEnabled(false);
    // Rounded up to whole seconds: 2500 ms shows 3, and 1 ms shows 1 rather than 0.
    m_secondsLeft = (wait + 999) / 1000;
    showSecondsLeft();
    LblWait->show();
    m_countdown->start();
    // Bound to this dialog, so no check runs once it is destroyed. Button2 stays enabled, and the
    // wait can be cancelled.
    QTimer::singleShot(wait, this, &TFrmJY_Password::check);
}

void TFrmJY_Password::showSecondsLeft() {
    LblWait->setText(QStringLiteral("请稍候，%1 秒后核对密码").arg(m_secondsLeft));
}

// The password is cleared from the field as soon as it is compared, whatever the outcome. The
// throttle is told before the dialog closes.
void TFrmJY_Password::check() {
    m_countdown->stop();
    LblWait->hide();
    auto& throttle = lab::PasswordThrottle::instance();
    m_confirmed = lab::PasswordMatches(m_conn, m_loginCode, Edit_password->text());
    Edit_password->clear();
    if (m_confirmed) {
        throttle.recordSuccess();
        accept();
    } else {
        throttle.recordFailure();
        reject();
    }
}

void TFrmJY_Password::Button2Click() {
    m_confirmed = false;
    Edit_password->clear();
    reject();
}

void SetPasswordDialogHook(PasswordDialogHook h) {
    hook() = std::move(h);
}

// The reason is handed back even when the password was not confirmed, so callers must look at the
// return value first. A null reason pointer is allowed.
bool AskRevocationPassword(db::Connection& connection, const QString& loginCode, QString* reason, QWidget* parent) {
    TFrmJY_Password dialog(connection, loginCode, parent);
    if (hook())
        hook()(dialog);
    else
        dialog.exec();
    if (reason)
        *reason = dialog.reason();
    return dialog.confirmed();
}
