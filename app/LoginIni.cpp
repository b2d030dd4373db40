/*
 * Loads the workstation's settings from an ini file into global variables that the rest of the
 * program reads. Each key has a default, taken from the site settings for the database connection
 * and from fixed texts or earlier keys elsewhere. The order of the reads matters, because some
 * defaults are values read just before. The last step may switch one of the loaded values off
 * again, depending on a marker file.
 */
#include "app/LoginIni.h"

#include "app/Globals.h"
#include "app/SiteSettings.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <stdexcept>

// Looks in the program's folder and accepts the file name in any case.
void ReadLoginIni() { ReadLoginIni(ini::findFileIgnoringCase(ExePath, QStringLiteral("Login.INI"))); }

void ReadLoginIni(const QString& path) {
    const ini::IniFile f(path);
    const SiteSettings& site = SiteSettings::get();
    const QString MAIN = QStringLiteral("MAIN"), ICK = QStringLiteral("ICK"), YBJK = QStringLiteral("YBJK"),
                  TLJK = QStringLiteral("TLJK"), OTHER = QStringLiteral("OTHER");
    DBServerName = f.readString(MAIN, QStringLiteral("SERVERNAME"), site.defaultServerName);
    DBUserName = f.readString(MAIN, QStringLiteral("USERNAME"), site.defaultUserName);
    DBDriverName = f.readString(MAIN, QStringLiteral("DRIVER"), site.defaultDriver);
    // The semicolon is added after the default is applied, so a missing key gives "1;". Code that
    // compares this value, IniICK_ICKJ or IniICK_BRKL has to expect it.
    IniICK_COM = f.readString(ICK, QStringLiteral("COM"), QStringLiteral("1")) + QLatin1Char(';');
    IniICK_ICKJ = f.readString(ICK, QStringLiteral("ICKJ"), QStringLiteral("MW-RD-LF")) + QLatin1Char(';');
    IniICK_YGKL = f.readString(ICK, QStringLiteral("YGKL"), QStringLiteral("SLE4442"));
    IniICK_YGKL2 = f.readString(ICK, QStringLiteral("YGKL2"), QString());
    IniICK_BRKL = f.readString(ICK, QStringLiteral("BRKL"), QStringLiteral("SLE4442")) + QLatin1Char(';');
    {
        const QString yb96 = f.readString(ICK, QStringLiteral("YB96"), QStringLiteral("0"));
        bool ok = false;
        // When this throws, the values read above are already set, while those below keep what
        // they had before.
        IniICK_YB96 = yb96.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("'%1' 不是有效的整数").arg(yb96).toStdString());
    }
    IniICK_COMIN = f.readString(ICK, QStringLiteral("COMIN"), QStringLiteral("0"));
    IniICK_AUTOC = f.readString(ICK, QStringLiteral("AUTOC"), QStringLiteral("0"));
    InsuranceExchangeDir = f.readString(YBJK, QStringLiteral("DIR"), QString());
    IniYBJK_EXE = f.readString(YBJK, QStringLiteral("EXE"), QStringLiteral("YYSFJK.EXE"));
    // Must follow the read of IniICK_COMIN: with "1" there and no COMIN key here, this becomes "1"
    // too.
    IniYBJK_COMIN = f.readString(YBJK, QStringLiteral("COMIN"), IniICK_COMIN);
    IniTLJK_DIR = f.readString(TLJK, QStringLiteral("DIR"), QString());
    IniTLJK_EXE = f.readString(TLJK, QStringLiteral("EXE"), QStringLiteral("MTYYJK.EXE"));
    IniTLJK_COMIN = f.readString(TLJK, QStringLiteral("COMIN"), IniICK_COMIN);
    IniVoiceShow = f.readString(QStringLiteral("VoiceShow"), QStringLiteral("VoiceShow"), QStringLiteral("N"));
    IniOTHER_SFDXTYX = f.readString(OTHER, QStringLiteral("SFDXTYX"), QStringLiteral("N"));
    IniOTHER_XZDLBM = f.readString(OTHER, QStringLiteral("XZDLBM"), QString());
    IniOTHER_DeptOnly = f.readString(OTHER, QStringLiteral("DeptOnly"), QStringLiteral("0"));
    IniOTHER_MRCKBH = f.readString(OTHER, QStringLiteral("MRCKBH"), QStringLiteral("0"));
    IniOTHER_CKTCXG = f.readString(OTHER, QStringLiteral("CKTCXG"), QStringLiteral("0"));
    IniOTHER_CSBB = f.readString(OTHER, QStringLiteral("CSBB"), QStringLiteral("N"));
    IniOTHER_KPKH = f.readString(OTHER, QStringLiteral("KPKH"), QString());
    IniOTHER_IPDZ = f.readString(OTHER, QStringLiteral("IPDZ"), QString());
    // Comes last because it needs IniOTHER_CSBB. It looks in the current working folder, which may
    // differ from the program's folder.
    ApplyTestBuildRule(QDir::currentPath());
}

void ApplyTestBuildRule(const QString& workingFolder) {
    if (IniOTHER_CSBB != QLatin1String("Y"))
        return;
    const QString marker = QDir(workingFolder).filePath(QStringLiteral("csbb.ini"));
    if (QFile::exists(marker)) {
        // Changes only the value in memory; the ini file keeps its "Y".
        IniOTHER_CSBB = QStringLiteral("N");
        return;
    }
    // First run of a test build: leave the marker, the version and when it first ran.
    QFile f(marker);
    // If the marker cannot be written, this run still keeps "Y", and the next run again counts as
    // the first.
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        f.write(QByteArray(kProgramVersion) + "\n");
        f.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "\n");
    }
}
