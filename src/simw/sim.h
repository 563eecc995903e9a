// The simulator (module 25, prefix sim_): simulates a compiled project's
// netlist (.snf) event by event in steps of 0.1 ns against the stimuli of a
// channel file (.scf), checks glitches, oscillations, set-up and hold times,
// and writes the results back into the same channel file, with log and
// history files and a results report.
//
// The shell binds the module through sim_DllEntry and sim_qls_attributes;
// the batch driver runs `quellis -s` through sim_start_command_line_simulation
// and stops it through sim_stop_simulation.  Operations answer the
// simulator's result codes (SIM_OK is 0) unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "msgw/msg_id.h"
#include "mw/mw_types.h"

struct mapp_attrib_rec;

// A logic level: 0, 1, 2 (X) or 3 (Z); anything else is no level.
using logic_level = std::int16_t;
// A simulation time: a 48-bit count of 0.1 ns steps.
using sim_time = std::uint64_t;

// Result codes shared by every operation of the simulator.
enum sim_result_code : int {
  SIM_OK = 0,
  SIM_LOCK_FAILED = 1,  // netlist or channel file held by another tool
  SIM_EDIT_LOCK_TIMEOUT = 2,
  SIM_CHANNEL_LOADED = 3,
  SIM_NOT_LOCKABLE = 4,     // the channel file could not be locked for editing
  SIM_BAD_MODEL_DATA = 6,   // the netlist's model data or group table is invalid
  SIM_NO_FILE = 7,          // a file does not exist or could not be made
  SIM_INTERNAL = 8,         // internal error (reported), or a malformed text
  SIM_NETLIST_MEMORY = 10,  // out of memory while loading the netlist
  SIM_NO_CHANNEL_FILE = 11,
  SIM_NOTHING_MAPPED = 12,  // no input channel matches the netlist
  SIM_NO_NETLIST = 13,
  SIM_CLOSING = 14,       // stopped because the simulator is closing; nothing to stop
  SIM_UNKNOWN_NAME = 15,  // an unknown name or an invalid value
  SIM_OUT_OF_MEMORY = 16,
  SIM_ALREADY_RUNNING = 17,
  SIM_CHANNEL_FAILED = 18,  // the channel file could not be read, locked or written
  SIM_LIBRARY_FAILED = 19,  // the SNF library failed
  SIM_HARDWARE_FAILED = 20,
};

// --- Module entry (sim_module.cpp) -------------------------------------------------------

int sim_DllEntry();                               // 1
int sim_qls_attributes(mapp_attrib_rec* record);  // module 25, the simulator; 1

// --- Window entries (sim_wndproc.cpp) ----------------------------------------------------

// Registers the window class and loads the icon set; 1 when the class is registered.
int sim_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Creates the Simulator window in the MDI client; the window.
HWND sim_qls_entry(HWND frame, HWND client, HINSTANCE instance);
// Frees the icon set; 1.
int sim_qls_exit();
// Runs the simulator debug dialog; 1.
int sim_qls_debug();

// --- Batch simulation (sim_batch.cpp) ----------------------------------------------------

// Simulates the current project without a window: each argument is a path or
// null (default extensions added).  The vector file, when given, is converted
// and used; else the channel file; else the simulator's own choice.  A command
// file runs instead of a plain simulation; a table file is written at the
// end.  0 on success, 1 when anything failed, errors were reported or the run
// was interrupted.
int sim_start_command_line_simulation(const char* table, const char* history, const char* channel,
                                      const char* vector, const char* command);
// Starts up the simulator for owner (null: no window): options, netlist and
// the default input file.
void sim_init(void* owner);
// How many steps a command-line run takes between its turns given to the
// shell (at least 1; 1, every step, until set): a caller whose turn only
// looks for an interrupt sets more, since a turn costs about as much as a
// step of a small design.
void sim_set_batch_steps_per_yield(int steps);

// --- Run control (sim_run.cpp) -----------------------------------------------------------

int sim_start_simulation();  // begins when stopped, continues when paused; 17 running
int sim_pause_simulation();  // 0, or 14 when not running
int sim_stop_simulation();   // 14 when already stopped
int sim_terminate();         // ends everything; 1
int sim_cleanup(int full);   // frees the run structures (and with full the user's); returns full
// The simulator's allocator: blocks counted in sim_total_mem and sim_num_allocs.
void* sim_alloc(std::size_t size);
void* sim_realloc(void* block, std::size_t size);
void sim_free_func(void* address_of_pointer);
template <class T>
void sim_free_func(T** pointer) {
  sim_free_func(static_cast<void*>(pointer));
}
// What the allocator holds now, in bytes.
std::uint32_t sim_memory_held();

// --- The netlist (sim_netlist.cpp) -------------------------------------------------------

int sim_load_snf(int quiet);
int sim_change_netlists(int quiet);
int sim_initialize_netlist();

// --- Input file and run options (sim_input.cpp) ------------------------------------------

int sim_pick_input_file(char* path, int* type);
int sim_pick_io_input_file(char* path, int* type);
int sim_compare_file_times(std::int64_t vector_time, std::int64_t channel_time, const char* vector_path,
                           const char* channel_path, char* path, int* type);
int sim_compare_times(std::int64_t a, std::int64_t b);
int sim_save_edits_to_vector_file(int save);
int sim_do_auto_vec2scf();
int sim_set_input_filename(const char* path, int explicit_choice);
int sim_get_file_type(const char* path);
int sim_change_start_time(sim_time time);  // 1 accepted, 0 refused
int sim_change_end_time(sim_time time);
int sim_set_glitch_detection(int on, const char* text);  // 1 or 0
int sim_set_oscillation_detection(int on, const char* text);
void sim_set_setup_hold_detection(int on);
void sim_set_check_outputs(int on);
void sim_set_hardware(int on);

// --- Log and history files (sim_log.cpp) -------------------------------------------------

int sim_set_log(int on, int create, const char* path);      // returns on
int sim_set_history(int on, int create, const char* path);  // returns on
void sim_get_log(int* on, char* path);
void sim_get_history(int* on, char* path);
void sim_append_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void sim_append_hist(const char* format, ...) __attribute__((format(printf, 1, 2)));
void sim_reset_log_hist();

// --- Initial values (sim_init.cpp) -------------------------------------------------------

int sim_initialize_node(const char* pattern, const char* level_text);
int sim_initialize_group(const char* pattern, const char* value, int radix);
int sim_reset_state();  // 1 done or no netlist, 0 when the lock fails
int sim_make_copy_of_state();
int sim_use_copy_of_state();
void sim_free_copy_of_state();
int sim_match_conditions(int mask, std::uint32_t node);
// Lists the nodes matching pattern and the kind mask with their levels (the
// caller frees both lists with sim_free_lists).  1 done, 0 failed.
int sim_find_nodes(const char* pattern, int mask, char*** names, char*** levels, int* count);
// Frees two text lists of count entries (sim_find_nodes, sim_grp_find_groups).
void sim_free_lists(char** names, char** texts, int count);

// --- Groups (sim_group.cpp) --------------------------------------------------------------

int sim_grp_setup_group_table(int netlist, int channel);
void sim_grp_clear_group_state(int netlist, int channel);
char sim_level_to_char(logic_level level);
logic_level sim_char_to_level(char c);
int sim_grp_find_index_from_name(const char* name, int* is_channel, int* index);
int sim_grp_group_level(const char* name, char* text, int radix);
int sim_grp_find_groups(const char* pattern, int radix, char*** names, char*** values, int* count);
void sim_grp_list_group(const char* name);
// The kind of a node in listings: "IN", "OUT", "I/O", "BUR" or "???"; ""
// for node 0 or a node beyond the netlist.
const char* sim_decode_type(std::uint32_t node);
int sim_grp_alias_to_value(const char* name, const char* text, logic_level* levels, int radix, int width);
int sim_grp_value_to_alias(const char* name, char* text, const logic_level* levels, int radix, int width);
int sim_grp_translate_value(const char* name, char* text, int from, int to);

// --- Messages (sim_msg.cpp) --------------------------------------------------------------
// Each reports through the simulator's message handle, copies the text into
// the history file and counts it; the answer is the message system's.

int sim_info(msg_id id, ...);
int sim_warning(msg_id id, ...);
int sim_error(msg_id id, ...);
void sim_model_message(msg_id id, ...);
int sim_debug(msg_id id, ...);
int sim_internal_error(msg_id id, ...);
