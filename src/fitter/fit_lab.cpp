// LAB bookkeeping of the product-term placers: placing and unplacing a cell
// updates every per-LAB count the placers test (macrocells, pins, inputs,
// expanders, interconnect inputs, the needs of unplaced feeders, clock
// kinds, global signals, output patterns), and unplacing undoes placing
// exactly.  On these counts: the pin capacities, the interconnect estimate,
// the LAB tests; and the ordering of the cell lists before placement.
//
// Each pair (feeder F, LAB i) in which F has fan-outs costs LAB i one of
// three things, by F's state: an external need (F unplaced, on a part with
// LAB-local feedback), nothing (F sits in LAB 1 on a part whose dedicated
// inputs need no interconnect, or F is a macrocell that feeds back within
// its own LAB, fit_feeds_own_lab_locally; without bit 0x80 only while it
// feeds no other LAB), or one interconnect input.  Every change of a count
// or of F's LAB moves the pair from its old charge to its new one, so the
// records always equal the sums recomputed from the cells.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "fitter/fit_internal.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_string.h"

namespace {

bool local_feedback() { return fit_mask_any(0x80); }

bool is_input_cell(const fit_cell* c) { return (c->rdfbits & RDFINP) && c->dual == nullptr; }

enum class charge { none, external, pia };

// Whether f has fan-outs in a LAB other than `own`.
bool feeds_outside(const fit_cell* f, int own) {
  for (int i = fit_hdr().LABNum; i >= 1; --i)
    if (i != own && f->lab_fanout_count[i] != 0) return true;
  return false;
}

charge charge_of(const fit_cell* f, int lab) {
  const bool io = (f->rdfbits & RDFIO) != 0;
  if (local_feedback() && !io && f->lab == 0) return charge::external;
  if (fit_skips_lab1(f)) return charge::none;
  // Without bit 0x80 a macrocell read in other LABs reaches them through
  // its pin (the Barrow global cell), and its own LAB's array takes the
  // pin's signal too, on an interconnect input.
  if (f->lab == lab && fit_feeds_own_lab_locally(f) && (local_feedback() || !feeds_outside(f, lab)))
    return charge::none;
  return charge::pia;
}

void apply_charge(const fit_cell* f, int lab, charge c, int sign) {
  fit_lab_info& L = LABInfo[lab];
  if (c == charge::pia) L.pia_inputs += sign;
  if (c != charge::external) return;
  if (f->mcells_needed != 0) {
    L.ext_pins += sign * f->pins_needed;
    L.ext_mcells += sign * f->mcells_needed;
  } else {
    L.ext_inputs += sign;
  }
}

// Moves every LAB in which f has fan-outs from the charge `before` to f's
// current charge (f's LAB has just changed).
void recharge(const fit_cell* f, int old_lab) {
  const int labs = fit_hdr().LABNum;
  for (int i = 1; i <= labs; ++i) {
    if (f->lab_fanout_count[i] == 0) continue;
    fit_cell probe = *f;
    probe.lab = old_lab;
    apply_charge(f, i, charge_of(&probe, i), -1);
    apply_charge(f, i, charge_of(f, i), +1);
  }
}

// One more (sign +1) or one fewer fan-out of f in lab.  The first fan-out
// in a LAB, or the last, may also change what f costs its own LAB (whether
// it feeds outside it), which moves from the old charge to the new.
void count_fanout(fit_cell* f, int lab, int sign) {
  std::int32_t& n = f->lab_fanout_count[lab];
  if (n != (sign > 0 ? 0 : 1)) {
    n += sign;
    return;
  }
  const int own = f->lab;
  const bool own_pair = own != 0 && own != lab && f->lab_fanout_count[own] != 0;
  if (own_pair) apply_charge(f, own, charge_of(f, own), -1);
  if (sign > 0) {
    n = 1;
    apply_charge(f, lab, charge_of(f, lab), +1);
  } else {
    apply_charge(f, lab, charge_of(f, lab), -1);
    n = 0;
  }
  if (own_pair) apply_charge(f, own, charge_of(f, own), +1);
}

bool counts_itself(const fit_cell* c) { return local_feedback() && c->mcells_needed != 0 && !(c->rdfbits & RDFIO); }

void add_global_columns(fit_lab_info& L, const fit_cell* c, int sign) {
  if (c->is_global) L.global_count += sign;
  int& cells = c->is_global ? L.global_cells : L.local_cells;
  int& inputs = c->is_global ? L.global_inputs : L.local_inputs;
  if (!fit_is_pin_cell(c)) cells += sign;
  if (is_input_cell(c)) inputs += sign;
}

void add_sums(fit_lab_info& L, const fit_cell* c, int sign) {
  L.mcells += sign * c->mcells_needed;
  L.pins += sign * c->pins_needed;
  L.min_opins += sign * c->min_opin;
  L.max_opins += sign * c->max_opin;
  L.extra_mcells += sign * c->extra_mcells;
  if (c->rdfbits & RDFSYN) L.syn_cells += sign;
  if (c->rdfbits & RDFASY) L.asy_cells += sign;
  L.exp_count += sign * c->exp_count;
}

void add_shared_expanders(fit_lab_info& L, const fit_cell* c, int sign) {
  for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) {
    const auto n = static_cast<std::size_t>(*e);
    if (n >= L.shared_exp_use.size()) L.shared_exp_use.resize(n + 1, 0);
    std::int32_t& use = L.shared_exp_use[n];
    if (sign > 0 && use++ == 0) ++L.shared_exps;
    if (sign < 0 && use > 0 && --use == 0) --L.shared_exps;
  }
}

void add_pattern(fit_lab_info& L, int pattern) {
  if (pattern == 0) {
    L.output_patterns.push_back(0);
    return;
  }
  auto at = std::find_if(L.output_patterns.begin(), L.output_patterns.end(), [&](int p) { return p <= pattern; });
  L.output_patterns.insert(at, pattern);
}

void remove_pattern(fit_lab_info& L, int pattern, int lab) {
  std::vector<std::int32_t>& list = L.output_patterns;
  if (pattern == 0) {
    if (list.empty() || list.back() != 0) {
      fit_internal(FIT_I_PATTERN_MISSING, lab);
      return;
    }
    list.pop_back();
    return;
  }
  auto at = std::find(list.begin(), list.end(), pattern);
  if (at == list.end()) {
    fit_internal(FIT_I_PATTERN_MISSING, lab);
    return;
  }
  list.erase(at);
}

// A cell already placed: true when placing it again must stop here.
bool placed_already(fit_cell* c, int lab) {
  if (c->lab == 0) return false;
  if (!(c->rdfbits & RDFCLK)) {
    if (c->lab == lab) {
      fit_update_global_cell_info(c);
      return true;
    }
    fit_internal(FIT_I_PLACED_TWICE);
    return false;
  }
  if (fit_global_limit.clock == 1 || fit_mask_any(0x1) || c->pin != 0) {
    if (c->lab == lab) return true;
    fit_internal(FIT_I_PLACED_TWICE);
  }
  return false;
}

}  // namespace

fit_work_counts fit_work{};

char fit_lab_letter(int lab) {
  static const char kLetters[] = "?*ABCDEFGHIJKLMNOP";
  return lab >= 0 && lab < static_cast<int>(sizeof kLetters) - 1 ? kLetters[lab] : '?';
}

void fit_move_unit(fit_cell* unit, int lab) {
  Fit_Unplace_Cell(unit);
  Fit_Place_Cell(unit, lab);
}

void Fit_Place_Cell(fit_cell* unit, int lab) {
  if (unit->members == nullptr) {
    Fit_Place_Cell_Single(unit, lab);
  } else {
    for (fit_cell** m = unit->members; *m != nullptr; ++m) Fit_Place_Cell_Single(*m, lab);
  }
  if (unit->clique == nullptr) unit->lab = lab;
}

void Fit_Unplace_Cell(fit_cell* unit) {
  if (unit->members == nullptr) {
    Fit_Unplace_Cell_Single(unit);
  } else {
    for (fit_cell** m = unit->members; *m != nullptr; ++m) Fit_Unplace_Cell_Single(*m);
  }
  if (unit->clique == nullptr && unit->lab != 0 && unit->pin == 0) unit->lab = 0;
}

void Fit_Place_Cell_Single(fit_cell* c, int lab) {
  if (LABInfo == nullptr) return;
  ++fit_work.place_calls;
  if (placed_already(c, lab)) return;
  if (lab == 0) {
    fit_internal(FIT_I_LAB_ZERO);
    return;
  }
  const int old_lab = c->lab;
  c->lab = lab;
  fit_lab_info& L = LABInfo[lab];
  const bool crosses = L.pins <= fit_hdr().LABPins && L.pins + c->pins_needed > fit_hdr().LABPins;
  add_sums(L, c, +1);
  add_global_columns(L, c, +1);
  if (crosses) Fit_Calc_LAB_OSize();
  recharge(c, old_lab);  // before the cell's own fan-in, which is charged by its new LAB
  for (fit_cell** fp = c->ilist; fp != nullptr && *fp != nullptr; ++fp) {
    fit_cell* f = *fp;
    if (f == c && local_feedback() && !(c->rdfbits & RDFIO)) fit_internal(FIT_I_FEEDS_ITSELF);
    if (--f->unplaced_fanouts == 0 && f->mcells_needed != 0) ++Fit_Number_Of_Locals;
    count_fanout(f, lab, +1);
  }
  add_shared_expanders(L, c, +1);
  if (counts_itself(c)) count_fanout(c, lab, +1);
  ++Fit_Number_Of_RDF_Placed;
  if (is_input_cell(c)) {
    --Fit_Number_Of_Unplaced_Inputs;
    ++L.inputs;
  }
  if (c->output_pattern != -1) add_pattern(L, c->output_pattern);
  if (c->dual != nullptr && c->dual->lab == 0) Fit_Place_Cell(c->dual, lab);
}

void Fit_Unplace_Cell_Single(fit_cell* c) {
  if (LABInfo == nullptr || c->lab == 0) return;
  ++fit_work.unplace_calls;
  if (c->pin != 0) {
    fit_update_global_cell_info(c);
    return;
  }
  const int lab = c->lab;
  fit_lab_info& L = LABInfo[lab];
  if (counts_itself(c)) count_fanout(c, lab, -1);
  const bool crosses = L.pins > fit_hdr().LABPins && L.pins - c->pins_needed <= fit_hdr().LABPins;
  add_sums(L, c, -1);
  add_global_columns(L, c, -1);
  c->is_global = 0;
  if (crosses) Fit_Calc_LAB_OSize();
  add_shared_expanders(L, c, -1);
  for (fit_cell** fp = c->ilist; fp != nullptr && *fp != nullptr; ++fp) {
    fit_cell* f = *fp;
    if (f->unplaced_fanouts++ == 0 && f->mcells_needed != 0) --Fit_Number_Of_Locals;
    count_fanout(f, lab, -1);
  }
  c->lab = 0;
  recharge(c, lab);
  --Fit_Number_Of_RDF_Placed;
  if (is_input_cell(c)) {
    ++Fit_Number_Of_Unplaced_Inputs;
    --L.inputs;
  }
  if (c->output_pattern != -1) remove_pattern(L, c->output_pattern, lab);
  if (c->dual != nullptr && c->dual->lab != 0) Fit_Unplace_Cell(c->dual);
}

void fit_update_global_cell_info(fit_cell* c) {
  int global = 0;
  if (c->pin != 0 && (fit_vp_mask(c->pin) & 0x80000u) && (c->rdfbits & (RDFIO | RDFINP))) {
    global = 1;
  } else {
    global = fit_barrow_a_cell_is_global(c);
  }
  if (global == c->is_global) return;
  if (c->lab != 0 && LABInfo != nullptr) {
    fit_lab_info& L = LABInfo[c->lab];
    add_global_columns(L, c, -1);
    c->is_global = global;
    add_global_columns(L, c, +1);
  } else {
    c->is_global = global;
  }
}

void Fit_Calc_LAB_OSize() {
  if (LABInfo == nullptr) return;
  const ddf_hdr& h = fit_hdr();
  int large = 0;
  for (int n = h.LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    if (L.real_lab != 0) {
      L.pin_capacity = fit_lab_pins(L.real_lab);
      large += L.pin_capacity > h.LABPins;
    } else {
      L.pin_capacity = h.BigLABPins;
      large += L.pins > h.LABPins;
    }
  }
  if (large < h.BigLABNum) return;
  large = 0;
  for (int n = h.LABNum; n >= 2; --n)
    if (LABInfo[n].real_lab != 0 && LABInfo[n].pin_capacity > h.LABPins) ++large;
  for (int n = h.LABNum; n >= 2; --n) {
    fit_lab_info& L = LABInfo[n];
    if (L.real_lab != 0) continue;
    if (L.pins > h.LABPins && large < h.BigLABNum) {
      L.pin_capacity = h.BigLABPins;
      ++large;
    } else {
      L.pin_capacity = h.LABPins;
    }
  }
}

int fit_lab_placed_pia_inputs(int lab) {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* f = *p;
    if (f->lab != 0 && f->lab_fanout_count[lab] != 0 && charge_of(f, lab) == charge::pia) ++n;
  }
  return n;
}

int Fit_Count_PIA(fit_lab_info* L) {
  if (!fit_virtual_is_real_lab) Fit_Check_IO_Count();
  const ddf_hdr& h = fit_hdr();
  const int spill = std::max({L->ext_mcells + L->mcells + L->extra_mcells - h.MaxMC,
                              L->ext_pins + L->pins - L->pin_capacity, 0});
  const int missing = std::max(L->ext_inputs + LABInfo[1].pins - h.TotalDINum, 0);
  return spill + L->pia_inputs + missing;
}

int Fit_LAB_OK(int lab) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[lab];
  if (fit_lab_mcells(L) > h.MaxMC) return FIT_BAD;
  if (L.shared_exps + L.exp_count > h.MaxExp) return FIT_BAD;
  if (h.MaxLABIn != 0 && Fit_Count_PIA(&L) > h.MaxLABIn) return FIT_BAD;
  if (fit_check_cliques(lab) == FIT_BAD) return FIT_BAD;
  if (Fit_Check_IO_Count() == FIT_BAD) return FIT_BAD;
  return FIT_GOOD;
}

int Fit_Check_It() {
  for (int n = fit_hdr().LABNum; n >= 2; --n)
    if (Fit_LAB_OK(n) != FIT_GOOD) return FIT_BAD;
  return FIT_GOOD;
}

void fit_get_lab_problem(int lab) {
  const ddf_hdr& h = fit_hdr();
  fit_lab_info& L = LABInfo[lab];
  L.problems = 0;
  if (fit_lab_mcells(L) > h.MaxMC) L.problems |= FIT_LAB_MCELLS_OVER;
  if (L.shared_exps + L.exp_count > h.MaxExp) L.problems |= FIT_LAB_EXPANDERS_OVER;
  if (Fit_Count_PIA(&L) > L.pia_limit) L.problems |= FIT_LAB_PIA_OVER;
  if (L.pins > L.pin_capacity || L.min_opins > L.pin_capacity) L.problems |= FIT_LAB_PINS_OVER;
  if (fit_check_cliques(lab) == FIT_BAD) L.problems |= FIT_LAB_CLIQUE_BROKEN;
  if (fit_lab_mixes_clocks(L)) L.problems |= FIT_LAB_CLOCKS_MIXED;
}

// Registers of the global (synchronous) clock and registers of array clocks
// cannot share a LAB, except on parts whose LABs take both (part-mask 0x20).
bool fit_lab_mixes_clocks(const fit_lab_info& L) { return !fit_mask_any(0x20) && L.syn_cells > 0 && L.asy_cells > 0; }

int fit_lab_spare_expanders(int lab) {
  constexpr int kNoLimit = 1 << 20;
  const ddf_hdr& h = fit_hdr();
  if (LABInfo == nullptr || fit_is_row_col() || h.MaxExp <= 0 || lab < 2 || lab > h.LABNum) return kNoLimit;
  const fit_lab_info& L = LABInfo[lab];
  return h.MaxExp - L.exp_count - L.shared_exps;
}

int Fit_Count_Expanders(const fit_cell* c, int lab) {
  const fit_lab_info& L = LABInfo[lab];
  int n = L.exp_count + L.shared_exps;
  auto use = [&](std::int32_t e) {
    return static_cast<std::size_t>(e) < L.shared_exp_use.size() ? L.shared_exp_use[static_cast<std::size_t>(e)] : 0;
  };
  for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) {
    if (c->lab == lab && use(*e) == 1) --n;
    if (c->lab != lab && use(*e) == 0) ++n;
  }
  return c->lab == lab ? n - c->exp_count : n + c->exp_count;
}

void LABDump() {
  for (int n = 1; n <= fit_hdr().LABNum; ++n) {
    fit_lab_info& L = LABInfo[n];
    ge_debug_output("LAB #%d = R:%02d O:%02d I:%02d X:%02d PIA:%02d SZ:%02d REXT:%02d OEXT:%2d IEXT:%2d\n", n, L.mcells,
                    L.pins, L.inputs, L.exp_count + L.shared_exps, Fit_Count_PIA(&L), L.pin_capacity, L.ext_mcells,
                    L.ext_pins, L.ext_inputs);
  }
  ge_debug_output("\n");
}

// --- Ordering of the cell lists -----------------------------------------------------------------

int fit_lcmp(const void* a, const void* b) {
  const auto* x = static_cast<const fit_cell*>(a);
  const auto* y = static_cast<const fit_cell*>(b);
  if (fit_is_carry(x) != fit_is_carry(y)) return fit_is_carry(x) ? 1 : -1;
  return ge_lexcmp(x->name, y->name);
}

int fit_index2_cmp(const void* a, const void* b) {
  const int x = static_cast<const fit_cell*>(a)->secondary_index;
  const int y = static_cast<const fit_cell*>(b)->secondary_index;
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool fit_lex_sort_by_keys = true;

namespace {

// A cell in the name sort: its name's key, and the carry flag that comes
// first in the order.  A name without a key is compared as text.
struct sort_entry {
  fit_cell* cell;
  ge_lexkey_entry name;
  bool carry;
};

// The same answer as fit_lcmp(a, b) < 0 for every pair, so that the stable
// sort makes the same comparisons and the same moves.
bool entry_less(const sort_entry& a, const sort_entry& b) {
  if (a.carry != b.carry) return b.carry;
  if (a.name.key == nullptr || b.name.key == nullptr) return fit_lcmp(a.cell, b.cell) < 0;
  if (const int d = ge_lexkey_entry_diff(a.name, b.name); d != 0) return d < 0;
  return std::strcmp(a.cell->name != nullptr ? a.cell->name : "", b.cell->name != nullptr ? b.cell->name : "") < 0;
}

// The entry of cell c, its key written to `key` (room for `size` bytes).
void fill_entry(sort_entry& e, fit_cell* c, unsigned char* key, std::size_t size) {
  e.cell = c;
  e.carry = fit_is_carry(c);
  ge_lexkey_entry_make(e.name, c->name, key, size);
}

std::size_t key_room(const fit_cell* c) { return ge_lexkey_bound(c->name != nullptr ? std::strlen(c->name) : 0); }

// Whether no cell of the list sorts before the one ahead of it: each key
// is made in turn and compared with the last, none kept longer.
bool keys_in_order(int n) {
  std::vector<unsigned char> keys[2];
  sort_entry entries[2];
  for (int k = 0; k < n; ++k) {
    fit_cell* c = Single_Cell_List[k];
    std::vector<unsigned char>& key = keys[k & 1];
    key.resize(key_room(c));
    fill_entry(entries[k & 1], c, key.data(), key.size());
    if (k > 0 && entry_less(entries[k & 1], entries[(k - 1) & 1])) return false;
  }
  return true;
}

void sort_by_keys(int n) {
  // A list already in order is the stable sort's own result: each cell stays.
  if (keys_in_order(n)) return;
  std::vector<std::size_t> at(static_cast<std::size_t>(n));
  std::size_t bytes = 0;
  for (int k = 0; k < n; ++k) {
    at[static_cast<std::size_t>(k)] = bytes;
    bytes += key_room(Single_Cell_List[k]);
  }
  std::vector<unsigned char> keys(bytes);
  std::vector<sort_entry> entries(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    fit_cell* c = Single_Cell_List[k];
    fill_entry(entries[static_cast<std::size_t>(k)], c, keys.data() + at[static_cast<std::size_t>(k)], key_room(c));
  }
  std::stable_sort(entries.begin(), entries.end(), entry_less);
  for (int k = 0; k < n; ++k) Single_Cell_List[k] = entries[static_cast<std::size_t>(k)].cell;
}

}  // namespace

void Fit_Lex_Sort_Cells() {
  const int n = fit_list_length(Single_Cell_List);
  if (fit_lex_sort_by_keys) {
    sort_by_keys(n);
  } else {
    std::stable_sort(Single_Cell_List, Single_Cell_List + n,
                     [](const fit_cell* a, const fit_cell* b) { return fit_lcmp(a, b) < 0; });
  }
  for (int k = 0; k < n; ++k) {
    fit_cell* c = Single_Cell_List[k];
    c->secondary_index = k;
    fit_rdf(c->rdf_id)->index = k;
    fit_rdf(c->rdf_id)->unnamed[2] = k;
  }
}

namespace {

// std::stable_sort's order; a list of a few cells is sorted in place by
// insertion, without the buffer stable_sort takes from the heap.
template <class Less>
void stable_sort_cells(fit_cell** first, int n, Less less) {
  if (n > 32) {
    // A list in order already (the reverse lists are built in list order)
    // is left as it is, as the sort would leave it.
    if (!std::is_sorted(first, first + n, less)) std::stable_sort(first, first + n, less);
    return;
  }
  for (int k = 1; k < n; ++k) {
    fit_cell* c = first[k];
    int j = k;
    for (; j > 0 && less(c, first[j - 1]); --j) first[j] = first[j - 1];
    first[j] = c;
  }
}

// The lists of every cell sorted on the cells' secondary indexes: by
// `by_index`, or by `on_address` where `in_order` finds a list's cells.
template <class Less, class InOrder, class OnAddress>
void sort_cell_lists(Less by_index, InOrder in_order, OnAddress on_address) {
  const auto sort = [&](fit_cell** first, int n) {
    if (in_order(first, n)) {
      on_address(first, n);
    } else {
      stable_sort_cells(first, n, by_index);
    }
  };
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    const int ni = fit_list_length(c->ilist);
    if (ni > 1) sort(c->ilist, ni);
    const int no = c->olist_count;
    for (int k = 0; k < no; ++k)
      if (c->olist[k] == nullptr) {
        fit_internal(FIT_I_ASSERT_CELL, "cell->olist[i] != NULL", __LINE__, fit_source_name(__FILE__), c->name);
        return;
      }
    if (no <= 1) continue;
    if (c->olist_reads_self != nullptr && c->packed_dual != nullptr && !fit_is_packed(c))
      for (int k = 0; k < no; ++k) c->olist[k]->visited = c->olist_reads_self[k];
    sort(c->olist, no);
    if (c->olist_reads_self != nullptr && c->packed_dual != nullptr && !fit_is_packed(c))
      for (int k = 0; k < no; ++k) c->olist_reads_self[k] = static_cast<std::uint8_t>(c->olist[k]->visited);
  }
}

// A list of cells sorted on their addresses.  Equal addresses are the
// same cell, so that any sort gives the stable sort's list: short lists go
// through a network of compare-exchanges (no branch on the cells' order),
// the rest as stable_sort_cells sorts them.
void sort_on_address(fit_cell** cells, int n) {
  const auto exchange = [cells](int i, int j) {
    const auto a = reinterpret_cast<std::uintptr_t>(cells[i]), b = reinterpret_cast<std::uintptr_t>(cells[j]);
    cells[i] = reinterpret_cast<fit_cell*>(std::min(a, b));
    cells[j] = reinterpret_cast<fit_cell*>(std::max(a, b));
  };
  switch (n) {
    case 2:
      exchange(0, 1);
      return;
    case 3:
      exchange(0, 1);
      exchange(1, 2);
      exchange(0, 1);
      return;
    case 4:
      exchange(0, 1);
      exchange(2, 3);
      exchange(0, 2);
      exchange(1, 3);
      exchange(1, 2);
      return;
    default:
      stable_sort_cells(cells, n, std::less<const fit_cell*>());
  }
}

}  // namespace

bool fit_sort_lists_by_address = true;

void fit_sort_cell_lists() {
  const auto by_index = [](const fit_cell* a, const fit_cell* b) { return a->secondary_index < b->secondary_index; };
  // Where the cells' addresses rise with their indexes (the set-up's block,
  // the names already in order), a list whose cells all lie in the block
  // is sorted on their addresses, as on their indexes, reading no cell.
  const void* first = nullptr;
  const void* end = nullptr;
  const bool block = fit_sort_lists_by_address && fit_cells_in_block_order(&first, &end);
  const auto lo = reinterpret_cast<std::uintptr_t>(first), hi = reinterpret_cast<std::uintptr_t>(end);
  const auto in_block = [block, lo, hi](fit_cell* const* cells, int n) {
    if (!block) return false;
    for (int k = 0; k < n; ++k)
      if (const auto at = reinterpret_cast<std::uintptr_t>(cells[k]); at < lo || at >= hi) return false;
    return true;
  };
  sort_cell_lists(by_index, in_block, [](fit_cell** cells, int n) { sort_on_address(cells, n); });
}

void Fit_Cache_Pterm_Factors(std::int32_t* buffer, std::int32_t pterm) {
  if (!fit_is_record(pterm, DBRT_PTERM)) return;
  const auto* p = db_rec<db_pterm>(DB_ABS(pterm));
  std::memcpy(buffer, db_tail<std::int32_t>(p), static_cast<std::size_t>(p->count) * sizeof(std::int32_t));
}
