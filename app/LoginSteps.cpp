/*
 * The parts of signing in that a login window puts together: the form itself, the list of
 * departments for a typed user, the password comparison and the check of the right to use the
 * system. The form builder only creates and arranges the controls; it connects no signals, so the
 * calling window decides when the other steps run. The database steps match the user name without
 * regard to case and count only staff rows whose CZBZ00 is '1'.
 */
#include "app/LoginSteps.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "platform/cipher/Cipher.h"

#include "app/MessageService.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

// With department kinds given, lists the active departments of those kinds that the user has
// rights to; without them, the department in the user's own staff row. An unknown user gets empty
// lists, except that "SUPER" with kinds needs no staff row.
LoginDepartments ReadLoginDepartments(const QString& typedUser, const QString& deptKinds, bool sorted) {
    const QString user = typedUser.trimmed().toUpper();
    db::Params params{{QStringLiteral("USERCODE"), user}};
    QString sql;
    if (!deptKinds.isEmpty()) {
        // INSTR finds the kind as a piece of the list: with "AB", the kinds "A" and "B" match. The
        // length test keeps out a two-character kind "AB", which would be found as well.
        sql = QStringLiteral("select B.BMBH00, B.BMMC00 from BM_BMBM00 B where B.FLAG00 = '1' "
                             "and LENGTH(B.BMXZ00) = 1 and INSTR(:KINDS, B.BMXZ00) > 0");
        params.insert(QStringLiteral("KINDS"), deptKinds);
        // SUPER skips both the IniOTHER_XZDLBM limit and the check of department rights; the
        // IniOTHER_DeptOnly limit below still applies.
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
            // The statement has no :USERCODE in this case, so its value is taken out to keep
            // parameters and placeholders matched.
            params.remove(QStringLiteral("USERCODE"));
        }
        // "0" means no limit; any other value is taken as the one department to show.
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
        // Ids and names grow together, so an index in one list fits the other.
        d.ids << q.value(0).toString();
        d.names << q.value(1).toString();
    }
    return d;
}

bool UserHasSystemRight(const QString& typedUser) {
    const QString typed = typedUser.trimmed();
    // Only "super" in small letters skips the query; another spelling is looked up like any user.
    if (typed == QLatin1String("super"))
        return true;
    const QVariant n = HisDB().scalar(
        QStringLiteral("select COUNT(*) from XT_ZBQX00 Q where Q.XTDM00 = :XTDM00 and Q.ZBDM00 in "
                       "(select Z.ZBDM00 from VW_XT_YHZB00 Z join BM_YGBM00 Y on Y.YGBH00 = Z.YGBH00 "
                       "where UPPER(Y.XKH000) = :USERCODE and Y.CZBZ00 = '1')"),
        {{QStringLiteral("XTDM00"), SystemCode}, {QStringLiteral("USERCODE"), typed.toUpper()}});
    // A null result converts to 0 and so means no right.
    return n.toLongLong() > 0;
}

// The typed password is enciphered and compared with the stored text; the stored one is never
// deciphered. Only the stored text is trimmed, so blanks typed by the user count.
bool PasswordMatches(const QString& typed, const QString& storedEnciphered) {
    const QString stored = storedEnciphered.trimmed();
    if (stored.isEmpty()) // no password was ever stored: only the empty password is it
        return typed.isEmpty();
    try {
        return Encrypt(typed) == stored;
    } catch (const cipher::CipherError&) {
        // A password that the cipher cannot handle counts as a wrong one instead of ending the
        // login with an exception.
        return false;
    }
}

QString CredentialsHint() { return QStringLiteral("请输入有效的用户名与口令"); }

// All controls become children of the window, which deletes them; the fields structure only points
// to them and must not be used after the window is gone.
void BuildCredentialsForm(QDialog* window, CredentialsFields& f, const QPixmap& picture,
                          const QString& exitCaption, int minimumWidth) {
    auto* image = new QLabel(window);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture);
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    f.lblHint = new QLabel(CredentialsHint(), window);
    f.lblHint->setObjectName(QStringLiteral("Label1"));
    QFont bold = f.lblHint->font();
    bold.setBold(true);
    f.lblHint->setFont(bold);

    f.edtUser = new QLineEdit(window);
    f.edtUser->setObjectName(QStringLiteral("edtUser"));
    // The pattern has to fit the whole text, so only ASCII letters and digits can be typed; the
    // field may be empty.
    f.edtUser->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), f.edtUser));
    f.edtPasswd = new QLineEdit(window);
    f.edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    f.edtPasswd->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk.
    f.edtPasswd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Allows the printable ASCII characters except the blank, both kinds of quotes and the
    // backslash.
    f.edtPasswd->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!#-&(-\\[\\]-~]*")), f.edtPasswd));
    f.cmbDept = new QComboBox(window);
    f.cmbDept->setObjectName(QStringLiteral("cmbDept"));
    f.cmbDept->setEditable(false);
    f.cmbDept->setMinimumWidth(160);

    f.btnOK = new QPushButton(QStringLiteral("确定(&Y)"), window);
    f.btnOK->setObjectName(QStringLiteral("btnOK"));
    f.btnExit = new QPushButton(exitCaption, window);
    f.btnExit->setObjectName(QStringLiteral("btnExit"));

    f.TimerCheckIC = new QTimer(window);
    f.TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    // The timer is only set to 3 seconds here and not started; that is left to the window.
    f.TimerCheckIC->setInterval(3000);

    auto label = [window](const char* name, const QString& text) {
        auto* l = new QLabel(text, window);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* fields = new QGridLayout;
    fields->addWidget(label("Label2", QStringLiteral("用户名")), 0, 0);
    fields->addWidget(f.edtUser, 0, 1);
    fields->addWidget(label("Label3", QStringLiteral("口  令")), 1, 0);
    fields->addWidget(f.edtPasswd, 1, 1);
    fields->addWidget(label("Label4", QStringLiteral("部  门")), 2, 0);
    fields->addWidget(f.cmbDept, 2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(f.lblHint);
    right->addSpacing(8);
    right->addLayout(fields);
    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addSpacing(12);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(f.btnOK);
    buttons->addWidget(f.btnExit);
    auto* main = new QVBoxLayout(window);
    main->addLayout(top);
    main->addSpacing(8);
    main->addLayout(buttons);
    // Must come after the layouts are filled, because the size hint is computed from them. The
    // minimum width can only widen the window, whose size is then fixed.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(minimumWidth, 0)));

    // Each call places the second control right after the first, so the pairs have to be set in
    // this order to form one chain.
    QWidget::setTabOrder(f.edtUser, f.edtPasswd);
    QWidget::setTabOrder(f.edtPasswd, f.cmbDept);
    QWidget::setTabOrder(f.cmbDept, f.btnOK);
    QWidget::setTabOrder(f.btnOK, f.btnExit);
}

// The same check as UserHasSystemRight, but a refusal is also shown to the user, so the caller
// needs no message of its own.
bool CheckSystemRight(const QString& typedUser) {
    if (UserHasSystemRight(typedUser))
        return true;
    ShowError(QStringLiteral("该员工无权操作该系统！"));
    return false;
}
