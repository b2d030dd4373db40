/*
 * Defines the two program-wide strings, which start out empty.
 */
#include "bloodbank/requests/CrossMatchHandOver.h"

QString HandOverInpatientNo;
QString CrossMatchRequestNo;
