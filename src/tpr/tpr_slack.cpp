// Arrival, required times and slack of the guide: a clock analysis gives
// every register its clock period and clock arrival; four path analyses
// (Tpd, Tsu, Tco, Tcycle) compute an arrival time and a required time at
// every input port and store their difference as the connection's slack,
// with path weights.  Each analysis is a depth-first search with memo over
// the ports; a cell met again through a loop contributes no arrival and no
// requirement, which cuts combinational loops.

#include <algorithm>

#include "tpr/tpr_internal.h"

namespace {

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
std::int32_t neg(std::int32_t v) { return tpr_sub(0, v); }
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

}  // namespace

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
tw arrival(tpr_cell* c, int o, int s, int depth, arrival_mode m);

void visit_iports(tpr_cell* c, int o, int k, int start, int r, int s, int depth, arrival_mode m) {
  if (depth > 1 && start == 0 && out_of_register(c, o)) tpr_internal("tprslack", 744);
  tpr_charge(4 * c->iport_count);
  for (int i = 0; i < c->iport_count; ++i) {
    tpr_iport& p = c->iport[i];
    if (p.visited || !tpr_has_path(c, i, o, k)) continue;
    tw v{TPR_NEG_INF, 0};
    if (i == start && i == TPR_PIN && tpr_is_input_pin(c)) {
      v = {neg(tpr_use_src_spec(c, r, s)), 0};
    } else if (p.src_cell < 0 || (tpr_cut_clear_preset && clear_like(i))) {
      v = {TPR_NEG_INF, 0};
    } else if (r == TPR_TCYCLE && p.src_cell == c->cell_id && (p.src_oport == 1 || p.src_oport == 3) &&
               tpr_is_register(c)) {
      if (p.src_oport != 1) tpr_internal("tprslack", 780);
      v = {tpr_add(neg(c->clk_cycle_time), tpr_delay(c, TPR_CLK, TPR_REG_SETUP) - tpr_delay(c, TPR_CLK, TPR_REG_OUT)), 0};
    } else {
      const tw e = arrival(cell_at(p.src_cell), p.src_oport, s, depth, m);
      tpr_charge(10);
      v = {tpr_add(e.time, p.est_RD), e.weight + p.conn_weight};
    }
    p.est_time = v.time;
    p.path_weight_src = v.weight;
    p.visited = 1;
  }
}

tw max_from_iports(const tpr_cell* c, int o, int k) {
  tpr_charge(16 * c->iport_count);
  tw best{TPR_NEG_INF, 0};
  for (int i = 0; i < c->iport_count; ++i) {
    if (!tpr_has_path(c, i, o, k)) continue;
    const tpr_iport& p = c->iport[i];
    if (!p.visited) tpr_internal("tprslack", 827);
    const std::int32_t t = tpr_add(p.est_time, tpr_delay(c, i, o));
    if (t >= best.time) best.time = t;
    best.weight = std::max(best.weight, p.path_weight_src);
  }
  if (out_of_register(c, o) && cut_register(c)) best = {TPR_NEG_INF, 0};
  return best;
}

tw arrival(tpr_cell* c, int o, int s, int depth, arrival_mode m) {
  ++depth;
  tpr_oport& op = c->oport[o];
  if (op.visited) return {op.est_time, op.path_weight_src};
  if (m == A_TCYCLE && depth > 1 && out_of_register(c, o)) {
    tpr_charge(10);
    const bool clocked = c->iport[TPR_CLK].src_cell >= 0 && (c->path[TPR_CLK] & (1 << o));
    op.est_time = clocked ? tpr_add(neg(c->clk_cycle_time), tpr_delay(c, TPR_CLK, o)) : TPR_NEG_INF;
    op.path_weight_src = 0;
    op.visited = 1;
    return {op.est_time, 0};
  }
  if (m == A_TCO_B && out_of_register(c, o)) {  // tco_est_a gave every register output its arrival
    tpr_internal("tprslack", 1014);
    return {TPR_NEG_INF, 0};
  }
  if (c->on_path) return {TPR_NEG_INF, 0};
  tpr_charge(m == A_TCYCLE ? 8 : 10);
  c->on_path = 1;
  int k = 0, start = TPR_PIN, r = TPR_TPD;
  switch (m) {
    case A_TPD: break;
    case A_TCO_A: k = out_of_register(c, o) ? 2 : 0, r = TPR_TCO; break;
    case A_TCO_B: start = 0, r = TPR_TCO; break;
    case A_TSU: k = o == TPR_REG_SETUP ? 1 : 0, r = TPR_TSU; break;
    case A_TCYCLE: k = o == TPR_REG_SETUP ? 1 : 0, start = 0, r = TPR_TCYCLE; break;
  }
  visit_iports(c, o, k, start, r, s, depth, m);
  const tw v = max_from_iports(c, o, k);
  op.est_time = v.time;
  op.path_weight_src = v.weight;
  op.visited = 1;
  c->on_path = 0;
  return v;
}

// ---- Requirement --------------------------------------------------------------------------------------------------
tw requirement(tpr_cell* c, int i, int s, int depth, req_mode m);

void visit_oports(tpr_cell* c, int i, int k, int end, int r, int s, int depth, req_mode m) {
  for (int o = 0; o < c->oport_count; ++o) {
    tpr_charge(2);
    tpr_oport& op = c->oport[o];
    if (op.visited || !tpr_has_path(c, i, o, k)) continue;
    tw v{TPR_INF, 0};
    if (o == end && ((o == TPR_PIN_OUT && tpr_is_output_pin(c)) || (o == TPR_REG_SETUP && tpr_is_register(c)))) {
      v = {tpr_use_dst_spec(c, r, s), 0};
    } else {
      tpr_charge(6 * op.fanout_count);
      for (int f = 0; f < op.fanout_count; ++f) {
        tpr_cell* d = cell_at(op.dst_cell[static_cast<std::size_t>(f)]);
        const int p = op.dst_iport[static_cast<std::size_t>(f)];
        tw e;
        if (r == TPR_TCYCLE && d == c && (o == 1 || o == 3) && tpr_is_register(c)) {
          if (o != 1) tpr_internal("tprslack", 1239);
          e = {tpr_delay(c, TPR_CLK, TPR_REG_OUT) - tpr_delay(c, TPR_CLK, TPR_REG_SETUP), 0};
        } else {
          const tw q = requirement(d, p, s, depth, m);
          tpr_charge(10);
          e = {tpr_sub(q.time, d->iport[p].est_RD), q.weight + d->iport[p].conn_weight};
        }
        v.time = std::min(v.time, e.time);
        v.weight = std::max(v.weight, e.weight);
      }
    }
    op.req_time = v.time;
    op.path_weight_dst = v.weight;
    op.visited = 1;
  }
  if (cut_register(c) && !tpr_is_ram(c)) {
    c->oport[TPR_REG_OUT].visited = 1;
    c->oport[TPR_REG_OUT].req_time = TPR_INF;
    c->oport[TPR_REG_OUT].path_weight_dst = 0;
  }
}

tw min_from_oports(const tpr_cell* c, int i, int k) {
  tpr_charge(22 * c->oport_count);
  tw best{TPR_INF, 0};
  for (int o = 0; o < c->oport_count; ++o) {
    if (!tpr_has_path(c, i, o, k)) continue;
    const tpr_oport& op = c->oport[o];
    if (!op.visited) tpr_internal("tprslack", 1301);
    const std::int32_t t = tpr_sub(op.req_time, tpr_delay(c, i, o));
    if (t <= best.time) best.time = t;
    best.weight = std::max(best.weight, op.path_weight_dst);
  }
  if (tpr_cut_clear_preset && clear_like(i) && !tpr_is_ram(c)) best = {TPR_INF, 0};
  return best;
}

tw requirement(tpr_cell* c, int i, int s, int depth, req_mode m) {
  ++depth;
  tpr_iport& ip = c->iport[i];
  if (ip.visited) return {ip.req_time, ip.path_weight_dst};
  if (m == Q_TCYCLE && depth > 1 && !tpr_is_ram(c) && tpr_delay_type(c, i, TPR_REG_SETUP) == 1 && tpr_is_register(c)) {
    if (c->path[i] & (1 << TPR_REG_SETUP)) {
      ip.req_time = neg(tpr_delay(c, i, TPR_REG_SETUP));
      ip.path_weight_dst = 0;
      ip.visited = 1;
      return {ip.req_time, 0};
    }
    tpr_internal("tprslack", 1571);
  }
  if (c->on_path) return {TPR_INF, 0};
  tpr_charge(10);
  c->on_path = 1;
  int k = 0, end = TPR_PIN_OUT, r = TPR_TPD;
  switch (m) {
    case Q_TPD: break;
    case Q_TCO_A: k = i == TPR_CLK ? 2 : 0, end = TPR_REG_OUT, r = TPR_TCO; break;
    case Q_TCO_B: k = i == TPR_CLK ? 2 : 0, r = TPR_TCO; break;
    case Q_TSU: k = tpr_is_register(c) ? 1 : 0, end = TPR_REG_SETUP, r = TPR_TSU; break;
    case Q_TCYCLE:
      if (depth == 1) {
        if (i != TPR_CLK) tpr_internal("tprslack", 1588);
        k = 2;
      } else {
        k = tpr_is_register(c) ? 1 : 0;
      }
      end = TPR_REG_SETUP, r = TPR_TCYCLE;
      break;
  }
  visit_oports(c, i, k, end, r, s, depth, m);
  tw v = min_from_oports(c, i, k);
  if (m == Q_TCYCLE && i == TPR_CLK) v.weight = 0;
  ip.req_time = v.time;
  ip.path_weight_dst = v.weight;
  ip.visited = 1;
  c->on_path = 0;
  return v;
}

// ---- Clock ------------------------------------------------------------------------------------------------------
struct clk {
  std::int32_t cycle, short_time;
};
clk clock_aux(tpr_cell* c, int o, int s, int depth);

void clk_visit_iports(tpr_cell* c, int o, int k, int start, int r, int s, int depth) {
  tpr_charge(3 * c->iport_count);
  for (int i = 0; i < c->iport_count; ++i) {
    tpr_iport& p = c->iport[i];
    if (p.visited || !tpr_has_path(c, i, o, k)) continue;
    clk v{TPR_INF, TPR_INF};
    if (i == start && i == TPR_PIN && tpr_is_input_pin(c)) {
      v = {tpr_use_src_spec(c, r, s), 0};
    } else if (p.src_cell < 0 || (clear_like(i) && !tpr_is_ram(c))) {
      v = {TPR_INF, TPR_INF};
    } else {
      const clk e = clock_aux(cell_at(p.src_cell), p.src_oport, s, depth);
      tpr_charge(10);
      v = {e.cycle, tpr_add(e.short_time, p.est_RD)};
    }
    p.clk_cycle_time = v.cycle;
    p.clk_short_time = v.short_time;
    p.visited = 1;
  }
}

clk min_clk_from_iports(const tpr_cell* c, int o, int k) {
  tpr_charge(8 * c->iport_count);
  clk v{TPR_INF, TPR_INF};
  for (int i = 0; i < c->iport_count; ++i) {
    if (!tpr_has_path(c, i, o, k)) continue;
    tpr_charge(10);
    const tpr_iport& p = c->iport[i];
    if (!p.visited) tpr_internal("tprslack", 570);
    if (p.clk_cycle_time < v.cycle) v = {p.clk_cycle_time, tpr_add(p.clk_short_time, tpr_delay(c, i, o))};
  }
  if (v.cycle == TPR_INF) {
    tpr_charge(6 * c->iport_count);
    for (int i = 0; i < c->iport_count; ++i) {
      if (!tpr_has_path(c, i, o, k)) continue;
      tpr_charge(10);
      const tpr_iport& p = c->iport[i];
      if (!p.visited) tpr_internal("tprslack", 592);
      if (p.clk_short_time < v.short_time) v.short_time = tpr_add(p.clk_short_time, tpr_delay(c, i, o));
    }
  }
  if (out_of_register(c, o) && cut_register(c)) v = {TPR_INF, TPR_INF};
  return v;
}

clk clock_aux(tpr_cell* c, int o, int s, int depth) {
  ++depth;
  clk v{TPR_INF, TPR_INF};
  tpr_oport& op = c->oport[o];
  if (op.visited) {
    v = {op.clk_cycle_time, op.clk_short_time};
  } else if (!c->on_path) {
    tpr_charge(20);
    c->on_path = 1;
    const int k = out_of_register(c, o) ? 2 : 0;
    clk_visit_iports(c, o, k, TPR_PIN, TPR_TCYCLE, s, depth);
    v = min_clk_from_iports(c, o, k);
    if (out_of_register(c, o)) {
      const std::int32_t t = tpr_use_src_spec(c, TPR_TCYCLE, TPR_SPEC_REGISTER);
      if (t != TPR_INF) v.cycle = t;
      c->iport[TPR_CLK].clk_cycle_time = v.cycle;
      // A clock taken from a register output runs at half the register's rate.
      v.cycle = v.cycle == TPR_INF || v.cycle > 0x3FFFFFFF ? TPR_INF : 2 * v.cycle;
    }
    op.clk_short_time = v.short_time;
    op.clk_cycle_time = v.cycle;
    op.visited = 1;
    c->on_path = 0;
  }
  if (tpr_is_register(c) && !tpr_is_ram(c)) {
    c->clk_cycle_time = c->iport[TPR_CLK].clk_cycle_time;
    c->clk_short_time = c->iport[TPR_CLK].clk_short_time;
  }
  return v;
}

// ---- Resets, slack and weights ------------------------------------------------------------------------------------
template <class F>
void each_cell(F&& f) {
  for (auto& cp : tpr_cell_list) f(cp.get());
}

int reset_flags(int x) {
  each_cell([](tpr_cell* c) {
    tpr_charge(c->iport_count + c->oport_count);
    c->on_path = 0;
    for (int i = 0; i < c->iport_count; ++i) c->iport[i].visited = 0;
    for (int o = 0; o < c->oport_count; ++o) c->oport[o].visited = 0;
  });
  return x;
}

int reset_clock(int x) {
  reset_flags(x);
  each_cell([](tpr_cell* c) {
    tpr_charge(4 * (c->iport_count + c->oport_count));
    for (int i = 0; i < c->iport_count; ++i) c->iport[i].clk_cycle_time = c->iport[i].clk_short_time = TPR_INF;
    for (int o = 0; o < c->oport_count; ++o) c->oport[o].clk_cycle_time = c->oport[o].clk_short_time = TPR_INF;
  });
  return x;
}

int reset_time(int x) {
  reset_flags(x);
  each_cell([](tpr_cell* c) {
    tpr_charge(7 * c->iport_count + 6 * c->oport_count);
    for (int i = 0; i < c->iport_count; ++i) {
      tpr_iport& p = c->iport[i];
      p.est_time = TPR_NEG_INF;
      p.req_time = TPR_INF;
      p.path_weight = p.path_weight_src = p.path_weight_dst = 0;
    }
    for (int o = 0; o < c->oport_count; ++o) {
      tpr_oport& p = c->oport[o];
      p.est_time = TPR_NEG_INF;
      p.req_time = TPR_INF;
      p.path_weight_src = p.path_weight_dst = 0;
    }
  });
  return x;
}

int reset_slack(int x) {
  each_cell([](tpr_cell* c) {
    tpr_charge(2 * c->iport_count);
    for (int i = 0; i < c->iport_count; ++i) c->iport[i].conn_slack = TPR_INF;
  });
  return x;
}

void set_slack(int mode) {
  if (mode != 0 && mode != 1) {
    tpr_internal("tprslack", 288);
    return;
  }
  each_cell([&](tpr_cell* c) {
    tpr_charge(10 * c->iport_count);
    for (int i = 0; i < c->iport_count; ++i) {
      tpr_iport& p = c->iport[i];
      if (mode == 1) {
        if (p.conn_slack == TPR_NEG_INF) tpr_internal("tprslack", 284);
        if (p.conn_slack != TPR_INF) continue;
      }
      p.conn_slack = tpr_sub(p.req_time, p.est_time);
    }
  });
}

void save_min_slack() {
  each_cell([](tpr_cell* c) {
    tpr_charge(4 * c->iport_count);
    for (int i = 0; i < c->iport_count; ++i) {
      tpr_iport& p = c->iport[i];
      if (p.conn_slack < p.min_conn_slack) {
        p.min_conn_slack = p.conn_slack;
        if (p.allotted_slack == TPR_INF) p.allotted_slack = 0;
      }
    }
  });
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
  for_registers([](tpr_cell* c) {
    if (tpr_is_output_pin(c)) arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TCO_A);
    arrival(c, TPR_REG_OUT, pass_spec, 0, A_TCO_A);
  });
  for_outputs([](tpr_cell* c) { arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TCO_B); });
  reset_flags(0);
  for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, pass_spec, 0, Q_TCO_B); });
  for_registers([](tpr_cell* c) { requirement(c, TPR_CLK, pass_spec, 0, Q_TCO_A); });
}

void tpd_pass(int s) {
  pass_spec = s;
  for_outputs([](tpr_cell* c) { arrival(c, TPR_PIN_OUT, pass_spec, 0, A_TPD); });
  reset_flags(0);
  for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, pass_spec, 0, Q_TPD); });
}

}  // namespace

int tpr_compute_clock(int x) {
  reset_clock(x);
  each_cell([](tpr_cell* c) {
    tpr_charge(2);
    if (!tpr_is_register(c) || tpr_is_ram(c)) return;
    clock_aux(c, tpr_is_output_pin(c) ? TPR_PIN_OUT : TPR_REG_OUT, 0, 0);
  });
  return x;
}

void tpr_compute_tpd() {
  reset_slack(0);
  reset_time(0);
  tpd_pass(TPR_SPEC_OUTPUT);
  set_slack(0);
  reset_time(0);
  tpd_pass(TPR_SPEC_INPUT);
  set_slack(1);
}

void tpr_compute_tsu() {
  reset_slack(0);
  reset_time(0);
  for_registers([](tpr_cell* c) { arrival(c, TPR_REG_SETUP, TPR_SPEC_INPUT, 0, A_TSU); });
  reset_flags(0);
  for_inputs([](tpr_cell* c) { requirement(c, TPR_PIN, TPR_SPEC_INPUT, 0, Q_TSU); });
  set_slack(0);
}

void tpr_compute_tco() {
  reset_slack(0);
  reset_time(0);
  tco_pass(TPR_SPEC_OUTPUT);
  set_slack(0);
  reset_time(0);
  tco_pass(TPR_SPEC_INPUT);
  set_slack(1);
}

void tpr_compute_tcycle() {
  reset_slack(0);
  reset_time(0);
  for_registers([](tpr_cell* c) { arrival(c, TPR_REG_SETUP, TPR_SPEC_REGISTER, 0, A_TCYCLE); });
  reset_flags(0);
  for_registers([](tpr_cell* c) { requirement(c, TPR_CLK, TPR_SPEC_REGISTER, 0, Q_TCYCLE); });
  set_slack(0);
}

void tpr_compute_slack() {
  tpr_compute_clock(0);
  tpr_compute_tpd();
  save_min_slack();
  tpr_compute_tsu();
  save_min_slack();
  tpr_compute_tco();
  save_min_slack();
  tpr_compute_tcycle();
  save_min_slack();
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
