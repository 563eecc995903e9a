// Internals of the SNF linker: the module state of one run, its tables and
// the services every part of the linker shares.  Only the linker's own
// files and its tests include this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/db.h"
#include "lnk/lnk.h"
#include "msgw/msg_id.h"
#include "snfaccss/sna.h"

// --- Message ids (texts in lnk_strings.cpp) ---------------------------------------------

inline constexpr msg_id LNK_F_SNF_LOCKED = 0x464F0002;        // (snf path)
inline constexpr msg_id LNK_F_NO_SORT_MEMORY = 0x464F0003;    // (snf path)
inline constexpr msg_id LNK_E_TOO_MANY_SUBNETS = 0x454F0004;
inline constexpr msg_id LNK_E_TOO_MANY_HIERARCHIES = 0x454F0005;  // (instance prefix)
inline constexpr msg_id LNK_E_NO_SUBNETS = 0x454F0006;
inline constexpr msg_id LNK_E_NO_INPUT_PORT = 0x454F0007;     // (instance prefix)
inline constexpr msg_id LNK_E_STATE_MACHINE = 0x454F0008;     // (record path)
inline constexpr msg_id LNK_E_NOT_OUTPUT_PIN = 0x454F0009;    // (prefix, port, snf path)
inline constexpr msg_id LNK_E_NOT_INPUT_PIN = 0x454F000A;     // (prefix, port, snf path)
inline constexpr msg_id LNK_E_BURIED_INPUT = 0x454F000B;      // (prefix, source port, driving pin)
inline constexpr msg_id LNK_E_TRI_BUS = 0x454F000C;
inline constexpr msg_id LNK_W_PORT_NOT_FOUND = 0x574F000D;    // (prefix, port, snf path)
inline constexpr msg_id LNK_W_PIN_NOT_USED = 0x574F000E;      // (pin, prefix)
inline constexpr msg_id LNK_W_GROUP_TABLE_FULL = 0x574F000F;  // (instance prefix)
inline constexpr msg_id LNK_W_GROUP_LEFT_OUT = 0x574F0010;    // (group or name)
inline constexpr msg_id LNK_I_IMPOSSIBLE = 0x494F0011;        // (source, function, line)
inline constexpr msg_id LNK_I_ARGUMENT = 0x494F0012;          // (condition, source, function, line)
inline constexpr msg_id LNK_I_MEMORY_HELD = 0x494F0013;       // (bytes, blocks)
inline constexpr msg_id LNK_D_INTERNAL = 0x444F0018;          // ("(Internal): ")
inline constexpr msg_id LNK_A_INTERNAL_TEXT = 0x414F0019;     // (text)
inline constexpr msg_id LNK_D_VERSION = 0x444F001A;           // (version text)
inline constexpr msg_id LNK_E_NOT_WRITTEN = 0x454F001B;       // (snf path)
inline constexpr msg_id LNK_F_OUT_OF_MEMORY = 0x460D0010;     // F/13/16
inline constexpr msg_id LNK_F_NO_FILE = 0x460D0002;           // F/13/2 (path)
inline constexpr msg_id LNK_F_BAD_VERSION = 0x460D0007;       // F/13/7 (path)
inline constexpr msg_id LNK_F_WRITE_ERROR = 0x460D000D;       // F/13/13 (path)
inline constexpr msg_id LNK_F_CANT_CREATE = 0x460D000B;       // F/13/11 (path)
inline constexpr msg_id LNK_S_BAD_GROUPS = 0x530D000E;        // S/13/14 (path)

// --- Records and limits -----------------------------------------------------------------

inline constexpr int LNK_PATH_SIZE = 1025;
inline constexpr int LNK_MAX_SUBNETS = 1000;
inline constexpr int LNK_MAX_GROUPS = 1000;
inline constexpr int LNK_MAX_GROUP_MEMBERS = 256;
inline constexpr std::uint32_t LNK_MAX_HIERARCHIES = 3000;

// What the interconnect reads of the devices of a subdesign netlist, in its
// own numbering and the same for every instance of it: the device pins
// (after the output) on an output or bidirectional pin node or on a node
// below 3, in device and pin order, and the wired-ANDs of more than three pins.
struct lnk_device_stamp {
  struct reader {
    std::uint32_t device;
    std::uint32_t node;
  };
  std::vector<reader> readers;
  std::vector<std::uint32_t> wands;
};

// One instance of a separately compiled subdesign.
struct lnk_subnet_entry {
  std::string net_name;  // instance prefix: "|<subdesign>:<instance>|"
  std::int32_t net_id = 0;
  std::string snf_path;
  sna_handle snf_handle = SNA_NO_HANDLE;
  std::int32_t sub_net_id = 0;
  std::uint32_t node_base = 0;    // linked id of the subdesign's node 3, once inserted
  std::uint32_t device_base = 0;  // linked id of the subdesign's device 1, once inserted
  std::shared_ptr<const lnk_device_stamp> devices;  // shared by the instances of one netlist
};

struct lnk_group_member {
  std::uint32_t node = 0;
  std::string name;
};

struct lnk_group_state {
  std::string name;
  std::vector<std::int16_t> values;
};

struct lnk_group_entry {
  std::string name;
  std::vector<lnk_group_member> members;
  std::vector<lnk_group_state> states;
};

// One pin of the pin table: a top-level pin (db_id) or a subdesign pin
// node of the linked netlist (snf_id); the entries of one net form a ring.
struct lnk_pin_entry {
  std::int32_t type;     // INPUT, OUTPUT or BIDIR
  std::int32_t db_id;
  std::uint32_t snf_id;
  std::int32_t next;
  std::int32_t marked;
  std::uint32_t wand_id;
  std::int32_t source;   // entry whose pin drives this one, -1 for none
};

// An element of a node's fan-out list: a device that reads the node.
struct lnk_snf_id_node {
  std::uint32_t next;    // next element (index + 1 in the pool), 0 for none
  std::uint32_t device;
};

// A pin node of a netlist: an input pin, or an output or bidirectional pin
// (sna_input_pin and sna_output_or_bidir_pin; a node is at most one).
struct lnk_pin_node {
  std::uint32_t node;
  bool input;
};

// --- Module state ----------------------------------------------------------------------------

extern int lnk_internal_to_debug;
extern sna_handle lnk_linked_handle;
extern std::vector<lnk_subnet_entry> lnk_subnets;
extern int lnk_subnet_count;
extern std::vector<lnk_group_entry> lnk_group_table;
extern int lnk_group_count;
extern lnk_pin_entry* lnk_pin_table;
extern std::int32_t lnk_pin_count;
extern std::uint32_t lnk_total_name_count;
extern std::uint32_t lnk_current_name;
extern int lnk_found_timing_subnet, lnk_found_functional_subnet;
extern long lnk_total_memory, lnk_alloc_count;
extern int lnk_sna_error;
extern std::uint32_t lnk_node_id, lnk_device_id;
extern std::vector<lnk_snf_id_node> lnk_fanout_pool;
// The pin nodes of the linked netlist's nodes begin to end, in node order:
// each instance's added as its nodes are copied (its subdesign's pins
// renumbered), so that the interconnect reads the pins from here instead of
// asking every node; and the devices device_begin to device_end, which the
// instances' device stamps describe.
struct lnk_pin_list {
  std::vector<lnk_pin_node> pins;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t device_begin = 0;
  std::uint32_t device_end = 0;
};
extern lnk_pin_list lnk_linked_pins;
// The places of the linked names in the runs whose order was checked as
// they were placed (by name id, from 1 on; 0 for any other name): a name at
// its predecessor's place plus one is known to follow it in name order.
struct lnk_checked_order {
  sna_handle handle = SNA_NO_HANDLE;
  std::vector<std::uint32_t> place;
  std::uint32_t next = 1;
};
extern lnk_checked_order lnk_checked_names;

// --- Services (lnk_dll.cpp) -------------------------------------------------------------------

void* lnk_alloc(std::size_t size);
void lnk_free_ptr(void** pointer);
void lnk_message(msg_id id, ...);
void lnk_internal_error(msg_id id, ...);
// I/79/17 and I/79/18 naming this source file and function.
#define LNK_IMPOSSIBLE() lnk_internal_error(LNK_I_IMPOSSIBLE, lnk_unit(__FILE__), __func__, __LINE__)
#define LNK_REFUSED(condition) lnk_internal_error(LNK_I_ARGUMENT, condition, lnk_unit(__FILE__), __func__, __LINE__)
const char* lnk_unit(const char* file);
void lnk_report_sna_error(int code, int entry);
int lnk_is_port_record(std::int32_t id);
int lnk_is_small_gate(std::int32_t id);
bool lnk_error_reported();
void lnk_forget_errors();
const char* lnk_version_text();
using lnk_report_observer = void (*)(msg_id id);
void lnk_set_report_observer(lnk_report_observer observer);

// --- Linked netlist helpers (lnk_dll.cpp) -------------------------------------------------------

const snf_header* lnk_linked_header();
snf_node* lnk_node(std::uint32_t node);
snf_device* lnk_device(std::uint32_t device);
// A new internal buried node (lnk_node_id) and a new device of zero delay
// with all pins 0 (lnk_device_id); 0 after an SNF error.
std::uint32_t lnk_new_node();
std::uint32_t lnk_new_device(std::uint32_t type, std::uint32_t pin_count);
void lnk_set_pin(std::uint32_t device, std::uint32_t pin, std::uint32_t node);
std::uint32_t lnk_get_pin(std::uint32_t device, std::uint32_t pin);
std::uint32_t lnk_pin_count_of(std::uint32_t device);
std::uint32_t lnk_device_type(std::uint32_t device);
void lnk_drive(std::uint32_t device, std::uint32_t node);
std::uint32_t lnk_driver_of(std::uint32_t node);
void lnk_set_node_kind(std::uint32_t node, std::uint8_t type, std::uint8_t attribute);
void lnk_delete_device(std::uint32_t device);
void lnk_delete_node(std::uint32_t node);
// The node of the first name of a netlist matching text (the linked
// netlist when no handle is given); 0 when none.
std::uint32_t lnk_node_named(const std::string& text, sna_handle handle = SNA_NO_HANDLE);
// Text of a database string field; empty when none.
std::string lnk_db_string(std::int32_t id, std::uint32_t reference);
std::string lnk_hpath_of_primitive(std::int32_t id);
std::string lnk_default_hpath(std::int32_t id);

// --- Driver (lnk_root.cpp) ------------------------------------------------------------------------

int lnk_init();
int lnk_read_cfg();
int lnk_check_for_tri_buses();
void lnk_report_tri_bus(std::int32_t id);
int lnk_read_database();
int lnk_set_path_and_net_name(int entry);
int lnk_find_snf(const char* subdesign_name, char* full_path_out);
void lnk_sort_macrofunctions();
int lnk_create_snf();
int lnk_prepare_and_add_netlist(int entry);
void lnk_resolve_probes();
void lnk_load_top_level_groups();
int lnk_write_group_state_tag();
int lnk_name_tree_is_valid();
int lnk_write_snf_type();
void lnk_dump_linked_snf(int after_cleanup);
std::string lnk_linked_path();

// --- Validation (lnk_valid.cpp) -------------------------------------------------------------------

int lnk_validate_netlists();
int lnk_check_for_state_machines();
int lnk_subnet_is_valid(int entry, std::uint32_t* name_count_out);
int lnk_ports_are_valid(sna_handle handle, int* has_input_out, std::int32_t first_record, int entry);
int lnk_check_connected_pin(sna_handle handle, std::uint32_t node, std::int32_t port_record, int entry);
void lnk_validate_pins(sna_handle handle, int entry);
void lnk_get_subnet_type(sna_handle handle);
void lnk_check_for_functional_paths();
void lnk_recurse_on_functional_path(std::int32_t record);
// Releases the netlist validation keeps loaded for neighbouring instances.
void lnk_release_validation_netlist();
// The netlist of path that validation kept loaded (and read) for the
// insertion, now the caller's; SNA_NO_HANDLE when it kept none of path.
sna_handle lnk_take_validation_netlist(const std::string& path);

// --- Insertion (lnk_insrt.cpp) ----------------------------------------------------------------------

int lnk_add_netlist(int subnet);
int lnk_add_net_hierarchies(int subnet);
std::uint32_t lnk_translate_hierarchy(std::uint32_t offset);
std::uint32_t lnk_translate_symbol(std::uint32_t offset);
int lnk_copy_name_tree(int subnet);
// The subdesign's names in name order with their linked texts (lower case).
int lnk_create_sort_array(std::uint32_t first_name, int subnet);
void lnk_sort_names();
// Drops the sorted order and the pin nodes kept for the next instance of a
// subdesign (a netlist loaded afresh, or the end of a link).
void lnk_forget_sorted_names();
int lnk_compare_names(std::uint32_t a, std::uint32_t b);
std::uint32_t lnk_get_next_inorder_name(std::uint32_t name, sna_handle handle);
// The name after the record n in name order (0 after the last).
std::uint32_t lnk_next_inorder_after(const snf_name* n, sna_handle handle);
// The same name; when the walk mapped its record on the way, *mapped is set
// and *record holds it (null when it could not be mapped).
std::uint32_t lnk_next_inorder_mapped(const snf_name* n, sna_handle handle, bool* mapped, snf_name** record);
void lnk_renumber_nodes();
void lnk_renumber_devices();
int lnk_copy_tag_fields(int subnet);
int lnk_copy_subnet_tag_field(std::uint32_t tag);
int lnk_read_group_state_tag(sna_handle handle, int subnet);
int lnk_read_groups(sna_handle handle, int subnet, std::uint32_t count);
// Members and states of group of the subdesign into the group table's last entry.
int lnk_read_group_members(sna_handle handle, int subnet, std::uint32_t group, std::uint32_t count);
int lnk_read_states(sna_handle handle, int subnet, std::uint32_t group, std::uint32_t count);
void lnk_cleanup_netlist_add();
void lnk_mark_netlist_ids(int subnet);
int lnk_build_interconnect();
void lnk_create_stub_names();
void lnk_add_stub_name(int subnet, std::uint32_t node, const char* port_name);
// The full text of a name record (hierarchy and symbol) of a netlist, into
// text (whose storage is reused).
void lnk_name_text(std::uint32_t name, sna_handle handle, std::string* text);
// The first name of a netlist in name order: the root, then left children.
std::uint32_t lnk_first_name(sna_handle handle);

// --- Tracing (lnk_trace.cpp) ---------------------------------------------------------------------

void lnk_trace_record(std::int32_t id, int with_inputs);
void lnk_trace_source(std::int32_t source);
void lnk_trace_primitive(std::int32_t id, std::uint32_t device_type, int with_inputs);
void lnk_trace_register(std::int32_t id, std::uint32_t device_type, int with_inputs);
void lnk_trace_tristate(std::int32_t id, int with_inputs);
void lnk_trace_opendrain(std::int32_t id, int with_inputs);
void lnk_trace_iport(std::int32_t id, int with_inputs);
void lnk_generate_input_pin(std::int32_t id);
int lnk_add_symbol_to_node(std::uint32_t node, std::int32_t id);
int lnk_add_default_symbol_to_node(std::uint32_t node, std::int32_t id, int pin);
std::uint32_t lnk_find_node(std::uint32_t node, std::int32_t id);
std::uint32_t lnk_get_device(std::uint32_t node, std::int32_t id);
// The SNF device of a gate, buffer or register record type; 0 otherwise.
std::uint32_t lnk_device_of_type(std::int32_t type);
std::int32_t* lnk_rdf_id_field(std::int32_t id);

// --- Pin table and fan-out lists (lnk_cpins.cpp) -----------------------------------------------------

int lnk_create_output_structures();
// The pin nodes first to end (at most the node count) of a netlist, in node order.
std::vector<lnk_pin_node> lnk_list_pin_nodes(sna_handle handle, std::uint32_t first, std::uint32_t end);
// The pin nodes of the whole linked netlist, in node order.
std::vector<lnk_pin_node> lnk_linked_pin_nodes();
std::int32_t lnk_count_snf_pins(const std::vector<lnk_pin_node>& pins);
int lnk_read_connected_pins(const std::vector<lnk_pin_node>& pins);
void lnk_clear_pin_entry(int i);
int lnk_add_pin_to_table(std::int32_t db_id, std::uint32_t node);
int lnk_database_pin_index(std::int32_t db_id);
int lnk_snf_pin_index(std::uint32_t node);
int lnk_search_pin_table_for_db_id(std::int32_t db_id);
int lnk_search_pin_table_for_snf_id(std::uint32_t node);
void lnk_link_pins(int a, int b);
int lnk_pin_in_loop(int a, int b);
void lnk_link_connected_db_pins(std::int32_t record);
void lnk_link_connected_snf_pins(std::uint32_t device);
int lnk_check_pin_source(int entry);
void lnk_clear_rdf_id_fields();
int lnk_create_fanout_lists(const std::vector<lnk_pin_node>& pins);
void lnk_renumber_fanout_list(std::uint32_t node, std::uint32_t new_node);
void lnk_renumber_fanouts(std::uint32_t device);
void lnk_combine_snf_and_db_groups();
void lnk_link_snf_and_db_groups(int snf_entry, int db_entry);
void lnk_gen_output_and_bidir_pins();
void lnk_connect_fanout_pins();
int lnk_output_pin_has_input_pin(std::uint32_t node, sna_handle handle);
void lnk_free_fanout_lists();

// --- Pin structures (lnk_pins.cpp) ---------------------------------------------------------------------

void lnk_create_output_or_bidir(std::int32_t pin, int output);
void lnk_create_input_output_node(std::int32_t pin, std::uint32_t node, int use_node, int want_half);
void lnk_promote_pin(std::int32_t pin, std::uint32_t node);
void lnk_transfer_symbols(std::uint32_t from, std::uint32_t to);
void lnk_create_connected_pin_group(std::int32_t pin);
std::uint32_t lnk_get_wand_pin_count(std::int32_t pin, int* has_half);
void lnk_create_wand_pins(std::int32_t pin, std::uint32_t group_node, std::vector<std::uint32_t>& inputs);
std::uint32_t lnk_find_wand_input(std::uint32_t device, std::uint32_t node);
void lnk_trace_wand_inputs(std::int32_t pin, std::vector<std::uint32_t>& inputs);
void lnk_assign_feedback_ids(std::int32_t pin, std::uint32_t group_node);
int lnk_remove_duplicate_inputs(std::uint32_t device);
void lnk_add_bidir_to_wand(std::int32_t pin, std::uint32_t node);
std::uint32_t lnk_check_for_connected_inputs(int entry);
void lnk_trace_off_chip(std::int32_t pin);
