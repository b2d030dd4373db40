// Every module window opens from the main window on the demo database as the blood bank's
// technician opens it, without an error: on the embedded database and on the server alike.
#include "modules/Modules.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

class EveryWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetSessionParameters();
        ClearFormRegistry();
        RegisterModuleWindows();
        LoginUserId = 1001;
        LoginDeptId = 101;
        LoginUserName = QStringLiteral("王建华");
        LoginBadgeNo = QStringLiteral("XK01");
    }
    void TearDown() override {
        ClearFormRegistry();
        LoginUserId = 0;
        LoginDeptId = 0;
        DbTest::TearDown();
    }
};

} // namespace

TEST_F(EveryWindow, OpensFromTheMainWindowWithoutAnError) {
    Msg().answer({false}); // the expiring blood at the first showing is not listed
    auto main = std::make_unique<TfrmMain>();
    main->resize(1400, 900);
    main->show();
    QApplication::processEvents();
    for (const QString& cls : RegisteredFormClasses()) {
        // the stock-in dialog is run modally by its own action
        if (cls.compare(QLatin1String("TfrmXK_XYRK00"), Qt::CaseInsensitive) == 0)
            continue;
        SCOPED_TRACE(cls.toStdString());
        Msg().clear();
        QPointer<QWidget> w = main->ShowFormByName(cls.mid(1));
        QApplication::processEvents();
        EXPECT_TRUE(w) << "not opened";
        for (const RecordingMessageService::Shown& s : Msg().shown)
            ADD_FAILURE() << "shown: " << s.text.toStdString() << " " << s.details.toStdString();
    }
    main->CloseAllChildren();
}

TEST_F(EveryWindow, TheMaximisedWindowsOpenMaximisedWhateverTheOthersAreAndFitTheSmallScreen) {
    Msg().answer({false});
    auto main = std::make_unique<TfrmMain>();
    main->resize(1024, 768);
    main->show();
    QApplication::processEvents();
    // A window of normal size is open and active first.
    ASSERT_TRUE(main->ShowFormByName(QStringLiteral("FrmXK_XYRKCX")));
    QApplication::processEvents();
    ASSERT_FALSE(main->MdiArea->activeSubWindow()->isMaximized());
    main->MdiArea->activeSubWindow()->showNormal();
    const QSize room = main->MdiArea->viewport()->size();
    const QStringList maximised = {"frmXK_SXSQ00",   "frmXK_Xmcx",      "frmXK_BRFYCX",   "frmXK_Zycxqr",
                                   "frmXK_Mzcxqr",   "frmXK_BRJBXX",    "frmXK_JCPX00",   "frmXK_FX0000",
                                   "FrmXK_SXJL00",   "frmXK_HLYXDJ",    "frmXK_TYZDWH",   "FrmXK_TYZDCX",
                                   "frmXK_JGWH00",   "FrmYJ_ZYBLCX",    "frmXK_BRJBXX_EDIT_NP"};
    for (const QString& name : maximised) {
        SCOPED_TRACE(name.toStdString());
        // Each opens after a window of normal size was the active one.
        main->MdiArea->setActiveSubWindow(main->MdiArea->subWindowList().first());
        main->MdiArea->subWindowList().first()->showNormal();
        QWidget* w = main->ShowFormByName(name);
        QApplication::processEvents();
        ASSERT_TRUE(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->isMaximized());
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), room.width()) << "wider than the screen";
        EXPECT_LE(least.height(), room.height()) << "taller than the screen";
    }
    // A minimised one comes back maximised and leaves the others maximised.
    QWidget* first = main->ShowFormByName(maximised.first());
    auto* firstSub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    firstSub->showMinimized();
    main->ShowFormByName(maximised.last());
    QApplication::processEvents();
    main->ShowFormByName(maximised.first());
    QApplication::processEvents();
    EXPECT_TRUE(firstSub->isMaximized());
    for (QMdiSubWindow* sub : main->MdiArea->subWindowList())
        if (sub != main->MdiArea->subWindowList().first())
            EXPECT_TRUE(sub->isMaximized()) << sub->objectName().toStdString();
    main->CloseAllChildren();
}
