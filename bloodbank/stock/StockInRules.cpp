/*
 * Turns typed or imported blood-bag data into rows of XK_XYRK00 and decides whether a bag may go
 * in. LoadProductData supplies the price and shelf life from which PriceForRh, Amount and
 * ExpiryDate derive a bag's values; CheckBag then tests the filled Bag and may change it.
 * BagNumberRefusal looks for the bag number in stock, issue and cross-match rows before a save,
 * and the unique key catches what slips in between, with the same wording. Insert and update share
 * one set of bound values. The statements run on the caller's connection and no function here
 * commits, so the transaction belongs to the caller.
 */
#include "bloodbank/stock/StockInRules.h"

#include "app/Decimal.h"
#include "platform/db/DbFailure.h"

namespace stockin {

namespace {

// Gives empty text when the value yields no Decimal, so a price that is not there stays blank
// instead of turning into 0.
QString numberText(const QVariant& v) {
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString() : QString();
}

// Text that Decimal::parse rejects binds as a null of type Double, not as 0. CheckBag tests
// quantity, price and amount only for being blank, so this is where their text first has to be a
// number.
QVariant numberOrNull(const QString& text) {
    const auto d = Decimal::parse(text);
    if (!d)
        return QVariant(QMetaType(QMetaType::Double));
    // An integral value binds as an integer, a fraction by its decimal text.
    const QString t = d->toString();
    if (!t.contains(QLatin1Char('.')))
        return QVariant(t.toLongLong());
    return QVariant(t.toDouble());
}

// The names here must match the placeholders in both InsertBagInto and UpdateBag; a column added
// here needs its place in both statements. The number goes in as given, while LoadBag, IsBagOut
// and DeleteBag trim theirs, so callers should pass it without blanks.
db::Params bagParams(const QString& number, const Bag& b) {
    return {
        {QStringLiteral("RKDH00"), number},
        {QStringLiteral("XYLYMC"), db::textOrNull(b.source)},
        {QStringLiteral("XYLYDW"), db::textOrNull(b.sourceUnit)},
        {QStringLiteral("XYPZMC"), db::textOrNull(b.product)},
        {QStringLiteral("XX0000"), db::textOrNull(b.abo)},
        {QStringLiteral("RHXX00"), db::textOrNull(b.rh)},
        {QStringLiteral("XXZXM0"), db::textOrNull(b.donor)},
        {QStringLiteral("XDBH00"), db::textOrNull(b.bagNo)},
        {QStringLiteral("CXRQ00"), db::textOrNull(b.collected)},
        {QStringLiteral("RKSL00"), numberOrNull(b.quantity)},
        {QStringLiteral("RKDW00"), db::textOrNull(b.unit)},
        {QStringLiteral("CXZXM0"), db::textOrNull(b.collector)},
        {QStringLiteral("DJ0000"), numberOrNull(b.price)},
        {QStringLiteral("JE0000"), numberOrNull(b.amount)},
        {QStringLiteral("CFWZ00"), db::textOrNull(b.storage)},
        {QStringLiteral("YXRQ00"), db::textOrNull(b.expiry)},
        {QStringLiteral("BZ0000"), db::textOrNull(b.remark)},
    };
}

} // namespace

// A blank id returns without a query. Both that case and an unknown product leave found false with
// empty prices and a shelf life of 0, so callers have to look at found before using the rest.
ProductData LoadProductData(db::Connection& c, const QString& productId) {
    ProductData p;
    if (productId.trimmed().isEmpty())
        return p;
    const auto rows = c.rows(QStringLiteral("select DJ0000, YXQ000, XQDW00, JLDW00, YXDJ00 from BM_XYXX00 where NBBH00 = :NBBH00"),
                             {{QStringLiteral("NBBH00"), productId.trimmed()}});
    if (rows.isEmpty())
        return p;
    const QVariantMap& r = rows.first();
    p.found = true;
    p.price = numberText(r.value(QStringLiteral("DJ0000")));
    p.negativePrice = numberText(r.value(QStringLiteral("YXDJ00")));
    // A null or non-numeric YXQ000 becomes 0, with which ExpiryDate returns the collection date
    // itself; CheckBag then refuses the bag, because expiry must be later than collection.
    p.shelfLife = r.value(QStringLiteral("YXQ000")).toInt();
    p.shelfUnit = r.value(QStringLiteral("XQDW00")).toString().trimmed();
    p.unit = r.value(QStringLiteral("JLDW00")).toString().trimmed();
    return p;
}

// With 35 and "天", 2024-01-10 gives 2024-02-14; with 1 and "年", it gives 2025-01-10. A blank unit
// also counts as years. An invalid collection date gives an invalid result, which callers must
// expect.
QDate ExpiryDate(const QDate& collected, int shelfLife, const QString& shelfUnit) {
    if (!collected.isValid())
        return {};
    if (shelfUnit.trimmed() == QStringLiteral("天"))
        return collected.addDays(shelfLife);
    return collected.addYears(shelfLife);
}

// Does not fall back from one price to the other: when the text is "阴性" and YXDJ00 held no number,
// the result is empty, and CheckBag refuses an empty price.
QString PriceForRh(const ProductData& product, const QString& rhText) {
    return rhText.trimmed() == QStringLiteral("阴性") ? product.negativePrice : product.price;
}

QString Amount(const QString& quantity, const QString& price) { return MultiplyDecimalText(quantity, price); }

// An invalid date passes through unchanged, so that ExpiryDate can still answer it with an invalid
// date.
QDate ClampCollectionDate(const QDate& collected, const QDate& today) {
    return collected.isValid() && collected > today ? today : collected;
}

// Stops at the first failing check, so the order of the tests decides which message the user sees
// and which field is named.
CheckResult CheckBag(Bag& bag) {
    // Both dates are "YYYYMMDD" text, for which comparing the text gives the order of the dates:
    // "20240110" sorts before "20240214". Equal dates are refused, and so is an empty expiry.
    // Another date format would break this comparison.
    if (bag.collected >= bag.expiry)
        return {Field::Expiry, QStringLiteral("有效日期不正确!")};
    if (bag.source.trimmed().isEmpty())
        return {Field::Source, QStringLiteral("血液来源不能为空!")};
    if (bag.sourceUnit.trimmed().isEmpty())
        return {Field::SourceUnit, QStringLiteral("来源单位不能为空!")};
    if (bag.bagNo.trimmed().isEmpty())
        return {Field::BagNo, QStringLiteral("血袋编号不能为空!")};
    if (bag.quantity.trimmed().isEmpty())
        return {Field::Quantity, QStringLiteral("入库数量不能为空!")};
    if (bag.price.trimmed().isEmpty())
        return {Field::Price, QStringLiteral("单价不能为空!")};
    if (bag.amount.trimmed().isEmpty())
        return {Field::Amount, QStringLiteral("金额不能为空!")};
    // Comes after the refusals, so a refused bag keeps the values that were typed, and a blank
    // price is refused even for autologous blood. The change is made in the caller's bag, which
    // therefore has to be the one that is saved afterwards.
    if (bag.source.trimmed() == QStringLiteral("自身贮血")) {
        bag.price = QStringLiteral("0");
        bag.amount = Amount(bag.quantity, bag.price);
    }
    return {};
}

namespace {

// The stock's unique key on the bag number refused a row: another workstation stocked the bag
// in since this one's check. Said in the stock-in's own words, with the database's text as the
// detail; any other refusal stays as it is.
[[noreturn]] void rethrowInStockWords(const db::DbFailure& e, const QString& bagNo) {
    // Table and column are both compared, so a duplicate stock-in number, or a duplicate in
    // another table given to InsertBagInto, keeps its own message. If the failure carries no
    // value, the bag number of the attempted row fills the text.
    if (e.kind() == db::DbFailure::Kind::Duplicate && e.table() == QLatin1String("XK_XYRK00") &&
        e.column() == QLatin1String("XDBH00"))
        throw db::DbFailure(db::DbFailure::Kind::Duplicate,
                            InStockRefusal(e.value().isEmpty() ? bagNo.trimmed() : e.value()), e.detail(),
                            e.table(), e.column(), e.value());
    throw e;
}

} // namespace

QString InStockRefusal(const QString& bagNo) {
    return QStringLiteral("血袋编号\"%1\"已在库存中，不能重复入库!").arg(bagNo);
}

QString NewStockInNumber(db::Connection& c) {
    return c.scalar(QStringLiteral("select SF_XK_GETLSH('XKRKDH') from DUAL")).toString();
}

// Builds one insert from the fixed stock-in columns plus those in extra. Only the values of extra
// are bound; its keys and the table name become part of the SQL text, so they must be names fixed
// in the program and never text from a user or a file.
void InsertBagInto(db::Connection& c, const QString& table, const QString& number, const Bag& bag, qint64 deptId, qint64 userId,
                   const db::Params& extra) {
    db::Params p = bagParams(number, bag);
    p.insert(QStringLiteral("XKBMBH"), deptId);
    p.insert(QStringLiteral("LRYGBH"), userId);
    QString columns, values;
    // Each turn adds one column and one placeholder, which keeps both lists in the same order: a
    // key ABC adds ", ABC" to the columns and ", :ABC" to the values.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", :") + it.key();
        p.insert(it.key(), it.value());
    }
    // A new row starts with CKZT00 '0', the state that BagNumberRefusal and RefusedBagNumbers
    // count as in stock; IsBagOut looks for '1'. The dates and times come from SYSDATE, so a wrong
    // workstation clock does not reach the row.
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(
               " (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
               "RKDW00, XKBMBH, CXZXM0, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKRQ00, RKSJ00, RKZT00, CKZT00, CKLXMC, "
               "YXRQ00, CFWZ00, BZ0000") + columns + QStringLiteral(") values (:RKDH00, :XYLYMC, :XYLYDW, :XYPZMC, :XX0000, :RHXX00, :XXZXM0, :XDBH00, "
               ":CXRQ00, :RKSL00, :RKDW00, :XKBMBH, :CXZXM0, :DJ0000, :JE0000, :LRYGBH, TO_CHAR(SYSDATE, 'YYYYMMDD'), "
               "TO_CHAR(SYSDATE, 'HH24:MI:SS'), TO_CHAR(SYSDATE, 'YYYYMMDD'), TO_CHAR(SYSDATE, 'HH24:MI:SS'), '1', '0', "
               "NULL, :YXRQ00, :CFWZ00, :BZ0000") + values + QStringLiteral(")");
    try {
        c.exec(insert, p);
    } catch (const db::DbFailure& e) {
        rethrowInStockWords(e, bag.bagNo);
    }
}

void InsertBag(db::Connection& c, const QString& number, const Bag& bag, qint64 deptId, qint64 userId) {
    InsertBagInto(c, QStringLiteral("XK_XYRK00"), number, bag, deptId, userId);
}

// Leaves the department, the entering user, the entry and stock-in times and CKZT00 as they are;
// only the values in bagParams other than the number are set.
int UpdateBag(db::Connection& c, const QString& number, const Bag& bag) {
    // Declared outside the try block because the row count is read after it. rethrowInStockWords
    // does not return, so that point is reached only when the statement succeeded.
    QSqlQuery q;
    try {
        q = c.exec(QStringLiteral(
                       "update XK_XYRK00 set XYLYMC = :XYLYMC, XYLYDW = :XYLYDW, XYPZMC = :XYPZMC, XX0000 = :XX0000, "
                       "RHXX00 = :RHXX00, XXZXM0 = :XXZXM0, YXRQ00 = :YXRQ00, XDBH00 = :XDBH00, CXRQ00 = :CXRQ00, "
                       "RKSL00 = :RKSL00, RKDW00 = :RKDW00, CXZXM0 = :CXZXM0, DJ0000 = :DJ0000, JE0000 = :JE0000, "
                       "CFWZ00 = :CFWZ00, BZ0000 = :BZ0000 where RKDH00 = :RKDH00"),
                   bagParams(number, bag));
    } catch (const db::DbFailure& e) {
        rethrowInStockWords(e, bag.bagNo);
    }
    // A result of 0 means that no row has this number, for instance because it was deleted in the
    // meantime; that raises no exception.
    return q.numRowsAffected();
}

std::optional<QVariantMap> LoadBag(db::Connection& c, const QString& number) {
    const auto rows = c.rows(QStringLiteral("select * from XK_XYRK00 where RKDH00 = :RKDH00"),
                             {{QStringLiteral("RKDH00"), number.trimmed()}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Asks in a fixed order: in stock, then the edited row's own number, then issued, then
// cross-matched. The first hit decides, and empty text means that nothing stands against the bag.
QString BagNumberRefusal(db::Connection& c, const QString& bagNo, const QString& exceptNumber) {
    const QString bag = bagNo.trimmed();
    const db::Params p{{QStringLiteral("XDBH00"), bag}, {QStringLiteral("RKDH00"), exceptNumber.trimmed()}};
    if (c.scalar(QStringLiteral("select count(*) from XK_XYRK00 where XDBH00 = :XDBH00 and CKZT00 = '0' "
                                "and RKDH00 <> COALESCE(:RKDH00, '')"),
                 p).toInt() > 0)
        return InStockRefusal(bag);
    // the row being edited keeps the bag number it has
    if (c.scalar(QStringLiteral("select count(*) from XK_XYRK00 where RKDH00 = :RKDH00 and XDBH00 = :XDBH00"), p).toInt() > 0)
        return {};
    // The two statements below have no :RKDH00 placeholder, so they get a set with the bag number
    // alone.
    const db::Params b{{QStringLiteral("XDBH00"), bag}};
    // MIN gives a single row even when a bag has several issue rows, and null when it has none;
    // null turns into empty text, which the next test reads as not issued. Only rows of type
    // '输血出库' count, so a bag that left in another way is not held back here.
    const QString issuedTo = c.scalar(QStringLiteral("select MIN(SQDH00) from XK_XYCK00 where XDBH00 = :XDBH00 "
                                                     "and CKLXMC = '输血出库'"),
                                      b).toString();
    // The two-argument form of arg fills both places in one pass, so a "%2" inside a bag number is
    // not taken for a placeholder.
    if (!issuedTo.isEmpty())
        return QStringLiteral("血袋编号\"%1\"已发给病人(申请单%2)，不能重复入库!").arg(bag, issuedTo);
    const QString matchedTo =
        c.scalar(QStringLiteral("select MIN(SQDH00) from XK_JCPXBG where XDBH00 = :XDBH00"), b).toString();
    if (!matchedTo.isEmpty())
        return QStringLiteral("血袋编号\"%1\"已配血(申请单%2)，不能重复入库!").arg(bag, matchedTo);
    return {};
}

// Gives only the set of refused numbers; the reason for a single one comes from BagNumberRefusal.
// An empty list runs no statement and gives an empty set.
QSet<QString> RefusedBagNumbers(db::Connection& c, const QStringList& bagNos) {
    constexpr qsizetype kPerStatement = 200;
    QSet<QString> refused;
    // Works in groups of 200, so 450 numbers take three statements with 200, 200 and 50 names.
    // This bounds the length of each IN list.
    for (qsizetype start = 0; start < bagNos.size(); start += kPerStatement) {
        db::Params p;
        QStringList names;
        for (qsizetype i = start; i < qMin(start + kPerStatement, bagNos.size()); ++i) {
            // Names start again at B0 in each group, because every statement has its own parameter
            // set.
            const QString name = QStringLiteral("B%1").arg(i - start);
            p.insert(name, bagNos[i].trimmed());
            names << QLatin1Char(':') + name;
        }
        const QString list = names.join(QStringLiteral(", "));
        // The list text replaces %1 in all three parts, so the same names serve the three tables.
        // The conditions on CKZT00 and CKLXMC must stay the same as in BagNumberRefusal, or the
        // two checks would disagree on a bag.
        const QList<QVariantMap> rows = c.rows(
            QStringLiteral("select XDBH00 from XK_XYRK00 where CKZT00 = '0' and XDBH00 in (%1) "
                           "union select XDBH00 from XK_XYCK00 where CKLXMC = '输血出库' and XDBH00 in (%1) "
                           "union select XDBH00 from XK_JCPXBG where XDBH00 in (%1)")
                .arg(list),
            p);
        for (const QVariantMap& r : rows)
            refused.insert(r.value(QStringLiteral("XDBH00")).toString());
    }
    return refused;
}

bool IsBagOut(db::Connection& c, const QString& number) {
    const QVariant v = c.scalar(QStringLiteral("select CKZT00 from XK_XYRK00 where RKDH00 = :RKDH00"),
                                {{QStringLiteral("RKDH00"), number.trimmed()}});
    return v.toString().trimmed() == QStringLiteral("1");
}

// Does not look at CKZT00 and does not report whether a row was there. A caller that must keep
// issued bags has to ask IsBagOut first.
void DeleteBag(db::Connection& c, const QString& number) {
    c.exec(QStringLiteral("delete from XK_XYRK00 where RKDH00 = :RKDH00"), {{QStringLiteral("RKDH00"), number.trimmed()}});
}

// The map holds only XYPZMC and XX0000, unlike the whole row from LoadBag.
std::optional<QVariantMap> NewestBag(db::Connection& c) {
    const auto rows = c.rows(c.limitRows(QStringLiteral("select XYPZMC, XX0000 from XK_XYRK00 order by RKDH00 desc"), 1));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool HasModuleRight(db::Connection& c, const QString& systemCode, const QString& moduleCode, qint64 userId) {
    try {
        // COALESCE turns a null BZ0000 into a blank, which differs from '0'; without it the
        // comparison with null would not be true and the module would be left out. The exists
        // clause keeps membership in several groups from multiplying the count.
        const QVariant n = c.scalar(
            QStringLiteral("select count(*) from XT_XTMK00 a where a.XTDM00 = :XTDM00 and a.MKDM00 = :MKDM00 "
                           "and COALESCE(a.BZ0000, ' ') <> '0' and exists (select 1 from XT_ZBQX00 b, VW_XT_YHZB00 c "
                           "where b.XTDM00 = a.XTDM00 and b.MKDM00 = a.MKDM00 and c.ZBDM00 = b.ZBDM00 and c.YGBH00 = :YGBH00)"),
            {{QStringLiteral("XTDM00"), systemCode}, {QStringLiteral("MKDM00"), moduleCode}, {QStringLiteral("YGBH00"), userId}});
        return n.toInt() > 0;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace stockin
