// Find Object: an editor jumps to an object typed by the user (or given) in
// the hierarchy of its file.
#pragma once

#include "hrw/hrw_tree.h"
#include "mw/mw_types.h"

// Control ids of the "FindObject" dialog.
inline constexpr int HDB_FIND_NAME = 600;   // edit: the object's name
inline constexpr int HDB_FIND_WHERE = 601;  // static: where the search starts

// Locates an object by name from the file of hid: the record's location
// path is the name proposed, ask runs the dialog first.  The shell is sent
// QLSM_LOCATE when the name resolves, S-95-8 shown when it does not.  1 when
// the hid's path could be made.
int hrw_find_object(hdb_hid hid, const hrw_location* record, int ask);
// The dialog's procedure (record of the search in the WM_INITDIALOG lParam).
std::intptr_t hdb_find_object_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// What the dialog's OK does with a typed text: the record's location path
// becomes the name searched, relative to the record's node unless it starts
// with "|" or names a probe; 0 for an empty text (nothing to find), else 1.
int hdb_find_object_accept(hrw_location* record, const char* text);
// Registers the dialog's template under the module instance.
void hdb_register_find_object_dialog(HINSTANCE instance);
