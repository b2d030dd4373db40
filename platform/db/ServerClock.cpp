/*
 * Supplies the current time, which can be pinned to a fixed instant, and converts between
 * date-times and serial day numbers. The pinned instant and its change counter are shared by the
 * whole process. toDateTime accepts the several forms a date value may take and sends numeric ones
 * through fromDateSerial.
 */
#include "platform/db/ServerClock.h"

#include <QVariant>
#include <cmath>

namespace db {

namespace {
QDateTime g_fixed;
int g_generation = 0;
const QDate kEpoch(1899, 12, 30);
} // namespace

QDateTime ServerClock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }

// Setting the same instant again leaves the counter alone, so a reader comparing generations sees
// real changes only.
void ServerClock::setFixed(const QDateTime& instant) {
    if (instant == g_fixed && instant.isValid() == g_fixed.isValid())
        return;
    g_fixed = instant;
    ++g_generation;
}

QDateTime ServerClock::fixed() { return g_fixed; }

int ServerClock::generation() { return g_generation; }

double toDateSerial(const QDateTime& dt) {
    // Noon on 1900-01-01 gives 2 whole days plus 43200 / 86400, so 2.5.
    const qint64 days = kEpoch.daysTo(dt.date());
    const double secs = dt.time().msecsSinceStartOfDay() / 1000.0;
    return double(days) + secs / 86400.0;
}

QDateTime fromDateSerial(double serial) {
    // floor keeps the fraction positive before the epoch too: -0.25 is day -1 plus 0.75, that is
    // 18:00 on 1899-12-29.
    const double day = std::floor(serial);
    // round to the millisecond so that 0.5 days is exactly noon
    qint64 ms = std::llround((serial - day) * 86400000.0);
    qint64 d = qint64(day);
    // Rounding can reach a full day, which QTime cannot hold: 2.999999999 becomes midnight of day
    // 3.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++d;
    }
    return QDateTime(kEpoch.addDays(d), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime toDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    const auto type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float)
        return fromDateSerial(value.toDouble());
    if (type == QMetaType::QDateTime)
        return value.toDateTime();
    if (type == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    // Tried before the number, since "20240131" would also parse as a serial. Eight characters
    // that form no date, such as "45000.25", go on to the numeric test.
    if (text.size() == 8) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    bool ok = false;
    const double serial = text.toDouble(&ok);
    if (ok)
        return fromDateSerial(serial);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    // Still invalid when no form matched, as for a null value.
    return dt;
}

} // namespace db
