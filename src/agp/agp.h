// The resource-constrained partitioner (module 68, "agp"): a library that
// divides the cells of one problem, joined by weighted nets and grouped in
// cliques that must share a chip, into a fixed number of bins ("chips") with
// per-slot limits on macrocells, product terms, secondary signals, RAM
// groups, inputs, macrocell positions and allowed chips.  The row/column
// placement engine builds one problem per partitioning level (rows, column
// sections, the LABs of a row), solves it with agp_assign_all_cells and
// reads every cell's chip back; on failure agp_diagnose_chips totals how far
// the chips exceed their limits.
//
// Calling order: agp_init; options; per cell set slot, size, global ids,
// has_globals, name, fitter_id, legal_position, legal_chip, flags (and chip
// for a pinned cell), then agp_init_cell; per clique set number, then
// agp_init_clique; fill every chip's slot limits; agp_final_init;
// agp_assign_all_cells; read each cell's chip; agp_cleanup.  Every entry
// taking an instance makes it current first (agp_set_handle).
#pragma once

#include <cstdint>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

struct agp_cell;
struct agp_clique;
struct agp_chip;
struct agp_instance;
struct agp_partition;

// ---------------------------------------------------------------------------
// Limits and flags
// ---------------------------------------------------------------------------

inline constexpr int AGP_GAIN_ROOM = 5;      // entries of a gain vector
inline constexpr int AGP_MAX_SLOT = 255;     // highest slot number accepted
inline constexpr int AGP_INITIAL_SLOTS = 16; // per-slot tables start with slots 0..15
inline constexpr int AGP_NUM_HEAPS = 8;      // heap numbers 0..7
inline constexpr int AGP_MEMBER_BIAS = 4096; // input_use mark of a member

// Cell flag bits.
inline constexpr std::uint32_t AGP_NET_LOCKED_CUT = 0x80000000u;  // locked members on both sides
inline constexpr std::uint32_t AGP_NET_EXTERNAL = 0x40000000u;    // net leaves the pair: net_cost1
inline constexpr std::uint32_t AGP_NET_CUT = 0x20000000u;         // members on both sides
inline constexpr std::uint32_t AGP_FREE_A = 0x10000000u;          // state 0
inline constexpr std::uint32_t AGP_LOCKED_A = 0x08000000u;        // state 1
inline constexpr std::uint32_t AGP_FREE_B = 0x04000000u;          // state 2
inline constexpr std::uint32_t AGP_LOCKED_B = 0x02000000u;        // state 3
inline constexpr std::uint32_t AGP_OUTSIDE = 0x01000000u;         // outside the current pair
inline constexpr std::uint32_t AGP_FIXED = 0x00800000u;           // never moves (caller sets chip)
inline constexpr std::uint32_t AGP_ALWAYS_EXTERNAL = 0x00400000u; // net always reaches outside
inline constexpr std::uint32_t AGP_EXTRA_OUTPUT = 0x00200000u;    // needs one more chip output
inline constexpr std::uint32_t AGP_INPUT_PIN = 0x00100000u;       // input-pin cell, never placed
inline constexpr std::uint32_t AGP_INPUT_MARK = 0x00020000u;      // scratch of agp_input_count
inline constexpr std::uint32_t AGP_STATE_BITS = AGP_FREE_A | AGP_LOCKED_A | AGP_FREE_B | AGP_LOCKED_B;

// Clique flag bits.
inline constexpr std::uint32_t AGP_CLIQUE_VISITED = 0x80000000u;
inline constexpr std::uint32_t AGP_CLIQUE_FIXED = 0x40000000u;

// Bipartition states (move log and saved_side).
enum agp_state : int { AGP_STATE_FREE_A = 0, AGP_STATE_LOCKED_A = 1, AGP_STATE_FREE_B = 2, AGP_STATE_LOCKED_B = 3 };

// Error codes passed to report_error.
inline constexpr int AGP_ERR_MCELLS = 2001, AGP_ERR_PTERMS = 2002, AGP_ERR_BIDIR_SOURCE = 2003,
                     AGP_ERR_OUTPUT_SOURCE = 2004, AGP_ERR_INPUTS = 2005, AGP_ERR_OE_SOURCE = 2006,
                     AGP_ERR_EXP_CHAIN = 2007, AGP_ERR_RAM_BITS = 2008, AGP_ERR_CLOCK = 2009,
                     AGP_ERR_CLEAR_ALOAD = 2010, AGP_ERR_PRESET = 2011, AGP_ERR_ALOAD = 2012,
                     AGP_ERR_EXPANDERS = 2013, AGP_ERR_CE = 2014, AGP_ERR_RAM_INPUT = 2015,
                     AGP_ERR_GROUP = 2016, AGP_ERR_MC_POSITION = 2017;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct agp_size {
  int mcells, pterms, bidir_source, output_source, oe_source, exp_chain, ram_bits;
};

// One slot's limits; also the layout of a chip's excess and of the diagnosis.
struct agp_slot_limits {
  int hard_mcells;    // macrocell capacity, up to which the soft limit may rise
  int mcells;         // soft macrocell limit that the size check applies
  int expanders, inputs, bidir_source, output_source, oe_source;
  int cell_capacity;  // only enlarges the heaps of a bipartition
  int clock, preset, aload, clear_aload, ce, pterms, exp_chain, ram_bits, ram_input;
};

struct agp_edge_list {
  int capacity, count;
  agp_cell** cells;
  int* weights;        // parallel to cells
  int nonzero;         // number of non-zero weights
  long long weight_sum;
};

struct agp_cell_list {
  int capacity, count;
  agp_cell** cells;
};

// The counters of a cell's net in the current bipartition.
struct agp_net {
  int side_count[2];   // free members on A / B, 9999 when a locked member is there
  int state_count[4];  // members per state
};

struct agp_cell {
  int id;    // index in cells
  int slot;  // resource class 1..AGP_MAX_SLOT
  int clear, clock, preset, aload, ce;  // global signal ids, 0 = none
  int has_globals;  // count global ids, expanders, RAM input and group
  agp_size size;
  agp_clique* clique;
  agp_chip* chip;  // result; set beforehand with AGP_FIXED to pin the cell
  agp_edge_list fanin;   // cells feeding this one, with weights
  agp_edge_list fanout;  // cells fed, one per foreign clique (agp_final_init)
  agp_cell_list outputs; // the fan-out cells as given
  unsigned char* output_global;  // per given output: uses global routing, or null
  int fitter_id;                 // the caller's number, never interpreted
  const int* legal_position;     // per chip id: position it must take (0 none), or null
  const int* legal_chip;         // per chip id: non-zero where allowed, or null
  const char* name;              // for messages, or null
  int expander_count, shared_expander_count;
  const int* shared_expanders;   // zero-terminated ids
  int ram_input, group;
  int net_mark;
  std::uint32_t flags;
  agp_net net;
  int heap_index[AGP_NUM_HEAPS];
  long long gain[AGP_GAIN_ROOM];
  int move_metric;
  int saved_side;
  agp_chip* saved_chip;
  int freeze;
  // Bookkeeping of the member list holding the cell (fast removal).
  agp_chip* member_of;
  int member_pos;
};

struct agp_clique {
  agp_cell_list members;  // null-terminated
  int number;             // the caller's number, used in messages
  int has_globals;
  agp_edge_list inputs;   // outside cells feeding members, each once
  agp_edge_list outputs;  // outside cells fed by members, each once
  agp_chip* chip;
  agp_size size;          // sum of the members' sizes
  std::uint32_t flags;
  unsigned mark_epoch;    // visited mark of the epoch-stamped walks
};

// Distinct global ids of one kind in one slot.
struct agp_global_kind {
  int* use;       // per id: counted cells using it
  int* mark;      // per id: scratch of agp_globals_in_common
  int distinct;
  int size;       // entries of use and mark
};

// Global kinds in the order of the records.
enum agp_global_index : int {
  AGP_G_CLOCK, AGP_G_CLEAR_ALOAD, AGP_G_PRESET, AGP_G_ALOAD, AGP_G_EXPANDERS, AGP_G_CE,
  AGP_G_RAM_INPUT, AGP_G_GROUP, AGP_G_KINDS
};

struct agp_globals_slot {
  agp_global_kind kind[AGP_G_KINDS];
};

struct agp_globals {
  agp_globals_slot* slots;  // slots 0..nslots
  int nslots;
};

struct agp_slot_maxima {
  int max_id[AGP_G_KINDS];
  int slot_has_globals;
  int slot_simple;  // no preset, ce or shared expanders here, no expander_count anywhere
};

struct agp_positions {
  int chip;        // chip id whose legal_position entries apply
  int npositions;
  int* count;      // per position 0..npositions
};

struct agp_inputs {
  int external;  // distinct outside cells feeding members
  int limit;
  int internal;  // distinct members feeding members
  int capacity;  // ncells+1, 0 when inert (check_inputs off)
  int* fanin;    // per cell id: member fan-in edges from it
  int* member;   // per cell id: 1 for a member
};

struct agp_set {
  int chip;
  int illegal;  // members whose legal_chip excludes this chip
};

struct agp_chip {
  int id;
  agp_slot_limits* limits;  // per slot; entry 0 holds the totals
  agp_cell_list members;
  int* input_use;           // per cell id: member fan-in uses, +4096 for a member
  int changed, unchanged;
  int movable;              // members that are not fixed
  agp_globals globals;
  agp_size* used;           // per slot; entry 0 holds the mcells total
  agp_positions* positions; // null when positions are not in use
  agp_set set;
  agp_slot_limits* excess;  // per slot (swap search)
};

struct agp_partition_options {
  int try_lower_limit, minimize_total, check_inputs, check_feedback, min_input_pin_fanout;
  int net_cost1, net_cost2, max_gain, group_threshold;
  int max_global_pass, max_bipartition_pass, max_move_candidate, max_move_percentage;
};

struct agp_free_cell_list {
  int count, capacity;
  agp_size* used;     // per slot
  agp_cell** cells;   // null-terminated
};

struct agp_move {
  agp_cell* cell;
  int from, to;
};

struct agp_move_log {
  int count, capacity;
  agp_move* entries;
};

using agp_error_callback = void (*)(agp_instance* instance, int code, agp_cell* cell, agp_chip* chip);

struct agp_instance {
  agp_cell** cells;      // 0..ncells (+1 spare)
  agp_clique** cliques;  // 0..ncliques
  agp_chip** chips;      // 0..nchips
  char name[100];
  agp_partition_options options;
  agp_error_callback report_error;
  int ncells, ncliques, nchips, nslots;
  long long mem_bytes, mem_total_bytes;
  int mem_blocks, mem_total_blocks;
  long long mem_peak_bytes;
  agp_partition* partition;
  int pool_used;          // words used in the current block
  void** pool_blocks;     // block table
  int pool_block;         // index of the current block
  int pool_table_size, pool_block_words;
  std::uint32_t rand_seed;
  int max_moves;
  agp_move_log* moves;
  agp_free_cell_list* free_cells;
  agp_slot_maxima* slot_maxima;  // per slot
  int slot_capacity;             // entries of every per-slot table
  int npositions;
};

// The diagnosis record shares the layout of the slot limits.
using agp_diagnosis = agp_slot_limits;

// ---------------------------------------------------------------------------
// Module entry (agp_dll.cpp)
// ---------------------------------------------------------------------------

int agp_DllEntry();                               // 1
int agp_qls_attributes(mapp_attrib_rec* record);  // module 68, library; 1
int agp_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
void agp_register_string_table();                 // idempotent
// Observer of every message the partitioner issues, with its formatted text
// (tests and the problem runner); null for none.
using agp_report_observer = void (*)(msg_id id, const char* text);
void agp_set_report_observer(agp_report_observer observer);
// For an error report's explanation (the current instance): the input
// signals that count against a chip's input limit, and the limit.
std::vector<agp_cell*> agp_chip_input_signals(const agp_chip* chip);
int agp_chip_input_limit(const agp_chip* chip);
// Whether a cell stays where it is: its own flag, or its clique's.
bool agp_cell_is_fixed(const agp_cell* cell);

// ---------------------------------------------------------------------------
// Problem construction (agp_init.cpp)
// ---------------------------------------------------------------------------

agp_instance* agp_init(int ncells, int ncliques, int nchips, int max_chip_cells, int use_positions,
                       const char* name);
void agp_init_cell(agp_instance* instance, agp_cell* cell, agp_cell* const* fanin_cells,
                   agp_cell* const* fanout_cells, const unsigned char* output_global, const int* fanin_weights);
void agp_reinit_cell_input_weights(agp_instance* instance, agp_cell* cell, const int* fanin_weights);
// 1, or 0 when two members carry different chips.
int agp_init_clique(agp_instance* instance, agp_clique* clique, agp_cell* const* member_cells);
int agp_reinit_clique(agp_instance* instance, agp_clique* clique, agp_cell* const* member_cells);
void agp_reinit_clique_input_weights(agp_clique* clique);
void agp_init_clique_outputs(agp_clique* clique, int reinit);
// Weight of the edge from source to target (or to target's clique).
int agp_get_edge_weight(const agp_cell* source, const agp_cell* target);
void agp_final_init(agp_instance* instance, int reinit);
void agp_cleanup(agp_instance* instance);

// ---------------------------------------------------------------------------
// Current instance, scales and options (agp_util.cpp)
// ---------------------------------------------------------------------------

void agp_set_handle(agp_instance* instance);
void agp_set_place_max_weight(int max_weight);  // place scale max_weight / 32, at least 1
void agp_set_swap_max_weight(int max_weight);   // swap scale max_weight / 2, at least 1
void agp_set_default_partition_options();
void agp_get_partition_options();               // ini keys, clamps, net costs
int agp_rand(int bound);                        // the module's LCG, value modulo bound

// ---------------------------------------------------------------------------
// Solving (agp_part.cpp, agp_part_reduce.cpp)
// ---------------------------------------------------------------------------

// 1 when every cell was placed within the limits, 0 on failure (every cell
// then still has a chip).  callback, when given, runs before every
// improvement loop.
int agp_assign_all_cells(agp_instance* instance, void (*callback)(agp_instance*));
int agp_reduce_and_repartition(agp_instance* instance, agp_chip* chip);
int agp_repartition_size_change(agp_instance* instance);
int agp_cells_fit_in_limits(agp_instance* instance);  // 1 when every chip with members is legal
void agp_set_stop_and_gen_rpt();                       // stop request, kept until agp_cleanup
// 1 when some chip exceeds a limit (an input excess alone does not count);
// fills the record with the excess per limit.
int agp_diagnose_chips(agp_instance* instance, agp_diagnosis* record);
