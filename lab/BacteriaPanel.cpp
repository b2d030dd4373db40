/*
 * Runs the bacteria part of a laboratory result screen: the bacteria found in one sample, the
 * antibiotic results of the current bacteria, a page for adding bacteria and antibiotics, and a
 * page of comments. LoadBacteriaResults() fills the bacteria list and the comments, then
 * QRY_XJJG00AfterScroll() fills what depends on the current row. Cell edits are written to the
 * database at once, and a failed one is followed by reload(). m_loading marks changes made by the
 * code itself, which the signal handlers ignore. m_pyrq and m_ybh name the loaded sample; the
 * lookup page works on the date and sample m_ctx reports, and copies them there before reloading.
 */
#include "lab/BacteriaPanel.h"

#include "controls/ColumnFit.h"

#include "app/MessageService.h"
#include "app/Session.h"
#include "controls/SkinInputEdit.h"
#include "controls/Skindisplayinput.h"
#include "lab/BacteriaResults.h"
#include "lab/LabTypes.h"
#include "lab/TickBoxDelegate.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace lab {

// Static, so it is shared by all instances and outlives a change of sample. Only ipeFZLBKeyDown()
// sets it here, and the calls of CandidateAntibiotics() read it; clear() leaves it alone.
QString TBacteriaMode::CurrentAntibioticGroup;

namespace {

const int kIdRole = Qt::UserRole + 1;     // XJID00 of a bacteria row, BGJGID of an antibiotic row, KSSID0 of a candidate
// Must differ from kIdRole, because the AcNo item of an antibiotic row carries both ids: BGJGID to
// update the row, KSSID0 to find or delete it.
const int kKssRole = Qt::UserRole + 2;    // KSSID0 of an antibiotic row
const int kModeEditableComments = 1;

QString P(const char* name) { return QString::fromLatin1(name); }

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter, so both are
// tested.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A lookup of a dictionary: name first and the id second in its result list.
TInputEditBDE* dictionaryLookup(QWidget* parent, const char* name, const QString& table,
                                std::initializer_list<std::pair<QString, QString>> fields, TSRMValue searchBy) {
    auto* e = new TInputEditBDE(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->DataSetType = dstBDE;
    e->InputFieldIndex = searchBy;
    e->PPFX = pvQHPP;
    auto& q = e->QueryOption;
    q.RecordNumber = 30;
    q.TableName = table;
    // The order of the fields matters to the callers, which read ResultList by position. The
    // lookups of the antibiotic page list the name first and take the id from value(1), while
    // InpEdtXJ lists XJID00 first and takes it from value(0).
    for (const auto& [column, title] : fields)
        q.addField(column, title, 90, true);
    return e;
}

// A null database value becomes an empty text. The caller passes ownership on by appending the
// item to a model.
QStandardItem* cell(const QVariant& value, bool editable) {
    auto* it = new QStandardItem(value.toString());
    it->setEditable(editable);
    return it;
}

} // namespace

// The three pages are built as separate widgets under the same parent. They have to exist before
// clear() or a load runs, since both touch widgets of all three.
TBacteriaMode::TBacteriaMode(db::Connection& connection, BacteriaContext context, QWidget* parent)
    : QObject(parent), m_conn(connection), m_ctx(std::move(context)) {
    buildResultGroup(parent);
    buildAntibioticPage(parent);
    buildCommentPage(parent);
}

// Builds both grids and their models first and connects the signals last, so that nothing done
// while building reaches a handler.
void TBacteriaMode::buildResultGroup(QWidget* parent) {
    m_resultGroup = new QWidget(parent);
    m_resultGroup->setObjectName(QStringLiteral("Panel_XJJG"));
    auto* v = new QVBoxLayout(m_resultGroup);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bacteria = new QGroupBox(QStringLiteral("细菌列表"), m_resultGroup);
    auto* bl = new QVBoxLayout(bacteria);
    DG_XJJG00 = new QTableView(bacteria);
    DG_XJJG00->setObjectName(QStringLiteral("DG_XJJG00"));
    QRY_XJJG00 = new QStandardItemModel(0, BcCount, this);
    QRY_XJJG00->setHorizontalHeaderLabels({QStringLiteral("细菌名称"), QStringLiteral("细菌结果"), QStringLiteral("细菌备注"),
                                           QStringLiteral("报告单号")});
    DG_XJJG00->setModel(QRY_XJJG00);
    DG_XJJG00->verticalHeader()->hide();
    DG_XJJG00->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column in sight, also in the narrow window of a small screen.
    FitColumnsToView(DG_XJJG00, {150, 220, 150, 70});
    DG_XJJG00->setContextMenuPolicy(Qt::CustomContextMenu);
    DG_XJJG00->installEventFilter(this);
    bl->addWidget(DG_XJJG00);
    // The editor is a child of the viewport, so the rectangle visualRect() returns can be used as
    // its geometry without converting coordinates.
    InpEdtXJ = dictionaryLookup(DG_XJJG00->viewport(), "InpEdtXJ", QStringLiteral("JY_XJZD00"),
                                {{QStringLiteral("XJID00"), QStringLiteral("细菌ID")},
                                 {QStringLiteral("ZWMC00"), QStringLiteral("名称")},
                                 {QStringLiteral("PYSM00"), QStringLiteral("拼音码")},
                                 {QStringLiteral("WBSM00"), QStringLiteral("五笔码")}},
                                svBM);
    InpEdtXJ->QueryOption.InputFieldBM = QStringLiteral("XJID00");
    InpEdtXJ->QueryOption.InputFieldMC = QStringLiteral("ZWMC00");
    InpEdtXJ->QueryOption.InputFieldPYM = QStringLiteral("PYSM00");
    InpEdtXJ->QueryOption.InputFieldWBM = QStringLiteral("WBSM00");
    InpEdtXJ->hide();
    InpEdtXJ->installEventFilter(this);
    // Enter accepts with true; the loss of focus in eventFilter() accepts with false. The two
    // differ in the visibility check and in the wording of the error.
    connect(InpEdtXJ, &QLineEdit::returnPressed, this, [this] { InpEdtXJAccept(true); });
    v->addWidget(bacteria, 2);

    auto* antibiotics = new QGroupBox(QStringLiteral("对应抗生素"), m_resultGroup);
    auto* al = new QVBoxLayout(antibiotics);
    DG_KSSJG0 = new QTableView(antibiotics);
    DG_KSSJG0->setObjectName(QStringLiteral("DG_KSSJG0"));
    QRY_KSSJG0 = new QStandardItemModel(0, AcCount, this);
    QRY_KSSJG0->setHorizontalHeaderLabels({QStringLiteral("0"), QStringLiteral("中文名称"), QStringLiteral("MIC"),
                                           QStringLiteral("KB"), QStringLiteral("敏感度"), QStringLiteral("药敏备注")});
    DG_KSSJG0->setModel(QRY_KSSJG0);
    DG_KSSJG0->verticalHeader()->hide();
    DG_KSSJG0->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column on screen at 1024x768: the name takes what the others leave, each of the
    // others is as wide as its caption or its widest usual value.
    const QFontMetrics fm(DG_KSSJG0->font());
    // The 16 extra pixels leave room for the cell margins beside the measured text. fm is captured
    // by reference, so this lambda must not outlive the method.
    auto fit = [&fm](const QString& text) { return fm.horizontalAdvance(text) + 16; };
    DG_KSSJG0->setColumnWidth(AcNo, 30);
    DG_KSSJG0->setColumnWidth(AcMic, fit(QStringLiteral(">=256")));
    DG_KSSJG0->setColumnWidth(AcKb, fit(QStringLiteral("KB 00")));
    DG_KSSJG0->setColumnWidth(AcSensitivity, fit(QStringLiteral("敏感度")));
    DG_KSSJG0->setColumnWidth(AcRemark, fit(QStringLiteral("药敏备注")));
    DG_KSSJG0->horizontalHeader()->setSectionResizeMode(AcName, QHeaderView::Stretch);
    DG_KSSJG0->setContextMenuPolicy(Qt::CustomContextMenu);
    DG_KSSJG0->installEventFilter(this);
    al->addWidget(DG_KSSJG0);
    LblYMSM = new QLabel(antibiotics);
    LblYMSM->setObjectName(QStringLiteral("LblYMSM"));
    LblYMSM->setStyleSheet(QStringLiteral("color: #b00000"));
    al->addWidget(LblYMSM);
    v->addWidget(antibiotics, 3);
    m_resultGroup->hide();

    connect(QRY_XJJG00, &QStandardItemModel::itemChanged, this, &TBacteriaMode::bacteriaItemChanged);
    connect(QRY_KSSJG0, &QStandardItemModel::itemChanged, this, &TBacteriaMode::antibioticItemChanged);
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Moving sideways within a row must not query the database again, hence the comparison of
    // rows.
    connect(DG_XJJG00->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (!m_loading && now.row() != before.row())
                    QRY_XJJG00AfterScroll();
            });
    connect(DG_XJJG00, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu actions work on the current row, so the row under the mouse is made current
        // before the menu opens. That may already run QRY_XJJG00AfterScroll() and load the
        // antibiotics of that row.
        const QModelIndex i = DG_XJJG00->indexAt(p);
        if (i.isValid())
            DG_XJJG00->setCurrentIndex(i);
        // A click below the last row passes -1, which is no result column, so the menu with the
        // delete entry appears.
        showBacteriaMenu(DG_XJJG00->viewport()->mapToGlobal(p), i.isValid() ? i.column() : -1);
    });
    connect(DG_KSSJG0, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(DG_KSSJG0);
        QAction* del = menu.addAction(QStringLiteral("删除"));
        del->setObjectName(QStringLiteral("miDYKSSDel"));
        connect(del, &QAction::triggered, this, &TBacteriaMode::DeleteAntibioticResult);
        menu.exec(DG_KSSJG0->viewport()->mapToGlobal(p));
    });
}

// The three lookups form a cascade. Enter in the group filters the genus lookup, Enter in the
// genus filters the bacteria lookup, and Enter in the bacteria adds it to the sample.
void TBacteriaMode::buildAntibioticPage(QWidget* parent) {
    m_antibioticPage = new QWidget(parent);
    m_antibioticPage->setObjectName(QStringLiteral("TabSheetXJ"));
    auto* v = new QVBoxLayout(m_antibioticPage);
    auto* group = new QGroupBox(QStringLiteral("细菌"), m_antibioticPage);
    auto* g = new QGridLayout(group);
    ipeFZLB = dictionaryLookup(group, "ipeFZLB", QStringLiteral("JY_XJKSFZ"),
                               {{QStringLiteral("FZMC00"), QStringLiteral("分组名称")},
                                {QStringLiteral("XJKSID"), QStringLiteral("分组ID")},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                               svMC);
    ipeFZLB->QueryOption.InputFieldBM = QStringLiteral("XJKSID");
    ipeFZLB->QueryOption.InputFieldMC = QStringLiteral("FZMC00");
    IPEDt_xjfl = dictionaryLookup(group, "IPEDt_xjfl", QStringLiteral("jy_jszd00"),
                                  {{QStringLiteral("JSMC00"), QStringLiteral("菌属名称")},
                                   {QStringLiteral("JSID00"), QStringLiteral("菌属ID")},
                                   {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                   {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                                  svMC);
    IPEDt_xjfl->QueryOption.InputFieldBM = QStringLiteral("JSID00");
    IPEDt_xjfl->QueryOption.InputFieldMC = QStringLiteral("JSMC00");
    IPEDt_xj = dictionaryLookup(group, "IPEDt_xj", QStringLiteral("JY_XJZD00"),
                                {{QStringLiteral("ZWMC00"), QStringLiteral("中文名称")},
                                 {QStringLiteral("XJID00"), QStringLiteral("细菌ID")},
                                 {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                 {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                                svMC);
    IPEDt_xj->QueryOption.InputFieldBM = QStringLiteral("XJID00");
    IPEDt_xj->QueryOption.InputFieldMC = QStringLiteral("ZWMC00");
    for (TInputEditBDE* e : {ipeFZLB, IPEDt_xjfl, IPEDt_xj}) {
        e->QueryOption.InputFieldPYM = QStringLiteral("PYSM00");
        e->QueryOption.InputFieldWBM = QStringLiteral("WBSM00");
    }
    g->addWidget(new QLabel(QStringLiteral("分    类"), group), 0, 0);
    g->addWidget(ipeFZLB, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("菌    属"), group), 1, 0);
    g->addWidget(IPEDt_xjfl, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("细    菌"), group), 2, 0);
    g->addWidget(IPEDt_xj, 2, 1);
    v->addWidget(group);
    connect(ipeFZLB, &QLineEdit::returnPressed, this, &TBacteriaMode::ipeFZLBKeyDown);
    connect(IPEDt_xjfl, &QLineEdit::returnPressed, this, &TBacteriaMode::IPEDt_xjflKeyDown);
    connect(IPEDt_xj, &QLineEdit::returnPressed, this, &TBacteriaMode::IPEDt_xjKeyDown);

    auto* info = new QGroupBox(QStringLiteral("抗生素信息"), m_antibioticPage);
    auto* il = new QVBoxLayout(info);
    DG_KSS000 = new QTableView(info);
    DG_KSS000->setObjectName(QStringLiteral("DG_KSS000"));
    QRY_KSS000 = new QStandardItemModel(0, 5, this);
    QRY_KSS000->setHorizontalHeaderLabels({QStringLiteral("选"), QStringLiteral("中文名称"), QStringLiteral("英文名称"),
                                           QStringLiteral("名称缩写"), QStringLiteral("单位")});
    DG_KSS000->setModel(QRY_KSS000);
    DG_KSS000->verticalHeader()->hide();
    DG_KSS000->setColumnWidth(0, 30);
    // Column 0 holds the check state that candidateItemChanged() reacts to. Its items are not
    // editable as text, so the tick is the only thing to change there.
    DG_KSS000->setItemDelegateForColumn(0, new TTickBoxDelegate(DG_KSS000));
    il->addWidget(DG_KSS000, 1);
    bbtnInsert = new QPushButton(QStringLiteral("全选添加"), info);
    bbtnInsert->setObjectName(QStringLiteral("bbtnInsert"));
    il->addWidget(bbtnInsert);
    v->addWidget(info, 1);
    connect(bbtnInsert, &QPushButton::clicked, this, &TBacteriaMode::bbtnInsertClick);
    connect(QRY_KSS000, &QStandardItemModel::itemChanged, this, &TBacteriaMode::candidateItemChanged);
}

// mmoQryZJPY starts hidden. It previews the expert comment found by its code, and a double click
// appends the text to mmoZJPY.
void TBacteriaMode::buildCommentPage(QWidget* parent) {
    m_commentPage = new QWidget(parent);
    m_commentPage->setObjectName(QStringLiteral("TabSheetPY"));
    auto* v = new QVBoxLayout(m_commentPage);
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(m_commentPage);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    v->addWidget(new QLabel(QStringLiteral("临床评语"), m_commentPage));
    mmoLCPY = memo("mmoLCPY");
    v->addWidget(mmoLCPY, 1);
    auto* expert = new QHBoxLayout;
    expert->addWidget(new QLabel(QStringLiteral("专家评语"), m_commentPage));
    expert->addStretch(1);
    expert->addWidget(new QLabel(QStringLiteral("专家评语代号"), m_commentPage));
    edtZJPYDH = new QLineEdit(m_commentPage);
    edtZJPYDH->setObjectName(QStringLiteral("edtZJPYDH"));
    edtZJPYDH->setFixedWidth(60);
    expert->addWidget(edtZJPYDH);
    v->addLayout(expert);
    mmoZJPY = memo("mmoZJPY");
    v->addWidget(mmoZJPY, 1);
    mmoQryZJPY = memo("mmoQryZJPY");
    mmoQryZJPY->setReadOnly(true);
    mmoQryZJPY->hide();
    mmoQryZJPY->installEventFilter(this);
    // In a scroll area the mouse events go to the viewport while focus events go to the widget
    // itself, so the filter is installed on both.
    mmoQryZJPY->viewport()->installEventFilter(this);
    v->addWidget(mmoQryZJPY, 2);
    v->addWidget(new QLabel(QStringLiteral("备注"), m_commentPage));
    mmoBZ = memo("mmoBZ");
    v->addWidget(mmoBZ, 1);
    connect(edtZJPYDH, &QLineEdit::returnPressed, this, &TBacteriaMode::edtZJPYDHKeyPress);
}

// --- loading ------------------------------------------------------------------------------------

void TBacteriaMode::clear() {
    // Nothing of the sample shown before stays: its bacteria, their antibiotics, the genus and
    // bacteria they showed, and its comments (which are not saved for another sample).
    m_loading = true;
    // Removing rows moves the current index. Without m_loading that would start
    // QRY_XJJG00AfterScroll() and query the sample being cleared.
    QRY_XJJG00->setRowCount(0);
    QRY_KSSJG0->setRowCount(0);
    m_loading = false;
    for (TInputEditBDE* lookup : {IPEDt_xjfl, IPEDt_xj}) {
        lookup->clear();
        lookup->ResultList.clear();
    }
    if (ipeFZLB->ResultList.isEmpty())
        ipeFZLB->clear(); // it showed the genus of a bacteria row; a chosen group stays
    // Reset before the memos are emptied, so that a later SaveBacteriaComments() does not write
    // empty comments over the stored ones.
    m_commentsLoaded = false;
    for (QPlainTextEdit* m : {mmoLCPY, mmoZJPY, mmoBZ, mmoQryZJPY})
        m->clear();
    mmoQryZJPY->hide();
    LblYMSM->clear();
    m_note.clear();
    // With both empty, the next reload() falls back to the date and sample m_ctx reports.
    m_pyrq.clear();
    m_ybh.clear();
    m_editable = false;
    applyEditState();
}

// Reads the state of the sample once per load and keeps the answer in m_editable. The cell setters
// and the delete methods rely on this kept value, whereas adding and ticking antibiotics ask the
// database again through headerState().
void TBacteriaMode::setEditStateFrom(const QString& date, const QString& sample) {
    m_editable = BacteriaEditable(SampleStateOf(m_conn, date, sample));
    applyEditState();
}

// The triggers govern editing by the user in the two result grids; cells created as not editable,
// such as the names, stay locked either way. The candidate grid is disabled as a whole because its
// ticks are not governed by edit triggers.
void TBacteriaMode::applyEditState() {
    const auto triggers = m_editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers;
    DG_XJJG00->setEditTriggers(triggers);
    DG_KSSJG0->setEditTriggers(triggers);
    DG_KSS000->setEnabled(m_editable);
    bbtnInsert->setEnabled(m_editable);
}

// Loads one sample from start to end: edit state, bacteria rows, comments, then the lists of the
// first row. It always makes the first row current, so callers that want another one go through
// reload().
void TBacteriaMode::LoadBacteriaResults(const QString& date, const QString& sample) {
    setEditStateFrom(date, sample);
    m_pyrq = date.trimmed();
    m_ybh = sample.trimmed();
    // Without the flag, emptying the list would move the current index and start
    // QRY_XJJG00AfterScroll() in the middle of the load.
    m_loading = true;
    QRY_XJJG00->setRowCount(0);
    const auto rows = BacteriaList(m_conn, m_pyrq, m_ybh);
    for (const auto& r : rows) {
        auto* name = cell(r.value(P("ZWMC00")), false);
        // The id travels with the name item, so bacteriaValue() and currentXjid() can find it
        // although no column shows it.
        name->setData(r.value(P("XJID00")).toString(), kIdRole);
        QRY_XJJG00->appendRow({name, cell(r.value(P("XJJG00")), true), cell(r.value(P("XJMS00")), true),
                               cell(r.value(P("BGDH00")), true)});
    }
    m_loading = false;
    const int mode = m_ctx.viewMode();
    // The comments are looked up by the date and sample number stored in the first row. Only an
    // empty list uses the values passed in.
    QString pyrq = rows.isEmpty() ? m_pyrq : rows.first().value(P("PYRQ00")).toString();
    QString ybh = rows.isEmpty() ? m_ybh : rows.first().value(P("YBH000")).toString();
    mmoLCPY->clear();
    mmoZJPY->clear();
    mmoBZ->clear();
    // Modes outside 1 to 4 show no stored comments; the memos were emptied just above and stay so.
    if (mode >= 1 && mode <= 4) {
        if (const auto c = LoadBacteriaComments(m_conn, pyrq, ybh)) {
            mmoLCPY->setPlainText(c->clinical);
            mmoZJPY->setPlainText(c->expert);
            mmoBZ->setPlainText(c->remark);
        }
    }
    // Waiting for approval and approved: the header shows the specimen comment of the
    // patient's sample of that day, when it has one.
    if (m_ctx.showSpecimenComment) {
        if (mode == 2 || mode == 3) {
            const QString comment = SpecimenCommentOfPatient(m_conn, m_pyrq, m_ctx.listPatientNo ? m_ctx.listPatientNo() : QString());
            if (!comment.isEmpty())
                m_ctx.showSpecimenComment(comment);
        } else {
            // In the other modes an empty text is passed, so that the comment of a sample shown
            // earlier does not stay in the header. In modes 2 and 3 the header is left as it is
            // when no comment is found.
            m_ctx.showSpecimenComment(QString());
        }
    }
    // The memos can be typed in only in mode 1, which is also the only mode in which
    // SaveBacteriaComments() writes them.
    for (QPlainTextEdit* m : {mmoLCPY, mmoZJPY, mmoBZ})
        m->setReadOnly(mode != kModeEditableComments);
    m_commentsLoaded = true;
    edtZJPYDH->setEnabled(mode == kModeEditableComments);
    if (!rows.isEmpty()) {
        // The selection is made silently because QRY_XJJG00AfterScroll() is called explicitly
        // below. That call is also needed for an empty list, where no row change would happen and
        // the old antibiotics would stay.
        m_loading = true;
        DG_XJJG00->setCurrentIndex(QRY_XJJG00->index(0, BcResult));
        m_loading = false;
    }
    QRY_XJJG00AfterScroll();
}

QString TBacteriaMode::currentXjid() const {
    const int r = currentBacteriaRow();
    // An empty string means there is no bacteria row; QRY_XJJG00AfterScroll() and
    // DeleteBacteriaResult() test for that.
    return r < 0 ? QString() : QRY_XJJG00->item(r, BcName)->data(kIdRole).toString();
}

// Refreshes all that hangs on the current bacteria: the note, the three lookups, its antibiotic
// results and the candidates. It reads m_pyrq and m_ybh, so they must name the sample in the list
// before it runs.
void TBacteriaMode::QRY_XJJG00AfterScroll() {
    const QString xjid = currentXjid();
    LblYMSM->clear();
    m_note.clear();
    if (xjid.isEmpty()) {
        QRY_KSSJG0->setRowCount(0);
        loadCandidates(CandidateAntibiotics(m_conn, CurrentAntibioticGroup, m_pyrq, m_ybh, QString()));
        return;
    }
    try {
        const BacteriaNames names = NamesOfBacteria(m_conn, xjid);
        IPEDt_xjfl->setText(names.genusName);
        // Filled in the same order as a pick by the user, name and then id. chosenBacteria()
        // therefore returns the bacteria of the current row, and candidates can be ticked for it
        // without choosing it again.
        IPEDt_xjfl->ResultList = QStringList{names.genusName, names.genusId};
        IPEDt_xj->setText(names.bacteriaName);
        IPEDt_xj->ResultList = QStringList{names.bacteriaName, xjid};
        // The rows do not carry their group: the group lookup shows the genus and holds no id.
        ipeFZLB->setText(names.genusName);
        // clear() uses this empty list to tell a genus name shown here from a group the user
        // chose. Until a group is picked, value(1) gives an empty group id to the BacteriaTarget
        // of a new row.
        ipeFZLB->ResultList.clear();
        loadAntibiotics(xjid);
        loadCandidates(CandidateAntibiotics(m_conn, CurrentAntibioticGroup, m_pyrq, m_ybh, xjid));
    } catch (const db::DbError& e) {
        ShowMessageDialog(m_ctx.caption(), QStringLiteral("出错"), e.message());
    }
}

// Replaces the antibiotic grid with the rows of one bacteria of the loaded sample. The columns
// must be appended in the order that antibioticValue() lists the field names.
void TBacteriaMode::loadAntibiotics(const QString& xjid) {
    m_loading = true;
    QRY_KSSJG0->setRowCount(0);
    for (const auto& r : AntibioticResults(m_conn, m_pyrq, m_ybh, xjid)) {
        auto* no = cell(r.value(P("XH")), false);
        // Both ids sit on the number item: BGJGID identifies the stored result for the updates,
        // KSSID0 the antibiotic for antibioticRowOf(), the zone reading and the deletion.
        no->setData(r.value(P("BGJGID")).toString(), kIdRole);
        no->setData(r.value(P("KSSID0")).toString(), kKssRole);
        QRY_KSSJG0->appendRow({no, cell(r.value(P("ZWMC00")), false), cell(r.value(P("YMJG00")), true),
                               cell(r.value(P("YMJGKB")), true), cell(r.value(P("YMSM00")), true),
                               cell(r.value(P("JGBZ00")), true)});
    }
    m_loading = false;
}

// Each load starts with all boxes unticked. A tick is thus a command to add one antibiotic and not
// a stored state, and it disappears with the next load.
void TBacteriaMode::loadCandidates(const QList<QVariantMap>& rows) {
    m_loading = true;
    QRY_KSS000->setRowCount(0);
    for (const auto& r : rows) {
        auto* tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setCheckState(Qt::Unchecked);
        tick->setEditable(false);
        tick->setData(r.value(P("KSSID0")).toString(), kIdRole);
        QRY_KSS000->appendRow({tick, cell(r.value(P("ZWMC00")), false), cell(r.value(P("YWMC00")), false),
                               cell(r.value(P("MCSX00")), false), cell(r.value(P("DW0000")), false)});
    }
    m_loading = false;
}

// Brings the grids back to what the database holds and then returns to the given bacteria and
// antibiotic. The old items are deleted on the way, so a caller must not use a QStandardItem
// pointer or a row number from before the call.
void TBacteriaMode::reload(const QString& xjid, const QString& kssid) {
    LoadBacteriaResults(m_pyrq.isEmpty() ? m_ctx.listDate() : m_pyrq, m_ybh.isEmpty() ? m_ctx.headerSample() : m_ybh);
    // Making another row current runs QRY_XJJG00AfterScroll(), so the antibiotics of that bacteria
    // are in the grid before antibioticRowOf() searches them. If the bacteria is no longer in the
    // list, the first row stays current.
    for (int r = 0; r < bacteriaCount(); ++r)
        if (bacteriaValue(r, P("XJID00")) == xjid)
            setCurrentBacteriaRow(r);
    if (!kssid.isEmpty())
        if (const int row = antibioticRowOf(kssid); row >= 0)
            setCurrentAntibioticRow(row);
}

void TBacteriaMode::failed(const QString& summary, const QString& error) {
    ShowMessageDialog(m_ctx.caption(), summary, error);
}

// --- lists --------------------------------------------------------------------------------------

int TBacteriaMode::bacteriaCount() const {
    return QRY_XJJG00->rowCount();
}

// Falls back to the first row when the view has no current index, and returns -1 only for an empty
// list.
int TBacteriaMode::currentBacteriaRow() const {
    const QModelIndex i = DG_XJJG00->currentIndex();
    return i.isValid() ? i.row() : (bacteriaCount() > 0 ? 0 : -1);
}

void TBacteriaMode::setCurrentBacteriaRow(int row) {
    if (row < 0 || row >= bacteriaCount())
        return;
    // Lands in the result column. In the name column a typed letter would open the bacteria editor
    // instead.
    DG_XJJG00->setCurrentIndex(QRY_XJJG00->index(row, BcResult));
}

// Reads a cell by its database field name. A row out of range or an unknown field gives an empty
// string, which callers can't tell from an empty cell.
QString TBacteriaMode::bacteriaValue(int row, const QString& field) const {
    if (row < 0 || row >= bacteriaCount())
        return {};
    if (field == QLatin1String("XJID00"))
        return QRY_XJJG00->item(row, BcName)->data(kIdRole).toString();
    // The position in this list is the column number, so the order has to match the model. For
    // example, XJMS00 is found at 2 and the text of column 2 is returned.
    static const QStringList fields{P("ZWMC00"), P("XJJG00"), P("XJMS00"), P("BGDH00")};
    const int c = int(fields.indexOf(field));
    return c < 0 ? QString() : QRY_XJJG00->item(row, c)->text();
}

void TBacteriaMode::setBacteriaCell(int row, int column, const QString& text) {
    if (row < 0 || row >= bacteriaCount() || !m_editable)
        return;
    // This is more than a change on screen: setText() raises itemChanged, and
    // bacteriaItemChanged() writes the value to the database as if it had been typed.
    QRY_XJJG00->item(row, column)->setText(text);
}

int TBacteriaMode::antibioticCount() const {
    return QRY_KSSJG0->rowCount();
}

QString TBacteriaMode::antibioticValue(int row, const QString& field) const {
    if (row < 0 || row >= antibioticCount())
        return {};
    if (field == QLatin1String("BGJGID"))
        return QRY_KSSJG0->item(row, AcNo)->data(kIdRole).toString();
    if (field == QLatin1String("KSSID0"))
        return QRY_KSSJG0->item(row, AcNo)->data(kKssRole).toString();
    // Same rule as in bacteriaValue(): the position is the column, so YMJGKB at 3 reads the fourth
    // column. The two hidden ids are answered above because they have no column.
    static const QStringList fields{P("XH"), P("ZWMC00"), P("YMJG00"), P("YMJGKB"), P("YMSM00"), P("JGBZ00")};
    const int c = int(fields.indexOf(field));
    return c < 0 ? QString() : QRY_KSSJG0->item(row, c)->text();
}

// Returns the first match, or -1 when the current bacteria has no result for this antibiotic.
int TBacteriaMode::antibioticRowOf(const QString& kssid) const {
    for (int r = 0; r < antibioticCount(); ++r)
        if (antibioticValue(r, P("KSSID0")) == kssid)
            return r;
    return -1;
}

void TBacteriaMode::setAntibioticCell(int row, int column, const QString& text) {
    if (row < 0 || row >= antibioticCount() || !m_editable)
        return;
    setCurrentAntibioticRow(row);
    // Raises itemChanged, so antibioticItemChanged() stores the value. For the KB column it also
    // works out the sensitivity.
    QRY_KSSJG0->item(row, column)->setText(text);
}

// Keeps the column the user is in, but never left of AcMic. With no current index the column is
// -1, and qMax() turns that into AcMic.
void TBacteriaMode::setCurrentAntibioticRow(int row) {
    if (row >= 0 && row < antibioticCount())
        DG_KSSJG0->setCurrentIndex(QRY_KSSJG0->index(row, qMax(DG_KSSJG0->currentIndex().column(), int(AcMic))));
}

QString TBacteriaMode::interpretationNote() const {
    return m_note;
}

int TBacteriaMode::candidateCount() const {
    return QRY_KSS000->rowCount();
}

QString TBacteriaMode::candidateValue(int row, const QString& field) const {
    if (row < 0 || row >= candidateCount())
        return {};
    if (field == QLatin1String("KSSID0"))
        return QRY_KSS000->item(row, 0)->data(kIdRole).toString();
    // The tick is a check state and not a text, so it is translated to Y or N here.
    if (field == QLatin1String("XY0000"))
        return QRY_KSS000->item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    // XY0000 is already answered above. It stays in the list to keep the positions equal to the
    // columns, so that YWMC00 gives 2.
    static const QStringList fields{P("XY0000"), P("ZWMC00"), P("YWMC00"), P("MCSX00"), P("DW0000")};
    const int c = int(fields.indexOf(field));
    return c < 0 ? QString() : QRY_KSS000->item(row, c)->text();
}

// --- editing the bacteria list and the antibiotic results -----------------------------------------

void TBacteriaMode::bacteriaItemChanged(QStandardItem* item) {
    // The name is skipped because a bacteria is exchanged through the editor and
    // ReplaceBacteria(), not by a change of the cell text.
    if (m_loading || item->column() == BcName)
        return;
    const int row = item->row();
    const QString xjid = bacteriaValue(row, P("XJID00"));
    // Anything that is neither result nor remark is taken as the report number. A new column in
    // the list would need its own case here.
    const BacteriaField field = item->column() == BcResult   ? BacteriaField::Result
                                : item->column() == BcRemark ? BacteriaField::Remark
                                                             : BacteriaField::ReportNumber;
    QString error;
    if (!UpdateBacteriaField(m_conn, field, m_pyrq, m_ybh, xjid, item->text(), &error)) {
        failed(QStringLiteral("更新细菌结果失败！"), error);
        // The reload drops the refused text and shows the stored one. It deletes item, so nothing
        // may use that pointer afterwards.
        reload(xjid);
    }
}

// Writes one edited cell to the stored result named by BGJGID. The ids are copied first, because a
// reload() after a failure deletes the row they were read from.
void TBacteriaMode::antibioticItemChanged(QStandardItem* item) {
    if (m_loading)
        return;
    const int row = item->row();
    const QString bgjgid = antibioticValue(row, P("BGJGID"));
    const QString kssid = antibioticValue(row, P("KSSID0"));
    const QString xjid = currentXjid();
    QString error;
    switch (item->column()) {
    case AcMic:
        if (!UpdateAntibioticField(m_conn, AntibioticField::Mic, bgjgid, item->text(), &error)) {
            failed(QStringLiteral("更新MIC结果失败！"), error);
            reload(xjid, kssid);
        }
        break;
    case AcSensitivity:
        // The value goes to the database trimmed and in capitals, so a typed " r " is passed on as
        // "R". The cell keeps the text as typed until the next load.
        if (!UpdateAntibioticField(m_conn, AntibioticField::Sensitivity, bgjgid, item->text().trimmed().toUpper(), &error)) {
            failed(QStringLiteral("更新敏感度失败！"), error);
            reload(xjid, kssid);
        }
        break;
    case AcRemark:
        if (!UpdateAntibioticField(m_conn, AntibioticField::Remark, bgjgid, item->text(), &error)) {
            // The remark's failure is rolled back; the grid shows what the database keeps.
            failed(QStringLiteral("更新药敏备注失败！"), error);
            reload(xjid, kssid);
        }
        break;
    case AcKb: {
        // A zone diameter needs the bacteria and the antibiotic as well as the result id, since
        // the sensitivity is read from break points for that pair. The outcome holds the category
        // to show, or the texts for the error dialog.
        const ZoneOutcome z = ApplyZoneDiameter(m_conn, bgjgid, xjid, kssid, item->text());
        if (!z.ok) {
            failed(z.failure, z.error);
            reload(xjid, kssid);
            // Leaves the switch at once: after reload() both row and item belong to a grid that
            // has been rebuilt.
            break;
        }
        // Setting this text raises itemChanged for the sensitivity column. The flag keeps the
        // handler from taking it for an edit by the user.
        m_loading = true;
        QRY_KSSJG0->item(row, AcSensitivity)->setText(z.category);
        m_loading = false;
        const QString name = antibioticValue(row, P("ZWMC00"));
        // The order of the tests matters. An emptied KB value comes first, so it clears the note
        // instead of being reported as not interpreted, and missing break points are named before
        // the more general case.
        if (item->text().trimmed().isEmpty())
            m_note.clear();
        else if (z.noBreakpoints)
            m_note = name + QStringLiteral("：没有该细菌与抗生素的折点，敏感度未判读");
        else if (!z.interpreted)
            m_note = name + QStringLiteral("：KB值或折点不是数字，敏感度未判读");
        else
            m_note.clear();
        LblYMSM->setText(m_note);
        QRY_KSSJG0->item(row, AcSensitivity)->setToolTip(z.interpreted ? QString() : QStringLiteral("未判读"));
        break;
    }
    default:
        break;
    }
}

QStringList TBacteriaMode::bacteriaResultMenuTexts() const {
    // An empty list makes showBacteriaMenu() return without opening anything for the result
    // column.
    if (bacteriaCount() == 0 || m_ctx.viewMode() == 3)
        return {};
    return BacteriaResultTexts(m_conn);
}

// Writes the chosen text straight to the database and not through the cell. The reload is
// therefore needed after success too, since nothing else would show the new result.
void TBacteriaMode::ListResultMenuClick(const QString& text) {
    const int row = currentBacteriaRow();
    if (row < 0 || !m_editable)
        return;
    const QString xjid = bacteriaValue(row, P("XJID00"));
    QString error;
    if (!UpdateBacteriaField(m_conn, BacteriaField::Result, m_pyrq, m_ybh, xjid, text, &error))
        failed(QStringLiteral("更新细菌结果失败！"), error);
    reload(xjid);
}

void TBacteriaMode::showBacteriaMenu(const QPoint& globalPos, int column) {
    QMenu menu(DG_XJJG00);
    if (column == BcResult) {
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        for (const QString& text : bacteriaResultMenuTexts()) {
            QAction* a = menu.addAction(text);
            a->setEnabled(m_editable);
            // text is captured by value because the loop variable is gone by the time the action
            // is triggered.
            connect(a, &QAction::triggered, this, [this, text] { ListResultMenuClick(text); });
        }
        if (menu.isEmpty())
            return;
    } else {
        // This entry stays enabled for a sample that can't be edited; DeleteBacteriaResult() then
        // explains why nothing is deleted.
        QAction* del = menu.addAction(QStringLiteral("删除"));
        del->setObjectName(QStringLiteral("MenuItem2"));
        connect(del, &QAction::triggered, this, &TBacteriaMode::DeleteBacteriaResult);
    }
    menu.exec(globalPos);
}

// --- the lookups and the candidates ---------------------------------------------------------------

QString TBacteriaMode::headerState() const {
    // Asks the database at the moment of the call and about the sample in the header, which need
    // not be the one named by m_pyrq and m_ybh.
    return SampleStateOf(m_conn, m_ctx.listDate(), m_ctx.headerSample());
}

QString TBacteriaMode::chosenBacteria() const {
    // Gives an empty string when nothing was picked. toLongLong() turns that into 0, which the
    // callers reject with their test for less than 1.
    return IPEDt_xj->ResultList.value(1).trimmed();
}

void TBacteriaMode::focusGroupLookup() {
    ipeFZLB->setFocus();
}

// Takes over the chosen group: it becomes the shared CurrentAntibioticGroup, limits the genus
// lookup and fills the candidates. At this point no bacteria is known, so the candidates are asked
// for without date, sample or bacteria.
void TBacteriaMode::ipeFZLBKeyDown() {
    CurrentAntibioticGroup = ipeFZLB->ResultList.value(1).trimmed();
    // The id is converted to a number before it goes into the filter text, so an empty or
    // unreadable id becomes 0.
    const qint64 group = CurrentAntibioticGroup.toLongLong();
    IPEDt_xjfl->QueryOption.FilterStr =
        QStringLiteral("JSID00 IN (SELECT JSID00 FROM JY_JSFZ00 WHERE XJKSID = %1)").arg(group);
    loadCandidates(CandidateAntibiotics(m_conn, CurrentAntibioticGroup, QString(), QString(), QString()));
    // The old filter belonged to a genus of the previous group. Until a genus is entered, the
    // bacteria lookup is not limited.
    IPEDt_xj->QueryOption.FilterStr.clear();
    IPEDt_xjfl->setFocus();
}

// Second step of the cascade: limits the bacteria lookup to the genus picked, using its id from
// the second place of ResultList.
void TBacteriaMode::IPEDt_xjflKeyDown() {
    const qint64 genus = IPEDt_xjfl->ResultList.value(1).trimmed().toLongLong();
    IPEDt_xj->QueryOption.FilterStr = QStringLiteral("XJID00 IN (SELECT XJID00 FROM jy_xjjsdy WHERE JSID00 = %1)").arg(genus);
    IPEDt_xj->setFocus();
}

// Last step of the cascade: shows the candidates for the bacteria and adds the bacteria to the
// sample in the header. Antibiotics are added later by ticks or by the button.
void TBacteriaMode::IPEDt_xjKeyDown() {
    const QString xjid = chosenBacteria();
    const QString ybh = m_ctx.headerSample().trimmed();
    if (ybh.isEmpty()) {
        ShowInfo(NoSampleShownMessage());
        return;
    }
    const QString pyrq = m_ctx.listDate();
    const auto candidates = CandidateAntibiotics(m_conn, CurrentAntibioticGroup, pyrq, ybh, xjid);
    loadCandidates(candidates);
    // With nothing to tick, the work of the button is done at once. bbtnInsertClick() makes its
    // own checks and then passes AddAntibiotics() an empty list of antibiotics.
    if (candidates.isEmpty()) {
        bbtnInsertClick();
        return;
    }
    // Stops without a message when the sample can't be changed. The candidates loaded above stay
    // in view.
    if (!BacteriaEditable(headerState()))
        return;
    if (xjid.toLongLong() < 1) {
        ShowInfo(QStringLiteral("请选择细菌！"));
        return;
    }
    QString error;
    const BacteriaTarget t{pyrq, ybh, xjid, ipeFZLB->ResultList.value(1), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))};
    if (!EnsureBacteriaRow(m_conn, t, &error))
        failed(QStringLiteral("出错"), error);
    // Has to happen before reload(), which prefers these two over the header and would otherwise
    // load the sample shown before.
    m_pyrq = pyrq;
    m_ybh = ybh;
    reload(xjid);
    // reload() has filled the candidates for whichever row became current. This repeats it for the
    // entered bacteria, which matters if its row is not in the list.
    loadCandidates(CandidateAntibiotics(m_conn, CurrentAntibioticGroup, pyrq, ybh, xjid));
}

// Does by id what a pick in the lookup does: it puts name and id into ResultList in that order,
// shows the name and runs the same handler as Enter. chooseGenus() and chooseBacteria() follow the
// same pattern.
void TBacteriaMode::chooseGroup(const QString& id) {
    ipeFZLB->ResultList = QStringList{m_conn.scalar(QStringLiteral("SELECT FZMC00 FROM JY_XJKSFZ WHERE XJKSID = :ID"),
                                                    {{P("ID"), id}})
                                          .toString(),
                                      id};
    ipeFZLB->setText(ipeFZLB->ResultList.first());
    ipeFZLBKeyDown();
}

void TBacteriaMode::chooseGenus(const QString& id) {
    IPEDt_xjfl->ResultList = QStringList{
        m_conn.scalar(QStringLiteral("SELECT JSMC00 FROM JY_JSZD00 WHERE JSID00 = :ID"), {{P("ID"), id}}).toString(), id};
    IPEDt_xjfl->setText(IPEDt_xjfl->ResultList.first());
    IPEDt_xjflKeyDown();
}

void TBacteriaMode::chooseBacteria(const QString& id) {
    IPEDt_xj->ResultList = QStringList{
        m_conn.scalar(QStringLiteral("SELECT ZWMC00 FROM JY_XJZD00 WHERE XJID00 = :ID"), {{P("ID"), id}}).toString(), id};
    IPEDt_xj->setText(IPEDt_xj->ResultList.first());
    // Runs the full handler, so with an editable sample this call also adds the bacteria to the
    // database.
    IPEDt_xjKeyDown();
}

// Adds all listed candidates for the chosen bacteria, whether ticked or not. The checks run from
// sample to state to bacteria, and the first that fails ends it with its own message.
void TBacteriaMode::bbtnInsertClick() {
    if (m_ctx.headerSample().trimmed().isEmpty()) {
        ShowInfo(NoSampleShownMessage());
        return;
    }
    if (!BacteriaEditable(headerState())) {
        ShowInfo(QStringLiteral("该标本状态不可修改!"));
        return;
    }
    const QString xjid = chosenBacteria();
    if (xjid.toLongLong() < 1) {
        ShowInfo(QStringLiteral("请选择细菌！"));
        return;
    }
    QStringList antibiotics;
    for (int r = 0; r < candidateCount(); ++r)
        antibiotics << candidateValue(r, P("KSSID0"));
    const QString pyrq = m_ctx.listDate(), ybh = m_ctx.headerSample().trimmed();
    const BacteriaTarget t{pyrq, ybh, xjid, ipeFZLB->ResultList.value(1), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))};
    QString error;
    if (!AddAntibiotics(m_conn, t, antibiotics, &error)) {
        failed(QStringLiteral("出错"), error);
        return;
    }
    m_pyrq = pyrq;
    m_ybh = ybh;
    // For an empty list value(0) is an empty string, and reload() then leaves out the search for
    // an antibiotic row.
    reload(xjid, antibiotics.value(0));
    if (antibiotics.isEmpty()) {
        DG_XJJG00->setFocus();
    } else {
        // Puts the cursor into the MIC cell of the first row, ready for typing. This replaces the
        // row that reload() had selected.
        if (antibioticCount() > 0)
            DG_KSSJG0->setCurrentIndex(QRY_KSSJG0->index(0, AcMic));
        DG_KSSJG0->setFocus();
    }
}

void TBacteriaMode::candidateItemChanged(QStandardItem* item) {
    // itemChanged also fires for the check states that untick() resets, and m_loading filters
    // those out. The other columns carry no command.
    if (m_loading || item->column() != 0)
        return;
    QRY_KSS000XY0000Change(item->row(), item->checkState() == Qt::Checked);
}

// Turns a tick into a stored result and a removed tick into a deletion. The checks come first, and
// a refused request leaves the box unticked.
void TBacteriaMode::QRY_KSS000XY0000Change(int row, bool tick) {
    if (row < 0 || row >= candidateCount())
        return;
    const QString kssid = candidateValue(row, P("KSSID0"));
    // Without m_loading, clearing the box would call this method again with tick false, as if the
    // user had asked to remove the antibiotic.
    auto untick = [this, row] {
        m_loading = true;
        QRY_KSS000->item(row, 0)->setCheckState(Qt::Unchecked);
        m_loading = false;
    };
    if (m_ctx.headerSample().trimmed().isEmpty()) {
        ShowInfo(NoSampleShownMessage());
        untick();
        return;
    }
    // All three texts are required. For a bacteria already in the list QRY_XJJG00AfterScroll() has
    // filled them, with the genus name standing in the group lookup.
    if (ipeFZLB->text().trimmed().isEmpty() || IPEDt_xj->text().trimmed().isEmpty() || IPEDt_xjfl->text().trimmed().isEmpty()) {
        Messages().showBox(QStringLiteral("请输入细菌信息"), QStringLiteral("提示"), MessageService::Icon::Warning);
        untick();
        return;
    }
    if (!BacteriaEditable(headerState())) {
        ShowInfo(QStringLiteral("该标本状态不可修改!"));
        untick();
        return;
    }
    const QString xjid = chosenBacteria();
    const QString pyrq = m_ctx.listDate(), ybh = m_ctx.headerSample().trimmed();
    QString error;
    bool ok = false;
    if (tick) {
        const BacteriaTarget t{pyrq, ybh, xjid, ipeFZLB->ResultList.value(1), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))};
        ok = AddAntibiotics(m_conn, t, {kssid}, &error);
    } else {
        ok = RemoveAntibiotic(m_conn, pyrq, ybh, xjid, kssid, &error);
    }
    if (!ok) {
        failed(QStringLiteral("出错"), error);
        untick();
        return;
    }
    m_pyrq = pyrq;
    m_ybh = ybh;
    // Loads the candidates anew, so row is not valid after this. Only an added antibiotic is
    // selected; a removed one has no row to go to.
    reload(xjid, tick ? kssid : QString());
    DG_KSSJG0->setFocus();
}

// --- deleting -----------------------------------------------------------------------------------

void TBacteriaMode::DeleteAntibioticResult() {
    if (!m_editable) {
        ShowInfo(QStringLiteral("该标本状态不可修改!"));
        return;
    }
    // Unlike currentBacteriaRow() this does not fall back to the first row, so nothing is deleted
    // unless a row is current.
    const int row = DG_KSSJG0->currentIndex().isValid() ? DG_KSSJG0->currentIndex().row() : -1;
    if (row < 0)
        return;
    QString error;
    // The lab:: prefix is needed: the member of the same name hides the free function inside the
    // class.
    if (!lab::DeleteAntibioticResult(m_conn, m_pyrq, m_ybh, currentXjid(), antibioticValue(row, P("KSSID0")), &error)) {
        failed(QStringLiteral("删除细菌报告结果出错"), error);
        return;
    }
    // The result of currentXjid() is a copy, so it stays valid while the reload deletes the item
    // it was read from.
    reload(currentXjid());
}

void TBacteriaMode::DeleteBacteriaResult() {
    if (!m_editable) {
        ShowInfo(QStringLiteral("该标本状态不可修改!"));
        return;
    }
    const QString xjid = currentXjid();
    if (xjid.isEmpty())
        return;
    QString error;
    if (!lab::DeleteBacteriaResult(m_conn, m_pyrq, m_ybh, xjid, &error)) {
        // Rolled back; the list stays as the database keeps it.
        failed(QStringLiteral("删除细菌出错"), error);
        return;
    }
    // The deleted bacteria can't be selected again, so the sample is loaded directly and its first
    // remaining row becomes current.
    LoadBacteriaResults(m_pyrq, m_ybh);
}

// --- the bacteria editor ------------------------------------------------------------------------

void TBacteriaMode::ShowBacteriaEditor(const QString& typed) {
    const int row = currentBacteriaRow();
    if (row < 0 || m_ctx.viewMode() != 1 || !m_editable)
        return;
    // The row is remembered because the current row may be another one by the time the editor
    // loses focus and the choice is applied.
    m_editorRow = row;
    const QRect r = DG_XJJG00->visualRect(QRY_XJJG00->index(row, BcName));
    InpEdtXJ->setGeometry(r.x(), r.y(), r.width() + 3, qMax(r.height(), InpEdtXJ->sizeHint().height()));
    // Drops a result left from earlier use. InpEdtXJAccept() would otherwise take it for a pick.
    InpEdtXJ->ResultList.clear();
    InpEdtXJ->show();
    InpEdtXJ->raise();
    InpEdtXJ->setFocus();
    // eventFilter() consumes the key that opened the editor, so its character is entered here and
    // not lost.
    InpEdtXJ->setText(typed);
}

void TBacteriaMode::InpEdtXJAccept(bool byEnter) {
    if (!InpEdtXJ->isVisible() && !byEnter)
        return;
    const QString chosen = InpEdtXJ->ResultList.value(0).trimmed();
    // Both parts are needed: an id from the list and some text still in the field. Typing without
    // picking, or emptying the field after a pick, cancels the change.
    const bool picked = !chosen.isEmpty() && !InpEdtXJ->text().trimmed().isEmpty();
    const QString xjid = bacteriaValue(m_editorRow, P("XJID00"));
    // The choice is copied first and the editor emptied before it is hidden. A loss of focus
    // caused by hiding then finds no pick and can't replace the bacteria a second time.
    InpEdtXJ->clear();
    InpEdtXJ->ResultList.clear();
    InpEdtXJ->hide();
    if (!picked || xjid.isEmpty())
        return;
    QString error;
    if (!ReplaceBacteria(m_conn, m_pyrq, m_ybh, xjid, chosen, &error))
        failed(byEnter ? QStringLiteral("更改细菌失败！") : QStringLiteral("更新细菌结果失败！"), error);
    reload(chosen);
}

// --- comments and approval ----------------------------------------------------------------------

void TBacteriaMode::edtZJPYDHKeyPress() {
    // The result is empty when the code is unknown, which is different from a stored comment
    // without text.
    const auto text = ExpertCommentText(m_conn, edtZJPYDH->text());
    if (!text) {
        Messages().showBox(QStringLiteral("没有该专家评语代码"), QStringLiteral("提示"), MessageService::Icon::Warning);
        return;
    }
    mmoQryZJPY->setPlainText(*text);
    mmoQryZJPY->show();
    mmoQryZJPY->setFocus();
}

void TBacteriaMode::mmoQryZJPYDblClick() {
    // In a read-only mode the preview only closes and the expert comment stays unchanged.
    if (!mmoZJPY->isReadOnly())
        mmoZJPY->appendPlainText(mmoQryZJPY->toPlainText());
    mmoQryZJPY->hide();
}

void TBacteriaMode::SaveBacteriaComments() {
    // The memos belong to the sample they were loaded for, and are saved for it once.
    const bool loaded = m_commentsLoaded;
    // Reset before the write, so a second call finds the flag off and does not store the memos
    // that are emptied below.
    m_commentsLoaded = false;
    // Saves only in mode 1, where the memos can be typed in, and only when the sample has bacteria
    // rows. The key is the loaded sample, not the one in the header.
    if (loaded && m_ctx.viewMode() == 1 && bacteriaCount() > 0 && !m_ybh.isEmpty()) {
        QString error;
        if (!SaveBacteriaCommentsInDb(m_conn, m_pyrq, m_ybh,
                                      {mmoLCPY->toPlainText(), mmoZJPY->toPlainText(), mmoBZ->toPlainText()}, &error))
            failed(QStringLiteral("细菌评语更新出错"), error);
    }
    mmoLCPY->clear();
    mmoZJPY->clear();
    mmoBZ->clear();
}

// The list on screen is only used to refuse an empty approval. What is approved comes entirely
// from the caller's input, and false means nothing was reported as approved.
bool TBacteriaMode::ApproveBacteriaResults(const ApprovalInput& in) {
    if (bacteriaCount() == 0) {
        Messages().showBox(QStringLiteral("没有数据可以审核"), QStringLiteral("提示"), MessageService::Icon::Warning);
        return false;
    }
    QString error;
    if (!ApproveBacteriaInDb(m_conn, in, &error)) {
        failed(QStringLiteral("细菌结果审核出错！"), error);
        return false;
    }
    return true;
}

// --- keys ---------------------------------------------------------------------------------------

bool TBacteriaMode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == mmoQryZJPY || watched == mmoQryZJPY->viewport())) {
        mmoQryZJPYDblClick();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the editor counts as accepting, except while its result window is visible: then
        // the focus has moved to the list the user is picking from. The preview simply closes.
        if (watched == mmoQryZJPY)
            mmoQryZJPY->hide();
        else if (watched == InpEdtXJ && InpEdtXJ->isVisible() && !InpEdtXJ->DisplayForm()->isVisible())
            InpEdtXJAccept(false);
        // Returning false lets the widget handle the loss of focus as usual, for instance to stop
        // its cursor.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == DG_KSSJG0) {
        if (key->key() == Qt::Key_Delete) {
            DeleteAntibioticResult();
            return true;
        }
        if (isEnter(key)) {
            const QModelIndex cur = DG_KSSJG0->currentIndex();
            if (antibioticCount() > 0) {
                bool ok = false;
                const int no = cur.isValid() ? antibioticValue(cur.row(), P("XH")).toInt(&ok) : 0;
                // Since numbers start at 1, the number of the current row is also the index of the
                // next one. With 5 rows, number 3 leads to index 3, the fourth row, and number 5
                // gives 5 % 5 = 0, back to the first. A missing or unreadable number also gives 0,
                // and the test above keeps the divisor from being zero.
                const int next = ok ? no % antibioticCount() : 0; // row numbers start at 1
                DG_KSSJG0->setCurrentIndex(QRY_KSSJG0->index(next, cur.isValid() ? cur.column() : int(AcMic)));
            }
            // Consumed even when the grid is empty, so Enter never reaches the view's own
            // handling.
            return true;
        }
    }
    if (watched == DG_XJJG00 && DG_XJJG00->currentIndex().column() == BcName && m_ctx.viewMode() == 1) {
        const QString t = key->text();
        // Accepts one ASCII letter, digit or space. Enter and Tab also arrive as one character
        // below 0x80 but are neither, so they keep their usual meaning, and key combinations that
        // produce no text have size 0.
        if (t.size() == 1 && t.at(0).unicode() < 0x80 && (t.at(0).isLetterOrNumber() || t == u' ')) {
            ShowBacteriaEditor(t);
            // The key is consumed even if ShowBacteriaEditor() declines because the sample can't
            // be edited, so the grid does not use it for its own search.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lab
