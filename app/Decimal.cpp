/*
 * Does exact decimal arithmetic on a 64-bit count of units and a power-of-ten scale: 1.25 is 125
 * units at scale 2. parse and fromVariant build values, and the operations return new ones, with
 * an empty optional where the result does not fit. Results are normalized, so equal values have
 * one form and print alike. Division and roundedHalfEven share a 128-bit division that sends
 * halves to the even neighbour, while toFixed sends them away from zero.
 */
#include "app/Decimal.h"

#include <QRegularExpression>
#include <limits>

namespace {

// 10^18 is the largest power of ten that a qint64 holds.
constexpr int kMaxScale = 18;

// Multiplies in place. On overflow it stops with false, and units then holds the wrapped product
// instead of its old value.
bool scaleUp(qint64& units, int by) {
    for (int i = 0; i < by; ++i)
        if (__builtin_mul_overflow(units, qint64(10), &units))
            return false;
    return true;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
    const auto m = form.match(text.trimmed());
    // The pattern also matches a lone sign or dot, so at least one digit is required here. ".5"
    // and "5." are numbers, "." and "1e3" are not.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    int scale = int(m.captured(3).size());
    // Only zeros after the point are dropped, each lowering the scale: "012.50" becomes "0125" at
    // scale 1, and the next loop makes it "125", which is 12.5.
    while (scale > 0 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        --scale;
    }
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Checked after the zeros are gone, so padding does not count. Any 18 digits fit in a qint64.
    if (digits.size() > 18 || scale > kMaxScale)
        return std::nullopt;
    bool ok = false;
    // ".0" has lost its only digit by now, and the empty text stands for zero.
    qint64 units = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        return std::nullopt;
    if (m.captured(1) == QLatin1String("-"))
        units = -units;
    Decimal d(units, scale);
    d.normalize();
    return d;
}

std::optional<Decimal> Decimal::fromVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop the binary noise of a double: 0.1 + 0.2 is read as 0.3.
        return parse(QString::number(v.toDouble(), 'g', 15));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal(v.toLongLong(), 0);
    default:
        return parse(v.toString());
    }
}

void Decimal::normalize() {
    // 1500 at scale 2 becomes 15 at scale 0. Zeros of a whole number stay, because the scale does
    // not go below 0.
    while (m_scale > 0 && m_units % 10 == 0) {
        m_units /= 10;
        --m_scale;
    }
    if (m_units == 0)
        m_scale = 0;
}

std::optional<Decimal> Decimal::times(const Decimal& other) const {
    qint64 units = 0;
    if (__builtin_mul_overflow(m_units, other.m_units, &units))
        return std::nullopt;
    // Units multiply and scales add: 0.5 × 0.2 is 10 at scale 2, normalized to 0.1. The scale is
    // checked only afterwards, so removable zeros do not cause a refusal.
    Decimal d(units, m_scale + other.m_scale);
    d.normalize();
    if (d.m_scale > kMaxScale)
        return std::nullopt;
    return d;
}

std::optional<Decimal> Decimal::plus(const Decimal& other) const {
    qint64 a = m_units, b = other.m_units;
    // Both are brought to the larger scale first: 1.5 + 0.25 becomes 150 + 25 = 175 at scale 2.
    // This alignment can overflow before the sum does.
    const int scale = std::max(m_scale, other.m_scale);
    if (!scaleUp(a, scale - m_scale) || !scaleUp(b, scale - other.m_scale))
        return std::nullopt;
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    Decimal d(sum, scale);
    d.normalize();
    return d;
}

std::optional<Decimal> Decimal::minus(const Decimal& other) const {
    // The lowest qint64 has no positive counterpart, so it cannot be negated for plus().
    if (other.m_units == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return plus(Decimal(-other.m_units, other.m_scale));
}

namespace {

// n / d rounded to the nearest integer, halves to the even one (d > 0).
__int128 divideHalfEven(__int128 n, __int128 d) {
    __int128 q = n / d;
    __int128 r = n % d;
    // C++ division cuts towards zero; this turns it into a floor with 0 <= r < d. For -7 / 2, q =
    // -3 and r = -1 become -4 and 1, and the tie test then keeps the even -4.
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return q;
}

__int128 pow10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::dividedBy(const Decimal& divisor, int decimals) const {
    if (divisor.m_units == 0 || decimals < 0 || decimals > kMaxScale)
        return std::nullopt;
    // this / divisor * 10^decimals = units * 10^(divisor.scale + decimals) / (divisor.units * 10^scale)
    const int up = divisor.m_scale + decimals;
    __int128 n = m_units;
    __int128 d = divisor.m_units;
    if (up > 36 || m_scale > 36)
        return std::nullopt;
    // 1 / 8 to 2 decimals is 100 / 8 = 12.5, a tie that goes to 12 and gives 0.12.
    n *= pow10(up);
    d *= pow10(m_scale);
    // divideHalfEven needs a positive divisor, so the sign moves to the numerator.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 q = divideHalfEven(n, d);
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        return std::nullopt;
    Decimal out(qint64(q), decimals);
    out.normalize();
    return out;
}

Decimal Decimal::roundedHalfEven(int decimals) const {
    if (m_scale <= decimals)
        return *this;
    // 2.345 to 2 places is 2345 / 10 = 234.5, which gives 2.34. Missing decimals are not padded;
    // toFixed does that.
    const __int128 q = divideHalfEven(m_units, pow10(m_scale - decimals));
    Decimal out(qint64(q), decimals);
    out.normalize();
    return out;
}

QString Decimal::toString() const {
    const bool negative = m_units < 0;
    // Negating as unsigned gives the right magnitude even for the lowest qint64.
    QString digits = QString::number(negative ? -(unsigned long long)(m_units) : (unsigned long long)(m_units));
    if (m_scale > 0) {
        // Zeros are put in front until a digit stands before the point: 5 at scale 2 becomes
        // "005", then "0.05".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

QString Decimal::toFixed(int decimals) const {
    qint64 units = m_units;
    int scale = m_scale;
    if (scale > decimals) {
        qint64 divisor = 1;
        for (int i = 0; i < scale - decimals; ++i)
            divisor *= 10;
        const qint64 rest = units % divisor;
        units /= divisor;
        // 2.345 to 2 places gives 2.35 here. When the quotient is 0, as for -0.5 to 0 places, only
        // the remainder still carries the sign.
        if (2 * (rest < 0 ? -rest : rest) >= divisor)
            units += units < 0 || rest < 0 ? -1 : 1;
        scale = decimals;
    }
    qint64 fixed = units;
    scaleUp(fixed, decimals - scale);
    Decimal d(fixed, 0);
    QString digits = d.toString();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    // The sign is taken off so that the padding goes between it and the digits. A negative value
    // that rounded to zero has none left and prints as "0.00".
    if (negative)
        digits.remove(0, 1);
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

double Decimal::toDouble() const { return toString().toDouble(); }

// An overflowing product also answers "0".
QString MultiplyDecimalText(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto x = Decimal::parse(a);
    const auto y = Decimal::parse(b);
    if (!x || !y)
        return QStringLiteral("0");
    const auto p = x->times(*y);
    return p ? p->toString() : QStringLiteral("0");
}
