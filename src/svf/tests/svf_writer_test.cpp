// The statement writer, the TCK arithmetic and entry, and the family
// algorithms' word-line, read and silicon-ID vectors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "svf/svf_internal.h"

namespace {

// Fixture for code that works on global state: statements are appended to svf_output, and what
// they look like depends on the current instruction, the current column, the delay, the frequency
// and the part type. SetUp gives all of these known values, so a test needs to set just what it
// varies and can change the globals without putting them back.
class Writer : public ::testing::Test {
 protected:
  static int no_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
  void SetUp() override {
    MwSetMessageBoxHook(no_box);
    svf_output.clear();
    // No instruction is current. The value matters because some loads get a 60-bit preamble when
    // instruction 10 came before them.
    svf_current_instruction = -1;
    svf_delay = 5;
    svf_debug_mode = 0;
    svf_force_runtest_endstate.clear();
    svf_performing_bulk_erase = 0;
    svf_always_reload_sr = 1;
    svf_data.tck_hz = 10000000;
    pgm_single_tree_info.part_type = 127;
    svf_n_labs_in_device = 16;
    svf_n_rows_in_device = 4;
    // With no column known to be selected, a word-line selection cannot shift on from an earlier
    // one and has to load the whole register.
    svf_current_column = SVF_NO_COLUMN;
    svf_margin_level = 1;
  }
  void TearDown() override {
    // The hook has to go before the next test: one test installs a hook that counts through a
    // pointer to its own local variable.
    MwSetMessageBoxHook(nullptr);
    pgm_free_all_trees(&pgm_single_tree_info, 1);
    pgm_single_tree_info.part_type = 0;
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string line;
    // Text after the last newline is not returned, so a statement without its line end would be
    // missing from the result.
    for (char c : svf_output) {
      if (c == '\n') out.push_back(line), line.clear();
      else line += c;
    }
    return out;
  }
  // The hexadecimal field of the first statement line holding `key`.
  static std::string field(const std::string& key) {
    // The key includes the statement and its length, as in "SDR 317 TDI", so a statement of
    // another length is not found and gives an empty string. That makes the length part of what
    // the callers check. The 2 added to the key's size steps over the blank and the bracket.
    const auto at = svf_output.find(key + " (");
    if (at == std::string::npos) return {};
    const auto from = at + key.size() + 2;
    return svf_output.substr(from, svf_output.find(')', from) - from);
  }
  // Bit k of a hexadecimal field (bit 0 the rightmost digit's lowest bit).
  static bool bit(const std::string& hex, std::size_t k) {
    // The caller must keep k below four times the number of digits, since the index is not
    // checked. In "012", bit 4 is in digit 3 - 1 - 1 = 1, which is '1', so it is set. Letters are
    // taken to be upper case.
    const char c = hex[hex.size() - 1 - k / 4];
    const int v = c <= '9' ? c - '0' : c - 'A' + 10;
    return (v >> (k % 4)) & 1;
  }
  static std::vector<std::size_t> set_bits(const std::string& hex) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < hex.size() * 4; ++k)
      if (bit(hex, k)) out.push_back(k);
    return out;
  }
};

TEST_F(Writer, HexFieldsKeepEveryDigitAndDropBitsAboveTheLength) {
  const std::uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    std::uint32_t bits;
    // The digit count is the bit count divided by four, rounded up, with leading zeros kept: 13
    // ones need four digits, and the first of them holds a single bit, giving 1FFF.
    const char* hex;
  } cases[] = {{10, "3FF"}, {11, "7FF"}, {12, "FFF"}, {13, "1FFF"}, {1, "1"}, {16, "FFFF"}};
  for (const Case& c : cases) EXPECT_EQ(svf_catohs(all, c.bits), c.hex) << c.bits;
  const std::uint8_t eighteen[2] = {18, 0};
  EXPECT_EQ(svf_catohs(eighteen, 10), "012");
  // Digits run from the last byte's high half down to the first byte's low
  // half, whether the field holds an odd or even count of them.
  const std::uint8_t mixed[4] = {0x12, 0x34, 0x56, 0xAB};
  // The 31-bit field loses the top bit of 0xAB, leaving 2B in front. The 17-bit field takes one
  // bit of 0x56, which is 0, and still writes it as a digit: 03412.
  const Case ordered[] = {{32, "AB563412"}, {31, "2B563412"}, {28, "B563412"}, {27, "3563412"}, {20, "63412"},
                          {17, "03412"},    {8, "12"},        {6, "12"},      {5, "12"},      {4, "2"},
                          {3, "2"},         {1, "0"}};
  for (const Case& c : ordered) EXPECT_EQ(svf_catohs(mixed, c.bits), c.hex) << c.bits;
}

// Fields of every length up to 300 bits over bytes of every value: each
// digit holds its four bits, the first only those below the length.
TEST_F(Writer, LongHexFieldsHoldEveryBitInItsDigit) {
  std::vector<std::uint8_t> v(40);
  // Forty bytes hold 320 bits, enough for the longest field. The multiplier is odd, so the bytes
  // all differ and a digit taken from the wrong byte is likely to show.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<std::uint8_t>(k * 97 + 13);
  // Fixed values add an all-zero byte, an all-ones byte, the step from digit 9 to A, and a byte
  // whose low half is zero.
  v[5] = 0x00, v[6] = 0xFF, v[17] = 0x9A, v[18] = 0xF0;
  for (std::uint32_t bits = 1; bits <= 300; ++bits) {
    std::string want;
    for (std::uint32_t at = 0; at < bits; at += 4) {
      unsigned digit = 0;
      // The inner loop ends at the field's length, so the topmost digit collects just the bits
      // below it; for 6 bits it takes bits 4 and 5.
      for (std::uint32_t b = at; b < std::min(bits, at + 4); ++b) digit |= ((v[b / 8] >> (b % 8)) & 1u) << (b - at);
      want.insert(want.begin(), "0123456789ABCDEF"[digit]);
    }
    ASSERT_EQ(svf_catohs(v.data(), bits), want) << bits << " bits";
  }
}

// The chain vectors gathered from row words: bit q is bit `bit` of word
// first + step * (n - 1 - q), whole bytes and the last part byte alike, for
// consecutive and strided words; only the vector's own bytes are written.
TEST(GatherBits, EachBitComesFromItsWord) {
  struct Case {
    std::uint32_t n;
    int bit;
    std::size_t first, step;
  };
  const Case cases[] = {{1, 0, 0, 1},   {7, 3, 2, 1},  {8, 15, 0, 1},  {9, 12, 1, 1},   {16, 4, 0, 5},
                        {16, 8, 4, 5},  {17, 1, 3, 5}, {80, 0, 0, 1},  {440, 7, 0, 1},  {441, 11, 5, 1},
                        {63, 2, 1, 3},  {5, 9, 0, 7},  {504, 0, 0, 1}, {24, 16, 0, 1},  {33, 31, 2, 5}};
  std::uint32_t seed = 99;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " bits, bit " << c.bit << ", first " << c.first << ", step " << c.step);
    // Exactly the words the bits come from, each with its own random value.
    std::vector<std::uint16_t> words(c.first + c.step * (c.n - 1) + 1);
    // The middle bits of the generator are used because the low bits of such a sequence repeat
    // after very few steps.
    for (std::uint16_t& w : words) w = static_cast<std::uint16_t>((seed = seed * 1103515245u + 12345u) >> 8);
    const std::size_t bytes = (c.n + 7) / 8;
    // Filling with 0xEE does two jobs: the two extra bytes show a write past the end, and the
    // others show a byte that was merged with its old contents instead of being replaced.
    std::vector<std::uint8_t> out(bytes + 2, 0xEE);
    svf_gather_bits(words.data(), c.n, c.bit, c.first, c.step, out.data());
    for (std::uint32_t q = 0; q < c.n; ++q) {
      // Words are taken from the last one backwards: for 16 bits from word 0 in steps of 5, bit 0
      // comes from word 75 and bit 15 from word 0. A bit number of 16 or more, as in the case with
      // 31, does not exist in a 16-bit word and must give zeros.
      const bool want = c.bit < 16 && ((words[c.first + c.step * (c.n - 1 - q)] >> c.bit) & 1) != 0;
      ASSERT_EQ(((out[q / 8] >> (q % 8)) & 1) != 0, want) << "bit " << q;
    }
    // For 17 bits the third byte holds one bit, so shifting it right by one must leave nothing.
    if (c.n % 8 != 0) EXPECT_EQ(out[bytes - 1] >> (c.n % 8), 0) << "bits past the length are clear";
    EXPECT_EQ(out[bytes], 0xEE);
    EXPECT_EQ(out[bytes + 1], 0xEE);
  }
}

TEST_F(Writer, ThreeVectorsSplitAbove300BitsWithTheCommentOnTheFirstLine) {
  std::vector<std::uint8_t> v(100, 0);
  std::string comment = "note";
  // 300 bits is the longest scan with three vectors that stays on one line; one bit more splits it
  // into a head line and a line per vector. The buffer of 100 bytes covers the 800 bits used at
  // the end.
  svf_scan_rec r{300, v.data(), v.data(), v.data(), nullptr, &comment};
  svf_create_statement(SVF_SDR, &r);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_NE(svf_output.find("); !note\n"), std::string::npos);
  EXPECT_TRUE(comment.empty());
  svf_output.clear();
  // The first statement emptied the string, so it is filled again for the split form.
  comment = "note";
  r.length = 301;
  svf_create_statement(SVF_SDR, &r);
  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "SDR 301 !note");
  EXPECT_EQ(l[1].substr(0, 6), "\tTDI (");
  EXPECT_EQ(l[3].back(), ';');
  svf_output.clear();
  // With a single vector the length does not cause a split: 800 bits still make one line.
  svf_scan_rec only{800, v.data(), nullptr, nullptr, nullptr, nullptr};
  svf_create_statement(SVF_SDR, &only);
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(Writer, ACommentBufferIsWrittenOnceThenEmptied) {
  std::string comment = "once";
  svf_load_dr(4, svf_ones_buffer, &comment);
  svf_load_dr(4, svf_ones_buffer, &comment);
  EXPECT_EQ(svf_output, "SDR 4 TDI (F); !once\nSDR 4 TDI (F);\n");
}

TEST_F(Writer, TckCountsRoundUpExactly) {
  struct Case {
    std::uint32_t hz;
    std::int64_t us, tcks;
  } cases[] = {{10000000, 5, 50}, {10000000, 10000, 100000}, {1000, 5, 1}, {1, 100000, 1},
               {9999999, 100000, 1000000}, {3, 1, 1}};
  for (const Case& c : cases) {
    svf_data.tck_hz = c.hz;
    EXPECT_EQ(svf_compute_n_tcks(c.us), c.tcks) << c.hz << " " << c.us;
  }
}

TEST_F(Writer, InstructionLoadsWaitByDelayAndPulse) {
  struct Case {
    // At 10 MHz a wait of 5 us is 50 clocks. Delay 5 writes them in full after the fixed run of 3;
    // delay -1 counts those 3 in and writes 47; delay 20 replaces the shorter wait and writes 200
    // - 3 = 197. At 1000 Hz the wait is a single clock, which the fixed run already covers, so no
    // second run is written. A wait of 10000 us outlasts the delay and is used itself.
    int delay;
    std::uint32_t hz;
    std::int64_t wait;
    const char* expected;
  } cases[] = {
      {5, 10000000, 5, "SIR 10 TDI (012);\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 50 TCK ENDSTATE IDLE; !wait 5 us\n"},
      {-1, 10000000, 5, "SIR 10 TDI (012);\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 47 TCK ENDSTATE IDLE; !wait 5 us\n"},
      {20, 10000000, 5, "SIR 10 TDI (012);\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 197 TCK ENDSTATE IDLE; !wait 20 us\n"},
      {5, 1000, 5, "SIR 10 TDI (012);\nRUNTEST 3 TCK ENDSTATE IDLE;\n"},
      {5, 10000000, 10000,
       "SIR 10 TDI (012);\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 100000 TCK ENDSTATE IDLE; !wait 10000 us\n"},
  };
  for (const Case& c : cases) {
    svf_output.clear();
    svf_delay = c.delay;
    svf_data.tck_hz = c.hz;
    svf_load_ir(18, c.wait, nullptr);
    EXPECT_EQ(svf_output, c.expected) << c.delay << " " << c.hz;
  }
}

// Instruction loads take the text of an earlier load with the same
// instruction, wait, delay and frequency: a sequence of loads whose settings
// change between them writes what the same loads made anew write, and
// leaves the current instruction each load sets (a cached load of 10
// before 914 on a Basalt part still gives 914 its preamble).
TEST_F(Writer, RepeatedInstructionLoadsWriteWhatFreshLoadsWrite) {
  // The first two steps are equal so that the second can reuse the kept text; the following ones
  // change the delay, frequency, wait, end state or debug mode, any of which must stop that reuse.
  // 1042 is 1024 + 18, so it has the same low ten bits as 18, and alternating the two shows that
  // one is not taken for the other. The part changes to 62 and back for the preamble.
  struct Step {
    int instruction;
    std::int64_t wait;
    int delay;
    std::uint32_t hz;
    const char* forced;
    int debug;
    int part;
  } steps[] = {
      {18, 5, 5, 10000000, "", 0, 127},        {18, 5, 5, 10000000, "", 0, 127},
      {18, 5, 20, 10000000, "", 0, 127},       {18, 5, 5, 1000, "", 0, 127},
      {18, 10000, 5, 10000000, "", 0, 127},    {18, 5, 5, 10000000, "DRPAUSE", 0, 127},
      {18, 5, 5, 10000000, "", 1, 127},        {18, 5, -1, 10000000, "", 0, 127},
      {10, 5, 5, 10000000, "", 0, 62},         {914, 5, 5, 10000000, "", 0, 62},
      {10, 5, 5, 10000000, "", 0, 62},         {914, 5, 5, 10000000, "", 0, 62},
      {914, 5, 5, 10000000, "", 0, 62},        {1023, 15, 5, 10000000, "", 0, 127},
      {1023, 15, 5, 10000000, "", 0, 127},     {18, 5, 5, 10000000, "", 0, 127},
      {1042, 5, 5, 10000000, "", 0, 127},      {18, 5, 5, 10000000, "", 0, 127},
      {1042, 5, 5, 10000000, "", 0, 127},      {18, 10000, 5, 10000000, "", 0, 127},
  };
  auto run = [&](int fresh) {
    // A nonzero value makes the loads build their text anew, which provides the reference. It is
    // set back to 0 at the end of the pass because it is a global that later tests would see.
    svf_test_no_load_ir_texts = fresh;
    std::vector<std::string> texts;
    std::vector<int> current;
    // All passes must start alike, since the text of a load can depend on the instruction before
    // it.
    svf_current_instruction = -1;
    for (const Step& step : steps) {
      svf_output.clear();
      svf_delay = step.delay;
      svf_data.tck_hz = step.hz;
      svf_force_runtest_endstate = step.forced;
      svf_debug_mode = step.debug;
      pgm_single_tree_info.part_type = step.part;
      std::string comment;
      svf_load_ir(step.instruction, step.wait, &comment);
      texts.push_back(svf_output);
      current.push_back(svf_current_instruction);
    }
    svf_test_no_load_ir_texts = 0;
    return std::make_pair(texts, current);
  };
  const auto fresh = run(1);
  const auto kept = run(0);
  // This pass finds the texts the previous one kept, so steps that were first loads there can be
  // repeats here.
  const auto again = run(0);
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    EXPECT_EQ(kept.first[k], fresh.first[k]) << "step " << k;
    EXPECT_EQ(again.first[k], fresh.first[k]) << "step " << k;
    // Reusing a text must still record the instruction as current; otherwise the next load would
    // decide about its preamble from a stale value.
    EXPECT_EQ(kept.second[k], steps[k].instruction) << "step " << k;
  }
  EXPECT_EQ(fresh.first[9].substr(0, 7), "SIR 60 ") << "914 after 10 on a Basalt part has its preamble";
  // Steps 11 and 12 have the same arguments and settings and differ just in the instruction before
  // them, so a text chosen by arguments and settings alone would be wrong for one of the two.
  EXPECT_EQ(kept.first[11].substr(0, 7), "SIR 60 ");
  EXPECT_EQ(kept.first[12].substr(0, 7), "SIR 10 ") << "914 after 914 has none";
}

// A load with a comment writes the comment and empties it, kept texts or not.
TEST_F(Writer, AnInstructionLoadWithACommentWritesIt) {
  // This load leaves a text without a comment behind, which the second load, equal but for its
  // comment, must not simply repeat.
  svf_load_ir(18, 5, nullptr);
  svf_output.clear();
  std::string comment = "selecting it";
  svf_load_ir(18, 5, &comment);
  EXPECT_EQ(svf_output, "SIR 10 TDI (012); !selecting it\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 50 TCK ENDSTATE IDLE; "
                        "!wait 5 us\n");
  EXPECT_TRUE(comment.empty());
}

TEST_F(Writer, TheFloodAfterAPulseTakesTheDelayPathAndTheWalkOnlyInAnErase) {
  pgm_single_tree_info.part_type = 62;
  svf_current_instruction = 10;
  svf_load_ir(914, 5, nullptr);
  // 914 is 0x392, binary 1110010010. In the 60-bit field it fills the top ten bits, which read as
  // E48 with two zeros after it, and the 50 bits below are zero. SVF shifts the rightmost bit
  // first, so the zeros go out ahead of the instruction.
  EXPECT_EQ(lines()[0], "SIR 60 TDI (E48000000000000);");
  EXPECT_EQ(svf_output.find("DRPAUSE"), std::string::npos);
  svf_output.clear();
  // The load above made 914 current, and without 10 in front of it the second load would take
  // neither the walk nor the preamble.
  svf_current_instruction = 10;
  svf_performing_bulk_erase = 1;
  svf_load_ir(914, 5, nullptr);
  const auto l = lines();
  EXPECT_EQ(l[0], "STATE DRPAUSE; !traverse dr delay path");
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(l[static_cast<std::size_t>(k)], "STATE DRPAUSE;");
  EXPECT_EQ(l[9], "STATE DREXIT2 DRUPDATE DRSELECT IRSELECT IRCAPTURE IREXIT1 IRUPDATE DRSELECT DRCAPTURE "
                  "DREXIT1 DRPAUSE; !release BE");
  EXPECT_EQ(l[10], "SIR 60 TDI (E48000000000000);");
  svf_output.clear();
  // A Slate part gets the 60-bit form as well when another instruction follows 10, here 18 and
  // outside an erase.
  pgm_single_tree_info.part_type = 114;
  svf_current_instruction = 10;
  svf_performing_bulk_erase = 0;
  svf_load_ir(18, 5, nullptr);
  EXPECT_EQ(lines()[0].substr(0, 7), "SIR 60 ");
}

TEST_F(Writer, AForcedEndStateIsFollowedByAStateBackToIdle) {
  svf_force_runtest_endstate = "DRPAUSE";
  svf_load_ir(18, 5, nullptr);
  const auto l = lines();
  // Both runs, the fixed one of 3 clocks and the wait, need their own return to idle, which gives
  // five lines; the ASSERT guards the indexing below.
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[1], "RUNTEST 3 TCK ENDSTATE DRPAUSE;");
  EXPECT_EQ(l[2], "STATE IDLE;");
  EXPECT_EQ(l[3], "RUNTEST 50 TCK ENDSTATE DRPAUSE; !wait 5 us");
  EXPECT_EQ(l[4], "STATE IDLE;");
}

TEST_F(Writer, TckEntriesTakeFractionsExactlyUpTo10MHz) {
  std::uint32_t hz = 0;
  // The parsed frequency is stored even though the entry is refused for being above the limit, so
  // a caller has to go by the return value and not by whether hz changed.
  EXPECT_EQ(svf_parse_tck("10.05 MHz", &hz), 0);  // 10,050,000 Hz: above the limit
  EXPECT_EQ(hz, 10050000u);
}

TEST_F(Writer, TckEntries) {
  struct Case {
    const char* text;
    // Units are accepted in either case and with or without a blank before them, but a number
    // without a unit is refused, as are zero, negative and empty entries and an unknown unit. The
    // fraction must be exact: 2.5 MHz is 2500000.
    std::uint32_t hz;  // 0: rejected
  } cases[] = {{"10.0 MHz", 10000000}, {"10MHz", 10000000},  {"2.5 MHz", 2500000},  {"10.05 MHz", 0},
               {"500 kHz", 500000},    {"10000 KHZ", 10000000}, {"  7 Hz", 7},     {"1.5", 0},
               {"0 MHz", 0},           {"20 MHz", 0},        {"10 GHz", 0},        {"10.5 MHz", 0},
               {"-1 MHz", 0},          {"", 0}};
  for (const Case& c : cases) {
    std::uint32_t hz = 0;
    EXPECT_EQ(svf_parse_tck(c.text, &hz), c.hz != 0) << c.text;
    if (c.hz) {
      EXPECT_EQ(hz, c.hz) << c.text;
    }
  }
}

TEST_F(Writer, SlateWordLinesOfA16LabPart) {
  svf_slate_select_wl(5);
  std::string wl = field("SDR 317 TDI");
  // Column 5 sets two bits of the 317-bit register, one of them counted down from the top: 316 - 5
  // = 311. Column 130 below sets a single bit and is loaded with another instruction. Comparing
  // the whole set also shows that no other bit is on.
  EXPECT_EQ(set_bits(wl), (std::vector<std::size_t>{102, 311}));
  EXPECT_EQ(lines()[0], "SIR 10 TDI (01E);");
  svf_output.clear();
  svf_slate_select_wl(130);
  EXPECT_EQ(set_bits(field("SDR 317 TDI")), (std::vector<std::size_t>{206}));
  EXPECT_NE(svf_output.find("SIR 10 TDI (012);"), std::string::npos);
}

TEST_F(Writer, SlateSelectionShiftsOnWithoutReload) {
  svf_always_reload_sr = 0;
  // With reloading off and column 100 already selected, column 129 is reached by shifting nine
  // zeros, without any instruction load. The way back cannot be had by shifting on, so it loads
  // the register again.
  svf_current_column = 100;
  svf_slate_select_wl(129);
  EXPECT_EQ(svf_output, "SDR 9 TDI (000);\n");
  svf_output.clear();
  svf_current_column = 129;
  svf_slate_select_wl(100);
  EXPECT_NE(svf_output.find("SIR 10 TDI (01E);"), std::string::npos);
}

TEST_F(Writer, SlateEraseSelectsEveryWordLineOfTheLongerRegisters) {
  svf_slate_bulk_erase(100);
  EXPECT_NE(svf_output.find("SDR 317 TDI ("), std::string::npos);
  // After the erase the register no longer holds a single selected column, so the next selection
  // must not try to shift on from the one before.
  EXPECT_EQ(svf_current_column, SVF_NO_COLUMN);
  svf_output.clear();
  pgm_single_tree_info.part_type = 114;
  svf_slate_bulk_erase(100);
  EXPECT_NE(svf_output.find("SDR 273 TDI ("), std::string::npos);
  // 100000 us at 10 MHz are 1000000 clocks.
  EXPECT_NE(svf_output.find("RUNTEST 1000000 TCK ENDSTATE IDLE; !wait 100000 us"), std::string::npos);
}

TEST_F(Writer, BasaltWordLines) {
  pgm_single_tree_info.part_type = 62;
  struct Case {
    std::uint32_t column;
    // The register has 791 bits. Columns 1035 and 1196 each set five bits 152 apart, and a column
    // higher by 161 moves the lowest from 171 to 10, one bit down per column. Column 2069 sets two
    // such rows of five. From 8193 to 8982 a single bit runs from 789 down to 0, while column 0
    // has the top bit, 790, to itself.
    std::vector<std::size_t> bits;
  } cases[] = {{1035, {171, 323, 475, 627, 779}},
               {1196, {10, 162, 314, 466, 618}},
               {2069, {25, 161, 177, 313, 329, 465, 481, 617, 633, 769}},
               {8193, {789}},
               {8982, {0}},
               {0, {790}}};
  for (const Case& c : cases) {
    svf_output.clear();
    // Without this the column left by the previous case would still count as selected.
    svf_current_column = SVF_NO_COLUMN;
    svf_basalt_select_wl(c.column);
    EXPECT_EQ(set_bits(field("SDR 791 TDI")), c.bits) << c.column;
  }
}

TEST_F(Writer, BasaltSelectionAdvancesWithinAGroupOnly) {
  pgm_single_tree_info.part_type = 62;
  svf_always_reload_sr = 0;
  svf_current_column = 4100;
  svf_basalt_select_wl(4110);
  // Ten columns on within the group take ten zeros, sent after an instruction load.
  EXPECT_EQ(svf_output, "SIR 10 TDI (01E);\nRUNTEST 3 TCK ENDSTATE IDLE;\nRUNTEST 50 TCK ENDSTATE IDLE; !wait 5 us\n"
                        "SDR 10 TDI (000);\n");
  // Going back from 4110 to 4100, and going on from 4100 into another group at 8200, both need the
  // full 791-bit load.
  for (std::uint32_t from : {4110u, 4100u}) {
    svf_output.clear();
    svf_current_column = from;
    svf_basalt_select_wl(from == 4110 ? 4100 : 8200);
    EXPECT_NE(svf_output.find("SDR 791 TDI"), std::string::npos) << from;
  }
}

TEST_F(Writer, BasaltSiliconIdBitsLandOnEveryThirdPeripheryBit) {
  pgm_single_tree_info.part_type = 70;
  pgm_tree_info->trees.resize(1);
  pgm_tree_info->tree_count = 1;
  column_list_record rec;
  rec.column = 8193;
  rec.allocate(15);
  pgm_tree_info->trees[0].sid_columns.push_back(rec);
  ASSERT_TRUE(pgm_select_tree(0));
  std::vector<std::uint16_t> values(15, 0);
  // Fields are laid out highest bit first: 0x08 is the second bit from the top of the five, so it
  // follows position 64. Positions past 64 move up by one, and each takes every third bit: (65 +
  // 1) * 3 = 198.
  values[8] = 0x08;  // field 8 (five bits from position 64): its second bit is position 65
  svf_basalt_create_silicon_id_vectors(values.data(), 15);
  const std::string tdo = field("TDO");
  const std::string mask = field("MASK");
  EXPECT_EQ(set_bits(tdo), (std::vector<std::size_t>{198}));
  EXPECT_EQ(set_bits(mask).size(), 89u);  // positions 0..88, those past 64 moved up by one
  // The move leaves slot 65 unused and puts the last position, 88, at slot 89, that is bit 267.
  EXPECT_TRUE(bit(mask, 3 * 89) && !bit(mask, 3 * 65));
  EXPECT_NE(svf_output.find("SDR 552"), std::string::npos);
  EXPECT_EQ(svf_current_column, 0u);
  pgm_free_all_trees(pgm_tree_info, 1);
}

TEST_F(Writer, UnknownStatementKindsAreInternalErrors) {
  EXPECT_THROW(svf_create_statement(12, nullptr), svf_abort);
  svf_state_rec empty{0, nullptr, nullptr};
  EXPECT_THROW(svf_create_statement(SVF_STATE, &empty), svf_abort);
  // Column 3000 belongs to no word-line group, and the selection throws instead of writing a
  // vector with no bit set.
  EXPECT_THROW(svf_basalt_select_wl(3000), svf_abort);
}

// A text of several megabytes goes to the file in pieces as it is made: the
// file holds exactly the text the same statements make in memory, and a
// file whose temporary cannot be made is reported with no file left.
TEST_F(Writer, ALongTextWrittenInPiecesIsTheWholeTextAndFailuresLeaveNoFile) {
  char tmpl[] = "/tmp/svfspillXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  int boxes = 0;
  // The hook is a plain function pointer, so the lambda cannot capture the counter and reaches it
  // through a static. The pointer is assigned in a separate statement because a static is
  // initialised once per process, while a repeated run has a new local to count in.
  static int* counted = nullptr;
  counted = &boxes;
  MwSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return ++*counted, IDOK; });
  auto statements = [] {
    std::vector<std::uint8_t> v(1000);
    // 7993 bits make 1999 digits, so 2500 statements come to about five million characters, well
    // above the 3 MiB required below. The length is not a multiple of eight or four, so the last
    // byte and the first digit are partly used, and every third statement carries a comment.
    for (int k = 0; k < 2500; ++k) {
      for (std::size_t b = 0; b < v.size(); ++b) v[b] = static_cast<std::uint8_t>(b * 31 + k);
      svf_dr(7993, v.data(), k % 3 == 0 ? "vector " + std::to_string(k) : std::string());
    }
  };
  statements();
  const std::string whole = svf_output;
  ASSERT_GT(whole.size(), std::size_t{3} << 20);
  struct Case {
    const char* what;
    std::string target;
    int written;
  } cases[] = {{"a writable folder", dir + "/long.svf", 1}, {"a missing folder", dir + "/missing/long.svf", 0}};
  for (const Case& c : cases) {
    boxes = 0;
    std::snprintf(svf_data.svf_name, sizeof svf_data.svf_name, "%s", c.target.c_str());
    svf_output.clear();
    // The target name is already set at this point, since pieces may leave for the file while the
    // statements are still being made.
    svf_output_spills = 1;
    statements();
    if (c.written) {
      // A buffer shorter than the whole text shows that part of it has already been written out.
      EXPECT_LT(svf_output.size(), whole.size()) << c.what;
    }
    EXPECT_EQ(svf_write_output_file(), c.written) << c.what;
    // The switch is turned off on success and on failure alike, so the next text stays in memory
    // unless spilling is asked for again.
    EXPECT_EQ(svf_output_spills, 0) << c.what;
    // Failure shows exactly one message box however many pieces were due, and success shows none.
    EXPECT_EQ(boxes, 1 - c.written) << c.what;
    if (c.written) {
      std::ifstream in(c.target, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(text == whole) << c.what << ": " << text.size() << " bytes against " << whole.size();
    } else {
      EXPECT_FALSE(std::filesystem::exists(c.target)) << c.what;
    }
    // Nothing but the file itself is left in the folder.
    std::size_t entries = 0;
    // long.svf from the first case is still there during the second, so it is left out of the
    // count; a temporary that stayed behind would be counted.
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.path().filename() != "long.svf";
    EXPECT_EQ(entries, 0u) << c.what;
  }
  svf_output.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
