/*
 * Decides when a login password is due for a change and carries the change out.
 * ChangeStaffPassword checks the old password against the database, then the two new entries
 * against each other, and writes only once these checks pass, so a refused change leaves the data
 * untouched. A standard exception on the way becomes a DatabaseError outcome, and
 * PasswordChangeMessage turns the outcome's kind into the text for the user.
 */
#include "app/PasswordChange.h"

#include "app/DataModule.h"
#include "app/LoginSteps.h"
#include "platform/cipher/Cipher.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPassword, "xk.password")

bool PasswordExpired(int validDays, const QString& lastChange, const QDate& today) {
    if (validDays == 0)
        return false;
    const QString text = lastChange.trimmed();
    if (text.isEmpty())
        return true;
    const QDate changed = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    // The length is tested as well because the parse sees only the first eight characters:
    // "2024010112" would otherwise pass as 20240101.
    if (text.size() != 8 || !changed.isValid())
        throw std::invalid_argument(
            QStringLiteral("密码确认日期 MMQRRQ 的值“%1”不是有效的日期（应为 YYYYMMDD）").arg(text).toStdString());
    // The day on which the period is reached already counts as expired: with 30 days and
    // "20240101", 30 January gives 29 and passes, 31 January gives 30 and does not.
    return changed.daysTo(today) >= validDays;
}

PasswordChangeOutcome ChangeStaffPassword(PasswordTarget target, qint64 employeeId, const QString& oldPassword,
                                          const QString& newPassword, const QString& again) {
    PasswordChangeOutcome out;
    const QString oldPw = oldPassword.trimmed(), newPw = newPassword.trimmed(), againPw = again.trimmed();
    try {
        const db::Params who{{QStringLiteral("YGBH00"), employeeId}};
        bool oldRight = false;
        QSqlQuery q = target == PasswordTarget::Card
                          ? HisDB().exec(QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00 = :YGBH00"), who)
                          : HisDB().exec(QStringLiteral("select DLMM00 from BM_YGBM00 where YGBH00 = :YGBH00"), who);
        // An employee may have several card rows, and a match with one of them is enough. With no
        // row at all the old password counts as wrong.
        while (!oldRight && q.next())
            oldRight = PasswordMatches(oldPw, q.value(0).toString());
        // Lets go of the select's result before the update and the commit run.
        q = QSqlQuery();
        if (!oldRight) {
            out.kind = PasswordChangeOutcome::WrongOldPassword;
            return out;
        }
        if (newPw != againPw) {
            out.kind = PasswordChangeOutcome::Mismatch;
            return out;
        }
        if (target == PasswordTarget::Login && newPw.isEmpty()) {
            out.kind = PasswordChangeOutcome::EmptyNewPassword;
            return out;
        }
        const QString enciphered = Encrypt(againPw);
        if (target == PasswordTarget::Card) {
            ExecGeneralSQL(QStringLiteral("update IC_YHXX00 set ICKMM0 = :ICKMM0 where YGBH00 = :YGBH00"),
                           {{QStringLiteral("ICKMM0"), enciphered}, {QStringLiteral("YGBH00"), employeeId}});
        } else {
            // The date is written in the eight-digit form that PasswordExpired insists on, and by
            // the server's clock, so a wrong clock on the workstation cannot shift the period.
            ExecGeneralSQL(QStringLiteral("update BM_YGBM00 set MMQRRQ = To_Char(sysdate, 'YYYYMMDD'), DLMM00 = :DLMM00 "
                                          "where YGBH00 = :YGBH00"),
                           {{QStringLiteral("DLMM00"), enciphered}, {QStringLiteral("YGBH00"), employeeId}});
        }
        // Still inside the try, so a failed commit is rolled back and reported like a failed
        // update.
        ExecGeneralSQL(QStringLiteral("Commit"));
        out.kind = PasswordChangeOutcome::Changed;
    } catch (const std::exception& e) {
        qCWarning(lcPassword).noquote() << "password change failed:" << e.what();
        // An error of the rollback is dropped so that the caller gets the first one, which tells
        // why the change failed.
        try {
            ExecGeneralSQL(QStringLiteral("RollBack"));
        } catch (const std::exception&) {
        }
        out.kind = PasswordChangeOutcome::DatabaseError;
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

QString PasswordChangeMessage(PasswordChangeOutcome::Kind kind) {
    switch (kind) {
    case PasswordChangeOutcome::WrongOldPassword:
        return QStringLiteral("旧密码输入有误，修改失败！");
    case PasswordChangeOutcome::Mismatch:
        return QStringLiteral("新密码两次输入不一致，修改失败！");
    case PasswordChangeOutcome::EmptyNewPassword:
        return QStringLiteral("新密码不能为空，修改失败！");
    case PasswordChangeOutcome::DatabaseError:
        return QStringLiteral("修改密码失败！");
    case PasswordChangeOutcome::Changed:
        break;
    }
    return {};
}
