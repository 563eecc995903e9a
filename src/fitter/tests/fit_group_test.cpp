// Product-term borrowing chains on RG3064J84, the Ridge part whose
// macrocells borrow terms from their neighbours (five terms a macrocell, up
// to four macrocells a chain): which lender a borrower gets in each pairing
// mode, the chains written into the database and taken out again, and the
// user pins and macrocell budget that stop a chain.

#include "database/db.h"
#include "fit_testenv.h"
#include "logsyn/ls.h"

namespace {

using fit_test::texts;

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
    ASSERT_EQ(fit_hdr().PTAllocNum, 20);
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
