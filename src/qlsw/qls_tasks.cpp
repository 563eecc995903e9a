// Supervisor requests about tasks and notices: the one background task of
// the program, an editor's compile request, assignment-change and fit
// notices passed to the tools that show them, the floorplan editor's locate,
// the assignment file open in a text editor, and help requests.

#include <string>

#include "genlib/ge_alloc.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

constexpr msg_id kCompileOtherProject = 0x51010008;  // Q/1/8
constexpr msg_id kAcfChangedInEditor = 0x53010023;   // S/1/35

// The background types in the order QLSM_IS_TASK_RUNNING asks them.
constexpr int kBackgroundTypes[] = {4, 5, 11, 6, 12};

// Reaches the windows of background module types only, with the type of the task in wparam. The
// callback returns true each time, so a tool's reply cannot cut the round short.
void tell_background_tools(UINT code, int type) {
  qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
    if (qls_is_background_application(qls_record_module_type(r)))
      qls_send_message(r->window, code, static_cast<WPARAM>(type), 0);
    return true;
  });
}

// Sends the code to every window of one module type, highest id first,
// stopping at the first that answers 0.
void notify_type(int type, UINT code, WPARAM wparam, LPARAM lparam) {
  qls_for_each_tool_window(true, [&](std::uint16_t, iapp_rec* r) {
    if (qls_record_module_type(r) != type) return true;
    return qls_send_message(r->window, code, wparam, lparam) != 0;
  });
}

// The buffer starts empty, so the result is an empty string if no path is written. The text is
// copied into the returned string before the local buffer goes away.
std::string root_path_of(std::intptr_t hierarchy_id) {
  char path[QLS_PATH_SIZE] = "";
  hrw_get_full_path_name(hrw_get_root_id(qls_hid(hierarchy_id)), path, sizeof path);
  return path;
}

// May the editor's compile request go on?  An editor outside the project
// asks to make its root the project.
bool compile_may_go_on(const iapp_rec* r, const std::string& root) {
  // Inside the project tree no question is needed, and only an untitled root stops the request.
  if (hrw_is_in_design_tree(qls_hid(r->hierarchy_id))) return !ge_is_untitled_name(root.c_str());
  // An untitled root has no file that could become the project, so the user is not asked at all.
  if (ge_is_untitled_name(root.c_str())) return false;
  const int answer = qls_ask(kCompileOtherProject, root.c_str());
  if (answer == MSG_ANSWER_OK) {
    qls_design_change(root.c_str());
    return true;
  }
  // Cancel and lack of memory refuse quietly. Any other unexpected answer is reported as well, and
  // all of them stop the compile.
  if (answer != MSG_ANSWER_CANCEL && answer != MSG_NO_MEMORY)
    qls_internal_error("Internal Error: Failed to process (%d)", answer);
  return false;
}

void start_compile(int mode, HWND editor) {
  const iapp_rec* r = qls_window_to_iapp_rec(editor);
  const std::string root = root_path_of(r->hierarchy_id);
  if (!compile_may_go_on(r, root)) return;
  // The tree is tested again because compile_may_go_on() may just have changed the project. If the
  // user agreed but the editor's file is still outside the tree, the request ends here.
  if (!hrw_is_in_design_tree(qls_hid(r->hierarchy_id)) || ge_is_untitled_name(root.c_str())) {
    qls_internal_error("Internal Error: Cannot compile non-project file(s).");
    return;
  }
  // The file is offered for saving before the compiler is invoked, and an answer of 0 drops the
  // request silently. The window's path is read only afterwards, as saving may have given an
  // untitled file its name.
  if (qls_query_file_save(editor) == 0) return;
  if (ge_is_untitled_name(qls_window_path(editor))) {
    qls_internal_error("Internal Error: Cannot compile non-project file(s).");
    return;
  }
  const iapp_rec* compiler = qls_get_iapp_rec_ptr(qls_invoke_compiler());
  if (compiler == nullptr || compiler->window == nullptr) return;
  if (qls_task_is_running()) {
    qls_internal_error("Internal Error: Background task already running.");
    return;
  }
  // Posted, so this returns before the compiler handles the request. The hierarchy id travels by
  // value and needs no record kept alive.
  qls_post_message(compiler->window, QLSM_COMPILE, static_cast<WPARAM>(mode), static_cast<LPARAM>(r->hierarchy_id));
}

}  // namespace

// --- Background task ------------------------------------------------------------------------------

int qls_task_is_running() {
  // Asks through the frame with type 1, meaning any background type, and reduces the answer to 0
  // or 1.
  return SendMessageA(qls_get_frame_window(), QLSM_IS_TASK_RUNNING, 1, 0) != 0 ? 1 : 0;
}

// A background type answers for itself, and 1 answers for all of them together. The listed
// foreground types give 0 quietly, while an unknown type also gives 0 but is reported.
int qls_msg_is_task_running(int module_type) {
  if (qls_is_background_application(module_type)) return qls_get_task_running(module_type);
  if (module_type == 1) {
    for (int type : kBackgroundTypes)
      if (qls_get_task_running(type)) return 1;
    return 0;
  }
  if (module_type == 2 || module_type == 3 || module_type == 7 || module_type == 8 || module_type == 13) return 0;
  qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_msg_is_task_running", 0);
  return 0;
}

void qls_msg_task_begin(int module_type) {
  if (!qls_is_background_application(module_type)) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_msg_task_begin", module_type);
  } else if (qls_msg_is_task_running(1)) {
    qls_internal_error("Internal Error: Background task already running.");
  } else {
    // The flag is set before the tools are told, so a tool that asks while handling
    // QLSM_TASK_BEGIN already sees the task running.
    qls_set_task_running(module_type, 1);
    if (module_type == MAPP_TYPE_COMPILER) hrw_save_project_assignments(0);
    tell_background_tools(QLSM_TASK_BEGIN, module_type);
  }
  qls_enable_system_tools();
}

void qls_msg_task_end(int module_type) {
  if (!qls_is_background_application(module_type)) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_msg_task_end", module_type);
  } else if (!qls_msg_is_task_running(1)) {
    qls_internal_error("Internal Error: No background task running.");
  } else {
    qls_set_task_running(module_type, 0);
    qls_set_save_project(0);
    // Only the flag of the given type was cleared. If type 4 is running and an end arrives for
    // type 5, the flag of 4 is still set and is reported here, yet the tools are still told that 5
    // ended.
    if (qls_msg_is_task_running(1)) qls_internal_error("Internal Error: Background task already running.");
    tell_background_tools(QLSM_TASK_END, module_type);
  }
  qls_enable_system_tools();
}

// --- Requests of the tools -----------------------------------------------------------------------

void qls_msg_isp_edit(int kind) {
  // Accepts 1, 2, 4, 5, 6 and 7. Kinds 6 and 7 also reach floorplan editors that have an entry
  // function; the kind itself is not sent on.
  if (kind < 1 || kind > 7 || kind == 3) {
    qls_internal_error("Illegal assignment type in \"%s\"", "qls_msg_isp_edit");
    return;
  }
  const bool floorplans = kind == 6 || kind == 7;
  qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
    const int type = qls_record_module_type(r);
    const mapp_rec* m = qls_get_mapp_rec_ptr(r->mapp_id);
    if (type == MAPP_TYPE_EDITOR ||
        (floorplans && type == MAPP_TYPE_FLOORPLAN_EDITOR && m != nullptr && m->entry_proc != nullptr))
      qls_send_message(r->window, QLSM_ISP_EDIT, 0, 0);
    return true;
  });
}

// The answer is 0 on every path, so the sender cannot learn from it whether a compile was started.
LRESULT qls_msg_compile(int mode) {
  if (mode != QLS_COMPILE_INCLUDE_FILE && mode != QLS_COMPILE_DEFAULT_SYMBOL) {
    qls_internal_error("Internal Error: Bad compile flag in %s(%d).", "qls_msg_compile", mode);
    return 0;
  }
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active == nullptr) return 0;
  if (qls_window_module_type(active) != MAPP_TYPE_EDITOR) {
    qls_internal_error("Internal Error: Unexpected non-editor application in %s", "qls_msg_compile()");
    return 0;
  }
  start_compile(mode, active);
  return 0;
}

// Through notify_type(), a window that answers 0 keeps the notice from the remaining windows of
// its type.
void qls_msg_fit_update() { notify_type(MAPP_TYPE_FLOORPLAN_EDITOR, QLSM_FIT_UPDATE, 0, 0); }

void qls_msg_names_db_update(WPARAM wparam, LPARAM lparam) {
  notify_type(MAPP_TYPE_FLOORPLAN_EDITOR, QLSM_NAMES_DB_UPDATE, wparam, lparam);
}

void qls_msg_l2p_update(WPARAM wparam, LPARAM lparam) {
  notify_type(MAPP_TYPE_PROGRAMMER, QLSM_L2P_UPDATE, wparam, lparam);
}

void qls_msg_fled_locate(UINT code, WPARAM wparam, LPARAM lparam) {
  qls_hourglass busy;
  HWND window = nullptr;
  // An open floorplan editor is reused and brought to the front; a new one is created only if none
  // is found.
  if (const iapp_rec* r = qls_get_iapp_rec_ptr(qls_mapp_type_to_iapp_id(MAPP_TYPE_FLOORPLAN_EDITOR)); r != nullptr) {
    window = r->window;
    qls_mdi_child_activate(window);
  } else {
    window = qls_msg_create_app(MAPP_TYPE_FLOORPLAN_EDITOR, 0);
  }
  if (window == nullptr) return;
  qls_send_message(window, code, wparam, lparam);
  // Runs after the locate message, so a minimised editor is opened to show the place found.
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
}

int qls_is_acf_ted_edit(std::intptr_t hierarchy_id, int tell) {
  // The window that has the assignment file itself: the design's window may
  // hold the same hierarchy id.
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_acf_editor_iapp_id(hierarchy_id));
  if (r == nullptr || !r->is_file_loaded) return 0;
  const LRESULT reply =
      qls_send_file_message(r->window, QLSM_FILE_MODIFIED, r->hierarchy_id, qls_window_path(r->window));
  // The high word of the reply says whether the text was modified: 0x00010000 counts as changed,
  // 0x00000001 does not. The tell flag decides only about the message and the activation, not
  // about the result.
  if (HIWORD(reply) == 0) return 0;
  if (tell) {
    qls_message(kAcfChangedInEditor);
    qls_mdi_child_activate(r->window);
  }
  return 1;
}

void qls_msg_tool_dblclk(WPARAM button, LPARAM lparam) {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active != nullptr) qls_send_message(active, QLSM_TOOL_DBLCLK, button, lparam);
}

// The kind decides what lparam means, and the topic pointer is used only by kinds 3, 4, 5 and 9.
// Kind 6 has no case, so it is reported like any number out of range.
void qls_msg_help(int kind, LPARAM lparam) {
  char* topic = reinterpret_cast<char*>(lparam);
  switch (kind) {
    case 1: {
      HWND active = nullptr;
      qls_mdi_get_active(&active);
      if (active != nullptr) qls_send_message(active, QLSM_HELP, 1, lparam);
      return;
    }
    // Context help clicked on the frame's own area (the empty client behind
    // the tools' windows, which no tool answers for): the help's contents,
    // whose first page is about this window.
    case 2:
      hlp_display_index();
      return;
    case 3:
    case 4:
    case 9: hlp_process_show_help_message(kind, topic); return;
    case 5: {
      char buffer[101];
      hlp_process_select_help_message(kind, topic, buffer, sizeof buffer);
      return;
    }
    case 7: hlp_process_init_help_message(); return;
    case 8: hlp_process_stop_timer_message(); return;
    case 10: qls_enable_system_tools(); return;
    default: qls_internal_error("Internal Error: Illegal help message type (%d).", kind);
  }
}
