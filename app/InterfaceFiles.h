#pragma once

#include <QString>
#include <functional>

// The programs that run beside the workstation and are reached only through files: the
// insurance interface programs ("Request.txt" and "reply.txt" in their exchange folders) and
// the voice display program ("VoiceShow.ini", "VoiceShowRequest.ini", "VoiceShowReply.ini").

// "Y" when the insurance program, or the second interface program, runs ("N" otherwise).
extern QString InsuranceIfRunning;
extern QString RailwayIfRunning;

// True when a running process's executable has this file name or whole path (upper case).
bool IsProcessRunning(const QString& exeName);
// Finds the interface programs: the insurance program's main window (of WindowClass, else of
// "FNWND360") or its process, and the second program's process.
bool DetectInterfacePrograms(const QString& windowClass);
// Waits, blocking, up to 20.6 seconds for an interface program's reply; always true.
bool WaitForInterfaceReply();
// Sends the request of an act ("0" control, "1" CPU insurance card, "2" insurance card) and
// reads the reply; CardNo receives the number the insurance program read.
bool ExchangeInterfaceFiles(const QString& act, QString& cardNo);
// Hands the voice display program a request; false when it is switched off or has not yet
// answered the previous one.
bool SendVoiceShowRequest(const QString& act, const QString& outString);

// The card number in the card data of an act "1" reply: false when its 3rd or 4th character
// is outside the card tables.
bool DecodeInsuranceCardData(const QString& data, QString& number);

// The folder for the files this program writes for its neighbours (the voice files, the
// copied update list, the updater's program name): the program's folder, unless the site
// settings name another (for an installed program whose folder is not writable). Ends in '/'.
QString LocalFilesFolder();

// Seams of the blocking wait and of the window search, replaced by tests.
struct InterfaceFileHooks {
    std::function<void(int ms)> sleep;
    std::function<bool(const QString& windowClass)> windowOfClassExists;
};
InterfaceFileHooks& InterfaceHooks();
