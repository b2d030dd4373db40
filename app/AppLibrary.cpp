/*
 * Registers the icon resources once, guarded by a function-local static initialiser.
 */
#include "app/AppLibrary.h"

#include <QtGlobal>

void RegisterAppLibrary() {
    static const bool done = [] {
        Q_INIT_RESOURCE(app_icons);
        return true;
    }();
    Q_UNUSED(done);
}
