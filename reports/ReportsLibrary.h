#pragma once

// The reports library's one registration: the report definitions built into the program
// (":/reports/..."). Calling it again changes nothing.
void RegisterReportsLibrary();
