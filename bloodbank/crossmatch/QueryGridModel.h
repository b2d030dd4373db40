#pragma once

#include "platform/db/Connection.h"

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
//
// A grid over many rows (the whole blood stock) reads them a page at a time instead
// (openPaged): each page is a statement of its own, limited and finished at once, and the next
// page, read when the grid scrolls to its end, continues after the last row's key. The key ends
// with a unique column, so a row committed or removed meanwhile by another workstation neither
// repeats a row nor skips one that was there.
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
    // Shows the rows of a select (without ORDER BY) in the order of the key columns, the last of
    // which is unique; reads the first page now and the next ones as the grid scrolls.
    void openPaged(db::Connection& connection, const QString& select, const db::Params& params,
                   const QStringList& orderKey, int firstPageRows = 100, int pageRows = 500);
    void close();
    bool isOpen() const { return m_open; }
    // Reads the rows not read yet, for the callers that total, search or filter every row.
    Q_INVOKABLE void fetchAll();
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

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

signals:
    // A page could not be read (the rows read so far stay).
    void readFailed(const QString& message);

private:
    QList<Column> m_columns;
    QVariant value(int row, const QString& field) const;
    void mapShownColumns(); // the field of each listed column in the rows' fields
    void readFields(const QSqlQuery& query);
    QList<QVariantList> readRows(QSqlQuery& query) const;
    // The next rows after the last one read, at most `limit` (all when limit < 0).
    void readPage(int limit);
    // readPage for the view's and the callers' requests: a failure is said, not thrown.
    void readMore(int limit);
    QString afterLastRow(db::Params& params) const;

    QList<QVariantList> m_rows;
    QStringList m_fields;
    QList<int> m_fieldTypes; // QMetaType ids as the select declares the fields
    QHash<QString, int> m_fieldIndex;
    QList<int> m_shown; // the field index of each column, -1 when the select lacks it
    bool m_open = false;
    std::function<QVariant(const QVariantMap&)> m_rowColor;

    // paged reading
    db::Connection* m_connection = nullptr;
    QString m_select;
    db::Params m_params;
    QStringList m_orderKey;
    int m_pageRows = 0;
    bool m_more = false;
};
