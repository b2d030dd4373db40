/*
 * Keeps the lab results of one sample as grid rows and carries edits back to the database.
 * LoadSampleResults fills the rows and remembers the sample's two keys, which the later queries
 * and updates use. Typing changes just the cell text; RowLeft compares it with the stored text in
 * the record, saves a difference, recalculates dependent items and re-reads the flag. Typed text
 * must therefore not reach the record's JYJG00 before its save succeeds. The compare columns are
 * filled by a separate call that needs loaded rows.
 */
#include "lab/ResultGridModel.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "lab/UnitExpression.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <cmath>

namespace lab {

namespace {

// Both halves of the UNION ALL in LoadSampleResults take this one list, because they must agree in
// the number and order of their columns.
const QString kResultColumns = QStringLiteral(
    "JGID00, JYYWID, ZLXMID, DYSX00, BGXMID, BGXMMC, JYJG00, JGLX00, JGDW00, ZWMC00, YSJYJG, JGZCBZ, YQDH00, "
    "YBH000, PYRQ00, CKZNL0, CKZXB0, CKZBB0, CKZBL0, JD0000, XTZY00, SECTOR, CUPNUM, CKXX00, CKSX00, CKFW00, "
    "YQJCRQ, OD0000, BGRQ00, BGSJ00, JJZSX0, JJZXX0");

// The match is exact: an arrow with blanks around it, like an empty flag, comes out black.
QColor flagColour(const QString& flag) {
    if (flag == QStringLiteral("↑"))
        return Qt::red;
    if (flag == QStringLiteral("↓"))
        return Qt::blue;
    return Qt::black;
}

// Reads with the C locale, so a decimal point works whatever the workstation's regional settings.
// Empty text or a comparison such as "<5" gives false and leaves 0 in *v.
bool toNumber(const QString& text, double* v) {
    bool ok = false;
    *v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

// Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15 up the text changes to
// exponent form.
QString NumberText(double v) {
    return QString::number(v, 'g', 15);
}

TResultGridModel::TResultGridModel(db::Connection& connection, QObject* parent)
    : QAbstractTableModel(parent), m_conn(connection) {}

QColor TResultGridModel::ButtonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// QRgb has blue in its low byte, so the number cannot be handed to QColor directly. For example
// 8454016 is 0x80FF80 and gives red 128, green 255, blue 128.
QColor TResultGridModel::ColorFromBgr(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Rows of a table have no children, so a valid parent must report 0 here and in columnCount.
int TResultGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FResults.size());
}

int TResultGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The titles must stay in the order of the Column enum, as the section number indexes them
    // directly.
    static const char* titles[] = {"", "项目", "结果", "单位", "参考值", "对比值", "比例", "日期"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant TResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FResults.size())
        return {};
    const ResultRow& r = FResults.at(index.row());
    const int c = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (c) {
        case ColNo: return index.row() + 1;
        case ColItem: return r.rec.BGXMMC;
        // Shows the text as typed rather than rec.JYJG00, so input that was refused or not yet
        // saved stays visible.
        case ColResult: return r.cell;
        case ColUnit: return r.rec.JGDW00;
        case ColRange: return r.rec.CKFW00;
        case ColCompare: return r.compareValue;
        case ColRatio: return r.compareRatio;
        case ColDate: return r.compareDate;
        default: return {};
        }
    }
    if (role == Qt::BackgroundRole) {
        if (c == ColResult || c == ColCompare || c == ColRatio)
            return QColor(Qt::white);
        if (c == ColItem && r.rec.JGLX00.trimmed() == QLatin1String("C"))
            return ColorFromBgr(8454016);
        return ButtonFace();
    }
    if (role == Qt::ForegroundRole) {
        if (c == ColResult)
            return flagColour(r.rec.JGZCBZ);
        if (c == ColCompare)
            return flagColour(r.compareFlag);
        if (c == ColRatio)
            return r.compareSign > 0 ? QColor(Qt::red) : r.compareSign < 0 ? QColor(Qt::blue) : QColor(Qt::black);
    }
    return {};
}

Qt::ItemFlags TResultGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the result column of the kinds that are saved takes input, and only while the
    // list shows samples waiting for approval.
    if (index.isValid() && index.column() == ColResult && editable() &&
        IsSavedResultKind(FResults.at(index.row()).rec.JGLX00))
        f |= Qt::ItemIsEditable;
    return f;
}

// Asks flags() again, so a caller without a view cannot change a locked cell either. The text goes
// into the cell alone; the database is written later, in RowLeft.
bool TResultGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColResult || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setCellText(index.row(), value.toString());
    return true;
}

void TResultGridModel::setCellText(int r, const QString& text) {
    if (r < 0 || r >= FResults.size())
        return;
    FResults[r].cell = text;
    const QModelIndex i = index(r, ColResult);
    emit dataChanged(i, i);
}

void TResultGridModel::clear() {
    beginResetModel();
    FResults.clear();
    // With the keys gone too, RequestItemNames returns empty text without running a query.
    m_ybh.clear();
    m_pyrq.clear();
    endResetModel();
}

void TResultGridModel::LoadSampleResults(const QString& ybh, const QString& pyrq) {
    // Match mode also lists results without a request. In the other modes the condition goes into
    // both halves of the union through %2.
    const QString requestOnly = m_mode == ModeMatch ? QString() : QStringLiteral(" AND JYYWID > 0");
    const QString sql = QStringLiteral("SELECT %1 FROM VW_JY_JYJG00 WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ%2 "
                                       "UNION ALL SELECT %1 FROM VW_JY_JYJG00_TEMP WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ%2 "
                                       "ORDER BY DYSX00")
                            .arg(kResultColumns, requestOnly);
    // Runs before the reset begins, so if the query throws, the old rows and their sample keys
    // stay together unchanged.
    const auto rows = m_conn.rows(sql, {{QStringLiteral("YBH"), ybh}, {QStringLiteral("PYRQ"), pyrq}});
    beginResetModel();
    FResults.clear();
    m_ybh = ybh;
    m_pyrq = pyrq;
    for (const QVariantMap& row : rows) {
        ResultRow r;
        r.rec = t_JYJGRecord::fromRow(row);
        // An item marked Y shows neither a flag nor a reference range. RefreshAbnormalFlag repeats
        // this test, or a re-read would bring the flag back.
        if (r.rec.CKZBL0.trimmed() == QLatin1String("Y")) {
            r.rec.JGZCBZ.clear();
            r.rec.CKXX00.clear();
            r.rec.CKSX00.clear();
            r.rec.CKFW00.clear();
        }
        // The cell starts equal to the stored text, which is how RowLeft recognises a row nobody
        // has edited.
        r.cell = r.rec.JYJG00;
        FResults.append(r);
    }
    endResetModel();
    // Sent after the reset has ended, so a receiver already sees the new rows and keys.
    emit resultsLoaded();
}

QString TResultGridModel::RequestItemNames() const {
    if (m_ybh.isEmpty())
        return {};
    const auto rows = m_conn.rows(
        QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 y JOIN JY_YWMX00 m ON m.JYYWID = y.JYYWID "
                       "JOIN BM_ZLZD00 z ON z.ZLXMID = m.ZLXMID WHERE y.YBH000 = :YBH AND y.PYRQ00 = :PYRQ "
                       "ORDER BY y.JYYWID"),
        {{QStringLiteral("YBH"), m_ybh}, {QStringLiteral("PYRQ"), m_pyrq}});
    QString names;
    for (const auto& r : rows)
        names += r.value(QStringLiteral("ZLXMJC")).toString() + u'|';
    return names;
}

QString TResultGridModel::ResultItemList() const {
    QStringList ids;
    for (const auto& r : FResults)
        ids << r.rec.BGXMID;
    return ids.join(u',');
}

// Writes to the database but leaves the row in memory alone; the caller copies the text into the
// record once this returns true. The row number is not checked here, so it must be valid.
bool TResultGridModel::SaveResultCell(int r, const QString& text, bool showErrors) {
    const ResultRow& row = FResults.at(r);
    try {
        QSqlQuery q = m_conn.exec(
            QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = :JG, BGRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD'), "
                           "BGSJ00 = TO_CHAR(SYSDATE, 'HH24:MI:SS'), CZR000 = :CZR "
                           "WHERE YBH000 = :YBH AND PYRQ00 = :PYRQ AND BGXMID = :BGXMID"),
            {{QStringLiteral("JG"), db::textOrNull(text)},
             {QStringLiteral("CZR"), m_userId > 0 ? QVariant(m_userId) : QVariant()},
             {QStringLiteral("YBH"), m_ybh},
             {QStringLiteral("PYRQ"), m_pyrq},
             {QStringLiteral("BGXMID"), row.rec.BGXMID}});
        // An UPDATE that matches nothing is no database error, so the row count is the only sign
        // that the working table no longer has the item.
        if (q.numRowsAffected() < 1) {
            m_conn.rollback();
            if (showErrors)
                ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"),
                                  QStringLiteral("“%1”的结果不在待审核结果中，未保存。").arg(row.rec.BGXMMC));
            return false;
        }
        m_conn.commit();
        return true;
    } catch (const db::DbError& e) {
        m_conn.rollback();
        if (showErrors)
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), e.message());
        return false;
    }
}

void TResultGridModel::RefreshAbnormalFlag(int r) {
    if (r < 0 || r >= FResults.size())
        return;
    ResultRow& row = FResults[r];
    // Searches both tables, so the flag is found whether the item's row is in the working table or
    // in the other one.
    const QVariant flag = m_conn.scalar(
        QStringLiteral("SELECT JGZCBZ FROM (SELECT JGZCBZ FROM JY_JYJG00_TEMP WHERE PYRQ00 = :PYRQ AND YBH000 = :YBH "
                       "AND BGXMID = :BGXMID UNION ALL SELECT JGZCBZ FROM JY_JYJG00 WHERE PYRQ00 = :PYRQ "
                       "AND YBH000 = :YBH AND BGXMID = :BGXMID) x"),
        {{QStringLiteral("PYRQ"), m_pyrq}, {QStringLiteral("YBH"), m_ybh}, {QStringLiteral("BGXMID"), row.rec.BGXMID}});
    row.rec.JGZCBZ = row.rec.CKZBL0.trimmed() == QLatin1String("Y") ? QString() : flag.toString();
    emit dataChanged(index(r, ColResult), index(r, ColResult));
}

// Acts in match and pending mode and ignores a row number outside the grid. The order matters:
// convert the reading, check it, save it, recalculate what depends on it, then read the flag that
// belongs to the stored value.
void TResultGridModel::RowLeft(int r) {
    if (r < 0 || r >= FResults.size() || (m_mode != ModeMatch && m_mode != ModePending))
        return;
    ResultRow& row = FResults[r];
    const QString kind = row.rec.JGLX00.trimmed();
    // A urine-sediment reading typed in is reported per volume: the factor converts it.
    if (row.rec.XTZY00.trimmed() == QLatin1String("J0") && row.cell.trimmed() != row.rec.JYJG00.trimmed()) {
        // With the default factor 4, a typed "3" becomes "12". The comparison with the stored text
        // keeps a value from being multiplied when the user merely passes through the row. Text
        // that is not a number is left as typed.
        double reading = 0;
        if (toNumber(row.cell, &reading))
            setCellText(r, NumberText(reading * m_sedimentFactor));
    }
    // Taken only now, so that the converted reading is what gets compared and saved.
    const QString cell = row.cell.trimmed();
    if (cell != row.rec.JYJG00.trimmed()) {
        if (!IsSavedResultKind(kind)) {
            // Kinds the workstation does not save keep their stored value on screen.
            setCellText(r, row.rec.JYJG00);
        } else {
            // A numeric item takes a number (or a comparison with one); anything else is refused
            // before it reaches the database, and the cell keeps it for the user to correct.
            if (kind == QLatin1String("N") && !cell.isEmpty() && !IsNumericResult(cell)) {
                ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"),
                                  QStringLiteral("“%1”的结果“%2”不是有效的数值，未保存。").arg(row.rec.BGXMMC, cell));
                return;
            }
            if (!SaveResultCell(r, cell))
                return;
            // Must come before the recalculation: CalcFormulaItem refuses a factor whose stored
            // text is not a number, so a first result would otherwise still count as missing.
            FResults[r].rec.JYJG00 = cell;
            if (kind == QLatin1String("N")) {
                const QString deps = DependentFormulaItems(FResults.at(r).rec.BGXMID);
                if (!deps.isEmpty())
                    RecalcFormulaItems(deps);
            }
        }
    }
    // Reached for unchanged rows as well, which picks up a flag changed in the database meanwhile.
    RefreshAbnormalFlag(r);
}

QString TResultGridModel::DependentFormulaItems(const QString& bgxmid) const {
    // Formulas write an item as its id in brackets. Searching for "[10]" with both brackets keeps
    // item 10 from matching "[101]".
    const auto rows = m_conn.rows(QStringLiteral("SELECT BGXMID FROM VW_JY_GSJSZD WHERE INSTR(JSGS00, :REF) > 0"),
                                  {{QStringLiteral("REF"), QStringLiteral("[%1]").arg(bgxmid.trimmed())}});
    if (rows.isEmpty())
        return {};
    QString list = QStringLiteral(",");
    for (const auto& r : rows)
        list += r.value(QStringLiteral("BGXMID")).toString() + u',';
    return list;
}

// Collects up to five factors from the grid and passes them with the formula to
// EvaluateExpression. Returns kCannotCompute when the formula is missing or a factor is absent,
// empty or without a numeric stored result; callers must test for that value before using the
// number.
double TResultGridModel::CalcFormulaItem(const QString& bgxmid, const QString& name) {
    const auto rows = m_conn.rows(
        QStringLiteral("SELECT JSGS00, XMID01, XMID02, XMID03, XMID04, XMID05, XMMC01 FROM VW_JY_GSJSZD WHERE BGXMID = :ID"),
        {{QStringLiteral("ID"), bgxmid}});
    if (rows.isEmpty() || rows.first().value(QStringLiteral("JSGS00")).toString().trimmed().isEmpty()) {
        ShowPlainMessage(QStringLiteral("\"%1\" 的计算公式不存在!").arg(name));
        return kCannotCompute;
    }
    const QVariantMap& f = rows.first();
    const QString formula = f.value(QStringLiteral("JSGS00")).toString().trimmed();
    QString values;
    for (int k = 1; k <= 5; ++k) {
        const QString factor = f.value(QStringLiteral("XMID0%1").arg(k)).toString().trimmed();
        // An empty or "0" slot is unused; later slots are still looked at.
        if (factor.isEmpty() || factor == QLatin1String("0"))
            continue;
        bool found = false;
        for (const ResultRow& r : FResults) {
            if (r.rec.BGXMID.trimmed() != factor)
                continue;
            found = true;
            double saved = 0;
            // The stored text must be a number, yet the cell's text is what enters the
            // calculation, so unsaved input in another row counts.
            if (!toNumber(r.rec.JYJG00, &saved))
                return kCannotCompute;
            if (r.cell.trimmed().isEmpty())
                return kCannotCompute;
            values += r.rec.BGXMID.trimmed() + u'|' + r.cell.trimmed() + u'*';
        }
        if (!found) {
            // Only the first factor is reported by name; a missing later one ends the calculation
            // silently.
            if (k == 1)
                ShowPlainMessage(QStringLiteral("\"%1\" 缺少计算因子 \"%2\"").arg(name, f.value(QStringLiteral("XMMC01")).toString()));
            return kCannotCompute;
        }
    }
    // Drops the last separator: factors 101 = 4.5 and 102 = 2 give "101|4.5*102|2". Without
    // factors the text is empty and chop does nothing.
    values.chop(1);
    QString message;
    double v = kCannotCompute;
    try {
        v = EvaluateExpression(formula, values, &message);
    } catch (const ExpressionConversionError& e) {
        // A factor cell that is not a number (an unsaved "<5", say).
        ShowError(e.text());
        return kCannotCompute;
    }
    if (!message.isEmpty())
        ShowPlainMessage(message);
    return v;
}

void TResultGridModel::RecalcFormulaItems(const QString& idList) {
    for (int r = 0; r < FResults.size(); ++r) {
        const t_JYJGRecord& rec = FResults.at(r).rec;
        if (rec.JGLX00.trimmed() != QLatin1String("C"))
            continue;
        // The commas around the id make the match whole: in ",108,111," item 10 is not found but
        // 108 is. With an empty list, rows that already have a stored result are passed over.
        if (idList.isEmpty() ? !rec.JYJG00.trimmed().isEmpty()
                             : !idList.contains(u',' + rec.BGXMID.trimmed() + u','))
            continue;
        const double v = CalcFormulaItem(rec.BGXMID.trimmed(), rec.BGXMMC);
        if (v == kCannotCompute) {
            // The old value no longer follows from its factors, so it disappears from the grid;
            // nothing is written to the database here.
            FResults[r].rec.JYJG00.clear();
            setCellText(r, QString());
            continue;
        }
        if (NumberText(v) == FResults.at(r).cell.trimmed())
            continue;
        bool ok = false;
        // JD0000 holds the number of decimals as text. Empty text also fails to convert, so such
        // an item reports an error and keeps its old result.
        const int decimals = FResults.at(r).rec.JD0000.trimmed().toInt(&ok);
        if (!ok) {
            ShowError(QStringLiteral("'%1' 不是有效的整数").arg(FResults.at(r).rec.JD0000));
            continue;
        }
        // NumberText drops trailing zeros after rounding: 4 with two decimals is stored as "4",
        // not "4.00".
        const QString text = NumberText(RoundHalfUp(v, decimals));
        // Only a value that was stored is shown: a sample whose results are no longer in the
        // working table keeps its cell as it was.
        if (SaveResultCell(r, text, false)) {
            FResults[r].rec.JYJG00 = text;
            setCellText(r, text);
            RefreshAbnormalFlag(r);
        }
    }
}

void TResultGridModel::LoadCompareValues(qint64 brid, const QString& listDate) {
    if (FResults.isEmpty())
        return;
    QString time = FResults.first().rec.BGSJ00.trimmed();
    if (time.isEmpty())
        time = GetServerDateText(QStringLiteral("HH24:MI:SS"));
    // Date and time are joined and compared as text, as the query does with BGRQ00 and BGSJ00.
    // This orders correctly because both have fixed width with the largest unit first, as in
    // "2024010108:30:00".
    const QString before = listDate + time;
    const QString sql = m_conn.limitRows(
        QStringLiteral("SELECT JYJG00, JGZCBZ, PYRQ00 FROM VW_JY_COMPAREVALUE WHERE BGXMID = :BGXMID AND BRID00 = :BRID "
                       "AND BGRQ00 || BGSJ00 < :BEFORE ORDER BY BGRQ00 DESC, BGSJ00 DESC"),
        1);
    for (int r = 0; r < FResults.size(); ++r) {
        ResultRow& row = FResults[r];
        // Emptied before the query, so an item without an earlier result does not keep the values
        // of a previous call.
        row.compareValue.clear();
        row.compareFlag.clear();
        row.compareRatio.clear();
        row.compareDate.clear();
        row.compareSign = 0;
        const auto prev = m_conn.rows(sql, {{QStringLiteral("BGXMID"), row.rec.BGXMID},
                                            {QStringLiteral("BRID"), brid},
                                            {QStringLiteral("BEFORE"), before}});
        if (prev.isEmpty())
            continue;
        row.compareValue = prev.first().value(QStringLiteral("JYJG00")).toString().trimmed();
        row.compareFlag = prev.first().value(QStringLiteral("JGZCBZ")).toString();
        row.compareDate = prev.first().value(QStringLiteral("PYRQ00")).toString();
        const QString kind = row.rec.JGLX00.trimmed();
        double current = 0, previous = 0;
        if ((kind == QLatin1String("C") || kind == QLatin1String("N")) && toNumber(row.cell, &current) &&
            toNumber(row.compareValue, &previous) && previous != 0.0) {
            // Current 3 against previous 4 gives 0.25, shown as "25 %" with sign -1, hence blue.
            // The change is rounded to two decimals before the multiplication, so the percentage
            // is whole. A previous value of 0 was excluded above because it is the divisor.
            const double change = std::fabs(current / previous - 1.0);
            row.compareRatio = NumberText(QString::number(change, 'f', 2).toDouble() * 100) + QStringLiteral(" %");
            row.compareSign = current > previous ? 1 : current < previous ? -1 : 0;
        }
    }
    // The last row index is valid because an empty grid returned at the top.
    emit dataChanged(index(0, ColCompare), index(int(FResults.size()) - 1, ColDate));
}

} // namespace lab
