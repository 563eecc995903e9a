// Chip membership and the pins a chip needs: the member lists follow the
// cells' chip assignments, the free-cell list holds what no chip has yet,
// and the input, output, bidirectional and extra-macrocell counts of one
// chip are found with marks in the cell flag words (valid until the next
// count).  Also the partitioner's small utilities: reserve percentages,
// sort orders, the random generator every choice draws from, and the
// stage's meter.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "fitter/fit_readback.h"
#include "genlib/ge_string.h"
#include "mpp/mpp_internal.h"

std::int32_t mpp_rand_seed = 1;
int mpp_rand_count = 0;

namespace {

constexpr const char* kUnit = "mpputil";
constexpr int kMemberGrowth = 32;
constexpr std::uint32_t kOutputMarks = MPP_OUTPUT_MARK | MPP_XO | MPP_EXTRA_MARK | MPP_INVERSION_MARK;

void clear_marks(std::uint32_t marks) {
  for (int k = 0; k <= mpp_cell_count; ++k)
    if (mpp_cell[k] != nullptr) mpp_cell[k]->flags &= ~marks;
}

int count_marks(std::uint32_t marks) {
  int n = 0;
  for (int k = 0; k <= mpp_cell_count; ++k) {
    if (mpp_cell[k] == nullptr) continue;
    const std::uint32_t f = mpp_cell[k]->flags;
    for (std::uint32_t bit : {MPP_OUTPUT_MARK, MPP_XO, MPP_EXTRA_MARK, MPP_INPUT_MARK})
      if ((marks & bit) && (f & bit)) ++n;
  }
  return n;
}

int first_chip(const mpp_cell_t* c) { return c->assign.count > 0 ? c->assign.chips[0] : 0; }

bool on_chip(const mpp_assign_list& list, int chip) {
  for (int k = 0; k < list.count; ++k)
    if (list.chips[k] == chip) return true;
  return false;
}

// Whether member b's signal leaves the chip, marking b when a destination
// in another chip cannot take it inverted.
bool leaves_chip(mpp_cell_t* b, int chip) {
  for (int k = 0; k < b->outputs.count; ++k) {
    const int o = b->outputs.items[k];
    if (o == 0) continue;
    const mpp_cell_t* out = mpp_cell[o];
    bool foreign = false;
    for (int e = 0; e < out->assign.count; ++e) {
      const int x = out->assign.chips[e];
      if (x == 0 || x == chip || on_chip(b->assign, x)) continue;
      foreign = true;
      if ((b->flags & MPP_INVERTED_SOURCE) && mpp_cell_can_absorb_inversion(o) == 0) b->flags |= MPP_INVERSION_MARK;
    }
    if (foreign) return true;
  }
  return false;
}

void mark_outputs(mpp_cell_t* b, int chip) {
  const bool leaves = leaves_chip(b, chip);
  const std::uint32_t f = b->flags;
  const bool inv = (f & MPP_INVERSION_MARK) != 0;
  const bool none = !(f & MPP_FEEDS_OE_OUTPUT) && !(f & MPP_FEEDS_OUTPUT) && !inv;
  const bool output_pin = (f & MPP_O) != 0, enable = (f & MPP_EN) != 0, io = (b->rdf_bits & RDFIO) != 0;
  if (leaves && ((f & MPP_FEEDS_OUTPUT) || inv)) b->flags |= MPP_EXTRA_MARK;
  const bool out_mark = (leaves && none) || output_pin;
  const bool xo_mark = leaves && output_pin && !enable && !io && !(f & MPP_FEEDS_OUTPUT);
  if (out_mark) b->flags |= MPP_OUTPUT_MARK;
  if (xo_mark) b->flags |= MPP_XO;
  const int e1 = output_pin || (leaves && enable && none);
  const int e2 = leaves && !enable && !io && none;
  if (static_cast<int>(out_mark) + static_cast<int>(xo_mark) != e1 + e2)
    mpp_internal(MPP_I_TEXT, kUnit, "output count function is wrong");
}

}  // namespace

void mpp_add_member(int chip, int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  if (c->flags & MPP_I) return;
  mpp_chip* ch = mpp_chip_of(chip);
  if (mpp_in_cell_list(&ch->cells, cell)) return;
  if (ch->cells.count >= ch->cells.capacity) mpp_realloc_cell_list(&ch->cells, kMemberGrowth);
  ch->cells.items[ch->cells.count++] = cell;
  mpp_add_global(cell, ch->globals);
  ch->mcells_used += c->mcells;
  ch->pterms_used += c->pterms;
  if (ch->input_use != nullptr)
    for (int k = 0; k < c->inputs.count; ++k) ++ch->input_use[c->inputs.items[k]];
  if (c->flags & MPP_UL) return;
  if (c->assign.capacity >= 1) {
    c->assign.count = 1;
    c->assign.chips[0] = chip;
    c->assign.vpins[0] = 0;
    c->assign.lab_row_col[0] = 0;
  }
  if (c->output_assign.count > 0) c->flags |= MPP_UL;
}

void mpp_set_chip_used_members() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* ch = mpp_chip_of(chip);
    ch->cells.count = 0;
    ch->mcells_used = ch->pterms_used = 0;
    // The table is filled only by adding and deleting cells, so clearing
    // each column's run leaves every byte zero, as clearing all 66 KB did.
    mpp_clear_global_table(ch->globals);
  }
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mdp_AdvanceClock();
    mpp_cell_t* c = mpp_cell[cell];
    if (!(c->flags & MPP_I)) {
      int chips[MPP_GLOBAL_ROWS];
      const int n = c->assign.count < MPP_GLOBAL_ROWS ? c->assign.count : MPP_GLOBAL_ROWS;
      for (int k = 0; k < n; ++k) chips[k] = c->assign.chips[k];
      for (int k = 0; k < n; ++k)
        if (chips[k] != 0) mpp_add_member(chips[k], cell);
    }
    if (c->output_assign.count > 0 && c->output_assign.chips[0] != 0) mpp_add_member(c->output_assign.chips[0], cell);
  }
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    if (q->merge != nullptr || q->members.count == 0 || mpp_cell[q->members.items[0]]->clique != q) continue;
    for (const int* chip = q->chips; chip != nullptr && *chip != 0; ++chip)
      for (int k = 0; k < q->members.count; ++k) mpp_add_member(*chip, q->members.items[k]);
  }
  mpp_set_free_cell_list();
}

void mpp_set_free_cell_list() {
  if (mpp_free_cells.items == nullptr) {
    mpp_free_cells.items = mpp_calloc_of<int>(mpp_cell_count + 1);
    mpp_free_cells.capacity = mpp_cell_count + 1;
  }
  mpp_free_cells.count = mpp_free_cells.mcells = mpp_free_cells.second = 0;
  if (mpp_free_cells.items == nullptr) return;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    if (first_chip(c) != 0 || (c->flags & MPP_I)) continue;
    if (c->clique != nullptr && c->clique->chips != nullptr && c->clique->chips[0] != 0) continue;
    mpp_free_cells.items[mpp_free_cells.count++] = cell;
    mpp_free_cells.mcells += c->mcells;
    mpp_free_cells.second += c->pterms;
  }
  mpp_free_cells.items[mpp_free_cells.count] = 0;
}

int mpp_chip_member(int cell, int chip) { return mpp_in_cell_list(&mpp_chip_of(chip)->cells, cell); }

int mpp_cells_in_same_chip(int c1, int c2) {
  const mpp_assign_list& a = mpp_cell[c1]->assign;
  const mpp_assign_list& b = mpp_cell[c2]->assign;
  for (int i = 0; i < a.count; ++i)
    for (int j = 0; j < b.count; ++j)
      if (b.chips[j] != 0 && a.chips[i] == b.chips[j]) return 1;
  return 0;
}

int mpp_input_count(int chip) {
  mdp_AdvanceClock();
  clear_marks(MPP_INPUT_MARK);
  const mpp_chip* ch = mpp_chip_of(chip);
  int n = 0;
  for (int m = 0; m < ch->cells.count; ++m) {
    const mpp_cell_t* member = mpp_cell[ch->cells.items[m]];
    for (int k = 0; k < member->inputs.count; ++k) {
      mpp_cell_t* s = mpp_cell[member->inputs.items[k]];
      if (s->dualio_cell != 0 && mpp_chip_member(s->dualio_cell, chip)) continue;
      // Counted as it is first marked: after the clear no other cell has
      // the mark, so this is the count of marked cells.
      if (((s->flags & MPP_I) || (first_chip(s) != 0 && !on_chip(s->assign, chip))) &&
          !(s->flags & MPP_INPUT_MARK)) {
        s->flags |= MPP_INPUT_MARK;
        ++n;
      }
    }
  }
  mdp_AdvanceClock();
  return n;
}

int mpp_output_count(int chip) {
  mdp_AdvanceClock();
  clear_marks(kOutputMarks);
  // Marking a member sets marks on it alone, so after the clear the marks
  // newly set on the members are every mark there is: they are counted as
  // they are set, and the inversion marks are cleared on the members.
  const mpp_chip* ch = mpp_chip_of(chip);
  constexpr std::uint32_t kCounted = MPP_OUTPUT_MARK | MPP_XO | MPP_EXTRA_MARK;
  int n = 0;
  for (int m = 0; m < ch->cells.count; ++m) {
    mpp_cell_t* b = mpp_cell[ch->cells.items[m]];
    const std::uint32_t before = b->flags & kCounted;
    mark_outputs(b, chip);
    n += std::popcount((b->flags & kCounted) & ~before);
  }
  for (int m = 0; m < ch->cells.count; ++m) mpp_cell[ch->cells.items[m]]->flags &= ~MPP_INVERSION_MARK;
  mdp_AdvanceClock();
  return n;
}

int mpp_bidir_count(int chip) {
  mpp_input_count(chip);
  mpp_output_count(chip);
  const mpp_chip* ch = mpp_chip_of(chip);
  int n = 0;
  for (int m = 0; m < ch->cells.count; ++m) {
    const std::uint32_t f = mpp_cell[ch->cells.items[m]]->flags;
    n += (f & MPP_INPUT_MARK) && (f & MPP_OUTPUT_MARK);
  }
  mdp_AdvanceClock();
  return n;
}

void mpp_pin_counts(int chip, int* inputs, int* outputs, int* bidirs) {
  // The input marks outlive the output count, so one count of each gives
  // the bidirectional members too.
  *inputs = mpp_input_count(chip);
  *outputs = mpp_output_count(chip);
  const mpp_chip* ch = mpp_chip_of(chip);
  int n = 0;
  for (int m = 0; m < ch->cells.count; ++m) {
    const std::uint32_t f = mpp_cell[ch->cells.items[m]]->flags;
    n += (f & MPP_INPUT_MARK) && (f & MPP_OUTPUT_MARK);
  }
  *bidirs = n;
}

namespace {

constexpr std::uint32_t kBasalt = 0x1000000u;
constexpr int kOeSlot = 10;

// The input pin (not bidirectional) that an output pin's enable is a
// single literal of, else 0.
std::int32_t enable_input_pin(const mpp_cell_t* c) {
  if (c == nullptr || !mpp_is_rdf(c->rdf_id)) return 0;
  const db_rdf* r = mpp_rdf(c->rdf_id);
  if (!(r->rdf_bits & RDFOUT)) return 0;
  const std::int32_t s = DB_ABS(mpp_signal_of_equation(r->input_eqs[kOeSlot]));
  if (!mpp_is_rdf(s)) return 0;
  const std::uint32_t b = mpp_rdf(s)->rdf_bits;
  return (b & RDFINP) && !(b & RDFIO) ? s : 0;
}

// Whether the user put the cell's pin on a global output-enable pin of the
// chip's part.
bool on_global_enable_pin(const mpp_cell_t* c, int chip) {
  const ddf* d = mpp_chip_of(chip)->device;
  if (d == nullptr || d->vp == nullptr) return false;
  const mpp_assign_list& a = c->assign;
  for (int k = 0; k < a.count; ++k) {
    const int v = a.vpins[k];
    if (a.chips[k] == chip && v > 0 && v <= d->hdr.VPNum && (d->vp[v].mask & GE_VP_GOE)) return true;
  }
  return false;
}

// The cell whose main record is the RDF, 0 where none has it: the
// record's index names its cell (kept current for input pins too).
int cell_of_rdf(std::int32_t rdf) { return mpp_main_cell(rdf) != nullptr ? mpp_rdf(rdf)->index : 0; }

}  // namespace

// On Basalt an output enable from an input pin reaches the pins from a
// global output-enable pin or through a logic cell the fitter adds: the
// enable pins beyond the part's global output-enable pins, and those of
// global clocks, clears and presets (which sit on their own dedicated
// pins), each take a macrocell.  A pin the user put on a global
// output-enable pin keeps it, clock or not, and leaves the others one
// global pin fewer.
int mpp_basalt_enable_relays(int chip) {
  if (!(mpp_family_flags() & kBasalt) || chip < 1 || chip > mpp_chips_used.count) return 0;
  std::vector<std::int32_t> pins;
  for (int k = 1; k <= mpp_cell_count; ++k) {
    if (mpp_cell[k] == nullptr || first_chip(mpp_cell[k]) != chip) continue;
    const std::int32_t e = enable_input_pin(mpp_cell[k]);
    if (e != 0 && std::find(pins.begin(), pins.end(), e) == pins.end()) pins.push_back(e);
  }
  int others = 0, globals = 0, placed = 0;
  for (std::int32_t e : pins) {
    const int cell = cell_of_rdf(e);
    if (cell != 0 && on_global_enable_pin(mpp_cell[cell], chip))
      ++placed;
    else
      ++((mpp_rdf(e)->rdf_bits & (RDFCLK | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE)) ? globals : others);
  }
  return globals + std::max(0, others - std::max(0, mpp_chip_of(chip)->cap.gl_oe - placed));
}

namespace {

// A Basalt bidirectional pin's read-back: the cell driving the pin, then
// the cells that read the pin back.
using readback = std::vector<int>;

// The cell whose output the pin's data is, the pin's own where it holds
// logic; 0 for none.
int driver_of_pin(int pin) {
  const mpp_cell_t* c = mpp_cell[pin];
  if (c->mcells > 0) return pin;
  const std::int32_t s = DB_ABS(mpp_signal_of_equation(mpp_rdf(c->rdf_id)->input_eqs[0]));
  return mpp_is_rdf(s) ? cell_of_rdf(s) : 0;
}

std::vector<readback> readbacks_of_chip(int chip) {
  std::vector<readback> found;
  const mpp_chip* ch = mpp_chip_of(chip);
  for (int m = 0; m < ch->cells.count; ++m) {
    const int pin = ch->cells.items[m];
    const mpp_cell_t* c = mpp_cell[pin];
    if ((c->rdf_bits & (RDFIO | RDFOUT)) != (RDFIO | RDFOUT)) continue;
    const int driver = driver_of_pin(pin);
    if (driver == 0) continue;
    readback r{driver};
    for (int k = 0; k < c->outputs.count; ++k) {
      const int o = c->outputs.items[k];
      if (o > 0 && o <= mpp_cell_count && mpp_cell[o]->mcells > 0 &&
          std::find(r.begin(), r.end(), o) == r.end())
        r.push_back(o);
    }
    if (r.size() > 1) found.push_back(std::move(r));
  }
  return found;
}

// The read-back of most cells among the chains that hold more cells than a
// row, the first in pin order on a tie, as the fitter picks the read-back
// it relays; readbacks.size() where every chain fits a row.
std::size_t readback_over_row(const std::vector<readback>& readbacks, std::size_t row_cells) {
  std::vector<std::pair<std::size_t, readback>> groups;
  for (std::size_t i = 0; i < readbacks.size(); ++i) groups.emplace_back(i, readbacks[i]);
  std::vector<bool> over_row(readbacks.size(), false);
  for (const auto& chain : fit_readback_chains(groups))
    if (chain.cells.size() > row_cells)
      for (const std::size_t m : chain.members) over_row[m] = true;
  std::size_t most = readbacks.size();
  for (std::size_t i = 0; i < readbacks.size(); ++i)
    if (over_row[i] && (most == readbacks.size() || readbacks[i].size() > readbacks[most].size())) most = i;
  return most;
}

}  // namespace

// On Basalt a bidirectional pin's read-back enters its own row alone, so
// the pin's driver and readers share a row unless a logic cell the fitter
// adds relays the read-back onto a column line.  A read-back of more cells
// than a row holds takes a relay whether or not the part has a macrocell
// left for it, and so does one read-back of each chain of them (sharing
// cells) that holds more than a row, until every chain fits: the one of
// most cells, as the fitter takes them.
int mpp_basalt_readback_relays(int chip) {
  if (!(mpp_family_flags() & kBasalt) || chip < 1 || chip > mpp_chips_used.count) return 0;
  const ddf* d = mpp_chip_of(chip)->device;
  if (d == nullptr) return 0;
  const auto row_cells = static_cast<std::size_t>(std::max(0, d->aux_hdr.columns * d->hdr.MaxMC));
  std::vector<readback> left;
  int relays = 0;
  for (readback& r : readbacks_of_chip(chip)) {
    if (r.size() > row_cells)
      ++relays;
    else
      left.push_back(std::move(r));
  }
  for (std::size_t k; (k = readback_over_row(left, row_cells)) < left.size(); ++relays)
    left.erase(left.begin() + k);
  return relays;
}

// A bidirectional Basalt pin whose driver and readers together are as
// many as a quarter of a row (or two LABs, where fewer) takes a relay cell
// from the fitter while the part has cells free, and always where they are
// more than a row holds: the pin's read-back reaches no other row.  The
// forms of a design weigh those relays with its cells: every tree's
// buffers may read a pin in many more cells than another form does.
int mpp_basalt_form_readback_relays(const ddf* device, int cells) {
  if (!(mpp_family_flags() & kBasalt) || device == nullptr) return 0;
  const int row_cells = device->aux_hdr.columns * device->hdr.MaxMC;
  const int limit = std::min(2 * static_cast<int>(device->hdr.MaxMC), row_cells / 4);
  int wanted = 0, needed = 0;
  for (int k = 1; k <= mpp_cell_count; ++k) {
    const mpp_cell_t* c = mpp_cell[k];
    if (c == nullptr || (c->rdf_bits & (RDFIO | RDFOUT)) != (RDFIO | RDFOUT) || c->outputs.count == 0)
      continue;
    const int group = c->outputs.count + 1;
    if (group > row_cells)
      ++needed;
    else if (group >= limit)
      ++wanted;
  }
  return needed + std::min(wanted, std::max(0, device->hdr.TotalMC - cells - needed));
}

int mpp_extra_mcell_count(int chip) {
  mpp_output_count(chip);
  int n = count_marks(MPP_XO | MPP_EXTRA_MARK);
  if (mpp_family_flags() & 0x4000000) n += mpp_extra_mc_for_mark_oe_ce(chip);
  return n;
}

int mpp_get_headroom(int report) {
  const cmp_options* o = cmp_get_options();
  const int percent = o != nullptr ? o->reserved_lcells_percent : 0;
  if (percent != 0 && report) mpp_info(MPP_M_LCELL_RESERVE, percent);
  return percent;
}

int mpp_get_pin_headroom(int report) {
  const cmp_options* o = cmp_get_options();
  const int percent = o != nullptr ? o->reserved_pins_percent : 0;
  if (percent != 0 && report) mpp_info(MPP_M_PIN_RESERVE, percent);
  return percent;
}

namespace {

int compare_ints(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int mpp_mpp_id_cmp(const void* a, const void* b) {
  return compare_ints(*static_cast<const std::int32_t*>(a), *static_cast<const std::int32_t*>(b));
}

int mpp_dbt_id_cmp(const void* a, const void* b) {
  return compare_ints(*static_cast<const std::int32_t*>(a), *static_cast<const std::int32_t*>(b));
}

int mpp_chip_cmp(const void* a, const void* b) {
  const auto* x = static_cast<const mpp_avail_part*>(a);
  const auto* y = static_cast<const mpp_avail_part*>(b);
  if (int c = compare_ints(x->cap.mcells, y->cap.mcells); c != 0) return c;
  if (int c = compare_ints(x->cap.io_pins + x->cap.dedicated_inputs, y->cap.io_pins + y->cap.dedicated_inputs); c != 0)
    return c;
  if (int c = compare_ints(x->part_id, y->part_id); c != 0) return c;
  if ((x->allowed == 0) != (y->allowed == 0)) return x->allowed == 0 ? -1 : 1;
  return 0;
}

int mpp_fanin_cmp(const void* a, const void* b) {
  const int x = mpp_cell[*static_cast<const std::int32_t*>(a)]->inputs.count;
  const int y = mpp_cell[*static_cast<const std::int32_t*>(b)]->inputs.count;
  return compare_ints(y, x);
}

int mpp_lex_cmp(const void* a, const void* b) {
  return ge_lexcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

int mpp_rand(int n) {
  const auto next = static_cast<std::uint32_t>(mpp_rand_seed) * 214013u + 2531011u;
  mpp_rand_seed = static_cast<std::int32_t>(next);
  ++mpp_rand_count;
  const int value = static_cast<int>((next >> 16) & 0x7FFF);
  return n > 0 ? value % n : 0;
}

void mpp_advance_meter(int percent, int phase) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  static constexpr int kSpan[3][2] = {{0, 10}, {10, 95}, {95, 100}};
  if (phase < 0 || phase > 2) {
    mpp_internal(MPP_I_BAD_CASE, kUnit);
    mdp_AdvanceMeter(0);
    return;
  }
  const int low = kSpan[phase][0], high = kSpan[phase][1];
  mdp_AdvanceMeter(low + (high - low) * percent / 100);
}
