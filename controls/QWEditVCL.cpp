/*
 * Reformats an edit's text when the focus enters or leaves it, and gives a date picker a Chinese
 * calendar. Each focus handler lets QLineEdit react first, then tidies numbers, and swaps in the
 * code or name last, so that this replaces whatever the number steps produced.
 */
#include "controls/QWEditVCL.h"

#include "controls/DateTimeEdits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

TQWAdvEdit::TQWAdvEdit(QWidget* parent) : QLineEdit(parent) {}

void TQWAdvEdit::setEditType(TAdvEditType type)
{
    m_type = type;
    switch (type) {
    case etString: setValidator(nullptr); break;
    case etNumeric:
        // The edit is made the validator's parent because setValidator does not take ownership.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), this));
        break;
    case etFloat:
    case etMoney:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), this));
        break;
    }
}

QString TQWAdvEdit::StripDecimalZeros(const QString& text, int limit)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    QString s = text;
    int removed = 0;
    // 12.500 becomes 12.5, and 12.00 becomes 12 with three characters removed. With a limit of 2
    // the latter would stop at "12.", so a caller has to count the point as well.
    while (!s.isEmpty() && (limit < 0 || removed < limit)) {
        if (s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            ++removed;
        } else {
            if (s.endsWith(QLatin1Char('.'))) {
                s.chop(1);
                ++removed;
            }
            break;
        }
    }
    return s;
}

void TQWAdvEdit::padNumeric()
{
    if (m_type != etNumeric || FixLength < 1)
        return;
    // With FixLength 3, 7 becomes 007 and -7 becomes -007; the sign is not counted. Longer numbers
    // keep all their digits, and an empty text reads as 0.
    const qlonglong value = text().trimmed().toLongLong();
    const QString digits = QString::number(qAbs(value)).rightJustified(FixLength, QLatin1Char('0'));
    setText(value < 0 ? QLatin1Char('-') + digits : digits);
}

void TQWAdvEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    padNumeric();
    if (isDecimal() && ClearXsZero && Precision > 0)
        setText(StripDecimalZeros(text()));
    if (AutoBmMc)
        setText(Bm);
}

void TQWAdvEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The base editor shows a decimal field with its precision when it is left.
    if (isDecimal() && Precision > 0 && !text().trimmed().isEmpty()) {
        bool ok = false;
        const double v = text().trimmed().toDouble(&ok);
        if (ok)
            setText(QString::number(v, 'f', Precision));
    }
    padNumeric();
    if (isDecimal() && ClearXsZero && Precision > 0) {
        // Emptying first is harmless to the next step, which leaves a text without a point alone.
        if (ZeroToEmpty && !text().trimmed().isEmpty() && text().trimmed().toDouble() == 0.0)
            setText(QString());
        // Precision zeros plus the point: at Precision 2, 12.00 needs three removals to become 12.
        setText(StripDecimalZeros(text(), Precision + 1));
    }
    if (AutoBmMc)
        setText(Mc);
}

void TQWAdvEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (EnterToTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(this, &tab);
        QKeyEvent tabUp(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        // The press may have moved the focus, so the release goes to the widget that holds it now,
        // as with a real keyboard.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : this, &tabUp);
    }
}

TQWAdvDatePicker::TQWAdvDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // Monday to Sunday: 一 二 三 四 五 六 日.
    MakeCalendarChinese(calendarWidget());
}
