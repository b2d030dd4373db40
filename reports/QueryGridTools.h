#pragma once

// The query windows' grid tools behind their tool bar: one grid filter and one column chooser
// per window, the chooser made as soon as the window has its grid, and grid printing.
void InstallQueryGridTools();
