/*
 * Shows the waiting holding rows in a read-only grid and lets the user settle them in one of two
 * ways. Showing the window loads the grid; the import button copies the rows, commits and closes
 * with accept, while leaving in another way runs reject, which deletes them. Both ways work on the
 * HisDB connection and end their own transaction, so the rows should already be committed when the
 * window opens.
 */
#include "bloodbank/stock/UnitXK_RKImport.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/MessageService.h"
#include "app/TfrmRootModel.h"
#include "app/WorkstationApplication.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/stock/StockImport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmXK_RKImport::TfrmXK_RKImport(QWidget* parent) : QDialog(parent), QryTemp(new TRowsTableModel(this)) {
    setObjectName(QStringLiteral("frmXK_RKImport"));
    setWindowTitle(QStringLiteral("血液入库导入"));
    resize(900, 560);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("血液入库单"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    root->addWidget(title);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QryTemp->setColumns({{"RKDH00", "入库单号"}, {"XYPZMC", "品种"}, {"XX0000", "血型"}, {"RHXX00", "RH血型"},
                         {"XDBH00", "血袋编号"}, {"CXRQ00", "采血日期"}, {"RKSL00", "数量"}, {"RKDW00", "单位"},
                         {"DJ0000", "单价"}, {"BZ0000", "献血流水号"}});
    DBGridEh1->setModel(QryTemp);
    root->addWidget(DBGridEh1, 1);
    Footer = new GridFooterStrip(DBGridEh1, this);
    Footer->setText(0, QStringLiteral("合计:"));
    // Footer positions follow the column list above, counted from 0: 6 is RKSL00, the quantity.
    // Moving a column means changing these numbers too.
    Footer->setCount(3);
    Footer->setSum(6);
    root->addWidget(Footer);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnImport = NamedButton(this, "BtnImport", QStringLiteral("导入"), bar);
    BtnCancel = NamedButton(this, "BtnCancel", QStringLiteral("取消"), bar);
    root->addLayout(bar);
    connect(BtnImport, &QPushButton::clicked, this, &TfrmXK_RKImport::BtnImportClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmXK_RKImport::BtnCancelClick);
}

void TfrmXK_RKImport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TfrmRootModel::ApplyLookupSettingsToForm(this);
    ReloadList();
}

void TfrmXK_RKImport::ReloadList() { QryTemp->setRows(stockimport::HoldingRows(HisDB())); }

// Copy and commit share one try, so a failure in either is rolled back as a whole. The window then
// stays open and the call returns false. accept runs only after the commit and does not pass
// through reject, which would delete holding rows.
bool TfrmXK_RKImport::BtnImportClick() {
    db::Connection& c = HisDB();
    try {
        stockimport::CopyHoldingRows(c);
        c.commit();
    } catch (const db::DbError& e) {
        c.rollback(); // the holding rows stay for another try
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    } catch (const stockimport::ImportError& e) {
        c.rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    }
    ShowPlainMessage(QStringLiteral("导入成功！"));
    accept();
    return true;
}

void TfrmXK_RKImport::BtnCancelClick() { reject(); }

// QDialog routes Escape and the title bar's close button here as well as the cancel button, so
// this one override covers them.
void TfrmXK_RKImport::reject() {
    // Nothing reaches the stock; the rows are deleted, as rows left in the shared holding
    // table would wait for nobody.
    db::Connection& c = HisDB();
    try {
        stockimport::DiscardHoldingRows(c);
        c.commit();
    } catch (const std::exception& e) {
        // nothing reaches the stock either way: the window closes all the same
        c.rollback();
        ReportUnhandledError(e);
    }
    QDialog::reject();
}
