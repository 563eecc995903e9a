// The editors' modal dialogs: grid size, go to, find and replace with the
// confirmation of each replacement, pin stub entry, text attributes, symbol
// update, and Enter Symbol with the symbol library cache.  Each caller-side
// function loads the caller's values, runs its template and copies the
// values back only when the dialog ends with OK.
#pragma once

#include <string>
#include <vector>

#include "gedw/main/gedc_internal.h"
#include "gedw/obj/lpm_pmf.h"

// The names of the 56 text types (0 "DOC" to 55 "NEW_PROP"), then an empty
// text.
extern const char* const ged_text_types[57];

// Find option bits and text kind masks.
inline constexpr int GED_FIND_WHOLE_WORD = 0x01;
inline constexpr int GED_FIND_DOWN = 0x02;
inline constexpr int GED_FIND_CONFIRM = 0x04;
inline constexpr int GED_FIND_PAUSE = 0x10;
inline constexpr int GED_KIND_COMMENTS = 0x01;
inline constexpr int GED_KIND_NAMES = 0x02;
inline constexpr int GED_KIND_SYMBOL_TEXTS = 0x04;
inline constexpr int GED_KIND_ASSIGNMENTS = 0xF8;

// The longest text the small dialogs take (their buffers hold one more).
inline constexpr int GED_DLG_TEXT_MAX = 79;

// Registers the dialog templates with the command layer's module instance.
void ged_w_dlg_register_templates(HINSTANCE instance);

// Grid size x and y (in and out).
int ged_w_dlg_get_grid_size(gio_point* size);
// Go To: the location in grid units (out); the last location accepted is
// kept for the next use.
int ged_w_dlg_get_goto_loc(gio_point* location);
// Find Text: search text (at least 80 bytes), options and text kind mask.
int ged_w_dlg_get_find_text(char* text, int* options, int* mask);
// Search and Replace: search and replacement texts (80 bytes each).
int ged_w_dlg_find_replace_str(char* text, char* replacement, int* options, int* mask);
// Asks whether to replace one match: replace 1 or 0 (out), options in and
// out; 0 stops replacing.
int ged_w_dlg_confirm_replace(int* replace, int* options);
// Pin stub: its text and full name (80 bytes each), type and display flag.
int ged_w_dlg_get_pinstub(char* text, char* full_name, int* type, int* display);
// Text attributes of a text: edit and display attribute, text type.
int ged_w_dlg_edit_text_attributes(const char* text, int* edit, int* display, int* type);
// Update Symbol: all (1) or only the selected symbols (0).
int ged_w_dlg_update_symbol(int* all);

std::intptr_t ged_w_dlg_grid_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_goto_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_find_text_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_confirm_replace_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_enter_stub_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_edit_text_attr_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t ged_w_dlg_update_symbol_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// --- Enter Symbol and the library cache (gedc_symdlg.cpp) ---------------------------------------

// Runs the Enter Symbol dialog with name as the initial entry; on OK returns
// 1 with the chosen symbol file's full path in name (1025 bytes).
int ged_w_dlg_symbol_name(char* name);
std::intptr_t ged_w_dlg_symbol_name_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Builds the library cache from QUELLIS_LIB and the installed primitive
// library; frees it.
void ged_w_dlg_build_sym_cache();
void ged_w_dlg_free_sym_cache();
// Adds a cached library directory when it holds a "*.sym" file; 1 if added.
int ged_w_dlg_set_sym_dir(const char* directory);
// 1 when the directory is a cached library directory (its list filled).
int ged_w_dlg_set_sym_list(const char* directory);
// The names of a directory's symbols: its .sym files and its old-format
// .gdf files (one entry per base name), as the cache keeps them.
std::vector<std::string> ged_w_dlg_dir_symbols(const char* directory);
// The cached library directories in order.
std::vector<std::string> ged_w_dlg_cached_dirs();
// The library list of the dialog: the design directory, USER_LIB's
// directories and the cached ones, each once (exact text).
std::vector<std::string> ged_w_dlg_library_list(const char* design_directory);
// 1 and the version when path starts with a drawing-file header.
int ged_w_dlg_get_version(const char* path, int* version);
// Fills the symbol list (141) for the current directory and a pattern.
void ged_w_dlg_update_file_list_box(HWND dialog, const char* pattern);
// The Enter Symbol field's text as the path OK works on: an invalid path is
// "*", blanks go, the entry is made full and resolved, and a directory gets
// "/*" (the current directory stands for any drive).
std::string ged_w_dlg_resolve_entry(const char* text);
// The Enter Symbol field's text reduced to a base name ("*" for none).
std::string ged_w_dlg_initial_entry(const char* name);

// --- Symbol commands (gedc_sym.cpp) -----------------------------------------------------------------

int ged_c_sym_enter(int value);
int ged_c_sym_update(int value);
int ged_c_sym_enter_pinstub(int value);
// Edit Ports/Parameters of a symbol instance (0: the one selected).
int ged_c_sym_edit_param(gio_record_id symbol);
// The ports and the parameters of a symbol into a record.
lpm_pmf* ged_c_sym_edit_param_init_ports(lpm_pmf* record, gio_record_id symbol);
lpm_pmf* ged_c_sym_edit_param_init_param(lpm_pmf* record, gio_record_id symbol);
