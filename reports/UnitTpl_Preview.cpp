/*
 * Lays out a print template page by page, shows the first page while the rest is still in work,
 * and prints or exports the result. ShowTemplatePreview loads the template and calls
 * ShowFirstPage; a timer then runs layOutMore in short slices until layoutFinished hands the full
 * document to the view. Work that needs the complete page count calls FinishLayout first, which
 * does the remaining steps in one go. These paths share m_pages, which does the layout, and m_doc,
 * which receives the pages; m_busy bars a second print during a running one.
 */
#include "reports/UnitTpl_Preview.h"

#include "app/Globals.h"
#include "app/MessageService.h"
#include "controls/QWEditVCL.h"
#include "platform/reportengine/Output.h"
#include "platform/reportengine/PreviewWidget.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the single hook in a function-local static, so it exists from the first call, whichever
// code asks first. An empty hook means that the window is shown normally.
TemplatePreviewHook& previewHook() {
    static TemplatePreviewHook hook;
    return hook;
}

const QString kCaption = QStringLiteral("打印预览");
const QString kLayingOut = QStringLiteral(" - 创建打印页...");
// How long the layout runs at a time before the window answers the user again.
constexpr int kLayoutSliceMs = 30;

} // namespace

// Builds the window with menu, tool bar, view and the hidden page-range panel. No template is
// loaded yet; the caller fills Template() and then calls ShowFirstPage.
TFrm_Tpl_Preview::TFrm_Tpl_Preview(QWidget* parent) : QDialog(parent), m_template(std::make_unique<TPrintTemplate>()) {
    setObjectName(QStringLiteral("Frm_Tpl_Preview"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    Preview = new rep::PreviewWidget(this);
    Preview->setObjectName(QStringLiteral("PrintPreview1"));
    layout->addWidget(Preview, 1);

    // Creates an action owned by the window and also adds it to the window itself, so its shortcut
    // does not depend on the menu or tool bar. The window is the connection's context, which ends
    // the connection when the window is destroyed.
    auto action = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    actPrintAll = action("actPrintAll", QStringLiteral("打印所有"), QKeySequence(Qt::Key_P), [this] { PrintPages(0, 0); });
    // The current page is read before PrintPages completes the layout. That is sound because
    // layoutFinished keeps the same page in view.
    actPrint = action("actPrint", QStringLiteral("打印当前页"), {}, [this] {
        PrintPages(Preview->currentPage(), Preview->currentPage());
    });
    actPrintNo = action("actPrintNo", QStringLiteral("打印指定页"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { askRangeAndPrint(); });
    actPrinter = action("actPrinter", QStringLiteral("打印机"), {}, [this] {
        // The print dialog gets the page count as its upper limit, so the layout must be complete.
        // An empty document still gets the range 1 to 1.
        FinishLayout();
        // The printer is created once and kept, so settings made here apply to later prints.
        // Cancelling a later dialog does not undo an earlier choice, as m_printerChosen is only
        // ever set to true here.
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (rep::ExecPrintDialog(*m_printer, 1, qMax(1, m_doc.pageCount()), this))
            m_printerChosen = true;
        updateActions();
    });
    actClose = action("actClose", QStringLiteral("关  闭"), {}, [this] { reject(); });
    actFirst = action("actFirst", QStringLiteral("第一笔"), {}, [this] { Preview->firstPage(); });
    actPrior = action("actPrior", QStringLiteral("上一笔"), {}, [this] { Preview->priorPage(); });
    // Until the layout is complete the view holds just the first page, so moving forward has to
    // finish it first. Moving back does not need that.
    actNext = action("actNext", QStringLiteral("下一笔"), {}, [this] {
        FinishLayout();
        Preview->nextPage();
    });
    actLast = action("actLast", QStringLiteral("末一笔"), {}, [this] {
        FinishLayout();
        Preview->lastPage();
    });
    actOrg = action("actOrg", QStringLiteral("缩放至100%"), {}, [this] { ApplyZoomText(QStringLiteral("100%")); });
    actPageWidth = action("actPageWidth", QStringLiteral("缩放至页宽"), {}, [this] { ApplyZoomText(QStringLiteral("适合宽度")); });
    actFullPage = action("actFullPage", QStringLiteral("整页"), {}, [this] { ApplyZoomText(QStringLiteral("整页")); });

    QMenu* file = menu->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actPrint, actPrintAll, actPrintNo, actPrinter});
    file->addSeparator();
    file->addAction(actClose);
    menu->addMenu(QStringLiteral("移动(&G)"))->addActions({actFirst, actPrior, actNext, actLast});
    menu->addMenu(QStringLiteral("缩放(&Z)"))->addActions({actOrg, actPageWidth, actFullPage});

    bar->addActions({actPrintAll, actPrint, actPrintNo, actPrinter});
    bar->addSeparator();
    bar->addActions({actFirst, actPrior});
    EdtPage = new QLineEdit(QStringLiteral("1"), bar);
    EdtPage->setObjectName(QStringLiteral("EdtPage"));
    EdtPage->setFixedWidth(50);
    bar->addWidget(EdtPage);
    // Fires on Enter and also when the field loses the focus. Text that is not a number leads to
    // page 1, and the field is then rewritten with the page the view really shows.
    connect(EdtPage, &QLineEdit::editingFinished, this, [this] {
        FinishLayout();
        bool ok = false;
        const int page = EdtPage->text().trimmed().toInt(&ok);
        Preview->setCurrentPage(ok ? page : 1);
        updatePageField();
    });
    bar->addActions({actNext, actLast});
    bar->addSeparator();
    bar->addActions({actOrg, actPageWidth, actFullPage});
    cbbZoomComboBox = new TQWAdvComboBox(bar);
    cbbZoomComboBox->setObjectName(QStringLiteral("cbbZoomComboBox"));
    cbbZoomComboBox->addItems({QStringLiteral("整页"), QStringLiteral("适合宽度"), QStringLiteral("适合高度"),
                               QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                               QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("40%"), QStringLiteral("30%"),
                               QStringLiteral("25%"), QStringLiteral("20%"), QStringLiteral("15%"), QStringLiteral("10%")});
    cbbZoomComboBox->setCurrentText(QStringLiteral("100%"));
    bar->addWidget(cbbZoomComboBox);
    // textActivated comes from a user's choice and not from setCurrentIndex, so the code that
    // brings the combo box in line with the view does not call ApplyZoomText again.
    connect(cbbZoomComboBox, &QComboBox::textActivated, this, &TFrm_Tpl_Preview::ApplyZoomText);
    bar->addSeparator();
    TlBtnRefresh = new QToolButton(bar);
    TlBtnRefresh->setObjectName(QStringLiteral("TlBtnRefresh"));
    TlBtnRefresh->setText(QStringLiteral("刷新"));
    TlBtnRefresh->setToolTip(QStringLiteral("重新查询统计"));
    bar->addWidget(TlBtnRefresh);
    connect(TlBtnRefresh, &QToolButton::clicked, this, [this] {
        // The window closes; ShowTemplatePreview shows the template again afterwards.
        m_refresh = true;
        reject();
    });
    TlBtnExport = new QToolButton(bar);
    TlBtnExport->setObjectName(QStringLiteral("TlBtnExport"));
    TlBtnExport->setText(QStringLiteral("导出"));
    TlBtnExport->setToolTip(QStringLiteral("结果导出"));
    // Visible only for templates that offer the export; a tool-bar widget hides through its action.
    QAction* exportAction = bar->addWidget(TlBtnExport);
    // ShowTemplatePreview looks the action up by this name to show or hide the export button;
    // change both together.
    exportAction->setObjectName(QStringLiteral("TlBtnExportAction"));
    connect(TlBtnExport, &QToolButton::clicked, this, [this] { exportWithDialog(); });
    bar->addSeparator();
    bar->addAction(actClose);

    // The print panel, shown in the page-range dialog.
    pnlPrintPage = new QWidget(this);
    pnlPrintPage->setObjectName(QStringLiteral("pnlPrintPage"));
    auto* panelLayout = new QVBoxLayout(pnlPrintPage);
    auto* group = new QGroupBox(QStringLiteral("页码范围"), pnlPrintPage);
    auto* groupLayout = new QVBoxLayout(group);
    rbAllPage = new QRadioButton(QStringLiteral("全部(&A)"), group);
    rbAllPage->setObjectName(QStringLiteral("rbAllPage"));
    rbAllPage->setChecked(true);
    rbCurPage = new QRadioButton(QStringLiteral("当前页(&E)"), group);
    rbCurPage->setObjectName(QStringLiteral("rbCurPage"));
    rbPrintPage = new QRadioButton(QStringLiteral("页码范围(&G):"), group);
    rbPrintPage->setObjectName(QStringLiteral("rbPrintPage"));
    edtPageRange = new TQWAdvEdit(group);
    edtPageRange->setObjectName(QStringLiteral("edtPageRange"));
    // Lets through just digits and hyphens while typing. Whether the text is a usable range is
    // decided by ParsePageRange when printing.
    edtPageRange->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), edtPageRange));
    groupLayout->addWidget(rbAllPage);
    groupLayout->addWidget(rbCurPage);
    groupLayout->addWidget(rbPrintPage);
    groupLayout->addWidget(edtPageRange);
    groupLayout->addWidget(new QLabel(QStringLiteral("请键入页码或用\"-\"分隔的页码范围 \r\n例如：1或5-12"), group));
    panelLayout->addWidget(group);
    pnlPrintPage->hide();

    m_layoutTimer = new QTimer(this);
    // Interval 0 makes the timer fire as soon as the event loop has nothing else waiting, so the
    // layout continues between the user's actions.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &TFrm_Tpl_Preview::layOutMore);

    connect(Preview, &rep::PreviewWidget::currentPageChanged, this, [this] { updatePageField(); });
    connect(Preview, &rep::PreviewWidget::zoomChanged, this, [this] {
        using Z = rep::PreviewWidget::ZoomMode;
        QString text;
        switch (Preview->zoomMode()) {
        case Z::WholePage:
            text = QStringLiteral("整页");
            break;
        case Z::PageWidth:
            text = QStringLiteral("适合宽度");
            break;
        case Z::PageHeight:
            text = QStringLiteral("适合高度");
            break;
        case Z::Percent:
            text = QStringLiteral("%1%").arg(Preview->zoomPercent());
            break;
        }
        // A percentage that is not in the list, such as 130%, is not found, and the combo box
        // keeps its former entry.
        const int at = cbbZoomComboBox->findText(text);
        if (at >= 0)
            cbbZoomComboBox->setCurrentIndex(at);
    });
    updateActions();
}

// Defined here because the types held by the unique_ptr members must be complete where they are
// destroyed.
TFrm_Tpl_Preview::~TFrm_Tpl_Preview() = default;

// Gives the complete document before it returns, without waiting for the timer. FinishLayout has
// nothing to do if the first page was already the last.
void TFrm_Tpl_Preview::RenderAllPages() {
    ShowFirstPage();
    FinishLayout();
}

// Starts the layout from scratch and returns once there is one page to show. If the steps run out
// by then, the document is handed over at once and the timer stays off; otherwise the timer does
// the rest.
void TFrm_Tpl_Preview::ShowFirstPage() {
    m_layoutTimer->stop();
    // Read here once and passed to the layout, so the property must be set before this call. If it
    // was never set, it counts as false.
    const bool exporting = TlBtnExport->property("xkShown").toBool();
    m_pages = std::make_unique<TemplatePages>(*m_template, exporting);
    m_doc = rep::Document();
    setWindowTitle(kCaption + kLayingOut);
    // From here on the steps add their pages to m_doc, so it must not be replaced while the layout
    // is running.
    m_pages->Begin(m_doc);
    while (m_pages->PagesLaidOut() < 1 && m_pages->Step()) {
    }
    if (m_pages->Done()) {
        layoutFinished(false);
        return;
    }
    // The first page alone until the rest is laid out.
    rep::Document first;
    // The view gets its own one-page document, since m_doc keeps growing with each further step.
    first.title = m_doc.title;
    first.pages = m_doc.pages.mid(0, 1);
    Preview->setDocument(first);
    Preview->setCurrentPage(1);
    updatePageField();
    updateActions();
    m_layoutTimer->start();
}

// Timer slot for one slice of layout. The clock is checked before a step, not during it, so a
// slice can overrun by one step: with steps of 12 ms the checks see 0, 12, 24 and 36, which makes
// three steps and 36 ms.
void TFrm_Tpl_Preview::layOutMore() {
    QElapsedTimer clock;
    clock.start();
    while (m_pages && !m_pages->Done() && clock.elapsed() < kLayoutSliceMs)
        m_pages->Step();
    if (LayoutDone())
        layoutFinished(true);
}

// Completes a running layout under the wait cursor and returns at once if there is none. The loop
// uses m_pages unchecked, so LayoutDone() has to be true as long as m_pages is null.
void TFrm_Tpl_Preview::FinishLayout() {
    if (LayoutDone())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (m_pages->Step()) {
    }
    QApplication::restoreOverrideCursor();
    layoutFinished(true);
}

// Common end of the layout, whether reached by the timer, by FinishLayout or within ShowFirstPage.
// The last passes false, because a new layout starts at page 1; the other two keep the reader's
// page.
void TFrm_Tpl_Preview::layoutFinished(bool keepPage) {
    m_layoutTimer->stop();
    setWindowTitle(kCaption);
    // the page being looked at stays in view
    const int page = Preview->currentPage();
    Preview->setDocument(m_doc);
    Preview->setCurrentPage(keepPage ? qMax(1, page) : 1);
    updatePageField();
    updateActions();
}

void TFrm_Tpl_Preview::updatePageField() { EdtPage->setText(QString::number(Preview->currentPage())); }

// Depends on m_busy, m_doc and m_printerChosen, so it has to run after a change to one of them.
// Printing is offered as soon as the first page exists; PrintPages completes the layout itself.
void TFrm_Tpl_Preview::updateActions() {
    const bool pages = m_doc.pageCount() > 0;
    actPrintAll->setEnabled(!m_busy && pages);
    actPrintNo->setEnabled(!m_busy && pages);
    // The current page prints when there is a printer: an installed one or one set up here
    // (a PDF file, say).
    actPrint->setEnabled(!m_busy && pages && (m_printerChosen || rep::PrinterInstalled()));
}

// Takes one of the three fixed words or a percentage, so "150%" becomes 150. Other text, zero or a
// negative number leaves the zoom as it is. The words must stay equal to the combo box entries and
// to those used by the zoomChanged handler.
void TFrm_Tpl_Preview::ApplyZoomText(const QString& text) {
    using Z = rep::PreviewWidget::ZoomMode;
    if (text == QStringLiteral("整页"))
        Preview->setZoomMode(Z::WholePage);
    else if (text == QStringLiteral("适合宽度"))
        Preview->setZoomMode(Z::PageWidth);
    else if (text == QStringLiteral("适合高度"))
        Preview->setZoomMode(Z::PageHeight);
    else {
        QString t = text;
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const int p = t.trimmed().toInt(&ok);
        if (ok && p > 0)
            Preview->setZoomPercent(p);
    }
    // The zoom actions come through here as well, so the combo box has to follow them.
    const int at = cbbZoomComboBox->findText(text);
    if (at >= 0)
        cbbZoomComboBox->setCurrentIndex(at);
    Preview->setFocus();
}

// Page numbers start at 1; the print-all action passes 0, 0 instead of a range. Returns false
// without a message when a print is already running or there are no pages, and with a message when
// printing fails.
bool TFrm_Tpl_Preview::PrintPages(int from, int to) {
    if (!m_busy)
        FinishLayout();
    if (m_busy || m_doc.isEmpty())
        return false;
    // Set before the print starts and cleared after it, with updateActions each time, so the print
    // actions are disabled in between.
    m_busy = true;
    updateActions();
    setWindowTitle(kCaption + QStringLiteral(" - 创建打印页..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool ok = false;
    if (m_printerChosen && m_printer) {
        // Progress counts finished pages, so the page in work is left out: page 3 of 5 shows (3 -
        // 1) * 100 / 5 = 40. The check on count avoids a division by zero.
        ok = rep::PrintDocument(m_doc, *m_printer, from, to, &error, [this](int, int count, int index) {
            setWindowTitle(QStringLiteral("%1 - 打印共%2页，当前正在打印第%3页。（完成%4%）...")
                               .arg(AppTitle())
                               .arg(count)
                               .arg(index)
                               .arg(count > 0 ? (index - 1) * 100 / count : 0));
        });
    } else {
        ok = rep::PrintToDefaultPrinter(m_doc, from, to, &error);
    }
    // Cursor, title and busy state are restored before the error message, so the user does not get
    // it under a wait cursor with the actions still disabled.
    QApplication::restoreOverrideCursor();
    setWindowTitle(kCaption);
    m_busy = false;
    updateActions();
    if (!ok)
        ShowError(QStringLiteral("打印失败：") + error);
    return ok;
}

// Turns the panel's choice into a first and last page. It returns false only for a typed range
// that cannot be used, after a warning. For an empty document "all" gives 1 to 0, which does no
// harm because PrintPages stops at an empty document before using the range.
bool TFrm_Tpl_Preview::RangeFromPanel(int* from, int* to) {
    FinishLayout();
    const int count = m_doc.pageCount();
    // The bound keeps the page between 1 and the page count, and at 1 if there are no pages.
    if (rbCurPage->isChecked()) {
        *from = *to = qBound(1, Preview->currentPage(), qMax(1, count));
        return true;
    }
    if (rbPrintPage->isChecked()) {
        QString message;
        if (!ParsePageRange(edtPageRange->text(), count, from, to, &message)) {
            ShowWarning(message);
            return false;
        }
        return true;
    }
    *from = 1;
    *to = count;
    return true;
}

// Lends the page-range panel to a temporary dialog and prints after that dialog has closed. As the
// panel outlives the dialog, the last choice and the typed range are still there next time.
void TFrm_Tpl_Preview::askRangeAndPrint() {
    if (m_busy)
        return;
    FinishLayout();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("指定打印页码范围"));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(&dialog);
    // setParent hides a widget, so the panel needs an explicit show afterwards.
    pnlPrintPage->setParent(&dialog);
    pnlPrintPage->show();
    layout->addWidget(pnlPrintPage);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* btnPrint = buttons->addButton(QStringLiteral("打印(&P)"), QDialogButtonBox::AcceptRole);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The panel goes back to the preview, hidden.
    layout->removeWidget(pnlPrintPage);
    // The dialog lives on the stack and deletes its children at the end of this method. The panel
    // must be back under the window by then, or pnlPrintPage and the controls in it would be left
    // dangling.
    pnlPrintPage->hide();
    pnlPrintPage->setParent(this);
    int from = 0, to = 0;
    if (ok && RangeFromPanel(&from, &to))
        PrintPages(from, to);
}

// The ending of the path picks the format: ".pdf" in any case writes the laid-out pages, anything
// else writes the sheet kept by m_pages as xlsx. If no layout was ever started there is no sheet,
// and the export fails with the path as the message.
bool TFrm_Tpl_Preview::ExportTo(const QString& path) {
    FinishLayout();
    QString error;
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    const bool ok = pdf ? rep::ExportPdf(m_doc, path, &error) : (m_pages && m_pages->Sheet().saveXlsx(path, &error));
    if (!ok)
        ShowError(QStringLiteral("导出失败：") + (error.isEmpty() ? path : error));
    return ok;
}

void TFrm_Tpl_Preview::exportWithDialog() {
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("结果导出"), m_template->NameCn,
                                                QStringLiteral("Excel 工作簿 (*.xlsx);;PDF 文件 (*.pdf)"), &filter);
    if (path.isEmpty())
        return;
    // A name without a known ending gets the one of the selected filter: "report" becomes
    // "report.pdf" under the PDF filter, and "report.txt" becomes "report.txt.xlsx" under the
    // other. ExportTo relies on this ending.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += filter.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
    ExportTo(path);
}

// Installs a function that receives the finished preview in place of the user; an empty one brings
// the normal window back.
void SetTemplatePreviewHook(TemplatePreviewHook hook) { previewHook() = std::move(hook); }

// Returns true if the preview was shown at least once. A template that fails to load on a refresh
// therefore still gives true, while a failure on the first pass gives false. A failed load without
// an error text ends silently.
bool ShowTemplatePreview(int templateId) {
    bool again = true;
    bool shown = false;
    // The refresh button closes the window and the template is shown again from here, so a
    // preview never opens inside another.
    while (again) {
        again = false;
        // Each pass has its own window and loads the template anew; the old window is destroyed
        // before the next one is built.
        TFrm_Tpl_Preview window(QApplication::activeWindow());
        TPrintTemplate& t = window.Template();
        if (!t.Load({}, SystemCode, templateId)) {
            if (!t.LastError.isEmpty())
                ShowWarning(QStringLiteral("打印模板无法打开：") + t.LastError);
            return shown;
        }
        const bool exportShown = t.MenuShow == 1;
        // Has to come before ShowFirstPage, which reads this property when it creates the layout.
        window.TlBtnExport->setProperty("xkShown", exportShown);
        for (QAction* a : window.findChildren<QAction*>(QStringLiteral("TlBtnExportAction")))
            a->setVisible(exportShown);
        window.ShowFirstPage();
        if (previewHook()) {
            // The hook runs without the window's event loop, so the timer cannot be relied on and
            // the layout is completed first.
            window.FinishLayout();
            previewHook()(window);
        } else {
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
            window.exec();
        }
        shown = true;
        // Read while the window still exists; it is true after the refresh button was pressed.
        again = window.RefreshRequested();
    }
    return shown;
}
