#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

// The rules of blood stock-in: expiry, price, amount, the checks before saving and the
// statements on XK_XYRK00. The stock-in window wires them to its fields.
namespace stockin {

// A product's data from BM_XYXX00.
struct ProductData {
    bool found = false;
    QString price;         // DJ0000, as decimal text
    QString negativePrice; // YXDJ00
    int shelfLife = 0;     // YXQ000
    QString shelfUnit;     // XQDW00: "天" days, anything else years
    QString unit;          // JLDW00
};
ProductData LoadProductData(db::Connection& c, const QString& productId);

// The expiry date: the collection date plus the shelf life in days ("天"), or with the shelf
// life added to its year (any other unit; 29 February becomes 28 February in a common year).
QDate ExpiryDate(const QDate& collected, int shelfLife, const QString& shelfUnit);

// The unit price for an Rh(D) text: the Rh-negative price for "阴性", else the price.
QString PriceForRh(const ProductData& product, const QString& rhText);

// quantity × unit price as the shortest decimal text; "0" when either is empty.
QString Amount(const QString& quantity, const QString& price);

// A collection date after today becomes today.
QDate ClampCollectionDate(const QDate& collected, const QDate& today);

// The typed values of one bag.
struct Bag {
    QString source;       // XYLYMC
    QString sourceUnit;   // XYLYDW
    QString product;      // XYPZMC
    QString abo;          // XX0000
    QString rh;           // RHXX00
    QString donor;        // XXZXM0
    QString bagNo;        // XDBH00
    QString collected;    // CXRQ00 "YYYYMMDD"
    QString quantity;     // RKSL00
    QString unit;         // RKDW00
    QString collector;    // CXZXM0
    QString price;        // DJ0000
    QString amount;       // JE0000
    QString storage;      // CFWZ00
    QString expiry;       // YXRQ00 "YYYYMMDD"
    QString remark;       // BZ0000
};

// The fields the checks name, for the window to focus.
enum class Field { None, Expiry, Source, SourceUnit, BagNo, Quantity, Price, Amount };
struct CheckResult {
    Field field = Field::None;
    QString message;
    bool ok() const { return field == Field::None; }
};
// The checks before saving, in their order; on success the bag of autologous blood
// ("自身贮血") gets price and amount 0.
CheckResult CheckBag(Bag& bag);

// The refusal of a bag number in stock already: "血袋编号"…"已在库存中，不能重复入库!".
QString InStockRefusal(const QString& bagNo);
// A new stock-in number from SF_XK_GETLSH('XKRKDH').
QString NewStockInNumber(db::Connection& c);
// Inserts the bag under the number (entry and stock-in date and time from the server clock).
// A bag number that another workstation stocked in since the check is refused by the database
// as a db::DbFailure (Duplicate) whose summary is InStockRefusal's, the database's text its
// detail; so is UpdateBag's.
void InsertBag(db::Connection& c, const QString& number, const Bag& bag, qint64 deptId, qint64 userId);
// The same into a table of the stock-in columns named by the program (the import's holding table),
// with further columns of that table (column name -> value, names given by the program).
void InsertBagInto(db::Connection& c, const QString& table, const QString& number, const Bag& bag, qint64 deptId,
                   qint64 userId, const db::Params& extra = {});
// Updates the bag's values of the row with that number; the number of rows changed.
int UpdateBag(db::Connection& c, const QString& number, const Bag& bag);
// The row of a stock-in number, upper-case column names; nullopt when there is none.
std::optional<QVariantMap> LoadBag(db::Connection& c, const QString& number);
// Why a bag number may not be stocked in (empty: it may), the message naming the bag: it is in
// stock already on another stock-in row than "exceptNumber" (the row being edited), or it
// was cross-matched or issued to a patient (a bag keeps its trace to its patient; the row
// being edited keeps its own bag number). A bag that left otherwise (returned to the blood
// station) may come in again. The stock-in window and the import both ask this; the database
// holds the same rule.
QString BagNumberRefusal(db::Connection& c, const QString& bagNo, const QString& exceptNumber = {});
// The numbers among a list of new bags (trimmed) that BagNumberRefusal refuses, found by one
// statement for many bags at a time, so that a long delivery list is checked at once.
QSet<QString> RefusedBagNumbers(db::Connection& c, const QStringList& bagNos);
// True when the bag of that number has left the stock (CKZT00 1).
bool IsBagOut(db::Connection& c, const QString& number);
void DeleteBag(db::Connection& c, const QString& number);
// The newest stock-in row (highest number), for proposing its product and group.
std::optional<QVariantMap> NewestBag(db::Connection& c);

// The module right: a row of XT_XTMK00 for the system and module with BZ0000 other than "0",
// granted in XT_ZBQX00 to one of the user's role groups (VW_XT_YHZB00). False when the
// tables cannot be read.
bool HasModuleRight(db::Connection& c, const QString& systemCode, const QString& moduleCode, qint64 userId);

} // namespace stockin
