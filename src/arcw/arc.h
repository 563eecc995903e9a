// The project dialogs of the shell (module 63, "arc"): the Project Name
// dialog, with which the user names the project's top design file (picked
// from the files or the hierarchy tops of a directory, a missing directory
// created on request), and the Project Archive, which copies everything that
// belongs to the project into one target directory and logs it in
// archive.log.
#pragma once

#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_types.h"

// --- Module --------------------------------------------------------------------------------------
int arc_DllEntry();
int arc_qls_attributes(mapp_attrib_rec* record);
int arc_qls_init(HWND frame, HWND client, HINSTANCE instance);
int arc_qls_exit();

// --- The Project Name dialog -----------------------------------------------------------------------
// 1 with the chosen project path in buffer (at most size - 1 characters),
// 0 when cancelled and in batch mode.
int arc_dlg_get_project_name(HWND owner, char* buffer, int size);
int arc_setup_project_dialog(HWND owner);
std::intptr_t arc_project_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The default file pattern of the dialog's list.
inline constexpr const char* ARC_DEFAULT_PATTERN =
    "*.tdf; *.gdf; *.edf; *.wdf; *.pof; *.sof; *.jed; *.xnf; *.sch; *.vhd";

// The shared state of both dialogs.
const char* arc_get_current_dir_path();
void arc_set_current_dir_path(const char* text);
void arc_init_current_pattern();
const char* arc_get_current_pattern();
void arc_set_current_pattern(const char* text);
void arc_set_project_name(const char* text);
const char* arc_get_project_design_name();
int arc_get_hier_tops_shown();
void arc_set_hier_tops_shown(int shown);

// path + "/" (unless it ends with one) + name.
std::string& arc_make_path(std::string& path, const std::string& name);
// 1 an existing directory, 2 an existing non-directory, 0 cannot be examined.
int arc_check_path(const char* path);
// Creates every missing level of an absolute path (the working directory is
// kept); 1 on success.
int arc_create_dir(const char* path);
// Reports one of the module's messages by its code; the answer for the
// prompts (codes 2, 3, 4), else 0.
int arc_message(int code, const char* text = nullptr);

// The root table: the design names of the current directory, flagged when
// they count as hierarchy tops (those with a .hif, or every name when the
// directory has none).
struct arc_root_entry {
  char name[256];
  int is_top;
};
void arc_init_root_table();
void arc_load_root_table();
void arc_unload_root_table();
int arc_root_table_count();  // -1 after a failure, 0 when absent
// The next top whose name begins with prefix (cut at its first "*"); first
// restarts.  An empty buffer: no further name.
void arc_get_root_design_name(char* buffer, int first, char* prefix);
// The hierarchy tops of the current directory as the list shows them.
std::vector<std::string> arc_hierarchy_tops();
// An extension of a design file or of pof, jed, sof, or none.
int arc_is_valid_extension(const char* extension);

// --- The Project Archive ------------------------------------------------------------------------------
// Runs the dialog for the project's path (its top design file); 1 when the
// archive ran, 0 when cancelled or for a null path.
int arc_dlg_archive_design(HWND owner, const char* project_path);
std::intptr_t arc_archive_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void arc_set_design_info(const char* path);
const char* arc_get_design_name();
const char* arc_get_design_path();
// Archives the current project into target (target_exists 1: it exists, 3:
// it must be created); the result code 14 failed, 15 terminated, 19 done.
int arc_archive(const char* target, int target_exists);
