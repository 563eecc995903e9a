// The operands of parities kept as buffers on parts with shareable
// expanders: which gates become SOFT buffers (a table of small designs on
// Slate, Ridge, Basalt and Barrow), and that a design's outputs keep their
// logic through the whole calculation when they do.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

// A design of one output: its gates, the input pins, the gates expected to
// become buffers.
struct Design {
  std::vector<std::int32_t> in;
  std::int32_t out = 0, data = 0;
  std::vector<std::int32_t> kept;
};

// A chain of two-input gates of `type` over the inputs from `first`.
std::int32_t chain(int type, const std::vector<std::int32_t>& in, std::size_t first, std::size_t count) {
  std::int32_t g = in[first];
  for (std::size_t k = first + 1; k < first + count; ++k) g = make_gate(type, {g, in[k]});
  return g;
}

struct Case {
  const char* name;
  int family;
  // Builds the design on 12 inputs; fills the gates expected kept.
  std::function<void(Design*)> build;
};

// x ^ (i0 # i1 # i2 # i3) ^ y ^ !(i4 & i5 & i6 & i7): flattened, 50
// product terms; over the two gates as signals, 8.
void parity_of_wide_gates(Design* d) {
  const std::int32_t wide_or = chain(DBRT_OR2, d->in, 0, 4);
  const std::int32_t nand = make_gate(DBRT_NAND4, {d->in[4], d->in[5], d->in[6], d->in[7]});
  const std::int32_t t = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[8], wide_or}), d->in[9]});
  d->data = make_gate(DBRT_XOR, {t, nand});
  d->kept = {wide_or, nand};
}

const Case kCases[] = {
    {"operands of a parity, Slate", ls_test::kSlate, parity_of_wide_gates},
    {"operands of a parity, Ridge", ls_test::kRidge, parity_of_wide_gates},
    {"operands of a parity, Basalt", ls_test::kBasalt, parity_of_wide_gates},
    // Barrow opens cells into their readers instead.
    {"operands of a parity, Barrow", ls_test::kBarrow,
     [](Design* d) {
       parity_of_wide_gates(d);
       d->kept.clear();
     }},
    // x ^ (a & b) ^ y: 6 product terms flattened, a buffer would cost more.
    {"a parity of a small AND", ls_test::kSlate,
     [](Design* d) {
       const std::int32_t a = make_gate(DBRT_AND2, {d->in[0], d->in[1]});
       d->data = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[8], a}), d->in[9]});
     }},
    // (i0 ^ ... ^ i5) # i6: the parity's 32 product terms copied into the OR.
    {"a parity of six under an OR", ls_test::kSlate,
     [](Design* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 6);
       d->data = make_gate(DBRT_OR2, {p, d->in[6]});
       d->kept = {p};
     }},
    // Through an inverter: !(i0 ^ ... ^ i5) & i6.
    {"an inverted parity of six under an AND", ls_test::kBasalt,
     [](Design* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 6);
       d->data = make_gate(DBRT_AND2, {make_gate(DBRT_NOT, {p}), d->in[6]});
       d->kept = {p};
     }},
    // A parity of three (4 product terms) fits a macrocell.
    {"a parity of three under an OR", ls_test::kSlate,
     [](Design* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 3);
       d->data = make_gate(DBRT_OR2, {p, d->in[6]});
     }},
    // A parity of six read by the output alone is a cell already.
    {"a parity of six alone", ls_test::kSlate, [](Design* d) { d->data = chain(DBRT_XOR, d->in, 0, 6); }},
};

Design build(const Case& c) {
  Design d;
  for (int k = 0; k < 12; ++k) d.in.push_back(ls_test::make_input());
  c.build(&d);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  return d;
}

class XorOperands : public ls_test::Run, public ::testing::WithParamInterface<Case> {
 protected:
  XorOperands() : Run(GetParam().family) {}
};

TEST_P(XorOperands, WideOperandsBecomeBuffersAndTheLogicStays) {
  Design done = build(GetParam());
  // The same design again, its output a wire, which the calculation
  // leaves (its gates get their buffers too, which keep its logic).
  Design source = build(GetParam());
  db_change_type(source.out, DBRT_WIRE);
  begin();
  ls_can_do_auto_soft_insert = 1;
  std::set<std::int32_t> kept(done.kept.begin(), done.kept.end());
  kept.insert(source.kept.begin(), source.kept.end());
  EXPECT_EQ(ls_keep_xor_operands(), static_cast<int>(kept.size()));
  std::set<std::int32_t> softs;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_SOFT)) != 0;) softs.insert(id);
  EXPECT_EQ(softs, kept);
  EXPECT_EQ(ls_keep_xor_operands(), 0) << "a second run finds nothing left";
  ls_calc_all_equations();
  ls_process();
  ls_can_do_auto_soft_insert = 0;
  ls_test::expect_equal(
      done.in, "output", [&](ls_oracle::Evaluator& ev) { return ls_oracle::pair(ev, done.out); },
      [&](ls_oracle::Evaluator& ev) {
        ls_oracle::Evaluator src(source.in);
        for (std::size_t k = 0; k < done.in.size(); ++k) src.set_input(k, ev.value(done.in[k]));
        return src.value(source.data);
      });
}

INSTANTIATE_TEST_SUITE_P(Cases, XorOperands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// A project that forbids automatic buffers gets none.
class XorOperandsForbidden : public ls_test::Run {
 protected:
  XorOperandsForbidden() : Run(ls_test::kSlate) {}
};

TEST_F(XorOperandsForbidden, NoBufferWhereAutomaticBuffersAreOff) {
  Design d = build(kCases[0]);
  begin();
  ls_can_do_auto_soft_insert = 0;
  EXPECT_EQ(ls_keep_xor_operands(), 0);
  EXPECT_EQ(db_find_next_record(0, DBRT_SOFT), 0);
}

}  // namespace
