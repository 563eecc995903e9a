// The fitter's records: the cell and clique record, the LAB record of the
// product-term placers, the strategy settings, the seven-word result, the
// error records, the secondary clocks and the peripheral signals.  The
// row/column engine, the routers and the report writer read these too; they
// sit below the router, which reads and writes the cells it routes.
#pragma once

#include <cstdint>
#include <vector>

#include "genlib/app/ge_maf.h"

// ---- The seven-word result of one fit --------------------------------------------------------
struct fit_return_value {
  std::int32_t status;               // 1 fitted, 2 not, 3 not because of the user, 4 chains too long
  std::int32_t ignore_assignments;   // the user chose assignments to ignore
  std::int32_t advance_information;  // the part's data is advance information
  std::int32_t expander_count;       // shared expanders in use
  std::int32_t packed_pairs[3];      // packed pairs of pairing modes 2, 0 and 1
};
static_assert(sizeof(fit_return_value) == 28);

// Result codes of the fitter's operations.
inline constexpr int FIT_GOOD = 1, FIT_BAD = 2, FIT_USER = 3, FIT_CHAINS = 4, FIT_REBUILD = 7;

// ---- Strategy settings of a pass ---------------------------------------------------------------
inline constexpr std::uint32_t FIT_SET_NORMAL_INSERTION = 1u << 31;
inline constexpr std::uint32_t FIT_SET_ROW_PIN_INSERTION = 1u << 30;
inline constexpr std::uint32_t FIT_SET_CARRY_OUT_INSERTION = 1u << 29;
inline constexpr std::uint32_t FIT_SET_RANDOM_PINS = 1u << 28;
struct fit_settings {
  std::uint32_t flags;                // FIT_SET_* bits; bits 0 to 27 are 0
  std::int32_t row_pin_percent;       // row-pin insertion percentage
  std::int32_t lcells_per_row_percent;  // share of a row placement may fill
  std::int32_t attempt_limit;         // attempts of the family fitter in one pass
};
static_assert(sizeof(fit_settings) == 16);

// ---- The row/column engine's sub-record of a cell or clique ------------------------------------------
inline constexpr std::uint32_t FIT_BME_PLACE_FLAGS = 0xE0000000u;  // bits 31..29; saved in 28..26
inline constexpr std::uint32_t FIT_BME_CORE_SECONDARY_SRC = 0x2000000u;  // sources a core cell's secondary signal
struct fit_cell;
struct agp_cell;
struct agp_clique;
struct fit_bme_cell {
  std::uint8_t* legal_cols;                    // per column 0..C: 1 where the cell may stand; null: any
  agp_cell* agp_row_cell;                      // partitioner cells of the row, column and section phases
  agp_cell* agp_col_cell;
  agp_cell* agp_section_cell;
  agp_clique* agp_row_clique;                  // a clique's partitioner cliques of the three phases
  agp_clique* agp_col_clique;
  agp_clique* agp_section_clique;
  std::int32_t row_place_index;                // index in its row's (or the periphery's) members
  std::int32_t col_place_index;                // index in its LAB's or RAM column's members
  std::int32_t row, col, section;              // virtual position; 0 none, -1 periphery
  std::int32_t saved_row, saved_col, saved_section;
  std::int32_t user_row, user_col, user_section;  // fixed by an assignment or an assigned pin; 0 none
  std::uint32_t bme_flags;                     // placement flags and their saved copies, FIT_BME_CORE_SECONDARY_SRC
  std::int32_t* legal_vpins;                   // per column: vpin of the macrocell able to drive its row pin
  std::int32_t* legal_mcells;                  // per column: the macrocell the cell must take there; 0 illegal
  std::int32_t mux_ignore_legal_mcells;        // the router may ignore legal_mcells
  // Indexes of the secondary signals the cell sources, per use and polarity.
  std::int32_t pclk, nclk, pgclk, ngclk, pclr, nclr, pgclr, ngclr;
  std::int32_t paload, naload, pgaload, ngaload, pce, nce, poe, noe;
  fit_cell* single_pin_oe;                     // a single-pin source: itself while chosen, then the cell it feeds
  fit_cell* single_pin_ce;
  std::int32_t row_split, col_split, section_split;  // clique words: not kept whole in that phase
  std::int32_t assign_error;                   // no consistent row or column could be given
  std::int32_t hw_split_done;                  // its hardware cliques have been made
  std::int32_t hw_clique;                      // a hardware clique made from one chain
  std::int32_t spread;                         // the column phase spread the clique over several LABs
  fit_cell* clk_src;                           // the cells driving its clock, clear, load,
  fit_cell* clr_src;                           // output enable and clock enable (null: none or constant)
  fit_cell* aload_src;
  fit_cell* oe_src;
  fit_cell* ce_src;
  std::int32_t clk_index, clr_index, aload_index, oe_index, ce_index;  // 0 none
  std::int32_t cell_number;                    // 1 + its index in Single_Cell_List
  // What the report and the routing-cell insertion read beside the engine's own fields.
  std::int32_t required_row;                   // row that a pin cell requires
  fit_cell* io_driver;                         // the cell that drives an I/O cell
  std::int32_t clk[4], clr[4];                 // secondary clock and clear numbers; 0 unused
  std::int32_t secondary_source;               // drives a secondary signal off the global lines
};
using fit_bme_clique = fit_bme_cell;

// ---- The cell record (also the clique record) --------------------------------------------------------
// cell_flags bits
inline constexpr std::uint32_t FIT_CELL_SUM = 1u << 31, FIT_CELL_CARRY = 1u << 30, FIT_CELL_CASCADE = 1u << 29,
                               FIT_CELL_IS_EMPTY = 1u << 28, FIT_CELL_INSERT_BEFORE = 1u << 27,
                               FIT_CELL_INSERT_AFTER = 1u << 26, FIT_CELL_OE_SOURCE = 1u << 25,
                               FIT_CELL_USE_OE = 1u << 24, FIT_CELL_PACKED = 1u << 23;
// periph bits
inline constexpr std::uint32_t FIT_PERIPH_OE_POS = 1u << 31, FIT_PERIPH_OE_NEG = 1u << 30,
                               FIT_PERIPH_CLK_POS = 1u << 29, FIT_PERIPH_CLK_NEG = 1u << 28,
                               FIT_PERIPH_CLR_POS = 1u << 27, FIT_PERIPH_CLR_NEG = 1u << 26,
                               FIT_PERIPH_CE_POS = 1u << 25, FIT_PERIPH_CE_NEG = 1u << 24;
// reserved_pin bits: the cell stands for a reserved pin (no design name), or is a
// reserved programming pin that drives out or is tri-stated in user mode.
inline constexpr std::uint32_t FIT_RESERVED_CELL = 1u << 0, FIT_RESERVED_DRIVES_OUT = 1u << 27,
                               FIT_RESERVED_TRI_STATED = 1u << 28;
// The I/O-cell register bit of rdfbits, treated like RDFPIN.
inline constexpr std::uint32_t FIT_RDF_IOREG = 0x80000000u;
inline constexpr std::uint32_t FIT_RDF_PIN_CELL = 0x80000001u;  // RDFPIN or the I/O-cell register

inline constexpr int FIT_SLOTS = 11;  // input equations of a cell

struct fit_cell {
  // The fields the walks over sources and fan-outs read of every cell they
  // meet, and the walks over every cell test first, come first, on the
  // record's first cache line.
  std::int32_t rdf_id, ram_rdf;
  std::uint32_t rdfbits;
  std::uint32_t cell_flags;
  std::int32_t ilist_count, olist_count, input_fanouts, other_fanouts;
  std::int32_t userpin;           // binding user location; 0 none
  std::int32_t direct_olist_count;
  fit_bme_cell* bme;
  fit_cell** ilist;               // sources routed through the interconnect (null-ended)
  fit_cell** olist;               // cells with this cell on their ilist
  std::int32_t feeds_itself;      // its own RDF is among its sources
  std::int32_t pins_needed, mcells_needed, extra_mcells, inputs_needed;
  std::int32_t min_opin, max_opin;
  std::int32_t mark, visited;     // scratch
  std::int32_t unplaced_fanouts;
  fit_cell** direct_ilist;        // sources that arrive without routing
  fit_cell** direct_olist;
  std::uint8_t* olist_reads_self; // per olist slot, for a cell holding a packed partner
  fit_cell** members;             // clique records: the members; a lone cell: itself
  std::int32_t clique_id;         // the RDF's CLIQUE record
  fit_cell* clique;               // the placement unit (itself when alone)
  fit_cell* hw_clique;
  std::int32_t member_count;
  std::int32_t lab;               // 0 unplaced
  std::int32_t undo_lab;
  std::int32_t mcell;             // macrocell number; 0 none
  std::int32_t pin;               // virtual pin; 0 none
  std::int32_t resource;
  std::int32_t direct_ilist_count;
  std::int32_t user_location;     // the RDF's userpin, binding or not
  std::int32_t userlab;
  std::int32_t sclock_index;      // index in fit_clocks; 0 none
  fit_cell* carry_partner;
  fit_cell* dual;
  fit_cell* packed_dual;
  const char* name;               // never null once names are cached
  fit_cell* borrower;
  fit_cell* lender;
  std::int32_t input_eqs[FIT_SLOTS];
  std::int32_t pin_id, reg_id, tri_id;
  std::int32_t report_mark;
  std::int32_t exp_count, exp_base, shared_exp_count;
  std::int32_t* shared_exps;      // 1-based shared-expander numbers, 0-ended
  std::int32_t is_global;
  std::uint32_t place_flags;
  std::uint32_t priority_mask;
  std::int32_t cell_list_index;
  std::int32_t secondary_index;
  std::int32_t output_pattern;
  std::int32_t bad_user_mux;
  std::int32_t* bad_mux_lab_list; // router failures: LAB << 16 | cause << 8 | reason
  std::int32_t bad_mux_lab_list_size;
  std::int32_t bad_mux_vpin;
  void* router_cell;
  std::uint32_t periph;
  std::int32_t swap_count;
  // Per LAB 0..LABNum: the cell has been in it during the current repair;
  // the array follows the record, after lab_fanout_count.
  std::uint8_t* swap_lab_mask;
  std::int32_t swap_saved_lab;
  std::int32_t saved_lab, saved_pin, saved_bad_user_mux;
  std::int32_t* saved_bad_mux_lab_list;
  std::int32_t saved_bad_mux_lab_list_size;
  ge_routing_struct* mux_routing_info;
  std::int32_t mux_routing_info_count;
  // Fan-out cells placed in each LAB 0..LABNum (an int: a LAB may hold
  // more than 127 of them); the array follows the record.
  std::int32_t* lab_fanout_count;
  std::uint32_t reserved_pin;     // FIT_RESERVED_* marks of a reserved programming pin
  // The fit viewer's own words, created as 0: the vpin at which it shows the
  // cell in its placed view, and the vpin of the position where the user has
  // parked it in the unplaced view; never both set.
  std::int32_t fed_pin;
  std::int32_t fed_unplaced_pin;
};
using fit_clique = fit_cell;

// ---- The LAB record of the product-term placers --------------------------------------------------
inline constexpr std::uint32_t FIT_LAB_MCELLS_OVER = 0x1, FIT_LAB_EXPANDERS_OVER = 0x2, FIT_LAB_PIA_OVER = 0x4,
                               FIT_LAB_CLIQUE_BROKEN = 0x8, FIT_LAB_PINS_OVER = 0x10,
                               FIT_LAB_CLOCKS_MIXED = 0x20;  // synchronous and array-clocked registers together
struct fit_lab_info {
  std::int32_t real_lab, virtual_lab, user_cells, saved_sclock, syn_cells, asy_cells, clock_cell;
  std::int32_t sclock, sclock_required;  // kept across the clearing of an attempt
  std::int32_t inputs, pins, mcells, extra_mcells, min_opins, max_opins;
  std::int32_t global_cells, global_inputs, local_cells, local_inputs;
  std::int32_t exp_count, shared_exps, pin_capacity, pia_inputs;
  std::int32_t ext_pins, ext_mcells, ext_inputs, io_slack, global_count;
  std::vector<std::int32_t> output_patterns;  // non-increasing, zeros last
  std::vector<std::int32_t> shared_exp_use;   // per shared-expander number
  std::uint32_t problems;
  std::int32_t pia_limit, pia_floor;
  std::int32_t output_pattern_count() const { return static_cast<std::int32_t>(output_patterns.size()); }
};

// ---- Error records --------------------------------------------------------------------------------
struct fit_error {
  std::int32_t id;    // error kind; 0 suppressed
  fit_cell* cell;
  fit_cell* cell2;
  char* text;         // owned
  fit_error* next;
};
// A partitioning problem of the row/column engine: its kind letter ('L' LAB,
// 'R' row, 'S' column section) and the row it concerns.
struct fit_agp_problem {
  int kind;
  int row;
};
struct fit_error_list {
  std::int32_t count;
  fit_error* first;
  fit_error* last;
  fit_error* current;
};

// ---- Global signals, secondary clocks, periphery ----------------------------------------------------
struct fit_global_limits {
  std::int32_t oe, clear, preset, clock, aload, periph_oe, clock_or_oe, any;
};
struct fit_sclock {
  fit_cell* cell;
  std::int32_t dest_regs, labs_assigned, labs_required;
};
inline constexpr int FIT_PERIPH_LIST = 500;
struct fit_periphery {
  std::int32_t unused;
  std::int32_t oe_count, clock_count, clear_count;
  std::int32_t engine_words[8];  // the row/column engine's own counts
  fit_cell* oe_cells[FIT_PERIPH_LIST];
  fit_cell* clock_cells[FIT_PERIPH_LIST];
  fit_cell* clear_cells[FIT_PERIPH_LIST];
  fit_cell* ce_cells[FIT_PERIPH_LIST];  // the engine's clock-enable drivers
};

