#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rules of the blood issue that need no window: the scan of the bags, the collector,
// the unit question and the remainder of a request.

// The scan marks of a request's match rows ("CHECK0" of the issue window) and the numbers
// scanned that are no row of the request, each followed by ",".
struct IssueScan {
    QStringList bags;       // XDBH00 of the match rows, in order
    QList<bool> scanned;    // one mark per row
    QString unmatchedBags;  // "B7,B9,"

    void reset(const QStringList& rowBags);
    // Marks the row of the number, or notes the number as unmatched; the row or -1.
    int scan(const QString& typed);
    // True when every row has been scanned.
    bool CheckBloodMiss() const;
};

// The refusal of an issue by its scan: the message and the row to make current (-1 for
// none); an empty message lets the issue go.
struct ScanRefusal {
    QString message;
    int row = -1;
};
ScanRefusal CheckIssueScan(const IssueScan& scan);

// True when the collector is required and missing: "XK_FXQXRSFKK" is "N" and the text is
// blank.
bool CollectorMissing(const QString& collector, const QString& collectorMayBeEmpty);

// True when a match row's unit (trimmed) differs from the request's unit (trimmed).
bool UnitsDiffer(const QStringList& rowUnits, const QString& requestUnit);

// Requested minus issued, with a missing quantity counted as 0.
double RemainderQuantity(const QVariant& requested, const QList<double>& issued);
