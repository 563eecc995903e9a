// Module instance handles and per-module string tables.
//
// Every module of the program has an instance handle of its own, obtained by
// its name (the module prefix, e.g. "msg" or "ge"):
//
//     HINSTANCE inst = MwModuleInstance("msg");
//
// The same name always gives the same handle (names compare without regard to
// case), different names give different handles, and a handle lives for the
// whole run.  GetModuleHandleA(nullptr) is the program's own instance, the
// module named "quellis".
//
// A module keeps its string table in its own folder as a compiled-in array
// and registers it under its instance at start-up (static constructors in a
// static library may never run, so register from the module's init code):
//
//     static const MwStringEntry kMsgStrings[] = {
//         {0, "Message Processor"},
//         {1, "MSG"},
//         {2, "Cannot open file %s"},
//     };
//     MwRegisterStringTable(MwModuleInstance("msg"), kMsgStrings);
//
// LoadStringA then finds a string with the Win32 semantics.  The texts are
// copied at registration (a text in the program's read-only memory is kept
// where it is, as it cannot change); registering again for the same instance adds to the
// table, a later entry replacing an earlier one with the same id.
#pragma once

#include <cstddef>

#include "mw/mw_types.h"

// One string of a module's string table.
struct MwStringEntry {
  UINT id;
  const char* text;
};

// --- Module instances -------------------------------------------------------------

// The instance handle of the module called name (created on first use); null
// for a null or empty name.
HINSTANCE MwModuleInstance(const char* name);

// The name a handle was created for, or null for a handle that is none of
// ours.
const char* MwModuleName(HINSTANCE instance);

// Null name: the program's own instance ("quellis").  Otherwise the instance
// of a module that was already created under that name, or null.
HMODULE GetModuleHandleA(LPCSTR name);

// --- String tables ---------------------------------------------------------------------

// Adds count entries to the string table of instance (entries with a null
// text are skipped).  Returns the number of entries added; 0 for a null or
// foreign instance.
std::size_t MwRegisterStringTable(HINSTANCE instance, const MwStringEntry* entries, std::size_t count);

template <std::size_t N>
std::size_t MwRegisterStringTable(HINSTANCE instance, const MwStringEntry (&entries)[N]) {
  return MwRegisterStringTable(instance, entries, N);
}

// Copies string id of instance's table into buffer: at most size - 1
// characters, always terminated.  Returns the number of characters copied,
// 0 (buffer emptied when it has room) when the string is absent; 0 with
// nothing written for a null buffer or a size below 1.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

#define GetModuleHandle GetModuleHandleA
#define LoadString LoadStringA
