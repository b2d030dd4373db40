#pragma once

#include "bloodbank/queries/BloodQueries.h"
#include "reports/UnitPrintGrid.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class GridFooterStrip;
class QAbstractItemModel;
class QBoxLayout;
class QDateEdit;
class QTableView;
class QWidget;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TQueryGridModel;
class TRowsTableModel;

// What the blood bank's query windows share: their grids with a footer line, the grid filter
// and column chooser of the detail grid, the column layouts and the print footer.
namespace querywindow {

// The system name under which the query windows keep their column layouts.
inline const QString kSystemName = QStringLiteral("临床输血管理系统");

using Columns = QList<QPair<QString, QString>>; // field (upper-case), title

// A read-only grid of a query window and the footer line under it. The model shows exactly
// the listed columns, in their order.
class QueryGrid {
public:
    // The grid named as its component, over rows of selects (TQueryGridModel), in a widget
    // that holds it and its footer line.
    QueryGrid(QWidget* parent, const char* name, const Columns& columns);
    // The same over rows given whole (TRowsTableModel).
    QueryGrid(QWidget* parent, const char* name, const Columns& columns, bool givenRows);

    QWidget* widget() const { return m_box; }
    QTableView* view() const { return m_view; }
    QAbstractItemModel* model() const;
    TQueryGridModel* queryModel() const { return m_query; }
    TRowsTableModel* rowsModel() const { return m_rows; }
    int rowCount() const;
    int column(const QString& field) const;

    // Footer cells: a fixed text, the count of the rows, the sum of a column.
    void footerText(const QString& field, const QString& text);
    void footerCount(const QString& field);
    void footerSum(const QString& field);
    // The footer as the grid printing prints it (over the rows the grid shows).
    GridFooter printFooter() const;

    // Shows the rows of a select, or rows given whole.
    void open(db::Connection& c, const bloodquery::Select& s);
    void setRows(const QList<QVariantMap>& rows);

private:
    void build(QWidget* parent, const char* name);
    Columns m_columns;
    QWidget* m_box = nullptr;
    QTableView* m_view = nullptr;
    TQueryGridModel* m_query = nullptr;
    TRowsTableModel* m_rows = nullptr;
    GridFooterStrip* m_footer = nullptr;
    QList<QPair<int, GridFooter::Kind>> m_sums;
    QMap<int, QString> m_texts;
};

// A date edit named as its component, showing "yyyy.MM.dd".
QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date);

// The footer of the statistic prints: who checks, who made the sheet, and when.
QString PrintFooter();

// The detail grid's tools: the grid filter ("过滤(&F)", cleared by "刷新(&R)" and by every new
// query) and the column chooser ("选项"), after which the grid's layout is saved for the window.
class DetailTools {
public:
    DetailTools(QWidget* window, QTableView* grid);
    TDbGridEhFilter* DbGridEhFilter1;
    TDBgridEhAgent* DBgridEhAgent1;
    void FilterExecute();
    void ClearFilter();
    // The chooser, then the layout saved; a database error is shown and rolled back.
    void ShowColumnChooser();
    // The saved layouts of the window's grids (the designed columns stay on an error).
    void LoadLayouts();

private:
    QWidget* m_window;
    QTableView* m_grid;
};

// The record navigator: first, prior, next and last row of the grid that `grid` names.
QWidget* Navigator(QWidget* parent, std::function<QTableView*()> grid);

// Prints a query grid with its footer sums.
void Print(const QueryGrid& grid, const QString& title, const QString& subTitle, const QString& footer);

} // namespace querywindow
