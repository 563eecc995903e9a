// Enabling: the shell's menu items are judged each time their popup opens,
// the shell's toolbar buttons after every event that can change the answer.
// Each rule is a predicate that says when its item must be disabled.

#include <cstring>
#include <string>
#include <unistd.h>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_query.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_menu_internal.h"
#include "qlsw/qls_neighbours.h"
#include "tlmw/tlm.h"

namespace {

// Works out from the project name, the running task and the active tool window which shell
// commands can be used now. A popup is recognised by a command id it holds, and its items are then
// set one by one; the toolbar is fed from the same predicates, so menu and buttons agree. Nothing
// is cached: each call reads the state afresh, so the predicates must stay cheap and free of side
// effects.
bool untitled() { return ge_is_untitled_name(qls_get_project_name()) != 0; }
bool busy() { return qls_task_is_running() != 0; }
// Narrower than busy(): the frame is asked about the compiler alone.
bool compiler_busy() {
  return SendMessageA(qls_get_frame_window(), QLSM_IS_TASK_RUNNING, MAPP_TYPE_COMPILER, 0) != 0;
}

// The active tool window's record, or null.
const iapp_rec* active_tool() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  return active != nullptr ? qls_window_to_iapp_rec(active) : nullptr;
}

// Builds the fit file's path from the project's drive, directory and base name with the fit
// extension. F_OK tests only that the file exists, not that it can be read.
bool fit_file_present() {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
  ge_splitpath(qls_get_project_name(), drive, dir, base, nullptr);
  char path[GE_PATH_SIZE + 16];
  ge_makepath(path, drive, dir, base, ge_get_file_ext(GE_FT_FIT));
  return ::access(path, F_OK) == 0;
}

// A search by command id also descends into submenus, so a popup "holds" the items of its children
// too.
bool holds(HMENU popup, UINT id) { return GetMenuState(popup, id, MF_BYCOMMAND) != UINT(-1); }

void set_item(HMENU popup, UINT id, bool disabled) {
  // An absent item is skipped, which lets one list of rules serve popups that carry only some of
  // the items.
  if (holds(popup, id)) EnableMenuItem(popup, id, MF_BYCOMMAND | (disabled ? MF_GRAYED | MF_DISABLED : MF_ENABLED));
}

// Back-Annotate Project (6918) and Clear Assignments (6919) of a tool's own
// Project popup: only for an editor's (or the floorplan editor's) project file.
bool disable_tool_project_item(UINT id, const char* command) {
  // Back-annotation needs the fit file on disk; clearing assignments does not.
  if (untitled() || (id == QLS_CMD_PROJECT_BACK_ANNOTATE && !fit_file_present())) return true;
  const iapp_rec* tool = active_tool();
  if (tool == nullptr) return true;  // only a tool's own Project popup holds these items
  const int type = qls_record_module_type(tool);
  if (type != MAPP_TYPE_EDITOR && type != MAPP_TYPE_FLOORPLAN_EDITOR) {
    qls_internal_error("Internal Error: %s command available in a non-editor application.", command);
    return true;
  }
  const char* path = qls_get_string(tool->pathname_string_id);
  if (path == nullptr || ge_is_untitled_name(path)) return true;
  // An editor's file must belong to the design tree; the floorplan editor is exempt from this
  // test.
  if (type != MAPP_TYPE_FLOORPLAN_EDITOR && !hrw_is_in_design_tree(qls_hid(tool->hierarchy_id))) return true;
  // A running compiler blocks back-annotation only; Clear Assignments is enabled once the tests
  // above are passed.
  return id == QLS_CMD_PROJECT_BACK_ANNOTATE && compiler_busy();
}

void enable_project_popup(HMENU popup) {
  const bool is_busy = busy();
  const bool is_untitled = untitled();
  set_item(popup, QLS_CMD_PROJECT_NAME, is_busy);
  for (UINT id = QLS_CMD_FIRST_RECENT; id < QLS_CMD_FIRST_RECENT + QLS_PROJECT_SLOTS; ++id) set_item(popup, id, is_busy);
  set_item(popup, QLS_CMD_PROJECT_SET_CURRENT, qls_disable_project_set_current_file());
  set_item(popup, QLS_CMD_SAVE_AND_CHECK, qls_disable_project_save_and_check());
  set_item(popup, QLS_CMD_SAVE_AND_COMPILE, qls_disable_project_sav_and_compile());
  set_item(popup, QLS_CMD_SAVE_AND_SIMULATE, qls_disable_project_sav_and_simulat());
  set_item(popup, QLS_CMD_SAVE_COMPILE_AND_SIMULATE, qls_disable_project_sav_comp_and_sim());
  // Tested here although set_item tests again: the rule is evaluated as an argument before
  // set_item runs, and it would raise an internal error for a popup without this item when a
  // non-editor tool is active.
  if (holds(popup, QLS_CMD_PROJECT_BACK_ANNOTATE))
    set_item(popup, QLS_CMD_PROJECT_BACK_ANNOTATE,
             disable_tool_project_item(QLS_CMD_PROJECT_BACK_ANNOTATE, "Project Back-Annotate"));
  if (holds(popup, QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS))
    set_item(popup, QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS,
             disable_tool_project_item(QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS, "Project Clear Assignments"));
  set_item(popup, QLS_CMD_ARCHIVE, is_untitled || is_busy);
}

}  // namespace

// --- Predicates ---------------------------------------------------------------------------------

int qls_disable_file_save() {
  const iapp_rec* tool = active_tool();
  // Saving needs an editor in front whose record has a path; string id 0 means it has none.
  return tool == nullptr || qls_record_module_type(tool) != MAPP_TYPE_EDITOR || tool->pathname_string_id == 0 ? 1 : 0;
}

int qls_disable_project_set_current_file() {
  return busy() || qls_record_module_type(active_tool()) != MAPP_TYPE_EDITOR ? 1 : 0;
}

int qls_disable_project_save_and_check() { return untitled() || busy() ? 1 : 0; }
int qls_disable_project_sav_and_compile() { return untitled() || busy() ? 1 : 0; }
int qls_disable_project_sav_and_simulat() { return untitled() || busy() ? 1 : 0; }
int qls_disable_project_sav_comp_and_sim() { return untitled() || busy() ? 1 : 0; }
int qls_disable_help_shift_f1() { return hlp_get_in_help_mode() ? 1 : 0; }

// --- Popups and tools ----------------------------------------------------------------------------

HMENU qls_enable_system_menu_items(HMENU popup) {
  // This test must come first. The File popup can contain the Project submenu, so the search for
  // QLS_CMD_PROJECT_NAME would match it as well and the File items would never be set.
  if (holds(popup, QLS_CMD_FILE_NEW)) {
    // The recent project names are refreshed while the parent popup opens, before the submenu can
    // be shown.
    HMENU first = GetSubMenu(popup, 0);
    if (first != nullptr && holds(first, QLS_CMD_PROJECT_NAME)) qls_update_project_name_list(first);
    set_item(popup, QLS_CMD_FILE_SAVE, qls_disable_file_save());
  } else if (holds(popup, QLS_CMD_PROJECT_NAME)) {
    enable_project_popup(popup);
  } else if (holds(popup, QLS_CMD_CONVERT_OLD)) {
    set_item(popup, QLS_CMD_CONVERT_OLD, untitled() || busy());
  } else if (holds(popup, QLS_CMD_HELP_SEARCH + 1)) {
    qls_remove_funny_menu_item(popup);
  }
  return popup;
}

void qls_enable_system_tools() {
  // A list that starts with 0 is empty; the buttons are then left alone.
  if (qls_get_sorted_mapp_list()[0] == 0) return;
  // The predicates answer "disabled" while the toolbar takes "enabled", hence the negation in each
  // call.
  tlm_api_button_enable(1, QLS_CMD_PROJECT_SET_CURRENT, !qls_disable_project_set_current_file());
  tlm_api_button_enable(1, QLS_CMD_FILE_SAVE, !qls_disable_file_save());
  tlm_api_button_enable(1, QLS_CMD_SAVE_AND_CHECK, !qls_disable_project_save_and_check());
  tlm_api_button_enable(1, QLS_CMD_SAVE_AND_COMPILE, !qls_disable_project_sav_and_compile());
  tlm_api_button_enable(1, QLS_CMD_SAVE_AND_SIMULATE, !qls_disable_project_sav_and_simulat());
  tlm_api_button_enable(1, QLS_CMD_HELP_MODE, !qls_disable_help_shift_f1());
}

void qls_remove_funny_menu_item(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[81] = "";
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    // Looks for the first item with the mnemonic 1, such as "&1 Name", and turns it into a
    // separator in place. The other items keep their positions, and a second call no longer finds
    // that item.
    if (std::strstr(text, "&1") == nullptr) continue;
    ModifyMenu(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    return;
  }
}
