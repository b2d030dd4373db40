#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

class TExpandComboBox;
class TSkinExpandComboBox;
class QComboBox;
class QDateEdit;
class QPrinter;

// Dates and times.
QString DateToText(const QDate& date, bool withSeparators);
// A date edit's text "YYYY-MM-DD" (any separators) as "YYYYMMDD".
QString DateEditToText(const QString& editText);
QString DateEditToText(const QDateEdit* edit);
// "YYYYMMDD" as "YYYY.MM.DD".
QString FormatDateText(const QString& yyyymmdd);
// Hours, minutes and seconds without leading zeros: 08:05:03 gives "8:5:3".
QString TimeToText(const QTime& time);

// Text; lengths count bytes as GBK does.
QString IfThenText(bool flag, const QString& a, const QString& b);
QString PadLeft(const QString& text, int length, QChar fill);
QString PadRight(const QString& text, int length, QChar fill);
QString PadWithText(const QString& text, const QString& fill, int length, int side);
// Exactly the width: blanks added, or cut without splitting a double-byte character.
QString FitText(const QString& text, int width, bool alignRight);
bool IsDigitsOnly(const QString& text);
bool IsNumberText(const QString& text);

// Rounds half away from zero by decimal text arithmetic (1.005 gives 1.01).
double RoundHalfUp(double value, int decimals);

// Value combos filled from two columns of a table. Table, columns and condition come from
// the calling window's code, never from typed text.
void FillSkinComboFromTable(TSkinExpandComboBox* combo, const QString& table, const QString& where,
                            const QString& displayColumn, const QString& codeColumn, int itemIndex, bool addBlank);
void FillExpandComboFromTable(TExpandComboBox* combo, const QString& table, const QString& where,
                              const QString& displayColumn, const QString& codeColumn, int itemIndex, bool addFirst,
                              const QString& firstText = {}, const QString& firstValue = {});
void SetFlagComboIndex(int flag, QComboBox* combo);

// True when one of the main window's child windows has this name, whatever its case.
bool IsMDIChildOpen(const QString& name);

// A grid's sort markers, in the order in which they were set: the field and whether it is
// the "up" (descending) marker.
using GridSortMarkers = QList<QPair<QString, bool>>;
// The last line of a statement with its ORDER BY replaced by the markers' order. "ORDER" is
// searched in capitals from the second character on, as the windows write it.
QString ApplyGridSortOrder(const QString& lastLine, const GridSortMarkers& markers);

// The printer that printing uses unless a dialog chose another.
QPrinter* CurrentPrinter();
// Sets the current printer's paper size in tenths of a millimetre.
void SetPrinterPaperSize(int width, int length);
