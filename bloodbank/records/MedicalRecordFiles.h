#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The medical-record documents opened from the record viewer. Each opened document is written to
// a file of its own in the user's private folder (readable by the user alone, a new name for
// every open), so that one patient's document never shows under another's name; the files go
// when the viewer closes, and what a crash left behind goes at the next start.

// The private folder of the documents, made (mode 0700) when missing; empty when it cannot be
// made or is not the user's own folder.
QString PrivateDocumentFolder();
// Puts the folder elsewhere (tests); empty returns to the default under the temporary folder.
void SetPrivateDocumentFolder(const QString& folder);

// The file type of a stored document by its first bytes: "rtf", "docx" (a zip container) or "doc".
QString DocumentSuffix(const QByteArray& content);

// Writes a document to a new private file; the file's path, or empty (with the reason) when
// nothing could be written, also for an empty document.
QString WriteDocumentFile(const QByteArray& content, QString* error = nullptr);
// A private copy of the fallback document "DZBL00.DOC" of the working folder; empty when there
// is none.
QString CopyFallbackDocument(const QString& workingFolder);
// Removes the given files, and every document file of the private folder.
void RemoveDocumentFiles(const QStringList& files);
void PurgeDocumentFolder();

// Opens a document file with the desktop's application for its type; true when it was handed
// over. Tests replace it.
using DocumentOpenFn = std::function<bool(const QString& path)>;
DocumentOpenFn& DocumentOpener();
