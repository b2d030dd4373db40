#pragma once

#include <QDateTime>

namespace clk {

// "Now" for the whole program: the machine's clock corrected by the offset to the database
// server's clock taken at login. The machine's own clock is never set.
class Clock {
public:
    static QDateTime now();
    static void setServerOffset(qint64 milliseconds);
    static qint64 serverOffset();
    // Takes the offset from the server's "now" read at this moment.
    static void syncTo(const QDateTime& serverNow);
};

} // namespace clk
