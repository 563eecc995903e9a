// The shared debug file: switched by SUPPRESS_DEBUG_MESSAGES, brackets,
// first open starts the file, later ones append.
#include "genlib/ge_debug.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "support/qls_testutil.h"

namespace {

// A project in a fresh directory and a debug state as at the start of a run.
class DebugFile : public ::testing::Test {
 protected:
  // The caller's working directory is saved before anything else, so TearDown has a place to go
  // back to. The source path must then name a file in dir_, because the debug file is expected
  // beside design.tdf, and the restart comes last so that the test's first open counts as the
  // first of a run.
  void SetUp() override {
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ge_set_src_path(dir_.file("design.tdf").c_str());
    reset_run();
  }
  void TearDown() override {
    reset_run();
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  static void reset_run() { ge_debug_restart(); }
  // The value is passed on as it is; a null pointer stands for a key that is absent from the
  // configuration.
  void set_switch(const char* value) { ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", value); }
  std::string debug_path() const { return dir_.file("gedebug.out"); }
  std::string contents() const { return qls_test::read_file(debug_path()); }

  qls_test::TempDir dir_;
  std::string old_cwd_;
};

// The switch reads as a double negative: only "off", in upper, lower or mixed case, turns the
// messages on. An absent key, "on" or an unknown word such as "yes" keeps them off, yet
// ge_debug_open still returns 1, so a result of 1 does not prove that a file is open.
TEST_F(DebugFile, OffUnlessTheSwitchSaysOff) {
  struct Case {
    const char* value;  // null: key absent
    bool on;
  } cases[] = {{nullptr, false}, {"on", false}, {"ON", false}, {"yes", false}, {"off", true}, {"OFF", true}, {"Off", true}};
  for (const Case& c : cases) {
    reset_run();
    // Without the unlink, the file made for "off" would still be there for "OFF", and the
    // existence check would pass without a new file.
    unlink(debug_path().c_str());
    set_switch(c.value);
    EXPECT_EQ(ge_debug_open(), 1);
    ge_debug_output("line %d\n", 1);
    ge_debug_close();
    EXPECT_EQ(ge_debug_enabled, c.on ? 1 : 0) << (c.value ? c.value : "(absent)");
    EXPECT_EQ(qls_test::file_exists(debug_path()), c.on) << (c.value ? c.value : "(absent)");
  }
}

TEST_F(DebugFile, FirstOpenStartsTheFileLaterOnesAppend) {
  qls_test::write_file(debug_path(), "left over from an earlier run\n");
  set_switch("off");
  ge_debug_output("first %s\n", "line");
  EXPECT_EQ(contents(), "first line\n");
  EXPECT_EQ(ge_debug_fp, nullptr);  // a single output closes again
  ge_debug_output("second\n");
  ASSERT_EQ(ge_debug_open(), 1);
  ge_debug_output("third\n");
  ge_debug_close();
  EXPECT_EQ(contents(), "first line\nsecond\nthird\n");
  EXPECT_EQ(std::string(ge_debug_filename), debug_path());
}

TEST_F(DebugFile, NestedBracketsKeepTheFileOpen) {
  set_switch("off");
  ASSERT_EQ(ge_debug_open(), 1);
  // The pointer is kept to show that the inner open neither reopens nor replaces the file but only
  // raises the count, from 1 to 2.
  std::FILE* fp = ge_debug_fp;
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(ge_debug_open(), 1);
  EXPECT_EQ(ge_debug_fp, fp);
  ge_debug_output("a");
  ge_debug_close();
  EXPECT_EQ(ge_debug_fp, fp);  // still open inside the outer bracket
  ge_debug_output("b\n");
  // contents() reads the file through its own path while the stream is still open, so buffered
  // text would be missing without this flush.
  ge_debug_flush();  // reaches the disk; the bracket stays open
  EXPECT_EQ(contents(), "ab\n");
  EXPECT_NE(ge_debug_fp, nullptr);
  EXPECT_EQ(ge_debug_open_count, 1);
  ge_debug_output("c\n");
  ge_debug_close();
  EXPECT_EQ(ge_debug_fp, nullptr);
  EXPECT_EQ(contents(), "ab\nc\n");
}

TEST_F(DebugFile, PathIsFixedAtTheFirstOpen) {
  set_switch("off");
  ge_debug_output("one\n");
  qls_test::TempDir other;
  ge_set_src_path(other.file("other.tdf").c_str());
  ge_debug_output("two\n");
  EXPECT_EQ(contents(), "one\ntwo\n");
  EXPECT_FALSE(qls_test::file_exists(other.file("gedebug.out")));
  // The source path goes back to dir_ before `other` is destroyed at the end of the scope.
  ge_set_src_path(dir_.file("design.tdf").c_str());
}

TEST_F(DebugFile, UnwritableFileWarnsOnceAndOpensFail) {
  set_switch("off");
  // Permission bits would not stop a test running as root, whereas a directory in the file's place
  // makes the open fail for every user.
  ASSERT_EQ(mkdir(debug_path().c_str(), 0755), 0);  // a directory cannot be opened as the file
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(ge_debug_open(), 0);
  ge_debug_close();
  EXPECT_EQ(ge_debug_open(), 0);
  ge_debug_close();
  ge_debug_output("dropped\n");
  // The two streams are joined, so it does not matter which one carries the warning. Comparing the
  // whole text shows that the second open and the dropped output add nothing to it.
  std::string shown = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "Quellis : GE_ALLOC: can't open debug file\n");
  EXPECT_EQ(ge_debug_open_count, 0);
}

// A restart closes a file left open and begins a new run: a new file, and
// the open-failure box shown again.
TEST_F(DebugFile, ARestartBeginsANewRun) {
  set_switch("off");
  ASSERT_EQ(ge_debug_open(), 1);
  ge_debug_output("old\n");
  ge_debug_restart();
  EXPECT_EQ(ge_debug_fp, nullptr);
  EXPECT_EQ(ge_debug_open_count, 0);
  ge_debug_output("new\n");
  EXPECT_EQ(contents(), "new\n");
  // Two passes are needed: the second shows that a restart also clears the memory of a warning
  // already given.
  for (int run = 0; run < 2; ++run) {
    ge_debug_restart();
    // Pass 0 finds the regular file holding "new" and pass 1 the directory made by pass 0. One of
    // the two calls removes what is there, the other fails harmlessly, and mkdir then has a free
    // name.
    unlink(debug_path().c_str());
    rmdir(debug_path().c_str());
    ASSERT_EQ(mkdir(debug_path().c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ge_debug_open(), 0);
    ge_debug_close();
    const std::string shown = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "Quellis : GE_ALLOC: can't open debug file\n") << "run " << run;
  }
  rmdir(debug_path().c_str());
}

}  // namespace
