// The stage driver's decisions after each fit, with the fitter replaced by
// a script of results.  A counter compiled by the program through logic
// synthesis is split over two chips of RG1032J44; mpp partitions it and
// mpp_fit is called as the fitter stage calls it (mpp_repartition after a 4)
// until the run ends.  The table gives the scripted fit codes, the flags and
// keys in force, and what the run must return and leave.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "errhand/eh_hold.h"
#include "mpp_testenv.h"

namespace {

using mpp_test::kCounter;
using mpp_test::kTail;

// Two chips, q0 on a and q3 on b, the other cells free to go either way
// (so that a failed chip may hand cells over); or, for an empty third chip,
// every output assigned to one of the first two.
std::string chips(bool empty_third) {
  if (!empty_third)
    return std::string("CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q0 : LOCATION = ANY;\nEND;\n"
                       "CHIP b\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q3 : LOCATION = ANY;\nEND;\n") +
           kTail;
  return std::string(
             "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q0 : LOCATION = ANY;\n\t|q1 : LOCATION = ANY;\nEND;\n"
             "CHIP b\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q2 : LOCATION = ANY;\n\t|q3 : LOCATION = ANY;\nEND;\n"
             "CHIP c\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") +
         kTail;
}

// One scripted fitter answer: the fit code, the new-ignore-choices word and
// the advance-information word.
struct Answer {
  int code;
  int answered = 0;
  int advance = 0;
};

struct Call {
  std::string chip;
  int gen_errors, gen_report;
};

std::vector<Answer>& script() {
  static std::vector<Answer> s;
  return s;
}
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}

mpp_fit_result scripted(std::int32_t part, int gen_errors, int gen_report, const char*) {
  calls().push_back({db_rec<db_part>(part)->pof, gen_errors, gen_report});
  mpp_fit_result r{};
  if (script().empty()) {
    ADD_FAILURE() << "the fitter was run more often than scripted";
    r.words[0] = 1;
    return r;
  }
  const Answer a = script().front();
  script().erase(script().begin());
  // A fitted chip has every cell on a virtual pin of its own.
  if (a.code == 1) {
    int vpin = 0;
    for (std::int32_t x = db_find_next_record(0, DBRT_RDF); x != 0; x = db_find_next_record(x, DBRT_RDF))
      if (db_rec<db_rdf>(x)->part == part) {
        db_rec<db_rdf>(x)->mc = 0;
        db_rec<db_rdf>(x)->pin = ++vpin;
      }
  }
  r.words[0] = a.code;
  r.words[1] = a.answered;
  r.words[2] = a.advance;
  return r;
}

struct DriverCase {
  const char* name;
  std::vector<Answer> answers;
  std::vector<int> results;  // what each mpp_fit returned, in order
  std::vector<Call> calls;   // chip, gen-errors and gen-report of each fitter run
  bool fit_file;             // <design>.fit written at the end
  int stop_and_gen_rpt = 0;  // set before the first fit
  const char* key = nullptr;  // a [system] key set for the run ("name=value")
  bool empty_third = false;
  std::vector<std::string> warnings = {};  // W 35 texts
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

class MppDriver : public mpp_test::Env, public testing::WithParamInterface<DriverCase> {
 protected:
  void TearDown() override {
    mpp_set_fitter(old_fitter_);
    for (const char* key : {"mpp_fitter_return_value", "FIT_ASSUME_GLOBAL_ROUTING"}) ge_put_cfg(key, "");
    mpp_stop_and_gen_rpt = 0;
    Env::TearDown();
  }
  void run_case(const DriverCase& c);
  mpp_fitter_fn old_fitter_ = nullptr;
};

// Compiles the counter, runs the partitioner and its fits with the case's
// script, and checks what the run returned, fitted and left.
void MppDriver::run_case(const DriverCase& c) {
  SCOPED_TRACE(c.name);
  compile_project(dir_.path(), kCounter, chips(c.empty_third));
  auto_devices_of_family();
  script() = c.answers;
  calls().clear();
  if (const mpp_fitter_fn before = mpp_set_fitter(scripted); before != scripted) old_fitter_ = before;
  for (const char* key : {"mpp_fitter_return_value", "FIT_ASSUME_GLOBAL_ROUTING"}) ge_put_cfg(key, "");
  if (c.key != nullptr) {
    const std::string kv = c.key;
    ge_put_cfg(kv.substr(0, kv.find('=')).c_str(), kv.substr(kv.find('=') + 1).c_str());
  }
  mpp_stop_and_gen_rpt = c.stop_and_gen_rpt;
  mpp_test::messages().clear();
  ASSERT_EQ(mpp(), 1);
  std::vector<int> results;
  for (int step = 0; step < 12; ++step) {
    const int r = mpp_fit();
    results.push_back(r);
    if (r == 4) {
      ASSERT_EQ(mpp_repartition(), 1);
      continue;
    }
    if (r != 0) break;
  }
  EXPECT_EQ(results, c.results);
  ASSERT_EQ(calls().size(), c.calls.size());
  for (std::size_t k = 0; k < c.calls.size(); ++k) {
    EXPECT_EQ(calls()[k].chip, c.calls[k].chip) << k;
    EXPECT_EQ(calls()[k].gen_errors, c.calls[k].gen_errors) << k;
    EXPECT_EQ(calls()[k].gen_report, c.calls[k].gen_report) << k;
  }
  EXPECT_TRUE(script().empty()) << "scripted answers left";
  EXPECT_EQ(std::filesystem::exists(dir_.file("top.fit")), c.fit_file);
  // The project report is complete whatever the end, and no chip section
  // or project part is left beside it.
  EXPECT_TRUE(std::filesystem::exists(dir_.file("top.rpt")));
  for (const char* part : {"top.R00", "top.R01", "top.R02", "top.R03"})
    EXPECT_FALSE(std::filesystem::exists(dir_.file(part))) << part;
  std::vector<std::string> warnings;
  for (const auto& m : mpp_test::messages())
    if (static_cast<char>(m.id >> 24) == 'W' && ((m.id >> 16) & 0xFF) == 35) warnings.push_back(m.text);
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
  // The run ended the partitioner: the report mode and stop flags are cleared.
  EXPECT_EQ(mpp_gen_report, 0);
  EXPECT_EQ(mpp_stop_and_gen_rpt, 0);
}

TEST_P(MppDriver, TheRunFollowsTheFitResults) { run_case(GetParam()); }

// The partition leaves a with q0 alone, fixed there, and gives b the
// other three registers, which are free to move: b is fitted first (it
// holds more macrocells) without error generation, a with it (no cell of
// a could go elsewhere).
const DriverCase kDriverCases[] = {
    {"both_fit", {{1}, {1}}, {0, 3}, {{"b", 0, 0}, {"a", 1, 0}}, true},
    {"advance_information_part", {{1, 0, 1}, {1}}, {0, 1}, {{"b", 0, 0}, {"a", 1, 0}}, false},
    {"user_assignments_refit_with_errors",
     {{3}, {1}, {1}},
     {0, 0, 3},
     {{"b", 0, 0}, {"b", 1, 0}, {"a", 1, 0}},
     true},
    {"errors_generated_and_not_answered_end_in_report_mode",
     {{3}, {3}, {1}},
     {0, 0, 2},
     {{"b", 0, 0}, {"b", 1, 0}, {"a", 1, 1}},
     true},
    {"a_failure_with_errors_ends_in_report_mode", {{1}, {2}}, {0, 2}, {{"b", 0, 0}, {"a", 1, 0}}, true},
    // A failed b hands cells to a and is fitted first in the new partition;
    // the cells it kept can no longer go elsewhere.  Asked to repartition,
    // b is reduced harder and a now holds cells that may move.
    {"a_failure_with_free_cells_repartitions",
     {{2}, {1}, {1}},
     {4, 0, 3},
     {{"b", 0, 0}, {"b", 1, 0}, {"a", 1, 0}},
     true},
    {"a_request_to_repartition", {{4}, {1}, {1}}, {4, 0, 3}, {{"b", 0, 0}, {"b", 1, 0}, {"a", 0, 0}}, true},
    {"stop_and_report_fits_each_chip_once", {{1}, {1}}, {0, 2}, {{"b", 1, 1}, {"a", 1, 1}}, true, 1},
    {"global_routing_assumed_is_no_success",
     {{1}, {1}},
     {0, 2},
     {{"b", 0, 0}, {"a", 1, 0}},
     true,
     0,
     "FIT_ASSUME_GLOBAL_ROUTING=On"},
    {"forced_return_value_runs_no_fitter", {}, {0, 3}, {}, true, 0, "mpp_fitter_return_value=1"},
    // Every output assigned to a or b: c is skipped when its turn comes,
    // which ends the run without a fit of it.
    {"an_empty_chip_is_skipped_and_named",
     {{1}, {1}},
     {0, 0, 3},
     {{"b", 1, 0}, {"a", 1, 0}},
     true,
     0,
     nullptr,
     true,
     {"Chip 'c' received no logic"}},
};

// --- Restoring a chip after a failed fit ----------------------------------------------------------

std::string& dump_before() {
  static std::string s;
  return s;
}
std::string& dump_after() {
  static std::string s;
  return s;
}

std::string dump_now(const std::string& path) {
  db_dump_database(path.c_str());
  return qls_test::read_file(path);
}

// A fitter that, at its first run, writes every placement field of its
// chip's records and placement bits of its cells, links one of them into a ring with a record of its own and
// adds more records, then fails because of user assignments; at its second
// run (the refit with errors) it only looks.
mpp_fit_result scribbling(std::int32_t part, int, int, const char* path) {
  const std::string dump = std::string(path) + ".ddd";
  mpp_fit_result r{};
  if (dump_before().empty()) {
    dump_before() = dump_now(dump);
    std::int32_t first = 0;
    for (std::int32_t x = db_find_next_rdf(0, part); x != 0; x = db_find_next_rdf(x, part)) {
      db_rdf* c = db_rec<db_rdf>(x);
      c->pin = 7;
      c->mc = 9;
      c->lab = 2;
      c->row = 1;
      c->column = 3;
      c->mux = 4;
      c->mode_bits |= DB_RDF_LEGALLY_PLACED;
      // Bits the fitter changes on the cells the partition knows (a record
      // the rewrite made keeps its bits).
      if (c->index > 0 && c->index <= mpp_cell_count && mpp_cell[c->index]->rdf_id == x) {
        c->rdf_bits ^= 0x200u | 0x8u;
        c->more_bits |= DB_RDF_DUP_REG_ID;
      }
      if (first == 0) first = x;
    }
    EXPECT_NE(first, 0) << "the chip has cells";
    const std::int32_t made = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(made)->part = part;
    db_rec<db_rdf>(made)->pin_next = db_rec<db_rdf>(first)->pin_next;
    db_rec<db_rdf>(first)->pin_next = made;
    db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
    r.words[0] = 3;
  } else {
    dump_after() = dump_now(dump);
    r.words[0] = 1;
  }
  return r;
}

TEST_F(MppDriver, AFailedFitLeavesTheDatabaseAsTheFitFoundIt) {
  compile_project(dir_.path(), kCounter, chips(false));
  auto_devices_of_family();
  dump_before().clear();
  dump_after().clear();
  old_fitter_ = mpp_set_fitter(scribbling);
  ge_put_cfg("mpp_fitter_return_value", "");
  ASSERT_EQ(mpp(), 1);
  ASSERT_EQ(mpp_fit(), 0) << "b failed";
  ASSERT_EQ(mpp_fit(), 0) << "b is fitted again, with errors; a is next";
  ASSERT_FALSE(dump_after().empty());
  EXPECT_EQ(dump_after(), dump_before());
  // a fails with errors generated: the run ends in report mode.
  mpp_set_fitter([](std::int32_t, int, int, const char*) { return mpp_fit_result{{2}}; });
  EXPECT_EQ(mpp_fit(), 2);
}

// A shift register of 40 buried registers is more than the 32 macrocells of
// its one part.  Where synthesis kept parity operands as buffers the
// partitioner reports nothing and asks for synthesis again without them;
// otherwise the chip's fit goes on to say what is short, as before.
TEST_F(MppDriver, ADesignTooLargeWithParityBuffersIsSynthesisedAgain) {
  std::string tdf = "SUBDESIGN top\n(\n  clk, d : INPUT;\n  q : OUTPUT;\n)\n"
                    "VARIABLE\n  s[39..0] : DFF;\nBEGIN\n"
                    "  s[].clk = clk;\n  s[0].d = d;\n  s[39..1].d = s[38..0].q;\n  q = s[39].q;\nEND;\n";
  const std::string acf = std::string("CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") + kTail;
  compile_project(dir_.path(), tdf, acf);
  auto_devices_of_family();
  for (int buffers : {1, 0}) {
    SCOPED_TRACE(buffers);
    mpp_test::messages().clear();
    ls_xor_operand_buffers_made = buffers;
    EXPECT_EQ(mpp(), buffers != 0 ? 2 : 1);
    ls_xor_operand_buffers_made = 0;
    for (const auto& m : mpp_test::messages()) {
      const char kind = static_cast<char>(m.id >> 24);
      EXPECT_TRUE(kind != 'E' && kind != 'W' && kind != 'I') << m.text;
    }
    EXPECT_EQ(mpp_gen_report, buffers != 0 ? 0 : 1) << "the fit that follows a refusal writes its errors";
    mpp_cleanup();
  }
}

// The shift register of 40 registers, too large for its part with parity
// buffers, asks for nothing in the run back to the first synthesis (after
// the flattened one was refused outright): the fit says what is short.
TEST_F(MppDriver, TheRunBackToTheFirstSynthesisAsksForNoOther) {
  const std::string acf = std::string("CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") + kTail;
  const std::string tdf = "SUBDESIGN top\n(\n  clk, d : INPUT;\n  q : OUTPUT;\n)\n"
        "VARIABLE\n  s[39..0] : DFF;\nBEGIN\n"
        "  s[].clk = clk;\n  s[0].d = d;\n  s[39..1].d = s[38..0].q;\n  q = s[39].q;\nEND;\n";
  compile_project(dir_.path(), tdf, acf);
  auto_devices_of_family();
  ls_xor_operand_buffers_made = 1;
  mpp_set_parity_attempt(MPP_PARITY_FIRST_AGAIN);
  EXPECT_EQ(mpp(), 1);
  mpp_set_parity_attempt(MPP_PARITY_FIRST);
  ls_xor_operand_buffers_made = 0;
  EXPECT_EQ(mpp_gen_report, 1);
  mpp_cleanup();
}

// A shift register of n buried registers (a cell each) and its one output.
std::string shift_register(int n) {
  const std::string top = std::to_string(n - 1);
  return "SUBDESIGN top\n(\n  clk, d : INPUT;\n  q : OUTPUT;\n)\nVARIABLE\n  s[" + top + "..0] : DFF;\nBEGIN\n"
         "  s[].clk = clk;\n  s[0].d = d;\n  s[" + top + "..1].d = s[" + std::to_string(n - 2) + "..0].q;\n"
         "  q = s[" + top + "].q;\nEND;\n";
}

// The first synthesis (40 registers, with parity buffers) is too large and
// asks for the flattened one; when that is too large as well, the compile
// goes back to the first only where the flattened design needs more logic
// cells, saying so with both counts: else the flattened run's fit says
// what is short.  A flattened run that follows no first one has no count
// to weigh against.
TEST_F(MppDriver, AFlattenedDesignTooLargeAsWellGoesBackOnlyWhereItIsLarger) {
  const std::string acf = std::string("CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") + kTail;
  struct Row {
    int first;      // registers of the first synthesis (0: no first run)
    int flattened;  // registers of the flattened one
    int answer;     // what mpp answers in the flattened run
    const char* info;
  };
  const Row rows[] = {
      {40, 44, 3,
       "With the operands of parities flattened the design needs 44 logic cells, more than the 40 with them kept as "
       "cells of their own; it is compiled again with them kept"},
      {40, 40, 1, nullptr},
      {40, 36, 1, nullptr},
      {0, 44, 1, nullptr},
  };
  // The project keeps the family's parts once offered.
  bool offered = false;
  auto load = [&](int registers) {
    compile_project(dir_.path(), shift_register(registers), acf);
    if (!offered) auto_devices_of_family();
    offered = true;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.first) + " then " + std::to_string(row.flattened));
    if (row.first > 0) {
      load(row.first);
      ls_xor_operand_buffers_made = 1;
      ASSERT_EQ(mpp(), 2);
      mpp_cleanup();
    }
    load(row.flattened);
    ls_xor_operand_buffers_made = 0;
    mpp_test::messages().clear();
    mpp_set_parity_attempt(MPP_PARITY_FLATTENED);
    EXPECT_EQ(mpp(), row.answer);
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
    EXPECT_EQ(mpp_test::texts(MPP_M_FLATTENED_LARGER),
              row.info != nullptr ? std::vector<std::string>{row.info} : std::vector<std::string>{});
    for (const auto& m : mpp_test::messages()) {
      const char kind = static_cast<char>(m.id >> 24);
      EXPECT_TRUE(kind != 'E' && kind != 'W') << m.text;
    }
    // Going back asks for no report of this run; staying, its fit writes one.
    EXPECT_EQ(mpp_gen_report, row.answer == 1 ? 1 : 0);
    mpp_cleanup();
  }
}

// The weighing of a design's carry and compare chains, as built against
// cut at every bit, on a 32-macrocell part: shift registers of the
// registers given stand for the design in each form.  As built, a design
// refused or filling half its part asks for the cut form (6);
// cut, a design that fits where the first did not or that takes fewer
// cells stands (1), as does a refusal of fewer cells than the first's, and
// any other sends the compile back to the chains as built (7).  A design
// whose netlists hold no such chain, and the run back, weigh nothing.
TEST_F(MppDriver, ChainsAreWeighedCutWhereTheDesignIsRefusedOrNearItsPartsSize) {
  const std::string acf = std::string("CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") + kTail;
  struct Row {
    int as_built;  // registers with the chains as built
    int answer;    // what mpp answers then
    int cut;       // registers with them cut (0: no cut run)
    int cut_answer;
  };
  const Row rows[] = {
      {40, 6, 30, 1},  // refused as built, fits cut
      {40, 6, 44, 7},  // refused both ways, more cut
      {40, 6, 36, 1},  // refused both ways, fewer cut: the cut refusal's figures
      {40, 6, 40, 7},  // refused both ways, as many
      {30, 6, 40, 7},  // fits as built only
      {30, 6, 30, 7},  // no fewer cells cut
      {30, 6, 26, 1},  // fewer cells cut
      {15, 1, 0, 0},   // fits, under half the part's size
  };
  bool offered = false;
  auto run = [&](int registers, int chains) {
    compile_project(dir_.path(), shift_register(registers), acf);
    if (!offered) auto_devices_of_family();
    offered = true;
    cmp_chain_attempt = chains;
    cmp_netlist_holds_chains = 1;
    const int answer = mpp();
    // Going back or on to another form asks for no report of this run.
    if (answer != 1) EXPECT_EQ(mpp_gen_report, 0);
    mpp_cleanup();
    return answer;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.as_built) + " then " + std::to_string(row.cut));
    EXPECT_EQ(run(row.as_built, CMP_CHAINS_AS_BUILT), row.answer);
    if (row.cut > 0) EXPECT_EQ(run(row.cut, CMP_CHAINS_CUT), row.cut_answer);
  }
  // No chain in the netlists, or the run back to them as built: the
  // refusal stands.
  EXPECT_EQ(run(40, CMP_CHAINS_AS_BUILT_AGAIN), 1);
  compile_project(dir_.path(), shift_register(40), acf);
  cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
  cmp_netlist_holds_chains = 0;
  EXPECT_EQ(mpp(), 1);
  mpp_cleanup();
  cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
}

// The share of the part a design that fits must fill to be weighed cut:
// half its macrocells.
TEST(ChainWeighing, AFittingDesignIsWeighedFromHalfItsPart) {
  cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
  EXPECT_EQ(mpp_weigh_chains(true, 15, 32), 0);
  EXPECT_EQ(mpp_weigh_chains(true, 16, 32), 6);
  EXPECT_EQ(mpp_weigh_chains(true, 7, 16), 0);
  EXPECT_EQ(mpp_weigh_chains(true, 8, 16), 6);
  EXPECT_EQ(mpp_weigh_chains(false, 1, 16), 6);
  // Judged by the cells before the rebuild of parities where given: a
  // design of 12 that had 16 before it is weighed, one of 16 that had 15
  // is not.
  EXPECT_EQ(mpp_weigh_chains(true, 12, 32, 16), 6);
  EXPECT_EQ(mpp_weigh_chains(true, 16, 32, 15), 0);
}

// The forms a Basalt first synthesis that fit is weighed against: every
// form where half the part's 64 macrocells are filled, or more than the
// part before the rebuild of parities, else the cascades alone; on Ridge
// and Slate every form where half the part is filled or
// the rebuild saved cells, else none.  Each where it changes the
// synthesis, in the order every tree's buffers (9), the trees' buffers
// alone (14), flattened (10), cascades (8), on Basalt the usual buffers
// with the rebuild planning pairs (24); then back to the form of
// fewest logic cells (3 the first, 11 to 13 and 15 the others), or 0
// where the last run is that form.
TEST(FormWeighing, TheFormOfFewestCellsIsCompiledAndALastOneThatWinsStands) {
  struct Row {
    const char* name;
    int cells_now, near_cells, cascades, wider, buffers;
    int first_answer;
    std::vector<std::pair<bool, int>> runs;  // each weighed run: fits, its logic cells
    std::vector<int> answers;                // mpp's answer after each
    mpp_form_reach reach = MPP_FORMS_BASALT;
    bool flattened_too = false;
    int trees_alone = 0;
    int softs = 0;
    int held = 0;
    int held_level = 1;      // the level of the last run without the held-register rule
    bool held_back = false;  // whether that was the run back to it
    int pairs = 0;
  };
  const std::vector<Row> rows = {
      {"small, few cells saved: the cascades alone, which stand", 31, 60, 3, 5, 4, 8, {{true, 40}}, {0}},
      {"small without cascades: none", 31, 60, 0, 5, 4, 0, {}, {}},
      {"near the part: every form in turn, the cascades stand", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 40}}, {10, 8, 0}},
      {"fits only thanks to the rebuild: the flattened form wins", 30, 70, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 45}}, {10, 8, 13}},
      {"every tree's buffers win, the others refused", 50, 70, 3, 5, 4, 9,
       {{true, 44}, {false, 0}, {false, 0}}, {10, 8, 12}},
      {"the cascades win over the flattened form", 50, 70, 3, 0, 4, 10, {{true, 46}, {true, 45}}, {8, 0}},
      {"as many cells are no better: back to the first", 50, 70, 3, 5, 0, 9, {{true, 46}, {true, 46}}, {8, 3}},
      {"no parity buffers: only every tree's buffers", 58, 78, 0, 17, 0, 9, {{true, 36}}, {0}},
      {"nothing the forms would change: none", 60, 80, 0, 0, 0, 0, {}, {}},
      // Ridge and Slate.  A run cut short before placement answers as a
      // run refused.
      {"where rebuilt, small: every tree's buffers no better, the flattened form stands", 30, 37, 0, 10, 5, 9,
       {{false, 0}, {true, 32}}, {10, 0}, MPP_FORMS_WHERE_REBUILT},
      {"where rebuilt, small, nothing saved: none, not even the cascades", 30, 30, 3, 10, 5, 0, {}, {},
       MPP_FORMS_WHERE_REBUILT},
      {"where rebuilt, only the flattened form changes it, as many cells: back to the first", 40, 47, 0, 0, 2, 10,
       {{true, 46}}, {3}, MPP_FORMS_WHERE_REBUILT},
      {"where rebuilt, near the part with nothing saved: back to every tree's buffers", 32, 32, 0, 10, 5, 9,
       {{true, 44}, {true, 45}}, {10, 12}, MPP_FORMS_WHERE_REBUILT},
      {"where rebuilt, with cascades counted: the cascades last, back to flattened", 36, 40, 3, 0, 5, 10,
       {{true, 40}, {true, 44}}, {8, 13}, MPP_FORMS_WHERE_REBUILT},
      // Buffers of trees an enable and another record read, beyond the
      // rebuild: the flattened form alone, small and nothing saved.
      {"shared enable trees, small: the flattened form alone, which stands", 30, 30, 3, 10, 5, 10, {{true, 40}}, {0},
       MPP_FORMS_WHERE_REBUILT, true},
      {"shared enable trees, small: the flattened form no better, back to the first", 30, 30, 3, 10, 5, 10,
       {{true, 46}}, {3}, MPP_FORMS_WHERE_REBUILT, true},
      {"shared enable trees, near the part: every form as before", 32, 32, 0, 10, 5, 9, {{true, 44}, {true, 45}},
       {10, 12}, MPP_FORMS_WHERE_REBUILT, true},
      {"shared enable trees without buffers: none", 30, 30, 3, 10, 0, 0, {}, {}, MPP_FORMS_WHERE_REBUILT, true},
      // Shared nested parities or comparisons kept beside every tree's
      // buffers: the trees' buffers alone (14) follow every tree's buffers.
      {"shared buffers near the part: the trees' alone win, back to them", 32, 32, 3, 5, 4, 9,
       {{true, 49}, {true, 39}, {true, 56}, {true, 45}}, {14, 10, 8, 15}, MPP_FORMS_BASALT, false, 2},
      {"shared buffers near the part: the trees' alone no better, back to every tree's", 32, 32, 3, 5, 4, 9,
       {{true, 44}, {true, 46}, {false, 0}, {false, 0}}, {14, 10, 8, 12}, MPP_FORMS_BASALT, false, 2},
      {"shared buffers, small: the cascades alone, as without them", 31, 60, 3, 5, 4, 8, {{true, 40}}, {0},
       MPP_FORMS_BASALT, false, 2},
      {"shared buffers where rebuilt: the trees' alone last, which stand", 36, 43, 0, 10, 0, 9,
       {{true, 40}, {true, 33}}, {14, 0}, MPP_FORMS_WHERE_REBUILT, false, 2},
      // SOFT buffers synthesis made expanders: the usual buffers without
      // that step (16) at any size, after every other form.
      {"buffers as expanders, small: without them alone, which stand", 30, 30, 3, 10, 5, 16, {{true, 40}}, {0},
       MPP_FORMS_WHERE_REBUILT, false, 0, 2},
      {"buffers as expanders, small: without them no better, back to the first", 30, 30, 3, 10, 5, 16,
       {{true, 46}}, {3}, MPP_FORMS_WHERE_REBUILT, false, 0, 2},
      {"buffers as expanders, small: without them refused, back to the first", 30, 30, 3, 10, 5, 16,
       {{false, 0}}, {3}, MPP_FORMS_WHERE_REBUILT, false, 0, 2},
      {"buffers as expanders near the part: last of every form, back to the cascades", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 40}, {true, 42}}, {10, 8, 16, 11}, MPP_FORMS_BASALT, false, 0, 1},
      // Classes of two signals the rebuild left on Basalt: the usual
      // buffers with the rebuild planning pairs (24) after every other
      // form, where every form is weighed, and not beside the form without
      // buffers as expanders, which comes last.
      {"pairs near the part: last of every form, which stand", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 42}, {true, 40}}, {10, 8, 24, 0}, MPP_FORMS_BASALT, false, 0, 0, 0, 1, false, 2},
      {"pairs near the part, no better: back to the cascades", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 40}, {true, 40}}, {10, 8, 24, 11}, MPP_FORMS_BASALT, false, 0, 0, 0, 1, false, 2},
      {"pairs refused: back to the first", 32, 32, 0, 0, 0, 24, {{false, 0}}, {3}, MPP_FORMS_BASALT, false, 0, 0, 0, 1, false, 1},
      {"pairs, small: the cascades alone", 31, 60, 3, 5, 4, 8, {{true, 40}}, {0}, MPP_FORMS_BASALT, false, 0, 0, 0, 1, false, 2},
      {"pairs beside buffers as expanders: without them last, no pairs", 32, 32, 3, 0, 0, 8, {{true, 44}, {true, 40}},
       {16, 0}, MPP_FORMS_BASALT, false, 0, 1, 0, 1, false, 2},
      {"pairs on Ridge and Slate: never", 32, 32, 0, 10, 0, 9, {{true, 40}}, {0}, MPP_FORMS_WHERE_REBUILT, false, 0, 0,
       0, 1, false, 2},
      // Registers made GND by the held-at-0 rule: the usual buffers without
      // the rule (21) at any size, after the other forms, then the form of
      // fewest cells so far without it (21 at its level) where that is
      // another, before the usual buffers without SOFT buffers as
      // expanders; 21 with the flag back goes back to one of them.
      {"held registers, small: the first without the rule alone, which stands", 30, 30, 3, 10, 5, 21, {{true, 40}},
       {0}, MPP_FORMS_WHERE_REBUILT, false, 0, 0, 1, 1},
      {"held registers, small: without the rule refused, back to the first", 30, 30, 3, 10, 5, 21, {{false, 0}},
       {3}, MPP_FORMS_WHERE_REBUILT, false, 0, 0, 1, 1},
      {"held registers near the part: the flattened level without the rule, which stands", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 45}, {true, 46}, {true, 42}}, {10, 8, 21, 21, 0}, MPP_FORMS_BASALT, false, 0,
       0, 1, 0},
      {"held registers near the part: neither without the rule better, back to the cascades", 32, 32, 3, 5, 4, 9,
       {{true, 50}, {true, 44}, {true, 40}, {true, 41}, {true, 40}}, {10, 8, 21, 21, 11}, MPP_FORMS_BASALT, false, 0,
       0, 1, 3},
      {"held registers and buffers as expanders: without the step no better, back to without the rule", 30, 30, 3,
       10, 5, 21, {{true, 41}, {true, 43}}, {16, 21}, MPP_FORMS_WHERE_REBUILT, false, 0, 2, 1, 1, true},
      {"held registers and buffers as expanders: without the step, which stands", 30, 30, 3, 10, 5, 21,
       {{true, 41}, {true, 40}}, {16, 0}, MPP_FORMS_WHERE_REBUILT, false, 0, 2, 1, 1},
      {"held registers after every tree's buffers won: at their level too, back to them", 32, 32, 0, 5, 0, 9,
       {{true, 40}, {true, 45}, {true, 41}}, {21, 21, 12}, MPP_FORMS_BASALT, false, 0, 0, 1, 2},
      {"held registers: flattened without the rule best, without the step no better, back to it", 32, 32, 0, 0, 4,
       10, {{true, 40}, {true, 44}, {true, 38}, {true, 39}}, {21, 21, 16, 21}, MPP_FORMS_BASALT, false, 0, 2, 1, 0,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mpp_form_weighing w;
    EXPECT_EQ(mpp_form_weighing_start(&w, 46, row.cells_now, row.near_cells, 64, row.cascades, row.wider, row.buffers,
                                      row.reach, row.flattened_too, row.trees_alone, row.softs, row.held,
                                      row.pairs),
              row.first_answer);
    std::vector<int> answers;
    for (const auto& [fits, cells] : row.runs) answers.push_back(mpp_form_weighing_next(&w, fits, cells));
    EXPECT_EQ(answers, row.answers);
    EXPECT_EQ(w.held_level, row.held_level);
    EXPECT_EQ(w.held_back, row.held_back);
    if (row.held > 0) {
      EXPECT_EQ(cmp_held_off_level, row.held_level);
      EXPECT_EQ(cmp_held_off_back != 0, row.held_back);
    }
  }
}

// A design refused in every form: after the flattened run, the cascades
// where the first run counted them (3); after the cascades, the run back
// to the refused form of fewest logic cells (20 the usual buffers, 12
// every tree's buffers, 13 flattened; the usual buffers on a tie), else 0
// where the cascades stand.  The cascades also follow a flattened run
// larger than the first (mpp goes back to them then, whatever was
// counted), and go back alike.
TEST(RefusedForms, TheCascadesAreTriedAndTheRefusedFormOfFewestCellsStands) {
  struct Row {
    const char* name;
    int cascades;
    std::vector<std::pair<int, int>> runs;  // each refused run: its buffer level, its logic cells
    std::vector<int> answers;
  };
  const std::vector<Row> rows = {
      {"flattened fewest, cascades counted: tried, more cells: back to flattened", 2,
       {{1, 81}, {2, 81}, {0, 68}, {3, 70}}, {0, 0, 3, 13}},
      {"cascades fewest: they stand", 2, {{1, 81}, {2, 81}, {0, 68}, {3, 60}}, {0, 0, 3, 0}},
      {"cascades as few as flattened: they stand", 2, {{1, 81}, {0, 68}, {3, 68}}, {0, 3, 0}},
      {"no cascades counted: the flattened refusal stands", 0, {{1, 81}, {2, 81}, {0, 68}}, {0, 0, 0}},
      {"after a larger flattened run: back to the first", 0, {{1, 80}, {2, 82}, {0, 84}, {3, 85}}, {0, 0, 0, 20}},
      {"first and every tree's buffers alike: the first", 0, {{1, 80}, {2, 80}, {0, 84}, {3, 85}}, {0, 0, 0, 20}},
      {"every tree's buffers fewest: back to them", 0, {{1, 80}, {2, 76}, {0, 84}, {3, 85}}, {0, 0, 0, 12}},
      {"no form but the run back: it stands", 2, {{3, 90}}, {0}},
      {"a run of no weighed level stands", 2, {{-1, 60}}, {0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mpp_refused_forms r;
    r.cascades = row.cascades;
    std::vector<int> answers;
    for (const auto& [level, cells] : row.runs) answers.push_back(mpp_refused_form_next(&r, level, cells));
    EXPECT_EQ(answers, row.answers);
  }
}

// The result of a compile stands on a part of 64 macrocells: where it is
// refused or fills half the part and synthesis found deep logic that
// several inputs read, the compile starts again with it kept as buffers
// (25); at the end of those runs their result stands where it fits where
// the first did not, fits in fewer cells, or is refused with fewer;
// else the compile goes back without them (25), and that result stands.
TEST(SharedLogic, AResultNearThePartsSizeIsWeighedWithDeepLogicKept) {
  struct Row {
    const char* name;
    int possible;
    std::vector<std::pair<bool, int>> runs;  // each result that stands: placed, its logic cells
    std::vector<int> answers;
  };
  const std::vector<Row> rows = {
      {"fewer cells with the buffers: they stand", 4, {{true, 47}, {true, 43}}, {25, 0}},
      {"as many cells: back without them", 4, {{true, 47}, {true, 47}, {true, 47}}, {25, 25, 0}},
      {"more cells: back without them, which stands", 4, {{true, 40}, {true, 44}, {true, 40}}, {25, 25, 0}},
      {"refused before, fits with them", 4, {{false, 311}, {true, 60}}, {25, 0}},
      {"fit before, refused with them: back", 4, {{true, 60}, {false, 70}, {true, 60}}, {25, 25, 0}},
      {"refused both ways, fewer cells with them", 4, {{false, 80}, {false, 70}}, {25, 0}},
      {"refused both ways, as many with them: back", 4, {{false, 80}, {false, 80}, {false, 80}}, {25, 25, 0}},
      {"below half the part: stands", 4, {{true, 31}}, {0}},
      {"half the part: weighed", 4, {{true, 32}, {true, 30}}, {25, 0}},
      {"no shared logic found: stands", 0, {{true, 60}}, {0}},
      {"refused, no shared logic found: stands", 0, {{false, 90}}, {0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mpp_shared_logic_state s;
    std::vector<int> answers;
    for (const auto& [fits, cells] : row.runs)
      answers.push_back(mpp_shared_logic_next(&s, fits, cells, 64, row.possible));
    EXPECT_EQ(answers, row.answers);
  }
}

// The runs of a compile for the operands of parities, on one part of a
// family: mpp's answer to a shift register compiled for it, with the
// attempt and the buffers synthesis made given.
class ParityRuns : public mpp_test::Env {
 protected:
  ParityRuns(int family, const char* part) : Env(family), part_(part) {}
  // `wider`: the trees that every tree's buffers would weigh beside the
  // usual ones (ls_xor_wider_buffers_possible); `softs`: the SOFT buffers
  // synthesis made expanders (ls_softs_as_expanders_made).
  // `cascades`: the buffers Basalt's cascades would add
  // (ls_xor_cascade_buffers_possible).  `cancel`: the parity trees whose
  // operands cancel that synthesis rewrote or would have
  // (ls_xor_cancel_trees_possible).
  int answer(int registers, int attempt, int buffers, int wider = 0, int softs = 0, int cascades = 0,
             int cancel = 0) {
    compile_project(dir_.path(), design_.empty() ? shift_register(registers) : design_,
                    std::string("CHIP top\nBEGIN\n\tDEVICE = ") + part_ + ";\nEND;\n" + mpp_test::kTail);
    if (!offered_) auto_devices_of_family();  // the project keeps them
    offered_ = true;
    mpp_test::messages().clear();
    // The fitter runs seen are this run's own: a run that stands before
    // the fitter would otherwise show those of an earlier run or test.
    calls().clear();
    mpp_set_parity_attempt(attempt);
    ls_xor_operand_buffers_made = buffers;
    ls_xor_wider_buffers_possible = wider;
    ls_softs_as_expanders_made = softs;
    ls_xor_cascade_buffers_possible = cascades;
    ls_xor_cancel_trees_possible = cancel;
    ls_shared_logic_buffers_possible = shared_;
    const int a = mpp();
    gen_report_ = mpp_gen_report;
    if (a == 1 && !fitter_.empty()) fit_scripted();
    ls_shared_logic_buffers_possible = 0;
    ls_xor_operand_buffers_made = 0;
    ls_xor_wider_buffers_possible = 0;
    ls_softs_as_expanders_made = 0;
    ls_xor_cascade_buffers_possible = 0;
    ls_xor_cancel_trees_possible = 0;
    for (const auto& m : mpp_test::messages()) {
      const char kind = static_cast<char>(m.id >> 24);
      EXPECT_TRUE(kind != 'E' && kind != 'W' && kind != 'I') << m.text;
    }
    mpp_cleanup();
    return a;
  }
  // The fitter stage after a partition that stands: mpp_fit with the
  // fitter scripted by fitter_, its result in fit_result_.
  void fit_scripted() {
    script() = fitter_;
    calls().clear();
    const mpp_fitter_fn old = mpp_set_fitter(fitter_fn_);
    fit_result_ = mpp_fit();
    mpp_set_fitter(old);
    EXPECT_TRUE(script().empty()) << "scripted answers left";
  }
  void TearDown() override {
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
    ls_allow_xor_operand_buffers(1);
    Env::TearDown();
  }
  const char* part_;
  bool offered_ = false;
  int gen_report_ = 0;  // mpp_gen_report as mpp left it
  // Gates of deep logic that several inputs read (ls_shared_logic_buffers_possible).
  int shared_ = 0;
  std::string design_;          // where not empty, compiled in place of the shift register
  std::vector<Answer> fitter_;  // where not empty, the fit follows a partition that stands
  mpp_fitter_fn fitter_fn_ = scripted;  // the fitter that answers fitter_
  int fit_result_ = -1;
};

class BarrowParityRuns : public ParityRuns {
 protected:
  BarrowParityRuns() : ParityRuns(ls_test::kBarrow, "BW0610D24") {}
};
class RidgeParityRuns : public ParityRuns {
 protected:
  RidgeParityRuns() : ParityRuns(ls_test::kRidge, "RG1032J44") {}
};
class SlateParityRuns : public ParityRuns {
 protected:
  SlateParityRuns() : ParityRuns(ls_test::kSlate, "SL2064J68") {}
};
class BasaltParityRuns : public ParityRuns {
 protected:
  BasaltParityRuns() : ParityRuns(ls_test::kBasalt, "BS1064J44") {}
};

class LoomParityRuns : public ParityRuns {
 protected:
  LoomParityRuns() : ParityRuns(ls_test::kLoom, "LM1048J44") {}
  void TearDown() override {
    cmp_get_options()->has_timing_requirements = 0;
    ParityRuns::TearDown();
  }
};

// The scripted fitter that says, as the fitter says it, why the chip is
// refused (whatever the answer it then gives).
mpp_fit_result saying_why(std::int32_t part, int gen_errors, int gen_report, const char* path) {
  eh_msg(MPP_E_MCELLS, "top", 49, 48);
  return scripted(part, gen_errors, gen_report, path);
}

// A design placed on its one look-up-table part whose fitter refusal
// stands (no clique to dissolve, no other chip to take cells): with timing
// requirements mpp answers 27, the settled run once more with synthesis
// ignoring them, and what the fit said is dropped unseen (the run back
// says it where that run does not fit either).  Without requirements the
// refusal stands as it is; a fit that passes shows what it said.
TEST_F(LoomParityRuns, AFitterRefusalThatStandsWithTimingRequirementsAsksForTheRunWithoutThem) {
  struct Row {
    const char* name;
    int requirements;
    int code;    // the fitter's
    int result;  // mpp_fit's
    bool shown;  // what the fit said
  };
  const Row rows[] = {
      {"requirements, refused: the run without them, nothing shown", 1, 2, 27, false},
      {"no requirements, refused: the refusal stands, shown", 0, 2, 2, true},
      {"requirements, fitted: shown", 1, 1, 3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmp_get_options()->has_timing_requirements = row.requirements;
    eh_free_msg_log();
    fitter_fn_ = saying_why;
    fitter_ = {{row.code}};
    EXPECT_EQ(answer(20, MPP_PARITY_FIRST, 0), 1);
    EXPECT_EQ(fit_result_, row.result);
    bool shown = false;
    for (eh_msg_log_entry* e = eh_get_msg_log(); e != nullptr; e = e->next)
      shown = shown || std::string(e->text).find("needs 49 logic cells") != std::string::npos;
    EXPECT_EQ(shown, row.shown);
    EXPECT_FALSE(eh_holding_messages());
  }
}

// A design that fits its one part (8 registers of 16 macrocells) with
// parity buffers is synthesised again flattened only on a part without
// expanders (Barrow), where the flattened logic may take fewer cells;
// without buffers, and on other parts, the fit goes on.
TEST_F(BarrowParityRuns, AFittingDesignWithParityBuffersIsWeighedFlattened) {
  EXPECT_EQ(answer(8, MPP_PARITY_FIRST, 1), 4);
  EXPECT_EQ(answer(8, MPP_PARITY_FIRST, 0), 1);
}

TEST_F(RidgeParityRuns, AFittingDesignIsNotWeighedWhereMacrocellsTakeExpanders) {
  EXPECT_EQ(answer(8, MPP_PARITY_FIRST, 1), 1);
}

// On Ridge (32 macrocells) a design refused with the usual buffers asks
// for every tree's buffers first where they change the synthesis (the
// partitioner's rebuild finds parities of signals only, not an XOR of a
// comparison), else for the flattened one where buffers were made; with
// every tree's buffers, refused, the flattened one, and fitting, the
// flattened one weighed against them.  A first synthesis that fits near
// the part's size (30 registers) is weighed against every tree's buffers
// (9), or flattened (10), where they change it; a small one is not.
TEST_F(RidgeParityRuns, ARefusedOrNearlyFullDesignTakesEveryTreesBuffersWhereTheyChangeIt) {
  struct Row {
    int registers, attempt, buffers, wider;
    int answer;
  };
  for (const Row& row : {Row{80, MPP_PARITY_FIRST, 0, 3, 5}, Row{80, MPP_PARITY_FIRST, 1, 3, 5},
                         Row{80, MPP_PARITY_FIRST, 1, 0, 2}, Row{80, MPP_PARITY_FIRST, 0, 0, 1},
                         Row{80, MPP_PARITY_WIDER, 1, 0, 2}, Row{30, MPP_PARITY_WIDER, 1, 0, 4},
                         Row{30, MPP_PARITY_FIRST, 0, 3, 9}, Row{30, MPP_PARITY_FIRST, 2, 0, 10},
                         Row{30, MPP_PARITY_FIRST, 0, 0, 1}, Row{8, MPP_PARITY_FIRST, 2, 3, 1}}) {
    SCOPED_TRACE(std::to_string(row.registers) + " registers, attempt " + std::to_string(row.attempt) +
                 ", buffers " + std::to_string(row.buffers) + ", wider " + std::to_string(row.wider));
    EXPECT_EQ(answer(row.registers, row.attempt, row.buffers, row.wider), row.answer);
  }
}

TEST_F(SlateParityRuns, ARefusedDesignTakesEveryTreesBuffersWhereTheyChangeIt) {
  EXPECT_EQ(answer(80, MPP_PARITY_FIRST, 0, 3), 5);
  EXPECT_EQ(answer(80, MPP_PARITY_FIRST, 0, 0), 1);
}

// The flattened synthesis weighed against a first one that fit is
// compiled only where it takes fewer cells and fits; else the compile goes
// back to the first (3), silently.
TEST_F(BarrowParityRuns, TheFlattenedSynthesisIsCompiledOnlyWhereItTakesFewerCells) {
  struct Row {
    const char* name;
    int flattened_registers;  // the first synthesis has 8
    int answer;
  };
  for (const Row& row : {Row{"as many cells", 8, 3}, Row{"fewer cells", 4, 1}, Row{"more than the part", 40, 3}}) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(answer(8, MPP_PARITY_FIRST, 1), 4);
    EXPECT_EQ(answer(row.flattened_registers, MPP_PARITY_FLATTENED, 0), row.answer);
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
  }
}

// A design too large for its one Basalt part with the usual buffers (80
// registers of 64 macrocells) asks for the buffers of every XOR tree
// first, whatever synthesis kept; with those, it asks for the flattened
// synthesis where they made buffers, else the fit says what is short.  A
// design that fits with them (8 registers) has the flattened synthesis
// weighed against it where they made buffers, as on Barrow.
TEST_F(BasaltParityRuns, ATooLargeDesignTakesEveryTreesBuffersFirstAndAFittingOneIsWeighed) {
  struct Row {
    int registers;
    int attempt;
    int buffers;
    int answer;
  };
  for (const Row& row : {Row{80, MPP_PARITY_FIRST, 1, 5}, Row{80, MPP_PARITY_FIRST, 0, 5},
                         Row{80, MPP_PARITY_WIDER, 1, 2}, Row{80, MPP_PARITY_WIDER, 0, 1},
                         Row{8, MPP_PARITY_WIDER, 1, 4}, Row{8, MPP_PARITY_WIDER, 0, 1}, Row{8, MPP_PARITY_FIRST, 1, 1}}) {
    SCOPED_TRACE(std::to_string(row.registers) + " registers, attempt " + std::to_string(row.attempt) +
                 ", buffers " + std::to_string(row.buffers));
    EXPECT_EQ(answer(row.registers, row.attempt, row.buffers), row.answer);
    EXPECT_EQ(gen_report_, row.answer == 1 && row.registers == 80 ? 1 : 0)
        << "the fit that follows a refusal writes its errors";
  }
}

// Two pins' parities over inputs of a0..a(inputs-1): y0 over a0..a6,
// y1 over a(from)..a(to).
std::string pin_parities(int inputs, int from, int to) {
  std::string s = "SUBDESIGN top\n(\n  a0";
  for (int k = 1; k < inputs; ++k) s += ", a" + std::to_string(k);
  s += " : INPUT;\n  y0, y1 : OUTPUT;\n)\nBEGIN\n  y0 = a0";
  for (int k = 1; k < 7; ++k) s += " $ a" + std::to_string(k);
  s += ";\n  y1 = a" + std::to_string(from);
  for (int k = from + 1; k <= to; ++k) s += " $ a" + std::to_string(k);
  return s + ";\nEND;\n";
}

// pin_parities(9, from, to) beside a shift register of `registers` from
// a0 to its own output q.
std::string pin_parities_beside(int registers, int from, int to) {
  std::string s = pin_parities(9, from, to);
  s.replace(s.find("  y0, y1 : OUTPUT;"), 18, "  clk : INPUT;\n  y0, y1, q : OUTPUT;");
  s.replace(s.find("BEGIN\n"), 6,
            "VARIABLE\n  s[" + std::to_string(registers - 1) +
                "..0] : DFF;\nBEGIN\n  s[].clk = clk;\n  s[0].d = a0;\n  s[" + std::to_string(registers - 1) +
                "..1].d = s[" + std::to_string(registers - 2) + "..0].q;\n  q = s[" +
                std::to_string(registers - 1) + "].q;\n");
  return s;
}

// A Basalt compile whose settled run found parity cells that output pins
// read runs that run once more with the rebuild reading them (22, every
// setting as it was): where the settled run fits, the trial stands where
// it is placed in fewer cells, else the settled run goes once more as it
// ran (22), which stands (1); where the settled run was refused (70
// registers beside the parities, of 64 macrocells), the trial stands
// where it is placed, else the settled run goes once more, and its
// refusal stands, the fit that follows writing its errors.  Each row is
// one request, its runs in turn; a design without such cells stands at
// once, placed or refused.
TEST_F(BasaltParityRuns, TheSettledRunIsTriedOnceMoreReadingThePinsParityCells) {
  struct Row {
    const char* what;
    std::string design;
    int attempt;
    std::vector<int> answers;
    int gen_report;  // mpp_gen_report after the last run
  };
  const Row rows[] = {
      {"a shift register", "", MPP_PARITY_FIRST, {1}, 0},
      {"a parity of 8 over all but one of a pin's parity of 7",
       pin_parities(9, 1, 8),
       MPP_PARITY_FIRST,
       {22, 1},
       0},
      {"a pin's parity of 7 beside a parity of two others",
       pin_parities(9, 7, 8),
       MPP_PARITY_FIRST,
       {22, 22, 1},
       0},
      {"a shift register too large for the part", shift_register(70), MPP_PARITY_FIRST_AGAIN, {1}, 1},
      {"pins' parities beside a shift register too large: the trial refused too",
       pin_parities_beside(70, 1, 8),
       MPP_PARITY_FIRST_AGAIN,
       {22, 22, 1},
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    design_ = row.design;
    cmp_later_run = 0;
    std::vector<int> answers;
    for (std::size_t run = 0; run < row.answers.size(); ++run) {
      answers.push_back(answer(8, row.attempt, 0));
      cmp_later_run = 1;
    }
    EXPECT_EQ(answers, row.answers);
    EXPECT_EQ(gen_report_, row.gen_report) << "the fit that follows a refusal writes its errors";
    cmp_later_run = 0;
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
  }
  design_.clear();
}

// A design refused in every form of its parity operands goes back, after
// the flattened run, to the kept form whose refusal gives the smaller
// figures: on Ridge every tree's buffers (12) where they took fewer logic
// cells than the first synthesis, else the first (3); the flattened run
// stands where it takes no more than either.  Basalt's run back is the
// first's, whose parities it takes as cascades.  Shift registers of the
// registers given stand for the design in each form.
TEST_F(RidgeParityRuns, ARefusedDesignGoesBackToTheKeptFormOfFewerCells) {
  struct Row {
    int first, wider, flattened;  // registers of each run, all refused on 32 macrocells
    int answer;                   // what mpp answers in the flattened run
    const char* info;
  };
  const Row rows[] = {
      {40, 36, 44, 12,
       "With the operands of parities flattened the design needs 44 logic cells, more than the 36 with them kept as "
       "cells of their own; it is compiled again with them kept"},
      {40, 36, 38, 12,
       "With the operands of parities flattened the design needs 38 logic cells, more than the 36 with them kept as "
       "cells of their own; it is compiled again with them kept"},
      {40, 44, 46, 3,
       "With the operands of parities flattened the design needs 46 logic cells, more than the 40 with them kept as "
       "cells of their own; it is compiled again with them kept"},
      {40, 36, 36, 1, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.first) + ", " + std::to_string(row.wider) + ", " + std::to_string(row.flattened));
    ASSERT_EQ(answer(row.first, MPP_PARITY_FIRST, 1, 3), 5);
    ASSERT_EQ(answer(row.wider, MPP_PARITY_WIDER, 1), 2);
    EXPECT_EQ(answer(row.flattened, MPP_PARITY_FLATTENED, 0), row.answer);
    EXPECT_EQ(mpp_test::texts(MPP_M_FLATTENED_LARGER),
              row.info != nullptr ? std::vector<std::string>{row.info} : std::vector<std::string>{});
  }
}

// Where synthesis made SOFT buffers expanders, a design refused on its
// part goes through the other forms as it would without that step;
// refused in every form, it starts again without the step (17), whose
// refusal stands where it is of fewer logic cells.  Refused at no fewer,
// that refusal goes on in the request's first pass, and where it stands
// at the end the next pass starts afresh (29): in it the compile goes
// back to the refused run with the step (28), which runs once more from
// what it started with, and whose refusal then stands where it is of no
// more logic cells than the first pass's; else the first pass runs once
// more (29) and its refusal stands.  The fitter's refusal of the second
// pass, on trial, also runs the first once more.
// (Where the buffers took more shareable expanders than
// the part has the compile starts again without the step at once, as the
// fit case soft_fallback9 shows).  A design that fits
// after such a refusal starts again without the step (19) to weigh the
// two, and goes back to that run (18) where the runs without it are
// refused or take more cells.  One that fits at once is weighed without
// it (16) at any size; where that run is refused, the compile starts
// again without the step (17) and goes back to the first run (18) as
// above.  Each row is one compile, its runs in turn.
TEST_F(RidgeParityRuns, ARunWithBuffersAsExpandersIsWeighedOrRefusedWithoutThem) {
  struct Run {
    int registers, attempt, buffers, wider, softs;
    int answer;
    int settled = CMP_SETTLED_RUN_NONE;  // the run back to a settled run it is
    int shared = 0;                      // the gates of deep logic its synthesis found
    int pass = CMP_SOFTS_PASS_FIRST;     // the request's pass it runs in
    std::vector<Answer> fitter = {};     // the fitter's results where the partition stands
    int fit_result = -1;
  };
  struct Row {
    const char* name;
    std::vector<Run> runs;
  };
  constexpr int kFirst = CMP_SOFTS_PASS_FIRST, kBack = CMP_SOFTS_PASS_BACK, kAgain = CMP_SOFTS_PASS_FIRST_AGAIN;
  constexpr int kNone = CMP_SETTLED_RUN_NONE, kWithSofts = CMP_SETTLED_RUN_WITH_SOFTS;
  // The runs of a pass up to the end of those without the step: with it,
  // 40 cells, refused in every form; without it, `without` cells.
  auto refused_with_then_without = [](int without, int pass, int last, int shared = 0) {
    return std::vector<Run>{{40, MPP_PARITY_FIRST, 1, 3, 1, 5, kNone, 0, pass},
                            {40, MPP_PARITY_WIDER, 1, 0, 2, 2, kNone, 0, pass},
                            {40, MPP_PARITY_FIRST_AGAIN, 0, 0, 1, 17, kNone, 0, pass},
                            {without, MPP_PARITY_FIRST, 1, 3, 0, 5, kNone, shared, pass},
                            {without, MPP_PARITY_WIDER, 1, 0, 0, 2, kNone, shared, pass},
                            {without, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, last, kNone, shared, pass}};
  };
  auto join = [](std::vector<std::vector<Run>> parts) {
    std::vector<Run> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The refused run with the step once more in the second pass, after the
  // runs without it did no better: refused at `cells`, with no start
  // again without it.
  auto refused_with_them_again = [](int cells, int last) {
    return Run{cells, MPP_PARITY_FIRST_AGAIN, 0, 0, 1, last, kWithSofts, 0, kBack};
  };
  const Row rows[] = {
      {"refused with them, then without them at as many cells: those stand in the first pass, the second goes "
       "back to the refusal with them",
       join({refused_with_then_without(40, kFirst, 29), refused_with_then_without(40, kBack, 28),
             {refused_with_them_again(40, 1)}})},
      {"refused with them, then without them at more cells: the second pass goes back to the refusal with them",
       join({refused_with_then_without(44, kFirst, 29), refused_with_then_without(44, kBack, 28),
             {refused_with_them_again(40, 1)}})},
      {"the second pass refused in more cells than the first: the first once more, whose refusal stands",
       join({refused_with_then_without(40, kFirst, 29), refused_with_then_without(40, kBack, 28),
             {refused_with_them_again(44, 29)}, refused_with_then_without(40, kAgain, 1)})},
      {"the second pass placed, the fitter refuses it on trial: the first once more",
       join({refused_with_then_without(40, kFirst, 29), refused_with_then_without(40, kBack, 28),
             {{8, MPP_PARITY_FIRST_AGAIN, 0, 0, 1, 1, kWithSofts, 0, kBack, {{2}}, 29}},
             refused_with_then_without(40, kAgain, 1)})},
      {"the second pass placed, the fitter takes it: fitted again with its messages",
       join({refused_with_then_without(40, kFirst, 29), refused_with_then_without(40, kBack, 28),
             {{8, MPP_PARITY_FIRST_AGAIN, 0, 0, 1, 1, kWithSofts, 0, kBack, {{1}, {1}}, 3}}})},
      // The compile with deep logic kept as buffers starts from the first
      // run, with the step.  In the first pass it starts from the refusal
      // without the step, as before; in the second the run back to the
      // refusal with the step weighs it where the runs without the step
      // found such logic, though the run with it found none.
      {"without them as many cells and deep logic found: the first pass keeps it from their refusal",
       refused_with_then_without(40, kFirst, 25, 2)},
      {"without them as many cells and deep logic found: the second pass keeps it from the refusal with them",
       join({refused_with_then_without(40, kBack, 28, 2), {refused_with_them_again(40, 25)}})},
      {"refused with them, then without them at fewer cells: that refusal stands",
       {{40, MPP_PARITY_FIRST, 1, 3, 1, 5},
        {40, MPP_PARITY_WIDER, 1, 0, 2, 2},
        {40, MPP_PARITY_FIRST_AGAIN, 0, 0, 1, 17},
        {36, MPP_PARITY_FIRST, 1, 3, 0, 5},
        {36, MPP_PARITY_WIDER, 1, 0, 0, 2},
        {36, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 1}}},
      {"refused with them, fits with them later: without them in more cells, back to that run",
       {{40, MPP_PARITY_FIRST, 1, 3, 1, 5},
        {8, MPP_PARITY_WIDER, 0, 0, 1, 19},
        {40, MPP_PARITY_FIRST, 1, 3, 0, 5},
        {10, MPP_PARITY_WIDER, 0, 0, 0, 18}}},
      {"refused with them, fits with them later: without them refused, back to that run",
       {{40, MPP_PARITY_FIRST, 1, 3, 1, 5},
        {8, MPP_PARITY_WIDER, 0, 0, 1, 19},
        {40, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 18}}},
      {"refused with them, fits with them later: without them as many cells, which stand",
       {{40, MPP_PARITY_FIRST, 1, 3, 1, 5},
        {8, MPP_PARITY_WIDER, 0, 0, 1, 19},
        {8, MPP_PARITY_WIDER, 0, 0, 0, 1}}},
      {"refused, none made, fits later: no start again",
       {{40, MPP_PARITY_FIRST, 1, 3, 0, 5}, {8, MPP_PARITY_WIDER, 0, 0, 0, 1}}},
      {"refused, none made: the refusal stands", {{40, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 1}}},
      {"refused, none made: every tree's buffers first", {{40, MPP_PARITY_FIRST, 1, 3, 0, 5}}},
      {"fits, none made: no form weighed", {{8, MPP_PARITY_FIRST, 1, 0, 0, 1}}},
      {"fits with them, without them more cells: back to the first",
       {{8, MPP_PARITY_FIRST, 1, 0, 1, 16}, {10, MPP_PARITY_CASCADES, 1, 0, 0, 3}}},
      {"fits with them, refused without: the runs without them refused too, back to the first",
       {{8, MPP_PARITY_FIRST, 1, 0, 1, 16},
        {40, MPP_PARITY_CASCADES, 1, 0, 0, 17},
        {40, MPP_PARITY_FIRST, 1, 3, 0, 5},
        {40, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 18}}},
      {"fits with them, refused without: the runs without them take more cells, back to the first",
       {{8, MPP_PARITY_FIRST, 1, 0, 1, 16},
        {40, MPP_PARITY_CASCADES, 1, 0, 0, 17},
        {12, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 18}}},
      {"fits with them, refused without: the runs without them take as many cells, which stand",
       {{8, MPP_PARITY_FIRST, 1, 0, 1, 16},
        {40, MPP_PARITY_CASCADES, 1, 0, 0, 17},
        {8, MPP_PARITY_FIRST_AGAIN, 0, 0, 0, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmp_later_run = 0;
    for (const Run& run : row.runs) {
      SCOPED_TRACE(std::to_string(run.registers) + " registers, attempt " + std::to_string(run.attempt) +
                   ", pass " + std::to_string(run.pass));
      cmp_settled_run_again = run.settled;
      cmp_softs_pass = run.pass;
      shared_ = run.shared;
      fitter_ = run.fitter;
      fit_result_ = -1;
      EXPECT_EQ(answer(run.registers, run.attempt, run.buffers, run.wider, run.softs), run.answer);
      EXPECT_EQ(fit_result_, run.fit_result);
      cmp_later_run = 1;
    }
    cmp_later_run = 0;
    cmp_settled_run_again = CMP_SETTLED_RUN_NONE;
    cmp_softs_pass = CMP_SOFTS_PASS_FIRST;
    shared_ = 0;
    fitter_.clear();
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
  }
}

// Where a synthesis of the usual compile would have rewritten parity
// trees whose operands cancel, the compile whose refusal would stand
// starts again with the rewrite (23); one that fits below half its part
// is not weighed.
// That compile stands where it fits and the first did not, or takes
// fewer logic cells in the same outcome; else (a tie too) the compile
// starts once more without the rewrite (23), which stands.  Each row is one request, its
// runs in turn; the registers are the logic cells (RG1032J44 has 32).
TEST_F(RidgeParityRuns, TheCompileWithParitiesThatCancelRewrittenIsWeighedAgainstTheUsualOne) {
  struct Run {
    int registers, attempt, cancel, cancel_attempt;
    int answer;
  };
  struct Row {
    const char* name;
    std::vector<Run> runs;
  };
  const Row rows[] = {
      {"fits, no tree would change: no other compile", {{8, MPP_PARITY_FIRST, 0, CMP_CANCEL_OFF, 1}}},
      {"fits, a tree would change: no other compile either", {{8, MPP_PARITY_FIRST, 1, CMP_CANCEL_OFF, 1}}},
      {"refused, with the rewrite fits, which stands",
       {{40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF, 23}, {12, MPP_PARITY_FIRST, 1, CMP_CANCEL_ON, 1}}},
      {"refused, with the rewrite refused with fewer cells, whose refusal stands",
       {{44, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF, 23},
        {40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_ON, 1}}},
      {"refused, with the rewrite refused with as many cells: once more without it",
       {{40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF, 23},
        {40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_ON, 23},
        {40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF_AGAIN, 1}}},
      {"refused, with the rewrite refused with more cells: once more without it",
       {{40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF, 23},
        {44, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_ON, 23},
        {40, MPP_PARITY_FIRST_AGAIN, 1, CMP_CANCEL_OFF_AGAIN, 1}}},
      {"refused, no tree would change: the refusal stands",
       {{40, MPP_PARITY_FIRST_AGAIN, 0, CMP_CANCEL_OFF, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmp_later_run = 0;
    for (const Run& run : row.runs) {
      SCOPED_TRACE(std::to_string(run.registers) + " registers, compile " +
                   std::to_string(run.cancel_attempt));
      cmp_cancel_attempt = run.cancel_attempt;
      EXPECT_EQ(answer(run.registers, run.attempt, 0, 0, 0, 0, run.cancel), run.answer);
      cmp_later_run = 1;
    }
    cmp_later_run = 0;
    cmp_cancel_attempt = CMP_CANCEL_OFF;
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
  }
}

// The compile back to the one before, after a compile weighed against it
// (parities that cancel rewritten, or deep logic kept as buffers) did no
// better, repeats only the run that compile ended on: that run takes back
// what the partitioner held at its start, and its refusal stands as it
// would after all the runs before it (gen_report_).  In the first
// sequence the first compile ends on a flattened run refused with fewer
// cells than its first synthesis (44), while the weighed compile leaves a
// first synthesis of 36 behind, against which the same flattened run
// would be larger and go back to the buffers (3).  In the second it ends
// on the run back to the buffers, which taken as a first run would ask
// for them flattened (2).
TEST_F(RidgeParityRuns, TheRunBackToASettledCompileRepeatsItsLastRunAlone) {
  struct Run {
    int registers, attempt, buffers;
    int answer;  // 0: the start again of the whole compile
  };
  struct Sequence {
    std::vector<Run> first, weighed;
    Run last;  // the first compile's last run, repeated
  };
  const Sequence sequences[] = {
      {{{44, MPP_PARITY_FIRST, 1, 2}, {40, MPP_PARITY_FLATTENED, 0, 0}},
       {{36, MPP_PARITY_FIRST, 1, 2}, {46, MPP_PARITY_FLATTENED, 0, 3}, {42, MPP_PARITY_FIRST_AGAIN, 1, 0}},
       {40, MPP_PARITY_FLATTENED, 0, 1}},
      {{{44, MPP_PARITY_FIRST, 1, 2}, {48, MPP_PARITY_FLATTENED, 0, 3}, {44, MPP_PARITY_FIRST_AGAIN, 1, 0}},
       {{44, MPP_PARITY_FIRST, 1, 2}, {48, MPP_PARITY_FLATTENED, 0, 3}, {46, MPP_PARITY_FIRST_AGAIN, 1, 0}},
       {44, MPP_PARITY_FIRST_AGAIN, 1, 1}},
  };
  struct Kind {
    const char* name;
    int cancel, shared;  // trees the rewrite would change, deep logic synthesis could keep
    int again;           // the start again of the whole compile
    int settled;         // the compile the run back goes back to
  };
  const Kind kinds[] = {
      {"parities that cancel rewritten", 1, 0, 23, CMP_SETTLED_RUN_WITHOUT_CANCEL},
      {"deep logic kept as buffers", 0, 2, 25, CMP_SETTLED_RUN_WITHOUT_SHARED_LOGIC},
  };
  for (const Kind& kind : kinds) {
    const bool cancel = kind.settled == CMP_SETTLED_RUN_WITHOUT_CANCEL;
    shared_ = kind.shared;
    auto run_compile = [&](const std::vector<Run>& runs, int cancel_attempt) {
      for (const Run& run : runs) {
        SCOPED_TRACE(std::to_string(run.registers) + " registers, attempt " + std::to_string(run.attempt));
        cmp_cancel_attempt = cancel_attempt;
        EXPECT_EQ(answer(run.registers, run.attempt, run.buffers, 0, 0, 0, kind.cancel),
                  run.answer != 0 ? run.answer : kind.again);
        cmp_later_run = 1;
      }
    };
    for (const Sequence& sequence : sequences) {
      SCOPED_TRACE(std::string(kind.name) + ", last run attempt " + std::to_string(sequence.last.attempt));
      cmp_later_run = 0;
      run_compile(sequence.first, CMP_CANCEL_OFF);
      run_compile(sequence.weighed, cancel ? CMP_CANCEL_ON : CMP_CANCEL_OFF);
      cmp_settled_run_again = kind.settled;
      run_compile({sequence.last}, cancel ? CMP_CANCEL_OFF_AGAIN : CMP_CANCEL_OFF);
      EXPECT_EQ(gen_report_, 1);
      cmp_later_run = 0;
      cmp_cancel_attempt = CMP_CANCEL_OFF;
      cmp_settled_run_again = CMP_SETTLED_RUN_NONE;
      mpp_set_parity_attempt(MPP_PARITY_FIRST);
    }
    shared_ = 0;
  }
}

// A settled refusal whose netlists hold sums or comparisons is tried once
// more without their bits buffered (26); where that trial is refused, the
// settled run goes once more as it ran (26 again).  Where the settled run
// is the run back to the chains as built after the chains cut were refused
// too (at as many logic cells or more), the refused trial runs once more
// from the cut chains' run (30) before that, and stands where it fits.  Each row is one
// request, its runs in turn (RG1032J44 has 32 macrocells; the registers
// are the logic cells).
TEST_F(RidgeParityRuns, TheOperatorsTrialRunsFromCutChainsRefusedToo) {
  struct Run {
    int registers, chains, operators;
    int answer;
    std::vector<Answer> fitter = {};  // the fitter's results where the partition stands
    int fit_result = -1;
    int pass = CMP_SOFTS_PASS_FIRST;  // the request's pass it runs in
  };
  struct Row {
    const char* name;
    std::vector<Run> runs;
  };
  constexpr int kAsBuilt = CMP_CHAINS_AS_BUILT, kCut = CMP_CHAINS_CUT, kBack = CMP_CHAINS_AS_BUILT_AGAIN;
  constexpr int kOn = CMP_OPERATORS_BUFFERED, kOff = CMP_OPERATORS_UNBUFFERED,
                kOnAgain = CMP_OPERATORS_BUFFERED_AGAIN;
  const Row rows[] = {
      {"a tie, the trial from the cut chains fits",
       {{40, kAsBuilt, kOn, 6}, {40, kCut, kOn, 7}, {40, kBack, kOn, 26}, {44, kBack, kOff, 30},
        {30, kCut, kOff, 1}}},
      {"a tie, both trials refused: back, the refusal stands",
       {{40, kAsBuilt, kOn, 6}, {40, kCut, kOn, 7}, {40, kBack, kOn, 26}, {44, kBack, kOff, 30},
        {44, kCut, kOff, 26}, {40, kBack, kOnAgain, 1}}},
      {"a tie, the trial from the chains as built fits: it stands",
       {{40, kAsBuilt, kOn, 6}, {40, kCut, kOn, 7}, {40, kBack, kOn, 26}, {30, kBack, kOff, 1}}},
      {"a tie, the fitter refuses the trial from the chains as built: the cut chains' trial, fitted",
       {{40, kAsBuilt, kOn, 6},
        {40, kCut, kOn, 7},
        {40, kBack, kOn, 26},
        {30, kBack, kOff, 1, {{2}}, 30},
        {30, kCut, kOff, 1, {{1}, {1}}, 3}}},
      {"more cells cut, the trial from the cut chains fits",
       {{40, kAsBuilt, kOn, 6}, {44, kCut, kOn, 7}, {40, kBack, kOn, 26}, {44, kBack, kOff, 30},
        {30, kCut, kOff, 1}}},
      {"fits as built only: one trial, from the chains as built",
       {{30, kAsBuilt, kOn, 6}, {40, kCut, kOn, 7}, {30, kBack, kOn, 26}, {30, kBack, kOff, 26},
        {30, kBack, kOnAgain, 1}}},
      // The request's next pass after a first that took both trials, its
      // refusal standing: the pass weighs its own chains, and its trials
      // follow its own runs, the cut chains' trial included.
      {"both trials refused, then the next pass: its own trials, the cut chains' fits",
       {{40, kAsBuilt, kOn, 6},
        {40, kCut, kOn, 7},
        {40, kBack, kOn, 26},
        {44, kBack, kOff, 30},
        {44, kCut, kOff, 26},
        {40, kBack, kOnAgain, 1},
        {40, kAsBuilt, kOn, 6, {}, -1, CMP_SOFTS_PASS_BACK},
        {40, kCut, kOn, 7, {}, -1, CMP_SOFTS_PASS_BACK},
        {40, kBack, kOn, 26, {}, -1, CMP_SOFTS_PASS_BACK},
        {44, kBack, kOff, 30, {}, -1, CMP_SOFTS_PASS_BACK},
        {30, kCut, kOff, 1, {}, -1, CMP_SOFTS_PASS_BACK}}},
  };
  cmp_netlist_holds_chains = 1;
  cmp_netlist_holds_operators = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmp_later_run = 0;
    for (const Run& run : row.runs) {
      SCOPED_TRACE(std::to_string(run.registers) + " registers, chains " + std::to_string(run.chains) +
                   ", operators " + std::to_string(run.operators));
      cmp_chain_attempt = run.chains;
      cmp_operators_attempt = run.operators;
      cmp_softs_pass = run.pass;
      fitter_ = run.fitter;
      fit_result_ = -1;
      EXPECT_EQ(answer(run.registers, MPP_PARITY_FIRST_AGAIN, 0), run.answer);
      EXPECT_EQ(fit_result_, run.fit_result);
      cmp_later_run = 1;
    }
    // The refusal that stands is reported.
    if (row.runs.back().registers > 32) EXPECT_EQ(gen_report_, 1);
    fitter_.clear();
  }
  cmp_softs_pass = CMP_SOFTS_PASS_FIRST;
  cmp_later_run = 0;
  cmp_chain_attempt = CMP_CHAINS_AS_BUILT;
  cmp_operators_attempt = CMP_OPERATORS_BUFFERED;
  cmp_netlist_holds_chains = 0;
  cmp_netlist_holds_operators = 0;
  mpp_set_parity_attempt(MPP_PARITY_FIRST);
}

// A design that fits in half its part or more is weighed with the
// rewrite of parities that cancel (23) and with deep logic kept as buffers
// (25) where synthesis found them.  Where such a compile stands in fewer
// logic cells than the one placed before it, its chip is fitted first
// without errors or a report; where the fitter refuses it, mpp_fit
// answers the start again without it (23, 25), and that compile, fitted
// as usual, stands.  A compile that stands against a refusal is fitted as
// usual.  Each row is one request, its runs in turn (RG1032J44 has 32
// macrocells; the registers are the logic cells).
TEST_F(RidgeParityRuns, AWeighedCompileTheFitterRefusesGoesBackToTheOnePlacedBefore) {
  struct Run {
    int registers, cancel_attempt, shared;
    int answer;
    std::vector<Answer> fitter = {};  // the fitter's results where the partition stands
    int fit_result = -1;
    std::vector<int> gen_errors = {};  // gen-errors of each fitter run (gen-report is 0)
  };
  struct Row {
    const char* name;
    int cancel;  // the trees whose operands cancel
    std::vector<Run> runs;
  };
  const Row rows[] = {
      {"the rewrite in fewer cells: the fitter takes it, fitted again with its messages",
       1,
       {{16, CMP_CANCEL_OFF, 0, 23}, {12, CMP_CANCEL_ON, 0, 1, {{1}, {1}}, 3, {0, 1}}}},
      {"the rewrite in fewer cells: the fitter refuses it, once more without it",
       1,
       {{16, CMP_CANCEL_OFF, 0, 23},
        {12, CMP_CANCEL_ON, 0, 1, {{2}}, 23, {0}},
        {16, CMP_CANCEL_OFF_AGAIN, 0, 1, {{1}}, 3, {1}}}},
      {"the rewrite in as many cells: once more without it",
       1,
       {{16, CMP_CANCEL_OFF, 0, 23}, {16, CMP_CANCEL_ON, 0, 23}, {16, CMP_CANCEL_OFF_AGAIN, 0, 1}}},
      {"below half the part: not weighed", 1, {{15, CMP_CANCEL_OFF, 0, 1, {{1}}, 3, {1}}}},
      {"refused, the rewrite fits: fitted as usual",
       1,
       {{40, CMP_CANCEL_OFF, 0, 23}, {12, CMP_CANCEL_ON, 0, 1, {{2}}, 2, {1}}}},
      {"deep logic kept in fewer cells: the fitter refuses it, once more without it",
       0,
       {{16, CMP_CANCEL_OFF, 2, 25},
        {12, CMP_CANCEL_OFF, 2, 1, {{2}}, 25, {0}},
        {16, CMP_CANCEL_OFF, 2, 1, {{1}}, 3, {1}}}},
      {"both in fewer cells, the fitter refuses both: back to the usual compile",
       1,
       {{20, CMP_CANCEL_OFF, 2, 23},
        {18, CMP_CANCEL_ON, 2, 25},
        {16, CMP_CANCEL_ON, 2, 1, {{2}}, 25, {0}},
        {18, CMP_CANCEL_ON, 2, 1, {{2}}, 23, {0}},
        {20, CMP_CANCEL_OFF_AGAIN, 2, 1, {{1}}, 3, {1}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmp_later_run = 0;
    for (const Run& run : row.runs) {
      SCOPED_TRACE(std::to_string(run.registers) + " registers, compile " +
                   std::to_string(run.cancel_attempt));
      cmp_cancel_attempt = run.cancel_attempt;
      shared_ = run.shared;
      fitter_ = run.fitter;
      fit_result_ = -1;
      const int first_checks = run.registers > 32 ? MPP_PARITY_FIRST_AGAIN : MPP_PARITY_FIRST;
      EXPECT_EQ(answer(run.registers, first_checks, 0, 0, 0, 0, row.cancel), run.answer);
      EXPECT_EQ(fit_result_, run.fit_result);
      std::vector<int> gen_errors;
      for (const Call& call : calls()) {
        gen_errors.push_back(call.gen_errors);
        EXPECT_EQ(call.gen_report, 0);
      }
      if (!run.fitter.empty()) EXPECT_EQ(gen_errors, run.gen_errors);
      if (run.fitter.empty()) EXPECT_TRUE(calls().empty()) << "fitted without a scripted fitter";
      cmp_later_run = 1;
    }
    cmp_later_run = 0;
    cmp_cancel_attempt = CMP_CANCEL_OFF;
    shared_ = 0;
    fitter_.clear();
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
  }
}

// Two compiles in one program run: the first, of the counter over two
// chips, ends in report mode (errors generated and not answered, its last
// fit asked for the report); the second, of a shift register of half the
// part, is weighed against the rewrite and stands before any fit.  Run in
// this order, the second saw the first one's fitter runs as its own and was
// judged by a report fit it never asked for.
TEST_F(RidgeParityRuns, ARunAfterACompileThatEndedInReportModeSeesOnlyItsOwnFits) {
  compile_project(dir_.path(), kCounter, chips(false));
  auto_devices_of_family();
  script() = {{3}, {3}, {1}};
  calls().clear();
  const mpp_fitter_fn old = mpp_set_fitter(scripted);
  ASSERT_EQ(mpp(), 1);
  std::vector<int> results;
  for (int step = 0; step < 12; ++step) {
    results.push_back(mpp_fit());
    if (results.back() != 0) break;
  }
  mpp_set_fitter(old);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 2}));
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls().back().gen_report, 1) << "the first compile's last fit made the report";
  // A new project for the second compile, in the same process.
  TearDown();
  SetUp();
  offered_ = false;
  cmp_later_run = 0;
  cmp_cancel_attempt = CMP_CANCEL_OFF;
  EXPECT_EQ(answer(16, MPP_PARITY_FIRST, 0, 0, 0, 0, 1), 23);
  EXPECT_TRUE(calls().empty()) << "the second compile stood before any fit";
  EXPECT_EQ(fit_result_, -1);
}

// The fields of the chip's cells that a fit which takes the chip writes
// beyond its placement (the quiet fit of a Basalt design pointed an
// equation slot of every cell at the other constant and set a record flag),
// one line a cell.
constexpr std::uint32_t kFitFlag = 0x08000000u;
std::string fit_written_fields(std::int32_t part) {
  std::string s;
  for (std::int32_t x = db_find_next_rdf(0, part); x != 0; x = db_find_next_rdf(x, part)) {
    const db_rdf* c = db_rec<db_rdf>(x);
    s += std::to_string(x) + ": " + std::to_string(c->h.flags & kFitFlag) + " " +
         std::to_string(c->input_eqs[DB_MAXIMUM_RESOURCE_EQS - 1]) + " " +
         std::to_string(c->pterms_required) + " " + std::to_string(c->mode_bits & DB_RDF_TURBO_BIT) + "\n";
  }
  return s;
}

// A fitter that, fitting a chip quietly (no errors), keeps those fields
// and rewrites them; fitting as usual, it keeps them as it finds them.
// Both answer as scripted.
mpp_fit_result rewriting(std::int32_t part, int gen_errors, int gen_report, const char* path) {
  if (gen_errors != 0) {
    dump_after() = fit_written_fields(part);
    return scripted(part, gen_errors, gen_report, path);
  }
  dump_before() = fit_written_fields(part);
  for (std::int32_t x = db_find_next_rdf(0, part); x != 0; x = db_find_next_rdf(x, part)) {
    db_rdf* c = db_rec<db_rdf>(x);
    c->h.flags |= kFitFlag;
    c->input_eqs[DB_MAXIMUM_RESOURCE_EQS - 1] = x;
    c->pterms_required += 1;
    c->mode_bits ^= DB_RDF_TURBO_BIT;
  }
  return scripted(part, gen_errors, gen_report, path);
}

// A compile that stands only where the fitter takes it is fitted quietly
// first; where the fitter takes it, the fit with its messages starts from
// every record as the partition left it, not from what the quiet fit
// wrote (a Basalt design the quiet fit took was refused by the fit that
// followed, its cells' records rewritten).
TEST_F(RidgeParityRuns, TheFitAfterATrialThatFitsStartsFromThePartition) {
  dump_before().clear();
  dump_after().clear();
  cmp_later_run = 0;
  ASSERT_EQ(answer(16, MPP_PARITY_FIRST, 0, 0, 0, 0, 1), 23);
  cmp_later_run = 1;
  cmp_cancel_attempt = CMP_CANCEL_ON;
  fitter_ = {{1}, {1}};
  fitter_fn_ = rewriting;
  EXPECT_EQ(answer(12, MPP_PARITY_FIRST, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(fit_result_, 3);
  ASSERT_FALSE(dump_before().empty()) << "the compile was fitted on trial";
  ASSERT_FALSE(dump_after().empty()) << "and then as usual";
  EXPECT_EQ(dump_after(), dump_before());
  fitter_.clear();
  fitter_fn_ = scripted;
  cmp_later_run = 0;
  cmp_cancel_attempt = CMP_CANCEL_OFF;
}

TEST_F(BasaltParityRuns, ARefusedDesignGoesBackToTheFirstSynthesis) {
  ASSERT_EQ(answer(80, MPP_PARITY_FIRST, 1), 5);
  ASSERT_EQ(answer(70, MPP_PARITY_WIDER, 1), 2);
  EXPECT_EQ(answer(84, MPP_PARITY_FLATTENED, 0), 3);
}

// A design refused in every form whose first run counted cascades tries
// them after a flattened run refused with fewer cells than the others
// (3); refused with the cascades too, it goes back to the refused form of
// fewest cells, whose refusal stands (the fit writes its errors).
TEST_F(BasaltParityRuns, ARefusedDesignTriesTheCascadesBeforeTheFewestCellsRefusalStands) {
  struct Row {
    int flattened, cascades_run;  // registers of the flattened run and of the cascades' run
    int back;                     // what mpp answers after the cascades' run
  };
  for (const Row& row : {Row{70, 74, 13}, Row{70, 68, 1}, Row{78, 79, 20}}) {
    SCOPED_TRACE(std::to_string(row.flattened) + " flattened, " + std::to_string(row.cascades_run) + " cascades");
    ASSERT_EQ(answer(76, MPP_PARITY_FIRST, 1, 0, 0, 2), 5);
    ASSERT_EQ(answer(80, MPP_PARITY_WIDER, 1), 2);
    EXPECT_EQ(answer(row.flattened, MPP_PARITY_FLATTENED, 0), 3);
    ls_allow_xor_operand_buffers(3);
    EXPECT_EQ(answer(row.cascades_run, MPP_PARITY_FIRST_AGAIN, 1), row.back);
    EXPECT_EQ(gen_report_, row.back == 1 ? 1 : 0);
    ls_allow_xor_operand_buffers(1);
  }
  // Without cascades counted the flattened refusal stands.
  ASSERT_EQ(answer(76, MPP_PARITY_FIRST, 1), 5);
  ASSERT_EQ(answer(80, MPP_PARITY_WIDER, 1), 2);
  EXPECT_EQ(answer(70, MPP_PARITY_FLATTENED, 0), 1);
}

// Logic that no pin reaches any more when the partitioner starts (a pass
// before it dropped the last read of a cell) feeds nothing: it is freed,
// and the rest is partitioned as the design says, with no internal error.
// The design: y = s1 & b over a chain of two buried registers s0 <- a,
// s1 <- s0.  Each row rewrites the database as such a pass would leave it.
class UnreadCells : public mpp_test::Env {
 protected:
  std::int32_t named(const char* name, int kind) {
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
      char text[1025] = "";
      if ((kind == 3 ? R(r)->reg_id : R(r)->pin_id) != 0 && std::string(db_get_rdf_hpath(text, r, kind)) == name)
        return r;
    }
    ADD_FAILURE() << "no logic cell " << name;
    return 0;
  }
  std::int32_t output() {
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
      if (R(r)->rdf_bits & RDFOUT) return r;
    ADD_FAILURE() << "no output cell";
    return 0;
  }
};

TEST_F(UnreadCells, CellsNoPinReachesAreFreedBeforeTheModelIsBuilt) {
  const std::string tdf = "SUBDESIGN top\n(\n  clk, a, b : INPUT;\n  y : OUTPUT;\n)\nVARIABLE\n  s[1..0] : DFF;\n"
                          "BEGIN\n  s[].clk = clk;\n  s[0].d = a;\n  s[1].d = s[0].q;\n  y = s[1].q & b;\nEND;\n";
  const std::string acf = std::string("CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n") + kTail;
  struct Cells {
    std::int32_t a, b, s0, s1, y;
  };
  struct Row {
    const char* name;
    // Rewrites the database; the cells it expects freed.
    std::function<std::vector<std::int32_t>(UnreadCells&, const Cells&)> rewrite;
    bool a_unused;  // input a is read by no cell any more
  };
  const Row rows[] = {
      {"a register chain and the input only it reads",
       [](UnreadCells& t, const Cells& c) {
         t.R(c.y)->input_eqs[0] = t.eq({{c.b}});
         return std::vector<std::int32_t>{c.s0, c.s1};
       },
       true},
      {"the last register of the chain",
       [](UnreadCells& t, const Cells& c) {
         t.R(c.y)->input_eqs[0] = t.eq({{c.s0, c.b}});
         return std::vector<std::int32_t>{c.s1};
       },
       false},
      {"a buried cell without a name that reads live cells",
       [](UnreadCells& t, const Cells& c) {
         const std::int32_t x = t.rdf("", RDFMC | RDFCOM);
         t.R(x)->auto_pin_name[0] = '\0';
         t.R(x)->input_eqs[0] = t.eq({{c.s1, -c.b}, {c.a}});
         return std::vector<std::int32_t>{x};
       },
       false},
  };
  bool offered = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    compile_project(dir_.path(), tdf, acf);
    if (!offered) auto_devices_of_family();  // the project keeps them
    offered = true;
    const Cells cells{named("a", 5), named("b", 5), named("s0", 3), named("s1", 3), output()};
    ASSERT_NE(cells.y, 0);
    ASSERT_NE(cells.s0, cells.s1);
    const std::vector<std::int32_t> freed = row.rewrite(*this, cells);
    std::vector<std::int32_t> nodes;
    for (std::int32_t r : freed) nodes.push_back(R(r)->reg_id);
    mpp_test::messages().clear();
    EXPECT_EQ(mpp(), 1);
    for (const auto& m : mpp_test::messages()) {
      const char kind = static_cast<char>(m.id >> 24);
      EXPECT_TRUE(kind != 'I' && kind != 'E' && kind != 'F') << m.text;
    }
    for (std::int32_t r : freed) EXPECT_FALSE(db_is_valid_record(r)) << r;
    // A node that named a freed cell names none.
    for (std::int32_t node : nodes)
      if (node != 0) EXPECT_EQ(db_rec<db_node>(node)->rdf_id, 0) << node;
    // What the pins reach stays, a cell of the model and (but for an
    // unused input) on the chip.
    for (std::int32_t r : {cells.a, cells.b, cells.s0, cells.s1, cells.y}) {
      if (std::find(freed.begin(), freed.end(), r) != freed.end()) continue;
      ASSERT_TRUE(db_is_valid_record(r)) << r;
      ASSERT_TRUE(R(r)->index >= 1 && R(r)->index <= mpp_cell_count) << r;
      EXPECT_EQ(mpp_cell[R(r)->index]->rdf_id, r);
      if (!(R(r)->mode_bits & DB_RDF_UNUSED_INPUT)) EXPECT_NE(R(r)->part, 0) << r;
    }
    EXPECT_EQ((R(cells.a)->mode_bits & DB_RDF_UNUSED_INPUT) != 0, row.a_unused);
    EXPECT_EQ(R(cells.b)->mode_bits & DB_RDF_UNUSED_INPUT, 0u);
    mpp_cleanup();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, MppDriver, testing::ValuesIn(kDriverCases),
                         [](const testing::TestParamInfo<DriverCase>& info) {
                           return std::string(info.param.name);
                         });

// Two compiles in one program run: a run whose fit file was written as a
// success left that result standing, and the next run's report, of chips
// no fitter placed, took its cells' missing virtual pins for an internal
// error.  Each run is judged by its own result.
TEST_F(MppDriver, ARunAfterASuccessfulOneIsJudgedByItsOwnFits) {
  bool first = true;
  for (const char* name :
       {"both_fit", "forced_return_value_runs_no_fitter", "a_failure_with_errors_ends_in_report_mode"}) {
    const auto c = std::find_if(std::begin(kDriverCases), std::end(kDriverCases),
                                [&](const DriverCase& k) { return std::string(k.name) == name; });
    ASSERT_NE(c, std::end(kDriverCases)) << name;
    // A new project for each compile, in the same process.
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    run_case(*c);
  }
}

}  // namespace
