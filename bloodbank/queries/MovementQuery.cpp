/*
 * Runs the query windows for blood stock-ins and blood issues, which share one form: a date range
 * and a prefix filter above a detail, a statistic and a summary tab. The base class builds the
 * widgets from a Design and drives querying and printing; the derived classes supply the select
 * and the print job of a tab. A query loads the current tab and then stores its filter in
 * m_queried, from which the printed headings are made. The first query waits for FormShow, when
 * the derived object is complete.
 */
#include "bloodbank/queries/MovementQuery.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "controls/ExpandComboBox.h"

#include <QColor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace querywindow;

// SelectOf and PrintJobOf belong to the derived classes, whose part does not exist while this
// constructor runs, so nothing here may query or print.
TMovementQueryForm::TMovementQueryForm(const Design& d, QWidget* parent) : TfrmOperateModel(parent) {
    setObjectName(QString::fromLatin1(d.formName));
    setWindowTitle(d.caption);

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* tb = bar->parentWidget();
    BtnQuery = NamedButton(tb, "BtnQuery", d.queryCaption, bar);
    BtnFilter = NamedButton(tb, "BtnFilter", QStringLiteral("过滤(&F)"), bar);
    BtnOption = NamedButton(tb, "BtnOption", QStringLiteral("选项(&O)"), bar);
    BtnPrint = NamedButton(tb, "BtnPrint", QStringLiteral("打印(&P)"), bar);
    BtnExit = NamedButton(tb, "BtnExit", QStringLiteral("退出(&X)"), bar);
    // Detail is created further down, so the navigator gets a function that looks the view up when
    // called, not the view itself.
    bar->addWidget(Navigator(tb, [this] { return Detail->view(); }));
    bar->addStretch();

    m_filterBar = new QWidget(this);
    auto* filter = new QHBoxLayout(m_filterBar);
    filter->setContentsMargins(0, 0, 0, 0);
    StartDate = DateEdit(m_filterBar, "StartDate", QDate::currentDate());
    EndDate = DateEdit(m_filterBar, "EndDate", QDate::currentDate());
    Combo = new TExpandComboBox(m_filterBar);
    Combo->setObjectName(QString::fromLatin1(d.comboName));
    Combo->setMinimumWidth(140);
    filter->addWidget(StartDate);
    filter->addWidget(new QLabel(QStringLiteral("至"), m_filterBar));
    filter->addWidget(EndDate);
    filter->addSpacing(16);
    filter->addWidget(new QLabel(d.comboLabel, m_filterBar));
    filter->addWidget(Combo);
    filter->addStretch();
    root->addWidget(m_filterBar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Detail = std::make_unique<QueryGrid>(PageControl1, d.detailGrid, d.detailColumns);
    // The quantity and unit columns come from the design because the selects name them
    // differently: RKSL00 and RKDW00 for stock-ins, CKSL00 and CKDW00 for issues. A product held
    // in two units shows as two rows, since the selects group by unit as well.
    Statistic = std::make_unique<QueryGrid>(PageControl1, "DBGridEh3",
                                            Columns{{"XYPZMC", QStringLiteral("血液名称")}, {d.statisticQuantity, QStringLiteral("血量")},
                                                    {d.statisticUnit, QStringLiteral("单位")}});
    Statistic->footerText("XYPZMC", QStringLiteral("合计"));
    Statistic->footerSum(d.statisticQuantity);
    Summary = std::make_unique<QueryGrid>(PageControl1, "DBGridEh4",
                                          Columns{{"XYPZMC", QStringLiteral("血液品种")}, {"XX0000", QStringLiteral("血型")},
                                                  {d.statisticQuantity, QStringLiteral("数量")}, {d.statisticUnit, QStringLiteral("单位")}});
    Summary->footerText("XYPZMC", QStringLiteral("合计"));
    Summary->footerSum(d.statisticQuantity);
    // The first four characters of the caption name the tabs: "血液入库查询" gives "血液入库明细". The tabs
    // must be added in the order of the Tab values, because the tab index is cast straight to Tab.
    PageControl1->addTab(Detail->widget(), d.caption.left(4) + QStringLiteral("明细"));
    PageControl1->addTab(Statistic->widget(), d.caption.left(4) + QStringLiteral("统计"));
    PageControl1->addTab(Summary->widget(), d.caption.left(4) + QStringLiteral("汇总"));
    root->addWidget(PageControl1, 1);
    Tools = std::make_unique<DetailTools>(this, Detail->view());

    // The blank entry goes to the front of both the items and Values, so that the two lists stay
    // in step; it is preselected and means no filter. If the list cannot be read, the error is
    // shown and the window still opens.
    try {
        FillComboWithTexts(Combo, d.comboSelect);
        Combo->insertItem(0, QString());
        Combo->Values.prepend(QString());
        Combo->setCurrentIndex(0);
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }

    connect(BtnQuery, &QPushButton::clicked, this, &TMovementQueryForm::BtnQueryClick);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { Tools->FilterExecute(); });
    connect(BtnOption, &QPushButton::clicked, this, [this] { Tools->ShowColumnChooser(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TMovementQueryForm::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs are added, because QTabWidget already emits currentChanged for the
    // first one.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        const bool on = ToolsOn(Tab(tab));
        BtnFilter->setEnabled(on);
        BtnOption->setEnabled(on);
    });
}

// Defined here, where QueryGrid and DetailTools are complete types, as the unique_ptr members need
// in order to delete them.
TMovementQueryForm::~TMovementQueryForm() = default;

void TMovementQueryForm::FormShow() {
    TfrmOperateModel::FormShow();
    if (m_opened)
        return;
    // Set before the work, so that a FormShow arriving during the first query returns early as
    // well. Later shows keep the rows and filter as the user left them.
    m_opened = true;
    Tools->LoadLayouts();
    BtnQueryClick();
}

// Any value other than the first two falls to the summary grid, matching the default branch of
// SelectOf. The form keeps ownership of the grid.
QueryGrid* TMovementQueryForm::Grid(Tab tab) const {
    return tab == DetailTab ? Detail.get() : tab == StatisticTab ? Statistic.get() : Summary.get();
}

// The values are filled by position: from, to, prefix. The combo text is matched as a prefix, so
// "输血" would also find "输血出库", and a blank text finds all. A start date after the end date finds
// no rows, since the selects use BETWEEN.
bloodquery::PeriodFilter TMovementQueryForm::Filter() const {
    return {DateEditToText(StartDate), DateEditToText(EndDate), Combo->currentText()};
}

// Loads the visible tab alone, which spares the database the other two selects.
void TMovementQueryForm::BtnQueryClick() {
    const Tab tab = Tab(PageControl1->currentIndex());
    const bloodquery::PeriodFilter f = Filter();
    try {
        Grid(tab)->open(HisDB(), SelectOf(tab, f));
        // Reached only when open did not throw, so a failed query leaves the former filter for the
        // headings.
        m_queried = f;
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
    // The filter tool works on the detail view, so the other tabs leave it alone. This stands
    // outside the try and also runs after a failed query.
    if (tab == DetailTab)
        Tools->ClearFilter();
}

// Uses the filter of the last successful query, not the date fields, which may have been changed
// since. January 2026 reads "统计时间:20260101--20260131".
QString TMovementQueryForm::PeriodText() const {
    return QStringLiteral("统计时间:") + m_queried.fromYmd + QStringLiteral("--") + m_queried.toYmd;
}

TMovementQueryForm::PrintJob TMovementQueryForm::PrintJobOfTab() const { return PrintJobOf(Tab(PageControl1->currentIndex())); }

void TMovementQueryForm::BtnPrintClick() {
    const PrintJob job = PrintJobOfTab();
    // A job without a grid means there is nothing to print.
    if (job.grid)
        Print(*job.grid, job.title, job.subTitle, job.footer);
}

namespace {

// The keys must match the column names of StockInDetailSelect. LRYGXM and RKBZ00 exist only as
// aliases there, the latter being the constant '合格' on every row.
const Columns& stockInColumns() {
    static const Columns c = {
        {"RKDH00", QStringLiteral("入库单")},   {"XYLYMC", QStringLiteral("血液来源")}, {"XYLYDW", QStringLiteral("来源单位")},
        {"XYPZMC", QStringLiteral("血液品种")}, {"XX0000", QStringLiteral("ABO血型")},  {"RHXX00", QStringLiteral("Rh血型")},
        {"XDBH00", QStringLiteral("血袋号")},   {"XXZXM0", QStringLiteral("献血者")},   {"CXRQ00", QStringLiteral("采血日期")},
        {"DJ0000", QStringLiteral("单价")},     {"RKSL00", QStringLiteral("入库数量")}, {"JE0000", QStringLiteral("金额")},
        {"YXRQ00", QStringLiteral("有效日期")}, {"RKRQ00", QStringLiteral("入库日期")}, {"LRYGXM", QStringLiteral("入库者")},
        {"BZ0000", QStringLiteral("备注")},     {"RKBZ00", QStringLiteral("入库标准")}};
    return c;
}

// The keys must match the columns of IssueDetailSelect, which adds HLYX00 as a single space, so
// that column shows blank.
const Columns& issueColumns() {
    static const Columns c = {
        {"CKDH00", QStringLiteral("出库单")},   {"FXDH00", QStringLiteral("发血单号")}, {"CKLXMC", QStringLiteral("出库类型")},
        {"SQDH00", QStringLiteral("输血申请")}, {"XYPZMC", QStringLiteral("血液品种")}, {"XX0000", QStringLiteral("ABO血型")},
        {"RHXX00", QStringLiteral("Rh血型")},   {"XXZXM0", QStringLiteral("献血者")},   {"XDBH00", QStringLiteral("血袋号")},
        {"CXRQ00", QStringLiteral("采血日期")}, {"CKSL00", QStringLiteral("出库数量")}, {"CKDW00", QStringLiteral("单位")},
        {"DJ0000", QStringLiteral("单价")},     {"JE0000", QStringLiteral("金额")},     {"YXRQ00", QStringLiteral("有效日期")},
        {"CKYY00", QStringLiteral("出库缘由")}, {"CKRQ00", QStringLiteral("出库日期")}, {"KSMC00", QStringLiteral("科室")},
        {"ZYH000", QStringLiteral("住院号")},   {"XM0000", QStringLiteral("姓名")},     {"BZ0000", QStringLiteral("备注")},
        {"FXRXM0", QStringLiteral("发血人")},   {"QXRXM0", QStringLiteral("取血人")},   {"HLYX00", QStringLiteral("合理用血")}};
    return c;
}

} // namespace

// The design is filled by position, so the order of these values must follow its fields.
TfrmXK_XYRKCX::TfrmXK_XYRKCX(QWidget* parent)
    : TMovementQueryForm({"frmXK_XYRKCX", QStringLiteral("血液入库查询"), QStringLiteral("查找(&Q)"), "ECmbXYLY",
                          QStringLiteral("血液来源:"), QStringLiteral("SELECT XYLYMC FROM VW_XK_XYLYBM"), "DBGridEh2",
                          stockInColumns(), QStringLiteral("RKSL00"), QStringLiteral("RKDW00")},
                         parent) {
    ECmbXYLY = Combo;
    Detail->footerText("RKDH00", QStringLiteral("合计"));
    Detail->footerCount("XYLYDW");
    Detail->footerSum("RKSL00");
    Detail->footerSum("JE0000");
    // CKZT00 is not a visible column; it reaches the row through the r.* of the detail select and
    // must stay there for the colouring. "1" paints the row red, while "0" returns an empty
    // QVariant and leaves the default colour.
    Detail->queryModel()->setRowColor([](const QVariantMap& row) {
        return row.value(QStringLiteral("CKZT00")).toString().trimmed() == QLatin1String("1") ? QVariant(QColor(Qt::red))
                                                                                                : QVariant();
    });
    LblNote = new QLabel(QStringLiteral("注：入库明细红色表示已经出库"), this);
    LblNote->setObjectName(QStringLiteral("LblNote"));
    LblNote->setStyleSheet(QStringLiteral("color: red"));
    m_filterBar->layout()->addWidget(LblNote);
}

// The detail lists every stock-in row of the period, but the statistic and summary add up only
// those with RKZT00 '1', so their totals can be lower than the detail footer.
bloodquery::Select TfrmXK_XYRKCX::SelectOf(Tab tab, const bloodquery::PeriodFilter& f) const {
    switch (tab) {
    case DetailTab: return bloodquery::StockInDetailSelect(f);
    case StatisticTab: return bloodquery::StockInStatisticSelect(f);
    default: return bloodquery::StockInSummarySelect(f);
    }
}

// Returning the job untouched leaves its grid unset, which BtnPrintClick takes as nothing to
// print. The detail print carries only the period, without source or footer.
TMovementQueryForm::PrintJob TfrmXK_XYRKCX::PrintJobOf(Tab tab) const {
    PrintJob job;
    const QueryGrid* grid = Grid(tab);
    if (grid->rowCount() == 0)
        return job; // an empty list prints nothing
    job.grid = grid;
    job.subTitle = PeriodText();
    if (tab == DetailTab) {
        job.title = QStringLiteral("血液入库单");
        return job;
    }
    job.title = tab == StatisticTab ? QStringLiteral("血液入库统计") : QStringLiteral("血液入库汇总统计");
    // With the blank entry queried, nothing follows the label.
    job.subTitle += QStringLiteral("  血液来源:") + m_queried.prefix;
    job.footer = PrintFooter();
    return job;
}

TfrmXK_XYCKCX::TfrmXK_XYCKCX(QWidget* parent)
    : TMovementQueryForm({"frmXK_XYCKCX", QStringLiteral("血液出库查询"), QStringLiteral("查询(&Q)"), "ECmbCKLX",
                          QStringLiteral("出库类型:"), QStringLiteral("SELECT CKLXMC FROM VW_XK_CKLXBM"), "DBGridEh1",
                          issueColumns(), QStringLiteral("CKSL00"), QStringLiteral("CKDW00")},
                         parent) {
    ECmbCKLX = Combo;
    Detail->footerText("CKDH00", QStringLiteral("合计："));
    Detail->footerCount("SQDH00");
    Detail->footerSum("CKSL00");
    Detail->footerSum("JE0000");
}

// All three selects take only rows with CKZT00 '1' and go by the issue date CKRQ00.
bloodquery::Select TfrmXK_XYCKCX::SelectOf(Tab tab, const bloodquery::PeriodFilter& f) const {
    switch (tab) {
    case DetailTab: return bloodquery::IssueDetailSelect(f);
    case StatisticTab: return bloodquery::IssueStatisticSelect(f);
    default: return bloodquery::IssueSummarySelect(f);
    }
}

// Unlike the stock-in window, this sets the grid without looking at the row count, so an empty
// list is handed to Print too.
TMovementQueryForm::PrintJob TfrmXK_XYCKCX::PrintJobOf(Tab tab) const {
    PrintJob job;
    job.grid = Grid(tab);
    job.subTitle = PeriodText();
    if (tab == DetailTab) {
        job.title = QStringLiteral("血液出库单");
        return job;
    }
    // The summary tab prints the summary it shows.
    job.title = tab == StatisticTab ? QStringLiteral("血液出库统计") : QStringLiteral("血液出库汇总统计");
    // Appended to the period, so the sub-title must be set before this line.
    job.subTitle += QStringLiteral("  出库类型:") + m_queried.prefix;
    job.footer = PrintFooter();
    return job;
}
