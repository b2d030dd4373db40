/*
 * Runs the built-in definitions' resource initializer once, behind a function-local static.
 */
#include "reports/ReportsLibrary.h"

#include <QtGlobal>

void RegisterReportsLibrary() {
    static const bool done = [] {
        Q_INIT_RESOURCE(report_definitions);
        return true;
    }();
    Q_UNUSED(done);
}
