/*
 * Feeds raw bytes to the readers of profiles, report definitions and workbooks, then uses what was
 * read, so that faults beyond the parsing show up too. Errors that a reader raises for bad input
 * are expected and dropped, while other exceptions reach the caller.
 */
#include "tests/fuzz/FuzzEntryPoints.h"

#include "platform/ini/IniFile.h"
#include "platform/reportengine/Report.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetPrint.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace fuzz {

namespace {
// Gives false as well when no application exists, because the cast of a null pointer is null.
bool canLayOut() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

void ReadIni(const QByteArray& bytes) {
    const ini::IniFile file = ini::IniFile::fromBytes(bytes);
    for (const QString& section : file.sections())
        for (const QString& key : file.keys(section)) {
            file.readString(section, key);
            // Caught for each key, so that one value that is no number does not end the walk over
            // the rest.
            try {
                file.readInteger(section, key, 0);
            } catch (const std::invalid_argument&) {
            }
        }
}

void ReadReportDefinition(const QByteArray& bytes) {
    rep::Report report(QStringLiteral("fuzz"));
    try {
        report.loadFromData(bytes, QStringLiteral("fuzz.fr3"));
        if (canLayOut())
            report.prepare();
    } catch (const rep::ReportError&) {
    }
}

void ReadSheet(const QByteArray& bytes) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    const QString path = dir.filePath(QStringLiteral("in.xlsx"));
    {
        // The inner block closes the file, which writes out its buffer, before loadXlsx opens the
        // same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(bytes);
    }
    sheet::Sheet s;
    QString error;
    if (!s.loadXlsx(path, &error))
        return;
    s.lastContentRow();
    s.saveXlsx(dir.filePath(QStringLiteral("out.xlsx")), &error);
    if (canLayOut())
        sheet::RenderSheet(s, QStringLiteral("fuzz"), 3);
}

} // namespace fuzz
