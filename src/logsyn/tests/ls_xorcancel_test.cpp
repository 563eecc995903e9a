// Parity trees whose operands cancel: which trees are rewritten, how many
// operands the rewritten tree reads, that every output keeps its function,
// and that where the rewrite is not allowed the trees are counted and left (a table of small designs on
// Ridge, and one on a look-up-table part, which the pass leaves).

#include <functional>
#include <string>
#include <vector>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

std::int32_t x(std::int32_t a, std::int32_t b) { return make_gate(DBRT_XOR, {a, b}); }
std::int32_t xn(std::int32_t a, std::int32_t b) { return make_gate(DBRT_XNOR, {a, b}); }
std::int32_t no(std::int32_t a) { return make_gate(DBRT_NOT, {a}); }
std::int32_t wire(std::int32_t a) { return make_gate(DBRT_WIRE, {a}); }

// A design: its outputs' data gates and, for each, the inputs (by index)
// whose parity it computes and whether it is inverted.
struct Parity {
  std::vector<int> of;
  bool inverted = false;
};
struct Design {
  std::vector<std::int32_t> in;
  std::vector<std::int32_t> data;
  std::vector<Parity> wanted;
};

struct XorCancelCase {
  const char* name;
  std::function<void(Design*)> build;
  int rewritten;  // trees the pass rewrites
  // The operands the first output's tree reads afterwards, through the XOR
  // gates only it reads (0: not counted).
  std::size_t operands = 0;
  int family = ls_test::kRidge;
};
void PrintTo(const XorCancelCase& c, std::ostream* os) { *os << c.name; }

// The operands of the tree at id through XOR, NOT and WIRE gates that no
// other output's tree names (`shared`).
std::size_t operands_of(std::int32_t id, const std::vector<std::int32_t>& shared) {
  const std::int32_t r = DB_ABS(id);
  if (r < DB_FIRST_ID) return 0;
  for (std::int32_t s : shared)
    if (s == r) return 1;
  const int type = ls_record_type(r);
  if (type == DBRT_NOT || type == DBRT_WIRE) return operands_of(ls_source(r, 0), shared);
  if (type != DBRT_XOR && type != DBRT_XNOR) return 1;
  return operands_of(ls_source(r, 0), shared) + operands_of(ls_source(r, 1), shared);
}

class XorOperandsCancel : public ls_test::Run, public ::testing::WithParamInterface<XorCancelCase> {
 protected:
  XorOperandsCancel() : Run(GetParam().family) {}
};

TEST_P(XorOperandsCancel, TreesAreRewrittenOverTheOperandsLeft) {
  const XorCancelCase& c = GetParam();
  Design d;
  for (int k = 0; k < 8; ++k) d.in.push_back(ls_test::make_input());
  c.build(&d);
  for (std::int32_t g : d.data) make_gate(DBRT_OUTPUT, {g});
  begin();
  const std::vector<std::int32_t> shared(d.data.begin() + 1, d.data.end());
  // Not allowed, the pass counts the trees it would rewrite and leaves them.
  const std::size_t written = operands_of(d.data[0], shared);
  EXPECT_EQ(ls_cancel_xor_operands(), 0);
  EXPECT_EQ(ls_xor_cancel_trees_possible, c.rewritten);
  EXPECT_EQ(operands_of(d.data[0], shared), written);
  ls_allow_xor_cancel(true);
  EXPECT_EQ(ls_cancel_xor_operands(), c.rewritten);
  ls_allow_xor_cancel(false);
  if (c.operands != 0) EXPECT_EQ(operands_of(d.data[0], shared), c.operands);
  for (std::size_t k = 0; k < d.data.size(); ++k) {
    const Parity p = d.wanted[k];
    ls_test::expect_equal(
        d.in, "output " + std::to_string(k), [&](ls_oracle::Evaluator& ev) { return ev.value(d.data[k]); },
        [&](ls_oracle::Evaluator& ev) {
          bool v = p.inverted;
          for (int i : p.of) v = v != ev.value(d.in[i]);
          return v;
        });
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XorOperandsCancel,
    ::testing::Values(
        // i0 ^ i1 ^ i2 ^ i1: i1 cancels.
        XorCancelCase{"repeated_signal",
                      [](Design* d) {
                        d->data = {x(x(x(d->in[0], d->in[1]), d->in[2]), d->in[1])};
                        d->wanted = {{{0, 2}}};
                      },
                      1, 2},
        // i0 ^ i1 ^ i2 ^ !i1 ^ i3: i1 and its complement leave an inversion.
        XorCancelCase{"signal_and_its_complement",
                      [](Design* d) {
                        d->data = {x(x(x(x(d->in[0], d->in[1]), d->in[2]), no(d->in[1])), d->in[3])};
                        d->wanted = {{{0, 2, 3}, true}};
                      },
                      1, 3},
        // !((i0 ^ w) ^ (i1 ^ i2)) with w a wire of i1, through an XNOR.
        XorCancelCase{"alias_through_xnor",
                      [](Design* d) {
                        d->data = {xn(x(d->in[0], wire(d->in[1])), x(d->in[1], d->in[2]))};
                        d->wanted = {{{0, 2}, true}};
                      },
                      1, 2},
        // An XNOR tree read inverted whose operand is a complement:
        // !(!(i0 ^ i1 ^ !i3) ^ i3 ^ i2) is i0 ^ i1 ^ i2.
        XorCancelCase{"inversions_fold",
                      [](Design* d) {
                        d->data = {x(x(no(xn(x(d->in[0], d->in[1]), no(d->in[3]))), d->in[3]), no(d->in[2]))};
                        d->wanted = {{{0, 1, 2}}};
                      },
                      1, 3},
        // q = i0 ^ i1 ^ i2 ^ i3, read by an output of its own; q ^ i1 ^ i2
        // ^ i3 ^ i4 is read through q as i0 ^ i4, and q stays.
        XorCancelCase{"shared_parity_read_through",
                      [](Design* d) {
                        const std::int32_t q = x(x(x(d->in[0], d->in[1]), d->in[2]), d->in[3]);
                        d->data = {x(x(x(x(q, d->in[1]), d->in[2]), d->in[3]), d->in[4]), q};
                        d->wanted = {{{0, 4}}, {{0, 1, 2, 3}}};
                      },
                      1, 2},
        // q ^ i4 ^ i0: through q it would read four operands, not three;
        // left as it is.
        XorCancelCase{"shared_parity_kept_where_narrower",
                      [](Design* d) {
                        const std::int32_t q = x(x(x(d->in[0], d->in[1]), d->in[2]), d->in[3]);
                        d->data = {x(x(q, d->in[4]), d->in[0]), q};
                        d->wanted = {{{1, 2, 3, 4}}, {{0, 1, 2, 3}}};
                      },
                      0, 3},
        // q = i0 ^ i1 ^ i2, read by an output of its own; i3 ^ i0 ^ i1 ^
        // i4 ^ i2, written flat, reads q's gate: q ^ i3 ^ i4.
        XorCancelCase{"flat_parity_reads_a_shared_one",
                      [](Design* d) {
                        const std::int32_t q = x(x(d->in[0], d->in[1]), d->in[2]);
                        d->data = {x(x(x(x(d->in[3], d->in[0]), d->in[1]), d->in[4]), d->in[2]), q};
                        d->wanted = {{{0, 1, 2, 3, 4}}, {{0, 1, 2}}};
                      },
                      1, 3},
        // Nothing cancels.
        XorCancelCase{"no_repeats",
                      [](Design* d) {
                        d->data = {x(x(d->in[0], d->in[1]), d->in[2])};
                        d->wanted = {{{0, 1, 2}}};
                      },
                      0, 3},
        // VCC as an operand is an inversion: i0 ^ VCC ^ i1 ^ i2 ^ i1.
        XorCancelCase{"constant_operand",
                      [](Design* d) {
                        d->data = {x(x(x(x(d->in[0], DB_VCC_ID), d->in[1]), d->in[2]), d->in[1])};
                        d->wanted = {{{0, 2}, true}};
                      },
                      1, 2},
        // A tree left with one signal or none stays as written.
        XorCancelCase{"one_signal_left",
                      [](Design* d) {
                        d->data = {x(x(d->in[0], d->in[1]), d->in[1]), x(d->in[2], no(d->in[2]))};
                        d->wanted = {{{0}}, {{}, true}};
                      },
                      0},
        // A look-up-table part takes another synthesis.
        XorCancelCase{"lut_part",
                      [](Design* d) {
                        d->data = {x(x(x(d->in[0], d->in[1]), d->in[2]), d->in[1])};
                        d->wanted = {{{0, 2}}};
                      },
                      0, 4, ls_test::kLoom}),
    [](const ::testing::TestParamInfo<XorCancelCase>& i) { return std::string(i.param.name); });

}  // namespace
