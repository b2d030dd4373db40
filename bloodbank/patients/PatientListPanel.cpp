#include "bloodbank/patients/PatientListPanel.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/patients/RowsTableModel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
    bar->addSeparator();
    const QList<QPair<const char*, QString>> nav = {{"NavFirst", QStringLiteral("首记录")},
                                                    {"NavPrior", QStringLiteral("上一记录")},
                                                    {"NavNext", QStringLiteral("下一记录")},
                                                    {"NavLast", QStringLiteral("末记录")}};
    const QStringList glyphs = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    QList<QToolButton*> navButtons;
    for (int i = 0; i < nav.size(); ++i) {
        navButtons << button(nav[i].first, glyphs[i]);
        navButtons.last()->setToolTip(nav[i].second);
    }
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
    DBGridEhChry->setModel(m_patients);
    outer->addWidget(DBGridEhChry, 1);

    connect(TBtnQuery, &QToolButton::clicked, this, &TPatientListPanel::QueryPatients);
    connect(TBtnRefresh, &QToolButton::clicked, this, &TPatientListPanel::QueryPatients);
    connect(navButtons[0], &QToolButton::clicked, this, [this] { setCurrentRow(0); });
    connect(navButtons[1], &QToolButton::clicked, this, [this] { setCurrentRow(qMax(0, currentRow() - 1)); });
    connect(navButtons[2], &QToolButton::clicked, this, [this] { setCurrentRow(qMin(m_patients->rowCount() - 1, currentRow() + 1)); });
    connect(navButtons[3], &QToolButton::clicked, this, [this] { setCurrentRow(m_patients->rowCount() - 1); });
}

int TPatientListPanel::currentRow() const { return DBGridEhChry->currentIndex().row(); }

void TPatientListPanel::setCurrentRow(int row) {
    if (row < 0 || row >= m_patients->rowCount())
        return;
    DBGridEhChry->setCurrentIndex(m_patients->index(row, 0));
    DBGridEhChry->selectRow(row);
}

QString TPatientListPanel::field(const QString& name) const { return m_patients->text(currentRow(), name); }

void TPatientListPanel::QueryPatients() {
    PatientListFilter f;
    f.radio = RadLB->isChecked()       ? PatientListFilter::Radio::Class
              : RadZYH->isChecked()    ? PatientListFilter::Radio::Number
              : RadXM->isChecked()     ? PatientListFilter::Radio::Name
              : RadJYBGRQ->isChecked() ? PatientListFilter::Radio::ReportDate
                                       : PatientListFilter::Radio::None;
    f.patientClass = CobMZ->currentText();
    f.number = edtzyh000->text();
    f.name = edtxm0000->text();
    f.from = edFromDate->date();
    f.to = edToDate->date();
    f.queryType = queryType;
    f.crossMatchLowestState = BloodBankParam(QStringLiteral("XK_SQDKJCPXZT"), QStringLiteral("0"));
    db::Params p;
    const QString sql = PatientListSql(f, &p);
    try {
        m_patients->setRows(HisDB().rows(sql, p));
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        m_patients->close();
    }
    if (m_patients->rowCount() > 0)
        setCurrentRow(0);
    SetButtonState(QStringLiteral("REFRESH"));
}

void TPatientListPanel::SetButtonState(const QString& action) {
    const QString a = action.trimmed().toUpper();
    bool enable;
    if (a == QLatin1String("ADD") || a == QLatin1String("EDIT"))
        enable = false;
    else if (a == QLatin1String("SAVE") || a == QLatin1String("CANCEL") || a == QLatin1String("REFRESH"))
        enable = true;
    else
        return;
    for (QToolButton* b : {TBtnAdd, TBtnEdit, TBtnRefresh, TBtnPrint, TBtnFilter})
        b->setEnabled(enable);
    DBGridEhChry->setEditTriggers(enable ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
}
