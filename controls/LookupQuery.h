#pragma once

#include "controls/LookupTypes.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows of one lookup, read at once (a lookup returns at most its row limit).
struct LookupRows {
    QStringList columns;          // column names in the order of the select list
    QList<QVariantList> rows;
    bool ok = false;              // false when the database failed (the failure is logged)
};

// Runs a lookup statement on the named connection with its pattern bound to every :BM0000.
// The row limit takes the form that the connection's database understands.
LookupRows RunLookupStatement(const QString& connectionName, const LookupStatement& statement);
