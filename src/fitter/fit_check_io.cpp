// Shared checks of the product-term placers: whether the pins the design
// needs can still be found once the LABs' pin sizes are fixed (choosing the
// LABs that get the large size), the output patterns of a LAB against the
// part's pattern automaton, every clique against the limits of one LAB,
// and the user's LAB and pin assignments put in place at each attempt.

#include <algorithm>
#include <vector>

#include "fitter/fit_internal.h"

namespace {

// Whether some position of the part's table has every bit of a mask, per
// mask asked this fit.  The answers hold for the table they were read from:
// another table (its address or size) is read afresh.
struct position_lookup {
  std::uint32_t bits;
  bool found;
};
// Each mask is scanned for once and its answer kept, "not found" included, so repeated questions
// cost a short list search instead of a walk over the part's positions.
std::vector<position_lookup> position_lookups;
const ddf_vp* looked_up_table = nullptr;
int looked_up_size = 0;

bool look_up_positions(std::uint32_t bits) {
  // One position must have all the bits at once; bits spread over several positions do not count.
  // Numbering runs from 1 to VPNum, and the scan ends at the first match.
  bool found = false;
  for (int v = fit_hdr().VPNum; v >= 1 && !found; --v) found = (fit_vp(v).mask & bits) == bits;
  return found;
}

}  // namespace

void fit_forget_io_positions() {
  position_lookups.clear();
  looked_up_table = nullptr;
  looked_up_size = 0;
}

bool fit_any_position_has(std::uint32_t bits) {
  // The test must come before the list is searched, or answers read from another part's table
  // would be returned.
  if (looked_up_table != fit_ddf.vp || looked_up_size != fit_hdr().VPNum) {
    fit_forget_io_positions();
    looked_up_table = fit_ddf.vp;
    looked_up_size = fit_hdr().VPNum;
  }
  for (const position_lookup& l : position_lookups)
    if (l.bits == bits) return l.found;
  position_lookups.push_back({bits, look_up_positions(bits)});
  return position_lookups.back().found;
}

bool fit_io_positions_dual() { return fit_any_position_has(RDFPIN | RDFMC | RDFDUAL); }

// Works on totals, not on actual pins, and leaves pin_capacity and io_slack set in LABs 2 and up.
// LAB 1 is kept out of the loops: its inputs are counted against the dedicated inputs instead.
int Fit_Check_IO_Count() {
  if (LABInfo == nullptr) return FIT_GOOD;
  ++fit_work.io_count_checks;
  const ddf_hdr& h = fit_hdr();
  // A LAB's buried cells beyond its macrocells without pins take pins the
  // inputs and outputs cannot use, unless the positions are dual.
  const bool dual = fit_io_positions_dual();
  int r = FIT_GOOD, big = 0, free_out = 0, used_in = 0, room = 0;
  for (int n = h.LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    if (L.real_lab != 0) {
      L.pin_capacity = fit_lab_pins(L.real_lab);
      big += L.pin_capacity == h.BigLABPins;
    } else if (L.pins > h.LABPins || L.min_opins > h.LABPins) {
      L.pin_capacity = h.BigLABPins;
      ++big;
    } else {
      // Zero marks a LAB whose size is still open; the selection below looks for it, and what
      // remains open gets the ordinary size.
      L.pin_capacity = 0;
    }
    // Output pins the LAB still needs beyond its pins that are not inputs. With min_opins 6, pins
    // 7 and inputs 3, f is 6 - 4 = 2; u is then 2, so one input is left over for room, if the LAB
    // has a macrocell free.
    const int f = L.min_opins - (L.pins - L.inputs);
    free_out += f;
    const int u = std::min(L.inputs, f);
    used_in += u;
    room += std::min(h.MaxMC - L.mcells - L.extra_mcells, L.inputs - u);
    L.io_slack = (L.mcells + L.extra_mcells - L.pins) - (f - u);
  }
  const int big0 = big;
  // The remaining large sizes go to the open LABs with the least io_slack. A large LAB has fewer
  // macrocells without pins to bury cells in: with MaxMC 16, a slack of 6 costs nothing at 8 pins
  // (16 - 8 = 8) but 2 at 12 pins (16 - 12 = 4).
  while (big < h.BigLABNum && !fit_virtual_is_real_lab) {
    fit_lab_info* best = nullptr;
    for (int n = h.LABNum; n >= 2; --n) {
      fit_lab_info& L = LABInfo[n];
      if (L.pin_capacity == 0 && (best == nullptr || L.io_slack < best->io_slack)) best = &L;
    }
    if (best == nullptr) {
      fit_internal(FIT_I_ASSERT, "best_lp != NULL", __LINE__, fit_source_name(__FILE__));
      break;
    }
    best->pin_capacity = h.BigLABPins;
    ++big;
  }
  int excess = 0;
  for (int n = h.LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    if (L.pin_capacity == 0) L.pin_capacity = h.LABPins;
    if (L.pins > L.pin_capacity || L.min_opins > L.pin_capacity) r = FIT_BAD;
    if (!dual) excess += std::max(L.io_slack - (h.MaxMC - L.pin_capacity), 0);
  }
  if (int d = Fit_Number_Of_Min_Opin - Fit_Number_Of_Outputs - free_out - room; d > 0) excess += d;
  if (free_out > used_in) excess += free_out - used_in;
  // Unplaced inputs that the dedicated inputs cannot take offset the excess. With 4 dedicated
  // inputs, 3 of them used in LAB 1, and 5 unplaced inputs, w is 5 - 1 = 4, so an excess of 6
  // falls to 2.
  const int w = std::max(Fit_Number_Of_Unplaced_Inputs - (h.TotalDINum - LABInfo[1].inputs), 0);
  excess = std::max(excess - w, 0);
  const int needed = Fit_Number_Of_Outputs + Fit_Number_Of_Inputs + excess -
                     std::min(LABInfo[1].inputs + Fit_Number_Of_Unplaced_Inputs, static_cast<int>(h.TotalDINum));
  if (needed > h.IONum || big > h.BigLABNum) r = FIT_BAD;
  // The sizes chosen above served only this count. If a large size was still to be given, every
  // LAB not tied to a real one is left with the large capacity, so the choice stays open.
  if (big0 < h.BigLABNum && !fit_virtual_is_real_lab)
    for (int n = h.LABNum; n >= 2; --n)
      if (LABInfo[n].real_lab == 0) LABInfo[n].pin_capacity = h.BigLABPins;
  return r;
}

int fit_check_cliques(int lab) {
  const ddf_hdr& h = fit_hdr();
  const fit_lab_info& L = LABInfo[lab];
  const int n = L.output_pattern_count();
  const int first = n > 0 ? L.output_patterns.front() : 0;
  if (n > h.MaxMC) {
    // More patterns than macrocells is a bookkeeping error, not a bad placement, so it is told as
    // internal and the LAB is not refused.
    if (n > L.mcells) {
      fit_internal(FIT_I_PATTERN, n, lab, first, 0);
      return FIT_GOOD;
    }
    return FIT_BAD;
  }
  if (lab < 2 || lab > h.LABNum) {
    fit_internal(FIT_I_PATTERN, n, lab, first, 0);
    return FIT_GOOD;
  }
  if (n == 0) return FIT_GOOD;
  // Only the two ends are tested, which bounds the whole list only if it runs from largest to
  // smallest.
  if (first >= h.PTAllocRows || L.output_patterns.back() < 0) {
    fit_internal(FIT_I_PATTERN, n, lab, first, 0);
    return FIT_GOOD;
  }
  int r = FIT_GOOD;
  int s = fit_lab_pattern_start(lab);
  // Each pattern is added to the state to index the next state. From state 5, pattern 3 reads
  // entry 8; if that holds 12, pattern 1 reads entry 13. An entry of -1 refuses the LAB; 0 is
  // accepted after the last pattern but refuses any that follows.
  for (int p : L.output_patterns) {
    if (s <= 0) return FIT_BAD;
    const int i = s + p;
    if (i >= h.PatternTableLen || i >= fit_ddf.clique_count) {
      fit_internal(FIT_I_PATTERN, n, lab, first, i);
      return r;
    }
    s = fit_ddf.clique_tab[i];
    if (s == -1) r = FIT_BAD;
  }
  return r;
}

// Returns the last member with a lender for the caller to name, or null when a member belongs to a
// clique record, which is marked failed instead. Null does not mean the clique passed.
fit_cell* fit_clique_mark_members_bad(fit_cell* q) {
  bool user = false;
  fit_cell* candidate = nullptr;
  for (fit_cell** m = q->members; m != nullptr && *m != nullptr; ++m) {
    if ((*m)->clique_id != 0 && fit_is_record((*m)->clique_id, DBRT_CLIQUE)) {
      db_rec<db_clique>((*m)->clique_id)->failed = 1;
      user = true;
    }
    if ((*m)->lender != nullptr) candidate = *m;
  }
  return user ? nullptr : candidate;
}

int fit_count_clq_inputs_required(const fit_cell* q) {
  int n = 0;
  // Under mask 0x80 an input driven from inside the same clique is not counted.
  for (fit_cell** i = q->ilist; i != nullptr && *i != nullptr; ++i)
    if (!fit_mask_any(0x80) || (*i)->clique != q) ++n;
  return n;
}

int fit_precheck_cliques() {
  const ddf_hdr& h = fit_hdr();
  int r = FIT_GOOD, big_needed = 0;
  for (fit_cell** qp = Clique_Cell_List; qp != nullptr && *qp != nullptr; ++qp) {
    fit_cell* q = *qp;
    const int expanders = q->exp_count + q->shared_exp_count;
    if (q->mcells_needed > h.MaxMC || expanders > h.MaxExp || q->min_opin > h.BigLABPins) {
      r = FIT_BAD;
      if (fit_cell* m = fit_clique_mark_members_bad(q); m != nullptr) {
        fit_locate(m->reg_id);
        fit_msg(FIT_E_CELL_EXPANDERS, fit_shown_name(m).c_str(), expanders, static_cast<int>(h.MaxExp));
      }
    }
    if (q->min_opin > h.LABPins) ++big_needed;
    const int n = fit_count_clq_inputs_required(q);
    // With 4 dedicated inputs and MaxLABIn 36 the limit is 40; under mask 0x80, a clique using 10
    // of 16 macrocells adds the 6 left, giving 46.
    int limit = h.TotalDINum + h.MaxLABIn;
    if (fit_mask_any(0x80)) limit += h.MaxMC - q->mcells_needed;
    if (n > limit) {
      r = FIT_BAD;
      if (fit_cell* m = fit_clique_mark_members_bad(q); m != nullptr) {
        fit_locate_pin_assignment(m);
        fit_msg(FIT_E_CELL_PIA, m->name, n, static_cast<int>(h.MaxLABIn));
      }
    }
    int lab = 0;
    for (fit_cell** m = q->members; m != nullptr && *m != nullptr; ++m) {
      if ((*m)->userlab == 0) continue;
      // Members without a user LAB are passed over, so only two different assignments conflict.
      if (lab != 0 && (*m)->userlab != lab) r = FIT_BAD;
      lab = (*m)->userlab;
    }
    if (!fit_mask_any(0x20) && (q->rdfbits & RDFSYN) && (q->rdfbits & RDFASY)) r = FIT_BAD;
  }
  if (r == FIT_GOOD && big_needed > h.BigLABNum) r = FIT_BAD;
  return r;
}

namespace {

void put_in_user_lab(fit_cell* c, int lab) {
  if (LABInfo == nullptr) return;
  // Ties the LAB to the real one of the same number, so the pin count takes its actual size
  // instead of choosing one.
  LABInfo[lab].real_lab = lab;
  ++LABInfo[lab].user_cells;
  if ((c->rdfbits & RDFCLK) && fit_mask_any(0x1)) {
    c->lab = lab;
  } else {
    Fit_Place_Cell(c, lab);
  }
}

}  // namespace

void Fit_User_Pins() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->userlab != 0 && LABInfo != nullptr) put_in_user_lab(c, c->userlab);
    if (c->userpin != 0 && !fit_is_packed(c)) Fit_Assign_Pin(c, c->userpin);
  }
  // Runs after the cells' own assignments, since it reads the LABs they set. One placed member
  // draws the clique's members without a LAB into its own; LAB 1 does not count as such a
  // placement.
  for (fit_cell** qp = Clique_Cell_List; qp != nullptr && *qp != nullptr; ++qp) {
    fit_cell* q = *qp;
    int lab = 0, user = 0;
    for (fit_cell** m = q->members; m != nullptr && *m != nullptr; ++m) {
      if ((*m)->lab != 0 && (*m)->lab != 1) lab = (*m)->lab;
      if ((*m)->userpin != 0) user = (*m)->userpin;
    }
    if (user != 0 && q->userpin == 0) q->userpin = user;
    if (lab != 0 && q->lab == 0) q->lab = q->userlab = lab;
    if (lab != 0 && LABInfo != nullptr)
      for (fit_cell** m = q->members; m != nullptr && *m != nullptr; ++m)
        if ((*m)->lab == 0) put_in_user_lab(*m, lab);
  }
}
