/*
 * Runs the issue of cross-matched bags for one patient at a time. A typed number, the picker and
 * the number handed over by the cross-match window all lead to LoadPatientRequests, which lists
 * the patient's requests in state '2' and selects the first. RequestChanged then shows the summary
 * of the current request and loads its match rows, and m_scan is rebuilt from those rows at each
 * load. Issue checks the scans where the settings ask for it, gathers the input for RunIssue and,
 * once the bags are issued, loads the patient again.
 */
#include "bloodbank/crossmatch/UnitXK_FX0000.h"

#include "app/DataModule.h"
#include "bloodbank/crossmatch/StaffLookup.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/CrossMatchSettings.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/PatientBar.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/patients/UnitXK_BRXXCX.h"
#include "controls/SkinInputEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Save in the cross-match window fills this before it opens the issue window; FormActivate takes
// the number and puts "XXXX" back.
QString IssueHandOverInpatientNo = QStringLiteral("XXXX");

TfrmXK_FX0000::TfrmXK_FX0000(QWidget* parent) : TMatchRequestWindow("frmXK_FX0000", QStringLiteral("发血"), parent) {
    Documents = IssueDocuments::Standard();
    auto* root = new QVBoxLayout(this);
    root->addWidget(patientBar);
    root->addWidget(RequestPanel({{"MZZYBZ", "类别"}, {"BRXM00", "病人姓名"}, {"ZYH000", "住院号/门诊号"}, {"XX0000", "血型"},
                                  {"KSMC00", "科室"}, {"CH0000", "床号"}, {"SFJWSX", "输血史"}, {"LCZDMC", "临床诊断"},
                                  {"SXSZ00", "输血性质"}, {"SXCF00", "输血成份"}, {"SXSL00", "预定量"}, {"SXDW00", "单位"},
                                  {"PXRQSJ", "配血日期"}, {"PXRXM0", "配血人"}, {"PXFHXM", "配血复核人"}, {"CXRXM0", "抽血样者"},
                                  {"CYRQSJ", "采样日期"}, {"SQYSXM", "申请医生"}, {"SHYSXM", "审核医生"}, {"SQRQSJ", "申请日期"},
                                  {"YJSRRQ", "预计输血时间"}}),
                     1);

    auto* detailHeadBox = new QWidget;
    auto* detailHead = new QHBoxLayout(detailHeadBox);
    detailHead->setContentsMargins(0, 0, 0, 0);
    detailHead->addWidget(new QLabel(QStringLiteral("申请单明细:")));
    detailHead->addWidget(new QLabel(QStringLiteral("取血人")));
    // Unlike the lookups of the cross-match window, which filter on ygbh00<>0 alone, the
    // collector's filter also leaves out staff whose czbz00 is '2'.
    SInpQXR = StaffLookup("SInpQXR", QStringLiteral("ygbh00<>0  and  czbz00<>'2'"), 120);
    detailHead->addWidget(SInpQXR);
    LabXDBH = new QLabel(QStringLiteral("血袋号："));
    LabXDBH->setObjectName(QStringLiteral("LabXDBH"));
    detailHead->addWidget(LabXDBH);
    sEdtXDBH = new QLineEdit;
    sEdtXDBH->setObjectName(QStringLiteral("sEdtXDBH"));
    sEdtXDBH->setMaximumWidth(160);
    detailHead->addWidget(sEdtXDBH);
    // The bag box stays hidden until FormShow finds the scanning parameter set to "Y".
    LabXDBH->hide();
    sEdtXDBH->hide();
    detailHead->addStretch();
    root->addWidget(MatchPanel(detailHeadBox), 1);
    DBGridJCPX->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridJCPX->setSelectionBehavior(QAbstractItemView::SelectRows);
    QueryJCPX->showColumns(DBGridJCPX, false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    TBtnSave = new QPushButton(QStringLiteral("发血(&S)"));
    TBtnSave->setObjectName(QStringLiteral("TBtnSave"));
    TBtnExit = new QPushButton(QStringLiteral("退出(&X)"));
    TBtnExit->setObjectName(QStringLiteral("TBtnExit"));
    buttons->addWidget(TBtnSave);
    buttons->addWidget(TBtnExit);
    root->addLayout(buttons);

    connect(sEdtZYH, &QLineEdit::returnPressed, this, &TfrmXK_FX0000::LoadPatientRequests);
    connect(patientBar->bsCX, &QPushButton::clicked, this, &TfrmXK_FX0000::OpenPicker);
    connect(sEdtXDBH, &QLineEdit::returnPressed, this, &TfrmXK_FX0000::ScanBag);
    connect(TBtnSave, &QPushButton::clicked, this, [this] { Issue(); });
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
}

// PrepareFirstShow comes first and FormActivate last, so a patient handed over is loaded into a
// window that already shows the right controls.
void TfrmXK_FX0000::FormShow() {
    PrepareFirstShow();
    if (ParamXK_FXSFXYYZXDBH == QLatin1String("Y")) {
        LabXDBH->show();
        sEdtXDBH->show();
        m_scan.unmatchedBags.clear();
    }
    FormActivate();
}

// The marker is reset before the load, so activating the window again does not load the same
// patient twice and overwrite a number typed since. The edit is filled first because
// LoadPatientRequests takes its number from there.
void TfrmXK_FX0000::FormActivate() {
    if (IssueHandOverInpatientNo == QLatin1String("XXXX"))
        return;
    sEdtZYH->setText(IssueHandOverInpatientNo);
    IssueHandOverInpatientNo = QStringLiteral("XXXX");
    LoadPatientRequests();
}

void TfrmXK_FX0000::LoadPatientRequests() {
    if (sEdtZYH->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("该住院号不存在!"));
        return;
    }
    try {
        if (LoadPatient(QStringLiteral("该住院号不存在!")).isEmpty())
            return;
        // The select binds m_patientId, so LoadPatient has to succeed before it. Only state '2' is
        // listed here, while the cross-match window lists '0', '1' and '2'.
        QuerySQD->open(HisDB().exec(
            QStringLiteral("SELECT * FROM VW_XK_SXSQ00 WHERE BRID00 = :BRID00 AND SQZT00 = '2' ORDER BY SQDH00"),
            {{QStringLiteral("BRID00"), m_patientId}}));
        QuerySQD->fetchAll();
    } catch (const db::DbError& e) {
        ShowError(e.message());
        return;
    }
    // Without requests the scan state is emptied along with the grid, so that bags of the patient
    // shown before cannot count for this one.
    if (QuerySQD->rowCount() == 0) {
        LabSQD->clear();
        QueryJCPX->close();
        m_scan.reset({});
        return;
    }
    SelectRequest(0);
}

void TfrmXK_FX0000::RequestChanged() {
    const QVariantMap r = CurrentRequest();
    if (r.isEmpty()) {
        QueryJCPX->close();
        return;
    }
    ShowRequestSummary();
    QueryMatchResults();
}

// Loads the match rows and starts the scan state afresh with their bag numbers, in row order.
// ScanBag and Issue rely on that order: a row number from m_scan is used directly as a row of
// QueryJCPX.
void TfrmXK_FX0000::QueryMatchResults() {
    const QVariantMap r = CurrentRequest();
    try {
        if (!r.isEmpty())
            QueryJCPX->load(HisDB(), r.value(QStringLiteral("SQDH00")).toString());
        else
            QueryJCPX->close();
    } catch (const db::DbError& e) {
        QueryJCPX->close();
        ShowError(e.message());
    }
    QStringList bags;
    for (const MatchRow& row : QueryJCPX->rows())
        bags << row.XDBH00;
    const QString unmatched = m_scan.unmatchedBags;
    m_scan.reset(bags);
    m_scan.unmatchedBags = unmatched; // only a refusal or a new showing empties the list
}

// A negative row means that no listed bag matched, and the marks then stay as they are. The box is
// emptied and focused either way, ready for the next bag.
void TfrmXK_FX0000::ScanBag() {
    const int row = m_scan.scan(sEdtXDBH->text());
    if (row >= 0)
        QueryJCPX->setMarks(m_scan.scanned);
    sEdtXDBH->clear();
    sEdtXDBH->setFocus();
}

// Returns a default IssueRun when the scan check refuses or there is nothing to issue; otherwise
// the result of RunIssue, whatever its outcome.
IssueRun TfrmXK_FX0000::Issue() {
    const IssueSettings settings = IssueSettingsFromParameters();
    if (settings.scanning) {
        // A refusal costs the user all scans made so far: the rows are loaded again, which resets
        // m_scan, and the unmatched bags are cleared separately because QueryMatchResults keeps
        // them.
        const ScanRefusal refusal = CheckIssueScan(m_scan);
        if (!refusal.message.isEmpty()) {
            if (refusal.row >= 0)
                DBGridJCPX->setCurrentIndex(QueryJCPX->index(refusal.row, 0));
            ShowWarning(refusal.message);
            QueryMatchResults();
            m_scan.unmatchedBags.clear();
            return {};
        }
    }
    const QVariantMap r = CurrentRequest();
    if (r.isEmpty() || QueryJCPX->rowCount() == 0)
        return {};
    IssueInput input;
    input.requestNo = r.value(QStringLiteral("SQDH00")).toString();
    input.requested = r.value(QStringLiteral("SXSL00"));
    input.requestUnit = r.value(QStringLiteral("SXDW00")).toString();
    input.rows = QueryJCPX->rows();
    input.collector = SInpQXR->text();
    input.userId = LoginUserId;
    input.badgeNo = LoginBadgeNo;
    input.deptId = LoginDeptId;
    const IssueRun run = RunIssue(HisDB(), input, settings, Documents);
    if (run.outcome == IssueRun::CollectorMissing) {
        SInpQXR->setFocus();
    } else if (run.outcome == IssueRun::Issued) {
        // The text and ResultList are emptied together, so the next issue does not start with the
        // previous collector. The reload then drops the request from the list if its state is no
        // longer '2'.
        SInpQXR->clear();
        SInpQXR->ResultList.clear();
        QueryJCPX->close();
        LoadPatientRequests();
    }
    return run;
}

// The inner block destroys the picker before the patient is loaded. The patient class is set ahead
// of LoadPatientRequests, and an empty PickedInpatientNo leaves the window as it was.
void TfrmXK_FX0000::OpenPicker() {
    {
        TFrmXK_BRXXCX picker(this);
        picker.SetQueryType(QStringLiteral("2"));
        picker.exec();
    }
    if (!PickedInpatientNo.isEmpty()) {
        sEdtZYH->setText(PickedInpatientNo);
        patientBar->SetPatientClass(PickedPatientClass);
        LoadPatientRequests();
    }
}
