// Sums that are 0 through a cell of one product term: a product term that
// reads the cell's complement beside every literal of the cell's term, or
// the cell beside a literal opposite to one of them, or an expander beside
// every literal of its term, is 0, and a sum of such terms alone becomes
// GND; a sum with any other term keeps every term (the form of a parity
// stays); the outputs compute what they computed.  A cell that is not one
// product term (it reads itself, it sums two terms) is taken for a free
// signal as before.

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;
using ls_test::make_input;

constexpr int kSopInputs = 5;

// A factor of a reader's product term: input k (signed, 1-based), the
// cell (signed by `sign`), or the expander of the cell's product term.
struct SopFactor {
  enum Kind { kInput, kCell, kExpander } kind;
  int sign_or_input;
};
SopFactor in(int k) { return {SopFactor::kInput, k}; }
SopFactor cell(int sign = 1) { return {SopFactor::kCell, sign}; }
SopFactor expander() { return {SopFactor::kExpander, -1}; }

struct SopCase {
  const char* what;
  bool against_vcc;                        // the cell computes its term's complement
  std::vector<std::vector<SopFactor>> terms;  // the reader's sum of products
  bool gnd;                                // the sum becomes GND
};

class ZeroTerms : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    for (int k = 0; k < kSopInputs; ++k) in_.push_back(make_input());
  }

  std::int32_t signed_input(int k) const { return k > 0 ? in_[k - 1] : -in_[-k - 1]; }

  // A combinational cell of the product term i1 & !i2, XOR GND or VCC.
  std::int32_t make_cell(bool against_vcc) {
    std::int32_t c = make_gate(DBRT_MCELL, {0, 0});
    ls_source(c, 0) = make_db_equation({{in_[0], -in_[1]}});
    ls_source(c, 1) = make_db_equation({{against_vcc ? DB_VCC_ID : DB_GND_ID}});
    return c;
  }

  // An output reading the sum of the given terms, its equation collected
  // as a pass collects it.
  std::int32_t make_reader(std::int32_t c, const std::vector<std::vector<SopFactor>>& terms) {
    const std::int32_t p = ls_dbeq_pterms(ls_source(c, 0))[0];
    std::vector<std::vector<std::int32_t>> sum;
    for (const auto& t : terms) {
      std::vector<std::int32_t> factors;
      for (const SopFactor& f : t) {
        if (f.kind == SopFactor::kInput) factors.push_back(signed_input(f.sign_or_input));
        if (f.kind == SopFactor::kCell) factors.push_back(f.sign_or_input * c);
        if (f.kind == SopFactor::kExpander) factors.push_back(-p);
      }
      sum.push_back(factors);
    }
    std::int32_t eq = make_db_equation(sum);
    db_ptr(eq)->flags |= LS_FLAG_COLLECTED;
    return make_gate(DBRT_OUTPUT, {eq});
  }

  std::vector<bool> table(std::int32_t out) {
    std::vector<bool> t;
    ls_oracle::Evaluator ev(in_);
    for (std::uint64_t bits = 0; bits < (1u << kSopInputs); ++bits) {
      ev.set_bits(bits);
      t.push_back(ls_oracle::pair(ev, out));
    }
    EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
    return t;
  }

  static int terms_left(std::int32_t out) {
    const std::int32_t eq = ls_source(out, 0);
    const std::int32_t p = ls_dbeq_pterms(eq)[0];
    if (ls_dbeq(eq)->count == 2 && p == ls_pterm_gnd_id) return 0;
    return ls_dbeq(eq)->count - 1;
  }

  std::vector<std::int32_t> in_;
};

TEST_F(ZeroTerms, ASumOfTermsThatACellOfOneTermMakesZeroIsGnd) {
  // clang-format off
  const SopCase cases[] = {
      {"the cell's complement beside all its literals", false, {{cell(-1), in(1), in(-2), in(3)}}, true},
      {"that and the cell beside an opposite literal", false, {{cell(-1), in(1), in(-2)}, {cell(), in(2), in(4)}}, true},
      {"a zero term beside another term", false, {{cell(-1), in(1), in(-2)}, {in(3), in(4)}}, false},
      {"the cell's complement beside all but one of its literals", false, {{cell(-1), in(1), in(3)}}, false},
      {"the cell beside its own literals", false, {{cell(), in(1), in(4)}}, false},
      {"the expander beside all its term's literals", false, {{expander(), in(1), in(-2), in(3)}}, true},
      {"the expander beside all but one", false, {{expander(), in(-2), in(5)}}, false},
      {"a cell against VCC read true beside all its literals", true, {{cell(), in(1), in(-2)}}, true},
      {"a cell against VCC read complemented beside an opposite literal", true, {{cell(-1), in(2)}}, true},
  };
  // clang-format on
  std::vector<std::int32_t> outs;
  std::vector<std::vector<bool>> before;
  std::vector<int> terms;
  int gnd = 0;
  for (const SopCase& c : cases) {
    outs.push_back(make_reader(make_cell(c.against_vcc), c.terms));
    before.push_back(table(outs.back()));
    terms.push_back(static_cast<int>(c.terms.size()));
    gnd += c.gnd ? 1 : 0;
  }
  EXPECT_EQ(ls_zero_sums_to_gnd(), gnd);
  for (std::size_t k = 0; k < outs.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(terms_left(outs[k]), cases[k].gnd ? 0 : terms[k]);
    EXPECT_EQ(table(outs[k]), before[k]) << "the output computes what it computed";
  }
}

TEST_F(ZeroTerms, ACellThatIsNotOneTermIsAFreeSignal) {
  // A cell whose term reads the cell itself (a latch built as feedback).
  std::int32_t fed_back = make_cell(false);
  ls_source(fed_back, 0) = make_db_equation({{in_[0], -in_[1], fed_back}});
  // A cell of two product terms, the first i1 & !i2.
  std::int32_t two_terms = make_cell(false);
  ls_source(two_terms, 0) = make_db_equation({{in_[0], -in_[1]}, {in_[4]}});
  const std::vector<std::vector<SopFactor>> zero_if_one_term = {{cell(-1), in(1), in(-2)}, {cell(), in(-1)}};
  std::int32_t a = make_reader(fed_back, zero_if_one_term);
  std::int32_t b = make_reader(two_terms, zero_if_one_term);
  // A reader that is not collected is not looked at.
  std::int32_t c = make_reader(make_cell(false), zero_if_one_term);
  db_ptr(ls_source(c, 0))->flags &= ~LS_FLAG_COLLECTED;
  EXPECT_EQ(ls_zero_sums_to_gnd(), 0);
  for (std::int32_t out : {a, b, c}) EXPECT_EQ(terms_left(out), 2);
}

}  // namespace
