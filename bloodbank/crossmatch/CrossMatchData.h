#pragma once

#include "bloodbank/crossmatch/CrossMatchRules.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QPair>
#include <QVariantMap>
#include <functional>

// The cross-match's statements: the lookups of the bag rules, the stock list, the match rows
// and the save.

class DbBagPickLookups : public BagPickLookups {
public:
    // Loads the ABO rule table that IsBloodGroupCompatible reads.
    explicit DbBagPickLookups(db::Connection& connection);
    std::optional<CrossMatchProductRule> RuleOf(const QString& productName) override;
    QString SoonerExpiringBag(const StockBag& bag, const QString& today) override;
    QString BagUsedBy(const QString& bagNo) override;
    QVariant MethodNumber(const QString& methodName) override;

private:
    db::Connection& m_c;
};

// The rows of the ABO rule table XK_XXXRGZ.
QList<BloodGroupRuleRow> ReadBloodGroupRules(db::Connection& c);

// Rows read with upper-case column names (db::Connection::rows, or a grid model's row).
StockBag StockBagFromValues(const QVariantMap& values);
MatchRow MatchRowFromValues(const QVariantMap& values);
QVariantMap MatchRowValues(const MatchRow& row);
MatchRequest MatchRequestFromValues(const QVariantMap& values);

// The stock list's statement: a typed bag number (with the user's own wildcards), else the
// product, group and Rh filters, fuzzy ("XK_JCPXMFPP" = "Y") or exact. Values are bound.
struct StockFilter {
    QString bagNo;
    QString product;
    QString group;
    QString rh;
    bool fuzzy = true;
};
// The bags in stock that the filter selects (without ORDER BY), and their order: the
// soonest expiry first, then the stock-in number (unique), so that a page of the stock grid
// continues exactly where the last one ended.
QString StockSelect(const StockFilter& filter, db::Params& params);
QStringList StockOrderKey();

// The match rows of a request, as VW_XK_JCPXBG gives them.
QList<MatchRow> ReadMatchRows(db::Connection& c, const QString& requestNo);

// Who cross-matched and when.
struct CrossMatchSignoff {
    QString date;     // "YYYYMMDD"
    QString time;     // "HH:MM:SS"
    QVariant matcher; // staff number of the cross-matcher
    QString checker;  // name of the checker
};

// Writes the match rows (through applyRows) and sets the request to "2" with the sign-off,
// then commits. On an error everything is rolled back and the error propagates.
void SaveCrossMatch(db::Connection& c, const QString& requestNo, const std::function<void(db::Connection&)>& applyRows,
                    const CrossMatchSignoff& signoff);
