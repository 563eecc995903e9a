// Open, Save As and Delete File dialogs, and the pieces other file dialogs
// reuse with controls of their own: building a path from a name box,
// showing a path in the lists, and the checks before a file is written.
// In command-line mode no dialog is shown and the dialogs return 0.
#pragma once

#include <cstdint>

#include "genlib/ge_dirlist.h"
#include "mw/mw_types.h"

// Controls of the dialog template "GE_DLG_OPEN" shared by the three dialogs.
inline constexpr int GE_DLG_NAME_BOX = 111;
inline constexpr int GE_DLG_DIR_TEXT = 116;
inline constexpr int GE_DLG_FILE_LIST = 117;
inline constexpr int GE_DLG_DIR_LIST = 118;
inline constexpr int GE_DLG_DRIVE_LIST = GE_DRIVE_LIST_ID;
inline constexpr int GE_DLG_TYPE_LIST = 121;
inline constexpr int GE_DLG_PATTERN_TEXT = 122;

inline constexpr int GE_DLG_MAX_TYPES = 103;
inline constexpr int GE_DLG_EXT_SIZE = 8;
inline constexpr int GE_DLG_PATTERN_SIZE = 12;

// Results of ge_ok_to_save_file.
inline constexpr int GE_SAVE_GO_AHEAD = 0;
inline constexpr int GE_SAVE_REFUSED = 1;
inline constexpr int GE_SAVE_CANCELLED = 2;

// The record of the file dialog being run.
struct ge_file_dlg_record {
  char path[GE_CURR_PATH_SIZE];  // initial name; the current path or pattern; the chosen file
  char title[GE_CURR_PATH_SIZE];
  std::int32_t file_types[GE_DLG_MAX_TYPES + 1];  // offered types, ended by 0
  std::int32_t default_type;
  char extension[GE_DLG_EXT_SIZE];    // of the type chosen at present, no period
  char pattern[GE_DLG_PATTERN_SIZE];  // "*." and the extension
};

// The record of the running dialog (set by its initialisation).
extern ge_file_dlg_record* ge_dlg_info;

// --- The dialogs ---------------------------------------------------------------------------

// Open: 1 with the chosen file's absolute path in out_path (1025 characters),
// 0 when cancelled.  file_types is ended by 0.
int ge_open_file_dlg(HWND owner, const char* title, const int* file_types, int default_type, char* out_path);
// Save As: 1 with the path to write, 0 when cancelled.
int ge_save_file_as_dlg(HWND owner, const char* title, const char* initial_path, const int* file_types,
                        int default_type, char* out_path);
// Delete: deletes files until the user closes it; 0.
int ge_delete_file_dlg(HWND owner, const char* title, const int* file_types, int default_type, char* out_path);

// --- Pieces shared with other dialogs ---------------------------------------------------------

// Reads the name box into path (when not null) and makes it a full path:
// relative to the current directory, a directory as "dir/*", extension
// added when there is none.  1, or 0 after a message when it would be
// longer than 1024 characters (path unchanged).
int ge_construct_dlg_path(HWND dialog, char* path, int name_box, const char* extension);
// Shows path in a file dialog: the name after its deepest existing
// directory in the name box, that directory in the lists.
void ge_display_dlg_path(HWND dialog, const char* path, int name_box, int dir_text, int dir_list, int file_list,
                         int pattern_text);
// The checks before writing path: GE_SAVE_* results.  Creates the file
// (empty) when it did not exist, and its directory when the user agrees.
int ge_ok_to_save_file(const char* path, int without_question);
// OK of the Delete dialog: deletes the file the name box names.  1 when a
// file was deleted, else 0.
int ge_ok_to_delete_file(HWND dialog, char* path);

// --- The dialogs' procedures ------------------------------------------------------------------

void ge_wm_initdialog(HWND dialog);
void ge_dlg_ext_list(HWND dialog, int notification);
void ge_open_file_dlg_ok(HWND dialog);
void ge_save_file_as_dlg_ok(HWND dialog);
void ge_delete_file_dlg_ok(HWND dialog);
std::intptr_t ge_open_file_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ge_save_file_as_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ge_delete_file_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// List handlers of a variant whose directory list is filled by the platform.
void ge_dlg_dir_list(HWND dialog, int notification);
void ge_dlg_file_list(HWND dialog, int notification);

// Registers the template "GE_DLG_OPEN" under instance (once).
void ge_register_file_dialog(HINSTANCE instance);
