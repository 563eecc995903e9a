// Requirement values: the texts a user writes, their units, their delays
// in 0.1 ns (held in 64 bits) and how values are shown in messages and rows.

#include "tpd_testenv.h"

namespace {

using TpdRun = tpd_test::Run;

TEST(TpdValues, TextsBecomeDelaysOfTheirUnits) {
  struct Case {
    const char* text;
    int default_unit;
    std::int64_t value;  // -1: unreadable
    int unit;
    const char* numeric;
  };
  const Case cases[] = {
      {"10", TPD_UNIT_NS, 100, TPD_UNIT_NS, "10"},  // a bare number takes the default unit
      {"10ns", TPD_UNIT_NS, 100, TPD_UNIT_NS, "10"},
      {"10NS", TPD_UNIT_NS, 100, TPD_UNIT_NS, "10"},
      {"0.01us", TPD_UNIT_NS, 100, TPD_UNIT_US, "0.01"},
      {"12.5ns", TPD_UNIT_NS, 125, TPD_UNIT_NS, "12.5"},
      {"50", TPD_UNIT_MHZ, 200, TPD_UNIT_MHZ, "50"},  // fmax: a period of 20.0 ns
      {"20MHz", TPD_UNIT_NS, 500, TPD_UNIT_MHZ, "20"},
      {"1s", TPD_UNIT_NS, 10000000000LL, TPD_UNIT_S, "1"},  // one second, not wrapped at 32 bits
      {"300ms", TPD_UNIT_NS, 3000000000LL, TPD_UNIT_MS, "300"},
      {"10 ns", TPD_UNIT_NS, -1, TPD_UNIT_NS, ""},  // a unit apart from its number
      {"fast", TPD_UNIT_NS, -1, TPD_UNIT_NS, ""},
      {"10kHz", TPD_UNIT_NS, -1, TPD_UNIT_KHZ, ""},  // only MHz is a frequency here
      {"", TPD_UNIT_NS, -1, TPD_UNIT_NS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string numeric = "stale";
    EXPECT_EQ(tpd_string_to_time(c.text, -1, c.default_unit, &numeric), c.value);
    EXPECT_EQ(numeric, c.numeric);
    EXPECT_EQ(get_spec_unit(c.text, c.default_unit), c.unit);
  }
}

TEST(TpdValues, ValuesAreShownInTheirUnits) {
  struct Case {
    std::int64_t value;
    int unit;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {500, TPD_UNIT_MHZ, "20", "20.00 MHz"},
      {200, TPD_UNIT_MHZ, "50", "50.00 MHz"},
      {300, TPD_UNIT_MHZ, "33.333", "33.333 MHz"},
      {30, TPD_UNIT_MHZ, "", "333.33 MHz"},  // a measured period of 3.0 ns
      {100, TPD_UNIT_NS, "10", "10.0 ns"},
      {110, TPD_UNIT_NS, "", "11.0 ns"},
      {-20, TPD_UNIT_NS, "", "-2.0 ns"},
      {100, TPD_UNIT_US, "0.01", "0.0100 us"},
      {0, TPD_UNIT_MHZ, "", "0.0 ns"},
      {5, TPD_UNIT_NS, "", "0.5 ns"},
      {1234567, TPD_UNIT_NS, "", "123456.7 ns"},
      {-5, TPD_UNIT_US, "", "-0.0005 us"},
      {123456789, TPD_UNIT_US, "", "12345.6789 us"},
      {INT64_MIN, TPD_UNIT_NS, "", "-922337203685477580.8 ns"},
      {200, TPD_UNIT_MHZ, "993.99999E999999", "993.99999E999999 MHz"},  // beyond any number
  };
  for (const Case& c : cases) EXPECT_STREQ(tpd_spec_to_string(c.value, c.unit, c.text), c.shown);
  // Two results can go to one message.
  const char* a = tpd_spec_to_string(100, TPD_UNIT_NS, "");
  const char* b = tpd_spec_to_string(200, TPD_UNIT_NS, "");
  EXPECT_STREQ(a, "10.0 ns");
  EXPECT_STREQ(b, "20.0 ns");
  EXPECT_STREQ(tpd_show_unit(TPD_UNIT_KHZ), "kHz");
  EXPECT_STREQ(tpd_show_unit(9), "?unit?");
}

// Assignments filed by the role of their node, through a whole run.
TEST_F(TpdRun, AssignmentsAreFiledByTheRoleOfTheirNode) {
  netlist(R"(
    input a
    input clk
    output y
    NOT n 10 : a
    DELAY ck 10 : clk
    DFF r 20 5 0 0 0 0 : n ck
    WIRE y 0 : r
  )");
  std::ofstream(dir_.file("top.rpt")) << "report\n";
  assign("y", TPD_VAR_TSU, "5ns");          // W/85/14
  assign("y", TPD_VAR_FREQUENCY, "50");     // W/85/16
  assign("n", TPD_VAR_TPD, "5ns");          // W/85/12
  assign("n", TPD_VAR_FREQUENCY, "50");     // W/85/17
  assign("r", TPD_VAR_FREQUENCY, "50");     // register list
  assign("|clk", TPD_VAR_FREQUENCY, "50");  // found without its "|"
  assign("nothere", TPD_VAR_TPD, "5ns");    // W/85/18
  assign("a", TPD_VAR_TPD, "10 ns");        // W/85/8
  assign("a", TPD_VAR_CUT, "off");          // no effect
  ASSERT_TRUE(check());
  for (msg_id id : {TPD_W_TSU_OUTPUT, TPD_W_FMAX_OUTPUT, TPD_W_TPD_NODE, TPD_W_FMAX_NODE, TPD_W_NO_SUCH_NODE,
                    TPD_W_BAD_VALUE})
    EXPECT_EQ(tpd_test::count_sent(id), 1) << std::hex << id;
  EXPECT_EQ(tpd_test::count_sent(TPD_D_CUT), 0);
  // Both fmax requirements that were filed were checked.
  EXPECT_EQ(tpd_test::count_sent(TPD_W_REG_FMAX_FAILED) + tpd_test::count_sent(TPD_D_REG_FMAX_MET), 1);
  EXPECT_EQ(tpd_test::count_sent(TPD_W_PIN_FMAX_FAILED) + tpd_test::count_sent(TPD_D_PIN_FMAX_MET), 1);
}

}  // namespace
