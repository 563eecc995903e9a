// What the window adds to the analyzer's work: writing the settings back
// into the project's assignment store, the commands other tools send (node
// names, start, clear), List Paths with the located path messages, Save
// Analysis As, and a project change.

#include <cstring>
#include <strings.h>

#include "acf/acf.h"
#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

namespace {

// Keeps the analyzer's name lists and the project's assignment store in step, and turns a chosen
// result into located path messages. Node commands resolve a name under a read lock, then change
// the list and the store together; the display is refreshed afterwards, with the lock released.
// List Paths reads names back from the result grid or the clock records and reruns the delay
// calculation with path recording on for one source and destination at a time. The recorded chains
// then become messages, each preceded by the locations of its nodes. Everything is keyed by
// tan_analysis_mode, which selects the lists, the variable numbers and the message form.
constexpr int kSection = 17;
constexpr int kTaoFileType = 60;

// Maps the current mode and a kind (0 source, 1 destination, 2 cutoff) to a variable number from
// 308 to 316. Mode 1 with kind 2 gives 308 + 3 + 2 = 313. A result of 0 means a bad kind or mode,
// already reported, and callers must then leave the store alone.
int list_variable(int kind) {
  if (kind < 0 || kind > 2) {
    tan_internal_error(TAN_I_BAD_KIND);
    return 0;
  }
  if (tan_analysis_mode < 0 || tan_analysis_mode > 2) {
    tan_internal_error(TAN_I_BAD_MODE);
    return 0;
  }
  return 308 + 3 * tan_analysis_mode + kind;
}

acf_assignment_info descriptor(int variable, const char* node_name, const char* value) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = kSection;
  info.variable = variable;
  info.node_name = node_name;
  info.value = value;
  info.quiet = 1;
  return info;
}

// The read lock of a command; reported when refused.
struct ReadLock {
  bool held = false;
  ReadLock() {
    const sna_error_code code = sna_begin_read(tan_snf_handle);
    held = code == SNA_OK;
    if (!held) tan_sna_error(code);
  }
  // Releases only a lock that was really taken, so early returns in the holder need no cleanup of
  // their own.
  ~ReadLock() {
    if (held) sna_end_read(tan_snf_handle);
  }
};

// Neither argument nor mode is checked here: a kind other than 0 or 1 means cutoffs, and
// tan_analysis_mode must already be 0 to 2 because it is the array index.
std::vector<std::string>& list_of(int kind) {
  return kind == 0 ? tan_source_names[tan_analysis_mode]
                   : kind == 1 ? tan_destination_names[tan_analysis_mode] : tan_cutoff_names[tan_analysis_mode];
}

void choose_name(const std::string& name, int kind) {
  tan_add_name_to_list(name.c_str(), list_of(kind));
  // The delete must come before the save: in the other order it would remove the assignment just
  // written.
  tan_delete_nodes_from_acf(name.c_str(), kind);
  tan_save_node_to_acf(name.c_str(), kind);
}

// The group whose name is the text (or the text without a leading "|"); -1 for none.
long find_group(const char* name) {
  std::uint32_t count = 0;
  if (sna_get_group_count(tan_snf_handle, &count) != SNA_OK) return -1;
  for (std::uint32_t g = 0; g < count; ++g) {
    std::uint32_t members = 0, states = 0;
    char group[1025] = "";
    if (sna_get_group_info(tan_snf_handle, g, &members, &states, group) != SNA_OK) continue;
    if (strcasecmp(group, name) == 0 || (name[0] == '|' && strcasecmp(group, name + 1) == 0)) return static_cast<long>(g);
  }
  return -1;
}

void after_list_change(int kind) {
  if (kind == 0)
    tan_process_sources(1, 1);
  else if (kind == 1)
    tan_process_destinations(1, 1);
  else
    tan_process_cutoffs();
}

bool in_delay_window(std::int32_t delay, std::int32_t low, std::int32_t high) { return delay >= low && delay <= high; }

bool is_register_device(const snf_device* device) {
  return device != nullptr && (device->type == SNF_DFF || device->type == SNF_DFFE || device->type == SNF_LATCH);
}

// Attaches the location of one named path node to the next message.
void attach_location(std::uint32_t node) {
  const snf_node* record = sna_map_node(node, tan_snf_handle);
  if (record == nullptr || record->first_name == 0) return;
  msg_location location{};
  location.line = 1;
  location.column = 1;
  char name[1025] = "";
  sna_node_name(node, name, tan_snf_handle);
  ge_strncpy(location.node_path, name, sizeof location.node_path);
  hrw_location_to_hpath(hrw_get_project_tree_id(), &location);
  // The record's own net, line and column are applied after the path translation so that they have
  // the last word; a zero field keeps what is already there.
  if (record->net_id != 0) location.net = record->net_id;
  if (record->line != 0) location.line = static_cast<std::int32_t>(record->line);
  if (record->column != 0) location.column = static_cast<std::int16_t>(record->column);
  if (location.kind == 7 && location.node_path[0] == ':') return;
  msg_add_location(tan_msg_handle, &location);
}

}  // namespace

// --- Saved settings --------------------------------------------------------------------------------

int tan_save_to_acf(int variable, const char* node_name, const char* value) {
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  if (node == nullptr) return variable;
  acf_assignment_info info = descriptor(variable, node_name, value);
  acf_add_assignment(node, &info);
  return variable;
}

void tan_save_node_to_acf(const char* node_name, int kind) {
  if (const int variable = list_variable(kind)) tan_save_to_acf(variable, node_name, nullptr);
}

void tan_delete_nodes_from_acf(const char* node_name, int kind) {
  const int variable = list_variable(kind);
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  if (variable == 0 || node == nullptr) return;
  acf_assignment_info info = descriptor(variable, node_name, nullptr);
  acf_delete_assignment(node, &info);
}

void tan_process_cutoffs() {
  if (tan_analysis_mode < 0 || tan_analysis_mode > 2) tan_internal_error(TAN_I_BAD_MODE);
}

// --- Commands of other tools ----------------------------------------------------------------------

int tan_external_node_command(const char* name, int kind) {
  ReadLock lock;
  if (!lock.held || name == nullptr) return 0;
  std::string chosen;
  if (sna_find_name(0, name, tan_snf_handle) != 0)
    chosen = name;
  else if (name[0] == '|' && sna_find_name(0, name + 1, tan_snf_handle) != 0)
    chosen = name + 1;
  if (!chosen.empty()) {
    choose_name(chosen, kind);
    return 1;
  }
  const long group = find_group(name);
  if (group < 0) {
    tan_message(TAN_S_UNKNOWN_NAME, name);
    return 0;
  }
  std::uint32_t members[256] = {};
  std::uint32_t count = 0, states = 0;
  char group_name[1025] = "";
  sna_get_group_info(tan_snf_handle, static_cast<std::uint32_t>(group), &count, &states, group_name);
  sna_get_group_members(tan_snf_handle, static_cast<std::uint32_t>(group), members);
  for (std::uint32_t i = 0; i < count && i < 256; ++i) {
    char member[1025] = "";
    // Members whose name can't be read are passed over; the command still counts as done.
    if (sna_node_name(members[i], member, tan_snf_handle)) choose_name(member, kind);
  }
  return 1;
}

int tan_external_command(UINT message, const char* name) {
  if (tan_snf_handle == SNA_NO_HANDLE) {
    tan_message(TAN_S_NO_NETLIST_LOADED);
    return 0;
  }
  if (tan_running) {
    tan_message(TAN_S_BUSY);
    return 0;
  }
  switch (message) {
    case TAN_QLSM_SOURCE:
    case TAN_QLSM_DESTINATION:
    case TAN_QLSM_CUTOFF: {
      // Relies on the three message numbers being consecutive in the order of the kinds: 1050 -
      // 1049 = 1, a destination.
      const int kind = static_cast<int>(message - TAN_QLSM_SOURCE);
      const int result = tan_external_node_command(name, kind);
      after_list_change(kind);
      return result;
    }
    case TAN_QLSM_START: tan_perform_analysis(); return 1;
    case TAN_QLSM_CLEAR:
      // All three lists are emptied before any refresh, so no refresh sees a half-cleared set.
      // Only the current mode's lists and variables are touched.
      for (int kind = 0; kind < 3; ++kind) list_of(kind).clear();
      for (int kind = 0; kind < 3; ++kind) after_list_change(kind);
      for (int kind = 0; kind < 3; ++kind) tan_delete_nodes_from_acf(nullptr, kind);
      return 1;
    default: return 1;
  }
}

// --- List Paths ----------------------------------------------------------------------------------

int tan_write_path_locations(const char* source, const char* destination) {
  // The entry read below is number 0, 0, which stands for the requested pair only when exactly one
  // source and one destination are selected.
  if (tan_sources.size() != 1 || tan_destinations.size() != 1) return 0;
  tan_delay_entry* entry = tan_make_delay_entry(0, 0);
  if (entry == nullptr) return 0;
  // Sets the range of delays to list. With min_data 12 and max_data 35, a path of 20 is listed in
  // DELAY_MATRIX but not in REGISTERED_PERFORMANCE, where only 35 passes. SETUP_HOLD_MATRIX keeps
  // the full range from 0 up.
  std::int32_t low = 0, high = TAN_INT_MAX;
  if (tan_analysis_mode == DELAY_MATRIX) {
    low = entry->min_data, high = entry->max_data;
  } else if (tan_analysis_mode == REGISTERED_PERFORMANCE) {
    low = high = entry->max_data;
  }
  // Paths were recorded newest first; they are listed in the order found.
  for (auto it = entry->paths.rbegin(); it != entry->paths.rend() && !tan_stopped && !tan_closing; ++it) {
    const tan_path_ref& path = *it;
    if (path && in_delay_window(path->delay, low, high)) {
      const snf_device* destination_reg = nullptr;
      for (const tan_delay_path* step = path.get(); step != nullptr; step = step->toward.get()) {
        attach_location(step->node);
        // Overwritten at each match, so the walk ends with the last register-driven node of the
        // chain.
        if (is_register_device(tan_driver(step->node))) destination_reg = tan_driver(step->node);
      }
      const std::string delay = tan_time_text(path->delay);
      switch (tan_analysis_mode) {
        case DELAY_MATRIX: tan_message(TAN_M_PATH_DELAY, source, destination, delay.c_str()); break;
        case SETUP_HOLD_MATRIX:
          tan_message(TAN_M_PATH_SETUP, tan_setup_hold_clock_path ? "Control" : "Data", source, destination, delay.c_str());
          break;
        case REGISTERED_PERFORMANCE: {
          const snf_device* source_reg = tan_driver(path->node);
          // When the first node isn't driven by a register, the one found on the walk serves for
          // both ends.
          if (!is_register_device(source_reg)) source_reg = destination_reg;
          // The period is the path delay plus one parameter of the destination register and two of
          // the source register: 20 + 3 + 2 + 1 gives 26. The sums wrap at 32 bits.
          const std::int32_t period = tan_add32(tan_add32(tan_add32(path->delay, tan_param(destination_reg, 1)),
                                                          tan_param(source_reg, 0)),
                                                tan_param(source_reg, 5));
          tan_message(TAN_M_PATH_PERF, source, destination, delay.c_str(), tan_time_text(period).c_str());
          break;
        }
        default: tan_internal_error(TAN_I_BAD_MODE); break;
      }
    }
    tan_yield();
  }
  return 1;
}

// Discards the previous delay table and selections first, so the grid's text must already be
// copied into the arguments. The caller must hold the read lock. Returns 0 when a name can't be
// added or the calculation fails.
int tan_do_list_paths(const char* source, const char* destination) {
  tan_free_delay_table();
  tan_clear_node_data();
  tan_sources.clear();
  tan_destinations.clear();
  int ok = tan_add_sources(source) && tan_add_destinations(destination);
  ok = ok && tan_add_all_cutoffs();
  if (!ok) return 0;
  // Recording is on only for this calculation, so ordinary runs don't build up path chains.
  tan_record_delay_paths = 1;
  ok = tan_calculate_delays();
  tan_record_delay_paths = 0;
  if (ok && tan_msg_handle != 0) tan_write_path_locations(source, destination);
  return ok;
}

namespace {

std::string cell_text(int row, int col) {
  const char* text = tan_matrix_get_cell(row, col);
  return text != nullptr ? text : "";
}

int list_setup_hold_cell(int row, int col) {
  // Climbs to the top of the block of filled cells in column 0. If rows 4 to 6 are filled and row
  // 3 is blank, row 6 leads to heading 4: row 6 names the source and row 4 the destination.
  int heading = row;
  while (heading - 1 > 0 && !cell_text(heading - 1, 0).empty() && !tan_stopped) --heading;
  const std::string source = cell_text(row, 0), destination = cell_text(heading, 0), clock = cell_text(0, col);
  tan_setup_hold_clock_path = 0;
  if (tan_do_list_paths(source.c_str(), destination.c_str())) {
    // The second listing goes from the column's clock to the same destination, and the flag makes
    // its messages say "Control" instead of "Data". It must return to 0 for later listings.
    tan_setup_hold_clock_path = 1;
    tan_do_list_paths(clock.c_str(), destination.c_str());
    tan_setup_hold_clock_path = 0;
  }
  return 1;
}

int list_clock_paths() {
  const auto i = static_cast<std::size_t>(SendMessage(tan_clock_listbox, CB_GETCURSEL, 0, 0));
  // With no selection CB_GETCURSEL gives -1, which becomes a huge unsigned index and is caught
  // here too.
  if (i >= tan_clocks.size()) return 0;
  // Works on a copy, because each listing can yield and tan_clocks might change meanwhile.
  const std::vector<tan_delay_name> paths = tan_clocks[i].paths;
  int ok = 1;
  for (const tan_delay_name& path : paths) {
    if (!ok || tan_stopped) break;
    ok = tan_do_list_paths(path.source.c_str(), path.destination.c_str());
  }
  return ok;
}

}  // namespace

int tan_list_paths() {
  tan_stopped = 0;
  // While this is set, tan_external_command answers busy, so the lists can't be changed by other
  // tools during the listing.
  tan_running = 1;
  tan_setup_windows_and_menus();
  if (tan_msg_handle != 0) {
    msg_activate(tan_msg_handle);
    msg_reset(tan_msg_handle);
  }
  ge_rt_begin_background(TAN_BACKGROUND_TASK);
  int result = 0;
  {
    // The inner block ends the read lock before the closing steps, in particular before
    // tan_run_ended, which may close the window.
    ReadLock lock;
    if (lock.held) {
      int row = -1, col = -1;
      switch (tan_analysis_mode) {
        case DELAY_MATRIX:
          // Row 0 and column 0 hold the names, so only cells beyond them stand for a result.
          if (tan_matrix_get_selection(&row, &col, nullptr) && row > 0 && col > 0)
            result = tan_do_list_paths(cell_text(row, 0).c_str(), cell_text(0, col).c_str());
          break;
        case SETUP_HOLD_MATRIX:
          if (tan_matrix_get_selection(&row, &col, nullptr) && row > 0 && col > 0) result = list_setup_hold_cell(row, col);
          break;
        case REGISTERED_PERFORMANCE: result = list_clock_paths(); break;
        default: tan_internal_error(TAN_I_BAD_MODE); break;
      }
    }
  }
  ge_rt_end_background(TAN_BACKGROUND_TASK);
  if (tan_msg_handle != 0) msg_done(tan_msg_handle);
  tan_running = 0;
  tan_setup_windows_and_menus();
  if (result && !tan_stopped) {
    // Chooses the closing hint. In DELAY_MATRIX a minimum or maximum delay limit is enough for the
    // all-paths text, even with tan_thorough_paths off.
    bool all = tan_analysis_mode == REGISTERED_PERFORMANCE || tan_thorough_paths;
    if (tan_analysis_mode == DELAY_MATRIX) all = all || tan_use_min_delay || tan_use_max_delay;
    tan_message(all ? TAN_H_ALL_PATHS : TAN_H_LONGEST_PATHS);
  }
  // Must follow the reset of tan_running, since requests sent again while it is set would be
  // refused as busy.
  tan_run_ended();
  return result;
}

// --- Save Analysis As and project changes -------------------------------------------------------------

int tan_save_as() {
  char initial[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(initial, design != nullptr ? design : "", ge_get_file_ext(kTaoFileType));
  const int types[] = {kTaoFileType, 0};
  char path[GE_PATH_SIZE] = "";
  // Cancelling the dialog also returns 1, and the outcome of the write isn't passed on.
  if (!ge_save_file_as_dlg(tan_window, "Save Analysis As", initial, types, kTaoFileType, path)) return 1;
  tan_write_results(path);
  return 1;
}

int tan_process_project_change() {
  // Results of the old project are removed before loading, so they don't stay on display if the
  // new netlist can't be loaded.
  tan_clear_analysis_displays();
  tan_load_snf(0);
  return 1;
}
