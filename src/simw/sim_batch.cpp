// Batch simulation: `quellis -s` runs the simulator's whole life in one call
// (start-up, the input file, one run or one command file, the optional
// table file, the release) and answers failure for anything that went
// wrong, errors reported and interrupted runs included.

#include <string>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

namespace {

// A path of the command line: absolute, with the default extension of its
// file type added when it has none; empty for none.
std::string batch_path(const char* given, int type) {
  if (given == nullptr) return "";
  char path[GE_PATH_SIZE];
  ge_strncpy(path, given, sizeof path);
  ge_add_default_ext(path, ge_get_file_ext(type));
  ge_ResolvePath(path);
  return path;
}

// Step 3: the input file; false when it could not be set.  A vector file's
// STOP ends the run, whatever end time an earlier run left.  A converted
// file's model is left open on *converted, for the caller to close.
bool choose_input(const std::string& channel, const std::string& vector, bool hold_back,
                  sca_handle* converted) {
  if (!vector.empty()) {
    // The converted file's model stays open until the run is over: the
    // simulator takes it as its input, sharing it in memory instead of
    // reading back the file just converted.  When the run writes the file
    // with its results, the conversion need not write it first.
    const bool ok = hold_back ? sim_vec_to_scf_held_back(vector.c_str(), converted)
                              : sim_vec_to_scf_kept(vector.c_str(), converted);
    if (!ok) return false;
    sim_end_time = 0;
    return sim_set_input_filename(vector.c_str(), 1) == SIM_OK;
  }
  if (!channel.empty()) return sim_set_input_filename(channel.c_str(), 1) == SIM_OK;
  return true;
}

// Marks the simulator's work as a batch run for as long as the call lasts.
struct batch_run_scope {
  batch_run_scope() { sim_batch_run = 1; }
  ~batch_run_scope() { sim_batch_run = 0; }
  batch_run_scope(const batch_run_scope&) = delete;
  batch_run_scope& operator=(const batch_run_scope&) = delete;
};

}  // namespace

int sim_start_command_line_simulation(const char* table, const char* history, const char* channel,
                                      const char* vector, const char* command) {
  const std::string tbl = batch_path(table, SIM_FT_TBL);
  const std::string hst = batch_path(history, SIM_FT_HST);
  const std::string scf = batch_path(channel, SIM_FT_SCF);
  const std::string vec = batch_path(vector, SIM_FT_VEC);
  const std::string cmd = batch_path(command, SIM_FT_CMD);
  const batch_run_scope batch;
  sim_run_errors = 0;
  sim_default_channel_replaced = !scf.empty() || !vec.empty();
  sim_init(nullptr);
  sim_default_channel_replaced = 0;
  // A run of its own (no command file) writes its input with the results,
  // unless it checks outputs (the file keeps the expected ones).
  const bool hold_back = cmd.empty() && !(sim_options & (SIM_OPT_CHECK_OUTPUTS | SIM_OPT_HARDWARE));
  sca_handle converted = SCA_NULL_ID;
  bool failed = !choose_input(scf, vec, hold_back, &converted);
  // What the conversion of the vector file reported belongs to the run.
  sim_carried_error_count = sim_error_count;
  sim_carried_warning_count = sim_warning_count;
  if (!failed) {
    if (!hst.empty()) sim_set_history(1, 1, hst.c_str());
    const int r = cmd.empty() ? sim_start_simulation() : sim_begin_command_file(cmd.c_str());
    failed = r != SIM_OK || sim_user_stopped;
  }
  // A converted file the run did not write is written as its model stands.
  if (!sim_write_held_back_channel(converted)) failed = true;
  if (converted != SCA_NULL_ID) sca_close_scf(converted);
  // With output checking the simulated values are in the in-memory copy;
  // the file on disk keeps the expected ones.
  if (!failed && !tbl.empty()) {
    const std::string source = (sim_options & SIM_OPT_CHECK_OUTPUTS) && sim_globals.expected_open
                                   ? sim_check_copy_path()
                                   : std::string(sim_input_file);
    failed = !sim_scf_to_tbl(source.c_str(), tbl.c_str());
  }
  // A run that reported errors fails as a compile with errors does.
  if (sim_run_errors + sim_error_count + sim_carried_error_count > 0) failed = true;
  sim_carried_error_count = sim_carried_warning_count = 0;
  sim_terminate();
  return failed ? 1 : 0;
}
