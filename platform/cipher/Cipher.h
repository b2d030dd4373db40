#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// The password cipher shared with the wider hospital system. Every password the program keeps
// or reads is stored enciphered: the main account's, the staff login and card passwords and the
// remembered password of "umy.ini".
//
// What the callers rely on: deciphering gives back exactly the text that was enciphered, and
// enciphering the same text under the same key always gives the same enciphered text (a
// changed password is compared with the stored one in enciphered form). The enciphered text is
// upper-case hexadecimal: a 4-byte check followed by the UTF-8 bytes of the text, each masked by
// a key stream drawn from HMAC-SHA256 of the key. A wrong key or a damaged text is detected by
// the check and never deciphers to some other password.
namespace cipher {

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString encipher(const QString& plain, const QString& key);
// Throws CipherError for a text that was not enciphered under this key. An empty text (no
// stored password) deciphers to the empty text.
QString decipher(const QString& enciphered, const QString& key);

// Where the key comes from: the site's settings install the source; tests may install their own.
// Returns the source it replaces.
std::function<QString()> setKeySource(std::function<QString()> source);
// The key in force; throws CipherError when no source is installed or it gives an empty key.
QString currentKey();

} // namespace cipher

// The cipher library's two calls, under the site's key.
QString Encrypt(const QString& plain);
QString Decrypt(const QString& enciphered);
