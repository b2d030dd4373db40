#include "app/TfrmRootModel.h"

#include "app/SessionParameters.h"
#include "controls/LookupSettings.h"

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
    const int failed = ::ApplyLookupSettingsToForm(form, CurUser);
    if (failed > 0)
        qCDebug(lcRootModel).noquote() << failed << "lookup edits of" << form->objectName()
                                       << "kept their row limit: the row count" << CurUser.RowCount
                                       << "is not a whole number";
}
