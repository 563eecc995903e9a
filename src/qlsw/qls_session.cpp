// The message loop and the end of a windowed session: every tool and then
// the user are asked whether the program may end; the tool windows are
// closed (editors unload their files first), repeatedly while some remain;
// then the frame goes, and with it help, the names database, the modules in
// exit order and the shell's memory.

#include <algorithm>
#include <strings.h>
#include <vector>

#include "genlib/ge_cfg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

constexpr msg_id kCloseQuestion = 0x51010009;  // Q/1/9

bool destroyed = false;

// A burst of mouse moves reaches the window as its last move only.
bool superseded_mouse_move(const MSG& message) {
  if (message.message != WM_MOUSEMOVE) return false;
  MSG next;
  return PeekMessage(&next, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) &&
         next.message == WM_MOUSEMOVE;
}

// Every tool window may refuse; an editor's file is asked about once.
int tools_allow_end() {
  int allowed = 1;
  if (qls_get_iapp_count() == 0) return allowed;
  std::vector<qls_string_id> asked;
  qls_for_each_tool_window(true, [&](std::uint16_t, iapp_rec* r) {
    if (qls_record_module_type(r) != MAPP_TYPE_EDITOR) {
      allowed = qls_send_message(r->window, QLSM_CLOSE_QUERY, 0, 0) != 0 ? 1 : 0;
    } else if (std::find(asked.begin(), asked.end(), r->pathname_string_id) == asked.end()) {
      const qls_string_id path = r->pathname_string_id;
      allowed = qls_query_editor_close(r->window);
      asked.push_back(path);
    }
    return allowed != 0;
  });
  return allowed;
}

// The user's last word: ASK_BEFORE_CLOSING (on unless "off").
int user_allows_end() {
  if (qls_get_ending_session_on_ie()) {
    const char* ignore = ge_get_cfg("IGNORE_INTERNAL_UAE");
    if (ignore == nullptr || strcasecmp(ignore, "on") != 0) return 1;
  }
  if (!qls_cfg_flag_on("ASK_BEFORE_CLOSING")) return 1;
  return qls_ask(kCloseQuestion) == 4 ? 0 : 1;
}

void close_tool_window(iapp_rec* r) {
  const int type = qls_record_module_type(r);
  if (type == MAPP_TYPE_EDITOR) {
    qls_unload_loaded_file(r->window);
    qls_send_message(r->window, QLSM_CLOSE, 1, 0);
  } else if ((type >= 4 && type <= 9) || (type >= 11 && type <= 13)) {
    qls_send_message(r->window, QLSM_CLOSE, 1, 0);
  } else {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_wm_end_session", type);
  }
}

}  // namespace

int qls_message_loop() {
  MSG message{};
  while (GetMessage(&message, nullptr, 0, 0)) {
    if (superseded_mouse_move(message)) continue;
    qls_dispatch_message(&message);
  }
  return static_cast<int>(message.wParam);
}

int qls_wm_query_end_session() {
  if (!tools_allow_end()) return 0;
  return user_allows_end();
}

void qls_wm_end_session(int ending) {
  if (ending == 0) return;
  qls_for_each_tool_window(true, [](std::uint16_t, iapp_rec* r) {
    close_tool_window(r);
    return true;
  });
  if (qls_get_iapp_count() > 0) qls_set_end_session(1);
  else qls_destroy_window(qls_get_frame_window());
}

int qls_wm_destroy() {
  if (destroyed) return 1;
  destroyed = true;
  hlp_clean_up();
  qls_close_project_names_database();
  qls_run_exit_procedures();
  qls_free_applications();
  qls_clean_up();
  PostQuitMessage(0);
  return 0;
}
