#pragma once

#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

// A modal progress bar without cancel, shown while a window works through many rows on the
// shared connection: the application takes no other input until the work is done, so that no
// second action starts on the same connection halfway through. Shown at once; closed when the
// object goes out of scope.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& text, int total);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // One more of the total done; the bar is redrawn.
    void step();
    void setValue(int done);
    int value() const;
    QDialog* dialog() const { return m_dialog; }

    // The open progress dialog, or nullptr when no work is running.
    static QDialog* active();

private:
    QDialog* m_dialog = nullptr;
    QProgressBar* m_bar = nullptr;
};
