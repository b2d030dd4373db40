/*
 * Exercises wrapped edits, a date picker, value combo boxes and a form-wide key handler. Padding,
 * tidying of zeros and the change between two texts happen when an edit gains or loses the focus,
 * so those tests set a text, move the focus and then read the text back. Settle is called after a
 * focus change before the result is checked. Two small forms supply the neighbours that the focus
 * moves to.
 */
#include "controls/ExpandComboBox.h"
#include "controls/FormKey.h"
#include "controls/QWEditVCL.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The edit under test with a neighbour to take the focus. The form is declared first because both
// edits are created as its children, and it deletes them in the end.
struct EditForm {
    QWidget form;
    TQWAdvEdit* edit = new TQWAdvEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
    EditForm()
    {
        auto* box = new QVBoxLayout(&form);
        box->addWidget(edit);
        box->addWidget(other);
        ShowActive(form);
    }
    void enter()
    {
        // The focus goes away first, because setFocus on an edit that already has it brings no
        // focus event and the entry handling would not run.
        other->setFocus();
        Settle();
        edit->setFocus();
        Settle();
    }
    void leave() { other->setFocus(); Settle(); }
};

TEST(QWAdvEdit, NumericFieldIsPaddedOnEntryAndExit)
{
    EditForm f;
    f.edit->setEditType(TQWAdvEdit::etNumeric);
    f.edit->setText(QStringLiteral("12"));
    // With FixLength left as it is, zeros fill the text to three places: 12 becomes 012 on entry
    // and 7 becomes 007 on exit.
    f.enter();
    EXPECT_EQ(f.edit->text(), QStringLiteral("012"));
    f.edit->setText(QStringLiteral("7"));
    f.leave();
    EXPECT_EQ(f.edit->text(), QStringLiteral("007"));
    // A length of 0 turns the padding off, so 12 stays 12.
    f.edit->FixLength = 0;
    f.edit->setText(QStringLiteral("12"));
    f.enter();
    f.leave();
    EXPECT_EQ(f.edit->text(), QStringLiteral("12"));
}

TEST(QWAdvEdit, DecimalZerosAreTidied)
{
    EditForm f;
    f.edit->setEditType(TQWAdvEdit::etFloat);
    f.edit->Precision = 2;
    // Precision does not add zeros: 12.500 is cut to 12.5, not 12.50, and 3 is not turned into
    // 3.00.
    f.edit->setText(QStringLiteral("12.500"));
    f.enter();
    EXPECT_EQ(f.edit->text(), QStringLiteral("12.5"));
    f.edit->setText(QStringLiteral("3"));
    f.leave();
    EXPECT_EQ(f.edit->text(), QStringLiteral("3"));
    f.enter();
    // A zero value is cleared on exit, and entering again must not bring it back. Only with
    // ZeroToEmpty off does a 0 stay.
    f.edit->setText(QStringLiteral("0.00"));
    f.leave();
    EXPECT_EQ(f.edit->text(), QString());
    f.enter();
    EXPECT_EQ(f.edit->text(), QString());
    f.edit->ZeroToEmpty = false;
    f.edit->setText(QStringLiteral("0"));
    f.leave();
    EXPECT_EQ(f.edit->text(), QStringLiteral("0"));

    EXPECT_EQ(TQWAdvEdit::StripDecimalZeros(QStringLiteral("3.000")), QStringLiteral("3"));
    // Zeros before the decimal point belong to the number, so 100 is left alone. A second argument
    // of 2 stops the stripping early: 1.000 ends as 1.0 instead of 1.
    EXPECT_EQ(TQWAdvEdit::StripDecimalZeros(QStringLiteral("100")), QStringLiteral("100"));
    EXPECT_EQ(TQWAdvEdit::StripDecimalZeros(QStringLiteral("1.000"), 2), QStringLiteral("1.0"));
}

TEST(QWAdvEdit, CodeWhileEditingNameOtherwise)
{
    EditForm f;
    f.edit->AutoBmMc = true;
    f.edit->Bm = QStringLiteral("101");
    f.edit->Mc = QStringLiteral("输血科");
    f.enter();
    EXPECT_EQ(f.edit->text(), QStringLiteral("101"));
    f.leave();
    EXPECT_EQ(f.edit->text(), QStringLiteral("输血科"));
}

TEST(QWAdvEdit, EnterToTabMovesOn)
{
    EditForm f;
    f.edit->EnterToTab = true;
    f.enter();
    QTest::keyClick(f.edit, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(f.other->hasFocus());
}

TEST(QWAdvDatePicker, WeekdaysAreNamedInChinese)
{
    TQWAdvDatePicker picker;
    QCalendarWidget* cal = picker.calendarWidget();
    EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
    auto* view = cal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QStringList names;
    // Row 0 of the calendar's inner table holds the weekday names. Starting at column 0 fits only
    // without a week number column, which would shift the names one to the right.
    for (int c = 0; c < 7; ++c)
        names << view->model()->index(0, c).data().toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                  QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")}));
}

TEST(ValueCombos, ValuesAreCopiedAndParallel)
{
    TSkinExpandComboBox combo;
    combo.addItems({QStringLiteral("编码"), QStringLiteral("名称")});
    QStringList values{QStringLiteral("svBM"), QStringLiteral("svMC")};
    combo.Values = values;
    // Changing the source list after the assignment must not reach the combo box.
    values[0] = QStringLiteral("x");
    EXPECT_EQ(combo.Values.value(0), QStringLiteral("svBM"));
    // With nothing selected the value is empty; index -1 must not be used to reach into Values.
    combo.setCurrentIndex(-1);
    EXPECT_TRUE(combo.currentValue().isEmpty());
    // The position found in Values becomes the current item: svMC stands second, hence 1.
    EXPECT_EQ(combo.selectValue(QStringLiteral("svMC")), 1);
    EXPECT_EQ(combo.currentValue(), QStringLiteral("svMC"));
    TQWAdvComboBox adv;
    adv.ItemsId = QStringList{QStringLiteral("1")};
    EXPECT_EQ(adv.ItemsId.size(), 1);
}

// Three controls in a row with a combo box in the middle, because a combo box uses the arrow keys
// itself and so shows who gets them.
struct NavForm {
    QWidget form;
    QLineEdit* a = new QLineEdit(&form);
    QComboBox* b = new QComboBox(&form);
    QLineEdit* c = new QLineEdit(&form);
    NavForm()
    {
        b->addItems({QStringLiteral("一"), QStringLiteral("二")});
        auto* box = new QVBoxLayout(&form);
        box->addWidget(a);
        box->addWidget(b);
        box->addWidget(c);
        ShowActive(form);
        a->setFocus();
        Settle();
    }
};

TEST(FormKey, EnterDownAndUpMoveTheFocus)
{
    NavForm f;
    // Declared after the form, so that it is destroyed before the form it is attached to.
    TFormKey key(&f.form);
    key.Active = true;
    int returns = 0;
    QObject::connect(f.a, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClick(f.a, Qt::Key_Return);
    Settle();
    EXPECT_EQ(returns, 1); // the control still sees its key
    EXPECT_TRUE(f.b->hasFocus());
    // Down has to leave the combo box here instead of changing its item.
    QTest::keyClick(f.b, Qt::Key_Down);
    Settle();
    EXPECT_TRUE(f.c->hasFocus());
    QTest::keyClick(f.c, Qt::Key_Up);
    Settle();
    EXPECT_TRUE(f.b->hasFocus());
}

TEST(FormKey, OnlyEnterLeavesTheArrowsToTheControl)
{
    NavForm f;
    TFormKey key(&f.form);
    key.Active = true;
    key.Options = TFormKey::moEnter;
    f.b->setFocus();
    Settle();
    // With Enter as the only handled key, Down reaches the combo box and moves it from item 0 to
    // item 1.
    QTest::keyClick(f.b, Qt::Key_Down);
    Settle();
    EXPECT_TRUE(f.b->hasFocus());
    EXPECT_EQ(f.b->currentIndex(), 1);
}

TEST(FormKey, InactiveChangesNothingAndASecondOneFails)
{
    NavForm f;
    TFormKey key(&f.form);
    QTest::keyClick(f.a, Qt::Key_Return);
    QTest::keyClick(f.a, Qt::Key_Down);
    Settle();
    EXPECT_TRUE(f.a->hasFocus());
    try {
        // The limit of one per form holds although the first one was never made active.
        TFormKey second(&f.form);
        FAIL() << "a second TFormKey was created";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TFormKey can have only one instance per form");
    }
}

} // namespace
