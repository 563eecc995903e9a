// The Programmer in the program on a virtual X display, driven with
// xdotool, on examples/counter compiled for RG1032J44: the toolbar's
// Programmer button opens the window on counter.pof with its part and
// checksum; without hardware no operation button is usable, with the
// programming unit model (linked into the program as a driver) Program,
// Verify, Examine and Blank-Check are and Configure is not; a double click
// on the file line opens Select Programming File, where "*.sof" lists the
// project's SOFs; File Info of a JEDEC file shows its six lines; and a POF
// of another project, accepted by the shell, arrives through the design
// change; and the operations on the unit model's device: Program, Verify,
// Examine and Blank-Check with their notices.  Screenshots are kept in <build>/tests/quellis_pgm/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "genlib/ge_path.h"
#include "pgmw/win/pgm_win_internal.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;

constexpr int kProgrammerButtonX = 425, kProgrammerButtonY = 56;  // toolbar position 20

class QuellisProgrammer : public x11_test::DisplayTest {
 protected:
  QuellisProgrammer() : DisplayTest("quellis_pgm") {}
  qls_test::TempDir tmp_;
  std::string dir_, project_;
  std::map<std::string, std::string> seen_;

  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("counter");
    fs::create_directories(dir_);
    qls_test::write_file(dir_ + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir_ + "/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    const std::string run = "cd '" + dir_ + "' && QUELLIS_INI='" + dir_ + "' '" + qls_test::bin_dir() +
                            "/quellis' -c counter </dev/null";
    std::string out;
    ASSERT_EQ(qls_test::run_command(run, &out), 0) << out;
    ASSERT_TRUE(qls_test::file_exists(dir_ + "/counter.pof")) << out;
    project_ = dir_ + "/counter";
  }
  void settings(const std::string& more) {
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n" + more);
  }
  // The checksum the programmer computes for the POF, as its status line shows it.
  std::string expected_checksum() {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path((dir_ + "/counter.tdf").c_str());
    pgm_tree_info = &pgm_single_tree_info;
    if (pgm_generate_tree("counter.pof", 1) != 1) return "not loaded";
    const std::string text = pgm_checksum_text();
    pgm_free_all_trees(&pgm_single_tree_info, 1);
    pgm_single_tree_info = pgm_tree_info_rec{};
    return text;
  }
  // Reads the program's reports until key says value.
  bool wait_for(const std::string& key, const std::string& value, int timeout_ms = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (seen_[key] == value) return true;
      const std::string line = app_->waitLine("", 100);
      if (line.empty()) continue;
      const std::size_t space = line.find(' ');
      const std::string k = line.substr(0, space);
      std::string v = space == std::string::npos ? "" : line.substr(space + 1);
      if (k == "at" || k == "button") {
        const std::size_t s2 = v.find(' ');
        seen_[k + " " + v.substr(0, s2)] = v.substr(s2 + 1);
      } else {
        seen_[k] = v;
      }
    }
    return seen_[key] == value;
  }
  bool wait_dialog(const std::string& title) { return wait_for("dialog", title, 20000); }
  // The latest reports read (the program reports a change once).
  void drain(int ms) { wait_for("\x01", "never", ms); }
  std::pair<int, int> point(const std::string& key) {
    drain(300);
    for (int k = 0; k < 50 && seen_[key].empty(); ++k) drain(100);
    int x = 0, y = 0;
    std::sscanf(seen_[key].c_str(), "%d %d", &x, &y);
    return {x, y};
  }
  void click_at(const std::string& key, int repeat = 1) {
    const auto [x, y] = point(key);
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                      std::to_string(repeat) + " --delay 90 1"),
              0);
  }
  void type_name(const std::string& text) {
    click_at("at 17930");
    ASSERT_EQ(xdotool("key End"), 0);
    ASSERT_EQ(xdotool("key --repeat 100 --delay 5 BackSpace"), 0);
    ASSERT_EQ(xdotool("type --delay 20 '" + text + "'"), 0);
  }
  // The program started, the Programmer opened from the toolbar.
  void open_programmer() {
    app_ = std::make_unique<Child>(
        std::vector<std::string>{"env", "QUELLIS_INI=" + tmp_.path(), qls_test::bin_dir() + "/quellis_pgm_unit"},
        xvfb_->name());
    ASSERT_NE(startedFrame(project_), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(xdotool("mousemove " + std::to_string(kProgrammerButtonX) + " " + std::to_string(kProgrammerButtonY) +
                      " click 1"),
              0);
  }
};

TEST_F(QuellisProgrammer, WithoutHardwareShowsTheFileAndEnablesNothing) {
  if (!ready()) return;
  const std::string checksum = expected_checksum();
  ASSERT_EQ(checksum.size(), std::string("Checksum: 12345678").size()) << checksum;
  settings("PROGRAMMER_DRIVER=NONE\n");
  open_programmer();
  // The statement that no hardware is bound comes first.
  ASSERT_TRUE(wait_dialog("Quellis - Programmer")) << seen_["dialog"];
  keep("no_hardware_statement.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(wait_dialog(""));
  ASSERT_TRUE(wait_for("file", "File: counter.pof", 20000)) << seen_["file"];
  EXPECT_TRUE(wait_for("device", "Device: RG1032J44"));
  EXPECT_TRUE(wait_for("checksum", checksum));
  EXPECT_TRUE(wait_for("buttons", "000000")) << seen_["buttons"];
  keep("no_hardware.png");
}

TEST_F(QuellisProgrammer, WithTheUnitModelAndTheDialogs) {
  if (!ready()) return;
  qls_test::write_file(dir_ + "/a.sof", "x");
  qls_test::write_file(dir_ + "/b.sof", "x");
  qls_test::write_file(dir_ + "/probe.jed", "\x02QF2916*G0*C1234*\x03" "0000\n");
  const std::string other = tmp_.file("other");
  fs::create_directories(other);
  fs::copy_file(dir_ + "/counter.pof", other + "/other.pof");
  qls_test::write_file(other + "/other.tdf", "SUBDESIGN other ( ) BEGIN END;\n");
  settings("PROGRAMMER_DRIVER=pxbpu.drv\nPROGRAMMER_ADDRESS=280\n");
  open_programmer();
  ASSERT_TRUE(wait_for("file", "File: counter.pof", 20000));
  EXPECT_TRUE(wait_for("buttons", "111100")) << seen_["buttons"];
  keep("unit_model.png");

  // Select Programming File by a double click on the file line; SOFs by their pattern.
  click_at("fileline", 2);
  const bool opened = wait_dialog("Select Programming File");
  keep("select_programming_file.png");
  ASSERT_TRUE(opened) << seen_["dialog"];
  drain(500);
  type_name("*.sof");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(wait_for("list", "a.sof,b.sof")) << seen_["list"];
  keep("select_sof.png");

  // File Info of a JEDEC file.
  type_name(dir_ + "/probe.jed");
  click_at("at 17954");
  ASSERT_TRUE(wait_dialog("Programming File Information")) << seen_["dialog"];
  drain(800);
  const std::string info = seen_["info"];
  int lines = 1;
  for (char c : info) lines += c == '|';
  EXPECT_EQ(lines, 6) << info;
  EXPECT_NE(info.find("Device is BW0610D24"), std::string::npos) << info;
  EXPECT_NE(info.find("Device data checksum is 1234"), std::string::npos) << info;
  keep("file_info.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(wait_dialog("Select Programming File"));

  // Another project's POF: the shell agrees and the design change brings it in.
  type_name(other + "/other.pof");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(wait_dialog("Quellis")) << "the shell asks to change the project: " << seen_["dialog"];
  keep("change_project.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(wait_for("file", "File: other.pof", 20000)) << seen_["file"] << " " << seen_["dialog"];
  keep("other_project.png");
}

TEST_F(QuellisProgrammer, ProgramVerifyExamineAndBlankCheckOnTheUnitModel) {
  if (!ready()) return;
  settings("PROGRAMMER_DRIVER=pxbpu.drv\nPROGRAMMER_ADDRESS=280\n");
  open_programmer();
  ASSERT_TRUE(wait_for("file", "File: counter.pof", 20000));
  ASSERT_TRUE(wait_for("buttons", "111100")) << seen_["buttons"];
  const std::string checksum = seen_["checksum"];
  // Program: the notice, one device passed, the hardware released.
  click_at("button program");
  ASSERT_TRUE(wait_for("notice", "Programmed 1 of 1 device", 60000)) << seen_["notice"] << " " << seen_["dialog"];
  keep("programmed.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(wait_for("counts", "1 0")) << seen_["counts"];
  EXPECT_TRUE(wait_for("holder", "0"));
  // Verify of the programmed device.
  click_at("button verify");
  ASSERT_TRUE(wait_for("notice", "Verified 1 of 1 device", 60000)) << seen_["notice"] << " " << seen_["dialog"];
  ASSERT_EQ(xdotool("key Return"), 0);
  // Blank-Check: the device is programmed now.
  click_at("button blank");
  ASSERT_TRUE(wait_for("notice", "The device is not blank", 60000)) << seen_["notice"] << " " << seen_["dialog"];
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(wait_for("counts", "0 1")) << seen_["counts"];
  // Examine: the device read back becomes an untitled design with the programmed design's checksum.
  click_at("button examine");
  ASSERT_TRUE(wait_for("notice", "Examined 1 of 1 device", 60000)) << seen_["notice"] << " " << seen_["dialog"];
  keep("examined.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  drain(500);
  EXPECT_EQ(seen_["file"].rfind("File: Untitled", 0), 0u) << seen_["file"];
  EXPECT_EQ(seen_["checksum"], checksum);
}

}  // namespace
