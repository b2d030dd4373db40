#pragma once

#include "bloodbank/crossmatch/CrossMatchRules.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableView;

// The match list of the cross-match and issue windows: the cross-match rows of a request with
// their held edits. The rows as read are kept, so that the save writes what changed.
class TMatchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // withRecheck: the two re-check columns are part of the grid.
    explicit TMatchGridModel(bool withRecheck, QObject* parent = nullptr);

    // The grid's fields in column order.
    const QStringList& fields() const { return m_fields; }
    int columnOf(const QString& field) const { return int(m_fields.indexOf(field)); }
    bool isEditableField(const QString& field) const;

    // Pick lists: method names by number, result names, re-check group names.
    void setMethods(const QList<QPair<QVariant, QString>>& methods);
    const QList<QPair<QVariant, QString>>& methods() const { return m_methods; }
    void setResults(const QStringList& names) { m_results = names; }
    const QStringList& results() const { return m_results; }
    void setRecheckGroups(const QStringList& names) { m_groups = names; }
    QStringList pickList(const QString& field) const;
    QString methodName(const QVariant& id) const;
    QVariant methodId(const QString& name) const;

    // Rows read from the database: the held edits start anew.
    void load(const QList<MatchRow>& rows);
    void close();
    bool isOpen() const { return m_open; }
    // Held edits dropped: the rows as read come back.
    void cancelChanges();
    const QList<MatchRow>& rows() const { return m_rows; }
    const QList<MatchRow>& original() const { return m_original; }
    // Replaces the current rows, keeping the rows as read (after the check removed rows).
    void setRows(const QList<MatchRow>& rows);
    int appendRow(const MatchRow& row);
    void removeRow(int row);
    double quantitySum() const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // The issue window's scan marks ("CHECK0"): a marked row is drawn on the info colour.
    void setMarks(const QList<bool>& marks);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void sumChanged(double sum);

private:
    QString textOf(const MatchRow& row, const QString& field) const;

    QStringList m_fields;
    QStringList m_titles;
    QList<MatchRow> m_rows;
    QList<MatchRow> m_original;
    QList<bool> m_marks;
    QList<QPair<QVariant, QString>> m_methods;
    QStringList m_results;
    QStringList m_groups;
    bool m_open = false;
    bool m_readOnly = true;
};

// The drop-down lists of the re-check, method and result columns.
class TMatchGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TMatchGridDelegate(TMatchGridModel* model, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_model(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // A value was chosen in a column's list.
    void chosen(const QModelIndex& index, const QString& text) const;

private:
    TMatchGridModel* m_model;
};
