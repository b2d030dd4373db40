#pragma once

#include "app/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// A print template: a page layout kept in the template tables (t_ctltemp and its element
// tables), filled from a master query and a grid query whose statements the template holds,
// with parameters asked before the statements run. Positions and sizes are tenths of a
// millimetre, paper sizes millimetres, colours 0x00BBGGRR numbers.

struct TSqlParam {
    QString Name;
    int EditType = 0;   // the editor of the parameter dialog
    int ValueType = 0;  // 0 text, 1 number, 2 date
    QString ListText;   // F_ComboStr
    QString DisplayText; // what the user saw
    QString Value;       // what the statements receive
};

struct TSqlParamList {
    int Sequence = 0;
    int ParamId = 0;
    TSqlParam Param;
};

struct TxxFont {
    QString Name = QStringLiteral("宋体");
    int Size = 9;
    QString Style; // "10": bold, "01": italic
    int Color = 0;
    bool bold() const { return Style.left(1) == QLatin1String("1"); }
    bool italic() const { return Style.mid(1, 1) == QLatin1String("1"); }
};

struct TxxLabel {
    QString Name;
    QString Caption;
    QString Field;
    bool Print = false;
    TxxFont Font;
    int HAlign = 0;
    int VAlign = 2;
    bool Disperse = false;
    bool MulLine = false;
    int Left = 0, Top = 0, Height = 0, Width = 0;
    bool Visible = false;
};

// Computed texts (edits) and date elements share one shape.
struct TxxEdit {
    QString Name;
    int Sequence = 0;
    QString Field;
    bool Print = false;
    TxxFont Font;
    int HAlign = 0;
    int VAlign = 2;
    bool Disperse = false;
    int Left = 0, Top = 0, Height = 0, Width = 0;
    bool Visible = false;
};
using TxxDate = TxxEdit;

struct TxxLine {
    QString Name;
    int Color = 0;
    bool Print = false;
    int Left = 0, Top = 0, Length = 0;
    int Direction = 1; // 1 to the right, any other downwards
    int Thickness = 1;
    bool Visible = false;
};

struct TGridHead {
    QString Caption;
    bool Taken = false; // covered by a merged cell while the header is drawn
};

// One group of totals of a column (a page's or the whole grid's).
struct TxxTotals {
    QString Text;
    int Count = 0;
    Decimal Sum;
    void clear() { Count = 0; Sum = Decimal(); }
};

struct TxxGridCol {
    QList<TGridHead> Heads;
    QString Field;
    int Align = 0;
    int PageType = 0; // 0 page total, 1 grand total, 2 both
    int DataType = 0; // 0 text, 1 count of rows, 2 sum
    TxxTotals PageTotal;
    TxxTotals GrandTotal;
    int Width = 0;
    bool Visible = false, Print = false, Fixed = false;
    bool drawn() const { return Visible && Print; }
    // The total of the group as its data type makes it: the text, the count or the sum.
    QString totalValue(bool grand) const;
};

struct TxxGrid {
    QString Name;
    QString Sql;
    QList<TSqlParamList> Params;
    QString Pack;
    QString MasterField;
    int FixRows = 1;
    int Rows = 0;
    int FixColor = 0xFFFFFF, DetailColor = 0xFFFFFF, LineColor = 0;
    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FixHeight = 0, DetailHeight = 0;
    TxxFont HeaderFont;
    TxxFont BodyFont;
    bool PrintHeader = false, PrintDetail = false, PrintColor = false;
    bool VLine = false, HLine = false;
    int Interval = 0;
    int BorderWidth = 1;
    int BorderColor = 0;
    bool FillAll = false;
    QList<TxxGridCol> Columns;
    // Drawing state.
    int SliceFirst = 0, SliceLast = -1;
    int RowCounter1 = 0, RowCounter2 = 0;
    bool HasPageTotal = false, HasGrandTotal = false;
    int PageTotalRows = 0;
};

// The rows of a template query, read whole and kept in memory with a current row, so that no
// statement stays open on the shared connection.
struct TemplateData {
    bool Open = false;
    QStringList Columns; // upper case
    QList<int> Types;    // QMetaType ids of the columns as declared, else of their first non-null values
    QList<QVariantList> Rows;
    int Current = 0;

    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    bool eof() const { return !Open || Current >= Rows.size(); }
    // The text of a column on the current row; empty past the last row.
    QString text(int column) const;
    QString text(const QString& name) const { return text(columnIndex(name)); }
    void clear() { *this = TemplateData(); }
};

// Asks the user for the template's parameters: true on OK, with the alternative grid
// statement (empty when none was chosen). `sqlList` holds the t_SQLlist rows (F_NAMECN, F_SQL).
using TemplateParamsAsker = std::function<bool(const QString& templateName, QList<TSqlParamList>& params,
                                               QString* otherSql, const QList<QVariantMap>& sqlList)>;

class TPrintTemplate {
public:
    TPrintTemplate();
    ~TPrintTemplate();
    TPrintTemplate(const TPrintTemplate&) = delete;
    TPrintTemplate& operator=(const TPrintTemplate&) = delete;

    // Loads the template's tables, asks its parameters and opens its queries. False when a
    // table cannot be read (LastError says why) or the user cancels the parameters.
    bool Load(const QStringList& extraValues, const QString& systemCode, int templateId);
    bool LoadTables();
    bool Prepare();

    // Values (names beginning "XT_", "CS_" and "DY_") and expressions.
    QString SystemValue(const QString& name);
    QString LabelValue(const TxxLabel& label);
    QString EditValue(const TxxEdit& edit);
    QString CellValue(const QString& field);
    QString CalcExpression(const TemplateData& data, const QString& expression) const;

    // The parameter dialog; ShowTemplateParams unless a test installs another.
    static void SetParamsAsker(TemplateParamsAsker asker);

    // Header values of t_ctltemp.
    int TemplateId = 0;
    QString SystemCodeValue;
    QString AppFolder;
    QStringList ExtraValues;
    QString NameCn;
    QString Sql;
    double PaperWidth = 210, PaperHeight = 297; // mm
    int Orientation = 0;
    int DataSrc = 0;
    int Model = 0;
    int ModelColCount = 1, ModelRowCount = 1;
    int MenuShow = 0;
    QString Pack;
    double Zoom = 1;
    int Color = 0, BorderColor = 0, ModelDirect = 0;
    QString HospitalNameValue;

    int RowsPerPage = 20;
    int PageCounter = 0;
    QList<TSqlParamList> Params;
    QString OtherSql;
    QList<QVariantMap> SqlList;
    QList<TxxLabel> Labels;
    QList<TxxLine> Lines;
    QList<TxxEdit> Edits;
    QList<TxxDate> Dates;
    QList<TxxGrid> Grids;
    QString LastError;

    TemplateData Master;
    TemplateData GridData;

    // The parameters a statement names, as bound values: numbers for value type 1, texts
    // otherwise. A placeholder that no parameter fills is named in *missing.
    db::Connection* connection() const;
    static QVariantMap BindValues(const QString& sql, const QList<TSqlParamList>& params, QString* missing);
    // Runs a template statement that only reads and keeps its rows. Refuses a statement that
    // would change data, and one whose placeholders lack values. Shows "无效的SQL语句：" on failure.
    bool OpenData(TemplateData& data, const QString& sql, const QList<TSqlParamList>& params);

private:
    void clearElements();
    void readHeader(const QVariantMap& row);
    void loadGrid(const QVariantMap& row);

    QList<QVariantMap> m_header, m_labels, m_edits, m_dates, m_lines, m_grids, m_gridCols, m_params, m_temp1;
    bool m_tablesRead = false;
};

// Runs a stored statement that only reads, with its bound values, and keeps its rows (at most
// maxRows when not negative; 0 learns the columns only). A statement that would change data is
// refused before it runs. False with the reason in *error.
bool ReadTemplateRows(db::Connection* c, const QString& sql, const QVariantMap& binds, TemplateData& data,
                      QString* error, int maxRows = -1);

// The first of "+", "-", "*", "/", "||" found in the expression; empty when none.
QString ExpressionOperator(const QString& expression);
// A column's total expression over the grid's columns for the page or the whole grid.
QString CalcTotalExpression(const TxxGrid& grid, const QString& expression, bool grand);
// Whether the name begins "XT_", "CS_" or "DY_" (any case) and has at least four characters.
bool IsSystemValueName(const QString& name);
