#pragma once

#include <QString>

// The site's settings that the original built into the program: the default database and
// account, the bootstrap account, the cipher key. They are read from "site.ini" (in the
// program's folder, or the file that XK_SITE_INI names), section "Site"; each has a default
// chosen when the program is built.
struct SiteSettings {
    QString defaultServerName; // for the embedded database: the SQLite file
    QString defaultUserName;
    QString defaultDriver;
    QString bootstrapUser;
    QString bootstrapPassword;
    QString cipherKey;
    // The hospital when the database names none (XT_YYXX00 without a row).
    QString hospitalName;
    QString hospitalId;
    QString hospitalShortName;
    // The folder for the files written for the programs beside the workstation, when the
    // program's own folder is not writable; empty: the program's folder.
    QString localFolder;

    static const SiteSettings& get();
    static void reload();
};

// Where the embedded database file of a server name lies: an absolute path as it is, a
// relative one in the user's data folder.
QString EmbeddedDatabasePath(const QString& serverName);
