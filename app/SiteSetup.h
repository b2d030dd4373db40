#pragma once

#include <QString>

namespace db {
class Connection;
}

// The rows a site's new database needs before anyone can log in: the system's row with the
// program's version, the main account with its enciphered password, the hospital and one
// department from site.ini, the card type the readers take by default, and one administrator
// who may use the system and every module of it, in the site's administrators' group.
// Passwords are enciphered with the site's cipher key. Runs in one transaction; a database that
// already has the system's row is refused.
struct SiteSetup {
    QString mainAccount;          // the database account the workstations work with
    QString mainPassword;         // its password, stored enciphered in XT_DBMS00
    QString adminBadge = QStringLiteral("ADMIN");
    QString adminName = QStringLiteral("系统管理员");
    QString adminPassword;        // the administrator's first password
    QString departmentName = QStringLiteral("血库");
};
void CreateSiteRows(db::Connection& c, const SiteSetup& setup);

// The demo hospital's main account (HIS) takes the password of the server's role, stored
// enciphered in its XT_DBMS00 row in place of the demo's own, so that workstations log in to a
// demo database made on a server with the role's password. Commits; throws when the database
// has no such row.
void SetDemoMainPassword(db::Connection& c, const QString& password);
