/*
 * Judges typing key by key and, for dates, drops down a calendar. setUserMaskType settles which
 * kinds may stand together, and keyPressEvent then swallows, folds or passes on a typed character
 * by them. DropDownDate seeds the hidden picker from the text and opens a popup; when the popup
 * closes, the event filter has calendarClosed copy the picker's date into the edit. The picker
 * thus carries the date in both directions, and m_calendar is set only while the popup is open.
 */
#include "controls/UserMaskEdit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kNoMaxLength = 32767; // QLineEdit's default: no limit set
} // namespace

TUserMaskEdit::TUserMaskEdit(QWidget* parent) : QLineEdit(parent) {
    m_picker = new QDateEdit(this);
    m_picker->setObjectName(QStringLiteral("DatePicker"));
    m_picker->setDisplayFormat(kDateFormat);
    m_picker->setCalendarPopup(true);
    m_picker->setDate(QDate::currentDate());
    m_picker->hide();
}

void TUserMaskEdit::setUserMaskType(TUserMaskValues values) {
    // Only kinds that were not set before push others out, so the latest choice wins: with uvDate
    // set, asking for uvDate | uvInt adds uvInt and leaves uvInt alone, while uvInt followed by
    // uvInt | uvDate leaves uvDate.
    const TUserMaskValues added = values & ~m_type;
    if (added & (uvInt | uvMinusInt | uvFloat | uvMinusFloat))
        values &= ~TUserMaskValues(uvDate);
    if (added & uvDate)
        values = uvDate;
    if (added & uvLetter)
        values &= ~(TUserMaskValues(uvUperLetter) | uvLowerLetter | uvDate);
    if (added & uvLowerLetter)
        values &= ~(TUserMaskValues(uvUperLetter) | uvLetter | uvDate);
    if (added & uvUperLetter)
        values &= ~(TUserMaskValues(uvLowerLetter) | uvLetter | uvDate);
    m_type = values;
    setInputMask(m_type & uvDate ? QStringLiteral("9999-99-99;_") : QString());
}

void TUserMaskEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Only typed characters are judged; keys without one (arrows, Delete ...) and control
    // characters other than Backspace (Enter, Tab, Esc) take their normal course.
    if (m_type == TUserMaskValues() || text.size() != 1 ||
        (text[0].unicode() < 0x20 && event->key() != Qt::Key_Backspace)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool backspace = event->key() == Qt::Key_Backspace;
    if (backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The date mask makes maxLength() its own length, 10, so without the uvDate exception a full
    // "2024-03-15" would refuse digits typed over it.
    if (!(m_type & uvDate) && maxLength() < kNoMaxLength && this->text().size() >= maxLength()) {
        event->accept();
        return;
    }
    QChar c = text[0];
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Only ASCII counts, so an accented letter or a full-width digit matches no branch below and
    // is refused.
    const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    bool allowed = false;
    if (digit)
        allowed = bool(m_type & (uvInt | uvDate | uvMinusInt | uvFloat | uvMinusFloat));
    else if (c == QLatin1Char('-'))
        allowed = bool(m_type & (uvMinusInt | uvMinusFloat));
    else if (c == QLatin1Char('.'))
        allowed = bool(m_type & (uvFloat | uvMinusFloat));
    else if (letter)
        allowed = bool(m_type & (uvLetter | uvLowerLetter | uvUperLetter));
    if (!allowed) {
        event->accept();
        return;
    }
    if (letter && (m_type & uvLowerLetter) && !(m_type & uvUperLetter))
        c = c.toLower();
    else if (letter && (m_type & uvUperLetter) && !(m_type & uvLowerLetter))
        c = c.toUpper();
    if (c != text[0]) {
        // The text of a key event is fixed when it is built, so a folded character, say 'A' to
        // 'a', needs a new event, whose accepted state is copied back.
        QKeyEvent folded(event->type(), event->key(), event->modifiers(), QString(c), event->isAutoRepeat(),
                         ushort(event->count()));
        QLineEdit::keyPressEvent(&folded);
        event->setAccepted(folded.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TUserMaskEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && (m_type & uvDate))
        DropDownDate();
}

void TUserMaskEdit::DropDownDate() {
    if (!(m_type & uvDate) || m_calendar)
        return;
    const QDate typed = QDate::fromString(text(), kDateFormat);
    if (typed.isValid())
        m_picker->setDate(typed);
    setFrame(false);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setAttribute(Qt::WA_DeleteOnClose);
    m_calendar->setSelectedDate(m_picker->date());
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // The picker is set before close(), because closing runs calendarClosed at once and that
        // reads the picker.
        m_picker->setDate(d);
        m_calendar->close();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
        m_picker->setDate(d);
        m_calendar->close();
    });
    m_calendar->installEventFilter(this);
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

bool TUserMaskEdit::eventFilter(QObject* watched, QEvent* event) {
    // One closing can send both Close and Hide; the first clears m_calendar, so the text is
    // written once.
    if (watched == m_calendar && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        calendarClosed();
    return QLineEdit::eventFilter(watched, event);
}

void TUserMaskEdit::calendarClosed() {
    if (!m_calendar)
        return;
    m_calendar->removeEventFilter(this);
    m_calendar = nullptr; // deletes itself on close
    // Closing without a choice writes the picker's date too: the typed date or, if that was not
    // valid, the one the picker held before.
    setText(m_picker->date().toString(kDateFormat));
    setFrame(true);
    setFocus();
}
