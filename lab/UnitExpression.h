#pragma once

#include <QString>
#include <stdexcept>

// The arithmetic of calculated lab items: a formula over decimal numbers, + - * /, parentheses
// and references [n] to other report items of the sample, evaluated against a value list
// "id|value*id|value". Pure functions: nothing here talks to the user, the caller shows the
// message that a check or an evaluation hands back.
namespace lab {

// The value of an item that the value list does not hold.
inline constexpr double kItemNotInList = 1000000.0;
// The value that cannot be computed, throughout the lab workstation.
inline constexpr double kCannotCompute = 99999.0;

// A value list whose id or value is not a number.
class ExpressionConversionError : public std::runtime_error {
public:
    explicit ExpressionConversionError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Syntax check. On the first fault found, message gets its text and the answer is false.
bool CheckExpression(const QString& formula, QString* message = nullptr);

// The postfix form of a formula that passed the check: every operand followed by "#", every
// operator one character, the whole closed by one more "#": ([101]+[102])*2 gives
// "[101]#[102]#+2#*#".
QString InfixToPostfix(const QString& formula);

// The value of item id in the value list (the last pair with that id wins), or
// kItemNotInList. Numbers are read in the C locale. Throws ExpressionConversionError when an id
// or a value of the list is not a number.
double LookupItemValue(qint64 id, const QString& valueList);

// Checks, converts and evaluates a formula: its value, or kCannotCompute for a formula that is
// refused, that divides by zero, that refers to an item missing from the list or that does not
// reduce to one value. message gets the text to show (a syntax fault or "除零错误!"), and
// stays empty when there is nothing to say. A value list that does not convert throws
// ExpressionConversionError.
double EvaluateExpression(const QString& formula, const QString& valueList, QString* message = nullptr);

} // namespace lab
