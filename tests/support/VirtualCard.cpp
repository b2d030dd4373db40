/*
 * Plays a smart card towards a virtual reader: insert connects over TCP and starts a thread, in
 * which serve reads framed messages and sends back what answer returns. The mutex guards the UID
 * and the memory, so a test may change them while the card is inserted.
 */
#include "tests/support/VirtualCard.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The ATR of a storage card behind a PC/SC reader.
const QByteArray kAtr = QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");
const QByteArray kOk = QByteArray::fromHex("9000");

// recv may deliver fewer bytes than asked for, so it is repeated until the buffer is full. A
// closed connection or an error gives false, which ends serve.
bool readAll(int socket, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(socket, buffer + done, size - done, 0);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool send(int socket, const QByteArray& message) {
    QByteArray out(2, '\0');
    // A message of 258 bytes is preceded by 01 02. MSG_NOSIGNAL turns a closed connection into an
    // error result instead of a signal that would end the test process.
    out[0] = char((message.size() >> 8) & 0xFF);
    out[1] = char(message.size() & 0xFF);
    out += message;
    return ::send(socket, out.constData(), size_t(out.size()), MSG_NOSIGNAL) == out.size();
}

} // namespace

VirtualCard::~VirtualCard() { remove(); }

void VirtualCard::setUid(const QByteArray& uid) {
    std::lock_guard lock(m_mutex);
    m_uid = uid;
}

void VirtualCard::writeText(int offset, const QByteArray& text) {
    std::lock_guard lock(m_mutex);
    m_memory.replace(offset, text.size(), text);
}

QByteArray VirtualCard::answer(const QByteArray& apdu) {
    std::lock_guard lock(m_mutex);
    // Bytes beyond the end of a short command read as 0.
    const auto byte = [&](int i) { return i < apdu.size() ? quint8(apdu.at(i)) : 0; };
    if (byte(0) != 0xFF)
        return QByteArray::fromHex("6E00");
    switch (byte(1)) {
    case 0xCA:
        return m_uid + kOk;
    case 0xA4:
        return kOk;
    case 0xB0: {
        // FF B0 00 20 10 reads 16 bytes from offset 32. A length byte of 0 means 256, which fits
        // the 256-byte memory only from offset 0.
        const int offset = byte(2) << 8 | byte(3);
        const int length = byte(4) == 0 ? 256 : byte(4);
        if (offset + length > m_memory.size())
            return QByteArray::fromHex("6B00");
        return m_memory.mid(offset, length) + kOk;
    }
    default:
        return QByteArray::fromHex("6D00");
    }
}

void VirtualCard::serve(int socket) {
    for (;;) {
        unsigned char head[2];
        if (!readAll(socket, reinterpret_cast<char*>(head), 2))
            return;
        QByteArray message(head[0] << 8 | head[1], '\0');
        if (!readAll(socket, message.data(), size_t(message.size())))
            return;
        if (message.size() == 1) {
            if (message.at(0) == 4 && !send(socket, kAtr))
                return;
            continue; // power off, power on and reset have no answer
        }
        if (!send(socket, answer(message)))
            return;
    }
}

bool VirtualCard::insert(quint16 port) {
    // Ends an earlier connection first: assigning to a std::thread that is still joinable would
    // terminate the program.
    remove();
    QElapsedTimer t;
    t.start();
    // The daemon may not be listening yet, so a refused connection is tried again every 50 ms.
    while (t.elapsed() < 5000) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_socket = s;
            m_thread = std::thread([this, s] { serve(s); });
            return true;
        }
        ::close(s);
        QThread::msleep(50);
    }
    return false;
}

void VirtualCard::remove() {
    // The exchange lets a repeated call find nothing to do. Shutting the socket down wakes the
    // thread out of recv; it is closed only after the join, so that serve never uses a descriptor
    // number already given to something else.
    const int s = m_socket.exchange(-1);
    if (s >= 0)
        ::shutdown(s, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (s >= 0)
        ::close(s);
}
