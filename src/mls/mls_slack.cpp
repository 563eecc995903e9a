// Device delays, timing requirements and slack.  Every node carries, for
// each timed path class (pd, su, co, cycle, clock), its latest arrival from
// the start points (forward), its latest delay to the end points (backward)
// and the time budget left in each direction; its slack is the smallest
// budget less delay.  Times are counts of 0.1 ns.
//
// Edge classes of one propagation step: P combinational, S register data
// port, C register clock port, Z the connection's own delay is 0.

#include <climits>
#include <vector>

#include "bigmaths/bm_bigmaths.h"
#include "cmpw/cmp_options.h"
#include "cmpw/cmp_sequencer.h"
#include "database/db.h"
#include "genlib/ge_part.h"
#include "mls/mls_internal.h"

// Works out how much time each node can spare by relaxing delays and budgets along the netlist's
// connections. The device table gives the node delays, and the project's options and assignments
// give the requirements. A forward pass in DAG order fills arrivals and the budgets left for the
// rest of a path; a backward pass fills delays to the end points and the budgets left for arrival.
// The backward pass reads clock arrivals, so it must follow the forward one. Both passes go
// through the same two connection updates, which take the edge classes and write into fields
// cleared beforehand.
std::int32_t mls_device_delays[MLS_DEVICE_DELAY_COUNT] = {100, 0, 0, -10, -20, 20, 15, 15};

namespace {

constexpr const char* kUnit = "mlsslack";
constexpr int kP = 1, kS = 2, kC = 4, kZ = 8;
// Largest cycle that may be doubled: the code tests against this first and uses MLS_TIME_INFINITY
// for larger values, so the product cannot overflow.
constexpr std::int32_t kHalfInfinity = 50000000;

bool is_set(std::int32_t v) { return v != MLS_TIME_NONE; }
bool is_cut(std::int32_t v) { return v == MLS_TIME_CUT; }
// A requirement that takes part in the arithmetic: set and not cut.
bool is_time(std::int32_t v) { return is_set(v) && !is_cut(v); }
// Unlike lower(), this has no test for an unset field: it relies on MLS_TIME_NONE comparing below
// any real delay.
void raise(std::int32_t& x, std::int32_t v) {
  if (v > x) x = v;
}
// Lowers a budget or a minimum; an unset field takes the value.
void lower(std::int32_t& x, std::int32_t v) {
  if (v < x || x == MLS_TIME_NONE) x = v;
}
bool is_pin_start(const mls_node* n) { return n->db_type == DBRT_INPUT || n->db_type == DBRT_BIDIR; }
bool is_register(const mls_node* n) { return n->is_register != 0; }
bool cuts_clear_preset() { return mls_device_delays[34] == 1; }

// The bidirectional-feedback cut: a tri-state or open-drain node's
// connections into anything but an I/O pin are not timed.
bool bidir_cut(const mls_node* f, const mls_node* n) {
  return (f->timing_flags & MLS_TIM_CUT_BIDIR) && mls_is_tri_or_opndrn(f) && !(n->flags & MLS_NF_PIN);
}

// The delay of a step is that of the receiving node plus the fanout delay of its source. Carry and
// cascade connections replace that sum with a table entry, and kZ overrides both, so the order of
// the tests matters.
std::int32_t connection_delay(const mls_node* n, const mls_node* f, int classes, bool backward) {
  if (classes & kZ) return 0;
  if (f == n->carry_in) return mls_device_delays[n->db_type == DBRT_CARRY ? 6 : 7];
  if (f == n->cascade_in || (backward && f == n->auto_cascade_in)) return mls_device_delays[5];
  return n->intrinsic + f->fanout_delay;
}

// The classes of each register port, or 0 when the port is not timed.
int forward_port_classes(const mls_node* r, int slot) {
  // The same port changes class with the register's use: with an asynchronous load its data passes
  // straight through to the output, with a synchronous load it is sampled by the clock. If both
  // loads are in use, the asynchronous one wins because it is tested first.
  const bool async_data = slot == MLS_ADATA && mls_term_in_use(r, MLS_ALOAD);
  const bool sync_data = slot == MLS_ADATA && mls_term_in_use(r, MLS_SLOAD);
  if (slot == MLS_CLR || slot == MLS_PRE || slot == MLS_ALOAD || async_data) return cuts_clear_preset() ? 0 : kP;
  // The clock port gets C so that clock arrivals turn into clock-to-output arrivals and cycles,
  // which the plain S ports do not do.
  if (slot == MLS_CLK) return kS | kC;
  if (slot == MLS_SCLR || slot == MLS_SLOAD || sync_data) return kS;
  return 0;
}

template <class Fn>
void for_each_port(const mls_node* r, Fn&& fn) {
  // Slots from MLS_OE upwards are not visited, and empty slots are skipped.
  const int slots = r->term_count < MLS_OE ? r->term_count : MLS_OE;
  for (int slot = 0; slot < slots; ++slot)
    if (r->terms[slot].node != nullptr) fn(r->terms[slot].node, slot);
}

// Forward and backward over the connections of a node's step.
template <class Fn>
void for_each_fanin(mls_node* n, Fn&& fn) {
  // Data entering a register ends its path there. In the forward update, S alone changes nothing,
  // so arrivals at the data inputs do not leak through to the register's output.
  const int classes = is_register(n) ? kS : kP;
  for (int i = 0; i < n->support.count; ++i)
    if (n->support.nodes[i] != nullptr) fn(n->support.nodes[i], classes, -1);
  if (n->cascade_in != nullptr) fn(n->cascade_in, classes, -1);
}

}  // namespace

// --- Device delays ---------------------------------------------------------------------------------

void mls_initialize_device_delays() {
  // Entries used here: 0 is the default node delay, 5 cascade, 6 and 7 carry, 8 input pins, 9
  // output pins and register data inputs, and 10 plus the slot a register port. Entry 34 is a
  // switch, not a time.
  std::int32_t* d = mls_device_delays;
  for (int k = 0; k < MLS_DEVICE_DELAY_COUNT; ++k) d[k] = 0;
  d[0] = 100;
  d[3] = -10;
  d[4] = -20;
  d[5] = 20;
  d[6] = d[7] = 15;
  d[33] = 50;
  d[34] = cmp_get_options()->cut_clear_preset_timing ? 1 : 0;
  const mls_timing_model_services& sn = mls_timing_model();
  // Before the partitioner chooses a part the synthesis device may name only
  // a family (no DEVICE assigned), which has no timing model to read: the
  // default delays stand.
  const char* device = cmp_get_synthesis_device(0);
  const char* model = device != nullptr ? ge_dmf_part_name(device) : nullptr;
  const bool loaded = model != nullptr && model[0] != '\0' && sn.load_part_info(device) != 0;
  if (loaded) sn.fill_mls_device_delays(d);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    // Intrinsic delays are copied out of the table, so this must come after the table is filled.
    // The fanout delay is asked for while the part information is still loaded, hence the release
    // after the loop. Without a model, fanout costs nothing.
    mls_get_intrinsic_delay(n);
    n->fanout_delay = n->fanout < 2 || !loaded ? 0 : sn.get_amortized_gh_delay(n->fanout);
  }
  d[35] = cmp_get_options()->optimize_for_speed == 10 ? 1 : 0;
  if (loaded) sn.free_part_info();
}

// Refreshes the per-node copies from the table as it stands, without reloading the part. A node
// with fewer than two fanouts gets no fanout delay.
void mls_get_all_intrinsic_delays() {
  const mls_timing_model_services& sn = mls_timing_model();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_get_intrinsic_delay(n);
    n->fanout_delay = n->fanout < 2 ? 0 : sn.get_amortized_gh_delay(n->fanout);
  }
}

void mls_get_intrinsic_delay(mls_node* n) {
  // A bidirectional pin is charged as an output here, although is_pin_start() also treats it as a
  // path start.
  if (n->db_type == DBRT_OUTPUT || n->db_type == DBRT_BIDIR) {
    n->intrinsic = mls_device_delays[9];
  } else if (n->db_type == DBRT_INPUT) {
    n->intrinsic = mls_device_delays[8];
  } else {
    n->intrinsic = mls_device_delays[0];
  }
}

// --- Requirements ---------------------------------------------------------------------------------

namespace {

// Whether synthesis takes no timing requirement: the project ignores
// them, or this run of the compile synthesises the design without them
// after its look-up-table part refused the design synthesised with them
// (cmp_timing_attempt; the timing analysis still checks them).
bool synthesis_ignores_timing() {
  return cmp_get_options()->ignore_timing_assignments || cmp_timing_attempt == CMP_TIMING_OFF_IN_SYNTHESIS;
}

}  // namespace

// MLS_TIME_NONE means no requirement: it comes back for null or empty text and whenever synthesis
// ignores timing. Text that cannot be parsed raises an internal error.
std::int32_t mls_string_to_time(const char* text) {
  if (text == nullptr || text[0] == '\0' || synthesis_ignores_timing()) return MLS_TIME_NONE;
  bm_word t[BM_TIME_WORDS] = {};
  if (!bm_time_to_48(text, t)) mls_internal_error(kUnit, 1542);
  std::uint32_t low = 0;
  bm_32trunc(&low, t);
  // A time beyond 32 bits is no limit at all, never a wrapped small value.
  if (t[2] != 0 || low > static_cast<std::uint32_t>(INT32_MAX)) return MLS_TIME_INFINITY;
  return static_cast<std::int32_t>(low);
}

void mls_get_timing_assignments() {
  const cmp_options* o = cmp_get_options();
  const std::int32_t tpd = mls_string_to_time(o->default_tpd), tco = mls_string_to_time(o->default_tco),
                     tsu = mls_string_to_time(o->default_tsu), fmax = mls_string_to_time(o->default_fmax);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    // Drops the two marks left by an earlier call and keeps the other timing flags. The explicit
    // mark is set again below if the node's own assignment calls for it.
    n->timing_flags = (n->timing_flags & ~(MLS_TIM_CUT_BIDIR | MLS_TIM_EXPLICIT)) |
                      (o->cut_bidir_timing ? MLS_TIM_CUT_BIDIR : 0);
    // Project defaults go on pins that can start a path; other nodes carry a requirement only
    // through their own assignment.
    if (is_pin_start(n)) {
      n->tpd = tpd;
      n->tco = tco;
      n->tsu = tsu;
      n->t_cycle = fmax;
    } else {
      n->tpd = n->tco = n->tsu = n->t_cycle = MLS_TIME_NONE;
    }
    // The source record may be absent or shorter than a db_node, so its size is checked before
    // Assign is read.
    if (!db_is_valid_record(n->src_id) || db_record_size(n->src_id) < sizeof(db_node)) continue;
    const std::int32_t assign = db_rec<db_node>(n->src_id)->Assign;
    if (!db_is_valid_record(assign) || db_ptr(assign)->type != DBRT_ASSIGN) continue;
    const db_assign* a = db_rec<db_assign>(assign);
    if (a->cnt < 1) continue;
    const db_assign_entry& e = db_tail<db_assign_entry>(a)[0];
    // Ignoring the assignments ignores their cut marks too.
    if (e.Cut != 0 && !synthesis_ignores_timing()) {
      // A cut replaces all four requirements, project defaults included, and the texts of the
      // entry are then not read.
      n->tpd = n->tco = n->tsu = n->t_cycle = MLS_TIME_CUT;
      continue;
    }
    struct Text {
      const char* text;
      std::int32_t* field;
      bool explicit_on_pin;
    } texts[4] = {{e.Tpd, &n->tpd, false}, {e.Tco, &n->tco, true}, {e.Tsu, &n->tsu, false}, {e.Fmax, &n->t_cycle, true}};
    for (const Text& t : texts) {
      // The record's text may fill its whole field with no terminator, so it is copied into a
      // zeroed buffer one character longer.
      char buffer[sizeof e.Tpd + 1] = {};
      for (std::size_t i = 0; i < sizeof e.Tpd && t.text[i] != '\0'; ++i) buffer[i] = t.text[i];
      const std::int32_t v = mls_string_to_time(buffer);
      // An empty text leaves the project default in place, so an assignment may override just one
      // of the four.
      if (!is_set(v)) continue;
      *t.field = v;
      // An explicit Tco or Fmax on a pin marks it as a named clock source. Its clock arrivals are
      // then tracked separately and take precedence over ordinary ones.
      if (t.explicit_on_pin && is_pin_start(n)) n->timing_flags |= MLS_TIM_EXPLICIT;
    }
  }
}

// --- Resets ---------------------------------------------------------------------------------------

void mls_clear_input_delay(mls_node* n) {
  // Paths start at input and bidirectional pins with an arrival of 0; elsewhere the arrival stays
  // unset until a fanin supplies one.
  const std::int32_t s = is_pin_start(n) ? 0 : MLS_TIME_NONE;
  const std::int32_t x = (n->timing_flags & MLS_TIM_EXPLICIT) ? 0 : MLS_TIME_NONE;
  n->pd_in = n->su_in = n->co_pd_in = n->clk_pd_in = s;
  n->explicit_co_pd_in = n->explicit_clk_pd_in = x;
  n->co_in = n->clk_in = n->cycle = MLS_TIME_NONE;
  // The forward pass owns the *_out_slack budgets, what is left for the path after this node, so
  // they are reset here and not with the output delays.
  n->pd_out_slack = n->su_out_slack = n->co_out_slack = n->co_pd_out_slack = n->d_out_slack = MLS_TIME_INFINITY;
}

void mls_clear_output_delay(mls_node* n) {
  // Output pins are the end points. Their backward delay starts at the pin's own delay, while
  // other nodes wait for a fanout to supply one.
  const std::int32_t o = mls_is_output_pin(n) ? n->intrinsic : MLS_TIME_NONE;
  n->pd_out = n->co_pd_out = o;
  n->su_out = n->co_out = n->d_out = MLS_TIME_NONE;
  n->pd_in_slack = n->su_in_slack = n->co_in_slack = n->co_pd_in_slack = MLS_TIME_INFINITY;
}

void mls_clear_all_output_delays() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_clear_output_delay(n);
}

// --- One connection ---------------------------------------------------------------------------------

void mls_update_output_slack(mls_node* n, const mls_node* f, int classes) {
  if (bidir_cut(f, n)) return;
  const std::int32_t b = connection_delay(n, f, classes, false);
  const bool p = (classes & kP) != 0, c = (classes & kC) != 0;
  if (p && !is_cut(f->tpd) && is_set(f->pd_in)) {
    raise(n->pd_in, f->pd_in + b);
    lower(n->pd_out_slack, f->pd_out_slack - b);
  }
  if (p && !is_cut(f->tsu) && is_set(f->su_in)) {
    raise(n->su_in, f->su_in + b);
    lower(n->su_out_slack, f->su_out_slack - b);
  }
  if ((p || c) && !is_cut(f->tco)) {
    if (is_set(f->explicit_co_pd_in)) {
      const std::int32_t h = f->explicit_co_pd_in + b;
      raise(n->explicit_co_pd_in, h);
      // Passing the clock port moves a clock path into co_in, the arrival that already includes a
      // register.
      if (c) raise(n->co_in, h);
    }
    if (is_set(f->co_pd_in)) {
      const std::int32_t h = f->co_pd_in + b;
      raise(n->co_pd_in, h);
      lower(n->co_out_slack, f->co_out_slack - b);
      if (c) {
        raise(n->co_in, h);
        lower(n->co_pd_out_slack, f->co_out_slack - b);
      }
    }
    if (is_set(f->co_in)) {
      raise(n->co_in, f->co_in + b);
      lower(n->co_pd_out_slack, f->co_pd_out_slack - b);
    }
  }
  if ((p || c) && !is_cut(f->t_cycle)) {
    if (is_set(f->explicit_clk_pd_in)) {
      const std::int32_t h = f->explicit_clk_pd_in + b;
      // Clock arrivals keep the smallest value, unlike data arrivals: an early clock leaves data
      // the least time to set up. An explicit arrival shuts out the ordinary one on this
      // connection.
      lower(n->explicit_clk_pd_in, h);
      if (c) n->clk_in = h;
    } else if (is_set(f->clk_pd_in)) {
      const std::int32_t h = f->clk_pd_in + b;
      lower(n->clk_pd_in, h);
      if (c) n->clk_in = h;
    }
    if (p) lower(n->d_out_slack, f->d_out_slack - b);
    if (is_set(f->cycle)) {
      std::int32_t h = f->cycle;
      // A register output changes at most once per clock, so its own period is twice the clock's.
      // A clock of 200 gives the register a cycle of 400 and, halved again, a d_out budget of 200;
      // a second register clocked by the first gets 800 and 400.
      if (c) h = h <= kHalfInfinity ? 2 * h : MLS_TIME_INFINITY;
      lower(n->cycle, h);
    }
  }
}

// The mirror of mls_update_output_slack(): it carries delays and budgets from n back to f. A
// register adds its port's delay from the table, which still counts when kZ makes the connection
// itself 0.
void mls_update_input_slack(mls_node* f, const mls_node* n, int classes, int port) {
  if (bidir_cut(f, n)) return;
  std::int32_t b = connection_delay(n, f, classes, true);
  if (is_register(n)) b += mls_device_delays[port < 0 ? 9 : 10 + port];
  const bool p = (classes & kP) != 0, s = (classes & kS) != 0, c = (classes & kC) != 0;
  if (p && !is_cut(f->tpd)) {
    if (is_set(n->pd_out)) raise(f->pd_out, n->pd_out + b);
    lower(f->pd_in_slack, n->pd_in_slack - b);
  }
  if (p && !is_cut(f->tsu)) {
    if (is_set(n->su_out)) raise(f->su_out, n->su_out + b);
    lower(f->su_in_slack, n->su_in_slack - b);
  }
  if (s && !is_cut(f->tsu) && is_register(n)) {
    std::int32_t e = MLS_TIME_INFINITY;
    bool keep_v = false;
    std::int32_t v = 0;
    if (is_set(n->clk_in)) {
      // Setup seen from the pins is data delay less clock delay. With b = 120 and a clock arrival
      // of 40, v is 80; a tsu of 200 on the register leaves a budget of 120. Without a tsu there,
      // the 80 travels back as su_out until a node with a requirement takes it.
      v = b - n->clk_in;
      keep_v = true;
      if (is_set(n->tsu)) {
        e = is_cut(n->tsu) ? MLS_TIME_INFINITY : n->tsu - v;
        keep_v = false;
      }
    }
    if (keep_v) raise(f->su_out, v);
    lower(f->su_in_slack, e);
  }
  if ((p || c) && !is_cut(f->tco)) {
    if (is_set(n->co_out)) raise(f->co_out, n->co_out + b);
    lower(f->co_pd_in_slack, n->co_pd_in_slack - b);
    if (is_set(n->co_pd_out)) {
      const std::int32_t h = n->co_pd_out + b;
      raise(f->co_pd_out, h);
      if (c) raise(f->co_out, h);
    }
    const std::int32_t d = n->co_in_slack - b;
    lower(f->co_in_slack, d);
    if (c) lower(f->co_pd_in_slack, d);
  }
  if ((p || s) && !is_cut(f->t_cycle)) {
    // A path between registers ends at the data port, so its backward delay starts from 0 there
    // instead of from the register's own d_out.
    const std::int32_t e = s ? 0 : n->d_out;
    if (is_set(e)) raise(f->d_out, e + b);
  }
}

void mls_update_dff_output_slack(mls_node* r) {
  for_each_port(r, [&](mls_node* t, int slot) {
    if (const int classes = forward_port_classes(r, slot)) mls_update_output_slack(r, t, classes);
  });
  // Must follow the ports, since the clock port is what sets the cycle.
  if (is_set(r->cycle) && r->cycle / 2 < r->d_out_slack) r->d_out_slack = r->cycle / 2;
}

void mls_update_dff_input_slack(mls_node* r) {
  for_each_port(r, [&](mls_node* t, int slot) {
    if (const int classes = forward_port_classes(r, slot)) mls_update_input_slack(t, r, classes, slot);
  });
}

void mls_update_tri_output_slack(mls_node* n) {
  for (int i = 1; i < n->term_count; ++i)
    if (n->terms[i].node != nullptr) mls_update_output_slack(n, n->terms[i].node, kP);
}

void mls_update_tri_input_slack(mls_node* n) {
  for (int i = 1; i < n->term_count; ++i)
    if (n->terms[i].node != nullptr) mls_update_input_slack(n->terms[i].node, n, kP, -1);
}

void mls_update_output_slacks_with_specs(mls_node* n) {
  // A node's own requirement replaces the budget inherited from its fanins, even when it is
  // looser. A tpd of 300 with an arrival of 120 leaves 180.
  if (is_time(n->tpd) && is_set(n->pd_in)) n->pd_out_slack = n->tpd - n->pd_in;
  if (is_time(n->tsu) && is_set(n->su_in)) n->su_out_slack = n->tsu - n->su_in;
  if (is_time(n->tco)) {
    if (is_set(n->co_pd_in)) n->co_out_slack = n->tco - n->co_pd_in;
    if (is_set(n->co_in)) n->co_pd_out_slack = n->tco - n->co_in;
  }
  if (is_time(n->t_cycle)) {
    if (is_register(n)) {
      n->cycle = n->t_cycle < kHalfInfinity ? 2 * n->t_cycle : MLS_TIME_INFINITY;
      n->d_out_slack = n->cycle / 2;
    } else {
      n->cycle = n->t_cycle;
    }
  }
}

// Turns the delay collected from the fanouts into a budget and then unsets it, so that nodes
// further back see the budget and do not count the same delay again. It must run before the node
// passes anything to its fanins.
void mls_update_input_slack_with_specs(mls_node* n) {
  if (is_cut(n->tpd)) {
    n->pd_out = MLS_TIME_NONE;
    n->pd_in_slack = MLS_TIME_INFINITY;
  } else if (is_set(n->tpd) && is_set(n->pd_out)) {
    n->pd_in_slack = n->tpd - n->pd_out;
    n->pd_out = MLS_TIME_NONE;
  }
  if (is_cut(n->tsu)) {
    n->su_out = MLS_TIME_NONE;
    n->su_in_slack = MLS_TIME_INFINITY;
  } else if (is_set(n->tsu) && is_set(n->su_out)) {
    n->su_in_slack = n->tsu - n->su_out;
    n->su_out = MLS_TIME_NONE;
  }
  if (is_cut(n->tco)) {
    n->co_out = n->co_pd_out = MLS_TIME_NONE;
    n->co_in_slack = n->co_pd_in_slack = MLS_TIME_INFINITY;
  } else if (is_set(n->tco)) {
    if (is_set(n->co_pd_out)) {
      // The names cross over: co_in has already passed a register, so its budget comes from the
      // purely combinational co_pd_out. With tco 300 and co_pd_out 120 it is 180, and a co_in of
      // 150 then leaves a slack of 30.
      n->co_in_slack = n->tco - n->co_pd_out;
      n->co_pd_out = MLS_TIME_NONE;
    }
    if (is_set(n->co_out)) {
      n->co_pd_in_slack = n->tco - n->co_out;
      n->co_out = MLS_TIME_NONE;
    }
  }
  if (is_cut(n->t_cycle)) n->cycle = MLS_TIME_NONE;
}

// --- Passes ---------------------------------------------------------------------------------------

void mls_compute_input_delays(mls_node* n) {
  mls_clear_input_delay(n);
  for_each_fanin(n, [&](mls_node* f, int classes, int) { mls_update_output_slack(n, f, classes); });
  if (is_register(n)) {
    mls_update_dff_output_slack(n);
  } else if (n->op == MLS_OP_NONE) {
    mls_update_tri_output_slack(n);
  }
  mls_update_output_slacks_with_specs(n);
}

void mls_compute_output_delays() {
  // Walking the sorted list in reverse lets the fanouts of a node push their values into it before
  // its turn. All nodes are cleared first, since a later reset would wipe values already pushed.
  mls_sort_by_dag_order();
  std::vector<mls_node*> order;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    order.push_back(n);
    mls_clear_output_delay(n);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    mls_node* n = *it;
    mls_update_input_slack_with_specs(n);
    for_each_fanin(n, [&](mls_node* f, int classes, int port) { mls_update_input_slack(f, n, classes, port); });
    if (is_register(n)) {
      mls_update_dff_input_slack(n);
    } else if (n->op == MLS_OP_NONE) {
      mls_update_tri_input_slack(n);
    }
    // The nodes inside a look-up table take the values of its root.
    for (int i = 0; i < n->term_count; ++i) {
      mls_node* t = n->terms[i].node;
      if (t == nullptr) continue;
      if (!is_register(n)) {
        // This reaches the direct terms, while the fanin loop above reaches the support. A term
        // met both ways does no harm, because the updates keep a maximum or minimum.
        mls_update_input_slack(t, n, kP | kZ, -1);
      } else if (i == MLS_CLR || i == MLS_PRE || i == MLS_ALOAD || (i == MLS_ADATA && mls_term_in_use(n, MLS_ALOAD))) {
        if (!cuts_clear_preset()) mls_update_input_slack(t, n, kP | kZ, i);
      } else if (i == MLS_CLK) {
        mls_update_input_slack(t, n, kS | kC | kZ, i);
      } else {
        mls_update_input_slack(t, n, kS | kZ, i);
      }
    }
  }
}

// Refreshes the forward side itself but takes the backward fields as they stand, so
// mls_compute_output_delays() must have run.
void mls_compute_slack_for_node(mls_node* n) {
  mls_compute_input_delays(n);
  std::int32_t slack = MLS_TIME_INFINITY;
  const std::int32_t pairs[9][2] = {
      {n->pd_in_slack, n->pd_in},         {n->co_in_slack, n->co_in},         {n->co_pd_in_slack, n->co_pd_in},
      {n->su_in_slack, n->su_in},         {n->pd_out_slack, n->pd_out},       {n->co_out_slack, n->co_out},
      {n->co_pd_out_slack, n->co_pd_out}, {n->su_out_slack, n->su_out},       {n->d_out_slack, n->d_out},
  };
  // Each budget is paired with the delay that uses it up: 180 left and 150 needed give 30, and a
  // negative result means a missed requirement. A node on no timed path keeps MLS_TIME_INFINITY.
  for (const auto& [budget, delay] : pairs)
    if (is_set(delay) && budget - delay < slack) slack = budget - delay;
  n->slack = slack;
}

void mls_compute_all_slack_times() {
  mls_sort_by_dag_order();
  mls_clear_all_output_delays();
  // List order matters here: after the sort, fanins come before the nodes they feed. The last loop
  // depends on it too, since it recomputes arrivals node by node.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_compute_input_delays(n);
  mls_compute_output_delays();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_compute_slack_for_node(n);
}

// Slack of the paths that use the connection from f to n, joining the values of one end to the
// budgets of the other without changing either node. The caller chooses whether the delay of n
// counts; carry and cascade delays play no part.
std::int32_t mls_compute_slack_thru_node(const mls_node* n, const mls_node* f, int count_node_delay) {
  const std::int32_t b = (count_node_delay != 0 ? n->intrinsic : 0) + f->fanout_delay;
  std::int32_t slack = MLS_TIME_INFINITY;
  auto take = [&](bool test, std::int32_t v) {
    if (test && v < slack) slack = v;
  };
  take(is_set(n->pd_in), n->pd_in_slack - f->pd_in - b);
  take(is_set(n->pd_out), f->pd_out_slack - n->pd_out - b);
  take(is_set(n->su_in), n->su_in_slack - f->su_in - b);
  take(is_set(n->su_out), f->su_out_slack - n->su_out - b);
  take(is_set(n->co_in), n->co_in_slack - f->co_in - b);
  take(is_set(f->co_pd_in), n->co_pd_in_slack - f->co_pd_in - b);
  take(is_set(n->co_out), f->co_out_slack - n->co_out - b);
  take(is_set(n->co_pd_out), f->co_pd_out_slack - n->co_pd_out - b);
  take(is_set(n->d_out), f->d_out_slack - n->d_out - b);
  return slack;
}
