// The external-control bridge.  A missing export is not an error of the
// program: a box says so while the frame window is visible (a hidden run
// stays silent) and the call carries on.

#include "genlib/ge_eci.h"

#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "mw/mw_lib.h"
#include "mw/mw_win.h"

int current_ge_eci_present = 0;

namespace {

constexpr UINT kQlsmGetInstance = 1031;

// The export name of the controlling module, or null after the box.
FARPROC find_export(const char* name, const char* box_text, const char* caption) {
  FARPROC proc = GetProcAddress(ge_eci_get_qs2_dll_handle(), name);
  if (proc == nullptr && ge_mdi_frame_window != nullptr && IsWindowVisible(ge_mdi_frame_window)) {
    MessageBoxA(nullptr, box_text, caption, MB_OK);
  }
  return proc;
}

int ask(const char* name, const char* box_text, const char* caption) {
  auto proc = reinterpret_cast<ge_eci_query_proc>(find_export(name, box_text, caption));
  return proc != nullptr ? proc() : 0;
}

}  // namespace

int ge_eci_present(HWND window) {
  if (ge_in_command_line_mode()) return 0;
  return ge_send_message(window, kQlsmGetInstance, GE_ECI_MODULE, 0) != 0 ? 1 : 0;
}

HINSTANCE ge_eci_get_qs2_dll_handle() {
  return reinterpret_cast<HINSTANCE>(ge_send_message(ge_mdi_frame_window, kQlsmGetInstance, GE_ECI_MODULE, 0));
}

int ge_eci_event(int event, std::intptr_t first, std::intptr_t second) {
  auto proc = reinterpret_cast<ge_eci_event_proc>(find_export(
      "qs2_internal_event_handler", "failed geting ProcAddr for QS2_INTERNAL_EVENT_HANDLER", "ge_eci_event"));
  if (proc != nullptr) proc(event, first, second);
  return event;
}

msg_handle ge_eci_set_message_handle(msg_handle handle) {
  auto proc = reinterpret_cast<ge_eci_handle_proc>(find_export(
      "qs2_set_message_handle", "failed geting ProcAddr for QS2_SET_MESSAGE_HANDLE", "ge_eci_set_message_handle"));
  if (proc != nullptr) proc(handle);
  return handle;
}

int ge_eci_quellis_run_hidden() {
  return ask("qs2_quellis_run_hidden", "failed geting ProcAddr for QS2_QUELLIS_RUN_HIDDEN_PROC",
             "ge_eci_quellis_run_hidden");
}

int ge_eci_compiler_run_wait() {
  return ask("qs2_compiler_run_wait", "failed geting ProcAddr for QS2_COMPILER_RUN_WAIT", "ge_eci_compiler_run_wait");
}

int ge_eci_ignore_user_assign() {
  return ask("qs2_get_ignore_all_user_assign", "failed geting ProcAddr for QS2_GET_IGNORE_ALL_USER_ASSIGN",
             "ge_eci_ignore_user_assign");
}

int ge_eci_self_register(int flag) {
  current_ge_eci_present = flag;
  return flag;
}
