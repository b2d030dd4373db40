/*
 * Runs the resource and procedure registrations inside the initializer of a function-local static,
 * so they happen on the first call and later calls skip them.
 */
#include "database/DatabaseLibrary.h"

#include "database/procedures/ProcedureLibrary.h"

#include <QtGlobal>

void RegisterDatabaseLibrary() {
    static const bool done = [] {
        Q_INIT_RESOURCE(database_scripts);
        RegisterBloodBankFunctions();
        RegisterCrossMatchProcedures();
        RegisterLabProcedures();
        RegisterPatientProcedures();
        RegisterReportProcedures();
        RegisterSessionFunctions();
        RegisterWriteOffProcedures();
        return true;
    }();
    Q_UNUSED(done);
}
