/*
 * Reads a card's two numbers through the PC/SC service, steered by the site's settings.
 * PcscSettings turns a port into a reader choice and a card type into APDUs; ICK_DKH then opens a
 * context, picks the reader, connects, sends the commands and converts the answers to text.
 * Settings are fetched afresh for each read, and a Session object releases the card and context on
 * every way out. PC/SC results pass through errorOf, so callers see only the library's own codes.
 */
#include "platform/cardreader/PcscDevice.h"

#include <QLoggingCategory>
#include <QStringList>

#include <winscard.h>

Q_LOGGING_CATEGORY(lcPcsc, "xk.cards.pcsc")

namespace cardreader {

namespace {

// A function-local static exists from its first use on, so the source can be installed during
// start-up without regard to the order in which globals are built.
std::function<ini::IniFile()>& settingsSource() {
    static std::function<ini::IniFile()> source;
    return source;
}

// A PC/SC answer as the library's error code.
int errorOf(LONG rv, bool cardInHand) {
    // The choice of code steers the caller: codes below 23 end its loop over card types, while
    // kWrongCardType lets it try the next one.
    switch (rv) {
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED:
        return kNoService;
    case SCARD_E_NO_READERS_AVAILABLE:
    case SCARD_E_UNKNOWN_READER:
    case SCARD_E_READER_UNAVAILABLE:
        return kNoReader;
    case SCARD_E_NO_SMARTCARD:
    case SCARD_W_REMOVED_CARD:
        // The same PC/SC answer means two things: before a connection there was no card, after it
        // the card was pulled out during the read.
        return cardInHand ? kCardRemoved : kNoCard;
    case SCARD_E_SHARING_VIOLATION:
        return kReaderInUse;
    // A card is present in these cases but cannot be talked to.
    case SCARD_W_UNRESPONSIVE_CARD:
    case SCARD_W_UNPOWERED_CARD:
    case SCARD_W_UNSUPPORTED_CARD:
    case SCARD_E_PROTO_MISMATCH:
        return kWrongCardType;
    default:
        return kReaderFailure;
    }
}

// The data of a card's answer; false when the card refused the command (status other than
// 90 00).
struct Answer {
    LONG rv = SCARD_S_SUCCESS;
    bool ok = false;
    QByteArray data;
};

Answer transmit(SCARDHANDLE card, DWORD protocol, const QByteArray& apdu) {
    Answer a;
    unsigned char buffer[258 + 2];
    DWORD length = sizeof buffer;
    // The header must match the protocol that SCardConnect settled on, which is why the caller
    // passes it along.
    const SCARD_IO_REQUEST* pci = protocol == SCARD_PROTOCOL_T0   ? SCARD_PCI_T0
                                  : protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1
                                                                  : SCARD_PCI_RAW;
    a.rv = SCardTransmit(card, pci, reinterpret_cast<const unsigned char*>(apdu.constData()), DWORD(apdu.size()),
                         nullptr, buffer, &length);
    // Even a refusal carries two status bytes, so a shorter answer has no status to judge and
    // leaves ok false.
    if (a.rv != SCARD_S_SUCCESS || length < 2)
        return a;
    // The status is the last two bytes; the data is whatever precedes it. The answer 31 32 90 00
    // gives ok and the data 31 32.
    a.ok = buffer[length - 2] == 0x90 && buffer[length - 1] == 0x00;
    a.data = QByteArray(reinterpret_cast<const char*>(buffer), int(length - 2));
    return a;
}

// A number as the card stores it: its characters (a memory card's unused bytes, 00 or FF, and
// blanks around them left out) or its bytes in upper-case hex.
QString numberText(const QByteArray& data, bool ascii) {
    // Hex keeps every byte, zeros included: 04 A2 00 becomes "04A200".
    if (!ascii)
        return QString::fromLatin1(data.toHex().toUpper());
    QByteArray t = data;
    // Filler is cut only at the end, while at the front only blanks go. The bytes 20 31 32 00 FF
    // become "12".
    while (!t.isEmpty() && (t.back() == '\0' || t.back() == '\xFF' || t.back() == ' '))
        t.chop(1);
    while (!t.isEmpty() && t.front() == ' ')
        t.remove(0, 1);
    return QString::fromLatin1(t);
}

// Asks twice: the first call only reports the buffer size needed, the second fills it. The caller
// must look at rv, since an empty list alone does not tell a failure apart.
QStringList readerNames(SCARDCONTEXT context, LONG& rv) {
    DWORD length = 0;
    rv = SCardListReaders(context, nullptr, nullptr, &length);
    if (rv != SCARD_S_SUCCESS)
        return {};
    QByteArray names(int(length), '\0');
    rv = SCardListReaders(context, nullptr, names.data(), &length);
    if (rv != SCARD_S_SUCCESS)
        return {};
    QStringList out;
    // The names come as one block, each closed by a zero byte and the block by one more, so the
    // split yields empty pieces to drop. The order is kept because "#n" counts in it.
    for (const QByteArray& n : names.left(int(length)).split('\0'))
        if (!n.isEmpty())
            out << QString::fromLocal8Bit(n);
    return out;
}

QString chooseReader(const QStringList& readers, const QString& wanted) {
    if (wanted.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = wanted.mid(1).trimmed().toInt(&ok);
        // Counting starts at 1, so "#2" takes index 1. "#0", "#x" or a number past the end gives
        // an empty name, which ICK_DKH reports as kNoReader.
        return ok && n >= 1 && n <= readers.size() ? readers.at(n - 1) : QString();
    }
    // The first match in list order wins, so a text shared by two readers always selects the
    // earlier one.
    for (const QString& r : readers)
        if (r.contains(wanted, Qt::CaseInsensitive))
            return r;
    return {};
}

// The context and the connected card, released whatever way the read ends.
struct Session {
    SCARDCONTEXT context = 0;
    SCARDHANDLE card = 0;
    bool hasContext = false;
    bool hasCard = false;
    ~Session() {
        // The card goes before the context it was opened in. The flags are set only after a
        // successful call, so a handle that was never obtained is not released.
        if (hasCard)
            SCardDisconnect(card, SCARD_LEAVE_CARD);
        if (hasContext)
            SCardReleaseContext(context);
    }
};

} // namespace

QByteArray GetUidCommand() { return QByteArray::fromHex("FFCA000000"); }

QByteArray ParseApdu(const QString& hex, bool* ok) {
    QString digits = hex;
    digits.remove(QLatin1Char(' '));
    // Eight digits are the four header bytes that an APDU needs at least. "FF CA 00 00 00" has ten
    // digits and gives five bytes.
    bool valid = !digits.isEmpty() && digits.size() % 2 == 0 && digits.size() >= 8;
    // Checked by hand because QByteArray::fromHex skips characters that are not hex instead of
    // failing.
    for (const QChar c : digits) {
        const char16_t u = QChar(c).toUpper().unicode();
        valid = valid && ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'));
    }
    if (ok)
        *ok = valid;
    return valid ? QByteArray::fromHex(digits.toLatin1()) : QByteArray();
}

QString PcscSettings::readerFor(int port, const QString& readerType) const {
    const QString section = QStringLiteral("CardReaders");
    const QString typed = QString::number(port) + QLatin1Char('/') + readerType.trimmed();
    // The key with the reader type is tried before the port alone: port 1 with type KORU-750 looks
    // for "1/KORU-750", then "1", and ends at "#1".
    if (m_file.hasKey(section, typed))
        return m_file.readString(section, typed).trimmed();
    const QString plain = QString::number(port);
    if (m_file.hasKey(section, plain))
        return m_file.readString(section, plain).trimmed();
    return QLatin1Char('#') + plain;
}

CardTypeCommands PcscSettings::commandsFor(const QString& cardType) const {
    CardTypeCommands c;
    const QString section = QStringLiteral("CardType ") + cardType.trimmed();
    auto command = [&](const QString& key, QByteArray fallback) {
        const QString text = m_file.readString(section, key).trimmed();
        // A missing command takes the fallback, and "UID" in any case stands for the get-data
        // command.
        if (text.isEmpty() || text.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0)
            return text.isEmpty() ? fallback : GetUidCommand();
        bool ok = false;
        const QByteArray apdu = ParseApdu(text, &ok);
        // A bad command does not stop the others from being parsed; if several are bad, error
        // names the last one.
        if (!ok)
            c.error = QStringLiteral("[%1] %2=%3").arg(section, key, text);
        return apdu;
    };
    auto ascii = [&](const QString& key, bool fallback) {
        const QString text = m_file.readString(section, key).trimmed();
        // Any text other than ASCII means hex, not the fallback.
        return text.isEmpty() ? fallback : text.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0;
    };
    c.select = command(QStringLiteral("Select"), {});
    c.number = command(QStringLiteral("Number"), GetUidCommand());
    c.numberAscii = ascii(QStringLiteral("NumberFormat"), false);
    // Depends on number and numberAscii being set already, as they are the fallbacks for the inner
    // number.
    c.innerNumber = command(QStringLiteral("InnerNumber"), c.number);
    c.innerAscii = ascii(QStringLiteral("InnerNumberFormat"), c.numberAscii);
    return c;
}

PcscDevice& PcscDevice::instance() {
    // The lambda looks up the source at each call, so a source installed after the device was
    // created still takes effect.
    static PcscDevice device([] { return settingsSource() ? settingsSource()() : ini::IniFile(); });
    return device;
}

void PcscDevice::setSettingsSource(std::function<ini::IniFile()> source) { settingsSource() = std::move(source); }

int PcscDevice::ICK_DKH(const QString&, int port, const QString& readerType, const QString& cardType,
                        QString& number1, QString& number2) {
    const PcscSettings settings(m_settings ? m_settings() : ini::IniFile());
    const CardTypeCommands commands = settings.commandsFor(cardType);
    // Checked before the reader is touched, so a faulty setting costs only this card type and the
    // caller can go on to the next.
    if (!commands.error.isEmpty()) {
        qCWarning(lcPcsc).noquote() << "not an APDU in the card type's settings:" << commands.error;
        return kWrongCardType;
    }
    Session s;
    LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &s.context);
    if (rv != SCARD_S_SUCCESS) {
        qCInfo(lcPcsc).noquote() << "no smart-card service:" << pcsc_stringify_error(rv);
        return errorOf(rv, false);
    }
    s.hasContext = true;
    const QStringList readers = readerNames(s.context, rv);
    if (rv != SCARD_S_SUCCESS)
        return errorOf(rv, false);
    const QString wanted = settings.readerFor(port, readerType);
    const QString reader = chooseReader(readers, wanted);
    if (reader.isEmpty()) {
        qCInfo(lcPcsc).noquote() << "no reader" << wanted << "for port" << port << "among" << readers;
        return kNoReader;
    }
    DWORD protocol = 0;
    // Shared mode lets other programs use the card as well; protocol receives the one of the two
    // that was agreed.
    rv = SCardConnect(s.context, reader.toLocal8Bit().constData(), SCARD_SHARE_SHARED,
                      SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &s.card, &protocol);
    if (rv != SCARD_S_SUCCESS)
        return errorOf(rv, false);
    s.hasCard = true;

    // Sends one command and returns 0 or an error code. Data is written only on success.
    auto read = [&](const QByteArray& apdu, QByteArray& data) {
        const Answer a = transmit(s.card, protocol, apdu);
        if (a.rv != SCARD_S_SUCCESS) {
            qCInfo(lcPcsc).noquote() << "card command failed on" << reader << ":" << pcsc_stringify_error(a.rv);
            return errorOf(a.rv, true);
        }
        if (!a.ok)
            return kWrongCardType;
        data = a.data;
        return 0;
    };
    QByteArray data;
    // The answer to the select command is not used, but a refusal ends the read.
    if (!commands.select.isEmpty())
        if (const int e = read(commands.select, data))
            return e;
    QByteArray number, inner;
    if (const int e = read(commands.number, number))
        return e;
    // With equal commands one exchange serves both numbers, though each is still formatted by its
    // own setting.
    if (commands.innerNumber == commands.number)
        inner = number;
    else if (const int e = read(commands.innerNumber, inner))
        return e;
    if (number.isEmpty() || inner.isEmpty())
        return kWrongCardType;
    // Assigned only here, after the last possible error, which keeps the caller's numbers
    // unchanged on failure.
    number1 = numberText(number, commands.numberAscii);
    number2 = numberText(inner, commands.innerAscii);
    return 0;
}

} // namespace cardreader
