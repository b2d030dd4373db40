/*
 * Shows the blood used by patients on three tabs: details, totals by department beside a
 * cross-tab, and the share of component blood. The constructor builds the toolbar, filter line and
 * grids, then fills the department combo and connects the buttons. A query reads the filter line
 * through Filter(), loads the grids of the current tab and then stores the filter in m_queried.
 * Printing picks the current tab's grid and takes its sub-title from m_queried, so edits made
 * after a query do not change the printed heading.
 */
#include "bloodbank/queries/UnitXK_LCYXCX.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/SessionParameters.h"
#include "bloodbank/FormParts.h"
#include "controls/DecisionGrid.h"
#include "controls/ExpandComboBox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace querywindow;

namespace {

// Built on the first call and kept for the life of the program. The order here is the order of the
// columns on screen, and the field names must match those that the detail select returns.
const Columns& detailColumns() {
    static const Columns c = {
        {"CKDH00", QStringLiteral("出库单号")}, {"SQDH00", QStringLiteral("输血申请单")}, {"CKRQ00", QStringLiteral("出库日期")},
        {"XYPZMC", QStringLiteral("血液名称")}, {"XX0000", QStringLiteral("ABO血型")},    {"RHXX00", QStringLiteral("Rh血型")},
        {"XXZXM0", QStringLiteral("献血者")},   {"XDBH00", QStringLiteral("血袋号")},     {"CXRQ00", QStringLiteral("采血日期")},
        {"CKSL00", QStringLiteral("血量")},     {"CKDW00", QStringLiteral("单位")},       {"DJ0000", QStringLiteral("单价")},
        {"JE0000", QStringLiteral("金额")},     {"YXRQ00", QStringLiteral("有效日期")},   {"ZWXM00", QStringLiteral("发血者")},
        {"KSMC00", QStringLiteral("用血科室")}, {"XM0000", QStringLiteral("病人姓名")},   {"MZZYBZ", QStringLiteral("门诊/住院")},
        {"ZYH000", QStringLiteral("住院号/挂号号")}, {"XB0000", QStringLiteral("性别")}, {"CSRQ00", QStringLiteral("出生日期")},
        {"RYCWH0", QStringLiteral("床位号")}};
    return c;
}

} // namespace

TFrmXK_LCYXCX::TFrmXK_LCYXCX(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmXK_LCYXCX"));
    setWindowTitle(QStringLiteral("临床用血情况表"));
    // Closing deletes the window, so it has to be created with new and its pointer not used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    // The lambda puts off reading DBGridEh1, which is still empty here and is made further down.
    const auto buttons = querywindow::AddQueryToolBar(this, root, QStringLiteral("查询(&Q)"), [this] { return DBGridEh1->view(); });
    BtnQuery = buttons.query;
    BtnFilter = buttons.filter;
    BtnRefresh = buttons.refresh;
    BtnOption = buttons.option;
    BtnPrint = buttons.print;
    BtnExit = buttons.exit;

    // Both dates start at the server's day; the workstation's own date is used when ServerDate
    // holds no valid date.
    const QDate server = ServerDate.date().isValid() ? ServerDate.date() : QDate::currentDate();
    auto* filter = new QHBoxLayout;
    SFromDateEdt = DateEdit(this, "SFromDateEdt", server);
    SToDateEdt = DateEdit(this, "SToDateEdt", server);
    SkinExpandCBYXDW = new TSkinExpandComboBox(this);
    SkinExpandCBYXDW->setObjectName(QStringLiteral("SkinExpandCBYXDW"));
    SkinExpandCBYXDW->setMinimumWidth(140);
    bsSkinEdtXDH = new QLineEdit(this);
    bsSkinEdtXDH->setObjectName(QStringLiteral("bsSkinEdtXDH"));
    filter->addWidget(new QLabel(QStringLiteral("用血时间"), this));
    filter->addWidget(SFromDateEdt);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(SToDateEdt);
    filter->addSpacing(16);
    filter->addWidget(new QLabel(QStringLiteral("用血科室"), this));
    filter->addWidget(SkinExpandCBYXDW);
    filter->addWidget(new QLabel(QStringLiteral("血袋号"), this));
    filter->addWidget(bsSkinEdtXDH);
    filter->addStretch();
    root->addLayout(filter);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridEh1 = std::make_unique<QueryGrid>(PageControl1, "DBGridEh1", detailColumns());
    // The first column carries the label of the totals line. The count sits under the request
    // number, and blood quantity and amount are summed; the unit price has no total, as a sum of
    // prices would mean nothing.
    DBGridEh1->footerText("CKDH00", QStringLiteral("合计"));
    DBGridEh1->footerCount("SQDH00");
    DBGridEh1->footerSum("CKSL00");
    DBGridEh1->footerSum("JE0000");
    DBGridEh2 = std::make_unique<QueryGrid>(PageControl1, "DBGridEh2",
                                            Columns{{"KSMC00", QStringLiteral("科室")}, {"XYPZMC", QStringLiteral("血液名称")},
                                                    {"CKSL00", QStringLiteral("用血数量")}, {"CKDW00", QStringLiteral("用血单位")}});
    DBGridEh2->footerText("KSMC00", QStringLiteral("合计"));
    DBGridEh2->footerSum("CKSL00");
    // The last argument makes this a grid over given rows, because ComponentShareRows delivers a
    // finished list and not a select to run.
    DBGridEh3 = std::make_unique<QueryGrid>(PageControl1, "DBGridEh3",
                                            Columns{{"KSMC00", QStringLiteral("科室")}, {"ZCKSL0", QStringLiteral("总用血量(u)")},
                                                    {"CFYXSL", QStringLiteral("成分用血数量(u)")}, {"CFYXL0", QStringLiteral("成分用血率")}},
                                            true);
    DBGridEh3->footerText("KSMC00", QStringLiteral("合计"));
    // The two quantities are summed but the rate is not: 50% in one department and 30% in another
    // do not make 80%.
    DBGridEh3->footerSum("ZCKSL0");
    DBGridEh3->footerSum("CFYXSL");

    auto* byDept = new QSplitter(Qt::Horizontal, PageControl1);
    byDept->addWidget(DBGridEh2->widget());
    DecisionGrid1 = new TDecisionGrid(byDept);
    DecisionGrid1->setObjectName(QStringLiteral("DecisionGrid1"));
    byDept->addWidget(DecisionGrid1);
    // Extra width goes to the cross-tab when the window grows; the grid on the left starts at 420
    // of 1200.
    byDept->setStretchFactor(1, 1);
    byDept->setSizes({420, 780});
    // The tabs must be added in the order of the Tab enum, since the code compares currentIndex()
    // with its values.
    PageControl1->addTab(DBGridEh1->widget(), QStringLiteral("临床用血明细"));
    PageControl1->addTab(byDept, QStringLiteral("科室用血统计"));
    PageControl1->addTab(DBGridEh3->widget(), QStringLiteral("成分用血统计"));
    root->addWidget(PageControl1, 1);
    Tools = std::make_unique<DetailTools>(this, DBGridEh1->view());

    try {
        FillComboWithTexts(SkinExpandCBYXDW, QStringLiteral("SELECT BMMC00 FROM VW_XK_KSBM00 ORDER BY BH0000, BMMC00"));
        // An empty entry goes in front of the items and of Values alike, which keeps the two lists
        // in step by index. It is selected at the start, so Filter() then returns an empty
        // department.
        SkinExpandCBYXDW->insertItem(0, QString());
        SkinExpandCBYXDW->Values.prepend(QString());
        SkinExpandCBYXDW->setCurrentIndex(0);
    } catch (const db::DbError& e) {
        // A failed select leaves the combo without its departments, but construction goes on and
        // the window can still be used.
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmXK_LCYXCX::BtnQueryClick);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { Tools->FilterExecute(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { Tools->ClearFilter(); });
    connect(BtnOption, &QPushButton::clicked, this, [this] { Tools->ShowColumnChooser(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmXK_LCYXCX::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Filter and column chooser belong to the detail grid and are switched off on the other tabs.
    // The connection is made after the tabs are added; the buttons start enabled, which suits the
    // detail tab shown first.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        BtnFilter->setEnabled(tab == DetailTab);
        BtnOption->setEnabled(tab == DetailTab);
    });
}

TFrmXK_LCYXCX::~TFrmXK_LCYXCX() = default;

// The saved layouts are applied at the first showing, when the grids exist as children of the
// window. The flag stops later showings from loading them again over changes made meanwhile.
void TFrmXK_LCYXCX::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Tools->LoadLayouts();
    }
}

bloodquery::UseFilter TFrmXK_LCYXCX::Filter() const {
    return {DateEditToText(SFromDateEdt), DateEditToText(SToDateEdt), SkinExpandCBYXDW->currentText().trimmed(),
            bsSkinEdtXDH->text().trimmed()};
}

void TFrmXK_LCYXCX::BtnQueryClick() {
    const bloodquery::UseFilter f = Filter();
    db::Connection& c = HisDB();
    try {
        // Queries the current tab alone; the other tabs keep the rows they had until they are
        // queried themselves.
        switch (PageControl1->currentIndex()) {
        case DetailTab:
            DBGridEh1->open(c, bloodquery::UseDetailSelect(f));
            // A filter set on the earlier rows is removed, so that the new result is seen whole.
            Tools->ClearFilter();
            break;
        case DepartmentTab: {
            DBGridEh2->open(c, bloodquery::UseByDepartmentSelect(f));
            // The cross-tab has a row for each department and two heading levels, LBMC00 above
            // XYPZMC. These names and SL0000 must be fields of UseUnitsByProductSelect, which is a
            // separate select from the one behind the grid on the left.
            CrossTabLayout layout;
            layout.rowField = QStringLiteral("KSMC00");
            layout.rowCaption = QStringLiteral("科室");
            layout.columnFields = {QStringLiteral("LBMC00"), QStringLiteral("XYPZMC")};
            layout.valueField = QStringLiteral("SL0000");
            layout.valueCaption = QStringLiteral("用血量(u)");
            DecisionGrid1->setCells(BuildCrossTab(bloodquery::Rows(c, bloodquery::UseUnitsByProductSelect(f)), layout));
            break;
        }
        default:
            DBGridEh3->setRows(bloodquery::ComponentShareRows(c, f));
            // the rate is shown whole, with its "%"
            DBGridEh3->view()->resizeColumnToContents(DBGridEh3->column(QStringLiteral("CFYXL0")));
            break;
        }
        // Reached when nothing above threw; after a database error the filter of the last
        // successful query stays in place for printing.
        m_queried = f;
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
}

QString TFrmXK_LCYXCX::PrintSubTitle() const {
    return QStringLiteral("查询时间:") + m_queried.fromYmd + QStringLiteral("--") + m_queried.toYmd +
           QStringLiteral("  用血科室:") + m_queried.department + QStringLiteral("  血带号:") + m_queried.bag;
}

// The title pointer is written without a check and must not be null. An index other than the first
// two gives the component grid.
QTableView* TFrmXK_LCYXCX::PrintedGrid(QString* title) const {
    switch (PageControl1->currentIndex()) {
    case DetailTab:
        *title = QStringLiteral("临床用血情况表");
        return DBGridEh1->view();
    case DepartmentTab:
        // the tab's grid; the cross-tab beside it is for the screen
        *title = QStringLiteral("临床科室用血情况统计表");
        return DBGridEh2->view();
    default:
        *title = QStringLiteral("临床科室成分用血情况统计表");
        return DBGridEh3->view();
    }
}

void TFrmXK_LCYXCX::BtnPrintClick() {
    QString title;
    QTableView* grid = PrintedGrid(&title);
    // PrintedGrid() returns the bare view, while Print() needs the QueryGrid that knows the
    // footer, so the view is matched back to its owner.
    const QueryGrid& printed = grid == DBGridEh1->view() ? *DBGridEh1 : grid == DBGridEh2->view() ? *DBGridEh2 : *DBGridEh3;
    Print(printed, title, PrintSubTitle(), PrintFooter());
}
