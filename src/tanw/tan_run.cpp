// The life of the analyzer's work: start and end, the project's timing
// netlist, one analysis run and the batch analysis of the shell's command
// line, with the module's message helpers.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_project.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"
#include "mw/mw_file.h"

// Keeps the analyzer's settings and its one open netlist, and carries a run from start to finish.
// tan_begin opens the message channel and tries to load the netlist; tan_perform_analysis then
// selects nodes, calculates and displays under one read lock; tan_end drops results and netlist
// again. The batch entry chains these steps and writes the results before the end clears them. The
// state lives in global variables shared with the selection and output code, so the order of the
// calls matters, and a netlist cannot be loaded while a run is on.
sna_handle tan_snf_handle = SNA_NO_HANDLE;
std::string tan_snf_filename;
msg_handle tan_msg_handle = 0;
// tan_running blocks a reload of the netlist. The other two are requests that a run polls: both
// are cleared when a run starts, and either one makes it return 0.
int tan_running = 0, tan_stopped = 0, tan_closing = 0;
int tan_record_delay_paths = 0;
int tan_setup_hold_clock_path = 0;

int tan_analysis_mode = DELAY_MATRIX;
int tan_auto_recalc = 0;
int tan_stop_at_bidirs = 1;
int tan_stop_at_clear_preset = 1;
int tan_thorough_paths = 0;
// The default limits span 0 to TAN_INT_MAX, and both switches that go with them start off.
int tan_use_min_delay = 0, tan_use_max_delay = 0;
std::int32_t tan_min_delay = 0, tan_max_delay = TAN_INT_MAX;
int tan_show_what = 0;
int tan_list_what = 0;
int tan_list_path_count = 10;
std::int32_t tan_list_path_frequency = 1000;
// Matches the width that the output writer falls back to when this value is out of range.
int tan_col_chars = 18;

namespace {

// Both numbers serve only as keys for ge_get_file_ext, which supplies the extensions of the
// netlist and the output file.
constexpr int kSnfFileType = 18;
constexpr int kTaoFileType = 60;

// Analyses whose lists were filled by the default rule forget those names
// afterwards, so that defaults are not kept as the user's choice.
struct DefaultNames {
  // Set by the selection when it used the default rule. It is set before that rule runs, so the
  // names of a default selection that failed halfway are dropped as well.
  int sources = 0, destinations = 0;
  // Lengths of the name lists before the run; the destructor cuts back to them.
  std::size_t source_count = 0, destination_count = 0;
  // Looks up the lists by the mode in force at this moment, so the mode must not change while the
  // object lives, or the wrong lists would be cut.
  ~DefaultNames() {
    if (sources) tan_source_names[tan_analysis_mode].resize(source_count);
    if (destinations) tan_destination_names[tan_analysis_mode].resize(destination_count);
  }
};

}  // namespace

// --- Messages ----------------------------------------------------------------------------------

int tan_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = msg_no_duplicate_vmsg(tan_msg_handle, id, args);
  va_end(args);
  return answer;
}

// Only ever counts up here, so a caller can compare it before and after an operation.
int tan_internal_error_count = 0;

void tan_internal_error(msg_id id, ...) {
  ++tan_internal_error_count;
  va_list args;
  va_start(args, id);
  msg_vmsg(tan_msg_handle, id, args);
  va_end(args);
}

// Turns a netlist error code into a message and returns 1, or returns 0 silently for SNA_OK.
// Conditions the user can act on get a message, mostly with the file name; a bad argument or an
// unknown code is reported as an internal error.
int tan_sna_error(int code) {
  switch (code) {
    case SNA_OK: return 0;
    case SNA_BAD_ARGUMENT: tan_internal_error(TAN_I_BAD_HANDLE); break;
    case SNA_NO_MEMORY: tan_message(TAN_S_NO_MEMORY); break;
    case SNA_NO_FILE: tan_message(TAN_S_NO_NETLIST); break;
    case SNA_BAD_VERSION: tan_message(TAN_S_BAD_VERSION, tan_snf_filename.c_str()); break;
    case SNA_BAD_FORMAT: tan_message(TAN_S_CANT_READ, tan_snf_filename.c_str()); break;
    case SNA_CANT_CREATE: tan_message(TAN_S_CANT_WRITE, tan_snf_filename.c_str()); break;
    case SNA_LOCKED:
    case SNA_OTHER_READERS: tan_message(TAN_S_EDITED, tan_snf_filename.c_str()); break;
    default: tan_internal_error(TAN_I_SNA_CODE, code); break;
  }
  return 1;
}

// --- Start and end ----------------------------------------------------------------------------

int tan_begin() {
  tan_register_string_table();
  // A handle that is already open is kept, so a second start without an end does not open another.
  // If no channel can be opened the start fails before any other state is touched.
  if (tan_msg_handle == 0 && msg_init(tan_window, 45, "Timing Analyzer", &tan_msg_handle) != 0) return 0;
  tan_matrix_begin();
  tan_perf_title = "Registered Performance";
  tan_sources.clear();
  tan_destinations.clear();
  tan_clocks.clear();
  for (int m = 0; m < 3; ++m) tan_source_names[m].clear(), tan_destination_names[m].clear(), tan_cutoff_names[m].clear();
  // The result is ignored on purpose of the flow: the analyzer starts without a netlist too, and
  // later code tests tan_snf_handle instead.
  tan_load_snf(1);
  // Has to follow the clearing of the name lists above, which would otherwise wipe what it
  // restores.
  tan_restore_state_from_acf();
  return 1;
}

int tan_end() {
  if (tan_msg_handle != 0) msg_terminate(tan_msg_handle);
  tan_msg_handle = 0;
  // This and the next four settings return to their initial values. The delay limits, the path
  // list settings and the column width are not touched and carry over to the next start.
  tan_analysis_mode = DELAY_MATRIX;
  tan_auto_recalc = 0;
  tan_stop_at_bidirs = 1;
  tan_stop_at_clear_preset = 1;
  tan_thorough_paths = 0;
  tan_free_delay_table();
  tan_sources.clear();
  tan_destinations.clear();
  tan_clocks.clear();
  for (int m = 0; m < 3; ++m) tan_source_names[m].clear(), tan_destination_names[m].clear(), tan_cutoff_names[m].clear();
  tan_perf_source.clear(), tan_perf_destination.clear(), tan_perf_title.clear();
  tan_perf_delay = 0;
  tan_matrix_end();
  tan_unload_snf();
  tan_nodes.clear();
  return 1;
}

// --- The netlist -------------------------------------------------------------------------------

namespace {

// A netlist that no longer describes the project is refused, saying why.
bool netlist_current(const char* path) {
  // Only the two kinds tested below are explained to the user, each with the file that made the
  // netlist out of date. Any kind other than HRW_NETLIST_CURRENT makes the result false.
  const hrw_netlist_state state = hrw_netlist_currency(path);
  if (state.kind == HRW_NETLIST_DESIGN_CHANGED) tan_message(TAN_S_NETLIST_OLDER, path, state.newer_file.c_str());
  if (state.kind == HRW_NETLIST_COMPILE_FAILED)
    tan_message(TAN_S_NETLIST_FAILED_COMPILE, path, state.newer_file.c_str());
  return state.kind == HRW_NETLIST_CURRENT;
}

}  // namespace

int tan_load_snf(int report_missing) {
  // A run holds a read lock and node numbers that belong to the open netlist, so replacing it now
  // would pull the data from under the calculation.
  if (tan_running) {
    tan_internal_error(TAN_I_LOAD_DURING_RUN);
    return 0;
  }
  // The old netlist goes first, so after a failed load none is open, rather than the previous one.
  if (tan_snf_handle != SNA_NO_HANDLE) tan_unload_snf();
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(kSnfFileType));
  // Stored before the first check that can fail, because tan_sna_error puts this name into its
  // messages.
  tan_snf_filename = path;
  if (!netlist_current(path)) return 0;
  const sna_error_code code = sna_load_snf(path, 36, 0, &tan_snf_handle, tan_window);
  if (code != SNA_OK) {
    // Only a missing file can be passed over in silence, and only when the caller asked for that;
    // other errors are always reported.
    if (code != SNA_NO_FILE || report_missing) tan_sna_error(code);
    // A failed load may still have set the handle. It is released and reset, since the rest of the
    // module takes any other value than SNA_NO_HANDLE for a usable netlist.
    if (tan_snf_handle != SNA_NO_HANDLE) sna_unload_snf(tan_snf_handle);
    tan_snf_handle = SNA_NO_HANDLE;
    return 0;
  }
  bool accepted = false;
  // The header and type are read under a lock, which is given back before the netlist may be
  // unloaded below.
  const sna_error_code lock = sna_begin_read(tan_snf_handle);
  if (lock == SNA_OK) {
    const int type = sna_get_snf_type(tan_snf_handle);
    accepted = sna_get_header(tan_snf_handle) != nullptr && (type == SNF_TIMING_NETLIST || type == SNF_LINKED_TIMING_NETLIST);
    sna_end_read(tan_snf_handle);
    // A netlist without delays is refused by name (where a missing one is
    // reported), so that a batch run that fails says why.
    if (!accepted && report_missing && (type == SNF_LINKED_MIXED_NETLIST || type == SNF_LINKED_FUNCTIONAL_NETLIST ||
                      type == SNF_FUNCTIONAL_NETLIST))
      tan_message(TAN_S_NOT_TIMING_NETLIST, path);
  } else {
    tan_sna_error(lock);
  }
  // Reached with a refused type, a missing header or a failed lock alike; in each case the handle
  // must not survive.
  if (!accepted) {
    sna_unload_snf(tan_snf_handle);
    tan_snf_handle = SNA_NO_HANDLE;
  }
  return accepted ? 1 : 0;
}

int tan_unload_snf() {
  if (tan_snf_handle == SNA_NO_HANDLE) return 0;
  // The handle is forgotten even if the release fails, so the failure is reported once and not
  // tried again. A return of 0 means either that nothing was open or that the release failed.
  const int released = sna_unload_snf(tan_snf_handle);
  if (!released) tan_internal_error(TAN_I_UNLOAD, tan_snf_filename.c_str());
  tan_snf_handle = SNA_NO_HANDLE;
  return released ? 1 : 0;
}

void tan_set_analysis_mode(int mode, int force) {
  if (mode < 0 || mode > 2) {
    tan_internal_error(TAN_I_BAD_MODE);
    return;
  }
  // Choosing the current mode again keeps the displayed results, unless force asks for a fresh
  // start.
  if (mode == tan_analysis_mode && !force) return;
  tan_analysis_mode = mode;
  // Registered performance sets no matrix labels, as its results are saved as a list of paths and
  // not as a matrix.
  if (mode == DELAY_MATRIX)
    tan_matrix_set_labels("Delay Matrix", "Destination", "Source");
  else if (mode == SETUP_HOLD_MATRIX)
    tan_matrix_set_labels("Setup/Hold Time Analysis", "Clocks", "Inputs");
  tan_perf_title = "Registered Performance";
  // Without a window, as in a batch run, the displays are cleared but there is nobody to tell
  // about the change.
  if (tan_window == nullptr) {
    tan_clear_analysis_displays();
    return;
  }
  tan_clear_analysis_displays();
  tan_window_mode_changed();
}

// --- One run -----------------------------------------------------------------------------------

int tan_perform_analysis() {
  if (tan_snf_handle == SNA_NO_HANDLE && !tan_load_snf(1)) return 0;
  // The stop requests are cleared before the run is marked as running, so a request left from an
  // earlier run cannot end this one.
  tan_closing = 0;
  tan_stopped = 0;
  tan_running = 1;
  tan_setup_windows_and_menus();
  if (tan_msg_handle != 0) msg_reset(tan_msg_handle);
  if (tan_window != nullptr) ge_rt_begin_background(TAN_BACKGROUND_TASK);
  int success = 0;
  // Held from the selection to the display, since all of these steps read the netlist;
  // sna_end_read gives it back on every path that got the lock.
  const sna_error_code lock = sna_begin_read(tan_snf_handle);
  if (lock != SNA_OK) {
    tan_sna_error(lock);
  } else {
    // The selection skips a node whose source or destination flag is already set, so flags from an
    // earlier run have to be gone before it begins.
    tan_clear_node_data();
    tan_clear_analysis_displays();
    // Lives until the end of this block, so the default names are still there for the calculation
    // and display and are removed afterwards.
    DefaultNames defaults;
    defaults.source_count = tan_source_names[tan_analysis_mode].size();
    defaults.destination_count = tan_destination_names[tan_analysis_mode].size();
    tan_sources.clear();
    tan_destinations.clear();
    tan_update_meter(0);
    bool selected = tan_add_all_sources(&defaults.sources) != 0;
    // Each step runs only if the one before succeeded, so a failure gives one message and not a
    // chain of them.
    selected = selected && tan_add_all_destinations(&defaults.destinations) != 0;
    selected = selected && tan_add_all_cutoffs() != 0;
    if (selected) {
      tan_update_meter(30);
      tan_process_sources(0, 1);
      tan_process_destinations(0, 1);
      success = tan_calculate_delays();
      if (success && !tan_stopped) tan_display_results(1);
    }
    sna_end_read(tan_snf_handle);
  }
  // A stop takes precedence over success, because the calculation may return normally although it
  // was interrupted.
  if (tan_stopped)
    tan_message(TAN_S_STOPPED);
  else if (success)
    tan_message(TAN_H_DONE);
  if (tan_window != nullptr) ge_rt_end_background(TAN_BACKGROUND_TASK);
  if (tan_msg_handle != 0) msg_done(tan_msg_handle);
  // Cleared before the menus are set up again, so that they are set for the idle state.
  tan_running = 0;
  tan_setup_windows_and_menus();
  // Evaluated before tan_run_ended, while the flags still describe this run.
  const int result = success && !tan_stopped && !tan_closing ? 1 : 0;
  tan_run_ended();
  return result;
}

// --- Output file -------------------------------------------------------------------------------

// The results are written to a temporary file beside the output and moved
// over it only when complete, so a failed write leaves an existing file
// untouched.  1 when written.
int tan_write_results(const char* path) {
  // For "out.tao" this is "out.tao.tmp", in the same directory as the target.
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* stream = std::fopen(temporary.c_str(), "w");
  if (stream == nullptr) {
    tan_message(TAN_S_CANT_OPEN, path);
    return 0;
  }
  if (tan_analysis_mode == REGISTERED_PERFORMANCE)
    tan_perf_save(stream);
  else
    tan_matrix_save(stream);
  const bool failed = std::ferror(stream) != 0;
  // Buffered data may reach the disk only here, so a full disk can show up as a failed close even
  // when every write seemed to succeed.
  const bool closed = std::fclose(stream) == 0;
  std::error_code error;
  // The code in errno is captured at once, before another call can overwrite it.
  if (!failed && closed && mw_put_file(temporary.c_str(), path) != 0)
    error = std::error_code(errno, std::generic_category());
  if (failed || !closed || error) {
    tan_message(TAN_S_CANT_WRITE, path);
    // The form with an error argument does not throw. It overwrites error, which is no longer
    // needed at this point.
    std::filesystem::remove(temporary, error);
    return 0;
  }
  return 1;
}

// --- Batch -------------------------------------------------------------------------------------

// A failed run writes nothing, so an existing output file stays as it was.
int tan_start_command_line_analysis(int kind, const char* tao) {
  // The result is an exit code, 0 for success and 1 for failure, the reverse of the 1 and 0 used
  // by the other functions here.
  if (!tan_begin()) return 1;
  int ok = 0;
  if (kind >= 3 && kind <= 5) {
    // Kinds 3, 4 and 5 become modes 0, 1 and 2.
    tan_set_analysis_mode(kind - 3);
    // A netlist that tan_begin could not load was reported there: no run, no second report.
    ok = tan_snf_handle != SNA_NO_HANDLE ? tan_perform_analysis() : 0;
  } else {
    tan_internal_error(TAN_I_BAD_MODE);
  }
  char path[GE_PATH_SIZE] = "";
  // Without a given name the output is named after the design, with the output file's extension.
  if (tao != nullptr && tao[0] != '\0') {
    ge_strncpy(path, tao, sizeof path);
    ge_add_default_ext(path, ge_get_file_ext(kTaoFileType));
  } else {
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(kTaoFileType));
  }
  if (ok) ok = tan_write_results(path);
  // Comes after the writing, because it clears the results and settings that the writers read.
  tan_end();
  return ok ? 0 : 1;
}

int tan_stop_analysis() {
  // Only leaves a request. The loops of the default selection and the run itself look at the flag
  // and wind down in order, releasing the lock on the way.
  tan_stopped = 1;
  return 0;
}
