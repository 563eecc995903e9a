// The compiler message layer: reporting on the compiler's handle, the log,
// counting by compiler control and the jump back to the catch point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errhand/eh.h"
#include "errhand/eh_hold.h"
#include "cmpw/cmp.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

constexpr msg_id kWarning = 0x572A0019;  // W, a path
constexpr msg_id kError = 0x452A0022;    // E, a token
constexpr msg_id kFatal = 0x460D000B;    // F, a path
constexpr msg_id kInfo = 0x4D0D0003;     // M, a path
constexpr msg_id kDrc = 0x580D0003;      // X, a path

class Eh : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle), MSG_DONE);
    eh_set_module_id_for_errors(handle);
    eh_free_msg_log();
    reset_counts();
  }
  void TearDown() override {
    eh_set_module_id_for_errors(0);
    eh_free_msg_log();
    msg_terminate(handle);
  }
  // Compiler control's counts, as at the start of a compile.
  static void reset_counts() {
    cmp_num_warnings = cmp_num_errors = cmp_stop_compile = 0;
  }
  std::vector<std::string> log() {
    std::vector<std::string> texts;
    for (eh_msg_log_entry* e = eh_get_msg_log(); e != nullptr; e = e->next) texts.push_back(e->text);
    return texts;
  }

  // The messages the window was given (not its other traffic).
  std::vector<msg_test::WindowMessage> shown() {
    std::vector<msg_test::WindowMessage> added;
    for (const auto& m : shell.rec.window)
      if (!m.text.empty()) added.push_back(m);
    return added;
  }

  qls_test::TempDir dir;
  msg_test::Shell shell{true};
  msg_handle handle = 0;
};

TEST_F(Eh, WithoutHandleNothingIsReportedLoggedOrCounted) {
  eh_set_module_id_for_errors(0);
  eh_msg(kError, "x");
  eh_msg(kFatal, "f.tdf");
  EXPECT_TRUE(shell.rec.window.empty());
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(cmp_num_errors, 0);
  EXPECT_EQ(eh_write_error_locations(3, "|a", 5, 1, "a.tdf"), 0);
}

TEST_F(Eh, WarningIsShownAndLoggedWithoutHiddenSegments) {
  eh_msg(kWarning, "a.mif");
  ASSERT_FALSE(shell.rec.window.empty());
  EXPECT_EQ(shell.rec.window.back().text, "Warning: \1WGE 25\2Can't open memory file 'a.mif'");
  EXPECT_EQ(log(), std::vector<std::string>{"Warning: Can't open memory file 'a.mif'"});
}

TEST_F(Eh, InfoIsLoggedOnlyWhenAsked) {
  eh_msg(kInfo, "i.tdf");
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(shell.rec.window.empty());
  eh_log_msg(1, kInfo, "i.tdf");
  EXPECT_EQ(log(), std::vector<std::string>{"Info: Can't open file 'i.tdf'"});
  eh_log_msg(0, kWarning, "w.mif");
  EXPECT_EQ(log().size(), 1u);
}

TEST_F(Eh, CompilerControlCountsByKind) {
  struct Case {
    msg_id id;
    int warnings;
    int errors;
    int stop;
    const char* logged;
  };
  const Case cases[] = {
      {kWarning, 1, 0, 0, "Warning: "},
      {kDrc, 1, 0, 0, "Vetter Warning: "},
      {kError, 0, 1, 0, "Error: "},
      {kFatal, 0, 1, 1, "Error: "},
      {kInfo, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    reset_counts();
    eh_free_msg_log();
    eh_msg(c.id, "x");
    EXPECT_EQ(cmp_num_warnings, c.warnings) << std::hex << c.id;
    EXPECT_EQ(cmp_num_errors, c.errors) << std::hex << c.id;
    EXPECT_EQ(cmp_stop_compile, c.stop) << std::hex << c.id;
    if (c.logged != nullptr) {
      ASSERT_EQ(log().size(), 1u);
      EXPECT_EQ(log()[0].rfind(c.logged, 0), 0u);
    } else {
      EXPECT_TRUE(log().empty());
    }
  }
}

struct Held {
  int* released;
  ~Held() { ++*released; }
};

TEST_F(Eh, FatalErrorJumpsBackToTheCatchPointReleasingWhatWasHeld) {
  int released = 0;
  bool after_fatal = false;
  cmp_ok_to_throw = 1;  // a compile's catch point is armed
  bool completed = eh_run_under_catch_point([&] {
    Held outer{&released};
    auto inner = std::make_unique<Held>(Held{&released});
    std::vector<std::string> work(100, "netlist");
    eh_msg(kFatal, "top.tdf");
    after_fatal = true;
  });
  cmp_ok_to_throw = 0;
  EXPECT_FALSE(completed);
  EXPECT_FALSE(after_fatal);
  EXPECT_GE(released, 2);
  EXPECT_FALSE(eh_catch_point_active());
  EXPECT_EQ(shell.rec.window.back().text.rfind("Error: ", 0), 0u);
  EXPECT_EQ(log().size(), 1u);
  // Outside a compile the same message returns.
  eh_msg(kFatal, "top.tdf");
  EXPECT_TRUE(eh_run_under_catch_point([] { eh_msg(kWarning, "w"); }));
}

TEST_F(Eh, LocationsAreCutToTheirFields) {
  std::string long_path(3000, 'n');
  ASSERT_EQ(eh_write_node_error_locations(3, long_path.c_str(), "node", 12, 4, nullptr), MSG_DONE);
  msg_location_node* node = msg_get_handle_record(handle)->first_pending;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(std::string(node->location.node_path).size(), static_cast<std::size_t>(MSG_LOC_NODE_PATH_SIZE - 1));
  EXPECT_STREQ(node->location.file, "");
  EXPECT_STREQ(node->location.node_name, "node");
  EXPECT_EQ(node->location.line, 12);
  eh_msg(kWarning, "w");
  EXPECT_EQ(shell.rec.window.back().location_count, 1);
}

TEST_F(Eh, TheRepeatFilterDropsWhatTheCompileShowedAlready) {
  eh_msg(kWarning, "a.mif");
  eh_msg(kInfo, "i.tdf");
  eh_set_repeat_filter(true);
  const std::size_t shown = shell.rec.window.size();
  ASSERT_EQ(eh_write_error_locations(3, "|a", 5, 1, "a.tdf"), MSG_DONE);
  eh_msg(kWarning, "a.mif");
  eh_msg(kInfo, "i.tdf");
  EXPECT_EQ(shell.rec.window.size(), shown);
  EXPECT_EQ(cmp_num_warnings, 1);
  EXPECT_EQ(log().size(), 1u);
  EXPECT_EQ(msg_get_handle_record(handle)->first_pending, nullptr) << "the dropped message's location";
  eh_msg(kWarning, "b.mif");
  ASSERT_EQ(shell.rec.window.size(), shown + 1);
  EXPECT_EQ(shell.rec.window.back().location_count, 0);
  EXPECT_EQ(cmp_num_warnings, 2);
  eh_free_msg_log();  // a new compile
  eh_msg(kWarning, "a.mif");
  EXPECT_EQ(shell.rec.window.size(), shown + 2);
  eh_set_repeat_filter(false);
  eh_msg(kWarning, "a.mif");
  EXPECT_EQ(shell.rec.window.size(), shown + 3) << "without the filter a message may repeat";
  EXPECT_EQ(cmp_num_warnings, 4);
}

// What a stage said while its messages were held is shown as it would have
// been (in order, each with its own locations, counted and logged), or not
// at all; dropped texts never reach the repeat filter, so a later run that
// says the same again shows it.
TEST_F(Eh, HeldMessagesAreShownInOrderWithTheirLocationsOrDroppedUnseen) {
  struct Row {
    const char* name;
    bool release;
    std::vector<int> lines;  // the first location line of each message shown (0: none)
    int warnings, errors;
    std::size_t logged;
  };
  const Row rows[] = {
      {"released: shown as reported", true, {5, 0, 9}, 1, 1, 2},
      {"dropped: nothing shown, counted or logged", false, {}, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset_counts();
    eh_free_msg_log();
    eh_set_repeat_filter(true);
    shell.rec.window.clear();
    eh_hold_messages();
    ASSERT_EQ(eh_write_error_locations(3, "|a", 5, 1, "a.tdf"), MSG_DONE);
    eh_msg(kError, "BEGIN");
    eh_msg(kInfo, "i.tdf");
    ASSERT_EQ(eh_write_error_locations(3, "|b", 9, 1, "b.tdf"), MSG_DONE);
    eh_msg(kWarning, "a.mif");
    EXPECT_TRUE(shown().empty()) << "nothing is shown while held";
    EXPECT_EQ(cmp_num_errors + cmp_num_warnings, 0);
    EXPECT_EQ(msg_get_handle_record(handle)->first_pending, nullptr) << "the locations went with their messages";
    // A location waiting for a message after the hold waits on.
    ASSERT_EQ(eh_write_error_locations(3, "|c", 12, 1, "c.tdf"), MSG_DONE);
    if (row.release) {
      eh_release_held_messages();
    } else {
      eh_drop_held_messages();
    }
    EXPECT_FALSE(eh_holding_messages());
    std::vector<int> lines;
    for (const auto& m : shown()) lines.push_back(m.location_count > 0 ? m.first_line : 0);
    EXPECT_EQ(lines, row.lines);
    if (row.release) {
      ASSERT_EQ(shown().size(), 3u);
      EXPECT_EQ(shown()[0].text.rfind("Error: ", 0), 0u);
      EXPECT_EQ(shown()[2].text, "Warning: \1WGE 25\2Can't open memory file 'a.mif'");
    }
    EXPECT_EQ(cmp_num_warnings, row.warnings);
    EXPECT_EQ(cmp_num_errors, row.errors);
    EXPECT_EQ(log().size(), row.logged);
    // The same said again unheld: shown where it was dropped, filtered
    // where it was shown; the waiting location goes with it.
    shell.rec.window.clear();
    eh_msg(kError, "BEGIN");
    ASSERT_EQ(shown().size(), row.release ? 0u : 1u);
    if (!row.release) EXPECT_EQ(shown()[0].first_line, 12);
    eh_drop_locations();
    eh_set_repeat_filter(false);
  }
}

// An internal or fatal error stops the compile: what was held comes first.
TEST_F(Eh, AFatalErrorShowsWhatWasHeldBeforeItself) {
  eh_hold_messages();
  eh_msg(kWarning, "a.mif");
  eh_msg(kFatal, "top.tdf");
  EXPECT_FALSE(eh_holding_messages());
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text.rfind("Warning: ", 0), 0u);
  EXPECT_EQ(shown()[1].text.rfind("Error: ", 0), 0u);
  EXPECT_EQ(cmp_num_warnings, 1);
}

TEST_F(Eh, FormattedTextAndLastError) {
  char buffer[EH_STRING_SIZE] = "";
  va_list none{};
  (void)none;
  eh_msg(kError, "BEGIN");
  EXPECT_NE(std::string(eh_get_last_error(buffer, sizeof buffer)).find("'BEGIN'"), std::string::npos);
}

}  // namespace
