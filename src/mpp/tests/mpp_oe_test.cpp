// Output enables before partitioning, per family: pin pairs on Slate, one
// polarity per enable source on the newer Slate variants, inserted cells
// on Basalt, constant data on look-up-table families.

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "genlib/ge_devname.h"
#include "logsyn/ls_run.h"
#include "primsyn/ps.h"
#include "mpp_testenv.h"

namespace {

class MppOe : public mpp_test::Env {
 public:
  explicit MppOe(int family = ls_test::kSlate, const char* part_name = "SL2064J68")
      : Env(family), part_name_(part_name) {}
  void SetUp() override {
    Env::SetUp();
    part0_ = part(part_name_, "chip1");
    mpp_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
    mpp_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
  }
  // A logic cell with its primitive (named as synthesis names it).
  std::int32_t cell(const char* name, std::uint32_t bits) {
    const std::int32_t r = rdf(name, bits);
    const std::int32_t node = db_malloc_record((bits & RDFINP) ? DBRT_INPUT : DBRT_OUTPUT, sizeof(db_node));
    R(r)->pin_id = node;
    db_rec<db_node>(node)->rdf_id = r;
    return r;
  }
  std::int32_t output(const char* name, std::int32_t oe) {
    const std::int32_t r = cell(name, RDFPIN | RDFOUT | RDFMC | RDFCOM);
    R(r)->input_eqs[10] = oe;
    return r;
  }
  std::int32_t oe_of(std::int32_t r) { return mpp_get_trivial_eq(R(r)->input_eqs[10]); }
  // The constant equations synthesis keeps, for this database only; the
  // earlier ones are put back after the test.
  void use_constant_equations() {
    kept_constants_ = {ls_eq_vcc_id, ls_eq_gnd_id};
    restore_constants_ = true;
    mpp_vcc_eq = ls_eq_vcc_id = eq({{DB_VCC_ID}});
    mpp_gnd_eq = ls_eq_gnd_id = eq({{DB_GND_ID}});
  }
  void TearDown() override {
    if (restore_constants_) std::tie(ls_eq_vcc_id, ls_eq_gnd_id) = kept_constants_;
    Env::TearDown();
  }
  std::vector<std::int32_t> connected_pairs() {
    std::vector<std::int32_t> found;
    for (std::int32_t c = db_find_next_record(0, DBRT_CONNECTED_PINS); c != 0;
         c = db_find_next_record(c, DBRT_CONNECTED_PINS))
      found.push_back(c);
    return found;
  }
  std::int32_t member(std::int32_t pair, int k) { return db_tail<std::int32_t>(db_rec<db_connected_pins>(pair))[k]; }
  int rdf_count() {
    int n = 0;
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) ++n;
    return n;
  }
  const char* part_name_;
  std::int32_t part0_ = 0;
  std::pair<std::int32_t, std::int32_t> kept_constants_;
  bool restore_constants_ = false;
};

TEST_F(MppOe, SlateRoutesAnEnableThroughOnePairPerProductTermNumberedInOrder) {
  const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP);
  const std::int32_t ab = pterm({a, b});
  const std::int32_t y1 = output("y1", eq_of({ab}));
  const std::int32_t y2 = output("y2", eq_of({ab}));        // another equation, the same term record
  const std::int32_t y3 = output("y3", eq({{a, b}}));       // an equal term in another record
  const std::int32_t y4 = output("y4", eq({{a, c}}));
  mpp_preprocess_db_slate_oe();
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 2u);
  const std::int32_t in1 = member(pairs[0], 0), out1 = member(pairs[0], 1), in2 = member(pairs[1], 0);
  EXPECT_STREQ(R(in1)->auto_pin_name, "~PIN001");
  EXPECT_STREQ(R(out1)->auto_pin_name, "~PIN002");
  EXPECT_STREQ(R(in2)->auto_pin_name, "~PIN003");
  EXPECT_STREQ(R(member(pairs[1], 1))->auto_pin_name, "~PIN004");
  EXPECT_EQ(R(in1)->rdf_bits, 0x2000005u);
  EXPECT_EQ(R(out1)->rdf_bits, 0x53u);
  EXPECT_EQ(R(out1)->resource, 63);
  EXPECT_TRUE(R(in1)->mode_bits & DB_RDF_AUTO_GLOBAL);
  for (std::int32_t y : {y1, y2, y3}) {
    EXPECT_EQ(oe_of(y), in1) << "the global enable pin, not complemented (the mask allows 0x20 only)";
    EXPECT_TRUE(R(y)->rdf_bits & RDFGLOE_CELL);
  }
  EXPECT_EQ(oe_of(y4), in2);
  EXPECT_EQ(mpp_test::texts(MPP_M_OE_PINS).size(), 2u);
  EXPECT_EQ(mpp_test::texts(MPP_D_TEXT), (std::vector<std::string>{"MPP: Substituting for duplicate OE pterm"}));
}

TEST_F(MppOe, SlateMakesAnInputPinOfTheAllowedPolarityGlobalAndTurnsABuriedMacrocellIntoTheOutputPin) {
  const std::int32_t e = cell("e", RDFPIN | RDFINP), f = cell("f", RDFPIN | RDFINP);
  const std::int32_t buried = cell("m", RDFMC | RDFCOM);
  const std::int32_t y1 = output("y1", eq({{e}}));
  const std::int32_t y2 = output("y2", eq({{-f}}));
  const std::int32_t y3 = output("y3", eq({{buried}}));
  const int before = rdf_count();
  mpp_preprocess_db_slate_oe();
  EXPECT_EQ(oe_of(y1), e);
  EXPECT_TRUE(R(e)->rdf_bits & RDFGLOE_SOURCE);
  EXPECT_TRUE(R(y1)->rdf_bits & RDFGLOE_CELL);
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 2u) << "the complemented pin and the macrocell go out and back in";
  EXPECT_EQ(oe_of(y2), member(pairs[0], 0));
  ASSERT_EQ(mpp_test::texts(MPP_M_OE_PINS_OF_INPUT).size(), 1u);
  EXPECT_NE(mpp_test::texts(MPP_M_OE_PINS_OF_INPUT)[0].find("~PIN001' and '~PIN002"), std::string::npos);
  EXPECT_EQ(member(pairs[1], 1), buried);
  EXPECT_EQ(R(buried)->rdf_bits & (RDFPIN | RDFOUT), RDFPIN | RDFOUT);
  EXPECT_STREQ(R(buried)->auto_pin_name, "~PIN004");
  EXPECT_EQ(oe_of(y3), member(pairs[1], 0));
  EXPECT_EQ(rdf_count(), before + 3) << "two pins for the input, one for the macrocell";
}

// A buried cell that an enable reads alone becomes the pair's output pin.
// A cell that holds a pin's logic carries that pin's name; as an output
// pin of its own it takes a name from the enable's primitive instead, or,
// where the enable has none, a new output cell drives the pair, so that no
// two pins share a name.  A cell named after a node other than a pin keeps
// its name.
TEST_F(MppOe, SlateGivesTheOutputPinOfAPairANameNoOtherPinHas) {
  struct Row {
    const char* what;
    std::int32_t name_type;  // the record the buried cell is named after
    bool primitive;          // the enable's tri-state buffer names a primitive
    bool cell_is_pin;        // the buried cell becomes the output pin
  };
  const Row rows[] = {
      {"named after a bidirectional pin, an enable primitive", DBRT_BIDIR, true, true},
      {"named after an output pin, an enable primitive", DBRT_OUTPUT, true, true},
      {"named after a bidirectional pin, no enable primitive", DBRT_BIDIR, false, false},
      {"named after a register", DBRT_DFF, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::size_t before = connected_pairs().size();
    const std::int32_t buried = rdf("m", RDFMC | RDFCOM);
    const std::int32_t name = db_malloc_record(row.name_type, sizeof(db_node));
    R(buried)->reg_id = name;
    const std::int32_t enable = eq({{buried}});
    const std::int32_t y = output("y", enable);
    if (row.primitive) {
      const std::int32_t tri = db_malloc_record(DBRT_TRI, sizeof(db_tri));
      const std::int32_t source = db_malloc_record(DBRT_NOT, sizeof(db_node));
      db_rec<db_tri>(tri)->source[2] = enable;
      db_rec<db_db_equation>(enable)->src1 = source;
      R(y)->tri_id = tri;
    }
    mpp_preprocess_db_slate_oe();
    const std::vector<std::int32_t> pairs = connected_pairs();
    ASSERT_EQ(pairs.size(), before + 1);
    const std::int32_t out = member(pairs.back(), 1);
    EXPECT_EQ(out == buried, row.cell_is_pin);
    EXPECT_EQ(oe_of(y), member(pairs.back(), 0));
    // The record that names the output pin: its pin's primitive, else the
    // node it is named after, else none (its automatic pin name).
    const std::int32_t named_by = R(out)->pin_id != 0 ? R(out)->pin_id : R(out)->reg_id;
    if (row.name_type == DBRT_DFF) {
      EXPECT_EQ(named_by, name) << "a register's name is no pin's";
    } else {
      EXPECT_NE(named_by, name) << "the pin's own name stays with the pin";
    }
    if (!row.cell_is_pin) {
      EXPECT_EQ(R(buried)->rdf_bits & RDFOUT, 0u) << "the buried cell stays buried";
    }
  }
}

// An enable from the input pin of a global clock or clear, which cannot
// carry a global enable as well: it goes out and back in through a pair,
// and the pin gives up its enable mark; an input pin of no other global
// kind stays a global enable.
TEST_F(MppOe, SlateRoutesAnEnableFromTheGlobalClocksPinThroughAPair) {
  // Both kinds in one database: the pass leaves the enables it rewired
  // before as they are (they read a global enable pin of their own).
  for (const std::uint32_t kind : {RDFCLK, RDFGLCLR_SOURCE}) {
    SCOPED_TRACE(kind == RDFCLK ? "clock" : "clear");
    const std::size_t before = connected_pairs().size();
    const std::int32_t g = cell("g", RDFPIN | RDFINP | kind | RDFGLOE_SOURCE), e = cell("e", RDFPIN | RDFINP);
    const std::int32_t y1 = output("y1", eq({{g}}));
    const std::int32_t y2 = output("y2", eq({{g}}));
    const std::int32_t y3 = output("y3", eq({{e}}));
    for (std::int32_t y : {y1, y2}) R(y)->rdf_bits |= RDFGLOE_CELL;
    mpp_preprocess_db_slate_oe();
    const std::vector<std::int32_t> pairs = connected_pairs();
    ASSERT_EQ(pairs.size(), before + 1) << "one pair serves both enables of the pin";
    const std::int32_t in = member(pairs.back(), 0), out = member(pairs.back(), 1);
    EXPECT_NE(out, g);
    EXPECT_EQ(mpp_get_trivial_eq(R(out)->input_eqs[0]), g) << "the new output pin drives the pin's signal";
    for (std::int32_t y : {y1, y2}) {
      EXPECT_EQ(oe_of(y), in);
      EXPECT_TRUE(R(y)->rdf_bits & RDFGLOE_CELL);
    }
    EXPECT_EQ(R(g)->rdf_bits & RDFGLOE_SOURCE, 0u);
    EXPECT_NE(R(g)->rdf_bits & kind, 0u);
    EXPECT_EQ(oe_of(y3), e);
    EXPECT_TRUE(R(e)->rdf_bits & RDFGLOE_SOURCE);
  }
}

// Enables are told apart by the function they compute over the signals
// beyond the buried cells, not by how they are written: equal functions
// share one pair, a function that is one signal takes that signal, a
// constant needs no pin, and a product term stands for its pair only
// where it is the whole enable.
TEST_F(MppOe, SlateGivesEachEnableFunctionOnePairWhateverItsForm) {
  use_constant_equations();
  const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP),
                     d = cell("d", RDFPIN | RDFINP);
  const std::int32_t buried = cell("n", RDFMC | RDFCOM);
  R(buried)->input_eqs[0] = eq({{a, b}});
  const std::int32_t ab = pterm({a, b});
  const std::int32_t ab_or_c = output("ab_or_c", eq_of({ab, pterm({c})}));
  const std::int32_t reordered = output("reordered", eq({{c}, {b, a}}));
  const std::int32_t through_cell = output("through_cell", eq({{buried}, {c}}));
  const std::int32_t ab_or_d = output("ab_or_d", eq_of({ab, pterm({d})}));  // the same first term
  const std::int32_t just_a = output("just_a", eq({{a, b}, {a, -b}}));
  const std::int32_t always = output("always", eq({{d}, {-d}}));
  const std::int32_t never = output("never", eq({{d, -d}}));
  const std::int32_t not_a = output("not_a", eq({{-a, b}, {-a, -b}}));
  const std::int32_t not_a_written = output("not_a_written", eq({{-a}}));
  mpp_preprocess_db_slate_oe();
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 3u) << "a # b # c, a & b # d and the complement of a";
  const std::int32_t first = member(pairs[0], 0);
  for (std::int32_t y : {ab_or_c, reordered, through_cell}) {
    EXPECT_EQ(oe_of(y), first) << R(y)->auto_pin_name;
    EXPECT_TRUE(R(y)->rdf_bits & RDFGLOE_CELL);
  }
  EXPECT_FALSE(db_is_valid_record(buried) && mpp_is_type(buried, DBRT_RDF))
      << "the buried cell only the shared enable read belongs to no chip";
  EXPECT_EQ(oe_of(ab_or_d), member(pairs[1], 0));
  EXPECT_EQ(oe_of(just_a), a);
  EXPECT_TRUE(R(a)->rdf_bits & RDFGLOE_SOURCE);
  EXPECT_TRUE(R(just_a)->rdf_bits & RDFGLOE_CELL);
  EXPECT_EQ(R(always)->input_eqs[10], mpp_vcc_eq);
  EXPECT_EQ(R(never)->input_eqs[10], mpp_gnd_eq);
  for (std::int32_t y : {always, never}) EXPECT_FALSE(R(y)->rdf_bits & RDFGLOE_CELL) << R(y)->auto_pin_name;
  // A pin's complement cannot be the pin (the enable takes no inversion):
  // it goes out and back in, once for both forms.
  EXPECT_EQ(oe_of(not_a), member(pairs[2], 0));
  EXPECT_EQ(oe_of(not_a_written), member(pairs[2], 0));
  EXPECT_EQ(mpp_get_trivial_eq(R(member(pairs[2], 1))->input_eqs[0]), -a);
}

// An enable over a combinational output reads that output's logic, as the
// array does: over an output that buffers a it is constant, or one pin.
// So does one over a tri-state output (the array takes the macrocell, not
// the pin its enable drives).  A bidirectional output's value is its pin,
// so an enable over one keeps a pair.
TEST_F(MppOe, SlateReadsEnablesThroughCombinationalOutputsOnly) {
  use_constant_equations();
  const std::int32_t a = cell("a", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP);
  const std::int32_t buffer = output("buffer", mpp_vcc_eq);
  R(buffer)->input_eqs[0] = eq({{a}});
  const std::int32_t tristate = output("tristate", eq({{c}}));
  R(tristate)->input_eqs[0] = eq({{a}});
  const std::int32_t bidir = cell("bidir", RDFPIN | RDFOUT | RDFMC | RDFCOM | RDFIO);
  R(bidir)->input_eqs[0] = eq({{a}});
  R(bidir)->input_eqs[10] = mpp_vcc_eq;
  const std::int32_t always = output("always", eq({{buffer}, {-a}}));
  const std::int32_t just_c = output("just_c", eq({{buffer, c}, {-a, c}}));
  const std::int32_t over_tristate = output("over_tristate", eq({{tristate}, {-a}}));
  const std::int32_t over_bidir = output("over_bidir", eq({{bidir}, {-a}}));
  mpp_preprocess_db_slate_oe();
  EXPECT_EQ(R(always)->input_eqs[10], mpp_vcc_eq);
  EXPECT_FALSE(R(always)->rdf_bits & RDFGLOE_CELL);
  EXPECT_EQ(oe_of(just_c), c);
  EXPECT_TRUE(R(just_c)->rdf_bits & RDFGLOE_CELL);
  EXPECT_EQ(R(over_tristate)->input_eqs[10], mpp_vcc_eq);
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 1u) << "one pair, for the enable over the bidirectional output";
  EXPECT_EQ(oe_of(over_bidir), member(pairs[0], 0));
}

// An output cell that NOT-gate push-back left named after the complement
// of what it holds (here o = !a, as a bidirectional pin's complement
// driving an output is kept) is still read through: a # o is always on,
// and o & c # a & c is pin c.
TEST_F(MppOe, SlateReadsEnablesThroughOutputsNamedAfterTheirComplement) {
  use_constant_equations();
  const std::int32_t a = cell("a", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP);
  const std::int32_t complement = output("complement", mpp_vcc_eq);
  R(complement)->rdf_bits |= RDFWLINV;
  R(complement)->input_eqs[0] = eq({{-a}});
  const std::int32_t always = output("always", eq({{a}, {complement}}));
  const std::int32_t just_c = output("just_c", eq({{complement, c}, {a, c}}));
  mpp_preprocess_db_slate_oe();
  EXPECT_EQ(R(always)->input_eqs[10], mpp_vcc_eq);
  EXPECT_FALSE(R(always)->rdf_bits & RDFGLOE_CELL);
  EXPECT_EQ(oe_of(just_c), c);
  EXPECT_TRUE(R(just_c)->rdf_bits & RDFGLOE_CELL);
  EXPECT_TRUE(connected_pairs().empty());
}

// Enables over more signals than a table takes: the same sum written in
// another order shares a pair, and sums that differ in one factor, or in
// one term (the smaller then read as a table), never do.
TEST_F(MppOe, SlateSharesAPairBetweenWideEnablesOnlyOfTheSameSum) {
  std::vector<std::int32_t> s;
  for (int k = 0; k < 16; ++k) s.push_back(cell(("s" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
  std::vector<std::vector<std::int32_t>> pairs_of_signals, reversed;
  for (int k = 0; k < 16; k += 2) pairs_of_signals.push_back({s[k], s[k + 1]});
  for (int k = 14; k >= 0; k -= 2) reversed.push_back({s[k + 1], s[k]});
  std::vector<std::vector<std::int32_t>> one_factor_other = pairs_of_signals, one_term_less = pairs_of_signals;
  one_factor_other.back() = {s[14], -s[15]};
  one_term_less.erase(one_term_less.begin());
  const std::int32_t wide = output("wide", eq(pairs_of_signals));
  const std::int32_t wide_reversed = output("wide_reversed", eq(reversed));
  const std::int32_t other_factor = output("other_factor", eq(one_factor_other));
  const std::int32_t less = output("less", eq(one_term_less));
  mpp_preprocess_db_slate_oe();
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(oe_of(wide), member(pairs[0], 0));
  EXPECT_EQ(oe_of(wide_reversed), member(pairs[0], 0));
  EXPECT_EQ(oe_of(other_factor), member(pairs[1], 0));
  EXPECT_EQ(oe_of(less), member(pairs[2], 0));
}

// Wide enables are told apart by the function they compute, however it is
// written: through chains of XOR cells in other orders, or through a cell
// that inverts its sum through the XOR; functions that differ never share
// a pair, nor do enables over a cell whose inversion mark its equations
// contradict (which of the two the chip follows is not known).
TEST_F(MppOe, SlateSharesAPairBetweenWideEnablesOfOneFunction) {
  use_constant_equations();
  struct Row {
    const char* what;
    bool shared;
    // The two enables, over 18 fresh input pins.
    std::function<std::pair<std::int32_t, std::int32_t>(MppOe&, const std::vector<std::int32_t>& s)> build;
    // The enabled cells have a data sum of their own (so that the
    // diagrams may read them through as well).
    bool with_data = false;
  };
  // The parity of the literals as a chain of XOR cells, the last one's
  // output.
  auto chain = [](MppOe& t, const std::vector<std::int32_t>& lits) {
    std::int32_t last = 0;
    for (std::int32_t l : lits) {
      if (last == 0) {
        last = t.cell("x", RDFMC | RDFCOM);
        t.R(last)->input_eqs[0] = t.eq({{l}});
        t.R(last)->input_eqs[1] = mpp_gnd_eq;
        continue;
      }
      const std::int32_t x = t.cell("x", RDFMC | RDFCOM);
      t.R(x)->input_eqs[0] = t.eq({{last}});
      t.R(x)->input_eqs[1] = t.eq({{l}});
      last = x;
    }
    return last;
  };
  // A sum of products of two signals each, over all of them.
  auto pairs_of = [](const std::vector<std::int32_t>& s) {
    std::vector<std::vector<std::int32_t>> sum;
    for (std::size_t k = 0; k + 1 < s.size(); k += 2) sum.push_back({s[k], s[k + 1]});
    return sum;
  };
  auto sum_cell = [](MppOe& t, const std::vector<std::vector<std::int32_t>>& sum, std::uint32_t bits,
                     std::int32_t second) {
    const std::int32_t x = t.cell("x", RDFMC | RDFCOM | bits);
    t.R(x)->input_eqs[0] = t.eq(sum);
    t.R(x)->input_eqs[1] = second;
    return x;
  };
  const std::vector<Row> rows = {
      {"one parity through XOR chains of other orders", true,
       [&](MppOe& t, const auto& s) {
         const std::vector<std::int32_t> r(s.rbegin(), s.rend());
         return std::pair{t.eq({{chain(t, s)}}), t.eq({{chain(t, r)}})};
       }},
      {"a parity and its complement", false,
       [&](MppOe& t, const auto& s) {
         std::vector<std::int32_t> flipped = s;
         flipped[7] = -flipped[7];
         return std::pair{t.eq({{chain(t, s)}}), t.eq({{chain(t, flipped)}})};
       }},
      {"a parity and one of an input fewer", false,
       [&](MppOe& t, const auto& s) {
         const std::vector<std::int32_t> fewer(s.begin() + 1, s.end());
         return std::pair{t.eq({{chain(t, s)}}), t.eq({{chain(t, fewer)}})};
       }},
      {"a sum's complement through a cell inverting it, and as a buried cell's complement", true,
       [&](MppOe& t, const auto& s) {
         const std::int32_t inverted = sum_cell(t, pairs_of(s), RDFXORINV, mpp_vcc_eq);
         const std::int32_t plain = sum_cell(t, pairs_of(s), 0, mpp_gnd_eq);
         return std::pair{t.eq({{inverted}}), t.eq({{-plain}})};
       }},
      {"the same, the inverting cell's second input not VCC", false,
       [&](MppOe& t, const auto& s) {
         const std::int32_t marked = sum_cell(t, pairs_of(s), RDFXORINV, mpp_gnd_eq);
         const std::int32_t plain = sum_cell(t, pairs_of(s), 0, mpp_gnd_eq);
         return std::pair{t.eq({{marked}}), t.eq({{-plain}})};
       }},
      // The array reads an output cell's logic, not its pin: its own
      // enable does not change what others read of it.
      {"a sum through an output cell that has an enable, and the sum as written", true,
       [&](MppOe& t, const auto& s) {
         const std::int32_t o = sum_cell(t, pairs_of(s), RDFPIN | RDFOUT, mpp_gnd_eq);
         t.R(o)->input_eqs[10] = t.eq({{s[0]}});
         return std::pair{t.eq({{o}}), t.eq(pairs_of(s))};
       }},
      {"the same through a bidirectional cell, which reads its pin", false,
       [&](MppOe& t, const auto& s) {
         const std::int32_t o = sum_cell(t, pairs_of(s), RDFPIN | RDFOUT | RDFIO, mpp_gnd_eq);
         t.R(o)->input_eqs[10] = t.eq({{s[0]}});
         return std::pair{t.eq({{o}}), t.eq(pairs_of(s))};
       }},
      {"a product's complement through an expander and as written, the enabled cells with data", true,
       [&](MppOe& t, const auto& s) {
         std::vector<std::vector<std::int32_t>> complements;
         for (std::int32_t x : s) complements.push_back({-x});
         return std::pair{t.eq({{-t.pterm(s)}}), t.eq(complements)};
       },
       true},
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> outputs;
  for (const Row& row : rows) {
    std::vector<std::int32_t> s;
    for (int k = 0; k < 18; ++k) s.push_back(cell("s", RDFPIN | RDFINP));
    const auto [first, second] = row.build(*this, s);
    outputs.emplace_back(output("y", first), output("z", second));
    if (row.with_data)
      for (std::int32_t r : {outputs.back().first, outputs.back().second}) {
        R(r)->input_eqs[0] = eq({{s[0]}});
        R(r)->input_eqs[1] = mpp_gnd_eq;
      }
  }
  mpp_preprocess_db_slate_oe();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto [y, z] = outputs[k];
    EXPECT_NE(oe_of(y), 0) << rows[k].what;
    EXPECT_EQ(oe_of(y) == oe_of(z), rows[k].shared) << rows[k].what;
  }
}

// Registers the Slate enable pass reads as another signal: the map of
// registers held at 0 by their own logic (to 0) and of registers equal at
// every step (to the first of them), over pairs that must and must not be
// taken as one.
class MppRegisters : public MppOe {
 public:
  // A D register of the data sum, clocked by `clk` (toggle: a T register
  // of the sum, its second input its own output).
  std::int32_t reg(const char* name, std::vector<std::vector<std::int32_t>> data, std::int32_t clk, bool toggle = false) {
    const std::int32_t r = cell(name, RDFMC | (toggle ? RDFTOGGLE : 0u));
    const std::int32_t node = db_malloc_record(toggle ? DBRT_TFF : DBRT_DFF, sizeof(db_node));
    db_rec<db_node>(node)->rdf_id = r;
    R(r)->reg_id = node;
    for (auto& term : data)
      for (std::int32_t& f : term)
        if (DB_ABS(f) == kSelf) f = f < 0 ? -r : r;
    R(r)->input_eqs[PS_IN1] = eq(data);
    if (toggle) R(r)->input_eqs[PS_IN2] = eq({{r}});
    R(r)->input_eqs[PS_CLK] = eq({{clk}});
    return r;
  }
  mpp_register_map registers() {
    ddf device{};
    EXPECT_NE(mpp_open_first_part_ddf(&device), 0);
    mpp_eq_reader reader(true);
    mpp_register_map map = mpp_equal_registers(reader, &device);
    ge_close_ddf(&device);
    return map;
  }
  // The clear equation of register r that acts exactly where `lit` is 1
  // (the port may take it inverted).
  std::int32_t clear_where(std::int32_t r, std::int32_t lit) {
    ddf device{};
    EXPECT_NE(mpp_open_first_part_ddf(&device), 0);
    const bool inverts = ge_force_invert(&device, static_cast<int>(R(r)->rdf_bits), PS_CLR) != 0;
    ge_close_ddf(&device);
    return eq({{inverts ? lit : -lit}});
  }
  // The preset equation of register r that acts exactly where `lit` is 1.
  std::int32_t preset_where(std::int32_t r, std::int32_t lit) {
    ddf device{};
    EXPECT_NE(mpp_open_first_part_ddf(&device), 0);
    const bool inverts = ge_force_invert(&device, static_cast<int>(R(r)->rdf_bits), PS_PRE) != 0;
    ge_close_ddf(&device);
    return eq({{inverts ? lit : -lit}});
  }
  // 15 fresh input pins: more signals than a table takes.
  std::vector<std::int32_t> wide_inputs() {
    std::vector<std::int32_t> factors;
    for (int k = 0; k < 15; ++k) factors.push_back(cell("w", RDFPIN | RDFINP));
    return factors;
  }
  // A product of them.
  std::int32_t too_wide() { return eq({wide_inputs()}); }
  // The parity of the literals, a chain of buried XOR cells in their
  // order: the last cell.
  std::int32_t parity_cell(const std::vector<std::int32_t>& lits) {
    std::int32_t last = cell("x", RDFMC | RDFCOM);
    R(last)->input_eqs[0] = eq({{lits[0]}});
    R(last)->input_eqs[1] = mpp_gnd_eq;
    for (std::size_t k = 1; k < lits.size(); ++k) {
      const std::int32_t x = cell("x", RDFMC | RDFCOM);
      R(x)->input_eqs[0] = eq({{last}});
      R(x)->input_eqs[1] = eq({{lits[k]}});
      last = x;
    }
    return last;
  }
  static constexpr std::int32_t kSelf = 0x7fffffff;  // the register's own output
};

TEST_F(MppRegisters, EqualAndHeldRegistersAreFoundAndNoOthers) {
  struct Pair {
    const char* what;
    bool equal;
    // Builds the two registers over fresh inputs a, b and clocks c, c2.
    std::function<std::pair<std::int32_t, std::int32_t>(MppRegisters&, std::int32_t a, std::int32_t b, std::int32_t c,
                                                        std::int32_t c2)>
        build;
  };
  const std::vector<Pair> pairs = {
      {"the same data and clock", true,
       [](MppRegisters& t, auto a, auto b, auto c, auto) {
         return std::pair{t.reg("p", {{a, b}}, c), t.reg("q", {{b, a}}, c)};
       }},
      {"each loading its own output with an input", true,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         return std::pair{t.reg("p", {{a, -kSelf}, {-a, kSelf}}, c), t.reg("q", {{a, -kSelf}, {-a, kSelf}}, c)};
       }},
      {"toggles of one input", true,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         return std::pair{t.reg("p", {{a}}, c, true), t.reg("q", {{a}}, c, true)};
       }},
      {"different clocks", false,
       [](MppRegisters& t, auto a, auto, auto c, auto c2) { return std::pair{t.reg("p", {{a}}, c), t.reg("q", {{a}}, c2)}; }},
      {"a clear on one", false,
       [](MppRegisters& t, auto a, auto b, auto c, auto) {
         const std::int32_t q = t.reg("q", {{a}}, c);
         t.R(q)->input_eqs[PS_CLR] = t.eq({{b}});
         return std::pair{t.reg("p", {{a}}, c), q};
       }},
      {"one powering up high (built inverted)", false,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         const std::int32_t q = t.reg("q", {{a}}, c);
         t.R(q)->rdf_bits |= RDFWLINV;
         return std::pair{t.reg("p", {{a}}, c), q};
       }},
      {"the same data, clears too wide to read", false,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         const std::int32_t p = t.reg("p", {{a}}, c), q = t.reg("q", {{a}}, c);
         t.R(p)->input_eqs[PS_CLR] = t.too_wide();
         t.R(q)->input_eqs[PS_CLR] = t.too_wide();
         return std::pair{p, q};
       }},
      {"the same data, too wide for a table", true,
       [](MppRegisters& t, auto, auto, auto c, auto) {
         const std::vector<std::int32_t> w = t.wide_inputs();
         return std::pair{t.reg("p", {w}, c), t.reg("q", {w}, c)};
       }},
      {"data too wide for a table, over other inputs", false,
       [](MppRegisters& t, auto, auto, auto c, auto) {
         return std::pair{t.reg("p", {t.wide_inputs()}, c), t.reg("q", {t.wide_inputs()}, c)};
       }},
      {"data too wide for a table, alike over registers equal to each other", true,
       [](MppRegisters& t, auto a, auto b, auto c, auto) {
         std::vector<std::int32_t> w = t.wide_inputs(), v = w;
         w.push_back(t.reg("p0", {{a, b}}, c));
         v.push_back(t.reg("q0", {{a, b}}, c));
         return std::pair{t.reg("p", {w, {-a}}, c), t.reg("q", {{-a}, v}, c)};
       }},
      {"data too wide for a table, one parity written in other orders", true,
       [](MppRegisters& t, auto, auto, auto c, auto) {
         const std::vector<std::int32_t> w = t.wide_inputs();
         const std::vector<std::int32_t> r(w.rbegin(), w.rend());
         return std::pair{t.reg("p", {{t.parity_cell(w)}}, c), t.reg("q", {{t.parity_cell(r)}}, c)};
       }},
      {"data too wide for a table, parities of all but one input apart", false,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         std::vector<std::int32_t> w = t.wide_inputs(), v = w;
         w.push_back(a);
         v.push_back(-a);
         return std::pair{t.reg("p", {{t.parity_cell(w)}}, c), t.reg("q", {{t.parity_cell(v)}}, c)};
       }},
      {"data too wide for a table, alike but for a complement", false,
       [](MppRegisters& t, auto a, auto, auto c, auto) {
         std::vector<std::int32_t> w = t.wide_inputs(), v = w;
         w.push_back(a);
         v.push_back(-a);
         return std::pair{t.reg("p", {w}, c), t.reg("q", {v}, c)};
       }},
      {"data apart by a register equal to neither", false,
       [](MppRegisters& t, auto a, auto b, auto c, auto) {
         const std::int32_t other = t.reg("other", {{b}}, c);
         const std::int32_t p = t.reg("p", {{a, -kSelf}, {-a, kSelf}}, c);
         // p's data XOR the other register's output.
         return std::pair{p, t.reg("q", {{a, -p, -other}, {-a, p, -other}, {a, p, other}, {-a, -p, other}}, c)};
       }},
  };
  struct Held {
    const char* what;
    bool held;
    std::function<std::int32_t(MppRegisters&, std::int32_t a, std::int32_t b, std::int32_t c)> build;
  };
  const std::vector<Held> held = {
      {"loading its own output and an input", true,
       [](MppRegisters& t, auto a, auto, auto c) { return t.reg("h", {{kSelf, a}}, c); }},
      {"loading a register that loads it", true,
       [](MppRegisters& t, auto, auto, auto c) {
         const std::int32_t h = t.reg("h", {{c}}, c);  // its data set below
         const std::int32_t g = t.reg("g", {{h}}, c);
         t.R(h)->input_eqs[PS_IN1] = t.eq({{g}});
         return h;
       }},
      {"a toggle of its own output", true,
       [](MppRegisters& t, auto a, auto, auto c) { return t.reg("h", {{kSelf, a}}, c, true); }},
      {"cleared by an input", true,
       [](MppRegisters& t, auto a, auto b, auto c) {
         const std::int32_t h = t.reg("h", {{kSelf, a}}, c);
         t.R(h)->input_eqs[PS_CLR] = t.eq({{b}});
         return h;
       }},
      {"clocked, enabled and cleared by logic too wide to read", true,
       [](MppRegisters& t, auto a, auto, auto) {
         const std::int32_t h = t.reg("h", {{kSelf, a}}, t.cell("c", RDFPIN | RDFINP));
         for (int slot : {PS_CLK, PS_CLKEN, PS_CLR}) t.R(h)->input_eqs[slot] = t.too_wide();
         return h;
       }},
      {"loading an input, cleared while it is 1", true,
       [](MppRegisters& t, auto a, auto, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c);
         t.R(h)->input_eqs[PS_CLR] = t.clear_where(h, a);
         return h;
       }},
      {"loading an input, cleared while it is 0", false,
       [](MppRegisters& t, auto a, auto, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c);
         t.R(h)->input_eqs[PS_CLR] = t.clear_where(h, -a);
         return h;
       }},
      {"preset by logic too wide to read", false,
       [](MppRegisters& t, auto a, auto, auto c) {
         const std::int32_t h = t.reg("h", {{kSelf, a}}, c);
         t.R(h)->input_eqs[PS_PRE] = t.too_wide();
         return h;
       }},
      {"preset by an input", false,
       [](MppRegisters& t, auto a, auto b, auto c) {
         const std::int32_t h = t.reg("h", {{kSelf, a}}, c);
         t.R(h)->input_eqs[PS_PRE] = t.eq({{b}});
         return h;
       }},
      // A register clocked by logic its own 0 (and the other held ones')
      // holds constant never loads, whatever its data.
      {"clocked by its own output", true,
       [](MppRegisters& t, auto a, auto, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c);
         t.R(h)->input_eqs[PS_CLK] = t.eq({{h}});
         return h;
       }},
      {"clocked by sums of products all of its complement, data too wide for a table", true,
       [](MppRegisters& t, auto, auto b, auto c) {
         const std::int32_t h = t.reg("h", {t.wide_inputs()}, c);
         t.R(h)->input_eqs[PS_CLK] = t.eq({{-h}, {b, -h}});
         return h;
       }},
      {"clocked by a register it clocks", true,
       [](MppRegisters& t, auto a, auto, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c), g = t.reg("g", {{a}}, h);
         t.R(h)->input_eqs[PS_CLK] = t.eq({{g}});
         return h;
       }},
      {"clocked by its own output OR an input", false,
       [](MppRegisters& t, auto a, auto b, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c);
         t.R(h)->input_eqs[PS_CLK] = t.eq({{h}, {b}});
         return h;
       }},
      {"clocked by its own output, preset by an input", false,
       [](MppRegisters& t, auto a, auto b, auto c) {
         const std::int32_t h = t.reg("h", {{a}}, c);
         t.R(h)->input_eqs[PS_CLK] = t.eq({{h}});
         t.R(h)->input_eqs[PS_PRE] = t.eq({{b}});
         return h;
       }},
      {"loading an input where it is 0", false,
       [](MppRegisters& t, auto a, auto, auto c) { return t.reg("h", {{-kSelf, a}}, c); }},
      {"a toggle of an input", false, [](MppRegisters& t, auto a, auto, auto c) { return t.reg("h", {{a}}, c, true); }},
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> built;
  for (const Pair& p : pairs) {
    const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP),
                       c2 = cell("c2", RDFPIN | RDFINP);
    built.push_back(p.build(*this, a, b, c, c2));
  }
  std::vector<std::int32_t> held_built;
  for (const Held& h : held) {
    const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP);
    held_built.push_back(h.build(*this, a, b, c));
  }
  const mpp_register_map map = registers();
  auto image = [&](std::int32_t r) {
    const auto at = map.find(r);
    return at == map.end() ? r : at->second;
  };
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [p, q] = built[k];
    EXPECT_EQ(image(p) == image(q), pairs[k].equal) << pairs[k].what;
    EXPECT_NE(image(p), 0) << pairs[k].what << ": not held";
  }
  for (std::size_t k = 0; k < held.size(); ++k)
    EXPECT_EQ(image(held_built[k]) == 0, held[k].held) << held[k].what;
}

// Through the pass: enables written over equal registers share one pair,
// and one over a held register is the constant.
TEST_F(MppRegisters, SlateEnablesEqualThroughRegisterStateShareAPair) {
  use_constant_equations();
  const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP),
                     d = cell("d", RDFPIN | RDFINP);
  const std::int32_t p = reg("p", {{a, b}}, c), q = reg("q", {{a, b}}, c), h = reg("h", {{kSelf, a}}, c);
  const std::int32_t y1 = output("y1", eq({{p}, {d}})), y2 = output("y2", eq({{q}, {d}}));
  const std::int32_t y3 = output("y3", eq({{-h}})), y4 = output("y4", eq({{h, d}, {b}}));
  mpp_preprocess_db_slate_oe();
  const std::vector<std::int32_t> pairs = connected_pairs();
  ASSERT_EQ(pairs.size(), 1u) << "p # d and q # d are one function; !h is VCC and h & d # b is b";
  EXPECT_EQ(oe_of(y1), member(pairs[0], 0));
  EXPECT_EQ(oe_of(y2), member(pairs[0], 0));
  EXPECT_EQ(R(y3)->input_eqs[10], mpp_vcc_eq);
  EXPECT_EQ(oe_of(y4), b);
}

// Through the pass: a register's output is 0 wherever its clear acts and
// 1 wherever its preset does, so enables that read it there are constant;
// only where the clear acts at once (no synchronous clear, no load) and
// the preset never acts with it.
TEST_F(MppRegisters, SlateEnablesReadARegisterAsItsClearAndPresetMakeIt) {
  use_constant_equations();
  struct Row {
    const char* what;
    bool always_on;
    // The enable over register r (loading a, clocked by c), its clear and
    // preset set over inputs x and y.
    std::function<std::int32_t(MppRegisters&, std::int32_t r, std::int32_t x, std::int32_t y)> build;
  };
  const std::vector<Row> rows = {
      {"!(r & x), r cleared where x", true,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         return t.eq({{-r}, {-x}});
       }},
      {"r # !x, r preset where x", true,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_PRE] = t.preset_where(r, x);
         return t.eq({{r}, {-x}});
       }},
      {"!(r & x), r cleared where x and preset where !x", true,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         t.R(r)->input_eqs[PS_PRE] = t.preset_where(r, -x);
         return t.eq({{-r}, {-x}});
       }},
      {"!(r & x), r cleared where x and preset where y, both at once where x & y", false,
       [](MppRegisters& t, auto r, auto x, auto y) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         t.R(r)->input_eqs[PS_PRE] = t.preset_where(r, y);
         return t.eq({{-r}, {-x}});
       }},
      {"!(r & x), r cleared where x on the clock (a synchronous clear)", false,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         t.R(r)->mode_bits |= DB_RDF_SYNC_CLR;
         return t.eq({{-r}, {-x}});
       }},
      {"!(r & x), r cleared where x and loaded at once from y", false,
       [](MppRegisters& t, auto r, auto x, auto y) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         t.R(r)->input_eqs[PS_ALOAD] = t.eq({{y}});
         t.R(r)->input_eqs[PS_ADATA] = t.eq({{y}});
         return t.eq({{-r}, {-x}});
       }},
      {"!(q & x), q equal to r, both cleared where x", true,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, x);
         const std::int32_t q = t.reg("q", {{mpp_get_trivial_eq(t.R(r)->input_eqs[PS_IN1])}},
                                      mpp_get_trivial_eq(t.R(r)->input_eqs[PS_CLK]));
         t.R(q)->input_eqs[PS_CLR] = t.clear_where(q, x);
         return t.eq({{-q}, {-x}});
       }},
      {"!(r & x), r cleared where !x", false,
       [](MppRegisters& t, auto r, auto x, auto) {
         t.R(r)->input_eqs[PS_CLR] = t.clear_where(r, -x);
         return t.eq({{-r}, {-x}});
       }},
  };
  std::vector<std::int32_t> outputs;
  for (const Row& row : rows) {
    const std::int32_t a = cell("a", RDFPIN | RDFINP), c = cell("c", RDFPIN | RDFINP), x = cell("x", RDFPIN | RDFINP),
                       y = cell("y", RDFPIN | RDFINP);
    const std::int32_t r = reg("r", {{a}}, c);
    outputs.push_back(output("o", row.build(*this, r, x, y)));
  }
  mpp_preprocess_db_slate_oe();
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(R(outputs[k])->input_eqs[10] == mpp_vcc_eq, rows[k].always_on) << rows[k].what;
}

class MppOeNewSlate : public MppOe {
 public:
  MppOeNewSlate() : MppOe(11, "SL2064J68") {}
};

TEST_F(MppOeNewSlate, AnEnableSourceUsedInBothPolaritiesIsSplit) {
  const std::int32_t p = cell("p", RDFPIN | RDFINP), m = cell("m", RDFMC | RDFCOM);
  const std::int32_t a = cell("a", RDFPIN | RDFINP), b = cell("b", RDFPIN | RDFINP);
  const std::int32_t y1 = output("y1", eq({{p}})), y2 = output("y2", eq({{-p}}));
  const std::int32_t y3 = output("y3", eq({{m}})), y4 = output("y4", eq({{-m}}));
  const std::int32_t y5 = output("y5", eq({{a, b}})), y6 = output("y6", eq({{a, b}}));
  const std::int32_t y7 = output("y7", eq({{1}}));
  mpp_preprocess_db_new_slate_oe();
  // The pin: a buffer for each polarity, and the pin serves no enable itself.
  EXPECT_NE(DB_ABS(oe_of(y1)), p);
  EXPECT_NE(DB_ABS(oe_of(y2)), p);
  EXPECT_NE(DB_ABS(oe_of(y1)), DB_ABS(oe_of(y2)));
  EXPECT_GT(oe_of(y1), 0);
  EXPECT_LT(oe_of(y2), 0);
  EXPECT_FALSE(R(p)->mode_bits & DB_RDF_OE_SOURCE);
  // The macrocell keeps its direct uses; a copy serves the complemented ones.
  EXPECT_EQ(oe_of(y3), m);
  EXPECT_LT(oe_of(y4), 0);
  EXPECT_NE(-oe_of(y4), m);
  EXPECT_TRUE(R(-oe_of(y4))->mode_bits & DB_RDF_OE_SOURCE);
  // Equal product-term enables share one inserted cell.
  EXPECT_EQ(oe_of(y5), oe_of(y6));
  EXPECT_TRUE(R(oe_of(y5))->rdf_bits & RDFMC);
  for (std::int32_t y : {y1, y2, y3, y4, y5, y6}) EXPECT_TRUE(R(y)->mode_bits & DB_RDF_USE_OE) << y;
  EXPECT_FALSE(R(y7)->mode_bits & DB_RDF_USE_OE);
}

class MppOeBasalt : public MppOe {
 public:
  MppOeBasalt() : MppOe(ls_test::kBasalt, "BS1064J44") {}
};

TEST_F(MppOeBasalt, OnlySingleTrueEnablesAndGlobalEnablesOfGlobalCellsStay) {
  const std::int32_t m = cell("m", RDFMC | RDFCOM), g = cell("g", RDFPIN | RDFINP | RDFGLOE_SOURCE);
  const std::int32_t y1 = output("y1", eq({{m}}));
  const std::int32_t y2 = output("y2", eq({{-m}}));
  const std::int32_t y3 = output("y3", eq({{-g}}));
  R(y3)->rdf_bits |= RDFGLOE_CELL;
  const std::int32_t y4 = output("y4", eq({{g}}));  // a global source for a cell without the global enable
  mpp_preprocess_db_basalt_oe();
  EXPECT_EQ(oe_of(y1), m);
  EXPECT_NE(DB_ABS(oe_of(y2)), m);
  EXPECT_EQ(mpp_get_single_input(DB_ABS(oe_of(y2)), 0), -m) << "the inserted cell computes the enable";
  EXPECT_EQ(oe_of(y3), -g);
  EXPECT_NE(oe_of(y4), g);
  for (std::int32_t y : {y1, y2, y3, y4}) EXPECT_TRUE(R(y)->mode_bits & DB_RDF_USE_OE);
}

TEST_F(MppOeBasalt, ALookUpTableOutputWhoseDataIsItsEnableGetsAConstant) {
  const std::int32_t s = cell("s", RDFMC | RDFCOM), t = cell("t", RDFMC | RDFCOM);
  const struct {
    std::int32_t data, enable, expected;  // expected 0: data unchanged
  } cases[] = {{s, s, 1}, {-s, s, -1}, {s, -s, -1}, {t, s, 0}, {1, s, 0}};
  for (const auto& c : cases) {
    const std::int32_t y = output("y", eq({{c.enable}}));
    const std::int32_t data = c.data == 1 ? mpp_vcc_eq : eq({{c.data}});
    R(y)->input_eqs[0] = data;
    R(y)->lut_inputs[0] = s;
    mpp_preprocess_db_optimize_oe();
    if (c.expected == 0) {
      EXPECT_EQ(R(y)->input_eqs[0], data);
      EXPECT_EQ(R(y)->lut_inputs[0], s);
    } else {
      EXPECT_EQ(R(y)->input_eqs[0], c.expected > 0 ? mpp_vcc_eq : mpp_gnd_eq) << c.data << " " << c.enable;
      EXPECT_EQ(R(y)->lut_inputs[0], 0);
    }
    R(y)->rdf_bits = 0;  // out of the next round's way
  }
}

}  // namespace
