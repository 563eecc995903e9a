// The builder's fixture projects (tests/compile/builder) hold the netlist
// files and the hierarchy file a compile of each leaves behind, so that the
// debug run of the program compiles them without extracting anything.
// This test makes them as that compile does and checks that each folder
// holds them; with QLS_UPDATE_GOLDEN set it writes them into the folders.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

// Six zero entries go in front, so the address nets start at index 6; two address nets give a list
// of eight.
std::vector<std::int32_t> slice_inputs(std::vector<std::int32_t> address) {
  std::vector<std::int32_t> inputs = {0, 0, 0, 0, 0, 0};
  inputs.insert(inputs.end(), address.begin(), address.end());
  return inputs;
}

std::string indexed(const std::string& prefix, int k) { return prefix + std::to_string(k); }

// Two memories of different shape share the address nets a0 and a1. The loops must stay within the
// shapes asked for: rom has 2 rows of 3 bits, giving outputs m0_0 to m1_2, and tab has 1 row of 12
// bits. The pin a2 feeds neither memory's slices.
std::vector<Netlist> memory() {
  Netlist top("top");
  const std::int32_t a0 = top.input("a0"), a1 = top.input("a1");
  top.input("a2");
  const Netlist::Memory rom = top.memory("rom", 0x06, 8, 3, 2, "rom.mif", slice_inputs({a0, a1}));
  const Netlist::Memory tab = top.memory("tab", 0x06, 4, 12, 1, "tab.hex", slice_inputs({a0, a1}));
  for (int row = 0; row < 2; ++row)
    for (int bit = 0; bit < 3; ++bit) top.output(indexed("m" + std::to_string(row) + "_", bit), rom.slice(row, bit));
  for (int bit = 0; bit < 12; ++bit) top.output(indexed("t", bit), tab.slice(0, bit));
  return {top};
}

// A 3-to-8 decoder placed in a subdesign, so the compile has a hierarchy of two designs to build.
std::vector<Netlist> eab() {
  Netlist top("top");
  std::vector<dbb_test::Port> ports;
  for (int k = 0; k < 3; ++k) ports.push_back({DBRT_IPORT, indexed("a", k), top.input(indexed("a", k))});
  for (int j = 0; j < 8; ++j) ports.push_back({DBRT_OPORT, indexed("q", j)});
  const std::int32_t u = top.instance("decoder", 1, "dec", ports);
  // Port ids follow the instance's id in list order: u + 1 to u + 3 are the three inputs, so
  // output j is u + 4 + j. Adding an input port would shift this offset.
  for (int j = 0; j < 8; ++j) top.output(indexed("y", j), u + 4 + j);
  Netlist dec("decoder");
  std::vector<std::int32_t> a;
  for (int k = 0; k < 3; ++k) a.push_back(dec.input(indexed("a", k)));
  std::vector<std::int32_t> q;
  // The outputs are made with no driver (0) and get one in the loop below, once their gates exist.
  for (int j = 0; j < 8; ++j) q.push_back(dec.output(indexed("q", j), 0));
  for (int j = 0; j < 8; ++j) {
    std::vector<std::int32_t> literals;
    // Bit k of j picks the sign of input k: j = 5 (binary 101) gives a0, -a1, a2, so no two gates
    // get the same literals.
    for (int k = 0; k < 3; ++k) literals.push_back((j >> k) & 1 ? a[static_cast<std::size_t>(k)] : -a[static_cast<std::size_t>(k)]);
    dec.connect(q[static_cast<std::size_t>(j)], 0, dec.gate(DBRT_AND3, indexed("g", j), literals));
  }
  return {top, dec};
}

// Three tri-state gates drive one bus, which is read both directly (y) and through an inverter
// (z).
std::vector<Netlist> tristate() {
  Netlist top("top");
  std::vector<std::int32_t> d, e, t;
  for (int k = 0; k < 3; ++k) d.push_back(top.input(indexed("d", k)));
  for (int k = 0; k < 3; ++k) e.push_back(top.input(indexed("e", k)));
  for (int k = 0; k < 3; ++k) t.push_back(top.gate(DBRT_TRI, indexed("t", k), {d[static_cast<std::size_t>(k)], 0, e[static_cast<std::size_t>(k)]}));
  const std::int32_t bus = top.bus(t);
  top.output("y", bus);
  top.output("z", top.gate(DBRT_NOT, "n", {bus}));
  return {top};
}

// One registered path (a and b into r, clocked by clk) beside a purely combinational one that
// shares b.
std::vector<Netlist> chips() {
  Netlist top("top");
  const std::int32_t a = top.input("a"), b = top.input("b"), clk = top.input("clk");
  top.output("y", top.gate(DBRT_DFF, "r", {top.gate(DBRT_AND2, "g", {a, b}), 0, clk}));
  top.output("z", top.gate(DBRT_NOT, "nz", {b}));
  return {top};
}

class FixtureTest : public BuilderTest {};

TEST_F(FixtureTest, EachFixtureHoldsTheFilesACompileLeaves) {
  struct Fixture {
    std::string name;
    std::vector<Netlist> designs;
  } fixtures[] = {{"memory", memory()}, {"eab", eab()}, {"tristate", tristate()}, {"chips", chips()}};
  // Being set is enough; the variable's value is not looked at.
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  dbb_test::MemoryLibrary library;
  library.add(8, 3, "top(1).mif");
  fake_.on_extract = [&](const dbb_extract_request& r) { library.extract(r); };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const std::filesystem::path folder = std::filesystem::path(qls_test::source_dir()) / "tests/compile/builder" / f.name;
    project(f.designs, qls_test::read_file((folder / "top.acf").string()));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      // The stored .cnf and .hif files are not copied, so those compared below come from this
      // compile.
      if (ext != ".tdf" && ext != ".mif" && ext != ".hex") continue;
      const std::string file = dir_.file(entry.path().filename().string());
      qls_test::write_bytes(file, qls_test::read_bytes(entry.path().string()));
      dbb_test::touch(file, -100);
    }
    ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;  // the hierarchy file is written at its end
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".cnf" && name != "top.hif") continue;
      SCOPED_TRACE(name);
      const std::vector<std::uint8_t> made = qls_test::read_bytes(entry.path().string());
      // Writing comes before the comparison, which then reads back what was just written.
      if (update) qls_test::write_bytes((folder / name).string(), made);
      EXPECT_EQ(made, qls_test::read_bytes((folder / name).string()));
    }
    forget_project();
    // File names such as top.hif recur in each fixture, so leftovers would be taken for the next
    // one's results.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry.path());
  }
}

}  // namespace
