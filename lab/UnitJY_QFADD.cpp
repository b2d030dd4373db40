/*
 * Shows the rows of a given statement in a grid and returns the chosen ones. reopen() runs the
 * statement, with or without a code filter, and fills m_rows and the model together; EditBMChange
 * calls it again at each change of the code. Grid row i stands for m_rows[i], which selectedRows
 * relies on, so the two must be filled together and the grid must not be sorted by itself.
 */
#include "lab/UnitJY_QFADD.h"

#include "lab/LabWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmJY_QFADD::TfrmJY_QFADD(db::Connection& connection, const QString& sql, const db::Params& params, QWidget* parent)
    : QDialog(parent), m_conn(connection), m_sql(sql), m_params(params) {
    setObjectName(QStringLiteral("frmJY_QFADD"));
    setWindowTitle(QStringLiteral("报告项目增加"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("申请项目"), QStringLiteral("编码"), QStringLiteral("报告项目")});
    DBGridEh1->setModel(m_model);
    DBGridEh1->setColumnWidth(0, 137);
    DBGridEh1->setColumnWidth(1, 79);
    DBGridEh1->setColumnWidth(2, 204);
    layout->addWidget(DBGridEh1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("编码"), this));
    EditBM = new QLineEdit(this);
    EditBM->setObjectName(QStringLiteral("EditBM"));
    bottom->addWidget(EditBM);
    const auto [ok, cancel] = lab::AddOkCancel(bottom, this, "BitBtn1", "BitBtn2");
    ok->setDefault(true); // Enter in the code edit closes with the chosen items
    layout->addLayout(bottom);
    resize(470, 420);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(EditBM, &QLineEdit::textChanged, this, &TfrmJY_QFADD::EditBMChange);
    reopen({}, m_params);
    if (!m_rows.isEmpty())
        DBGridEh1->selectRow(0);
    EditBM->setFocus();
}

// The statement becomes a subquery, so a filter can be added whatever clauses it has; "1 = 1" lets
// that filter begin with AND. The statement must yield the columns named here and in the sort.
// Both texts go in with one arg call, so a percent sign inside the statement is not replaced
// again.
void TfrmJY_QFADD::reopen(const QString& extra, const db::Params& params) {
    m_rows = m_conn.rows(QStringLiteral("SELECT * FROM (%1) Q WHERE 1 = 1%2 ORDER BY ZLXMID, DYSX00").arg(m_sql, extra), params);
    m_model->setRowCount(0);
    for (const auto& r : m_rows) {
        QList<QStandardItem*> items;
        for (const char* c : {"ZLXMJC", "BZBM00", "BGXMMC"})
            items << new QStandardItem(r.value(QString::fromLatin1(c)).toString());
        m_model->appendRow(items);
    }
}

void TfrmJY_QFADD::EditBMChange() {
    const QString code = EditBM->text().trimmed().toUpper();
    if (code.isEmpty()) {
        reopen({}, m_params);
        return;
    }
    // The filter value goes into a copy, because the unfiltered statement knows no :BM. The
    // statement itself must not use that name.
    db::Params p = m_params;
    p.insert(QStringLiteral("BM"), code);
    reopen(QStringLiteral(" AND INSTR(UPPER(BZBM00), :BM) > 0"), p);
    // The item whose code was typed (or the first that contains it) is chosen, so that Enter
    // in the code edit adds it, as a lookup does.
    int chosen = m_rows.isEmpty() ? -1 : 0;
    // An exact code wins over one that merely contains the text: with "SALT" in row 0 and "ALT" in
    // row 1, typing "alt" chooses row 1. Without an exact match row 0 stays chosen, and with no
    // rows nothing is.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).value(QStringLiteral("BZBM00")).toString().trimmed().toUpper() == code) {
            chosen = i;
            break;
        }
    if (chosen >= 0)
        DBGridEh1->selectRow(chosen);
}

int TfrmJY_QFADD::rowCount() const {
    return int(m_rows.size());
}

// Returns the complete database rows, not just the three columns shown, since the caller needs
// further fields. Their order is that of the selection, not necessarily that of the grid.
QList<QVariantMap> TfrmJY_QFADD::selectedRows() const {
    QList<QVariantMap> out;
    const auto sel = DBGridEh1->selectionModel()->selectedRows();
    for (const QModelIndex& i : sel)
        if (i.row() < m_rows.size())
            out << m_rows.at(i.row());
    return out;
}
