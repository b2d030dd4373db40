/*
 * Lets staff mark, for each issue of blood in a period, whether its use was reasonable.
 * BtnQueryClick loads the issues into QryHLYX, which holds edits in memory; the grid shows them
 * through the filter proxy m_proxy. SetControlState switches between browsing and editing, and in
 * editing SFHLYX is the one column open. BtnSaveClick writes the held marks in one transaction,
 * BtnCancelClick drops them, and both return to browsing. Row numbers of the view and of the model
 * differ once a filter is set, so they are converted through the proxy.
 */
#include "bloodbank/records/UnitXK_HLYXDJ.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/GridLayouts.h"
#include "app/HeldEditsModel.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "platform/text/Gbk.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The position in this list is the code stored in SFHLYX: "合理" is 0 and "其他" is 12. Moving or
// inserting an entry would change the meaning of marks already stored; a new one goes at the end,
// with the bound in MarkCodes raised to match.
const QStringList kMarkTexts = {
    QStringLiteral("合理"),
    QStringLiteral("非手术科室Hb＞60g/L,且无缺氧症状"),
    QStringLiteral("手术科室Hb＞70g/L,无心肺功能障碍"),
    QStringLiteral("失血量＜20%自身血容量.Hb＞100g/L"),
    QStringLiteral("与红细胞搭配输注"),
    QStringLiteral("用于扩容、补充营养"),
    QStringLiteral("用于治疗低蛋白血症"),
    QStringLiteral("用于提高免疫力"),
    QStringLiteral("促进伤口愈合"),
    QStringLiteral("血小板＞50*109/L,无出血"),
    QStringLiteral("血小板＜5*109/L,未立即输血小板"),
    QStringLiteral("输注剂量不足(一次输注2.0*1011/L)"),
    QStringLiteral("其他")};

// Field and title of the visible columns. The same list feeds the model and the grid, so its order
// must stay that of the select in ListSql.
const QList<QPair<QString, QString>> kColumns = {
    {QStringLiteral("SQDH00"), QStringLiteral("申请单号")}, {QStringLiteral("SXCF00"), QStringLiteral("输血成分")},
    {QStringLiteral("CKRQ00"), QStringLiteral("发血日期")}, {QStringLiteral("KSMC00"), QStringLiteral("科室")},
    {QStringLiteral("XYPZMC"), QStringLiteral("血液品种")}, {QStringLiteral("CKSL00"), QStringLiteral("数量")},
    {QStringLiteral("CKDW00"), QStringLiteral("单位")},     {QStringLiteral("ZYH000"), QStringLiteral("住院号")},
    {QStringLiteral("XM0000"), QStringLiteral("姓名")},     {QStringLiteral("SFHLYX"), QStringLiteral("是否合理")}};

} // namespace

// One code for each entry of kMarkTexts, "0" to "12", built at the first call and then shared.
const QStringList& TfrmXK_HLYXDJ::MarkCodes() {
    static const QStringList codes = [] {
        QStringList c;
        for (int i = 0; i <= 12; ++i)
            c << QString::number(i);
        return c;
    }();
    return codes;
}

// Pads the texts to the same width, counted in GBK bytes because a Chinese character takes two of
// them and a Latin one takes one. The widest texts have 32 bytes, so "合理" with 4 gets 28 spaces.
// Counting characters would give uneven widths. The padding is for display; the stored values come
// from MarkCodes.
QStringList TfrmXK_HLYXDJ::MarkTexts() {
    int width = 0;
    for (const QString& t : kMarkTexts)
        width = qMax(width, text::gbkByteLength(t));
    QStringList padded;
    for (const QString& t : kMarkTexts)
        padded << t + QString(width - text::gbkByteLength(t), QLatin1Char(' '));
    return padded;
}

// The select's columns come in the grid's order, so that a load keeps the grid's columns.
QString TfrmXK_HLYXDJ::ListSql() {
    // The patient's number and name come from sub-selects with min, so a patient with several rows
    // in zy_brxxb0 still gives one line per issue; a join would repeat it. Both ends of the period
    // are included. ckdh00 comes last because it serves as the key and is not shown.
    return QStringLiteral(
        "select a.sqdh00, b.sxcf00, a.ckrq00, b.ksmc00, a.xypzmc, a.cksl00, a.ckdw00, "
        "(select min(z.zyh000) from zy_brxxb0 z where z.brid00 = b.brid00) zyh000, "
        "(select min(z.xm0000) from zy_brxxb0 z where z.brid00 = b.brid00) xm0000, a.SFHLYX, a.ckdh00 "
        "from xk_xyck00 a join xk_sxsq00 b on b.sqdh00 = a.sqdh00 "
        "where a.ckzt00 = '1' and a.CKLXMC = '输血出库' and a.ckrq00 between :KSRQ00 and :JSRQ00 "
        "order by a.ckrq00, b.ksmc00");
}

TfrmXK_HLYXDJ::TfrmXK_HLYXDJ(QWidget* parent) : TfrmOperateModel(parent), QryHLYX(new HeldEditsModel(this)) {
    setObjectName(QStringLiteral("frmXK_HLYXDJ"));
    setWindowTitle(QStringLiteral("合理用血登记"));
    setWindowState(Qt::WindowMaximized);

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    BtnQuery = NamedButton(toolBar, "BtnQuery", QStringLiteral("查询(&Q)"), bar);
    BtnFilter = NamedButton(toolBar, "BtnFilter", QStringLiteral("过滤(&F)"), bar);
    BtnEdit = NamedButton(toolBar, "BtnEdit", QStringLiteral("修改(U)"), bar);
    BtnSave = NamedButton(toolBar, "BtnSave", QStringLiteral("保存(&S)"), bar);
    BtnCancel = NamedButton(toolBar, "BtnCancel", QStringLiteral("取消(&C)"), bar);
    BtnOption = NamedButton(toolBar, "BtnOption", QStringLiteral("选项(&O)"), bar);
    BtnPrint = NamedButton(toolBar, "BtnPrint", QStringLiteral("打印(&P)"), bar);
    BtnExit = NamedButton(toolBar, "BtnExit", QStringLiteral("退出(&X)"), bar);
    DBNavigator1 = new QWidget(toolBar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QString>> moves = {{QStringLiteral("|<"), QStringLiteral("首记录")},
                                                   {QStringLiteral("<"), QStringLiteral("上一记录")},
                                                   {QStringLiteral(">"), QStringLiteral("下一记录")},
                                                   {QStringLiteral(">|"), QStringLiteral("末记录")}};
    for (int i = 0; i < moves.size(); ++i) {
        auto* b = new QPushButton(moves[i].first, DBNavigator1);
        b->setToolTip(moves[i].second);
        b->setMaximumWidth(32);
        nav->addWidget(b);
        // Runs at the click, when m_proxy and DBGridEh1 exist, though both are set further down.
        // The rows counted are those the filter lets through.
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int shown = m_proxy->rowCount();
            if (shown == 0)
                return;
            const int cur = DBGridEh1->currentIndex().row();
            // Stops at both ends: with 5 rows shown and the last one (4) current, ">" gives min(4,
            // 5) = 4. With no current row cur is -1, and both "<" and ">" lead to row 0.
            const int target = i == 0 ? 0 : i == 1 ? qMax(0, cur - 1) : i == 2 ? qMin(shown - 1, cur + 1) : shown - 1;
            DBGridEh1->setCurrentIndex(m_proxy->index(target, qMax(0, DBGridEh1->currentIndex().column())));
        });
    }
    bar->addWidget(DBNavigator1);
    bar->addStretch();

    auto* dates = new QHBoxLayout;
    StartDate = new QDateEdit(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate = new QDateEdit(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    for (QDateEdit* d : {StartDate, EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate()); // the client's clock
    }
    dates->addWidget(new QLabel(QStringLiteral("出库日期"), this));
    dates->addWidget(StartDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(EndDate);
    dates->addStretch();
    root->addLayout(dates);

    QStringList columns;
    for (const auto& [c, t] : kColumns)
        columns << c;
    // Added to the model but not to kColumns, so the update has its key while the grid is not
    // given the column.
    columns << QStringLiteral("CKDH00");
    QryHLYX->setColumns(columns);
    // A save may change SFHLYX and nothing else of the issue. The row is found by the key as it
    // was loaded, and rows can be neither added nor deleted from this list.
    HeldEditsModel::Table t;
    t.name = QStringLiteral("XK_XYCK00");
    t.keyColumns = {QStringLiteral("CKDH00")};
    t.updateColumns = {QStringLiteral("SFHLYX")};
    t.updateSql = QStringLiteral("update XK_XYCK00 set SFHLYX = :SFHLYX where CKDH00 = :OLD_CKDH00");
    t.allowInsert = false;
    t.allowDelete = false;
    QryHLYX->setTable(t);

    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setModel(QryHLYX);
    // From here on the view's indexes are those of the proxy, not of QryHLYX.
    m_proxy = GridFilterProxy::ensure(DBGridEh1);
    ShowGridColumns(DBGridEh1, QryHLYX, kColumns);
    // The user picks a text, the model receives its code. Texts and codes are matched by position,
    // so both lists must have the same length and order.
    DBGridEh1->setItemDelegateForColumn(QryHLYX->columnIndex(QStringLiteral("SFHLYX")),
                                        new PickListDelegate(MarkTexts(), MarkCodes(), DBGridEh1));
    root->addWidget(DBGridEh1, 1);
    Footer = new GridFooterStrip(DBGridEh1, this);
    Footer->setText(QryHLYX->columnIndex(QStringLiteral("SQDH00")), QStringLiteral("合计"));
    Footer->setCount(QryHLYX->columnIndex(QStringLiteral("SXCF00")));
    Footer->setSum(QryHLYX->columnIndex(QStringLiteral("CKSL00")));
    root->addWidget(Footer);

    DbGridEhFilter1 = new TDbGridEhFilter(this);
    DbGridEhFilter1->setObjectName(QStringLiteral("DbGridEhFilter1"));
    DbGridEhFilter1->DbGridEh = DBGridEh1;
    DBgridEhAgent1 = new TDBgridEhAgent(this);
    DBgridEhAgent1->setObjectName(QStringLiteral("DBgridEhAgent1"));
    DBgridEhAgent1->Source = DBGridEh1;
    DBgridEhAgent1->AgentCreate();

    connect(BtnQuery, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnQueryClick);
    connect(BtnFilter, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnFilterClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnEditClick);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnCancelClick);
    connect(BtnOption, &QPushButton::clicked, this, &TfrmXK_HLYXDJ::BtnOptionClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmXK_HLYXDJ::FormShow() {
    TfrmOperateModel::FormShow();
    // Each show starts in browsing, with the marks locked.
    SetControlState(0);
    try {
        // The name must be the one BtnOptionClick saves under, or the user's layout is not found
        // again.
        LoadGridColumnLayout(QStringLiteral("临床输血管理系统"), this);
    } catch (const db::DbError&) {
        // the designed columns stay
    }
}

// The current row as a row of QryHLYX, whatever the filter hides; negative when no row is current.
int TfrmXK_HLYXDJ::CurrentRow() const { return m_proxy->sourceRow(DBGridEh1->currentIndex()); }

// 0 is browsing, any other value is editing. Query, filter and exit are disabled while editing, so
// these buttons cannot reload or close the window over marks not yet saved.
void TfrmXK_HLYXDJ::SetControlState(int state) {
    const bool browse = state == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnQuery, BtnFilter, BtnEdit, BtnOption, BtnExit})
        w->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);
    QryHLYX->setReadOnly(browse);
    // Goes through all columns at each call and leaves SFHLYX as the one that can be written; the
    // read-only flag of the whole model decides whether even that is open.
    for (const QString& c : QryHLYX->columnNames())
        QryHLYX->setColumnReadOnly(c, c != QStringLiteral("SFHLYX"));
    DBGridEh1->setEditTriggers(browse ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Keeps the current row but moves to its first column, or takes the first row when none was
    // current. An empty list is left alone.
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (m_proxy->rowCount() > 0)
        DBGridEh1->setCurrentIndex(m_proxy->index(qMax(0, cur.row()), 0));
}

void TfrmXK_HLYXDJ::BtnQueryClick() {
    QryHLYX->load(HisDB(), ListSql(),
                  {{QStringLiteral("KSRQ00"), DateEditToText(StartDate)}, {QStringLiteral("JSRQ00"), DateEditToText(EndDate)}});
    // A filter made for the previous rows could hide some of the new ones.
    if (!DbGridEhFilter1->GetFilterText().isEmpty())
        DbGridEhFilter1->ClearFilter();
    // After the load, so that there are rows from which a current one can be chosen.
    SetControlState(0);
}

void TfrmXK_HLYXDJ::BtnFilterClick() { DbGridEhFilter1->Execute(); }

void TfrmXK_HLYXDJ::BtnEditClick() {
    // Must come first: it unlocks the mark column, and it also moves the cell to column 0, which
    // would undo the move to SFHLYX below.
    SetControlState(2);
    DBGridEh1->setFocus();
    const int row = CurrentRow();
    if (row >= 0) {
        // Turns the model row back into the index the view uses; the editor then opens at once on
        // the mark.
        const QModelIndex i = m_proxy->shownIndex(row, QryHLYX->columnIndex(QStringLiteral("SFHLYX")));
        DBGridEh1->setCurrentIndex(i);
        DBGridEh1->edit(i);
    }
}

bool TfrmXK_HLYXDJ::BtnSaveClick() {
    // A mark still in the open editor is not yet in the model; without this the last choice would
    // be missing from the save.
    CommitGridEditor(DBGridEh1);
    db::Connection& c = HisDB();
    bool saved = false;
    try {
        QryHLYX->apply(c);
        c.commit();
        // After the commit, so that the marks count as saved only once the database has kept them.
        QryHLYX->acceptChanges();
        saved = true;
    } catch (const db::DbError&) {
        c.rollback(); // before the message: nothing of the failed save stays
    }
    if (saved)
        ShowPlainMessage(QStringLiteral("保存成功！"));
    else
        ShowPlainMessage(QStringLiteral("保存出错！"));
    // Both outcomes return to browsing; the result tells the caller which one it was.
    SetControlState(0);
    return saved;
}

void TfrmXK_HLYXDJ::BtnCancelClick() {
    // Closes the open editor first, so that its value is dropped with the others and cannot reach
    // the model after the cancel.
    CommitGridEditor(DBGridEh1);
    QryHLYX->cancelChanges(); // the marks go back as read: the next save does not write them
    SetControlState(0);
}

void TfrmXK_HLYXDJ::BtnOptionClick() {
    DBgridEhAgent1->AgentShow();
    try {
        // Stored under this window's object name, so renaming the window would lose the layouts
        // saved so far.
        SaveGridColumnLayout(DBGridEh1, QStringLiteral("临床输血管理系统"), objectName());
    } catch (const db::DbError& e) {
        // Before the message box, so that no failed transaction stays open while the user reads
        // it.
        HisDB().rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
}
