/*
 * Shows the lab reports that belong to the current transfusion request and lets the user type
 * their results and save them. Control runs downwards: RefreshRequests loads the requests,
 * OpenReports loads the reports of the current request, and reportAfterScroll fills the head boxes
 * and opens the item rows. Row-change signals start the same chain part way down, so a change of
 * request or of report refreshes what lies below it. TBtnSaveClick reads the head boxes and the
 * item model back, writes them in one transaction and reloads the reports. The current rows of the
 * two upper grids are the shared state on which these steps depend.
 */
#include "bloodbank/requests/UnitXK_SXJY00.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/requests/PreTransfusionReport.h"
#include "controls/DbGridEhFilter.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The report list: its first column is a check box, ticked when the report exists.
class ReportListModel : public TRowsTableModel {
public:
    using TRowsTableModel::TRowsTableModel;
    // Column 0 takes its look from the field FLAG00: the text "1" gives a tick, any other text an
    // empty box. The other columns, and the other roles of column 0, go to the base model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() == 0) {
            if (role == Qt::CheckStateRole)
                return text(index.row(), QStringLiteral("FLAG00")) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
            // Without the empty display text the raw flag, such as "1", would be drawn next to the
            // check box.
            if (role == Qt::DisplayRole)
                return {};
        }
        return TRowsTableModel::data(index, role);
    }
};

// The items of a report: only the result may be typed; it stays in the list until saved.
class ReportItemsModel : public TRowsTableModel {
public:
    using TRowsTableModel::TRowsTableModel;
    // Editing is granted by field name and not by position, so the columns can be reordered
    // without opening another one for typing. The index is tested first because columns() is
    // indexed with its column.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = TRowsTableModel::flags(index);
        if (index.isValid() && columns()[index.column()].field == QLatin1String("JG0000"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Takes a typed value into the row held in memory. False tells the view that the edit was
    // refused, which happens for an invalid index, a role other than EditRole or a field other
    // than JG0000. The database is not touched until TBtnSaveClick reads the rows back.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole || columns()[index.column()].field != QLatin1String("JG0000"))
            return false;
        setValue(index.row(), QStringLiteral("JG0000"), value.toString());
        return true;
    }
};

// Keeps the date part of a stored text: "20240315 10:20" becomes "20240315". A text shorter than
// eight characters comes back whole.
QString yyyymmdd(const QString& text) { return text.trimmed().left(8); }

// A blank or malformed text gives an invalid QDate rather than an error, so callers must test
// isValid() before they use it.
QDate dateOf(const QString& text) { return QDate::fromString(yyyymmdd(text), QStringLiteral("yyyyMMdd")); }

} // namespace

// Builds the widgets and connects them; no data is loaded here. Loading waits for the first
// showEvent.
TFrmXK_SXJY00::TFrmXK_SXJY00(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmXK_SXJY00"));
    setWindowTitle(QStringLiteral("输血检验"));
    // close() also deletes the form, so it has to be created with new, and no pointer to it may be
    // used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* bar = named(new QToolBar, "ToolBar1");
    const auto button = [&](const char* name, const QString& caption) { return toolButton(bar, name, caption); };
    TBtnQuery = button("TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnSave = button("TBtnSave", QStringLiteral("保存(&S)"));
    TBtnDelete = button("TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = button("TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnOption = button("TBtnOption", QStringLiteral("选项(&O)"));
    TBtnFilter = button("TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = button("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));
    // These three exist as members but stay hidden, and no click handler is connected to them
    // below.
    for (QToolButton* b : {TBtnQuery, TBtnDelete, TBtnEdit})
        setToolButtonVisible(b, false);
    const NavigatorButtons nav = AddNavigatorButtons(bar);
    outer->addWidget(bar);

    auto* split = new QSplitter(Qt::Vertical);
    DBGridEhSXSQ = readOnlyGrid("DBGridEhSXSQ");
    m_requests = new TRowsTableModel(this);
    // The columns are what the grid shows. OpenReports also reads ZYID00 from these rows, which is
    // not a column, so the request query has to deliver that field as well.
    m_requests->setColumns({{"MZZYBZ", QStringLiteral("类别")},   {"ZYH000", QStringLiteral("住院号")},   {"BRXM00", QStringLiteral("姓名")},
                            {"XB0000", QStringLiteral("性别")},   {"NL0000", QStringLiteral("年龄")},     {"KSMC00", QStringLiteral("科室名称")},
                            {"CH0000", QStringLiteral("床号")},   {"XX0000", QStringLiteral("血型")},     {"LCZDMC", QStringLiteral("临床诊断")},
                            {"SQRQ00", QStringLiteral("申请日期")}, {"SXSZ00", QStringLiteral("输血性质")}, {"SXCF00", QStringLiteral("输血成分")},
                            {"SXSL00", QStringLiteral("输血量")}, {"SXDW00", QStringLiteral("单位")},     {"SQZTMC", QStringLiteral("状态")}});
    m_list = new TListGrid(DBGridEhSXSQ, m_requests, this);
    split->addWidget(DBGridEhSXSQ);

    auto* lower = new QWidget;
    auto* ll = new QHBoxLayout(lower);
    DBGridEhSXJY = readOnlyGrid("DBGridEhSXJY");
    m_reports = new ReportListModel(this);
    // The check box must stay at position 0, where ReportListModel looks for it, and the report
    // name at position 1, where setCurrentReportRow puts the current cell.
    m_reports->setColumns({{"FLAG00", QString()}, {"BGDJMC", QStringLiteral("输血检验单")}});
    DBGridEhSXJY->setModel(m_reports);
    ll->addWidget(DBGridEhSXJY, 1);

    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    PanelTitle = named(new QLabel, "PanelTitle");
    PanelTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = PanelTitle->font();
    // The title is made four points larger than the label's own font, for example 13 points where
    // the label has 9.
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    PanelTitle->setFont(titleFont);
    rl->addWidget(PanelTitle);
    auto* head = new QGridLayout;
    const auto readOnly = [](const char* name) {
        auto* e = named(new QLineEdit, name);
        e->setReadOnly(true);
        return e;
    };
    EdtXM0000 = readOnly("EdtXM0000");
    EdtXB0000 = readOnly("EdtXB0000");
    EdtNL0000 = readOnly("EdtNL0000");
    EdtKSMC00 = readOnly("EdtKSMC00");
    EdtCH0000 = readOnly("EdtCH0000");
    EdtZYH000 = readOnly("EdtZYH000");
    LblZYH000 = named(new QLabel(QStringLiteral("住院号")), "LblZYH000");
    IEdtLCZD = named(new TSkinInputEdit, "IEdtLCZD");
    // The lookup table for the diagnosis, with the columns it offers and the fields that serve as
    // code, name and the two kinds of initials. Saving takes the text of the box, so the code of
    // the chosen row is not passed on by this form.
    IEdtLCZD->QueryOption.TableName = QStringLiteral("vw_ys_cyjbzd");
    IEdtLCZD->QueryOption.addField(QStringLiteral("jbmc00"), QStringLiteral("疾病名称"), 160, true);
    IEdtLCZD->QueryOption.addField(QStringLiteral("icd900"), QStringLiteral("ICD10编码"), 70, true);
    IEdtLCZD->QueryOption.addField(QStringLiteral("pysm00"), QStringLiteral("拼音首码"), 60, true);
    IEdtLCZD->QueryOption.addField(QStringLiteral("wbsm00"), QStringLiteral("五笔首码"), 60, true);
    IEdtLCZD->QueryOption.InputFieldBM = QStringLiteral("icd900");
    IEdtLCZD->QueryOption.InputFieldMC = QStringLiteral("jbmc00");
    IEdtLCZD->QueryOption.InputFieldPYM = QStringLiteral("pysm00");
    IEdtLCZD->QueryOption.InputFieldWBM = QStringLiteral("wbsm00");
    IEdtLCZD->InputFieldIndex = svBM;
    ECmbBBMC = named(new TExpandComboBox, "ECmbBBMC");
    DtpSJRQ = dateEdit("DtpSJRQ");
    IEdtSJYS = named(new TSkinInputEdit, "IEdtSJYS");
    // Set up like the diagnosis lookup, but over the doctors. Here too TBtnSaveClick takes the
    // text of the box and not the staff number.
    IEdtSJYS->QueryOption.TableName = QStringLiteral("VW_YS_MZCFYS");
    IEdtSJYS->QueryOption.addField(QStringLiteral("zwxm00"), QStringLiteral("医生姓名"), 80, true);
    IEdtSJYS->QueryOption.addField(QStringLiteral("xkh000"), QStringLiteral("员工编号"), 60, true);
    IEdtSJYS->QueryOption.addField(QStringLiteral("pysm00"), QStringLiteral("拼音首码"), 60, true);
    IEdtSJYS->QueryOption.addField(QStringLiteral("wbsm00"), QStringLiteral("五笔首码"), 60, true);
    IEdtSJYS->QueryOption.InputFieldBM = QStringLiteral("xkh000");
    IEdtSJYS->QueryOption.InputFieldMC = QStringLiteral("zwxm00");
    IEdtSJYS->QueryOption.InputFieldPYM = QStringLiteral("pysm00");
    IEdtSJYS->QueryOption.InputFieldWBM = QStringLiteral("wbsm00");
    IEdtSJYS->InputFieldIndex = svBM;
    DtpBGRQ = dateEdit("DtpBGRQ");
    // The user can't change the report date, yet it is saved with the head. It holds the date
    // stored in the report or, where there is none, today's date.
    DtpBGRQ->setReadOnly(true);
    EdtBGR = readOnly("EdtBGR");
    int r = 0;
    // Puts a caption and its box side by side: pair 0 uses grid columns 0 and 1, pair 2 uses
    // columns 4 and 5. The row r is captured by reference, so each ++r below moves the following
    // pairs one row down.
    const auto pair = [&](int col, QWidget* label, QWidget* w) {
        head->addWidget(label, r, col * 2);
        head->addWidget(w, r, col * 2 + 1);
    };
    const auto text = [](const QString& t) { return new QLabel(t); };
    pair(0, text(QStringLiteral("姓名")), EdtXM0000);
    pair(1, text(QStringLiteral("性别")), EdtXB0000);
    pair(2, text(QStringLiteral("年龄")), EdtNL0000);
    ++r;
    pair(0, text(QStringLiteral("科室")), EdtKSMC00);
    pair(1, text(QStringLiteral("床号")), EdtCH0000);
    pair(2, LblZYH000, EdtZYH000);
    ++r;
    pair(0, text(QStringLiteral("临床诊断")), IEdtLCZD);
    pair(1, text(QStringLiteral("标本种类")), ECmbBBMC);
    pair(2, text(QStringLiteral("送检日期")), DtpSJRQ);
    ++r;
    pair(0, text(QStringLiteral("送检医生")), IEdtSJYS);
    pair(1, text(QStringLiteral("报告时间")), DtpBGRQ);
    pair(2, text(QStringLiteral("报告人")), EdtBGR);
    rl->addLayout(head);
    DBGridEhJYBGXM = named(new QTableView, "DBGridEhJYBGXM");
    // Single cells are selected, not whole rows, because the result is typed cell by cell.
    DBGridEhJYBGXM->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_items = new ReportItemsModel(this);
    // The order matters: the hidden columns below, and the column fitted in openItems, are
    // addressed by position.
    m_items->setColumns({{"JYXMBH", QStringLiteral("项目编号"), false}, {"JYXMMC", QStringLiteral("项目名称")},
                         {"CKZXX0", QStringLiteral("参考值下限")},   {"CKZSX0", QStringLiteral("参考值上限")},
                         {"JG0000", QStringLiteral("结果")},         {"DW0000", QStringLiteral("单位")},
                         {"JGLX00", QStringLiteral("类型"), false},  {"JGGD00", QStringLiteral("正常")}});
    DBGridEhJYBGXM->setModel(m_items);
    // Positions 0 and 6 are JYXMBH and JGLX00. Both stay in the model while hidden, and
    // TBtnSaveClick needs JYXMBH to tell which item a result belongs to.
    DBGridEhJYBGXM->setColumnHidden(0, true);
    DBGridEhJYBGXM->setColumnHidden(6, true);
    rl->addWidget(DBGridEhJYBGXM, 1);
    ll->addWidget(right, 3);
    split->addWidget(lower);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);

    connect(TBtnSave, &QToolButton::clicked, this, &TFrmXK_SXJY00::TBtnSaveClick);
    connect(TBtnOption, &QToolButton::clicked, this, [this] { m_list->AgentShow(); });
    connect(TBtnFilter, &QToolButton::clicked, this, [this] { m_list->FilterExecute(); });
    connect(TBtnRefresh, &QToolButton::clicked, this, &TFrmXK_SXJY00::TBtnRefreshClick);
    connect(TBtnPrint, &QToolButton::clicked, this, &TFrmXK_SXJY00::TBtnPrintClick);
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    m_list->connectNavigator(nav);
    connect(m_list, &TListGrid::currentRowChanged, this, &TFrmXK_SXJY00::OpenReports);
    // The selection model must be taken after setModel, because setModel gives the view a new one
    // and a connection to the earlier one would stay silent.
    connect(DBGridEhSXJY->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmXK_SXJY00::reportAfterScroll);
}

// Qt sends a show event again when a hidden form reappears; m_shown limits the loading to the
// first one. It is set before FormShow so that a further show event during the loading, for
// example while an error dialog is open, does not start it again.
void TFrmXK_SXJY00::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Gives -1 when no report is current, since an invalid index has row -1. The callers test for
// that.
int TFrmXK_SXJY00::currentReportRow() const { return DBGridEhSXJY->currentIndex().row(); }

// A row outside the list is ignored and the current row stays as it is. Column 1 is used because
// column 0 holds the check box.
void TFrmXK_SXJY00::setCurrentReportRow(int row) {
    if (row >= 0 && row < m_reports->rowCount())
        DBGridEhSXJY->setCurrentIndex(m_reports->index(row, 1));
}

// Prepares the form once: specimen list, empty head, defaults, then the data. The order counts,
// because RefreshRequests ends by filling the head boxes, and clearing them after it would wipe
// what it had just shown.
void TFrmXK_SXJY00::FormShow() {
    m_list->AgentCreate();
    try {
        ECmbBBMC->clear();
        // Names and Values run in parallel: the BBID00 at index i belongs to the name at index i.
        // They are therefore cleared together and filled in the same loop.
        ECmbBBMC->Values.clear();
        for (const QVariantMap& r : HisDB().rows(QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 ORDER BY BBID00"))) {
            ECmbBBMC->addItem(r.value(QStringLiteral("BBMC00")).toString().trimmed());
            ECmbBBMC->Values << r.value(QStringLiteral("BBID00")).toString().trimmed();
        }
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
    // The first item is chosen, then its text emptied: no specimen until one is chosen.
    ECmbBBMC->setCurrentIndex(-1);
    PanelTitle->clear();
    for (QLineEdit* e : {EdtXM0000, EdtXB0000, EdtNL0000, EdtKSMC00, EdtCH0000, EdtZYH000})
        e->clear();
    IEdtLCZD->clear();
    IEdtSJYS->clear();
    // Starting values for the case that no report becomes current; otherwise reportAfterScroll
    // replaces them.
    DtpSJRQ->setDate(QDate::currentDate());
    DtpBGRQ->setDate(QDate::currentDate());
    EdtBGR->setText(LoginUserName);
    RefreshRequests();
}

// Reloads the requests and goes to the first one. After a failed query the list is closed, and the
// steps that follow still run, so the report grid doesn't keep rows of an earlier request.
void TFrmXK_SXJY00::RefreshRequests() {
    try {
        m_requests->setRows(OpenTransfusionRequests(HisDB()));
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        m_requests->close();
    }
    m_list->selectFirst();
    // Called directly because the row-change signal is not sent when the current row stays the
    // same, although the rows behind it are new.
    OpenReports();
}

// Loads the reports for the current request and stays at the same position in the list. It runs on
// a change of request, after a reload and after a save.
void TFrmXK_SXJY00::OpenReports() {
    const int row = currentRow();
    // Must be read before the rows are replaced, because the old position can't be relied on
    // afterwards.
    const int keep = currentReportRow();
    try {
        // With no current request a null ZYID00 is passed instead of a value read from row -1.
        m_reports->setRows(ReportsOfAdmission(HisDB(), row >= 0 ? m_requests->value(row, QStringLiteral("ZYID00")) : QVariant()));
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        m_reports->close();
    }
    // Brings the old position into the new list: 4 becomes 2 when three reports are left, and -1
    // becomes 0, the first report.
    setCurrentReportRow(qBound(0, keep, int(m_reports->rowCount()) - 1));
    // Needed although a change of row calls it too: when the row number doesn't change no signal
    // comes, and head and items would still show the earlier data.
    reportAfterScroll();
}

// Fills the item grid for the current report, using its BGDJID and JGBGDH. With no current report,
// or after an error, the grid is closed so that items of another report don't remain in it.
void TFrmXK_SXJY00::openItems() {
    const int row = currentReportRow();
    if (row < 0) {
        m_items->close();
        return;
    }
    try {
        m_items->setRows(ReportItems(HisDB(), m_reports->value(row, QStringLiteral("BGDJID")), m_reports->text(row, QStringLiteral("JGBGDH"))));
        // Whole item names ("丙氨酸氨基转移酶").
        DBGridEhJYBGXM->resizeColumnToContents(1);
    } catch (const db::DbError& e) {
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        m_items->close();
    }
}

// Brings the right-hand side in line with the current report. It reads from both the report row
// and the request row, so both lists must already be loaded.
void TFrmXK_SXJY00::reportAfterScroll() {
    // Comes before the test below, so that the item grid is closed even when there is no report to
    // show.
    openItems();
    const int report = currentReportRow();
    if (!m_reports->isOpen() || report < 0)
        return;
    const int request = currentRow();
    PanelTitle->setText(m_reports->text(report, QStringLiteral("BGDJMC")));
    // Prefers the value kept in the report and falls back to the request. A report with an empty
    // KSMC00 shows the department of the request. The two field names are passed separately
    // because they can differ, as XM0000 and BRXM00 do.
    const auto pick = [&](const char* reportField, const char* requestField) {
        const QString own = m_reports->text(report, QLatin1String(reportField));
        return own.isEmpty() ? m_requests->text(request, QLatin1String(requestField)) : own;
    };
    EdtXM0000->setText(pick("XM0000", "BRXM00"));
    EdtXB0000->setText(pick("XB0000", "XB0000"));
    EdtNL0000->setText(pick("NL0000", "NL0000"));
    EdtKSMC00->setText(pick("KSMC00", "KSMC00"));
    EdtCH0000->setText(pick("CH0000", "CH0000"));
    EdtZYH000->setText(pick("ZYH000", "ZYH000"));
    // The number is captioned as an outpatient number when MZZYBZ is "门诊"; other values, blank
    // included, give the inpatient caption.
    LblZYH000->setText(m_requests->text(request, QStringLiteral("MZZYBZ")) == QStringLiteral("门诊") ? QStringLiteral("门诊号")
                                                                                                    : QStringLiteral("住院号"));
    IEdtLCZD->setText(pick("LNZDMC", "LCZDMC"));
    const QString specimen = m_reports->text(report, QStringLiteral("BBMC00"));
    // findText gives -1 for a name that is not in the list, and index -1 leaves no specimen
    // chosen.
    ECmbBBMC->setCurrentIndex(ECmbBBMC->findText(specimen));
    IEdtSJYS->setText(m_reports->text(report, QStringLiteral("SJYSXM")));
    const QDate sent = dateOf(m_reports->text(report, QStringLiteral("SJRQ00")));
    DtpSJRQ->setDate(sent.isValid() ? sent : QDate::currentDate());
    const QDate reported = dateOf(m_reports->text(report, QStringLiteral("BGRQ00")));
    DtpBGRQ->setDate(reported.isValid() ? reported : QDate::currentDate());
    // A blank or non-numeric text converts to 0, which is treated as no reporter, and the name
    // lookup is skipped.
    const qint64 reporter = m_reports->text(report, QStringLiteral("BGYGBH")).toLongLong();
    QString name;
    if (reporter != 0) {
        try {
            name = GetEmployeeName(reporter);
        } catch (const db::DbError& e) {
            // The failure is logged without a dialog. The name stays empty, so the box falls back
            // to the logged-in user.
            qWarning("%s", qPrintable(e.message()));
        }
    }
    EdtBGR->setText(name.isEmpty() ? LoginUserName : name);
}

// Collects head and results, checks the head, then saves both in one transaction. It needs a
// current report and a current request, because SaveReport is given fields from both rows.
void TFrmXK_SXJY00::TBtnSaveClick() {
    const int report = currentReportRow();
    const int request = currentRow();
    if (report < 0 || request < 0)
        return;
    ReportHead h;
    h.diagnosis = IEdtLCZD->text();
    h.sentDate = DtpSJRQ->date();
    h.reportDate = DtpBGRQ->date();
    h.doctor = IEdtSJYS->text();
    h.specimen = ECmbBBMC->currentText();
    // The check comes before any database work, so a refused head leaves nothing to roll back and
    // the typed values stay in the boxes.
    const ReportCheck check = CheckReportHead(h);
    if (check.field != ReportCheck::Field::None) {
        ShowWarning(check.message);
        // Indexed by the number of ReportCheck::Field, with None at 0. The order here must follow
        // that enumeration, or the focus goes to the wrong box.
        QWidget* focus[] = {nullptr, IEdtLCZD, DtpSJRQ, DtpBGRQ, IEdtSJYS};
        if (QWidget* w = focus[int(check.field)])
            w->setFocus();
        return;
    }
    QList<QPair<QString, QString>> results;
    // Rows with an empty result are passed on too; this loop does not filter them.
    for (int i = 0; i < m_items->rowCount(); ++i)
        results.append({m_items->text(i, QStringLiteral("JYXMBH")), m_items->text(i, QStringLiteral("JG0000"))});
    db::Connection& c = HisDB();
    try {
        SaveReport(c, m_reports->text(report, QStringLiteral("JGBGDH")), m_reports->value(report, QStringLiteral("BGDJID")),
                   m_reports->text(report, QStringLiteral("BGDJMC")), m_requests->value(request, QStringLiteral("ZYID00")), h, results,
                   LoginUserId, LoginDeptId);
        // The commit comes after SaveReport has finished, so head and results become permanent
        // together. If the commit itself fails, the handler below rolls back as well.
        ExecGeneralSQL(QStringLiteral("commit"));
    } catch (const db::DbError& e) {
        // Nothing of a failed save stays, also when the error dialog stores its report.
        c.rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
        return;
    }
    // Reads the reports again, so the tick and the stored head come from the database. OpenReports
    // keeps the row, so the saved report stays current.
    OpenReports();
}

// Has two effects depending on the grid: while a filter is active a click lifts it without
// reloading, and with no filter it queries the requests again.
void TFrmXK_SXJY00::TBtnRefreshClick() {
    if (GridFilterProxy::ensure(DBGridEhSXSQ)->filtering())
        m_list->ClearFilter();
    else
        RefreshRequests();
}

// BloodBankGridPrint() returns the print function, which is then called with the item grid and the
// report title as heading.
void TFrmXK_SXJY00::TBtnPrintClick() { BloodBankGridPrint()(DBGridEhJYBGXM, PanelTitle->text()); }
