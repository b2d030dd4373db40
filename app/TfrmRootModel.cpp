#include "app/TfrmRootModel.h"

#include "app/SessionParameters.h"

#include <QLoggingCategory>
#include <QShowEvent>

Q_LOGGING_CATEGORY(lcRootModel, "xk.forms")

TfrmRootModel::TfrmRootModel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmRootModel"));
    setWindowTitle(QStringLiteral("根窗体"));
}

void TfrmRootModel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmRootModel::FormShow() { ApplyLookupSettingsToForm(this); }

void TfrmRootModel::ApplyLookupSettingsToForm(QWidget* form) {
    if (!form)
        return;
    const QList<QWidget*> edits = LookupEditsOf(form);
    for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
        try {
            ApplyEditLookupSettings(*it);
        } catch (const std::exception& e) {
            qCDebug(lcRootModel).noquote() << "lookup preferences not applied to" << (*it)->objectName() << e.what();
        }
    }
}
