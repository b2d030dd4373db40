/*
 * Checks the notices of XT_XTTSXX in three ways: the count for a system, the window that lists
 * them, and the showing of that window after a login. All three rest on the demo's notices and on
 * the rule that a notice is current through its last day. The window is used directly where its
 * content matters, and through ShowSystemMessages where the question is whether it opens at all.
 */
#include "app/Globals.h"
#include "app/UnitXT_Message.h"
#include "tests/support/DbFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SystemMessagesTest : public DbTest {
protected:
    // Runs ShowSystemMessages; the titles of the notices in the window it showed, or nothing.
    QStringList shownAfterLogin(const QString& systemCode) {
        QStringList lines;
        bool shown = false;
        QTimer driver;
        // ShowSystemMessages comes back only after its window is closed, so a timer started
        // beforehand has to find the window, read it and close it.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                auto* w = qobject_cast<TFrmXT_Message*>(t);
                if (w && w->isVisible()) {
                    shown = true;
                    lines = w->RichEdit1->toPlainText().split(QLatin1Char('\n'));
                    // Ends the waiting call; the text has to be copied before this click.
                    w->BtnExit->click();
                }
            }
        });
        driver.start(10);
        ShowSystemMessages(systemCode);
        driver.stop();
        return shown ? lines : QStringList();
    }
};

TEST_F(SystemMessagesTest, TheCurrentNoticesOfTheSystemAndOfAllSystemsCount) {
    // Demo: one for every system, two current and one expired for this system, one for the lab.
    EXPECT_EQ(CurrentSystemMessageCount(QStringLiteral("O")), 3);
    // One notice for every system plus the lab's own make 2; a system without notices of its own,
    // such as X, still gets the general one.
    EXPECT_EQ(CurrentSystemMessageCount(QStringLiteral("J")), 2);
    EXPECT_EQ(CurrentSystemMessageCount(QStringLiteral("X")), 1);
}

TEST_F(SystemMessagesTest, TheWindowListsCurrentOrExpiredNoticesInOrderEachOnePointLarger) {
    TFrmXT_Message w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统消息提示"));
    EXPECT_FALSE(w.cdSfgq->isChecked());
    EXPECT_EQ(w.MessageCount(), 3);
    const QStringList lines = w.RichEdit1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.at(0), QStringLiteral("系统维护通知"));
    EXPECT_EQ(lines.at(2), QStringLiteral("信息科"));
    EXPECT_EQ(lines.at(3), QString(73, QLatin1Char('-')));
    EXPECT_EQ(lines.at(4), QStringLiteral("输血科：新版输血申请单启用"));
    EXPECT_EQ(lines.at(8), QStringLiteral("今日血液库存提示")); // valid until today: still current
    const QTextDocument* doc = w.RichEdit1->document();
    const QTextCharFormat first = doc->findBlockByNumber(0).begin().fragment().charFormat();
    // Each line is a text block of its own, so block 4 is the title of the second notice.
    const QTextCharFormat second = doc->findBlockByNumber(4).begin().fragment().charFormat();
    EXPECT_EQ(first.foreground().color(), QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(second.fontPointSize(), first.fontPointSize() + 1);

    // Ticked, the box lists the expired notices instead of the current ones, not both together.
    QTest::mouseClick(w.cdSfgq, Qt::LeftButton);
    EXPECT_EQ(w.MessageCount(), 1);
    EXPECT_TRUE(w.RichEdit1->toPlainText().startsWith(QStringLiteral("血液冷链设备检修（已结束）")));
    QTest::mouseClick(w.cdSfgq, Qt::LeftButton);
    EXPECT_EQ(w.MessageCount(), 3);
}

TEST_F(SystemMessagesTest, AfterLoginTheWindowShowsOnlyWhenThereIsACurrentNotice) {
    EXPECT_EQ(shownAfterLogin(QStringLiteral("O")).value(0), QStringLiteral("系统维护通知"));
    // Yesterday is the latest day that counts as expired, so every notice drops out and no window
    // may appear.
    conn().exec(QStringLiteral("update XT_XTTSXX set YXQ000 = To_Char(sysdate - 1, 'YYYYMMDD')"));
    conn().commit();
    EXPECT_TRUE(shownAfterLogin(QStringLiteral("O")).isEmpty());
}

} // namespace
