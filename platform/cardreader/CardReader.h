#pragma once

#include <QString>

// The card-reader library of the workstation: IC cards read on serial readers and the decoding
// of a magnetic stripe that a swipe reader typed. The device is installed at start-up; until
// one is installed the default device reports that there is no card in the reader, so that a
// login by card simply waits.
namespace cardreader {

// The library's error code for "no card in the reader": a poll that finds no card is not a fault.
constexpr int kNoCard = 1;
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
};

// The device in force; the default one unless another was installed.
CardDevice& Device();
// Installs a device (not owned); nullptr returns to the default device.
void SetDevice(CardDevice* device);

} // namespace cardreader
