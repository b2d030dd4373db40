#include "platform/text/Gbk.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace text {

int gbkCharWidth(QChar c) { return c.unicode() < 0x80 ? 1 : 2; }

int gbkByteLength(const QString& s) {
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i].isLowSurrogate())
            continue; // a surrogate pair is one character, written as '?' (one byte) in GBK
        n += s[i].isHighSurrogate() ? 1 : gbkCharWidth(s[i]);
    }
    return n;
}

namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const auto used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
            continue;
        }
        // an unconvertible or broken sequence: one replacement, then go on after it
        if (dstLeft < 4) {
            const auto used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
        }
        const bool toUtf8 = qstrcmp(to, "UTF-8") == 0;
        const char* replacement = toUtf8 ? "\xEF\xBF\xBD" : "?";
        const size_t rlen = strlen(replacement);
        memcpy(dst, replacement, rlen);
        dst += rlen;
        dstLeft -= rlen;
        // skip one source character: one byte for GBK input, a whole UTF-8 sequence otherwise
        size_t skip = 1;
        if (!toUtf8) {
            const unsigned char lead = static_cast<unsigned char>(*src);
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        } else if (static_cast<unsigned char>(*src) >= 0x81 && srcLeft >= 2) {
            skip = 2;
        }
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

} // namespace

QByteArray toGbk(const QString& s) { return convert("GBK", "UTF-8", s.toUtf8()); }

QString fromGbk(const QByteArray& bytes) { return QString::fromUtf8(convert("UTF-8", "GBK", bytes)); }

QString decodeUtf8OrGbk(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    // A Windows editor's "Unicode" is UTF-16 with its byte-order mark (neither mark can begin a
    // GBK text: 0xFF is no GBK byte).
    if (b.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(b.mid(2));
    if (b.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(b.mid(2));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    return fromGbk(b);
}

} // namespace text
