/*
 * Holds two replaceable pieces of process-wide state: the library in force and the query window
 * that the default library runs. Both are looked up at the moment of a call, so an installation
 * takes effect from the next call on. Until a window is installed, the default query only logs and
 * answers false.
 */
#include "platform/labresult/LabResultLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabResult, "xk.labresult")

namespace labresult {

namespace {
LabResultLibrary g_default;
LabResultLibrary* g_installed = nullptr;
} // namespace

namespace {
// Built on first use, so a window may be installed even during static initialisation of another
// file.
ResultQuery& resultQuery() {
    static ResultQuery query;
    return query;
}
} // namespace

void SetResultQuery(ResultQuery query) { resultQuery() = std::move(query); }

// The default library opens the query window that the program installed.
bool LabResultLibrary::QueryJgFromLis(WId owner, db::Connection* connection, const QStringList& conditions,
                                      const QString& deptId, const QString&, const QString& mode, const QString&,
                                      int) {
    if (!resultQuery() || !connection) {
        qCInfo(lcLabResult).noquote() << "lab-result query for department" << deptId << "mode" << mode << "with"
                                      << conditions.size() << "conditions: no query window installed";
        return false;
    }
    return resultQuery()(owner, *connection, conditions, deptId);
}

LabResultLibrary& Library() { return g_installed ? *g_installed : g_default; }
void SetLibrary(LabResultLibrary* library) { g_installed = library; }

} // namespace labresult
