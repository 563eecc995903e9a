// The waveform design converter's shared state: nodes (one per channel),
// states of state-machine channels, truth tables as linked lists of
// entries, and the messages of module 51.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "h/msg_id.h"
#include "scaw/sca.h"
#include "wfpw/wfp.h"

inline constexpr int WFP_SECONDARY_SLOTS = 11;
inline constexpr int WFP_CLOCK = 2, WFP_CLEAR = 3, WFP_PRESET = 4;
inline constexpr int WFP_STATE_MACHINE = 2, WFP_REGISTERED = 3, WFP_COMBINATIONAL = 4;

struct wfp_node_rec {
  int32_t cnf_id = 0;
  uint16_t sca_id = 0;
  int prim_type = 0;
  int use_tff = 0;
  int iob_type = 0;
  int machine_node_id = -1;
  int number_of_state_bits = 0;
  int max_value = 2;
  int index = -1;
  int chosen = 0;
  int metric = 0;
  int secondary_input[WFP_SECONDARY_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t equation_cnf_id = 0;
  int default_value = 0;
  int power_up_value = 0;
  sca_trans_ref transition;
  int changed = 0;
  sca_time next_change_time = 0;
  int32_t symbol_index = 0;
  std::string name;
};

struct wfp_state_rec {
  int32_t cnf_id = 0;
  int16_t value = 0;
  int node = 0;
  int32_t equation_cnf_id = 0;
  sca_time first_time = 0;
  sca_time first_end_time = 0;
  int32_t symbol_index = 0;
  std::string name;
};

struct wfp_table_entry {
  wfp_table_entry* next = nullptr;
  int sequence_start = 0;
  sca_time start_time = 0;
  sca_time end_time = 0;
  int32_t pterm_cnf_id = 0;
  std::vector<int> values;
};

// A list of entries; the entries of a table live in its store, and
// splitting a table into buckets only relinks them.
struct wfp_list {
  wfp_table_entry* head = nullptr;
  wfp_table_entry* tail = nullptr;
};
struct wfp_table : wfp_list {
  std::deque<wfp_table_entry> store;
};

extern std::vector<std::unique_ptr<wfp_node_rec>> wfp_node;
extern int wfp_number_of_nodes;
extern std::vector<std::unique_ptr<wfp_state_rec>> wfp_state;
extern int wfp_number_of_states;
extern int wfp_number_of_table_bits;
extern wfp_table wfp_main_truth_table;
extern wfp_table wfp_node_truth_table;
extern int32_t wfp_next_cnf_record_id;
extern int32_t wfp_next_cnf_symbol_index;
extern int wfp_number_of_errors_reported;
extern int wfp_error_locate_conflicts;
extern std::FILE* wfp_cnf_fp;
extern int64_t wfp_cnf_length;
extern sca_handle wfp_scf_handle;
extern int wfp_scf_read_locked;  // the handle holds its read lock
extern sca_time wfp_boundary_time;
extern int wfp_boundary_exits;
extern int wfp_expanded_node_id;
extern int wfp_node_being_processed;
// The database's record-type table (sizes of the records written), set by
// wfp_qls_init.
extern const db_record_info_t* wfp_db_record_info;

// Messages of module 51 (and F 13/9).
inline constexpr msg_id kWfpFOpenScf = 0x460D0009;     // F 13/9 path
inline constexpr msg_id kWfpFOpenSym = 0x46330002;     // F 51/2 path
inline constexpr msg_id kWfpFCnf = 0x46330003;         // F 51/3 path
inline constexpr msg_id kWfpFSymbol = 0x46330004;      // F 51/4 path
inline constexpr msg_id kWfpFLock = 0x46330006;        // F 51/6 path
inline constexpr msg_id kWfpFMemory = 0x46330007;      // F 51/7
inline constexpr msg_id kWfpEDuplicate = 0x4533000A;   // E 51/10 name
inline constexpr msg_id kWfpEClear = 0x4533000B;       // E 51/11 node, clear, time
inline constexpr msg_id kWfpEPreset = 0x4533000C;      // E 51/12 node, preset, time
inline constexpr msg_id kWfpENoClock = 0x4533000D;     // E 51/13 node
inline constexpr msg_id kWfpEOffClock = 0x4533000E;    // E 51/14 node, clock, time
inline constexpr msg_id kWfpEConflict = 0x4533000F;    // E 51/15 node, time, time
inline constexpr msg_id kWfpEUnknownName = 0x45330010; // E 51/16 name, node
inline constexpr msg_id kWfpENoCause = 0x45330011;     // E 51/17 time
inline constexpr msg_id kWfpESharedState = 0x45330012; // E 51/18 state
inline constexpr msg_id kWfpINoColumn = 0x49330014;    // I 51/20

void wfp_msg(msg_id id, ...);
// Attaches the node and interval to the next message (0: no time given).
void wfp_locate(int node, const sca_time* start, const sca_time* end);
std::string wfp_time_text(sca_time t);
void wfp_free_truth_table(wfp_table* table);
void wfp_print_table(const wfp_list& table);
wfp_table_entry* wfp_append_entry(wfp_table* table);

// Reading (wfp_read.cpp).
void wfp_read_scf(const char* design_path);

// Tables (wfp_table.cpp).
void wfp_extract_node_table(int node, int toggle);
int wfp_table_is_consistant(int node, int report, int mode);
void wfp_find_redundant_nodes(int node);
int wfp_table_polarity(int node);
int wfp_count_pterms(int node);

// Output (wfp_cnf.cpp).
void wfp_cnf_begin(const char* design_path);
int32_t wfp_write_cnf_equation(int node, int value);
void wfp_write_cnf_symbol_table();
int wfp_auto_generate_sym(const char* design_path);
void wfp_make_sym(const char* design_path);
