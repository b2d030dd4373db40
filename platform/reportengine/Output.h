#pragma once

#include "platform/reportengine/Document.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace rep {

// Writes the pages to a PDF file, each page at its own paper size. False with the reason
// when the file cannot be written.
bool ExportPdf(const Document& doc, const QString& path, QString* error = nullptr);

// Told before each page is output: the page, how many pages are output in all, and which of
// them this is (1-based).
using PageProgress = std::function<void(int page, int count, int index)>;

// Prints pages `from` to `to` (1-based, clamped; 0 and 0 for all) on the printer as it is set up.
// A printer of the system's print service (CUPS) gets the pages as one job with the copies,
// sides and options chosen in the print dialog; a job that the service does not take (a queue
// that rejects jobs, a printer that is gone, no print service) is an error with its reason,
// never a silent loss. A printer set up to write a file writes the file.
bool PrintDocument(const Document& doc, QPrinter& printer, int from = 0, int to = 0, QString* error = nullptr,
                   const PageProgress& progress = {});

// Whether the machine has a printer to print on.
bool PrinterInstalled();

// The print dialog on `printer` for pages minPage .. maxPage (with the choice of the current page
// when asked): false when the user cancels. Tests install a stand-in that sets the printer up
// as a user would; nullptr removes it.
using PrintDialogHook = std::function<bool(QPrinter& printer, int minPage, int maxPage)>;
void SetPrintDialogHook(PrintDialogHook hook);
bool ExecPrintDialog(QPrinter& printer, int minPage, int maxPage, QWidget* parent = nullptr,
                     bool offerCurrentPage = false);

// Prints to the default printer without a dialog. Tests install a hook to see what would be
// printed; nullptr removes it.
using PrintHook = std::function<bool(const Document& doc, int from, int to, QString* error)>;
void SetPrintHook(PrintHook hook);
bool PrintToDefaultPrinter(const Document& doc, int from = 0, int to = 0, QString* error = nullptr);

// Draws pages onto any paged device (a PDF writer or a printer).
bool PaintDocument(const Document& doc, QPagedPaintDevice& device, double dotsPerInch,
                   int from, int to, QString* error, const PageProgress& progress = {});

} // namespace rep
