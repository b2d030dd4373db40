#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace db {
class Connection;
}

namespace labresult {

// The hospital system's lab-result library: its result query window and the printing of lab
// reports. Its query and layouts are its own; the program relies only on the calls and their
// answers.
class LabResultLibrary {
public:
    virtual ~LabResultLibrary() = default;
    // The lab-result query: the caller's window handle, the main connection, ten condition
    // texts, the department number as text, a text, the mode ("1"), a text and a number.
    // True when records were found and shown. The default body runs the installed query window.
    virtual bool QueryJgFromLis(WId owner, db::Connection* connection, const QStringList& conditions,
                                const QString& deptId, const QString& text1, const QString& mode,
                                const QString& text2, int flag);

    // Prints the lab reports of the samples of a day ("YYYYMMDD") from the first to the last
    // sample number, of a category ("A" all, "M" outpatients, "Z" inpatients, "T" health
    // checks), in a state ("6" approved, "8" printed). The library marks the samples it printed:
    // an approved sample becomes "8", a printed one "9". The default body renders our lab
    // report definition through the report engine (see LabReport.h) and throws rep::ReportError
    // or db::DbError when it cannot print or mark.
    virtual void PrintResult(WId owner, db::Connection* connection, const QString& date, const QString& first,
                             const QString& last, const QString& userId, const QString& category,
                             const QString& state);
};

// The query window of the default library: answers false without showing itself when its first
// search (the conditions, the department) finds nothing, else true once it is closed.
using ResultQuery = std::function<bool(WId owner, db::Connection& connection, const QStringList& conditions,
                                       const QString& deptId)>;
void SetResultQuery(ResultQuery query);

// The library in force; the default one unless another was installed.
LabResultLibrary& Library();
// Installs a library (not owned); nullptr returns to the default one.
void SetLibrary(LabResultLibrary* library);

} // namespace labresult
