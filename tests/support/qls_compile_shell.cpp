/*
 * Gathers what the message system would display into the one live CompileShell. Window messages
 * arrive at window_sender and message boxes at box_hook; neither callback has a parameter for the
 * object, so both reach it through the file-wide pointer current. The constructor therefore sets
 * current before it installs them, and the destructor clears it after they are removed.
 */
#include "qls_compile_shell.h"

#include <utility>

#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"

namespace qls_cnf {

namespace {

CompileShell* current = nullptr;

std::string shown_text(const char* text) {
  std::vector<char> stripped(std::char_traits<char>::length(text) + 1);
  msg_strip_msg_names(stripped.data(), text);
  return stripped.data();
}

LRESULT supervisor(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT window_sender(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != MSGM_ADD && message != MSGM_ADD_NO_DUPLICATE) return 0;
  auto* record = reinterpret_cast<msg_error_msg*>(lparam);
  Message m{record->type, shown_text(record->text), {}};
  msg_location_node* node = record->locations;
  // Stops at the end of the list or at location_count, whichever comes first.
  for (int i = 0; node != nullptr && i < record->location_count; ++i, node = node->next) {
    const msg_compact_location& l = node->location;
    m.locations.push_back({l.kind, l.node_path ? l.node_path : "", l.line, l.column, l.file ? l.file : ""});
  }
  current->messages.push_back(std::move(m));
  // Has to follow the copying above: m holds its own strings, so nothing in messages points into
  // the freed record.
  msg_free_msg_list(&record);  // the window owns what it receives
  return 0;
}

int box_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  current->messages.push_back({MSG_TYPE_INTERNAL, text ? text : "", {}});
  return IDOK;
}

}  // namespace

CompileShell::CompileShell() {
  current = this;
  MwSetMessageBoxHook(box_hook);
  ge_register_supervisor_callback(supervisor);
  msg_set_window_sender(window_sender);
  // Non-null markers with no window behind them; they must not be used as real handles.
  msg_mdi_frame_window = reinterpret_cast<HWND>(1);
  msg_mdi_client_window = reinterpret_cast<HWND>(2);
  msg_in_internal_error = 0;
  msg_read_settings();
  msg_suppress_internal = 1;
  msg_suppress_debug = 0;
  // Fills handle_, which the next call passes on.
  msg_init(nullptr, 47, "Compiler", &handle_);
  eh_set_module_id_for_errors(handle_);
}

CompileShell::~CompileShell() {
  eh_set_module_id_for_errors(0);
  msg_terminate(handle_);
  MwSetMessageBoxHook(nullptr);
  ge_register_supervisor_callback(nullptr);
  msg_set_window_sender(nullptr);
  msg_mdi_frame_window = nullptr;
  msg_mdi_client_window = nullptr;
  current = nullptr;
}

std::vector<std::string> CompileShell::texts(msg_type type) const {
  std::vector<std::string> out;
  for (const Message& m : messages)
    if (type == 0 || m.type == type) out.push_back(m.text);
  return out;
}

int CompileShell::count(msg_type type) const {
  int n = 0;
  // Unlike in texts, 0 is no wildcard here: count(0) counts only messages whose type is 0.
  for (const Message& m : messages) n += m.type == type ? 1 : 0;
  return n;
}

}  // namespace qls_cnf
