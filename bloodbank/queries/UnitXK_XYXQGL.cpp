/*
 * Lists the blood bags nearing expiry and prints them. The constructor builds the bar, the filter
 * row and the grid; FormShow runs the first query, and the query button runs the later ones. Data
 * takes one path: Filter reads the controls, ExpirySelect turns the result into a statement, and
 * DBGridEh1 opens it on the HIS connection. Tools works on the view of that same grid, so it is
 * made after it.
 */
#include "bloodbank/queries/UnitXK_XYXQGL.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/SessionParameters.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/queries/UnitXK_XYKCCX.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace querywindow;

TFrmXK_XYXQGL::TFrmXK_XYXQGL(QWidget* parent) : TFrmQueryModel(parent) {
    setObjectName(QStringLiteral("FrmXK_XYXQGL"));
    setWindowTitle(QStringLiteral("血液效期管理"));

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* tb = bar->parentWidget();
    BtnQuery = NamedButton(tb, "BtnQuery", QStringLiteral("查询(&C)"), bar);
    BtnFilter = NamedButton(tb, "BtnFilter", QStringLiteral("过滤(&F)"), bar);
    BtnRefresh = NamedButton(tb, "BtnRefresh", QStringLiteral("刷新(&R)"), bar);
    BtnOption = NamedButton(tb, "BtnOption", QStringLiteral("选项"), bar);
    BtnPrint = NamedButton(tb, "BtnPrint", QStringLiteral("打印(&P)"), bar);
    BtnExit = NamedButton(tb, "BtnExit", QStringLiteral("退出(&X)"), bar);
    // The navigator gets a call instead of the view, because DBGridEh1 is made further down and is
    // still empty here.
    bar->addWidget(Navigator(tb, [this] { return DBGridEh1->view(); }));
    bar->addStretch();

    // Without a valid server date the workstation's date stands in, so the edits start on a real
    // day.
    const QDate server = ServerDate.date().isValid() ? ServerDate.date() : QDate::currentDate();
    auto* filter = new QHBoxLayout;
    chkRKRQ = new QCheckBox(QStringLiteral("入库日期 从"), this);
    chkRKRQ->setObjectName(QStringLiteral("chkRKRQ"));
    edFromDate = DateEdit(this, "edFromDate", server);
    edToDate = DateEdit(this, "edToDate", server);
    // The starting cut-off is worked out from the same day and a session parameter; the user can
    // change it before the next query.
    edDateXYXQ = DateEdit(this, "edDateXYXQ", bloodquery::ExpiryCutOff(server, ParamXK_XYYXQTSTS));
    chkShowExpired = new QCheckBox(QStringLiteral("显示已过期血袋"), this);
    chkShowExpired->setObjectName(QStringLiteral("chkShowExpired"));
    filter->addWidget(chkRKRQ);
    filter->addWidget(edFromDate);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(edToDate);
    filter->addSpacing(16);
    filter->addWidget(edDateXYXQ);
    filter->addWidget(new QLabel(QStringLiteral("之前过期"), this));
    filter->addSpacing(16);
    filter->addWidget(chkShowExpired);
    filter->addStretch();
    root->addLayout(filter);

    // DetailColumns returns a shared constant list, so the change goes into a copy. It replaces by
    // position: whatever column comes last there gives way to RKYGBH here.
    Columns columns = TFrmXK_XYKCCX::DetailColumns();
    columns.last() = {"RKYGBH", QStringLiteral("记录者")};
    DBGridEh1 = std::make_unique<QueryGrid>(this, "DBGridEh1", columns);
    DBGridEh1->footerText("RKDH00", QStringLiteral("合计："));
    DBGridEh1->footerSum("RKSL00");
    DBGridEh1->footerSum("JE0000");
    root->addWidget(DBGridEh1->widget(), 1);
    // Declared after DBGridEh1 in the class, so it is destroyed before the grid whose view it
    // works on.
    Tools = std::make_unique<DetailTools>(this, DBGridEh1->view());

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmXK_XYXQGL::BtnQueryClick);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { Tools->FilterExecute(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { Tools->ClearFilter(); });
    connect(BtnOption, &QPushButton::clicked, this, [this] { Tools->ShowColumnChooser(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmXK_XYXQGL::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmXK_XYXQGL::BtnExitClick);
}

TFrmXK_XYXQGL::~TFrmXK_XYXQGL() = default;

// The base class part runs on every show, the rest on the first one, so a window shown again keeps
// its rows and dates.
void TFrmXK_XYXQGL::FormShow() {
    TFrmQueryModel::FormShow();
    if (m_opened)
        return;
    m_opened = true;
    Tools->LoadLayouts();
    BtnQueryClick();
}

bloodquery::ExpiryFilter TFrmXK_XYXQGL::Filter() const {
    bloodquery::ExpiryFilter f;
    f.cutOffYmd = DateEditToText(edDateXYXQ);
    // Asked for at each call, not kept from the constructor.
    f.todayYmd = GetServerDateText(QStringLiteral("YYYYMMDD"));
    f.showExpired = chkShowExpired->isChecked();
    // The range below is filled in even when the box is unticked; this flag tells the two cases
    // apart.
    f.byStockIn = chkRKRQ->isChecked();
    f.fromYmd = DateEditToText(edFromDate);
    f.toYmd = DateEditToText(edToDate);
    return f;
}

void TFrmXK_XYXQGL::BtnQueryClick() {
    try {
        DBGridEh1->open(HisDB(), bloodquery::ExpirySelect(Filter()));
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
    // Also runs after a failed query. A filter chosen for the previous rows would otherwise hide
    // rows of the new result.
    Tools->ClearFilter();
}

QString TFrmXK_XYXQGL::PrintSubTitle() const {
    return QStringLiteral("入库日期 从:") + DateEditToText(edFromDate) + QStringLiteral("到") + DateEditToText(edToDate) +
           QStringLiteral("  到") + DateEditToText(edDateXYXQ) + QStringLiteral("之前失效");
}

void TFrmXK_XYXQGL::BtnPrintClick() {
    Print(*DBGridEh1, QStringLiteral("血液库存效期情况表"), PrintSubTitle(), PrintFooter());
}
