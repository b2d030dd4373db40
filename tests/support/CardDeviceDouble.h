#pragma once

#include "platform/cardreader/CardReader.h"

#include <QStringList>

// A card-reader device for tests: installed while it lives, empty until a test loads a card.
class CardDeviceDouble : public cardreader::CardDevice {
public:
    CardDeviceDouble() { cardreader::SetDevice(this); }
    ~CardDeviceDouble() override { cardreader::SetDevice(nullptr); }

    // A card in the reader, read as `type` (empty: read by any card type).
    void load(const QString& number, const QString& innerNumber, const QString& type = {}) {
        m_number = number;
        m_inner = innerNumber;
        m_type = type;
        m_error = 0;
    }
    void remove() { m_error = cardreader::kNoCard; }
    // The reader answers an error code instead of a card.
    void fail(int errorCode) { m_error = errorCode; }

    int ICK_DKH(const QString&, int port, const QString& readerType, const QString& cardType, QString& number1,
                QString& number2) override {
        ++reads;
        tried << QStringLiteral("%1/%2/%3").arg(port).arg(readerType, cardType);
        if (m_error != 0)
            return m_error;
        if (!m_type.isEmpty() && cardType != m_type)
            return 23; // a card of another type
        number1 = m_number;
        number2 = m_inner;
        return 0;
    }

    int reads = 0;
    QStringList tried; // "port/reader type/card type" of every read

private:
    QString m_number;
    QString m_inner;
    QString m_type;
    int m_error = cardreader::kNoCard;
};
