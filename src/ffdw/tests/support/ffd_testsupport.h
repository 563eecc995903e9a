// What the tests of the file-type table and of the file dialogs share: message
// boxes recorded and answered OK, a shell that answers nothing, the modules
// that count as built in, and the table as the shell leaves it at start-up,
// checked and with the editors of every kind of file registered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ffdw/ffd.h"
#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace ffd_test {

// The texts of the boxes shown so far.
inline std::vector<std::string> boxes;

inline int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text != nullptr ? text : "");
  return IDOK;
}

inline LRESULT no_shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

inline bool built_in(std::string_view prefix) {
  return prefix == "ffd" || prefix == "ge" || prefix == "sy" || prefix == "msg";
}

// The instance of an editor module by its name.
inline HINSTANCE editor(const char* name) { return MwModuleInstance(name); }

// The types the editors claim, and so the kinds of file the dialogs offer.
struct Claim {
  int type;
  const char* editor;
  int kind;
};
inline constexpr Claim kClaims[] = {{9, "ged", 2},  {75, "ged", 2}, {54, "sed", 3},
                                    {23, "wed", 4}, {52, "wed", 4}, {39, "ted", 1}};

// The shell's callbacks, the table's check and the editors' registrations in
// the order the shell runs them.  One process holds one table: once per test
// program.
inline void start_table() {
  ge_register_supervisor_callback(no_shell);
  ge_set_module_table_query(built_in);
  msg_suppress_internal = 1;
  ffd_file_info_db_check(0);
  for (const Claim& c : kClaims) ffd_assign_qlsw_editor(c.type, editor(c.editor), c.kind);
  ffd_assign_def_text_editor(0);
}

inline void stop_table() {
  ge_register_supervisor_callback(nullptr);
  ge_set_module_table_query(nullptr);
}

}  // namespace ffd_test
