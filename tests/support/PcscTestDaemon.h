#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pcscd of the test's own with one vpcd reader, "XK Test PCD" (two slots: "XK Test PCD 00 00"
// and "XK Test PCD 00 01"), whose vpcd listens on ports of its own for the test's card.
//
// pcscd keeps its socket where it was built to (/run/pcscd); the test's daemon runs in a mount
// namespace of its own, where the run folder of the test process stands in for /run, so that
// its socket lies in that folder. Every PC/SC client of a test process talks to that folder's
// socket (UseTestSocket, called by the test main before any PC/SC call): no test reaches the
// machine's own pcscd, and two test processes never share a reader.
class PcscTestDaemon {
public:
    PcscTestDaemon() = default;
    ~PcscTestDaemon();
    PcscTestDaemon(const PcscTestDaemon&) = delete;
    PcscTestDaemon& operator=(const PcscTestDaemon&) = delete;

    // Starts the daemon; false with the reason when this machine cannot run it.
    bool start();
    QString reason() const { return m_reason; }
    // The port of the reader's first slot, where a card is inserted.
    quint16 cardPort() const { return m_port; }
    static QString readerName() { return QStringLiteral("XK Test PCD 00 00"); }
    // Waits until the first slot holds a card (or holds none); false when the time is up.
    bool waitForCard(bool present, int ms = 5000) const;

    // Points the process's PC/SC clients at the test socket.
    static void UseTestSocket();

private:
    QTemporaryDir m_conf;
    QProcess m_process;
    QString m_reason;
    quint16 m_port = 0;
};
