#pragma once

#include "platform/reportengine/Document.h"
#include "platform/reportengine/Report.h"

namespace rep {

// Lays out only the report's first page, as prepare() lays it out, for the preview to show
// while the rest is laid out; its total page count is left empty. Throws ReportError when the
// report has no definition.
Document PrepareFirstPage(const Report& report);

} // namespace rep
