/*
 * Turns document bytes into files of one private folder and clears them away again.
 * WriteDocumentFile does the writing, for CopyFallbackDocument too, and asks PrivateDocumentFolder
 * to make and check the folder on each call. Returned files belong to the caller, who hands them
 * to RemoveDocumentFiles; the shared name prefix lets PurgeDocumentFolder find the rest.
 */
#include "bloodbank/records/MedicalRecordFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <unistd.h>

namespace {

// Built at first use, so it does not depend on the order of static initialisation.
QString& folderOverride() {
    static QString folder;
    return folder;
}

const QString kPrefix = QStringLiteral("BLCX00-");

} // namespace

void SetPrivateDocumentFolder(const QString& folder) { folderOverride() = folder; }

QString PrivateDocumentFolder() {
    // User id 1000 gets "xkworkstation-records-1000", so users of one machine do not share a
    // folder.
    const QString path = folderOverride().isEmpty()
        ? QDir::tempPath() + QStringLiteral("/xkworkstation-records-%1").arg(::getuid())
        : folderOverride();
    QFileInfo info(path);
    if (!info.exists() && !QDir().mkpath(path))
        return {};
    // QFileInfo caches what it read; without this a folder just made would still count as missing.
    info.refresh();
    // A folder someone else made, or a link put in its place, is never written into.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString DocumentSuffix(const QByteArray& content) {
    if (content.startsWith("{\\rtf"))
        return QStringLiteral("rtf");
    if (content.startsWith("PK\x03\x04"))
        return QStringLiteral("docx");
    return QStringLiteral("doc");
}

QString WriteDocumentFile(const QByteArray& content, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (content.isEmpty())
        return fail(QStringLiteral("病历文档为空"));
    const QString folder = PrivateDocumentFolder();
    if (folder.isEmpty())
        return fail(QStringLiteral("无法建立病历文档的临时文件夹"));
    // The X's become the unique part; the suffix stays last so that the desktop can pick the
    // application.
    QTemporaryFile file(folder + QLatin1Char('/') + kPrefix + QStringLiteral("XXXXXX.") + DocumentSuffix(content));
    // The file must outlive this local object.
    file.setAutoRemove(false);
    if (!file.open()) // made with the owner's read and write rights only
        return fail(file.errorString());
    // The flush brings a write error, such as a full disk, out here while the partial file can
    // still be removed.
    if (file.write(content) != content.size() || !file.flush()) {
        // Read before remove, which can change the error text.
        const QString why = file.errorString();
        file.remove();
        return fail(why);
    }
    file.close();
    return file.fileName();
}

QString CopyFallbackDocument(const QString& workingFolder) {
    const QString path = QDir(workingFolder).filePath(QStringLiteral("DZBL00.DOC"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return WriteDocumentFile(f.readAll());
}

void RemoveDocumentFiles(const QStringList& files) {
    for (const QString& f : files)
        QFile::remove(f);
}

void PurgeDocumentFolder() {
    const QString folder = PrivateDocumentFolder();
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // Files without the prefix stay.
    for (const QString& name : dir.entryList({kPrefix + QLatin1Char('*')}, QDir::Files))
        dir.remove(name);
}

// Returned by reference, so an assignment replaces the opener for the whole process.
DocumentOpenFn& DocumentOpener() {
    static DocumentOpenFn fn = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return fn;
}
