/*
 * Runs a private pcscd with a virtual reader. UseTestSocket must name the socket before the
 * process's first PC/SC call; start then checks that name, picks ports, writes the reader
 * configuration and launches pcscd through unshare, with the run folder bound over /run. It
 * returns true once PC/SC lists the reader, and otherwise leaves the cause in m_reason. The
 * destructor stops the process and removes the folder.
 */
#include "tests/support/PcscTestDaemon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <winscard.h>

namespace {

const char* kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

// The folder that stands in for /run in the daemon's namespace.
QString runFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("xk-pcsc-%1").arg(QCoreApplication::applicationPid()));
}

// Port 0 lets the system choose. The socket is bound but never listens, which is enough to find
// out whether the port is free; the caller closes it.
int boundSocket(quint16 port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Two free neighbouring ports: vpcd listens on one per slot.
quint16 freePortPair() {
    // The first port stays held while its neighbour is tried: if the system gives 40000, then
    // 40001 must be free too, or both are let go and another round begins. 65535 has no neighbour.
    // After 50 rounds the result is 0, which start reports as a failure.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int first = boundSocket(0);
        if (first < 0)
            continue;
        sockaddr_in a{};
        socklen_t size = sizeof a;
        ::getsockname(first, reinterpret_cast<sockaddr*>(&a), &size);
        const quint16 port = ntohs(a.sin_port);
        const int second = port < 65535 ? boundSocket(port + 1) : -1;
        ::close(first);
        if (second >= 0) {
            ::close(second);
            return port;
        }
    }
    return 0;
}

bool readerListed(QString* readers) {
    SCARDCONTEXT context;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    char names[2048];
    DWORD length = sizeof names;
    // The names come back separated by NUL characters, which become semicolons so that start can
    // show the whole list in its message.
    const LONG rv = SCardListReaders(context, nullptr, names, &length);
    SCardReleaseContext(context);
    if (rv != SCARD_S_SUCCESS)
        return false;
    *readers = QString::fromLocal8Bit(names, int(length)).replace(QChar(0), QLatin1Char(';'));
    return readers->contains(PcscTestDaemon::readerName());
}

} // namespace

// A socket name already in the environment is kept; start then refuses to run unless it is this
// process's own path, since the clients would talk to another daemon.
void PcscTestDaemon::UseTestSocket() {
    if (qEnvironmentVariableIsEmpty("PCSCLITE_CSOCK_NAME"))
        qputenv("PCSCLITE_CSOCK_NAME", QDir(runFolder()).filePath(QStringLiteral("pcscd/pcscd.comm")).toLocal8Bit());
}

bool PcscTestDaemon::start() {
    const QString pcscd = QStandardPaths::findExecutable(
        QStringLiteral("pcscd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (pcscd.isEmpty() || !QFile::exists(QLatin1String(kDriver)) || unshare.isEmpty()) {
        m_reason = QStringLiteral("pcscd, vpcd (%1) or unshare is not installed (scripts/install-deps.sh)")
                       .arg(QLatin1String(kDriver));
        return false;
    }
    const QString socket = qEnvironmentVariable("PCSCLITE_CSOCK_NAME");
    const QString run = runFolder();
    if (QDir(run).filePath(QStringLiteral("pcscd/pcscd.comm")) != socket) {
        m_reason = QStringLiteral("the PC/SC clients of this process use %1, not the test socket").arg(socket);
        return false;
    }
    m_port = freePortPair();
    if (!m_conf.isValid() || m_port == 0 || !QDir().mkpath(run)) {
        m_reason = QStringLiteral("no folder or no free ports for the test's pcscd");
        return false;
    }
    QFile conf(m_conf.filePath(QStringLiteral("vpcd")));
    if (!conf.open(QIODevice::WriteOnly)) {
        m_reason = conf.errorString();
        return false;
    }
    // The first arg() fills both places marked %1, so the device name and the channel carry the
    // same port.
    conf.write(QStringLiteral("FRIENDLYNAME \"XK Test PCD\"\nDEVICENAME /dev/null:%1\nLIBPATH %2\nCHANNELID %1\n")
                   .arg(m_port)
                   .arg(QLatin1String(kDriver))
                   .toLocal8Bit());
    conf.close();

    QStringList args;
    // An ordinary user may mount only inside a user namespace where he is mapped to root.
    if (::geteuid() != 0)
        args << QStringLiteral("--map-root-user");
    // Private propagation keeps the bind mount from reaching the machine's own /run. The paths are
    // passed as $0, $1 and $2, so the shell does not parse them as script text. With exec, pcscd
    // takes over the shell's process, and the destructor's signals reach the daemon itself.
    args << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private")
         << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mount --bind \"$0\" /run && exec \"$1\" --foreground --config \"$2\"") << run << pcscd
         << m_conf.path();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(unshare, args);
    if (!m_process.waitForStarted(5000)) {
        m_reason = QStringLiteral("unshare did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    QString readers;
    // A started process does not yet have a reader, so the list is polled for up to 10 seconds.
    // waitForFinished is both the pause between polls and the check for a daemon that has given
    // up, whose output becomes the reason.
    while (t.elapsed() < 10000) {
        if (readerListed(&readers))
            return true;
        if (m_process.waitForFinished(50)) {
            m_reason = QStringLiteral("the test's pcscd did not start: ") +
                       QString::fromLocal8Bit(m_process.readAll()).trimmed();
            return false;
        }
    }
    m_reason = QStringLiteral("the test's pcscd lists no vpcd reader (%1): %2")
                   .arg(readers, QString::fromLocal8Bit(m_process.readAll()).trimmed());
    return false;
}

bool PcscTestDaemon::waitForCard(bool present, int ms) const {
    SCARDCONTEXT context;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    const QByteArray name = readerName().toLocal8Bit();
    SCARD_READERSTATE state{};
    state.szReader = name.constData();
    // With the state unknown to the caller, the first call returns at once with the present one,
    // so a card already in place is noticed without a change.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    QElapsedTimer t;
    t.start();
    bool reached = false;
    while (!reached && t.elapsed() < ms) {
        // Waits at most 200 ms at a time so that the deadline is looked at again. The state just
        // seen is handed back as the known one, which makes the next call wait for a new change. A
        // timeout only means that nothing changed; other errors end the wait.
        const LONG rv = SCardGetStatusChange(context, 200, &state, 1);
        if (rv == SCARD_S_SUCCESS)
            state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
        else if (rv != SCARD_E_TIMEOUT)
            break;
        // A reader that is gone reports no card either, so without the second test waiting for an
        // empty slot would succeed on a missing reader.
        reached = bool(state.dwEventState & SCARD_STATE_PRESENT) == present &&
                  !(state.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE));
    }
    SCardReleaseContext(context);
    return reached;
}

PcscTestDaemon::~PcscTestDaemon() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    // Comes after the daemon has been stopped, because its socket lies in this folder.
    QDir(runFolder()).removeRecursively();
}
