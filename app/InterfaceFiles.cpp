/*
 * Talks to neighbouring programs through small text files: a request is written, the other side
 * answers with a reply file, and the state is read from which of the two files exist. Detection
 * must run before an exchange, because the exchange looks only at the two running flags that
 * detection sets. An exchange clears old replies, writes the requests that are due, waits, and
 * then reads the reply by line number. Card reading also records its outcome in the global
 * IniICK_COMIN. The voice requests use the same pattern in a folder of their own, but do not wait.
 */
#include "app/InterfaceFiles.h"

#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/SiteSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/process/Processes.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

// Both stay "N" until DetectInterfacePrograms has run, and with "N" ExchangeInterfaceFiles sends
// nothing.
QString InsuranceIfRunning = QStringLiteral("N");
QString RailwayIfRunning = QStringLiteral("N");

InterfaceFileHooks& InterfaceHooks() {
    // Built on first use and returned by reference, so a hook set here takes effect from the next
    // call on. An empty hook means the real system call.
    static InterfaceFileHooks hooks;
    return hooks;
}

namespace {

void sleepMs(int ms) {
    if (InterfaceHooks().sleep)
        InterfaceHooks().sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool windowOfClassExists(const QString& windowClass) {
    if (InterfaceHooks().windowOfClassExists)
        return InterfaceHooks().windowOfClassExists(windowClass);
    return process::topLevelWindowOfClassExists(windowClass);
}

// Keeps the name exactly as written. It is used for files written here, while peerFile finds files
// that the other side may have named in another case.
QString inFolder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// A file of a Windows program: the name as written, or the same name in another case.
QString peerFile(const QString& folder, const QString& name) {
    return ini::findFileIgnoringCase(folder, name);
}

// Text for the programs beside the workstation: GBK with Windows line ends, written whole so
// that a reader never sees half of it. False with the reason when it cannot be written.
bool writePeerFile(const QString& path, const QStringList& lines, QString* reason = nullptr) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // The target is replaced only by commit(), which also reports an earlier failed write. If
        // it fails, an existing file keeps its old content.
        if (f.commit())
            return true;
    }
    if (reason)
        *reason = f.errorString();
    return false;
}

// The lines of a peer's file, counted from 1 as the exchange files count them (index 0 unused);
// empty when the file cannot be read.
QStringList readPeerLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A readable but empty file still gives one empty line, so the list is not empty. Callers thus
    // tell "no reply" from "a reply without content", which then fails the success check.
    QStringList lines = text::decodeUtf8OrGbk(f.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    lines.prepend(QString());
    return lines;
}

QString line(const QStringList& lines, int n) { return n < lines.size() ? lines[n] : QString(); }

bool fileExists(const QString& folder, const QString& name) { return QFile::exists(peerFile(folder, name)); }

void removePeerFile(const QString& folder, const QString& name) {
    // An unset folder is skipped, so no file is looked for outside a configured exchange folder.
    if (!folder.isEmpty())
        QFile::remove(peerFile(folder, name));
}

// The act chooses the section; every act other than "0" and "1" gets the last one.
QStringList requestLines(const QString& act) {
    if (act == QLatin1String("0"))
        return {QStringLiteral("[control]"), QStringLiteral("Request=true")};
    if (act == QLatin1String("1"))
        return {QStringLiteral("[reset]"), QStringLiteral("request=true")};
    return {QStringLiteral("[mzghsk]"), QStringLiteral("request=true")};
}

const QString kReply = QStringLiteral("reply.txt");
const QString kRequest = QStringLiteral("Request.txt");

bool replySucceeded(const QStringList& lines) { return line(lines, 3).trimmed() == QLatin1String("success=TRUE"); }

} // namespace

QString LocalFilesFolder() {
    QString folder = SiteSettings::get().localFolder.trimmed();
    if (folder.isEmpty())
        folder = ExePath;
    // Callers may append a file name directly, so the slash is added when missing.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool IsProcessRunning(const QString& exeName) { return process::isProcessRunning(exeName); }

// Both flags are reset first, so a program that has ended since the last call goes back to "N".
// The result is true when at least one of the two runs.
bool DetectInterfacePrograms(const QString& windowClass) {
    InsuranceIfRunning = QStringLiteral("N");
    RailwayIfRunning = QStringLiteral("N");
    bool result = false;
    const QString cls = windowClass.trimmed().isEmpty() ? QStringLiteral("FNWND360") : windowClass.trimmed();
    // The process list is searched only when no window of the class is found.
    if (windowOfClassExists(cls) || IsProcessRunning(process::programFileName(IniYBJK_EXE))) {
        InsuranceIfRunning = QStringLiteral("Y");
        result = true;
    }
    if (IsProcessRunning(process::programFileName(IniTLJK_EXE))) {
        RailwayIfRunning = QStringLiteral("Y");
        result = true;
    }
    return result;
}

// Checks 100 times, 200 ms apart, after a first pause of 600 ms. A timeout also returns true, so
// the caller has to judge the outcome by reading the reply file.
bool WaitForInterfaceReply() {
    sleepMs(600);
    const auto answered = [](const QString& folder) {
        // The request must be gone as well as the reply present; a reply beside a remaining
        // request does not count yet.
        return !folder.isEmpty() && fileExists(folder, kReply) && !fileExists(folder, kRequest);
    };
    for (int i = 0; i < 100; ++i) {
        if (answered(InsuranceExchangeDir) || answered(IniTLJK_DIR))
            break;
        sleepMs(200);
    }
    return true;
}

// The 3rd character gives the position where the number starts, counted from 1, and the 4th is a
// hexadecimal digit for half its length. With "0" and "9" the number is the 18 characters from the
// 5th on, followed by 6 zeros to make 24. On failure the number is left untouched.
bool DecodeInsuranceCardData(const QString& data, QString& number) {
    if (data.size() < 4)
        return false;
    int start = 0;
    switch (data[2].unicode()) {
    case '0': start = 5; break;
    case '1': case '2': case '4': start = 7; break;
    case '3': case '5': case '6': start = 9; break;
    case '7': start = 11; break;
    default: return false;
    }
    bool ok = false;
    const int digit = QString(data[3]).toInt(&ok, 16);
    // The shortest number accepted is therefore 14 characters.
    if (!ok || digit < 7)
        return false;
    const int length = digit * 2;
    number = data.mid(start - 1, length).trimmed();
    // The zeros are counted from the nominal length, not from the trimmed text. From digit C (24
    // characters) on, none are added.
    if (length < 24)
        number += QString(24 - length, QLatin1Char('0'));
    return true;
}

bool ExchangeInterfaceFiles(const QString& act, QString& cardNo) {
    const bool insurance = InsuranceIfRunning == QLatin1String("Y");
    const bool railway = RailwayIfRunning == QLatin1String("Y");
    // The insurance program gets every act, the second program only act "0". Each must be running
    // and have its own COMIN setting at "1".
    const bool toInsurance = insurance && IniYBJK_COMIN == QLatin1String("1");
    const bool toRailway = act == QLatin1String("0") && railway && IniTLJK_COMIN == QLatin1String("1");

    // An old reply must go before the request is written, or the wait would take it for the new
    // answer.
    if (insurance)
        removePeerFile(InsuranceExchangeDir, kReply);
    if (railway && act == QLatin1String("0"))
        removePeerFile(IniTLJK_DIR, kReply);

    // With nobody to ask, the call succeeds with an empty card number, so true alone does not mean
    // that a card was read.
    if (!toInsurance && !toRailway) {
        IniICK_COMIN = QStringLiteral("0");
        cardNo.clear();
        return true;
    }
    // A request that cannot be handed over is a failed read, never "no request": the card
    // number stays unread and the user learns why.
    for (const auto& [due, folder] : {std::pair{toInsurance, InsuranceExchangeDir}, std::pair{toRailway, IniTLJK_DIR}}) {
        const QString path = inFolder(folder, kRequest);
        QString reason;
        // The due flag is tested first, so no file is written for a program that is not addressed.
        if (due && !writePeerFile(path, requestLines(act), &reason)) {
            cardNo.clear();
            ShowWarning(QStringLiteral("医保读卡失败,无法写入请求文件") + QDir::toNativeSeparators(path) +
                        QStringLiteral("：") + reason);
            return false;
        }
    }

    WaitForInterfaceReply();

    if (act == QLatin1String("0")) {
        if (toInsurance) {
            const QStringList reply = readPeerLines(peerFile(InsuranceExchangeDir, kReply));
            // For act "0" a missing reply is no error. The unanswered request is withdrawn so that
            // it does not stay behind in the folder.
            if (reply.isEmpty()) {
                IniICK_COMIN = QStringLiteral("0");
                removePeerFile(InsuranceExchangeDir, kRequest);
                return true;
            }
            if (!replySucceeded(reply))
                return false;
        }
        if (toRailway) {
            const QStringList reply = readPeerLines(peerFile(IniTLJK_DIR, kReply));
            if (reply.isEmpty()) {
                IniICK_COMIN = QStringLiteral("0");
                return true;
            }
            if (!replySucceeded(reply))
                return false;
        }
        cardNo.clear();
        IniICK_COMIN = QStringLiteral("0");
        return true;
    }

    // Acts other than "0" get here only with a request sent to the insurance program, so only its
    // reply is read.
    const QStringList reply = readPeerLines(peerFile(InsuranceExchangeDir, kReply));
    if (reply.isEmpty()) {
        ShowWarning(QStringLiteral("医保读卡失败,请重试"));
        return false;
    }
    const QString line4 = line(reply, 4);
    if (act == QLatin1String("2")) {
        if (replySucceeded(reply) && line(reply, 2).trimmed() == QLatin1String("reply=TRUE")) {
            const QString text = line4.trimmed();
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq >= 0 && text.left(eq).trimmed() == QLatin1String("cardno")) {
                cardNo = text.mid(eq + 1).trimmed().left(30);
                return true;
            }
        }
        ShowWarning(QStringLiteral("医保读卡失败,") + line4);
        return false;
    }

    if (!replySucceeded(reply)) {
        ShowWarning(QStringLiteral("医保读卡失败,") + line4);
        return false;
    }
    const qsizetype eq = line4.indexOf(QLatin1Char('='));
    // Without an equals sign the data is empty, which the decoder rejects as too short, so the
    // user gets the warning about the card type.
    const QString data = (eq >= 0 ? line4.mid(eq + 1) : QString()).left(50);
    QString number;
    if (!DecodeInsuranceCardData(data, number)) {
        ShowWarning(QStringLiteral("医保读卡失败,非法卡类型！") + line4);
        return false;
    }
    // Set only after the data has been decoded; a failed decode leaves both this setting and
    // cardNo as they were.
    IniICK_COMIN = QStringLiteral("1");
    cardNo = number;
    return true;
}

// Only the exact value "N" switches the display off. The result tells whether the request file was
// written, not whether it was answered.
bool SendVoiceShowRequest(const QString& act, const QString& outString) {
    if (IniVoiceShow == QLatin1String("N"))
        return false;
    const QString folder = LocalFilesFolder();
    const QString request = inFolder(folder, QStringLiteral("VoiceShowRequest.ini"));
    const QString reply = inFolder(folder, QStringLiteral("VoiceShowReply.ini"));
    const bool requestThere = QFile::exists(request);
    const bool replyThere = QFile::exists(reply);
    if (requestThere && !replyThere)
        return false; // the voice program has not answered the previous request
    // Both files together mean that the previous request is finished, so the pair is cleared to
    // make room for the next one.
    if (requestThere && replyThere) {
        QFile::remove(request);
        QFile::remove(reply);
    }
    // Act "0" also renews VoiceShow.ini, and does so before the request, so the settings are in
    // place when the request appears.
    if (act.trimmed() == QLatin1String("0")) {
        const QString voiceIni = inFolder(folder, QStringLiteral("VoiceShow.ini"));
        QString port;
        if (QFile::exists(voiceIni)) {
            // The port is read before the file is removed, so it carries over into the new one. A
            // file without the key gives "1"; without a file the port stays empty.
            port = ini::IniFile(voiceIni).readString(QStringLiteral("MAIN"), QStringLiteral("comport"),
                                                     QStringLiteral("1"));
            QFile::remove(voiceIni);
        }
        writePeerFile(voiceIni, {QStringLiteral("[MAIN]"), QStringLiteral("comport=") + port,
                                 QStringLiteral("HOSPITAL=") + HospitalShortName.trimmed(),
                                 QStringLiteral("UserNo=") + LoginCode.trimmed()});
    }
    return writePeerFile(request, {QStringLiteral("[Request]"), QStringLiteral("Act=") + act.trimmed(),
                                   QStringLiteral("OutString=") + outString.trimmed()});
}
