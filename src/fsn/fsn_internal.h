// Internals of the functional SNF extractor: the module state of one run,
// the steps of the run and the services every part of the extractor shares.
// Only the extractor's own files and its tests include this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/db.h"
#include "fsn/fsn.h"
#include "genlib/ge_alloc.h"
#include "msgw/msg_id.h"
#include "snfaccss/sna.h"

// --- Message ids (texts in fsn_strings.cpp) ---------------------------------------------

inline constexpr msg_id FSN_D_VERSION = 0x44430002;        // (version text)
inline constexpr msg_id FSN_F_SNF_LOCKED = 0x46430003;     // (snf path)
inline constexpr msg_id FSN_W_GROUP_TOO_WIDE = 0x57430005; // (group name)
inline constexpr msg_id FSN_W_RAM_CLOCK_CONSTANT = 0x57430007;  // (slice name, 'I' or 'O', "VCC" or "GND")
inline constexpr msg_id FSN_M_RESET_PRESETS_BIT = 0x4D430008;   // (machine name)
inline constexpr msg_id FSN_I_BAD_SOURCE = 0x4943000B;     // (call text)
inline constexpr msg_id FSN_I_CANT_RELEASE = 0x4943000D;   // (snf path)
inline constexpr msg_id FSN_I_BAD_ARGUMENT = 0x4943000E;
inline constexpr msg_id FSN_I_SNA_CODE = 0x4943000F;       // (code)
inline constexpr msg_id FSN_I_TEXT = 0x49430010;           // (text)
inline constexpr msg_id FSN_I_VALUE_LENGTHS = 0x49430012;  // (call text)
inline constexpr msg_id FSN_I_NO_SOURCE_NODE = 0x49430013; // (record id, function text)
inline constexpr msg_id FSN_I_PIN_TABLE = 0x49430014;      // (call text)
inline constexpr msg_id FSN_I_NO_DEVICE = 0x49430015;      // (call text)
inline constexpr msg_id FSN_I_HIERARCHY = 0x49430016;      // (function text)
inline constexpr msg_id FSN_I_ASSERTION = 0x49430017;      // (condition, source, line)
inline constexpr msg_id FSN_I_TABLE_FULL = 0x49430018;     // (source, line)
inline constexpr msg_id FSN_D_BEGIN = 0x44430019;          // (step text)
inline constexpr msg_id FSN_D_END = 0x4443001A;            // (step text)
inline constexpr msg_id FSN_E_NO_PINS = 0x4543001B;
inline constexpr msg_id FSN_E_NOT_WRITTEN = 0x4543001C;    // (snf path)
inline constexpr msg_id FSN_E_STATE_VALUE_TOO_LONG = 0x4543001D;  // (state name, machine name)
inline constexpr msg_id FSN_F_OUT_OF_MEMORY = 0x460D0010;  // the general library's F/13/16
inline constexpr msg_id FSN_F_NO_FILE = 0x460D0002;        // F/13/2 (path)
inline constexpr msg_id FSN_F_BAD_VERSION = 0x460D0007;    // F/13/7 (path)
inline constexpr msg_id FSN_F_WRITE_ERROR = 0x460D000D;    // F/13/13 (path)
inline constexpr msg_id FSN_F_CANT_CREATE = 0x460D000B;    // F/13/11 (path)

// --- Records and constants --------------------------------------------------------------

inline constexpr int FSN_PATH_SIZE = 1025;   // paths and name texts with their NUL
inline constexpr int FSN_DEVICE_WORDS = 512;  // fsn_device_delays, fsn_device_pins
// The most pins one SNF device record holds with its one delay word.
inline constexpr std::uint32_t FSN_MAX_DEVICE_PINS = SNA_MAX_DEVICE_WORDS - 4;
inline constexpr int FSN_MAX_GROUP_MEMBERS = 256;

// One entry of the pin table: the rings of joined pins.
struct fsn_pin_entry {
  std::int32_t type;  // the record's type when entered (INPUT, OUTPUT, BIDIR)
  std::int32_t id;    // the pin record; 0 marks a free entry
  std::int32_t next;  // index of the next entry of the ring
};

// A group of the group table: member node names, in SNF order.
struct fsn_group_entry {
  std::string name;
  std::vector<std::string> members;
};

// A named state of a group: one level per member.
struct fsn_state_entry {
  std::string name;
  std::vector<int> values;
  int group = 0;  // index in fsn_groups
};

// A state machine: its states, the reset state first, the others in
// database order.
struct fsn_machine_entry {
  std::int32_t machine = 0;
  std::int32_t bits = 0;  // the MACHINE_BITS record
  std::vector<std::int32_t> states;
};

// A memory whose slices are being traced: slot row x width + column holds
// the memory device of that slice (-1 while untraced).
struct fsn_logical_ram {
  std::int32_t ram = 0;
  int mode = 0;
  int configuration = 1;
  std::int32_t depth = 0;
  std::int32_t width = 0;
  std::vector<std::int64_t> slices;
};

// --- Module state of a run --------------------------------------------------------------

extern ge_module_handle fsn_memory_ptr;
extern int fsn_percent_done;
extern sna_handle fsn_snf_handle;
extern char fsn_snf_filename[FSN_PATH_SIZE];
extern int fsn_snf_read, fsn_snf_edit;
extern std::int32_t fsn_last_db_record;
extern fsn_pin_entry* fsn_pin_table;
extern std::int32_t fsn_pin_count;
extern std::uint32_t* fsn_hierarchy_table;
extern std::int32_t fsn_hierarchy_count;
extern std::vector<fsn_logical_ram> fsn_logical_ram_head;
extern std::vector<fsn_group_entry> fsn_groups;
extern int fsn_group_index, fsn_group_count, fsn_group_table_size;
extern std::vector<fsn_state_entry> fsn_states;
extern int fsn_state_index, fsn_state_count;
extern std::vector<fsn_machine_entry> fsn_machines;
extern int fsn_machine_count;
extern const std::uint32_t fsn_device_delays[FSN_DEVICE_WORDS];
extern std::uint32_t fsn_id;

// --- Services (fsn_error.cpp) -----------------------------------------------------------

void* fsn_alloc(std::size_t size);
void fsn_free_fnc(void** pointer);
const char* fsn_call_string(const char* format, ...);
void fsn_message(msg_id id, ...);
void fsn_fatal_error(msg_id id, ...);
void fsn_design_error(msg_id id, ...);
void fsn_internal_error(msg_id id, ...);
// 1 for the codes of success (0 and 16), else 0 after the message of the code.
int fsn_sna_error(int code);
// True when this run has sent a message of kind E, F or I (or of no kind).
bool fsn_error_reported();
void fsn_forget_errors();
// The version text of the program, long when FULL_VERSION is on.
const char* fsn_version_text();
// Debug messages around a step.
void fsn_begin_step(const char* step);
void fsn_end_step(const char* step);
// Observer of every message the extractor sends (tests); null for none.
using fsn_report_observer = void (*)(msg_id id);
void fsn_set_report_observer(fsn_report_observer observer);

// --- The run (fsn_root.cpp) ---------------------------------------------------------------

int fsn_init();
int fsn_open_snf(const char* file_name);
int fsn_close_snf();
int fsn_dump_snf(const char* path);
int fsn_write_version_tag();
void fsn_advance_meter(int percent);

// --- SNF building blocks (fsn_net.cpp) ----------------------------------------------------

// A new internal buried node without driver; 0 after an SNF error.
std::uint32_t fsn_new_node();
// A new device of zero delay with pin_count pins all 0; 0 after an SNF error.
std::uint32_t fsn_new_device(std::uint32_t type, std::uint32_t pin_count);
void fsn_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node);
std::uint32_t fsn_get_pin(std::uint32_t device, std::uint32_t pin);
std::uint32_t fsn_pin_count_of(std::uint32_t device);
std::uint32_t fsn_device_type(std::uint32_t device);
// Makes device drive node (pin 0 and the node's driving device).
void fsn_drive(std::uint32_t device, std::uint32_t node);
std::uint32_t fsn_driver_of(std::uint32_t node);
void fsn_set_node_kind(std::uint32_t node, std::uint8_t type, std::uint8_t attribute);
// A device of type driving a new node from the inputs given; a device
// wider than a record can hold becomes a tree of devices of the same type
// (AND, OR, WAND).  The output node, 0 after an SNF error.
std::uint32_t fsn_wide_device(std::uint32_t type, const std::vector<std::uint32_t>& inputs,
                              std::uint32_t* device = nullptr);
// As fsn_wide_device, driving the given node.
std::uint32_t fsn_wide_device_onto(std::uint32_t node, std::uint32_t type, const std::vector<std::uint32_t>& inputs);

// --- Tracing (fsn_net.cpp) ----------------------------------------------------------------

int fsn_generate_network();
int fsn_trace_primary_record(std::int32_t id);
std::uint32_t fsn_trace_secondary_record(std::int32_t id);
std::uint32_t fsn_trace_source(std::int32_t source);
std::uint32_t fsn_generate_primitive(std::int32_t id, std::uint32_t device_type, std::uint32_t* device);
std::uint32_t fsn_generate_tri_primitive(std::int32_t id, std::uint32_t* device);
std::uint32_t fsn_generate_register(std::int32_t id, std::uint32_t device_type, std::uint32_t* device);
int fsn_trace_primitive(std::int32_t id, std::uint32_t device_type);
int fsn_trace_register(std::int32_t id, std::uint32_t device_type);
int fsn_trace_tri_primitive(std::int32_t id);
int fsn_trace_open_drain(std::int32_t id);
std::uint32_t fsn_get_state(std::int32_t id);
std::uint32_t fsn_get_state_bit(std::int32_t id);
std::uint32_t fsn_generate_state(std::int32_t id, std::uint32_t pins);
std::uint32_t fsn_generate_state_bit(std::int32_t id, std::uint32_t* device);
std::uint32_t fsn_find_node(std::uint32_t node, std::int32_t id);
std::uint32_t fsn_get_device(std::uint32_t node, std::int32_t id);
int fsn_node_is_namable(std::int64_t value);
int fsn_is_synchronous(std::int32_t segment);
// The SNF device type of a gate, buffer or register record type; 0 for
// any other type.
std::uint32_t fsn_device_of_type(std::int32_t type);
bool fsn_is_register_type(std::int32_t type);
// The record's rdf_id field, for the records that have one (0 otherwise).
std::int32_t* fsn_rdf_id_field(std::int32_t id);

// --- Pins (fsn_pins.cpp) ------------------------------------------------------------------

void fsn_clear_rdf_id_fields();
int fsn_pin_index(std::int32_t id);
int fsn_add_pin_to_table(std::int32_t id);
int fsn_pin_in_loop(int a, int b);
int fsn_link_pins(std::int32_t id1, std::int32_t id2);
int fsn_link_connected_pins(std::int32_t connected_pins_id);
int fsn_convert_connected_opins();
int fsn_check_pin_source(std::int32_t bidir_id);
int fsn_fill_pin_table();
std::uint32_t fsn_name_output_pin(std::int32_t output_id);
int fsn_generate_bidir_pins();
std::uint32_t fsn_trace_bidir_pin(std::int32_t pin_id);
std::uint32_t fsn_create_input_output_node(std::int32_t pin_id, std::uint32_t shared_node, int first);
int fsn_remove_duplicate_inputs(std::uint32_t device);
std::uint32_t fsn_generate_input_pin(std::int32_t input_id);
std::uint32_t fsn_trace_off_chip(std::int32_t input_id);
std::uint32_t fsn_add_connected_inputs(std::int32_t input_id, int count);
std::uint32_t fsn_trace_output_pin(std::int32_t output_id);

// --- Names (fsn_sym.cpp) ------------------------------------------------------------------

int fsn_create_hierarchy_table();
int fsn_add_hierarchy_to_table(const char* text, std::uint32_t offset);
int fsn_find_hierarchy_in_table(const char* path, char* symbol_out, std::uint32_t* offset_out);
// The hash slot of a hierarchy text (bytes taken as signed, sum modulo the
// table size; a negative sum folds into the table).
int fsn_hierarchy_hash(const char* text);
int fsn_add_symbol_info_to_node(std::uint32_t node, std::int32_t r);
int fsn_add_default_symbol_to_node(std::uint32_t node, std::int32_t r, int port);
int fsn_name_auto_bit(std::uint32_t node, std::int32_t machine, int bit);
int fsn_add_default_auto_name(std::uint32_t node, std::int32_t machine, int bit, int port);
int fsn_add_ram_node_name(int kind, std::uint32_t node, std::int32_t segment, int slice_pin, int register_pin);
void fsn_add_probe_names();
// Adds the full name to the node (split into hierarchy and symbol); 1 when
// the name was added.
int fsn_add_name(std::uint32_t node, const char* full_name);

// --- Memories (fsn_ram.cpp) ---------------------------------------------------------------

std::uint32_t fsn_generate_ram_slice(std::int32_t segment, std::uint32_t* device);
int fsn_trace_ram_slice(std::int32_t segment);
std::uint32_t fsn_trace_ram_input(std::int32_t segment, int input_index, int registered, std::uint32_t clock);
std::uint32_t fsn_create_we_structure(std::int32_t segment, std::uint32_t we, std::uint32_t be, std::uint32_t clock);
std::uint32_t fsn_create_ram_output_structure(std::int32_t segment, std::uint32_t* output);
int fsn_update_logical_ram_component_array(std::int32_t segment, std::uint32_t device);
int fsn_generate_ram_tag();
std::int64_t fsn_get_ram_row(std::int32_t segment);
std::int64_t fsn_get_ram_col(std::int32_t segment);
std::int64_t fsn_raise_to_power_of_two(std::int64_t n);
int fsn_ceiling(float value);

// --- Groups (fsn_group.cpp) ---------------------------------------------------------------

int fsn_load_groups();
int fsn_find_group_symbol(const char* name);
int fsn_write_groups_and_states();
int fsn_check_if_group_added(int group);
int fsn_same_node_type(std::uint32_t a, std::uint32_t b);

// --- State machines (fsn_state.cpp) -------------------------------------------------------

int fsn_generate_state_machines();
int fsn_load_state_machines();
int fsn_fill_machine_table();
int fsn_process_machine(fsn_machine_entry& entry);
int fsn_calculate_minimum_bits(std::uint32_t n);
int fsn_compare_state_values(std::int32_t state_a, std::int32_t state_b);
int fsn_all_states_defined(const fsn_machine_entry& entry, int min_bits);
int fsn_generate_states(const fsn_machine_entry& entry, std::uint32_t pins);
int fsn_generate_user_bits(const fsn_machine_entry& entry, std::vector<std::uint32_t>& bit_nodes);
int fsn_trace_user_states(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes,
                          std::vector<std::uint32_t>& inverters);
int fsn_trace_auto_states(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes,
                          std::vector<std::uint32_t>& inverters, int bits);
int fsn_generate_auto_bits(const fsn_machine_entry& entry, std::vector<std::uint32_t>& bit_nodes, int bits);
int fsn_add_machine_to_tag(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes, int bits);
int fsn_add_user_states_to_tag(const fsn_machine_entry& entry);
int fsn_add_auto_states_to_tag(const fsn_machine_entry& entry);
std::vector<int> fsn_get_state_value(std::int32_t state_value);
std::vector<int> fsn_get_auto_state_value(int bits, std::uint32_t ordinal);
void fsn_free_state_machines();
// The values of a STATE_VALUE record (count - 1 of them; none for id 0).
std::vector<std::int32_t> fsn_list_of(std::int32_t id);
