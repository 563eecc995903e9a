// The device operations over the download cable driver and the cable
// emulator: Configure of an LM0896 sends its bitstream bit for bit and
// lights the cable's pass indicator, and the chain check reads a chain of
// three devices as the chain list has them; Program and Verify of a
// type-114 Slate leave its design in the device's cells.

#include <algorithm>
#include <memory>
#include <vector>

#include "pgdw/pgd.h"
#include "pgmw/pgm.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"
#include "support/cable_emulator.h"

namespace {

using pgmwin_test::click;
using pgmwin_test::DeviceOps;
using pgmwin_test::with_steps;

cable_emulator::Emulator* current_cable = nullptr;
std::uint64_t fake_now = 0;
std::uint64_t fake_clock() { return fake_now += 1000; }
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

// Program and Verify of a type-114 Slate on the cable, the design a pattern
// of words over several columns: the device's cells hold the design
// afterwards, and both commands end with their success.
TEST_F(CableOps, ProgramAndVerifyOfATypeOneFourteenSlate) {
  const pgm_clock_fn old_clock = pgm_set_clock(fake_clock);
  close();
  make_pof("SL2114J68", "counter.pof");
  open();
  ASSERT_TRUE(pgm_tree_info->file_loaded) << texts();
  ASSERT_EQ(pgm_tree_info->part_type, 114);
  pgm_select_tree(0);
  auto slate_owned = std::make_unique<cable_emulator::Slate>(114);
  cable_emulator::Slate* slate = slate_owned.get();
  const pgm_jtag_device* jtag = pgm_find_jtag_device("SL2114J68");
  ASSERT_NE(jtag, nullptr);
  slate->id_code = jtag->id_code;
  // The silicon ID of the part's second variant (the first one's record
  // refuses the cable), in the cells the driver reads it from: byte
  // `index` is bit index / 2 of words 5 k (+ 40 for odd indexes), bit
  // 7 - k of the byte in word k.
  device_tree& t = pgm_tree_info->trees[0];
  std::size_t words_of_id = 0;
  for (const column_list_record& f : t.sid_columns) words_of_id += f.row_count;
  ASSERT_EQ(t.sid_values.size(), 2 * words_of_id) << "two variants";
  ASSERT_EQ(t.params.size(), 2u);
  std::size_t pos = words_of_id;
  for (const column_list_record& f : t.sid_columns)
    for (std::uint32_t e = 0; e < f.row_count; ++e) {
      const int index = static_cast<int>(f.first_row + e);
      const unsigned value = t.sid_values[pos++] & f.prog_mask()[e];
      slate->id_column = f.column;
      std::vector<std::uint16_t>& words = slate->cells.columns[f.column];
      ASSERT_GE(words.size(), 80u) << "the ID column " << f.column;
      for (int k = 0; k < 8; ++k) {
        std::uint16_t& w = words[static_cast<std::size_t>(((index & 1) != 0 ? 40 : 0) + 5 * k)];
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << (index >> 1));
        w = ((value >> (7 - k)) & 1) != 0 ? static_cast<std::uint16_t>(w | bit) : static_cast<std::uint16_t>(w & ~bit);
      }
    }
  std::vector<std::unique_ptr<cable_emulator::Device>> devices;
  devices.push_back(std::move(slate_owned));
  cable.set_chain(std::move(devices));
  // The design: a walking zero in the first words of the columns with data.
  std::vector<std::uint32_t> cols;
  for (std::uint32_t c = 0; c < t.columns.size(); ++c)
    if (t.columns[c].has_data() && t.columns[c].row_count > 0) cols.push_back(c);
  ASSERT_GE(cols.size(), 4u);
  int changed = 0;
  for (std::size_t n = 0; n < cols.size() && changed < 24; n += std::max<std::size_t>(1, cols.size() / 24)) {
    column_record& c = t.columns[cols[n]];
    const std::uint32_t k = static_cast<std::uint32_t>(changed) % c.row_count;
    c.prog_data()[k] = static_cast<std::uint16_t>(c.prog_data()[k] & ~(c.prog_mask()[k] & (1u << (changed % slate->labs()))));
    ++changed;
  }
  pgm_tree_info->jtag_programmable = 1;  // the blank data leaves the JTAG port's bit off
  pgm_enable_buttons();
  ASSERT_TRUE(enabled(pgm_program_button));
  std::string notice;
  forget_texts();
  EXPECT_EQ(with_steps({pgmwin_test::close_success_notice(&notice)}, [&] { SendMessage(window, WM_COMMAND, PGM_CMD_PROGRAM, 0); }), 0)
      << texts();
  cable.settle();
  EXPECT_NE(notice.find("Programmed 1 of 1"), std::string::npos) << notice << texts();
  EXPECT_EQ(slate->faults, 0) << "every sequence one the part takes";
  // The cells hold the design wherever the programming mask reaches.
  int differing = 0;
  for (std::uint32_t c : cols) {
    const column_record& col = t.columns[c];
    const auto found = slate->cells.columns.find(c);
    ASSERT_NE(found, slate->cells.columns.end()) << "column " << c;
    for (std::uint32_t k = 0; k < col.row_count && k < found->second.size(); ++k) {
      const std::uint16_t mask = static_cast<std::uint16_t>(col.prog_mask()[k] & ((1u << slate->labs()) - 1));
      if (((found->second[k] ^ col.prog_data()[k]) & mask) != 0 && ++differing <= 5)
        ADD_FAILURE() << "column " << c << " word " << k << ": cells " << found->second[k] << ", design "
                      << col.prog_data()[k];
    }
  }
  EXPECT_EQ(differing, 0);
  notice.clear();
  forget_texts();
  EXPECT_EQ(with_steps({pgmwin_test::close_success_notice(&notice)}, [&] { SendMessage(window, WM_COMMAND, PGM_CMD_VERIFY, 0); }), 0)
      << texts();
  cable.settle();
  EXPECT_NE(notice.find("Verified 1 of 1"), std::string::npos) << notice << texts();
  EXPECT_EQ(slate->faults, 0);
  // A programmed cell that went back to its erased state fails the verify.
  bool flipped = false;
  for (std::uint32_t c : cols) {
    const column_record& col = t.columns[c];
    for (std::uint32_t k = 0; k < col.row_count && !flipped; ++k) {
      const std::uint16_t zeros = static_cast<std::uint16_t>(col.prog_mask()[k] & ~col.prog_data()[k] & ((1u << slate->labs()) - 1));
      if (zeros == 0) continue;
      slate->cells.columns[c][k] = static_cast<std::uint16_t>(slate->cells.columns[c][k] | (zeros & -zeros));
      flipped = true;
    }
    if (flipped) break;
  }
  ASSERT_TRUE(flipped);
  forget_texts();
  EXPECT_EQ(with_steps({pgmwin_test::close_success_notice()}, [&] { SendMessage(window, WM_COMMAND, PGM_CMD_VERIFY, 0); }), 1);
  cable.settle();
  EXPECT_TRUE(said("The device failed verify")) << texts();
  pgm_set_clock(old_clock);
}

}  // namespace
