/*
 * Draws a frameless splash window in code and lets its status line change colour while the program
 * starts. Showing the window centres it, resets the colour step and starts the timer, whose ticks
 * then advance the step. The ticks need a running event loop.
 */
#include "app/UnitSplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace {
// The position in this array is m_colourStep; its length must match the 3 in statusColor and
// Timer1Timer.
const QColor kCycle[] = {QColor(Qt::blue), QColor(0, 128, 128), QColor(Qt::red)};
}

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("欢迎"));
    setFixedSize(452, 301);
    lblTitle1 = new QLabel(this);
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    // The title labels stay hidden and just hold the text; paintEvent draws it from lblTitle1.
    lblTitle1->hide();
    lblTitle2 = new QLabel(this);
    lblTitle2->setObjectName(QStringLiteral("lblTitle2"));
    lblTitle2->hide();
    lblStatus = new QLabel(QStringLiteral("正在登录数据库,请稍侯..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont font(QStringLiteral("宋体"));
    // Families are tried in order, so Chinese text still finds a font where the first is not
    // installed.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(10);
    font.setBold(true);
    lblStatus->setFont(font);
    lblStatus->setGeometry(16, 301 - 36, 420, 22);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
}

void TfrmSplash::SetTitles(const QString& title) {
    lblTitle1->setText(title);
    lblTitle2->setText(title);
}

QColor TfrmSplash::statusColor() const { return kCycle[m_colourStep % 3]; }

void TfrmSplash::showEvent(QShowEvent* event) {
    // The window's own centre is subtracted because move() places the top left corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Each showing begins with blue, set at once rather than at the first tick 500 ms later.
    m_colourStep = 0;
    QPalette p = lblStatus->palette();
    p.setColor(QPalette::WindowText, statusColor());
    lblStatus->setPalette(p);
    Timer1->start();
    QWidget::showEvent(event);
}

void TfrmSplash::Timer1Timer() {
    m_colourStep = (m_colourStep + 1) % 3;
    QPalette p = lblStatus->palette();
    p.setColor(QPalette::WindowText, statusColor());
    lblStatus->setPalette(p);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    // The picture: a calm gradient with the system's name, drawn rather than loaded.
    QPainter painter(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(176, 20, 36));
    g.setColorAt(0.55, QColor(236, 236, 240));
    g.setColorAt(1, QColor(250, 250, 252));
    painter.fillRect(rect(), g);
    painter.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    painter.setFont(f);
    // Without a title from SetTitles a built-in system name is drawn.
    painter.drawText(QRect(0, 40, width(), 60), Qt::AlignCenter, lblTitle1->text().isEmpty()
                                                                      ? QStringLiteral("临床输血管理系统")
                                                                      : lblTitle1->text());
    painter.setPen(QColor(120, 0, 0));
    // The outline of drawRect lies one pixel beyond the given width and height, so both shrink by
    // one to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
