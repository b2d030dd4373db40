/*
 * Moves cross-match data between the database and plain row structures: stock bags, match rows,
 * requests and the rules for picking a bag. Column tables pair each text column with a structure
 * member, and the same tables serve reading and writing a match row, so the two directions stay in
 * step. The lookup class answers questions about one bag with a query per call, but loads the
 * blood group rules once, when it is constructed. Saving runs the caller's row changes and the
 * request's update in one transaction.
 */
#include "bloodbank/crossmatch/CrossMatchData.h"

#include "platform/db/Transaction.h"

#include <QHash>

namespace {

QString Text(const QVariantMap& v, const char* key) { return v.value(QString::fromLatin1(key)).toString(); }

// Blank text and NULL both become an invalid QVariant; any other value is returned as it came,
// untrimmed.
QVariant NullIfBlank(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

QList<BloodGroupRuleRow> ReadBloodGroupRules(db::Connection& c) {
    QList<BloodGroupRuleRow> rows;
    // Keeps NULL (nullopt) apart from an empty string, a difference that Text() would lose.
    const auto opt = [](const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<QString>(v.toString()); };
    for (const QVariantMap& v : c.rows(QStringLiteral("SELECT SFTXPX, BRXX00, XDXX00 FROM XK_XXXRGZ")))
        rows << BloodGroupRuleRow{opt(v.value(QStringLiteral("SFTXPX"))), opt(v.value(QStringLiteral("BRXX00"))),
                                  opt(v.value(QStringLiteral("XDXX00")))};
    return rows;
}

DbBagPickLookups::DbBagPickLookups(db::Connection& connection) : m_c(connection) {
    SetBloodGroupRules(ReadBloodGroupRules(m_c));
}

// Nullopt means that the product has no rule, while a rule with NULL columns comes back with empty
// strings. If several rules share the product name, the one with the lowest XYPZID wins.
std::optional<CrossMatchProductRule> DbBagPickLookups::RuleOf(const QString& productName) {
    const QList<QVariantMap> rows = m_c.rows(
        m_c.limitRows(QStringLiteral("SELECT a.SFJCPX, a.SFTXPX FROM XK_JCPXGZ a "
                                     "JOIN VW_XK_XYPZBM b ON b.XYPZID = a.XYPZID WHERE b.XYPZMC = :XYPZMC ORDER BY a.XYPZID"),
                      1),
        {{QStringLiteral("XYPZMC"), productName}});
    if (rows.isEmpty())
        return std::nullopt;
    return CrossMatchProductRule{Text(rows[0], "SFJCPX"), Text(rows[0], "SFTXPX")};
}

// Looks for a bag of the same product, group and Rh that is not yet on a match row. The expiry
// must be earlier than the given bag's but not before today: with today the 10th and a bag
// expiring on the 20th, the 10th to the 19th qualify. Equal expiries are settled by bag number,
// and an empty string means none was found. The today text must be in the format of YXRQ00.
QString DbBagPickLookups::SoonerExpiringBag(const StockBag& bag, const QString& today) {
    // The soonest of them is offered.
    const QVariant v = m_c.scalar(
        m_c.limitRows(QStringLiteral("SELECT a.XDBH00 FROM XK_XYRK00 a "
                                     "WHERE a.XYPZMC = :XYPZMC AND a.XX0000 = :XX0000 AND a.RHXX00 = :RHXX00 "
                                     "AND a.CKZT00 = '0' AND a.RKZT00 = '1' "
                                     "AND a.YXRQ00 < :YXRQ00 AND a.YXRQ00 >= :TODAY AND a.XDBH00 <> :XDBH00 "
                                     "AND NOT EXISTS (SELECT 1 FROM XK_JCPXBG b WHERE b.XDBH00 = a.XDBH00) "
                                     "ORDER BY a.YXRQ00, a.XDBH00"),
                      1),
        {{QStringLiteral("XYPZMC"), bag.XYPZMC},
         {QStringLiteral("XX0000"), bag.XX0000},
         {QStringLiteral("RHXX00"), bag.RHXX00},
         {QStringLiteral("YXRQ00"), bag.YXRQ00},
         {QStringLiteral("TODAY"), today},
         {QStringLiteral("XDBH00"), bag.XDBH00}});
    return v.toString();
}

// ZYID00 holds an admission or a registration id depending on MZZYBZ, so each join tests both;
// otherwise an id present in both tables could bring in the wrong patient. Those tests sit in the
// ON clauses to keep the row when neither matches, and XK_BRXX00 then fills the gap. A bag on
// several requests reports the lowest SQDH00.
QString DbBagPickLookups::BagUsedBy(const QString& bagNo) {
    const QList<QVariantMap> rows = m_c.rows(
        // an inpatient's request by its admission, an outpatient's by its registration
        m_c.limitRows(QStringLiteral("SELECT COALESCE(c.XM0000, g.XM0000, p.XM0000) AS XM0000, "
                                     "COALESCE(c.ZYH000, g.GHH000, p.ZYH000) AS ZYH000 FROM XK_JCPXBG a "
                                     "JOIN XK_SXSQ00 b ON b.SQDH00 = a.SQDH00 "
                                     "LEFT JOIN ZY_BRXXB0 c ON c.ZYID00 = b.ZYID00 AND b.MZZYBZ = '住院' "
                                     "LEFT JOIN SF_BRXXB0 g ON g.GHID00 = b.ZYID00 AND b.MZZYBZ = '门诊' "
                                     "LEFT JOIN XK_BRXX00 p ON p.BRID00 = b.BRID00 "
                                     "WHERE a.XDBH00 = :XDBH00 ORDER BY a.SQDH00"),
                      1),
        {{QStringLiteral("XDBH00"), bagNo}});
    if (rows.isEmpty())
        return {};
    // With no patient found this still gives "()", so a non-empty result means that the bag is on
    // a request.
    return Text(rows[0], "XM0000") + QLatin1Char('(') + Text(rows[0], "ZYH000") + QLatin1Char(')');
}

// An unknown method name gives 0, not NULL, so the result is a non-null value in either case.
QVariant DbBagPickLookups::MethodNumber(const QString& methodName) {
    const QVariant v = m_c.scalar(QStringLiteral("SELECT NBBH00 FROM BM_TYZD00 WHERE ZDMC00 = '交叉配血方法' "
                                                 "AND MC0000 = :MC0000"),
                                  {{QStringLiteral("MC0000"), methodName}});
    return v.isValid() && !v.isNull() ? v : QVariant(0);
}

namespace {

template <class T> using TextField = std::pair<const char*, QString T::*>;

// The array is taken by reference so that its length N is deduced. A column absent from the map
// sets its member to an empty string.
template <class T, std::size_t N> void ReadTexts(T& target, const QVariantMap& v, const TextField<T> (&fields)[N]) {
    for (const auto& [name, member] : fields)
        target.*member = Text(v, name);
}

const TextField<StockBag> kStockTexts[] = {
    {"XDBH00", &StockBag::XDBH00}, {"XYPZMC", &StockBag::XYPZMC}, {"XX0000", &StockBag::XX0000},
    {"RHXX00", &StockBag::RHXX00}, {"RKDW00", &StockBag::RKDW00}, {"XXZXM0", &StockBag::XXZXM0},
    {"YXRQ00", &StockBag::YXRQ00}, {"YXRQ01", &StockBag::YXRQ01},
};

// The text columns of a match row (the state text SFXYSY apart).
const TextField<MatchRow> kMatchTexts[] = {
    {"SQDH00", &MatchRow::SQDH00}, {"XDBH00", &MatchRow::XDBH00}, {"XXZXM0", &MatchRow::XXZXM0},
    {"XX0000", &MatchRow::XX0000}, {"RHXX00", &MatchRow::RHXX00}, {"RKDW00", &MatchRow::RKDW00},
    {"JCPXZT", &MatchRow::JCPXZT}, {"FJXDXX", &MatchRow::FJXDXX}, {"FJXDRH", &MatchRow::FJXDRH},
    {"ZCJG00", &MatchRow::ZCJG00}, {"ZCJG01", &MatchRow::ZCJG01}, {"ZCJG02", &MatchRow::ZCJG02},
    {"CCJG00", &MatchRow::CCJG00}, {"CCJG01", &MatchRow::CCJG01}, {"CCJG02", &MatchRow::CCJG02},
};
// Kept apart from the text columns because these members are QVariants, which can carry NULL
// through reading and writing.
const std::pair<const char*, QVariant MatchRow::*> kMatchMethods[] = {
    {"FFID00", &MatchRow::FFID00}, {"FFID01", &MatchRow::FFID01}, {"FFID02", &MatchRow::FFID02}};

} // namespace

StockBag StockBagFromValues(const QVariantMap& v) {
    StockBag b;
    ReadTexts(b, v, kStockTexts);
    b.RKSL00 = v.value(QStringLiteral("RKSL00")).toDouble();
    return b;
}

MatchRow MatchRowFromValues(const QVariantMap& v) {
    MatchRow r;
    ReadTexts(r, v, kMatchTexts);
    r.RKSL00 = v.value(QStringLiteral("RKSL00")).toDouble();
    // A state text in the map is taken even when empty; without that column it is derived from
    // JCPXZT, which ReadTexts must already have filled.
    r.SFXYSY = v.contains(QStringLiteral("SFXYSY")) ? Text(v, "SFXYSY") : MatchStateText(r.JCPXZT);
    for (const auto& [name, member] : kMatchMethods)
        r.*member = NullIfBlank(v.value(QLatin1String(name)));
    return r;
}

// The inverse of MatchRowFromValues. SFXYSY is included, so a row read back keeps its state text
// instead of having it derived again.
QVariantMap MatchRowValues(const MatchRow& r) {
    QVariantMap values{{QStringLiteral("RKSL00"), r.RKSL00}, {QStringLiteral("SFXYSY"), r.SFXYSY}};
    for (const auto& [name, member] : kMatchTexts)
        values.insert(QLatin1String(name), r.*member);
    for (const auto& [name, member] : kMatchMethods)
        values.insert(QLatin1String(name), r.*member);
    return values;
}

MatchRequest MatchRequestFromValues(const QVariantMap& v) {
    MatchRequest r;
    r.SQDH00 = Text(v, "SQDH00");
    r.XX0000 = Text(v, "XX0000");
    r.RHXX00 = Text(v, "RHXX00");
    r.SXCF00 = Text(v, "SXCF00");
    r.SXDW00 = Text(v, "SXDW00");
    const QVariant q = v.value(QStringLiteral("SXSL00"));
    // A missing quantity stays null and so differs from a real 0.
    r.SXSL00 = q.isNull() || q.toString().isEmpty() ? QVariant() : QVariant(q.toDouble());
    return r;
}

// Exactly one branch applies, and a bag number overrides the other filters. The caller gets SQL
// without an ORDER BY, and params receives just the names which that branch uses.
QString StockSelect(const StockFilter& f, db::Params& params) {
    QString sql = QStringLiteral("SELECT * FROM VW_XK_XYKC00 WHERE ");
    if (!f.bagNo.isEmpty()) {
        // The bag number is used as the pattern as it stands, so a partial match needs wildcards
        // from the caller.
        sql += QStringLiteral("XDBH00 LIKE :XDBH00");
        params.insert(QStringLiteral("XDBH00"), f.bagNo);
    } else if (f.fuzzy) {
        // Product and group match by prefix: "A" becomes "A%" and also finds "AB", and an empty
        // filter becomes "%". Rh gets no wildcard unless it is empty. LIKE does not match NULL, so
        // rows with NULL in one of these columns drop out even with empty filters.
        sql += QStringLiteral("XYPZMC LIKE :XYPZMC AND XX0000 LIKE :XX0000 AND RHXX00 LIKE :RHXX00");
        const auto any = [](const QString& s) { return s.isEmpty() ? QStringLiteral("%%") : s; };
        params.insert(QStringLiteral("XYPZMC"), f.product + QLatin1Char('%'));
        params.insert(QStringLiteral("XX0000"), f.group + QLatin1Char('%'));
        params.insert(QStringLiteral("RHXX00"), any(f.rh));
    } else {
        sql += QStringLiteral("XYPZMC LIKE :XYPZMC AND XX0000 = :XX0000 AND RHXX00 = :RHXX00");
        params.insert(QStringLiteral("XYPZMC"), f.product);
        params.insert(QStringLiteral("XX0000"), f.group);
        params.insert(QStringLiteral("RHXX00"), f.rh);
    }
    return sql;
}

// Earliest expiry first, then RKDH00 among bags that expire together.
QStringList StockOrderKey() { return {QStringLiteral("YXRQ00"), QStringLiteral("RKDH00")}; }

QList<MatchRow> ReadMatchRows(db::Connection& c, const QString& requestNo) {
    QList<MatchRow> rows;
    for (const QVariantMap& v : c.rows(QStringLiteral("SELECT * FROM VW_XK_JCPXBG WHERE SQDH00 = :SQDH00 ORDER BY XDBH00"),
                                       {{QStringLiteral("SQDH00"), requestNo}}))
        rows << MatchRowFromValues(v);
    return rows;
}

// The callback must write through the connection it is handed, so that its rows belong to the same
// transaction as the request's update. Status '2' is among the accepted ones, which lets an
// already matched request be saved again with a new sign-off.
void SaveCrossMatch(db::Connection& c, const QString& requestNo, const std::function<void(db::Connection&)>& applyRows,
                    const CrossMatchSignoff& signoff) {
    db::RunTransaction(c, [&] {
        applyRows(c);
        // A request issued or cancelled meanwhile (from another workstation) is not put back.
        QSqlQuery update = c.exec(
            QStringLiteral("UPDATE XK_SXSQ00 SET SQZT00 = '2', PXBGRQ = :PXBGRQ, PXBGSJ = :PXBGSJ, "
                           "PXYGBH = :PXYGBH, PXFHXM = :PXFHXM WHERE SQDH00 = :SQDH00 AND SQZT00 IN ('0', '1', '2')"),
               {{QStringLiteral("PXBGRQ"), signoff.date},
                {QStringLiteral("PXBGSJ"), signoff.time},
                {QStringLiteral("PXYGBH"), signoff.matcher},
                {QStringLiteral("PXFHXM"), db::textOrNull(signoff.checker.trimmed())},
                {QStringLiteral("SQDH00"), requestNo}});
        // Zero rows means that the request is missing or has left statuses '0' to '2'. Qt returns
        // -1 when the count is unknown, and that is refused too. The throw has to stay inside the
        // transaction body, because applyRows has already run.
        if (update.numRowsAffected() != 1)
            throw db::DbError(QStringLiteral("申请单%1已发血或已作废，不能保存配血结果!").arg(requestNo));
    });
}
