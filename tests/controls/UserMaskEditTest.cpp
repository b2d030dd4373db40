/*
 * Drives the masked edit with key and mouse events and checks the text that results. The kinds are
 * flags that may be combined, but some exclude each other, and the winner depends on what was
 * added to the set before. The date kind stands apart: it brings an input mask and a calendar,
 * opened by double click or DropDownDate, whose choice is written back as text.
 */
#include "controls/UserMaskEdit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(UserMaskEditTest, NewlyAddedKindsExcludeTheirRivals) {
    struct Case {
        // The outcome depends on both steps: uvInt | uvDate ends as uvDate after an empty set or
        // uvInt, but as uvInt after uvDate.
        TUserMaskValues before, set, expected;
        const char* why;
    } cases[] = {
        {{}, uvInt | uvDate, uvDate, "the date rule wins, applied after the number rule"},
        {uvDate, uvDate | uvInt, uvInt, "a number added to a date drops the date"},
        {uvInt, uvInt | uvDate, uvDate, "a date added makes the set exactly the date"},
        {uvLetter, uvLetter | uvUperLetter, uvUperLetter, "capitals drop plain letters"},
        {uvUperLetter, uvUperLetter | uvLowerLetter, uvLowerLetter, "small letters drop capitals"},
        {uvLowerLetter, uvLowerLetter | uvLetter | uvInt, uvLetter | uvInt, "letters drop small letters, keep numbers"},
        {uvInt | uvUperLetter, uvInt | uvUperLetter | uvMinusFloat, uvInt | uvUperLetter | uvMinusFloat,
         "members not newly added stay"},
    };
    for (const Case& c : cases) {
        TUserMaskEdit e;
        e.setUserMaskType(c.before);
        e.setUserMaskType(c.set);
        EXPECT_EQ(e.UserMaskType(), c.expected) << c.why;
        // The mask has to follow the resulting kinds, not the requested ones: when a number drops
        // the date, the mask goes too.
        EXPECT_EQ(e.inputMask().isEmpty(), !(c.expected & uvDate)) << c.why;
    }
}

TEST(UserMaskEditTest, TypedCharactersFollowTheKinds) {
    struct Case {
        // Refused characters are dropped singly and typing goes on, so "a1-2.3b" leaves 123 under
        // uvInt. The capital and small letter kinds convert the case instead of refusing: "ab1C"
        // gives ABC, losing only the 1.
        TUserMaskValues kinds;
        const char* typed;
        const char* expected;
    } cases[] = {
        {uvInt, "a1-2.3b", "123"},
        {uvMinusInt, "-1.2x", "-12"},
        {uvFloat, "-1.5", "1.5"},
        {uvMinusFloat, "-1.5e", "-1.5"},
        {uvLetter, "aB1-c", "aBc"},
        {uvUperLetter, "ab1C", "ABC"},
        {uvLowerLetter, "AbC9", "abc"},
        {uvInt | uvUperLetter, "a1b2", "A1B2"},
        {{}, "a1 -.", "a1 -."}, // no kind: a plain edit
    };
    for (const Case& c : cases) {
        TUserMaskEdit e;
        e.setUserMaskType(c.kinds);
        QTest::keyClicks(&e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.expected)) << c.typed;
    }
}

TEST(UserMaskEditTest, MaximumLengthRefusesMoreButBackspaceWorks) {
    TUserMaskEdit e;
    e.setUserMaskType(uvInt);
    e.setMaxLength(6);
    // The 7 meets a full edit and is refused. Backspace must still get through, or a full edit
    // could not be corrected.
    QTest::keyClicks(&e, QStringLiteral("1234567"));
    EXPECT_EQ(e.text(), "123456");
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "12345");
    QTest::keyClick(&e, Qt::Key_9);
    EXPECT_EQ(e.text(), "123459");
}

TEST(UserMaskEditTest, DateKindTakesDigitsIntoTheMaskAndDropsACalendar) {
    TUserMaskEdit e;
    e.setUserMaskType(uvDate);
    e.show();
    const QDate last(2026, 3, 15);
    // A fixed date lets the check below show that the calendar starts from the picker.
    e.datePicker()->setDate(last);
    // An empty edit opens the calendar at the picker's last date.
    QTest::mouseDClick(&e, Qt::LeftButton);
    ASSERT_NE(e.calendar(), nullptr);
    EXPECT_EQ(e.calendar()->selectedDate(), last);
    EXPECT_FALSE(e.hasFrame());
    // Emitting the signal stands for a click on a day. The edit gives up its calendar at once, so
    // calendar() has to be asked again afterwards.
    emit e.calendar()->clicked(QDate(2026, 4, 2));
    EXPECT_EQ(e.calendar(), nullptr);
    EXPECT_EQ(e.text(), "2026-04-02");
    EXPECT_TRUE(e.hasFrame());

    // A typed date is where the calendar opens next.
    e.clear();
    e.setCursorPosition(0);
    // The mask refuses the a and supplies the dashes itself, so the eight digits alone make
    // 2025-12-31.
    QTest::keyClicks(&e, QStringLiteral("2025a1231"));
    EXPECT_EQ(e.text(), "2025-12-31");
    e.DropDownDate();
    ASSERT_NE(e.calendar(), nullptr);
    EXPECT_EQ(e.calendar()->selectedDate(), QDate(2025, 12, 31));
    e.calendar()->close(); // closed without a choice: the picker's date stays
    EXPECT_EQ(e.text(), "2025-12-31");
}

TEST(UserMaskEditTest, DoubleClickWithoutDateKindOpensNothing) {
    TUserMaskEdit e;
    e.setUserMaskType(uvInt);
    e.show();
    QTest::mouseDClick(&e, Qt::LeftButton);
    EXPECT_EQ(e.calendar(), nullptr);
}
