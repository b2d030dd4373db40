#pragma once

// The composition of the program: the one place that knows every library and module window.
// The program calls RegisterModules once at start; the tests call the same routines.

// Every library's own registration: the database's scripts, procedure and function bodies, the
// report definitions and the program's pictures. Calling it again changes nothing.
void RegisterLibraries();

// Every module window class (blood bank, lab, reports) with the window registry, so that the
// main window opens them by form name; and the lab reports pointed at the preview.
void RegisterModuleWindows();

// Both of the above.
void RegisterModules();
