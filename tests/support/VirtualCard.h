#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A smart card for the tests, inserted into a vpcd reader: it speaks vpcd's exchange over TCP
// (each message a two-byte big-endian length and its bytes; one-byte messages power the card
// off (0), on (1), reset it (2) or ask for its ATR (4); longer ones are command APDUs, answered
// with a response APDU). It answers what the card readers of the workstation send:
//   FF CA 00 00 Le        get data: the card's UID
//   FF A4 00 00 01 xx     select card type (a storage card's reader command)
//   FF B0 hi lo Le        read binary: Le bytes of the card's memory from offset hi lo
// It runs on a thread of its own, since the reading thread waits in pcscd for its answer.
class VirtualCard {
public:
    VirtualCard() = default;
    ~VirtualCard();
    VirtualCard(const VirtualCard&) = delete;
    VirtualCard& operator=(const VirtualCard&) = delete;

    void setUid(const QByteArray& uid);
    // Stores text in the memory at an offset, as a storage card holds its numbers.
    void writeText(int offset, const QByteArray& text);

    // Puts the card into the reader whose vpcd listens on the port; false when it does not
    // answer within a few seconds.
    bool insert(quint16 port);
    // Takes the card out.
    void remove();

private:
    QByteArray answer(const QByteArray& apdu);
    void serve(int socket);

    std::mutex m_mutex;
    QByteArray m_uid = QByteArray::fromHex("04A1B2C3D4E5F6");
    QByteArray m_memory = QByteArray(256, '\xFF');
    std::thread m_thread;
    std::atomic<int> m_socket{-1};
};
