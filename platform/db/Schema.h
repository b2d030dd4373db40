#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Creates and upgrades the embedded database from the scripts the program carries
// (":/database/schema/*.sql", applied in the order of their names, each once). A new database
// also gets the demo data (":/database/demo/*.sql"), and keeps getting the demo scripts that
// later versions add; a database that did not start as a demo never gets demo rows.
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
    // Runs a whole script on the embedded connection (several statements, triggers included).
    static void runScript(Connection& connection, const QString& script, const QString& origin);
};

} // namespace db
