// The JTAG chain commands on the unit model: which device descriptions
// make a JTAG ID valid for a chain entry, the chain's shape and IDs
// checked before a command (four devices on the cable for a list of three
// cancel it), and the walk over the chain records: only the devices with
// data take part, a failing device stops the walk and the whole chain
// counts once.

#include <string>
#include <vector>

#include "genlib/ge_part.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"

namespace {

using pgmwin_test::DeviceOps;
using pgmwin_test::Hardware;

class ChainOpsTest : public DeviceOps {
 protected:
  void SetUp() override {
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "OFF");  // the chain check's debug lines are read
    DeviceOps::SetUp();
    msg_suppress_debug = 0;
    pgm_debug_mode = 1;
  }
  void TearDown() override {
    pgm_debug_mode = 0;
    msg_suppress_debug = 1;
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", nullptr);
    pgm_free_multi_tree_info(0);
    pgm_multi_device_mode = 0;
    pgm_multi_device_ir_length = pgm_multi_device_tap_count = 0;
    pgm_jtag_chain_list.clear();
    pgm_jtag_device_info_list.clear();
    DeviceOps::TearDown();
  }
  // The installed part table with parts of the Lattixlogic types 83, 84 and 86 beside it.
  static void more_parts() {
    std::string text = qls_test::read_file(qls_test::bin_dir() + "/partinfo.crf");
    const std::size_t eol = text.find('\n');
    const int count = std::stoi(text.substr(0, eol));
    text = std::to_string(count + 3) + text.substr(eol);
    if (text.back() != '\n') text += '\n';
    for (int type : {83, 84, 86}) {
      const std::string name = "LA00" + std::to_string(type);
      text += name + "J44 " + name + " - " + std::to_string(type) + " 2 " + name + "J44 0 0 1 0 0 1 12\n";
    }
    ASSERT_EQ(ge_parse_part_and_family_info(text.c_str(), text.size()), 1);
  }
  static void device(const char* name, int builtin, std::uint32_t id) {
    pgm_jtag_device d;
    d.name = name;
    d.ovanti_flag = builtin;
    d.ir_length = 10;
    d.id_code = id;
    pgm_jtag_device_info_list.push_back(d);
  }
  // A chain record of an SRAM part with a few bits of data, or without data.
  static pgm_tree_info_rec* sram_record(const char* part, bool with_data) {
    pgm_tree_info_rec* r = pgm_new_tree_info();
    std::snprintf(r->part_name, sizeof r->part_name, "%s", part);
    r->file_name = std::string(part) + ".sof";
    r->file_loaded = r->sram_part = r->jtag_configurable = with_data ? 1 : 0;
    r->sram_bits = 16;
    r->sram_data.assign(2, 0xA5);
    return r;
  }
  void chain(std::vector<pgm_tree_info_rec*> records) {
    pgm_multi_tree_info.assign(records.begin(), records.end());
    pgm_multi_tree_count = static_cast<int>(records.size());
    pgm_multi_device_mode = 1;
  }
};

TEST_F(ChainOpsTest, WhichDescriptionsMakeAnIdValid) {
  hardware(Hardware::none);
  open();
  more_parts();
  device("LA0083J44", 1, 0x83);
  device("LX1064J68", 1, 0x85);
  device("LATTIXLOGIC_B_0", 1, 0x870);
  device("LATTIXLOGIC_B_1", 1, 0x871);
  device("MYDEV", 0, 0x1234);
  device("OTHERDEV", 1, 0x5555);
  device("BS2062J44", 1, PGM_BASALT_D_JTAG_ID);
  device("SL2127J68", 1, 0);
  struct id_case {
    const char* entry;
    std::uint32_t id;
    bool valid;
  } cases[] = {
      {"LA0083J44", 0x83, true},        {"LA0084J44", 0x83, true},  // 83 and 84 share
      {"LA0086J44", 0x85, true},                                    // 85 and 86 share
      {"LA0084J44", 0x85, false},                                   // 84 and 85 do not
      {"LATTIXLOGIC_B_1", 0x871, true}, {"LATTIXLOGIC_B_1", 0x870, false}, {"LATTIXLOGIC_B_0", 0x870, true},
      {"MYDEV", 0x1234, true},          {"mydev", 0x1234, true},    {"MYDEV", 0x1235, false},
      {"OTHERDEV", 0x5555, false},                                  // only a user's device names an unknown part
      {"BS2062J44", 0, true},           {"BS2062J44", 0x999, false}, // ID 0 through the Basalt IDs
      {"SL2127J68", 0, true},           {"SL2114J68", 0, false},
  };
  for (const id_case& c : cases) {
    forget_texts();
    EXPECT_EQ(pgm_check_jtag_id_of_device(c.entry, c.id), c.valid ? 1 : 0) << c.entry << " " << c.id;
    EXPECT_TRUE(said(c.valid ? " is valid for device " : " is not valid for device ")) << texts();
  }
}

TEST_F(ChainOpsTest, TheChainOnTheCableMustBeTheListedOne) {
  hardware(Hardware::unit);
  open();
  device("SL2114J68", 1, 0x1111);
  device("MYDEV", 0, 0x2222);
  device("SL2127J68", 1, 0x3333);
  pgm_jtag_chain_list = {{"SL2114J68", true, "a.pof"}, {"MYDEV", false, ""}, {"SL2127J68", true, "b.pof"}};
  chain({sram_record("SL2114J68", false), sram_record("MYDEV", false), sram_record("SL2127J68", false)});
  pgm_multi_device_ir_length = 30;
  pgm_multi_device_tap_count = 3;
  pgm_last_command = PGM_CMD_PROGRAM;
  unit().chain = {{10, 0x1111}, {10, 0x2222}, {10, 0x3333}};
  forget_texts();
  EXPECT_EQ(pgm_check_multi_device_hardware(), 1) << texts();
  EXPECT_TRUE(said("Expected IR=30, DR=3, detected IR=30, DR=3")) << texts();
  EXPECT_TRUE(said("JTAG ID 00003333 is valid for device SL2127J68")) << texts();
  EXPECT_EQ(unit().status, 1) << "the hardware is released";

  unit().chain.push_back({10, 0x4444});
  forget_texts();
  EXPECT_EQ(pgm_check_multi_device_hardware(), 0);
  EXPECT_TRUE(said("Expected IR=30, DR=3, detected IR=0, DR=0")) << texts();
  EXPECT_TRUE(said("programming cancelled")) << texts();

  unit().chain = {{10, 0x1111}, {10, 0x2223}, {10, 0x3333}};
  forget_texts();
  pgm_last_command = PGM_CMD_VERIFY;
  EXPECT_EQ(pgm_check_multi_device_hardware(), 0);
  EXPECT_TRUE(said("JTAG ID 00002223 is not valid for device MYDEV")) << texts();
  EXPECT_FALSE(said("for device SL2127J68")) << "the walk stops at the first invalid ID";
  EXPECT_TRUE(said("verification cancelled")) << texts();
}

TEST_F(ChainOpsTest, OnlyDevicesWithDataAreWalkedAndTheChainCountsOnce) {
  hardware(Hardware::unit);
  open();
  pgm_last_command = PGM_CMD_CONFIGURE;
  chain({sram_record("A", false), sram_record("B", true), sram_record("C", false)});
  const unsigned passes = pgm_pass_count, fails = pgm_fail_count;
  forget_texts();
  pgm_multi_device_sram_configure();
  EXPECT_EQ(unit().calls_of("configure_sram").size(), 3u) << "one device: open, one block, close";
  EXPECT_TRUE(said("Configuring device B, file 'B.sof'")) << texts();
  EXPECT_FALSE(said("Configuring device A"));
  EXPECT_TRUE(shown(PGM_S_CONFIGURED)) << texts();
  EXPECT_EQ(pgm_pass_count, passes + 1);
  EXPECT_EQ(pgm_fail_count, fails);
  EXPECT_EQ(pgm_tree_info, &pgm_single_tree_info) << "the single device's record is in use again";
  pgm_free_multi_tree_info(0);

  // Three devices with data, the second of them a Lattixlogic part of another silicon ID.
  pgm_tree_info_rec& lattix = record("LX1064J68", 85, 1, 4, 4);
  lattix.fuse_mapped = lattix.file_loaded = lattix.sram_part = lattix.jtag_configurable = 1;
  silicon_id(0x0123);
  unit().device.silicon_id_at[{200, 0}] = 0x0999;
  pgm_tree_info_rec* second = rec;
  rec = nullptr;
  pgm_tree_info = &pgm_single_tree_info;
  chain({sram_record("A", true), second, sram_record("C", true)});
  unit().calls.clear();
  forget_texts();
  pgm_multi_device_sram_configure();
  EXPECT_TRUE(said("Configuring device LX1064J68")) << texts();
  EXPECT_FALSE(said("Configuring device C")) << "the third device is not touched";
  EXPECT_EQ(unit().calls_of("configure_sram").size(), 3u) << "only the first device was configured";
  EXPECT_EQ(pgm_fail_count, fails + 1);
  EXPECT_EQ(pgm_pass_count, passes + 1);
  EXPECT_FALSE(said("devices of the JTAG chain")) << texts();
  EXPECT_FALSE(shown(PGM_S_CONFIGURED));

  // Several devices: the summary with their number.
  pgm_free_multi_tree_info(0);
  chain({sram_record("A", true), sram_record("B", true)});
  forget_texts();
  pgm_multi_device_sram_configure();
  EXPECT_TRUE(said("2 devices of the JTAG chain were configured")) << texts();
}

// Program on a chain of three where only the second device has a
// programming file: only it is programmed, then the one-device summary.
TEST_F(ChainOpsTest, ProgramOfAChainWorksOnTheDeviceWithAFile) {
  make_pof("SL2114J68", "b.pof");
  hardware(Hardware::unit);
  open();
  pgm_tree_info_rec* second = pgm_new_tree_info();
  pgm_tree_info = second;
  const int loaded = pgm_generate_tree(file("b.pof").c_str(), 1);
  pgm_tree_info = &pgm_single_tree_info;
  chain({sram_record("SL2127J68", false), second, sram_record("BS2062J44", false)});
  ASSERT_EQ(loaded, 1) << texts();
  ASSERT_TRUE(second->fuse_mapped);
  second->jtag_programmable = 1;  // the blank data leaves the JTAG port's bit off
  // One pass of counted pulses.
  for (device_tree& tr : second->trees)
    for (pgm_param_record& p : tr.params) {
      auto word = [&p](int index, unsigned value) {
        p.bytes[2 * index] = static_cast<std::uint8_t>(value >> 8);
        p.bytes[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
      };
      word(P_VCC, 5000);
      word(P_PROG_PASSES, 1);
      word(P_PROG1 + G_PULSE_LENGTH, 100);
      word(P_PROG1 + G_MIN, 0);
      word(P_PROG1 + G_MAX, 25);
      word(P_PROG1 + G_ABORT, 1);
      word(P_PROG1 + G_MULT, 1);
    }
  // The socket's device answers with the silicon ID the part's first variant expects.
  device_tree& t = second->trees[0];
  std::size_t pos = 0;
  for (const column_list_record& f : t.sid_columns)
    for (std::uint32_t e = 0; e < f.row_count; ++e)
      unit().device.silicon_id_at[{static_cast<int>(f.column), static_cast<int>(f.first_row + e)}] = t.sid_values[pos++];
  unit().device.blank = pgm_params_erased_high(t) ? 0xFFFF : 0;
  // An electrically erasable part gets one programming call a column: its
  // bits move at their first pulse.
  for (std::uint32_t c = 0; c < t.columns.size(); ++c) {
    const column_record& col = t.columns[c];
    if (!col.has_data()) continue;
    for (std::uint32_t k = 0; k < col.row_count; ++k)
      for (int bit = 0; bit < 16; ++bit)
        if ((((col.prog_data()[k] ^ unit().device.blank) & col.prog_mask()[k]) >> bit & 1) != 0)
          unit().device.thresholds[{{0, static_cast<int>(c), static_cast<int>(col.first_row + k)}, bit}] = 1;
  }
  pgm_last_command = PGM_CMD_PROGRAM;
  const unsigned passes = pgm_pass_count;
  forget_texts();
  pgm_multi_device_program();
  EXPECT_TRUE(said("Programming device SL2114J68, file '")) << texts();
  EXPECT_FALSE(said("Programming device SL2127J68")) << texts();
  EXPECT_TRUE(shown(PGM_S_PROGRAMMED)) << texts();
  EXPECT_EQ(pgm_pass_count, passes + 1);
  EXPECT_FALSE(unit().calls_of("read_bytes_on_column").empty()) << "the device was worked on";
  EXPECT_EQ(pgm_tree_info, &pgm_single_tree_info);
}

}  // namespace
