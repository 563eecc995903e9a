// The netlist model's registers at a clock edge where their inputs or their
// value are unknown (registers start unknown for a chip whose registers may
// power up high): a register takes the value that every choice of the
// unknown ones gives, and is unknown where two choices differ.  A model
// that settles on one choice reads a right chip as wrong.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "database/db.h"
#include "support/qls_cnf_eval.h"
#include "support/qls_compile_shell.h"
#include "support/qls_ohdl.h"
#include "support/qls_testutil.h"

namespace {

using qls_cnf::V0;
using qls_cnf::V1;
using qls_cnf::Value;
using qls_cnf::VX;

// One register of each kind, its data inputs a and b (D and T take a).
constexpr const char* kRegisters = R"(SUBDESIGN top
(
  clk, a, b : INPUT;
  qd, qt, qjk, qsr : OUTPUT;
)
VARIABLE
  rd : DFF;
  rt : TFF;
  rjk : JKFF;
  rsr : SRFF;
BEGIN
  rd.clk = clk;  rd.d = a;
  rt.clk = clk;  rt.t = a;
  rjk.clk = clk;  rjk.j = a;  rjk.k = b;
  rsr.clk = clk;  rsr.s = a;  rsr.r = b;
  qd = rd.q;  qt = rt.q;  qjk = rjk.q;  qsr = rsr.q;
END;
)";

struct Edge {
  const char* output;
  Value q;  // the register's value before the edge
  Value a, b;
  Value taken;
};

// Where one choice would toggle or set a register and the other hold or
// clear it, the register is unknown; where every choice gives one value,
// it has that value.
const Edge kEdges[] = {
    {"QJK", V0, VX, V1, VX},  // J at 1 toggles to 1, J at 0 clears
    {"QJK", V1, VX, V1, V0},  // both give 0
    {"QJK", V1, VX, V0, V1},  // both give 1
    {"QJK", V0, V0, VX, V0},
    {"QJK", VX, V1, V0, V1},
    {"QJK", VX, V0, V1, V0},
    {"QJK", VX, V1, V1, VX},
    {"QSR", V1, VX, V0, V1},
    {"QSR", V0, V0, VX, V0},
    {"QSR", V0, VX, V0, VX},
    {"QSR", V1, VX, V1, VX},  // S at 1 with R at 1 is undefined
    {"QT", V0, VX, V0, VX},
    {"QT", VX, V0, V0, VX},
    {"QD", VX, V1, V0, V1},
};

const char* text(Value v) { return v == V0 ? "0" : v == V1 ? "1" : v == VX ? "X" : "Z"; }
void PrintTo(const Edge& e, std::ostream* os) {
  *os << e.output << " from " << text(e.q) << " with " << text(e.a) << ", " << text(e.b);
}

class RegisterEdge : public ::testing::TestWithParam<Edge> {
 protected:
  void SetUp() override {
    qls_test::write_file(dir_.file("top.tdf"), kRegisters);
    ASSERT_EQ(db_begin(), 1);
    std::string error;
    ASSERT_TRUE(qls_ohdl::compile(dir_.file("top.tdf"), dir_.path(), &design_, &error)) << error;
    db_end();
  }

  // The model with the registers at q: 0 from power-up, 1 after an edge
  // that sets every register, unknown from an unknown power-up.
  void start(qls_cnf::Simulator* s, Value q) {
    if (q == VX) s->power_up_unknown();
    if (q != V1) return;
    clock(s, V1, V0);
  }
  void clock(qls_cnf::Simulator* s, Value a, Value b) {
    s->set("clk", V0);
    s->set("a", a);
    s->set("b", b);
    s->step();
    s->set("clk", V1);
    s->step();
  }

  qls_cnf::CompileShell shell_;
  qls_test::TempDir dir_;
  qls_cnf::Design design_;
};

TEST_P(RegisterEdge, TakesTheValueEveryChoiceGives) {
  const Edge& e = GetParam();
  qls_cnf::Simulator s(design_);
  start(&s, e.q);
  ASSERT_EQ(text(s.output(e.output)), std::string(text(e.q)));
  clock(&s, e.a, e.b);
  EXPECT_EQ(text(s.output(e.output)), std::string(text(e.taken)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterEdge, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<Edge>& i) {
                           return std::string(i.param.output) + "_" + text(i.param.q) + text(i.param.a) +
                                  text(i.param.b);
                         });

}  // namespace
