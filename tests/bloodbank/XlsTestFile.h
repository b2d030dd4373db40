/*
 * Cells pass through two layers on their way to disk. The workbook step turns sheets into one
 * stream of records, workbook-wide ones first and then a block for each sheet; the container step
 * pads that stream to whole sectors and adds a header, a sector chain and a directory so that it
 * can be found by name. The write functions run both and save the result. Text is stored once in a
 * shared table and cells refer to it by index, while dates are plain numbers that only their cell
 * format marks as dates.
 */
#pragma once

// Writes small .xls workbooks for the import tests: one worksheet of text, number and date
// cells in the BIFF8 format inside a compound file, as spreadsheet programs save them.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <variant>

namespace xlstest {

// A cell: text, number, or a date (with a time when it has one).
struct Cell {
    // The kind decides which field counts: text for Text, number for Number, Date and DateTime,
    // neither for Empty.
    enum Kind { Empty, Text, Number, Date, DateTime } kind = Empty;
    QString text;
    double number = 0;
};
inline Cell text(const QString& t) { return {Cell::Text, t, 0}; }
inline Cell number(double v) { return {Cell::Number, {}, v}; }
// Counting days from 30 December 1899 gives the serial numbers spreadsheets use from 1 March 1900
// on, which is day 61.
inline Cell date(const QDate& d) { return {Cell::Date, {}, double(QDate(1899, 12, 30).daysTo(d))}; }
inline Cell dateTime(const QDate& d, int hour, int minute) {
    // The time is a fraction of the day's 1440 minutes: 18:00 is 1080 / 1440, so it adds 0.75.
    return {Cell::DateTime, {}, double(QDate(1899, 12, 30).daysTo(d)) + (hour * 60 + minute) / 1440.0};
}

namespace detail {
// Low byte first, as both formats require: 0x0809 becomes 09 08.
inline void u16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
inline void u32(QByteArray& b, quint32 v) { u16(b, quint16(v & 0xFFFF)); u16(b, quint16(v >> 16)); }
// The size field counts the data without the four bytes of id and size. Data is never split over
// continuation records, so it has to fit in one.
inline void record(QByteArray& b, quint16 id, const QByteArray& data) {
    u16(b, id);
    u16(b, quint16(data.size()));
    b.append(data);
}
inline QByteArray bof(quint16 type) {
    QByteArray d;
    u16(d, 0x0600); u16(d, type); u16(d, 0x0DBB); u16(d, 0x07CC); u32(d, 0); u32(d, 0x06);
    return d;
}
inline QByteArray xf(quint16 format, bool style) {
    QByteArray d;
    u16(d, 0); u16(d, format); u16(d, style ? 0xFFF5 : 0x0001);
    d.append(QByteArray(14, '\0'));
    return d;
}
inline QByteArray utf16(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        u16(b, c.unicode());
    return b;
}
} // namespace detail

// A worksheet: its name and rows[r][c], the cell of row r + 1, column c + 1.
struct Sheet {
    QString name;
    QList<QList<Cell>> rows;
};

// The workbook's bytes: its worksheets in order, the one at activeSheet selected (the
// workbook's window record names it, as a spreadsheet program saves the sheet it shows).
inline QByteArray workbook(const QList<Sheet>& sheets, int activeSheet = 0) {
    using namespace detail;
    // shared strings
    QStringList strings;
    // Collects each distinct text once, in order of first use; its place in this list is the index
    // the cells store.
    for (const Sheet& s : sheets)
        for (const auto& row : s.rows)
            for (const Cell& c : row)
                if (c.kind == Cell::Text && !strings.contains(c.text))
                    strings << c.text;
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    { QByteArray d; u16(d, 1200); record(globals, 0x0042, d); }
    {
        QByteArray d;
        u16(d, 0); u16(d, 0); u16(d, 0x4000); u16(d, 0x2000); u16(d, 0x0038);
        u16(d, quint16(activeSheet)); u16(d, 0); u16(d, 1); u16(d, 600);
        record(globals, 0x003D, d);
    }
    { QByteArray d; u16(d, 0); record(globals, 0x0022, d); }
    // Cells name their format by position in this list, so these sixteen style entries must come
    // first for the cell formats to land on 16, 17 and 18.
    for (int i = 0; i < 16; ++i)
        record(globals, 0x00E0, xf(0, true));
    record(globals, 0x00E0, xf(0, false));  // 16: general
    record(globals, 0x00E0, xf(14, false)); // 17: date
    record(globals, 0x00E0, xf(22, false)); // 18: date and time
    // Where each sheet's entry starts in globals; its position field is filled in later, once the
    // sheet's place is known.
    QList<int> boundsheetAt;
    for (const Sheet& s : sheets) {
        boundsheetAt << int(globals.size());
        QByteArray d;
        u32(d, 0);
        d.append(char(0)).append(char(0)).append(char(s.name.size())).append(char(1)).append(utf16(s.name));
        record(globals, 0x0085, d);
    }
    {
        QByteArray d;
        u32(d, quint32(strings.size())); u32(d, quint32(strings.size()));
        for (const QString& s : strings) { u16(d, quint16(s.size())); d.append(char(1)); d.append(utf16(s)); }
        record(globals, 0x00FC, d);
    }
    record(globals, 0x000A, {});
    // The globals open the stream, so offsets noted in boundsheetAt stay valid here. Adding 4 to
    // one skips the record's id and size and reaches the position field written as 0 above.
    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        const auto& rows = sheets[i].rows;
        // the sheet's position in the workbook stream
        qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + boundsheetAt[i] + 4);
        QByteArray sheet;
        record(sheet, 0x0809, bof(0x0010));
        // The dimension record takes the widest row and gives its ends as one past the last: 3
        // rows, the longest of 4 cells, are stored as 0 to 3 and 0 to 4.
        int cols = 0;
        for (const auto& row : rows)
            cols = qMax(cols, int(row.size()));
        { QByteArray d; u32(d, 0); u32(d, quint32(rows.size())); u16(d, 0); u16(d, quint16(cols)); u16(d, 0); record(sheet, 0x0200, d); }
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                // An empty cell gets no record but still takes up its column, so the cells after
                // it keep their places.
                const Cell& cell = rows[r][c];
                QByteArray d;
                u16(d, quint16(r)); u16(d, quint16(c));
                if (cell.kind == Cell::Text) {
                    u16(d, 16); u32(d, quint32(strings.indexOf(cell.text)));
                    record(sheet, 0x00FD, d);
                } else if (cell.kind != Cell::Empty) {
                    u16(d, cell.kind == Cell::Date ? 17 : cell.kind == Cell::DateTime ? 18 : 16);
                    double v = cell.number;
                    char raw[8];
                    memcpy(raw, &v, 8);
                    d.append(raw, 8);
                    record(sheet, 0x0203, d);
                }
            }
        record(sheet, 0x000A, {});
        stream += sheet;
    }
    return stream;
}

inline QByteArray workbook(const QList<QList<Cell>>& rows, const QString& sheetName = QStringLiteral("Sheet1")) {
    return workbook(QList<Sheet>{{sheetName, rows}});
}

// The compound file holding the workbook stream (at least 4096 bytes, so in ordinary sectors).
inline QByteArray compoundFile(QByteArray stream) {
    using namespace detail;
    // Streams under 4096 bytes would be looked up in the mini stream, which this file doesn't
    // have, so short ones are declared as 4096 and filled with zeros.
    const quint32 streamSize = quint32(qMax<qsizetype>(stream.size(), 4096));
    stream.resize(((streamSize + 511) / 512) * 512, '\0');
    // Sector 0 is the allocation table, 1 to k the workbook, k + 1 the directory. A stream of 5000
    // bytes is padded to 5120, so k is 10 and the directory is sector 11.
    const quint32 k = quint32(stream.size() / 512);
    const quint32 dirSector = k + 1;
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    u16(header, 0x003E); u16(header, 0x0003); u16(header, 0xFFFE); u16(header, 9); u16(header, 6);
    header.append(QByteArray(6, '\0'));
    u32(header, 0); u32(header, 1); u32(header, dirSector); u32(header, 0); u32(header, 0x1000);
    u32(header, 0xFFFFFFFE); u32(header, 0); u32(header, 0xFFFFFFFE); u32(header, 0);
    // The first table slot points to sector 0; the 108 unused ones fill the header to 512 bytes.
    u32(header, 0);
    for (int i = 1; i < 109; ++i)
        u32(header, 0xFFFFFFFF);
    // Each entry names the sector that follows its own. One table sector holds 128 entries, two of
    // them for the table and the directory, so k may be at most 126.
    QByteArray fat;
    u32(fat, 0xFFFFFFFD);
    for (quint32 i = 1; i < k; ++i)
        u32(fat, i + 1);
    u32(fat, 0xFFFFFFFE); // end of the workbook
    u32(fat, 0xFFFFFFFE); // the directory
    while (fat.size() < 512)
        u32(fat, 0xFFFFFFFF);
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n = utf16(name);
        if (!name.isEmpty())
            u16(n, 0);
        e.append(n);
        e.append(QByteArray(64 - n.size(), '\0'));
        // The length is in bytes and includes the closing null: "Workbook" gives 18.
        u16(e, quint16(n.size()));
        e.append(char(type)).append(char(type ? 1 : 0));
        u32(e, 0xFFFFFFFF); u32(e, 0xFFFFFFFF); u32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        u32(e, start); u32(e, size); u32(e, 0);
        return e;
    };
    // Four entries of 128 bytes fill the directory sector. The root's child is entry 1, the
    // workbook, whose data starts at sector 1.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
                     entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, streamSize) +
                     entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    return header + fat + stream + dir;
}

// Replaces an existing file at path; returns false if it can't be opened or nothing is written.
inline bool write(const QString& path, const QList<Sheet>& sheets, int activeSheet) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(compoundFile(workbook(sheets, activeSheet))) > 0;
}

inline bool write(const QString& path, const QList<QList<Cell>>& rows, const QString& sheetName = QStringLiteral("Sheet1")) {
    return write(path, QList<Sheet>{{sheetName, rows}}, 0);
}

} // namespace xlstest
