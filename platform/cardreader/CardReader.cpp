#include "platform/cardreader/CardReader.h"

namespace cardreader {

namespace {

class NoCardReader : public CardReader {
public:
    bool readICCardInfo(const QString&, ICCardInfo&) override { return false; }
};

NoCardReader g_default;
CardReader* g_reader = nullptr;

} // namespace

CardReader& Reader() { return g_reader ? *g_reader : g_default; }
void SetReader(CardReader* reader) { g_reader = reader; }

} // namespace cardreader

bool ReadICCardInfo(const QString& mode, QString& cardNo, qint64& employeeId, QString& accountNo,
                    QString& patientId) {
    cardreader::ICCardInfo info;
    if (!cardreader::Reader().readICCardInfo(mode, info))
        return false;
    cardNo = info.cardNo;
    employeeId = info.employeeId;
    accountNo = info.accountNo;
    patientId = info.patientId;
    return true;
}
