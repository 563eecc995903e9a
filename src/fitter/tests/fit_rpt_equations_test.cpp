// The network listing: printed names and their caches, TDO-mode names,
// line breaking, the listing order, and the whole report block of a small
// fitted chip read back as the floorplan editor reads it.

#include <fstream>
#include <sstream>

#include "fit_rpt_testenv.h"
#include "genlib/ge_ddf.h"

namespace {

using fit_test::count_of;
using fit_test::lines_of;

// Checks the text the report writer forms for equations, from one printed name up to the whole
// report file of a small chip. The first fixture builds records in memory with rdf, eq and pterm
// and compares what the printer returns or what capture collects. Printing depends on shared
// state, namely the name caches, the TDO switch and the running counts, so SetUp resets them and
// numbering starts at _EQ001 and _X001. The second fixture takes the full path: open a part, build
// cells, place them by hand, write counter.R01 and read it back.
class FitEquations : public fit_test::ReportEnv {
 protected:
  void SetUp() override {
    ReportEnv::SetUp();
    device_.install();
    fit_init_fiteq2_caches();
    fit_write_tdo = 0;
    fit_current_rdf = 0;
    fit_current_eqn = 0;
    Equation_Count = Expander_Count = 0;
  }
  void TearDown() override {
    fit_write_tdo = 0;
    fit_clean_up_fiteq2_caches();
    ReportEnv::TearDown();
  }
  std::string printed(std::int32_t id) {
    char n[FIT_NAME_SIZE];
    return Fit_Print_ID_Name(n, id);
  }
};

TEST_F(FitEquations, CacheSlotsSharedByTwoIdsBothPrintRight) {
  fit_set_string_for_id(" five", 5);
  fit_set_string_for_id(" seven-oh-six", 706);  // 706 mod 701 is 5: replaces the first
  char out[FIT_NAME_SIZE];
  // A lookup has to compare the stored id as well as the slot. Going by 5 alone it would hand out
  // the text of 706.
  EXPECT_EQ(fit_get_string_for_id(out, 5), 0);
  ASSERT_EQ(fit_get_string_for_id(out, 706), 1);
  EXPECT_STREQ(out, " seven-oh-six");
  // A name formed again after its slot was taken is the same name.
  const std::int32_t a = rdf("alpha", RDFPIN | RDFINP), e = eq({{a}});
  const std::string first = printed(e);
  // e + 701 has the same remainder as e, so this evicts the cached equation name. The next print
  // must form it again and still say _EQ001, not take a new number.
  fit_set_string_for_id(" other", e + 701);
  EXPECT_EQ(printed(e), first);
  EXPECT_EQ(first, " _EQ001");
}

TEST_F(FitEquations, NamesInReportAndTdoMode) {
  const std::int32_t a = rdf("a-b", RDFPIN | RDFINP);
  const std::int32_t hier = rdf("|sub:3|x", RDFPIN | RDFINP);
  const std::int32_t other = rdf("y", RDFPIN | RDFINP);
  R(hier)->pin_next = other;
  R(other)->pin_next = hier;
  // The first character is a sign column: a blank for a positive id and '!' for a negative one.
  EXPECT_EQ(printed(a), " a-b");
  EXPECT_EQ(printed(-a), "!a-b");
  // The prints above left report-mode names in the caches, which are looked up by id. Without this
  // reset the old " a-b" could come back in TDO mode.
  fit_init_fiteq2_caches();
  fit_write_tdo = 1;
  EXPECT_EQ(printed(a), " 'a-b'");
  char auto_name[32];
  // The two records form a ring through pin_next, and the expected name carries the smaller of
  // their ids, whichever member is printed.
  std::snprintf(auto_name, sizeof auto_name, " _AUTO_%05d", std::min(hier, other));
  EXPECT_EQ(printed(hier), auto_name);
  char n[FIT_NAME_SIZE] = "'a-b'";
  // The suffix goes inside the closing quote, and the buffer itself is changed. Inverting a second
  // time therefore strips the suffix again.
  EXPECT_STREQ(fit_invert_name(n), "'a-b~NOT'");
  EXPECT_TRUE(fit_is_name_inverted(n));
  EXPECT_STREQ(n, "'a-b~NOT'");
  EXPECT_STREQ(fit_invert_name(n), "'a-b'");
  char four[FIT_NAME_SIZE] = "~NOT";
  // The suffix alone has no name in front of it, so it does not count as an inverted name.
  EXPECT_FALSE(fit_is_name_inverted(four));
  EXPECT_TRUE(fit_is_equation(" _EQ012"));
  EXPECT_FALSE(fit_is_equation("_EQ01"));
}

TEST_F(FitEquations, ExpandersAndLineBreaks) {
  std::vector<std::int32_t> inputs;
  for (const char* name : {"alpha_signal", "beta_signal", "gamma_signal", "delta_signal", "epsilon_signal", "zeta"})
    inputs.push_back(rdf(name, RDFPIN | RDFINP));
  const std::int32_t x = pterm({inputs[4], -inputs[5]});
  const std::int32_t e = eq_of_pterms({pterm({inputs[0], inputs[1], inputs[2], inputs[3], x}), pterm({-inputs[0]})});
  // With sorting on, delta_signal prints ahead of gamma_signal although the term was built the
  // other way round.
  fit_sort_pterm_factors = 1;
  const std::string text = capture([&] { Fit_Print_Equation(e, 0); });
  // x is a plain factor of the first term yet prints as !_X001, because the EXP line defines _X001
  // as the complement of its product. The expander's own line follows the equation that uses it.
  EXPECT_EQ(text,
            "  _EQ001 =  alpha_signal &  beta_signal &  delta_signal &  gamma_signal & \n"
            "             !_X001\n"
            "         # !alpha_signal;\n"
            "  _X001  = EXP( epsilon_signal & !zeta);\n");
  // The complement of a product term prints its complemented factors joined by " # ".
  const std::int32_t e2 = eq_of_pterms({-pterm({inputs[5], -inputs[4]})});
  const std::string text2 = capture([&] { Fit_Print_Equation(e2, 0); });
  // !(zeta & !epsilon_signal) becomes epsilon_signal # !zeta, again sorted by name. The equation
  // count runs on from the first print, hence _EQ002.
  EXPECT_EQ(text2, "  _EQ002 =  epsilon_signal # !zeta;\n");
}

TEST_F(FitEquations, ListingOrder) {
  const std::int32_t under = rdf("_x", RDFPIN | RDFINP), bar = rdf("|top|n", RDFPIN | RDFINP);
  const std::int32_t digit = rdf("9a", RDFPIN | RDFINP), letter = rdf("b", RDFPIN | RDFINP);
  const std::int32_t unnamed = rdf("", RDFMC), same = rdf("b", RDFPIN | RDFINP);
  R(same)->mode_bits |= DB_RDF_CARRY;
  // The two cells named b stand here with the carry cell first, while the expected order puts it
  // second, so a comparison that left them in input order would fail.
  std::vector<std::int32_t> ids = {unnamed, under, same, bar, digit, letter};
  std::sort(ids.begin(), ids.end(), [](std::int32_t a, std::int32_t b) { return fit_eq_name_cmp(&a, &b) < 0; });
  EXPECT_EQ(ids, (std::vector<std::int32_t>{letter, same, digit, bar, under, unnamed}));
}

// A small chip on RG1032J44, placed by hand as a fit would place it.
class FitReportBlock : public fit_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ASSERT_TRUE(fit_test::open_part("RG1032J44"));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG1032J44");
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "counter");
  }
  void TearDown() override {
    Fit_Clean_Up();
    ge_close_ddf(&fit_ddf);
    Env::TearDown();
  }
  // Places a cell and writes its place back into its record, as a fit does.
  void place(std::int32_t id, int vpin) {
    fit_place_and_assign_pin(cell(id), vpin);
    R(id)->pin = cell(id)->pin;
    R(id)->mc = cell(id)->mcell;
  }
  std::string report(int status) {
    fit_return_value result{};
    result.status = status;
    Fit_Report(result, part_, "counter.R01");
    std::ifstream in("counter.R01");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(FitReportBlock, FittedAndUnfittedChips) {
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t q = rdf("q", RDFPIN | RDFOUT | RDFMC | RDFSYN);
  // q is fed by its own complement and clocked by clk through slot 2, so one logic cell holds the
  // whole design.
  R(q)->input_eqs[0] = eq({{-q}});
  R(q)->input_eqs[2] = eq({{clk}});
  build();
  fit_assign_virtual_lab();
  fit_virtual_is_real_lab = 1;
  place(clk, 33);
  place(q, 1);
  const std::string text = report(FIT_GOOD);
  // rfind with position 0 can match only at the start, so this tests the beginning of the report.
  EXPECT_EQ(text.rfind("\n\f\nDevice-Specific Information:", 0), 0u) << text.substr(0, 400);
  EXPECT_NE(text.find("\ncounter\n\n***** Logic for device 'counter' compiled without errors.\n\n\n\n\nDevice: RG1032J44\n"
                      "Turbo: OFF\nSecurity: OFF\n"),
            std::string::npos);
  for (const char* page : {"** RESOURCE USAGE **", "** INPUTS **", "** OUTPUTS **", "** EQUATIONS **"})
    EXPECT_EQ(count_of(text, std::string("\n") + page + "\n\n"), 1) << page;
  EXPECT_NE(text.find("RG1032J44"), std::string::npos);
  // Only q takes a logic cell, as clk is a pin: 1/32 is 3.125%, printed as 3%.
  EXPECT_NE(text.find("Total logic cells used:                          1/32   (  3%)\n"), std::string::npos);
  // The floorplan editor's reading: the node line, the equation-name line, then the equations.
  const std::vector<std::string> lines = lines_of(text.substr(text.find("** EQUATIONS **")));
  bool found = false;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k].rfind("-- Node name is 'q'", 0) == 0) {
      // The equation-name line must come directly after the node line. Virtual pin 1, given to q
      // above, shows up here as LC001.
      EXPECT_EQ(lines[k + 1].rfind("-- Equation name is 'q', location is LC001, type is output.", 0), 0u) << lines[k + 1];
      EXPECT_FALSE(lines[k + 2].empty());
      found = true;
    }
  // Without this check the loop would pass when no node line for q was printed at all.
  EXPECT_TRUE(found);
  Fit_Clean_Up();
  build();
  const std::string failed = report(FIT_BAD);
  EXPECT_NE(failed.find("***** Logic for device 'counter' contains errors -- see ERROR SUMMARY."), std::string::npos);
  EXPECT_NE(failed.find("** ERROR SUMMARY **"), std::string::npos);
  EXPECT_EQ(failed.find("N.C. = Not Connected"), std::string::npos) << "no drawing";
  // The cells were built again but not placed, so none of the 32 is used while q still counts as
  // one required.
  EXPECT_NE(failed.find("Total logic cells used:                          0/32"), std::string::npos);
  EXPECT_NE(failed.find("Total logic cells required:                      1\n"), std::string::npos);
}

}  // namespace
