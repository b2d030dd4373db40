#pragma once
// A bag of red cells delivered by the blood station, as two workstations stock it in at once.

#include "bloodbank/stock/StockInRules.h"

#include <QString>

inline stockin::Bag DeliveredBag(const QString& bagNo, int units) {
    stockin::Bag b;
    b.source = QStringLiteral("血站送血");
    b.sourceUnit = QStringLiteral("血站");
    b.product = QStringLiteral("悬浮红细胞");
    b.abo = QStringLiteral("O");
    b.rh = QStringLiteral("阳性");
    b.bagNo = bagNo;
    b.collected = QStringLiteral("20261201");
    b.expiry = QStringLiteral("20301231");
    b.quantity = QString::number(units);
    b.unit = QStringLiteral("U");
    b.price = QStringLiteral("220");
    b.amount = QString::number(220 * units);
    return b;
}
