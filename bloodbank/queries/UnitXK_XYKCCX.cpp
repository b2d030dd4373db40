/*
 * Lists the blood in stock, with a detail tab and a summary tab, for a range of stock-in dates or
 * for one stock date. The constructor builds the toolbar, the filter line and both grids, and then
 * fills the three combos from the database. A query packs the controls into a StockFilter, runs
 * the select of the current tab and stores the filter in m_queried. The print sub-title is made
 * from that stored filter and not from the controls. Saved column layouts are loaded once, when
 * the window is first shown.
 */
#include "bloodbank/queries/UnitXK_XYKCCX.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/SessionParameters.h"
#include "bloodbank/FormParts.h"
#include "controls/ExpandComboBox.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace querywindow;

// The list is made on the first call and shared afterwards, so the returned reference stays valid.
// Its order is the column order of the detail grid, and its fields must match those of
// StockDetailSelect.
const Columns& TFrmXK_XYKCCX::DetailColumns() {
    static const Columns c = {
        {"RKDH00", QStringLiteral("入库单号")}, {"XYLYMC", QStringLiteral("血液来源")}, {"XYPZMC", QStringLiteral("血液品种")},
        {"XX0000", QStringLiteral("ABO血型")},  {"RHXX00", QStringLiteral("Rh血型")},  {"XXZXM0", QStringLiteral("献血者")},
        {"XDBH00", QStringLiteral("血袋号")},   {"CXRQ00", QStringLiteral("采血日期")}, {"RKSL00", QStringLiteral("血量")},
        {"RKDW00", QStringLiteral("单位")},     {"CXZXM0", QStringLiteral("采血者")},   {"YXRQ00", QStringLiteral("有效期")},
        {"JE0000", QStringLiteral("入库价")},   {"RKRQ00", QStringLiteral("入库日期")}, {"RKSJ00", QStringLiteral("入库时间")},
        {"BZ0000", QStringLiteral("备注")},     {"RKYGXM", QStringLiteral("记录者")}};
    return c;
}

TFrmXK_XYKCCX::TFrmXK_XYKCCX(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmXK_XYKCCX"));
    setWindowTitle(QStringLiteral("血液库存查询"));
    // The window deletes itself on close, so it must live on the heap.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* tb = bar->parentWidget();
    BtnQuery = NamedButton(tb, "BtnQuery", QStringLiteral("查询(&C)"), bar);
    BtnFilter = NamedButton(tb, "BtnFilter", QStringLiteral("过滤(&F)"), bar);
    BtnRefresh = NamedButton(tb, "BtnRefresh", QStringLiteral("刷新(&R)"), bar);
    BtnOption = NamedButton(tb, "BtnOption", QStringLiteral("选项"), bar);
    BtnPrint = NamedButton(tb, "BtnPrint", QStringLiteral("打印(&P)"), bar);
    BtnExit = NamedButton(tb, "BtnExit", QStringLiteral("退出(&X)"), bar);
    // DBGridEh1 does not exist yet; the lambda reads it at the click. The navigator moves through
    // the detail grid whichever tab is in front.
    bar->addWidget(Navigator(tb, [this] { return DBGridEh1->view(); }));
    bar->addStretch();

    // The three date edits start at the server's day, or at the workstation's when ServerDate is
    // not valid.
    const QDate server = ServerDate.date().isValid() ? ServerDate.date() : QDate::currentDate();
    auto* filter = new QHBoxLayout;
    RbRKRQ = new QRadioButton(QStringLiteral("入库日期"), this);
    RbRKRQ->setObjectName(QStringLiteral("RbRKRQ"));
    RbKCRQ = new QRadioButton(QStringLiteral("库存日期"), this);
    RbKCRQ->setObjectName(QStringLiteral("RbKCRQ"));
    // The group lets one of the two modes be checked at a time, so Filter() can tell the mode from
    // RbKCRQ alone. The stock-in range is the mode at the start.
    auto* modes = new QButtonGroup(this);
    modes->addButton(RbRKRQ);
    modes->addButton(RbKCRQ);
    RbRKRQ->setChecked(true);
    edFromDate = DateEdit(this, "edFromDate", server);
    edToDate = DateEdit(this, "edToDate", server);
    edKCDate = DateEdit(this, "edKCDate", server);
    filter->addWidget(RbRKRQ);
    filter->addWidget(edFromDate);
    filter->addWidget(new QLabel(QStringLiteral("-"), this));
    filter->addWidget(edToDate);
    filter->addWidget(RbKCRQ);
    filter->addWidget(edKCDate);

    CmbXylx = new TExpandComboBox(this);
    CmbXylx->setObjectName(QStringLiteral("CmbXylx"));
    CmbXX = new TExpandComboBox(this);
    CmbXX->setObjectName(QStringLiteral("CmbXX"));
    SkinExpandCBXYZT = new TSkinExpandComboBox(this);
    SkinExpandCBXYZT->setObjectName(QStringLiteral("SkinExpandCBXYZT"));
    // The casts give the braced list a single element type, which the loop needs in order to
    // compile with different combo classes.
    for (QComboBox* c : {static_cast<QComboBox*>(CmbXylx), static_cast<QComboBox*>(CmbXX),
                         static_cast<QComboBox*>(SkinExpandCBXYZT)})
        c->setMinimumWidth(130);
    filter->addWidget(new QLabel(QStringLiteral("血液品种"), this));
    filter->addWidget(CmbXylx);
    filter->addWidget(new QLabel(QStringLiteral("血型"), this));
    filter->addWidget(CmbXX);
    filter->addWidget(new QLabel(QStringLiteral("库存"), this));
    filter->addWidget(SkinExpandCBXYZT);
    filter->addStretch();
    root->addLayout(filter);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridEh1 = std::make_unique<QueryGrid>(PageControl1, "DBGridEh1", DetailColumns());
    // The label stands under the first column; the summed columns are the quantity and the
    // stock-in price.
    DBGridEh1->footerText("RKDH00", QStringLiteral("合计："));
    DBGridEh1->footerSum("RKSL00");
    DBGridEh1->footerSum("JE0000");
    DBGridEh3 = std::make_unique<QueryGrid>(PageControl1, "DBGridEh3",
                                            Columns{{"XYPZMC", QStringLiteral("血液品种")}, {"XX0000", QStringLiteral("血型")},
                                                    {"RKSL00", QStringLiteral("数量")}, {"RKDW00", QStringLiteral("单位")}});
    DBGridEh3->footerText("XYPZMC", QStringLiteral("合计"));
    DBGridEh3->footerSum("RKSL00");
    // The detail grid has to stay the first tab, because querying and printing take index 0 for it
    // and treat any other index as the summary.
    PageControl1->addTab(DBGridEh1->widget(), QStringLiteral("血液库存明细"));
    PageControl1->addTab(DBGridEh3->widget(), QStringLiteral("血液库存汇总"));
    root->addWidget(PageControl1, 1);
    Tools = std::make_unique<DetailTools>(this, DBGridEh1->view());

    // The combos' items.
    try {
        // Loads the texts and then puts an empty choice in front. Items and Values both get it,
        // otherwise every value would be one place off from its text.
        auto fill = [](TExpandComboBox* combo, const QString& select) {
            FillComboWithTexts(combo, select);
            combo->insertItem(0, QString());
            combo->Values.prepend(QString());
        };
        fill(CmbXylx, QStringLiteral("SELECT XYPZMC FROM VW_XK_XYPZBM"));
        fill(CmbXX, QStringLiteral("SELECT XXMC00 FROM VW_XK_XXBM00"));
        CmbXylx->setCurrentIndex(0);
        CmbXX->setCurrentIndex(0);
        // With "N" the state combo offers the outflow types of the database and two fixed states.
        // Two types would give the order empty, type, type, 现有库存, 出库, at indexes 0 to 4. Any other
        // setting offers just the empty entry and 现有库存, without a select.
        if (ParamXK_KCCXZTSZ == QStringLiteral("N")) {
            fill(SkinExpandCBXYZT, QStringLiteral("SELECT CKLXMC FROM VW_XK_CKLXBM"));
            for (const QString& t : {QStringLiteral("现有库存"), QStringLiteral("出库")}) {
                SkinExpandCBXYZT->addItem(t);
                SkinExpandCBXYZT->Values << t;
            }
            // Nothing is selected at the start, which reads as an empty text in Filter(), just
            // like the empty entry at index 0 in the other branch.
            SkinExpandCBXYZT->setCurrentIndex(-1);
        } else {
            SkinExpandCBXYZT->addItems({QString(), QStringLiteral("现有库存")});
            SkinExpandCBXYZT->Values = {QString(), QStringLiteral("现有库存")};
            SkinExpandCBXYZT->setCurrentIndex(0);
        }
    } catch (const db::DbError& e) {
        // One try covers all three combos: an error in one select skips the ones after it, and the
        // window opens with the combos filled so far.
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmXK_XYKCCX::BtnQueryClick);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { Tools->FilterExecute(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { Tools->ClearFilter(); });
    connect(BtnOption, &QPushButton::clicked, this, [this] { Tools->ShowColumnChooser(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmXK_XYKCCX::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

TFrmXK_XYKCCX::~TFrmXK_XYKCCX() = default;

// Layouts are loaded at the first showing and not in the constructor; m_shown keeps a later hide
// and show from resetting the columns to the saved state.
void TFrmXK_XYKCCX::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Tools->LoadLayouts();
    }
}

// Both the range and the single stock date are read in either mode, and byStockDate tells the
// selects which mode was chosen. The combos pass on their shown text, not an entry of Values.
bloodquery::StockFilter TFrmXK_XYKCCX::Filter() const {
    bloodquery::StockFilter f;
    f.byStockDate = RbKCRQ->isChecked();
    f.fromYmd = DateEditToText(edFromDate);
    f.toYmd = DateEditToText(edToDate);
    f.stockYmd = DateEditToText(edKCDate);
    f.product = CmbXylx->currentText();
    f.group = CmbXX->currentText();
    f.state = SkinExpandCBXYZT->currentText();
    return f;
}

void TFrmXK_XYKCCX::BtnQueryClick() {
    const bloodquery::StockFilter f = Filter();
    try {
        // The select runs for the tab in front, and the other grid keeps its earlier rows.
        if (PageControl1->currentIndex() == 0)
            DBGridEh1->open(HisDB(), bloodquery::StockDetailSelect(f));
        else
            DBGridEh3->open(HisDB(), bloodquery::StockSummarySelect(f));
        // Stored after the select has gone through, so a failed query leaves the sub-title
        // describing the last one that worked.
        m_queried = f;
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
    // Stands outside the try, so the filter of the detail grid is cleared after a summary query or
    // a failed one as well.
    Tools->ClearFilter();
}

// Uses the stored filter throughout, product and blood group included, so changing a combo without
// a new query does not alter the print.
QString TFrmXK_XYKCCX::PrintSubTitle() const {
    return bloodquery::StockSubTitle(m_queried, m_queried.product, m_queried.group);
}

void TFrmXK_XYKCCX::BtnPrintClick() {
    // Bound as a reference to the grid the window owns, whose noted footer cells Print() turns
    // into the totals line. Both tabs print under the same title.
    const QueryGrid& grid = PageControl1->currentIndex() == 0 ? *DBGridEh1 : *DBGridEh3;
    Print(grid, QStringLiteral("血液库存情况表"), PrintSubTitle(), PrintFooter());
}
