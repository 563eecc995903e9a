// Output checking: the channel file's outputs are the expected levels, the
// run simulates into a copy in memory and reports each mismatch once, just
// before new stimuli are applied, until the node matches again.

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class OutputCheckTest : public SimTest {};

TEST_F(OutputCheckTest, AMismatchIsReportedOnceWhileItLastsAndTheFileStaysAsItWas) {
  netlist("input a b\noutput y z\nnot y = a delay 10\nnot z = b delay 10\n");
  // b gives input time points every 10 ns; y is 1 from 1.0 ns on, but the
  // file expects 0 over the checks at 20, 30 and 40 ns and again at 70 ns.
  stimuli(1000, {{"a", SCA_INPUT, {{1000, 0}}},
                 {"b", SCA_INPUT, clock(100, 1000)},
                 {"y", SCA_OUTPUT, {{150, 1}, {300, 0}, {200, 1}, {100, 0}, {250, 1}}},
                 {"z", SCA_OUTPUT, {}}});
  const std::vector<std::uint8_t> before = qls_test::read_bytes(file("top.scf"));
  start();
  sim_set_check_outputs(1);
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> reports = with(messages(), "ESIM23");
  ASSERT_EQ(reports.size(), 2u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(contains(reports[0], "Simulated level 1 differs from the expected level 0 on channel 'y' at time 20.0ns"))
      << reports[0];
  EXPECT_TRUE(contains(reports[1], "at time 70.0ns")) << reports[1];
  // The results went into the copy; the file keeps the expected levels.
  EXPECT_EQ(output("y"), (wave{{1000, 1}}));
  sim_terminate();
  EXPECT_EQ(qls_test::read_bytes(file("top.scf")), before);
  EXPECT_EQ(read_channel(file("top.scf"), "y"), (wave{{150, 1}, {300, 0}, {200, 1}, {100, 0}, {250, 1}}));
}

TEST_F(OutputCheckTest, AKeptCopyIsReusedAndSwitchingOffClosesIt) {
  netlist("input a\noutput y\nnot y = a delay 10\n");
  stimuli(500, {{"a", SCA_INPUT, clock(100, 500)}, {"y", SCA_OUTPUT, {}}});
  start();
  sim_set_check_outputs(1);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(sim_globals.expected_open, 1);
  const sca_handle copy = sim_globals.channel_handle;
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(sim_globals.channel_handle, copy) << "the second run uses the kept copy";
  EXPECT_TRUE(with(messages(), "ESIM23").empty()) << "expected X never mismatches";
  sim_set_check_outputs(0);
  EXPECT_EQ(sim_globals.expected_handle, SCA_NULL_ID);
  EXPECT_EQ(sim_globals.expected_open, 0);
  int mode = 1;
  sca_begin_read(sim_globals.channel_handle);
  sca_get_check_outputs_mode(sim_globals.channel_handle, &mode);
  sca_end_read(sim_globals.channel_handle);
  EXPECT_EQ(mode, 0);
  sim_terminate();
}

}  // namespace
