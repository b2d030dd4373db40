/*
 * Turns digit keys in a date or time edit into overwriting of the shown text. TakeTypedDigits
 * hangs a DigitTyping on the edit as its event filter. For a digit, eventFilter finds the place in
 * the text by lining it up with the display format, and show reads the parts back out of the
 * changed text, bounds them and sets the edit. The cursor then goes to the next digit place. The
 * text as typed and the text shown for it are kept between keys, so a value held in range does not
 * spoil the digits still to come.
 */
#include "controls/DateTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isDigitPart(QChar f) {
    return f == QLatin1Char('y') || f == QLatin1Char('M') || f == QLatin1Char('d') || f == QLatin1Char('H') ||
           f == QLatin1Char('m') || f == QLatin1Char('s');
}

// True when every part of the format has a fixed width, so that text and format align.
bool fixedWidth(const QString& format) {
    for (int i = 0; i < format.size();) {
        const QChar f = format[i];
        int run = 1;
        while (i + run < format.size() && format[i + run] == f)
            ++run;
        // A format with M or yy is refused: its text can change length or is read differently, and
        // position i of the text would no longer belong to position i of the format.
        if (isDigitPart(f) && run != (f == QLatin1Char('y') ? 4 : 2))
            return false;
        if (f.isLetter() && !isDigitPart(f))
            return false;
        i += run;
    }
    return true;
}

class DigitTyping : public QObject {
public:
    static constexpr const char* Name = "DigitTyping";
    explicit DigitTyping(QDateTimeEdit* edit) : QObject(edit), m_edit(edit) { setObjectName(QLatin1String(Name)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit || event->type() != QEvent::KeyPress || m_edit->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString typed = key->text();
        QLineEdit* line = m_edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        const QString format = m_edit->displayFormat();
        // Quotes in a format are no letters and so pass fixedWidth, but the edit does not show
        // them; the comparison of lengths refuses such a format.
        if (typed.size() != 1 || !line || !fixedWidth(format) || line->text().size() != format.size())
            return false;
        if (!typed[0].isDigit()) {
            // The separator typed after a part's last digit, as in "02:20:00", is the one the
            // cursor has just passed: it does not move on once more.
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            // After "02" in "02:20:00" the cursor stands at 3 and format[2] is the colon, so a
            // typed colon is swallowed. Another character goes on to the edit's own handling.
            return at > 0 && !isDigitPart(format[at - 1]) && line->text()[at - 1] == typed[0];
        }
        // The digits typed so far stand even where the shown value had to be held in range.
        QString text = line->text() == m_shown ? m_typed : line->text();
        int pos = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        while (pos < format.size() && !isDigitPart(format[pos]))
            ++pos;
        // Behind the last digit place a further digit is swallowed and changes nothing.
        if (pos >= format.size())
            return true;
        text[pos] = typed[0];
        show(format, text);
        int next = pos + 1;
        while (next < format.size() && !isDigitPart(format[next]))
            ++next;
        line->deselect();
        line->setCursorPosition(next);
        return true;
    }

private:
    void show(const QString& format, const QString& text) {
        // Starting from the present value keeps the parts that the format does not show, such as
        // the seconds under HH:mm.
        const QDateTime now = m_edit->dateTime();
        int year = now.date().year(), month = now.date().month(), day = now.date().day();
        int hour = now.time().hour(), minute = now.time().minute(), second = now.time().second();
        for (int i = 0; i < format.size();) {
            const QChar f = format[i];
            int run = 1;
            while (i + run < format.size() && format[i + run] == f)
                ++run;
            const int v = text.mid(i, run).toInt();
            switch (f.toLatin1()) {
            case 'y': year = v; break;
            case 'M': month = v; break;
            case 'd': day = v; break;
            case 'H': hour = v; break;
            case 'm': minute = v; break;
            case 's': second = v; break;
            default: break;
            }
            i += run;
        }
        year = qBound(1, year, 9999);
        month = qBound(1, month, 12);
        // Year and month must be bounded before this, as the length of the month depends on both:
        // 31 with February 2026 becomes 28.
        day = qBound(1, day, QDate(year, month, 1).daysInMonth());
        const QDateTime wanted(QDate(year, month, day),
                               QTime(qBound(0, hour, 23), qBound(0, minute, 59), qBound(0, second, 59)));
        // An edit that shows the date alone or the time alone gets just that half set.
        const auto sections = m_edit->displayedSections();
        if (!(sections & QDateTimeEdit::TimeSections_Mask))
            m_edit->setDate(wanted.date());
        else if (!(sections & QDateTimeEdit::DateSections_Mask))
            m_edit->setTime(wanted.time());
        else
            m_edit->setDateTime(wanted);
        // Typing 19 over month 05 first makes 15, shown as 12; the 9 then goes into the kept 15
        // and makes 19, not into the 12. The shown text is read back after the edit is set, since
        // the edit may apply its own range too.
        m_typed = text;
        m_shown = m_edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)->text();
    }

    QDateTimeEdit* m_edit;
    QString m_typed; // the text as typed
    QString m_shown; // the text shown for it
};

} // namespace

// The edit owns the filter as its child, and the child's object name is what marks the edit as set
// up. A null edit is ignored.
void TakeTypedDigits(QDateTimeEdit* edit) {
    // Once per edit: a field that the program's start-up set up already is left as it is.
    if (edit && !edit->findChild<QObject*>(QLatin1String(DigitTyping::Name), Qt::FindDirectChildrenOnly))
        edit->installEventFilter(new DigitTyping(edit));
}
