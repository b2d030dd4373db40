#pragma once

#include <QString>

// The card readers of the workstation. The device work (IC cards on serial readers, magnetic
// stripes) is done by a reader installed at start-up; until one is installed the default reader
// reports that no card was read, so that a login by card simply waits.
namespace cardreader {

// One read of an IC card, as the callers receive it.
struct ICCardInfo {
    QString cardNo;
    qint64 employeeId = 0;
    QString accountNo;
    QString patientId;
};

class CardReader {
public:
    virtual ~CardReader() = default;
    // Prepares the readers from the "ICK" settings of "Login.INI"; run once by the login window.
    virtual void prepare() {}
    // Reads the card in the reader: mode "0" an employee card, "1" a patient card. True only for
    // a card that was read and is valid; the reader shows its own warnings.
    virtual bool readICCardInfo(const QString& mode, ICCardInfo& info) = 0;
};

// The reader in force; the default one unless another was installed.
CardReader& Reader();
// Installs a reader (not owned); nullptr returns to the default reader.
void SetReader(CardReader* reader);

} // namespace cardreader

// Reads an IC card through the reader in force: mode "0" an employee card, "1" a patient card.
// On success the card's number, employee number, account number and patient id are handed back.
bool ReadICCardInfo(const QString& mode, QString& cardNo, qint64& employeeId, QString& accountNo,
                    QString& patientId);
