#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// A grid model over rows read from the database: one column per field with its
// title; the rows keep every field of the statement, shown or not. Read-only unless fields are
// made editable; nothing typed is written back.
class TRowsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // upper-case
        QString title;
        bool visible = true;
    };
    explicit TRowsTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    void setRows(const QList<QVariantMap>& rows);
    void clear() { setRows({}); }
    const QList<QVariantMap>& rows() const { return m_rows; }
    bool isOpen() const { return m_open; }
    void close();

    // A field of a row as text (trimmed); empty outside the rows.
    QString text(int row, const QString& field) const;
    QVariant value(int row, const QString& field) const;
    // Changes a field of a row in the list only (nothing is written back).
    void setValue(int row, const QString& field, const QVariant& value);
    // The first row whose field equals the value, or -1.
    int locate(const QString& field, const QString& value) const;
    // The fields the grid lets the user type into (in the list only, as setValue); none by
    // default. A typed value goes in when editCheck, if set, accepts it.
    void setEditableFields(const QStringList& fields) { m_editable = fields; }
    const QStringList& editableFields() const { return m_editable; }
    std::function<bool(int row, const QString& field, const QVariant& value)> editCheck;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QList<Column> m_columns;
    QList<QVariantMap> m_rows;
    bool m_open = false;
    QStringList m_editable;
};
