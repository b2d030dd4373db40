#include "controls/DateTimeEdits.h"

#include "controls/DateTyping.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>

void MakeCalendarChinese(QCalendarWidget* calendar) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (calendar->locale() != chinese)
        calendar->setLocale(chinese);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setFirstDayOfWeek(Qt::Monday);
}

namespace {

class DateTimeEditing : public QObject {
public:
    using QObject::QObject;

private:
    // True for a separator typed just after the field moved on by itself: the part now selected
    // is whole and the character before it is that separator.
    static bool separatorAfterFullPart(QDateTimeEdit* field, const QKeyEvent* key) {
        const QString typed = key->text();
        if (typed.size() != 1 || typed.at(0).isDigit() || !typed.at(0).isPrint())
            return false;
        auto* edit = field->findChild<QLineEdit*>();
        if (!edit || !edit->hasSelectedText())
            return false;
        const int start = edit->selectionStart();
        return start > 0 && edit->text().at(start - 1) == typed.at(0) &&
               edit->selectedText() == field->sectionText(field->currentSection());
    }

    // Alt+Down and F4 open the calendar of a date field that has one.
    static bool opensCalendar(QDateTimeEdit* field, const QKeyEvent* key) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool wanted = (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                            (key->key() == Qt::Key_Down && mods == Qt::AltModifier);
        if (!wanted || !field->calendarPopup() || !(field->displayedSections() & QDateTimeEdit::DateSections_Mask))
            return false;
        if (field->isReadOnly() || !field->isEnabled())
            return true;
        // The field opens its calendar from a press on its arrow, placed as its own style places it.
        QStyleOptionComboBox option;
        option.initFrom(field);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow = field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, field);
        if (!arrow.isValid())
            return false;
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto* calendar = qobject_cast<QCalendarWidget*>(watched))
                MakeCalendarChinese(calendar);
            else if (auto* field = qobject_cast<QDateTimeEdit*>(watched))
                TakeTypedDigits(field);
            break;
        case QEvent::KeyPress:
            if (auto* field = qobject_cast<QDateTimeEdit*>(watched)) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (opensCalendar(field, key))
                    return true;
                // A full part moves on to the next by itself: the separator typed after it, as
                // in "02:20:00", must not move on once more.
                return separatorAfterFullPart(field, key);
            }
            break;
        case QEvent::MouseButtonRelease:
            // The field's text is a line edit inside it; the click has put the cursor into
            // a part by the time the release is handled.
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                if (auto* field = qobject_cast<QDateTimeEdit*>(edit->parentWidget()))
                    QMetaObject::invokeMethod(
                        field,
                        [field = QPointer<QDateTimeEdit>(field), edit = QPointer<QLineEdit>(edit)] {
                            if (field && edit && !edit->hasSelectedText() && field->hasFocus())
                                field->setSelectedSection(field->currentSection());
                        },
                        Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallDateTimeEditing() {
    static DateTimeEditing* filter = nullptr;
    if (!filter && qApp) {
        filter = new DateTimeEditing(qApp);
        qApp->installEventFilter(filter);
    }
}
