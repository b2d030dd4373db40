/*
 * Checks the text cipher first through encipher() and decipher(), which take the key as an
 * argument, and then through Encrypt() and Decrypt(), which ask an installed key source for it.
 * The enciphered form starts with a check value, which lets a wrong key or a changed digit end in
 * a CipherError and not in a wrong text. The key source is shared by the whole process, so a test
 * that replaces it has to put the old one back.
 */
#include "platform/cipher/Cipher.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("test-key");
}

TEST(CipherTest, RoundTripGivesBackExactlyTheText) {
    // The samples cover no text, outer spaces that must not be trimmed, and characters of several
    // bytes. "口令Ab!~#" has 6 + 5 = 11 UTF-8 bytes and so becomes 8 + 22 = 30 digits.
    const QStringList texts = {QString(), QStringLiteral("1234"), QStringLiteral(" a b "), QStringLiteral("口令Ab!~#"),
                               QString(100, QLatin1Char('x'))};
    for (const QString& t : texts) {
        const QString enciphered = cipher::encipher(t, kKey);
        EXPECT_FALSE(enciphered.isEmpty()) << t.toStdString(); // an empty password stays recognisable
        EXPECT_NE(enciphered, t);
        EXPECT_EQ(cipher::decipher(enciphered, kKey), t) << t.toStdString();
        // Upper-case hexadecimal: a 4-byte check, then one byte per UTF-8 byte.
        EXPECT_EQ(enciphered.size(), 8 + 2 * t.toUtf8().size());
        EXPECT_EQ(enciphered, enciphered.toUpper());
    }
}

TEST(CipherTest, SameTextSameKeyGivesTheSameTextEveryTime) {
    // Nothing random may enter the result. In the last comparison mid(8, 8) skips the check's 8
    // digits and takes those of the first four bytes, "1234" in both texts, which must still
    // differ.
    EXPECT_EQ(cipher::encipher(QStringLiteral("1234"), kKey), cipher::encipher(QStringLiteral("1234"), kKey));
    EXPECT_NE(cipher::encipher(QStringLiteral("1234"), kKey), cipher::encipher(QStringLiteral("1235"), kKey));
    EXPECT_NE(cipher::encipher(QStringLiteral("1234"), kKey), cipher::encipher(QStringLiteral("1234"), QStringLiteral("other")));
    // Texts with a common beginning do not share the beginning of their enciphered form.
    EXPECT_NE(cipher::encipher(QStringLiteral("12345"), kKey).mid(8, 8),
              cipher::encipher(QStringLiteral("12346"), kKey).mid(8, 8));
}

TEST(CipherTest, WrongKeyOrDamagedTextIsRefusedNotMisread) {
    const QString enciphered = cipher::encipher(QStringLiteral("1234"), kKey);
    EXPECT_THROW(cipher::decipher(enciphered, QStringLiteral("other")), cipher::CipherError);
    QString damaged = enciphered;
    // Index 9 lies just behind the check, in the first byte of the text. The swap always changes
    // the digit and keeps it hexadecimal, so the refusal must come from the check and not from
    // reading the digits.
    damaged[9] = damaged[9] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_THROW(cipher::decipher(damaged, kKey), cipher::CipherError);
    EXPECT_THROW(cipher::decipher(QStringLiteral("1234"), kKey), cipher::CipherError);     // a clear text
    EXPECT_THROW(cipher::decipher(QStringLiteral("XYZXYZXYZX"), kKey), cipher::CipherError); // not hexadecimal
    EXPECT_EQ(cipher::decipher(QString(), kKey), QString()); // no stored password
    // Lower-case hexadecimal reads the same.
    EXPECT_EQ(cipher::decipher(enciphered.toLower(), kKey), QStringLiteral("1234"));
}

TEST(CipherTest, EncryptAndDecryptUseTheInstalledKey) {
    // setKeySource() hands back the source it replaces, which is kept for the last line.
    const auto siteSource = cipher::setKeySource([] { return QStringLiteral("site-key"); });
    EXPECT_EQ(Encrypt(QStringLiteral("1234")), cipher::encipher(QStringLiteral("1234"), QStringLiteral("site-key")));
    EXPECT_EQ(Decrypt(Encrypt(QStringLiteral("1234"))), QStringLiteral("1234"));
    // With no source installed Encrypt() must fail and not go on with an empty key.
    cipher::setKeySource({});
    EXPECT_THROW(Encrypt(QStringLiteral("1234")), cipher::CipherError);
    cipher::setKeySource(siteSource);
}
