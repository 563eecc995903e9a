// The Programmer window of the installed program keeps the user's files,
// driven on a virtual display with the mouse and keys as a user drives it:
// File > Inputs/Outputs with a log file named that is there and is not a
// Programmer log asks before the log replaces it (Start New) or goes to its
// end, and leaves it as it was when the user says no; a log of its own it
// starts anew without a question.
// Screenshots are kept in <build>/tests/quellis_keepwork_pgm/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"

namespace fs = std::filesystem;

namespace {

using x11_test::eventually;

// The toolbar's Programmer button; the File menu's Inputs/Outputs item; the
// Inputs/Outputs dialog's Write Log File and Start New check boxes, its log
// file box and its OK button, where the dialog comes up over the frame.
constexpr const char* kProgrammerButton = "425 56";
constexpr const char* kInputsOutputsItem = "164 211";
constexpr const char* kWriteLog = "139 268";
constexpr const char* kStartNew = "343 268";
constexpr const char* kLogBox = "410 296";
constexpr const char* kOk = "829 208";

class QuellisKeepWorkPgm : public x11_test::KeepWorkTest {
 protected:
  QuellisKeepWorkPgm() : KeepWorkTest("quellis_keepwork_pgm") {}
  void SetUp() override {
    KeepWorkTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("counter");
    fs::create_directories(dir_);
    qls_test::write_file(file("counter.tdf"),
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(file("counter.acf"), "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    ini(file("counter"));
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // The program with its Programmer window, Hardware Setup (which comes up
  // while no hardware was ever chosen) left as it was.
  void open_programmer() {
    ASSERT_TRUE(start());
    act(std::string("mousemove ") + kProgrammerButton + " click 1");
    if (eventually([&] { return peer_->find("Hardware Setup") != 0; }, 8000)) {
      act("key Escape");
      ASSERT_TRUE(eventually([&] { return peer_->find("Hardware Setup") == 0; }));
    }
    settle(500);
  }
  // File > Inputs/Outputs with the log written to `path`, anew or not; OK.
  // (Start New also checks Write Log File; Write Log File stays checked
  // once a log is on, so it is clicked only while none is.)
  void log_to(const std::string& path, bool anew) {
    act("key alt+f");
    settle(400);
    act(std::string("mousemove ") + kInputsOutputsItem + " click 1");
    ASSERT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") != 0; })) << "the dialog";
    settle(400);
    if (anew || !log_on_) act(std::string("mousemove ") + (anew ? kStartNew : kWriteLog) + " click 1");
    act(std::string("mousemove ") + kLogBox + " click 1 key End");
    act("key --repeat 80 --delay 5 BackSpace");
    act("type --delay 10 " + path);
    keep("dialog.png");
    act(std::string("mousemove ") + kOk + " click 1");
  }
  // The question box, answered with `key`; false when none came.
  bool answer_question(const std::string& key) {
    Window box = 0;
    if (!eventually([&] { return (box = peer_->find("Quellis - Programmer")) != 0; }, 5000)) return false;
    keep("question.png");
    act("key " + key);
    return eventually([&] { return peer_->find("Quellis - Programmer") != box; });
  }
  std::string dir_;
  bool log_on_ = false;
};

TEST_F(QuellisKeepWorkPgm, ALogIntoAFileThatIsNoLogAsksFirst) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const std::string notes = "my notes\nsecond line\n";
  qls_test::write_file(file("notes.txt"), notes);
  ASSERT_NO_FATAL_FAILURE(open_programmer());
  // Start New: asked; No keeps the file and the dialog.
  log_to(file("notes.txt"), true);
  ASSERT_TRUE(answer_question("n")) << "asked before notes.txt is replaced";
  EXPECT_EQ(qls_test::read_file(file("notes.txt")), notes);
  EXPECT_NE(peer_->find("Inputs/Outputs"), 0u) << "the dialog stays for another name";
  // OK again and Yes: the log replaces it.
  act(std::string("mousemove ") + kOk + " click 1");
  ASSERT_TRUE(answer_question("y"));
  EXPECT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") == 0; }));
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(file("notes.txt")).rfind("Quellis Programmer ", 0) == 0;
  })) << qls_test::read_file(file("notes.txt"));
  log_on_ = true;
  // That log is the Programmer's now: started anew again without a question.
  log_to(file("notes.txt"), true);
  EXPECT_FALSE(answer_question("n")) << "no question for a log of its own";
  EXPECT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") == 0; }));
  // Added to the end of another file: asked too, and No leaves it.
  qls_test::write_file(file("other.txt"), notes);
  log_to(file("other.txt"), false);
  ASSERT_TRUE(answer_question("n")) << "asked before the log goes into other.txt";
  EXPECT_EQ(qls_test::read_file(file("other.txt")), notes);
  act("key Escape");
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
}

}  // namespace
