#include "lab/UnitJY_jyjgcl_NEW.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "lab/BacteriaPanel.h"
#include "lab/BacteriaResults.h"
#include "lab/LabPanels.h"
#include "lab/LabSampleService.h"
#include "lab/LabWidgets.h"
#include "lab/ResultImages.h"
#include "lab/SampleApproval.h"
#include "lab/SampleArrangement.h"
#include "lab/UnitJY_JJZTS.h"
#include "lab/UnitJY_PLLR.h"
#include "lab/UnitJY_PLXG.h"
#include "lab/UnitJY_Password.h"
#include "lab/UnitJY_QFADD.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/labresult/LabResultLibrary.h"
#include "platform/reportengine/Report.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lab;

namespace {

const int kPaleYellow = 14680063;
const int kListColour = 16772846;
const int kHeaderRowHeight = 21;

enum ListColumn { LcYBH000, LcBRXM00, LcSECTOR, LcCUPNUM, LcZYHGHH, LcYXBZ00, LcCount };
const char* const kListFields[] = {"YBH000", "BRXM00", "SECTOR", "CUPNUM", "ZYHGHH", "YXBZ00"};
const int kPyrqRole = Qt::UserRole + 1;
const int kRecnoRole = Qt::UserRole + 2;

void paint(QWidget* w, bool enabled) {
    w->setEnabled(enabled);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, enabled ? TResultGridModel::ColorFromBgr(kPaleYellow) : TResultGridModel::ButtonFace());
    w->setPalette(p);
}

// The editor of a result cell: numeric items take only digits, ".", "-", "<" and ">"; list
// items offer their phrases.
class ResultDelegate : public QStyledItemDelegate {
public:
    ResultDelegate(TResultGridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString kind = m_model->row(index.row()).rec.JGLX00.trimmed();
        if (kind == QLatin1String("L")) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setObjectName(QStringLiteral("InpEdtJcjg"));
            auto& c = HisDB();
            auto rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = :ID ORDER BY XH0000"),
                               {{QStringLiteral("ID"), m_model->row(index.row()).rec.BGXMID}});
            if (rows.isEmpty())
                rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_DYFZB0 WHERE BGXMID = 0 AND LB0000 <> '2' ORDER BY XH0000"));
            for (const auto& r : rows)
                combo->addItem(r.value(QStringLiteral("MC0000")).toString());
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        if (kind == QLatin1String("N"))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.<>\\-]*")), edit));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TResultGridModel* m_model;
};

QLineEdit* lineEdit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

TExpandComboBox* valueCombo(QWidget* parent, const char* name, bool editable = false) {
    auto* c = new TExpandComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

void fillCombo(TExpandComboBox* combo, const QList<QVariantMap>& rows, const QString& item, const QString& value,
               bool blankFirst = false) {
    combo->clear();
    combo->Values.clear();
    if (blankFirst) {
        combo->addItem(QString());
        combo->Values << QString();
    }
    for (const auto& r : rows) {
        combo->addItem(r.value(item).toString());
        combo->Values << r.value(value).toString();
    }
}

bool digitsOnly(const QString& text) {
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A focus change inside the window: neither a lookup's popup opening nor another window
// (a message box) taking the focus.
bool leavesField(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// A key that opens a header lookup: a digit, a letter, a blank or a keypad key, without Alt,
// Shift or Ctrl. Gives the character the lookup starts with (none for a keypad operator).
bool lookupKey(const QKeyEvent* key, QString* typed) {
    if (key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const int k = key->key();
    const bool keypadOperator = (key->modifiers() & Qt::KeypadModifier) &&
                                (k == Qt::Key_Asterisk || k == Qt::Key_Plus || k == Qt::Key_Comma || k == Qt::Key_Minus ||
                                 k == Qt::Key_Period || k == Qt::Key_Slash);
    if (!((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Space || keypadOperator))
        return false;
    const QString t = key->text();
    const bool plainChar = t.size() == 1 && t.at(0).unicode() < 0x80 && (t.at(0).isLetterOrNumber() || t == u' ' || t == u'.');
    *typed = plainChar ? t : QString();
    return true;
}

void setFixedItems(TExpandComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->Values.clear();
    for (const QString& it : items) {
        const int bar = int(it.indexOf(u'|'));
        combo->addItem(it);
        combo->Values << it.left(bar);
    }
}

} // namespace

TFrmJY_jyjgcl_NEW::TFrmJY_jyjgcl_NEW(QWidget* parent) : TfrmOperateModel(parent) {
    setObjectName(QStringLiteral("FrmJY_jyjgcl_NEW"));
    setWindowTitle(LabWindowCaption());
    setAttribute(Qt::WA_DeleteOnClose);
    m_results = new TResultGridModel(HisDB(), this);
    buildUi();
    // FormCreate
    CmbGL->setCurrentIndex(0);
    RGZt->button(ModePending)->setChecked(true);
    fillCombo(Edt_BZ, HisDB().rows(QStringLiteral("SELECT ID0000, MC0000 FROM JY_DYFZB0 WHERE LB0000 = '2' ORDER BY MC0000")),
              QStringLiteral("MC0000"), QStringLiteral("ID0000"), true);
}

void TFrmJY_jyjgcl_NEW::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left column: category, date and the header.
    auto* left = new QWidget(this);
    left->setFixedWidth(250);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QFormLayout;
    CmbGL = new QComboBox(left);
    CmbGL->setObjectName(QStringLiteral("CmbGL"));
    CmbGL->addItems({QStringLiteral("所有"), QStringLiteral("门诊"), QStringLiteral("住院"), QStringLiteral("体检")});
    DTP = new QDateEdit(QDate::currentDate(), left);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    top->addRow(QStringLiteral("过滤类别"), CmbGL);
    top->addRow(QStringLiteral("排样日期"), DTP);
    leftLayout->addLayout(top);
    leftLayout->addWidget(buildHeader(), 1);
    body->addWidget(left);

    // The result page control.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* resultPage = new QWidget(PageControl1);
    auto* resultLayout = new QHBoxLayout(resultPage);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    auto* gridColumn = new QVBoxLayout;
    PanelZLxm = new QLabel(resultPage);
    PanelZLxm->setObjectName(QStringLiteral("PanelZLxm"));
    PanelZLxm->setFrameShape(QFrame::Panel);
    PanelZLxm->setMinimumHeight(22);
    gridColumn->addWidget(PanelZLxm);
    tsGrid1 = new QTableView(resultPage);
    tsGrid1->setObjectName(QStringLiteral("tsGrid1"));
    tsGrid1->setModel(m_results);
    tsGrid1->setItemDelegateForColumn(TResultGridModel::ColResult, new ResultDelegate(m_results, tsGrid1));
    tsGrid1->setFont(QFont(QStringLiteral("宋体"), 10));
    tsGrid1->verticalHeader()->hide();
    tsGrid1->verticalHeader()->setDefaultSectionSize(20);
    tsGrid1->horizontalHeader()->setFixedHeight(20);
    tsGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    tsGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tsGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    const int widths[] = {20, 130, 60, 60, 90, 65, 40, 65};
    for (int c = 0; c < TResultGridModel::ColumnCount; ++c)
        tsGrid1->setColumnWidth(c, widths[c]);
    // A whole date "YYYYMMDD" in whatever font stands in for 宋体.
    tsGrid1->setColumnWidth(TResultGridModel::ColDate,
                            qMax(widths[TResultGridModel::ColDate],
                                 tsGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 10));
    for (int c = TResultGridModel::ColCompare; c <= TResultGridModel::ColDate; ++c)
        tsGrid1->setColumnHidden(c, true);
    gridColumn->addWidget(tsGrid1, 1);

    // The text editor of text results.
    Panel22 = new QWidget(resultPage);
    Panel22->setObjectName(QStringLiteral("Panel22"));
    auto* p22 = new QVBoxLayout(Panel22);
    ResultDemo = new QPlainTextEdit(Panel22);
    ResultDemo->setObjectName(QStringLiteral("ResultDemo"));
    p22->addWidget(ResultDemo);
    auto* p22Buttons = new QHBoxLayout;
    const auto [btnOK, BtnCancel] = AddOkCancel(p22Buttons, Panel22, "btnOK", "BtnCancel");
    p22->addLayout(p22Buttons);
    Panel22->hide();
    gridColumn->addWidget(Panel22);
    // The bacteria and antibiotic grids stand in for the result grid in the microbiology mode.
    const lab::BacteriaContext bacteriaContext{[this] { return listDate(); }, [this] { return viewMode(); },
                                               [this] { return CmbYbh->currentText().trimmed(); },
                                               [] { return LabWindowCaption(); },
                                               [this] { return listValue(listRow(), QStringLiteral("ZYHGHH")); },
                                               [this](const QString& comment) { ecmbBBBZ0->setEditText(comment); }};
    BacteriaPanel = new TBacteriaMode(HisDB(), bacteriaContext, resultPage);
    gridColumn->addWidget(BacteriaPanel->resultGroup(), 1);
    resultLayout->addLayout(gridColumn, 1);

    PC = new QTabWidget(resultPage);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setFixedWidth(330);
    PC->addTab(buildListPage(), QStringLiteral("列表"));
    ImagePage = new TResultImagePage(PC);
    ImagePage->setObjectName(QStringLiteral("TabSheetImage"));
    PC->addTab(ImagePage, QStringLiteral("图像"));
    PC->addTab(new QWidget(PC), QStringLiteral("比较"));
    PC->setTabVisible(2, false);
    PC->addTab(BacteriaPanel->antibioticPage(), QStringLiteral("细菌抗生素"));
    PC->addTab(BacteriaPanel->commentPage(), QStringLiteral("-评语-"));
    PC->setTabVisible(3, false);
    PC->setTabVisible(4, false);
    // 330 wide, or as wide as the list page needs: the five modes in one row and the urgent box
    // at the end of the barcode row stay whole with the screen's font.
    PC->setFixedWidth(qMax(330, PC->minimumSizeHint().width()));
    resultLayout->addWidget(PC);
    PageControl1->addTab(resultPage, QStringLiteral("检验结果处理"));
    PageControl1->addTab(new QWidget(PageControl1), QStringLiteral("沉渣镜检"));
    PageControl1->setTabVisible(1, false);
    body->addWidget(PageControl1, 1);

    // Bottom tool bar.
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
    };
    button(TBtnConfirm, "TBtnConfirm", QStringLiteral("审核"));
    button(TBtnDelete, "TBtnDelete", QStringLiteral("删除"));
    TBtnDelete->setToolTip(QStringLiteral("删除后请点击保存"));
    button(TBtnAdd, "TBtnAdd", QStringLiteral("增加"));
    button(TBtnExit, "TBtnExit", QStringLiteral("退出"));
    button(TBtnPrint, "TBtnPrint", QStringLiteral("打印"));
    button(TBtnPPrint, "TBtnPPrint", QStringLiteral("批打"));
    button(TBtnCan, "TBtnCan", QStringLiteral("撤销"));
    button(SpeedButton7, "SpeedButton7", QStringLiteral("刷新"));
    bar->addStretch(1);
    root->addLayout(bar);

    // The list's pop-up menu.
    JGSHDY_Menu = new QMenu(this);
    JGSHDY_Menu->setObjectName(QStringLiteral("JGSHDY_Menu"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = JGSHDY_Menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    item("M_SH", QStringLiteral("审    核"));
    item("XJJGSP", QStringLiteral("结果批审"));
    JGSHDY_Menu->addSeparator();
    item("M_DY", QStringLiteral("打     印"));
    item("M_SHDY", QStringLiteral("审核+打印"));
    JGSHDY_Menu->addSeparator();
    item("SHCX", QStringLiteral("撤销审核"));
    JGSHDY_Menu->addSeparator();
    item("N2", QStringLiteral("批量录入"));
    item("N3", QStringLiteral("批量修改"));
    item("M_SEND", QStringLiteral("发送->"));
    item("M_COPY", QStringLiteral("从...复制"));
    const std::pair<const char*, void (TFrmJY_jyjgcl_NEW::*)()> menuItems[] = {
        {"M_SH", &TFrmJY_jyjgcl_NEW::TBtnConfirmClick}, {"XJJGSP", &TFrmJY_jyjgcl_NEW::XJJGSPClick},
        {"M_DY", &TFrmJY_jyjgcl_NEW::TBtnPrintClick},   {"M_SHDY", &TFrmJY_jyjgcl_NEW::M_SHDYClick},
        {"SHCX", &TFrmJY_jyjgcl_NEW::TBtnCanClick},     {"M_SEND", &TFrmJY_jyjgcl_NEW::M_SENDClick},
        {"M_COPY", &TFrmJY_jyjgcl_NEW::M_COPYClick},   {"N2", &TFrmJY_jyjgcl_NEW::N2Click},
        {"N3", &TFrmJY_jyjgcl_NEW::N3Click}};
    for (QAction* a : JGSHDY_Menu->actions()) {
        if (a->isSeparator())
            continue;
        auto handler = &TFrmJY_jyjgcl_NEW::notYetThere;
        for (const auto& [name, slot] : menuItems)
            if (a->objectName() == QLatin1String(name))
                handler = slot;
        connect(a, &QAction::triggered, this, handler);
    }

    // Wiring.
    connect(CmbGL, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_shown)
            return;
        ClearPatientPanel();
        LoadSampleList();
    });
    connect(DTP, &QDateEdit::dateChanged, this, [this] {
        if (!m_shown)
            return;
        ClearPatientPanel();
        EditHsrq->setText(listDate());
        LoadSampleList();
    });
    connect(RGZt, &QButtonGroup::idClicked, this, [this] { RGZtClick(); });
    connect(EcmbYQ, &QComboBox::activated, this, [this] { EcmbYqChange(); });
    connect(SpeedButton7, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::LoadSampleList);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(TBtnAdd, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnAddClick);
    connect(TBtnDelete, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnDeleteClick);
    connect(TBtnConfirm, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnConfirmClick);
    connect(TBtnPrint, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnPrintClick);
    connect(TBtnPPrint, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnPPrintClick);
    connect(TBtnCan, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnCanClick);
    connect(PC, &QTabWidget::currentChanged, this, &TFrmJY_jyjgcl_NEW::PCChange);
    connect(tsDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmJY_jyjgcl_NEW::tsDBGrid1HeadingClick);
    connect(tsDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showListMenu(tsDBGrid1->viewport()->mapToGlobal(p)); });
    connect(tsGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = tsGrid1->indexAt(p);
        if (i.isValid())
            showResultMenu(tsGrid1->viewport()->mapToGlobal(p), i.row());
    });
    connect(tsGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmJY_jyjgcl_NEW::resultRowChanged);
    connect(CheckBoxHistory, &QCheckBox::toggled, this, &TFrmJY_jyjgcl_NEW::CheckBoxHistoryClick);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (m_textPanelRow >= 0 && m_textPanelRow < m_results->rowCount())
            m_results->setCellText(m_textPanelRow, ResultDemo->toPlainText());
        Panel22->hide();
    });
    connect(BtnCancel, &QPushButton::clicked, Panel22, &QWidget::hide);
    connect(EditBB, &QComboBox::currentIndexChanged, this, &TFrmJY_jyjgcl_NEW::fillSpecimenComments);
    connect(SPBrlb, &QToolButton::clicked, this, [this] {
        HeaderUnlocked = !HeaderUnlocked;
        QPalette p = SPBrlb->palette();
        p.setColor(QPalette::ButtonText, HeaderUnlocked ? Qt::blue : Qt::black);
        SPBrlb->setPalette(p);
        LockPatientPanel(!HeaderUnlocked);
    });
    connect(CmbBoxBrlb, &QComboBox::activated, this, &TFrmJY_jyjgcl_NEW::CmbBoxBrlbChange);
    connect(BitBtn_Next, &QPushButton::clicked, this, [this] {
        moveListTo(listRow() + 1);
        ComboBox1->setFocus();
    });
}

QWidget* TFrmJY_jyjgcl_NEW::buildHeader() {
    PanJbxx = new QWidget(this);
    PanJbxx->setObjectName(QStringLiteral("PanJbxx"));
    auto* f = new QFormLayout(PanJbxx);
    f->setContentsMargins(2, 2, 2, 2);
    f->setVerticalSpacing(1);
    // One row of the header: its caption and its control, compact so that the header fits beside the list.
    auto row = [f](const QString& caption, QWidget* field) {
        field->setFixedHeight(kHeaderRowHeight);
        f->addRow(caption, field);
        return field;
    };
    auto edit = [this, row](const QString& caption, const char* name, bool readOnly = false) {
        return static_cast<QLineEdit*>(row(caption, lineEdit(PanJbxx, name, readOnly)));
    };
    auto combo = [this, row](const QString& caption, const char* name, bool editable = false) {
        return static_cast<TExpandComboBox*>(row(caption, valueCombo(PanJbxx, name, editable)));
    };
    CmbYbh = combo(QStringLiteral("样 本 号"), "CmbYbh", true);
    CmbBoxBrlb = combo(QStringLiteral("病人类别"), "CmbBoxBrlb");
    setFixedItems(CmbBoxBrlb, {QStringLiteral("0|门诊"), QStringLiteral("1|住院")});
    SPBrlb = new QToolButton(PanJbxx);
    SPBrlb->setObjectName(QStringLiteral("SPBrlb"));
    SPBrlb->setText(QStringLiteral("挂 号 号"));
    SPBrlb->setAutoRaise(true);
    SPBrlb->setFixedHeight(kHeaderRowHeight);
    EditZyh = lineEdit(PanJbxx, "EditZyh");
    EditZyh->setFixedHeight(kHeaderRowHeight);
    f->addRow(SPBrlb, EditZyh);
    EditBB = combo(QStringLiteral("标本类型"), "EditBB");
    EditBB->setMaxVisibleItems(15);
    EditXm = edit(QStringLiteral("病人姓名"), "EditXm");
    EditXm->setToolTip(QStringLiteral("请输入病人姓名"));
    EditXb = combo(QStringLiteral("性    别"), "EditXb");
    setFixedItems(EditXb, {QStringLiteral("0|男"), QStringLiteral("1|女"), QStringLiteral("2|.")});
    auto* age = new QWidget(PanJbxx);
    auto* ageLayout = new QHBoxLayout(age);
    ageLayout->setContentsMargins(0, 0, 0, 0);
    ageLayout->setSpacing(2);
    EditNl = lineEdit(age, "EditNl");
    EditNl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditNl));
    cmbNLDW = valueCombo(age, "cmbNLDW");
    setFixedItems(cmbNLDW, {QStringLiteral("0|岁"), QStringLiteral("1|月"), QStringLiteral("2|天"), QStringLiteral("3|")});
    ageLayout->addWidget(EditNl, 1);
    ageLayout->addWidget(cmbNLDW);
    row(QStringLiteral("年    龄"), age);
    EditFb = edit(QStringLiteral("费    别"), "EditFb", true);
    EditSqks = edit(QStringLiteral("科    室"), "EditSqks");
    EditCh = edit(QStringLiteral("床    号"), "EditCh");
    EditCyrq = edit(QStringLiteral("采样日期"), "EditCyrq", true);
    EditHsrq = edit(QStringLiteral("核收日期"), "EditHsrq", true);
    EditSqys = edit(QStringLiteral("申请医生"), "EditSqys");
    EditSqrq = edit(QStringLiteral("申请日期"), "EditSqrq", true);
    EditJyys = edit(QStringLiteral("检验医师"), "EditJyys", true);
    CmbBZ = new QComboBox(PanJbxx);
    CmbBZ->setObjectName(QStringLiteral("CmbBZ"));
    CmbBZ->setEditable(true);
    CmbBZ->setInsertPolicy(QComboBox::NoInsert);
    CmbBZ->addItems({QStringLiteral("输血前检查!"), QStringLiteral("标本已复检！"), QStringLiteral("建议复查！"),
                     QStringLiteral("标本溶血！"), QStringLiteral("输液后抽血！"), QStringLiteral("餐后 1H"),
                     QStringLiteral("餐后 2H"), QStringLiteral("餐后 3H "), QStringLiteral("胸水"), QStringLiteral("腹水"),
                     QStringLiteral("尿量")});
    CmbBZ->setCurrentIndex(-1);
    row(QStringLiteral("备    注"), CmbBZ);
    EditLczd = edit(QStringLiteral("临床诊断"), "EditLczd");
    Edt_TXM000 = edit(QStringLiteral("条 形 码"), "Edt_TXM000", true);
    EditDWMC = edit(QStringLiteral("单位名称"), "EditDWMC", true);
    EditCJBZ = edit(QStringLiteral("采集备注"), "EditCJBZ");
    ecmbBBBZ0 = combo(QStringLiteral("标本评语"), "ecmbBBBZ0", true);
    ecmbBBBZ0->setInsertPolicy(QComboBox::NoInsert);
    EcmbBBZT = combo(QStringLiteral("标本状态"), "EcmbBBZT", true);
    EcmbBBZT->setInsertPolicy(QComboBox::NoInsert);
    auto* ticks = new QHBoxLayout;
    CheckBoxHistory = new QCheckBox(QStringLiteral("对比值"), PanJbxx);
    CheckBoxHistory->setObjectName(QStringLiteral("CheckBoxHistory"));
    CheckB_JZBG = new QCheckBox(QStringLiteral("急诊"), PanJbxx);
    CheckB_JZBG->setObjectName(QStringLiteral("CheckB_JZBG"));
    ticks->addWidget(CheckBoxHistory);
    ticks->addWidget(CheckB_JZBG);
    f->addRow(ticks);

    // The hidden lookups, laid over their fields while the user types into them.
    auto lookup = [this](const char* name, HeaderLookup which) {
        auto* e = new TInputEditBDE(PanJbxx);
        e->setObjectName(QString::fromLatin1(name));
        SetUpHeaderLookup(*e, which);
        e->hide();
        e->installEventFilter(this);
        return e;
    };
    IpEdit_BM = lookup("IpEdit_BM", HeaderLookup::Department);
    IpEdit_sqys = lookup("IpEdit_sqys", HeaderLookup::Doctor);
    IpEdit_lczd = lookup("IpEdit_lczd", HeaderLookup::Diagnosis);
    IedtBBPY = lookup("IedtBBPY", HeaderLookup::SpecimenComment);
    for (QWidget* w : {static_cast<QWidget*>(EditBB), static_cast<QWidget*>(EcmbBBZT), static_cast<QWidget*>(ecmbBBBZ0),
                       static_cast<QWidget*>(CmbBZ), PanJbxx})
        w->installEventFilter(this);
    return PanJbxx;
}

QWidget* TFrmJY_jyjgcl_NEW::buildListPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("仪器："), page));
    lblYQDH = new QLabel(page);
    lblYQDH->setObjectName(QStringLiteral("lblYQDH"));
    lblYQDH->setMinimumWidth(24);
    line1->addWidget(lblYQDH);
    EcmbYQ = valueCombo(page, "EcmbYQ");
    EcmbYQ->setMaxVisibleItems(30);
    line1->addWidget(EcmbYQ, 1);
    EcmbZYZB = valueCombo(page, "EcmbZYZB");
    EcmbZYZB->hide();
    InputEditBDE_yq = new TInputEditBDE(page);
    InputEditBDE_yq->setObjectName(QStringLiteral("InputEditBDE_yq"));
    InputEditBDE_yq->QueryOption.RecordNumber = 30;
    InputEditBDE_yq->QueryOption.TableName = QStringLiteral("JY_JYYQZD");
    InputEditBDE_yq->QueryOption.FilterStr = QStringLiteral("YXBZ00='Y' AND YQSM00 LIKE '血型'");
    InputEditBDE_yq->QueryOption.addField(QStringLiteral("YQJC00"), QStringLiteral("仪器简称"), 90, true);
    InputEditBDE_yq->QueryOption.addField(QStringLiteral("YQDH00"), QStringLiteral("代号"), 50, true);
    InputEditBDE_yq->QueryOption.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60, true);
    InputEditBDE_yq->QueryOption.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60, true);
    InputEditBDE_yq->QueryOption.InputFieldBM = QStringLiteral("YQDH00");
    InputEditBDE_yq->QueryOption.InputFieldMC = QStringLiteral("YQJC00");
    InputEditBDE_yq->QueryOption.InputFieldPYM = QStringLiteral("PYSM00");
    InputEditBDE_yq->QueryOption.InputFieldWBM = QStringLiteral("WBSM00");
    InputEditBDE_yq->hide();
    InputEditBDE_yq->installEventFilter(this);
    connect(InputEditBDE_yq, &QLineEdit::returnPressed, this, [this] { EcmbYQ->setFocus(); });
    v->addLayout(line1);

    RGZtBox = new QGroupBox(page);
    RGZtBox->setObjectName(QStringLiteral("RGZt"));
    auto* modes = new QHBoxLayout(RGZtBox);
    modes->setContentsMargins(2, 2, 2, 2);
    RGZt = new QButtonGroup(RGZtBox);
    const QStringList captions = {QStringLiteral("对 应"), QStringLiteral("待审核"), QStringLiteral("已审核"),
                                  QStringLiteral("已打印"), QStringLiteral("全 部")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions[i], RGZtBox);
        RGZt->addButton(rb, i);
        modes->addWidget(rb);
    }
    v->addWidget(RGZtBox);

    auto* line2 = new QHBoxLayout;
    Edt_TXM = lineEdit(page, "Edt_TXM");
    Edt_TXM->setMaxLength(12);
    edtYBH000 = lineEdit(page, "edtYBH000");
    edtYBH000->setMaxLength(4);
    edtYBH000->setFixedWidth(50);
    ChkJz = new QCheckBox(page);
    ChkJz->setObjectName(QStringLiteral("ChkJz"));
    ChkJz->setToolTip(QStringLiteral("急诊"));
    line2->addWidget(Edt_TXM, 1);
    line2->addWidget(edtYBH000);
    line2->addWidget(ChkJz);
    v->addLayout(line2);

    auto* line3 = new QHBoxLayout;
    EdtYB = lineEdit(page, "EdtYB");
    Button_Query = new QPushButton(QStringLiteral("查询"), page);
    Button_Query->setObjectName(QStringLiteral("Button_Query"));
    line3->addWidget(EdtYB, 1);
    line3->addWidget(Button_Query);
    v->addLayout(line3);
    EdtYB->installEventFilter(this);
    Panel19 = new QWidget(page);
    Panel19->setObjectName(QStringLiteral("Panel19"));
    auto* search = new QFormLayout(Panel19);
    Edt_xm = lineEdit(Panel19, "Edt_xm");
    Edt_ZYH = lineEdit(Panel19, "Edt_ZYH");
    search->addRow(QStringLiteral("姓  名:"), Edt_xm);
    search->addRow(QStringLiteral("住院号:"), Edt_ZYH);
    auto* searchButtons = new QHBoxLayout;
    const auto [Button_OK, Button_Cancel] = AddOkCancel(searchButtons, Panel19, "Button_OK", "Button_Cancel");
    search->addRow(searchButtons);
    Panel19->hide();
    v->addWidget(Panel19);
    connect(Button_Query, &QPushButton::clicked, this, [this] {
        Panel19->show();
        Edt_xm->setFocus();
    });
    connect(Button_OK, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, Panel19, &QWidget::hide);

    const LabPanelContext context{[this] { return instrument(); }, [this] { return listDate(); },
                                  [] { return LoginUserId; }, [this] { return BacteriaMode; }};
    PanelDy = new TMatchingPanel(HisDB(), context, page);
    PanelDy->onConfirmed = [this](int next) {
        EditZyh->clear();
        NextSampleNumber = next;
        LoadSampleList();
        CmbYbh->setEditText(QString::number(NextSampleNumber));
        edtYBH000->setText(QString::number(NextSampleNumber).rightJustified(4, u'0'));
        EditZyh->selectAll();
        CmbYbh->setFocus();
    };
    PanelDy->onTakenBack = [this] { m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00); };
    PanelDy->focusHeaderNumber = [this] { EditZyh->setFocus(); };
    PanelDy->focusHeaderSampleCombo = [this] { CmbYbh->setFocus(); };
    v->addWidget(PanelDy, 2);
    SendResult = new TSendPanel(HisDB(), context, page);
    SendResult->onSent = [this] { LoadSampleList(); };
    v->addWidget(SendResult);
    PanelCopy = new TCopyPanel(HisDB(), context, page);
    PanelCopy->currentSample = [this] { return qMakePair(CurrentYBH000, CurrentPYRQ00); };
    PanelCopy->onCopied = [this] { m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00); };
    v->addWidget(PanelCopy);
    Panel_PLDY = new TRangePanel(page);
    Panel_PLDY->onConfirm = [this] { SpB_PLDYClick(); };
    v->addWidget(Panel_PLDY);

    tsDBGrid1 = new QTableView(page);
    tsDBGrid1->setObjectName(QStringLiteral("tsDBGrid1"));
    tsDBGrid1->setToolTip(QStringLiteral("点击表头可进行排序"));
    QueryLb = new QStandardItemModel(0, LcCount, this);
    QueryLb->setHorizontalHeaderLabels({QStringLiteral("样本号"), QStringLiteral("姓 名"), QStringLiteral("架"),
                                        QStringLiteral("杯"), QStringLiteral("住院号"), QStringLiteral("YXBZ00")});
    tsDBGrid1->setModel(QueryLb);
    tsDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    tsDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsDBGrid1->verticalHeader()->hide();
    tsDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    tsDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    const int widths[] = {67, 62, 27, 24, 76};
    for (int c = 0; c < LcYXBZ00; ++c)
        tsDBGrid1->setColumnWidth(c, widths[c]);
    tsDBGrid1->setColumnHidden(LcYXBZ00, true);
    tsDBGrid1->installEventFilter(this);
    connect(tsDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_listLoading)
            QueryLbAfterScroll();
    });
    v->addWidget(tsDBGrid1, 1);

    Panel_MY = new QWidget(page);
    Panel_MY->setObjectName(QStringLiteral("Panel_MY"));
    auto* my = new QHBoxLayout(Panel_MY);
    my->setContentsMargins(0, 0, 0, 0);
    my->addWidget(new QLabel(QStringLiteral("结果"), Panel_MY));
    ComboBox1 = new QComboBox(Panel_MY);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("-,-,-,-,-,-(全阴)"), QStringLiteral("+,-,+,-,+,-(1.3.5)"),
                         QStringLiteral("+,-,+,-,+,+(1.3.5.6)"), QStringLiteral("+,-,-,+,+,-(1.4.5)"),
                         QStringLiteral("+,-,-,+,+,+(1.4.5.6)"), QStringLiteral("-,+,-,-,+,-(2.5)"),
                         QStringLiteral("-,+,-,+,+,-(2.4.5)"), QStringLiteral("-,-,-,+,+,-(4.5)"),
                         QStringLiteral("-,+,-,-,-,-(2)"), QStringLiteral("-,-,-,-,+,-(5)")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->installEventFilter(this);
    BitBtn_Next = new QPushButton(QStringLiteral("-->"), Panel_MY);
    BitBtn_Next->setObjectName(QStringLiteral("BitBtn_Next"));
    my->addWidget(ComboBox1, 1);
    my->addWidget(BitBtn_Next);
    Panel_MY->hide();
    v->addWidget(Panel_MY);

    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("备注"), page));
    Edt_BZ = valueCombo(page, "Edt_BZ", true);
    Edt_BZ->installEventFilter(this);
    remark->addWidget(Edt_BZ, 1);
    v->addLayout(remark);
    return page;
}

// --- start-up, instrument and modes -------------------------------------------------------

void TFrmJY_jyjgcl_NEW::FormShow() {
    if (m_shown)
        return;
    TfrmOperateModel::FormShow();
    m_shown = true;
    m_results->setUserId(LoginUserId);
    // A maximised child window of the main window.
    QTimer::singleShot(0, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMaximized();
    });
    tsGrid1->installEventFilter(this);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    for (QComboBox* c : findChildren<QComboBox*>())
        c->installEventFilter(this);
    QString folder = ExePath;
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    const ini::IniFile loginIni(ini::findFileIgnoringCase(folder, QStringLiteral("LOGIN.INI")));
    WorkstationInstrument = loginIni.readString(QStringLiteral("YQSZ"), QStringLiteral("YQDH"), QStringLiteral("LX")).toUpper();

    ClearPatientPanel();
    PatientClass = QStringLiteral("0");
    PC->setCurrentIndex(0);
    DTP->setMaximumDate(QDate::currentDate());
    DTP->setDate(QDate::currentDate());
    NextSampleNumber = 0;
    SedimentFactorValue = SedimentFactor();
    m_results->setSedimentFactor(SedimentFactorValue);

    auto& c = HisDB();
    fillCombo(EditBB,
              c.rows(QStringLiteral("SELECT BBID00, ROW_NUMBER() OVER (ORDER BY BBID00) || '|' || BBMC00 BBMC00 FROM BM_BBZD00 "
                                    "ORDER BY BBID00")),
              QStringLiteral("BBMC00"), QStringLiteral("BBID00"));
    const QVariant prefix = c.scalar(c.limitRows(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y'"), 1));
    BarcodePrefix = prefix.isValid() ? prefix.toString() : QStringLiteral("NO");
    fillCombo(EcmbZYZB, c.rows(QStringLiteral("SELECT ZYZBID, ZYZBMC FROM BM_JYZYZB WHERE SYBZ00 = 'Y'")),
              QStringLiteral("ZYZBMC"), QStringLiteral("ZYZBID"));
    fillCombo(EcmbYQ,
              c.rows(QStringLiteral("SELECT YQDH00, YQDH00 || '|' || YQJC00 YQMC FROM JY_JYYQZD WHERE YXBZ00 = 'Y' "
                                    "AND YQSM00 LIKE '血型' ORDER BY YQDH00")),
              QStringLiteral("YQMC"), QStringLiteral("YQDH00"));
    fillCombo(EcmbBBZT,
              c.rows(QStringLiteral("SELECT DM0000, VALUE0 FROM XT_ZD0000 WHERE YXBZ00 = '1' AND ZDBM00 = 'BBZT00' ORDER BY DM0000")),
              QStringLiteral("VALUE0"), QStringLiteral("DM0000"));
    const auto inst = c.rows(QStringLiteral("SELECT ZYZBID, BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"),
                             {{QStringLiteral("YQDH"), WorkstationInstrument}});
    if (!inst.isEmpty()) {
        EcmbZYZB->selectValue(inst.first().value(QStringLiteral("ZYZBID")).toString());
        EditBB->selectValue(inst.first().value(QStringLiteral("BBID00")).toString());
    }
    EcmbYQ->selectValue(WorkstationInstrument);
    EcmbYqChange();
}

void TFrmJY_jyjgcl_NEW::selectInstrument(const QString& code) {
    EcmbYQ->selectValue(code);
    EcmbYqChange();
}

QString TFrmJY_jyjgcl_NEW::instrument() const {
    return EcmbYQ->currentValue();
}

int TFrmJY_jyjgcl_NEW::viewMode() const {
    return RGZt->checkedId();
}

void TFrmJY_jyjgcl_NEW::setViewMode(int mode) {
    RGZt->button(mode)->setChecked(true);
    RGZtClick();
}

QString TFrmJY_jyjgcl_NEW::listDate() const {
    return DTP->date().toString(QStringLiteral("yyyyMMdd"));
}

void TFrmJY_jyjgcl_NEW::setListDate(const QDate& date) {
    DTP->setMaximumDate(qMax(date, DTP->maximumDate()));
    DTP->setDate(date);
}

void TFrmJY_jyjgcl_NEW::EcmbYqChange() {
    SedimentFactorValue = SedimentFactor(QStringLiteral("不稀释"), QStringLiteral("5ml"), QStringLiteral("1小格"));
    m_results->setSedimentFactor(SedimentFactorValue);
    LoadSampleList();
    UpdateBacteriaMode();
    const QString code = instrument();
    lblYQDH->setText(code);
    auto& c = HisDB();
    edtYBH000->setText(NextSampleNumberText(c, code));
    NextSampleNumber = edtYBH000->text().toInt();
    Edt_TXM->selectAll();
    Edt_TXM->setFocus();
    Panel_MY->setVisible(code == QLatin1String("LD"));
    InstrumentRequestItems = QStringLiteral("0");
    for (const auto& r : c.rows(QStringLiteral("SELECT DISTINCT ZLXMID FROM JY_ZLBGDY WHERE YQDH00 = :YQDH"),
                                {{QStringLiteral("YQDH"), code}}))
        InstrumentRequestItems += u',' + r.value(QStringLiteral("ZLXMID")).toString();
    const QVariant bb = c.scalar(QStringLiteral("SELECT BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"), {{QStringLiteral("YQDH"), code}});
    EditBB->selectValue(bb.toString());
    RGZtClick();
}

void TFrmJY_jyjgcl_NEW::setModeButtons(int mode) {
    if (mode == ModeAll)
        return; // "全 部" keeps the settings of the mode before it
    TBtnAdd->setEnabled(mode == ModePending);
    TBtnDelete->setEnabled(mode == ModeMatch || mode == ModePending);
    TBtnCan->setEnabled(mode >= ModePending);
    TBtnConfirm->setEnabled(mode == ModePending);
    TBtnPrint->setEnabled(mode == ModeApproved || mode == ModePrinted);
    TBtnPPrint->setEnabled(TBtnPrint->isEnabled());
    m_batchApproveEnabled = mode == ModePending;
    paint(EditBB, mode == ModeMatch || mode == ModePending);
    paint(ecmbBBBZ0, mode == ModePending);
    paint(EcmbBBZT, mode == ModePending);
    m_results->setMode(mode);
    if (mode == ModeMatch) {
        CmbYbh->setEditText(QString::number(NextSampleNumber));
        CmbBoxBrlb->setCurrentIndex(0);
        CmbBoxBrlbChange();
        EditZyh->clear();
        CmbBZ->setEditText(QString());
    }
    LockPatientPanel(mode == ModeMatch ? !HeaderUnlocked : true);
}

void TFrmJY_jyjgcl_NEW::RGZtClick() {
    ClearPatientPanel();
    setModeButtons(viewMode());
    m_results->setMode(viewMode());
    LoadSampleList();
}

// --- the sample list ------------------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::LoadSampleList() {
    if (!m_shown)
        return;
    const int mode = viewMode();
    PrintCategory = CategoryLetter(CmbGL->currentText());
    const SampleListQuery q = BuildSampleListQuery(mode, PrintCategory, instrument(),
                                                   listDate(), m_listOrder, m_listDescending);
    m_listLoading = true;
    QueryLb->setRowCount(0);
    m_results->clear();
    PanelZLxm->clear();
    const auto rows = HisDB().rows(q.sql, q.params);
    QueryLb->setRowCount(int(rows.size()));
    int target = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap& row = rows.at(r);
        for (int c = 0; c < LcCount; ++c) {
            auto* it = new QStandardItem(row.value(QString::fromLatin1(kListFields[c])).toString());
            if (c == LcYBH000) {
                const QString urgent = row.value(QStringLiteral("YXBZ00")).toString();
                it->setBackground(TResultGridModel::ColorFromBgr(
                    urgent == QLatin1String("1") || urgent == QLatin1String("Y") ? 65535 : kListColour));
                it->setData(row.value(QStringLiteral("PYRQ00")), kPyrqRole);
                it->setData(row.value(QStringLiteral("RECNO")), kRecnoRole);
                if (row.value(QStringLiteral("RECNO")).toInt() == ListPosition)
                    target = r;
            }
            QueryLb->setItem(r, c, it);
        }
    }
    m_listLoading = false;
    if (rows.isEmpty() && BacteriaMode)
        BacteriaPanel->LoadBacteriaResults(listDate(), QString());
    if (rows.isEmpty()) {
        // No sample, no patient: the number of the last one shown goes too (the header is
        // locked in these modes; in "对 应" the mode has emptied it already).
        ClearPatientPanel();
        if (mode != ModeMatch)
            EditZyh->clear();
    } else {
        m_listLoading = true;
        tsDBGrid1->setCurrentIndex(QueryLb->index(target, 0));
        m_listLoading = false;
        QueryLbAfterScroll();
    }
    if (!edtYBH000->text().isEmpty() && digitsOnly(edtYBH000->text()) && mode != ModeMatch && listRow() >= 0)
        CmbYbh->setEditText(listValue(listRow(), QStringLiteral("YBH000")));
    if (CmbYbh->isEnabled())
        CmbYbh->setFocus();
}

int TFrmJY_jyjgcl_NEW::listRow() const {
    return tsDBGrid1->currentIndex().isValid() ? tsDBGrid1->currentIndex().row() : -1;
}

int TFrmJY_jyjgcl_NEW::listRowCount() const {
    return QueryLb->rowCount();
}

QString TFrmJY_jyjgcl_NEW::listValue(int row, const QString& field) const {
    if (row < 0 || row >= QueryLb->rowCount())
        return {};
    if (field == QLatin1String("PYRQ00"))
        return QueryLb->item(row, LcYBH000)->data(kPyrqRole).toString();
    for (int c = 0; c < LcCount; ++c)
        if (field == QLatin1String(kListFields[c]))
            return QueryLb->item(row, c)->text();
    return {};
}

void TFrmJY_jyjgcl_NEW::moveListTo(int row) {
    if (row < 0 || row >= QueryLb->rowCount() || row == listRow())
        return;
    tsDBGrid1->setCurrentIndex(QueryLb->index(row, 0));
}

void TFrmJY_jyjgcl_NEW::UpdateBacteriaMode() {
    if (EcmbZYZB->count() == 0 || EcmbZYZB->currentText().trimmed().isEmpty())
        ShowInfo(QStringLiteral("请选择仪器组别！"));
    BacteriaMode = IsBacteriaInstrument(HisDB(), instrument());
    BacteriaPanel->resultGroup()->setVisible(BacteriaMode);
    tsGrid1->setVisible(!BacteriaMode);
    PC->setTabVisible(PC->indexOf(ImagePage), !BacteriaMode);
    PC->setTabVisible(PC->indexOf(BacteriaPanel->antibioticPage()), BacteriaMode);
    PC->setTabVisible(PC->indexOf(BacteriaPanel->commentPage()), BacteriaMode);
    if (!BacteriaMode) {
        BacteriaPanel->clear();
        return;
    }
    BacteriaPanel->LoadBacteriaResults(listDate(), listValue(listRow(), QStringLiteral("YBH000")));
    BacteriaPanel->setEditStateFrom(listDate(), CmbYbh->currentText());
}

void TFrmJY_jyjgcl_NEW::N2Click() {
    TFrmJY_PLLR dlg(instrument(), this);
    dlg.exec();
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
}

void TFrmJY_jyjgcl_NEW::N3Click() {
    TFrmJY_PLXG dlg(instrument(), this);
    dlg.exec();
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
}

void TFrmJY_jyjgcl_NEW::QueryLbAfterScroll() {
    const int row = listRow();
    if (row < 0)
        return;
    if (BacteriaMode) {
        if (viewMode() >= ModePending)
            BacteriaPanel->SaveBacteriaComments();
        BacteriaPanel->LoadBacteriaResults(listDate(), listValue(row, QStringLiteral("YBH000")));
    }
    // Input of the row being edited belongs to the sample it was typed for.
    const QModelIndex cur = tsGrid1->currentIndex();
    if (cur.isValid())
        m_results->RowLeft(cur.row());
    ListPosition = QueryLb->item(row, LcYBH000)->data(kRecnoRole).toInt();
    SedimentFactorValue = SedimentFactor();
    m_results->setSedimentFactor(SedimentFactorValue);
    const int mode = viewMode();
    if (mode == ModeMatch || mode == ModePending) {
        QString error;
        if (!InsertCalculatedItems(HisDB(), listValue(row, QStringLiteral("YBH000")), listValue(row, QStringLiteral("PYRQ00")),
                                   &error)) {
            // Nothing of the previous sample may stay on screen as if it were this one.
            ClearPatientPanel();
            m_results->clear();
            PanelZLxm->clear();
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), error);
            return;
        }
    }
    TBtnDisplayClick();
    if (mode != ModeMatch && CheckBoxHistory->isChecked())
        m_results->LoadCompareValues(CurrentBRID00, listDate());
}

void TFrmJY_jyjgcl_NEW::TBtnDisplayClick() {
    const int row = listRow();
    const QString ybh = listValue(row, QStringLiteral("YBH000")).trimmed();
    if (ybh.isEmpty())
        return;
    const QString pyrq = listValue(row, QStringLiteral("PYRQ00")).trimmed();
    if (viewMode() != ModeMatch) {
        CmbYbh->clear();
        CmbYbh->Values.clear();
        CmbYbh->addItem(ybh);
        CmbYbh->Values << pyrq;
        CmbYbh->setCurrentIndex(0);
        CmbYbhChange();
    } else {
        CurrentYBH000 = ybh;
        CurrentPYRQ00 = pyrq;
        m_results->LoadSampleResults(ybh, pyrq);
        PanelZLxm->setText(m_results->RequestItemNames());
        CmbBoxBrlbChange();
        CmbBoxBrlb->setFocus();
    }
}

void TFrmJY_jyjgcl_NEW::tsDBGrid1HeadingClick(int column) {
    if (column < 0 || column >= LcYXBZ00)
        return;
    m_listOrder = QString::fromLatin1(kListFields[column]);
    m_listDescending = SortAscending;
    SortAscending = !SortAscending;
    LoadSampleList();
}

bool TFrmJY_jyjgcl_NEW::JumpToSample(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() > 4 || !digitsOnly(t)) {
        Messages().showBox(QStringLiteral("请输入0~4位标本号"), QStringLiteral("提示"), MessageService::Icon::Warning);
        return false;
    }
    const QString target = instrument() + t.rightJustified(4, u'0');
    for (int r = 0; r < QueryLb->rowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == target) {
            moveListTo(r);
            return true;
        }
    return false;
}

void TFrmJY_jyjgcl_NEW::Button_OKClick() {
    const QString name = Edt_xm->text().trimmed();
    const QString number = Edt_ZYH->text().trimmed();
    const auto found = SearchSamples(HisDB(), instrument(), listDate(), name, number);
    const QString state = found.isEmpty() ? QString() : found.first().value(QStringLiteral("JGZT00")).toString().trimmed();
    if (found.isEmpty() || state == QLatin1String("2")) {
        ShowInfo(QStringLiteral("没有找到符合条件的样本！"));
    } else if (const int mode = ModeOfState(state); mode >= 0) {
        setViewMode(mode);
        const QString field = number.isEmpty() ? QStringLiteral("BRXM00") : QStringLiteral("ZYHGHH");
        const QString value = found.first().value(field).toString();
        for (int r = 0; r < listRowCount(); ++r)
            if (listValue(r, field) == value) {
                moveListTo(r);
                break;
            }
    }
    Edt_xm->clear();
    Edt_ZYH->clear();
    Panel19->hide();
}

void TFrmJY_jyjgcl_NEW::ShowInstrumentPicker(const QString& typed) {
    InputEditBDE_yq->setGeometry(EcmbYQ->geometry());
    InputEditBDE_yq->ResultList.clear();
    InputEditBDE_yq->show();
    InputEditBDE_yq->raise();
    InputEditBDE_yq->setFocus();
    InputEditBDE_yq->setText(typed);
}

void TFrmJY_jyjgcl_NEW::InputEditBDE_yqExit() {
    const QStringList chosen = InputEditBDE_yq->ResultList;
    const bool picked = chosen.size() > 1 && !InputEditBDE_yq->text().trimmed().isEmpty();
    InputEditBDE_yq->hide();
    InputEditBDE_yq->clear();
    InputEditBDE_yq->ResultList.clear();
    if (!picked)
        return;
    EcmbYQ->selectValue(chosen.at(1).trimmed());
    EcmbYqChange();
}

// --- the header -------------------------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::CmbBoxBrlbChange() {
    PatientClass = CmbBoxBrlb->currentValue();
    SPBrlb->setText(PatientClass == QLatin1String("1") ? QStringLiteral("住 院 号") : QStringLiteral("挂 号 号"));
    EditCh->setEnabled(PatientClass == QLatin1String("1"));
}

void TFrmJY_jyjgcl_NEW::ClearPatientPanel() {
    // The header's own edits (not those of its lookups' popups, nor the edit of a combo).
    for (QLineEdit* e : PanJbxx->findChildren<QLineEdit*>())
        if (e != EditZyh && !qobject_cast<QComboBox*>(e->parentWidget()) && e->window() == PanJbxx->window())
            e->clear();
    for (TInputEditBDE* lookup : {IpEdit_BM, IpEdit_sqys, IpEdit_lczd, IedtBBPY})
        lookup->ResultList.clear();
    Edt_BZ->setEditText(QString());
    // The patient's choices too: no sex, age unit or urgency of the previous patient stays.
    for (QComboBox* c : {static_cast<QComboBox*>(EditXb), static_cast<QComboBox*>(cmbNLDW)}) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    CheckB_JZBG->setChecked(false);
    CmbYbh->clear();
    CmbYbh->Values.clear();
    CurrentYBH000.clear();
    CurrentPYRQ00.clear();
}

void TFrmJY_jyjgcl_NEW::CmbYbhChange() {
    CurrentYBH000 = CmbYbh->currentText();
    CurrentPYRQ00 = CmbYbh->currentValue();
    LoadSampleHeader();
    m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
    PanelZLxm->setText(m_results->RequestItemNames());
    if (viewMode() == ModePending || viewMode() == ModeApproved)
        m_results->RecalcFormulaItems({});
}

QString TFrmJY_jyjgcl_NEW::headerText(const char* name) const {
    const QString n = QString::fromLatin1(name);
    if (auto* e = PanJbxx->findChild<QLineEdit*>(n))
        return e->text();
    if (auto* c = findChild<QComboBox*>(n))
        return c->currentText();
    return {};
}

void TFrmJY_jyjgcl_NEW::LoadSampleHeader() {
    const QVariantMap r = LoadSampleHeaderRow(HisDB(), CurrentYBH000, CurrentPYRQ00);
    if (r.isEmpty()) {
        if (viewMode() != ModeMatch) {
            ShowPlainMessage(QStringLiteral("此状态下不存在该病人的样本号！"));
            EditZyh->clear();
        }
        return;
    }
    auto v = [&r](const char* n) { return r.value(QString::fromLatin1(n)).toString(); };
    CmbBoxBrlb->selectValue(v("MZZYBZ"));
    CheckB_JZBG->setChecked(v("YXBZ00") == QLatin1String("Y"));
    PatientClass = v("MZZYBZ") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    SPBrlb->setText(PatientClass == QLatin1String("1") ? QStringLiteral("住 院 号") : QStringLiteral("挂 号 号"));
    EditZyh->setText(v("ZYHGHH"));
    EditXm->setText(v("BRXM00"));
    const QString sex = v("XBMC00");
    EditXb->setCurrentIndex(sex == QStringLiteral("男") ? 0 : sex == QStringLiteral("女") ? 1 : 2);
    if (!v("CSRQ00").trimmed().isEmpty()) {
        EditNl->setText(v("NL0000"));
        const QString unit = v("NLDWMC");
        cmbNLDW->setCurrentIndex(unit == QStringLiteral("岁") ? 0 : unit == QStringLiteral("月") ? 1 : unit == QStringLiteral("日") || unit == QStringLiteral("天") ? 2 : 3);
    } else {
        EditNl->clear();
        cmbNLDW->setCurrentIndex(3);
    }
    EditFb->setText(v("FBMC00"));
    presetLookup(HeaderLookup::Department, v("SQKSMC"), v("SQKS00"));
    EditCh->setText(v("CH0000"));
    EditHsrq->setText(v("BBSDRQ"));
    presetLookup(HeaderLookup::Doctor, v("SQYSXM"), v("SQYS00"));
    EditSqrq->setText(v("SQRQ00"));
    EditCyrq->setText(v("BBCYRQ"));
    Edt_TXM000->setText(v("TXM000"));
    EditDWMC->setText(v("TYDWMC"));
    EditJyys->setText(v("BGRXM0"));
    presetLookup(HeaderLookup::Diagnosis, v("ZDMC00"), v("ZDID00"));
    CmbBZ->setEditText(v("DYBZ00"));
    Edt_BZ->setEditText(v("DYBZ00"));
    ecmbBBBZ0->setEditText(v("BBBZ00"));
    EcmbBBZT->setEditText(v("BBSM00").isEmpty() ? QStringLiteral("合格") : v("BBSM00"));
    if (viewMode() != ModeMatch) {
        QString bb = v("BBID00").trimmed();
        if (bb.isEmpty())
            bb = HisDB().scalar(QStringLiteral("SELECT BBID00 FROM JY_JYYQZD WHERE YQDH00 = :YQDH"),
                                {{QStringLiteral("YQDH"), instrument()}}).toString();
        const QSignalBlocker block(EditBB);
        EditBB->selectValue(bb);
    }
    CurrentBRID00 = r.value(QStringLiteral("BRID00")).toLongLong();
}

void TFrmJY_jyjgcl_NEW::LockPatientPanel(bool lock) {
    for (QWidget* w : {static_cast<QWidget*>(EditXm), static_cast<QWidget*>(EditXb), static_cast<QWidget*>(CmbBZ),
                       static_cast<QWidget*>(EditNl), static_cast<QWidget*>(cmbNLDW), static_cast<QWidget*>(EditSqks),
                       static_cast<QWidget*>(EditSqys), static_cast<QWidget*>(EditLczd), static_cast<QWidget*>(EditCh)})
        paint(w, !lock);
    if (!lock)
        CmbYbh->setEditText(QString::number(lab::NextSampleNumber(HisDB(), instrument())));
    const bool match = viewMode() == ModeMatch;
    for (QWidget* w : {static_cast<QWidget*>(CmbBoxBrlb), static_cast<QWidget*>(EditZyh), static_cast<QWidget*>(CmbYbh)})
        paint(w, match);
}

void TFrmJY_jyjgcl_NEW::FindPatientByNumber() {
    const QString number = EditZyh->text().trimmed();
    if (number.isEmpty())
        return;
    auto& c = HisDB();
    if (!HeaderUnlocked) {
        if (viewMode() == ModeMatch) {
            StartMatching();
            return;
        }
        const auto samples = PatientSamples(c, PatientClass, number);
        if (samples.isEmpty()) {
            ShowPlainMessage(QStringLiteral("该病人检验信息不存在，请重新录入或以申请方式操作！"));
            EditZyh->setFocus();
            return;
        }
        ClearPatientPanel();
        for (const auto& r : samples) {
            CmbYbh->addItem(r.value(QStringLiteral("YBH000")).toString());
            CmbYbh->Values << r.value(QStringLiteral("PYRQ00")).toString();
        }
        CmbYbh->setCurrentIndex(0);
        CmbYbhChange();
        return;
    }
    // Unlocked: the patient is looked up and shown; nothing of it is written anywhere.
    const QVariantMap p = LookUpPatient(c, PatientClass, number);
    if (p.isEmpty()) {
        EditXb->setCurrentIndex(0);
        cmbNLDW->setCurrentIndex(0);
    } else {
        CurrentBRID00 = p.value(QStringLiteral("BRID00")).toLongLong();
        EditXm->setText(p.value(QStringLiteral("BRXM00")).toString());
        const QString sex = p.value(QStringLiteral("BRXB00")).toString();
        EditXb->setCurrentIndex(sex.contains(QStringLiteral("男")) ? 0 : sex.contains(QStringLiteral("女")) ? 1 : 2);
        const auto age = SplitAgeText(p.value(QStringLiteral("NL0000")).toString());
        EditNl->setText(age.first);
        cmbNLDW->setCurrentIndex(age.second);
        EditFb->setText(p.value(QStringLiteral("FBMC00")).toString());
        EditCh->setText(p.value(QStringLiteral("CH0000")).toString());
        const auto last = c.rows(c.limitRows(QStringLiteral("SELECT BBBZ00, BBSM00, SQKSMC, SQKS00, SQYSXM, SQYS00, ZDMC00, "
                                                            "ZDID00 FROM VW_JY_YW0000 WHERE ZYHGHH = :NO AND MZZYBZ = :MZZY "
                                                            "ORDER BY JYYWID DESC"),
                                             1),
                                 {{QStringLiteral("NO"), number}, {QStringLiteral("MZZY"), PatientClass}});
        if (!last.isEmpty()) {
            auto v = [&last](const char* n) { return last.first().value(QString::fromLatin1(n)).toString(); };
            ecmbBBBZ0->setEditText(v("BBBZ00"));
            EcmbBBZT->setEditText(v("BBSM00"));
            presetLookup(HeaderLookup::Department, v("SQKSMC"), v("SQKS00"));
            presetLookup(HeaderLookup::Doctor, v("SQYSXM"), v("SQYS00"));
            presetLookup(HeaderLookup::Diagnosis, v("ZDMC00").trimmed(), v("ZDID00"));
        }
    }
    EditBB->setFocus();
}

void TFrmJY_jyjgcl_NEW::fillSpecimenComments() {
    fillCombo(ecmbBBBZ0,
              HisDB().rows(QStringLiteral("SELECT XH0000, BBBZ00 FROM JY_BBBZZD WHERE BBID00 = :BB ORDER BY XH0000"),
                           {{QStringLiteral("BB"), EditBB->currentValue()}}),
              QStringLiteral("BBBZ00"), QStringLiteral("XH0000"), true);
}

TInputEditBDE* TFrmJY_jyjgcl_NEW::headerLookup(HeaderLookup which) const {
    switch (which) {
    case HeaderLookup::Department: return IpEdit_BM;
    case HeaderLookup::Doctor: return IpEdit_sqys;
    case HeaderLookup::Diagnosis: return IpEdit_lczd;
    case HeaderLookup::SpecimenComment: break;
    }
    return IedtBBPY;
}

QWidget* TFrmJY_jyjgcl_NEW::lookupField(const TInputEditBDE* lookup) const {
    if (lookup == IpEdit_BM)
        return EditSqks;
    if (lookup == IpEdit_sqys)
        return EditSqys;
    if (lookup == IpEdit_lczd)
        return EditLczd;
    if (lookup == IedtBBPY)
        return ecmbBBBZ0;
    return nullptr;
}

void TFrmJY_jyjgcl_NEW::presetLookup(HeaderLookup which, const QString& name, const QString& code) {
    TInputEditBDE* lookup = headerLookup(which);
    lookup->ResultList = name.trimmed().isEmpty() ? QStringList() : PresetHeaderLookup(which, name, code);
    lookup->setText(name);
    static_cast<QLineEdit*>(lookupField(lookup))->setText(name);
}

QString TFrmJY_jyjgcl_NEW::lookupCode(HeaderLookup which) const {
    return headerLookup(which)->ResultList.value(HeaderLookupCodeLine(which)).trimmed();
}

void TFrmJY_jyjgcl_NEW::ShowLookupEditor(const QString& typed, TInputEditBDE* lookup, QWidget* field) {
    lookup->setGeometry(QRect(field->mapTo(PanJbxx, QPoint(0, 0)), field->size()));
    lookup->show();
    lookup->raise();
    lookup->setFocus();
    lookup->setText(typed);
}

void TFrmJY_jyjgcl_NEW::ShowSpecimenCommentPicker() {
    ShowLookupEditor(QString(), IedtBBPY, ecmbBBBZ0);
}

void TFrmJY_jyjgcl_NEW::HeaderLookupExit(TInputEditBDE* lookup) {
    if (!lookup->isVisible())
        return; // already left
    auto* field = static_cast<QLineEdit*>(lookupField(lookup));
    const HeaderLookup which = lookup == IpEdit_BM     ? HeaderLookup::Department
                               : lookup == IpEdit_sqys ? HeaderLookup::Doctor
                                                       : HeaderLookup::Diagnosis;
    const HeaderLookupChoice choice = TakeHeaderLookupChoice(which, lookup->ResultList, lookup->text());
    if (choice.chosen) {
        field->setText(choice.name);
    } else {
        field->clear();
        lookup->ResultList.clear();
    }
    lookup->hide();
    lookup->clear();
    field->setFocus();
}

void TFrmJY_jyjgcl_NEW::IedtBBPYExit() {
    if (!IedtBBPY->isVisible())
        return;
    const HeaderLookupChoice choice =
        TakeHeaderLookupChoice(HeaderLookup::SpecimenComment, IedtBBPY->ResultList, IedtBBPY->text());
    if (choice.chosen)
        ecmbBBBZ0->setEditText(choice.name);
    IedtBBPY->hide();
    IedtBBPY->clear();
    IedtBBPY->ResultList.clear();
    ecmbBBBZ0->setFocus();
}

HeaderField TFrmJY_jyjgcl_NEW::headerField(const QObject* widget) const {
    const std::pair<const QObject*, HeaderField> fields[] = {
        {CmbYbh, HeaderField::SampleNumber}, {CmbBoxBrlb, HeaderField::PatientClass}, {EditZyh, HeaderField::Number},
        {EditBB, HeaderField::SpecimenType}, {ecmbBBBZ0, HeaderField::Comment},       {EditXm, HeaderField::Name},
        {EditXb, HeaderField::Sex},          {EditNl, HeaderField::Age},              {cmbNLDW, HeaderField::AgeUnit},
        {EditSqks, HeaderField::Department}, {EditCh, HeaderField::Bed},              {EditSqys, HeaderField::Doctor},
        {CmbBZ, HeaderField::Remark},        {EditLczd, HeaderField::Diagnosis},      {PanJbxx, HeaderField::Panel}};
    for (const auto& [w, field] : fields)
        if (w == widget)
            return field;
    return HeaderField::None;
}

QWidget* TFrmJY_jyjgcl_NEW::headerWidget(HeaderField field) const {
    switch (field) {
    case HeaderField::SampleNumber: return CmbYbh;
    case HeaderField::PatientClass: return CmbBoxBrlb;
    case HeaderField::Number: return EditZyh;
    case HeaderField::SpecimenType: return EditBB;
    case HeaderField::Comment: return ecmbBBBZ0;
    case HeaderField::Name: return EditXm;
    case HeaderField::Sex: return EditXb;
    case HeaderField::Age: return EditNl;
    case HeaderField::AgeUnit: return cmbNLDW;
    case HeaderField::Department: return EditSqks;
    case HeaderField::Bed: return EditCh;
    case HeaderField::Doctor: return EditSqys;
    case HeaderField::Remark: return CmbBZ;
    case HeaderField::Diagnosis: return EditLczd;
    case HeaderField::Panel: return PanJbxx;
    case HeaderField::None: break;
    }
    return nullptr;
}

// The header's keys: typing into a looked-up field, the lookups' Enter, the class and number
// keys, and Enter and Up along the header's order. True when the key was taken.
bool TFrmJY_jyjgcl_NEW::headerKeyPress(QObject* watched, QKeyEvent* key) {
    if (auto* lookup = qobject_cast<TInputEditBDE*>(watched); lookup && lookupField(lookup)) {
        if (!isEnterKey(key))
            return false;
        if (lookup == IedtBBPY)
            IedtBBPYExit();
        else
            PanJbxx->setFocus(); // leaving the lookup puts the choice into its field
        return true;
    }
    const HeaderField field = headerField(watched);
    if (field == HeaderField::None)
        return false;
    const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier));
    QString typed;
    switch (field) {
    case HeaderField::Department:
    case HeaderField::Doctor:
    case HeaderField::Diagnosis:
        if (lookupKey(key, &typed)) {
            const HeaderLookup which = field == HeaderField::Department ? HeaderLookup::Department
                                       : field == HeaderField::Doctor   ? HeaderLookup::Doctor
                                                                        : HeaderLookup::Diagnosis;
            ShowLookupEditor(typed, headerLookup(which), headerWidget(field));
            return true;
        }
        break;
    case HeaderField::Comment:
        if (key->key() == Qt::Key_Space && plain) {
            ShowSpecimenCommentPicker();
            return true;
        }
        break;
    case HeaderField::SampleNumber:
        if (key->key() == Qt::Key_Space && plain) {
            if (viewMode() >= 0)
                CmbYbh->showPopup();
            return true;
        }
        break;
    case HeaderField::PatientClass:
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && key->key() != Qt::Key_Space &&
            key->text() != QLatin1String("0") && key->text() != QLatin1String("1"))
            return true; // the class is chosen by its key, "0" or "1"
        break;
    case HeaderField::Number:
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && CmbBoxBrlb->currentIndex() < 0) {
            ShowPlainMessage(QStringLiteral("请先选择病人类别!"));
            CmbBoxBrlb->setFocus();
            return true;
        }
        if (isEnterKey(key)) {
            EditZyh->setText(EditZyh->text().trimmed().toUpper());
            if (!EditZyh->text().isEmpty())
                focusNextPrevChild(true); // leaving the edit looks the number up
            return true;
        }
        return false;
    default:
        break;
    }
    const bool forward = isEnterKey(key);
    if (!forward && key->key() != Qt::Key_Up)
        return false;
    const HeaderField next = NextHeaderField(field, forward, viewMode(), HeaderUnlocked, PatientClass == QLatin1String("1"));
    if (next == HeaderField::None)
        return false;
    headerWidget(next)->setFocus();
    return true;
}

void TFrmJY_jyjgcl_NEW::writeHeader(int column, const QVariant& value) {
    const int mode = viewMode();
    const int row = listRow();
    if (mode == ModeMatch || row < 0)
        return;
    WriteSampleHeader(HisDB(), static_cast<HeaderColumn>(column), value, listValue(row, QStringLiteral("YBH000")),
                      listValue(row, QStringLiteral("PYRQ00")));
}

// --- keys and menus ---------------------------------------------------------------------------

bool TFrmJY_jyjgcl_NEW::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A lookup is left when the focus goes elsewhere in the window, not to its own popup.
        auto* lookup = qobject_cast<TInputEditBDE*>(watched);
        if (lookup && (lookup == InputEditBDE_yq || lookupField(lookup))) {
            if (leavesField(event) && lookup->isVisible())
                QTimer::singleShot(0, this, [this, lookup] {
                    if (lookup->hasFocus() || lookup->DisplayForm()->isVisible())
                        return;
                    if (lookup == InputEditBDE_yq)
                        InputEditBDE_yqExit();
                    else if (lookup == IedtBBPY)
                        IedtBBPYExit();
                    else
                        HeaderLookupExit(lookup);
                });
        } else if (watched == EditZyh) {
            if (leavesField(event) && !EditZyh->text().trimmed().isEmpty())
                QTimer::singleShot(0, this, &TFrmJY_jyjgcl_NEW::FindPatientByNumber);
        } else if (watched == EditBB)
            writeHeader(int(HeaderColumn::SpecimenType), EditBB->currentValue());
        else if (watched == EcmbBBZT)
            writeHeader(int(HeaderColumn::SpecimenCondition), EcmbBBZT->currentText().trimmed());
        else if (watched == ecmbBBBZ0)
            writeHeader(int(HeaderColumn::SpecimenComment), ecmbBBBZ0->currentText().trimmed());
        else if (watched == CmbBZ)
            writeHeader(int(HeaderColumn::Remark), CmbBZ->currentText());
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (headerKeyPress(watched, key))
        return true;
    if (watched == EcmbYQ && !key->text().isEmpty() && (key->text().at(0).isLetterOrNumber() || key->text() == u' ') &&
        !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        ShowInstrumentPicker(key->text().trimmed());
        return true;
    }
    if (watched == Edt_TXM) {
        if (isEnterKey(key)) {
            Edt_TXMKeyPress();
            return true;
        }
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            const QString t = edtYBH000->text().trimmed();
            if (!t.isEmpty() && digitsOnly(t)) {
                const int n = qMax(1, t.toInt() + (key->key() == Qt::Key_PageDown ? 1 : -1));
                edtYBH000->setText(QString::number(n).rightJustified(4, u'0'));
            }
            return true;
        }
    } else if (watched == edtYBH000) {
        if (isEnterKey(key)) {
            Edt_TXM->setFocus();
            return true;
        }
    } else if (watched == EdtYB) {
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            moveListTo(listRow() + (key->key() == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            JumpToSample(EdtYB->text());
            return true;
        }
    } else if (watched == tsDBGrid1) {
        if (viewMode() == ModeMatch && key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) {
            CmbBoxBrlb->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Right)
            return true;
    } else if (watched == Edt_BZ) {
        if (isEnterKey(key) && (viewMode() == ModePending || viewMode() == ModeApproved)) {
            writeHeader(int(HeaderColumn::Remark), Edt_BZ->currentText().trimmed());
            Edt_TXM->setFocus();
            return true;
        }
    } else if (watched == ComboBox1) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ApplyPositionPattern(ComboBox1->currentText());
            return true;
        }
    } else if (watched == tsGrid1) {
        const int rows = m_results->rowCount();
        const int r = tsGrid1->currentIndex().row();
        if (viewMode() == ModeMatch && key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down) && rows > 0 &&
            r == rows - 1) {
            if (rows == 1)
                m_results->RowLeft(0);
            else
                tsGrid1->setCurrentIndex(m_results->index(0, TResultGridModel::ColResult));
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && rows > 0) {
            tsGrid1->setCurrentIndex(m_results->index(r + 1, TResultGridModel::ColResult));
            return true;
        }
        if (key->key() == Qt::Key_Up && r == 0 && rows > 0) {
            tsGrid1->setCurrentIndex(m_results->index(rows - 1, TResultGridModel::ColResult));
            return true;
        }
    }
    // The window sees every key first: Left goes to the results, Right to the list.
    if (key->key() == Qt::Key_Left && watched != tsGrid1) {
        tsGrid1->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Right && watched != tsDBGrid1) {
        tsDBGrid1->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_End && viewMode() == ModePending) {
        TBtnConfirmClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmJY_jyjgcl_NEW::resultRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (m_results->rowCount() == 0 || !previous.isValid() || previous.row() == current.row())
        return;
    m_results->RowLeft(previous.row());
}

void TFrmJY_jyjgcl_NEW::showResultMenu(const QPoint& globalPos, int row) {
    const QString kind = m_results->row(row).rec.JGLX00.trimmed();
    if (!m_results->editable())
        return;
    if (kind == QLatin1String("S")) {
        m_textPanelRow = row;
        ResultDemo->setPlainText(m_results->row(row).cell);
        Panel22->show();
        ResultDemo->setFocus();
    } else if (kind == QLatin1String("L")) {
        QMenu PopupMenu1(this);
        PopupMenu1.setObjectName(QStringLiteral("PopupMenu1"));
        auto& c = HisDB();
        auto rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = :ID ORDER BY XH0000"),
                           {{QStringLiteral("ID"), m_results->row(row).rec.BGXMID}});
        if (rows.isEmpty())
            rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_DYFZB0 WHERE BGXMID = 0 AND LB0000 <> '2' ORDER BY XH0000"));
        for (const auto& r : rows) {
            const QString text = r.value(QStringLiteral("MC0000")).toString();
            QAction* a = PopupMenu1.addAction(text);
            a->setEnabled(text != m_results->row(row).cell);
            connect(a, &QAction::triggered, this, [this, row, text] { m_results->setCellText(row, text); });
        }
        PopupMenu1.exec(globalPos);
    }
}

void TFrmJY_jyjgcl_NEW::showListMenu(const QPoint& globalPos) {
    const int mode = viewMode();
    for (QAction* a : JGSHDY_Menu->actions())
        if (a->objectName() == QLatin1String("M_COPY"))
            a->setEnabled(mode == ModeMatch || mode == ModePending);
    for (QAction* a : JGSHDY_Menu->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("M_SH") || n == QLatin1String("M_SHDY"))
            a->setEnabled(TBtnConfirm->isEnabled());
        else if (n == QLatin1String("M_DY") || n == QLatin1String("SHCX"))
            a->setEnabled(TBtnPrint->isEnabled());
        else if (n == QLatin1String("M_SEND"))
            a->setEnabled(!TBtnPrint->isEnabled() && !TBtnConfirm->isEnabled());
        else if (n == QLatin1String("XJJGSP"))
            a->setEnabled(m_batchApproveEnabled);
        else if (n == QLatin1String("N2") || n == QLatin1String("N3"))
            a->setEnabled(true);
    }
    JGSHDY_Menu->popup(globalPos);
}

void TFrmJY_jyjgcl_NEW::notYetThere() {
    ShowInfo(QStringLiteral("该功能尚未提供。"));
}

// --- items, patterns, compare -------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::TBtnAddClick() {
    while (!BacteriaMode && CmbYbh->count() > 0 && !CurrentYBH000.isEmpty()) {
        auto& c = HisDB();
        const SampleListQuery q = AddableItemsQuery(instrument(), m_results->ResultItemList());
        if (c.rows(q.sql, q.params).isEmpty()) {
            ShowPlainMessage(QStringLiteral("没有项目可以增加!"));
            return;
        }
        TfrmJY_QFADD dlg(c, q.sql, q.params, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        QList<NewResultItem> items;
        for (const auto& r : dlg.selectedRows())
            items << NewResultItem{r.value(QStringLiteral("ZLXMID")).toString(), r.value(QStringLiteral("BGXMID")).toString(),
                                   r.value(QStringLiteral("QSZ000")).toString(), r.value(QStringLiteral("DW0000")).toString()};
        if (AddResultItems(c, items, CurrentYBH000, CurrentPYRQ00, Edt_TXM000->text(), instrument()) < 0)
            return;
        m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
        if (m_results->rowCount() > 0)
            tsGrid1->setCurrentIndex(m_results->index(m_results->rowCount() - 1, TResultGridModel::ColResult));
        tsGrid1->setFocus();
    }
}

void TFrmJY_jyjgcl_NEW::TBtnDeleteClick() {
    if (BacteriaMode) {
        Messages().showBox(QStringLiteral("请在抗生素信息里进行操作！"), QString(), MessageService::Icon::Warning);
        return;
    }
    if (viewMode() != ModeMatch) {
        const int r = tsGrid1->currentIndex().row();
        if (m_results->rowCount() == 0 || r < 0)
            return;
        const t_JYJGRecord rec = m_results->row(r).rec;
        if (!AskYesNo(QStringLiteral("确定要删除项目 \"%1\" 吗？").arg(rec.BGXMMC), QStringLiteral("询问")))
            return;
        if (DeleteResultRows(HisDB(), rec.YBH000, rec.PYRQ00, rec.BGXMID))
            m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00);
        return;
    }
    const int row = listRow();
    if (row < 0)
        return;
    const QString ybh = listValue(row, QStringLiteral("YBH000"));
    if (!AskYesNo(QStringLiteral("确定要删除标本 \"%1\" 吗？").arg(ybh), QStringLiteral("询问")))
        return;
    if (DeleteResultRows(HisDB(), ybh, listValue(row, QStringLiteral("PYRQ00"))))
        LoadSampleList();
}

void TFrmJY_jyjgcl_NEW::ApplyPositionPattern(const QString& pattern) {
    const int row = listRow();
    if (row < 0 || pattern.trimmed().isEmpty())
        return;
    const QString ybh = listValue(row, QStringLiteral("YBH000"));
    QStringList ids;
    for (const ResultRow& r : m_results->rows())
        ids << r.rec.BGXMID;
    if (!lab::ApplyPositionPattern(HisDB(), pattern, ybh, listValue(row, QStringLiteral("PYRQ00")), ids))
        return;
    LoadSampleList();
    for (int r = 0; r < listRowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == ybh)
            moveListTo(r);
    BitBtn_Next->setFocus();
}

void TFrmJY_jyjgcl_NEW::CheckBoxHistoryClick() {
    const bool on = CheckBoxHistory->isChecked();
    for (int c = TResultGridModel::ColCompare; c <= TResultGridModel::ColDate; ++c)
        tsGrid1->setColumnHidden(c, !on);
    if (on)
        m_results->LoadCompareValues(CurrentBRID00, listDate());
}

// --- arrangement, matching, sending and copying -------------------------------------------------

void TFrmJY_jyjgcl_NEW::Edt_TXMKeyPress() {
    if (listDate() != GetServerDateText(QStringLiteral("YYYYMMDD")) &&
        !AskYesNo(QStringLiteral("排样日期不是系统日期，你确定用该日期排样吗？"), QStringLiteral("询问"))) {
        Edt_TXM->selectAll();
        return;
    }
    ArrangeInput in;
    in.barcode = Edt_TXM->text().trimmed();
    in.prefix = BarcodePrefix;
    in.requestItems = InstrumentRequestItems;
    in.instrument = instrument();
    in.listDate = listDate();
    in.sampleNumber = SampleNumber(instrument(), edtYBH000->text());
    in.userId = LoginUserId;
    in.urgent = ChkJz->isChecked();
    in.bacteriaMode = BacteriaMode;
    const ArrangeOutcome outcome = ArrangeByBarcode(HisDB(), in);
    switch (outcome) {
    case ArrangeOutcome::Arranged: {
        ChkJz->setChecked(false);
        const int next = edtYBH000->text().trimmed().toInt() + 1;
        edtYBH000->setText(QString::number(next).rightJustified(4, u'0'));
        NextSampleNumber = next;
        RGZtClick();
        Edt_TXM->clear();
        Edt_TXM->setFocus();
        for (int r = 0; r < listRowCount(); ++r)
            if (listValue(r, QStringLiteral("YBH000")) == in.sampleNumber)
                moveListTo(r);
        Edt_TXM->setFocus();
        return;
    }
    case ArrangeOutcome::NumberInUse:
        Edt_TXM->clear();
        edtYBH000->setFocus();
        return;
    case ArrangeOutcome::NoReportItems:
        Edt_TXM->selectAll();
        Edt_TXM->setFocus();
        return;
    case ArrangeOutcome::Failed:
        RGZtClick();
        [[fallthrough]];
    default:
        Edt_TXM->clear();
        Edt_TXM->setFocus();
        return;
    }
}

void TFrmJY_jyjgcl_NEW::StartMatching() {
    const QString number = EditZyh->text().trimmed();
    const auto requests = MatchingRequests(HisDB(), PatientClass, number, instrument());
    if (!requests.isEmpty()) {
        // The patient of the requests in the header.
        const QVariantMap& r = requests.first();
        auto v = [&r](const char* n) { return r.value(QString::fromLatin1(n)).toString(); };
        EditXm->setText(v("BRXM00"));
        const QString sex = v("XBMC00");
        EditXb->setCurrentIndex(sex == QStringLiteral("男") ? 0 : sex == QStringLiteral("女") ? 1 : 2);
        EditNl->setText(v("NL0000"));
        EditFb->setText(v("FBMC00"));
        EditCh->setText(v("CH0000"));
        EditSqrq->setText(v("SQRQ00"));
        presetLookup(HeaderLookup::Department, v("SQKSMC"), v("SQKS00"));
        presetLookup(HeaderLookup::Doctor, v("SQYSXM"), v("SQYS00"));
        presetLookup(HeaderLookup::Diagnosis, v("ZDMC00"), v("ZDID00"));
        CurrentBRID00 = r.value(QStringLiteral("BRID00")).toLongLong();
    }
    PanelDy->Open(requests, CmbYbh->currentText());
}

void TFrmJY_jyjgcl_NEW::M_SENDClick() {
    SendResult->Open();
}

void TFrmJY_jyjgcl_NEW::M_COPYClick() {
    PanelCopy->Open(DTP->date());
}

// --- approval, printing and revocation ----------------------------------------------------------

void TFrmJY_jyjgcl_NEW::TBtnConfirmClick() {
    if (BacteriaMode)
        ApproveBacteria();
    else
        ApproveSample();
    if (!ApproveThenPrint)
        RGZtClick();
}

TFrmJY_jyjgcl_NEW::Approval TFrmJY_jyjgcl_NEW::ApproveSample(QString* error) {
    if (m_results->rowCount() == 0 || CmbYbh->currentText().trimmed().isEmpty())
        return Approval::Nothing;
    const QModelIndex cur = tsGrid1->currentIndex();
    if (cur.isValid())
        m_results->RowLeft(cur.row());
    ApprovalInput in;
    for (const ResultRow& r : m_results->rows())
        if (r.cell.trimmed().isEmpty())
            in.blankItems << r.rec.BGXMID;
    if (!in.blankItems.isEmpty() && !AskYesNo(QStringLiteral("尚有项目没结果,是否审核？"), QStringLiteral("询问")))
        return Approval::Declined;
    in.ybh = CmbYbh->currentText().trimmed();
    in.pyrq = CmbYbh->currentValue().trimmed();
    in.specimenType = EditBB->currentValue();
    in.remark = Edt_BZ->currentText();
    in.condition = EcmbBBZT->currentText();
    in.comment = ecmbBBBZ0->currentText();
    in.urgent = CheckB_JZBG->isChecked();
    in.userId = LoginUserId;
    QString why;
    auto failed = [&] {
        ApproveThenPrint = false;
        if (error)
            *error = why;
        else
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("审核出错"), why);
        return Approval::Failed;
    };
    if (!ApproveSampleInDb(HisDB(), in, &why))
        return failed();
    bool critical = false;
    QStringList lines;
    try {
        lines = CriticalValueLines(HisDB(), in.ybh, in.pyrq, &critical);
    } catch (const db::DbError& e) {
        // The approval stands; its critical values must not pass unseen.
        why = QStringLiteral("样本已审核，但危急值未能读取，请重新打开该样本核对危急值：") + e.message();
        return failed();
    }
    if (critical) {
        if (!MarkSampleUrgent(HisDB(), in.ybh, in.pyrq, &why))
            return failed();
        ShowCriticalValues(lines, this);
    }
    return Approval::Approved;
}

TFrmJY_jyjgcl_NEW::Approval TFrmJY_jyjgcl_NEW::ApproveBacteria() {
    ApprovalInput in;
    in.ybh = CmbYbh->currentText().trimmed();
    in.pyrq = listDate();
    in.specimenType = EditBB->currentValue();
    in.remark = Edt_BZ->currentText();
    in.condition = EcmbBBZT->currentText();
    in.comment = ecmbBBBZ0->currentText();
    in.urgent = CheckB_JZBG->isChecked();
    in.userId = LoginUserId;
    if (BacteriaPanel->bacteriaCount() == 0 || in.ybh.isEmpty()) {
        BacteriaPanel->ApproveBacteriaResults(in); // says there is nothing to approve
        return Approval::Nothing;
    }
    if (!BacteriaPanel->ApproveBacteriaResults(in)) {
        ApproveThenPrint = false;
        return Approval::Failed;
    }
    BacteriaPanel->SaveBacteriaComments();
    return Approval::Approved;
}

void TFrmJY_jyjgcl_NEW::M_SHDYClick() {
    ApproveThenPrint = true;
    Approval result = Approval::Nothing;
    if (BacteriaMode)
        result = ApproveBacteria();
    else
        result = ApproveSample();
    if (result == Approval::Approved && ApproveThenPrint) {
        TBtnPrintClick();
        ApproveThenPrint = false;
        RGZtClick();
        return;
    }
    ApproveThenPrint = false;
    if (result == Approval::Failed)
        ShowPlainMessage(QStringLiteral("审核出错，不能自动打印!"));
    RGZtClick(); // declined or nothing to approve: nothing is printed
}

void TFrmJY_jyjgcl_NEW::PrintResults(const QString& date, const QString& first, const QString& last, const QString& state) {
    try {
        labresult::Library().PrintResult(winId(), &HisDB(), date, first, last, QString::number(LoginUserId), PrintCategory,
                                         state);
    } catch (const rep::ReportError& e) {
        ShowError(QStringLiteral("打印失败：") + e.message());
    } catch (const db::DbError& e) {
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), e.message());
    }
}

void TFrmJY_jyjgcl_NEW::TBtnPrintClick() {
    if (listRowCount() == 0)
        return;
    const int mode = viewMode();
    QString state;
    if ((mode == ModePending && ApproveThenPrint) || mode == ModeApproved)
        state = QStringLiteral("6");
    else if (mode == ModePrinted)
        state = QStringLiteral("8");
    if (!state.isEmpty()) {
        const QString ybh = CmbYbh->currentText().trimmed();
        PrintResults(CmbYbh->currentValue().trimmed(), ybh, ybh, state);
    }
    const QString current = CurrentYBH000;
    LoadSampleList();
    for (int r = 0; r < listRowCount(); ++r)
        if (listValue(r, QStringLiteral("YBH000")) == current)
            moveListTo(r);
}

void TFrmJY_jyjgcl_NEW::TBtnPPrintClick() {
    RangePanelMode = QStringLiteral("PLDY");
    Panel_PLDY->Open();
}

void TFrmJY_jyjgcl_NEW::XJJGSPClick() {
    RangePanelMode = QStringLiteral("PLSH");
    Panel_PLDY->Open();
}

void TFrmJY_jyjgcl_NEW::SpB_PLDYClick() {
    int from = 0, to = 0;
    if (!Panel_PLDY->TakeRange(&from, &to))
        return;
    const QString first = SampleNumber(instrument(), QString::number(from));
    const QString last = SampleNumber(instrument(), QString::number(to));
    const int mode = viewMode();
    if (RangePanelMode == QLatin1String("PLDY")) {
        if (mode == ModeApproved)
            PrintResults(listDate(), first, last, QStringLiteral("6"));
        else if (mode == ModePrinted)
            PrintResults(listDate(), first, last, QStringLiteral("8"));
    } else if (RangePanelMode == QLatin1String("PLSH")) {
        // The samples of the range that the list holds now, from its last row backwards; each is
        // shown and approved once.
        QStringList targets;
        for (int r = listRowCount() - 1; r >= 0; --r) {
            const QString ybh = listValue(r, QStringLiteral("YBH000"));
            if (ybh >= first && ybh <= last)
                targets << ybh;
        }
        for (const QString& ybh : targets) {
            for (int r = 0; r < listRowCount(); ++r)
                if (listValue(r, QStringLiteral("YBH000")) == ybh)
                    moveListTo(r);
            if (CurrentYBH000 != ybh)
                continue;
            QString error;
            if (BacteriaMode) {
                if (ApproveBacteria() == Approval::Failed)
                    break; // its failure is said by the microbiology approval
            } else if (ApproveSample(&error) == Approval::Failed) {
                ShowMessageDialog(LabWindowCaption(), QStringLiteral("结果批审失败，请联系管理员"), error);
                break;
            }
        }
    }
    Panel_PLDY->Edt_ybhFrom->clear();
    Panel_PLDY->Edt_ybhEnd->clear();
    RGZtClick();
}

void TFrmJY_jyjgcl_NEW::TBtnCanClick() {
    const int row = listRow();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("确定要将样本号") + CurrentYBH000 + QStringLiteral("撤销吗？"), QStringLiteral("询问")))
        return;
    const QString ybh = listValue(row, QStringLiteral("YBH000")).trimmed();
    const QString pyrq = listValue(row, QStringLiteral("PYRQ00")).trimmed();
    const int mode = viewMode();
    QString error;
    bool ok = true;
    if (mode == ModePending) {
        ok = RevokeArrangedSample(HisDB(), ybh, pyrq, &error, BacteriaMode);
    } else if (mode == ModeApproved || mode == ModePrinted) {
        QString reason;
        if (!AskRevocationPassword(HisDB(), LoginCode, &reason, this))
            return; // a wrong password changes nothing and says nothing
        ok = RevokeApprovedSample(HisDB(), ybh, pyrq, reason, LoginUserId, &error, BacteriaMode);
    } else {
        return;
    }
    if (!ok)
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("撤销出错"), error);
    LoadSampleList();
}

// --- images -------------------------------------------------------------------------------------

void TFrmJY_jyjgcl_NEW::PCChange(int index) {
    if (PC->widget(index) == ImagePage)
        LoadResultImages();
    else if (PC->widget(index) == BacteriaPanel->antibioticPage())
        BacteriaPanel->focusGroupLookup();
}

void TFrmJY_jyjgcl_NEW::LoadResultImages() {
    if (CmbYbh->currentText().trimmed().isEmpty()) {
        ImagePage->Clear();
        return;
    }
    const int row = listRow();
    ImagePage->LoadResultImages(HisDB(), listValue(row, QStringLiteral("YBH000")), listValue(row, QStringLiteral("PYRQ00")),
                                EcmbYQ->currentText());
}
