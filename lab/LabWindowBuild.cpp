// The lab-result window's controls: the header column, the result page, the list page, the tool
// bar and the list's menu, and how they are wired to the window's handlers.

#include "lab/UnitJY_jyjgcl_NEW.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "lab/BacteriaPanel.h"
#include "lab/LabPanels.h"
#include "lab/LabSampleService.h"
#include "lab/LabWidgets.h"
#include "lab/LabWindowParts.h"
#include "lab/ResultImages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lab;
using namespace lab::window;

namespace {

// The editor of a result cell: numeric items take only digits, ".", "-", "<" and ">"; list
// items offer their phrases.
class ResultDelegate : public QStyledItemDelegate {
public:
    // The delegate borrows the model and does not own it. The QObject parent owns the delegate,
    // and the model has to outlive any editor opened through it.
    ResultDelegate(TResultGridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    // The item's type, not the column, picks the editor. JGLX00 is trimmed first, so a padded "L "
    // still gives the phrase combo and "N" the restricted edit. Any other value, an empty one
    // included, gets a plain line edit. The row is read straight from the model, so the index must
    // be valid.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString kind = m_model->row(index.row()).rec.JGLX00.trimmed();
        if (kind == QLatin1String("L")) {
            auto* combo = new QComboBox(parent);
            // Editable, because the phrases are suggestions: setModelData takes the combo's text,
            // so a result typed by hand is stored just like a chosen one.
            combo->setEditable(true);
            combo->setObjectName(QStringLiteral("InpEdtJcjg"));
            // The phrases are read from the database each time an editor opens. A changed phrase
            // list shows at the next edit, at the price of one or two queries per opening.
            auto& c = HisDB();
            auto rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = :ID ORDER BY XH0000"),
                               {{QStringLiteral("ID"), m_model->row(index.row()).rec.BGXMID}});
            // An item without phrases of its own falls back to the shared ones, stored under item
            // 0. Kind '2' is left out here; the constructor loads that kind of JY_DYFZB0 into the
            // remark combo.
            if (rows.isEmpty())
                rows = c.rows(QStringLiteral("SELECT MC0000 FROM VW_JY_DYFZB0 WHERE BGXMID = 0 AND LB0000 <> '2' ORDER BY XH0000"));
            for (const auto& r : rows)
                combo->addItem(r.value(QStringLiteral("MC0000")).toString());
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        // The pattern limits the characters, not their order, so "<0.5" and "10-20" can be typed
        // while "+" cannot. The star also lets empty text through, so a result can be cleared.
        if (kind == QLatin1String("N"))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.<>\\-]*")), edit));
        return edit;
    }
    // Filling the combo made its first phrase current. Writing the cell's own text over it keeps
    // that phrase from being stored when the user opens the editor and leaves without a change.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // The combo is told apart by its class, as in setEditorData, so the two must test alike. Its
    // text goes in under EditRole, the role it was read with; other editors are left to the base
    // class.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TResultGridModel* m_model;
};

} // namespace

// The order matters. The result model comes first because buildUi hands it to the grid and
// connects to its selection. The start values come last because the controls they set are created
// in buildUi.
TFrmJY_jyjgcl_NEW::TFrmJY_jyjgcl_NEW(QWidget* parent) : TfrmOperateModel(parent) {
    setObjectName(QStringLiteral("FrmJY_jyjgcl_NEW"));
    setWindowTitle(LabWindowCaption());
    // Closing the window deletes it together with its child widgets and the models parented to it.
    // A pointer kept elsewhere is dead after the exit button, which simply calls close().
    setAttribute(Qt::WA_DeleteOnClose);
    m_results = new TResultGridModel(HisDB(), this);
    buildUi();
    // FormCreate
    CmbGL->setCurrentIndex(0);
    // Checking a button from code emits no idClicked, so RGZtClick does not run here. The lookup
    // goes by the ids given in buildListPage; button() returns null for an id the group lacks, so
    // the mode constants and those ids must agree.
    RGZt->button(ModePending)->setChecked(true);
    fillCombo(Edt_BZ, HisDB().rows(QStringLiteral("SELECT ID0000, MC0000 FROM JY_DYFZB0 WHERE LB0000 = '2' ORDER BY MC0000")),
              QStringLiteral("MC0000"), QStringLiteral("ID0000"), true);
}

// The header is built before the result page, and the list page while the tabs are filled. The
// signals are connected at the end, since they need widgets from all of these: RGZt, EcmbYQ and
// tsDBGrid1 come from buildListPage, EditBB and SPBrlb from buildHeader. A new connection belongs
// after the builder that creates its sender.
void TFrmJY_jyjgcl_NEW::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left column: category, date and the header.
    auto* left = new QWidget(this);
    // The left column keeps its width, and the page control, added with a stretch of 1, takes up
    // the change when the window is resized.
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
    // The model must be set before the selection is connected further down: setModel gives the
    // view a new selection model, and a connection to the earlier one would hear nothing.
    tsGrid1->setModel(m_results);
    // The grid's own delegate (only the result column takes an editor): the grid then lets go of
    // an editor it drops (a sample loaded while one was open), which commits nothing more.
    tsGrid1->setItemDelegate(new ResultDelegate(m_results, tsGrid1));
    tsGrid1->setFont(QFont(QStringLiteral("宋体"), 10));
    tsGrid1->verticalHeader()->hide();
    tsGrid1->verticalHeader()->setDefaultSectionSize(20);
    tsGrid1->horizontalHeader()->setFixedHeight(20);
    tsGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With all triggers on, just moving to an editable cell opens its editor. That is why
    // resultGridKey first checks for an open editor before it handles Enter.
    tsGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Without this policy the grid would not emit customContextMenuRequested, and the result menu
    // connected below would not open.
    tsGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // One width for each model column, in column order. The loop runs to ColumnCount, so a column
    // added to the model needs an entry here too, or the loop reads past the array.
    const int widths[] = {20, 130, 60, 60, 90, 65, 40, 65};
    for (int c = 0; c < TResultGridModel::ColumnCount; ++c)
        tsGrid1->setColumnWidth(c, widths[c]);
    // A whole date "YYYYMMDD" in whatever font stands in for 宋体.
    tsGrid1->setColumnWidth(TResultGridModel::ColDate,
                            qMax(widths[TResultGridModel::ColDate],
                                 tsGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 10));
    // Hides a contiguous run of columns, so the order of the model's column constants matters. The
    // header remembers the widths set above and uses them again when a column is shown.
    for (int c = TResultGridModel::ColCompare; c <= TResultGridModel::ColDate; ++c)
        tsGrid1->setColumnHidden(c, true);
    // A unit such as "10^12/L" is shown whole.
    connect(m_results, &QAbstractItemModel::modelReset, tsGrid1, [this, widths] {
        // Worked out afresh at each reset, so a long unit widens the column for its own sample and
        // the next reset can narrow it, down to the width in the table. The cast is needed because
        // sizeHintForColumn is protected in QTableView but public in its base. The widths are
        // captured by copy, as the array is gone once buildUi returns.
        tsGrid1->setColumnWidth(TResultGridModel::ColUnit,
                                qMax(widths[TResultGridModel::ColUnit],
                                     static_cast<QAbstractItemView*>(tsGrid1)->sizeHintForColumn(TResultGridModel::ColUnit)));
    });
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
                                               [this] { return shownSample(); },
                                               [] { return LabWindowCaption(); },
                                               [this] { return listValue(listRow(), QStringLiteral("ZYHGHH")); },
                                               [this](const QString& comment) { ecmbBBBZ0->setEditText(comment); }};
    // The context holds functions, not values, so the panel reads the date, mode and sample as
    // they are when it asks. The list page is built after this point, so the functions that read
    // the list must not be called before then.
    BacteriaPanel = new TBacteriaMode(HisDB(), bacteriaContext, resultPage);
    // Shares the column with the result grid at the same stretch, so whichever of the two is
    // visible fills the space.
    gridColumn->addWidget(BacteriaPanel->resultGroup(), 1);
    resultLayout->addLayout(gridColumn, 1);

    PC = new QTabWidget(resultPage);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setFixedWidth(330);
    // Tabs are addressed by position: 0 list, 1 images, 2 comparison, 3 antibiotics, 4 comment.
    // Hidden tabs keep their number. A tab inserted in between shifts the later ones, and with
    // them the setTabVisible calls below and the index PCChange receives.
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
    // Takes the member pointer by reference and fills it, so a button exists for the wiring below
    // only after its call. The order of the calls is the order on the bar.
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
    // The object name is the key by which the table below finds the action again, so a name
    // changed here must be changed there as well.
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
    // Pairs each action's name with its handler. M_SH, M_DY and SHCX share the tool bar's
    // handlers, so a change to one of those acts on the button and the menu alike.
    const std::pair<const char*, void (TFrmJY_jyjgcl_NEW::*)()> menuItems[] = {
        {"M_SH", &TFrmJY_jyjgcl_NEW::TBtnConfirmClick}, {"XJJGSP", &TFrmJY_jyjgcl_NEW::XJJGSPClick},
        {"M_DY", &TFrmJY_jyjgcl_NEW::TBtnPrintClick},   {"M_SHDY", &TFrmJY_jyjgcl_NEW::M_SHDYClick},
        {"SHCX", &TFrmJY_jyjgcl_NEW::TBtnCanClick},     {"M_SEND", &TFrmJY_jyjgcl_NEW::M_SENDClick},
        {"M_COPY", &TFrmJY_jyjgcl_NEW::M_COPYClick},   {"N2", &TFrmJY_jyjgcl_NEW::N2Click},
        {"N3", &TFrmJY_jyjgcl_NEW::N3Click}};
    // A name that matches no action makes findChild return null. connect then merely warns at run
    // time, and the menu entry does nothing when chosen.
    for (const auto& [name, slot] : menuItems)
        connect(JGSHDY_Menu->findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered, this, slot);

    // Wiring.
    connect(CmbGL, &QComboBox::currentIndexChanged, this, [this] {
        // The signal also comes when code changes the index. Until m_shown is set, such a change
        // must not clear the header or query the list.
        if (!m_shown)
            return;
        ClearPatientPanel();
        LoadSampleList();
    });
    connect(DTP, &QDateEdit::dateChanged, this, [this] {
        if (!m_shown)
            return;
        ClearPatientPanel();
        // Written after ClearPatientPanel, so that the clearing cannot wipe the new date, and
        // before the list is loaded for it.
        EditHsrq->setText(listDate());
        LoadSampleList();
    });
    // idClicked reports clicks, not changes made with setChecked, so code can switch the mode
    // without setting off RGZtClick.
    connect(RGZt, &QButtonGroup::idClicked, this, [this] { RGZtClick(); });
    // activated comes from the user's choice alone. Filling the combo or setting its index from
    // code does not run EcmbYqChange.
    connect(EcmbYQ, &QComboBox::activated, this, [this] { EcmbYqChange(); });
    connect(SpeedButton7, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::LoadSampleList);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(TBtnAdd, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnAddClick);
    connect(TBtnDelete, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnDeleteClick);
    connect(TBtnConfirm, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnConfirmClick);
    connect(TBtnPrint, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnPrintClick);
    connect(TBtnPPrint, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnPPrintClick);
    connect(TBtnCan, &QPushButton::clicked, this, &TFrmJY_jyjgcl_NEW::TBtnCanClick);
    // Connected after the tabs were added, because the first addTab already changes the current
    // tab and would call PCChange on a half-built window.
    connect(PC, &QTabWidget::currentChanged, this, &TFrmJY_jyjgcl_NEW::PCChange);
    connect(tsDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmJY_jyjgcl_NEW::tsDBGrid1HeadingClick);
    connect(tsDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showListMenu(tsDBGrid1->viewport()->mapToGlobal(p)); });
    // The point is in viewport coordinates, which suits indexAt and has to be mapped through the
    // viewport, not the grid. A click below the last row gives an invalid index and no menu.
    connect(tsGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = tsGrid1->indexAt(p);
        if (i.isValid())
            showResultMenu(tsGrid1->viewport()->mapToGlobal(p), i.row());
    });
    connect(tsGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmJY_jyjgcl_NEW::resultRowChanged);
    connect(CheckBoxHistory, &QCheckBox::toggled, this, &TFrmJY_jyjgcl_NEW::CheckBoxHistoryClick);
    // The row is checked again because the results may have been reloaded while the text was open:
    // with row 7 remembered and 5 rows left, nothing is written and the panel just closes.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (m_textPanelRow >= 0 && m_textPanelRow < m_results->rowCount())
            m_results->setCellText(m_textPanelRow, ResultDemo->toPlainText());
        Panel22->hide();
    });
    connect(BtnCancel, &QPushButton::clicked, Panel22, &QWidget::hide);
    // Unlike activated, this signal also fires when code sets the specimen type, so the comments
    // follow the type of a loaded sample as well as one the user picks.
    connect(EditBB, &QComboBox::currentIndexChanged, this, &TFrmJY_jyjgcl_NEW::fillSpecimenComments);
    // Each click flips the lock. Blue text marks the header as open for editing, black as locked;
    // LockPatientPanel takes the opposite of the flag.
    connect(SPBrlb, &QToolButton::clicked, this, [this] {
        HeaderUnlocked = !HeaderUnlocked;
        QPalette p = SPBrlb->palette();
        p.setColor(QPalette::ButtonText, HeaderUnlocked ? Qt::blue : Qt::black);
        SPBrlb->setPalette(p);
        LockPatientPanel(!HeaderUnlocked);
    });
    connect(CmbBoxBrlb, &QComboBox::activated, this, &TFrmJY_jyjgcl_NEW::CmbBoxBrlbChange);
    // Puts the focus back in the pattern combo after the move, so a run of samples can be entered
    // by typing a pattern, pressing Enter and going on to the next.
    connect(BitBtn_Next, &QPushButton::clicked, this, [this] {
        moveListTo(listRow() + 1);
        ComboBox1->setFocus();
    });
}

// Small helpers build the rows: edit and combo create a field and pass it to row, which sets its
// height and adds it to the form. The order of the calls is therefore the order on screen. The
// members set here are used by buildUi's wiring and by the event filter.
QWidget* TFrmJY_jyjgcl_NEW::buildHeader() {
    PanJbxx = new QWidget(this);
    PanJbxx->setObjectName(QStringLiteral("PanJbxx"));
    auto* f = new QFormLayout(PanJbxx);
    f->setContentsMargins(2, 2, 2, 2);
    f->setVerticalSpacing(1);
    // One row of the header: its caption and its control, compact so that the header fits beside the list.
    auto row = [f](const QString& caption, QWidget* field) {
        // A fixed height, also for the age row, which passes a container holding two controls as
        // one field.
        field->setFixedHeight(kHeaderRowHeight);
        f->addRow(caption, field);
        return field;
    };
    auto edit = [this, row](const QString& caption, const char* name, bool readOnly = false) {
        // row returns the very widget it was given, as a QWidget. The cast gives it back the type
        // it was created with, so it holds only while the creating helper stays the same.
        return static_cast<QLineEdit*>(row(caption, lineEdit(PanJbxx, name, readOnly)));
    };
    auto combo = [this, row](const QString& caption, const char* name, bool editable = false) {
        return static_cast<TExpandComboBox*>(row(caption, valueCombo(PanJbxx, name, editable)));
    };
    CmbYbh = combo(QStringLiteral("样 本 号"), "CmbYbh", true);
    CmbBoxBrlb = combo(QStringLiteral("病人类别"), "CmbBoxBrlb");
    // Each entry is a code, a bar and a caption: in "1|住院" the code is 1 and the caption 住院. The
    // age unit "3|" has a code but an empty caption.
    setFixedItems(CmbBoxBrlb, {QStringLiteral("0|门诊"), QStringLiteral("1|住院")});
    // The caption of this row is itself a button, the header's lock switch, so the row bypasses
    // the helpers and both heights have to be set by hand.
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
    // Digits only, but empty text passes too, so an unknown age can be left blank.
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
    // Without this, Enter on a typed remark would add it to the drop-down list. The comment and
    // condition combos below are set the same way.
    CmbBZ->setInsertPolicy(QComboBox::NoInsert);
    CmbBZ->addItems({QStringLiteral("输血前检查!"), QStringLiteral("标本已复检！"), QStringLiteral("建议复查！"),
                     QStringLiteral("标本溶血！"), QStringLiteral("输液后抽血！"), QStringLiteral("餐后 1H"),
                     QStringLiteral("餐后 2H"), QStringLiteral("餐后 3H "), QStringLiteral("胸水"), QStringLiteral("腹水"),
                     QStringLiteral("尿量")});
    // addItems makes the first entry current. Without this reset the field would start with
    // "输血前检查!", and fieldLeft would hand that text to writeHeader as soon as the focus left it.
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
        // The lookup is in no layout, so it takes no room while hidden and must be given its place
        // when it is shown.
        e->hide();
        // The filter tells fieldLeft when the lookup loses the focus. The choice is taken then,
        // one turn of the event loop later, unless the lookup has the focus again or its popup is
        // open.
        e->installEventFilter(this);
        return e;
    };
    IpEdit_BM = lookup("IpEdit_BM", HeaderLookup::Department);
    IpEdit_sqys = lookup("IpEdit_sqys", HeaderLookup::Doctor);
    IpEdit_lczd = lookup("IpEdit_lczd", HeaderLookup::Diagnosis);
    IedtBBPY = lookup("IedtBBPY", HeaderLookup::SpecimenComment);
    // fieldLeft writes the specimen type, condition, comment and remark to the header when these
    // combos lose the focus, and it learns of that through this filter.
    for (QWidget* w : {static_cast<QWidget*>(EditBB), static_cast<QWidget*>(EcmbBBZT), static_cast<QWidget*>(ecmbBBBZ0),
                       static_cast<QWidget*>(CmbBZ), PanJbxx})
        w->installEventFilter(this);
    return PanJbxx;
}

// Stacks the page from top to bottom and connects the signals that stay within it. It also creates
// members that buildUi connects afterwards, such as RGZt, tsDBGrid1 and BitBtn_Next, so it has to
// run before that wiring.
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
    // The four search roles (code, name, and the two input codes) name the same columns as the
    // addField calls above. A column renamed in one place must be renamed in the other.
    InputEditBDE_yq->QueryOption.InputFieldBM = QStringLiteral("YQDH00");
    InputEditBDE_yq->QueryOption.InputFieldMC = QStringLiteral("YQJC00");
    InputEditBDE_yq->QueryOption.InputFieldPYM = QStringLiteral("PYSM00");
    InputEditBDE_yq->QueryOption.InputFieldWBM = QStringLiteral("WBSM00");
    InputEditBDE_yq->hide();
    InputEditBDE_yq->installEventFilter(this);
    // Enter does not take the choice itself. Moving the focus away makes the lookup lose it, and
    // fieldLeft then calls InputEditBDE_yqExit, so Enter and a click elsewhere end the same way.
    connect(InputEditBDE_yq, &QLineEdit::returnPressed, this, [this] { EcmbYQ->setFocus(); });
    v->addLayout(line1);

    RGZtBox = new QGroupBox(page);
    // The box carries the object name "RGZt", while the member RGZt is the button group inside it.
    // A search by that name finds the box, not the group.
    RGZtBox->setObjectName(QStringLiteral("RGZt"));
    auto* modes = new QHBoxLayout(RGZtBox);
    modes->setContentsMargins(2, 2, 2, 2);
    RGZt = new QButtonGroup(RGZtBox);
    const QStringList captions = {QStringLiteral("对 应"), QStringLiteral("待审核"), QStringLiteral("已审核"),
                                  QStringLiteral("已打印"), QStringLiteral("全 部")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions[i], RGZtBox);
        // The id is the caption's position: 0 matching, 1 to be approved, 2 approved, 3 printed, 4
        // all. Reordering the captions changes the meaning of every id, so the mode constants must
        // follow.
        RGZt->addButton(rb, i);
        modes->addWidget(rb);
    }
    v->addWidget(RGZtBox);

    auto* line2 = new QHBoxLayout;
    Edt_TXM = lineEdit(page, "Edt_TXM");
    Edt_TXM->setMaxLength(12);
    edtYBH000 = lineEdit(page, "edtYBH000");
    // Numbers are put in here padded to four digits: 7 becomes "0007". Page Down in the barcode
    // edit turns "0041" into "0042", and Page Up stops at "0001".
    edtYBH000->setMaxLength(4);
    // A sample number is digits: "LX" and four digits, the next number one more.
    edtYBH000->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edtYBH000));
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
    // Cancelling hides the panel without clearing it, so the name and number typed are still there
    // when the search is opened again.
    connect(Button_Cancel, &QPushButton::clicked, Panel19, &QWidget::hide);

    const LabPanelContext context{[this] { return instrument(); }, [this] { return listDate(); },
                                  [] { return LoginUserId; }, [this] { return BacteriaMode; }};
    PanelDy = new TMatchingPanel(HisDB(), context, page);
    // The number is stored before the list is loaded and shown after it, so the reload cannot
    // overwrite the two fields. They are filled from NextSampleNumber, not from the argument: 42
    // shows as "42" in the header combo and "0042" beside the barcode.
    PanelDy->onConfirmed = [this](int next) {
        EditZyh->clear();
        NextSampleNumber = next;
        LoadSampleList();
        CmbYbh->setEditText(QString::number(NextSampleNumber));
        edtYBH000->setText(QString::number(NextSampleNumber).rightJustified(4, u'0'));
        EditZyh->selectAll();
        CmbYbh->setFocus();
    };
    // Reloads the results of the current sample, found by its number and date together. The list
    // is left as it is.
    PanelDy->onTakenBack = [this] { m_results->LoadSampleResults(CurrentYBH000, CurrentPYRQ00); };
    PanelDy->focusHeaderNumber = [this] { EditZyh->setFocus(); };
    PanelDy->focusHeaderSampleCombo = [this] { CmbYbh->setFocus(); };
    // While it is visible, this panel gets two parts of the spare height to the list's one.
    v->addWidget(PanelDy, 2);
    SendResult = new TSendPanel(HisDB(), context, page);
    SendResult->onSent = [this] { LoadSampleList(); };
    v->addWidget(SendResult);
    PanelCopy = new TCopyPanel(HisDB(), context, page);
    // Number first, then date, the same order in which LoadSampleResults takes them. The pair is
    // read when the panel asks, so it follows the list.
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
    // As with the result grid, the model is set before the selection model is connected below.
    tsDBGrid1->setModel(QueryLb);
    tsDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    tsDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsDBGrid1->verticalHeader()->hide();
    tsDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    tsDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Five widths for the columns ahead of LcYXBZ00. The loop stops at that column, so it has to
    // stay last, and a column put in before it needs a width of its own.
    const int widths[] = {67, 62, 27, 24, 76};
    for (int c = 0; c < LcYXBZ00; ++c)
        tsDBGrid1->setColumnWidth(c, widths[c]);
    // The flag is hidden from the user but stays in the model, where code can still read it for a
    // row.
    tsDBGrid1->setColumnHidden(LcYXBZ00, true);
    tsDBGrid1->installEventFilter(this);
    // Filling the list moves the current row. The guard keeps those moves from being handled as if
    // the user had gone to another sample.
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
    // The six signs stand for six positions, and the brackets name the positive ones:
    // "+,-,-,+,+,-(1.4.5)" has plus at 1, 4 and 5. Enter passes the whole text, brackets included,
    // to ApplyPositionPattern.
    ComboBox1->addItems({QStringLiteral("-,-,-,-,-,-(全阴)"), QStringLiteral("+,-,+,-,+,-(1.3.5)"),
                         QStringLiteral("+,-,+,-,+,+(1.3.5.6)"), QStringLiteral("+,-,-,+,+,-(1.4.5)"),
                         QStringLiteral("+,-,-,+,+,+(1.4.5.6)"), QStringLiteral("-,+,-,-,+,-(2.5)"),
                         QStringLiteral("-,+,-,+,+,-(2.4.5)"), QStringLiteral("-,-,-,+,+,-(4.5)"),
                         QStringLiteral("-,+,-,-,-,-(2)"), QStringLiteral("-,-,-,-,+,-(5)")});
    // Starts with no pattern. Otherwise the all-negative first entry would be current, and a stray
    // Enter would apply it.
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
    // The list is filled by the constructor once the window is built. On Enter, in the modes for
    // samples to be approved and approved ones, the text goes to the same header column as CmbBZ,
    // and the focus returns to the barcode edit.
    Edt_BZ = valueCombo(page, "Edt_BZ", true);
    Edt_BZ->installEventFilter(this);
    remark->addWidget(Edt_BZ, 1);
    v->addLayout(remark);
    return page;
}
