#include "platform/reportengine/Output.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace rep {

namespace {

PrintHook& printHook()
{
    static PrintHook hook;
    return hook;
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
    return PaintDocument(doc, printer, printer.resolution(), from, to, error, progress);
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
            *error = QStringLiteral("没有安装打印机");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return PrintDocument(doc, printer, from, to, error);
}

} // namespace rep
