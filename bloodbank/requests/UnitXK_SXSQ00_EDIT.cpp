/*
 * Builds and runs the dialog that enters a new transfusion request or corrects an existing one.
 * For a new request the patient comes from a typed number, a double-clicked ward order or a card,
 * and the ids found are kept in file-wide variables until the save reads them. In any mode but
 * "add", FormShow loads the request whose number SetSQDH00 stored, so that call has to come first.
 * Saving gathers the widgets into one RequestInput, which is either inserted, with the dialog left
 * open for the next request, or written over the old one, after which the dialog closes.
 */
#include "bloodbank/requests/UnitXK_SXSQ00_EDIT.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/InitComBobox.h"
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/StaffLookupEdit.h"
#include "bloodbank/requests/TransfusionRequest.h"
#include "controls/ExpandComboBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// A null value means that nothing was chosen. These variables live outside the class, so two
// dialogs open at once would share one choice.
QVariant RequestAdmissionId;
QVariant RequestPatientId;
QVariant RequestOrderLineId;

namespace {

// The frame and the minimum width keep an empty value visible as a box before a patient is chosen.
QLabel* valueLabel(const char* name) {
    auto* l = named(new QLabel, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(90);
    return l;
}

// Gives eight digits without separators, so 5 March 2024 becomes 20240305; an invalid date gives
// an empty string. loadRequest parses stored days in the same form.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString timeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Qt does not let the checked button of an auto-exclusive group be unchecked on its own, so
// exclusivity is lifted first. It is restored at the end, or both buttons could later be checked
// together.
void uncheck(QRadioButton* a, QRadioButton* b) {
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}

} // namespace

TFrmXK_SXSQ00_EDIT::TFrmXK_SXSQ00_EDIT(QWidget* parent) : TPatientOrderDialog(parent) {
    setObjectName(QStringLiteral("FrmXK_SXSQ00_EDIT"));
    resize(860, 620);
    auto* outer = new QVBoxLayout(this);

    auto* patient = named(new QGroupBox(QStringLiteral("患者信息")), "GroupBox1");
    auto* pg = new QGridLayout(patient);
    zyh000 = named(new QLineEdit, "zyh000");
    BtnICKRead = named(new QToolButton, "BtnICKRead");
    pg->addLayout(buildNumberRow(zyh000, BtnICKRead), 0, 0, 1, 6);
    xm0000 = valueLabel("xm0000");
    xb0000 = valueLabel("xb0000");
    csrq00 = valueLabel("csrq00");
    ksmc00 = valueLabel("ksmc00");
    ch0000 = valueLabel("ch0000");
    zdxx00 = valueLabel("zdxx00");
    fdxx00 = valueLabel("fdxx00");
    rhxx00 = valueLabel("rhxx00");
    TYKTSC = valueLabel("TYKTSC");
    TYKTJD = valueLabel("TYKTJD");
    const QList<QPair<QString, QLabel*>> labels = {
        {QStringLiteral("姓名:"), xm0000},         {QStringLiteral("性别:"), xb0000},       {QStringLiteral("出生日期:"), csrq00},
        {QStringLiteral("科室:"), ksmc00},         {QStringLiteral("床号:"), ch0000},       {QStringLiteral("正定型血型:"), zdxx00},
        {QStringLiteral("反定型血型:"), fdxx00},   {QStringLiteral("RH血型:"), rhxx00},     {QStringLiteral("抗体筛查:"), TYKTSC},
        {QStringLiteral("抗体鉴定:"), TYKTJD}};
    // Three caption and value pairs fill the six columns below the number row. The fifth label, i
    // = 4, lands in row 1 + 4 / 3 = 2, with its caption in column 2 and its value in column 3.
    for (int i = 0; i < labels.size(); ++i) {
        pg->addWidget(new QLabel(labels[i].first), 1 + i / 3, (i % 3) * 2);
        pg->addWidget(labels[i].second, 1 + i / 3, (i % 3) * 2 + 1);
    }
    outer->addWidget(patient);

    auto* req = named(new QGroupBox(QStringLiteral("申请信息")), "GroupBox2");
    auto* rg = new QGridLayout(req);
    SFJWSX = named(new TExpandComboBox, "SFJWSX");
    LCZDMC = named(new TSkinInputEdit, "LCZDMC");
    SetUpDiseaseLookup(*LCZDMC);
    cbbSXXZ00 = named(new TExpandComboBox, "cbbSXXZ00");
    cbbSXCF00 = named(new TExpandComboBox, "cbbSXCF00");
    SXSL00 = named(new QLineEdit, "SXSL00");
    // The pattern also matches an empty text, so the field can be cleared while typing; a missing
    // quantity is caught only when saving. The line edit is the validator's parent and deletes it.
    SXSL00->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), SXSL00));
    SXDW00 = named(new TExpandComboBox, "SXDW00");
    // Editable because a stored request or a ward order may carry a unit that the list does not
    // hold.
    SXDW00->setEditable(true);
    CXRXM0 = named(new TStaffLookupEdit, "CXRXM0");
    SQYSMC = named(new TStaffLookupEdit, "SQYSMC");
    SHYSXM = named(new TStaffLookupEdit, "SHYSXM");
    CYRQ00 = dateEdit("CYRQ00");
    SQRQ00 = dateEdit("SQRQ00");
    YJSXRQ = dateEdit("YJSXRQ");
    SQSJ00 = named(new QTimeEdit, "SQSJ00");
    YJSXSJ = named(new QTimeEdit, "YJSXSJ");
    for (QTimeEdit* t : {SQSJ00, YJSXSJ})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("既往输血史:"), SFJWSX}, {QStringLiteral("临床诊断:"), LCZDMC},   {QStringLiteral("输血性质:"), cbbSXXZ00},
        {QStringLiteral("输血成分:"), cbbSXCF00}, {QStringLiteral("预定输血量:"), SXSL00}, {QStringLiteral("单位:"), SXDW00},
        {QStringLiteral("抽血人:"), CXRXM0},     {QStringLiteral("采样日期:"), CYRQ00},   {QStringLiteral("申请医师:"), SQYSMC},
        {QStringLiteral("审核医师:"), SHYSXM},   {QStringLiteral("申请日期:"), SQRQ00},   {QStringLiteral("申请时间:"), SQSJ00},
        {QStringLiteral("预计输血日期:"), YJSXRQ}, {QStringLiteral("预计输血时间:"), YJSXSJ}};
    // Same three-pair grid as above, but starting at row 0: the last field, i = 13, gets row 4 and
    // columns 2 and 3.
    for (int i = 0; i < fields.size(); ++i) {
        rg->addWidget(new QLabel(fields[i].first), i / 3, (i % 3) * 2);
        rg->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
    }
    outer->addWidget(req);

    BtnQuery = named(new QPushButton(QStringLiteral("查询(&Q)")), "BtnQuery");
    DBGridEh1 = readOnlyGrid("DBGridEh1");
    // The ward orders, in this window's own column order.
    const QList<TRowsTableModel::Column> orderColumns = {
        {"KDBQMC", QStringLiteral("科室")}, {"MZZYBZ", QStringLiteral("类别")}, {"ZYH000", QStringLiteral("住院号")},
        {"MRN000", QStringLiteral("病案号")}, {"XM0000", QStringLiteral("姓名")}, {"XB0000", QStringLiteral("性别")},
        {"CSRQ00", QStringLiteral("出生日期")}, {"ZLXMJC", QStringLiteral("项目")}, {"SL0000", QStringLiteral("数量")},
        {"DW0000", QStringLiteral("单位")}, {"XMZTMC", QStringLiteral("项目状态")}, {"KDYSXM", QStringLiteral("开单医生")},
        {"KDRQ00", QStringLiteral("开单日期")}, {"KDSJ00", QStringLiteral("时间")}, {"LRXM00", QStringLiteral("录入人")}};
    QVBoxLayout* orders = buildWardOrders(BtnQuery, DBGridEh1, orderColumns);
    // The stretch of 1, here and on the surrounding group box, gives extra window height to the
    // order grid and not to the input fields.
    orders->addWidget(DBGridEh1, 1);
    outer->addWidget(GroupBox3, 1);

    auto* buttons = new QHBoxLayout;
    BtnSave = named(new QPushButton(QStringLiteral("保存(&S)")), "BtnSave");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)")), "BtnExit");
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    outer->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so Enter in a field could otherwise press Save
    // or Exit.
    for (QPushButton* b : {BtnSave, BtnExit})
        b->setAutoDefault(false);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmXK_SXSQ00_EDIT::BtnQueryClick);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TFrmXK_SXSQ00_EDIT::DBGridEh1DblClick);
    connect(BtnICKRead, &QToolButton::clicked, this, &TFrmXK_SXSQ00_EDIT::BtnICKReadClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmXK_SXSQ00_EDIT::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Only a button being switched on is remembered. ClearDialog switches both off, and the class
    // of the last patient has to survive that for LookupPatientByNumber.
    connect(RadZYH, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_lastOutpatient = false;
    });
    connect(RadMZH, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_lastOutpatient = true;
    });
    for (QWidget* w : std::initializer_list<QWidget*>{SFJWSX, cbbSXXZ00, cbbSXCF00, SXSL00, SXDW00, CYRQ00, SQRQ00, YJSXRQ, SQSJ00,
                                                      YJSXSJ})
        w->installEventFilter(this);
    // The lookups take Enter themselves and pass it on once a row is chosen.
    for (TSkinInputEdit* e : std::initializer_list<TSkinInputEdit*>{LCZDMC, CXRXM0, SQYSMC, SHYSXM})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // FormCreate (the department combo is filled by the base).
    SFJWSX->addItems({QString(), QStringLiteral("有"), QStringLiteral("无")});
    // Runs parallel to the three entries just added, blank, 有 and 无, so both lists have to change
    // together and in the same order.
    SFJWSX->Values = {QString(), PreviousTransfusionCode(QStringLiteral("有")), PreviousTransfusionCode(QStringLiteral("无"))};
    // Qt selects the first entry when items are added to an empty combo box; -1 leaves the
    // question unanswered.
    SFJWSX->setCurrentIndex(-1);
    fillCodeCombos();
}

// Only stores the number, which later serves as the key for both loadRequest and UpdateRequest.
void TFrmXK_SXSQ00_EDIT::SetSQDH00(const QString& sqdh) { m_sqdh = sqdh.trimmed(); }

// Also called by ClearDialog, to fill both lists afresh for the next request. The save takes the
// displayed text of these two combos and loadRequest finds its entries by text, so the names
// matter here and not the codes.
void TFrmXK_SXSQ00_EDIT::fillCodeCombos() {
    InitComBobox(cbbSXXZ00, QStringLiteral("VW_XK_SXXZBM"), {}, QStringLiteral("SXXZMC"), QStringLiteral("SXXZID"), 0, false);
    InitComBobox(cbbSXCF00, QStringLiteral("VW_XK_SXCFBM"), {}, QStringLiteral("SXCFMC"), QStringLiteral("SXCFBH"), 0, true);
}

// Prepares the dialog in a fixed order: the units first, since loadRequest searches them, then
// today's date and time as defaults, and the stored request last, so that its values replace the
// defaults.
void TFrmXK_SXSQ00_EDIT::FormShow() {
    // The entries and their values are emptied together, or a second showing would add every unit
    // twice.
    SXDW00->clear();
    SXDW00->Values.clear();
    // A failed query is only logged, because a unit can still be typed by hand.
    try {
        for (const auto& r : HisDB().rows(QStringLiteral("select * from VW_XK_XYKCDW"))) {
            SXDW00->addItem(r.value("KCDWMC").toString());
            SXDW00->Values << r.value("KCDWMC").toString();
        }
    } catch (const db::DbError& e) {
        qWarning("%s", qPrintable(e.message()));
    }
    SXDW00->setCurrentIndex(-1);
    const QDateTime now = QDateTime::currentDateTime();
    // The last two dates are not part of the request; they are set to today along with its own
    // three.
    for (QDateEdit* d : {CYRQ00, SQRQ00, YJSXRQ, edFromDate, edToDate})
        d->setDate(now.date());
    SQSJ00->setTime(now.time());
    YJSXSJ->setTime(now.time());
    // A new request has nothing to load, so the cursor goes to the patient number.
    if (m_mode == QLatin1String("add")) {
        zyh000->setFocus();
        return;
    }
    loadRequest();
}

// Copies one stored request into the widgets. A database error is reported and a number without a
// row returns quietly; in both cases the defaults set by FormShow stay.
void TFrmXK_SXSQ00_EDIT::loadRequest() {
    QList<QVariantMap> rows;
    try {
        rows = HisDB().rows(QStringLiteral("SELECT * FROM VW_XK_SXSQ00 WHERE SQDH00 = :SQDH00"), {{QStringLiteral("SQDH00"), m_sqdh}});
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    if (rows.isEmpty())
        return;
    const QVariantMap& r = rows.first();
    // A null or absent column comes out as an empty string, so the lines below need no null checks
    // of their own.
    const auto s = [&](const char* k) { return r.value(QLatin1String(k)).toString().trimmed(); };
    (s("MZZYBZ") == QStringLiteral("门诊") ? RadMZH : RadZYH)->setChecked(true);
    zyh000->setText(s("ZYH000"));
    xm0000->setText(s("BRXM00"));
    xb0000->setText(s("XB0000"));
    csrq00->setText(s("CSRQ00"));
    zdxx00->setText(s("XX0000"));
    fdxx00->setText(s("FDXX00"));
    rhxx00->setText(s("RHXX00"));
    TYKTSC->setText(s("TYKTSC"));
    TYKTJD->setText(s("TYKTJD"));
    ksmc00->setText(s("KSMC00"));
    ch0000->setText(s("CH0000"));
    SFJWSX->setCurrentIndex(SFJWSX->findText(s("SFJWSX")));
    LCZDMC->setText(s("LCZDMC"));
    const double qty = r.value("SXSL00").toDouble();
    SXSL00->setText(r.value("SXSL00").isNull() ? QString() : (qty == qint64(qty) ? QString::number(qint64(qty)) : QString::number(qty)));
    // A unit that is no longer in the list is put in as free text, so that the stored value is
    // still shown.
    const int unit = SXDW00->findText(s("SXDW00"));
    if (unit >= 0)
        SXDW00->setCurrentIndex(unit);
    else
        SXDW00->setEditText(s("SXDW00"));
    CXRXM0->setEditText(s("CXRXM0"));
    SQYSMC->setEditText(s("SQYSXM"));
    SHYSXM->setEditText(s("SHYSXM"));
    // The stored texts are looked up among the entries; one that is not found gives -1, which
    // selects nothing.
    cbbSXXZ00->setCurrentIndex(cbbSXXZ00->findText(s("SXSZ00")));
    cbbSXCF00->setCurrentIndex(cbbSXCF00->findText(s("SXCF00")));
    // Only the first eight characters count, so "20240305 10:20" gives 5 March 2024. Empty or
    // unreadable text yields an invalid date, and the checks below then keep the value already in
    // the widget.
    const auto date = [](const QString& t) { return QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd")); };
    const auto time = [](const QString& t) { return QTime::fromString(t, QStringLiteral("HH:mm:ss")); };
    if (!s("CYRQ00").isEmpty() && date(s("CYRQ00")).isValid())
        CYRQ00->setDate(date(s("CYRQ00")));
    if (date(s("SQRQ00")).isValid())
        SQRQ00->setDate(date(s("SQRQ00")));
    if (time(s("SQSJ00")).isValid())
        SQSJ00->setTime(time(s("SQSJ00")));
    if (!s("YJSXRQ").isEmpty() && date(s("YJSXRQ")).isValid())
        YJSXRQ->setDate(date(s("YJSXRQ")));
    if (!s("YJSRSJ").isEmpty() && time(s("YJSRSJ")).isValid())
        YJSXSJ->setTime(time(s("YJSRSJ")));
    SFJWSX->setFocus();
}

void TFrmXK_SXSQ00_EDIT::BtnQueryClick() { queryWardOrders(true); }

// Drops the three ids together, so that none of them is left over from an earlier choice.
void TFrmXK_SXSQ00_EDIT::clearPatientIds() {
    RequestAdmissionId.clear();
    RequestPatientId.clear();
    RequestOrderLineId.clear();
}

// Fills the labels that come from the patient record and changes nothing if there is none.
// Department and bed are left to the callers, which take them from the ward order or from the
// number search. With keepNumber set, the number already in the field stays.
void TFrmXK_SXSQ00_EDIT::showRecord(qint64 brid, bool keepNumber) {
    const auto r = LoadPatientRecord(HisDB(), brid);
    if (!r)
        return;
    if (!keepNumber)
        zyh000->setText(r->number);
    xm0000->setText(r->name);
    xb0000->setText(r->sex);
    csrq00->setText(r->birthDate);
    zdxx00->setText(r->forwardGroup);
    fdxx00->setText(r->reverseGroup);
    rhxx00->setText(r->rhGroup);
    TYKTSC->setText(r->antibodyScreen);
    TYKTJD->setText(r->antibodyIdentification);
}

// Takes over patient, quantity, unit, doctor and diagnosis from the current ward order. The guard
// covers a list not yet queried, an empty one, and a grid without a current row, where row is -1.
void TFrmXK_SXSQ00_EDIT::DBGridEh1DblClick() {
    const int row = DBGridEh1->currentIndex().row();
    if (!m_orders->isOpen() || m_orders->rowCount() == 0 || row < 0)
        return;
    try {
        const qint64 brid = m_orders->text(row, QStringLiteral("BRID00")).toLongLong();
        // Only a patient with a blood bank record can be taken over; for any other the ids are
        // emptied and the fields stay as they were.
        if (!HasPatientRecord(HisDB(), brid)) {
            clearPatientIds();
            return;
        }
        showRecord(brid, false);
        (m_orders->text(row, QStringLiteral("MZZYBZ")) == QStringLiteral("门诊") ? RadMZH : RadZYH)->setChecked(true);
        ksmc00->setText(m_orders->text(row, QStringLiteral("KDBQMC")));
        ch0000->setText(m_orders->text(row, QStringLiteral("CH0000")));
        SXSL00->setText(m_orders->value(row, QStringLiteral("SL0000")).toString());
        SXDW00->setEditText(m_orders->text(row, QStringLiteral("DW0000")));
        const QString doctor = m_orders->text(row, QStringLiteral("KDYS00"));
        // With an id the doctor is set as a chosen entry, because the save passes on chosenId and
        // not the name. Without one only the name can be shown.
        if (!doctor.isEmpty())
            SQYSMC->presetChoice(m_orders->text(row, QStringLiteral("KDYSXM")), doctor);
        else
            SQYSMC->setEditText(m_orders->text(row, QStringLiteral("KDYSXM")));
        LCZDMC->setText(AdmissionDiagnosis(HisDB(), m_orders->value(row, QStringLiteral("ZYID00"))));
        RequestAdmissionId = m_orders->value(row, QStringLiteral("ZYID00"));
        RequestPatientId = brid;
        // This is the only place that sets the order line; a patient found by number has none.
        RequestOrderLineId = m_orders->value(row, QStringLiteral("YZMXID"));
        SFJWSX->setFocus();
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
    }
}

// Finds the patient for the typed number, stores the ids, then fills the labels and the diagnosis
// and moves the focus on. The checks run in order: registration for outpatients, the patient
// search, then the blood bank record.
void TFrmXK_SXSQ00_EDIT::LookupPatientByNumber() {
    // Without a chosen class (after an add) the class of the last patient counts again.
    if (!RadZYH->isChecked() && !RadMZH->isChecked())
        (m_lastOutpatient ? RadMZH : RadZYH)->setChecked(true);
    const bool outpatient = RadMZH->isChecked();
    const QString number = zyh000->text().trimmed();
    try {
        // Outpatient numbers have to pass the registration check before the search; inpatient
        // numbers go straight to it.
        if (outpatient) {
            if (number.isEmpty())
                return;
            if (!IsRegistrationValid(HisDB(), number)) {
                ShowInfo(QStringLiteral("挂号号无效！"));
                return;
            }
        }
        if (number.isEmpty())
            return;
        const auto found = FindPatientByNumber(HisDB(), outpatient, number);
        if (!found) {
            zyh000->clear();
            return;
        }
        // An order line left from an earlier double-click belongs to another choice and would tie
        // this request to the wrong order.
        RequestOrderLineId.clear();
        RequestPatientId = found->brid;
        RequestAdmissionId = found->visitId;
        ksmc00->setText(found->deptName);
        if (!outpatient)
            ch0000->setText(found->bed);
        // The ids were stored just above, so they are taken back here; otherwise the save would
        // pick up a patient without a record.
        if (!HasPatientRecord(HisDB(), found->brid)) {
            ShowInfo(QStringLiteral("该患者基本信息要先进行录入!"));
            RequestAdmissionId.clear();
            RequestPatientId.clear();
            return;
        }
        // Passing false replaces the typed number with the one from the patient record.
        showRecord(found->brid, false);
        LCZDMC->setText(AdmissionDiagnosis(HisDB(), found->visitId));
        focusNextChild();
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
    }
}

void TFrmXK_SXSQ00_EDIT::BtnICKReadClick() {
    // The reading itself is left to readPatientCard, which gets one callback to clear the form,
    // one to keep the patient id and an empty one. The second needs no capture because the id is a
    // file-wide variable.
    readPatientCard([this] { ClearDialog(); }, [](qint64 id) { RequestPatientId = id; }, [] {});
}

// Empties the form for the next patient, but leaves all dates and times as they are, so they carry
// over to the next request. The stored ids are not touched here either; a caller that needs them
// gone has to clear them.
void TFrmXK_SXSQ00_EDIT::ClearDialog() {
    uncheck(RadZYH, RadMZH);
    zyh000->clear();
    for (QLabel* l : {xm0000, xb0000, csrq00, ksmc00, ch0000, zdxx00, fdxx00, rhxx00, TYKTSC, TYKTJD})
        l->clear();
    SFJWSX->setCurrentIndex(-1);
    LCZDMC->clear();
    // Emptied along with the text, so that no earlier lookup result stays behind a blank
    // diagnosis.
    LCZDMC->ResultList.clear();
    SXSL00->clear();
    for (TStaffLookupEdit* s : {CXRXM0, SQYSMC, SHYSXM})
        s->clearEntry();
    SXDW00->setCurrentIndex(-1);
    // A unit typed by hand belongs to no list entry, so the text is emptied as well as the
    // selection.
    SXDW00->setEditText(QString());
    fillCodeCombos();
    cbbSXCF00->setEditText(QString());
}

// Gathers the input once for both modes, then either checks and inserts it or updates the stored
// request. Every early return leaves the dialog open with the entries in place.
void TFrmXK_SXSQ00_EDIT::BtnSaveClick() {
    // An outpatient without a bed is recorded with bed 0. This has to come before the label is
    // read into the input below.
    if (RadMZH->isChecked() && ch0000->text().trimmed().isEmpty())
        ch0000->setText(QStringLiteral("0"));
    RequestInput in;
    // With neither button checked the request counts as inpatient, 住院.
    in.patientClass = RadMZH->isChecked() ? QStringLiteral("门诊") : QStringLiteral("住院");
    in.visitId = RequestAdmissionId;
    in.brid = RequestPatientId;
    in.dept = ksmc00->text();
    in.bed = ch0000->text();
    in.orderLineId = RequestOrderLineId;
    in.previousTransfusion = SFJWSX->currentValue();
    in.diagnosis = LCZDMC->text();
    in.nature = cbbSXXZ00->currentText();
    in.component = cbbSXCF00->currentText();
    in.quantity = SXSL00->text();
    in.unit = SXDW00->currentText();
    in.sampleTaker = CXRXM0->currentText();
    in.samplingDate = dayText(CYRQ00->date());
    // A doctor without a chosen id is passed as null and not as an empty string.
    in.applyingDoctorId = SQYSMC->chosenId().isEmpty() ? QVariant() : QVariant(SQYSMC->chosenId());
    in.approvingDoctor = SHYSXM->currentText();
    in.requestDate = dayText(SQRQ00->date());
    in.requestTime = timeText(SQSJ00->time());
    in.plannedDate = dayText(YJSXRQ->date());
    in.plannedTime = timeText(YJSXSJ->time());
    db::Connection& c = HisDB();
    if (m_mode == QLatin1String("add")) {
        // The patient number and the doctor's name are handed over separately, because
        // RequestInput holds neither. Nothing is stored unless the check passes; a quantity or
        // doctor failure shows its message and puts the cursor in that field.
        const RequestCheck check = CheckNewRequest(in, zyh000->text(), SQYSMC->currentText(), !SQYSMC->chosenId().isEmpty());
        if (!check.passed()) {
            if (check.field == RequestCheck::Field::Quantity) {
                ShowWarning(check.message);
                SXSL00->setFocus();
            } else if (check.field == RequestCheck::Field::Doctor) {
                ShowWarning(check.message);
                SQYSMC->setFocus();
            }
            return;
        }
        in.approvingDoctor = in.approvingDoctor.trimmed();
        // The moment of saving is passed on beside the request date and time, which the user can
        // edit.
        const QDateTime now = QDateTime::currentDateTime();
        try {
            InsertRequest(c, in, CurrentBloodBankContext(), BloodBankParam(QStringLiteral("XK_SQDKJCPXZT"), QStringLiteral("0")),
                          dayText(now.date()), timeText(now.time()));
            // The commit shares the try block with the insert, so a failure in either one leads to
            // the rollback, and the form keeps its entries for another attempt.
            ExecGeneralSQL(QStringLiteral("Commit"));
        } catch (const db::DbError& e) {
            c.rollback();
            ShowMessageDialog(QStringLiteral("保存数据出错!"), e.message());
            return;
        }
        ShowInfo(QStringLiteral("增加输血申请单成功!"));
        ClearDialog();
        zyh000->clear();
        // The next request starts without the visit and order line of the one just saved.
        RequestAdmissionId.clear();
        RequestOrderLineId.clear();
        return;
    }
    // An update does not go through CheckNewRequest; the quantity is the one field checked here,
    // and blanks alone count as empty.
    if (in.quantity.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("预定输血量不能为空"));
        SXSL00->setFocus();
        return;
    }
    try {
        UpdateRequest(c, m_sqdh, in);
        ExecGeneralSQL(QStringLiteral("Commit"));
    } catch (const db::DbError& e) {
        c.rollback();
        ShowMessageDialog(QStringLiteral("修改数据出错!"), e.message());
        return;
    }
    ShowInfo(QStringLiteral("修改输血申请单成功!"));
    // Unlike an insert, a finished correction closes the dialog, with an accepted result for the
    // caller.
    accept();
}


