/*
 * Runs the window in which the record of an issued blood request is looked up, filled in, saved,
 * deleted or printed. A row picked in the list, or a number confirmed with Enter, goes through
 * CheckRequestNumber, and LoadRecord fills the fields once the request passes. Typed gathers the
 * edits again for the time check and the save, and ClearRecord empties the text fields afterwards.
 * The staff-name edits share one hidden lookup, and m_staffTarget tells which of them it is
 * serving. A name still in the lookup has to be flushed before the fields are read, as Save does.
 */
#include "bloodbank/records/UnitXK_SXJL00.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/TfrmRootModel.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/printing/BloodBankPrinting.h"
#include "bloodbank/printing/UnitXK_print.h"
#include "bloodbank/records/TransfusionRecord.h"
#include "controls/DbGridEhFilter.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"

#include <QApplication>
#include <QColor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

// Hands the pointer back, so that a widget can be created, named, stored in its member and put
// into a layout in one expression.
template <typename W>
W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The user can neither change such a field nor reach it with Tab or a click; it changes through
// code alone. That lets Save and Delete take an empty edtZYH as the sign that no record is loaded.
QLineEdit* ReadOnlyField(const char* name) {
    auto* e = Named(new QLineEdit, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The display format is more than looks: Typed reads the edits through text(), so this pattern is
// also the form in which dates reach the time check and the save.
QDateEdit* Date(const char* name) {
    auto* d = Named(new QDateEdit, name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// As with the dates, the pattern fixes the text Typed hands over, for example 08:05:00. LoadRecord
// parses the stored times with the same pattern.
QTimeEdit* Time(const char* name) {
    auto* t = Named(new QTimeEdit, name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

// Only the first eight characters count, so 20240105 and 20240105093000 both give 5 January 2024.
// Empty or shorter text, or digits that form no date, give an invalid QDate, which the caller has
// to test for.
QDate FromText(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd.left(8), QStringLiteral("yyyyMMdd")); }

void Hint(const QString& text) { Messages().showBox(text, kHint, MessageService::Icon::Information); }

} // namespace

// Tables of title, member address and object name drive the loops below. A new field needs its
// entry there and also its line in LoadRecord, its place in ClearRecord or nameEdits, and, if it
// is to be saved, its line in Typed.
TFrmXK_SXJL00::TFrmXK_SXJL00(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmXK_SXJL00"));
    setWindowTitle(QStringLiteral("输血记录单"));
    // close() destroys the window, so it has to be created with new, and a pointer to it is dead
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    auto* root = new QHBoxLayout(this);

    // The list of issued requests.
    auto* left = new QVBoxLayout;
    auto* filter = new QGridLayout;
    filter->addWidget(new QLabel(QStringLiteral("发血日期")), 0, 0);
    filter->addWidget(edtQSRQ = Date("edtQSRQ"), 0, 1);
    filter->addWidget(new QLabel(QStringLiteral("至")), 0, 2);
    filter->addWidget(edtJZRQ = Date("edtJZRQ"), 0, 3);
    filter->addWidget(new QLabel(QStringLiteral("住院号/挂号号")), 1, 0);
    filter->addWidget(edtzyh000 = Named(new QLineEdit, "edtzyh000"), 1, 1);
    filter->addWidget(new QLabel(QStringLiteral("姓名")), 1, 2);
    filter->addWidget(edtxm0000 = Named(new QLineEdit, "edtxm0000"), 1, 3);
    left->addLayout(filter);
    DBGridList = Named(new QTableView, "DBGridList");
    DBGridList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridList->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QueryList = new TQueryGridModel(this);
    QueryList->setColumns({{"QXRQ00", "发血日期"}, {"ZYH000", "住院号"}, {"BRXM00", "姓名"}, {"XB0000", "性别"},
                           {"NL0000", "年龄"}, {"KSMC00", "科室名称"}, {"SQDH00", "申请单号"}});
    // A request already recorded is drawn in red.
    QueryList->setRowColor([](const QVariantMap& row) {
        return row.value(QStringLiteral("JLRQ00")).toString().isEmpty() ? QVariant() : QVariant(QColor(Qt::red));
    });
    DBGridList->setModel(QueryList);
    // The grid filter ("过滤(&F)") sits between the list and its rows from the start.
    ListFilterProxy = GridFilterProxy::ensure(DBGridList);
    ListGridFilter = new TDbGridEhFilter(this);
    ListGridFilter->setObjectName(QStringLiteral("DbGridEhFilter1"));
    ListGridFilter->DbGridEh = DBGridList;
    left->addWidget(DBGridList, 1);
    root->addLayout(left, 2);

    // The record.
    auto* right = new QVBoxLayout;
    LabTitle = Named(new QLabel, "LabTitle");
    LabTitle->setAlignment(Qt::AlignCenter);
    QFont f = LabTitle->font();
    f.setPointSize(f.pointSize() + 6);
    LabTitle->setFont(f);
    right->addWidget(LabTitle);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("输血单号")));
    numbers->addWidget(sEDTSXDH = Named(new QLineEdit, "sEDTSXDH"));
    numbers->addWidget(sEDTFXDH = Named(new QLineEdit, "sEDTFXDH"));
    numbers->addStretch();
    right->addLayout(numbers);

    auto* patient = new QGroupBox(QStringLiteral("病人基本信息"));
    auto* pg = new QGridLayout(patient);
    const struct {
        const char* title;
        QLineEdit** edit;
        const char* name;
    } pf[] = {{"姓名", &edtXM, "edtXM"},     {"性别", &edtXB, "edtXB"},       {"年龄", &edtNL, "edtNL"},
              {"临床科室", &edtKS, "edtKS"}, {"床号", &edtCH, "edtCH"},       {"输血性质", &edtSXXZ, "edtSXXZ"},
              {"RhD血型", &edtRH, "edtRH"},  {"ABO血型", &edtABO, "edtABO"}, {"抗体筛查", &edtKTSC, "edtKTSC"},
              {"住院号", &edtZYH, "edtZYH"}};
    // Five pairs of title and edit go to a row, each pair two columns wide: index 4 lands in row
    // 0, columns 8 and 9, index 5 in row 1, columns 0 and 1.
    int i = 0;
    for (const auto& p : pf) {
        *p.edit = ReadOnlyField(p.name);
        pg->addWidget(new QLabel(QString::fromUtf8(p.title)), i / 5, (i % 5) * 2);
        pg->addWidget(*p.edit, i / 5, (i % 5) * 2 + 1);
        ++i;
    }
    right->addWidget(patient);

    auto* record = new QGroupBox(QStringLiteral("输血记录"));
    auto* rg = new QGridLayout(record);
    const struct {
        const char* title;
        QLineEdit** edit;
        const char* name;
    } nf[] = {{"检验者", &edtJYZ, "edtJYZ"},          {"配血者", &edtPXZ, "edtPXZ"},          {"复检者", &edtFJZ, "edtFJZ"},
              {"发血者", &edtFXZ, "edtFXZ"},          {"取血者", &edtQXZ, "edtQXZ"},          {"收血者", &edtSXZ, "edtSXZ"},
              {"输血前核对1", &edtHD1, "edtHD1"},     {"输血前核对2", &edtHD2, "edtHD2"},     {"执行输血护士1", &edtHS1, "edtHS1"},
              {"执行输血护士2", &edtHS2, "edtHS2"},   {"记录者", &edtJLZ, "edtJLZ"}};
    // Three pairs to a row here. The eleven names have the indexes 0 to 10, and the last lands in
    // row 10 / 3 = 3, columns 2 and 3. The event filter on each edit brings it the Enter and Space
    // handling.
    i = 0;
    for (const auto& n : nf) {
        *n.edit = Named(new QLineEdit, n.name);
        (*n.edit)->installEventFilter(this);
        rg->addWidget(new QLabel(QString::fromUtf8(n.title)), i / 3, (i % 3) * 2);
        rg->addWidget(*n.edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    // The first row below the names, which take rows 0 to 3. A twelfth name would still fit there;
    // a thirteenth would reach row 4 and collide with the first date unless this start moves too.
    int row = 4;
    const struct {
        const char* title;
        QDateEdit** date;
        const char* dname;
        QTimeEdit** time;
        const char* tname;
    } df[] = {{"发血时间", &dtFXRQ, "dtFXRQ", &tmFXSJ, "tmFXSJ"}, {"收血日期", &dtSXRQ, "dtSXRQ", &tmSXSJ, "tmSXSJ"},
              {"输血开始时间", &dtKSRQ, "dtKSRQ", &tmKSSJ, "tmKSSJ"}, {"输血结束时间", &dtJSRQ, "dtJSRQ", &tmJSSJ, "tmJSSJ"},
              {"记录时间", &dtJLRQ, "dtJLRQ", &tmJLSJ, "tmJLSJ"}};
    // The five date and time lines take rows 4 to 8, which leaves row 9 for the course memo and
    // row 10 for the product and its amount.
    for (const auto& d : df) {
        *d.date = Date(d.dname);
        *d.time = Time(d.tname);
        rg->addWidget(new QLabel(QString::fromUtf8(d.title)), row, 0);
        rg->addWidget(*d.date, row, 1);
        rg->addWidget(*d.time, row, 2);
        (*d.date)->installEventFilter(this);
        (*d.time)->installEventFilter(this);
        ++row;
    }
    rg->addWidget(new QLabel(QStringLiteral("输血过程记录")), row, 0);
    rg->addWidget(memSXGC = Named(new QPlainTextEdit, "memSXGC"), row, 1, 1, 5);
    ++row;
    rg->addWidget(new QLabel(QStringLiteral("输血名称")), row, 0);
    rg->addWidget(edtSXMC = ReadOnlyField("edtSXMC"), row, 1);
    rg->addWidget(new QLabel(QStringLiteral("输血量")), row, 2);
    rg->addWidget(edtSXL = ReadOnlyField("edtSXL"), row, 3);
    right->addWidget(record, 1);

    // One lookup serves all the name edits. It is a child of the record box but in no layout:
    // eventFilter lays it over the edit in which Space was pressed, and FlushStaffEdits hides it
    // again.
    SInpStaff = Named(new TSkinInputEdit(record), "SInpStaff");
    SInpStaff->QueryOption.TableName = QStringLiteral("bm_ygbm00");
    // The name column is added first, and FlushStaffEdits writes entry 0 of ResultList into the
    // name edit. Check that the two still agree after reordering these fields.
    SInpStaff->QueryOption.addField(QStringLiteral("zwxm00"), QStringLiteral("姓名"), 80, true);
    SInpStaff->QueryOption.addField(QStringLiteral("xkh000"), QStringLiteral("胸卡号"), 60, true);
    SInpStaff->QueryOption.addField(QStringLiteral("pysm00"), QStringLiteral("拼音首码"), 60, true);
    SInpStaff->QueryOption.addField(QStringLiteral("wbsm00"), QStringLiteral("五笔首码"), 60, true);
    SInpStaff->QueryOption.addField(QStringLiteral("ygbh00"), QStringLiteral("员工编码"), 60, true);
    SInpStaff->QueryOption.InputFieldBM = QStringLiteral("xkh000");
    SInpStaff->QueryOption.InputFieldMC = QStringLiteral("zwxm00");
    SInpStaff->QueryOption.InputFieldPYM = QStringLiteral("pysm00");
    SInpStaff->QueryOption.InputFieldWBM = QStringLiteral("wbsm00");
    SInpStaff->hide();
    // Leaving the lookup hands its name over; its own popup taking the keyboard is no leaving.
    SInpStaff->installEventFilter(this);
    // Enter (also the one the popup hands on after a choice) puts the name in and goes back to
    // the name edit, from which Enter moves on.
    connect(SInpStaff, &QLineEdit::returnPressed, this, [this] {
        // Copied first, because FlushStaffEdits resets m_staffTarget to null and the focus could
        // no longer be sent back.
        QLineEdit* target = m_staffTarget;
        FlushStaffEdits();
        if (target)
            target->setFocus();
    });

    auto* bar = new QHBoxLayout;
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
    } bf[] = {{&TBtnQuery, "TBtnQuery", "查询(&Q)"},   {&TBtnSave, "TBtnSave", "保存(&S)"},
              {&TBtnDelete, "TBtnDelete", "删除(&D)"}, {&TBtnFilter, "TBtnFilter", "过滤(&F)"},
              {&TBtnRefresh, "TBtnRefresh", "刷新(&R)"}, {&TBtnPrint, "TBtnPrint", "打印(&P)"},
              {&TBtnExit, "TBtnExit", "退出(&Q)"}};
    bar->addStretch();
    for (const auto& b : bf) {
        *b.button = Named(new QPushButton(QString::fromUtf8(b.caption)), b.name);
        ShrinksToCaption(*b.button);
        bar->addWidget(*b.button);
    }
    right->addLayout(bar);
    root->addLayout(right, 3);

    connect(TBtnQuery, &QPushButton::clicked, this, &TFrmXK_SXJL00::QueryIssuedRequests);
    // With a filter set, a click only clears the filter and does not read the database; without
    // one it runs the query again.
    connect(TBtnRefresh, &QPushButton::clicked, this, [this] {
        if (!ListGridFilter->GetFilterText().isEmpty())
            ListGridFilter->ClearFilter();
        else
            QueryIssuedRequests();
    });
    connect(TBtnFilter, &QPushButton::clicked, this, [this] {
        DBGridList->setFocus();
        ListGridFilter->Execute();
    });
    connect(TBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(TBtnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(TBtnPrint, &QPushButton::clicked, this, &TFrmXK_SXJL00::Print);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Setting a model on a view gives it a new selection model, so this connection has to come
    // after the filter proxy is in place. Connected earlier, it would listen to a selection model
    // the view no longer uses.
    connect(DBGridList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ListRowChanged(); });
    // A double-click loads the row again even when it is already current and currentRowChanged
    // stays silent. What was typed is replaced by what is stored.
    connect(DBGridList, &QTableView::doubleClicked, this, [this] { ListRowChanged(); });
    connect(sEDTSXDH, &QLineEdit::returnPressed, this, &TFrmXK_SXJL00::CheckRequestNumber);
    connect(sEDTFXDH, &QLineEdit::returnPressed, this, &TFrmXK_SXJL00::CheckRequestNumber);
}

// The set-up runs on the first showing only. Show events come again, for example after the window
// was hidden, and without m_shown each would reset the dates and run the query anew.
void TFrmXK_SXJL00::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // The staff lookup follows the user's lookup preferences, as on the other blood-bank windows.
    TfrmRootModel::ApplyLookupSettingsToForm(this);
    // The server's date goes first, so that a wrong clock on the workstation does not shift the
    // search period; the local date serves only while no valid server date is known.
    const QDate today = ServerDate.isValid() ? ServerDate.date() : QDate::currentDate();
    for (QDateEdit* d : {dtKSRQ, dtJSRQ, dtJLRQ, dtFXRQ, dtSXRQ, edtQSRQ, edtJZRQ})
        d->setDate(today);
    LabTitle->setText(HospitalName + QStringLiteral("输血记录单"));
    // Exactly one of the two number edits is visible. The parameter has to be the capital letter Y
    // for the issue number; any other value, also an empty one, shows the request number.
    const bool byIssueNo = ParamXK_SXJLSFXSFXDH == QLatin1String("Y");
    sEDTSXDH->setVisible(!byIssueNo);
    sEDTFXDH->setVisible(byIssueNo);
    // Comes last because the query takes its period from edtQSRQ and edtJZRQ, which were set just
    // above.
    QueryIssuedRequests();
}

// Enter moves through the record in this order, the course memo ending the first run (Enter
// in it starts a new line); the record's own time and its recorder follow one another.
QList<QList<QWidget*>> TFrmXK_SXJL00::enterOrders() const {
    // eventFilter looks a widget up here and moves to its right-hand neighbour: Enter in edtFJZ,
    // at index 2, goes to dtFXRQ at index 3. The last widget of a run has no neighbour, so Enter
    // in edtJLZ is left to the edit itself.
    return {{edtJYZ, edtPXZ, edtFJZ, dtFXRQ, tmFXSJ, edtFXZ, edtQXZ, edtSXZ, dtSXRQ, tmSXSJ, edtHD1, edtHD2, edtHS1,
             edtHS2, dtKSRQ, tmKSSJ, dtJSRQ, tmJSSJ, memSXGC},
            {dtJLRQ, tmJLSJ, edtJLZ}};
}

// The Space lookup and ClearRecord both go by this list. A name edit missing from it would get no
// lookup and would keep its text after a save.
QList<QLineEdit*> TFrmXK_SXJL00::nameEdits() const {
    return {edtJYZ, edtPXZ, edtFJZ, edtFXZ, edtQXZ, edtSXZ, edtHD1, edtHD2, edtHS1, edtHS2, edtJLZ};
}

// Fills the list with the requests in state 3 whose QXRQ00 lies in the period, both end days
// included. The bounds are eight-digit texts such as 20240105, which sort in the order of the
// dates. A start after the end finds nothing.
void TFrmXK_SXJL00::QueryIssuedRequests() {
    QString sql = QStringLiteral("SELECT BRID00, ZYID00, BRXM00, ZYH000, XX0000, KSMC00, CH0000, SQZT00, NL0000, QXRQ00, LCZDMC, "
                                 "SXSZ00, SXCF00, SXSL00, SXDW00, XB0000, SQDH00, JLRQ00, FXDH00 FROM VW_XK_SXSQ00 "
                                 "WHERE sqzt00 = '3' AND QXRQ00 BETWEEN :QSRQ00 AND :JZRQ00");
    db::Params p{{QStringLiteral("QSRQ00"), edtQSRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("JZRQ00"), edtJZRQ->date().toString(QStringLiteral("yyyyMMdd"))}};
    // An empty edit adds no condition; otherwise the whole trimmed text has to match, not a part
    // of it. The number is compared with MRN000, not with the ZYH000 the list displays.
    if (!edtzyh000->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND MRN000 = :MRN000");
        p.insert(QStringLiteral("MRN000"), edtzyh000->text().trimmed());
    }
    if (!edtxm0000->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND BRXM00 = :BRXM00");
        p.insert(QStringLiteral("BRXM00"), edtxm0000->text().trimmed());
    }
    try {
        // The ordering is added only here, since the optional conditions have to stand before it
        // in the statement.
        QueryList->open(HisDB().exec(sql + QStringLiteral(" ORDER BY SQDH00 DESC"), p));
    } catch (const db::DbError& e) {
        // Closing the list keeps the rows of an earlier search from passing for the result of the
        // failed one.
        QueryList->close();
        ShowError(e.message());
    }
}

// Runs on each change of the current row and on a double-click, and takes the same path as a
// number entered by hand. Both numbers are set first, because CheckRequestNumber reads its number
// from the edit.
void TFrmXK_SXJL00::ListRowChanged() {
    // The grid counts the rows the filter leaves visible, the model counts all of them. If the
    // filter hides model rows 0 and 1, the first visible row is model row 2. A negative result
    // means that no row is current.
    const int row = ListFilterProxy->sourceRow(DBGridList->currentIndex());
    if (row < 0)
        return;
    sEDTFXDH->setText(QueryList->text(row, QStringLiteral("FXDH00")));
    sEDTSXDH->setText(QueryList->text(row, QStringLiteral("SQDH00")));
    CheckRequestNumber();
}

// Decides whether a request may be loaded. A request that is not found gets a message and its
// number stays for correction; one that is found but comes with a message is refused and its
// number cleared; only one found without a message is loaded. An empty number just moves the focus
// on, and a database error leaves the fields as they are.
void TFrmXK_SXJL00::CheckRequestNumber() {
    const QString no = sEDTSXDH->text().trimmed();
    if (no.isEmpty()) {
        edtSXZ->setFocus();
        return;
    }
    RecordGate gate;
    try {
        gate = CheckRecordRequest(HisDB(), no);
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return;
    }
    if (!gate.found) {
        Hint(gate.message);
        return;
    }
    if (!gate.message.isEmpty()) {
        Hint(gate.message);
        sEDTSXDH->clear();
        sEDTSXDH->setFocus();
        return;
    }
    LoadRecord();
    edtSXZ->setFocus();
}

// The whole record is read before the first field is touched, so a failed read leaves the window
// unchanged.
void TFrmXK_SXJL00::LoadRecord() {
    QVariantMap r;
    try {
        r = ReadTransfusionRecord(HisDB(), sEDTSXDH->text().trimmed());
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return;
    }
    // A column missing from the map gives an empty text rather than an error, so a misspelt name
    // here shows only as an empty field.
    const auto t = [&](const char* f) { return r.value(QLatin1String(f)).toString(); };
    // A date edit cannot be emptied, so a stored text without a valid date leaves the edit at the
    // day it shows, such as the one set by showEvent.
    const auto setDate = [](QDateEdit* d, const QString& text) {
        const QDate date = FromText(text);
        if (date.isValid())
            d->setDate(date);
    };
    // QTimeEdit ignores an invalid time by itself, so an empty text leaves the time shown as it
    // was.
    const auto setTime = [](QTimeEdit* e, const QString& text) { e->setTime(QTime::fromString(text, QStringLiteral("HH:mm:ss"))); };
    setDate(dtFXRQ, t("QXRQ00"));
    setTime(tmFXSJ, t("QXSJ00"));
    setDate(dtSXRQ, t("SXRQ00"));
    setTime(tmSXSJ, t("SXSJ00"));
    setDate(dtKSRQ, t("SXKSRQ"));
    setTime(tmKSSJ, t("SXKSSJ"));
    setDate(dtJSRQ, t("SXJSRQ"));
    setTime(tmJSSJ, t("SXJSSJ"));
    setDate(dtJLRQ, t("JLRQ00"));
    setTime(tmJLSJ, t("JLSJ00"));
    // The number is replaced by the stored one. Without an SQDH00 in the result the edit ends up
    // empty, and Save and Delete then stop at their first check.
    sEDTSXDH->setText(t("SQDH00"));
    sEDTFXDH->setText(t("FXDH00"));
    edtQXZ->setText(t("QXRXM0"));
    edtSXZ->setText(t("SXRXM0"));
    edtHD1->setText(t("HDRXM0"));
    edtHD2->setText(t("HDRXM1"));
    memSXGC->setPlainText(t("SXGC00"));
    edtJLZ->setText(t("JLRXM0"));
    edtXM->setText(t("XM0000"));
    edtXB->setText(t("XB0000"));
    edtNL->setText(t("BRNL00"));
    edtCH->setText(t("CH0000"));
    edtRH->setText(t("RHXX00"));
    edtABO->setText(t("ZDXX00"));
    edtKTSC->setText(t("TYKTSC"));
    edtSXXZ->setText(t("SXSZ00"));
    edtKS->setText(t("KSMC00"));
    edtZYH->setText(t("ZYH000"));
    edtFJZ->setText(t("FJRXM0"));
    edtSXMC->setText(t("SXCF00"));
    // Amount and unit are joined for display only: 2 and U appear as 2U. Typed does not read this
    // field, so the two never have to be taken apart again.
    edtSXL->setText(t("SXSL00") + t("SXDW00"));
    edtPXZ->setText(t("PXRXM0"));
    edtFXZ->setText(t("FXRXM0"));
    edtHS1->setText(t("HSXM00"));
    edtHS2->setText(t("HSXM01"));
    edtJYZ->setText(t("JYRXM0"));
}

// Emptying edtZYH also blocks Save and Delete until a record is loaded again. The dates and times
// keep their values.
void TFrmXK_SXJL00::ClearRecord() {
    sEDTSXDH->clear();
    for (QLineEdit* e : {edtXM, edtXB, edtNL, edtKS, edtCH, edtSXXZ, edtRH, edtABO, edtKTSC, edtZYH, edtSXMC, edtSXL})
        e->clear();
    for (QLineEdit* e : nameEdits())
        e->clear();
    memSXGC->clear();
}

// Moves what the lookup holds into the edit it was opened for and puts the lookup away. It does
// nothing while no lookup is open, so it can be called at any time.
void TFrmXK_SXJL00::FlushStaffEdits() {
    if (!m_staffTarget || !SInpStaff->isVisible())
        return;
    // With an empty ResultList the typed text is taken as it stands, so a name the lookup does not
    // list can still be entered. An empty lookup leaves the name already in the edit alone.
    if (!SInpStaff->text().trimmed().isEmpty())
        m_staffTarget->setText(SInpStaff->ResultList.isEmpty() ? SInpStaff->text().trimmed() : SInpStaff->ResultList.value(0));
    // Emptied before it is hidden: should hiding send a focus-out back into this method, the empty
    // text keeps it from writing a second time.
    SInpStaff->clear();
    SInpStaff->ResultList.clear();
    SInpStaff->hide();
    m_staffTarget = nullptr;
}

// Does three jobs: it flushes the lookup when the focus leaves it, moves on with Enter, and opens
// the lookup with Space. Whatever it does not handle goes on to the widget.
bool TFrmXK_SXJL00::eventFilter(QObject* watched, QEvent* e) {
    if (watched == SInpStaff && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Qt has already set the new focus widget when the focus-out arrives, so this tells where
        // the keyboard went.
        const QWidget* now = QApplication::focusWidget();
        const bool toPopup = now && now->window() == SInpStaff->DisplayForm();
        // A popup menu or a switch to another window does not count as leaving either, so the user
        // comes back to an open lookup.
        if (!toPopup && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FlushStaffEdits();
        return QWidget::eventFilter(watched, e);
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The lookup is in neither run, so its Enter passes through and raises returnPressed,
            // which the constructor connects.
            const QList<QList<QWidget*>> orders = enterOrders();
            for (const QList<QWidget*>& order : orders) {
                const int at = order.indexOf(qobject_cast<QWidget*>(watched));
                if (at >= 0 && at + 1 < order.size()) {
                    order.at(at + 1)->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    // Space never reaches a name edit as a character; a name containing one has to come through
    // the lookup.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && nameEdits().contains(edit)) {
            // Has to be set along with showing the lookup, since FlushStaffEdits acts only when
            // there is a target and the lookup is visible.
            m_staffTarget = edit;
            // The name edits and the lookup have the same parent, the record box, so the edit's
            // geometry fits the lookup without conversion.
            SInpStaff->setGeometry(edit->geometry());
            SInpStaff->setParent(edit->parentWidget());
            SInpStaff->show();
            SInpStaff->raise();
            SInpStaff->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Dates and times are handed over as displayed, for example 2024-01-05 and 08:05:00, not in the
// eight-digit form the list query uses. CheckRecordTimes and SaveTransfusionRecord both receive
// this form.
TransfusionRecordInput TFrmXK_SXJL00::Typed() const {
    TransfusionRecordInput in;
    in.requestNo = sEDTSXDH->text().trimmed();
    in.collector = edtQXZ->text();
    in.issuer = edtFXZ->text();
    in.issueDate = dtFXRQ->text();
    in.issueTime = tmFXSJ->text();
    in.receiver = edtSXZ->text();
    in.receiptDate = dtSXRQ->text();
    in.receiptTime = tmSXSJ->text();
    in.checker1 = edtHD1->text();
    in.checker2 = edtHD2->text();
    in.nurse1 = edtHS1->text();
    in.nurse2 = edtHS2->text();
    in.startDate = dtKSRQ->text();
    in.startTime = tmKSSJ->text();
    in.endDate = dtJSRQ->text();
    in.endTime = tmJSSJ->text();
    in.course = memSXGC->toPlainText();
    in.recordDate = dtJLRQ->text();
    in.recordTime = tmJLSJ->text();
    in.recorder = edtJLZ->text();
    return in;
}

// Returns true only after the record was written. A failed check or a No to the question leaves
// everything typed in place.
bool TFrmXK_SXJL00::Save() {
    // Comes first, so that a name still standing in the open lookup is saved too.
    FlushStaffEdits();
    if (sEDTSXDH->text().trimmed().isEmpty()) {
        Hint(QStringLiteral("输血单号不能为空"));
        sEDTSXDH->setFocus();
        return false;
    }
    // The field is filled by LoadRecord alone, so this stops a save for a number that was typed
    // but not loaded.
    if (edtZYH->text().trimmed().isEmpty()) {
        Hint(QStringLiteral("住院号不能为空"));
        return false;
    }
    // An empty text means that the times passed; otherwise it is the message to show.
    const QString timeFault = CheckRecordTimes(Typed());
    if (!timeFault.isEmpty()) {
        Hint(timeFault);
        dtJSRQ->setFocus();
        return false;
    }
    if (!AskYesNo(QStringLiteral("是否要保存该病人的输血记录!"), kHint))
        return false;
    try {
        SaveTransfusionRecord(HisDB(), Typed());
    } catch (const std::exception& e) {
        // Rolled back; what the user typed stays for another try.
        ShowMessageDialog(kHint, QStringLiteral("输血记录保存失败！"), QString::fromStdString(e.what()));
        return false;
    }
    Hint(QStringLiteral("输血记录保存成功!"));
    ClearRecord();
    return true;
}

// Asks the database again whether the request exists, since the number may have been changed after
// loading, and only then asks the user.
bool TFrmXK_SXJL00::Delete() {
    const QString no = sEDTSXDH->text().trimmed();
    if (no.isEmpty()) {
        Hint(QStringLiteral("输血单号不能为空"));
        return false;
    }
    if (edtZYH->text().trimmed().isEmpty()) {
        Hint(QStringLiteral("住院号不能为空"));
        return false;
    }
    bool exists = false;
    try {
        // Only found counts here. A message that would keep CheckRequestNumber from loading the
        // request does not stop its deletion.
        exists = CheckRecordRequest(HisDB(), no).found;
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return false;
    }
    if (!exists) {
        Hint(QStringLiteral("输入的单号有误,请重新输入!"));
        sEDTSXDH->clear();
        sEDTSXDH->setFocus();
        return false;
    }
    if (!AskYesNo(QStringLiteral("是否要删除该病人的输血记录!"), kHint))
        return false;
    bool ok = true;
    try {
        DeleteTransfusionRequest(HisDB(), no);
        Hint(QStringLiteral("该记录删除成功!"));
    } catch (const std::exception& e) {
        ShowMessageDialog(kHint, QStringLiteral("删除记录失败！"), QString::fromStdString(e.what()));
        ok = false;
    }
    // Reached after a failed deletion too, so unlike after a failed save the fields are empty and
    // the request has to be loaded again.
    ClearRecord();
    return ok;
}

// Prints for the current row of the list, not for the number in the edit. Without a current row
// the number is empty and the dialog still opens.
void TFrmXK_SXJL00::Print() {
    const int row = ListFilterProxy->sourceRow(DBGridList->currentIndex());
    // Set before the dialog is built, because the number is not passed to it as an argument.
    PrintRequestNo = row >= 0 ? QueryList->text(row, QStringLiteral("SQDH00")) : QString();
    TFrmXK_print dialog(this);
    dialog.exec();
}
