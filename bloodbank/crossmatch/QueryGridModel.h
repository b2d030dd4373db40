#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

// A read-only grid over the rows of a select. The rows are read whole when the grid opens and
// the statement is released at once: a statement left open between the user's actions would
// keep the connection on an old view of the database (hiding what another workstation
// committed) and block its next write. The rows are kept compactly, one list of values per
// row. Only the listed columns are shown; every field of a row can be read.
class TQueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // upper-case
        QString title;
    };
    explicit TQueryGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    // Shows the rows of an executed select, read whole; the query is finished.
    void open(QSqlQuery query);
    void close();
    bool isOpen() const { return m_open; }
    // Every row is read when the grid opens; kept for the callers that total or search.
    void fetchAll() {}

    QVariantMap rowValues(int row) const;
    QString text(int row, const QString& field) const;
    int columnOf(const QString& field) const;
    int locate(const QString& field, const QString& value);

    // Text colour of a row; an invalid colour keeps the default.
    void setRowColor(std::function<QVariant(const QVariantMap& row)> rule) { m_rowColor = std::move(rule); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QVariant value(int row, const QString& field) const;

    QList<QVariantList> m_rows;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<int> m_shown; // the field index of each column, -1 when the select lacks it
    bool m_open = false;
    std::function<QVariant(const QVariantMap&)> m_rowColor;
};
