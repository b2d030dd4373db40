#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

// Lets posted events (the popup's show request, the Enter handed back) run.
inline void Settle(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Types any characters (Chinese included) as key events that carry the text.
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Shows a form and makes it the active window so that focus moves as under a display.
inline bool ShowActive(QWidget& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    return QTest::qWaitForWindowExposed(&form);
}

// Captures the warnings of one logging category while alive.
class WarningCapture {
public:
    explicit WarningCapture(const char* category) : m_category(category)
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList messages;

private:
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
    {
        if (s_self && type == QtWarningMsg && ctx.category && qstrcmp(ctx.category, s_self->m_category) == 0)
            s_self->messages << msg;
    }
    const char* m_category;
    QtMessageHandler m_previous = nullptr;
    static inline WarningCapture* s_self = nullptr;
};

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
