/*
 * Sets the default name and title of daily-work windows, freed on close.
 */
#include "app/TfrmOperateModel.h"

TfrmOperateModel::TfrmOperateModel(QWidget* parent) : TfrmRootModel(parent) {
    setObjectName(QStringLiteral("frmOperateModel"));
    setWindowTitle(QStringLiteral("子窗体模板--日常业务"));
    setAttribute(Qt::WA_DeleteOnClose);
}
