#pragma once

#include "bloodbank/writeoff/UnitXK_Zycxqr.h"

// "门诊医技项目冲销确认": the outpatient twin; the patient may be found by card, and a card
// holder found by number cannot be confirmed.
class TfrmXK_Mzcxqr : public TfrmXK_Zycxqr {
    Q_OBJECT
public:
    explicit TfrmXK_Mzcxqr(QWidget* parent = nullptr);
};
