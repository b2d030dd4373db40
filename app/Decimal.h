#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// An exact decimal number for money and quantities: amounts are computed in decimal, so that
// 3 × 0.1 is 0.3 and not 0.30000000000000004. Up to 18 significant digits.
class Decimal {
public:
    Decimal() = default;
    static Decimal fromInt(qint64 v) { return Decimal(v, 0); }
    // A decimal text ("12", "-0.35", " 150.5 "); nullopt when it is not one or is too long.
    static std::optional<Decimal> parse(const QString& text);
    // A number or a text from the database or a model; a double is read by its shortest text.
    static std::optional<Decimal> fromVariant(const QVariant& v);

    // nullopt on overflow.
    std::optional<Decimal> times(const Decimal& other) const;
    std::optional<Decimal> plus(const Decimal& other) const;
    std::optional<Decimal> minus(const Decimal& other) const;
    // The quotient rounded to `decimals` places, halves to the even neighbour; nullopt on a zero
    // divisor or overflow.
    std::optional<Decimal> dividedBy(const Decimal& divisor, int decimals) const;
    // Rounded to `decimals` places, halves to the even neighbour.
    Decimal roundedHalfEven(int decimals) const;

    // The shortest decimal text: "0.3", "301", "-1.25".
    QString toString() const;
    // Text with exactly this many decimals, rounded half away from zero.
    QString toFixed(int decimals) const;
    double toDouble() const;
    bool isZero() const { return m_units == 0; }

private:
    Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    void normalize();
    qint64 m_units = 0; // the value times 10^scale
    int m_scale = 0;
};

// The product of two decimal texts as the shortest decimal text; "0" when either text is
// empty after trimming or not a number.
QString MultiplyDecimalText(const QString& a, const QString& b);
