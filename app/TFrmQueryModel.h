#pragma once

#include "app/TfrmRootModel.h"

// The child window of queries and dictionaries: freed when it is closed; BtnExitClick serves a
// derived window's exit button.
class TFrmQueryModel : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmQueryModel(QWidget* parent = nullptr);

public slots:
    void BtnExitClick();
};
