#include "app/TfrmRootModel.h"

#include "app/SessionParameters.h"
#include "controls/LookupSettings.h"

#include <QHideEvent>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QShowEvent>

Q_LOGGING_CATEGORY(lcRootModel, "xk.forms")

TfrmRootModel::TfrmRootModel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmRootModel"));
    setWindowTitle(QStringLiteral("根窗体"));
}

void TfrmRootModel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window system's own shows (a restored top-level window) and every show after the
    // first of an opening leave the window's state alone.
    if (event->spontaneous() || m_opened)
        return;
    m_opened = true;
    // The child window's frame tells when the user comes back to it from another child.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame != m_frame) {
        if (m_frame)
            disconnect(m_frame, nullptr, this, nullptr);
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &TfrmRootModel::FrameActivated);
    }
    FormShow();
}

void TfrmRootModel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden or closed by itself, the window opens again when next shown; a child window hides
    // its contents while minimised, and the main window hides the children behind a maximised
    // one, which ends no opening.
    const bool minimised = isMinimized() || (m_frame && m_frame->isMinimized());
    if (!event->spontaneous() && isHidden() && !minimised)
        m_opened = false;
}

void TfrmRootModel::FrameActivated() {
    if (m_opened)
        FormActivate();
}

void TfrmRootModel::FormShow() { ApplyLookupSettingsToForm(this); }

void TfrmRootModel::ApplyLookupSettingsToForm(QWidget* form) {
    const int failed = ::ApplyLookupSettingsToForm(form, CurUser);
    if (failed > 0)
        qCDebug(lcRootModel).noquote() << failed << "lookup edits of" << form->objectName()
                                       << "kept their row limit: the row count" << CurUser.RowCount
                                       << "is not a whole number";
}
