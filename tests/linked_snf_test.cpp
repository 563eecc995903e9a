// The link flow as a user runs it: subdesigns compiled on their own into
// functional netlists, then the top level linked from them by `quellis -c`
// with LINKED_SNF_EXTRACTOR on.  The linked netlist behaves, on random
// inputs, as the flattened functional compile of the same design, names
// the same devices, and leaves the subdesign netlists as they were.  The
// designs the linker refuses write nothing and keep the old netlist.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "qls_snf_eval.h"
#include "snfaccss/sna.h"
#include "support/qls_testutil.h"

namespace {

// The result of one run of the program: the exit status that the tests compare with 0 or 1, and
// everything it printed, which they search for messages and show when a check fails.
struct Outcome {
  int status;
  std::string out;
};

// Runs the program through a shell from inside dir, so a project named without a path is looked
// for there. The directory and the program path are quoted, while args is left bare for the shell
// to split into words. Input comes from /dev/null, so a run that reads it meets end of file
// instead of waiting.
Outcome quellis(const std::string& dir, const std::string& args) {
  Outcome r{};
  std::string err;
  const std::string command = "cd '" + dir + "' && '" + qls_test::bin_dir() + "/quellis' " + args + " </dev/null";
  r.status = qls_test::run_command(command, &r.out, &err);
  // Standard error follows standard output in one string, so a search for a message need not know
  // which stream carried it.
  r.out += err;
  return r;
}

std::string fixture(const std::string& name) {
  return qls_test::read_file(qls_test::source_dir() + "/tests/link/" + name);
}

// The assignment file of a project of the part, with the compile kind and
// the extra sections given.
std::string acf(const std::string& chip, const std::string& kind, const std::string& extra = "") {
  // For chip sub1 and kind kFunctional the compiler section holds the line
  // FUNCTIONAL_SNF_EXTRACTOR = ON; and no other switch. The extra text lands after the last END;,
  // so it must consist of whole sections.
  return "CHIP " + chip + "\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\t" + kind +
         " = ON;\nEND;\n" + extra;
}

constexpr const char* kFunctional = "FUNCTIONAL_SNF_EXTRACTOR";
constexpr const char* kLinked = "LINKED_SNF_EXTRACTOR";

class LinkFlow : public ::testing::Test {
 protected:
  // Writes the design files and the project's assignments and compiles it.
  Outcome compile(const std::string& dir, const std::string& project, const std::string& kind,
                  const std::string& extra = "") {
    // The assignment file is written anew on each call, so neither the kind nor the extra sections
    // of an earlier compile of the same project carry over. The project name serves as both file
    // name and chip name.
    qls_test::write_file(dir + "/" + project + ".acf", acf(project, kind, extra));
    return quellis(dir, "-c " + project);
  }
  // Leaves sub1.snf and sub2.snf in dir. Each test calls this before it links the top level, which
  // is built from those two files.
  void compile_subdesigns(const std::string& dir) {
    for (const char* sub : {"sub1", "sub2"}) {
      qls_test::write_file(dir + "/" + sub + ".tdf", fixture(std::string(sub) + ".tdf"));
      const Outcome r = compile(dir, sub, kFunctional);
      ASSERT_EQ(r.status, 0) << r.out;
    }
  }
  qls_snf::Netlist load(const std::string& path) {
    qls_snf::Netlist n;
    std::string error;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed load
    // is recorded as a failure and the netlist is still returned.
    EXPECT_TRUE(n.load(path, &error)) << error;
    return n;
  }
  qls_test::TempDir dir_;
};

TEST_F(LinkFlow, TheLinkedNetlistIsTheFlattenedCompileAndTheSubdesignsStayAsTheyWere) {
  compile_subdesigns(dir_.path());
  // The bytes are taken before the link runs; read afterwards, they could not show that the linker
  // had changed a file.
  const std::vector<std::uint8_t> sub1 = qls_test::read_bytes(dir_.file("sub1.snf"));
  const std::vector<std::uint8_t> sub2 = qls_test::read_bytes(dir_.file("sub2.snf"));
  qls_test::write_file(dir_.file("top.tdf"), fixture("top.tdf"));
  // Written after the subdesigns are compiled, so the dump settings are present only for the link
  // of the top level, whose two dump files are checked below.
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\nDUMP_SNF=ON\nDUMP_LINKED_SNF=ON\n");
  const Outcome linked = compile(dir_.path(), "top", kLinked);
  ASSERT_EQ(linked.status, 0) << linked.out;
  EXPECT_NE(linked.out.find("**** Linked SNF Extractor  ****"), std::string::npos) << linked.out;
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.DMP")));
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top.LNK")));
  EXPECT_EQ(qls_test::read_bytes(dir_.file("sub1.snf")), sub1);
  EXPECT_EQ(qls_test::read_bytes(dir_.file("sub2.snf")), sub2);

  // The flattened compile gets a directory of its own with sources only. It finds no subdesign
  // netlists there, and its top.snf does not overwrite the linked one.
  qls_test::TempDir flat;
  for (const char* file : {"sub1.tdf", "sub2.tdf", "top.tdf"}) qls_test::write_file(flat.file(file), fixture(file));
  const Outcome flattened = compile(flat.path(), "top", kFunctional);
  ASSERT_EQ(flattened.status, 0) << flattened.out;

  const qls_snf::Netlist a = load(dir_.file("top.snf")), b = load(flat.file("top.snf"));
  EXPECT_EQ(a.type(), SNF_LINKED_FUNCTIONAL_NETLIST);
  // compare answers with a text that is empty when the netlists agree, so a failure prints the
  // difference along with the seed.
  for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_snf::compare(a, b, {500, seed, {"B1", "B2"}}), "") << seed;
  // The nodes inside the subdesigns are driven by the same devices.
  int named = 0;
  for (std::uint32_t n = 3; n < b.nodes().size(); ++n) {
    const qls_snf::Node& node = b.nodes()[n];
    if (node.names.empty() || node.device == 0) continue;
    const std::string& name = node.names.front();
    // Keeps names that start with |sub and have a second bar. In |sub1:u|y the search from
    // position 1 finds a bar at 7, so it is kept; x1 fails the first test and |sub1:u the second.
    if (name.rfind("|sub", 0) != 0 || name.find('|', 1) == std::string::npos) continue;
    const std::uint32_t m = a.node(name);
    // node gives 0 for an unknown name, so this must hold before m is used as an index.
    ASSERT_NE(m, 0u) << name;
    EXPECT_EQ(a.devices()[a.nodes()[m].device].type, b.devices()[node.device].type) << name;
    ++named;
  }
  // Without this count the loop could skip every node and still pass; at least six must have been
  // compared.
  EXPECT_GT(named, 5);
}

// Pins the top's assignments connect are joined in the linked netlist as
// in the flattened compile.
TEST_F(LinkFlow, TheTopsConnectedPinsAreJoined) {
  // Both compiles get this same section, so x1 and x2 are joined on either side of the comparison.
  const std::string connected = "\nCONNECTED_PINS xx\nBEGIN\n\t|x1 : INPUT_PIN;\n\t|x2 : INPUT_PIN;\nEND;\n";
  compile_subdesigns(dir_.path());
  qls_test::write_file(dir_.file("top.tdf"), fixture("top.tdf"));
  const Outcome linked = compile(dir_.path(), "top", kLinked, connected);
  ASSERT_EQ(linked.status, 0) << linked.out;
  // Status 0 does not rule out a warning, so the output is searched as well.
  EXPECT_EQ(linked.out.find("Illegal assignment"), std::string::npos) << linked.out;

  qls_test::TempDir flat;
  for (const char* file : {"sub1.tdf", "sub2.tdf", "top.tdf"}) qls_test::write_file(flat.file(file), fixture(file));
  const Outcome flattened = compile(flat.path(), "top", kFunctional, connected);
  ASSERT_EQ(flattened.status, 0) << flattened.out;

  const qls_snf::Netlist a = load(dir_.file("top.snf")), b = load(flat.file("top.snf"));
  for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_snf::compare(a, b, {500, seed, {"B1", "B2"}}), "") << seed;
}

TEST_F(LinkFlow, TheNetlistTypeFollowsTheSubdesignNetlists) {
  // Netlists made through the SNF library stand for subdesigns compiled
  // with timing: their type is all the linker reads of them here.
  compile_subdesigns(dir_.path());
  // Outputs of the subdesigns only: the top level adds no functional path.
  qls_test::write_file(dir_.file("top.tdf"),
                       "FUNCTION sub1 (a, b, clk) RETURNS (y, q);\nFUNCTION sub2 (d[1..0], en) RETURNS (s, io);\n"
                       "SUBDESIGN top\n(\n  x1, x2, clk : INPUT;\n  o1, o2 : OUTPUT;\n)\nVARIABLE\n  u : sub1;\n  v : sub2;\n"
                       "BEGIN\n  u.a = x1; u.b = x2; u.clk = clk;\n  v.d[] = (x1, x2); v.en = clk;\n  o1 = u.q;\n  o2 = v.s;\nEND;\n");
  // Rewrites a subdesign netlist in place with another type. The edit is opened inside the read,
  // the file is written while both are open, and they are closed in reverse order before the
  // unload.
  auto retype = [&](const char* sub, int type) {
    sna_handle h = SNA_NO_HANDLE;
    const std::string path = dir_.file(std::string(sub) + ".snf");
    ASSERT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
    ASSERT_EQ(sna_begin_read(h), SNA_OK);
    ASSERT_EQ(sna_begin_edit(h), SNA_OK);
    ASSERT_EQ(sna_set_snf_type(type, h), SNA_OK);
    ASSERT_EQ(sna_write_snf(path.c_str(), h), SNA_OK);
    sna_end_edit(h);
    sna_end_read(h);
    sna_unload_snf(h);
  };
  struct Case {
    int sub1, sub2, linked;
  };
  // In the last row both subdesigns have type 5, the type a functional compile writes, and the
  // link gives 4. A mix of 1 and 5 gives 3.
  for (const Case& c : {Case{1, 5, 3}, Case{2, 2, 2}, Case{5, 5, 4}}) {
    SCOPED_TRACE(c.linked);
    // Both types are set in every round, because the files still carry those of the round before.
    retype("sub1", c.sub1);
    retype("sub2", c.sub2);
    const Outcome r = compile(dir_.path(), "top", kLinked);
    // This must stop the test on failure: a refused link keeps the old top.snf, and the next line
    // would then read the type of the previous round.
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(load(dir_.file("top.snf")).type(), c.linked);
  }
}

// --- Refusals -----------------------------------------------------------------------------------

struct Refusal {
  const char* name;
  std::string top;     // the top design
  std::string extra;   // more assignments
  std::string output;  // a line the compile prints
  // 1 for a refusal; 0 where the line is only a warning and the netlist is written.
  int status;
};

// Each part must end its own lines, since the expected messages quote line numbers of the joined
// text. The VARIABLE keyword is left out when there are no variables.
std::string design(const std::string& prototypes, const std::string& pins, const std::string& variables,
                   const std::string& logic) {
  return prototypes + "SUBDESIGN top\n(\n" + pins + ")\n" + (variables.empty() ? "" : "VARIABLE\n" + variables) +
         "BEGIN\n" + logic + "END;\n";
}

// One line here, two in kPins and three in kUse. The numbers given to at() below count on this, so
// adding or removing a line shifts them.
const std::string kSub1 = "FUNCTION sub1 (a, b, clk) RETURNS (y, q);\n";
const std::string kPins = "  x1, x2, clk : INPUT;\n  o1, o2 : OUTPUT;\n";
const std::string kUse = "  u.a = x1; u.b = x2; u.clk = clk;\n  o1 = u.y;\n  o2 = u.q;\n";

TEST_F(LinkFlow, RefusedDesignsWriteNothingAndKeepTheOldNetlist) {
  compile_subdesigns(dir_.path());
  // A refusal or warning of a line of the design is printed at it.
  const auto at = [this](int line) {
    return "Line " + std::to_string(line) + ", File " + dir_.file("top.tdf") + ": ";
  };
  const Refusal cases[] = {
      {"no subdesign", design("", kPins, "", "  o1 = x1;\n  o2 = x2 & clk;\n"), "",
       "Error: The design has no instance of a separately compiled subdesign: nothing to link", 1},
      {"tri-state bus",
       design(kSub1, kPins + "  o3 : OUTPUT;\n", "  u : sub1;\n  n : TRI_STATE_NODE;\n",
              kUse + "  n = TRI(x1, clk);\n  n = TRI(x2, !clk);\n  o3 = n;\n"),
       "", "Error: " + at(15) + "A linked design cannot hold a tri-state bus", 1},
      {"state machine",
       design(kSub1, kPins + "  o3 : OUTPUT;\n", "  u : sub1;\n  m : MACHINE WITH STATES (s0, s1);\n",
              kUse + "  m.clk = clk;\n  CASE m IS\n    WHEN s0 => m = s1;\n    WHEN s1 => m = s0;\n  END "
                     "CASE;\n  o3 = m == s1;\n"),
       "", "Error: " + at(10) + "A linked design cannot hold a state machine at its top level", 1},
      {"no input port",
       design("FUNCTION sub1 () RETURNS (y, q);\n", kPins, "  u : sub1;\n", "  o1 = u.y;\n  o2 = u.q;\n"), "",
       "matches an input pin of its simulator netlist", 1},
      {"output used as input",
       design("FUNCTION sub1 (a, b, clk, y) RETURNS (q);\n", kPins, "  u : sub1;\n",
              "  u.a = x1; u.b = x2; u.clk = clk; u.y = x1;\n  o1 = u.q;\n  o2 = x2;\n"),
       "", "port 'y' is not an input pin", 1},
      {"input used as output",
       design("FUNCTION sub1 (b, clk) RETURNS (a, y, q);\n", kPins, "  u : sub1;\n",
              "  u.b = x2; u.clk = clk;\n  o1 = u.a;\n  o2 = u.q;\n"),
       "", "port 'a' is not an output or bidirectional pin", 1},
      {"port not in the netlist",
       design("FUNCTION sub1 (a, b, clk, extra) RETURNS (y, q);\n", kPins, "  u : sub1;\n",
              kUse + "  u.extra = x1;\n"),
       "", "Warning: " + at(13) + "Subdesign instance '|sub1:u|': port 'extra' is not a pin", 0},
      {"pin not used",
       design("FUNCTION sub1 (a, b, clk) RETURNS (y);\n", kPins, "  u : sub1;\n",
              "  u.a = x1; u.b = x2; u.clk = clk;\n  o1 = u.y;\n  o2 = x1;\n"),
       "", "Warning: " + at(8) + "Pin 'q' of subdesign instance '|sub1:u|' is not used", 0},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    qls_test::write_file(dir_.file("top.tdf"), c.top);
    // A marker that is no netlist. After a refusal it must still be there word for word; after a
    // warning the file must load, which proves it was replaced.
    qls_test::write_file(dir_.file("top.snf"), "old netlist");
    const Outcome r = compile(dir_.path(), "top", kLinked, c.extra);
    EXPECT_EQ(r.status, c.status) << r.out;
    // A substring search, so a row may give just the telling part of a message.
    EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
    if (c.status != 0) { EXPECT_EQ(qls_test::read_file(dir_.file("top.snf")), "old netlist"); }
    if (c.status == 0) { EXPECT_EQ(load(dir_.file("top.snf")).type(), SNF_LINKED_FUNCTIONAL_NETLIST); }
  }
}

}  // namespace
