// The file-type and editor table of the application UI services: for every
// file-type index whether such files are text or binary, whether they are
// design sources and with which priority, the pattern that lists them, and
// the editor module that opens them.  The shell checks the table at start-up,
// registers the editors' file types in it while it loads the modules, and
// opens every file through it afterwards.  The module's file dialogs (Open
// and New) offer the kinds of file that the registered editors open.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_dlg.h"
#include "mw/mw_types.h"

struct TEXTMETRIC;

// ---------------------------------------------------------------------------
// ffd_finfo.cpp: the table.
// ---------------------------------------------------------------------------

inline constexpr int FFD_LAST_FILE_TYPE = 102;
inline constexpr int FFD_TABLE_ROWS = FFD_LAST_FILE_TYPE + 2;  // 0..102 and the end row
inline constexpr int FFD_PATH_SPEC_SIZE = 8;

inline constexpr int FFD_TEXT_FILE = 1;
inline constexpr int FFD_BINARY_FILE = 2;

// One row of the table.
struct ffd_finfo_rec {
  int index;            // the file-type index; equals the row number
  int file_type;        // FFD_TEXT_FILE or FFD_BINARY_FILE
  int design_type;      // design source type 1..12, 0 for files that are no design
  int design_priority;  // lower is preferred; 0 for files that are no design
  const char* description;  // "" for files that are no design
  char path_spec[FFD_PATH_SPEC_SIZE];  // "*.gdf"; empty: no dialog lists the type
  HINSTANCE editor_instance;  // the editor module registered for the type, or null
  int editor_type;            // 1 text, 2 graphic, 3 symbol, 4 waveform
};

extern std::array<ffd_finfo_rec, FFD_TABLE_ROWS> ffd_editor_file_type_table;

// The row of a type 0..102, null otherwise (no message).
ffd_finfo_rec* ffd_get_finfo_rec_ptr(int index);

// Field readers; an index outside 0..102 is internal error I/54/19 naming the
// reader, and the answer is then 0 (null for the texts).  The path
// specification is null when the type has none.
int ffd_get_finfo_qlsw_file_type(int index);
int ffd_get_finfo_file_type(int index);
int ffd_get_finfo_design_type(int index);
int ffd_get_finfo_design_priority(int index);
const char* ffd_get_finfo_file_description(int index);
const char* ffd_get_finfo_path_spec(int index);
HINSTANCE ffd_get_finfo_editor_instance(int index);
int ffd_get_finfo_editor_type(int index);
// Field writers; they return index (and store nothing for a bad index).
int ffd_set_finfo_editor_instance(int index, HINSTANCE instance);
int ffd_set_finfo_editor_type(int index, int kind);

// The start-up check: every row's index, file kind and design priority, and
// the path specifications rewritten to the library's lower-case extensions.
// Returns value.
int ffd_file_info_db_check(int value);
// Makes the module the editor of a file type that has none; a second,
// different module is an internal error.  Returns index.
int ffd_assign_qlsw_editor(int index, HINSTANCE instance, int kind);
// Gives the text editor (the editor of tdf) every text type that has no
// editor and a path specification, or every one with SYS_TEXT_EDITOR "on".
// Returns value.
int ffd_assign_def_text_editor(int value);
// The editor module of a file type, null when none.
HINSTANCE ffd_to_editor_instance(int index);
// The same; when the type has no editor, says so (S/54/5 or S/54/6).
HINSTANCE ffd_to_editor_instance_with_msg(int index);
// The next design type after index in the order of design priority, 0 after
// the last.
int ffd_get_next_design_file_type(int index);
// The next type after index that has an editor and is offered for editing,
// 0 after the last.
int ffd_get_next_editable_file_type(int index);
// The file-type index of a path by its extension (case ignored), 0 when none.
int ffd_to_qlsw_file_type(const char* path);

// ---------------------------------------------------------------------------
// ffd_dlg.cpp: what the module's file dialogs share.  One of them is open at
// a time; the texts below outlive it.  Listing a directory makes it the
// process's current directory, which stays so after the dialog ends.
// ---------------------------------------------------------------------------

inline constexpr int FFD_TITLE_SIZE = 100;   // characters of the dialog title
inline constexpr int FFD_PATH_SIZE = 1024;   // characters of the three path texts

// Setters copy at most the capacity (a null text stores ""); each returns
// its argument.  Getters return the stored text.
const char* ffd_set_dialog_title(const char* text);
const char* ffd_get_dialog_title();
// The path name a dialog starts from.
const char* ffd_set_initial_pathname(const char* text);
const char* ffd_get_initial_pathname();
// The directory and pattern a dialog lists, or a text it shows.
const char* ffd_set_path_specification(const char* text);
const char* ffd_get_path_specification();
// What a dialog hands back to its caller.
const char* ffd_set_specified_pathname(const char* text);
const char* ffd_get_specified_pathname();

// Runs a modal dialog of the module; its EndDialog result, 0 in batch mode.
int ffd_dialog_box(HINSTANCE instance, const char* template_name, HWND parent, DLGPROC procedure);
// 1 when the path has no drive part or its drive exists, else 0.
int ffd_drive_is_ready(const char* path);
// Lists the directory of path (nonzero when it could).  When it cannot, the
// dialog's directory list goes down the path as far as it exists and path
// is rewritten in place to the rest, relative to the directory reached
// (now the current directory); 0 then.  size is not used.
int ffd_dlg_dir_list(HWND dialog, char* path, int size);
// Creates the directories of a relative "/"-separated path one below the
// other, entering each; 1 when all were created, 0 at the first that could
// not be (the current directory is then the last one created).
int ffd_mkdir(const char* path);
// Sets the horizontal extent of a list box for its longest entry; returns
// dialog.
HWND ffd_add_hscroll_bar(HWND dialog, int list_box, const TEXTMETRIC* metrics);

// ---------------------------------------------------------------------------
// ffd_open.cpp and ffd_new.cpp: the Open and New dialogs.  Both remember the
// kind (and filter or extension) last chosen for the rest of the run.  Each
// returns 1 when accepted, with its text copied into out (at most size - 1
// characters and a terminator), and 0 with out emptied when cancelled, when
// no editor serves any of its kinds, and in batch mode.
// ---------------------------------------------------------------------------

// Open: the full path of an existing file that some editor opens.
// path_spec is kept as the path specification until the dialog lists.
int ffd_dlg_open(HWND parent, const char* title, const char* path_spec, char* out, int size);
std::intptr_t ffd_open_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// New: the kind of a new file as the extension text the caller types it by:
// ".gdf" or ".sch", "*.sym", "" (text) or ".scf" or ".wdf".
int ffd_dlg_new(HWND parent, const char* title, char* out, int size);
std::intptr_t ffd_new_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// ffd_save_as.cpp: the Save As dialog.  editor_kind is the editor's kind (1
// and 5 text, 2 graphic, 3 symbol, 4 waveform); path the file's current path
// name.  1 when accepted, with the path to save under in out (at most size -
// 1 characters), 0 with out emptied when cancelled and in batch mode.
// ---------------------------------------------------------------------------

int ffd_dlg_save_as(HWND parent, const char* title, int editor_kind, const char* path, char* out, int size);
std::intptr_t ffd_save_as_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Whether an extension with its dot belongs to a kind 304 graphic, 305
// symbol, 306 text or 307 waveform (text: any extension of no other kind
// whose file type, if any, has an editor).
int ffd_found_extension(HWND dialog, int kind, const char* extension);

// What the Save As dialog asks of the project, installed by the module that
// holds it (the shell at start-up).  Without them every file may be
// overwritten, there is no project to propose and every name is valid.
struct ffd_project_calls {
  int (*ok_to_overwrite)(const char* path);            // 0: open in an editor
  void (*project_top_path)(char* buffer, int size);    // "" without a project
  int (*is_valid_name)(const char* name);              // a design file's name
};
// Installs the calls (null removes them); returns the previous ones.  The
// record must outlive its use.
const ffd_project_calls* ffd_set_project_calls(const ffd_project_calls* calls);
// The calls installed, or null.
const ffd_project_calls* ffd_get_project_calls();

// ---------------------------------------------------------------------------
// ffd_info.cpp: File Info and User Libraries.
// ---------------------------------------------------------------------------

// Shows the file's path, its hierarchy text, its date and size on disk and
// whether it is modified; 1 for OK, else 0.
int ffd_dlg_file_info(HWND parent, const char* title, const char* path, const char* hierarchy_text, int modified);
std::intptr_t ffd_file_info_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Edits USER_LIB; 1 when OK wrote it, 0 when cancelled (out emptied).
int ffd_dlg_user_libraries(HWND parent, const char* title, const char* path_spec, char* out, int size);
std::intptr_t ffd_user_libraries_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The library list of the open dialog: filled from USER_LIB; joined into out
// (the length, -1 when it does not fit size); the index of an equal entry
// (-1 when none); an entry inserted before the selection or moved there (its
// index, -1 when refused).
void ffd_parse_user_lib_cfg(HWND dialog);
// The entries a USER_LIB value gives the list, in order.
std::vector<std::string> ffd_parse_user_lib_value(const char* value);
// An entry as the list keeps it (one trailing "." or "/" dropped, a "/"
// after ":" kept); empty when refused (empty, or over 1000 characters).
std::string ffd_clean_library_entry(std::string entry);
int ffd_get_user_lib_cfg(HWND dialog, char* out, int size);
int ffd_find_string(HWND dialog, const char* text);
int ffd_insert_string(HWND dialog, const char* text);

// ---------------------------------------------------------------------------
// ffd_module.cpp: the module's entry points and messages (module 54).
// ---------------------------------------------------------------------------

int ffd_DllEntry();
int ffd_qls_attributes(mapp_attrib_rec* record);
int ffd_qls_init(HWND frame, HWND client, HINSTANCE instance);
void ffd_set_instance(HINSTANCE instance);
HINSTANCE ffd_get_instance();
// Registers the module's string table (idempotent).
void ffd_register_string_table();

// Report a message of the module; each returns id.
msg_id ffd_warning(msg_id id, ...);
msg_id ffd_error_message(msg_id id, ...);
msg_id ffd_internal_error(msg_id id, ...);
// A prompt or box of the module: the message layer's answer.
int ffd_warning_answer(msg_id id, ...);
