/*
 * Compares the program's files with those on a mounted share by modification time and starts a
 * separate updater program when one differs. CheckForUpdate runs the steps in order: settings,
 * share, a local copy of the update list, a check of the listed paths, the comparison, the
 * updater. It fills g_folder and g_share, which escapingPaths, SectionNeedsUpdate and StartUpdater
 * read, so those give useful answers only after it has set them. Both are plain globals without a
 * lock, so one check must end before another begins.
 */
#include "app/AutoUpdate.h"

#include "app/Globals.h"
#include "app/InterfaceFiles.h"
#include "app/MessageService.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Gbk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace {

// The folders of the check in progress.
QString g_folder; // the program's folder
QString g_share;  // the update share

const QString kList = QStringLiteral("UpdateFileList.ini");
const QString kUpdater = QStringLiteral("LFAutoUpdate.exe");
const QString kErrorCaption = QStringLiteral("错误提示");

void showError(const QString& text, const QString& caption) {
    Messages().showBox(text, caption, MessageService::Icon::Error);
}

// The file's time to the second, as the file systems of shares keep it; -1 when it is missing.
qint64 fileAge(const QString& path) {
    // A folder of that name counts as missing too. Callers test for an age above 0, so -1 can
    // never pass as a real file's time.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return -1;
    return info.lastModified().toSecsSinceEpoch();
}

QString programFolder() {
    return AddBackslash(ExePath.isEmpty() ? QCoreApplication::applicationDirPath() : ExePath);
}

// The update settings: the program folder's "AutoUpdate.ini", read and written there, so that
// the updater finds the program's name beside the settings it was started from; the site's
// local folder holds both only for an installed program whose folder is not writable.
QString autoUpdateIni() {
    const QString program = programFolder();
    const QString folder = QFileInfo(program).isWritable() ? program : LocalFilesFolder();
    return ini::findFileIgnoringCase(folder, QStringLiteral("AutoUpdate.ini"));
}

// The program's name for the updater: the base name of its file, or the whole file name for a
// program file without an extension (as programs are on this system).
QString programName() {
    const QString file = QCoreApplication::applicationFilePath();
    const QString base = ExtractBaseName(file);
    return base.isEmpty() ? QFileInfo(file).fileName() : base;
}

// Sets one key of an INI file, keeping the rest of its text.
bool writeIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
    // A file that cannot be opened leaves this list empty, and the code below then writes a new
    // file with just the section and the key.
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        lines = text::decodeUtf8OrGbk(in.readAll()).split(QLatin1Char('\n'));
        in.close();
        // Line ends are cut to bare text here because the join below puts "\r\n" after every line;
        // a kept "\r" would be doubled.
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        // Trailing blank lines go, so that a key or section added at the end follows directly on
        // the last text.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    // insertAt has three meanings: -1 while no place is known, 0 or more for the line of the
    // header that ends the section, -2 once the key was replaced in place.
    qsizetype sectionAt = -1, insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        // The first header after the wanted section fixes the insertion line. With "[Option]",
        // "AutoUpdateMode=1", "[ServerList]" and the new key ExeName, sectionAt is 0 and insertAt
        // becomes 2, so the key lands just above "[ServerList]". A second section of the same name
        // is not searched, as insertAt is already set.
        if (t.startsWith(QLatin1Char('['))) {
            if (sectionAt >= 0 && insertAt < 0)
                insertAt = i;
            if (t.compare(header, Qt::CaseInsensitive) == 0)
                sectionAt = i;
            continue;
        }
        if (sectionAt >= 0 && insertAt < 0) {
            // Lines without "=" or with nothing before it are passed over. A commented-out
            // ";ExeName=x" does not match either, because the ";" is part of the compared name.
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = key + QLatin1Char('=') + value;
                insertAt = -2; // replaced
                break;
            }
        }
    }
    if (sectionAt < 0) {
        lines << header << key + QLatin1Char('=') + value;
    } else if (insertAt != -2) {
        // The section was the last one in the file, so no header ended it and the key goes at the
        // end.
        if (insertAt < 0)
            insertAt = lines.size();
        lines.insert(insertAt, key + QLatin1Char('=') + value);
    }
    // QSaveFile writes to a temporary file and replaces the old one in commit, so a failed write
    // leaves the previous settings intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The text goes out as GBK with "\r\n" line ends whichever encoding it was read in.
    out.write(text::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return out.commit();
}

// The listed paths of a section that would leave the program's folder or the share.
QStringList escapingPaths(const ini::IniFile& list, const QString& section) {
    QStringList out;
    for (const QString& key : list.keys(section)) {
        const QString v = list.readString(section, key).trimmed();
        // Empty values are no entries. A path must resolve under both roots, since the same
        // relative path is used for the share's file and the local one.
        if (!v.isEmpty() && (PathInsideFolder(g_folder, v).isEmpty() || PathInsideFolder(g_share, v).isEmpty()))
            out << v;
    }
    return out;
}

} // namespace

// An empty path would come out as "/", which is why programFolder puts in the application's folder
// before calling this when ExePath is empty.
QString AddBackslash(const QString& path) {
    QString p = path.trimmed();
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    return p;
}

// Folders are cut off before the dot is looked for, so a dot in a folder name does not count:
// "C:\a.b\prog.v2.exe" gives "prog.v2", while "/opt/a.b/prog" gives an empty text.
QString ExtractBaseName(const QString& fileName) {
    qsizetype cut = -1;
    for (QChar sep : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = std::max(cut, fileName.lastIndexOf(sep));
    const QString name = fileName.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

QString PathInsideFolder(const QString& folder, const QString& listedPath) {
    QString rel = listedPath.trimmed();
    // Lists may use either separator; "sub\a.dll" is treated as "sub/a.dll" from here on.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The test for ":" in second place catches drive forms such as "C:x", which isAbsolutePath
    // does not report on systems without drive letters.
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(rel) ||
        (rel.size() > 1 && rel[1] == QLatin1Char(':')))
        return {};
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const QString& part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
    // The root is resolved first because the parts below are compared in canonical form. A folder
    // that does not exist has no canonical path, and then no listed path is accepted.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    // Every part that exists must resolve inside the folder (a link may not lead out).
    QString path = root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // The first part that does not exist ends the walk, as nothing below it can exist either.
        // A dangling link is not let through here: it has no canonical path and is refused below.
        if (!info.exists() && !info.isSymLink())
            break;
        const QString real = info.canonicalFilePath();
        // The added "/" makes the comparison stop at a whole folder name; without it "/opt/app2"
        // would pass as lying inside "/opt/app".
        if (real.isEmpty() || !(real + QLatin1Char('/')).startsWith(root + QLatin1Char('/')))
            return {};
    }
    return QDir(root).filePath(parts.join(QLatin1Char('/')));
}

bool AddShareConnection(const QString& remoteName, const QString& userName, const QString& password) {
    Q_UNUSED(userName);
    Q_UNUSED(password);
    const QFileInfo info(remoteName.trimmed());
    return info.isDir() && info.isReadable();
}

bool CancelShareConnection(const QString& name) {
    Q_UNUSED(name);
    return true; // a mounted folder stays mounted
}

bool ConnectUpdateShare(QWidget* owner, QString& serverText, QString& userName, QString& password) {
    Q_UNUSED(owner);
    QString path = serverText, user, pass;
    // The first "@" ends the path and the first "/" after it ends the user name: "/mnt/upd@u1/p1"
    // gives "/mnt/upd", "u1" and "p1". Without "@" the whole text is the path.
    const qsizetype at = serverText.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        path = serverText.left(at);
        user = serverText.mid(at + 1);
        const qsizetype slash = user.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            pass = user.mid(slash + 1);
            user = user.left(slash);
        }
    }
    if (AddShareConnection(path, user, pass)) {
        serverText = path;
        userName = user;
        password = pass;
        return true;
    }
    // The second attempt goes without a name and password, and the caller then gets both back
    // empty. The three reference arguments change only on success.
    if (AddShareConnection(path, QString(), QString())) {
        serverText = path;
        userName.clear();
        password.clear();
        return true;
    }
    showError(path + QStringLiteral("无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"), kErrorCaption);
    return false;
}

bool CopyFileIfChanged(const QString& source, const QString& dest) {
    // One test covers two early ends: a missing source gives false, while equal times give true
    // because the copy is already current.
    const qint64 age = fileAge(source);
    if (age <= 0 || age == fileAge(dest))
        return age > 0;
    const QFileInfo target(dest);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The data goes through a 64 KB buffer, so the size of the file does not matter for memory.
    char buffer[65536];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;)
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    if (!out.commit())
        return false;
    // The copy keeps the source's time, so that the next check finds them equal.
    QFile copy(dest);
    // The time is set after commit, on the file in its final place, and setFileTime needs that
    // file to be open. If this step fails the answer is false although the content has been
    // copied.
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
}

bool SectionNeedsUpdate(const QString& section) {
    // The list is read from the local folder, so CheckForUpdate must have copied it from the share
    // before this is called.
    const ini::IniFile list(LocalFilesFolder() + kList);
    const QStringList keys = list.keys(section);
    for (const QString& key : keys) {
        const QString v = list.readString(section, key).trimmed();
        if (v.isEmpty())
            continue;
        const QString remote = PathInsideFolder(g_share, v);
        const QString local = PathInsideFolder(g_folder, v);
        if (remote.isEmpty() || local.isEmpty())
            continue;
        const qint64 age = fileAge(remote);
        // Any difference counts, also a share file older than the local one. A missing local file
        // has age -1 and so differs; an entry missing on the share is passed over.
        if (age > 0 && age != fileAge(local))
            return true;
    }
    return false;
}

bool StartUpdater(const QString& systemCode, int mode) {
    const QString updater = g_folder + kUpdater;
    QStringList args{systemCode};
    if (mode == 1)
        args << QStringLiteral("a");
    // The updater is started detached, so it keeps running when this program ends, with the
    // program's folder as its working folder.
    if (!QFileInfo(updater).isExecutable() || !QProcess::startDetached(updater, args, g_folder)) {
        showError(QStringLiteral("更新文件：") + updater + QStringLiteral("不存在！！！"), QStringLiteral("错误更新"));
        return false;
    }
    writeIniString(autoUpdateIni(), QStringLiteral("Option"),
                   QStringLiteral("ExeName"), programName());
    return true;
}

bool CheckForUpdate(const QString& systemCode, int mode) {
    g_folder = programFolder();
    const ini::IniFile config(autoUpdateIni());
    bool on = false;
    // A value that makes readInteger throw counts as switched off, like a missing one, and the
    // check ends without a message.
    try {
        on = config.readInteger(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), 0) != 0;
    } catch (const std::exception&) {
        on = false;
    }
    if (!on)
        return false;
    // The server is found in two steps: "DefaultServer" names a key, and that key is looked up in
    // "ServerList". With DefaultServer=east the path comes from the entry "east".
    const QString serverKey = config.readString(QStringLiteral("Option"), QStringLiteral("DefaultServer"),
                                                QStringLiteral("server"));
    QString server = config.readString(QStringLiteral("ServerList"), serverKey).trimmed();
    if (server.isEmpty())
        return false;
    QString user, password;
    if (!ConnectUpdateShare(nullptr, server, user, password))
        return false;
    password.fill(QLatin1Char('\0'));
    password.clear();
    // The destructor runs on every return below, so no exit path has to remember the disconnect.
    struct Disconnect {
        QString path;
        ~Disconnect() { CancelShareConnection(path); }
    } disconnect{server};

    // This has to follow ConnectUpdateShare, which has cut the server text down to the bare path.
    g_share = AddBackslash(server);
    if (fileAge(g_share + kList) < 0) {
        showError(QStringLiteral("服务器连接失败，无法完成") + g_share + kList + QStringLiteral("的更新！！\r无法从服务器:") +
                      g_share + QStringLiteral(";取得升级信息!!!"),
                  kErrorCaption);
        return false;
    }
    if (!CopyFileIfChanged(g_share + kList, LocalFilesFolder() + kList))
        return false;
    const ini::IniFile list(LocalFilesFolder() + kList);
    // The list maps the system code to the name of the section with that program's files. A code
    // without an entry has nothing to update.
    const QString section = list.readString(QStringLiteral("ExeIDList"), systemCode).trimmed();
    if (section.isEmpty())
        return false;
    // A listed path that would leave the program's folder or the share is never updated.
    const QStringList escaping = escapingPaths(list, section) + escapingPaths(list, QStringLiteral("PublicFile"));
    // One bad path stops the whole update. SectionNeedsUpdate would only skip such an entry, so
    // without this test the remaining files could still start the updater.
    if (!escaping.isEmpty()) {
        showError(QStringLiteral("升级文件列表中的以下文件不在程序目录内，不予更新：\r") + escaping.join(QLatin1Char('\r')),
                  kErrorCaption);
        return false;
    }
    const bool changed = SectionNeedsUpdate(section) || SectionNeedsUpdate(QStringLiteral("PublicFile"));
    return changed && StartUpdater(systemCode, mode);
}
