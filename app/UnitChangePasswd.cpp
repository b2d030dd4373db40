/*
 * Asks for the old password and twice for the new one, and hands the three texts to
 * ChangeStaffPassword() for the logged-in user. btnYesClick() picks the card or login password by
 * LoginMode and closes the window only on success. ChangePasswordFromEdits() holds the part that
 * reports the outcome and is shared with the password-expiry dialog.
 */
#include "app/UnitChangePasswd.h"

#include "app/MessageService.h"
#include "app/PasswordChange.h"
#include "app/Session.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangePasswd::TfrmChangePasswd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangePasswd"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        e->installEventFilter(this);
        return e;
    };
    edtOldPasswd = edit("edtOldPasswd");
    edtNewPasswd = edit("edtNewPasswd");
    edtAgainPasswd = edit("edtAgainPasswd");
    btnYes = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Without auto-default this button does not take over the default role when it gets the focus;
    // btnYes keeps it.
    BtnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    const char* captions[3] = {"旧密码：", "新密码：", "再确认："};
    QLineEdit* edits[3] = {edtOldPasswd, edtNewPasswd, edtAgainPasswd};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addWidget(BtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(296, 140)));

    connect(btnYes, &QPushButton::clicked, this, [this] { btnYesClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter in an edit moves along the tab order, from the old password to the new one, the repeat and
// then btnYes. The key is consumed, since otherwise the dialog would press its default button and
// submit a half-filled form.
bool TfrmChangePasswd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Acts on LoginUserId, so the login must have set it. On failure the edits keep their texts and
// the caller's window should stay open.
bool ChangePasswordFromEdits(PasswordTarget target, QLineEdit* oldPassword, QLineEdit* newPassword,
                             QLineEdit* again) {
    const PasswordChangeOutcome out =
        ChangeStaffPassword(target, LoginUserId, oldPassword->text(), newPassword->text(), again->text());
    // A database error is split off because it carries its own text in out.error, which is shown
    // with the general message; the other failures have only the message for their kind.
    if (out.kind == PasswordChangeOutcome::DatabaseError) {
        ShowMessageDialog(QStringLiteral("提示"), PasswordChangeMessage(out.kind), out.error);
        return false;
    }
    if (out.kind != PasswordChangeOutcome::Changed) {
        ShowError(PasswordChangeMessage(out.kind));
        return false;
    }
    for (QLineEdit* e : {oldPassword, newPassword, again})
        e->clear();
    ShowInfo(QStringLiteral("密码修改成功！"));
    return true;
}

void TfrmChangePasswd::btnYesClick() {
    // Any mode other than "IC", an empty one included, changes the login password.
    const PasswordTarget target = LoginMode == QLatin1String("IC") ? PasswordTarget::Card : PasswordTarget::Login;
    if (ChangePasswordFromEdits(target, edtOldPasswd, edtNewPasswd, edtAgainPasswd))
        accept();
}

void ShowChangePasswordDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmChangePasswd w(QApplication::activeWindow());
    // The cursor is restored before the modal loop starts, so the user does not type under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    w.exec();
}
