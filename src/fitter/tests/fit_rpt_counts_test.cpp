// The counting of the resource page and tables, and the report of chips
// that a fit of the device data does not give (built with the builder of
// tests/support): a failed fit, a part of advance information, many LABs,
// carry chains.

#include <fstream>
#include <sstream>

#include "fit_rpt_testenv.h"
#include <sys/stat.h>

#include "genlib/ge_ddf.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_path.h"
#include "support/qls_testutil.h"
#include "support/qls_fit_builder.h"

namespace {

using fit_test::count_of;
using fit_test::lines_of;

// The line of a text that starts with `prefix` ("" when none).
std::string line_starting(const std::string& text, const std::string& prefix) {
  // Calling rfind with position 0 tests only the start of the line, so a prefix that turns up
  // further right does not match. The first matching line wins. The empty result for no match lets
  // callers search it for a name at once: the search fails and the expectation reports it.
  for (const std::string& l : lines_of(text))
    if (l.rfind(prefix, 0) == 0) return l;
  return "";
}

// The quotient is cut, not rounded: 12 of 88 is 13.6 and gives 13, 2 of 3 gives 66, and 1 of 300
// gives 0. A capacity of zero gives 100 whatever is used, even 3 of 0, so there is no division by
// zero.
TEST(FitPercent, TruncatedAndWholeForNoCapacity) {
  const struct {
    int used, capacity, percent;
  } cases[] = {{12, 88, 13}, {1, 300, 0}, {88, 88, 100}, {0, 0, 100}, {3, 0, 100}, {0, 16, 0}, {2, 3, 66}};
  for (const auto& c : cases) EXPECT_EQ(fit_percent(c.used, c.capacity), c.percent) << c.used << "/" << c.capacity;
}

// A line of the CARRY CHAINS page: the type, then "    %2d         %s".
std::string member(const char* type, int n, const char* names) {
  // The type is passed with its padding, since the format adds no width to it. A caller that
  // matches several rows in a row puts the newline into the names.
  char t[128];
  std::snprintf(t, sizeof t, "%s    %2d         %s", type, n, names);
  return t;
}

// The resource page of a synthetic product-term device, written on its own.
class FitCounts : public fit_test::ReportEnv {
 protected:
  // The result code is copied into the lambda, and the page comes back as the text that was
  // written while it ran.
  std::string page(int result) { return capture([result] { Fit_Wrt_LAB_EAB(result); }); }
};

// The page differs here from plain fit_percent, which gives 0 for 1 of 300: a use above zero must
// show at least 1%, so that it is not mistaken for none. The second half sets the count back to 0
// and expects 0%, which shows that the lift applies only to a nonzero use.
TEST_F(FitCounts, OneExpanderOfThreeHundredIsOnePercent) {
  device_.labs = 1;
  device_.install();
  fit_ddf.hdr.MaxExp = 300;
  fit_ddf.hdr.TotalExpNum = 300;
  fit_ddf.hdr.MaxLABIn = 0;
  qls_fit::ChipBuilder chip(part_);
  chip.rdf("a", RDFPIN | RDFINP);
  chip.build();
  // Index 2 is the first logic LAB, printed as row A. The count is put straight into the table
  // after build, so no expander logic is needed in the chip.
  LABInfo[2].exp_count = 1;
  const std::string used = page(FIT_GOOD);
  EXPECT_NE(used.find("A:      LC1 - LC4     0/ 4(  0%)   0/ 4(  0%)   1/300(  1%) \n"), std::string::npos) << used;
  EXPECT_NE(used.find("Total shareable expanders used:                  1/300  (  1%)\n"), std::string::npos) << used;
  LABInfo[2].exp_count = 0;
  const std::string none = page(FIT_GOOD);
  EXPECT_NE(none.find("   0/300(  0%) \n"), std::string::npos) << none;
  EXPECT_NE(none.find("Total shareable expanders used:                  0/300  (  0%)\n"), std::string::npos) << none;
}

// Each length falls into its own group of eight: 3 into 1-8, 9 into 9-16 and 17 into 17-24, with 3
// + 9 + 17 = 29 cells in all. The lengths 9 and 17 are the lowest of their groups, so a limit that
// is off by one would move them.
TEST_F(FitCounts, CarryChainsOfThreeNineAndSeventeen) {
  device_.labs = 4;
  device_.cells = 16;
  device_.part_mask = 0x100 | 0x100000;
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  chip.carry_chain("a", 3);
  chip.carry_chain("b", 9);
  chip.carry_chain("c", 17);
  chip.build();
  const std::string text = page(FIT_GOOD);
  EXPECT_NE(text.find("Total logic cells in carry chains:              29\n"
                      "Total number of carry chains:                    3\n"
                      "Total number of carry chains of length  1-8 :    1\n"
                      "Total number of carry chains of length  9-16:    1\n"
                      "Total number of carry chains of length 17-24:    1\n"),
            std::string::npos)
      << text;
  // Just three length lines may appear, so a group above the longest chain is not printed with a
  // zero.
  EXPECT_EQ(count_of(text, "of length"), 3);
  // The CARRY CHAINS page: longest first, each member its sum half and (its carry half).
  fit_create_sort_array();
  const std::string chains = capture([] { fit_print_carry_chains("top"); });
  // The text is cut at the page title so that line indexes count from it. A missing title makes
  // substr throw, which fails the test.
  const std::vector<std::string> lines = lines_of(chains.substr(chains.find("** CARRY CHAINS **")));
  ASSERT_GE(lines.size(), 3u + 29u);
  EXPECT_EQ(lines[2], "Type             Member Length   Member Name: SUM, (CARRY)");
  EXPECT_EQ(lines[3], member("ARITHMETIC        ", 1, "c1s, (c1)"));
  EXPECT_EQ(lines[3 + 17], member("ARITHMETIC        ", 18, "b1s, (b1)")) << "numbering runs on into the next chain";
  EXPECT_EQ(lines[3 + 26], member("ARITHMETIC        ", 27, "a1s, (a1)"));
}

// In contrast to the test before, the numbering starts again at 1 for chain z, because the last
// carry half of x is marked empty. The same marks also test rows with only one half: x4s without a
// carry name, and z1 without a sum name.
TEST_F(FitCounts, AChainEndingInAnEmptyCarryHalfRestartsTheNumbering) {
  device_.labs = 2;
  device_.part_mask = 0x100 | 0x100000;
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  // The ids that carry_chain returns are those of the carry halves, in chain order. The sum half
  // of each is reached through carry_partner.
  const std::vector<std::int32_t> first = chip.carry_chain("x", 4);
  const std::int32_t lone = chip.carry_chain("z", 2)[0];
  chip.build();
  chip.cell(first[3])->cell_flags |= FIT_CELL_IS_EMPTY;          // the last carry half holds no logic
  chip.cell(lone)->carry_partner->cell_flags |= FIT_CELL_IS_EMPTY;  // a sum half that holds none
  // The type column follows the mode bits of the sum half. Counter with synchronous clear gives
  // CLEARABLE COUNTER, counter alone gives UP/DOWN COUNTER, and neither gives ARITHMETIC. The
  // fourth cell, whose carry half is empty, is listed as NORMAL.
  R(chip.cell(first[0])->carry_partner->rdf_id)->mode_bits |= DB_RDF_COUNTER | DB_RDF_SYNC_CLR;
  R(chip.cell(first[1])->carry_partner->rdf_id)->mode_bits |= DB_RDF_COUNTER;
  fit_create_sort_array();
  const std::string text = capture([] { fit_print_carry_chains("top"); });
  char tail[128];
  // When the sum half is empty, blanks fill the place of its name, so the carry name stays in
  // brackets further right. The helper member() cannot build this row.
  std::snprintf(tail, sizeof tail, "    %2d                     (%s)\n", 1, "z1");
  // The expected rows are joined into one string, so the search also proves their order and that
  // nothing stands between them except the blank line after x4s.
  EXPECT_NE(text.find(member("CLEARABLE COUNTER ", 1, "x1s, (x1)\n") + member("UP/DOWN COUNTER   ", 2, "x2s, (x2)\n") +
                      member("ARITHMETIC        ", 3, "x3s, (x3)\n") + member("NORMAL            ", 4, "x4s\n\n") +
                      "ARITHMETIC        " + tail + member("ARITHMETIC        ", 2, "z2s, (z2)\n")),
            std::string::npos)
      << text;
}

// The choice between letters and numbers depends on the number of logic LABs and holds for the
// whole table. With 23 LABs the last is W, the 23rd letter; with 24 even the first LAB is shown as
// 1.
TEST_F(FitCounts, LabLettersUpToALabCountOf24ThenNumbers) {
  const struct {
    int logic_labs;
    const char *first, *last;  // the LAB column of a buried cell in LAB 2 and one in the last LAB
  } cases[] = {{23, "A", "W"}, {24, "1", "24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logic_labs);
    // Both cases run in one test body, so the state of the first device is released and a fresh
    // part record is made before the second is installed. The global id and the fixture's part_
    // must name the same record.
    Fit_Clean_Up();
    fit_part_record_id = part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    device_.labs = c.logic_labs;
    device_.io = 2;
    device_.install();
    qls_fit::ChipBuilder chip(part_);
    const std::int32_t first = chip.rdf("first", RDFMC), last = chip.rdf("last", RDFMC);
    chip.build();
    chip.place(first, device_.vpin_of_cell(2, 3));
    // Logic LABs are indexed from 2, so the last of n is n + 1: index 24 for W and index 25 for
    // 24.
    chip.place(last, device_.vpin_of_cell(c.logic_labs + 1, 3));
    const std::string table = capture([] { Fit_Wrt_Rsrc(RDFMC | RDFURAM, 0); });
    char a[64], b[64];
    // The prefix repeats the widths of the first three columns: a dash for a buried cell without a
    // pin, the cell number, then the LAB. The name is looked for in the rest of the line.
    std::snprintf(a, sizeof a, "%5s%6d%5s", "- ", device_.vpin_of_cell(2, 3), c.first);
    std::snprintf(b, sizeof b, "%5s%6d%5s", "- ", device_.vpin_of_cell(c.logic_labs + 1, 3), c.last);
    EXPECT_NE(line_starting(table, a).find(" first"), std::string::npos) << a << "\n" << table;
    EXPECT_NE(line_starting(table, b).find(" last"), std::string::npos) << b << "\n" << table;
  }
}

// One chip with its placements unchanged is printed twice, so only the result code can cause the
// difference. The used figures drop to 0 for FIT_BAD, while the required figures come from the
// logic itself and stay.
TEST_F(FitCounts, AFailedFitUsesNothingAndStillRequires) {
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t in = chip.rdf("in", RDFPIN | RDFINP), q = chip.rdf("q", RDFPIN | RDFOUT | RDFMC | RDFSYN);
  R(q)->input_eqs[0] = eq({{in}});
  // Equation 0 is the data input and equation 2 the clock, so q counts as one flipflop.
  R(q)->input_eqs[2] = eq({{in}});
  chip.build();
  chip.place(in, device_.first_dedicated() + 1);
  chip.place(q, device_.vpin_of_cell(2, 0));
  const std::string fitted = page(FIT_GOOD);
  EXPECT_NE(fitted.find("Total dedicated input pins used:                 1/2    ( 50%)\n"), std::string::npos) << fitted;
  // One of 8 is 12.5 percent and is cut to 12.
  EXPECT_NE(fitted.find("Total I/O pins used:                             1/8    ( 12%)\n"), std::string::npos);
  EXPECT_NE(fitted.find("Total logic cells used:                          1/8    ( 12%)\n"), std::string::npos);
  const std::string failed = page(FIT_BAD);
  EXPECT_NE(failed.find("Total dedicated input pins used:                 0/2    (  0%)\n"), std::string::npos) << failed;
  EXPECT_NE(failed.find("Total I/O pins used:                             0/8    (  0%)\n"), std::string::npos);
  EXPECT_NE(failed.find("Total logic cells used:                          0/8    (  0%)\n"), std::string::npos);
  EXPECT_NE(failed.find("Total shareable expanders used:                  0/8    (  0%)\n"), std::string::npos);
  for (const char* required : {"Total input pins required:                       1\n",
                                      "Total output pins required:                      1\n",
                                      "Total logic cells required:                      1\n",
                                      "Total flipflops required:                        1\n"}) {
    EXPECT_NE(fitted.find(required), std::string::npos) << required;
    EXPECT_NE(failed.find(required), std::string::npos) << required;
  }
}

// Whole report blocks of RG1032J44 chips that a fit does not give.
class FitReportOf : public fit_test::Env {
 protected:
  // The base environment is set up before the part is opened. If opening fails, the ASSERT leaves
  // SetUp early and the test body is not run, but TearDown still is.
  void SetUp() override {
    Env::SetUp();
    ASSERT_TRUE(fit_test::open_part("RG1032J44"));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG1032J44");
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "chip");
  }
  // Runs against the order of SetUp: the fit's state goes first, then the device data is closed,
  // and the base environment is taken down last.
  void TearDown() override {
    Fit_Clean_Up();
    ge_close_ddf(&fit_ddf);
    Env::TearDown();
  }
  // Fit_Report writes to a file in the current directory, which is then read back whole. If the
  // file cannot be opened, the result is an empty text.
  std::string report(fit_return_value result) {
    Fit_Report(result, part_, "chip.R01");
    std::ifstream in("chip.R01");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(FitReportOf, APartOfAdvanceInformation) {
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t clk = chip.rdf("clk", RDFPIN | RDFINP | RDFCLK), a = chip.rdf("a", RDFPIN | RDFINP);
  const std::int32_t q = chip.rdf("q", RDFPIN | RDFOUT | RDFMC | RDFSYN);
  R(q)->input_eqs[0] = eq({{a}});
  R(q)->input_eqs[2] = eq({{clk}});
  chip.build();
  chip.place(clk, 33);
  chip.place(a, 36);
  chip.place(q, 2);
  const std::string text = report(qls_fit::ChipBuilder::result(true, true));
  EXPECT_NE(text.find("\n\n\n           ---------------------------------------------------------\n"
                      "            Report File contains advance information.    \n"
                      "            Specifications for 'RG1032J44' are subject to change.       \n"
                      "            Contact Ovanti Marketing for availability.    \n"
                      "           ---------------------------------------------------------\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("N.C. = Not Connected."), std::string::npos) << "the notice replaces the drawing";
  EXPECT_EQ(text.find("** LOGIC CELL INTERCONNECTIONS **"), std::string::npos);
  // Each page is cut out by the titles around it, so that a similar row on another page cannot
  // satisfy the check.
  const std::string inputs = text.substr(text.find("** INPUTS **"), text.find("** OUTPUTS **") - text.find("** INPUTS **"));
  const std::string outputs = text.substr(text.find("** OUTPUTS **"));
  char in_line[64], out_line[64];
  // The leading column holds a dash although a and q are both placed on pins. The output still
  // shows its cell 2 and LAB A.
  std::snprintf(in_line, sizeof in_line, "%5s%6s%5s%11s  ", "- ", "-", "- ", "INPUT");
  std::snprintf(out_line, sizeof out_line, "%5s%6s%5s%11s  +", "- ", "2", "A", "FF");
  EXPECT_NE(line_starting(inputs, in_line).find(" a"), std::string::npos) << in_line << "\n" << inputs;
  EXPECT_NE(line_starting(outputs, out_line).find(" q"), std::string::npos) << out_line << "\n" << outputs;
  EXPECT_TRUE(fit_test::texts(FIT_I_TEXT).empty()) << "the re-check agrees with the fit";
}

TEST_F(FitReportOf, AFailedFit) {
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t q = chip.rdf("q", RDFPIN | RDFOUT | RDFMC | RDFCOM);
  chip.rdf("b", RDFMC | RDFCOM);
  // Id 1 stands for VCC, so q needs no input pin and the INPUTS page of this chip stays empty.
  R(q)->input_eqs[0] = eq({{1}});
  chip.build();
  chip.put_in_lab(q, 2);  // where the failed attempt left it, without a pin
  // The entry points to a string literal, so nothing may write to it or free it. It is taken out
  // again after the report, before TearDown cleans up.
  fit_report_error_buffer.push_back(const_cast<char*>("Error: Project requires too many (42/32) logic cells"));
  const std::string text = report(qls_fit::ChipBuilder::result(false));
  fit_report_error_buffer.clear();
  EXPECT_NE(text.find("\nchip\n\n***** Logic for device 'chip' contains errors -- see ERROR SUMMARY.\n\n\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("** ERROR SUMMARY **\n\nError: Project requires too many (42/32) logic cells\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("N.C. = Not Connected."), std::string::npos) << "no drawing";
  for (const char* page : {"** RESOURCE USAGE **", "** INPUTS **", "** OUTPUTS **", "** BURIED LOGIC **", "** EQUATIONS **"})
    EXPECT_EQ(count_of(text, page), 1) << page;
  // The used count is 0 although q was left in a LAB. The two required cells are q and b; the
  // figures 42/32 occur only in the supplied error text and are not counted from the chip.
  EXPECT_NE(text.find("Total logic cells used:                          0/32   (  0%)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Total logic cells required:                      2\n"), std::string::npos);
  char q_line[64];
  // Pin and cell are unknown and print as question marks, but the LAB column still says A, because
  // put_in_lab gave q a LAB and nothing more.
  std::snprintf(q_line, sizeof q_line, "%5s%6s%5s%11s", "?? ", "??", "A", "OUTPUT");
  EXPECT_NE(line_starting(text.substr(text.find("** OUTPUTS **")), q_line).find(" q"), std::string::npos) << text;
  // No input pins: the legend, then "None.".
  const std::string inputs = text.substr(text.find("** INPUTS **"), text.find("** OUTPUTS **") - text.find("** INPUTS **"));
  EXPECT_NE(inputs.find("r = Fitter-inserted logic cell\n            None.\n\n"), std::string::npos) << inputs;
}

// --- Cross-reference of a part without LAB external interconnect --------------------------------

// Inputs reach LABs through the PIA (no direct-feed flags); LAB A holds q1
// (on a pin) and q3 (in the LAB without a macrocell); q2 in LAB B feeds q1;
// b feeds q2 only, so it enters LAB A's page without feeding its cells.
TEST_F(FitCounts, CrossReferenceWithoutExternalInterconnect) {
  device_.part_mask = 0;
  device_.install();
  fit_ddf.hdr.MaxLABIn = 0;
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t a = chip.rdf("a", RDFPIN | RDFINP), b = chip.rdf("b", RDFPIN | RDFINP);
  const std::int32_t q1 = chip.rdf("q1", RDFPIN | RDFOUT | RDFMC | RDFCOM), q2 = chip.rdf("q2", RDFPIN | RDFOUT | RDFMC | RDFCOM);
  const std::int32_t q3 = chip.rdf("q3", RDFMC | RDFCOM);
  R(q3)->input_eqs[0] = eq({{a}});
  R(q2)->input_eqs[0] = eq({{b}});
  R(q1)->input_eqs[0] = eq({{a, q2, q3}});
  chip.build();
  chip.place(a, device_.first_dedicated());
  chip.place(b, device_.first_dedicated() + 1);
  chip.place(q1, device_.vpin_of_cell(2, 0));
  chip.place(q2, device_.vpin_of_cell(3, 0));
  // With a LAB but no cell, q3 still gets a column and a row of its own, both labelled with
  // question marks in place of a cell number.
  chip.put_in_lab(q3, 2);
  const std::string text = capture([] { Fit_XRef("top"); });
  const std::size_t first = text.find("** LOGIC CELL INTERCONNECTIONS **");
  // The first page runs up to the last form feed before the second title. Cutting it exactly
  // allows the comparison of the whole page below.
  const std::string page_a = text.substr(first, text.rfind("\n\f\n", text.find("** LOGIC CELL INTERCONNECTIONS **", first + 1)) - first);
  char label_a[16], label_b[16];
  // The pin names are taken from the device tables, so the expected rows follow the synthetic
  // device and not fixed numbers.
  std::snprintf(label_a, sizeof label_a, "%-3s  ->", fit_ddf.vp[device_.first_dedicated()].pin_name);
  std::snprintf(label_b, sizeof label_b, "%-3s  ->", fit_ddf.vp[device_.first_dedicated() + 1].pin_name);
  // The columns are q1 and q3. Signal a feeds both, b neither, and q2 and q3 feed q1 only. With
  // four cells to a LAB, q2 in the first cell of the second LAB is LC5.
  const std::string want = std::string("** LOGIC CELL INTERCONNECTIONS **\n\n") + std::string(13, ' ') +
                        "Logic cells placed in LAB 'A'\n"
                        "        +--- LC1 q1\n"
                        "        | +-LC???q3\n"
                        "        | | \n"
                        "        | |   Other LABs fed by signals\n"
                        "        | |   that feed LAB 'A'\n"
                        "LC      | | \n"
                        "\nPin\n" +
                        label_a + " * * | <-- a\n" + label_b + " - - | <-- b\n" +
                        "LC5  -> * - | <-- q2\n"
                        "LC?? -> * - | <-- q3\n"
                        "\n\n* = The logic cell or pin is an input to the logic cell (or LAB) through the PIA.\n"
                        "- = The logic cell or pin is not an input to the logic cell (or LAB).\n";
  EXPECT_EQ(page_a, want)
      << text;
  EXPECT_EQ(page_a.find("Logic Array Block"), std::string::npos);
  EXPECT_EQ(count_of(text, "** LOGIC CELL INTERCONNECTIONS **"), 2) << "LAB B holds q2";
}

// --- Statistics and dumps ----------------------------------------------------------------------

TEST_F(FitCounts, StatisticsOfAChipWithoutCells) {
  device_.labs = 3;
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  chip.build();
  // The tables are written even when the chip holds no logic: one row for each of the 3 logic LABs
  // and all ten resource rows, filled with zeros.
  const std::string text = capture([] { Fit_Stat(rptfp); });
  EXPECT_EQ(count_of(text, "\n_LAB  "), 3) << text;
  EXPECT_EQ(count_of(text, "\n_STATA "), 1);
  EXPECT_EQ(count_of(text, "\n_STATB "), 1);
  // The blanks after the word keep the heading out of the count, since it starts with _RSRC_ and
  // an underscore.
  EXPECT_EQ(count_of(text, "\n_RSRC  "), 10);
  char head[128];
  std::snprintf(head, sizeof head, "\n%6s %16s %5s [%3s %3s %3s %3s | %3s] %3s %3s %3s\n", "_RSRC_", "RESOURCE", "USED", "0PT",
                "1PT", "2PT", "3PT", "EXP", "CLK", "CLR", "PRE");
  EXPECT_NE(text.find(head), std::string::npos) << text;
  char last[128];
  std::snprintf(last, sizeof last, "%6s %16s %5d [%3d %3d %3d %3d | %3d] %3d %3d %3d \n", "_RSRC ", "CLK+CLR+PRE+XOR", 0, 0, 0, 0, 0,
                0, 0, 0, 0);
  EXPECT_NE(text.find(last), std::string::npos) << text;
}

TEST_F(FitCounts, StatisticsCountAtMost48ControlTriples) {
  // Sixty cells leave room for all 50 registers in one LAB, which is what takes the number of
  // different triples past 48.
  device_.cells = 60;
  device_.io = 2;
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t d = chip.rdf("d", RDFPIN | RDFINP);
  std::vector<std::int32_t> regs;
  for (int k = 0; k < 50; ++k) {
    const std::int32_t c = chip.rdf("c" + std::to_string(k), RDFPIN | RDFINP);
    regs.push_back(chip.rdf("r" + std::to_string(k), RDFMC | RDFASY));
    R(regs.back())->input_eqs[0] = eq({{d}});
    // Without separate clocks the registers would share one clock, clear and preset triple, and
    // the limit would not be reached.
    R(regs.back())->input_eqs[2] = eq({{c}});  // a clock of its own
  }
  chip.build();
  for (std::int32_t r : regs) chip.put_in_lab(r, 2);
  const std::string text = capture([] { Fit_Stat(rptfp); });
  const std::string lab_a = line_starting(text, "_LAB  ");
  int figures[14] = {};
  // All 14 numbers must be read before they are checked. Otherwise an unread figure would keep its
  // 0 and hide a changed row format.
  ASSERT_EQ(std::sscanf(lab_a.c_str(), "_LAB  %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &figures[0], &figures[1], &figures[2],
                        &figures[3], &figures[4], &figures[5], &figures[6], &figures[7], &figures[8], &figures[9], &figures[10],
                        &figures[11], &figures[12], &figures[13]),
            14)
      << lab_a;
  EXPECT_EQ(figures[8], 50) << "DFF: every register of the LAB";
  EXPECT_EQ(figures[12], 48) << "RPC counts at most 48 clock, clear and preset triples";
  EXPECT_EQ(figures[13], 50) << "PPT: one product term each";
}

TEST_F(FitCounts, AsciiDumpAndSecondaryClockDump) {
  device_.install();
  qls_fit::ChipBuilder chip(part_);
  const std::int32_t clk = chip.rdf("clk", RDFPIN | RDFINP | RDFCLK), d = chip.rdf("d", RDFPIN | RDFINP);
  const std::int32_t q = chip.rdf("q", RDFMC | RDFASY), n = chip.rdf("n", RDFMC | RDFASY);
  R(q)->input_eqs[0] = eq({{d}});
  R(q)->input_eqs[2] = eq({{clk}});
  R(n)->input_eqs[0] = eq({{q}});
  R(n)->input_eqs[2] = eq({{1}});  // clocked by VCC
  chip.build();
  Fit_ASCII_Dump();
  char path[1025] = "";
  ge_get_src_path(path, "top", "AFD");
  std::ifstream in(path);
  std::stringstream dump;
  dump << in.rdbuf();
  const std::string text = dump.str();
  // A block runs from the name and its TYPE line to the next blank line. An unknown name gives an
  // empty string, which is why q is asserted to be present before its negative check: a search for
  // something absent would pass on an empty block.
  const auto block_of = [&](const char* name) {
    const std::size_t at = text.find(std::string(" ") + name + "\nTYPE: ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("\n\n", at) - at);
  };
  const std::string qb = block_of("q"), nb = block_of("n");
  ASSERT_FALSE(qb.empty()) << text;
  EXPECT_NE(qb.find("\nTYPE: B R\n"), std::string::npos) << qb;
  EXPECT_EQ(qb.find("CLOCK: -1"), std::string::npos) << qb;
  EXPECT_NE(qb.find("\nRESET: -1\nPRESET: -1\n"), std::string::npos) << qb << ": no clear, no preset";
  // The dump gives -1 for a clock that is constantly VCC, just as for a clear or preset that is
  // not there, while q with its clock pin must not show it.
  EXPECT_NE(nb.find("\nCLOCK: -1\n"), std::string::npos) << nb << ": a VCC clock";
  EXPECT_NE(block_of("d").find("\nTYPE: I C\n"), std::string::npos) << text;
  // An input pin keeps the three control lines, but with nothing after the colon, unlike the -1 of
  // a register.
  EXPECT_NE(block_of("d").find("\nCLOCK:\nRESET:\nPRESET:\n"), std::string::npos) << text;
  // The secondary-clock dump lists entry 0 with cell id 0.
  ge_debug_init = 1;
  // Debug output is switched on only around this one call, so the file is not filled by the steps
  // before or after it.
  ge_debug_enabled = 1;
  fit_dump_sclocks();
  ge_debug_enabled = 0;
  const std::string debug = qls_test::read_file(ge_debug_filename);
  EXPECT_NE(debug.find("sclock          number of    # of labs   # of labs\n"
                       "index  cell_id  destination  assigned    required\n"
                       "0      0           "),
            std::string::npos)
      << debug;
}

TEST_F(FitCounts, AnAsciiDumpThatCannotBeOpened) {
  device_.install();
  char path[1025] = "";
  ge_get_src_path(path, "top", "AFD");
  // A directory under the dump's own name makes opening it for writing fail, whatever the user's
  // rights. If mkdir failed, the dump could be written normally and the test would prove nothing,
  // hence the ASSERT.
  ASSERT_EQ(mkdir(path, 0700), 0);
  Fit_ASCII_Dump();
  bool reported = false;
  // The whole log is searched, since other messages may stand before or after this one. Entries
  // without text are passed over before strstr is called.
  for (const eh_msg_log_entry* e = eh_get_msg_log(); e != nullptr; e = e->next)
    reported = reported || (e->text != nullptr && std::strstr(e->text, path) != nullptr);
  EXPECT_TRUE(reported) << "E 10/85 names the dump file";
  // The directory is still empty, so rmdir can remove it and the dump's name is free again.
  rmdir(path);
}

}  // namespace
