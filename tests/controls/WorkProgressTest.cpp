// The modal progress bar of a long run: shown at once over the window, application modal, with
// no way to close it but the end of the work, and gone with it.
#include "controls/WorkProgress.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(WorkProgress, IsModalWithoutCancelWhileTheWorkRunsAndGoesWithIt) {
    QWidget window;
    window.show();
    {
        WorkProgress progress(&window, QStringLiteral("正在批审，请稍候..."), 3);
        QDialog* dialog = WorkProgress::active();
        ASSERT_EQ(dialog, progress.dialog());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty()); // no cancel
        auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->maximum(), 3);
        progress.step();
        progress.step();
        EXPECT_EQ(bar->value(), 2);
        // Neither Esc nor closing the window ends it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    }
    EXPECT_EQ(WorkProgress::active(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
