#include "controls/DateTimeEdits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto* calendar = qobject_cast<QCalendarWidget*>(watched))
                MakeCalendarChinese(calendar);
            break;
        case QEvent::KeyPress:
            // A full part moves on to the next by itself: the separator typed after it, as in
            // "02:20:00", must not move on once more.
            if (auto* field = qobject_cast<QDateTimeEdit*>(watched))
                return separatorAfterFullPart(field, static_cast<QKeyEvent*>(event));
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
