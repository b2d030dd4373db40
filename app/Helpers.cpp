/*
 * Small helpers shared by the windows: they turn dates and text into fixed layouts, round numbers,
 * fill combos from the database and set up the printer. Text widths are measured in GBK bytes, so
 * a Chinese character counts as two columns when padding or cutting. Rounding works on decimal
 * text instead of binary fractions. The combo fillers share one routine that runs its query
 * through the common query object of frmDB. The printer is a single object that later calls reuse
 * together with its settings.
 */
#include "app/Helpers.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "controls/ExpandComboBox.h"
#include "platform/text/Gbk.h"

#include <QApplication>
#include <QDateEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

// Month and day are padded to two digits, the year is not. 5 March 2024 gives "2024.03.05" with
// separators and "20240305" without.
QString DateToText(const QDate& date, bool withSeparators) {
    const QString sep = withSeparators ? QStringLiteral(".") : QString();
    return QString::number(date.year()) + sep + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + sep +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Picks characters by position and skips the 5th and 8th, whatever they are: "2024-03-05" gives
// "20240305". Shorter text gives a shorter result, since mid() past the end is empty.
QString DateEditToText(const QString& editText) { return editText.mid(0, 4) + editText.mid(5, 2) + editText.mid(8, 2); }

QString DateEditToText(const QDateEdit* edit) {
    return edit ? DateToText(edit->date(), false) : QString();
}

// The length is not checked, so the two dots are there even for empty text, which gives "..".
QString FormatDateText(const QString& yyyymmdd) {
    return yyyymmdd.mid(0, 4) + QLatin1Char('.') + yyyymmdd.mid(4, 2) + QLatin1Char('.') + yyyymmdd.mid(6, 2);
}

QString TimeToText(const QTime& time) {
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

QString IfThenText(bool flag, const QString& a, const QString& b) { return flag ? a : b; }

// Returns text that is already wide enough unchanged, never cut. A double-byte fill can pass the
// length by one: width 3 filled towards 6 goes 3, 5, 7.
QString PadLeft(const QString& text, int length, QChar fill) {
    QString out = text;
    int width = text::gbkByteLength(out);
    const int step = text::gbkCharWidth(fill);
    while (width < length) {
        out.prepend(fill);
        width += step;
    }
    return out;
}

QString PadRight(const QString& text, int length, QChar fill) {
    QString out = text;
    int width = text::gbkByteLength(out);
    const int step = text::gbkCharWidth(fill);
    while (width < length) {
        out.append(fill);
        width += step;
    }
    return out;
}

// Side 0 puts the padding on the left, side 1 on the right: "5" with fill "0", length 3 and side 0
// gives "005". The fill is repeated once for each missing byte, so it has to be one byte wide for
// the result to reach the length exactly. Text that is too long, or another side, shows a message
// and comes back unchanged.
QString PadWithText(const QString& text, const QString& fill, int length, int side) {
    const int have = text::gbkByteLength(text);
    if (have > length) {
        ShowPlainMessage(QStringLiteral("error:") + text + QStringLiteral("too long"));
        return text;
    }
    if (side != 0 && side != 1) {
        ShowPlainMessage(QStringLiteral("error"));
        return text;
    }
    // The check for text that is too long has already returned, so this count cannot be negative.
    const QString padding = fill.repeated(length - have);
    return side == 0 ? padding + text : text + padding;
}

QString FitText(const QString& text, int width, bool alignRight) {
    const int have = text::gbkByteLength(text);
    if (have < width) {
        // One call adds at most 138 blanks.
        const QString blanks(std::min(width - have, 138), QLatin1Char(' '));
        return alignRight ? blanks + text : text + blanks;
    }
    if (have == width)
        return text;
    // From here the text is too wide and is cut on the right, whatever alignRight says. With width
    // 2, "a中b" keeps "a", stops at the character that would make 3, and ends as "a" and one blank.
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int w = text::gbkCharWidth(text[i]);
        if (used + w > width)
            break;
        out += text[i];
        used += w;
    }
    // a double-byte character that would be split is left out and a blank keeps the width
    while (used < width) {
        out += QLatin1Char(' ');
        ++used;
    }
    return out;
}

// Accepts only the ASCII digits 0 to 9, so full-width digits fail, and so does empty text.
bool IsDigitsOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Looks at the characters only, not at their order: "-1.5" passes, but so do "1-." and empty text.
// A true result therefore does not promise that the text converts to a number.
bool IsNumberText(const QString& text) {
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')))
            return false;
    return true;
}

namespace {

// Fifteen significant digits hide the binary noise of a double: 1004.9999999999999 is written as
// "1005". An exponent form is written again as a plain whole number, because the callers work on
// the digits.
QString general15(double v) {
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(v, 'f', 0);
    return s;
}

// Adds one to the magnitude of a text of digits with an optional sign.
QString incrementMagnitude(const QString& digits) {
    QString s = digits;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    // Carries from the last digit: "199" turns both nines to 0 and the 1 to 2, giving "200".
    int i = int(s.size()) - 1;
    while (i >= 0) {
        if (s[i] == QLatin1Char('9')) {
            s[i] = QLatin1Char('0');
            --i;
        } else {
            s[i] = QChar(s[i].unicode() + 1);
            break;
        }
    }
    // All digits were nines and the carry is left over: "999" has become "000" and now gets its
    // leading 1.
    if (i < 0)
        s.prepend(QLatin1Char('1'));
    return negative ? QLatin1Char('-') + s : s;
}

} // namespace

// Shifts the value so that the first digit to be dropped is the last digit before the point, then
// decides on that digit as text. For 1.005 and 2 decimals the shifted text is "1005": the 5 rounds
// "100" up to "101", and the point goes back in as 1.01. Negative decimals give 0.
double RoundHalfUp(double value, int decimals) {
    if (value == 0 || decimals < 0)
        return 0;
    double v = general15(value).toDouble();
    for (int i = 0; i < decimals + 1; ++i)
        v *= 10;
    QString s = general15(v);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        s.truncate(dot);
    if (s.isEmpty() || s == QLatin1String("-"))
        return 0;
    // This digit decides the rounding and is taken off; what stays is the result without its
    // decimal point.
    const QChar last = s.back();
    s.chop(1);
    const bool negative = s.startsWith(QLatin1Char('-'));
    // The sign is set aside so that the increment moves away from zero for negative values too.
    // For 0.5 and 0 decimals nothing is left here, and "0" stands in so that it can become 1.
    QString magnitude = negative ? s.mid(1) : s;
    if (magnitude.isEmpty())
        magnitude = QStringLiteral("0");
    if (last >= QLatin1Char('5'))
        magnitude = incrementMagnitude(magnitude);
    // put the decimal point back: the rest divided by 10 decimals times
    QString digits = magnitude;
    // Leaves at least one digit before the point: 0.05 with 2 decimals arrives as "5" and becomes
    // "005", then "0.05".
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    const QString number = digits.left(digits.size() - decimals) +
                           (decimals > 0 ? QLatin1Char('.') + digits.right(decimals) : QString());
    const double result = number.toDouble();
    // Returns a plain zero, so that a value such as -0.001 at 2 decimals does not come out as
    // negative zero.
    if (result == 0)
        return 0;
    return general15(negative ? -result : result).toDouble();
}

namespace {

// Rows and combo->Values are filled in step, so the value of a row is found under the row's index.
// If the table or one of the columns is not named, the combo keeps its old content.
void fillCombo(TExpandComboBox* combo, const QString& table, const QString& where, const QString& displayColumn,
               const QString& codeColumn, int itemIndex, bool addFirst, const QString& firstText,
               const QString& firstValue) {
    if (!combo || table.isEmpty() || displayColumn.isEmpty() || codeColumn.isEmpty())
        return;
    combo->clear();
    combo->setEditText(QString());
    combo->Values.clear();
    QString sql = QStringLiteral("select ") + displayColumn + QLatin1Char(',') + codeColumn + QStringLiteral(" from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral("\n where ") + where;
    // The shared query object is used here, so a result that a caller still holds in qryGeneral is
    // lost.
    frmDB->qryGeneral = HisDB().exec(sql);
    if (addFirst) {
        combo->addItem(firstText);
        // An empty first text always gets an empty value, even when firstValue is given.
        combo->Values << (firstText.isEmpty() ? QString() : firstValue);
    }
    while (frmDB->qryGeneral.next()) {
        combo->addItem(frmDB->qryGeneral.value(0).toString());
        combo->Values << frmDB->qryGeneral.value(1).toString();
    }
    frmDB->qryGeneral.finish();
    // Replacing the query object lets go of the statement, so nothing of this result stays in the
    // shared member.
    frmDB->qryGeneral = QSqlQuery();
    // The index counts the added first row as 0. An index outside the list, such as 0 for an empty
    // result, selects nothing.
    combo->setCurrentIndex(itemIndex >= 0 && itemIndex < combo->count() ? itemIndex : -1);
}

} // namespace

void FillSkinComboFromTable(TSkinExpandComboBox* combo, const QString& table, const QString& where,
                            const QString& displayColumn, const QString& codeColumn, int itemIndex, bool addBlank) {
    fillCombo(combo, table, where, displayColumn, codeColumn, itemIndex, addBlank, QString(), QString());
}

void FillExpandComboFromTable(TExpandComboBox* combo, const QString& table, const QString& where,
                              const QString& displayColumn, const QString& codeColumn, int itemIndex, bool addFirst,
                              const QString& firstText, const QString& firstValue) {
    fillCombo(combo, table, where, displayColumn, codeColumn, itemIndex, addFirst, firstText, firstValue);
}

// Any flag other than 1 selects the first row.
void SetFlagComboIndex(int flag, QComboBox* combo) {
    if (combo)
        combo->setCurrentIndex(flag == 1 ? 1 : 0);
}

bool IsMDIChildOpen(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(top);
        if (!main)
            continue;
        const auto areas = main->findChildren<QMdiArea*>();
        for (QMdiArea* area : areas)
            for (QMdiSubWindow* sub : area->subWindowList()) {
                const QWidget* w = sub->widget();
                // The name may be on the inner widget or on the sub-window around it, and widget()
                // may be null, so both are tried.
                if ((w && w->objectName().compare(name, Qt::CaseInsensitive) == 0) ||
                    sub->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
    }
    return false;
}

// For "where A=1 ORDER BY X" with markers B (descending) and C, the old order is cut off and "
// ORDER BY B Desc,C" is appended. Without markers the old order is removed and none takes its
// place.
QString ApplyGridSortOrder(const QString& lastLine, const GridSortMarkers& markers) {
    QString line = lastLine;
    const int pos = int(line.indexOf(QLatin1String("ORDER")));
    if (pos >= 1)
        line.truncate(pos);
    QString clause;
    for (const auto& m : markers)
        clause += m.first + (m.second ? QStringLiteral(" Desc,") : QStringLiteral(","));
    if (!clause.isEmpty()) {
        // Drops the comma left by the last marker.
        clause.chop(1);
        clause.prepend(QStringLiteral(" ORDER BY "));
    }
    return line + clause;
}

// Created on the first call and kept for the whole run. Callers share it and must not delete it;
// what they set on it stays for the next print.
QPrinter* CurrentPrinter() {
    static QPrinter* printer = nullptr;
    if (!printer)
        printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}

void SetPrinterPaperSize(int width, int length) {
    QPrinter* printer = CurrentPrinter();
    if (printer->outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty()) {
        // select the default printer again before giving up
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Without a default printer the user is told and the paper size stays as it was.
        if (info.isNull()) {
            ShowMessageDialog(QStringLiteral("打印设置"), QStringLiteral("获取打印设备时出错!"));
            return;
        }
        printer->setPrinterName(info.printerName());
    }
    // 2100 by 2970 becomes 210 by 297 millimetres.
    printer->setPageSize(QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter));
}
