#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// One column of the rows that a list's statement gives for a filter, in their order.
template <class Filter>
QStringList ListColumn(db::Connection& c, QString (*listSql)(const Filter&, db::Params*), const Filter& f, const char* field) {
    db::Params p;
    QStringList out;
    for (const auto& r : c.rows(listSql(f, &p), p))
        out << r.value(QLatin1String(field)).toString();
    return out;
}
