/*
 * Checks how the sample header is worked by keyboard: first the bare rule for the next field, as a
 * table of cases, then the same order and the lookups in a live window. The window tests begin
 * with openActive(), since focus moves just in an active window, and unlock the header through the
 * matching mode where they need to type into it. Keys go to whatever holds the focus, and settle()
 * runs the queued work before the result is read. What a choice or a lookup leaves behind is
 * checked in the header, in the codes kept beside it and in the sample table.
 */
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "lab/SampleHeader.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace lab;

// --- the order of Enter and Up -------------------------------------------------------------

namespace {

// One step of the order: the field the key is pressed in, the situation, and the field expected
// next. forward stands for Enter, its opposite for Up.
struct OrderCase {
    HeaderField from;
    bool forward;
    int mode;
    bool unlocked;
    bool inpatient;
    HeaderField to;
};

using F = HeaderField;
// Branches are covered from both sides. Department leads to Bed for an inpatient and straight to
// Doctor for an outpatient. SpecimenType leads to Comment in modes 1 and 4; in mode 0 it leads to
// Name when the header is unlocked and to Panel when it is locked. None means that the rule names
// no next field.
const OrderCase kOrder[] = {
    {F::SampleNumber, true, 0, true, false, F::PatientClass},
    {F::SampleNumber, false, 0, true, false, F::PatientClass},
    {F::PatientClass, true, 0, false, false, F::Number},
    {F::PatientClass, false, 0, false, false, F::None},
    {F::SpecimenType, true, 1, false, false, F::Comment},
    {F::SpecimenType, true, 4, false, true, F::Comment},
    {F::SpecimenType, true, 0, true, false, F::Name},
    {F::SpecimenType, true, 0, false, false, F::Panel},
    {F::SpecimenType, false, 1, false, false, F::SampleNumber},
    {F::Name, true, 0, true, false, F::Sex},
    {F::Name, false, 0, true, false, F::SpecimenType},
    {F::Sex, true, 0, true, false, F::Age},
    {F::Sex, false, 0, true, false, F::Name},
    {F::Age, true, 0, true, false, F::AgeUnit},
    {F::Age, false, 0, true, false, F::Sex},
    {F::AgeUnit, true, 0, true, false, F::Department},
    {F::AgeUnit, false, 0, true, false, F::Age},
    {F::Department, true, 0, true, true, F::Bed},
    {F::Department, true, 0, true, false, F::Doctor},
    {F::Department, false, 0, true, true, F::AgeUnit},
    {F::Bed, true, 0, true, true, F::Doctor},
    {F::Bed, false, 0, true, true, F::Department},
    {F::Doctor, true, 0, true, true, F::Remark},
    {F::Doctor, false, 0, true, true, F::Bed},
    {F::Doctor, false, 0, true, false, F::Department},
    {F::Remark, true, 0, true, false, F::Diagnosis},
    {F::Remark, false, 0, true, false, F::Doctor},
    {F::Diagnosis, true, 0, true, false, F::Panel},
    {F::Diagnosis, false, 0, true, false, F::Remark},
    // The number edit, the comment and the panel keep their keys.
    {F::Number, true, 0, true, false, F::None},
    {F::Comment, true, 1, false, false, F::None},
    {F::Panel, false, 0, true, false, F::None},
};

} // namespace

// The cases run on after a mismatch, and the text spells out the failing one, because the line
// number is the same for all of them.
TEST(SampleHeaderOrder, EnterAndUpFollowTheHeaderOrder) {
    for (const OrderCase& c : kOrder)
        EXPECT_EQ(NextHeaderField(c.from, c.forward, c.mode, c.unlocked, c.inpatient), c.to)
            << "from " << int(c.from) << (c.forward ? " Enter" : " Up") << " mode " << c.mode
            << (c.unlocked ? " unlocked" : " locked") << (c.inpatient ? " inpatient" : " outpatient");
}

// --- the window ---------------------------------------------------------------------------------

namespace {

// Opens the window with real focus and supplies the steps that the tests share: unlocking the
// header, pressing keys, and typing into a lookup.
class SampleHeader : public LabWindow {
protected:
    // The window open and active, so that the focus moves as under a display.
    void openActive() {
        open();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    static void settle() {
        // One round is not enough, as handling a queued focus change or a closing popup can queue
        // further work.
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    template <class T = QWidget>
    T* child(const char* name) const {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // The matching mode with the header unlocked, for a patient class ("0" or "1").
    void unlockedMatching(int patientClass) {
        w->setViewMode(ModeMatch);
        // The button is pressed just while the header is locked, so the helper can be called again
        // in the same test with another class.
        if (!w->HeaderUnlocked)
            child<QToolButton>("SPBrlb")->click();
        auto* cls = child<QComboBox>("CmbBoxBrlb");
        cls->setCurrentIndex(patientClass);
        // Setting the index from code does not emit activated, which a combo sends for a choice by
        // the user, so the signal is sent by hand.
        emit cls->activated(patientClass);
    }
    static std::string focused() {
        // With no focus widget the name is empty, so a comparison fails with a readable text and
        // not with a null pointer.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string();
    }
    std::string text(const char* field) const { return w->headerText(field).toStdString(); }
    // Presses a key on the focused widget.
    static void press(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    }
    // Types into a lookup as a user would: the first key lays the lookup over its field, the
    // second opens the popup, the rest go to the popup's input box; Enter there chooses the
    // popup's current row.
    TLookupEdit* typeIntoLookup(QWidget* field, const char* lookupName, const QString& keys) {
        // keys needs at least two characters, for the field and for the lookup. With "pt" nothing
        // is left for the popup's box, with "qqq" one "q" is.
        field->setFocus();
        auto* lookup = child<TInputEditBDE>(lookupName);
        QTest::keyClick(field, keys.at(0).toLatin1());
        settle();
        QTest::keyClick(lookup, keys.at(1).toLatin1());
        settle();
        // The popup must be open by now, as the remaining keys and Enter go to its input box.
        EXPECT_TRUE(lookup->DisplayForm()->isVisible());
        QTest::keyClicks(lookup->DisplayForm()->EditInput, keys.mid(2));
        QTest::keyClick(lookup->DisplayForm()->EditInput, Qt::Key_Return);
        settle();
        return lookup;
    }
    // Takes the field by its object name; the other form serves callers that already hold the
    // widget.
    TLookupEdit* typeIntoLookup(const char* field, const char* lookupName, const QString& keys) {
        return typeIntoLookup(child(field), lookupName, keys);
    }
    int sampleChanges() {
        // Counts the rows that have a department, a doctor or a diagnosis. Taken before and after
        // a choice, an equal count shows that no further sample was given one.
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE SQKS00 IS NOT NULL OR SQYS00 IS NOT NULL "
                                            "OR ZDMC00 IS NOT NULL"))
            .toInt();
    }
};

} // namespace

TEST_F(SampleHeader, EnterWalksTheUnlockedHeaderAndUpWalksBack) {
    openActive();
    unlockedMatching(1); // an inpatient: the bed lies between department and doctor
    // The order as object names, from the specimen type to the panel behind the last field. Both
    // loops below read their expectations from it.
    const QStringList forward = {"EditBB",   "EditXm", "EditXb",  "EditNl", "cmbNLDW", "EditSqks",
                                 "EditCh",   "EditSqys", "CmbBZ", "EditLczd", "PanJbxx"};
    child("EditBB")->setFocus();
    for (int i = 1; i < forward.size(); ++i) {
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), forward[i].toStdString()) << "Enter after " << forward[i - 1].toStdString();
    }
    // The way back starts at the diagnosis and not at the panel, because the panel has no step for
    // Up.
    child("EditLczd")->setFocus();
    // With eleven names the first expected index is 8, the remark, which lies just before the
    // diagnosis at index 9.
    for (int i = forward.size() - 3; i >= 0; --i) {
        press(Qt::Key_Up);
        EXPECT_EQ(focused(), forward[i].toStdString()) << "Up before " << forward[i + 1].toStdString();
    }
    // Up from the specimen type leads past the list, to the sample number; Enter from there goes
    // through the class to the number edit.
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), "CmbYbh");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), "CmbBoxBrlb");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), "EditZyh");

    // An outpatient has no bed: department and doctor follow each other.
    unlockedMatching(0);
    child("EditSqks")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), "EditSqys");
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), "EditSqks");
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty()) << RecordingMessageService::global().last().toStdString();
}

// Switching to the matching mode has to reset what the inpatient left in the header: the class
// goes to "0", the caption of the number changes with it, and the remark is emptied.
TEST_F(SampleHeader, TheMatchingModeTakesAnOutpatientNumberAndShowsNoRemarkOfAnotherSample) {
    openActive(); // on LX0001, an inpatient with a remark
    ASSERT_EQ(child<QToolButton>("SPBrlb")->text().toStdString(), "住 院 号");
    ASSERT_FALSE(child<QComboBox>("Edt_BZ")->currentText().isEmpty());
    w->setViewMode(ModeMatch);
    EXPECT_EQ(w->PatientClass.toStdString(), "0");
    EXPECT_EQ(child<QToolButton>("SPBrlb")->text().toStdString(), "挂 号 号");
    EXPECT_TRUE(child<QComboBox>("Edt_BZ")->currentText().isEmpty());
}

TEST_F(SampleHeader, ANumberTypedBeforeTheClassIsChosenIsDropped) {
    openActive();
    w->setViewMode(ModeMatch);
    // Index -1 is a combo with nothing chosen, the state in which the meaning of a number is still
    // open.
    child<QComboBox>("CmbBoxBrlb")->setCurrentIndex(-1);
    auto* number = child<QLineEdit>("EditZyh");
    number->setFocus();
    // The key itself is refused: the edit stays empty, a message says why, and the focus goes to
    // the class combo, where the choice is missing.
    press(Qt::Key_5);
    EXPECT_TRUE(number->text().isEmpty());
    EXPECT_EQ(RecordingMessageService::global().last().toStdString(), "请先选择病人类别!");
    EXPECT_EQ(focused(), "CmbBoxBrlb");
}

// A locked header offers no field for typing behind the specimen type, so Enter leaves it for the
// panel.
TEST_F(SampleHeader, LockedMatchingEndsTheOrderAtTheSpecimenType) {
    openActive();
    w->setViewMode(ModeMatch);
    child("EditBB")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), "PanJbxx");
}

TEST_F(SampleHeader, ChoosingFromALookupFillsTheFieldAndKeepsTheCode) {
    openActive();
    unlockedMatching(1);
    // Counted before anything is chosen, to be compared after the three lookups.
    const int before = sampleChanges();
    // Each row gives the field, its lookup, the letters typed, and the name and code expected from
    // the chosen entry.
    const struct {
        const char *field, *lookup, *keys, *name, *code;
    } cases[] = {
        {"EditSqks", "IpEdit_BM", "pt", "普通外科", "203"},
        {"EditSqys", "IpEdit_sqys", "xm", "徐明", "3003"},
        {"EditLczd", "IpEdit_lczd", "px", "贫血", "D64.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        TLookupEdit* lookup = typeIntoLookup(c.field, c.lookup, QString::fromLatin1(c.keys));
        EXPECT_FALSE(lookup->isVisible());
        // The lookup is emptied after use, so the next opening starts with the new keys alone.
        EXPECT_TRUE(lookup->text().isEmpty());
        EXPECT_EQ(text(c.field), c.name);
        EXPECT_EQ(focused(), c.field);
    }
    // The fields show names; the codes are kept beside them and have to survive the later choices
    // in other fields.
    EXPECT_EQ(w->departmentCode().toStdString(), "203");
    EXPECT_EQ(w->doctorId().toStdString(), "3003");
    EXPECT_EQ(w->diagnosisCode().toStdString(), "D64.9");
    // The header shows and keeps the choice; nothing is written to any sample.
    EXPECT_EQ(sampleChanges(), before);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(SampleHeader, AnUnknownCodeEmptiesTheFieldAndItsCode) {
    openActive();
    unlockedMatching(0);
    // A doctor is chosen first, so that there is a name and an id which the failed search can
    // remove.
    typeIntoLookup("EditSqys", "IpEdit_sqys", QStringLiteral("xm"));
    ASSERT_EQ(w->doctorId().toStdString(), "3003");
    // Nothing matches: the popup lists no row and Enter chooses nothing.
    TLookupEdit* lookup = typeIntoLookup("EditSqys", "IpEdit_sqys", QStringLiteral("qqq"));
    EXPECT_FALSE(lookup->isVisible());
    // Name and id are emptied together. An id left behind an empty field would still stand for a
    // doctor whom nobody sees.
    EXPECT_TRUE(w->headerText("EditSqys").isEmpty());
    EXPECT_TRUE(w->doctorId().isEmpty());
    EXPECT_EQ(focused(), "EditSqys");
}

TEST_F(SampleHeader, AShiftedKeyOpensNoLookupAndLeftStillGoesToTheResults) {
    openActive();
    unlockedMatching(0);
    auto* field = child<QLineEdit>("EditLczd");
    field->setFocus();
    // The plain letter would open the diagnosis lookup, as "p" does in the test of the choices;
    // with Shift held it must not.
    QTest::keyClick(field, Qt::Key_P, Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(child("IpEdit_lczd")->isVisible());
    // Left still goes to the results, as everywhere in the window.
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(focused(), "tsGrid1");
}

TEST_F(SampleHeader, AChosenCommentIsWrittenWhenTheCommentComboIsLeft) {
    openActive(); // waiting for approval, on LX0001 (whole blood)
    auto* comment = child<QComboBox>("ecmbBBBZ0");
    // The leading blank is the key that lays the picker over the combo; "b" then opens the popup
    // and "bnj" goes into its box.
    TLookupEdit* picker = typeIntoLookup(comment, "IedtBBPY", QStringLiteral(" bbnj"));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(comment->currentText().toStdString(), "标本凝集");
    EXPECT_EQ(focused(), "ecmbBBBZ0");
    // Choosing just fills the combo. The write comes when the focus moves on to another field, and
    // the row read next is that of LX0001.
    child("EcmbBBZT")->setFocus();
    settle();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT BBBZ00 FROM JY_YW0000 WHERE JYYWID = 600002")).toString().toStdString(),
              "标本凝集");
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(SampleHeader, TheLookedUpPatientBringsTheCodesOfTheLastRequest) {
    // The row brings the patient's name, payment class and bed. It has no department, doctor or
    // diagnosis, so those seen below must come from the patient's earlier request.
    conn().exec(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000, FBMC00, RYCWH0) "
                               "VALUES (78, 'Z2026003', 10003, '王小明', '自费', '21')"));
    conn().commit();
    openActive();
    unlockedMatching(1);
    auto* number = child<QLineEdit>("EditZyh");
    number->setFocus();
    // Blanks and lower case are put right by the lookup: " z2026003 " becomes "Z2026003" in the
    // edit as well.
    number->setText(QStringLiteral(" z2026003 "));
    press(Qt::Key_Return); // leaving the number edit looks the patient up
    EXPECT_EQ(number->text().toStdString(), "Z2026003");
    EXPECT_EQ(text("EditXm"), "王小明");
    EXPECT_EQ(text("EditSqks"), "骨科");
    EXPECT_EQ(w->departmentCode().toStdString(), "204");
    EXPECT_EQ(w->doctorId().toStdString(), "3003");
    EXPECT_EQ(text("EditLczd"), "股骨骨折");
    EXPECT_EQ(focused(), "EditBB");
}

TEST_F(SampleHeader, ALookupStaysWhileItsPopupIsOpen) {
    openActive();
    w->ShowInstrumentPicker(QStringLiteral("l"));
    auto* picker = child<TInputEditBDE>("InputEditBDE_yq");
    // A popup that opens takes the focus from its own lookup. Leaving for this reason must not
    // count as the end of the choice, or the lookup would vanish as soon as its list appeared.
    QFocusEvent popupOpens(QEvent::FocusOut, Qt::PopupFocusReason);
    w->eventFilter(picker, &popupOpens);
    settle();
    EXPECT_TRUE(picker->isVisible());
    picker->ResultList = {QStringLiteral("微柱卡"), QStringLiteral("LD")};
    // Here the focus really goes to another field, so the lookup closes and the instrument of the
    // chosen row takes effect.
    child("Edt_TXM")->setFocus();
    settle();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(w->instrument().toStdString(), "LD");
}

TEST_F(SampleHeader, EnterInTheListRemarkWritesItWhileWaitingOrApproved) {
    openActive();
    auto* remark = child<QComboBox>("Edt_BZ");
    // Takes the highest remark among the sample's rows, so one value stands for a sample with
    // several requests.
    auto remarkOf = [this](const char* sample) {
        return conn().scalar(QStringLiteral("SELECT MAX(DYBZ00) FROM JY_YW0000 WHERE YBH000 = :Y"),
                             {{QStringLiteral("Y"), QString::fromLatin1(sample)}})
            .toString()
            .toStdString();
    };
    w->setViewMode(ModeApproved); // LX0003
    remark->setFocus();
    remark->setEditText(QStringLiteral(" 建议复查！ "));
    // Enter both stores the remark, without the blanks around it, and sends the focus on to the
    // barcode edit.
    press(Qt::Key_Return);
    EXPECT_EQ(remarkOf("LX0003"), "建议复查！");
    EXPECT_EQ(focused(), "Edt_TXM");
    EXPECT_FALSE(conn().inTransaction());
}

// Opening the condition combo's list is no leaving of it, nor is a message box taking the
// focus: a sample that cannot be shown is refused once, when the focus goes elsewhere.
TEST_F(SampleHeader, OpeningAComboListIsNoLeavingAndEachLeavingIsRefusedOnce) {
    // With this value the sample stays in the list but cannot be shown, so an attempt to write its
    // condition has to be refused.
    conn().exec("UPDATE JY_YW0000 SET YBLX00 = '2' WHERE YBH000 = 'LX0005'");
    conn().commit();
    auto storedCondition = [this] {
        // A missing condition is read as "-", so that a NULL turned into an empty or real text
        // would show as a difference.
        return conn().scalar(QStringLiteral("SELECT MIN(COALESCE(BBSM00, '-')) FROM JY_YW0000 WHERE YBH000 = 'LX0005'")).toString();
    };
    const QString before = storedCondition();
    openActive();
    w->JumpToSample(QStringLiteral("5"));
    ASSERT_TRUE(w->shownSample().isEmpty());
    auto& messages = RecordingMessageService::global();
    auto* condition = child<QComboBox>("EcmbBBZT");
    condition->setFocus();
    settle();
    ASSERT_EQ(focused(), "EcmbBBZT");
    // The jump itself has already reported that the sample cannot be shown, and that message must
    // not be counted.
    messages.clear();
    condition->showPopup();
    settle();
    condition->hidePopup();
    settle();
    // This is the reason Qt gives when another window, such as a message box, becomes active. If
    // it counted as leaving, the refusal's own box would set off the next refusal.
    QFocusEvent boxTakesFocus(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(condition, &boxTakesFocus);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();
    child("ecmbBBBZ0")->setFocus();
    settle();
    // The whole list is compared, so a second copy of the refusal fails the test as well as a
    // missing one.
    EXPECT_EQ(messages.texts(), QStringList{NoSampleShownMessage()});
    EXPECT_EQ(storedCondition(), before);
}
