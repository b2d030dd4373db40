#pragma once

// Registers every module window class (blood bank, lab, reports) with the window registry, so
// that the main window opens them by form name; and points the lab reports at the preview.
// The program calls it once at start; tests that open the windows as the program does too.
void RegisterModuleWindows();
