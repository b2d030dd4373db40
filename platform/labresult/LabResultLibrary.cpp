#include "platform/labresult/LabResultLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabResult, "xk.labresult")

namespace labresult {

namespace {
LabResultLibrary g_default;
LabResultLibrary* g_installed = nullptr;
} // namespace

// The default library has no query window of its own: it finds nothing.
bool LabResultLibrary::QueryJgFromLis(WId, db::Connection*, const QStringList& conditions, const QString& deptId,
                                      const QString&, const QString& mode, const QString&, int) {
    qCInfo(lcLabResult).noquote() << "lab-result query for department" << deptId << "mode" << mode << "with"
                                  << conditions.size() << "conditions: no lab-result library installed";
    return false;
}

LabResultLibrary& Library() { return g_installed ? *g_installed : g_default; }
void SetLibrary(LabResultLibrary* library) { g_installed = library; }

} // namespace labresult
