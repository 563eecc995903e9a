// Product-term borrowing chains on a test part with borrowing: RG3064J84's
// four LABs of sixteen macrocells, given the allocation rows and output
// patterns of a part whose macrocells borrow terms from their neighbours
// (five terms a macrocell, up to four macrocells a chain).  The shipped
// RG3064 offers no borrowing, so the tables are built here.  The cases: which
// lender a borrower gets in each pairing mode, the chains written into the
// database and taken out again, and the user pins and macrocell budget that
// stop a chain.

#include <algorithm>
#include <iterator>

#include "database/db.h"
#include "fit_testenv.h"
#include "genlib/ge_devio.h"
#include "logsyn/ls.h"

namespace {

using fit_test::texts;

// Gives the open RG3064J84 product-term borrowing: chains of up to four
// macrocells (PTAllocNum 20 at five terms a macrocell), their allocation rows
// and the output-pattern automaton over each logic LAB's sixteen macrocells.
// The blocks come from the device allocator, so ge_close_ddf frees them.
void give_borrowing(ddf& d) {
  // Chain length, pin-kind mask (1: the borrower drives an output; the
  // lender's bit is shifted by its link), count, least and most output pins.
  // Row 0 is a lone output macrocell.
  static const ddf_grp kRows[] = {
      {1, 1, 16, 1, 1},                                                   //
      {2, 0, 8, 0, 0}, {2, 1, 8, 1, 1}, {2, 2, 8, 1, 1}, {2, 3, 8, 2, 2},  //
      {3, 0, 5, 0, 0}, {3, 1, 5, 1, 1}, {3, 4, 5, 1, 1}, {3, 5, 5, 2, 2},  //
      {4, 0, 4, 0, 0}, {4, 1, 4, 1, 1}, {4, 8, 4, 1, 1}, {4, 9, 4, 2, 2},
  };
  constexpr int rows = static_cast<int>(std::size(kRows));
  constexpr int lab_cells = 16;
  ge_dev_free(&d.grp_tab);
  d.grp_tab = static_cast<ddf_grp*>(ge_dev_alloc(sizeof kRows));
  std::copy(std::begin(kRows), std::end(kRows), d.grp_tab);
  d.grp_count = rows;
  // State 1 + rows * n: n macrocells of the LAB used; entry 0 is no state.
  // A pattern (a row) leads to the state that adds its chain's macrocells,
  // or to -1 when they would pass the LAB's sixteen.
  const int len = 1 + (lab_cells + 1) * rows;
  ge_dev_free(&d.clique_tab);
  d.clique_tab = static_cast<std::int16_t*>(ge_dev_alloc(len * sizeof(std::int16_t)));
  d.clique_tab[0] = -1;
  for (int used = 0; used <= lab_cells; ++used)
    for (int r = 0; r < rows; ++r) {
      const int after = used + kRows[r].chain_length;
      d.clique_tab[1 + used * rows + r] = static_cast<std::int16_t>(after <= lab_cells ? 1 + after * rows : -1);
    }
  d.clique_count = len;
  // The logic LABs (2 and up) start with no macrocell used.
  for (int lab = 0; lab < d.lab_count; ++lab) d.lab_tab[lab].pattern_start = lab >= 2 ? 1 : 0;
  d.hdr.PTAllocNum = 20;
  d.hdr.PTAllocRows = static_cast<std::int16_t>(rows);
  d.hdr.PatternTableLen = static_cast<std::int16_t>(len);
}

class FitGroups : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
    saved_family_ = cmp_get_options()->family;
    cmp_get_options()->family = 1;
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG3064J84");
    std::snprintf(fit_part_name, sizeof fit_part_name, "RG3064J84");
    ge_open_ddf(&fit_ddf, "RG3064J84");
    ASSERT_EQ(fit_hdr().PTPerMC, 5);
    ASSERT_EQ(fit_ddf.lab_count, 6) << "LABs 0 and 1 and four logic LABs";
    give_borrowing(fit_ddf);
    x_ = rdf("x", RDFPIN | RDFINP);
    y_ = rdf("y", RDFPIN | RDFINP);
  }
  void TearDown() override {
    fit_auto_lcell_insertion = 0;
    cmp_get_options()->family = saved_family_;
    Fit_Clean_Up();
    ge_close_ddf(&fit_ddf);
    fit_test::Env::TearDown();
  }
  // A macrocell of `terms` product terms reading x (and y when asked), on a
  // user pin when one is given.
  std::int32_t mc(const char* name, int terms, int userpin = 0, bool reads_y = false) {
    const std::int32_t id = rdf(name, RDFMC | RDFCOM);
    R(id)->pterms_required = terms;
    R(id)->input_eqs[0] = reads_y ? eq({{x_, y_}}) : eq({{x_}});
    R(id)->userpin = userpin;
    return id;
  }
  int group(int mode, int commit) {
    std::int32_t pairs = -1;
    const int result = fit_create_pterm_alloc_groups(mode, &pairs, commit);
    pairs_ = pairs;
    return result;
  }
  // Logic cell n (1-based) of the first logic LAB.
  int lc(int n) const { return n; }
  int saved_family_ = 0;
  std::int32_t x_ = 0, y_ = 0;
  int pairs_ = 0;
};

TEST_F(FitGroups, TwoAndAHalfMacrocellsGetAnEmptyLinkAndALender) {
  const std::int32_t b = mc("b", 13);
  const std::int32_t l = mc("l", 2);
  mc("full", 5);  // neither borrows nor lends
  build();
  const std::string before = database_dump();
  EXPECT_EQ(group(1, 1), FIT_GOOD);
  EXPECT_EQ(pairs_, 1);
  const std::int32_t link = R(b)->lender;
  ASSERT_NE(link, 0);
  EXPECT_EQ(R(link)->lender, l);
  EXPECT_EQ(R(l)->borrower, link);
  EXPECT_EQ(R(link)->borrower, b);
  EXPECT_EQ(R(link)->rdf_bits, RDFMC | RDFCOM);
  EXPECT_TRUE(R(link)->mode_bits & DB_RDF_IS_EMPTY);
  EXPECT_EQ(fit_rdf_line(R(link)), 35);
  EXPECT_EQ(cell(b)->lender, cell(link));
  EXPECT_TRUE(fit_is_empty(cell(link)));
  EXPECT_EQ(cell(b)->output_pattern, 5) << "chain of three, nothing drives a pin";
  EXPECT_EQ(cell(l)->output_pattern, -1);
  fit_grp_undo_borrow_lender();
  EXPECT_EQ(database_dump(), before) << "no empty link, lender or borrower is left";
}

TEST_F(FitGroups, AnExactMultipleGetsOnlyEmptyLinks) {
  const std::int32_t b = mc("b", 15);
  mc("l", 1);
  build();
  EXPECT_EQ(group(1, 1), FIT_GOOD);
  EXPECT_EQ(pairs_, 0);
  std::int32_t link = R(b)->lender;
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(link, 0);
    EXPECT_TRUE(R(link)->mode_bits & DB_RDF_IS_EMPTY);
    link = R(link)->lender;
  }
  EXPECT_EQ(link, 0);
}

TEST_F(FitGroups, PairingModesAndTheirRules) {
  struct Case {
    const char* what;
    int mode;
    int pairs;
  };
  for (const Case& c : {Case{"mode 2: only the pinned pair", 2, 1}, Case{"mode 0: shared fan-in too", 0, 2},
                        Case{"mode 1: any legal pair", 1, 3}}) {
    SCOPED_TRACE(c.what);
    mc("pinned_b", 8, lc(3));
    mc("pinned_l", 2, lc(2));
    mc("b", 8);
    mc("l", 2);
    mc("b_y", 8, 0, true);
    const std::int32_t apart = rdf("apart", RDFMC | RDFCOM);  // shares nothing with b_y
    R(apart)->pterms_required = 2;
    R(apart)->input_eqs[0] = eq({{rdf("z1", RDFPIN | RDFINP), rdf("z2", RDFPIN | RDFINP), rdf("z3", RDFPIN | RDFINP)}});
    build();
    EXPECT_EQ(group(c.mode, 0), FIT_GOOD);
    EXPECT_EQ(pairs_, c.pairs);
    next_chip();
  }
}

TEST_F(FitGroups, EqualMetricsGoToTheEarlierLender) {
  const std::int32_t b = mc("b", 8);
  const std::int32_t first = mc("first", 2);
  mc("second", 2);
  build();
  EXPECT_EQ(group(1, 1), FIT_GOOD);
  EXPECT_EQ(R(b)->lender, first);
}

TEST_F(FitGroups, DifferentTurboSettingsPairOnlyWhenBothArePinned) {
  for (bool pinned : {false, true}) {
    SCOPED_TRACE(pinned);
    fit_test::messages().clear();
    fit_print_flag = 1;
    const std::int32_t b = mc("b", 8, pinned ? lc(3) : 0);
    const std::int32_t l = mc("l", 2, pinned ? lc(2) : 0);
    R(b)->mode_bits |= DB_RDF_TURBO_BIT;
    build();
    EXPECT_EQ(group(1, 0), FIT_GOOD);
    EXPECT_EQ(pairs_, pinned ? 1 : 0);
    EXPECT_EQ((R(l)->mode_bits & DB_RDF_TURBO_BIT) != 0, pinned) << "the slow cell of a pinned pair is made fast";
    EXPECT_EQ(texts(FIT_W_TURBO_SWITCHED_ON).size(), pinned ? 1u : 0u);
    fit_print_flag = 2;
    next_chip();
  }
}

// A pinned borrower's chain runs along the macrocells below its pin: into
// another user's cell, or off the LAB's first macrocell.
TEST_F(FitGroups, APinnedChainThatCannotBeBuilt) {
  struct Case {
    const char* what;
    int borrower_pin, terms;
    bool blocked, insertion;
    int result;
    msg_id message;
  };
  const Case cases[] = {
      {"into another pin", 3, 13, true, false, FIT_USER, FIT_E_CHAIN_PIN_TAKEN},
      {"off the LAB", 1, 8, false, false, FIT_USER, FIT_E_CHAIN_NO_ROOM},
      {"into another pin, insertion allowed", 3, 13, true, true, FIT_REBUILD, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit_test::messages().clear();
    fit_print_flag = 1;
    const std::int32_t b = mc("b", c.terms, lc(c.borrower_pin));
    if (c.blocked) mc("o", 5, lc(2));
    build();
    fit_auto_lcell_insertion = c.insertion ? 1 : 0;
    EXPECT_EQ(group(1, 1), c.result);
    if (c.message == FIT_E_CHAIN_PIN_TAKEN) {
      EXPECT_EQ(texts(c.message), std::vector<std::string>{"'o' on pin 5 is in the way of the product-term chain of "
                                                           "'b' on pin 6"});
    }
    if (c.message == FIT_E_CHAIN_NO_ROOM) {
      EXPECT_EQ(texts(c.message), std::vector<std::string>{"The product-term chain of 'b' on pin 4 runs out of macrocells"});
    }
    EXPECT_EQ((R(b)->mode_bits & DB_RDF_WAS_BEFORE) != 0, c.insertion) << "a before-cell takes the logic off the pin";
    fit_auto_lcell_insertion = 0;
    fit_print_flag = 2;
    next_chip();
  }
}

TEST_F(FitGroups, TheChainsMustFitThePartsMacrocells) {
  struct Case {
    int others;
    int result;
  };
  for (const Case& c : {Case{61, FIT_CHAINS}, Case{63, FIT_GOOD}}) {
    SCOPED_TRACE(c.others);
    fit_test::messages().clear();
    mc("b", 20);  // four macrocells: three empty links
    for (int k = 0; k < c.others; ++k) mc("m", 5);
    build();
    EXPECT_EQ(group(1, 1), c.result);
    if (c.result == FIT_CHAINS) {
      EXPECT_EQ(texts(FIT_E_MACROCELLS), std::vector<std::string>{"The design needs 65 logic cells, but the part has 64"});
    } else {
      EXPECT_TRUE(texts(FIT_E_MACROCELLS).empty()) << "a design already at the part's size is not checked again";
    }
    fit_grp_undo_borrow_lender();
    next_chip();
  }
}

}  // namespace
