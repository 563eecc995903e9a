// The partitioner's model and the functions that build, query and check
// it.  The model is module-global state, built once per run of compile
// stage 4 by mpp_init and freed by mpp_free_all_memory: one cell per logic
// cell (RDF record) reachable from a pin, one chip per PART record, one
// available-part entry per part a chip may take, and cliques of cells that
// must share a chip.  Every block comes zero-filled from mpp_calloc or from
// the typed pools of mpp_mem.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_style.h"
#include "mpp/mpp.h"
#include "mpp/mpp_msg_ids.h"
#include "msgw/msg_id.h"

// --- Lists -----------------------------------------------------------------------------------

// Cell numbers (or record ids where a user says so): the first count of
// capacity items.
struct mpp_cell_list {
  int count;
  int capacity;
  int* items;
};

// A cell list with two sums: the members' macrocells, and their distinct
// expander product terms (lists of mpp_list.cpp) or their product terms
// (the free-cell list).
struct mpp_cell_size_list {
  int count;
  int capacity;
  int mcells;
  int second;
  int* items;
};

// A node of the sorted integer lists; a list is a pointer to its first node.
struct mpp_int_node {
  int value;
  mpp_int_node* next;
};

// Location flags of an assignment-list entry (`types`).
inline constexpr int MPP_ASG_LCELL = 0x1, MPP_ASG_INPUT_PIN = 0x2, MPP_ASG_OUTPUT_PIN = 0x4,
                     MPP_ASG_MCELL_TEXT = 0x8, MPP_ASG_PIN_TEXT = 0x10, MPP_ASG_LAB = 0x40,
                     MPP_ASG_COLUMN = 0x80, MPP_ASG_ROW = 0x100, MPP_ASG_EMBEDDED = 0x200;

// User assignments and the cell's chips, as parallel arrays of `capacity`
// entries of which `count` are used; entry 0 of a cell's `assign` is the
// chip it is placed on.
struct mpp_assign_list {
  char** texts;        // assignment texts (capacity + 1 slots)
  int count;
  int capacity;
  int* assign_ids;     // ASSIGN records
  int* assign_index;   // entry within its ASSIGN record
  int* part_ids;       // PART records ("Part")
  int* chips;          // chip numbers ("Chip")
  int* vpins;          // virtual pins ("vpin")
  int* lab_row_col;    // LAB, row or column number
  int* types;          // MPP_ASG_ flags ("type")
  int* values;         // 0 pin, 1 tri-state, 2 register, 3 carry
  at_struct* attributes;  // the entry's five attribute words
  int* rdf_ids;        // the RDF made for the entry by the per-chip rewrite ("rdf_id")
};

// --- Capacities ------------------------------------------------------------------------------

// What a part offers, in full and less the user's reserve, and its global
// and peripheral control lines.  An available part and every chip on it
// hold the same block.
struct mpp_capacity {
  int mcells, usable_mcells;
  int exps, usable_exps;
  int pterms, usable_pterms;
  int dedicated_inputs, usable_dedicated_inputs;
  int io_pins, usable_io_pins;
  int dualio_pins;
  int gl_clk, gl_oe, gl_clr, gl_pre, gl_poe, gl_aload, gl_we, gl_clk_and_oe, gl_total;
  int pe_clk, pe_clr, pe_oe, pe_clk_oe, pe_clr_oe, pe_clk_ce, pe_clr_ce, pe_oe_ce, pe_sync_clk, pe_async_clk;
  int eab_count, eab_bits;
  int restricted;  // the features the part lacks (MPP_NEEDS_...): it may not hold the cells that need them
};
static_assert(sizeof(mpp_capacity) == 33 * sizeof(int));

// One part a chip may take: entry 0 of mpp_chips_avail is the family's own
// entry (a chip on it is automatic), the others the family's parts and the
// devices of the project's automatic-device list, by size.
struct mpp_avail_part {
  mpp_capacity cap;
  int allowed;  // chips of this part allowed: -1 no limit, 0 not in the automatic-device list
  int used;     // chips using it
  int part_id;  // part-table id
  int in_use;   // a chip was bound to it when the chips were built
  char part_name[33];
  char generic_name[11];
  ddf* device;  // its record in mpp_ddf_list
};

struct mpp_avail_list {
  at_struct options;  // the design's five device-option words (TITLE record)
  int count;
  int headroom;      // logic-cell reserve, percent
  int pin_headroom;  // pin reserve, percent
  mpp_avail_part* items;
};

// The device descriptions of the available parts; a copy shares the blocks
// of the record it copies and is not closed.
struct mpp_ddf_store {
  int count;
  int capacity;
  ddf* records;
  int* package_types;
  char** generic_names;
  int* opened;  // 1 read from its file, 0 a copy
};

// --- Global-signal tables --------------------------------------------------------------------

// Columns of a global-signal table, in their order in a row.
enum mpp_signal_column : int {
  MPP_SIG_CLK, MPP_SIG_OE, MPP_SIG_CLR, MPP_SIG_PRE, MPP_SIG_POE, MPP_SIG_ALOAD, MPP_SIG_WE,
  MPP_SIG_PCLK_POS, MPP_SIG_PCLK_NEG, MPP_SIG_PCLR_POS, MPP_SIG_PCLR_NEG, MPP_SIG_PPOE_POS, MPP_SIG_PPOE_NEG,
  MPP_SIG_PCE_POS, MPP_SIG_PCE_NEG, MPP_SIG_COLUMNS
};
inline constexpr int MPP_GLOBAL_ROWS = 501;  // the last row always stays zero
inline constexpr int MPP_GLOBAL_VALUES = 500;

struct mpp_signal_pair {
  int value;  // a signed RDF id (1: the constant counted as a global clear); 0 ends the column
  int count;  // cell slots using it
};

struct mpp_global_row {
  mpp_signal_pair signal[MPP_SIG_COLUMNS];
  int ram_slice;  // first slice seen of a memory group; 0 ends the memory column
  int bits;       // the group's words on the chip
  int recheck;    // row 0 only: some column may hold two values
};
using mpp_global_table = mpp_global_row;  // MPP_GLOBAL_ROWS rows

// --- Cells -----------------------------------------------------------------------------------

struct mpp_clique;

// Features some parts lack and some cells need (the restricted mask of a
// part and the needs of a cell): a dual-I/O pair, a dedicated clock input
// that also feeds the logic array, more shareable expanders in a LAB than
// the smallest part holds.
inline constexpr std::uint32_t MPP_NEEDS_DUAL_IO = 0x1, MPP_NEEDS_CLOCK_PIN_LOGIC = 0x2, MPP_NEEDS_EXPANDERS = 0x4;

// Cell flags.
inline constexpr std::uint32_t MPP_NL = 1u << 31, MPP_NOC = 1u << 30, MPP_NC = 1u << 29, MPP_NHD = 1u << 28,
                               MPP_AF = 1u << 27, MPP_AL = 1u << 26, MPP_BF = 1u << 25, MPP_BL = 1u << 24,
                               MPP_CL = 1u << 23, MPP_UL = 1u << 22, MPP_O = 1u << 21, MPP_I = 1u << 20,
                               MPP_EN = 1u << 19, MPP_T = 1u << 18, MPP_INPUT_MARK = 1u << 17,
                               MPP_OUTPUT_MARK = 1u << 16, MPP_XO = 1u << 15, MPP_EXTRA_MARK = 1u << 14,
                               MPP_RESTRICTED = 1u << 13, MPP_NO_INVERSION = 1u << 12,
                               MPP_INVERTED_SOURCE = 1u << 11, MPP_INVERSION_MARK = 1u << 10,
                               MPP_FEEDS_OUTPUT = 1u << 9, MPP_FEEDS_OE_OUTPUT = 1u << 8,
                               MPP_NO_PTERM_CHECK = 1u << 7;
// Bits of flags2.
inline constexpr std::uint32_t MPP_F2_OE_SOURCE = 1u << 31, MPP_F2_PACKED_LOCAL = 1u << 30,
                               MPP_F2_PERIPH_FBK = 1u << 29, MPP_F2_PERIPH_OUT = 1u << 28,
                               MPP_F2_PERIPH_INP = 1u << 27;

inline constexpr int MPP_HEAPS = 25;

struct mpp_cell {
  char* hier;          // hierarchical name (string pool)
  int rdf_id;
  int carry_rdf_id;    // carry or cascade partner folded into the cell
  int ram_rdf_id;
  int dualio_rdf_id;
  int dualio_cell;     // dual-I/O partner, set on both cells
  int packed_cell;     // -1 unpacked; the other cell of a packed register pair
  int lender_cell, borrower_cell;
  int made_output, dup_lcell, inserted_lcell;  // RDFs made by the per-chip rewrite
  std::uint32_t rdf_bits;
  std::uint32_t carry_rdf_bits;
  std::uint32_t local_mark;
  int metric;
  std::uint32_t flags2;
  int pterm_types_used;
  int lut_inputs;
  // Control signals, in the order of the global-signal columns.
  int clk, oe, clr, pre, poe, aload, we;
  int pclk_pos, pclk_neg, pclr_pos, pclr_neg, ppoe_pos, ppoe_neg, pce_pos, pce_neg;
  int ram_slice, ram_words;
  int uses_control;
  mpp_assign_list assign;
  mpp_assign_list input_assign;
  mpp_assign_list output_assign;
  mpp_cell_list output_clique;  // {output or periphery cell, its driver}
  mpp_cell_size_list local_cells;
  int* pack_data;               // sixteen product-term types kept by register packing
  mpp_cell_list exp_inputs;     // PTERM records used as expanders
  // What the pairwise improvement reads and writes on every move, last and
  // together, so that a cell's state, unit, vector and net counts share a
  // cache line or two with the vector itself, which follows the record.
  int heap_pos[MPP_HEAPS];
  mpp_cell_list inputs;         // cells feeding this one, ascending
  mpp_cell_list outputs;        // cells it feeds, ascending
  int mcells;
  int pterms;
  int binding[3];
  int cell_count[5];
  std::uint32_t flags;
  mpp_clique* clique;
  std::int16_t* gain;           // mpp_max_gain levels, allocated with the cell
  std::uint32_t needs;          // MPP_NEEDS_... of a restricted cell (flag MPP_RESTRICTED)
};
using mpp_cell_t = struct mpp_cell;

// The control-signal slot of a cell for a global-signal column.
int& mpp_cell_signal(mpp_cell_t* cell, int column);

// --- Cliques ----------------------------------------------------------------------------------

inline constexpr std::uint32_t MPP_CQ_PACKED_PAIR = 1u << 24, MPP_CQ_PACKED = 1u << 25, MPP_CQ_HW = 1u << 26,
                               MPP_CQ_HW_MERGED = 1u << 27, MPP_CQ_FIXED = 1u << 28, MPP_CQ_PLACEABLE = 1u << 29,
                               MPP_CQ_RESTRICTED = 1u << 30, MPP_CQ_VISIT = 1u << 31;

struct mpp_clique {
  int type;                      // the assignment's clique type; 1 packed registers
  mpp_cell_list in;              // cells feeding members from outside, ascending
  mpp_cell_list members;
  mpp_cell_list fitter_members;  // copy of the members for the fitter and the report
  int mcells, pterms;
  char* name;                    // user cliques only
  mpp_clique* merge;             // the clique this one was merged into
  mpp_clique* next;
  int* chips;                    // 0-terminated; element 0 the chip it is placed on
  int db_clique;                 // CLIQUE record of the per-chip rewrite
  int part;                      // that record's PART
  int assign_id;                 // the ASSIGN record that made a user clique
  std::uint32_t flags;
  std::uint32_t visit;  // generation of the visit counter that last met it (nets)
  // The clique must share one LAB (the narrower user clique types 2, 3 and
  // 5); set when its CLIQUE record is written, cleared when it is dissolved.
  int lab_clique;
  std::uint32_t needs;  // what its restricted members need (MPP_CQ_RESTRICTED)
};

// --- Units: a cell, or the clique it moves with ---------------------------------------------

// Calls visit(cell) for the cell alone, or for every member of its clique.
template <class Visit>
void mpp_for_unit(const mpp_cell_t* cell, int number, Visit visit) {
  const mpp_clique* q = cell->clique;
  if (q == nullptr) {
    visit(number);
    return;
  }
  for (int k = 0; k < q->members.count; ++k) visit(q->members.items[k]);
}
// A cell that may not leave its chip: fixed by the user, or in a fixed clique.
inline bool mpp_unit_fixed(const mpp_cell_t* c) {
  return (c->flags & MPP_UL) || (c->clique != nullptr && (c->clique->flags & MPP_CQ_FIXED));
}
// The features that a cell's unit (the cell, or its clique) needs.
inline std::uint32_t mpp_unit_needs(const mpp_cell_t* c) {
  if (c->clique != nullptr) return (c->clique->flags & MPP_CQ_RESTRICTED) ? c->clique->needs : 0;
  return (c->flags & MPP_RESTRICTED) ? c->needs : 0;
}
// A cell whose unit holds a restricted cell.
inline bool mpp_unit_restricted(const mpp_cell_t* c) { return mpp_unit_needs(c) != 0; }
// Whether a part lacking the features `lacks` may hold a unit needing `needs`.
inline bool mpp_part_may_hold(int lacks, std::uint32_t needs) { return (static_cast<std::uint32_t>(lacks) & needs) == 0; }

// --- Chips ------------------------------------------------------------------------------------

struct mpp_chip {
  mpp_capacity cap;
  int part_rdf_id;
  char part_name[33];
  char generic_name[11];
  char pof_name[258];
  int avail_index;
  int saved_mc_limit, saved_pterm_limit, saved_avail_index;  // kept by the per-chip rewrite
  int is_auto;
  int changed;
  int failed_pairs;
  ddf* device;
  mpp_cell_list cells;
  int has_pin_assignments;
  int has_buried_assignments;
  mpp_global_table* globals;
  int pterms_used, mcells_used;
  at_struct options;
  int* input_use;               // per cell number: members with that cell among their inputs
  int fitter_added_cells, allocation_added_cells;
  int fitted;
  int no_larger_part;
  int mcell_growth_blocked;
  int report_present, force_errors_next;
  mpp_int_node** vpin_cells;    // per virtual pin, the cells assigned to it
  int fit_result[7];
  int reduce_mode, fit_status, fit_queue_state;
  std::int16_t rewritten;
  std::uint16_t devopt_options;  // the PART record's device options as the rewrite left them
};

struct mpp_chip_list {
  int count;         // chip 0 not counted
  mpp_chip* items;   // mpp_max_num_chips + 1
};

// --- Run state ---------------------------------------------------------------------------------

struct mpp_user_assign_flags {
  int pins, second, buried, chips, cliques;
};
struct mpp_ignore_assign_flags {
  int pins, minimal_pins, buried, chips, cliques;
};
inline constexpr int MPP_MUST_IGNORE_SLOTS = 5;
// Slots of mpp_must_ignore: the first problem of each kind found while the
// user's assignments were read or the automatic parts chosen.
inline constexpr int MPP_MUST_IGNORE_PIN = 0, MPP_MUST_IGNORE_LCELL = 1, MPP_MUST_IGNORE_CHIP = 2,
                     MPP_MUST_IGNORE_CLIQUE = 3, MPP_MUST_IGNORE_AUTO = 4;

extern mpp_cell_t** mpp_cell;
extern mpp_chip_list mpp_chips_used;
extern mpp_avail_list mpp_chips_avail;
extern mpp_ddf_store mpp_ddf_list;
extern ddf* mpp_auto_ddf;
extern mpp_cell_size_list mpp_free_cells;
extern mpp_clique* mpp_first_clique;
extern int* mpp_moves;
extern char** mpp_temp_files;
extern int* mpp_selected_number_allowed;
extern mpp_user_assign_flags mpp_user_assign;
extern mpp_ignore_assign_flags mpp_ignore_assign;
extern char* mpp_must_ignore[MPP_MUST_IGNORE_SLOTS];
extern part_info* mpp_part_info_ptr;
extern int mpp_number_of_parts;
extern cmp_options* mpp_cmp_options;
extern int mpp_last_db_record_id;

extern int mpp_cell_count, mpp_macrocell_count, mpp_input_pin_count, mpp_output_pin_count;
extern int mpp_user_inputs, mpp_user_outputs, mpp_user_bidirs;
extern int mpp_max_cells_per_chip, mpp_pterms_per_cell, mpp_all_chips_are_largest;
extern long mpp_totmem, mpp_tot_alloc_calls, mpp_max_alloc;

// Settings (mpp_read_cfg).
extern int mpp_max_num_chips, mpp_iteration_count, mpp_max_gain, mpp_use_kl;

// -1, 0, 1 by two gain vectors of mpp_max_gain levels: the lowest level
// where they differ decides.
// Zeroes a cell's mpp_max_gain levels: a few stores of up to four levels
// each, not a call.
inline void mpp_clear_gain(std::int16_t* gain) {
  const int n = mpp_max_gain;
  constexpr std::uint64_t kZero = 0;
  int k = 0;
  if (n > 8) {
    for (; k < n; ++k) gain[k] = 0;
    return;
  }
  if (n - k >= 4) {
    std::memcpy(gain + k, &kZero, 8);
    k += 4;
  }
  if (n - k >= 4) {
    std::memcpy(gain + k, &kZero, 8);
    k += 4;
  }
  if (n - k >= 2) {
    std::memcpy(gain + k, &kZero, 4);
    k += 2;
  }
  if (n - k >= 1) gain[k] = 0;
}

inline int mpp_gain_compare(const std::int16_t* ga, const std::int16_t* gb) {
  const int n = mpp_max_gain;
  int k = 0;
  // Vectors often agree on their first levels: four levels are compared
  // as one word, and the lowest differing level decides.
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 4 <= n; k += 4) {
      std::uint64_t x = 0, y = 0;
      std::memcpy(&x, ga + k, sizeof x);
      std::memcpy(&y, gb + k, sizeof y);
      if (x != y) {
        const int i = k + (std::countr_zero(x ^ y) >> 4);
        return ga[i] < gb[i] ? -1 : 1;
      }
    }
  }
  for (; k < n; ++k)
    if (ga[k] != gb[k]) return ga[k] < gb[k] ? -1 : 1;
  return 0;
}

extern int mpp_moves_capacity;  // moves the log mpp_moves holds before it grows
extern int mpp_dump_debug, mpp_dump_assign, mpp_dump_global, mpp_dump_clique, mpp_dump_inputs, mpp_dump_outputs,
    mpp_dump_exp_inputs, mpp_dump_net_info, mpp_dump_heap_info, mpp_dump_gain;
extern int mpp_internal_to_debug, mpp_ignore_restrictions;

// Run flags (mpp_init_vars).
extern int mpp_old_percent_usage, mpp_restricted_cells, mpp_error_set, mpp_make_chips_auto, mpp_fit_set_auto,
    mpp_ignore_pin_on_auto_warn, mpp_fit_file_written, mpp_first_time_unused, mpp_new_pof_num, mpp_ok_to_add_chips;
extern int mpp_use_gl_poe, mpp_keep_gl_clk_phase, mpp_keep_gl_oe_phase, mpp_keep_gl_clr_phase;
extern char *mpp_vbuf1, *mpp_vbuf2, *mpp_read_buf;
extern std::FILE *mpp_current_open_file_handle1, *mpp_current_open_file_handle2;
extern char *mpp_current_open_file_name1, *mpp_current_open_file_name2;

// --- Messages and module (mpp_module.cpp) -------------------------------------------------------

extern HWND mpp_mdi_frame_window;
extern HINSTANCE mpp_instance;

void mpp_fatal(msg_id id, ...);      // ends the compile under a catch point
void mpp_error(msg_id id, ...);      // sets mpp_error_set
void mpp_warning(msg_id id, ...);
void mpp_info(msg_id id, ...);
void mpp_debug(msg_id id, ...);
void mpp_log_info(msg_id id, ...);   // also into the compile's log
// An internal error (its first argument the raising source unit), or a
// debug message when mpp_internal_to_debug is set.
void mpp_internal(msg_id id, ...);
// The message's text in a shared buffer that the next call overwrites.
char* mpp_get_vstring(msg_id id, ...);
char* mpp_get_vstring_v(msg_id id, va_list args);
// A printf text in the shared debug buffer.
char* mpp_debug_vmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message located at entry `location` of ASSIGN record `record`,
// issued as E 35/69 (error) or W 35/101 (warning); `spare` is not used.
void mpp_error_locate(std::int32_t record, int location, int spare, msg_id id, ...);
void mpp_warning_locate(std::int32_t record, int location, int spare, msg_id id, ...);
// mpp_error_locate, keeping the message's text in slot `slot` of
// mpp_must_ignore unless the slot holds one.
void mpp_error_locate_keep(std::int32_t record, int location, int slot, msg_id id, ...);
void mpp_locate(std::int32_t record, int location);  // the entry's source location for the next message
void mpp_locate_rdf(std::int32_t rdf);                // the cell's register, tri-state or pin location
void mpp_dump_database(const char* caption);          // MPP<nn>.ddd while mpp_dump_debug is set

// Observer of every message the partitioner issues (tests): its id and
// formatted text.  Null for none.
using mpp_report_observer = void (*)(msg_id id, const char* text);
void mpp_set_report_observer(mpp_report_observer observer);
// While on, the partitioner's messages (internal and fatal errors apart)
// are neither shown nor counted, and no location waits for them: a check
// run as a trial.  Turning it on forgets the text of the last trial.
void mpp_hold_messages(bool on);
// The first error the last trial held (empty for none).
const std::string& mpp_first_held_error();

// --- Memory (mpp_mem.cpp) -------------------------------------------------------------------

enum mpp_pool_type : int {
  MPP_POOL_LIST, MPP_POOL_MPPID, MPP_POOL_CHAR, MPP_POOL_CLIQUE, MPP_POOL_DBID, MPP_POOL_VPIN, MPP_POOL_ATTRIB,
  MPP_POOL_INT, MPP_POOL_VOID, MPP_POOL_COUNT
};
inline constexpr int MPP_POOL_BLOCKS = 500;
inline constexpr int MPP_POOL_BLOCK_BYTES = 8000;

void* mpp_calloc(long count, long size);  // zero-filled, counted; null for a zero-size request
template <class T>
T* mpp_calloc_of(long count) {
  return static_cast<T*>(mpp_calloc(count, static_cast<long>(sizeof(T))));
}
void mpp_free_func(void** pointer);  // frees a mpp_calloc block and clears the pointer
template <class T>
void mpp_free_func(T** pointer) {
  void* p = static_cast<void*>(*pointer);
  mpp_free_func(&p);
  *pointer = nullptr;
}
void* mpp_alloc_type(int type, int count);  // zero-filled room from a pool; null after an internal error
template <class T>
T* mpp_alloc_of(int type, int count) {
  return static_cast<T*>(mpp_alloc_type(type, count));
}
void mpp_free_alloc_type(int type);
void mpp_alloc_type_init();
void mpp_free_all_alloc_types();
void mpp_realloc_cell_list(mpp_cell_list* list, int extra);
// The state of one pool (tests).
struct mpp_pool_state {
  void** blocks;
  int block;
  int index;
};
mpp_pool_state mpp_pool(int type);

// --- Lists (mpp_list.cpp) -------------------------------------------------------------------

struct mpp_packing_cost {
  int* cells;
  int count;
  int extra_mcells;
  int inputs, inputs_over_local, inputs_saved;
  int exps, exps_over_local, exps_saved;
};

extern mpp_int_node* mpp_free_list_list;
extern int mpp_free_list_count;

void mpp_place_int(mpp_int_node** list, int value);
void mpp_add_item_to_list(mpp_int_node** list, int value);
void mpp_free_int_list(mpp_int_node** list);
int mpp_count_int_list(const mpp_int_node* list);
int mpp_in_list(const mpp_int_node* list, int value);
int mpp_in_cell_list(const mpp_cell_list* list, int value);
int mpp_get_next_item_in_list(const mpp_int_node* list, int value);
void mpp_int_list_to_cell_list(mpp_cell_list* out, const mpp_int_node* list, int skip);
void mpp_int_list_to_cell_size_list(mpp_cell_size_list* out, const mpp_int_node* list, int skip);
void mpp_int_list_to_packing_cost(mpp_packing_cost* cost, const mpp_int_node* group, int local, int partner);

// --- Equation slots and embedded arrays (mpp_ram.cpp) ------------------------------------------

int mpp_get_eq_of_rdf(std::int32_t rdf, int slot);
int mpp_change_eq_of_rdf(std::int32_t rdf, int slot, std::int32_t eq);
int mpp_init_ram_info(int cell);
int mpp_add_ram_to_global(int cell, mpp_global_table* table);
int mpp_delete_ram_from_global(int cell, mpp_global_table* table);
int mpp_count_ram_in_global(const mpp_global_table* table, const mpp_capacity* limits);
int mpp_rdf_list_to_array(mpp_cell_list* out, const mpp_int_node* list);

// --- Control signals and their budget (mpp_globl.cpp) ----------------------------------------------

extern int mpp_all_clk_global, mpp_all_clr_global, mpp_all_pre_global, mpp_all_oe_global, mpp_vcc_is_global_clear;
extern int mpp_marketing_oes_needed, mpp_marketing_ces_needed;

int mpp_global_init(int x);
int mpp_init_global_signals(int cell);
int mpp_add_global(int cell, mpp_global_table* table);
int mpp_delete_global(int cell, mpp_global_table* table);
// Empties a table that only mpp_add_global and mpp_delete_global filled,
// as zeroing all its rows does.
void mpp_clear_global_table(mpp_global_table* table);
int mpp_is_oe_enabled(std::int32_t rdf);
// 1 when the family's output enable is active low (GND enables an output).
int mpp_oe_active_low();
// The first literal of an equation's first product term, constants
// included; 0 when there is none.
int mpp_first_literal(std::int32_t eq);
// The signal of an equation: its first literal, 0 when absent or constant.
int mpp_signal_of_equation(std::int32_t eq);
int mpp_check_globals(const mpp_global_table* table, const mpp_capacity* limits, const char* chip_name,
                      char** out_text);
const char* mpp_check_globals_debug(int cell, mpp_global_table* table, const mpp_capacity* limits);
int mpp_extra_mc_for_mark_oe_ce(int chip);
int mpp_extra_mc_for_mark_oe(int chip);
int mpp_extra_mc_for_mark_ce(int chip);
int mpp_signal_usage_cmp(const void* a, const void* b);

// --- Chip membership, pin counts, utilities (mpp_util.cpp) ----------------------------------------

extern std::int32_t mpp_rand_seed;
extern int mpp_rand_count;

void mpp_add_member(int chip, int cell);
void mpp_set_chip_used_members();
void mpp_set_free_cell_list();
int mpp_chip_member(int cell, int chip);
int mpp_cells_in_same_chip(int c1, int c2);
int mpp_input_count(int chip);
int mpp_output_count(int chip);
int mpp_bidir_count(int chip);
// The three counts above in one go, as calling them in turn gives.
void mpp_pin_counts(int chip, int* inputs, int* outputs, int* bidirs);
int mpp_extra_mcell_count(int chip);
int mpp_basalt_enable_relays(int chip);
// The relays a part of the chip's device must give Basalt bidirectional
// pins whose read-back more cells take than a row holds (the fit check).
int mpp_basalt_readback_relays(int chip);
// The relays the fitter gives Basalt bidirectional pins whose read-back
// many cells take, counted where a part of `device` holds `cells` (the
// weighing of forms: those it adds while cells are free too).
int mpp_basalt_form_readback_relays(const ddf* device, int cells);
int mpp_get_headroom(int report);
int mpp_get_pin_headroom(int report);
int mpp_mpp_id_cmp(const void* a, const void* b);
int mpp_dbt_id_cmp(const void* a, const void* b);
int mpp_chip_cmp(const void* a, const void* b);
int mpp_fanin_cmp(const void* a, const void* b);
int mpp_lex_cmp(const void* a, const void* b);
int mpp_rand(int n);
void mpp_advance_meter(int percent, int phase);

// --- Settings and cell model (mpp_init.cpp, mpp_init_cells.cpp) -------------------------------------

void mpp_init();  // builds the whole model
void mpp_init_vars();
void mpp_read_cfg();
void mpp_init_alloc_vars();
void mpp_init_db();
mpp_cell_t* mpp_new_cell();  // a zeroed cell record with its gain levels
int mpp_process_rdf(std::int32_t rdf);
int mpp_pre_process_rdf(std::int32_t rdf);
void mpp_process_pterm(std::int32_t pterm, mpp_int_node** rdf_list, mpp_int_node** pterm_list);
int mpp_eq_has_valid_factor(std::int32_t rdf, int slot);
char* mpp_init_rdf_name(std::int32_t rdf);
void mpp_init_io_chip_and_cell();
void mpp_init_output_lists();
void mpp_mark_extra_mc_pin();
void mpp_setup_hw_chains();
void mpp_merge_names_databases();
// The node name of a logic cell as the names database knows it; 0 when it has none.
int mpp_get_primitive_name(std::int32_t rdf, char* buffer);
void mpp_setup_fitter_cliques();
void mpp_init_chip_used_members();
// Frees the whole model; an allocation left outstanding is I 35/118.
void mpp_free_all_memory();

// --- Available parts and used chips (mpp_init_parts.cpp) ------------------------------------------

// The part name of the four-chip Loom part.
inline constexpr const char* MPP_FOUR_CHIP_PART = "LM1048J44";

// What a reserve of `percent` leaves of a logic figure (at least 1 where
// the reserve would take all), and of a part's I/O pins and dedicated
// inputs, the pin reserve split between them in proportion.
int mpp_usable_of(int value, int percent);
void mpp_usable_pins(int io_pins, int dedicated, int percent, int* io_usable, int* dedicated_usable);
void mpp_init_chips_avail_list();
void mpp_set_chips_avail(int entry, int part_id);
int mpp_find_open_ddf(int part_id);
int mpp_ddf_count_flag(const ddf* device, std::uint32_t mask);
int mpp_get_next_allowed_part_id(const void** iterator);
void mpp_get_cmp_chips(int first);
void mpp_init_chips_used_list();
int mpp_find_avail_index(const char* part_name);
int mpp_chip_type_compare(const char* part_a, const char* part_b);
void mpp_set_all_auto_chips();
void mpp_assignment_warnings();
// The device of a part for the family entry: the part the synthesizer uses
// for a project without a device.
const char* mpp_family_device_name(int family);

// --- Cliques (mpp_cliq.cpp) -------------------------------------------------------------------------

extern int* mpp_clique_cell_buffer;

mpp_clique* mpp_clique_create(int cell, const char* name, std::int32_t assign_id);
void mpp_clique_add_member(mpp_clique* clique, int cell);
int mpp_clique_member(const mpp_clique* clique, int cell);
void mpp_merge_cell_lists(mpp_cell_list* out, const mpp_cell_list* a, const mpp_cell_list* b);
int mpp_choose_merge_clique_type(int t1, int t2);
mpp_clique* mpp_merge_cliques(mpp_clique* c1, mpp_clique* c2);
mpp_clique* mpp_live_clique(mpp_clique* clique);
void mpp_get_clique_assign(std::int32_t assign_id, int cell);
void mpp_create_hw_cliques();
void mpp_create_carry_casc_cliques();
void mpp_create_output_cliques();
void mpp_clique_setup();
void mpp_hw_clique_setup();
void mpp_clique_set_inputs(mpp_clique* clique);
void mpp_clique_set_chips(mpp_clique* clique);
void mpp_clique_set_flags(mpp_clique* clique);
int mpp_clique_lab_precheck(const mpp_clique* clique);
void mpp_separate_hw_cliques(mpp_clique* old);
mpp_clique* mpp_separate_packed_cliques(mpp_clique* old);
int mpp_is_output_clique(const mpp_clique* clique);
int mpp_global_signal_feeds_clique(const mpp_clique* clique);
int mpp_clique_has_ram(const mpp_clique* clique);
// Every clique fits the largest part a chip of the project may take; one
// that does not is an error naming it, and the answer is 0.
int mpp_cliques_fit_a_part();
int mpp_cell_is_buried_periph(int cell);
std::uint32_t mpp_reserve_pins_caused_by_dev_opts(std::uint32_t reserved, std::uint32_t options);

// --- Automatic device selection (mpp_auto.cpp) -------------------------------------------------------

int mpp_auto_get_unique(int index);
int mpp_auto_get_smallest();
int mpp_auto_get_largest();
int mpp_auto_get_larger(int chip);
int mpp_auto_get_more_mc(int chip);
int mpp_auto_get_more_pins(int chip);
int mpp_auto_get_auto_part(int chip);
int mpp_auto_set_new_part(int chip, int index);
int mpp_auto_set_new_part_silent(int chip, int index);
// The features the chip's restricted cells need (0 for none).
std::uint32_t mpp_is_restricted_cells_in_chip(int chip);
int mpp_auto_ignore_pin_warning(int x);

// --- Prechecks and restricted cells (mpp_check.cpp) --------------------------------------------------

int mpp_fit_precheck(int chip, char** text);
// Where the chip's members need more logic cells than its part has: the
// design signals that take the most of them ("'q' (3), 'r2' (1) and 4
// more", synthesized cells counted under the signal they serve); else "".
std::string mpp_largest_signals(int chip);
int mpp_check_restricted(int chip, char** text);
int mpp_check_bidirs(int chip, char** text);
// The shareable expanders a part with a cost per input takes for the
// chip's inputs beyond its dedicated ones and for its io_members I/O cells.
int mpp_expanders_of_inputs(int chip, int io_members);
int mpp_check_expanders(int chip, char** text);
int mpp_count_prog_pins(std::int32_t part, const ddf* device);
int mpp_partition_precheck();
int mpp_partition_check_eqs();
int mpp_partition_check_pia();
int mpp_partition_check_exp();
int mpp_partition_check_pterm_share();
int mpp_partition_check_restricted();
int mpp_expanders_eaten(std::int32_t rdf);
void mpp_set_restricted_cells();
void mpp_mark_restricted_dual();
void mpp_mark_restricted_clkio();
void mpp_mark_restricted_exp(int limit);
int mpp_pin_drives_array(int cell);
int mpp_rdf_in_pterm(std::int32_t rdf, std::int32_t pterm);
int mpp_cell_can_absorb_inversion(int cell);
std::int32_t mpp_rdf_feeds_periph_output(std::int32_t rdf);
// The allowed-form mask of an equation kind of a device (0 when the kind has no row).
unsigned mpp_eq_form_mask(const ddf* device, int kind);

// --- Dump file, traces, database verification (mpp_debug.cpp) ----------------------------------------

void mpp_debug_dump_cell_list(int n);
const char* mpp_debug_long_list_to_buf(const int* values, int count);
const char* mpp_debug_short_list_to_buf(const int* values, int count);
const char* mpp_debug_int_list_to_buf(const int* values, int count);
const char* mpp_check_size_debug(int cell, int chip);
void mpp_place_cell_debug(int cell);
int mpp_verify_database(int x);
int mpp_verify_rdf(std::int32_t record, std::int32_t part);
int mpp_verify_equation(std::int32_t eq);
int mpp_verify_pterm(std::int32_t term);
int mpp_verify_pin_next(std::int32_t rdf);
int mpp_compare_equations(std::int32_t now, std::int32_t original, std::int32_t part);
int mpp_compare_pterms(std::int32_t now, std::int32_t original, std::int32_t part, std::int32_t eq);
int mpp_verify_find_rdf(std::int32_t original, std::int32_t now);
int mpp_verify_lut_input_changes(std::int32_t record);
int mpp_verify_lut_inputs(int x);

// --- Assignment entries and virtual pins (mpp_vpin.cpp) --------------------------------------------

// Entry `entry` of an ASSIGN record; null when there is none.
const db_assign_entry* mpp_assign_entry(std::int32_t assign, int entry);
// The node name of an ASSIGN record (buffer of 1025); "" for none.
char* mpp_assign_node_name(std::int32_t assign, char* buffer);
// A string of an ASSIGN record's symbol table (buffer of 1025); "" for id 0.
char* mpp_assign_string(std::int32_t assign, std::uint32_t string_id, char* buffer);
// The chip number of an entry's PART record; 0 without one.
int mpp_assign_chip_number(std::int32_t assign, int entry);
// Keeps a copy of the text in a slot of mpp_must_ignore unless it holds one.
void mpp_keep_must_ignore(int slot, const char* text);
int mpp_get_vpin(std::int32_t assign, int entry, int* kind);
int mpp_get_pin_vpin(std::int32_t assign, int entry, int* kind, const ddf* device);
int mpp_get_vpin_of_pin_pkg(const char* pin, int package_type, const ddf* device, std::int32_t part);
int mpp_is_digit_string(const char* text);
const char* mpp_get_pin_name(int vpin, const ddf* device, int package_type);

// --- Location checks (mpp_user_loc.cpp) -------------------------------------------------------------

extern int mpp_demote_vpin_to_lab;

int mpp_check_demote_vpin_to_LAB();
int mpp_get_lab_row_col_assign(std::int32_t assign, int item, int* flags);
int mpp_process_lab_row_col_assign(std::int32_t assign, int item, const char* name, int* flags,
                                   const ddf* device);
int mpp_check_lab_row_col_assign(std::int32_t assign, int item, int value, int chip, int flags);
int mpp_check_vpins(std::int32_t assign, int item, int vpin, int chip, int flags);
void mpp_get_vpin_lab_row_col(int vpin, const ddf* device, int* lab, int* row, int* col);
int mpp_check_vpin_flags(int vpin, std::uint32_t mask, int avail);

// --- User assignments (mpp_user.cpp) ----------------------------------------------------------------

extern const char* mpp_pin_tri_reg_name[4];

// Storage for `count` entries (values 0, logic options not set), count 0.
void mpp_init_assign(mpp_assign_list* list, int count);
void mpp_get_user_assignments();
// The assignment text "<chip>@<location>" of an item (buffer of 1025); 0 without a PART.
int mpp_get_assign_text(std::int32_t assign, int item, char* buffer);
void mpp_merge_attributes(int cell, int entry, const at_struct* attributes, std::int32_t assign, int item);
std::int32_t mpp_get_pin_chip_assign(std::int32_t assign, int cell, int kind);
void mpp_add_new_assignment(std::int32_t assign, int item, int cell, int kind);
void mpp_add_to_existing_assignment(std::int32_t assign, int item, int entry, int cell, int kind);
void mpp_get_duplicate_assignment(std::int32_t assign, int item, int kind, int cell);
void mpp_add_new_input(std::int32_t assign, int item, int cell);
void mpp_add_output_assign(std::int32_t assign, int item, int cell);
int mpp_cell_has_pin_mc_assignments(int cell);
void mpp_warn_for_first_time_assign();
void mpp_add_eab_info_to_names_db(std::int32_t rdf, int names_db);

// --- Gain heaps (mpp_heap.cpp) ---------------------------------------------------------------------------

// A heap of cells: ordered (a max-heap by gain vector) or a plain list.
// element[1..count] hold the cells; a cell's position in the heap of slot
// s is its heap_pos[s].  key[k] is element[k]'s gain vector, kept beside
// it so that the sifts compare vectors without fetching the cells' records.
struct mpp_heap {
  int ordered;
  int slot;
  int capacity;
  int count;
  int* element;
  const std::int16_t** key;
};
extern mpp_heap* mpp_heaps_used[MPP_HEAPS];

int mpp_cell_compare(int a, int b);  // -1, 0, 1 by the cells' gain vectors
mpp_heap* mpp_heap_new(int capacity, int ordered);
void mpp_heap_free(mpp_heap** heap);
void mpp_heap_free_all();
void mpp_heap_reset(mpp_heap* heap);
void mpp_heap_insert(mpp_heap* heap, int cell);
void mpp_heap_delete(mpp_heap* heap, int cell);
void mpp_heap_reheapify(mpp_heap* heap, int cell);
// Re-sorts a cell whose vector changed by `change` (> 0 rose, < 0 fell, 0 unchanged).
void mpp_heap_rekey(mpp_heap* heap, int cell, int change);
void mpp_heap_reheapify_all(mpp_heap* heap);
int mpp_heap_pop(mpp_heap* heap);                 // the top, or -1
int mpp_heap_top_next(mpp_heap* heap, int cell);  // the top (cell -1), or a tie of cell near it; -1 none
void mpp_heap_merge(mpp_heap* dst, const mpp_heap* h1, const mpp_heap* h2);
mpp_heap* mpp_heap_copy(const mpp_heap* heap);
// A copy of the same layout with room for its elements only, for popping
// them in order without disturbing the heap (a smaller block to clear).
mpp_heap* mpp_heap_copy_to_pop(const mpp_heap* heap);
int mpp_heap_member(const mpp_heap* heap, int cell);
// The features the heap's restricted cells need (0 for none).
std::uint32_t mpp_heap_check_restricted(const mpp_heap* heap);
void mpp_dump_heap(const mpp_heap* heap);

// --- Nets, partitions and gain vectors (mpp_net.cpp) -------------------------------------------------------

inline constexpr int MPP_INFINITE_BINDING = 9999;

// Two chips (sides A and B) being improved: the free and locked cells of
// each side, the cells outside the pair, the pins the pair needs, its lower
// bound within a pass, and each side's signals and sums.
struct mpp_partition {
  mpp_heap* al_heap;
  mpp_heap* af_heap;
  mpp_heap* bl_heap;
  mpp_heap* bf_heap;
  mpp_heap* cl_heap;
  int pins;
  int locked_cut;
  mpp_global_table* a_globals;
  mpp_global_table* b_globals;
  int a_mcells, b_mcells;
  int a_pterms, b_pterms;
};

extern mpp_capacity mpp_chip_a_limit, mpp_chip_b_limit;

// Pins a cut net costs: 1 when it leaves the pair anyway, else 2.
inline int mpp_net_weight(const mpp_cell_t* net) { return (net->flags & MPP_NOC) ? 1 : 2; }
// The visit marks of cliques: clearing all is starting a new generation.
void mpp_clear_clique_visits();
bool mpp_clique_visited(const mpp_clique* clique);
void mpp_mark_clique(mpp_clique* clique);
mpp_partition* mpp_partition_new(mpp_partition* p);
mpp_partition* mpp_partition_free(mpp_partition* p);
// A partition made for one scope and freed when it ends, also when a stopped
// compile leaves it by an exception.
struct mpp_scoped_partition {
  mpp_partition p{};
  mpp_scoped_partition() { mpp_partition_new(&p); }
  ~mpp_scoped_partition() { mpp_partition_free(&p); }
  mpp_scoped_partition(const mpp_scoped_partition&) = delete;
  mpp_scoped_partition& operator=(const mpp_scoped_partition&) = delete;
};
mpp_partition* mpp_assign_partition(mpp_partition* dst, const mpp_partition* src);
void mpp_set_partition(mpp_partition* p, int a, int b);
// Sets p up for the pair (a, b) as mpp_set_partition does, counting again
// only the nets of the cells of this pair's chips and of the pair p was
// set up for last: for the next pair of a round, when only that pair's
// passes and mpp_set_chips ran since.  Without such a set-up on p (a new
// partition, another cell table, the variant's halves), the full set-up.
void mpp_set_next_partition(mpp_partition* p, int a, int b);
void mpp_set_net_info(mpp_partition* p, int a, int b);
int mpp_set_net_flags(int a, int b);
// The outputs of a net that were inside the pair when its nets were last
// counted (every output before any count), ascending.
const int* mpp_pair_members(int net, int* count);
int mpp_set_gain_vector(int cell);

// --- Moves and bipartition (mpp_kl.cpp)
// ---------------------------------------------------------------------

extern int mpp_yield_num;
// Statistics of the run so far: moves, passes, and the pins of the pairs
// bipartitioned, summed before and after their improvement.
extern long mpp_moves_made, mpp_passes_made, mpp_pair_pins_before, mpp_pair_pins_after;

int mpp_move_cell(int cell, mpp_partition* p, int from, int to);  // the change of p->pins
void mpp_move_cell_update_cell(mpp_partition* p, int cell, int from, int to, mpp_heap* from_heap);
void mpp_net_update(int net, int cell, int from, int to, mpp_partition* p);
void mpp_net_gain_update(int net, int cell, mpp_partition* p, int oa, int na, int ob, int nb);
void mpp_update_net_member(mpp_partition* p, int member, int w, int oa, int na, int ob, int nb);
int mpp_bipartition(mpp_partition* p, int a, int b);  // 1 when the pins fell
void mpp_bipartition_loop(mpp_partition* p);
int mpp_bipartition_pass(mpp_partition* p);
void mpp_free_locked_cells(mpp_partition* p);
int mpp_current_ratio(const mpp_partition* p);
int mpp_get_cell_to_move(mpp_partition* p);
int mpp_get_inferior_cell_to_move(mpp_partition* p);
int mpp_get_illegal_cell_to_move(mpp_partition* p);
int mpp_balanced(int cell, int to_b, mpp_partition* p);
int mpp_currently_balanced(const mpp_partition* p);
void mpp_kl_bipartition_improvement(mpp_partition* p, int a, int b);
mpp_partition* mpp_kl_mark_locked(mpp_partition* p);
int mpp_kl_calc_sub_part_size(const mpp_partition* p);
void mpp_kl_set_free_part_half(mpp_partition* half, int n, const mpp_heap* source);
// The blocks the move log uses (1 while a pass logs at most 7,000 moves),
// and freeing it.
int mpp_move_log_blocks();
void mpp_free_move_log();
void mpp_kl_make_new_partition(mpp_partition* trial, const mpp_partition* p, const mpp_partition* half1,
                               const mpp_partition* half2);

// --- Placement and the partition loop (mpp_part.cpp)
// ---------------------------------------------------------

extern int mpp_ok_to_report_status;

void mpp_set_chip_used_inputs();
int mpp_current_cell_cost(int chip, int cell, int check);
int mpp_cell_cost(int chip, int cell, int check);
int mpp_find_place_cell(int cell, int check);
int mpp_find_place_clique(mpp_clique* clique, int check);
void mpp_place_clique(int chip, mpp_clique* clique);
int mpp_design_initial_placement(int check);  // 0 all placed, 1 no room, 2 room made
int mpp_create_more_room(int restricted);
// The project is one chip of a fixed part and no chip may be added.
bool mpp_one_fixed_chip();
// In the compile run again with the operands of parities flattened, on one
// fixed chip: true when the design fails the checks before placement (as a
// trial, shown only as MPP 191 with the first error); else false, silent.
bool mpp_flattened_design_refused();
// In that run, after placement failed: true when the flattened design
// needs more logic cells than the first synthesis did, or than every
// tree's buffers refused on Ridge or Slate where they took fewer (shown
// as MPP 193 with both counts); else false, silent.
bool mpp_flattened_design_larger();
// The run back after the flattened synthesis of a design that fits in no
// form: the form with parity operands kept as cells of their own whose
// refusal gives the smaller figures, the first synthesis of `first_cells`
// logic cells (mpp answers 3) or, where it too was refused with fewer
// (`wider_cells`, 0 for none), the buffers for every XOR tree (12).
int mpp_kept_form_back(int first_cells, int wider_cells);
// The forms of parity operands refused on the one part in this run of the
// chains, by the buffer level their synthesis took (0 flattened, 1 the
// usual buffers, 2 every tree's buffers, 3 the usual buffers with
// parities as cascades), with the logic cells each needed (0: not
// refused), and the cascade buffers the first run counted.
struct mpp_refused_forms {
  int cells[4] = {};
  int cascades = 0;
};
// After a run at buffer `level` refused with `cells` logic cells: the
// flattened form (level 0), where the first run counted cascades and
// none ran yet, answers 3 to try them, since they may fit where every
// other form was refused; the cascades (level 3) answer the run back to
// the refused form of fewest cells where it took fewer (13 flattened, 18
// the usual buffers, 12 every tree's buffers; on a tie the usual
// buffers), so that the refusal that stands gives the smallest figures;
// otherwise 0, this refusal stands.
int mpp_refused_form_next(mpp_refused_forms* r, int level, int cells);
// The weighing of a design's netlists' carry and compare chains, as built
// against cut at every bit (cmp_chain_attempt), once the design's form of
// parity operands is settled: placed within its one part (fits) or
// refused, with `cells` (its macrocells where it fits, else its logic
// cells) of the part's `part_cells`.  Returns what mpp answers: 6 to
// synthesise it again with the chains cut, 7 to go back to them as built,
// 0 to go on with this run.  A design that fits is weighed where it
// fills half its part, judged by `near_cells` (-1: `cells`):
// the cells it had before the rebuild of parities, whose savings in this
// form say nothing of what the chains cut would save.
int mpp_weigh_chains(bool fits, int cells, int part_cells, int near_cells = -1);
// The weighing of the forms of parity operands a first synthesis that
// fits its one Basalt, Ridge or Slate part is compiled in: the forms still
// to try, in the order buffers for every XOR tree (mpp answers 9),
// flattened (10), cascades (8); the form each run takes; and the one of
// fewest logic cells so far (0: the first synthesis).
struct mpp_form_weighing {
  std::vector<int> pending;
  int now = 0;
  int best = 0;
  int best_cells = 0;
  // The buffer level of the run without the held-register rule (answer
  // 21) last asked for, and whether that was the run back to it; the level
  // of the one weighed at the level of the form of fewest cells.
  int held_level = 1;
  bool held_back = false;
  int best_held_level = 1;
};
// Where the forms are weighed: on Basalt (every form near the part's size
// or where the design fits only thanks to the rebuild, else the cascades
// alone), or on a part whose macrocells have the XOR (Ridge, Slate: every
// form near the part's size or wherever the rebuild saved cells, else
// none).
enum mpp_form_reach : int { MPP_FORMS_BASALT = 0, MPP_FORMS_WHERE_REBUILT = 1 };
// Starts the weighing after the first synthesis fit with `cells` logic
// cells and `cells_now` macrocells: every form where those fill half the
// part's `part_cells`; or, on Basalt, where the design
// fits only thanks to the rebuild of parities (`near_cells`, its
// macrocells before the rebuild, more than the part's: a compile without
// the rebuild would have gone on to these forms), else the cascades
// alone; or, with MPP_FORMS_WHERE_REBUILT, where the rebuild saved cells
// (`near_cells` more than `cells_now`), else none.  Each form only where
// it changes the synthesis (`cascades` and `wider`, what the
// cascades and every tree's buffers would add; `buffers` the first made,
// which the flattened form drops).  With `flattened_too` (buffers made for
// XOR trees read by an output enable and another record, beyond the
// rebuild) the flattened form is weighed wherever it changes the
// synthesis.  Where every form is weighed, `trees_alone` (what every
// tree's buffers add without the buffers of shared nested parities and
// comparisons of words, counted only where there are such buffers) weighs
// the trees' buffers alone (14) after every tree's buffers.  Where
// primitive reduction made `held` registers held at 0 GND in its
// product-term passes, the usual buffers are weighed without that rule
// (21), after the other forms, and then the form of fewest cells so far
// without it where that is another (21 too); where synthesis replaced
// `softs` SOFT buffers by expanders, the usual buffers without that step
// (16), last.  Both at any size.  On Basalt, where every form is weighed
// and neither of those is, `pairs` (the classes of two signals the
// rebuild left) weighs the usual buffers with the rebuild planning pairs
// (24) after every other form.  Returns the first form's answer, 0 for
// none.
int mpp_form_weighing_start(mpp_form_weighing* w, int cells, int cells_now, int near_cells, int part_cells,
                            int cascades, int wider, int buffers, mpp_form_reach reach = MPP_FORMS_BASALT,
                            bool flattened_too = false, int trees_alone = 0, int softs = 0, int held = 0,
                            int pairs = 0);
// After the run of form `w->now`, placed (fits) with `cells` logic cells
// or not: the next form's answer; else 0 where this run is the best (it
// stands); else the answer that goes back to the best: 3 (the first),
// 11 (cascades), 12 (every tree's buffers), 13 (flattened), 15 (the
// trees' buffers alone), 21 (a form without the held-register rule).
// With 21 its level and whether it goes back to that form are set in `w`
// and in cmp_held_off_level and cmp_held_off_back for the sequencer.
int mpp_form_weighing_next(mpp_form_weighing* w, bool fits, int cells);
// The runs of one compile request and the buffers of deep logic that
// several inputs read (ls_shared_logic_buffers_possible): whether the
// compile started again with them, and the result that stood before
// (placed, its logic cells); whether it then went back without them.
struct mpp_shared_logic_state {
  bool with = false;
  bool back = false;
  bool fits = false;
  int cells = 0;
};
// The result of a run stands, placed (fits) or refused with `cells`
// logic cells on a part of `part_cells` macrocells, where synthesis found
// `possible` such gates: 25 to start the compile again with them kept as
// buffers, once, where the design is refused or fits in at least half the
// part; at the end of those runs 0 where they fit where the first did
// not, or fit in fewer logic cells, or are refused with fewer; else 25
// to start once more without them, whose result then stands (0).
int mpp_shared_logic_next(mpp_shared_logic_state* s, bool fits, int cells, int part_cells, int possible);
// Shows the reason the user declined to ignore assignments for, if any.
void mpp_show_declined_reason();
// Reports that the design cannot be partitioned (E 35/17), after the text of
// the last declined question to drop assignments, which says why.
void mpp_cannot_partition();
// Forgets the declined question (a new partition starts).
void mpp_forget_declined_reason();
int mpp_create_new_chip(int min_mcells);
void mpp_low_usage_warning();
int mpp_assign_all_cells();
int mpp_fit_precheck_loop(char* reason);  // reason: 1025 characters
int mpp_check_legal_assignments();
int mpp_check_chip_count(int stop_when_stuck);
int mpp_change_auto_chips(int needed);
void mpp_set_chip_changed();
int mpp_design_improvement(int percent);
void mpp_set_chips(mpp_partition* p, int a, int b);
int mpp_adjust_partition();
int mpp_reduce_resources(int chip, int kind);
int mpp_reduce_chip_count(int chip, int kind);
void mpp_set_metric_to_move(int chip, int cell);
int mpp_free_best_cells(int mcells, int pterms, int chip);
void mpp_prt_output_status(int phase);

// --- Ignoring assignments (mpp_ignore.cpp) ----------------------------------------------------------

void mpp_clear_rdf_user_location(std::int32_t rdf);
int mpp_ignore_user_assignments(const char* reason, int chip, int ask);
int mpp_ignore_necessary();
int mpp_clear_clique_assignments();
int mpp_clear_chip_assignments();
int mpp_clear_pin_assignments(int chip);
int mpp_clear_buried_assignments(int chip);
void mpp_reset_headroom();
void mpp_reset_chip_headroom();
void mpp_set_chips_to_auto();

// --- The ignore question and dialogs (mpp_qry.cpp) --------------------------------------------------

extern int mpp_ignore_headroom, mpp_user_edited_pin;
extern char mpp_local_message[256], mpp_local_help_string[256];
extern int* mpp_sorted_cell;

int mpp_enable_minimal_pins();
int mpp_stuff_left_to_ignore();
int mpp_edit_pin_box(HWND owner);
void mpp_fill_in_edit_pin_lb(HWND dialog);
std::string mpp_edit_format(char column1, char column2, const char* location, const char* type,
                            const char* name);
void mpp_setup_check_boxes(HWND dialog);
void mpp_handle_check_change(HWND dialog, int box);
void mpp_save_edit_pin(HWND dialog);
void mpp_save_edit_pin_into_acf(std::int32_t rdf, int add);
void mpp_register_dialogs(HINSTANCE instance);

void mpp_register_packing();  // mpp_regpk.cpp

// --- Secondary fan-out and the product-term order by weight (mpp_pre_order.cpp) ----------------------

// Stores each MAX_SECONDARY_FANOUT (variable 320) value into max_2_fanout
// of its node's logic cell; other variables are read and dropped.
void mpp_get_logic_option_value(int section_type, int variable);
// Slot `slot` of rdf becomes a new single-literal equation of src.
void mpp_modify_rdf_input_eq(std::int32_t src, std::int32_t rdf, int slot, int complement);
// The loads source s may drive: 0 (no limit) for RDFSYN, else the smaller
// of the design's and the node's limit where both are positive.
int mpp_secondary_fanout_limit(std::int32_t s, int design);
int mpp_sort_pterms_cmp(const void* a, const void* b);  // descending weight, then former position
extern std::FILE* mpp_parallel_file_handle;
// The part whose description stands for a PART record: its own, or the
// family's first part while the compiler has not chosen one (mpp_pre.cpp).
const char* mpp_part_device_name(std::int32_t part);
// Opens the device description of the first PART record (its family's when
// it names no part yet); that record, or 0 with nothing opened (mpp_pre.cpp).
std::int32_t mpp_open_first_part_ddf(ddf* device);
// The output-enable polarity word of the first PART record's device (mpp_pre.cpp).
bool mpp_first_part_oe_active_low();
// An equation of the one product term `term` (mpp_pre.cpp).
std::int32_t mpp_single_term_equation(std::int32_t term);
const char* mpp_slot_name(int slot);  // "IN1" ... "OUTPUT ENABLE"

// --- I/O-cell registers and open-drain outputs (mpp_pre_io.cpp) -------------------------------------

int mpp_get_periph_attribute(std::int32_t rdf);  // 0 asked for, 1 refused, 2 no choice
// 1 when the user's locations allow the register into the pin's I/O cell.
int mpp_inp_reg_usr_assign_ok(std::int32_t reg_rdf, std::int32_t pin_rdf);
void mpp_fed_by_single_literal(std::int32_t rdf, int slot, std::int32_t* list, int* count_ptr);
int mpp_invalid_single_literal(std::int32_t lit, int slot, std::int32_t rdf);
// 1 when the pin has the open-drain form but was not converted.
int mpp_convert_open_drain_output(std::int32_t rdf, int allowed);
std::int32_t mpp_duplicate_lcell_for_input_eq(std::int32_t rdf, int slot);

// --- Output-enable preprocessing (mpp_pre_oe.cpp) --------------------------------------------------

// The output-enable equation mask of the first PART's device, opened into
// `device` (the caller closes it when *part0 is not 0).
unsigned mpp_first_part_oe_mask(std::int32_t* part0, ddf* device);
// The first product term of the list equal to pt (count and factors).
std::int32_t mpp_search_for_pterm(const std::int32_t* list, int count, std::int32_t pt);
void mpp_correct_new_slate_oe();  // every enable source serves one polarity
// A new logic cell (or, with duplicate, a copy of the source) serving as
// output-enable source for lit.
std::int32_t mpp_create_oe(std::int32_t lit, int duplicate);
// old_lit becomes new_lit in every single-literal output-enable equation.
void mpp_substitute_oe(std::int32_t old_lit, std::int32_t new_lit);

// --- Register packing (mpp_regpk.cpp) ----------------------------------------------------------------

// Marks of local_mark.
inline constexpr std::uint32_t MPP_LOCAL = 0x1, MPP_GLOBAL = 0x2, MPP_REG_CANDIDATE = 0x4, MPP_COMB_CANDIDATE = 0x8;

extern int mpp_max_packed_fanout, mpp_max_packed_exp, mpp_cells_to_match;
extern int** matching_cost;
extern int *reg_mates, *comb_mates;
extern mpp_int_node *mpp_init_local_list, *mpp_local_list, *mpp_glob_list;

// The first factor of the first product term of input equation k; 0 when
// the slot is empty or a constant.
std::int32_t mpp_get_single_input(std::int32_t rdf, int k);
// The register's data literal: that of equation 0, else of equation 1.
std::int32_t mpp_get_single_d_input(std::int32_t rdf);
int mpp_get_packed_lut_inp_cnt(std::int32_t rdf1, std::int32_t rdf2);  // distinct LUT-input nodes
int mpp_packed_lut_inputs_used(std::int32_t rdf1, std::int32_t rdf2);
// 1 when the first two cells of the list are a register and a combinational cell.
int mpp_get_reg_comb_cell_for_packing(const mpp_int_node* list, int* reg, int* comb);
int mpp_can_cells_be_packed(int reg, int comb, int chip);  // a user pair; reports its failures
// Resource test of a register, a combinational cell or both (-1 leaves a side out).
int mpp_check_pterms_for_packing(int reg, int comb, int report, int automatic);
int mpp_cell_feeds_ram(int c);
int mpp_cell_feeds_chain(int c);
int mpp_cell_feeds_periph_output(int c);
int mpp_clique_has_chain(const mpp_clique* clique);
int mpp_two_cells_in_different_labs(int a, int b, int chip);
// Chooses the local and the global cell of a pair; 1 on success.
int mpp_get_local_cell_for_packing(int a, int b, int report, int chip);
// 1 when the pair's group fits one LAB; fills cost.
int mpp_precheck_cells_for_packing(int a, int b, int report, int both_local, mpp_packing_cost* cost);
int mpp_packed_cells_in_same_lab(int count, const int* cells, int local_cell, int other, int report);
int mpp_check_packed_assign(int cell, int* lab, int* row, int* column, int* chip, int report, int local_cell,
                            int other);
int mpp_check_packed_pin_assign(int count, const int* cells, int local_cell, int other, int* lab, int* row,
                                int* column, int* chip);
int mpp_packed_cells_same_assignment(int a, int b);
int mpp_precheck_secondary_for_packed_cells(int count, const int* cells);
// Packs a checked pair in the model and in the database.
void mpp_register_pack_cells(int reg, int comb, int both_local);
// The common LUT input order of a pair (write: into comb's lut_inputs;
// else comb's own inputs at their new positions into order).
void mpp_regpk_rearrange_lut_inputs(std::int32_t comb, std::int32_t reg, std::int32_t* order, int write);
std::int32_t mpp_update_packed_pterms_reqr(std::int32_t reg_rdf, std::int32_t comb_rdf);
int mpp_calculate_packing_metric(const mpp_packing_cost* cost);
int mpp_regpk_init(int x);
void mpp_regpk_cleanup();
int mpp_pack_user_assigned_regs(int x);
int mpp_do_auto_register_pack();
int mpp_auto_pack_registers(int x);
void mpp_mark_local_glob_cells(mpp_int_node** list);
void mpp_make_local_glob_lists(const mpp_int_node* initial, mpp_int_node** local_list, mpp_int_node** global_list);
void mpp_list_to_reg_comb_cell_list(const mpp_int_node* list, mpp_cell_list* registers, mpp_cell_list* combinational);
void mpp_auto_pack_cells(const mpp_int_node* local_list, const mpp_int_node* global_list);
int mpp_regpk_find_matching_pairs(const mpp_cell_list* registers, const mpp_cell_list* combinational, int both_local,
                                  int pass);
int mpp_regpk_calculate_cost(int n, int** matrix, const mpp_cell_list* registers, const mpp_cell_list* combinational,
                             int both_local);
int mpp_cells_to_register_pack(const mpp_cell_list* registers, const mpp_cell_list* combinational);
int mpp_cell_of_mate_index(const mpp_cell_list* list, int k);
int mpp_clear_cell_temp_value(int x);
int mpp_packed_fanout_cmp(const void* a, const void* b);
int mpp_incr_pterms_used_cmp(const void* a, const void* b);
int mpp_decr_pterms_used_cmp(const void* a, const void* b);
int mpp_incr_lut_used_cmp(const void* a, const void* b);
int mpp_decr_lut_used_cmp(const void* a, const void* b);
// Multi-level synthesis: the record's LUT mask for its inputs placed as
// order says (mpp_unbuilt_mls.cpp until that part lands).
int mls_rearrange_lut_inputs(std::int32_t rdf, const std::int32_t* order);

// --- Weighted bipartite matching (mpp_wbipt.cpp) -----------------------------------------------------

// Rows and columns 1..n of the (n+1) x (n+1) matrix `cost`; on return
// reg_mates[i] is the column of row i and comb_mates[j] the row of column j,
// a perfect matching of minimum total cost.  Writes <design>.MPP when the
// ini setting mpp_bpt_dump is non-zero.
void mpp_bpt_match_weighted_pairs(int n, int** cost, int* reg_mates, int* comb_mates);
void mpp_bpt_init();
void mpp_bpt_cleanup();  // harmless when nothing is open
void mpp_bpt_init_all_memory();
void mpp_bpt_free_all_memory();
int mpp_bpt_min_cost(int node);
void mpp_bpt_clear_augmented_set();
void mpp_bpt_add_pair_to_augmented_set(int vertex1, int vertex2);
void mpp_bpt_clear_queue();
void mpp_bpt_add_to_queue(int node);
int mpp_bpt_get_next_queue_member();
void mpp_bpt_augment_node(int vertex);
int mpp_bpt_modify_slacks();  // 1 when it augmented
void mpp_bpt_debug_print_results(std::FILE* file, int point);
extern int mpp_total_matchings, mpp_bpt_dump;
extern std::FILE* mpp_bpt_debug_fp;

// --- Records made for chips: locations, copies, rings (mpp_copies.cpp) ------------------------------------------

extern std::int32_t mpp_gnd_pt, mpp_vcc_pt;

// Writes the entry's LAB, row or column number into the record by its
// kind flags; 1 when the number is positive.
int mpp_get_lab_row_col(std::int32_t rdf, const mpp_assign_list& list, int entry);
// The location the cell of `original` recorded for the new record's chip.
void mpp_get_input_assign(std::int32_t fresh, std::int32_t original);
void mpp_get_output_assign(std::int32_t fresh, std::int32_t original);
void mpp_clear_rdf_user_assign(std::int32_t rdf);  // location, Assign and Assign_index
// The record standing for the factor's cell in the chip of PART record part (positive).
std::int32_t mpp_choose_element(std::int32_t factor, std::int32_t part);
// The copy of a product term for a chip tag (the term itself, a chained copy or a new one).
std::int32_t mpp_duplicate_pterm(std::int32_t term, std::int32_t tag);
// The equation of the copy chain with exactly this product-term list
// (length bytes, the closing 0 included); made when none has it.
std::int32_t mpp_duplicate_equation(std::int32_t equation, const std::int32_t* list, int length);
void mpp_init_vcc_gnd_eq();  // the constant equations of a rewrite of two or more chips
// A new equation of one product term of one literal, the term tagged for a chip.
std::int32_t mpp_new_literal_equation(std::int32_t literal, std::int32_t tag);
// The records of the pin_next ring from start, start first; false (with
// I 35/157) for a ring that is broken or does not come back.
bool mpp_ring_members(std::int32_t start, std::vector<std::int32_t>* members);
bool mpp_pin_in_pin_loop(std::int32_t start, std::int32_t record);

// --- Signals that cross chips (mpp_io.cpp) --------------------------------------------------------------------

extern int mpp_next_auto_pin_num, mpp_use_tilda_name;

void mpp_set_auto_pin_name(std::int32_t rdf, const char* name);  // at most 35 characters and a NUL
std::int32_t mpp_new_vcc_eq(std::int32_t eq);                     // the VCC form of a constant equation
// The record carrying the source's signal in chip `part`; *inverted when a
// new input record takes an inverted signal.
std::int32_t mpp_make_io_pair(std::int32_t source, std::int32_t part, int* inverted);
std::int32_t mpp_make_input_record(std::int32_t source, std::int32_t output, std::int32_t part, int* inverted);
std::int32_t mpp_make_output(std::int32_t source);
std::int32_t mpp_lattix_make_output(std::int32_t source);
std::int32_t mpp_lattix_make_output_rdf(std::int32_t source);
// mpp_lattix_make_output_rdf, then one automatic name for both when the
// source's name is too long for a pin.
std::int32_t mpp_lattix_make_output_rdf_named(std::int32_t source);
std::int32_t mpp_lattix_insert_lcell(std::int32_t source);
std::int32_t mpp_duplicate_rdf_resource(std::int32_t source);
std::int32_t mpp_make_duplicate_input(std::int32_t input, std::int32_t part);
std::int32_t mpp_make_duplicate_inp_register(std::int32_t input, std::int32_t part);
// The record of a control signal of a registered input in chip `part`.
std::int32_t mpp_control_in_chip(std::int32_t signal, std::int32_t part);
int mpp_rdf_is_fed_by_local_cell(std::int32_t rdf);
std::int32_t mpp_rdf_feeds_buried_periph(std::int32_t rdf);

// --- Product terms of one chip (mpp_pterm.cpp) ------------------------------------------------------------------

// The term to use in chip `part` for slot `slot` of record x; 0 while it
// waits for an expander (force 0 only).
std::int32_t mpp_modify_single_pterm(std::int32_t term, std::int32_t part, int force, std::int32_t x, int slot);
// The same after the cell's expanders; never 0.
std::int32_t mpp_modify_pterm(std::int32_t term, std::int32_t part, const mpp_cell_list& expanders, std::int32_t x,
                              int slot);
void mpp_lattix_change_lut_mask(std::int32_t x, int input);  // the mask for look-up-table input 0-3 inverted

// --- Created pins, unused inputs, connected pins, cliques (mpp_pins.cpp) ---------------------------------------

int mpp_is_correct_assign_type(std::int32_t assign, int entry, std::int32_t rdf);
void mpp_assign_mpp_created_pins();
void mpp_assign_unused_input(std::int32_t rdf);
void mpp_assign_all_unused_inputs();
void mpp_connected_pins();
mpp_clique* mpp_create_db_clique(mpp_clique* clique, const mpp_cell_list& cells);
void mpp_write_clique_info();

// --- The per-chip rewrite (mpp_modify.cpp) ------------------------------------------------------------------------

void mpp_fit_set_auto_part();
int mpp_outputs_are_turbo(int cell);
void mpp_set_rdf_turbo_bit(int cell, int entry);
int mpp_modify_rdf(int cell);
void mpp_modify_dup_rdf(int cell);
void mpp_modify_database();

// --- Restoring the database (mpp_restore.cpp) -------------------------------------------------------------------

void mpp_substitute_pterm(std::int32_t term);
void mpp_clear_tracing_flag_pterm(std::int32_t term);
void mpp_substitute_routing_rdf(std::int32_t rdf);
void mpp_restore_database_fitter(std::int32_t part);
void mpp_reset_rdfbit(int cell, std::int32_t rdf, std::uint32_t bit);
void mpp_restore_database_part(std::int32_t point, int chip);  // after one chip's failed fit
void mpp_restore_database(std::int32_t point);                 // before a new partition
void mpp_set_db_rpt_generation();                              // cell and chip numbers before the report
int mpp_null_struct(const void* block, std::size_t length);    // 1 when every byte is 0

// --- Database preprocessing (mpp_pre.cpp; passes of a later build in mpp_stand_ins.cpp) -------------------------

extern std::int32_t mpp_vcc_eq, mpp_gnd_eq;
extern int mpp_first_auto_pin_num;
extern int mpp_missing_pass;  // a preprocessing step reported that it is not available

int mpp_get_trivial_eq(std::int32_t eq);
std::int32_t mpp_create_literal_equation(std::int32_t literal);
std::int32_t mpp_search_for_identical_eq(const std::int32_t* list, int count, std::int32_t eq);
std::int32_t mpp_insert_lcell_for_input_eq(std::int32_t rdf, int slot);
void mpp_pre_process_unused_inputs();
// Frees every logic cell no pin reaches (the compile keeps no logic that
// feeds nothing); an input pin no cell reads is kept as an unused input,
// and pins', bidirectional, paired and expander cells stay.  The number
// of cells freed.
int mpp_free_cells_no_pin_reaches();
void mpp_preprocess_database();
// The second-input fold of primitive synthesis on the cells the passes
// inserted, for the forms the family's macrocells take.
void mpp_fold_inserted_second_inputs();
void mpp_preprocess_db_slate_oe();
void mpp_preprocess_db_optimize_oe();
// Look-up-table parts: an output enable straight from an input pin is
// given a logic cell of its own.
void mpp_preprocess_db_lut_oe();
void mpp_preprocess_db_basalt_oe();
void mpp_preprocess_db_basalt_periphery();
void mpp_preprocess_db_new_slate_oe();
void mpp_preprocess_db_new_slate_input_reg();
void mpp_preprocess_db_open_drain();
// Parts whose pins are I/O cells of their own (Loom, Weave, Basalt): a pin
// drives only what its routing brings it, so an output whose data is a
// constant (VCC or GND) is given a logic cell of its own that holds it.
void mpp_preprocess_db_constant_outputs();
void mpp_preprocess_db_secondary_fanout();
// Parts without shareable expanders whose cells reach the LABs only
// through the interconnect (Barrow): a cell whose inputs are more than the
// part's LAB takes gets part of its data sum in cells of its own
// (mpp_pre_split.cpp); the number of cells made.
int mpp_preprocess_split_wide_cells();
// The split of one sum of products (signed cell literals a product term)
// until the inputs it and `fixed` read, of those `counts` accepts, are at
// most `limit`; `new_cell` makes a cell of a sum and gives its literal (0:
// none could be made).  False when the sum stays over the limit.
using mpp_split_counts = std::function<bool(std::int32_t)>;
using mpp_split_new_cell = std::function<std::int32_t(const std::vector<std::vector<std::int32_t>>&)>;
bool mpp_split_wide_sum(std::vector<std::vector<std::int32_t>>* sum, const std::set<std::int32_t>& fixed,
                        const mpp_split_counts& counts, int limit, const mpp_split_new_cell& new_cell);
// Parts without shareable expanders or an XOR of their own (Barrow):
// synthesis flattens a parity into a sum of 2^(n-1) product terms spread
// over cells of a macrocell's product terms each.  A cell's sum that,
// read through such buried cells, depends on some inputs only through
// their parity is rebuilt on a cascade of XOR cells, where that leaves
// fewer cells (mpp_pre_xor.cpp); the cells saved.
int mpp_rebuild_parities();
// The classes of two signals the rebuild of parities left as signals of
// their own in this run (pairs are planned on Barrow, and on Basalt only
// in the run that weighs them): where there are any on Basalt, the first
// run that fits is weighed against the rebuild with pairs.
extern int mpp_parity_pairs_left;
// Whether this run's rebuild plans parities of two signals on Basalt: the
// form weighed with them (24), and the run back to its chains as built.
bool mpp_rebuild_takes_pairs();
// The most parity cells output pins read that a rebuild of parities on
// Basalt found in this run (its classes may read them in place of the
// signals they cover): where there are any, the compile's settled run
// that fits runs once more with the rebuild reading them, weighed against
// it (mpp_driver.cpp).
extern int mpp_parity_kept_cells;
// Whether this run's rebuild reads those parity cells: the trial of the
// settled run (set by the driver as each run starts).
extern bool mpp_parity_reads_kept;
// The macrocells the database's cells take, by which the preprocessing
// weighs two ways of taking copies or of rebuilding parities.
int mpp_macrocells_in_database();
// Whether the rebuild of parities, in the form with pairs on Basalt,
// splits a parity XOR a gate wider than one cell into several cells: in
// no rebuild, in every one, or where a rebuild leaves fewer macrocells
// with them than without (the preprocessing weighs the three).
enum class mpp_wide_splits { never, each_weighed, always };
extern mpp_wide_splits mpp_wide_splits_taken;
// The rebuilds, with the splits weighed within each, that found any to
// take, and those that took them: where none or all took them, the
// preprocessing with none or with all is the same.
struct mpp_wide_split_rebuilds {
  int found = 0, taken = 0;
};
extern mpp_wide_split_rebuilds mpp_wide_split_rebuilds_weighed;
// The functions such a split would have taken in the rebuilds run without
// it, since the preprocessing last cleared the count.
extern int mpp_wide_splits_left;
// Which copies mpp_merge_equal_cells takes: the buried cells' copies of
// one another (and the constants of output cells), or the buried copies
// of cells that drive Basalt pins, taken into those cells.
enum class mpp_copies { buried, of_pin_cells };
// Buried combinational cells of equal (or complementary) functions taken
// as one after the rebuild, which then runs again (mpp_pre_equal.cpp):
// the readers of each copy read the cell kept, and an output's cell whose
// function is a constant takes it as its sum; the cells freed.
int mpp_merge_equal_cells(mpp_copies which);
// The cells mpp_merge_equal_cells freed in this run's preprocessing (also
// counted in mpp_parity_rebuild_saved).
extern int mpp_equal_cells_taken;
// The cells mpp_merge_equal_registers freed in this run's preprocessing
// (also counted in mpp_parity_rebuild_saved).
extern int mpp_equal_registers_taken;
// Every product term that reads cell `copy` reads `keep` instead
// (inverted where `complement`); false, with nothing changed, where a
// product reads both in opposite senses (mpp_pre_equal.cpp).
bool mpp_redirect_cell_reads(std::int32_t copy, std::int32_t keep, bool complement);
// A product that reads cell `taken` and cell `kept`, equal at every step
// (complements where `complement`), so that it is 0, is dropped from the
// sums that read it, and reads nothing after; false, with nothing
// changed, where such a product is read other than as a term of a sum, or
// reads a cell the user placed (mpp_pre_regmerge.cpp).
bool mpp_drop_products_against(std::int32_t taken, std::int32_t kept, bool complement);
// Whether a cell is more than its logic: a place or a timing requirement
// the user gave it or its primitive, or a state machine's bit
// (mpp_pre_regmerge.cpp).  Left unread by a rewrite, it could lose its cell.
bool mpp_cell_tied_by_user(std::int32_t cell);
// Registers equal at every step taken as one after the parity rebuild,
// which then runs again (mpp_pre_regmerge.cpp): the readers of each
// register taken read the one kept, which takes its names; registers that
// drive a pin or that the user placed keep their cells.  The cells freed.
int mpp_merge_equal_registers();
// The cells mpp_rebuild_parities saved in this run's preprocessing.
extern int mpp_parity_rebuild_saved;
// An equation read as the function it computes, through the buried
// combinational cells and the expanders it reads (mpp_pre_xor.cpp): the
// signals it depends on, in increasing id, and its table over them (bit
// x of the table the value where signal k is bit k of x).  Equal
// functions of equal signals have equal readings.
struct mpp_eq_function {
  std::vector<std::int32_t> signals;
  std::vector<std::uint64_t> table;
};
// Frees the cells of `before` (cells the pins reached) that the pins reach
// no more, as a rewrite left them unread (mpp_pre_xor.cpp).
void mpp_free_cells_left_unread(const std::set<std::int32_t>& before);
// The same, answering how many logic cells it freed.
int mpp_count_cells_freed_left_unread(const std::set<std::int32_t>& before);
// A reduced ordered decision diagram store (mpp_dd.cpp): nodes over
// signals ordered by id, each unique, so that equal functions are one
// node.  Nodes kZero and kOne are the constants; an operation past the
// node cap gives kFail, as does every one after it and every one that
// takes kFail.
class mpp_dd {
 public:
  static constexpr int kFail = -1, kZero = 0, kOne = 1;
  // At most `cap` nodes; ite's cache keeps at most `most_kept` results (a
  // power of two).
  explicit mpp_dd(std::size_t cap = std::size_t{1} << 18, std::size_t most_kept = std::size_t{1} << 20);
  // The signal's variable.
  int var(std::int32_t signal);
  // If f then g else h.
  int ite(int f, int g, int h);
  int negate(int f) { return ite(f, kZero, kOne); }
  int conj(int f, int g) { return ite(f, g, kZero); }
  int disj(int f, int g) { return ite(f, kOne, g); }
  int exclusive(int f, int g) { return ite(f, negate(g), g); }
  // The signals a node depends on, in increasing id.
  std::vector<std::int32_t> support(int f) const;
  // The node as a table over the signals it depends on, as the table
  // readers give it; false when they are more than `most`.
  bool table(int f, std::size_t most, mpp_eq_function* out) const;
  // The nodes made, the two leaves included.
  std::size_t nodes() const { return nodes_.size(); }
  // The work of the unique table: the nodes sought, and the chain nodes
  // compared while seeking them.
  std::uint64_t lookups() const { return lookups_; }
  std::uint64_t chain_steps() const { return chain_steps_; }

 private:
  // A node, and the next node of its chain in the unique table.
  struct Node {
    std::int32_t var;
    int lo, hi;
    int next;  // -1: the last of its chain
  };
  // The results of ite kept for a while, one slot a key: a result is
  // written over by the next key of its slot.  A result lost is made
  // again and finds the nodes it made the first time, so the diagrams and
  // their node numbers are those of every result kept; only time is lost.
  // (The diagrams make and look up millions of keys: a tree of them took
  // most of their time in allocation, and a table that kept every key
  // most of it in growing and probing.)
  class Cache {
   public:
    explicit Cache(std::size_t most) : most_(most) {}
    // The result kept for the key, or -1; *slot is where keep writes it.
    int find(int f, int g, int h, std::size_t* slot);
    void keep(int f, int g, int h, int value, std::size_t slot);

   private:
    struct Entry {
      int f, g, h;
      int value;  // -1: empty
    };
    std::size_t slot_of(int f, int g, int h) const;
    void grow();
    std::size_t most_;  // slots at most
    std::vector<Entry> entries_;
    std::size_t kept_ = 0;  // results kept since the cache last grew
  };
  int node(std::int32_t var, int lo, int hi);
  // The chain of nodes a key lies on.
  int& chain_of(std::int32_t var, int lo, int hi);
  void grow_chains();
  std::size_t cap_;
  bool failed_ = false;
  std::vector<Node> nodes_;
  // The unique table: the first node of each chain, -1 for none; the
  // nodes are chained through Node::next, so the table holds one word a
  // chain and growing it rereads the nodes in order.
  std::vector<int> chains_;
  std::uint64_t lookups_ = 0, chain_steps_ = 0;
  Cache computed_;
};
class mpp_eq_reader {
 public:
  // Takes the buried cells of the database as it is; with
  // `macrocell_xor` a cell's second data input is XORed with its sum.
  explicit mpp_eq_reader(bool macrocell_xor);
  ~mpp_eq_reader();
  // False when the equation is no plain sum of cells' outputs or reads
  // more signals than a table takes.
  bool read(std::int32_t eq, mpp_eq_function* out);
  // The equation's function as a node of `dd`, read through the buried
  // and combinational output cells (as `read` reads first, and cells that
  // invert their sum through the XOR too) with no limit on its signals; each signal beyond them reads as `leaf` gives (its
  // variable where `leaf` is empty).  `memo` keeps the cells' nodes for
  // one `dd` and `leaf`.  mpp_dd::kFail when the equation is no plain sum,
  // reads an expander it cannot read through, the cells loop or `dd`
  // reaches its cap.
  using leaf_reading = std::function<int(std::int32_t signal)>;
  int diagram(std::int32_t eq, mpp_dd& dd, const leaf_reading& leaf, std::map<std::int32_t, int>* memo);

 private:
  struct state;
  std::unique_ptr<state> state_;
};
// The registers whose output the enables may read as another signal
// (mpp_pre_regeq.cpp): a register held at its power-up value 0 by its own
// logic (its clock with every such register at 0 is a constant, or its next
// state so is 0 for every input where its clear does not act, and no
// preset or load moves it; `device` gives the preset's inactive level)
// reads as 0; registers equal at every step (the same clock, clock enable,
// clear and preset, no load, and data functions equal once equal
// registers are taken as one, compared, too wide for a table, by their
// decision diagrams, or beyond their cap as written) read as the first of
// them.  Both are greatest fixpoints over the candidates, read
// exactly; a register left unsure is left out.  By register: the signal it
// reads as, or 0 for the constant.
// The slot's sum as it is written, a product of signed literals (cells'
// outputs and shareable expanders) for each product term: no product for
// GND, one empty product for VCC; false when it is no plain sum.
bool mpp_read_plain_sum(std::int32_t eq, std::vector<std::vector<std::int32_t>>* sum);
using mpp_register_map = std::map<std::int32_t, std::int32_t>;
mpp_register_map mpp_equal_registers(mpp_eq_reader& reader, const ddf* device);
// The function with the registers of `map` read as it says, over the
// signals it then depends on; false (and `f` as it was) when that takes
// more signals than a table holds.
bool mpp_apply_register_map(const mpp_register_map& map, mpp_eq_function* f);
// How the enable pass's diagrams read a signal (mpp_pre_regeq.cpp): a
// register as `map` says (0, or the register it equals), and a register
// whose clear and preset never act at once as its output is at every
// moment: 0 wherever the clear acts, else 1 wherever the preset acts,
// else what it holds.  `reader`, `dd` and `device` must outlive the
// reading.
mpp_eq_reader::leaf_reading mpp_register_reading(mpp_eq_reader& reader, mpp_dd& dd, const ddf* device,
                                                 const mpp_register_map& map);
// The 48-macrocell Barrow part: an output pin whose enable is logic reaches
// the cells of its own LAB only; where its readers cannot all sit there,
// its logic moves into a buried cell they read (mpp_pre_tri.cpp); the
// cells made.
int mpp_preprocess_split_enabled_outputs();
// For those passes (mpp_pre_cells.cpp): a new product term of signed
// literals; a new equation of a sum of them, with the type fields of the
// equation `like` (0: none); a new buried combinational cell of the sum,
// named after the cell `owner` it serves, its enable off (`oe_low`: the
// part's enables are active low).  0 when a record could not be made.
// Whether the partitioner's LAB-input check counts a cell: every cell but
// global clocks and the sources of global controls.
bool mpp_counts_as_lab_input(std::int32_t rdf);
std::int32_t mpp_new_pterm(const std::vector<std::int32_t>& literals);
std::int32_t mpp_new_equation(const std::vector<std::vector<std::int32_t>>& sum, std::int32_t like);
std::int32_t mpp_new_buried_cell(std::int32_t owner, const std::vector<std::vector<std::int32_t>>& sum, bool oe_low);
// A logic cell made before partitioning takes its product-term positions
// and need on a product-term family, as the cells of logic synthesis took
// theirs from the whole design's allocation, which ran before it existed.
void mpp_allocate_new_cell_pterms(std::int32_t cell);
void mpp_sort_parallel_expanders();  // mpp_pre_order.cpp

// --- The project report (mpp_rpt.cpp, mpp_rpt_assign.cpp, mpp_rpt_arrays.cpp) --------------------------------

extern int mpp_section_sort, mpp_rpt_section_size;
extern const char* const mpp_notice_lines[5];

int mpp_rpt_input_count(int chip);
int mpp_rpt_output_count(int chip);
int mpp_rpt_bidir_count(int chip);
int mpp_rpt_mc_count(int chip);
int mpp_rpt_membits_count(int chip);
int mpp_rpt_ec_count(int chip);
int mpp_rpt_exp_count(int chip);
std::FILE* mpp_open_report_file(char** buffer_slot, char* path_out);
void mpp_rpt_new_page(std::FILE* file, int no_feed);
void mpp_rpt_write_section(std::FILE* file, const char* title, int same_page);
void mpp_rpt_write_line(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void mpp_rpt_begin_sort_section();
int mpp_rpt_assign_cmp(const char* line_a, const char* line_b);
void mpp_rpt_sort_section(std::FILE* file);
const char* mpp_version_text();
void mpp_compiled_stamp(char* buffer, std::size_t size);  // "Compiled: mm/dd/yy hh:mm:ss"
void mpp_rpt_write_version(std::FILE* file);
void mpp_rpt_write_header(std::FILE* file, int success);
void mpp_rpt_write_chip_usage(std::FILE* file);
void mpp_rpt_write_project_errors(std::FILE* file, int success);
int mpp_write_rpt_file(int success);

void mpp_rpt_write_auto_signals(std::FILE* file);
int mpp_rpt_write_auto_clock(std::FILE* file, int heading_done);
int mpp_rpt_write_auto_clear(std::FILE* file, int heading_done);
int mpp_rpt_write_auto_preset(std::FILE* file, int heading_done);
int mpp_rpt_write_auto_oe(std::FILE* file, int heading_done);
char* mpp_short_rdf_name(char* buffer, std::int32_t rdf);
std::int32_t mpp_get_next_pin_group(std::int32_t after);
const ddf* mpp_rpt_get_ddf(std::int32_t rdf);
const char* mpp_rpt_get_text_of_pin(std::int32_t rdf, const ddf* device);
void mpp_rpt_write_interconnect(std::FILE* file, int success);
void mpp_get_actual_lab_row_col(std::int32_t rdf, const ddf* device, int* lab, int* row, int* col);
int mpp_is_equivalent_assign(const char* actual, const char* user, int vpin, int type, const ddf* device,
                             std::int32_t rdf);
void mpp_rpt_write_user_assign_line(std::FILE* file, const mpp_assign_list& list, int index, int success);
void mpp_rpt_write_user_assign(std::FILE* file, int success);
int mpp_user_clique_present();
char* mpp_clique_get_placement(char* buffer, const mpp_clique* clique);  // buffer of 1025
void mpp_rpt_write_cliques(std::FILE* file);
void mpp_rpt_write_probes(std::FILE* file);

int mpp_is_valid_machine(std::int32_t machine);
int mpp_number_of_group_bits(std::int32_t record);
void mpp_print_machine_bits(std::FILE* file, std::int32_t machine);
void mpp_print_states(std::FILE* file, std::int32_t machine);
void mpp_rpt_write_state_machines(std::FILE* file);
void mpp_print_memory(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names);
void mpp_print_segment(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names, const ddf* device,
                       char* (*name_op)(char* buffer, std::int32_t rdf));
void mpp_rpt_write_all_embedded_arrays(std::FILE* file);
void mpp_rpt_write_hierarchy(std::FILE* file);

// --- The fit file and the names of logic cells (mpp_file.cpp) ---------------------------------------------------

extern int mpp_fit_success;  // the fit result of the write in progress, 0 outside one

char* mpp_rdf_name(char* buffer, std::int32_t rdf);         // buffer of 1025
char* mpp_source_rdf_name(char* buffer, std::int32_t rdf);  // buffer of 1025
int mpp_rdf_to_vpin(std::int32_t rdf, const ddf* device);
const char* mpp_port_name_of_type(int code);
int mpp_hrw_resource_of_type(int code);
int mpp_hrw_resource_of_conn_type(int code);
void mpp_write_to_fit_file(std::FILE* file, const char* text);  // the text unchanged; nothing for null

// --- The stage driver (mpp_driver.cpp) --------------------------------------------------------------------------

extern int mpp_next_chip_to_fit;
extern int mpp_gen_report, mpp_stop_and_gen_rpt, mpp_stop_after_current_pass, mpp_skip_gen_errors, mpp_advanced_part;

// The fitter's seven result words (fit code, new ignore choices, advance
// information, expanders, three product-term-group results).
struct mpp_fit_result {
  int words[7];
};
// The fitter the driver runs (Fitter; tests install fakes); returns the previous one.
using mpp_fitter_fn = mpp_fit_result (*)(std::int32_t part, int gen_errors, int gen_report, const char* path);
mpp_fitter_fn mpp_set_fitter(mpp_fitter_fn fitter);

int mpp_other_chips_avail();
int mpp_room_in_other_chips(int chip);
int mpp_chip_is_auto(int chip);
int mpp_cliques_in_lab(int chip);
int mpp_user_assign_will_be_ignored(int cell, int chip);
int mpp_free_cells_in_chip(int chip);
int mpp_fit_should_gen_errors(int chip);
void mpp_ignore_clique(mpp_clique* clique);
int mpp_get_next_chip_to_fit();
void mpp_clear_names_db_fanout();
void mpp_clear_rpt_present_flag();
int mpp_gen_return_value(const mpp_fit_result& result, std::int32_t point, int gen_errors);
int mpp_gen_return_fit_fail(std::int32_t point, int code, int gen_errors, int answered);
int mpp_gen_return_fit_fail_user(std::int32_t point, int gen_errors, int answered);
void mpp_set_mpp_gen_report();
void mpp_gen_unused_input_warnings();
void mpp_gen_auto_part_infos();
void mpp_slate_c_remove_dummy_cells();
void mpp_concatinate_report();
void mpp_delete_temp_files();
void mux_clean_up();  // the router's clean-up (mux/mux.h)

// --- The Fitter Status dialog (mpp_status.cpp) --------------------------------------------------------------------

extern int mpp_report_continue_compile, mpp_fitter_status_fit_pass;
extern const char* const mpp_fit_status_string[4];

const char* mpp_status_fit_string(int chip);
char* mpp_status_get_fit_attempt(char* buffer);  // "%-3d" of the attempt, buffer of 16
// One chip's line of the list (left as it was until the chips are placed).
void mpp_status_chip_data_string(int chip, char* line, std::size_t size, HWND dialog);
void mpp_status_init_chip_list(HWND dialog);
std::intptr_t mpp_fitter_status_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void mpp_register_status_dialog(HINSTANCE instance);

// --- Record access -------------------------------------------------------------------------------------

inline db_rdf* mpp_rdf(std::int32_t id) { return db_rec<db_rdf>(id); }
inline bool mpp_is_type(std::int32_t id, std::int32_t type) {
  return db_is_valid_record(DB_ABS(id)) && db_ptr(DB_ABS(id))->type == type;
}
// The cell an RDF record's index names, or null where it names none (the
// record itself is not checked: callers that may hold another type check it).
inline mpp_cell_t* mpp_cell_of_rdf(std::int32_t rdf) {
  const int n = mpp_rdf(rdf)->index;
  return n >= 1 && n <= mpp_cell_count ? mpp_cell[n] : nullptr;
}
// The cell whose main record is the RDF, or null.
inline mpp_cell_t* mpp_main_cell(std::int32_t rdf) {
  mpp_cell_t* cell = mpp_cell_of_rdf(rdf);
  return cell != nullptr && cell->rdf_id == rdf ? cell : nullptr;
}
// The first entry of a DB_EQUATION's product-term list or of a PTERM's factors.
inline const std::int32_t* mpp_eq_terms(std::int32_t eq) { return db_tail<std::int32_t>(db_rec<db_db_equation>(eq)); }
inline const std::int32_t* mpp_factors(std::int32_t pterm) { return db_tail<std::int32_t>(db_rec<db_pterm>(pterm)); }
inline mpp_chip* mpp_chip_of(int chip) { return &mpp_chips_used.items[chip]; }
// A record of the type, not a constant (the id as given, not its magnitude).
inline bool mpp_is_record(std::int32_t id, std::int32_t type) { return id > 1 && mpp_is_type(id, type); }
// A logic-cell record, not a constant.
inline bool mpp_is_rdf(std::int32_t id) { return DB_ABS(id) > 1 && mpp_is_type(id, DBRT_RDF); }
inline constexpr std::uint32_t MPP_RDFPERIPH = 0x80000000u;  // rdf_bits: a register in an I/O cell
// A cell's hierarchical name for messages, empty when it has none.
inline const char* mpp_cell_name(int cell) { return mpp_cell[cell]->hier != nullptr ? mpp_cell[cell]->hier : ""; }
// The design signal a message names for a cell: its name without the
// "~k" suffixes of synthesized copies; a cell synthesis made on its own
// takes the name of the nearest named cell it feeds, else of one feeding it.
std::string mpp_design_name(int cell);
// Family flags: the flags word of the family's reference device.
inline std::uint32_t mpp_family_flags() { return mpp_auto_ddf != nullptr ? mpp_auto_ddf->hdr.flags : 0; }
inline int mpp_family_code() { return mpp_cmp_options != nullptr ? mpp_cmp_options->family : cmp_get_options()->family; }
