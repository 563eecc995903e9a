// The guide's internal records and the operations its files share.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "msgw/msg_id.h"
#include "simnet/est/sn_est.h"  // the delay estimates the guide is built on
#include "tpr/tpr.h"

inline constexpr msg_id TPR_D_DELAYS = 0x44540002;        // D 84/2 (parts, cells)
inline constexpr msg_id TPR_D_NEG_SLACK_ROWS = 0x44540008;  // D 84/8 (none)
inline constexpr msg_id TPR_D_NEG_SLACK_LATER = 0x44540009; // D 84/9 (none)
inline constexpr msg_id TPR_I_INTERNAL = 0x49540007;      // I 84/7 (unit, line)

inline constexpr int TPR_LE_IPORTS = SN_RDF_IPORTS, TPR_LE_OPORTS = SN_RDF_OPORTS, TPR_RAM_IPORTS = SN_EAB_IPORTS,
                     TPR_RAM_OPORTS = SN_EAB_OPORTS;
inline constexpr int TPR_LE_TEMPLATES = SN_RDF_TEMPLATES, TPR_RAM_TEMPLATES = SN_EAB_TEMPLATES;
// Logic-cell ports.
enum : int { TPR_CLK = 0, TPR_CLR, TPR_PRE, TPR_ENA, TPR_ALD, TPR_OE, TPR_CIN, TPR_CASC, TPR_PIN, TPR_A, TPR_B, TPR_C, TPR_D };
enum : int { TPR_COMB_OUT = 0, TPR_REG_OUT, TPR_REG_SETUP, TPR_PIN_OUT, TPR_CARRY_OUT, TPR_CASC_OUT };
enum : int { TPR_RAM_DATA_OUT = 2 };
// Requirement kinds and spec indexes.
enum : int { TPR_TPD = 0, TPR_TSU, TPR_TCO, TPR_TCYCLE };
enum : int { TPR_SPEC_INPUT = 0, TPR_SPEC_OUTPUT, TPR_SPEC_REGISTER };

inline constexpr int MAX_COST = 5000, MIN_COST = 1, THRESHOLD = 10;
inline constexpr int INIT_BOUND_FOR_ROW_PARTITION = 1000000, INIT_BOUND_FOR_COL_PARTITION = 10;
inline constexpr int SWAP_BOUND_FOR_ROW_PARTITION = 2, SWAP_BOUND_FOR_COL_PARTITION = 2;
inline constexpr std::uint32_t TPR_KIND_EXCLUDED = 1u << 31, TPR_KIND_RAM = 1u << 27, TPR_KIND_FEEDBACK = 1u << 26;

struct tpr_spec {
  std::int32_t tpd, tco, tsu, tcycle, cut;
};

struct tpr_iport {
  std::int32_t visited;
  std::int32_t src_cell, src_oport, global;
  std::int32_t est_RD, real_RD, est_time, req_time, clk_cycle_time, clk_short_time;
  std::int32_t conn_weight, path_weight, path_weight_src, path_weight_dst, max_path_weight;
  std::int32_t conn_slack, min_conn_slack, allotted_slack, quota, cost;
};

struct tpr_oport {
  std::int32_t visited;
  std::vector<std::int32_t> dst_cell, dst_iport;
  std::int32_t fanout_count, fill_index;
  std::int32_t path_weight_src, path_weight_dst, est_time, req_time, clk_cycle_time, clk_short_time;
};

// One part's timing model: the delay kinds and templates of its cells, and its routing delays.
struct tpr_part_model {
  std::int32_t part = 0;
  std::int32_t le_type[TPR_LE_IPORTS][TPR_LE_OPORTS] = {};
  std::int32_t le_value[TPR_LE_TEMPLATES][TPR_LE_IPORTS][TPR_LE_OPORTS] = {};
  std::int32_t eab_type[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS] = {};
  std::int32_t eab_value[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS] = {};
  std::int32_t column_delay = 0;  // between rows
  std::int32_t min_gh_delay = 0;  // between columns of one row
};

struct tpr_cell {
  std::int32_t cell_id;
  std::string name;
  std::int32_t rdf, part;
  std::uint32_t flags, kind;
  std::int32_t pin_node;
  std::int32_t on_path;
  tpr_spec spec[3];
  std::int32_t iport_count, oport_count;
  tpr_iport iport[TPR_RAM_IPORTS];
  tpr_oport oport[TPR_LE_OPORTS];
  std::int32_t path[TPR_RAM_IPORTS];
  std::int32_t template_index;
  std::int32_t clk_cycle_time, clk_short_time;
  const tpr_part_model* model;  // its own part's delays
};

// ---- Module state (tpr_root.cpp) ----------------------------------------------------------------------------
extern std::vector<std::unique_ptr<tpr_cell>> tpr_cell_list;
extern int tpr_cell_count;
extern std::int32_t tpr_part_id;
extern int tpr_max_iteration;
extern int tpr_cut_clear_preset;
extern std::vector<std::unique_ptr<tpr_part_model>> tpr_models;
extern tpr_position_query tpr_position;
extern std::unordered_map<std::int32_t, std::int32_t> tpr_rdf_cell;  // RDF id -> cell_id

// ---- Utilities (tpr_util.cpp) ------------------------------------------------------------------------------------
void tpr_internal(const char* unit, int line);
extern std::int64_t tpr_advance_clock_count;
void tpr_charge_spent();  // refills the work counter and lets the user interface run
// The work counter: calls mdp_AdvanceClock when it runs out.  Inline, since
// the analyses charge it at every port.
inline void tpr_charge(int cost) {
  tpr_advance_clock_count -= cost;
  if (tpr_advance_clock_count < 0) tpr_charge_spent();
}
struct tpr_memory_counts {
  std::int64_t allocs, frees, bytes;
};
extern tpr_memory_counts tpr_memory_usage;
void* tpr_alloc(std::size_t size);
void tpr_free_alloc_ptr(void* pointer_to_pointer);
int tpr_alloc_init(int x);
const char* tpr_get_iport_name(const tpr_cell* cell, int iport);
const char* tpr_get_oport_name(const tpr_cell* cell, int oport);
const char* tpr_get_spec_name(int index);
void tpr_get_cell_name(tpr_cell* cell);

// ---- Predicates ----------------------------------------------------------------------------------------------------
inline bool tpr_is_ram(const tpr_cell* c) { return (c->kind & TPR_KIND_RAM) != 0; }
inline bool tpr_plain(const tpr_cell* c) { return !(c->kind & (TPR_KIND_FEEDBACK | TPR_KIND_EXCLUDED)); }
inline bool tpr_is_input_pin(const tpr_cell* c) { return (c->flags & 0x1u) && (c->flags & 0x4u) && tpr_plain(c); }
inline bool tpr_is_output_pin(const tpr_cell* c) { return (c->flags & 0x1u) && (c->flags & 0x2u) && tpr_plain(c); }
inline bool tpr_is_register(const tpr_cell* c) {
  return (c->flags & (0x100u | 0x200u | 0x80000000u)) && !(c->kind & TPR_KIND_EXCLUDED);
}
// Delay kind and value of (iport, oport) of a cell (inline: the analyses' inner loops ask them).
inline int tpr_delay_type(const tpr_cell* c, int i, int o) {
  if (c->model == nullptr) return -1;
  if (tpr_is_ram(c)) return c->model->eab_type[c->template_index & 7][i][o];
  return c->model->le_type[i][o];
}
inline std::int32_t tpr_delay(const tpr_cell* c, int i, int o) {
  if (c->model == nullptr) return 0;
  if (tpr_is_ram(c)) return c->model->eab_value[c->template_index & 7][i][o];
  const int t = c->template_index >= 0 && c->template_index < TPR_LE_TEMPLATES ? c->template_index : 0;
  return c->model->le_value[t][i][o];
}
// A path of kind k from i to o.
inline bool tpr_has_path(const tpr_cell* c, int i, int o, int k) {
  return (c->path[i] & (1 << o)) && tpr_delay_type(c, i, o) == k;
}

// ---- Netlist (tpr_init.cpp) ---------------------------------------------------------------------------------------
int tpr_new_struct();
int tpr_init(int x);
int tpr_get_spec(int x);
int tpr_compute_logic_delay();
int tpr_build_netlist();
int tpr_compute_routing_delay(int level);
int tpr_free_all();

// ---- Analyses (tpr_slack.cpp) ---------------------------------------------------------------------------------------
void tpr_compute_slack();
void tpr_compute_path_weight();
int tpr_compute_clock(int x);
void tpr_compute_tpd();
void tpr_compute_tsu();
void tpr_compute_tco();
void tpr_compute_tcycle();

// ---- Allocation and costs (tpr_alloc.cpp) ------------------------------------------------------------------------------
void tpr_compute_conn_weight(int level);
int tpr_compute_quota(int x);
int tpr_check_slack(int mode);
int tpr_allocate_slack(int x);
void tpr_assign_cost();
int tpr_find_init_bound(int level);
int tpr_find_swap_bound(int level);
std::FILE* tpr_dump_parameter(std::FILE* file);
std::FILE* tpr_dump_cell(std::FILE* file, const tpr_cell* cell);

