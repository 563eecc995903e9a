// The continuity check on the unit model with the installed device
// descriptions: parts and adapters that can be checked, a pin without
// contact named by its number, no contact at all (with a handler, and the
// debug question), the configuration devices' pins 1, 16 and 17, a stop
// during a passing check; and the channel maps of the adapter sockets.

#include <cstring>
#include <map>
#include <set>

#include "genlib/ge_ddf.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"

namespace {

using pgmwin_test::DeviceOps;
using pgmwin_test::Hardware;

class ContinuityTest : public DeviceOps {
 protected:
  // The pin number (D package) of each tester channel of a part.
  static std::map<int, int> pins_of(const char* part) {
    ddf d{};
    ge_open_ddf(&d, part);
    std::map<int, int> out;
    for (int k = 1; k <= d.hdr.VPNum; ++k)
      if (d.vp[k].tester_channel >= 0) out[d.vp[k].tester_channel] = d.vp[k].pkg1_pin;
    ge_close_ddf(&d);
    return out;
  }
  int check(const std::set<int>& open_channels) {
    unit().device.open_channels = open_channels;
    forget_texts();
    return pgm_do_continuity_check();
  }
};

TEST_F(ContinuityTest, PartsAndAdaptersThatCanBeChecked) {
  struct adapter_case {
    int adapter, type;
    bool checked;
  } cases[] = {{10, 2, false}, {12, 2, true}, {10, 27, true}, {11, 81, true}, {10, 40, false}};
  for (const adapter_case& c : cases) {
    SCOPED_TRACE("adapter " + std::to_string(c.adapter) + " type " + std::to_string(c.type));
    hardware(Hardware::unit, c.adapter);
    open();
    record("BW0610D24", c.type);
    EXPECT_EQ(check({}), c.checked ? 1 : 0);
    EXPECT_EQ(shown(PGM_S_NO_ADAPTER), !c.checked) << texts();
    EXPECT_EQ(count_of(setups(), PGD_SETUP_CONTINUITY), c.checked ? 1 : 0);
    drop_record();
    close();
  }
}

TEST_F(ContinuityTest, APinWithoutContactIsNamedAndNoContactAtAllToo) {
  hardware(Hardware::unit);
  open();
  record("BW0610D24", 27);
  const std::map<int, int> pins = pins_of("BW0610D24");
  ASSERT_GE(pins.size(), 3u);
  const auto second = std::next(pins.begin());
  EXPECT_EQ(check({second->first}), 0);
  EXPECT_TRUE(said("Pin " + std::to_string(second->second) + " ")) << texts();

  std::set<int> all;
  for (const auto& p : pins) all.insert(p.first);
  EXPECT_EQ(check(all), 0);
  EXPECT_TRUE(shown(PGM_S_NO_CONTACT)) << texts();

  // With a device handler: the error kind, and the handler told the device failed.
  pgm_handler = 1;
  unit().bins.clear();
  EXPECT_EQ(check(all), 0);
  EXPECT_TRUE(shown(PGM_E_NO_CONTACT)) << texts();
  EXPECT_EQ(unit().bins, std::vector<int>{3});
  pgm_handler = 0;

  // In debug mode the user may go on.
  pgm_debug_mode = 1;
  shell.rec.box_answer = IDYES;
  EXPECT_EQ(check(all), 1);
  EXPECT_TRUE(shown(PGM_Q_NO_CONTACT)) << texts();
  shell.rec.box_answer = IDNO;
  EXPECT_EQ(check({second->first}), 0);
  EXPECT_TRUE(shown(PGM_Q_PIN_NO_CONTACT)) << texts();
  pgm_debug_mode = 0;

  // A stop during a passing check ends the driver operation and fails.
  pgm_abort = 1;
  unit().calls.clear();
  EXPECT_EQ(check({}), 0);
  EXPECT_EQ(count_of(setups(), PGD_SETUP_RESET), 1);
  pgm_abort = 0;
}

TEST_F(ContinuityTest, AGridPinIsNamedByItsGridName) {
  hardware(Hardware::unit);
  open();
  record("LM0896G100", 34);
  ddf d{};
  ge_open_ddf(&d, "LM0896G100");
  int channel = -1;
  std::string grid;
  for (int k = 1; k <= d.hdr.VPNum && channel < 0; ++k)
    if (d.vp[k].tester_channel >= 0 && d.vp[k].pkg3_name[0] != '\0') {
      channel = d.vp[k].tester_channel;
      grid.assign(d.vp[k].pkg3_name, strnlen(d.vp[k].pkg3_name, 4));
    }
  ge_close_ddf(&d);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(check({channel}), 0);
  EXPECT_TRUE(said("Pin " + grid + " ")) << texts();
}

TEST_F(ContinuityTest, ConfigurationDevicePinsOneSixteenAndSeventeen) {
  hardware(Hardware::unit);
  open();
  // The pins of a part that uses none of channels 1, 16 and 17, checked by the configuration-device rule.
  record("LM1048J44", 49);
  const std::map<int, int> pins = pins_of("LM1048J44");
  for (int c : {1, 16, 17}) ASSERT_EQ(pins.count(c), 0u) << c;
  struct pin_case {
    std::set<int> open;
    int result;
    msg_id message;
    const char* text;
  } cases[] = {
      {{1, 17}, 1, 0, nullptr},
      {{1, 16}, 1, 0, nullptr},
      {{}, 0, PGM_S_CONFIG_PINS, nullptr},
      {{17}, 0, PGM_S_CONFIG_PINS, nullptr},
      {{16, 17}, 0, PGM_S_CONFIG_PIN_1, nullptr},
      {{1, 16, 17}, 0, 0, "<unknown pin>"},
  };
  for (const pin_case& c : cases) {
    SCOPED_TRACE(c.open.size());
    EXPECT_EQ(check(c.open), c.result);
    if (c.message != 0) EXPECT_TRUE(shown(c.message)) << texts();
    if (c.text != nullptr) EXPECT_TRUE(said(c.text)) << texts();
    if (c.result == 1) EXPECT_EQ(texts(), "");
  }
}

TEST_F(ContinuityTest, SocketMapsOfTheAdapters) {
  hardware(Hardware::unit);
  open();
  struct map_case {
    int type, adapter_id, channel, socket;
  } cases[] = {{13, 38, 1, 102}, {13, 34, 0, 1},  {13, 56, 6, 62},  {13, 0, 1, 1},    {26, 57, 0, 52},
               {61, 57, 4, 146}, {128, 57, 3, 56}, {26, 38, 4, 4},  {80, 81, 28, 174}, {80, 81, 31, 106},
               {4, 38, 1, 1}};
  for (const map_case& c : cases) {
    record("PART", c.type);
    unit().adapter_id = c.adapter_id;
    EXPECT_EQ(pgm_map_a_single_channel(c.channel), c.socket) << "type " << c.type << " adapter " << c.adapter_id;
  }
  // A channel no socket pin uses.
  record("PART", 80);
  unit().adapter_id = 81;
  EXPECT_THROW(pgm_map_a_single_channel(0), struct pgm_abort);
  EXPECT_EQ(internal_errors("pgm_map_a_single_channel"), 1);
}

TEST_F(ContinuityTest, TheTestersChannelsFollowTheSocketFromRunToRun) {
  hardware(Hardware::unit);
  open();
  record("PART", 26);
  pgm_test_info.nodes.clear();
  pgm_test_info.sram_bits = 0;
  for (int n = 0; n < 3; ++n) pgm_test_info.nodes.push_back(tst_node{});
  int k = 0;
  for (tst_node& n : pgm_test_info.nodes) n.channel = std::vector<int>{0, 1, 4}[static_cast<std::size_t>(k++)];
  auto channels = [] {
    std::vector<int> out;
    for (const tst_node& n : pgm_test_info.nodes) out.push_back(n.channel);
    return out;
  };
  unit().adapter_id = 57;
  pgm_map_channel_numbers();
  EXPECT_EQ(channels(), (std::vector<int>{52, 53, 146}));
  EXPECT_NE(pgm_channel_map_state, 0);
  pgm_map_channel_numbers();
  EXPECT_EQ(channels(), (std::vector<int>{52, 53, 146})) << "applied once";
  unit().adapter_id = 12;
  pgm_map_channel_numbers();
  EXPECT_EQ(channels(), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(pgm_channel_map_state, 0);
  pgm_test_info.nodes.clear();
}

}  // namespace
