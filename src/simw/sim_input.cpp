// The simulation input file and the run options: which file a run reads
// (the newer of the design's vector and channel files, or the user's
// choice), the automatic conversion of a newer vector file, the loading of a
// newly chosen channel file, the start and end times and the five option
// switches.  Every setting is written to the log and history and kept in
// the project's settings.

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

// Holds the vector file's path when the input was set from a file that is not a channel file, and
// is empty when a channel file was set directly. sim_input_file then holds the same path with the
// channel extension.
char sim_orig_input[SIM_PATH_SIZE] = "";
// Nonzero after a choice that was not explicit: sim_pick_io_input_file then picks again by file
// time at each call instead of repeating the stored names.
int sim_newest_input_file = 0;
// Set by sim_pick_input_file when the project setting named an existing file.
// sim_set_input_filename reads it to decide whether the setting may be overwritten, so the pick
// has to come first.
int sim_input_taken_from_acf = 0;
int sim_default_channel_replaced = 0;

namespace {

const char* const kUnit = "siminput";
constexpr const char* kInputSetting = "SIMULATOR_INPUT_FILE";

// The lParam record of the shell's file messages.
struct sim_file_request {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};

// Asks about a held-back channel file before the disk, because such a file counts as present with
// its conversion time though it is not yet written. When the answer is false from the disk,
// *modified keeps the caller's value.
bool exists(const char* path, std::int64_t* modified = nullptr) {
  if (sim_channel_held_back(path, modified)) return true;
  struct stat status;
  if (path == nullptr || path[0] == '\0' || ge_stat(path, &status) != 0) return false;
  if (modified != nullptr) *modified = static_cast<std::int64_t>(status.st_mtime);
  return true;
}

std::string with_extension(const char* path, int type) {
  char result[GE_PATH_SIZE];
  ge_strncpy(result, path, sizeof result);
  ge_add_ext(result, ge_get_file_ext(type));
  return result;
}

// The design's file of a type in the project directory.
std::string design_file(int type) {
  const char* design = ge_get_design_name();
  char path[GE_PATH_SIZE] = "";
  // Without a design name the path stays empty, which exists() answers with false, so callers need
  // no test of their own.
  if (design != nullptr) ge_get_src_path(path, design, ge_get_file_ext(type));
  return path;
}

// path must have room for SIM_PATH_SIZE bytes.
void take(const std::string& chosen, int chosen_type, char* path, int* type) {
  ge_strncpy(path, chosen.c_str(), SIM_PATH_SIZE);
  *type = chosen_type;
}

void put_switch(const char* key, bool on) { ge_put_prj_cfg(key, on ? "ON" : "OFF"); }

// Glitch and oscillation: the option bit, its line, settings and interval.
struct CheckOption {
  int bit;
  const char* name;  // "GLITCH" or "OSCILLATION"
  const char* state_key;
  const char* report_key;
  sim_time* interval;
};

// Sets or clears the option bit and logs the change, for example "GLITCH 10ns" when switched on
// with that text and "GLITCH 0" when switched off.
void switch_bit(const CheckOption& c, bool on, const char* text) {
  if (on == ((sim_options & c.bit) != 0)) return;
  sim_options = on ? sim_options | c.bit : sim_options & ~c.bit;
  sim_append_both("%s %s\n", c.name, on ? text : "0");
}

// Applies an interval text: a positive time lets on decide the switch, a zero time switches the
// check off whatever on says, and an unreadable text is refused with 0.
int set_check(const CheckOption& c, int on, const char* text) {
  sim_time t = 0;
  if (!sim_parse_time(text, &t)) {
    *c.interval = 0;
    // The refusal clears the bit directly and leaves the project's settings alone, so they still
    // hold the last accepted state and text.
    sim_options &= ~c.bit;
    sim_error(SIM_E_BAD_INTERVAL, c.name, text != nullptr ? text : "");
    return 0;
  }
  if (t > 0) {
    switch_bit(c, on != 0, text);
    put_switch(c.state_key, on != 0);
  } else {
    switch_bit(c, false, text);
    put_switch(c.state_key, false);
  }
  *c.interval = t;
  // The text is stored even when the check is off, so the interval is kept beside an OFF state.
  ge_put_prj_cfg(c.report_key, text);
  return 1;
}

// Loads the channel file at sim_input_file for the simulator (silently).
int load_chosen_channel_file() {
  sim_status_text status("Loading SCF...");
  sca_handle handle = 0;
  // A file that cannot be opened or read leaves channel_loaded unset and still returns SIM_OK; the
  // caller sees no error for it.
  if (sca_open_scf(sim_current_window, sim_input_file, 0, &handle, 0) != SCA_OK) return SIM_OK;
  sim_globals.channel_handle = handle;
  const sca_error_code read =
      sim_default_channel_replaced ? sca_read_scf_without_waveforms(handle) : sca_read_scf(handle);
  if (read != SCA_OK) {
    sim_unload_scf();
    return SIM_OK;
  }
  sim_globals.channel_loaded = 1;
  // The steps from here to sca_end_read work under this read lock. When it is refused there is
  // nothing to release, hence the direct return.
  if (sim_read_lock_channel(handle) != SCA_OK) return SIM_OK;
  sca_invalid_mapping(handle);
  sim_set_start_end(1);
  int r = SIM_OK;
  if (sim_globals.netlist_loaded) r = sim_grp_setup_group_table(0, 1);
  // Runs whatever the group setup returned, since the lock must be given back; a failure here
  // replaces that result.
  if (sca_end_read(handle) != SCA_OK) {
    sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_set_input_filename");
    r = SIM_CHANNEL_FAILED;
  }
  return r;
}

// Releases and closes the loaded channel file.
int drop_channel_file() {
  int r = SIM_OK;
  if (sim_globals.channel_locked) {
    // Cleared before the release is tried, so the record shows no lock even if sca_end_read fails.
    // The file is unloaded in either case and the failure is returned afterwards.
    sim_globals.channel_locked = 0;
    if (sca_end_read(sim_globals.channel_handle) != SCA_OK) {
      sim_internal_error(SIM_I_INTERNAL, kUnit, "sim_set_input_filename");
      r = SIM_INTERNAL;
    }
  }
  sim_unload_scf();
  return r;
}

}  // namespace

// --- Choosing the input ----------------------------------------------------------------------

int sim_get_file_type(const char* path) {
  // The limit of 1024 characters is what a SIM_PATH_SIZE buffer holds beside its terminator.
  if (path == nullptr || path[0] == '\0' || std::strlen(path) > 1024) return 0;
  char ext[GE_EXT_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  if (ext[0] == '\0' || std::strcmp(ext, ".") == 0) return 0;
  return ge_get_file_type(ext[0] == '.' ? ext + 1 : ext);
}

// Compares instead of subtracting, because a 64-bit difference might not fit the int result.
int sim_compare_times(std::int64_t a, std::int64_t b) { return a > b ? 1 : a < b ? -1 : 0; }

int sim_compare_file_times(std::int64_t vector_time, std::int64_t channel_time, const char* vector_path,
                           const char* channel_path, char* path, int* type) {
  // stat times count whole seconds, so a channel file written in the same second as its vector
  // file is taken as current: 100 against 100 gives the channel file, 101 against 100 the vector
  // file.
  if (sim_compare_times(vector_time, channel_time) > 0)
    take(vector_path, SIM_FT_VEC, path, type);
  else
    take(channel_path, SIM_FT_SCF, path, type);
  return SIM_OK;
}

// The setting chooses a base name, not the final file: with "top.vec" set and present, top.vec and
// top.scf are still compared by time. A setting whose file is missing falls back to the design's
// own pair.
int sim_pick_input_file(char* path, int* type) {
  path[0] = '\0';
  sim_input_taken_from_acf = 0;
  std::string candidate;
  const char* setting = ge_get_prj_cfg(kInputSetting);
  if (setting != nullptr && setting[0] != '\0') {
    char full[GE_PATH_SIZE];
    // A name without a slash is looked up in the project directory, the form in which
    // sim_set_input_filename stores files from there.
    if (std::strchr(setting, '/') == nullptr)
      ge_get_src_path(full, setting, nullptr);
    else
      ge_strncpy(full, setting, sizeof full);
    if (exists(full)) {
      candidate = full;
      take(candidate, sim_get_file_type(full), path, type);
      sim_input_taken_from_acf = 1;
    }
  }
  const std::string vector =
      candidate.empty() ? design_file(SIM_FT_VEC) : with_extension(candidate.c_str(), SIM_FT_VEC);
  const std::string channel =
      candidate.empty() ? design_file(SIM_FT_SCF) : with_extension(candidate.c_str(), SIM_FT_SCF);
  // The newer file by modification time; equal times choose the channel file.
  std::int64_t vector_time = 0, channel_time = 0;
  const bool has_vector = exists(vector.c_str(), &vector_time);
  const bool has_channel = exists(channel.c_str(), &channel_time);
  if (!has_vector && !has_channel) {
    // Cleared again because the setting's file may have filled it: an existing "top.tbl" with
    // neither top.vec nor top.scf beside it ends here.
    path[0] = '\0';
    *type = SIM_FT_SCF;
    return SIM_NO_FILE;
  }
  if (!has_channel)
    take(vector, SIM_FT_VEC, path, type);
  else if (!has_vector)
    take(channel, SIM_FT_SCF, path, type);
  else
    sim_compare_file_times(vector_time, channel_time, vector.c_str(), channel.c_str(), path, type);
  return SIM_OK;
}

// Reports the input in force without testing that it exists, unless the newest file is to be
// picked; a remembered vector file goes before the channel file derived from it.
int sim_pick_io_input_file(char* path, int* type) {
  if (sim_newest_input_file) return sim_pick_input_file(path, type);
  if (sim_orig_input[0] != '\0')
    take(sim_orig_input, SIM_FT_VEC, path, type);
  else
    take(sim_input_file, SIM_FT_SCF, path, type);
  return SIM_OK;
}

// Returns 1 when there is no vector file to ask about, as after a direct choice of a channel file;
// otherwise the shell's answer, where sim_do_auto_vec2scf takes 0 as a stop.
int sim_save_edits_to_vector_file(int save) {
  const std::string vector = sim_newest_input_file ? design_file(SIM_FT_VEC) : std::string(sim_orig_input);
  if (!exists(vector.c_str())) return 1;
  // The request only points into vector, which therefore has to live until the message call
  // returns.
  sim_file_request request{0, 0, vector.c_str()};
  const UINT message = save ? SIM_QLSM_SAVE_FILE : SIM_QLSM_QUERY_FILE_SAVE;
  return static_cast<int>(
      ge_send_message(sim_mdi_frame_window, message, 0, reinterpret_cast<LPARAM>(&request)));
}

int sim_do_auto_vec2scf() {
  // Put back after the conversion, so that a state set during it does not outlast it.
  const int noted = sim_state;
  if (sim_globals.expected_open && sim_globals.channel_changed) sim_close_sc2();
  if (sim_save_edits_to_vector_file(0) == 0) return SIM_NO_FILE;
  char path[SIM_PATH_SIZE];
  int type = 0;
  int r = sim_pick_input_file(path, &type);
  if (r == SIM_OK) {
    sim_display_input_file(path);
    // The comparison is between channel files, so a picked top.vec does not unload a loaded
    // top.scf.
    const std::string chosen = type == SIM_FT_VEC ? with_extension(path, SIM_FT_SCF) : std::string(path);
    // A different channel file than the one loaded is loaded for the run.
    if (sim_globals.channel_loaded && ge_strcmp_paths(chosen.c_str(), sim_input_file) != 0)
      drop_channel_file();
    // Must follow the comparison above, which needs the previous name.
    ge_strncpy(sim_input_file, path, sizeof sim_input_file);
    if (type == SIM_FT_VEC) {
      if (sim_globals.expected_open) sim_close_sc2();
      // Mappings made for the previous channel contents do not hold for the newly converted file.
      sim_globals.mappings_valid = 0;
      if (!sim_vec_to_scf(path)) r = SIM_CHANNEL_FAILED;
      sim_state = noted;
      sim_enable_simulator_window();
    }
  }
  sim_display_input_file(sim_input_file);
  return r;
}

// Makes path the input: records the choice, derives the vector and channel names, closes the old
// files and loads the channel file if it exists. A null path changes no input and only finishes
// the open message handle.
int sim_set_input_filename(const char* path, int explicit_choice) {
  int r = SIM_OK;
  if (path != nullptr) {
    ge_strncpy(sim_input_file, path, sizeof sim_input_file);
    sim_newest_input_file = !explicit_choice;
    sim_display_input_file(path);
    if (explicit_choice) {
      char own[GE_PATH_SIZE];
      ge_get_src_path(own, path, nullptr);
      char name[GE_BASE_SIZE], ext[GE_EXT_SIZE];
      ge_splitpath(path, nullptr, nullptr, name, ext);
      // A file in the project directory is stored by its bare name and any other by the path
      // given, which sim_pick_input_file tells apart by the slash.
      const std::string short_name = std::string(name) + ext;
      ge_put_prj_cfg(kInputSetting, ge_strcmp_paths(own, path) == 0 ? short_name.c_str() : path);
    } else if (!sim_input_taken_from_acf) {
      ge_put_prj_cfg(kInputSetting, nullptr);
    }
    if (sim_get_file_type(path) == SIM_FT_SCF) {
      sim_orig_input[0] = '\0';
      sim_append_both("CHANNEL %s\n", path);
    } else {
      // Every type other than a channel file comes here: "top.vec" is remembered as it is, while
      // sim_input_file becomes "top.scf".
      ge_strncpy(sim_orig_input, path, sizeof sim_orig_input);
      ge_strncpy(sim_input_file, with_extension(path, SIM_FT_SCF).c_str(), sizeof sim_input_file);
      sim_append_both("VECTOR %s\n", path);
    }
    // The Inputs/Outputs dialog's choice stands only while it is the input:
    // once another file (another project's default among them) is taken, a
    // table file must come from that one, not from the earlier choice.
    if (sim_scf_file[0] != '\0' &&
        ge_strcmp_paths(with_extension(sim_scf_file, SIM_FT_SCF).c_str(), sim_input_file) != 0)
      sim_scf_file[0] = '\0';
    if (sim_globals.expected_open) sim_close_sc2();
    if (sim_globals.channel_loaded) r = drop_channel_file();
    // A vector file not yet converted may have no channel file; then nothing is loaded and that is
    // no error.
    if (exists(sim_input_file)) {
      const int loaded = load_chosen_channel_file();
      // The first failure is kept, so a good load does not hide a failed release of the old file.
      if (r == SIM_OK) r = loaded;
    }
  }
  if (sim_msg_handle != 0) msg_done(sim_msg_handle);
  return r;
}

// --- Times -----------------------------------------------------------------------------------

int sim_change_start_time(sim_time time) {
  // Start and end may be equal. A refused time changes nothing, while an accepted one also moves
  // the current time to the new start.
  if (time > sim_end_time) return 0;
  sim_start_time = sim_current_time = time;
  return 1;
}

int sim_change_end_time(sim_time time) {
  // Zero is refused even when the start is 0, where the order test alone would accept it.
  if (time < sim_start_time || time == 0) return 0;
  sim_end_time = time;
  return 1;
}

// --- Options ---------------------------------------------------------------------------------

int sim_set_glitch_detection(int on, const char* text) {
  static const CheckOption kGlitch{SIM_OPT_GLITCH, "GLITCH", "GLITCH_STATE", "GLITCH_REPORT",
                                   &sim_glitch_interval};
  // With a functional netlist only the option bit and its log line change; the text is not parsed,
  // and the interval and settings stay as they were.
  if (sim_globals.functional_netlist) {
    switch_bit(kGlitch, on != 0, text);
    return 1;
  }
  return set_check(kGlitch, on, text);
}

int sim_set_oscillation_detection(int on, const char* text) {
  static const CheckOption kOscillation{SIM_OPT_OSCILLATION, "OSCILLATION", "OSCILLATION_STATE",
                                        "OSCILLATION_REPORT", &sim_oscillation_interval};
  return set_check(kOscillation, on, text);
}

void sim_set_setup_hold_detection(int on) {
  sim_options = on ? sim_options | SIM_OPT_SETUP_HOLD : sim_options & ~SIM_OPT_SETUP_HOLD;
  sim_append_both("SETUP %s\n", on ? "ON" : "OFF");
  put_switch("SETUP_REPORT", on != 0);
}

void sim_set_check_outputs(int on) {
  // Tests the old bit, so it has to come before the update; the expected-output file is closed
  // only when checking was really on.
  if (!on && (sim_options & SIM_OPT_CHECK_OUTPUTS)) sim_close_sc2();
  sim_options = on ? sim_options | SIM_OPT_CHECK_OUTPUTS : sim_options & ~SIM_OPT_CHECK_OUTPUTS;
  sim_append_both("CHECK %s\n", on ? "ON" : "OFF");
  put_switch("CHECK_OUTPUT", on != 0);
}

void sim_set_hardware(int on) {
  sim_options = on ? sim_options | SIM_OPT_HARDWARE : sim_options & ~SIM_OPT_HARDWARE;
  // The doubled signs print as single ones, giving "% HARDWARE ON %".
  sim_append_both("%% HARDWARE %s %%\n", on ? "ON" : "OFF");
  put_switch("USE_DEVICE", on != 0);
  // Switching off releases hardware still in use; switching on only records the option and opens
  // nothing here.
  if (!on && sim_globals.hardware_active) sim_cleanup_hardware();
}
