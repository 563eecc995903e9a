// Global signals and user assignments of the row/column engine: on
// look-up-table parts input pins that drive clocks, clears, loads, output
// enables or RAM clocks are promoted to the dedicated global pins and those
// connections leave the ordinary routing; the user's pin, LAB and row
// assignments become fixed positions; peripheral sources get their legal
// macrocells; cells feeding pins of a fixed column get legal columns.

#include <algorithm>
#include <cstdio>

#include <functional>
#include <utility>
#include <vector>

#include "cmpw/cmp_options.h"
#include "cmpw/cmp_sequencer.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_devname.h"

namespace {

constexpr std::uint32_t kClockBit = 0x8u, kWriteEnable = 0x800u, kOeBit = 0x2000000u, kClearBit = 0x4000000u,
                        kPresetBit = 0x8000000u, kAloadBit = 0x40000000u, kIoReg = FIT_BME_IO_REG;
constexpr int MAX_GLOBAL_CELLS = 10;
constexpr std::uint32_t FIT_RDF_FITTER_PIN = FIT_RDF_RANDOM_PIN;  // the fitter assigned the record's pin
constexpr std::uint32_t FIT_RDF_ASSIGNMENT_IGNORED = 1u << 8;     // second flag word

bool io_reg(const fit_cell* c) { return (c->rdfbits & kIoReg) != 0; }
bool auto_clock() { return cmp_get_options()->auto_global_clock != 0; }
bool auto_clear() { return cmp_get_options()->auto_global_clear != 0; }
bool auto_preset() { return cmp_get_options()->auto_global_preset != 0; }
bool auto_oe() { return cmp_get_options()->auto_global_oe != 0; }

template <class F>
void each_cell(F&& f) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) f(*p);
}

// Sets flag bits on a cell and its logic-cell record together.
void set_bits(fit_cell* c, std::uint32_t on, std::uint32_t off = 0) {
  c->rdfbits = (c->rdfbits | on) & ~off;
  if (c->rdf_id != 0 && fit_is_rdf(c->rdf_id)) fit_rdf(c->rdf_id)->rdf_bits = (fit_rdf(c->rdf_id)->rdf_bits | on) & ~off;
}

bool feeds_ram_slot(const fit_cell* src, const fit_cell* ram, int slot) {
  return fit_bme_is_ram_cell(ram) && fit_rdf1_feeds_eq_of_rdf2(src->rdf_id, ram->rdf_id, slot, 1);
}

int vpin_weight(int v) {
  const std::uint32_t m = fit_vp(v).mask;
  return ((m & kClockBit) ? 4 : 0) + ((m & kOeBit) ? 1 : 0) + ((m & kPresetBit) ? 2 : 0) + ((m & kClearBit) ? 2 : 0) +
         ((m & kAloadBit) ? 2 : 0);
}

// The places of the candidate cells in their list, looked up by cell: a
// few dozen entries, sorted once all are in and searched by halving (a hash
// map's node for each candidate cost more than every look-up made).  A cell
// added twice keeps its first place.
class candidate_slots {
 public:
  void add(const fit_cell* c, std::size_t slot) { entries_.emplace_back(c, slot); }
  void seal() { std::sort(entries_.begin(), entries_.end(), before); }
  // The place of cell c, or -1.
  std::ptrdiff_t find(const fit_cell* c) const {
    if (c == nullptr) return -1;
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), entry{c, 0}, before);
    return it != entries_.end() && it->first == c ? static_cast<std::ptrdiff_t>(it->second) : -1;
  }

 private:
  using entry = std::pair<const fit_cell*, std::size_t>;
  static bool before(const entry& a, const entry& b) {
    if (a.first != b.first) return std::less<const fit_cell*>()(a.first, b.first);
    return a.second < b.second;
  }
  std::vector<entry> entries_;
};

// Removes entry i of a null-terminated list, moving the later ones down.
void list_remove(fit_cell** list, int i) {
  for (; list[i] != nullptr; ++i) list[i] = list[i + 1];
}

int list_find(fit_cell* const* list, const fit_cell* c) {
  for (int i = 0; list != nullptr && list[i] != nullptr; ++i)
    if (list[i] == c) return i;
  return -1;
}

}  // namespace

// ---- Global signals ----------------------------------------------------------------------------------------------
int fit_bme_global_vpin_cmp(const int* a, const int* b) {
  if (a == nullptr) fit_internal(FIT_I_ASSERT, "vpin1 != NULL", __LINE__, "fitbmein");
  if (b == nullptr) fit_internal(FIT_I_ASSERT, "vpin2 != NULL", __LINE__, "fitbmein");
  if (a == nullptr || b == nullptr) return 0;
  const int wa = vpin_weight(*a), wb = vpin_weight(*b);
  if (wa != wb) return wa < wb ? -1 : 1;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

namespace {

// The cells the global-pin steps read, in list order, gathered in one walk:
// those with a user pin (the cell a pin takes first), the input cells with
// an engine record that are no I/O registers (the only candidates), and the
// cells with an engine record that name a clock, clear, load or output
// enable source or are RAM cells (the only ones that score a candidate or
// have a connection moved).  Promoting a pin changes none of what picks
// them: it sets no cell's input or I/O-register bit, names no new source and
// gives a user pin only to the cell promoted, at the pin being promoted.
struct global_scan {
  std::vector<fit_cell*> pinned, inputs, readers;
};

// `every_cell`: each list holds every cell (the steps test each cell as
// they did walking the whole list).
global_scan scan_for_globals(bool every_cell) {
  global_scan g;
  each_cell([&](fit_cell* c) {
    if (every_cell) {
      g.pinned.push_back(c);
      g.inputs.push_back(c);
      g.readers.push_back(c);
      return;
    }
    if (c->userpin != 0) g.pinned.push_back(c);
    if (c->bme == nullptr) return;
    if ((c->rdfbits & RDFINP) && !io_reg(c)) g.inputs.push_back(c);
    const fit_bme_cell& b = *c->bme;
    if (b.clk_src != nullptr || b.clr_src != nullptr || b.aload_src != nullptr || b.oe_src != nullptr ||
        fit_bme_is_ram_cell(c))
      g.readers.push_back(c);
  });
  return g;
}

fit_cell* cell_global_at_vpin(int vpin, const global_scan& g);
void make_cell_global_at_vpin(fit_cell* cell, int vpin, const std::vector<fit_cell*>& readers);

bool global_vpin_checked(int vpin) {
  if (!(vpin >= 1 && vpin <= fit_ddf.hdr.VPNum)) {
    fit_internal(FIT_I_ASSERT, "vpin >= 1 && vpin <= ddf.hdr.VPNum", __LINE__, "fitbmein");
    return false;
  }
  if (!(fit_vp(vpin).mask & FIT_GLOBAL_MASK)) {
    fit_internal(FIT_I_ASSERT, "ddf.vp[vpin].mask & FIT_GLOBAL_MASK", __LINE__, "fitbmein");
    return false;
  }
  return true;
}

}  // namespace

bool fit_bme_globals_from_one_scan = true;

void fit_bme_get_auto_global() {
  if (!(fit_ddf.hdr.TotalDINum <= MAX_GLOBAL_CELLS))
    fit_internal(FIT_I_ASSERT, "ddf.hdr.TotalDINum <= MAX_GLOBAL_CELLS", __LINE__, "fitbmein");
  std::vector<int> pins;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v)
    if (fit_vp(v).mask & FIT_GLOBAL_MASK) pins.push_back(v);
  std::stable_sort(pins.begin(), pins.end(), [](int a, int b) { return fit_bme_global_vpin_cmp(&a, &b) < 0; });
  if (!fit_bme_globals_from_one_scan) {
    for (int v : pins) fit_bme_get_auto_global_for_vpin(v);
    return;
  }
  // One walk over the cells serves every pin (see global_scan).
  const global_scan g = scan_for_globals(false);
  for (int v : pins) {
    if (!global_vpin_checked(v)) continue;
    if (fit_cell* cell = cell_global_at_vpin(v, g); cell != nullptr) make_cell_global_at_vpin(cell, v, g.readers);
  }
}

void fit_bme_get_auto_global_for_vpin(int vpin) {
  if (!global_vpin_checked(vpin)) return;
  if (fit_cell* cell = fit_bme_cell_global_at_vpin(vpin); cell != nullptr) fit_bme_make_cell_global_at_vpin(cell, vpin);
}

// The cell a global pin takes: the first cell the user put on the pin, else
// the best candidate of the first of the four searches (the candidate
// matching the pin's kind, its fan-outs counted without and then with I/O
// registers; then any candidate, the same two ways) that finds one.  Scoring
// reads the same cells and sources for all four, so one walk gathers the
// candidates (with whether each matches) and one walk scores them both ways;
// each search then picks as fit_bme_find_best_cell_global_at_vpin does.
fit_cell* fit_bme_cell_global_at_vpin(int vpin) {
  return cell_global_at_vpin(vpin, scan_for_globals(!fit_bme_globals_from_one_scan));
}

namespace {

fit_cell* cell_global_at_vpin(int vpin, const global_scan& g) {
  const std::uint32_t k = fit_vp(vpin).mask & FIT_GLOBAL_MASK;
  const bool clock_only = fit_is_weave() && k == kClockBit;
  for (fit_cell* c : g.pinned)
    if (c->userpin == vpin) return c;
  std::vector<fit_cell*> candidates;
  std::vector<char> matches;
  candidate_slots slot_of;
  for (fit_cell* c : g.inputs) {
    if (!(c->rdfbits & RDFINP) || io_reg(c) || c->bme == nullptr) continue;
    if ((c->rdfbits & FIT_GLOBAL_MASK & ~k) != 0) continue;
    if (c->userpin != 0 || c->bme->user_row != 0 || c->bme->user_col != 0) continue;
    slot_of.add(c, candidates.size());
    candidates.push_back(c);
    matches.push_back((c->rdfbits & k) != 0);
  }
  if (candidates.empty()) return nullptr;
  slot_of.seal();
  // [no_io_regs][candidate]
  std::vector<int> score[2] = {std::vector<int>(candidates.size(), 0), std::vector<int>(candidates.size(), 0)};
  std::vector<char> rejected[2] = {std::vector<char>(candidates.size(), 0), std::vector<char>(candidates.size(), 0)};
  const auto slot = [&](const fit_cell* source) { return slot_of.find(source); };
  // Counts a use of candidate s by d both ways: always where I/O registers
  // count, and where they do not unless d is one.
  const auto credit = [&](std::ptrdiff_t s, const fit_cell* d, bool global, bool auto_on) {
    if (s < 0 || !(global || auto_on)) return false;
    ++score[0][static_cast<std::size_t>(s)];
    if (!io_reg(d)) ++score[1][static_cast<std::size_t>(s)];
    return true;
  };
  for (fit_cell* d : g.readers) {
    if (d->bme == nullptr) continue;
    const fit_bme_cell& b = *d->bme;
    if ((k & kClockBit) && credit(slot(b.clk_src), d, d->rdfbits & RDFSYN, auto_clock())) {
      const fit_bme_cell& src = *b.clk_src->bme;
      // Counted only where I/O registers count.
      if (clock_only && io_reg(d) && src.pclk != 0 && src.nclk != 0) rejected[0][static_cast<std::size_t>(slot(b.clk_src))] = 1;
    }
    if (k & kClearBit) credit(slot(b.clr_src), d, d->rdfbits & RDFGLCLR_CELL, auto_clear());
    if (k & kAloadBit) credit(slot(b.aload_src), d, d->rdfbits & RDFGLALOAD_CELL, auto_preset());
    if (k & kOeBit) credit(slot(b.oe_src), d, d->rdfbits & RDFGLOE_CELL, auto_oe());
    if (!fit_bme_is_ram_cell(d)) continue;
    for (std::size_t s = 0; s < candidates.size(); ++s) {
      const fit_cell* c = candidates[s];
      int n = 0;
      if (k & kClockBit)
        for (int ram_slot : {12, 13})
          if (feeds_ram_slot(c, d, ram_slot) && ((c->rdfbits & RDFCLK) || auto_clock())) ++n;
      if ((k & kWriteEnable) && feeds_ram_slot(c, d, 14) && ((c->rdfbits & kWriteEnable) || auto_clock())) ++n;
      score[0][s] += n;
      score[1][s] += n;
    }
  }
  for (const auto& [must_match, no_io_regs] : {std::pair{1, 1}, {1, 0}, {0, 1}, {0, 0}}) {
    fit_cell* best = nullptr;
    int best_score = 0;
    for (std::size_t s = 0; s < candidates.size(); ++s)
      if ((!must_match || matches[s]) && !rejected[no_io_regs][s] && score[no_io_regs][s] > best_score) {
        best = candidates[s];
        best_score = score[no_io_regs][s];
      }
    if (best != nullptr) return best;
  }
  return nullptr;
}

}  // namespace

// Scores every candidate input pin in one walk over the cells: each cell
// credits the sources of its clock, clear, load and output enable.
fit_cell* fit_bme_find_best_cell_global_at_vpin(int vpin, int must_match, int no_io_regs) {
  const std::uint32_t k = fit_vp(vpin).mask & FIT_GLOBAL_MASK;
  const bool clock_only = fit_is_weave() && k == kClockBit;
  std::vector<fit_cell*> candidates;
  candidate_slots slot_of;
  each_cell([&](fit_cell* c) {
    if (!(c->rdfbits & RDFINP) || io_reg(c) || c->bme == nullptr) return;
    if ((c->rdfbits & FIT_GLOBAL_MASK & ~k) != 0) return;
    if (must_match && !(c->rdfbits & k)) return;
    if (c->userpin != 0 || c->bme->user_row != 0 || c->bme->user_col != 0) return;
    slot_of.add(c, candidates.size());
    candidates.push_back(c);
  });
  if (candidates.empty()) return nullptr;
  slot_of.seal();
  std::vector<int> score(candidates.size(), 0);
  std::vector<char> rejected(candidates.size(), 0);
  const auto counts = [&](const fit_cell* d, bool global, bool auto_on) {
    return (global || auto_on) && !(no_io_regs && io_reg(d));
  };
  // The candidate slot of a source, or -1.
  const auto slot = [&](const fit_cell* source) { return slot_of.find(source); };
  each_cell([&](fit_cell* d) {
    if (d->bme == nullptr) return;
    const fit_bme_cell& b = *d->bme;
    if (const auto s = slot(b.clk_src); s >= 0 && (k & kClockBit) && counts(d, d->rdfbits & RDFSYN, auto_clock())) {
      ++score[static_cast<std::size_t>(s)];
      const fit_bme_cell& src = *b.clk_src->bme;
      if (clock_only && io_reg(d) && src.pclk != 0 && src.nclk != 0) rejected[static_cast<std::size_t>(s)] = 1;
    }
    if (const auto s = slot(b.clr_src); s >= 0 && (k & kClearBit) && counts(d, d->rdfbits & RDFGLCLR_CELL, auto_clear()))
      ++score[static_cast<std::size_t>(s)];
    if (const auto s = slot(b.aload_src);
        s >= 0 && (k & kAloadBit) && counts(d, d->rdfbits & RDFGLALOAD_CELL, auto_preset()))
      ++score[static_cast<std::size_t>(s)];
    if (const auto s = slot(b.oe_src); s >= 0 && (k & kOeBit) && counts(d, d->rdfbits & RDFGLOE_CELL, auto_oe()))
      ++score[static_cast<std::size_t>(s)];
    if (!fit_bme_is_ram_cell(d)) return;
    for (std::size_t s = 0; s < candidates.size(); ++s) {
      const fit_cell* c = candidates[s];
      if (k & kClockBit)
        for (int ram_slot : {12, 13})
          if (feeds_ram_slot(c, d, ram_slot) && ((c->rdfbits & RDFCLK) || auto_clock())) ++score[s];
      if ((k & kWriteEnable) && feeds_ram_slot(c, d, 14) && ((c->rdfbits & kWriteEnable) || auto_clock())) ++score[s];
    }
  });
  fit_cell* best = nullptr;
  int best_score = 0;
  for (std::size_t s = 0; s < candidates.size(); ++s)
    if (!rejected[s] && score[s] > best_score) {
      best = candidates[s];
      best_score = score[s];
    }
  return best;
}

void fit_bme_make_cell_global_at_vpin(fit_cell* cell, int vpin) {
  make_cell_global_at_vpin(cell, vpin, scan_for_globals(!fit_bme_globals_from_one_scan).readers);
}

namespace {

void make_cell_global_at_vpin(fit_cell* cell, int vpin, const std::vector<fit_cell*>& readers) {
  if (cell == nullptr) {
    fit_internal(FIT_I_ASSERT, "cell != NULL", __LINE__, "fitbmein");
    return;
  }
  const std::uint32_t k = fit_vp(vpin).mask & FIT_GLOBAL_MASK;
  bool announce = (cell->rdfbits & FIT_GLOBAL_MASK) != 0;
  const bool user = announce && !(fit_rdf(cell->rdf_id)->more_bits & FIT_RDF_FITTER_PIN);
  for (fit_cell* d : readers) {
    if (d->bme == nullptr) continue;
    auto move = [&](int slot) {
      fit_bme_make_cell_global(cell, d, slot);
      announce = true;
    };
    if (d->bme->clk_src == cell && auto_clock() && (k & kClockBit) && !(d->rdfbits & RDFSYN)) move(2);
    if (d->bme->clr_src == cell && auto_clear() && (k & kClearBit) && !(d->rdfbits & RDFGLCLR_CELL)) move(3);
    if (d->bme->aload_src == cell && auto_preset() && (k & kAloadBit) && !(d->rdfbits & RDFGLALOAD_CELL)) move(7);
    if (d->bme->oe_src == cell && auto_oe() && (k & kOeBit) && !(d->rdfbits & RDFGLOE_CELL)) move(10);
    if (auto_clock() && (k & kClockBit))
      for (int slot : {12, 13})
        if (feeds_ram_slot(cell, d, slot)) move(slot);
    if (auto_clock() && (k & kWriteEnable) && feeds_ram_slot(cell, d, 14)) move(14);
  }
  if (cell->userpin == 0) {
    db_rdf* r = fit_rdf(cell->rdf_id);
    r->userpin = vpin;
    r->more_bits |= FIT_RDF_FITTER_PIN;
    cell->userpin = vpin;
  } else if (cell->userpin != vpin) {
    fit_internal(FIT_I_ASSERT_CELL, "cell->userpin == vpin", __LINE__, "fitbmein", cell->name);
  }
  if (announce)
    fit_vdebug("Input pin '%s' %s Global Signal at pin '%s'", cell->name, user ? "is a user" : "promoted to Auto",
               fit_pin_name(vpin));
}

}  // namespace

void fit_bme_make_cell_global(fit_cell* src, fit_cell* dst, int slot) {
  fit_bme_cell& d = *dst->bme;
  const fit_bme_cell& s0 = *src->bme;
  auto global_index = [&](std::int32_t& field, int& counter) {
    if (field == 0) field = counter++;
    return field;
  };
  switch (slot) {
    case 2:
      set_bits(src, RDFCLK);
      set_bits(dst, RDFSYN, RDFASY);
      if (!io_reg(dst)) {
        if (d.clk_index != 0 && d.clk_index == s0.pclk) d.clk_index = global_index(src->bme->pgclk, fit_bme_clock_index);
        else if (d.clk_index != 0 && d.clk_index == s0.nclk) d.clk_index = global_index(src->bme->ngclk, fit_bme_clock_index);
      }
      break;
    case 3:
      set_bits(src, RDFGLCLR_SOURCE);
      set_bits(dst, RDFGLCLR_CELL);
      if (!io_reg(dst)) {
        if (d.clr_index != 0 && d.clr_index == s0.pclr) d.clr_index = global_index(src->bme->pgclr, fit_bme_clear_index);
        else if (d.clr_index != 0 && d.clr_index == s0.nclr) d.clr_index = global_index(src->bme->ngclr, fit_bme_clear_index);
      }
      break;
    case 7:
      set_bits(src, RDFGLALOAD_SOURCE);
      set_bits(dst, RDFGLALOAD_CELL);
      if (d.aload_index != 0 && d.aload_index == s0.paload) d.aload_index = global_index(src->bme->pgaload, fit_bme_aload_index);
      else if (d.aload_index != 0 && d.aload_index == s0.naload) d.aload_index = global_index(src->bme->ngaload, fit_bme_aload_index);
      break;
    case 10:
      set_bits(src, RDFGLOE_SOURCE);
      set_bits(dst, RDFGLOE_CELL);
      break;
    case 12:
    case 13:
      set_bits(src, RDFCLK);
      break;
    case 14:
      set_bits(src, kWriteEnable);
      break;
    default:
      fit_internal(FIT_I_UNEXPECTED, "fitbmein", __LINE__);
      return;
  }
  fit_bme_remove_eq_connection(src, dst, slot);
  if (fit_bme_is_paired(dst) && dst->packed_dual != nullptr) fit_bme_remove_eq_connection(src, dst->packed_dual, slot);
}

void fit_bme_remove_eq_connection(fit_cell* src, fit_cell* dst, int slot) {
  if (fit_rdf1_feeds_lut_of_rdf2(src->rdf_id, dst->rdf_id)) return;
  for (int s = 0; s <= 27; ++s)
    if (s != slot && fit_rdf1_feeds_eq_of_rdf2(src->rdf_id, dst->rdf_id, s, 1)) return;
  const int o = list_find(src->olist, dst);
  if (o < 0) return;
  list_remove(src->olist, o);
  if (src->olist_reads_self != nullptr)
    for (int i = o; i < src->olist_count; ++i) src->olist_reads_self[i] = src->olist_reads_self[i + 1];
  --src->olist_count;
  --((dst->rdfbits & RDFINP) ? src->input_fanouts : src->other_fanouts);
  fit_bme_global_fanout_append(src, dst);
  const int i = list_find(dst->ilist, src);
  if (i >= 0) {
    list_remove(dst->ilist, i);
    --dst->ilist_count;
  }
}

// ---- User assignments -------------------------------------------------------------------------------------------
void fit_bme_get_user_assign() {
  auto skipped = [](const fit_cell* c) {
    return fit_bme_is_paired(c) || (fit_rdf(c->rdf_id)->mode_bits & FIT_RDF_ASSIGNMENT_IGNORED);
  };
  int position = 0;
  // Whether a cell the walks below would take has a pin, LAB or row: each
  // of them acts only on such a cell, and nothing else changes what they
  // test, so that without one none of them does anything.
  bool assigned = false;
  each_cell([&](fit_cell* c) {
    fit_heartbeat(position++);
    fit_bme_cell& b = *c->bme;
    if (c->rdf_id == 0 || skipped(c)) {
      b.user_row = b.user_col = b.user_section = 0;
      return;
    }
    const db_rdf* r = fit_rdf(c->rdf_id);
    b.user_row = r->userrow;
    b.user_col = r->usercolumn;
    b.user_section = b.user_col >= 1 ? fit_bme_section_of_col(b.user_col) : 0;
    assigned = assigned || c->userpin != 0 || c->lab != 0 || b.user_row > 0;
  });
  if (!assigned) {
    // The walks' beats, without the walks.
    for (const int end = 4 * position; position < end; ++position) fit_heartbeat(position);
    return;
  }
  // The tests read the cell before its logic record: most cells have no
  // assignment, and the record is read only for those that have one.
  each_cell([&](fit_cell* c) {
    fit_heartbeat(position++);
    if (c->rdf_id != 0 && c->userpin != 0 && !skipped(c)) fit_bme_assign_cell_userpin(c, c->userpin);
  });
  each_cell([&](fit_cell* c) {
    fit_heartbeat(position++);
    if (c->rdf_id == 0 || c->userpin != 0 || c->lab == 0 || skipped(c)) return;
    fit_bme_assign_cell_lab(c);
  });
  each_cell([&](fit_cell* c) {
    fit_heartbeat(position++);
    if (c->rdf_id == 0 || c->userpin != 0 || c->lab != 0 || c->bme->user_row <= 0 || skipped(c)) return;
    fit_bme_assign_cell_row(c);
  });
}

void fit_bme_assign_cell_lab(fit_cell* c) {
  fit_bme_cell& b = *c->bme;
  if (fit_bme_is_ram_cell(c)) {
    b.user_row = c->lab;
    fit_bme_place_cell(c, b.user_row, 0);
    fit_bme_lock_row(b.user_row);
    return;
  }
  const int cols = fit_bme_columns();
  const int row = (c->lab - 2) / cols + 1, col = (c->lab - 2) % cols + 1;
  if (row >= 1 && row <= fit_bme_rows() && fit_bme_col_rec(row, col)->mcell_count < fit_bme_max_mc()) {
    b.user_row = row;
    b.user_col = col;
    b.user_section = fit_bme_section_of_col(col);
    fit_bme_place_cell(c, row, col);
    fit_bme_lock_lab(row, col);
    return;
  }
  char name[33] = "";
  ge_lab_name_of_lab(c->lab, &fit_ddf, name, sizeof name);
  c->lab = 0;
  fit_locate(c->rdf_id);
  fit_locate_pin_assignment(c);
  fit_msg(FIT_W_LAB_FULL, c->name, name);
}

void fit_bme_assign_cell_row(fit_cell* c) {
  fit_bme_cell& b = *c->bme;
  const int row = b.user_row;
  if (fit_is_pin_cell(c)) {
    fit_bme_place_cell(c, row, FIT_BME_PERIPHERY);
    fit_bme_lock_row(row);
  } else if (row <= fit_bme_rows() && (fit_bme_row_rec(row)->mcell_count < fit_bme_cells_per_row || fit_bme_is_ram_cell(c))) {
    fit_bme_place_cell(c, row, 0);
    fit_bme_lock_row(row);
  } else {
    b.user_row = 0;
    fit_locate(c->rdf_id);
    fit_locate_pin_assignment(c);
    const char name[2] = {static_cast<char>(row >= 1 && row <= 26 ? 'A' + row - 1 : '?'), '\0'};
    fit_msg(FIT_W_ROW_FULL, c->name, name);
  }
}

void fit_bme_assign_cell_userpin(fit_cell* cell, int vpin) {
  fit_bme_cell& b = *cell->bme;
  const ddf_vp& v = fit_vp(vpin);
  if ((v.mask & (0x1u | 0x80000000u)) && fit_is_pin_cell(cell)) {
    cell->userpin = vpin;
    Fit_Assign_Pin(cell, vpin);
    b.user_row = v.row + 1;
    b.user_col = v.col + 1;
    b.user_section = b.user_col > 0 ? fit_bme_section_of_col(b.user_col) : 1 + mux_section_feeding_pin_via_hh(vpin);
    fit_bme_place_cell(cell, v.row >= 0 ? v.row + 1 : FIT_BME_PERIPHERY, v.col >= 0 ? v.col + 1 : FIT_BME_PERIPHERY);
    return;
  }
  if ((v.mask & 0x10u) && (cell->rdfbits & (RDFMC | kIoReg))) {
    fit_cell* holder = v.mc > 0 && mc_used != nullptr ? mc_used[v.mc] : nullptr;
    if (holder != nullptr && holder != cell && holder != cell->packed_dual) {
      fit_vdebug("Can't assign cell '%s' to vpin '%d' -- vpin already occupied by cell '%s'", cell->name, vpin,
                 holder->name);
      return;
    }
    cell->userpin = vpin;
    Fit_Assign_Pin(cell, vpin);
    b.user_row = v.cell_row + 1;
    b.user_col = v.cell_col + 1;
    b.user_section = fit_bme_section_of_col(b.user_col);
    cell->lab = v.lab;
    fit_bme_place_cell(cell, b.user_row, b.user_col);
    fit_bme_lock_lab(b.user_row, b.user_col);
    for (fit_cell* p : {cell->packed_dual, cell->carry_partner}) {
      if (p == nullptr || p->bme == nullptr) continue;
      p->userpin = vpin;
      p->lab = cell->lab;
      p->bme->user_row = b.user_row;
      p->bme->user_col = b.user_col;
      p->bme->user_section = b.user_section;
    }
    return;
  }
  if ((v.mask & 0x8000u) && fit_bme_is_ram_cell(cell)) {
    cell->userpin = vpin;
    Fit_Assign_Pin(cell, vpin);
    b.user_row = v.cell_row + 1;
    b.user_col = 0;
    b.user_section = fit_bme_chip.max_section;
    cell->lab = v.lab;
    fit_bme_place_cell(cell, b.user_row, fit_bme_columns() + 1);
    fit_bme_lock_row(b.user_row);
    return;
  }
  fit_vdebug("Can't assign cell '%s' to vpin '%d'", cell->name, vpin);
}

// ---- Legal positions and columns ----------------------------------------------------------------------------------
void fit_bme_get_legal_positions() {
  const int first_mc = fit_is_basalt() ? 16 : 1;
  each_cell([&](fit_cell* c) {
    if (fit_bme_is_ram_cell(c) || c->bme == nullptr) return;
    fit_bme_cell& b = *c->bme;
    if (!fit_ignore_legal_mcells && !fit_is_basalt())
      for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
        const int p = (*o)->userpin;
        if (p <= 0 || p > fit_ddf.hdr.VPNum || !(fit_vp(p).mask & 0x1u) || fit_vp(p).row == -1) continue;
        b.legal_vpins = fit_bme_vpin_to_output_row(fit_vp(p).row, fit_vp(p).periph_index);
        fit_bme_legal_mcells_init(c);
      }
    if (!(c->rdfbits & RDFMC) || !fit_bme_periph_source(c)) return;
    if (b.legal_vpins == nullptr) {
      fit_bme_legal_mcells_init(c);
      for (int col = 1; col <= fit_bme_columns(); ++col) fit_bme_legal_mcells_set(c, col, first_mc);
    } else if (b.user_row < 1) {
      for (int k = 0; k < fit_bme_columns(); ++k) {
        const int v = b.legal_vpins[k];
        if (v <= 0 || v > fit_ddf.hdr.VPNum) continue;
        const ddf_vp& e = fit_vp(v);
        if (!(e.mask & 0x10u) || e.cell_index + 1 != first_mc) continue;
        if (b.user_col > 0 && e.cell_col + 1 != b.user_col) continue;
        if (mc_used != nullptr && e.mc > 0 && mc_used[e.mc] != nullptr) continue;
        fit_bme_assign_cell_userpin(c, v);
        break;
      }
    }
  });
}

int fit_bme_init_cell_legal_col() {
  each_cell([](fit_cell* c) {
    if (c->bme == nullptr || c->bme->user_col >= 1) return;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_cell* p = *o;
      if (!(p->rdfbits & (RDFOUT | kIoReg)) || p->bme == nullptr || p->bme->user_col <= 0) continue;
      const int cols = fit_bme_columns(), pc = p->bme->user_col;
      if (c->bme->legal_cols == nullptr)
        c->bme->legal_cols = static_cast<std::uint8_t*>(fit_alloc(static_cast<std::size_t>(cols) + 1));
      // Only the pin's own column drives its column lines (see
      // fit_bme_assign_cells_col).
      c->bme->legal_cols[pc] = 1;
      break;
    }
  });
  return FIT_GOOD;
}

void fit_bme_global_fanout_append(fit_cell* src, fit_cell* dst) {
  if (src->direct_olist == nullptr) return;
  const int n = fit_list_length(src->direct_olist);
  auto* grown = static_cast<fit_cell**>(fit_mem_alloc(static_cast<std::size_t>(n + 2) * sizeof(fit_cell*)));
  std::copy(src->direct_olist, src->direct_olist + n, grown);
  grown[n] = dst;
  grown[n + 1] = nullptr;
  src->direct_olist = grown;
  src->direct_olist_count = n + 1;
}
