// The fitter's entry and passes: the strategies on a scripted fake pass,
// a pass as the trace of its half-pass calls, the family dispatch, and
// whole fits of small chips of RG1032J44 refused by the checks.

#include "fit_testenv.h"
#include "genlib/ge_ddf.h"

namespace {

using fit_test::texts;

// --- The family fitters, recorded ----------------------------------------------------------------
std::vector<std::string>& called() {
  // A static inside the function is built at the first call, so the four recorders below, which
  // lie outside the unnamed namespace, and the tests share one list. It grows until someone clears
  // it, which the dispatch test does before each case.
  static std::vector<std::string> c;
  return c;
}

}  // namespace

// Has external linkage, unlike the helpers around it, so that a call of the fitter by this name
// lands here. The FIT_BAD is deliberate: the dispatch table expects FIT_GOOD for types 31 and 2,
// which shows that this result is not passed on.
int Fit_Pico() {
  called().push_back("Fit_Pico");
  return FIT_BAD;
}
// Here the dispatch table expects the FIT_BAD back for type 4, so this result must reach the
// caller.
int Fit_Qls(int no_2x2) {
  called().push_back("Fit_Qls(" + std::to_string(no_2x2) + ")");
  return FIT_BAD;
}
void fit_barrows(int big) { called().push_back("fit_barrows(" + std::to_string(big) + ")"); }
// The dispatch table expects this 5 unchanged for type 112.
int fit_bme() {
  called().push_back("fit_bme");
  return 5;
}

namespace {

// --- A scripted pass ------------------------------------------------------------------------------
struct Pass {
  int gen_errors, gen_report;
  // A copy taken while the pass runs. The strategies change the shared fit_settings_value between
  // passes, so a reference would show the last attempt's settings in each entry.
  fit_settings settings;
};
std::vector<Pass> passes;
std::vector<int> statuses;  // what each pass answers

// Stands in for a whole pass. The pass is recorded first, so passes.size() is its number counted
// from 1 and its answer is statuses[size - 1]. Passes beyond the script, or all of them when it is
// empty, answer FIT_BAD.
void fake_pass(int gen_errors, int gen_report, const char*) {
  passes.push_back({gen_errors, gen_report, fit_settings_value});
  fit_return.status = passes.size() <= statuses.size() ? statuses[passes.size() - 1] : FIT_BAD;
}

class FitStrategy : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    // Both vectors live at namespace scope and would otherwise carry one test's passes and answers
    // into the next.
    passes.clear();
    statuses.clear();
    fit_set_design_hook(fake_pass);
  }
  void TearDown() override {
    // The hook is not part of the fixture, so it must be taken out here or later tests would still
    // run the scripted pass.
    fit_set_design_hook(nullptr);
    fit_test::Env::TearDown();
  }
  // A Loom chip of `cells` logic cells on a device of 3 x 4 LABs of 8.
  void loom(int cells) {
    device_.part_mask = 0x00780000;
    device_.install();
    fit_ddf.aux_hdr.rows = 3;
    fit_ddf.aux_hdr.columns = 4;
    fit_ddf.hdr.MaxMC = 8;
    // The cells have no equations; their number is what these tests vary. The device holds 3 x 4 x
    // 8 = 96, so 58 cells are 60 % and 100 cells are 104 %.
    for (int k = 0; k < cells; ++k) rdf(("c" + std::to_string(k)).c_str(), RDFMC);
  }
  std::vector<int> row_sizes() const {
    std::vector<int> sizes;
    for (const Pass& p : passes) sizes.push_back(p.settings.lcells_per_row_percent);
    return sizes;
  }
};

TEST_F(FitStrategy, AProductTermChipUnderNormalRunsOnePass) {
  device_.install();
  // No answers are scripted, so the pass returns FIT_BAD; a single entry in passes then shows that
  // failure does not bring a second attempt.
  fit_normal(1, 0, "top.R01");
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].gen_errors, 1);
  EXPECT_EQ(passes[0].settings.attempt_limit, 8);
  EXPECT_TRUE(passes[0].settings.flags & FIT_SET_NORMAL_INSERTION);
}

TEST_F(FitStrategy, TryHarderSkipsRowsBelowTheUtilisationAndStopsAtAUserFailure) {
  loom(58);  // 60 % of 96 cells
  statuses = {FIT_BAD, FIT_BAD, FIT_USER};
  fit_advanced(0, 0, "top.R01");
  // The 100 % row comes first, then rows from 63 % up, as a smaller row could not hold a design
  // filling 60 %. The third answer, FIT_USER, ends the search, so no fourth size appears.
  EXPECT_EQ(row_sizes(), (std::vector<int>{100, 63, 69}));
  const std::vector<std::string> debug = texts(FIT_D_TEXT);
  ASSERT_GE(debug.size(), 2u);
  EXPECT_EQ(debug[0], "FIT: Try Harder Attempt 1  (row_pin=NO 100%, carry_out=NO, random_pin=NO row_size=100%)\n");
  EXPECT_EQ(debug[1], "FIT: Try Harder Attempt 2  (row_pin=NO 100%, carry_out=NO, random_pin=NO row_size=63%)\n");
  EXPECT_EQ(fit_return.status, FIT_USER);
}

TEST_F(FitStrategy, TheReportingPassFollowsTheTableWhenErrorsAreWanted) {
  loom(58);
  // The second answer ends the search at the 63 % row. The third belongs to the extra pass that
  // repeats that row with errors wanted.
  statuses = {FIT_BAD, FIT_USER, FIT_USER};
  fit_advanced(1, 0, "top.R01");
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[2].gen_errors, 1);
  EXPECT_EQ(passes[2].settings.attempt_limit, 1);
  EXPECT_EQ(passes[2].settings.lcells_per_row_percent, 63);  // the last row read
}

TEST_F(FitStrategy, EveryRowSkippedEndsAsANotFittedChip) {
  loom(100);  // more than the device holds
  // With every row skipped no pass sets the status, so it starts at 0 to show that fit_advanced
  // itself stores FIT_BAD.
  fit_return.status = 0;
  fit_advanced(0, 0, "top.R01");
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(fit_return.status, FIT_BAD);
  EXPECT_EQ(texts(FIT_E_LCELLS_PER_ROW), std::vector<std::string>{
                                             "Placement may fill 97% of each row, but the design needs 104% of the logic cells"});
}

// --- A pass as the trace of its half-pass calls ---------------------------------------------------------

struct Call {
  int init, fit, auto_insert, mode, restore;
  // Left out of the comparison because it depends on how many records exist already. The default
  // lets the expected traces be written with five values.
  std::int32_t last_record = 0;
  bool operator==(const Call& o) const {
    return init == o.init && fit == o.fit && auto_insert == o.auto_insert && mode == o.mode && restore == o.restore;
  }
};
// Lets a failed comparison print readable calls: {1, 0, 1, 2, 1} appears as (10121).
std::ostream& operator<<(std::ostream& o, const Call& c) {
  return o << "(" << c.init << c.fit << c.auto_insert << c.mode << c.restore << ")";
}
std::vector<Call> calls;
std::vector<int> answers;
std::int32_t pairs[3];

// Stands in for a half-pass. It notes the last record before allocating, so the entry shows the
// database as the caller handed it over. An initialising call supplies the three pair counts, and
// calls past the scripted answers return FIT_BAD.
int fake_manual(int init, int fit, int auto_insert, int mode, int restore) {
  calls.push_back({init, fit, auto_insert, mode, restore, db_get_last_record()});
  if (init) std::copy(pairs, pairs + 3, fit_return.packed_pairs);
  if (fit) db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 4);  // the fit changes the database
  return calls.size() <= answers.size() ? answers[calls.size() - 1] : FIT_BAD;
}

class FitPass : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    // answers and pairs are not reset here; each test must set them before calling fit_design.
    calls.clear();
    fit_set_manual_hook(fake_manual);
    device_.install();
    fit_ddf.hdr.PTAllocNum = 5;
  }
  void TearDown() override {
    fit_set_manual_hook(nullptr);
    fit_test::Env::TearDown();
  }
};

TEST_F(FitPass, PairingModesAreTriedOnlyWhereTheirCountsDiffer) {
  const struct {
    const char* name;
    std::array<std::int32_t, 3> counts;
    std::vector<int> answers;
    // With counts 3, 2, 1 the pass initialises, fits in mode 2 and gets 2, then tries modes 0 and
    // 1, each in one call that initialises and fits together. An answer of 1 from a fit ends the
    // pass as FIT_GOOD; 7 asks for a rebuild, which after a fit starts again with auto_insert 0.
    std::vector<Call> trace;
    int status;
  } cases[] = {
      {"equal counts: mode 2 only", {1, 1, 1}, {1, 2}, {{1, 0, 1, 2, 1}, {0, 1, 1, 2, 0}}, FIT_BAD},
      {"different counts: modes 2, 0 and 1",
       {3, 2, 1},
       {1, 2, 2, 2},
       {{1, 0, 1, 2, 1}, {0, 1, 1, 2, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}},
       FIT_BAD},
      {"mode 0 fits", {3, 2, 1}, {1, 2, 1}, {{1, 0, 1, 2, 1}, {0, 1, 1, 2, 0}, {1, 1, 1, 0, 0}}, FIT_GOOD},
      {"a rebuild in mode 2", {1, 1, 1}, {1, 7, 1, 1}, {{1, 0, 1, 2, 1}, {0, 1, 1, 2, 0}, {1, 0, 0, 2, 0}, {0, 1, 0, 2, 0}}, FIT_GOOD},
      {"an initialisation asking for a rebuild is retried twice",
       {1, 1, 1},
       {7, 7, 7},
       {{1, 0, 1, 2, 1}, {1, 0, 1, 2, 0}, {1, 0, 1, 2, 0}},
       FIT_BAD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    answers = c.answers;
    std::copy(c.counts.begin(), c.counts.end(), pairs);
    // The mode 2 fit adds a record, so a later call that initialises and fits sees this mark again
    // only if fit_design rolled the database back first.
    const std::int32_t mark = db_get_last_record();
    fit_design(0, 0, "top.R01");
    std::vector<Call> trace(calls.begin(), calls.end());
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(fit_return.status, c.status);
    // Each further pairing mode starts from the database the pass began with.
    for (const Call& k : calls)
      if (k.init && k.fit) { EXPECT_EQ(k.last_record, mark) << k; }
    // Drops what the fake fits allocated, so that cases do not build on each other.
    db_free_to_last_record(mark);
  }
}

// A chip that does not fit while nothing raised an error gets the fitter's
// own refusal, so that no refusal is silent; a failure some check told, a
// fit on trial (no errors wanted) and a chip that fits get none.
int raising_manual(int init, int fit, int auto_insert, int mode, int restore) {
  // Raised on the fitting call alone, so the error is told once in a pass of one initialisation
  // and one fit.
  if (fit) fit_msg(FIT_E_MACROCELLS, 9, 8);
  return fake_manual(init, fit, auto_insert, mode, restore);
}

TEST_F(FitPass, AChipRefusedWithoutAnErrorIsRefusedByTheFitter) {
  const std::string refusal =
      "The fitter could not fit chip 'top' into TEST, and no check named what ran short";
  const struct {
    const char* name;
    fit_manual_hook pass;
    int gen_errors;
    std::vector<int> answers;
    int deterministic;
    std::vector<std::string> told;
  } cases[] = {
      {"the user's failure, nothing told", fake_manual, 1, {1, FIT_USER}, 1, {refusal}},
      {"a failure another attempt may mend, nothing told", fake_manual, 1, {1, FIT_BAD}, 0, {refusal}},
      {"a failure a check told", raising_manual, 1, {1, FIT_USER}, 1, {}},
      {"a fit on trial", fake_manual, 0, {1, FIT_USER}, 1, {}},
      {"a chip that fits", fake_manual, 1, {1, FIT_GOOD}, 1, {}},
  };
  std::snprintf(fit_part_name, sizeof fit_part_name, "TEST");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    fit_test::messages().clear();
    answers = c.answers;
    // Equal counts keep the pass to mode 2, so two scripted answers cover it.
    std::fill(pairs, pairs + 3, 1);
    // Replaces the hook SetUp installed; TearDown removes whichever is in place.
    fit_set_manual_hook(c.pass);
    fit_failure_is_deterministic = c.deterministic;
    const std::int32_t mark = db_get_last_record();
    fit_design(c.gen_errors, 0, "top.R01");
    EXPECT_EQ(texts(FIT_E_SILENT_REFUSAL), c.told);
    db_free_to_last_record(mark);
  }
}

class FitDispatch : public fit_test::Env {};

TEST_F(FitDispatch, TheGenericPartTypeChoosesTheFitter) {
  const struct {
    int type;
    const char* fitter;
    int result;
  } cases[] = {{31, "Fit_Pico", FIT_GOOD},   {2, "Fit_Pico", FIT_GOOD},      {30, "fit_barrows(1)", FIT_GOOD},
               {27, "fit_barrows(0)", FIT_GOOD}, {4, "Fit_Qls(0)", FIT_BAD},  {112, "fit_bme", 5},
               {94, "", FIT_GOOD},           {0, "", FIT_GOOD}};
  device_.install();
  std::snprintf(fit_part_name, sizeof fit_part_name, "TEST");
  for (const auto& c : cases) {
    called().clear();
    fit_test::messages().clear();
    EXPECT_EQ(fit_dispatch_part_type(c.type), c.result) << c.type;
    // An empty name stands for no fitter at all, so it must become an empty list, not a list
    // holding one empty string.
    EXPECT_EQ(called(), c.fitter[0] != '\0' ? std::vector<std::string>{c.fitter} : std::vector<std::string>{}) << c.type;
    if (c.fitter[0] == '\0') {
      EXPECT_EQ(texts(FIT_I_CELL_TEXT), std::vector<std::string>{"Illegal device name: TEST"}) << c.type;
    }
  }
}

// --- Whole fits of RG1032J44 chips refused by the checks --------------------------------------------------

class FitWhole : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG1032J44");
  }
  // The virtual pin of the part's first pad with the mask bits.
  int pad(std::uint32_t bits) {
    // Opens its own copy of the device data and scans from 1, so 0 is free to mean that no pad
    // matched. The loop ends at the first match and falls through to the close.
    ddf device{};
    ge_open_ddf(&device, "RG1032J44");
    int found = 0;
    for (int v = 1; v <= device.hdr.VPNum && found == 0; ++v)
      if (device.vp[v].mask & bits) found = v;
    ge_close_ddf(&device);
    return found;
  }
};

TEST_F(FitWhole, MoreRegistersThanMacrocellsIsRefusedWithBothCounts) {
  const std::int32_t d = rdf("d", RDFPIN | RDFINP);
  // One register more than the 32 macrocells of the part.
  for (int k = 0; k < 33; ++k) {
    const std::int32_t r = rdf(("r" + std::to_string(k)).c_str(), RDFMC | RDFASY);
    R(r)->input_eqs[0] = eq({{d}});
  }
  const fit_return_value result = Fitter(part_, 1, 0, "top.R01");
  EXPECT_EQ(result.status, FIT_BAD);
  // FIT_BAD is also what the Fit_Qls recorder answers, so it is this message that shows the count
  // check refused the chip.
  EXPECT_EQ(texts(FIT_E_MACROCELLS), std::vector<std::string>{"The design needs 33 logic cells, but the part has 32"});
}

TEST_F(FitWhole, AnOutputOnAVccPinIsTheUsersFailure) {
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), y = rdf("y", RDFOUT | RDFPIN | RDFMC | RDFCOM);
  R(y)->input_eqs[0] = eq({{a}});
  R(y)->userpin = pad(0x2000);
  // pad answers 0 when nothing matches; stopping here keeps that from looking like a failure of
  // the pin check.
  ASSERT_GT(R(y)->userpin, 0);
  const fit_return_value result = Fitter(part_, 1, 0, "top.R01");
  EXPECT_EQ(result.status, FIT_USER);
  ASSERT_EQ(texts(FIT_E_BAD_PIN).size(), 1u);
  EXPECT_NE(texts(FIT_E_BAD_PIN)[0].find(", a VCC pin"), std::string::npos) << texts(FIT_E_BAD_PIN)[0];
}

}  // namespace
