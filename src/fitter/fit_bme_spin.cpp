// Single-pin output and clock enables of Weave parts: when the periphery has
// more distinct output-enable (clock-enable) signals than its lines carry,
// the signals with the fewest users become single-pin signals whose source
// is placed on a macrocell that reaches its one pin directly.  Sources that
// cannot serve get a routing cell in front of the pin (status 7: the pass is
// repeated); a pair without any legal pin and macrocell is reported (E29).

#include <algorithm>
#include <cstdlib>

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"

namespace {

constexpr int kOe = 22, kCe = 23;

// What differs between the output-enable and the clock-enable step.
struct spin_kind {
  // Passed unchanged to the router queries and the user-assignment check; the code also compares
  // it with kOe to tell the two steps apart.
  int resource;         // router resource kind
  int periph_kind;      // periphery table
  const char* key;      // ini key replacing the budget
  const char* label;    // E29 label
  const char* word;     // debug texts
  // Pointers to members let one routine serve both steps: bme->*src is the cell driving a
  // destination's enable, and bme->*index is the signal it uses, which is compared with the
  // source's own pos and neg numbers.
  fit_cell* fit_bme_cell::*src;
  std::int32_t fit_bme_cell::*index;
  std::int32_t fit_bme_cell::*pos;
  std::int32_t fit_bme_cell::*neg;
  // On a source this is null while its signal stays on the periphery, the source itself once it is
  // chosen, and finally the one cell it feeds.
  fit_cell* fit_bme_cell::*single;
  std::uint32_t pos_bit, neg_bit;
  // Equation input that gets the routing cell, and the inversion requested for it; the inversion
  // is passed on for Weave parts only.
  int slot, invert;
  // The first flag limits the step to destinations with FIT_BME_IO_REG set. The second selects
  // which polarity a Weave part refuses: the positive one when true, the negative one when false.
  bool io_regs_only, refuse_positive;
};

const spin_kind kOeKind{kOe, FIT_BME_PERIPH_OE, "FIT_MAX_PERIPH_OE", "Output Enable", "OE", &fit_bme_cell::oe_src,
                        &fit_bme_cell::oe_index, &fit_bme_cell::poe, &fit_bme_cell::noe, &fit_bme_cell::single_pin_oe,
                        FIT_PERIPH_OE_POS, FIT_PERIPH_OE_NEG, 10, 1, false, true};
const spin_kind kCeKind{kCe, FIT_BME_PERIPH_CE, "FIT_MAX_PERIPH_CE", "Clock Enable", "CE", &fit_bme_cell::ce_src,
                        &fit_bme_cell::ce_index, &fit_bme_cell::pce, &fit_bme_cell::nce, &fit_bme_cell::single_pin_ce,
                        FIT_PERIPH_CE_POS, FIT_PERIPH_CE_NEG, 5, 0, true, false};

// Fanout from which a pin cell prefers column pins to row pins; each initialisation step reads it
// again from the configuration before any pair is placed.
int fit_high_fanout_bidir = 10;


// Returns how many signals of this kind may stay on the periphery. Clocks and clears first use up
// their own lines, and what overflows takes lines shared with clock enables. With 3 clocks,
// periph_clk 1, periph_oe_clk 1 and periph_clk_ce 2, one clock overflows and l_clk is 1.
int budget(const spin_kind& k) {
  const ddf_aux_hdr& a = fit_ddf.aux_hdr;
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  auto pos = [](int v) { return std::max(v, 0); };
  const int x_clk = pos(p.count[FIT_BME_PERIPH_CLK] - a.periph_clk - a.periph_oe_clk);
  const int l_clk = pos(a.periph_clk_ce - x_clk);
  const int x_clr = pos(p.count[FIT_BME_PERIPH_CLR] - a.periph_clr - a.periph_oe_clr);
  const int l_clr = pos(a.periph_clr_ce - x_clr);
  // Clock enables beyond the leftover clock and clear lines fall back on the lines shared with
  // output enables. With l_clk 1, l_clr 1 and 4 clock enables, x_ce is 2; if periph_oe_ce is 3 and
  // periph_oe is 2, the OE budget is 1 + 2 = 3 and the CE budget is 1 + 1 + 3 = 5.
  const int x_ce = pos(p.count[FIT_BME_PERIPH_CE] - l_clk - l_clr);
  int b = k.resource == kOe ? pos(a.periph_oe_ce - x_ce) + a.periph_oe : l_clk + l_clr + a.periph_oe_ce;
  if (const char* v = ge_get_cfg(k.key); v != nullptr && v[0] != '\0') {
    // A set key replaces the computed budget entirely, and text that does not start with a number
    // counts as 0.
    b = std::atoi(v);
    fit_msg(FIT_M_INI_SETTING, k.key, v);
  }
  return b;
}

bool counts(const fit_cell* d, const spin_kind& k) { return !k.io_regs_only || (d->rdfbits & FIT_BME_IO_REG); }

// Drops every entry of the source, not just the first, because its positive and negative signals
// can hold separate entries. The remaining entries keep their order, and signal and source stay
// paired.
void remove_source(fit_bme_periphery& p, int kind, const fit_cell* s) {
  int w = 0;
  for (int r = 0; r < p.count[kind]; ++r)
    if (p.source[kind][r] != s) {
      p.signal[kind][w] = p.signal[kind][r];
      p.source[kind][w++] = p.source[kind][r];
    }
  p.count[kind] = w;
}

// Refusal reason of source b for destination a, or null.
const char* refusal(const fit_cell* a, const fit_cell* b, const spin_kind& k) {
  // The text lives in a static buffer that the next call overwrites. The doubled percent signs
  // leave two %s in it, which the caller fills with the source name and then the destination name.
  static char text[256];
  const std::int32_t idx = a->bme->*k.index;
  // Outside Weave parts polarity never causes a refusal; the tests below apply to all parts.
  const bool weave_polarity = fit_is_weave() && (k.refuse_positive ? idx == b->bme->*k.pos : idx == b->bme->*k.neg);
  if (weave_polarity)
    std::snprintf(text, sizeof text, "Single pin %s '%%s' cannot feed '%%s' %s", k.word, k.refuse_positive ? "positively" : "negatively");
  else if (b->mark >= 2)
    std::snprintf(text, sizeof text, "Single pin %s '%%s' has too many fanouts: '%%s'", k.word);
  else if (fit_is_pin_cell(b))
    std::snprintf(text, sizeof text, "Single pin %s '%%s' cannot feed '%%s' as an input pin or IO cell register", k.word);
  else if ((b->bme->user_row > 0 || b->bme->user_col > 0) && !fit_bme_route_single_pin_periph(b, a, k.resource))
    std::snprintf(text, sizeof text, "Single pin %s '%%s' cannot route to '%%s' because of user assignment", k.word);
  else
    return nullptr;
  return text;
}

// Chooses the single-pin sources, then checks each source and destination pair, then places the
// pairs. Returns FIT_REBUILD if routing cells were inserted, FIT_BAD if a pair found no place, and
// FIT_GOOD otherwise.
int init_single_pin(const spin_kind& k) {
  fit_high_fanout_bidir = fit_cfg_variable_value("FIT_HIGH_FANOUT_BIDIR", 10, 1);
  const int limit = budget(k);
  fit_bme_periphery& p = *fit_bme_chip.periphery;
  // Clears the choice of an earlier pass. A mark of -1 means the cell is not a periphery source,
  // so the counting loop below leaves it alone.
  for (fit_cell** c = Single_Cell_List; *c != nullptr; ++c) {
    (*c)->mark = -1;
    (*c)->bme->*k.single = nullptr;
  }
  // Must come after the reset above: sources in the table start at 0 and then gain one for each
  // destination that counts.
  for (int i = 0; i < p.count[k.periph_kind]; ++i) p.source[k.periph_kind][i]->mark = 0;
  for (fit_cell** c = Single_Cell_List; *c != nullptr; ++c) {
    fit_cell* s = (*c)->bme->*k.src;
    if (s != nullptr && s->mark >= 0 && counts(*c, k)) ++s->mark;
  }
  while (p.count[k.periph_kind] > limit) {
    fit_cell* best = nullptr;
    // Scanning from the end with a strict comparison lets the later table entry win when two
    // sources have equally few users.
    for (int i = p.count[k.periph_kind] - 1; i >= 0; --i) {
      fit_cell* s = p.source[k.periph_kind][i];
      if (best == nullptr || s->mark < best->mark) best = s;
    }
    // Reached when the table is empty but the limit is still below zero, which a negative ini
    // value can cause; the break ends the loop.
    if (best == nullptr) {
      fit_internal(FIT_I_ASSERT, k.resource == kOe ? "best_oe_src != NULL" : "best_ce_src != NULL", __LINE__, "fitbmein");
      break;
    }
    fit_vdebug("'%s' is chosen as single pin %s", best->name, k.word);
    // Pointing the source at itself marks it as chosen without a destination. A non-null value
    // also keeps register_periphery_signals from entering the signal again.
    best->bme->*k.single = best;
    remove_source(p, k.periph_kind, best);
  }
  int status = FIT_GOOD;
  auto each_pair = [&](auto&& f) {
    for (fit_cell** c = Single_Cell_List; *c != nullptr; ++c) {
      fit_cell* b = (*c)->bme->*k.src;
      if (b != nullptr && b->bme != nullptr && b->bme->*k.single != nullptr && counts(*c, k)) f(*c, b);
    }
  };
  // All pairs are examined before returning, so one pass inserts the routing cells for every
  // refused pair instead of one per rebuild.
  each_pair([&](fit_cell* a, fit_cell* b) {
    if (b->bme->*k.single != b) return;
    const char* why = refusal(a, b, k);
    if (why == nullptr) return;
    fit_vdebug(why, b->name, a->name);
    fit_insert_input_eq_lcell(a->rdf_id, k.slot, fit_is_weave() ? k.invert : 0);
    status = FIT_REBUILD;
  });
  // Stops before any destination is recorded or placed, since the inserted cells change the
  // netlist these pairs came from.
  if (status != FIT_GOOD) return status;
  each_pair([&](fit_cell* a, fit_cell* b) {
    // Replaces the self reference with the real destination. The fanout test in refusal has
    // already ensured that each source has one counted user, so nothing is overwritten by a second
    // one.
    b->bme->*k.single = a;
    const std::int32_t idx = a->bme->*k.index;
    if (idx != b->bme->*k.pos && idx != b->bme->*k.neg)
      fit_internal(FIT_I_ASSERT_CELL,
                   k.resource == kOe ? "cell->bme->oe_index == oe_src->bme->poe || cell->bme->oe_index == oe_src->bme->noe"
                                     : "cell->bme->ce_index == ce_src->bme->pce || cell->bme->ce_index == ce_src->bme->nce",
                   __LINE__, "fitbmein", a->name);
    b->periph |= idx == b->bme->*k.pos ? k.pos_bit : k.neg_bit;
  });
  const bool check_section = k.resource == kOe;
  // Pairs with a user row or column on either cell go first, while the most sites are free. The
  // second pass takes pairs in which at least one cell still has no userpin. The first failure
  // ends both passes.
  for (int pass = 0; pass < 2 && status == FIT_GOOD; ++pass)
    for (fit_cell** c = Single_Cell_List; *c != nullptr && status == FIT_GOOD; ++c) {
      fit_cell* b = *c;
      fit_cell* a = b->bme->*k.single;
      if (a == nullptr || a == b) continue;
      const bool user = a->bme->user_row > 0 || a->bme->user_col > 0 || b->bme->user_row > 0 || b->bme->user_col > 0;
      const bool wanted = pass == 0 ? user : (a->userpin == 0 || b->userpin == 0);
      if (wanted && fit_bme_assign_single_pin_periph(b, a, k.resource, k.label, check_section) == FIT_BAD) status = FIT_BAD;
    }
  return status;
}

// Tells whether macrocell m respects the source's pin, row and column assignments. User numbers
// start at 1 and cell_row and cell_col at 0, so user row 3 matches cell_row 2; zero or less means
// no restriction.
bool fits_user(const fit_cell* src, int m) {
  const ddf_vp& v = fit_vp(m);
  const fit_bme_cell& b = *src->bme;
  return (src->userpin == 0 || src->userpin == m) && (b.user_row <= 0 || b.user_row == v.cell_row + 1) &&
         (b.user_col <= 0 || b.user_col == v.cell_col + 1);
}

std::vector<std::int32_t> feeders(int kind, int vpin) {
  // One element more than the limit passed on, filled with 0, so callers can scan up to the
  // terminating zero.
  std::vector<std::int32_t> list(301, 0);
  mux_mcells_feeding_single_pin_resource(kind, vpin, list.data(), 300);
  return list;
}

}  // namespace

// Asks only whether some pin allowed by the pin cell's userpin has a feeding macrocell that suits
// the source's assignments. Occupied sites are not considered, so a 1 does not promise that the
// later assignment succeeds.
int fit_bme_route_single_pin_periph(const fit_cell* src, const fit_cell* pin_cell, int kind) {
  for (int q = 1; q <= fit_ddf.hdr.VPNum; ++q) {
    if (pin_cell->userpin != 0 && pin_cell->userpin != q) continue;
    const std::vector<std::int32_t> list = feeders(kind, q);
    for (int k = 0; list[static_cast<std::size_t>(k)] != 0; ++k)
      if (fits_user(src, list[static_cast<std::size_t>(k)])) return 1;
  }
  return 0;
}

// Tries every free pin with every macrocell feeding it, scores the legal combinations and assigns
// the cheapest to both cells.
int fit_bme_assign_single_pin_periph(fit_cell* src, fit_cell* pin_cell, int kind, const char* label, int check_section) {
  int row_used[101] = {}, col_used[101] = {};
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    if (io_used == nullptr || io_used[v] == nullptr) continue;
    const ddf_vp& e = fit_vp(v);
    if (e.row >= 0 && e.row < 100) ++row_used[e.row + 1];
    else if (e.col >= 0 && e.col < 100) ++col_used[e.col + 1];
  }
  const bool high = fit_list_length(pin_cell->olist) >= fit_high_fanout_bidir;
  const fit_bme_cell& pb = *pin_cell->bme;
  long best_cost = 0;
  int best_m = 0, best_q = 0;
  for (int q = 1; q <= fit_ddf.hdr.VPNum; ++q) {
    const ddf_vp& e = fit_vp(q);
    if (!(e.mask & 0x1u) || (io_used != nullptr && io_used[q] != nullptr && io_used[q] != pin_cell)) continue;
    // Converted to numbers starting at 1, with 0 for a pin that has no row or no column. A user
    // row or column of -1 accepts any pin lying on a row or a column respectively.
    const int pr = e.row >= 0 ? e.row + 1 : 0, pc = e.col >= 0 ? e.col + 1 : 0;
    if ((pin_cell->userpin != 0 && pin_cell->userpin != q) || (pb.user_row > 0 && pb.user_row != pr) ||
        (pb.user_col > 0 && pb.user_col != pc) || (pb.user_row == -1 && pr == 0) || (pb.user_col == -1 && pc == 0))
      continue;
    const int hh = 1 + mux_section_feeding_pin_via_hh(q);
    const std::vector<std::int32_t> list = feeders(kind, q);
    for (int k = 0; list[static_cast<std::size_t>(k)] != 0; ++k) {
      const int m = list[static_cast<std::size_t>(k)];
      const ddf_vp& mv = fit_vp(m);
      if (mc_used != nullptr && mv.mc > 0 && mc_used[mv.mc] != nullptr && mc_used[mv.mc] != src) continue;
      if (!fits_user(src, m)) continue;
      const int mr = mv.cell_row + 1, mc = mv.cell_col + 1;
      if (mr < 1 || mr > fit_bme_rows() || mc < 1 || mc > fit_bme_columns()) continue;
      // Only a source without a LAB needs a free slot; one already placed is itself part of the
      // count.
      if (src->lab == 0 && fit_bme_col_rec(mr, mc)->mcell_count >= fit_bme_max_mc()) continue;
      // Load counts and a random term separate otherwise equal sites, while the thousands act as
      // preferences. A row with 20 cells, a LAB with 4, a random 2 and 3 used pins on the same row
      // cost 20 + 4 + 2 + 24 = 50; in an even column this becomes 8050. Each candidate that gets
      // here draws a random number, so adding or moving a filter above changes later draws too.
      long cost = fit_bme_row_rec(mr)->mcell_count + fit_bme_col_rec(mr, mc)->mcell_count + fit_rand() % fit_bme_columns() +
                  (mc % 2 == 0 ? 8000 : 0);
      if (pr == 0 && pc == 0) {
        fit_internal(FIT_I_ASSERT, "dest_row > 0 || dest_col > 0", __LINE__, "fitbmein");
        continue;
      }
      if (pr > 0) {
        // High-fanout pin cells pay 8000 for a row pin, the others 4000 for a column pin. A row
        // pin also costs more when the macrocell is in another row or, for output enables, in
        // another section than the pin's.
        cost += (high ? 8000 : 0) + 8 * row_used[pr] + (pr != mr ? 1000 : 0);
        if (check_section && fit_bme_section_of_col(mc) != hh) cost += 1000;
      } else {
        cost += (high ? 0 : 4000) + col_used[pc];
      }
      if (best_m == 0 || cost < best_cost) {
        best_cost = cost;
        best_m = m;
        best_q = q;
      }
    }
  }
  if (best_m != 0) {
    fit_bme_assign_cell_userpin(src, best_m);
    fit_bme_assign_cell_userpin(pin_cell, best_q);
    return FIT_GOOD;
  }
  fit_locate_pin_assignment(src);
  fit_locate_pin_assignment(pin_cell);
  fit_msg(FIT_E_SINGLE_PIN, label, src->name, pin_cell->name);
  return FIT_BAD;
}

int fit_bme_init_single_pin_oe() { return init_single_pin(kOeKind); }
int fit_bme_init_single_pin_ce() { return init_single_pin(kCeKind); }
