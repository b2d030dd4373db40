#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

// The cells of a file read for an import, as texts: a worksheet of a spreadsheet
// (.xls through FreeXL, .xlsx through the sheet's own reader) or the records of a dBASE
// file. Numbers come as their shortest decimal text, date cells as "YYYY-MM-DD" or
// "YYYY-MM-DD HH:MM:SS", dBASE dates as "YYYY.MM.DD"; texts are trimmed of nothing.
struct ImportTable {
    // Spreadsheets: row r (1-based), column c (1-based) is rows[r - 1][c - 1]; rows may be
    // shorter than the widest. dBASE files: one row per record, in the order of fieldNames.
    QList<QStringList> rows;
    QStringList fieldNames; // dBASE field names, upper-case

    // A cell's text; empty outside the table.
    QString cell(int row, int col) const;
    int rowCount() const { return int(rows.size()); }
    // A dBASE record's field by name; empty when the file lacks the field.
    QString field(int record, const QString& name) const;
};

// Reads a worksheet of an .xls or .xlsx file (by its extension): the one named (case ignored),
// or with no name the one the workbook was saved showing (the first worksheet when the workbook
// does not say). False with the reason, also when the workbook has no sheet of that name.
bool ReadSpreadsheet(const QString& path, ImportTable* table, QString* error, const QString& sheetName = {});
bool ReadXls(const QString& path, ImportTable* table, QString* error, const QString& sheetName = {});
bool ReadXlsx(const QString& path, ImportTable* table, QString* error, const QString& sheetName = {});
// The worksheet an .xls workbook was saved showing, from its window record: its name and its
// place among the workbook's worksheets. found is false when the file does not say (no window
// record, an encrypted workbook, a chart sheet selected, no compound file).
struct XlsActiveSheet {
    bool found = false;
    QString name;
    int worksheetIndex = 0;
};
XlsActiveSheet ReadXlsActiveSheet(const QString& path);
// Reads the records of a dBASE file (deleted records left out); character fields are GBK.
bool ReadDbf(const QString& path, ImportTable* table, QString* error);

// A serial date of the spreadsheet's 1900 date system as text: "YYYY-MM-DD", with
// " HH:MM:SS" when it has a time of day.
QString SerialDateText(double serial);
// A number as its shortest decimal text ("2", "1.5").
QString NumberText(double value);

} // namespace sheet
