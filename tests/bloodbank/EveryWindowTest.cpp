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
