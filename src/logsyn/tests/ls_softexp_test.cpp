// SOFT buffers as shareable expanders on a part whose macrocells share
// them: a buffer whose value is one product term's complement, or one
// literal, goes where every product term that reads it (an expander's
// included) takes that value, the outputs compute what they computed, a
// buffer that some reader cannot take stays read everywhere, and a new
// expander is made only within the share of the design's macrocells that
// the part's expanders make.

#include <functional>
#include <set>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;
using ls_test::make_input;

constexpr int kInputs = 6;

// A product term's factor naming a SOFT buffer, or an expander of the
// product term with `factors`.
struct Factor {
  bool soft = false;  // the buffer (signed by `sign`)
  int sign = 1;
  int input = -1;  // else input k (signed by `sign`)
};

// The buffer's logic: one product term over inputs, XOR VCC (its
// complement) or XOR GND.
struct Buffer {
  std::vector<int> term;  // signed input numbers, 1-based
  bool against_vcc;
};

// The readers: each output is one product term of factors, or the
// complement of one (an expander read by the output).
struct Reader {
  std::vector<Factor> factors;
  bool as_expander;
};

std::int32_t signed_input(const std::vector<std::int32_t>& in, int k) {
  return k > 0 ? in[k - 1] : -in[-k - 1];
}

// One buffer and the outputs that read it.
struct Built {
  std::int32_t soft = 0;
  std::vector<std::int32_t> outs;
};

// Every product term of the equation sorted and entered in the run's hash
// table, as synthesis keeps them.
std::int32_t hashed(std::int32_t eq) {
  for (const std::int32_t* p = ls_dbeq_pterms(eq); *p != 0; ++p) {
    ls_sort_factor(*p);
    ls_add_pterm_to_hash_table(*p);
  }
  return eq;
}

class SoftsAsExpanders : public ls_test::Run {
 protected:
  explicit SoftsAsExpanders(int family = ls_test::kRidge) : Run(family) {}

  void SetUp() override {
    Run::SetUp();
    begin();
    for (int k = 0; k < kInputs; ++k) in_.push_back(make_input());
  }

  Built build(const Buffer& buffer, const std::vector<Reader>& readers) {
    Built b;
    b.soft = make_gate(DBRT_SOFT, {0, 0});
    std::vector<std::int32_t> logic;
    for (int k : buffer.term) logic.push_back(signed_input(in_, k));
    ls_source(b.soft, 0) = hashed(make_db_equation({logic}));
    ls_source(b.soft, 1) = hashed(make_db_equation({{buffer.against_vcc ? DB_VCC_ID : DB_GND_ID}}));
    for (const Reader& r : readers) {
      std::vector<std::int32_t> factors;
      for (const Factor& f : r.factors)
        factors.push_back(f.soft ? f.sign * b.soft : signed_input(in_, f.sign * f.input));
      std::int32_t eq = hashed(make_db_equation({factors}));
      if (r.as_expander) eq = hashed(make_db_equation({{-ls_dbeq_pterms(eq)[0], in_[kInputs - 1]}}));
      b.outs.push_back(make_gate(DBRT_OUTPUT, {eq}));
    }
    return b;
  }

  // The outputs' values over every assignment of the inputs.
  std::vector<bool> table(const Built& b) {
    std::vector<bool> t;
    ls_oracle::Evaluator ev(in_);
    for (std::uint64_t bits = 0; bits < (1u << kInputs); ++bits) {
      ev.set_bits(bits);
      for (std::int32_t o : b.outs) t.push_back(ls_oracle::pair(ev, o));
    }
    EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
    return t;
  }

  // Whether a product term the outputs reach reads the buffer.
  static bool buffer_read(const Built& b) {
    std::set<std::int32_t> seen;
    std::function<bool(std::int32_t)> term = [&](std::int32_t p) {
      if (!seen.insert(p).second) return false;
      for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) {
        if (DB_ABS(*f) == b.soft) return true;
        if (DB_ABS(*f) > 1 && ls_record_type(*f) == DBRT_PTERM && term(DB_ABS(*f))) return true;
      }
      return false;
    };
    for (std::int32_t o : b.outs)
      for (const std::int32_t* p = ls_dbeq_pterms(ls_source(o, 0)); *p != 0; ++p)
        if (term(*p)) return true;
    return false;
  }

  std::vector<std::int32_t> in_;
};

Factor soft(int sign = 1) { return {true, sign, -1}; }
Factor input(int k) { return {false, k > 0 ? 1 : -1, k > 0 ? k : -k}; }

struct Case {
  const char* what;
  Buffer buffer;
  std::vector<Reader> readers;
  bool replaced;
};

TEST_F(SoftsAsExpanders, ABufferGoesWhereEveryReaderTakesItsValue) {
  const Buffer keep{{1, -2}, true};  // !(i1 & !i2): a comparison's keep term
  const Buffer inverter{{3}, true};  // !i3
  // clang-format off
  const Case cases[] = {
      {"read in a sum and in an expander", keep, {{{soft(), input(3)}, false}, {{soft(), input(4)}, true}}, true},
      {"read complemented (the term itself)", keep,
       {{{soft(), input(3)}, false}, {{soft(-1), input(4)}, false}}, false},
      {"one literal, read both ways", inverter, {{{soft(), input(1)}, false}, {{soft(-1), input(2)}, true}}, true},
      {"one literal beside its complement", inverter,
       {{{soft(), input(3)}, false}, {{soft(), input(2)}, false}}, false},
      {"a product term against GND", {{1, -2}, false}, {{{soft(), input(3)}, false}}, false},
  };
  // clang-format on
  std::vector<Built> built;
  std::vector<std::vector<bool>> before;
  int replaced = 0;
  for (const Case& c : cases) {
    built.push_back(build(c.buffer, c.readers));
    before.push_back(table(built.back()));
    replaced += c.replaced ? 1 : 0;
  }
  EXPECT_EQ(ls_softs_as_expanders(), replaced);
  for (std::size_t k = 0; k < built.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(table(built[k]), before[k]) << "the outputs compute what they computed";
    EXPECT_EQ(buffer_read(built[k]), !cases[k].replaced);
  }
  EXPECT_EQ(ls_test::count_reported(LS_I_NOT_IN_BUCKET), 0) << "the rewritten terms moved in the hash table";
}

// Where the design's expanders already fill the share of its macrocells
// that the part's expanders make, a buffer that would take a new expander
// stays (a part that holds the design may have no expander left for it),
// and one of a literal still goes.
TEST_F(SoftsAsExpanders, ABufferStaysWhereTheDesignsExpandersFillTheirShare) {
  using Terms = std::vector<std::vector<int>>;
  for (const Terms& crowd : {Terms{{3, 4}, {3, -4}, {-3, 4}}, Terms{{-3, 5}, {5, 6}, {-5, 6}}}) {
    std::vector<std::int32_t> expanders;
    for (const std::vector<int>& term : crowd) {
      std::vector<std::int32_t> factors;
      for (int k : term) factors.push_back(signed_input(in_, k));
      expanders.push_back(-ls_dbeq_pterms(hashed(make_db_equation({factors})))[0]);
    }
    make_gate(DBRT_OUTPUT, {hashed(make_db_equation({expanders}))});
  }
  Built kept = build({{1, -2}, true}, {{{soft(), input(3)}, false}});
  Built literal = build({{3}, true}, {{{soft(), input(1)}, false}});
  const std::vector<bool> before = table(kept);
  EXPECT_EQ(ls_softs_as_expanders(), 1);
  EXPECT_TRUE(buffer_read(kept));
  EXPECT_EQ(table(kept), before);
  EXPECT_FALSE(buffer_read(literal));
}

class SoftsOnBarrow : public SoftsAsExpanders {
 protected:
  SoftsOnBarrow() : SoftsAsExpanders(ls_test::kBarrow) {}
};

TEST_F(SoftsOnBarrow, ABufferStaysWhereAnExpanderTakesAMacrocell) {
  Built b = build({{1, -2}, true}, {{{soft(), input(3)}, false}});
  EXPECT_EQ(ls_softs_as_expanders(), 0);
  EXPECT_TRUE(buffer_read(b));
}

}  // namespace
