// Schematics extracted into netlists whose logic the netlist model checks
// against the same designs built as database records.

#include "g2c_testsupport.h"

namespace {

using g2c_test::Extraction;
using g2c_test::Records;
using g2c_test::Sheet;

TEST_F(Extraction, AGateBetweenPinsMeansTheSameLogicAsItsRecords) {
  draw("gate", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto b = s.input("b", {0, 400});
    auto g = s.primitive("AND2", {400, 0}, {"2", "3"});
    auto y = s.output("y", {800, 0});
    s.connect(a, "PIN", g, "2");
    s.connect(b, "PIN", g, "3");
    s.connect(g, "1", y, "PIN");
  });
  ASSERT_EQ(extract("gate"), 1) << testing::PrintToString(texts(0));
  Records r;
  const std::int32_t a = r.input("a"), b = r.input("b");
  r.output("y", r.prim(DBRT_AND2, {a, b}));
  const qls_cnf::Design expected = r.finish();
  const qls_cnf::Design got = g2c_test::read_design(dir_.file("gate.cnf"));
  EXPECT_EQ(qls_cnf::compare(got, expected), "");
}

}  // namespace
