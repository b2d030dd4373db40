// The inputs kept from fuzzing the file readers (and the bad files that were reported), run
// through the same entry points as the fuzz targets: none may crash, hang or run out of memory.
#include "tests/fuzz/FuzzEntryPoints.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

void RunCorpus(const char* kind, const std::function<void(const QByteArray&)>& entry) {
    const QDir dir(QStringLiteral(XK_FUZZ_CORPUS "/") + QLatin1String(kind));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        entry(f.readAll());
    }
}

} // namespace

TEST(FuzzCorpus, IniFilesAreReadWithoutFault) { RunCorpus("ini", fuzz::ReadIni); }

TEST(FuzzCorpus, ReportDefinitionsAreReadAndLaidOutWithoutFault) { RunCorpus("report", fuzz::ReadReportDefinition); }

TEST(FuzzCorpus, WorkbooksAreReadSavedAndLaidOutWithoutFault) { RunCorpus("sheet", fuzz::ReadSheet); }
