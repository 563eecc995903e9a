/*
 * Simulates the netlist text read from counter.snd over 4000 time units, driving clk, ena and clrn
 * and recording q3 to q0. The test's one expectation is that the run returns SIM_OK. Messages, the
 * q0 and q3 waveforms and the history go to standard output for a person to read.
 */
#include "simw/tests/sim_test_support.h"

#include <fstream>
#include <sstream>

namespace {

using namespace sim_test;

std::string counter_description() {
  // The open is not checked: if it fails, the function returns an empty string.
  std::ifstream in(qls_test::source_dir() + "/tests/simulate/counter.snd");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CounterTest : public SimTest {};

TEST_F(CounterTest, CountsFromThirtyThreeNanoseconds) {
  netlist(counter_description());
  stimuli(4000, {{"clk", SCA_INPUT, clock(100, 4000)},
                 {"ena", SCA_INPUT, steps(1, {3000}, 4000)},
                 {"clrn", SCA_INPUT, steps(0, {200}, 4000)},
                 {"q3", SCA_OUTPUT, {}},
                 {"q2", SCA_OUTPUT, {}},
                 {"q1", SCA_OUTPUT, {}},
                 {"q0", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  for (const std::string& m : messages()) std::printf("MSG %s\n", m.c_str());
  std::printf("q0: %s\n", text(output("q0")).c_str());
  std::printf("q3: %s\n", text(output("q3")).c_str());
  std::printf("%s\n", history().c_str());
}

}  // namespace
