#pragma once

#include <QString>

// Reads "Login.INI" into the process-wide values of Globals.h, in the order of its keys (the
// "COMIN" defaults of "YBJK" and "TLJK" follow "ICK"), then applies the test-build rule.
// A missing file gives every default; a "YB96" that is not a whole number throws.
void ReadLoginIni(const QString& path);
void ReadLoginIni();

// The test-build rule: with "CSBB" = "Y" the first run writes "csbb.ini" into the working
// folder and keeps "Y"; a run that finds the file treats "CSBB" as "N".
void ApplyTestBuildRule(const QString& workingFolder);
