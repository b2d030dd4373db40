#pragma once

#include "platform/cardreader/CardReader.h"
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QString>
#include <functional>

// IC cards read through PC/SC (pcsc-lite's pcscd, which CCID-class USB readers go through).
// The site says in "site.ini" which PC/SC reader stands for each port of the "ICK" settings and
// how each card type's number and inner number are read:
//
//   [CardReaders]
//   1=ACR39U            ; port 1: the reader whose name contains this text (any case)
//   2=#2                ; port 2: the second reader that pcscd lists
//   1/KORU-750=#3       ; port 1 with this reader type (before the port alone)
//
//   [CardType SLE4442]
//   Select=FF A4 00 00 01 06      ; APDU sent first (for example the reader's "select card type")
//   Number=FF B0 00 20 0D         ; APDU whose answer is the number; "UID" or none: get data
//   NumberFormat=ASCII            ; the answer's bytes are the characters; HEX (default): upper-case hex
//   InnerNumber=FF B0 00 40 0D    ; the same for the inner number; none: read as the number
//   InnerNumberFormat=ASCII
//
// A port without a line is the reader of that number in pcscd's list; a card type without a
// section is read by its UID, as hex, for both numbers.
namespace cardreader {

// How one card type's numbers are read.
struct CardTypeCommands {
    QByteArray select;      // APDU sent before the reads; empty: none
    QByteArray number;      // APDU whose answer's data is the number
    bool numberAscii = false;
    QByteArray innerNumber; // APDU of the inner number
    bool innerAscii = false;
    QString error;          // a command of the settings that is not an APDU in hex
};

// The PC/SC "get data" command for the card's UID.
QByteArray GetUidCommand();
// An APDU written in hex, blanks allowed; empty with ok false when it is not one.
QByteArray ParseApdu(const QString& hex, bool* ok);

// The reader and card-type settings of a site file.
class PcscSettings {
public:
    explicit PcscSettings(ini::IniFile file) : m_file(std::move(file)) {}
    // "#n": the n-th reader pcscd lists (from 1); any other text: a part of the reader's name.
    QString readerFor(int port, const QString& readerType) const;
    CardTypeCommands commandsFor(const QString& cardType) const;

private:
    ini::IniFile m_file;
};

class PcscDevice : public CardDevice {
public:
    // The program's device, whose settings come from the installed source.
    static PcscDevice& instance();
    // Where the settings of the program's device come from (the site file).
    static void setSettingsSource(std::function<ini::IniFile()> source);

    explicit PcscDevice(std::function<ini::IniFile()> settings) : m_settings(std::move(settings)) {}

    int ICK_DKH(const QString& mode, int port, const QString& readerType, const QString& cardType,
                QString& number1, QString& number2) override;

private:
    std::function<ini::IniFile()> m_settings;
};

} // namespace cardreader
