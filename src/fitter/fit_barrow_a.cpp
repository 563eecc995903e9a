// Global cells of the 48-macrocell Barrow part: a macrocell reaches cells
// of other LABs only when it is global.  The rule that decides it is also
// the global status every product-term placement keeps per cell, and the
// placement check counts the placed globals and the LABs' pins with it.

#include <algorithm>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// The clock rule: fan-outs clocked by two different secondary clocks lie in
// different LABs.
bool clocks_differ(const fit_cell* c) {
  int s = -1;
  if (c->rdfbits & RDFSYN) {
    if (c->sclock_index == -1)
      fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "Synchronous cell has invalid sclk index");
    s = c->sclock_index;
  }
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
    if (!((*o)->rdfbits & RDFSYN)) continue;
    if (s == -1) {
      s = (*o)->sclock_index;
    } else if ((*o)->sclock_index != s) {
      return true;
    }
  }
  return false;
}

// The LAB rule: placed fan-outs in more than one LAB.
bool labs_differ(const fit_cell* c) {
  int lab = c->lab;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
    if ((*o)->lab == 0) continue;
    if (lab == 0) {
      lab = (*o)->lab;
    } else if ((*o)->lab != lab) {
      return true;
    }
  }
  return false;
}

// The capacity rule: the cell and its unplaced fan-outs overflow one LAB.
// (A register that reads its own output counts once, as in the fan-out
// rule below.)
bool overflows_lab(const fit_cell* c) {
  const ddf_hdr& h = fit_hdr();
  int m = c->lab == 0 ? c->mcells_needed : 0;
  int p = c->lab == 0 ? c->pins_needed : 0;
  int g = 0, lab = c->lab;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
    if (*o == c) continue;  // a register reading itself
    if ((*o)->lab == 0) {
      m += (*o)->mcells_needed;
      p += (*o)->pins_needed;
      g += (*o)->is_global != 0;
    } else {
      lab = (*o)->lab;
    }
  }
  if (lab != 0 && LABInfo != nullptr) {
    const fit_lab_info& L = LABInfo[lab];
    m += L.mcells;
    g += L.global_inputs + L.global_cells;
    p += L.pins;
  }
  return m > h.MaxMC || g > h.LABGlobalNum || p > h.MaxMC;
}

// The fan-out rule: the cell and the other cells it feeds are more than
// one LAB holds.  A register that reads its own output is on its own
// fan-out list, and counts once.
bool lab_cannot_hold_with_fanouts(const fit_cell* c) {
  int others = 0;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) others += *o != c;
  return 1 + others > fit_hdr().MaxMC;
}

bool is_input_cell(const fit_cell* c) { return (c->rdfbits & RDFINP) && c->dual == nullptr; }

}  // namespace

int fit_barrow_a_cell_is_global(fit_cell* c) {
  if (((c->rdfbits & RDFINP) && c->dual != nullptr) || c->lab == 1) return 1;
  if (clocks_differ(c) || labs_differ(c)) return 1;
  if (lab_cannot_hold_with_fanouts(c)) return 1;
  if (!fit_barrow_a_all_cells_are_placed && overflows_lab(c)) return 1;
  return 0;
}

int fit_barrow_a_count_placed_globals() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    if ((*p)->lab != 0) fit_update_global_cell_info(*p);
    if ((*p)->is_global && (*p)->lab != 1) ++n;
  }
  return n;
}

// Where every position is global and the interconnect takes an I/O pin's
// input and its macrocell's output as sources apart, a position gives two
// global sources: its pin's input and its macrocell's output, each up to
// the part's global figure (the positions bound both, as the LAB test
// counts them).  Elsewhere a global cell takes its position's one source.
int fit_barrow_a_globals_over() {
  const int limit = fit_hdr().GlobalNum;
  if (!fit_barrow_a_buried_cells_share_pins()) return std::max(fit_barrow_a_count_placed_globals() - limit, 0);
  fit_barrow_a_count_placed_globals();  // brings every placed cell's global mark up to date
  int inputs = 0, macrocells = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!c->is_global || c->lab == 1) continue;
    ++(is_input_cell(c) ? inputs : macrocells);
  }
  return std::max(inputs - limit, 0) + std::max(macrocells - limit, 0);
}

int fit_barrow_a_check_io_count() {
  int r = FIT_GOOD;
  for (int n = fit_hdr().LABNum; n >= 2 && LABInfo != nullptr; --n) {
    const fit_lab_info& L = LABInfo[n];
    if (L.inputs > L.pin_capacity || L.pins > L.pin_capacity) {
      fit_vdebug("To many inputs assigned to IO in LAB %d\n", n);
      r = FIT_BAD;
    }
  }
  return r;
}

// --- Global marks and counts ------------------------------------------------------------------------

namespace {

void clear_global_columns() {
  for (int n = fit_hdr().LABNum; n >= 1; --n) {
    fit_lab_info& L = LABInfo[n];
    L.global_count = L.global_cells = L.global_inputs = L.local_cells = L.local_inputs = 0;
  }
}

void count_into_lab(const fit_cell* c) {
  fit_lab_info& L = LABInfo[c->lab];
  if (c->is_global) ++L.global_count;
  if (!fit_is_pin_cell(c)) ++(c->is_global ? L.global_cells : L.local_cells);
  if (is_input_cell(c)) ++(c->is_global ? L.global_inputs : L.local_inputs);
}

// One scan of the marking; true when it marked a new global cell (the scan
// then stops, so that the next starts from fresh counts).
bool mark_scan() {
  clear_global_columns();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab == 1) {
      c->is_global = 1;
    } else if (!c->is_global && fit_barrow_a_cell_is_global(c)) {
      c->is_global = 1;
      return true;
    }
    if (c->lab != 0) count_into_lab(c);
  }
  return false;
}

}  // namespace

void fit_barrow_a_mark_globals() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) (*p)->is_global = 0;
  while (mark_scan()) {
  }
}

int fit_barrow_a_count_globals() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) n += (*p)->is_global && (*p)->lab != 1;
  return n;
}

int fit_barrow_a_count_illegal_globals() {
  int n = 0;
  for (int lab = fit_hdr().LABNum; lab >= 2; --lab) n += std::max(LABInfo[lab].global_count - fit_hdr().LABGlobalNum, 0);
  return n;
}

int fit_barrow_a_count_illegal_connects() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    for (fit_cell** f = (*p)->ilist; f != nullptr && *f != nullptr; ++f)
      n += (*f)->lab != 1 && (*f)->lab != (*p)->lab && !(*f)->is_global;
  return n;
}

// --- LAB tests ---------------------------------------------------------------------------------------------

bool fit_barrow_a_inputs_share_macrocells() { return fit_any_position_has(FIT_VP_GLOBAL_CELL | RDFDUAL); }

// The interconnect takes every macrocell's output and every I/O pin's
// input as sources apart, and every position is global: a buried cell read
// in other LABs reaches them from its macrocell, as a global dual register
// does, and leaves its pin to an input.
namespace {
bool buried_sharing = true;
}

bool fit_barrow_a_buried_cells_share_pins() {
  return buried_sharing && fit_hdr().LABGlobalNum >= fit_hdr().MaxMC && fit_barrow_a_inputs_share_macrocells();
}

void fit_barrow_a_set_buried_sharing(bool on) { buried_sharing = on; }

bool fit_barrow_a_buried_reaches_from_macrocell(const fit_cell* c) {
  return !fit_is_pin_cell(c) && (c->rdfbits & RDFMC) && c->dual == nullptr && fit_barrow_a_buried_cells_share_pins();
}

// Where the global positions serve a pin and a macrocell apart, an input
// on such a pin leaves its macrocell to a local buried cell (q of them), to
// any buried cell where every position is global (the positions then bound
// the global cells as well); elsewhere each input on an I/O pin takes its
// position whole, as the pin assignment places it.
int fit_barrow_a_lab_excess(const fit_lab_info* R) {
  const ddf_hdr& h = fit_hdr();
  const int max_mc = h.MaxMC, per_lab = h.LABGlobalNum;
  const bool any_buried = fit_barrow_a_buried_cells_share_pins();
  int e = std::max(R->mcells - max_mc, 0) + std::max(R->pins - R->pin_capacity, 0) +
          (any_buried ? 0 : std::max(R->global_count - per_lab, 0)) +
          std::max(R->local_cells - per_lab + R->inputs - max_mc, 0);
  const int q = any_buried ? std::min(R->local_cells + R->global_cells, R->inputs)
                : fit_barrow_a_inputs_share_macrocells()
                    ? std::min({R->local_cells, R->inputs, per_lab - (R->global_count - R->global_inputs)})
                    : 0;
  return e + std::max(R->mcells + R->inputs - q - max_mc, 0);
}

int fit_barrow_a_check_lab(const fit_lab_info* R) { return fit_barrow_a_lab_excess(R) == 0 ? FIT_GOOD : FIT_BAD; }

int fit_barrow_a_check_local_lab(const fit_lab_info* R) {
  const ddf_hdr& h = fit_hdr();
  const int k = h.MaxMC - h.LABGlobalNum;
  const int g = R->global_count - R->global_inputs;
  if (R->mcells - g > k || R->pins - g > k || R->local_inputs > k || R->local_cells > k + R->global_inputs) return FIT_BAD;
  return FIT_GOOD;
}

bool fit_barrow_a_dual_register_keeps_local(const fit_cell* c) {
  return (c->rdfbits & RDFDUAL) && (c->rdfbits & RDFMC) && !fit_barrow_a_inputs_share_macrocells();
}

bool fit_barrow_a_must_share(const fit_cell* f) {
  if (f->dual != nullptr && (f->rdfbits & RDFMC)) return !fit_barrow_a_inputs_share_macrocells();
  if (!fit_is_pin_cell(f) || (f->rdfbits & RDFIO)) return false;
  const std::int32_t oe = fit_rdf(f->rdf_id)->input_eqs[10];
  return oe != 0 && !fit_eqn_is_VCC(oe) && !fit_barrow_a_inputs_share_macrocells();
}

bool fit_barrow_a_output_enable_is_logic(const fit_cell* c) {
  if (!(c->rdfbits & RDFOUT) || (c->rdfbits & RDFIO) || c->dual != nullptr) return false;
  const std::int32_t oe = fit_rdf(c->rdf_id)->input_eqs[10];
  return oe != 0 && !fit_eqn_is_VCC(oe);
}

bool fit_barrow_a_enable_keeps_local(const fit_cell* c) {
  return fit_barrow_a_output_enable_is_logic(c) && !fit_barrow_a_inputs_share_macrocells();
}

int fit_barrow_a_check_ilist(const fit_cell* c) {
  for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f)
    if (fit_barrow_a_must_share(*f)) return 0;
  return 1;
}

namespace {

int failed(const char* text, int lab = 0) {
  if (fit_print_barrow_a_dump) fit_vdebug(text, lab);
  return FIT_BAD;
}

}  // namespace

int fit_barrow_a_check_placement() {
  const ddf_hdr& h = fit_hdr();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->lab == 0) return failed("Fit failed with unplaced cells\n");
  for (int n = h.LABNum; n >= 1; --n) {
    const bool bad = n == 1 ? LABInfo[1].inputs > h.TotalDINum : fit_barrow_a_check_lab(&LABInfo[n]) == FIT_BAD;
    if (bad) return failed("Fit failed with check lab %d\n", n);
  }
  if (fit_barrow_a_globals_over() > 0) return failed("Fit failed with too many globals\n");
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (((*p)->rdfbits & RDFSYN) && LABInfo[(*p)->lab].sclock != (*p)->sclock_index)
      return failed("Fit failed with wrong clock group placement\n");
  if (fit_check_connection() != FIT_GOOD) return failed("Fit failed with illegal connections #1\n");
  if (fit_barrow_a_count_illegal_connects() > 0) return failed("Fit failed with illegal connections #2\n");
  return FIT_GOOD;
}

// --- Filling and swapping -------------------------------------------------------------------------------

namespace {

bool takes_lab(fit_cell* c, int n) {
  Fit_Place_Cell(c, n);
  if (fit_barrow_a_check_lab(&LABInfo[n]) == FIT_GOOD) return true;
  Fit_Unplace_Cell(c);
  return false;
}

bool place_somewhere(fit_cell* c) {
  const ddf_hdr& h = fit_hdr();
  const bool by_clock = fit_sclock_count > fit_global_limit.clock;
  for (int n = h.LABNum; n >= 2; --n) {
    if (by_clock) {
      if ((c->rdfbits & RDFSYN) && LABInfo[n].sclock != c->sclock_index) continue;
      if (takes_lab(c, n)) return true;
      continue;
    }
    if (LABInfo[n].global_count < h.LABGlobalNum) {
      c->is_global = 1;
      if (takes_lab(c, n)) return true;
    }
    c->is_global = 0;
    if (takes_lab(c, n)) return true;
  }
  return false;
}

struct global_counts {
  int illegal, placed;
  bool better_than(const global_counts& o) const { return illegal < o.illegal || (illegal == o.illegal && placed < o.placed); }
};

global_counts counts_now() { return {fit_barrow_a_count_illegal_globals(), fit_barrow_a_count_placed_globals()}; }

bool may_move(const fit_cell* c, int lab) {
  if (fit_barrow_a_check_ilist(c) == 0 || (c->rdfbits & RDFCLK) || c->userlab != 0 || c->pin != 0) return false;
  return !((c->rdfbits & RDFSYN) && c->sclock_index != LABInfo[lab].sclock);
}

// LAB n overflows after a kept move from o: one of its cells goes back to o.
void relieve(int n, int o, global_counts& best) {
  fit_cell* choice = nullptr;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* e = *p;
    if (e->lab != n || !may_move(e, o)) continue;
    fit_move_unit(e, o);
    const global_counts now = counts_now();
    if (choice == nullptr || now.better_than(best)) {
      choice = e;
      best = now;
    }
    fit_move_unit(e, n);
  }
  if (choice != nullptr) fit_move_unit(choice, o);
}

}  // namespace

void fit_barrow_a_place_all_cells() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->lab == 0 && !place_somewhere(*p)) Fit_Place_Cell(*p, 2);
  fit_barrow_a_all_cells_are_placed = 1;
}

void fit_barrow_a_swap() {
  const ddf_hdr& h = fit_hdr();
  fit_barrow_a_place_all_cells();
  global_counts best = counts_now();
  if (fit_print_barrow_a_dump) fit_msg(FIT_D_TWO_TEXTS, "do", "swapping");
  for (int sweep = 0; sweep < 5; ++sweep) {
    bool changed = false;
    for (int n = h.LABNum; n >= 2; --n) {
      mdp_AdvanceClock();
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
        fit_cell* c = *p;
        if (c->lab == n || c->lab == 1 || c->lab == 0 || !may_move(c, n)) continue;
        const int o = c->lab;
        fit_move_unit(c, n);
        const global_counts now = counts_now();
        if (!now.better_than(best)) {
          fit_move_unit(c, o);
          continue;
        }
        best = now;
        changed = true;
        if (fit_barrow_a_check_lab(&LABInfo[n]) == FIT_BAD) relieve(n, o, best);
        if (best.illegal <= 0 && fit_barrow_a_globals_over() == 0 && fit_barrow_a_check_placement() == FIT_GOOD) return;
      }
    }
    if (!changed) return;
  }
}

void fit_barrow_a_debug_placement(const char* text, const fit_cell* c, int lab) {
  if (!fit_print_barrow_a_dump) return;
  const int from = c->lab;
  const fit_lab_info& L = LABInfo[lab != 0 ? lab : from];
  const int sign = lab != 0 ? 1 : -1;
  if (lab != 0 && from == 0) {
    fit_vdebug("Fit_Place %s \"%s\" to LAB %d (RDF%ld)\n", text, c->name, lab, static_cast<long>(c->rdf_id));
  } else if (lab == 0 && from != 0) {
    fit_vdebug("Fit_Unplace %s \"%s\" from LAB %d (RDF%ld)\n", text, c->name, from, static_cast<long>(c->rdf_id));
  } else {
    return;
  }
  const int at = lab != 0 ? lab : from;
  fit_vdebug("LAB %d.mcell_count: %d --> %d\n", at, L.mcells, L.mcells + sign * c->mcells_needed);
  fit_vdebug("LAB %d.io_pin_count: %d --> %d\n", at, L.pins, L.pins + sign * c->pins_needed);
  fit_vdebug("LAB %d.input_pin_count: %d --> %d\n", at, L.inputs, L.inputs + sign * c->inputs_needed);
  fit_vdebug("LAB %d.globnum: %d --> %d\n", at, L.global_count, L.global_count + sign * c->is_global);
}
