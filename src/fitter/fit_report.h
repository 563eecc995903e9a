// The report writer's internal declarations: the chip's report block and its
// pages, the network listing with its names and equation printers, the text
// design outputs and assignment output, the statistics and debug dumps.
// Everything here runs inside the fitter's report step on the chip that was
// just fitted; the state is the fitter's chip-wide state of fit_internal.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "fitter/fit_internal.h"

// rdf_bits the report reads besides those of the database header.
inline constexpr std::uint32_t RDFTFF = 0x00000020u, RDFINVDATA = 0x00000400u, RDFGLWE_CELL = 0x00000800u,
                               RDFURAM = 0x00008000u, RDFPERIPH = 0x80000000u;
// Record flag bits used as marks by the listing and the text design output.
inline constexpr std::uint32_t FIT_PRINTED_MARK = 0x4u;        // equation or expander defined
// The cell's defining line written; before the listing the same bit marks a
// logic cell the fitter inserted (FIT_DB_CREATED_BY_FIT).
inline constexpr std::uint32_t FIT_NODE_MARK = FIT_DB_CREATED_BY_FIT;
inline constexpr std::uint32_t FIT_INPUT_MARK = 0x10000000u;   // declared INPUT in the .tdo
inline constexpr std::uint32_t FIT_OUTPUT_MARK = 0x20000000u;  // declared OUTPUT
inline constexpr std::uint32_t FIT_BIDIR_MARK = 0x40000000u;   // declared BIDIR
inline constexpr std::uint32_t FIT_CASCADE_MARK = 0x80000000u; // cascade name declared (equations)
inline constexpr int FIT_NAME_SIZE = 1025;                     // a name and its terminator
inline constexpr int FIT_MAX_EXPANDERS = 2000;  // expanders the duplicated-expander table holds
// Appends text to a name buffer of FIT_NAME_SIZE bytes, cutting what does not fit.
inline char* fit_name_cat(char* name, const char* text) {
  const std::size_t n = std::strlen(name);
  if (n + 1 < static_cast<std::size_t>(FIT_NAME_SIZE)) std::snprintf(name + n, FIT_NAME_SIZE - n, "%s", text);
  return name;
}

// ---- Report file (fit_rpt.cpp) ---------------------------------------------------------------------------
extern std::FILE* rptfp;
extern char* fit_rpt_file_buffer;
extern char fit_report_file_name[1025];
// A formatted write to the report stream (nothing when it is closed).
void fit_rpt(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* Fit_Header(const char* chip_name, const char* title);
void fit_label_as_advanced_info();
void fit_print_error_messages();
// used * 100 / capacity, truncated; 100 for a capacity of 0 or less.
int fit_percent(int used, int capacity);
// The LAB record (slot) carrying LAB number n, searched from the highest slot down; 0 none.
int fit_rpt_lab_slot(int n);
// The chip name of the PART record (its pof text).
const char* fit_rpt_chip_name();

// ---- Pin-out drawings (fit_rpt_pins.cpp) -----------------------------------------------------------------
extern const char* const FIT_PGA_ROW_TO_NAME[52];
char* Fit_Pin_Name(char* buf, int pin_record, int width, int precision);
int fit_length_of_longest_pin_name();
void Fit_Draw_D_Pkg(const char* part);
void Fit_Draw_J_Pkg(const char* part);
void fit_draw_q_pkg(const char* part);
void Fit_Draw_G_Pkg(const char* part, const char* chip_name);
void Fit_Draw_G_Pkg_small(const char* part, int n);
void Fit_Draw_G_Pkg_large(const char* part, int n, const char* chip_name);
void fit_jedgpic(int row, int first, int side, int count, int longest);
int fit_int_sqrt(int x);
void fit_print_picture_key();
void fit_space(int n);
void fprint_centered_string(std::FILE* stream, int width, const char* text);
int sprint_centered_string(char* buf, int width, const char* text);
// Virtual pin of entry i (from 0) of the package pin table; 0 none.
int fit_pkg_pin(int i);
// Entry of the grid package's pin table at row r, column c (both from 1).
int fit_pkg_grid_pin(int n, int r, int c);

// ---- Resource summaries (fit_rpt_rsrc.cpp) ----------------------------------------------------------------
extern int ecs_used_in_eab[11][11];
void Fit_Wrt_LAB_EAB(int result);
void fit_wrt_lab_summary();
void fit_wrt_lattix_lab_summary();
void fit_wrt_eab_summary();
int fit_bme_ec_eab_normalized_count(int row, int column);
void Fit_Wrt_Rsrc(std::uint32_t selection, int advance_info);
void fit_wrt_rsrc_primitive(std::uint32_t selection, const fit_cell* cell);
const char* top_name(const fit_cell* cell);
// Device counts the report reads that the device record holds in other forms.
int fit_rpt_ext_lines();       // LAB external-interconnect lines (0 none)
int fit_rpt_exp_per_lab();     // shareable expanders per LAB (0 none)
bool fit_rpt_has_bidir_port(const fit_cell* cell);  // its pin primitive is a BIDIR

// ---- Cross-reference and interconnect utilisation (fit_rpt_xref.cpp) ----------------------------------------
const char* Fit_XRef(const char* chip);
bool Fit_Wrt_Map_Ln(fit_cell* cell, int slot);
const char* fit_rpt_bme_row_col_tracks(const char* chip);
int fit_rpt_lattix_matrix(int value);

// ---- Clocks, clears, carry chains and the reach check (fit_rpt_chains.cpp) ----------------------------------
void fit_create_sort_array();
const char* fit_print_clocks(const char* chip);
const char* fit_print_clears(const char* chip);
const char* fit_print_carry_chains(const char* chip);
bool fit_cell_is_clock(const fit_cell* cell);
bool fit_cell_is_clear(const fit_cell* cell);
int fit_fanout_cmp(const void* a, const void* b);
int fit_carry_length_cmp(const void* a, const void* b);
int fit_weave_secondarys_msg(int value);
int fit_weave_source_column(const fit_cell* cell);
void fit_weave_set_secondarys(const fit_cell* cell, int source_column, std::int32_t element);
bool fit_cell_feeds_lab_secondary(const fit_cell* cell, int row, int entry);
void fit_weave_out_secondarys(const fit_cell* cell);
int fit_weave_gen_secondary_msg(const fit_cell* cell, int kind, int row, int count, int distance);

// ---- The row/column engine's counts (fit_bme_rpt_counts.cpp, fit_bme_ck.cpp) ---------------------------------
int fit_bme_row_count(int row, int type);
int fit_bme_col_count(int column, int type);
int fit_bme_gv_lab_output_count(int row, int column);
int fit_bme_gh_lab_output_count(int row, int column);
int fit_bme_clk_lab_count(int row, int column);
int fit_bme_clr_aload_lab_count(int row, int column);
int fit_bme_lab_inputs(int row, int column);
int fit_bme_clk_eab_count(int row, int column);
int fit_bme_control_eab_count(int row, int column);
int fit_bme_lab_cell_count(int row, int column);   // cells placed in the LAB
fit_cell* const* fit_bme_lab_cells(int row, int column);  // its cells, null-ended; null none
int fit_bme_expanders_of_chip();  // expanders the LABs' cells use, over the chip
int fit_bme_max_section();
// The routing header's four capacities (each at least 1).
struct fit_mux_hdr_counts {
  int row_lines, column_lines, row_io_lines, column_io_lines;
};
fit_mux_hdr_counts fit_mux_hdr_capacities();

// ---- Names and equations (fit_eq_names.cpp, fit_eq_print.cpp) -----------------------------------------------
extern int fit_write_tdo;
extern int Equation_Count, Expander_Count, RDF_Count;
extern std::int32_t fit_current_rdf;
extern int fit_current_eqn;
extern int fit_carry_eqn_num;
void fit_init_fiteq2_caches();
void fit_clean_up_fiteq2_caches();
void fit_set_string_for_id(const char* name, std::int32_t id);
int fit_get_string_for_id(char* out, std::int32_t id);
void fit_set_reg_string_for_id(const char* name, std::int32_t rdf);
int fit_get_reg_string_for_id(char* out, std::int32_t rdf);
char* Fit_Print_ID_Name(char* out, std::int32_t id);
// A cell's hierarchical name of kind 1 (pin) or 3 (register); empty for a cell without a design name.
char* fit_rdf_hpath(char* out, std::int32_t rdf, int kind);
char* fit_sprint_reg_id_of_rdf(char* out, std::int32_t rdf);
char* fit_sprintf_placement_of_rdf(char* out, std::int32_t rdf);
char* fit_get_long_name_rdf(char* out, std::int32_t rdf, int flatten);
char* fit_get_long_hpath_name(char* out, std::int32_t rdf);
char* fit_flatten_hpath(char* name, std::int32_t rdf);
char* fit_quote_name_if_needed(char* name);
bool fit_is_name_quoted(const char* name);
char* fit_unquote_name(char* name);
bool fit_is_name_inverted(char* name);
char* fit_invert_name(char* name);
char* fit_remove_invert_name(char* name);
bool fit_is_equation(const char* name);
int fit_is_eq_vcc(std::int32_t id);
int fit_is_eq_gnd(std::int32_t id);
bool fit_rdf_has_carry_eq(std::int32_t rdf);
bool fit_cascade_present(std::int32_t rdf);
char* fit_get_cascade_equation_name(char* out, std::int32_t rdf);
bool fit_long_name_same_as_reg(std::int32_t rdf);
bool fit_use_tri_state_pin(std::int32_t rdf);
void Fit_Print_Equation(std::int32_t id, int resolve);
// The expanders one equation meets, in order of first meeting, each once
// (as negated ids); it grows as far as the equation reaches.
struct fit_expander_list {
  std::vector<std::int32_t> ids;
  std::unordered_set<std::int32_t> seen;
};
void Fit_Print_Logic(std::int32_t id, fit_expander_list& list);
int Fit_Print_Pterm(std::int32_t pterm, fit_expander_list& list, int column);
void Fit_Sort_Factors_Of_Pterm(std::int32_t* factors);
int Fit_ID_Compare(const void* a, const void* b);
void Fit_Add_To_List(std::int32_t id, fit_expander_list& list);
// The RDF record, its cell flag words and its pin's record type.
inline db_rdf* fit_rpt_rdf(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
inline bool fit_rdf_mode(std::int32_t rdf, std::uint32_t bit) { return (fit_rpt_rdf(rdf)->mode_bits & bit) != 0; }
inline bool fit_rdf_more(std::int32_t rdf, std::uint32_t bit) { return (fit_rpt_rdf(rdf)->more_bits & bit) != 0; }
bool fit_rdf_pin_is_bidir(std::int32_t rdf);

// ---- Resource blocks of the listing (fit_eq_resource.cpp) -------------------------------------------------
void Fit_Print_Resource(std::int32_t rdf);
void fit_print_rdf_type_comment(std::int32_t rdf, int reg_mode);
void fit_print_output_rsrc_header(std::int32_t rdf, char* reg_name);
void fit_print_mcell_rsrc_header(std::int32_t rdf, char* reg_name);
void fit_print_uram_rsrc_header(std::int32_t rdf, char* reg_name);
void fit_print_clr_pre_resource(std::int32_t rdf, int slot);
void fit_prnt_borrow_lend_cmmnt(std::int32_t rdf);
void fit_prnt_general_borrow_cmmnt(std::int32_t rdf);
void fit_print_duplicate_exp_table(int expander_count);

// ---- The network listing and memory-content files (fit_eq_network.cpp) --------------------------------------
extern int fit_eq_array_size;
void Fit_Print_Network();
int fit_eq_name_cmp(const void* a, const void* b);
void fit_rpt_dump_mio(std::int32_t ram, std::int32_t segment);
int fit_rpt_ram_error(msg_id id, va_list args);

// ---- Text design output (fit_tdo.cpp) and top level (fit_tdo_top.cpp) -------------------------------------------
extern std::FILE* fit_tdo_fp;
extern std::FILE* fit_tmp_fp;
extern int RAM_Exist;
int fit_create_tdf_output(std::int32_t part);
void fit_tdf_cleanup();
int fit_create_top_tdo(int part);

// ---- Assignment output (fit_aco.cpp) ---------------------------------------------------------------------
void fit_create_aco(const char* chip, const char* device);
bool fit_rdf_is_ioc_register(std::int32_t rdf);

// ---- Statistics and dumps (fit_stat.cpp) ----------------------------------------------------------------
void Fit_Stat(std::FILE* file);
void Pterm_Usage_by_Resource(std::FILE* file);
int Count_Pterms(int lab);
int eqn_equal(std::int32_t a, std::int32_t b);
int is_used(std::int32_t eq);
int is_inverted(std::int32_t eq);
void Fit_ASCII_Dump();
void Fit_Dump_Labs();
void Fit_Dump_Cells();
int fit_dump_info(int value);
void fit_dump_sclocks();
