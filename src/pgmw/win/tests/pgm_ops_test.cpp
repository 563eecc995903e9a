// The Programmer's device operations on the programming unit model, with
// the programmer's clock replaced so that every wait is instant: the
// silicon-ID check and its text, the spare-row values, the programming
// passes and their pulse rules, the meter shares and counts, the blank
// check, the ultraviolet erase, Examine into an untitled design, the whole
// Program command with its stop, and notices arriving during an operation.

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "genlib/ge_ui.h"
#include "pgmw/win/pgm_ops.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

std::uint64_t fake_now = 0;
std::uint64_t fake_clock() { return fake_now += 1000; }

// A frame stand-in that stops the operation at its n-th yield (or sends a
// notice there), passing everything else to the test's frame.
HWND real_frame = nullptr;
int yields = 0, stop_at = 0, notice_at = 0;
bool stop_when_no_device = false;  // a stop once the handler's queue has run dry
HWND notice_window = nullptr;
LRESULT yield_proc(HWND, UINT m, WPARAM wp, LPARAM lp) {
  if (m == PGM_QLSM_YIELD) {
    ++yields;
    if (yields == stop_at) pgm_abort = 1;
    if (stop_when_no_device && pgm_unit::unit().handler.empty() && !pgm_unit::unit().calls.empty() &&
        pgm_unit::unit().calls.back().name == "setup" && pgm_unit::unit().calls.back().args[0] == 15)
      pgm_abort = 1;
    if (yields == notice_at && notice_window != nullptr) {
      SendMessage(notice_window, PGM_QLSM_HARDWARE, 1, 0);
      SendMessage(notice_window, PGM_QLSM_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>("other.tdf"));
    }
    return 0;
  }
  return SendMessage(real_frame, m, wp, lp);
}

class OpsTest : public ProgrammerWindow {
 protected:
  pgm_clock_fn old_clock = nullptr;
  HWND yield_window = nullptr;

  void SetUp() override {
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "OFF");  // the debug lines are what several tests read
    ProgrammerWindow::SetUp();
    old_clock = pgm_set_clock(fake_clock);
    msg_suppress_debug = 0;  // the debug lines are what several tests read
    make_pof("RG1032J44", "counter.pof");
    hardware(Hardware::unit);
    open();
    ASSERT_TRUE(pgm_tree_info->file_loaded);
    pgm_unit::unit().device.blank = 0xFFFF;  // an EPROM part: erased high
    seed_silicon_id();
    pgm_select_tree(0);
    // A working programming record: one pass of counted pulses.
    param(P_VCC, 5000);
    param(P_PROG_PASSES, 1);
    param(P_PROG1 + G_PULSE_LENGTH, 100);
    param(P_PROG1 + G_MIN, 0);
    param(P_PROG1 + G_MAX, 25);
    param(P_PROG1 + G_ABORT, 1);
    param(P_PROG1 + G_MULT, 1);
    // Erased high: every pulse carries the whole word.
    param(P_FLAGS, 0x80 | 0x20);
    yields = stop_at = notice_at = 0;
    stop_when_no_device = false;
    // What the device read last: the design itself, so that only the words
    // a test changes take part.
    for (column_record& c : pgm_tree_info->trees[0].columns)
      if (c.has_data()) std::copy(c.prog_data(), c.prog_data() + c.row_count, c.verify_data());
  }
  // A text of a message or of the success notice.
  bool shown(const std::string& text) const {
    return said(text) || std::string(pgm_text_buffer).find(text) != std::string::npos;
  }
  void TearDown() override {
    if (yield_window != nullptr) {
      pgm_mdi_frame_window = real_frame;
      DestroyWindow(yield_window);
    }
    pgm_set_clock(old_clock);
    msg_suppress_debug = 1;
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", nullptr);
    for (const char* key : {"MSR_VPG", "MSR_TPG", "MSR_TBE", "PROGRAMMER_UV_ERASE", "TEST_VCC"}) ge_put_cfg(key, nullptr);
    pgm_debug_mode = 0;
    ProgrammerWindow::TearDown();
  }

  static void param(int index, unsigned value) {
    for (device_tree& t : pgm_tree_info->trees)
      for (pgm_param_record& p : t.params) {
        p.bytes[2 * index] = static_cast<std::uint8_t>(value >> 8);
        p.bytes[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
      }
  }
  // The socket's device answers with the expected ID of tree 0's first variant.
  static void seed_silicon_id() {
    device_tree& t = pgm_tree_info->trees[0];
    std::size_t pos = 0;
    for (const column_list_record& f : t.sid_columns)
      for (std::uint32_t e = 0; e < f.row_count; ++e)
        pgm_unit::unit().device.silicon_id_at[{static_cast<int>(f.column), static_cast<int>(f.first_row + e)}] =
            t.sid_values[pos++];
  }
  // Columns of tree 0 with data, in order.
  static std::vector<std::uint32_t> data_columns() {
    std::vector<std::uint32_t> out;
    const device_tree& t = pgm_tree_info->trees[0];
    for (std::uint32_t c = 0; c < t.columns.size(); ++c)
      if (t.columns[c].has_data()) out.push_back(c);
    return out;
  }
  // Design word k of column c (its mask made whole).
  static void design_word(std::uint32_t c, std::uint32_t k, std::uint16_t value) {
    column_record& col = pgm_tree_info->trees[0].columns[c];
    col.prog_data()[k] = value;
    col.prog_mask()[k] = col.back_mask()[k] = 0xFFFF;
  }
  // Runs a command; the success dialog, when one comes, is closed with OK.
  // True when it came.
  bool command(int id) {
    return pgmwin_test::with_steps({pgmwin_test::click(IDOK)}, [&] { SendMessage(window, WM_COMMAND, id, 0); }) == 0;
  }
  // The operations' yields go through a stand-in frame from here on.
  void watch_yields() {
    real_frame = pgm_mdi_frame_window;
    WNDCLASS wc{};
    wc.lpfnWndProc = yield_proc;
    wc.lpszClassName = "PgmYieldFrame";
    RegisterClass(&wc);
    yield_window = CreateWindow("PgmYieldFrame", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    pgm_mdi_frame_window = yield_window;
  }
  static int count_calls(const std::string& name, long long first_arg) {
    int n = 0;
    for (const pgm_unit::Call& c : pgm_unit::unit().calls)
      n += c.name == name && !c.args.empty() && c.args[0] == first_arg;
    return n;
  }
  static int program_setup_pulse_count(long long pulse) {
    int n = 0;
    for (const pgm_unit::Call& c : pgm_unit::unit().calls_of("program_setup")) n += c.args[1] == pulse;
    return n;
  }
};

// ---- Silicon ID ------------------------------------------------------------------------------

TEST_F(OpsTest, SiliconIdTextByPartFamily) {
  struct id_case {
    int type;
    std::vector<std::uint32_t> words;
    const char* text;
    bool unknown;
  };
  auto chars = [](const char* s, std::vector<std::uint32_t> tail) {
    std::vector<std::uint32_t> w;
    for (int k = 0; k < 8; ++k) w.push_back(static_cast<unsigned char>(s[k]));
    w.insert(w.end(), tail.begin(), tail.end());
    return w;
  };
  const id_case cases[] = {
      {10, chars("OVANTISA", {0x1F}), "OVANTISA (1F)", false},
      // Nibble pairs (4,3) (5,6) (2,7) (0,1): "OVTI".
      {4, {0x4, 0x9, 0x5, 0xF, 0x4, 0x5, 0x6, 0x4, 0x2}, "OVTI (2)", false},
      {27, {0xF3}, "", false},
      {27, {0x42}, "(42)", false},
      {50, {0xF3}, "(F3)", false},
      {28, chars("AB123456", {0x11, 0x22, 0x33}), "AB123456 (11,22)", false},
      {28, {0x41, 0x42, 0x31, 0x32, 0x33, 0x34, 0x38, 0x39, 0xFB, 0xDF, 0x07}, "AB123489 (FB,DF,7)", false},
      {28, {0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, "", false},
      {28, {0x7F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, "(7F)", false},
      {29, {0x12, 0xFF, 0, 0, 0, 0, 0, 0}, "", false},
      {29, {0x12, 0x34, 0, 0, 0, 0, 0, 0}, "(12,34)", false},
      {30, {0x12, 0x34, 0, 0, 0, 0, 0, 0}, "", false},
      {84, {0x01, 0x85, 0x00, 0xDD}, "(018500DD)", false},
      {87, {0x01, 0x85, 0x00, 0xDD, 0x02, 0x86, 0x00, 0xDD}, "(018500DD,028600DD)", false},
      {2, {0x41}, "", true},
      {5, {0x41}, "", true},
  };
  const int type = pgm_tree_info->part_type;
  for (const id_case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    std::uint32_t id[256] = {};
    std::copy(c.words.begin(), c.words.end(), id);
    pgm_tree_info->part_type = c.type;
    shell.rec.window.clear();
    char text[256] = "x";
    EXPECT_STREQ(pgm_make_silicon_id_string(id, text), c.text);
    EXPECT_EQ(said("I don't know how to display the silicon ID!"), c.unknown);
  }
  pgm_tree_info->part_type = type;
}

TEST_F(OpsTest, TheFirstMatchingVariantWinsAndItsRecordBecomesCurrent) {
  device_tree& t = pgm_tree_info->trees[0];
  ASSERT_EQ(t.sid_columns.size(), 1u);
  ASSERT_EQ(t.sid_values.size(), 2u);
  // Two more variants: the second differs from the first only under a mask bit of 0.
  t.sid_columns[0].prog_mask()[1] = 0x00F0;
  t.params.push_back(t.params[0]);
  t.params.push_back(t.params[0]);
  t.params[1].bytes[1] = 1;  // vcc 5001: variant 1
  t.params[2].bytes[1] = 2;
  t.sid_values.assign({0x4F, 0x41, 0x4F, 0x40, 0x4E, 0x40});
  t.header.param_count = 3;
  pgm_select_tree(0);
  std::uint32_t id[256] = {0x4F, 0x40};
  EXPECT_EQ(pgm_compare_silicon_id(id), 1);
  EXPECT_EQ(pgm_param_word(*pgm_params, P_VCC), 5000) << "the first variant, though the second matches exactly";
  id[0] = 0x4E;
  pgm_select_tree(0);
  EXPECT_EQ(pgm_compare_silicon_id(id), 1);
  EXPECT_EQ(pgm_param_word(*pgm_params, P_VCC), 5002 & 0xFF02);
  id[0] = 0x11;
  pgm_select_tree(0);
  EXPECT_EQ(pgm_compare_silicon_id(id), 0);
}

TEST_F(OpsTest, TheType28RuleComparesWord10OnlyAfterItsMarkers) {
  device_tree& t = pgm_tree_info->trees[0];
  for (pcfdata& f : t.data_blocks)
    if ((f.flags & 0x10) != 0) f.n_rows = 11;
  t.sid_columns[0].allocate(11);
  std::fill(t.sid_columns[0].prog_mask(), t.sid_columns[0].prog_mask() + 11, 0x00FF);
  t.sid_values.assign({0x41, 0x42, 0x31, 0x32, 0x33, 0x34, 0x38, 0x39, 0xFB, 0xDF, 0x07});
  const int type = pgm_tree_info->part_type;
  pgm_tree_info->part_type = 28;
  struct rule_case {
    std::uint32_t word6, word10;
    int match;
  };
  // Without the markers word 10 is never compared; with them it must match too.
  for (const rule_case& c : {rule_case{0x38, 0x07, 1}, rule_case{0x38, 0x09, 0}, rule_case{0x11, 0x09, 1}}) {
    std::uint32_t id[256] = {0x41, 0x42, 0x31, 0x32, 0x33, 0x34, c.word6, 0x39, 0xFB, 0xDF, c.word10};
    t.sid_values[6] = static_cast<std::uint16_t>(c.word6);
    pgm_select_tree(0);
    EXPECT_EQ(pgm_compare_silicon_id(id), c.match) << c.word6 << " " << c.word10;
  }
  pgm_tree_info->part_type = type;
}

TEST_F(OpsTest, AForeignIdIsRefusedOrAskedAboutInDebugMode) {
  pgm_unit::unit().device.silicon_id_at.clear();
  pgm_last_command = PGM_CMD_VERIFY;
  ASSERT_TRUE(pgm_request_hardware(1));
  EXPECT_EQ(pgm_check_silicon_id(), 0);
  EXPECT_TRUE(said("silicon ID does not match the part")) << texts();
  EXPECT_STREQ(pgm_siid_buffer, "");
  shell.rec.boxes.clear();
  pgm_debug_mode = 1;
  shell.rec.box_answer = IDYES;
  EXPECT_EQ(pgm_check_silicon_id(), 1) << "debug mode goes on after the question";
  EXPECT_TRUE(said("Go on anyway?")) << texts();
  pgm_debug_mode = 0;
  seed_silicon_id();
  EXPECT_EQ(pgm_check_silicon_id(), 1);
  EXPECT_STRNE(pgm_siid_buffer, "");
  pgm_release_hardware();
}

TEST_F(OpsTest, SpareRowValuesAndTheirOverrides) {
  pgm_tree_info->part_type = 11;
  auto& id = pgm_unit::unit().device.silicon_id_at;
  struct msr_case {
    int word8, word9;
    const char *vpg;
    int vpp, ppulse, epulse;
  };
  const msr_case cases[] = {
      {0, 7 << 5, nullptr, 13000, 2, 10},      // Vpp code 7; time codes 0
      {(5 << 5) | 31, 0, nullptr, 11250, 200, 100},
      {0, 0, "12", 12000, 2, 10},              // volts
      {0, 0, "12500", 12500, 2, 10},           // millivolts
      {0, 0, "1", 1, 2, 10},
  };
  for (const msr_case& c : cases) {
    SCOPED_TRACE(c.vpp);
    id[{124, 8}] = c.word8;
    id[{124, 9}] = c.word9;
    ge_put_cfg("MSR_VPG", c.vpg);
    pgm_get_msr_parameters();
    EXPECT_EQ(pgm_msr_vpp, c.vpp);
    EXPECT_EQ(pgm_msr_ppulse, c.ppulse);
    EXPECT_EQ(pgm_msr_epulse, c.epulse);
  }
  EXPECT_TRUE(said("Setting MSR_VPG is 12")) << texts();
  pgm_tree_info->part_type = 4;
}

// ---- Programming passes -----------------------------------------------------------------------

TEST_F(OpsTest, ThePulseAdjustMeasurementScalesThePass) {
  const std::vector<std::uint32_t> cols = data_columns();
  // Ten locations of one bit each, five needing 2 pulses and five 3: F = 25.
  for (std::uint32_t k = 0; k < 10; ++k) {
    design_word(cols[0], k, 0xFFFE);
    pgm_unit::unit().device.thresholds[{{0, static_cast<int>(cols[0]), static_cast<int>(k)}, 0}] = k < 5 ? 2 : 3;
  }
  param(P_FLAGS, 0x80 | 0x0008);
  param(P_PROG1 + G_MIN, 1);
  struct limit_case {
    unsigned max, limit;
  };
  for (const limit_case& c : {limit_case{25, 10}, limit_case{26, 11}}) {
    SCOPED_TRACE(c.max);
    param(P_PROG1 + G_MAX, c.max);
    pgm_select_tree(0);
    pgm_unit::unit().device.words.clear();
    pgm_unit::unit().device.given.clear();
    pgm_unit::unit().calls.clear();
    shell.rec.window.clear();
    for (std::uint32_t k = 0; k < 10; ++k) pgm_tree_info->trees[0].columns[cols[0]].verify_data()[k] = 0xFFFF;
    pgm_skip_challenge_verify = 1;  // one pass, no examine after it
    EXPECT_EQ(pgm_prog_challenge_1(50, 90, 0), 1) << texts();
    EXPECT_TRUE(said("Total pulses = 25")) << texts();
    EXPECT_TRUE(said("Adjusted pulse length = 250us")) << texts();
    EXPECT_TRUE(said("Adjusted pulse limit = " + std::to_string(c.limit))) << texts();
    EXPECT_EQ(program_setup_pulse_count(250), 1);
  }
  pgm_skip_challenge_verify = 0;
  for (std::uint32_t k = 0; k < 10; ++k) EXPECT_EQ(pgm_unit::unit().word(0, static_cast<int>(cols[0]), static_cast<int>(k)), 0xFFFE);
}

TEST_F(OpsTest, SevenPulsedLocationsSkipThePassAndMoveTheMeterToItsEnd) {
  const std::vector<std::uint32_t> cols = data_columns();
  for (std::uint32_t k = 0; k < 7; ++k) design_word(cols[1], k, 0xFFFD);
  param(P_FLAGS, 0x80 | 0x0008);
  pgm_select_tree(0);
  for (std::uint32_t k = 0; k < 7; ++k) pgm_tree_info->trees[0].columns[cols[1]].verify_data()[k] = 0xFFFF;
  pgm_skip_challenge_verify = 1;
  pgm_update_meter(0);
  EXPECT_EQ(pgm_prog_challenge_1(50, 90, 0), 1);
  pgm_skip_challenge_verify = 0;
  EXPECT_TRUE(said("Bytes programmed = 7")) << texts();
  EXPECT_FALSE(said("Adjusted pulse length")) << texts();
  EXPECT_EQ(pgm_meter_value, 50);
  for (std::uint32_t k = 0; k < 7; ++k) EXPECT_EQ(pgm_unit::unit().word(0, static_cast<int>(cols[1]), static_cast<int>(k)), 0xFFFD);
}

TEST_F(OpsTest, CountedPulsesTheirWordsAndFailures) {
  const std::vector<std::uint32_t> cols = data_columns();
  const int c = static_cast<int>(cols[2]);
  pgm_select_tree(0);
  column_record& col = pgm_tree_info->trees[0].columns[cols[2]];
  // A location reading 0x00F0 for 0x00FF is pulsed with the missing bits only.
  param(P_FLAGS, 0x80);
  pgm_select_tree(0);
  design_word(cols[2], 0, 0x00FF);
  col.prog_mask()[0] = 0x00FF;
  col.verify_data()[0] = 0x00F0;
  pgm_unit::unit().device.words[{0, c, 0}] = 0x00F0;
  EXPECT_EQ(pgm_program_pass(0, 0, 1, 3, 0, 0, 0, 0), 1);
  ASSERT_FALSE(pgm_unit::unit().calls_of("program_byte").empty());
  EXPECT_EQ(pgm_unit::unit().calls_of("program_byte")[0].args[0], 0x000F);
  // Every pulse carries the whole word with flags bit 0x0020.
  param(P_FLAGS, 0x80 | 0x0020);
  pgm_select_tree(0);
  pgm_unit::unit().calls.clear();
  col.verify_data()[0] = 0x00F0;
  pgm_program_pass(0, 0, 1, 3, 0, 0, 0, 0);
  EXPECT_EQ(pgm_unit::unit().calls_of("program_byte")[0].args[0], 0x00FF);
  // A dead bit: with abort_on_fail 0 it is counted and the pass succeeds;
  // with it set the pass fails with the location.
  col.verify_data()[0] = col.prog_data()[0] = 0x00F0;
  pgm_select_tree(0);
  design_word(cols[2], 1, 0xFFF7);
  col.verify_data()[1] = 0xFFFF;
  pgm_unit::unit().device.dead.insert({{0, c, 1}, 3});
  shell.rec.window.clear();
  EXPECT_EQ(pgm_program_pass(0, 0, 0, 4, 0, 1, 2, 0), 1);
  EXPECT_TRUE(said("1 locations left unprogrammed")) << texts();
  col.verify_data()[1] = 0xFFFF;
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_program_pass(0, 0, 0, 4, 0, 1, 2, 1), 0);
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "Location %04X:0001 failed: wanted FFF7, read FFFF", c);
  EXPECT_TRUE(said(wanted)) << texts();
  EXPECT_TRUE(said("Programming failed")) << texts();
  // A location whose mask is 0 or that already reads right gets no pulse.
  col.prog_mask()[1] = 0;
  pgm_unit::unit().calls.clear();
  EXPECT_EQ(pgm_program_pass(0, 0, 0, 4, 0, 1, 2, 1), 1);
  EXPECT_TRUE(pgm_unit::unit().calls_of("program_byte").empty());
}

TEST_F(OpsTest, RemedialPassesTheLastChanceAndItsAbsence) {
  const std::vector<std::uint32_t> cols = data_columns();
  const int c = static_cast<int>(cols[3]);
  design_word(cols[3], 0, 0xFFFE);
  pgm_unit::unit().device.dead.insert({{0, c, 0}, 0});
  param(P_PROG1 + G_ABORT, 0);
  param(P_REPROG + G_MAX, 2);
  param(P_MAX_REMEDIAL_PASSES, 0);
  struct chance_case {
    unsigned last_chance_vcc;
    bool last_chance;
  };
  for (const chance_case& k : {chance_case{5000, true}, chance_case{0, false}}) {
    SCOPED_TRACE(k.last_chance_vcc);
    param(P_LAST_CHANCE + V_VCC, k.last_chance_vcc);
    pgm_select_tree(0);
    shell.rec.boxes.clear();
    shell.rec.window.clear();
    EXPECT_EQ(pgm_do_programming_passes(), 0);
    EXPECT_FALSE(said("Remedial pass")) << "no remedial pass is allowed";
    // Failures go to the last chance, which reports them; without one the passes fail silently.
    EXPECT_EQ(said("1 locations failed (0.0%)"), k.last_chance) << texts();
    EXPECT_EQ(said("The device failed verify"), k.last_chance) << texts();
  }
  // An unusable pass count is an internal error.
  param(P_PROG_PASSES, 2);
  pgm_select_tree(0);
  EXPECT_THROW(pgm_do_programming_passes(), struct pgm_abort);
}

TEST_F(OpsTest, MeterSharesCountsAndFailPercentages) {
  struct share_case {
    int skip_blank, skip_final;
    int shares[4];
  };
  const share_case cases[] = {
      {0, 0, {10, 80, 10, 0}}, {1, 0, {0, 90, 10, 0}}, {0, 1, {10, 90, 0, 0}}, {1, 1, {0, 100, 0, 0}}};
  // The hardware is held elsewhere: the request fails and nothing is counted.
  pgm_unit::unit().status = 2;
  pgm_unit::unit().holder = 12345;
  for (const share_case& c : cases) {
    pgm_skip_blank_check = c.skip_blank;
    pgm_skip_final_verify = c.skip_final;
    pgm_pass_count = pgm_fail_count = 0;
    EXPECT_EQ(pgm_program_one_part(5000), 0);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(pgm_box_info[b].meter_share, c.shares[b]) << b;
    EXPECT_EQ(pgm_pass_count + pgm_fail_count, 0u);
  }
  pgm_skip_blank_check = pgm_skip_final_verify = 0;
  pgm_unit::unit().status = 1;
  pgm_unit::unit().holder = 0;
  shell.rec.window.clear();
  pgm_fail_numbers_message(PGM_E_FAILS, 1, 37);
  pgm_fail_numbers_message(PGM_E_FAILS, 3, 1000);
  EXPECT_TRUE(said("1 locations failed (2.7%)")) << texts();
  EXPECT_TRUE(said("3 locations failed (0.3%)")) << texts();
}

// ---- Blank check and erase ---------------------------------------------------------------------

TEST_F(OpsTest, BlankCheckStopsAtTheFirstNonBlankColumn) {
  pgm_select_tree(0);
  ASSERT_TRUE(pgm_col[5].has_data());
  ASSERT_EQ(pgm_col[5].first_row, 0u);
  pgm_unit::unit().device.words[{0, 5, 2}] = 0x0000;
  pgm_unit::unit().device.words[{0, 5, 7}] = 0x0000;
  int blank = 1;
  EXPECT_EQ(pgm_blank(&blank, 1, 5000, 0, 0, 0, 0, 0, 0, 100), 1);
  EXPECT_EQ(blank, 0);
  EXPECT_TRUE(said("Blank-check failed at address 0005:0002")) << texts();
  int last = -1;
  for (const pgm_unit::Call& c : pgm_unit::unit().calls_of("set_column_address")) last = static_cast<int>(c.args[0]);
  EXPECT_EQ(last, 5) << "nothing read after the failing column";
  // The command's skip set leaves columns 102 and 103 of type 124 unread (a
  // type without an SBI-OFF bit); inside programming they are read.
  pgm_unit::unit().device.words.clear();
  for (int command : {PGM_CMD_BLANK_CHECK, PGM_CMD_PROGRAM}) {
    pgm_last_command = command;
    pgm_tree_info->part_type = 124;
    pgm_unit::unit().calls.clear();
    EXPECT_EQ(pgm_blank(&blank, 1, 5000, 0, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(blank, 1) << texts();
    EXPECT_EQ(count_calls("set_column_address", 102) + count_calls("set_column_address", 103),
              command == PGM_CMD_BLANK_CHECK ? 0 : 2);
  }
  // Type 126 reads its SBI-OFF bit as set: the blank check compares column 151 with it.
  pgm_tree_info->part_type = 126;
  shell.rec.window.clear();
  pgm_blank(&blank, 1, 5000, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(said("Ignoring SBI-OFF bit")) << texts();
  EXPECT_EQ(blank, 1) << "a bit forced outside the read's mask leaves an erased device blank";
  pgm_tree_info->part_type = 4;
  pgm_tree_info->part_type = 4;
}

TEST_F(OpsTest, TheBlankCheckCommandReportsBlankAndNotBlank) {
  EXPECT_TRUE(command(PGM_CMD_BLANK_CHECK));
  EXPECT_TRUE(shown("The device is blank")) << texts();
  EXPECT_EQ(pgm_pass_count, 1u);
  pgm_unit::unit().device.words[{0, 5, 2}] = 0x0000;
  shell.rec.boxes.clear();
  EXPECT_TRUE(command(PGM_CMD_BLANK_CHECK));
  EXPECT_TRUE(shown("The device is not blank")) << texts();
  EXPECT_EQ(pgm_fail_count, 1u);
}

// The lamp blanks the device when it goes off; this clock dirties it again
// after each of the first `uv_rounds` - 1 exposures (each wait reads it).
int uv_rounds = 0, uv_handled = 0;
std::uint64_t uv_clock() {
  int lamp = 0;
  for (const pgm_unit::Call& c : pgm_unit::unit().calls) lamp += c.name == "setup" && c.args[0] == 19;
  const int offs = lamp / 2;
  if (offs > uv_handled) {
    uv_handled = offs;
    if (offs < uv_rounds) pgm_unit::unit().device.words[{0, 5, 2}] = 0;
  }
  return fake_now += 1000;
}

TEST_F(OpsTest, UltravioletErase) {
  pgm_select_tree(0);
  auto lamp_calls = [] { return count_calls("setup", 19); };
  // Already blank: no lamp, no wait.
  pgm_do_uv_erase();
  EXPECT_EQ(lamp_calls(), 0);
  EXPECT_TRUE(said("Device is erased...")) << texts();
  // A device that needs three minutes: three exposures of one, then one of three.
  pgm_unit::unit().device.words[{0, 5, 2}] = 0;
  uv_rounds = 3;
  uv_handled = 0;
  pgm_set_clock(uv_clock);
  shell.rec.window.clear();
  pgm_do_uv_erase();
  pgm_set_clock(fake_clock);
  EXPECT_TRUE(said("Applying 1-minute UV erase...")) << texts();
  EXPECT_TRUE(said("Applying 3-minute UV erase...")) << texts();
  EXPECT_EQ(lamp_calls(), 8) << "four exposures, on and off";
  // A lamp that goes dark: the erase stops when the driver refuses to light it.
  pgm_unit::unit().calls.clear();
  pgm_unit::unit().lamp_minutes = 1;
  pgm_unit::unit().device.words[{0, 5, 2}] = 0;
  shell.rec.window.clear();
  pgm_do_uv_erase();
  EXPECT_EQ(lamp_calls(), 1) << "the lamp has burnt its minute: the first exposure is refused";
  EXPECT_FALSE(said("Applying 2-minute UV erase...")) << texts();
  EXPECT_FALSE(said("Applying 1-minute UV erase...\nDevice is erased")) << texts();
}

TEST_F(OpsTest, ExamineMakesAnUntitledDesignThatSavesWithItsChecksum) {
  const std::vector<std::uint32_t> cols = data_columns();
  const device_tree& tree = pgm_tree_info->trees[0];
  // Six words the device holds inverted from the loaded design, in the
  // bits the examine reads.
  std::vector<std::uint16_t> want;
  for (std::size_t k = 0; k < 6; ++k) {
    const column_record& c = tree.columns[cols[k]];
    const std::size_t row = 3 * k;
    ASSERT_NE(c.prog_mask()[row], 0) << k;
    const auto inverted = static_cast<std::uint16_t>(~c.prog_data()[row]);
    pgm_unit::unit().device.words[{0, static_cast<int>(cols[k]), static_cast<int>(c.first_row + row)}] = inverted;
    want.push_back(static_cast<std::uint16_t>(inverted & c.prog_mask()[row]));
  }
  const std::int32_t before = pgm_tree_info->checksum;
  // The Security Bit box checked as a user checks it.
  SendMessage(window, WM_COMMAND, PGM_CMD_SECURITY_BIT, 0);
  ASSERT_EQ(pgm_security_bit, 1);
  ASSERT_EQ(SendMessage(pgm_security_checkbox, BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(command(PGM_CMD_EXAMINE));
  EXPECT_TRUE(shown("Examined 1 of 1")) << texts();
  const pgm_tree_info_rec& info = *pgm_tree_info;
  EXPECT_TRUE(ge_is_untitled_name(info.file_name.c_str())) << info.file_name;
  EXPECT_EQ(info.file_loaded, 1);
  // The setting is off and the box shows it.
  EXPECT_EQ(pgm_security_bit, 0);
  EXPECT_EQ(SendMessage(pgm_security_checkbox, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(pgm_pass_count, 1u) << "counted as examined";
  // What the device held became the design, with a checksum of its own.
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(tree.columns[cols[k]].prog_data()[3 * k], want[k]) << k;
  const std::int32_t examined = info.checksum;
  EXPECT_NE(examined, before);
  const std::string saved = file("examined.pof");
  ASSERT_EQ(pgm_write_object_file(saved.c_str(), 0), 1) << texts();
  ASSERT_EQ(pgm_generate_tree(saved.c_str(), 1), 1) << texts();
  EXPECT_EQ(pgm_tree_info->checksum, examined);
}

// ---- The Program command ----------------------------------------------------------------------

TEST_F(OpsTest, ProgramVerifyAndTheDeviceArray) {
  const std::vector<std::uint32_t> cols = data_columns();
  for (int k = 0; k < 12; ++k) design_word(cols[k], static_cast<std::uint32_t>(k), static_cast<std::uint16_t>(0xFFFF ^ (1u << k)));
  EXPECT_TRUE(command(PGM_CMD_PROGRAM));
  EXPECT_TRUE(shown("Programmed 1 of 1")) << texts();
  EXPECT_EQ(pgm_pass_count, 1u);
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(pgm_unit::unit().word(0, static_cast<int>(cols[k]), k), static_cast<std::uint16_t>(0xFFFF ^ (1u << k)));
  // The frame: request, orientation, silicon ID, ..., idle, release.
  const std::string log = pgm_unit::unit().log();
  const std::size_t request = log.find("setup(9,"), backwards = log.find("setup(13,"), id = log.find("read_silicon_id"),
                    release = log.rfind("setup(10,");
  EXPECT_LT(request, backwards);
  EXPECT_LT(backwards, id);
  EXPECT_LT(id, release);
  EXPECT_NE(log.rfind("setup(3, 0)"), std::string::npos);
  EXPECT_EQ(pgm_unit::unit().holder, 0) << "released";
  shell.rec.boxes.clear();
  EXPECT_TRUE(command(PGM_CMD_VERIFY));
  EXPECT_TRUE(shown("Verified 1 of 1")) << texts();
  // A weak bit passes the plain reads but fails the margin verify.
  param(P_MARGIN_MODE_TYPE, 1);
  pgm_unit::unit().device.weak.insert({{0, static_cast<int>(cols[0]), 0}, 0});
  shell.rec.boxes.clear();
  EXPECT_FALSE(command(PGM_CMD_VERIFY));
  EXPECT_TRUE(said("The device failed verify")) << texts();
}

// A design of fuses saved and loaded again in debug mode with the tree
// dump on: after Program the device's array is the dump's PRG_DAT, word
// for word, under its programming mask.
TEST_F(OpsTest, TheProgrammedArrayIsTheDumpsProgramData) {
  auto& fuses = pgm_tree_info->fuse_buffer;
  ASSERT_GE(fuses.size(), 64u);
  for (std::size_t k = 0; k < 64; ++k) fuses[k] = static_cast<std::uint8_t>(0x5A ^ (k * 37));
  const std::string saved = file("pattern.pof");
  ASSERT_EQ(pgm_write_object_file(saved.c_str(), 0), 1) << texts();
  pgm_debug_mode = 1;
  ge_put_cfg("PROGRAMMER_DUMP_TREE", "ON");
  const int loaded = pgm_generate_tree(saved.c_str(), 1);
  ge_put_cfg("PROGRAMMER_DUMP_TREE", nullptr);
  pgm_debug_mode = 0;
  ASSERT_EQ(loaded, 1) << texts();
  const std::string dump = qls_test::read_file(file("PGMDEBUG.DMP"));
  ASSERT_FALSE(dump.empty()) << "the dump was written";
  seed_silicon_id();
  pgm_select_tree(0);
  param(P_VCC, 5000);
  param(P_PROG_PASSES, 1);
  param(P_PROG1 + G_PULSE_LENGTH, 100);
  param(P_PROG1 + G_MIN, 0);
  param(P_PROG1 + G_MAX, 25);
  param(P_PROG1 + G_ABORT, 1);
  param(P_PROG1 + G_MULT, 1);
  param(P_FLAGS, 0x80 | 0x20);
  EXPECT_TRUE(command(PGM_CMD_PROGRAM));
  EXPECT_TRUE(shown("Programmed 1 of 1")) << texts();
  // Tree 0's columns: "COL:\t0x%04X", then rows "\tROW\tPRG_DAT\tVRF_DAT\tPRG_MSK\tBCK_MSK".
  std::istringstream in(dump);
  std::string line;
  int tree = -1, column = -1, words = 0, differing = 0, designed = 0;
  while (std::getline(in, line)) {
    unsigned a = 0, b = 0, c = 0, d = 0, e = 0;
    if (std::sscanf(line.c_str(), "Device Tree #%u", &a) == 1) {
      tree = static_cast<int>(a);
    } else if (std::sscanf(line.c_str(), "COL:\t0x%X", &a) == 1) {
      column = static_cast<int>(a);
    } else if (tree == 0 && column >= 0 && std::sscanf(line.c_str(), "\t0x%X\t0x%X\t0x%X\t0x%X\t0x%X", &a, &b, &c, &d, &e) == 5) {
      ++words;
      designed += (b & d) != (0xFFFFu & d);
      const std::uint16_t got = pgm_unit::unit().word(0, column, static_cast<int>(a));
      if (((got ^ b) & d) != 0 && ++differing <= 5)
        ADD_FAILURE() << "column " << column << " row " << a << ": device " << got << ", PRG_DAT " << b << " mask " << d;
    }
  }
  EXPECT_GT(words, 100);
  EXPECT_GE(designed, 12) << "the design's own words are in the dump";
  EXPECT_EQ(differing, 0);
}

TEST_F(OpsTest, StopWhileProgrammingCountsNothingAndReleases) {
  const std::vector<std::uint32_t> cols = data_columns();
  for (int k = 0; k < 12; ++k) design_word(cols[k], 0, 0x0000);
  watch_yields();
  stop_at = 30;
  EXPECT_FALSE(command(PGM_CMD_PROGRAM));
  EXPECT_TRUE(said("The programming was stopped")) << texts();
  EXPECT_EQ(pgm_pass_count + pgm_fail_count, 0u);
  EXPECT_EQ(pgm_unit::unit().holder, 0) << "released";
  const std::string log = pgm_unit::unit().log();
  EXPECT_LT(log.rfind("setup(3, 0)"), log.rfind("setup(10,")) << "idle before the release";
  EXPECT_TRUE(enabled(pgm_program_button));
}

TEST_F(OpsTest, NoticesDuringAnOperationWaitUntilItEnds) {
  watch_yields();
  notice_at = 5;
  notice_window = window;
  EXPECT_FALSE(command(PGM_CMD_BLANK_CHECK)) << "the design change stops it";
  notice_window = nullptr;
  // The hardware went and the design changed after the operation, not under it.
  EXPECT_EQ(pgm_unit::unit().holder, 0);
  EXPECT_EQ(pgm_driver_handle, 0) << "the hardware notice was served at the end";
  EXPECT_EQ(pgm_pass_count + pgm_fail_count, 0u);
}

TEST_F(OpsTest, AReloadThatFailsStartsNothing) {
  const std::string path = pgm_tree_info->file_name;
  qls_test::write_file(path, "not a programming file");
  pgm_tree_info->file_date -= 10;
  pgm_unit::unit().calls.clear();
  EXPECT_FALSE(command(PGM_CMD_PROGRAM));
  EXPECT_EQ(count_calls("setup", 9), 0) << "no hardware was requested";
  EXPECT_FALSE(said("Internal error")) << texts();
  EXPECT_TRUE(said(path)) << texts();
}

// ---- Faults of single steps ---------------------------------------------------------------------

TEST_F(OpsTest, FlashLattixlogicPartsReachTheFlashMethod) {
  pgm_select_tree(0);
  // Keep 40 programmable columns: the flash method's range.
  std::uint32_t kept = 0;
  for (column_record& c : pgm_tree_info->trees[0].columns)
    if (c.has_data() && ++kept > 40) c.words.clear();
  param(P_DEVICE_TECHNOLOGY, 3);
  for (int type : {83, 84}) {
    pgm_tree_info->part_type = type;
    pgm_unit::unit().calls.clear();
    EXPECT_EQ(pgm_do_bulk_erase(0, 5), 1) << type;
    EXPECT_EQ(pgm_unit::unit().calls_of("bulk_program").size(), 40u);
    EXPECT_EQ(pgm_unit::unit().calls_of("bulk_erase").size(), 1u);
  }
  pgm_tree_info->part_type = 4;
}

TEST_F(OpsTest, SecurityBlocksOfMoreThan256RowsGetZerosOfTheirSize) {
  pgm_select_tree(0);
  column_list_record& s = pgm_tree_info->trees[0].security_columns.at(0);
  s.allocate(300);
  std::fill(s.prog_mask(), s.prog_mask() + 300, 0x0001);
  std::fill(s.prog_data(), s.prog_data() + 300, 0x0001);
  for (int r = 0; r < 300; ++r)
    pgm_unit::unit().device.thresholds[{{0, static_cast<int>(s.column), static_cast<int>(s.first_row) + r}, 0}] = 1;
  param(P_DEVICE_TECHNOLOGY, 1);
  pgm_select_tree(0);
  EXPECT_EQ(pgm_security_eeprom(), 1) << pgm_unit::unit().log();
  bool whole = false;
  for (const pgm_unit::Call& c : pgm_unit::unit().calls_of("program_bytes_on_column")) whole = whole || c.args[1] == 300;
  EXPECT_TRUE(whole);
  // A block the driver can't write fails the step.
  pgm_unit::unit().device.words.clear();
  pgm_unit::unit().device.given.clear();
  pgm_unit::unit().device.dead.insert({{0, static_cast<int>(s.column), static_cast<int>(s.first_row)}, 0});
  shell.rec.window.clear();
  EXPECT_EQ(pgm_security_eeprom(), 0);
  EXPECT_TRUE(said("Programming failed")) << texts();
}

TEST_F(OpsTest, ASpareRowCodePastItsTableIsNotThePart) {
  make_pof("BS1064J44", "bs.pof");
  ASSERT_EQ(pgm_generate_tree(file("bs.pof").c_str(), 1), 1) << texts();
  ASSERT_EQ(pgm_tree_info->part_type, 40);
  pgm_unit::unit().device.silicon_id_at.clear();
  seed_silicon_id();
  pgm_select_tree(0);
  ASSERT_EQ(pgm_technology(), 1u);
  pgm_last_command = PGM_CMD_VERIFY;
  ASSERT_TRUE(pgm_request_hardware(1));
  EXPECT_EQ(pgm_check_silicon_id(), 1) << texts();
  pgm_unit::unit().device.silicon_id_at[{8193, 11}] = 40;  // no programming time has this code
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_check_silicon_id(), 0);
  EXPECT_TRUE(said("silicon ID does not match the part")) << texts();
  pgm_release_hardware();
}

TEST_F(OpsTest, AHandlerFeedsDevicesUntilStopAndGetsEachOnesBin) {
  const std::vector<std::uint32_t> cols = data_columns();
  for (int k = 0; k < 4; ++k) design_word(cols[k], 0, 0x0F0F);
  param(P_MARGIN_MODE_TYPE, 1);  // the verifies read at the margin
  pgm_unit::Device good = pgm_unit::unit().device, backwards = good, weak = good;
  backwards.backwards = true;
  weak.weak.insert({{0, static_cast<int>(cols[0]), 0}, 4});
  pgm_unit::unit().handler = {good, backwards, weak};
  pgm_handler = 1;
  ge_put_cfg("PGM_REPORT_PRINTOUT", "ON");
  watch_yields();
  stop_when_no_device = true;
  // The report goes beside the program; the continuity check finds the
  // part's device description there too.
  qls_test::write_file(file("RG1032.ddf"), qls_test::read_file(qls_test::bin_dir() + "/RG1032.ddf"));
  ge_set_exe_path(file("quellis").c_str());
  const int left = pgmwin_test::with_steps({pgmwin_test::click(IDOK)}, [&] { SendMessage(window, WM_COMMAND, PGM_CMD_PROGRAM, 0); });
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  ge_put_cfg("PGM_REPORT_PRINTOUT", nullptr);
  pgm_handler = 0;
  EXPECT_EQ(left, 0) << "the report information was asked for";
  EXPECT_EQ(pgm_unit::unit().bins, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(pgm_pass_count, 1u);
  EXPECT_EQ(pgm_fail_count, 2u);
  EXPECT_TRUE(said("Device programmed")) << texts();
  EXPECT_TRUE(said("The device sits backwards")) << texts();
  EXPECT_TRUE(said("The programming was stopped")) << texts();
  ASSERT_TRUE(qls_test::file_exists(file("HANDLER.LOG")));
  // The report of the whole run, once, after Stop.
  const std::string report = qls_test::read_file(file("HANDLER.LOG"));
  for (const char* line : {"Device     : RG1032J44\n", "Operation  : PGS Program\n", "Pass       : 1 (33%)\n",
                           "Fail       : 2 (66%)\n", "Total      : 3\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  EXPECT_EQ(report.find("Operator"), report.rfind("Operator")) << "one report";
  EXPECT_EQ(pgm_unit::unit().holder, 0);
}

TEST_F(OpsTest, AnEepromColumnTheDriverCantWriteEndsTheRoutine) {
  const std::vector<std::uint32_t> cols = data_columns();
  param(P_DEVICE_TECHNOLOGY, 1);
  pgm_select_tree(0);
  // Every bit moves at its first pulse, but for one dead bit of the second column.
  for (int k = 0; k < 3; ++k) {
    design_word(cols[k], 0, 0xFFF0);
    for (int bit = 0; bit < 4; ++bit)
      pgm_unit::unit().device.thresholds[{{0, static_cast<int>(cols[k]), 0}, bit}] = 1;
  }
  pgm_unit::unit().device.dead.insert({{0, static_cast<int>(cols[1]), 0}, 2});
  pgm_skip_challenge_verify = 1;
  EXPECT_EQ(pgm_program_eeprom(), 0);
  pgm_skip_challenge_verify = 0;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "Location %04X:0000 failed", cols[1]);
  EXPECT_TRUE(said(wanted)) << texts();
  EXPECT_TRUE(said("Programming failed")) << texts();
  EXPECT_EQ(pgm_unit::unit().calls_of("program_bytes_on_column").size(), 2u) << "nothing written after the failed column";
}

}  // namespace
