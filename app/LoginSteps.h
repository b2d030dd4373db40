#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QTimer;
class QWidget;

// The steps that the login window and the switch and unlock window share.

// The departments offered to a typed user: active departments of the kinds in `deptKinds`
// (XT_YYXT00.BMXZ00), limited to the user's department rights and to the "XZDLBM" and
// "DeptOnly" settings; without kinds, the user's own department. Numbers and names in parallel.
struct LoginDepartments {
    QStringList ids;
    QStringList names;
};
LoginDepartments ReadLoginDepartments(const QString& typedUser, const QString& deptKinds, bool sorted);

// Whether the typed user may work in this system: "super" always, else a group of the active
// staff member with that badge number must have a right in XT_ZBQX00 for SystemCode.
bool UserHasSystemRight(const QString& typedUser);

// Whether a typed password is the stored one: the typed text is enciphered and compared with
// the stored enciphered text; nothing stored is deciphered. A stored text of another key never
// matches.
bool PasswordMatches(const QString& typed, const QString& storedEnciphered);

// The body that the login window and the switch and unlock window share: a picture beside the
// bold hint "请输入有效的用户名与口令" and the fields "用户名", "口  令" and "部  门" (Label2 to
// Label4), the buttons "确定(&Y)" (btnOK) and the exit button (btnExit) under them, and the
// card timer (TimerCheckIC, every 3 seconds, not started); the window gets its fixed size.
// The fields: the badge number (digits and letters), the password (the printable characters
// "!" to "~" without the quotes and the backslash, so no blank, shown as stars) and the
// department list, named edtUser, edtPasswd and cmbDept. Tab runs through them to the buttons.
struct CredentialsFields {
    QLabel* lblHint = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPasswd = nullptr;
    QComboBox* cmbDept = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    QTimer* TimerCheckIC = nullptr;
};
void BuildCredentialsForm(QDialog* window, CredentialsFields& fields, const QPixmap& picture,
                          const QString& exitCaption, int minimumWidth);

// The hint of both windows.
QString CredentialsHint();

// UserHasSystemRight, or "该员工无权操作该系统！" shown and false.
bool CheckSystemRight(const QString& typedUser);
