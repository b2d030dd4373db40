#include "app/LoginSteps.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "platform/cipher/Cipher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

LoginDepartments ReadLoginDepartments(const QString& typedUser, const QString& deptKinds, bool sorted) {
    const QString user = typedUser.trimmed().toUpper();
    db::Params params{{QStringLiteral("USERCODE"), user}};
    QString sql;
    if (!deptKinds.isEmpty()) {
        sql = QStringLiteral("select B.BMBH00, B.BMMC00 from BM_BMBM00 B where B.FLAG00 = '1' "
                             "and LENGTH(B.BMXZ00) = 1 and INSTR(:KINDS, B.BMXZ00) > 0");
        params.insert(QStringLiteral("KINDS"), deptKinds);
        if (user != QLatin1String("SUPER")) {
            if (!IniOTHER_XZDLBM.trimmed().isEmpty()) {
                sql += QStringLiteral(" and B.BMBH00 = :XZDLBM");
                params.insert(QStringLiteral("XZDLBM"), IniOTHER_XZDLBM.trimmed());
            }
            sql += QStringLiteral(" and B.BMBH00 in (select Q.BMBH00 from VW_XT_YHBMQX Q "
                                  "join BM_YGBM00 Y on Y.YGBH00 = Q.YGBH00 "
                                  "where UPPER(Y.XKH000) = :USERCODE and Y.CZBZ00 = '1' and Q.XTDM00 = :XTDM00)");
            params.insert(QStringLiteral("XTDM00"), SystemCode);
        } else {
            params.remove(QStringLiteral("USERCODE"));
        }
        if (IniOTHER_DeptOnly != QLatin1String("0")) {
            sql += QStringLiteral(" and B.BMBH00 = :DEPTONLY");
            params.insert(QStringLiteral("DEPTONLY"), IniOTHER_DeptOnly);
        }
    } else {
        sql = QStringLiteral("select B.BMBH00, B.BMMC00 from BM_BMBM00 B join BM_YGBM00 Y on Y.BMBH00 = B.BMBH00 "
                             "where UPPER(Y.XKH000) = :USERCODE and Y.CZBZ00 = '1'");
    }
    if (sorted)
        sql += QStringLiteral(" order by B.BH0000");
    LoginDepartments d;
    QSqlQuery q = HisDB().exec(sql, params);
    while (q.next()) {
        d.ids << q.value(0).toString();
        d.names << q.value(1).toString();
    }
    return d;
}

bool UserHasSystemRight(const QString& typedUser) {
    const QString typed = typedUser.trimmed();
    if (typed == QLatin1String("super"))
        return true;
    const QVariant n = HisDB().scalar(
        QStringLiteral("select COUNT(*) from XT_ZBQX00 Q where Q.XTDM00 = :XTDM00 and Q.ZBDM00 in "
                       "(select Z.ZBDM00 from VW_XT_YHZB00 Z join BM_YGBM00 Y on Y.YGBH00 = Z.YGBH00 "
                       "where UPPER(Y.XKH000) = :USERCODE and Y.CZBZ00 = '1')"),
        {{QStringLiteral("XTDM00"), SystemCode}, {QStringLiteral("USERCODE"), typed.toUpper()}});
    return n.toLongLong() > 0;
}

bool PasswordMatches(const QString& typed, const QString& storedEnciphered) {
    const QString stored = storedEnciphered.trimmed();
    if (stored.isEmpty()) // no password was ever stored: only the empty password is it
        return typed.isEmpty();
    try {
        return Encrypt(typed) == stored;
    } catch (const cipher::CipherError&) {
        return false;
    }
}

CredentialEdits MakeCredentialEdits(QWidget* parent) {
    CredentialEdits e;
    e.user = new QLineEdit(parent);
    e.user->setObjectName(QStringLiteral("edtUser"));
    e.user->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), e.user));
    e.password = new QLineEdit(parent);
    e.password->setObjectName(QStringLiteral("edtPasswd"));
    e.password->setEchoMode(QLineEdit::Password);
    e.password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    e.password->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!#-&(-\\[\\]-~]*")), e.password));
    e.dept = new QComboBox(parent);
    e.dept->setObjectName(QStringLiteral("cmbDept"));
    e.dept->setEditable(false);
    e.dept->setMinimumWidth(160);
    return e;
}
