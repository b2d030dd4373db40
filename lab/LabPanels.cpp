/*
 * Builds four frames that start hidden, appear through Open and turn typed sample numbers into
 * calls such as ConfirmMatch, SendResults and CopyApprovedResults. The panels pass the outcome to
 * their owner through callbacks, which are tested before use; the functions in the context are
 * called without a test and must be set. The matching panel carries the most state: m_rows,
 * m_ticks and the model rows share one row index and have to change together. Its ticks are
 * checked one by one, and the confirm step then hands the ticked ids over in one call. Event
 * filters give the input fields their Enter key steps, and the matching panel also follows the
 * focus of the whole application to notice when the user leaves it.
 */
#include "lab/LabPanels.h"

#include "app/MessageService.h"
#include "lab/LabTypes.h"
#include "lab/LabWidgets.h"
#include "lab/SampleApproval.h"
#include "lab/SampleArrangement.h"
#include "platform/db/DbError.h"
#include "lab/ResultGridModel.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

namespace lab {

namespace {

QString P(const char* name) { return QString::fromLatin1(name); }

// Accepts both the main Return key and the keypad Enter. The type test has to come first, because
// the cast is valid only for a key event.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A maxLength of 0 leaves Qt's own length limit in place; EditDY is created that way, so its
// length is tested when a row is ticked.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The pattern also matches an empty text, so the field can be cleared. The edit is the validator's
// parent and deletes it.
void digitsOnly(QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

// The filled background matters for a floating child widget: without it the controls underneath
// would show through.
void panelFrame(QFrame* f, const char* name) {
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
}

// The order must match the header labels and the order in which Open appends the items. McCount is
// no column but the column count given to the model.
enum MatchColumn { McTick, McName, McDate, McTime, McCount };

} // namespace

// --- matching ---------------------------------------------------------------------------------

TMatchingPanel::TMatchingPanel(db::Connection& connection, LabPanelContext context, QWidget* parent)
    : QFrame(parent), m_conn(connection), m_ctx(std::move(context)) {
    panelFrame(this, "PanelDy");
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("请选择和标本号"), this);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("对应的项目（无条码）："), this));
    EditDY = edit(this, "EditDY");
    EditDY->setFixedWidth(60);
    line->addWidget(EditDY);
    line->addStretch(1);
    v->addLayout(line);
    DBGridEh3 = new QTableView(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    Query1 = new QStandardItemModel(0, McCount, this);
    Query1->setHorizontalHeaderLabels(
        {QStringLiteral("选"), QStringLiteral("申请项目名称"), QStringLiteral("申请日期"), QStringLiteral("申请时间")});
    DBGridEh3->setModel(Query1);
    DBGridEh3->verticalHeader()->hide();
    DBGridEh3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh3->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh3->setColumnWidth(McTick, 30);
    DBGridEh3->setColumnWidth(McName, 150);
    v->addWidget(DBGridEh3, 1);
    auto* buttons = new QHBoxLayout;
    LabYBH = new QLabel(this);
    LabYBH->setObjectName(QStringLiteral("LabYBH"));
    LabYBH->hide();
    buttons->addWidget(LabYBH);
    buttons->addStretch(1);
    std::tie(TBtnAccess, TBtnCancel) = AddOkCancel(buttons, this, "TBtnAccess", "TBtnCancel");
    v->addLayout(buttons);
    hide();

    EditDY->installEventFilter(this);
    DBGridEh3->installEventFilter(this);
    connect(TBtnAccess, &QPushButton::clicked, this, &TMatchingPanel::TBtnAccessClick);
    connect(TBtnCancel, &QPushButton::clicked, this, &TMatchingPanel::TBtnCancelClick);
    // Handles a click on the check box itself. A changed box leads to Query1SFXY00SetText only
    // when it differs from m_ticks, and m_updating silences changes made by the panel. Example: a
    // click turns row 2 on while m_ticks[2] is false, so the tick rule runs and decides whether
    // the box stays on.
    connect(Query1, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_updating || item->column() != McTick)
            return;
        const bool want = item->checkState() == Qt::Checked;
        if (want != isTicked(item->row()))
            Query1SFXY00SetText(item->row(), want);
    });
    // Focus moves between child controls, so the frame gets no focus event of its own when the
    // user leaves; the application-wide signal shows both the old and the new widget.
    connect(qApp, &QApplication::focusChanged, this, &TMatchingPanel::focusChanged);
}

// Replaces rows, ticks and model together, so nothing of an earlier list remains. The number is
// only a proposal: empty, "0" or an already taken number leaves EditDY empty and no row ticked.
void TMatchingPanel::Open(const QList<QVariantMap>& requests, const QString& number) {
    m_rows = requests;
    m_ticks = QList<bool>(requests.size(), false);
    m_updating = true;
    Query1->setRowCount(0);
    for (const QVariantMap& r : requests) {
        QList<QStandardItem*> items;
        auto* tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setCheckState(Qt::Unchecked);
        items << tick << new QStandardItem(r.value(P("ZLXMJC")).toString())
              << new QStandardItem(r.value(P("SQRQ00")).toString()) << new QStandardItem(r.value(P("SQSJ00")).toString());
        // Rows with charge state "0" or "1" are coloured; these are the same states for which
        // ticking asks the green-channel question.
        const QString charge = r.value(P("SFBZ00")).toString().trimmed();
        if (charge == QLatin1String("0") || charge == QLatin1String("1"))
            for (QStandardItem* it : items)
                it->setBackground(TResultGridModel::ColorFromBgr(65280));
        for (int c = McName; c < McCount; ++c)
            items[c]->setEditable(false);
        Query1->appendRow(items);
    }
    m_updating = false;
    EditDY->clear();
    LabYBH->clear();
    const QString n = number.trimmed();
    if (!n.isEmpty() && n != QLatin1String("0")) {
        LabYBH->setText(SampleNumber(m_ctx.instrument(), n));
        // EditDY has to be filled before the loop, because Query1SFXY00SetText reads the number
        // from there. Only states "2" and "3" are ticked here, so opening the panel never raises
        // the question about unpaid requests.
        if (!SampleNumberTaken(m_conn, LabYBH->text(), m_ctx.listDate())) {
            EditDY->setText(n);
            for (int r = 0; r < m_rows.size(); ++r) {
                const QString charge = m_rows[r].value(P("SFBZ00")).toString().trimmed();
                if (charge == QLatin1String("2") || charge == QLatin1String("3"))
                    Query1SFXY00SetText(r, true);
            }
        }
    }
    show();
    raise();
    EditDY->setFocus();
}

// Any row outside the list counts as not ticked, including the -1 that Qt gives for no current
// index.
bool TMatchingPanel::isTicked(int row) const {
    return row >= 0 && row < m_ticks.size() && m_ticks[row];
}

bool TMatchingPanel::HasTickedRequests() const {
    return m_ticks.contains(true);
}

// Ids come in row order. m_ticks is indexed without a bounds test, which relies on it being as
// long as m_rows.
QStringList TMatchingPanel::tickedIds() const {
    QStringList ids;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_ticks[r])
            ids << m_rows[r].value(P("JYYWID")).toString();
    return ids;
}

// Keeps m_ticks and the visible box equal. m_updating is raised around the change because
// setCheckState emits itemChanged, which would otherwise lead back into the tick rule. The row
// must already be known to be valid.
void TMatchingPanel::setTickShown(int row, bool tick) {
    m_ticks[row] = tick;
    m_updating = true;
    Query1->item(row, McTick)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

// Both directions end in setTickShown, so the box shows the decision and not merely the click.
// Unticking acts on the database at once through TakeBackRequest, whereas ticking checks the
// request and records it in m_ticks for the later ConfirmMatch.
bool TMatchingPanel::Query1SFXY00SetText(int row, bool tick) {
    if (row < 0 || row >= m_rows.size())
        return false;
    const QVariantMap& request = m_rows[row];
    if (!tick) {
        QString error;
        if (!TakeBackRequest(m_conn, request, &error)) {
            // The request could not be taken back, so the tick is put back, also when the user's
            // click has already cleared the box.
            setTickShown(row, true);
            ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), error);
            return false;
        }
        setTickShown(row, false);
        if (onTakenBack)
            onTakenBack();
        return true;
    }
    // The box is cleared before the checks, so each early return below leaves the row unticked
    // without its own clean-up.
    setTickShown(row, false);
    const QString n = EditDY->text().trimmed();
    if (n.isEmpty() || n == QLatin1String("0")) {
        ShowPlainMessage(QStringLiteral("没指定样本不能完成对应！"));
        EditDY->setFocus();
        return false;
    }
    // Four characters are the most that pass: "1234" goes on, "12345" is refused and the focus
    // goes to the header's sample combo instead of EditDY.
    if (n.size() >= 5) {
        ShowPlainMessage(QStringLiteral("样本号不能超过4位!"));
        if (focusHeaderSampleCombo)
            focusHeaderSampleCombo();
        return false;
    }
    try {
        // The label keeps the complete number, and TBtnAccessClick later passes this text, not
        // EditDY, to ConfirmMatch.
        LabYBH->setText(SampleNumber(m_ctx.instrument(), n));
        if (SampleNumberTaken(m_conn, LabYBH->text(), m_ctx.listDate())) {
            ShowPlainMessage(QStringLiteral("这个样本号已经对应，不能再对应！"));
            EditDY->setFocus();
            return false;
        }
        // An unpaid request, state "0" or "1", goes on only after a yes; the condition asks
        // nothing for other states.
        const QString charge = request.value(P("SFBZ00")).toString().trimmed();
        if ((charge == QLatin1String("0") || charge == QLatin1String("1")) &&
            !AskYesNo(QStringLiteral("该项目未收费，是否走绿色通道？"), QStringLiteral("询问")))
            return false;
        const QString id = request.value(P("JYYWID")).toString();
        // Bacteria mode skips this check. Otherwise a request that yields no item for the current
        // instrument is refused, and the message lists its item names.
        if (!m_ctx.bacteriaMode() && !RequestYieldsInstrumentItem(m_conn, id, m_ctx.instrument())) {
            ShowPlainMessage(QStringLiteral("申请项目没有对应检测项目不能排样！\n\n") + RequestItemNamesOfRequest(m_conn, id));
            return false;
        }
        setTickShown(row, true);
        m_conn.commit();
        return true;
    } catch (const db::DbError& e) {
        m_conn.rollback();
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("出错"), e.message());
        return false;
    }
}

// Without a tick only bacteria mode gets past the first test, and then with an empty id list; an
// empty request list stops that mode too. When ConfirmMatch fails, the panel stays open with its
// ticks so the user can try again.
void TMatchingPanel::TBtnAccessClick() {
    const QStringList ids = tickedIds();
    if (ids.isEmpty() && !m_ctx.bacteriaMode()) {
        ShowPlainMessage(QStringLiteral("没选定项目不能完成对应！"));
        return;
    }
    if (m_rows.isEmpty()) {
        Messages().showBox(QStringLiteral("没有数据可以对应!"), QStringLiteral("提示"), MessageService::Icon::Warning);
        return;
    }
    QString error;
    if (!ConfirmMatch(m_conn, ids, LabYBH->text(), m_ctx.listDate(), m_ctx.instrument(), m_ctx.userId(), &error)) {
        ShowMessageDialog(LabWindowCaption(), QStringLiteral("对应出错"), error);
        return;
    }
    // Read before the panel is closed: "7" reports 8 as the next number. A text that is no number
    // converts to 0 and so reports 1.
    const int next = EditDY->text().trimmed().toInt() + 1;
    // Hiding moves the focus away, which would make focusChanged treat it as the user leaving;
    // m_leaving blocks that. The callback comes last, when the panel is already closed and empty.
    m_leaving = true;
    m_rows.clear();
    m_ticks.clear();
    Query1->setRowCount(0);
    hide();
    m_leaving = false;
    if (onConfirmed)
        onConfirmed(next);
}

// Each ticked request goes through the untick path, so it is taken back in the database and
// onTakenBack is told for each success, before the panel closes.
void TMatchingPanel::TBtnCancelClick() {
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_ticks[r])
            Query1SFXY00SetText(r, false);
    m_conn.rollback();
    m_leaving = true;
    hide();
    m_leaving = false;
    if (focusHeaderNumber)
        focusHeaderNumber();
}

// Ticks were checked against the earlier number, so each ticked row is taken back and ticked again
// with the number now typed. Example: rows ticked under "5" are checked again under "6" when the
// field is left, and a refused row stays unticked. An empty text or "0" changes nothing.
void TMatchingPanel::EditDYExit() {
    const QString n = EditDY->text().trimmed();
    if (n.isEmpty() || n == QLatin1String("0"))
        return;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!m_ticks[r])
            continue;
        Query1SFXY00SetText(r, false);
        Query1SFXY00SetText(r, true);
    }
}

void TMatchingPanel::PanelDyExit() {
    if (!isVisible() || m_leaving)
        return;
    if (!HasTickedRequests()) {
        hide();
        return;
    }
    // The question opens a dialog and moves the focus; m_leaving keeps that move from asking the
    // question a second time.
    m_leaving = true;
    const bool confirm = AskYesNo(QStringLiteral("前一标本的对应还未确定，要确定吗？"), QStringLiteral("询问"));
    m_leaving = false;
    if (confirm)
        TBtnAccessClick();
    else
        TBtnCancelClick();
}

// A null widget means the focus came from or went to nothing in this application, for instance on
// switching programs, and does not count as leaving.
void TMatchingPanel::focusChanged(QWidget* old, QWidget* now) {
    if (!isVisible() || m_leaving || !old || !now)
        return;
    // Runs before the leave test, so ticks are checked against the new number before the user is
    // asked to confirm them. The later comparison with this is needed because isAncestorOf is
    // false for the widget itself.
    if (old == EditDY && now != EditDY)
        EditDYExit();
    // Only a move to another control of the same window leaves the panel.
    if (isAncestorOf(old) && !isAncestorOf(now) && now != this && now->window() == window())
        PanelDyExit();
}

bool TMatchingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        if (watched == EditDY) {
            // Moving the focus also triggers EditDYExit through focusChanged, so rows may be
            // checked again here. A current cell is chosen when there is none, so that Space has a
            // row to act on.
            DBGridEh3->setFocus();
            if (Query1->rowCount() > 0 && !DBGridEh3->currentIndex().isValid())
                DBGridEh3->setCurrentIndex(Query1->index(0, McTick));
            return true;
        }
        if (watched == DBGridEh3) {
            TBtnAccessClick();
            return true;
        }
    }
    // Space toggles the current row from any column. The event is consumed even without a row;
    // passed on, the view could toggle the check box itself as well.
    if (watched == DBGridEh3 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const int r = DBGridEh3->currentIndex().row();
        if (r >= 0)
            Query1SFXY00SetText(r, !isTicked(r));
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// --- send -------------------------------------------------------------------------------------

TSendPanel::TSendPanel(db::Connection& connection, LabPanelContext context, QWidget* parent)
    : QFrame(parent), m_conn(connection), m_ctx(std::move(context)) {
    panelFrame(this, "SendResult");
    auto* h = new QHBoxLayout(this);
    h->addWidget(new QLabel(QStringLiteral("源样本"), this));
    SourceSample = edit(this, "SourceSample", 4);
    SourceSample->setFixedWidth(50);
    h->addWidget(SourceSample);
    h->addWidget(new QLabel(QStringLiteral("目标样本"), this));
    TagetSample = edit(this, "TagetSample", 4);
    TagetSample->setFixedWidth(50);
    h->addWidget(TagetSample);
    Button3 = new QPushButton(QStringLiteral("确定"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("关闭"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    h->addWidget(Button3);
    h->addWidget(Button4);
    hide();
    SourceSample->installEventFilter(this);
    TagetSample->installEventFilter(this);
    connect(Button3, &QPushButton::clicked, this, &TSendPanel::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSendPanel::Button4Click);
}

void TSendPanel::Open() {
    show();
    raise();
    SourceSample->setFocus();
}

// Any outcome but Sent leaves both fields as typed. After a success the target is emptied and a
// numeric source moves on by one, ready for the next pair: "12" becomes "13" and the cursor waits
// in the target. A source that is no number is cleared instead.
void TSendPanel::Button3Click() {
    const QString source = SampleNumber(m_ctx.instrument(), SourceSample->text());
    const QString target = SampleNumber(m_ctx.instrument(), TagetSample->text());
    if (SendResults(m_conn, source, target, m_ctx.listDate()) != SendOutcome::Sent)
        return;
    if (onSent)
        onSent();
    TagetSample->clear();
    bool number = false;
    const int n = SourceSample->text().trimmed().toInt(&number);
    if (number) {
        SourceSample->setText(QString::number(n + 1));
        TagetSample->setFocus();
    } else {
        SourceSample->clear();
        SourceSample->setFocus();
    }
}

void TSendPanel::Button4Click() {
    SourceSample->clear();
    TagetSample->clear();
    hide();
}

// Enter leads from source to target to the button and does not send by itself. With an empty field
// it is swallowed and the focus stays.
bool TSendPanel::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        if (watched == SourceSample && !SourceSample->text().trimmed().isEmpty())
            TagetSample->setFocus();
        else if (watched == TagetSample && !TagetSample->text().trimmed().isEmpty())
            Button3->setFocus();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// --- copy -------------------------------------------------------------------------------------

TCopyPanel::TCopyPanel(db::Connection& connection, LabPanelContext context, QWidget* parent)
    : QFrame(parent), m_conn(connection), m_ctx(std::move(context)) {
    panelFrame(this, "PanelCopy");
    auto* v = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("从样本号复制："), this));
    Edit1 = edit(this, "Edit1", 4);
    digitsOnly(Edit1);
    line->addWidget(Edit1);
    v->addLayout(line);
    auto* dateLine = new QHBoxLayout;
    dateLine->addWidget(new QLabel(QStringLiteral("选择日期"), this));
    DTPRq = new QDateEdit(this);
    DTPRq->setObjectName(QStringLiteral("DTPRq"));
    DTPRq->setCalendarPopup(true);
    DTPRq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateLine->addWidget(DTPRq);
    v->addLayout(dateLine);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::tie(TBtnCopy, Button2) = AddOkCancel(buttons, this, "TBtnCopy", "Button2");
    v->addLayout(buttons);
    hide();
    Edit1->installEventFilter(this);
    // The target sample is asked for at the moment of the click, so it is the one then on screen.
    // Without a callback the pair is empty and TBtnCopyClick stops without copying.
    connect(TBtnCopy, &QPushButton::clicked, this, [this] {
        const auto cur = currentSample ? currentSample() : QPair<QString, QString>();
        TBtnCopyClick(cur.first, cur.second);
    });
    connect(Button2, &QPushButton::clicked, this, &QWidget::hide);
}

// The source date starts at the date of the list, but the user may choose another day; the typed
// number is always emptied.
void TCopyPanel::Open(const QDate& listDate) {
    DTPRq->setDate(listDate);
    Edit1->clear();
    show();
    raise();
    Edit1->setFocus();
}

void TCopyPanel::TBtnCopyClick(const QString& currentYbh, const QString& currentPyrq) {
    if (Edit1->text().trimmed().isEmpty()) {
        ShowPlainMessage(QStringLiteral("样本号不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (currentYbh.isEmpty())
        return;
    // The source takes its day from the date field, written as yyyyMMdd, while the target keeps
    // the day handed in by the caller. Anything but Copied leaves the panel open for another try.
    const QString source = SampleNumber(m_ctx.instrument(), Edit1->text());
    if (CopyApprovedResults(m_conn, source, DTPRq->date().toString(QStringLiteral("yyyyMMdd")), currentYbh, currentPyrq) !=
        CopyOutcome::Copied)
        return;
    hide();
    if (onCopied)
        onCopied();
}

bool TCopyPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && isEnter(event)) {
        TBtnCopy->setFocus();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// --- range ------------------------------------------------------------------------------------

TRangePanel::TRangePanel(QWidget* parent) : QFrame(parent) {
    panelFrame(this, "Panel_PLDY");
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请输入样本号范围"), this));
    auto* line = new QHBoxLayout;
    Edt_ybhFrom = edit(this, "Edt_ybhFrom", 4);
    Edt_ybhEnd = edit(this, "Edt_ybhEnd", 4);
    line->addWidget(Edt_ybhFrom);
    line->addWidget(new QLabel(QStringLiteral("至"), this));
    line->addWidget(Edt_ybhEnd);
    v->addLayout(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::tie(SpB_PLDY, SpeedButton8) = AddOkCancel(buttons, this, "SpB_PLDY", "SpeedButton8");
    v->addLayout(buttons);
    hide();
    Edt_ybhFrom->installEventFilter(this);
    Edt_ybhEnd->installEventFilter(this);
    // The button checks nothing itself; reading, checking and closing happen in TakeRange, which
    // the receiver of onConfirm can call.
    connect(SpB_PLDY, &QPushButton::clicked, this, [this] {
        if (onConfirm)
            onConfirm();
    });
    connect(SpeedButton8, &QPushButton::clicked, this, &TRangePanel::SpeedButton8Click);
}

// The fields are not emptied here, so the last confirmed range is offered again; only
// SpeedButton8Click clears them.
void TRangePanel::Open() {
    show();
    raise();
    Edt_ybhFrom->setFocus();
}

// Writes through both pointers only on success, so on false the caller's values are untouched and
// the panel stays open. Both pointers must be valid.
bool TRangePanel::TakeRange(int* from, int* to) {
    const SampleRange r = ParseSampleRange(Edt_ybhFrom->text(), Edt_ybhEnd->text());
    if (!r.ok) {
        // Two kinds of refusal: a warning box that then puts the cursor in the field at fault,
        // with 2 meaning the end field, and a plain message that leaves the focus alone.
        if (r.warningBox) {
            Messages().showBox(r.message, QStringLiteral("提示"), MessageService::Icon::Warning);
            (r.badField == 2 ? Edt_ybhEnd : Edt_ybhFrom)->setFocus();
        } else {
            ShowPlainMessage(r.message);
        }
        return false;
    }
    // Shows the order actually used: 20 to 5 is written back as 5 to 20.
    if (r.swapped) {
        Edt_ybhFrom->setText(QString::number(r.from));
        Edt_ybhEnd->setText(QString::number(r.to));
    }
    *from = r.from;
    *to = r.to;
    hide();
    return true;
}

void TRangePanel::SpeedButton8Click() {
    Edt_ybhFrom->clear();
    Edt_ybhEnd->clear();
    hide();
}

bool TRangePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edt_ybhFrom || watched == Edt_ybhEnd)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the first field copies its text to the second and selects it, so a second Enter
        // confirms a single sample, "12" to "12", while typing replaces the end. An empty first
        // field keeps the focus.
        if (isEnter(event)) {
            if (watched == Edt_ybhFrom) {
                if (!Edt_ybhFrom->text().isEmpty()) {
                    Edt_ybhEnd->setText(Edt_ybhFrom->text());
                    Edt_ybhEnd->setFocus();
                    Edt_ybhEnd->selectAll();
                }
            } else if (onConfirm) {
                onConfirm();
            }
            return true;
        }
        // Only digits and Backspace.
        const QString t = key->text();
        // Keys without text, such as the arrows, and control characters such as Backspace are not
        // printable and pass on to the edit; a letter is consumed here.
        if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= u'0' && t.at(0) <= u'9'))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace lab
