#pragma once

// The app library's one registration: the program's pictures (":/icons/..."). Calling it again
// changes nothing.
void RegisterAppLibrary();
