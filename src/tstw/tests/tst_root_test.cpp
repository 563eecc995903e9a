// The functional tester on the programming unit model, bound through the
// hardware manager from the PROGRAMMER_ keys: the supply and
// configuration-mode keys, the small Barrow part's adapters, a session
// that drives an AND gate's inputs and reads its output, undriven and
// released levels, the contact check (19 with no pin in contact, 18 naming
// the pin, a grid pin's label), connected-pin groups that never settle,
// clean-up giving back hardware a failed or unfinished run still holds,
// a multi-chip module configured from the design's raw binary file, and
// configuration data loaded again when its file changed since it was read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "hrw/hrw_load.h"
#include "msgw/tests/msg_test_support.h"
#include "phmw/phm_internal.h"
#include "support/pgm_unit_model.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"
#include "tstw/tst_internal.h"

namespace {

const char* const kKeys[] = {"PROGRAMMER_DRIVER",       "PROGRAMMER_ADDRESS", "PROGRAMMER_COM_PORT",
                             "PROGRAMMER_BAUD_RATE",    "TEST_VCC",           "TEST_CONFIG_VCC",
                             "TEST_CONFIG_MODE",        "OVERRIDE_ERROR",     "TEST_BARROW_C_ADB312",
                             "TEST_DRIVE_BEFORE_CONFIG"};

std::vector<std::uint8_t> root_pof(const std::string& part,
                                   const std::vector<std::pair<std::string, std::string>>& symbols) {
  std::string table;
  table += static_cast<char>(symbols.size() & 0xFF);
  table += static_cast<char>(symbols.size() >> 8);
  for (const auto& [pin, name] : symbols) table += pin + '\0' + name + '\0';
  ge_pof_image image;
  image.begin(14, 2);
  image.text_packet(2, part);
  image.packet(9, static_cast<std::uint32_t>(table.size()));
  image.data(table.data(), table.size());
  return image.bytes;
}

class Tester : public ::testing::Test {
 protected:
  void SetUp() override {
    // No current project: the tester then has no fit to read.
    hdb_qls_exit();
    for (const char* k : kKeys) ge_put_cfg(k, nullptr);
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    phm_module_list.clear();
    phm_free_driver_table();
    pgm_unit::install();
    pgm_unit::unit().status = 1;
    ge_put_cfg("PROGRAMMER_DRIVER", pgm_unit::kDriverFile);
    ge_put_cfg("PROGRAMMER_ADDRESS", "280");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "tst_test_client";
    RegisterClass(&wc);
    window_ = CreateWindow("tst_test_client", "client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  }
  void TearDown() override {
    tst_cleanup(&info_);
    phm_module_list.clear();
    phm_remove_linked_drivers();
    for (const char* k : kKeys) ge_put_cfg(k, nullptr);
    ge_free_part_and_family_info();
  }
  // The model of part from a POF naming its pins; the tester bound.
  int init(const std::string& part, const std::vector<std::pair<std::string, std::string>>& symbols) {
    const std::string path = dir_.file("chip.pof");
    qls_test::write_bytes(path, root_pof(part, symbols));
    return tst_init(&info_, window_, path.c_str(), 1);
  }
  int channel(const char* node) {
    for (const tst_node& n : info_.nodes)
      if (n.name == node) return n.channel;
    return -1;
  }
  static bool bit(const pgm_unit::Channels& w, int c) {
    return (w[static_cast<std::size_t>(c / 16)] >> (c % 16) & 1) != 0;
  }

  qls_test::TempDir dir_;
  qls_test::DialogScript windows_;
  msg_test::Shell shell_{true};
  HWND window_ = nullptr;
  tst_info info_;
};

TEST_F(Tester, SupplyAndConfigurationModeKeys) {
  const struct {
    const char* value;
    int millivolts;
  } supplies[] = {{"5", 5000}, {"3300", 3300}, {"8000", 8000}, {"8001", 5000},  {"9", 5000},
                  {"1", 5000}, {"1999", 5000}, {"abc", 5000},  {nullptr, 5000}, {"2", 2000}};
  for (const auto& s : supplies) {
    ge_put_cfg("TEST_VCC", s.value);
    EXPECT_EQ(tst_supply("TEST_VCC"), s.millivolts) << (s.value ? s.value : "(absent)");
  }
  const struct {
    const char* value;
    int mode;
  } modes[] = {{"cpld", 1},          {"SLAVE", 0},         {"PARALLEL", 0},
               {nullptr, 0},         {"Master_Serial", 1}, {"passive_parallel_sync", 5},
               {"PARALLEL_ASYNC", 6}};
  for (const auto& m : modes) {
    ge_put_cfg("TEST_CONFIG_MODE", m.value);
    EXPECT_EQ(tst_get_sram_cfg_mode(), m.mode) << (m.value ? m.value : "(absent)");
  }
}

// The small Barrow part (generic type 27) may run on an adapter other than
// the functional-test adapter (12) and the margin-mode adapter (11) when
// TEST_BARROW_C_ADB312 is on.
TEST_F(Tester, SmallBarrowPartOnOtherAdapters) {
  const struct {
    int adapter;
    const char* key;
    int result;
  } cases[] = {{12, nullptr, TST_OK},
               {11, "ON", TST_NO_HARDWARE},
               {10, "on", TST_OK},
               {10, nullptr, TST_NO_HARDWARE},
               {10, "OFF", TST_NO_HARDWARE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    SCOPED_TRACE(c.key ? c.key : "(absent)");
    ASSERT_EQ(init("BW0610D24", {{"2", "a"}}), TST_OK);
    pgm_unit::unit().adapter_type = c.adapter;
    ge_put_cfg("TEST_BARROW_C_ADB312", c.key);
    EXPECT_EQ(tst_power_up_epld(&info_, nullptr, nullptr), c.result);
    if (c.result == TST_OK) {
      EXPECT_EQ(pgm_unit::unit().part_type, 27);
      tst_power_down_epld(&info_);
    }
    tst_cleanup(&info_);
    pgm_unit::unit().adapter_type = 12;
  }
}

// An AND gate in the socket: pins 4 and 5 in, 6 out.
TEST_F(Tester, SessionDrivesTheInputsAndReadsTheOutputs) {
  ASSERT_EQ(init("RG1032J44", {{"4", "a"}, {"5", "b"}, {"6", "y"}}), TST_OK);
  EXPECT_EQ(info_.part_name, "RG1032J44");
  const int ca = channel("a"), cb = channel("b"), cy = channel("y");
  ASSERT_TRUE(ca >= 0 && cb >= 0 && cy >= 0);
  pgm_unit::unit().behaviour = [&](const pgm_unit::Channels& enables, const pgm_unit::Channels& levels,
                                   pgm_unit::Channels* out) {
    *out = levels;
    const bool y = bit(enables, ca) && bit(levels, ca) && bit(enables, cb) && bit(levels, cb);
    (*out)[static_cast<std::size_t>(cy / 16)] = static_cast<std::uint16_t>(
        ((*out)[static_cast<std::size_t>(cy / 16)] & ~(1u << (cy % 16))) | (y ? 1u << (cy % 16) : 0));
  };
  tst_level a = 0, b = 0, y = 7;
  EXPECT_EQ(tst_register_node(&info_, "A", 1, &a), TST_OK);  // case ignored
  EXPECT_EQ(tst_register_node(&info_, "b", 1, &b), TST_OK);
  EXPECT_EQ(tst_register_node(&info_, "y", 2, &y), TST_OK);
  EXPECT_EQ(tst_register_node(&info_, "z", 2, &y), TST_NO_PIN);
  pgm_unit::unit().supply = 0;
  ge_put_cfg("TEST_VCC", "3300");
  ASSERT_EQ(tst_power_up_epld(&info_, nullptr, nullptr), TST_OK);
  EXPECT_EQ(pgm_unit::unit().part_type, 4);  // RG1032's generic type
  EXPECT_EQ(pgm_unit::unit().supply, 3300);
  EXPECT_EQ(pgm_unit::unit().status, 2) << "the tester holds the hardware";
  for (int v = 0; v < 4; ++v) {
    a = static_cast<tst_level>(v & 1);
    b = static_cast<tst_level>(v >> 1);
    ASSERT_EQ(tst_apply_test_vector(&info_), TST_OK);
    EXPECT_EQ(y, v == 3 ? 1 : 0) << "vector " << v;
    EXPECT_TRUE(bit(pgm_unit::unit().enables, ca) && bit(pgm_unit::unit().enables, cb));
    EXPECT_FALSE(bit(pgm_unit::unit().enables, cy)) << "an output is not driven";
  }
  // Level 2 leaves a pin as it was driven, 3 releases it.
  a = 1;
  b = 1;
  tst_apply_test_vector(&info_);
  a = 2;
  b = 3;
  tst_apply_test_vector(&info_);
  EXPECT_FALSE(bit(pgm_unit::unit().enables, ca)) << "level 2 is not driven";
  EXPECT_FALSE(bit(pgm_unit::unit().enables, cb)) << "level 3 is released";
  EXPECT_EQ(y, 0);
  EXPECT_EQ(tst_power_down_epld(&info_), TST_OK);
  EXPECT_EQ(pgm_unit::unit().status, 1);
  EXPECT_EQ(tst_cleanup(&info_), TST_OK);
  EXPECT_TRUE(info_.nodes.empty());
  EXPECT_TRUE(phm_module_list.empty()) << "the registration went with the handle";
  EXPECT_EQ(info_.client_key, window_);
}

TEST_F(Tester, ContactCheck) {
  ASSERT_EQ(init("RG1032J44", {{"4", "a"}, {"5", "b"}}), TST_OK);
  // Every pin open: no pin in contact.
  for (const tst_node& n : info_.nodes) pgm_unit::unit().device.open_channels.insert(n.channel);
  std::string node = "?", label = "?";
  EXPECT_EQ(tst_power_up_epld(&info_, &node, &label), TST_NO_CONTACT);
  EXPECT_EQ(pgm_unit::unit().status, 1) << "the hardware is given back";
  // One pin open: its node and label; a pin without a node gets its number.
  pgm_unit::unit().device.open_channels = {channel("b")};
  EXPECT_EQ(tst_power_up_epld(&info_, &node, &label), TST_CONTINUITY);
  EXPECT_EQ(node, "b");
  EXPECT_EQ(label, "5");
  int other = -1;
  for (const tst_node& n : info_.nodes)
    if (n.pin_number == 7) other = n.channel;
  pgm_unit::unit().device.open_channels = {other};
  EXPECT_EQ(tst_power_up_epld(&info_, &node, &label), TST_CONTINUITY);
  EXPECT_EQ(node, "");
  EXPECT_EQ(label, "7");
  // OVERRIDE_ERROR skips the adapter and contact checks.
  ge_put_cfg("OVERRIDE_ERROR", "On");
  pgm_unit::unit().adapter_ok = false;
  EXPECT_EQ(tst_power_up_epld(&info_, &node, &label), TST_OK);
  tst_power_down_epld(&info_);
  ge_put_cfg("OVERRIDE_ERROR", nullptr);
  EXPECT_EQ(tst_power_up_epld(&info_, &node, &label), TST_ADAPTER);
  // Labels of grid pins: row letters, then the column.
  EXPECT_EQ(tst_pin_label_text(3, 2 * 256 + 11), "B11");
  EXPECT_EQ(tst_pin_label_text(6, 27 * 256 + 3), "AA3");
  EXPECT_EQ(tst_pin_label_text(1, 44), "44");
}

// A group whose output feeds its own input inverted never settles: its
// levels are applied 100 times after the first read.
TEST_F(Tester, PinGroupsThatNeverSettleStopAt100) {
  ASSERT_EQ(init("RG1032J44", {{"4", "in"}, {"6", "out"}}), TST_OK);
  const int ci = channel("in"), co = channel("out");
  tst_pin_group group;
  for (tst_node& n : info_.nodes) {
    if (n.name == "in") group.inputs.push_back(&n), n.kind = 1;
    if (n.name == "out") group.outputs.push_back(&n), n.kind = 2;
  }
  group.input_count = group.output_count = 1;
  info_.pin_groups.push_back(group);
  pgm_unit::unit().behaviour = [&](const pgm_unit::Channels&, const pgm_unit::Channels& levels,
                                   pgm_unit::Channels* out) {
    *out = pgm_unit::Channels{};
    if (!bit(levels, ci))
      (*out)[static_cast<std::size_t>(co / 16)] |= static_cast<std::uint16_t>(1u << (co % 16));
  };
  ASSERT_EQ(tst_power_up_epld(&info_, nullptr, nullptr), TST_OK);
  std::uint16_t words[30] = {};
  EXPECT_EQ(tst_do_pin_groups(&info_, words), 100);
  tst_power_down_epld(&info_);
}

// Clean-up after a power-up that was never powered down gives the
// hardware back, so that another client can take it.
TEST_F(Tester, CleanupGivesBackHeldHardware) {
  ASSERT_EQ(init("RG1032J44", {{"4", "a"}}), TST_OK);
  ASSERT_EQ(tst_power_up_epld(&info_, nullptr, nullptr), TST_OK);
  ASSERT_EQ(pgm_unit::unit().status, 2);
  EXPECT_EQ(tst_cleanup(&info_), TST_OK);
  EXPECT_EQ(pgm_unit::unit().status, 1);
  EXPECT_EQ(pgm_unit::unit().holder, 0);
  EXPECT_TRUE(phm_module_list.empty());
  // A second clean-up, and one of an empty context, change nothing.
  EXPECT_EQ(tst_cleanup(&info_), TST_OK);
  tst_info empty;
  const int internal = tst_internal_error_count();
  EXPECT_EQ(tst_cleanup(&empty), TST_OK);
  EXPECT_EQ(tst_internal_error_count(), internal);
  // No hardware without the driver's keys; no model without a programming file.
  ge_put_cfg("PROGRAMMER_DRIVER", "NONE");
  EXPECT_EQ(init("RG1032J44", {{"4", "a"}}), TST_NO_HARDWARE);
  EXPECT_EQ(tst_init(&info_, window_, nullptr, 0), TST_NO_FIT);
}

// A module project has no configuration data of its own: power-up sends
// the design's raw binary file (counter.rbf in the project directory)
// whole, in the module's passive serial mode, at the configuration supply.
TEST_F(Tester, AModuleProjectConfiguresFromTheDesignsRawBinaryFile) {
  ge_set_src_path(dir_.file("counter.tdf").c_str());
  ge_put_cfg("OVERRIDE_ERROR", "ON");
  ge_put_cfg("TEST_CONFIG_VCC", "3300");
  ge_put_cfg("TEST_VCC", "5");
  const std::string rbf = std::string("\xFF\x04\x00rbf bytes\x00\x01", 15);
  const struct {
    const char* what;
    bool file, configure_ok;
    int result;
  } cases[] = {
      {"configured", true, true, TST_OK},
      {"no raw binary file", false, true, TST_CONFIGURATION},
      {"the driver refuses", true, false, TST_CONFIGURATION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.file("counter.rbf").c_str());
    if (c.file) qls_test::write_file(dir_.file("counter.rbf"), rbf);
    pgm_unit::unit().configurations.clear();
    pgm_unit::unit().configure_ok = c.configure_ok;
    pgm_unit::unit().supply = 0;
    tst_info info;
    info.client_key = window_;
    ASSERT_EQ(tst_check_hardware(&info), TST_OK);
    ASSERT_EQ(tst_add_mcm_pins(&info), TST_OK);
    ASSERT_EQ(tst_read_fim_text(&info, "CHIP counter\nBEGIN\n  DEVICE = LM4192M400;\n  q0 : OUTPUT_PIN = AV18;\nEND;\n"),
              TST_OK);
    ASSERT_EQ(info.sram_bits, 0u);
    EXPECT_EQ(tst_power_up_epld(&info, nullptr, nullptr), c.result);
    EXPECT_EQ(pgm_unit::unit().part_type, 46) << "the module's generic part type";
    if (c.file) {
      ASSERT_EQ(pgm_unit::unit().configurations.size(), 1u);
      const pgm_unit::Configuration& sent = pgm_unit::unit().configurations[0];
      EXPECT_EQ(sent.mode, PGD_MCM_PASSIVE_SERIAL);
      EXPECT_EQ(sent.size, 0u);
      EXPECT_EQ(std::string(sent.bytes.begin(), sent.bytes.end()), rbf);
    } else {
      EXPECT_TRUE(pgm_unit::unit().configurations.empty());
    }
    EXPECT_EQ(pgm_unit::unit().supply, c.result == TST_OK ? 5000 : c.file ? 3300 : 0)
        << "the configuration supply, then the test supply";
    EXPECT_EQ(tst_cleanup(&info), TST_OK);
    EXPECT_EQ(pgm_unit::unit().status, 1) << "the hardware is given back";
  }
}

// Power-up configures an SRAM part with the data it holds, unless the file
// it came from changed since: then the data is read again first, and a
// file that no longer reads ends the power-up with the reader's code while
// the hardware stays taken until clean-up.
TEST_F(Tester, ConfigurationDataIsReadAgainWhenItsFileChanged) {
  ge_put_cfg("OVERRIDE_ERROR", "ON");
  ge_put_cfg("TEST_CONFIG_MODE", "PARALLEL_SYNC");
  const std::string sof = dir_.file("chip.sof");
  qls_test::write_file(sof, "not a configuration file");
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed since" : "as read");
    pgm_unit::unit().configurations.clear();
    tst_info info;
    info.client_key = window_;
    ASSERT_EQ(tst_check_hardware(&info), TST_OK);
    info.part_name = "LM0896J84";
    info.sram_device = 1;
    info.sram_bits = 16;
    info.sram_data = {0xAB, 0xCD};
    info.sram_path = sof;
    info.sram_file_time = tst_file_time(sof) - (changed ? 5 : 0);
    const int result = tst_power_up_epld(&info, nullptr, nullptr);
    if (!changed) {
      EXPECT_EQ(result, TST_OK);
      ASSERT_EQ(pgm_unit::unit().configurations.size(), 1u);
      EXPECT_EQ(pgm_unit::unit().configurations[0].mode, PGD_PARALLEL_SYNC);
      EXPECT_EQ(pgm_unit::unit().configurations[0].size, 16u);
      EXPECT_EQ(pgm_unit::unit().configurations[0].bytes, (std::vector<std::uint8_t>{0xAB, 0xCD}));
    } else {
      EXPECT_TRUE(result == TST_BAD_SOF || result == TST_NO_SOF) << result;
      EXPECT_TRUE(pgm_unit::unit().configurations.empty()) << "nothing is sent";
      EXPECT_TRUE(info.sram_data.empty()) << "the old data went with the reload";
      EXPECT_EQ(pgm_unit::unit().status, 2) << "the hardware stays taken";
    }
    EXPECT_EQ(tst_cleanup(&info), TST_OK);
    EXPECT_EQ(pgm_unit::unit().status, 1);
  }
}

}  // namespace
