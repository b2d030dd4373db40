#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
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

// The edits in which a user names himself: the badge number (digits and letters), the password
// (the printable characters "!" to "~" without the quotes and the backslash, so no blank, shown
// as stars) and the department list, named edtUser, edtPasswd and cmbDept.
struct CredentialEdits {
    QLineEdit* user;
    QLineEdit* password;
    QComboBox* dept;
};
CredentialEdits MakeCredentialEdits(QWidget* parent);
