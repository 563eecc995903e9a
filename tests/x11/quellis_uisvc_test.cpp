// The project and help services of the quellis program on a virtual X
// display, driven with xdotool as a user drives them: File > Project > Name
// (Ctrl+J) without a project in the ini file lists the hierarchy tops of a
// directory, chooses a project, creates a missing directory on request and
// refuses an extension that is no design file; F1 on a menu command asks the
// help viewer for its keyword (a stand-in viewer logs its arguments), and
// the real viewer shows the topic.  Screenshots are kept in
// <build>/tests/quellis_uisvc/ and checked by their pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

class QuellisUiServices : public x11_test::DisplayTest {
 protected:
  QuellisUiServices() : DisplayTest("quellis_uisvc") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    designs_ = tmp_.file("designs");
    fs::create_directories(designs_);
    const std::string counter = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
    qls_test::write_file(designs_ + "/top.tdf", counter);
    qls_test::write_file(designs_ + "/top.hif", "HIF003\n");
    qls_test::write_file(designs_ + "/other.tdf", counter);  // no hierarchy file: no top
    old_cwd_ = fs::current_path();
    fs::current_path(tmp_.path());
  }
  void TearDown() override {
    DisplayTest::TearDown();
    if (!old_cwd_.empty()) fs::current_path(old_cwd_);
  }
  void start(const std::string& ini_text) {
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\n" + ini_text);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  }
  std::string titles() {
    std::string out;
    qls_test::run_command("DISPLAY=" + xvfb_->name() + " xdotool search --onlyvisible --name . getwindowname %@", &out);
    return out;
  }
  Window wait_for(const std::string& title, int ms = 15000) {
    Window w = 0;
    eventually([&] { return (w = peer_->find(title)) != 0; }, ms);
    return w;
  }
  // Pixels of a colour inside a window's rectangle.
  int count(const Shot& shot, Window w, std::uint32_t rgb) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(peer_->d(), w, &a)) return 0;
    int n = 0;
    for (int y = a.y; y < a.y + a.height && y < shot.h; ++y)
      for (int x = a.x; x < a.x + a.width && x < shot.w; ++x) n += shot.at(x, y) == rgb;
    return n;
  }
  std::string ini() { return qls_test::read_file(tmp_.file("quellis.ini")); }
  // The frame once the program is up (no project: its plain title).
  void wait_for_frame() {
    ASSERT_TRUE(eventually([&] { return titles().find("Quellis Manager") != std::string::npos; }, 20000)) << titles();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  qls_test::TempDir tmp_;
  std::string designs_;
  fs::path old_cwd_;
};

TEST_F(QuellisUiServices, ProjectNameListsHierarchyTopsAndChoosesTheProject) {
  start("");
  wait_for_frame();
  ASSERT_EQ(xdotool("key ctrl+j"), 0);
  Window dialog = wait_for("Project Name");
  ASSERT_NE(dialog, 0u) << titles();
  // The user types the directory, then shows only the hierarchy tops.
  ASSERT_EQ(xdotool("type --delay 20 " + designs_), 0);
  ASSERT_EQ(xdotool("key Return alt+h"), 0);
  Shot shot = keep("project_name_tops.png");
  EXPECT_GT(count(shot, dialog, 0xC0C0C0u), 5000) << "the dialog's face";
  EXPECT_GT(count(shot, dialog, 0x000000u), 200) << "its texts and the one top, top";
  // The single top is proposed; choosing it with its extension names the project.
  ASSERT_EQ(xdotool("key ctrl+a"), 0);
  ASSERT_EQ(xdotool("type --delay 20 top.tdf"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return titles().find(designs_ + "/top") != std::string::npos; }, 15000)) << titles();
  keep("project_chosen.png");
  EXPECT_NE(ini().find("PROJECT_HIERARCHY_TOPS=ON"), std::string::npos) << ini();

  // A name in a missing subdirectory asks to create it; Yes creates it.
  ASSERT_EQ(xdotool("key ctrl+j"), 0);
  ASSERT_NE(wait_for("Project Name"), 0u) << titles();
  ASSERT_EQ(xdotool("key ctrl+a"), 0);
  ASSERT_EQ(xdotool("type --delay 20 fresh/new.tdf"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return titles().find("Project Archive") != std::string::npos ||
                                      titles().find("Quellis") != std::string::npos; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keep("project_create_question.png");
  ASSERT_EQ(xdotool("key Return"), 0);  // Yes, the default answer
  EXPECT_TRUE(eventually([&] { return fs::is_directory(designs_ + "/fresh"); }, 10000));
  EXPECT_TRUE(eventually([&] { return titles().find(designs_ + "/fresh/new") != std::string::npos; }, 15000))
      << titles();
  // The new project has no design file yet, which the program says.
  if (eventually([&] { return peer_->find("Quellis") != 0; }, 3000)) {
    keep("project_new_without_file.png");
    ASSERT_EQ(xdotool("key Return"), 0);
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }));
  }

  // An extension that is no design file is refused; the dialog stays.
  ASSERT_EQ(xdotool("key ctrl+j"), 0);
  ASSERT_NE(wait_for("Project Name"), 0u) << titles();
  ASSERT_EQ(xdotool("key ctrl+a"), 0);
  ASSERT_EQ(xdotool("type --delay 20 notes.xyz"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  keep("project_bad_extension.png");
  ASSERT_EQ(xdotool("key Return"), 0);  // the statement's OK
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_NE(peer_->find("Project Name"), 0u) << "the dialog stays after the statement";
  ASSERT_EQ(xdotool("key Escape"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Project Name") == 0; }));
}

TEST_F(QuellisUiServices, F1OnAMenuCommandAsksTheViewerForItsKeyword) {
  const std::string log = tmp_.file("viewer.log");
  const std::string viewer = tmp_.file("viewer.sh");
  qls_test::write_file(viewer, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> '" + log + "'\necho >> '" + log + "'\n");
  chmod(viewer.c_str(), 0755);
  start("HELP_VIEWER=" + viewer + "\n");
  wait_for_frame();
  // File > Project, its first command highlighted, then F1.
  ASSERT_EQ(xdotool("key alt+f"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key j Down"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keep("help_menu_item.png");
  ASSERT_EQ(xdotool("key F1"), 0);
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(log) && !qls_test::read_file(log).empty(); }, 10000));
  const std::string asked = qls_test::read_file(log);
  EXPECT_NE(asked.find("/quellis.hlp|-m|L|qls File Project Name...|"), std::string::npos) << asked;
  ASSERT_EQ(xdotool("key Escape Escape"), 0);
}

TEST_F(QuellisUiServices, TheViewerShowsTheTopic) {
  start("");
  wait_for_frame();
  ASSERT_EQ(xdotool("key alt+f"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key j Down"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key F1"), 0);
  const Window help = wait_for("Quellis Help - Project Name");
  ASSERT_NE(help, 0u) << titles();
  const Shot shot = keep("help_viewer.png");
  EXPECT_GT(count(shot, help, 0x000080u), 100) << "the topic's title in dark blue";
  EXPECT_GT(count(shot, help, 0x000000u), 300) << "and its text";
  ASSERT_EQ(xdotool("key Escape Escape"), 0);
}

}  // namespace
