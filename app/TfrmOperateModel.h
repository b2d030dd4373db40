#pragma once

#include "app/TfrmRootModel.h"

// The child window of daily work: shown inside the main window, freed when it is closed.
class TfrmOperateModel : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget* parent = nullptr);
};
