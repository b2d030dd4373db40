/*
 * Shows a prepared report in a modal preview window, or sends it straight to the default printer.
 * A caller's report is either laid out already or laid out in two steps: its first page goes in
 * before the dialog opens, and a zero timer swaps in the whole document once the event loop runs.
 * The window keeps no pages of its own; printing, export and navigation work on what m_preview
 * holds. An installed hook takes the place of the window in both ShowReportPreview overloads, and
 * so also in the preview branch of OutputReport.
 */
#include "reports/ReportPreview.h"

#include "app/MessageService.h"
#include "platform/reportengine/FirstPage.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/PreviewWidget.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
PreviewHook& previewHook()
{
    // Built on first use. An empty hook tests false, and that is how the callers know to open the
    // real window.
    static PreviewHook hook;
    return hook;
}
} // namespace

TfrmReportPreview::TfrmReportPreview(const rep::Document& doc, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    m_preview = new rep::PreviewWidget(this);
    layout->addWidget(m_preview, 1);

    // Adds one text button to the bar and returns its action. An empty key leaves the action
    // without a shortcut, as for the PDF export. The slot is a template parameter because every
    // lambda passed in has its own type.
    auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("actPrint"), QStringLiteral("打印"), QKeySequence::Print, [this] { printWithDialog(); });
    add(QStringLiteral("actExportPdf"), QStringLiteral("导出PDF"), {}, [this] { exportPdfWithDialog(); });
    bar->addSeparator();
    add(QStringLiteral("actFirst"), QStringLiteral("首页"), QKeySequence(Qt::Key_Home), [this] { m_preview->firstPage(); });
    add(QStringLiteral("actPrior"), QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), [this] { m_preview->priorPage(); });
    m_page = new QLineEdit(bar);
    m_page->setObjectName(QStringLiteral("EdtPage"));
    m_page->setValidator(new QIntValidator(1, 99999, m_page));
    m_page->setFixedWidth(50);
    bar->addWidget(m_page);
    m_pages = new QLabel(bar);
    bar->addWidget(m_pages);
    // Text that is not a number counts as page 1. The field is then rewritten from the preview, so
    // it shows the page really reached and not the one typed.
    connect(m_page, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int p = m_page->text().toInt(&ok);
        m_preview->setCurrentPage(ok ? p : 1);
        updatePageField();
    });
    add(QStringLiteral("actNext"), QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), [this] { m_preview->nextPage(); });
    add(QStringLiteral("actLast"), QStringLiteral("末页"), QKeySequence(Qt::Key_End), [this] { m_preview->lastPage(); });
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cbbZoomComboBox"));
    m_zoom->addItems({QStringLiteral("整页"), QStringLiteral("适合宽度"), QStringLiteral("适合高度"),
                      QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                      QStringLiteral("50%"), QStringLiteral("25%")});
    // Only sets the list's text: textActivated fires on a user's choice, so applyZoomText does not
    // run here and the preview keeps its own starting zoom.
    m_zoom->setCurrentText(QStringLiteral("100%"));
    bar->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::textActivated, this, &TfrmReportPreview::applyZoomText);
    bar->addSeparator();
    add(QStringLiteral("actClose"), QStringLiteral("关闭"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    // Connected after m_page and m_pages exist, since updatePageField writes to both and the next
    // call may already change the page.
    connect(m_preview, &rep::PreviewWidget::currentPageChanged, this, [this] { updatePageField(); });
    m_preview->setDocument(doc);
    updatePageField();
}

// On page 3 of 12 the field reads "3" and the label " / 12 页 "; while only the first page is in,
// the label stays empty, as the count would be wrong.
void TfrmReportPreview::updatePageField()
{
    m_page->setText(QString::number(m_preview->currentPage()));
    m_pages->setText(m_complete ? QStringLiteral(" / %1 页 ").arg(m_preview->pageCount()) : QString());
}

void TfrmReportPreview::setFirstPage(const rep::Document& firstPage)
{
    m_complete = false;
    m_preview->setDocument(firstPage);
    updatePageField();
}

void TfrmReportPreview::setWholeDocument(const rep::Document& doc)
{
    m_complete = true;
    // Read before the swap, since the new document may reset the position. A user who had reached
    // page 4 is put back on page 4; page 1 needs no move.
    const int page = m_preview->currentPage();
    m_preview->setDocument(doc);
    if (page > 1)
        m_preview->setCurrentPage(page);
    updatePageField();
}

// The three named modes are compared first; other text loses its percent sign and is read as a
// whole number, so "150%" gives 150. Text that still is no number leaves the zoom as it was. The
// focus then goes to the pages, so that the arrow keys no longer change the list.
void TfrmReportPreview::applyZoomText(const QString& text)
{
    using Z = rep::PreviewWidget::ZoomMode;
    if (text == QStringLiteral("整页"))
        m_preview->setZoomMode(Z::WholePage);
    else if (text == QStringLiteral("适合宽度"))
        m_preview->setZoomMode(Z::PageWidth);
    else if (text == QStringLiteral("适合高度"))
        m_preview->setZoomMode(Z::PageHeight);
    else {
        QString t = text;
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const int p = t.trimmed().toInt(&ok);
        if (ok)
            m_preview->setZoomPercent(p);
    }
    m_preview->setFocus();
}

void TfrmReportPreview::printWithDialog()
{
    const rep::Document& doc = m_preview->document();
    if (doc.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!rep::ExecPrintDialog(printer, 1, doc.pageCount(), this, true))
        return;
    // Both stay 0 unless the dialog names pages: a range of 2 to 4 gives 2 and 4, the current page
    // 5 gives 5 and 5.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_preview->currentPage();
    }
    QString error;
    if (!rep::PrintDocument(doc, printer, from, to, &error))
        ShowError(QStringLiteral("打印失败：") + error);
}

void TfrmReportPreview::exportPdfWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // "a" becomes "a.pdf", while "a.PDF" is kept, as the suffix is compared without regard to
    // case.
    exportPdf(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

bool TfrmReportPreview::exportPdf(const QString& path)
{
    QString error;
    if (!rep::ExportPdf(m_preview->document(), path, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

void SetReportPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

void ShowReportPreview(const rep::Document& doc, QWidget* parent)
{
    if (previewHook()) {
        previewHook()(doc);
        return;
    }
    TfrmReportPreview preview(doc, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void ShowReportPreview(const rep::Report& report, QWidget* parent)
{
    if (previewHook()) {
        // The hook gets all pages in one go, and an exception from prepare passes on to the
        // caller.
        previewHook()(report.prepare());
        return;
    }
    TfrmReportPreview preview(rep::Document(), parent);
    // Runs before the dialog opens, so a failure here reaches the caller and no window appears.
    preview.setFirstPage(rep::PrepareFirstPage(report));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The rest once the first page is on the screen.
    QTimer::singleShot(0, &preview, [&] {
        // This runs inside the event loop, where an exception must not escape through Qt. After a
        // failure the first page stays on view without a page count.
        try {
            preview.setWholeDocument(report.prepare());
        } catch (const std::exception& e) {
            ShowError(QString::fromStdString(e.what()));
        }
    });
    preview.exec();
}

bool OutputReport(const rep::Document& doc, int printFlag, int copies, QWidget* parent, QString* error)
{
    if (printFlag != 1) {
        ShowReportPreview(doc, parent);
        return true;
    }
    // At least one job is sent, even for 0 copies. With 3 copies and a failure at the second, one
    // job has already gone out and the third is not tried.
    for (int i = 0; i < qMax(1, copies); ++i) {
        QString why;
        if (!rep::PrintToDefaultPrinter(doc, 0, 0, &why)) {
            if (error)
                *error = why;
            else
                ShowError(QStringLiteral("打印失败：") + why);
            return false;
        }
    }
    return true;
}
