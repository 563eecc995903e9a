// The Simulator's frame-menu commands that work on files: run a command
// file, write the channel file as a table file, save and restore the
// initial values.  Each chooses the file, records the action as a command
// line in the log and history, and calls the routine that does the work.

#include <cstring>
#include <string>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "simw/sim.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/sim_window_ui.h"

namespace {

constexpr int kSifType = 62;
constexpr msg_id kTableWritten = 0x48190058;  // H-25-88: path

void both(const char* format, const char* path) {
  sim_append_log(format, path);
  sim_append_hist(format, path);
}

std::string design_file(const char* extension) {
  char path[SIM_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", extension);
  return path;
}

// The shell's answer whether path may be used: the save query of an editor
// that has it open, else 1.
bool saved_in_editors(const char* path) {
  sim_file_msg_rec record{0, 0, path};
  if (sim_mdi_frame_window == nullptr) return true;
  return SendMessage(sim_mdi_frame_window, SIM_QLSM_QUERY_FILE_SAVE, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

}  // namespace

void sim_execute_command_file(HWND window) {
  const int types[] = {SIM_FT_CMD, 0};
  char path[SIM_PATH_SIZE] = "";
  if (!ge_open_file_dlg(window, "Execute Command File", types, SIM_FT_CMD, path)) return;
  if (!saved_in_editors(path)) return;
  both("COMMAND %s\n", path);
  msg_reset(sim_msg_handle);
  sim_warning_count = 0;
  sim_error_count = 0;
  sim_begin_command_file(path);
  if (sim_msg_handle != 0) msg_done(sim_msg_handle);
}

void sim_create_table_file(HWND window) {
  const int types[] = {SIM_FT_TBL, 0};
  char proposed[SIM_PATH_SIZE] = "", path[SIM_PATH_SIZE] = "", name[SIM_PATH_SIZE] = "";
  ge_splitpath(sim_scf_file[0] != '\0' ? sim_scf_file : sim_input_file, nullptr, nullptr, name, nullptr);
  ge_get_src_path(proposed, name, ge_get_file_ext(SIM_FT_TBL));
  if (!ge_save_file_as_dlg(window, "Create Table File", proposed, types, SIM_FT_TBL, path)) return;
  std::string source = sim_scf_file[0] != '\0' ? sim_scf_file : sim_input_file;
  const std::size_t dot = source.find_last_of('.');
  const std::size_t slash = source.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) source.resize(dot);
  source += ".scf";
  both("TABLE %s\n", path);
  ge_rt_begin_background(SIM_BACKGROUND_TASK);
  if (sim_scf_to_tbl(source.c_str(), path)) sim_info(kTableWritten, path);
  ge_rt_end_background(SIM_BACKGROUND_TASK);
}

void sim_save_state(HWND window) {
  const int types[] = {kSifType, 0};
  char path[SIM_PATH_SIZE] = "";
  if (!ge_save_file_as_dlg(window, "Save Initialization As", design_file("sif").c_str(), types, kSifType, path))
    return;
  both("INITIALIZE WRITE %s\n", path);
  ge_set_hourglass();
  sim_save_initial_state(path, 0);
  ge_unset_hourglass();
}

void sim_restore_state(HWND window) {
  const int types[] = {kSifType, 0};
  char path[SIM_PATH_SIZE] = "";
  if (!ge_open_file_dlg(window, "Restore Initialization", types, kSifType, path)) return;
  both("INITIALIZE READ %s\n", path);
  ge_set_hourglass();
  sim_restore_initial_state(path);
  ge_unset_hourglass();
}
