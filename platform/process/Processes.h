#pragma once

#include <QString>

namespace process {

// The file name of a program's path, whichever separator it uses ("C:\YB\YYSFJK.EXE" and
// "/opt/yb/YYSFJK.EXE" both give "YYSFJK.EXE").
QString programFileName(const QString& path);

// True when a running process's executable has this file name or this whole path, compared
// in upper case. The executable is the process's program file, or its first argument for
// programs run through a loader (a Windows program under an emulation layer). Any failure to
// read the process list gives false.
bool isProcessRunning(const QString& exeName);

// True when a top-level window of this class (the class part of its WM_CLASS, compared without
// regard to case) is on the X display the program runs on; false on any other display.
bool topLevelWindowOfClassExists(const QString& windowClass);

} // namespace process
