// The phases of a compile that follow the parse: semantic analysis, the CNF,
// FIN and default-symbol writers, and their steps of the clean-up.  The
// compile driver calls them in the order of mdl_compile_tdf; each lives in
// its own source units of this module (mdl_phases.cpp holds the writers
// that are not there yet: each reports that it is not available).
#pragma once

// Analyses and elaborates mdl_parse_tree by mdl_semantic_mode (mdl_sem.cpp).
void mdl_semantic_analysis();
// Writes the CNF netlist to output_path with the extension "cnf"; returns the path.
const char* mdl_generate_cnf(const char* output_path);
// Writes the DESIGN section as the FIN file beside the design; returns the path.
const char* mdl_generate_fin_file(const char* source_path);
// Writes the default symbol (what 1) or the include file (what 4); returns the path.
const char* mdl_make_sym_inc(const char* source_path, int what);
// Called by a DESIGN or OPTIONS section at its final ';': in back-annotation
// passes the line range to the old-project converter.  Returns first_line.
int mdl_report_design_block(int first_line, int last_line);

// Clean-up steps of the writers.
void mdl_clean_up_gdf();
void mdl_clean_up_fin();
// Closes a netlist file still being written and removes it, so that no
// partial netlist is left.
void mdl_clean_up_cnf();
// Releases the state-machine working tables of the CNF writer.
void mdl_clean_up_state_tables();
