// The device operations over the download cable driver and the cable
// emulator: Configure of an LM0896 sends its bitstream bit for bit and
// lights the cable's pass indicator, and the chain check reads a chain of
// three devices as the chain list has them.

#include <algorithm>
#include <memory>
#include <vector>

#include "pgdw/pgd.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"
#include "support/cable_emulator.h"

namespace {

using pgmwin_test::click;
using pgmwin_test::DeviceOps;
using pgmwin_test::with_steps;

cable_emulator::Emulator* current_cable = nullptr;
void record_wait(std::uint32_t us) {
  if (current_cable != nullptr) current_cable->waited(us);
}

class CableOps : public DeviceOps {
 protected:
  cable_emulator::Emulator cable;
  pgd_wait_fn old_wait = nullptr;
  void SetUp() override {
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "OFF");  // the chain check's debug lines are read
    DeviceOps::SetUp();
    msg_suppress_debug = 0;
    pgm_debug_mode = 1;
    ASSERT_TRUE(cable.ok());
    current_cable = &cable;
    old_wait = pgd_set_wait(record_wait);
    ge_put_cfg("PROGRAMMER_DRIVER", "");
    ge_put_cfg("PROGRAMMER_COM_PORT", cable.path().c_str());
    open();
    ASSERT_EQ(pgm_hardware_box, 13) << texts();
  }
  void TearDown() override {
    pgm_debug_mode = 0;
    msg_suppress_debug = 1;
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", nullptr);
    pgm_free_multi_tree_info(0);
    pgm_multi_device_mode = 0;
    pgm_multi_device_ir_length = pgm_multi_device_tap_count = 0;
    pgm_jtag_chain_list.clear();
    close();
    pgd_set_wait(old_wait);
    current_cable = nullptr;
    DeviceOps::TearDown();
  }
  bool noted(const std::string& text) {
    for (const auto& e : cable.log())
      if (e.note == text) return true;
    return false;
  }
};

TEST_F(CableOps, ConfigureSendsTheBitstreamThenThePassIndicator) {
  constexpr std::uint32_t kBits = 64 * 281;
  pgm_tree_info_rec& r = record("LM0896J84", 34);
  r.file_loaded = r.sram_part = 1;
  r.sram_bits = kBits;
  r.sram_data.resize((kBits + 7) / 8);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : r.sram_data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  cable.set_expected_bits(kBits);
  pgm_last_command = PGM_CMD_CONFIGURE;
  EXPECT_EQ(with_steps({pgmwin_test::close_success_notice()}, [] { pgm_download_sram_data(); }), 0) << texts();
  cable.settle();
  const cable_emulator::Bits got = cable.received();
  ASSERT_GE(got.size(), kBits);
  std::uint32_t first_wrong = kBits;
  for (std::uint32_t k = 0; k < kBits && first_wrong == kBits; ++k)
    if (got[k] != (((r.sram_data[k / 8] >> (k % 8)) & 1) != 0)) first_wrong = k;
  EXPECT_EQ(first_wrong, kBits) << "the first bit that differs";
  const std::vector<std::uint8_t> sent = cable.sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(std::find(sent.begin(), sent.end(), 0x77), sent.end()) << "the pass indicator";
  EXPECT_TRUE(noted("indicator pass"));
}

TEST_F(CableOps, TheChainCheckReadsTheCablesChain) {
  const char* names[] = {"BS2062J44", "SL2114J68", "LX1064J68"};
  std::vector<std::unique_ptr<cable_emulator::Device>> devices;
  auto basalt = std::make_unique<cable_emulator::Basalt>(62, 4);
  auto slate = std::make_unique<cable_emulator::Slate>(114);
  auto lattix = std::make_unique<cable_emulator::Lattix>(85);
  std::uint32_t ids[3] = {};
  for (int k = 0; k < 3; ++k) {
    const pgm_jtag_device* d = pgm_find_jtag_device(names[k]);
    ASSERT_NE(d, nullptr) << names[k];
    ids[k] = d->id_code;
  }
  basalt->id_code = ids[0];
  slate->id_code = ids[1];
  lattix->id_code = ids[2];
  const int ir = basalt->ir_length() + slate->ir_length() + lattix->ir_length();
  devices.push_back(std::move(basalt));
  devices.push_back(std::move(slate));
  devices.push_back(std::move(lattix));
  cable.set_chain(std::move(devices));
  for (const char* n : names) pgm_jtag_chain_list.push_back(pgm_jtag_chain_entry{n, false, ""});
  pgm_multi_tree_count = 1;
  pgm_multi_tree_info.assign(1, pgm_new_tree_info());
  pgm_multi_tree_info[0]->part_type = 114;
  pgm_multi_device_mode = 1;
  pgm_enable_buttons();  // as the window does: the chain's part types go to the driver
  pgm_multi_device_tap_count = 3;
  pgm_multi_device_ir_length = ir;
  pgm_last_command = PGM_CMD_PROGRAM;
  forget_texts();
  EXPECT_EQ(pgm_check_multi_device_hardware(), 1) << texts();
  for (const char* n : names) EXPECT_TRUE(said(std::string("valid for device ") + n)) << texts();
  // The list one device short.
  pgm_jtag_chain_list.pop_back();
  pgm_multi_device_tap_count = 2;
  pgm_multi_device_ir_length = ir - 5;
  forget_texts();
  EXPECT_EQ(pgm_check_multi_device_hardware(), 0);
  EXPECT_TRUE(said("programming cancelled")) << texts();
}

}  // namespace
