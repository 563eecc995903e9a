// Slack allocation and connection costs of the guide: each connection gets a
// weight and a quota of the slack of the heaviest path through it, is
// allotted that slack step by step as extra routing delay, and ends with a
// cost from the slack it finally received.  Also the bounds the partitioner
// set-up reads and the debugging dumps.

#include "tpr/tpr_internal.h"

namespace {

// Calls f(cell, port index, port) for ports 0 to iport_count - 1 of each cell, in list order. The
// port goes by reference, so the passes below write it in place. Unconnected ports are included,
// and f has to deal with them itself.
template <class F>
void each_iport(F&& f) {
  for (auto& cp : tpr_cell_list)
    for (int i = 0; i < cp->iport_count; ++i) f(cp.get(), i, cp->iport[i]);
}

// From this slack upwards (2^21) tpr_allocate_slack hands out exactly this much and ignores the
// quota.
constexpr std::int32_t kMaxStep = 2097152;

}  // namespace

// Sets the weights from which tpr_compute_quota later takes its numerators. At level 0 each
// connected input counts 1. At levels 2 to 4 the clock counts 2, carry and cascade count 0 and so
// draw no quota, and the rest count 10. A level outside these is reported as an internal error.
void tpr_compute_conn_weight(int level) {
  if (level == 1 || level > 4 || level < 0) tpr_internal("tpralloc", 433);
  const bool early = !(level >= 2 && level <= 4);
  each_iport([&](tpr_cell*, int i, tpr_iport& p) {
    // This test comes first so that an unconnected port weighs 0 at every level, whatever its
    // index.
    if (p.src_cell < 0) p.conn_weight = 0;
    else if (early) p.conn_weight = 1;
    else if (i == 6 || i == 7) p.conn_weight = 0;
    else if (i == 0) p.conn_weight = 2;
    else p.conn_weight = 10;
  });
}

// Needs conn_weight and max_path_weight to be up to date. The argument is handed back unchanged.
int tpr_compute_quota(int x) {
  each_iport([](tpr_cell*, int, tpr_iport& p) {
    // The quota is the connection's share of its heaviest path in 1/1024ths: weight 10 on a path
    // of weight 40 gives 10240 / 40 = 256, a quarter. A path weight below 1 gives 0, which also
    // avoids dividing by zero.
    p.quota = p.max_path_weight < 1 ? 0 : static_cast<std::int32_t>((static_cast<std::int64_t>(p.conn_weight) * 1024) / p.max_path_weight);
  });
  return x;
}

// Mode 0 asks whether the slack is used up: it returns 1 when no counted port has more than
// THRESHOLD (10, or 1 ns) left. Mode 1 asks whether timing is met: it returns 1 when no counted
// port is negative. One failing port settles the answer as 0, and an empty netlist gives 1.
int tpr_check_slack(int mode) {
  if (mode != 0 && mode != 1) {
    tpr_internal("tpralloc", 591);
    return 0;
  }
  for (auto& cp : tpr_cell_list)
    for (int i = 0; i < cp->iport_count; ++i) {
      const tpr_iport& p = cp->iport[i];
      // TPR_INF is the reset value, so a port no slack has reached has no say; neither has the pin
      // port.
      if (i == TPR_PIN || p.min_conn_slack == TPR_INF) continue;
      if (mode == 0 && p.min_conn_slack > THRESHOLD) return 0;
      if (mode == 1 && p.min_conn_slack < 0) return 0;
    }
  return 1;
}

// Makes one allocation step. Only ports with positive, finite slack change, and steps add up over
// repeated calls, so allotted_slack is a running total.
int tpr_allocate_slack(int x) {
  each_iport([](tpr_cell*, int, tpr_iport& p) {
    if (p.min_conn_slack == TPR_INF || p.min_conn_slack == TPR_NEG_INF || p.min_conn_slack <= 0) return;
    // With quota 256 and slack 100 the step is 25600 >> 10 = 25. The shift rounds down, so quota
    // 256 with slack 3 yields 0 and such a port stops gaining. The product is formed in 64 bits
    // because it can exceed 32.
    const std::int32_t step = p.min_conn_slack >= kMaxStep
                                  ? kMaxStep
                                  : static_cast<std::int32_t>((static_cast<std::int64_t>(p.quota) * p.min_conn_slack) >> 10);
    p.allotted_slack = tpr_add_in_line(p.allotted_slack, step);
    // est_RD is rebuilt from real_RD and the running total rather than increased by the step, so
    // the allotment is not counted twice.
    p.est_RD = tpr_add_in_line(p.real_RD, p.allotted_slack);
  });
  return x;
}

// Turns the final allotment into the cost: the less slack a connection received, the dearer it is.
// Port 0 costs MAX_COST whatever its slack, and an infinite allotment costs MIN_COST. A negative
// allotment is reported and leaves the old cost in place.
void tpr_assign_cost() {
  each_iport([](tpr_cell*, int i, tpr_iport& p) {
    if (i == 0) {
      p.cost = MAX_COST;
    } else if (p.allotted_slack == TPR_INF) {
      p.cost = MIN_COST;
    } else if (p.allotted_slack < 0) {
      tpr_internal("tpralloc", 667);
    } else {
      // Slack 0 costs 5000, slack 9 costs 500 and slack 4999 costs 1. The + 1 keeps zero slack
      // from dividing by zero, and the maximum lifts the 0 that larger slacks would give to
      // MIN_COST.
      p.cost = std::max(MIN_COST, static_cast<std::int32_t>(MAX_COST / (static_cast<std::int64_t>(p.allotted_slack) + 1)));
    }
  });
}

// Level 0 takes the row bound and levels 2 to 4 the column bound. Other levels are reported and
// give 0, with a separate error line for level 1.
int tpr_find_init_bound(int level) {
  if (level == 0) return INIT_BOUND_FOR_ROW_PARTITION;
  if (level >= 2 && level <= 4) return INIT_BOUND_FOR_COL_PARTITION;
  tpr_internal("tpralloc", level == 1 ? 695 : 703);
  return 0;
}

// Splits the levels as tpr_find_init_bound does. Both constants are 2 at present, but they can be
// changed independently.
int tpr_find_swap_bound(int level) {
  if (level == 0) return SWAP_BOUND_FOR_ROW_PARTITION;
  if (level >= 2 && level <= 4) return SWAP_BOUND_FOR_COL_PARTITION;
  tpr_internal("tpralloc", level == 1 ? 731 : 739);
  return 0;
}

// ---- Dumps ----------------------------------------------------------------------------------------------------
std::FILE* tpr_dump_parameter(std::FILE* f) {
  std::fprintf(f, "Parameters: \n\n");
  std::fprintf(f, "MAX_COST = %d\n", MAX_COST);
  std::fprintf(f, "MIN_COST = %d\n", MIN_COST);
  std::fprintf(f, "THRESHOLD = %d\n", THRESHOLD);
  std::fprintf(f, "INIT_BOUND_FOR_ROW_PARTITION = %d\n", INIT_BOUND_FOR_ROW_PARTITION);
  std::fprintf(f, "INIT_BOUND_FOR_COL_PARTITION = %d\n", INIT_BOUND_FOR_COL_PARTITION);
  std::fprintf(f, "SWAP_BOUND_FOR_ROW_PARTITION = %d\n", SWAP_BOUND_FOR_ROW_PARTITION);
  std::fprintf(f, "SWAP_BOUND_FOR_COL_PARTITION = %d\n", SWAP_BOUND_FOR_COL_PARTITION);
  std::fprintf(f, "\n");
  return f;
}

namespace {

// Width 11 just holds -2147483647, so infinite values keep the columns aligned. `last` ends the
// line without a comma.
void pair_line(std::FILE* f, const char* a, std::int32_t va, const char* b, std::int32_t vb, bool last = false) {
  std::fprintf(f, "\n    %s = %11d,    %s = %11d%s", a, va, b, vb, last ? "     " : ",    ");
}

}  // namespace

// Reads neighbouring cells through tpr_cell_list, so the whole netlist must be built, not just
// this cell. In the SPEC table -1 stands for a requirement that was not given.
std::FILE* tpr_dump_cell(std::FILE* f, const tpr_cell* c) {
  std::fprintf(f, "\n");
  std::fprintf(f, "cell_id: %d\n\n", c->cell_id);
  std::fprintf(f, "name : %s\n", c->name.c_str());
  std::fprintf(f, "RDF : %d", c->rdf);
  std::fprintf(f, "\t%s\n\n", tpr_is_ram(c) ? "RAM" : "");
  std::fprintf(f, "clk_cycle_time  = %11d,    ", c->clk_cycle_time);
  std::fprintf(f, "clk_short_time  = %11d,    ", c->clk_short_time);
  std::fprintf(f, "\n\n");
  std::fprintf(f, "SPEC:\n");
  std::fprintf(f, "%8s   %10s %10s %10s %10s\n", " ", "Tpd", "Tco", "Tsu", "Tcycle");
  for (int s = 0; s < 3; ++s)
    std::fprintf(f, "%s : %10d %10d %10d %10d\n", tpr_get_spec_name(s), c->spec[s].tpd, c->spec[s].tco, c->spec[s].tsu,
                 c->spec[s].tcycle);
  std::fprintf(f, "\nIPORT:\n\n");
  for (int i = 0; i < c->iport_count; ++i) {
    const tpr_iport& p = c->iport[i];
    if (p.src_cell == -1) continue;
    const tpr_cell* s = tpr_cell_list[static_cast<std::size_t>(p.src_cell)].get();
    std::fprintf(f, "  iport %2d. %s: ", i, tpr_get_iport_name(c, i));
    std::fprintf(f, "src_cell = %4d, ", p.src_cell);
    std::fprintf(f, "src_oport = %s", tpr_get_oport_name(s, p.src_oport));
    std::fprintf(f, "%s  ", p.global ? "global" : "local ");
    std::fprintf(f, "%s", tpr_visited(p.visited) ? "<V>" : "");
    std::fprintf(f, "\n");
    pair_line(f, "path_weight_src", p.path_weight_src, "path_weight_dst", p.path_weight_dst);
    pair_line(f, "path_weight    ", p.path_weight, "conn_weight    ", p.conn_weight);
    pair_line(f, "max_path_weight", p.max_path_weight, "quota          ", p.quota);
    pair_line(f, "est_RD         ", p.est_RD, "real_RD        ", p.real_RD);
    pair_line(f, "est_time       ", p.est_time, "req_time       ", p.req_time);
    pair_line(f, "clk_cycle_time ", p.clk_cycle_time, "clk_short_time ", p.clk_short_time);
    pair_line(f, "conn_slack     ", p.conn_slack, "min_conn_slack ", p.min_conn_slack);
    pair_line(f, "allotted_slack ", p.allotted_slack, "cost           ", p.cost, true);
    std::fprintf(f, "\n\n");
  }
  std::fprintf(f, "\nOPORT:\n\n");
  for (int o = 0; o < c->oport_count; ++o) {
    const tpr_oport& p = c->oport[o];
    // Outputs that drive nothing are left out, as unconnected inputs are above.
    if (p.fanout_count == 0) continue;
    std::fprintf(f, "  oport %2d. %s", o, tpr_get_oport_name(c, o));
    std::fprintf(f, "%s", tpr_visited(p.visited) ? "<V>" : "");
    std::fprintf(f, "\n");
    for (int k = 0; k < p.fanout_count; ++k) {
      const tpr_cell* d = tpr_cell_list[static_cast<std::size_t>(p.dst_cell[static_cast<std::size_t>(k)])].get();
      std::fprintf(f, "    dst_cell = %4d", d->cell_id);
      std::fprintf(f, "    dst_iport = %s", tpr_get_iport_name(d, p.dst_iport[static_cast<std::size_t>(k)]));
      std::fprintf(f, "\n");
    }
    pair_line(f, "path_weight_src", p.path_weight_src, "path_weight_dst", p.path_weight_dst);
    pair_line(f, "est_time       ", p.est_time, "req_time       ", p.req_time);
    pair_line(f, "clk_cycle_time ", p.clk_cycle_time, "clk_short_time ", p.clk_short_time, true);
    std::fprintf(f, "\n\n");
  }
  std::fprintf(f, "---------------------------------------");
  std::fprintf(f, "---------------------------------------\n");
  return f;
}
