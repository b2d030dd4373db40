/*
 * Keeps a dictionary grid whose edits are held in a HeldEditsModel until a save writes them in one
 * transaction. A derived window supplies the combo's entries, the query and the code and name
 * columns, and must run BuildLayout before the form is shown, since the handlers use the widgets
 * it creates. SetButtonState switches between browsing and editing, and m_mode then decides
 * whether a delete is written at once or held, and whether Enter walks the cells. Model rows and
 * shown rows differ while a filter is in force, so the row helpers translate between them through
 * m_proxy.
 */
#include "bloodbank/dictionaries/DictionaryMaintenance.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "app/MessageService.h"
#include "bloodbank/FormParts.h"
#include "reports/UnitPrintGrid.h"
#include "controls/TwoLevelHeader.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "controls/ExpandComboBox.h"


#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The model exists from construction and belongs to the form. The grid and its proxy stay null
// until BuildLayout has run.
DictionaryMaintenanceForm::DictionaryMaintenanceForm(QWidget* parent)
    : TFrmQueryModel(parent), m_model(new HeldEditsModel(this)) {}

void DictionaryMaintenanceForm::BuildLayout(const QString& comboLabel, const QString& comboName, const QString& gridName) {
    auto* root = new QVBoxLayout(this);
    QHBoxLayout* bar = NamedToolBar(this, root);
    QWidget* toolBar = bar->parentWidget();
    BtnAdd = NamedButton(toolBar, "BtnAdd", QStringLiteral("增加(&A)"), bar);
    BtnDelete = NamedButton(toolBar, "BtnDelete", QStringLiteral("删除(&D)"), bar);
    BtnEdit = NamedButton(toolBar, "BtnEdit", QStringLiteral("修改(&E)"), bar);
    BtnSave = NamedButton(toolBar, "BtnSave", QStringLiteral("保存(&S)"), bar);
    BtnCancel = NamedButton(toolBar, "BtnCancel", QStringLiteral("取消(&C)"), bar);
    BtnSearch = NamedButton(toolBar, "BtnSearch", QStringLiteral("过滤(&F)"), bar);
    BtnRefresh = NamedButton(toolBar, "BtnRefresh", QStringLiteral("刷新(&R)"), bar);
    ToolButton1 = NamedButton(toolBar, "ToolButton1", QStringLiteral("选项(&O)"), bar);
    BtnPrint = NamedButton(toolBar, "BtnPrint", QStringLiteral("打印(&P)"), bar);
    BtnHelp = NamedButton(toolBar, "BtnHelp", QStringLiteral("帮助(&H)"), bar);
    BtnHelp->setVisible(false);
    BtnExit = NamedButton(toolBar, "BtnExit", QStringLiteral("退出(&X)"), bar);
    // The navigator moves the grid's current row.
    DBNavigator1 = new QWidget(toolBar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QString>> moves = {{QStringLiteral("|<"), QStringLiteral("首记录")},
                                                   {QStringLiteral("<"), QStringLiteral("上一记录")},
                                                   {QStringLiteral(">"), QStringLiteral("下一记录")},
                                                   {QStringLiteral(">|"), QStringLiteral("末记录")}};
    for (int i = 0; i < moves.size(); ++i) {
        auto* b = new QPushButton(moves[i].first, DBNavigator1);
        b->setToolTip(moves[i].second);
        b->setMaximumWidth(32);
        nav->addWidget(b);
        // The button's number i is captured by value, because the handler runs long after the loop
        // has ended.
        connect(b, &QPushButton::clicked, this, [this, i] {
            // Moves among the rows shown (the filter may hide some).
            const int shown = m_proxy->rowCount();
            if (shown == 0)
                return;
            const int cur = m_grid->currentIndex().row();
            // Clamped to the rows shown: with 5 rows and row 4 current, ">" gives min(4, 5) = 4
            // and stays. With no current row cur is -1, so "<" and ">" both give row 0.
            const int target = i == 0 ? 0 : i == 1 ? qMax(0, cur - 1) : i == 2 ? qMin(shown - 1, cur + 1) : shown - 1;
            m_grid->setCurrentIndex(m_proxy->index(target, qMax(0, m_grid->currentIndex().column())));
        });
    }
    bar->addStretch();

    auto* typeRow = new QHBoxLayout;
    m_comboLabel = new QLabel(comboLabel, this);
    Combo = new TSkinExpandComboBox(this);
    Combo->setObjectName(comboName);
    Combo->setMinimumWidth(200);
    typeRow->addWidget(m_comboLabel);
    typeRow->addWidget(Combo);
    typeRow->addStretch();
    // The navigator stands at the end of the type row: the tool bar keeps room for its buttons
    // on a 1024 wide screen.
    typeRow->addWidget(DBNavigator1);
    root->addLayout(typeRow);

    m_grid = new QTableView(this);
    m_grid->setObjectName(gridName);
    m_grid->setModel(m_model);
    // The grid filter ("过滤(&F)") sits between the grid and its rows from the start.
    m_proxy = GridFilterProxy::ensure(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    UseTwoLevelHeader(m_grid); // titles such as "参考值|下限" show in two levels
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: blue; }"));
    m_grid->installEventFilter(this);
    root->addWidget(m_grid);
    m_footer = new GridFooterStrip(m_grid, this);
    DbGridEhFilter1 = new TDbGridEhFilter(this);
    DbGridEhFilter1->setObjectName(QStringLiteral("DbGridEhFilter1"));
    DbGridEhFilter1->DbGridEh = m_grid;
    SkinDBgridEhAgent1 = new TSkinDBgridEhAgent(this);
    SkinDBgridEhAgent1->setObjectName(QStringLiteral("SkinDBgridEhAgent1"));
    SkinDBgridEhAgent1->Source = m_grid;
    root->addWidget(m_footer);

    // The flag is compared as text. A row without a value there gives an empty string, not "0",
    // and so gets the empty variant, that is, no colour of its own.
    m_model->setRowColor([](const HeldEditsModel& m, int row) -> QVariant {
        return m.value(row, QStringLiteral("YXBZ00")).toString() == QStringLiteral("0") ? QVariant(QColor(Qt::red)) : QVariant();
    });

    connect(BtnAdd, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnDeleteClick);
    connect(BtnSave, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnCancelClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnRefreshClick);
    connect(BtnSearch, &QPushButton::clicked, this, &DictionaryMaintenanceForm::BtnSearchClick);
    connect(ToolButton1, &QPushButton::clicked, this, &DictionaryMaintenanceForm::ToolButton1Click);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmQueryModel::BtnExitClick);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintGrid(m_grid, PrintTitle(), QString(), QString()); });
    // An index of -1 means the combo has no current entry, for example while it is cleared to be
    // refilled, so nothing is queried then.
    connect(Combo, &QComboBox::currentIndexChanged, this, [this] {
        if (Combo->currentIndex() >= 0) {
            Query();
            ShowFirstRow();
        }
    });
}

void DictionaryMaintenanceForm::FormShow() {
    TFrmQueryModel::FormShow();
    // The combo is filled before the first row is chosen: when filling gives it a current entry,
    // its index signal runs Query, and ShowFirstRow then finds the rows loaded.
    FillCombo();
    ShowFirstRow();
    SetButtonState(QStringLiteral("BROWSE"));
    SkinDBgridEhAgent1->AgentCreate();
}

// The grid's index counts the rows shown, so it is mapped back to the model. For example, if the
// filter hides model rows 0 and 1, the first row shown is model row 2. Callers treat a negative
// result as no current row.
int DictionaryMaintenanceForm::CurrentRow() const { return m_proxy->sourceRow(m_grid->currentIndex()); }

// Takes a model row and column. A row the filter hides has no valid shown index, so callers that
// must land on the row clear the filter first.
void DictionaryMaintenanceForm::SetCurrentCell(int row, int column) { m_grid->setCurrentIndex(m_proxy->shownIndex(row, column)); }

void DictionaryMaintenanceForm::ShowFirstRow() {
    // A reload leaves no row current: the first row listed becomes current, in its first shown column.
    if (m_proxy->rowCount() == 0)
        return;
    const QHeaderView* header = m_grid->horizontalHeader();
    int column = 0;
    // Walks the columns in the order they stand on screen, not in model order. If the leftmost
    // ones are hidden, the first visible one is taken; with every column hidden, column 0 remains.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual))) {
            column = header->logicalIndex(visual);
            break;
        }
    m_grid->setCurrentIndex(m_proxy->index(0, column));
}

bool DictionaryMaintenanceForm::RowShown(int row) const { return m_proxy->shownIndex(row, 0).isValid(); }

void DictionaryMaintenanceForm::ClearGridFilter() {
    if (!DbGridEhFilter1->GetFilterText().isEmpty())
        DbGridEhFilter1->ClearFilter();
}

void DictionaryMaintenanceForm::BtnSearchClick() { DbGridEhFilter1->Execute(); }

void DictionaryMaintenanceForm::ToolButton1Click() { SkinDBgridEhAgent1->AgentShow(); }

bool DictionaryMaintenanceForm::IsSystemRow(int row) const {
    return m_model->value(row, QStringLiteral("XTBZ00")).toString() == QStringLiteral("1");
}

// The rule is asked again for a row whenever the model needs it, so it follows the row's present
// flag. Windows that don't honour system rows set no rule here, though BtnDeleteClick still
// refuses to delete such rows.
void DictionaryMaintenanceForm::ApplyRowRule() {
    if (HonoursSystemRows())
        m_model->setRowEditable([this](int row) { return !IsSystemRow(row); });
}

// Any mode other than "BROWSE", in whatever case, counts as editing. The combo and refresh are
// disabled then because both run Query, which would reload the rows while edits are held. Delete
// isn't switched here and stays usable in both states.
void DictionaryMaintenanceForm::SetButtonState(const QString& mode) {
    const bool browse = mode.compare(QStringLiteral("BROWSE"), Qt::CaseInsensitive) == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAdd, BtnEdit, BtnRefresh, BtnSearch, DBNavigator1, Combo})
        w->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);
    m_model->setReadOnly(browse);
    m_grid->setEditTriggers(browse ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    ApplyRowRule();
    m_mode = mode;
}

void DictionaryMaintenanceForm::BtnAddClick() {
    SetButtonState(QStringLiteral("Add"));
    // A row being added must be seen: the filter goes.
    ClearGridFilter();
    const int row = m_model->appendRow();
    // The new row's code cell becomes current, as the code is the first thing CheckData asks for.
    // This comes after the filter is cleared, or the row might have no shown index.
    SetCurrentCell(row, m_model->columnIndex(CodeColumn()));
    m_grid->setFocus();
}

void DictionaryMaintenanceForm::BtnEditClick() {
    SetButtonState(QStringLiteral("Edit"));
    m_grid->setFocus();
}

void DictionaryMaintenanceForm::BtnDeleteClick() {
    const int row = CurrentRow();
    if (m_model->rowCount() == 0 || row < 0) {
        ShowError(QStringLiteral("无记录可删除！"));
        return;
    }
    // A row inserted but not yet saved may be removed even when its flag marks it as a system row,
    // because nothing stored is lost.
    if (IsSystemRow(row) && m_model->rowState(row) != HeldEditsModel::RowState::Inserted) {
        ShowWarning(QStringLiteral("系统字典不能删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认")))
        return;
    m_model->deleteRow(row);
    // While adding or editing, the deletion stays among the held edits, so Save writes it and
    // Cancel takes it back. In browse mode no save would follow, so it is written below at once.
    if (SavingPossible())
        return; // applied by the save
    QString error;
    if (!m_model->applyAndCommit(HisDB(), &error)) {
        m_model->cancelChanges(); // the row was not deleted: show it again
        ShowError(QStringLiteral("    保存失败！    ") + error);
    }
}

// The default adds no check. An override that returns false must set the row, the message and the
// column, since CheckData uses all three to report the fault and move to the cell.
bool DictionaryMaintenanceForm::ExtraCheck(int*, QString*, int*) const { return true; }

bool DictionaryMaintenanceForm::CheckData() {
    // Gives the first model row whose value is empty or only spaces, or -1 when there is none. It
    // goes through the model, so rows hidden by the filter are checked too.
    auto firstEmpty = [this](const QString& column) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->value(r, column).toString().trimmed().isEmpty())
                return r;
        return -1;
    };
    // Always returns false, so a check can warn, move to the cell and leave CheckData in one
    // statement.
    auto fail = [this](int row, const QString& column, const QString& message) {
        ShowWarning(message);
        if (!RowShown(row))
            ClearGridFilter(); // the row to mend must be seen
        SetCurrentCell(row, m_model->columnIndex(column));
        return false;
    };
    int row = firstEmpty(CodeColumn());
    if (row >= 0)
        return fail(row, CodeColumn(), QStringLiteral("编号不能为空!"));
    row = firstEmpty(NameColumn());
    if (row >= 0)
        return fail(row, NameColumn(), QStringLiteral("项目名称不能为空!"));
    QString message;
    int column = -1;
    if (!ExtraCheck(&row, &message, &column)) {
        ShowWarning(message);
        if (!RowShown(row))
            ClearGridFilter();
        SetCurrentCell(row, column);
        return false;
    }
    return true;
}

bool DictionaryMaintenanceForm::BtnSaveClick() {
    m_grid->setFocus();
    // A cell still open in its editor has not reached the model yet. Without this step its last
    // typed value would be missing from the checks and from the save.
    CommitGridEditor(m_grid);
    const int rememberedRow = CurrentRow();
    const int rememberedColumn = m_grid->currentIndex().column();
    if (SavingPossible()) {
        // A blank row appended by Enter at the end is dropped.
        const int last = m_model->rowCount() - 1;
        // Only a row that is both last and newly inserted qualifies. A stored row whose name was
        // emptied is kept and goes on to CheckData, which refuses the save.
        if (last >= 0 && m_model->rowState(last) == HeldEditsModel::RowState::Inserted &&
            m_model->value(last, NameColumn()).toString().isEmpty())
            m_model->deleteRow(last);
    }
    // Both early returns leave the mode as it is, so the user goes on editing with the held edits
    // in place.
    if (!CheckData())
        return false;
    QString error;
    if (!m_model->applyAndCommit(HisDB(), &error)) {
        // Rolled back before the message: a second save applies the whole cache again.
        ShowMessageDialog(QStringLiteral("出错"), QStringLiteral("保存时失败！") + error);
        return false;
    }
    if (ReloadAfterSave())
        Query();
    // The position was taken before the blank row was dropped and the rows reloaded, so it may lie
    // past the end. With 5 rows left, a remembered row 5 is skipped. It is a row number, so after
    // a reload another record may stand there.
    if (rememberedRow >= 0 && rememberedRow < m_model->rowCount())
        SetCurrentCell(rememberedRow, rememberedColumn);
    SetButtonState(QStringLiteral("BROWSE"));
    return true;
}

void DictionaryMaintenanceForm::BtnCancelClick() {
    m_model->cancelChanges();
    ShowFirstRow();
    m_grid->setFocus();
    ExecGeneralSQL(QStringLiteral("RollBack"));
    SetButtonState(QStringLiteral("BROWSE"));
}

void DictionaryMaintenanceForm::BtnRefreshClick() {
    // With a filter in force refresh only clears it; the next refresh reloads.
    if (!DbGridEhFilter1->GetFilterText().isEmpty()) {
        DbGridEhFilter1->ClearFilter();
        return;
    }
    Query();
    ShowFirstRow();
    SetButtonState(QStringLiteral("BROWSE"));
}

// Asks the database to derive two codes from the name and puts them into the given columns of the
// row as held edits. The table only gives the select something to read from, hence the limit of
// one row. An empty name or an empty result leaves both columns unchanged.
void DictionaryMaintenanceForm::SetInitials(int row, const QString& name, const QString& pyColumn, const QString& wbColumn) {
    if (name.isEmpty())
        return;
    db::Connection& c = HisDB();
    const auto rows = c.rows(c.limitRows(QStringLiteral("select SF_YJ_GETPYSM(:MC) pysm00, SF_YJ_GETWBSM(:MC) wbsm00 from xt_yyxx00"), 1),
                             {{QStringLiteral("MC"), name}});
    if (rows.isEmpty())
        return;
    m_model->setValue(row, pyColumn, rows.first().value(QStringLiteral("PYSM00")));
    m_model->setValue(row, wbColumn, rows.first().value(QStringLiteral("WBSM00")));
}

bool DictionaryMaintenanceForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress && SavingPossible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // On to the next column that can be edited; after the last, the next row (a new one
            // after the last row), from its first column.
            QHeaderView* header = m_grid->horizontalHeader();
            const QModelIndex cur = m_grid->currentIndex();
            int row = qMax(0, CurrentRow());
            // Counting goes by screen position, so Enter follows the columns as displayed. Without
            // a current cell it starts at -1, and the first step reaches position 0.
            int visual = cur.isValid() ? header->visualIndex(cur.column()) : -1;
            for (;;) {
                ++visual;
                // With 4 columns, Enter in position 3 of row 2 steps to 4, which is past the end.
                // The position goes back to -1 and the row to 3, and the next round looks at
                // position 0 of row 3.
                if (visual >= header->count()) {
                    visual = -1;
                    ++row;
                    while (row < m_model->rowCount() && !RowShown(row))
                        ++row; // rows the filter hides are passed over
                    if (row >= m_model->rowCount()) {
                        ClearGridFilter();
                        m_model->appendRow();
                    }
                    continue;
                }
                const int logical = header->logicalIndex(visual);
                if (m_grid->isColumnHidden(logical))
                    continue;
                const QModelIndex next = m_model->index(row, logical);
                // A read-only cell is passed over, with two exceptions: every visible column of a
                // newly inserted row is a stop, and so is the first position of any row. A row
                // that can't be edited at all therefore still stops the walk at its first column,
                // if that is visible.
                if (!(m_model->flags(next) & Qt::ItemIsEditable) && m_model->rowState(row) != HeldEditsModel::RowState::Inserted &&
                    !(visual == 0))
                    continue;
                SetCurrentCell(row, logical);
                break;
            }
            // The key is used up here, so the grid doesn't handle the same Enter a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
