// The text design export: its layout against golden files (date masked),
// the right-hand sides by primitive class, the statistics, and the export
// compiled by the text design compiler running like the XNF netlist and
// like the written compiler netlist.

#include <csignal>
#include <cstdlib>
#include <random>
#include <regex>

#include <sys/resource.h>

#include "cmpw/cmp_options.h"
#include "cmpw/cmp_sequencer.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "database/db.h"
#include "qls_cnf_eval.h"
#include "qls_ohdl.h"
#include "support/qls_testutil.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"
#include "x2c_support.h"

namespace {

using x2c_test::kHeader;
using x2c_test::Xnf;

// A NAND, an EQN, a flip-flop with both clears and a clock enable, a
// latch, a bus of two drivers with a pull-up, a wired AND and a tri-state
// output flip-flop.
const char* const kDesign =
    "PART, 4005PC84\n"
    "SYM, g, NAND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
    "SYM, e, EQN, EQN=(~I1*I0)\nPIN, I1, I, a\nPIN, I0, I, c\nPIN, O, O, m\nEND\n"
    "SYM, ib, IBUF\nPIN, I, I, clkp\nPIN, O, O, clk\nEND\n"
    "SYM, f, DFF, INIT=R\nPIN, D, I, y\nPIN, C, I, clk\nPIN, RD, I, rd\nPIN, GR, I, gr\nPIN, CE, I, m\n"
    "PIN, Q, O, q\nEND\n"
    "SYM, l, DLAT\nPIN, D, I, a\nPIN, L, I, c\nPIN, Q, O, lq\nEND\n"
    "SYM, t1, TBUF\nPIN, I, I, q\nPIN, T, I, a\nPIN, O, O, B\nEND\n"
    "SYM, t2, TBUF\nPIN, I, I, lq\nPIN, T, I, b\nPIN, O, O, B\nEND\n"
    "SYM, u, PULLUP\nPIN, O, O, B\nEND\n"
    "SYM, w1, WAND\nPIN, I, I, B\nPIN, O, O, w\nEND\nSYM, w2, WAND\nPIN, I, I, m, INV\nPIN, O, O, w\nEND\n"
    "SYM, c1, AND\nPIN, 1, I, w\nPIN, 2, I, c\nPIN, O, O, lc\nEND\n"
    "SYM, o, OUTFFT\nPIN, D, I, lc\nPIN, C, I, clk\nPIN, T, I, c\nPIN, O, O, z\nEND\n"
    "SYM, o1, OBUF\nPIN, I, I, lc\nPIN, O, O, v\nEND\n"
    "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, clkp, I\nEXT, rd, I\nEXT, gr, I\nEXT, z, O\nEXT, v, O\nEOF\n";

class Tdf : public Xnf {
 protected:
  // Converts the XNF text at d.xnf with the export on; x2c_root's result.
  int convert(const std::string& body, bool translate, bool device_pins = false) {
    qls_test::write_file(dir_.file("d.xnf"), std::string(kHeader) + body);
    cmp_options* o = cmp_get_options();
    o->xnf_write_tdx = 1;
    o->xnf_translate_internal_nodes = translate ? 1 : 0;
    o->xnf_tri_state_option = device_pins ? 1 : 0;
    shell_->clear();
    const int result = x2c_root(dir_.file("d.xnf").c_str(), dir_.file("d.cnf").c_str(), 1);
    o->xnf_write_tdx = 0;
    o->xnf_translate_internal_nodes = 1;
    o->xnf_tri_state_option = 0;
    return result;
  }
  // The export with its date and time and its directory masked.
  std::string exported() {
    std::string text = qls_test::read_file(dir_.file("d.tdx"));
    text = std::regex_replace(text, std::regex("Compiled: [0-9/]+ [0-9:]+"), "Compiled: DATE TIME");
    return std::regex_replace(text, std::regex(dir_.file("")), "DIR/");
  }
  void expect_golden(const std::string& name, const std::string& text) {
    const std::string path = qls_test::source_dir() + "/src/x2c/tests/golden/" + name;
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, text);
    EXPECT_EQ(text, qls_test::read_file(path)) << "golden file " << name;
  }
  qls_test::TempDir dir_;
};

TEST_F(Tdf, ExportMatchesItsGoldenWithAndWithoutTranslation) {
  ASSERT_EQ(convert(kDesign, true), 1) << ::testing::PrintToString(texts());
  expect_golden("design_translated.tdx", exported());
  ASSERT_EQ(convert(kDesign, false), 1) << ::testing::PrintToString(texts());
  expect_golden("design_plain.tdx", exported());
}

TEST_F(Tdf, RightHandSidesByClass) {
  ASSERT_EQ(convert(kDesign, false), 1);
  const std::string text = exported();
  for (const char* line : {
           "\ty                = !(a & !b);\n",
           "\tm                =  (  ! a & c ) ;\n",
           "\tq                = D~",
           ".CLRN         = !(rd # gr);\n",
           "\tB                = (lq & b) # (q & a) # (!b & !a);\n",
           "\tw                = !m & B;\n",
           "\tz                = T~0.OUT;\n",
           "\tT~0.IN           = D~",
           "\tT~0.OE           = c;\n",
           "\tv                = lc;\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // Every instance used in the logic section is declared.
  std::smatch match;
  std::string rest = text.substr(text.find("\nBEGIN\n"));
  for (std::regex used("(D|L|L_C|T)~[0-9]+"); std::regex_search(rest, match, used); rest = match.suffix()) {
    EXPECT_NE(text.find("\t" + match.str() + " "), std::string::npos) << match.str();
  }
}

TEST_F(Tdf, DevicePinBusesGetAConnectedPinBlock) {
  const std::string body =
      "SYM, g, INV\nPIN, I, I, B\nPIN, O, O, nb\nEND\n"
      "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, e1\nPIN, O, O, B\nEND\n"
      "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, e2\nPIN, O, O, B\nEND\n"
      "EXT, d1, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\nEXT, nb, O\nEOF\n";
  ASSERT_EQ(convert(body, true, true), 1) << ::testing::PrintToString(texts());
  const std::string text = exported();
  EXPECT_NE(text.find("DESIGN IS 'd'\nBEGIN\n\n\tCONNECTED_PINS\n\tBEGIN\n\t\tB                : INPUT;\n"
                      "\t\tt2               : OUTPUT;\n\t\tt1               : OUTPUT;\n\tEND;\n\nEND;\n\nSUBDESIGN 'd'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Tri-state Bus Bits : 1\n"), std::string::npos);
  // Buses emulated in logic count once per bus and get no block.
  ASSERT_EQ(convert(body, true, false), 1);
  EXPECT_EQ(exported().find("CONNECTED_PINS"), std::string::npos);
  EXPECT_NE(exported().find("Tri-state Bus Bits : 1\n"), std::string::npos);
}

TEST_F(Tdf, NoInternalLogicMeansNoVariableSectionAndAnUndrivenPinNoNetlist) {
  ASSERT_EQ(convert("SYM, o, OBUF\nPIN, I, I, a\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n", true), 1)
      << ::testing::PrintToString(texts());
  const std::string text = exported();
  EXPECT_NE(text.find("(\n\ta                : INPUT ;\n\n\ty                : OUTPUT ;\n)\n\nBEGIN\n\n"
                      "\ty                = a;\n\n\nEND;\n"),
            std::string::npos)
      << text;
  // A gate reading a net nothing drives: the export is still written and
  // closed, the error located, and no netlist.
  std::remove(dir_.file("d.cnf").c_str());
  EXPECT_EQ(convert("SYM, g, AND\nPIN, 1, I, a\nPIN, 2, I, nowhere\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n",
                    true),
            0);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("d.tdx")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.cnf")));
  EXPECT_NE(exported().find("\ty                = a & nowhere;\n\n\nEND;\n"), std::string::npos) << exported();
  bool reported = false;
  for (const auto& m : shell_->messages) {
    if (m.text.find("Symbol 'g' reads net 'nowhere', which nothing drives") == std::string::npos) continue;
    reported = true;
    ASSERT_FALSE(m.locations.empty());
    EXPECT_EQ(m.locations.back().line, 3) << "the gate's SYM line";
  }
  EXPECT_TRUE(reported) << ::testing::PrintToString(texts());
}

// Buffers pass on one source and have no tri-state control: a T pin (or a
// GTS pin, but on an OBUF, which it makes an OBUFT) or a second source is
// refused at its PIN line, and neither file is written; the tri-state
// buffers convert with or without their control.
TEST_F(Tdf, BufferPinsTheTypeLacksAreRefusedAtTheirLine) {
  const std::string ext = "EXT, a, I\nEXT, b, I\nEXT, e, I\nEXT, y, O\nEOF\n";
  struct Case {
    std::string symbol;  // read from line 3
    std::string text;    // the error's text; empty: converts
    int line;
    std::string oe;      // the export's line of a converted TRI's enable, empty for none
  };
  const std::vector<Case> cases = {
      {"SYM, o, OBUF\nPIN, I, I, a\nPIN, T, I, e\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type OBUF has no port \"T\"", 5, ""},
      {"SYM, o, OBUF\nPIN, T, I, e\nPIN, I, I, a\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type OBUF has no port \"T\"", 4, ""},
      {"SYM, o, OBUF\nPIN, T, I, e\nPIN, O, O, y\nEND\n", "Symbol \"o\" of type OBUF has no port \"T\"", 4, ""},
      {"SYM, o, BUF\nPIN, I, I, a\nPIN, GTS, I, e\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type BUF has no port \"GTS\"", 5, ""},
      {"SYM, o, OBUF\nPIN, I, I, a\nPIN, I, I, a\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type OBUF has more than one source", 5, ""},
      {"SYM, o, OBUF\nPIN, I, I, a\nPIN, I, I, b\nPIN, I, I, e\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type OBUF has more than one source", 5, ""},
      {"SYM, o, IBUF\nPIN, I, I, a\nPIN, 2, I, b\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type IBUF has more than one source", 5, ""},
      {"SYM, o, BUFG\nPIN, I, I, a\nPIN, C, I, b, INV\nPIN, O, O, y\nEND\n",
       "Symbol \"o\" of type BUFG has more than one source", 5, ""},
      // Inside the logic, where the walk would pass through the first pin.
      {"SYM, i, INV\nPIN, I, I, a\nPIN, I, I, b\nPIN, O, O, m\nEND\n"
       "SYM, g, AND\nPIN, 1, I, m\nPIN, 2, I, e\nPIN, O, O, y\nEND\n",
       "Symbol \"i\" of type INV has more than one source", 5, ""},
      // A wired AND takes one source from each of its drivers.
      {"SYM, w, WAND\nPIN, I, I, a\nPIN, I, I, b\nPIN, O, O, y\nEND\n",
       "Symbol \"w\" of type WAND has more than one source", 5, ""},
      {"SYM, w1, WAND\nPIN, I, I, a\nPIN, O, O, y\nEND\n"
       "SYM, w2, WAND\nPIN, I, I, b\nPIN, I, I, e, INV\nPIN, I, I, a\nPIN, O, O, y\nEND\n",
       "Symbol \"w2\" of type WAND has more than one source", 9, ""},
      // A design input marker has no source.
      {"SYM, m, MD0\nPIN, I, I, a\nPIN, O, O, y\nEND\n", "Symbol \"m\" of type MD0 has no port \"I\"", 4, ""},
      {"SYM, m, MD2\nPIN, O, O, y\nPIN, 1, I, a, INV\nEND\n", "Symbol \"m\" of type MD2 has no port \"1\"", 5, ""},
      {"SYM, m, OSC\nPIN, O, O, y\nPIN, C, I, a\nEND\n", "Symbol \"m\" of type OSC has no port \"C\"", 5, ""},
      // A design output marker passes on one net.
      {"SYM, m, MD1\nPIN, I, I, a\nPIN, I, I, b\nPIN, O, O, y\nEND\n",
       "Symbol \"m\" of type MD1 has more than one source", 5, ""},
      {"SYM, m, MD1\nPIN, O, O, y\nEND\n", "Symbol \"m\" of type MD1 has no source", 3, ""},
      {"SYM, o, OBUF\nPIN, I, I, a\nPIN, GTS, I, e\nPIN, O, O, y\nEND\n", "", 0, "\tT~0.OE           = !e;\n"},
      {"SYM, o, OBUFT\nPIN, I, I, a\nPIN, T, I, e\nPIN, O, O, y\nEND\n", "", 0, "\tT~0.OE           = !e;\n"},
      {"SYM, o, OBUFT\nPIN, I, I, a\nPIN, O, O, y\nEND\n", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    std::remove(dir_.file("d.cnf").c_str());
    std::remove(dir_.file("d.tdx").c_str());
    const int result = convert(c.symbol + ext, true);
    EXPECT_EQ(shell_->count(MSG_TYPE_INTERNAL), 0) << ::testing::PrintToString(texts());
    if (c.text.empty()) {
      EXPECT_EQ(result, 1) << ::testing::PrintToString(texts());
      EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
      EXPECT_TRUE(qls_test::file_exists(dir_.file("d.cnf")));
      const std::string text = exported();
      EXPECT_NE(text.find("\tT~0.IN           = a;\n"), std::string::npos) << text;
      EXPECT_EQ(text.find("\tT~0.OE"), c.oe.empty() ? std::string::npos : text.find(c.oe)) << text;
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(qls_test::file_exists(dir_.file("d.cnf")));
    EXPECT_FALSE(qls_test::file_exists(dir_.file("d.tdx")));
    const std::vector<std::string> errors = texts(MSG_TYPE_ERROR);
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(texts());
    if (errors.empty()) continue;
    EXPECT_NE(errors[0].find(c.text), std::string::npos) << errors[0];
    for (const auto& m : shell_->messages) {
      if (m.type != MSG_TYPE_ERROR) continue;
      ASSERT_FALSE(m.locations.empty());
      EXPECT_EQ(m.locations.back().line, c.line) << m.text;
    }
  }
  // A gate's source too many is located at its PIN line too (line 20), and
  // so is the record's own error.
  std::string gate = "SYM, g, AND\n";
  for (int k = 1; k <= 17; ++k) gate += "PIN, " + std::to_string(k) + ", I, a\n";
  EXPECT_EQ(convert(gate + "PIN, O, O, y\nEND\n" + ext, true), 0);
  int located = 0;
  for (const auto& m : shell_->messages) {
    if (m.text.find("more than 16 sources") == std::string::npos && m.text.find("Invalid PIN record") == std::string::npos)
      continue;
    ASSERT_FALSE(m.locations.empty());
    EXPECT_EQ(m.locations.back().line, 20) << m.text;
    ++located;
  }
  EXPECT_EQ(located, 2) << ::testing::PrintToString(texts());
}

// A design output marker drives its net through to the design output, in
// the export and in the netlist alike.
TEST_F(Tdf, DesignOutputMarkerIsAPlainConnection) {
  struct Case {
    std::string symbols;
    std::string line;  // the export's equation of the output y
    bool (*y)(bool a, bool b);
  };
  const std::vector<Case> cases = {
      {"SYM, m, MD1\nPIN, I, I, a\nPIN, O, O, y\nEND\n", "\ty                = a;\n",
       [](bool a, bool) { return a; }},
      {"SYM, m, MD1\nPIN, I, I, a, INV\nPIN, O, O, y\nEND\n", "\ty                = !a;\n",
       [](bool a, bool) { return !a; }},
      {"SYM, g, NOR\nPIN, 1, I, a\nPIN, 2, I, b\nPIN, O, O, n\nEND\n"
       "SYM, m, MD1\nPIN, I, I, n\nPIN, O, O, y\nEND\n",
       "\ty                = N~", [](bool a, bool b) { return !(a || b); }},
  };
  ASSERT_TRUE(db_begin());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols);
    ASSERT_EQ(convert(c.symbols + "EXT, a, I\nEXT, b, I\nEOF\n", true), 1) << ::testing::PrintToString(texts());
    EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 0) << ::testing::PrintToString(texts());
    EXPECT_NE(exported().find(c.line), std::string::npos) << exported();
    qls_cnf::Design netlist, text;
    std::string error;
    ASSERT_TRUE(netlist.read_cnf(dir_.file("d.cnf"), &error)) << error;
    ASSERT_TRUE(qls_ohdl::compile(dir_.file("d.tdx"), dir_.path(), &text, &error)) << error << "\n" << exported();
    qls_cnf::Simulator run_netlist(netlist), run_text(text);
    for (int k = 0; k < 4; ++k) {
      const bool a = (k & 1) != 0, b = (k & 2) != 0;
      for (qls_cnf::Simulator* run : {&run_netlist, &run_text}) {
        run->set("a", a ? qls_cnf::V1 : qls_cnf::V0);
        run->set("b", b ? qls_cnf::V1 : qls_cnf::V0);
        run->step();
        EXPECT_EQ(run->output("y"), c.y(a, b) ? qls_cnf::V1 : qls_cnf::V0) << k;
      }
    }
  }
  db_end();
}

// An export whose file fails part way leaves the file it would have
// replaced.  The file size limit makes the writes fail once the export is
// larger than the limit (and than the stream's buffer, so they fail while
// the sections are written).
TEST_F(Tdf, AnExportEndedPartWayLeavesTheOldFile) {
  qls_test::write_file(dir_.file("d.tdx"), "old");
  std::string body;
  for (int k = 0; k < 200; ++k) {
    const std::string n = std::to_string(k);
    body += "SYM, o" + n + ", OBUF\nPIN, I, I, a" + n + "\nPIN, O, O, y" + n + "\nEND\nEXT, a" + n + ", I\nEXT, y" + n +
            ", O\n";
  }
  body += "EOF\n";
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // The input is written before the limit is lowered.
  qls_test::write_file(dir_.file("d.xnf"), std::string(kHeader) + body);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  cmp_get_options()->xnf_write_tdx = 1;
  shell_->clear();
  const int result = x2c_root(dir_.file("d.xnf").c_str(), dir_.file("d.cnf").c_str(), 1);
  cmp_get_options()->xnf_write_tdx = 0;
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(qls_test::read_file(dir_.file("d.tdx")), "old");
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.tdx.tmp")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.cnf")));
  EXPECT_EQ(shell_->count(MSG_TYPE_INTERNAL), 0) << ::testing::PrintToString(texts());
  int failures = 0;
  for (const std::string& t : texts()) failures += t.find("d.tdx") != std::string::npos ? 1 : 0;
  EXPECT_EQ(failures, 1) << ::testing::PrintToString(texts());
}

TEST_F(Tdf, FullVersionSettingChoosesTheCandidateText) {
  ASSERT_EQ(ge_put_cfg("FULL_VERSION", "ON"), 1);
  ASSERT_EQ(convert("SYM, o, OBUF\nPIN, I, I, a\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n", true), 1);
  EXPECT_NE(exported().find("\tQuellis Version 1.0 RC1 "), std::string::npos);
  ge_put_cfg("FULL_VERSION", "off");
  ASSERT_EQ(convert("SYM, o, OBUF\nPIN, I, I, a\nPIN, O, O, y\nEND\nEXT, a, I\nEXT, y, O\nEOF\n", true), 1);
  EXPECT_NE(exported().find("\tQuellis Version 1.0 12/"), std::string::npos);
  ge_put_cfg("FULL_VERSION", nullptr);
}

// The XNF netlist of the oracle test evaluated directly.
struct TdfReference {
  bool a = false, b = false, c = false, rd = false, q = false, o = false;
  bool y() const { return !(a && !b); }
  bool m() const { return !a && c; }
  bool bus() const {
    // Driver 1 (q when a), driver 2 (m when b), their OR when both,
    // pulled up when neither.
    if (a && b) return q || m();
    if (a) return q;
    if (b) return m();
    return true;
  }
  bool w() const { return bus() && !c; }
  // The clear acts at once; the clock edge loads the enabled flip-flop
  // and the output register from the values before it.
  void clock() {
    if (rd) q = false;
    o = w();
    if (!rd && m()) q = y();
  }
};

TEST_F(Tdf, ExportAndNetlistRunLikeTheXnfNetlist) {
  const std::string body =
      "SYM, g, NAND\nPIN, 1, I, a\nPIN, 2, I, b, INV\nPIN, O, O, y\nEND\n"
      "SYM, e, EQN, EQN=(~I1*I0)\nPIN, I1, I, a\nPIN, I0, I, c\nPIN, O, O, m\nEND\n"
      "SYM, ib, IBUF\nPIN, I, I, clkp\nPIN, O, O, clk\nEND\n"
      "SYM, f, DFF\nPIN, D, I, y\nPIN, C, I, clk\nPIN, RD, I, rd\nPIN, CE, I, m\nPIN, Q, O, q\nEND\n"
      "SYM, t1, TBUF\nPIN, I, I, q\nPIN, T, I, a\nPIN, O, O, B\nEND\n"
      "SYM, t2, TBUF\nPIN, I, I, m\nPIN, T, I, b\nPIN, O, O, B\nEND\n"
      "SYM, u, PULLUP\nPIN, O, O, B\nEND\n"
      "SYM, w1, WAND\nPIN, I, I, B\nPIN, O, O, w\nEND\nSYM, w2, WAND\nPIN, I, I, c, INV\nPIN, O, O, w\nEND\n"
      "SYM, r, OUTFF\nPIN, D, I, w\nPIN, C, I, clk\nPIN, Q, O, oq\nEND\n"
      "SYM, o1, OBUF\nPIN, I, I, oq\nPIN, O, O, z\nEND\n"
      "SYM, o2, OBUF\nPIN, I, I, y\nPIN, O, O, yo\nEND\n"
      "EXT, a, I\nEXT, b, I\nEXT, c, I\nEXT, clkp, I\nEXT, rd, I\nEXT, z, O\nEXT, yo, O\nEOF\n";
  ASSERT_TRUE(db_begin());
  ASSERT_EQ(convert(body, true), 1) << ::testing::PrintToString(texts());
  qls_cnf::Design netlist, text;
  std::string error;
  ASSERT_TRUE(netlist.read_cnf(dir_.file("d.cnf"), &error)) << error;
  ASSERT_TRUE(qls_ohdl::compile(dir_.file("d.tdx"), dir_.path(), &text, &error)) << error << "\n" << exported();
  qls_cnf::Simulator run_netlist(netlist), run_text(text);
  auto set = [&](const char* pin, bool v) {
    run_netlist.set(pin, v ? qls_cnf::V1 : qls_cnf::V0);
    run_text.set(pin, v ? qls_cnf::V1 : qls_cnf::V0);
  };
  auto step = [&] {
    run_netlist.step();
    run_text.step();
  };
  TdfReference ref;
  std::mt19937 random(11);
  set("rd", true);
  set("clkp", false);
  step();
  set("clkp", true);
  step();
  ref.rd = true;
  ref.clock();
  for (int k = 0; k < 200; ++k) {
    ref.a = random() & 1;
    ref.b = random() & 1;
    ref.c = random() & 1;
    ref.rd = (random() & 7) == 0;
    set("a", ref.a);
    set("b", ref.b);
    set("c", ref.c);
    set("rd", ref.rd);
    set("clkp", false);
    step();
    const auto yo = ref.y() ? qls_cnf::V1 : qls_cnf::V0;
    EXPECT_EQ(run_netlist.output("yo"), yo) << k;
    EXPECT_EQ(run_text.output("yo"), yo) << k;
    set("clkp", true);
    step();
    ref.clock();
    const auto z = ref.o ? qls_cnf::V1 : qls_cnf::V0;
    EXPECT_EQ(run_netlist.output("z"), z) << k;
    EXPECT_EQ(run_text.output("z"), z) << k;
  }
  db_end();
}

}  // namespace
namespace {

// An output on a tri-state bus whose older driver is read by other logic,
// or itself reads logic no other path reaches: the bus is written once,
// under its own name, and every driver's logic with it.
TEST_F(Tdf, BusPinsReadEveryDriversLogicAndAreWrittenOnce) {
  const std::string t1 = "SYM, t1, TBUF\nPIN, I, I, d1\nPIN, T, I, e1\nPIN, O, O, B\nEND\n";
  const std::string t2 = "SYM, t2, TBUF\nPIN, I, I, d2\nPIN, T, I, e2\nPIN, O, O, B\nEND\n";
  const struct {
    std::string body;
    const char* bus;
    const char* line;
  } cases[] = {
      {"SYM, g, INV\nPIN, I, I, B\nPIN, O, O, nb\nEND\n" + t1 + t2 +
           "EXT, d1, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\nEXT, B, B\nEXT, nb, O\nEOF\n",
       "(d2 & e2) # (d1 & e1);\n", "\tnb               = !B;\n"},
      {"SYM, a, AND\nPIN, 1, I, x\nPIN, 2, I, y\nPIN, O, O, d1\nEND\n" + t1 + t2 +
           "EXT, x, I\nEXT, y, I\nEXT, d2, I\nEXT, e1, I\nEXT, e2, I\nEXT, B, O\nEOF\n",
       "(d2 & e2) # (N~3 & e1);\n", "\tN~3              = x & y;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_EQ(convert(c.body, true), 1) << ::testing::PrintToString(texts());
    const std::string text = exported();
    EXPECT_NE(text.find("\tB                : OUTPUT ;\n"), std::string::npos) << text;
    const size_t bus = text.find(std::string("\tB                = ") + c.bus);
    ASSERT_NE(bus, std::string::npos) << text;
    EXPECT_EQ(text.find("\tB                = ", bus + 1), std::string::npos) << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

}  // namespace
