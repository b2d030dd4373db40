#pragma once

#include <QString>

// The site's settings: the default database and account, the bootstrap account, the cipher key,
// the hospital's fallback names and the administrators' group. They are read from "site.ini"
// (in the program's folder, or the file that the environment variable XK_SITE_INI names),
// section "Site"; a missing key takes its built-in default.
struct SiteSettings {
    QString defaultServerName; // for the embedded database: the SQLite file
    QString defaultUserName;
    QString defaultDriver;
    QString bootstrapUser;
    QString bootstrapPassword;
    QString cipherKey;
    // True when the file gives no cipher key and the built-in default key is in use.
    bool defaultCipherKey = false;
    // The rights group (XT_ZBDM00.ZBDM00) whose members are told of site problems.
    QString adminGroup;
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
// relative one in the user's data folder, which is made readable by the user alone.
QString EmbeddedDatabasePath(const QString& serverName);
// Makes the embedded database file (created empty when missing) and its journal files readable
// and writable by the user alone, before the database opens them.
void ProtectEmbeddedDatabaseFile(const QString& path);

// The notice that the built-in cipher key is in use: written to the log at start; shown once
// per run to a logged-in member of the administrators' group
// (ShowDefaultCipherKeyNoticeToAdministrator, DataModule.h).
QString DefaultCipherKeyNoticeText();
void LogDefaultCipherKeyNotice();
