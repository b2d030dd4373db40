#include "app/SessionParameters.h"
#include "app/Session.h"
#include "app/WindowRegistry.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/crossmatch/UnitXK_FX0000.h"
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"
#include "bloodbank/requests/CrossMatchHandOver.h"
#include "controls/ExpandComboBox.h"
#include "controls/FormKey.h"
#include "controls/SkinInputEdit.h"
#include "platform/clock/Clock.h"
#include "platform/db/ServerClock.h"
#include "tests/bloodbank/GridFilterAnswer.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

class CrossMatchWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetSessionParameters();
        LoginUserId = 1001;
        LoginUserName = QStringLiteral("王建华");
        LoginBadgeNo = QStringLiteral("XK01");
        LoginDeptId = 101;
        ParamXK_JCPXFF1MC = QStringLiteral("盐水法");
        ParamXK_JCPXFF1ZG = QStringLiteral("阴性");
        ParamXK_JCPXFF1CG = QStringLiteral("阴性");
        const QDate today = clk::Clock::now().date();
        const struct {
            const char* bag;
            const char* group;
            int days;
        } bags[] = {{"W001", "O", 20}, {"W002", "O", 0}, {"W003", "O", -1}, {"W004", "B", 20}};
        for (const auto& b : bags)
            conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                                       "RKDW00, XKBMBH, DJ0000, JE0000, RKRQ00, RKZT00, CKZT00, YXRQ00) VALUES (:NO, '悬浮红细胞', "
                                       ":G, '阳性', '献血者', :NO, '20261201', 1, 'U', 101, 220, 220, '20261202', '1', '0', :YX)"),
                        {{"NO", b.bag}, {"G", b.group}, {"YX", today.addDays(b.days).toString("yyyyMMdd")}});
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0', SXSL00 = 2, SXDW00 = 'U' WHERE SQDH00 = '00003'");
        // the patient's other requests are done with, so the window lists this one alone
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '4' WHERE ZYID00 = 900003 AND SQDH00 <> '00003'");
        conn().commit();
        RegisterFormClass<TfrmXK_FX0000>(QStringLiteral("TfrmXK_FX0000"));
        IssueHandOverInpatientNo = QStringLiteral("XXXX");
    }
    void TearDown() override {
        // deleting one window may delete another of the list with it
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frmXK_")))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        HandOverInpatientNo.clear();
        CrossMatchRequestNo.clear();
        DbTest::TearDown();
    }

    // Picks the stock row of a bag by typing it into the bag box, as a scanner does.
    void Scan(TfrmXK_JCPX00& w, const QString& bag) {
        w.sEdtXDBH->setText(bag);
        w.ScanBag();
    }
};

} // namespace

TEST_F(CrossMatchWindow, HandedOverPatientPickedSavedAndIssued) {
    HandOverInpatientNo = QStringLiteral("260003");
    auto* w = new TfrmXK_JCPX00;
    w->show();
    EXPECT_TRUE(HandOverInpatientNo.isEmpty()) ;
    EXPECT_EQ(Msg().texts().join("|"), "");
    ASSERT_EQ(w->QuerySQD->rowCount(), 1);
    EXPECT_EQ(w->CurrentRequest().value("SQDH00").toString(), "00003");
    EXPECT_EQ(w->Mode(), "Browse");
    EXPECT_EQ(w->EcmbXX->currentText(), "O");

    Scan(*w, "W003"); // expired yesterday
    EXPECT_EQ(Msg().last(), QStringLiteral("此血袋已经过期!"));
    Scan(*w, "W004"); // group B for a patient of O under the same-group rule
    EXPECT_EQ(Msg().last(), QStringLiteral("血袋的血型不对!"));
    EXPECT_EQ(w->QueryJCPX->rowCount(), 0);
    Scan(*w, "W001");
    Scan(*w, "W002"); // expires today
    ASSERT_EQ(w->QueryJCPX->rowCount(), 2);
    EXPECT_EQ(w->Mode(), "Edit");
    EXPECT_EQ(w->QueryJCPX->rows()[0].JCPXZT, "1");
    EXPECT_EQ(w->QueryJCPX->rows()[0].ZCJG00, QStringLiteral("阴性"));
    EXPECT_TRUE(w->sEdtXDBH->text().isEmpty());

    // Activating the window again keeps the picks.
    w->FormActivate();
    EXPECT_EQ(w->QueryJCPX->rowCount(), 2);

    EXPECT_TRUE(w->Save());
    EXPECT_EQ(conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "2");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JCPXBG WHERE SQDH00 = '00003' AND JCPXZT = '2'").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT PXYGBH FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toInt(), 1001);
    EXPECT_EQ(w->Mode(), "Browse");

    // The save opened the issue window for the patient.
    auto* fx = qobject_cast<TfrmXK_FX0000*>(FindOpenForm(nullptr, QStringLiteral("frmXK_FX0000")));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(IssueHandOverInpatientNo, "XXXX");
    EXPECT_EQ(fx->sEdtZYH->text(), "260003");
    ASSERT_EQ(fx->QuerySQD->rowCount(), 1);
    EXPECT_EQ(fx->QueryJCPX->rowCount(), 2);

    // The collector in its field, the issue confirmed with Alt+S from there as at the counter:
    // the button clicks while the key is down, before the S's key-up (the Alt already up)
    // opens the lookup and empties the field.
    InstallImmediateButtonShortcuts();
    QApplication::setActiveWindow(fx);
    fx->SInpQXR->setFocus();
    fx->SInpQXR->setText(QStringLiteral("陈护士"));
    Msg().clear();
    Msg().answer({false, false}); // no record print, no adverse-reaction sheet
    QTest::keyPress(fx->SInpQXR, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(fx->SInpQXR, Qt::Key_S, Qt::AltModifier);
    QTest::keyRelease(fx->SInpQXR, Qt::Key_Alt);
    QTest::keyRelease(fx->SInpQXR, Qt::Key_S);
    QTest::qWait(200); // a delayed click would have come by now
    EXPECT_FALSE(Msg().texts().contains(QStringLiteral("取血人不能为空!")));
    EXPECT_EQ(conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "3");
    EXPECT_EQ(conn().scalar("SELECT QXRXM0 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), QStringLiteral("陈护士"));
    EXPECT_EQ(Msg().texts().value(0), QStringLiteral("发血成功"));
    EXPECT_EQ(fx->QuerySQD->rowCount(), 0); // the issued request left the list
    EXPECT_TRUE(fx->SInpQXR->text().isEmpty());
}

// On a 1024 wide screen every column of the stock, "有效期至" the last, shows without scrolling.
TEST_F(CrossMatchWindow, TheStockColumnsFitASmallScreen) {
    HandOverInpatientNo = QStringLiteral("260003");
    auto* w = new TfrmXK_JCPX00;
    w->resize(1020, 700);
    w->show();
    QApplication::processEvents();
    w->RefreshStock();
    ASSERT_GT(w->QueryXYKC->rowCount(), 0);
    QApplication::processEvents();
    EXPECT_LE(w->DBGridXYKC->horizontalHeader()->length(), w->DBGridXYKC->viewport()->width());
    w->close();
}

TEST_F(CrossMatchWindow, FailedSaveKeepsTheRowsAndSaysSaveError) {
    HandOverInpatientNo = QStringLiteral("260003");
    auto* w = new TfrmXK_JCPX00;
    w->show();
    Scan(*w, "W001");
    Scan(*w, "W002");
    // Issued meanwhile from another workstation.
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '4' WHERE SQDH00 = '00003'");
    conn().commit();
    EXPECT_FALSE(w->Save());
    ASSERT_FALSE(Msg().shown.isEmpty());
    EXPECT_EQ(Msg().shown.last().caption, QStringLiteral("保存出错"));
    EXPECT_EQ(w->QueryJCPX->rowCount(), 2);
    EXPECT_EQ(w->QueryJCPX->rows()[0].JCPXZT, "1");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JCPXBG WHERE SQDH00 = '00003'").toInt(), 0);
}

TEST_F(CrossMatchWindow, QuantityQuestionNoLeavesEverythingUnsaved) {
    HandOverInpatientNo = QStringLiteral("260003");
    auto* w = new TfrmXK_JCPX00;
    w->show();
    Scan(*w, "W001"); // 1 of 2
    Msg().answer({false});
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(Msg().last(), QStringLiteral("发血数量和申请数量不一致，是否保存?"));
    EXPECT_EQ(conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "0");
}

TEST_F(CrossMatchWindow, UnknownNumberAndIssueScanning) {
    auto* w = new TfrmXK_JCPX00;
    w->show();
    w->sEdtZYH->setText(QStringLiteral("nobody"));
    emit w->sEdtZYH->returnPressed();
    EXPECT_EQ(Msg().last(), QStringLiteral("该住院号或门诊号不存在!"));

    // The demo's cross-matched request 00002 with scanning on.
    ParamXK_FXSFXYYZXDBH = QStringLiteral("Y");
    auto* fx = new TfrmXK_FX0000;
    fx->show();
    fx->sEdtZYH->setText(QStringLiteral("260002"));
    emit fx->sEdtZYH->returnPressed();
    ASSERT_EQ(fx->QueryJCPX->rowCount(), 2);
    fx->SInpQXR->setText(QStringLiteral("陈护士"));
    const QString first = fx->QueryJCPX->rows()[0].XDBH00;
    const QString second = fx->QueryJCPX->rows()[1].XDBH00;
    fx->sEdtXDBH->setText(second);
    fx->ScanBag();
    Msg().clear();
    fx->Issue();
    EXPECT_EQ(Msg().last(), QStringLiteral("血袋编号：") + first + QStringLiteral("未输入，请确认！"));
    EXPECT_FALSE(fx->Scan().scanned.contains(true)); // marks back
    for (const QString& bag : {first, second, QStringLiteral("X999")}) {
        fx->sEdtXDBH->setText(bag);
        fx->ScanBag();
    }
    fx->Issue();
    EXPECT_EQ(Msg().last(), QStringLiteral("血袋编号：X999未做交叉配血，请确认！"));
    EXPECT_EQ(conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00002'").toString(), "2");
    delete fx;
}

TEST_F(CrossMatchWindow, StockGridFilterNarrowsTheListAndThePickTakesTheBagShown) {
    HandOverInpatientNo = QStringLiteral("260003");
    auto* w = new TfrmXK_JCPX00;
    w->show();
    QAbstractItemModel* shown = w->DBGridXYKC->model();
    const int all = shown->rowCount();
    ASSERT_GT(all, 1);
    // The bag number column of the grid's first row, then "过滤" for the bag W001.
    w->DBGridXYKC->setCurrentIndex(shown->index(0, w->QueryXYKC->columnOf(QStringLiteral("XDBH00"))));
    GridFilterAnswer answer(QStringLiteral("W001"));
    w->BtnGL->click();
    EXPECT_EQ(answer.shown, 1);
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(w->StockGridFilter->GetFilterText(), QStringLiteral("\"血袋号\"含有\"W001\""));

    // The bag taken is the one the filtered grid shows, not the first bag of the list.
    w->DBGridXYKC->setCurrentIndex(shown->index(0, 0));
    w->TakeSelectedBag();
    ASSERT_EQ(w->QueryJCPX->rowCount(), 1);
    EXPECT_EQ(w->QueryJCPX->rows()[0].XDBH00, "W001");

    // "刷新" clears the filter and queries again.
    w->BtnSX->click();
    EXPECT_EQ(shown->rowCount(), all);
    EXPECT_TRUE(w->StockGridFilter->GetFilterText().isEmpty());
}

TEST_F(CrossMatchWindow, TheRequestsComponentPreselectsTheProduct) {
    // 钱志刚's request 00005 asks for 新鲜冰冻血浆: the component 血浆 (02) preselects the
    // product 0201; a component named exactly, or found within the text, does the same; none
    // leaves the first product.
    const struct {
        const char* component; // nullptr: none
        const char* product;
    } cases[] = {{"新鲜冰冻血浆", "新鲜冰冻血浆"}, {"血小板", "机采血小板"}, {"红细胞", "悬浮红细胞"}, {nullptr, "悬浮红细胞"}};
    for (const auto& c : cases) {
        conn().exec("UPDATE XK_SXSQ00 SET SXCF00 = :C WHERE SQDH00 = '00005'",
                    {{"C", c.component ? QVariant(QString::fromUtf8(c.component)) : QVariant()}});
        conn().commit();
        HandOverInpatientNo = QStringLiteral("260005");
        TfrmXK_JCPX00 w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        ASSERT_GE(w.QuerySQD->rowCount(), 1);
        EXPECT_EQ(w.CurrentRequest().value("SQDH00").toString(), "00005");
        EXPECT_EQ(w.EcmbXYZL->currentText(), QString::fromUtf8(c.product)) << (c.component ? c.component : "none");
    }
}
