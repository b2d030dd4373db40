// libFuzzer target: fuzz::ReadReportDefinition.
#include "tests/fuzz/FuzzEntryPoints.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static, because the layout of every later input needs the application alive.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadReportDefinition(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
