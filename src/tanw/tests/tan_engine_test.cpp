// The engine: step delays and tracing rules, the searches' agreement on
// random acyclic netlists, their end on cyclic ones, and the longest-path
// search's choice between equal paths.

#include <random>
#include <set>
#include <sstream>

#include "tan_test_support.h"

namespace {

using tan_test::contains;

class TanEngine : public tan_test::TanTest {
 protected:
  // Finds the device that drives the named node. It opens and ends a read session of its own, so
  // callers use it before they begin theirs.
  const snf_device* device_of(const char* name) {
    EXPECT_EQ(sna_begin_read(tan_snf_handle), SNA_OK);
    const snf_device* d = tan_driver(sna_find_node(0, name, tan_snf_handle));
    sna_end_read(tan_snf_handle);
    return d;
  }
  // Gives the identifier of the same driving device, which the tracing rule takes along with the
  // device itself.
  std::uint32_t device_id_of(const char* name) {
    sna_begin_read(tan_snf_handle);
    const std::uint32_t id = tan_driver_id(sna_find_node(0, name, tan_snf_handle));
    sna_end_read(tan_snf_handle);
    return id;
  }
};

// The numbers after "delay" are the parameters p0, p1 and so on. Within each line they differ, so
// a sum that takes the wrong parameter usually shows as a wrong figure. Input pins count from 1 in
// the order written: for qe, d is 1, c is 2, r is 3, p is 4 and e is 5.
const char* const kDevices =
    "netlist timing\n"
    "input d c r p e x\n"
    "dff q = d c r p | q1 q2 q3 q4 delay 20 1 2 30 40 5\n"
    "dffe qe = d c r p e | e1 e2 e3 e4 e5 delay 20 1 2 30 40 5\n"
    "latch l = d c delay 12\n"
    "tri t = d e | t1 t2 delay 7 3 9 2\n"
    "rfdly f = d | f1 delay 4 6\n"
    "and g = d c x delay 11\n";

TEST_F(TanEngine, StepDelays) {
  netlist(kDevices);
  open(DELAY_MATRIX);
  // Worked from the lines above: the clear pin of q takes 40 + 5 = 45 and its preset 30 + 5 = 35.
  // The enable of the tri takes the larger of 3 and 9, plus 2, which is 11.
  struct Case {
    const char* device;
    int pin;
    std::int32_t delay;
  } cases[] = {
      {"q", 1, 25}, {"q", 2, 25}, {"q", 3, 45}, {"q", 4, 35},   // p0+p5, clear p4+p5, preset p3+p5
      {"qe", 5, 25}, {"qe", 3, 45},                             // DFFE enable as data
      {"l", 1, 12}, {"l", 2, 12},                               // LATCH p0
      {"t", 1, 9}, {"t", 2, 11},                                // TRI p0+p3, max(p1,p2)+p3
      {"f", 1, 6},                                              // RFDLY the larger edge
      {"g", 3, 11},                                             // any other type p0
  };
  for (const Case& c : cases) EXPECT_EQ(tan_get_device_delay(device_of(c.device), c.pin), c.delay) << c.device << " pin " << c.pin;
}

TEST_F(TanEngine, TracingRules) {
  netlist(kDevices);
  open(DELAY_MATRIX);
  // Depth 0 is the device where the backward walk starts, depth 1 one met further on. In the delay
  // matrix a register met on the way is entered only by its clock, pin 2, and in setup/hold mode
  // not at all. Clear and preset, pins 3 and 4, are added when the stop is off. A latch is entered
  // by both its pins even there.
  struct Case {
    int mode;
    int depth;
    const char* device;
    int stop_clear_preset;
    const char* traced;  // the traced pins of 1..5, as digits
  } cases[] = {
      {DELAY_MATRIX, 0, "q", 1, "12"},           {DELAY_MATRIX, 1, "q", 1, "2"},
      {DELAY_MATRIX, 1, "q", 0, "234"},          {DELAY_MATRIX, 1, "qe", 1, "2"},
      {DELAY_MATRIX, 1, "g", 1, "123"},          {SETUP_HOLD_MATRIX, 0, "qe", 1, "125"},
      {SETUP_HOLD_MATRIX, 0, "g", 1, "12"},      {SETUP_HOLD_MATRIX, 1, "q", 1, ""},
      {SETUP_HOLD_MATRIX, 1, "q", 0, "34"},      {SETUP_HOLD_MATRIX, 1, "l", 1, "12"},
      {REGISTERED_PERFORMANCE, 0, "qe", 1, "15"}, {REGISTERED_PERFORMANCE, 1, "qe", 1, "2"},
      {REGISTERED_PERFORMANCE, 1, "qe", 0, "234"}, {REGISTERED_PERFORMANCE, 1, "t", 1, "12"},
  };
  for (const Case& c : cases) {
    // The rule reads the mode and the stop switch from these globals, so each case sets them
    // directly and needs neither a new window nor a run.
    tan_analysis_mode = c.mode;
    tan_stop_at_clear_preset = c.stop_clear_preset;
    const snf_device* d = device_of(c.device);
    const std::uint32_t id = device_id_of(c.device);
    std::string traced;
    sna_begin_read(tan_snf_handle);
    // One digit per pin is enough, as no device in this netlist has more than five inputs.
    for (int pin = 1; pin <= tan_device_inputs(d); ++pin)
      if (tan_trace_pin(c.depth, id, d, pin)) traced += static_cast<char>('0' + pin);
    sna_end_read(tan_snf_handle);
    EXPECT_EQ(traced, c.traced) << "mode " << c.mode << " depth " << c.depth << " " << c.device;
  }
}

// The delay matrix of the worked example crosses r2 only from its clock,
// and a bidirectional pin stops the walk behind it.
TEST_F(TanEngine, RegistersAndBidirsInTheDelayMatrix) {
  netlist(tan_test::kExample);
  open(DELAY_MATRIX);
  ASSERT_EQ(run(), 1);
  const tan_delay_entry* clk = entry("clk", "y");
  ASSERT_NE(clk, nullptr);
  EXPECT_EQ(clk->max_data, 70);  // clock-to-output 20 + 10, then the OR's 40
  // A pair without a path has no entry at all, so the lookup gives null and not a delay of zero.
  EXPECT_EQ(entry("b", "y"), nullptr);
  close();

  netlist("netlist timing\ninput a\nbidir io\noutput y\nnot io = a delay 5\nnot y = io delay 7\n");
  open(DELAY_MATRIX);
  ASSERT_EQ(run(), 1);
  // Were the walk to go on behind io, a would have an entry of 5 + 7 = 12.
  const tan_delay_entry* io = entry("io", "y");
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->max_data, 7);
  EXPECT_EQ(entry("a", "y"), nullptr);
}

// A random netlist: inputs, gates whose inputs come from earlier nodes (or
// from any node when cyclic), a few registers and outputs.
std::string random_netlist(std::mt19937& random, int gates, bool cyclic) {
  // Two lists steer the wiring: "nodes" holds what has been written so far, "all" also the names
  // still to come. Drawing only from the first lets every connection run from an earlier node to a
  // later one, which rules out loops.
  std::ostringstream out;
  out << "netlist timing\ninput i0 i1 i2 i3 i4\noutput";
  std::vector<std::string> nodes = {"i0", "i1", "i2", "i3", "i4"};
  std::vector<std::string> all = nodes;
  for (int g = 0; g < gates; ++g) all.push_back("n" + std::to_string(g));
  for (int o = 0; o < 4; ++o) out << " o" << o;
  out << "\n";
  const char* kinds[] = {"and", "or", "xor", "not"};
  for (int g = 0; g < gates; ++g) {
    const std::string kind = kinds[random() % 4];
    const int fan = kind == "not" ? 1 : 2 + static_cast<int>(random() % 2);
    // A set drops a node drawn twice, so a gate meant to have two or three inputs can end up with
    // one. Such a gate is written as a "not" below.
    std::set<std::string> inputs;
    // In a cyclic netlist about one draw in four comes from all names, which may pick a later gate
    // or the gate itself and so close a loop.
    for (int k = 0; k < fan; ++k)
      inputs.insert(cyclic && random() % 4 == 0 ? all[random() % all.size()] : nodes[random() % nodes.size()]);
    if (kind == "not" && inputs.size() != 1) continue;
    const std::string name = "n" + std::to_string(g);
    // Every ninth gate is a register clocked by i4: g = 8, 17, 26 and 35 when there are 40 gates.
    // It takes just the first of the drawn inputs in name order.
    if (g % 9 == 8) {
      out << "dff " << name << " = " << *inputs.begin() << " i4 vcc vcc | " << name << "~1 " << name << "~2 " << name
          << "~3 " << name << "~4 delay " << random() % 20 << " 3 1 0 0 " << random() % 5 << "\n";
    } else {
      out << (inputs.size() == 1 ? "not" : kind) << " " << name << " =";
      for (const auto& i : inputs) out << " " << i;
      out << " delay " << 1 + random() % 30 << "\n";
    }
    nodes.push_back(name);
  }
  // Output number o joins the node o places from the end with a random one from index 5 on, past
  // the five input pins. At least one gate must have been written, or the remainder would be taken
  // by zero.
  for (int o = 0; o < 4; ++o) out << "or o" << o << " = " << nodes[nodes.size() - 1 - o] << " " << nodes[5 + random() % (nodes.size() - 5)] << " delay 2\n";
  return out.str();
}

// The two delays kept for a pair, in tenths of a nanosecond.
struct Figures {
  std::int32_t longest, shortest;
};

// Copies the figures out under (destination, source), so that they outlive the closing of the
// analyzer and can be compared with a later search.
std::map<std::pair<int, int>, Figures> table() {
  std::map<std::pair<int, int>, Figures> figures;
  for (int d = 0; d < static_cast<int>(tan_delays.size()); ++d)
    for (const auto& [s, e] : tan_delays[d]) figures[{d, s}] = {e.max_data, e.min_data};
  return figures;
}

TEST_F(TanEngine, SearchesAgreeOnRandomAcyclicNetlists) {
  // With a fixed seed, and remainders in place of library distributions, the same netlists come up
  // in every run. A failure prints the netlist's description.
  std::mt19937 random(58);
  for (int round = 0; round < 12; ++round) {
    const std::string description = random_netlist(random, 40, false);
    netlist(description);
    std::map<std::pair<int, int>, Figures> expected;
    // The order matters: 'm' runs first and supplies the figures that 'p' and 'g' are held
    // against.
    for (char search : {'m', 'p', 'g'}) {
      open(DELAY_MATRIX);
      tan_force_search = search;
      ASSERT_EQ(run(), 1) << description;
      const auto figures = table();
      if (search == 'm') {
        expected = figures;
        EXPECT_FALSE(figures.empty());
      } else {
        // The sizes must agree before the loop, because looking up a missing pair in the map would
        // add it with zeros. Those zeros cannot match a real figure, since every path includes the
        // output's own delay of 2.
        ASSERT_EQ(figures.size(), expected.size()) << search << "\n" << description;
        for (const auto& [pair, f] : figures) {
          EXPECT_EQ(f.longest, expected[pair].longest) << search << "\n" << description;
          EXPECT_EQ(f.shortest, expected[pair].shortest) << search << "\n" << description;
        }
      }
      close();
    }
  }
}

TEST_F(TanEngine, CyclicNetlistsEndWithEveryLoopClosed) {
  std::mt19937 random(4558);
  for (int round = 0; round < 12; ++round) {
    netlist(random_netlist(random, 30, true));
    for (char search : {'m', 'p', 'g', 'l'}) {
      // Even rounds run the delay matrix and odd ones the registered performance. No figures are
      // compared; what counts is that each search comes to an end and reports success.
      open(round % 2 == 0 ? DELAY_MATRIX : REGISTERED_PERFORMANCE);
      tan_force_search = search;
      // The longest-path search goes with path recording, so the switch is on for that run only
      // and is reset before the next one.
      if (search == 'l') tan_record_delay_paths = 1;
      EXPECT_EQ(run(), 1);
      tan_record_delay_paths = 0;
      close();
    }
  }
  EXPECT_EQ(count("loop"), 0);
}

// Equal lengths: the chain through the higher input pin is kept.
TEST_F(TanEngine, LongestPathTiesGoToTheHigherPin) {
  // Both chains take 10 + 1 = 11, so only the tie rule decides: n2 sits on pin 2 of the OR and n1
  // on pin 1.
  netlist("netlist timing\ninput a\noutput y\nnot n1 = a delay 10\nnot n2 = a delay 10\nor y = n1 n2 delay 1\n");
  open(DELAY_MATRIX);
  tan_record_delay_paths = 1;
  ASSERT_EQ(run(), 1);
  tan_record_delay_paths = 0;
  EXPECT_EQ(tan_last_search, 'l');
  const tan_delay_entry* e = entry("a", "y");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->paths.size(), 1u);
  EXPECT_EQ(e->paths[0]->delay, 11);
  std::vector<std::string> names;
  sna_begin_read(tan_snf_handle);
  // The kept path is a chain that starts at the source and is followed through "toward" to the
  // destination. Display names are read from the netlist, hence the read session around the loop.
  for (const tan_delay_path* p = e->paths[0].get(); p != nullptr; p = p->toward.get()) names.push_back(tan_display_name(p->node));
  sna_end_read(tan_snf_handle);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "n2", "y"}));
}

// The choice of search: the plain one when switched off in any letter case,
// the pruned one for a delay window in the delay matrix only.
TEST_F(TanEngine, ChoiceOfSearch) {
  netlist(tan_test::kExample);
  struct Case {
    const char* fast;
    int mode;
    int window;
    char search;
  } cases[] = {{nullptr, DELAY_MATRIX, 0, 'm'}, {"oFf", DELAY_MATRIX, 0, 'p'}, {"on", DELAY_MATRIX, 1, 'g'},
               {nullptr, SETUP_HOLD_MATRIX, 1, 'm'}, {nullptr, REGISTERED_PERFORMANCE, 1, 'm'}};
  for (const Case& c : cases) {
    ge_put_cfg("TAN_FAST_ALGORITHM", c.fast);
    open(c.mode);
    // A minimum of 0 excludes no path, yet the window being on is enough to choose 'g' in the
    // delay matrix. The other two modes stay with 'm' despite it.
    tan_use_min_delay = c.window;
    tan_min_delay = 0;
    run();
    EXPECT_EQ(tan_last_search, c.search) << (c.fast ? c.fast : "-") << " mode " << c.mode;
    EXPECT_EQ(tan_use_min_delay, c.window);  // restored after the calculation
    tan_use_min_delay = 0;
    close();
  }
}

// A delay window keeps only the paths inside it.
TEST_F(TanEngine, DelayWindowFiltersPaths) {
  netlist(tan_test::kExample);
  open(DELAY_MATRIX);
  tan_use_min_delay = 1;
  // The minimum of 50 is 5.0ns. Of the two paths from a to y, 40 and 55, the shorter drops out, so
  // the shortest figure rises to 55 as well.
  tan_min_delay = 50;
  ASSERT_EQ(run(), 1);
  tan_use_min_delay = 0;
  const tan_delay_entry* a = entry("a", "y");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->max_data, 55);
  EXPECT_EQ(a->min_data, 55);
}

}  // namespace
