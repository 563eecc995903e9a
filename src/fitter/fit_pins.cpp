// The fitter's pins: whether a cell may take a virtual pin, assigning and
// releasing a pin with the pin and macrocell occupancy maps (the only
// writers of io_used and mc_used), placing a cell at a pin, mapping the
// virtual LABs onto the device's LABs, and the automatic pin assignment
// after product-term placement.

#include "fitter/fit_internal.h"

namespace {

// Only these bits of a cell's rdfbits are compared with what the pin offers; a cell bit outside
// the mask does not make Fit_Check_Pin refuse a pin.
constexpr std::uint32_t kCapabilityMask = 0xCE1A88FFu;

// Turns the LAB number used in placement into the device's own, and falls back to the same number
// if the LAB has no record.
int real_lab_of(int lab) {
  const fit_lab_info* L = fit_lab(lab);
  return L != nullptr ? L->real_lab : lab;
}

// A position is open to a cell if it is empty or held by the cell itself or by its dual, since the
// two share one position.
bool holder_ok(const fit_cell* holder, const fit_cell* c) {
  return holder == nullptr || holder == c || holder == c->dual;
}

bool is_pure_output(const fit_cell* c) {
  return (c->rdfbits & RDFOUT) && !(c->rdfbits & RDFIO) && c->dual == nullptr;
}

bool legal(const fit_cell* c, int v) { return Fit_Check_Pin(c, v) == FIT_GOOD; }

// Null means either that the macrocell is free or that the pin has none in range, so callers
// cannot tell these cases apart from the result alone.
fit_cell* mc_holder(int v) {
  const int mc = fit_vp(v).mc;
  return mc > 0 && mc <= fit_hdr().TotalMC ? mc_used[mc] : nullptr;
}

constexpr std::uint32_t kGlobalSourceBits = RDFGLOE_SOURCE | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE;

// Pins are numbered from 1, so 0 can stand for "no legal pin".
int first_legal_from_top(const fit_cell* c) {
  for (int v = fit_hdr().VPNum; v >= 1; --v)
    if (legal(c, v)) return v;
  return 0;
}

// A clock that step 2 gave a pin which can also carry the global source c
// moves to another legal pin where one is free, so that c takes the pin
// (a Slate part's GOECLK pin serves a clock or an output enable): true
// when c has its pin then.  A clock the user placed stays.
bool free_a_clock_pin_for(fit_cell* c) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* k = *p;
    // Passes over clocks without a pin, clocks already at the user's pin, and the cell that is
    // looking for one.
    if (!(k->rdfbits & RDFCLK) || k->pin == 0 || k->pin == k->userpin || k == c) continue;
    const int held = k->pin;
    if ((c->rdfbits & kGlobalSourceBits & ~fit_vp(held).mask) != 0) continue;
    // The clock has to let go first, or its own claim on the pin would make the check for c fail.
    // Each way out that does not move the clock assigns it back to the same pin.
    fit_unassign_pin(k);
    if (!legal(c, held)) {
      Fit_Assign_Pin(k, held);
      continue;
    }
    int other = 0;
    // The pin just released would be legal for the clock again, so it is excluded by number.
    for (int v = fit_hdr().VPNum; v >= 1 && other == 0; --v)
      if (v != held && legal(k, v)) other = v;
    if (other == 0) {
      Fit_Assign_Pin(k, held);
      continue;
    }
    Fit_Assign_Pin(k, other);
    Fit_Assign_Pin(c, held);
    return true;
  }
  return false;
}

// Step 3 of Fit_Pins: the first legal pin from the top, or the user's pin;
// when there is none, a pin a clock took that the source can use.
void assign_global_source_pin(fit_cell* c) {
  int candidate = first_legal_from_top(c);
  // The user's pin wins over the first legal one, but only if it passes the same check.
  if (c->userpin != 0 && legal(c, c->userpin)) candidate = c->userpin;
  if (candidate != 0) Fit_Assign_Pin(c, candidate);
  // A source that is itself a clock does not push out another clock. If the exchange fails as
  // well, the next line reports the cell.
  if (c->pin == 0 && !(c->rdfbits & RDFCLK)) free_a_clock_pin_for(c);
  if (c->pin == 0) fit_internal(FIT_I_NO_GLOBAL_PIN, c->name);
}

bool is_global_source(const fit_cell* c) { return (c->rdfbits & kGlobalSourceBits) != 0; }

// Starts from the highest legal pin and goes down. The user's pin, or a pin that clocks the very
// LAB using this clock, replaces the candidate found so far.
void assign_clock_pin(fit_cell* c) {
  int candidate = 0;
  for (int v = fit_hdr().VPNum; v >= 1; --v) {
    if (!legal(c, v)) continue;
    if (candidate == 0) {
      candidate = v;
      continue;
    }
    if (v == c->userpin) {
      candidate = v;
      continue;
    }
    const ddf_vp& p = fit_vp(v);
    if (p.clock_lab == p.lab) continue;
    for (int n = 2; n <= fit_hdr().LABNum; ++n) {
      const fit_lab_info& L = LABInfo[n];
      // clock_lab is a device number while L is indexed by placement number, so the LAB is found
      // through real_lab. fit_assign_virtual_lab must therefore have run before.
      if (L.real_lab != p.clock_lab) continue;
      if (L.sclock > 0 && L.sclock < fit_sclock_count && fit_clocks[L.sclock].cell == c) candidate = v;
      break;
    }
  }
  if (candidate != 0) Fit_Assign_Pin(c, candidate);
}

void assign_global_cell_pin(fit_cell* c) {
  int candidate = 0;
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    if (!legal(c, v)) continue;
    if (candidate == 0) {
      candidate = v;
      continue;
    }
    const std::uint32_t m = fit_vp(v).mask;
    if (m & RDFCLK) continue;
    const bool free_io = (m & RDFPIN) && (m & RDFMC) && io_used[v] == nullptr && mc_holder(v) == nullptr;
    // A position with both halves free is better kept for a cell that needs both, so it is not
    // preferred. A pure output on a pin without dual use is the exception, as the other half could
    // not be used anyway.
    if (free_io && !(is_pure_output(c) && !(m & RDFDUAL))) continue;
    candidate = v;
  }
  if (candidate != 0) Fit_Assign_Pin(c, candidate);
}

// Takes the highest legal pin whose position is already partly used or cannot serve two cells.
// Wholly free dual positions are left alone, so a cell may come out without a pin and wait for
// assign_last_resort_pin.
void assign_any_pin(fit_cell* c) {
  int chosen = 0;
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    if (!legal(c, v)) continue;
    const std::uint32_t m = fit_vp(v).mask;
    if (m & RDFCLK) continue;
    const bool qualifies = !(m & RDFMC) || mc_holder(v) != nullptr || !(m & RDFPIN) || io_used[v] != nullptr ||
                           (is_pure_output(c) && !(m & RDFDUAL));
    if (qualifies) chosen = v;
  }
  if (chosen != 0) Fit_Assign_Pin(c, chosen);
}

void assign_last_resort_pin(fit_cell* c) {
  int chosen = 0;
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    if (!legal(c, v)) continue;
    // The first legal pin is the fallback; once a dual position turns up, only further dual
    // positions replace it.
    if (chosen == 0 || (fit_vp(v).mask & RDFDUAL)) chosen = v;
  }
  if (chosen != 0) Fit_Assign_Pin(c, chosen);
}

}  // namespace

// Tests one pin without changing anything. The result depends on the current occupancy maps and on
// the LAB mapping, so it holds only until the next assignment.
int Fit_Check_Pin(const fit_cell* c, int v) {
  const ddf_vp& p = fit_vp(v);
  const int real = real_lab_of(c->lab);
  if (!(c->rdfbits & RDFCLK) && p.lab != real) return FIT_BAD;
  // A clock may sit in another LAB's pin unless that pin clocks its own LAB. A pin in LAB 3 that
  // clocks LAB 3 is refused to a clock of LAB 5, but one in LAB 3 that clocks LAB 5 is accepted.
  if ((c->rdfbits & RDFCLK) && p.clock_lab == p.lab && p.clock_lab != real) return FIT_BAD;
  if ((c->rdfbits & ~p.mask & kCapabilityMask) != 0) return FIT_BAD;
  fit_cell* pin_holder = io_used[v];
  fit_cell* macro_holder = mc_holder(v);
  // Without dual use the pin and its macrocell are one position, and any holder blocks it, even
  // the cell itself. A cell must be released before such a pin is checked for it again.
  if (!(p.mask & RDFDUAL) && (pin_holder != nullptr || macro_holder != nullptr)) return FIT_BAD;
  if ((fit_is_pin_cell(c) || c->dual != nullptr) && !holder_ok(pin_holder, c)) return FIT_BAD;
  if (((c->rdfbits & RDFMC) || c->dual != nullptr) && !holder_ok(macro_holder, c)) return FIT_BAD;
  if (c->is_global && (c->rdfbits & RDFINP) && c->dual == nullptr && p.lab != 1 && !(p.mask & FIT_VP_GLOBAL_CELL))
    return FIT_BAD;
  if (c->is_global && !(p.mask & 0x20000u)) {
    // A buried cell that reaches the other LABs from its macrocell leaves
    // the pin of a dual position to an input.
    if (pin_holder != nullptr && !((p.mask & RDFDUAL) && fit_barrow_a_buried_reaches_from_macrocell(c))) return FIT_BAD;
    if (p.lab != 1 && !(p.mask & FIT_VP_GLOBAL_CELL)) return FIT_BAD;
  }
  return FIT_GOOD;
}

// Records the assignment without testing it, so callers check the pin first or put back one the
// cell held before.
void Fit_Assign_Pin(fit_cell* c, int v) {
  c->pin = v;
  const std::uint32_t m = fit_vp(v).mask;
  const bool own_output = (m & RDFDUAL) && fit_barrow_a_buried_reaches_from_macrocell(c);
  const bool take_pin = (c->rdfbits & RDFINP) || (c->is_global && !(m & 0x20000u) && !own_output) ||
                        (io_used[v] == nullptr && ((c->rdfbits & FIT_RDF_PIN_CELL) || (c->rdfbits & 0x80000u)));
  if (take_pin) io_used[v] = c;
  const bool macrocell = (c->rdfbits & RDFMC) || (c->carry_partner != nullptr && (c->carry_partner->rdfbits & RDFMC));
  if (macrocell) {
    c->mcell = fit_vp(v).mc;
    // The macrocell is claimed only if nobody holds it; an earlier holder stays in the map.
    if (c->mcell > 0 && c->mcell <= fit_hdr().TotalMC && mc_used[c->mcell] == nullptr) mc_used[c->mcell] = c;
  }
  // c->pin is already set at this point, which ends the recursion when the dual looks back at this
  // cell.
  if (c->dual != nullptr && c->dual->pin == 0) Fit_Assign_Pin(c->dual, v);
  for (fit_cell* partner : {c->carry_partner, c->packed_dual})
    if (partner != nullptr) {
      // Partners share the position, so they get its numbers but no entries of their own in the
      // occupancy maps.
      partner->mcell = c->mcell;
      partner->pin = c->pin;
    }
  if (fit_is_carry(c)) fit_internal(FIT_I_CARRY_PIN, c->name, c->secondary_index);
}

fit_cell* fit_unassign_pin(fit_cell* c) {
  if (c->pin != 0) {
    // An entry is cleared only if it names this cell, because the dual or another cell may hold
    // the other half of the position.
    if (io_used[c->pin] == c) io_used[c->pin] = nullptr;
    const int mc = fit_vp(c->pin).mc;
    if (mc > 0 && mc <= fit_hdr().TotalMC && mc_used[mc] == c) mc_used[mc] = nullptr;
    if (c->clique != nullptr && c->clique != c) c->clique->pin = 0;
    // Cleared before the dual is released, so that the recursive call does not come back to this
    // cell.
    c->pin = 0;
  }
  if (c->dual != nullptr && c->dual->pin != 0) fit_unassign_pin(c->dual);
  return c;
}

void fit_place_and_assign_pin(fit_cell* c, int v) {
  const ddf_vp& p = fit_vp(v);
  if (fit_is_row_col()) {
    if (c->lab == 0) c->lab = 1;
    const bool pin_cell = fit_is_pin_cell(c);
    int row = pin_cell ? p.row : p.cell_row;
    int col = pin_cell ? p.col : p.cell_col;
    // -1 marks a missing row or column and is kept; other values go from counting at 0 to counting
    // at 1.
    if (row != -1) ++row;
    if (col != -1) ++col;
    if (pin_cell) {
      if (c->bme != nullptr) {
        c->bme->row = row;
        c->bme->col = col;
      }
    } else if (c->ram_rdf != 0) {
      // Cells with a RAM record go to the column just past the last ordinary one.
      fit_bme_place_cell(c, fit_bme_row_v_of_p(row), fit_ddf.aux_hdr.columns + 1);
    } else {
      fit_bme_place_cell(c, fit_bme_row_v_of_p(row), fit_bme_col_v_of_p(row, col));
    }
  } else {
    if (!fit_virtual_is_real_lab) fit_internal(FIT_I_VIRTUAL_LABS);
    // A cell already in the pin's LAB keeps its place; otherwise it leaves the old LAB before it
    // enters the new one.
    if (c->lab != p.lab) {
      Fit_Unplace_Cell(c);
      Fit_Place_Cell(c, p.lab);
    }
  }
  Fit_Assign_Pin(c, v);
}

// Releases the pin first. On row and column parts nothing more is undone here.
void fit_unplace_and_unassign_pin(fit_cell* c) {
  fit_unassign_pin(c);
  if (fit_is_row_col()) return;
  if (!fit_virtual_is_real_lab) fit_internal(FIT_I_VIRTUAL_LABS);
  if (c->lab != 0) Fit_Unplace_Cell(c);
}

void fit_assign_virtual_lab() {
  const ddf_hdr& h = fit_hdr();
  if (LABInfo == nullptr) return;
  // When all LABs have the same number of pins, each one maps to itself.
  if (h.LABPins == h.BigLABPins) {
    for (int n = 1; n <= h.LABNum; ++n) LABInfo[n].real_lab = LABInfo[n].virtual_lab = n;
    return;
  }
  LABInfo[1].real_lab = LABInfo[1].virtual_lab = 1;
  // The reverse map is cleared and rebuilt from the real_lab values already set, so that the loop
  // below hands out only device LABs nobody has taken.
  for (int n = 2; n <= h.LABNum; ++n) LABInfo[n].virtual_lab = 0;
  for (int n = 2; n <= h.LABNum; ++n)
    if (int r = LABInfo[n].real_lab; r >= 2 && r <= h.LABNum) LABInfo[r].virtual_lab = n;
  // Pairs the unmapped LAB with the most pins in use with the largest free device LAB until either
  // runs out. If LABs 2 and 3 use 5 and 9 pins and the device LABs offer 12 and 8, LAB 3 gets
  // device LAB 2 and LAB 2 gets device LAB 3. Ties go to the higher number.
  for (;;) {
    int virt = 0, phys = 0;
    for (int n = h.LABNum; n >= 2; --n)
      if (LABInfo[n].real_lab == 0 && (virt == 0 || LABInfo[n].pins > LABInfo[virt].pins)) virt = n;
    for (int n = h.LABNum; n >= 2; --n)
      if (LABInfo[n].virtual_lab == 0 && (phys == 0 || fit_lab_pins(n) > fit_lab_pins(phys))) phys = n;
    if (virt == 0 || phys == 0) break;
    LABInfo[virt].real_lab = phys;
    LABInfo[phys].virtual_lab = virt;
  }
}

// The mapping comes first because each pin check needs the device LAB. The passes then run from
// the cells with the fewest choices to the rest, and each takes only cells still without a pin, so
// changing their order changes who gets the contested pins.
void Fit_Pins() {
  fit_assign_virtual_lab();
  auto each = [](auto&& body) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) body(*p);
  };
  each([](fit_cell* c) {
    if ((c->rdfbits & RDFCLK) && c->pin == 0) assign_clock_pin(c);
  });
  each([](fit_cell* c) {
    if (is_global_source(c) && c->pin == 0) assign_global_source_pin(c);
  });
  each([](fit_cell* c) {
    if (fit_is_pin_cell(c) && c->userpin != 0 && c->pin == 0 && legal(c, c->userpin)) Fit_Assign_Pin(c, c->userpin);
  });
  each([](fit_cell* c) {
    if (c->is_global && c->pin == 0) assign_global_cell_pin(c);
  });
  each([](fit_cell* c) {
    if (!fit_is_pin_cell(c) && c->userpin != 0 && c->pin == 0 && legal(c, c->userpin)) Fit_Assign_Pin(c, c->userpin);
  });
  each([](fit_cell* c) {
    if (c->pin == 0) assign_any_pin(c);
  });
  each([](fit_cell* c) {
    if (c->pin == 0) assign_last_resort_pin(c);
  });
}

// Cells that already have a pin are passed over, so user or earlier assignments are not disturbed.
void fit_assign_global_pins() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (((*p)->rdfbits & 0x0E000008u) && (*p)->pin == 0) assign_global_source_pin(*p);
}
