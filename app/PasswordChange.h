#pragma once

#include <QDate>
#include <QString>

// The rules of a staff member's password: when a login password is due for a change, and the
// change itself. Passwords are only ever compared and stored enciphered.

// Whether a login password last confirmed on `lastChange` ("YYYYMMDD", empty when never) must be
// changed on `today` when passwords stay valid for `validDays` days (0 = never). Throws
// std::invalid_argument for a date that cannot be read.
bool PasswordExpired(int validDays, const QString& lastChange, const QDate& today);

// Which password a change replaces: the login password (BM_YGBM00.DLMM00) or the card password
// of every card of the employee (IC_YHXX00.ICKMM0).
enum class PasswordTarget { Login, Card };

struct PasswordChangeOutcome {
    enum Kind { Changed, WrongOldPassword, Mismatch, EmptyNewPassword, DatabaseError } kind = Changed;
    QString error; // the database's text of a DatabaseError
};

// Checks the old password and the new one typed twice (all trimmed) and writes the new one in
// one transaction: a login password with the server's date in MMQRRQ, a card password on every
// card row of the employee. A login password may not be empty; a card password may. A failed
// write is rolled back before the outcome is given.
PasswordChangeOutcome ChangeStaffPassword(PasswordTarget target, qint64 employeeId, const QString& oldPassword,
                                          const QString& newPassword, const QString& again);

// The message of an outcome other than Changed.
QString PasswordChangeMessage(PasswordChangeOutcome::Kind kind);
