// The XNF converter's text design export (an OHDL subdesign beside the XNF
// file) and the tagging walk both writers depend on.
#pragma once

#include <cstdio>
#include <string>

#include "x2c/x2c_internal.h"

extern std::string x2c_tdf_filename;
// Design statistics, filled when the export is written.
extern int x2c_node_count, x2c_function_count, x2c_ff_pos_count, x2c_ff_por_count, x2c_in_ff_count,
    x2c_in_latch_count, x2c_out_ff_count, x2c_buried_ff_count, x2c_osc_count, x2c_pullup_count,
    x2c_pulldown_count, x2c_wand_count, x2c_tri_bus_count, x2c_global_clock_count, x2c_global_clear_count,
    x2c_global_preset_count, x2c_global_oe_count, x2c_local_clock_count, x2c_local_clear_count,
    x2c_local_preset_count, x2c_local_oe_count;

void x2c_tdf_reset();
int x2c_get_function_type(uint32_t class_flags);
void x2c_tag_function_primitives(x2c_primitive* p);
// Walks from every output and bidirectional pin; with a file, prints the
// logic section's equations, without one only tags, marks and collapses.
int x2c_trace_outputs_and_bidirs(std::FILE* file);
int x2c_print_primitive_equation(std::FILE* file, x2c_primitive* p);
int x2c_print_simple_logic_equation(std::FILE* file, x2c_primitive* p);
int x2c_print_logic_function(std::FILE* file, x2c_primitive* p);
int x2c_print_tri_bus(std::FILE* file, x2c_primitive* p);
int x2c_print_wand(std::FILE* file, x2c_primitive* p);
void x2c_write_design_statistics(std::FILE* file);
int x2c_write_connected_pins(std::FILE* file, const char* design_name);
int x2c_write_tdf_subdesign_section(std::FILE* file);
int x2c_write_tdf_variable_section(std::FILE* file);
int x2c_write_tdf_logic_section(std::FILE* file);
// Writes <xnf path without extension>.tdx; 1 on success.
int x2c_write_tdf(const char* xnf_path);
