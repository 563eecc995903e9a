// The installed quellis program with a Graphic Editor project folder, on a
// virtual X display: the folder and its ini file, starting the program,
// keys and pointer steps through xdotool, the frame's title, maximizing an
// editor window, screenshots; and what the editing flows read back after
// `quellis -c` (the netlist model of the built database) or copy before it
// (a rung's project settings).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "giow/tests/gio_test_support.h"
#include "support/qls_cnf_eval.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace x11_ged {

// The maximized editor window's client area on the screen, and the
// caption's maximize button of the first window.
constexpr int kClientLeft = 35, kClientTop = 71;
constexpr int kMaximizeX = 567, kMaximizeY = 84;

class GedApp : public x11_test::DisplayTest {
 protected:
  // `shots`: the folder of the screenshots; `folder`: the project folder's
  // name in the test's temporary directory.
  GedApp(const char* shots, const char* folder) : DisplayTest(shots), folder_(folder) {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    dir_ = tmp_.file(folder_);
    std::filesystem::create_directories(dir_);
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") + "\n");
  }
  void TearDown() override {
    DisplayTest::TearDown();
    gedutil_qls_exit();
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  void start() {
    app_ = std::make_unique<x11_test::Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"},
                                             xvfb_->name());
    ASSERT_NE(startedFrame(file("top")), 0u);
    settle(300);
  }
  void settle(int ms = 500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 80 " + keys), 0);
    settle();
  }
  // Mouse and keys in one xdotool run.
  void act(const std::string& steps) {
    ASSERT_EQ(xdotool(steps), 0) << steps;
    settle();
  }
  // The program's frame title ("Quellis - <project> ..."), empty without one.
  std::string frame_title() {
    std::string found;
    peer_->each_shown([&](Window, const char* name) {
      if (std::string(name).rfind("Quellis - " + file("top"), 0) == 0) found = name;
      return found.empty();
    });
    return found;
  }
  // The editor window whose caption starts with `title` maximized, when the
  // frame does not show a maximized child yet.
  void maximize_when_not(const std::string& title) {
    if (!x11_test::eventually([&] { return frame_title().find(" - [") != std::string::npos; }, 2000)) {
      ASSERT_EQ(xdotool("mousemove " + std::to_string(kMaximizeX) + " " + std::to_string(kMaximizeY) + " click 1"), 0);
    }
    ASSERT_TRUE(x11_test::eventually([&] { return frame_title().find("[" + title) != std::string::npos; }))
        << frame_title();
    settle();
  }
  void shot(const std::string& name) { DisplayTest::keep(name + ".png", 500); }
  // File > Open of a file of the project's folder, until the Open dialog
  // has closed.
  void open_dialog(const std::string& name) {
    ASSERT_EQ(xdotool("key ctrl+o"), 0);
    ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file(name)), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") == 0; }));
  }
  // File > Save As to a path of the project's folder.
  void save_as(const std::string& name) {
    key("alt+f a");
    ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Save As") != 0; })) << "the Save As dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file(name)), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Save As") == 0; }));
    ASSERT_TRUE(x11_test::eventually([&] { return std::filesystem::exists(file(name)); })) << name;
    settle();
  }

  qls_test::TempDir tmp_;
  std::string dir_;

 private:
  const char* folder_;
};

// The gate the editing flows draw on a sheet: inputs a and b into an AND2
// whose output goes to y at (`y_x`, 360); `wired` connects a to the gate's
// pin 3, b to its pin 2 and its pin 1 to y.
struct Gate {
  gio_record_id a, b, g, y;
};
inline Gate place_gate(g2c_test::Sheet& s, std::int32_t y_x, bool wired) {
  const Gate p{s.input("a", {40, 440}), s.input("b", {40, 280}), s.primitive("AND2", {320, 360}, {"2", "3"}),
               s.output("y", {y_x, 360})};
  if (wired) {
    s.connect(p.a, "PIN", p.g, "3");
    s.connect(p.b, "PIN", p.g, "2");
    s.connect(p.g, "1", p.y, "PIN");
  }
  return p;
}

// The database `quellis -c` built in a folder (top.dbf), as a netlist model.
inline qls_cnf::Design built(const qls_test::TempDir& dir) {
  qls_cnf::Design d;
  std::string error;
  EXPECT_EQ(db_read_database(dir.file("top.dbf").c_str()), 1);
  EXPECT_TRUE(d.from_database(1, db_get_last_record(), &error)) << error;
  return d;
}

// The ladder rung's project settings (ini file and assignments) in a folder.
inline void copy_settings(const qls_test::TempDir& dir) {
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_builder/";
  qls_test::write_file(dir.file("quellis.ini"), qls_test::read_file(rung + "quellis.ini"));
  qls_test::write_file(dir.file("top.acf"), qls_test::read_file(rung + "top.acf"));
}

}  // namespace x11_ged
