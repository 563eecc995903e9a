// Binding of the program's built-in modules.
//
// Every module is linked into the one program; binding a module means giving
// it its instance handle and calling its entry procedure, as a library loader
// would after mapping the library.  No file is ever opened.
#pragma once

#include "mw/mw_types.h"

// The entry procedure of a built-in module: nonzero when the module is ready.
using MwLibEntryProc = int (*)();

// Binds the module whose library path is path (its instance is named after
// the path's base name, as MwModuleInstance gives it) and calls entry.  The
// module's instance handle, or null when path names no module, entry is
// null or entry returns 0.
HINSTANCE MwCallLibMain(LPCSTR path, MwLibEntryProc entry);

// Releases a bound module: TRUE for an instance of ours, FALSE otherwise.
// The instance stays valid (built-in modules cannot be unmapped).
BOOL FreeLibrary(HMODULE module);

// --- Exports of built-in modules ------------------------------------------------

// An exported procedure, to be cast to its real type by the caller.
using FARPROC = void (*)();

// Makes proc the export name of module (a later registration of the same
// name replaces it).  Names compare exactly.
void MwRegisterExport(HMODULE module, LPCSTR name, FARPROC proc);
// Removes every export of module (tests, a module that unbinds).
void MwUnregisterExports(HMODULE module);
// The export name of module, or null when the module has none of that name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
