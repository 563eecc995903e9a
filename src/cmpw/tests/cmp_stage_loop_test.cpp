// The stage loop and the stage dispatcher, driven through stage services
// that record their calls: which services run in which order, "next",
// "back" and "stop", an error ending the loop after its stage, a fatal
// error or a stop jumping to the catch point, and the clean-up of exactly
// the services that were entered.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cmp_test_support.h"
#include "errhand/eh_hold.h"

namespace {

using cmp_test::CompilerTest;
using cmp_test::Fakes;
using Calls = std::vector<std::string>;

constexpr msg_id kSomeError = 0x452A0022;  // E, a token
constexpr msg_id kSomeFatal = 0x460D000B;  // F, a path
constexpr msg_id kSomeWarning = 0x572F0020;  // W, no argument

const Calls kExtraction = {"db_begin", "dbb_entry:1:1"};
const Calls kAssignments = {"dbb_entry:6:1"};
const Calls kTwoLevelSynthesis = {"db_clear_all_flags", "ls_begin", "ls_expand_all_src_equations",
                                  "smp_process_state_machines:0:0", "ls_calc_all_equations", "ls_process",
                                  "ps_prim_synthesize", "pta_pterm_alloc_db", "Balancer", "pta_pterm_alloc_db"};
const Calls kNamesDatabase = {"db_lock_names_database:1", "nam_write_names_db", "nam_compute_fan_in",
                              "db_unlock_names_database:1:1"};
const Calls kEndUnlock = {"db_unlock_names_database:1:0", "db_unlock_names_database:1:1"};
// The names database of the project, written at the end when the fitter did not.
const Calls kEndWrite = {"db_lock_names_database:0", "nam_write_names_db", "db_unlock_names_database:1:0",
                         "db_unlock_names_database:1:1"};

Calls join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct LoopCase {
  const char* name;
  std::function<void(Fakes&)> setup;
  int mode;
  Calls calls;
  const char* finished;  // boxes that finished
  const char* end;       // the end message
};

// The partitioner's next answer in a row's list, taken off its front; 1
// (placed) once the list is spent.
int take_answer(std::vector<int>& answers) {
  if (answers.empty()) return 1;
  const int answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

class StageLoop : public CompilerTest {
 protected:
  // Each case from a project opened anew, with no settings file, no
  // hierarchy and fresh fakes recording the services.
  void start_afresh() {
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    for (const char* ext : {".acf", ".hif"}) std::remove(dir_.file(std::string("top") + ext).c_str());
    ge_put_cfg("FAMILY", nullptr);  // a family change is also the user's default
    open_project();
    fakes_ = Fakes{};
    record_services();
  }
};

TEST_F(StageLoop, RunsTheStagesByTheirRules) {
  const std::vector<LoopCase> cases = {
      {"a full compile visits the nine stages", nullptr, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase, {"sn_entry"},
             {"as_asm:100"}, kEndUnlock, {"db_end"}}),
       "0134568", "Project compilation was successful: 0 errors, 0 warnings"},
      {"a repartition runs the partitioner again, then the fitter",
       [](Fakes& f) { f.fit_results = {4, 3}; }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:4", "mpp_repartition", "mpp_fit:3"},
             kNamesDatabase, {"sn_entry", "as_asm:100"}, kEndUnlock, {"db_end"}}),
       "0134568", "Project compilation was successful"},
      {"a builder that fails stops the loop after stage 0", [](Fakes& f) { f.dbb_result = 0; }, CMP_MODE_COMPILE,
       join({kExtraction, kEndUnlock, {"db_end"}}), "0", "Project compilation was successful"},
      {"an error lets its stage finish and ends the loop",
       [](Fakes& f) { f.on["ls_process"] = [] { eh_msg(kSomeError, "BEGIN"); }; }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, kEndWrite, {"db_end"}}), "013",
       "Project compilation was unsuccessful: 1 errors, 0 warnings"},
      {"a fatal error jumps back and releases only the services still entered",
       [](Fakes& f) { f.on["mpp_fit"] = [] { eh_msg(kSomeFatal, "top.rpt"); }; }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kEndWrite,
             {"mpp_cleanup", "Fit_Clean_Up", "db_end"}}),
       "0134", "Project compilation was unsuccessful: 1 errors, 0 warnings"},
      {"a stop is taken at the next progress call",
       [](Fakes& f) {
         f.on["ls_process"] = [] {
           cmp_stop_compilation();
           mdp_AdvanceMeter(100);
         };
       },
       CMP_MODE_COMPILE,
       join({kExtraction, kAssignments,
             {"db_clear_all_flags", "ls_begin", "ls_expand_all_src_equations", "smp_process_state_machines:0:0",
              "ls_calc_all_equations", "ls_process"},
             kEndWrite, {"ls_end", "db_end"}}),
       "01", "Project compilation was stopped: 0 errors, 0 warnings"},
      {"save and check runs stage 0 only", nullptr, CMP_MODE_SAVE_AND_CHECK,
       join({{"db_begin", "dbb_entry:2:1"}, kEndUnlock, {"db_end"}}), "0",
       "Project check was successful: 0 errors, 0 warnings"},
      {"a default symbol is made without shorting", nullptr, CMP_MODE_DEFAULT_SYMBOL,
       join({{"db_begin", "dbb_entry:3:0"}, kEndUnlock, {"db_end"}}), "0", "Default symbol was created"},
      {"a functional compile ends after its SNF",
       [](Fakes&) { ge_put_prj_cfg("COMPILER_FUNC_SNF", "ON"); }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, {"ls_begin", "ls_expand_all_src_equations", "ls_end", "fsn_entry"},
             kEndWrite, {"db_end"}}),
       "012", "Project compilation was successful"},
      {"a linked compile extracts without shorting and links",
       [](Fakes&) { ge_put_prj_cfg("COMPILER_SNF_LINKER", "ON"); }, CMP_MODE_COMPILE,
       join({{"db_begin", "dbb_entry:1:0", "dbb_entry:6:0"},
             {"ls_begin", "ls_expand_all_src_equations", "ls_end", "lnk_entry"}, kEndWrite, {"db_end"}}),
       "012", "Project compilation was successful"},
      {"a look-up-table family synthesises multi-level with one-hot states",
       [](Fakes&) { hrw_device_family_change(hrw_get_project_tree_id(), "WEAVE", 1); }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments,
             {"ls_begin", "ls_expand_all_src_equations", "smp_process_state_machines:1:1", "ls_end", "mls_begin",
              "Balancer", "mpp", "mpp_fit:3"},
             kNamesDatabase, {"sn_entry", "db_test_all_lattix_equations", "as_asm:100", "l2p_l2p:100"}, kEndUnlock,
             {"db_end"}}),
       "0134568", "Project compilation was successful"},
      {"netlist writers, the Vetter and the optimiser join their stages",
       [](Fakes&) {
         ge_put_prj_cfg("COMPILER_VERILOG_OUTPUT", "ON");
         ge_put_prj_cfg("DO_DRC", "ON");
         ge_put_prj_cfg("OPTIMIZE_SNF", "ON");
       },
       CMP_MODE_COMPILE,
       join({kExtraction, kAssignments,
             {"db_clear_all_flags", "ls_begin", "ls_expand_all_src_equations", "drc_entry:1",
              "smp_process_state_machines:0:0", "ls_calc_all_equations", "ls_process", "ps_prim_synthesize",
              "pta_pterm_alloc_db", "Balancer", "pta_pterm_alloc_db", "drc_entry:2", "mpp", "mpp_fit:3"},
             kNamesDatabase, {"sn_entry", "drc_entry:3", "s2e_snf2edf", "ddm_entry", "as_asm:100"}, kEndUnlock,
             {"db_end"}}),
       "01345678", "Project compilation was successful"},
      {"a design too large with synthesis's parity buffers is compiled again without them, its warnings once",
       [](Fakes& f) {
         f.mpp_result = 2;
         f.on["ls_allow_xor_operand_buffers"] = [&f] { f.mpp_result = 1; };
         f.on["ls_process"] = [] { eh_msg(kSomeWarning); };
       },
       CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite,
             {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:1"}, kExtraction, kAssignments,
             kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase, {"sn_entry", "as_asm:100"}, kEndUnlock,
             {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0", "db_end"}}),
       "0134568", "Project compilation was successful: 0 errors, 1 warnings"},
      {"a flattened design the partitioner refuses outright is compiled a third time with the buffers, whose "
       "refusal stands",
       [](Fakes& f) {
         f.mpp_result = 2;
         f.on["ls_allow_xor_operand_buffers"] = [&f] { f.mpp_result = f.mpp_result == 2 ? 3 : 1; };
         f.fit_results = {2};
       },
       CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite,
             {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:1"}, kExtraction, kAssignments,
             kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite,
             {"db_end", "ls_allow_xor_operand_buffers:3", "mpp_set_parity_attempt:2"}, kExtraction, kAssignments,
             kTwoLevelSynthesis, {"mpp", "mpp_fit:2"}, kNamesDatabase, kEndUnlock,
             {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0", "ls_allow_xor_operand_buffers:1",
              "mpp_set_parity_attempt:0", "db_end"}}),
       "01345", "Project compilation was unsuccessful: 1 errors, 0 warnings"},
      {"a fit that fails without a message still counts an error",
       [](Fakes& f) { f.fit_results = {2}; }, CMP_MODE_COMPILE,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:2"}, kNamesDatabase, kEndUnlock,
             {"db_end"}}),
       "01345", "Project compilation was unsuccessful: 1 errors, 0 warnings"},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    start_afresh();
    if (c.setup) c.setup(fakes_);
    const std::string out = compile(c.mode);
    EXPECT_EQ(fakes_.calls, c.calls);
    EXPECT_EQ(finished_boxes(), c.finished);
    EXPECT_NE(out.find(c.end), std::string::npos) << out;
    EXPECT_EQ(cmp_compile_state, 2);
    EXPECT_EQ(cmp_ok_to_throw, 0);
  }
}

// A design that fits with synthesis's parity buffers on a part where the
// flattened logic may take fewer cells is compiled again flattened to
// weigh the two: the flattened run stands where the partitioner keeps it,
// else the compile goes back to the buffers.  Neither run says the design
// did not fit, and the first run's warning shows once.
TEST_F(StageLoop, AFittingDesignIsWeighedAgainstItsFlattenedSynthesisSilently) {
  const Calls second_run = {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:1"};
  const Calls third_run = {"db_end", "ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:2"};
  const Calls restored = {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  struct Row {
    const char* name;
    int flattened;  // what the partitioner answers the flattened run
    Calls calls;
  };
  const std::vector<Row> rows = {
      {"the flattened synthesis of fewer cells is compiled", 1,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite, second_run,
             kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase,
             {"sn_entry", "as_asm:100"}, kEndUnlock, restored, {"db_end"}})},
      {"the flattened synthesis of no fewer cells sends the compile back to the buffers", 3,
       join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite, second_run,
             kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite, third_run,
             kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase,
             {"sn_entry", "as_asm:100"}, kEndUnlock, restored, restored, {"db_end"}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.mpp_result = 4;
    const int flattened = row.flattened;
    fakes_.on["ls_allow_xor_operand_buffers"] = [this, flattened] {
      fakes_.mpp_result = fakes_.mpp_result == 4 ? flattened : 1;
    };
    fakes_.on["ls_process"] = [] { eh_msg(kSomeWarning); };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(fakes_.calls, row.calls);
    EXPECT_NE(out.find("Project compilation was successful: 0 errors, 1 warnings"), std::string::npos) << out;
    EXPECT_EQ(out.find("compiled again"), std::string::npos) << out;
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// A Basalt design too large with the usual buffers is compiled again with
// buffers for every XOR tree, silently; too large with those too, it is
// compiled flattened, which the user is told.  Where they fit, the
// flattened synthesis is weighed against them, silently, and the run back
// takes them again.
TEST_F(StageLoop, ABasaltDesignTooLargeIsCompiledWithEveryTreesBuffersBeforeFlattened) {
  const Calls wider_run = {"db_end", "ls_allow_xor_operand_buffers:2", "mpp_set_parity_attempt:3"};
  const Calls flattened_run = {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:1"};
  const Calls back_run = {"db_end", "ls_allow_xor_operand_buffers:2", "mpp_set_parity_attempt:2"};
  const Calls restored = {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  const Calls first = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite});
  const Calls fitted = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase,
                             {"sn_entry", "as_asm:100"}, kEndUnlock});
  struct Row {
    const char* name;
    std::vector<int> answers;  // the partitioner's, run after run from the second
    Calls calls;
    bool told;  // whether the flattened run is announced
  };
  const std::vector<Row> rows = {
      {"every tree's buffers fit", {1}, join({first, wider_run, fitted, restored, {"db_end"}}), false},
      {"too large with them too: flattened", {2, 1},
       join({first, wider_run, first, flattened_run, fitted, restored, restored, {"db_end"}}), true},
      {"they fit, the flattened synthesis takes no fewer cells: them again", {4, 3, 1},
       join({first, wider_run, first, flattened_run, first, back_run, fitted, restored, restored, restored,
             {"db_end"}}),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.mpp_result = 5;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    fakes_.on["ls_allow_xor_operand_buffers"] = [this, answers] {
      fakes_.mpp_result = take_answer(*answers);
    };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(fakes_.calls, row.calls);
    EXPECT_NE(out.find("Project compilation was successful"), std::string::npos) << out;
    EXPECT_EQ(out.find("compiled again with them flattened") != std::string::npos, row.told) << out;
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// A Basalt design that fits with the usual buffers is compiled again with
// its parities as cascades of buffers (mpp answers 8), or with the
// buffers for every XOR tree where it fits only thanks to the
// partitioner's rebuild (9), to weigh the two, silently: that run stands
// where the partitioner keeps it, else the compile goes back to the usual
// buffers.  A Ridge or Slate design that fits runs through the same forms
// where the partitioner asks for them.
TEST_F(StageLoop, ABasaltDesignThatFitsIsWeighedAgainstItsCascadesOrEveryTreesBuffers) {
  const Calls cascades_run = {"db_end", "ls_allow_xor_operand_buffers:3", "mpp_set_parity_attempt:4"};
  const Calls wider_run = {"db_end", "ls_allow_xor_operand_buffers:2", "mpp_set_parity_attempt:4"};
  const Calls back_run = {"db_end", "ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:2"};
  const Calls flattened_run = {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:4"};
  const Calls trees_run = {"db_end", "ls_allow_xor_operand_buffers:4", "mpp_set_parity_attempt:4"};
  // The weighed run without SOFT buffers as expanders keeps the rule that
  // makes registers held at 0 GND; the weighed run without that rule, and
  // the run back to it, keep the step.
  const Calls softs_run = {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_softs_as_expanders:0",
                           "mpp_set_parity_attempt:4"};
  auto held_run = [](int level, int attempt) {
    return Calls{"db_end", "ls_allow_xor_operand_buffers:" + std::to_string(level), "ps_allow_held_registers:0",
                 "mpp_set_parity_attempt:" + std::to_string(attempt)};
  };
  const Calls softs_first = {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_softs_as_expanders:0",
                             "mpp_set_parity_attempt:0"};
  const Calls softs_wider = {"db_end", "ls_allow_xor_operand_buffers:2", "ls_allow_softs_as_expanders:0",
                             "mpp_set_parity_attempt:3"};
  // The weighed run whose rebuild plans pairs (the partitioner knows it
  // by its answer): the usual buffers, both steps kept.
  const Calls pairs_run = {"db_end", "ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:4"};
  auto back_to = [](int level) {
    return Calls{"db_end", "ls_allow_xor_operand_buffers:" + std::to_string(level), "mpp_set_parity_attempt:2"};
  };
  const Calls cut_run = {"db_end", "ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  // Every tree's buffers after a refusal of the first run, the step on.
  const Calls wider_on = {"db_end", "ls_allow_xor_operand_buffers:2", "mpp_set_parity_attempt:3"};
  const Calls shared_first = {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_shared_logic_buffers:1",
                              "mpp_set_parity_attempt:0"};
  const Calls shared_wider = {"db_end", "ls_allow_xor_operand_buffers:2", "ls_allow_shared_logic_buffers:1",
                              "mpp_set_parity_attempt:4"};
  const Calls cancel_first = {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_xor_cancel:1",
                              "mpp_set_parity_attempt:0"};
  const Calls restored = {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  const Calls first = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite});
  const Calls fitted = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase,
                             {"sn_entry", "as_asm:100"}, kEndUnlock});
  struct Row {
    const char* name;
    int weighed;               // the partitioner's answer to the first run
    std::vector<int> answers;  // its answers, run after run from the second
    Calls calls;
    // Each answer 21 in turn: the level it asks for without the
    // held-register rule, and whether it goes back to such a run.
    std::vector<std::pair<int, bool>> held = {};
    std::deque<int> fits = {};  // mpp_fit's answers in turn, then 3
  };
  // The fitter stage after a partition that stood from a weighed compile
  // and that the fitter refused on trial: mpp_fit answers the start again.
  auto fit_refused = [](int answer) {
    return join({kExtraction, kAssignments, kTwoLevelSynthesis,
                 {"mpp", "mpp_fit:" + std::to_string(answer), "mpp_cleanup"}, kEndWrite});
  };
  const std::vector<Row> rows = {
      {"the cascades take fewer cells", 8, {1}, join({first, cascades_run, fitted, restored, {"db_end"}})},
      {"the cascades take no fewer: the usual buffers again", 8, {3, 1},
       join({first, cascades_run, first, back_run, fitted, restored, restored, {"db_end"}})},
      {"every tree's buffers take fewer cells", 9, {1}, join({first, wider_run, fitted, restored, {"db_end"}})},
      {"every tree's buffers take no fewer: the usual buffers again", 9, {3, 1},
       join({first, wider_run, first, back_run, fitted, restored, restored, {"db_end"}})},
      // The forms in turn: every tree's buffers, flattened, the cascades;
      // the last stands where it takes fewest cells, else the compile goes
      // back to the one that does, at its level.
      {"every form in turn, the cascades stand", 9, {10, 8, 1},
       join({first, wider_run, first, flattened_run, first, cascades_run, fitted, restored, restored, restored,
             {"db_end"}})},
      {"every form in turn, back to the flattened one", 9, {10, 8, 13, 1},
       join({first, wider_run, first, flattened_run, first, cascades_run, first, back_to(0), fitted, restored,
             restored, restored, restored, {"db_end"}})},
      {"back to every tree's buffers", 9, {12, 1},
       join({first, wider_run, first, back_to(2), fitted, restored, restored, {"db_end"}})},
      {"flattened, then back to the cascades", 10, {8, 11, 1},
       join({first, flattened_run, first, cascades_run, first, back_to(3), fitted, restored, restored, restored,
             {"db_end"}})},
      // The chains cut start from the first form, and the forms are weighed
      // again.
      {"the cascades stand, the chains cut weigh them again", 8, {6, 8, 1},
       join({first, cascades_run, first, cut_run, first, cascades_run, fitted, restored, restored, restored,
             {"db_end"}})},
      // On Ridge and Slate the cascades are seldom counted: the flattened
      // form is the last, and stands where it takes fewest cells.
      {"every tree's buffers, then the flattened form, which stands", 9, {10, 1},
       join({first, wider_run, first, flattened_run, fitted, restored, restored, {"db_end"}})},
      {"the flattened form alone takes no fewer: the usual buffers again", 10, {3, 1},
       join({first, flattened_run, first, back_run, fitted, restored, restored, {"db_end"}})},
      {"every tree's buffers, then flattened, back to every tree's buffers", 9, {10, 12, 1},
       join({first, wider_run, first, flattened_run, first, back_to(2), fitted, restored, restored, restored,
             {"db_end"}})},
      // The trees' buffers alone come between every tree's buffers and the
      // flattened form, at their own level.
      {"every tree's buffers, then the trees' alone, which stand", 9, {14, 1},
       join({first, wider_run, first, trees_run, fitted, restored, restored, {"db_end"}})},
      {"the trees' buffers alone, then flattened, back to the trees' alone", 9, {14, 10, 15, 1},
       join({first, wider_run, first, trees_run, first, flattened_run, first, back_to(4), fitted, restored, restored,
             restored, restored, {"db_end"}})},
      // The usual buffers without SOFT buffers made expanders come last;
      // after the last refusal with them the compile starts again from the
      // first run, and every run after it goes without them.
      {"the usual buffers without buffers as expanders, which stand", 9, {16, 1},
       join({first, wider_run, first, softs_run, fitted, restored, restored, {"db_end"}})},
      {"refused with buffers as expanders: from the first without them", 17, {5, 1},
       join({first, softs_first, first, softs_wider, fitted, restored, restored, {"db_end"}})},
      // Refused without them where the first run with them fit: from the
      // first without them, and back to the first with them (the usual
      // buffers, the step on again), which stands.
      {"without buffers as expanders refused: from the first without them, back to the first", 16, {17, 5, 18, 1},
       join({first, softs_run, first, softs_first, first, softs_wider, first, back_run, fitted, restored, restored,
             restored, restored, {"db_end"}})},
      // Fits with every tree's buffers after a refusal with them: from the
      // first without them, and back to every tree's buffers with them.
      // The usual buffers with the rebuild planning pairs come after every
      // other form (Basalt); they stand where they take fewest cells.
      {"every form in turn, then the usual buffers with pairs, which stand", 9, {10, 8, 24, 1},
       join({first, wider_run, first, flattened_run, first, cascades_run, first, pairs_run, fitted, restored,
             restored, restored, restored, {"db_end"}})},
      {"the usual buffers with pairs no better: back to the cascades", 8, {24, 11, 1},
       join({first, cascades_run, first, pairs_run, first, back_to(3), fitted, restored, restored, restored,
             {"db_end"}})},
      {"the usual buffers with pairs alone, no better: the usual buffers again", 24, {3, 1},
       join({first, pairs_run, first, back_run, fitted, restored, restored, {"db_end"}})},
      // Refused with them in a later run, whose refusal would stand: from
      // the first without them; those refused at no fewer cells, back to
      // that refused run with them, as it ran (every tree's buffers, the
      // step on again).  The weighings after it start from it: deep logic
      // kept as buffers starts afresh, and its run back without them is
      // that run again.
      {"refused with buffers as expanders: without them, back to the refused run with them", 5, {17, 5, 28, 1},
       join({first, wider_on, first, softs_first, first, softs_wider, first, wider_on, fitted, restored, restored,
             restored, restored, {"db_end"}})},
      {"back to the refused run with buffers as expanders, then shared logic kept and back to that run", 5,
       {17, 5, 28, 25, 25, 1},
       join({first, wider_on, first, softs_first, first, softs_wider, first, wider_on, first, shared_first, first,
             wider_on, fitted, restored, restored, restored, restored, restored, restored, {"db_end"}})},
      // The request's next pass (29) starts from the first run with every
      // setting a request's first run has: the step on again, deep logic
      // not kept, the chains as built.
      {"the next pass after the runs without buffers as expanders: as the first run", 17, {5, 29, 1},
       join({first, softs_first, first, softs_wider, first, cut_run, fitted, restored, restored, restored,
             {"db_end"}})},
      {"the next pass after shared logic kept, and the third: as the first run", 25, {29, 29, 1},
       join({first, shared_first, first, cut_run, first, cut_run, fitted, restored, restored, restored,
             {"db_end"}})},
      {"fits after a refusal with buffers as expanders: without them, back to that run", 5, {19, 5, 18, 1},
       join({first, {"db_end", "ls_allow_xor_operand_buffers:2", "mpp_set_parity_attempt:3"}, first, softs_first, first,
             softs_wider, first, back_to(2), fitted, restored, restored, restored, restored, {"db_end"}})},
      // Without the held-register rule, at the levels the partitioner asks
      // for, after the cascades and before the usual buffers without SOFT
      // buffers as expanders; asked for with the flag back, the run back
      // to it.  The chains cut weigh it again, and the run back to the
      // chains as built takes it as it ended.
      {"the cascades, then without the held rule at the usual and their level, which stands", 8, {21, 21, 1},
       join({first, cascades_run, first, held_run(1, 4), first, held_run(3, 4), fitted, restored, restored, restored,
             {"db_end"}}),
       {{1, false}, {3, false}}},
      {"without the held rule, without the step, back to without the rule", 21, {16, 21, 1},
       join({first, held_run(1, 4), first, softs_run, first, held_run(1, 2), fitted, restored, restored, restored,
             {"db_end"}}),
       {{1, false}, {1, true}}},
      {"without the held rule flattened, chains cut weigh it again, back to it as built", 21, {6, 21, 7, 1},
       join({first, held_run(0, 4), first, cut_run, first, held_run(0, 4), first, held_run(0, 4), fitted, restored,
             restored, restored, restored, {"db_end"}}),
       {{0, false}, {0, false}}},
      // The result stands and the partitioner asks for deep logic kept as
      // buffers (25): the compile starts afresh from the first run with
      // them, every run after it taking them too, even after a start again
      // without buffers as expanders; a second 25 starts once more without
      // them.
      {"shared logic kept: from the first with it, which stands", 25, {1},
       join({first, shared_first, fitted, restored, {"db_end"}})},
      {"shared logic kept through the forms weighed after it", 25, {9, 1},
       join({first, shared_first, first, shared_wider, fitted, restored, restored, {"db_end"}})},
      {"shared logic kept, then back without it", 25, {25, 1},
       join({first, shared_first, first, cut_run, fitted, restored, restored, {"db_end"}})},
      {"shared logic kept after a start without buffers as expanders", 17, {25, 17, 1},
       join({first, softs_first, first, shared_first, first,
             {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_softs_as_expanders:0",
              "ls_allow_shared_logic_buffers:1", "mpp_set_parity_attempt:0"},
             fitted, restored, restored, restored, {"db_end"}})},
      // Where a synthesis would have rewritten parities whose operands
      // cancel, the compile whose outcome is settled starts again from its
      // first run with the rewrite, and once more without it where that
      // does no better.  Each is a whole compile: the step of buffers as
      // expanders, turned off before, is on again, and the forms are
      // weighed anew with the rewrite.
      {"the compile with parities that cancel rewritten, which stands", 23, {1},
       join({first, cancel_first, fitted, restored, {"db_end"}})},
      {"the compile with the rewrite does no better: once more without it", 23, {23, 1},
       join({first, cancel_first, first, cut_run, fitted, restored, restored, {"db_end"}})},
      {"without buffers as expanders, then the rewrite from the first, its forms weighed", 16, {17, 23, 9, 12, 1},
       join({first, softs_run, first, softs_first, first, cancel_first, first,
             {"db_end", "ls_allow_xor_operand_buffers:2", "ls_allow_xor_cancel:1", "mpp_set_parity_attempt:4"}, first,
             {"db_end", "ls_allow_xor_operand_buffers:2", "ls_allow_xor_cancel:1", "mpp_set_parity_attempt:2"}, fitted,
             restored, restored, restored, restored, restored, {"db_end"}})},
      // A weighed compile that stood and that the fitter refuses starts
      // the compile again without it, from the fitter stage, as the
      // partitioner's answer would; that compile is fitted and stands.
      {"shared logic kept, the fitter refuses it: back without it", 25, {1},
       join({first, shared_first, fit_refused(25), cut_run, fitted, restored, restored, {"db_end"}}), {}, {25}},
      {"the rewrite, the fitter refuses it: once more without it", 23, {1},
       join({first, cancel_first, fit_refused(23), cut_run, fitted, restored, restored, {"db_end"}}), {}, {23}},
      {"the rewrite, then shared logic kept, both refused by the fitter: back to the usual compile", 23, {25, 1},
       join({first, cancel_first, first,
             {"db_end", "ls_allow_xor_operand_buffers:1", "ls_allow_xor_cancel:1", "ls_allow_shared_logic_buffers:1",
              "mpp_set_parity_attempt:0"},
             fit_refused(25), cancel_first, fit_refused(23), cut_run, fitted, restored, restored, restored, restored,
             {"db_end"}}),
       {},
       {25, 23}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    auto held = std::make_shared<std::vector<std::pair<int, bool>>>(row.held);
    // The partitioner tells the level and the flag with each answer 21.
    auto answer = [held](int a) {
      if (a == 21 && !held->empty()) {
        cmp_held_off_level = held->front().first;
        cmp_held_off_back = held->front().second ? 1 : 0;
        held->erase(held->begin());
      }
      return a;
    };
    fakes_.mpp_result = answer(row.weighed);
    fakes_.fit_results = row.fits;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    fakes_.on["ls_allow_xor_operand_buffers"] = [this, answers, answer] {
      fakes_.mpp_result = answers->empty() ? 1 : answer(answers->front());
      if (!answers->empty()) answers->erase(answers->begin());
    };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(fakes_.calls, row.calls);
    EXPECT_NE(out.find("Project compilation was successful"), std::string::npos) << out;
    EXPECT_EQ(out.find("compiled again"), std::string::npos) << out;
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// A design whose netlists' chains as built leave it refused or near its
// part's size is compiled again with the chains cut at every bit, its
// runs of parity operands from the first again; where the cut chains do
// no better, the compile goes back to the chains as built, taking at once
// the synthesis their runs ended on.  Nothing says so.
TEST_F(StageLoop, ChainsAreWeighedCutAndTheRunBackTakesTheLastSynthesisAsBuilt) {
  const Calls cut_run = {"db_end", "ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  const Calls flattened_run = {"db_end", "ls_allow_xor_operand_buffers:0", "mpp_set_parity_attempt:1"};
  const Calls restored = {"ls_allow_xor_operand_buffers:1", "mpp_set_parity_attempt:0"};
  const Calls first = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_cleanup"}, kEndWrite});
  const Calls fitted = join({kExtraction, kAssignments, kTwoLevelSynthesis, {"mpp", "mpp_fit:3"}, kNamesDatabase,
                             {"sn_entry", "as_asm:100"}, kEndUnlock});
  struct Row {
    const char* name;
    int first_answer;
    std::vector<int> answers;  // the partitioner's, run after run from the second
    Calls calls;
    std::vector<int> chains;  // cmp_chain_attempt at each partitioner call
  };
  const std::vector<Row> rows = {
      {"the cut chains stand", 6, {1}, join({first, cut_run, fitted, restored, {"db_end"}}), {0, 1}},
      {"the cut chains do no better: back to them as built", 6, {7, 1},
       join({first, cut_run, first, cut_run, fitted, restored, restored, {"db_end"}}), {0, 1, 2}},
      {"as built, the flattened synthesis ended the runs: the run back takes it at once", 4, {6, 7, 1},
       join({first, flattened_run, first, cut_run, first, flattened_run, fitted, restored, restored, restored,
             {"db_end"}}),
       {0, 0, 1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.mpp_result = row.first_answer;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    fakes_.on["ls_allow_xor_operand_buffers"] = [this, answers] {
      fakes_.mpp_result = take_answer(*answers);
    };
    auto chains = std::make_shared<std::vector<int>>();
    fakes_.on["mpp"] = [chains] { chains->push_back(cmp_chain_attempt); };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(fakes_.calls, row.calls);
    EXPECT_EQ(*chains, row.chains);
    EXPECT_EQ(cmp_chain_attempt, CMP_CHAINS_AS_BUILT);
    EXPECT_NE(out.find("Project compilation was successful"), std::string::npos) << out;
    EXPECT_EQ(out.find("compiled again"), std::string::npos) << out;
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// The trial without the bits of sums and comparisons buffered (26) from
// the run back to the chains as built, after the chains cut were refused
// too, runs once more from the last run of the chains cut (30): with
// that run's chains and synthesis, the bits still unbuffered.  Where that
// trial is refused too (26 from the partitioner, or from the fitter on
// trial), the settled run goes once more as it ran, its chains as built
// and its synthesis again.
TEST_F(StageLoop, TheOperatorsTrialRunsFromTheCutChainsRefusedToo) {
  struct Run {
    int chains, operators, parity, level;  // as the run's partitioner starts
  };
  struct Row {
    const char* name;
    std::vector<int> answers;  // the partitioner's, run after run (then 1)
    std::deque<int> fits;      // mpp_fit's answers in turn, then 3
    std::vector<Run> runs;
    const char* end;
  };
  const Run as_built{0, 0, 0, 1}, cut{1, 0, 0, 1}, back{2, 0, 0, 1}, trial{2, 1, 0, 1}, cut_trial{1, 1, 0, 1},
      settled_again{2, 2, 0, 1};
  const std::vector<Row> rows = {
      {"the trial from the cut chains fits and stands", {6, 7, 26, 30, 1}, {},
       {as_built, cut, back, trial, cut_trial}, "compilation was successful"},
      {"the partitioner refuses it: back, the refusal stands", {6, 7, 26, 30, 26, 1}, {2},
       {as_built, cut, back, trial, cut_trial, settled_again}, "compilation was unsuccessful"},
      {"the fitter refuses it on trial: back, the refusal stands", {6, 7, 26, 30, 1, 1}, {26, 2},
       {as_built, cut, back, trial, cut_trial, settled_again}, "compilation was unsuccessful"},
      {"the fitter refuses the trial from the chains as built: the cut trial fits", {6, 7, 26, 1, 1}, {30},
       {as_built, cut, back, trial, cut_trial}, "compilation was successful"},
      // The cut chains' runs ended flattened, those as built on the first
      // synthesis: each trial takes its own run's.
      {"the cut chains ended flattened: their trial takes it, the run back the first", {6, 2, 7, 26, 30, 26, 1},
       {2},
       {as_built, cut, {1, 0, CMP_PARITY_FLATTENED, 0}, back, trial, {1, 1, CMP_PARITY_FLATTENED, 0},
        settled_again},
       "compilation was unsuccessful"},
      // Refused with SOFT buffers as expanders, then without them: the
      // chains cut, back, both trials refused, and the refusal after that
      // tie asks for the request's next pass (29).  That pass starts from
      // its first run and keeps nothing of the first pass's cut chains:
      // it takes its own trial from its own cut chains, and a trial from
      // its first run takes that run's chains, not the settled run's.
      {"the next pass after both trials refused: its own cut trial", {17, 6, 7, 26, 30, 26, 29, 6, 7, 26, 30, 1},
       {},
       {as_built, as_built, cut, back, trial, cut_trial, settled_again, as_built, cut, back, trial, cut_trial},
       "compilation was successful"},
      {"the next pass after both trials refused: a trial from its first run", {17, 6, 7, 26, 30, 26, 29, 26, 26, 1},
       {2},
       {as_built, as_built, cut, back, trial, cut_trial, settled_again, as_built, {0, 1, 0, 1}, {0, 2, 0, 1}},
       "compilation was unsuccessful"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.fit_results = row.fits;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    auto runs = std::make_shared<std::vector<Run>>();
    fakes_.on["mpp"] = [this, answers, runs] {
      // The synthesis the sequencer last set (the first run's: the first
      // synthesis, the usual buffers).
      Run run{cmp_chain_attempt, cmp_operators_attempt, 0, 1};
      for (const std::string& call : fakes_.calls) {
        if (call.rfind("mpp_set_parity_attempt:", 0) == 0) run.parity = std::stoi(call.substr(23));
        if (call.rfind("ls_allow_xor_operand_buffers:", 0) == 0) run.level = std::stoi(call.substr(29));
      }
      runs->push_back(run);
      fakes_.mpp_result = take_answer(*answers);
    };
    const std::string out = compile(CMP_MODE_COMPILE);
    ASSERT_EQ(runs->size(), row.runs.size()) << out;
    for (std::size_t k = 0; k < runs->size(); ++k) {
      SCOPED_TRACE("run " + std::to_string(k + 1));
      EXPECT_EQ((*runs)[k].chains, row.runs[k].chains);
      EXPECT_EQ((*runs)[k].operators, row.runs[k].operators);
      EXPECT_EQ((*runs)[k].parity, row.runs[k].parity);
      EXPECT_EQ((*runs)[k].level, row.runs[k].level);
    }
    EXPECT_NE(out.find(row.end), std::string::npos) << out;
    EXPECT_EQ(cmp_chain_attempt, CMP_CHAINS_AS_BUILT);
    EXPECT_EQ(cmp_operators_attempt, CMP_OPERATORS_BUFFERED);
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// A design its one look-up-table part refuses, its refusal settled (the
// partitioner answers 27), runs once more as it ran with synthesis
// ignoring the timing requirements; where that run does not fit (the
// partitioner answers 27 again, or the fitter refuses it on trial), once
// more as it ran with them, and that result stands.  Only a run that
// stands without them tells the user.
TEST_F(StageLoop, ARefusedDesignRunsOnceMoreWithoutItsTimingRequirementsInSynthesis) {
  struct Row {
    const char* name;
    std::vector<int> answers;   // the partitioner's, run after run (then 1)
    std::deque<int> fits;       // mpp_fit's answers in turn, then 3
    std::vector<int> attempts;  // cmp_timing_attempt as each run's partitioner runs
    bool told;                  // the warning that synthesis ignored them
    const char* end;
  };
  const std::vector<Row> rows = {
      {"the run without them fits and stands", {27, 1}, {}, {0, 1}, true, "compilation was successful"},
      {"the partitioner refuses it: back, the refusal stands", {27, 27, 1}, {2}, {0, 1, 2}, false,
       "compilation was unsuccessful"},
      {"the fitter refuses it on trial: back, the refusal stands", {27, 1, 1}, {27, 2}, {0, 1, 2}, false,
       "compilation was unsuccessful"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.fit_results = row.fits;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    auto attempts = std::make_shared<std::vector<int>>();
    fakes_.on["mpp"] = [this, answers, attempts] {
      attempts->push_back(cmp_timing_attempt);
      fakes_.mpp_result = take_answer(*answers);
    };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(*attempts, row.attempts);
    EXPECT_EQ(out.find("The design fits its part only with logic synthesis ignoring the timing requirements") !=
                  std::string::npos,
              row.told)
        << out;
    EXPECT_NE(out.find(row.end), std::string::npos) << out;
    EXPECT_EQ(cmp_timing_attempt, CMP_TIMING_IN_SYNTHESIS);
    EXPECT_EQ(cmp_compile_state, 2);
  }
}

// The fitter's refusal of a design with timing requirements stands after
// the partitioner's recovery ran out: the fitter answers 27 with what it
// said held and dropped, and the settled run goes once more with synthesis
// ignoring the requirements.  Where that run fits it stands, told, and the
// first refusal's error is never shown or counted.  Where it does not (the
// partitioner refuses it, or the fitter on trial), the run back with the
// requirements refuses as the first run did, and its error is the one
// shown: the dropped text did not reach the repeat filter.
TEST_F(StageLoop, AFitterRefusalThatStandsRunsOnceMoreWithoutTheTimingRequirementsInSynthesis) {
  struct Row {
    const char* name;
    std::vector<int> answers;   // the partitioner's, run after run (then 1)
    std::deque<int> fits;       // mpp_fit's answers in turn, then 3
    std::vector<int> attempts;  // cmp_timing_attempt as each run's partitioner runs
    bool told;
    int errors_shown;  // the refusal's error in the output
    const char* end;
  };
  const std::vector<Row> rows = {
      {"the run without them fits and stands", {1, 1}, {27, 3}, {0, 1}, true, 0,
       "compilation was successful: 0 errors"},
      {"the partitioner refuses it: back, the first refusal stands", {1, 27, 1}, {27, 2}, {0, 1, 2}, false, 1,
       "compilation was unsuccessful: 1 errors"},
      {"the fitter refuses it on trial: back, the first refusal stands", {1, 1, 1}, {27, 27, 2}, {0, 1, 2},
       false, 1, "compilation was unsuccessful: 1 errors"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start_afresh();
    fakes_.fit_results = row.fits;
    auto answers = std::make_shared<std::vector<int>>(row.answers);
    auto attempts = std::make_shared<std::vector<int>>();
    fakes_.on["mpp"] = [this, answers, attempts] {
      attempts->push_back(cmp_timing_attempt);
      fakes_.mpp_result = take_answer(*answers);
    };
    fakes_.on["mpp_fit"] = [this] {
      const std::string& call = fakes_.calls.back();
      if (call == "mpp_fit:27" && cmp_timing_attempt == CMP_TIMING_IN_SYNTHESIS) {
        // The refusal that leads to the trial: said while held, dropped.
        eh_hold_messages();
        eh_msg(kSomeError, "CELLS");
        eh_drop_held_messages();
      } else if (call == "mpp_fit:2") {
        eh_msg(kSomeError, "CELLS");
      }
    };
    const std::string out = compile(CMP_MODE_COMPILE);
    EXPECT_EQ(*attempts, row.attempts);
    EXPECT_EQ(out.find("The design fits its part only with logic synthesis ignoring the timing requirements") !=
                  std::string::npos,
              row.told)
        << out;
    int shown = 0;
    for (std::size_t at = out.find("'CELLS'"); at != std::string::npos; at = out.find("'CELLS'", at + 1)) ++shown;
    EXPECT_EQ(shown, row.errors_shown) << out;
    EXPECT_NE(out.find(row.end), std::string::npos) << out;
    EXPECT_EQ(cmp_timing_attempt, CMP_TIMING_IN_SYNTHESIS);
    EXPECT_FALSE(eh_holding_messages());
  }
}

TEST_F(StageLoop, ADebugRunWithoutSwitchesBuildsNoDatabase) {
  record_services();
  ge_put_cfg("CMP_FORCE_DEBUG_MODE", "on");
  ge_put_prj_cfg("COMPILER_DATA", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  ge_put_prj_cfg("COMPILER_SNF", "OFF");
  compile();
  ge_put_cfg("CMP_FORCE_DEBUG_MODE", nullptr);
  EXPECT_EQ(need_database, 0);
  for (const std::string& c : fakes_.calls) EXPECT_NE(c, "db_begin");
  for (const std::string& c : fakes_.calls) EXPECT_NE(c.rfind("dbb_entry", 0), 0u) << c;
}

TEST_F(StageLoop, ADebugRunWritesAndDumpsTheDatabaseAfterTheBuilder) {
  record_services();
  ge_put_cfg("CMP_FORCE_DEBUG_MODE", "on");
  ge_put_prj_cfg("COMPILER_DATA", "1,1,0,0,0,0,0,0,0,0,0,0,0,1,1");
  ge_put_prj_cfg("COMPILER_SNF", "OFF");
  compile();
  ge_put_cfg("CMP_FORCE_DEBUG_MODE", nullptr);
  const Calls expected = join({kExtraction, kAssignments, {"db_clear_all_flags"}, kEndWrite,
                               {"db_write_database:dbf", "db_dump_database", "db_end"}});
  EXPECT_EQ(fakes_.calls, expected);
}

TEST_F(StageLoop, AStandInReportsItsStageOnceAndTheLoopEndsThere) {
  cmp_service_table s = cmp_test::recording_services();
  const cmp_service_table& stand_ins = cmp_default_services();
  s.mpp = stand_ins.mpp;
  s.mpp_fit = stand_ins.mpp_fit;
  cmp_set_services(s);
  const std::string out = compile();
  const std::string message = "Error: Partitioner: the multi-chip partitioner (mpp) is not available in this build";
  const std::size_t at = out.find(message);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("is not available", at + message.size()), std::string::npos) << "reported once: " << out;
  EXPECT_NE(out.find("\n**** Partitioner  ****\n"), std::string::npos) << out;
  EXPECT_EQ(finished_boxes(), "0134");
  EXPECT_EQ(cmp_num_errors, 1);
}

TEST_F(StageLoop, TheCommandLineCompileFailsWhenStopped) {
  record_services();
  fakes_.on["ls_process"] = [] {
    cmp_stop_compilation();
    mdp_AdvanceMeter(100);
  };
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cmp_start_command_line_compile(), 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Project compilation was stopped: 0 errors"), std::string::npos) << out;
}

TEST_F(StageLoop, AStageNumberOutOfRangeIsAnInternalError) {
  record_services();
  cmp_box_active = 9;
  cmp_ok_to_throw = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EXIT(cmp_do_compile_box(CMP_MODE_COMPILE, nullptr), ::testing::ExitedWithCode(1), "");
  ::testing::internal::GetCapturedStdout();
  cmp_box_active = 0;
}

}  // namespace
