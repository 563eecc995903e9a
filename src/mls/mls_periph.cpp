// The pin each tri-state drives: every pin points to itself, and a TRI or
// OPNDRN driving pins to the first OUTPUT among them, else the last BIDIR.

#include "database/db_types.h"
#include "mls/mls_internal.h"

// Decides which registers move into the I/O cells of their pins. User choices are tested by the
// check passes, which link register and pin through dual_io and record the use in fit_flags.
// Automatic candidates carry MLS_NF_MARK until their control signals fit the line counts; then
// they gain MLS_NF_PERIPHERAL, or lose mark and link. The signals chosen so far live in
// peripheral_flags, which must hold the user's signals before automatic selection starts. The pin
// tests read tri_pin, so mls_point_tri_to_pin has to run before them.
void mls_point_tri_to_pin() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->tri_pin = nullptr;
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if (p->db_type == DBRT_INPUT) p->tri_pin = p;
    if (p->db_type != DBRT_OUTPUT && p->db_type != DBRT_BIDIR) continue;
    p->tri_pin = p;
    mls_node* d = p->terms[0].node;
    if (d == nullptr || (d->db_type != DBRT_TRI && d->db_type != DBRT_OPNDRN)) continue;
    // An OUTPUT already found stays, while a BIDIR is replaced by any later driven pin. With BIDIR
    // a, OUTPUT b, BIDIR c in list order, the result is b.
    if (d->tri_pin == nullptr || d->tri_pin->db_type == DBRT_BIDIR) d->tri_pin = p;
  }
}

// --- I/O-cell registers ------------------------------------------------------------------------------
//
// A register in a pin's I/O cell takes the pin's input or drives its
// output; its clock, clear and clock enable come from the few peripheral
// control lines that all I/O cells share with the tri-state output enables.
// The user's choices are checked against the pin rules; further registers
// are chosen greedily, one control signal at a time, within the device's
// line counts.

#include <algorithm>
#include <climits>

#include "database/db.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_logopt.h"

namespace {

bool is_dffe(const mls_node* n) { return n != nullptr && n->db_type == DBRT_DFFE; }
bool is_peripheral(const mls_node* n) { return (n->flags & MLS_NF_PERIPHERAL) != 0; }
bool weave() { return (mls_ddf.hdr.flags & MLS_DDF_WEAVE) != 0; }

mls_node* term_node(const mls_node* n, int slot) {
  return slot < n->term_count ? n->terms[slot].node : nullptr;
}
bool term_inverted(const mls_node* n, int slot) {
  return slot < n->term_count && mls_is_inverted(n->terms[slot]);
}

void pair(mls_node* r, mls_node* p) {
  r->dual_io = p;
  p->dual_io = r;
}

// The partner's link is cleared only if it points back, so a pin that has since been paired with
// another register keeps that pairing.
void unpair(mls_node* r) {
  if (r->dual_io != nullptr && r->dual_io->dual_io == r) r->dual_io->dual_io = nullptr;
  r->dual_io = nullptr;
}

void refuse(mls_node* r, msg_id id, mls_node* other) {
  if (other != nullptr)
    mls_msg_nodes(id, r, other);
  else
    mls_msg_node(id, r);
  r->flags &= ~MLS_NF_PERIPHERAL;
}

// The signal bit of a register's clock, clear or clock enable.
std::uint8_t signal_bit(const mls_node* r, int slot) {
  // Each polarity has its own bit, so one net used both true and inverted as a clock takes two
  // lines in the counts.
  const bool inv = term_inverted(r, slot);
  switch (slot) {
    case MLS_CLK:
      return inv ? MLS_PF_CLK_INV : MLS_PF_CLK;
    case MLS_CLR:
      return inv ? MLS_PF_CLR_INV : MLS_PF_CLR;
    default:
      return inv ? MLS_PF_CLKEN_INV : MLS_PF_CLKEN;
  }
}

// The order matters: choose() uses only the first two entries outside Weave, so the clock enable
// must stay last.
constexpr int kControlSlots[] = {MLS_CLK, MLS_CLR, MLS_CLKEN};

// The database option of the register's record with the fall-backs.
int database_option(const mls_node* r) {
  return db_get_synthesis_option(r->src_id, GE_AT_PERIPHERAL_REGISTER, 0);
}

// The conditions every automatic candidate meets.
bool may_be_candidate(const mls_node* r) {
  return is_dffe(r) && mls_option(r, GE_AT_PERIPHERAL_REGISTER) != MLS_OPTION_OFF &&
         !mls_term_in_use(r, MLS_ALOAD) && !mls_term_in_use(r, MLS_PRE) && r->cascade_in == nullptr &&
         r->cascade_out == nullptr && r->carry_in == nullptr &&
         !(r->flags & (MLS_NF_PERIPHERAL | MLS_NF_ABSORB | MLS_NF_CARRY_REDUCED | MLS_NF_MARK)) &&
         database_option(r) == MLS_OPTION_DEFAULT;
}

// On families other than Weave no clock enable is ever chosen: a register
// whose clock enable no user I/O-cell register has chosen could never be
// committed, so it is no candidate there.
bool clock_enable_blocks(const mls_node* r) {
  if (weave()) return false;
  const mls_node* e = term_node(r, MLS_CLKEN);
  return e != nullptr && !(e->peripheral_flags & signal_bit(r, MLS_CLKEN));
}

// Undoes everything the marking passes set on a candidate. Unpairing frees the pin, so the next
// output pass can offer it to another register.
void drop_candidate(mls_node* r) {
  r->flags &= ~MLS_NF_MARK;
  r->fit_flags &= ~(MLS_RES_PERIPH_INP | MLS_RES_PERIPH_OUT);
  unpair(r);
}

}  // namespace

void mls_clear_all_unused_modules() {
  mls_compute_module_fanout();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    // Nodes with MLS_NF_DONE keep their module: one that is not hard becomes soft. The rest of the
    // loop takes the other nodes out of their carry chains.
    if (n->flags & MLS_NF_DONE) {
      if (!(n->flags & MLS_NF_HARD)) n->flags |= MLS_NF_SOFT;
      continue;
    }
    // Carry links are held at both ends, so the neighbour's end is cleared as well; otherwise a
    // kept neighbour would still refer to a node that has left the chain.
    if (n->carry_dual != nullptr) {
      n->carry_dual->carry_dual = nullptr;
      n->carry_dual = nullptr;
    }
    if (n->sum_out != nullptr) n->sum_out->carry_in = nullptr;
    if (n->carry_out != nullptr) n->carry_out->carry_in = nullptr;
    // The predecessor reaches this node through either carry_out or sum_out, and mls_is_carry
    // tells which of the two has to be cut.
    if (mls_node* c = n->carry_in; c != nullptr) {
      if (mls_is_carry(n))
        c->carry_out = nullptr;
      else
        c->sum_out = nullptr;
      n->carry_in = nullptr;
    }
    n->flags &= ~(MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE | MLS_NF_CARRY | MLS_NF_CARRY_REDUCED);
  }
}

// Marks on request alone, without looking at pins or control lines. The check passes later take
// MLS_NF_PERIPHERAL back, with a message, where a rule is broken.
void mls_mark_user_peripheral_dffs() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (is_dffe(n) && mls_option(n, GE_AT_PERIPHERAL_REGISTER) == MLS_OPTION_ON)
      n->flags |= MLS_NF_PERIPHERAL | MLS_NF_NO_DUP;
}

// The order is fixed. Preset and load users go first so that the pin checks skip them, the input
// check pairs before the output check, which then accepts only the same pin, and the feedback
// check needs the final dual_io and MLS_RES_PERIPH_OUT.
void mls_check_peripheral_dffs() {
  mls_point_tri_to_pin();
  mls_check_for_peripheral_load();
  mls_check_peripheral_inputs();
  mls_check_peripheral_outputs();
  mls_check_peripheral_feedback();
}

void mls_check_for_peripheral_load() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next)
    if (is_peripheral(r) && (mls_term_in_use(r, MLS_ALOAD) || mls_term_in_use(r, MLS_PRE)))
      refuse(r, MLS_E_PERIPHERAL_PRESET, nullptr);
}

void mls_check_peripheral_inputs() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    mls_charge(1);
    if (!is_peripheral(r)) continue;
    r->name_suffix = 'p';
    mls_node* t = term_node(r, MLS_IN1);
    // A register not fed by a pin is no error here; it may still be an output register, which the
    // next check decides.
    if (t == nullptr || (t->db_type != DBRT_INPUT && !mls_is_tri_or_opndrn(t))) continue;
    mls_node* p = t;
    int k = t->fanout;
    if (t->db_type != DBRT_INPUT) {
      p = t->tri_pin;
      // A tri-state's fanout includes its pin, so one is taken off: pin plus register gives 2 - 1
      // = 1 and passes, one more reader gives 2 and is refused. If the register also drives the
      // tri-state uninverted, two are taken off, so that further reader is allowed.
      k = t->fanout - ((term_node(t, 0) == r && !term_inverted(t, 0)) ? 2 : 1);
    }
    if (p == nullptr) continue;
    if (term_inverted(r, MLS_IN1)) {
      refuse(r, MLS_E_PERIPHERAL_INVERTED_INPUT, nullptr);
    } else if (k < 2) {
      // Pairs only when both sides are free or already belong together; a pin held by another
      // register stays with it.
      if (p->dual_io == r || (p->dual_io == nullptr && r->dual_io == nullptr)) {
        pair(r, p);
        r->fit_flags |= MLS_RES_PERIPH_INP;
      }
    } else {
      refuse(r, MLS_E_PERIPHERAL_SHARED_INPUT, t);
    }
  }
}

void mls_check_peripheral_outputs() {
  for (mls_node* o = mls_node_list; o != nullptr; o = o->next) {
    mls_charge(1);
    if (o->db_type != DBRT_OUTPUT && !mls_is_tri_or_opndrn(o)) continue;
    mls_node* r = term_node(o, 0);
    if (r == nullptr || !is_peripheral(r)) continue;
    mls_node* p = o->db_type == DBRT_OUTPUT ? o : o->tri_pin;
    // k counts the readers of the pin signal other than the pin itself. The register's own
    // uninverted feedback is taken off below, as it needs no extra path.
    int k = o->db_type == DBRT_OUTPUT ? o->fanout : o->fanout - 1;
    // A register already paired with another pin is passed over, so the first pairing wins. One
    // that the input check paired with this same pin goes on and can hold both the input and the
    // output mark.
    if (p == nullptr || (r->dual_io != p && r->dual_io != nullptr)) continue;
    if (term_node(r, MLS_IN1) == o && !term_inverted(r, MLS_IN1)) --k;
    if (term_inverted(o, 0)) {
      refuse(r, MLS_E_PERIPHERAL_INVERTED_OUTPUT, o);
    } else if (r->fanout < 2 || k < 1) {
      if (p->dual_io == r || p->dual_io == nullptr) {
        pair(r, p);
        r->fit_flags |= MLS_RES_PERIPH_OUT;
      }
    } else {
      refuse(r, MLS_E_PERIPHERAL_SHARED_OUTPUT, o);
    }
  }
}

void mls_check_peripheral_feedback() {
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(1);
    // A tri-state stands for the pin it drives, so a register feeding its own pin through one is
    // not counted as feedback.
    mls_node* e = mls_is_tri_or_opndrn(q) ? q->tri_pin : q;
    for (int i = 0; i < q->term_count; ++i) {
      mls_node* r = q->terms[i].node;
      if (r == nullptr || !is_peripheral(r)) continue;
      // Driving the output enable needs the internal path even when the tri-state belongs to the
      // register's own pin, so this use is marked as feedback regardless.
      const bool oe = q->db_type == DBRT_TRI && term_node(q, MLS_CLK) == r;
      if (!(r->fit_flags & MLS_RES_PERIPH_OUT) || e != r->dual_io || oe) r->fit_flags |= MLS_RES_PERIPH_FBK;
    }
  }
}

// Rebuilds the flags from nothing, so signals chosen by an earlier selection survive only if a
// register now flagged peripheral uses them. Output enables are taken from every TRI, whether or
// not a register sits at its pin.
void mls_mark_peripheral_signals() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->peripheral_flags = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (is_peripheral(n) && is_dffe(n)) {
      for (int slot : kControlSlots)
        if (mls_node* s = term_node(n, slot); s != nullptr) s->peripheral_flags |= signal_bit(n, slot);
    }
    if (n->db_type == DBRT_TRI) {
      if (mls_node* oe = term_node(n, MLS_CLK); oe != nullptr)
        oe->peripheral_flags |= term_inverted(n, MLS_CLK) ? MLS_PF_OE_INV : MLS_PF_OE;
    }
  }
}

// Input candidates are marked once, output candidates in both rounds. Dropping the leftovers after
// round one frees their pins and lets those registers compete again as outputs, while the signals
// already chosen stay chosen. The closing check also sets the feedback marks of the newly chosen
// registers.
void mls_auto_peripheral() {
  // A part whose pins have no I/O-cell register takes none automatically:
  // a register moved there could not be placed at all.
  if (!ge_pins_have_io_cell_registers(&mls_ddf)) return;
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
  mls_point_tri_to_pin();
  mls_mark_peripheral_inputs();
  for (int round = 0; round < 2; ++round) {
    mls_mark_peripheral_outputs();
    mls_peripheral_signal_metrics();
    if (weave())
      mls_choose_peripheral_signals_weave();
    else
      mls_choose_peripheral_signals();
    mls_clear_peripheral_flags();
  }
  mls_duplicate_io_fanin();
  mls_check_peripheral_dffs();
}

void mls_mark_peripheral_inputs() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    mls_charge(1);
    if (!may_be_candidate(r) || clock_enable_blocks(r) || term_inverted(r, MLS_IN1)) continue;
    mls_node* t = term_node(r, MLS_IN1);
    if (t == nullptr) continue;
    // Stricter than the check of user choices: the register must be the only reader, which means
    // fanout 1 for an INPUT and 2 for a tri-state, whose own pin is the other reader.
    const bool source =
        (t->db_type == DBRT_INPUT && t->fanout == 1) || (mls_is_tri_or_opndrn(t) && t->fanout == 2);
    if (!source || t->tri_pin == nullptr || t->tri_pin->dual_io != nullptr) continue;
    r->flags |= MLS_NF_MARK;
    r->fit_flags |= MLS_RES_PERIPH_INP;
    pair(r, t->tri_pin);
  }
}

void mls_mark_peripheral_outputs() {
  for (mls_node* o = mls_node_list; o != nullptr; o = o->next) {
    mls_charge(1);
    if (!mls_is_output_pin(o) || o->dual_io != nullptr ||
        mls_option(o, GE_AT_PERIPHERAL_REGISTER) == MLS_OPTION_OFF)
      continue;
    // x is the node that reads the register: the pin itself, or the tri-state in front of it. k is
    // the number of other readers of x.
    mls_node* x = o;
    mls_node* d = term_node(o, 0);
    if (d == nullptr) continue;
    int k = o->fanout;
    if (mls_is_tri_or_opndrn(d)) {
      x = d;
      k = d->fanout - 1;
    }
    mls_node* r = term_node(x, 0);
    if (r == nullptr || term_inverted(x, 0) || !may_be_candidate(r) || clock_enable_blocks(r)) continue;
    mls_node* y = term_node(r, MLS_IN1);
    if (y == nullptr) continue;
    if (y == x && !term_inverted(r, MLS_IN1)) --k;
    // The register's data must be its own pin signal or come from a hard node that is neither a
    // pin, nor an I/O-cell register, nor a candidate for one.
    const bool inside_ok =
        y == x || ((y->flags & MLS_NF_HARD) && !(y->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_MARK)));
    if ((r->fanout == 1 || k == 0) && inside_ok) {
      r->flags |= MLS_NF_MARK;
      r->fit_flags |= MLS_RES_PERIPH_OUT;
      pair(r, o);
    }
  }
}

// Counts for each signal how many marked registers use it, both polarities together. It has to run
// again each round, because choose() lowers the counts as it drops candidates.
void mls_peripheral_signal_metrics() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->lut_sort_metric = 0;
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!(r->flags & MLS_NF_MARK)) continue;
    for (int slot : kControlSlots)
      if (mls_node* s = term_node(r, slot); s != nullptr) ++s->lut_sort_metric;
  }
}

namespace {

struct Counts {
  int clocks = 0, clears = 0, oes = 0, clock_enables = 0;
};

int bits(std::uint8_t v) { return __builtin_popcount(v); }

// Counts lines rather than nodes: a net serving as clock and as output enable adds one to each
// total.
Counts count_chosen() {
  Counts c;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    c.clocks += bits(n->peripheral_flags & (MLS_PF_CLK | MLS_PF_CLK_INV));
    c.clears += bits(n->peripheral_flags & (MLS_PF_CLR | MLS_PF_CLR_INV));
    c.oes += bits(n->peripheral_flags & (MLS_PF_OE | MLS_PF_OE_INV));
    c.clock_enables += bits(n->peripheral_flags & (MLS_PF_CLKEN | MLS_PF_CLKEN_INV));
  }
  return c;
}

// Whether the register's signal at the slot exists and is not chosen yet.
bool is_new(const mls_node* r, int slot) {
  const mls_node* s = term_node(r, slot);
  return s != nullptr && !(s->peripheral_flags & signal_bit(r, slot));
}

bool fits_other(const Counts& c, bool new_clk, bool new_clr) {
  const ddf_aux_hdr& h = mls_ddf.aux_hdr;
  // Signals beyond the dedicated lines, the new one included.
  const int clk_over = c.clocks < h.periph_clk ? 0 : c.clocks - h.periph_clk + (new_clk ? 1 : 0);
  const int clr_over = c.clears < h.periph_clr ? 0 : c.clears - h.periph_clr + (new_clr ? 1 : 0);
  const int overflow = clk_over + clr_over;
  // Clocks and clears beyond their dedicated lines compete with the output enables. With
  // periph_clk, periph_oe_clk and periph_oe_clr 1, periph_oe 2, one clock and no overflowing
  // clears, a new clock overflows by 1: it passes with 3 enables (4 of 4) and fails with 4. The
  // two tests below cap clocks and clears separately.
  if (overflow > 0 && h.periph_oe + h.periph_oe_clk + h.periph_oe_clr < c.oes + overflow) return false;
  if (new_clk && c.clocks >= h.periph_clk + h.periph_oe_clk) return false;
  if (new_clr && c.clears >= h.periph_clr + h.periph_oe_clr) return false;
  return true;
}

// The selection iterations of both families.
void choose(bool weave_rules) {
  const int slots = weave_rules ? 3 : 2;
  for (;;) {
    // Counted afresh each pass, since the previous pass added signals. The loop ends because every
    // pass that finds a best register commits at least that one and so removes its mark.
    const Counts c = count_chosen();
    mls_node* best = nullptr;
    long best_primary = 0, best_secondary = 0;
    for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
      mls_charge(1);
      if (!(r->flags & MLS_NF_MARK)) continue;
      const bool nclk = is_new(r, MLS_CLK), nclr = is_new(r, MLS_CLR),
                 nen = weave_rules && is_new(r, MLS_CLKEN);
      const bool fits = weave_rules ? mls_does_fit_in_periphery(c.clocks, c.clears, c.oes, c.clock_enables,
                                                                nclk, nclr, nen) != 0
                                    : fits_other(c, nclk, nclr);
      // The lowered metrics make the dropped register's signals less attractive to candidates
      // visited later in this same pass.
      if (!fits) {
        drop_candidate(r);
        for (int i = 0; i < slots; ++i)
          if (mls_node* s = term_node(r, kControlSlots[i]); s != nullptr) --s->lut_sort_metric;
        continue;
      }
      long lo = LONG_MAX, hi = LONG_MAX;
      int fresh = 0;
      for (int i = 0; i < slots; ++i) {
        if (!is_new(r, kControlSlots[i])) continue;
        const long m = term_node(r, kControlSlots[i])->lut_sort_metric;
        lo = fresh == 0 ? m : std::min(lo, m);
        hi = fresh == 0 ? m : std::max(hi, m);
        ++fresh;
      }
      // A register is ranked by its least used new signal, then by its most used one. New signals
      // with counts 5 and 2 score (2, 5); a single new signal with count 2 scores (2, LONG_MAX)
      // and wins; needing nothing new scores LONG_MAX twice and beats both. Ties keep the earlier
      // register.
      const long primary = lo;
      const long secondary = fresh <= 1 ? LONG_MAX : hi;
      if (primary > best_primary || (primary == best_primary && secondary > best_secondary)) {
        best = r;
        best_primary = primary;
        best_secondary = secondary;
      }
    }
    if (best == nullptr || best_primary <= 0) return;
    for (int i = 0; i < slots; ++i)
      if (mls_node* s = term_node(best, kControlSlots[i]); s != nullptr)
        s->peripheral_flags |= signal_bit(best, kControlSlots[i]);
    // Commits all marked registers whose signals are now chosen, not just the best one, as they
    // cost no further line.
    mls_mark_peripheral_registers();
  }
}

}  // namespace

void mls_choose_peripheral_signals() { choose(false); }
void mls_choose_peripheral_signals_weave() { choose(true); }

int mls_does_fit_in_periphery(int clocks, int clears, int oes, int clock_enables, int new_clock,
                              int new_clear, int new_clock_enable) {
  const ddf_aux_hdr& h = mls_ddf.aux_hdr;
  const int c = clocks + (new_clock ? 1 : 0);
  const int r = clears + (new_clear ? 1 : 0);
  const int e = clock_enables + (new_clock_enable ? 1 : 0);
  const int o = oes;
  const int s = h.periph_oe_ce + h.periph_clr_ce + h.periph_clk_ce;
  // Clocks and clock enables always use the shared lines, output enables and clears only beyond
  // their dedicated ones. With s = 4, periph_oe 2 and periph_clr 1, two clocks, two clears, two
  // output enables and one clock enable need 1 + 2 + 0 + 1 = 4 and pass this test; a second clock
  // enable would not.
  const int total = e + c + std::max(0, o - h.periph_oe) + std::max(0, r - h.periph_clr);
  return c <= h.periph_clk_ce && r <= h.periph_clr_ce + h.periph_clr && o <= h.periph_oe_ce + h.periph_oe &&
         e <= s && total <= s;
}

void mls_mark_peripheral_registers() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!(r->flags & MLS_NF_MARK)) continue;
    bool chosen = true;
    // All three slots are tested in both families. An unconnected slot needs no line and does not
    // hold the register back.
    for (int slot : kControlSlots) {
      const mls_node* s = term_node(r, slot);
      if (s != nullptr && !(s->peripheral_flags & signal_bit(r, slot))) chosen = false;
    }
    if (!chosen) continue;
    r->flags |= MLS_NF_PERIPHERAL | MLS_NF_NO_DUP;
    r->flags &= ~MLS_NF_MARK;
  }
}

// Drops only candidates still marked. Committed registers have lost the mark and keep their pins,
// and the signals' peripheral_flags stay for the next round's counts.
void mls_clear_peripheral_flags() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next)
    if (r->flags & MLS_NF_MARK) drop_candidate(r);
}
