/*
 * Builds the patient list's tool bar, filter bar and grid, and fills the grid with blood-group
 * records on request. A query reads the filter widgets into a PatientListFilter, lets
 * PatientListSql turn that into SQL with its parameters, and puts the rows into m_patients, which
 * m_list drives for filtering, column choice and row navigation. The constructor runs no query, so
 * QueryPatients has to be called before the grid shows records. Each query ends by putting the
 * buttons back into their browsing state.
 */
#include "bloodbank/patients/PatientListPanel.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/patients/RowsTableModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Add, Delete, Edit, Print and Exit get no handler here; they are public members that other code
// can connect.
TPatientListPanel::TPatientListPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PatientListPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = named(new QToolBar, "ToolBar1");
    const auto button = [&](const char* name, const QString& caption) { return toolButton(bar, name, caption); };
    TBtnQuery = button("TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnAdd = button("TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnDelete = button("TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = button("TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnOption = button("TBtnOption", QStringLiteral("选项(&O)"));
    TBtnFilter = button("TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = button("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));
    const NavigatorButtons nav = AddNavigatorButtons(bar);
    outer->addWidget(bar);

    auto* filter = new QHBoxLayout;
    RadLB = named(new QRadioButton(QStringLiteral("类别:")), "RadLB");
    CobMZ = named(new QComboBox, "CobMZ");
    CobMZ->addItems({QString(), QStringLiteral("住院"), QStringLiteral("门诊")});
    RadZYH = named(new QRadioButton(QStringLiteral("住院号:门诊号:")), "RadZYH");
    edtzyh000 = named(new QLineEdit, "edtzyh000");
    RadXM = named(new QRadioButton(QStringLiteral("姓名:")), "RadXM");
    edtxm0000 = named(new QLineEdit, "edtxm0000");
    RadJYBGRQ = named(new QRadioButton(QStringLiteral("检验报告日期:")), "RadJYBGRQ");
    edFromDate = dateEdit("edFromDate");
    edToDate = dateEdit("edToDate");
    // The list type is spelled out because the widgets have different classes, from which no
    // common element type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{RadLB, CobMZ, RadZYH, edtzyh000, RadXM, edtxm0000, RadJYBGRQ, edFromDate})
        filter->addWidget(w);
    filter->addWidget(new QLabel(QStringLiteral("至")));
    filter->addWidget(edToDate);
    filter->addStretch();
    outer->addLayout(filter);

    DBGridEhChry = readOnlyGrid("DBGridEhChry");
    m_patients = new TRowsTableModel(this);
    m_patients->setColumns({{"MZZYBZ", QStringLiteral("类别")},
                            {"ZYH000", QStringLiteral("住院号\n门诊号")},
                            {"MRN000", QStringLiteral("病案号")},
                            {"XM0000", QStringLiteral("患者姓名")},
                            {"XB0000", QStringLiteral("性别")},
                            {"CSRQ00", QStringLiteral("出生日期")},
                            {"ZDXX00", QStringLiteral("正定型血型名称")},
                            {"FDXX00", QStringLiteral("反定型血型名称")},
                            {"RHXX00", QStringLiteral("RH血型(D抗原)")},
                            {"TYKTSC", QStringLiteral("单特异性抗体筛查")},
                            {"TYKTJD", QStringLiteral("单特异性抗体鉴定")},
                            {"ZWXM00", QStringLiteral("检验人姓名")},
                            {"FJRXM0", QStringLiteral("复捡人姓名")},
                            {"JYBGRQ", QStringLiteral("检验报告日期")},
                            {"JYBGSJ", QStringLiteral("检验报告时间")}});
    // Needs the grid and the model, and must exist before the connections below, which use m_list
    // as their receiver.
    m_list = new TListGrid(DBGridEhChry, m_patients, this);
    outer->addWidget(DBGridEhChry, 1);

    // "查询(&Q)" and "刷新(&R)" clear the grid filter first.
    for (QToolButton* b : {TBtnQuery, TBtnRefresh})
        connect(b, &QToolButton::clicked, this, [this] {
            // Clearing comes before the query so that a leftover grid filter does not hide rows of
            // the new result. QueryPatients does not clear it, so code calling that directly keeps
            // the filter in force.
            m_list->ClearFilter();
            QueryPatients();
        });
    connect(TBtnOption, &QToolButton::clicked, m_list, &TListGrid::AgentShow);
    connect(TBtnFilter, &QToolButton::clicked, m_list, &TListGrid::FilterExecute);
    m_list->connectNavigator(nav);
}

void TPatientListPanel::QueryPatients() {
    PatientListFilter f;
    ListFilterBar{RadLB, CobMZ, RadZYH, edtzyh000, RadXM, edtxm0000, RadJYBGRQ, edFromDate, edToDate}.read(&f);
    f.queryType = queryType;
    // PatientListSql uses this state only for query type "1"; for other types the value is read
    // but has no effect.
    f.crossMatchLowestState = BloodBankParam(QStringLiteral("XK_SQDKJCPXZT"), QStringLiteral("0"));
    db::Params p;
    const QString sql = PatientListSql(f, &p);
    try {
        m_patients->setRows(HisDB().rows(sql, p));
    } catch (const db::DbError& e) {
        // After the message the model is closed, so rows of an earlier query do not stay on show
        // as the answer to the new filter. The steps after the catch still run, so the buttons are
        // enabled again after a failed query too.
        ShowMessageDialog(windowTitle(), e.message());
        m_patients->close();
    }
    m_list->selectFirst();
    SetButtonState(QStringLiteral("REFRESH"));
}

// Matches the action without regard to case or surrounding blanks, so " edit " counts as EDIT. An
// unknown action returns early and leaves the buttons and the grid as they were.
void TPatientListPanel::SetButtonState(const QString& action) {
    const QString a = action.trimmed().toUpper();
    bool enable;
    if (a == QLatin1String("ADD") || a == QLatin1String("EDIT"))
        enable = false;
    else if (a == QLatin1String("SAVE") || a == QLatin1String("CANCEL") || a == QLatin1String("REFRESH"))
        enable = true;
    else
        return;
    // Query, Delete, Option, Exit and the navigator are not in this list and keep their state
    // during an edit.
    for (QToolButton* b : {TBtnAdd, TBtnEdit, TBtnRefresh, TBtnPrint, TBtnFilter})
        b->setEnabled(enable);
    DBGridEhChry->setEditTriggers(enable ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
}
