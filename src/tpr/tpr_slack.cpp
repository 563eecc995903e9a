// Arrival, required times and slack of the guide: a clock analysis gives
// every register its clock period and clock arrival; four path analyses
// (Tpd, Tsu, Tco, Tcycle) compute an arrival time and a required time at
// every input port and store their difference as the connection's slack,
// with path weights.  Each analysis is a depth-first search with memo over
// the ports, on a stack of its own rather than the call stack, so paths of
// any length fit; a cell met again through a loop contributes no arrival and
// no requirement, which cuts combinational loops.

#include <algorithm>
#include <bit>
#include <memory>

#include "tpr/tpr_internal.h"

bool tpr_touch_all = false;
std::vector<std::int32_t>* tpr_charge_log = nullptr;
std::int32_t tpr_visit_round = 1;
std::int64_t tpr_iport_total = 0, tpr_oport_total = 0;

namespace {

// ---- Written ports -----------------------------------------------------------------------------------------------
// Per kind, a word per cell: the input ports written since the kind was last
// reset in bits 0-16, the output ports from bit kOut.
constexpr int kOut = 24;
std::vector<std::uint32_t> written[TPR_TOUCH_KINDS];

// The sets have a word for every cell of tpr_new_struct, the only maker of cells.
inline void mark(tpr_touch_kind kind, const tpr_cell* c, int bit) {
  written[kind][static_cast<std::size_t>(c->cell_id)] |= 1u << bit;
}

// A port is visited in this round, and its fields of a kind written.
inline void visit_in(tpr_cell* c, int i, tpr_touch_kind kind) {
  c->iport[i].visited = tpr_visit_round;
  mark(kind, c, i);
}
inline void visit_out(tpr_cell* c, int o, tpr_touch_kind kind) {
  c->oport[o].visited = tpr_visit_round;
  mark(kind, c, kOut + o);
}

// Calls f(cell, ports) for every cell with ports written in the set `kind`
// or `also` (TPR_TOUCH_KINDS: none), every cell and port with
// tpr_touch_all, in cell order; `then` names a set that takes those ports,
// or TPR_TOUCH_KINDS for none.
template <class F>
void each_written(tpr_touch_kind kind, tpr_touch_kind also, tpr_touch_kind then, F&& f) {
  const std::size_t cells = written[kind].size();
  const std::uint32_t* a = written[kind].data();
  const std::uint32_t* b = also != TPR_TOUCH_KINDS ? written[also].data() : nullptr;
  std::uint32_t* t = then != TPR_TOUCH_KINDS ? written[then].data() : nullptr;
  for (std::size_t id = 0; id < cells; ++id) {
    const std::uint32_t x = a[id] | (b != nullptr ? b[id] : 0u);
    if (x == 0) continue;
    if (t != nullptr) t[id] |= x;
    if (!tpr_touch_all) f(tpr_cell_list[id].get(), x);
  }
  if (tpr_touch_all)
    for (auto& cp : tpr_cell_list) f(cp.get(), ~0u);
}

void forget(tpr_touch_kind k) { std::fill(written[k].begin(), written[k].end(), 0); }

// The ports of `ports` among c's, in order.
template <class F>
void each_iport_of(tpr_cell* c, std::uint32_t ports, F&& f) {
  for (std::uint32_t m = ports & ((1u << c->iport_count) - 1); m != 0; m &= m - 1) f(c->iport[std::countr_zero(m)]);
}
template <class F>
void each_oport_of(tpr_cell* c, std::uint32_t ports, F&& f) {
  for (std::uint32_t m = (ports >> kOut) & ((1u << c->oport_count) - 1); m != 0; m &= m - 1)
    f(c->oport[std::countr_zero(m)]);
}

struct tw {
  std::int32_t time, weight;
};
enum arrival_mode { A_TPD, A_TCO_A, A_TCO_B, A_TSU, A_TCYCLE };
enum req_mode { Q_TPD, Q_TCO_A, Q_TCO_B, Q_TSU, Q_TCYCLE };

tpr_cell* cell_at(int id) { return tpr_cell_list[static_cast<std::size_t>(id)].get(); }
bool out_of_register(const tpr_cell* c, int o) {
  return (o == TPR_REG_OUT || o == TPR_PIN_OUT) && tpr_is_register(c) && !tpr_is_ram(c);
}
bool clear_like(int i) { return i == TPR_CLR || i == TPR_PRE || i == TPR_ALD; }
std::int32_t neg(std::int32_t v) { return tpr_sub_in_line(0, v); }
bool cut_register(const tpr_cell* c) { return tpr_is_register(c) && c->spec[TPR_SPEC_REGISTER].cut; }

std::int32_t spec_value(const tpr_cell* c, int r, int s) {
  const tpr_spec& sp = c->spec[s];
  std::int32_t v = -1;
  switch (r) {
    case TPR_TPD: v = sp.tpd; break;
    case TPR_TSU: v = sp.tsu; break;
    case TPR_TCO: v = sp.tco; break;
    case TPR_TCYCLE: v = sp.tcycle; break;
    default: break;
  }
  return v == -1 || sp.cut ? TPR_INF : v;
}

// ---- Recorded searches -----------------------------------------------------------------------------------------
// One step of a recorded search: a write of a port with how its value is
// made, after the work charged since the step before; or the work charged
// after the last write.
enum op_kind : std::uint8_t {
  OP_CHARGE,        // the work charged after the last write
  A_OUT_CYCLE_REG,  // a register output of the cycle analysis: its clock arrival (a: clocked)
  A_IN_FROM,        // an input port: its source's arrival plus the routing delay
  A_IN_SRC_SPEC,    // an input pin's port: the source requirement (a: kind, b: requirement record)
  A_IN_NEG_INF,     // an input port with no arrival
  A_IN_CYCLE_SELF,  // a register's input fed by itself in the cycle analysis
  A_IN_LOOP,        // an input port whose source is on the search's path
  A_OUT_MAX,        // an output port: the latest of its input ports (a: path kind)
  R_IN_SETUP,       // a register's setup input of the cycle analysis
  R_OUT_END,        // an output port: the earliest of its fan-outs (its operands)
  R_OUT_DST_SPEC,   // an output pin's or register's end: the destination requirement (a: kind, b: requirement record)
  R_OUT_CUT,        // a cut register's output
  R_IN_MIN,         // an input port: the earliest of its output ports (a: path kind, b: weight zeroed)
};
// A step charges `n` units of work before it is made, in the charges of
// the tape from `charge_first` to the next step's.  A_OUT_MAX and R_IN_MIN
// keep the ports they take their extreme from, in `first` and `count`, as
// operands of their tape: each with the cell's delay between the two ports
// (negated for R_IN_MIN, whose requirement is the output's less the delay),
// so that a replay walks a short list instead of the cell's path masks and
// delay table.  A_IN_FROM keeps its source's place in the per-port tables
// (port_key) in `first`.  `cell` is c's id (-1: none), so that what a round
// keeps is built from the tapes without reading the cells.
struct op {
  op_kind kind;
  std::uint8_t port, a, b;
  std::int32_t n, charge_first, first, count, cell;
  tpr_cell* c;
};
struct in_operand {  // an input port of A_OUT_MAX and its delay to the output port
  const tpr_iport* p;
  std::int32_t delay;
};
struct out_operand {  // an output port of R_IN_MIN and the negated delay to it
  const tpr_oport* p;
  std::int32_t neg_delay;
};
// A fan-out of R_OUT_END: the destination's requirement less the routing
// delay, a destination on the search's path (no requirement, less the
// delay), or a register's output feeding itself in the cycle analysis.  The
// destination's requirement is final by the end of the output port, when
// the replay reads it.
enum fan_kind : std::uint8_t { FAN_FROM, FAN_LOOP, FAN_SELF };
struct fan_operand {
  const tpr_iport* d;  // the destination's input port
  std::int32_t key;    // and its place in the per-port tables (port_key)
  fan_kind kind;
};

// The steps of a tape, appended one by one: an append is a store and a
// count while there is room, the growth out of line, so that recording
// adds little to the searches it records.
template <class T>
class steps {
 public:
  void push_back(const T& x) {
    if (size_ == capacity_) [[unlikely]]
      grow(size_ + 1);
    data_[size_++] = x;
  }
  T& back() { return data_[size_ - 1]; }
  const T& operator[](std::size_t k) const { return data_[k]; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  void reserve(std::size_t n) {
    if (n > capacity_) grow(n);
  }

 private:
  [[gnu::noinline]] void grow(std::size_t n) {
    const std::size_t capacity = std::max({n, 2 * capacity_, std::size_t{64}});
    auto data = std::make_unique_for_overwrite<T[]>(capacity);
    std::copy(data_.get(), data_.get() + size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

struct tape {
  enum : int { EMPTY, READY, UNUSABLE } state = EMPTY;
  steps<op> ops;
  steps<std::int32_t> charges;    // the charges of the steps one by one
  std::int32_t pending = 0;       // while recording: the work charged since the last step
  std::size_t pending_first = 0;  // and the first of its charges
  steps<in_operand> ins;          // the operands of the A_OUT_MAX steps
  steps<out_operand> outs;        // the operands of the R_IN_MIN steps
  steps<fan_operand> fans;        // the operands of the R_OUT_END steps
};
// A tape per search of a pass and requirement record.
enum : int { PH_TPD_ARR, PH_TPD_REQ, PH_TCO_ARR_A, PH_TCO_ARR_B, PH_TCO_REQ_B, PH_TCO_REQ_A, PH_TSU_ARR, PH_TSU_REQ,
             PH_CYCLE_ARR, PH_CYCLE_REQ, PH_SEARCHES };
tape tapes[PH_SEARCHES][3];
int replay_depth = 0;
tape* recording = nullptr;
// The lengths of each tape when last dropped, with the port counts of its
// netlist: a recording over a netlist of those counts reserves them, so that
// its tape is written in one block, not grown and copied step by step (the
// storage itself goes with the tapes).
struct tape_size {
  std::int64_t iports = -1, oports = -1;
  std::size_t ops = 0, charges = 0, ins = 0, outs = 0, fans = 0;
};
tape_size last_sizes[PH_SEARCHES][3];

void drop_tapes() {
  for (int id = 0; id < PH_SEARCHES; ++id)
    for (int s = 0; s < 3; ++s) {
      tape& t = tapes[id][s];
      if (t.state == tape::READY)
        last_sizes[id][s] = {tpr_iport_total, tpr_oport_total, t.ops.size(), t.charges.size(),
                             t.ins.size(),    t.outs.size(),   t.fans.size()};
      t = tape{};
    }
}

// A port's place in the per-port tables: 32 per cell, output ports from kOut.
std::size_t port_key(int cell, int port, bool in) {
  return static_cast<std::size_t>(cell) * 32 + static_cast<std::size_t>(in ? port : kOut + port);
}

// Appends a step with the work charged since the step before.
inline void emit(op_kind kind, tpr_cell* c, int port, int a = 0, int b = 0) {
  if (recording == nullptr) return;
  std::int32_t first = 0;
  if (kind == A_IN_FROM) {
    const tpr_iport& p = c->iport[port];
    first = static_cast<std::int32_t>(port_key(p.src_cell, p.src_oport, false));
  }
  recording->ops.push_back({kind, static_cast<std::uint8_t>(port), static_cast<std::uint8_t>(a),
                            static_cast<std::uint8_t>(b), recording->pending,
                            static_cast<std::int32_t>(recording->pending_first), first, 0,
                            c != nullptr ? c->cell_id : -1, c});
  recording->pending = 0;
  recording->pending_first = recording->charges.size();
}
// A_OUT_MAX at output port o of c over the input ports with a path of kind
// k to it, in the order max_from_iports takes them.
void emit_max(tpr_cell* c, int o, int k) {
  if (recording == nullptr) return;
  const auto first = static_cast<std::int32_t>(recording->ins.size());
  for (std::uint32_t m = tpr_paths_to(c, o, k); m != 0; m &= m - 1) {
    const int i = std::countr_zero(m);
    if (i >= c->iport_count) break;
    recording->ins.push_back({&c->iport[i], tpr_delay(c, i, o)});
  }
  emit(A_OUT_MAX, c, o, k);
  recording->ops.back().first = first;
  recording->ops.back().count = static_cast<std::int32_t>(recording->ins.size()) - first;
}
// R_IN_MIN at input port i of c over the output ports with a path of kind
// k from it, in the order min_from_oports takes them.
void emit_min(tpr_cell* c, int i, int k, bool no_weight) {
  if (recording == nullptr) return;
  const auto first = static_cast<std::int32_t>(recording->outs.size());
  for (std::uint32_t m = tpr_paths_from(c, i, k); m != 0; m &= m - 1) {
    const int o = std::countr_zero(m);
    if (o >= c->oport_count) break;
    recording->outs.push_back({&c->oport[o], neg(tpr_delay(c, i, o))});
  }
  emit(R_IN_MIN, c, i, k, no_weight);
  recording->ops.back().first = first;
  recording->ops.back().count = static_cast<std::int32_t>(recording->outs.size()) - first;
}
// While recording, the fan-outs of the output ports under way, innermost
// last: an output port's fan-outs become the operands of its R_OUT_END.
std::vector<fan_operand> fans_open;
std::vector<std::size_t> fan_starts;
inline void fans_begin() {
  if (recording != nullptr) fan_starts.push_back(fans_open.size());
}
inline void fan(fan_kind kind, const tpr_iport* d, int cell, int port) {
  if (recording != nullptr)
    fans_open.push_back({d, static_cast<std::int32_t>(port_key(cell, port, true)), kind});
}
void fans_end(tpr_cell* c, int o) {
  if (recording == nullptr) return;
  const std::size_t start = fan_starts.back();
  fan_starts.pop_back();
  const auto first = static_cast<std::int32_t>(recording->fans.size());
  for (std::size_t k = start; k < fans_open.size(); ++k) recording->fans.push_back(fans_open[k]);
  fans_open.resize(start);
  emit(R_OUT_END, c, o);
  recording->ops.back().first = first;
  recording->ops.back().count = static_cast<std::int32_t>(recording->fans.size()) - first;
}

// Charges the work counter, and records the charge for the next step.
inline void charge(int n) {
  tpr_charge(n);
  if (recording == nullptr) return;
  recording->pending += n;
  recording->charges.push_back(n);
}

void forget_kept();
void forget_kept_clock();
void write_kept_round();

}  // namespace

tpr_replay_scope::tpr_replay_scope() {
  if (replay_depth++ == 0) {
    forget_kept();
    forget_kept_clock();
    drop_tapes();
  }
}
tpr_replay_scope::~tpr_replay_scope() {
  if (--replay_depth == 0) {
    write_kept_round();
    forget_kept();
    forget_kept_clock();
    drop_tapes();
  }
}

std::int32_t tpr_use_src_spec(const tpr_cell* c, int r, int s) {
  tpr_charge(4);
  if (r > 3 || r < 0) {
    tpr_internal("tprslack", 351);
    return TPR_INF;
  }
  const std::int32_t v = spec_value(c, r, s);
  switch (r) {
    case TPR_TPD:
      if (s == 2) break;
      return s == 0 ? v : 0;
    case TPR_TSU:
      if (s != 0) break;
      return v;
    case TPR_TCO:
      if (s == 2) break;
      return s == 0 ? v : 0;
    default:
      if (s == 1) break;
      return v;
  }
  static const int kLine[] = {364, 379, 372, 387};
  tpr_internal("tprslack", kLine[r]);
  return TPR_INF;
}

std::int32_t tpr_use_dst_spec(const tpr_cell* c, int r, int s) {
  tpr_charge(4);
  if (r > 3 || r < 0) {
    tpr_internal("tprslack", 419);
    return TPR_INF;
  }
  const std::int32_t v = spec_value(c, r, s);
  switch (r) {
    case TPR_TPD:
    case TPR_TCO:
      if (s == 2) break;
      return s == 0 ? 0 : v;
    case TPR_TSU:
      if (s != 0) break;
      return c->clk_short_time;
    default:
      if (s != 2) break;
      return 0;
  }
  static const int kLine[] = {432, 447, 440, 454};
  tpr_internal("tprslack", kLine[r]);
  return TPR_INF;
}

namespace {

// ---- Arrival ------------------------------------------------------------------------------------------------
// The searches below keep their own stack of frames instead of recursing, so
// that a path of any length fits: a frame is a cell port whose input (or
// output) ports are being worked through, `waiting` while the search it
// started at the port `i` (or the fan-out `f`) has not yet returned.
struct arrival_frame {
  tpr_cell* c;
  int o, depth, k, start, r, i;
  bool waiting;
};

// Opens the arrival search at an output port: true with `done` set when the
// answer is at hand at once (met before, a register of the cycle analysis, a
// loop), else a frame is pushed.
// What an opening found: a frame pushed, an answer read from the output
// port, or a loop.
enum opened_as : int { PUSHED = 0, FROM_PORT, LOOP };

std::int32_t cycle_register_arrival(const tpr_cell* c, int o, bool clocked) {
  return clocked ? tpr_add_in_line(neg(c->clk_cycle_time), tpr_delay(c, TPR_CLK, o)) : TPR_NEG_INF;
}
std::int32_t cycle_self_arrival(const tpr_cell* c) {
  return tpr_add_in_line(neg(c->clk_cycle_time), tpr_delay(c, TPR_CLK, TPR_REG_SETUP) - tpr_delay(c, TPR_CLK, TPR_REG_OUT));
}

int arrival_open(tpr_cell* c, int o, int depth, arrival_mode m, tw* done, std::vector<arrival_frame>& stack) {
  ++depth;
  tpr_oport& op = c->oport[o];
  if (tpr_visited(op.visited)) {
    *done = {op.est_time, op.path_weight_src};
    return FROM_PORT;
  }
  if (m == A_TCYCLE && depth > 1 && out_of_register(c, o)) {
    charge(10);
    const bool clocked = c->iport[TPR_CLK].src_cell >= 0 && (c->path[TPR_CLK] & (1 << o));
    op.est_time = cycle_register_arrival(c, o, clocked);
    op.path_weight_src = 0;
    visit_out(c, o, TPR_TOUCH_TIME);
    emit(A_OUT_CYCLE_REG, c, o, clocked);
    *done = {op.est_time, 0};
    return FROM_PORT;
  }
  if (m == A_TCO_B && out_of_register(c, o)) {  // tco_est_a gave every register output its arrival
    tpr_internal("tprslack", 1014);
    *done = {TPR_NEG_INF, 0};
    return LOOP;
  }
  if (tpr_visited(c->on_path)) {
    *done = {TPR_NEG_INF, 0};
    return LOOP;
  }
  charge(m == A_TCYCLE ? 8 : 10);
  c->on_path = tpr_visit_round;
  int k = 0, start = TPR_PIN, r = TPR_TPD;
  switch (m) {
    case A_TPD: break;
    case A_TCO_A: k = out_of_register(c, o) ? 2 : 0, r = TPR_TCO; break;
    case A_TCO_B: start = 0, r = TPR_TCO; break;
    case A_TSU: k = o == TPR_REG_SETUP ? 1 : 0, r = TPR_TSU; break;
    case A_TCYCLE: k = o == TPR_REG_SETUP ? 1 : 0, start = 0, r = TPR_TCYCLE; break;
  }
  if (depth > 1 && start == 0 && out_of_register(c, o)) tpr_internal("tprslack", 744);
  charge(4 * c->iport_count);
  stack.push_back({c, o, depth, k, start, r, 0, false});
  return PUSHED;
}

tw max_from_iports(const tpr_cell* c, int o, int k) {
  tpr_charge(16 * c->iport_count);
  tw best{TPR_NEG_INF, 0};
  for (std::uint32_t m = tpr_paths_to(c, o, k); m != 0; m &= m - 1) {
    const int i = std::countr_zero(m);
    if (i >= c->iport_count) break;
    const tpr_iport& p = c->iport[i];
    if (!tpr_visited(p.visited)) tpr_internal("tprslack", 827);
    const std::int32_t t = tpr_add_in_line(p.est_time, tpr_delay(c, i, o));
    if (t >= best.time) best.time = t;
    best.weight = std::max(best.weight, p.path_weight_src);
  }
  if (out_of_register(c, o) && cut_register(c)) best = {TPR_NEG_INF, 0};
  return best;
}

// The latest arrival at output port o of c and its path weight.
tw arrival(tpr_cell* root, int root_o, int s, int depth, arrival_mode m) {
  static std::vector<arrival_frame> stack;
  stack.clear();
  tw result{TPR_NEG_INF, 0};
  if (arrival_open(root, root_o, depth, m, &result, stack) != PUSHED) return result;
  while (!stack.empty()) {
    arrival_frame& f = stack.back();
    tpr_cell* c = f.c;
    if (f.waiting) {
      tpr_iport& p = c->iport[f.i];
      charge(10);
      p.est_time = tpr_add_in_line(result.time, p.est_RD);
      p.path_weight_src = result.weight + p.conn_weight;
      visit_in(c, f.i, TPR_TOUCH_TIME);
      emit(A_IN_FROM, c, f.i);
      f.waiting = false;
      ++f.i;
    }
    bool opened = false;
    const std::uint32_t ports = tpr_paths_to(c, f.o, f.k);
    for (f.i = tpr_next_port(ports, f.i); f.i < c->iport_count; f.i = tpr_next_port(ports, f.i + 1)) {
      tpr_iport& p = c->iport[f.i];
      if (tpr_visited(p.visited)) continue;
      tw v{TPR_NEG_INF, 0};
      op_kind kind = A_IN_NEG_INF;
      if (f.i == f.start && f.i == TPR_PIN && tpr_is_input_pin(c)) {
        v = {neg(tpr_use_src_spec(c, f.r, s)), 0};
        kind = A_IN_SRC_SPEC;
      } else if (p.src_cell < 0 || (tpr_cut_clear_preset && clear_like(f.i))) {
        v = {TPR_NEG_INF, 0};
      } else if (f.r == TPR_TCYCLE && p.src_cell == c->cell_id && (p.src_oport == 1 || p.src_oport == 3) &&
                 tpr_is_register(c)) {
        if (p.src_oport != 1) tpr_internal("tprslack", 780);
        v = {cycle_self_arrival(c), 0};
        kind = A_IN_CYCLE_SELF;
      } else {
        f.waiting = true;
        tw e;
        const int how = arrival_open(cell_at(p.src_cell), p.src_oport, f.depth, m, &e, stack);
        if (how == PUSHED) {
          opened = true;  // f is stale from here on
          break;
        }
        f.waiting = false;
        charge(10);
        v = {tpr_add_in_line(e.time, p.est_RD), e.weight + p.conn_weight};
        kind = how == LOOP ? A_IN_LOOP : A_IN_FROM;
      }
      p.est_time = v.time;
      p.path_weight_src = v.weight;
      visit_in(c, f.i, TPR_TOUCH_TIME);
      emit(kind, c, f.i, f.r, s);
    }
    if (opened) continue;
    result = max_from_iports(c, f.o, f.k);
    tpr_oport& op = c->oport[f.o];
    op.est_time = result.time;
    op.path_weight_src = result.weight;
    visit_out(c, f.o, TPR_TOUCH_TIME);
    c->on_path = 0;
    emit_max(c, f.o, f.k);
    stack.pop_back();
  }
  return result;
}

// ---- Requirement --------------------------------------------------------------------------------------------------
struct requirement_frame {
  tpr_cell* c;
  int i, depth, k, end, r;
  int o, f;        // the output port and its fan-out being worked through
  bool in_oport;   // o's fan-outs are under way, their minimum in v
  bool waiting;
  tw v;
};

// The kind a Tsu or Tcycle requirement search follows from input i of c: a
// register's inputs end at its set-up point (kind 1), except one whose kind
// to it is set-up but that has no path there (a carry passing a register's
// cell on its way along the chain reaches only the carry output); that one
// goes on along its combinational paths like a logic cell's input.
int register_kind(const tpr_cell* c, int i) {
  if (!tpr_is_register(c)) return 0;
  const bool passes =
      !tpr_is_ram(c) && tpr_delay_type(c, i, TPR_REG_SETUP) == 1 && !tpr_has_path(c, i, TPR_REG_SETUP, 1);
  return passes ? 0 : 1;
}

// Opens the requirement search at an input port (see arrival_open).
int requirement_open(tpr_cell* c, int i, int depth, req_mode m, tw* done, std::vector<requirement_frame>& stack) {
  ++depth;
  tpr_iport& ip = c->iport[i];
  if (tpr_visited(ip.visited)) {
    *done = {ip.req_time, ip.path_weight_dst};
    return FROM_PORT;
  }
  if (m == Q_TCYCLE && depth > 1 && !tpr_is_ram(c) && tpr_is_register(c) &&
      tpr_has_path(c, i, TPR_REG_SETUP, 1)) {
    ip.req_time = neg(tpr_delay(c, i, TPR_REG_SETUP));
    ip.path_weight_dst = 0;
    visit_in(c, i, TPR_TOUCH_TIME);
    emit(R_IN_SETUP, c, i);
    *done = {ip.req_time, 0};
    return FROM_PORT;
  }
  if (tpr_visited(c->on_path)) {
    *done = {TPR_INF, 0};
    return LOOP;
  }
  charge(10);
  c->on_path = tpr_visit_round;
  int k = 0, end = TPR_PIN_OUT, r = TPR_TPD;
  switch (m) {
    case Q_TPD: break;
    case Q_TCO_A: k = i == TPR_CLK ? 2 : 0, end = TPR_REG_OUT, r = TPR_TCO; break;
    case Q_TCO_B: k = i == TPR_CLK ? 2 : 0, r = TPR_TCO; break;
    case Q_TSU: k = register_kind(c, i), end = TPR_REG_SETUP, r = TPR_TSU; break;
    case Q_TCYCLE:
      if (depth == 1) {
        if (i != TPR_CLK) tpr_internal("tprslack", 1588);
        k = 2;
      } else {
        k = register_kind(c, i);
      }
      end = TPR_REG_SETUP, r = TPR_TCYCLE;
      break;
  }
  stack.push_back({c, i, depth, k, end, r, 0, 0, false, false, {TPR_INF, 0}});
  return PUSHED;
}

tw min_from_oports(const tpr_cell* c, int i, int k) {
  tpr_charge(22 * c->oport_count);
  tw best{TPR_INF, 0};
  for (std::uint32_t m = tpr_paths_from(c, i, k); m != 0; m &= m - 1) {
    const int o = std::countr_zero(m);
    if (o >= c->oport_count) break;
    const tpr_oport& op = c->oport[o];
    if (!tpr_visited(op.visited)) tpr_internal("tprslack", 1301);
    const std::int32_t t = tpr_sub_in_line(op.req_time, tpr_delay(c, i, o));
    if (t <= best.time) best.time = t;
    best.weight = std::max(best.weight, op.path_weight_dst);
  }
  if (tpr_cut_clear_preset && clear_like(i) && !tpr_is_ram(c)) best = {TPR_INF, 0};
  return best;
}

void take(tw& v, tw e) {
  v.time = std::min(v.time, e.time);
  v.weight = std::max(v.weight, e.weight);
}
void take_fanout(requirement_frame& f, tw e) { take(f.v, e); }
std::int32_t cycle_self_requirement(const tpr_cell* c) {
  return tpr_delay(c, TPR_CLK, TPR_REG_OUT) - tpr_delay(c, TPR_CLK, TPR_REG_SETUP);
}

// The earliest requirement at input port i of c and its path weight.
tw requirement(tpr_cell* root, int root_i, int s, int depth, req_mode m) {
  static std::vector<requirement_frame> stack;
  stack.clear();
  tw result{TPR_INF, 0};
  if (requirement_open(root, root_i, depth, m, &result, stack) != PUSHED) return result;
  while (!stack.empty()) {
    requirement_frame& f = stack.back();
    tpr_cell* c = f.c;
    if (f.waiting) {
      const tpr_oport& op = c->oport[f.o];
      const tpr_cell* d = cell_at(op.dst_cell[static_cast<std::size_t>(f.f)]);
      const int p = op.dst_iport[static_cast<std::size_t>(f.f)];
      const tpr_iport& dp = d->iport[p];
      charge(10);
      take_fanout(f, {tpr_sub_in_line(result.time, dp.est_RD), result.weight + dp.conn_weight});
      fan(FAN_FROM, &dp, op.dst_cell[static_cast<std::size_t>(f.f)], p);
      f.waiting = false;
      ++f.f;
    }
    bool opened = false;
    const std::uint32_t ports = tpr_paths_from(c, f.i, f.k);
    for (; f.o < c->oport_count; ++f.o) {
      tpr_oport& op = c->oport[f.o];
      if (!f.in_oport) {
        charge(2);
        if (!(ports & (1u << f.o)) || tpr_visited(op.visited)) continue;
        if (f.o == f.end &&
            ((f.o == TPR_PIN_OUT && tpr_is_output_pin(c)) || (f.o == TPR_REG_SETUP && tpr_is_register(c)))) {
          op.req_time = tpr_use_dst_spec(c, f.r, s);
          op.path_weight_dst = 0;
          visit_out(c, f.o, TPR_TOUCH_TIME);
          emit(R_OUT_DST_SPEC, c, f.o, f.r, s);
          continue;
        }
        charge(6 * op.fanout_count);
        fans_begin();
        f.in_oport = true;
        f.f = 0;
        f.v = {TPR_INF, 0};
      }
      for (; f.f < op.fanout_count; ++f.f) {
        tpr_cell* d = cell_at(op.dst_cell[static_cast<std::size_t>(f.f)]);
        const int p = op.dst_iport[static_cast<std::size_t>(f.f)];
        if (f.r == TPR_TCYCLE && d == c && (f.o == 1 || f.o == 3) && tpr_is_register(c)) {
          if (f.o != 1) tpr_internal("tprslack", 1239);
          take_fanout(f, {cycle_self_requirement(c), 0});
          fan(FAN_SELF, &c->iport[0], c->cell_id, 0);
          continue;
        }
        f.waiting = true;
        tw q;
        const int how = requirement_open(d, p, f.depth, m, &q, stack);
        if (how == PUSHED) {
          opened = true;  // f is stale from here on
          break;
        }
        f.waiting = false;
        charge(10);
        take_fanout(f, {tpr_sub_in_line(q.time, d->iport[p].est_RD), q.weight + d->iport[p].conn_weight});
        fan(how == LOOP ? FAN_LOOP : FAN_FROM, &d->iport[p], d->cell_id, p);
      }
      if (opened) break;
      op.req_time = f.v.time;
      op.path_weight_dst = f.v.weight;
      visit_out(c, f.o, TPR_TOUCH_TIME);
      fans_end(c, f.o);
      f.in_oport = false;
    }
    if (opened) continue;
    if (cut_register(c) && !tpr_is_ram(c)) {
      visit_out(c, TPR_REG_OUT, TPR_TOUCH_TIME);
      c->oport[TPR_REG_OUT].req_time = TPR_INF;
      c->oport[TPR_REG_OUT].path_weight_dst = 0;
      emit(R_OUT_CUT, c, TPR_REG_OUT);
    }
    result = min_from_oports(c, f.i, f.k);
    const bool no_weight = m == Q_TCYCLE && f.i == TPR_CLK;
    if (no_weight) result.weight = 0;
    tpr_iport& ip = c->iport[f.i];
    ip.req_time = result.time;
    ip.path_weight_dst = result.weight;
    visit_in(c, f.i, TPR_TOUCH_TIME);
    c->on_path = 0;
    emit_min(c, f.i, f.k, no_weight);
    stack.pop_back();
  }
  return result;
}

// ---- Replay ------------------------------------------------------------------------------------------------------
// max_from_iports of an A_OUT_MAX step over its recorded operands: the same
// charge, checks and result.
tw replay_max(const tape& t, const op& x) {
  const tpr_cell* c = x.c;
  tpr_charge(16 * c->iport_count);
  tw best{TPR_NEG_INF, 0};
  const in_operand* in = t.ins.begin() + x.first;
  for (const in_operand* end = in + x.count; in != end; ++in) {
    const tpr_iport& p = *in->p;
    if (!tpr_visited(p.visited)) tpr_internal("tprslack", 827);
    const std::int32_t time = tpr_add_in_line(p.est_time, in->delay);
    if (time >= best.time) best.time = time;
    best.weight = std::max(best.weight, p.path_weight_src);
  }
  if (out_of_register(c, x.port) && cut_register(c)) best = {TPR_NEG_INF, 0};
  return best;
}
// min_from_oports of an R_IN_MIN step over its recorded operands, likewise.
tw replay_min(const tape& t, const op& x) {
  const tpr_cell* c = x.c;
  tpr_charge(22 * c->oport_count);
  tw best{TPR_INF, 0};
  const out_operand* out = t.outs.begin() + x.first;
  for (const out_operand* end = out + x.count; out != end; ++out) {
    const tpr_oport& op = *out->p;
    if (!tpr_visited(op.visited)) tpr_internal("tprslack", 1301);
    const std::int32_t time = tpr_add_in_line(op.req_time, out->neg_delay);
    if (time <= best.time) best.time = time;
    best.weight = std::max(best.weight, op.path_weight_dst);
  }
  if (tpr_cut_clear_preset && clear_like(x.port) && !tpr_is_ram(c)) best = {TPR_INF, 0};
  return best;
}

// Does what the recorded search did: the same writes in the same order,
// each from the ports the search read it from, with the same charges.
// With `out`, each write step's value is also kept in out[step].
void replay(const tape& t, tw* out = nullptr) {
  const op* const ops = t.ops.begin();
  const std::size_t steps = t.ops.size();
  for (std::size_t k = 0; k < steps; ++k) {
    const op& x = ops[k];
    // The counter runs out only when a step's whole charge does not fit:
    // then its charges one by one, to let the interface run where they did.
    if (tpr_advance_clock_count - x.n >= 0) {
      tpr_advance_clock_count -= x.n;
      if (tpr_charge_log != nullptr) [[unlikely]] {
        const std::size_t end =
            k + 1 < steps ? static_cast<std::size_t>(ops[k + 1].charge_first) : t.charges.size();
        tpr_charge_log->insert(tpr_charge_log->end(), t.charges.begin() + x.charge_first,
                               t.charges.begin() + end);
      }
    } else {
      const std::size_t end =
          k + 1 < steps ? static_cast<std::size_t>(ops[k + 1].charge_first) : t.charges.size();
      for (auto j = static_cast<std::size_t>(x.charge_first); j < end; ++j) tpr_charge(t.charges[j]);
    }
    tpr_cell* c = x.c;
    const int port = x.port;
    switch (x.kind) {
      case OP_CHARGE:
        break;
      case A_OUT_CYCLE_REG: {
        tpr_oport& o = c->oport[port];
        o.est_time = cycle_register_arrival(c, port, x.a != 0);
        o.path_weight_src = 0;
        visit_out(c, port, TPR_TOUCH_TIME);
        if (out != nullptr) out[k] = {o.est_time, 0};
        break;
      }
      case A_IN_FROM:
      case A_IN_LOOP:
      case A_IN_SRC_SPEC:
      case A_IN_NEG_INF:
      case A_IN_CYCLE_SELF: {
        tpr_iport& p = c->iport[port];
        tw v{TPR_NEG_INF, 0};
        if (x.kind == A_IN_FROM) {
          const tpr_oport& from = cell_at(p.src_cell)->oport[p.src_oport];
          v = {tpr_add_in_line(from.est_time, p.est_RD), from.path_weight_src + p.conn_weight};
        } else if (x.kind == A_IN_LOOP) {
          v = {tpr_add_in_line(TPR_NEG_INF, p.est_RD), p.conn_weight};
        } else if (x.kind == A_IN_SRC_SPEC) {
          v = {neg(tpr_use_src_spec(c, x.a, x.b)), 0};
        } else if (x.kind == A_IN_CYCLE_SELF) {
          v = {cycle_self_arrival(c), 0};
        }
        p.est_time = v.time;
        p.path_weight_src = v.weight;
        visit_in(c, port, TPR_TOUCH_TIME);
        if (out != nullptr) out[k] = v;
        break;
      }
      case A_OUT_MAX: {
        const tw v = replay_max(t, x);
        tpr_oport& o = c->oport[port];
        o.est_time = v.time;
        o.path_weight_src = v.weight;
        visit_out(c, port, TPR_TOUCH_TIME);
        c->on_path = 0;
        if (out != nullptr) out[k] = v;
        break;
      }
      case R_IN_SETUP: {
        tpr_iport& p = c->iport[port];
        p.req_time = neg(tpr_delay(c, port, TPR_REG_SETUP));
        p.path_weight_dst = 0;
        visit_in(c, port, TPR_TOUCH_TIME);
        if (out != nullptr) out[k] = {p.req_time, 0};
        break;
      }
      case R_OUT_END: {
        tw v{TPR_INF, 0};
        const fan_operand* fan = t.fans.begin() + x.first;
        for (const fan_operand* end = fan + x.count; fan != end; ++fan) {
          const tpr_iport& d = *fan->d;
          if (fan->kind == FAN_FROM)
            take(v, {tpr_sub_in_line(d.req_time, d.est_RD), d.path_weight_dst + d.conn_weight});
          else if (fan->kind == FAN_LOOP)
            take(v, {tpr_sub_in_line(TPR_INF, d.est_RD), d.conn_weight});
          else
            take(v, {cycle_self_requirement(c), 0});
        }
        tpr_oport& o = c->oport[port];
        o.req_time = v.time;
        o.path_weight_dst = v.weight;
        visit_out(c, port, TPR_TOUCH_TIME);
        if (out != nullptr) out[k] = v;
        break;
      }
      case R_OUT_DST_SPEC: {
        tpr_oport& o = c->oport[port];
        o.req_time = tpr_use_dst_spec(c, x.a, x.b);
        o.path_weight_dst = 0;
        visit_out(c, port, TPR_TOUCH_TIME);
        if (out != nullptr) out[k] = {o.req_time, 0};
        break;
      }
      case R_OUT_CUT: {
        visit_out(c, port, TPR_TOUCH_TIME);
        c->oport[port].req_time = TPR_INF;
        c->oport[port].path_weight_dst = 0;
        if (out != nullptr) out[k] = {TPR_INF, 0};
        break;
      }
      case R_IN_MIN: {
        tw v = replay_min(t, x);
        if (x.b != 0) v.weight = 0;
        tpr_iport& p = c->iport[port];
        p.req_time = v.time;
        p.path_weight_dst = v.weight;
        visit_in(c, port, TPR_TOUCH_TIME);
        c->on_path = 0;
        if (out != nullptr) out[k] = v;
        break;
      }
    }
  }
}

// While a replayed round is taken as the base of the rounds after it: keeps
// what each replayed tape wrote (see "Rounds kept from round to round").
bool capturing = false;
tw* capture_tape(const tape& t);

// Runs the search `run` of tape (id, s): plainly outside a replay scope,
// recorded the first time inside one, replayed after.
template <class F>
void search(int id, int s, F&& run) {
  if (replay_depth == 0) {
    run();
    return;
  }
  tape& t = tapes[id][s];
  if (t.state == tape::READY) {
    replay(t, capturing ? capture_tape(t) : nullptr);
    return;
  }
  if (t.state == tape::UNUSABLE) {
    run();
    return;
  }
  struct recorder {  // a search left by an exception is never replayed
    tape& t;
    std::int64_t errors = tpr_internal_count;
    bool done = false;
    ~recorder() {
      recording = nullptr;
      t.state = done && tpr_internal_count == errors ? tape::READY : tape::UNUSABLE;
      if (t.state == tape::UNUSABLE) t = tape{tape::UNUSABLE, {}, {}, 0, 0, {}, {}, {}};
    }
  } guard{t};
  t.ops.clear();
  t.charges.clear();
  t.ins.clear();
  t.outs.clear();
  t.fans.clear();
  fans_open.clear();
  fan_starts.clear();
  const tape_size& last = last_sizes[id][s];
  if (last.iports == tpr_iport_total && last.oports == tpr_oport_total) {
    t.ops.reserve(last.ops);
    t.charges.reserve(last.charges);
    t.ins.reserve(last.ins);
    t.outs.reserve(last.outs);
    t.fans.reserve(last.fans);
  }
  t.pending = 0;
  t.pending_first = 0;
  recording = &t;
  run();
  if (t.charges.size() > t.pending_first) emit(OP_CHARGE, nullptr, 0);
  guard.done = true;
}

// ---- Clock ------------------------------------------------------------------------------------------------------
struct clk {
  std::int32_t cycle, short_time;
};
struct clock_frame {
  tpr_cell* c;
  int o, depth, k, i;
  bool waiting;
};

// While a clock analysis is kept (see "Clock analyses kept from run to
// run"): the routing delays its searches read, in order.
std::vector<std::pair<const tpr_iport*, std::int32_t>>* clock_delays = nullptr;
inline void note_clock_delay(const tpr_iport& p) {
  if (clock_delays != nullptr) [[unlikely]]
    clock_delays->push_back({&p, p.est_RD});
}

// A register takes the clock times of its clock input, however its search ended.
void note_register_clock(tpr_cell* c) {
  if (tpr_is_register(c) && !tpr_is_ram(c)) {
    c->clk_cycle_time = c->iport[TPR_CLK].clk_cycle_time;
    c->clk_short_time = c->iport[TPR_CLK].clk_short_time;
  }
}

// Opens the clock search at an output port (see arrival_open).
bool clock_open(tpr_cell* c, int o, int depth, clk* done, std::vector<clock_frame>& stack) {
  ++depth;
  tpr_oport& op = c->oport[o];
  if (tpr_visited(op.visited) || tpr_visited(c->on_path)) {
    *done = tpr_visited(op.visited) ? clk{op.clk_cycle_time, op.clk_short_time} : clk{TPR_INF, TPR_INF};
    note_register_clock(c);
    return true;
  }
  tpr_charge(20);
  c->on_path = tpr_visit_round;
  tpr_charge(3 * c->iport_count);
  stack.push_back({c, o, depth, out_of_register(c, o) ? 2 : 0, 0, false});
  return false;
}

clk min_clk_from_iports(const tpr_cell* c, int o, int k) {
  tpr_charge(8 * c->iport_count);
  clk v{TPR_INF, TPR_INF};
  const std::uint32_t ports = tpr_paths_to(c, o, k);
  for (std::uint32_t m = ports; m != 0; m &= m - 1) {
    const int i = std::countr_zero(m);
    if (i >= c->iport_count) break;
    tpr_charge(10);
    const tpr_iport& p = c->iport[i];
    if (!tpr_visited(p.visited)) tpr_internal("tprslack", 570);
    if (p.clk_cycle_time < v.cycle) v = {p.clk_cycle_time, tpr_add_in_line(p.clk_short_time, tpr_delay(c, i, o))};
  }
  if (v.cycle == TPR_INF) {
    tpr_charge(6 * c->iport_count);
    for (std::uint32_t m = ports; m != 0; m &= m - 1) {
      const int i = std::countr_zero(m);
      if (i >= c->iport_count) break;
      tpr_charge(10);
      const tpr_iport& p = c->iport[i];
      if (!tpr_visited(p.visited)) tpr_internal("tprslack", 592);
      if (p.clk_short_time < v.short_time) v.short_time = tpr_add_in_line(p.clk_short_time, tpr_delay(c, i, o));
    }
  }
  if (out_of_register(c, o) && cut_register(c)) v = {TPR_INF, TPR_INF};
  return v;
}

// The clock period and earliest clock arrival at output port o of c.
clk clock_aux(tpr_cell* root, int root_o, int s, int depth) {
  static std::vector<clock_frame> stack;
  stack.clear();
  clk result{TPR_INF, TPR_INF};
  if (clock_open(root, root_o, depth, &result, stack)) return result;
  while (!stack.empty()) {
    clock_frame& f = stack.back();
    tpr_cell* c = f.c;
    if (f.waiting) {
      tpr_iport& p = c->iport[f.i];
      tpr_charge(10);
      note_clock_delay(p);
      p.clk_cycle_time = result.cycle;
      p.clk_short_time = tpr_add_in_line(result.short_time, p.est_RD);
      visit_in(c, f.i, TPR_TOUCH_CLOCK);
      f.waiting = false;
      ++f.i;
    }
    bool opened = false;
    const std::uint32_t ports = tpr_paths_to(c, f.o, f.k);
    for (f.i = tpr_next_port(ports, f.i); f.i < c->iport_count; f.i = tpr_next_port(ports, f.i + 1)) {
      tpr_iport& p = c->iport[f.i];
      if (tpr_visited(p.visited)) continue;
      clk v{TPR_INF, TPR_INF};
      if (f.i == TPR_PIN && tpr_is_input_pin(c)) {
        v = {tpr_use_src_spec(c, TPR_TCYCLE, s), 0};
      } else if (p.src_cell < 0 || (clear_like(f.i) && !tpr_is_ram(c))) {
        v = {TPR_INF, TPR_INF};
      } else {
        f.waiting = true;
        clk e;
        if (!clock_open(cell_at(p.src_cell), p.src_oport, f.depth, &e, stack)) {
          opened = true;  // f is stale from here on
          break;
        }
        f.waiting = false;
        tpr_charge(10);
        note_clock_delay(p);
        v = {e.cycle, tpr_add_in_line(e.short_time, p.est_RD)};
      }
      p.clk_cycle_time = v.cycle;
      p.clk_short_time = v.short_time;
      visit_in(c, f.i, TPR_TOUCH_CLOCK);
    }
    if (opened) continue;
    clk v = min_clk_from_iports(c, f.o, f.k);
    if (out_of_register(c, f.o)) {
      const std::int32_t t = tpr_use_src_spec(c, TPR_TCYCLE, TPR_SPEC_REGISTER);
      if (t != TPR_INF) v.cycle = t;
      c->iport[TPR_CLK].clk_cycle_time = v.cycle;
      mark(TPR_TOUCH_CLOCK, c, TPR_CLK);
      // A clock taken from a register output runs at half the register's rate.
      v.cycle = v.cycle == TPR_INF || v.cycle > 0x3FFFFFFF ? TPR_INF : 2 * v.cycle;
    }
    tpr_oport& op = c->oport[f.o];
    op.clk_short_time = v.short_time;
    op.clk_cycle_time = v.cycle;
    visit_out(c, f.o, TPR_TOUCH_CLOCK);
    c->on_path = 0;
    note_register_clock(c);
    result = v;
    stack.pop_back();
  }
  return result;
}

// ---- Resets, slack and weights ------------------------------------------------------------------------------------
template <class F>
void each_cell(F&& f) {
  for (auto& cp : tpr_cell_list) f(cp.get());
}

// A new round; the flags are written only when the rounds run out (and in
// the plain full passes).
int reset_flags(int x) {
  tpr_charge(tpr_iport_total + tpr_oport_total);
  if (tpr_touch_all || tpr_visit_round == INT32_MAX) {
    each_cell([](tpr_cell* c) {
      c->on_path = 0;
      for (int i = 0; i < c->iport_count; ++i) c->iport[i].visited = 0;
      for (int o = 0; o < c->oport_count; ++o) c->oport[o].visited = 0;
    });
    tpr_visit_round = 0;
  }
  ++tpr_visit_round;
  return x;
}

int reset_clock(int x) {
  reset_flags(x);
  tpr_charge(4 * (tpr_iport_total + tpr_oport_total));
  each_written(TPR_TOUCH_CLOCK, TPR_TOUCH_KINDS, TPR_TOUCH_KINDS, [](tpr_cell* c, std::uint32_t ports) {
    each_iport_of(c, ports, [](tpr_iport& p) { p.clk_cycle_time = p.clk_short_time = TPR_INF; });
    each_oport_of(c, ports, [](tpr_oport& p) { p.clk_cycle_time = p.clk_short_time = TPR_INF; });
  });
  forget(TPR_TOUCH_CLOCK);
  return x;
}

// A cell with reset times gets the slack TPR_INF, which a cell with no
// slack written holds: the cells with times or slacks are the ones to visit.
void set_slack(int mode) {
  if (mode != 0 && mode != 1) {
    tpr_internal("tprslack", 288);
    return;
  }
  tpr_charge(10 * tpr_iport_total);
  each_written(TPR_TOUCH_SLACK, TPR_TOUCH_TIME, TPR_TOUCH_SLACK, [&](tpr_cell* c, std::uint32_t ports) {
    each_iport_of(c, ports, [&](tpr_iport& p) {
      if (mode == 1) {
        if (p.conn_slack == TPR_NEG_INF) tpr_internal("tprslack", 284);
        if (p.conn_slack != TPR_INF) return;
      }
      p.conn_slack = tpr_sub_in_line(p.req_time, p.est_time);
    });
  });
}

// A slack of TPR_INF lowers no minimum.
void save_min_slack() {
  tpr_charge(4 * tpr_iport_total);
  each_written(TPR_TOUCH_SLACK, TPR_TOUCH_KINDS, TPR_TOUCH_KINDS, [](tpr_cell* c, std::uint32_t ports) {
    each_iport_of(c, ports, [](tpr_iport& p) {
      if (p.conn_slack < p.min_conn_slack) {
        p.min_conn_slack = p.conn_slack;
        if (p.allotted_slack == TPR_INF) p.allotted_slack = 0;
      }
    });
  });
}

// Calls f(cell, ports of `a`, ports of `b`) for every cell with ports in
// either set, every cell and port with tpr_touch_all, in cell order.
template <class F>
void each_written_both(tpr_touch_kind a, tpr_touch_kind b, F&& f) {
  const std::size_t cells = written[a].size();
  const std::uint32_t* wa = written[a].data();
  const std::uint32_t* wb = written[b].data();
  if (tpr_touch_all) {
    for (auto& cp : tpr_cell_list) f(cp.get(), ~0u, ~0u);
    return;
  }
  for (std::size_t id = 0; id < cells; ++id)
    if ((wa[id] | wb[id]) != 0) f(tpr_cell_list[id].get(), wa[id], wb[id]);
}

void reset_time_ports(tpr_cell* c, std::uint32_t ports) {
  each_iport_of(c, ports, [](tpr_iport& p) {
    p.est_time = TPR_NEG_INF;
    p.req_time = TPR_INF;
    p.path_weight = p.path_weight_src = p.path_weight_dst = 0;
  });
  each_oport_of(c, ports, [](tpr_oport& p) {
    p.est_time = TPR_NEG_INF;
    p.req_time = TPR_INF;
    p.path_weight_src = p.path_weight_dst = 0;
  });
}

// A new round of flags, the slacks written reset to TPR_INF and the times
// written to their reset values, all in one walk over the cells (the two
// resets touch different fields of their own ports), and both sets
// forgotten; the work is charged as two walks, the slacks' first.
void reset_slack_and_time() {
  tpr_charge(2 * tpr_iport_total);
  reset_flags(0);
  tpr_charge(7 * tpr_iport_total + 6 * tpr_oport_total);
  each_written_both(TPR_TOUCH_SLACK, TPR_TOUCH_TIME,
                    [](tpr_cell* c, std::uint32_t slack, std::uint32_t time) {
                      each_iport_of(c, slack, [](tpr_iport& p) { p.conn_slack = TPR_INF; });
                      reset_time_ports(c, time);
                    });
  forget(TPR_TOUCH_SLACK);
  forget(TPR_TOUCH_TIME);
}

// The ports with times written join the ports with slacks written, as
// set_slack's walk makes them.
void slack_set_takes_times() {
  std::uint32_t* slack = written[TPR_TOUCH_SLACK].data();
  const std::uint32_t* time = written[TPR_TOUCH_TIME].data();
  for (std::size_t id = 0, cells = written[TPR_TOUCH_SLACK].size(); id < cells; ++id) slack[id] |= time[id];
}

// set_slack(0), then a new round of flags and the times written reset, in
// one walk: a port's slack is taken from its times before they are reset.
void set_slack_then_reset_time() {
  tpr_charge(10 * tpr_iport_total);
  reset_flags(0);
  tpr_charge(7 * tpr_iport_total + 6 * tpr_oport_total);
  slack_set_takes_times();
  each_written_both(
      TPR_TOUCH_SLACK, TPR_TOUCH_TIME, [](tpr_cell* c, std::uint32_t slack, std::uint32_t time) {
        each_iport_of(c, slack, [](tpr_iport& p) { p.conn_slack = tpr_sub_in_line(p.req_time, p.est_time); });
        reset_time_ports(c, time);
      });
  forget(TPR_TOUCH_TIME);
}

// What set_slack(mode) and then save_min_slack do, in one walk: the
// minimum a port keeps is taken from its slack just set.
// With `then_reset`, the walk also does reset_slack_and_time's work: each
// port's slack is reset once its minimum is kept, its times after, and the
// sets are forgotten.
void set_slack_then_save_min(int mode, bool then_reset = false) {
  if (mode != 0 && mode != 1) {
    tpr_internal("tprslack", 288);
    save_min_slack();
    if (then_reset) reset_slack_and_time();
    return;
  }
  tpr_charge(10 * tpr_iport_total);
  tpr_charge(4 * tpr_iport_total);
  if (then_reset) {
    tpr_charge(2 * tpr_iport_total);
    reset_flags(0);
    tpr_charge(7 * tpr_iport_total + 6 * tpr_oport_total);
  }
  slack_set_takes_times();
  each_written_both(TPR_TOUCH_SLACK, TPR_TOUCH_TIME,
                    [&](tpr_cell* c, std::uint32_t slack, std::uint32_t time) {
                      each_iport_of(c, slack, [&](tpr_iport& p) {
                        if (mode == 0 || p.conn_slack == TPR_INF)
                          p.conn_slack = tpr_sub_in_line(p.req_time, p.est_time);
                        else if (p.conn_slack == TPR_NEG_INF)
                          tpr_internal("tprslack", 284);
                        if (p.conn_slack < p.min_conn_slack) {
                          p.min_conn_slack = p.conn_slack;
                          if (p.allotted_slack == TPR_INF) p.allotted_slack = 0;
                        }
                        if (then_reset) p.conn_slack = TPR_INF;
                      });
                      if (then_reset) reset_time_ports(c, time);
                    });
  if (then_reset) {
    forget(TPR_TOUCH_SLACK);
    forget(TPR_TOUCH_TIME);
  }
}

void merge_weight() {
  each_cell([](tpr_cell* c) {
    for (int i = 0; i < c->iport_count; ++i) c->iport[i].path_weight = c->iport[i].path_weight_src + c->iport[i].path_weight_dst;
  });
}

void save_max_weight() {
  each_cell([](tpr_cell* c) {
    for (int i = 0; i < c->iport_count; ++i)
      c->iport[i].max_path_weight = std::max(c->iport[i].max_path_weight, c->iport[i].path_weight);
  });
}

void for_registers(void (*f)(tpr_cell*)) {
  each_cell([&](tpr_cell* c) {
    if (tpr_is_register(c) && !tpr_is_ram(c)) f(c);
  });
}
void for_inputs(void (*f)(tpr_cell*)) {
  each_cell([&](tpr_cell* c) {
    if (tpr_is_input_pin(c)) f(c);
  });
}
void for_outputs(void (*f)(tpr_cell*)) {
  each_cell([&](tpr_cell* c) {
    if (tpr_is_output_pin(c)) f(c);
  });
}

int pass_spec = 0;  // the spec index of the current pass

void tco_pass(int s) {
  pass_spec = s;
  search(PH_TCO_ARR_A, s, [] {
    for_registers([](tpr_cell* c) {
      if (tpr_is_output_pin(c)) arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TCO_A);
      arrival(c, TPR_REG_OUT, pass_spec, 0, A_TCO_A);
    });
  });
  search(PH_TCO_ARR_B, s, [] { for_outputs([](tpr_cell* c) { arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TCO_B); }); });
  reset_flags(0);
  search(PH_TCO_REQ_B, s, [] { for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, pass_spec, 0, Q_TCO_B); }); });
  search(PH_TCO_REQ_A, s, [] { for_registers([](tpr_cell* c) { requirement(c, TPR_CLK, pass_spec, 0, Q_TCO_A); }); });
}

void tpd_pass(int s) {
  pass_spec = s;
  search(PH_TPD_ARR, s, [] { for_outputs([](tpr_cell* c) { arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TPD); }); });
  reset_flags(0);
  search(PH_TPD_REQ, s, [] { for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, pass_spec, 0, Q_TPD); }); });
}

}  // namespace

namespace {

// ---- Clock analyses kept from run to run ------------------------------------------------------------------
// Of all a clock analysis reads, only the routing delays can change while a
// replay scope lives: which ports it visits and in what order, what it
// writes and the work it charges follow from the netlist, the paths, the
// specs and the delays it reads.  So the last whole run inside the scope is
// kept (the delays it read, its charges in order, the ports it stamped),
// and a later run that would read the same delays is left out: the ports
// and registers hold the clock times it would write, and the written-port
// set the ports it would mark.  Its work is charged as the whole run
// charged it, the visit round advanced by its one round, and the ports it
// visits stamped with that round.
struct kept_clock_run {
  bool valid = false;
  std::vector<std::pair<const tpr_iport*, std::int32_t>> delays;
  std::vector<std::int32_t> charges;
  std::vector<std::int64_t> charged;  // their running sums
  std::vector<std::int32_t*> stamps;  // the visit stamps of the ports the run visits
  std::int32_t round = 0;             // the visit round of the last run left out, else 0
};
kept_clock_run kept_clock;

void forget_kept_clock() { kept_clock = kept_clock_run{}; }

void running_sums(const std::vector<std::int32_t>& charges, std::vector<std::int64_t>& sums) {
  sums.resize(charges.size());
  std::int64_t sum = 0;
  for (std::size_t j = 0; j < charges.size(); ++j) sums[j] = sum += charges[j];
}

// Charges `n` charges whose running sums are `sums` as one by one: the
// counter runs out, and is refilled, at the same charges.
void charge_as_made(const std::int64_t* sums, std::size_t n) {
  std::size_t from = 0;  // the first charge not yet made
  while (from < n) {
    const std::int64_t before = from == 0 ? 0 : sums[from - 1];
    // The first charge after which the counter is below 0.
    const std::int64_t* at = std::upper_bound(sums + from, sums + n, before + tpr_advance_clock_count);
    if (at == sums + n) {
      tpr_advance_clock_count -= sums[n - 1] - before;
      return;
    }
    tpr_advance_clock_count -= *at - before;
    tpr_charge_spent();
    from = static_cast<std::size_t>(at - sums) + 1;
  }
}

void write_clock_stamps() {
  for (std::int32_t* s : kept_clock.stamps) *s = kept_clock.round;
}

// Leaves the run out where it would repeat the kept one.
bool skip_clock_run() {
  kept_clock.round = 0;
  if (!kept_clock.valid || replay_depth == 0 || tpr_touch_all || tpr_charge_log != nullptr ||
      tpr_visit_round >= INT32_MAX - 1)
    return false;
  for (const auto& [p, rd] : kept_clock.delays)
    if (p->est_RD != rd) return false;
  charge_as_made(kept_clock.charged.data(), kept_clock.charged.size());
  ++tpr_visit_round;
  kept_clock.round = tpr_visit_round;
  write_clock_stamps();
  return true;
}

void run_clock() {
  reset_clock(0);
  each_cell([](tpr_cell* c) {
    tpr_charge(2);
    if (!tpr_is_register(c) || tpr_is_ram(c)) return;
    clock_aux(c, tpr_is_output_pin(c) ? TPR_PIN_OUT : TPR_REG_OUT, 0, 0);
  });
}

// A whole run, kept where it is inside a replay scope.
void run_and_keep_clock() {
  kept_clock.valid = false;
  kept_clock.delays.clear();
  kept_clock.charges.clear();
  kept_clock.stamps.clear();
  struct logging {  // a run left by an exception is not kept
    std::int64_t errors = tpr_internal_count;
    bool done = false;
    logging() {
      tpr_charge_log = &kept_clock.charges;
      clock_delays = &kept_clock.delays;
    }
    ~logging() {
      tpr_charge_log = nullptr;
      clock_delays = nullptr;
    }
  } log;
  run_clock();
  if (tpr_internal_count != log.errors) return;
  each_written(TPR_TOUCH_CLOCK, TPR_TOUCH_KINDS, TPR_TOUCH_KINDS, [](tpr_cell* c, std::uint32_t ports) {
    each_iport_of(c, ports, [](tpr_iport& p) {
      if (tpr_visited(p.visited)) kept_clock.stamps.push_back(&p.visited);
    });
    each_oport_of(c, ports, [](tpr_oport& p) {
      if (tpr_visited(p.visited)) kept_clock.stamps.push_back(&p.visited);
    });
  });
  running_sums(kept_clock.charges, kept_clock.charged);
  kept_clock.valid = true;
}

}  // namespace

int tpr_compute_clock(int x) {
  if (skip_clock_run()) return x;
  if (replay_depth > 0 && !tpr_touch_all && tpr_charge_log == nullptr)
    run_and_keep_clock();
  else
    run_clock();
  return x;
}

namespace {

// The four analyses, each starting from reset slacks and times and ending
// with the slack of its last pass.  A round of them keeps each port's least
// slack after each analysis, and resets for the next in the same walk: an
// analysis `reset` is started from the resets the one before made.
enum analysis_end { SLACK_SET, LEAST_KEPT, NEXT_RESET };
struct analysis_run {
  bool reset = false;
  analysis_end end = SLACK_SET;
};

void start_analysis(analysis_run run) {
  if (!run.reset) reset_slack_and_time();
}
void finish_analysis(int mode, analysis_run run) {
  if (run.end == SLACK_SET) {
    set_slack(mode);
  } else {
    set_slack_then_save_min(mode, run.end == NEXT_RESET);
  }
}

void analyse_tpd(analysis_run run) {
  start_analysis(run);
  tpd_pass(TPR_SPEC_OUTPUT);
  set_slack_then_reset_time();
  tpd_pass(TPR_SPEC_INPUT);
  finish_analysis(1, run);
}

void analyse_tsu(analysis_run run) {
  start_analysis(run);
  search(PH_TSU_ARR, TPR_SPEC_INPUT,
         [] { for_registers([](tpr_cell* c) { arrival(c, TPR_REG_SETUP, TPR_SPEC_INPUT, 0, A_TSU); }); });
  reset_flags(0);
  search(PH_TSU_REQ, TPR_SPEC_INPUT,
         [] { for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, TPR_SPEC_INPUT, 0, Q_TSU); }); });
  finish_analysis(0, run);
}

void analyse_tco(analysis_run run) {
  start_analysis(run);
  tco_pass(TPR_SPEC_OUTPUT);
  set_slack_then_reset_time();
  tco_pass(TPR_SPEC_INPUT);
  finish_analysis(1, run);
}

void analyse_tcycle(analysis_run run) {
  start_analysis(run);
  search(PH_CYCLE_ARR, TPR_SPEC_REGISTER,
         [] { for_registers([](tpr_cell* c) { arrival(c, TPR_REG_SETUP, TPR_SPEC_REGISTER, 0, A_TCYCLE); }); });
  reset_flags(0);
  search(PH_CYCLE_REQ, TPR_SPEC_REGISTER,
         [] { for_registers([](tpr_cell* c) { requirement(c, TPR_CLK, TPR_SPEC_REGISTER, 0, Q_TCYCLE); }); });
  finish_analysis(0, run);
}

// ---- Rounds kept from round to round
// --------------------------------------------------------------------------- A guide run's slack rounds
// replay the same sixteen tapes; between two rounds only the routing delays that tpr_allocate_slack moved
// change, and with them a few percent of the values written.  So a replayed round is kept: each write step's
// value in one array, indexed by the step's place in the round, with the steps whose values it reads.  A
// later round then recomputes only the steps reading a routing delay or a clock time that changed and, in
// step order, the steps reading a value that changed; it lowers the least slacks only of the ports whose
// slack moved, and charges the work counter and advances the visit round as the whole round would.  The ports
// themselves are written once, when the scope ends (or before a round that is replayed in full): the values,
// visit stamps and slacks a whole last round leaves. A round is replayed in full, and kept again, when the
// counter would run out inside it, with tpr_touch_all, near the end of the visit rounds, or when a first-pass
// slack would report an internal error.
struct round_tape {
  int id, s, analysis, pass;
};
constexpr round_tape kRound[] = {
    {PH_TPD_ARR, TPR_SPEC_OUTPUT, 0, 0},     {PH_TPD_REQ, TPR_SPEC_OUTPUT, 0, 0},
    {PH_TPD_ARR, TPR_SPEC_INPUT, 0, 1},      {PH_TPD_REQ, TPR_SPEC_INPUT, 0, 1},
    {PH_TSU_ARR, TPR_SPEC_INPUT, 1, 0},      {PH_TSU_REQ, TPR_SPEC_INPUT, 1, 0},
    {PH_TCO_ARR_A, TPR_SPEC_OUTPUT, 2, 0},   {PH_TCO_ARR_B, TPR_SPEC_OUTPUT, 2, 0},
    {PH_TCO_REQ_B, TPR_SPEC_OUTPUT, 2, 0},   {PH_TCO_REQ_A, TPR_SPEC_OUTPUT, 2, 0},
    {PH_TCO_ARR_A, TPR_SPEC_INPUT, 2, 1},    {PH_TCO_ARR_B, TPR_SPEC_INPUT, 2, 1},
    {PH_TCO_REQ_B, TPR_SPEC_INPUT, 2, 1},    {PH_TCO_REQ_A, TPR_SPEC_INPUT, 2, 1},
    {PH_CYCLE_ARR, TPR_SPEC_REGISTER, 3, 0}, {PH_CYCLE_REQ, TPR_SPEC_REGISTER, 3, 0}};
constexpr int kRoundTapes = static_cast<int>(std::size(kRound));
constexpr int kLastAnalysis = 3;  // the cycle analysis, whose times and slacks a round leaves in the ports

bool is_arrival(op_kind k) { return k >= A_OUT_CYCLE_REG && k <= A_OUT_MAX; }
bool writes_iport(op_kind k) {
  return (k >= A_IN_FROM && k <= A_IN_LOOP) || k == R_IN_SETUP || k == R_IN_MIN;
}
struct kept_rounds {
  bool built = false;                 // the steps, operands and slack entries are known
  bool valid = false;                 // `val` holds the last round's values
  bool ports_stale = false;           // the last round was not written into the ports
  std::vector<std::int32_t> charges;  // the charges a round makes after its clock analysis, in order
  std::vector<std::int64_t> charged;  // and their running sums
  std::int32_t visits = 0;            // and the visit rounds it starts
  std::int32_t last_start = 0;        // the visit round before the last round's analyses
  std::int32_t base[kRoundTapes + 1] = {};
  std::int32_t stamp[kRoundTapes] = {};  // a tape's visit round, from the round's start
  std::vector<const op*> step;
  std::vector<std::uint8_t> step_tape;
  std::vector<tw> val;
  std::vector<std::int32_t> opnd_first, opnd;  // the writers of each step's operands (-1: none)
  std::vector<std::int32_t> dep_first, dep;    // the steps reading each step's value
  std::vector<std::int32_t> entry_of;          // the slack entry a step writes a time of, or -1
  struct entry {
    tpr_iport* p;
    std::int32_t est[2], req[2];  // per pass, the steps writing the port's times (-1: reset)
    std::uint8_t analysis;
    bool dirty;
  };
  std::vector<entry> entries;
  std::vector<tpr_iport*> rd_port;  // the ports whose routing delay some step reads
  std::vector<std::int32_t> rd_last, rd_first, rd_dep;
  std::vector<std::int32_t> volatile_steps;  // the steps reading a register's clock times
  std::vector<std::uint64_t> dirty;
  std::vector<std::int32_t> dirty_entries;
  // While building: the latest writer of each port's arrival and requirement,
  // each port's slack entry in the analysis under way, and the readers of
  // each port's routing delay.
  std::vector<std::int32_t> est_w, req_w, entry_at, rd_at;
  std::vector<std::pair<std::int32_t, std::int32_t>> rd_pairs;  // (port, step)
  // The capture of the round under way.
  int next = 0;
  bool failed = false;
  std::int64_t errors0 = 0;
  std::int32_t start0 = 0;
};
kept_rounds kept;

void forget_kept() { kept = kept_rounds{}; }

const tape& tape_of(int t) { return tapes[kRound[t].id][kRound[t].s]; }

// The structure of tape `ti`'s steps: their operands' writers, the routing
// delays and clock times they read, and the slack entries they write.
void build_tape(int ti, const tape& t) {
  const round_tape& rt = kRound[ti];
  if (rt.pass == 0 && (ti == 0 || kRound[ti - 1].analysis != rt.analysis))
    std::fill(kept.entry_at.begin(), kept.entry_at.end(), -1);
  const op* const ops = t.ops.begin();
  for (std::size_t k = 0; k < t.ops.size(); ++k) {
    const op& x = ops[k];
    const auto g = static_cast<std::int32_t>(kept.step.size());
    kept.step.push_back(&x);
    kept.step_tape.push_back(static_cast<std::uint8_t>(ti));
    kept.opnd_first.push_back(static_cast<std::int32_t>(kept.opnd.size()));
    kept.entry_of.push_back(-1);
    tpr_cell* c = x.c;
    const int cell = x.cell;
    auto reads = [&](std::int32_t w) {
      if (w < 0) kept.failed = true;
      kept.opnd.push_back(w);
    };
    auto reads_rd = [&](int in_cell, int port) {
      kept.rd_pairs.push_back({static_cast<std::int32_t>(port_key(in_cell, port, true)), g});
    };
    switch (x.kind) {
      case OP_CHARGE:
        continue;
      case A_IN_FROM:
        reads(kept.est_w[static_cast<std::size_t>(x.first)]);
        reads_rd(cell, x.port);
        break;
      case A_IN_LOOP:
        reads_rd(cell, x.port);
        break;
      case A_OUT_MAX:
        for (const in_operand* in = t.ins.begin() + x.first; in != t.ins.begin() + x.first + x.count; ++in)
          reads(kept.est_w[port_key(cell, static_cast<int>(in->p - c->iport), true)]);
        break;
      case R_IN_MIN:
        for (const out_operand* out = t.outs.begin() + x.first; out != t.outs.begin() + x.first + x.count;
             ++out)
          reads(kept.req_w[port_key(cell, static_cast<int>(out->p - c->oport), false)]);
        break;
      case R_OUT_END:
        for (const fan_operand* fan = t.fans.begin() + x.first; fan != t.fans.begin() + x.first + x.count;
             ++fan) {
          if (fan->kind == FAN_SELF) {
            kept.opnd.push_back(-1);
            continue;
          }
          if (fan->kind == FAN_FROM)
            reads(kept.req_w[static_cast<std::size_t>(fan->key)]);
          else
            kept.opnd.push_back(-1);
          kept.rd_pairs.push_back({fan->key, g});
        }
        break;
      case A_OUT_CYCLE_REG:
      case A_IN_CYCLE_SELF:
        kept.volatile_steps.push_back(g);
        break;
      case R_OUT_DST_SPEC:
        if (x.a == TPR_TSU) kept.volatile_steps.push_back(g);
        break;
      default:
        break;
    }
    const std::size_t key = port_key(cell, x.port, writes_iport(x.kind));
    (is_arrival(x.kind) ? kept.est_w : kept.req_w)[key] = g;
    if (!writes_iport(x.kind)) continue;
    std::int32_t& e = kept.entry_at[key];
    if (e < 0) {
      e = static_cast<std::int32_t>(kept.entries.size());
      kept.entries.push_back(
          {&c->iport[x.port], {-1, -1}, {-1, -1}, static_cast<std::uint8_t>(rt.analysis), false});
    }
    kept_rounds::entry& en = kept.entries[static_cast<std::size_t>(e)];
    (is_arrival(x.kind) ? en.est : en.req)[rt.pass] = g;
    kept.entry_of[static_cast<std::size_t>(g)] = e;
  }
}

// Where the replay of tape t, the next of the round, keeps its steps' values;
// null where the round cannot be kept.
tw* capture_tape(const tape& t) {
  if (kept.failed || kept.next >= kRoundTapes || &t != &tape_of(kept.next)) {
    kept.failed = true;
    return nullptr;
  }
  const int ti = kept.next++;
  kept.stamp[ti] = tpr_visit_round - kept.start0;
  if (!kept.built) {
    kept.base[ti] = static_cast<std::int32_t>(kept.step.size());
    build_tape(ti, t);
    kept.base[ti + 1] = static_cast<std::int32_t>(kept.step.size());
    kept.val.resize(kept.step.size());
  }
  return kept.val.data() + kept.base[ti];
}

void begin_capture() {
  capturing = false;
  if (replay_depth == 0 || tpr_touch_all) return;
  for (int t = 0; t < kRoundTapes; ++t)
    if (tape_of(t).state != tape::READY) return;
  if (!kept.built) {
    const std::size_t keys = tpr_cell_list.size() * 32;
    kept = kept_rounds{};
    kept.est_w.assign(keys, -1);
    kept.req_w.assign(keys, -1);
    kept.entry_at.assign(keys, -1);
    std::size_t steps = 0, operands = 0;
    std::size_t charges = 0;
    for (int t = 0; t < kRoundTapes; ++t) {
      const tape& tp = tape_of(t);
      charges += tp.charges.size();
      steps += tp.ops.size();
      operands += tp.ins.size() + tp.outs.size() + tp.fans.size() + tp.ops.size();
    }
    kept.step.reserve(steps);
    kept.step_tape.reserve(steps);
    kept.opnd_first.reserve(steps + 1);
    kept.entry_of.reserve(steps);
    kept.val.reserve(steps);
    kept.opnd.reserve(operands);
    kept.entries.reserve(steps / 2);
    kept.rd_pairs.reserve(operands / 2);
    // The round's charges are mostly its tapes'; a replay appends them in runs.
    kept.charges.reserve(charges + charges / 4);
  }
  kept.valid = false;
  kept.next = 0;
  kept.failed = false;
  kept.charges.clear();
  tpr_charge_log = &kept.charges;
  kept.errors0 = tpr_internal_count;
  kept.start0 = tpr_visit_round;
  capturing = true;
}

// The readers of each step's value, and of each port's routing delay, as
// lists.
void finish_build() {
  const std::size_t steps = kept.step.size();
  kept.opnd_first.push_back(static_cast<std::int32_t>(kept.opnd.size()));
  kept.dep_first.assign(steps + 1, 0);
  for (const std::int32_t w : kept.opnd)
    if (w >= 0) ++kept.dep_first[static_cast<std::size_t>(w) + 1];
  for (std::size_t g = 0; g < steps; ++g) kept.dep_first[g + 1] += kept.dep_first[g];
  kept.dep.assign(static_cast<std::size_t>(kept.dep_first[steps]), 0);
  std::vector<std::int32_t> fill(kept.dep_first.begin(), kept.dep_first.end() - 1);
  for (std::size_t g = 0; g < steps; ++g)
    for (auto j = kept.opnd_first[g]; j < kept.opnd_first[g + 1]; ++j)
      if (const std::int32_t w = kept.opnd[static_cast<std::size_t>(j)]; w >= 0)
        kept.dep[static_cast<std::size_t>(fill[static_cast<std::size_t>(w)]++)] =
            static_cast<std::int32_t>(g);
  // Routing delays: one list per port read, in cell and port order, so that
  // a round's look at them walks the cells in order.
  const std::size_t keys = kept.est_w.size();
  std::vector<std::int32_t> count(keys, 0);
  for (const auto& [key, g] : kept.rd_pairs) ++count[static_cast<std::size_t>(key)];
  kept.rd_at.assign(keys, -1);
  kept.rd_first.assign(1, 0);
  for (std::size_t key = 0; key < keys; ++key) {
    if (count[key] == 0) continue;
    kept.rd_at[key] = static_cast<std::int32_t>(kept.rd_port.size());
    tpr_iport* p = &tpr_cell_list[key / 32]->iport[key % 32];
    kept.rd_port.push_back(p);
    kept.rd_last.push_back(p->est_RD);
    kept.rd_first.push_back(kept.rd_first.back() + count[key]);
  }
  kept.rd_dep.assign(kept.rd_pairs.size(), 0);
  std::vector<std::int32_t> at(kept.rd_first.begin(), kept.rd_first.end() - 1);
  for (const auto& [key, g] : kept.rd_pairs)
    kept.rd_dep[static_cast<std::size_t>(
        at[static_cast<std::size_t>(kept.rd_at[static_cast<std::size_t>(key)])]++)] = g;
  kept.dirty.assign((steps + 63) / 64, 0);
  kept.est_w = {};
  kept.req_w = {};
  kept.entry_at = {};
  kept.rd_at = {};
  kept.rd_pairs = {};
  kept.built = true;
}

void end_capture() {
  if (!capturing) return;
  capturing = false;
  tpr_charge_log = nullptr;
  const bool whole = !kept.failed && kept.next == kRoundTapes && tpr_internal_count == kept.errors0;
  if (!kept.built) {
    if (!whole) {
      forget_kept();
      return;
    }
    finish_build();
  } else if (whole) {
    // The routing delays the round read.
    for (std::size_t r = 0; r < kept.rd_port.size(); ++r) kept.rd_last[r] = kept.rd_port[r]->est_RD;
  }
  kept.ports_stale = false;
  kept.valid = whole && tpr_visit_round > kept.start0;
  running_sums(kept.charges, kept.charged);
  kept.visits = tpr_visit_round - kept.start0;
}

// A step's value from the values it reads, as the replay makes it.
tw evaluate(std::size_t g) {
  const op& x = *kept.step[g];
  const tape& t = tape_of(kept.step_tape[g]);
  const std::int32_t* w = kept.opnd.data() + kept.opnd_first[g];
  tpr_cell* c = x.c;
  switch (x.kind) {
    case A_OUT_CYCLE_REG:
      return {cycle_register_arrival(c, x.port, x.a != 0), 0};
    case A_IN_FROM: {
      const tpr_iport& p = c->iport[x.port];
      const tw& from = kept.val[static_cast<std::size_t>(w[0])];
      return {tpr_add_in_line(from.time, p.est_RD), from.weight + p.conn_weight};
    }
    case A_IN_LOOP: {
      const tpr_iport& p = c->iport[x.port];
      return {tpr_add_in_line(TPR_NEG_INF, p.est_RD), p.conn_weight};
    }
    case A_IN_CYCLE_SELF:
      return {cycle_self_arrival(c), 0};
    case A_OUT_MAX: {
      tw best{TPR_NEG_INF, 0};
      const in_operand* in = t.ins.begin() + x.first;
      for (int j = 0; j < x.count; ++j) {
        const tw& v = kept.val[static_cast<std::size_t>(w[j])];
        const std::int32_t time = tpr_add_in_line(v.time, in[j].delay);
        if (time >= best.time) best.time = time;
        best.weight = std::max(best.weight, v.weight);
      }
      if (out_of_register(c, x.port) && cut_register(c)) best = {TPR_NEG_INF, 0};
      return best;
    }
    case R_OUT_END: {
      tw v{TPR_INF, 0};
      const fan_operand* fan = t.fans.begin() + x.first;
      for (int j = 0; j < x.count; ++j) {
        const tpr_iport& d = *fan[j].d;
        if (fan[j].kind == FAN_FROM) {
          const tw& r = kept.val[static_cast<std::size_t>(w[j])];
          take(v, {tpr_sub_in_line(r.time, d.est_RD), r.weight + d.conn_weight});
        } else if (fan[j].kind == FAN_LOOP) {
          take(v, {tpr_sub_in_line(TPR_INF, d.est_RD), d.conn_weight});
        } else {
          take(v, {cycle_self_requirement(c), 0});
        }
      }
      return v;
    }
    case R_OUT_DST_SPEC:  // the setup analysis's end is the clock's earliest arrival
      return x.a == TPR_TSU ? tw{c->clk_short_time, 0} : kept.val[g];
    case R_IN_MIN: {
      tw best{TPR_INF, 0};
      const out_operand* out = t.outs.begin() + x.first;
      for (int j = 0; j < x.count; ++j) {
        const tw& v = kept.val[static_cast<std::size_t>(w[j])];
        const std::int32_t time = tpr_add_in_line(v.time, out[j].neg_delay);
        if (time <= best.time) best.time = time;
        best.weight = std::max(best.weight, v.weight);
      }
      if (tpr_cut_clear_preset && clear_like(x.port) && !tpr_is_ram(c)) best = {TPR_INF, 0};
      if (x.b != 0) best.weight = 0;
      return best;
    }
    default:
      return kept.val[g];  // the values no round changes
  }
}

std::int32_t kept_time(std::int32_t g, std::int32_t reset) {
  return g < 0 ? reset : kept.val[static_cast<std::size_t>(g)].time;
}
// The slack an analysis's last walk gives the entry's port, as the walks
// after its passes make it: a second pass's slack only where the first left
// none.  False where the first pass's slack is TPR_NEG_INF, which the walk
// reports as an internal error.
bool entry_slack(const kept_rounds::entry& e, std::int32_t* slack) {
  const bool two_passes = e.analysis == 0 || e.analysis == 2;
  const bool first = e.est[0] >= 0 || e.req[0] >= 0;
  std::int32_t s =
      first ? tpr_sub_in_line(kept_time(e.req[0], TPR_INF), kept_time(e.est[0], TPR_NEG_INF)) : TPR_INF;
  if (two_passes) {
    if (s == TPR_NEG_INF) return false;
    if (s == TPR_INF) s = tpr_sub_in_line(kept_time(e.req[1], TPR_INF), kept_time(e.est[1], TPR_NEG_INF));
  }
  *slack = s;
  return true;
}

// Charges the kept round's charges as the round would, one by one: the
// counter runs out, and is refilled, at the same charges.
void charge_kept_round() { charge_as_made(kept.charged.data(), kept.charged.size()); }

void mark_dirty(std::int32_t g) {
  kept.dirty[static_cast<std::size_t>(g) >> 6] |= std::uint64_t{1} << (g & 63);
}

// A round from the kept one; false, with the ports and least slacks
// untouched, where the round must be replayed in full.
bool kept_round() {
  if (!kept.valid || replay_depth == 0 || tpr_touch_all || tpr_visit_round >= INT32_MAX - kept.visits - 1)
    return false;
  for (std::size_t r = 0; r < kept.rd_port.size(); ++r) {
    const std::int32_t rd = kept.rd_port[r]->est_RD;
    if (rd == kept.rd_last[r]) continue;
    kept.rd_last[r] = rd;
    for (auto j = kept.rd_first[r]; j < kept.rd_first[r + 1]; ++j)
      mark_dirty(kept.rd_dep[static_cast<std::size_t>(j)]);
  }
  for (const std::int32_t g : kept.volatile_steps) mark_dirty(g);
  // In step order: a step reads only steps before it.
  kept.dirty_entries.clear();
  for (std::size_t wi = 0; wi < kept.dirty.size(); ++wi) {
    while (kept.dirty[wi] != 0) {
      const int b = std::countr_zero(kept.dirty[wi]);
      kept.dirty[wi] &= kept.dirty[wi] - 1;
      const std::size_t g = wi * 64 + static_cast<std::size_t>(b);
      const tw v = evaluate(g);
      tw& old = kept.val[g];
      if (v.time == old.time && v.weight == old.weight) continue;
      old = v;
      for (auto j = kept.dep_first[g]; j < kept.dep_first[g + 1]; ++j)
        mark_dirty(kept.dep[static_cast<std::size_t>(j)]);
      if (const std::int32_t e = kept.entry_of[g];
          e >= 0 && !kept.entries[static_cast<std::size_t>(e)].dirty) {
        kept.entries[static_cast<std::size_t>(e)].dirty = true;
        kept.dirty_entries.push_back(e);
      }
    }
  }
  // The values are this round's either way; a slack that the walk reports
  // sends the round to the full replay, which keeps it again.
  bool whole = true;
  for (const std::int32_t e : kept.dirty_entries) {
    std::int32_t s;
    if (!entry_slack(kept.entries[static_cast<std::size_t>(e)], &s)) whole = false;
  }
  if (!whole) {
    for (const std::int32_t e : kept.dirty_entries) kept.entries[static_cast<std::size_t>(e)].dirty = false;
    return false;
  }
  // A slack that did not move lowered its least slack already.
  for (const std::int32_t e : kept.dirty_entries) {
    kept_rounds::entry& en = kept.entries[static_cast<std::size_t>(e)];
    en.dirty = false;
    std::int32_t s;
    entry_slack(en, &s);
    if (s < en.p->min_conn_slack) {
      en.p->min_conn_slack = s;
      if (en.p->allotted_slack == TPR_INF) en.p->allotted_slack = 0;
    }
  }
  kept.last_start = tpr_visit_round;
  charge_kept_round();
  tpr_visit_round += kept.visits;
  kept.ports_stale = true;
  return true;
}

// Writes into the ports what the last round, made in full, would have left:
// the visit stamps of every tape, the reset times and slacks of the ports
// every analysis but the last wrote, the last analysis's times and slacks.
void write_kept_round() {
  if (!kept.ports_stale) return;
  kept.ports_stale = false;
  for (int t = 0; t < kRoundTapes; ++t) {
    const std::int32_t stamp = kept.last_start + kept.stamp[t];
    for (auto g = kept.base[t]; g < kept.base[t + 1]; ++g) {
      const op& x = *kept.step[static_cast<std::size_t>(g)];
      if (x.kind == OP_CHARGE) continue;
      if (writes_iport(x.kind)) {
        x.c->iport[x.port].visited = stamp;
      } else {
        x.c->oport[x.port].visited = stamp;
      }
    }
  }
  for (std::size_t g = 0; g < kept.step.size(); ++g) {
    const op& x = *kept.step[g];
    if (x.kind == OP_CHARGE) continue;
    if (writes_iport(x.kind)) {
      tpr_iport& p = x.c->iport[x.port];
      p.est_time = TPR_NEG_INF;
      p.req_time = TPR_INF;
      p.path_weight = p.path_weight_src = p.path_weight_dst = 0;
      p.conn_slack = TPR_INF;
    } else {
      tpr_oport& p = x.c->oport[x.port];
      p.est_time = TPR_NEG_INF;
      p.req_time = TPR_INF;
      p.path_weight_src = p.path_weight_dst = 0;
    }
  }
  for (int t = 0; t < kRoundTapes; ++t) {
    if (kRound[t].analysis != kLastAnalysis) continue;
    for (auto g = kept.base[t]; g < kept.base[t + 1]; ++g) {
      const op& x = *kept.step[static_cast<std::size_t>(g)];
      if (x.kind == OP_CHARGE) continue;
      const tw& v = kept.val[static_cast<std::size_t>(g)];
      if (writes_iport(x.kind)) {
        tpr_iport& p = x.c->iport[x.port];
        if (is_arrival(x.kind))
          p.est_time = v.time, p.path_weight_src = v.weight;
        else
          p.req_time = v.time, p.path_weight_dst = v.weight;
      } else {
        tpr_oport& p = x.c->oport[x.port];
        if (is_arrival(x.kind))
          p.est_time = v.time, p.path_weight_src = v.weight;
        else
          p.req_time = v.time, p.path_weight_dst = v.weight;
      }
    }
  }
  for (const kept_rounds::entry& e : kept.entries)
    if (e.analysis == kLastAnalysis) e.p->conn_slack = tpr_sub_in_line(e.p->req_time, e.p->est_time);
  // A clock analysis left out after the round stamped its ports later.
  if (kept_clock.round > kept.last_start) write_clock_stamps();
}

}  // namespace

void tpr_compute_tpd() { analyse_tpd({}); }
void tpr_compute_tsu() { analyse_tsu({}); }
void tpr_compute_tco() { analyse_tco({}); }
void tpr_compute_tcycle() { analyse_tcycle({}); }

void tpr_compute_slack() {
  tpr_compute_clock(0);
  if (kept_round()) return;
  write_kept_round();
  begin_capture();
  analyse_tpd({false, NEXT_RESET});
  analyse_tsu({true, NEXT_RESET});
  analyse_tco({true, NEXT_RESET});
  analyse_tcycle({true, LEAST_KEPT});
  end_capture();
}

void tpr_compute_path_weight() {
  tpr_compute_tpd();
  merge_weight();
  save_max_weight();
  tpr_compute_clock(0);
  tpr_compute_tsu();
  merge_weight();
  save_max_weight();
  tpr_compute_tco();
  merge_weight();
  save_max_weight();
  tpr_compute_tcycle();
  merge_weight();
  save_max_weight();
}

void tpr_touch_forget() {
  for (auto& w : written) w.assign(tpr_cell_list.size(), 0);
}
