/*
 * Builds the message and about dialogs as real widgets, clicks their buttons and reads back texts,
 * sizes and icons, then checks the error report that the save button writes. Session values are
 * process-wide globals, so a test sets them before it constructs a dialog. Message boxes end up in
 * the global RecordingMessageService, where they can be counted. The tests on ErrorReportTest save
 * through the dialog and then read XT_ERROR0 and the transaction state over the fixture's
 * connection.
 */
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/UnitAbout.h"
#include "app/UnitMessage.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The star decides first: without one the whole message comes back, even if it has a colon. With a
// star, the text runs from after the colon, or from the start if there is none. In "a*b:c" the
// star is at index 1 and the colon at 3, so nothing lies between them and the summary is empty.
TEST(MessageDialogTest, SummaryIsTheTextBetweenColonAndStar) {
    struct Case {
        const char* message;
        const char* summary;
    } cases[] = {
        {"ORA-00001: 违反唯一约束条件*(HIS.PK_XK)", " 违反唯一约束条件"}, // the blank after the colon stays
        {"ORA-00001: a: b", "ORA-00001: a: b"},                           // no star: the whole message
        {"无冒号*其余", "无冒号"},                                        // no colon: from the start
        {"a*b:c", ""},                                                    // the star before the colon
        {"", ""},
    };
    // The table holds UTF-8 bytes, hence fromUtf8 on both sides; the raw message is printed on
    // failure to tell which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(TfrmMessage::SummaryOf(QString::fromUtf8(c.message)), QString::fromUtf8(c.summary)) << c.message;
}

TEST(MessageDialogTest, DialogShowsSummaryDetailsAndTogglesThePanel) {
    // The empty caption makes the title fall back to AppTitle(); the captioned dialog at the end
    // covers the other branch.
    TfrmMessage dlg(QString(), QStringLiteral("E1: 出错了*细节"), QStringLiteral("堆栈"));
    EXPECT_EQ(dlg.windowTitle(), AppTitle());
    EXPECT_EQ(dlg.memSummary->toPlainText(), QStringLiteral(" 出错了"));
    EXPECT_EQ(dlg.memDetail->toPlainText(), QStringLiteral("E1: 出错了*细节\n堆栈")); // "\r\n" reads as one line end
    EXPECT_EQ(dlg.height(), 143);
    EXPECT_GE(dlg.width(), 336);
    // The width is only bounded from below, so the measured value is kept to show that opening and
    // closing the panel changes the height alone (143 to 286 and back).
    const int width = dlg.width();
    // isHidden() is used because the dialog has not been shown yet: isVisible() would be false for
    // every child here, hidden on purpose or not.
    EXPECT_TRUE(dlg.pnlDetail->isHidden());
    // Every button shows its whole caption, none runs into the next.
    dlg.show();
    // Listed from left to right, since each button is compared with the one before it.
    QPushButton* buttons[] = {dlg.btnSave, dlg.btnPrint, dlg.btnDetail, dlg.btnOK};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(buttons[i]->width(), buttons[i]->sizeHint().width()) << i;
        if (i > 0)
            EXPECT_LE(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left()) << i;
    }
    EXPECT_LE(dlg.btnOK->geometry().right(), dlg.width());

    QTest::mouseClick(dlg.btnDetail, Qt::LeftButton);
    EXPECT_EQ(dlg.size(), QSize(width, 286));
    EXPECT_FALSE(dlg.pnlDetail->isHidden());
    EXPECT_EQ(dlg.btnDetail->text(), QStringLiteral("<<<详细情况"));
    // The first opening puts this prompt into the note.
    EXPECT_EQ(dlg.memNote->toPlainText(), QStringLiteral("建议："));

    // One click closes the panel and the next opens it again; the reopening must not write the
    // prompt over text already entered.
    dlg.memNote->setPlainText(QStringLiteral("请检查"));
    QTest::mouseClick(dlg.btnDetail, Qt::LeftButton);
    QTest::mouseClick(dlg.btnDetail, Qt::LeftButton);
    EXPECT_EQ(dlg.memNote->toPlainText(), QStringLiteral("请检查")); // a note of the user's stays
    QTest::mouseClick(dlg.btnDetail, Qt::LeftButton);
    EXPECT_EQ(dlg.size(), QSize(width, 143));
    EXPECT_EQ(dlg.btnDetail->text(), QStringLiteral("详细情况>>>"));

    TfrmMessage captioned(QStringLiteral("保存出错"), QStringLiteral("x"), QString());
    EXPECT_EQ(captioned.windowTitle(), QStringLiteral("保存出错"));
}

TEST(MessageDialogTest, TypedMessagesCarryTheTitleAndTheirIcon) {
    // The recorder is shared, so the exact count of 4 below also requires that it was empty when
    // this test began.
    auto& rec = RecordingMessageService::global();
    ShowTypedMessage(QStringLiteral("a"), 0);
    ShowTypedMessage(QStringLiteral("b"), 1);
    ShowTypedMessage(QStringLiteral("c"), 2);
    // 0, 1 and 2 select warning, error and information; 5 stands for a number outside these and
    // gives a box without an icon.
    ShowTypedMessage(QStringLiteral("d"), 5);
    // ASSERT rather than EXPECT, because the loop indexes the list up to 3.
    ASSERT_EQ(rec.shown.size(), 4);
    const MessageService::Icon icons[] = {MessageService::Icon::Warning, MessageService::Icon::Error,
                                          MessageService::Icon::Information, MessageService::Icon::None};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.shown[i].icon, icons[i]);
        EXPECT_EQ(rec.shown[i].caption, QStringLiteral("临床输血管理系统"));
    }
}

TEST(MessageDialogTest, AboutBoxShowsTheSessionAndTheReleaseMarker) {
    LoginSystemVersion = QStringLiteral("03.01.00127");
    DBHostName = QStringLiteral("dbhost");
    DBInstanceName = QStringLiteral("his");
    // Kept so that the setting can be put back after the loop has run through its three values.
    const QString saved = IniOTHER_CSBB;
    struct Case {
        const char* csbb;
        const char* marker;
    } cases[] = {{"Y", "测试版本，仅供测试！"}, {"Z", "非受控版本，尽快更新！"}, {"N", ""}};
    for (const Case& c : cases) {
        IniOTHER_CSBB = QString::fromLatin1(c.csbb);
        // The box fills its labels while it is constructed, as they are read without show(). It
        // therefore has to be built after the setting is assigned, once per case.
        TfrmAbout about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于..."));
        EXPECT_EQ(about.lblMarker->text(), QString::fromUtf8(c.marker));
        // The box appends "-100" to the session's version, so "03.01.00127" is shown as
        // "03.01.00127-100".
        EXPECT_EQ(about.valueOf(QStringLiteral("版 本 号："))->text(), QStringLiteral("03.01.00127-100"));
        EXPECT_EQ(about.valueOf(QStringLiteral("服务器名称："))->text(), QStringLiteral("dbhost"));
        EXPECT_EQ(about.valueOf(QStringLiteral("数据库实例："))->text(), QStringLiteral("his"));
        EXPECT_EQ(about.valueOf(QStringLiteral("申请编号："))->text(), QStringLiteral("U-RIRI-20090319-001"));
        EXPECT_TRUE(about.valueOf(QStringLiteral("地区编号："))->text().isEmpty());
    }
    IniOTHER_CSBB = saved;
}

// Adds nothing to DbTest; it gives the tests that need a database a suite name of their own.
class ErrorReportTest : public DbTest {};

TEST_F(ErrorReportTest, SaveStoresTheNoteThenTheDetailsAndCommits) {
    LoginUserId = 1001;
    LoginUserName = QStringLiteral("王建华");
    ComputerName = QStringLiteral("XK-PC1");
    TfrmMessage dlg(QStringLiteral("错误"), QStringLiteral("E: 失败*x"), QStringLiteral("细节"));
    QTest::mouseClick(dlg.btnDetail, Qt::LeftButton); // the untouched note "建议："
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton); // the dialog stays open: a second report
    // A successful save is silent, so an empty recorder means that neither click reported an
    // error.
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(conn().inTransaction());

    const auto rows = conn().rows(QStringLiteral("select * from XT_ERROR0 order by E_ID00"));
    ASSERT_EQ(rows.size(), 2);
    // The stored text is the note, then "\n\r", then the content of the details box, in which
    // message and details are already joined by "\n".
    EXPECT_EQ(rows[0].value("E_MSG0").toString(), QStringLiteral("建议：\n\rE: 失败*x\n细节"));
    EXPECT_EQ(rows[0].value("E_YGBH").toInt(), 1001);
    EXPECT_EQ(rows[0].value("E_NAME").toString(), QStringLiteral("王建华"));
    EXPECT_EQ(rows[0].value("E_JSJ0").toString(), QStringLiteral("XK-PC1"));
    EXPECT_EQ(rows[0].value("E_XTDM").toString(), QStringLiteral("O"));
    EXPECT_EQ(rows[1].value("E_ID00").toLongLong(), rows[0].value("E_ID00").toLongLong() + 1);

    // A note of blanks only is dropped together with its separator, leaving just the details.
    EXPECT_EQ(TfrmMessage::ReportText(QStringLiteral("  "), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(ErrorReportTest, SaveNeverCommitsOpenWorkAndAFailureLeavesNoRow) {
    TfrmMessage dlg(QStringLiteral("错误"), QStringLiteral("m"), QStringLiteral("d"));
    // Work left open by a caller that did not roll back first.
    conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'XT_SQIPDZ'"));
    // With a transaction already open the dialog refuses to save and says so in one box: its
    // commit would otherwise make the caller's update permanent as well.
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    EXPECT_EQ(RecordingMessageService::global().shown.size(), 1);
    EXPECT_TRUE(conn().inTransaction()); // neither committed nor rolled back by the dialog
    conn().rollback();
    // The rollback brings back "N", which shows that the pending update had not been committed by
    // the click.
    EXPECT_EQ(conn().scalar(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = 'XT_SQIPDZ'")).toString(), "N");
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from XT_ERROR0")).toInt(), 0);

    // A failing insert is rolled back and shown; the dialog stays usable.
    RecordingMessageService::global().clear();
    ForceFailure(conn(), QStringLiteral("XT_ERROR0"), QStringLiteral("INSERT"), QStringLiteral("表空间已满"));
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("表空间已满")));
    // Here the dialog began the transaction itself, so it also has to end it, unlike the caller's
    // open work above.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from XT_ERROR0")).toInt(), 0);
}
