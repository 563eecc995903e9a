// The guide's internal records and the operations its files share.
#pragma once

#include <bit>
#include <cstdint>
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
  std::int32_t visited;  // visited in the current search round: equal to tpr_visit_round
  std::int32_t src_cell, src_oport, global;
  std::int32_t est_RD, real_RD, est_time, req_time, clk_cycle_time, clk_short_time;
  std::int32_t conn_weight, path_weight, path_weight_src, path_weight_dst, max_path_weight;
  std::int32_t conn_slack, min_conn_slack, allotted_slack, quota, cost;
};

struct tpr_oport {
  std::int32_t visited;  // as tpr_iport's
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

// What the searches read of every cell they meet comes first, in few cache lines.
struct tpr_cell {
  std::int32_t cell_id;
  std::uint32_t flags, kind;
  std::int32_t on_path;  // on the search's current path: equal to tpr_visit_round
  std::int32_t iport_count, oport_count;
  std::int32_t template_index;
  std::int32_t clk_cycle_time, clk_short_time;
  const tpr_part_model* model;  // its own part's delays
  // Its template's delays, delay_oports to an input port (filled with the paths); null: none.
  const std::int32_t* delays;
  std::int32_t delay_oports;
  // The paths by kind (tpr_has_path in bits, filled with the delays): the output ports with a path of
  // kind k from input port i, and the input ports with one to output port o.
  std::uint8_t paths_from[TPR_RAM_IPORTS][4];
  tpr_spec spec[3];
  std::uint32_t paths_to[TPR_LE_OPORTS][4];
  std::int32_t rdf, part;
  std::int32_t pin_node;
  std::int32_t path[TPR_RAM_IPORTS];
  tpr_iport iport[TPR_RAM_IPORTS];
  tpr_oport oport[TPR_LE_OPORTS];
  std::string name;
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
extern std::int64_t tpr_internal_count;  // internal errors reported so far
extern std::int64_t tpr_advance_clock_count;
void tpr_charge_spent();  // refills the work counter and lets the user interface run
// While set, every charge is also appended here, in order (the guide keeps
// a round's charges to charge them again without making the round).
extern std::vector<std::int32_t>* tpr_charge_log;
// The work counter: calls mdp_AdvanceClock when it runs out.  Inline, since
// the analyses charge it at every port.
inline void tpr_charge(int cost) {
  tpr_advance_clock_count -= cost;
  if (tpr_charge_log != nullptr) [[unlikely]]
    tpr_charge_log->push_back(cost);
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

// ---- Time arithmetic (the bodies of tpr_add and tpr_sub, in line for the analyses' inner loops) ----------
inline std::int32_t tpr_add_in_line(std::int32_t a, std::int32_t b) {
  if (a == TPR_NEG_INF) {
    if (b == TPR_INF) {
      tpr_internal("tprmath", 94);
      return 0;
    }
    return TPR_NEG_INF;
  }
  if (a == TPR_INF) {
    if (b == TPR_NEG_INF) {
      tpr_internal("tprmath", 101);
      return 0;
    }
    return TPR_INF;
  }
  if (b == TPR_NEG_INF || b == TPR_INF) return b;
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum >= TPR_INF) return TPR_INF;
  if (sum <= TPR_NEG_INF) return TPR_NEG_INF;
  return static_cast<std::int32_t>(sum);
}
inline std::int32_t tpr_sub_in_line(std::int32_t a, std::int32_t b) {
  // -TPR_INF is TPR_NEG_INF and the reverse; the one value beyond them is its own negation's neighbour.
  const std::int32_t neg = b == TPR_INF ? TPR_NEG_INF : b == TPR_NEG_INF ? TPR_INF : (b == INT32_MIN ? TPR_INF : -b);
  return tpr_add_in_line(a, neg);
}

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
// The delay table of c's template (tpr_fill_paths keeps it in the cell).
inline const std::int32_t* tpr_template_delays(const tpr_cell* c) {
  if (c->model == nullptr) return nullptr;
  if (tpr_is_ram(c)) return &c->model->eab_value[c->template_index & 7][0][0];
  const int t = c->template_index >= 0 && c->template_index < TPR_LE_TEMPLATES ? c->template_index : 0;
  return &c->model->le_value[t][0][0];
}
inline std::int32_t tpr_delay(const tpr_cell* c, int i, int o) {
  return c->delays != nullptr ? c->delays[i * c->delay_oports + o] : 0;
}
// A path of kind k from i to o.
inline bool tpr_has_path(const tpr_cell* c, int i, int o, int k) {
  return (c->path[i] & (1 << o)) && tpr_delay_type(c, i, o) == k;
}

// The input ports with a path of kind k to o (bit i), and the output ports with one from i (bit o).
inline std::uint32_t tpr_paths_to(const tpr_cell* c, int o, int k) {
  return k >= 0 && k < 4 ? c->paths_to[o][k] : 0;
}
inline std::uint32_t tpr_paths_from(const tpr_cell* c, int i, int k) {
  return k >= 0 && k < 4 ? c->paths_from[i][k] : 0;
}
// The first port of `ports` from `from` on; 32 when none.
inline int tpr_next_port(std::uint32_t ports, int from) {
  const std::uint32_t rest = from < 32 ? ports >> from : 0;
  return rest == 0 ? 32 : from + std::countr_zero(rest);
}

// ---- Netlist (tpr_init.cpp) ---------------------------------------------------------------------------------------
int tpr_new_struct();
int tpr_init(int x);
int tpr_get_spec(int x);
int tpr_compute_logic_delay();
// paths_to, paths_from and delays from path, the model, the template and the kind.
void tpr_fill_paths(tpr_cell* cell);
int tpr_build_netlist();
int tpr_compute_routing_delay(int level);
int tpr_free_all();

// ---- Analyses (tpr_slack.cpp) ---------------------------------------------------------------------------------------
// The searches write the ports they visit; for each kind of field they
// write (times, clock times, slacks) the guide keeps, per cell, the ports
// written since that kind was last reset, and a port not among them holds
// that kind's reset values.  A reset or a slack pass then visits those
// ports alone, in cell and port order, and charges the work counter as a
// pass over every cell would.  With tpr_touch_all every port counts as
// written: the plain full passes.
enum tpr_touch_kind : int { TPR_TOUCH_TIME = 0, TPR_TOUCH_CLOCK, TPR_TOUCH_SLACK, TPR_TOUCH_KINDS };
extern bool tpr_touch_all;
// The round of searches under way: a port was visited, a cell is on the
// path, when its field holds it.  Resetting the flags starts a new round
// (0 is never one), so that no port needs to be written.
extern std::int32_t tpr_visit_round;
inline bool tpr_visited(std::int32_t flag) { return flag == tpr_visit_round; }
extern std::int64_t tpr_iport_total, tpr_oport_total;  // the ports of all cells (set by tpr_init)
void tpr_touch_forget();  // forgets every written port: the cell list was rebuilt or freed
void tpr_compute_slack();
void tpr_compute_path_weight();
// While a scope lives, each path search (a pass's arrival or requirement
// search over all its roots) is recorded the first time it runs: which
// ports it writes, in order, and from which ports.  The order depends on
// the netlist, the paths and the specs alone, never on times, so the later
// runs of that search in the scope replay the record: the same values
// written in the same order with the same work charged, without the
// search.  A search that reported an internal error is never replayed.
// The netlist, paths and specs must not change while a scope lives.
class tpr_replay_scope {
 public:
  tpr_replay_scope();
  ~tpr_replay_scope();
  tpr_replay_scope(const tpr_replay_scope&) = delete;
  tpr_replay_scope& operator=(const tpr_replay_scope&) = delete;
};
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

