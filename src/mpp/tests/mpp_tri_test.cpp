// An output pin whose enable is logic cannot be a global cell of the
// 48-macrocell Barrow part, so only its own LAB reads its feedback.  Where
// more cells read its logic than a LAB holds beside it, or registers of
// two clocks do, the logic (a register with its clock and name) moves into
// a buried cell that the readers and the pin read; otherwise (few readers, a constant enable, a
// bidirectional pin, a part whose cells reach every LAB, a part the new
// cell would overfill) the design is left exactly as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpp/mpp_internal.h"
#include "primsyn/ps.h"
#include "mpp_testenv.h"

namespace {

struct TriCase {
  const char* what;
  int family;
  const char* part;
  int readers;
  bool registers;      // the readers are registers, half on a second clock
  bool constant_oe;    // the pin's enable is VCC
  bool bidirectional;  // the pin is bidirectional
  int fillers;         // more cells reading nothing of the pin
  bool split;
  bool registered = false;  // the pin's macrocell holds a register (on clk0)
  int kind = DBRT_DFF;      // the register's kind
};

void PrintTo(const TriCase& c, std::ostream* os) { *os << c.what; }

class MppTri : public mpp_test::Env, public ::testing::WithParamInterface<TriCase> {
 public:
  MppTri() : Env(GetParam().family) {}
  void SetUp() override {
    Env::SetUp();
    part(GetParam().part, "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }

  bool reads(std::int32_t r, std::int32_t cell) {
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      const std::int32_t e = DB_ABS(R(r)->input_eqs[k]);
      if (e <= 1 || !mpp_is_type(e, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(e); *t != 0; ++t)
        for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f)
          if (DB_ABS(*f) == cell) return true;
    }
    return false;
  }
};

TEST_P(MppTri, ALogicEnabledOutputReadBeyondItsLabGetsItsLogicInABuriedCell) {
  const TriCase& c = GetParam();
  const std::int32_t a = pin_cell("a", RDFPIN | RDFINP), b = pin_cell("b", RDFPIN | RDFINP),
                     oe = pin_cell("oe", RDFPIN | RDFINP);
  const std::int32_t clk0 = pin_cell("clk0", RDFPIN | RDFINP | RDFCLK),
                     clk1 = pin_cell("clk1", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t t = pin_cell("t", RDFPIN | RDFOUT | RDFMC | (c.registered ? RDFSYN : RDFCOM) |
                                      (c.bidirectional ? RDFIO | RDFINP : 0u) | 0x400u);
  const std::int32_t reg = db_malloc_record(c.kind, sizeof(db_node));
  const std::int32_t clock = eq({{clk0}});
  R(t)->resource = DBRT_OUTPUT;
  if (c.registered) {
    R(t)->resource = c.kind;
    R(t)->input_eqs[2] = clock;
    R(t)->reg_id = reg;
    db_rec<db_node>(reg)->rdf_id = t;
  }
  const std::int32_t data = eq({{a, -b}, {-a, b}});
  R(t)->input_eqs[0] = data;
  R(t)->input_eqs[1] = mpp_vcc_eq;  // the sum inverted
  R(t)->input_eqs[10] = c.constant_oe ? mpp_vcc_eq : eq({{oe}});
  std::vector<std::int32_t> readers;
  for (int k = 0; k < c.readers; ++k) {
    const std::int32_t in = pin_cell("i" + std::to_string(k), RDFPIN | RDFINP);
    const std::int32_t r =
        rdf(("r" + std::to_string(k)).c_str(), RDFAUTO | RDFMC | (c.registers ? RDFSYN : RDFCOM));
    R(r)->input_eqs[0] = eq({{-t, in}, {t, -in}});
    R(r)->input_eqs[1] = mpp_gnd_eq;
    R(r)->input_eqs[10] = mpp_gnd_eq;
    if (c.registers) R(r)->input_eqs[2] = eq({{k % 2 == 0 ? clk0 : clk1}});
    readers.push_back(r);
  }
  for (int k = 0; k < c.fillers; ++k) {
    const std::int32_t f = rdf(("f" + std::to_string(k)).c_str(), RDFAUTO | RDFMC | RDFCOM);
    R(f)->input_eqs[0] = eq({{a, b}});
    R(f)->input_eqs[1] = mpp_gnd_eq;
  }
  const std::int32_t enable = R(t)->input_eqs[10];
  auto cells = [&] {
    int n = 0;
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) n += (R(r)->rdf_bits & RDFMC) != 0;
    return n;
  };
  const int before = cells();
  EXPECT_EQ(mpp_preprocess_split_enabled_outputs(), c.split ? 1 : 0);
  EXPECT_EQ(cells(), before + (c.split ? 1 : 0));
  EXPECT_EQ(R(t)->input_eqs[10], enable);
  if (!c.split) {
    EXPECT_EQ(R(t)->input_eqs[0], data);
    EXPECT_EQ(R(t)->input_eqs[1], mpp_vcc_eq);
    for (std::int32_t r : readers) EXPECT_TRUE(reads(r, t));
    return;
  }
  // The pin's sum is the new cell alone, true; the cell has the pin's sum
  // and its inversion; every reader reads the cell and not the pin.
  const std::int32_t* terms = mpp_eq_terms(R(t)->input_eqs[0]);
  ASSERT_NE(terms[0], 0);
  ASSERT_EQ(terms[1], 0);
  const std::int32_t* f = mpp_factors(terms[0]);
  ASSERT_NE(f[0], 0);
  ASSERT_EQ(f[1], 0);
  const std::int32_t x = f[0];
  ASSERT_GT(x, 1);
  EXPECT_NE(x, t);
  EXPECT_EQ(R(t)->input_eqs[1], mpp_gnd_eq);
  EXPECT_EQ(R(t)->rdf_bits & 0x400u, 0u);
  EXPECT_EQ(R(x)->input_eqs[0], data);
  EXPECT_EQ(R(x)->input_eqs[1], mpp_vcc_eq);
  EXPECT_NE(R(x)->rdf_bits & 0x400u, 0u);
  EXPECT_EQ(R(x)->rdf_bits & RDFPIN, 0u);
  // A register goes with its clock, its kind and its name; the pin is
  // left a combinational output.
  EXPECT_EQ(R(x)->input_eqs[2], c.registered ? clock : 0);
  EXPECT_EQ(R(x)->rdf_bits & (RDFSYN | RDFCOM), c.registered ? RDFSYN : RDFCOM);
  EXPECT_EQ(R(t)->rdf_bits & (RDFSYN | RDFCOM), RDFCOM);
  EXPECT_EQ(R(t)->input_eqs[2], 0);
  if (c.registered) {
    EXPECT_EQ(R(x)->reg_id, reg);
    EXPECT_EQ(R(t)->reg_id, 0);
    EXPECT_EQ(db_rec<db_node>(reg)->rdf_id, x);
    EXPECT_EQ(R(x)->resource, c.kind);
    EXPECT_EQ(R(t)->resource, DBRT_OUTPUT);
  }
  for (std::int32_t r : readers) {
    EXPECT_FALSE(reads(r, t)) << R(r)->auto_pin_name;
    EXPECT_TRUE(reads(r, x)) << R(r)->auto_pin_name;
  }
}

// A register that NOT-gate push-back inverted into the pin's macrocell
// holds the complement of the design's register and powers up high.  In
// its buried cell it is held true again where its data can be complemented
// by the constant on its second XOR input and it has no clear, preset or
// toggle: the pin and every reader then read the cell's complement.
// Otherwise the cell keeps the inversion and its mark (which the report
// names with push-back), and the pin, which no longer holds a register,
// loses the mark.
class MppTriInverted : public mpp_test::Env {
 public:
  MppTriInverted() : Env(ls_test::kBarrow) {}
  // An empty design on BW0948J68.
  void start() {
    fresh_database();
    part("BW0948J68", "top");
    mpp_gnd_eq = eq({{DB_GND_ID}});
    mpp_vcc_eq = eq({{DB_VCC_ID}});
  }
  // The only factor of r's slot-0 sum that names `cell` or its complement.
  std::int32_t factor_of(std::int32_t r, std::int32_t cell) {
    std::int32_t found = 0;
    for (const std::int32_t* t = mpp_eq_terms(R(r)->input_eqs[0]); *t != 0; ++t)
      for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f)
        if (DB_ABS(*f) == cell) found = *f;
    return found;
  }
};

TEST_F(MppTriInverted, ARegisterInvertedInTheEnabledPinIsHeldTrueWhereItCanBe) {
  enum Extra { kNone, kClear, kToggle };
  struct Row {
    const char* what;
    int kind;
    Extra extra;
    bool second_vcc;  // the data inverted on the second XOR input before
    bool held_true;
  };
  for (const Row& k : {Row{"data through VCC", DBRT_DFF, kNone, true, true},
                       Row{"data through GND", DBRT_DFF, kNone, false, true},
                       Row{"a latch", DBRT_LATCH, kNone, true, true},
                       // The clear would become a preset, which Barrow lacks.
                       Row{"a clear from logic", DBRT_DFF, kClear, true, false},
                       Row{"a toggle", DBRT_TFF, kToggle, false, false}}) {
    SCOPED_TRACE(k.what);
    start();
    const std::int32_t a = pin_cell("a", RDFPIN | RDFINP), b = pin_cell("b", RDFPIN | RDFINP),
                       oe = pin_cell("oe", RDFPIN | RDFINP), clk = pin_cell("clk", RDFPIN | RDFINP | RDFCLK);
    const std::int32_t t = pin_cell("t", RDFPIN | RDFOUT | RDFMC | RDFSYN | RDFWLINV |
                                            (k.second_vcc ? RDFXORINV : 0u) | (k.extra == kToggle ? RDFTOGGLE : 0u));
    const std::int32_t reg = db_malloc_record(k.kind, sizeof(db_node));
    R(t)->resource = k.kind;
    R(t)->reg_id = reg;
    db_rec<db_node>(reg)->rdf_id = -t;
    const std::int32_t data = eq({{a, -b}, {-a, t}});
    R(t)->input_eqs[0] = data;
    R(t)->input_eqs[1] = k.second_vcc ? mpp_vcc_eq : mpp_gnd_eq;
    R(t)->input_eqs[2] = eq({{clk}});
    if (k.extra == kClear) R(t)->input_eqs[3] = eq({{a, b}});
    R(t)->input_eqs[10] = eq({{oe}});
    // Readers of the pin's cell in both polarities, more than its LAB holds.
    std::vector<std::int32_t> readers;
    for (int n = 0; n < 8; ++n) {
      const std::int32_t r = rdf(("r" + std::to_string(n)).c_str(), RDFAUTO | RDFMC | RDFCOM);
      R(r)->input_eqs[0] = eq({{n % 2 == 0 ? t : -t, a}});
      R(r)->input_eqs[1] = mpp_gnd_eq;
      R(r)->input_eqs[10] = mpp_gnd_eq;
      readers.push_back(r);
    }
    ASSERT_EQ(mpp_preprocess_split_enabled_outputs(), 1);
    const std::int32_t* terms = mpp_eq_terms(R(t)->input_eqs[0]);
    ASSERT_NE(terms[0], 0);
    const std::int32_t read = mpp_factors(terms[0])[0];
    const std::int32_t x = DB_ABS(read);
    ASSERT_NE(x, t);
    ASSERT_EQ(R(x)->reg_id, reg);
    // The pin holds no register, so it carries no mark of one.
    EXPECT_EQ(R(t)->rdf_bits & RDFWLINV, 0u);
    const int sign = k.held_true ? -1 : 1;
    EXPECT_EQ(read, sign * x) << "the pin reads the cell's complement where it is held true";
    EXPECT_EQ((R(x)->rdf_bits & RDFWLINV) != 0, !k.held_true);
    EXPECT_EQ(db_rec<db_node>(reg)->rdf_id, k.held_true ? x : -x);
    // Held true, the data is complemented by the second XOR input; its own
    // feedback and every reader take the complement of what they read.
    const bool second_vcc = k.second_vcc != k.held_true;
    EXPECT_EQ(R(x)->input_eqs[1], second_vcc ? mpp_vcc_eq : mpp_gnd_eq);
    EXPECT_EQ((R(x)->rdf_bits & RDFXORINV) != 0, second_vcc);
    EXPECT_EQ(factor_of(x, x), sign * x);
    for (std::size_t n = 0; n < readers.size(); ++n)
      EXPECT_EQ(factor_of(readers[n], x), (n % 2 == 0 ? 1 : -1) * sign * x) << "reader " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pins, MppTri,
    ::testing::Values(
        // Six readers and the pin are more than half a LAB of twelve; five
        // and the pin are not.
        TriCase{"nine readers", ls_test::kBarrow, "BW0948J68", 9, false, false, false, 0, true},
        TriCase{"six readers", ls_test::kBarrow, "BW0948J68", 6, false, false, false, 0, true},
        TriCase{"five readers", ls_test::kBarrow, "BW0948J68", 5, false, false, false, 0, false},
        // Each clock pin clocks one LAB.
        TriCase{"registers of two clocks", ls_test::kBarrow, "BW0948J68", 2, true, false, false, 0, true},
        TriCase{"an enable that is VCC", ls_test::kBarrow, "BW0948J68", 9, false, true, false, 0, false},
        // The readers of a bidirectional pin read the pin itself.
        TriCase{"a bidirectional pin", ls_test::kBarrow, "BW0948J68", 9, false, false, true, 0, false},
        // The small Barrow parts' cells reach both LABs.
        TriCase{"a small Barrow part", ls_test::kBarrow, "BW0610J28", 9, false, false, false, 0, false},
        // The pin, nine readers, 32 more cells and the 6 inputs beyond the
        // 8 dedicated ones take the 48 macrocells; with one cell fewer the
        // new cell takes the last.
        TriCase{"a full part", ls_test::kBarrow, "BW0948J68", 9, false, false, false, 32, false},
        TriCase{"a part with one place left", ls_test::kBarrow, "BW0948J68", 9, false, false, false, 31,
                true},
        TriCase{"a register behind the pin", ls_test::kBarrow, "BW0948J68", 9, false, false, false, 0, true,
                true},
        // A latch stays a latch: a flip-flop has a clear and a preset that
        // the latch never had.
        TriCase{"a latch behind the pin", ls_test::kBarrow, "BW0948J68", 9, false, false, false, 0, true,
                true, DBRT_LATCH}),
    [](const ::testing::TestParamInfo<TriCase>& i) { return "case" + std::to_string(i.index); });

}  // namespace
