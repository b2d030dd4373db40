/*
 * Checks and computes arithmetic formulas given as text. EvaluateExpression first runs
 * CheckExpression, which looks at neighbouring characters and bracket depth, then has
 * InfixToPostfix reorder the formula and works the result through a stack of doubles. readOperand
 * turns each operand into a number and asks LookupItemValue for references. Failures come back as
 * kCannotCompute, except a value list with a bad number, which throws. The "#" mark ties the steps
 * together: it ends the text, each postfix operand and the whole postfix form.
 */
#include "lab/UnitExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <vector>

namespace lab {

namespace {

constexpr QChar kEndMark = u'#';

bool isOperator(QChar c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isOperandChar(QChar c) {
    return isDigit(c) || c == u'.' || c == u'[' || c == u']';
}

// The formula with its end mark, as the check and the conversion read it.
QString withEndMark(const QString& formula) {
    QString text = formula;
    if (!text.endsWith(kEndMark))
        text += kEndMark;
    return text.trimmed();
}

QString pairMessage(QChar c1, QChar c2, const QString& tail) {
    return QStringLiteral("在  ") + c1 + QStringLiteral("  和   ") + c2 + QStringLiteral("  ") + tail;
}

void setMessage(QString* message, const QString& text) {
    if (message)
        *message = text;
}

// An operand of the postfix form: a decimal number in the C locale, or a reference [n].
bool readOperand(const QString& token, const QString& valueList, double* value) {
    static const QRegularExpression reference(QStringLiteral("^\\[(\\d+)\\]$"));
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    // The list is consulted only for a reference, so a list with a bad number throws out of here
    // for [5]+1 but is not read at all for 5+1.
    if (const auto m = reference.match(token); m.hasMatch()) {
        bool ok = false;
        const qint64 id = m.captured(1).toLongLong(&ok);
        if (!ok)
            return false;
        const double v = LookupItemValue(id, valueList);
        if (v == kItemNotInList)
            return false;
        *value = v;
        return true;
    }
    // Runs such as 1.2.3 or [1].5 fit neither pattern and are refused.
    if (!number.match(token).hasMatch())
        return false;
    bool ok = false;
    *value = QLocale::c().toDouble(token, &ok);
    return ok;
}

} // namespace

bool CheckExpression(const QString& formula, QString* message) {
    const QString text = withEndMark(formula);
    setMessage(message, {});
    // The end mark is counted, so 5 becomes "5#" with size 2 and is refused, while 10 becomes
    // "10#" and passes.
    if (text.size() <= 2) {
        setMessage(message, QStringLiteral("表达式长度不够"));
        return false;
    }
    int depth = 0;
    // Each step judges one pair of neighbours, and the final mark is only ever c2. Blanks count as
    // neighbours, so "1 2" passes here and is stopped by the stack size in EvaluateExpression.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c1 = text.at(i);
        const QChar c2 = text.at(i + 1);
        // Tested before the count goes down, so depth never turns negative: )1+2( stops here
        // although its brackets balance in number.
        if (c1 == u')' && depth == 0) {
            setMessage(message, QStringLiteral("右括弧先于左括弧出现"));
            return false;
        }
        if (c1 == u'(')
            ++depth;
        else if (c1 == u')')
            --depth;
        if ((c1 == u')' && c2 == u'(') || (c1 == u']' && c2 == u'[')) {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间缺少运算符号")));
            return false;
        }
        if (c1 == u'(' && c2 == u')') {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间缺少运算元素和符号")));
            return false;
        }
        if (isOperator(c1) && (isOperator(c2) || c2 == u')')) {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间运算符号或者与右括弧重复")));
            return false;
        }
        // A signed number in brackets, as in (-5)+3, is refused here; (0-5)+3 passes.
        if (c1 == u'(' && isOperator(c2)) {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间左括弧与符号重复")));
            return false;
        }
        if (isOperator(c1) && c2 == kEndMark) {
            setMessage(message, QStringLiteral("在  ") + c1 + QStringLiteral("  后缺少运算数字"));
            return false;
        }
        if (isDigit(c1) && (c2 == u'(' || c2 == u'[')) {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间缺少运算符号")));
            return false;
        }
        if (isDigit(c2) && (c1 == u']' || c1 == u')')) {
            setMessage(message, pairMessage(c1, c2, QStringLiteral("之间缺少运算符号")));
            return false;
        }
    }
    if (depth != 0) {
        setMessage(message, QStringLiteral("左右括弧数量不匹配"));
        return false;
    }
    return true;
}

QString InfixToPostfix(const QString& formula) {
    const QString text = withEndMark(formula);
    QString out;
    std::vector<QChar> stack;
    qsizetype i = 0;
    while (i < text.size() && text.at(i) != kEndMark) {
        const QChar c = text.at(i);
        if (c == u'(') {
            stack.push_back(c);
        } else if (c == u')') {
            while (!stack.empty() && stack.back() != u'(') {
                out += stack.back();
                stack.pop_back();
            }
            if (!stack.empty())
                stack.pop_back();
        } else if (c == u'*' || c == u'/') {
            // Only operators of equal precedence are popped, so a waiting + stays below: 2+3*4
            // gives "2#3#4#*+#".
            while (!stack.empty() && (stack.back() == u'*' || stack.back() == u'/')) {
                out += stack.back();
                stack.pop_back();
            }
            stack.push_back(c);
        } else if (c == u'+' || c == u'-') {
            // Every operator back to the bracket binds at least as tightly and goes out first,
            // which keeps subtraction left to right: 9-4-3 gives "9#4#-3#-#", that is 2.
            while (!stack.empty() && stack.back() != u'(') {
                out += stack.back();
                stack.pop_back();
            }
            stack.push_back(c);
        } else if (isOperandChar(c)) {
            while (i < text.size() && isOperandChar(text.at(i)))
                out += text.at(i++);
            // Without the mark, 1+23 would come out as 123+ and the operands could not be told
            // apart.
            out += kEndMark;
            continue; // the character that ended the run is read again
        }
        ++i;
    }
    while (!stack.empty()) {
        if (stack.back() != u'(')
            out += stack.back();
        stack.pop_back();
    }
    out += kEndMark;
    return out;
}

double LookupItemValue(qint64 id, const QString& valueList) {
    const QString list = valueList.trimmed() + u'*';
    double result = kItemNotInList;
    qsizetype start = 0;
    while (start < list.size()) {
        // For "101|2.5*102|4*" the first pass has bar 3 and star 7, and the next starts at 8. When
        // no bar is left the loop ends, so an empty list or a trailing star adds no pair.
        const qsizetype bar = list.indexOf(u'|', start);
        if (bar < 0)
            break;
        qsizetype star = list.indexOf(u'*', bar);
        if (star < 0)
            star = list.size();
        const QString idText = list.mid(start, bar - start).trimmed();
        const QString valueText = list.mid(bar + 1, star - bar - 1).trimmed();
        bool idOk = false;
        const qint64 pairId = idText.toLongLong(&idOk);
        if (!idOk)
            throw ExpressionConversionError(QStringLiteral("'%1' 不是有效的整数").arg(idText));
        bool valueOk = false;
        const double value = QLocale::c().toDouble(valueText, &valueOk);
        if (!valueOk)
            throw ExpressionConversionError(QStringLiteral("'%1' 不是有效的数值").arg(valueText));
        // The loop goes on after a match, which lets a later pair win and also means that a bad
        // number in a later pair still throws.
        if (pairId == id)
            result = value;
        start = star + 1;
    }
    return result;
}

double EvaluateExpression(const QString& formula, const QString& valueList, QString* message) {
    if (!CheckExpression(formula, message))
        return kCannotCompute;
    const QString postfix = InfixToPostfix(formula);
    std::vector<double> stack;
    qsizetype i = 0;
    while (i < postfix.size()) {
        const QChar c = postfix.at(i);
        if (c == kEndMark)
            break; // the closing mark
        if (isOperandChar(c)) {
            const qsizetype mark = postfix.indexOf(kEndMark, i);
            const QString token = postfix.mid(i, mark - i);
            double value = 0.0;
            if (!readOperand(token, valueList, &value))
                return kCannotCompute;
            stack.push_back(value);
            // Skips the operand's own mark, so a mark met at the top of the loop can only be the
            // closing one.
            i = mark + 1;
            continue;
        }
        if (isOperator(c)) {
            // A leading sign leaves an operator without its left operand: not computable.
            if (stack.size() < 2)
                return kCannotCompute;
            // The right operand was pushed last: for "7#2#-#" b is 2 and a is 7, giving 5.
            const double b = stack.back();
            stack.pop_back();
            const double a = stack.back();
            stack.pop_back();
            if (c == u'+') {
                stack.push_back(a + b);
            } else if (c == u'-') {
                stack.push_back(a - b);
            } else if (c == u'*') {
                stack.push_back(a * b);
            } else {
                // Tested because floating-point division by zero gives an infinity or NaN rather
                // than failing. Of the refusals after the syntax check, this one alone sets a
                // message.
                if (b == 0.0) {
                    setMessage(message, QStringLiteral("除零错误!"));
                    return kCannotCompute;
                }
                stack.push_back(a / b);
            }
        }
        ++i;
    }
    // Two operands side by side (a blank between them) leave more than one value.
    if (stack.size() != 1)
        return kCannotCompute;
    return stack.back();
}

} // namespace lab
