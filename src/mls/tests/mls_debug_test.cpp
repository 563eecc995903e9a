// The debug dumps: numbered files, titles, the summary, short names and
// flag masks, INORDER and OUTORDER with their wrapping, expressions at each
// level, cascade expressions, time values, and the end-of-run term-order
// check.

#include <sstream>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

// Each test builds a few database records, reads them into the network, writes a dump into the
// run's directory and searches its text. A dump is named by its extension alone, as the base name
// "top" comes from the source path set in SetUp.
class Dump : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
  }
  void TearDown() override {
    // The switch is global to the process: left at 1, it would carry over into the next test,
    // which may count on it being off.
    mls_debug = 0;
    mls_test::Run::TearDown();
  }
  std::string read(const char* extension) {
    return qls_test::read_file(dir_.file(std::string("top") + extension));
  }
  // The name is copied into the returned string, so it outlives the local buffer that
  // mls_short_name fills.
  static std::string name(const mls_node* n) {
    char buffer[MLS_NAME_BUFFER];
    return mls_short_name(n, buffer);
  }
  // Blank lines are kept, so an index into the result is a line's position in the file; a final
  // newline adds no empty entry.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

TEST_F(Dump, NumberedDumpsAreWrittenOnlyWithTheDebugSwitch) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  read_network();
  mark_network();
  mls_debug_dump("Before mls_decompose_network...", 4, 1);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.dm4")));
  mls_debug = 1;
  mls_debug_dump("Before mls_decompose_network...", 4, 1);
  // The number fills the last places of a three-character extension: 4 gives .dm4 and .eq4, while
  // 95 takes the second letter's place too and gives .d95 and .e95. At 100 no room is left, and no
  // .d100 is written.
  mls_debug_dump("Before mls_dag_map_luts()", 95, 2);
  mls_debug_dump("out of range", 100, 1);
  for (const char* ext : {".dm4", ".eq4", ".d95", ".e95"})
    EXPECT_TRUE(qls_test::file_exists(dir_.file(std::string("top") + ext))) << ext;
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.d100")));
  const std::vector<std::string> network = lines(read(".dm4"));
  // Stops the test here on a short file, as the checks below index the lines directly.
  ASSERT_GE(network.size(), 4u);
  EXPECT_EQ(network[0], "# MLS version 1.0");
  EXPECT_EQ(network[2], "Before mls_decompose_network...");
  EXPECT_EQ(lines(read(".eq4"))[2], "# Before mls_decompose_network...");
  mls_dump_network(nullptr, ".dmp");
  EXPECT_EQ(lines(read(".dmp"))[2], "");  // no title line
  EXPECT_EQ(lines(read(".dmp"))[3], "******* NETWORK DUMP *******");
}

TEST_F(Dump, RegistersAreInputsUnderTheirNameAndOutputsUnderAnUnderscore) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  // The data input stays 0 at first because its XOR reads the register itself: the register needs
  // its id before the gate can be made, and source 0 is filled in afterwards.
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  *db_source(db_ptr(r), 0) = make_gate(DBRT_XOR, {r, d});
  make_output(r, "q");
  read_network();
  mark_network();
  mls_dump_equations("t", ".eqn", 1);
  const std::string text = read(".eqn");
  const std::string reg = name(node_of(r));
  EXPECT_EQ(reg.back(), 'q');
  std::string in_order, out_order;
  for (const std::string& l : lines(text)) {
    if (l.rfind("INORDER", 0) == 0) in_order = l;
    if (l.rfind("OUTORDER", 0) == 0) out_order = l;
  }
  // The blank before each name anchors the search at the start of a name. The register's short
  // name ends in q, so a search for a bare "q" would find it, while " q" finds only a name that
  // begins with q.
  EXPECT_NE(in_order.find(" " + reg), std::string::npos) << in_order;
  EXPECT_NE(in_order.find(" d"), std::string::npos) << in_order;
  EXPECT_EQ(in_order.find(" q"), std::string::npos) << in_order;
  EXPECT_NE(out_order.find(" _" + reg), std::string::npos) << out_order;
  EXPECT_NE(out_order.find(" q;"), std::string::npos) << out_order;
  EXPECT_EQ(out_order.find(" d"), std::string::npos) << out_order;
  char lhs[32];
  // The left side is padded to nine columns before " = ", and the newline put in front of it in
  // the search ties the match to the start of a line.
  std::snprintf(lhs, sizeof lhs, "%-9s = ", ("_" + reg).c_str());
  EXPECT_NE(text.find(std::string("\n") + lhs), std::string::npos) << text;
}

// The column count of a continued line starts at the name's length plus 11
// (the blanks) before the name's own blank is written: a continued line may
// reach column 71.
TEST_F(Dump, LongOrderListsWrapAroundColumn70) {
  std::vector<std::int32_t> pins;
  for (int k = 0; k < 20; ++k) pins.push_back(make_input("input_pin_" + std::to_string(k)));
  for (std::int32_t p : pins) make_output(p, "o");
  read_network();
  mark_network();
  mls_dump_equations(nullptr, ".eqn", 0);
  bool in_order = false;
  int continued = 0;
  for (const std::string& l : lines(read(".eqn"))) {
    // Continued lines carry no keyword, so the flag stays set from INORDER until OUTORDER, whose
    // own line is already left out.
    if (l.rfind("INORDER", 0) == 0) in_order = true;
    if (l.rfind("OUTORDER", 0) == 0) in_order = false;
    if (!in_order) continue;
    EXPECT_LE(l.size(), 71u) << l;
    // Twelve blanks open a continued line: the margin of 11 and the blank written before each
    // name.
    if (l.rfind(std::string(11, ' ') + " ", 0) == 0) ++continued;
  }
  // Without this the length check could pass on a list that never wrapped.
  EXPECT_GT(continued, 0);
}

TEST_F(Dump, ExpressionsExpandSingleUseGatesAtLevelOneAndNameThemAtLevelZero) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  // A negative id reads the complement, hence !b in the expected text.
  const std::int32_t inner = make_gate(DBRT_AND2, {a, -b});
  const std::int32_t outer = make_gate(DBRT_OR2, {inner, c});
  make_output(outer, "o");
  read_network();
  mark_network();
  mls_clear_all_node_flags(MLS_NF_MARK);  // the ordering's placed marks, which name tags show
  const std::string g = name(node_of(inner));
  // The inner gate has one reader, so level 1 writes its name and expression in place inside the
  // outer gate's equation. Level 0 leaves only the name there and gives the gate a line of its
  // own.
  mls_dump_equations(nullptr, ".eq1", 1);
  EXPECT_NE(read(".eq1").find(g + "(a * !b)"), std::string::npos) << read(".eq1");
  mls_dump_equations(nullptr, ".eq0", 0);
  const std::string level0 = read(".eq0");
  EXPECT_EQ(level0.find(g + "(a"), std::string::npos) << level0;
  char line[64];
  std::snprintf(line, sizeof line, "%-9s = a * !b;", g.c_str());
  EXPECT_NE(level0.find(line), std::string::npos) << level0;
}

TEST_F(Dump, ACascadeGateShowsItsCascadeInput) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  const std::int32_t first = make_gate(DBRT_AND2, {a, c});
  const std::int32_t second = make_gate(DBRT_AND2, {a, b});
  make_output(first, "o1");
  make_output(second, "o2");
  read_network();
  mark_network();
  mls_node* in = node_of(first);
  mls_node* gate = node_of(second);
  // The cascade is made by hand, with the flags on both gates and the link set in both directions,
  // so the dump is tested apart from the passes that build cascades.
  in->flags |= MLS_NF_CASCADE | MLS_NF_HARD;
  gate->flags |= MLS_NF_CASCADE | MLS_NF_HARD;
  gate->cascade_in = in;
  in->cascade_out = gate;
  mls_dump_equations(nullptr, ".eqn", 0);
  // The inner CASCADE wraps the name of the gate feeding the chain; the outer one marks the
  // reading gate itself, whose own inputs follow as a bracketed product.
  const std::string expected = "CASCADE( CASCADE(" + name(in) + ") * (a * b) )";
  EXPECT_NE(read(".eqn").find(expected), std::string::npos) << read(".eqn");
}

TEST_F(Dump, TheNetworkDumpShowsFlagMasksAndTimeValues) {
  const std::int32_t a = make_input("a");
  const std::int32_t g = make_gate(DBRT_AND2, {a, a});
  make_output(g, "o");
  read_network();
  mark_network();
  mls_node* n = node_of(g);
  // Assigned rather than or-ed in, so that marks left by the earlier steps are gone and the whole
  // mask can be compared: four flags, four letters, and the four bits set in 4000C002.
  n->flags = MLS_NF_MARK | MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_BOUNDARY;
  n->pd_in = MLS_TIME_INFINITY;
  n->pd_out = MLS_TIME_CUT;
  n->tpd = MLS_TIME_NONE;
  mls_dump_network("t", ".dmp");
  const std::string text = read(".dmp");
  EXPECT_NE(text.find("flags: .M....H....X.........c..........(4000C002)"), std::string::npos) << text;
  // Each value is right-aligned in nine columns, so the leading blanks are part of the check.
  for (const char* v : {" INFINITY", "  --CUT--", "     None"})
    EXPECT_NE(text.find(v), std::string::npos) << v;
  EXPECT_NE(text.find("# Total_literal_count ="), std::string::npos);
}

TEST_F(Dump, AShortNameLongerThanNineCharactersIsAnInternalError) {
  make_output(make_gate(DBRT_AND2, {make_input("a"), make_input("b")}), "o");
  read_network();
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  // Ten digits alone exceed the nine characters a short name may have, whatever else the name
  // adds.
  n->id = 1234567890;
  char buffer[MLS_NAME_BUFFER];
  EXPECT_FALSE(ends_normally([&] { mls_short_name(n, buffer); }));
  // The dumps after the error meet the name again and end in an internal
  // error of their own: the mark against reentry goes all the same, so
  // that the next internal error cleans its run up.
  EXPECT_EQ(mls_internal_error_reentry, 0);
}

TEST_F(Dump, TermsOutOfOrderAtTheEndOfTheRunAreReported) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_AND2, {a, b});
  make_output(g, "o");
  read_network();
  mark_network();
  mls_debug_check_network("test", 1);
  EXPECT_EQ(count(MLS_I_TERM_ORDER), 0);
  // An AND computes the same with its terms swapped, so only their order can cause the report. The
  // count runs on from the first check, where it was 0.
  std::swap(node_of(g)->terms[0], node_of(g)->terms[1]);
  mls_debug_check_network("test", 2);
  EXPECT_EQ(count(MLS_I_TERM_ORDER), 1);
}

}  // namespace
