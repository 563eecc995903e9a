// Global cells of the 48-macrocell Barrow part: a macrocell reaches cells
// of other LABs only when it is global.  The rule that decides it is also
// the global status every product-term placement keeps per cell, and the
// placement check counts the placed globals and the LABs' pins with it.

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
bool overflows_lab(const fit_cell* c) {
  const ddf_hdr& h = fit_hdr();
  int m = c->lab == 0 ? c->mcells_needed : 0;
  int p = c->lab == 0 ? c->pins_needed : 0;
  int g = 0, lab = c->lab;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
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

}  // namespace

int fit_barrow_a_cell_is_global(fit_cell* c) {
  if (((c->rdfbits & RDFINP) && c->dual != nullptr) || c->lab == 1) return 1;
  if (clocks_differ(c) || labs_differ(c)) return 1;
  if (fit_list_length(c->olist) >= fit_hdr().MaxMC) return 1;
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
