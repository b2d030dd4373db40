// The microbiology mode on the demo blood-culture instrument "XB": the interpretation of zone
// diameters from the breakpoints, the life of bacteria and antibiotic rows, the read-only
// states, failed changes, the comments, the approval and the bacteriology report.
#include "app/Session.h"
#include "controls/SkinInputEdit.h"
#include "lab/BacteriaPanel.h"
#include "lab/LabPanels.h"
#include "lab/BacteriaResults.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "platform/labresult/LabReport.h"
#include "platform/reportengine/Output.h"
#include "tests/lab/LabWindowFixture.h"
#include "controls/LookupQuery.h"
#include "tests/controls/StaffLookupForm.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFocusEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

using namespace lab;

namespace {

// Rows are found by sample number and day together, so this eight-digit text goes into the queries
// here as well as into the report and change functions called directly.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// The tests work on samples XB0001 to XB0003. Most go through openOn(), act on the returned mode
// object, and then compare the rows in JY_XJBGJG with what the lists show.
class Bacteria : public LabWindow {
protected:
    // The base fixture is set up first. The login user and the current antibiotic group are not
    // part of the fixture, so values left by an earlier test would otherwise reach this one.
    void SetUp() override {
        LabWindow::SetUp();
        m_user = LoginUserId;
        // The approval tests look for this id again in SHR000 and BGJYR0, so changing it here
        // means changing it there.
        LoginUserId = 2001;
        TBacteriaMode::CurrentAntibioticGroup.clear();
    }
    // Puts back the user saved in SetUp, so tests of other fixtures in the same run do not inherit
    // 2001.
    void TearDown() override {
        LoginUserId = m_user;
        LabWindow::TearDown();
    }
    // The window on the blood-culture instrument in a mode, on a sample.
    TBacteriaMode* openOn(int mode, const QString& number) {
        open();
        // The instrument comes before the mode and the sample because a short number is read for
        // the selected instrument: "1" means XB0001 here and LX0001 on LX. Samples 1 and 2 are
        // opened in mode 1, the approved sample 3 in mode 2.
        w->selectInstrument(QStringLiteral("XB"));
        w->setViewMode(mode);
        w->JumpToSample(number);
        return w->bacteria();
    }
    // JY_XJBGJG holds one row per antibiotic of a bacteria, so the figure is not the number of
    // bacteria: XB0001 has two bacteria and 5 + 3 = 8 rows. A bacteria without antibiotics still
    // has one row. The condition is pasted into the SQL text and needs its own quotes.
    int count(const QString& ybh, const QString& where = QStringLiteral("1 = 1")) {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XJBGJG WHERE YBH000 = :Y AND PYRQ00 = :P AND %1").arg(where),
                    {{QStringLiteral("Y"), ybh}, {QStringLiteral("P"), today()}})
            .toInt();
    }
    // A NULL and a missing row both come back as an empty string. Where the difference matters, a
    // test asks conn().scalar() for isNull() itself.
    QString value(const QString& sql) { return conn().scalar(sql).toString(); }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
    qint64 m_user = 0;
};

// The bounds are variants so that a case can leave one out or make it a text. kept says whether a
// breakpoint row exists at all, which is a different thing from a row with empty bounds.
struct BreakpointCase {
    const char* diameter;
    QVariant lower, upper;
    bool kept;
    const char* category;
};

} // namespace

// With the bounds 14 and 19, a diameter up to 14 is R, from 19 on it is S, and between them I, so
// both bounds belong to the outer categories. A bound that is 0, missing or not a number decides
// nothing on its side: 20 against 14 and 0 stays empty, while 20 against a missing lower bound and
// 19 is still S.
TEST(BacteriaBreakpoints, ZoneDiametersGetTheirCategoryOnlyFromABreakpointRow) {
    const BreakpointCase cases[] = {
        {"9", 14, 19, true, "R"},   {"14", 14, 19, true, "R"},  {"16", 14, 19, true, "I"},
        {"19", 14, 19, true, "S"},  {"25", 14, 19, true, "S"},  {"14.5", 14, 19, true, "I"},
        {"20", 14, 0, true, ""},    // no upper breakpoint: above the lower one nothing is said
        {"10", 14, 0, true, "R"},
        {"25", 0, 0, false, ""},    // no breakpoint row: not interpreted, never "S"
        {"6", 0, 0, false, ""},
        {"", 14, 19, true, ""},     // no diameter
        {"约20", 14, 19, true, ""}, // no number
        {"20", QVariant(), 19, true, "S"},
        {"10", QVariant(), 19, true, ""},
        {"10", QStringLiteral("x"), QStringLiteral("y"), true, ""},
    };
    for (const auto& c : cases) {
        // When kept is false the bounds are dropped and nullopt is passed, so the zeros in those
        // two cases appear only in the failure text.
        const std::optional<Breakpoints> bp = c.kept ? std::optional<Breakpoints>(Breakpoints{c.lower, c.upper}) : std::nullopt;
        EXPECT_EQ(SensitivityCategory(QString::fromUtf8(c.diameter), bp), QString::fromLatin1(c.category))
            << c.diameter << " against " << c.lower.toString().toStdString() << "/" << c.upper.toString().toStdString();
    }
}

TEST_F(Bacteria, TheBloodCultureInstrumentSwitchesTheWindowIntoBacteriaMode) {
    open();
    EXPECT_FALSE(w->BacteriaMode);
    w->selectInstrument(QStringLiteral("XB"));
    EXPECT_TRUE(w->BacteriaMode);
    EXPECT_TRUE(w->bacteria()->resultGroup()->isVisible());
    EXPECT_FALSE(w->resultGrid()->isVisible());
    // The approved XB0003 is not among the samples listed here; the read-only test reaches it
    // through mode 2.
    EXPECT_EQ(listed(), (QStringList{"XB0001", "XB0002"}));
    // The first sample's two bacteria, E. coli current with its five antibiotics in order.
    TBacteriaMode* b = w->bacteria();
    ASSERT_EQ(b->bacteriaCount(), 2);
    EXPECT_EQ(b->bacteriaValue(0, "ZWMC00"), QStringLiteral("大肠埃希菌"));
    EXPECT_EQ(b->bacteriaValue(1, "ZWMC00"), QStringLiteral("金黄色葡萄球菌"));
    EXPECT_EQ(b->antibioticCount(), 5);
    EXPECT_EQ(b->antibioticValue(0, "ZWMC00"), QStringLiteral("氨苄西林"));
    EXPECT_EQ(b->IPEDt_xjfl->text(), QStringLiteral("埃希菌属"));
    // SetUp cleared the shared antibiotic group, so no choice is carried over into the group
    // field.
    EXPECT_TRUE(b->ipeFZLB->ResultList.isEmpty());
    EXPECT_TRUE(b->editable());
    EXPECT_EQ(b->mmoLCPY->toPlainText(), QStringLiteral("患者寒战高热，双瓶血培养阳性。"));
    w->selectInstrument(QStringLiteral("LX"));
    EXPECT_FALSE(w->BacteriaMode);
    EXPECT_TRUE(w->resultGrid()->isVisible());
}

TEST_F(Bacteria, AZoneDiameterIsInterpretedFromTheBreakpointsAndSaidWhenItCannotBe) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    // Looked up by the antibiotic's number, because its place in the list is not part of what is
    // tested.
    const int amk = b->antibioticRowOf(QStringLiteral("7")); // amikacin on E. coli: 14 / 17
    ASSERT_GE(amk, 0);
    // The id of the result row is kept so that the queries below read this very row after each
    // change.
    const QString id = b->antibioticValue(amk, "BGJGID");
    // Against 14 and 17, the value 12 lies below the lower bound, 15 between the two and 21 above
    // the upper one, so one row passes through all three categories.
    for (const auto& [kb, category] : {std::pair{"12", "R"}, {"15", "I"}, {"21", "S"}}) {
        b->setAntibioticCell(b->antibioticRowOf(QStringLiteral("7")), TBacteriaMode::AcKb, QString::fromLatin1(kb));
        EXPECT_EQ(value("SELECT YMSM00 FROM JY_XJBGJG WHERE BGJGID = " + id), QString::fromLatin1(category)) << kb;
        EXPECT_EQ(value("SELECT YMJGKB FROM JY_XJBGJG WHERE BGJGID = " + id), QString::fromLatin1(kb));
        EXPECT_TRUE(b->interpretationNote().isEmpty());
    }
    // Vancomycin on S. aureus has no breakpoints: its category is emptied, never "S".
    b->setCurrentBacteriaRow(1);
    const int van = b->antibioticRowOf(QStringLiteral("15"));
    ASSERT_GE(van, 0);
    const QString vanId = b->antibioticValue(van, "BGJGID");
    // An S is planted first. Without it the category might have been NULL from the start, and the
    // check below would not show that the new diameter emptied it.
    conn().exec("UPDATE JY_XJBGJG SET YMSM00 = 'S' WHERE BGJGID = " + vanId);
    conn().commit();
    b->setAntibioticCell(van, TBacteriaMode::AcKb, QStringLiteral("25"));
    // Asks for NULL directly, since value() would return the same empty string for a stored empty
    // text.
    EXPECT_TRUE(conn().scalar("SELECT YMSM00 FROM JY_XJBGJG WHERE BGJGID = " + vanId).isNull());
    EXPECT_EQ(b->interpretationNote(), QStringLiteral("万古霉素：没有该细菌与抗生素的折点，敏感度未判读"));
    EXPECT_EQ(b->LblYMSM->text(), b->interpretationNote());
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(Bacteria, BacteriaAndAntibioticRowsAreAddedOnceAndDeletedDownToTheBacteria) {
    TBacteriaMode* b = openOn(1, QStringLiteral("2")); // matched, nothing recorded yet
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XB0002"));
    EXPECT_EQ(b->bacteriaCount(), 0);
    b->chooseGroup(QStringLiteral("3"));
    EXPECT_EQ(b->candidateCount(), 6);
    b->chooseGenus(QStringLiteral("4"));
    b->chooseBacteria(QStringLiteral("5")); // P. aeruginosa: its bacteria row without antibiotic
    EXPECT_EQ(count("XB0002"), 1);
    // A bacteria that has had no antibiotic yet is kept as a row with KSSID0 NULL. Later in this
    // test a bacteria whose last antibiotic was deleted has 0 there instead.
    EXPECT_EQ(count("XB0002", "KSSID0 IS NULL AND XJKSID = 3"), 1);
    b->chooseBacteria(QStringLiteral("5"));
    EXPECT_EQ(count("XB0002"), 1);
    EXPECT_EQ(b->bacteriaCount(), 1);
    b->bbtnInsertClick();
    // The second click finds no candidate left and must not add the six antibiotics again.
    b->bbtnInsertClick();
    EXPECT_EQ(count("XB0002", "KSSID0 > 0"), 6);
    // Seven rows are the six antibiotics and the bacteria's own row from before. The antibiotic
    // list still counts six, as that row names no antibiotic.
    EXPECT_EQ(count("XB0002", "JYYWID = 600102 AND ZLXMID = 600102"), 7);
    EXPECT_EQ(b->antibioticCount(), 6);
    EXPECT_EQ(b->candidateCount(), 0);
    // Untick and tick through the candidates of another group.
    b->chooseGroup(QStringLiteral("1"));
    b->chooseGenus(QStringLiteral("4"));
    b->chooseBacteria(QStringLiteral("5"));
    ASSERT_GT(b->candidateCount(), 0);
    const QString first = b->candidateValue(0, "KSSID0");
    // Calls the tick handler for candidate row 0 directly, without the view. The click on the box
    // itself has its own test.
    b->QRY_KSS000XY0000Change(0, true);
    EXPECT_EQ(count("XB0002", "KSSID0 = " + first), 1);

    // On XB0001: S. aureus has three antibiotics; deleting one removes its row, deleting down to
    // the last keeps the bacteria with antibiotic 0.
    w->JumpToSample(QStringLiteral("1"));
    b->setCurrentBacteriaRow(1);
    ASSERT_EQ(b->antibioticCount(), 3);
    // n is the number of rows expected after the deletion: three antibiotics become two, then one.
    for (int n = 2; n >= 1; --n) {
        // Row 0 is selected anew in each round because the antibiotic that stood there has just
        // been deleted.
        b->setCurrentAntibioticRow(0);
        b->DeleteAntibioticResult();
        EXPECT_EQ(count("XB0001", "XJID00 = 3"), n);
    }
    b->setCurrentAntibioticRow(0);
    // The last antibiotic's row is not removed but turned into the bacteria's own row, with
    // antibiotic 0 and its results emptied. Removing it would make the bacteria itself disappear
    // from the sample.
    b->DeleteAntibioticResult();
    EXPECT_EQ(count("XB0001", "XJID00 = 3"), 1);
    EXPECT_EQ(count("XB0001", "XJID00 = 3 AND KSSID0 = 0 AND YMJG00 IS NULL AND YMJGKB IS NULL AND YMSM00 IS NULL"), 1);
    ASSERT_EQ(b->bacteriaCount(), 2);
    b->setCurrentBacteriaRow(1);
    EXPECT_EQ(b->antibioticCount(), 0);
    // Deleting the bacteria does remove that remaining row, so the two deletions must not be
    // treated alike.
    b->DeleteBacteriaResult();
    EXPECT_EQ(count("XB0001", "XJID00 = 3"), 0);
    EXPECT_EQ(b->bacteriaCount(), 1);
    EXPECT_TRUE(messages().shown.isEmpty());
}

TEST_F(Bacteria, TheBacteriaListsTextsChangeEveryRowOfTheBacteria) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    b->setBacteriaCell(0, TBacteriaMode::BcRemark, QStringLiteral("双瓶阳性"));
    // The bacteria's texts are repeated on each of its antibiotic rows, so one edit in the list
    // has to reach all five of E. coli. A row left out would carry a different text for the same
    // bacteria.
    EXPECT_EQ(count("XB0001", "XJID00 = 1 AND XJMS00 = '双瓶阳性'"), 5);
    ASSERT_FALSE(b->bacteriaResultMenuTexts().isEmpty());
    EXPECT_EQ(b->bacteriaResultMenuTexts().size(), 5);
    b->ListResultMenuClick(QStringLiteral("大量生长"));
    EXPECT_EQ(count("XB0001", "XJID00 = 1 AND XJJG00 = '大量生长'"), 5);
    EXPECT_EQ(b->bacteriaValue(0, "XJJG00"), QStringLiteral("大量生长"));
    // An added antibiotic carries the bacteria's texts.
    b->chooseGroup(QStringLiteral("1"));
    b->chooseGenus(QStringLiteral("1"));
    b->chooseBacteria(QStringLiteral("1"));
    b->QRY_KSS000XY0000Change(0, true);
    // Five rows were there and one was added. All six match both texts, so the new row took them
    // over from the bacteria.
    EXPECT_EQ(count("XB0001", "XJID00 = 1 AND XJJG00 = '大量生长' AND XJMS00 = '双瓶阳性'"), 6);
}

TEST_F(Bacteria, AnApprovedSampleIsReadOnly) {
    TBacteriaMode* b = openOn(2, QStringLiteral("3"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XB0003"));
    EXPECT_FALSE(b->editable());
    ASSERT_EQ(b->bacteriaCount(), 1);
    b->setCurrentAntibioticRow(0);
    b->DeleteAntibioticResult();
    EXPECT_EQ(messages().last(), QStringLiteral("该标本状态不可修改!"));
    // These two attempts are checked through the row count below, which must stay at two.
    b->DeleteBacteriaResult();
    b->bbtnInsertClick();
    EXPECT_EQ(count("XB0003"), 2);
    // The grid offers no way to start editing, so the refusal does not depend on the checks in the
    // delete functions alone.
    EXPECT_EQ(b->DG_KSSJG0->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(b->mmoZJPY->isReadOnly());
    // Read-only must not mean empty: the approved sample's expert comment is still shown.
    EXPECT_FALSE(b->mmoZJPY->toPlainText().isEmpty());
}

TEST_F(Bacteria, AFailedDeleteOrRemarkRollsBackBeforeItSaysSo) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    // Both failures are set up before the steps run. The second is tied to the column JGBZ00, the
    // one the remark is written to, so other updates of the table are not affected.
    ForceFailure(conn(), QStringLiteral("JY_XJBGJG"), QStringLiteral("DELETE"), QStringLiteral("locked"));
    ForceFailure(conn(), QStringLiteral("JY_XJBGJG"), QStringLiteral("UPDATE OF JGBZ00"), QStringLiteral("locked"));
    // Pairs an action with the message it must end in, so the loop can check the same things after
    // each failure.
    struct Step {
        std::function<void()> run;
        const char* message;
    };
    const Step steps[] = {
        {[b] { b->DeleteBacteriaResult(); }, "删除细菌出错"},
        {[b] { b->setCurrentAntibioticRow(0); b->DeleteAntibioticResult(); }, "删除细菌报告结果出错"},
        {[b] { b->setAntibioticCell(0, TBacteriaMode::AcRemark, QStringLiteral("复核")); }, "更新药敏备注失败！"},
    };
    for (const Step& s : steps) {
        messages().clear();
        s.run();
        ASSERT_FALSE(messages().shown.isEmpty()) << s.message;
        // The message text is meant for the user, while the database's own error goes into the
        // details; the two are checked separately.
        EXPECT_EQ(messages().shown.last().text, QString::fromUtf8(s.message));
        EXPECT_TRUE(messages().shown.last().details.contains(QStringLiteral("locked")));
        // A transaction still open here would leave the rows held while the user reads the
        // message, and would carry over into the next step.
        EXPECT_FALSE(conn().inTransaction());
        // All eight rows are still there, so a failed deletion took none of them along.
        EXPECT_EQ(count("XB0001"), 8);
    }
    EXPECT_EQ(count("XB0001", "JGBZ00 = '复核'"), 0);
    EXPECT_TRUE(b->antibioticValue(0, "JGBZ00").isEmpty()); // the grid shows what the database keeps
}

TEST_F(Bacteria, CommentsAreSavedOnMovingOnAndExpertTextsAreFoundByCode) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    b->edtZJPYDH->setText(QStringLiteral("999"));
    b->edtZJPYDHKeyPress();
    EXPECT_EQ(messages().last(), QStringLiteral("没有该专家评语代码"));
    const QString before = b->mmoZJPY->toPlainText();
    // The blanks around the code are deliberate: it must be found as 002 all the same.
    b->edtZJPYDH->setText(QStringLiteral(" 002 "));
    b->edtZJPYDHKeyPress();
    EXPECT_TRUE(b->mmoQryZJPY->isVisibleTo(b->commentPage()));
    // The text found is first shown for choosing; the double click takes it over and hides the
    // list again.
    b->mmoQryZJPYDblClick();
    EXPECT_FALSE(b->mmoQryZJPY->isVisibleTo(b->commentPage()));
    // The chosen text goes on a new line after what was already written, so the earlier comment is
    // not replaced.
    EXPECT_TRUE(b->mmoZJPY->toPlainText().startsWith(before + u'\n'));
    EXPECT_TRUE(b->mmoZJPY->toPlainText().endsWith(QStringLiteral("建议选用万古霉素或利奈唑胺。")));
    b->mmoBZ->setPlainText(QStringLiteral("  已电话通知临床  "));
    // No save is called here. Moving to another sample is what stores the comments, and the blanks
    // around the note are gone in the stored text.
    w->JumpToSample(QStringLiteral("2"));
    EXPECT_EQ(value("SELECT BZ0000 FROM JY_XJJGPY WHERE YBH000 = 'XB0001'"), QStringLiteral("已电话通知临床"));
    EXPECT_TRUE(value("SELECT ZJPY00 FROM JY_XJJGPY WHERE YBH000 = 'XB0001'").contains(QStringLiteral("MRSA")));
    // A sample without bacteria keeps no comments.
    b->mmoLCPY->setPlainText(QStringLiteral("无"));
    w->JumpToSample(QStringLiteral("1"));
    // XB0002 has no bacteria, so leaving it stores no row although a comment was typed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_XJJGPY WHERE YBH000 = 'XB0002'"), QStringLiteral("0"));
}

TEST_F(Bacteria, ApprovalNeedsBacteriaAndMarksTheApprover) {
    TBacteriaMode* b = openOn(1, QStringLiteral("2"));
    w->TBtnConfirmClick();
    EXPECT_EQ(messages().last(), QStringLiteral("没有数据可以审核"));
    // The request keeps its matched state 5, because the approval stopped at the missing bacteria.
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600102"), QStringLiteral("5"));
    w->JumpToSample(QStringLiteral("1"));
    // The comment is typed and not saved before the approval. The later check on LCPY00 shows that
    // approving stores it too.
    b->mmoLCPY->setPlainText(QStringLiteral("寒战高热"));
    w->TBtnConfirmClick();
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600101"), QStringLiteral("6"));
    EXPECT_EQ(value("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 600101"), QStringLiteral("2001"));
    // The approver is written to each of the eight bacteria rows, while BGJYR0 marks the request
    // itself.
    EXPECT_EQ(count("XB0001", "SHR000 = 2001"), 8);
    EXPECT_EQ(value("SELECT LCPY00 FROM JY_XJJGPY WHERE YBH000 = 'XB0001'"), QStringLiteral("寒战高热"));
    EXPECT_FALSE(conn().inTransaction());
    // Revoking the approval takes the approver off the bacteria rows.
    QString error;
    ASSERT_TRUE(RevokeApprovedSample(conn(), QStringLiteral("XB0001"), today(), QStringLiteral("复核"), 2001, &error, true));
    EXPECT_EQ(count("XB0001", "SHR000 IS NULL"), 8);
}

TEST_F(Bacteria, TheBacteriologyReportListsBacteriaAntibioticsAndComments) {
    const auto rows = labresult::BacteriaReportRows(conn(), today(), QStringLiteral("XB0001"));
    ASSERT_EQ(rows.size(), 10); // two bacteria and eight antibiotics
    // A bacteria opens its block and its antibiotics follow: row 0 is E. coli, rows 1 to 5 are its
    // five antibiotics, and row 6 is the next bacteria.
    EXPECT_EQ(rows[0].value("BGXMMC").toString(), QStringLiteral("细菌：大肠埃希菌"));
    EXPECT_EQ(rows[0].value("JYJG00").toString(), QStringLiteral("培养48小时有细菌生长"));
    // trimmed() leaves leading blanks in the printed name out of the comparison.
    EXPECT_EQ(rows[1].value("BGXMMC").toString().trimmed(), QStringLiteral("氨苄西林(AMP)"));
    // Both measurements share one result text, the MIC first and the zone diameter after it.
    EXPECT_EQ(rows[1].value("JYJG00").toString(), QStringLiteral("MIC >=32 KB 6"));
    EXPECT_EQ(rows[1].value("JGZCBZ").toString(), QStringLiteral("R"));
    EXPECT_EQ(rows[6].value("BGXMMC").toString(), QStringLiteral("细菌：金黄色葡萄球菌"));
    const rep::Document doc = labresult::LabReportDocument(conn(), today(), {QStringLiteral("XB0003")});
    ASSERT_FALSE(doc.isEmpty());
    // A sample without bacteria rows yields an empty list, so it gets no bacteriology lines.
    EXPECT_TRUE(labresult::BacteriaReportRows(conn(), today(), QStringLiteral("LX0001")).isEmpty());
}


// The changes are called as functions with the connection, so the window's own read-only checks
// play no part. The refusal has to hold for a caller that never asked whether the sample may be
// changed.
TEST_F(Bacteria, TheDatabaseKeepsAnApprovedSamplesBacteriaAsTheyAre) {
    const QString date = today();
    // Each change gets the address of an error text, so adding, changing and deleting can go
    // through one loop.
    struct Change {
        const char* what;
        std::function<bool(QString*)> run;
    };
    const Change changes[] = {
        {"delete", [&](QString* e) { return DeleteBacteriaResult(conn(), date, QStringLiteral("XB0003"), QStringLiteral("5"), e); }},
        {"category", [&](QString* e) { return UpdateAntibioticField(conn(), AntibioticField::Sensitivity, QStringLiteral("9"), QStringLiteral("R"), e); }},
        {"add", [&](QString* e) {
             return AddAntibiotics(conn(), {date, QStringLiteral("XB0003"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("10:00:00")},
                                   {QStringLiteral("7")}, e);
         }},
    };
    for (const Change& c : changes) {
        QString error;
        EXPECT_FALSE(c.run(&error)) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("该标本状态不可修改!"))) << c.what;
        // A refused change must end its transaction; otherwise the next one in the list would
        // start inside it.
        EXPECT_FALSE(conn().inTransaction());
    }
    EXPECT_EQ(count("XB0003"), 2);
    EXPECT_EQ(value("SELECT YMSM00 FROM JY_XJBGJG WHERE BGJGID = 9"), QStringLiteral("S"));
    // The same changes while the sample waits for approval go through.
    QString error;
    EXPECT_TRUE(UpdateAntibioticField(conn(), AntibioticField::Sensitivity, QStringLiteral("1"), QStringLiteral("I"), &error)) << error.toStdString();
}

TEST_F(Bacteria, TypingOnABacteriasNameReplacesItByTheChosenOne) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    b->setCurrentBacteriaRow(1);
    // The editor replaces the bacteria of the current cell's row, so the cursor is set on the name
    // in row 1 before it opens.
    b->DG_XJJG00->setCurrentIndex(b->QRY_XJJG00->index(1, TBacteriaMode::BcName));
    // The key that opened the editor becomes its first character, so what the user typed is not
    // lost.
    b->ShowBacteriaEditor(QStringLiteral("4"));
    ASSERT_TRUE(b->InpEdtXJ->isVisible());
    EXPECT_EQ(b->InpEdtXJ->text(), QStringLiteral("4"));
    // Stands for a choice made in the lookup: the number first, then the name.
    b->InpEdtXJ->ResultList = QStringList{QStringLiteral("4"), QStringLiteral("表皮葡萄球菌")};
    b->InpEdtXJAccept(true);
    EXPECT_FALSE(b->InpEdtXJ->isVisible());
    // The three antibiotic rows of S. aureus now belong to bacteria 4 and none is left under 3, so
    // the bacteria was exchanged without losing its results.
    EXPECT_EQ(count("XB0001", "XJID00 = 4"), 3);
    EXPECT_EQ(count("XB0001", "XJID00 = 3"), 0);
    EXPECT_EQ(b->bacteriaValue(b->currentBacteriaRow(), "ZWMC00"), QStringLiteral("表皮葡萄球菌"));
    // Without a chosen bacteria the editor only closes.
    b->ShowBacteriaEditor(QStringLiteral("x"));
    b->InpEdtXJAccept(true);
    EXPECT_EQ(count("XB0001", "XJID00 = 4"), 3);
}

TEST_F(Bacteria, LookupsByANumberFindTheirRowsOnEveryEngine) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    // The options search by name or by initials, but the user types a number. The statement must
    // then compare with the number column, whatever field was asked for.
    const QList<std::pair<TQueryOption, TSRMValue>> lookups = {
        {b->ipeFZLB->QueryOption, svMC}, {b->IPEDt_xjfl->QueryOption, svMC}, {b->IPEDt_xj->QueryOption, svMC},
        {StaffQueryOption(), svPYM}};
    for (const auto& [option, field] : lookups) {
        SCOPED_TRACE(option.TableName.toStdString());
        // the number of a row, typed as the user types it
        const QString number = value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(option.InputFieldBM, option.TableName));
        // An empty table would give an empty search text, and the check that the row is found
        // would mean nothing.
        ASSERT_FALSE(number.isEmpty());
        // The statement is built for one dialect and then run on the demo database, so it is
        // tested as it executes and not just as text.
        const LookupStatement st = BuildLookupSQL(option, field, pvXHPP, dvOracle, QString(), number, LookupOrdering::Skinned);
        ASSERT_TRUE(st.sql.contains(option.InputFieldBM + QStringLiteral(" Like :BM0000")));
        const LookupRows found = RunLookupStatement(QStringLiteral("His_DB"), st);
        ASSERT_TRUE(found.ok);
        // The column is searched by name without regard to case, because databases report column
        // names differently.
        int column = -1;
        for (int c = 0; c < found.columns.size(); ++c)
            if (found.columns[c].compare(option.InputFieldBM, Qt::CaseInsensitive) == 0)
                column = c;
        ASSERT_GE(column, 0);
        bool listed = false;
        for (const QVariantList& row : found.rows)
            listed = listed || row.value(column).toString() == number;
        // The search may return several rows that match the typed digits, so the test asks whether
        // the wanted row is among them, not whether it is alone.
        EXPECT_TRUE(listed);
    }
}

// The demo dictionaries hold the instruments' codes and initials in capitals and the antibiotic
// groups' initials too; the lookups find them by whatever case the user types.
TEST_F(Bacteria, LookupsFindCodesAndInitialsWhateverTheirCase) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    auto* instrument = w->findChild<TInputEditBDE*>(QStringLiteral("InputEditBDE_yq"));
    ASSERT_NE(instrument, nullptr);
    // field says what is searched and ppfx how the text is matched. column is the one whose values
    // are compared, which need not be the one searched: initials are typed, but codes or names are
    // expected.
    struct Case {
        // A reference is enough because the options belong to the window's own fields, which live
        // longer than this table.
        const TQueryOption& option;
        TSRMValue field;
        TPPFXValue ppfx;
        const char* typed;
        const char* column;
        QStringList expected;
    };
    // A single "x" must find both codes; the full "XE" in the next case leaves one to be found.
    const QStringList xbXe{QStringLiteral("XB"), QStringLiteral("XE")};
    const Case cases[] = {
        {instrument->QueryOption, svBM, pvXHPP, "x", "YQDH00", xbXe},
        {instrument->QueryOption, svBM, pvXHPP, "XE", "YQDH00", {QStringLiteral("XE")}},
        {instrument->QueryOption, svBM, pvQHPP, "uf", "YQDH00", {QStringLiteral("UF")}},
        {instrument->QueryOption, svALL, pvXHPP, "xe", "YQDH00", {QStringLiteral("XE")}},
        {instrument->QueryOption, svPYM, pvXHPP, "x", "YQDH00", xbXe},
        {instrument->QueryOption, svPYM, pvWQPP, "XXBF", "YQDH00", {QStringLiteral("XE")}},
        {instrument->QueryOption, svWBM, pvXHPP, "niiw", "YQDH00", {QStringLiteral("UF")}},
        {b->ipeFZLB->QueryOption, svPYM, pvXHPP, "ffj", "FZMC00", {QStringLiteral("非发酵菌药敏组")}},
        {b->ipeFZLB->QueryOption, svPYM, pvQHPP, "FFJ", "FZMC00", {QStringLiteral("非发酵菌药敏组")}},
        {b->ipeFZLB->QueryOption, svALL, pvXHPP, "Ffj", "FZMC00", {QStringLiteral("非发酵菌药敏组")}},
        // letters typed into a search over a number column find nothing and fail nothing
        {b->ipeFZLB->QueryOption, svBM, pvXHPP, "ffj", "FZMC00", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 by %2: \"%3\"")
                         .arg(c.option.TableName)
                         .arg(int(c.field))
                         .arg(QString::fromUtf8(c.typed))
                         .toStdString());
        const LookupStatement st = BuildLookupSQL(c.option, c.field, c.ppfx, dvOracle, QString(),
                                                  QString::fromUtf8(c.typed), LookupOrdering::Skinned);
        const LookupRows found = RunLookupStatement(QStringLiteral("His_DB"), st);
        ASSERT_TRUE(found.ok);
        int column = -1;
        for (int i = 0; i < found.columns.size(); ++i)
            if (found.columns[i].compare(QString::fromLatin1(c.column), Qt::CaseInsensitive) == 0)
                column = i;
        ASSERT_GE(column, 0);
        QStringList listed;
        // Blanks at the ends are cut off so that padded column values still equal the expected
        // texts.
        for (const QVariantList& row : found.rows)
            listed << row.value(column).toString().trimmed();
        // The expected entries must be listed, but others may stand beside them. An empty
        // expectation is stricter and demands an empty list.
        for (const QString& e : c.expected)
            EXPECT_TRUE(listed.contains(e)) << e.toStdString() << " not in " << listed.join(u',').toStdString();
        if (c.expected.isEmpty())
            EXPECT_TRUE(listed.isEmpty()) << listed.join(u',').toStdString();
    }
}

// The window maximised on a 1024x768 screen (the main window's menu, tool bar and status bar
// take the rest): every column of the bacteria list is in sight without scrolling.
TEST_F(Bacteria, TheBacteriaListShowsEveryColumnOnASmallScreen) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    for (const QSize size : {QSize(1016, 600), QSize(1200, 760)}) {
        w->resize(size);
        // Lets the resize reach the layout first; the widths read below would otherwise still be
        // those of the former size.
        QApplication::processEvents();
        QTableView* g = b->DG_XJJG00;
        ASSERT_TRUE(g->isVisible());
        int sum = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) {
                // Without this, a column squeezed to nothing would pass the width check while
                // being out of sight.
                EXPECT_GT(g->columnWidth(c), 0) << c;
                sum += g->columnWidth(c);
            }
        // The columns must fit the viewport, which is the grid without its frame, header and
        // scroll bars. The scroll bar's maximum of 0 confirms that nothing lies beyond it.
        EXPECT_LE(sum, g->viewport()->width()) << size.width();
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << size.width();
    }
}

TEST_F(Bacteria, ARangeApprovalApprovesTheSamplesWithBacteria) {
    openOn(1, QStringLiteral("1"));
    w->XJJGSPClick();
    w->rangePanel()->Edt_ybhFrom->setText(QStringLiteral("1"));
    w->rangePanel()->Edt_ybhEnd->setText(QStringLiteral("2"));
    // Runs the approval over the range entered in the panel that XJJGSPClick opened, here samples
    // 1 and 2.
    w->SpB_PLDYClick();
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600101"), QStringLiteral("6"));
    EXPECT_EQ(count("XB0001", "SHR000 = 2001"), 8);
    // XB0002 has no bacteria, so it stays in state 5 and the message says why. It does not hold
    // back or undo the approval of XB0001.
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600102"), QStringLiteral("5"));
    EXPECT_TRUE(messages().texts().contains(QStringLiteral("没有数据可以审核")));
}

TEST_F(Bacteria, ApproveAndPrintPrintsTheBacteriologyReport) {
    QList<rep::Document> printed;
    QTemporaryDir dir;
    // Takes the place of the printer: the document is kept for the checks and written to a PDF
    // whose success becomes the result of printing.
    rep::SetPrintHook([&](const rep::Document& doc, int, int, QString* error) {
        printed << doc;
        return rep::ExportPdf(doc, dir.filePath(QStringLiteral("xb.pdf")), error);
    });
    openOn(1, QStringLiteral("1"));
    w->M_SHDYClick();
    // The hook refers to variables of this test and has to be removed before they go out of scope.
    rep::SetPrintHook(nullptr);
    ASSERT_EQ(printed.size(), 1);
    QStringList texts;
    for (const auto& page : printed.first().pages)
        for (const auto& item : page.items)
            texts << item.text;
    // One joined text lets the checks look for a phrase without knowing its page or item. The
    // separator keeps two neighbouring items from forming a match together.
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("细菌：大肠埃希菌")));
    EXPECT_TRUE(all.contains(QStringLiteral("头孢曲松(CRO)")));
    EXPECT_TRUE(all.contains(QStringLiteral("专家评语：")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xb.pdf"))));
    // Printing takes the request on to state 8; approval alone leaves it at 6, as in the range
    // test.
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600101"), QStringLiteral("8"));
}

// Waiting for approval and approved, the header shows the specimen comment of the patient's
// sample of that day; the other modes empty it.
TEST_F(Bacteria, TheHeaderShowsTheSpecimenCommentOfThePatientsSampleOfTheDay) {
    conn().exec(QStringLiteral("UPDATE JY_YW0000 SET BBBZ00 = '轻度溶血' WHERE YBH000 = 'XB0003' AND PYRQ00 = :P"),
                {{QStringLiteral("P"), today()}});
    conn().commit();
    TBacteriaMode* b = openOn(2, QStringLiteral("3"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XB0003"));
    auto* comment = w->findChild<QComboBox*>(QStringLiteral("ecmbBBBZ0"));
    ASSERT_NE(comment, nullptr);
    // Opening the sample may already have filled the comment. Emptying it first proves that the
    // load below brings it.
    comment->setEditText(QString());
    b->LoadBacteriaResults(today(), QStringLiteral("XB0003"));
    EXPECT_EQ(comment->currentText(), QStringLiteral("轻度溶血"));
    w->setViewMode(4);
    // Loads the same sample again in another mode, so the mode is the one thing that differs from
    // the check above.
    b->LoadBacteriaResults(today(), QStringLiteral("XB0003"));
    EXPECT_TRUE(comment->currentText().isEmpty());
}

// A listed sample whose header row cannot be read: the bacteria fields chosen for the sample
// before add nothing to it.
TEST_F(Bacteria, ASampleThatCannotBeShownTakesNoBacteria) {
    // Gives the sample a YBLX00 with which it stays in the list but its header cannot be read.
    conn().exec("UPDATE JY_YW0000 SET YBLX00 = '2' WHERE YBH000 = 'XB0002'");
    conn().commit();
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XB0001"));
    // These choices are made while XB0001 is shown and leave candidates ready to tick. They are
    // what could wrongly be written to the next sample.
    b->chooseGroup(QStringLiteral("3"));
    b->chooseGenus(QStringLiteral("4"));
    b->chooseBacteria(QStringLiteral("5"));
    ASSERT_GT(b->candidateCount(), 0);
    w->JumpToSample(QStringLiteral("2"));
    ASSERT_EQ(w->listValue(w->listRow(), QStringLiteral("YBH000")), QStringLiteral("XB0002"));
    // The list stands on XB0002 while CurrentYBH000 is empty. Code that writes must go by the
    // header's number and not by the selected list row.
    EXPECT_TRUE(w->CurrentYBH000.isEmpty());
    EXPECT_EQ(b->bacteriaCount(), 0);
    messages().clear();
    b->QRY_KSS000XY0000Change(0, true);
    b->bbtnInsertClick();
    EXPECT_EQ(count("XB0002"), 0);
    // Two attempts give exactly two messages, so each refusal speaks once.
    EXPECT_EQ(messages().texts(), (QStringList{QStringLiteral("未显示标本，不能修改！"), QStringLiteral("未显示标本，不能修改！")}));
    // The candidate goes back to N, so the list does not show a tick that was never stored.
    EXPECT_EQ(b->candidateValue(0, "XY0000"), QStringLiteral("N"));
}

// The list reloaded onto a sample whose header row cannot be read: the header keeps no number,
// nothing of the sample shown before stays, and every writer of the window refuses once.
TEST_F(Bacteria, AReloadOntoASampleThatCannotBeShownKeepsNothingAndTakesNoWrites) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("XB0001"));
    ASSERT_GT(b->bacteriaCount(), 0);
    ASSERT_FALSE(b->mmoLCPY->toPlainText().isEmpty());
    b->chooseGroup(QStringLiteral("3"));
    b->chooseGenus(QStringLiteral("4"));
    b->chooseBacteria(QStringLiteral("5"));
    ASSERT_GT(b->candidateCount(), 0);
    // The list holds XB0002 while its header row becomes unreadable.
    conn().exec("UPDATE JY_YW0000 SET YBLX00 = '2' WHERE YBH000 = 'XB0002'");
    conn().commit();
    // Reads the fields a writer might change as one text, so a single comparison covers them.
    // COALESCE is needed because in standard SQL one NULL would turn the whole joined text into
    // NULL and hide a change.
    auto header = [this] {
        return value("SELECT MIN(JGZT00) || '/' || MIN(COALESCE(BBSM00, '-')) || '/' || MIN(COALESCE(BBBZ00, '-')) || '/' || "
                     "MIN(COALESCE(DYBZ00, '-')) || '/' || MIN(COALESCE(YXBZ00, '-')) FROM JY_YW0000 WHERE YBH000 = 'XB0002'");
    };
    // Taken after the test's own update, so any difference at the end comes from the window.
    const QString before = header();
    w->JumpToSample(QStringLiteral("2"));
    auto* reload = w->findChild<QPushButton*>(QStringLiteral("SpeedButton7"));
    // The same state must be reached in two ways: by the refresh button in the first round and by
    // a change of view mode in the second.
    for (int i = 0; i < 2; ++i) {
        messages().clear();
        if (i == 0)
            reload->click(); // 刷新
        else
            w->setViewMode(ModePending);
        ASSERT_EQ(w->listValue(w->listRow(), QStringLiteral("YBH000")), QStringLiteral("XB0002"));
        EXPECT_EQ(messages().last(), QStringLiteral("此状态下不存在该病人的样本号！"));
        EXPECT_TRUE(w->CurrentYBH000.isEmpty());
        EXPECT_TRUE(w->shownSample().isEmpty());
        EXPECT_TRUE(w->headerText("CmbYbh").isEmpty());
        EXPECT_TRUE(w->headerText("EditXm").isEmpty());
        // XB0001 was shown with bacteria and a clinical comment. Anything of it left here would
        // look like data of XB0002.
        EXPECT_EQ(b->bacteriaCount(), 0);
        EXPECT_EQ(b->antibioticCount(), 0);
        EXPECT_TRUE(b->mmoLCPY->toPlainText().isEmpty());
        EXPECT_TRUE(b->IPEDt_xj->text().isEmpty());
        EXPECT_TRUE(b->IPEDt_xjfl->text().isEmpty());
        EXPECT_TRUE(b->ipeFZLB->text().isEmpty());
    }

    // Each writer: the antibiotics button, a candidate's tick, the bacteria lookup's Enter, the
    // condition left, the approval.
    const QString refused = NoSampleShownMessage();
    messages().clear();
    // The button is enabled by hand because a disabled one ignores click(), and the refusal behind
    // it would go untested.
    b->bbtnInsert->setEnabled(true);
    b->bbtnInsert->click();
    EXPECT_EQ(messages().texts(), QStringList{refused});
    messages().clear();
    // Ticks the box through the model, as a user's click would. Taking the tick back changes the
    // same item again, and the single message shows that this does not set off a second refusal.
    b->QRY_KSS000->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(messages().texts(), QStringList{refused});
    EXPECT_EQ(b->candidateValue(0, "XY0000"), QStringLiteral("N"));
    messages().clear();
    b->chooseBacteria(QStringLiteral("5"));
    EXPECT_EQ(messages().texts(), QStringList{refused});
    messages().clear();
    auto* condition = w->findChild<QComboBox*>(QStringLiteral("EcmbBBZT"));
    condition->setEditText(QStringLiteral("溶血"));
    QFocusEvent out(QEvent::FocusOut);
    // The field's text is saved when it loses the focus. Handing the event to the filter directly
    // brings this about without depending on which window is active.
    w->eventFilter(condition, &out);
    EXPECT_EQ(messages().texts(), QStringList{refused});
    messages().clear();
    w->TBtnConfirmClick();
    EXPECT_EQ(messages().texts().value(0), QStringLiteral("没有数据可以审核"));

    // The comments typed meanwhile are no sample's.
    b->mmoLCPY->setPlainText(QStringLiteral("别人的评语"));
    // Moving on is the moment when comments are stored, so the text typed meanwhile gets its
    // chance to land on a sample here.
    w->JumpToSample(QStringLiteral("1"));
    EXPECT_EQ(count("XB0002"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_XJJGPY WHERE YBH000 = 'XB0002'"), QStringLiteral("0"));
    // Searches by the text and not by the number, so a comment stored under XB0001 would be found
    // as well.
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_XJJGPY WHERE LCPY00 = '别人的评语'"), QStringLiteral("0"));
    EXPECT_EQ(header(), before);
}

TEST_F(Bacteria, ApprovingWithoutAHeaderSampleSaysThereIsNothing) {
    TBacteriaMode* b = openOn(1, QStringLiteral("1"));
    ASSERT_GT(b->bacteriaCount(), 0);
    // Separates the two conditions of an approval: bacteria are still listed, but no sample is in
    // the header any more.
    w->ClearPatientPanel(); // bacteria listed, no sample in the header
    messages().clear();
    w->TBtnConfirmClick();
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.first().text, QStringLiteral("没有数据可以审核"));
    EXPECT_EQ(messages().shown.first().caption, QStringLiteral("提示"));
    // The request keeps its state 4 and no bacteria row gets an approver, so nothing was written
    // before the message.
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600101"), QStringLiteral("4"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM JY_XJBGJG WHERE SHR000 IS NOT NULL AND YBH000 = 'XB0001'"), QStringLiteral("0"));
}

// Matching in the microbiology mode: the header shows the request as a sample's header would,
// and bacteria recorded under the number are bound to the matched request.
TEST_F(Bacteria, MatchingShowsTheRequestsHeaderAndBindsTheNumbersBacteria) {
    // Turns the matched request back into a signed-in one without number and day. The other values
    // are chosen to be seen in the header later: YXBZ00 ticks the urgent box, DYBZ00 fills two
    // remark fields, and the missing BBSM00 must appear as 合格.
    conn().exec("UPDATE JY_YW0000 SET JGZT00 = '2', YBH000 = NULL, PYRQ00 = NULL, YXBZ00 = 'Y', BBSM00 = NULL, "
                "DYBZ00 = '复查', TXM000 = '180000000102' WHERE JYYWID = 600102");
    // A bacteria recorded under the number before any request owns it, with 0 for both the request
    // and the item.
    conn().exec(QStringLiteral("INSERT INTO JY_XJBGJG (BGJGID, JYYWID, ZLXMID, PYRQ00, YBH000, XJID00, XJKSID) "
                               "VALUES (900, 0, 0, :P, 'XB0002', 5, 3)"),
                {{QStringLiteral("P"), today()}});
    conn().commit();
    open();
    w->selectInstrument(QStringLiteral("XB"));
    w->setViewMode(ModeMatch);
    // Set together with the patient's number before matching starts; the header must then show it
    // as 1|住院.
    w->PatientClass = QStringLiteral("1");
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("Z2026011"));
    w->findChild<QComboBox*>(QStringLiteral("CmbYbh"))->setEditText(QStringLiteral("2"));
    w->StartMatching();
    TMatchingPanel* panel = w->matchingPanel();
    ASSERT_TRUE(panel->isVisible());
    int row = -1;
    // The patient may have more requests in the panel, so the row is found by its id.
    for (int r = 0; r < panel->rowCount(); ++r)
        if (panel->request(r).value("JYYWID").toInt() == 600102)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(panel->isTicked(row)); // charged
    EXPECT_EQ(w->headerText("CmbBoxBrlb"), QStringLiteral("1|住院"));
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("CheckB_JZBG"))->isChecked());
    EXPECT_EQ(w->headerText("EditHsrq"), today());
    EXPECT_EQ(w->headerText("Edt_TXM000"), QStringLiteral("180000000102"));
    EXPECT_EQ(w->headerText("CmbBZ"), QStringLiteral("复查"));
    EXPECT_EQ(w->headerText("Edt_BZ"), QStringLiteral("复查"));
    EXPECT_EQ(w->headerText("EcmbBBZT"), QStringLiteral("合格"));
    EXPECT_FALSE(w->headerText("cmbNLDW").isEmpty());
    panel->TBtnAccessClick();
    EXPECT_EQ(value("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = 600102"), QStringLiteral("5"));
    // The row inserted with zeros now carries the request and its item 5101, so it was bound in
    // place and not added a second time.
    EXPECT_EQ(count("XB0002", "JYYWID = 600102 AND ZLXMID = 5101"), 1);
}

// One click on an antibiotic's box ticks it: the antibiotic is added to the bacteria.
TEST_F(Bacteria, OneClickOnAnAntibioticsBoxAddsIt) {
    TBacteriaMode* b = openOn(1, QStringLiteral("2"));
    b->chooseGroup(QStringLiteral("3"));
    b->chooseGenus(QStringLiteral("4"));
    b->chooseBacteria(QStringLiteral("5"));
    ASSERT_GT(b->candidateCount(), 0);
    const QString first = b->candidateValue(0, "KSSID0");
    // The list must be on the visible page, since the click below aims at a position inside its
    // viewport.
    w->findChild<QTabWidget*>(QStringLiteral("PC"))->setCurrentWidget(b->antibioticPage());
    QTableView* list = b->DG_KSS000;
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->model()->index(0, 0).data(Qt::DisplayRole).toString().isEmpty()); // the box alone
    // A real mouse click goes through the view's own handling of the box, which calling the change
    // handler directly would skip.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(count("XB0002", "KSSID0 = " + first), 1);
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().last().toStdString();
}

TEST_F(Bacteria, TheReportsRemarkWrapsInsideThePage) {
    // The text is long enough to need several lines, so a box of fixed height would cut it off.
    conn().exec("UPDATE JY_XJJGPY SET BZ0000 = '请结合临床症状及其他检查结果综合判断，必要时重新采集标本复查；"
                "如对结果有疑问请于三日内与微生物室联系。' WHERE YBH000 = 'XB0001'");
    conn().commit();
    const rep::Document doc = labresult::LabReportDocument(conn(), today(), {QStringLiteral("XB0001")});
    ASSERT_FALSE(doc.pages.isEmpty());
    const rep::Page& page = doc.pages.last();
    const rep::PageItem* remark = page.findByName(QStringLiteral("Memo31"));
    const rep::PageItem* below = page.findByName(QStringLiteral("Memo32"));
    ASSERT_TRUE(remark && below);
    EXPECT_TRUE(remark->text.contains(QStringLiteral("β-内酰胺酶")));
    // Finding the last words rules out a text cut short, which would fit the box without being
    // complete.
    EXPECT_TRUE(remark->text.endsWith(QStringLiteral("联系。")));
    // Measures the wrapped text at the box's width with practically unlimited height, which gives
    // the height the whole remark needs.
    const double needed =
        remark->font.metrics().boundingRect(QRectF(0, 0, remark->box.width(), 1e7), Qt::TextWordWrap, remark->text).height();
    // The half unit allows for rounding between the measured height and the height laid out.
    EXPECT_GE(remark->box.height() + 0.5, needed);
    EXPECT_GE(below->box.top() + 0.5, remark->box.bottom()); // the next line starts below it
    EXPECT_LE(remark->box.right(), page.sizeUnits().width());
}
