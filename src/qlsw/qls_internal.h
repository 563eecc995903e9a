// Helpers the shell's files share; other modules do not include this header.
#pragma once

#include <cstdint>

#include "hrw/hrw_tree.h"
#include "qlsw/qls.h"

// The shell keeps a hierarchy id as a number in its records and messages.
inline hdb_hid qls_hid(std::intptr_t id) { return reinterpret_cast<hdb_hid>(id); }
inline std::intptr_t qls_hid_number(hdb_hid hid) { return reinterpret_cast<std::intptr_t>(hid); }

// The tool-instance id of the first editor window that has the assignment
// file of the hierarchy's root open; 0 when none.  Its hierarchy id may be
// the design's own, shared with the design's window.
std::uint16_t qls_acf_editor_iapp_id(std::intptr_t hierarchy_id);

// Sends a file message with a file_msg_rec of hierarchy id and path.
LRESULT qls_send_file_message(HWND window, UINT code, std::intptr_t hierarchy_id, const char* path);

// Asks a numbered question or prompt of the shell; the message layer's answer
// (OK 0, Cancel 4, No 6, Yes 8).
int qls_ask(msg_id id, ...);

// Busy cursor for the life of a scope.
class qls_hourglass {
 public:
  qls_hourglass();
  ~qls_hourglass();
  qls_hourglass(const qls_hourglass&) = delete;
  qls_hourglass& operator=(const qls_hourglass&) = delete;
};

// Calls f(iapp_id, record) for each open tool window, from the highest id in
// use down to 1 (descending) or upwards; the record is re-read each step, so
// windows may open and close meanwhile.  f returns false to stop.
template <class F>
void qls_for_each_tool_window(bool descending, F f) {
  if (descending) {
    for (int id = qls_query_instance_app_id() - 1; id >= 1; --id) {
      iapp_rec* r = qls_get_iapp_rec_ptr(static_cast<std::uint16_t>(id));
      if (r != nullptr && r->window != nullptr && !f(static_cast<std::uint16_t>(id), r)) return;
    }
    return;
  }
  for (std::uint16_t id = 1; id < qls_query_instance_app_id(); ++id) {
    iapp_rec* r = qls_get_iapp_rec_ptr(id);
    if (r != nullptr && r->window != nullptr && !f(id, r)) return;
  }
}

// The module type of a registry record's module (0 for none).
int qls_record_module_type(const iapp_rec* record);
