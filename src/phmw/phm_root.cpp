// The hardware manager as a module: its entry points, its messages, its
// counted memory and the notices it sends the clients' windows.

#include <cstdarg>
#include <cstdio>

#include "genlib/ge_alloc.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"
#include "phmw/phm_internal.h"

HINSTANCE phm_current_instance = nullptr;
phm_client* phm_info = nullptr;
phm_client* phm_client_info = nullptr;
long phm_memory_allocated = 0;
long phm_memory_allocations = 0;

namespace {

bool beeps(msg_type kind) {
  // I, P, Q, R, S, H, C, N and Y.
  return kind == 1 || (kind >= 8 && kind <= 11) || (kind >= 13 && kind <= 16);
}

}  // namespace

int phm_DllEntry() { return 1; }

int phm_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 91, 32768, 32768, "PHM");
  return 1;
}

int phm_qls_init(HWND, HWND, HINSTANCE instance) {
  phm_current_instance = instance;
  phm_register_string_table();
  return 1;
}

int phm_qls_exit() {
  const bool any = !phm_module_list.empty();
  phm_module_list.clear();
  phm_free_driver_table();
  if (any) phm_internal_error("phmroot", "phm_exit");
  return 1;
}

int phm_message(msg_id id, ...) {
  phm_register_string_table();
  if (beeps(msg_get_msg_type(id))) MessageBeep(0);
  va_list args;
  va_start(args, id);
  msg_vmsg(0, id, args);
  va_end(args);
  return static_cast<int>(id);
}

void phm_debug_message(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  phm_message(PHM_S_DEBUG, text);
}

void phm_internal_error(const char* unit, const char* function) { phm_message(PHM_I_INTERNAL, unit, function); }

int phm_alloc(void** pointer, std::size_t size) {
  if (pointer == nullptr || *pointer != nullptr) {
    phm_internal_error("phmutil", "phm_alloc");
    return 0;
  }
  *pointer = ge_alloc(size);
  if (*pointer == nullptr) return 0;
  phm_memory_allocated += static_cast<long>(ge_alloc_size(*pointer));
  ++phm_memory_allocations;
  return 1;
}

void phm_free(void** pointer) {
  if (pointer == nullptr || *pointer == nullptr) return;
  const long size = static_cast<long>(ge_alloc_size(*pointer));
  if (phm_memory_allocated < size || phm_memory_allocations < 1) {
    phm_internal_error("phmutil", "phm_free");
    return;
  }
  phm_memory_allocated -= size;
  --phm_memory_allocations;
  ge_free_alloc_ptr(pointer);
}

void phm_notify_clients(int notice, int handle) {
  // A client may unbind or bind itself while it handles a notice: the
  // windows are taken first.
  std::vector<HWND> windows;
  for (const phm_registration& r : phm_module_list)
    if (r.handle == handle && r.client_window != PHM_DIALOG_WINDOW) windows.push_back(r.client_window);
  for (HWND w : windows) SendMessage(w, phm_notice, static_cast<WPARAM>(notice), 0);
}
