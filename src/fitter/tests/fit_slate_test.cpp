// The Slate check with a scripted router in place of the real one: each
// call either routes the chip or leaves failure entries in cells (the LAB
// of a fan-out in bits 16-31, cause 1 in bits 8-15, reason 5 in bits 0-7),
// as the router will; and the routing status the fitter reads back.

#include "fit_testenv.h"

namespace {

using fit_test::texts;

struct RouterCall {
  std::vector<int> labs;
};
std::vector<int> script;  // per call: 0 routes, n > 0 leaves n failures
std::vector<RouterCall> calls;

std::vector<int> cell_labs() {
  std::vector<int> labs;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) labs.push_back((*p)->lab);
  return labs;
}

}  // namespace

int mux_entry(std::int32_t, fit_cell** cells, ddf*, void*, fit_periphery*, int, int) {
  calls.push_back({cell_labs()});
  const int failures = calls.size() <= script.size() ? script[calls.size() - 1] : 1;
  int written = 0;
  for (fit_cell** p = cells; *p != nullptr && written < failures; ++p) {
    fit_cell* c = *p;
    if (c->olist == nullptr || c->olist[0] == nullptr || c->olist[0]->lab < 2) continue;
    c->bad_mux_lab_list[0] = (c->olist[0]->lab << 16) | (1 << 8) | 5;
    ++written;
  }
  return failures == 0 ? 0 : 1;
}

namespace {

class FitSlate : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    script.clear();
    calls.clear();
  }
  void chip(int attempts) {
    device_.labs = 3;
    device_.part_mask = 0x40 | 0x100;
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;
    std::vector<std::int32_t> in;
    for (int k = 0; k < 4; ++k) in.push_back(rdf(("i" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    std::vector<std::int32_t> mid;
    for (int k = 0; k < 4; ++k) {
      mid.push_back(rdf(("m" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
      R(mid.back())->input_eqs[0] = eq({{in[static_cast<std::size_t>(k)], in[static_cast<std::size_t>((k + 1) % 4)]}});
    }
    for (int k = 0; k < 4; ++k) {
      const std::int32_t y = rdf(("y" + std::to_string(k)).c_str(), RDFMC | RDFCOM | RDFPIN | RDFOUT);
      R(y)->input_eqs[0] = eq({{mid[static_cast<std::size_t>(k)], mid[static_cast<std::size_t>((k + 2) % 4)]}});
    }
    build();
    fit_settings_value.attempt_limit = attempts;
  }
  std::vector<std::string> router_tries() {
    std::vector<std::string> tries;
    for (const std::string& t : texts(FIT_D_ATTEMPT)) tries.push_back(t.substr(t.size() - 1));
    return tries;
  }
};

TEST_F(FitSlate, AChipRoutedOnTheThirdTryIsFitted) {
  chip(4);
  script = {1, 1, 0};
  EXPECT_EQ(Fit_Qls(0), FIT_GOOD);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(router_tries(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(texts(FIT_I_ROUTER_STATUS).size(), 0u) << "the status agrees with the router";
}

TEST_F(FitSlate, BackAnnotatedRoutingIsClearedOnceAndTheTryRepeated) {
  chip(4);
  Single_Cell_List[0]->mux_routing_info_count = 1;
  script = {1, 1, 0};
  EXPECT_EQ(Fit_Qls(0), FIT_GOOD);
  EXPECT_EQ(router_tries(), (std::vector<std::string>{"1", "1", "2"}));
  int cleared = 0;
  for (const std::string& t : texts(FIT_D_TEXT)) cleared += t == "Clear MUX routing info and call MUX again";
  EXPECT_EQ(cleared, 1);
}

// Every try fails: after the last attempt the placement of the try with the
// fewest failures is restored.
TEST_F(FitSlate, TheBestFailedPlacementIsRestoredAfterTheLastAttempt) {
  chip(2);
  script = {3, 1, 2, 2, 3, 3};
  EXPECT_EQ(Fit_Qls(0), FIT_BAD);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(cell_labs(), calls[1].labs);
  EXPECT_EQ(fit_saved_mux_errors, 1);
}

// An input on an I/O pin costs its LAB an expander, and the repair leaves
// Slate's inputs where they are: a LAB over its expanders by an input is
// mended after the last attempt by the search, which moves the input, so
// that the router gets LABs within their figures; an earlier attempt
// leaves it to the next (no router call).
TEST_F(FitSlate, AfterTheLastAttemptTheSearchKeepsEveryLabWithinItsExpanders) {
  struct Case {
    const char* name;
    int attempt;
    int input_lab;      // where the input is when the router runs (or after the check)
    std::size_t calls;  // router calls
  };
  const Case cases[] = {
      {"the last attempt: the search moves the input", 2, 3, 1},
      {"an earlier attempt: the next one tries", 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    device_ = {};
    device_.part_mask = 0x40 | 0x100;
    device_.install();
    fit_ddf.hdr.BigLABNum = 3;  // one LAB size: every LAB counts as large
    const std::int32_t i = rdf("i", RDFPIN | RDFINP);
    const std::int32_t x = rdf("x", RDFMC | RDFCOM);
    R(x)->input_eqs[0] = eq({{i}});
    build();
    fit_settings_value.attempt_limit = 2;
    fit_set_virtual_lab_real();
    cell(i)->exp_count = 1;
    cell(x)->exp_count = 4;
    cell(x)->userlab = 2;  // the logic cell stays: only the input can make room
    Fit_Place_Cell(cell(x), 2);
    Fit_Place_Cell(cell(i), 2);
    for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
    script = {0};
    int result = FIT_BAD;
    EXPECT_EQ(fit_check_slate(&result, c.attempt, 0), c.attempt == 2 ? 1 : 0);
    ASSERT_EQ(calls.size(), c.calls);
    EXPECT_EQ(cell(i)->lab, c.input_lab);
    EXPECT_EQ(cell(x)->lab, 2);
    if (c.calls > 0) {
      EXPECT_EQ(result, FIT_GOOD);
      EXPECT_LE(LABInfo[2].exp_count + LABInfo[2].shared_exps, 4);
      std::size_t at = 0;
      while (Single_Cell_List[at] != cell(i)) ++at;
      EXPECT_EQ(calls[0].labs[at], c.input_lab) << "as routed";
    }
    next_chip();
  }
}

// Between router tries each LAB's interconnect limit is lowered by the
// failures counted against it.  A signal whose path into its fan-out's LAB
// was taken counts against that LAB, whose LAB-input multiplexers ran out;
// a failure for no such reason counts against the signal's own LAB.
TEST_F(FitSlate, APathIntoALabTakenLowersThatLabsLimit) {
  struct Case {
    const char* name;
    int reason;      // of the router's entry on m0, whose fan-out y0 is in LAB 3
    int lowered;     // the LAB whose limit drops below the part's figure
    int kept;        // the LAB whose limit stays at it
  };
  const Case cases[] = {
      {"the path into the fan-out's LAB taken", 5, 3, 2},
      {"no reason given", 0, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chip(2);
    fit_set_virtual_lab_real();
    fit_cell* m0 = nullptr;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      fit_cell* x = *p;
      const std::string name = x->name;
      if (name == "m0") m0 = x;
      // The inputs and m0, m1 in LAB 2; the rest, y0 (m0 & m2) among them,
      // in LAB 3: each LAB reads more lines than the one that failed.
      if (name[0] == 'i' || name == "m0" || name == "m1") Fit_Place_Cell(x, 2);
      else Fit_Place_Cell(x, 3);
    }
    ASSERT_NE(m0, nullptr);
    ASSERT_EQ(m0->olist[0]->lab, 3);
    // A part of many interconnect inputs a LAB, more than twice what each
    // LAB here reads.
    fit_ddf.hdr.MaxLABIn = 40;
    for (int n = 2; n <= 3; ++n) LABInfo[n].pia_limit = fit_hdr().MaxLABIn;
    ASSERT_GT(Fit_Count_PIA(&LABInfo[2]), 1);
    ASSERT_GT(Fit_Count_PIA(&LABInfo[3]), 1);
    m0->bad_mux_lab_list[0] = (3 << 16) | (1 << 8) | c.reason;
    // The limit is what the LAB routed, however far below the part's
    // figure: a LAB of few inputs may find no path for one of them.
    const int routed = Fit_Count_PIA(&LABInfo[c.lowered]) - 1;
    ASSERT_LT(routed, fit_hdr().MaxLABIn / 2);
    fit_adjust_virtual_pia_max();
    EXPECT_EQ(LABInfo[c.lowered].pia_limit, std::max(routed, LABInfo[c.lowered].pia_floor));
    EXPECT_EQ(LABInfo[c.kept].pia_limit, fit_hdr().MaxLABIn);
    next_chip();
  }
}

// An output-enable source the router could not connect moves to another
// logic LAB chosen at random, never its own; a part of one logic LAB has
// none to offer and moves nothing.
TEST_F(FitSlate, UnroutedOutputEnableSourcesMoveToAnotherLab) {
  for (int labs : {1, 3}) {
    SCOPED_TRACE(labs);
    device_ = {};
    device_.labs = labs;
    device_.part_mask = 0x02000140;
    device_.install();
    const std::int32_t oe = rdf("oe", RDFMC | RDFCOM);
    const std::int32_t y = rdf("y", RDFMC | RDFCOM | RDFPIN | RDFOUT);
    R(y)->input_eqs[10] = eq({{oe}});
    R(y)->mode_bits |= DB_RDF_USE_OE;
    R(oe)->mode_bits |= DB_RDF_OE_SOURCE;
    build();
    ASSERT_NE(fit_periph, nullptr);
    ASSERT_EQ(fit_periph->oe_count, 1);
    fit_cell* source = cell(oe);
    Fit_Place_Cell(source, 2);
    source->bad_mux_lab_list[0] = (1 << 16) | (3 << 8) | 2;
    fit_srand(5);
    fit_move_unrouted_oe_src();
    if (labs == 1) {
      EXPECT_EQ(source->lab, 2);
    } else {
      EXPECT_NE(source->lab, 2);
      EXPECT_GE(source->lab, 3);
    }
    next_chip();
  }
}

// A failure to reach a LAB is the user's when the cell and its fan-out are
// both where the user put them (on parts that tell so), else the fit's.
TEST_F(FitSlate, RoutingFailuresAreTheUsersOrTheFits) {
  struct Case {
    const char* name;
    bool user;
    int status;
    msg_id message;
  };
  for (const Case& c : {Case{"the user's", true, FIT_USER, FIT_E_ROUTE_USER}, Case{"the fit's", false, FIT_BAD, FIT_E_ROUTE_FIT}}) {
    SCOPED_TRACE(c.name);
    fit_test::messages().clear();
    chip(1);
    if (c.user) fit_ddf.hdr.flags |= 0x4000000;
    fit_cell* m = nullptr;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if (std::string((*p)->name) == "m0") m = *p;
    ASSERT_NE(m, nullptr);
    fit_cell* y = m->olist[0];
    Fit_Place_Cell(m, 2);
    Fit_Place_Cell(y, 3);
    if (c.user) {
      m->user_location = 1;
      y->user_location = y->userpin = 2;
    }
    m->bad_mux_lab_list[0] = (3 << 16) | (1 << 8) | 5;
    EXPECT_EQ(fit_get_mux_status(1), c.status);
    EXPECT_EQ(fit_current_mux_errors, 1);
    const std::vector<std::string> said = texts(c.message);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("LAB 'B'"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("path into the LAB is already used"), std::string::npos) << said[0];
    fit_clear_bad_mux_lab_list();
    EXPECT_EQ(fit_get_mux_status(1), FIT_GOOD);
    next_chip();
  }
}

}  // namespace
