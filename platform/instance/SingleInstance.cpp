/*
 * Lets one process hold a name built from the user and the key, and carries a raise request to it
 * from a later process. The lock file alone decides who holds the name; the local server is
 * created only after the lock is taken and serves just for the request.
 */
#include "platform/instance/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace instance {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
    // Sixteen hex digits of the hash keep the name short and free of special characters, whatever
    // the key contains.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("user");
    m_serverName = QStringLiteral("xkworkstation-%1-%2").arg(user, QString::fromLatin1(hash));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(m_serverName + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // a lock left by a crashed copy is taken over (its process is gone)
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire() {
    if (!m_lock->tryLock(0))
        return false;
    m_server = new QLocalServer(this);
    // The lock is already held, so a socket still under this name is a leftover that could make
    // listen() fail.
    QLocalServer::removeServer(m_serverName);
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // The connection itself is the request; the bytes sent are not read.
            while (QLocalSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                emit raiseRequested();
            }
        });
    }
    return true;
}

void SingleInstance::raiseRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(500)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(500);
        socket.disconnectFromServer();
    }
}

void SingleInstance::release() {
    if (m_server) {
        // The server closes before the lock is released, so the next holder does not meet it under
        // the same name.
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

} // namespace instance
