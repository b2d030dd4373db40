/*
 * Turns the rows of a sheet or dBASE file into bags and stocks them in. A mapped sheet goes
 * straight into XK_XYRK00, while delivery lists and dBASE files go through fillHolding into
 * XK_XYRK00_TEMP, from where CopyHoldingRows moves them on or DiscardHoldingRows drops them. Each
 * path parses its whole file before its first write and passes RefuseBagNumbers before its first
 * insert. Holding rows are found by the database session, so filling, showing, copying and
 * discarding must use the same connection. The functions neither commit nor roll back; after an
 * exception that is up to the caller.
 */
#include "bloodbank/stock/StockImport.h"

#include "app/Decimal.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/ini/IniFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace stockimport {

namespace {

// Both markers are searched for anywhere in a map value, not compared with the whole of it, and
// this one is tested first where a value is read.
const QString kNull = QStringLiteral("NULL");
const QString kConstant = QStringLiteral("空-");
constexpr int kConstantWidth = 30;

// Blanks around the names and case do not matter. When two headings are equal the leftmost column
// wins.
int headingIndex(const QStringList& headings, const QString& name) {
    for (int i = 0; i < headings.size(); ++i)
        if (headings[i].trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// "YYYYMMDD" when year, month and day make a date, else empty.
QString ymd(const QString& year, const QString& month, const QString& day) {
    bool y = false, m = false, d = false;
    const int yy = year.trimmed().toInt(&y), mm = month.trimmed().toInt(&m), dd = day.trimmed().toInt(&d);
    // The year must have four characters, so "01" is refused instead of being read as the year 1.
    // QDate refuses days that do not exist, such as February 30. Month and day may have one digit:
    // "2001", "3", "5" give "20010305".
    if (!y || !m || !d || year.trimmed().size() != 4 || !QDate(yy, mm, dd).isValid())
        return {};
    return QStringLiteral("%1%2%3").arg(yy, 4, 10, QLatin1Char('0')).arg(mm, 2, 10, QLatin1Char('0')).arg(dd, 2, 10, QLatin1Char('0'));
}

// Takes the converted date and the text it came from: an empty conversion means failure, and the
// text is there only for the message. The two-text arg fills %2 and %3 in one pass, so a "%1"
// inside a cell is not replaced.
QString requireDate(const QString& value, const QString& text, int row, const QString& what) {
    if (value.isEmpty())
        throw ImportError(QStringLiteral("第%1行的%2\"%3\"不是有效日期，导入已停止!").arg(row).arg(what, text));
    return value;
}

// Hands on the trimmed text itself and not the parsed number, so the digits stay as the file wrote
// them.
QString requireNumber(const QString& text, int row, const QString& what) {
    const QString t = text.trimmed();
    if (!Decimal::parse(t))
        throw ImportError(QStringLiteral("第%1行的%2\"%3\"不是数字，导入已停止!").arg(row).arg(what, text));
    return t;
}

// The bag of a delivery-list row or dBASE record with the values every such import shares.
stockin::Bag stationBag() {
    stockin::Bag b;
    b.source = QStringLiteral("血站送血");
    b.sourceUnit = QStringLiteral("血站");
    b.collector = QStringLiteral("XXXX");
    return b;
}

// Price and amount from the product; false when the dictionary lacks it.
bool applyProduct(db::Connection& c, stockin::Bag& b, bool unitFromProduct, QHash<QString, Product>& products) {
    // The cache is keyed by the trimmed name, the same form LookupProduct searches for.
    auto known = products.constFind(b.product.trimmed());
    if (known == products.constEnd())
        known = products.insert(b.product.trimmed(), LookupProduct(c, b.product));
    const Product& p = *known;
    if (!p.found)
        return false;
    // Only "阴性" takes the negative price; an empty or unknown Rh takes the regular one.
    b.price = b.rh == QStringLiteral("阴性") ? p.negativePrice : p.price;
    // LookupProduct leaves a price empty when the dictionary holds no number there; the bag then
    // counts with price 0 and the import goes on.
    if (b.price.isEmpty())
        b.price = QStringLiteral("0");
    // The delivery list brings a unit of its own, which must not be overwritten; the dBASE import
    // reads none from its file.
    if (unitFromProduct)
        b.unit = p.unit;
    b.amount = stockin::Amount(b.quantity, b.price);
    return true;
}

const QString kHolding = QStringLiteral("XK_XYRK00_TEMP");

db::Params keyParam(const QString& key) { return {{QStringLiteral("LJBS00"), key}}; }

// Formats "1" and "2": this workstation's holding rows replaced by the bags read, priced by
// their product.
FillResult fillHolding(db::Connection& c, QList<ListedBag>& bags, bool unitFromProduct, qint64 deptId, qint64 userId) {
    FillResult result;
    const QString key = HoldingKey(c);
    // Rows of an earlier file would otherwise be mixed with the new ones. This comes before the
    // checks, so a refused list has already removed the old rows unless the caller rolls back.
    c.exec(QStringLiteral("delete from XK_XYRK00_TEMP where LJBS00 = :LJBS00"), keyParam(key));
    RefuseBagNumbers(c, bags);
    QHash<QString, Product> products; // each product of the list looked up once
    for (ListedBag& listed : bags) {
        // Stops without an exception, and the bags before this one stay in the holding table: if
        // the third bag's product is unknown, rows is 2. The caller must look at missingProduct
        // before it offers the rows for review.
        if (!applyProduct(c, listed.bag, unitFromProduct, products)) {
            result.missingProduct = listed.bag.product;
            return result;
        }
        // The stock-in number is drawn here already; CopyHoldingRows carries it over unchanged.
        stockin::InsertBagInto(c, kHolding, stockin::NewStockInNumber(c), listed.bag, deptId, userId, keyParam(key));
        ++result.rows;
    }
    return result;
}

} // namespace

// Oracle's number for the current session. After a reconnect it differs, and rows held under the
// old one are no longer found.
QString HoldingKey(db::Connection& c) {
    return c.scalar(QStringLiteral("select USERENV('SESSIONID') from DUAL")).toString().trimmed();
}

void RefuseBagNumbers(db::Connection& c, const QList<ListedBag>& bags) {
    QStringList numbers;
    for (const ListedBag& listed : bags)
        if (!listed.bag.bagNo.trimmed().isEmpty())
            numbers << listed.bag.bagNo.trimmed();
    // Asks once for the whole list; the single query for the reason below runs only for numbers in
    // this set.
    const QSet<QString> refused = stockin::RefusedBagNumbers(c, numbers);
    QHash<QString, int> seen;
    for (const ListedBag& listed : bags) {
        const QString line = QString::number(listed.line);
        const QString bagNo = listed.bag.bagNo.trimmed();
        if (bagNo.isEmpty())
            throw ImportError(QStringLiteral("第%1行没有血袋编号，导入已停止!").arg(line));
        if (const auto first = seen.constFind(bagNo); first != seen.constEnd())
            throw ImportError(QStringLiteral("第%1行的血袋编号\"%2\"与第%3行重复，不能重复入库，导入已停止!")
                                  .arg(line, bagNo, QString::number(*first)));
        seen.insert(bagNo, listed.line);
        // the stock-in's own rule: in stock, cross-matched or issued to a patient
        if (const QString why = refused.contains(bagNo) ? stockin::BagNumberRefusal(c, bagNo) : QString(); !why.isEmpty())
            throw ImportError(QStringLiteral("第%1行的%2，导入已停止!").arg(line, why.endsWith(QLatin1Char('!')) ? why.chopped(1) : why));
    }
}

const QStringList& MapKeys() {
    static const QStringList keys = {
        QStringLiteral("XYLYMC"), QStringLiteral("XYLYDW"), QStringLiteral("XYPZMC"), QStringLiteral("XX0000"),
        QStringLiteral("RHXX00"), QStringLiteral("XXZXM0"), QStringLiteral("XDBH00"), QStringLiteral("CXRQ00"),
        QStringLiteral("RKSL00"), QStringLiteral("RKDW00"), QStringLiteral("CXZXM0"), QStringLiteral("DJ0000"),
        QStringLiteral("JE0000"), QStringLiteral("YXRQ00"), QStringLiteral("CFWZ00"), QStringLiteral("BZ0000")};
    return keys;
}

namespace {
// Puts in each of the MapKeys, so an ini file without the section yields a full map of "NULL"
// values and not an empty one.
ColumnMap mapOf(const ini::IniFile& f) {
    ColumnMap m;
    for (const QString& k : MapKeys())
        m.insert(k, f.readString(kMapSection, k, kNull));
    return m;
}
} // namespace

ColumnMap ReadColumnMap(const QString& iniPath) { return mapOf(ini::IniFile(iniPath)); }
ColumnMap ColumnMapFromText(const QString& iniText) { return mapOf(ini::IniFile::fromText(iniText)); }

// Meant to run before ImportMappedRows, which does not call it: there a value that names no
// heading just reads as empty. What comes back is the heading looked for, not the target column.
QString MissingMapColumn(const ColumnMap& map, const QStringList& headings) {
    for (const QString& k : MapKeys()) {
        const QString v = map.value(k, kNull);
        if (v.contains(kConstant) || v.contains(kNull))
            continue;
        if (headingIndex(headings, v) < 0)
            return v;
    }
    return {};
}

QString GetMappedValue(const ColumnMap& map, const QString& target, const QStringList& headings, const QStringList& row) {
    const QString v = map.value(target, kNull);
    // An unmapped price or amount must still get through requireNumber in ImportMappedRows, hence
    // "0"; other targets are left empty.
    if (v.contains(kNull))
        return target == QStringLiteral("DJ0000") || target == QStringLiteral("JE0000") ? QStringLiteral("0") : QString();
    // The text behind the marker is the value for each row, cut to 30 characters: "空-血站" gives
    // "血站" whatever the sheet holds.
    if (v.contains(kConstant))
        return v.mid(v.indexOf(kConstant) + kConstant.size()).left(kConstantWidth);
    const int i = headingIndex(headings, v);
    // QStringList::value gives an empty text when the row has fewer cells than the headings.
    return i < 0 ? QString() : row.value(i).trimmed();
}

QString GetDate(const QString& text) {
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return {};
    // the day ends at the first blank, or with the text when the date has no time
    QString day = t.mid(parts[0].size() + parts[1].size() + 2);
    // The day is taken from behind the second "-", so a time may follow it. In "2001-3-5 08:30"
    // that is position 4 + 1 + 2 = 7, "5 08:30", which is cut to "5" and gives "20010305".
    const int blank = int(day.indexOf(QLatin1Char(' ')));
    if (blank >= 0)
        day = day.left(blank);
    return ymd(parts[0], parts[1], day);
}

QString GetDate_DBF(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 3)
        return {};
    // Two characters are enough for the day and drop a time behind it: "05 00:00" gives "05", and
    // "5 00:00" gives "5 ", which ymd trims.
    return ymd(parts[0], parts[1], parts[2].left(2));
}

// The separators are not looked at, so "2001-03-05" and "2001/03/05" both give "20010305". Month
// and day must be padded: "2001-3-5" has only 8 characters and gives an empty text.
QString DateByPosition(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() < 10)
        return {};
    return ymd(t.mid(0, 4), t.mid(5, 2), t.mid(8, 2));
}

QString GetFileSuffix(const QString& path) {
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString ExistingFileIgnoringCase(const QString& path) {
    const QFileInfo info(path);
    // The exact name goes first, so a folder holding both spellings gives the one asked for.
    if (info.isFile())
        return path;
    if (info.fileName().isEmpty())
        return {};
    const QDir folder = info.dir();
    if (!folder.exists())
        return {};
    // Returns the name as the folder spells it, which a file system that tells case apart needs
    // for opening. If several names differ only in case, the first one listed is taken.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

QString RhText(const QString& sign) {
    const QString s = sign.trimmed();
    if (s == QStringLiteral("+") || s == QStringLiteral("阳性"))
        return QStringLiteral("阳性");
    if (s == QStringLiteral("-") || s == QStringLiteral("阴性"))
        return QStringLiteral("阴性");
    return {};
}

Product LookupProduct(db::Connection& c, const QString& name) {
    Product p;
    const auto rows = c.rows(QStringLiteral(
        "select b.DJ0000, b.YXDJ00, b.JLDW00 from BM_TYZD00 a join BM_XYXX00 b on b.NBBH00 = a.NBBH00 "
        "where a.ZDMC00 = '血液品种' and a.MC0000 = :MC0000"),
        {{QStringLiteral("MC0000"), name.trimmed()}});
    if (rows.isEmpty())
        return p;
    // A NULL or unreadable price becomes an empty text, apart from a real 0; applyProduct decides
    // what that means.
    auto number = [](const QVariant& v) {
        const auto d = Decimal::fromVariant(v);
        return d ? d->toString() : QString();
    };
    p.found = true;
    p.price = number(rows.first().value(QStringLiteral("DJ0000")));
    p.negativePrice = number(rows.first().value(QStringLiteral("YXDJ00")));
    p.unit = rows.first().value(QStringLiteral("JLDW00")).toString().trimmed();
    return p;
}

int ImportMappedRows(db::Connection& c, const ColumnMap& map, const sheet::ImportTable& table, qint64 deptId,
                     qint64 userId) {
    if (table.rowCount() == 0)
        return 0;
    // The headings are read once and serve to find the cells of each row below, so columns may
    // stand in any order in the sheet.
    const QStringList headings = table.rows.first();
    QList<ListedBag> bags;
    for (int r = 1; r < table.rowCount(); ++r) {
        const QStringList& row = table.rows[r];
        // Has to come before the date checks, which would stop the import at a blank row. Skipped
        // rows still count, so line numbers in messages match the sheet.
        if (std::all_of(row.begin(), row.end(), [](const QString& v) { return v.trimmed().isEmpty(); }))
            continue;
        auto value = [&](const char* target) { return GetMappedValue(map, QString::fromLatin1(target), headings, row); };
        stockin::Bag b;
        b.source = value("XYLYMC");
        b.sourceUnit = value("XYLYDW");
        b.product = value("XYPZMC");
        b.abo = value("XX0000");
        b.rh = value("RHXX00");
        b.donor = value("XXZXM0");
        b.bagNo = value("XDBH00");
        const int line = r + 1;
        b.collected = requireDate(DateByPosition(value("CXRQ00")), value("CXRQ00"), line, QStringLiteral("采血日期"));
        b.expiry = requireDate(DateByPosition(value("YXRQ00")), value("YXRQ00"), line, QStringLiteral("有效日期"));
        b.quantity = requireNumber(value("RKSL00"), line, QStringLiteral("数量"));
        b.unit = value("RKDW00");
        b.collector = value("CXZXM0");
        b.price = requireNumber(value("DJ0000"), line, QStringLiteral("单价"));
        // The amount is the sheet's own, or "0" when unmapped; it is not worked out from quantity
        // and price as in fillHolding.
        b.amount = requireNumber(value("JE0000"), line, QStringLiteral("金额"));
        // storage place and remark are always stored empty
        bags << ListedBag{line, b};
    }
    // every bag number is checked before the first bag is stocked in
    RefuseBagNumbers(c, bags);
    // By now the whole sheet is parsed and checked, so what can still fail here is the database,
    // and the caller's rollback then removes the bags already inserted.
    for (const ListedBag& listed : bags)
        stockin::InsertBag(c, stockin::NewStockInNumber(c), listed.bag, deptId, userId);
    return int(bags.size());
}

// Looks for the words anywhere in the cell, so text around them does not matter, but the total's
// heading must have exactly two blanks inside.
bool IsSkippedDeliveryRow(const QString& firstCell) {
    const QString t = firstCell.trimmed();
    return t.isEmpty() || t.contains(QStringLiteral("合  计")) || t.contains(QStringLiteral("发血人"));
}

FillResult FillFromDeliveryList(db::Connection& c, const sheet::ImportTable& table, qint64 deptId, qint64 userId) {
    QList<ListedBag> bags;
    // Rows and columns are counted from 1 here, hence the "<=", and r itself serves as the line
    // number in messages.
    for (int r = kDeliveryFirstRow; r <= table.rowCount(); ++r) {
        if (IsSkippedDeliveryRow(table.cell(r, 1)))
            continue;
        stockin::Bag b = stationBag();
        b.bagNo = table.cell(r, 1).trimmed();
        b.product = table.cell(r, 3).trimmed();
        b.abo = table.cell(r, 5).trimmed();
        const QString sign = table.cell(r, 6).trimmed();
        // Reads only the two signs. Other text, including the words RhText takes, leaves rh empty,
        // and applyProduct then uses the regular price.
        b.rh = sign == QStringLiteral("+") ? QStringLiteral("阳性") : sign == QStringLiteral("-") ? QStringLiteral("阴性") : QString();
        b.quantity = requireNumber(table.cell(r, 7), r, QStringLiteral("数量"));
        b.unit = table.cell(r, 8).trimmed();
        b.donor = table.cell(r, 9).trimmed();
        b.collected = requireDate(GetDate(table.cell(r, 10)), table.cell(r, 10), r, QStringLiteral("采血日期"));
        b.expiry = requireDate(GetDate(table.cell(r, 11)), table.cell(r, 11), r, QStringLiteral("有效日期"));
        b.remark = table.cell(r, 12).trimmed();
        bags << ListedBag{r, b};
    }
    return fillHolding(c, bags, false, deptId, userId);
}

FillResult FillFromDbf(db::Connection& c, const sheet::ImportTable& table, qint64 deptId, qint64 userId) {
    QList<ListedBag> bags;
    for (int r = 0; r < table.rowCount(); ++r) {
        // Records are counted from 0 in the table but from 1 in messages.
        const int line = r + 1;
        stockin::Bag b = stationBag();
        b.bagNo = table.field(r, QStringLiteral("CODE")).trimmed();
        b.product = table.field(r, QStringLiteral("ELEMENT")).trimmed();
        b.abo = table.field(r, QStringLiteral("BTYPE")).trimmed();
        b.rh = RhText(table.field(r, QStringLiteral("RHO")));
        b.quantity = requireNumber(table.field(r, QStringLiteral("BNUM")), line, QStringLiteral("数量"));
        b.donor = table.field(r, QStringLiteral("NAME")).trimmed();
        b.collected = requireDate(GetDate_DBF(table.field(r, QStringLiteral("GET_DATE"))),
                                  table.field(r, QStringLiteral("GET_DATE")), line, QStringLiteral("采血日期"));
        b.expiry = requireDate(GetDate_DBF(table.field(r, QStringLiteral("END_DATE"))),
                               table.field(r, QStringLiteral("END_DATE")), line, QStringLiteral("有效日期"));
        bags << ListedBag{line, b};
    }
    // The unit has not been set above, so it is taken from the product.
    return fillHolding(c, bags, true, deptId, userId);
}

QList<QVariantMap> HoldingRows(db::Connection& c) {
    // fillHolding draws the stock-in numbers in list order, so sorting by them follows the file as
    // long as the numbers rise.
    return c.rows(QStringLiteral("select * from XK_XYRK00_TEMP where LJBS00 = :LJBS00 order by RKDH00"), keyParam(HoldingKey(c)));
}

int CopyHoldingRows(db::Connection& c) {
    // Read once, so that the check, the copy and the clearing all work on the same rows.
    const db::Params key = keyParam(HoldingKey(c));
    // another workstation may have stocked in one of the bags since the list was read
    QList<ListedBag> bags;
    const auto held = c.rows(QStringLiteral("select XDBH00 from XK_XYRK00_TEMP where LJBS00 = :LJBS00 order by RKDH00"), key);
    for (const QVariantMap& row : held) {
        stockin::Bag b;
        b.bagNo = row.value(QStringLiteral("XDBH00")).toString();
        bags << ListedBag{int(bags.size()) + 1, b};
    }
    RefuseBagNumbers(c, bags);
    // The two column lists must match position by position. LJBS00 is left out, as it only marks
    // whose holding row it is.
    QSqlQuery q = c.exec(QStringLiteral(
        "insert into XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, "
        "XKBMBH, CXZXM0, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKRQ00, RKSJ00, RKZT00, CKZT00, CKLXMC, CFWZ00, YXRQ00, BZ0000) "
        "select RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, XKBMBH, CXZXM0, "
        "DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKRQ00, RKSJ00, RKZT00, CKZT00, CKLXMC, CFWZ00, YXRQ00, BZ0000 "
        "from XK_XYRK00_TEMP where LJBS00 = :LJBS00"),
        key);
    const int copied = q.numRowsAffected();
    // Without this a second copy would try to stock in the same bags again.
    c.exec(QStringLiteral("delete from XK_XYRK00_TEMP where LJBS00 = :LJBS00"), key);
    return copied;
}

void DiscardHoldingRows(db::Connection& c) {
    c.exec(QStringLiteral("delete from XK_XYRK00_TEMP where LJBS00 = :LJBS00"), keyParam(HoldingKey(c)));
}

} // namespace stockimport
