/*
 * Edits the prices, shelf life and units of existing blood products in a grid whose changes are
 * held in Qry_xyjg until they are saved. LoadPriceList is the centre: showing the window,
 * refreshing, cancelling and a successful save all go through it, and it ends in browse mode.
 * ToolButton1Click switches to editing, and ToolButton2Click writes the held changes. While the
 * grid is enabled, the event filter maps single letters to the toolbar actions and to the
 * shelf-life unit.
 */
#include "bloodbank/stock/UnitXK_JGWH00.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The shelf-life unit is "天" or "年", set by the keys T and N on its cell: the cell opens no
// editor, so that no other text reaches it, also when Tab comes from an open editor.
class ShelfUnitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

} // namespace

// Builds the controls and describes the table to the model, but loads no rows; that waits for
// FormShow. The filter on the grid goes through eventFilter below.
TfrmXK_JGWH00::TfrmXK_JGWH00(QWidget* parent) : TfrmOperateModel(parent), Qry_xyjg(new HeldEditsModel(this)) {
    setObjectName(QStringLiteral("frmXK_JGWH00"));
    setWindowTitle(QStringLiteral("血液价格维护"));
    setWindowState(Qt::WindowMaximized);
    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    ToolButton1 = NamedButton(toolBar, "ToolButton1", QStringLiteral("修改(&A)"), bar);
    ToolButton2 = NamedButton(toolBar, "ToolButton2", QStringLiteral("保存(&S)"), bar);
    ToolButton3 = NamedButton(toolBar, "ToolButton3", QStringLiteral("取消(&C)"), bar);
    ToolButton4 = NamedButton(toolBar, "ToolButton4", QStringLiteral("刷新(&R)"), bar);
    ToolButton5 = NamedButton(toolBar, "ToolButton5", QStringLiteral("退出(&X)"), bar);
    bar->addStretch();
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("效期单位输入时 T--天,N--年"));
    DBGridEh1->setModel(Qry_xyjg);
    DBGridEh1->installEventFilter(this);
    root->addWidget(DBGridEh1);

    HeldEditsModel::Table t;
    t.name = QStringLiteral("BM_XYXX00");
    t.keyColumns = {QStringLiteral("NBBH00")};
    // Only columns that belong to the price row in BM_XYXX00 are listed. The code and name shown
    // beside them come from the joined BM_TYZD00 and are not written from here.
    t.updateColumns = {QStringLiteral("DJ0000"), QStringLiteral("YXDJ00"), QStringLiteral("YXQ000"), QStringLiteral("XQDW00"),
                       QStringLiteral("JLDW00"), QStringLiteral("DWXS00"), QStringLiteral("SFDWXS"), QStringLiteral("SFKXS0"),
                       QStringLiteral("CFXYBZ")};
    t.allowInsert = false;
    t.allowDelete = false;
    Qry_xyjg->setTable(t);

    // The stock units as the pick list of the unit of measure.
    QStringList units;
    // Read once for the life of the window, so a unit added to the dictionary later appears after
    // the window is created again, not after a refresh.
    for (const auto& r : HisDB().rows(QStringLiteral("select * from bm_tyzd00 where zdmc00='血液库存单位' order by XSXH00, BH0000")))
        units << r.value(QStringLiteral("MC0000")).toString();
    // A view does not take ownership of its column delegates. The grid is given as their parent
    // here, and the pointers are kept because LoadPriceList assigns them on each load.
    m_units = new PickListDelegate(units, {}, DBGridEh1);
    m_shelfUnit = new ShelfUnitDelegate(DBGridEh1);

    connect(ToolButton1, &QPushButton::clicked, this, &TfrmXK_JGWH00::ToolButton1Click);
    connect(ToolButton2, &QPushButton::clicked, this, &TfrmXK_JGWH00::ToolButton2Click);
    connect(ToolButton3, &QPushButton::clicked, this, &TfrmXK_JGWH00::ToolButton3Click);
    connect(ToolButton4, &QPushButton::clicked, this, &TfrmXK_JGWH00::LoadPriceList);
    connect(ToolButton5, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmXK_JGWH00::FormShow() {
    TfrmOperateModel::FormShow();
    LoadPriceList();
}

// Switches model, grid and buttons together, so that editing is possible in all of them or in
// none. Refresh and exit are not touched and stay usable in both modes. The grid is disabled while
// browsing, so its letter keys work only during editing.
void TfrmXK_JGWH00::SetBrowse(bool browse) {
    Qry_xyjg->setReadOnly(browse);
    Qry_xyjg->setColumnReadOnly(QStringLiteral("CFXYBZ"), browse);
    DBGridEh1->setEnabled(!browse);
    ToolButton1->setEnabled(browse);
    ToolButton2->setEnabled(!browse);
    ToolButton3->setEnabled(!browse);
}

// Reloads the rows, sets up the columns again and returns to browse mode, whichever mode was
// active before.
void TfrmXK_JGWH00::LoadPriceList() {
    // The join shows only products that have a row in both tables; with inserting turned off in
    // the constructor, a product without a BM_XYXX00 row cannot be priced here. YXBZ00 arrives as
    // display text, not as the stored code, so it must not become an update column.
    Qry_xyjg->load(HisDB(), QStringLiteral(
        "select b.NBBH00,a.BH0000, a.MC0000, BZ0000, case  when YXBZ00='1' then '有效' else '无效' end YXBZ00,b.DJ0000,YXQ000,"
        "XQDW00,JLDW00,DWXS00,CFXYBZ,SFDWXS,SFKXS0,YXDJ00 from BM_TYZD00 a,BM_XYXX00 b WHERE a.ZDMC00='血液品种' and "
        "a.NBBH00=b.NBBH00 Order by Bh0000"));
    ShowGridColumns(DBGridEh1, Qry_xyjg,
                    {{QStringLiteral("NBBH00"), QStringLiteral("NBBH00")}, {QStringLiteral("BH0000"), QStringLiteral("BH0000")},
                     {QStringLiteral("MC0000"), QStringLiteral("MC0000")}, {QStringLiteral("DJ0000"), QStringLiteral("DJ0000")},
                     {QStringLiteral("XQDW00"), QStringLiteral("XQDW00")}, {QStringLiteral("YXQ000"), QStringLiteral("YXQ000")},
                     {QStringLiteral("JLDW00"), QStringLiteral("JLDW00")}, {QStringLiteral("DWXS00"), QStringLiteral("DWXS00")},
                     {QStringLiteral("CFXYBZ"), QStringLiteral("CFXYBZ")}, {QStringLiteral("SFKXS0"), QStringLiteral("SFKXS0")},
                     {QStringLiteral("SFDWXS"), QStringLiteral("SFDWXS")}, {QStringLiteral("YXDJ00"), QStringLiteral("阴性价格")}});
    // NBBH00 is the key by which a changed row is found again, so it must not be edited; the other
    // two belong to the dictionary table.
    for (const char* fixed : {"NBBH00", "BH0000", "MC0000"})
        Qry_xyjg->setColumnReadOnly(QString::fromLatin1(fixed), true);
    // The column is looked up by name, so the delegates still land on the right cells when the
    // order of the select changes.
    DBGridEh1->setItemDelegateForColumn(Qry_xyjg->columnIndex(QStringLiteral("JLDW00")), m_units);
    DBGridEh1->setItemDelegateForColumn(Qry_xyjg->columnIndex(QStringLiteral("XQDW00")), m_shelfUnit);
    SetBrowse(true);
}

void TfrmXK_JGWH00::ToolButton1Click() {
    // Must come before setFocus, because a disabled widget does not take the focus.
    SetBrowse(false);
    DBGridEh1->setFocus();
    // Without a current cell the row is -1, which qMax raises to 0, so editing starts on the first
    // row; otherwise the user's row is kept.
    const int row = qMax(0, DBGridEh1->currentIndex().row());
    DBGridEh1->setCurrentIndex(Qry_xyjg->index(row, Qry_xyjg->columnIndex(QStringLiteral("MC0000"))));
}

// False covers both a failed save and a save with nothing to write, so a caller cannot tell the
// two apart from the result.
bool TfrmXK_JGWH00::ToolButton2Click() {
    // Text still in an open cell editor has to reach the model first; otherwise hasChanges could
    // miss the last entry.
    CommitGridEditor(DBGridEh1);
    if (!Qry_xyjg->hasChanges()) {
        // Nothing to write: no success to report.
        LoadPriceList();
        return false;
    }
    // On failure the list is not reloaded and SetBrowse is not called, so the window stays in edit
    // mode and the user can correct and save again, or cancel.
    if (!Qry_xyjg->applyAndCommit(HisDB())) {
        ShowPlainMessage(QStringLiteral("保存失败！"));
        return false;
    }
    ShowPlainMessage(QStringLiteral("保存成功！"));
    LoadPriceList();
    return true;
}

// Cancelling is a reload: the rows are read from the database again and the window goes back to
// browsing.
void TfrmXK_JGWH00::ToolButton3Click() { LoadPriceList(); }

// Returning true keeps the key from the grid, so a handled letter does not also start an editor or
// a search in the list.
bool TfrmXK_JGWH00::eventFilter(QObject* watched, QEvent* event) {
    if (watched != DBGridEh1 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex cur = DBGridEh1->currentIndex();
    switch (key) {
    case Qt::Key_S: ToolButton2Click(); return true;
    case Qt::Key_C: ToolButton3Click(); return true;
    case Qt::Key_R: LoadPriceList(); return true;
    case Qt::Key_X: close(); return true;
    case Qt::Key_T:
    case Qt::Key_N:
        // Acts only on an editable XQDW00 cell, but T and N are swallowed in the other columns
        // too. The stored text matters to ExpiryDate, which counts days for "天" and years for
        // anything else: a shelf life of 35 means 35 days after T and 35 years after N.
        if (cur.isValid() && cur.column() == Qry_xyjg->columnIndex(QStringLiteral("XQDW00")) && !Qry_xyjg->isReadOnly())
            Qry_xyjg->setValue(cur.row(), QStringLiteral("XQDW00"), key == Qt::Key_T ? QStringLiteral("天") : QStringLiteral("年"));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter moves on like Tab. The new event passes through this filter again, falls to the
        // default branch and so reaches the grid. sendEvent finishes before it returns, which is
        // why the event may live on the stack.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(DBGridEh1, &tab);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
