// The database builder internals: chips, parts and device options, the
// assignment tree, and the assignments of the project and the netlists.
// (One part of dbb/dbb_internal.h, which includes them all.)
#pragma once

#include "dbb/dbb_internal_memory.h"

// ---------------------------------------------------------------------------
// dbb_part.cpp, dbb_devopt.cpp: chips, parts, device options, JTAG codes.
// ---------------------------------------------------------------------------

inline constexpr std::uint16_t kDbbOptionJtag = 0x0100;    // ENABLE_JTAG
inline constexpr std::uint32_t kDbbJtagPins = 0x02000000;  // reserved while JTAG is enabled

// One chip of the project (a CHIP section).
struct dbb_chip_entry {
  std::string chip_name;       // at most 255 characters
  std::string device_name;     // "AUTO" when the chip has none
  at_struct attributes{};
  char devopt[64] = "";        // its device options as 40 hexadecimal digits; empty when none
  std::uint32_t jtag_user_code = 0;
};
extern std::vector<dbb_chip_entry> dbb_chip_list;
extern int dbb_number_of_chips;
extern int dbb_design_part_family;  // family code the parts fix; 0 until one does
extern std::int32_t dbb_header_id;

// The family code the device options and JTAG codes follow: the compiler's current one.
int dbb_family_code();
// The names of the CHIP sections of the compiler's assignments, in the store's order.
std::vector<std::string> dbb_chip_sections();
void dbb_assign_init();
at_struct* dbb_init_attribute_struct(at_struct* rec);
// Chain length of variable 19 (carry) or 17 (cascade) in the global style.
int dbb_get_carry_casc_length(int variable);
// Fixes the design's family from the device assignments; the compiler's hierarchy-changed result.
int dbb_extract_design_part_info();
void dbb_get_device_list_from_acf();
void dbb_resolve_part_record();
void dbb_check_chip_list(part_info* table);
void dbb_check_chip(const char* chip, const char* part, part_info* table);
void dbb_free_chip_list();
void dbb_add_chip_name(const char* chip, const char* device, const at_struct* attributes, const char* devopt,
                       std::uint32_t jtag_user_code);
// 1 when the chip is listed; an "AUTO" entry then takes the device.
int dbb_chip_name_in_list(const char* chip, const char* device);
// [[noreturn]]: reports the family the part table lacks and ends the compile.
void dbb_illegal_family(const char* name);
void dbb_create_part_records();
// The PART record of a chip (its pof), 0 for none.
std::int32_t dbb_find_part_record(const char* chip);
void dbb_get_all_acf_devices();
void dbb_get_default_lattix_devopt_from_acf(devopt_value* rec);
void dbb_get_acf_devopt_config_scheme(devopt_value* rec);
void dbb_get_acf_devopt_misc(devopt_value* rec, std::uint16_t bit, int variable);
void dbb_get_acf_devopt_ppin(devopt_value* rec, std::uint32_t bits, int variable);
void dbb_set_lattix_config(const char* value, devopt_value* rec, int variable);
void dbb_set_lattix_option(const char* value, devopt_value* rec, int option, int variable);
void dbb_set_lattix_ppin(const char* value, devopt_value* rec, int pin, int variable);
// One pin's bits of the merge, ORed into out.
std::uint32_t dbb_set_lattix_devopt_pin(int pin, int take_project, std::uint32_t out, std::uint32_t chip_unset,
                                        std::uint32_t chip_value, std::uint32_t project_value);
void dbb_resolve_lattix_devopt(const devopt_value& project, std::int32_t part, const dbb_chip_entry& chip);
std::uint32_t dbb_get_default_jtag_user_code();
std::uint32_t dbb_get_default_jtag_user_code_from_acf();
std::uint32_t dbb_get_byte_of_jtag_user_code(const char* text);
int dbb_hex_ascii_2_byte(char c, std::uint32_t* value);

// ---------------------------------------------------------------------------
// dbb_assign.cpp, dbb_assign_records.cpp: the assignment tree and records.
// ---------------------------------------------------------------------------

inline constexpr int DBB_LOCATION_SIZE = 11;  // location texts: at most 4 characters are stored

// One chip assignment of a node.
struct dbb_chip_assign {
  char location[DBB_LOCATION_SIZE] = "";  // logic-cell or embedded-cell location
  char pin[DBB_LOCATION_SIZE] = "";       // pin or I/O-cell location
  char lab[DBB_LOCATION_SIZE] = "";       // LAB or EAB location
  char row[DBB_LOCATION_SIZE] = "";
  char column[DBB_LOCATION_SIZE] = "";
  at_struct attributes{};
  std::optional<std::string> chip_name;   // none for a chip-less entry
  std::int32_t line_number = 0;
  std::uint32_t assign_flags = 0;
};
// One hierarchical name that carries assignments.
struct dbb_assign_node {
  hdb_hid hierarchy_id = nullptr;         // the design instance the name lies in
  std::string name;                       // normal form
  std::optional<std::string> clique_name;
  std::int32_t clique_type = 0;
  char node_location[DBB_LOCATION_SIZE] = "";
  char node_pin[DBB_LOCATION_SIZE] = "";
  at_struct attributes{};
  ge_timing_struct timing{};
  std::int32_t line_number = 0;
  std::uint32_t flags = 0;
  std::int32_t usage = 0;                 // 0 none, 1 clique first, 2 timing or logic option
  std::int32_t primitive_id = 0;          // the primitive the name designates
  std::vector<dbb_chip_assign> items;
};
extern std::vector<std::unique_ptr<dbb_assign_node>> dbb_primary_node_list;
extern int dbb_number_of_primary_nodes;

void dbb_add_assignments_to_database();
// A linked compile keeps its netlists apart and takes no assignments into
// them; the top's groups of connected pins still join its pins.
void dbb_add_connected_pins_to_database();
void dbb_update_assignments();
// The node of a name (created when there is none).
dbb_assign_node* dbb_get_node_for_acf(const char* name);
dbb_assign_node* dbb_get_node_from_list(const char* name, std::string* normal, std::int32_t* primitive);
dbb_assign_node* dbb_create_assign_record_info(const char* name, const std::string& normal, std::int32_t primitive);
// A new entry of the node for the chip (null: chip-less); its index.
std::size_t dbb_create_chip_assign_node(dbb_assign_node* node, const char* chip);
void dbb_add_resource_to_assign_node(dbb_assign_node* node, std::size_t entry, const char* value, int variable);
// Fills a location field; 0 after the warning when it holds another text.
int dbb_add_assignment_to_assign_node(char* field, const char* value, const char* node_name, msg_id warning);
void dbb_set_assign_flags(std::int32_t id, dbb_chip_assign* entry);
// The unset fields of target take source's; warning W-94-56 when set fields
// differ, at the .acf line of the assignment that brought source when given
// (acf_line > 0), else at the node.
void dbb_map_attributes(at_struct* target, const at_struct* source, const char* node_name, int acf_line = 0);
void dbb_add_attributes_to_header(const at_struct* attributes);
void dbb_push_assignments_down_tree();
dbb_assign_node* dbb_find_ancestor_node(hdb_hid id, std::size_t count);
void dbb_pull_attributes(const dbb_assign_node& ancestor, dbb_assign_node* node);
void dbb_clean_up_node(std::size_t index);
void dbb_sort_node_list_by_name();
void dbb_sort_node_list_by_hrw_level();
int dbb_compare_hierarchy_level(const dbb_assign_node& a, const dbb_assign_node& b);
int dbb_compare_hierarchy_name(const dbb_assign_node& a, const dbb_assign_node& b);
// The number of "|" in a name; 1 without any, 0 for "|" and "".
int dbb_node_level(const std::string& name);
void dbb_create_assignment_records();
void dbb_store_macro_assignments();
void dbb_find_pin_and_force_assignment(const std::string& name, std::int32_t assign);
void dbb_match_records();
void dbb_mark_macrofunctions();
// The primitive a name designates (0 for none) and its path in *name.
std::int32_t dbb_find_database_primitive(const char* location, std::string* name);
void dbb_free_assignment_memory();

// ---------------------------------------------------------------------------
// dbb_acf_read.cpp: reading the project's assignments.
// ---------------------------------------------------------------------------

void dbb_get_all_acf_assignments();
void dbb_initialize_ignore_variables();
// 1 when the IGNORE_ variable is not "ON" (its assignments are read).
int dbb_read_assignment_type(int variable);
void dbb_get_all_acf_connected_pins();
void dbb_create_connected_pins_record(const std::string& group, const std::vector<dbb_assignment>& members);
std::int32_t dbb_find_pin_id(const char* name);
void dbb_get_all_acf_cliques();
void dbb_get_all_acf_timing();
void dbb_copy_timing_spec(const ge_timing_struct& from, ge_timing_struct* to, const char* node_name);
void dbb_get_all_acf_logic_options();
int dbb_get_style_attrib_info(const char* style, at_struct* rec);
void dbb_get_all_acf_chip_specs();
void dbb_delete_probe_names();

// ---------------------------------------------------------------------------
// dbb_property.cpp, dbb_options.cpp: assignments from the netlists.
// ---------------------------------------------------------------------------

// One item of a property text: name, operator type (4 "=", 3 "@", 1 alone, 0 none), value.
struct dbb_string_pair {
  std::optional<std::string> name;
  int type = 0;
  std::optional<std::string> value;
};
extern int dbb_added_edif_assignments;
void dbb_add_cnf_assignments_to_acf();
void dbb_delete_old_property_info();
void dbb_process_property_records();
void dbb_process_property_string(const std::string& path, std::int32_t property);
void dbb_process_property_lcell_assignment(const std::string& text, const std::string& path);
void dbb_process_property_clique_assignment(const std::string& name, const std::string& path);
void dbb_process_property_logic_options(const std::string& text, const std::string& path);
// The items of a property text, in the reverse order of the text.
std::vector<dbb_string_pair> dbb_get_string_pairs(const std::string& text);
void dbb_add_string_pair(std::vector<dbb_string_pair>* list, const std::string& name, int type,
                         const std::string& value);
void dbb_free_resource_list(std::vector<dbb_string_pair>* list);
int dbb_is_operator(char c);
int dbb_get_operator_type(char c);
void dbb_process_connected_pins_records();
void dbb_add_logic_option_to_compiler_acf(const std::string& path, std::int32_t subnet, const char* name, int variable,
                                          const std::string& value);
void dbb_process_assignments_from_parameters();
int dbb_process_special_case_assignments();
void dbb_process_hierarchical_synthesis(std::int32_t subnet, const std::string& value);
void dbb_process_insert_additional_lcell(std::int32_t subnet, const std::string& value);
void dbb_process_implement_as_out_of_lcell(std::int32_t subnet, const std::string& value);
void dbb_process_pin_io_cell_assignments();
void dbb_move_pin_io_cell_assignments();
// Follows buffers from a reference to an input pin (input mode) or a register; sign kept.
std::int32_t dbb_trace_to_pin_reg(std::int32_t id, int input_mode);
void dbb_move_assignment(std::int32_t pin, std::int32_t reg);

// 1 when the compiler's assignments set the variable in that section "ON".
int dbb_is_global_synthesis_option_on(int variable, int section);
