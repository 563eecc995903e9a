// What the channel-file tests share: a fixture that empties the library's
// tables and records internal errors, handles opened on files of a scratch
// directory, waveforms as lists, and a model holding every kind of item.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "genlib/tests/box_recorder.h"
#include "mw/mw_windows.h"
#include "scaw/sca.h"
#include "scaw/sca_internal.h"
#include "support/qls_testutil.h"

namespace sca_test {

// A waveform as (duration, level) pairs.
using wave = std::vector<std::pair<sca_time, int>>;

inline std::vector<scf_transition> transitions(const wave& w) {
  std::vector<scf_transition> list;
  for (const auto& [d, level] : w) list.push_back(sca_transition(d, static_cast<std::int16_t>(level)));
  return list;
}

inline bool sca_and_core(std::string_view prefix) {
  return prefix == "sca" || prefix == "msg" || prefix == "ge" || prefix == "sy" || prefix == "eh";
}

// A window of the layer that only collects what is posted to it.
inline HWND test_window() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ScaTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindow("ScaTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The change notices posted to a window, taken from its queue.
inline std::vector<scf_change_notice> take_notices(HWND window) {
  std::vector<scf_change_notice> notices;
  MSG msg;
  while (PeekMessage(&msg, window, SCA_QLSM_FILE_CHANGED, SCA_QLSM_FILE_CHANGED, PM_REMOVE)) {
    EXPECT_EQ(msg.wParam, SCA_FILE_CHANGED_WPARAM);
    auto* notice = reinterpret_cast<scf_change_notice*>(msg.lParam);
    notices.push_back(*notice);
    ge_free_alloc_ptr(&notice);
  }
  return notices;
}

// Closes every handle and model the library holds.
inline void reset_tables() {
  for (auto& e : sca_window_table) e.reset();
  for (auto& m : sca_file_table) m.reset();
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_tables();
    old_query_ = ge_set_module_table_query(sca_and_core);
    BoxRecorder::texts().clear();
  }
  void TearDown() override {
    reset_tables();
    ge_set_module_table_query(old_query_);
  }

  std::string path(const std::string& name) const { return dir_.file(name); }

 public:
  // A handle on the file (not read), with undo and editor set unless asked otherwise.
  sca_handle open(const std::string& name, bool undo = true, bool editor = true, HWND window = nullptr) {
    sca_handle h = 0;
    EXPECT_EQ(sca_open_scf(window, path(name).c_str(), undo, &h, editor), SCA_OK);
    return h;
  }
  // A handle holding the read and edit locks on an empty file of the given end time.
  sca_handle editing(const std::string& name, sca_time end, bool undo = true) {
    sca_handle h = open(name, undo);
    begin(h);
    EXPECT_EQ(sca_set_channel_end_time_no_ext(h, end), SCA_OK);
    return h;
  }
  static void begin(sca_handle h) {
    ASSERT_EQ(sca_begin_read(h), SCA_OK);
    ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  }
  static void end(sca_handle h) {
    ASSERT_EQ(sca_end_edit(h), SCA_OK);
    ASSERT_EQ(sca_end_read(h), SCA_OK);
  }

  // A channel of the name and type holding one level over the file.
  static std::uint16_t channel(sca_handle h, const char* name, std::int32_t iob = SCA_INPUT, int level = 0) {
    scf_node_info info{};
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.iob_type = iob;
    std::uint16_t id = 0;
    EXPECT_EQ(sca_create_node(h, &info, static_cast<std::int16_t>(level), &id), SCA_OK) << name;
    return id;
  }
  // Gives a channel exactly the waveform (it must fill what the channel holds).
  static void set_wave(sca_handle h, std::uint16_t id, const wave& w) {
    scf_file_model& m = *sca_model_of(h);
    const sca_time end = sca_node_end(m, *sca_node_at(m, id));
    if (end > m.info.start_time) {
      ASSERT_EQ(sca_delete_transitions(h, id, m.info.start_time, end), SCA_OK);
    }
    const std::vector<scf_transition> list = transitions(w);
    ASSERT_EQ(sca_insert_transitions(h, list.data(), list.size(), id, m.info.start_time), SCA_OK);
  }
  static std::uint16_t group(sca_handle h, const char* name, std::vector<std::uint16_t> members,
                             std::int32_t display = SCA_BINARY) {
    scf_group_info info{};
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.member_count = static_cast<std::uint16_t>(members.size());
    info.members = members.data();
    info.display = display;
    std::uint16_t id = 0;
    EXPECT_EQ(sca_create_group(h, &info, &id), SCA_OK) << name;
    return id;
  }

  // A channel's waveform read through the transition walk.
  static wave wave_of(sca_handle h, std::uint16_t id) {
    wave w;
    sca_trans_ref ref;
    sca_time start = 0;
    EXPECT_EQ(sca_goto_transition(h, id, sca_model_of(h)->info.start_time, &ref, &start), SCA_OK);
    for (; ref; ref = sca_next_transition(ref))
      w.emplace_back(sca_trans_at(ref).duration(), sca_trans_at(ref).level);
    return w;
  }
  // The transition counts of a channel's pages, checking the chain's links and totals.
  static std::vector<int> pages_of(sca_handle h, std::uint16_t id) {
    const scf_node& n = *sca_node_at(*sca_model_of(h), id);
    std::vector<int> counts;
    std::uint32_t total = 0;
    sca_time duration = 0;
    const scf_trans_page* prev = nullptr;
    for (const scf_trans_page* p = n.first_page; p != nullptr; prev = p, p = p->next) {
      EXPECT_EQ(p->prev, prev);
      EXPECT_GE(p->count, 1);
      EXPECT_LE(p->count, SCA_PAGE_TRANSITIONS);
      sca_time sum = 0;
      for (int i = 1; i <= p->count; ++i) sum += p->entries[i].duration();
      EXPECT_EQ(sum, p->duration);
      counts.push_back(p->count);
      total += p->count;
      duration += p->duration;
    }
    EXPECT_EQ(total, n.transition_count);
    EXPECT_EQ(duration, n.duration);
    return counts;
  }

  // Internal errors reported since the last call.
  static std::vector<std::string> take_errors() { return std::exchange(BoxRecorder::texts(), {}); }
  static bool reported(const std::vector<std::string>& errors, std::string_view text) {
    for (const std::string& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }

 protected:
  qls_test::TempDir dir_;
  BoxRecorder boxes_;
  ge_module_table_query old_query_ = nullptr;
};

// Everything a model holds, as text, for comparing two models.
inline std::string dump(const scf_file_model& m) {
  std::ostringstream o;
  const scf_info& i = m.info;
  o << "info " << i.start_time << ' ' << i.end_time << ' ' << i.node_count << ' ' << i.group_count << ' '
    << i.group_alias_member_count << ' ' << i.group_alias_record_count << ' ' << i.group_alias_count << ' '
    << i.node_alias_count << ' ' << i.marker_count << ' ' << i.tag_count << ' ' << i.text_line_count << '\n';
  for (std::size_t id = 1; id < m.node_table.size(); ++id) {
    const scf_node* n = m.node_table[id].get();
    if (n == nullptr) continue;
    o << "node " << id << ' ' << n->id << " '" << n->name << "' " << n->iob_type << ' ' << n->attributes;
    for (const std::string& s : n->secondary_inputs) o << " '" << s << "'";
    o << " groups " << n->group_count << " count " << n->transition_count << ':';
    for (const scf_trans_page* p = n->first_page; p != nullptr; p = p->next)
      for (int k = 1; k <= p->count; ++k) o << ' ' << p->entries[k].duration() << '/' << p->entries[k].level;
    o << '\n';
  }
  for (std::size_t id = 1; id < m.group_table.size(); ++id) {
    const scf_group* g = m.group_table[id].get();
    if (g == nullptr) continue;
    o << "group " << id << ' ' << g->id << " link " << g->alias_link << " '" << g->name << "' display "
      << g->display << " iob " << g->iob_type << " members";
    for (std::uint16_t mem : g->members) o << ' ' << mem;
    o << '\n';
  }
  for (std::size_t id = 1; id < m.group_alias_table.size(); ++id) {
    const scf_group_alias_record* r = m.group_alias_table[id].get();
    if (r == nullptr) continue;
    o << "states " << id << ' ' << r->id << " link " << r->group_link << " '" << r->group_name << "'";
    for (std::size_t k = 0; k < r->member_names.size(); ++k)
      o << ' ' << r->member_names[k] << '/' << r->member_iob[k];
    for (const scf_value_alias& a : r->aliases) {
      o << " [" << a.name;
      for (std::int16_t l : a.levels) o << ' ' << l;
      o << ']';
    }
    o << '\n';
  }
  for (std::size_t v = 0; v < m.node_alias_table.size(); ++v)
    if (m.node_alias_table[v]) o << "name " << v << ' ' << *m.node_alias_table[v] << '\n';
  for (const scf_marker& mk : m.marker_list)
    o << "marker " << mk.time << ' ' << mk.kind << ' ' << mk.second << '\n';
  for (const scf_user_tag& t : m.tag_list) {
    o << "tag " << t.number << ':';
    for (std::uint8_t b : t.data) o << ' ' << int{b};
    o << '\n';
  }
  for (std::size_t id = 1; id < m.text_table.size(); ++id) {
    if (m.text_table[id].empty()) continue;
    o << "line " << id << ':';
    for (const scf_text_string& s : m.text_table[id]) o << ' ' << s.time << " '" << s.text << "'";
    o << '\n';
  }
  return o.str();
}

// A model holding every kind of item: the three I/O types with secondary
// inputs, a channel of 300 transitions, plain and Gray groups, group state
// names with X, channel state names, markers of kinds 1 and 3 at one time,
// text lines and tags 257, 258 and 300.  The handle keeps its locks.
inline void build_rich(sca_handle h) {
  ASSERT_EQ(sca_set_channel_end_time_no_ext(h, 10000), SCA_OK);
  scf_node_info info{};
  std::strcpy(info.name, "clk");
  info.iob_type = SCA_INPUT;
  info.attributes = 0x21;
  info.secondary_count = 2;
  std::strcpy(info.secondary_names[0], "en");
  std::strcpy(info.secondary_names[1], "rst");
  std::uint16_t clk = 0, a = 0, b = 0, q = 0, s = 0;
  ASSERT_EQ(sca_create_node(h, &info, SCA_LEVEL_0, &clk), SCA_OK);
  wave w;
  for (int i = 0; i < 300; ++i) w.emplace_back(i == 299 ? 10000 - 299 * 33 : 33, i % 2);
  Fixture::set_wave(h, clk, w);
  a = Fixture::channel(h, "a", SCA_INPUT, SCA_LEVEL_1);
  b = Fixture::channel(h, "b", SCA_INPUT, SCA_LEVEL_X);
  q = Fixture::channel(h, "q", SCA_OUTPUT, SCA_LEVEL_Z);
  s = Fixture::channel(h, "state", SCA_BURIED, 40);
  Fixture::group(h, "bus", {a, b});
  const std::uint16_t gray = Fixture::group(h, "gray", {a, b, clk}, SCA_GRAY_HEX);
  const std::int16_t idle[] = {SCA_LEVEL_X, SCA_LEVEL_1, SCA_LEVEL_0};
  const std::int16_t run[] = {SCA_LEVEL_1, SCA_LEVEL_0, SCA_LEVEL_1};
  ASSERT_EQ(sca_create_group_value_alias(h, gray, "idle", 3, idle), SCA_OK);
  ASSERT_EQ(sca_create_group_value_alias(h, gray, "run", 3, run), SCA_OK);
  std::int32_t value = 0;
  ASSERT_EQ(sca_create_node_value_alias(h, "IDLE", &value), SCA_OK);
  ASSERT_EQ(sca_create_node_value_alias(h, "FETCH", &value), SCA_OK);
  ASSERT_EQ(sca_create_marker(h, SCA_MARKER_PROGRESS, 5000, 77), SCA_OK);
  ASSERT_EQ(sca_create_marker(h, SCA_MARKER_SEPARATOR, 5000, 0), SCA_OK);
  ASSERT_EQ(sca_create_marker(h, SCA_MARKER_SEPARATOR, 200, 0), SCA_OK);
  std::uint16_t line = 0;
  ASSERT_EQ(sca_create_text_line(h, "reset phase", 0, &line), SCA_OK);
  ASSERT_EQ(sca_add_text_string(h, line, "run", 3000), SCA_OK);
  ASSERT_EQ(sca_create_text_line(h, "second row", 100, &line), SCA_OK);
  for (std::uint16_t tag : {300, 257, 258}) ASSERT_EQ(sca_create_user_tag(h, tag), SCA_OK);
  ASSERT_EQ(sca_append_user_tag_word(h, 257, 3), SCA_OK);
  ASSERT_EQ(sca_append_user_tag_dword(h, 258, 0x01020304), SCA_OK);
  ASSERT_EQ(sca_append_user_tag_buffer(h, 300, "abc", 3), SCA_OK);
  (void)q;
  (void)s;
}

}  // namespace sca_test
