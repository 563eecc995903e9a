// Command files: every line the program logs reads back as a command; the
// runner's syntax errors, nesting and refusals; the commands' effects; and a
// log replayed as a command file giving the same results.

#include <cstdarg>

#include "genlib/ge_path.h"
#include "pargen/pg_parser.h"
#include "simpgf_nodes.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

// The command grammar on its own: the first item of each line, or -1 after a syntax error.
void count_fatal(pg_env*, const char*, ...);

// Loads the command grammar into a parser environment of its own, with no simulator started. The
// parser's callbacks carry no pointer to this object, so they reach the error count through the
// static self; only one instance can be in use at a time.
struct GrammarOnly {
  pg_env env{};
  int errors = 0;
  static GrammarOnly* self;
  GrammarOnly() {
    // Set before pg_start, since an error reported while the grammar loads already goes through
    // self.
    self = this;
    pg_init(&env);
    pg_set_alloc(&env, [](pg_env*, std::size_t n) { return std::calloc(1, n); });
    pg_set_free(&env, [](pg_env*, void* p) { std::free(p); });
    pg_set_parser_fatal_error(&env, count_fatal);
    pg_set_parser_internal_error(&env, [](pg_env*, const char*) { ++self->errors; });
    pg_set_parser_grammar_error(&env, [](pg_env*, const char*) { ++self->errors; });
    pg_set_parser_syntax_error(&env, [](pg_env*, int, const char*, const char*) { ++self->errors; });
    EXPECT_EQ(pg_start(&env, (qls_test::bin_dir() + "/simpgf.ptf").c_str()), 1);
  }
  ~GrammarOnly() { pg_finish(&env); }
  // Gives the symbol of the parsed tree's root. The count starts at zero for each line, so an
  // error in one line does not spoil the next. The line is copied because the parser takes a
  // writable buffer.
  int first_item(const std::string& line) {
    errors = 0;
    std::string text = line;
    int number = 1;
    pg_tree* tree = pg_sparse(&env, text.data(), simpgf_grammar::START_sim_command, &number);
    // A tree may come back although an error was counted; that still gives -1. The symbol is read
    // before the tree is freed below.
    const int code = tree != nullptr && errors == 0 ? tree->symbol : -1;
    if (tree != nullptr) pg_free_tree(&env, tree);
    return code;
  }
};
GrammarOnly* GrammarOnly::self = nullptr;
void count_fatal(pg_env*, const char*, ...) { ++GrammarOnly::self->errors; }

// Each code belongs to a command's form, not to its values: GLITCH 2.0ns and GLITCH 0 both give
// 254, while CHECK ON and CHECK OFF give 193 and 194. Text between percent signs is skipped, so
// the HARDWARE line followed by RESET gives 195 like RESET alone. An empty line gives 0, which is
// not an error.
TEST(SimCommandGrammar, EveryLineTheProgramLogsReadsBack) {
  GrammarOnly g;
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"CHANNEL /p/top.scf\n", 177},        {"VECTOR /p/top.vec\n", 505},
      {"SIMULATE 0.0ns TO 400.0ns\n", 473}, {"GLITCH 2.0ns\n", 254},
      {"GLITCH 0\n", 254},                  {"OSCILLATION 0\n", 389},
      {"SETUP ON\n", 471},                  {"CHECK OFF\n", 194},
      {"CHECK ON\n", 193},                  {"% HARDWARE ON %\nRESET\n", 195},
      {"NODE INITIALIZE clk = 0\n", 381},   {"GROUP INITIALIZE q[3..0]\\HEX = 5\n", 281},
      {"RESET\n", 195},                     {"INITIALIZE WRITE /p/top.sif\n", 347},
      {"INITIALIZE READ /p/top.sif\n", 344}, {"COMMAND /p/run.cmd\n", 218},
      {"TABLE /p/top.tbl\n", 440},          {"NODE LIST q*\n", 379},
      {"GROUP LIST *\n", 278},              {"BREAK CREATE b = ( q[3..0] >-> 5 & a = 1 )\n", 99},
      {"BREAK DELETE *\n", 123},            {"LOG CREATE /p/top.log\n", 357},
      {"LOG ON\n", 360},                    {"LOG OFF\n", 361},
      {"HISTORY CREATE /p/top.hst\n", 325}, {"HISTORY ON\n", 328},
      {"HISTORY OFF\n", 329},               {"break create t = ( .TIME >= 100ns )\n", 99},
      {"simulate +100\n", 473},             {"ECHO \"at \" .TIME \" q=\" q[3..0]\\BIN\n", 206},
      {"RADIX DEC\n", 404},                 {"NETLIST\n", 362},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(g.first_item(c.line), c.code) << c.line;
  for (const char* bad : {"SIMULATE TO\n", "BREAK CREATE b ( a = 1 )\n", "FROB\n", "CHECK MAYBE\n"})
    EXPECT_EQ(g.first_item(bad), -1) << bad;
}

// Two inverters of 1.0 ns read as the group y[1..0]. a toggles every 10.0 ns from 0 and b rises at
// 25.0 ns, so the group goes 11, 01 at 11.0 ns, 11 at 21.0 ns and 10 at 26.0 ns.
class CommandTest : public SimTest {
 protected:
  void SetUp() override {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    netlist("input a b\noutput y1 y0\nnot y1 = a delay 10\nnot y0 = b delay 10\n"
            "group y[1..0] = y1 y0\n");
    stimuli(1000, {{"a", SCA_INPUT, clock(100, 1000)},
                   {"b", SCA_INPUT, {{250, 0}, {750, 1}}},
                   {"y1", SCA_OUTPUT, {}},
                   {"y0", SCA_OUTPUT, {}}});
    start();
  }
  void TearDown() override { sim_terminate(); }
  // Writes the text over any earlier file of that name and returns the runner's result: 0 when it
  // got through, warnings included, and 5 when a syntax error or a refusal ended it.
  int run_file(const std::string& name, const std::string& text) {
    qls_test::write_file(file(name), text);
    return sim_begin_command_file(file(name).c_str());
  }
};

TEST_F(CommandTest, SyntaxErrorsAreAllReportedAndLaterCommandsDoNotRun) {
  EXPECT_EQ(run_file("e.cmd", "GLITCH 2.0ns\nSETUP ON\nCHECK MAYBE\nSETUP OFF\nOSCILLATION 5\n\nFROB 1\n"), 5);
  const std::vector<std::string> errors = with(messages(), "ESIM22");
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(contains(errors[0], "Syntax Error: 'expected ON or OFF' on line 3, near 'MAYBE'")) << errors[0];
  EXPECT_TRUE(contains(errors[1], "on line 7, near 'FROB'")) << errors[1];
  EXPECT_NE(sim_options & SIM_OPT_GLITCH, 0) << "line 1 ran";
  EXPECT_NE(sim_options & SIM_OPT_SETUP_HOLD, 0) << "line 2 ran, line 4 did not";
  EXPECT_EQ(sim_options & SIM_OPT_OSCILLATION, 0);
  // The next file starts afresh.
  EXPECT_EQ(run_file("ok.cmd", "SETUP OFF\n"), 0);
  // The option was left on by the first file, as options outlive the file that set them; finding
  // it off proves that this file's command ran.
  EXPECT_EQ(sim_options & SIM_OPT_SETUP_HOLD, 0);
  EXPECT_EQ(run_file("empty.cmd", ""), 0);
}

TEST_F(CommandTest, RefusalsAndWarnings) {
  const struct {
    const char* what;
    std::string text;
    int result;
    const char* help;
    std::string message;
  } cases[] = {
      {"itself", "COMMAND self.cmd\n", 5, "FSIM14", "already running"},
      {"a file running further out", "COMMAND inner.cmd\n", 5, "FSIM14", "self.cmd' is already running"},
      {"netlist", "NETLIST top.snf\nSETUP ON\n", 5, "FSIM12", "NETLIST is not allowed"},
      {"log lines", "% HARDWARE ON %\nLOG CREATE x.log\nLOG OFF\n", 0, "WSIM31", "LOG OFF is an obsolete command"},
      {"missing file", "CHANNEL nowhere\n", 0, "FSY 2", "nowhere.scf"},
      {"long value", "GROUP INITIALIZE y[1..0] = " + std::string(97, '1') + "\n", 0, "WSIM33",
       "GROUP INITIALIZE: the text is too long"},
  };
  // Written once for the second case: self.cmd runs inner.cmd, which names self.cmd again. The
  // refusal inside inner.cmd also ends the outer file, so the result is 5 there too.
  qls_test::write_file(file("inner.cmd"), "COMMAND self.cmd\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages pile up over the cases, and two cases expect the same help name, so only those
    // added by this case are searched.
    const std::size_t before = messages().size();
    EXPECT_EQ(run_file("self.cmd", c.text), c.result);
    const std::vector<std::string> all = messages();
    const std::vector<std::string> now = with(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.help);
    ASSERT_FALSE(now.empty()) << ::testing::PrintToString(all);
    EXPECT_TRUE(contains(now.back(), c.message)) << now.back();
  }
  // SETUP ON appears in the NETLIST case alone, so this check can wait until after the loop.
  EXPECT_EQ(sim_options & SIM_OPT_SETUP_HOLD, 0) << "nothing runs after NETLIST";
}

TEST_F(CommandTest, RunsPauseAtBreakpointsAndListingsGoToTheHistory) {
  // y[1..0] becomes 01 at 11.0 ns; the pause moves on to the next event, at 20.0 ns.
  EXPECT_EQ(run_file("r.cmd",
                     "RADIX BIN\nBREAK CREATE b = ( y[1..0] >-> 01 )\nSIMULATE TO 60\nECHO \"at \" .TIME \" y=\" y[1..0]\n"
                     "SIMULATE +10\nECHO .TIME\nNODE LIST y*\nGROUP VALUE y*\nNODE LIST nothing\n"),
            0);
  const std::string h = history();
  EXPECT_TRUE(contains(h, "SIMULATE 0.0ns TO 60.0ns\n    Breakpoint b reached at 11.0ns\n")) << h;
  EXPECT_TRUE(contains(h, "\nat 20.0ns y=01\n")) << h;
  // SIMULATE +10 counts from the pause, not from the breakpoint: 20.0 ns plus 10 ns.
  EXPECT_TRUE(contains(h, "    Simulation ended at 30.0ns\n")) << h;
  EXPECT_TRUE(contains(h, "\n30.0ns\n")) << h;
  // At 30.0 ns a has just risen, but y1 falls only at 31.0 ns; y0 fell at 26.0 ns, hence 10.
  EXPECT_TRUE(contains(h, "   Value of group 'y[1..0]' is 10\n")) << h;
  EXPECT_TRUE(contains(h, "   Type  Level  Name\n   ----  -----  ----\n    OUT    1     y1 \n")) << h;
  EXPECT_EQ(with(messages(), "WSIM30").size(), 1u);
  // A frequency gets "ns" appended and reads as no time: the end time stays.
  EXPECT_EQ(run_file("f.cmd", "SIMULATE TO 20MHz\n"), 0);
  EXPECT_TRUE(contains(history(), "SIMULATE 0.0ns TO 60.0ns\n    Breakpoint")) << history();
}

TEST_F(CommandTest, ALogReplayedGivesTheSameResults) {
  // Logging starts before the settings so that each of them leaves its command line in the file.
  sim_set_log(1, 1, file("top.log").c_str());
  sim_set_glitch_detection(1, "1.0ns");
  sim_set_setup_hold_detection(1);
  sim_initialize_node("y1", "1");
  ASSERT_EQ(run(), SIM_OK);
  sim_set_log(0, 0, file("top.log").c_str());
  // The results are kept in memory because the replay writes its own to the same channel file.
  const wave y1 = output("y1"), y0 = output("y0");
  sim_terminate();
  start();
  // The restart has put the options back to their defaults, so the bits found set further down can
  // only come from the replayed log.
  EXPECT_EQ(sim_options & SIM_OPT_GLITCH, 0);
  EXPECT_EQ(sim_begin_command_file(file("top.log").c_str()), 0) << ::testing::PrintToString(messages());
  EXPECT_NE(sim_options & SIM_OPT_GLITCH, 0);
  EXPECT_NE(sim_options & SIM_OPT_SETUP_HOLD, 0);
  EXPECT_EQ(output("y1"), y1);
  EXPECT_EQ(output("y0"), y0);
  EXPECT_FALSE(with(messages(), "WSIM31").empty()) << "the LOG lines are warned about";
}

}  // namespace
