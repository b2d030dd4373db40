/*
 * Answers whether a program is running, by reading /proc, and whether a window of a given class is
 * open, by asking the X server. Both comparisons ignore case. Both turn a failure to look into
 * false, so a false answer does not prove that the program or window is absent.
 */
#include "platform/process/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#ifdef XK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace process {

QString programFileName(const QString& path) {
    const QString p = path.trimmed();
    // lastIndexOf gives -1 for a separator that does not occur, so the larger position wins and -1
    // remains only when there is neither. A path that ends in a separator gives an empty name.
    const qsizetype cut = std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? p : p.mid(cut + 1);
}

namespace {

// `wanted` must already be trimmed, upper case and not empty. A wanted "YYSFJK.EXE" matches
// "/opt/yb/yysfjk.exe" by its file name, while a wanted text with a directory in it can match only
// the whole candidate.
bool matches(const QString& candidate, const QString& wanted) {
    if (candidate.isEmpty())
        return false;
    const QString c = candidate.toUpper();
    return c == wanted || programFileName(c) == wanted;
}

} // namespace

bool isProcessRunning(const QString& exeName) {
    const QString wanted = exeName.trimmed().toUpper();
    if (wanted.isEmpty())
        return false;
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return false;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        // /proc also holds directories that are not processes; those of processes are named by
        // their number.
        if (!numeric)
            continue;
        const QString base = QStringLiteral("/proc/") + pid;
        // The link can be unreadable, for instance for another user's process. The target is then
        // empty, matches() refuses it, and the command line below decides.
        if (matches(QFileInfo(base + QStringLiteral("/exe")).symLinkTarget(), wanted))
            return true;
        QFile cmdline(base + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            // The arguments are separated by zero bytes. A process without a command line gives
            // one empty part, which matches() refuses.
            const QByteArray args = cmdline.read(4096);
            // The program and, for a loader, the program it runs.
            const QList<QByteArray> parts = args.split('\0');
            for (int i = 0; i < std::min<qsizetype>(2, parts.size()); ++i)
                if (matches(QString::fromLocal8Bit(parts[i]), wanted))
                    return true;
        }
    }
    return false;
}

#ifdef XK_HAVE_XCB
namespace {

QString windowClassOf(xcb_connection_t* c, xcb_window_t w) {
    // The length is counted in 32-bit units, so 256 allows 1024 bytes. A window without the
    // property still gets a reply, of length zero, and ends up with an empty class.
    auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    const int len = xcb_get_property_value_length(reply);
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), len);
    // The reply is allocated by xcb and belongs to the caller. It may be freed here because the
    // byte array has taken its own copy.
    free(reply);
    // Instance name, then class name, each ended by a zero byte.
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() > 1 ? QString::fromLocal8Bit(parts[1]) : QString();
}

QList<xcb_window_t> childrenOf(xcb_connection_t* c, xcb_window_t w) {
    QList<xcb_window_t> out;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    // There is no reply when the window has gone since it was listed; it then counts as having no
    // children.
    if (!tree)
        return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n; ++i)
        out.append(kids[i]);
    free(tree);
    return out;
}

} // namespace
#endif

bool topLevelWindowOfClassExists(const QString& windowClass) {
#ifdef XK_HAVE_XCB
    const QString wanted = windowClass.trimmed();
    // An empty wanted class would equal the empty class of each window that has no WM_CLASS.
    // Without a GUI application there is no display to ask.
    if (wanted.isEmpty() || !qGuiApp)
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    // Each screen of the display has a root window of its own.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        // A window manager puts each top-level window into a frame of its own: look one level
        // below the root's children as well.
        for (xcb_window_t top : childrenOf(c, it.data->root)) {
            if (windowClassOf(c, top).compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
            for (xcb_window_t inner : childrenOf(c, top))
                if (windowClassOf(c, inner).compare(wanted, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
#else
    Q_UNUSED(windowClass);
    return false;
#endif
}

} // namespace process
