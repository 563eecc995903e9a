// The split of a cell whose sum reads more signals than a LAB takes: each
// sum of a table, and random sums, are split as the partitioner splits
// them (the cells made are split in turn); every cell then reads at most
// the LAB's inputs and the cell computes what it computed before.  The
// pass before partitioning splits only cells over the LAB's inputs of the
// part in use, on the parts whose cells reach their LABs through the
// interconnect alone.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "mpp/mpp_internal.h"
#include "mpp_testenv.h"

namespace {

using Cube = std::vector<std::int32_t>;
using Sum = std::vector<Cube>;

constexpr std::int32_t kFirstCell = 1000;

// The cells a split made, by literal; evaluated under an assignment of
// the inputs (literals below kFirstCell).
struct Split {
  std::map<std::int32_t, Sum> cells;
  std::set<std::int32_t> uncounted;  // inputs the LAB does not count (global clocks)

  bool value(std::int32_t literal, const std::vector<bool>& in) const {
    const std::int32_t id = literal < 0 ? -literal : literal;
    const bool v = id >= kFirstCell ? eval(cells.at(id), in) : in[static_cast<std::size_t>(id)];
    return literal < 0 ? !v : v;
  }
  bool eval(const Sum& s, const std::vector<bool>& in) const {
    for (const Cube& c : s) {
      bool all = true;
      for (std::int32_t f : c) all = all && value(f, in);
      if (all) return true;
    }
    return false;
  }
  int inputs(const Sum& s, const std::set<std::int32_t>& fixed) const {
    std::set<std::int32_t> n = fixed;
    for (const Cube& c : s)
      for (std::int32_t f : c)
        if (uncounted.count(f < 0 ? -f : f) == 0) n.insert(f < 0 ? -f : f);
    return static_cast<int>(n.size());
  }

  // Splits the sum and then every cell made, as the partitioner's pass
  // does; false when one stays over the limit.
  bool run(Sum* sum, const std::set<std::int32_t>& fixed, int limit) {
    const mpp_split_counts counts = [this](std::int32_t id) { return uncounted.count(id) == 0; };
    std::vector<std::int32_t> made;
    const mpp_split_new_cell make = [&](const Sum& s) {
      const auto id = static_cast<std::int32_t>(kFirstCell + cells.size());
      cells[id] = s;
      made.push_back(id);
      return id;
    };
    bool ok = mpp_split_wide_sum(sum, fixed, counts, limit, make);
    for (std::size_t k = 0; k < made.size(); ++k) {
      Sum s = cells[made[k]];
      ok = mpp_split_wide_sum(&s, {}, counts, limit, make) && ok;
      cells[made[k]] = s;
    }
    return ok;
  }
};

// The product of `count` inputs from `first` on.
Cube product(int first, int count) {
  Cube c;
  for (int k = 0; k < count; ++k) c.push_back(first + k);
  return c;
}

Cube with(Cube c, std::initializer_list<std::int32_t> more) {
  c.insert(c.end(), more);
  return c;
}

struct Case {
  const char* what;
  Sum sum;
  std::set<std::int32_t> fixed;
  std::set<std::int32_t> uncounted;
  int limit;
  bool fits;       // the split brings it within the limit
  int most_cells;  // at most this many cells made (0: none)
};

// A product of 22 inputs (2 to 23) and the parity of three more (35 to 37),
// flattened into four product terms.
const Sum kParityOfThree = {with(product(2, 22), {35, -36, -37}), with(product(2, 22), {-35, 36, -37}),
                            with(product(2, 22), {-35, -36, 37}), with(product(2, 22), {35, 36, 37})};

const Case kCases[] = {
    {"within the limit", {product(2, 12), product(20, 12)}, {}, {}, 24, true, 0},
    {"two wide terms", {product(2, 13), product(20, 13)}, {}, {}, 24, true, 1},
    {"a product the terms of a flattened XOR share", kParityOfThree, {}, {}, 24, true, 1},
    {"one product of 30 inputs", {product(2, 30)}, {}, {}, 24, true, 1},
    {"one product of 30 inputs, a LAB of 8", {product(2, 30)}, {}, {}, 8, true, 6},
    {"inputs that the LAB does not count", {product(2, 26)}, {}, {2, 3, 4}, 24, true, 0},
    {"the other slots' inputs count", {product(2, 20)}, {30, 31, 32, 33, 34}, {}, 24, true, 1},
    {"the other slots fill the LAB", {product(2, 4)}, {20, 21, 22, 23, 24, 25, 26, 27}, {}, 8, false, 4},
};

TEST(MppSplit, EachSumIsSplitWithinTheLabAndKeepsItsFunction) {
  std::mt19937 random(140);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Split split;
    split.uncounted = c.uncounted;
    Sum sum = c.sum;
    EXPECT_EQ(split.run(&sum, c.fixed, c.limit), c.fits);
    EXPECT_LE(static_cast<int>(split.cells.size()), c.most_cells);
    if (c.most_cells == 0) EXPECT_EQ(sum, c.sum);
    if (c.fits) {
      EXPECT_LE(split.inputs(sum, c.fixed), c.limit);
      for (const auto& [id, s] : split.cells) EXPECT_LE(split.inputs(s, {}), c.limit) << id;
    }
    for (int k = 0; k < 2000; ++k) {
      std::vector<bool> in(64);
      // Inputs mostly true, so that wide products are true now and then.
      for (std::size_t v = 0; v < in.size(); ++v) in[v] = (random() % 8) != 0;
      ASSERT_EQ(split.eval(sum, in), split.eval(c.sum, in)) << "assignment " << k;
    }
  }
}

// Random sums of up to eight product terms over 40 inputs, split for LABs
// of 8 to 16 inputs.
TEST(MppSplit, RandomSumsAreSplitWithinTheLabAndKeepTheirFunction) {
  std::mt19937 random(1400);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    Sum original;
    const int terms = 1 + static_cast<int>(random() % 8);
    for (int t = 0; t < terms; ++t) {
      std::set<std::int32_t> vars;
      const int width = 2 + static_cast<int>(random() % 12);
      while (static_cast<int>(vars.size()) < width) vars.insert(2 + static_cast<std::int32_t>(random() % 40));
      Cube c;
      for (std::int32_t v : vars) c.push_back(random() % 3 == 0 ? -v : v);
      original.push_back(c);
    }
    const int limit = 8 + static_cast<int>(random() % 9);
    Split split;
    Sum sum = original;
    ASSERT_TRUE(split.run(&sum, {}, limit));
    EXPECT_LE(split.inputs(sum, {}), limit);
    for (const auto& [id, s] : split.cells) {
      EXPECT_LE(split.inputs(s, {}), limit) << id;
      EXPECT_LE(s.size(), original.size()) << id;
    }
    for (int k = 0; k < 500; ++k) {
      std::vector<bool> in(64);
      for (std::size_t v = 0; v < in.size(); ++v) in[v] = (random() % 6) != 0;
      ASSERT_EQ(split.eval(sum, in), split.eval(original, in)) << "assignment " << k;
    }
  }
}

// --- The pass on the database ----------------------------------------------------------------

struct PassCase {
  const char* what;
  int family;
  const char* part;
  int first, second;  // the inputs of the output's two product terms
  bool enable;        // the second product term is the output enable
  bool split;         // the pass makes cells
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.what; }

class MppSplitPass : public mpp_test::Env, public ::testing::WithParamInterface<PassCase> {
 public:
  MppSplitPass() : Env(GetParam().family) {}
  void SetUp() override {
    Env::SetUp();
    part(GetParam().part, "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }
  std::int32_t cell(const std::string& name, std::uint32_t bits) {
    const std::int32_t r = rdf(name.c_str(), bits);
    const std::int32_t node = db_malloc_record((bits & RDFINP) ? DBRT_INPUT : DBRT_OUTPUT, sizeof(db_node));
    R(r)->pin_id = node;
    db_rec<db_node>(node)->rdf_id = r;
    return r;
  }
  // The value of a cell's output: an input's from the assignment, a cell
  // the pass made from its data sum.
  bool value(std::int32_t literal, const std::map<std::int32_t, bool>& in) {
    const std::int32_t id = literal < 0 ? -literal : literal;
    bool v;
    if (literal == DB_VCC_ID || literal == DB_GND_ID) {
      v = literal == DB_VCC_ID;
    } else if (auto at = in.find(id); at != in.end()) {
      v = at->second;
    } else {
      EXPECT_NE(R(id)->rdf_bits & RDFAUTO, 0u) << id;
      v = eval(R(id)->input_eqs[0], in);
    }
    return literal < 0 && literal != DB_GND_ID ? !v : v;
  }
  bool eval(std::int32_t eq, const std::map<std::int32_t, bool>& in) {
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      bool all = true;
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) all = all && value(*f, in);
      if (all) return true;
    }
    return false;
  }
  std::set<std::int32_t> reads(std::int32_t r) {
    std::set<std::int32_t> s;
    for (std::int32_t eq : R(r)->input_eqs) {
      if (eq <= 1 || !mpp_is_type(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
        for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f)
          if ((*f < 0 ? -*f : *f) > 1) s.insert(*f < 0 ? -*f : *f);
    }
    return s;
  }
};

TEST_P(MppSplitPass, OnlyACellOverThePartsLabInputsIsSplitAndKeepsItsFunction) {
  const PassCase& c = GetParam();
  std::vector<std::int32_t> a, b;
  for (int k = 0; k < c.first; ++k) a.push_back(cell("a" + std::to_string(k), RDFPIN | RDFINP));
  for (int k = 0; k < c.second; ++k) b.push_back(cell("b" + std::to_string(k), RDFPIN | RDFINP));
  const std::int32_t y = cell("y", RDFPIN | RDFOUT | RDFMC | RDFCOM);
  const std::int32_t data = c.enable ? eq({a}) : eq({a, b});
  const std::int32_t enable = c.enable ? eq({b}) : mpp_vcc_eq;
  R(y)->input_eqs[0] = data;
  R(y)->input_eqs[1] = mpp_gnd_eq;
  R(y)->input_eqs[10] = enable;
  // The part's LAB inputs: a split cell reads at most these.
  const std::string name = c.part;
  const int limit = name.rfind("BW0610", 0) == 0 ? 20 : name.rfind("SL", 0) == 0 ? 36 : 24;
  mpp_preprocess_split_wide_cells();
  std::vector<std::int32_t> made;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    if (R(r)->rdf_bits & RDFAUTO) made.push_back(r);
  if (!c.split) {
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(R(y)->input_eqs[0], data);
    EXPECT_EQ(R(y)->input_eqs[10], enable);
    return;
  }
  ASSERT_FALSE(made.empty());
  EXPECT_LE(static_cast<int>(reads(y).size()), limit);
  for (std::int32_t m : made) {
    EXPECT_LE(static_cast<int>(reads(m).size()), limit);
    EXPECT_EQ(R(m)->rdf_bits, RDFAUTO | RDFCOM | RDFMC);
    EXPECT_EQ(R(m)->reg_id, R(y)->pin_id);  // named after the cell it serves
  }
  std::mt19937 random(7);
  for (int k = 0; k < 500; ++k) {
    std::map<std::int32_t, bool> in;
    for (std::int32_t v : a) in[v] = random() % 16 != 0;
    for (std::int32_t v : b) in[v] = random() % 16 != 0;
    ASSERT_EQ(eval(R(y)->input_eqs[0], in), eval(data, in)) << k;
    ASSERT_EQ(eval(R(y)->input_eqs[10], in), eval(enable, in)) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MppSplitPass,
    ::testing::Values(PassCase{"two products of 13 on BW0948", ls_test::kBarrow, "BW0948J68", 13, 13, false,
                               true},
                      PassCase{"24 inputs on BW0948", ls_test::kBarrow, "BW0948J68", 12, 12, false, false},
                      PassCase{"21 inputs on BW0610", ls_test::kBarrow, "BW0610D24", 11, 10, false, true},
                      PassCase{"an enable of 25 beside a product of 2 on BW0948", ls_test::kBarrow,
                               "BW0948J68", 2, 25, true, true},
                      // Ridge and Slate: a cell over its LAB's macrocells, interconnect
                      // and dedicated inputs together (RG2016: 8 + 24 + 4 inputs of
                      // pins, SL2064: 16 + 36 + 4) is split within the interconnect.
                      PassCase{"40 inputs on a Ridge part of 24 LAB inputs", ls_test::kRidge, "RG2016D24", 20,
                               20, false, true},
                      PassCase{"28 inputs on a Ridge part of 24 LAB inputs and 4 dedicated", ls_test::kRidge,
                               "RG2016D24", 14, 14, false, false},
                      PassCase{"44 inputs on a Slate part", ls_test::kSlate, "SL2064J68", 22, 22, false,
                               true},
                      PassCase{"40 inputs on a Slate part", ls_test::kSlate, "SL2064J68", 20, 20, false,
                               false}),
    [](const ::testing::TestParamInfo<PassCase>& i) { return "case" + std::to_string(i.index); });

// --- Ridge and Slate: expanders and the second data input --------------------------------

// A cell like synthesis makes of a wide XOR read beside an OR (seed 176247):
// its second data input is one product of many cells' complements, a term
// of its data sum reads the first 28 of them too, and another term reads a
// shareable expander of four pins.  Over the LAB (RG1164 and SL2064: 16
// macrocells, 36 interconnect and 4 dedicated inputs) only where it reads
// more than 56 cells.
struct WideCase {
  const char* what;
  int family;
  const char* part;
  int cells;   // buried cells read, beside 12 pins
  bool split;  // the pass makes cells
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.what; }

class MppSplitExpanders : public mpp_test::Env, public ::testing::WithParamInterface<WideCase> {
 public:
  MppSplitExpanders() : Env(GetParam().family) {}
  void SetUp() override {
    Env::SetUp();
    part(GetParam().part, "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }
  bool value(std::int32_t literal, const std::map<std::int32_t, bool>& in) {
    const std::int32_t id = literal < 0 ? -literal : literal;
    bool v;
    if (mpp_is_type(id, DBRT_PTERM)) {
      v = true;
      for (const std::int32_t* f = mpp_factors(id); *f != 0; ++f) v = v && value(*f, in);
    } else if (auto at = in.find(id); at != in.end()) {
      v = at->second;
    } else {
      EXPECT_NE(R(id)->rdf_bits & RDFAUTO, 0u) << id;
      v = eval(R(id)->input_eqs[0], in);
    }
    return literal < 0 ? !v : v;
  }
  bool eval(std::int32_t eq, const std::map<std::int32_t, bool>& in) {
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      bool all = true;
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) all = all && value(*f, in);
      if (all) return true;
    }
    return false;
  }
  // The cells a cell reads, through its expanders.
  void sources(std::int32_t literal, std::set<std::int32_t>* s) {
    const std::int32_t id = literal < 0 ? -literal : literal;
    if (id <= 1) return;
    if (mpp_is_type(id, DBRT_PTERM)) {
      for (const std::int32_t* f = mpp_factors(id); *f != 0; ++f) sources(*f, s);
      return;
    }
    s->insert(id);
  }
  int reads(std::int32_t r) {
    std::set<std::int32_t> s;
    for (std::int32_t eq : R(r)->input_eqs) {
      if (eq <= 1 || !mpp_is_type(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
        for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) sources(*f, &s);
    }
    return static_cast<int>(s.size());
  }
};

TEST_P(MppSplitExpanders, ACellOverItsLabIsSplitWithinTheInterconnectAndKeepsItsFunction) {
  const WideCase& c = GetParam();
  std::vector<std::int32_t> a, m;
  for (int k = 0; k < 12; ++k) {
    const std::int32_t r = rdf(("a" + std::to_string(k)).c_str(), RDFPIN | RDFINP);
    const std::int32_t node = db_malloc_record(DBRT_INPUT, sizeof(db_node));
    R(r)->pin_id = node;
    db_rec<db_node>(node)->rdf_id = r;
    a.push_back(r);
  }
  for (int k = 0; k < c.cells; ++k) m.push_back(rdf(("m" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
  const std::int32_t y = rdf("y", RDFPIN | RDFOUT | RDFMC | RDFCOM);
  const std::int32_t node = db_malloc_record(DBRT_OUTPUT, sizeof(db_node));
  R(y)->pin_id = node;
  db_rec<db_node>(node)->rdf_id = y;
  const std::int32_t expander = pterm({a[8], a[9], a[10], a[11]});
  std::vector<std::int32_t> shared, second;
  for (int k = 0; k < 28; ++k) shared.push_back(-m[static_cast<std::size_t>(k)]);
  for (int k = 0; k < c.cells; ++k) second.push_back(-m[static_cast<std::size_t>(k)]);
  std::vector<std::int32_t> wide = shared;
  wide.insert(wide.begin(), a[3]);
  const std::int32_t data = eq({{a[0], a[1], a[2], -expander}, wide, {a[4], a[5], -a[6], a[7]}});
  const std::int32_t xor_input = eq({second});
  R(y)->input_eqs[0] = data;
  R(y)->input_eqs[1] = xor_input;
  R(y)->input_eqs[10] = mpp_vcc_eq;
  mpp_preprocess_split_wide_cells();
  std::vector<std::int32_t> made;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    if (R(r)->rdf_bits & RDFAUTO) made.push_back(r);
  if (!c.split) {
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(R(y)->input_eqs[0], data);
    EXPECT_EQ(R(y)->input_eqs[1], xor_input);
    return;
  }
  ASSERT_FALSE(made.empty());
  EXPECT_LE(reads(y), 36);
  for (std::int32_t x : made) EXPECT_LE(reads(x), 36);
  // The second data input stays one product term.
  ASSERT_TRUE(mpp_is_type(R(y)->input_eqs[1], DBRT_DB_EQUATION));
  EXPECT_EQ(db_rec<db_db_equation>(R(y)->input_eqs[1])->count, 2);
  std::mt19937 random(176247);
  for (int k = 0; k < 400; ++k) {
    std::map<std::int32_t, bool> in;
    // The cells mostly low, so that the wide products of complements are
    // true now and then.
    for (std::int32_t v : a) in[v] = random() % 2 != 0;
    for (std::int32_t v : m) in[v] = random() % 32 == 0;
    ASSERT_EQ(eval(R(y)->input_eqs[0], in), eval(data, in)) << k;
    ASSERT_EQ(eval(R(y)->input_eqs[1], in), eval(xor_input, in)) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MppSplitExpanders,
    ::testing::Values(WideCase{"57 cells on RG1164", ls_test::kRidge, "RG1164J68", 45, true},
                      WideCase{"56 cells on RG1164", ls_test::kRidge, "RG1164J68", 44, false},
                      WideCase{"57 cells on SL2064", ls_test::kSlate, "SL2064J68", 45, true}),
    [](const ::testing::TestParamInfo<WideCase>& i) { return "case" + std::to_string(i.index); });

}  // namespace
