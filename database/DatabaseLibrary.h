#pragma once

// The database library's one registration: the schema and demo scripts (":/database/..."), and
// every procedure and function body that the embedded database runs. A program calls it once
// before it opens a connection; calling it again changes nothing.
void RegisterDatabaseLibrary();
