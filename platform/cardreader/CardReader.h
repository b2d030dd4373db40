#pragma once

#include <QString>

// The card-reader library of the workstation: IC cards read through PC/SC readers (see
// PcscDevice.h) and the decoding of a magnetic stripe that a swipe reader typed. The device in
// force is the PC/SC device unless a test installs another.
namespace cardreader {

// The error codes of ICK_DKH. Below 23: nothing could be read at all, the candidate loop of a
// read ends; 23 and above: the card in the reader is not of the tried type, the next card type
// is tried.
constexpr int kNoCard = 1;        // no card in the reader
constexpr int kNoService = 2;     // the smart-card service (pcscd) does not run
constexpr int kNoReader = 3;      // the reader set for the port is not connected
constexpr int kCardRemoved = 4;   // the card was taken out during the read
constexpr int kReaderInUse = 5;   // another program holds the card exclusively
constexpr int kReaderFailure = 6; // the reader or the service failed otherwise
constexpr int kWrongCardType = 23; // the card does not answer the card type's commands
// The code the callers give a number that is not a card's (all "0" or all "F").
constexpr int kInvalidNumber = 24;

class CardDevice {
public:
    virtual ~CardDevice() = default;
    // Reads the card in the reader on a port with a reader type and a card type. 0 = read:
    // number1 holds the card's number and number2 its inner number; any other value is an
    // error code (the numbers are left as they were given).
    virtual int ICK_DKH(const QString& mode, int port, const QString& readerType, const QString& cardType,
                        QString& number1, QString& number2) = 0;
    // The text of an error code of ICK_DKH.
    virtual QString ICK_ErrorString(int errorCode, const QString& readerType, const QString& cardType);
    // Decodes a magnetic card from the text a swipe typed; 0 = success with the number.
    virtual int CK_DKH(const QString& first, const QString& cardKind, const QString& track, QString& number);
    // Whether an error code says only that there is nothing to read yet: no card service, no
    // reader, no card. A caller that polls passes these over without a message.
    virtual bool IsAbsence(int errorCode) const;
};

// The device in force; the PC/SC device unless another was installed.
CardDevice& Device();
// Installs a device (not owned); nullptr returns to the PC/SC device.
void SetDevice(CardDevice* device);

} // namespace cardreader
