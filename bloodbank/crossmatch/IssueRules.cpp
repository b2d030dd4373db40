/*
 * Holds the checks around a blood issue as plain functions on values. For the scan, reset comes
 * first, then one scan call per typed number, then CheckIssueScan judges the marks gathered.
 */
#include "bloodbank/crossmatch/IssueRules.h"

void IssueScan::reset(const QStringList& rowBags) {
    bags = rowBags;
    scanned = QList<bool>(bags.size(), false);
    unmatchedBags.clear();
}

// indexOf finds the first match, so only that row is marked if a number is listed twice.
int IssueScan::scan(const QString& typed) {
    const QString number = typed.trimmed();
    const int row = bags.indexOf(number);
    if (row >= 0)
        scanned[row] = true;
    else
        unmatchedBags += number + QLatin1Char(',');
    return row;
}

// True for an empty list as well.
bool IssueScan::CheckBloodMiss() const { return !scanned.contains(false); }

// Rows not yet scanned are reported before foreign numbers, one row at a time, since a refusal
// points to one row.
ScanRefusal CheckIssueScan(const IssueScan& scan) {
    ScanRefusal refusal;
    if (!scan.CheckBloodMiss()) {
        refusal.row = scan.scanned.indexOf(false);
        refusal.message = QStringLiteral("血袋编号：") + scan.bags.value(refusal.row) + QStringLiteral("未输入，请确认！");
        return refusal;
    }
    if (!scan.unmatchedBags.isEmpty()) {
        QString list = scan.unmatchedBags.trimmed();
        if (list.endsWith(QLatin1Char(',')))
            list.chop(1);
        refusal.message = QStringLiteral("血袋编号：") + list + QStringLiteral("未做交叉配血，请确认！");
    }
    return refusal;
}

bool CollectorMissing(const QString& collector, const QString& collectorMayBeEmpty) {
    return collector.trimmed().isEmpty() && collectorMayBeEmpty == QLatin1String("N");
}

bool UnitsDiffer(const QStringList& rowUnits, const QString& requestUnit) {
    for (const QString& unit : rowUnits) {
        if (unit.trimmed() != requestUnit.trimmed())
            return true;
    }
    return false;
}

// Negative when more was issued than requested: 2 minus (1.5 + 1) gives -0.5.
double RemainderQuantity(const QVariant& requested, const QList<double>& issued) {
    double sum = 0;
    for (double q : issued)
        sum += q;
    return (requested.isNull() ? 0.0 : requested.toDouble()) - sum;
}
