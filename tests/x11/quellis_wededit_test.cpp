// Editing in the Waveform Editor of the quellis program on a virtual X
// display, driven with xdotool as a user drives it: with the Waveform
// Editing Tool node A is dragged over 100 to 300 ns; the file saved then
// has the new level there and equals its golden byte for byte (tests/x11/
// golden; QLS_UPDATE_GOLDEN=1 rewrites it); Ctrl+Z takes the edit back and
// Ctrl+Z again puts it back, as the files saved after each show; File >
// Print to PDF then prints the edit (read from the page's pdftoppm raster).
// Rows copied in one file's window paste into another file's window.
// Screenshots are kept in <build>/tests/quellis_wededit/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;

// Node A's level at a time, read back through the channel-file library.
int level_at(const std::string& path, const char* node, sca_time t) {
  sca_handle h = 0;
  int level = -1;
  if (sca_create_temp_scf(nullptr, path.c_str(), &h) != SCA_OK) return -1;
  if (sca_begin_read(h) == SCA_OK) {
    std::uint16_t id = 0;
    int found = 0;
    sca_find_node(h, node, SCA_NO_IOB, 0, &id, &found);
    sca_trans_ref ref;
    sca_time start = 0;
    if (found && sca_goto_transition(h, id, t, &ref, &start) == SCA_OK && ref) level = sca_trans_at(ref).level;
    sca_end_read(h);
  }
  sca_close_scf(h);
  return level;
}

class QuellisWedEdit : public x11_test::DisplayTest {
 protected:
  QuellisWedEdit() : DisplayTest("quellis_wededit") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("proj");
    qls_test::write_file(project_ + ".tdf", "SUBDESIGN proj (a : INPUT; b : OUTPUT;) BEGIN b = a; END;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  void start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_NE(startedFrame(project_), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void open_file(const std::string& path) {
    ASSERT_EQ(xdotool("key ctrl+o"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 20 " + path), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  // File > Save, then a copy of what it wrote.
  std::string save_as_copy(const std::string& path, const std::string& copy) {
    const auto before = std::filesystem::exists(path) ? std::filesystem::last_write_time(path)
                                                      : std::filesystem::file_time_type{};
    EXPECT_EQ(xdotool("key ctrl+s"), 0);
    EXPECT_TRUE(eventually([&] { return std::filesystem::last_write_time(path) != before; }, 5000)) << "saved";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
  void quit() {
    ASSERT_EQ(xdotool("key alt+F4"), 0);
    for (int box = 0; box < 3; ++box) {
      Window shown = 0;
      if (!eventually([&] { return (shown = peer_->find("Quellis")) != 0; }, 3000)) break;
      xdotool("key Return");
      eventually([&] { return peer_->find("Quellis") != shown; }, 3000);
    }
    EXPECT_EQ(app_->waitExit(10000), 0);
  }

  // With the Waveform Editing Tool, node A dragged over 100 to 300 ns.
  void drag_a();
  std::string find_pdf() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp_.path(), ec))
      if (entry.path().extension() == ".pdf") return entry.path().string();
    return "";
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

int differing(const x11_test::Shot& a, const x11_test::Shot& b) {
  if (a.w != b.w || a.h != b.h) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

// Screen places after View > Fit (Ctrl+W) of a 1 us file: 0 ns at x 197,
// 200 ns every 73 pixels; node A's row; the palette's Waveform Editing Tool.
constexpr int kZeroX = 197;
int x_of_ns(int ns) { return kZeroX + ns * 73 / 200; }
constexpr int kRowA = 166;
constexpr int kWaveToolX = 18, kWaveToolY = 127;
// A's waveform between 120 and 280 ns.
x11_test::Shot stretch(const x11_test::Shot& s) {
  return x11_test::crop(s, x_of_ns(120), kRowA - 9, x_of_ns(280), kRowA + 9);
}
// Where A's level line runs at 200 ns, above (high) or below (low) the
// row's middle: the pixel of the column that differs from the row's ground
// (white, or black where the selection inverts it).
enum class line { high, low, none };
line level_drawn(const x11_test::Shot& s) {
  const int x = x_of_ns(200);
  const std::uint32_t ground = s.at(x, kRowA);
  for (int y = kRowA - 9; y <= kRowA + 9; ++y)
    if (s.at(x, y) != ground) return y < kRowA ? line::high : line::low;
  return line::none;
}

void QuellisWedEdit::drag_a() {
  ASSERT_EQ(xdotool("mousemove " + std::to_string(kWaveToolX) + " " + std::to_string(kWaveToolY) + " click 1"), 0);
  const std::string row = " " + std::to_string(kRowA);
  ASSERT_EQ(xdotool("mousemove " + std::to_string(x_of_ns(100)) + row + " mousedown 1 sleep 0.2 mousemove " +
                    std::to_string(x_of_ns(200)) + row + " sleep 0.2 mousemove " + std::to_string(x_of_ns(300)) + row +
                    " sleep 0.3 mouseup 1"),
            0);
}

TEST_F(QuellisWedEdit, ADragOverNodeAIsSavedAndCtrlZTogglesIt) {
  std::string error;
  const std::string path = tmp_.file("edit.scf");
  ASSERT_TRUE(qls_scf_text::write(path, "end 10000\nnode A in 0:0\nnode B in 0:1\n", &error)) << error;
  start();
  open_file(path);
  ASSERT_EQ(xdotool("key ctrl+w"), 0);
  const x11_test::Shot before = keep("1_fit.png", 600);
  drag_a();
  const x11_test::Shot dragged = keep("2_dragged.png", 600);
  EXPECT_EQ(level_drawn(before), line::low);
  EXPECT_EQ(level_drawn(dragged), line::high) << "A drawn high over the dragged stretch";
  // Ctrl+Z takes the overwrite back, Ctrl+Z again puts it back.
  ASSERT_EQ(xdotool("key ctrl+z"), 0);
  const x11_test::Shot undone = keep("3_undone.png", 600);
  EXPECT_EQ(level_drawn(undone), line::low) << "A low again (the stretch selected)";
  ASSERT_EQ(xdotool("key ctrl+z"), 0);
  const x11_test::Shot redone = keep("4_redone.png", 600);
  EXPECT_EQ(level_drawn(redone), line::high) << "A high again";
  EXPECT_EQ(differing(stretch(redone), stretch(dragged)), 0) << "drawn as after the drag";
  // Saved: the channel-file library reads the new level there, and the
  // file equals its golden.
  ASSERT_EQ(xdotool("key ctrl+s"), 0);
  EXPECT_TRUE(eventually([&] { return level_at(path, "A", 2000) == 1; }, 5000)) << level_at(path, "A", 2000);
  EXPECT_EQ(level_at(path, "A", 500), 0);
  EXPECT_EQ(level_at(path, "A", 3500), 0);
  const std::string golden = qls_test::source_dir() + "/tests/x11/golden/wededit_drag.scf";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_bytes(golden, qls_test::read_bytes(path));
  EXPECT_EQ(qls_test::read_bytes(path), qls_test::read_bytes(golden)) << "the saved file and " << golden;
  quit();
}

// A PPM raster read back: width, height and RGB bytes.
struct Raster {
  int w = 0, h = 0;
  std::string rgb;
  bool dark(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<std::size_t>(y) * w + x);
    return p[0] < 200 && p[1] < 200 && p[2] < 200;
  }
};
Raster read_ppm(const std::string& path) {
  Raster r;
  const std::vector<unsigned char> raw = qls_test::read_bytes(path);
  const std::string bytes(raw.begin(), raw.end());
  int maxval = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &r.w, &r.h, &maxval, &used) != 3 || maxval != 255) return {};
  r.rgb = bytes.substr(static_cast<std::size_t>(used) + 1);
  if (r.rgb.size() < static_cast<std::size_t>(r.w) * r.h * 3) return {};
  return r;
}
// The dark horizontal runs of a page at least `least` pixels long.
struct HRun {
  int y, x0, x1;
};
std::vector<HRun> runs_of(const Raster& r, int least) {
  std::vector<HRun> runs;
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w;) {
      if (!r.dark(x, y)) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < r.w && r.dark(x, y)) ++x;
      if (x - from >= least) runs.push_back({y, from, x - 1});
    }
  return runs;
}

// After the drag, File > Print to PDF prints the edited file: on the page's
// raster node B's level line runs the file's whole length, and node A's
// has a raised stretch from a tenth to three tenths of it.
TEST_F(QuellisWedEdit, ThePrintoutAfterADragShowsTheEdit) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_TRUE(x11_test::onPath("pdftoppm")) << "pdftoppm (poppler-utils) rasters the printout";
  std::string error;
  const std::string path = tmp_.file("edit.scf");
  ASSERT_TRUE(qls_scf_text::write(path, "end 10000\nnode A in 0:0\nnode B in 0:1\n", &error)) << error;
  start();
  open_file(path);
  ASSERT_EQ(xdotool("key ctrl+w"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  drag_a();
  keep("print_1_dragged.png", 600);
  // File > Print... (its mnemonic is shared with other items: clicked).
  ASSERT_EQ(xdotool("key alt+f"), 0);
  keep("print_2_file_menu.png", 300);
  ASSERT_EQ(xdotool("mousemove 123 514 click 1"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Print") != 0; })) << "the Print dialog";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key Return"), 0);
  std::string pdf;
  EXPECT_TRUE(eventually([&] { return !(pdf = find_pdf()).empty(); }, 15000)) << "a PDF file";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_FALSE(pdf.empty());
  std::error_code ec;
  std::filesystem::copy_file(pdf, x11_test::artifactDir("quellis_wededit") + "/printed.pdf",
                             std::filesystem::copy_options::overwrite_existing, ec);
  const std::string stem = tmp_.file("page");
  std::string out;
  ASSERT_EQ(qls_test::run_command("pdftoppm -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'", &out), 0);
  const Raster page = read_ppm(stem + ".ppm");
  ASSERT_GT(page.w, 0) << "the page's raster";
  const std::vector<HRun> runs = runs_of(page, 20);
  ASSERT_FALSE(runs.empty());
  std::string listed;
  for (const HRun& run : runs)
    listed += "y " + std::to_string(run.y) + " x " + std::to_string(run.x0) + ".." + std::to_string(run.x1) + "\n";
  // The waveform area: from the left end of the level lines (the page's
  // header rule starts at the margin) to their right end.
  int left = page.w, right = 0;
  for (const HRun& run : runs) {
    if (run.x0 > 0) left = std::min(left, run.x0);
    right = std::max(right, run.x1);
  }
  ASSERT_LT(left, right) << listed;
  const double span = right - left;
  auto near = [&](int x, double part) { return std::abs((x - left) / span - part) < 0.02; };
  bool whole = false;  // B high over the file's whole length
  for (const HRun& run : runs) whole = whole || (run.x0 == left && run.x1 == right);
  EXPECT_TRUE(whole) << listed;
  // A: raised from 100 to 300 ns, low before and after at one height below.
  const HRun* raised = nullptr;
  for (const HRun& run : runs)
    if (near(run.x0, 0.1) && near(run.x1, 0.3)) raised = &run;
  ASSERT_NE(raised, nullptr) << "A's raised stretch\n" << listed;
  bool low_before = false, low_after = false;
  for (const HRun& run : runs) {
    if (run.y <= raised->y || run.y > raised->y + 40) continue;
    low_before = low_before || (run.x0 == left && near(run.x1, 0.1));
    low_after = low_after || (near(run.x0, 0.3) && run.x1 == right);
  }
  EXPECT_TRUE(low_before && low_after) << "A low before and after the stretch\n" << listed;
  quit();
}

// Rows copied in one file's window paste into another file's window: two
// files open, P and Q selected in the first, Ctrl+C, a click in the second,
// Ctrl+V; the second file, saved, has the rows with their waveforms.
TEST_F(QuellisWedEdit, RowsCopiedInOneWindowPasteIntoAnother) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  std::string error;
  const std::string from = tmp_.file("from.scf"), into = tmp_.file("into.scf");
  ASSERT_TRUE(qls_scf_text::write(from, "end 10000\nnode P in 0:0 2000:1\nnode Q in 0:1 5000:0\n", &error)) << error;
  ASSERT_TRUE(qls_scf_text::write(into, "end 10000\nnode A in 0:0\n", &error)) << error;
  start();
  open_file(into);
  open_file(from);
  keep("paste_1_open.png", 400);
  // from.scf's window, cascaded in front: P's and Q's names selected.
  ASSERT_EQ(xdotool("mousemove 84 190 click 1 sleep 0.2 keydown shift mousemove 84 209 click 1 keyup shift"), 0);
  keep("paste_2_selected.png", 400);
  ASSERT_EQ(xdotool("key ctrl+c"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // into.scf's window brought forward by its title bar, clicked below A.
  ASSERT_EQ(xdotool("mousemove 300 84 click 1"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(xdotool("mousemove 60 200 click 1"), 0);
  keep("paste_3_into.png", 400);
  ASSERT_EQ(xdotool("key ctrl+v"), 0);
  keep("paste_4_pasted.png", 400);
  // Saved, into.scf has A and the pasted rows with their waveforms; from.scf
  // is unchanged.
  const auto written = std::filesystem::last_write_time(into);
  ASSERT_EQ(xdotool("key ctrl+s"), 0);
  EXPECT_TRUE(eventually([&] { return std::filesystem::last_write_time(into) != written; }, 5000)) << "saved";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  struct Case {
    const char* file;
    const char* node;
    sca_time t;
    int level;
  };
  const Case cases[] = {{"into", "A", 3000, 0}, {"into", "P", 1000, 0}, {"into", "P", 3000, 1},
                        {"into", "Q", 1000, 1}, {"into", "Q", 6000, 0}, {"from", "P", 3000, 1},
                        {"from", "Q", 6000, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(level_at(std::string(c.file) == "into" ? into : from, c.node, c.t), c.level)
        << c.file << " " << c.node << " at " << c.t;
  quit();
}

}  // namespace
