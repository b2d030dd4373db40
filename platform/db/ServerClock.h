#pragma once

#include <QDateTime>

namespace db {

// The clock of the database server as the embedded database sees it. On a real server the
// server keeps its own clock; the embedded database reads the machine's clock, or a fixed
// instant that tests set.
class ServerClock {
public:
    static QDateTime now();
    static void setFixed(const QDateTime& instant); // an invalid instant returns to the real clock
    // The fixed instant, invalid when the clock runs; and a number that changes with it, so
    // that a server connection knows when to pass a new instant to its session.
    static QDateTime fixed();
    static int generation();
};

// Dates inside the embedded database are serial day numbers counted from 1899-12-30 with the
// time of day as the fraction, so that Oracle's date arithmetic (sysdate + 1, trunc(sysdate))
// works unchanged.
double toDateSerial(const QDateTime& dt);
QDateTime fromDateSerial(double serial);
// A date value as the database returned it: a serial number, an ISO text or "YYYYMMDD".
QDateTime toDateTime(const QVariant& value);

} // namespace db
