#pragma once

#include "platform/reportengine/Document.h"
#include "reports/PrintTemplate.h"
#include "reports/TemplatePages.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QTimer;
class QToolButton;
class QWidget;
class TQWAdvComboBox;
class TQWAdvEdit;

namespace rep {
class PreviewWidget;
}

// The preview of a print template "打印预览": the laid-out pages with thumbnails, paging, zoom,
// printing all pages, the current page or a range, and the export of the result.
class TFrm_Tpl_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tpl_Preview(QWidget* parent = nullptr);
    ~TFrm_Tpl_Preview() override;

    TPrintTemplate& Template() { return *m_template; }
    // Lays every page out (and the export sheet when the export button is shown) and shows page 1.
    void RenderAllPages();
    // Lays out and shows page 1 at once; the rest is laid out while the window waits for the
    // user (a few pages at a time), and the other pages are shown when the last is laid out.
    // Whatever needs every page (another page, printing, the export) finishes the layout first.
    void ShowFirstPage();
    void FinishLayout();
    bool LayoutDone() const { return !m_pages || m_pages->Done(); }
    const rep::Document& Document() const { return m_doc; }
    sheet::Sheet& ExportSheet() { return m_pages->Sheet(); }

    // Prints pages from .. to (0, 0: all); nothing while printing.
    bool PrintPages(int from, int to);
    // The range the print panel describes; false with a message for a reversed range.
    bool RangeFromPanel(int* from, int* to);
    // Writes the export: a .pdf file gets the pages, any other the sheet (.xlsx).
    bool ExportTo(const QString& path);
    void ApplyZoomText(const QString& text);
    // Set when the refresh button closed the window: the caller shows the template again.
    bool RefreshRequested() const { return m_refresh; }

    rep::PreviewWidget* Preview = nullptr;
    QAction *actPrintAll, *actPrint, *actPrintNo, *actPrinter, *actClose;
    QAction *actFirst, *actPrior, *actNext, *actLast;
    QAction *actOrg, *actPageWidth, *actFullPage;
    QLineEdit* EdtPage = nullptr;
    TQWAdvComboBox* cbbZoomComboBox = nullptr;
    QToolButton* TlBtnRefresh = nullptr;
    QToolButton* TlBtnExport = nullptr;
    // The print panel of the page-range dialog.
    QWidget* pnlPrintPage = nullptr;
    QRadioButton *rbAllPage, *rbCurPage, *rbPrintPage;
    TQWAdvEdit* edtPageRange = nullptr;

private:
    void updatePageField();
    void updateActions();
    void askRangeAndPrint();
    void exportWithDialog();
    void layOutMore();
    // Shows every page: the one in view stays when keepPage, page 1 otherwise.
    void layoutFinished(bool keepPage);

    std::unique_ptr<TPrintTemplate> m_template;
    std::unique_ptr<TemplatePages> m_pages;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerChosen = false;
    rep::Document m_doc;
    bool m_busy = false;
    bool m_refresh = false;
    QTimer* m_layoutTimer = nullptr;
};

// Opens the template: its parameters are asked, its pages laid out and shown in the preview.
// False when the template cannot be loaded (said, with the reason) or the parameters are
// cancelled. Tests install a hook that sees the window instead of its modal run.
using TemplatePreviewHook = std::function<void(TFrm_Tpl_Preview& window)>;
void SetTemplatePreviewHook(TemplatePreviewHook hook);
bool ShowTemplatePreview(int templateId);
