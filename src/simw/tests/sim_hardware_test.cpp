// Hardware simulation against a fake tester: a "device" that inverts its
// input clk onto its output y.  The tester codes as messages, reuse of the
// tester context, breakpoints dropped at power-up, a channel without a pin,
// and the release of the context.

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "simw/sim_internal.h"
#include "tstw/tst.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

// What the fake tester was asked, and the codes it answers.
struct fake_tester {
  // The counters go up before the answer is chosen, so refused calls count too. cleanups is the
  // exception: it leaves out contexts other than sim_tst_info.
  int inits = 0, registrations = 0, power_ups = 0, power_downs = 0, cleanups = 0, vectors = 0;
  int init_code = 0, register_code = 0, power_up_code = 0;
  bool open = false;
} fake;

}  // namespace

// The fake replaces every tester operation the simulator calls, so the
// linker takes none of the real tester's.
int tst_check_hardware(tst_info*) { return TST_OK; }
int tst_init(tst_info* context, HWND, const char*, int) {
  ++fake.inits;
  if (fake.init_code != 0) return fake.init_code;
  fake.open = true;
  context->part_name = "EPX100";
  context->nodes.clear();
  return TST_OK;
}
// Keeps the address of the simulator's level, not its value: each vector reads or writes through
// it, so the levels must outlive the registration, which may span several runs.
int tst_register_node(tst_info* context, const char* node_name, int kind, tst_level* value) {
  ++fake.registrations;
  if (fake.register_code != 0) return fake.register_code;
  if (strcasecmp(node_name, "clk") != 0 && strcasecmp(node_name, "y") != 0) return TST_NO_PIN;
  tst_node pin;
  pin.name = node_name;
  pin.kind = kind;
  (kind == 1 ? pin.stimulus : pin.result) = value;
  // push_front reverses the order of registration, so an output may stand before the input in the
  // list.
  context->nodes.push_front(pin);
  return TST_OK;
}
int tst_power_up_epld(tst_info*, std::string* name, std::string* pin) {
  ++fake.power_ups;
  // Code 18 is the one for which a channel and a pin are filled in; the failure test expects them
  // back as "pin 3 (clk)".
  if (fake.power_up_code == 18) {
    *name = "clk";
    *pin = "3";
  }
  return fake.power_up_code;
}
int tst_apply_test_vector(tst_info* context) {
  ++fake.vectors;
  tst_level in = SIM_LEVEL_X;
  // The input is found in a pass of its own, because the result pin may come first in the list.
  // Without a stimulus pin, in stays X and so does the output.
  for (const tst_node& pin : context->nodes)
    if (pin.stimulus != nullptr) in = *pin.stimulus;
  for (const tst_node& pin : context->nodes)
    if (pin.result != nullptr) *pin.result = in == SIM_LEVEL_X ? SIM_LEVEL_X : static_cast<tst_level>(1 - in);
  return TST_OK;
}
int tst_power_down_epld(tst_info*) {
  ++fake.power_downs;
  return TST_OK;
}
int tst_cleanup(tst_info* context) {
  // The simulator's check of the hardware cleans up a context of its own.
  if (context != &sim_tst_info) return TST_OK;
  ++fake.cleanups;
  fake.open = false;
  context->nodes.clear();
  return TST_OK;
}

namespace {

// The constructor clears the fake and writes the netlist, SetUp starts the simulator on it and
// then switches to hardware, and a test sets its failure codes afterwards, just before run().
class HardwareTest : public SimTest {
 protected:
  HardwareTest() {
    fake = fake_tester{};
    // The netlist's own inverter is never evaluated: its delay would show.
    netlist("input clk\noutput y\nnot y = clk delay 50\n");
  }
  void SetUp() override {
    stimuli(400, {{"clk", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}});
    start();
    sim_set_hardware(1);
  }
  void TearDown() override { sim_terminate(); }
};

TEST_F(HardwareTest, RunRecordsTheDeviceOutputsAndReusesTheContext) {
  ASSERT_EQ(run(), SIM_OK);
  // clk starts at 0 and changes at 100, 200 and 300, and the device answers at the same times. The
  // netlist's inverter would have moved y at 150, 250 and 350.
  EXPECT_EQ(text(output("y")), "1@0 0@100 1@200 0@300");
  EXPECT_EQ(fake.inits, 1);
  EXPECT_EQ(fake.registrations, 2);
  EXPECT_EQ(fake.power_ups, 1);
  EXPECT_EQ(fake.power_downs, 1);
  EXPECT_TRUE(sim_globals.hardware_active);

  ASSERT_EQ(run(), SIM_OK);
  EXPECT_EQ(fake.inits, 1);  // the context and its registrations are kept
  EXPECT_EQ(fake.registrations, 2);
  EXPECT_EQ(fake.power_ups, 2);

  sim_set_hardware(0);  // switching off releases the tester
  EXPECT_EQ(fake.cleanups, 1);
  EXPECT_FALSE(sim_globals.hardware_active);
  EXPECT_FALSE(fake.open);
}

TEST_F(HardwareTest, BreakpointsAreDroppedAtPowerUp) {
  const char* names[] = {"clk"};
  const int operators[] = {SIM_BREAK_BECOMES};
  const void* values[] = {"1"};
  const int radixes[] = {SCA_HEX};
  ASSERT_EQ(sim_add_breakpoint("rise", 1, names, operators, values, radixes), SIM_OK);
  ASSERT_EQ(run(), SIM_OK);
  // clk becomes 1 at 100, which would meet the condition, yet the list is empty and no message
  // names the breakpoint.
  EXPECT_EQ(sim_breakpoints, nullptr);
  EXPECT_TRUE(with(messages(), "Breakpoint rise").empty());
}

TEST_F(HardwareTest, ChannelWithoutAPinIsAWarningAndTheRunGoesOn) {
  // SetUp has already started the simulator on the two-channel file, so that session ends before
  // the new files are written and started, and hardware is switched on again.
  sim_terminate();
  stimuli(400, {{"clk", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}, {"spare", SCA_INPUT, {}}});
  netlist("input clk spare\noutput y\nnot y = clk delay 50\n");
  start();
  sim_set_hardware(1);
  ASSERT_EQ(run(), SIM_OK);
  EXPECT_EQ(with(messages(), "matches channel 'spare'").size(), 1u);
  EXPECT_EQ(text(output("y")), "1@0 0@100 1@200 0@300");
}

TEST_F(HardwareTest, FailuresReleaseTheContextAtOnce) {
  fake.register_code = 3;
  EXPECT_EQ(run(), SIM_HARDWARE_FAILED);
  EXPECT_FALSE(with(messages(), "Out of memory").empty());
  // tst_init had succeeded, so the context was open when registration failed and must be closed by
  // the run itself, before TearDown.
  EXPECT_EQ(fake.cleanups, 1);
  EXPECT_FALSE(fake.open);

  fake = fake_tester{};
  fake.power_up_code = 18;
  EXPECT_EQ(run(), SIM_HARDWARE_FAILED);
  EXPECT_FALSE(with(messages(), "pin 3 (clk)").empty());
  EXPECT_EQ(fake.cleanups, 1);
  EXPECT_FALSE(sim_globals.hardware_active);
}

struct code_case {
  int code;
  const char* text;  // a part of the message; "" for none
  int result;
};

TEST_F(HardwareTest, TesterCodesBecomeMessages) {
  // No run fills the context here, so the names that several messages quote are set by hand.
  sim_tst_info.part_name = "EPX100";
  sim_tst_info.sram_path = "/x/top.sof";
  const code_case cases[] = {
      {0, "", SIM_OK},
      {1, "does not suit the device", SIM_HARDWARE_FAILED},
      {3, "Out of memory", SIM_HARDWARE_FAILED},
      {4, "PPTDL.PTF", SIM_HARDWARE_FAILED},
      {5, "top.fit", SIM_HARDWARE_FAILED},
      {11, "/x/top.sof", SIM_HARDWARE_FAILED},
      {12, "EPX100.pcf", SIM_HARDWARE_FAILED},
      {15, "No pin of the device matches channel 'pinname'", SIM_OK},
      {16, "Device EPX100 cannot be tested", SIM_HARDWARE_FAILED},
      {17, "could not set up the device", SIM_HARDWARE_FAILED},
      {18, "pin 7 (pinname)", SIM_HARDWARE_FAILED},
      {19, "could not drive", SIM_HARDWARE_FAILED},
      {20, "could not read", SIM_HARDWARE_FAILED},
      {21, "does not belong to device EPX100", SIM_HARDWARE_FAILED},
      {22, "could not be powered", SIM_HARDWARE_FAILED},
      {23, "stopped answering", SIM_HARDWARE_FAILED},
      {24, "could not be configured", SIM_HARDWARE_FAILED},
  };
  for (const code_case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::size_t before = messages().size();
    // Messages pile up over the cases and a text could match an earlier one, so growth is
    // compared, not totals.
    const std::size_t matching = with(messages(), c.text).size();
    // SIM_OK here means that the run may go on; besides code 0 that holds for 15, the channel
    // without a pin.
    EXPECT_EQ(sim_report_tst_error(c.code, "pinname", "7"), c.result);
    const bool one = c.text[0] != '\0';
    EXPECT_EQ(messages().size(), before + (one ? 1 : 0));
    if (one) {
      EXPECT_EQ(with(messages(), c.text).size(), matching + 1);
    }
  }
  sim_tst_info.part_name.clear();
  EXPECT_EQ(sim_report_tst_error(16), SIM_HARDWARE_FAILED);
  EXPECT_EQ(with(messages(), "Device ??? cannot").size(), 1u);
}

}  // namespace
