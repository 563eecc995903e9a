// Primitive synthesis on a Basalt part: the I/O cells split off the logic
// cells that drive pins, peripheral registers placed by the user (buried
// cells in front of them, the preset error once), automatic I/O-cell
// registers (input and output registers, nothing left marked for
// deletion, no factor naming a freed cell), the periphery's fit test, the
// majority polarity of automatically promoted output enables, sums wider
// than a macrocell's free product-term positions, and inverted sums folded
// into the sum (the XOR's second input takes GND alone), the buried cells
// a fold leaves unread freed, and sums that read more expanders than a LAB
// holds taken flat or split into buried cells.

#include <algorithm>
#include <map>
#include <vector>

#include "cmpw/cmp.h"
#include "primsyn/ps.h"
#include "ps_testenv.h"

namespace {

using ls_test::make_gate;
using ls_test::make_input;

constexpr int kPeripheralRegisterRow = 17;

class Basalt : public ps_test::Synth {
 protected:
  Basalt() : Synth(ls_test::kBasalt) {}
  void SetUp() override {
    Synth::SetUp();
    begin_with_inputs();
  }
  void TearDown() override {
    cmp_get_options()->auto_io_cell_registers = 0;
    // The part's record is still the one offered to (a run may drop it).
    if (ls_ddf.vp == offered_vp_)
      for (const auto& [v, mask] : saved_masks_) ls_ddf.vp[v].mask = mask;
    saved_masks_.clear();
    offered_vp_ = nullptr;
    Synth::TearDown();
  }
  // The automatic choice takes I/O cells only on a part whose pins have an
  // I/O-cell register: the I/O pins of the loaded part offer one.
  void offer_io_cell_registers() {
    offered_vp_ = ls_ddf.vp;
    for (int v = 1; ls_ddf.vp != nullptr && v <= ls_ddf.hdr.VPNum; ++v) {
      if ((ls_ddf.vp[v].mask & 0x87u) != 0x87u) continue;
      saved_masks_.emplace_back(v, ls_ddf.vp[v].mask);
      ls_ddf.vp[v].mask |= 0x80000000u;
    }
  }
  std::vector<std::pair<int, std::uint32_t>> saved_masks_;
  const ddf_vp* offered_vp_ = nullptr;
  // A register of a data equation clocked by the clock pin; clear,
  // preset and enable inactive.
  std::int32_t reg(std::int32_t d) {
    return make_gate(DBRT_DFFE, {d, lit(DB_GND_ID), lit(clk), lit(DB_VCC_ID), lit(DB_VCC_ID), lit(DB_VCC_ID)});
  }
  std::int32_t output(std::int32_t eq) { return make_gate(DBRT_OUTPUT, {eq, lit(DB_GND_ID)}); }
  static std::int32_t cell_of(std::int32_t prim) { return DB_ABS(ps_node(prim)->rdf_id); }
  // Nothing left to delete, and every factor of every product term names
  // an existing record.
  static void expect_consistent() {
    for (std::int32_t c : cells()) EXPECT_EQ(db_ptr(c)->flags & PS_DELETE, 0u) << c;
    for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
      for (const std::int32_t* f = ps_pt_factors(p); *f != 0; ++f)
        EXPECT_TRUE(DB_ABS(*f) == 1 || db_is_valid_record(DB_ABS(*f))) << p << " names " << *f;
  }
};

TEST_F(Basalt, PinsGetIoCellsOfTheirOwn) {
  std::int32_t r = reg(lit(x));
  std::int32_t registered = output(lit(r));
  std::int32_t combinational = output(ls_test::make_db_equation({{x, y}}));
  std::int32_t grounded = output(lit(DB_GND_ID));
  ps_prim_synthesize(0);
  // The register's cell keeps its equations, loses the pin and its output enable.
  std::int32_t io = ps_node(registered)->rdf_id;
  std::int32_t rc = cell_of(r);
  ASSERT_NE(io, rc);
  EXPECT_EQ(cell(io)->resource, DBRT_OUTPUT);
  EXPECT_EQ(cell(io)->pin_id, registered);
  EXPECT_EQ(ps_simple_eq(io, PS_IN1), rc);
  EXPECT_EQ(ps_simple_eq(io, PS_IN2), DB_GND_ID);
  EXPECT_EQ(cell(rc)->pin_id, 0);
  EXPECT_EQ(cell(rc)->rdf_bits & (RDFPIN | RDFOUT), 0u);
  EXPECT_EQ(ps_simple_eq(rc, PS_OE), DB_GND_ID);
  // Logic that only drove a pin is named after the pin, which names it.
  std::int32_t logic = ps_node(combinational)->rdf_id;
  EXPECT_EQ(cell(logic)->reg_id, combinational);
  EXPECT_EQ(cell(logic)->resource, DBRT_MCELL);
  EXPECT_EQ(cell(logic)->pin_id, 0);
  int io_cells = 0;
  for (std::int32_t c : cells())
    if (cell(c)->pin_id == combinational && ps_simple_eq(c, PS_IN1) == logic) ++io_cells;
  EXPECT_EQ(io_cells, 1);
  // A pin of constant 0 is fed, as every driven pin is, by a macrocell
  // that computes the 0 (named after the pin, which names it): an I/O cell
  // drives nothing from a line that no macrocell drives.
  std::int32_t zero = ps_node(grounded)->rdf_id;
  EXPECT_EQ(cell(zero)->reg_id, grounded);
  EXPECT_NE(cell(zero)->rdf_bits & RDFMC, 0u);
  EXPECT_EQ(ps_simple_eq(zero, PS_IN1), DB_GND_ID);
  int grounded_io = 0;
  for (std::int32_t c : cells())
    if (cell(c)->pin_id == grounded && ps_simple_eq(c, PS_IN1) == zero) ++grounded_io;
  EXPECT_EQ(grounded_io, 1);
  expect_consistent();
}

// A pin's logic cell named after the register or latch its equation came
// from (multi-level synthesis keeps that source) is still combinational:
// it takes the name, not the state-holding resource, which would program
// its macrocell as a latch or register.
TEST_F(Basalt, APinCellNamedAfterAStateHoldingSourceStaysCombinational) {
  struct Case {
    const char* name;
    int type;
  };
  const Case cases[] = {{"latch", DBRT_LATCH}, {"register", DBRT_DFFE}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    const std::int32_t held = k.type == DBRT_LATCH ? make_gate(DBRT_LATCH, {lit(y), lit(DB_GND_ID), lit(clk)}) : reg(lit(y));
    output(lit(held));
    const std::int32_t eq = ls_test::make_db_equation({{-held, x}});
    db_rec<db_db_equation>(eq)->src1 = held;
    const std::int32_t pin = output(eq);
    ps_prim_synthesize(0);
    const std::int32_t io = DB_ABS(ps_node(pin)->rdf_id);
    const std::int32_t logic = DB_ABS(ps_simple_eq(io, PS_IN1));
    ASSERT_TRUE(ps_is_type(logic, DBRT_RDF));
    EXPECT_NE(cell(logic)->rdf_bits & RDFCOM, 0u);
    EXPECT_EQ(cell(logic)->reg_id, held);
    EXPECT_EQ(cell(logic)->resource, DBRT_MCELL);
    expect_consistent();
  }
}

TEST_F(Basalt, UserPeripheralRegistersAreMovedIntoIoCells) {
  // Driving its pin from a sum of two terms: an output register with a
  // buried cell holding the sum.
  std::int32_t out_reg = reg(ls_test::make_db_equation({{x, y}, {-x, -y}}));
  std::int32_t pin = output(lit(out_reg));
  // Feeding only logic: a feedback register, always enabled.
  std::int32_t fbk_reg = reg(ls_test::make_db_equation({{x, y}}));
  output(ls_test::make_db_equation({{fbk_reg, x}}));
  // With its preset in use: refused, once.
  std::int32_t preset_reg = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(clk), lit(DB_VCC_ID), lit(y), lit(DB_VCC_ID)});
  output(lit(preset_reg));
  for (std::int32_t r : {out_reg, fbk_reg, preset_reg}) ls_test::set_own_option(r, kPeripheralRegisterRow, 0);
  ps_prim_synthesize(0);
  std::int32_t c = cell_of(out_reg);
  EXPECT_EQ(ps_node(pin)->rdf_id, c) << "the register's cell is the pin's I/O cell";
  EXPECT_NE(cell(c)->rdf_bits & RDFPERIPH, 0u);
  EXPECT_TRUE(cell(c)->mode_bits & DB_RDF_PERIPH_OUT);
  EXPECT_TRUE(cell(c)->mode_bits & DB_RDF_PERIPH_FBK);
  EXPECT_FALSE(cell(c)->mode_bits & DB_RDF_PERIPH_INP);
  std::int32_t buried = ps_simple_eq(c, PS_IN1);
  ASSERT_GT(buried, 0);
  EXPECT_EQ(cell(buried)->rdf_bits, RDFAUTO | RDFCOM | RDFMC);
  EXPECT_EQ(cell(buried)->resource, DBRT_LCELL);
  EXPECT_EQ(ps_eq_pterms(cell(buried)->input_eqs[PS_IN1]), 2);
  EXPECT_EQ(ps_simple_eq(c, PS_IN2), DB_GND_ID);
  std::int32_t f = cell_of(fbk_reg);
  EXPECT_TRUE(cell(f)->mode_bits & DB_RDF_PERIPH_FBK);
  EXPECT_FALSE(cell(f)->mode_bits & DB_RDF_PERIPH_OUT);
  EXPECT_EQ(ps_simple_eq(f, PS_OE), DB_VCC_ID);
  EXPECT_EQ(ps_test::count(PS_E_PERIPH_PRESET), 1);
  EXPECT_EQ(cell(cell_of(preset_reg))->rdf_bits & RDFPERIPH, 0u);
  expect_consistent();
}

TEST_F(Basalt, AutomaticRegistersGoToTheIoCellsOfTheirPins) {
  cmp_get_options()->auto_io_cell_registers = 1;
  offer_io_cell_registers();
  // first is fed straight from the input pin x: an input register; second
  // drives its pin and is fed by first: an output register.
  std::int32_t first = reg(lit(x));
  std::int32_t second = reg(lit(first));
  std::int32_t pin1 = output(lit(first));
  std::int32_t pin2 = output(lit(second));
  ps_prim_synthesize(0);
  std::int32_t input_io = cell_of(first);
  EXPECT_NE(cell(input_io)->rdf_bits & RDFINP, 0u);
  EXPECT_EQ(cell(input_io)->pin_id, x);
  EXPECT_NE(cell(input_io)->rdf_bits & RDFPERIPH, 0u);
  EXPECT_TRUE(cell(input_io)->mode_bits & DB_RDF_PERIPH_INP);
  std::int32_t output_io = cell_of(second);
  EXPECT_EQ(output_io, ps_node(pin2)->rdf_id);
  EXPECT_TRUE(cell(output_io)->mode_bits & DB_RDF_PERIPH_OUT);
  EXPECT_NE(cell(output_io)->rdf_bits & RDFPERIPH, 0u);
  // An output cell fed straight from a pin's cell gets a buried cell in
  // between: both pins read the input register through one of their own.
  std::int32_t d1 = ps_simple_eq(ps_node(pin1)->rdf_id, PS_IN1), d2 = ps_simple_eq(output_io, PS_IN1);
  ASSERT_GT(d1, 0);
  ASSERT_GT(d2, 0);
  EXPECT_NE(d1, d2);
  for (std::int32_t d : {d1, d2}) {
    EXPECT_NE(db_ptr(d)->flags & PS_BURIED, 0u) << d;
    EXPECT_EQ(ps_simple_eq(d, PS_IN1), input_io) << d;
  }
  // The register cells that moved are gone: the two input cells, the two
  // I/O cells and the two buried cells are left.
  EXPECT_EQ(cells().size(), 6u);
  expect_consistent();
}

TEST_F(Basalt, OfGroupsOfEqualCostTheFirstFormedIsTaken) {
  cmp_get_options()->auto_io_cell_registers = 1;
  offer_io_cell_registers();
  // Room for one product-term clock: of two registers with clocks of their
  // own, each as cheap as the other, the first one's group is taken.
  ls_ddf.aux_hdr.periph_clk = 1;
  std::int32_t clk_b = make_input();
  std::int32_t a = reg(lit(x));
  std::int32_t b = make_gate(DBRT_DFFE, {lit(y), lit(DB_GND_ID), lit(clk_b), lit(DB_VCC_ID), lit(DB_VCC_ID), lit(DB_VCC_ID)});
  output(lit(a));
  output(lit(b));
  ps_prim_synthesize(0);
  EXPECT_NE(cell(cell_of(a))->rdf_bits & RDFPERIPH, 0u);
  EXPECT_EQ(cell(cell_of(b))->rdf_bits & RDFPERIPH, 0u);
  expect_consistent();
}

TEST_F(Basalt, ThePeripherysFitTest) {
  ddf d{};
  d.aux_hdr.periph_clk = 2;
  d.aux_hdr.periph_clr = 2;
  d.aux_hdr.periph_oe = 6;
  EXPECT_EQ(ps_periph_signals_fit(&d, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(ps_periph_signals_fit(&d, 2, 2, 2, 0, 6, 0, 0), 1);
  EXPECT_EQ(ps_periph_signals_fit(&d, 3, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(ps_periph_signals_fit(&d, 0, 0, 0, 0, 0, 1, 0), 0) << "a global output enable with no shared line";
  EXPECT_EQ(ps_periph_signals_fit(&d, 0, 0, 0, 0, 0, 0, 1), 0) << "a clock enable with no line";
  d.aux_hdr.periph_oe_ce = 1;
  EXPECT_EQ(ps_periph_signals_fit(&d, 0, 0, 0, 0, 0, 0, 1), 1);
}

TEST_F(Basalt, PromotedOutputEnablesKeepTheMajorityPolarity) {
  struct Case {
    const char* what;
    int true_users, complemented_users;
    bool promoted;
    int true_kept, complemented_kept;
  };
  const Case cases[] = {
      {"three true, two complemented", 3, 2, true, 3, 0},
      {"a tie goes to the complemented users", 2, 2, true, 0, 2},
      {"a user-assigned global pin is left alone", 1, 2, false, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::int32_t pin = make_input();
    if (k.promoted) ps_node(pin)->machine = x;  // a copy left by the automatic promotion
    std::int32_t source = ps_new_rdf();
    cell(source)->rdf_bits = RDFPIN | RDFINP | RDFGLOE_SOURCE;
    cell(source)->pin_id = pin;
    std::vector<std::int32_t> users_true, users_comp;
    for (int u = 0; u < k.true_users + k.complemented_users; ++u) {
      std::int32_t c = ps_new_rdf();
      bool comp = u >= k.true_users;
      cell(c)->rdf_bits = RDFMC | RDFGLOE_CELL;
      cell(c)->input_eqs[PS_OE] = lit(comp ? -source : source);
      (comp ? users_comp : users_true).push_back(c);
    }
    ps_correct_auto_global_oe();
    auto kept = [](const std::vector<std::int32_t>& v) {
      int n = 0;
      for (std::int32_t c : v) n += (cell(c)->rdf_bits & RDFGLOE_CELL) != 0;
      return n;
    };
    EXPECT_EQ(kept(users_true), k.true_kept);
    EXPECT_EQ(kept(users_comp), k.complemented_kept);
    for (std::int32_t c : users_true) cell(c)->rdf_bits &= ~RDFGLOE_CELL;
    for (std::int32_t c : users_comp) cell(c)->rdf_bits &= ~RDFGLOE_CELL;
    cell(source)->rdf_bits &= ~RDFGLOE_SOURCE;
  }
}

// The value of a product term or an equation for the values of the input
// cells, an expander factor (a product term) opened into its term.
bool term_value(std::int32_t term, const std::map<std::int32_t, bool>& in);
bool factor_value(std::int32_t f, const std::map<std::int32_t, bool>& in) {
  if (f == DB_VCC_ID) return true;
  if (f == DB_GND_ID) return false;
  const bool v = ps_is_type(f, DBRT_PTERM) ? term_value(DB_ABS(f), in) : in.at(DB_ABS(f));
  return f > 0 ? v : !v;
}
bool term_value(std::int32_t term, const std::map<std::int32_t, bool>& in) {
  for (const std::int32_t* f = ps_pt_factors(term); *f != 0; ++f)
    if (!factor_value(*f, in)) return false;
  return true;
}
bool equation_value(std::int32_t eq, const std::map<std::int32_t, bool>& in) {
  bool sum = false;
  for (int k = 0; k < ps_eq_pterms(eq); ++k) sum = sum || term_value(DB_ABS(ps_eq_terms(eq)[k]), in);
  return sum;
}

// A macrocell's sum of more terms than its free positions (five, less one
// for each control input that takes a product term) keeps its widest terms
// and takes the rest through a shareable expander: the cell computes what
// it did, and every product term read as a factor is read complemented.
TEST_F(Basalt, ASumWiderThanItsMacrocellTakesTheRestThroughAnExpander) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> terms;  // of the input cells 0 to 11, negative for a complement (~k)
    bool logic_clear;                     // a clear from a logic cell, which takes a position
    int sum_terms;                        // after the rewrite
  };
  const Case cases[] = {
      {"six literals", {{0}, {1}, {2}, {3}, {4}, {~5}}, false, 5},
      {"five literals beside a clear from logic", {{0}, {~1}, {2}, {3}, {4}}, true, 4},
      {"terms of two literals behind expanders of their own",
       {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, ~11}}, false, 5},
      {"the widest terms stay", {{0, 1, 2}, {3}, {4}, {5, 6}, {7}, {8}, {9}}, false, 5},
      {"five terms fit", {{0, 1}, {2}, {3}, {4}, {5}}, false, 5},
  };
  std::vector<std::int32_t> inputs;
  for (int k = 0; k < 12; ++k) {
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFPIN | RDFINP;
    inputs.push_back(c);
  }
  const std::int32_t clear_logic = ps_new_rdf();
  cell(clear_logic)->rdf_bits = RDFMC | RDFCOM;
  cell(clear_logic)->input_eqs[PS_IN1] = ls_test::make_db_equation({{inputs[0], inputs[1]}});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::vector<std::int32_t>> terms;
    for (const auto& t : k.terms) {
      terms.emplace_back();
      for (int v : t) terms.back().push_back(v >= 0 ? inputs[v] : -inputs[~v]);
    }
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFMC | (k.logic_clear ? RDFSYN : RDFCOM);
    const std::int32_t before = ls_test::make_db_equation(terms);
    cell(c)->input_eqs[PS_IN1] = before;
    cell(c)->input_eqs[PS_IN2] = lit(DB_GND_ID);
    if (k.logic_clear) {
      cell(c)->input_eqs[PS_CLK] = lit(inputs[11]);
      cell(c)->input_eqs[PS_CLR] = lit(clear_logic);
    }
    ps_fit_sums_to_macrocells(&ls_ddf);
    const std::int32_t after = cell(c)->input_eqs[PS_IN1];
    ASSERT_GT(after, 0);
    EXPECT_EQ(ps_eq_pterms(after), k.sum_terms);
    if (static_cast<int>(k.terms.size()) <= k.sum_terms) EXPECT_EQ(after, before);
    // The widest terms are among those kept as they were.
    std::size_t widest = 0;
    for (const auto& t : k.terms) widest = std::max(widest, t.size());
    bool kept = false;
    for (int t = 0; t < ps_eq_pterms(after); ++t) {
      std::size_t n = 0;
      for (const std::int32_t* f = ps_pt_factors(ps_eq_terms(after)[t]); *f != 0; ++f) ++n;
      kept = kept || n == widest;
    }
    EXPECT_TRUE(kept);
    for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
      for (const std::int32_t* f = ps_pt_factors(p); *f != 0; ++f)
        if (ps_is_type(*f, DBRT_PTERM)) EXPECT_LT(*f, 0) << "an expander read true in term " << p;
    for (int v = 0; v < 1 << 12; v += 7) {
      std::map<std::int32_t, bool> in;
      for (int b = 0; b < 12; ++b) in[inputs[b]] = (v >> b) & 1;
      ASSERT_EQ(equation_value(after, in), equation_value(before, in)) << v;
    }
    db_free_record(c);
  }
}

// The XOR's second input takes GND alone: an inverted sum becomes its
// complement.  One whose complement is too large to build (a wide XOR of
// expanders, as the parity trees leave) keeps its sum in a buried
// macrocell and takes that cell's complement; either way the cell computes
// the complement of what its first input did.
TEST_F(Basalt, AnInvertedSumIsFoldedOrKeptInABuriedMacrocell) {
  std::vector<std::int32_t> inputs;
  for (int k = 0; k < 15; ++k) {
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFPIN | RDFINP;
    inputs.push_back(c);
  }
  const auto term = [](const std::vector<std::int32_t>& factors) {
    return ps_eq_terms(ls_test::make_db_equation({factors}))[0];
  };
  // Even parity of five inputs from k on: the complements of the sixteen
  // expanders of its odd minterms.
  const auto even_parity = [&](int k) {
    std::vector<std::int32_t> expanders;
    for (int m = 0; m < 32; ++m) {
      if (__builtin_popcount(m) % 2 == 0) continue;
      std::vector<std::int32_t> minterm;
      for (int b = 0; b < 5; ++b) minterm.push_back((m >> b) & 1 ? inputs[k + b] : -inputs[k + b]);
      expanders.push_back(-term(minterm));
    }
    return expanders;
  };
  const auto literals = [&](int from, int to) {
    std::vector<std::int32_t> l;
    for (int k = from; k < to; ++k) l.push_back(inputs[k]);
    return l;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> sum;
    bool buried;    // the sum moves to a buried macrocell
    int expanders;  // that the folded sum reads
  };
  const Case cases[] = {
      {"a small sum", {{inputs[0], inputs[1]}, {-inputs[2]}}, false, 0},
      {"three parities of expanders", {even_parity(0), even_parity(5), even_parity(10)}, true, 0},
      // The complement as a sum takes 56 terms, past the macrocell's five
      // positions; as the product of the terms' complements it is one
      // term of two expanders.
      {"two wide terms", {literals(0, 8), literals(8, 15)}, false, 2},
      {"two wide terms and a literal", {literals(0, 7), literals(7, 14), {-inputs[14]}}, false, 2},
      // Two terms of two literals: the complement's four terms fit.
      {"two narrow terms", {literals(0, 2), literals(2, 4)}, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFMC | RDFCOM;
    const std::int32_t before = ls_test::make_db_equation(k.sum);
    cell(c)->input_eqs[PS_IN1] = before;
    cell(c)->input_eqs[PS_IN2] = lit(DB_VCC_ID);
    const std::vector<std::int32_t> had = cells();
    EXPECT_EQ(ps_fold_second_inputs(&ls_ddf), 1);
    EXPECT_EQ(ps_simple_eq(c, PS_IN2), DB_GND_ID);
    const std::int32_t after = cell(c)->input_eqs[PS_IN1];
    ASSERT_GT(after, 0);
    std::vector<std::int32_t> made;
    for (std::int32_t r : cells())
      if (std::find(had.begin(), had.end(), r) == had.end()) made.push_back(r);
    ASSERT_EQ(made.size(), k.buried ? 1u : 0u);
    if (k.buried) {
      // The buried cell holds the sum as it was, and the cell reads its
      // complement in one term.
      EXPECT_EQ(cell(made[0])->input_eqs[PS_IN1], before);
      EXPECT_EQ(ps_simple_eq(made[0], PS_IN2), DB_GND_ID);
      EXPECT_EQ(cell(made[0])->rdf_bits & (RDFMC | RDFCOM), RDFMC | RDFCOM);
      EXPECT_EQ(ps_eq_pterms(after), 1);
    }
    int read = 0;
    for (int t = 0; t < ps_eq_pterms(after); ++t)
      for (const std::int32_t* f = ps_pt_factors(ps_eq_terms(after)[t]); *f != 0; ++f)
        if (ps_is_type(DB_ABS(*f), DBRT_PTERM)) {
          EXPECT_LT(*f, 0) << "an expander is read complemented";
          ++read;
        }
    EXPECT_EQ(read, k.expanders);
    if (k.expanders > 0) EXPECT_EQ(ps_eq_pterms(after), 1);
    for (int v = 0; v < 1 << 15; v += 5) {
      std::map<std::int32_t, bool> in;
      for (int b = 0; b < 15; ++b) in[inputs[b]] = (v >> b) & 1;
      for (std::int32_t m : made) in[m] = equation_value(before, in);
      ASSERT_EQ(equation_value(after, in), !equation_value(before, in)) << v;
    }
    for (std::int32_t m : made) db_free_record(m);
    db_free_record(c);
  }
}

// A fold that tidies a literal out of the sum (a & s # a & !s # b is a # b) may
// take the last read of buried cell s: the partitioner, which reaches
// cells from the pins, would find s (and the cell t that only s reads) on
// no chip.  Such cells are freed and the node named after s names no
// cell; a cell the folded sum still reads stays.
TEST_F(Basalt, AFoldFreesTheBuriedCellsItLeavesUnread) {
  struct Case {
    const char* what;
    bool redundant;  // s's literal is tidied out of the sum
  };
  const Case cases[] = {{"a literal the fold drops", true}, {"a literal the fold keeps", false}};
  const std::int32_t a = ps_new_rdf(), b = ps_new_rdf();
  cell(a)->rdf_bits = cell(b)->rdf_bits = RDFPIN | RDFINP;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int32_t t = ps_new_rdf(), s = ps_new_rdf(), out = ps_new_rdf();
    cell(t)->rdf_bits = cell(s)->rdf_bits = RDFMC | RDFCOM;
    cell(t)->input_eqs[PS_IN1] = ls_test::make_db_equation({{b}, {-a}});
    cell(s)->input_eqs[PS_IN1] = ls_test::make_db_equation({{t, b}});
    const std::int32_t soft = make_gate(DBRT_SOFT, {lit(x)});
    ps_node(soft)->rdf_id = s;
    cell(s)->reg_id = soft;
    for (const std::int32_t c : {t, s}) cell(c)->input_eqs[PS_IN2] = lit(DB_GND_ID);
    cell(out)->rdf_bits = RDFPIN | RDFOUT | RDFMC | RDFCOM;
    const std::int32_t before = k.redundant ? ls_test::make_db_equation({{a, s}, {a, -s}, {b}})
                                            : ls_test::make_db_equation({{a, s}, {b}});
    cell(out)->input_eqs[PS_IN1] = before;
    cell(out)->input_eqs[PS_IN2] = lit(DB_VCC_ID);
    EXPECT_EQ(ps_fold_second_inputs(&ls_ddf), 1);
    const std::vector<std::int32_t> left = cells();
    for (const std::int32_t c : {s, t})
      EXPECT_EQ(std::find(left.begin(), left.end(), c) != left.end(), !k.redundant) << c;
    EXPECT_EQ(ps_node(soft)->rdf_id, k.redundant ? 0 : s);
    for (const std::int32_t c : {a, b, out}) EXPECT_NE(std::find(left.begin(), left.end(), c), left.end()) << c;
    // The cell computes the complement of its sum, from the cells left.
    const std::int32_t after = cell(out)->input_eqs[PS_IN1];
    for (int v = 0; v < 4; ++v) {
      std::map<std::int32_t, bool> in{{a, (v & 1) != 0}, {b, (v & 2) != 0}};
      in[t] = in[b] || !in[a];
      in[s] = in[t] && in[b];
      bool expected = equation_value(before, in);
      if (k.redundant) {
        in.erase(s);
        in.erase(t);
      }
      EXPECT_EQ(equation_value(after, in), !expected) << v;
    }
    for (const std::int32_t c : {t, s, out})
      if (std::find(left.begin(), left.end(), c) != left.end()) db_free_record(c);
  }
}

// The expanders a cell's sum takes from its LAB, as the partitioner counts
// them: every product term read as a factor, nested ones too, and the one
// the cell's own terms would have given.
int expanders_taken(std::int32_t eq) {
  std::vector<std::int32_t> seen, work;
  for (int k = 0; k < ps_eq_pterms(eq); ++k) work.push_back(DB_ABS(ps_eq_terms(eq)[k]));
  while (!work.empty()) {
    const std::int32_t t = work.back();
    work.pop_back();
    for (const std::int32_t* f = ps_pt_factors(t); *f != 0; ++f)
      if (ps_is_type(*f, DBRT_PTERM) && std::find(seen.begin(), seen.end(), DB_ABS(*f)) == seen.end()) {
        seen.push_back(DB_ABS(*f));
        work.push_back(DB_ABS(*f));
      }
  }
  return static_cast<int>(seen.size()) + 1;
}

// A Basalt macrocell cannot invert its sum, so an enable whose logic is
// an XOR chain's complement is one product of the complements of the
// chain's terms, an expander each.  Past a LAB's 16 expanders the cell
// takes the sum flat, fitted into its positions with the rest behind one
// expander; where even that takes too many, it keeps four terms and reads
// the rest from buried cells of its own.  Every cell is then within a
// LAB's expanders and the enable computes what it did.
TEST_F(Basalt, ASumPastALabsExpandersIsTakenFlatOrSplitIntoBuriedCells) {
  std::vector<std::int32_t> inputs;
  for (int k = 0; k < 6; ++k) {
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFPIN | RDFINP;
    inputs.push_back(c);
  }
  const auto term = [](const std::vector<std::int32_t>& factors) {
    return ps_eq_terms(ls_test::make_db_equation({factors}))[0];
  };
  // The complements of the odd minterms of the first n inputs (n = 3:
  // 4 expanders; 5: 16; 6: 32), whose product is the even parity.
  const auto even_parity = [&](int n) {
    std::vector<std::int32_t> expanders;
    for (int m = 0; m < 1 << n; ++m) {
      if (__builtin_popcount(m) % 2 == 0) continue;
      std::vector<std::int32_t> minterm;
      for (int b = 0; b < n; ++b) minterm.push_back((m >> b) & 1 ? inputs[b] : -inputs[b]);
      expanders.push_back(-term(minterm));
    }
    return expanders;
  };
  struct Case {
    const char* what;
    int n;
    bool rewritten;
    std::size_t buried;  // cells made
  };
  const Case cases[] = {
      {"within the LAB's expanders", 3, false, 0},
      {"flat, fitted to the positions", 5, true, 0},
      {"split into buried cells", 6, true, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int32_t c = ps_new_rdf();
    cell(c)->rdf_bits = RDFMC | RDFCOM;
    const std::int32_t before = ls_test::make_db_equation({even_parity(k.n)});
    cell(c)->input_eqs[PS_IN1] = before;
    cell(c)->input_eqs[PS_IN2] = lit(DB_GND_ID);
    const std::vector<std::int32_t> had = cells();
    EXPECT_EQ(ps_flatten_sum_past_expanders(&ls_ddf, c), k.rewritten);
    const std::int32_t after = cell(c)->input_eqs[PS_IN1];
    ASSERT_GT(after, 0);
    if (!k.rewritten) EXPECT_EQ(after, before);
    std::vector<std::int32_t> made;
    for (std::int32_t r : cells())
      if (std::find(had.begin(), had.end(), r) == had.end()) made.push_back(r);
    ASSERT_EQ(made.size(), k.buried);
    for (std::int32_t r : made) {
      EXPECT_EQ(ps_simple_eq(r, PS_IN2), DB_GND_ID);
      EXPECT_EQ(cell(r)->rdf_bits & (RDFMC | RDFCOM), RDFMC | RDFCOM);
    }
    if (k.rewritten) {
      EXPECT_LE(expanders_taken(after), ls_ddf.hdr.MaxExp);
      for (std::int32_t r : made) EXPECT_LE(expanders_taken(cell(r)->input_eqs[PS_IN1]), ls_ddf.hdr.MaxExp) << r;
    }
    for (int v = 0; v < 1 << 6; ++v) {
      std::map<std::int32_t, bool> in;
      for (int b = 0; b < 6; ++b) in[inputs[b]] = (v >> b) & 1;
      // Each buried cell reads only the inputs and the cells made after it.
      for (auto r = made.rbegin(); r != made.rend(); ++r) in[*r] = equation_value(cell(*r)->input_eqs[PS_IN1], in);
      ASSERT_EQ(equation_value(after, in), equation_value(before, in)) << v;
    }
    for (std::int32_t m : made) db_free_record(m);
    db_free_record(c);
  }
}

}  // namespace
