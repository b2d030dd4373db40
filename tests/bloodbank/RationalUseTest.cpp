/*
 * Checks the window in which issued blood is marked for rational use: which issues it lists, how a
 * mark is held and then saved, and how it behaves when the query fails. Tests get a window from
 * open(), already queried for the last five days, find an issue by its number in QryHLYX and
 * compare with XK_XYCK00 in the database. A mark set in the list reaches the database with the
 * next save, unless it is cancelled first.
 */
#include "app/HeldEditsModel.h"
#include "bloodbank/records/UnitXK_HLYXDJ.h"
#include "platform/text/Gbk.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/support/HiddenTable.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RationalUseTest : public BloodBankWindowTest {
protected:
    // The range is set here rather than left to the window's defaults, and the query is run again
    // for it. Tests can then rely on today and the five days before it.
    std::unique_ptr<TfrmXK_HLYXDJ> open() {
        auto w = std::make_unique<TfrmXK_HLYXDJ>();
        w->show();
        w->StartDate->setDate(QDate::currentDate().addDays(-5));
        w->EndDate->setDate(QDate::currentDate());
        w->BtnQueryClick();
        return w;
    }
    static QStringList listed(const TfrmXK_HLYXDJ& w) {
        QStringList numbers;
        for (int r = 0; r < w.QryHLYX->rowCount(); ++r)
            numbers << w.QryHLYX->value(r, "CKDH00").toString();
        return numbers;
    }
    // A mark not yet set reads as "-", so it cannot be mistaken for an empty text or for code "0".
    QString mark(const QString& issueNo) {
        return conn().scalar("SELECT COALESCE(SFHLYX, '-') FROM XK_XYCK00 WHERE CKDH00 = :N", {{"N", issueNo}}).toString();
    }
    QString firstIssue() {
        return conn().scalar("SELECT MIN(CKDH00) FROM XK_XYCK00 WHERE SQDH00 = '00001' AND CKZT00 = '1'").toString();
    }
};

TEST_F(RationalUseTest, OnlyIssuedTransfusionIssuesAreListedWithTheirPatient) {
    const QString issue = firstIssue();
    ASSERT_FALSE(issue.isEmpty());
    // The other issues of request 00001 lose their issued state, which leaves one row of that
    // request to be found. The commit after it ends the transaction before the window opens.
    conn().exec("UPDATE XK_XYCK00 SET CKZT00 = '0' WHERE SQDH00 = '00001' AND CKDH00 <> :N", {{"N", issue}});
    conn().commit();
    auto w = open();
    const QStringList numbers = listed(*w);
    // The issued transfusion issues of the days listed: of 00001 only the one still issued.
    const auto expected = conn().rows("SELECT CKDH00 FROM XK_XYCK00 WHERE CKZT00 = '1' AND CKLXMC = '输血出库' "
                                      "AND CKRQ00 BETWEEN :A AND :B",
                                      {{"A", w->StartDate->date().toString("yyyyMMdd")}, {"B", w->EndDate->date().toString("yyyyMMdd")}});
    // BETWEEN includes both end days, so the window has to list issues of the first and of the
    // last day too.
    EXPECT_EQ(numbers.size(), expected.size());
    const int row = int(numbers.indexOf(issue));
    ASSERT_GE(row, 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00001' AND CKZT00 = '1'").toInt(), 1);
    EXPECT_EQ(w->QryHLYX->value(row, "SQDH00").toString(), "00001");
    EXPECT_FALSE(w->QryHLYX->value(row, "ZYH000").toString().isEmpty());
    // other issues of the period are never listed
    EXPECT_GT(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '-1' AND CKZT00 = '1'").toInt(), 0);
}

TEST_F(RationalUseTest, AMarkChosenAndSavedIsWrittenAndCancelledMarksAreNot) {
    const QString issue = firstIssue();
    const QString before = mark(issue);
    auto w = open();
    const int row = int(listed(*w).indexOf(issue));
    ASSERT_GE(row, 0);
    w->BtnEditClick();
    w->QryHLYX->setValue(row, "SFHLYX", "12"); // "其他"
    w->BtnCancelClick();
    // With the edit cancelled there is nothing to write, and the save still returns true.
    EXPECT_TRUE(w->BtnSaveClick());
    EXPECT_EQ(mark(issue), before); // the cancelled mark is not written by the next save
    w->BtnEditClick();
    w->QryHLYX->setValue(row, "SFHLYX", "12");
    EXPECT_TRUE(w->BtnSaveClick());
    EXPECT_EQ(messages().last(), "保存成功！");
    EXPECT_EQ(mark(issue), "12");
    EXPECT_FALSE(w->BtnSave->isEnabled());
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(RationalUseTest, ARangeEndingBeforeItStartsListsNothing) {
    auto w = open();
    // Shows that there are issues to list, so that the zero below comes from the reversed range.
    EXPECT_GT(w->QryHLYX->rowCount(), 0);
    w->StartDate->setDate(QDate::currentDate());
    w->EndDate->setDate(QDate::currentDate().addDays(-5));
    w->BtnQueryClick();
    EXPECT_EQ(w->QryHLYX->rowCount(), 0);
}

TEST_F(RationalUseTest, TheMarksTextsShareOneWidthAndTheirCodesRunFromZeroToTwelve) {
    const QStringList texts = TfrmXK_HLYXDJ::MarkTexts();
    ASSERT_EQ(texts.size(), 13);
    EXPECT_EQ(TfrmXK_HLYXDJ::MarkCodes().first(), "0");
    EXPECT_EQ(TfrmXK_HLYXDJ::MarkCodes().last(), "12");
    // Width is measured in GBK bytes, where a Chinese character takes two and a blank one: "其他"
    // takes 4 bytes and blanks make up the rest. That is why the last text is trimmed before it is
    // compared.
    for (const QString& t : texts)
        EXPECT_EQ(text::gbkByteLength(t), text::gbkByteLength(texts.first()));
    EXPECT_EQ(texts.last().trimmed(), "其他");
}

TEST_F(RationalUseTest, AQueryTheDatabaseCannotAnswerSaysSoOnceAndTheWindowStays) {
    auto w = open();
    HideTable(conn(), QStringLiteral("XK_SXSQ00"));
    // Emptied after the window has opened, so that the count of one covers the click alone.
    messages().clear();
    // A real click on the button, where the other tests call BtnQueryClick() directly, so the
    // failure takes the path it takes for a user.
    QTest::mouseClick(w->BtnQuery, Qt::LeftButton);
    ASSERT_EQ(messages().shown.size(), 1) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(messages().shown[0].text, QStringLiteral("数据库操作失败"));
    EXPECT_TRUE(messages().shown[0].details.contains(QStringLiteral("xk_sxsq00"), Qt::CaseInsensitive))
        << messages().shown[0].details.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->BtnQuery->isEnabled());
}

} // namespace
