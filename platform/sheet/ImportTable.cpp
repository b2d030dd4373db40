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

QString ImportTable::cell(int row, int col) const {
    if (row < 1 || row > rows.size())
        return {};
    return rows[row - 1].value(col - 1);
}

QString ImportTable::field(int record, const QString& name) const {
    const int i = int(fieldNames.indexOf(name.toUpper()));
    if (i < 0 || record < 0 || record >= rows.size())
        return {};
    return rows[record].value(i);
}

QString NumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString SerialDateText(double serial) {
    const qint64 days = qint64(std::floor(serial));
    const qint64 seconds = qRound64((serial - double(days)) * 86400.0);
    const QDateTime t = QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
    if (t.time() == QTime(0, 0))
        return t.date().toString(QStringLiteral("yyyy-MM-dd"));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool ReadSpreadsheet(const QString& path, ImportTable* table, QString* error, const QString& sheetName) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return ReadXlsx(path, table, error, sheetName);
    return ReadXls(path, table, error, sheetName);
}

bool ReadXls(const QString& path, ImportTable* table, QString* error, const QString& sheetName) {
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
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned short index = 0;
    if (!sheetName.isEmpty()) {
        unsigned int count = 0;
        if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            count = 0;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name &&
                QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0) {
                index = (unsigned short)i;
                found = true;
            }
        }
        if (!found)
            return fail(QStringLiteral("工作簿中没有名为\"%1\"的工作表").arg(sheetName));
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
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
        t.fieldNames << QString::fromLatin1(name).trimmed().toUpper();
        types << DBFGetNativeFieldType(h, f);
    }
    const int records = DBFGetRecordCount(h);
    for (int r = 0; r < records; ++r) {
        if (DBFIsRecordDeleted(h, r))
            continue;
        QStringList line;
        for (int f = 0; f < fields; ++f) {
            const char* raw = DBFReadStringAttribute(h, r, f);
            QString v = raw ? text::fromGbk(QByteArray(raw)) : QString();
            if (types[f] == 'D') {
                // stored "YYYYMMDD", given in the program's date format
                const QString d = v.trimmed();
                v = d.size() == 8 ? d.left(4) + QLatin1Char('.') + d.mid(4, 2) + QLatin1Char('.') + d.mid(6, 2) : d;
            } else if (types[f] != 'C') {
                v = v.trimmed();
            }
            line << v;
        }
        t.rows << line;
    }
    DBFClose(h);
    *table = std::move(t);
    return true;
}

} // namespace sheet
