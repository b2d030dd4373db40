#pragma once

#include "platform/reportengine/Document.h"
#include "platform/sheet/Sheet.h"

namespace sheet {

// Column widths and row heights of the sheet in page units (0.1 mm).
double ColumnWidthUnits(int width);
double RowHeightUnits(int twips);

// Lays a sheet's rows 1 .. maxRow and columns 1 .. maxCol out on pages of A4 paper with
// margins of 10 mm: landscape when the columns are wider than a portrait page, shrunk to the
// page's width when they are wider still; a new page when the next row does not fit.
// `maxPages` > 0 stops after that many pages (for a quick first look).
rep::Document RenderSheet(const Sheet& sheet, const QString& title = {}, int maxPages = 0);

} // namespace sheet
