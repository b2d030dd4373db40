#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Creates and upgrades a database from the scripts the program carries
// (":/database/schema/*.sql", applied in the order of their names, each once): the embedded
// database when it opens, a hospital's server database when it is created. A script named
// "NNN_name.sqlite.sql" or "NNN_name.pg.sql" runs only on that engine, right after the plain
// "NNN_name.sql" beside it. A new database also gets the demo data (":/database/demo/*.sql")
// when asked, and keeps getting the demo scripts that later versions add; a database that did
// not start as a demo never gets demo rows.
// "CREATE SEQUENCE name [START WITH n] [INCREMENT BY n]" in a script makes a sequence.
class Schema {
public:
    struct Result {
        bool created = false;
        QStringList applied;
    };
    static Result ensure(Connection& connection, bool demoWhenNew = true);
    // One script's text in the form SQLite runs (sequences made rows of XT_SEQUENCE).
    static QString translateScript(const QString& script);
    // The scripts of a folder that run on an engine, in the order they run.
    static QStringList scriptsFor(const QString& folder, const QString& engineSuffix);
};

} // namespace db
