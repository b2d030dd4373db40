/*
 * Gives query and dictionary windows their default name and title, and frees them on close.
 */
#include "app/TFrmQueryModel.h"

TFrmQueryModel::TFrmQueryModel(QWidget* parent) : TfrmRootModel(parent) {
    setObjectName(QStringLiteral("FrmQueryModel"));
    setWindowTitle(QStringLiteral("子窗体模板--查询统计,字典维护类"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFrmQueryModel::BtnExitClick() { close(); }
