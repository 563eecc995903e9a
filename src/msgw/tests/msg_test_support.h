// A stand-in shell and Message Processor for the message tests: supervisor
// messages and window messages are recorded, boxes are answered from a
// script, and window messages take ownership of their records as the real
// window does.
#pragma once

#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"

namespace msg_test {

inline HWND fake_window(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

struct Box {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
};

struct WindowMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;     // as sent (for MSGM_ADD the record is freed by now)
  std::string text;  // MSGM_ADD: the record's text; MSGM_APPEND: the text
  int type = 0;
  int location_count = 0;
  int first_line = 0;
};

struct Recorder {
  std::vector<Box> boxes;
  std::vector<UINT> supervisor;  // supervisor messages in order
  std::vector<WindowMessage> window;
  int box_answer = IDOK;         // what every box answers
  LRESULT created_window = 77;   // the window QLSM_CREATE_APP answers
  LRESULT instance = 0;          // the instance QLSM_GET_INSTANCE answers
};

inline Recorder*& recorder() {
  static Recorder* current = nullptr;
  return current;
}

inline int box_hook(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  recorder()->boxes.push_back({owner, text ? text : "", caption ? caption : "", style});
  return recorder()->box_answer;
}

inline LRESULT supervisor(HWND, UINT message, WPARAM, LPARAM) {
  recorder()->supervisor.push_back(message);
  if (message == 1043) return recorder()->created_window;  // QLSM_CREATE_APP
  if (message == 1031) return recorder()->instance;         // QLSM_GET_INSTANCE
  return 0;
}

inline LRESULT window_sender(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowMessage m{window, message, wparam, lparam, ""};
  if (message == MSGM_ADD || message == MSGM_ADD_NO_DUPLICATE) {
    auto* record = reinterpret_cast<msg_error_msg*>(lparam);
    m.text = record->text;
    m.type = record->type;
    m.location_count = record->location_count;
    if (record->locations != nullptr) m.first_line = record->locations->location.line;
    msg_free_msg_list(&record);  // the window owns what it receives
  } else if (message == MSGM_APPEND) {
    m.text = reinterpret_cast<const char*>(lparam);
  }
  recorder()->window.push_back(m);
  return 0;
}

// Installs the stand-ins for the lifetime of the object.  With frame set the
// program behaves as with a running shell (window messages are shown).
class Shell {
 public:
  explicit Shell(bool frame) {
    recorder() = &rec;
    MwSetMessageBoxHook(box_hook);
    ge_register_supervisor_callback(supervisor);
    msg_set_window_sender(window_sender);
    msg_mdi_frame_window = frame ? fake_window(1) : nullptr;
    msg_mdi_client_window = frame ? fake_window(2) : nullptr;
    msg_in_internal_error = 0;
    msg_suppress_internal = 1;
  }
  ~Shell() {
    MwSetMessageBoxHook(nullptr);
    ge_register_supervisor_callback(nullptr);
    msg_set_window_sender(nullptr);
    msg_mdi_frame_window = nullptr;
    msg_mdi_client_window = nullptr;
    recorder() = nullptr;
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  Recorder rec;
};

}  // namespace msg_test
