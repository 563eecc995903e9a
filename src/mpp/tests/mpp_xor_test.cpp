// Parities that synthesis flattened into buried cells of a macrocell's
// product terms (the complement's minterms, read as the product of the
// cells' complements, as synthesis leaves them on Barrow and Basalt) are
// rebuilt on XOR cells before partitioning (of four inputs on Barrow's
// eight product terms, of three on Basalt's five): each design of the
// table ends with the cells it should take, every cell within a
// macrocell's product terms (a control input's one), and every output
// computes what it computed before, for every assignment of the inputs.
// On Basalt a pin has no macrocell of its own and reads a buried cell,
// which is rebuilt as a pin's cell is elsewhere.  On Ridge and Slate, whose
// macrocells have an XOR, a data sum and the second data input beside it
// are rebuilt as one function, and each XOR cell, the output's own too,
// takes one operand more on its second data input (one product term).  A
// parity that reads a cell hiding more signals than a table takes is
// found with that cell kept as a signal, and parities of two signals are
// rebuilt where they save more cells than the other readings.  A buried
// cell whose reader cannot be rebuilt is rebuilt itself.  A register's
// clock from logic (one product term) over a flattened parity is rebuilt
// as an output enable is.  On Barrow a sum that reads a parity's flattened
// cells but depends on fewer signals than it reads (the cells cancel) is
// rebuilt over the signals it depends on.  A sum with no parity that depends on
// every signal it reads is left exactly as it was.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mpp/mpp_internal.h"
#include "mpp_testenv.h"

namespace {

using Fn = std::function<bool(const std::vector<bool>&)>;  // of the inputs a0, a1, ...

bool parity(const std::vector<bool>& a, int first, int count) {
  bool p = false;
  for (int k = first; k < first + count; ++k) p = p != a[static_cast<std::size_t>(k)];
  return p;
}

struct Output {
  Fn data;
  Fn enable;  // nullptr: none
  // The data over the first `over` inputs only (0: all), ORed with the
  // product of the inputs of `product`.
  int over = 0;
  std::vector<int> product = {};
  // A product of these inputs in the macrocell's second data input (Ridge
  // and Slate have an XOR there), the data sum the rest of the function.
  std::vector<int> second = {};
  // The data's input `over` - 1 read through a buried cell of its own
  // instead, the AND of these inputs (the function takes that AND there).
  std::vector<int> cell_of = {};
  // The data in a buried cell of its own (flattened as synthesis leaves
  // it), which the output reads in one product term with these inputs.
  std::vector<int> beside = {};
  // The output a register clocked from logic (one product term) of this
  // function, flattened as the data is; nullptr: combinational.
  Fn clock = nullptr;
  // The data's flattened cells read so that they cancel: the product of
  // these inputs ANDed with the product of the cells' complements, ORed
  // with that product ANDed with each cell.  The output is then the
  // product alone, though its sum reads every cell.
  std::vector<int> cancelled = {};
  // The output reads the flattened cells of output `copies` (its data) in
  // one product term with the inputs of `beside`, as synthesis copies the
  // product of a buffer's cells into a reader (-1: none).
  int copies = -1;
};

struct XorCase {
  const char* what;
  int family;
  const char* part;
  int inputs;
  std::vector<Output> outputs;
  int cells_after;     // the logic cells left, the outputs' own included
  int cell_terms = 8;  // product terms of a macrocell
  // Each output pin reads a buried cell holding its logic (Basalt's pins
  // have no macrocells).
  bool pins_read_cells = false;
  // The rebuild reads the parity cells output pins read (the trial of a
  // compile's settled run on Basalt).
  bool reads_kept = false;
};

void PrintTo(const XorCase& c, std::ostream* os) { *os << c.what; }

class MppXor : public mpp_test::Env, public ::testing::WithParamInterface<XorCase> {
 public:
  MppXor() : Env(GetParam().family) {}
  void SetUp() override {
    Env::SetUp();
    part(GetParam().part, "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }

  // The function as synthesis leaves it: a function of up to eight
  // product terms as its sum; a larger one as the product of the
  // complements of buried cells holding eight minterms of its complement
  // each (so `single` product terms in all).
  std::int32_t flattened(const Fn& fn, std::int32_t owner, int over = 0) {
    Sum on, off;
    const int n = over > 0 ? over : static_cast<int>(inputs_.size());
    for (std::uint32_t x = 0; x < (1u << n); ++x) {
      std::vector<bool> a(static_cast<std::size_t>(n));
      std::vector<std::int32_t> cube;
      for (int k = 0; k < n; ++k) {
        a[static_cast<std::size_t>(k)] = ((x >> k) & 1) != 0;
        cube.push_back(a[static_cast<std::size_t>(k)] ? inputs_[static_cast<std::size_t>(k)]
                                                      : -inputs_[static_cast<std::size_t>(k)]);
      }
      (fn(a) ? on : off).push_back(cube);
    }
    const std::size_t chunk = static_cast<std::size_t>(GetParam().cell_terms);
    if (on.size() <= chunk) return eq(on);
    // A lone input stays itself.
    for (int k = 0; k < n; ++k) {
      bool same = true;
      for (std::uint32_t x = 0; x < (1u << n) && same; ++x) {
        std::vector<bool> a(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(j)] = ((x >> j) & 1) != 0;
        same = fn(a) == ((x >> k) & 1);
      }
      if (same) return eq({{inputs_[static_cast<std::size_t>(k)]}});
    }
    std::vector<std::int32_t> product;
    for (std::size_t k = 0; k < off.size(); k += chunk) {
      const std::int32_t h = rdf(("h" + std::to_string(helpers_++)).c_str(), RDFAUTO | RDFCOM | RDFMC);
      R(h)->input_eqs[0] = eq(Sum(off.begin() + static_cast<std::ptrdiff_t>(k),
                                  off.begin() + static_cast<std::ptrdiff_t>(std::min(k + chunk, off.size()))));
      R(h)->input_eqs[1] = mpp_gnd_eq;
      R(h)->input_eqs[10] = mpp_gnd_eq;
      R(h)->reg_id = R(owner)->pin_id;
      product.push_back(-h);
    }
    return eq({product});
  }

  // The value of a literal: an input's from the assignment, a buried
  // cell's from its sum.
  bool value(std::int32_t literal, const std::vector<bool>& a) {
    const std::int32_t id = literal < 0 ? -literal : literal;
    bool v;
    if (literal == DB_VCC_ID || literal == DB_GND_ID) {
      v = literal == DB_VCC_ID;
    } else if (auto at = index_.find(id); at != index_.end()) {
      v = a[static_cast<std::size_t>(at->second)];
    } else {
      EXPECT_NE(R(id)->rdf_bits & RDFAUTO, 0u) << id;
      v = eval(R(id)->input_eqs[0], a) != eval(R(id)->input_eqs[1], a);
    }
    return literal < 0 && literal != DB_GND_ID ? !v : v;
  }
  bool eval(std::int32_t e, const std::vector<bool>& a) {
    for (const std::int32_t* t = mpp_eq_terms(e); *t != 0; ++t) {
      bool all = true;
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) all = all && value(*f, a);
      if (all) return true;
    }
    return false;
  }
  static int terms(std::int32_t e) {
    int n = 0;
    for (const std::int32_t* t = mpp_eq_terms(e); *t != 0; ++t) ++n;
    return n;
  }

  using Sum = std::vector<std::vector<std::int32_t>>;
  std::vector<std::int32_t> inputs_;
  std::map<std::int32_t, int> index_;
  int helpers_ = 0;
};

TEST_P(MppXor, FlattenedParitiesAreRebuiltOnXorCells) {
  const XorCase& c = GetParam();
  for (int k = 0; k < c.inputs; ++k) {
    inputs_.push_back(pin_cell("a" + std::to_string(k), RDFPIN | RDFINP));
    index_[inputs_.back()] = k;
  }
  std::vector<std::int32_t> outs;
  for (std::size_t k = 0; k < c.outputs.size(); ++k) {
    const std::uint32_t own_cell = c.pins_read_cells ? 0u : c.outputs[k].clock ? RDFMC : RDFMC | RDFCOM;
    std::int32_t y = pin_cell("y" + std::to_string(k), RDFPIN | RDFOUT | own_cell);
    if (c.pins_read_cells) {
      const std::int32_t cell = rdf(("c" + std::to_string(k)).c_str(), RDFAUTO | RDFCOM | RDFMC);
      R(cell)->reg_id = R(y)->pin_id;
      R(y)->input_eqs[0] = eq({{cell}});
      R(y)->input_eqs[1] = mpp_gnd_eq;
      R(y)->input_eqs[10] = mpp_vcc_eq;
      y = cell;
    }
    if (c.outputs[k].copies >= 0) {
      std::vector<std::int32_t> factors;
      const std::int32_t* t = mpp_eq_terms(R(outs[static_cast<std::size_t>(c.outputs[k].copies)])->input_eqs[0]);
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) factors.push_back(*f);
      for (int b : c.outputs[k].beside) factors.push_back(inputs_[static_cast<std::size_t>(b)]);
      R(y)->input_eqs[0] = eq_of({pterm(factors)});
      R(y)->input_eqs[1] = mpp_gnd_eq;
      R(y)->input_eqs[10] = mpp_vcc_eq;
      outs.push_back(y);
      continue;
    }
    const std::vector<int>& second = c.outputs[k].second;
    const auto product_of = [](const std::vector<bool>& a, const std::vector<int>& vars) {
      bool all = !vars.empty();
      for (int v : vars) all = all && a[static_cast<std::size_t>(v)];
      return all;
    };
    const Fn data = c.outputs[k].data;
    const Fn first = [&](const std::vector<bool>& a) { return data(a) != product_of(a, second); };
    const std::vector<int>& cell_of = c.outputs[k].cell_of;
    const std::size_t at = static_cast<std::size_t>(c.outputs[k].over - 1);
    const std::int32_t input = cell_of.empty() ? 0 : inputs_[at];
    if (!cell_of.empty()) {
      std::vector<std::int32_t> factors;
      for (int v : cell_of) factors.push_back(inputs_[static_cast<std::size_t>(v)]);
      const std::int32_t w = rdf(("w" + std::to_string(k)).c_str(), RDFAUTO | RDFCOM | RDFMC);
      R(w)->input_eqs[0] = eq_of({pterm(factors)});
      R(w)->input_eqs[1] = mpp_gnd_eq;
      R(w)->input_eqs[10] = mpp_gnd_eq;
      R(w)->reg_id = R(y)->pin_id;
      inputs_[at] = w;
    }
    R(y)->input_eqs[0] = flattened(second.empty() ? data : first, y, c.outputs[k].over);
    if (!cell_of.empty()) inputs_[at] = input;
    if (!c.outputs[k].beside.empty()) {
      const std::int32_t v = rdf(("v" + std::to_string(k)).c_str(), RDFAUTO | RDFCOM | RDFMC);
      R(v)->input_eqs[0] = R(y)->input_eqs[0];
      R(v)->input_eqs[1] = mpp_gnd_eq;
      R(v)->input_eqs[10] = mpp_gnd_eq;
      R(v)->reg_id = R(y)->pin_id;
      std::vector<std::int32_t> factors{v};
      for (int b : c.outputs[k].beside) factors.push_back(inputs_[static_cast<std::size_t>(b)]);
      R(y)->input_eqs[0] = eq_of({pterm(factors)});
    }
    if (!c.outputs[k].cancelled.empty()) {
      std::vector<std::int32_t> factors, terms;
      for (int v : c.outputs[k].cancelled) factors.push_back(inputs_[static_cast<std::size_t>(v)]);
      const std::int32_t* cells = mpp_factors(*mpp_eq_terms(R(y)->input_eqs[0]));
      std::vector<std::int32_t> all = factors;
      for (const std::int32_t* f = cells; *f != 0; ++f) {
        all.push_back(*f);
        std::vector<std::int32_t> one = factors;
        one.push_back(-*f);
        terms.push_back(pterm(one));
      }
      terms.push_back(pterm(all));
      R(y)->input_eqs[0] = eq_of(terms);
    }
    if (!c.outputs[k].product.empty()) {
      std::vector<std::int32_t> terms, factors;
      for (const std::int32_t* t = mpp_eq_terms(R(y)->input_eqs[0]); *t != 0; ++t) terms.push_back(*t);
      for (int v : c.outputs[k].product) factors.push_back(inputs_[static_cast<std::size_t>(v)]);
      terms.push_back(pterm(factors));
      R(y)->input_eqs[0] = eq_of(terms);
    }
    R(y)->input_eqs[1] = mpp_gnd_eq;
    if (!second.empty()) {
      std::vector<std::int32_t> factors;
      for (int v : second) factors.push_back(inputs_[static_cast<std::size_t>(v)]);
      R(y)->input_eqs[1] = eq_of({pterm(factors)});
    }
    R(y)->input_eqs[10] = c.outputs[k].enable ? flattened(c.outputs[k].enable, y) : mpp_vcc_eq;
    if (c.outputs[k].clock) R(y)->input_eqs[2] = flattened(c.outputs[k].clock, y);
    outs.push_back(y);
  }
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> before;
  std::map<std::int32_t, std::int32_t> clock_before;
  for (std::int32_t y : outs) {
    before[y] = {R(y)->input_eqs[0], R(y)->input_eqs[10]};
    clock_before[y] = R(y)->input_eqs[2];
  }
  auto logic_cells = [&] {
    int n = 0;
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) n += (R(r)->rdf_bits & RDFMC) != 0;
    return n;
  };
  const int cells_before = logic_cells();
  mpp_parity_reads_kept = c.reads_kept;
  mpp_rebuild_parities();
  mpp_parity_reads_kept = false;
  EXPECT_EQ(logic_cells(), c.cells_after);
  if (c.cells_after == cells_before) {
    for (std::int32_t y : outs) {
      EXPECT_EQ(R(y)->input_eqs[0], before[y].first);
      EXPECT_EQ(R(y)->input_eqs[10], before[y].second);
      EXPECT_EQ(R(y)->input_eqs[2], clock_before[y]);
    }
  }
  const bool macrocell_xor = c.family == ls_test::kRidge || c.family == ls_test::kSlate;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if ((R(r)->rdf_bits & RDFMC) == 0) continue;
    EXPECT_LE(terms(R(r)->input_eqs[0]), c.cell_terms) << R(r)->auto_pin_name;
    // The second data input: one product term where the macrocell has the
    // XOR, else nothing.
    if (R(r)->input_eqs[1] != mpp_gnd_eq) {
      EXPECT_TRUE(macrocell_xor) << R(r)->auto_pin_name;
      EXPECT_LE(terms(R(r)->input_eqs[1]), 1) << R(r)->auto_pin_name;
    }
    if (R(r)->input_eqs[10] != mpp_vcc_eq && R(r)->input_eqs[10] != mpp_gnd_eq) {
      EXPECT_LE(terms(R(r)->input_eqs[10]), 1) << R(r)->auto_pin_name;
    }
    if (R(r)->input_eqs[2] != 0) EXPECT_LE(terms(R(r)->input_eqs[2]), 1) << R(r)->auto_pin_name;
  }
  for (std::uint32_t x = 0; x < (1u << c.inputs); ++x) {
    std::vector<bool> a(static_cast<std::size_t>(c.inputs));
    for (int k = 0; k < c.inputs; ++k) a[static_cast<std::size_t>(k)] = ((x >> k) & 1) != 0;
    for (std::size_t k = 0; k < outs.size(); ++k) {
      std::vector<bool> read = a;
      if (!c.outputs[k].cell_of.empty()) {
        bool all = true;
        for (int v : c.outputs[k].cell_of) all = all && a[static_cast<std::size_t>(v)];
        read[static_cast<std::size_t>(c.outputs[k].over - 1)] = all;
      }
      bool expected = c.outputs[k].data(read);
      if (!c.outputs[k].cancelled.empty()) {
        expected = true;
        for (int v : c.outputs[k].cancelled) expected = expected && a[static_cast<std::size_t>(v)];
      }
      for (int b : c.outputs[k].beside) expected = expected && a[static_cast<std::size_t>(b)];
      if (!c.outputs[k].product.empty()) {
        bool all = true;
        for (int v : c.outputs[k].product) all = all && a[static_cast<std::size_t>(v)];
        expected = expected || all;
      }
      ASSERT_EQ(eval(R(outs[k])->input_eqs[0], a) != eval(R(outs[k])->input_eqs[1], a), expected)
          << "y" << k << " at " << x;
      if (c.outputs[k].enable) {
        ASSERT_EQ(eval(R(outs[k])->input_eqs[10], a), c.outputs[k].enable(a)) << "y" << k << " enable at " << x;
      }
      if (c.outputs[k].clock) {
        ASSERT_EQ(eval(R(outs[k])->input_eqs[2], a), c.outputs[k].clock(a)) << "y" << k << " clock at " << x;
      }
    }
  }
}

const Fn kParity7 = [](const std::vector<bool>& a) { return parity(a, 0, 7); };
const Fn kParity5 = [](const std::vector<bool>& a) { return parity(a, 0, 5); };
// The parity of a0..a4 XOR the AND of a5 and a6: no lone parity, and its
// flattened cells' product holds two classes besides the parity's.
const Fn kParityXorAnd = [](const std::vector<bool>& a) { return parity(a, 0, 5) != (a[5] && a[6]); };

INSTANTIATE_TEST_SUITE_P(
    Designs, MppXor,
    ::testing::Values(
        // 8 cells of the complement's 64 minterms: one XOR cell of a0..a3,
        // the output the XOR of it and a4..a6.
        XorCase{"a parity of 7", ls_test::kBarrow, "BW0948J68", 7, {{kParity7, nullptr}}, 2},
        XorCase{"its complement",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{[](const std::vector<bool>& a) { return !parity(a, 0, 7); }, nullptr}},
                2},
        // The parities of a0..a4 and a0..a6 share their first stage.
        XorCase{"parities of 5 and 7",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{kParity5, nullptr}, {kParity7, nullptr}},
                3},
        // The parity of a NAND and 5 inputs, ANDed with a sixth: the
        // parity of a2..a6 in two cells, the rest a sum of 3 terms over it.
        XorCase{"a parity of a product and inputs, ANDed",
                ls_test::kBarrow,
                "BW0948J68",
                8,
                {{[](const std::vector<bool>& a) { return a[7] && (!(a[0] && a[1]) != parity(a, 2, 5)); },
                  nullptr}},
                3},
        // An output enable of one product term: the parity and the OR with
        // a7 each in a cell.
        XorCase{"a parity ORed into an output enable",
                ls_test::kBarrow,
                "BW0948J68",
                8,
                {{[](const std::vector<bool>& a) { return a[7]; },
                  [](const std::vector<bool>& a) { return a[7] || parity(a, 0, 6); }}},
                4},
        // The parity of a0..a4 XOR a sum of three products: around the
        // parity's two cells the rest takes 11 product terms, in two cells
        // that the output ORs.
        XorCase{"a parity XOR a sum of products",
                ls_test::kBarrow,
                "BW0948J68",
                11,
                {{[](const std::vector<bool>& a) {
                    return parity(a, 0, 5) != ((a[5] && a[6]) || (a[7] && a[8]) || (a[9] && a[10]));
                  },
                  nullptr}},
                5},
        // The parity of a0..a6 as the product of its cells' complements,
        // ORed with a product of 8 more inputs: too many signals for the
        // whole sum, the product of cells reads a parity cell instead.
        XorCase{"a parity beside a product of 8 more inputs",
                ls_test::kBarrow,
                "BW0948J68",
                15,
                {{kParity7, nullptr, 7, {7, 8, 9, 10, 11, 12, 13, 14}}},
                3},
        // The parity of a0..a5 and a buried cell ANDing a6..a15: read
        // through that cell, 16 signals, more than a table takes; with the
        // cell kept as a signal, 7, and the 8 flattened cells become one
        // XOR cell (beside the AND's cell and the output's own).
        XorCase{"a parity of 6 inputs and a cell of 10 more",
                ls_test::kBarrow,
                "BW0948J68",
                16,
                {{kParity7, nullptr, 7, {}, {}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}},
                3},
        // The XNOR of a0, a2, a6, a7 XOR a product over the parity of
        // a0..a2 (an XOR tree whose operands cancel leaves it): no class of
        // three, but a6, a7 and a0, a2 are each read through their parity
        // alone; over those two XOR cells the rest, minimised, takes two
        // cells of product terms that the output ORs, where the 16
        // flattened cells go (17 cells before, 5 after).
        XorCase{"two parities of two beside a product",
                ls_test::kBarrow,
                "BW0948J68",
                8,
                {{[](const std::vector<bool>& a) {
                    return !parity(a, 6, 2) != parity(a, 0, 1) != parity(a, 2, 1) !=
                           (!a[3] && a[4] && a[5] && !parity(a, 0, 3));
                  },
                  nullptr}},
                5},
        // A buried cell of the parity of a0..a6 ANDed with a7, read by
        // the output with a8..a15: read through that cell the output's sum
        // has 16 signals, more than a table takes, and the cell holds a
        // parity (so it is no signal of its own), nor is its product alone
        // a parity; the buried cell itself is rebuilt over the two XOR
        // cells of the parity, and the 24 flattened cells of its
        // complement go (26 cells before, 4 after).
        XorCase{"a buried cell of a parity and an input, read beside 8 more",
                ls_test::kBarrow,
                "BW0948J68",
                16,
                {{[](const std::vector<bool>& a) { return a[7] && parity(a, 0, 7); },
                  nullptr,
                  8,
                  {},
                  {},
                  {},
                  {8, 9, 10, 11, 12, 13, 14, 15}}},
                4},
        // A register whose array clock (one product term) is a parity of
        // 7: the clock term took the product of the 8 flattened cells'
        // complements; it reads the last of two XOR cells instead.  Its
        // complement the same way, and a clock beside an output enable of
        // the same parity, which share the XOR cells.
        XorCase{"a register clocked by a parity of 7",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{[](const std::vector<bool>& a) { return a[0]; }, nullptr, 0, {}, {}, {}, {}, kParity7}},
                3},
        XorCase{"a register clocked by the complement of a parity of 7",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{[](const std::vector<bool>& a) { return a[1]; },
                  nullptr,
                  0,
                  {},
                  {},
                  {},
                  {},
                  [](const std::vector<bool>& a) { return !parity(a, 0, 7); }}},
                3},
        XorCase{"a register clocked by a parity its enable reads too",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{[](const std::vector<bool>& a) { return a[2]; }, kParity7, 0, {}, {}, {}, {}, kParity7}},
                3},
        // A sum over a parity's 8 flattened cells that cancel, a7 alone:
        // no parity left, but read over the one signal it depends on, the
        // cells go (9 cells before, 1 after).
        XorCase{"a parity's cells read so that they cancel",
                ls_test::kBarrow,
                "BW0948J68",
                8,
                {{kParity7, nullptr, 7, {}, {}, {}, {}, nullptr, {7}}},
                1},
        // Nothing depends on a class of three inputs through their parity.
        XorCase{"a majority of 7",
                ls_test::kBarrow,
                "BW0948J68",
                7,
                {{[](const std::vector<bool>& a) {
                    int n = 0;
                    for (bool b : a) n += b ? 1 : 0;
                    return n >= 4;
                  },
                  nullptr}},
                1 + 8},
        // Ridge: cells of five product terms and the XOR's second input; the
        // output the parity of an XOR cell of four inputs and a4, a5 in its
        // sum, a6 in its second input (on Barrow's and Basalt's cells of
        // three, a cell more).
        XorCase{"a parity of 7 on Ridge", ls_test::kRidge, "RG2016D24", 7, {{kParity7, nullptr}}, 2, 5},
        // A cascade of XOR cells of four inputs, each the next one's first
        // operand, for 13 inputs: 3 cells and the output's own.
        XorCase{"a parity of 13 on Ridge",
                ls_test::kRidge,
                "RG2016D24",
                13,
                {{[](const std::vector<bool>& a) { return parity(a, 0, 13); }, nullptr}},
                4,
                5},
        XorCase{"parities of 5 and 7 on Slate",
                ls_test::kSlate,
                "SL2064J68",
                7,
                {{kParity5, nullptr}, {kParity7, nullptr}},
                3,
                5},
        // The XOR of the data sum and a product of all seven in the second
        // input: the sum alone depends on no parity, the two together do.
        XorCase{"a parity of 7 split over both data inputs on Ridge",
                ls_test::kRidge,
                "RG2016D24",
                7,
                {{kParity7, nullptr, 0, {}, {0, 1, 2, 3, 4, 5, 6}}},
                2,
                5},
        // Basalt: 13 cells of the complement's 64 minterms behind the
        // pin's cell; the pin's cell the parity of a cascade of two XOR
        // cells of three inputs and a5, a6.
        XorCase{
            "a parity of 7 on Basalt", ls_test::kBasalt, "BS1064J44", 7, {{kParity7, nullptr}}, 3, 5, true},
        XorCase{"parities of 5 and 7 on Basalt",
                ls_test::kBasalt,
                "BS1064J44",
                7,
                {{kParity5, nullptr}, {kParity7, nullptr}},
                4,
                5,
                true},
        // The 13 flattened cells of the parity of a0..a4 XOR a5 AND a6,
        // read by the first pin's cell and copied into the second's with
        // a7..a14 beside (15 signals, more than a table takes, and the
        // product alone is no parity): the second reads the first's cell
        // instead, whose sum is rebuilt over a cascade of two XOR cells,
        // and the 13 cells go (15 cells before, 4 after).
        XorCase{"a parity's cells copied into a reader beside 8 more on Basalt",
                ls_test::kBasalt,
                "BS1064J44",
                15,
                {{kParityXorAnd, nullptr, 7},
                 {kParityXorAnd, nullptr, 0, {}, {}, {}, {7, 8, 9, 10, 11, 12, 13, 14}, nullptr, {}, 0}},
                4,
                5,
                true},
        // A pin's cell holds the parity of a0..a6 (rebuilt over two XOR
        // cells); a second pin's parity of a0..a8 could read that cell with
        // a7 and a8, one cell fewer than its cascade, which shares the
        // first's stages: only the trial reads it (5 cells, 4 in the trial).
        XorCase{"a parity of 9 beside a pin's parity of 7 on Basalt",
                ls_test::kBasalt,
                "BS1064J44",
                9,
                {{kParity7, nullptr}, {[](const std::vector<bool>& a) { return parity(a, 0, 9); }, nullptr}},
                5,
                5,
                true},
        XorCase{"a parity of 9 beside a pin's parity of 7 on Basalt, the pin's cell read",
                ls_test::kBasalt,
                "BS1064J44",
                9,
                {{kParity7, nullptr}, {[](const std::vector<bool>& a) { return parity(a, 0, 9); }, nullptr}},
                4,
                5,
                true,
                true},
        // The first pin's cell holds the complement; the second pin's
        // parity of a1..a8 is that cell's complement XOR a0, a7 and a8 (one
        // XOR cell of three and the pin's cell, where a cascade over the
        // eight took three and the pin's cell: 5 cells, 7 outside the
        // trial).
        XorCase{"a parity of 8 covered but for one by a pin's complemented parity of 7 on Basalt",
                ls_test::kBasalt,
                "BS1064J44",
                9,
                {{[](const std::vector<bool>& a) { return !parity(a, 0, 7); }, nullptr},
                 {[](const std::vector<bool>& a) { return parity(a, 1, 8); }, nullptr}},
                5,
                5,
                true,
                true},
        XorCase{"a majority of 7 on Basalt",
                ls_test::kBasalt,
                "BS1064J44",
                7,
                {{[](const std::vector<bool>& a) {
                    int n = 0;
                    for (bool b : a) n += b ? 1 : 0;
                    return n >= 4;
                  },
                  nullptr}},
                1 + 13,
                5,
                true}),
    [](const ::testing::TestParamInfo<XorCase>& i) { return "case" + std::to_string(i.index); });

}  // namespace
