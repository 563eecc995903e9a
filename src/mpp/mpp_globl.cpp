// Control signals that travel on a device's few global and peripheral
// lines: which signal drives each cell's clock, output enable, clear,
// preset, asynchronous load, write enable and, for I/O-element registers,
// their peripheral clock, clear, output enable and clock enable; the
// per-chip table of the distinct signals of each kind with use counts,
// kept up to date as cells are added to a chip and taken off it; and the
// check of such a table against a part's lines.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "genlib/ge_cfg.h"
#include "genlib/ge_sort.h"
#include "mpp/mpp_internal.h"

// Finds which signals drive a cell's control lines, counts them per chip and tests the counts
// against a part's limits. mpp_init_global_signals fills a cell's slots from the first literals of
// its equations; mpp_add_global and mpp_delete_global then walk those slots to raise or lower use
// counts in the table's columns. Each column is a gap-free run of distinct values, which the
// counting code relies on. The checks turn a table into line counts, hand out the lines shared
// between kinds, and leave two shortages in globals that the extra-macrocell functions read
// afterwards. A cell's slots must therefore stay the same between adding and deleting it.
int mpp_all_clk_global = 0, mpp_all_clr_global = 0, mpp_all_pre_global = 0, mpp_all_oe_global = 0;
int mpp_vcc_is_global_clear = 0;
int mpp_marketing_oes_needed = 0, mpp_marketing_ces_needed = 0;

namespace {

constexpr const char* kUnit = "mppglobl";
constexpr std::uint32_t kPeriphFamily = 0x80000;
constexpr std::uint32_t kFamilyE = 0x4000000;
constexpr std::uint32_t kBasaltFlag = 0x1000000;

// The order in which a cell's slots enter and leave a table.
constexpr int kAddOrder[MPP_SIG_COLUMNS] = {
    MPP_SIG_CLK,      MPP_SIG_OE,       MPP_SIG_POE,      MPP_SIG_CLR,      MPP_SIG_PRE,
    MPP_SIG_ALOAD,    MPP_SIG_WE,       MPP_SIG_PCLK_POS, MPP_SIG_PCLK_NEG, MPP_SIG_PCLR_POS,
    MPP_SIG_PCLR_NEG, MPP_SIG_PPOE_POS, MPP_SIG_PPOE_NEG, MPP_SIG_PCE_POS,  MPP_SIG_PCE_NEG};

// An absent key keeps the passed value, but a key with text that is not a number yields 0, because
// that is what atoi returns.
int read_int(const char* key, int current) {
  const char* value = ge_get_cfg(key);
  return value != nullptr ? std::atoi(value) : current;
}

int magnitude(int v) { return v < 0 ? -v : v; }

// Stores a signal by the polarity of its literal.
void by_polarity(int s, int* positive, int* negative) {
  // A zero signal writes neither output, so find_clock and find_clear zero the pair before
  // calling. For example, -40 stores 40 in the negative slot and leaves the positive one alone.
  if (s > 0) {
    *positive = s;
  } else if (s < 0) {
    *negative = -s;
  }
}

// The sign is only polarity and is dropped before the lookup. An id that is not an RDF has no
// bits, so it fails every bit test made on the result.
std::uint32_t source_bits(int v) {
  const int r = magnitude(v);
  return mpp_is_type(r, DBRT_RDF) ? mpp_rdf(r)->rdf_bits : 0;
}

int enabling_constant() { return mpp_oe_active_low() ? DB_GND_ID : DB_VCC_ID; }

// --- Cell slots ---------------------------------------------------------------------------

void find_clock(mpp_cell_t* c, std::uint32_t b, bool p_r, bool memory) {
  // Slots are cleared before the early return so that a second run on the same cell leaves no old
  // clock behind. The cell's clock comes from equation 2, or from equation 1 for a memory cell,
  // whose equation 2 is then read as the fallback s2.
  c->clk = c->pclk_pos = c->pclk_neg = 0;
  if (!(b & RDFSYN) && !mpp_all_clk_global && !p_r) return;
  const int s1 = mpp_signal_of_equation(mpp_get_eq_of_rdf(c->rdf_id, memory ? 1 : 2));
  const int s2 = memory ? mpp_signal_of_equation(mpp_get_eq_of_rdf(c->rdf_id, 2)) : 0;
  if (p_r && s1 != 0) by_polarity(s1, &c->pclk_pos, &c->pclk_neg);
  if ((b & RDFSYN) || mpp_all_clk_global) {
    // With phases not kept, both polarities share one table row: -40 is stored as 40. With phases
    // kept, 40 and -40 become two rows, and polarity_pairs later folds them for the totals.
    c->clk = mpp_keep_gl_clk_phase || s1 >= 0 ? s1 : -s1;
    // Only a memory cell can have a nonzero s2, so for other cells this just stores 0 again.
    if (s1 == 0) c->clk = s2;
  }
  if (s1 != 0 || s2 != 0) c->uses_control = 1;
}

void find_output_enables(mpp_cell_t* c, const db_rdf* r, std::uint32_t b, bool periph, bool memory) {
  // A memory cell is given no output enable here, so s is 0 and both the peripheral and global
  // slots below see no signal. The poe slot further down reads the equation again by itself.
  const int s = memory ? 0 : mpp_signal_of_equation(r->input_eqs[10]);
  if (s != 0) c->uses_control = 1;
  if (periph && s != 0) {
    by_polarity(s, &c->ppoe_pos, &c->ppoe_neg);
  } else {
    c->ppoe_pos = 0;
  }
  c->oe = 0;
  if ((b & RDFGLOE_CELL) || mpp_all_oe_global) c->oe = mpp_keep_gl_oe_phase ? s : magnitude(s);
  c->poe = 0;
  if (mpp_use_gl_poe && (r->mode_bits & DB_RDF_USE_OE)) {
    const int poe = mpp_signal_of_equation(r->input_eqs[10]);
    c->poe = magnitude(poe);
    if (poe != 0) c->uses_control = 1;
  }
}

void find_clear(mpp_cell_t* c, const db_rdf* r, std::uint32_t b, bool p_r) {
  c->clr = c->pclr_pos = c->pclr_neg = 0;
  if (!(b & RDFGLCLR_CELL) && !mpp_all_clr_global && !p_r) return;
  // The raw literal is read, not mpp_signal_of_equation, because a constant clear has to be told
  // apart from an absent one. A constant becomes the marker 1 when the settings let it occupy a
  // global clear and the cell's bits qualify; otherwise it counts as no clear.
  int s = mpp_first_literal(r->input_eqs[3]);
  if (s == DB_VCC_ID || s == DB_GND_ID)
    s = mpp_vcc_is_global_clear && mpp_all_clr_global && (b & RDFMC) && !(b & RDFCOM) ? 1 : 0;
  // The marker 1 stands for a constant, not a signal, so it is kept out of the peripheral clear
  // slots though it may still reach clr.
  if (p_r && s != 0 && s != 1) by_polarity(s, &c->pclr_pos, &c->pclr_neg);
  if ((b & RDFGLCLR_CELL) || mpp_all_clr_global) c->clr = mpp_keep_gl_clr_phase || s >= 0 ? s : -s;
  if (s != 0) c->uses_control = 1;
}

// One magnitude-valued slot of an own equation slot, when the condition holds.
int plain_signal(mpp_cell_t* c, bool condition, std::int32_t eq) {
  // When the condition fails, the equation is not read and uses_control stays as it was; the flag
  // is only ever raised here, so the order of the calls does not matter.
  if (!condition) return 0;
  const int s = magnitude(mpp_signal_of_equation(eq));
  if (s != 0) c->uses_control = 1;
  return s;
}

// --- Table columns ------------------------------------------------------------------------------

int column_count(const mpp_global_table* table, int column) {
  // Stops at the first zero value, so the result is right only while columns have no gaps, which
  // add_value and delete_value maintain. The bound keeps a full column from running on.
  int n = 0;
  while (n < MPP_GLOBAL_VALUES && table[n].signal[column].value != 0) ++n;
  return n;
}

void add_value(mpp_global_table* table, int column, int v) {
  // One scan serves both cases, because a known value is met before the first empty pair. In a
  // column holding 7 and 9, adding 9 raises its count, while adding 12 opens the third row with
  // count 1.
  int i = 0;
  for (; i < MPP_GLOBAL_VALUES; ++i) {
    mpp_signal_pair& p = table[i].signal[column];
    if (p.value == v) {
      ++p.count;
      break;
    }
    if (p.value == 0) {
      p = {v, 1};
      break;
    }
  }
  // A value landing in row 0 is the column's sole or first signal. Any later row means several
  // signals compete for lines, so recheck is raised even when just a count grew.
  if (i > 0) table[0].recheck = 1;
}

// Takes one use of v off the column; true when its row went.
bool delete_value(mpp_global_table* table, int column, int v) {
  // The scan ends at v, at the first empty pair or at the bound. Not finding v is reported as an
  // internal error and leaves the column untouched.
  int i = 0;
  while (i < MPP_GLOBAL_VALUES && table[i].signal[column].value != v && table[i].signal[column].value != 0) ++i;
  if (i >= MPP_GLOBAL_VALUES || table[i].signal[column].value != v) {
    mpp_internal(MPP_I_GLOBAL_MISSING, kUnit);
    return false;
  }
  // Other users remain, so the row stays. Only the last use removes it: taking the last 9 out of
  // 7, 9, 12 leaves 7, 12.
  if (--table[i].signal[column].count > 0) return false;
  // The rows below close up.  A column is a run of values ended by an empty
  // pair with only empty pairs after it (values are added at the first
  // empty pair and taken out this way), so the shift stops once it has
  // moved the ending pair up.
  for (int k = i; k + 1 < MPP_GLOBAL_ROWS; ++k) {
    table[k].signal[column] = table[k + 1].signal[column];
    if (table[k].signal[column].value == 0 && table[k].signal[column].count == 0) return true;
  }
  // Reached only if the shift met no empty pair on the way; the last row has then been copied
  // upward and must be emptied, or its value would stand twice.
  table[MPP_GLOBAL_ROWS - 1].signal[column] = {0, 0};
  return true;
}

// The cell's slots of the seven own lines, then the eight of the I/O-element
// register's: most cells use a few of the first and none of the second,
// so each group is passed over at once when all its slots are empty.
constexpr int mpp_cell::*kSlotOf[MPP_SIG_COLUMNS] = {
    &mpp_cell::clk,      &mpp_cell::oe,       &mpp_cell::clr,      &mpp_cell::pre,      &mpp_cell::poe,
    &mpp_cell::aload,    &mpp_cell::we,       &mpp_cell::pclk_pos, &mpp_cell::pclk_neg, &mpp_cell::pclr_pos,
    &mpp_cell::pclr_neg, &mpp_cell::ppoe_pos, &mpp_cell::ppoe_neg, &mpp_cell::pce_pos,  &mpp_cell::pce_neg};
// Splits kAddOrder, not kSlotOf, so the first seven entries of kAddOrder must remain the cell's
// own lines. The two arrays are ordered differently: kSlotOf is indexed by column number.
constexpr int kOwnLines = 7;

// OR-ing the slots tells whether any is nonzero, negative values included, since a nonzero integer
// always has some bit set. Visiting goes in kAddOrder, which fixes the order in which new rows
// appear.
template <class Visit>
void for_slots(const mpp_cell_t* c, Visit visit) {
  int own = 0, periph = 0;
  for (int k = 0; k < kOwnLines; ++k) own |= c->*kSlotOf[kAddOrder[k]];
  for (int k = kOwnLines; k < MPP_SIG_COLUMNS; ++k) periph |= c->*kSlotOf[kAddOrder[k]];
  if (own != 0)
    for (int k = 0; k < kOwnLines; ++k)
      if (const int v = c->*kSlotOf[kAddOrder[k]]; v != 0) visit(kAddOrder[k], v);
  if (periph != 0)
    for (int k = kOwnLines; k < MPP_SIG_COLUMNS; ++k)
      if (const int v = c->*kSlotOf[kAddOrder[k]]; v != 0) visit(kAddOrder[k], v);
}

void add_own(int cell, mpp_global_table* table) {
  mpp_cell_t* c = mpp_cell[cell];
  for_slots(c, [&](int column, int v) { add_value(table, column, v); });
  if (c->ram_slice != 0) mpp_add_ram_to_global(cell, table);
}

bool delete_own(int cell, mpp_global_table* table) {
  mpp_cell_t* c = mpp_cell[cell];
  bool removed = false;
  // delete_value stands on the left of the || on purpose: with removed first, short-circuiting
  // would skip every deletion after the first row that went. The RAM line below is written the
  // same way.
  for_slots(c, [&](int column, int v) { removed = delete_value(table, column, v) || removed; });
  if (c->ram_slice != 0) removed = mpp_delete_ram_from_global(cell, table) != 0 || removed;
  return removed;
}

// The input pins with an I/O-element register whose signals count on the
// chip of every cell they feed.
template <class Visit>
void for_registered_inputs(int cell, Visit visit) {
  // Adding and deleting use this same filter, so a pin's counts balance as long as the input list
  // and the pins' bits do not change in between. A pin feeding two cells of a chip is counted once
  // for each of them.
  const mpp_cell_t* c = mpp_cell[cell];
  for (int k = 0; k < c->inputs.count; ++k) {
    const int m = c->inputs.items[k];
    const std::uint32_t b = mpp_cell[m]->rdf_bits;
    if ((b & 0x80000000u) && (b & RDFINP)) visit(m);
  }
}

// --- The budget ------------------------------------------------------------------------------

struct check_state {
  // Carries the limits and the outcome through the checks. The result starts at 1 and a failure
  // clears it for good; name and text may both be null.
  const mpp_capacity* limits;
  const char* name;
  char** text;
  int result = 1;
  // Testing goes on after a failure, so with several failures the text is that of the last one.
  void fail(msg_id id, int count, const char* kind, int limit) {
    result = 0;
    if (text != nullptr) *text = mpp_get_vstring(id, name != nullptr ? name : "", count, kind, limit);
  }
};

// clkoe and total are derived sums, corrected for polarity and family, while the other fields are
// plain row counts. Peripheral output enables in npoe are not part of total.
struct line_counts {
  int nclk = 0, noe = 0, nclr = 0, npre = 0, npoe = 0, naload = 0, nwe = 0;
  int clkoe = 0, total = 0;
};

// Pairs of clock rows that are the two polarities of one signal.
int polarity_pairs(const mpp_global_table* table, int nclk) {
  // Values within a column are distinct, so a signal can form at most one pair. Clock rows 5, -5,
  // 8 give 1.
  int pairs = 0;
  for (int i = 0; i < nclk; ++i)
    for (int j = i + 1; j < nclk; ++j)
      pairs += magnitude(table[i].signal[MPP_SIG_CLK].value) == magnitude(table[j].signal[MPP_SIG_CLK].value);
  return pairs;
}

line_counts global_counts(const mpp_global_table* t, const mpp_capacity* l, bool family_e) {
  line_counts n;
  n.nclk = column_count(t, MPP_SIG_CLK);
  n.noe = column_count(t, MPP_SIG_OE);
  n.nclr = column_count(t, MPP_SIG_CLR);
  n.npre = column_count(t, MPP_SIG_PRE);
  n.npoe = column_count(t, MPP_SIG_POE);
  n.naload = column_count(t, MPP_SIG_ALOAD);
  n.nwe = column_count(t, MPP_SIG_WE);
  n.clkoe = n.nclk + n.noe;
  int clocks = n.nclk;
  // On this family, gl_clk - gl_total clocks do not count against the total. With gl_clk 6 and
  // gl_total 4, three clocks add 3 - 2 = 1, and one clock adds 0 rather than a negative number.
  if (family_e) {
    clocks = n.nclk - (l->gl_clk - l->gl_total);
    if (clocks < 0) clocks = 0;
  }
  n.total = clocks + n.noe + n.nclr + n.npre + n.naload + n.nwe;
  // The two polarities of a clock use one line in the combined sums, but nclk keeps counting both.
  // Rows 5, -5, 8 with one output enable give nclk 3 and clkoe 4 - 1 = 3.
  if (mpp_keep_gl_clk_phase) {
    const int pairs = polarity_pairs(t, n.nclk);
    n.clkoe -= pairs;
    n.total -= pairs;
  }
  return n;
}

// Appends to whatever s already holds, so successive calls gather several columns into one list;
// the bound keeps it within the caller's array.
void collect(const mpp_global_table* t, int column, int* s, int* ns) {
  for (int i = 0; i < MPP_GLOBAL_VALUES && t[i].signal[column].value != 0; ++i)
    if (*ns < MPP_GLOBAL_VALUES) s[(*ns)++] = t[i].signal[column].value;
}

int distinct(int* s, int ns) {
  if (ns == 0) return 0;
  // Sorting brings equal values together, so counting changes between neighbours is enough. The
  // array is reordered in place: 12, 5, 12 becomes 5, 12, 12 and gives 2.
  ge_qsort(s, static_cast<unsigned>(ns), sizeof(int), mpp_dbt_id_cmp);
  int d = 1;
  for (int k = 1; k < ns; ++k) d += s[k] != s[k - 1];
  return d;
}

void check_global_lines(const mpp_global_table* t, check_state* st, bool family_e) {
  const mpp_capacity* l = st->limits;
  int s[MPP_GLOBAL_VALUES + 1];
  int ns = 0, set_aside = 0;
  // Gathers clocks for the distinct count below. On family E, up to gl_clk - gl_total clocks whose
  // source has none of the masked bits are left out, matching the allowance global_counts makes in
  // its total.
  for (int i = 0; i < MPP_GLOBAL_VALUES && t[i].signal[MPP_SIG_CLK].value != 0; ++i) {
    const int v = t[i].signal[MPP_SIG_CLK].value;
    if (family_e && set_aside < l->gl_clk - l->gl_total && !(source_bits(v) & 0x4E000800u)) {
      ++set_aside;
    } else if (ns < MPP_GLOBAL_VALUES) {
      s[ns++] = v;
    }
  }
  const line_counts n = global_counts(t, l, family_e);
  if (n.nclk > l->gl_clk) st->fail(MPP_E_GLOBALS, n.nclk, "Clocks", l->gl_clk);
  collect(t, MPP_SIG_OE, s, &ns);
  if (n.noe > l->gl_oe) st->fail(MPP_E_GLOBALS, n.noe, "Output Enables", l->gl_oe);
  // Skipped once clocks or output enables have failed by themselves, so their more exact message
  // is not replaced by the combined one.
  if (st->result && n.clkoe > l->gl_clk_and_oe)
    st->fail(MPP_E_GLOBALS, n.clkoe, "Clocks and Output Enables", l->gl_clk_and_oe);
  if (n.npoe > l->gl_poe) st->fail(MPP_E_GLOBALS, n.npoe, "Output Enables", l->gl_poe);
  const struct {
    int column, count, limit;
    const char* kind;
  } rest[] = {{MPP_SIG_CLR, n.nclr, l->gl_clr, "Clears"},
              {MPP_SIG_PRE, n.npre, l->gl_pre, "Presets"},
              {MPP_SIG_ALOAD, n.naload, l->gl_aload, "Asynchronous Loads"},
              {MPP_SIG_WE, n.nwe, l->gl_we, "Write Enable signals"}};
  for (const auto& r : rest) {
    collect(t, r.column, s, &ns);
    if (r.count > r.limit) st->fail(MPP_E_GLOBALS, r.count, r.kind, r.limit);
  }
  // total adds up columns, so a signal used as both clock and preset counts twice. Only when that
  // sum is too high are distinct signals counted: five uses of four signals still pass a limit of
  // 4.
  if (n.total > l->gl_total) {
    const int d = distinct(s, ns);
    if (d > l->gl_total) st->fail(MPP_E_GLOBALS, d, "signals", l->gl_total);
  }
}

// The peripheral lines: counts and capacities after the shared lines are
// given out, and which of the tests failed.  The debug explanation
// differs from the check in the points `debug` switches.
struct periph_state {
  // The first row holds demand and the second what each kind may use. ce_cap_at_fail and
  // clear_shared_cap are limits for the messages, set only with their failure flags; ce_left is
  // the clock enables still unplaced on shared lines.
  int npclk = 0, sync = 0, async = 0, npclr = 0, npce = 0, nppoe = 0;
  int clkcap = 0, clrcap = 0, cecap = 0, oecap = 0;
  int ce_cap_at_fail = 0, clear_shared_cap = 0, ce_left = 0;
  bool clk_fail = false, sync_fail = false, async_fail = false, clr_fail = false, ce_fail = false;
  bool ce_shared_fail = false, clr_shared_fail = false, oe_fail = false;
};

int count_with_bits(const mpp_global_table* t, int column, std::uint32_t bits) {
  int n = 0;
  for (int i = 0; i < MPP_GLOBAL_VALUES && t[i].signal[column].value != 0; ++i)
    n += (source_bits(t[i].signal[column].value) & bits) != 0;
  return n;
}

periph_state periph_lines(const mpp_global_table* t, const mpp_capacity* l, bool family_e, bool debug) {
  periph_state p;
  p.npclk = column_count(t, MPP_SIG_PCLK_POS) + column_count(t, MPP_SIG_PCLK_NEG);
  p.sync = count_with_bits(t, MPP_SIG_PCLK_POS, RDFCLK) + count_with_bits(t, MPP_SIG_PCLK_NEG, RDFCLK);
  p.async = p.npclk - p.sync;
  // Each capacity starts as the kind's own lines plus all lines it could share, so a shared line
  // appears in more than one. The steps below take lines back as clocks, then clears, then clock
  // enables claim them; output enables get what remains.
  p.clkcap = l->pe_clk + l->pe_clk_oe + l->pe_clk_ce;
  p.clrcap = l->pe_clr + l->pe_clr_oe + l->pe_clr_ce;
  p.oecap = l->pe_oe + l->pe_clk_oe + l->pe_clr_oe + l->pe_oe_ce;
  p.cecap = l->pe_clr_ce + l->pe_oe_ce + l->pe_clk_ce;
  int clkce = l->pe_clk_ce;
  if (p.npclk > l->pe_clk) {
    if (p.npclk > p.clkcap) {
      p.clk_fail = true;
    } else {
      // Clocks beyond their own lines take shared ones away from the other kinds. With pe_clk 2,
      // pe_clk_oe 1, no pe_clk_ce and 3 clocks, x is 1 and oecap drops by 1. clkce tracks the
      // clock/clock-enable lines still free.
      const int x = p.npclk - l->pe_clk;
      if (l->pe_clk_oe > 0) p.oecap -= x;
      if (l->pe_clk_ce > 0) {
        p.cecap = std::max(0, p.cecap - x);
        clkce = std::max(0, clkce - x);
      }
    }
  }
  // A limit of 0 means the part sets no separate limit for this sort of clock, so the test is
  // skipped.
  p.sync_fail = l->pe_sync_clk > 0 && p.sync > l->pe_sync_clk;
  p.async_fail = l->pe_async_clk > 0 && p.async > l->pe_async_clk;
  p.npclr = column_count(t, MPP_SIG_PCLR_POS) + column_count(t, MPP_SIG_PCLR_NEG);
  int gclr = 0, goe = 0;
  // Counts enables and clears whose source is also a global source. Each such enable lowers the
  // clear capacity; the clears are counted only in the real check, so gclr stays 0 for the debug
  // explanation.
  if (debug || (mpp_family_flags() & kBasaltFlag)) {
    goe = count_with_bits(t, MPP_SIG_PPOE_POS, RDFGLOE_SOURCE) + count_with_bits(t, MPP_SIG_PPOE_NEG, RDFGLOE_SOURCE);
    if (!debug) gclr = count_with_bits(t, MPP_SIG_PCLR_POS, RDFGLCLR_SOURCE) + count_with_bits(t, MPP_SIG_PCLR_NEG, RDFGLCLR_SOURCE);
    if (goe > 0) p.clrcap -= goe;
  }
  int xclr = 0;
  if (p.npclr > l->pe_clr) {
    if (p.npclr > p.clrcap) {
      p.clr_fail = true;
    } else {
      // Clears without a line of their own first use clear/output-enable lines, and the rest cost
      // clock-enable capacity. With pe_clr 2, pe_clr_oe 1, pe_clr_ce 2, 5 clears, gclr 1 and goe
      // 0, xclr is 2, over is 1, and cecap drops by 1 and then by 1 for gclr.
      xclr = p.npclr - l->pe_clr - gclr;
      const int over = xclr - (l->pe_clr_oe - goe);
      if (over > 0) p.cecap -= over;
      p.cecap -= gclr;
      if (!debug && p.cecap < 0) p.cecap = 0;
    }
  }
  p.npce = column_count(t, MPP_SIG_PCE_POS) + column_count(t, MPP_SIG_PCE_NEG);
  int ce = 0;
  // A plain shortage of clock enables skips the sharing below, leaving ce at 0 and oecap as it is.
  // Family E never fails here; its excess is later charged as macrocells.
  if (p.npce > p.cecap && !family_e) {
    p.ce_fail = true;
  } else {
    int shared = l->pe_clr_ce - gclr;
    ce = p.npce - clkce;
    // Clock enables that do not fit on the output-enable/clock-enable lines must go to the
    // clear/clock-enable lines. With ce 3, pe_oe_ce 1 and shared 2, over is 2, leaving ce 1 and
    // shared 0; one more enable would make shared negative and fail.
    if (ce > l->pe_oe_ce && !family_e) {
      const int over = ce - l->pe_oe_ce;
      shared -= over;
      ce -= over;
      if (shared < 0) {
        p.ce_shared_fail = true;
        p.ce_cap_at_fail = p.cecap;
      }
    }
    const int clr_oe = l->pe_clr_oe - goe;
    if (xclr > (debug ? l->pe_clr_oe : clr_oe)) {
      const int over = xclr - clr_oe;
      shared -= over;
      xclr -= over;
      if (shared < 0) {
        p.clr_shared_fail = true;
        // shared is negative here, so the sum is the number of clears that would have fitted: 5
        // clears with shared at -1 report a limit of 4.
        p.clear_shared_cap = p.npclr + shared;
      }
    }
    // Remaining clear/clock-enable lines are offered to clock enables first, or on family E to
    // clears first. The order decides which kind is left to occupy lines that output enables could
    // have used.
    if (!family_e) {
      const int m = std::min(ce, shared);
      ce -= m;
      shared -= m;
    }
    const int m = std::min(xclr, shared);
    xclr -= m;
    shared -= m;
    if (family_e) {
      const int m2 = std::min(ce, shared);
      ce -= m2;
      shared -= m2;
    }
    // What is still unplaced sits on lines shared with output enables, so those lines are taken
    // off oecap before the output enables are tested.
    if (ce <= l->pe_oe_ce) p.oecap -= ce;
    if (xclr <= clr_oe) p.oecap -= xclr;
  }
  p.ce_left = ce;
  p.nppoe = column_count(t, MPP_SIG_PPOE_POS) + column_count(t, MPP_SIG_PPOE_NEG);
  p.oe_fail = p.nppoe > p.oecap && !family_e;
  return p;
}

void check_periph_lines(const mpp_global_table* t, check_state* st, bool family_e) {
  const mpp_capacity* l = st->limits;
  const periph_state p = periph_lines(t, l, family_e, false);
  if (p.clk_fail) st->fail(MPP_E_PERIPH, p.npclk, "Clocks", p.clkcap);
  if (p.sync_fail) st->fail(MPP_E_PERIPH, p.sync, "global Clocks", l->pe_sync_clk);
  if (p.async_fail) st->fail(MPP_E_PERIPH, p.async, "array Clocks", l->pe_async_clk);
  if (p.clr_fail) st->fail(MPP_E_PERIPH, p.npclr, "Clears", p.clrcap);
  if (p.ce_fail) st->fail(MPP_E_PERIPH, p.npce, "Clock Enables", p.cecap);
  if (p.ce_shared_fail) st->fail(MPP_E_PERIPH, p.npce, "Clock Enables", p.ce_cap_at_fail);
  if (p.clr_shared_fail) st->fail(MPP_E_PERIPH, p.npclr, "Clears", p.clear_shared_cap);
  // Clock enables beyond the lines that could still take them cost extra
  // logic cells on family E: the dedicated output-enable lines and the
  // output-enable/clock-enable lines are what is left to absorb them.
  if (family_e) {
    const int left = p.ce_left - (l->pe_oe + l->pe_oe_ce);
    mpp_marketing_ces_needed = left > 0 ? left : 0;
    // On family E a shortage of output enables is a cost, not a failure: 6 enables against a
    // capacity of 4 record 2. The value stays in the global for mpp_extra_mc_for_mark_oe.
    mpp_marketing_oes_needed = std::max(0, p.nppoe - p.oecap);
  } else {
    mpp_marketing_ces_needed = 0;
  }
  if (p.oe_fail) st->fail(MPP_E_PERIPH, p.nppoe, "Output Enables", p.oecap);
}

// The extra macrocells of the least-used signals of two columns.
int charge_least_used(const mpp_global_table* t, int column_a, int column_b, int needed) {
  // Picks the needed signals with the fewest uses and adds up those uses; a signal used once costs
  // nothing. Counts 6, 3, 1 with needed 2 give 3. The result is 0 if nothing is needed, the
  // columns are empty or the work array cannot be allocated.
  if (needed <= 0) return 0;
  const int n = column_count(t, column_a) + column_count(t, column_b);
  if (n == 0) return 0;
  auto* pairs = mpp_calloc_of<mpp_signal_pair>(n);
  if (pairs == nullptr) return 0;
  int k = 0;
  for (int column : {column_a, column_b})
    for (int i = 0; i < MPP_GLOBAL_VALUES && t[i].signal[column].value != 0; ++i) pairs[k++] = t[i].signal[column];
  ge_qsort(pairs, static_cast<unsigned>(n), sizeof(mpp_signal_pair), mpp_signal_usage_cmp);
  int sum = 0;
  // The comparison puts high counts first, so the least used are at the end. The max covers a
  // shortage larger than the number of signals.
  for (int i = std::max(0, n - needed); i < n; ++i)
    if (pairs[i].count > 1) sum += pairs[i].count;
  mpp_free_func(&pairs);
  return sum;
}

}  // namespace

// Returns a reference into the cell, so a caller can write the slot as well as read it. The column
// must be a valid MPP_SIG index, as no bound is checked.
int& mpp_cell_signal(mpp_cell_t* cell, int column) { return cell->*kSlotOf[column]; }

int mpp_first_literal(std::int32_t eq) {
  // Only the first factor of the first term is looked at. The term's sign is dropped, the
  // literal's sign is kept as its polarity, and 0 means there is no usable equation or term.
  if (eq == 0 || !mpp_is_type(eq, DBRT_DB_EQUATION)) return 0;
  const std::int32_t term = DB_ABS(mpp_eq_terms(eq)[0]);
  if (term == 0 || !mpp_is_type(term, DBRT_PTERM)) return 0;
  return mpp_factors(term)[0];
}

int mpp_signal_of_equation(std::int32_t eq) {
  const int literal = mpp_first_literal(eq);
  // A constant needs no line, so it reads as no signal.
  return literal == DB_VCC_ID || literal == DB_GND_ID ? 0 : literal;
}

int mpp_global_init(int x) {
  mpp_all_clk_global = read_int("mpp_all_clk_global", 0);
  mpp_all_clr_global = read_int("mpp_all_clr_global", 0);
  mpp_all_pre_global = read_int("mpp_all_pre_global", 0);
  mpp_all_oe_global = read_int("mpp_all_oe_global", 0);
  // Unlike the switches above, which fall back to 0, this one keeps its present value when the key
  // is absent.
  mpp_vcc_is_global_clear = read_int("mpp_vcc_is_global_clear", mpp_vcc_is_global_clear);
  return x;
}

// Run this while the cell is in no table: mpp_delete_global takes off whatever the slots hold at
// that time, so changing them after an add would unbalance the counts. uses_control is reset first
// and then raised by any slot that finds a signal.
int mpp_init_global_signals(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  const db_rdf* r = mpp_rdf(c->rdf_id);
  const std::uint32_t b = c->rdf_bits;
  const bool periph = (mpp_family_flags() & kPeriphFamily) != 0;
  const bool p_r = periph && (b & 0x80000000u);
  const bool memory = c->ram_rdf_id != 0;
  c->uses_control = 0;
  find_clock(c, b, p_r, memory);
  find_output_enables(c, r, b, periph, memory);
  find_clear(c, r, b, p_r);
  c->pre = plain_signal(c, (b & RDFGLPRE_CELL) || mpp_all_pre_global, r->input_eqs[4]);
  c->aload = plain_signal(c, (b & RDFGLALOAD_CELL) != 0, r->input_eqs[7]);
  c->we = 0;
  if (memory) {
    const int s = magnitude(mpp_signal_of_equation(mpp_get_eq_of_rdf(c->rdf_id, 3)));
    // A memory cell's write enable gets a slot only if its source carries this bit; otherwise we
    // stays 0 and uses_control is not raised by it.
    if (s != 0 && (source_bits(s) & 0x800)) {
      c->we = s;
      c->uses_control = 1;
    }
  }
  if (periph && (b & (0x80000000u | RDFPIN))) {
    const int s = mpp_signal_of_equation(r->input_eqs[5]);
    by_polarity(s, &c->pce_pos, &c->pce_neg);
    if (s != 0) c->uses_control = 1;
  }
  if (b & 0x8000) mpp_init_ram_info(cell);
  return cell;
}

int mpp_add_global(int cell, mpp_global_table* table) {
  add_own(cell, table);
  for_registered_inputs(cell, [&](int m) { add_own(m, table); });
  return cell;
}

void mpp_clear_global_table(mpp_global_table* table) {
  // Each column, and the memory column, is a run of values ended by an
  // empty entry with only empty entries after it: clearing the runs clears
  // the table without writing every row.
  for (int column = 0; column < MPP_SIG_COLUMNS; ++column)
    for (int row = 0; row < MPP_GLOBAL_ROWS; ++row) {
      mpp_signal_pair& p = table[row].signal[column];
      if (p.value == 0 && p.count == 0) break;
      p = {0, 0};
    }
  for (int row = 0; row < MPP_GLOBAL_ROWS && (table[row].ram_slice != 0 || table[row].bits != 0); ++row)
    table[row].ram_slice = table[row].bits = 0;
  // The flag for the whole table lives in row 0, apart from the columns, so it needs its own
  // reset.
  table[0].recheck = 0;
}

int mpp_delete_global(int cell, mpp_global_table* table) {
  const bool removed = delete_own(cell, table);
  for_registered_inputs(cell, [&](int m) { delete_own(m, table); });
  if (removed) {
    static constexpr int kRecheckColumns[] = {MPP_SIG_CLK,      MPP_SIG_PRE,      MPP_SIG_CLR,      MPP_SIG_OE,
                                              MPP_SIG_ALOAD,    MPP_SIG_WE,       MPP_SIG_PCLK_POS, MPP_SIG_PCLK_NEG,
                                              MPP_SIG_PCLR_POS, MPP_SIG_PCLR_NEG, MPP_SIG_PPOE_POS, MPP_SIG_PPOE_NEG,
                                              MPP_SIG_PCE_POS,  MPP_SIG_PCE_NEG};
    // Columns have no gaps, so a value in row 1 proves a column holds at least two signals. If
    // none of these columns does, the table no longer needs the recheck flag.
    int recheck = table[1].ram_slice != 0;
    for (int column : kRecheckColumns) recheck |= table[1].signal[column].value != 0;
    table[0].recheck = recheck;
  }
  return cell;
}

int mpp_oe_active_low() {
  const ddf* d = mpp_auto_ddf;
  // Port 10 matches equation slot 10, from which output enables are read. Without a loaded
  // description, or with too few ports, the enable counts as active high.
  return d != nullptr && d->lc_port_count > 10 && d->lc_ports[10].w[GE_PORT_FORCE_INVERT] != 0 ? 1 : 0;
}

int mpp_is_oe_enabled(std::int32_t rdf) {
  const std::int32_t eq = mpp_rdf(rdf)->input_eqs[10];
  if (eq == 0 || !mpp_is_type(eq, DBRT_DB_EQUATION)) return 0;
  const std::int32_t term = DB_ABS(mpp_eq_terms(eq)[0]);
  if (term == 0 || !mpp_is_type(term, DBRT_PTERM)) return 0;
  // True only for a first term with a count of 2 that begins with the constant turning the output
  // on: GND if the enable is active low, VCC otherwise.
  return db_rec<db_pterm>(term)->count == 2 && mpp_factors(term)[0] == enabling_constant() ? 1 : 0;
}

int mpp_check_globals(const mpp_global_table* table, const mpp_capacity* limits, const char* chip_name,
                      char** out_text) {
  check_state st{limits, chip_name, out_text};
  const bool family_e = (mpp_family_flags() & kFamilyE) != 0;
  // All three checks run even after a failure, because check_periph_lines also records the family
  // E shortages. The RAM block test comes last, so its message replaces any earlier one.
  check_global_lines(table, &st, family_e);
  check_periph_lines(table, &st, family_e);
  const int blocks = mpp_count_ram_in_global(table, limits);
  if (blocks > limits->eab_count) {
    st.result = 0;
    if (out_text != nullptr)
      *out_text = mpp_get_vstring(MPP_E_EABS, chip_name != nullptr ? chip_name : "", blocks, limits->eab_count);
  }
  return st.result;
}

const char* mpp_check_globals_debug(int cell, mpp_global_table* table, const mpp_capacity* l) {
  // The returned text lives in this static buffer until the next call overwrites it. It is empty
  // when no limit is exceeded.
  static char buffer[100];
  buffer[0] = '\0';
  const bool family_e = (mpp_family_flags() & kFamilyE) != 0;
  const line_counts n0 = global_counts(table, l, family_e);
  const periph_state p0 = periph_lines(table, l, family_e, true);
  const int blocks0 = mpp_count_ram_in_global(table, l);
  const mpp_clique* clique = mpp_cell[cell]->clique;
  auto for_each_member = [&](auto apply) {
    if (clique == nullptr) {
      apply(cell);
      return;
    }
    for (int k = 0; k < clique->members.count; ++k) apply(clique->members.items[k]);
  };
  // The cell, or its whole clique, is added for a trial between two rounds of counting, which
  // gives the before and after numbers in the text.
  for_each_member([&](int m) { mpp_add_global(m, table); });
  const line_counts n = global_counts(table, l, family_e);
  const periph_state p = periph_lines(table, l, family_e, true);
  const int blocks = mpp_count_ram_in_global(table, l);
  auto line = [&](bool when, const char* format, int before, int after, int limit) {
    // Each line that applies overwrites the buffer, so the last limit exceeded in the order below
    // is the one explained.
    if (when) std::snprintf(buffer, sizeof buffer, format, before, after, limit);
  };
  // Adds the peripheral output enables to the sum and does not merge signals used in several
  // columns, so it can exceed the number mpp_check_globals judges by; hence the word estimate in
  // its message.
  const int debug_total = n.total + n.npoe;
  const int debug_total0 = n0.total + n0.npoe;
  line(n.nclk > l->gl_clk, "global clock: %d->%d / %d", n0.nclk, n.nclk, l->gl_clk);
  line(n.noe > l->gl_oe, "global OE: %d->%d / %d", n0.noe, n.noe, l->gl_oe);
  line(n.nclk <= l->gl_clk && n.noe <= l->gl_oe && n.clkoe > l->gl_clk_and_oe, "global clk + oe: %d->%d / %d",
       n0.clkoe, n.clkoe, l->gl_clk_and_oe);
  line(n.npoe > l->gl_poe, "periph OE: %d->%d / %d", n0.npoe, n.npoe, l->gl_poe);
  line(n.nclr > l->gl_clr, "global clear: %d->%d / %d", n0.nclr, n.nclr, l->gl_clr);
  line(n.npre > l->gl_pre, "global preset: %d->%d / %d", n0.npre, n.npre, l->gl_pre);
  line(n.naload > l->gl_aload, "global aloads: %d->%d / %d", n0.naload, n.naload, l->gl_aload);
  line(debug_total > l->gl_total, "total globals estimate: %d->%d / %d", debug_total0, debug_total, l->gl_total);
  line(p.npclk > p.clkcap, "Periph clock: %d->%d / %d", p0.npclk, p.npclk, p.clkcap);
  line(p.sync_fail, "Periph sync clock: %d->%d / %d", p.sync - 1, p.sync, l->pe_sync_clk);
  line(p.async_fail, "Periph async clock: %d->%d / %d", p.async - 1, p.async, l->pe_async_clk);
  line(p.npclr > p.clrcap, "Periph clear: %d->%d / %d", p0.npclr, p.npclr, p.clrcap);
  line(p.ce_fail, "Periph clock enables: %d->%d / %d", p0.npce, p.npce, p.cecap);
  line(p.ce_shared_fail, "Periph clock enable: %d->%d / %d", p0.npce, p.npce, p.ce_cap_at_fail);
  line(p.clr_shared_fail, "Periph clear: %d->%d / %d", p0.npclr, p.npclr, p.clear_shared_cap);
  line(p.oe_fail, "Periph OE: %d->%d / %d", p0.nppoe, p.nppoe, p.oecap);
  line(blocks > l->eab_count, "Embedded Array Blocks: %d->%d / %d", blocks0, blocks, l->eab_count);
  // Takes the trial additions back out before returning, so their uses do not stay counted in the
  // caller's table.
  for_each_member([&](int m) { mpp_delete_global(m, table); });
  return buffer;
}

int mpp_extra_mc_for_mark_oe_ce(int chip) {
  // The check sets the output-enable shortage only on family E, so both values are zeroed first;
  // otherwise another chip's shortage could be charged to this one. The check must run before the
  // two sums, which read these globals.
  mpp_marketing_oes_needed = 0;
  mpp_marketing_ces_needed = 0;
  const mpp_chip* c = mpp_chip_of(chip);
  mpp_check_globals(c->globals, &c->cap, nullptr, nullptr);
  return mpp_extra_mc_for_mark_ce(chip) + mpp_extra_mc_for_mark_oe(chip);
}

int mpp_extra_mc_for_mark_oe(int chip) {
  return charge_least_used(mpp_chip_of(chip)->globals, MPP_SIG_PPOE_POS, MPP_SIG_PPOE_NEG, mpp_marketing_oes_needed);
}

int mpp_extra_mc_for_mark_ce(int chip) {
  return charge_least_used(mpp_chip_of(chip)->globals, MPP_SIG_PCE_POS, MPP_SIG_PCE_NEG, mpp_marketing_ces_needed);
}

int mpp_signal_usage_cmp(const void* a, const void* b) {
  // Sorts by falling count, the reverse of the usual order, which is why charge_least_used takes
  // its signals from the end of the array.
  const int ca = static_cast<const mpp_signal_pair*>(a)->count;
  const int cb = static_cast<const mpp_signal_pair*>(b)->count;
  return ca < cb ? 1 : ca > cb ? -1 : 0;
}
