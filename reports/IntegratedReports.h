#pragma once

#include "controls/LookupTypes.h"
#include "platform/db/Connection.h"
#include "platform/reportengine/DataSet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

// The integrated reports kept in the database (BB_FR3BB0 and the tables beside it): which ones a
// user may run, what a report asks for, and a report's run into its two data sets. The window
// TFRMBB_FORM wires these to its tree and editors.
namespace ireport {

// Editor kinds (CSBJLX) and value types (CSZLX0) of a parameter.
enum EditorKind { TextEditor = 1, TextEditor2 = 2, DateEditor = 3, ListEditor = 4, LookupEditor = 5 };
enum ValueType { TextValue = 1, NumberValue = 2, DateValue = 3 };

// A row of the report tree: a report and its type.
struct TreeRow {
    int typeId = 0;
    QString typeName;
    int reportId = 0;
    QString reportName;
};

// The offered reports the user may run, in the order of their types and within each type;
// user number 0 sees every offered report. The user's number is bound, never formatted in.
QList<TreeRow> ReadReportTree(db::Connection& connection, qint64 userId);
// Whether the user may run that report now (the tree's rule for one report).
bool ReportGranted(db::Connection& connection, qint64 userId, int reportId);

struct Parameter {
    QString name;       // CSMC00
    QString caption;    // CSWBMC
    int editorKind = 0; // CSBJLX
    int valueType = 0;  // CSZLX0
    int number = 0;     // XH0000
    QString editorName; // "param" + number; empty for a parameter without editor
    QString listSql;    // CSZSQL: list or lookup statement, or the login value's name
    QString flag;       // SFXTCS: "0" asked, "1" login value, "2" pre-processing output
    QString procName;   // NAME00
    QVariant value;     // the editor's value (a date as "YYYYMMDD")
    QString display;    // the editor's text for the title row
    bool hasEditor() const { return !editorName.isEmpty(); }
};

struct ReportInfo {
    int id = 0;
    QString name;
    int kind = 0;          // SQLLX0: 0 the stored statement, else a stored procedure
    QString procName;      // kind other than 0: the procedure (NAME00 of the asked rows)
    QString preProcedure;  // YCLPRO
    QByteArray definition; // bbdata
    QList<Parameter> params;
};

// Reads the report's row and its parameters (in WBXH00, XH0000 order). False when there is no
// row. A parameter row whose editor kind is outside 1 to 5 is asked for (its caption is shown)
// but has no editor.
bool LoadReportInfo(db::Connection& connection, int reportId, ReportInfo* info);
// The report's statement: its BB_SQL000 pieces in order, each followed by two blanks.
QString ReportStatement(db::Connection& connection, int reportId);
// A login value by name, compared in any case: username, usercode, userid, yymc0000, userDep,
// userDepid; empty for any other name.
QString SessionValue(const QString& name);
// The caption of an editor: right-aligned in 10 byte positions, cut as FitText cuts.
QString ParameterCaption(const QString& caption);

// A lookup editor's query over a stored statement: the statement is wrapped whole, never
// rewritten; its columns, learned from a wrapping select that returns no row, are the name,
// code, pinyin and wubi columns in that order, then any further ones. Throws DbError when the
// statement cannot run or could change data.
TQueryOption LookupOptionFor(db::Connection& connection, const QString& statement);

// Runs the report's pre-processing procedure (a registered one only) with the parameters of
// BB_YCLPCS on the main connection and gives its output parameter's value as text. Throws
// DbError.
QString RunPreprocessProc(db::Connection& main, const ReportInfo& info);

// A run that stops: the caption and text of its message, and the details when it has them.
struct RunFailure : std::runtime_error {
    RunFailure(QString caption, QString text, QString details = {})
        : std::runtime_error(text.toStdString()), caption(std::move(caption)), text(std::move(text)),
          details(std::move(details)) {}
    QString caption; // empty: a plain message box
    QString text;
    QString details;
};

struct RunResult {
    rep::DataSet main;  // "主数据Dataset"
    rep::DataSet title; // "参数dataset"
    bool hasTitle = false;
};

// Names of the two data sets a stored definition uses.
QString MainDataSetName();
QString TitleDataSetName();

// Runs the report with the parameter values the editors gave (info.params[].value, display):
// the right to it is checked again; kind 0 runs the optional pre-processing procedure and then
// the stored statement on the main connection, inside scratch work that is undone once the rows
// are read (the user's pending work stays as it was); any other kind opens the report
// connection through `openReportConnection` (nullptr: not open) and runs the registered
// procedure there. Only registered procedure names run. Throws RunFailure.
RunResult RunReport(db::Connection& main, ReportInfo& info, qint64 userId,
                    const std::function<db::Connection*()>& openReportConnection);

} // namespace ireport
