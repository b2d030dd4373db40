#pragma once

#include "app/TfrmOperateModel.h"

class TLabRequestPage;

// "增加修改": the lab-request window of the blood bank, the lab orders of the patient of an
// inpatient number, with the specimen's barcode and the execution.
class TFrmXK_BRJBXX_EDIT_NP : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmXK_BRJBXX_EDIT_NP(QWidget* parent = nullptr);

    TLabRequestPage* TabSheet2;

protected:
    void FormShow() override;

private:
    bool m_shown = false;
};
