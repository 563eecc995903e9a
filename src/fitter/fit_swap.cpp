// Swap improvement after the greedy placement of an attempt: units move
// between logic LABs, alone or exchanged with a partner, wherever that
// lowers the interconnect inputs or expanders beyond the limits or parts
// registers of synchronous and asynchronous clocks.  Interconnect changes
// are measured exactly from the per-LAB fan-out counts; equal partners are
// told apart by how concentrated each feeder's fan-outs become.

#include <algorithm>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

// Tries to move units into other LABs and keeps a move, or an exchange, that the cost figures
// favour. Fit_Swap offers each eligible unit to try_unit, which prices the move with
// fit_swap_eval_pia_inc, carries it out, then lets it stand, sends back a partner chosen by
// find_partner, or undoes it. Trials are real moves through fit_move_unit, so a rejected one must
// be moved back before the next is judged. The weights here feed the tie figure, where lower wins:
// leaving a LAB where a feeder has few fan-outs and joining one where it has many is preferred.
int fit_swap_concentration(int n) {
  static constexpr int kWeights[] = {0, 1000, 300, 90, 30, 10, 3, 1};
  return n >= 1 && n <= 7 ? kWeights[n] : 0;
}

namespace {

int concentration(int n) { return fit_swap_concentration(n); }

// The feeder's share of a move: its input leaves `from` with the unit when
// the unit holds all its fan-outs there, and costs `to` one when it has
// none there yet.
void feeder_change(const fit_cell* f, int own, int from, int to, int& d_from, int& d_to, int* tie) {
  const int b = f->lab_fanout_count[from];
  // With b 2 and own 1 the input stays in `from` and tie drops by 300; if `to` already holds 3,
  // tie rises by the weight of 4, which is 30, for a net -270.
  if (b == own) {
    --d_from;
  } else if (tie != nullptr) {
    *tie -= concentration(b);
  }
  const int t = f->lab_fanout_count[to];
  if (t == 0) {
    ++d_to;
  } else if (tie != nullptr) {
    *tie += concentration(t + 1);
  }
}

bool is_single(const fit_cell* u) { return u->members == nullptr || u->members[0] == u; }

int pia_figure(const fit_lab_info& L) { return L.pia_inputs + L.ext_inputs; }

int expanders(const fit_lab_info& L) { return L.exp_count + L.shared_exps; }

}  // namespace

// Writes the change in interconnect inputs of both LABs if u moved, without moving it. d_from and
// d_to are reset here, but tie is only added to, so the caller must zero it; a null tie skips the
// tie-break.
void fit_swap_eval_pia_inc(fit_cell* u, int from, int to, int* d_from, int* d_to, int* tie) {
  *d_from = *d_to = 0;
  if (is_single(u)) {
    if (fit_local_feedback() && !(u->rdfbits & RDFIO)) {
      if (u->lab_fanout_count[from] != 1) ++*d_from;
      // Fan-outs already waiting in `to` would get the signal by local feedback after the move, so
      // the input that carries it there is saved.
      if (u->lab_fanout_count[to] != 0) --*d_to;
    }
    for (fit_cell** i = u->ilist; i != nullptr && *i != nullptr; ++i)
      if (!fit_skips_lab1(*i)) feeder_change(*i, 1, from, to, *d_from, *d_to, tie);
    return;
  }
  // mark and visited are scratch fields shared by all calls, so they are cleared on members and
  // feeders before the counting starts.
  for (fit_cell** m = u->members; *m != nullptr; ++m) {
    (*m)->mark = (*m)->visited = 0;
    for (fit_cell** i = (*m)->ilist; i != nullptr && *i != nullptr; ++i) (*i)->mark = (*i)->visited = 0;
  }
  // mark becomes the number of the unit's own connections to a feeder. A feeder used by two
  // members gets 2, so its input leaves `from` only when the fan-out count there is also 2.
  for (fit_cell** m = u->members; *m != nullptr; ++m)
    for (fit_cell** i = (*m)->ilist; i != nullptr && *i != nullptr; ++i)
      if (!fit_skips_lab1(*i)) ++(*i)->mark;
  if (fit_local_feedback())
    for (fit_cell** m = u->members; *m != nullptr; ++m) {
      fit_cell* c = *m;
      if (c->rdfbits & RDFIO) continue;
      // A member placed in `from` that needs a macrocell has one fan-out discounted: a count of 1
      // adds no input after the move, a count of 2 adds one.
      const int self = c->mcells_needed != 0 && c->lab == from ? 1 : 0;
      if (c->lab_fanout_count[from] > self) ++*d_from;
      if (c->lab_fanout_count[to] != 0) --*d_to;
      // Marks the member as settled, so the feeder pass below does not price it again when it also
      // feeds another member.
      c->visited = 1;
    }
  for (fit_cell** m = u->members; *m != nullptr; ++m)
    for (fit_cell** i = (*m)->ilist; i != nullptr && *i != nullptr; ++i) {
      fit_cell* g = *i;
      if (g->visited || fit_skips_lab1(g)) continue;
      feeder_change(g, g->mark, from, to, *d_from, *d_to, tie);
      g->visited = 1;
    }
}

namespace {

// Filters moves before anything is touched. It passes those that relieve an overfull LAB or lower
// the total inputs, then, unless mask 0x20 is set, those that take a unit from a LAB where the
// other clock kind dominates to one where its own does.
bool worth_trying(const fit_cell* u, const fit_lab_info& S, const fit_lab_info& T, int dS, int dT) {
  const ddf_hdr& h = fit_hdr();
  const int P = fit_max_pia();
  if (pia_figure(S) > P && dS < 0) return true;
  if (pia_figure(T) > P && dT < 0) return true;
  if (dS + dT < 0) return true;
  if (expanders(S) > h.MaxExp && u->exp_count > 0) return true;
  if (fit_mask_any(0x20)) return false;
  const std::uint32_t bits = fit_unit_bits(u);
  if ((bits & RDFSYN) && S.syn_cells < S.asy_cells && T.syn_cells > T.asy_cells) return true;
  return (bits & RDFASY) && S.syn_cells > S.asy_cells && T.syn_cells < T.asy_cells;
}

bool at_size(const fit_lab_info& L) {
  const ddf_hdr& h = fit_hdr();
  return L.pins == h.LABPins || L.pins == h.BigLABPins || L.min_opins == h.LABPins || L.min_opins == h.BigLABPins;
}

// The pin constraint of a partner: -1 any, 0 one that needs pins, 1 one that needs none.
int pin_constraint(const fit_cell* u, const fit_lab_info& S, const fit_lab_info& T) {
  int k = -1;
  if (at_size(T) && u->pins_needed != 0) k = 0;
  if (at_size(S) && u->pins_needed == 0) k = 1;
  return k;
}

struct partner {
  fit_cell* unit = nullptr;
  int metric = 0, tie = 0;
};

int partner_metric(fit_cell* h, int s, int t, int* tie) {
  const ddf_hdr& hd = fit_hdr();
  const int P = fit_max_pia(), X = hd.MaxExp;
  const fit_lab_info& S = LABInfo[s];
  const fit_lab_info& T = LABInfo[t];
  int dT = 0, dS = 0;
  *tie = 0;
  // The partner travels from t to s, so the T change comes first. try_unit has already moved its
  // unit into t, and LABInfo is read in that state.
  fit_swap_eval_pia_inc(h, t, s, &dT, &dS, tie);
  const int pS = pia_figure(S) + dS, pT = pia_figure(T) + dT;
  const int eS = std::max(Fit_Count_Expanders(h, s) - X, 0);
  const int eT = std::max(Fit_Count_Expanders(h, t) - X, 0);
  int sum = eS + eT;
  if (pS > P) sum += pS - P;
  if (pT > P) sum += pT - P;
  if (pia_figure(S) > P) sum -= pia_figure(S) - P;
  if (pia_figure(T) > P) sum -= pia_figure(T) - P;
  sum -= std::max(expanders(S) - X, 0) + std::max(expanders(T) - X, 0);
  // One unit of excess outweighs up to 127 inputs of plain change. If T falls from P+2 to P+1 and
  // nothing else changes, sum is -1 and the metric is -128 - 1 = -129.
  int metric = 128 * sum + pS + pT - (pia_figure(S) + pia_figure(T));
  if (!fit_mask_any(0x20)) {
    const std::uint32_t bits = fit_unit_bits(h);
    // Taking in a unit of the clock kind that is the minority in S costs 1000, more than seven
    // units of excess (896) but less than eight (1024).
    if ((S.asy_cells > S.syn_cells && (bits & RDFSYN)) || (S.syn_cells > S.asy_cells && (bits & RDFASY))) metric += 1000;
  }
  return metric;
}

partner find_partner(int s, int t, int k) {
  const int M = fit_hdr().MaxMC;
  partner best;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* h = *p;
    // k is the pins_needed value to leave out, so -1 leaves out none. The unit just moved into t
    // is a candidate too, and its metric is the price of undoing the move.
    if (h->lab != t || h->userlab != 0 || fit_unit_is_input(h) || h->pins_needed == k || fit_unit_has_pin(h)) continue;
    if (fit_lab_mcells(LABInfo[t]) - fit_unit_mcells(h) > M || fit_lab_mcells(LABInfo[s]) + fit_unit_mcells(h) > M)
      continue;
    int tie = 0;
    const int metric = partner_metric(h, s, t, &tie);
    const bool better = best.unit == nullptr || metric < best.metric || (metric == best.metric && tie < best.tie);
    if (!better) continue;
    // Cliques can only be checked with the partner in place, so it is moved to s, tested in both
    // LABs, and moved back whatever the result.
    fit_move_unit(h, s);
    if (fit_check_cliques(s) == FIT_GOOD && fit_check_cliques(t) == FIT_GOOD) best = {h, metric, tie};
    fit_move_unit(h, t);
  }
  return best;
}

// One trial of moving u into T; true when it counts as a change.
bool try_unit(fit_cell* u, int t) {
  const ddf_hdr& h = fit_hdr();
  const int M = h.MaxMC, X = h.MaxExp;
  const int s = u->lab;
  int dS = 0, dT = 0;
  fit_swap_eval_pia_inc(u, s, t, &dS, &dT, nullptr);
  if (!worth_trying(u, LABInfo[s], LABInfo[t], dS, dT)) return false;
  const int k = pin_constraint(u, LABInfo[s], LABInfo[t]);
  fit_move_unit(u, t);
  const fit_lab_info& T = LABInfo[t];
  // The lone move stands here although the result is false, so false does not mean that u is back
  // in s; it only means that this trial does not call for another sweep.
  if (fit_lab_mcells(T) <= M && k != 0 && dS <= 0 && dT <= 0 && expanders(T) <= X && fit_check_cliques(t) == FIT_GOOD)
    return false;
  const partner b = find_partner(s, t, k);
  if (b.unit == nullptr) {
    fit_move_unit(u, s);
    return false;
  }
  // A best metric of 0 or more says that no candidate, u itself included, improves matters by
  // going to s, so u stays in t without an exchange.
  if (k == -1 && fit_lab_mcells(T) <= M && b.metric >= 0 && fit_check_cliques(t) == FIT_GOOD) return true;
  fit_move_unit(b.unit, s);
  // When the best partner is u itself, the line above has simply undone the move, and nothing
  // counts as changed.
  return b.unit != u;
}

}  // namespace

fit_cell* Fit_Swap(fit_cell* unit) {
  // Sweeps stop at the first one without a counted change, and after five at the latest, which
  // bounds the work if moves keep undoing one another.
  for (int sweep = 0; sweep < 5; ++sweep) {
    mdp_AdvanceClock();
    bool changed = false;
    for (int t = fit_hdr().LABNum; t >= 2; --t)
      for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
        fit_cell* u = *p;
        if (u->userlab != 0 || fit_unit_is_input(u) || u->lab < 2 || u->lab == t || fit_unit_has_pin(u)) continue;
        if (fit_swap_chk_syn(u, t) != FIT_GOOD) continue;
        // The non-short-circuit |= matters: try_unit must run even after changed is already true.
        changed |= try_unit(u, t);
      }
    if (!changed) break;
  }
  return unit;
}
