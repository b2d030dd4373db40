/*
 * Tests an edit that looks up rows in a database table while the user types and offers them in a
 * popup. A letter typed into the edit opens the popup, which takes over the text and queries again
 * as it changes; choosing a row puts its first column into the edit and all columns into
 * ResultList, and hands an Enter to the form, which counts it. With EnterBh set, the text stays in
 * the edit and is looked up on Enter or on leaving. Opening and handing back run through posted
 * events, so tests call Settle before they check. Further tests cover settings texts and the
 * popup's position.
 */
#include "controls/LookupSettings.h"
#include "controls/Skindisplayinput.h"
#include "tests/controls/ControlsTestUtil.h"
#include "tests/controls/StaffLookupForm.h"
#include "tests/support/DbFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <stdexcept>

namespace {

// One fixture for both edit classes; the aliases below pick the skinned or the plain twin.
template <class Edit>
class LookupFormTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // This state belongs to the twin and not to one edit, so it would carry over from the test
        // before. It is reset before the form creates its edit.
        TLookupEdit::stateOf(TLookupEdit::Twin::Skinned) = {};
        TLookupEdit::stateOf(TLookupEdit::Twin::Plain) = {};
        form = std::make_unique<StaffLookupForm<Edit>>();
        // Key and focus checks need an active window; a fatal failure here also skips the test
        // body.
        ASSERT_TRUE(ShowActive(*form));
        edit()->setFocus();
        Settle();
    }
    void TearDown() override
    {
        // The form goes first because its edit and popup work on the database that the base class
        // closes down.
        form.reset();
        DbTest::TearDown();
    }
    Edit* edit() { return form->lookup; }
    TLookupPopup* popup() { return form->lookup->DisplayForm(); }
    // Types keys as a user would: into the edit, and on into the popup once it is up.
    void type(const char* keys)
    {
        // The target is chosen anew for each key: with "300" the 3 goes to the edit, and once
        // Settle has let the popup open, both zeros go into its input box.
        for (const char* k = keys; *k; ++k) {
            QWidget* target = popup()->isVisible() ? static_cast<QWidget*>(popup()->EditInput) : edit();
            QTest::keyClicks(target, QString(QLatin1Char(*k)));
            Settle();
        }
    }
    QStringList firstColumn()
    {
        QStringList names;
        for (int r = 0; r < popup()->model()->rowCount(); ++r)
            names << popup()->model()->index(r, 0).data().toString();
        return names;
    }
    std::unique_ptr<StaffLookupForm<Edit>> form;
};

using SkinLookupTest = LookupFormTest<TSkinInputEdit>;
using PlainLookupTest = LookupFormTest<TInputEditBDE>;

TEST_F(SkinLookupTest, TypingALetterOpensThePopupWithMatchingStaff)
{
    type("w");
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("w"));
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("吴洁"), QStringLiteral("王建华")})); // wj, wjh
    // The starting mode matches from the front, so the wildcard stands only at the end.
    EXPECT_EQ(popup()->LookupPattern, QStringLiteral("w%"));
    EXPECT_EQ(popup()->StTxtResult->text(), QStringLiteral("吴洁"));
    // Typing on in the popup narrows the list.
    QTest::keyClicks(popup()->EditInput, QStringLiteral("jh"));
    EXPECT_EQ(firstColumn(), QStringList{QStringLiteral("王建华")});
    // Hidden columns stay in the query: the number is line 1 of the result.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(popup()->DbGridEhInputHint->isColumnHidden(c), c == 1) << c;
}

TEST_F(SkinLookupTest, EnterChoosesTheRowAndHandsEnterToTheForm)
{
    type("w");
    // Moves from 吴洁 to 王建华, the second of the two rows.
    QTest::keyClick(popup()->EditInput, Qt::Key_Down);
    QTest::keyClick(popup()->EditInput, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit()->ResultList,
              (QStringList{QStringLiteral("王建华"), QStringLiteral("1001"), QStringLiteral("XK01"), QStringLiteral("gvw"),
                           QStringLiteral("wjh")}));
    EXPECT_EQ(edit()->text(), QStringLiteral("王建华"));
    // The popup took the real Enter, so the form sees one only because it is handed on after the
    // choice; it then moves the focus to the next field.
    EXPECT_EQ(form->enters, 1);
    EXPECT_TRUE(form->next->hasFocus());
}

TEST_F(SkinLookupTest, CtrlDigitChoosesThatRowOnlyWhenItExists)
{
    type("w");
    // The list has two rows, so this key points past its end and must neither choose nor close.
    QTest::keyClick(popup()->EditInput, Qt::Key_5, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(edit()->ResultList.isEmpty());
    // Digits count from 0, so Ctrl+1 takes the second row, 王建华.
    QTest::keyClick(popup()->EditInput, Qt::Key_1, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit()->ResultList.value(0), QStringLiteral("王建华"));
    EXPECT_EQ(form->enters, 1);
}

TEST_F(SkinLookupTest, EnterOnAnEmptyListGivesEmptyLinesAndAnEmptyField)
{
    type("q");
    ASSERT_EQ(popup()->model()->rowCount(), 0);
    QTest::keyClick(popup()->EditInput, Qt::Key_Return);
    Settle();
    // Choosing from an empty list still gives five lines, all empty, one per query column, so
    // reading a line by its number keeps working.
    EXPECT_EQ(edit()->ResultList, QStringList(5, QString()));
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(form->enters, 1);
}

TEST_F(SkinLookupTest, EscapeKeepsTheEarlierChoiceAndStillHandsEnter)
{
    type("w");
    QTest::keyClick(popup()->EditInput, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(form->enters, 1);

    // The Enter handed on can move the focus to the next field, so it is brought back before
    // typing.
    edit()->setFocus();
    edit()->ResultList = QStringList{QStringLiteral("王建华"), QStringLiteral("1001")};
    type("z");
    QTest::keyClick(popup()->EditInput, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(edit()->text(), QStringLiteral("王建华"));
    EXPECT_EQ(edit()->ResultList.value(1), QStringLiteral("1001"));
}

TEST_F(SkinLookupTest, BackspaceEmptiesFieldAndChoice)
{
    edit()->setText(QStringLiteral("王建华"));
    edit()->ResultList = QStringList{QStringLiteral("王建华"), QStringLiteral("1001")};
    // One Backspace empties the whole field, not just its last character, and drops the choice
    // with it, so no number stays behind an empty field.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_TRUE(edit()->ResultList.isEmpty());
}

TEST_F(SkinLookupTest, ChineseAndOtherCharactersAreRefusedUnlessActingAsEdit)
{
    edit()->EnterBh = true; // the text stays in the field instead of going to the popup
    // Of the three characters only the a gets in.
    typeText(edit(), QStringLiteral("王a#"));
    EXPECT_EQ(edit()->text(), QStringLiteral("a"));
    // Text from an input method comes as a commit event and not as key presses, so it has to be
    // refused on a path of its own.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("李"));
    QApplication::sendEvent(edit(), &ime);
    EXPECT_EQ(edit()->text(), QStringLiteral("a"));

    // Acting as a plain edit lifts the limit on both paths and also keeps the popup from opening,
    // although EnterBh is still set.
    edit()->ActAsEdit = true;
    typeText(edit(), QStringLiteral("王"));
    QApplication::sendEvent(edit(), &ime);
    Settle();
    EXPECT_EQ(edit()->text(), QStringLiteral("a王李"));
    EXPECT_FALSE(popup()->isVisible());
}

// Home and Up are swallowed, while Left still moves the caret. The text the popup receives shows
// where the caret stood: x at the end gives "wjx", and y after one Left gives "wyj".
TEST_F(SkinLookupTest, KeysOutsideTheListDoNothingInTheField)
{
    edit()->setText(QStringLiteral("wj"));
    QTest::keyClick(edit(), Qt::Key_Home);
    QTest::keyClick(edit(), Qt::Key_Up);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(edit()->hasFocus());
    QTest::keyClick(edit(), Qt::Key_X);
    Settle();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("wjx")); // Home swallowed: the caret stayed at the end

    QTest::keyClick(popup()->EditInput, Qt::Key_Escape);
    Settle();
    edit()->setText(QStringLiteral("wj"));
    QTest::keyClick(edit(), Qt::Key_Left);
    QTest::keyClick(edit(), Qt::Key_Y);
    Settle();
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("wyj")); // Left goes on
}

// The key-up of C or V reaches the edit like that of any letter. With Ctrl held it must not pass
// for typing, or each shortcut would open the popup.
TEST_F(SkinLookupTest, KeyUpWithCtrlHeldOpensNothing)
{
    edit()->setText(QStringLiteral("ab"));
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("ab"));
}

// The popup opens on the key-up of a letter, not on its press. When the field already holds text,
// a lone key-up is enough, and the whole text becomes the search text.
TEST_F(SkinLookupTest, TheKeyUpOfALetterOpensThePopupWhateverTookItsPress)
{
    type("w");
    QTest::keyClick(popup()->EditInput, Qt::Key_Down);
    QTest::keyClick(popup()->EditInput, Qt::Key_Return);
    Settle();
    ASSERT_EQ(edit()->text(), QStringLiteral("王建华"));
    // Alt+S of the window's button: the press went to the shortcut, Alt went up before the S.
    QTest::keyPress(edit(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(edit(), Qt::Key_Alt);
    QTest::keyRelease(edit(), Qt::Key_S);
    Settle();
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("王建华"));
    EXPECT_EQ(edit()->ResultList.value(1), QStringLiteral("1001")); // the choice stays until a new one
    // With EnterBh a letter's key-up opens nothing: the text just grows in the field.
    QTest::keyClick(popup()->EditInput, Qt::Key_Escape);
    Settle();
    edit()->EnterBh = true;
    edit()->setFocus();
    // The same lone key-up as before, so EnterBh is the one thing that keeps the popup closed.
    QTest::keyRelease(edit(), Qt::Key_S);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(SkinLookupTest, AKeyUpWhosePressWentElsewhereOpensNoPopupOnAnEmptyField)
{
    // The S of the window's Alt+S, the Enter or Y that closed a dialog over the window.
    for (const bool enterBh : {false, true}) {
        edit()->EnterBh = enterBh;
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_Return, Qt::Key_Y, Qt::Key_Space}) {
            SCOPED_TRACE(key);
            // A character left over from earlier typing. A key-up without its press must not bring
            // it back and open the popup with it.
            TLookupEdit::stateOf(TLookupEdit::Twin::Skinned).LastTypedChar = QLatin1Char('w');
            QTest::keyRelease(edit(), key);
            Settle();
            EXPECT_FALSE(popup()->isVisible());
        }
    }
    // Space typed into the empty field still opens the whole list.
    edit()->EnterBh = false;
    // Press and release both reach the edit here, which is what sets this apart from the releases
    // above.
    QTest::keyClick(edit(), Qt::Key_Space);
    Settle();
    EXPECT_TRUE(popup()->isVisible());
}

TEST_F(SkinLookupTest, TheEditHasTheFontOfTheFieldsBesideItAndThePopupNumbersItsRowsInFull)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    // Set on the form only, so the edit has to inherit it just as the field beside it does.
    form->setFont(font);
    EXPECT_EQ(edit()->font(), form->next->font());
    QHeaderView* rows = popup()->DbGridEhInputHint->verticalHeader();
    // Room for "10" as the header draws the current row's number: bold, within the style's margins.
    QStyleOptionHeader option;
    option.initFrom(rows);
    option.orientation = Qt::Vertical;
    option.text = QStringLiteral("10");
    QFont bold = rows->font();
    bold.setBold(true);
    // initFrom took the metrics of the header's normal font; bold digits need more room, so the
    // width is measured with these.
    option.fontMetrics = QFontMetrics(bold);
    EXPECT_GE(rows->width(), rows->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), rows).width());
}

// There is no Settle between the keys, unlike in type(), so the edit has to keep the j for the
// popup still on its way. It must end up after the w, neither lost nor put in front.
TEST_F(SkinLookupTest, ASecondLetterTypedBeforeThePopupShowsFollowsTheFirst)
{
    // Both keys reach the edit before the popup has come up and taken the keyboard.
    QTest::keyClick(edit(), Qt::Key_W);
    QTest::keyClick(edit(), Qt::Key_J);
    Settle();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("wj"));
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(firstColumn(), (QStringList{QStringLiteral("吴洁"), QStringLiteral("王建华")})); // wj, wjh
}

// Ctrl+M steps the searched column from pinyin to wubi, then all, then code, and Ctrl+P steps the
// match mode through three values back to the first. After a step the button text and the checked
// menu item follow and the list is queried again, while the popup stays open.
TEST_F(SkinLookupTest, CtrlMAndCtrlPStepTheModesAndRequery)
{
    type("w");
    EXPECT_EQ(popup()->TlBtnInputField->text(), QStringLiteral("拼音"));
    EXPECT_TRUE(popup()->menupym->isChecked());
    QTest::keyClick(popup()->EditInput, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit()->InputFieldIndex, svWBM);
    EXPECT_EQ(popup()->TlBtnInputField->text(), QStringLiteral("五笔"));
    EXPECT_TRUE(popup()->menuwbm->isChecked());
    EXPECT_TRUE(firstColumn().isEmpty()); // no wubi code begins with w
    QTest::keyClick(popup()->EditInput, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit()->InputFieldIndex, svALL);
    QTest::keyClick(popup()->EditInput, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit()->InputFieldIndex, svBM);

    QTest::keyClick(popup()->EditInput, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(edit()->PPFX, pvQHPP);
    EXPECT_EQ(popup()->TlBtnPPFX->text(), QStringLiteral("前后"));
    QTest::keyClick(popup()->EditInput, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(edit()->PPFX, pvWQPP);
    EXPECT_TRUE(popup()->MenuWqpp->isChecked());
    QTest::keyClick(popup()->EditInput, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(edit()->PPFX, pvXHPP);
    EXPECT_TRUE(popup()->isVisible());
}

TEST_F(SkinLookupTest, MenuItemsSetTheModeDirectly)
{
    type("j");
    popup()->menumc->trigger();
    EXPECT_EQ(edit()->InputFieldIndex, svMC);
    EXPECT_EQ(popup()->TlBtnInputField->text(), QStringLiteral("名称"));
    popup()->menuqhpp->trigger();
    EXPECT_EQ(edit()->PPFX, pvQHPP);
    EXPECT_EQ(popup()->TlBtnPPFX->text(), QStringLiteral("前后"));
    QTest::keyClicks(popup()->EditInput, QStringLiteral("\b"));
    // 建 stands in the middle of 王建华, so the row is found only if the name column is searched and
    // the match may begin anywhere.
    popup()->EditInput->setText(QStringLiteral("建"));
    EXPECT_EQ(firstColumn(), QStringList{QStringLiteral("王建华")});
    // A click on the button steps like Ctrl+M; the menu lists the five columns.
    QTest::mouseClick(popup()->TlBtnInputField, Qt::LeftButton, {}, QPoint(5, 5));
    // The step goes on from the mode the menu set: after name comes pinyin.
    EXPECT_EQ(edit()->InputFieldIndex, svPYM);
    EXPECT_EQ(popup()->PopupMenu2->actions().size(), 5);
    EXPECT_EQ(popup()->PopupMenu1->actions().size(), 3);
}

TEST_F(SkinLookupTest, DigitsOnPinyinAlsoMatchTheCode)
{
    // Pinyin is the searched column, yet digits also match the staff number, so the rows found
    // have numbers that begin with 300.
    type("300");
    ASSERT_GE(popup()->model()->rowCount(), 5);
    EXPECT_EQ(firstColumn().value(0), QStringLiteral("周磊"));
    for (int r = 0; r < popup()->model()->rowCount(); ++r)
        EXPECT_TRUE(popup()->model()->index(r, 1).data().toString().startsWith(QStringLiteral("300")));
    EXPECT_TRUE(TLookupPopup::LookupSQLText(TLookupEdit::Twin::Skinned).contains(QStringLiteral("or ygbh00 Like :BM0000")));
}

TEST_F(SkinLookupTest, RowLimitComesFromTheOption)
{
    edit()->QueryOption.RecordNumber = 3;
    // A lone % is a wildcard that matches any code, so the three rows come from the limit and not
    // from the search.
    type("%");
    EXPECT_EQ(popup()->model()->rowCount(), 3);
}

TEST_F(SkinLookupTest, ShowAllFieldsKeepsOnlyTheSearchedCodeColumn)
{
    // Code columns that are not searched get hidden. The search is on pinyin, so the wubi column
    // disappears, though it is visible without this option.
    edit()->QueryOption.ShowAllFields = true;
    type("w");
    QTableView* grid = popup()->DbGridEhInputHint;
    EXPECT_FALSE(grid->isColumnHidden(4)); // PYSM00 searched
    EXPECT_TRUE(grid->isColumnHidden(3));  // WBSM00
    EXPECT_FALSE(grid->isColumnHidden(2)); // XKH000 is not a search column
}

TEST_F(SkinLookupTest, MemoAndColourColumns)
{
    edit()->QueryOption.DisplayMemo = true;
    edit()->QueryOption.MemoFieldName = QStringLiteral("ZC0000");
    // A quoted SQL literal in place of a column name, so each row gets the colour value 255.
    edit()->QueryOption.ColorFieldName = QStringLiteral("'255'");
    type("wjh");
    ASSERT_EQ(popup()->model()->rowCount(), 1);
    EXPECT_TRUE(popup()->DBMemo1->isVisible());
    EXPECT_EQ(popup()->DBMemo1->toPlainText(), QStringLiteral("主管技师"));
    // The lowest byte of the number is red and the third is blue: 255 is 0x0000FF and gives red,
    // 16711680 is 0xFF0000 and gives blue. Zero and text that is not a number give no colour, so
    // such a row keeps the normal one.
    EXPECT_EQ(popup()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(LookupResultModel::colorOf(QStringLiteral("0")).isValid());
    EXPECT_FALSE(LookupResultModel::colorOf(QStringLiteral("red")).isValid());
    EXPECT_EQ(LookupResultModel::colorOf(QStringLiteral("16711680")).value<QColor>(), QColor(Qt::blue));
    QTest::keyClick(popup()->EditInput, Qt::Key_Return);
    Settle();
    EXPECT_EQ(edit()->ResultList.size(), 7);
    EXPECT_EQ(edit()->ResultList.value(5), QStringLiteral("主管技师"));
}

TEST_F(SkinLookupTest, BoldFirstColumnParameterIsReadOncePerRun)
{
    // Has to be in the table before the popup first shows rows, since the value read then is kept.
    conn().exec(QStringLiteral("insert into xt_xtcs00 (name00, value0) values ('XT_SRFSLXSCT', 'Y')"));
    type("w");
    EXPECT_TRUE(popup()->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(popup()->model()->index(0, 2).data(Qt::FontRole).isValid());
    QTest::keyClick(popup()->EditInput, Qt::Key_Escape);
    Settle();
    // The switch to N has no effect on the next popup: the first column stays bold.
    conn().exec(QStringLiteral("update xt_xtcs00 set value0='N' where name00='XT_SRFSLXSCT'"));
    edit()->setFocus();
    type("w");
    EXPECT_TRUE(popup()->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
}

// With EnterBh, Enter looks up the field's text without the popup. A single match is taken as if
// chosen by hand: all five lines are filled and the Enter goes on to the form.
TEST_F(SkinLookupTest, EnterLookupFillsOnExactlyOneRow)
{
    edit()->EnterBh = true;
    type("1001");
    EXPECT_FALSE(popup()->isVisible()); // with EnterBh the text grows in the field
    QTest::keyClick(edit(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("王建华"));
    EXPECT_EQ(edit()->ResultList,
              (QStringList{QStringLiteral("王建华"), QStringLiteral("1001"), QStringLiteral("XK01"), QStringLiteral("gvw"),
                           QStringLiteral("wjh")}));
    EXPECT_EQ(form->enters, 1);
}

// Two staff match w, so nothing can be decided yet: the earlier choice stays, the form gets no
// Enter, and the popup opens with the typed text to let the user pick.
TEST_F(SkinLookupTest, EnterLookupWithSeveralRowsKeepsTheChoiceAndOpensThePopup)
{
    edit()->EnterBh = true;
    edit()->ResultList = QStringList{QStringLiteral("old")};
    type("w");
    QTest::keyClick(edit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(form->enters, 0);
    EXPECT_EQ(edit()->ResultList, QStringList{QStringLiteral("old")});
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("w"));
    EXPECT_EQ(popup()->model()->rowCount(), 2);
}

// Unlike several matches, no match at all drops the earlier choice before the popup opens.
TEST_F(SkinLookupTest, EnterLookupWithoutARowClearsTheChoiceAndOpensThePopup)
{
    edit()->EnterBh = true;
    edit()->ResultList = QStringList{QStringLiteral("old")};
    type("qq");
    QTest::keyClick(edit(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(edit()->ResultList.isEmpty());
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->EditInput->text(), QStringLiteral("qq"));
}

TEST_F(SkinLookupTest, LeavingTheFieldRunsTheEnterLookupWithoutPopup)
{
    edit()->EnterBh = true;
    type("wjh");
    QTest::keyPress(edit(), Qt::Key_Tab); // Tab still leaves the field
    // The release goes to the next field, because the press has already moved the focus there.
    QTest::keyRelease(form->next, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(form->next->hasFocus());
    // Leaving runs the same lookup as Enter, and wjh matches one row, so the choice is filled; no
    // Enter was pressed, so the form counts none.
    EXPECT_EQ(edit()->text(), QStringLiteral("王建华"));
    EXPECT_EQ(edit()->ResultList.value(1), QStringLiteral("1001"));
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(form->enters, 0);
}

TEST_F(SkinLookupTest, DatabaseErrorDuringALookupIsLoggedAndCountsAsNoMatch)
{
    edit()->EnterBh = true;
    edit()->QueryOption.TableName = QStringLiteral("no_such_table");
    edit()->ResultList = QStringList{QStringLiteral("old")};
    // Created after the set-up, so only warnings of this lookup are counted.
    WarningCapture log("xk.lookup");
    // The error does not come out as an exception: the call returns false, the earlier choice is
    // left alone, and one warning names the table.
    EXPECT_FALSE(edit()->EnterLookup(QStringLiteral("w")));
    EXPECT_EQ(edit()->ResultList, QStringList{QStringLiteral("old")});
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("no_such_table")));
}

TEST_F(SkinLookupTest, ApplyLookupSettingsToTheFormsEdits)
{
    LookupPreferences prefs;
    prefs.LookupColumn = QStringLiteral("五笔码");
    prefs.MatchMode = QStringLiteral("完全模糊匹配");
    // The blanks around the number are ignored, which gives 12.
    prefs.RowCount = QStringLiteral(" 12 ");
    // Made a child of the form so that the settings reach it too, and the form deletes it.
    auto* second = new TSkinInputEdit(form.get());
    auto* plain = new TInputEditBDE(form.get());
    EXPECT_EQ(ApplyLookupSettingsToForm(form.get(), prefs), 0);
    for (TLookupEdit* e : {static_cast<TLookupEdit*>(edit()), static_cast<TLookupEdit*>(second)}) {
        EXPECT_EQ(e->InputFieldIndex, svWBM);
        EXPECT_EQ(e->PPFX, pvWQPP);
        EXPECT_EQ(e->QueryOption.RecordNumber, 12);
    }
    EXPECT_EQ(plain->InputFieldIndex, svBM); // the base form sets the skinned edits only

    prefs.RowCount = QStringLiteral("x");
    prefs.LookupColumn = QStringLiteral("名称");
    // The result is the number of edits whose settings failed, here both skinned ones. The bad row
    // count leaves their limit at 12, but the column set before it stays changed.
    EXPECT_EQ(ApplyLookupSettingsToForm(form.get(), prefs), 2);
    EXPECT_EQ(second->InputFieldIndex, svMC); // set before the row count failed
    EXPECT_EQ(second->QueryOption.RecordNumber, 12);
}

TEST(LookupSettings, TextsToModes)
{
    struct Row {
        const char* column;
        const char* match;
        TSRMValue field;
        TPPFXValue ppfx;
    };
    const Row rows[] = {
        {"编码", "向后模糊匹配", svBM, pvXHPP},   {"名称", "前后模糊匹配", svMC, pvQHPP},
        {"拼音码", "完全模糊匹配", svPYM, pvWQPP}, {"五笔码", "Y", svWBM, pvQHPP},
        {"其他", "", svALL, pvQHPP},
    };
    for (const Row& r : rows) {
        TSkinInputEdit e;
        e.InputFieldIndex = svALL;
        e.setText(QStringLiteral("x"));
        LookupPreferences p;
        p.LookupColumn = QString::fromUtf8(r.column);
        p.MatchMode = QString::fromUtf8(r.match);
        // An empty row count is no error; the limit is then 30.
        p.RowCount.clear();
        ApplyLookupSettings(e, p);
        EXPECT_EQ(e.InputFieldIndex, r.field) << r.column;
        EXPECT_EQ(e.PPFX, r.ppfx) << r.match;
        EXPECT_EQ(e.QueryOption.RecordNumber, 30);
        EXPECT_TRUE(e.text().isEmpty()); // nothing chosen: the field is emptied
    }
    TSkinInputEdit e;
    LookupPreferences p;
    p.RowCount = QStringLiteral("3.5");
    // For a single edit the bad number comes out as an exception, whereas the call for a whole
    // form counts it.
    EXPECT_THROW(ApplyEditLookupSettings(e, p), std::invalid_argument);
    EXPECT_EQ(e.InputFieldIndex, svPYM);
}

TEST_F(PlainLookupTest, PlainTwinOrdersByPinyinAndLimitsByCondition)
{
    edit()->PPFX = pvQHPP;
    type("j");
    EXPECT_EQ(popup()->objectName(), QStringLiteral("frmdisplayinputBDE"));
    // The plain twin limits the rows by a condition at the end of its query, here with the usual
    // 30.
    EXPECT_TRUE(TLookupPopup::LookupSQLText(TLookupEdit::Twin::Plain).endsWith(QStringLiteral(" and Rownum<=30")));
    EXPECT_EQ(popup()->model()->rowCount(), 4); // the staff whose pinyin initials hold a j
    // A blank in the input box does not re-query in the plain twin.
    const int before = popup()->model()->rowCount();
    QTest::keyClicks(popup()->EditInput, QStringLiteral(" "));
    EXPECT_EQ(popup()->model()->rowCount(), before);
}

TEST_F(PlainLookupTest, CtrlSpaceDoesNotChooseInThePlainTwin)
{
    type("w");
    // Ctrl+Space must do nothing here, while Space alone takes the current row. No arrow key was
    // pressed, so that is the first one, 吴洁.
    QTest::keyClick(popup()->EditInput, Qt::Key_Space, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(popup()->isVisible());
    QTest::keyClick(popup()->EditInput, Qt::Key_Space);
    Settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("吴洁"));
}

// The point given is the lower left corner of the edit, and the popup goes 1 to its left and 2
// above: (100,200) gives (99,198). 21 is the edit's height, needed only when the popup has to go
// above it.
TEST(LookupPopupPlacement, UnderTheEditPushedInsideTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize size(460, 289);
    EXPECT_EQ(LookupPopupPosition({100, 200}, size, 21, screen), QPoint(99, 198));
    // Right edge: pushed left to fit.
    EXPECT_EQ(LookupPopupPosition({900, 200}, size, 21, screen), QPoint(1024 - 460, 198));
    // Bottom: above the edit.
    EXPECT_EQ(LookupPopupPosition({100, 700}, size, 21, screen), QPoint(99, 700 - 21 - 289 - 2));
    // A popup wider than the screen starts at 1.
    EXPECT_EQ(LookupPopupPosition({100, 200}, QSize(2000, 289), 21, screen), QPoint(1, 198));
    // A second screen to the right.
    EXPECT_EQ(LookupPopupPosition({1100, 200}, size, 21, QRect(1024, 0, 800, 600)), QPoint(1099, 198));
}

TEST_F(SkinLookupTest, PopupOpensUnderTheEdit)
{
    type("w");
    // The same corner that the placement test passes in, taken from the real edit in screen
    // coordinates.
    const QPoint corner = edit()->mapToGlobal(QPoint(0, edit()->height()));
    EXPECT_EQ(popup()->width(), 460);
    EXPECT_EQ(popup()->pos(), QPoint(corner.x() - 1, corner.y() - 2));
    EXPECT_TRUE(popup()->isWindow());
    EXPECT_EQ(popup()->windowType(), Qt::Popup);
}

} // namespace
