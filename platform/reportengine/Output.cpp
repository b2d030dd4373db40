#include "platform/reportengine/Output.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <vector>

namespace rep {

namespace {

PrintHook& printHook()
{
    static PrintHook hook;
    return hook;
}

PrintDialogHook& printDialogHook()
{
    static PrintDialogHook hook;
    return hook;
}

// The print engine's list of print-service options chosen in the print dialog (name, value,
// name, value ...), under the key that Qt's CUPS support keeps them.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Why the print service did not take a job, in the user's words.
QString PrintServiceError(const QString& printer)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("打印机\"%1\"暂停接收打印任务，请检查打印机后重新打印").arg(printer);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("找不到打印机\"%1\"").arg(printer);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("无法连接系统的打印服务");
    default:
        return QStringLiteral("打印机\"%1\"未接收打印任务（%2）")
            .arg(printer, QString::fromUtf8(cupsLastErrorString()));
    }
}

// The print service's media for a page of that size in mm: a named size matched exactly in
// either orientation ("A4" for 210 x 297 and 297 x 210), else "Custom.WxHmm".
QByteArray MediaOf(const QSizeF& mm)
{
    for (const QSizeF& size : {mm, mm.transposed()}) {
        const QPageSize named(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        if (named.isValid() && named.id() != QPageSize::Custom)
            return named.key().toUtf8();
    }
    const auto number = [](double v) { return QByteArray::number(v, 'g', 6); };
    return "Custom." + number(mm.width()) + 'x' + number(mm.height()) + "mm";
}

// The pages as a PDF job of the print service on the printer that the QPrinter names, with the
// QPrinter's copies, sides and dialog options. Qt's own print engine hands its file over without
// looking at the answer; this asks for the job and reads the answer.
bool SubmitToPrintService(const Document& doc, QPrinter& printer, int from, int to, QString* error,
                          const PageProgress& progress)
{
    // The queue without its instance ("name/instance"), as the service knows it.
    const QString queue = printer.printerName().section(QLatin1Char('/'), 0, 0);
    if (queue.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有安装打印机");
        return false;
    }
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/xk-print-XXXXXX.pdf"));
    if (!file.open()) {
        if (error)
            *error = QStringLiteral("无法写入打印文件：") + file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(printer.docName().isEmpty() ? doc.title : printer.docName());
        writer.setCreator(QStringLiteral("临床输血管理系统"));
        if (!PaintDocument(doc, writer, writer.resolution(), from, to, error, progress))
            return false;
    }
    if (!file.flush()) {
        if (error)
            *error = QStringLiteral("无法写入打印文件：") + file.errorString();
        return false;
    }

    std::vector<std::pair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray& name, const QByteArray& value) { options.emplace_back(name, value); };
    // The paper is the page as laid out, whatever the queue's default: the size's name when it
    // is a named size in either orientation, else its width and height. No orientation is asked
    // for: the pages are laid out width by height already, and a flag would turn them again.
    add("media", MediaOf(doc.pages.value(qMax(from, 1) - 1).sizeMm));
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    const QStringList chosen = printer.printEngine()
                                   ? printer.printEngine()->property(kCupsOptionsKey).toStringList()
                                   : QStringList();
    for (int i = 0; i + 1 < chosen.size(); i += 2)
        add(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    std::vector<cups_option_t> cupsOptions;
    cupsOptions.reserve(options.size());
    for (auto& o : options)
        cupsOptions.push_back({o.first.data(), o.second.data()});

    const QByteArray title = (printer.docName().isEmpty() ? doc.title : printer.docName()).toUtf8();
    const int job = cupsPrintFile(queue.toUtf8().constData(), QFile::encodeName(file.fileName()).constData(),
                                  title.constData(), int(cupsOptions.size()),
                                  cupsOptions.empty() ? nullptr : cupsOptions.data());
    if (job <= 0) {
        if (error)
            *error = PrintServiceError(queue);
        return false;
    }
    return true;
}

QPageLayout layoutFor(const Page& page)
{
    // The size as laid out; orientation stays portrait so that the width is the width.
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

bool PaintDocument(const Document& doc, QPagedPaintDevice& device, double dpi, int from, int to, QString* error,
                   const PageProgress& progress)
{
    if (doc.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可输出的页");
        return false;
    }
    if (from <= 0 && to <= 0) {
        from = 1;
        to = doc.pageCount();
    }
    from = qBound(1, from, doc.pageCount());
    to = qBound(from, to, doc.pageCount());
    device.setPageLayout(layoutFor(doc.pages[from - 1]));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("无法开始输出");
        return false;
    }
    const double scale = dpi / 254.0;
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            device.setPageLayout(layoutFor(doc.pages[i - 1]));
            if (!device.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("无法开始第%1页").arg(i);
                return false;
            }
        }
        if (progress)
            progress(i, to - from + 1, i - from + 1);
        PaintPage(painter, doc.pages[i - 1], scale);
    }
    return painter.end();
}

bool ExportPdf(const Document& doc, const QString& path, QString* error)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("无法写入文件\"%1\"：%2").arg(path, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("临床输血管理系统"));
    QString why;
    if (!PaintDocument(doc, writer, writer.resolution(), 0, 0, &why)) {
        if (error)
            *error = QStringLiteral("导出PDF文件\"%1\"失败：%2").arg(path, why);
        return false;
    }
    return true;
}

bool PrintDocument(const Document& doc, QPrinter& printer, int from, int to, QString* error,
                   const PageProgress& progress)
{
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty())
        return SubmitToPrintService(doc, printer, from, to, error, progress);
    return PaintDocument(doc, printer, printer.resolution(), from, to, error, progress);
}

void SetPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

bool ExecPrintDialog(QPrinter& printer, int minPage, int maxPage, QWidget* parent, bool offerCurrentPage)
{
    if (printDialogHook())
        return printDialogHook()(printer, minPage, maxPage);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(minPage, maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, offerCurrentPage);
    return dialog.exec() == QDialog::Accepted;
}

bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetPrintHook(PrintHook hook)
{
    printHook() = std::move(hook);
}

bool PrintToDefaultPrinter(const Document& doc, int from, int to, QString* error)
{
    if (printHook())
        return printHook()(doc, from, to, error);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = PrinterInstalled() ? QStringLiteral("没有设置默认打印机") : QStringLiteral("没有安装打印机");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return PrintDocument(doc, printer, from, to, error);
}

} // namespace rep
