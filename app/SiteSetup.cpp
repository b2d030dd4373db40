/*
 * Writes the first rows a new site needs to log in, and sets the main account's password in a demo
 * database. Both functions check their input before touching the database, commit once at the end,
 * and on any exception roll back and pass it on to the caller. Passwords are stored encrypted,
 * with the key that the site settings supply.
 */
#include "app/SiteSetup.h"

#include "app/Globals.h"
#include "app/SiteSettings.h"
#include "platform/cipher/Cipher.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerClock.h"

// The tables must already exist, and the module rows in XT_XTMK00 must be there before the call,
// because the group's rights are copied from them.
void CreateSiteRows(db::Connection& c, const SiteSetup& s) {
    // The account and the badge are tested trimmed, as they are stored trimmed; the passwords are
    // tested and encrypted exactly as given.
    if (s.mainAccount.trimmed().isEmpty() || s.mainPassword.isEmpty() || s.adminPassword.isEmpty() ||
        s.adminBadge.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("主账户、主账户口令、管理员工号和管理员口令都不能为空"));
    const SiteSettings& site = SiteSettings::get();
    const QString system = QStringLiteral("O");
    try {
        // An existing row for this system stops a second setup before the first insert. The
        // exception passes through the catch block below like any other.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_YYXT00 WHERE XTDM00 = :XTDM00"),
                     {{QStringLiteral("XTDM00"), system}})
                .toLongLong() > 0)
            throw db::DbError(QStringLiteral("数据库中已有本系统的记录，不能再次建立站点数据"));
        const QString today = db::ServerClock::now().toString(QStringLiteral("yyyyMMdd"));
        c.exec(QStringLiteral("INSERT INTO XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) VALUES (:ID, :QC, :JC, '1')"),
               {{QStringLiteral("ID"), site.hospitalId},
                {QStringLiteral("QC"), site.hospitalName},
                {QStringLiteral("JC"), site.hospitalShortName}});
        // the card type that Login.INI's readers take by default
        c.exec(QStringLiteral("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, SYBZ00) "
                              "VALUES ('SLE4442', '院内就诊卡', '0', '1')"));
        // the department kinds offered at login: the blood bank's and the laboratory's (3)
        c.exec(QStringLiteral("INSERT INTO XT_YYXT00 (XTDM00, XTMC00, XTBB00, BBXH00, BMXZ00, DLFS00) "
                              "VALUES (:XTDM00, :XTMC00, :XTBB00, 100, '3', '')"),
               {{QStringLiteral("XTDM00"), system},
                {QStringLiteral("XTMC00"), QStringLiteral("临床输血管理系统")},
                {QStringLiteral("XTBB00"), QString::fromLatin1(kProgramVersion)}});
        c.exec(QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES (:U, :P, '1')"),
               {{QStringLiteral("U"), s.mainAccount.trimmed()}, {QStringLiteral("P"), Encrypt(s.mainPassword)}});
        // The fixed number 1 links the rows: the employee and the department right below both
        // refer to it, so the department must be inserted under the same value.
        const qint64 dept = 1;
        c.exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, FLAG00, BMXZ00, BH0000) "
                              "VALUES (:B, :M, '1', '3', '0001')"),
               {{QStringLiteral("B"), dept}, {QStringLiteral("M"), s.departmentName}});
        const qint64 admin = 1;
        // The badge is stored trimmed and upper-cased, the form that LoginCode gives the typed
        // user.
        c.exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, DLMM00, MMQRRQ, CZBZ00) "
                              "VALUES (:Y, :X, :N, :B, :P, :D, '1')"),
               {{QStringLiteral("Y"), admin},
                {QStringLiteral("X"), s.adminBadge.trimmed().toUpper()},
                {QStringLiteral("N"), s.adminName},
                {QStringLiteral("B"), dept},
                {QStringLiteral("P"), Encrypt(s.adminPassword)},
                {QStringLiteral("D"), today}});
        // the administrators' group: the right to use the system and every module of it (the
        // modules come with the schema), so that the administrator reaches every menu
        c.exec(QStringLiteral("INSERT INTO XT_ZBDM00 (ZBDM00, ZBMC00, XTDM00) VALUES (:G, '系统管理组', :S)"),
               {{QStringLiteral("G"), site.adminGroup}, {QStringLiteral("S"), system}});
        // One row is inserted per module of the system; without module rows the statement inserts
        // nothing and raises no error, leaving the group without rights.
        c.exec(QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) "
                              "SELECT XTDM00, :G, MKDM00 FROM XT_XTMK00 WHERE XTDM00 = :S"),
               {{QStringLiteral("G"), site.adminGroup}, {QStringLiteral("S"), system}});
        c.exec(QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (:Y, :G)"),
               {{QStringLiteral("Y"), admin}, {QStringLiteral("G"), site.adminGroup}});
        c.exec(QStringLiteral("INSERT INTO XT_YHBMQX (XTDM00, BMBH00, YGBH00) VALUES (:S, :B, :Y)"),
               {{QStringLiteral("S"), system}, {QStringLiteral("B"), dept}, {QStringLiteral("Y"), admin}});
        // The single commit comes after the last insert, so a failure in between does not leave a
        // half-built site.
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// Changes only the row of the account HIS; a main account created under another name by
// CreateSiteRows is not found and ends in the error below.
void SetDemoMainPassword(db::Connection& c, const QString& password) {
    if (password.isEmpty())
        throw db::DbError(QStringLiteral("主账户口令不能为空"));
    try {
        const int rows = c.exec(QStringLiteral("UPDATE XT_DBMS00 SET SJKMM0 = :P WHERE SJKYH0 = 'HIS'"),
                                {{QStringLiteral("P"), Encrypt(password)}})
                             .numRowsAffected();
        // Besides 0 for no matching row, this catches the -1 that Qt returns when the number of
        // rows cannot be determined. Throwing here skips the commit, so the update is rolled back.
        if (rows < 1)
            throw db::DbError(QStringLiteral("数据库中没有演示数据的主账户 HIS"));
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}
