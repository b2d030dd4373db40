/*
 * Lets the user pick samples of one instrument and day, by ticking rows or by typing a number
 * range, and pick the item a derived dialog will work on. The constructor only builds and connects
 * the widgets; the first showEvent() sets the date and the item filter and loads the list, and a
 * later date change reloads it. The ticks live in the model's tick column, and paintRow() derives
 * the row colour from them. While m_quiet is set, changes the code makes to the model are not
 * handled as ticks by the user.
 */
#include "lab/BatchResultDialog.h"

#include "app/DataModule.h"
#include "app/Helpers.h"
#include "app/MessageService.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "lab/BatchResults.h"
#include "lab/ResultGridModel.h"
#include "lab/TickBoxDelegate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lab {

namespace {

// These values are the model's column numbers and must follow the order of the header labels set
// in the constructor. ColCount stays last because it is the column count and the bound of the
// painting loop.
enum Column { ColNo, ColYbh, ColName, ColTick, ColCount };
const int kTicked = 16107670;
const int kUnticked = 13428940;

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

// No date is set and no sample loaded here. itemChosen() is pure virtual and cannot be called
// while this constructor runs, so it is reached only later, through the connected Enter signal or
// chooseItem().
TBatchResultDialog::TBatchResultDialog(const QString& instrument, QWidget* parent) : QDialog(parent) {
    resize(629, 420);
    auto* root = new QHBoxLayout(this);

    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    Qry_JYBRXX = new QStandardItemModel(0, ColCount, this);
    Qry_JYBRXX->setObjectName(QStringLiteral("Qry_JYBRXX"));
    Qry_JYBRXX->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("样本号"), QStringLiteral("姓名"),
                                           QStringLiteral("选")});
    DBGridEh1->setModel(Qry_JYBRXX);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setColumnWidth(ColNo, 29);
    DBGridEh1->setColumnWidth(ColYbh, 70);
    DBGridEh1->setColumnWidth(ColName, 70);
    DBGridEh1->setColumnWidth(ColTick, 30);
    DBGridEh1->setItemDelegateForColumn(ColTick, new TTickBoxDelegate(DBGridEh1));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(DBGridEh1, 1);
    // Painting a row changes its items and so emits itemChanged again; m_quiet stops that from
    // re-entering here.
    connect(Qry_JYBRXX, &QStandardItemModel::itemChanged, this, [this](QStandardItem* it) {
        if (!m_quiet && it->column() == ColTick)
            paintRow(it->row());
    });

    auto* right = new QVBoxLayout;
    auto* form = new QGridLayout;
    int r = 0;
    form->addWidget(new QLabel(QStringLiteral("送检日期"), this), r, 0);
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addWidget(DTP, r++, 1, 1, 3);
    CheckBox_ybh = new QCheckBox(QStringLiteral("按样本号"), this);
    CheckBox_ybh->setObjectName(QStringLiteral("CheckBox_ybh"));
    form->addWidget(CheckBox_ybh, r++, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("样本号:"), this), r, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Sample numbers are digits: a letter would widen the range, numbers being compared as text.
    for (QLineEdit* e : {Edit1, Edit2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    form->addWidget(Edit1, r, 1);
    form->addWidget(new QLabel(QStringLiteral("到"), this), r, 2);
    form->addWidget(Edit2, r++, 3);
    form->addWidget(new QLabel(QStringLiteral("测试项目"), this), r, 0);
    IpEdit_csxm = new TInputEditBDE(this);
    IpEdit_csxm->setObjectName(QStringLiteral("IpEdit_csxm"));
    IpEdit_csxm->DataBaseName = QStringLiteral("his_DB");
    IpEdit_csxm->DataBaseType = dvOracle;
    IpEdit_csxm->DataSetType = dstBDE;
    IpEdit_csxm->PPFX = pvQHPP;
    IpEdit_csxm->InputFieldIndex = svPYM;
    auto& q = IpEdit_csxm->QueryOption;
    q.RecordNumber = 30;
    q.TableName = QStringLiteral("jy_bgxmzd");
    // The order of these fields matters: itemName(), itemId() and itemType() read ResultList at
    // positions 0, 1 and 4, the places of the name, the code and the result type here.
    // chooseItem() fills the list in the same order, so a field inserted in the middle needs all
    // of them changed.
    q.addField(QStringLiteral("zwmc00"), QStringLiteral("中文名称"), 40 * 4, true);
    q.addField(QStringLiteral("bgxmid"), QStringLiteral("编码"), 10 * 6, true);
    q.addField(QStringLiteral("pysm00"), QStringLiteral("拼音码"), 10 * 6, true);
    q.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 10 * 6, true);
    q.addField(QStringLiteral("JGLX00"), QStringLiteral("结果类型"), 10 * 6, false);
    q.InputFieldBM = QStringLiteral("bgxmid");
    q.InputFieldMC = QStringLiteral("ZWMC00");
    q.InputFieldPYM = QStringLiteral("PYSM00");
    q.InputFieldWBM = QStringLiteral("WBSM00");
    form->addWidget(IpEdit_csxm, r++, 1, 1, 3);
    m_commandArea = new QGridLayout;
    right->addLayout(form);
    right->addLayout(m_commandArea);
    right->addStretch(1);
    auto* buttons = new QGridLayout;
    auto button = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an input field
        // would then press one of them instead of just moving the focus.
        b->setAutoDefault(false);
    };
    button(Button1, "Button1", QStringLiteral("全选"));
    button(Button2, "Button2", QString());
    button(Button4, "Button4", QStringLiteral("刷新"));
    button(Button3, "Button3", QStringLiteral("退出"));
    buttons->addWidget(Button1, 0, 0);
    buttons->addWidget(Button2, 0, 1);
    buttons->addWidget(Button4, 1, 0);
    buttons->addWidget(Button3, 1, 1);
    right->addLayout(buttons);
    Panel6 = new QLabel(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->hide();
    right->addWidget(Panel6);
    EcmbYq = new TExpandComboBox(this);
    EcmbYq->setObjectName(QStringLiteral("EcmbYq"));
    EcmbYq->hide();
    root->addLayout(right);

    FillExpandComboFromTable(EcmbYq, QStringLiteral("JY_JYYQZD"), QStringLiteral("YXBZ00='Y' ORDER BY YQDH00 "),
                             QStringLiteral("YQDH00||'|'||YQJC00"), QStringLiteral("YQDH00"), -1, false);
    // The box must be filled before a value can be selected in it. It stays hidden but holds the
    // dialog's instrument: instrument() reads it from here each time.
    EcmbYq->selectValue(instrument);

    connect(CheckBox_ybh, &QCheckBox::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        Edit2->setEnabled(on);
    });
    // A reload rebuilds the rows, so changing the date drops the ticks.
    connect(DTP, &QDateEdit::dateChanged, this, [this] { LoadSampleList(); });
    connect(Button1, &QPushButton::clicked, this, &TBatchResultDialog::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TBatchResultDialog::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(IpEdit_csxm, &QLineEdit::returnPressed, this, [this] {
        if (!IpEdit_csxm->ResultList.isEmpty())
            itemChosen();
    });
    // Enter in these widgets is handled by eventFilter(); the item lookup reports Enter through
    // returnPressed instead.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Button2)})
        w->installEventFilter(this);
}

// The set-up runs on the first show only. A dialog that is hidden and shown again keeps its date,
// ticks, range and item.
void TBatchResultDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Setting the date would emit dateChanged and load the list at once; with the signal blocked
    // it is loaded a single time, at the end, when the filter is in place.
    const QSignalBlocker block(DTP);
    DTP->setDate(GetServerDateTime().date());
    // The toggled signal comes only when the box changes, so the initial state of the two range
    // fields has to be set by hand.
    Edit1->setEnabled(CheckBox_ybh->isChecked());
    Edit2->setEnabled(CheckBox_ybh->isChecked());
    Panel6->hide();
    // The instrument code comes from the dictionary, never from typing; kept to its characters.
    QString code = instrument();
    // The filter is SQL text and not a bound value, so a quote in the code would end the literal
    // early: "A'1" becomes "A1". LoadSampleList() binds the code and uses it unstripped.
    code.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    IpEdit_csxm->QueryOption.FilterStr = QStringLiteral("(SYBZ00='Y') and (YQDH00= '") + code + QStringLiteral("') ");
    LoadSampleList();
}

QString TBatchResultDialog::instrument() const {
    return EcmbYq->currentValue();
}

// Eight digits without separators, the form compared with PYRQ00 in the queries; the date field
// itself shows dashes.
QString TBatchResultDialog::dateText() const {
    return DTP->date().toString(QStringLiteral("yyyyMMdd"));
}

// QStringList::value() gives an empty string for a missing position, so an empty ResultList reads
// as "no item chosen" without a separate check.
QString TBatchResultDialog::itemId() const {
    return IpEdit_csxm->ResultList.value(1).trimmed();
}

QString TBatchResultDialog::itemName() const {
    return IpEdit_csxm->ResultList.value(0).trimmed();
}

QString TBatchResultDialog::itemType() const {
    return IpEdit_csxm->ResultList.value(4).trimmed();
}

void TBatchResultDialog::chooseItem(const QString& id) {
    const auto rows = HisDB().rows(QStringLiteral("SELECT ZWMC00, BGXMID, PYSM00, WBSM00, JGLX00 FROM JY_BGXMZD WHERE BGXMID = :ID"),
                                   {{QStringLiteral("ID"), id}});
    // Cleared before the result is looked at, so an unknown id leaves no item chosen and
    // itemChosen() is not called.
    IpEdit_csxm->ResultList.clear();
    if (rows.isEmpty())
        return;
    for (const char* f : {"ZWMC00", "BGXMID", "PYSM00", "WBSM00", "JGLX00"})
        IpEdit_csxm->ResultList << rows.first().value(QString::fromLatin1(f)).toString();
    IpEdit_csxm->setText(IpEdit_csxm->ResultList.first());
    itemChosen();
}

bool TBatchResultDialog::requireItem() {
    if (!itemId().isEmpty())
        return true;
    Messages().showBox(QStringLiteral("请先选择测试项目！"), QStringLiteral("提示"), MessageService::Icon::Warning);
    IpEdit_csxm->setFocus();
    return false;
}

// Removing all rows first discards the old ticks. The new items are put in with m_quiet set, since
// each setItem() makes the model report a change.
void TBatchResultDialog::LoadSampleList() {
    const QScopedValueRollback quiet(m_quiet, true);
    Qry_JYBRXX->setRowCount(0);
    const auto rows = BatchSampleList(HisDB(), dateText(), instrument());
    Qry_JYBRXX->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        Qry_JYBRXX->setItem(r, ColNo, new QStandardItem(QString::number(r + 1)));
        Qry_JYBRXX->setItem(r, ColYbh, new QStandardItem(rows.at(r).value(QStringLiteral("YBH000")).toString()));
        auto* name = new QStandardItem(rows.at(r).value(QStringLiteral("BRXM00")).toString());
        name->setTextAlignment(Qt::AlignCenter);
        Qry_JYBRXX->setItem(r, ColName, name);
        auto* tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setEditable(false);
        tick->setCheckState(Qt::Unchecked);
        Qry_JYBRXX->setItem(r, ColTick, tick);
        // The itemChanged handler is silent during the fill, so each row gets its unticked colour
        // here, once all its cells exist.
        paintRow(r);
    }
    DBGridEh1->viewport()->update();
}

int TBatchResultDialog::sampleCount() const {
    return Qry_JYBRXX->rowCount();
}

// The row must lie between 0 and sampleCount() - 1, here and in isTicked() and setTicked(): the
// item is used without a null check. The text is the full stored number, not the shorter form
// shown in the range fields.
QString TBatchResultDialog::sampleNumber(int row) const {
    return Qry_JYBRXX->item(row, ColYbh)->text();
}

bool TBatchResultDialog::isTicked(int row) const {
    return Qry_JYBRXX->item(row, ColTick)->checkState() == Qt::Checked;
}

// Ticks from code rather than from a click: the handler is kept quiet and the row is painted
// directly, so it is coloured once.
void TBatchResultDialog::setTicked(int row, bool tick) {
    QStandardItem* it = Qry_JYBRXX->item(row, ColTick);
    const QScopedValueRollback quiet(m_quiet, true);
    it->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    paintRow(row);
    DBGridEh1->viewport()->update();
}

// The numbers come in list order, which is ascending YBH000 as BatchSampleList() sorts it.
QStringList TBatchResultDialog::tickedSamples() const {
    QStringList out;
    for (int r = 0; r < sampleCount(); ++r)
        if (isTicked(r))
            out << sampleNumber(r);
    return out;
}

QColor TBatchResultDialog::rowColour(int row) const {
    return TResultGridModel::ColorFromBgr(isTicked(row) ? kTicked : kUnticked);
}

// A row without its tick item yet is left alone. The rollback puts back the previous m_quiet
// instead of false, so a call from LoadSampleList() or setTicked() does not end the caller's quiet
// period.
void TBatchResultDialog::paintRow(int row) {
    QStandardItem* tick = Qry_JYBRXX->item(row, ColTick);
    if (!tick)
        return;
    const bool on = tick->checkState() == Qt::Checked;
    const QScopedValueRollback quiet(m_quiet, true);
    const QColor colour = TResultGridModel::ColorFromBgr(on ? kTicked : kUnticked);
    for (int c = 0; c < ColCount; ++c)
        if (QStandardItem* it = Qry_JYBRXX->item(row, c))
            it->setBackground(colour);
}

// Fills both ways of choosing at once: every listed row is ticked, and the range gets the day's
// lowest and highest number. Checking the box also enables the two fields through its toggled
// signal.
void TBatchResultDialog::Button1Click() {
    for (int r = 0; r < sampleCount(); ++r)
        setTicked(r, true);
    CheckBox_ybh->setChecked(true);
    const auto bounds = BatchNumberBounds(HisDB(), dateText(), instrument());
    Edit1->setText(bounds.first);
    Edit2->setText(bounds.second);
    IpEdit_csxm->setFocus();
}

// Takes back the ticks and does not read the list again. The range is emptied only when at least
// one row was ticked, so a range typed without any tick stays.
void TBatchResultDialog::Button4Click() {
    bool any = false;
    for (int r = 0; r < sampleCount(); ++r)
        if (isTicked(r)) {
            setTicked(r, false);
            any = true;
        }
    if (any) {
        CheckBox_ybh->setChecked(false);
        Edit1->clear();
        Edit2->clear();
    }
    Panel6->clear();
}

// The first refused number stops the check and gets the focus. Both outputs are valid only on
// true; after a refused second number, *first has already been written.
bool TBatchResultDialog::takeRange(QString* first, QString* last) {
    if (!BatchSampleNumber(instrument(), Edit1->text(), first)) {
        Edit1->setFocus();
        return false;
    }
    if (!BatchSampleNumber(instrument(), Edit2->text(), last)) {
        Edit2->setFocus();
        return false;
    }
    return true;
}

void TBatchResultDialog::showStatus(const QString& text) {
    Panel6->setText(text);
    Panel6->show();
}

// Enter leads from the first number to the second and on to the item lookup. Returning true
// consumes the key, so neither the widget nor the dialog acts on it. The event type is tested
// before the cast, which is valid for key events only.
bool TBatchResultDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == Edit1) {
            Edit2->setFocus();
            return true;
        }
        if (watched == Edit2) {
            IpEdit_csxm->setFocus();
            return true;
        }
        // Enter on the command button does not run the command but returns to the lookup, ready
        // for another item.
        if (watched == Button2) {
            IpEdit_csxm->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lab
