/*
 * Turns waveform lists and netlist descriptions into the files a simulator run needs, and turns
 * the results back into comparable waveforms and text. A fixture test first writes the netlist and
 * the stimuli, then starts the simulator, runs it, and reads outputs while the simulator still
 * holds its channel file open. Files on disk go through handles opened and closed here. Both
 * reading paths share one routine that walks a channel's transitions.
 */
#include "simw/tests/sim_test_support.h"

#include <cstring>
#include <sstream>

#include "genlib/ge_path.h"
#include "simw/sim_internal.h"
#include "snfgen.h"

namespace sim_test {

namespace {

sca_handle open_file(const std::string& path) {
  sca_handle h = 0;
  EXPECT_EQ(sca_open_scf(nullptr, path.c_str(), 0, &h, 0), SCA_OK);
  return h;
}

std::uint16_t channel_id(sca_handle h, const std::string& name) {
  std::uint16_t id = 0;
  int found = 0;
  EXPECT_EQ(sca_find_node(h, name.c_str(), SCA_NO_IOB, 0, &id, &found), SCA_OK);
  EXPECT_TRUE(found) << name;
  return id;
}

// The caller must have begun reading on h. Adjacent transitions of one level are joined, so the
// result does not depend on how the library splits a level.
wave read_open(sca_handle h, std::uint16_t id) {
  wave w;
  sca_trans_ref ref;
  sca_time start = 0;
  EXPECT_EQ(sca_goto_transition(h, id, 0, &ref, &start), SCA_OK);
  for (; ref; ref = sca_next_transition(ref)) {
    const scf_transition& t = sca_trans_at(ref);
    if (!w.empty() && w.back().second == t.level)
      w.back().first += t.duration();
    else
      w.emplace_back(t.duration(), t.level);
  }
  return w;
}

}  // namespace

// An ASSERT that fails returns from this function alone; the calling test carries on.
void write_channel_file(const std::string& path, sim_time end, const std::vector<channel>& channels,
                        const std::vector<group>& groups) {
  const sca_handle h = open_file(path);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  ASSERT_EQ(sca_set_channel_end_time_no_ext(h, end), SCA_OK);
  for (const channel& c : channels) {
    scf_node_info info{};
    // Copying one byte less than the array into the zeroed struct keeps the name terminated;
    // longer names are cut.
    std::strncpy(info.name, c.name.c_str(), sizeof info.name - 1);
    info.iob_type = c.iob;
    std::uint16_t id = 0;
    ASSERT_EQ(sca_create_node(h, &info, SCA_LEVEL_X, &id), SCA_OK) << c.name;
    // Without levels the channel keeps the X it was created with.
    if (c.levels.empty()) continue;
    std::vector<scf_transition> list;
    for (const auto& [duration, level] : c.levels)
      list.push_back(sca_transition(duration, static_cast<std::int16_t>(level)));
    // The initial X must go first, as the list is inserted from time 0 in its place.
    ASSERT_EQ(sca_delete_transitions(h, id, 0, end), SCA_OK);
    ASSERT_EQ(sca_insert_transitions(h, list.data(), list.size(), id, 0), SCA_OK);
  }
  // Groups come after the channels because members are looked up by name.
  for (const group& g : groups) {
    std::vector<std::uint16_t> members;
    for (const std::string& m : g.members) members.push_back(channel_id(h, m));
    scf_group_info info{};
    std::strncpy(info.name, g.name.c_str(), sizeof info.name - 1);
    info.member_count = static_cast<std::uint16_t>(members.size());
    info.members = members.data();
    info.display = SCA_HEX;
    std::uint16_t id = 0;
    ASSERT_EQ(sca_create_group(h, &info, &id), SCA_OK) << g.name;
  }
  ASSERT_EQ(sca_end_edit(h), SCA_OK);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  ASSERT_EQ(sca_end_read(h), SCA_OK);
  ASSERT_EQ(sca_close_scf(h), SCA_OK);
}

wave read_channel(const std::string& path, const std::string& name) {
  sca_handle h = 0;
  EXPECT_EQ(sca_create_temp_scf(nullptr, path.c_str(), &h), SCA_OK);
  EXPECT_EQ(sca_begin_read(h), SCA_OK);
  const wave w = read_open(h, channel_id(h, name));
  sca_end_read(h);
  sca_close_scf(h);
  return w;
}

std::vector<sim_time> markers(const std::string& path, int kind) {
  sca_handle h = 0;
  EXPECT_EQ(sca_create_temp_scf(nullptr, path.c_str(), &h), SCA_OK);
  EXPECT_EQ(sca_begin_read(h), SCA_OK);
  std::vector<sim_time> times;
  sca_time second = 0;
  // Time 0 is asked for separately, since the loop below searches onward from it.
  if (sca_find_marker(h, kind, 0, &second) == SCA_OK) times.push_back(0);
  sca_time at = 0;
  int found = 0;
  while (sca_find_next_marker(h, kind, at, &at, &second, &found) == SCA_OK && found) times.push_back(at);
  sca_end_read(h);
  sca_close_scf(h);
  return times;
}

// The last piece is cut at end: half 37, end 100, first 0 gives (37,0) (37,1) (26,0). half must be
// above 0, or the loop never advances.
wave clock(sim_time half, sim_time end, int first) {
  wave w;
  for (sim_time t = 0; t < end; t += half)
    w.emplace_back(std::min(half, end - t), (first + static_cast<int>(t / half)) % 2);
  return w;
}

// The change times must ascend and not pass end, and first must be 0 or 1 for the toggle to work.
// Changes 100 and 120 with end 400, from 0, give (100,0) (20,1) (280,0).
wave steps(int first, const std::vector<sim_time>& changes, sim_time end) {
  wave w;
  sim_time at = 0;
  int level = first;
  for (sim_time change : changes) {
    w.emplace_back(change - at, level);
    at = change;
    level = 1 - level;
  }
  w.emplace_back(end - at, level);
  return w;
}

// Durations become start times, so (100,0) (20,1) (280,0) reads "0@0 1@100 0@120"; the end time
// does not show.
std::string text(const wave& w) {
  std::ostringstream out;
  sim_time at = 0;
  for (const auto& [duration, level] : w) {
    if (at != 0) out << ' ';
    out << (level == 2   ? std::string("X")
            : level == 3 ? std::string("Z")
                         : std::to_string(level))
        << '@' << at;
    at += duration;
  }
  return out.str();
}

std::vector<std::string> with(const std::vector<std::string>& texts, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& t : texts)
    if (contains(t, part)) found.push_back(t);
  return found;
}

SimTest::SimTest() {
  qls_test::write_file(file("top.tdf"), "SUBDESIGN top ( ) BEGIN END;\n");
  ge_set_src_path(file("top.tdf").c_str());
  sim_edit_lock_wait_ms = 50;
}

// Terminating comes before the memory check, which would otherwise count what a live simulator
// holds.
SimTest::~SimTest() {
  sim_terminate();
  EXPECT_EQ(sim_memory_held(), 0u);
  sna_cleanup();
}

void SimTest::netlist(const std::string& description) {
  std::string error;
  ASSERT_TRUE(snfgen::write_snf(description, "netlist", file("top.snf"), &error)) << error;
}

void SimTest::stimuli(sim_time end, const std::vector<channel>& channels, const std::vector<group>& groups) {
  write_channel_file(file("top.scf"), end, channels, groups);
}

// The netlist and stimuli files must be written before this.
void SimTest::start() {
  sim_init(nullptr);
  sim_set_history(1, 1, file("top.hst").c_str());
}

int SimTest::run() { return sim_start_simulation(); }

// Reads through the simulator's own handle, so call it before sim_terminate; the handle is not
// closed here.
wave SimTest::output(const std::string& name) {
  const sca_handle h = sim_globals.channel_handle;
  EXPECT_NE(h, 0);
  EXPECT_EQ(sca_begin_read(h), SCA_OK);
  const wave w = read_open(h, channel_id(h, name));
  sca_end_read(h);
  return w;
}

// Window texts come first and box texts after them, so the order between the two kinds is not the
// order shown.
std::vector<std::string> SimTest::messages() const {
  std::vector<std::string> texts;
  for (const msg_test::WindowMessage& m : shell_.rec.window)
    if (!m.text.empty()) texts.push_back(m.text);
  for (const msg_test::Box& b : shell_.rec.boxes) texts.push_back(b.text);
  return texts;
}

int SimTest::count(const std::string& help_name) const {
  int n = 0;
  for (const std::string& t : messages())
    if (t.find(help_name) != std::string::npos) ++n;
  return n;
}

std::string SimTest::history() const { return qls_test::read_file(file("top.hst")); }

}  // namespace sim_test
