// Automatic I/O-cell registers (Basalt devices, setting AUTO_PERIPH): the
// registers that could sit in the I/O cell of their pin are collected,
// grouped by their combination of clock, clear and clock enable, priced by
// the periphery control signals they would add per register moved, and
// taken cheapest first while the device's periphery limits allow; the
// chosen registers' logic then moves into their I/O cells.  Afterwards
// every output cell and I/O-cell register gets a data source of its own.

#include <algorithm>
#include <memory>
#include <vector>

#include "genlib/ge_devname.h"
#include "primsyn/ps_internal.h"

namespace {

// Periphery signal kinds.
enum ps_signal_kind : unsigned { OE = 1, CE = 2, CLR = 4, GCLK = 8, PTCLK = 16, GCLR = 32, GOE = 64 };
constexpr unsigned kAllKinds = OE | CE | CLR | GCLK | PTCLK | GCLR | GOE;
// Marks a group that cannot be placed or has already been taken. As the largest 32-bit value it
// sorts behind any real price, since a price is at most 3 * 100000.
constexpr std::uint32_t kUnplaceable = 0xFFFFFFFFu;
constexpr std::uint32_t kAutoStartFlags = PS_BURIED | PS_PERIPH_SET | PS_PAIRED | PS_FEEDS_SEVERAL | PS_DELETE;
// These bits travel with the register, so that in the I/O cell it keeps its kind of clock and
// clear.
constexpr std::uint32_t kCopiedClockBits = RDFGLCLR_CELL | RDFSYN | RDFASY;

// One register that could move. Its three control signals are signed cell ids or the constants VCC
// and GND. They are not zero, because a register with a control that is no simple equation is
// turned down before it gets here.
struct ps_candidate {
  std::int32_t reg;     // the register's cell
  std::int32_t paired;  // the pin cell it moves into
  std::int32_t clk, clr, clken;
  int selected;
};

// A signal with the candidates using it, or, in the periphery list, with the kinds of use it has
// there as a bit mask. The sign is part of the key, so a signal and its complement are two
// entries.
struct ps_signal_entry {
  std::int32_t signal;
  std::vector<ps_candidate*> cands;  // sorted by register
  unsigned kinds;                    // periphery list only
};

// The candidates sharing exactly one combination of signals; clr or ce is 0 when the combination
// has none.
struct ps_group {
  std::int32_t clk, clr, ce;
  std::vector<ps_candidate*> cands;
  int num_cand;
  int shared_cand;
  std::uint32_t group_cost;
};

struct cand_data {
  // Owns the candidates. The signal lists and groups hold raw pointers to them, which stay good
  // while this vector is inserted into because the vector moves the owning pointers and not the
  // candidates.
  std::vector<std::unique_ptr<ps_candidate>> cands;  // sorted by register
  std::vector<ps_signal_entry> clears, enables, clocks, periphery;  // sorted by signal
  std::vector<ps_group> groups;
  int totals[7] = {};  // by kind bit: OE, CE, CLR, GCLK, PTCLK, GCLR, GOE
};

// Shared by the helpers below, which use it without a null test: it must be allocated before any
// of them runs and lives until ps_auto_periph_cleanup.
cand_data* ps_auto_cand_data = nullptr;

// The bit position of a single-bit kind, for example CLR = 4 is halved twice and gives index 2.
int kind_index(unsigned kind) {
  int k = 0;
  while (kind > 1) {
    kind >>= 1;
    ++k;
  }
  return k;
}

int& total(unsigned kind) { return ps_auto_cand_data->totals[kind_index(kind)]; }

// Tells a signal from a constant or an empty slot; the sign does not matter, so complemented
// signals count too.
bool real(std::int32_t s) { return DB_ABS(s) > DB_FIRST_ID; }

std::uint32_t bits_of(std::int32_t r) { return ps_rdf(r)->rdf_bits; }

bool in_io_cell(std::int32_t r) { return (bits_of(r) & RDFPERIPH) != 0; }

// --- Sorted lists ---------------------------------------------------------------------------------

bool candidate_less(const std::unique_ptr<ps_candidate>& c, std::int32_t reg) { return c->reg < reg; }
bool signal_less(const ps_signal_entry& e, std::int32_t s) { return e.signal < s; }

ps_signal_entry* find_signal(std::vector<ps_signal_entry>& list, std::int32_t s) {
  auto at = std::lower_bound(list.begin(), list.end(), s, signal_less);
  return at != list.end() && at->signal == s ? &*at : nullptr;
}

// The reference lasts until the next insertion into the same list, which may move the entries.
ps_signal_entry& find_or_insert_signal(std::vector<ps_signal_entry>& list, std::int32_t s) {
  auto at = std::lower_bound(list.begin(), list.end(), s, signal_less);
  if (at == list.end() || at->signal != s) at = list.insert(at, ps_signal_entry{s, {}, 0});
  return *at;
}

ps_candidate* ps_candidate_in_list(std::int32_t reg) {
  auto& list = ps_auto_cand_data->cands;
  auto at = std::lower_bound(list.begin(), list.end(), reg, candidate_less);
  return at != list.end() && (*at)->reg == reg ? at->get() : nullptr;
}

void ps_add_signal_cand_data(std::vector<ps_signal_entry>& list, std::int32_t s, ps_candidate* c) {
  ps_signal_entry& e = find_or_insert_signal(list, s);
  auto at = std::lower_bound(e.cands.begin(), e.cands.end(), c->reg,
                             [](const ps_candidate* x, std::int32_t reg) { return x->reg < reg; });
  // Adding the same register to a signal twice has no effect.
  if (at == e.cands.end() || (*at)->reg != c->reg) e.cands.insert(at, c);
}

// Does not check for duplicates: the caller must have made sure that the register is not listed
// yet.
void ps_add_candidate_to_list(std::int32_t reg, std::int32_t paired) {
  auto c = std::make_unique<ps_candidate>(ps_candidate{reg, paired, ps_simple_eq(reg, PS_CLK),
                                                       ps_simple_eq(reg, PS_CLR), ps_simple_eq(reg, PS_CLKEN), 0});
  ps_candidate* raw = c.get();
  auto& list = ps_auto_cand_data->cands;
  list.insert(std::lower_bound(list.begin(), list.end(), reg, candidate_less), std::move(c));
  // Constants are not filed under a signal. As each group is formed for a clock from this list, a
  // candidate with a constant clock joins no group and stays where it is.
  if (real(raw->clk)) ps_add_signal_cand_data(ps_auto_cand_data->clocks, raw->clk, raw);
  if (real(raw->clr)) ps_add_signal_cand_data(ps_auto_cand_data->clears, raw->clr, raw);
  if (real(raw->clken)) ps_add_signal_cand_data(ps_auto_cand_data->enables, raw->clken, raw);
}

// --- The periphery's signals ------------------------------------------------------------------------

void ps_add_periph_signal(unsigned kind, std::int32_t signal) {
  // Exactly one kind is accepted: kind & (kind - 1) is zero for a single bit, while a mix such as
  // CE | CLR = 6 leaves 6 & 5 = 4 and is refused.
  if ((kind & kAllKinds) == 0 || (kind & (kind - 1)) != 0) {
    ps_handle_error(PS_I_AT_LINE, __LINE__, "psauto", "Illegal signal use type");
    return;
  }
  ps_signal_entry& e = find_or_insert_signal(ps_auto_cand_data->periphery, signal);
  // The totals count distinct signals per kind, not uses. A signal used both as clear and as clock
  // enable counts once in each of the two totals.
  if (e.kinds & kind) return;
  e.kinds |= kind;
  ++total(kind);
}

bool ps_signal_already_in_periphery(std::int32_t signal, unsigned kind) {
  const ps_signal_entry* e = find_signal(ps_auto_cand_data->periphery, signal);
  return e != nullptr && (e->kinds & kind) != 0;
}

unsigned clock_kind(std::int32_t k) { return (bits_of(k) & RDFCLK) ? GCLK : PTCLK; }
unsigned clear_kind(std::int32_t r) { return (bits_of(r) & RDFGLCLR_SOURCE) ? GCLR : CLR; }

// The clear signal as the periphery sees it.
std::int32_t periphery_clear(std::int32_t r) {
  std::int32_t s = ps_simple_eq(r, PS_CLR);
  if (ge_force_invert_opp_sense(ps_ddf, static_cast<int>(bits_of(r)), PS_CLR, static_cast<int>(RDFPERIPH))) s = -s;
  return s;
}

// Fills the periphery list with what the design uses before anything moves. The fit tests and
// prices start from these totals, so this must come before groups are formed.
void ps_set_original_periph_signals() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    std::uint32_t bits = bits_of(r);
    std::int32_t oe = ps_simple_eq(r, PS_OE);
    // The output enable of an output cell counts whether or not a register sits in that cell.
    if ((bits & RDFOUT) && real(oe)) ps_add_periph_signal((bits_of(oe) & RDFGLOE_SOURCE) ? GOE : OE, oe);
    // Clock, clear and clock enable take periphery signals only where the register is already in
    // the I/O cell.
    if (!(bits & RDFPERIPH)) continue;
    std::int32_t clk = ps_simple_eq(r, PS_CLK);
    if (real(clk)) ps_add_periph_signal((bits & RDFSYN) ? GCLK : PTCLK, clk);
    std::int32_t clr = periphery_clear(r);
    if (real(clr)) ps_add_periph_signal((bits & RDFGLCLR_CELL) ? GCLR : CLR, clr);
    std::int32_t ce = ps_simple_eq(r, PS_CLKEN);
    if (real(ce)) ps_add_periph_signal(CE, ce);
  }
}

// --- Candidates ---------------------------------------------------------------------------------------

int ps_secondary_signal_pos_simple(std::int32_t r, int slot, const ddf* device) {
  std::int32_t s = ps_simple_eq(r, slot);
  // Zero means the control is no simple equation; it would need logic in front of it, which rules
  // the register out.
  if (s == 0) return 0;
  if (s == DB_VCC_ID || s == DB_GND_ID) return 1;
  // The sense is judged as it would be in the I/O cell, so where the device inverts this input
  // differently there, the sign is turned first.
  if (ge_force_invert_opp_sense(device, static_cast<int>(bits_of(r) | RDFPERIPH), slot, static_cast<int>(RDFPERIPH)))
    s = -s;
  if (s >= DB_FIRST_ID) return 1;
  // What is left is a complemented signal. A clock may be complemented if the register has RDFSYN,
  // a clear if it has RDFGLCLR_CELL, a clock enable not at all.
  switch (slot) {
    case PS_CLK: return (bits_of(r) & RDFSYN) ? 1 : 0;
    case PS_CLR: return (bits_of(r) & RDFGLCLR_CELL) ? 1 : 0;
    case PS_CLKEN: return 0;
    default:
      ps_handle_error(PS_I_AT_LINE, __LINE__, "psauto", "Illegal secondary equation");
      return 1;
  }
}

// Returns the cell driving the register's data, or 0 when the register may not move; the callers
// use the result as both verdict and source.
std::int32_t ps_rdf_candidate_for_auto(std::int32_t r) {
  std::uint32_t bits = bits_of(r);
  if (!(bits & (RDFSYN | RDFASY)) || (bits & RDFPERIPH)) return 0;
  if (ps_check_reg_for_preset_clr(r, PS_PRE)) return 0;
  for (int slot : {PS_CLR, PS_CLKEN, PS_CLK})
    if (!ps_secondary_signal_pos_simple(r, slot, ps_ddf)) return 0;
  if (ps_assign_periph_attrib(r) != 2) return 0;
  std::int32_t d = ps_dff_input_simple(r);
  // A register whose data is its own output has no outside source to pair with.
  return d == r ? 0 : d;
}

bool paired(std::int32_t r) { return (ps_flags(r) & PS_PAIRED) != 0; }

// An output cell driven directly by a register: an output register.
void consider_output_cell(std::int32_t r) {
  std::uint32_t bits = bits_of(r);
  std::int32_t s = ps_simple_eq(r, PS_IN1);
  // The input must be a true signal: the comparison also turns away complemented inputs, which are
  // negative, along with constants and empty slots.
  if ((bits & (RDFPERIPH | RDFDUAL)) || s <= DB_FIRST_ID || !ps_is_type(s, DBRT_RDF)) return;
  std::int32_t d = ps_rdf_candidate_for_auto(s);
  if (d == 0 || in_io_cell(s) || ps_is_oe_always_active(d)) return;
  if ((bits & RDFIO) && (bits_of(s) & RDFTOGGLE)) return;
  // One register moves into one cell at most, and a pin's cell takes one register at most. Among
  // several output cells driven by the same register, the first met in the walk gets it.
  if (ps_candidate_in_list(s) != nullptr || paired(r)) return;
  // Reserves the pin's cell; consider_input_register tests the same flag.
  ps_flags(r) |= PS_PAIRED;
  ps_add_candidate_to_list(s, r);
}

// A register fed only from a pin's cell: an input register.
void consider_input_register(std::int32_t r) {
  std::int32_t d = ps_rdf_candidate_for_auto(r);
  if (d == 0 || (ps_flags(d) & PS_FEEDS_SEVERAL) || !(bits_of(d) & RDFPIN) || in_io_cell(d)) return;
  if (ps_is_oe_always_active(d)) return;
  // The register is already paired as an output register. The input pairing is preferred if its
  // pin's cell is still free: the old cell is released for others and the candidate is retargeted.
  // Its signals stay as they are, because they belong to the register. If the register is met
  // before its output cell, the test in consider_output_cell keeps the input pairing as well.
  if (ps_candidate* c = ps_candidate_in_list(r)) {
    if (paired(d)) return;
    ps_flags(c->paired) &= ~PS_PAIRED;
    ps_flags(d) |= PS_PAIRED;
    c->paired = d;
  } else if (!paired(d)) {
    ps_flags(d) |= PS_PAIRED;
    ps_add_candidate_to_list(r, d);
  }
}

// Output cells offer the register that drives them, while other cells are tried as input registers
// themselves.
void ps_build_candidate_list() {
  ps_set_original_periph_signals();
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    if (bits_of(r) & RDFOUT)
      consider_output_cell(r);
    else
      consider_input_register(r);
  }
}

// --- Groups -------------------------------------------------------------------------------------------

bool ps_candidate_has_signals(const ps_candidate* c, std::int32_t k, std::int32_t r, std::int32_t e) {
  // The match is exact, with 0 standing for no signal. A register with clock k and clear r belongs
  // to the group (k, r, 0) and not to (k, 0, 0), so no candidate is counted in two groups.
  if (c->clk != k) return false;
  if (r != 0 ? c->clr != r : DB_ABS(c->clr) >= DB_FIRST_ID) return false;
  return e != 0 ? c->clken == e : DB_ABS(c->clken) < DB_FIRST_ID;
}

// A trial on a copy of the totals, which changes nothing. A signal already in the periphery with
// the same kind adds nothing to the count.
bool ps_can_candidate_move_to_periph(std::int32_t k, std::int32_t r, std::int32_t e) {
  int t[7];
  std::copy(std::begin(ps_auto_cand_data->totals), std::end(ps_auto_cand_data->totals), t);
  auto add = [&](std::int32_t s, unsigned kind) {
    if (!ps_signal_already_in_periphery(s, kind)) ++t[kind_index(kind)];
  };
  add(k, clock_kind(k));
  if (r != 0) add(r, clear_kind(r));
  if (e != 0) add(e, CE);
  return ps_periph_signals_fit(ps_ddf, t[kind_index(GCLK)], t[kind_index(PTCLK)], t[kind_index(CLR)],
                               t[kind_index(GCLR)], t[kind_index(OE)], t[kind_index(GOE)], t[kind_index(CE)]) != 0;
}

void ps_form_group(std::int32_t k, std::int32_t r, std::int32_t e) {
  cand_data& d = *ps_auto_cand_data;
  if (k == 0 && r == 0 && e == 0) {
    ps_handle_error(PS_I_AT_LINE, __LINE__, "psauto", "Illegal group, all signals are null");
    return;
  }
  // Starts from the list of one signal the members must have and filters it by the others; the
  // exact match makes the result the same whichever list is used.
  ps_signal_entry* from = e != 0 ? find_signal(d.enables, e) : r != 0 ? find_signal(d.clears, r) : find_signal(d.clocks, k);
  if (from == nullptr) {
    ps_handle_error(PS_I_AT_LINE, __LINE__, "psauto", "Signal not found when forming groups");
    return;
  }
  ps_group g{k, r, e, {}, 0, 0, 0};
  for (ps_candidate* c : from->cands)
    if (ps_candidate_has_signals(c, k, r, e)) g.cands.push_back(c);
  g.num_cand = static_cast<int>(g.cands.size());
  // A combination that does not fit now is dropped for good, as the totals only grow. Empty groups
  // are dropped too, which keeps the divisor in the cost above zero.
  if (g.num_cand > 0 && ps_can_candidate_move_to_periph(k, r, e)) d.groups.push_back(std::move(g));
}

bool covered(std::int32_t theirs, unsigned kind) {
  return theirs == 0 || ps_signal_already_in_periphery(theirs, kind);
}

// True when the signals brought in for g1 would also serve g2, because they are equal, absent from
// g2 or already in the periphery. With nothing placed yet, (k, r, e) covers (k, r, 0) and (k, 0,
// 0), but (k, 0, 0) does not cover (k, r, 0).
bool ps_group1_superset_group2(const ps_group& g1, const ps_group& g2) {
  bool clocks = g1.clk == g2.clk || ps_signal_already_in_periphery(g2.clk, clock_kind(g1.clk));
  bool clears = g1.clr == g2.clr || (g1.clr != 0 && covered(g2.clr, clear_kind(g1.clr)));
  bool enables = g1.ce == g2.ce || (g1.ce != 0 && covered(g2.ce, CE));
  return clocks && clears && enables;
}

std::uint32_t ps_calculate_group_cost(const ps_group& g) {
  // Tested again at each pricing, since groups taken in the meantime may have used up the room.
  if (!ps_can_candidate_move_to_periph(g.clk, g.clr, g.ce)) return kUnplaceable;
  int fresh = !ps_signal_already_in_periphery(g.clk, clock_kind(g.clk));
  if (g.clr != 0) fresh += !ps_signal_already_in_periphery(g.clr, clear_kind(g.clr));
  if (g.ce != 0) fresh += !ps_signal_already_in_periphery(g.ce, CE);
  // A group that needs no new signal is free and therefore goes first.
  if (fresh == 0) return 0;
  // Scaling before the division keeps the ratio in integers: 2 new signals for 3 members and 1
  // shared candidate cost 200000 / 4 = 50000, and 1 new signal for 8 cost 12500.
  return static_cast<std::uint32_t>(fresh) * 100000u / static_cast<std::uint32_t>(g.num_cand + g.shared_cand);
}

void ps_calc_shared_cand_group_cost() {
  auto& groups = ps_auto_cand_data->groups;
  for (ps_group& g1 : groups) {
    // The mark is final: a marked group is not priced again, so one that was taken cannot come
    // back.
    if (g1.group_cost == kUnplaceable) continue;
    for (const ps_group& g2 : groups)
      if (&g2 != &g1 && g2.group_cost != kUnplaceable && ps_group1_superset_group2(g1, g2)) g1.shared_cand = g2.num_cand;
    g1.group_cost = ps_calculate_group_cost(g1);
  }
}

// Forms the combinations clock alone, clock with clear, clock with enable, and all three. Prices
// are set last because each group is compared with all the others.
void ps_identify_all_groups() {
  cand_data& d = *ps_auto_cand_data;
  for (const ps_signal_entry& k : d.clocks) ps_form_group(k.signal, 0, 0);
  ps_clock();
  for (const ps_signal_entry& k : d.clocks)
    for (const ps_signal_entry& r : d.clears) ps_form_group(k.signal, r.signal, 0);
  ps_clock();
  for (const ps_signal_entry& k : d.clocks)
    for (const ps_signal_entry& e : d.enables) ps_form_group(k.signal, 0, e.signal);
  ps_clock();
  for (const ps_signal_entry& k : d.clocks)
    for (const ps_signal_entry& r : d.clears)
      for (const ps_signal_entry& e : d.enables) ps_form_group(k.signal, r.signal, e.signal);
  ps_calc_shared_cand_group_cost();
}

// Equal costs keep their order, so that every run takes the same groups.
void sort_groups() {
  auto& groups = ps_auto_cand_data->groups;
  std::stable_sort(groups.begin(), groups.end(),
                   [](const ps_group& a, const ps_group& b) { return a.group_cost < b.group_cost; });
}

// Books the signals and marks the candidate, but moves nothing; the cells change later, once the
// selection is complete.
void select_member(ps_candidate* c) {
  std::uint32_t bits = bits_of(c->reg);
  ps_add_periph_signal((bits & RDFSYN) ? GCLK : PTCLK, c->clk);
  if (real(c->clr)) ps_add_periph_signal((bits & RDFGLCLR_CELL) ? GCLR : CLR, c->clr);
  if (real(c->clken)) ps_add_periph_signal(CE, c->clken);
  c->selected = 1;
}

int ps_select_fit_candidates() {
  ps_identify_all_groups();
  auto& groups = ps_auto_cand_data->groups;
  if (groups.empty()) return 0;
  sort_groups();
  while (!groups.empty() && groups.front().group_cost != kUnplaceable) {
    ps_clock();
    for (ps_candidate* c : groups.front().cands)
      if (!c->selected) select_member(c);
    // Taking a group changes the prices of the rest, as its signals are now free to them, and may
    // leave some without room. So the group is retired, and the others are priced and sorted anew.
    groups.front().group_cost = kUnplaceable;
    ps_calc_shared_cand_group_cost();
    sort_groups();
    // The last entry is unplaceable for certain, because the group just taken is. Another
    // unplaceable group may be the one removed, which makes no difference, and the list shrinks by
    // one each round, so the loop ends.
    groups.pop_back();
  }
  return 1;
}

// --- Moving the registers -------------------------------------------------------------------------------

// The periphery bits of a register moving into the cell of a bidirectional
// pin; `keep_in1` is set when io keeps its own in1, `clear_in1` when it
// loses it.
void bidirectional_bits(ps_candidate* c, bool& clear_in1, bool& keep_in1) {
  std::int32_t io = c->paired;
  // The two data sources tell the cases apart: the register may drive the pin, read it, or do
  // both.
  std::int32_t a = ps_dff_input_simple(io), b = ps_dff_input_simple(c->reg);
  if ((a == 0 || b == 0) && ps_simple_eq(io, PS_IN1) != DB_GND_ID) ps_handle_error(PS_I_BIDIR_PATHS);
  if (a == c->reg && b == io) {
    ps_set_rdf_periph_bits(io, 1, 1, (ps_flags(c->reg) & PS_FEEDS_SEVERAL) ? 1 : 0);
    ps_rdf(io)->rdf_bits = (ps_rdf(io)->rdf_bits & ~RDFDUAL) | RDFIO;
    clear_in1 = true;
  } else if (b == io) {
    ps_set_rdf_periph_bits(io, 1, 0, 1);
    keep_in1 = true;
  } else if (bits_of(io) & RDFIO) {
    ps_set_rdf_periph_bits(io, 0, 1, 0);
  } else {
    ps_set_rdf_periph_bits(io, 0, 1, 1);
  }
}

// Merges the register into the pin's cell, which survives; the register's old cell is left marked
// for deletion.
void move_candidate(ps_candidate* c) {
  std::int32_t io = c->paired, reg = c->reg;
  std::int32_t p = ps_rdf(io)->pin_id;
  ps_flags(io) |= PS_PERIPH_SET;
  // Saved now because the copying of the register's equations below may replace them.
  std::int32_t oe = ps_rdf(io)->input_eqs[PS_OE], in1 = ps_rdf(io)->input_eqs[PS_IN1];
  if (p <= DB_FIRST_ID) {
    ps_handle_error(PS_I_CONDITION, "into_rdf_pin > DB_FIRST_ID", __LINE__, "psauto");
    return;
  }
  bool clear_in1 = false, keep_in1 = false;
  if (bits_of(io) & RDFINP)
    ps_set_rdf_periph_bits(io, 1, 0, 1);
  else if (ps_is_type(p, DBRT_BIDIR))
    bidirectional_bits(c, clear_in1, keep_in1);
  else
    ps_set_rdf_periph_bits(io, 0, 1, 1);
  db_rdf* to = ps_rdf(io);
  const db_rdf* from = ps_rdf(reg);
  to->reg_id = from->reg_id;
  to->reg_sfx = from->reg_sfx;
  // The register's primitive must point to its new cell, or later lookups through the node would
  // reach the old one.
  if (from->reg_id >= DB_FIRST_ID && db_is_valid_record(from->reg_id)) ps_node(from->reg_id)->rdf_id = io;
  // Leaves a forwarding entry from the old cell to the new one.
  ps_rdf(reg)->temp_id = io;
  ps_copy_equations(io, reg);
  to->rdf_bits |= from->rdf_bits & kCopiedClockBits;
  ps_flags(reg) |= PS_DELETE;
  // In this case the register's data is io itself, so a copied in1 would have the cell reading its
  // own output.
  if (clear_in1) to->input_eqs[PS_IN1] = 0;
  // An input register leaves the output path of the pin alone, so io gets its own data back.
  if (keep_in1) to->input_eqs[PS_IN1] = in1;
  // The output enable belongs to the pin and not to the register.
  to->input_eqs[PS_OE] = oe;
}

void ps_cand_set_into_periph() {
  for (const auto& c : ps_auto_cand_data->cands) {
    ps_clock();
    if (c->selected) move_candidate(c.get());
  }
}

}  // namespace

void ps_auto_peripheral_registers() {
  db_clear_all_flags(kAutoStartFlags);
  ps_clear_rdf_temp_id();
  // Needed before the candidates are collected, as consider_input_register reads PS_FEEDS_SEVERAL.
  ps_input_reg_fanout();
  ps_auto_periph_cleanup();
  ps_auto_cand_data = new cand_data;
  // A part whose pins have no I/O-cell register takes none automatically:
  // a register moved there could not be placed at all.
  if (ge_pins_have_io_cell_registers(ps_ddf)) ps_build_candidate_list();
  if (!ps_auto_cand_data->cands.empty() && ps_select_fit_candidates()) {
    // The order matters: the moves fill temp_id and mark the old cells, and these may be deleted
    // only after the terms have been redirected.
    ps_clear_rdf_temp_id();
    ps_cand_set_into_periph();
    ps_redirect_pterm_rdfio();
    ps_delete_unwanted_rdfs();
    ps_insert_lcell_sep_io();
    ps_periph_clr_correct();
  }
  ps_auto_periph_cleanup();
  // Runs even when no register was moved, since output cells can share a data source regardless.
  ps_correct_lcell_to_periph();
}

void ps_correct_lcell_to_periph() {
  // The flag is reused here to mean that a source already has one reader among these cells, so
  // earlier marks must go.
  db_clear_all_flags(PS_FEEDS_SEVERAL);
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (!(bits_of(r) & (RDFOUT | RDFPERIPH))) continue;
    std::int32_t d = ps_dff_input_simple(r);
    if (d == 0 || d == DB_VCC_ID || d == DB_GND_ID || d == r) continue;
    if (d <= DB_FIRST_ID) {
      ps_handle_error(PS_I_CONDITION, "in_rdf > DB_FIRST_ID", __LINE__, "psauto");
      continue;
    }
    // The first reader keeps the source, later ones get a cell in between. If three output cells
    // read d, the first marks it and the other two are given a cell each.
    if (ps_flags(d) & PS_FEEDS_SEVERAL)
      ps_create_burried_cell(r);
    else
      ps_flags(d) |= PS_FEEDS_SEVERAL;
  }
}

// Can be called repeatedly: deleting a null pointer does nothing, and the pointer is reset after
// the deletion.
void ps_auto_periph_cleanup() {
  delete ps_auto_cand_data;
  ps_auto_cand_data = nullptr;
}
