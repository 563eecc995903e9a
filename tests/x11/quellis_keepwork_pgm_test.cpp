// The Programmer window of the installed program keeps the user's files,
// driven on a virtual display with the mouse and keys as a user drives it:
// File > Inputs/Outputs with a log file named that is there and is not a
// Programmer log asks before the log replaces it (Start New) or goes to its
// end, and leaves it as it was when the user says no; a log of its own it
// starts anew without a question.  And random sessions (x11_random_edit.h)
// in the Programmer window on the compiled counter: its buttons, menus and
// dialogs, logs into new files, logs and files of the user's, Save
// Programming Data As under new names, the window closed and opened again
// and a compile in between; at the end every file of the user's that was
// there is as it was unless the user agreed to its replacement.
// Screenshots are kept in <build>/tests/quellis_keepwork_pgm/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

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

// --- Random sessions ----------------------------------------------------------------------

// The File menu's dialogs of the Programmer, where the menu drops.
constexpr const char* kSelectFileItem = "203 143";
constexpr const char* kSaveDataItem = "212 163";
constexpr const char* kInfoItem = "119 183";

class QuellisRandomPgm : public x11_test::RandomEditTest {
 protected:
  QuellisRandomPgm() : RandomEditTest("quellis_keepwork_pgm") {}

  bool open_programmer() {
    xdotool(std::string("mousemove ") + kProgrammerButton + " click 1");
    if (x11_test::eventually([&] { return peer_->find("Hardware Setup") != 0; }, 8000)) {
      xdotool("key Escape");
      x11_test::eventually([&] { return peer_->find("Hardware Setup") == 0; });
    }
    settle(500);
    return true;
  }
  // File > Inputs/Outputs with the log into `path`; the question, if one
  // comes, answered `yes` or not; OK or the dialog left with Escape.
  void log_to(x11_test::EditLog& log, const std::string& path, bool anew, bool yes) {
    log.note(std::string("Inputs/Outputs: log ") + (anew ? "anew " : "") + "into " + path +
             (yes ? ", yes to a question" : ", no to a question"));
    xdotool("key alt+f");
    settle(400);
    xdotool(std::string("mousemove ") + kInputsOutputsItem + " click 1");
    if (!x11_test::eventually([&] { return peer_->find("Inputs/Outputs") != 0; })) return;
    settle(400);
    if (anew) xdotool(std::string("mousemove ") + kStartNew + " click 1");
    xdotool(std::string("mousemove ") + kLogBox + " click 1 key End");
    xdotool("key --repeat 80 --delay 3 BackSpace");
    xdotool("type --delay 5 " + path);
    xdotool(std::string("mousemove ") + kOk + " click 1");
    settle(600);
    if (peer_->find("Quellis - Programmer") != 0) {
      xdotool(yes ? "key y" : "key n");
      settle(400);
    }
    if (peer_->find("Inputs/Outputs") != 0) xdotool("key Escape");
    settle(300);
  }

  std::string session(x11_test::EditLog& log, int actions) {
    const std::string dir = session_dir();
    qls_test::write_file(dir + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir + "/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    std::string out;
    if (qls_test::run_command("cd '" + dir + "' && QUELLIS_INI='" + dir + "' '" + qls_test::bin_dir() +
                                  "/quellis' -c counter </dev/null",
                              &out) != 0)
      return "the compile before the session: " + out;
    // Files of the user's beside the project: each must stay as it is
    // unless the user agreed to have it replaced.
    const std::vector<std::string> own = {"notes.txt", "readme.log", "counter.plf.txt"};
    std::map<std::string, std::string> kept;
    for (const std::string& name : own) {
      qls_test::write_file(dir + "/" + name, "the user's " + name + "\n");
      kept[name] = "the user's " + name + "\n";
    }
    ini(dir + "/counter");
    if (!start()) return "the frame did not come up";
    open_programmer();
    int names = 0;
    for (int i = 0; i < actions; ++i) {
      const auto point = [&] { return std::to_string(log.between(40, 358)) + " " + std::to_string(log.between(90, 385)); };
      std::string command;
      switch (log.weighted({12, 6, 4, 4, 3, 6, 3, 3, 2, 1, 1})) {
        case 0: command = "mousemove " + point() + " click 1"; break;
        case 1: command = "key alt+f sleep 0.3 mousemove " + std::string(log.one_of(std::vector<const char*>{kSelectFileItem, kInfoItem})) +
                          " click 1 sleep 0.8";
          break;
        case 2: {
          const std::string name = "saved" + std::to_string(++names) + ".pof";
          log.note("Save Programming Data As " + name);
          xdotool(std::string("key alt+f sleep 0.3 mousemove ") + kSaveDataItem + " click 1 sleep 0.8");
          xdotool("key End key --repeat 80 --delay 3 BackSpace");
          xdotool("type --delay 5 " + dir + "/" + name);
          xdotool("key Return");
          settle(600);
          break;
        }
        case 3: {
          const bool anew = log.chance(60), yes = log.chance(50);
          const std::string target = log.one_of(std::vector<std::string>{"new" + std::to_string(i) + ".plf", "counter.plf",
                                                                          "notes.txt", "readme.log"});
          log_to(log, dir + "/" + target, anew, yes);
          if (yes && kept.count(target)) kept.erase(target);  // the user agreed
          break;
        }
        case 4: command = "key alt+o sleep 0.3 key Escape"; break;
        case 5: command = "key " + log.one_of(std::vector<std::string>{"Tab", "space", "Return", "Escape", "Down", "Up"}); break;
        case 6: command = "key alt+j sleep 0.3 key Down Return sleep 0.5"; break;
        case 7: command = "mousemove " + point() + " click --repeat 2 --delay 60 1"; break;
        case 8: {
          log.note("close the Programmer and open it again");
          xdotool("key ctrl+F4");
          settle(600);
          if (std::string t = after_action(log); !t.empty()) return t;
          open_programmer();
          break;
        }
        case 9: command = "key alt+q c sleep 1.5 key Return sleep 6"; break;
        case 10: command = "key alt+a sleep 0.3 key Escape"; break;
      }
      if (!command.empty()) {
        log.note(command);
        xdotool(command);
      }
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    log.note("Alt+F4");
    if (const int status = quit("n"); status != 0)
      return "the program ended with status " + std::to_string(status) + "\n" + reports();
    for (const auto& [name, text] : kept)
      if (qls_test::read_file(dir + "/" + name) != text)
        return name + ", a file of the user's, was changed without the user's agreement:\n" +
               qls_test::read_file(dir + "/" + name).substr(0, 300);
    return "";
  }
};

TEST_F(QuellisRandomPgm, RandomSessionsKeepTheUsersFiles) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const x11_test::EditPlan plan = x11_test::edit_plan({1, 2}, 30);
  run_sessions(plan, [&](x11_test::EditLog& log) { return session(log, plan.actions); });
}

}  // namespace
