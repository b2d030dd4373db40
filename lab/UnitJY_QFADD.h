#pragma once

#include "platform/db/Connection.h"

#include <QDialog>
#include <QVariantMap>

class QLineEdit;
class QStandardItemModel;
class QTableView;

// "报告项目增加": the report items that can be added to a sample, chosen by row (several at
// once), filtered by the item code typed in the code edit.
class TfrmJY_QFADD : public QDialog {
    Q_OBJECT
public:
    TfrmJY_QFADD(db::Connection& connection, const QString& sql, const db::Params& params, QWidget* parent = nullptr);

    // The rows chosen when the dialog closed with OK.
    QList<QVariantMap> selectedRows() const;
    int rowCount() const;
    QTableView* grid() const { return DBGridEh1; }
    QLineEdit* codeEdit() const { return EditBM; }

    void EditBMChange();

private:
    void reopen(const QString& extra, const db::Params& params);

    db::Connection& m_conn;
    QString m_sql; // the statement the dialog was opened with
    db::Params m_params;
    QList<QVariantMap> m_rows;
    QTableView* DBGridEh1;
    QStandardItemModel* m_model;
    QLineEdit* EditBM;
};
