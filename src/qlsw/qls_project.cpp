// The current project, the list of the eight most recent projects with its
// ini keys, the project change (hierarchy, assignments, names database) and
// the design change that switches the whole program to another project.

#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "arcw/arc.h"
#include "asgw/asg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "nam/nam.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

constexpr msg_id kProjectCannotOpen = 0x53010028;    // S/1/40
constexpr msg_id kPreviousCannotOpen = 0x53010030;   // S/1/48

char project_name[QLS_PATH_SIZE];
qls_string_id project_list[QLS_PROJECT_SLOTS];
bool names_db_open = false;
int names_db_id = 0;

const char* const kListKeys[QLS_PROJECT_SLOTS] = {
    nullptr, "PROJECT_NAME2", "PROJECT_NAME3", "PROJECT_NAME4",
    "PROJECT_NAME5", "PROJECT_NAME6", "PROJECT_NAME7", "PROJECT_NAME8",
};

// The path without its extension.
std::string without_extension(const char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
  ge_splitpath(path, drive, dir, base, nullptr);
  return std::string(drive) + dir + base;
}

std::string base_name(const char* path) {
  char base[GE_BASE_SIZE];
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  return base;
}

bool readable_directory_of(const char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE];
  ge_splitpath(path, drive, dir, nullptr, nullptr);
  const std::string d = std::string(drive) + dir;
  return ::access(d.empty() ? "." : d.c_str(), R_OK) == 0;
}

bool starts_untitled(const std::string& base) { return strncasecmp(base.c_str(), "Untitled", 8) == 0; }

// A project path the recent list takes: a readable file, or a name without
// wildcards in a readable directory (a project whose file is still to come).
bool acceptable_project(const char* path) {
  if (path == nullptr) return false;
  const std::string base = base_name(path);
  if (base.empty() || starts_untitled(base)) return false;
  if (!ge_is_valid_path(path)) return false;
  if (::access(path, R_OK) == 0) return true;
  return std::strpbrk(path, "*?") == nullptr && readable_directory_of(path);
}

bool floppy_drive(const char* path) { return strncasecmp(path, "a:", 2) == 0 || strncasecmp(path, "b:", 2) == 0; }

// Writes DESIGN_NAME (when design is given) and the recent list's keys
// (when listed) in one save of the settings file: each save is a temporary
// file renamed over the old one.
void write_settings(const char* design, bool listed) {
  const char* keys[QLS_PROJECT_SLOTS] = {};
  const char* values[QLS_PROJECT_SLOTS] = {};
  int n = 0;
  if (design != nullptr) {
    keys[n] = "DESIGN_NAME";
    values[n++] = design;
  }
  for (unsigned slot = 1; listed && slot < QLS_PROJECT_SLOTS; ++slot) {
    keys[n] = kListKeys[slot];
    values[n++] = project_list[slot] != 0 ? qls_get_string(project_list[slot]) : nullptr;
  }
  if (n > 0) ge_put_cfg_keys(keys, values, n);
}

// Puts path first in the recent list (in memory); false when the list does
// not take it.
bool put_first_in_project_list(const char* path);

// Switches to new_name; when that project cannot be opened, goes back to the
// previous project once (revert false: this is already the way back).
int change_design(const char* new_name, bool revert);

void finish_design_change() {
  msg_close_mtf(0);
  msg_open_mtf(project_name);
  ge_unset_hourglass();
}

// Makes new_name current: name, DESIGN_NAME, recent list, project directory.
void take_project_name(const char* new_name) {
  qls_set_project_name(new_name);
  write_settings(project_name, put_first_in_project_list(new_name));
  ge_set_src_path(project_name);
}

// Sends code with the project name to every open tool window in id order;
// false as soon as one answers 0 when stop_on_zero.
bool tell_tool_windows(UINT code, const char* name, bool stop_on_zero) {
  for (std::uint16_t id = 1; id < qls_query_instance_app_id(); ++id) {
    const iapp_rec* r = qls_get_iapp_rec_ptr(id);
    if (r == nullptr || r->window == nullptr || !IsWindow(r->window)) continue;
    const LRESULT answer = SendMessageA(r->window, code, 0, reinterpret_cast<LPARAM>(name));
    if (stop_on_zero && answer == 0) return false;
  }
  return true;
}

// After a successful change in windowed mode: the tools, the frame's title,
// and the init menu's project items when the project was untitled before.
void announce_design_change(bool was_untitled) {
  if (ge_in_command_line_mode()) return;
  tell_tool_windows(QLSM_DESIGN_CHANGE, project_name, false);
  HWND frame = qls_get_frame_window();
  if (frame == nullptr || !IsWindow(frame)) return;
  qls_set_frame_title();
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (was_untitled && active == nullptr) qls_install_init_menu();
}

// Back to the previous project after a failure; 0 (the change failed).
int revert_design_change(const char* failed, const std::string& previous, bool revert) {
  if (!revert) return 0;
  qls_warning(kProjectCannotOpen, failed);
  // Without a previous project the way back is a new untitled project: the
  // hierarchy neither reads nor writes files for such a name, so nothing is
  // left behind in the working directory.
  const std::string back = previous.empty() ? std::string(ge_generate_untitled_name()) : previous;
  if (change_design(back.c_str(), false) == 0) qls_error_message(kPreviousCannotOpen, back.c_str());
  return 0;
}

int change_design(const char* new_name, bool revert) {
  const std::string previous = project_name;
  const std::string requested = new_name != nullptr ? new_name : "";
  ge_set_hourglass();
  if (strcasecmp(without_extension(requested.c_str()).c_str(), project_name) == 0) {
    finish_design_change();
    return 1;
  }
  if (!tell_tool_windows(QLSM_QUERY_DESIGN_CHANGE, requested.c_str(), true)) {
    qls_internal_error("Internal Error: Unexpected value in %s", "qls_design_change()");
    finish_design_change();
    return 0;
  }
  const bool was_untitled = ge_is_untitled_name(previous.c_str()) != 0;
  take_project_name(requested.c_str());
  int result = qls_project_change(0);
  if (result != 0) announce_design_change(was_untitled);
  if (result == 0) result = revert_design_change(requested.c_str(), previous, revert);
  finish_design_change();
  return result;
}

// The loading dialog shows itself for a windowed change to a named project,
// unless REGTEST is on.
bool loading_dialog_wanted() {
  if (ge_in_command_line_mode() || ge_is_untitled_name(project_name)) return false;
  HWND frame = qls_get_frame_window();
  if (frame == nullptr || !IsWindow(frame)) return false;
  const char* regtest = ge_get_cfg("REGTEST");
  return regtest == nullptr || strcasecmp(regtest, "ON") != 0;
}

constexpr int kLoadingLabel = 233;
constexpr int kLoadingName = 234;
constexpr UINT kLoadingTimer = 1;
constexpr DWORD kLoadingShownAtLeast = 2000;

// Runs the change from the dialog's timer and keeps the dialog up for at
// least two seconds, so that it can be read.
void run_loading_change(HWND dialog) {
  KillTimer(dialog, kLoadingTimer);
  const DWORD start = GetTickCount();
  const int result = qls_project_change(1);
  while (GetTickCount() - start < kLoadingShownAtLeast) {
    qls_msg_yield();
    ::usleep(20000);
  }
  EndDialog(dialog, result);
}

constexpr msg_id kChangeSourceType = 0x59010007;  // Y/1/7

std::string extension_without_dot(const char* path) {
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  return ext[0] == '.' ? ext + 1 : ext;
}

}  // namespace

// --- Name and list -----------------------------------------------------------------------------

void qls_set_project_name(const char* path) {
  project_name[0] = '\0';
  if (path != nullptr) ge_strncpy(project_name, without_extension(path).c_str(), sizeof project_name);
  qls_enable_system_tools();
}

const char* qls_get_project_name() { return project_name; }

void qls_set_project_list(unsigned slot, qls_string_id id) {
  if (slot >= QLS_PROJECT_SLOTS) {
    qls_internal_error("Internal Error: Index out of range in %s(%u)", "qls_set_project_list", slot);
    return;
  }
  project_list[slot] = id;
}

qls_string_id qls_get_project_list(unsigned slot) {
  if (slot >= QLS_PROJECT_SLOTS) {
    qls_internal_error("Internal Error: Index out of range in %s(%u)", "qls_get_project_list", slot);
    return 0;
  }
  return project_list[slot];
}

namespace {

// Puts the project first in the recent list, in memory only; false when the
// list does not take it.
bool put_first_in_project_list(const char* path) {
  if (!acceptable_project(path)) return false;
  const qls_string_id entry = qls_get_string_id(without_extension(path).c_str());
  qls_string_id list[QLS_PROJECT_SLOTS] = {entry};
  unsigned n = 1;
  for (unsigned slot = 0; slot < QLS_PROJECT_SLOTS && n < QLS_PROJECT_SLOTS; ++slot) {
    const qls_string_id id = project_list[slot];
    bool seen = id == 0;
    for (unsigned k = 0; k < n && !seen; ++k) seen = list[k] == id;
    if (!seen) list[n++] = id;
  }
  std::memcpy(project_list, list, sizeof list);
  return true;
}

}  // namespace

void qls_update_project_list(const char* path) {
  if (put_first_in_project_list(path)) write_settings(nullptr, true);
}

void qls_initialize_project_list() {
  std::string stored[QLS_PROJECT_SLOTS];
  for (unsigned slot = 1; slot < QLS_PROJECT_SLOTS; ++slot) {
    const char* value = ge_get_cfg(kListKeys[slot]);
    if (value != nullptr) stored[slot] = value;
  }
  // The list is rebuilt in memory and its keys written once: each key that
  // changes is a save of the settings file, and the stored list mostly
  // comes back as it was.
  bool listed = false;
  for (unsigned slot = QLS_PROJECT_SLOTS - 1; slot >= 1; --slot)
    if (!stored[slot].empty() && !floppy_drive(stored[slot].c_str()))
      listed = put_first_in_project_list(stored[slot].c_str()) || listed;
  const char* design = ge_get_cfg("DESIGN_NAME");
  const std::string name = design != nullptr ? design : "";
  if (!name.empty() && !floppy_drive(name.c_str()) && acceptable_project(name.c_str())) {
    qls_set_project_name(name.c_str());
    listed = put_first_in_project_list(name.c_str()) || listed;
  } else {
    qls_set_project_name(ge_generate_untitled_name());
  }
  if (listed) write_settings(nullptr, true);
  ge_set_src_path(project_name);
}

// --- Project and design change -----------------------------------------------------------------

int qls_project_change(int direct) {
  if (direct == 0 && loading_dialog_wanted())
    return ge_dialog_box(qls_get_current_instance(), "QLS_PROJECT_CHANGE", qls_get_frame_window(),
                         qls_project_change_dlg_proc);
  ge_set_hourglass();
  if (hrw_project_change(project_name) == 0) {
    ge_unset_hourglass();
    return 0;
  }
  qls_open_project_names_database(project_name);
  ge_unset_hourglass();
  return 1;
}

int qls_design_change(const char* new_name) { return change_design(new_name, true); }

std::intptr_t qls_project_change_dlg_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SetDlgItemText(dialog, kLoadingLabel, "Loading Project:");
    asg_fill_top_of_hierarchy(dialog, kLoadingName, project_name);
    SetTimer(dialog, kLoadingTimer, 100, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER) {
    run_loading_change(dialog);
    return TRUE;
  }
  return FALSE;
}

void qls_dlg_project_name() {
  char chosen[QLS_PATH_SIZE] = "";
  if (!arc_dlg_get_project_name(qls_get_frame_window(), chosen, QLS_PATH_SIZE - 1)) return;
  qls_design_change(chosen);
  const int design_type = ffd_get_finfo_design_type(hrw_get_file_type(chosen));
  if (design_type < 1 || design_type > 12) return;
  const hdb_hid top = hrw_get_project_tree_id();
  const int recorded = hrw_get_source_type(top);
  if (recorded == design_type) return;
  if (qls_ask(kChangeSourceType, ge_net_src_str(design_type), ge_net_src_str(recorded)) == MSG_ANSWER_YES)
    hrw_exp_src_design_type_change(hrw_inode_of(top), extension_without_dot(chosen).c_str());
}

int qls_project_set_to_current_file() {
  qls_hourglass busy;
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active == nullptr || qls_window_module_type(active) != MAPP_TYPE_EDITOR) return 0;
  iapp_rec* r = qls_window_to_iapp_rec(active);
  std::string path = qls_window_path(active);
  int result = 1;
  if (ge_is_untitled_name(path.c_str())) {
    result = qls_file_save(active);
    path = qls_window_path(active);
  } else if (hrw_used_by_design_tree(qls_hid(r->hierarchy_id), path.c_str())) {
    const std::intptr_t old_id = r->hierarchy_id;
    hrw_unload_hierarchy(qls_hid(old_id), path.c_str());
    const std::intptr_t new_id = qls_hid_number(hrw_load_hierarchy(nullptr, path.c_str()));
    qls_set_iapp_hierarchy_id(r, new_id);
    hierarchy_change_rec change{old_id, new_id};
    qls_send_message(active, QLSM_CHANGE_HRW_ID, 0, reinterpret_cast<LPARAM>(&change));
  }
  if (result == 0) return 0;
  qls_design_change(without_extension(path.c_str()).c_str());
  hrw_exp_src_design_type_change(hrw_inode_of(qls_hid(r->hierarchy_id)), extension_without_dot(path.c_str()).c_str());
  return result;
}

int qls_project_name_change(unsigned slot) {
  const char* name = qls_get_string(qls_get_project_list(slot));
  return name != nullptr ? qls_design_change(name) : 0;
}

void qls_open_project_names_database(const char* project) {
  qls_close_project_names_database();
  int id = 0;
  if (nam_open_names_db(project, &id, NAM_OLD_DB) != NAME_OK) return;
  names_db_open = true;
  names_db_id = id;
  nam_compute_fan_in(id);
}

void qls_close_project_names_database() {
  if (!names_db_open) return;
  nam_close_names_db(names_db_id);
  names_db_open = false;
}
