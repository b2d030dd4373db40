#include "controls/DateTimeEdits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto* calendar = qobject_cast<QCalendarWidget*>(watched))
                MakeCalendarChinese(calendar);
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
