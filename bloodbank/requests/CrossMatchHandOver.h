#pragma once

#include <QString>

// Values the request list hands to the cross-match window, which reads them when it is
// activated: the current request's inpatient (or registration) number and its number.
extern QString HandOverInpatientNo;
extern QString CrossMatchRequestNo;
