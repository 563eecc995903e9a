// The functional test on the unit model: an AND gate in the socket, its
// pins named by the symbol table of the design's programming file and its
// vectors in a channel file.  A device that follows the table passes; a
// flipped expectation fails at its vector naming the output and the
// vector's start; a file with inputs only is not loaded; outputs expected
// X throughout compare nothing; the test supply and configuration keys.

#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_pof.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"
#include "support/qls_scf_text.h"

namespace {

// A frame stand-in that stops the run at a yield made while the handler had
// no device to give, passing everything else to the test's frame.
HWND real_frame = nullptr;
LRESULT yield_proc(HWND, UINT m, WPARAM wp, LPARAM lp) {
  if (m == PGM_QLSM_YIELD) {
    const auto& calls = pgm_unit::unit().calls;
    if (!calls.empty() && calls.back().name == "setup" && calls.back().args[0] == PGD_SETUP_HANDLER_START &&
        calls.back().result == 0)
      pgm_abort = 1;
    return 0;
  }
  return SendMessage(real_frame, m, wp, lp);
}

using pgmwin_test::click;
using pgmwin_test::DeviceOps;
using pgmwin_test::Hardware;
using pgmwin_test::item_text;
using pgmwin_test::look;
using pgmwin_test::with_steps;

class FunctionalTest : public DeviceOps {
 protected:
  void TearDown() override {
    tst_cleanup(&pgm_test_info);
    if (pgm_scf_handle != SCA_NULL_ID) pgm_close_test_vectors();
    pgm_scf_name[0] = '\0';
    pgm_pof_has_vectors = 0;
    pgm_single_tree_info = pgm_tree_info_rec{};
    DeviceOps::TearDown();
  }
  // The design: RG1032J44 with pins 4 and 5 in (a, b) and 6 out (y).
  void design_file() {
    std::string table;
    const std::vector<std::pair<std::string, std::string>> symbols = {{"4", "a"}, {"5", "b"}, {"6", "y"}};
    table += static_cast<char>(symbols.size());
    table += '\0';
    for (const auto& [pin, name] : symbols) table += pin + '\0' + name + '\0';
    ge_pof_image image;
    image.begin(14, 2);
    image.text_packet(2, "RG1032J44");
    image.packet(9, static_cast<std::uint32_t>(table.size()));
    image.data(table.data(), table.size());
    qls_test::write_bytes(file("chip.pof"), image.bytes);
    std::snprintf(pgm_single_tree_info.part_name, sizeof pgm_single_tree_info.part_name, "RG1032J44");
    pgm_single_tree_info.part_type = 4;
    pgm_single_tree_info.file_name = file("chip.pof");
    pgm_single_tree_info.file_loaded = 1;
    pgm_tree_info = &pgm_single_tree_info;
    pgm_pof_has_vectors = 1;
  }
  // The vectors of a channel file description; true when they loaded.
  bool vectors(const std::string& description) {
    std::string error;
    const std::string path = file("test" + std::to_string(++files_) + ".scf");
    EXPECT_TRUE(qls_scf_text::write(path, description, &error)) << error;
    std::snprintf(pgm_scf_name, sizeof pgm_scf_name, "%s", path.c_str());
    return pgm_setup_for_test() != 0;
  }
  int channel(const char* node) const {
    for (const tst_node& n : pgm_test_info.nodes)
      if (n.name == node) return n.channel;
    return -1;
  }
  static bool bit(const pgm_unit::Channels& w, int c) { return (w[static_cast<std::size_t>(c / 16)] >> (c % 16) & 1) != 0; }
  // An AND gate in the socket; a device named "stuck" gives its inverse.
  void and_gate() {
    const int ca = channel("a"), cb = channel("b"), cy = channel("y");
    ASSERT_TRUE(ca >= 0 && cb >= 0 && cy >= 0);
    unit().behaviour = [=](const pgm_unit::Channels& enables, const pgm_unit::Channels& levels, pgm_unit::Channels* out) {
      *out = levels;
      const bool y = (bit(enables, ca) && bit(levels, ca) && bit(enables, cb) && bit(levels, cb)) !=
                     (pgm_unit::unit().device.name == "stuck");
      auto& w = (*out)[static_cast<std::size_t>(cy / 16)];
      w = static_cast<std::uint16_t>((w & ~(1u << (cy % 16))) | (y ? 1u << (cy % 16) : 0));
    };
  }
  // Runs the Test command; the text of the success notice, if one came.
  std::string run_test() {
    std::string notice;
    pgm_last_command = PGM_CMD_TEST;
    with_steps({pgmwin_test::close_success_notice(&notice)}, [] { pgm_test(0); });
    return notice;
  }
  int files_ = 0;
  static constexpr const char* kTable =
      "end 400\n"
      "node a in 0:0 100:1 200:0 300:1\n"
      "node b in 0:0 200:1\n";
};

TEST_F(FunctionalTest, ADeviceFollowingTheTablePassesAndAFlippedOutputFails) {
  hardware(Hardware::unit);
  open();
  design_file();
  pgm_scf_loaded = 0;
  pgm_enable_buttons();
  EXPECT_FALSE(enabled(pgm_test_button));
  ASSERT_TRUE(vectors(std::string(kTable) + "node y out 0:0 300:1\n")) << texts();
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_LOAD_SCF"), "ON");
  pgm_enable_buttons();
  EXPECT_TRUE(enabled(pgm_test_button)) << "loaded vectors enable Test";
  and_gate();
  forget_texts();
  const unsigned passes = pgm_pass_count;
  EXPECT_NE(run_test(), "") << texts();
  EXPECT_EQ(pgm_pass_count, passes + 1);
  EXPECT_EQ(unit().calls_of("program_setup").back().args[2], 5000) << "the default test supply";
  EXPECT_EQ(count_of(setups(), PGD_SETUP_RESET), 1) << "the run ends the driver operation";

  // Expected 1 from 200 on: the vector from 200 (20.0 ns) fails on y.
  ASSERT_TRUE(vectors(std::string(kTable) + "node y out 0:0 200:1\n")) << texts();
  and_gate();
  forget_texts();
  const unsigned fails = pgm_fail_count;
  EXPECT_EQ(run_test(), "");
  EXPECT_EQ(pgm_fail_count, fails + 1);
  EXPECT_TRUE(shown(PGM_S_VECTOR_FAILED)) << texts();
  EXPECT_TRUE(said("Output 'y'")) << texts();
  EXPECT_TRUE(said("20.0ns") || said("20ns")) << texts();
  EXPECT_FALSE(shown(PGM_S_NOTHING_COMPARED));
}

TEST_F(FunctionalTest, WithAHandlerEveryDeviceIsBinnedUntilStop) {
  hardware(Hardware::unit);
  open();
  design_file();
  ASSERT_TRUE(vectors(std::string(kTable) + "node y out 0:0 300:1\n")) << texts();
  and_gate();
  for (const char* name : {"good", "backwards", "stuck", "good"}) {
    pgm_unit::Device d;
    d.name = name;
    d.backwards = std::string(name) == "backwards";
    unit().handler.push_back(d);
  }
  real_frame = pgm_mdi_frame_window;
  WNDCLASS wc{};
  wc.lpfnWndProc = yield_proc;
  wc.lpszClassName = "PgmTestYieldFrame";
  RegisterClass(&wc);
  HWND yield_window = CreateWindow("PgmTestYieldFrame", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  pgm_mdi_frame_window = yield_window;
  pgm_handler = 1;
  pgm_last_command = PGM_CMD_TEST;
  forget_texts();
  pgm_test(0);
  pgm_handler = 0;
  pgm_mdi_frame_window = real_frame;
  DestroyWindow(yield_window);
  EXPECT_EQ(unit().bins, (std::vector<int>{1, 3, 4, 1})) << texts();
  EXPECT_EQ(pgm_pass_count, 2u) << "the handler's counts start at 0";
  EXPECT_EQ(pgm_fail_count, 2u);
  EXPECT_TRUE(shown(PGM_M_TEST_PASSED)) << texts();
  EXPECT_TRUE(shown(PGM_E_OUTPUT_FAILED)) << texts();
  EXPECT_FALSE(shown(PGM_S_VECTOR_FAILED)) << "with a handler only the error kind";
  EXPECT_TRUE(said("testing was stopped")) << texts();
}

TEST_F(FunctionalTest, FilesThatCannotTestAnything) {
  hardware(Hardware::unit);
  open();
  design_file();
  forget_texts();
  EXPECT_FALSE(vectors(kTable));
  EXPECT_TRUE(shown(PGM_S_NO_TEST_NODES)) << texts();
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_LOAD_SCF"), "OFF");
  // A node on no pin is left out with a warning; y expected X compares nothing.
  ASSERT_TRUE(vectors(std::string(kTable) + "node y out 0:X\nnode q out 0:1\n")) << texts();
  EXPECT_TRUE(said("Node 'q'")) << texts();
  and_gate();
  forget_texts();
  const unsigned fails = pgm_fail_count;
  EXPECT_EQ(run_test(), "");
  EXPECT_EQ(pgm_fail_count, fails + 1);
  EXPECT_TRUE(shown(PGM_S_NOTHING_COMPARED)) << texts();
}

TEST_F(FunctionalTest, TestSupplyAndConfigurationModeSettings) {
  struct vcc_case {
    const char* text;
    unsigned millivolts;
  } supplies[] = {{"3", 3000},    {"3300", 3300}, {"9", 5000}, {"1", 5000},   {"abc", 5000},
                  {"8000", 8000}, {"8001", 5000}, {"2", 2000}, {"1999", 5000}, {"", 5000}};
  for (const vcc_case& c : supplies) EXPECT_EQ(pgm_parse_test_vcc(c.text), c.millivolts) << c.text;
  struct mode_case {
    const char* word;
    int mode;
  } modes[] = {{"slave", 0},         {"PASSIVE_SERIAL", 0}, {"cpld", 1}, {"Master_Serial", 1},
               {"PARALLEL_SYNC", 5}, {"passive_parallel_async", 6}, {"JTAG", -1}};
  for (const mode_case& c : modes) EXPECT_EQ(pgm_parse_config_mode(c.word), c.mode) << c.word;

  // A supply other than 5 V is announced and used while the vectors run.
  hardware(Hardware::unit);
  open();
  design_file();
  ASSERT_TRUE(vectors(std::string(kTable) + "node y out 0:0 300:1\n")) << texts();
  and_gate();
  ge_put_cfg("TEST_VCC", "3");
  forget_texts();
  EXPECT_NE(run_test(), "") << texts();
  EXPECT_EQ(unit().calls_of("program_setup").back().args[2], 3000);
  EXPECT_TRUE(said("TEST_VCC")) << texts();
  ge_put_cfg("TEST_VCC", "abc");
  forget_texts();
  EXPECT_NE(run_test(), "") << texts();
  EXPECT_EQ(unit().calls_of("program_setup").back().args[2], 5000);
  EXPECT_FALSE(said("TEST_VCC")) << "5 V is not announced";
}

}  // namespace
