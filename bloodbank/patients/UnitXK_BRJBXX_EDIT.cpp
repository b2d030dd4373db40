/*
 * Adds or changes one patient's blood-group record in a dialog whose mode and patient id must be
 * set before it is shown. In "add" the patient comes from a ward order, a typed number or a card
 * and the record is inserted; in "edit" the stored record is loaded, proposed values from the lab
 * are added when it has no report date, and the result is checked and updated. The globals carry
 * the patient, admission, request and tester between these steps. m_savedFields keeps the page as
 * last stored, and printing depends on it.
 */
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT.h"

#include "app/DataModule.h"
#include "app/MessageService.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/FormHelpers.h"
#include "bloodbank/patients/InitComBobox.h"
#include "bloodbank/patients/LabRequestPage.h"
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/StaffLookupEdit.h"
#include "controls/ExpandComboBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The patient on the page as a decimal id; while it is empty, add mode saves nothing.
QString CurrentBRID;
// Zero means no admission: prefillFromLab takes groups from admission results only when this is
// above 0.
qint64 CurrentZYID = 0;
// When set, the printed report is selected by this request instead of by the patient.
QString CurrentSQDH;
QString CurrentMZZYBZ = QStringLiteral("1");
// The tester's employee number to save when the lookup has no chosen row, as after a name was set
// by code.
QString CurrentJYYGBH;

namespace {

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

const QString kExisting = QStringLiteral("数据库中已有该患者基本信息!");

} // namespace

TFrmXK_BRJBXX_EDIT::TFrmXK_BRJBXX_EDIT(QWidget* parent) : TPatientOrderDialog(parent) {
    setObjectName(QStringLiteral("FrmXK_BRJBXX_EDIT"));
    setWindowTitle(QStringLiteral("增加修改"));
    resize(820, 640);

    auto* outer = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    outer->addWidget(PageControl1);
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("病人基本信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("检验申请单信息"));
    auto* page = new QVBoxLayout(TabSheet1);
    // The lab requests of the handed-over admission, queried each time the page is shown.
    LabRequests = new TLabRequestPage(LabRequestWindow::RecordDialog, TabSheet2);
    (new QVBoxLayout(TabSheet2))->addWidget(LabRequests);
    // These callbacks read the globals when called, so values set after the dialog was built are
    // still seen.
    LabRequests->admissionId = [] { return CurrentZYID; };
    LabRequests->patientClass = [] { return CurrentMZZYBZ; };
    LabRequests->outpatientChosen = [this] { return RadMZH->isChecked(); };
    connect(LabRequests, &TLabRequestPage::exitRequested, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet2)
            LabRequests->PageShow();
    });

    // Ward orders.
    bsSkinButton8 = named(new QPushButton(QStringLiteral("查询(&Q)")), "bsSkinButton8");
    DBGridEhChry = readOnlyGrid("DBGridEhChry");
    // The ward orders, in this window's own column order.
    const QList<TRowsTableModel::Column> orderColumns = {
        {"KDBQMC", QStringLiteral("科室")}, {"MZZYBZ", QStringLiteral("类别")}, {"ZYH000", QStringLiteral("住院号/门诊号")},
        {"MRN000", QStringLiteral("病案号")}, {"XM0000", QStringLiteral("姓名")}, {"XB0000", QStringLiteral("性别")},
        {"CSRQ00", QStringLiteral("出生日期")}, {"ZLXMJC", QStringLiteral("项目")}, {"SL0000", QStringLiteral("数量")},
        {"DW0000", QStringLiteral("单位")}, {"KDYSXM", QStringLiteral("开单医生")}, {"KDRQ00", QStringLiteral("开单日期")},
        {"KDSJ00", QStringLiteral("时间")}, {"LRXM00", QStringLiteral("录入人")}, {"XMZTMC", QStringLiteral("项目状态")}};
    buildWardOrders(bsSkinButton8, DBGridEhChry, orderColumns);
    page->addWidget(GroupBox3);
    DBGridEhChry->verticalHeader()->setDefaultSectionSize(22);
    page->addWidget(DBGridEhChry, 1);

    // The patient and the blood groups.
    auto* patientBox = named(new QGroupBox(QStringLiteral("患者基本信息")), "GroupBox1");
    auto* grid = new QGridLayout(patientBox);
    edtzyh000 = named(new QLineEdit, "edtzyh000");
    SpeedButton1 = named(new QToolButton, "SpeedButton1");
    edtmrn000 = named(new QLineEdit, "edtmrn000");
    edtxm0000 = named(new QLineEdit, "edtxm0000");
    edtcsrq00 = named(new QLineEdit, "edtcsrq00");
    // Identity data comes from the patient found or the stored record and is never typed, hence
    // read-only here and a disabled sex combo below.
    for (QLineEdit* e : {edtmrn000, edtxm0000, edtcsrq00})
        e->setReadOnly(true);
    cbbxb0000 = named(new QComboBox, "cbbxb0000");
    cbbxb0000->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    cbbxb0000->setEnabled(false);
    cbbzdxx00 = named(new TExpandComboBox, "cbbzdxx00");
    cbbfdxx00 = named(new TExpandComboBox, "cbbfdxx00");
    cbbrhxx00 = named(new TExpandComboBox, "cbbrhxx00");
    cbbtyktsc = named(new QComboBox, "cbbtyktsc");
    // The list has no blank entry, unlike the sex combo, so "no result" is index -1.
    cbbtyktsc->addItems({QStringLiteral("阴性"), QStringLiteral("阳性")});
    edttyktjd = named(new QLineEdit, "edttyktjd");
    IEdtJYZ = named(new TStaffLookupEdit, "IEdtJYZ");
    IEdtFJZ = named(new TStaffLookupEdit, "IEdtFJZ");
    dtpJYBGRQ = dateEdit("dtpJYBGRQ");
    dtpJYBGSJ = named(new QTimeEdit, "dtpJYBGSJ");
    dtpJYBGSJ->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    grid->addLayout(buildNumberRow(edtzyh000, SpeedButton1), 0, 0, 1, 4);
    int row = 1;
    // Each pair takes two grid columns: col 0 uses 0 and 1, col 1 uses 2 and 3. row is captured by
    // reference, so the ++row between calls moves the next pair down.
    const auto add = [&](int col, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    add(0, QStringLiteral("病案号:"), edtmrn000);
    add(1, QStringLiteral("姓名:"), edtxm0000);
    ++row;
    add(0, QStringLiteral("出生日期:"), edtcsrq00);
    add(1, QStringLiteral("性别:"), cbbxb0000);
    ++row;
    add(0, QStringLiteral("正定型血型名称:"), cbbzdxx00);
    add(1, QStringLiteral("反定型血型名称:"), cbbfdxx00);
    ++row;
    add(0, QStringLiteral("RH血型(D抗原):"), cbbrhxx00);
    add(1, QStringLiteral("单特异性抗体筛查:"), cbbtyktsc);
    ++row;
    add(0, QStringLiteral("单特异性抗体鉴定:"), edttyktjd);
    add(1, QStringLiteral("检验者:"), IEdtJYZ);
    ++row;
    add(0, QStringLiteral("复检者:"), IEdtFJZ);
    auto* when = new QHBoxLayout;
    when->addWidget(dtpJYBGRQ);
    when->addWidget(dtpJYBGSJ);
    grid->addWidget(new QLabel(QStringLiteral("检验报告日期:")), row, 2);
    grid->addLayout(when, row, 3);
    page->addWidget(patientBox);

    auto* buttons = new QHBoxLayout;
    btnbc0000 = named(new QPushButton(QStringLiteral("保存(&S)")), "btnbc0000");
    bsSkinButton1 = named(new QPushButton(QStringLiteral("退出(&X)")), "bsSkinButton1");
    bsSkinPrint = named(new QPushButton(QStringLiteral("打印(&P)")), "bsSkinPrint");
    buttons->addStretch();
    buttons->addWidget(btnbc0000);
    buttons->addWidget(bsSkinPrint);
    buttons->addWidget(bsSkinButton1);
    outer->addLayout(buttons);
    // A push button in a QDialog is auto-default, so Enter in a field could press Save; here Enter
    // is meant to move between fields.
    for (QPushButton* b : {btnbc0000, bsSkinButton1, bsSkinPrint})
        b->setAutoDefault(false);

    connect(bsSkinButton8, &QPushButton::clicked, this, &TFrmXK_BRJBXX_EDIT::bsSkinButton8Click);
    connect(DBGridEhChry, &QTableView::doubleClicked, this, &TFrmXK_BRJBXX_EDIT::DBGridEhChryDblClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmXK_BRJBXX_EDIT::SpeedButton1Click);
    connect(btnbc0000, &QPushButton::clicked, this, &TFrmXK_BRJBXX_EDIT::btnbc0000Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(bsSkinPrint, &QPushButton::clicked, this, &TFrmXK_BRJBXX_EDIT::bsSkinPrintClick);
    // clicked comes from the user only, not from setChecked, so choosing the patient class in code
    // while a patient is loaded does not empty the page.
    connect(RadMZH, &QRadioButton::clicked, this, &TFrmXK_BRJBXX_EDIT::ClearPatient);
    connect(RadZYH, &QRadioButton::clicked, this, &TFrmXK_BRJBXX_EDIT::ClearPatient);
    for (QWidget* w : std::initializer_list<QWidget*>{cbbzdxx00, cbbfdxx00, cbbrhxx00, cbbtyktsc, edttyktjd, dtpJYBGRQ, dtpJYBGSJ})
        w->installEventFilter(this);
    // The lookups take Enter themselves and pass it on once a row is chosen.
    for (TStaffLookupEdit* e : {IEdtJYZ, IEdtFJZ})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // Creating the dialog fills the blood-group combos (the department combo is filled by the base).
    fillGroupCombos();
}

void TFrmXK_BRJBXX_EDIT::SetBRID00(const QString& brid) { m_brid00 = brid.trimmed(); }

// Both ABO combos are filled from the same view, so one group name from the lab can be selected in
// either.
void TFrmXK_BRJBXX_EDIT::fillGroupCombos() {
    InitComBobox(cbbzdxx00, QStringLiteral("VW_XK_XXBM00"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXBH00"), 0, true);
    InitComBobox(cbbfdxx00, QStringLiteral("VW_XK_XXBM00"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXBH00"), 0, true);
    InitComBobox(cbbrhxx00, QStringLiteral("VW_XK_RHXXBM"), {}, QStringLiteral("XXMC00"), QStringLiteral("XXBH00"), 0, true);
}

// A text that is not in the list gives index -1 and so clears the selection instead of keeping the
// previous one.
void TFrmXK_BRJBXX_EDIT::selectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text.trimmed()));
}

// Sets the defaults both modes share, then stops for "add". For "edit" it loads the record and
// settles the tester's number last, because the tester's name may come from the record or from the
// lab.
void TFrmXK_BRJBXX_EDIT::FormShow() {
    // Read before LoadPatient, since the lab prefill filters samples by this code.
    m_instrument = WorkstationInstrumentCode();
    const QDateTime now = QDateTime::currentDateTime();
    edFromDate->setDate(now.date());
    edToDate->setDate(now.date());
    // The current time is only a default: LoadPatient replaces it when the record or the lab has a
    // valid report time.
    dtpJYBGRQ->setDate(now.date());
    dtpJYBGSJ->setTime(now.time());
    bsSkinPrint->setVisible(BloodBankParam(QStringLiteral("XK_XXJDPRINT"), QStringLiteral("0")) == QLatin1String("1"));
    if (m_mode == QLatin1String("add")) {
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
        edtzyh000->setFocus();
        return;
    }
    LoadPatient(m_brid00);
    const BloodBankContext& ctx = CurrentBloodBankContext();
    if (IEdtJYZ->currentText().trimmed().isEmpty()) {
        // With the parameter at "Y", a record without a tester proposes the logged-in user; name
        // and number are set together so that the save stores both sides of the same person.
        if (BloodBankParam(QStringLiteral("XK_XXJYZSFMR"), QStringLiteral("N")) == QLatin1String("Y")) {
            IEdtJYZ->setEditText(ctx.userName);
            CurrentJYYGBH = QString::number(ctx.userId);
        }
    } else {
        try {
            // The name arrived without a chosen row, so its number is looked up among the active
            // staff; no match leaves the number empty.
            const QVariant id = HisDB().scalar(QStringLiteral("SELECT YGBH00 FROM bm_ygbm00 WHERE CZBZ00 <> '2' AND ZWXM00 = :ZWXM00"),
                                               {{QStringLiteral("ZWXM00"), IEdtJYZ->currentText().trimmed()}});
            CurrentJYYGBH = id.isNull() ? QString() : id.toString();
        } catch (const db::DbError&) {
            ShowInfo(QStringLiteral("调用检验人员出错"));
        }
    }
}

void TFrmXK_BRJBXX_EDIT::bsSkinButton8Click() { queryWardOrders(false); }

// Saving reads these texts back unchanged, so the birth date must already be in the "YYYYMMDD"
// form that the record keeps.
void TFrmXK_BRJBXX_EDIT::showPatient(const QString& number, const QString& mrn, const QString& name, const QString& birth,
                                     const QString& sex) {
    edtzyh000->setText(number);
    edtmrn000->setText(mrn);
    edtxm0000->setText(name);
    edtcsrq00->setText(birth);
    selectText(cbbxb0000, sex);
}

void TFrmXK_BRJBXX_EDIT::DBGridEhChryDblClick() {
    const int row = DBGridEhChry->currentIndex().row();
    if (!m_orders->isOpen() || m_orders->rowCount() == 0 || row < 0)
        return;
    const QString brid = m_orders->text(row, QStringLiteral("BRID00"));
    // A patient may have one record only, so one who has it is refused before the page changes,
    // and the cleared id keeps Save from inserting.
    if (HasPatientRecord(HisDB(), brid.toLongLong())) {
        ShowInfo(kExisting);
        CurrentBRID.clear();
        return;
    }
    (m_orders->text(row, QStringLiteral("MZZYBZ")) == QStringLiteral("门诊") ? RadMZH : RadZYH)->setChecked(true);
    showPatient(m_orders->text(row, QStringLiteral("ZYH000")), m_orders->text(row, QStringLiteral("MRN000")),
                m_orders->text(row, QStringLiteral("XM0000")), m_orders->text(row, QStringLiteral("CSRQ00")),
                m_orders->text(row, QStringLiteral("XB0000")));
    CurrentBRID = brid;
    cbbzdxx00->setFocus();
}

bool TFrmXK_BRJBXX_EDIT::CheckRegistration() {
    // Set to "N" first so that both early returns leave the number marked invalid; only a known
    // registration turns it to "Y".
    m_outpatientNumberValid = QStringLiteral("N");
    const QString number = edtzyh000->text().trimmed();
    if (number.isEmpty())
        return false;
    if (!IsRegistrationValid(HisDB(), number)) {
        ShowInfo(QStringLiteral("挂号号无效！"));
        return false;
    }
    m_outpatientNumberValid = QStringLiteral("Y");
    return true;
}

// Turns the typed number into a patient on the page. An outpatient number must first pass
// CheckRegistration, whose outcome is read from m_outpatientNumberValid; a number that finds
// nobody is erased, and focus moves on only when the patient can get a new record.
void TFrmXK_BRJBXX_EDIT::LookupPatientByNumber() {
    try {
        if (RadMZH->isChecked()) {
            CheckRegistration();
            if (m_outpatientNumberValid == QLatin1String("N"))
                return;
        }
        if (edtzyh000->text().trimmed().isEmpty())
            return;
        const auto found = FindPatientByNumber(HisDB(), RadMZH->isChecked(), edtzyh000->text());
        if (!found) {
            edtzyh000->clear();
            return;
        }
        CurrentBRID = QString::number(found->brid);
        // The search gives a record number for inpatients only, so for outpatients the field keeps
        // its text.
        showPatient(found->number, RadMZH->isChecked() ? edtmrn000->text() : found->mrn, found->name, found->birthDate, found->sex);
        // The patient stays visible so the user sees who was meant, but without CurrentBRID an add
        // cannot be saved.
        if (HasPatientRecord(HisDB(), found->brid)) {
            ShowInfo(kExisting);
            CurrentBRID.clear();
            return;
        }
        focusNextChild();
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
    }
}

void TFrmXK_BRJBXX_EDIT::SpeedButton1Click() {
    // The card reader takes its steps as callbacks: emptying the page, taking over the patient id,
    // and returning to an emptied number field.
    readPatientCard([this] { ClearPatient(); }, [](qint64 id) { CurrentBRID = QString::number(id); },
                    [this] {
                        edtzyh000->setFocus();
                        ClearPatient();
                    });
}

// Empties the patient, the groups and both staff lookups. The patient class and the report date
// and time keep their values, so records entered in a row can share them.
void TFrmXK_BRJBXX_EDIT::ClearPatient() {
    for (QLineEdit* e : {edtzyh000, edtmrn000, edtxm0000, edtcsrq00, edttyktjd})
        e->clear();
    IEdtJYZ->clearEntry();
    IEdtFJZ->clearEntry();
    // Index 0 is the blank entry of the sex list; the antibody list has none and needs -1.
    cbbxb0000->setCurrentIndex(0);
    cbbtyktsc->setCurrentIndex(-1);
    fillGroupCombos();
}

// Fills the page from the stored record. A record with a report date is shown as stored; one
// without is completed with proposals from the lab. When the read fails or finds nothing, the page
// is left as it was.
void TFrmXK_BRJBXX_EDIT::LoadPatient(const QString& brid) {
    std::optional<PatientRecord> r;
    try {
        r = LoadPatientRecord(HisDB(), brid.toLongLong());
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    if (!r)
        return;
    (r->patientClass == QStringLiteral("门诊") ? RadMZH : RadZYH)->setChecked(true);
    CurrentBRID = QString::number(r->brid);
    showPatient(r->number, r->mrn, r->name, r->birthDate, r->sex);
    selectText(cbbzdxx00, r->forwardGroup);
    selectText(cbbfdxx00, r->reverseGroup);
    selectText(cbbrhxx00, r->rhGroup);
    // Only the name is set, which leaves no chosen row; FormShow finds the number that belongs to
    // it.
    IEdtJYZ->setEditText(r->testerName);
    IEdtFJZ->setEditText(r->recheckerName);
    selectText(cbbtyktsc, r->antibodyScreen);
    edttyktjd->setText(r->antibodyIdentification);
    if (!r->reportDate.isEmpty()) {
        // A report date without a time (or with a broken one) shows midnight.
        const QDateTime when = ReportDateTime(r->reportDate, r->reportTime);
        if (when.isValid()) {
            dtpJYBGRQ->setDate(when.date());
            dtpJYBGSJ->setTime(when.time());
        }
        // Taken from the widgets after filling, not from the record, so a stored text that a combo
        // cannot show does not count as a change by the user.
        m_savedFields = recordFields();
        return;
    }
    // Taken before the prefill, so whatever the lab proposes differs from the snapshot and blocks
    // printing until it is saved.
    m_savedFields = recordFields();
    prefillFromLab(); // proposed from the lab, not yet saved
}

// The editable fields as one comparable list, used for the snapshot and for the later comparison;
// a new editable field must be added here or its changes go unnoticed. The ISO time text drops
// milliseconds, so only whole seconds count.
QStringList TFrmXK_BRJBXX_EDIT::recordFields() const {
    return {cbbzdxx00->currentText(), cbbfdxx00->currentText(), cbbrhxx00->currentText(), cbbtyktsc->currentText(),
            edttyktjd->text(),         IEdtJYZ->currentText(),    IEdtFJZ->currentText(),
            dtpJYBGRQ->date().toString(Qt::ISODate), dtpJYBGSJ->time().toString(Qt::ISODate)};
}

bool TFrmXK_BRJBXX_EDIT::hasUnsavedRecord() const {
    if (editMode() == QLatin1String("add"))
        return !CurrentBRID.trimmed().isEmpty(); // a patient on the page is not stored until saved
    // Compares values, not keystrokes: a group changed and then changed back counts as saved.
    return recordFields() != m_savedFields;
}

// Proposes values in up to three steps: report time and tester from the lab system, groups from
// the admission's results, then groups and antibody screen from the patient's results. Each step
// has its own try block, so a failed query is logged and the next step still runs. Nothing is
// stored here.
void TFrmXK_BRJBXX_EDIT::prefillFromLab() {
    db::Connection& c = HisDB();
    const bool fromLabSystem = BloodBankParam(QStringLiteral("XK_SFZJCJHQS"), QStringLiteral("N")) == QLatin1String("Y");
    if (fromLabSystem) {
        try {
            // The sample number must begin with this workstation's instrument code: a code of
            // three characters is compared with the first three of YBH000.
            const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT * FROM vw_jy_yw0000 WHERE BRID00 = :BRID00 AND "
                                                                "SUBSTR(YBH000, 1, LENGTH(:YQDH00)) = :YQDH00 ORDER BY jyywid"),
                                                 1),
                                     {{QStringLiteral("BRID00"), CurrentBRID.toLongLong()}, {QStringLiteral("YQDH00"), m_instrument}});
            if (!rows.isEmpty()) {
                const QDateTime when = ReportDateTime(rows.first().value("CBGRQ0").toString(), rows.first().value("CBGSJ0").toString());
                // Without a valid lab time the current time set by FormShow stays.
                if (when.isValid()) {
                    dtpJYBGRQ->setDate(when.date());
                    dtpJYBGSJ->setTime(when.time());
                }
                IEdtJYZ->setEditText(rows.first().value("JYRXM0").toString().trimmed());
            }
        } catch (const db::DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
    if (BloodBankParam(QStringLiteral("XK_SFZDJYJG"), QStringLiteral("N")) == QLatin1String("Y") && CurrentZYID > 0) {
        try {
            // A group without a line comes back as the pending text, so all three combos receive a
            // text whenever the query succeeds.
            const LabGroups g = GroupsFromLabResults(AdmissionBloodGroupResults(c, CurrentZYID));
            // Replaces the whole list by the one text, because a lab result or the pending text
            // need not be among the listed group names and selectText would then show nothing.
            // Values gets the same entry to stay parallel to the items.
            const auto put = [](TExpandComboBox* combo, const QString& text) {
                combo->clear();
                combo->Values.clear();
                combo->addItem(text);
                combo->Values << text;
                combo->setCurrentIndex(0);
            };
            put(cbbzdxx00, g.forward);
            put(cbbfdxx00, g.reverse);
            put(cbbrhxx00, g.rh);
        } catch (const db::DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
    if (!CurrentBRID.isEmpty() && fromLabSystem) {
        try {
            QStringList names;
            for (const auto& r : c.rows(QStringLiteral("SELECT XXMC00 FROM vw_xk_xxbm00")))
                names << r.value("XXMC00").toString().trimmed();
            const qint64 brid = CurrentBRID.toLongLong();
            // The first result that contains a known group name decides both ABO combos. If the
            // first result names none and the second does, the second is used and later ones are
            // not looked at.
            for (const auto& r : PatientLabResults(c, brid, QStringLiteral("ABO"))) {
                const QString group = AboGroupInResult(r.value("JYJG00").toString(), names);
                if (!group.isEmpty()) {
                    selectText(cbbzdxx00, group);
                    selectText(cbbfdxx00, group);
                    break;
                }
            }
            // Only the first result counts, and it shows only when its text is exactly one of the
            // two list entries, apart from outer blanks.
            const auto screen = PatientLabResults(c, brid, QStringLiteral("KTSC"));
            if (!screen.isEmpty())
                selectText(cbbtyktsc, screen.first().value("JYJG00").toString());
            // With no Rh names in the view the combo has nothing to select, so the query is
            // spared. The Rh text is taken from BGJYJG, not from JYJG00 as for the other two
            // items.
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VW_XK_RHXXBM")).toInt() > 0) {
                const auto rh = PatientLabResults(c, brid, QStringLiteral("Rh(D)"));
                if (!rh.isEmpty())
                    selectText(cbbrhxx00, rh.first().value("BGJYJG").toString());
            }
        } catch (const db::DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
}

// Collects the page into a record, then inserts or updates it by mode. Add stays open for the next
// patient; edit runs CheckBloodTypeInput first and closes after saving unless the report is to be
// printed.
void TFrmXK_BRJBXX_EDIT::btnbc0000Click() {
    if (RadMZH->isChecked()) {
        CurrentMZZYBZ = QStringLiteral("门诊");
        // Outpatients have no medical record number, so "0" is stored in its place.
        if (edtmrn000->text().trimmed().isEmpty())
            edtmrn000->setText(QStringLiteral("0"));
    } else {
        CurrentMZZYBZ = QStringLiteral("住院");
    }
    PatientRecord r;
    r.mrn = edtmrn000->text();
    r.patientClass = CurrentMZZYBZ;
    r.number = edtzyh000->text();
    r.name = edtxm0000->text();
    r.sex = cbbxb0000->currentText();
    r.birthDate = edtcsrq00->text();
    r.forwardGroup = cbbzdxx00->currentText();
    r.reverseGroup = cbbfdxx00->currentText();
    r.rhGroup = cbbrhxx00->currentText();
    r.antibodyScreen = cbbtyktsc->currentText();
    r.antibodyIdentification = edttyktjd->text();
    r.recheckerName = IEdtFJZ->currentText();
    r.reportDate = dayText(dtpJYBGRQ->date());
    r.reportTime = dtpJYBGSJ->time().toString(QStringLiteral("HH:mm:ss"));
    db::Connection& c = HisDB();
    if (m_mode == QLatin1String("add")) {
        // A typed number alone is not enough: a lookup, an order or a card must have supplied the
        // patient id. Otherwise nothing is saved and no message appears.
        if (edtzyh000->text().trimmed().isEmpty() || CurrentBRID.isEmpty())
            return;
        if (!IEdtJYZ->chosenId().isEmpty())
            CurrentJYYGBH = IEdtJYZ->chosenId();
        r.brid = CurrentBRID.toLongLong();
        r.testerId = CurrentJYYGBH;
        try {
            // Insert and commit share one try block, so a failure of either rolls back and leaves
            // the page filled for another attempt.
            InsertPatientRecord(c, r);
            ExecGeneralSQL(QStringLiteral("Commit"));
        } catch (const db::DbError& e) {
            c.rollback();
            ShowMessageDialog(QStringLiteral("保存数据出错!"), e.message());
            return;
        }
        ShowInfo(QStringLiteral("增加患者基本信息成功!"));
        // The next patient starts from empty fields, not from this patient's groups.
        ClearPatient();
        // ClearPatient resets widgets only; the ids are emptied here so that the next save cannot
        // reuse this patient or tester.
        CurrentBRID.clear();
        CurrentJYYGBH.clear();
        // Queries the ward orders again now that this patient has a record.
        bsSkinButton8Click();
        edtzyh000->setFocus();
        return;
    }
    const BloodBankContext& ctx = CurrentBloodBankContext();
    BloodGroupCheckParams params;
    params.recheckerMayBeEmpty = BloodBankParam(QStringLiteral("XK_XXFJZSFKK"), QStringLiteral("N"));
    params.onlyTesterMayChange = BloodBankParam(QStringLiteral("XK_XXSFYXXG"), QStringLiteral("N"));
    BloodGroupCheck check;
    try {
        // The check receives the tester's name as shown, while the number to store is settled only
        // after it has passed.
        check = CheckBloodTypeInput(c, {r.forwardGroup, r.reverseGroup, r.rhGroup, IEdtJYZ->currentText(), r.recheckerName}, params,
                                    CurrentBRID.toLongLong(), ctx.userId);
    } catch (const db::DbError& e) {
        c.rollback();
        ShowMessageDialog(QStringLiteral("修改数据出错!"), e.message());
        return;
    }
    if (!check.passed()) {
        ShowPlainMessage(check.message);
        // The order must follow BloodGroupField, whose value is the index: a failed Rh check is 3
        // and focuses cbbrhxx00. None is 0 and has no widget.
        QWidget* focus[] = {nullptr, cbbzdxx00, cbbfdxx00, cbbrhxx00, IEdtJYZ, IEdtFJZ};
        if (QWidget* w = focus[int(check.field)])
            w->setFocus();
        return;
    }
    r.brid = CurrentBRID.toLongLong();
    // A row chosen in the lookup wins; otherwise the number that FormShow settled for the tester
    // is stored.
    r.testerId = IEdtJYZ->chosenId().isEmpty() ? CurrentJYYGBH : IEdtJYZ->chosenId();
    try {
        UpdatePatientRecord(c, r);
        ExecGeneralSQL(QStringLiteral("Commit"));
    } catch (const db::DbError& e) {
        c.rollback();
        ShowMessageDialog(QStringLiteral("修改数据出错!"), e.message());
        return;
    }
    ShowInfo(QStringLiteral("修改患者基本信息成功!"));
    // Must precede the printing below, which would otherwise see the old snapshot and refuse the
    // record just saved.
    m_savedFields = recordFields();
    // With printing switched on the dialog stays open after the preview; otherwise saving closes
    // it as accepted.
    if (BloodBankParam(QStringLiteral("XK_XXJDPRINT"), QStringLiteral("0")) == QLatin1String("1"))
        bsSkinPrintClick();
    else
        accept();
}

void TFrmXK_BRJBXX_EDIT::bsSkinPrintClick() {
    // The report is read from the database: what is on the page must be stored first, or the
    // paper would show other groups than the screen.
    if (hasUnsavedRecord()) {
        ShowInfo(QStringLiteral("患者基本信息尚未保存，请先保存再打印!"));
        return;
    }
    const QString file = BloodBankReportFile(QStringLiteral("血库血型鉴定结果.fr3"));
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("血型鉴定结果报告模版文件不存在!"));
        return;
    }
    BloodBankReportJob job;
    job.definitionFile = file;
    job.dataSetName = QStringLiteral("frxDBDataset1");
    try {
        // A request number selects the report of that request; without one the report covers the
        // patient given to SetBRID00.
        if (!CurrentSQDH.trimmed().isEmpty())
            job.rows = HisDB().rows(QStringLiteral("SELECT * FROM VW_XK_SXJYBGD WHERE SQDH00 = :SQDH00"),
                                    {{QStringLiteral("SQDH00"), CurrentSQDH.trimmed()}});
        else
            job.rows = HisDB().rows(QStringLiteral("SELECT * FROM VW_XK_SXBGD WHERE BRID00 = :BRID00"),
                                    {{QStringLiteral("BRID00"), m_brid00.toLongLong()}});
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    job.memos.insert(QStringLiteral("Memo1"), CurrentBloodBankContext().hospitalName + QStringLiteral("输血科检验报告单"));
    BloodBankReportPreview()(job);
}

// Accepting, rejecting and closing a QDialog all end in done, so the globals are emptied in one
// place. An admission left in CurrentZYID would let the next patient's prefill take groups from
// someone else's lab results.
void TFrmXK_BRJBXX_EDIT::done(int result) {
    CurrentZYID = 0;
    CurrentSQDH.clear();
    CurrentJYYGBH.clear();
    TPatientOrderDialog::done(result);
}
