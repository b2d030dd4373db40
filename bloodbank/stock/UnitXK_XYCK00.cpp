/*
 * Runs one grid in two modes: browsing shows issued rows read from the database, while add mode
 * collects pending rows that live only in QryCK until they are saved. m_state tells which mode
 * applies, and SetControlState switches panels, buttons and editability together. In add mode a
 * double-click in the stock list goes through AddStockRow into QryCK, and RKDRefresh then lists
 * the stock again without the pending bags. Saving checks the pending rows, issues them in one
 * transaction and returns to browsing. FormShow must run before use, as it fills the filters, the
 * dates and the outflow types.
 */
#include "bloodbank/stock/UnitXK_XYCK00.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/stock/OtherIssue.h"
#include "controls/ExpandComboBox.h"
#include "platform/db/ServerClock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace otherissue;

namespace {

// Doubles as the list of columns to show: ShowColumns hides a column that has no entry here. A new
// column of the select therefore stays out of sight until it gets a title.
const QList<QPair<QString, QString>> kIssueTitles = {
    {QStringLiteral("CKDH00"), QStringLiteral("出库单")},   {QStringLiteral("CKLXMC"), QStringLiteral("出库类型")},
    {QStringLiteral("SQDH00"), QStringLiteral("输血申请单")}, {QStringLiteral("XYPZMC"), QStringLiteral("品种")},
    {QStringLiteral("XX0000"), QStringLiteral("血型")},     {QStringLiteral("RHXX00"), QStringLiteral("RH")},
    {QStringLiteral("XXZXM0"), QStringLiteral("献血者")},   {QStringLiteral("XDBH00"), QStringLiteral("血袋号")},
    {QStringLiteral("CXRQ00"), QStringLiteral("采血日期")}, {QStringLiteral("CKSL00"), QStringLiteral("出库数量")},
    {QStringLiteral("CKDW00"), QStringLiteral("单位")},     {QStringLiteral("DJ0000"), QStringLiteral("单价")},
    {QStringLiteral("JE0000"), QStringLiteral("金额")},     {QStringLiteral("YXRQ00"), QStringLiteral("有效日期")},
    {QStringLiteral("CKYY00"), QStringLiteral("出库缘由")}, {QStringLiteral("BZ0000"), QStringLiteral("备注")}};

// The columns a user may change in the issue list.
const QStringList kEditable = {QStringLiteral("CKLXMC"), QStringLiteral("SQDH00"), QStringLiteral("CKYY00"),
                               QStringLiteral("BZ0000")};

QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    d->setCalendarPopup(true);
    return d;
}

TSkinExpandComboBox* makeCombo(QWidget* parent, const char* name) {
    auto* c = new TSkinExpandComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(140);
    return c;
}

} // namespace

// Builds the controls and their connections; the combos and the outflow types stay empty until
// FormShow, which reads them from the database.
TfrmXK_XYCK00::TfrmXK_XYCK00(QWidget* parent)
    : TfrmOperateModel(parent), DeptId(LoginDeptId), UserId(LoginUserId), QryCK(new HeldEditsModel(this)),
      QryKC(new TQueryGridModel(this)) {
    setObjectName(QStringLiteral("frmXK_XYCK00"));
    setWindowTitle(QStringLiteral("血液出库"));

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    TBtnAdd = NamedButton(toolBar, "TBtnAdd", QStringLiteral("增加"), bar);
    TBtnEdit = NamedButton(toolBar, "TBtnEdit", QStringLiteral("修改(&E)"), bar);
    TBtnInsert = NamedButton(toolBar, "TBtnInsert", QStringLiteral("添加"), bar);
    TBtnDelete = NamedButton(toolBar, "TBtnDelete", QStringLiteral("删除"), bar);
    TBtnSave = NamedButton(toolBar, "TBtnSave", QStringLiteral("保存(&S)"), bar);
    TBtnCancel = NamedButton(toolBar, "TBtnCancel", QStringLiteral("取消(&C)"), bar);
    TBtnRefresh = NamedButton(toolBar, "TBtnRefresh", QStringLiteral("刷新"), bar);
    TBtnExit = NamedButton(toolBar, "TBtnExit", QStringLiteral("退出(&X)"), bar);
    TBtnEdit->setVisible(false);
    TBtnInsert->setVisible(false);
    bar->addStretch();

    LblTitle = new QLabel(this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LblTitle->setFont(big);
    root->addWidget(LblTitle);

    PanelBrowse = new QWidget(this);
    PanelBrowse->setObjectName(QStringLiteral("PanelBrowse"));
    auto* browse = new QHBoxLayout(PanelBrowse);
    browse->setContentsMargins(0, 0, 0, 0);
    StartDate = makeDate(PanelBrowse, "StartDate");
    EndDate = makeDate(PanelBrowse, "EndDate");
    EdtRKDH = new QLineEdit(PanelBrowse);
    EdtRKDH->setObjectName(QStringLiteral("EdtRKDH"));
    browse->addWidget(new QLabel(QStringLiteral("出库日期："), PanelBrowse));
    browse->addWidget(StartDate);
    browse->addWidget(new QLabel(QStringLiteral("至"), PanelBrowse));
    browse->addWidget(EndDate);
    browse->addWidget(new QLabel(QStringLiteral("出库单："), PanelBrowse));
    browse->addWidget(EdtRKDH);
    browse->addStretch();
    root->addWidget(PanelBrowse);

    PanelStock = new QWidget(this);
    PanelStock->setObjectName(QStringLiteral("PanelStock"));
    auto* stockLayout = new QVBoxLayout(PanelStock);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QHBoxLayout;
    ECmbCKLX = makeCombo(PanelStock, "ECmbCKLX");
    ECmbXXMC = makeCombo(PanelStock, "ECmbXXMC");
    ECmbRH = makeCombo(PanelStock, "ECmbRH");
    filter->addWidget(new QLabel(QStringLiteral("血液品种："), PanelStock));
    filter->addWidget(ECmbCKLX);
    filter->addWidget(new QLabel(QStringLiteral("血型："), PanelStock));
    filter->addWidget(ECmbXXMC);
    filter->addWidget(new QLabel(QStringLiteral("Rh(D)："), PanelStock));
    filter->addWidget(ECmbRH);
    filter->addStretch();
    stockLayout->addLayout(filter);
    DBGridEh2 = new QTableView(PanelStock);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QryKC->setColumns({{"RKDH00", "入库单"}, {"XYPZMC", "血液品种"}, {"XX0000", "血型"}, {"RHXX00", "RH"},
                       {"XDBH00", "血袋号"}, {"XXZXM0", "献血者"}, {"CXRQ00", "采血日期"}, {"DJ0000", "单价"},
                       {"JE0000", "金额"}, {"YXRQ00", "有效日期"}, {"BZ0000", "备注"}});
    DBGridEh2->setModel(QryKC);
    // Covers the read failures that the model reports by signal. The catch in RKDRefresh handles
    // only what is thrown while the list is being opened.
    connect(QryKC, &TQueryGridModel::readFailed, this,
            [](const QString& message) { ShowMessageDialog(QStringLiteral("错误"), message); });
    stockLayout->addWidget(DBGridEh2);
    root->addWidget(PanelStock, 1);

    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    QryCK->setObjectName(QStringLiteral("QryCK"));
    QryCK->setColumns(IssueColumns());
    for (const auto& [column, title] : kIssueTitles)
        QryCK->setColumnTitle(column, title);
    // Read-only is set per column, because in add mode the model as a whole is writable: the
    // values taken from the stock must still not be typed over.
    for (const QString& column : IssueColumns())
        QryCK->setColumnReadOnly(column, !kEditable.contains(column));
    DBGridEh1->setModel(QryCK);
    DBGridEh1->installEventFilter(this);
    // Starts without choices, because the outflow types need the database; FormShow hands them
    // over. The delegate is bound to a column position, so CKLXMC has to keep its place whenever
    // the columns are set again.
    m_types = new PickListDelegate({}, {}, DBGridEh1);
    DBGridEh1->setItemDelegateForColumn(QryCK->columnIndex(QStringLiteral("CKLXMC")), m_types);
    root->addWidget(DBGridEh1, 1);
    ShowColumns();

    EdtRKDH->installEventFilter(this);
    connect(TBtnAdd, &QPushButton::clicked, this, &TfrmXK_XYCK00::TBtnAddClick);
    connect(TBtnDelete, &QPushButton::clicked, this, &TfrmXK_XYCK00::TBtnDeleteClick);
    connect(TBtnSave, &QPushButton::clicked, this, &TfrmXK_XYCK00::TBtnSaveClick);
    connect(TBtnCancel, &QPushButton::clicked, this, &TfrmXK_XYCK00::TBtnCancelClick);
    connect(TBtnRefresh, &QPushButton::clicked, this, &TfrmXK_XYCK00::TBtnRefreshClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh2, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { AddStockRow(i.row()); });
    // A changed filter reloads the stock list only in add mode, the mode that shows it. m_filling
    // holds the handler off while FormShow fills the combos, since filling can move the current
    // index.
    for (TSkinExpandComboBox* c : {ECmbCKLX, ECmbXXMC, ECmbRH})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling && m_state == 1)
                RKDRefresh();
        });
}

void TfrmXK_XYCK00::FormShow() {
    TfrmOperateModel::FormShow();
    // Both ends of the period start at the server's date, so the first listing covers a single day
    // and does not depend on the workstation's clock.
    const QDate today = db::ServerClock::now().date();
    StartDate->setDate(today);
    EndDate->setDate(today);
    m_filling = true;
    FillExpandComboFromTable(ECmbCKLX, QStringLiteral("VW_XYPZBM"), {}, QStringLiteral("PZMC00"), QStringLiteral("PZMC00"), 0, true);
    FillExpandComboFromTable(ECmbXXMC, QStringLiteral("VW_XK_XXBM00"), {}, QStringLiteral("XXBH00"), QStringLiteral("XXBH00"), 0, true);
    FillExpandComboFromTable(ECmbRH, QStringLiteral("VW_XK_RHXXBM"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXMC00"), 0, true);
    m_filling = false;
    m_types->setItems(OutflowTypes(HisDB()));
    SetControlState(0);
    LblTitle->setText(HospitalName + QStringLiteral("血液出库单"));
}

// Hiding works by column position, so this runs again after each load or column reset, when a
// position may stand for another column. SQDH00 is hidden by name although it has a title: its
// value still travels with the row, for the check and the save.
void TfrmXK_XYCK00::ShowColumns() {
    for (int c = 0; c < QryCK->columnCount(); ++c) {
        const QString name = QryCK->columnNames().value(c);
        const bool shown = std::any_of(kIssueTitles.begin(), kIssueTitles.end(),
                                       [&](const auto& t) { return t.first == name; }) &&
                           name != QStringLiteral("SQDH00");
        DBGridEh1->setColumnHidden(c, !shown);
    }
}

// This window does not build the status label itself; it looks the label up by object name under
// each top-level window. Where there is none, the call does nothing.
void TfrmXK_XYCK00::SetStatusHint(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* panel = top->findChild<QLabel*>(QStringLiteral("SBarPanel2")))
            panel->setText(text);
}

// The single place that changes m_state. Stock panel and browse panel exclude each other, and
// leaving by the exit button is possible only while browsing, so pending rows must first be saved
// or cancelled.
void TfrmXK_XYCK00::SetControlState(int state) {
    m_state = state;
    const bool adding = state == 1;
    PanelStock->setVisible(adding);
    PanelBrowse->setVisible(!adding);
    TBtnRefresh->setEnabled(!adding);
    TBtnAdd->setEnabled(!adding);
    TBtnExit->setEnabled(!adding);
    TBtnDelete->setEnabled(adding);
    TBtnSave->setEnabled(adding);
    TBtnCancel->setEnabled(adding);
    // Guards the model itself, while the edit triggers below only govern how the grid opens an
    // editor. Issued rows are thus not editable while browsing.
    QryCK->setReadOnly(!adding);
    DBGridEh1->setEditTriggers(adding ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                      : QAbstractItemView::NoEditTriggers);
    SetStatusHint(adding ? QStringLiteral("提示:双击入库单进行出库") : QStringLiteral("提示"));
}

QList<QVariantMap> TfrmXK_XYCK00::PendingRows() const {
    QList<QVariantMap> rows;
    // While browsing, QryCK holds rows that are already issued. Returning nothing keeps them from
    // being taken for pending ones by the stock filter, the check or the save.
    if (m_state != 1)
        return rows;
    for (int r = 0; r < QryCK->rowCount(); ++r) {
        QVariantMap row;
        for (const QString& c : QryCK->columnNames())
            row.insert(c, QryCK->value(r, c));
        rows << row;
    }
    return rows;
}

// Lists the department's stock for the three filters, leaving out bags that are already pending.
// ECmbCKLX supplies the blood product here, as its label says.
void TfrmXK_XYCK00::RKDRefresh() {
    StockFilter f;
    f.product = ECmbCKLX->currentText();
    f.abo = ECmbXXMC->currentText();
    f.rh = ECmbRH->currentText();
    f.deptId = DeptId;
    // Pending bags are still in stock as far as the database knows, so their stock-in numbers go
    // into the filter. Without them the same bag could be picked twice.
    for (const QVariantMap& r : PendingRows())
        f.pendingStockNos << r.value(QStringLiteral("RKDH00")).toString();
    try {
        db::Params p;
        const QString sql = StockListSelect(f, p);
        QryKC->openPaged(HisDB(), sql, p, StockListOrderKey());
    } catch (const db::DbError& e) {
        // An old list would no longer match the filters on screen, so it is emptied before the
        // message appears.
        QryKC->close();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
}

void TfrmXK_XYCK00::ShowIssueRows(const QString& select, const db::Params& params) {
    QryCK->load(HisDB(), select, params);
    ShowColumns();
}

// Loads over whatever QryCK holds, so it belongs to browsing. The number box sits in PanelBrowse,
// which is hidden in add mode, and so Enter there cannot wipe pending rows.
void TfrmXK_XYCK00::CKDRefresh(const QString& number) {
    const Select s = IssueRowSelect(number);
    ShowIssueRows(s.sql, s.params);
    if (QryCK->rowCount() == 0)
        ShowInfo(QStringLiteral("该入库单不存在！"));
}

// A number in the box takes precedence over the period: with one typed, both dates are ignored.
// Blanks around it do not count, so a box holding only spaces lists by date.
void TfrmXK_XYCK00::TBtnRefreshClick() {
    const QString number = EdtRKDH->text().trimmed();
    if (!number.isEmpty()) {
        CKDRefresh(number);
    } else {
        const Select s = IssuedRowsSelect(DateEditToText(StartDate), DateEditToText(EndDate));
        ShowIssueRows(s.sql, s.params);
    }
    DBGridEh1->setFocus();
    // Puts the cursor on the first row so the keyboard works at once; an empty result has no cell
    // to select.
    if (QryCK->rowCount() > 0)
        DBGridEh1->setCurrentIndex(QryCK->index(0, QryCK->columnIndex(QStringLiteral("CKDH00"))));
}

void TfrmXK_XYCK00::TBtnAddClick() {
    // The grid must be emptied before the state becomes 1, and the state must be 1 before
    // RKDRefresh. Otherwise browsed rows would count as pending, because PendingRows goes by the
    // state alone.
    QryCK->setColumns(IssueColumns()); // the pending rows only
    ShowColumns();
    SetControlState(1);
    RKDRefresh();
}

// Moves the cursor to a cell given by row and column name, and starts typing there only when open
// is true. The index is made current first, so the editor opens on the cell the user sees
// selected.
void TfrmXK_XYCK00::EditCell(int row, const QString& column, bool open) {
    const QModelIndex i = QryCK->index(row, QryCK->columnIndex(column));
    DBGridEh1->setFocus();
    DBGridEh1->setCurrentIndex(i);
    if (open)
        DBGridEh1->edit(i);
}

// Turns a row of the stock list into a pending row. The list supplies only the stock-in number;
// the other values are read again from the database.
void TfrmXK_XYCK00::AddStockRow(int row) {
    if (m_state != 1)
        return;
    const QString stockNo = QryKC->text(row, QStringLiteral("RKDH00"));
    if (stockNo.isEmpty())
        return;
    QVariantMap pending;
    try {
        pending = PendingRowFromStock(HisDB(), stockNo, DeptId, UserId);
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("添加出错"), e.message());
        return;
    }
    // The list may be older than the stock: another workstation can have taken the bag since it
    // was read. An empty result means that, and the reload removes the bag from the list.
    if (pending.isEmpty()) {
        ShowMessageDialog(QStringLiteral("添加出错"), QStringLiteral("入库单%1的血袋已不在库存中!").arg(stockNo));
        RKDRefresh();
        return;
    }
    // The row is appended before RKDRefresh, which collects the pending numbers from QryCK. In the
    // opposite order the bag would still be offered.
    const int r = QryCK->appendRow();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        QryCK->setValue(r, it.key(), it.value());
    RKDRefresh(); // the bag has left the stock list
    EditCell(r, QStringLiteral("CKLXMC"), true);
}

void TfrmXK_XYCK00::TBtnDeleteClick() {
    const int row = DBGridEh1->currentIndex().row();
    // Without a current cell the row is -1, and the upper bound rejects an index that no longer
    // fits the rows.
    if (m_state != 1 || row < 0 || row >= QryCK->rowCount())
        return;
    QryCK->deleteRow(row); // a held row: gone without touching the database
    // The bag's number is no longer among the pending ones, so the reload offers it in the stock
    // list again if it still matches the filters.
    RKDRefresh();
}

bool TfrmXK_XYCK00::CheckInvalidData() {
    // Text in a cell editor that is still open has not reached the model yet. It is committed
    // first, or the check and the save would work with the old value.
    CommitGridEditor(DBGridEh1);
    // PendingRows gives one entry per grid row in the same order, so the row number in the result
    // can be used directly on the grid.
    const CheckResult r = CheckPendingRows(HisDB(), PendingRows());
    if (r.ok())
        return true;
    ShowWarning(r.message);
    if (r.clearRequest)
        QryCK->setValue(r.row, QStringLiteral("SQDH00"), QStringLiteral("  "));
    EditCell(r.row, r.column, r.column == QStringLiteral("SQDH00"));
    return false;
}

// Issues all pending rows together. False means that nothing was issued: wrong mode, no rows, a
// refused check or a database error. In those cases the window keeps its state and rows.
bool TfrmXK_XYCK00::TBtnSaveClick() {
    if (m_state != 1 || QryCK->rowCount() == 0)
        return false;
    db::Connection& c = HisDB();
    try {
        // The check reads the database too, so it stands inside the try and a failure there ends
        // in the same rollback and message.
        if (!CheckInvalidData())
            return false;
        // The rows are collected again and not reused from before the check, because the check may
        // just have committed an open cell editor.
        IssuePendingRows(c, PendingRows(), db::ServerClock::now());
        c.commit();
    } catch (const db::DbError& e) {
        c.rollback(); // nothing of the failed save stays: the pending rows are held as they were
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return false;
    }
    ShowPlainMessage(QStringLiteral("保存成功！"));
    // Only after the commit are the held rows dropped. The refresh then loads issued rows into the
    // same grid, by the number in the box or, without one, by the period.
    QryCK->clear();
    SetControlState(0);
    TBtnRefreshClick();
    return true;
}

// Nothing has been written for pending rows, so there is no transaction to undo here.
void TfrmXK_XYCK00::TBtnCancelClick() {
    QryCK->clear(); // the held rows go; no other row is touched
    QryKC->close();
    SetControlState(0);
}

void TfrmXK_XYCK00::closeEvent(QCloseEvent* event) {
    // The exit button is disabled in add mode, but the window can still be asked to close in other
    // ways, and this question protects the pending rows then.
    if (m_state == 1) {
        if (!AskYesNo(QStringLiteral("还未保存,您真的要退出吗？"), QStringLiteral("询问"))) {
            event->ignore();
            return;
        }
        // Back to browsing before the base class decides, so a window that stays open or is shown
        // again holds no leftover pending rows.
        TBtnCancelClick();
    }
    TfrmOperateModel::closeEvent(event);
    if (event->isAccepted())
        SetStatusHint(QString()); // the hint goes with the window that wrote it
}

bool TfrmXK_XYCK00::eventFilter(QObject* watched, QEvent* event) {
    // Handles Enter on the number box and the grid; other events and keys go on to the base class.
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return TfrmOperateModel::eventFilter(watched, event);
    if (watched == EdtRKDH) {
        CKDRefresh(EdtRKDH->text().trimmed());
        return true;
    }
    // Enter walks through the cells a user fills in: from CKLXMC to CKYY00, then to BZ0000, and
    // from there it saves. In other columns the key is swallowed and the cursor stays. The cells
    // are only selected, not opened.
    if (watched == DBGridEh1 && m_state == 1) {
        const QModelIndex cur = DBGridEh1->currentIndex();
        const QString column = QryCK->columnNames().value(cur.column());
        if (column == QStringLiteral("CKLXMC"))
            EditCell(cur.row(), QStringLiteral("CKYY00"), false);
        else if (column == QStringLiteral("CKYY00"))
            EditCell(cur.row(), QStringLiteral("BZ0000"), false);
        else if (column == QStringLiteral("BZ0000"))
            TBtnSaveClick();
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}
