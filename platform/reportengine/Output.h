#pragma once

#include "platform/reportengine/Document.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace rep {

// Writes the pages to a PDF file, each page at its own paper size. False with the reason
// when the file cannot be written.
bool ExportPdf(const Document& doc, const QString& path, QString* error = nullptr);

// Told before each page is output: the page, how many pages are output in all, and which of
// them this is (1-based).
using PageProgress = std::function<void(int page, int count, int index)>;

// Prints pages `from` to `to` (1-based, clamped; 0 and 0 for all) on the printer as it is set up.
bool PrintDocument(const Document& doc, QPrinter& printer, int from = 0, int to = 0, QString* error = nullptr,
                   const PageProgress& progress = {});

// Whether the machine has a printer to print on.
bool PrinterInstalled();

// Prints to the default printer without a dialog. Tests install a hook to see what would be
// printed; nullptr removes it.
using PrintHook = std::function<bool(const Document& doc, int from, int to, QString* error)>;
void SetPrintHook(PrintHook hook);
bool PrintToDefaultPrinter(const Document& doc, int from = 0, int to = 0, QString* error = nullptr);

// Draws pages onto any paged device (a PDF writer or a printer).
bool PaintDocument(const Document& doc, QPagedPaintDevice& device, double dotsPerInch,
                   int from, int to, QString* error, const PageProgress& progress = {});

} // namespace rep
