#pragma once

#include "app/HeldEditsModel.h"
#include "bloodbank/crossmatch/CrossMatchRules.h"

#include <QStyledItemDelegate>

struct CrossMatchSignoff;

// The match list of the cross-match and issue windows: the cross-match rows (XK_JCPXBG through
// VW_XK_JCPXBG) of a request, held in the shared held-edits model until the save writes them.
// The grid's columns come first, in their order; the request number and the row state follow
// and are not shown.
class TMatchGridModel : public HeldEditsModel {
    Q_OBJECT
public:
    explicit TMatchGridModel(QObject* parent = nullptr);

    // The grid's fields in column order (the re-check columns included).
    static const QStringList& fields();
    int columnOf(const QString& field) const { return columnIndex(field); }
    static bool isGridField(const QString& field);
    static bool isEditableField(const QString& field);
    // Hides the columns that are not the grid's, and the re-check columns unless wanted.
    void showColumns(class QTableView* grid, bool withRecheck) const;

    // Pick lists: method names by number, result names, re-check group names.
    void setMethods(const QList<QPair<QVariant, QString>>& methods) { m_methods = methods; }
    const QList<QPair<QVariant, QString>>& methods() const { return m_methods; }
    void setResults(const QStringList& names) { m_results = names; }
    const QStringList& results() const { return m_results; }
    void setRecheckGroups(const QStringList& names) { m_groups = names; }
    // The method and result pick lists from the dictionary.
    void loadPickLists(db::Connection& connection);
    QStringList pickList(const QString& field) const;
    QString methodName(const QVariant& id) const;
    QVariant methodId(const QString& name) const;

    // The request's rows as the database has them: the held edits start anew.
    void load(db::Connection& connection, const QString& requestNo);
    void close();
    bool isOpen() const { return m_open; }
    // The rows as they are now.
    QList<MatchRow> rows() const;
    MatchRow row(int row) const;
    using HeldEditsModel::appendRow;
    int appendRow(const MatchRow& row);
    double quantitySum() const;

    // Writes the held rows, each row needing a test turned into a tested one, and sets the
    // request to "2" with the sign-off, in one transaction. On an error everything is rolled
    // back, the rows keep their states and the error propagates.
    void save(db::Connection& connection, const QString& requestNo, const CrossMatchSignoff& signoff);

    // The issue window's scan marks ("CHECK0"): a marked row is drawn on the info colour.
    void setMarks(const QList<bool>& marks);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void sumChanged(double sum);

private:
    QList<bool> m_marks;
    QList<QPair<QVariant, QString>> m_methods;
    QStringList m_results;
    QStringList m_groups;
    bool m_open = false;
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
