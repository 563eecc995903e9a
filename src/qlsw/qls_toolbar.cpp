// The shell's buttons on the toolbar: a launch button for every module that
// opens a tool window, and the standard buttons of the common file, project,
// help, print and edit commands.  The print and edit buttons are
// placeholders: they carry no command, and the shell never enables them.

#include <cstdio>

#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "tlmw/tlm.h"

namespace {

// A descriptor of one of the shell's buttons, filled from zero.
tlm_tool_desc shell_button(UINT command, const char* bitmap, const char* keyword) {
  tlm_tool_desc desc{};
  desc.button_id = static_cast<std::int32_t>(command);
  ge_strncpy(desc.bitmap_name, bitmap, sizeof desc.bitmap_name);
  ge_strncpy(desc.keyword, keyword, sizeof desc.keyword);
  desc.message = command != 0 ? WM_COMMAND : 0;
  desc.wparam = command;
  return desc;
}

void add_button(UINT command, const char* bitmap, const char* keyword) {
  const tlm_tool_desc desc = shell_button(command, bitmap, keyword);
  tlm_api_add_sup_button(&desc, command != 0 ? 1 : 0);
}

}  // namespace

void qls_load_app_tools(std::uint16_t mapp_id) {
  const mapp_rec* m = qls_get_mapp_rec_ptr(mapp_id);
  if (m == nullptr) return;
  const mapp_attributes& a = m->attributes;
  const char* prefix = qls_get_string(a.prefix_string_id);
  tlm_api_load_tools(a.module_id, prefix != nullptr ? prefix : "", a.toolbar_buttons, a.tool_palette_buttons,
                     a.combo_boxes, nullptr);
  const char* bitmap = qls_get_string(a.bitmap_string_id);
  const char* name = qls_get_string(a.name_string_id);
  tlm_tool_desc launch{};
  ge_strncpy(launch.bitmap_name, bitmap != nullptr ? bitmap : "", sizeof launch.bitmap_name);
  std::snprintf(launch.keyword, sizeof launch.keyword, "QLS %s %s", "Quellis", name != nullptr ? name : "");
  launch.message = WM_COMMAND;
  launch.wparam = QLS_CMD_FIRST_TOOL + mapp_id;
  tlm_api_add_sup_button(&launch, 1);
}

void qls_load_file_new_tool() { add_button(QLS_CMD_FILE_NEW, "fnew", "QLS File New..."); }
void qls_load_file_open_tool() { add_button(QLS_CMD_FILE_OPEN, "fopen", "QLS File Open..."); }
void qls_load_file_save_tool() { add_button(QLS_CMD_FILE_SAVE, "fsave", "QLS File Save"); }
void qls_load_save_and_check_tool() {
  add_button(QLS_CMD_SAVE_AND_CHECK, "fcheck", "QLS File Project Save & Check");
}
void qls_load_project_top_tool() { add_button(QLS_CMD_PROJECT_TOP, "ftop", "QLS File Hierarchy Project Top"); }
void qls_load_project_name_tool() { add_button(QLS_CMD_PROJECT_NAME, "fproj_name", "QLS File Project Name..."); }
void qls_load_project_curr_file_tool() {
  add_button(QLS_CMD_PROJECT_SET_CURRENT, "fproj_curfile", "QLS File Project Set Project to Current File");
}
void qls_load_save_and_compile_tool() {
  add_button(QLS_CMD_SAVE_AND_COMPILE, "fcompile", "QLS File Project Save & Compile");
}
void qls_load_save_and_simulate_tool() {
  add_button(QLS_CMD_SAVE_AND_SIMULATE, "fsim", "QLS File Project Save & Simulate");
}
void qls_load_context_help_tool() { add_button(QLS_CMD_HELP_MODE, "help", "QLS Context-Sensitive Help"); }
void qls_load_file_print_tool() { add_button(0, "fprint", "QLS File Print"); }
void qls_load_edit_copy_tool() { add_button(0, "copy", "QLS Edit Copy"); }
void qls_load_edit_cut_tool() { add_button(0, "cut", "QLS Edit Cut"); }
void qls_load_edit_paste_tool() { add_button(0, "paste", "QLS Edit Paste"); }
void qls_load_edit_undo_tool() { add_button(0, "undo", "QLS Edit Undo"); }

void qls_load_sup_tools() {
  qls_load_file_new_tool();
  qls_load_file_open_tool();
  qls_load_file_save_tool();
  qls_load_save_and_check_tool();
  qls_load_project_top_tool();
  qls_load_project_name_tool();
  qls_load_project_curr_file_tool();
  qls_load_save_and_compile_tool();
  qls_load_save_and_simulate_tool();
  qls_load_context_help_tool();
  qls_load_file_print_tool();
  qls_load_edit_copy_tool();
  qls_load_edit_cut_tool();
  qls_load_edit_paste_tool();
  qls_load_edit_undo_tool();
}
