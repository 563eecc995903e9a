// The hierarchy walk: NET_DESC records, netlist files extracted or reused,
// their names, and the messages of designs that can't be extracted.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

// top: two instances of sub (u1 with WIDTH 4, u2 with WIDTH 8 and one input
// tied to VCC) feeding an AND gate; sub: an XOR of its inputs through an
// instance of leaf; leaf: a buffer.
std::vector<Netlist> three_levels() {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t b = top.input("b");
  const std::int32_t c = top.input("c");
  const std::int32_t u1 = top.instance("sub", 1, "u1", {{DBRT_IPORT, "x", a}, {DBRT_IPORT, "y", b}, {DBRT_OPORT, "z"}},
                                       {{"WIDTH", "4"}});
  const std::int32_t u2 = top.instance("sub", 2, "u2", {{DBRT_IPORT, "x", c}, {DBRT_IPORT, "y", DB_VCC_ID}, {DBRT_OPORT, "z"}},
                                       {{"WIDTH", "8"}});
  const std::int32_t g = top.gate(DBRT_AND2, "g", {u1 + 3, u2 + 3}, "y");
  top.output("y", g);
  Netlist sub("sub");
  const std::int32_t x = sub.input("x");
  const std::int32_t y = sub.input("y");
  const std::int32_t e = sub.gate(DBRT_XOR, "e", {x, y});
  const std::int32_t l = sub.instance("leaf", 1, "", {{DBRT_IPORT, "i", e}, {DBRT_OPORT, "o"}});
  sub.output("z", l + 2);
  Netlist leaf("leaf");
  const std::int32_t i = leaf.input("i");
  const std::int32_t buf = leaf.gate(DBRT_MCELL, "", {i}, "q");
  leaf.output("o", buf);
  return {top, sub, leaf};
}

class WalkTest : public BuilderTest {};

TEST_F(WalkTest, OneDesign) {
  project(three_levels());
  fake_.on_extract = [](const dbb_extract_request& r) {
    if (std::string(r.source_path).find("sub.tdf") != std::string::npos) dbb_add_expected_parameter("WIDTH", "1");
  };
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  std::cout << out_;
  db_dump_database(dir_.file("top").c_str());
  std::cout << qls_test::read_file(dir_.file("top.ddd"));
  EXPECT_EQ(run(DBBE_ADD_ASSIGNMENTS, true), 1) << out_;
  std::cout << out_;
  db_dump_database(dir_.file("top").c_str());
  std::cout << qls_test::read_file(dir_.file("top.ddd"));
  for (auto& e : fake_.extracted) std::cout << e << "\n";
  system(("ls " + dir_.path()).c_str());
}

}  // namespace
