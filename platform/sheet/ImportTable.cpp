/*
 * Reads .xls, .xlsx and .dbf files into a table of text rows, with numbers and dates already
 * turned into strings. The file extension picks the spreadsheet reader; the .xls path parses the
 * compound file itself to learn which tab was selected at the last save, then lets FreeXL read the
 * cells. A reader fills a local table and moves it to the caller's only on success, so a failed
 * read returns false and leaves the caller's table as it was. Only the .dbf path fills field
 * names, which lookups by name depend on.
 */
#include "platform/sheet/ImportTable.h"

#include "platform/sheet/Sheet.h"
#include "platform/text/Gbk.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>
#include <shapefil.h>

namespace sheet {

// Row and column count from 1. QStringList::value() yields an empty string for a column outside
// the row, so only the row needs a check here.
QString ImportTable::cell(int row, int col) const {
    if (row < 1 || row > rows.size())
        return {};
    return rows[row - 1].value(col - 1);
}

// Unlike cell(), the record counts from 0. The name is upper-cased to match the names ReadDbf
// stores; if two fields share a name, the first one is read.
QString ImportTable::field(int record, const QString& name) const {
    const int i = int(fieldNames.indexOf(name.toUpper()));
    if (i < 0 || record < 0 || record >= rows.size())
        return {};
    return rows[record].value(i);
}

QString NumberText(double value) {
    // The bound keeps the cast to qint64 in range. 42.0 gives "42", while fractions get 15
    // significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// Day 0 is 1899-12-30, so 45000 gives "2023-03-15" and 45000.5 gives "2023-03-15 12:00:00".
QString SerialDateText(double serial) {
    const qint64 days = qint64(std::floor(serial));
    // Rounding can reach 86400, as for 45000.999999; addSecs then carries into the next day, and
    // the result prints as the plain date 2023-03-16.
    const qint64 seconds = qRound64((serial - double(days)) * 86400.0);
    const QDateTime t = QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
    if (t.time() == QTime(0, 0))
        return t.date().toString(QStringLiteral("yyyy-MM-dd"));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

quint16 le16(const QByteArray& b, qsizetype at) {
    return at + 2 <= b.size() ? quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)) : 0;
}
// A read past the end gives 0xFFFFFFFF, which is not below kEnd, so sector loops stop on truncated
// data without a check of their own.
quint32 le32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? quint32(le16(b, at)) | (quint32(le16(b, at + 2)) << 16) : 0xFFFFFFFFu;
}

// The workbook stream ("Workbook", or "Book" of older files) of an .xls compound file; empty
// when the file is no compound file or lacks it.
QByteArray workbookStream(const QByteArray& file) {
    static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (file.size() < 512 || !file.startsWith(magic))
        return {};
    const int shift = le16(file, 0x1E), miniShift = le16(file, 0x20);
    // The shifts are checked before they size anything: 9 means 512-byte sectors, 6 means 64-byte
    // mini sectors.
    if (shift < 9 || shift > 16 || miniShift < 2 || miniShift >= shift)
        return {};
    const qsizetype sectorSize = qsizetype(1) << shift, miniSize = qsizetype(1) << miniShift;
    const quint32 perSector = quint32(sectorSize / 4);
    constexpr quint32 kEnd = 0xFFFFFFFE;
    // The header takes up the place of one sector, so sector 0 starts at sectorSize, hence the +
    // 1.
    auto sectorAt = [&](quint32 n) { return (qsizetype(n) + 1) * sectorSize; };
    // the allocation table, from the header's sector list and its continuation sectors
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors << le32(file, 0x4C + 4 * i);
    // The last entry of a continuation sector links to the next one, so a 512-byte sector supplies
    // 127 table sectors and one link. The guard ends a list that loops back on itself.
    for (quint32 d = le32(file, 0x44), guard = 0; d < kEnd && guard < 1u << 20; ++guard) {
        for (quint32 i = 0; i + 1 < perSector; ++i)
            fatSectors << le32(file, sectorAt(d) + 4 * i);
        d = le32(file, sectorAt(d) + 4 * (perSector - 1));
    }
    QList<quint32> fat;
    for (quint32 f : fatSectors)
        if (f < kEnd && sectorAt(f) + sectorSize <= file.size())
            for (quint32 i = 0; i < perSector; ++i)
                fat << le32(file, sectorAt(f) + 4 * i);
    // Follows a sector chain through the allocation table. Whole sectors are appended, so the
    // result can exceed the limit and stream callers cut it to size. Counting steps against the
    // table's length stops a cyclic chain.
    const auto chain = [&](quint32 start, qsizetype limit) {
        QByteArray out;
        for (quint32 s = start, steps = 0; s < kEnd && s < quint32(fat.size()) && out.size() < limit && steps <= quint32(fat.size());
             s = fat[s], ++steps) {
            if (sectorAt(s) + sectorSize > file.size())
                break;
            out += file.mid(sectorAt(s), sectorSize);
        }
        return out;
    };
    const QByteArray dir = chain(le32(file, 0x30), qsizetype(1) << 26);
    QByteArray rootStream;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        // The stored length is in bytes and includes the terminating null: "Workbook" has 18,
        // which gives 9 - 1 = 8 characters.
        const int nameBytes = qMin<int>(le16(dir, e + 64), 64);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e), qMax(0, nameBytes / 2 - 1));
        const quint8 type = quint8(dir[e + 66]);
        const quint32 start = le32(dir, e + 116), size = le32(dir, e + 120);
        if (type == 5) {
            // The root entry's chain holds the mini stream, so it has to be met before a small
            // workbook stream that is cut from it.
            rootStream = chain(start, size);
            continue;
        }
        if (type != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                          name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
            continue;
        if (size >= le32(file, 0x38))
            return chain(start, size).left(size);
        // a small stream lies in the root's mini stream
        const QByteArray miniFat = chain(le32(file, 0x3C), qsizetype(1) << 26);
        QByteArray out;
        // Mini sectors count from the start of the root's stream, with no header to skip. Their
        // links come from the mini table, where a read past the end again ends the loop.
        for (quint32 s = start, steps = 0; s < kEnd && out.size() < qsizetype(size) && steps < 1u << 20; ++steps) {
            if ((qsizetype(s) + 1) * miniSize > rootStream.size())
                break;
            out += rootStream.mid(qsizetype(s) * miniSize, miniSize);
            s = le32(miniFat, qsizetype(s) * 4);
        }
        return out.left(size);
    }
    return {};
}

} // namespace

// Sets found only when the selected tab is a worksheet; a file that cannot be opened or parsed, or
// a selected chart tab, leaves it unset.
XlsActiveSheet ReadXlsActiveSheet(const QString& path) {
    XlsActiveSheet result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    const QByteArray stream = workbookStream(f.readAll());
    // the workbook globals: the window record's selected tab and the sheets' records in tab order
    int selectedTab = -1;
    QList<QPair<QString, bool>> tabs; // name, is a worksheet
    bool biff8 = false;
    // A record is a 2-byte id, a 2-byte size and then its data. The version record precedes the
    // sheet records, whose name layout depends on it.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = le16(stream, at), size = le16(stream, at + 2);
        const QByteArray data = stream.mid(at + 4, size);
        at += 4 + size;
        if (id == 0x0809) {
            biff8 = le16(data, 0) == 0x0600;
        } else if (id == 0x002F) {
            return result; // an encrypted workbook: nothing to learn
        } else if (id == 0x003D && selectedTab < 0) {
            selectedTab = le16(data, 10);
        } else if (id == 0x0085 && data.size() >= 8) {
            const bool worksheet = quint8(data[5]) == 0;
            const int length = quint8(data[6]);
            QString name;
            if (biff8) {
                // The length counts characters, so a wide name of 3 takes 6 bytes; otherwise one
                // byte holds one character.
                const bool wide = quint8(data[7]) & 1;
                const QByteArray chars = data.mid(8, wide ? 2 * length : length);
                name = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(chars.constData()), chars.size() / 2)
                            : QString::fromLatin1(chars);
            } else {
                name = text::fromGbk(data.mid(7, length));
            }
            tabs << qMakePair(name, worksheet);
        } else if (id == 0x000A) {
            // The globals end here; the records of the individual sheets follow and are not
            // needed.
            break;
        }
    }
    if (selectedTab < 0 || selectedTab >= tabs.size() || !tabs[selectedTab].second)
        return result;
    result.found = true;
    result.name = tabs[selectedTab].first;
    // Counts only the worksheets before the selected tab: with worksheet, chart, worksheet and the
    // third tab selected, the index is 1.
    result.worksheetIndex = 0;
    for (int i = 0; i < selectedTab; ++i)
        result.worksheetIndex += tabs[i].second ? 1 : 0;
    return result;
}

bool ReadSpreadsheet(const QString& path, ImportTable* table, QString* error, const QString& sheetName) {
    // Any other extension, or none, goes to the .xls reader, which rejects what FreeXL cannot
    // open.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return ReadXlsx(path, table, error, sheetName);
    return ReadXls(path, table, error, sheetName);
}

bool ReadXls(const QString& path, ImportTable* table, QString* error, const QString& sheetName) {
    // Returns false so that callers can write return fail(...). The two-argument arg() substitutes
    // in one pass, so a "%2" inside the path stays as it is.
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("打开文件\"%1\"失败：%2").arg(path, why);
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("文件不存在"));
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return fail(QStringLiteral("不是有效的Excel工作簿"));
    // Created only once the open has succeeded, it closes the handle on each later return, early
    // failures included.
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    const auto indexOf = [&](const QString& wanted) {
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name &&
                QString::fromUtf8(name).compare(wanted, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    };
    // The first worksheet is used when no name is given and the selected tab cannot be determined
    // or matched.
    unsigned short index = 0;
    if (!sheetName.isEmpty()) {
        const int i = indexOf(sheetName);
        if (i < 0)
            return fail(QStringLiteral("工作簿中没有名为\"%1\"的工作表").arg(sheetName));
        index = (unsigned short)i;
    } else if (const XlsActiveSheet active = ReadXlsActiveSheet(path); active.found) {
        // the worksheet the workbook was saved showing; by its name, else by its place
        const int byName = indexOf(active.name);
        if (byName >= 0)
            index = (unsigned short)byName;
        else if (active.worksheetIndex < int(count))
            index = (unsigned short)active.worksheetIndex;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    // The sheet has to be selected first, since FreeXL's dimension and cell calls act on the
    // active worksheet.
    if (freexl_select_active_worksheet(handle, index) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return fail(QStringLiteral("工作簿中没有工作表"));
    ImportTable t;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList line;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return fail(QStringLiteral("无法读取第%1行第%2列").arg(r + 1).arg(c + 1));
            switch (v.type) {
            case FREEXL_CELL_INT: line << QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: line << NumberText(v.value.double_value); break;
            // FreeXL delivers dates and times as text too. fromUtf8 copies it, so the rows stay
            // valid after the handle closes.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: line << QString::fromUtf8(v.value.text_value); break;
            default: line << QString(); break;
            }
        }
        t.rows << line;
    }
    *table = std::move(t);
    return true;
}

bool ReadXlsx(const QString& path, ImportTable* table, QString* error, const QString& sheetName) {
    Sheet s;
    if (!s.loadXlsx(path, error, sheetName))
        return false;
    ImportTable t;
    const int rows = s.lastContentRow();
    for (int r = 1; r <= rows; ++r) {
        QStringList line;
        for (int c = 1; c <= s.maxCol(); ++c) {
            const QVariant v = s.value(r, c);
            // A date is stored as a plain number, and only the cell's format tells it apart: 45000
            // becomes "2023-03-15" or "45000".
            if (v.typeId() == QMetaType::Double)
                line << (s.format(r, c).date ? SerialDateText(v.toDouble()) : NumberText(v.toDouble()));
            else
                line << v.toString();
        }
        t.rows << line;
    }
    *table = std::move(t);
    return true;
}

bool ReadDbf(const QString& path, ImportTable* table, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("打开文件\"%1\"失败：%2").arg(path, why);
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("文件不存在"));
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return fail(QStringLiteral("不是有效的DBF文件"));
    ImportTable t;
    const int fields = DBFGetFieldCount(h);
    QList<char> types;
    for (int f = 0; f < fields; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, f, name, &width, &decimals);
        // Upper-cased because field() searches with an upper-cased name.
        t.fieldNames << QString::fromLatin1(name).trimmed().toUpper();
        types << DBFGetNativeFieldType(h, f);
    }
    const int records = DBFGetRecordCount(h);
    for (int r = 0; r < records; ++r) {
        // Deleted records are left out, so a row's position can differ from its record number in
        // the file.
        if (DBFIsRecordDeleted(h, r))
            continue;
        QStringList line;
        for (int f = 0; f < fields; ++f) {
            // The library reuses this buffer on the next read, so the text is converted at once.
            const char* raw = DBFReadStringAttribute(h, r, f);
            QString v = raw ? text::fromGbk(QByteArray(raw)) : QString();
            if (types[f] == 'D') {
                // stored "YYYYMMDD", given in the program's date format
                const QString d = v.trimmed();
                // "20240315" becomes "2024.03.15"; a value of another length, such as a blank
                // date, is kept trimmed.
                v = d.size() == 8 ? d.left(4) + QLatin1Char('.') + d.mid(4, 2) + QLatin1Char('.') + d.mid(6, 2) : d;
            } else if (types[f] != 'C') {
                v = v.trimmed();
            }
            line << v;
        }
        t.rows << line;
    }
    // Nothing closes this handle automatically, so a return added after the open must close it
    // first.
    DBFClose(h);
    *table = std::move(t);
    return true;
}

} // namespace sheet
