#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QString>

namespace lab {

// Runs the statements of one change and commits; a failure rolls the change back whole and
// hands its error back (when asked) before the caller says anything. False on failure.
template <class Work>
bool Committed(db::Connection& c, QString* error, Work&& work) {
    try {
        work();
        c.commit();
        return true;
    } catch (const db::DbError& e) {
        c.rollback();
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace lab
