#include "bloodbank/records/UnitXK_SXJL00.h"
#include "platform/db/ServerClock.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class TransfusionRecordWindow : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    }
    RecordingMessageService& Msg() { return RecordingMessageService::global(); }
};

} // namespace

// A save the database refuses keeps what the user typed; the next save writes it.
TEST_F(TransfusionRecordWindow, FailedSaveKeepsWhatWasTyped) {
    TFrmXK_SXJL00 w;
    w.show();
    w.sEDTSXDH->setText(QStringLiteral("00001"));
    w.CheckRequestNumber();
    ASSERT_EQ(w.edtXM->text(), QStringLiteral("张建国"));
    w.edtSXZ->setText(QStringLiteral("周护士"));
    w.memSXGC->setPlainText(QStringLiteral("顺利，无不良反应"));
    conn().exec("CREATE TRIGGER TR_TEST_REFUSE BEFORE UPDATE ON XK_SXSQ00 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    conn().commit();

    Msg().clear();
    Msg().answer({true});
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(Msg().last(), QStringLiteral("输血记录保存失败！"));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(w.sEDTSXDH->text(), QStringLiteral("00001"));
    EXPECT_EQ(w.edtSXZ->text(), QStringLiteral("周护士"));
    EXPECT_EQ(w.memSXGC->toPlainText(), QStringLiteral("顺利，无不良反应"));

    conn().exec("DROP TRIGGER TR_TEST_REFUSE");
    conn().commit();
    Msg().answer({true});
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(conn().scalar("SELECT SXGC00 FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toString(), QStringLiteral("顺利，无不良反应"));
    EXPECT_TRUE(w.memSXGC->toPlainText().isEmpty()); // a saved record leaves the form for the next
}
