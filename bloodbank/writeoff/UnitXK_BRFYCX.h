#pragma once

#include "bloodbank/writeoff/UnitXK_Xmcx.h"

// "病人费用查询": the write-off window as a patient fee query; it lists, filters and refreshes
// the items not written off, from the view of the billing version, without bags.
class TfrmXK_BRFYCX : public TfrmXK_Xmcx {
    Q_OBJECT
public:
    explicit TfrmXK_BRFYCX(QWidget* parent = nullptr);
};
