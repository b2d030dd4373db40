#pragma once

#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>

// A grid's rows with held edits (cached updates): the rows of a select, each with its
// original and its current values, changed, added and deleted in the client until the caller
// applies them inside its own transaction.
//
//   model.load(conn, "select ... from T where ...", params);
//   ... the user edits ...
//   conn.begin();
//   try { model.apply(conn); conn.commit(); model.acceptChanges(); }
//   catch (const db::DbError& e) { conn.rollback(); show e; }   // the held edits are intact
//
// apply() writes, in this order, the deletes (by the old key), the updates of changed rows
// (by the old key) and the inserts of new rows. It changes nothing in the model, so a failed
// apply that the caller rolled back can be applied again as a whole; acceptChanges() after the
// commit makes the current values the original ones. cancelChanges() drops every held edit.
// A column inserted by an expression (a key from a sequence) is drawn before its insert and
// bound; acceptChanges() gives the new row that value, so the row just saved is the row that
// a later change or delete finds.
class HeldEditsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowState { Unchanged, Inserted, Modified };

    // How the held edits reach the table. The statements are generated from the table, the
    // key and the column lists unless given. Statement parameters: ":COL" the current value,
    // ":OLD_COL" the original value (column names upper-case).
    struct Table {
        QString name;                 // the table written
        QStringList keyColumns;       // the key of a row, matched by its original values
        QStringList insertColumns;    // default: every column of the select
        QStringList updateColumns;    // default: every column of the select (the key too)
        // Columns whose inserted value is an SQL expression instead of the row's value,
        // for example {"NBBH00", "SQ_BM_TYZD00_NBBH00.NEXTVAL"}.
        QHash<QString, QString> insertExpressions;
        QString insertSql, updateSql, deleteSql; // own statements in place of the generated ones
        bool allowInsert = true, allowUpdate = true, allowDelete = true;
        // An update or delete that meets no row fails (another user changed the row).
        bool requireRowFound = true;
    };

    explicit HeldEditsModel(QObject* parent = nullptr);

    void setTable(const Table& table);
    const Table& table() const { return m_table; }

    // Replaces every row (and drops every held edit) by the rows of a select.
    void load(db::Connection& connection, const QString& select, const db::Params& params = {});
    void clear();
    // Declares the columns before the first load, so that an empty grid has its columns and
    // new rows can be added; drops every row.
    void setColumns(const QStringList& columns);

    // Columns: the select's column names, upper-case.
    const QStringList& columnNames() const { return m_columns; }
    int columnIndex(const QString& name) const;
    void setColumnTitle(const QString& name, const QString& title);
    void setColumnReadOnly(const QString& name, bool readOnly);
    // The whole grid read-only (browse mode).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // A row-level rule: rows for which it returns false cannot be edited.
    void setRowEditable(std::function<bool(int row)> rule) { m_rowEditable = std::move(rule); }

    // Values by row and column name.
    QVariant value(int row, const QString& column) const;
    QVariant originalValue(int row, const QString& column) const;
    bool setValue(int row, const QString& column, const QVariant& value);
    RowState rowState(int row) const;

    // Appends a row filled by the new-row handler (if any) and returns its index.
    int appendRow();
    void setNewRowDefaults(std::function<void(HeldEditsModel& model, int row)> handler) {
        m_newRow = std::move(handler);
    }
    // Removes a row from the grid: a new row is dropped, a loaded row waits to be deleted.
    void deleteRow(int row);

    bool hasChanges() const;
    int pendingDeleteCount() const { return int(m_deleted.size()); }

    // Writes the held edits on the connection (within the caller's transaction). Throws
    // db::DbError; the model is unchanged either way.
    void apply(db::Connection& connection) const;
    // After the caller committed: the current values become the original ones.
    void acceptChanges();
    // The whole save in one transaction: apply, commit, acceptChanges. On a failure the
    // transaction is rolled back before this returns false (with the database's text), and
    // the held edits stay as they were.
    bool applyAndCommit(db::Connection& connection, QString* error = nullptr);
    // Drops every held edit: changed rows return to their original values, new rows go,
    // deleted rows come back.
    void cancelChanges();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Called when the grid sets a cell, before the value is stored: it may change the value or
    // other columns of the row (the initials of a typed name), or refuse the edit (false).
    void setEditHandler(std::function<bool(HeldEditsModel& model, int row, const QString& column, QVariant& value)> handler) {
        m_editHandler = std::move(handler);
    }

    // Text colour of a row (the grid draws it); an invalid colour keeps the default.
    void setRowColor(std::function<QVariant(const HeldEditsModel& model, int row)> rule) { m_rowColor = std::move(rule); }

    // The generated statements (for the caller's own reading and for tests).
    QString insertStatement() const;
    QString updateStatement() const;
    QString deleteStatement() const;

private:
    struct Row {
        QVariantList original;
        QVariantList current;
        RowState state = RowState::Unchanged;
    };
    db::Params paramsOf(const Row& row) const;
    // The insert with the columns named in bound taking their row's value instead of their expression.
    QString insertStatement(const QSet<QString>& bound) const;
    void execOne(db::Connection& connection, const QString& sql, const Row& row, bool mustFindRow) const;

    Table m_table;
    QStringList m_columns;
    QHash<QString, QString> m_titles;
    QHash<QString, bool> m_readOnlyColumns;
    QList<Row> m_rows;
    QList<Row> m_deleted;
    QList<Row> m_loaded; // the rows as loaded, for cancel
    // Values the database drew for new rows during the last apply (by row, then column): the
    // rows take them once the caller has committed.
    mutable QHash<int, QHash<int, QVariant>> m_drawn;
    bool m_readOnly = false;
    std::function<bool(int)> m_rowEditable;
    std::function<void(HeldEditsModel&, int)> m_newRow;
    std::function<QVariant(const HeldEditsModel&, int)> m_rowColor;
    std::function<bool(HeldEditsModel&, int, const QString&, QVariant&)> m_editHandler;
};
