/*
 * Enciphers text to upper-case hex and back with a key stream built from HMAC-SHA-256. The result
 * is a four-byte check of the plain text followed by the masked text; deciphering unmasks with
 * that check and then recomputes it to detect a wrong key or altered text. Encrypt and Decrypt use
 * the key from the installed source, so setKeySource must come before them.
 */
#include "platform/cipher/Cipher.h"

#include <QByteArray>
#include <algorithm>
#include <utility>
#include <QMessageAuthenticationCode>

namespace cipher {

namespace {

constexpr int kCheckBytes = 4;

std::function<QString()>& keySource() {
    static std::function<QString()> source;
    return source;
}

QByteArray mac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The check of a plain text: it also seeds the key stream, so that texts with a common
// beginning do not share the beginning of their enciphered form.
QByteArray checkOf(const QByteArray& key, const QByteArray& plain) {
    // The "check:" and "stream:" prefixes keep the two uses of one key apart. Changing either, or
    // kCheckBytes, makes stored texts unreadable.
    return mac(key, QByteArrayLiteral("check:") + plain).left(kCheckBytes);
}

QByteArray maskWithStream(const QByteArray& key, const QByteArray& check, const QByteArray& data) {
    QByteArray out = data;
    QByteArray block;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // One SHA-256 result covers 32 bytes. Byte 40 uses the block with counter 1 at offset 8.
        const qsizetype offset = i % 32;
        if (offset == 0) {
            const quint32 counter = quint32(i / 32);
            QByteArray message = QByteArrayLiteral("stream:") + check;
            message.append(char(counter >> 24)).append(char(counter >> 16)).append(char(counter >> 8)).append(char(counter));
            block = mac(key, message);
        }
        out[i] = char(out[i] ^ block[offset]);
    }
    return out;
}

} // namespace

QString encipher(const QString& plain, const QString& key) {
    if (key.isEmpty())
        throw CipherError("cipher key is empty");
    const QByteArray k = key.toUtf8();
    const QByteArray bytes = plain.toUtf8();
    const QByteArray check = checkOf(k, bytes);
    // "AB" gives 4 + 2 bytes, so 12 hex digits. Equal text and key give equal output.
    return QString::fromLatin1((check + maskWithStream(k, check, bytes)).toHex().toUpper());
}

QString decipher(const QString& enciphered, const QString& key) {
    if (enciphered.isEmpty())
        return {};
    if (key.isEmpty())
        throw CipherError("cipher key is empty");
    const QByteArray hex = enciphered.toLatin1();
    // Tested first because fromHex would skip foreign characters; an empty plain text still has
    // eight digits.
    const bool wellFormed = enciphered.size() % 2 == 0 && enciphered.size() >= 2 * kCheckBytes &&
                            std::all_of(hex.begin(), hex.end(), [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
                            });
    if (!wellFormed)
        throw CipherError("not an enciphered text");
    const QByteArray raw = QByteArray::fromHex(hex);
    const QByteArray k = key.toUtf8();
    const QByteArray check = raw.left(kCheckBytes);
    const QByteArray plain = maskWithStream(k, check, raw.mid(kCheckBytes));
    // XOR undoes itself, so unmasking always yields something; only this comparison tells whether
    // it is the original text.
    if (checkOf(k, plain) != check)
        throw CipherError("enciphered text does not match the key");
    return QString::fromUtf8(plain);
}

// Returns the previous source so that a caller can put it back.
std::function<QString()> setKeySource(std::function<QString()> source) {
    return std::exchange(keySource(), std::move(source));
}

QString currentKey() {
    const auto& source = keySource();
    const QString key = source ? source() : QString();
    if (key.isEmpty())
        throw CipherError("no cipher key is set");
    return key;
}

} // namespace cipher

QString Encrypt(const QString& plain) { return cipher::encipher(plain, cipher::currentKey()); }

// The key is fetched first, so without one even an empty text throws here, unlike in decipher.
QString Decrypt(const QString& enciphered) { return cipher::decipher(enciphered, cipher::currentKey()); }
