// Child windows of the main window keep what the user did in them when they are minimised and
// restored, or hidden behind another maximised child and switched back to: their opening steps
// run once per opening. Their activation step runs when the user comes back to them from
// another child, not when the whole program becomes active again.
#include "app/WindowRegistry.h"
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/records/UnitXK_HLYXDJ.h"
#include "bloodbank/requests/CrossMatchHandOver.h"
#include "bloodbank/stock/UnitXK_XYCK00.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/writeoff/UnitXK_Mzcxqr.h"
#include "bloodbank/writeoff/UnitXK_Xmcx.h"
#include "bloodbank/writeoff/UnitXK_Zycxqr.h"
#include "controls/UserMaskEdit.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ChildWindowStateTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        RegisterFormClass<TfrmXK_XYCK00>(QStringLiteral("TfrmXK_XYCK00"));
        RegisterFormClass<TfrmXK_Xmcx>(QStringLiteral("TfrmXK_Xmcx"));
        RegisterFormClass<TfrmXK_Mzcxqr>(QStringLiteral("TfrmXK_Mzcxqr"));
        RegisterFormClass<TfrmXK_Zycxqr>(QStringLiteral("TfrmXK_Zycxqr"));
        RegisterFormClass<TfrmXK_HLYXDJ>(QStringLiteral("TfrmXK_HLYXDJ"));
        RegisterFormClass<TfrmXK_JCPX00>(QStringLiteral("TfrmXK_JCPX00"));
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        main->setCentralWidget(area);
        main->resize(1200, 800);
        main->show();
        activateMain();
    }
    void TearDown() override {
        main.reset();
        HandOverInpatientNo.clear();
        CrossMatchRequestNo.clear();
        BloodBankWindowTest::TearDown();
    }
    template <class W> W* open(const QString& name) {
        auto* w = qobject_cast<W*>(ShowFormInArea(area, name));
        QCoreApplication::processEvents();
        return w;
    }
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // A child window of no particular kind, maximised and active.
    QMdiSubWindow* openOtherChild() {
        QMdiSubWindow* other = area->addSubWindow(new QWidget);
        other->showMaximized();
        area->setActiveSubWindow(other);
        QCoreApplication::processEvents();
        return other;
    }
    void comeBackTo(QWidget* w) {
        area->setActiveSubWindow(frame(w));
        QCoreApplication::processEvents();
    }
    void activateMain() {
        QApplication::setActiveWindow(main.get());
        QCoreApplication::processEvents();
    }
    // The program loses the user to another program's window and gets him back.
    void switchProgramAwayAndBack() {
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QCoreApplication::processEvents();
        activateMain();
    }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
};

struct WindowCase {
    const char* form;
    std::function<void(QWidget*)> work;   // what the user did in the window
    std::function<void(QWidget*)> expect; // that it is still so
};

TEST_F(ChildWindowStateTest, EachWindowKeepsItsStateWhenMinimisedAndRestoredOrSwitchedBackToMaximised) {
    const QList<WindowCase> cases = {
        {"frmXK_XYCK00",
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_XYCK00*>(form);
             w->TBtnAddClick();
             w->QryKC->fetchAll();
             ASSERT_GT(w->QryKC->rowCount(), 0);
             w->AddStockRow(0);
             ASSERT_EQ(w->PendingRows().size(), 1);
         },
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_XYCK00*>(form);
             EXPECT_EQ(w->State(), 1);
             EXPECT_EQ(w->PendingRows().size(), 1);
             EXPECT_TRUE(w->TBtnSave->isEnabled());
         }},
        {"frmXK_Xmcx",
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_Xmcx*>(form);
             w->RdBtnMZ->setChecked(true);
             w->RdBtnZXRQ->setChecked(true);
             w->UMEdtZYHGHH->setText(QStringLiteral("610009"));
         },
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_Xmcx*>(form);
             EXPECT_TRUE(w->RdBtnMZ->isChecked());
             EXPECT_TRUE(w->RdBtnZXRQ->isChecked());
             EXPECT_EQ(w->UMEdtZYHGHH->text(), "610009");
         }},
        {"frmXK_Mzcxqr",
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_Mzcxqr*>(form);
             ASSERT_EQ(w->CmbBRLB->currentText(), "门诊");
             // a card of an inpatient sets the class so
             w->CmbBRLB->setCurrentIndex(w->CmbBRLB->findText(QStringLiteral("住院")));
         },
         [](QWidget* form) { EXPECT_EQ(static_cast<TfrmXK_Mzcxqr*>(form)->CmbBRLB->currentText(), "住院"); }},
        {"frmXK_HLYXDJ",
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_HLYXDJ*>(form);
             w->BtnEditClick();
             ASSERT_TRUE(w->BtnSave->isEnabled());
         },
         [](QWidget* form) {
             auto* w = static_cast<TfrmXK_HLYXDJ*>(form);
             EXPECT_TRUE(w->BtnSave->isEnabled());
             EXPECT_FALSE(w->BtnEdit->isEnabled());
         }},
    };
    const QList<QPair<const char*, std::function<void(QWidget*)>>> moves = {
        {"minimised and restored",
         [&](QWidget* w) {
             frame(w)->showMinimized();
             QCoreApplication::processEvents();
             frame(w)->showNormal();
             comeBackTo(w);
         }},
        {"switched back to between maximised children",
         [&](QWidget* w) {
             frame(w)->showMaximized();
             comeBackTo(w);
             QMdiSubWindow* other = openOtherChild();
             comeBackTo(w);
             area->setActiveSubWindow(other);
             QCoreApplication::processEvents();
             comeBackTo(w);
             other->close();
         }},
    };
    for (const WindowCase& c : cases) {
        for (const auto& [move, doMove] : moves) {
            SCOPED_TRACE(std::string(c.form) + " " + move);
            QPointer<QWidget> w = open<QWidget>(QString::fromLatin1(c.form));
            ASSERT_TRUE(w);
            c.work(w);
            doMove(w);
            ASSERT_TRUE(w);
            c.expect(w);
            EXPECT_TRUE(w->isVisible());
            // the other issue's pending rows are still unsaved: its close asks, and is told yes
            if (qstrcmp(c.form, "frmXK_XYCK00") == 0)
                RecordingMessageService::global().answer({true});
            frame(w)->close();
            QCoreApplication::processEvents();
        }
    }
}

// The inpatient confirmation reads its list again when the user comes back to it from another
// child window, not when the program becomes active again.
TEST_F(ChildWindowStateTest, TheConfirmationReloadsItsListWhenTheUserComesBackFromAnotherChild) {
    auto* w = open<TfrmXK_Zycxqr>(QStringLiteral("frmXK_Zycxqr"));
    ASSERT_NE(w, nullptr);
    w->UMEdtZYHGHH->setText(QStringLiteral("260002"));
    w->UMEdtZYHGHHKeyDown();
    ASSERT_EQ(w->QryGetYJYW00->rowCount(), 1);
    // confirmed meanwhile at another workstation
    conn().exec("UPDATE YJ_YW0000 SET SFDJH0 = 1 WHERE YJDJH0 = 430108");
    conn().commit();

    switchProgramAwayAndBack();
    EXPECT_EQ(w->QryGetYJYW00->rowCount(), 1);
    openOtherChild();
    EXPECT_EQ(w->QryGetYJYW00->rowCount(), 1);
    comeBackTo(w);
    EXPECT_EQ(w->QryGetYJYW00->rowCount(), 0);
    EXPECT_EQ(w->UMEdtZYHGHH->text(), "260002");
}

// The cross-match takes a handed-over patient when the user comes back to it, once.
TEST_F(ChildWindowStateTest, TheCrossMatchTakesAHandedOverPatientWhenTheUserComesBackToIt) {
    auto* w = open<TfrmXK_JCPX00>(QStringLiteral("frmXK_JCPX00"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->sEdtZYH->text().isEmpty());
    openOtherChild();
    HandOverInpatientNo = QStringLiteral("260003");
    switchProgramAwayAndBack();
    EXPECT_TRUE(w->sEdtZYH->text().isEmpty());
    EXPECT_EQ(HandOverInpatientNo, "260003");
    comeBackTo(w);
    EXPECT_EQ(w->sEdtZYH->text(), "260003");
    EXPECT_TRUE(HandOverInpatientNo.isEmpty());
    EXPECT_GT(w->QuerySQD->rowCount(), 0);
}

} // namespace
