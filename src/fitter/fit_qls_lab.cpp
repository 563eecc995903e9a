// The choices of the greedy LAB placer: the global sources and dedicated
// inputs that go to LAB 1 at the start of an attempt, the routing weight of
// every placement unit, the LAB for the most difficult unit, and, around
// that unit, the local cells that join its LAB, the worst local cell taken
// out again and the stragglers that fill the LAB; after the swap step the
// input cells still unplaced (on Slate, where the attempt's start gives
// the dedicated inputs to the global sources alone, first on the dedicated
// inputs they leave).  Every candidate is scored by placing it,
// reading the LAB record and unplacing it again.

#include <algorithm>
#include <vector>

#include "fitter/fit_internal.h"

// --- Placement units ---------------------------------------------------------------------------------

fit_cell* fit_unit_of(fit_cell* c) { return c->clique != nullptr ? c->clique : c; }

std::uint32_t fit_unit_bits(const fit_cell* u) {
  if (u->members == nullptr) return u->rdfbits;
  std::uint32_t bits = 0;
  for (fit_cell** m = u->members; *m != nullptr; ++m) bits |= (*m)->rdfbits;
  return bits;
}

bool fit_unit_feeds_lab(const fit_cell* u, int lab) {
  if (u->members == nullptr) return u->lab_fanout_count[lab] != 0;
  for (fit_cell** m = u->members; *m != nullptr; ++m)
    if ((*m)->lab_fanout_count[lab] != 0) return true;
  return false;
}

int fit_unit_unplaced_fanouts(const fit_cell* u) {
  if (u->members == nullptr || (u->members[0] == u && u->members[1] == nullptr)) return u->unplaced_fanouts;
  int n = 0;
  for (fit_cell** m = u->members; *m != nullptr; ++m) n += (*m)->unplaced_fanouts;
  return n;
}

bool fit_unit_is_input(const fit_cell* u) { return (fit_unit_bits(u) & RDFINP) != 0; }

bool fit_unit_is_plain_input(const fit_cell* u) {
  constexpr std::uint32_t kGlobalSources = RDFGLPRE_SOURCE | RDFGLCLR_SOURCE | RDFGLOE_SOURCE;
  const std::uint32_t bits = fit_unit_bits(u);
  return (bits & RDFINP) && !(bits & (RDFIO | RDFMC | RDFCOM | RDFSYN | RDFASY | RDFCLK | kGlobalSources)) &&
         u->dual == nullptr && fit_unit_mcells(u) == 0;
}

bool fit_unit_has_pin(const fit_cell* u) {
  if (u->members == nullptr) return u->pin != 0;
  for (fit_cell** m = u->members; *m != nullptr; ++m)
    if ((*m)->pin != 0) return true;
  return false;
}

bool fit_unit_held_by_lab_searches(const fit_cell* u) {
  return u->userlab != 0 || fit_unit_has_pin(u) || (fit_unit_bits(u) & RDFCLK) != 0;
}

int fit_unit_mcells(const fit_cell* u) { return u->mcells_needed + u->extra_mcells; }

int fit_max_pia() { return fit_hdr().MaxLABIn > 0 ? fit_hdr().MaxLABIn : 1 << 20; }

// On parts whose pins are tied to their macrocells (part-mask 0x10) an
// input pin takes its macrocell's place: the LAB's input pins count with its
// macrocells, or a LAB that looks full is given more cells and pins than it
// has places, and the pin assignment finds no place for the last cell.
int fit_lab_mcells(const fit_lab_info& L) { return L.mcells + L.extra_mcells + (fit_mask_any(0x10) ? L.inputs : 0); }

int fit_pins_over(const fit_lab_info& L) { return L.max_opins > L.pin_capacity ? L.max_opins - L.pin_capacity : 0; }

namespace {

// A unit placed in the LAB itself on a part with LAB-local feedback.
bool joins_itself(const fit_cell* u) { return u->lab == 0 && fit_local_feedback() && !(fit_unit_bits(u) & RDFIO); }

}  // namespace

// --- Global sources and dedicated inputs ---------------------------------------------------------------

void fit_place_global_sources(fit_cell* c) {
  static constexpr std::uint32_t kOrder[] = {RDFGLPRE_SOURCE, RDFGLCLR_SOURCE, RDFGLOE_SOURCE, RDFCLK};
  for (std::uint32_t bit : kOrder)
    if (c->rdfbits & bit) Fit_Place_Cell(c, 1);
}

void Fit_Choose_Dedicated_Inputs(int choose_inputs) {
  const ddf_hdr& h = fit_hdr();
  for (fit_cell** p = Cell_List; *p != nullptr; ++p)
    if ((*p)->lab == 0) fit_place_global_sources(*p);
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    if (!fit_unit_is_input(u)) continue;
    fit_cell* last = u->members != nullptr && u->members[0] != nullptr ? u->members[0] : u;
    for (fit_cell** m = u->members; m != nullptr && *m != nullptr; ++m) last = *m;
    u->mark = 1 + fit_list_length(last->olist);
  }
  if (!choose_inputs) return;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    int n = 0;
    for (fit_cell** i = (*p)->ilist; i != nullptr && *i != nullptr; ++i)
      if (!fit_skips_lab1(*i) && (((*i)->rdfbits & RDFINP) || (*i)->mark > h.MaxMC)) ++n;
    (*p)->visited = n;
  }
  for (int round = h.TotalDINum - LABInfo[1].pins; round > 0; --round) {
    fit_cell* best = nullptr;
    int best_score = -1;
    for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
      fit_cell* u = *p;
      if (u->lab != 0 || !fit_unit_is_input(u) || u->dual != nullptr) continue;
      int score = 0;
      fit_each_fanout(u, [&](fit_cell* f) { score += score < 1000 && f->visited > fit_max_pia() ? 1000 : 1; });
      if (score > best_score) {
        best = u;
        best_score = score;
      }
    }
    if (best == nullptr) break;
    Fit_Place_Cell(best, 1);
    fit_each_fanout(best, [](fit_cell* f) { --f->visited; });
  }
}

// --- Routing weight ---------------------------------------------------------------------------------------

void Fit_Mark_Global_Cells(int lab) {
  const ddf_hdr& h = fit_hdr();
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    int M = 0, P = 0, E = 0;
    if (u->lab == 0) {
      M += fit_unit_mcells(u);
      P += u->pins_needed;
      E += u->exp_count;
    }
    fit_each_fanout(u, [&](fit_cell* f) {
      if (f->lab != 0) return;
      M += f->mcells_needed + f->extra_mcells;
      P += f->pins_needed;
      E += f->exp_count;
    });
    u->mark = 16;
    if (lab != 0) {
      const fit_lab_info& L = LABInfo[lab];
      const int F = h.MaxMC - fit_lab_mcells(L);
      const bool over = M > F || P > std::max(F, L.pin_capacity - L.pins) || P > std::max(F, L.pin_capacity - L.min_opins) ||
                        E > h.MaxExp - L.exp_count - L.shared_exps;
      if (!over) u->mark = 32 - fit_unit_unplaced_fanouts(u);
    }
    if (M > h.MaxMC || P > h.BigLABPins || E > h.MaxExp) u->mark = 4;
  }
}

// --- The LAB of a unit ------------------------------------------------------------------------------------

namespace {

struct lab_score {
  bool usable = false;
  bool clique_broken = false;
  int value = 0;
};

lab_score score_lab(fit_cell* u, int n, int relaxed) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[n];
  lab_score s;
  if (fit_lab_mcells(L) + fit_unit_mcells(u) > h.MaxMC) {
    if (!relaxed) return s;
    s.value = 1100;
  }
  const std::uint32_t bits = fit_unit_bits(u);
  if (fit_local_feedback() && !fit_unit_feeds_lab(u, n) && !(bits & RDFIO)) s.value += u->mark;
  for (fit_cell** i = u->ilist; i != nullptr && *i != nullptr; ++i)
    if ((*i)->lab_fanout_count[n] == 0 && !fit_skips_lab1(*i)) s.value += (*i)->mark;
  if (!fit_mask_any(0x20) && (((bits & RDFSYN) && L.asy_cells > 0) || ((bits & RDFASY) && L.syn_cells > 0)))
    s.value += 2000;
  Fit_Place_Cell(u, n);
  bool usable = true;
  if (!relaxed && Fit_Check_IO_Count() == FIT_BAD) usable = false;
  if (usable && fit_check_cliques(n) == FIT_BAD) {
    usable = false;
    s.clique_broken = true;
  }
  if (usable) {
    if (u->exp_count != 0 && L.exp_count + L.shared_exps > h.MaxExp) s.value += 900;
    const int N = Fit_Count_PIA(&L);
    if (N > fit_max_pia()) s.value += 1000;
    s.value += 50 * fit_pins_over(L) + N;
  }
  Fit_Unplace_Cell(u);
  s.usable = usable;
  return s;
}

}  // namespace

int Fit_Choose_Best_LAB(fit_cell* u, int relaxed) {
  Fit_Mark_Global_Cells(0);
  int best = 0, best_value = 0;
  bool clique_broken = false;
  for (int n = fit_hdr().LABNum; n >= 2; --n) {
    const lab_score s = score_lab(u, n, relaxed);
    clique_broken |= s.clique_broken;
    if (!s.usable) continue;
    if (best == 0 || s.value < best_value) {
      best = n;
      best_value = s.value;
    }
  }
  if (best == 0 && relaxed && fit_unit_mcells(u) <= 1 && !clique_broken) {
    LABDump();
    Fit_Check_IO_Count();
    fit_vdebug("mcell_count = %d,  io_pin_count = %d\n", u->mcells_needed, u->pins_needed);
    fit_internal(FIT_I_NO_LAB);
  }
  return best;
}

// --- Remaining inputs ---------------------------------------------------------------------------------------

namespace {

// An input the dedicated inputs may take once the LABs are filled: an
// unplaced plain input with no pin or LAB of the user's.
bool may_take_free_dedicated_input(const fit_cell* u) {
  return u->lab == 0 && u->userpin == 0 && u->userlab == 0 && !fit_unit_has_pin(u) &&
         fit_unit_is_plain_input(u);
}

// Where the attempt gave the dedicated inputs to the global sources alone
// (Slate), the inputs still unplaced take the ones left over, first in the
// list first: an input there spends no LAB's pin or expander, where on an
// I/O pin it costs its LAB one of each.  Each still takes an interconnect
// input in every LAB it feeds, as on an I/O pin, so any of them spares the
// LABs alike.
void place_inputs_on_free_dedicated_inputs() {
  int left = fit_hdr().TotalDINum - LABInfo[1].pins;
  for (fit_cell** p = Cell_List; *p != nullptr && left > 0; ++p)
    if (may_take_free_dedicated_input(*p)) {
      Fit_Place_Cell(*p, 1);
      --left;
    }
}

}  // namespace

// On Slate the free dedicated inputs are taken first (above).  Then an
// input goes to the first LAB with a free pin and, where an input pin
// holds its macrocell (part-mask 0x10), a free place; when no LAB has both,
// to the first with a free pin, and the repair moves a cell out of that LAB.
// An input on an I/O pin costs its LAB expanders: where the first such LAB
// cannot pay them, the first LAB with a free pin and place that can takes
// the input (on a dense design the repair could not make room again).
void Fit_Place_Inputs() {
  const ddf_hdr& h = fit_hdr();
  auto has_pin = [](const fit_lab_info& L) { return L.pins < L.pin_capacity && L.min_opins < L.pin_capacity; };
  auto has_place = [&h](int n) { return n == 1 || !fit_mask_any(0x10) || fit_lab_mcells(LABInfo[n]) < h.MaxMC; };
  auto pays = [](const fit_cell* u, int n) { return u->exp_count == 0 || u->exp_count <= fit_lab_spare_expanders(n); };
  if (fit_mask_any(0x40)) place_inputs_on_free_dedicated_inputs();
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    if (u->lab != 0 || !fit_unit_is_input(u)) continue;
    int lab = 0;
    for (int n = 1; n <= h.LABNum && lab == 0; ++n)
      if (has_pin(LABInfo[n]) && has_place(n)) lab = n;
    if (lab != 0 && !pays(u, lab))
      for (int n = lab + 1; n <= h.LABNum; ++n)
        if (has_pin(LABInfo[n]) && has_place(n) && pays(u, n)) {
          lab = n;
          break;
        }
    for (int n = 1; n <= h.LABNum && lab == 0; ++n)
      if (has_pin(LABInfo[n])) lab = n;
    if (lab != 0) Fit_Place_Cell(u, lab);
  }
}

// --- Local cells -----------------------------------------------------------------------------------------------

namespace {

// Places the units of u's unplaced fan-outs in the LAB.
void place_open_fanouts(fit_cell* u, int lab) {
  fit_each_fanout(u, [lab](fit_cell* f) {
    fit_cell* v = fit_unit_of(f);
    if (v->lab == 0) Fit_Place_Cell(v, lab);
  });
}

// Undoes an evaluation: every unit whose mark says it was unplaced before.
void unplace_new(fit_cell* u) {
  fit_each_fanout(u, [](fit_cell* f) {
    fit_cell* v = fit_unit_of(f);
    if (v->mark == 0 && v->lab != 0) Fit_Unplace_Cell(v);
  });
  if (u->mark == 0 && u->lab != 0) Fit_Unplace_Cell(u);
}

bool local_candidate(const fit_cell* u, int lab) {
  const fit_lab_info& L = LABInfo[lab];
  if (!fit_unit_feeds_lab(u, lab) || fit_unit_is_input(u)) return false;
  const int open = fit_unit_unplaced_fanouts(u);
  if (open <= 0) return false;
  int need = open + fit_lab_mcells(L);
  if (joins_itself(u)) need += fit_unit_mcells(u);
  return need < fit_hdr().MaxMC;
}

}  // namespace

fit_cell* Fit_Choose_Local_Cell(int lab) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[lab];
  const int X0 = Fit_Count_PIA(&L) + L.ext_mcells, M0 = fit_lab_mcells(L), P0 = L.pins, L0 = Fit_Number_Of_Locals;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) (*p)->mark = (*p)->lab;
  fit_cell* best = nullptr;
  int best_score = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* a = *p;
    if (!local_candidate(a, lab)) continue;
    if (joins_itself(a)) Fit_Place_Cell(a, lab);
    place_open_fanouts(a, lab);
    const int N = Fit_Count_PIA(&L);
    if (N <= fit_max_pia() - 8 && Fit_LAB_OK(lab) == FIT_GOOD) {
      const int t = 2 * (N + L.ext_mcells - X0) + (L.pins - P0) + (fit_lab_mcells(L) - M0) - (Fit_Number_Of_Locals - L0);
      int score = 60 * t;
      for (fit_cell** q = Cell_List; *q != nullptr; ++q) {
        const int open = fit_unit_unplaced_fanouts(*q);
        if (fit_unit_feeds_lab(*q, lab) && open + fit_lab_mcells(L) > h.MaxMC && open < h.MaxMC) score += 60;
      }
      score += 50 * fit_pins_over(L);
      if ((best == nullptr || score < best_score) && !fit_lab_mixes_clocks(L)) {
        best = a;
        best_score = score;
      }
    }
    unplace_new(a);
  }
  return best;
}

namespace {

bool has_no_open_fanouts(const fit_cell* c) { return fit_unit_unplaced_fanouts(c) == 0; }

void mark_for_undo(int lab) {
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    u->mark = 0;
    if (u->lab != lab) continue;
    u->mark = has_no_open_fanouts(u) ? 1 : 0;
    for (fit_cell** i = u->ilist; i != nullptr && *i != nullptr; ++i)
      if ((*i)->lab != 0 && has_no_open_fanouts(*i) && !fit_skips_lab1(*i)) ++u->mark;
  }
}

bool removes_itself(const fit_cell* u) { return u->mark == 1 && fit_local_feedback() && !(fit_unit_bits(u) & RDFIO); }

// Takes out what removing u frees: u itself when it may go, and the units
// of its fan-outs in the LAB whose mark is 1 (never the seed).  The units
// taken out, in order.
std::vector<fit_cell*> take_out(fit_cell* u, const fit_cell* seed, int lab) {
  std::vector<fit_cell*> out;
  if (removes_itself(u)) {
    Fit_Unplace_Cell(u);
    out.push_back(u);
  }
  fit_each_fanout(u, [&](fit_cell* f) {
    fit_cell* v = fit_unit_of(f);
    if (v != seed && v->mark == 1 && v->lab == lab) {
      Fit_Unplace_Cell(v);
      out.push_back(v);
    }
  });
  return out;
}

}  // namespace

void Fit_Undo_Worst_Local_Cell(fit_cell* seed, int lab) {
  fit_lab_info& L = LABInfo[lab];
  const int N0 = Fit_Count_PIA(&L), M0 = fit_lab_mcells(L), P0 = L.pins;
  mark_for_undo(lab);
  fit_cell* worst = nullptr;
  int worst_score = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* a = *p;
    if (a == seed || a->lab == 0 || !has_no_open_fanouts(a) || !fit_unit_feeds_lab(a, lab) || a->pin != 0) continue;
    const std::vector<fit_cell*> out = take_out(a, seed, lab);
    const int N = Fit_Count_PIA(&L);
    if (N <= fit_max_pia() && Fit_LAB_OK(lab) == FIT_GOOD) {
      const int score = 60 * ((M0 - fit_lab_mcells(L)) + (N0 - N) + (P0 - L.pins));
      if (worst == nullptr || score > worst_score) {
        worst = a;
        worst_score = score;
      }
    }
    for (fit_cell* v : out) Fit_Place_Cell(v, lab);
  }
  if (worst != nullptr) take_out(worst, seed, lab);
}

// --- Stragglers -------------------------------------------------------------------------------------------------

fit_cell* Fit_Choose_Best_Cell(int lab) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[lab];
  std::uint32_t excluded = 0;
  if (!fit_mask_any(0x20)) {
    if (L.syn_cells > 0) excluded = RDFASY;
    if (L.asy_cells > 0) excluded = RDFSYN;
  }
  if (fit_lab_mcells(L) == h.MaxMC) return nullptr;
  Fit_Mark_Global_Cells(lab);
  fit_cell* best = nullptr;
  int best_value = 0;
  for (fit_cell** p = Cell_List; *p != nullptr; ++p) {
    fit_cell* u = *p;
    const std::uint32_t bits = fit_unit_bits(u);
    if (u->lab != 0 || (bits & RDFINP) || (bits & excluded) || fit_lab_mcells(L) + fit_unit_mcells(u) > h.MaxMC) continue;
    Fit_Place_Cell(u, lab);
    int B = Fit_Count_PIA(&L);
    if (Fit_LAB_OK(lab) == FIT_BAD) B += 1000;
    B += 50 * fit_pins_over(L);
    Fit_Unplace_Cell(u);
    if (B >= 1000) continue;
    if (fit_local_feedback() && !(bits & RDFIO)) B += fit_unit_feeds_lab(u, lab) ? -u->mark : u->mark;
    for (fit_cell** i = u->ilist; i != nullptr && *i != nullptr; ++i)
      if (!fit_skips_lab1(*i)) B += (*i)->lab_fanout_count[lab] != 0 ? -(*i)->mark : (*i)->mark;
    if (u->pins_needed != 0) --B;
    if (u->mcells_needed != 0) --B;
    if (best == nullptr || B < best_value) {
      best = u;
      best_value = B;
    }
  }
  return best;
}
