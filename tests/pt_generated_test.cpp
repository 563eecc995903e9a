// The generated designs of the product-term benchmark (an up/down counter,
// an adder with compares, a wide parity, random registered logic and a
// random function of ten inputs) and smaller kin of the random ones, written
// as text designs, compiled by the installed program for a Slate part by the
// two-level route and by multi-level synthesis, and read back from the
// JEDEC file and the POF by the decoder of support/pt_chip_decoder.h, which
// knows nothing but the part's device files.  The chip runs beside the
// design's own netlist model (the text design compiler's netlist) for
// 2,000 random cycles.  A design compiles with status 0 and no internal
// error, and its chip is the design; or, where the case says it may, the
// fitter refuses it as larger than the part, after logic synthesis, which
// never fails on these designs.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/db.h"
#include "mls_gen.h"
#include "support/chip_model.h"
#include "support/pt_chip_decoder.h"
#include "support/qls_testutil.h"

namespace {

constexpr int kCycles = 2000;

struct Part {
  const char* name;
  const char* generic;
};

struct Case {
  const char* design;
  std::function<mls_gen::Circuit()> make;
  Part two_level, multi_level;  // the parts each route compiles for
  bool two_level_may_not_fit = false;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.design; }

constexpr Part kSL2064{"SL2064J68", "SL2064"}, kSL2128{"SL2128J84", "SL2128"}, kRG1256{"RG1256Q208", "RG1256"};

// The two-level route needs more of a part than multi-level synthesis: for
// random300 122 of SL2128's 128 macrocells and 106 of its 128 shared
// expanders (more than 16 in some LAB), for random_function10 236
// macrocells, more than any Slate part has.
const Case kCases[] = {
    {"updown16", [] { return mls_gen::updown_counter(16); }, kSL2064, kSL2064},
    {"adder8_compare", [] { return mls_gen::adder_compare(8); }, kSL2064, kSL2064},
    {"parity12", [] { return mls_gen::parity(12); }, kSL2064, kSL2064},
    {"random300", [] { return mls_gen::random_registered(5, 300, 24, 16); }, kSL2128, kSL2128, true},
    {"random_function10", [] { return mls_gen::random_function(29, 10, 290); }, kSL2128, kSL2064, true},
    {"random150", [] { return mls_gen::random_registered(7, 150, 24, 16); }, kSL2128, kSL2064},
    {"random_function8", [] { return mls_gen::random_function(31, 8, 60); }, kSL2128, kSL2064},
};

std::string design_text(const Case& c) {
  if (db_begin() != 1) return "";
  const std::string text = c.make().tdf();
  db_end();
  return text;
}

std::string first_line_with(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

void compile_and_read_back(const Case& c, bool multi_level) {
  const Part& p = multi_level ? c.multi_level : c.two_level;
  qls_test::TempDir dir;
  const std::string text = design_text(c);
  ASSERT_FALSE(text.empty()) << "no database";
  qls_test::write_file(dir.file("top.tdf"), text);
  qls_test::write_file(dir.file("top.acf"),
                       std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name +
                           ";\nEND;\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = " +
                           (multi_level ? "ON" : "OFF") + ";\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  EXPECT_EQ(first_line_with(r.out, "Internal Error"), "");
  if (r.status != 0 && !multi_level && c.two_level_may_not_fit) {
    const std::size_t fitter = r.out.find("**** Fitter");
    ASSERT_NE(fitter, std::string::npos) << r.out;
    EXPECT_EQ(first_line_with(r.out.substr(0, fitter), "Error:"), "") << "errors before the fitter";
    EXPECT_NE(first_line_with(r.out, "fit into its part"), "") << r.out;
    return;
  }
  ASSERT_EQ(r.status, 0) << r.out;
  pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  ASSERT_EQ(part.error(), "");
  if (db_begin() != 1) FAIL() << "no database";
  qls_cnf::Design design;
  std::string error;
  const bool read = design.read_cnf(dir.file("top.cnf"), &error);
  db_end();
  ASSERT_TRUE(read) << error;
  const chip_model::Stimulus stimulus =
      text.find(" clk") != std::string::npos ? chip_model::Stimulus{{"CLK"}, {}} : chip_model::Stimulus{};
  EXPECT_EQ(pt_decode::check_compiled(part, dir.path(), "top", design, stimulus, kCycles), "");
}

class GeneratedDesign : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedDesign, TwoLevelRouteProgramsTheDesign) { compile_and_read_back(GetParam(), false); }

TEST_P(GeneratedDesign, MultiLevelSynthesisProgramsTheDesign) { compile_and_read_back(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Slate, GeneratedDesign, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.design); });

}  // namespace
