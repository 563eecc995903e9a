// The windowed start: the project named on the command line, the frame
// and its classes, then the registries, the modules behind the splash, the
// menus, the bars and the project, before the message loop runs.

#include <string>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_help.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_neighbours.h"
#include "tlmw/tlm.h"

namespace {

// The help file: quellis.hlp in HELP_FILE_DIR, else beside the program.
HWND qls_init_help(HWND frame, HINSTANCE) {
  const char* dir = ge_get_cfg("HELP_FILE_DIR");
  char path[QLS_PATH_SIZE];
  if (dir != nullptr && dir[0] != '\0') {
    std::string file = dir;
    if (file.back() != '/') file += '/';
    file += "quellis.hlp";
    ge_strncpy(path, file.c_str(), sizeof path);
  } else {
    ge_get_exe_path(path, "quellis", "hlp");
  }
  hlp_init(frame, path);
  // The viewer: HELP_VIEWER when the ini file names one, else quellis_help
  // beside the program.
  const char* viewer = ge_get_cfg("HELP_VIEWER");
  if (viewer != nullptr && viewer[0] != '\0') {
    MwSetHelpViewer(viewer);
  } else {
    char program[QLS_PATH_SIZE];
    ge_get_exe_path(program, "quellis_help", "");
    MwSetHelpViewer(program);
  }
  return frame;
}

// Shows or hides a bar as its [system] key says (on unless "off").
void apply_bar_setting(const char* key, void (*set_shown)(int), void (*open)()) {
  const bool on = qls_cfg_flag_on(key);
  set_shown(on ? 1 : 0);
  if (on) open();
}

}  // namespace

std::string qls_command_line_project(const char* command_line, const char* working_directory) {
  std::string token;
  for (const char* p = command_line != nullptr ? command_line : ""; *p != '\0';) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* end = p;
    while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
    if (end > p && *p != '-') {
      token.assign(p, end);
      break;
    }
    p = end;
  }
  if (token.empty()) return {};
  char dir[GE_DIR_SIZE];
  ge_splitpath(token.c_str(), nullptr, dir, nullptr, nullptr);
  std::string path = dir[0] == '/' ? token : std::string(working_directory) + "/" + token;
  if (path.size() > QLS_PATH_SIZE - 1) path.resize(QLS_PATH_SIZE - 1);
  return path.find_first_of("*?") == std::string::npos ? path : std::string();
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  qls_set_signal_handlers(0);
  qls_store_working_directory();
  const std::string project = qls_command_line_project(command_line, qls_working_directory);
  if (!qls_create_shell_windows(instance, show)) return 1;
  qls_start_windowed_session(instance, project);
  const int result = qls_message_loop();
  DestroyAcceleratorTable(qls_get_system_accelerators());
  qls_set_system_accelerators(nullptr);
  qls_destroy_menu(qls_get_dummy_popup_menu());
  return result;
}

void qls_start_windowed_session(HINSTANCE instance, const std::string& command_line_project) {
  HWND frame = qls_get_frame_window();
  qls_init_help(frame, instance);
  ge_set_hourglass();
  qls_initialize();
  qls_initialize_project_list();
  const std::string project = command_line_project.empty() ? qls_get_project_name() : command_line_project;
  ge_set_window_text(frame, "Quellis Manager", project.c_str());
  qls_load_all_applications(instance);
  qls_install_init_menu();  // loads the tools' toolbar buttons
  tlm_api_set_toolbar();
  tlm_api_set_tool_palette();
  apply_bar_setting("SHOW_TOOLBAR", qls_set_show_toolbar, qls_toggle_toolbar_off_to_on);
  qls_draw_tool_palette();
  apply_bar_setting("SHOW_STATUS_BAR", qls_set_show_status_bar, qls_toggle_status_bar_off_to_on);
  qls_set_system_accelerators(LoadAccelerators(instance, "accelerators"));
  ge_unset_hourglass();
  qls_design_change(project.c_str());
  qls_project_change(0);
}

int qls_create_shell_windows(HINSTANCE instance, int show) {
  int stack_base = 0;
  qls_set_current_instance(instance);
  qls_init_genlib(instance, &stack_base);
  qls_register_resources(instance);
  MwRegisterControls();
  tlm_init();
  clr_c_sys_color_change();
  if (!qls_register_mdi_frame_class(instance) || !qls_register_mdi_client_class(instance)) return 0;
  qls_set_dummy_popup_menu(qls_create_popup_menu());
  if (qls_create_mdi_frame_window(instance, show)) return 1;
  qls_destroy_menu(qls_get_dummy_popup_menu());
  return 0;
}

