/*
 * Shows the rows that match a typed text in a popup at a lookup edit and hands the chosen row back
 * to that edit. A change of the text, the searched column or the match direction builds the
 * statement anew, runs it and refills the model behind grid, result label and memo. Search
 * settings and the state shared by a twin live in the edit, and the popup reads and writes them
 * there. Tag steers ShowHintWindow: 0 closes the popup and posts an Enter to the edit, other
 * values open it. Choosing and cancelling therefore set Tag to 0 first.
 */
#include "controls/Skindisplayinput.h"

#include "platform/db/Connection.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcLookup)

// ---------------------------------------------------------------------------------------------
// LookupResultModel

void LookupResultModel::setRows(LookupRows rows)
{
    // The reset makes attached views drop their indexes, so the grid has no current row afterwards
    // and RunLookupQuery has to select one again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LookupResultModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, hence 0 for a valid parent; columnCount follows the same rule.
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int LookupResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.columns.size());
}

QVariant LookupResultModel::colorOf(const QVariant& value)
{
    // Empty and 0 mean no colour of its own, so the cell keeps the grid's text colour; a text that
    // is not a whole number does the same.
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text == QLatin1String("0"))
        return {};
    bool ok = false;
    const qlonglong bgr = text.toLongLong(&ok);
    if (!ok)
        return {};
    // Red sits in the lowest byte: 255 gives pure red and 16711680 pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QVariant LookupResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rows.size())
        return {};
    const QVariantList& row = m_rows.rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    // value() yields an empty variant when a row is shorter than the column list, so such a cell
    // is blank.
    case Qt::EditRole: return row.value(index.column()).toString();
    case Qt::FontRole:
        if (m_bold && index.column() == 0) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The colour is read from the row's colour column whichever cell is asked for, so the
        // whole row is tinted. A negative column number means that the lookup has none.
        if (m_colorColumn >= 0 && m_colorColumn < row.size())
            return colorOf(row[m_colorColumn]);
        return {};
    default: return {};
    }
}

QVariant LookupResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The numbers that Ctrl+digit reaches, beside the first 13 rows.
        if (role == Qt::DisplayRole)
            return section <= 12 ? QVariant(QString::number(section)) : QVariant(QString());
        if (role == Qt::ForegroundRole)
            return QColor(Qt::blue);
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    // Columns beyond the configured titles, such as memo and colour, fall back to the name the
    // query returned.
    if (role == Qt::DisplayRole)
        return section < m_titles.size() ? m_titles[section] : m_rows.columns.value(section);
    return {};
}

// ---------------------------------------------------------------------------------------------
// placement

QPoint LookupPopupPosition(const QPoint& anchor, const QSize& popup, int editHeight, const QRect& screen)
{
    // The sums are done relative to the screen's corner, so that they also hold for a second
    // screen whose origin is not 0,0; the corner is added back at the end.
    const int x = anchor.x() - screen.left();
    const int y = anchor.y() - screen.top();
    // Anchor 900 and width 400 on a screen 1024 wide would reach 1300, so the popup is pushed left
    // to 624.
    int left = x + popup.width() < screen.width() ? x - 1 : screen.width() - popup.width();
    // Happens when the popup is wider than the screen: its left edge then stays in view and the
    // right one is cut off.
    if (left < 0)
        left = 1;
    // The anchor is the edit's lower left corner. When there is no room below, the popup goes
    // above the edit: y 700, edit height 21 and popup height 289 on a screen 768 high give 388, so
    // it ends 2 pixels above the edit.
    const int top = y + popup.height() < screen.height() ? y - 2 : y - editHeight - popup.height() - 2;
    return {screen.left() + left, screen.top() + top};
}

// ---------------------------------------------------------------------------------------------
// TLookupPopup

TLookupPopup::TLookupPopup(TLookupEdit* edit, int gridHeight, int memoHeight)
    : QWidget(edit, Qt::Popup | Qt::FramelessWindowHint), m_edit(edit), m_model(new LookupResultModel(this))
{
    setObjectName(edit->twin() == TLookupEdit::Twin::Skinned ? QStringLiteral("frmSkindisplayinput")
                                                              : QStringLiteral("frmdisplayinputBDE"));
    setWindowTitle(QStringLiteral("辅助输入法提示"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);

    EditInput = new QLineEdit(this);
    EditInput->setObjectName(QStringLiteral("EditInput"));
    EditInput->setFixedWidth(81);
    QPalette pal = EditInput->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    EditInput->setPalette(pal);

    StTxtResult = new QLabel(this);
    StTxtResult->setObjectName(QStringLiteral("StTxtResult"));
    StTxtResult->setFixedWidth(197);
    StTxtResult->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The group is exclusive: checking one item unchecks the rest, which setInputField and
    // SyncModeButtons rely on.
    auto* fieldGroup = new QActionGroup(this);
    auto addField = [&](const char* name, const QString& text, TSRMValue value) {
        QAction* a = PopupMenu2->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        fieldGroup->addAction(a);
        // Connected to triggered and not to toggled, because setChecked calls from code emit only
        // the latter and must not start a query.
        connect(a, &QAction::triggered, this, [this, value] { setInputField(value); RunLookupQuery(); });
        return a;
    };
    menubm = addField("menubm", QStringLiteral("编码"), svBM);
    menumc = addField("menumc", QStringLiteral("名称"), svMC);
    menupym = addField("menupym", QStringLiteral("拼音码"), svPYM);
    menuwbm = addField("menuwbm", QStringLiteral("五笔码"), svWBM);
    MenuAll = addField("MenuAll", QStringLiteral("所有"), svALL);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* ppfxGroup = new QActionGroup(this);
    auto addPpfx = [&](const char* name, const QString& text, TPPFXValue value) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        ppfxGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, value] { setPPFX(value); RunLookupQuery(); });
        return a;
    };
    menuxhpp = addPpfx("menuxhpp", QStringLiteral("向后模糊匹配"), pvXHPP);
    menuqhpp = addPpfx("menuqhpp", QStringLiteral("前后模糊匹配"), pvQHPP);
    MenuWqpp = addPpfx("MenuWqpp", QStringLiteral("完全模糊匹配"), pvWQPP);

    ActionInputField = new QAction(this);
    ActionInputField->setObjectName(QStringLiteral("ActionInputField"));
    ActionInputField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // eventFilter catches Ctrl+M and triggers this action; a click on the button takes the same
    // step. Ctrl+P and ActionPPFX work alike.
    connect(ActionInputField, &QAction::triggered, this, [this] { stepInputField(); });
    ActionPPFX = new QAction(this);
    ActionPPFX->setObjectName(QStringLiteral("ActionPPFX"));
    ActionPPFX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(ActionPPFX, &QAction::triggered, this, [this] { stepPPFX(); });

    TlBtnInputField = new QToolButton(this);
    TlBtnInputField->setObjectName(QStringLiteral("TlBtnInputField"));
    TlBtnInputField->setText(QStringLiteral("编码"));
    TlBtnInputField->setToolTip(QStringLiteral("切换输入码(CTRL+M)"));
    TlBtnInputField->setMenu(PopupMenu2);
    // The button itself steps to the next mode, while its arrow opens the menu for a direct
    // choice.
    TlBtnInputField->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnInputField->setAutoRaise(true);
    // Without focus of its own the button leaves the keyboard with EditInput, so typing can go on
    // after a click.
    TlBtnInputField->setFocusPolicy(Qt::NoFocus);
    connect(TlBtnInputField, &QToolButton::clicked, this, [this] { stepInputField(); });

    TlBtnPPFX = new QToolButton(this);
    TlBtnPPFX->setObjectName(QStringLiteral("TlBtnPPFX"));
    TlBtnPPFX->setText(QStringLiteral("向后"));
    TlBtnPPFX->setToolTip(QStringLiteral("切换匹配方向(CTRL+P)"));
    TlBtnPPFX->setMenu(PopupMenu1);
    TlBtnPPFX->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnPPFX->setAutoRaise(true);
    TlBtnPPFX->setFocusPolicy(Qt::NoFocus);
    connect(TlBtnPPFX, &QToolButton::clicked, this, [this] { stepPPFX(); });

    DbGridEhInputHint = new QTableView(this);
    DbGridEhInputHint->setObjectName(QStringLiteral("DbGridEhInputHint"));
    DbGridEhInputHint->setModel(m_model);
    DbGridEhInputHint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGridEhInputHint->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGridEhInputHint->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGridEhInputHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DbGridEhInputHint->verticalHeader()->setDefaultSectionSize(17);
    DbGridEhInputHint->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for the row numbers up to two digits (the row limits stay below 100).
    DbGridEhInputHint->verticalHeader()->setFixedWidth(
        DbGridEhInputHint->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("99")) + 8);
    DbGridEhInputHint->horizontalHeader()->setHighlightSections(false);
    DbGridEhInputHint->setFixedHeight(gridHeight);
    DbGridEhInputHint->setFocusPolicy(Qt::ClickFocus);
    QPalette gp = DbGridEhInputHint->palette();
    gp.setColor(QPalette::Base, palette().color(QPalette::Button));
    // The inactive colours are set equal to the active ones, so the selected row looks the same
    // when the window is not active.
    gp.setColor(QPalette::Inactive, QPalette::Highlight, gp.color(QPalette::Active, QPalette::Highlight));
    gp.setColor(QPalette::Inactive, QPalette::HighlightedText, gp.color(QPalette::Active, QPalette::HighlightedText));
    DbGridEhInputHint->setPalette(gp);
    connect(DbGridEhInputHint, &QTableView::doubleClicked, this, [this] { ChooseRow(); });
    connect(DbGridEhInputHint, &QTableView::clicked, this,
            [this](const QModelIndex& i) { m_edit->state().CurrentHintRow = i.row(); });
    // Has to follow setModel, which is what creates the selection model used here.
    connect(DbGridEhInputHint->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(memoHeight);
    DBMemo1->setFocusPolicy(Qt::NoFocus);
    DBMemo1->hide();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(EditInput);
    top->addWidget(StTxtResult);
    top->addWidget(TlBtnInputField);
    top->addWidget(TlBtnPPFX);
    top->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(1);
    box->addLayout(top);
    box->addWidget(DbGridEhInputHint);
    box->addWidget(DBMemo1);
    box->addStretch();
    resize(400, 289);

    // Both widgets are watched, so choosing, cancelling and the Ctrl keys work whichever of them
    // has the focus.
    EditInput->installEventFilter(this);
    DbGridEhInputHint->installEventFilter(this);
    // TLookupEdit::openPopup blocks this signal while it hands over the first text, since
    // ShowHintWindow runs that query itself.
    connect(EditInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The plain twin re-queries only for a text without blanks.
        if (isPlain() && (text == QLatin1String(" ") || text.contains(QLatin1Char(' '))))
            return;
        RunLookupQuery();
    });
}

void TLookupPopup::ShowHintWindow()
{
    if (Tag == 0) {
        // The edit's window takes the keyboard back while the popup is still up: without a
        // window manager it would go to the desktop when the popup goes.
        if (isVisible() && m_edit->window()->isVisible())
            m_edit->window()->activateWindow();
        hide();
        // Posted and not sent, so the edit handles the Enter only after the caller has finished,
        // including its setFocus. The event queue deletes the event.
        QCoreApplication::postEvent(m_edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                          QStringLiteral("\r")));
        return;
    }
    // openPopup queues this call, so the edit may have been hidden in the meantime.
    if (!m_edit->isVisible())
        return;
    // The popup's own least size counts before it is placed: placed at a smaller size, it
    // would grow past the screen's edge when shown.
    if (layout())
        layout()->activate();
    if (m_edit->DispWinWidth > 0)
        resize(m_edit->DispWinWidth, height());
    QScreen* screen = m_edit->screen() ? m_edit->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The popup hangs from the edit's lower left corner, in global coordinates because it is a
    // window of its own.
    const QPoint anchor = m_edit->mapToGlobal(QPoint(0, m_edit->height()));
    move(LookupPopupPosition(anchor, size(), m_edit->height(), area));
    // Showing comes before the query: showEvent reads the bold setting and syncs the buttons, and
    // the column fitting needs the width of a grid that is laid out.
    show();
    raise();
    activateWindow();
    RunLookupQuery();
    Tag = 1;
    EditInput->setFocus();
    // The cursor goes behind the text with nothing selected, so the next key appends to it instead
    // of replacing it.
    EditInput->end(false);
}

void TLookupPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TLookupEdit::TwinState& st = m_edit->state();
    // Read once for all edits of the twin. The flag is set before the query, so a failure or a
    // missing connection leaves the column plain and is not tried again at the next showing.
    if (!st.BoldFirstColumnRead) {
        st.BoldFirstColumnRead = true;
        st.BoldFirstColumn = false;
        if (db::Connection* conn = db::Connection::find(m_edit->DataBaseName)) {
            try {
                const QVariant v = conn->scalar(
                    QStringLiteral("select substr(value0,1,1) from xt_xtcs00 where name00='XT_SRFSLXSCT'"));
                st.BoldFirstColumn = v.toString() == QLatin1String("Y");
            } catch (const db::DbError& e) {
                qCWarning(lcLookup).noquote() << "XT_SRFSLXSCT:" << e.message();
            }
        }
    }
    // Comes after the setting is read, because BuildHintColumns passes it on to the model.
    SyncModeButtons();
}

// Brings captions and check marks in line with the edit's settings, which code may have changed
// since the last showing. Checking an item here starts no query, as the menus react to triggered
// only.
void TLookupPopup::SyncModeButtons()
{
    // Captions and items are indexed by the enum value, so their order must match TSRMValue, and
    // below TPPFXValue; a new value needs an entry in each array, also in the two setters.
    static const char* const fieldCaptions[] = {"编码", "名称", "拼音", "五笔", "所有"};
    QAction* fieldItems[] = {menubm, menumc, menupym, menuwbm, MenuAll};
    TlBtnInputField->setText(QString::fromUtf8(fieldCaptions[m_edit->InputFieldIndex]));
    fieldItems[m_edit->InputFieldIndex]->setChecked(true);
    static const char* const ppfxCaptions[] = {"向后", "前后", "完全"};
    QAction* ppfxItems[] = {menuxhpp, menuqhpp, MenuWqpp};
    TlBtnPPFX->setText(QString::fromUtf8(ppfxCaptions[m_edit->PPFX]));
    ppfxItems[m_edit->PPFX]->setChecked(true);
    BuildHintColumns();
}

// Stores the choice in the edit, where it stays for later popups. No query is run here; the
// callers do that afterwards.
void TLookupPopup::setInputField(TSRMValue field)
{
    m_edit->InputFieldIndex = field;
    static const char* const captions[] = {"编码", "名称", "拼音", "五笔", "所有"};
    TlBtnInputField->setText(QString::fromUtf8(captions[field]));
    QAction* items[] = {menubm, menumc, menupym, menuwbm, MenuAll};
    items[field]->setChecked(true);
}

void TLookupPopup::setPPFX(TPPFXValue ppfx)
{
    m_edit->PPFX = ppfx;
    static const char* const captions[] = {"向后", "前后", "完全"};
    TlBtnPPFX->setText(QString::fromUtf8(captions[ppfx]));
    QAction* items[] = {menuxhpp, menuqhpp, MenuWqpp};
    items[ppfx]->setChecked(true);
}

void TLookupPopup::stepInputField()
{
    // Steps through the five values of TSRMValue and wraps: svALL is 4, and 5 % 5 leads back to
    // svBM.
    setInputField(TSRMValue((m_edit->InputFieldIndex + 1) % 5));
    RunLookupQuery();
}

void TLookupPopup::stepPPFX()
{
    // The same with three directions: pvWQPP is 2 and is followed by pvXHPP.
    setPPFX(TPPFXValue((m_edit->PPFX + 1) % 3));
    RunLookupQuery();
}

// Applies the option's quadruples to the grid: titles, visibility and widths. Visibility is set
// anew for each model column, so anything hidden on top of it has to be hidden again after this
// call.
void TLookupPopup::BuildHintColumns()
{
    const TQueryOption& opt = m_edit->QueryOption;
    QStringList titles;
    m_widths.clear();
    QList<bool> shown;
    for (int i = 0; i < opt.FieldNumber; ++i) {
        const int base = i * 4;
        bool ok = false;
        // A list shorter than FieldNumber promises yields an empty text here, which is no number
        // either, so reading stops at that point and the columns before it are kept.
        const int width = opt.FieldList.value(base + 2).trimmed().toInt(&ok);
        if (!ok) {
            qCWarning(lcLookup).noquote() << "lookup column width is not a whole number:" << opt.FieldList.value(base + 2);
            break;
        }
        titles << opt.FieldList.value(base + 1);
        m_widths << width;
        shown << (opt.FieldList.value(base + 3) == QStringLiteral("是"));
    }
    m_model->setTitles(titles);
    m_model->setBoldFirstColumn(m_edit->state().BoldFirstColumn);
    const int columns = m_model->columnCount();
    // Model columns without a quadruple, which are memo and colour, are hidden; their values are
    // still read from the model.
    for (int c = 0; c < columns; ++c)
        DbGridEhInputHint->setColumnHidden(c, c >= shown.size() || !shown[c]);
    for (int c = 0; c < m_widths.size(); ++c)
        DbGridEhInputHint->setColumnWidth(c, m_widths[c]);
    DBMemo1->setVisible(opt.DisplayMemo && !opt.MemoFieldName.isEmpty());
    fitColumns();
}

// Scales the visible columns in proportion to fill the grid: 60 and 140 in a room of 400 become
// 120 and 280. The sums start from the configured widths and not from the current ones, so
// repeated resizing adds up no rounding errors.
void TLookupPopup::fitColumns()
{
    if (!m_edit->DispWinAutoFitColWidth || m_widths.isEmpty())
        return;
    int total = 0;
    for (int c = 0; c < m_widths.size(); ++c)
        if (!DbGridEhInputHint->isColumnHidden(c))
            total += m_widths[c];
    const int room = DbGridEhInputHint->viewport()->width();
    // Guards the division below when every column is hidden or has width 0, and skips a grid that
    // has no width yet.
    if (total <= 0 || room <= 0)
        return;
    // The division rounds down, so the columns together do not exceed the room.
    for (int c = 0; c < m_widths.size(); ++c)
        if (!DbGridEhInputHint->isColumnHidden(c))
            DbGridEhInputHint->setColumnWidth(c, m_widths[c] * room / total);
}

void TLookupPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

LookupStatement TLookupPopup::BuildLookupSQL() const
{
    // The leading :: selects the free function; without it the member of the same name would hide
    // it.
    const LookupStatement st = ::BuildLookupSQL(m_edit->QueryOption, m_edit->InputFieldIndex, m_edit->PPFX,
                                                m_edit->DataBaseType, m_edit->OrderField, EditInput->text(),
                                                isPlain() ? LookupOrdering::Plain : LookupOrdering::Skinned);
    m_edit->state().LookupSQLText = st.sql;
    return st;
}

// The one path by which the grid gets rows: build the statement, run it, fill the model, lay out
// the columns, select the first row, and last hide the code columns that were not searched.
void TLookupPopup::RunLookupQuery()
{
    const LookupStatement st = BuildLookupSQL();
    LookupPattern = st.pattern;
    if (!st.isEmpty()) {
        LookupRows rows = RunLookupStatement(m_edit->DataBaseName, st);
        const TQueryOption& opt = m_edit->QueryOption;
        int colorColumn = -1;
        // BuildLookupSQL appends the colour column last. The size has to be taken before rows is
        // moved into the model; a result without columns gives -1, meaning no colour.
        if (!opt.ColorFieldName.isEmpty())
            colorColumn = int(rows.columns.size()) - 1;
        m_model->setColorColumn(colorColumn);
        // A failed query empties the grid but keeps the former columns, so headers and widths
        // stay. With no former columns there is nothing to keep and the failed result goes in as
        // it is.
        if (rows.ok || m_model->columnCount() == 0)
            m_model->setRows(std::move(rows));
        else
            m_model->setRows({m_model->lookupRows().columns, {}, false});
        // Comes after setRows, because the model's new column count decides which columns are
        // shown or hidden.
        BuildHintColumns();
    }
    m_edit->state().CurrentHintRow = 0;
    if (m_model->rowCount() > 0)
        DbGridEhInputHint->setCurrentIndex(m_model->index(0, 0));
    // Needed for an empty result: no row becomes current then, no signal arrives, and label and
    // memo would keep the text of the previous lookup.
    showCurrentRow();

    const TQueryOption& opt = m_edit->QueryOption;
    if (opt.ShowAllFields) {
        // Makes column names comparable without alias and case: a.code and CODE both become CODE.
        auto norm = [](const QString& s) { return FieldAfterDot(s.trimmed()).toUpper(); };
        const QString bm = norm(opt.InputFieldBM), pym = norm(opt.InputFieldPYM), wbm = norm(opt.InputFieldWBM);
        QString searched;
        switch (m_edit->InputFieldIndex) {
        case svBM: searched = bm; break;
        case svMC: searched = norm(opt.InputFieldMC); break;
        case svPYM: searched = pym; break;
        case svWBM: searched = wbm; break;
        case svALL: break;
        }
        // Must follow BuildHintColumns, which would show these columns again. When the code is
        // searched, the pinyin and wubi columns go; when the name is searched, the code column
        // goes as well. Other columns are not touched.
        for (int c = 0; c < m_widths.size(); ++c) {
            const QString name = norm(FieldAfterDot(opt.FieldList.value(c * 4)));
            if ((name == bm || name == pym || name == wbm) && name != searched)
                DbGridEhInputHint->setColumnHidden(c, true);
        }
    }
}

int TLookupPopup::currentRow() const
{
    const QModelIndex i = DbGridEhInputHint->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TLookupPopup::showCurrentRow()
{
    const int row = currentRow();
    const LookupRows& rows = m_model->lookupRows();
    StTxtResult->setText(row >= 0 && row < rows.rows.size() ? rows.rows[row].value(0).toString() : QString());
    const TQueryOption& opt = m_edit->QueryOption;
    // isVisible is false as long as the popup itself is not shown, so the option is asked too.
    if (DBMemo1->isVisible() || (opt.DisplayMemo && !opt.MemoFieldName.isEmpty())) {
        // Counted from the end, matching the order in BuildLookupSQL: of five columns the memo is
        // number 4, or 3 when a colour column follows it.
        const int memoColumn = int(rows.columns.size()) - (opt.ColorFieldName.isEmpty() ? 1 : 2);
        DBMemo1->setPlainText(row >= 0 && row < rows.rows.size() ? rows.rows[row].value(memoColumn).toString()
                                                                 : QString());
    }
}

// Copies the current row to the edit, one entry per result column including memo and colour, then
// closes the popup. Without a current row the entries are empty strings, so the list keeps its
// length and the field ends up empty.
void TLookupPopup::ChooseRow()
{
    const LookupRows& rows = m_model->lookupRows();
    const int row = currentRow();
    m_edit->ResultList.clear();
    for (int c = 0; c < rows.columns.size(); ++c)
        m_edit->ResultList << (row >= 0 && row < rows.rows.size() ? rows.rows[row].value(c).toString() : QString());
    m_edit->setText(m_edit->ResultList.value(0));
    m_edit->end(false);
    // Tag must be 0 before the call, otherwise ShowHintWindow would open the popup again instead
    // of closing it.
    Tag = 0;
    ShowHintWindow();
    // The posted Enter is still waiting in the queue, so the edit already has the focus when it
    // handles it.
    m_edit->setFocus();
}

// n counts from 0 like the numbers beside the rows, so Ctrl+0 takes the first row. A number past
// the last row changes nothing and leaves the popup open.
bool TLookupPopup::ChooseNumberedRow(int n)
{
    if (n < 0 || n >= m_model->rowCount())
        return false;
    DbGridEhInputHint->setCurrentIndex(m_model->index(n, 0));
    m_edit->state().CurrentHintRow = n;
    ChooseRow();
    return true;
}

void TLookupPopup::CancelChoice()
{
    // openPopup cleared the field, so the value of the earlier choice is put back. It had also
    // emptied ResultList if nothing was typed; the field then stays empty.
    if (!m_edit->ResultList.isEmpty())
        m_edit->setText(m_edit->ResultList.first());
    Tag = 0;
    // Closing goes the same way as after a choice, so the edit receives an Enter on cancelling
    // too.
    ShowHintWindow();
    m_edit->setFocus();
}

void TLookupPopup::keyPressEvent(QKeyEvent* event)
{
    // Esc is the popup's own (cancel on its release); it must not simply close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Acts on key-up, which also keeps that key-up away from the edit: there the release of Space over
// a filled field would open the popup once more.
void TLookupPopup::handleKeyUp(QKeyEvent* e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The plain twin chooses by Enter only while the popup is showing; the skinned one does
        // not ask.
        if (!isPlain() || isVisible())
            ChooseRow();
    } else if (key == Qt::Key_Space) {
        // In the plain twin Ctrl+Space does not choose; in the skinned one it does.
        if (isVisible() && !(isPlain() && ctrl))
            ChooseRow();
    } else if (key == Qt::Key_Escape) {
        CancelChoice();
    } else if (ctrl && key >= Qt::Key_0 && key <= Qt::Key_9) {
        ChooseNumberedRow(key - Qt::Key_0);
    }
}

// Sees the keys of input field and grid before they do. Presses are used for mode switching and
// row movement, releases for choosing and cancelling; returning true keeps the event from the
// watched widget.
bool TLookupPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (ctrl && e->key() == Qt::Key_M) {
            ActionInputField->trigger();
            return true;
        }
        if (ctrl && e->key() == Qt::Key_P) {
            ActionPPFX->trigger();
            return true;
        }
        if (watched == EditInput) {
            const int key = e->key();
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down) {
                // The keyboard stays in the input field while the grid moves its current row. The
                // copy passes through this filter again with the grid as target and is let
                // through.
                QKeyEvent copy(QEvent::KeyPress, key, e->modifiers());
                QCoreApplication::sendEvent(DbGridEhInputHint, &copy);
                // currentRow gives -1 for an empty grid, which is stored as 0.
                m_edit->state().CurrentHintRow = std::max(0, currentRow());
                return true;
            }
            if (ctrl && key >= Qt::Key_0 && key <= Qt::Key_9)
                return true; // chosen on release
        }
        // The press is swallowed here so that only the release cancels.
        if (watched == DbGridEhInputHint && e->key() == Qt::Key_Escape)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* e = static_cast<QKeyEvent*>(event);
        // A key held down sends repeated releases; only the real one may choose or cancel.
        if (!e->isAutoRepeat())
            handleKeyUp(e);
        // Releases end here for the grid, while the input field still gets its own.
        return watched == DbGridEhInputHint;
    }
    return QWidget::eventFilter(watched, event);
}
