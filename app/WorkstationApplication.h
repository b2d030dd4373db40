#pragma once

#include <QApplication>

// The program's application object. Every event is delivered through it: an error that the
// window handling the event did not catch is reported here, after the pending work of the main
// connection is rolled back, and the program and its windows go on.
class WorkstationApplication : public QApplication {
public:
    WorkstationApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    int m_depth = 0;
};

#include <exception>
#include <functional>

// Reports an error for which the failed step has no message of its own: the main connection's
// pending work is rolled back and one box says "数据库操作失败" (or "操作失败" for an error not
// of the database) with the error's text as the detail; a server lost or out of reach says so in
// its own words, with the server's text as the detail. While that box is open, further such
// errors go to the log only; so do errors of an action that said its error already.
void ReportUnhandledError(const std::exception& error);

// Runs a step that comes back on its own (a timer's poll): its failure is reported as
// ReportUnhandledError reports it, once until the step succeeds again. False after a failure.
bool RunRepeatingStep(bool& failing, const std::function<void()>& step);
