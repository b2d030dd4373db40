#pragma once

#include "bloodbank/stock/StockInRules.h"
#include "platform/db/Connection.h"
#include "platform/sheet/ImportTable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The import of a blood station's delivery list into the stock: a spreadsheet with a column
// map (format "0", straight into XK_XYRK00), a spreadsheet in the delivery-list layout
// (format "1") or a dBASE file (format "2"), both into the holding table XK_XYRK00_TEMP for
// review. Every value reaches the database as a bound parameter.
namespace stockimport {

// A row that cannot be imported (a date or a number that is none); the import stops.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The map's file and section.
inline const QString kMapFile = QStringLiteral("xyrkinput.ini");
inline const QString kMapSection = QStringLiteral("XYRKGS");

// The 16 target columns of the map, in their order.
const QStringList& MapKeys();

// Target column -> map value; a missing key reads as "NULL".
using ColumnMap = QHash<QString, QString>;
ColumnMap ReadColumnMap(const QString& iniPath);
ColumnMap ColumnMapFromText(const QString& iniText);

// The first map value that is neither a constant ("空-") nor empty ("NULL") and names no
// column of the sheet's headings; empty when every value does.
QString MissingMapColumn(const ColumnMap& map, const QStringList& headings);
// The value of one target column for a sheet row by the map's rules.
QString GetMappedValue(const ColumnMap& map, const QString& target, const QStringList& headings, const QStringList& row);

// "YYYYMMDD" of a date text: year "-" month "-" day [blank time]; month and day padded to two
// digits. Empty when the text is no such date.
QString GetDate(const QString& text);
// "YYYYMMDD" of a dBASE date in the program's format (year "." month "." day); empty when none.
QString GetDate_DBF(const QString& text);
// "YYYYMMDD" of the characters 1-4, 6-7 and 9-10 of a date text; empty when that is no date.
QString DateByPosition(const QString& text);
// The text after the last ".".
QString GetFileSuffix(const QString& path);
// The file the path names; when no file has that exact name, the one in its folder whose name
// differs only in case ("XYRK.DBF" and "xyrk.dbf", as the blood station's program or a share
// may write it). Empty when there is none.
QString ExistingFileIgnoringCase(const QString& path);
// "+" or "阳性" -> "阳性", "-" or "阴性" -> "阴性", anything else empty.
QString RhText(const QString& sign);

// The product's prices and unit by its name in the dictionary "血液品种".
struct Product {
    bool found = false;
    QString price;         // DJ0000
    QString negativePrice; // YXDJ00
    QString unit;          // JLDW00
};
Product LookupProduct(db::Connection& c, const QString& name);

// A bag read from a file, with the line of the file it came from (row of the sheet, record of
// the dBASE file).
struct ListedBag {
    int line = 0;
    stockin::Bag bag;
};
// The stock-in's bag-number rule over a whole list, before anything is stocked in: throws
// ImportError naming the line and the bag number of the first bag without a number, listed
// twice, or refused by the stock-in (stockin::BagNumberRefusal).
void RefuseBagNumbers(db::Connection& c, const QList<ListedBag>& bags);

// Format "0": the sheet's headings are its first row, its rows the following ones (rows
// with no value are left out). Inserts one XK_XYRK00 row per sheet row; the number of rows.
// Throws db::DbError or ImportError; the caller rolls back.
int ImportMappedRows(db::Connection& c, const ColumnMap& map, const sheet::ImportTable& table, qint64 deptId,
                     qint64 userId);

// The holding table XK_XYRK00_TEMP is shared by every workstation: each one's rows carry its
// database session (LJBS00), and a workstation reads, copies and clears only its own.
QString HoldingKey(db::Connection& c);

// Formats "1" and "2": replaces this session's holding rows by the file's bags. Refuses the
// list by RefuseBagNumbers before the first row; stops at a product that the dictionary lacks
// (its name in missingProduct). Throws db::DbError or ImportError.
struct FillResult {
    int rows = 0;
    QString missingProduct; // set when the import stopped at a product not found
};
// The first data row of a delivery list.
constexpr int kDeliveryFirstRow = 12;
// True when a delivery-list row is no bag (empty first cell, the total or the signature row).
bool IsSkippedDeliveryRow(const QString& firstCell);
FillResult FillFromDeliveryList(db::Connection& c, const sheet::ImportTable& table, qint64 deptId, qint64 userId);
FillResult FillFromDbf(db::Connection& c, const sheet::ImportTable& table, qint64 deptId, qint64 userId);

// This session's holding rows, in the order they were read.
QList<QVariantMap> HoldingRows(db::Connection& c);
// The review's "导入": this session's holding rows into XK_XYRK00 by one statement (after the
// bag-number rule, which another workstation's stock-in may break meanwhile), then cleared;
// the number copied. Throws db::DbError or ImportError.
int CopyHoldingRows(db::Connection& c);
// The review's "取消" and a stopped import: this session's holding rows are deleted.
void DiscardHoldingRows(db::Connection& c);

} // namespace stockimport
