/*
 * Lists the transfusion requests that match a filter bar, shows patient data and lab results for
 * the current one, and starts the actions on it. QueryRequests turns the filter into SQL, fills
 * the list and calls afterScroll, which refreshes the lower panels and also runs when the current
 * row changes. Actions that write to the database commit on success and roll back before an error
 * is shown. Those that open a dialog reload the list afterwards, and some of them then look up the
 * same request again. The numbers of the current request are also kept in variables shared with
 * the cross-match form, so they must be cleared when this form goes away.
 */
#include "bloodbank/requests/UnitXK_SXSQ00.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"
#include "bloodbank/requests/CrossMatchHandOver.h"
#include "bloodbank/requests/TransfusionRequest.h"
#include "bloodbank/requests/UnitXK_SXSQ00_EDIT.h"
#include "controls/ExpandComboBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fields that are in the model but not shown in the grid. The constructor appends them after the
// visible columns, with the field name as caption.
const QStringList kHiddenColumns = {"PXBGRQ", "PXBGSJ", "PXYGBH", "PXFHXM", "QXRQ00", "QXSJ00", "QXRXM0", "FXRBH0",
                                    "FXDH00", "SXRXM0", "SXRQ00", "SXSJ00", "SXKSRQ", "SXKSSJ", "SXJSRQ", "SXJSSJ",
                                    "SXGC00", "HDRXM0", "HDRXM1", "SXHS00", "SXHS01", "JLRQ00", "JLSJ00", "JLRXM0"};

} // namespace

// Builds the window and its connections without reading data. Which optional buttons and panels
// appear is decided in FormShow, from parameters.
TFrmXK_SXSQ00::TFrmXK_SXSQ00(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmXK_SXSQ00"));
    setWindowTitle(QStringLiteral("输血申请"));
    setWindowState(Qt::WindowMaximized);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* bar = named(new QToolBar, "ToolBar1");
    const auto button = [&](const char* name, const QString& caption) { return toolButton(bar, name, caption); };
    TBtnQuery = button("TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnAdd = button("TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnDelete = button("TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = button("TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnBX = button("TBtnBX", QStringLiteral("备血"));
    TBtnJCPX = button("TBtnJCPX", QStringLiteral("交叉配血"));
    TBtnJS = button("TBtnJS", QStringLiteral("接收(P)"));
    TBtnOption = button("TBtnOption", QStringLiteral("选项(&O)"));
    TBtnFilter = button("TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = button("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnSQDYL = button("TBtnSQDYL", QStringLiteral("申请单预览"));
    TBtnZXBX = button("TBtnZXBX", QStringLiteral("执行备血(&Z)"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));
    const NavigatorButtons nav = AddNavigatorButtons(bar);
    outer->addWidget(bar);

    auto* filter = named(new QGroupBox, "PanelFilter");
    auto* fl = new QHBoxLayout(filter);
    rbZYH000 = named(new QRadioButton(QStringLiteral("住院号:")), "rbZYH000");
    edtZYH000 = named(new QLineEdit, "edtZYH000");
    rbXM0000 = named(new QRadioButton(QStringLiteral("姓名:")), "rbXM0000");
    edtXM0000 = named(new QLineEdit, "edtXM0000");
    rbLRRQ00 = named(new QRadioButton(QStringLiteral("录入日期:")), "rbLRRQ00");
    edFromDate = dateEdit("edFromDate");
    edToDate = dateEdit("edToDate");
    RadLB = named(new QRadioButton(QStringLiteral("类别:")), "RadLB");
    CobMZZY = named(new QComboBox, "CobMZZY");
    CobMZZY->addItems({QString(), QStringLiteral("住院"), QStringLiteral("门诊")});
    cbbsqzt00 = named(new TExpandComboBox, "cbbsqzt00");
    cbbsqzt00->addItems({QString(), QStringLiteral("申请"), QStringLiteral("配血"), QStringLiteral("发血")});
    // Runs in parallel to the items above: index 2, "配血", stands for the state "2". The blank item
    // 0 means no restriction by state, and the value at index 1 is replaced in FormShow.
    cbbsqzt00->Values = {QString(), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")};
    // The element type is spelled out because the pointers are of different widget classes, from
    // which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{rbZYH000, edtZYH000, rbXM0000, edtXM0000, rbLRRQ00, edFromDate})
        fl->addWidget(w);
    fl->addWidget(new QLabel(QStringLiteral("至")));
    fl->addWidget(edToDate);
    fl->addWidget(RadLB);
    fl->addWidget(CobMZZY);
    fl->addWidget(new QLabel(QStringLiteral("申请状态")));
    fl->addWidget(cbbsqzt00);
    fl->addStretch();
    outer->addWidget(filter);

    auto* split = new QSplitter(Qt::Vertical);
    DBGridEh1 = readOnlyGrid("DBGridEh1");
    m_requests = new TRowsTableModel(this);
    QList<TRowsTableModel::Column> cols = {
        {"MZZYBZ", QStringLiteral("类别")},         {"ZYH000", QStringLiteral("住院号")},     {"BRXM00", QStringLiteral("姓名")},
        {"XX0000", QStringLiteral("血型")},         {"SQDH00", QStringLiteral("申请单号")},   {"KSMC00", QStringLiteral("科室")},
        {"CH0000", QStringLiteral("床号")},         {"SXSZ00", QStringLiteral("输血性质")},   {"SXCF00", QStringLiteral("输血成分")},
        {"SXSL00", QStringLiteral("数量")},         {"SXDW00", QStringLiteral("单位")},       {"CYRQ00", QStringLiteral("采样日期")},
        {"SQZTMC", QStringLiteral("申请状态")},     {"SQYSXM", QStringLiteral("申请医师")},   {"SQRQSJ", QStringLiteral("申请日期")},
        {"YJSRRQ", QStringLiteral("预计输血日期")}, {"CXRXM0", QStringLiteral("抽血人姓名")}, {"SHYSXM", QStringLiteral("审核医师")},
        {"SFJWSX", QStringLiteral("输血史")},       {"LCZDMC", QStringLiteral("临床诊断")},   {"SXMD00", QStringLiteral("输血目的")},
        {"LRRXM0", QStringLiteral("录入人")},       {"LRRQSJ", QStringLiteral("录入日期")},   {"YZMXID", QStringLiteral("医嘱ID")},
        {"YZXX00", QStringLiteral("医嘱")},         {"JSRQ00", QStringLiteral("接收日期")},   {"JSSJ00", QStringLiteral("接收时间")}};
    // The third value marks the column as not visible; the loop further down turns that into a
    // hidden grid column.
    for (const QString& f : kHiddenColumns)
        cols.append({f, f, false});
    m_requests->setColumns(cols);
    m_list = new TListGrid(DBGridEh1, m_requests, this);
    // Columns are hidden by position, so the model must have its columns in the same order as
    // cols.
    for (int i = 0; i < cols.size(); ++i)
        DBGridEh1->setColumnHidden(i, !cols[i].visible);
    split->addWidget(DBGridEh1);

    auto* lower = new QWidget;
    auto* ll = new QHBoxLayout(lower);
    auto* patient = named(new QGroupBox(QStringLiteral("患者基本信息")), "PanelBRXX");
    auto* pg = new QGridLayout(patient);
    // Each entry pairs a field name with the label that shows it; the labels are created in the
    // loop below. The order is fixed by two things: titles has its captions in the same order, and
    // afterScroll takes entry 9, JYRQSJ, by its number.
    m_patientLabels = {{"ZYH000", nullptr}, {"MRN000", nullptr}, {"BRXM00", nullptr}, {"XB0000", nullptr},
                       {"NL0000", nullptr}, {"XX0000", nullptr}, {"FDXX00", nullptr}, {"TYKTSC", nullptr},
                       {"TYKTJD", nullptr}, {"JYRQSJ", nullptr}, {"FJRXM0", nullptr}, {"JYYGXM", nullptr},
                       {"RHXX00", nullptr}, {"ZYE000", nullptr}};
    const QStringList titles = {QStringLiteral("住院号门诊号"),     QStringLiteral("病案号"),       QStringLiteral("姓名"),
                                QStringLiteral("性别"),             QStringLiteral("年龄"),         QStringLiteral("正定型血型名称"),
                                QStringLiteral("反定型血型名称"),   QStringLiteral("单特异性抗体筛查"), QStringLiteral("单特异性抗体鉴定"),
                                QStringLiteral("检验报告日期"),     QStringLiteral("复检者"),       QStringLiteral("检验者"),
                                QStringLiteral("RH血型(D抗原)"),    QStringLiteral("余额")};
    for (int i = 0; i < m_patientLabels.size(); ++i) {
        auto* value = new QLabel;
        // The object name is built from the field, so BRXM00 gives "LblBRXM00".
        value->setObjectName(QStringLiteral("Lbl") + m_patientLabels[i].first);
        value->setFrameShape(QFrame::StyledPanel);
        m_patientLabels[i].second = value;
        // Two fields share a grid row, each taking a caption column and a value column. Entry 9
        // lands in row 4 with its caption in column 2 and its value in column 3.
        pg->addWidget(new QLabel(titles[i] + QLatin1Char(':')), i / 2, (i % 2) * 2);
        pg->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }
    LblJYBGSJ = named(new QLabel, "LblJYBGSJ");
    LblJYBGSJ->setFrameShape(QFrame::StyledPanel);
    LblJYBGSJ->hide();
    // This is the cell that entry 9 already occupies. Only one of the two labels may be visible at
    // a time, and afterScroll switches between them.
    pg->addWidget(LblJYBGSJ, 4, 3);
    ll->addWidget(patient, 1);
    PanelJYJG = named(new QGroupBox(QStringLiteral("输血申请单对应的检验结果：")), "PanelJYJG");
    auto* jl = new QVBoxLayout(PanelJYJG);
    MemoJYJG = named(new QPlainTextEdit, "MemoJYJG");
    MemoJYJG->setReadOnly(true);
    MemoJYJG->setFont(QFont(QStringLiteral("monospace")));
    jl->addWidget(MemoJYJG);
    ll->addWidget(PanelJYJG, 1);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);

    connect(TBtnQuery, &QToolButton::clicked, this, &TFrmXK_SXSQ00::QueryRequests);
    // Enter in the number box starts the same query as the query button.
    connect(edtZYH000, &QLineEdit::returnPressed, this, &TFrmXK_SXSQ00::QueryRequests);
    connect(TBtnAdd, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnAddClick);
    connect(TBtnEdit, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnEditClick);
    connect(TBtnDelete, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnDeleteClick);
    connect(TBtnJS, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnJSClick);
    connect(TBtnZXBX, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnZXBXClick);
    connect(TBtnBX, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnBXClick);
    connect(TBtnJCPX, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnJCPXClick);
    connect(TBtnSQDYL, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnSQDYLClick);
    connect(TBtnPrint, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnPrintClick);
    connect(TBtnRefresh, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnRefreshClick);
    connect(TBtnOption, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnOptionClick);
    connect(TBtnFilter, &QToolButton::clicked, this, &TFrmXK_SXSQ00::TBtnFilterClick);
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    m_list->connectNavigator(nav);
    // Keeps the lower panels and the shared numbers in step when the user moves through the list.
    connect(m_list, &TListGrid::currentRowChanged, this, [this] { afterScroll(); });
}

// Clears the shared numbers also when the form is destroyed without having been closed, for
// example together with its parent.
TFrmXK_SXSQ00::~TFrmXK_SXSQ00() {
    HandOverInpatientNo.clear();
    CrossMatchRequestNo.clear();
}

// Deletion after a close is deferred until control is back in the event loop. Clearing here makes
// sure that the numbers are already gone in the meantime.
void TFrmXK_SXSQ00::closeEvent(QCloseEvent* event) {
    HandOverInpatientNo.clear();
    CrossMatchRequestNo.clear();
    QWidget::closeEvent(event);
}

void TFrmXK_SXSQ00::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads the form on the first show event only; showing it again later leaves filter and list
    // as the user had them. The flag is set first, so a show event during FormShow can't start it
    // twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Sets the filter defaults, applies the parameters that switch parts of the form on or off, and
// runs the first query. The defaults must be complete before QueryRequests, which reads them from
// the widgets.
void TFrmXK_SXSQ00::FormShow() {
    // Has to be known before the first query, because afterScroll uses it as the prefix in its
    // search for the latest lab report.
    m_instrument = WorkstationInstrumentCode();
    const QDate today = QDate::currentDate();
    // The range starts three days back: on the 10th it runs from the 7th to the 10th.
    edFromDate->setDate(today.addDays(-3));
    edToDate->setDate(today);
    rbLRRQ00->setChecked(true);
    // The state that counts as newly requested depends on a parameter. It is put into the list
    // before index 1 is chosen, so the first query already filters by the right value.
    cbbsqzt00->Values[1] = InitialRequestState(BloodBankParam(QStringLiteral("XK_SQDKJCPXZT"), QStringLiteral("0")));
    cbbsqzt00->setCurrentIndex(1);
    // The parameter holds a number; "0", blank or non-numeric text all convert to 0 and turn this
    // off. The result panel and the preview button depend on it together, since both need the
    // report number.
    const bool reportForm = BloodBankParam(QStringLiteral("XK_SXSQBGDJ"), QStringLiteral("0")).toLongLong() != 0;
    PanelJYJG->setVisible(reportForm);
    setToolButtonVisible(TBtnSQDYL, reportForm);
    // The tests differ: this button appears for any value other than "0", while the two below need
    // exactly "Y". Their fallback values keep the buttons hidden.
    setToolButtonVisible(TBtnBX, BloodBankParam(QStringLiteral("XK_SFXSBXAN"), QStringLiteral("0")) != QLatin1String("0"));
    setToolButtonVisible(TBtnZXBX, BloodBankParam(QStringLiteral("XK_SFXSZXBXGN"), QStringLiteral("N")) == QLatin1String("Y"));
    setToolButtonVisible(TBtnJS, BloodBankParam(QStringLiteral("XK_SXSQSFZJJSGN"), QStringLiteral("N")) == QLatin1String("Y"));
    m_list->AgentCreate();
    QueryRequests();
    // The list takes the keys at once: arrows move among the requests, F9 cross-matches.
    DBGridEh1->setFocus();
}

// Reads the filter bar, queries and moves to the first request. Callers that want to stay on a
// request must remember its SQDH00 beforehand and call relocate afterwards.
void TFrmXK_SXSQ00::QueryRequests() {
    RequestListFilter f;
    // The widgets are handed over by position, so their order must match the members of
    // ListFilterBar.
    ListFilterBar{RadLB, CobMZZY, rbZYH000, edtZYH000, rbXM0000, edtXM0000, rbLRRQ00, edFromDate, edToDate}.read(&f);
    // Index 0 is the blank item and -1 means nothing is selected; neither restricts the state.
    f.stateChosen = cbbsqzt00->currentIndex() > 0;
    f.stateValue = cbbsqzt00->currentValue();
    db::Params p;
    // Gives the SQL text and fills p with the values bound to it, so the two must be used
    // together.
    const QString sql = RequestListSql(f, &p);
    try {
        m_requests->setRows(HisDB().rows(sql, p));
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        m_requests->close();
    }
    // Runs after a failed query as well, so the user can refresh or change the filter and try
    // again.
    for (QToolButton* b : {TBtnAdd, TBtnEdit, TBtnRefresh, TBtnPrint, TBtnFilter})
        b->setEnabled(true);
    m_list->selectFirst();
    // Called directly because no signal comes when the row number stays the same, for example when
    // row 0 was current before and after the reload.
    afterScroll();
}

// Refreshes what depends on the current request: the shared numbers, the patient labels, the lab
// results and the report date. It also runs when no request is current, so that details of an
// earlier one are not left standing.
void TFrmXK_SXSQ00::afterScroll() {
    const int row = currentRow();
    HandOverInpatientNo = m_requests->text(row, QStringLiteral("ZYH000"));
    // F9 opens the cross-match on the current request as the button "交叉配血" does.
    CrossMatchRequestNo = m_requests->text(row, QStringLiteral("SQDH00"));
    const bool useAvailable = BloodBankParam(QStringLiteral("BQ_YZLL_XSSJYE"), QStringLiteral("0")) != QLatin1String("0");
    for (const auto& [name, label] : m_patientLabels) {
        // The label for ZYE000 shows YKZYE0 instead when the parameter asks for it. The other
        // labels read the field they are named after.
        const QString f = (name == QLatin1String("ZYE000") && useAvailable) ? QStringLiteral("YKZYE0") : name;
        label->setText(m_requests->text(row, f));
    }
    MemoJYJG->clear();
    const qint64 reportId = BloodBankParam(QStringLiteral("XK_SXSQBGDJ"), QStringLiteral("0")).toLongLong();
    // The lab results need both a current request and a report number other than 0. Otherwise the
    // box stays empty, as it was cleared just above.
    if (row >= 0 && reportId != 0) {
        try {
            MemoJYJG->setPlainText(LabResultPanelText(RequestLabResults(HisDB(), reportId, m_requests->value(row, QStringLiteral("ZYID00")),
                                                                        field(QStringLiteral("SQDH00")))));
        } catch (const db::DbError& e) {
            // Logged without a dialog, so moving through the list is not interrupted; the result
            // box stays empty for this request.
            qWarning("%s", qPrintable(e.message()));
        }
    }
    // Entry 9 is JYRQSJ, the report date taken from the request row. It shares its place with
    // LblJYBGSJ.
    QLabel* reportDate = m_patientLabels[9].second;
    const QString brid = m_requests->text(row, QStringLiteral("BRID00"));
    // With the parameter at "Y" and a patient number present, the date comes from the latest
    // matching lab record instead of the request row. In other cases the ordinary label is brought
    // back, which is needed because an earlier row may have hidden it.
    if (BloodBankParam(QStringLiteral("XK_SFZJCJHQS"), QStringLiteral("N")) == QLatin1String("Y") && !brid.isEmpty()) {
        reportDate->hide();
        LblJYBGSJ->show();
        // Emptied before the query, so that with no match or an error the date of the previous
        // patient does not remain.
        LblJYBGSJ->clear();
        try {
            db::Connection& c = HisDB();
            // Sorting by jyywid in descending order and taking one row gives the record with the
            // highest number. The prefix is the instrument code followed by "%", so a code "X1"
            // matches the YBH000 values that start with X1.
            const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT CBGRQ0, CBGSJ0 FROM vw_jy_yw0000 WHERE BRID00 = :BRID00 AND "
                                                                "YBH000 LIKE :PREFIX ORDER BY jyywid DESC"),
                                                 1),
                                     {{QStringLiteral("BRID00"), brid.toLongLong()}, {QStringLiteral("PREFIX"), m_instrument + QLatin1Char('%')}});
            if (!rows.isEmpty())
                LblJYBGSJ->setText(rows.first().value("CBGRQ0").toString() + QLatin1Char(' ') + rows.first().value("CBGSJ0").toString());
        } catch (const db::DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    } else {
        reportDate->show();
        LblJYBGSJ->hide();
    }
}

// Returns to a request after a reload, by its number, since its row may have changed. If it is no
// longer in the list, for instance because an edit moved it out of the filter, the first row
// chosen by QueryRequests stays current.
void TFrmXK_SXSQ00::relocate(const QString& sqdh) {
    const int row = m_requests->locate(QStringLiteral("SQDH00"), sqdh);
    if (row >= 0)
        setCurrentRow(row);
}

// The list is reloaded however the dialog ends. As the number of a new request isn't known here,
// the list then stands at its first row.
void TFrmXK_SXSQ00::TBtnAddClick() {
    TFrmXK_SXSQ00_EDIT dialog(this);
    dialog.SetEditMode(QStringLiteral("add"));
    dialog.setWindowTitle(QStringLiteral("增加输血申请单"));
    dialog.exec();
    QueryRequests();
}

void TFrmXK_SXSQ00::TBtnEditClick() {
    // Kept in a local variable because the reload below moves the current row; relocate needs the
    // number from before.
    const QString sqdh = field(QStringLiteral("SQDH00"));
    if (!m_requests->isOpen() || sqdh.isEmpty())
        return;
    TFrmXK_SXSQ00_EDIT dialog(this);
    dialog.SetEditMode(QStringLiteral("edit"));
    dialog.setWindowTitle(QStringLiteral("修改输血申请单"));
    // The group is not wanted for editing, and the window height is reduced to 350 to go with it.
    dialog.GroupBox3->hide();
    dialog.resize(dialog.width(), 350);
    dialog.SetSQDH00(sqdh);
    dialog.exec();
    QueryRequests();
    relocate(sqdh);
}

// Deletes the current request after a check of its state and a question to the user.
void TFrmXK_SXSQ00::TBtnDeleteClick() {
    const QString sqdh = field(QStringLiteral("SQDH00"));
    if (!m_requests->isOpen() || sqdh.isEmpty())
        return;
    const QString initial = BloodBankParam(QStringLiteral("XK_SQDKJCPXZT"), QStringLiteral("0"));
    // CanDeleteRequest compares the state of the request with the configured initial state. A
    // refusal ends the click here, before the question and before any database change.
    if (!CanDeleteRequest(field(QStringLiteral("SQZT00")), initial))
        return;
    if (AskYesNo(QStringLiteral("你确定要删除该申请单吗?"), QStringLiteral("删除申请单确认"))) {
        try {
            DeleteRequest(HisDB(), sqdh, initial);
            ExecGeneralSQL(QStringLiteral("commit"));
        } catch (const db::DbError& e) {
            // The rollback comes before the dialog, so the unfinished deletion is not left open
            // while the user reads the message. The return keeps the list and its current row as
            // they were.
            HisDB().rollback();
            ShowMessageDialog(QStringLiteral("删除数据出错!"), e.message());
            return;
        }
    }
    // Also reached when the user answers no; the list is then just read again.
    QueryRequests();
}

// Records the receipt of the current request and commits it. With no request number there is
// nothing to do.
void TFrmXK_SXSQ00::TBtnJSClick() {
    const QString sqdh = field(QStringLiteral("SQDH00"));
    if (sqdh.isEmpty())
        return;
    try {
        // Date and time come from the database server, not from the workstation, whose clock may
        // differ. They are passed as separate texts, such as "20240315" and "10:20:00".
        ReceiveRequest(HisDB(), sqdh, GetServerDateText(QStringLiteral("YYYYMMDD")), GetServerDateText(QStringLiteral("HH24:MI:SS")));
        ExecGeneralSQL(QStringLiteral("commit"));
    } catch (const db::DbError& e) {
        HisDB().rollback();
        ShowMessageDialog(QStringLiteral("接收出错!"), e.message());
        return;
    }
    ShowInfo(QStringLiteral("接收成功!"));
}

// Executes the blood typing order for the current request. The item comes from a parameter; the
// user is asked first, and the execution is committed as a whole.
void TFrmXK_SXSQ00::TBtnZXBXClick() {
    const QString sqdh = field(QStringLiteral("SQDH00"));
    if (sqdh.isEmpty())
        return;
    // Without a configured item there is nothing to execute, so the user is told and the method
    // ends before it touches the database.
    const QString item = BloodBankParam(QStringLiteral("XK_XXJDZLXM"), QString()).trimmed();
    if (item.isEmpty()) {
        ShowInfo(QStringLiteral("参数(XK_XXJDZLXM-") + item + QStringLiteral(")未维护血型鉴定的诊疗项目,请确认！"));
        return;
    }
    // Copies what identifies the request and the patient from the current row, so the lookup and
    // the execution below work with the same values.
    TypingRequest r;
    r.sqdh = sqdh;
    r.patientClass = field(QStringLiteral("MZZYBZ"));
    r.visitId = field(QStringLiteral("ZYID00")).toLongLong();
    r.brid = field(QStringLiteral("BRID00")).toLongLong();
    db::Connection& c = HisDB();
    try {
        // An order already executed doesn't block a new one; it changes the question. The user is
        // then told the item and when it was executed, and decides whether to run it again.
        const ExecutedOrder done = FindExecutedTypingOrder(c, r, item.toLongLong());
        const QString question = done.found ? QStringLiteral("项目：") + done.itemName + QStringLiteral("在") + done.executedOn +
                                                  QStringLiteral("已经执行过，是否继续执行?")
                                            : QStringLiteral("是否执行项目") + ItemShortName(c, item.toLongLong()) + QStringLiteral("?");
        // Answering no leaves before ExecuteTypingOrder and the commit.
        if (!AskYesNo(question, QStringLiteral("提示")))
            return;
        ExecuteTypingOrder(c, r, item.toLongLong(), CurrentBloodBankContext(), BloodBankParam(QStringLiteral("XK_BXSQDFWKS"), QStringLiteral("0")));
        ExecGeneralSQL(QStringLiteral("commit"));
    } catch (const db::DbError& e) {
        // Nothing of a failed order stays: roll back before the error is shown.
        c.rollback();
        ShowMessageDialog(QStringLiteral("执行出错!"), e.message());
        return;
    }
    ShowInfo(QStringLiteral("执行成功!"));
}

// Opens the patient dialog for the current request. The dialog gets part of its input through
// setters and part through the shared variables CurrentZYID, CurrentSQDH and CurrentMZZYBZ, so
// these must be set before exec().
void TFrmXK_SXSQ00::TBtnBXClick() {
    const QString zyid = field(QStringLiteral("ZYID00"));
    if (zyid.isEmpty())
        return;
    const QString sqdh = field(QStringLiteral("SQDH00"));
    TFrmXK_BRJBXX_EDIT dialog(this);
    dialog.SetEditMode(QStringLiteral("edit"));
    dialog.setWindowTitle(QStringLiteral("修改患者基本信息"));
    dialog.GroupBox3->hide();
    dialog.DBGridEhChry->hide();
    dialog.resize(dialog.width(), 400);
    dialog.SetBRID00(field(QStringLiteral("BRID00")));
    CurrentZYID = zyid.toLongLong();
    CurrentSQDH = sqdh;
    dialog.PageControl1->setCurrentIndex(0);
    dialog.PageControl1->setTabVisible(dialog.PageControl1->indexOf(dialog.TabSheet2), true);
    // "门诊" selects the outpatient side; other values count as inpatient. The radio button and
    // CurrentMZZYBZ are set from the same test so that they agree.
    const bool outpatient = field(QStringLiteral("MZZYBZ")) == QStringLiteral("门诊");
    (outpatient ? dialog.RadMZH : dialog.RadZYH)->setChecked(true);
    CurrentMZZYBZ = outpatient ? QStringLiteral("门诊") : QStringLiteral("住院");
    // Blocks until the dialog is closed. The list is then read again and returns to the same
    // request.
    dialog.exec();
    QueryRequests();
    relocate(sqdh);
}

// Opens the cross-match form for the current request, after a check of the blood group where the
// parameter asks for it.
void TFrmXK_SXSQ00::TBtnJCPXClick() {
    const QString sqdh = field(QStringLiteral("SQDH00"));
    if (sqdh.isEmpty())
        return;
    // The check runs when the parameter is "N". The fallback is "Y", so without the parameter the
    // form opens with no look at the blood group.
    if (BloodBankParam(QStringLiteral("XK_JCPXSFYXXXWK"), QStringLiteral("Y")) == QLatin1String("N")) {
        QString group;
        try {
            // The group is read from the patient record and not from the list, whose rows may be
            // older than the last change.
            const QVariant v = HisDB().scalar(QStringLiteral("SELECT ZDXX00 FROM XK_BRXX00 WHERE BRID00 = :BRID00"),
                                              {{QStringLiteral("BRID00"), field(QStringLiteral("BRID00")).toLongLong()}});
            // A null value and one made of blanks both count as no group, which stops the
            // cross-match below.
            group = v.isNull() ? QString() : v.toString().trimmed();
        } catch (const db::DbError& e) {
            ShowMessageDialog(windowTitle(), e.message());
            // If the group can't be read the form is not opened, since the condition could not be
            // checked.
            return;
        }
        if (group.isEmpty()) {
            ShowWarning(QStringLiteral("血型为空，不允许交叉配血!"));
            return;
        }
    }
    // Both numbers are set before the form is opened, so they are in place when it starts. The
    // form is opened by its name, and these shared variables take the place of parameters.
    HandOverInpatientNo = field(QStringLiteral("ZYH000"));
    CrossMatchRequestNo = sqdh;
    OpenFormByName()(QStringLiteral("frmXK_JCPX00"));
}

// Collects the data of one request for the printed form and opens the preview. Missing settings, a
// missing form file or a request that can't be read end the method before the preview.
void TFrmXK_SXSQ00::TBtnSQDYLClick() {
    const qint64 reportId = BloodBankParam(QStringLiteral("XK_SXSQBGDJ"), QStringLiteral("0")).toLongLong();
    if (reportId == 0) {
        ShowInfo(QStringLiteral("输血申请对应的检验项目报告单位定义!"));
        return;
    }
    const QString fileName = QStringLiteral("输血申请单.fr3");
    const QString file = BloodBankReportFile(fileName);
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("不存在文件\"") + fileName + QLatin1Char('"'));
        return;
    }
    const QString sqdh = field(QStringLiteral("SQDH00"));
    BloodBankReportJob job;
    job.definitionFile = file;
    job.dataSetName = QStringLiteral("frxDBDataset1");
    try {
        // The request is read again from the view, because the form needs fields such as BQMC00
        // and CHYS00 that are not among the list's columns.
        job.rows = HisDB().rows(QStringLiteral("select * from VW_XK_SXSQ00 where SQDH00=:SQDH00"), {{QStringLiteral("SQDH00"), sqdh}});
        if (job.rows.isEmpty())
            return;
        // A reference into job.rows, so the rows must not be changed while r and the helper s
        // below are in use.
        const QVariantMap& r = job.rows.first();
        const auto s = [&](const char* k) { return r.value(QLatin1String(k)).toString().trimmed(); };
        // The keys must match the names of the text fields in the form file. Memo34 joins amount
        // and unit; going through a number drops trailing zeros, so "2.00" is printed as 2. Memo61
        // starts empty and is filled below if the lab results can be read.
        job.memos = {{"Memo1", CurrentBloodBankContext().hospitalName},
                     {"Memo4", FormatDateText(s("YJSXRQ")) + QLatin1Char(' ') + s("YJSRSJ")},
                     {"Memo6", s("BRXM00")},
                     {"Memo8", s("XB0000")},
                     {"Memo10", s("NL0000")},
                     {"Memo12", s("MRN000")},
                     {"Memo14", s("KSMC00")},
                     {"Memo16", s("BQMC00")},
                     {"Memo18", s("CH0000")},
                     {"Memo20", s("LCZDMC")},
                     {"Memo22", s("SXMD00")},
                     {"Memo26", s("SFJWSX")},
                     {"Memo28", s("CHYS00")},
                     {"Memo30", s("SCS000")},
                     {"Memo25", s("SXZSD0")},
                     {"Memo32", s("SXCF00")},
                     {"Memo34", QString::number(r.value("SXSL00").toDouble()) + QLatin1Char(' ') + s("SXDW00")},
                     {"Memo61", QString()}};
        // Has its own handler so that a failure here costs just the lab results: Memo61 stays
        // empty and the preview still opens. An error in the request query goes to the outer
        // handler, which stops the preview.
        try {
            job.memos["Memo61"] = LabResultFormText(RequestLabResults(HisDB(), reportId, r.value("ZYID00"), sqdh));
        } catch (const db::DbError& e) {
            qWarning("%s", qPrintable(e.message())); // the lab-result tables of the request are not there
        }
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    BloodBankReportPreview()(job);
}

// Prints the grid itself, through the function that BloodBankGridPrint() returns.
void TFrmXK_SXSQ00::TBtnPrintClick() {
    BloodBankGridPrint()(DBGridEh1, QStringLiteral("输血申请"));
}

// Drops the grid's own filter and then queries again, in one click. The choices in the filter bar
// are kept, because QueryRequests reads them anew.
void TFrmXK_SXSQ00::TBtnRefreshClick() {
    m_list->ClearFilter();
    QueryRequests();
}

void TFrmXK_SXSQ00::TBtnOptionClick() { m_list->AgentShow(); }

void TFrmXK_SXSQ00::TBtnFilterClick() { m_list->FilterExecute(); }
