#pragma once

#include "platform/reportengine/Document.h"
#include "platform/reportengine/Report.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QLabel;

namespace rep {
class PreviewWidget;
}

// The report engine's preview window "打印预览": the recorded pages with thumbnails, page
// navigation, zoom, printing a page range to a chosen printer and export to PDF.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportPreview(const rep::Document& doc, QWidget* parent = nullptr);

    // Shows a report's first page while the rest is being laid out: the page count is left out
    // until setWholeDocument gives every page.
    void setFirstPage(const rep::Document& firstPage);
    void setWholeDocument(const rep::Document& doc);
    bool isComplete() const { return m_complete; }

    rep::PreviewWidget* preview() const { return m_preview; }
    QComboBox* zoomCombo() const { return m_zoom; }

    // The print dialog, then the chosen pages on the chosen printer.
    void printWithDialog();
    // Export to a PDF file chosen in a dialog; exportPdf writes to the given path and says so
    // when it fails.
    void exportPdfWithDialog();
    bool exportPdf(const QString& path);
    // Zoom by the zoom list's text: "整页", "适合宽度", "适合高度" or a percentage.
    void applyZoomText(const QString& text);

private:
    void updatePageField();

    rep::PreviewWidget* m_preview = nullptr;
    QComboBox* m_zoom = nullptr;
    QLineEdit* m_page = nullptr;
    QLabel* m_pages = nullptr;
    bool m_complete = true;
};

// Shows the preview modally. Tests install a hook to see what would be shown.
using PreviewHook = std::function<void(const rep::Document& doc)>;
void SetReportPreviewHook(PreviewHook hook);
void ShowReportPreview(const rep::Document& doc, QWidget* parent = nullptr);
// Shows the report's first page at once and lays out the rest while the preview is open; the
// page count follows when the last page is laid out. The hook sees the whole document.
void ShowReportPreview(const rep::Report& report, QWidget* parent = nullptr);

// Print flag 1 prints on the default printer without a dialog (`copies` jobs, stopping at the
// first that fails), 0 previews. A failed print returns false with its reason in `error`, or,
// without `error`, says so through the message service.
bool OutputReport(const rep::Document& doc, int printFlag, int copies = 1, QWidget* parent = nullptr,
                  QString* error = nullptr);
