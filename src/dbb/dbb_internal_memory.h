// The database builder internals: memories, tri-state buses and logic
// implemented in an embedded array.
// (One part of dbb/dbb_internal.h, which includes them all.)
#pragma once

#include "dbb/dbb_internal_netlist.h"

// ---------------------------------------------------------------------------
// dbb_ram.cpp: memory checks and memory contents.
// ---------------------------------------------------------------------------

// 1 when every memory passed the device, shape and connection checks.
int dbb_check_ram_records();
int dbb_ram_check_device(std::int32_t ram);
int dbb_check_if_valid_ram(std::int32_t ram);  // 1, or an internal error
int dbb_check_ram_connections(std::int32_t ram);
void dbb_check_ram_for_warnings(std::int32_t ram);
// Fills a content record for every memory after `after` that starts with contents.
void dbb_read_ram_content(std::int32_t after);
// Reads the contents again into a reloaded database; 1 when the last memory was read.
int dbb_smart_read_ram_content();
// 1 when an Intel HEX memory file's name collides with no programming file.
int dbb_hex_file_name_ok(std::int32_t ram, const char* path, const char* drive, const char* dir, const char* name,
                         const char* ext);
// The first source of a record that is no WIRE or NOT.
std::int32_t dbb_trace_through_not_wires(std::int32_t id);
// The smallest power of two at least n (at least 2); 2 to the n (n 0..31).
std::uint32_t dbb_next_power_of_two(std::uint32_t n);
std::uint32_t dbb_two_to_the(int n);

// ---------------------------------------------------------------------------
// dbb_tri.cpp: tri-state buses and the gate builders.
// ---------------------------------------------------------------------------

// Rewrites the tri-state buses of the joined netlist; 1.
int dbb_process_tri_state_nodes();
// OE defaults, feeds fields and chains; 1 when the design has a bus.
int dbb_tri_pre_process();
int dbb_tri_insert_output_tri(std::int32_t netlist);
int dbb_tri_update_primitives();
int dbb_tri_trace_back_tri_nodes(std::int32_t reference, int at_pin, int s0);
// A bus becomes its data gate (state cleared), a buffer its gate unless state is set (then set).
std::int32_t dbb_tri_process_if_needed(std::int32_t reference, int* state);
std::int32_t dbb_tri_process_tri_bus(std::int32_t bus);
std::int32_t dbb_tri_process_tri_buffer(std::int32_t buffer);
// The enable of a reference: a buffer's OE, the OR gate of a bus's enables.
std::int32_t dbb_tri_trace_to_oe(std::int32_t reference);
int dbb_tri_process_output_pin(std::int32_t pin);
std::int32_t dbb_tri_create_tri_buffer(std::int32_t bus);
// The last member of the chain of a buffer or bus; 0 on a loop (reported).
std::int32_t dbb_tri_get_optimum_tri(std::int32_t id);
// The chain's last member when it differs from the reference's driver, else 0.
std::int32_t dbb_tri_get_updated_id(std::int32_t id);
// 1 when the driver already feeds another record and was left so.
int dbb_tri_update_feeds_field(std::int32_t driver, std::int32_t driven, int force);
std::int32_t dbb_tri_create_tri_bus_chain(std::int32_t bus, int position, std::int32_t driver);
void dbb_tri_bus_loop_found(std::int32_t id);
// A gate of count inputs (0 entries become GND for OR, VCC for AND); chains
// of two-input gates beyond twelve inputs.
std::int32_t dbb_create_or_gate(int count, std::int32_t* inputs);
std::int32_t dbb_create_and_gate(int count, std::int32_t* inputs);
std::int32_t dbb_create_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill);
std::int32_t dbb_create_big_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill);

// ---------------------------------------------------------------------------
// dbb_eab.cpp, dbb_eab_eval.cpp: logic implemented in an embedded array.
// ---------------------------------------------------------------------------

// Decides and converts an instance; 1 when it was replaced by a memory.
int dbb_check_if_implement_in_eab(const std::string& path, std::int32_t desc, std::int32_t subnet);
int dbb_map_netlist_to_eab(std::int32_t desc);
// Frees the working state and clears the conversion's marks on every record,
// and the further marks `also_clear` in the same pass.
void dbb_eab_cleanup(std::uint32_t also_clear = 0);
int dbb_eab_get_initial_netlist_size(std::int32_t desc, int* inputs, int* outputs);
int dbb_eab_check_for_ffs(std::int32_t desc, int* inputs, int outputs);
int dbb_eab_check_netlist_size(std::int32_t desc, int inputs);
int dbb_eab_check_size_for_auto(int inputs, int outputs);
int dbb_eab_allocate_rom_space(std::int32_t desc, int* inputs, int outputs);
// 1 when the register's control input leads to a pin (then *pin, 0 when unconnected).
int dbb_eab_get_ff_pin(std::int32_t reg, int input, std::int32_t* pin);
int dbb_eab_ctrl_not_fed_by_pin(std::int32_t reg, int input);
int dbb_eab_not_fed_by_same_pin(const dbb_eab_register_set& set, int input);
void dbb_eab_give_ff_warnings(const dbb_eab_register_set& set);
// Follows pins, ports and wires (sign kept); stops at the converted subdesign's pins.
std::int32_t dbb_eab_trace_through_ports(std::int32_t id);
std::int32_t dbb_eab_get_ipin(std::int32_t id);
int dbb_eab_compute_rom_contents(int inputs, int outputs);
void dbb_eab_set_input_values(int address, int inputs);
// The value of a reference at the current address; *success cleared on failure.
int dbb_eab_compute_value_recursively(std::int32_t reference, int* success);
int dbb_eab_calculate_rom_value(std::int32_t slice, const int* values, int count);
int dbb_eab_get_address_int_value(const int* values, int count);

// ---------------------------------------------------------------------------
// dbb_eab_mem.cpp: the memory instance that replaces a converted subdesign.
// ---------------------------------------------------------------------------

// 1 when the memory initialisation file was written.
int dbb_eab_create_db_records_for_memory(int inputs, int outputs, std::int32_t desc);
std::int32_t dbb_eab_generate_subnet(std::int32_t netlist, int outputs, int inputs);
int dbb_eab_generate_required_parameters(std::int32_t subnet, int outputs, int inputs);
int dbb_eab_generate_required_ports(int outputs, int inputs);
std::int32_t dbb_eab_create_port(std::int32_t type, std::int32_t source, const char* name, std::int32_t symbols,
                                 std::string* names);
int dbb_eab_get_extra_pins();
int dbb_eab_update_netlist(int outputs, std::int32_t desc);
int dbb_eab_update_oports(std::int32_t subnet, std::int32_t netlist);
int dbb_eab_generate_mif_file(int width, int address_bits);
// "<project>(<index>).mif" ("<project>.mif" for 0), without directory.
std::string dbb_get_file_from_mif_index(int index);
// Reports every converted subdesign of the NET_DESC chain from first.
void dbb_get_hpaths_implemented_in_eab(std::int32_t first);
void dbb_eab_get_ram_info(std::int32_t id, int* address_width, int* data_width, int* bits);
