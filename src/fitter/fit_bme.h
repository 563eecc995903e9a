// The row/column placement engine's model of a chip: rows, LAB and RAM
// columns, column sections and the periphery, with the operations that place
// and remove cells, translate virtual and physical numbers, lock LABs and
// rows, and answer section and column-line questions.  Every placement goes
// through fit_bme_place_cell and fit_bme_unplace_cell so that member arrays,
// counts, place indexes and the partners' copies stay consistent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "agp/agp.h"
#include "database/db_types.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"

extern ddf fit_ddf;

struct agp_instance;

inline constexpr int FIT_BME_PERIPHERY = -1;
inline constexpr int FIT_BME_MAX_SECONDARY_SIGNALS = 500;
inline constexpr int MAX_CELLS_PER_LAB = 64;

// Kinds of periphery secondary signal, in the order of the periphery tables.
enum fit_bme_periph_kind : int { FIT_BME_PERIPH_OE = 0, FIT_BME_PERIPH_CLK, FIT_BME_PERIPH_CLR, FIT_BME_PERIPH_CE };

// An array of members with room for a fixed number of cells and an end mark.
struct fit_bme_members {
  std::vector<fit_cell*> cells;  // room + 1 entries, null after the last member
  void reserve(int room) { cells.assign(static_cast<std::size_t>(room) + 1, nullptr); }
  int room() const { return static_cast<int>(cells.size()) - 1; }
  fit_cell* const* data() const { return cells.data(); }
};

struct fit_bme_col {
  std::int32_t num, phys, unlocked;
  std::int32_t mcell_count;         // cells in the LAB (RAM cells in a RAM column)
  std::int32_t clique_mcell_count;  // scratch of the column clique phase
  // Row-, half-row- and column-line drivers in use per macrocell position (MaxMC
  // entries; the column lines per group, group-major), sized by the repair pass.
  std::vector<std::int32_t> gh_drivers_used, hh_drivers_used, gv_drivers_used;
  fit_bme_members members;
};

struct fit_bme_row {
  std::int32_t num, phys;
  std::int32_t mcell_count;
  std::int32_t unlocked;
  std::int32_t cols_done;
  std::int32_t clique_mcell_count;
  std::int32_t mux_fail_count;
  std::int32_t gh_count;
  std::vector<std::int32_t> section_gh_count;  // 1..max_section
  agp_instance* col_agp;
  std::vector<std::unique_ptr<fit_bme_col>> col;  // 0..C+RC
  fit_bme_members members;
};

struct fit_bme_periphery {
  std::int32_t member_count;
  std::int32_t count[4];  // per fit_bme_periph_kind
  std::int32_t signal[4][FIT_BME_MAX_SECONDARY_SIGNALS];
  fit_cell* source[4][FIT_BME_MAX_SECONDARY_SIGNALS];
  std::int32_t overflow[4];  // distinct signals beyond the tables, reported by the periphery precheck
  fit_bme_members members;
};

struct fit_bme_chip_rec {
  std::vector<std::unique_ptr<fit_bme_row>> row;  // 0..R by virtual row
  std::vector<std::int32_t> sections;             // 0..C: the section of each column
  std::int32_t max_section;
  std::int32_t best_illegal_count;
  std::int32_t best_kept;  // a result has been kept (best_illegal_count 0 is then a full routing)
  std::unique_ptr<fit_bme_periphery> periphery;
  agp_instance* row_agp;
  agp_instance* section_agp;
};

extern fit_bme_chip_rec fit_bme_chip;
extern int fit_bme_cells_per_row;

// ---- The model and cell placement (fit_bme_ut.cpp) ----------------------------------------------------
// The chip's dimensions.
int fit_bme_rows();
int fit_bme_columns();
int fit_bme_ram_columns();
int fit_bme_max_mc();
inline fit_bme_row* fit_bme_row_rec(int row) { return fit_bme_chip.row[static_cast<std::size_t>(row)].get(); }
inline fit_bme_col* fit_bme_col_rec(int row, int col) {
  return fit_bme_chip.row[static_cast<std::size_t>(row)]->col[static_cast<std::size_t>(col)].get();
}
// Per-LAB secondary lines of the device.
inline int fit_bme_lab_clocks() { return fit_ddf.aux_hdr.lab_clocks; }
inline int fit_bme_lab_clears() { return fit_ddf.aux_hdr.lab_clears; }
inline int fit_bme_lab_aloads() { return fit_ddf.aux_hdr.lab_aloads; }
// Global line kinds a dedicated input can drive; the I/O-cell register bit.
inline constexpr std::uint32_t FIT_GLOBAL_MASK = 0x4e000808u, FIT_BME_IO_REG = 0x80000000u;
// The RAM record of a RAM cell, or null.
const db_rdf_ram* fit_bme_ram_record(const fit_cell* cell);
// Attaches a cell's pin assignment, or its record's source, to the next message.
void fit_bme_locate(const fit_cell* cell);
// Builds the empty row, column and periphery tables (virtual = physical, all unlocked).
void fit_bme_alloc_tables(int periphery_room);
void fit_bme_free_tables();
bool fit_bme_is_ram_cell(const fit_cell* cell);
bool fit_bme_is_periphery_cell(const fit_cell* cell);
bool fit_bme_is_paired(const fit_cell* cell);
int fit_bme_lab_number(int row, int col);  // 1 + (row - 1) * C + col
void fit_bme_place_cell(fit_cell* cell, int row, int col);
void fit_bme_place_core(fit_cell* cell, int row, int col);
void fit_bme_place_ram(fit_cell* cell, int row, int col);
void fit_bme_place_periphery(fit_cell* cell, int row, int col);
void fit_bme_unplace_cell(fit_cell* cell, int whole);
void fit_bme_unplace_core(fit_cell* cell, int whole);
void fit_bme_unplace_ram(fit_cell* cell, int whole);
void fit_bme_unplace_periphery(fit_cell* cell);
int fit_bme_row_p_of_v(int vrow);
int fit_bme_row_v_of_p(int prow);
int fit_bme_col_p_of_v(int vrow, int vcol);
int fit_bme_col_v_of_p(int prow, int pcol);
void fit_bme_renumber_labs();
void fit_bme_lock_lab(int row, int col);
void fit_bme_lock_row(int row);
void fit_bme_unlock_lab(int row, int col);
void fit_bme_unlock_all_labs();
void fit_bme_unlock_all_empty_labs();
void fit_bme_place_user_col_cells();
int fit_bme_section_of_col(int col);
int fit_bme_col_in_section(int col, int section);
int fit_bme_first_col_of_section(int section);
int fit_bme_last_col_of_section(int section);
int fit_bme_cols_per_section(int section);
// The clear-and-load value and the load of a register (fit_bme_clr_aload_value, aload_index; 0 none).
struct fit_bme_controls {
  int clear = 0, load = 0;
};
// Whether `labs` LABs of `lines` clear and load lines, `loads` of them loads,
// take the registers' signals, each register's two in one LAB (fit_sect_controls.cpp).
bool fit_bme_controls_fit_labs(const std::vector<fit_bme_controls>& cells, int labs, int lines, int loads);
// After the section partition: registers moved to another section of their
// row where a section's LABs cannot take its clear and load signals; the
// number moved.
int fit_bme_share_section_controls();
int fit_bme_find_dual_gh_cell(int col);
int fit_bme_find_dual_hh_cell(int col);
int fit_bmf_select_driver(int col1, int col2);
int fit_bme_umap_gv_index(int mcell, int sections, int group);
int fit_bme_map_gv_index(int sections, int line);
// The column-line groups (1-based) of a macrocell position's four column lines in the
// router's macrocell table; entries without a line are left as they are.
void fit_bmf_find_gv_index(int row, int col, int mcell, int groups[4]);
// The 1-based positions of the LAB that drive column line `line`, increasing and
// 0-terminated (room for the LAB's cells and the end); their count.
int fit_bmf_gv_find_mcell(int row, int col, int line, int* mcells);
int fit_bme_user_clique(const fit_cell* clique);
int fit_bme_check_io_count();
void fit_set_agp_stop_and_gen_rpt();
// GV lines per column (from the router's header); tests and the builder set it.
int fit_bme_gv_lines_per_col();

// The routing-architecture header's counts the engine reads (set at initialisation).
struct fit_mux_hdr_rec {
  std::int32_t gh_per_row, gv_per_col, io_per_row, io_per_col;
};
extern fit_mux_hdr_rec fit_mux_hdr;

// ---- Legal macrocells, chains, distinct-value sets (fit_bme_buf.cpp) ------------------------------------
extern int error_recovery_mode;  // a recovery replay runs: chain checks report as debug lines
extern int error_recoverable;    // 0 once a phase met a problem that makes replaying useless
int fit_bme_legal_mcells_exist(const fit_cell* cell);
void fit_bme_legal_mcells_init(fit_cell* cell);   // keeps an existing table
void fit_bme_legal_mcells_clear(fit_cell* cell);
void fit_bme_legal_mcells_set(fit_cell* cell, int col, int mc_index);
int fit_bme_legal_mcells_get(const fit_cell* cell, int col);
int fit_bme_legal_mcells_all_zero(const fit_cell* cell);
int fit_bme_legal_mcells_all_identical(const fit_cell* cell);  // every non-zero entry equal
int fit_bme_chain_count_length(const fit_cell* head);           // the head and the cells after it
int fit_bme_chain_count_2nd_signal(const fit_cell* head, int kind);  // 2 clocks, 3 clears, 4 loads after the head
void fit_bme_check_lender_borrower(const char* name, int check_sections);
int fit_bme_flag_carry_chain();  // debug statistics; the number of carry chains
// Distinct-value sets: clear (returns value), count, add.
int fit_bme_clear_buffer(int value);
int fit_bme_count_buffer();
void fit_bme_add_to_buffer(std::int32_t value);
int fit_bme_clear_DBTID_buffer(int value);
int fit_bme_count_DBTID_buffer();
void fit_bme_add_to_DBTID_buffer(std::int32_t value);
int fit_bme_periph_source(const fit_cell* cell);  // in the OE, clock or clear source tables
fit_periphery* fit_bme_router_periphery(const fit_bme_chip_rec& chip);  // the lists the router reads
void fit_bme_clear_non_user_pins();
const char* fit_bme_dump_cell_info(const char* path);

// ---- LAB legality and counts (fit_bme_ck.cpp; the report's names in fit_bme_rpt_counts.cpp) -----------------
extern int fit_bme_aload_index;  // next free load index: keeps combined clear values apart from loads
inline constexpr int FIT_BME_LAB_INPUTS = 0x001, FIT_BME_LAB_UNPLACED_INPUTS = 0x002, FIT_BME_LAB_CLOCKS = 0x004,
                     FIT_BME_LAB_CLEAR_LOADS = 0x008, FIT_BME_LAB_LOADS = 0x010, FIT_BME_LAB_EXPANDERS = 0x080,
                     FIT_BME_LAB_CLOCK_ENABLES = 0x100, FIT_BME_LAB_CHAIN_SOURCE = 0x200;
// A cell's combined clear-and-load value (a clear its source also serves as a load takes the load's index).
int fit_bme_clr_aload_value(const fit_cell* cell);
// Whether a register's clear takes one of its LAB's clear lines: a clear
// from a cell, or on Loom any clear but VCC (a register cleared by VCC has
// no clear and reads no line).
bool fit_bme_clear_takes_lab_line(const fit_bme_cell& b);
int fit_bme_lab_inputs_of(int row, int col);         // distinct cells feeding the LAB from outside
int fit_bme_lab_inputs_unplaced(int row, int col);   // distinct unplaced feeders, input pins excepted
int fit_bme_clk_lab_count_of(int row, int col);
int fit_bme_clr_lab_count(int row, int col);
int fit_bme_async_lab_count(int row, int col);
int fit_bme_clr_aload_lab_count_of(int row, int col);
// The distinct clear and load signals of the chip's registers that take LAB
// lines (the values the LAB count adds up).
int fit_bme_clr_aload_chip_count();
int fit_bme_ce_lab_count(int row, int col);
int fit_bme_clk_eab_count(int row, int col);
int fit_bme_control_eab_count(int row, int col);
int fit_bme_lab_cell_count_of(int row, int col);
fit_cell* const* fit_bme_lab_cells(int row, int col);  // null-terminated; null outside the chip
int fit_bme_expanders_of_chip();  // expanders used, summed over the chip's LABs
int fit_bme_clk_row_count(int row);
int fit_bme_clr_row_count(int row);
int fit_bme_aload_row_count(int row);
int fit_bme_ce_row_count(int row);
int fit_bme_check_lab(int row, int col);  // the LAB's violation mask; 0 legal
// Brings back the chain members the LAB partition of a row put between two runs of
// their chain in one LAB; 1 when no LAB of the row has two chain neighbours left.
int fit_bme_mend_chain_labs(int row);
// Formats the message of the lowest violation at or above bit start; the next bit to start from, 0 at the end.
int fit_bme_lab_error_string(int start, char* buffer, int mask, int row, int col);
int fit_bme_lab_would_be_legal(int vrow, int vcol, int row, int col);  // no macrocell wanted twice
int fit_bme_cell_would_be_legal(fit_cell* cell, int row, int col);      // leaves the cell as found
int fit_bme_row_cell_has_too_many_fanin(int row, int by_message, int test_only);
int fit_bme_count_gv_in_col(std::int32_t element, int col0);
int fit_bme_gv_lab_output_count_of(int row, int col);
int fit_bme_gh_lab_output_count_of(int row, int col);
int fit_bme_gv_col_count(int col);
int fit_bme_element_count(int index, bool by_row, int element_type);  // routing elements of the chip's part

// ---- Initialisation (fit_bme_in.cpp) ------------------------------------------------------------------------------
extern int fit_bme_clock_index, fit_bme_clear_index, fit_bme_ce_index, fit_bme_oe_index;
extern int fit_clk_vcc_index, fit_clk_gnd_index, fit_clr_vcc_index, fit_clr_gnd_index, fit_aload_gnd_index;
extern int fit_ignore_legal_mcells;
// Per 0-based row, per row I/O pin, per column 0..C: the vpin of the macrocell able to drive the pin.
extern std::vector<std::vector<std::vector<std::int32_t>>> fit_bme_vpin_to_output_table;
int fit_bme_vpin_to_output(int row, int index, int column);
std::int32_t* fit_bme_vpin_to_output_row(int row, int index);  // null outside the table
void fit_bme_get_signal(fit_cell* cell, int slot, fit_cell** src, std::int32_t* index);
void fit_bme_init_chip_sections();
void fit_bme_mark_core_secondary_src();
// Tests: false walks every source's fan-outs, without the table of the
// sources some cell names as its clock, clear or load.
extern bool fit_bme_mark_sources_by_table;
int fit_bme_init_cliques(int value);
int fit_bme_signal_feeds_periph(const fit_cell* cell);
bool fit_bme_read_mux_hdr();  // fit_mux_hdr from the router's device data; false when it has none

// ---- Global signals and user assignments (fit_bme_asg.cpp) ---------------------------------------------------------
int fit_bme_global_vpin_cmp(const int* a, const int* b);
void fit_bme_get_auto_global();
// True (the default): the global-pin steps of fit_bme_get_auto_global read
// the cells gathered in one walk; false walks every cell for every pin (the
// tests compare the two).
extern bool fit_bme_globals_from_one_scan;
void fit_bme_get_auto_global_for_vpin(int vpin);
fit_cell* fit_bme_find_best_cell_global_at_vpin(int vpin, int must_match, int no_io_regs);
// The cell the global pin takes: the one on the pin, else the first of the
// four searches above (matching, then any; without, then with I/O registers) finding one.
fit_cell* fit_bme_cell_global_at_vpin(int vpin);
void fit_bme_make_cell_global_at_vpin(fit_cell* cell, int vpin);
void fit_bme_make_cell_global(fit_cell* src, fit_cell* dst, int slot);
void fit_bme_remove_eq_connection(fit_cell* src, fit_cell* dst, int slot);
void fit_bme_global_fanout_append(fit_cell* src, fit_cell* dst);
void fit_bme_get_user_assign();
void fit_bme_assign_cell_lab(fit_cell* cell);
void fit_bme_assign_cell_row(fit_cell* cell);
void fit_bme_assign_cell_userpin(fit_cell* cell, int vpin);
void fit_bme_get_legal_positions();
int fit_bme_init_cell_legal_col();

int fit_bme_init_single_pin_oe();  // 1, 2 (a pair got no pins) or 7 (a routing cell was inserted)
int fit_bme_init_single_pin_ce();

// ---- RAM cells, packed registers, fan-out splitting (fit_bme_ram.cpp) -----------------------------------------------------
void fit_bme_init_ram_cells();
void fit_bme_init_packed_reg();
struct fit_bme_fanout_limits {
  int logic, secondary, user;  // INT_MAX: unlimited; user: the assignment file set them
};
fit_bme_fanout_limits fit_bme_fanout_limits_of_design();
int fit_bme_split_high_cell_fanout();  // 1, or 7 when routing cells were inserted
int fit_bme_get_user_option_value(const char* section, const char* variable);

int fit_bme_gh_row_count(int row, int section, int whole_row);  // stored in the row record
// The row lines a row's signals compete for: all of them, or on Loom, whose
// cells drive a line each, the through lines and the dedicated inputs'
// lines that bring signals in from other rows and from pins.
int fit_bme_row_input_lines();
// The row lines a row's logic cells drive (Loom: one a cell; Weave: one
// for each two partner cells; others every row line): the lines beyond
// them are through lines, which only column lines and pins drive.
int fit_bme_row_cell_lines();
// 1 when a part's rows have through lines and a signal of cell `source`
// enters the row of cell `reader` over one of them (a logic cell of another
// row: its column line lands there), so that it needs no cell line.
int fit_bme_enters_on_through_line(const fit_cell* source, const fit_cell* reader);
// On Loom: the distinct signals a row's cells read from other rows, pins
// and memory, each on a through or dedicated-input line.
int fit_bme_loom_row_inputs(int row);

// ---- Prechecks and the placement check (fit_bme_pre.cpp) -------------------------------------------------------------
int fit_bme_use_same_ram_inputs(const fit_cell* a, const fit_cell* b);
int fit_bme_ram_words(const fit_cell* cell);  // words of its RAM slice; -1 without one
int fit_bme_precheck();  // 1 passed, 5 a peripheral-signal check failed, 6 another failed
int fit_bme_precheck_periphery();
// A register synthesis put into an I/O cell on a part whose pins have no
// I/O-cell register: no placement can hold it, and each is told by name
// (rather than as a routing shortage at the pins).  1 none, 6 refused.
int fit_bme_precheck_io_cell_registers();
int fit_bme_precheck_lab_secondary();
int fit_bme_precheck_pin_assign();
int fit_bme_precheck_ram();
int fit_bme_precheck_ram_lab_used();
int fit_bme_precheck_ram_pin_assign();
int fit_bme_longest_chain();
int fit_bme_precheck_chain();
int fit_bme_check();  // 1, or 2 after a violation was reported

// ---- Single-pin output and clock enables (fit_bme_spin.cpp) -------------------------------------------------------------
int fit_bme_route_single_pin_periph(const fit_cell* src, const fit_cell* pin_cell, int kind);
int fit_bme_assign_single_pin_periph(fit_cell* src, fit_cell* pin_cell, int kind, const char* label, int check_section);

// ---- The timing-driven guide's view of the placement (fit_bme_tpr.cpp) ----------------------------------------------------
int fit_bme_tpr_enter(std::int32_t part);  // enters the guide with the engine's positions; 1
int fit_bme_tpr_exit();
int fit_bme_tpr_position(std::int32_t rdf, int* row, int* col);  // 1 when the record has a fitter cell

// ---- Partitioner set-up of the three levels (fit_bme_agp.cpp) --------------------------------------------------------------
// Levels: 1 rows, 2 sections, 3 LABs.
void fit_bme_set_agp_options(int level, agp_instance* instance, int timing_driven);
int fit_bme_init_agp_cells(int level, agp_instance* instance, int timing_driven);  // level
int fit_bme_set_secondary_signals(int level);                                      // level
void fit_bme_set_ram_inputs(int level);
int fit_bme_count_max_cliques();
int fit_bme_output_source(const fit_cell* cell);
int fit_bme_bidir_source(const fit_cell* cell);
int fit_bme_long_exp_chain_src(const fit_cell* cell);
int fit_bme_v_bidir_feeds_row(const fit_cell* cell);
// The partitioner cell of a fitter cell at a level; null when it has none.
agp_cell*& fit_bme_agp_cell_of(fit_cell* cell, int level);
// Sends the partitioner errors of the next runs to fit_agp_elist as errors of a problem
// (kind 'R' rows, 'S' sections, 'L' the LABs of `row`).
void fit_bme_agp_problem(agp_instance* instance, int kind, int row);

// ---- Rows (fit_row.cpp) and their cliques and pins (fit_row_clq.cpp) -----------------------------------------------------------
extern int fit_extra_room_per_row, fit_min_row_utilization, fit_min_extra_mc_per_row;
extern int fit_min_section_utilization, fit_min_extra_room_per_section;
extern int fit_bme_user_soft_mc_per_row;
extern agp_slot_limits fit_bme_secondary_per_row, fit_max_secondary_per_row;
inline int fit_bme_mc_demand(const fit_cell* c) { return c->mcells_needed + c->extra_mcells; }
inline bool fit_bme_is_chain_head(const fit_cell* c) { return c->borrower != nullptr && c->lender == nullptr; }
int fit_bme_partition_row(int tpr_on);
int fit_bme_partition_row_col_fail(int failed_row, int tpr_on);
int fit_bme_reset_secondary_per_row();
int fit_bme_set_secondary_per_row(int row);
int fit_bme_soft_mc_per_row(int row, long long total, int tpr_on);
int fit_bme_soft_mc_per_row_will_change(int tpr_on);
// Rows whose signals needed more row lines than the row has (the row-line
// check after a row's LAB partition) are noted with fewer cells than they
// had, as far as the other rows hold the rest.  Once the attempts have
// failed, they start again with every row partition keeping to those caps,
// so that it does not build the same overfull rows again.  Cleared at the
// start of every fit.
void fit_bme_clear_row_line_caps();
void fit_bme_cap_row_for_lines(int row, int excess);
// Makes the row partitions keep to the caps noted; false (nothing changed)
// when they already do or no row has a cap.
bool fit_bme_keep_to_row_line_caps();
int fit_bme_row_line_cap(int row);  // 0: none, or the caps are not kept to yet
// Fixed row pins that share a row line (fit_row_slots.cpp).  A Loom row pin
// enters each row of its window over its slot's through line, which the
// pins of that slot in the other rows drive too, so a row reads one of
// them.  The plan below gives each such line of each row to one of the
// fixed pins that share it, and a reader may go only to the rows whose
// lines carry every fixed pin it reads.
struct fit_bme_slot_problem {
  int rows = 0;
  // [pin][row 1..rows]: the shared line (> 0, one number a line of the
  // chip) the pin enters the row over; 0 where the pin does not reach the
  // row; -1 where it has a way into the row that it shares with no pin.
  std::vector<std::vector<int>> lines;
  struct unit {
    std::vector<int> pins;  // the pins it reads (indexes of lines)
    int demand = 1;         // macrocells
    int row = 0;            // the row it has now (0 none)
    bool fixed = false;     // it keeps that row
  };
  std::vector<unit> units;
  std::vector<int> room;  // [row 1..rows]: the macrocells the units may take there
};
// The rows each unit may take ([unit][row 1..rows] non-zero), chosen so that
// each unit keeps a row that carries all its pins, the fixed units keep
// theirs, the rows hold what only they may take, and as few macrocells as
// can be leave their rows; an empty list for a unit no row can serve (it
// is left free, the router tells why).  Empty altogether where the fixed
// units alone need two pins of a line in one row.
std::vector<std::vector<char>> fit_bme_plan_slot_rows(const fit_bme_slot_problem& problem);
// After a row partition that succeeded: where it put readers of two fixed
// pins of one shared line in one row, the readers that the plan sends
// elsewhere are taken out and the partition is run again with every reader
// kept to its rows.  `initial`, when given, holds the chips' limits of
// before the partition (the run again starts from them).  Where that run
// fails, the first partition stands, without the plan.
void fit_bme_keep_slot_readers_apart(agp_instance* instance, const std::vector<agp_slot_limits>* initial);
// The chips' limits of every slot (slot 0 included), chip after chip.
std::vector<agp_slot_limits> fit_bme_chip_limits(const agp_instance* instance);
// Forgets the plan's tables (the row instance they belong to goes).
void fit_bme_clear_slot_plan();
int fit_bme_exp_per_row(int row);
int fit_bme_gl_clk_per_row(int row);
int fit_bme_gl_aload_per_row(int row);
int fit_bme_gl_ce_per_row(int row);
int fit_bme_gl_clr_aload_per_row(int row);
int fit_bme_output_per_row(int row);
void fit_bme_clear_row_info();
int fit_bme_row_precheck();
int fit_bme_inputs_avail_to_row(int row);
int fit_bme_cell_feeds_own_row(const fit_cell* cell);
void fit_bme_report_row_errors();
void fit_bme_get_row_assign(agp_instance* instance);
void fit_bme_set_agp_row_cell_group(agp_instance* instance);
int fit_bme_init_agp_row_chips(long long total, int tpr_on);
void fit_bme_get_row_result_from_agp(agp_instance* instance);
int fit_bme_ignore_some_row_cliques();
void fit_bme_use_hw_cliques_in_row(fit_cell* clique);
int fit_bme_init_row_cliques();
int fit_bme_assign_cells_row();
int fit_bme_clique_legal_in_row(fit_cell* const* members);
int fit_bme_assign_clique_to_row();
int fit_bme_clique_legal_row();
void fit_bme_assign_clq_members_row();
int fit_bme_cmp_cliques(const void* a, const void* b);
void fit_bme_init_agp_row_cliques(agp_instance* instance);
void fit_bme_sort_cliques();

// ---- Sections (fit_sect.cpp) -------------------------------------------------------------------------------------------------
int fit_bme_partition_sections_main(int tpr_on);
int fit_bme_partition_sections(int tpr_on);
int fit_bme_soft_mc_per_row_section(int row, int section);
void fit_bme_get_section_assign(agp_instance* instance);
void fit_bme_get_section_result_from_agp(agp_instance* instance);
int fit_bme_init_section_cliques(int split_all);
int fit_bme_assign_cells_section();
int fit_bme_clique_legal_in_section(fit_cell* const* members);
int fit_bme_assign_clique_to_section();
int fit_bme_clique_legal_section();
void fit_bme_assign_clq_members_section();
void fit_bme_init_agp_section_cliques(agp_instance* instance);

// ---- LABs (fit_col.cpp), legal macrocells and clique placement (fit_bmecl.cpp) ------------------------------------------------
struct fit_bme_saved_rec {
  int state;               // furthest phase whose start positions were saved
  agp_diagnosis diagnosis;  // the best failed LAB partition
  int row, pass, error_count;
  std::vector<int> row_done;  // per row 0..R
};
extern fit_bme_saved_rec fit_bme_saved;
// While set, no failure replaces the saved one (the attempts that keep to
// the row-line caps leave the report the failure of the attempts before).
extern bool fit_bme_saved_kept;
extern int fit_clique_spread_out_metric, fit_min_multi_lab_chain_length, fit_ignore_chain_output_assign;
int fit_bme_partition_all_cols(int* failed_row, int recovery, int tpr_on);
int fit_bme_partition_col(int row, int section, int pass, int recovery, int tpr_on);
void fit_bme_get_col_assign(agp_instance* instance, int row, int section);
int fit_bme_bidir_per_lab_limit(int row, int col);
int fit_bme_row_mux_precheck(int row, int section);
int fit_bme_mcell_count(int row, int section);
int fit_bme_report_col_errors(const agp_diagnosis* diagnosis, int row, int to_debug, int in_recovery);
void fit_bme_generate_column_errors(int row);
void fit_bme_print_row_statistics();
int fit_bme_may_ignore_legal_mcells();
void fit_bme_setup_legal_mcells_for_cells();
void fit_bme_setup_legal_mcells_for_chains();
void fit_bme_check_legal_mcells();
void fit_bme_ignore_problem_legal_mcells();
int fit_bme_init_col_cliques(int restart, int* failed_row);
int fit_bme_assign_col_cliques(int restart, int* failed_row);
void fit_bme_reset_col_cliques();
int fit_bme_assign_cells_col();
int fit_bme_find_row_and_place_cell(fit_cell* cell, int col_a, int col_b);
int fit_bme_clique_legal_in_col(fit_cell* const* members);
int fit_bme_assign_clique_to_col();
int fit_bme_clique_legal_col();
void fit_bme_assign_clq_members_col();
int fit_bme_has_user_assign(const fit_cell* clique);
int fit_bme_place_clique_mult_cols(fit_cell* clique);
long long fit_bme_place_clique_eval(fit_cell* head, int vpin);
int fit_bme_place_clique_at_vpin(fit_cell* member, int vpin);
int fit_bme_assign_bidir_cliques();
void fit_bme_init_agp_col_cliques(agp_instance* instance);

// ---- The state machine (fit_bme.cpp) --------------------------------------------------------------------------------------------
// Observer of each attempt's answer, called while the model still stands (tests); null for none.
using fit_bme_attempt_observer = void (*)(int result);
fit_bme_attempt_observer fit_bme_set_attempt_observer(fit_bme_attempt_observer observer);
// Failed section partitions in a row that may send the machine back to the
// rows; the next one ends the attempt.
inline constexpr int FIT_BME_MAX_SECTION_RETRIES = 10;
void fit_bme_init_state_machine(int* tpr_on);
void fit_bme_exit_state_machine(int result, int tpr_on);
int fit_bme_verify(int phase);
int fit_bme_handle_errors(int tpr_on);
void fit_bme_retrieve_cell_positions();
int fit_bme_stop_on_current_pass();
void fit_bme_info_message_on_pass(int pass, int illegal);
int fit_bme_io_precheck();
void fit_bme_spread_out_cells();
int fit_bme_reduce_lab(int row, int col);

// ---- The routing phase (the interconnect allocation; stand-ins until it is built) -----------------------------------------------
// 1 all routed, 2 not all, 3 not all because of user assignments; 0 the router is not available.
int fit_bme_mux_and_move(int ignore_assignments, int place_labs, int write_records, int repair_passes);
int fit_bme_mux_failed(int* failed_row);  // the next state: 12 after adding slop, 10 after clearing the rows
int fit_bme_illegal_routing_count();
// The cells the last routing could not serve (by record id), each with its LAB and the
// entries of the destinations it could not reach, in the walk's order:
// equal lists are the same failure.
std::vector<std::int64_t> fit_bme_routing_failures();

// ---- The work bound of a fit (fit_bme_bound.cpp) -----------------------------------------------------------------------------
// Reads the fit's bound settings and clears its count (at the start of a fit).
void fit_bme_bound_start_fit();
// Sizes the bound of the attempt that starts, by the design's cells and pins.
void fit_bme_bound_start_attempt(int attempt, int cells);
// Sizes the bound of the replay of a failed fit for its report: one
// attempt's share, whatever the fit has left, and nothing told.
void fit_bme_bound_start_replay(int cells);
// Before a routing call: the router may take what the attempt and the fit have left.
void fit_bme_bound_arm();
// After a routing call: its steps are charged to the attempt and the fit.
void fit_bme_bound_charge();
// 1 when the attempt, or the whole fit, has used its bound.
int fit_bme_attempt_bound_reached();
int fit_bme_fit_bound_reached();
// Tells, once each, that the attempt or the fit stopped at its bound.
void fit_bme_bound_tell();
