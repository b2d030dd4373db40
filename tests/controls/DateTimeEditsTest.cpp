/*
 * Checks what InstallDateTimeEditing changes in ordinary Qt date and time fields: digits typed
 * after a click replace the part clicked, and calendars are Chinese with Monday first. Both tests
 * call it before they create a widget, and the widgets get no set-up of their own for it.
 */
#include "controls/DateTimeEdits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Clicks into the field near the left of its text (the first part: the year or the hour),
// as a user does before typing.
void clickFirstPart(QDateTimeEdit& field) {
    auto* text = field.findChild<QLineEdit*>();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(text);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    QApplication::processEvents();
}

} // namespace

TEST(DateTimeEditsTest, DigitsTypedAfterAClickReplaceThePartClicked) {
    InstallDateTimeEditing();
    struct Case {
        const char* why;
        // A function instead of a widget, so that a field is created when its case runs.
        QDateTimeEdit* (*make)();
        const char* typed;
        QDateTime expected;
    };
    const QList<Case> cases{
        {"a time of the transfusion record",
         [] {
             auto* t = new QTimeEdit(QTime(0, 0));
             t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
             return static_cast<QDateTimeEdit*>(t);
         },
         "02:20:00", QDateTime(QDate(2000, 1, 1), QTime(2, 20))},
        {"a year of a query window",
         [] {
             // Typing 2025 replaces the year alone, so 2026-12-18 becomes 2025-12-18.
             auto* d = new QDateEdit(QDate(2026, 12, 18));
             d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             d->setCalendarPopup(true);
             return static_cast<QDateTimeEdit*>(d);
         },
         "2025", QDateTime(QDate(2025, 12, 18), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<QDateTimeEdit> field(c.make());
        field->show();
        QApplication::setActiveWindow(field.get());
        field->setFocus();
        clickFirstPart(*field);
        QTest::keyClicks(field.get(), QString::fromLatin1(c.typed));
        // Compares just the half the field edits; the date in the time case is a filler.
        if (qobject_cast<QTimeEdit*>(field.get()))
            EXPECT_EQ(field->time(), c.expected.time());
        else
            EXPECT_EQ(field->date(), c.expected.date());
    }
}

TEST(DateTimeEditsTest, EveryCalendarIsChinese) {
    InstallDateTimeEditing();
    QDateEdit field(QDate(2026, 12, 18));
    field.setCalendarPopup(true);
    field.show();
    QCalendarWidget* calendar = field.calendarWidget();
    // A widget is normally polished when first shown, and this popup is never opened.
    calendar->ensurePolished();
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("十二月"));

    QCalendarWidget plain;
    plain.show();
    EXPECT_EQ(plain.locale().language(), QLocale::Chinese);
}
