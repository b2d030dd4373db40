/*
 * Builds the window that lists billed items for a typed patient number, or for the department
 * without one, and files or withdraws write-offs on the chosen row. LookupPatient first turns the
 * number into m_number, m_patientId and m_visitId; QueryItems then reads the first two with the
 * dates and buttons, so the lookup has to run before it. Filing and withdrawing each run as one
 * transaction in CommitOrReport, after which ReloadAfter repeats the query with the members the
 * last lookup left. The m_feeQuery flag hides the write-off buttons and drops the bag data.
 */
#include "bloodbank/writeoff/UnitXK_Xmcx.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/writeoff/UnitXK_xmcx_cxsl.h"
#include "bloodbank/writeoff/WriteOff.h"
#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilter.h"
#include "controls/UserMaskEdit.h"
#include "platform/db/ServerClock.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The two lists are parallel: position 3 holds 已执行 here and "3" in kStateCodes. An entry added to
// one needs its partner at the same position in the other.
const QStringList kStateNames = {QStringLiteral("已申请"), QStringLiteral("已计价"), QStringLiteral("已收费"),
                                  QStringLiteral("已执行"), QStringLiteral("已报告"), QStringLiteral("已疑退")};
const QStringList kStateCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};

// Read-only stops typing but not setText or clear from code, which is how LookupPatient and
// ClearPatient change these boxes.
QLineEdit* infoBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QDateEdit* dateBox(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

} // namespace

TfrmXK_Xmcx::TfrmXK_Xmcx(QWidget* parent) : TfrmXK_Xmcx(parent, false) {}

// m_feeQuery is set in the initialiser list because build() already reads it to choose buttons and
// columns.
TfrmXK_Xmcx::TfrmXK_Xmcx(QWidget* parent, bool feeQuery) : TfrmOperateModel(parent), m_feeQuery(feeQuery) {
    setObjectName(feeQuery ? QStringLiteral("frmXK_BRFYCX") : QStringLiteral("frmXK_Xmcx"));
    setWindowTitle(feeQuery ? QStringLiteral("病人费用查询") : QStringLiteral("医技项目冲销"));
    setWindowState(Qt::WindowMaximized);
    build();
    // FormCreate
    UMEdtZYHGHH->clear();
    ClearPatient();
}

void TfrmXK_Xmcx::build() {
    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    btnQuery = NamedButton(toolBar, "btnQuery", QStringLiteral("查询(&Q)"), bar);
    TBtnArrange = NamedButton(toolBar, "TBtnArrange", QStringLiteral("冲销(&A)"), bar);
    TlBtnYcx = NamedButton(toolBar, "TlBtnYcx", QStringLiteral("已冲销(&Y)"), bar);
    TlBtnYcx->setCheckable(true);
    TlBtnCX = NamedButton(toolBar, "TlBtnCX", QStringLiteral("撤消(&C)"), bar);
    // Matches the unchecked TlBtnYcx. From then on TlBtnYcxClick keeps one of TBtnArrange and
    // TlBtnCX enabled and the other disabled.
    TlBtnCX->setEnabled(false);
    BtnFilter = NamedButton(toolBar, "BtnFilter", QStringLiteral("过滤(&F)"), bar);
    TlBtnRefresh = NamedButton(toolBar, "TlBtnRefresh", QStringLiteral("刷新(&R)"), bar);
    TBtnHelp = NamedButton(toolBar, "TBtnHelp", QStringLiteral("帮助(&H)"), bar);
    TBtnHelp->setVisible(false);
    TBtnExit = NamedButton(toolBar, "TBtnExit", QStringLiteral("退出(&X)"), bar);
    bar->addStretch();
    // The buttons are hidden rather than left out, so the members still point to real widgets and
    // the connects further down hold in both modes.
    if (m_feeQuery)
        for (QPushButton* b : {TBtnArrange, TlBtnYcx, TlBtnCX})
            b->setVisible(false);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelPatient"));
    auto* g = new QGridLayout(panel);
    UMEdtZYHGHH = new TUserMaskEdit(panel);
    UMEdtZYHGHH->setObjectName(QStringLiteral("UMEdtZYHGHH"));
    RdBtnZY = radio(panel, "RdBtnZY", QStringLiteral("住院号"));
    RdBtnMZ = radio(panel, "RdBtnMZ", QStringLiteral("挂号号"));
    // The four radios share one parent, so Qt's own exclusivity would make them a single set. Two
    // groups let the kind of number and the kind of date be chosen independently.
    auto* classGroup = new QButtonGroup(panel);
    classGroup->addButton(RdBtnZY);
    classGroup->addButton(RdBtnMZ);
    DTPFrom = dateBox(panel, "DTPFrom");
    DTPEnd = dateBox(panel, "DTPEnd");
    RdBtnZXRQ = radio(panel, "RdBtnZXRQ", QStringLiteral("执行日期"));
    RdBtnKDRQ = radio(panel, "RdBtnKDRQ", QStringLiteral("开单日期"));
    auto* dateGroup = new QButtonGroup(panel);
    dateGroup->addButton(RdBtnZXRQ);
    dateGroup->addButton(RdBtnKDRQ);
    EdtXM = infoBox(panel, "EdtXM");
    EdtXB = infoBox(panel, "EdtXB");
    EdtFB = infoBox(panel, "EdtFB");
    EdtKB = infoBox(panel, "EdtKB");
    EdtNL = infoBox(panel, "EdtNL");
    EdtCH = infoBox(panel, "EdtCH");
    EdtZH = infoBox(panel, "EdtZH");
    LblNL = new QLabel(QStringLiteral("年龄"), panel);
    LblNL->setObjectName(QStringLiteral("LblNL"));
    g->addWidget(RdBtnZY, 0, 0);
    g->addWidget(RdBtnMZ, 0, 1);
    g->addWidget(UMEdtZYHGHH, 0, 2);
    g->addWidget(RdBtnZXRQ, 0, 3);
    g->addWidget(RdBtnKDRQ, 0, 4);
    g->addWidget(DTPFrom, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("至"), panel), 0, 6);
    g->addWidget(DTPEnd, 0, 7);
    // EdtNL has an empty caption because the loop puts LblNL in front of it; that label is a
    // member so that FormShow can change its text.
    const QList<QPair<QString, QWidget*>> boxes = {{QStringLiteral("姓名"), EdtXM},    {QStringLiteral("性别"), EdtXB},
                                                   {QStringLiteral("费   别"), EdtFB}, {QStringLiteral("科 别"), EdtKB},
                                                   {QString(), EdtNL},               {QStringLiteral("床号"), EdtCH},
                                                   {QStringLiteral("账户"), EdtZH}};
    auto* info = new QHBoxLayout;
    for (const auto& [caption, box] : boxes) {
        info->addWidget(box == EdtNL ? LblNL : new QLabel(caption, panel));
        info->addWidget(box);
    }
    g->addLayout(info, 1, 0, 1, 8);
    root->addWidget(panel);

    DBGridEhYw = new QTableView(this);
    DBGridEhYw->setObjectName(QStringLiteral("DBGridEhYw"));
    DBGridEhYw->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhYw->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEhYw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QryYw = new TRowsTableModel(this);
    QryYw->setObjectName(QStringLiteral("QryYw"));
    QList<TRowsTableModel::Column> columns = {
        {"YJFZH0", "分组号"},   {"ZYHGHH", "住院号"},  {"BRXM00", "姓 名"},     {"ZLXMJC", "项目简称"},
        {"XDBH00", "血袋编号"}, {"XMZT00", "状 态"},   {"SL0000", "数量"},      {"ZJE000", "总金额"},
        {"ZXSL00", "已执行数"}, {"CXSL00", "冲消数量"}, {"ZDMC00", "诊断名称", false}, {"KDKSMC", "申请部门"},
        {"LRXM00", "操作员"},   {"KDRQ00", "开单日期"}, {"KDSJ00", "开单时间"},  {"KDYSXM", "医生"},
        {"YJDJH0", "医技单据号"}, {"CXDJH0", "冲销单据号"}, {"BZ0000", "备注"}};
    // The fee query asks for no bag (readBag is false in QueryItems), so its column goes too.
    // Later columns move up by one: SL0000 is at position 6 in the write-off window and 5 here.
    if (m_feeQuery)
        columns.removeIf([](const TRowsTableModel::Column& c) { return c.field == QLatin1String("XDBH00"); });
    QryYw->setColumns(columns);
    listGrid = new TListGrid(DBGridEhYw, QryYw, this);
    // Hiding waits until the model has its columns and the list grid exists, since a table view
    // can hide only columns that its model already provides.
    for (int c = 0; c < columns.size(); ++c)
        DBGridEhYw->setColumnHidden(c, !columns[c].visible);
    // Finds a position by field name, because the positions differ between the two modes. It gives
    // -1 for a field that is not in the list, so a field named below has to stay in both variants.
    const auto col = [&](const char* f) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == QLatin1String(f))
                return c;
        return -1;
    };
    // A view does not take ownership of its delegate; passing the grid as parent is what frees it.
    DBGridEhYw->setItemDelegateForColumn(col("XMZT00"), new PickListDelegate(kStateNames, kStateCodes, DBGridEhYw));
    root->addWidget(DBGridEhYw, 1);
    Footer = new GridFooterStrip(DBGridEhYw, this);
    Footer->setObjectName(QStringLiteral("Footer"));
    Footer->setText(col("ZYHGHH"), QStringLiteral("合计："));
    Footer->setSum(col("SL0000"));
    Footer->setSum(col("ZJE000"), 2);
    Footer->setSum(col("ZXSL00"));
    root->addWidget(Footer);

    UMEdtZYHGHH->installEventFilter(this);
    connect(btnQuery, &QPushButton::clicked, this, &TfrmXK_Xmcx::btnQueryClick);
    connect(TBtnArrange, &QPushButton::clicked, this, &TfrmXK_Xmcx::TBtnArrangeClick);
    connect(TlBtnYcx, &QPushButton::clicked, this, &TfrmXK_Xmcx::TlBtnYcxClick);
    connect(TlBtnCX, &QPushButton::clicked, this, &TfrmXK_Xmcx::TlBtnCXClick);
    connect(BtnFilter, &QPushButton::clicked, this, &TfrmXK_Xmcx::BtnFilterClick);
    connect(TlBtnRefresh, &QPushButton::clicked, this, &TfrmXK_Xmcx::TlBtnRefreshClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // textChanged also fires when code sets the text, unlike textEdited, which is why
    // LookupPatient blocks signals when it writes the number back.
    connect(UMEdtZYHGHH, &QLineEdit::textChanged, this, &TfrmXK_Xmcx::UMEdtZYHGHHChange);
}

// Sets the starting range from the server's date, not the workstation's. With ParamYJ_XMYXTS at 7
// and a server date of the 15th, it runs from the 8th to the 15th. It starts no query itself.
void TfrmXK_Xmcx::FormShow() {
    TfrmOperateModel::FormShow();
    const QDate today = db::ServerClock::now().date();
    DTPFrom->setDate(today.addDays(-ParamYJ_XMYXTS));
    DTPEnd->setDate(today);
    if (SystemVersion.contains(QStringLiteral("3.0")))
        LblNL->setText(QStringLiteral("出生日期"));
    RdBtnKDRQ->setChecked(true);
    RdBtnZY->setChecked(true);
    UMEdtZYHGHH->setFocus();
}

// Enter in the number field acts as the query button. Qt reports the main key and the keypad key
// separately, so both are tested, and returning true keeps the key from the edit itself.
bool TfrmXK_Xmcx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == UMEdtZYHGHH && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnQueryClick();
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// A changed number no longer belongs to the patient shown, so the boxes are emptied at once. The
// rows, m_number and m_patientId stay as the last lookup left them until the next query.
void TfrmXK_Xmcx::UMEdtZYHGHHChange() { ClearPatient(); }

void TfrmXK_Xmcx::ClearPatient() {
    for (QLineEdit* e : {EdtXM, EdtXB, EdtFB, EdtKB, EdtNL, EdtCH, EdtZH})
        e->clear();
}

// Used when a lookup fails. The callers still go on to QueryItems, so m_patientId is put to -1 to
// keep the previous patient's id out of that query.
void TfrmXK_Xmcx::ResetForm() {
    ClearPatient();
    QryYw->close();
    m_patientId = -1;
}

// Sets the members that QueryItems depends on and fills the patient boxes. The radio button
// decides whether the number is taken as 住院号 or 挂号号. A database error is shown and handled here,
// so callers get no sign of it.
void TfrmXK_Xmcx::LookupPatient() {
    ClearPatient();
    m_number = UMEdtZYHGHH->text().trimmed();
    if (m_number.isEmpty()) {
        // no number, no patient: the list is the department's
        m_visitId = -1;
        m_patientId = -1;
        return;
    }
    const bool v31 = writeoff::IsVersion31(SystemVersion);
    writeoff::PatientInfo p;
    try {
        p = writeoff::LookupPatientByNumber(HisDB(), m_number, RdBtnZY->isChecked(), v31);
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        ResetForm();
        return;
    }
    m_visitId = p.visitId;
    m_patientId = p.patientId;
    {
        // Without the blocker, writing the number back would run ClearPatient in the middle of
        // showing the result. m_number keeps the trimmed text as typed, even where p.number
        // differs.
        const QSignalBlocker quiet(UMEdtZYHGHH);
        UMEdtZYHGHH->setText(p.number);
    }
    EdtXM->setText(p.name);
    EdtXB->setText(p.sex);
    EdtCH->setText(p.bed);
    EdtKB->setText(p.department);
    EdtZH->setText(p.account);
    EdtNL->setText(p.ageOrBirth);
    EdtFB->setText(p.feeClass);
}

// Loads the rows for the current members, dates and buttons; it does not read the number field, so
// LookupPatient must have run for a newly typed number.
void TfrmXK_Xmcx::QueryItems() {
    writeoff::ItemQuery q;
    q.fromYmd = DTPFrom->date().toString(QStringLiteral("yyyyMMdd"));
    q.toYmd = DTPEnd->date().toString(QStringLiteral("yyyyMMdd"));
    q.byExecutionDate = RdBtnZXRQ->isChecked();
    q.typedNumber = m_number;
    q.patientId = m_patientId;
    q.writtenOff = !m_feeQuery && TlBtnYcx->isChecked();
    q.deptId = LoginDeptId;
    // True for the write-off window in each version, and for the fee query only below version 3.1
    // as IsVersion31 judges it; readBag is separate and follows the window alone.
    q.bagView = !m_feeQuery || !writeoff::IsVersion31(SystemVersion);
    q.readBag = !m_feeQuery;
    const writeoff::Select s = writeoff::ItemsSelect(q);
    try {
        QryYw->setRows(HisDB().rows(s.sql, s.params));
    } catch (const db::DbError& e) {
        // The old rows are closed so that they cannot be taken for the result of the query that
        // failed.
        QryYw->close();
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    listGrid->selectFirst();
}

void TfrmXK_Xmcx::btnQueryClick() {
    listGrid->ClearFilter();
    LookupPatient();
    QueryItems();
}

// With a filter on, the first press only removes it and keeps the loaded rows; a second press
// looks the patient up again and reloads.
void TfrmXK_Xmcx::TlBtnRefreshClick() {
    if (GridFilterProxy::ensure(DBGridEhYw)->filtering()) {
        listGrid->ClearFilter();
        return;
    }
    LookupPatient();
    QueryItems();
}

void TfrmXK_Xmcx::BtnFilterClick() { listGrid->FilterExecute(); }

// A checkable button has already switched when clicked arrives, so isChecked() gives the new
// state: checked lists the written-off items and allows withdrawing, unchecked allows filing.
void TfrmXK_Xmcx::TlBtnYcxClick() {
    const bool writtenOff = TlBtnYcx->isChecked();
    TBtnArrange->setEnabled(!writtenOff);
    TlBtnCX->setEnabled(writtenOff);
    listGrid->ClearFilter();
    LookupPatient();
    QueryItems();
}

// The values are matched by position, ZLXMID first and then SFDJH0. Both are converted to the same
// integer type, so a swap would not show up when compiling. The callers check the row beforehand.
writeoff::OrderRow TfrmXK_Xmcx::CurrentOrderRow(int row) const {
    return {QryYw->value(row, QStringLiteral("ZLXMID")).toLongLong(), QryYw->value(row, QStringLiteral("SFDJH0")).toLongLong()};
}

// Selects the first row whose document number is greater than the one just handled, or the last
// row if there is none. After document 120, rows 118, 119, 121, 125 give 121, while rows 118, 119
// give 119. This relies on the rows coming in ascending document order.
void TfrmXK_Xmcx::ReloadAfter(qint64 document) {
    QueryItems();
    if (QryYw->rowCount() == 0)
        return;
    int target = QryYw->rowCount() - 1;
    for (int r = 0; r < QryYw->rowCount(); ++r)
        if (QryYw->value(r, QStringLiteral("YJDJH0")).toLongLong() > document) {
            target = r;
            break;
        }
    listGrid->setCurrentRow(target);
}

// The commit is inside the try, so a failing commit is rolled back and reported like a failing
// step. The work must throw db::DbError to signal failure; a normal return is committed.
bool TfrmXK_Xmcx::CommitOrReport(const std::function<void(db::Connection&)>& work) {
    db::Connection& c = HisDB();
    try {
        work(c);
        c.commit();
    } catch (const db::DbError& e) {
        c.rollback(); // nothing of the failed step stays, before the user reads why
        ShowMessageDialog(windowTitle(), e.message());
        return false;
    }
    return true;
}

void TfrmXK_Xmcx::TBtnArrangeClick() {
    const int row = listGrid->currentRow();
    if (!QryYw->isOpen() || QryYw->rowCount() == 0 || row < 0)
        return;
    const qint64 document = QryYw->value(row, QStringLiteral("YJDJH0")).toLongLong();
    const bool v31 = writeoff::IsVersion31(SystemVersion);
    // Stays -1 below version 3.1, where the user only confirms and no quantity is asked for.
    double quantity = -1;
    if (!v31) {
        if (!AskYesNo(QStringLiteral("是否确定冲销当前记录?"), QStringLiteral("提示")))
            return;
    } else {
        TfrmXK_XMCX_cxsl dialog(this);
        dialog.LblTip->setText(QStringLiteral("准备冲销\"%1\"").arg(QryYw->text(row, QStringLiteral("ZLXMJC"))));
        // The proposal is worked out from the row's quantity, the quantity already written off and
        // the quantity executed, in that order. The user may overwrite it, and the text is
        // preselected for that.
        const double proposed = writeoff::ProposedQuantity(QryYw->value(row, QStringLiteral("SL0000")).toDouble(),
                                                           QryYw->value(row, QStringLiteral("CXSL00")).toDouble(),
                                                           QryYw->value(row, QStringLiteral("ZXSL00")).toDouble());
        dialog.UserMaskEdit1->setText(QString::number(proposed));
        dialog.UserMaskEdit1->selectAll();
        if (RunControlDialog(dialog) != QDialog::Accepted)
            return;
        bool ok = false;
        quantity = dialog.UserMaskEdit1->text().trimmed().toDouble(&ok);
        // Empty or non-numeric text ends here with a warning, before anything is written; the user
        // has to press the button again.
        if (!ok) {
            ShowWarning(QStringLiteral("冲消数量不正确请重新输入"));
            return;
        }
    }
    // The test is case-sensitive and looks at the first character only: "Y" turns direct refund
    // on, while "y", "N" or an empty value leaves it off.
    const bool directRefund = ParamYJ_XMCXZJTF.startsWith(QLatin1Char('Y'));
    // the quantity is written off the order row chosen, not the first of its item
    const writeoff::OrderRow chosen = CurrentOrderRow(row);
    // On failure the message has already been shown, so the method just returns and the grid keeps
    // its rows and selection.
    if (!CommitOrReport([&](db::Connection& c) {
            writeoff::FileWriteOff(c, document, v31, quantity, directRefund, LoginUserId, LoginDeptId, chosen);
        }))
        return;
    ShowInfo(QStringLiteral("申请冲销完毕"));
    ReloadAfter(document);
}

// Withdraws a request for the current row. It asks for confirmation in each version and never for
// a quantity, unlike filing.
void TfrmXK_Xmcx::TlBtnCXClick() {
    const int row = listGrid->currentRow();
    if (!QryYw->isOpen() || QryYw->rowCount() == 0 || row < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否撤消\"%1\"的冲销申请？").arg(QryYw->text(row, QStringLiteral("ZLXMJC"))),
                  QStringLiteral("询问")))
        return;
    // The number is read before the reload, which replaces the rows and makes the old row index
    // meaningless; ReloadAfter needs it to find the place again.
    const qint64 document = QryYw->value(row, QStringLiteral("YJDJH0")).toLongLong();
    // the newest request of the order row chosen is withdrawn, not the document's newest
    const writeoff::OrderRow chosen = CurrentOrderRow(row);
    if (!CommitOrReport([&](db::Connection& c) {
            writeoff::WithdrawWriteOff(c, document, writeoff::IsVersion31(SystemVersion), LoginUserId, LoginDeptId,
                                       chosen);
        }))
        return;
    ShowInfo(QStringLiteral("撤消冲销申请完成！"));
    ReloadAfter(document);
}
