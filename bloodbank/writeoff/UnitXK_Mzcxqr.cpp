/*
 * Builds the base confirmation window with its second constructor argument set to true.
 */
#include "bloodbank/writeoff/UnitXK_Mzcxqr.h"

TfrmXK_Mzcxqr::TfrmXK_Mzcxqr(QWidget* parent) : TfrmXK_Zycxqr(parent, true) {}
