/*
 * Builds the grids, footers, filter and layout tools and print calls that the query windows put
 * together. A QueryGrid wraps one view over one of two models, chosen by its constructor, and
 * open() or setRows() later puts rows into that model. Footer cells are noted twice, in the strip
 * on screen and in lists from which printFooter() rebuilds them for Print(). DetailTools works on
 * a view made beforehand, and its layouts are stored under the window's object name. The widgets
 * and models belong to their Qt parents, not to these wrapper objects.
 */
#include "bloodbank/queries/QueryWindowParts.h"

#include "app/DataModule.h"
#include "app/GridDelegates.h"
#include "app/GridLayouts.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "platform/db/DbError.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace querywindow {

QueryGrid::QueryGrid(QWidget* parent, const char* name, const Columns& columns) : m_columns(columns) {
    m_query = new TQueryGridModel(parent);
    QList<TQueryGridModel::Column> cols;
    // Field names go to the model in upper case, while m_columns keeps them as given; column()
    // therefore compares without regard to case.
    for (const auto& [field, title] : columns)
        cols << TQueryGridModel::Column{field.toUpper(), title};
    m_query->setColumns(cols);
    build(parent, name);
}

// The unnamed bool merely selects this overload: its value is not read, so false would give a grid
// over given rows too.
QueryGrid::QueryGrid(QWidget* parent, const char* name, const Columns& columns, bool) : m_columns(columns) {
    m_rows = new TRowsTableModel(parent);
    QList<TRowsTableModel::Column> cols;
    for (const auto& [field, title] : columns)
        cols << TRowsTableModel::Column{field.toUpper(), title};
    m_rows->setColumns(cols);
    build(parent, name);
}

// The constructors call this last, because model() must already find m_query or m_rows when the
// view is wired up.
void QueryGrid::build(QWidget* parent, const char* name) {
    m_box = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QTableView(m_box);
    m_view->setObjectName(QString::fromLatin1(name));
    m_view->setModel(model());
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(m_view, 1);
    m_footer = new GridFooterStrip(m_view, m_box);
    layout->addWidget(m_footer);
}

QAbstractItemModel* QueryGrid::model() const {
    return m_query ? static_cast<QAbstractItemModel*>(m_query) : static_cast<QAbstractItemModel*>(m_rows);
}

int QueryGrid::rowCount() const { return m_view->model()->rowCount(); }

// Gives the position in the designed column list, or -1 for a field that is not in it. With the
// columns KSMC00, XYPZMC, CKSL00, "cksl00" gives 2.
int QueryGrid::column(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The strip shows the text on screen and m_texts keeps it for the print. A second text for the
// same column replaces the first.
void QueryGrid::footerText(const QString& field, const QString& text) {
    m_footer->setText(column(field), text);
    m_texts[column(field)] = text;
}

// The kind is appended to m_sums so that the print can work out its own figure later; no number is
// stored here.
void QueryGrid::footerCount(const QString& field) {
    m_footer->setCount(column(field));
    m_sums << qMakePair(column(field), GridFooter::Kind::Count);
}

void QueryGrid::footerSum(const QString& field) {
    m_footer->setSum(column(field));
    m_sums << qMakePair(column(field), GridFooter::Kind::Sum);
}

GridFooter QueryGrid::printFooter() const { return GridFooter::fromModel(m_view, m_sums, m_texts); }

// Works for both kinds of grid: a select grid hands the result to its model, the other reads the
// rows into a list first. Database errors pass through to the calling window.
void QueryGrid::open(db::Connection& c, const bloodquery::Select& s) {
    if (m_query)
        m_query->open(c.exec(s.sql, s.params));
    else
        m_rows->setRows(bloodquery::Rows(c, s));
}

// Has an effect on a grid built for given rows; on a select grid the call does nothing.
void QueryGrid::setRows(const QList<QVariantMap>& rows) {
    if (m_rows)
        m_rows->setRows(rows);
}

QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    d->setCalendarPopup(true);
    d->setDate(date);
    return d;
}

QString PrintFooter() {
    return QStringLiteral("审核人:_________          制表人: ") + LoginUserName + QStringLiteral("        制表时间:") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

DetailTools::DetailTools(QWidget* window, QTableView* grid) : m_window(window), m_grid(grid) {
    DbGridEhFilter1 = new TDbGridEhFilter(window);
    DbGridEhFilter1->setObjectName(QStringLiteral("DbGridEhFilter1"));
    DbGridEhFilter1->DbGridEh = grid;
    DBgridEhAgent1 = new TDBgridEhAgent(window);
    DBgridEhAgent1->setObjectName(QStringLiteral("DBgridEhAgent1"));
    DBgridEhAgent1->Source = grid;
    DBgridEhAgent1->AgentCreate();
}

void DetailTools::FilterExecute() { DbGridEhFilter1->Execute(); }

// Leaves the filter alone when no filter text is set, so windows can call this after a query
// without checking first.
void DetailTools::ClearFilter() {
    if (!DbGridEhFilter1->GetFilterText().isEmpty())
        DbGridEhFilter1->ClearFilter();
}

void DetailTools::ShowColumnChooser() {
    DBgridEhAgent1->AgentShow();
    try {
        // The window's object name is part of the key, so renaming a window cuts it off from the
        // layouts already saved.
        SaveGridColumnLayout(m_grid, kSystemName, m_window->objectName());
    } catch (const db::DbError& e) {
        // The rollback comes before the message, so the failed transaction does not stay open
        // while the user reads it.
        HisDB().rollback();
        ShowMessageDialog(QStringLiteral("错误"), e.message());
    }
}

void DetailTools::LoadLayouts() {
    try {
        LoadGridColumnLayout(kSystemName, m_window);
    } catch (const db::DbError&) {
        // the designed columns stay
    }
}

// The grid is passed as a function and looked up at each click, so a toolbar can be built before
// its grid exists.
QWidget* Navigator(QWidget* parent, std::function<QTableView*()> grid) {
    auto* nav = new QWidget(parent);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    auto* layout = new QHBoxLayout(nav);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QString>> moves = {{QStringLiteral("|<"), QStringLiteral("首记录")},
                                                   {QStringLiteral("<"), QStringLiteral("上一记录")},
                                                   {QStringLiteral(">"), QStringLiteral("下一记录")},
                                                   {QStringLiteral(">|"), QStringLiteral("末记录")}};
    for (int i = 0; i < moves.size(); ++i) {
        auto* b = new QPushButton(moves[i].first, nav);
        b->setToolTip(moves[i].second);
        b->setMaximumWidth(32);
        b->setAutoDefault(false);
        layout->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, nav, [grid, i] {
            QTableView* view = grid();
            if (!view || !view->model() || view->model()->rowCount() == 0)
                return;
            const int shown = view->model()->rowCount();
            const int cur = view->currentIndex().row();
            // With 5 rows and row 4 current, next gives min(4, 5) = 4 and stays on the last row.
            // With no current row cur is -1, and both prior and next land on row 0.
            const int target = i == 0 ? 0 : i == 1 ? qMax(0, cur - 1) : i == 2 ? qMin(shown - 1, cur + 1) : shown - 1;
            // Keeps the current column while moving; without a current cell the column is -1 and
            // becomes 0.
            view->setCurrentIndex(view->model()->index(target, qMax(0, view->currentIndex().column())));
        });
    }
    return nav;
}

void Print(const QueryGrid& grid, const QString& title, const QString& subTitle, const QString& footer) {
    PrintGrid(grid.view(), title, subTitle, footer, grid.printFooter());
}

} // namespace querywindow
