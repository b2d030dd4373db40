#pragma once

#include "platform/reportengine/Document.h"
#include "platform/sheet/Sheet.h"

namespace sheet {

// Column widths and row heights of the sheet in page units (0.1 mm).
double ColumnWidthUnits(int width);
double RowHeightUnits(int twips);

// Lays a sheet's rows 1 .. maxRow and columns 1 .. maxCol out on pages with margins of 10 mm:
// on the paper given (as laid out), or, without one, on A4 turned to landscape when the columns
// are wider than a portrait page; shrunk to the page's width when they are wider still; a new
// page when the next row does not fit. `maxPages` > 0 stops after that many pages.
rep::Document RenderSheet(const Sheet& sheet, const QString& title = {}, int maxPages = 0,
                          QSizeF paperMm = {});

} // namespace sheet
