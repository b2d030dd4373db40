/*
 * Builds the write-off window with the base's feeQuery flag set to true.
 */
#include "bloodbank/writeoff/UnitXK_BRFYCX.h"

TfrmXK_BRFYCX::TfrmXK_BRFYCX(QWidget* parent) : TfrmXK_Xmcx(parent, true) {}
