// The database builder internals: parameters, styles and logic options,
// connectivity, hierarchical paths, names, completion and the working
// copy of the assignments.
// (One part of dbb/dbb_internal.h, which includes them all.)
#pragma once

#include "dbb/dbb_internal_passes.h"

// ---------------------------------------------------------------------------
// dbb_param.cpp, dbb_param_acf.cpp: parameters, styles and logic options.
// ---------------------------------------------------------------------------

int dbb_get_parameter_value_and_set_flag(const char* name, char* value, std::uint32_t flags);
std::uint32_t dbb_get_parameter_flags_for_type(int variable);
std::uint32_t dbb_get_parameter_flags_for_string(const char* name, int project_wide);
void dbb_update_parameter_flags(std::int32_t first);
void dbb_add_parameter_to_list(std::int32_t first);
void dbb_clean_up_parameter_list();
void dbb_clean_up_partial_parameter_list(std::size_t saved_top);
std::int32_t dbb_create_new_property_record(std::int32_t previous, const char* name, const char* value);
void dbb_get_global_parameters_from_acf();
void dbb_get_global_synthesis_logic_options(hdb_hid node, std::int32_t* last, char* style);
void dbb_get_individual_logic_options_to_root(hdb_hid node, std::int32_t* last);
void dbb_get_global_style(hdb_hid node, std::int32_t* last);
void dbb_get_global_parameters(hdb_hid node, std::int32_t* last);
void dbb_get_family_for_style(const char* family, char* out);
void dbb_map_logic_options_to_parameters(const std::string& path, std::int32_t subnet);
void dbb_map_synthesis_style_to_parameters(std::int32_t subnet);
// The four path forms of an instance: full, full with short leaf, short, numbered.
struct dbb_base_hpaths {
  std::string full, full_short_leaf, short_form, numbered;
};
void dbb_get_relevant_base_hpaths(std::int32_t subnet, bool innermost, dbb_base_hpaths* out);
// Marks the instance's parameters that the design expects.  `expected` is
// the design's list as dbb_get_cnf_name read it for this instance: unless
// the design was extracted since, the hierarchy still holds that list.
void dbb_update_expected_parameters(std::int32_t parent_subnet, const std::vector<hrw_param_entry>& expected);
void dbb_check_extensive_parameters(const std::string& path, std::int32_t parent_subnet);
void dbb_fill_hrw_param_list(std::vector<hrw_param_entry>& list);
int dbb_get_hrw_port_list(std::int32_t subnet, std::vector<hrw_port_entry>& out, int count);
int dbb_get_subnet_parameter_value(std::int32_t subnet, const char* name, char* value);
std::int32_t dbb_get_file_specific_parameter(std::int32_t first);
void dbb_check_for_not_mapped_logic_options();
// The value text of a logic option in the global style, its NORMAL
// definition for the family class, else the built-in NORMAL style.
std::string dbb_global_style_value(int variable);
// The family's default carry (variable 19) or cascade (17) chain length; 0 for none.
int dbb_default_chain_length(int variable);
// The MODULE_PROPERTY record, or null.
db_module_property* dbb_param(std::int32_t id);
// A parameter record's name and value.
std::string dbb_param_name(std::int32_t id);
std::string dbb_param_value(std::int32_t id);

// ---------------------------------------------------------------------------
// dbb_connect.cpp: connectivity checks and the driver trace.
// ---------------------------------------------------------------------------

int dbb_check_inter_netlist_connectivity(std::int32_t subnet, const std::string& path, std::int32_t desc);
int dbb_check_if_port_needs_inversion(std::int32_t port);
std::int32_t dbb_add_not_gate(std::int32_t source, std::int32_t fed, std::int32_t origin);
// Makes an MCELL between a record (an output pin, or a NOT gate before one)
// and the bidirectional pin (signed reference) whose read-back its first
// source is; returns the cell.
std::int32_t dbb_add_read_back_cell(std::int32_t fed, std::int32_t bidir);
int dbb_check_for_sourceless_nodes();
std::int32_t dbb_trace_to_input_pin(std::int32_t reference);
void dbb_resolve_state_machines();

// ---------------------------------------------------------------------------
// dbb_hpath.cpp: hierarchical paths.
// ---------------------------------------------------------------------------

std::string dbb_get_internal_base_hpath(std::int32_t subnet);
std::string dbb_get_external_base_hpath(std::int32_t subnet);
// Object path of a record; *device_pin set for a pin of the top design.
std::string dbb_get_object_hpath_of_id(std::int32_t id, int* device_pin = nullptr);
// Node and source paths; empty when the record has none.
std::string dbb_get_node_hpath_of_id(std::int32_t id);
std::string dbb_get_external_symbol_hpath_of_id(std::int32_t id);
int dbb_id_has_external_base_hpath(std::int32_t id);
std::int32_t dbb_get_sub_net_of_port(std::int32_t port);
// The prefix of a record's paths: "" at the top, else the instance's
// internal (or external) base path and a bar.
std::string dbb_get_record_prefix(std::int32_t id, bool external);
// The SUB_NET of the instance that holds a record's netlist, 0 at the top.
std::int32_t dbb_instance_of_record(std::int32_t id);

// ---------------------------------------------------------------------------
// dbb_names.cpp: names database entries.
// ---------------------------------------------------------------------------

void dbb_register_all_primitives(std::int32_t after);
void dbb_add_names_of_id(std::int32_t id, std::int32_t equivalent, int report_duplicates, int default_name);
void dbb_process_pin_names(std::int32_t pin, std::int32_t driver);
void dbb_process_port_names(std::int32_t port, std::int32_t type, std::int32_t driver);
void dbb_add_group_name(std::int32_t group);
std::int32_t dbb_get_equivalent_id(std::int32_t id);
std::uint32_t dbb_get_names_db_mask(std::int32_t id);
int dbb_update_location_in_names_db(int names_db, std::int32_t id, const char* name, int constant);
void dbb_add_name_to_vcc_gnd_list(const char* name);
void dbb_delete_vcc_gnd_names();
void dbb_clean_up_vcc_gnd_list();
int dbb_add_synonyms_to_database();
int dbb_create_and_fill_symbol(std::int32_t id);
void dbb_smart_prepare_names_db();
void dbb_check_device_for_memory();
// Enters a wire met by the driver trace (PRESERVE_ALL_NODE_NAME_SYNONYMS on).
void dbb_name_traced_wire(std::int32_t wire, std::int32_t driver);

// ---------------------------------------------------------------------------
// dbb_complete.cpp: netlist completion.
// ---------------------------------------------------------------------------

int dbb_check_netlist_and_add_names(int action);
void dbb_update_inverted_port_syn_from_field();
int dbb_zero_out_symbol_of_top_level_pins_sources();
void dbb_delete_unused_records();
void dbb_apply_primitive_defaults();
void dbb_update_group_record_ids();
std::int32_t dbb_short_out_state_ref(std::int32_t ref);
// dbb_loops.cpp: one warning for each loop of gates that feed themselves.
void dbb_warn_combinational_loops();

// ---------------------------------------------------------------------------
// dbb_acf.cpp: the compiler's working copy of the project's assignments.
// ---------------------------------------------------------------------------

struct dbb_assignment {
  const void* record;
  std::string section_id;
  std::string node_name;
  std::string variable_name;  // the keyword, or the name of a free-named variable
  std::string value;
  int variable;
  int line = 0;  // its line in the project's .acf; 0 when it was not read from it
};
// Every assignment of the working copy in the section with that identifier,
// node name and variable (null, null and 0 match any).
std::vector<dbb_assignment> dbb_find_assignments(int section, const char* section_id, const char* node_name,
                                                 int variable);
// Adds an assignment quietly to a node's store (file kinds and source as
// given); 1 when added, else 0 with the store's check result in *status.
int dbb_add_assignment(hrw_hnode_id node, int file_types, int source, int section, const std::string& section_id,
                       const std::string& node_name, int variable, const std::string& value, int* status = nullptr);
// Takes an assignment out of the working copy (internal error when it can't).
void dbb_remove_assignment(const dbb_assignment& assignment);
