// The dispatcher of supervisor messages (the frame's codes WM_USER to
// WM_USER+61), the handling of one queued message and the yield that
// modules' long loops call to keep the program alive.

#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

// Holds the instance from the wparam of the latest QLSM_MDI_CHILD_CREATE, and null before the
// first one. A later activation hands on this value, so it belongs to the child created last,
// whichever window is being activated. Destroying a child leaves it unchanged.
HINSTANCE last_registered_instance = nullptr;

// The lparam must be the address of a live file_msg_rec. The record is read in place through the
// reference, so the sender has to keep it alive until the message is answered.
const file_msg_rec& file_record(LPARAM lparam) { return *reinterpret_cast<const file_msg_rec*>(lparam); }

// Requests for the timing analyzer: opened (minimised when another tool was
// in front) and handed the same message.
void forward_to_timing_analyzer(UINT code, WPARAM wparam, LPARAM lparam) {
  // The active window is noted before the analyzer is invoked, because invoking it may change
  // which window is active and the test further down needs the earlier one.
  HWND before = nullptr;
  qls_mdi_get_active(&before);
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_invoke_timing_analyzer());
  if (r == nullptr || r->window == nullptr) return;
  // A prediction is posted instead of sent, and only while no background task runs. This branch
  // returns early, so a prediction request never minimises the analyzer.
  if (code == QLSM_TA_PREDICT) {
    if (qls_task_is_running()) qls_internal_error("Internal Error: Background task already running.");
    else qls_post_message(r->window, code, wparam, lparam);
    return;
  }
  // With no window active before, or with the analyzer itself in front, its window keeps its
  // present state.
  if (before != nullptr && before != r->window) ShowWindow(r->window, SW_MINIMIZE);
  qls_send_message(r->window, code, wparam, lparam);
}

LRESULT window_result(HWND window) { return reinterpret_cast<LRESULT>(window); }

// The codes that act on files, tools and projects.
bool dispatch_tools(UINT code, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // Both names are views of the same lparam, and only the code tells which one is valid. The casts
  // read no memory, so making both up front is harmless.
  HWND window = reinterpret_cast<HWND>(lparam);
  const char* text = reinterpret_cast<const char*>(lparam);
  switch (code) {
    case QLSM_CLOSE: qls_msg_close(static_cast<int>(wparam), window); return true;
    case QLSM_DESIGN_CHANGE: *result = qls_msg_design_change(text); return true;
    case QLSM_QUERY_DESIGN_CHANGE: *result = qls_msg_design_change_query(text); return true;
    // Only the low 16 bits of wparam form the id: 0x12345 would be looked up as 0x2345.
    case QLSM_GET_INSTANCE:
      *result = reinterpret_cast<LRESULT>(qls_msg_get_instance(static_cast<std::uint16_t>(wparam & 0xFFFF)));
      return true;
    case QLSM_MDI_CHILD_ACTIVATE:
      qls_msg_mdi_child_activate(last_registered_instance, static_cast<int>(wparam), window);
      return true;
    case QLSM_MDI_CHILD_CREATE:
      // Stored before the create handling runs, so code called from there already gets the new
      // instance.
      last_registered_instance = reinterpret_cast<HINSTANCE>(wparam);
      qls_msg_mdi_child_create(window);
      return true;
    case QLSM_MDI_CHILD_DESTROY: qls_msg_mdi_child_destroy(window); return true;
    case QLSM_GET_MODULE_ID: *result = qls_msg_get_module_id(); return true;
    case QLSM_CREATE_APP:
      *result = window_result(qls_msg_create_app(static_cast<int>(wparam), static_cast<int>(lparam)));
      return true;
    case QLSM_GET_ACTIVE_PREFIX: qls_msg_get_active_prefix(reinterpret_cast<char*>(lparam)); return true;
    case QLSM_SYSCOLORCHANGE: qls_color_change(0); return true;
    case QLSM_GET_ACTIVE_WINDOW: *result = window_result(qls_msg_get_active_window()); return true;
    default: return false;
  }
}

// No code in this group uses wparam: the arguments come through lparam, mostly as a record, and
// the project save query needs none.
bool dispatch_files(UINT code, WPARAM, LPARAM lparam, LRESULT* result) {
  switch (code) {
    case QLSM_CHANGE_HRW_ID: {
      const auto& change = *reinterpret_cast<const hierarchy_change_rec*>(lparam);
      *result = qls_msg_change_hrw_id(change.old_id, change.new_id);
      return true;
    }
    case QLSM_LOAD_FILE:
      *result = qls_msg_load_file(file_record(lparam).hierarchy_id, file_record(lparam).path);
      return true;
    case QLSM_LOCATE: qls_msg_locate(reinterpret_cast<const hrw_location*>(lparam)); return true;
    case QLSM_SAVE_FILE: *result = qls_msg_save_file(file_record(lparam).path); return true;
    case QLSM_UNLOAD_FILE:
      *result = qls_msg_unload_file(file_record(lparam).hierarchy_id, file_record(lparam).path);
      return true;
    case QLSM_QUERY_FILE_SAVE: *result = qls_msg_query_file_save(file_record(lparam).path); return true;
    case QLSM_QUERY_PROJECT_SAVE: *result = qls_query_project_save(); return true;
    case QLSM_PRINT:
      qls_msg_print(code, file_record(lparam).hierarchy_id, file_record(lparam).path);
      return true;
    default: return false;
  }
}

bool dispatch_requests(HWND frame, UINT code, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (code) {
    case QLSM_HELP: qls_msg_help(static_cast<int>(wparam), lparam); return true;
    case QLSM_YIELD: *result = qls_msg_yield(); return true;
    case QLSM_COMPILE: *result = qls_msg_compile(static_cast<int>(wparam)); return true;
    // The code is passed along so that the analyzer can tell the five requests apart. The result
    // stays 0, whether or not the request got through.
    case QLSM_TA_SOURCE:
    case QLSM_TA_DEST:
    case QLSM_TA_CUTOFF:
    case QLSM_TA_CLEAR:
    case QLSM_TA_PREDICT: forward_to_timing_analyzer(code, wparam, lparam); return true;
    // The wparam is a module type, or 1 to ask about any background task, which is what
    // qls_task_is_running() sends.
    case QLSM_IS_TASK_RUNNING: *result = qls_msg_is_task_running(static_cast<int>(wparam)); return true;
    case QLSM_TASK_BEGIN: qls_msg_task_begin(static_cast<int>(wparam)); return true;
    case QLSM_TASK_END: qls_msg_task_end(static_cast<int>(wparam)); return true;
    case QLSM_ISP_EDIT: qls_msg_isp_edit(static_cast<int>(wparam)); return true;
    case QLSM_FIT_UPDATE: qls_msg_fit_update(); return true;
    case QLSM_CONVERT_OLD: SendMessageA(frame, WM_COMMAND, QLS_CMD_CONVERT_OLD, 0); return true;
    case QLSM_NAMES_DB_UPDATE: qls_msg_names_db_update(wparam, lparam); return true;
    case QLSM_FLED_LOCATE: qls_msg_fled_locate(code, wparam, lparam); return true;
    // The order is turned round here: lparam carries the hierarchy id and wparam the flag for
    // telling the user.
    case QLSM_ACF_TED_EDIT:
      *result = qls_is_acf_ted_edit(static_cast<std::intptr_t>(lparam), static_cast<int>(wparam));
      return true;
    case QLSM_TOOL_DBLCLK: qls_msg_tool_dblclk(wparam, lparam); return true;
    case QLSM_L2P_UPDATE: qls_msg_l2p_update(wparam, lparam); return true;
    default: return false;
  }
}

}  // namespace

HINSTANCE qls_get_last_registered_instance() { return last_registered_instance; }

// The three groups are tried in turn, and the first that knows the code ends the search.
// QLSM_PRINT, for example, is refused by dispatch_tools, handled by dispatch_files and never
// reaches dispatch_requests. Handlers without an answer leave the result at 0.
LRESULT qls_process_system_message(HWND frame, UINT code, WPARAM wparam, LPARAM lparam) {
  if (code == QLSM_FIRST || code == QLSM_CANCEL_MODE || code == QLSM_NO_SENDER) return 0;
  LRESULT result = 0;
  if (dispatch_tools(code, wparam, lparam, &result) || dispatch_files(code, wparam, lparam, &result) ||
      dispatch_requests(frame, code, wparam, lparam, &result))
    return result;
  qls_internal_error("Internal Error: Unprocessed QLSM_...(%d)", static_cast<int>(code));
  return 0;
}

// Each translator that takes the message ends its handling, otherwise one keystroke would act
// twice. The system table is asked before the other accelerator table, so it wins when both define
// the same key. A null table is skipped.
void qls_dispatch_message(MSG* message) {
  if (qls_translate_mdi_sys_accel(qls_get_client_window(), message)) return;
  HWND frame = qls_get_frame_window();
  if (qls_get_system_accelerators() != nullptr &&
      qls_translate_accelerator(frame, qls_get_system_accelerators(), message))
    return;
  if (qls_get_accelerators() != nullptr && qls_translate_accelerator(frame, qls_get_accelerators(), message)) return;
  if (hlp_translate_message(message)) return;
  TranslateMessage(message);
  DispatchMessage(message);
}

// Empties the calling thread's queue without waiting for new messages. Handlers run inside the
// caller's loop, so the caller's data can change, or its code be entered again, during a yield.
LRESULT qls_msg_yield() {
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    // PM_REMOVE has already taken the quit out of the queue. After it is posted again the loop
    // must stop, or the next PeekMessage would fetch the same quit over and over.
    if (message.message == WM_QUIT) {
      // The program is ending: the main loop must see the quit too.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    qls_dispatch_message(&message);
  }
  return 0;
}
