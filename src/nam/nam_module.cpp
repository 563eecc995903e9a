// Module entry points, records from the module's memory pool and the
// subsystem's reporting: internal errors, debug messages and errors that a design
// brings about.

#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

HWND nam_mdi_frame_window = nullptr;

namespace {

msg_handle nam_handle = 0;
bool nam_handle_tried = false;

// "nam_tree" for ".../src/nam/nam_tree.cpp".
std::string unit_of(const char* file) {
  std::string unit = file;
  if (std::size_t slash = unit.find_last_of('/'); slash != std::string::npos) unit.erase(0, slash + 1);
  if (std::size_t dot = unit.find_last_of('.'); dot != std::string::npos) unit.erase(dot);
  return unit;
}

// After an internal error nothing of the subsystem's state can be trusted:
// a compile stops at its catch point, anything else ends the program.
[[noreturn]] void end_after_internal_error() {
  if (eh_catch_point_active()) eh_jump_to_catch_point();
  std::exit(1);
}

msg_handle subsystem_handle() {
  if (!nam_handle_tried) {
    nam_handle_tried = true;
    nam_register_string_table();
    if (msg_init(nam_mdi_frame_window, 90, "Names Database", &nam_handle) == 0)
      msg_activate(nam_handle);
    else
      nam_handle = 0;
  }
  return nam_handle;
}

}  // namespace

// --- Module entry points ----------------------------------------------------------------

int nam_DllEntry() { return 1; }

int nam_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 90, 0x8000, 0x8000, "NAM");
  return 1;
}

int nam_qls_init(HWND frame, HWND /*client*/, HINSTANCE /*instance*/) {
  nam_mdi_frame_window = frame;
  nam_register_string_table();
  return 1;
}

int nam_qls_exit() {
  // The program is ending: a lock or a share left behind by an abandoned
  // compile must not turn the last close into an internal error.
  nam_free_open_databases();
  nam_free_all_memory();
  return 1;
}

// --- Memory ---------------------------------------------------------------------------

// The record's constructor and the node's initializer set every field:
// their blocks need no zeroing first.
name_info* nam_new_name_info() {
  void* block = nam_take_record_block();
  return block != nullptr ? new (block) name_info : nullptr;
}

nam_tree_node* nam_new_tree_node(name_info* info) {
  void* block = nam_take_node_block();
  return block != nullptr ? new (block) nam_tree_node{nullptr, nullptr, nullptr, 0, info} : nullptr;
}

void nam_release_name_info(name_info** info) {
  if (*info == nullptr) return;
  (*info)->~name_info();
  nam_free_record_block(*info);
  *info = nullptr;
}

void nam_release_tree_node(nam_tree_node** node) {
  if (*node == nullptr) return;
  nam_free_node_block(*node);
  *node = nullptr;
}

// --- Reporting --------------------------------------------------------------------------

void nam_internal_error(const char* condition, const char* file, int line) {
  nam_register_string_table();
  msg_msg(0, kNamInternalCheck, condition, unit_of(file).c_str(), line);
  end_after_internal_error();
}

void nam_internal_error_at(const char* file, int line) {
  nam_register_string_table();
  msg_msg(0, kNamInternalPlace, unit_of(file).c_str(), line);
  end_after_internal_error();
}

msg_id nam_debug_message(msg_id id, ...) {
  msg_handle handle = subsystem_handle();
  va_list args;
  va_start(args, id);
  msg_vmsg(handle, id, args);
  va_end(args);
  msg_done(handle);
  return id;
}

void nam_design_error(msg_id id, ...) {
  nam_register_string_table();
  va_list args;
  va_start(args, id);
  if (eh_get_module_id_for_errors() != 0) {
    const bool count = eh_report_vmsg(id, args);
    va_end(args);
    if (count) mdp_check_errors(id);
    return;
  }
  msg_handle handle = subsystem_handle();
  msg_vmsg(handle, id, args);
  va_end(args);
  msg_done(handle);
}

void nam_out_of_memory() { msg_msg(0, kNamSysOutOfMemory); }
