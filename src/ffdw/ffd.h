// The file-type and editor table of the application UI services: for every
// file-type index whether such files are text or binary, whether they are
// design sources and with which priority, the pattern that lists them, and
// the editor module that opens them.  The shell checks the table at start-up,
// registers the editors' file types in it while it loads the modules, and
// opens every file through it afterwards.
#pragma once

#include <array>
#include <cstdarg>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_types.h"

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
