/*
 * Shifts the local time by one shared millisecond offset, zero until set.
 */
#include "platform/clock/Clock.h"

namespace clk {

namespace {
qint64 g_offset = 0;
}

QDateTime Clock::now() { return QDateTime::currentDateTime().addMSecs(g_offset); }
void Clock::setServerOffset(qint64 milliseconds) { g_offset = milliseconds; }
qint64 Clock::serverOffset() { return g_offset; }
void Clock::syncTo(const QDateTime& serverNow) {
    // An invalid time keeps the previous offset; a server 3 s ahead gives 3000.
    if (serverNow.isValid())
        g_offset = QDateTime::currentDateTime().msecsTo(serverNow);
}

} // namespace clk
