// The frame's WM_COMMAND: the shell's own commands (opening a tool, the
// project commands, the assignment and option dialogs, the Window commands,
// help and the hidden accelerator commands) and the tools' command ids,
// which go to the active tool window.  The file commands are in
// qls_cmd_file.cpp.

#include <string>
#include <strings.h>

#include "arcw/arc.h"
#include "asgw/asg.h"
#include "bak/bak.h"
#include "clrw/clr.h"
#include "ffdw/ffd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asgload.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "hrw/hrw_subtree.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"
#include "tlmw/tlm.h"

namespace {

// Offers each command id to a chain of handlers until one claims it: the tool-opening range, the
// fixed shell ids, the project, assign, options, window and help groups, then the range posted to
// the active MDI child, and last the default frame procedure. Commands that run a tool first
// settle which file is the project, save it, and start or find the tool before handing it a
// request. A running background task blocks them, and that test is repeated just before the
// handover because the earlier steps take time. Opening a tool prefers a window that already
// exists over a new one.
constexpr msg_id kMakeFileProject = 0x50010006;  // P/1/6
constexpr msg_id kConverted = 0x53010022;        // S/1/34
constexpr msg_id kVersion = 0x5301000A;          // S/1/10
constexpr msg_id kToolVersion = 0x5301000B;      // S/1/11

bool titled() { return !ge_is_untitled_name(qls_get_project_name()); }

// --- Project commands -------------------------------------------------------------------------------

// Whether the active editor's file becomes the project first: an untitled
// file does; a design file outside the project asks.  False for Cancel.
bool settle_project_file() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  // With no editor in front there is no file to promote, so the current project stands and the
  // caller goes on.
  if (active == nullptr || qls_window_module_type(active) != MAPP_TYPE_EDITOR) return true;
  const iapp_rec* r = qls_window_to_iapp_rec(active);
  char path[QLS_PATH_SIZE];
  ge_strncpy(path, qls_window_path(active), sizeof path);
  const bool untitled = ge_is_untitled_name(path) != 0;
  const int design_type = untitled ? 0 : ffd_get_finfo_design_type(hrw_get_file_type(path));
  // Holds for a titled design file, types 1 to 12, that the design tree lacks. Type 3 outside the
  // tree leads to the question; type 0, type 13 or a file already in the tree leaves the project
  // as it is.
  const bool outside = !untitled && !hrw_is_in_design_tree(qls_hid(r->hierarchy_id)) && design_type >= 1 &&
                       design_type <= 12;
  if (!untitled && !outside) return true;
  // An untitled file counts as a yes without a question, so its only way to fail is a zero from
  // qls_project_set_to_current_file.
  const int answer = untitled ? MSG_ANSWER_YES : qls_ask(kMakeFileProject, path, path);
  if (answer == MSG_ANSWER_YES) return qls_project_set_to_current_file() != 0;
  if (answer == MSG_ANSWER_NO) return true;
  // An answer other than yes, no or cancel is reported and then handled like Cancel, so the caller
  // stops.
  if (answer != MSG_ANSWER_CANCEL) qls_internal_error("Internal Error: Failed to process (%d)", answer);
  return false;
}

// The order matters: settling can replace the project, so the title is tested afterwards and the
// save applies to the project just chosen. The first step that fails ends the chain.
bool saved_for_tool() { return settle_project_file() && titled() && qls_project_save() != 0; }

// Posts the request to the tool's window unless a task runs by now.
void post_to_tool(std::uint16_t iapp_id, UINT code, WPARAM wparam, LPARAM lparam) {
  const iapp_rec* r = qls_get_iapp_rec_ptr(iapp_id);
  if (r == nullptr || r->window == nullptr) return;
  // Callers test this before they save and start the tool; a task may have begun since, so it is
  // tested again here. The request is posted, so the command returns without waiting for the
  // tool's run.
  if (qls_task_is_running()) qls_internal_error("Internal Error: Background task already running.");
  else qls_post_message(r->window, code, wparam, lparam);
}

void save_and_run(UINT code, WPARAM mode, bool simulate) {
  qls_hourglass busy;
  // The task test comes first so that nothing is saved, and no question is asked, while a task
  // runs.
  if (qls_task_is_running() || !saved_for_tool()) return;
  // The tool is invoked only after the save has succeeded. Invoking it yields the instance id that
  // post_to_tool turns into a window.
  post_to_tool(simulate ? qls_invoke_simulator() : qls_invoke_compiler(), code, mode, 0);
}

void convert_old_project() {
  qls_invoke_compiler();
  hdb_project* project = hdb_current_project();
  int found = 0;
  // The settings are converted before the project itself. If there is no project or this step
  // fails, the command ends without a message; success is announced only when both steps worked.
  if (project == nullptr || !bak_convert_old_ini(project, 3, &found)) return;
  if (bak_convert_old_project(project, 3)) qls_message(kConverted);
}

void project_command(UINT id) {
  const bool busy = qls_task_is_running() != 0;
  if (id == QLS_CMD_PROJECT_NAME && !busy) qls_dlg_project_name();
  if (id == QLS_CMD_PROJECT_SET_CURRENT && !busy) qls_project_set_to_current_file();
  // The offset from the first recent id is the slot number, counted from 0: QLS_CMD_FIRST_RECENT +
  // 2 switches to slot 2.
  if (id >= QLS_CMD_FIRST_RECENT && id < QLS_CMD_FIRST_RECENT + QLS_PROJECT_SLOTS && !busy) {
    qls_hourglass hourglass;
    qls_project_name_change(id - QLS_CMD_FIRST_RECENT);
  }
}

// The project commands that need a titled project.
void titled_command(UINT id, HWND frame) {
  // Whatever is not one of the first two ids is taken as archive, here and in the last branch
  // below. This fits the three ids fixed_command sends; a fourth would need its own case in both
  // places.
  const char* what = id == QLS_CMD_PROJECT_BACK_ANNOTATE       ? "back-annotate"
                     : id == QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS ? "clear assignments"
                                                               : "archive";
  if (!titled()) {
    qls_internal_error("Internal Error: Project must be titled in order to %s.", what);
    return;
  }
  if (id == QLS_CMD_PROJECT_BACK_ANNOTATE) asg_back_annotate_dlg_box(nullptr, frame);
  else if (id == QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS) asg_clear_assignments_dlg_box(nullptr, frame);
  else arc_dlg_archive_design(frame, qls_get_project_name());
}

// --- Assign, Options, Window, Help ----------------------------------------------------------------

bool assign_command(UINT id, HWND frame) {
  // True means the id belongs to this group, whatever came of the dialog; false lets fixed_command
  // offer it to the next group. The other group handlers keep the same contract.
  switch (id) {
    case 7680: asg_device_dlg_box(nullptr, 1, frame); return true;
    case 7681: asg_pin_loc_chip_dlg_box(nullptr, frame); return true;
    case 7682: asg_timing_specs_dlg_box(nullptr, frame); return true;
    case 7683: asg_clique_dlg_box(nullptr, frame); return true;
    case 7684: asg_logic_options_dlg_box(nullptr, frame); return true;
    case 7685: asg_probe_dlg_box(nullptr, frame); return true;
    case 7686: asg_cpins_dlg_box(nullptr, frame); return true;
    case 7687: asg_device_options_dlg_box(nullptr, 1, frame); return true;
    case 7688: asg_global_prj_parameters_dlg_box(nullptr, frame); return true;
    case 7689: asg_gtime_dlg_box(nullptr, frame); return true;
    case 7690: asg_global_logic_synthesis_dlg_box(nullptr, frame); return true;
    case 7691: asg_ignore_assignments_dlg_box(nullptr, frame); return true;
    case 7692: asg_clear_assignments_dlg_box(nullptr, frame); return true;
    case 7693: asg_back_annotate_dlg_box(nullptr, frame); return true;
    case QLS_CMD_CONVERT_OLD: convert_old_project(); return true;
    default: return false;
  }
}

bool options_and_window_command(UINT id, HWND frame) {
  // Tiling, cascading and arranging icons are messages of the MDI client, so they go to this
  // window and not to the frame.
  HWND client = qls_get_client_window();
  switch (id) {
    case QLS_CMD_USER_LIBRARIES: hrw_cmd_user_libraries(0); return true;
    case QLS_CMD_COLOR_PALETTE: {
      qls_hourglass busy;
      if (const int changed = clr_w_dlg_opt_color(); changed != 0) qls_color_change(changed);
      return true;
    }
    case QLS_CMD_PREFERENCES: {
      qls_hourglass busy;
      qls_dlg_preferences(frame);
      return true;
    }
    case QLS_CMD_NEW_WINDOW: qls_cmd_new_window(); return true;
    case QLS_CMD_TILE_HORIZONTALLY: qls_send_message(client, WM_MDITILE, MDITILE_HORIZONTAL, 0); return true;
    case QLS_CMD_TILE_VERTICALLY: qls_send_message(client, WM_MDITILE, MDITILE_VERTICAL, 0); return true;
    case QLS_CMD_CASCADE: qls_send_message(client, WM_MDICASCADE, 0, 0); return true;
    case QLS_CMD_ARRANGE_ICONS: qls_send_message(client, WM_MDIICONARRANGE, 0, 0); return true;
    default: return false;
  }
}

// Help topics by command id from 12292: prefixed ones first, then plain ones.
const char* const kPrefixedTopics[] = {"index", "introduction", "basic tools", "commands",
                                       "procedures", "golden rules", "shortcuts"};
// Position is the mapping: help_command subtracts 12299, so 12304 gives index 5, "devices &
// adapters". The array has 11 entries for ids 12299 to 12309; adding or moving one means changing
// the range test and the menu ids too. The prefixed array works alike with 7 entries from 12292.
const char* const kPlainTopics[] = {"ohdl",     "vhdl",     "megafunctions", "macrofunctions", "primitives",
                                    "devices & adapters", "messages", "glossary", "readme", "new_features",
                                    "helphowto"};

bool help_command(UINT id, HWND frame) {
  if (id == QLS_CMD_HELP_CONTEXT) hlp_display_prefixed_help_topic("context");
  else if (id == QLS_CMD_HELP_MODE) {
    ge_show_cursor(1);
    hlp_toggle_help_mode();
  } else if (id == QLS_CMD_HELP_SEARCH) hlp_search_help_topic();
  else if (id == 12291) hlp_display_index();
  else if (id >= 12292 && id <= 12298) hlp_display_prefixed_help_topic(kPrefixedTopics[id - 12292]);
  else if (id >= 12299 && id <= 12309) hlp_display_help_topic(kPlainTopics[id - 12299]);
  else if (id == 12310) hlp_display_help_on_help();
  else if (id == QLS_CMD_HELP_ABOUT) qls_dlg_about(frame);
  else return false;
  return true;
}

bool fixed_command(UINT id, HWND frame) {
  switch (id) {
    case QLS_CMD_FULL_VERSION: qls_cmd_full_version(); return true;
    case QLS_CMD_DEBUG: qls_cmd_debug(); return true;
    // Posted, so the close is handled after this command has returned.
    case QLS_CMD_FORCED_CLOSE: qls_post_message(frame, QLSM_CLOSE, 1, 0); return true;
    case QLS_CMD_SAVE_AND_CHECK: qls_cmd_project_save_and_check(); return true;
    case QLS_CMD_SAVE_AND_COMPILE: qls_cmd_project_sav_and_compile(); return true;
    case QLS_CMD_SAVE_AND_SIMULATE: qls_cmd_project_sav_and_simulat(); return true;
    case QLS_CMD_SAVE_COMPILE_AND_SIMULATE: qls_cmd_project_sav_comp_and_sim(); return true;
    case QLS_CMD_PROJECT_BACK_ANNOTATE:
    case QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS:
    case QLS_CMD_ARCHIVE: titled_command(id, frame); return true;
    case QLS_CMD_FILE_NEW: qls_cmd_file_new(); return true;
    case QLS_CMD_FILE_OPEN: qls_cmd_file_open(); return true;
    case QLS_CMD_FILE_DELETE: qls_delete_file(frame); return true;
    case QLS_CMD_FILE_RETRIEVE: qls_cmd_file_retrieve(); return true;
    case QLS_CMD_FILE_CLOSE: qls_cmd_file_close(); return true;
    case QLS_CMD_FILE_SAVE: qls_cmd_file_save(); return true;
    case QLS_CMD_FILE_SAVE_AS: {
      qls_hourglass busy;
      HWND active = nullptr;
      qls_mdi_get_active(&active);
      if (active != nullptr) qls_file_save_as(active);
      return true;
    }
    case QLS_CMD_FILE_INFO: qls_cmd_file_info(); return true;
    case QLS_CMD_PROJECT_TOP: hrw_cmd_project_top(); return true;
    case QLS_CMD_EXIT: {
      qls_hourglass busy;
      // Exit follows the path of a session end. The query is sent because its answer is needed at
      // once, and a zero keeps the program open. WM_ENDSESSION is only posted, so shutting down
      // starts after this handler has unwound.
      if (SendMessageA(frame, WM_QUERYENDSESSION, 0, 0) != 0) qls_post_message(frame, WM_ENDSESSION, 1, 0);
      return true;
    }
    default: break;
  }
  // The recent-project slots form a range, which the switch can't express without listing them, so
  // the project ids are tested here.
  if (id == QLS_CMD_PROJECT_NAME || id == QLS_CMD_PROJECT_SET_CURRENT ||
      (id >= QLS_CMD_FIRST_RECENT && id < QLS_CMD_FIRST_RECENT + QLS_PROJECT_SLOTS)) {
    project_command(id);
    return true;
  }
  // Evaluation stops at the first group that claims the id, so at most one of them acts on it.
  return assign_command(id, frame) || options_and_window_command(id, frame) || help_command(id, frame);
}

LRESULT dispatch(HWND frame, WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  // The upper bound follows the number of registered tools, hence a test at run time.
  // QLS_CMD_FIRST_TOOL + 3 opens master id 3.
  if (id >= QLS_CMD_FIRST_TOOL && id < QLS_CMD_FIRST_TOOL + qls_query_master_app_id()) {
    qls_cmd_activate_application(static_cast<std::uint16_t>(id - QLS_CMD_FIRST_TOOL));
    return 0;
  }
  if (fixed_command(id, frame)) return 0;
  // Reached only by ids that no shell group claimed, so a shell command keeps precedence over a
  // tool's. Both parameters are passed on unchanged, which preserves the notification code in the
  // high word. Without an active window the command is dropped.
  if (id >= QLS_CMD_FIRST_TOOL_COMMAND && id <= QLS_CMD_LAST_TOOL_COMMAND) {
    HWND active = nullptr;
    qls_mdi_get_active(&active);
    if (active != nullptr) qls_post_message(active, WM_COMMAND, wparam, lparam);
    return 0;
  }
  // Unclaimed ids must reach the MDI default procedure, which among other things activates a child
  // picked from the window list.
  return qls_def_frame_proc(frame, qls_get_client_window(), WM_COMMAND, wparam, lparam);
}

}  // namespace

LRESULT qls_process_command(HWND frame, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = dispatch(frame, wparam, lparam);
  tlm_api_update_status_bar("");
  return result;
}

// --- Tools --------------------------------------------------------------------------------------

namespace {

bool enum_activated = false;  // set when the enumeration found the tool's window

}  // namespace

BOOL qls_enum_check_application(HWND child, LPARAM mapp_id) {
  const iapp_rec* r = qls_window_to_iapp_rec(child);
  // EnumChildWindows also visits windows nested inside the tools, so those without a record or
  // with another master id are passed over. Returning TRUE continues the enumeration; the FALSE
  // below ends it at the first match.
  if (r == nullptr || r->mapp_id != static_cast<std::uint16_t>(mapp_id)) return TRUE;
  qls_mdi_child_activate(child);
  enum_activated = true;
  return FALSE;
}

void qls_cmd_activate_application(std::uint16_t mapp_id) {
  qls_hourglass busy;
  const mapp_rec* m = qls_get_mapp_rec_ptr(mapp_id);
  if (m == nullptr) return;
  // A tool limited to one copy is only brought forward once it is open. If the count says it is
  // open but no window is found, that is an internal error and no second copy is created.
  if (!m->attributes.multiple_copies && m->count >= 1) {
    bool found = false;
    qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
      if (r->mapp_id == mapp_id) qls_mdi_child_activate(r->window), found = true;
      return !found;
    });
    if (!found)
      qls_internal_error("Internal Error: Unable to activate the %s.", qls_get_string(m->attributes.name_string_id));
    return;
  }
  if (qls_get_iapp_count() > 0) {
    // The callback only ever sets this flag, so a value left from an earlier enumeration must be
    // reset first, or the function would return without opening anything.
    enum_activated = false;
    EnumChildWindows(qls_get_client_window(), qls_enum_check_application, mapp_id);
    if (enum_activated) return;
  }
  // No window exists yet. An editor starts on a fresh untitled file, named with the extension of
  // the first file type it edits if there is one; other tools are created by the frame.
  if (m->attributes.mapp_type == MAPP_TYPE_EDITOR) {
    std::string path = ge_generate_untitled_name();
    if (const char* ext = ge_get_file_ext(m->attributes.edits[0]); ext != nullptr) path += std::string(".") + ext;
    qls_open_file_in_new_editor(mapp_id, 0, path.c_str());
    return;
  }
  SendMessageA(qls_get_frame_window(), QLSM_CREATE_APP, static_cast<WPARAM>(m->attributes.mapp_type),
               static_cast<LPARAM>(m->attributes.editor_type));
}

void qls_cmd_project_save_and_check() { save_and_run(QLSM_COMPILE, QLS_COMPILE_SAVE_AND_CHECK, false); }
void qls_cmd_project_sav_and_compile() { save_and_run(QLSM_COMPILE, QLS_COMPILE_FULL, false); }
void qls_cmd_project_sav_and_simulat() { save_and_run(QLSM_START_SIMULATION, 0, true); }

void qls_cmd_project_sav_comp_and_sim() {
  if (qls_task_is_running() || !settle_project_file()) return;
  LRESULT compiled = 0;
  if (titled() && qls_project_save() != 0) {
    if (const iapp_rec* compiler = qls_get_iapp_rec_ptr(qls_invoke_compiler()); compiler != nullptr) {
      // Sent and not posted, because the simulation may start only once the compiler's reply is
      // known.
      if (qls_task_is_running()) qls_internal_error("Internal Error: Background task already running.");
      else compiled = qls_send_message(compiler->window, QLSM_COMPILE, QLS_COMPILE_BEFORE_SIMULATION, 0);
    }
  }
  // A reply of -1 ends the command before the simulator is invoked; other replies let it go on.
  if (compiled == -1) return;
  post_to_tool(qls_invoke_simulator(), QLSM_START_SIMULATION, 0, 0);
}

// --- Hidden commands ---------------------------------------------------------------------------------

void qls_cmd_full_version() {
  const char* stored = ge_get_cfg("FULL_VERSION");
  const bool had = stored != nullptr;
  char remembered[1001] = "";
  // Copied before the setting is overwritten, because the old value, up to 1000 characters, has to
  // be put back at the end.
  if (had) ge_strncpy(remembered, stored, sizeof remembered);
  // The setting stays on while the version texts are fetched below, so code that reads it during
  // those calls sees the full-version mode.
  ge_put_cfg("FULL_VERSION", "on");
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active != nullptr) {
    const mapp_rec* m = qls_window_to_mapp_rec(active);
    const char* name = m != nullptr ? qls_get_string(m->attributes.name_string_id) : nullptr;
    const char* answer = reinterpret_cast<const char*>(qls_send_message(active, QLSM_GET_VERSION, 0, 0));
    char version[1001];
    ge_strncpy(version, answer != nullptr ? answer : "Version ???", sizeof version);
    qls_message(kToolVersion, "Quellis", qls_version_text(), name != nullptr ? name : "", version);
  } else {
    qls_message(kVersion, "Quellis", qls_version_text());
  }
  // Every path must reach this line, or "on" would outlast the command. Null is passed when no
  // value was stored before.
  ge_put_cfg("FULL_VERSION", had ? remembered : nullptr);
}

void qls_cmd_debug() {
  const char* key = ge_get_cfg("QLS2_HOT_KEY_DEBUG");
  // The key works only if the configuration entry is "on" in any letter case; otherwise the
  // command does nothing and says nothing.
  if (key == nullptr || strcasecmp(key, "on") != 0) return;
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  const mapp_rec* m = active != nullptr ? qls_window_to_mapp_rec(active) : nullptr;
  if (m != nullptr && m->debug_proc != nullptr) m->debug_proc();
}
