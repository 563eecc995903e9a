// Channel files of versions 0 and 1, built from a description by the field
// writer: groups and their states, waveforms at file positions, levels
// reduced to their low byte, the conversion to version 4, and damage.
#include <functional>

#include "scaw/tests/sca_fields.h"
#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;
using namespace sca_fields;

// The length and position fields can be set apart from the real waveform, which lets a test
// describe a record that does not fit its data. The value -1 asks build() for the true figure.
struct v1_channel {
  std::string name;
  int iob = SCA_INPUT;
  bytes_t waveform;            // the bytes at the channel's position
  std::int64_t length = -1;    // the record's length field (-1: the waveform's size)
  std::int64_t position = -1;  // the record's position field (-1: where the waveform lies)
};
// Members count from 0 as in the file, while the model read from it counts channels and groups
// from 1.
struct v1_group {
  std::string name;
  std::vector<int> members;  // channel numbers from 0
};
struct v1_state {
  std::uint32_t value;
  int group;  // group number from 0
  std::string name;
};
struct v1_file {
  int version = 1;
  std::uint64_t start = 0, end = 1000;
  std::vector<std::uint64_t> breaks;
  std::vector<v1_group> groups;
  std::vector<v1_state> states;
  std::vector<v1_channel> channels;
  std::size_t cut = 0;  // bytes dropped from the end
};

// Names are stored one after another, each closed by a zero byte. The block holds no count, so the
// caller has to write both the count and the block's size separately.
field name_block(const std::vector<std::string>& list) {
  field f;
  for (const std::string& s : list) f = join({f, chars(s), byte(0)});
  return f;
}

// Lays the parts out in file order: header and times, counts, breaks, groups, states, channel
// names, channel records and finally the waveforms. The order must match what the reader expects,
// as nothing in the stream marks where a part begins.
bytes_t build(const v1_file& d) {
  field f = join({header("SCF", d.version), time48(d.start), time48(d.end), word(d.channels.size()),
                  word(d.breaks.size())});
  for (std::uint64_t t : d.breaks) f = join({f, time48(t)});
  f = join({f, word(d.groups.size())});
  // Without groups only the count of 0 is written. The size and the name block are left out
  // altogether, and the states follow the same rule.
  if (!d.groups.empty()) {
    std::vector<std::string> names;
    for (const v1_group& g : d.groups) names.push_back(g.name);
    const field block = name_block(names);
    f = join({f, dword(block.b.size()), block});
    for (const v1_group& g : d.groups) {
      f = join({f, word(g.members.size())});
      for (int m : g.members) f = join({f, word(static_cast<std::uint64_t>(m))});
    }
  }
  // Version 0 has no state part at all, not even a count, so any states in the description are
  // passed over.
  if (d.version == 1) {
    f = join({f, word(d.states.size())});
    if (!d.states.empty()) {
      std::vector<std::string> names;
      for (const v1_state& s : d.states) names.push_back(s.name);
      const field block = name_block(names);
      f = join({f, dword(block.b.size()), block});
      for (const v1_state& s : d.states)
        f = join({f, dword(s.value), word(static_cast<std::uint64_t>(s.group))});
    }
  }
  std::vector<std::string> names;
  for (const v1_channel& c : d.channels) names.push_back(c.name);
  const field block = name_block(names);
  f = join({f, dword(block.b.size()), block});
  // The position of the first waveform: what has been written so far plus 14 bytes for each record
  // still to come (2 + 1 + 1 + 4 + 4 + 2). It must be worked out before the loop, because the loop
  // appends to f. A change to the record layout must change the 14 as well.
  std::uint64_t at = f.b.size() + 14 * d.channels.size();
  field waveforms;
  for (const v1_channel& c : d.channels) {
    const std::uint64_t length = c.length >= 0 ? static_cast<std::uint64_t>(c.length) : c.waveform.size();
    const std::uint64_t position = c.position >= 0 ? static_cast<std::uint64_t>(c.position) : at;
    f = join({f, word(0), byte(static_cast<std::uint64_t>(c.iob)), byte(0), dword(length), dword(position),
              word(0)});
    waveforms = join({waveforms, field{c.waveform}});
    // Moves on by the bytes really stored and not by the length field, so a false length in one
    // record leaves the positions of the others right.
    at += c.waveform.size();
  }
  bytes_t out = join({f, waveforms}).b;
  // The cut must not exceed the size of the file, since the subtraction is unsigned and would
  // wrap.
  out.resize(out.size() - d.cut);
  return out;
}

// Each pair is a duration and a level, not a point in time: {400, ...}, {600, ...} fills an
// interval of 1000.
bytes_t wave_bytes(std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> list) {
  field f;
  for (const auto& [d, level] : list) f = join({f, trans(d, level)});
  return f.b;
}

class OldFormat : public Fixture {
 protected:
  // Writes the description to old.scf, replacing what an earlier call wrote there, then opens and
  // reads it. The result is that of the read, and the handle is passed back even when the read
  // fails.
  sca_error_code read(const v1_file& d, sca_handle* h, bool editor = false) {
    qls_test::write_bytes(path("old.scf"), build(d));
    *h = open("old.scf", false, editor);
    return sca_read_scf(*h);
  }
  // Four input channels and two outputs, each holding one level.
  static v1_file six_channels() {
    // Each level lasts 1000, which is the whole interval from the default start of 0 to the end of
    // 1000.
    v1_file d;
    for (int i = 0; i < 6; ++i)
      d.channels.push_back(
          {"c" + std::to_string(i), i < 4 ? SCA_INPUT : SCA_OUTPUT, wave_bytes({{1000, 0}})});
    return d;
  }
};

TEST_F(OldFormat, VersionOneGroupsStatesAndWaveforms) {
  v1_file d = six_channels();
  d.breaks = {100, 700};
  d.groups = {{"bus", {0, 1, 2, 3}}, {"pair", {4, 5}}};
  // The states of the two groups are mixed on purpose, and 5 comes before 3, so the reader has to
  // sort them by group and by vector.
  d.states = {{5, 0, "five"}, {1, 1, "one"}, {3, 0, "three"}};
  d.channels[0].waveform = wave_bytes({{400, 0x0102}, {600, 1}});
  d.channels[1].waveform = wave_bytes({{1000, 3}});
  // A transition takes 8 bytes. The 4 added here cannot form another one, and the reader leaves
  // such a remainder alone.
  d.channels[1].waveform.resize(d.channels[1].waveform.size() + 4);  // a length of 12: one transition
  d.channels[2].waveform = wave_bytes({{500, 1}, {500, 0}});
  d.channels[2].waveform.resize(20);  // a length of 20: two transitions
  sca_handle h = 0;
  ASSERT_EQ(read(d, &h, true), SCA_OK);
  const scf_file_model& m = *sca_model_of(h);
  EXPECT_TRUE(m.modified);
  EXPECT_TRUE(m.edited) << "read through an editor handle";
  EXPECT_TRUE(m.old_version);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  EXPECT_EQ(wave_of(h, 1), (wave{{400, 2}, {600, 1}})) << "only a level's low byte counts";
  EXPECT_EQ(wave_of(h, 2), (wave{{1000, 3}}));
  EXPECT_EQ(wave_of(h, 3), (wave{{500, 1}, {500, 0}}));
  EXPECT_EQ(sca_node_at(m, 1)->attributes, 5);
  EXPECT_EQ(sca_node_at(m, 1)->group_count, 1);

  std::int16_t levels[4] = {};
  ASSERT_EQ(sca_group_value_from_alias(h, 1, "five", levels), SCA_OK);
  // The first member takes the highest bit used: with four members, 5 is 0101 and gives 0, 1, 0,
  // 1.
  EXPECT_EQ(std::vector<std::int16_t>(levels, levels + 4), (std::vector<std::int16_t>{0, 1, 0, 1}));
  char name[SCA_MAX_NAME_LENGTH + 1] = "";
  int found = 0;
  ASSERT_EQ(sca_find_next_group_alias(h, 1, name, &found), SCA_OK);
  // 3 is 0011 and sorts before 5, 0101, although the file lists "five" first.
  EXPECT_STREQ(name, "three") << "the states of one group share a table, in vector order";
  EXPECT_EQ(m.info.group_alias_record_count, 2);
  // Members are counted once for each table, not for each state: 4 for "bus" and 2 for "pair",
  // while the three states are counted on their own below.
  EXPECT_EQ(m.info.group_alias_member_count, 6);
  EXPECT_EQ(m.info.group_alias_count, 3);
  EXPECT_EQ(sca_group_at(m, 1)->display, SCA_DECIMAL);
  ASSERT_EQ(m.marker_list.size(), 2u);
  EXPECT_EQ(m.marker_list[1].time, 700u);
  EXPECT_EQ(m.marker_list[1].kind, SCA_MARKER_BREAK_POINT);

  // The read session is closed before the file is written back under its own name. The written
  // file is then read through a second handle and compared with the model that is still held by
  // the first.
  ASSERT_EQ(sca_end_read(h), SCA_OK);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  const bytes_t written = qls_test::read_bytes(path("old.scf"));
  EXPECT_EQ(bytes_t(written.begin(), written.begin() + 8), bytes({header("SCF", 4)}));
  sca_handle again = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("old.scf").c_str(), &again), SCA_OK);
  EXPECT_TRUE(dump(*sca_model_of(again)) == dump(m)) << "version 4 holds what version 1 held";
}

TEST_F(OldFormat, VersionZeroHasNoGroupStates) {
  v1_file d = six_channels();
  d.version = 0;
  d.groups = {{"bus", {0, 1}}};
  d.states = {{1, 0, "ignored"}};  // not written for version 0
  sca_handle h = 0;
  ASSERT_EQ(read(d, &h), SCA_OK);
  EXPECT_EQ(sca_model_of(h)->info.group_alias_record_count, 0);
  EXPECT_EQ(sca_model_of(h)->info.node_count, 6);
}

TEST_F(OldFormat, ManyChannelsGrowTheTable) {
  v1_file d;
  for (int i = 0; i < 200; ++i)
    d.channels.push_back({"n" + std::to_string(i), SCA_INPUT, wave_bytes({{1000, 1}})});
  sca_handle h = 0;
  ASSERT_EQ(read(d, &h), SCA_OK);
  EXPECT_GE(sca_node_capacity(*sca_model_of(h)), 200u);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  // Channel 200 is the last one, "n199", so its waveform shows that entries added after the table
  // grew were filled in too.
  EXPECT_EQ(wave_of(h, 200), (wave{{1000, 1}}));
}

TEST_F(OldFormat, AMixedGroupIsDroppedAndItsStatesStay) {
  v1_file d = six_channels();
  // Numbers 3 and 4 are the last input and the first output, which makes the first group mixed.
  d.groups = {{"mixed", {3, 4}}, {"inputs", {0, 1}}};
  d.states = {{2, 0, "two"}};
  sca_handle h = 0;
  ASSERT_EQ(read(d, &h), SCA_OK);
  const scf_file_model& m = *sca_model_of(h);
  EXPECT_EQ(m.info.group_count, 1);
  // The dropped group leaves its slot empty instead of moving "inputs" down from 2 to 1, so group
  // numbers still agree with the file.
  EXPECT_EQ(sca_group_at(m, 1), nullptr);
  EXPECT_EQ(sca_node_at(m, 4)->group_count, 0);
  EXPECT_EQ(sca_node_at(m, 1)->group_count, 1);
  ASSERT_NE(m.group_alias_table[1], nullptr);
  // The table of "two" is kept without an owner: a link of 0 means that no group uses it.
  EXPECT_EQ(m.group_alias_table[1]->group_link, 0);
  EXPECT_EQ(m.info.group_alias_record_count, 1);
}

TEST_F(OldFormat, DamageAndDuplicateStates) {
  struct Case {
    const char* what;
    // Each change is applied to a valid description of six channels and two groups, so a refusal
    // can be traced to that one change.
    std::function<void(v1_file&)> change;
    sca_error_code result;
  };
  const Case cases[] = {
      {"state value 5 given twice",
       [](v1_file& d) {
         d.states = {{5, 0, "a"}, {5, 0, "b"}};
       },
       SCA_BAD_LEVEL_COUNT},
      {"a later duplicate",
       [](v1_file& d) {
         // The repeated value need not be adjacent: 5 stands between the two 3s.
         d.states = {{3, 0, "a"}, {5, 0, "b"}, {3, 0, "c"}};
       },
       SCA_BAD_LEVEL_COUNT},
      {"the same value in two groups",
       [](v1_file& d) {
         // A value must be unique only within its group.
         d.states = {{1, 0, "a"}, {1, 1, "b"}};
       },
       SCA_OK},
      {"start not before end", [](v1_file& d) { d.end = 0; }, SCA_BAD_INTERVAL},
      {"a member that names no channel", [](v1_file& d) { d.groups[0].members.push_back(6); }, SCA_DAMAGED},
      {"a state of no group",
       [](v1_file& d) {
         // Groups count from 0 here, so with two groups the number 2 is the first that names none.
         d.states = {{1, 2, "a"}};
       },
       SCA_DAMAGED},
      {"states of a group of 33 members",
       [](v1_file& d) {
         // Adds 27 channels to the six, and the two outputs become inputs below. Otherwise the
         // group would be mixed, and its size would not be what is tested. A state value has 32
         // bits, one for each member, so a 33rd member finds no bit.
         for (int i = 6; i < 33; ++i)
           d.channels.push_back({"x" + std::to_string(i), SCA_INPUT, wave_bytes({{1000, 0}})});
         d.channels[4].iob = d.channels[5].iob = SCA_INPUT;
         d.groups[0].members.clear();
         for (int i = 0; i < 33; ++i) d.groups[0].members.push_back(i);
         d.states = {{1, 0, "a"}};
       },
       SCA_DAMAGED},
      {"65 groups",
       [](v1_file& d) {
         // An old file may not hold 65 groups, although sca_create_group goes beyond 64 in a
         // model.
         d.groups.assign(65, v1_group{"g", {0}});
       },
       SCA_DAMAGED},
      {"a waveform beyond the file", [](v1_file& d) { d.channels[2].position = 1 << 20; }, SCA_SEEK_FAILED},
      {"a waveform longer than the file", [](v1_file& d) { d.channels[5].length = 800; }, SCA_END_OF_DATA},
      {"the file ends inside the records", [](v1_file& d) { d.cut = 6 * 8 + 20; }, SCA_END_OF_DATA},
  };
  // The last rows each break a different step: a position of 1 << 20 fails at the seek, a length
  // of 800 runs out of data, and a cut of 6 * 8 + 20 removes all six waveforms and 20 bytes of the
  // records before them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    v1_file d = six_channels();
    d.groups = {{"bus", {0, 1, 2, 3}}, {"pair", {4, 5}}};
    c.change(d);
    sca_handle h = 0;
    EXPECT_EQ(read(d, &h), c.result);
    // Damage is told by the return code alone, without a message.
    EXPECT_TRUE(take_errors().empty());
  }
}

}  // namespace
