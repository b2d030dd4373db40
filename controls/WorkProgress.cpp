/*
 * Shows a modal progress dialog for the lifetime of one object: the constructor shows and paints
 * it, step and setValue move the bar and run the event loop so that it redraws, and the destructor
 * removes it. A shared guarded pointer lets active() find the open dialog.
 */
#include "controls/WorkProgress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QPointer<QDialog>& activeDialog() {
    // QPointer turns null by itself if the dialog is destroyed elsewhere, for example with its
    // parent.
    static QPointer<QDialog> dialog;
    return dialog;
}

// Neither Esc nor the title bar closes it: the work ends it.
class ProgressDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& text, int total) {
    m_dialog = new ProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    m_dialog->setWindowTitle(QStringLiteral("请稍候"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(m_dialog);
    auto* label = new QLabel(text, m_dialog);
    label->setObjectName(QStringLiteral("Label"));
    layout->addWidget(label);
    m_bar = new QProgressBar(m_dialog);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, qMax(0, total)); // no total: a busy bar
    m_bar->setValue(0);
    m_bar->setMinimumWidth(320);
    layout->addWidget(m_bar);
    activeDialog() = m_dialog;
    m_dialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WorkProgress::~WorkProgress() {
    if (activeDialog() == m_dialog)
        activeDialog() = nullptr;
    // hide() is used because closeEvent would ignore a close().
    m_dialog->hide();
    delete m_dialog;
}

void WorkProgress::step() { setValue(m_bar->value() + 1); }

void WorkProgress::setValue(int done) {
    // QProgressBar ignores a value beyond its range, so 12 of 10 is cut to 10; a busy bar has
    // maximum 0 and takes the count as it is.
    m_bar->setValue(qMin(done, m_bar->maximum() > 0 ? m_bar->maximum() : done));
    // Drawn now; the user's input waits behind the modal dialog and is then refused by it.
    QCoreApplication::processEvents();
}

int WorkProgress::value() const { return m_bar->value(); }

QDialog* WorkProgress::active() { return activeDialog(); }
