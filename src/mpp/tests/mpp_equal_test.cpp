// Buried cells of one function written apart are taken as one before the
// parity rebuild: each case builds cells over the inputs a0..a3 and the
// outputs reading them, takes the copies as one, and checks which cells
// are left and that every output computes what it computed before, for
// every assignment of the inputs.  Copies are equal or complementary
// functions over different gates; a product that reads both in opposite
// senses is 0 and is dropped; a cell that reads its copy, a register, a
// cell the user placed or wrote as an LCELL and a cell a Basalt pin reads
// stay, but a Basalt pin's cell takes its buried copies.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mpp/mpp_internal.h"
#include "mpp_testenv.h"

namespace {

using Sum = std::vector<std::vector<std::string>>;  // literals: "a0".."a3", a cell's name, "!" for its complement

struct Cell {
  std::string name;
  Sum sum;
  bool registered = false;
  bool placed = false;
  bool lcell = false;  // the design's LCELL primitive
  Sum second;          // the second data input, which the macrocell XORs with the sum (none: GND)
};

struct EqualCase {
  const char* what;
  int family;
  const char* part;
  std::vector<Cell> cells;
  std::vector<Sum> outputs;  // each output's data
  std::set<std::string> left;  // the cells left
  // Each output is a pin with no macrocell that reads its sum's one cell
  // (Basalt).
  bool pins_read_cells = false;
};

void PrintTo(const EqualCase& c, std::ostream* os) { *os << c.what; }

constexpr int kInputs = 4;

class MppEqual : public mpp_test::Env, public ::testing::WithParamInterface<EqualCase> {
 public:
  MppEqual() : Env(GetParam().family) {}
  void SetUp() override {
    Env::SetUp();
    part(GetParam().part, "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }

  std::int32_t literal(const std::string& l) {
    const bool negated = l[0] == '!';
    const std::string name = negated ? l.substr(1) : l;
    const std::int32_t id = ids_.at(name);
    return negated ? -id : id;
  }
  std::int32_t equation(const Sum& s) {
    std::vector<std::vector<std::int32_t>> terms;
    for (const auto& t : s) {
      terms.emplace_back();
      for (const std::string& l : t) terms.back().push_back(literal(l));
    }
    return eq(terms);
  }

  // A cell's value: an input's from the assignment, a cell's from its sum.
  bool value(std::int32_t lit, const std::vector<bool>& a, int depth = 0) {
    const std::int32_t id = lit < 0 ? -lit : lit;
    EXPECT_LT(depth, 32) << "the cells loop";
    if (depth >= 32) return false;
    bool v;
    if (id == DB_VCC_ID) {
      v = true;  // VCC, and GND as its complement
    } else if (auto at = input_index_.find(id); at != input_index_.end()) {
      v = a[static_cast<std::size_t>(at->second)];
    } else {
      EXPECT_TRUE(mpp_is_record(id, DBRT_RDF)) << "a product reads a freed cell " << id;
      v = eval(R(id)->input_eqs[0], a, depth + 1);
      if (R(id)->input_eqs[1] != mpp_gnd_eq) v = v != eval(R(id)->input_eqs[1], a, depth + 1);
    }
    return lit < 0 ? !v : v;
  }
  bool eval(std::int32_t e, const std::vector<bool>& a, int depth = 0) {
    for (const std::int32_t* t = mpp_eq_terms(e); *t != 0; ++t) {
      bool all = true;
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) all = all && value(*f, a, depth);
      if (all) return true;
    }
    return false;
  }

  std::map<std::string, std::int32_t> ids_;
  std::map<std::int32_t, int> input_index_;
};

TEST_P(MppEqual, CopiesOfACellAreTakenAsOne) {
  const EqualCase& c = GetParam();
  for (int k = 0; k < kInputs; ++k) {
    const std::string name = "a" + std::to_string(k);
    ids_[name] = pin_cell(name, RDFPIN | RDFINP);
    input_index_[ids_[name]] = k;
  }
  // Every cell first, so that any may read any other.
  for (const Cell& cell : c.cells) {
    const std::uint32_t bits = RDFAUTO | RDFMC | (cell.registered ? 0u : RDFCOM);
    ids_[cell.name] = rdf(cell.name.c_str(), bits);
  }
  for (const Cell& cell : c.cells) {
    db_rdf* r = R(ids_[cell.name]);
    const std::int32_t sum = equation(cell.sum);
    r = R(ids_[cell.name]);
    r->input_eqs[0] = sum;
    const std::int32_t second = cell.second.empty() ? mpp_gnd_eq : equation(cell.second);
    r = R(ids_[cell.name]);
    r->input_eqs[1] = second;
    r->input_eqs[10] = mpp_gnd_eq;
    if (cell.placed) r->userlab = 1;
    if (cell.lcell) {
      const std::int32_t primitive = db_malloc_record(DBRT_LCELL, sizeof(db_node));
      db_rec<db_node>(primitive)->rdf_id = ids_[cell.name];
    }
  }
  std::vector<std::int32_t> outs;
  for (std::size_t k = 0; k < c.outputs.size(); ++k) {
    const std::uint32_t own = c.pins_read_cells ? 0u : RDFMC | RDFCOM;
    const std::int32_t y = pin_cell("y" + std::to_string(k), RDFPIN | RDFOUT | own);
    const std::int32_t sum = equation(c.outputs[k]);
    R(y)->input_eqs[0] = sum;
    R(y)->input_eqs[1] = mpp_gnd_eq;
    R(y)->input_eqs[10] = mpp_vcc_eq;
    outs.push_back(y);
  }
  std::vector<std::vector<bool>> before;
  for (std::uint32_t x = 0; x < (1u << kInputs); ++x) {
    std::vector<bool> a(kInputs), v;
    for (int k = 0; k < kInputs; ++k) a[static_cast<std::size_t>(k)] = ((x >> k) & 1) != 0;
    for (const std::int32_t y : outs) v.push_back(eval(R(y)->input_eqs[0], a));
    before.push_back(v);
  }

  // The buried copies first, then (on Basalt) the copies of pins' cells,
  // as the preprocessing takes them.
  const int taken =
      mpp_merge_equal_cells(mpp_copies::buried) + mpp_merge_equal_cells(mpp_copies::of_pin_cells);

  std::set<std::string> left;
  for (const Cell& cell : c.cells)
    if (mpp_is_record(ids_[cell.name], DBRT_RDF)) left.insert(cell.name);
  EXPECT_EQ(left, c.left);
  EXPECT_EQ(taken, static_cast<int>(c.cells.size() - c.left.size()));
  for (std::uint32_t x = 0; x < (1u << kInputs); ++x) {
    std::vector<bool> a(kInputs);
    for (int k = 0; k < kInputs; ++k) a[static_cast<std::size_t>(k)] = ((x >> k) & 1) != 0;
    for (std::size_t k = 0; k < outs.size(); ++k)
      ASSERT_EQ(eval(R(outs[k])->input_eqs[0], a), before[x][k]) << "y" << k << " at " << x;
  }
  // Every sum keeps a product (GND's where each was dropped): the
  // assembler programs a sum of none as no product term at all.
  for (const std::int32_t y : outs) EXPECT_NE(*mpp_eq_terms(R(y)->input_eqs[0]), 0) << "an empty sum";
  // No product names a literal twice.
  for (std::int32_t t = 0; (t = db_find_next_record(t, DBRT_PTERM)) != 0;) {
    std::set<std::int32_t> seen;
    for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f) EXPECT_TRUE(seen.insert(DB_ABS(*f)).second) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MppEqual,
    ::testing::Values(
        // x = a0 (a1 + a2) twice: as a sum of two products, and as a
        // product over an OR cell h, which only the copy reads.
        EqualCase{"one function over other gates on Ridge",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0", "a1"}, {"a0", "a2"}}}, {"h", {{"a1"}, {"a2"}}}, {"y", {{"a0", "h"}}}},
                  {{{"x", "a3"}}, {{"y", "!a3"}}},
                  {"x"}},
        // n = !a0 !a1 is the complement of o = a0 + a1: readers of n read
        // !o.
        EqualCase{"a complement on Basalt",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"o", {{"a0"}, {"a1"}}},
                   {"n", {{"!a0", "!a1"}}},
                   {"p", {{"o", "a2"}}},
                   {"q", {{"n", "a3"}, {"!n", "!a3"}}}},
                  {{{"p"}}, {{"q"}}},
                  {"o", "p", "q"},
                  true},
        // A product that read both in the same sense reads the one kept
        // once.
        EqualCase{"a product that read both on Barrow",
                  ls_test::kBarrow,
                  "BW0948J68",
                  {{"x", {{"a0", "a1"}}}, {"y", {{"a1", "a0"}}}},
                  {{{"x", "y", "a2"}}, {{"y", "a3"}}},
                  {"x"}},
        // A product that reads both in opposite senses is 0: it is dropped
        // (its output's sum left empty), and y is taken into x.
        EqualCase{"a product that reads both in opposite senses",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0", "a1"}}}, {"y", {{"a1", "a0"}}}},
                  {{{"x", "!y", "a2"}}, {{"y", "a3"}}},
                  {"x"}},
        // n is o's complement: a product that reads both in the same
        // sense is 0, and is dropped from the sum beside another.
        EqualCase{"a product that reads a cell and its complement",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"o", {{"a0"}, {"a1"}}}, {"n", {{"!a0", "!a1"}}}},
                  {{{"o", "n", "a2"}, {"a3"}}, {{"n", "a3"}}},
                  {"o"}},
        // Dropped, the product would leave the placed cell u unread: it
        // stays, and so do both copies.
        EqualCase{"a product against a copy that reads a placed cell",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0", "a1"}}}, {"y", {{"a1", "a0"}}}, {"u", {{"a2"}}, false, true}},
                  {{{"x", "!y", "u"}}, {{"y", "a3"}}},
                  {"x", "y", "u"}},
        // y reads x and computes x (a0 a1 + a0 a1 a2): x is kept, y is
        // taken into it, with no loop.
        EqualCase{"a copy that reads the cell it copies",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"y", {{"x"}, {"x", "a2"}}}, {"x", {{"a0", "a1"}}}},
                  {{{"x", "a3"}}, {{"y", "!a3"}}},
                  {"x"}},
        // On the macrocells' XOR: x = a0 a1 XOR a2 as a sum and its second
        // input, y the same as one sum, z = a0 a1 XOR !a2 its complement:
        // readers of y read x, readers of z read !x.
        EqualCase{"cells of the macrocells' XOR",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0", "a1"}}, false, false, false, {{"a2"}}},
                   {"y", {{"a0", "a1", "!a2"}, {"!a0", "a2"}, {"!a1", "a2"}}},
                   {"z", {{"a0", "a1"}}, false, false, false, {{"!a2"}}}},
                  {{{"x", "a3"}}, {{"y", "!a3"}}, {{"z", "a3"}, {"!z", "!a3"}}},
                  {"x"}},
        // No two cells are equal, but the first output reads them as
        // a0 a1 + a0 !a1 + !a0 (1) and the second as a0 a1 !a0 (0): each
        // gets its constant, and the cells only they read are freed.
        EqualCase{"outputs whose cells make them constants on Barrow",
                  ls_test::kBarrow,
                  "BW0948J68",
                  {{"c0", {{"a0", "a1"}}}, {"c1", {{"a0", "!a1"}}}, {"c2", {{"!a0"}}}, {"d", {{"a2", "c2"}}}},
                  {{{"c0"}, {"c1"}, {"c2"}}, {{"c0", "c2"}}, {{"d", "a3"}}},
                  {"c2", "d"}},
        // s = a0 XOR a1 on the macrocell's XOR, read beside a0 a1 and
        // !a0 !a1: always 1.
        EqualCase{"an output of the macrocells' XOR that is a constant",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"s", {{"a0"}}, false, false, false, {{"a1"}}}},
                  {{{"s"}, {"a0", "a1"}, {"!a0", "!a1"}}, {{"a3"}}},
                  {}},
        // The cell o drives its Basalt pin as it is: it stays, with the
        // constant its cells gave it.
        EqualCase{"a cell a Basalt pin reads that is a constant",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"c0", {{"a0", "a1"}}},
                   {"c1", {{"a0", "!a1"}}},
                   {"c2", {{"!a0"}}},
                   {"o", {{"c0"}, {"c1"}, {"c2"}}}},
                  {{{"o"}}},
                  {"o"},
                  true},
        // Written as an LCELL, the cell keeps its logic.
        EqualCase{"an output read through an LCELL keeps its logic",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"c0", {{"a0", "a1"}}},
                   {"c1", {{"a0", "!a1"}}},
                   {"c2", {{"!a0"}}},
                   {"o", {{"c0"}, {"c1"}, {"c2"}}, false, false, true}},
                  {{{"o"}}},
                  {"c0", "c1", "c2", "o"},
                  true},
        EqualCase{"a register and a placed cell stay",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0", "a1"}}}, {"r", {{"a1", "a0"}}, true}, {"u", {{"a0", "a1"}}, false, true}},
                  {{{"x", "a3"}}, {{"r", "!a3"}}, {{"u", "a2"}}},
                  {"x", "r", "u"}},
        // Two LCELLs of the design, a delay chain's stages: both stay.
        EqualCase{"a delay chain of LCELLs stays",
                  ls_test::kRidge,
                  "RG3064J84",
                  {{"x", {{"a0"}}, false, false, true}, {"y", {{"x"}}, false, false, true}},
                  {{{"x", "a3"}}, {{"y", "!a3"}}},
                  {"x", "y"}},
        // Two cells that drive Basalt pins stay, each its pin's.
        EqualCase{"cells that drive pins on Basalt",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"x", {{"a0", "a1"}}}, {"y", {{"a1", "a0"}}}},
                  {{{"x"}}, {{"y"}}},
                  {"x", "y"},
                  true},
        // A buried copy of a cell that drives a Basalt pin is taken into
        // the pin's cell, which stays as it is; the copy comes first, and
        // is the complement: p reads !x.
        EqualCase{"a copy of a pin's cell on Basalt",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"n", {{"!a0", "!a1"}}}, {"x", {{"a0"}, {"a1"}}}, {"p", {{"n", "a2"}, {"!n", "a3"}}}},
                  {{{"x"}}, {{"p"}}},
                  {"x", "p"},
                  true},
        // The pin's cell x reads its copy y (x = y + y a2): y cannot be
        // taken into x, nor x, which drives the pin, into y.
        EqualCase{"a pin's cell that reads its copy on Basalt",
                  ls_test::kBasalt,
                  "BS1064J44",
                  {{"x", {{"y"}, {"y", "a2"}}}, {"y", {{"a0", "a1"}}}, {"p", {{"y", "a3"}}}},
                  {{{"x"}}, {{"p"}}},
                  {"x", "y", "p"},
                  true}),
    [](const ::testing::TestParamInfo<EqualCase>& info) { return mpp_test::case_name(info.param.what); });

}  // namespace
