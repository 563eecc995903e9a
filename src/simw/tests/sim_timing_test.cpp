// Device timing through whole runs on small netlists: tristate buffers,
// pulse filters, rise/fall delays, timing flip-flops, passes of one time
// point, the memory device, the settling of the circuit before the first
// stimulus, and the netlists the simulator refuses.

#include <algorithm>
#include <filesystem>
#include <string>

#include "simw/sim_debug.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class TimingTest : public SimTest {
 protected:
  // Runs a netlist of inputs against stimuli; the waveforms of the outputs as text.
  std::vector<std::string> simulate(const std::string& description, sim_time end,
                                    const std::vector<channel>& inputs,
                                    const std::vector<std::string>& outputs) {
    netlist(description);
    std::vector<channel> channels = inputs;
    for (const std::string& o : outputs) channels.push_back({o, SCA_OUTPUT, {}});
    stimuli(end, channels);
    start();
    EXPECT_EQ(run(), SIM_OK);
    std::vector<std::string> waves;
    for (const std::string& o : outputs) waves.push_back(text(output(o)));
    sim_terminate();
    return waves;
  }
  // The texts the message window was given since its record held `from`
  // entries (not the window's taking over, which a process's first run adds).
  std::vector<std::string> texts_since(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t m = from; m < shell_.rec.window.size(); ++m)
      if (shell_.rec.window[m].message == MSGM_ADD || shell_.rec.window[m].message == MSGM_APPEND)
        out.push_back(shell_.rec.window[m].text);
    return out;
  }
};

TEST_F(TimingTest, ATristateBufferDelaysItsDataAndEnableBeforeItsOutputDelay) {
  const struct {
    const char* params;
    std::string expected;
  } cases[] = {
      // data pre-delay 1.0 ns, enable pre-delays 0.5 / 0.3 ns, output 2.0 ns
      {"10 5 3 20", "Z@0 0@73 1@130"},
      {"0 5 3 20", "Z@0 0@73 1@120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    const std::vector<std::string> waves =
        simulate(std::string("input d e\noutput y\ntri y = d e | d~ e~ delay ") + c.params + "\n", 400,
                 {{"d", SCA_INPUT, steps(0, {100}, 400)}, {"e", SCA_INPUT, steps(0, {50}, 400)}}, {"y"});
    // The enable rises at 5 ns: the output leaves Z 0.3 + 2.0 ns later; the
    // data rising at 10 ns follows after its pre-delay and 2.0 ns.
    EXPECT_EQ(waves[0], c.expected);
  }
}

TEST_F(TimingTest, APulseFilterReportsOnlyPulsesShorterThanItsLimits) {
  const struct {
    const char* params;
    int reports;
  } cases[] = {{"0 30 0", 1}, {"0 0 0", 0}};
  for (const auto& c : cases) {
    const std::size_t before = messages().size();
    simulate(std::string("input a\noutput y\nfilter y = a delay ") + c.params + "\n", 400,
             {{"a", SCA_INPUT, steps(0, {100, 120}, 400)}}, {"y"});
    const std::vector<std::string> all = messages();
    const int found = static_cast<int>(
        std::count_if(all.begin() + static_cast<long>(before), all.end(), [](const std::string& m) {
          return contains(m, "Clock high time violation at time 12.0ns on node y");
        }));
    EXPECT_EQ(found, c.reports) << c.params;
  }
}

TEST_F(TimingTest, ARiseFallDelayDropsPulsesOvertakenByAFasterEdge) {
  // Rise 3.0 ns, fall 1.0 ns: a 0.5 ns pulse vanishes, a 2.5 ns one shows from 3.0 to 3.5 ns after it.
  const std::vector<std::string> waves =
      simulate("input a\noutput y\nrfdly y = a | a~ delay 30 10\n", 1000,
               {{"a", SCA_INPUT, steps(0, {100, 105, 500, 525}, 1000)}}, {"y"});
  EXPECT_EQ(waves[0], "0@0 1@530 0@535");
}

TEST_F(TimingTest, TimingFlipFlopsDelayTheirInputsIntoCopies) {
  // D and CLK 1.0 ns, PRN 0.4 ns, CLRN 0.6 ns, output 3.0 ns.
  const std::string reg =
      "input d clk clrn prn\noutput q\ndff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 10 0 0 4 6 30\n";
  const std::vector<std::string> waves =
      simulate(reg, 1000,
               {{"d", SCA_INPUT, {{1000, 1}}},
                // The clock rises at 10 ns (loads 1), then from X to 1 at 40 ns (no edge).
                {"clk", SCA_INPUT, {{100, 0}, {100, 1}, {100, 0}, {50, 2}, {50, 1}, {600, 0}}},
                // A clear at 50 ns reaches its copy 0.6 ns later.
                {"clrn", SCA_INPUT, steps(1, {500, 600}, 1000)},
                // A preset at 70 ns: its release at 80 ns passes at once.
                {"prn", SCA_INPUT, steps(1, {700, 800}, 1000)}},
               {"q"});
  EXPECT_EQ(waves[0], "0@0 1@140 0@536 1@734");
}

// A pass of events on the nodes a flip-flop alone reads runs its core for a
// delayed copy's change and never for an input's: with clear and preset both
// low, each core run warns, so the loop's pass warns as often as the model
// does: once per copy reaching its input's level, none when an input moves.
TEST_F(TimingTest, AFlipFlopsCoreRunsForItsCopiesChangesNotForItsInputs) {
  const std::string reg =
      "input d clk clrn prn\noutput q\ndff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 10 0 0 4 6 30\n";
  // Clear and preset low from 100 ns and 105 ns to 300 ns; D and CLK move
  // apart from each other and from them, in and out of that span.
  const std::vector<channel> channels = {{"d", SCA_INPUT, steps(0, {300, 1500, 2100, 2700, 3300}, 4000)},
                                         {"clk", SCA_INPUT, steps(0, {600, 1200, 1800, 2400, 3600}, 4000)},
                                         {"clrn", SCA_INPUT, steps(1, {1000, 3000}, 4000)},
                                         {"prn", SCA_INPUT, steps(1, {1050, 3050}, 4000)},
                                         {"q", SCA_OUTPUT, {}}};
  std::string q[2];
  std::vector<std::string> said[2];
  for (int models = 0; models < 2; ++models) {
    SCOPED_TRACE(models ? "models" : "loop");
    netlist(reg);
    stimuli(4000, channels);
    start();
    sim_models_only = models;
    const std::size_t before = shell_.rec.window.size();
    EXPECT_EQ(run(), SIM_OK);
    sim_models_only = 0;
    q[models] = text(output("q"));
    said[models] = texts_since(before);
    sim_terminate();
  }
  EXPECT_EQ(q[0], q[1]);
  EXPECT_EQ(said[0], said[1]);
  // The copies of PRN (at 105.4 ns), CLK (121, 181, 241 ns) and D (151, 211,
  // 271 ns) land while both are low.
  const auto warnings = std::count_if(said[0].begin(), said[0].end(), [](const std::string& m) {
    return contains(m, "Preset and clear both active");
  });
  EXPECT_EQ(warnings, 7) << ::testing::PrintToString(said[0]);
}
TEST_F(TimingTest, TheLaterResultOfOnePassWins) {
  // Two devices drive y at the same time; the one evaluated later (the
  // higher device id) is applied last.
  const std::vector<std::string> waves =
      simulate("input a b\noutput y\nand y = a b delay 10\nor y = a b delay 10\n", 400,
               {{"a", SCA_INPUT, steps(0, {100}, 400)}, {"b", SCA_INPUT, {{400, 0}}}}, {"y"});
  EXPECT_EQ(waves[0], "0@0 1@110");
}

TEST_F(TimingTest, TheEventsOfATimeComeOutInTheOrderTheyWereQueuedHoweverMany) {
  netlist("input a b\noutput y\nand y = a b delay 10\n");
  stimuli(400, {{"a", SCA_INPUT, steps(0, {100}, 400)},
                {"b", SCA_INPUT, steps(0, {200}, 400)},
                {"y", SCA_OUTPUT, {}}});
  start();
  const std::uint32_t nodes = sim_node_count - 3;
  ASSERT_GT(nodes, 0u);
  // Events for three times in turn, first more than a header holds (its
  // events move to larger arrays several times), then a few in the headers
  // the pool gives again, then as many again in the arrays given back.
  for (int round : {600, 5, 600}) {
    SCOPED_TRACE(round);
    sim_drop_queue();
    ASSERT_EQ(sim_new_queue_at(0), SIM_OK);
    std::vector<std::pair<std::uint32_t, logic_level>> expected[3];
    for (int k = 0; k < round; ++k) {
      const int slot = (k * 7) % 3;
      const std::uint32_t node = 3 + static_cast<std::uint32_t>(k) % nodes;
      const logic_level level = k % 2 != 0 ? SIM_LEVEL_1 : SIM_LEVEL_0;
      ASSERT_EQ(sim_schedule_input_at(node, level, sim_time{100} * static_cast<sim_time>(slot + 1)), SIM_OK);
      expected[slot].push_back({node, level});
    }
    const sim_event_header* h = sim_event_list;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->time, sim_time{0});
    EXPECT_EQ(h->first, sim_events_end(h));
    for (int slot = 0; slot < 3; ++slot) {
      h = h->next;
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->time, sim_time{100} * static_cast<sim_time>(slot + 1));
      EXPECT_EQ(h->input, 1);
      std::vector<std::pair<std::uint32_t, logic_level>> queued;
      for (const sim_event_cell* c = h->first; c != sim_events_end(h); ++c)
        queued.push_back({c->node, c->level});
      EXPECT_EQ(queued, expected[slot]);
    }
    EXPECT_EQ(h->next, nullptr);
  }
  sim_terminate();
}

TEST_F(TimingTest, WidePassesBesideAnInputsChangesKeepTheirEventsOverManyRefills) {
  // a's changes reach 24 inverters, whose results, 10 ns later, join the
  // header that b's change (queued ahead by its input's refill) made for
  // that time: more events than a header holds, so that each such pass
  // takes a lent array and gives it back as its header goes back to the
  // pool, period after period, over more changes than one refill queues.
  constexpr int kGates = 24;
  constexpr int kPeriods = 800;
  constexpr sim_time kEnd = sim_time{100} * (kPeriods + 1);
  std::string description = "input a b\noutput z";
  for (int k = 0; k < kGates; ++k) description += " y" + std::to_string(k);
  description += "\nnot z = b delay 10\n";
  for (int k = 0; k < kGates; ++k) description += "not y" + std::to_string(k) + " = a delay 10\n";
  std::vector<sim_time> a_changes, b_changes, y_changes, z_changes;
  for (int p = 1; p <= kPeriods; ++p) {
    const sim_time at = sim_time{100} * p;
    a_changes.push_back(at);
    b_changes.push_back(at + 10);
    y_changes.push_back(at + 10);
    z_changes.push_back(at + 20);
  }
  std::vector<std::string> outputs{"z"};
  for (int k = 0; k < kGates; ++k) outputs.push_back("y" + std::to_string(k));
  const std::vector<std::string> waves = simulate(
      description, kEnd,
      {{"a", SCA_INPUT, steps(0, a_changes, kEnd)}, {"b", SCA_INPUT, steps(0, b_changes, kEnd)}}, outputs);
  ASSERT_EQ(waves.size(), outputs.size());
  EXPECT_EQ(waves[0], text(steps(1, z_changes, kEnd)));
  for (int k = 1; k <= kGates; ++k) EXPECT_EQ(waves[k], text(steps(1, y_changes, kEnd))) << outputs[k];
  // Every array lent went back to the pool and was freed with it.
  EXPECT_EQ(count("WSIM95"), 0);
}

TEST_F(TimingTest, ResultsOfNoDelayMakeTheNextPassBesideDelayedResults) {
  // a feeds m (no delay) and z (delay 10) in one pass; m's change is the
  // next pass of the same time point, where y and z are evaluated again and
  // their results join those already queued for 10 ns later.  z's first
  // result is overtaken by its second at the same time, so z never rises.
  const std::vector<std::string> waves =
      simulate("input a\noutput y z\nnot m = a delay 0\nnot y = m delay 10\nand z = a m delay 10\n", 400,
               {{"a", SCA_INPUT, steps(0, {100, 200}, 400)}}, {"y", "z"});
  EXPECT_EQ(waves[0], "0@0 1@110 0@210");
  EXPECT_EQ(waves[1], "0@0");
}

TEST_F(TimingTest, AResultOfNoDelayAtATimeQueuedAheadIsAppliedInTheNextPass) {
  // The header of each time below is made before its step (a delayed result,
  // an input's next change, a rise/fall copy) and is the last one joined
  // when it becomes the first: z's result of no delay must go to the next
  // pass, not to the pass being applied, where it would be lost.
  const struct {
    const char* what;
    std::string description;
    std::vector<sim_time> a_changes;
    const char* expected;
  } cases[] = {
      {"a delayed result", "not y = a delay 10\nnot z = y delay 0\n", {100, 200}, "0@0 1@110 0@210"},
      {"an input's change", "not z = a delay 0\n", {100, 200}, "1@0 0@100 1@200"},
      {"a rise/fall copy",
       "rfdly y = a | a~ delay 30 10\nnot z = y delay 0\n",
       {100, 500},
       "1@0 0@130 1@510"},
      {"a chain of delays",
       "not b = a delay 10\nnot c = b delay 25\nnot z = c delay 0\n",
       {100, 300},
       "1@0 0@135 1@335"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> waves = simulate("input a\noutput z\n" + c.description, 800,
                                                    {{"a", SCA_INPUT, steps(0, c.a_changes, 800)}}, {"z"});
    EXPECT_EQ(waves[0], c.expected);
  }
}

TEST_F(TimingTest, SettlingGivesLatchesXAndKeepsTheUsersValuesInPhaseOne) {
  netlist(
      "input d en clk\noutput l q r osc\n"
      "latch l = d en delay 10\n"
      "dff q = d clk vcc vcc | q~d q~clk q~clrn q~prn delay 0 0 0 0 0 10\n"
      "dff r = d clk vcc vcc | r~d r~clk r~clrn r~prn delay 0 0 0 0 0 10\n"
      "not osc = osc delay 10\n");
  stimuli(400, {{"d", SCA_INPUT, {{400, 1}}},
                {"en", SCA_INPUT, {{400, 0}}},
                {"clk", SCA_INPUT, {{400, 0}}},
                {"l", SCA_OUTPUT, {}},
                {"q", SCA_OUTPUT, {}},
                {"r", SCA_OUTPUT, {}},
                {"osc", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(sim_initialize_node("r", "1"), SIM_OK);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(text(output("l")), "X@0");
  EXPECT_EQ(text(output("q")), "0@0");
  EXPECT_EQ(text(output("r")), "1@0");
  // A ring oscillating at power-on settles to X; the run still begins.
  EXPECT_EQ(text(output("osc")), "X@0");
  EXPECT_TRUE(contains(history(), "NODE INITIALIZE r = 1\n"));
  // The user's values last one run.
  sim_set_input_filename(file("top.scf").c_str(), 1);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(text(output("r")), "0@0");
}

// A memory of four one-bit words 0 1 0 1 on address lines a0 and a1; its
// messages name it MEM|dout (the data-out node's name less ".Q").
std::string memory(int mode, int config) {
  std::string lines = "input din we a0 a1\noutput dout.Q\nram dout.Q = din we a0 a1";
  for (int i = 2; i < 16; ++i) lines += " gnd";
  return lines + " | r0 r1 r2 r3 delay 10 20 15 5 0 0 0 0 30 0\nmemory MEM depth 4 width 1 mode " +
         std::to_string(mode) + " config " + std::to_string(config) +
         " contents values 0 1 0 1\nslice MEM 0 0 dout.Q 0 3\n";
}

TEST_F(TimingTest, AMemoryReadsAfterItsAccessTimeAndKeepsWhatWasWritten) {
  const std::vector<std::string> waves = simulate(memory(1, 1), 2000,
                                                  {{"din", SCA_INPUT, {{2000, 0}}},
                                                   // A write of 0 at address 1 from 30 to 40 ns.
                                                   {"we", SCA_INPUT, steps(0, {300, 400}, 2000)},
                                                   {"a0", SCA_INPUT, steps(0, {100, 600, 800}, 2000)},
                                                   {"a1", SCA_INPUT, {{2000, 0}}}},
                                                  {"dout.Q"});
  // Address 1 shows its 1 at 10 + 2.0 + 1.0 ns; the data written shows from
  // 30 + 0.5 + 1.0 ns; read again from 80 ns, address 1 holds the 0 written.
  EXPECT_EQ(waves[0], "0@0 1@130 0@315");
}

TEST_F(TimingTest, AShortWritePulseIsReportedOnlyInAsynchronousMemories) {
  for (int mode : {0, 1}) {
    const std::size_t before = messages().size();
    simulate(memory(mode, 0), 2000,
             {{"din", SCA_INPUT, {{2000, 1}}},
              {"we", SCA_INPUT, steps(0, {300, 310}, 2000)},
              {"a0", SCA_INPUT, {{2000, 0}}},
              {"a1", SCA_INPUT, {{2000, 0}}}},
             {"dout.Q"});
    const std::vector<std::string> all = messages();
    const long found =
        std::count_if(all.begin() + static_cast<long>(before), all.end(), [](const std::string& m) {
          return contains(m, "Write pulse too short at time 31.0ns in memory MEM|dout");
        });
    EXPECT_EQ(found, mode == 0 ? 1 : 0) << "mode " << mode;
  }
}

TEST_F(TimingTest, AnUnknownAddressGivesXAndIsReportedOnEveryEvaluation) {
  const std::vector<std::string> waves = simulate(memory(1, 0), 2000,
                                                  {{"din", SCA_INPUT, clock(100, 2000)},
                                                   {"we", SCA_INPUT, {{2000, 0}}},
                                                   {"a0", SCA_INPUT, {{100, 0}, {350, 2}, {1550, 0}}},
                                                   {"a1", SCA_INPUT, {{2000, 0}}}},
                                                  {"dout.Q"});
  EXPECT_EQ(waves[0], "0@0 X@130 0@480");
  const std::vector<std::string> all = messages();
  EXPECT_GE(std::count_if(all.begin(), all.end(),
                          [](const std::string& m) {
                            return contains(m, "address line 0 (a0) of memory MEM|dout is at X");
                          }),
            3);
}

TEST_F(TimingTest, ASliceStoresItsAddressesFromItsFirstOne) {
  // Addresses 0 to 3 in one slice, 4 to 7 in another; the second is written at its index 2.
  std::string lines = "input din we a0 a1\noutput lo.Q hi.Q\n";
  for (const std::string name : {"lo", "hi"}) {
    lines += "ram " + name + ".Q = din " + (name == "lo" ? "gnd" : "we") + " a0 a1";
    for (int i = 2; i < 16; ++i) lines += " gnd";
    lines += " | " + name + "0 " + name + "1 " + name + "2 " + name + "3 delay 10\n";
  }
  netlist(lines +
          "memory MEM depth 8 width 1 contents zeros\nslice MEM 0 0 lo.Q 0 3\nslice MEM 1 0 hi.Q 4 7\n");
  stimuli(1000, {{"din", SCA_INPUT, {{1000, 1}}},
                 {"we", SCA_INPUT, steps(0, {300, 400}, 1000)},
                 {"a0", SCA_INPUT, {{1000, 0}}},
                 {"a1", SCA_INPUT, {{1000, 1}}},
                 {"lo.Q", SCA_OUTPUT, {}},
                 {"hi.Q", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  std::vector<std::vector<logic_level>> rows;
  ASSERT_EQ(sim_get_ram_contents("MEM", &rows, 0), 1);
  std::string bits;
  for (const auto& word : rows) bits += static_cast<char>('0' + word[0]);
  EXPECT_EQ(bits, "00000010");
}

TEST_F(TimingTest, NetlistsTheModelsCannotRunAreRefused) {
  const struct {
    const char* what;
    std::string description;
    std::string message;
  } cases[] = {
      {"TDD without its table", "tdd y = a b delay 10\n", "is not valid"},
      {"TDD table of another pin count", "tdd y = a b delay 10\ntag 15 4 1 65535 0 0 0\n", "is not valid"},
      {"TDD successor after its entry", "tdd y = a b delay 10 table -1 0 0 0; 0 2 0 0\n", "is not valid"},
      {"TDD terminal that is no level", "tdd y = a b delay 10 table -1 3 0 0\n", "is not valid"},
      {"TDD testing an input it lacks", "tdd y = a b delay 10 table -1 0 0 0; 5 0 0 0\n", "is not valid"},
      {"LUT3 without a mask", "lut3 y = a b a delay 10\n", "is not valid"},
      {"two LUT3 and one mask", "lut3 y = a b a delay 10 mask 1\nlut3 z = a b a delay 10\n", "is not valid"},
      {"BDD", "bdd y = a b delay 10\n", "cannot simulate"},
      {"compiled TDD", "compiled_tdd y = a b delay 10\n", "cannot simulate"},
      {"DFF short of pins", "dff y = a b delay 10\n", "is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    netlist("input a b\noutput y\n" + c.description);
    stimuli(400, {{"a", SCA_INPUT, {{400, 0}}}, {"b", SCA_INPUT, {{400, 0}}}, {"y", SCA_OUTPUT, {}}});
    const std::size_t before = messages().size();
    start();
    EXPECT_EQ(run(), SIM_BAD_MODEL_DATA);
    const std::vector<std::string> all = messages();
    EXPECT_TRUE(std::any_of(all.begin() + static_cast<long>(before), all.end(),
                            [&](const std::string& m) { return contains(m, c.message); }));
    sim_terminate();
    sna_cleanup();
  }
}

}  // namespace

// The event loop evaluates D flip-flops itself unless the set-up and hold
// checks run, when their models do (the checks need the model record).  The
// checks only add messages: on random stimuli (unknown levels, clears and
// presets, inputs changing within the delays) both give the same outputs,
// for each flip-flop kind alone and in a loop through its own output.
TEST_F(TimingTest, FlipFlopsGiveTheSameOutputsThroughTheLoopAndThroughTheirModels) {
  const struct {
    const char* what;
    std::string description;
    std::vector<std::string> inputs;
  } cases[] = {
      {"DFF",
       "dff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 10 0 0 4 6 30\n",
       {"d", "clk", "clrn", "prn"}},
      {"DFFE",
       "dffe q = d clk clrn prn ena | d~ clk~ clrn~ prn~ ena~ delay 10 0 0 4 6 30 8\n",
       {"d", "clk", "clrn", "prn", "ena"}},
      {"DFF of no delays",
       "dff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 0 0 0 0 0 0\n",
       {"d", "clk", "clrn", "prn"}},
      {"DFFE of no delays but Q's",
       "dffe q = d clk clrn prn ena | d~ clk~ clrn~ prn~ ena~ delay 0 0 0 0 0 9 0\n",
       {"d", "clk", "clrn", "prn", "ena"}},
      {"DFF clocked by its data's delayed copy",
       "dff q = d d~ clrn prn | d~ clk~ clrn~ prn~ delay 10 0 0 4 6 30\n",
       {"d", "clrn", "prn"}},
      {"DFF toggling through a gate",
       "not n = q delay 15\nand d = n e delay 5\ndff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 10 0 0 4 "
       "6 30\n",
       {"e", "clk", "clrn", "prn"}},
      // Flip-flops of one clock, which the loop evaluates in turn.
      {"DFFs of one clock in a chain",
       "dff q1 = d clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = q1 clk clrn prn | a2~ b2~ c2~ e2~ delay 7 12 0 4 6 20\n"
       "dff q3 = q2 clk clrn prn | a3~ b3~ c3~ e3~ delay 3 0 0 9 2 25\nxor q = q1 q3 delay 2\n",
       {"d", "clk", "clrn", "prn"}},
      // Flip-flops whose clock copies all have one delay join one header;
      // the last one's Q is due at that time too.
      {"DFFs of one clock and one clock delay in a chain",
       "dff q1 = d clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = q1 clk clrn prn | a2~ b2~ c2~ e2~ delay 10 12 0 9 2 20\n"
       "dff q3 = q2 clk clrn prn | a3~ b3~ c3~ e3~ delay 10 0 0 4 6 10\nxor q = q1 q3 delay 2\n",
       {"d", "clk", "clrn", "prn"}},
      // A counter's bits of one clock and one clock delay, each clock's
      // copies landing together: Q changes at rising edges, clears and
      // presets now and then active or unknown at an edge; the second
      // bit's Q is due at the copies' time.
      {"DFFs of one clock and one clock delay counting",
       "not n1 = q1 delay 3\nxor x2 = q1 q2 delay 3\nand k2 = q1 q2 delay 2\nxor x3 = k2 q3 delay 3\n"
       "dff q1 = n1 clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = x2 clk clrn prn | a2~ b2~ c2~ e2~ delay 10 0 0 9 2 10\n"
       "dff q3 = x3 clk clrn vcc | a3~ b3~ c3~ e3~ delay 10 0 0 4 6 20\nxor q = q2 q3 delay 2\n",
       {"clk", "clrn", "prn"}},
      // One clock and one clock delay, two of the flip-flops reading
      // another's copy (their stages never left apart): in the clock's
      // fan-out, flip-flops following their clock alone and flip-flops
      // taking their whole stage come in turn.
      {"DFFs of one clock and one clock delay, two reading a copy",
       "dff q1 = d clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = q1 clk clrn prn | a2~ b2~ c2~ e2~ delay 10 0 0 9 2 20\n"
       "dff q3 = c1~ clk prn vcc | a3~ b3~ c3~ e3~ delay 10 0 0 4 6 10\n"
       "dff q4 = q3 clk clrn prn | a4~ b4~ c4~ e4~ delay 10 0 0 4 6 25\n"
       "xor x = q2 q4 delay 2\nxor q = x q3 delay 1\n",
       {"d", "clk", "clrn", "prn"}},
      // A node read by flip-flops alone on another pin than their clock.
      {"DFFs of one data and one clear on clocks of their own",
       "dff q1 = d clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = d clk2 clrn prn | a2~ b2~ c2~ e2~ delay 7 0 0 9 2 20\nxor q = q1 q2 delay 2\n",
       {"d", "clk", "clk2", "clrn", "prn"}},
      // A clear's copy follows at once when released, with no event: the
      // flip-flop reading it sees the change at its next evaluation.
      {"DFF reading another's clear copy",
       "dff q1 = d clk clrn prn | a1~ b1~ c1~ e1~ delay 10 0 0 4 6 30\n"
       "dff q2 = c1~ clk prn vcc | a2~ b2~ c2~ e2~ delay 7 0 0 4 6 20\nxor q = q1 q2 delay 2\n",
       {"d", "clk", "clrn", "prn"}},
      {"DFF_F", "netlist functional\ndff_f q = d clk clrn prn\n", {"d", "clk", "clrn", "prn"}},
      {"DFFEF", "netlist functional\ndffef q = d clk clrn prn ena\n", {"d", "clk", "clrn", "prn", "ena"}},
      {"DFFEF toggling through a gate",
       "netlist functional\nnot n = q delay 0\ndffef q = n clk clrn prn ena\n",
       {"clk", "clrn", "prn", "ena"}},
      // Functional flip-flops of one clock, clear and preset, which a pass of
      // one of those nodes evaluates in the active list's order.
      {"DFF_Fs and DFFEFs of one clock in a chain",
       "netlist functional\ndff_f q1 = d clk clrn prn\ndffef q2 = q1 clk clrn prn ena\n"
       "dff_f q3 = q2 clk clrn prn\nxor q = q1 q3 delay 0\n",
       {"d", "clk", "clrn", "prn", "ena"}},
      // The one evaluated last in the pass gives the node its level.
      {"DFF_Fs of one clock driving one node",
       "netlist functional\ndff_f q = d clk clrn prn\ndff_f q = e clk clrn prn\ndffef q = d clk clrn prn e\n",
       {"d", "e", "clk", "clrn", "prn"}},
      // Flip-flops of one clock whose clears differ.
      {"DFF_Fs of one clock with clears of their own",
       "netlist functional\ndff_f q1 = d clk clrn prn\ndff_f q2 = d clk clrn2 prn\nxor q = q1 q2 delay 0\n",
       {"d", "clk", "clrn", "clrn2", "prn"}},
      // A node on two pins of one flip-flop is one reader.
      {"DFFEF enabled by its own clock beside a DFF_F",
       "netlist functional\ndffef q1 = d clk clrn prn clk\ndff_f q2 = q1 clk clrn prn\n"
       "xor q = q1 q2 delay 0\n",
       {"d", "clk", "clrn", "prn"}},
  };
  std::uint32_t seed = 148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int transitions = 0;
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      std::string description = c.description;
      const bool functional = description.rfind("netlist functional\n", 0) == 0;
      if (functional) description.erase(0, std::string("netlist functional\n").size());
      std::string header = functional ? "netlist functional\ninput" : "input";
      for (const std::string& i : c.inputs) header += " " + i;
      netlist(header + "\noutput q\n" + description);
      std::vector<channel> channels;
      for (const std::string& i : c.inputs) {
        // Clears and presets mostly inactive; now and then an unknown level.
        const bool control = i == "clrn" || i == "prn";
        wave w;
        for (sim_time t = 0; t < 4000;) {
          const sim_time length = std::min<sim_time>(1 + next() % (i == "clk" ? 120 : 60), 4000 - t);
          const std::uint32_t pick = next() % 16;
          const int level = pick == 0 ? 2 : control ? (pick < 3 ? 0 : 1) : static_cast<int>(pick & 1);
          w.push_back({length, level});
          t += length;
        }
        channels.push_back({i, SCA_INPUT, w});
      }
      channels.push_back({"q", SCA_OUTPUT, {}});
      std::string q[2];
      for (int checks = 0; checks < 2; ++checks) {
        stimuli(4000, channels);
        start();
        sim_set_setup_hold_detection(checks);
        EXPECT_EQ(run(), SIM_OK);
        q[checks] = text(output("q"));
        sim_terminate();
      }
      EXPECT_EQ(q[0], q[1]);
      transitions += static_cast<int>(std::count(q[0].begin(), q[0].end(), '@'));
    }
  }
  // The stimuli reach the outputs: the outputs change often.
  EXPECT_GT(transitions, 200);
}

// Counter bits clocked as a fitted macrocell is: the clock through a delay
// and a pulse filter of its own into each flip-flop, whose copies delay it
// again.  The event loop evaluates delays, filters and flip-flops itself,
// in runs of one kind; sim_models_only hands them to their models.  On
// random clocks with pulses the filters report (and pass on), with a value
// forced on a flip-flop's output and its feedback before the run, and with
// the set-up and hold checks on, both ways give the same outputs and the
// same messages, and each case does what it says.  So do they in a batch
// run given its turns every so many steps (every two steps, five, or a
// thousand), whose loop takes its steps back to back between its turns and
// keeps the falls of one filtered clock off the queue.
TEST_F(TimingTest, FlipFlopsBehindFilteredClocksGiveTheSameResultsThroughTheLoopAndTheirModels) {
  // Each flip-flop behind a delay and a filter of its own, or all three
  // behind one (the filter's pass then takes the flip-flops' at once).
  const auto netlist_text = [](bool one_filter) {
    std::string text =
        "input clk clrn\noutput q0 q1 q2\ndelay k0 = clk delay 200\nfilter c0 = k0 delay 0 30 20\n";
    if (!one_filter)
      text +=
          "delay k1 = clk delay 200\nfilter c1 = k1 delay 0 30 20\n"
          "delay k2 = clk delay 200\nfilter c2 = k2 delay 0 30 20\n";
    text +=
        "not n0 = q0 delay 25\nxor x1 = q0 q1 delay 25\nand a1 = q0 q1 delay 10\nxor x2 = a1 q2 delay 25\n";
    for (const char* flip_flop :
         {"q0 = n0 c0", one_filter ? "q1 = x1 c0" : "q1 = x1 c1", one_filter ? "q2 = x2 c0" : "q2 = x2 c2"}) {
      const std::string q(flip_flop, 2);
      text += std::string("dff ") + flip_flop + " clrn vcc | " + q + "~d " + q + "~clk " + q + "~clrn " + q +
              "~prn delay 15 40 20 4 6 60\n";
    }
    return text;
  };
  const struct {
    const char* what;
    bool forced;
    bool checks;
    bool one_filter;
  } cases[] = {
      {"clocks with short pulses", false, false, false},
      {"a value forced on Q and on a gate of its feedback", true, false, false},
      {"the set-up and hold checks on", false, true, false},
      {"one filtered clock for all", false, false, true},
      {"one filtered clock for all, a value forced", true, false, true},
  };
  std::uint32_t seed = 3148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  // A batch run's steps between its turns, by round.
  const int batch_steps[] = {1000, 5, 2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int transitions = 0, pulses = 0, setup_hold = 0;
    std::uint64_t falls_landed = 0;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      netlist(netlist_text(c.one_filter));
      // Clock levels mostly of 8 to 20 ns; now and then a pulse under the
      // filters' limits (0.5 to 2.4 ns) or an unknown level.  The clear is
      // low now and then, from 30 ns on.
      wave clk, clrn;
      for (sim_time t = 0; t < 6000;) {
        const std::uint32_t pick = next() % 24;
        const sim_time length = std::min<sim_time>(pick < 2 ? 5 + next() % 20 : 80 + next() % 120, 6000 - t);
        clk.push_back({length, pick == 2 ? 2 : static_cast<int>(clk.size() & 1)});
        t += length;
      }
      for (sim_time t = 0; t < 6000;) {
        const sim_time length = std::min<sim_time>(300 + next() % 900, 6000 - t);
        clrn.push_back({length, clrn.empty() || next() % 5 != 0 ? 1 : 0});
        t += length;
      }
      const std::vector<channel> channels = {{"clk", SCA_INPUT, clk},
                                             {"clrn", SCA_INPUT, clrn},
                                             {"q0", SCA_OUTPUT, {}},
                                             {"q1", SCA_OUTPUT, {}},
                                             {"q2", SCA_OUTPUT, {}}};
      // The loop in a window's run, the loop in a batch run, the models.
      std::string q[3], q1[3];
      std::vector<std::string> said[3];
      for (int side = 0; side < 3; ++side) {
        SCOPED_TRACE(side == 0 ? "window run" : side == 1 ? "batch run" : "models");
        const bool models = side == 2;
        sim_batch_run = side == 1;
        sim_set_batch_steps_per_yield(batch_steps[round]);
        stimuli(6000, channels);
        start();
        if (c.forced) {
          EXPECT_EQ(sim_initialize_node("q1", "1"), SIM_OK);
          EXPECT_EQ(sim_initialize_node("n0", "0"), SIM_OK);
        }
        sim_set_setup_hold_detection(c.checks ? 1 : 0);
        sim_models_only = models;
        const std::size_t before = shell_.rec.window.size();
        const std::uint64_t landed = sim_kept_falls_landed();
        EXPECT_EQ(run(), SIM_OK);
        sim_models_only = 0;
        falls_landed += sim_kept_falls_landed() - landed;
        if (side != 1) EXPECT_EQ(sim_kept_falls_landed(), landed);
        // The loop shares the clocks' delays, then their filters (two of
        // each out of fan-outs); each device alone shares nothing.
        EXPECT_EQ(sim_shared_device_count(), models || c.one_filter ? 0u : 4u);
        q1[side] = text(output("q1"));
        q[side] = text(output("q0")) + " | " + q1[side] + " | " + text(output("q2"));
        said[side] = texts_since(before);
        sim_terminate();
        sim_batch_run = 0;
        sim_set_batch_steps_per_yield(1);
      }
      for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(q[side], q[2]) << side;
        EXPECT_EQ(said[side], said[2]) << side;
      }
      transitions += static_cast<int>(std::count(q[0].begin(), q[0].end(), '@'));
      for (const std::string& m : said[0]) {
        if (contains(m, "time violation at time") && contains(m, "on node c")) ++pulses;
        if (contains(m, "Set-up time violation") || contains(m, "Hold time violation")) ++setup_hold;
      }
      // The forced value holds Q at 1 until the first clock edge; without it
      // the flip-flops of their own clocks start at 0.
      if (c.forced || !c.one_filter) EXPECT_EQ(q1[0].rfind(c.forced ? "1@0" : "0@0", 0), 0u) << q1[0];
    }
    EXPECT_GT(transitions, c.one_filter ? 30 : 60);
    EXPECT_GT(pulses, 0);
    if (c.checks) EXPECT_GT(setup_hold, 0);
    // The flip-flops of one filtered clock (their own filters shared into
    // one) land in turn, unless the checks hand them to their models.
    if (!c.checks)
      EXPECT_GT(falls_landed, 10u);
    else
      EXPECT_EQ(falls_landed, 0u);
  }
}

// A batch run's loop keeps the fall of one filtered clock off the queue
// where its flip-flops' copies would land in a step of their own, and lands
// it before the next step as that step would have; where an event joins
// the copies' time, they are queued first in its header.  Falls with clear
// and preset low (the flip-flops report both at the fall's time), with the
// copies of clear and preset landing at the copies' time, and the run's end
// just after a fall give the window run's and the models' outputs,
// messages and closing lines.
TEST_F(TimingTest, ABatchRunLandsAClockFallItKeptOffTheQueueAsItsOwnStepWould) {
  // A fall of clk at t reaches the copies at t + 215 (the delay's 200, the
  // copies' 15); preset's copies follow prn by 4, clear's clrn by 6 (q0)
  // and 3 (q1, q2).
  std::string design = "input clk clrn prn\noutput q0 q1 q2\ndelay k = clk delay 200\nfilter c = k delay 0 30 20\n"
                       "not n0 = q0 delay 25\nxor x1 = q0 q1 delay 25\nxor x2 = q1 q2 delay 25\n";
  for (const char* flip_flop : {"q0 = n0", "q1 = x1", "q2 = x2"}) {
    const std::string q(flip_flop, 2);
    design += std::string("dff ") + flip_flop + " c clrn prn | " + q + "~d " + q + "~clk " + q + "~clrn " + q +
              "~prn delay 15 40 20 4 " + (q == "q0" ? "6" : "3") + " 60\n";
  }
  const struct {
    const char* what;
    std::vector<sim_time> clrn, prn;  // the times each toggles, from 1
    sim_time end;
  } cases[] = {
      {"clear and preset low at falls", {3300, 4500}, {3400, 4400}, 8000},
      {"clear's and preset's copies landing with the fall's", {5209, 5700}, {5211, 5600}, 8000},
      {"clear alone landing with the fall's, then rising", {2209, 2215, 4215}, {}, 8000},
      // The three report at the fall's time, the one whose copy joined it first.
      {"one flip-flop's clear copy landing with the fall's, preset low", {5209, 5700}, {5100, 5600}, 8000},
      {"the end just after a fall's landing", {}, {}, 5216},
      {"the end at a fall's landing", {}, {}, 5215},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<channel> channels = {{"clk", SCA_INPUT, clock(500, c.end)},
                                           {"clrn", SCA_INPUT, steps(1, c.clrn, c.end)},
                                           {"prn", SCA_INPUT, steps(1, c.prn, c.end)},
                                           {"q0", SCA_OUTPUT, {}},
                                           {"q1", SCA_OUTPUT, {}},
                                           {"q2", SCA_OUTPUT, {}}};
    // The window run, the batch run given its turns every 1000 steps and
    // every 3, the models.
    std::string q[4], closing[4];
    std::vector<std::string> said[4];
    std::uint64_t falls_landed = 0;
    for (int side = 0; side < 4; ++side) {
      SCOPED_TRACE("side " + std::to_string(side));
      sim_batch_run = side == 1 || side == 2;
      sim_set_batch_steps_per_yield(side == 1 ? 1000 : 3);
      netlist(design);
      stimuli(c.end, channels);
      start();
      sim_models_only = side == 3;
      const std::size_t before = shell_.rec.window.size();
      const std::uint64_t landed = sim_kept_falls_landed();
      EXPECT_EQ(run(), SIM_OK);
      sim_models_only = 0;
      if (sim_batch_run)
        falls_landed += sim_kept_falls_landed() - landed;
      else
        EXPECT_EQ(sim_kept_falls_landed(), landed);
      q[side] = text(output("q0")) + " | " + text(output("q1")) + " | " + text(output("q2"));
      said[side] = texts_since(before);
      sim_terminate();
      sim_batch_run = 0;
      sim_set_batch_steps_per_yield(1);
      const std::string hst = history();
      for (std::size_t at = 0, end = 0; at < hst.size(); at = end + 1) {
        end = std::min(hst.find('\n', at), hst.size());
        const std::string line = hst.substr(at, end - at);
        if (contains(line, "stabilized at") || contains(line, "ended at")) closing[side] += line + "\n";
      }
    }
    for (int side = 0; side < 3; ++side) {
      EXPECT_EQ(q[side], q[3]) << side;
      EXPECT_EQ(said[side], said[3]) << side;
      EXPECT_EQ(closing[side], closing[3]) << side;
    }
    EXPECT_GT(falls_landed, 2u);
    EXPECT_NE(closing[3], "");
  }
}

namespace {

// Random stimuli for the inputs of a netlist whose output is y, to 400 ns:
// mostly 0 and 1, now X and now Z one pick in `odds` each, pulses from
// 0.1 ns up; and y's output channel.
template <typename Next>
std::vector<channel> random_inputs(const std::vector<std::string>& inputs, std::uint32_t odds, Next& next) {
  std::vector<channel> channels;
  for (const std::string& i : inputs) {
    wave w;
    for (sim_time t = 0; t < 4000;) {
      const sim_time length = std::min<sim_time>(1 + next() % 80, 4000 - t);
      const std::uint32_t pick = next() % odds;
      w.push_back({length, pick == 0 ? 2 : pick == 1 ? 3 : static_cast<int>(pick & 1)});
      t += length;
    }
    channels.push_back({i, SCA_INPUT, w});
  }
  channels.push_back({"y", SCA_OUTPUT, {}});
  return channels;
}

// The event loop evaluates the gates, delays, pulse filters, tristate
// buffers, rise/fall delays and wired ANDs itself, from its own table of
// the devices; sim_models_only hands every device to its model instead.  On
// random stimuli (unknown and high-impedance levels, pulses shorter than
// the delays) both ways give the same outputs and the same messages, for
// each kind alone, in chains and in loops through their own outputs.

TEST_F(TimingTest, DevicesGiveTheSameOutputsAndMessagesThroughTheLoopAndThroughTheirModels) {
  const struct {
    const char* what;
    std::string description;
    std::vector<std::string> inputs;
    // The devices shared, taken out of fan-outs.
    std::size_t shared = 0;
  } cases[] = {
      {"plain gates",
       "and g1 = a b c delay 7\nnand g2 = a b delay 3\nor g3 = b c delay 5\nnor g4 = a c delay 0\n"
       "xor g5 = g1 g3 delay 4\nxnor g6 = g2 g4 delay 2\nnot g7 = g5 delay 6\ndelay g8 = c delay 9\n"
       "wire g9 = g8\nand y = g6 g7 g9 a delay 1\n",
       {"a", "b", "c"}},
      {"a ring of gates", "nand n1 = a y delay 12\nnot n2 = n1 delay 7\nor y = n2 b delay 5\n", {"a", "b"}},
      {"pulse filters",
       "filter f1 = a delay 0 30 20\nfilter f2 = b delay 0 0 0\nand y = f1 f2 delay 4\n",
       {"a", "b"}},
      {"tristate buffers",
       "tri t1 = a e | a~ e~ delay 10 5 3 20\ntri t2 = b e | b~ e2~ delay 0 0 0 6\n"
       "wand y = t1 t2 delay 3\n",
       {"a", "b", "e"}},
      {"tristate buffers without pre-delays",
       "tri t1 = a e | a~ e~ delay 0 0 0 0\nnot n = t1 delay 5\ntri y = n b | n~ b~ delay 4 0 8 2\n",
       {"a", "b", "e"}},
      {"rise/fall delays",
       "rfdly r1 = a | a~ delay 30 10\nrfdly r2 = b | b~ delay 0 25\nrfdly r3 = r1 | r1~ delay 7 0\n"
       "xor y = r2 r3 delay 2\n",
       {"a", "b"}},
      {"a ring through a rise/fall delay",
       "rfdly r = n | n~ delay 15 9\nnand n = a r delay 6\nand y = r b delay 1\n",
       {"a", "b"}},
      // The loop takes delays of one node and one delay side by side in its
      // fan-out as a run, up to another device or another delay.
      {"delays side by side on one node",
       "delay d1 = a delay 5\ndelay d2 = a delay 5\nnot n = a delay 2\ndelay d3 = a delay 5\n"
       "delay d4 = a delay 5\ndelay d5 = a delay 8\ndelay d6 = a delay 5\ndelay e1 = b delay 0\n"
       "delay e2 = b delay 0\ndelay e3 = b delay 0\nxor x1 = d1 d2 delay 1\nxor x2 = d3 d4 delay 1\n"
       "xor x3 = d5 d6 delay 1\nand x4 = e1 e3 n delay 1\nwand w = d2 e2 delay 1\nor y = x1 x2 x3 x4 w delay 1\n",
       {"a", "b"},
       1},
      // Pulse filters whose inputs change together come one after the other
      // in the active list, which the loop takes in turn.
      {"pulse filters side by side",
       "delay d1 = a delay 5\ndelay d2 = a delay 5\ndelay d3 = a delay 5\nfilter f1 = d1 delay 0 30 20\n"
       "filter f2 = d2 delay 0 0 0\nfilter f3 = d3 delay 0 12 40\nfilter f4 = b delay 0 25 25\n"
       "xor x = f1 f2 delay 1\nor y = x f3 f4 delay 2\n",
       {"a", "b"},
       2},
      // A pass whose every event is on the input of a pulse filter read by
      // it alone is evaluated as the filters the active list would hold,
      // the last event's first: filters that report in the same pass.
      {"delays of one node into pulse filters that report together",
       "delay d1 = a delay 5\ndelay d2 = a delay 5\ndelay d3 = a delay 5\nfilter f1 = d1 delay 0 30 30\n"
       "filter f2 = d2 delay 0 30 30\nfilter f3 = d3 delay 0 30 30\nfilter f4 = b delay 0 30 30\n"
       "xor x = f1 f2 delay 1\nor y = x f3 f4 delay 2\n",
       {"a", "b"},
       4},
      // A filter's input changing twice in one pass (two delayed results of
      // one time), or in two passes of a time: the pass is taken as any
      // other from that event on.
      {"a pulse filter's input changing twice at one time",
       "not n = a delay 0\nxor g = a n delay 0\ndelay k = g delay 5\nfilter f = k delay 0 30 20\n"
       "xor h = b n delay 0\nfilter f2 = h delay 0 25 25\ndelay k2 = b delay 5\nfilter f3 = k2 delay 0 25 25\n"
       "or y = f f2 f3 delay 1\n",
       {"a", "b"}},
      // The same for a timing DFF read alone by the nodes of a pass; two
      // of its copies landing in one pass (its data's and its clock's, of
      // one input) take the pass as any other, the DFF evaluated once, its
      // clear and preset held low now and then reported once.
      {"a flip-flop whose copies land together",
       "not n = a delay 0\ndff q = a n c c | a~ n~ c~ e~ delay 10 0 0 0 0 30\nor y = q b delay 1\n",
       {"a", "b", "c"}},
      // Flip-flops of one filtered clock: a copy landing in an earlier pass
      // of the clock's time (the clock's filter evaluated then) runs the
      // core again at the clock's change, its clear and preset held low
      // reported again.
      {"flip-flops of one filtered clock, a copy landing in an earlier pass",
       "filter k = a delay 0 30 20\ndff q1 = b k c e | b1~ k1~ c1~ e1~ delay 10 0 0 0 0 30\n"
       "dff q2 = b k c e | b2~ k2~ c2~ e2~ delay 10 0 0 0 0 30\nxor y = q1 q2 delay 1\n",
       {"a", "b", "c", "e"}},
      // Delays of one node side by side with the same delay are taken as
      // one delay and one node: runs broken by another delay or another
      // device; readers of two members; members into pulse filters; delays
      // of members, themselves shared; a member no device reads; a member
      // read by a wired AND, never shared.
      {"delays side by side, shared",
       "delay ~u = a delay 5\ndelay ~d1 = a delay 5\ndelay ~d2 = a delay 5\ndelay ~d3 = a delay 5\n"
       "not n = a delay 2\ndelay ~d4 = a delay 5\ndelay ~d5 = a delay 5\ndelay d6 = a delay 5\n"
       "delay ~d7 = a delay 5\ndelay ~d8 = a delay 5\ndelay ~d9 = a delay 7\n"
       "xor x1 = ~d1 ~d2 delay 1\nfilter f1 = ~d3 delay 0 30 20\nfilter f2 = ~d4 delay 0 30 20\n"
       "and x2 = ~d5 d6 ~d7 delay 1\nor x3 = ~d8 ~d9 delay 0\n"
       "delay ~e1 = b delay 3\ndelay ~e2 = b delay 3\ndelay ~e3 = b delay 3\n"
       "delay ~g1 = ~e1 delay 2\ndelay ~g2 = ~e1 delay 2\ndelay ~g3 = ~e2 delay 2\ndelay ~g4 = ~e2 delay 2\n"
       "xor x4 = ~g1 ~g4 delay 1\nnor x5 = ~g2 ~g3 delay 0\nwand w = ~e3 c delay 1\n"
       "or y = x1 f1 f2 x2 x3 x4 x5 w n delay 1\n",
       {"a", "b", "c"},
       9},
      // Pulse filters that reported alike behind shared delays are shared in
      // turn: one report for each.
      {"pulse filters behind shared delays, shared",
       "delay ~k1 = a delay 20\ndelay ~k2 = a delay 20\ndelay ~k3 = a delay 20\n"
       "filter c1 = ~k1 delay 0 30 20\nfilter c2 = ~k2 delay 0 30 20\nfilter c3 = ~k3 delay 0 30 20\n"
       "xor x = c1 c2 delay 1\nand y = x c3 b delay 2\n",
       {"a", "b"},
       4},
      {"wired ANDs in contention",
       "tri t1 = a e | a~ e~ delay 5 2 2 4\ntri t2 = b f | b~ f~ delay 3 4 1 6\nwand w = t1 t2 c delay 2\n"
       "or y = w c delay 1\n",
       {"a", "b", "c", "e", "f"}},
  };
  std::uint32_t seed = 1148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int transitions = 0;
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      std::string header = "input";
      for (const std::string& i : c.inputs) header += " " + i;
      netlist(header + "\noutput y\n" + c.description);
      const std::vector<channel> channels = random_inputs(c.inputs, 20, next);
      std::string y[2];
      std::vector<std::string> said[2];
      for (int models = 0; models < 2; ++models) {
        stimuli(4000, channels);
        start();
        sim_models_only = models;
        // The window's messages of this run (the boxes are listed apart).
        const std::size_t before = shell_.rec.window.size();
        EXPECT_EQ(run(), SIM_OK);
        sim_models_only = 0;
        // What sharing took out of fan-outs (nothing when each device runs alone).
        EXPECT_EQ(sim_shared_device_count(), models ? 0u : c.shared);
        y[models] = text(output("y"));
        said[models] = texts_since(before);
        sim_terminate();
      }
      EXPECT_EQ(y[0], y[1]);
      EXPECT_EQ(said[0], said[1]);
      transitions += static_cast<int>(std::count(y[0].begin(), y[0].end(), '@'));
    }
  }
  // The stimuli reach the outputs: the outputs change often.
  EXPECT_GT(transitions, 400);
}

// What changes one member of shared devices alone while a run is paused
// undoes the sharing first, each member given its device, its node and
// its queued events back: turning the debug dumps on (they show every event
// and active device) or giving one member a value by its name.  From there
// on the dumps, the outputs and the messages are those of a run that never
// shared (its models').
// Three delays of a shared, then their filters; a run of them pauses at
// 100.5 ns with events of the delays pending.
constexpr const char* kSharedInAPause =
    "input a b\noutput y\ndelay ~d1 = a delay 95\ndelay ~d2 = a delay 95\ndelay ~d3 = a delay 95\n"
    "filter c1 = ~d1 delay 0 30 20\nfilter c2 = ~d2 delay 0 30 20\nfilter c3 = ~d3 delay 0 30 20\n"
    "xor x = c1 b delay 10\nand g = c2 c3 delay 5\nor y = x g delay 3\n";

int add_pause_at_100_5ns() {
  static const std::uint16_t at[3] = {1005, 0, 0};
  const char* const names[] = {".TIME"};
  const int ops[] = {SIM_BREAK_GREATER_EQUAL};
  const void* const values[] = {at};
  const int radixes[] = {SCA_HEX};
  return sim_add_breakpoint("mid", 1, names, ops, values, radixes);
}

// The loop keeps, for each AND, NAND, OR and NOR of three inputs or more,
// counts of its inputs at its controlling level and at neither level, moved
// by each event on an input, and leaves off the active list a gate whose
// level would not change.  On random stimuli (unknown and high-impedance
// levels, pulses shorter than the delays) the outputs and messages are the
// models': inputs that change together in one pass (a gate left off at one
// and needed at a later one, first or last in the fan-out), a node on two
// pins of a gate, rings through the gates, shared delays into them, and a
// value given to an input in a pause.
TEST_F(TimingTest, CountedGatesGiveTheSameOutputsAndMessagesAsTheirModels) {
  const struct {
    const char* what;
    std::string description;
    std::vector<std::string> inputs;
    // A node given a value at 100.5 ns ("" for none).
    const char* given = "";
    const char* value = "";
  } cases[] = {
      {"wide gates of each kind",
       "and g1 = a b c d delay 3\nnand g2 = a b c delay 0\nor g3 = b c d delay 2\nnor g4 = a c d e delay 1\n"
       "and g5 = a b c d e delay 4\nxor x1 = g1 g2 delay 1\nxor x2 = g3 g4 delay 1\nxor x3 = x1 g5 delay 1\n"
       "xor y = x2 x3 delay 1\n",
       {"a", "b", "c", "d", "e"}},
      // The three copies of a change come in one pass: a gate stays at
      // its first, changes at its last; read first and last in a fan-out.
      {"inputs that change in one pass",
       "not n1 = a delay 4\nand g1 = n1 n2 n3 b delay 2\nnot n2 = a delay 4\nor g2 = n3 n2 n1 delay 0\n"
       "not n3 = a delay 4\nnor g3 = n1 n2 n3 c delay 1\nnand g4 = n2 n3 n1 delay 3\nxor x1 = g1 g2 delay 1\n"
       "xor x2 = g3 g4 delay 1\nxor y = x1 x2 delay 1\n",
       {"a", "b", "c"}},
      {"a node on two pins of a gate",
       "and g1 = a a b delay 2\nnor g2 = b c c delay 0\nor g3 = a b a c delay 1\nxor x = g1 g2 delay 1\n"
       "xor y = x g3 delay 1\n",
       {"a", "b", "c"}},
      {"a ring through wide gates",
       "and g1 = a b g2 delay 5\nor g2 = g1 c b delay 4\nnand g3 = g2 a c delay 0\nxor y = g3 g1 delay 1\n",
       {"a", "b", "c"}},
      {"a gate reading its own output",
       "or g = a b g delay 3\nnand h = g c a delay 2\nxor y = h b delay 1\n",
       {"a", "b", "c"}},
      {"shared delays into wide gates",
       "delay ~d1 = a delay 5\ndelay ~d2 = a delay 5\ndelay ~d3 = a delay 5\nand g1 = ~d1 ~d2 b delay 1\n"
       "nor g2 = ~d3 ~d2 c delay 2\nor g3 = ~d1 ~d3 b c delay 0\nxor x = g1 g2 delay 1\nxor y = x g3 delay "
       "1\n",
       {"a", "b", "c"}},
      {"a value given to an input in a pause",
       "not n1 = a delay 4\nnot n2 = b delay 2\nand g1 = n1 n2 c delay 3\nor g2 = n2 n1 c delay 1\n"
       "xor y = g1 g2 delay 1\n",
       {"a", "b", "c"},
       "n1",
       "1"},
  };
  std::uint32_t seed = 11148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int transitions = 0;
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      std::string header = "input";
      for (const std::string& i : c.inputs) header += " " + i;
      netlist(header + "\noutput y\n" + c.description);
      const std::vector<channel> channels = random_inputs(c.inputs, 16, next);
      std::string y[2];
      std::vector<std::string> said[2];
      for (int models = 0; models < 2; ++models) {
        stimuli(4000, channels);
        start();
        sim_models_only = models;
        const std::size_t before = shell_.rec.window.size();
        if (*c.given != '\0') {
          ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
          EXPECT_EQ(run(), SIM_OK);
          ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
          EXPECT_EQ(sim_initialize_node(c.given, c.value), SIM_OK);
          for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
        } else {
          EXPECT_EQ(run(), SIM_OK);
        }
        sim_models_only = 0;
        y[models] = text(output("y"));
        said[models] = texts_since(before);
        sim_terminate();
      }
      EXPECT_EQ(y[0], y[1]);
      EXPECT_EQ(said[0], said[1]);
      transitions += static_cast<int>(std::count(y[0].begin(), y[0].end(), '@'));
    }
  }
  // The stimuli reach the outputs: the outputs change often.
  EXPECT_GT(transitions, 400);
}

TEST_F(TimingTest, ChangesToOneSharedMemberInAPauseUndoTheSharingAndItsQueuedEvents) {
  netlist(kSharedInAPause);
  const struct {
    const char* what;
    bool dumps;
  } cases[] = {{"the debug dumps turned on", true}, {"a value given to c2 by its name", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string y[2], dumps[2];
    std::vector<std::string> said[2];
    bool shared_at_pause[2] = {}, shared_at_end[2] = {};
    for (int models = 0; models < 2; ++models) {
      SCOPED_TRACE(models ? "models" : "loop");
      std::filesystem::remove(file("top.SDF"));
      stimuli(3000,
              {{"a", SCA_INPUT, clock(37, 3000)}, {"b", SCA_INPUT, clock(110, 3000)}, {"y", SCA_OUTPUT, {}}});
      start();
      sim_models_only = models;
      ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
      const std::size_t before = shell_.rec.window.size();
      EXPECT_EQ(run(), SIM_OK);
      ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
      shared_at_pause[models] = sim_devices_shared();
      if (c.dumps) {
        sim_debug_mode = 1;
        sim_debug_options = SIM_DEBUG_EVENT_HEADER | SIM_DEBUG_EVENT_QUEUE | SIM_DEBUG_ACTIVE_DEVICES;
      } else {
        EXPECT_EQ(sim_initialize_node("c2", "0"), SIM_OK);
      }
      for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
      sim_debug_options = 0;
      sim_models_only = 0;
      shared_at_end[models] = sim_devices_shared();
      if (std::filesystem::exists(file("top.SDF"))) dumps[models] = qls_test::read_file(file("top.SDF"));
      y[models] = text(output("y"));
      said[models] = texts_since(before);
      sim_terminate();
    }
    EXPECT_TRUE(shared_at_pause[0]);
    EXPECT_FALSE(shared_at_end[0]);
    EXPECT_FALSE(shared_at_pause[1]);
    EXPECT_EQ(dumps[0].size() > 1000u, c.dumps);
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(y[0], y[1]);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_GT(std::count(y[0].begin(), y[0].end(), '@'), 20);
  }
}

// A value given by name in a pause to a flip-flop's data, or to its clock's
// delayed copy, leaves the copy and its input apart, which the flip-flop's
// stage finds at its next evaluation: the loop, which otherwise follows
// only the clock of flip-flops whose clock changed, looks at every input
// again after the pause.  The outputs and messages are those of the
// models', and the value changes the outputs.
TEST_F(TimingTest, AValueGivenInAPauseToAFlipFlopsDataOrClockCopyActsAsInItsModels) {
  netlist(
      "input clk d clrn\noutput q1 q2\ndelay k = clk delay 20\nfilter c = k delay 0 30 20\n"
      "dff q1 = d c clrn vcc | q1~d q1~clk q1~clrn q1~prn delay 15 0 0 4 6 60\n"
      "dff q2 = x c clrn vcc | q2~d q2~clk q2~clrn q2~prn delay 15 0 0 4 6 60\n"
      "xor x = q1 q2 delay 25\n");
  const struct {
    const char* what;
    const char* node;
    const char* value;
  } cases[] = {
      {"a gate's output, a flip-flop's data", "x", "1"},
      {"a flip-flop's clock copy", "q2~clk", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string q[3];
    std::vector<std::string> said[3];
    // The loop, the models, then the loop with no value given.
    for (int run_kind = 0; run_kind < 3; ++run_kind) {
      stimuli(6000, {{"clk", SCA_INPUT, clock(150, 6000)},
                     {"d", SCA_INPUT, clock(190, 6000)},
                     {"clrn", SCA_INPUT, steps(0, {40}, 6000)},
                     {"q1", SCA_OUTPUT, {}},
                     {"q2", SCA_OUTPUT, {}}});
      start();
      sim_models_only = run_kind == 1;
      ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
      const std::size_t before = shell_.rec.window.size();
      EXPECT_EQ(run(), SIM_OK);
      ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
      if (run_kind != 2) EXPECT_EQ(sim_initialize_node(c.node, c.value), SIM_OK);
      for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
      sim_models_only = 0;
      q[run_kind] = text(output("q1")) + " | " + text(output("q2"));
      said[run_kind] = texts_since(before);
      sim_terminate();
    }
    EXPECT_EQ(q[0], q[1]);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_NE(q[0], q[2]);
  }
}

// The models taking over in a pause read the shared nodes as the loop
// did, the sharing kept: the outputs and messages are those of a run of
// the models alone, which never shared.
TEST_F(TimingTest, TheModelsTakingOverInAPauseKeepTheSharing) {
  netlist(kSharedInAPause);
  std::string y[2];
  std::vector<std::string> said[2];
  for (int alone = 0; alone < 2; ++alone) {
    SCOPED_TRACE(alone ? "models alone" : "loop, then models");
    stimuli(3000,
            {{"a", SCA_INPUT, clock(37, 3000)}, {"b", SCA_INPUT, clock(110, 3000)}, {"y", SCA_OUTPUT, {}}});
    start();
    sim_models_only = alone;
    ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
    const std::size_t before = shell_.rec.window.size();
    EXPECT_EQ(run(), SIM_OK);
    ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
    EXPECT_EQ(sim_shared_device_count(), alone ? 0u : 4u);
    sim_models_only = 1;
    for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
    sim_models_only = 0;
    EXPECT_EQ(sim_devices_shared(), alone == 0);
    y[alone] = text(output("y"));
    said[alone] = texts_since(before);
    sim_terminate();
  }
  EXPECT_EQ(y[0], y[1]);
  EXPECT_EQ(said[0], said[1]);
  EXPECT_GT(std::count(y[0].begin(), y[0].end(), '@'), 20);
}

// A pass of a run applies its events and evaluates the devices they feed
// in one function; with the debug dumps on, the two run apart, the active
// devices dumped between them.  On random stimuli both give the same
// outputs and messages, for netlists whose time points take several passes
// (gates of no delay, pulse filters, a ring of no delay that oscillates
// within its time point), gates fed by many changing nodes at once, and a
// flip-flop whose copies and Q change at the time of its inputs.
TEST_F(TimingTest, APassGivesTheSameResultsAppliedAndEvaluatedTogetherOrApart) {
  const struct {
    const char* what;
    std::string description;
    std::vector<std::string> inputs;
    sim_time end;
  } cases[] = {
      {"a chain of no delays",
       "not n1 = a delay 0\nand n2 = n1 b delay 0\nfilter f = n2 delay 0 25 15\nor y = f a delay 0\n",
       {"a", "b"},
       3000},
      {"gates fed by every input",
       "and g1 = a b c delay 3\nor g2 = a b c delay 3\nxor g3 = a b delay 0\nnand g4 = c g3 delay 0\n"
       "nor y = g1 g2 g4 delay 2\n",
       {"a", "b", "c"},
       3000},
      // Each oscillation runs its time point to the passes' limit: a short run.
      {"a ring of no delay", "nand n = a y delay 0\nfilter y = n delay 0 0 0\n", {"a"}, 300},
      {"a flip-flop of no delays but its clear's and preset's",
       "dff q = d clk clrn prn | d~ clk~ clrn~ prn~ delay 0 0 0 4 6 0\nnot n = q delay 0\n"
       "xor y = n d delay 0\n",
       {"d", "clk", "clrn", "prn"},
       3000},
  };
  std::uint32_t seed = 2148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int transitions = 0;
  for (const auto& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      std::string header = "input";
      for (const std::string& i : c.inputs) header += " " + i;
      netlist(header + "\noutput y\n" + c.description);
      std::vector<channel> channels;
      for (const std::string& i : c.inputs) {
        const bool control = i == "clrn" || i == "prn";
        wave w;
        for (sim_time t = 0; t < c.end;) {
          const sim_time length = std::min<sim_time>(1 + next() % 70, c.end - t);
          const std::uint32_t pick = next() % 16;
          w.push_back({length, pick == 0 ? 2 : control ? (pick < 3 ? 0 : 1) : static_cast<int>(pick & 1)});
          t += length;
        }
        channels.push_back({i, SCA_INPUT, w});
      }
      channels.push_back({"y", SCA_OUTPUT, {}});
      std::string y[2];
      std::vector<std::string> said[2];
      for (int apart = 0; apart < 2; ++apart) {
        std::filesystem::remove(file("top.SDF"));
        stimuli(c.end, channels);
        start();
        sim_debug_mode = 1;
        sim_debug_options = apart ? SIM_DEBUG_ACTIVE_DEVICES : 0;
        const std::size_t before = shell_.rec.window.size();
        EXPECT_EQ(run(), SIM_OK);
        sim_debug_options = 0;
        // The dumps show that the devices were evaluated apart.
        EXPECT_EQ(std::filesystem::exists(file("top.SDF")), apart == 1);
        y[apart] = text(output("y"));
        said[apart] = texts_since(before);
        sim_terminate();
      }
      EXPECT_EQ(y[0], y[1]);
      EXPECT_EQ(said[0], said[1]);
      transitions += static_cast<int>(std::count(y[0].begin(), y[0].end(), '@'));
    }
  }
  EXPECT_GT(transitions, 100);
}

// A clock read by flip-flops alone, its copies all of one delay: the copies
// one clock change moves are queued and landed for the whole fan-out at
// once.  Each copy must change on its own node, at the clock's change plus
// its delay, and each flip-flop load its own data, as the models give them;
// also after a value given in a pause to one copy, heading it for the
// clock's next level already: that copy misses the clock's next change,
// the others take it, and the copies are queued together again after it.
TEST_F(TimingTest, AClocksCopiesLandOnTheirOwnFlipFlopsAtTheClocksTimePlusTheirDelay) {
  constexpr int kFlipFlops = 5;
  const auto netlist_text = [](bool filtered) {
    std::string text = "input clk clrn d0 d1 d2 d3 d4\noutput q0 q1 q2 q3 q4\n";
    if (filtered) text += "delay k = clk delay 20\nfilter c = k delay 0 30 20\n";
    for (int i = 0; i < kFlipFlops; ++i) {
      const std::string q = "q" + std::to_string(i);
      text += "dff " + q + " = d" + std::to_string(i) + (filtered ? " c" : " clk") + " clrn vcc | " + q +
              "~d " + q + "~clk " + q + "~clrn " + q + "~prn delay 15 0 0 4 6 60\n";
    }
    return text;
  };
  const struct {
    const char* what;
    bool filtered;
    const char* forced;  // a copy given 1 in a pause at 100.5 ns, while the clock is low
    // The first clock copy's first rising edges: the clock's at 15 and 45
    // ns, after the filter's 2.0 ns when filtered, and the copy's 1.5 ns.
    const char* first_rises;
  } cases[] = {
      {"the clock straight from its pin", false, nullptr, "0@0 1@165 0@315 1@465"},
      {"the clock through a delay and a filter", true, nullptr, "0@0 1@185 0@335 1@485"},
      {"q2's copy heading for 1 already", false, "q2~clk", "0@0 1@165 0@315 1@465"},
      {"q4's copy heading for 1 already", true, "q4~clk", "0@0 1@185 0@335 1@485"},
      {"q0's copy heading for 1 already", true, "q0~clk", "0@0 1@185 0@335 1@485"},
  };
  std::uint32_t seed = 1481;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    netlist(netlist_text(c.filtered));
    std::vector<channel> channels = {{"clk", SCA_INPUT, clock(150, 6000)},
                                     {"clrn", SCA_INPUT, steps(0, {40}, 6000)}};
    // Each flip-flop's own data, changing between the clock's edges.
    for (int i = 0; i < kFlipFlops; ++i) {
      wave d;
      for (sim_time t = 0; t < 6000; t += 300)
        d.push_back({std::min<sim_time>(300, 6000 - t), int(next() & 1)});
      channels.push_back({"d" + std::to_string(i), SCA_INPUT, d});
    }
    for (int i = 0; i < kFlipFlops; ++i) channels.push_back({"q" + std::to_string(i), SCA_OUTPUT, {}});
    for (int i = 0; i < kFlipFlops; ++i)
      channels.push_back({"q" + std::to_string(i) + "~clk", SCA_BURIED, {}});
    std::vector<std::string> waves[2];
    for (int models = 0; models < 2; ++models) {
      stimuli(6000, channels);
      start();
      sim_models_only = models;
      if (c.forced != nullptr) ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
      EXPECT_EQ(run(), SIM_OK);
      if (c.forced != nullptr) {
        ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
        EXPECT_EQ(sim_initialize_node(c.forced, "1"), SIM_OK);
        sim_delete_breakpoint("mid");
      }
      for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
      sim_models_only = 0;
      for (int i = 0; i < kFlipFlops; ++i) waves[models].push_back(text(output("q" + std::to_string(i))));
      for (int i = 0; i < kFlipFlops; ++i)
        waves[models].push_back(text(output("q" + std::to_string(i) + "~clk")));
      sim_terminate();
    }
    EXPECT_EQ(waves[0], waves[1]);
    // The data differ, so that a copy landing on another flip-flop shows.
    for (int i = 1; i < kFlipFlops; ++i) EXPECT_NE(waves[0][i], waves[0][0]);
    // Every copy follows each of the clock's 39 changes, but the one given
    // a value, which misses some.
    for (int i = 0; i < kFlipFlops; ++i) {
      const std::string& copy = waves[0][kFlipFlops + i];
      const bool forced = c.forced != nullptr && c.forced == "q" + std::to_string(i) + "~clk";
      EXPECT_EQ(copy.rfind(c.first_rises, 0), 0u) << copy;
      if (forced)
        EXPECT_LT(std::count(copy.begin(), copy.end(), '@'), 40) << copy;
      else
        EXPECT_EQ(std::count(copy.begin(), copy.end(), '@'), 40) << copy;
    }
  }
}

// An input of counted gates (ANDs, NANDs, ORs and NORs of three inputs or
// more, whose inputs' levels the loop counts) walks through every move
// between 0, 1, X and Z, one every 10 ns, while the gates' other inputs hold
// their non-controlling level: each gate's output follows it at the input's
// time plus the gate's own delay, in the loop as through the models.
TEST_F(TimingTest, CountedGatesFollowEveryMoveOfAnInputBetweenTheLevels) {
  // Every ordered pair of the four levels once, then 1, 0, 1 and 0, where
  // any count a move left wrong shows in every gate.
  const std::vector<int> walk = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0, 1, 0, 1, 0};
  constexpr sim_time kStep = 100;
  const sim_time end = kStep * static_cast<sim_time>(walk.size());
  const auto known = [](int l) { return l == 0 || l == 1; };
  const struct {
    const char* output;
    sim_time delay;
    bool inverted;
  } gates[] = {{"y1", 2, false}, {"y2", 3, true}, {"y3", 4, false}, {"y4", 5, true}};
  netlist(
      "input a h1 h2 l1 l2\noutput y1 y2 y3 y4\nand y1 = a h1 h2 delay 2\nnand y2 = h1 a h2 delay 3\n"
      "or y3 = l1 l2 a delay 4\nnor y4 = a l2 l1 delay 5\n");
  wave a;
  for (int l : walk) a.push_back({kStep, l});
  std::vector<channel> channels = {{"a", SCA_INPUT, a},
                                   {"h1", SCA_INPUT, {{end, 1}}},
                                   {"h2", SCA_INPUT, {{end, 1}}},
                                   {"l1", SCA_INPUT, {{end, 0}}},
                                   {"l2", SCA_INPUT, {{end, 0}}}};
  for (const auto& g : gates) channels.push_back({g.output, SCA_OUTPUT, {}});
  std::vector<std::string> waves[2];
  for (int models = 0; models < 2; ++models) {
    stimuli(end, channels);
    start();
    sim_models_only = models;
    EXPECT_EQ(run(), SIM_OK);
    sim_models_only = 0;
    for (const auto& g : gates) waves[models].push_back(text(output(g.output)));
    sim_terminate();
  }
  EXPECT_EQ(waves[0], waves[1]);
  for (std::size_t i = 0; i < std::size(gates); ++i) {
    const auto& g = gates[i];
    SCOPED_TRACE(g.output);
    // The output takes the first level as the circuit settles, at 0, and
    // changes only where the gate's level does.
    const auto level_of = [&](int input) { return known(input) ? input ^ static_cast<int>(g.inverted) : 2; };
    wave expected;
    int last = level_of(walk[0]);
    sim_time since = 0;
    for (std::size_t k = 1; k < walk.size(); ++k) {
      const int level = level_of(walk[k]);
      if (level == last) continue;
      const sim_time at = kStep * static_cast<sim_time>(k) + g.delay;
      expected.push_back({at - since, last});
      since = at;
      last = level;
    }
    expected.push_back({end - since, last});
    EXPECT_EQ(waves[0][i], text(expected));
  }
}

// An output pin is a tristate buffer into a wired AND of the pin's
// receiving side, undriven at Z, and the buffer's output: the loop takes
// the two as one device where the wired AND has no delay, the pin has no
// reader, and the buffer's output changes in one pass of a time at most
// (output and data delays not 0, enable delays not 0 or its enable held).
// On random stimuli (unknown and high-impedance levels, pulses shorter than
// the delays, enables that turn the pin to Z) the pin's waveform and the
// messages are the models', where the loop takes the chain and where a
// condition keeps it plain; and so are they across a pause with events of
// the chain on their way, the glitch check turned on in it or not.
TEST_F(TimingTest, OutputPinChainsGiveTheModelsResultsTakenAsOneDeviceOrNot) {
  const struct {
    const char* what;
    std::string description;
    std::vector<std::string> inputs;
    std::size_t taken;  // chains the loop takes as one device
    std::vector<std::string> outputs = {"y"};
  } cases[] = {
      {"a gate's output through an enable held at 1",
       "and g = a b delay 7\ntri ~t = g vcc | ~c ~ce delay 10 0 20 40\nwand y = ~r ~t delay 0\n", {"a", "b"}, 1},
      {"a flip-flop's output",
       "dff q = a b vcc vcc | ~q1 ~q2 ~q3 ~q4 delay 10 0 0 0 0 30\ntri ~t = q vcc | ~c ~ce delay 10 0 20 40\n"
       "wand y = ~t ~r delay 0\n",
       {"a", "b"},
       1},
      // Changes of the data every few nanoseconds are always on their way
      // through 40 ns at the pause.
      {"a long output delay", "tri ~t = a vcc | ~c ~ce delay 10 0 0 400\nwand y = ~r ~t delay 0\n", {"a"}, 1},
      {"stimuli on the data and the enable, both enable delays",
       "tri ~t = a e | ~c ~ce delay 10 5 3 20\nwand y = ~r ~t delay 0\n", {"a", "e"}, 1},
      {"an enable whose change to 0 follows at once",
       "tri ~t = a e | ~c ~ce delay 10 0 3 20\nwand y = ~r ~t delay 0\n", {"a", "e"}, 0},
      {"no data delay", "tri ~t = a vcc | ~c ~ce delay 0 0 0 20\nwand y = ~r ~t delay 0\n", {"a"}, 0},
      {"no output delay", "tri ~t = a vcc | ~c ~ce delay 10 0 0 0\nwand y = ~r ~t delay 0\n", {"a"}, 0},
      {"a wired AND with a delay", "tri ~t = a vcc | ~c ~ce delay 10 0 0 20\nwand y = ~r ~t delay 5\n", {"a"}, 0},
      {"a receiving side driven",
       "tri ~t = a vcc | ~c ~ce delay 10 0 0 20\nwand y = b ~t delay 0\n", {"a", "b"}, 0},
      {"a pin read by logic",
       "tri ~t = a vcc | ~c ~ce delay 10 0 0 20\nwand y = ~r ~t delay 0\nor z = y b delay 3\n",
       {"a", "b"},
       0,
       {"y", "z"}},
      {"two buffers on one pin",
       "tri ~t1 = a e | ~c1 ~ce1 delay 10 5 3 20\ntri ~t2 = b f | ~c2 ~ce2 delay 6 4 2 30\n"
       "wand y = ~r ~t1 ~t2 delay 0\n",
       {"a", "b", "e", "f"},
       0},
  };
  std::uint32_t seed = 21148;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  int transitions = 0;
  for (const auto& c : cases) {
    // Whole runs; paused at 100.5 ns and run on; and the glitch check turned on in the pause.
    for (int pause = 0; pause < 3; ++pause) {
      SCOPED_TRACE(std::string(c.what) + ", pause " + std::to_string(pause));
      std::string header = "input";
      for (const std::string& i : c.inputs) header += " " + i;
      header += "\noutput";
      for (const std::string& o : c.outputs) header += " " + o;
      netlist(header + "\n" + c.description);
      std::vector<channel> channels = random_inputs(c.inputs, 8, next);
      for (std::size_t o = 1; o < c.outputs.size(); ++o) channels.push_back({c.outputs[o], SCA_OUTPUT, {}});
      std::vector<std::string> y[2];
      std::vector<std::string> said[2];
      for (int models = 0; models < 2; ++models) {
        stimuli(4000, channels);
        start();
        sim_models_only = models;
        const std::size_t before = shell_.rec.window.size();
        if (pause != 0) {
          ASSERT_EQ(add_pause_at_100_5ns(), SIM_OK);
          EXPECT_EQ(run(), SIM_OK);
          ASSERT_EQ(sim_state, SIM_STATE_PAUSED);
          // The breakpoint reads levels between steps: the chains are taken all the same.
          EXPECT_EQ(sim_pin_chains_taken(), models ? 0u : c.taken);
          // Every change within 100 ns of the node's last is a glitch: y's
          // events on their way among them.
          if (pause == 2) {
            sim_options |= SIM_OPT_GLITCH;
            sim_glitch_interval = 1000;
          }
          for (int guard = 0; guard < 100 && sim_state == SIM_STATE_PAUSED; ++guard) EXPECT_EQ(run(), SIM_OK);
          sim_options &= ~SIM_OPT_GLITCH;
        } else {
          EXPECT_EQ(run(), SIM_OK);
          EXPECT_EQ(sim_pin_chains_taken(), models ? 0u : c.taken);
        }
        sim_models_only = 0;
        for (const std::string& o : c.outputs) y[models].push_back(text(output(o)));
        said[models] = texts_since(before);
        sim_terminate();
      }
      EXPECT_EQ(y[0], y[1]);
      EXPECT_EQ(said[0], said[1]);
      transitions += static_cast<int>(std::count(y[0][0].begin(), y[0][0].end(), '@'));
    }
  }
  // The stimuli reach the pins: they change often, to Z among others.
  EXPECT_GT(transitions, 400);
}

}  // namespace
