#pragma once

#include <QString>

class QWidget;

// The update check at start: the update share (a mounted folder named in "AutoUpdate.ini")
// lists the program's files in "UpdateFileList.ini"; when one differs from the local copy the
// updater program beside the executable is started and the program ends.

// True when the updater was started (the program then ends). Mode 1 is the check at start.
bool CheckForUpdate(const QString& systemCode, int mode);
// Splits a server text "path[@user[/password]]" and connects to the share; the user name and
// password are handed to the connection only, never shown or logged.
bool ConnectUpdateShare(QWidget* owner, QString& serverText, QString& userName, QString& password);
// The share is a mounted folder: connecting is finding it readable.
bool AddShareConnection(const QString& remoteName, const QString& userName, const QString& password);
bool CancelShareConnection(const QString& name);
// Copies when the source exists and its time differs from the destination's; the copy keeps
// the source's time. True when the destination is (now) the source's copy.
bool CopyFileIfChanged(const QString& source, const QString& dest);
// True when a file listed in this section of the local update list differs on the share.
bool SectionNeedsUpdate(const QString& section);
bool StartUpdater(const QString& systemCode, int mode);

// The trimmed path with a trailing separator.
QString AddBackslash(const QString& path);
// The name between the last separator (or ':') and the last '.'; empty without an extension.
QString ExtractBaseName(const QString& fileName);
// The path of a file of the update list inside a folder, or empty when the listed path would
// leave it (absolute, "..", or through a link that points out of it).
QString PathInsideFolder(const QString& folder, const QString& listedPath);
