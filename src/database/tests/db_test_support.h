// A small fixture for the database tests: an open store in a scratch
// directory that is also the current directory (the internal-error path
// writes its dump there), and a record of the messages reported.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/qls_testutil.h"

namespace db_test {

inline std::vector<msg_id>& reported() {
  static std::vector<msg_id> ids;
  return ids;
}

inline void record(msg_id id, const char*) { reported().push_back(id); }

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    old_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    reported().clear();
    db_set_report_observer(record);
    ASSERT_EQ(db_begin(), 1);
    reported().clear();
  }
  void TearDown() override {
    db_end();
    db_set_report_observer(nullptr);
    EXPECT_EQ(chdir(old_dir.c_str()), 0);
  }
  bool reported_id(msg_id id) const {
    for (msg_id r : reported())
      if (r == id) return true;
    return false;
  }

  qls_test::TempDir dir;
  std::string old_dir;
};

// Symbols record holding the names (offset 0 is the empty name).
inline std::int32_t make_symbols(const std::vector<std::string>& names) {
  std::string text(1, '\0');
  for (const auto& n : names) text += n + std::string(1, '\0');
  std::int32_t id = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(16 + text.size()));
  auto* s = db_rec<db_symbols>(id);
  s->length = static_cast<std::int32_t>(text.size());
  std::memcpy(db_tail<char>(s), text.data(), text.size());
  return id;
}

// A TITLE record with its text followed by a newline and a NUL.
inline std::int32_t make_title(const char* text) {
  std::string t = std::string(text) + "\n";
  std::int32_t id = db_malloc_record(DBRT_TITLE, static_cast<std::uint32_t>(56 + t.size() + 1));
  auto* r = db_rec<db_title>(id);
  r->length = static_cast<std::int32_t>(t.size() + 1);
  std::memcpy(db_tail<char>(r), t.c_str(), t.size() + 1);
  return id;
}

}  // namespace db_test
