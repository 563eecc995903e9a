// The module "ffd" (54) of the module table: its entry points, its instance
// (the file dialogs load their templates from it) and its message calls.

#include <cstring>

#include "ffdw/ffd.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace {

// Keeps the module's instance handle and table of project calls for the other dialog code, and
// sends its messages to msg_vmsg. The variadic functions own their va_list and end it after the
// call; three of them return the id they were given.
HINSTANCE ffd_instance = nullptr;
const ffd_project_calls* project_calls = nullptr;

msg_id report(msg_id id, va_list args) {
  // Registering here too means a message does not depend on ffd_qls_init having run.
  ffd_register_string_table();
  msg_vmsg(0, id, args);
  return id;
}

}  // namespace

int ffd_DllEntry() { return 1; }

int ffd_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 54, 0x8000, 0x8000, "FFD");
  return 1;
}

int ffd_qls_init(HWND, HWND, HINSTANCE instance) {
  ffd_register_string_table();
  ffd_set_instance(instance);
  return 1;
}

void ffd_set_instance(HINSTANCE instance) { ffd_instance = instance; }
HINSTANCE ffd_get_instance() { return ffd_instance; }

// Stores the pointer, not a copy, so the table must outlive its use. The previous one is returned
// so that a caller can restore it.
const ffd_project_calls* ffd_set_project_calls(const ffd_project_calls* calls) {
  const ffd_project_calls* previous = project_calls;
  project_calls = calls;
  return previous;
}
const ffd_project_calls* ffd_get_project_calls() { return project_calls; }

msg_id ffd_warning(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

msg_id ffd_error_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

msg_id ffd_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  return id;
}

// Returns what msg_vmsg answers instead of the id, so it cannot go through report.
int ffd_warning_answer(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  ffd_register_string_table();
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}
