// The phases of a compile that follow the parse: semantic analysis, the CNF,
// FIN and default-symbol writers, and their steps of the clean-up.  The
// compile driver calls them in the order of mdl_compile_tdf; each lives in
// its own source units of this module.
#pragma once

#include <cstdio>

// Analyses and elaborates mdl_parse_tree by mdl_semantic_mode (mdl_sem.cpp).
void mdl_semantic_analysis();
// Writes the CNF netlist to output_path with the extension "cnf"; returns the path.
const char* mdl_generate_cnf(const char* output_path);
// Writes the DESIGN section as the FIN file beside the design; returns the path.
const char* mdl_generate_fin_file(const char* source_path);
// Writes the default symbol (what 1) or the include file (what 4) through the
// drawing database (mdl_gdfw.cpp); returns the path.
const char* mdl_make_sym_inc(const char* source_path, int what);
// Called by a DESIGN or OPTIONS section at its final ';': in back-annotation
// passes the line range to the old-project converter.  Returns first_line.
int mdl_report_design_block(int first_line, int last_line);

// --- The FIN file writer's steps (mdl_dsn.cpp) -------------------------------------------

struct mdl_tree;
extern std::FILE* mdl_fin_fp;
extern char mdl_dsn_file_path[1025];
extern int mdl_current_fin_line;
extern int mdl_fin_file_was_written;
extern int mdl_num_fin_errors;
void mdl_write_fin_assignments();
// The first DESIGN section of the design list, or none.
mdl_tree* mdl_find_first_arch_def_op();
void mdl_process_arch_def_op(mdl_tree* node);
void mdl_process_arch_list_op(mdl_tree* list);
void mdl_process_device_def_op(mdl_tree* node);
void mdl_process_clique_def_op(mdl_tree* node);
void mdl_process_c_pins_def_op(mdl_tree* node);
void mdl_process_device_list_op(mdl_tree* list);
void mdl_process_resource_op(mdl_tree* node);
// Writes OPTIONS statements (statement form) or a resource's attribute list.
void mdl_process_option_list_op(mdl_tree* list, bool statement_form, const char* prefix, const char* terminator);
void mdl_write_fin_footer();
void mdl_write_dummy_fin_file();
void mdl_reset_fin_line();
// Writes line feeds up to the line (never back).
void mdl_go_to_fin_line(int line);

// Clean-up steps of the writers.
void mdl_clean_up_gdf();
void mdl_clean_up_fin();
// Closes a netlist file still being written and removes it, so that no
// partial netlist is left.
void mdl_clean_up_cnf();
// Releases the state-machine working tables of the CNF writer.
void mdl_clean_up_state_tables();
