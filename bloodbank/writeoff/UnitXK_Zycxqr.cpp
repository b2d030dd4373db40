#include "bloodbank/writeoff/UnitXK_Zycxqr.h"

#include "app/CardReading.h"
#include "app/DataModule.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "bloodbank/FormParts.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/writeoff/UnitZYSF_YJJTK0_TKSH00_REG000.h"
#include "bloodbank/writeoff/WriteOff.h"
#include "controls/ControlMessages.h"
#include "controls/ExpandComboBox.h"
#include "controls/UserMaskEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kInpatient = QStringLiteral("住院");
const QString kOutpatient = QStringLiteral("门诊");

QLineEdit* infoBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    e->setPalette(p);
    return e;
}

QTableView* rowGrid(QWidget* parent, const char* name, TRowsTableModel* model) {
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setModel(model);
    return g;
}

} // namespace

TfrmXK_Zycxqr::TfrmXK_Zycxqr(QWidget* parent) : TfrmXK_Zycxqr(parent, false) {}

TfrmXK_Zycxqr::TfrmXK_Zycxqr(QWidget* parent, bool outpatient) : TfrmOperateModel(parent), m_outpatient(outpatient) {
    setObjectName(outpatient ? QStringLiteral("frmXK_Mzcxqr") : QStringLiteral("frmXK_Zycxqr"));
    setWindowTitle(outpatient ? QStringLiteral("门诊医技项目冲销确认") : QStringLiteral("住院医技项目冲销确认"));
    setWindowState(Qt::WindowMaximized);
    build();
    // FormCreate
    UMEdtZYHGHH->clear();
    ClearPatient();
    QryGetYJYWMX->clear();
    SetClass(kOutpatient);
}

void TfrmXK_Zycxqr::build() {
    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    TBtnArrange = NamedButton(toolBar, "TBtnArrange", QStringLiteral("确认(&Q)"), bar);
    BtnReadCard = NamedButton(toolBar, "BtnReadCard", QStringLiteral("读卡(&K)"), bar);
    TlBtnRefresh = NamedButton(toolBar, "TlBtnRefresh", QStringLiteral("刷新(&R)"), bar);
    TlBtnYcx = NamedButton(toolBar, "TlBtnYcx", QStringLiteral("已冲销(&Y)"), bar);
    TlBtnCX = NamedButton(toolBar, "TlBtnCX", QStringLiteral("撤消(&C)"), bar);
    TBtnHelp = NamedButton(toolBar, "TBtnHelp", QStringLiteral("帮助(&H)"), bar);
    TBtnExit = NamedButton(toolBar, "TBtnExit", QStringLiteral("退出(&X)"), bar);
    for (QPushButton* b : {BtnReadCard, TlBtnRefresh, TlBtnYcx, TlBtnCX, TBtnHelp})
        b->setVisible(false);
    bar->addStretch();

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelPatient"));
    auto* g = new QGridLayout(panel);
    LblZYHGHH = new QLabel(m_outpatient ? QStringLiteral("门诊号") : QStringLiteral("住院号"), panel);
    LblZYHGHH->setObjectName(QStringLiteral("LblZYHGHH"));
    UMEdtZYHGHH = new TUserMaskEdit(panel);
    UMEdtZYHGHH->setObjectName(QStringLiteral("UMEdtZYHGHH"));
    EdtXM = infoBox(panel, "EdtXM");
    EdtXB = infoBox(panel, "EdtXB");
    EdtNL = infoBox(panel, "EdtNL");
    EdtCH = infoBox(panel, "EdtCH");
    EdtKB = infoBox(panel, "EdtKB");
    EdtFB = infoBox(panel, "EdtFB");
    CmbZH = new TExpandComboBox(panel);
    CmbZH->setObjectName(QStringLiteral("CmbZH"));
    // Room for the account and its balance ("住院2210.00").
    CmbZH->setMinimumContentsLength(11);
    CmbZH->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QPalette p = CmbZH->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    CmbZH->setPalette(p);
    CmbBRLB = new QComboBox(panel);
    CmbBRLB->setObjectName(QStringLiteral("CmbBRLB"));
    CmbBRLB->addItems({kOutpatient, kInpatient});
    CmbBRLB->setVisible(false);
    LblKH = new QLabel(QStringLiteral("卡号"), panel);
    LblKH->setObjectName(QStringLiteral("LblKH"));
    EdtKH = new QLineEdit(panel);
    EdtKH->setObjectName(QStringLiteral("EdtKH"));
    g->addWidget(LblZYHGHH, 0, 0);
    g->addWidget(UMEdtZYHGHH, 0, 1);
    g->addWidget(LblKH, 0, 2);
    g->addWidget(EdtKH, 0, 3);
    const QList<QPair<QString, QWidget*>> boxes = {{QStringLiteral("姓名"), EdtXM}, {QStringLiteral("性 别"), EdtXB},
                                                   {QStringLiteral("年龄"), EdtNL}, {QStringLiteral("床号"), EdtCH},
                                                   {QStringLiteral("科别"), EdtKB}, {QStringLiteral("费别"), EdtFB},
                                                   {QStringLiteral("账户"), CmbZH}};
    auto* info = new QHBoxLayout;
    for (const auto& [caption, box] : boxes) {
        info->addWidget(new QLabel(caption, panel));
        info->addWidget(box);
    }
    g->addLayout(info, 1, 0, 1, 6);
    root->addWidget(panel);

    QryGetYJYW00 = new TRowsTableModel(this);
    QryGetYJYW00->setObjectName(QStringLiteral("QryGetYJYW00"));
    QList<TRowsTableModel::Column> upper = {{"CXDJH0", "被冲单据号"}, {"YJDJH0", "单据号"}};
    if (m_outpatient)
        upper << TRowsTableModel::Column{"GHH000", "挂号号"};
    else
        upper << TRowsTableModel::Column{"ZYH000", "住院号"};
    upper.append({{"BRXM00", "病人姓名"}, {"XB0000", "性别"}, {"KDRQ00", "开单日期"}, {"KDSJ00", "开单时间"},
                  {"KDKSMC", "开单科室"}, {"KDYSXM", "开单医生"}});
    if (!m_outpatient)
        upper << TRowsTableModel::Column{"ZJE000", "总金额"};
    QryGetYJYW00->setColumns(upper);
    DBGrid5 = rowGrid(this, "DBGrid5", QryGetYJYW00);
    root->addWidget(DBGrid5, 2);
    QryGetYJYWMX = new TRowsTableModel(this);
    QryGetYJYWMX->setObjectName(QStringLiteral("QryGetYJYWMX"));
    QryGetYJYWMX->setColumns({{"YJDJH0", "单据号"}, {"SFXMMC", "项目名称"}, {"XMDJ00", "收费标准"}, {"XMSL00", "数量"},
                              {"AMOUNT", "合计金额"}, {"ZFJE00", "现金支付"}, {"JZJE00", "记账金额"}, {"GFJE00", "其它支付"},
                              {"CXBZ00", "冲销标志"}});
    DBGrid3 = rowGrid(this, "DBGrid3", QryGetYJYWMX);
    root->addWidget(DBGrid3, 1);

    UMEdtZYHGHH->installEventFilter(this);
    EdtKH->installEventFilter(this);
    connect(TBtnArrange, &QPushButton::clicked, this, &TfrmXK_Zycxqr::TBtnArrangeClick);
    connect(BtnReadCard, &QPushButton::clicked, this, &TfrmXK_Zycxqr::BtnReadCardClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(UMEdtZYHGHH, &QLineEdit::textChanged, this, &TfrmXK_Zycxqr::UMEdtZYHGHHChange);
    connect(DBGrid5->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmXK_Zycxqr::srcGetYJYW00DataChange);
    connect(QryGetYJYW00, &QAbstractItemModel::modelReset, this, &TfrmXK_Zycxqr::srcGetYJYW00DataChange);
}

void TfrmXK_Zycxqr::SetClass(const QString& text) { CmbBRLB->setCurrentIndex(CmbBRLB->findText(text)); }

void TfrmXK_Zycxqr::FormShow() {
    TfrmOperateModel::FormShow();
    if (m_outpatient) {
        SetupCardInputControls(BtnReadCard, EdtKH, EdtXM->palette().color(QPalette::Base));
        LblKH->setVisible(EdtKH->isVisibleTo(this));
        SetClass(kOutpatient);
        if (EdtKH->isVisibleTo(this) && EdtKH->isEnabled())
            EdtKH->setFocus();
        else
            UMEdtZYHGHH->setFocus();
    } else {
        BtnReadCard->setVisible(false);
        EdtKH->setVisible(false);
        LblKH->setVisible(false);
        UMEdtZYHGHH->setFocus();
        SetClass(kInpatient);
    }
}

void TfrmXK_Zycxqr::FormActivate() {
    // The inpatient window reads the list again when a number is present; the outpatient
    // window has no activation step.
    if (!m_outpatient && !UMEdtZYHGHH->text().trimmed().isEmpty())
        QueryItems();
}

bool TfrmXK_Zycxqr::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == UMEdtZYHGHH && enter) {
            UMEdtZYHGHHKeyDown();
            return true;
        }
        if (watched == EdtKH && m_outpatient) {
            const QChar ch = enter ? QChar(u'\r') : (key->text().isEmpty() ? QChar() : key->text().at(0));
            if (ch.isNull())
                return TfrmOperateModel::eventFilter(watched, event);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool read = ReadSwipeCard(QStringLiteral("1"), QStringLiteral("0"), EdtKH, ch);
            QApplication::restoreOverrideCursor();
            if (read && enter) {
                FillFromCard(CardPatientId.trimmed().toLongLong(), false);
                return true;
            }
            return enter;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

void TfrmXK_Zycxqr::UMEdtZYHGHHChange() {
    ClearPatient();
    m_cardMark = false;
    // Another patient: the card number read for the last one goes.
    if (m_outpatient)
        EdtKH->clear();
}

void TfrmXK_Zycxqr::UMEdtZYHGHHKeyDown() {
    m_cardMark = false;
    // A typed number here is an outpatient number: a card read sets the class for its own
    // holder only, so an inpatient's card does not leave the window looking up inpatients.
    if (m_outpatient)
        SetClass(kOutpatient);
    LookupPatient();
    QueryItems();
}

void TfrmXK_Zycxqr::ClearPatient() {
    for (QLineEdit* e : {EdtXM, EdtXB, EdtNL, EdtCH, EdtKB, EdtFB})
        e->clear();
    CmbZH->clear();
    CmbZH->Values.clear();
}

void TfrmXK_Zycxqr::ResetForm() {
    ClearPatient();
    QryGetYJYW00->close();
    QryGetYJYWMX->close();
    m_patientId = -1;
}

void TfrmXK_Zycxqr::LookupPatient() {
    ClearPatient();
    m_number = UMEdtZYHGHH->text().trimmed();
    if (m_number.isEmpty() || m_number == QLatin1String("0")) {
        m_visitId = 0;
        m_patientId = 0;
        return;
    }
    const bool cardMark = m_cardMark;
    writeoff::ConfirmPatient p;
    try {
        p = writeoff::LookupConfirmPatient(HisDB(), m_number, CmbBRLB->currentText() == kInpatient);
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        ResetForm();
        return;
    }
    m_visitId = p.visitId;
    m_patientId = p.patientId;
    {
        const QSignalBlocker quiet(UMEdtZYHGHH);
        UMEdtZYHGHH->setText(p.number);
    }
    EdtXM->setText(p.name);
    EdtXB->setText(p.sex);
    EdtNL->setText(p.age);
    EdtCH->setText(p.bed);
    EdtKB->setText(p.department);
    EdtFB->setText(p.insuranceName);
    if (CmbBRLB->currentText() != kOutpatient) {
        CmbZH->addItem(kInpatient + p.inpatientBalance);
        CmbZH->Values << kInpatient;
    } else {
        CmbZH->addItem(kOutpatient + p.outpatientBalance);
        CmbZH->Values << kOutpatient;
    }
    CmbZH->setCurrentIndex(0);
    m_cardMark = cardMark;
}

void TfrmXK_Zycxqr::FillFromCard(qint64 patientId, bool feeClassFromInsurance) {
    ClearPatient();
    m_patientId = static_cast<double>(patientId);
    if (patientId == 0) {
        ShowWarning(QStringLiteral("无效卡"));
        return;
    }
    m_cardMark = true;
    writeoff::ConfirmPatient p;
    try {
        p = writeoff::LookupConfirmPatientById(HisDB(), patientId);
    } catch (const db::DbError& e) {
        ShowMessageDialog(windowTitle(), e.message());
        ResetForm();
        m_cardMark = false;
        QueryItems();
        return;
    }
    m_visitId = p.visitId;
    m_patientId = p.patientId;
    SetClass(p.kind == QLatin1String("0") ? kOutpatient : p.kind == QLatin1String("1") ? kInpatient : QString());
    {
        const QSignalBlocker quiet(UMEdtZYHGHH);
        UMEdtZYHGHH->setText(p.number);
    }
    m_number = p.number;
    EdtXM->setText(p.name);
    EdtXB->setText(p.sex);
    EdtNL->setText(p.age);
    EdtCH->setText(p.bed);
    EdtKB->setText(p.department);
    EdtFB->setText(feeClassFromInsurance ? p.insuranceName : p.feeClassName);
    CmbZH->addItem(kOutpatient + p.outpatientBalance);
    CmbZH->addItem(kInpatient + p.inpatientBalance);
    CmbZH->Values = {kOutpatient, kInpatient};
    CmbZH->selectValue(CmbBRLB->currentText());
    QueryItems();
}

void TfrmXK_Zycxqr::BtnReadCardClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString cardNo, accountNo, patientId;
    qint64 employeeId = 0;
    const bool read = ReadICCardInfo(QStringLiteral("1"), cardNo, employeeId, accountNo, patientId);
    QApplication::restoreOverrideCursor();
    if (!read)
        return;
    FillFromCard(patientId.trimmed().toLongLong(), true);
}

void TfrmXK_Zycxqr::QueryItems() {
    const writeoff::Select s = writeoff::CorrectionsSelect(!m_outpatient, m_patientId, LoginDeptId);
    try {
        QryGetYJYW00->setRows(HisDB().rows(s.sql, s.params));
    } catch (const db::DbError& e) {
        QryGetYJYW00->close();
        ShowMessageDialog(windowTitle(), e.message());
        return;
    }
    if (QryGetYJYW00->rowCount() > 0)
        DBGrid5->selectRow(0);
}

int TfrmXK_Zycxqr::CurrentRow() const {
    const int row = DBGrid5->currentIndex().row();
    return row >= 0 && row < QryGetYJYW00->rowCount() ? row : -1;
}

void TfrmXK_Zycxqr::srcGetYJYW00DataChange() {
    const int row = CurrentRow();
    if (row < 0) {
        QryGetYJYWMX->clear();
        return;
    }
    const writeoff::Select s = writeoff::ChargeLinesSelect(QryGetYJYW00->value(row, QStringLiteral("YJDJH0")).toLongLong());
    try {
        QryGetYJYWMX->setRows(HisDB().rows(s.sql, s.params));
    } catch (const db::DbError& e) {
        QryGetYJYWMX->close();
        ShowMessageDialog(windowTitle(), e.message());
    }
}

bool TfrmXK_Zycxqr::CheckCardRequired() {
    if (m_cardMark)
        return true;
    const int row = CurrentRow();
    if (row >= 0 && HasActiveCard(QryGetYJYW00->text(row, QStringLiteral("BRID00")))) {
        ShowError(QStringLiteral("持卡门诊病人必需读卡！"));
        return false;
    }
    return true;
}

void TfrmXK_Zycxqr::ConfirmCorrection() {
    const int row = CurrentRow();
    TfrmZYSF_YJJTK0_TKSH00_REG000 dialog(this);
    dialog.SetAuditKind(QStringLiteral("更正"));
    if (RunControlDialog(dialog) != QDialog::Accepted)
        return;
    db::Connection& c = HisDB();
    const writeoff::ConfirmResult r = writeoff::ConfirmCorrection(
        c, !m_outpatient, QryGetYJYW00->value(row, QStringLiteral("YJDJH0")).toLongLong(),
        QryGetYJYW00->value(row, QStringLiteral("CXDJH0")).toLongLong(), LoginUserId, LoginUserName, LoginDeptId,
        dialog.edTKSHR0->text().trimmed(), dialog.edTKYY00->currentText());
    if (!r.ok()) {
        c.rollback(); // the procedure's refusal leaves nothing behind
        ShowMessageDialog(QStringLiteral("操作失败"), r.userMessage, r.systemMessage);
        return;
    }
    Messages().showBox(QStringLiteral("非处方项目更正处理成功!"), QStringLiteral("恭喜"), MessageService::Icon::Question);
}

void TfrmXK_Zycxqr::TBtnArrangeClick() {
    const int row = CurrentRow();
    if (!QryGetYJYW00->isOpen() || QryGetYJYW00->rowCount() == 0 || row < 0)
        return;
    db::Connection& c = HisDB();
    // The procedure commits its own work: it must neither commit nor lose another window's.
    if (c.inTransaction()) {
        ShowWarning(QStringLiteral("还有未保存的数据，请先保存或取消后再进行冲销确认！"));
        return;
    }
    // the row after the confirmed one, found again by its document after the reload
    const QString next = QryGetYJYW00->text(row + 1, QStringLiteral("YJDJH0"));
    try {
        if (m_outpatient && !CheckCardRequired())
            return;
        ConfirmCorrection();
    } catch (const db::DbError& e) {
        c.rollback();
        ShowMessageDialog(QStringLiteral("系统操作失败!"), e.message());
    }
    QueryItems();
    if (QryGetYJYW00->rowCount() == 0)
        return;
    const int found = next.isEmpty() ? -1 : QryGetYJYW00->locate(QStringLiteral("YJDJH0"), next);
    DBGrid5->selectRow(found >= 0 ? found : QryGetYJYW00->rowCount() - 1);
}
