// The library designs installed with the program (data/lib/mega): each,
// compiled alone by the text design compiler for a set of parameters, means
// the same logic as the operator it stands for compiled with the library
// switch off: LPM_ADD_SUB against + and -, LPM_COMPARE against the six
// comparisons, IMPL_EAB against a truth table, with and without its
// registers.  Compiled with the switch on, no library design uses a library
// module itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "qls_cnf_eval.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

// The database builder's answer about library modules is the test's.
int use_lpm = 0;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }

namespace {

using qls_cnf::Design;

// Designs of up to this many inputs are run through every combination;
// wider ones through random sequences (every combination of 16 inputs
// takes minutes in the sanitized build).
constexpr int kExhaustiveInputs = 12;

std::string mega(const std::string& name) { return qls_test::source_dir() + "/data/lib/mega/" + name + ".tdf"; }

// n copies of text joined by ", ".
std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + text;
  return out;
}

class LibMega : public ::testing::Test {
 protected:
  void SetUp() override { use_lpm = 0; }
  void TearDown() override {
    use_lpm = 0;
    mdl_test::hierarchy.clear();
  }
  // Compiles the text as <name>.tdf in the scratch directory; its netlist.
  Design compile(const std::string& text, const std::string& name, bool lpm = false) {
    const std::string path = dir.file(name + ".tdf");
    qls_test::write_file(path, text);
    ge_set_src_path(path.c_str());
    shell.clear();
    use_lpm = lpm ? 1 : 0;
    const int ok = mdl_compile_tdf(path.c_str(), dir.file(name + ".cnf").c_str(), MDL_ACTION_NETLIST);
    use_lpm = 0;
    EXPECT_EQ(ok, 1) << name << ::testing::PrintToString(shell.texts());
    Design design;
    std::string error;
    db_begin();
    EXPECT_TRUE(design.read_cnf(dir.file(name + ".cnf"), &error)) << name << ": " << error;
    db_end();
    return design;
  }
  // A library design with the parameter values (as the builder hands them
  // on, strings without quotes), compiled with the switch on: it must not
  // hold a library module of its own.
  Design library(const std::string& name, const std::map<std::string, std::string>& values) {
    mdl_test::hierarchy.clear();
    for (const auto& [k, v] : values) mdl_test::hierarchy.values[k] = v;
    Design d = compile(qls_test::read_file(mega(name)), name, true);
    mdl_test::hierarchy.clear();
    for (const auto& [id, n] : d.nodes())
      EXPECT_NE(n.type, DBRT_SUB_NET) << name << " instantiates " << n.net_name;
    return d;
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

// --- LPM_ADD_SUB ------------------------------------------------------------------------------

// The reference: the operator on w + 1 bits, cin added as a number.
std::string add_reference(int w, bool sub, bool is_signed) {
  const std::string hi = std::to_string(w - 1);
  const std::string b = sub ? "!datab[]" : "datab[]";
  std::string t = "SUBDESIGN ref (dataa[" + hi + "..0], datab[" + hi + "..0], cin : INPUT; result[" + hi +
                  "..0], cout, overflow : OUTPUT)\nVARIABLE s[" + std::to_string(w) + "..0] : NODE;\n";
  t += "BEGIN\n  s[] = (GND, dataa[]) + (GND, " + b + ") + (" + repeat("GND", w) + ", cin);\n";
  t += "  result[] = s[" + hi + "..0];\n  cout = s[" + std::to_string(w) + "];\n";
  if (is_signed) {
    const std::string bs = sub ? "!datab[" + hi + "]" : "datab[" + hi + "]";
    t += "  overflow = !(dataa[" + hi + "] $ " + bs + ") & (s[" + hi + "] $ dataa[" + hi + "]);\n";
  } else {
    t += std::string("  overflow = ") + (sub ? "!s[" : "s[") + std::to_string(w) + "];\n";
  }
  return t + "END;\n";
}

TEST_F(LibMega, AddSubMeansTheOperator) {
  struct Case {
    int width;
    const char* direction;
    const char* representation;
  };
  const Case cases[] = {{1, "ADD", "UNSIGNED"}, {4, "ADD", "UNSIGNED"}, {4, "SUB", "UNSIGNED"}, {4, "ADD", "SIGNED"},
                        {4, "SUB", "SIGNED"},   {8, "ADD", "UNSIGNED"}, {8, "SUB", "SIGNED"},   {16, "ADD", "UNSIGNED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + c.direction + " " + c.representation);
    const bool sub = std::string(c.direction) == "SUB";
    const Design lib = library("lpm_add_sub", {{"LPM_WIDTH", std::to_string(c.width)},
                                               {"LPM_DIRECTION", c.direction},
                                               {"LPM_REPRESENTATION", c.representation}});
    const Design ref = compile(add_reference(c.width, sub, std::string(c.representation) == "SIGNED"), "ref");
    for (const char* out : {"RESULT0", "COUT", "OVERFLOW"}) EXPECT_NE(lib.pin(out), 0) << out;
    if (2 * c.width + 1 <= kExhaustiveInputs) {
      EXPECT_EQ(qls_cnf::compare_exhaustive(lib, ref), "");
    } else {
      for (unsigned seed : {1u, 2u}) EXPECT_EQ(qls_cnf::compare(lib, ref, 1000, seed), "") << seed;
    }
  }
}

// --- LPM_COMPARE ------------------------------------------------------------------------------

std::string compare_reference(int w, bool is_signed) {
  const std::string hi = std::to_string(w - 1);
  std::string a = "dataa[]", b = "datab[]";
  if (is_signed) {
    a = w == 1 ? "!dataa[0]" : "(!dataa[" + hi + "], dataa[" + std::to_string(w - 2) + "..0])";
    b = w == 1 ? "!datab[0]" : "(!datab[" + hi + "], datab[" + std::to_string(w - 2) + "..0])";
  }
  // The compiler compares magnitudes of two bits and more: one bit is
  // widened with a leading zero.
  if (w == 1) {
    a = "(GND, " + a + ")";
    b = "(GND, " + b + ")";
  }
  std::string t = "SUBDESIGN ref (dataa[" + hi + "..0], datab[" + hi + "..0] : INPUT; alb, aeb, agb, ageb, aneb, aleb : OUTPUT)\nBEGIN\n";
  t += "  alb = " + a + " < " + b + ";\n  aeb = " + a + " == " + b + ";\n  agb = " + a + " > " + b + ";\n";
  t += "  ageb = " + a + " >= " + b + ";\n  aneb = " + a + " != " + b + ";\n  aleb = " + a + " <= " + b + ";\n";
  return t + "END;\n";
}

TEST_F(LibMega, CompareMeansTheOperators) {
  const std::pair<int, bool> cases[] = {{1, false}, {1, true}, {4, false}, {4, true}, {8, false}, {8, true}, {16, false}};
  for (const auto& [w, is_signed] : cases) {
    SCOPED_TRACE(std::to_string(w) + (is_signed ? " signed" : " unsigned"));
    const Design lib = library("lpm_compare", {{"LPM_WIDTH", std::to_string(w)},
                                               {"LPM_REPRESENTATION", is_signed ? "SIGNED" : "UNSIGNED"},
                                               {"ONE_INPUT_IS_CONSTANT", "YES"}});
    const Design ref = compile(compare_reference(w, is_signed), "ref");
    if (2 * w <= kExhaustiveInputs) {
      EXPECT_EQ(qls_cnf::compare_exhaustive(lib, ref), "");
    } else {
      for (unsigned seed : {1u, 2u}) EXPECT_EQ(qls_cnf::compare(lib, ref, 1000, seed), "") << seed;
    }
  }
}

// --- IMPL_EAB -----------------------------------------------------------------------------------

TEST_F(LibMega, EabHoldsItsFilesTableWithAndWithoutRegisters) {
  constexpr int kWidth = 4, kAddress = 3;
  const unsigned table[8] = {5, 14, 3, 0, 9, 15, 6, 10};
  std::string mif = "WIDTH = 4;\nDEPTH = 8;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT BEGIN\n";
  char line[32];
  for (int a = 0; a < 8; ++a) {
    std::snprintf(line, sizeof line, "  %X : %X;\n", a, table[a]);
    mif += line;
  }
  qls_test::write_file(dir.file("table.mif"), mif + "END;\n");
  // The reference: the same table and, where clocked, registers of gates
  // with the same control pins.
  auto reference = [&](bool clock_in, bool clock_out) {
    std::string t = "SUBDESIGN ref (address[2..0], clocko, clocki, clrno, prno, enao, clrni, prni, enai : INPUT;"
                    " q[3..0] : OUTPUT)\nVARIABLE t[3..0], a[2..0] : NODE;\n";
    if (clock_in) t += "ri[2..0] : DFFE;\n";
    if (clock_out) t += "ro[3..0] : DFFE;\n";
    t += "BEGIN\n";
    if (clock_in) t += "  ri[].d = address[];\n  ri[].(clk, clrn, prn, ena) = (clocki, clrni, prni, enai);\n  a[] = ri[].q;\n";
    else t += "  a[] = address[];\n";
    t += "  TABLE a[] => t[];\n";
    for (int a = 0; a < 8; ++a) {
      std::string addr, word;
      for (int k = kAddress - 1; k >= 0; --k) addr += ((a >> k) & 1) ? '1' : '0';
      for (int k = kWidth - 1; k >= 0; --k) word += ((table[a] >> k) & 1) ? '1' : '0';
      t += "    B\"" + addr + "\" => B\"" + word + "\";\n";
    }
    t += "  END TABLE;\n";
    if (clock_out) t += "  ro[].d = t[];\n  ro[].(clk, clrn, prn, ena) = (clocko, clrno, prno, enao);\n  q[] = ro[].q;\n";
    else t += "  q[] = t[];\n";
    return t + "END;\n";
  };
  const std::pair<bool, bool> cases[] = {{false, false}, {false, true}, {true, true}};
  for (const auto& [clock_in, clock_out] : cases) {
    SCOPED_TRACE(std::string(clock_in ? "ClockI " : "") + (clock_out ? "ClockO" : "no registers"));
    mdl_test::hierarchy.clear();
    for (const auto& [k, v] : std::map<std::string, std::string>{{"WIDTH", "4"}, {"AD_WIDTH", "3"}, {"FILE", "table.mif"}})
      mdl_test::hierarchy.values[k] = v;
    // The builder connects only the clocks of the registers it found.
    if (!clock_in) mdl_test::hierarchy.unused_ports.insert("clocki");
    if (!clock_out) mdl_test::hierarchy.unused_ports.insert("clocko");
    Design lib = compile(qls_test::read_file(mega("impl_eab")), "impl_eab", true);
    mdl_test::hierarchy.clear();
    const Design ref = compile(reference(clock_in, clock_out), "ref");
    EXPECT_EQ(lib.ram_contents().size(), 1u) << "the table read from table.mif";
    if (clock_in || clock_out) {
      for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_cnf::compare(lib, ref, 400, seed), "") << seed;
    } else {
      EXPECT_EQ(qls_cnf::compare_exhaustive(lib, ref), "");
    }
  }
}

}  // namespace
