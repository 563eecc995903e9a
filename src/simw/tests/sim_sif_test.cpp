// Initialization files: the driven nodes' levels written as a snapshot and
// read back as initial values; X stays out of the table, unknown names warn.

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

std::uint32_t node_of(const char* name) {
  sim_netlist_lock lock;
  std::uint32_t id = 0;
  sna_get_node_id_from_name(name, &id, sim_snf_handle);
  return id;
}

class SifTest : public SimTest {
 protected:
  void SetUp() override {
    netlist("input a b\noutput y1 y0\nnot y1 = a delay 10\nnot y0 = b delay 10\n");
    stimuli(100, {{"a", SCA_INPUT, {{100, 1}}}, {"b", SCA_INPUT, {}}, {"y1", SCA_OUTPUT, {}},
                  {"y0", SCA_OUTPUT, {}}});
    start();
  }
  void TearDown() override { sim_terminate(); }
};

TEST_F(SifTest, ASnapshotReadsBackAsInitialValuesKeepingXOut) {
  ASSERT_EQ(run(), SIM_OK);
  ASSERT_EQ(sim_save_initial_state(file("top.sif").c_str(), 62), SIM_OK);
  // y1 = not a = 0; y0 = not b = X; input pins are not written.
  EXPECT_EQ(qls_test::read_file(file("top.sif")), "0 y1\nX y0\n* ***\n");
  sim_reset_state();
  ASSERT_EQ(sim_restore_initial_state(file("top.sif").c_str()), SIM_OK);
  const std::uint32_t y1 = node_of("y1"), y0 = node_of("y0");
  ASSERT_NE(y1, 0u);
  EXPECT_EQ(sim_init_value(y1), SIM_LEVEL_0);
  EXPECT_EQ(sim_init_value(y0), -1) << "an X line leaves the entry as it was";
}

TEST_F(SifTest, LevelsInAnyCaseAndUnknownNamesWarn) {
  const std::string long_name(300, 'n');
  qls_test::write_file(file("other.sif"), "h y1\nl y0\n1 " + long_name + "\nz gone\n* ***\n");
  ASSERT_EQ(sim_restore_initial_state(file("other.sif").c_str()), SIM_OK);
  const std::vector<std::string> warnings = with(messages(), "WSIM28");
  ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(contains(warnings[0], "Node '" + long_name + "' of the initialization file is not in the netlist"));
  EXPECT_TRUE(contains(warnings[1], "'gone'"));
  const std::uint32_t y1 = node_of("y1"), y0 = node_of("y0");
  EXPECT_EQ(sim_init_value(y1), SIM_LEVEL_1);
  EXPECT_EQ(sim_init_value(y0), SIM_LEVEL_0);
  // A file that cannot be opened reads nothing and is no failure.
  EXPECT_EQ(sim_restore_initial_state(file("none.sif").c_str()), SIM_OK);
}

}  // namespace
