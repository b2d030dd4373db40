/*
 * Supplies the default behaviour of a card device: message texts for error codes, the test for
 * "nothing to read yet", and the decoding of a swiped stripe. It also keeps the one pointer that
 * decides which device callers get from Device(). Reading an IC card is left to the derived
 * device.
 */
#include "platform/cardreader/CardReader.h"

#include "platform/cardreader/PcscDevice.h"

#include <QRegularExpression>

namespace cardreader {

QString CardDevice::ICK_ErrorString(int errorCode, const QString& readerType, const QString& cardType) {
    switch (errorCode) {
    case kNoCard:
        return QStringLiteral("读卡器中没有卡");
    case kNoService:
        return QStringLiteral("读卡服务(pcscd)没有运行，请联系管理员");
    case kNoReader:
        return QStringLiteral("找不到读卡器（%1），请检查读卡器连接").arg(readerType);
    case kCardRemoved:
        return QStringLiteral("读卡时卡被拔出，请重新插卡");
    case kReaderInUse:
        return QStringLiteral("读卡器正被其他程序使用（%1）").arg(readerType);
    case kReaderFailure:
        return QStringLiteral("读卡器通信失败（%1）").arg(readerType);
    case kWrongCardType:
        return QStringLiteral("该卡不能按卡类型%1读取（%2）").arg(cardType, readerType);
    case kInvalidNumber:
        return QStringLiteral("卡号无效（%1，%2）").arg(readerType, cardType);
    default:
        // The first arg fills %1 with the code; the two-argument arg then fills %2 and %3 in one
        // pass.
        return QStringLiteral("读卡错误，错误号%1（%2，%3）").arg(errorCode).arg(readerType, cardType);
    }
}

// kCardRemoved is left out on purpose of the result: a read had begun, so it is reported.
bool CardDevice::IsAbsence(int errorCode) const {
    return errorCode == kNoCard || errorCode == kNoReader || errorCode == kNoService;
}

// A magnetic stripe as a swipe reader types it: an optional start sentinel ";" or "%", the
// card number, then "=" or "?" and the rest of the track. The number is 8 to 37 digits.
int CardDevice::CK_DKH(const QString& first, const QString&, const QString& track, QString& number) {
    // The results 2 and 3 belong to this method alone; ICK_ErrorString would take them for
    // kNoService and kNoReader.
    if (first != QLatin1String("1"))
        return 2;
    QString t = track.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('%')))
        t.remove(0, 1);
    // A "^" ends the number too. For example ";12345678=99?" becomes "12345678", and the length
    // limits apply to what is left.
    const qsizetype end = t.indexOf(QRegularExpression(QStringLiteral("[=?^]")));
    if (end >= 0)
        t.truncate(end);
    if (t.size() < 8 || t.size() > 37)
        return 3;
    // isDigit also accepts digits of other scripts, hence the ASCII limit.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return 3;
    number = t;
    return 0;
}

namespace {
// Not owned: an installed device must outlive its use here.
CardDevice* g_device = nullptr;
} // namespace

CardDevice& Device() { return g_device ? *g_device : PcscDevice::instance(); }
void SetDevice(CardDevice* device) { g_device = device; }

} // namespace cardreader
