// Placeholders for the rows of the module table whose modules are not built
// yet.  Each keeps its row's place and the attributes the module declares;
// a call into the module (a window, the debug or help procedure) reports that
// the module is not available.  Replacing a placeholder: point the row at the
// module's own procedures.
#pragma once

#include <cstdint>

#include "qlsw/qls.h"

// The attributes a row's module declares.
struct qls_declared_module {
  const char* name;
  std::uint16_t module_id;
  std::int32_t mapp_type;
  std::int32_t multiple_copies;
  std::int32_t editor_type;
  std::int32_t edits[2];
  std::uint16_t init_priority;
  std::uint16_t exit_priority;
  const char* menu_text = "";  // tool modules: their item of the product menu
  const char* prefix = "";
  const char* bitmap_name = "";  // tool modules: the picture of their launch button
};

// The declared attributes of every row, in table order.
extern const qls_declared_module qls_declared_modules[QLS_DLL_TABLE_ROWS];

// Fills record from the declared attributes of a row; 1.
int qls_fill_declared_attributes(int row, mapp_attrib_rec* record);
// Reports that the row's module is not available (by its menu name); returns 0.
int qls_report_unbuilt(int row);
// Says (S/1/60) that what is not available in this build; returns 0.
int qls_not_available(const char* what);

// The placeholder procedures.
int qls_unbuilt_dll_entry();                              // 1: bound
int qls_unbuilt_init(HWND frame, HWND client, HINSTANCE instance);  // nothing to set up; 1
int qls_unbuilt_exit();                                   // nothing to release; 1

template <int Row>
int qls_unbuilt_attributes(mapp_attrib_rec* record) {
  return qls_fill_declared_attributes(Row, record);
}
template <int Row>
HWND qls_unbuilt_entry(HWND, HWND, HINSTANCE) {
  qls_report_unbuilt(Row);
  return nullptr;
}
template <int Row>
int qls_unbuilt_debug() {
  return qls_report_unbuilt(Row);
}
template <int Row>
int qls_unbuilt_help_topic(char* topic) {
  if (topic != nullptr) topic[0] = '\0';
  return qls_report_unbuilt(Row);
}
