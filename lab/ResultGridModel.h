#pragma once

#include "lab/LabTypes.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace db {
class Connection;
}

namespace lab {

// One row of the result grid: its record and what the cells show.
struct ResultRow {
    t_JYJGRecord rec;
    QString cell;           // the result cell; differs from rec.JYJG00 while input is unsaved
    QString compareValue;   // previous result of the patient
    QString compareFlag;    // its abnormal flag
    QString compareRatio;   // change in per cent
    int compareSign = 0;    // 1 higher, -1 lower, 0 equal
    QString compareDate;
};

// The result grid tsGrid1: one row per report item of the sample on screen, with the rules
// of loading, saving a cell, flags, compare values and calculated items. The window shows it
// in a QTableView; tests drive it without one.
class TResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNo, ColItem, ColResult, ColUnit, ColRange, ColCompare, ColRatio, ColDate, ColumnCount };

    explicit TResultGridModel(db::Connection& connection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The view mode decides whether the result column can be edited (only "待审核"; "对 应"
    // takes no key at all).
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    bool editable() const { return m_mode == ModePending; }

    // The sample on screen.
    const QString& ybh() const { return m_ybh; }
    const QString& pyrq() const { return m_pyrq; }

    // QryJydmx: loads the sample's results in display order; in modes 1-4 only rows that
    // belong to a request.
    void LoadSampleResults(const QString& ybh, const QString& pyrq);
    // Empties the grid (the list or the result query closed).
    void clear();
    // The names of the lab items requested for the sample, each followed by "|".
    QString RequestItemNames() const;
    // Item ids of the grid, comma separated.
    QString ResultItemList() const;

    const QList<ResultRow>& rows() const { return FResults; }
    const ResultRow& row(int r) const { return FResults.at(r); }
    // Input typed into a result cell (not saved until the row is left).
    void setCellText(int r, const QString& text);

    // Writes one result with the server's date and time and the user, and commits. A failure
    // rolls back and, when told, shows "出错" with the error. A row that the working table no
    // longer holds is not saved (false): nothing shows as stored that was not stored.
    bool SaveResultCell(int r, const QString& text, bool showErrors = true);
    // Re-reads the abnormal flag of the row's item from the database.
    void RefreshAbnormalFlag(int r);
    // Leaving a row: saves changed input by the row's kind, recomputes the calculated items
    // that depend on a numeric item, and re-reads the flag.
    void RowLeft(int r);

    // Ids of the calculated items whose formula refers to the item: ",108,111," or empty.
    QString DependentFormulaItems(const QString& bgxmid) const;
    // The value of a calculated item from the grid's results, or 99999.0.
    double CalcFormulaItem(const QString& bgxmid, const QString& name);
    // Recomputes calculated rows: those in the id list (",id,id,"), or, with an empty list,
    // those that have no result yet.
    void RecalcFormulaItems(const QString& idList);

    // The patient's previous results of the same items (compare columns).
    void LoadCompareValues(qint64 brid, const QString& listDate);

    // The conversion factor of urine-sediment readings.
    void setSedimentFactor(double f) { m_sedimentFactor = f; }
    double sedimentFactor() const { return m_sedimentFactor; }

    // The user id written as the changer of results.
    void setUserId(qint64 id) { m_userId = id; }

    static QColor ButtonFace();
    static QColor ColorFromBgr(int bgr); // a colour number with red in its low byte

signals:
    // The grid was refilled.
    void resultsLoaded();

private:
    db::Connection& m_conn;
    QList<ResultRow> FResults;
    QString m_ybh;
    QString m_pyrq;
    int m_mode = ModePending;
    double m_sedimentFactor = 4.0;
    qint64 m_userId = 0;
};

// The text of a number as the workstation writes it: up to fifteen significant digits,
// no trailing zeros (40, 17.4, 0.25).
QString NumberText(double v);

} // namespace lab
