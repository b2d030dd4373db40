#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace instance {

// One running copy per user and key (the application title): a lock file tells whether a copy
// runs, and a local socket lets a second copy ask the running one to raise its window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other copy holds the key; this copy then holds it until release().
    bool tryAcquire();
    // Asks the running copy to bring its main window to the front.
    void raiseRunningCopy();
    void release();
    QString serverName() const { return m_serverName; }

signals:
    void raiseRequested();

private:
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace instance
