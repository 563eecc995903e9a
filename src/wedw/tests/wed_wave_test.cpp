// Node and group names, values as text, repeated lists, count patterns'
// channel-file calls, and the editor's error report.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "wedw/tests/wed_test_support.h"

namespace {

using wed_test::Fixture;
using Names = Fixture;
using GroupValues = Fixture;
using Lists = Fixture;
using Counts = Fixture;
using ErrorReport = Fixture;
using Comparison = Fixture;

// Each name is checked as that of an input node. A refusal must return 0 and show a box with the
// expected words, and an accepted name must show no box at all.
TEST_F(Names, NodeNameChecks) {
  doc d = open("names.scf");
  lock(d);
  const std::uint16_t data = node(d, "DATA");
  node(d, "OUT", SCA_OUTPUT);
  // The field own is the id of the node being named, so that its present name does not count as
  // taken; 0 means there is no such node. A null box means that none may appear.
  struct Case {
    std::string name;
    int node_type, accept_existing, expected;
    const char* box;
    std::uint16_t own = 0;
  };
  // A range over several bits is refused for a plain node unless accept_existing is set, but
  // [3..3] covers one bit and passes. In "D[7]x" the bracket is not at the end and the name is
  // taken as it stands, while the open bracket in "D[7" is an error.
  const Case cases[] = {
      {"", 4, 0, 0, "A name is required"},
      {"data", 4, 0, 0, "exists already"},  // another node's name, in any letter case
      {"DATA", 4, 0, 1, nullptr, data},     // the node's own name
      {"OUT", 4, 0, 1, nullptr},   // another I/O type
      {std::string(1025, 'a'), 4, 0, 0, "'aaaaaaaa"},  // error 21, its text cut at 255 characters
      {"BAD NAME", 4, 0, 0, "not a valid node name"},
      {"D[7..0]", 4, 0, 0, "bus range"},
      {"D[7..0]", 4, 1, 1, nullptr},
      {"D[3..3]", 4, 0, 1, nullptr},
      {"D[7]x", 4, 0, 1, nullptr},
      {"D[7", 4, 0, 0, "not a valid node name"},
      {"S[1..2]", WED_MACHINE_ITEM, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wed_b_node_is_valid_node_name(d.db_id, d.h, c.name.c_str(), SCA_INPUT, c.node_type, c.own,
                                            c.accept_existing, 1, 0),
              c.expected)
        << c.name;
    // Collected in each round, which also empties the record, so a box from one name cannot count
    // for the next.
    const std::vector<std::string> shown = boxes();
    if (c.box == nullptr)
      EXPECT_TRUE(shown.empty()) << c.name;
    else
      EXPECT_TRUE(has(shown, c.box)) << c.name << ": " << (shown.empty() ? "" : shown[0]);
  }
  unlock(d);
}

// Covers two directions: whether a typed group name suits its member count, and which name is
// proposed from the members' own names.
TEST_F(Names, GroupNameChecksAndProposals) {
  doc d = open("groups.scf");
  lock(d);
  std::vector<std::uint16_t> ids;
  for (const char* n : {"D3", "D2", "D1", "D0", "E2", "A10", "A9", "A003", "A002", "A[7]", "A[6]", "X"})
    ids.push_back(node(d, n));
  const std::uint16_t bus = group(d, "BUS[1..0]", {ids[2], ids[3]});
  unlock(d);
  struct Check {
    const char* name;
    int members;
    std::uint16_t own;
    int expected;
  };
  // A range at the end of the name must have as many bits as there are members: [7..0] suits 8 but
  // not 4. "BUS[3]" and "BUS[7..0]X" do not end in a range and pass with any count used here.
  // "bus[1..0]" clashes with the existing group despite its letter case, unless that group is the
  // one being named.
  for (const Check& c : {Check{"BUS[7..0]", 8, 0, 1}, Check{"BUS[7..0]", 4, 0, 0}, Check{"BUS[3]", 5, 0, 1},
                         Check{"BUS[7..0]X", 8, 0, 1}, Check{"BUS[7..0", 8, 0, 0}, Check{"bus[1..0]", 2, 0, 0},
                         Check{"BUS[1..0]", 2, bus, 1}, Check{"", 2, 0, 0}, Check{"plain", 3, 0, 1}}) {
    EXPECT_EQ(wed_b_grp_is_valid_group_name(d.db_id, d.h, c.name, SCA_INPUT, c.members, c.own, 0, 0), c.expected)
        << c.name << " " << c.members;
  }
  struct Proposal {
    std::vector<int> members;
    const char* name;
  };
  sca_begin_read(d.h);
  // The numbers are indexes into ids. D3, D2, D1 run without a gap and give D[3..1], and the
  // reverse order gives D[1..3]. D1 with D3 leaves a gap, D1 with E2 has two stems, and X has no
  // number, so nothing is proposed. Leading zeros are kept, as in A[003..002].
  for (const Proposal& p : {Proposal{{0, 1, 2}, "D[3..1]"}, Proposal{{2, 1, 0}, "D[1..3]"}, Proposal{{2, 0}, ""},
                            Proposal{{2, 4}, ""}, Proposal{{5, 6}, "A[10..9]"}, Proposal{{7, 8}, "A[003..002]"},
                            Proposal{{9, 10}, "A[7..6]"}, Proposal{{11, 0}, ""}}) {
    std::vector<std::uint16_t> members;
    for (int m : p.members) members.push_back(ids[static_cast<std::size_t>(m)]);
    // Zeroed, so a name that stays empty means nothing was proposed.
    scf_group_info g{};
    g.member_count = static_cast<std::uint16_t>(members.size());
    g.members = members.data();
    wed_b_grp_init_group_name(d.db_id, d.h, &g);
    EXPECT_STREQ(g.name, p.name);
  }
  sca_end_read(d.h);
}

TEST_F(GroupValues, RadixPrefixStatesAndCommonRadix) {
  doc d = open("values.scf");
  lock(d);
  std::vector<std::uint16_t> m;
  for (const char* n : {"b3", "b2", "b1", "b0"}) m.push_back(node(d, n));
  const std::uint16_t hex = group(d, "H[3..0]", m, SCA_HEX);
  const std::uint16_t gray = group(d, "G[3..0]", m, SCA_GRAY_BINARY);
  const std::uint16_t named = group(d, "S[3..0]", m, SCA_HEX);
  // Most significant first, 1011 is 8 + 2 + 1, or 11, shown as B in hex. Taken as Gray code the
  // same levels decode to 1, 1^0, 1^1, 0^1, that is 1101, which is the text expected of the Gray
  // group.
  const std::int16_t run[] = {1, 0, 1, 1};
  // Only this group gets the alias, so the same levels show as RUN there and as digits in the
  // others. The shown text is the last part of the path, and it carries no radix prefix.
  ASSERT_EQ(sca_create_group_value_alias(d.h, named, "|top|ctl|RUN", 4, run), SCA_OK);
  char text[WED_NAME_SIZE];
  struct Case {
    std::uint16_t group;
    int prefix;
    const char* text;
  };
  for (const Case& c : {Case{hex, 0, "B"}, Case{hex, 1, "H B"}, Case{gray, 0, "1101"}, Case{gray, 1, "GB 1101"},
                        Case{named, 1, "RUN"}}) {
    wed_b_grp_value_to_string(d.db_id, d.h, c.group, run, text, c.prefix);
    EXPECT_STREQ(text, c.text);
  }
  std::int16_t levels[4] = {};
  // The array has to be attached to info before the group is read, and the 256 passed to the call
  // tells how many ids fit in it.
  std::uint16_t members[256];
  scf_group_info info{};
  info.members = members;
  int found = 0;
  sca_get_group_info(d.h, hex, 256, &info, &found);
  // Digits are taken in either letter case: "c" gives 1100, which the weights 8, 4, 2 and 1 turn
  // back into 12. An alias is found by its full path, also in any case, and "G" is neither a digit
  // nor an alias.
  EXPECT_EQ(wed_b_grp_string_to_value(d.db_id, d.h, hex, "c", &info, levels), 1);
  EXPECT_EQ(levels[0] * 8 + levels[1] * 4 + levels[2] * 2 + levels[3], 12);
  EXPECT_EQ(wed_b_grp_string_to_value(d.db_id, d.h, named, "|TOP|CTL|run", &info, levels), 1);
  EXPECT_EQ(wed_b_grp_string_to_value(d.db_id, d.h, hex, "G", &info, levels), 0);

  int radix = -1;
  // Both groups are hex, so the selection has one radix in common. Adding the Gray group makes the
  // answer WED_RADIX_MIXED.
  for (std::uint16_t g : {hex, named}) wed_b_sel_add_signal(d.db_id, 1, WED_GROUP_ITEM, g);
  wed_b_grp_set_init_info(d.db_id, d.h, &radix);
  EXPECT_EQ(radix, SCA_HEX);
  wed_b_sel_add_signal(d.db_id, 2, WED_GROUP_ITEM, gray);
  wed_b_grp_set_init_info(d.db_id, d.h, &radix);
  EXPECT_EQ(radix, WED_RADIX_MIXED);
  unlock(d);
}

// The list is inserted block by block, and the insertion stops after the block that reaches the
// document's end, which here drops the second block and both further repeats.
TEST_F(Lists, RepeatedInsertionsStopAtTheDocumentEnd) {
  doc d = open("lists.scf", 1000);
  lock(d);
  const std::uint16_t a = node(d, "a");
  wed_trans_list list = wed_b_node_alloc_transition();
  // Alternating levels keep neighbouring runs distinct. The 60 runs need a second block, as the
  // check on next shows.
  for (int i = 0; i < 60; ++i) wed_b_node_append_run(list, 5, static_cast<std::int16_t>(i % 2));
  ASSERT_NE(list->next, nullptr);  // two blocks
  EXPECT_EQ(list->count, WED_TRANS_BLOCK_RUNS);
  EXPECT_EQ(wed_b_node_add_transition_list_to_scf(d.db_id, d.h, a, 900, list, 3), 1);
  sca_time total = 0;
  for (const auto& [length, level] : runs(d, a)) total += length;
  // The first block holds 50 runs of 5, or 250 units. Put in at 900 it ends at 1150, past the end
  // of 1000, so only those 250 are added.
  EXPECT_EQ(total, 1000u + 250u);  // the first block reached the end: the rest and the repeats stopped
  wed_b_node_free_transition_list(&list);
  EXPECT_EQ(list, nullptr);

  std::int16_t level = 0;
  for (const char* text : {"x", "Z", "1"}) EXPECT_EQ(wed_b_node_string_to_value(d.db_id, d.h, text, &level), 1);
  // A refused text does not leave the earlier level standing: it is set to -1.
  for (const char* text : {"10", ""}) {
    EXPECT_EQ(wed_b_node_string_to_value(d.db_id, d.h, text, &level), 0) << text;
    EXPECT_EQ(level, -1);
  }
  std::int32_t value = 0;
  sca_create_node_value_alias(d.h, "IDLE", &value);
  EXPECT_EQ(wed_b_node_string_to_value(d.db_id, d.h, "idle", &level), 1);
  EXPECT_EQ(level, 32);
  // Time 5000 lies past the waveform's end. That is no error, and the level read there is X.
  EXPECT_EQ(wed_b_node_get_level_at_time(d.db_id, d.h, a, 5000, &level), 1);
  EXPECT_EQ(level, WED_LEVEL_X);
  unlock(d);
}

// A list that would carry a channel past the longest time a channel file
// holds (a clipboard waveform of nearly that length, pasted twice) is
// refused as a paste that does not fit: the channel keeps its waveform and
// no internal error comes from the channel file.
TEST_F(Lists, AnInsertionPastTheLongestTimeIsRefusedAsNotFitting) {
  doc d = open("longest.scf", 1000);
  lock(d);
  const std::uint16_t a = node(d, "a");
  // One list of this length fits with room for the 1000 units the node starts with and for a block
  // of short runs, but two of them go past SCA_TIME_MAX.
  constexpr sca_time kLong = SCA_TIME_MAX - 5000;
  struct Case {
    const char* what;
    int blocks, repeat;
  };
  for (const Case& c : {Case{"one block", 1, 1}, Case{"one block repeated", 1, 2}, Case{"two blocks", 2, 1}}) {
    SCOPED_TRACE(c.what);
    wed_trans_list list = wed_b_node_alloc_transition();
    // Fills the blocks before the last with runs of length 1, so the two long runs land in the
    // last block. In the two-block case the overflow therefore does not come from the first block
    // alone.
    for (int i = 0; i < (c.blocks - 1) * WED_TRANS_BLOCK_RUNS; ++i) wed_b_node_append_run(list, 1, 0);
    wed_b_node_append_run(list, kLong / 2, 1);
    // Taking the second half as a difference keeps the full length when kLong is odd.
    wed_b_node_append_run(list, kLong - kLong / 2, 0);
    const auto before = runs(d, a);
    boxes();
    const int first = wed_b_node_add_transition_list_to_scf(d.db_id, d.h, a, 0, list, c.repeat);
    // Inserted once, the list fits, and the same insertion a second time is refused. With a repeat
    // of 2 the first call is already refused, and it must be refused as a whole: the waveform is
    // compared with the one from before, so a first copy left in place would show.
    if (c.repeat == 1) {
      EXPECT_EQ(first, 1);  // once fits
      EXPECT_EQ(wed_b_node_add_transition_list_to_scf(d.db_id, d.h, a, 0, list, 1), 0);
    } else {
      EXPECT_EQ(first, 0);
    }
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("do not fit"), std::string::npos) << shown[0];
    if (c.repeat != 1) EXPECT_EQ(runs(d, a), before);
    wed_b_node_free_transition_list(&list);
    // Clears the long waveform so that the next case does not start from a nearly full channel.
    sca_delete_transitions(d.h, a, 0, SCA_TIME_MAX);
  }
  unlock(d);
}

TEST_F(Counts, TheFastWayMakesAtMostThreeCallsABitAndInsertModeLengthens) {
  doc d = open("counts.scf", 100000);
  lock(d);
  std::vector<std::uint16_t> m;
  for (int i = 7; i >= 0; --i) m.push_back(node(d, ("c" + std::to_string(i)).c_str()));
  const std::uint16_t g = group(d, "C[7..0]", m);
  // Most significant first, 01101011 is 107.
  const std::int16_t start[8] = {0, 1, 1, 0, 1, 0, 1, 1};
  for (int gray : {0, 1}) {
    const std::uint64_t before = wed_cnt_channel_calls;
    // Counts by 1 with a period of 10 from 35 to 9035, which is 900 periods, in overwrite mode.
    // The limit on calls is 3 for each of the 8 members, far below one call a period, so it fails
    // if the edit goes back to writing period by period.
    ASSERT_EQ(wed_b_cnt_do_count_edit(d.db_id, d.h, g, 35, 9035, 8, start, gray, 1, 10, 1), 1);
    EXPECT_LE(wed_cnt_channel_calls - before, 3u * 8u) << gray;
  }
  // The Gray count's values read back period by period.
  std::int16_t levels[8];
  std::int16_t expected[8];
  // The Gray count ran last and overwrote the binary one, so the channel now holds Gray values,
  // beginning with start itself.
  std::memcpy(expected, start, sizeof expected);
  for (sca_time t = 35; t < 9035; t += 10) {
    ASSERT_EQ(wed_b_grp_get_value_at_time(d.db_id, d.h, g, 0, t + 5, levels), 1);
    ASSERT_EQ(std::memcmp(levels, expected, sizeof levels), 0) << t;
    // The adder works on binary, so each Gray value is decoded, advanced by 1 and encoded again.
    // Over 900 periods an 8-bit value also wraps several times.
    wed_u_gen_gray_to_binary(8, expected);
    wed_u_gen_add_to_group_value(8, expected, 1);
    wed_u_gen_binary_to_gray(8, expected);
  }
  // A grid of 0 (an ini file may give one) is refused, the node unchanged.
  const std::vector<std::pair<sca_time, int>> before_align = runs(d, m[7]);
  boxes();
  wed_b_env_set_grid_size(d.db_id, 0);
  EXPECT_EQ(wed_b_node_align_to_grid(d.db_id, d.h, m[7], 0, 9035), 0);
  EXPECT_TRUE(has(boxes(), "'0' is not a valid time"));
  EXPECT_EQ(runs(d, m[7]), before_align);
  const std::uint16_t single = node(d, "t");
  const std::int16_t zero[1] = {0};
  // The last argument 0 selects insert mode. The interval of 45 is no multiple of the period 10,
  // and the node must still grow by 45 and not by the 50 of five whole periods.
  ASSERT_EQ(wed_b_cnt_do_count_edit(d.db_id, d.h, single, 0, 45, 1, zero, 0, 1, 10, 0), 1);
  sca_time total = 0;
  for (const auto& [length, level] : runs(d, single)) total += length;
  EXPECT_EQ(total, 100045u);  // insert mode: exactly the interval more
  unlock(d);
}

// Counts by other steps than one, in binary and Gray, on groups of one to
// four machine words: every member's level in every period is the start
// value advanced level by level with the group adder, carries and borrows
// crossing words and the value wrapping at the group's width.  A start
// value holding X (the adder passes it through and stops its carry there)
// is counted too, and so is an interval ending inside a period (that period
// is counted whole).
TEST_F(Counts, GeneralCountsFollowTheLevelByLevelAdder) {
  struct count_case {
    const char* what;
    int width;
    std::int16_t increment;
    int gray;
    const char* low_bits;  // the start value's lowest levels, most significant first; 0s above
    int high_ones;         // that many 1s at the top of the start value
    sca_time tail = 0;     // the interval's length past its whole periods
  };
  // For the Gray count by -5, 00000110 decodes to 4; 4 - 5 wraps to 255, and its Gray code is
  // 10000000. The long rows of ones push a carry or borrow out of one 64-bit word into the next,
  // and -32768 and 32767 are the limits of the increment's type.
  const count_case cases[] = {
      {"8 bits by 3", 8, 3, 0, "01101011", 0},
      {"8 bits Gray by -5, wrapping below 0", 8, -5, 1, "00000110", 0},
      {"70 bits by 7, carry into the second word", 70, 7, 0,
       "111111111111111111111111111111111111111111111111111111111111110", 0},
      {"130 bits Gray by -3, borrow across two words", 130, -3, 1, "10", 0},
      {"256 bits by 255 from all ones, wrapping", 256, 255, 0, "11111111", 248},
      {"16 bits by -32768", 16, -32768, 0, "0000000000000001", 0},
      {"12 bits Gray by 32767", 12, 32767, 1, "1", 0},
      {"8 bits by 3 with an X", 8, 3, 0, "0110X011", 0},
      {"64 bits by 5 from all ones, wrapping", 64, 5, 0, "11111111", 56},
      {"32 bits by -3, wrapping below 0", 32, -3, 0, "101", 0},
      {"40 bits by 1000, the low bits changing within a period", 40, 1000, 0, "1011000111", 0},
      {"24 bits by 6, ending inside a period", 24, 6, 0, "110", 0, 4},
      {"10 bits by -7, ending inside a period", 10, -7, 0, "1", 0, 9},
  };
  constexpr sca_time kStart = 35;
  constexpr sca_time kPeriod = 10;
  constexpr int kPeriods = 300;
  int file = 0;
  for (const count_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file of its own for each case, ending 100 units after the last whole period. A tail of at
    // most 9 units therefore still finishes its period inside the file.
    doc d = open("general" + std::to_string(file++) + ".scf", kStart + kPeriod * kPeriods + 100);
    lock(d);
    std::vector<std::uint16_t> m;
    for (int i = c.width - 1; i >= 0; --i) m.push_back(node(d, ("n" + std::to_string(i)).c_str()));
    const std::uint16_t g = group(d, ("N[" + std::to_string(c.width - 1) + "..0]").c_str(), m);
    std::vector<std::int16_t> value(static_cast<std::size_t>(c.width), 0);
    for (int i = 0; i < c.high_ones; ++i) value[static_cast<std::size_t>(i)] = 1;
    const std::size_t low = std::strlen(c.low_bits);
    // Lines the text up with the end of the vector, where the least significant members are. With
    // 12 bits and "1", the only 1 goes to index 11.
    for (std::size_t i = 0; i < low; ++i)
      value[value.size() - low + i] =
          c.low_bits[i] == 'X' ? WED_LEVEL_X : static_cast<std::int16_t>(c.low_bits[i] - '0');
    ASSERT_EQ(wed_b_cnt_do_count_edit(d.db_id, d.h, g, kStart, kStart + kPeriod * kPeriods + c.tail, c.width,
                                      value.data(), c.gray, c.increment, kPeriod, 1),
              1);
    // The waveforms are read once and searched here, so the expected levels are compared with the
    // stored runs themselves and not through another lookup of the editor.
    std::vector<std::vector<std::pair<sca_time, int>>> waves;
    for (std::uint16_t id : m) waves.push_back(runs(d, id));
    // Takes the run lengths off its own copy of t until t falls inside a run. With runs of 35 and
    // 10, time 40 leaves 5 and gives the second run's level. Past the last run it returns -1,
    // which matches no expected level.
    const auto level_at = [](const std::vector<std::pair<sca_time, int>>& wave, sca_time t) {
      for (const auto& [length, level] : wave) {
        if (t < length) return level;
        t -= length;
      }
      return -1;
    };
    std::vector<std::int16_t> expected = value;
    // A tail adds one more period to check. The sample lies 5 units into the period, so with a
    // tail of 4 it falls after the interval's end and proves that the last period was written
    // whole.
    for (int period = 0; period < kPeriods + (c.tail != 0 ? 1 : 0); ++period) {
      const sca_time t = kStart + kPeriod * period + kPeriod / 2;
      for (int i = 0; i < c.width; ++i)
        ASSERT_EQ(level_at(waves[static_cast<std::size_t>(i)], t), expected[static_cast<std::size_t>(i)])
            << "period " << period << ", member " << i;
      // The value is advanced after the comparison, so the first period is checked against the
      // start value itself.
      if (c.gray) wed_u_gen_gray_to_binary(c.width, expected.data());
      wed_u_gen_add_to_group_value(c.width, expected.data(), c.increment);
      if (c.gray) wed_u_gen_binary_to_gray(c.width, expected.data());
    }
    for (const auto& wave : waves) {
      sca_time total = 0;
      for (std::size_t i = 0; i < wave.size(); ++i) {
        total += wave[i].first;
        // Neighbouring runs of equal level must have been joined: the levels alone would read
        // correctly without that, so it needs a check of its own.
        if (i > 0) EXPECT_NE(wave[i].second, wave[i - 1].second) << "run " << i << " repeats its level";
      }
      EXPECT_EQ(total, kStart + kPeriod * kPeriods + 100);  // overwrite: the file's length kept
    }
    unlock(d);
  }
}

TEST_F(ErrorReport, AnswersUnknownCodesAndMemory) {
  // The scripted answer stays in force until it is changed, so it is set before each question and
  // put back to IDOK for the statements that follow.
  shell_.rec.box_answer = IDYES;
  EXPECT_EQ(wed_u_err_ask_user(WED_ERR_SEARCH_DOWN_WRAP), 8);
  shell_.rec.box_answer = IDNO;
  EXPECT_EQ(wed_u_err_ask_user(WED_ERR_SEARCH_DOWN_WRAP), 6);
  shell_.rec.box_answer = IDCANCEL;
  EXPECT_EQ(wed_u_err_ask_user(WED_ERR_PASTE_BEYOND), 4);
  shell_.rec.box_answer = IDOK;
  boxes();
  EXPECT_EQ(wed_u_err_ask_user(WED_ERR_FILE_BUSY, "x.scf"), 0);
  EXPECT_EQ(wed_err_box_kind, WED_BOX_STATEMENT);
  EXPECT_TRUE(has(boxes(), "x.scf"));
  // Code 2 has no text of its own, so it is reported as an internal error: more than one box
  // appears, and the first one names the code.
  wed_u_err_ask_user(2);
  const std::vector<std::string> shown = boxes();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_NE(shown[0].find("err_code is 2"), std::string::npos) << shown[0];
  EXPECT_EQ(wed_err_box_kind, WED_BOX_INTERNAL);

  void* block = wed_u_mem_alloc(64);
  ASSERT_NE(block, nullptr);
  // The last byte is read to show that the block is cleared over its whole length.
  EXPECT_EQ(static_cast<unsigned char*>(block)[63], 0);
  wed_u_mem_free(&block);
  EXPECT_EQ(block, nullptr);
  wed_u_mem_free(&block);  // a null variable is left alone

  const std::string debug = path("debug.out");
  // The debug output goes to debug.out in the current folder, so the case enters its own first.
  // TearDown leaves it again.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  wed_u_dbg_reset();
  // The result is the number of characters written: "one 1" and its line end make 6. Later calls
  // add to the file until wed_u_dbg_reset, after which the next one starts it anew.
  EXPECT_EQ(wed_u_dbg_printf("one %d\n", 1), 6);
  EXPECT_EQ(wed_u_dbg_printf("two\n"), 4);
  EXPECT_EQ(qls_test::read_file(debug), "one 1\ntwo\n");
  wed_u_dbg_reset();
  wed_u_dbg_printf("three\n");
  EXPECT_EQ(qls_test::read_file(debug), "three\n");
}

// A group's value read from the compare file goes through the partners of
// its members; while another window edits the compare file the display gets
// no value and no box, and ending the comparison leaves no name or handle.
TEST_F(Comparison, GroupValuesFromTheCompareFileAndABusyCompareFile) {
  doc other = open("other.scf");
  lock(other);
  // Ids follow the order of creation, so G0 is 1, the output g1 is 2 and G1 is 3. The lookup below
  // must therefore give 3 for g1, passing over the node with the same spelling but another I/O
  // type.
  node(other, "G0", SCA_INPUT, 1);
  node(other, "g1", SCA_OUTPUT, 1);  // another I/O type: no partner
  node(other, "G1", SCA_INPUT, 1);
  unlock(other);
  // The comparison opens this file by its path further down, so it has to be on disk with its
  // nodes by then.
  ASSERT_EQ(sca_write_scf(other.h), SCA_OK);

  doc d = open("own.scf");
  lock(d);
  const std::uint16_t g1 = node(d, "g1");
  const std::uint16_t g0 = node(d, "g0");
  const std::uint16_t g = group(d, "G[1..0]", {g1, g0});
  unlock(d);
  sca_handle cmp = 0;
  ASSERT_EQ(sca_open_scf(nullptr, path("other.scf").c_str(), 0, &cmp, 0), SCA_OK);
  // The name and the handle are set before the partners are worked out, since wed_b_cmp_create_cmp
  // gets only the document and its own file's handle.
  wed_b_cmp_set_fname(d.db_id, path("other.scf").c_str());
  wed_b_cmp_set_scf_handle(d.db_id, cmp);
  ASSERT_EQ(wed_b_cmp_create_cmp(d.db_id, d.h), 1);
  EXPECT_EQ(wed_b_cmp_map_scf_id(d.db_id, g1), 3);
  EXPECT_EQ(wed_b_cmp_map_scf_id(d.db_id, g0), 1);

  ASSERT_EQ(sca_begin_read(d.h), SCA_OK);
  std::int16_t levels[2] = {-1, -1};
  ASSERT_EQ(wed_b_grp_get_value_at_time(d.db_id, d.h, g, 0, 10, levels), 1);
  EXPECT_EQ(levels[0] + levels[1], 0);
  // The flag 1 reads from the compare file. The own nodes are 0 throughout and the partners are 1,
  // so the sums 0 and 2 show which file the levels came from.
  ASSERT_EQ(wed_b_grp_get_value_at_time(d.db_id, d.h, g, 1, 10, levels), 1);
  EXPECT_EQ(levels[0] + levels[1], 2);
  boxes();
  // Holds the edit session through the other handle on the same file, as a second window would.
  lock(other);
  EXPECT_EQ(wed_b_grp_get_value_at_time(d.db_id, d.h, g, 1, 10, levels), 0);
  EXPECT_TRUE(boxes().empty());
  unlock(other);
  sca_end_read(d.h);

  sca_close_scf(cmp);
  wed_b_cmp_delete_cmp(d.db_id);
  EXPECT_STREQ(wed_b_cmp_get_fname(d.db_id), "");
  // Starts at 1, so that reading 0 shows the handle was really cleared and not just left
  // unwritten.
  sca_handle left = 1;
  wed_b_cmp_get_scf_handle(d.db_id, &left);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(wed_b_cmp_map_scf_id(d.db_id, g1), 0);
}

}  // namespace
