// I/O-cell registers: the user's registers checked against their pins
// (load, inverted and shared inputs and outputs, feedback), the pins that
// tri-states drive, the control signals of the I/O cells, the automatic
// choice within the peripheral line counts of either family, and the
// module marks taken off nodes no module uses.

#include <functional>
#include <utility>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls_testenv.h"

// A refused register loses its I/O cell before the feedback check, so it
// gets no feedback bit.

namespace {

using mls_test::new_input;
using mls_test::new_output;
using mls_test::use;

class Periph : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
    saved_ = mls_ddf.aux_hdr;
    saved_flags_ = mls_ddf.hdr.flags;
    // The automatic choice takes I/O cells only on a part whose pins have
    // an I/O-cell register: the I/O pins of the loaded part offer one.
    offered_vp_ = mls_ddf.vp;
    for (int v = 1; mls_ddf.vp != nullptr && v <= mls_ddf.hdr.VPNum; ++v) {
      if ((mls_ddf.vp[v].mask & 0x87u) != 0x87u) continue;
      saved_masks_.emplace_back(v, mls_ddf.vp[v].mask);
      mls_ddf.vp[v].mask |= 0x80000000u;
    }
  }
  void TearDown() override {
    mls_ddf.aux_hdr = saved_;
    mls_ddf.hdr.flags = saved_flags_;
    // The part's record is still the one offered to (a run may drop it).
    if (mls_ddf.vp == offered_vp_)
      for (const auto& [v, mask] : saved_masks_) mls_ddf.vp[v].mask = mask;
    saved_masks_.clear();
    offered_vp_ = nullptr;
    mls_test::Run::TearDown();
  }
  // Every option of these nodes is not set.
  static mls_node* node(std::int32_t type, std::uint32_t flags, std::vector<mls_term> terms) {
    return mls_test::new_node(type, MLS_OP_NONE, flags, std::move(terms));
  }
  static mls_node* bidir(mls_node* from) {
    return node(DBRT_BIDIR, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED, {use(from)});
  }
  static mls_node* tri(mls_node* data, mls_node* oe) {
    return node(DBRT_TRI, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED, {use(data), {0, nullptr}, use(oe)});
  }
  // A gate reading the node (as another use of it).
  static mls_node* gate(mls_node* a) { return mls_test::new_gate(MLS_OP_AND, {use(a), use(a)}); }
  // A register: data, clock, clear; `user` asks for its I/O cell.
  static mls_node* reg(mls_term data, mls_node* clk, mls_node* clr = nullptr, bool user = true) {
    std::vector<mls_term> ports(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
    ports[MLS_IN1] = data;
    ports[MLS_CLK] = use(clk);
    if (clr != nullptr) ports[MLS_CLR] = use(clr);
    mls_node* r = node(DBRT_DFFE, MLS_NF_HARD | MLS_NF_FIXED, ports);
    r->is_register = 1;
    if (user) mls_set_option(r, GE_AT_PERIPHERAL_REGISTER, MLS_OPTION_ON);
    // A record of its own, for the option look-up of the automatic choice.
    r->src_id = mls_test::make_register(DBRT_DFFE, {mls_test::make_input("d" + std::to_string(r->id))});
    return r;
  }
  static bool peripheral(const mls_node* r) { return (r->flags & MLS_NF_PERIPHERAL) != 0; }
  void check() {
    mls_mark_user_peripheral_dffs();
    mls_check_peripheral_dffs();
  }
  std::vector<std::pair<int, std::uint32_t>> saved_masks_;
  const ddf_vp* offered_vp_ = nullptr;
  ddf_aux_hdr saved_;
  std::uint32_t saved_flags_;
};

TEST_F(Periph, UserRegistersAreCheckedAgainstTheirPins) {
  struct Case {
    const char* what;
    std::function<mls_node*(mls_node* clk)> build;  // returns the register
    msg_id message;                                 // 0: none
    std::uint32_t fit;                              // fit_flags expected
    bool stays;
  };
  const Case cases[] = {
      {"preset tied to GND",
       [](mls_node* clk) {
         mls_node* r = reg(use(new_input()), clk);
         mls_set_gnd(&r->terms[MLS_PRE]);
         new_output(r);
         return r;
       },
       MLS_E_PERIPHERAL_PRESET, 0, false},
      {"fed by its pin alone",
       [](mls_node* clk) {
         mls_node* r = reg(use(new_input()), clk);
         new_output(gate(r));
         return r;
       },
       0, MLS_RES_PERIPH_INP | MLS_RES_PERIPH_FBK, true},
      {"fed by a pin that feeds other logic",
       [](mls_node* clk) {
         mls_node* p = new_input();
         new_output(gate(p));
         mls_node* r = reg(use(p), clk);
         new_output(gate(r));
         return r;
       },
       MLS_E_PERIPHERAL_SHARED_INPUT, 0, false},
      {"fed inverted by its pin",
       [](mls_node* clk) {
         mls_node* r = reg(use(new_input(), true), clk);
         new_output(gate(r));
         return r;
       },
       MLS_E_PERIPHERAL_INVERTED_INPUT, 0, false},
      {"driving its pin and other logic",
       [](mls_node* clk) {
         mls_node* x = gate(new_input());
         mls_node* r = reg(use(x), clk);
         new_output(r);
         new_output(gate(r));
         return r;
       },
       0, MLS_RES_PERIPH_OUT | MLS_RES_PERIPH_FBK, true},
      {"driving its pin inverted",
       [](mls_node* clk) {
         mls_node* r = reg(use(gate(new_input())), clk);
         new_output(r, true);
         return r;
       },
       MLS_E_PERIPHERAL_INVERTED_OUTPUT, 0, false},
      {"driving the output enable of its own tri-state",
       [](mls_node* clk) {
         mls_node* r = reg(use(gate(new_input())), clk);
         mls_node* d = tri(r, r);
         new_output(d);
         return r;
       },
       0, MLS_RES_PERIPH_OUT | MLS_RES_PERIPH_FBK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    mls_reset_run_state();
    messages().clear();
    mls_node* r = c.build(new_input());
    check();
    if (c.message != 0) {
      EXPECT_EQ(count(c.message), 1);
    } else {
      EXPECT_EQ(mls_number_of_errors_reported, 0);
    }
    EXPECT_EQ(r->fit_flags & (MLS_RES_PERIPH_INP | MLS_RES_PERIPH_OUT | MLS_RES_PERIPH_FBK), c.fit);
    EXPECT_EQ(peripheral(r), c.stays);
    EXPECT_NE(r->flags & MLS_NF_NO_DUP, 0u);
    if (c.fit & (MLS_RES_PERIPH_INP | MLS_RES_PERIPH_OUT)) {
      ASSERT_NE(r->dual_io, nullptr);
      EXPECT_EQ(r->dual_io->dual_io, r);
    }
  }
}

TEST_F(Periph, ATriStatePointsToTheFirstOutputElseTheLastBidir) {
  mls_node* a = new_input();
  mls_node* oe = new_input();
  mls_node* d = tri(a, oe);
  mls_node* b1 = bidir(d);
  mls_node* o = new_output(d);
  mls_node* b2 = bidir(d);
  (void)b1;
  (void)b2;
  mls_point_tri_to_pin();
  EXPECT_EQ(d->tri_pin, o);
  mls_node* e = tri(a, oe);
  mls_node* first = bidir(e);
  mls_node* last = bidir(e);
  (void)first;
  mls_point_tri_to_pin();
  // The list runs from the newest node: `last` comes first in list order.
  mls_node* later = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n == first || n == last) later = n;
  EXPECT_EQ(e->tri_pin, later);
}

TEST_F(Periph, AutomaticRegistersTakeSignalsByMetricWithinTheLineCounts) {
  mls_ddf.hdr.flags &= ~MLS_DDF_WEAVE;
  struct Case {
    const char* what;
    std::int16_t clk, clr, oe_clk, oe, oe_clr;
    int chosen;  // registers placed in I/O cells
  };
  // Three output registers: two share clock k1, one uses k2; one of the
  // first two also has a clear.
  const Case cases[] = {
      {"no lines at all", 0, 0, 0, 0, 0, 0},
      {"one clock line", 1, 0, 0, 0, 0, 1},  // k1 (metric 2) wins; the clear finds no line
      {"one clock and one clear", 1, 1, 0, 0, 0, 2},
      {"two clocks and a clear", 2, 1, 0, 0, 0, 3},
      {"shared lines carry the overflow", 1, 0, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    mls_reset_run_state();
    mls_ddf.aux_hdr.periph_clk = c.clk;
    mls_ddf.aux_hdr.periph_clr = c.clr;
    mls_ddf.aux_hdr.periph_oe_clk = c.oe_clk;
    mls_ddf.aux_hdr.periph_oe = c.oe;
    mls_ddf.aux_hdr.periph_oe_clr = c.oe_clr;
    mls_node* k1 = new_input();
    mls_node* k2 = new_input();
    mls_node* clr = new_input();
    std::vector<mls_node*> regs = {reg(use(gate(new_input())), k1, nullptr, false),
                                   reg(use(gate(new_input())), k1, clr, false),
                                   reg(use(gate(new_input())), k2, nullptr, false)};
    for (mls_node* r : regs) {
      r->terms[MLS_IN1].node->flags |= MLS_NF_HARD;
      new_output(r);
    }
    check();
    mls_mark_peripheral_signals();
    mls_auto_peripheral();
    int chosen = 0;
    for (mls_node* r : regs) {
      chosen += peripheral(r);
      if (peripheral(r)) {
        EXPECT_NE(r->fit_flags & MLS_RES_PERIPH_OUT, 0u);
      } else {
        EXPECT_EQ(r->dual_io, nullptr);
        EXPECT_EQ(r->fit_flags & MLS_RES_PERIPH_OUT, 0u);
      }
      EXPECT_EQ(r->flags & MLS_NF_MARK, 0u);
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST_F(Periph, AClockEnableNoUserRegisterChoseKeepsARegisterOutOfOtherFamiliesIoCells) {
  mls_ddf.hdr.flags &= ~MLS_DDF_WEAVE;
  mls_ddf.aux_hdr.periph_clk = 4;
  mls_ddf.aux_hdr.periph_clr = 4;
  mls_node* k = new_input();
  mls_node* en = new_input();
  mls_node* r = reg(use(gate(new_input())), k, nullptr, false);
  r->terms[MLS_CLKEN] = use(en);
  ++en->fanout;
  r->terms[MLS_IN1].node->flags |= MLS_NF_HARD;
  new_output(r);
  check();
  mls_mark_peripheral_signals();
  mls_auto_peripheral();  // ends, and leaves the register in the logic array
  EXPECT_FALSE(peripheral(r));
  // A user register that chose the same clock enable opens the way.
  mls_node* u = reg(use(new_input()), k);
  u->terms[MLS_CLKEN] = use(en);
  ++en->fanout;
  new_output(gate(u));
  check();
  mls_mark_peripheral_signals();
  mls_auto_peripheral();
  EXPECT_TRUE(peripheral(r));
}

// On a part whose pins have no I/O-cell register the automatic choice
// takes none: a register moved there could not be placed.
TEST_F(Periph, NoRegisterGoesToIoCellsThePartsPinsLack) {
  for (bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "the pins have one" : "the pins have none");
    TearDown();
    SetUp();
    if (!offered)
      for (const auto& [v, mask] : saved_masks_) mls_ddf.vp[v].mask = mask;
    mls_ddf.hdr.flags &= ~MLS_DDF_WEAVE;
    mls_ddf.aux_hdr.periph_clk = 4;
    mls_ddf.aux_hdr.periph_clr = 4;
    mls_node* r = reg(use(new_input()), new_input(), nullptr, false);
    new_output(r);
    check();
    mls_mark_peripheral_signals();
    mls_auto_peripheral();
    EXPECT_EQ(peripheral(r), offered);
  }
}

TEST_F(Periph, TheWeaveRuleCountsClocksAndClockEnablesOnSharedLines) {
  mls_ddf.hdr.flags |= MLS_DDF_WEAVE;
  ddf_aux_hdr& h = mls_ddf.aux_hdr;
  h = {};
  EXPECT_EQ(mls_does_fit_in_periphery(0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(mls_does_fit_in_periphery(0, 0, 0, 0, 1, 0, 0), 0);  // no line for any new signal
  EXPECT_EQ(mls_does_fit_in_periphery(0, 0, 0, 0, 0, 0, 1), 0);
  h.periph_clk_ce = 2;
  h.periph_clr_ce = 1;
  h.periph_oe_ce = 1;
  h.periph_clr = 1;
  h.periph_oe = 1;
  EXPECT_EQ(mls_does_fit_in_periphery(1, 0, 0, 0, 1, 0, 0), 1);  // two clocks on clk_or_clken lines
  EXPECT_EQ(mls_does_fit_in_periphery(2, 0, 0, 0, 1, 0, 0), 0);  // a third clock
  EXPECT_EQ(mls_does_fit_in_periphery(2, 1, 1, 0, 0, 0, 1),
            1);  // 2 + 1 enable = 4 shared lines, 1 clear dedicated
  EXPECT_EQ(mls_does_fit_in_periphery(2, 1, 2, 1, 0, 0, 0), 1);  // the second OE takes the last shared line
  EXPECT_EQ(mls_does_fit_in_periphery(2, 2, 2, 1, 0, 0, 0), 0);  // ... which a second clear also needs
  EXPECT_EQ(mls_does_fit_in_periphery(0, 2, 0, 0, 0, 1, 0), 0);  // three clears: two lines take them
}

TEST_F(Periph, UnreachedNodesLoseTheirModuleAndCarryMarks) {
  mls_node* a = new_input();
  // A reached sum s whose carry c no module reads any more.
  mls_node* c = gate(a);
  mls_node* s = gate(a);
  s->flags |= MLS_NF_CARRY_REDUCED | MLS_NF_SOFT;
  mls_add_node_to_support(a, &s->support);
  mls_node* o = new_output(s);
  mls_add_node_to_support(s, &o->support);
  c->flags |= MLS_NF_CARRY | MLS_NF_HARD | MLS_NF_CASCADE;
  s->carry_in = c;
  c->sum_out = s;
  c->carry_dual = s;
  s->carry_dual = c;
  mls_clear_all_unused_modules();
  EXPECT_NE(s->flags & MLS_NF_SOFT, 0u);
  EXPECT_EQ(s->carry_in, nullptr);
  EXPECT_EQ(s->carry_dual, nullptr);
  EXPECT_EQ(c->flags & (MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE | MLS_NF_CARRY | MLS_NF_CARRY_REDUCED),
            0u);
  EXPECT_EQ(c->carry_dual, nullptr);
  EXPECT_EQ(c->sum_out, s);  // an unreached node keeps its own links out
}

}  // namespace
