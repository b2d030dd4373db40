#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

// A read-only grid over the rows of a select, fetched as the grid scrolls (a stock list of a
// large hospital holds hundreds of thousands of bags). Only the listed columns are shown; every
// field of a fetched row can be read.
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
    // Shows the rows of an executed select; the first rows are read at once.
    void open(QSqlQuery query);
    void close();
    bool isOpen() const { return m_open; }
    // Reads every remaining row (for totals and searches over the whole result).
    void fetchAll();

    QVariantMap rowValues(int row) const { return m_rows.value(row); }
    QString text(int row, const QString& field) const;
    int columnOf(const QString& field) const;
    int locate(const QString& field, const QString& value);

    // Text colour of a row; an invalid colour keeps the default.
    void setRowColor(std::function<QVariant(const QVariantMap& row)> rule) { m_rowColor = std::move(rule); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QList<Column> m_columns;
    QList<QVariantMap> m_rows;
    QSqlQuery m_query;
    QStringList m_fields;
    bool m_open = false;
    bool m_more = false;
    std::function<QVariant(const QVariantMap&)> m_rowColor;
};
