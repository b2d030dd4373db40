#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace db {
class Connection;
}

namespace labresult {

// The hospital system's lab-result library: its result query window. Its query and layouts
// are its own; the program relies only on the call and its answer.
class LabResultLibrary {
public:
    virtual ~LabResultLibrary() = default;
    // The lab-result query: the caller's window handle, the main connection, ten condition
    // texts, the department number as text, a text, the mode ("1"), a text and a number.
    // True when records were found and shown.
    virtual bool QueryJgFromLis(WId owner, db::Connection* connection, const QStringList& conditions,
                                const QString& deptId, const QString& text1, const QString& mode,
                                const QString& text2, int flag);
};

// The library in force; the default one unless another was installed.
LabResultLibrary& Library();
// Installs a library (not owned); nullptr returns to the default one.
void SetLibrary(LabResultLibrary* library);

} // namespace labresult
