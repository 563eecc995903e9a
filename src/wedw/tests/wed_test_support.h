// What the document model's tests share: a fixture that records the boxes
// shown (answering them from a script), empties the document list and the
// channel-file tables, and makes channel files with nodes and tags.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/tests/msg_test_support.h"
#include "scaw/sca_internal.h"
#include "support/qls_testutil.h"
#include "wedw/wed.h"

namespace wed_test {

// Compares the whole prefix, so a longer name that merely begins with one of these is not known.
// SetUp installs it as the module query for the length of a case.
inline bool known_module(std::string_view prefix) {
  return prefix == "wed" || prefix == "sca" || prefix == "msg" || prefix == "ge" || prefix == "sy" ||
         prefix == "eh" || prefix == "sna";
}

// Deletes the head of the list until none is left, so it ends only because each deletion takes the
// head out. The use count is cleared first, as a case may leave a document that is still counted
// as in use. The window table is emptied before the file table.
inline void reset_model() {
  while (db_inst_head != WED_NULL_INST) {
    wed_db_id d = db_inst_head;
    d->use_count = 0;
    wed_b_inst_delete_inst(d);
  }
  for (auto& e : sca_window_table) e.reset();
  for (auto& m : sca_file_table) m.reset();
}

class Fixture : public ::testing::Test {
 protected:
  // The model is global, so it is emptied before a case as well as after it. The former module
  // query is kept for TearDown to put back.
  void SetUp() override {
    reset_model();
    old_query_ = ge_set_module_table_query(known_module);
    wed_b_inst_init();
  }
  // A case may enter its folder, which goes when the case ends: the cases
  // after it start where this one started.
  void TearDown() override {
    reset_model();
    ge_set_module_table_query(old_query_);
    std::filesystem::current_path(cwd_);
  }
  // Read when the fixture is constructed, before a case can change folder.
  const std::filesystem::path cwd_ = std::filesystem::current_path();

 public:
  std::string path(const std::string& name) const { return dir_.file(name); }

  // The texts of the boxes shown since the last call.
  std::vector<std::string> boxes() {
    // Each call empties the record, so tests also call it just to drop earlier boxes before the
    // step they want to watch.
    std::vector<std::string> texts;
    for (const auto& b : shell_.rec.boxes) texts.push_back(b.text);
    shell_.rec.boxes.clear();
    return texts;
  }
  static bool has(const std::vector<std::string>& texts, std::string_view part) {
    for (const std::string& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  // A document read from a file (created empty on disk first when missing).
  struct doc {
    // Plain identifiers without ownership: nothing is closed when a doc goes out of scope, and
    // reset_model clears up at the end of the case.
    wed_db_id db_id = WED_NULL_INST;
    sca_handle h = 0;
  };
  // The end time counts only when the file does not exist yet; a file already there keeps its own.
  // The checks here are EXPECTs because ASSERT cannot be used in a function that returns a value,
  // so after a failed read the caller still gets a doc.
  doc open(const std::string& name, sca_time end = 10000) {
    const std::string p = path(name);
    if (!qls_test::file_exists(p)) write_empty(p, end);
    doc d;
    d.db_id = wed_b_inst_create_inst();
    int check = 0;
    EXPECT_EQ(wed_b_file_read(d.db_id, p.c_str(), &d.h, nullptr, 0, 0, &check), 1);
    return d;
  }
  // The read session is opened before the edit session and closed after it, and the file is
  // written only once both have ended.
  static void write_empty(const std::string& p, sca_time end) {
    sca_handle h = 0;
    ASSERT_EQ(sca_open_scf(nullptr, p.c_str(), 0, &h, 0), SCA_OK);
    sca_begin_read(h);
    sca_begin_edit(h);
    sca_set_channel_end_time(h, end);
    sca_end_edit(h);
    sca_end_read(h);
    ASSERT_EQ(sca_write_scf(h), SCA_OK);
    sca_close_scf(h);
  }
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  static void lock(const doc& d) {
    ASSERT_EQ(sca_begin_read(d.h), SCA_OK);
    ASSERT_EQ(sca_begin_edit(d.h), SCA_OK);
  }
  static void unlock(const doc& d) {
    sca_end_edit(d.h);
    sca_end_read(d.h);
  }
  // A node over the whole file (the caller holds the locks).
  static std::uint16_t node(const doc& d, const char* name, std::int32_t iob = SCA_INPUT, int level = 0,
                            int node_type = 4) {
    scf_node_info info{};
    // Copies at most size - 1 characters into a zeroed structure, so the name always ends in a
    // null and a longer one is cut.
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.iob_type = iob;
    info.attributes = node_type;
    std::uint16_t id = 0;
    EXPECT_EQ(sca_create_node(d.h, &info, static_cast<std::int16_t>(level), &id), SCA_OK) << name;
    return id;
  }
  static std::uint16_t group(const doc& d, const char* name, std::vector<std::uint16_t> members,
                             int radix = SCA_HEX) {
    // The members are taken by value because the structure needs a pointer to changeable ids.
    // Their order counts: the first one is the most significant bit.
    scf_group_info info{};
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.member_count = static_cast<std::uint16_t>(members.size());
    info.members = members.data();
    info.display = radix;
    std::uint16_t id = 0;
    EXPECT_EQ(sca_create_group(d.h, &info, &id), SCA_OK) << name;
    return id;
  }
  // The pairs are lengths and levels, not times and levels: {2000, 0}, {4000, 1} is 0 until 2000
  // and 1 until 6000.
  static void set_wave(const doc& d, std::uint16_t id, const std::vector<std::pair<sca_time, int>>& runs) {
    std::vector<scf_transition> list;
    for (const auto& [length, level] : runs) list.push_back(sca_transition(length, static_cast<std::int16_t>(level)));
    sca_delete_transitions(d.h, id, 0, SCA_TIME_MAX);
    ASSERT_EQ(sca_insert_transitions(d.h, list.data(), list.size(), id, 0), SCA_OK);
  }
  static std::vector<std::pair<sca_time, int>> runs(const doc& d, std::uint16_t id) {
    // The result uses the same pairs of length and level, so the lengths add up to the channel's
    // length.
    std::vector<std::pair<sca_time, int>> out;
    sca_trans_ref ref;
    sca_time start = 0;
    EXPECT_EQ(sca_goto_transition(d.h, id, 0, &ref, &start), SCA_OK);
    for (; ref; ref = sca_next_transition(ref)) out.emplace_back(sca_trans_at(ref).duration(), sca_trans_at(ref).level);
    return out;
  }
  // The words of a user tag.
  static std::vector<int> tag(const doc& d, std::uint16_t number) {
    std::vector<int> words;
    // The cursor 0 both starts the reading and, when returned, ends it.
    std::size_t cursor = 0;
    std::uint16_t w = 0;
    while ((cursor = sca_read_user_tag_word(d.h, number, cursor, &w)) != 0) words.push_back(w);
    return words;
  }
  static void write_tag(const doc& d, std::uint16_t number, const std::vector<int>& words) {
    ASSERT_EQ(sca_create_user_tag(d.h, number), SCA_OK);
    for (int w : words) ASSERT_EQ(sca_append_user_tag_word(d.h, number, static_cast<std::uint32_t>(w)), SCA_OK);
  }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{false};
  ge_module_table_query old_query_ = nullptr;
};

}  // namespace wed_test
