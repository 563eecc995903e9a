// The quellis program's windows on a virtual X display, driven as a user
// drives them with xdotool: the frame opens on the project the ini file
// names (title, menus, bars), File > Open picks the other project's design
// file in the Open dialog, the File menu opens from the keyboard, a recent
// project is chosen there, a tool that is not built says so, and the
// program ends with Alt+F4 and with File > Exit, leaving the project in the
// ini file.  The menu bar in the screenshot is compared pixel for pixel with
// the same menu bar drawn by the window layer in this test.  Screenshots
// are kept in <build>/tests/quellis_window/.  File > Delete File deletes a
// file typed with its directory and then the file picked from the list.
// The box that shows the project loading goes when the loading ends, also
// after a menu was asked for meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "x11/x11_report.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

class QuellisWindowTest : public x11_test::DisplayTest {
 protected:
  QuellisWindowTest() : DisplayTest("quellis_window") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    // Two projects: the ini file names the first as current, the second as recent.
    const std::string counter = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
    for (const char* name : {"alpha", "beta"}) {
      std::filesystem::create_directories(tmp_.file(name));
      qls_test::write_file(tmp_.file(std::string(name) + "/" + name + ".tdf"), counter);
    }
    alpha_ = tmp_.file("alpha/alpha");
    beta_ = tmp_.file("beta/beta");
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + alpha_ + "\nPROJECT_NAME2=" + beta_ + "\n");
  }
  void start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  }
  // Waits for the frame titled for the project; its X window.  At start the
  // title comes first, then the box that shows the project loading (up for
  // two seconds), which the test waits to come and go.
  Window frame_for(const std::string& project, bool starting) {
    if (starting) return startedFrame(project);
    Window w = 0;
    eventually([&] { return (w = peer_->find("Quellis Manager - " + project)) != 0; }, 20000);
    return w;
  }
  void keep(const Shot& shot, const char* name) { ASSERT_TRUE(keepShot(shot, name)); }
  std::string ini() { return qls_test::read_file(tmp_.file("quellis.ini")); }

  qls_test::TempDir tmp_;
  std::string alpha_, beta_;
};

// The menu bar's rows of a window x, y, cx, cy drawn by the window layer here.
struct Band {
  int top = 0, bottom = 0, left = 0, right = 0;  // screen coordinates
};

Band draw_reference_menu_bar(int x, int y, int cx, int cy) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "reference_frame";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  for (const char* title : {"&Quellis", "&File", "&Assign", "&Options", "&Help"})
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), title);
  HWND w = CreateWindow("reference_frame", "reference", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, nullptr,
                        bar, nullptr, nullptr);
  UpdateWindow(w);
  POINT client{0, 0};
  ClientToScreen(w, &client);
  RECT r;
  GetWindowRect(w, &r);
  return Band{client.y - GetSystemMetrics(SM_CYMENU), client.y, client.x, std::min<int>(r.right, client.x + 360)};
}

TEST_F(QuellisWindowTest, AUsersSessionWithTheFrameItsMenusAndItsProjects) {
  start();
  const Window frame = frame_for(alpha_, true);
  ASSERT_NE(frame, 0u) << "the frame shows the ini file's project";
  // Keep the frame and compare its menu bar with the same bar drawn here.
  XWindowAttributes at;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &at));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shot shot = peer_->shot();
  keep(shot, "frame.png");
  const Band band = draw_reference_menu_bar(at.x, at.y, at.width, at.height);
  ASSERT_GT(band.bottom - band.top, 10);
  ASSERT_GT(band.right - band.left, 300);
  int text_pixels = 0;
  int differing = 0;
  for (int y = band.top; y < band.bottom; ++y)
    for (int x = band.left; x < band.right; ++x) {
      const COLORREF c = MwScreenPixel(x, y);
      const std::uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      if (shot.at(x, y) != rgb) ++differing;
      if (rgb == 0) ++text_pixels;
    }
  EXPECT_GT(text_pixels, 100) << "the titles are drawn in black";
  EXPECT_EQ(differing, 0) << "menu bar rows " << band.top << ".." << band.bottom << " (see frame.png)";
  // The status bar and the toolbar are there: their light grey strips.
  EXPECT_EQ(shot.at(at.x + at.width / 2, at.y + at.height - 12), 0xC0C0C0u) << "status bar";

  // File > Open shows the Open dialog on the project's directory; the user
  // types the other project's directory, picks its design file from the
  // list and opens it in the Text Editor.
  ASSERT_EQ(xdotool("key alt+f o"), 0);
  Window open = 0;
  ASSERT_TRUE(eventually([&] { return (open = peer_->find("Open")) != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 20 " + tmp_.file("beta")), 0);
  ASSERT_EQ(xdotool("key Return Tab Down"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  shot = peer_->shot();
  keep(shot, "open_dialog.png");
  XWindowAttributes box;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), open, &box));
  int selected = 0;  // the picked file, white on the selection's dark blue
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width / 2; ++x) selected += shot.at(x, y) == 0x000080u;
  EXPECT_GT(selected, 200) << "beta.tdf picked in the file list (see open_dialog.png)";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
  // The Text Editor shows it: the frame names the project with a tool
  // active; Ctrl+F4 closes the window and the project stays.
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + alpha_) != 0; })) << "a text editor window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keep(peer_->shot(), "open_text_editor.png");
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + alpha_) != 0; })) << "the project stays";

  // The File menu opens from the keyboard; from it, the recent project.
  ASSERT_EQ(xdotool("key alt+f"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  keep(peer_->shot(), "file_menu.png");
  ASSERT_EQ(xdotool("key j"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  keep(peer_->shot(), "project_menu.png");
  ASSERT_EQ(xdotool("key 2"), 0);
  EXPECT_NE(frame_for(beta_, false), 0u) << "the recent project became current";

  // The Programmer opens; with no hardware chosen yet it offers Hardware Setup.
  ASSERT_EQ(peer_->find("Hardware Setup"), 0u);
  ASSERT_EQ(xdotool("key alt+q p"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Hardware Setup") != 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keep(peer_->shot(), "programmer_hardware_setup.png");
  ASSERT_EQ(xdotool("key Escape"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Hardware Setup") == 0; }));

  // Alt+F4 asks, OK ends the program.
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  keep(peer_->shot(), "close_question.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
  const std::string after = ini();
  EXPECT_NE(after.find("DESIGN_NAME=" + beta_ + "\n"), std::string::npos) << after;
  EXPECT_NE(after.find("PROJECT_NAME2=" + alpha_ + "\n"), std::string::npos) << after;
  EXPECT_NE(after.find("WINDOW_POSITION="), std::string::npos) << after;

  // Started again on the kept project; File > Exit ends it too.
  start();
  ASSERT_NE(frame_for(beta_, true), 0u);
  ASSERT_EQ(xdotool("key alt+f x"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }));
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
  EXPECT_NE(ini().find("DESIGN_NAME=" + beta_ + "\n"), std::string::npos);
}

// While a modal dialog or box is up, the frame takes no click: a click on
// each of its menu titles draws no dropdown, opens no window and changes
// none of the frame's pixels.  Once the box is closed the same click opens
// the menu; after Escape closes that dropdown one click opens another.
TEST_F(QuellisWindowTest, AModalBoxKeepsTheFrameFromTakingClicks) {
  start();
  const Window frame = frame_for(alpha_, true);
  ASSERT_NE(frame, 0u);
  XWindowAttributes at;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &at));
  const Band bar = draw_reference_menu_bar(at.x, at.y, at.width, at.height);
  const int row = (bar.top + bar.bottom) / 2;
  // The middles of Quellis, File, Assign, Options and Help.
  const int titles[] = {at.x + 40, at.x + 98, at.x + 155, at.x + 228, at.x + 293};
  auto click = [&](int x, int y) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
  };
  // Pixels of the frame outside the box that differ between two shots.
  auto changed = [&](const Shot& a, const Shot& b, const XWindowAttributes& box) {
    int n = 0;
    for (int y = at.y; y < at.y + at.height && y < a.h; ++y)
      for (int x = at.x; x < at.x + at.width && x < a.w; ++x) {
        const bool in_box = x >= box.x && x < box.x + box.width + 2 && y >= box.y && y < box.y + box.height + 2;
        if (!in_box && a.at(x, y) != b.at(x, y)) ++n;
      }
    return n;
  };
  struct Modal {
    const char* keys;
    const char* title;
    const char* close;
  } modals[] = {{"ctrl+j", "Project Name", "Escape"}, {"alt+q p", "Hardware Setup", "Escape"}};
  XWindowAttributes none{};
  for (const Modal& m : modals) {
    SCOPED_TRACE(m.title);
    ASSERT_EQ(xdotool(std::string("key ") + m.keys), 0);
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = peer_->find(m.title)) != 0; }));
    XWindowAttributes box_at;
    ASSERT_TRUE(XGetWindowAttributes(peer_->d(), box, &box_at));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Shot before = peer_->shot();
    for (int x : titles) {
      click(x, row);
      const Shot after = peer_->shot();
      EXPECT_EQ(changed(before, after, box_at), 0) << "the frame took the click at x " << x;
      if (changed(before, after, box_at) != 0) keep(after, "modal_click.png");
      EXPECT_EQ(peer_->find(m.title), box) << "the box is still the one up";
    }
    ASSERT_EQ(xdotool(std::string("key ") + m.close), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find(m.title) == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Shot closed = peer_->shot();
    click(titles[1], row);
    EXPECT_GT(changed(closed, peer_->shot(), none), 500) << "the same click opens the File menu now";
    keep(peer_->shot(), "file_menu_after_box.png");
    ASSERT_EQ(xdotool("key Escape"), 0);  // the dropdown closes, the bar stays selected
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(xdotool("key Escape"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // One click opens a menu after Escape closed another.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Shot plain = peer_->shot();
  click(titles[1], row);
  ASSERT_EQ(xdotool("key Escape"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  click(titles[3], row);
  const Shot options = peer_->shot();
  keep(options, "options_after_escape.png");
  int dropdown = 0;
  for (int y = bar.bottom + 4; y < bar.bottom + 40; ++y)
    for (int x = titles[3] - 20; x < titles[3] + 60; ++x) dropdown += plain.at(x, y) != options.at(x, y);
  EXPECT_GT(dropdown, 500) << "Options opened with one click (see options_after_escape.png)";
  ASSERT_EQ(xdotool("key Escape Escape"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

// The box that shows the project loading goes when the loading ends, also
// when the user clicked a menu title and pressed a menu key while it was up:
// no further input is needed to take it away, and no dropdown is left on
// the frame.
TEST_F(QuellisWindowTest, TheLoadingBoxGoesWhenLoadingEndsAfterAMenuWasAsked) {
  start();
  Window frame = 0;
  ASSERT_TRUE(eventually([&] { return (frame = peer_->find("Quellis Manager - " + alpha_)) != 0; }, 20000));
  Window box = 0;
  ASSERT_TRUE(eventually([&] { return (box = peer_->find("Quellis")) != 0; }, 20000)) << "the loading box";
  const auto shown = x11_test::Clock::now();
  XWindowAttributes at;
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), frame, &at));
  const Band bar = draw_reference_menu_bar(at.x, at.y, at.width, at.height);
  const int row = (bar.top + bar.bottom) / 2;
  ASSERT_EQ(xdotool("mousemove " + std::to_string(at.x + 98) + " " + std::to_string(row) + " click 1"), 0);
  ASSERT_EQ(xdotool("key alt+f"), 0);
  keep(peer_->shot(), "loading_menu_asked.png");
  // The box is up for two seconds; it goes without another click.
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 6000)) << "the loading box stays";
  const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(x11_test::Clock::now() - shown).count();
  EXPECT_LT(gone, 5000) << "ms from the box to its end";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Shot after = peer_->shot();
  keep(after, "loading_ended.png");
  // No dropdown is open under the bar: Escape, which would close one,
  // changes none of the pixels there.
  ASSERT_EQ(xdotool("key Escape Escape"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Shot escaped = peer_->shot();
  int differing = 0;
  for (int y = bar.top; y < bar.bottom + 250; ++y)
    for (int x = at.x; x < at.x + 400; ++x) differing += after.at(x, y) != escaped.at(x, y);
  EXPECT_EQ(differing, 0) << "a dropdown was left open (see loading_ended.png)";
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

// The Delete File dialog as the program's window report shows it once the
// program has handled its input: active, with the keyboard's focus on its
// window, and its controls.
class DeleteFileDialog {
 public:
  DeleteFileDialog(const x11_test::Peer& peer, const std::string& report) : peer_(peer), reader_(report) {}
  const std::string& report_path() const { return reader_.path(); }
  // A new report of the program; true when it shows the dialog active and
  // the display gives its window the keys.
  bool read(pid_t pid) {
    if (!reader_.ask(pid, &report_)) return false;
    const x11_test::ReportedWindow* active = report_.window(report_.active);
    if (active == nullptr || active->text != "Delete File") return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(peer_.d(), &focus, &revert);
    return focus != 0 && focus == peer_.find("Delete File");
  }
  // The dialog's control `id` in the last report; null when it has none.
  const x11_test::ReportedWindow* control(int id) const {
    for (const x11_test::ReportedWindow* c : report_.childrenOf(report_.active))
      if (c->id == id) return c;
    return nullptr;
  }
  bool focused(int id) const {
    const x11_test::ReportedWindow* c = control(id);
    return c != nullptr && c->handle == report_.focus;
  }
  // The file list's entries and selection (-1 each when not shown).
  long files() const { return control(kFileList) != nullptr ? control(kFileList)->get("count") : -1; }
  long selected() const { return control(kFileList) != nullptr ? control(kFileList)->get("sel") : -1; }

  static constexpr int kNameBox = 111, kFileList = 117;  // the file dialogs' template

 private:
  const x11_test::Peer& peer_;
  x11_test::ReportReader reader_;
  x11_test::Report report_;
};

// File > Delete File: the user deletes a file of a subdirectory by typing
// its name with the directory, confirms, then picks the next file from the
// list, which now shows that subdirectory, and deletes it too.  The file of
// the same name in the project's directory, which the list never showed,
// stays.
TEST_F(QuellisWindowTest, DeleteFileTakesAPickedFileWhereTheListShowsIt) {
  const std::string project = tmp_.file("alpha");
  std::filesystem::create_directories(project + "/sub");
  for (const char* f : {"sub/zz.txt", "sub/victim.txt", "victim.txt"}) qls_test::write_file(project + "/" + f, "x\n");
  DeleteFileDialog dialog(*peer_, tmp_.file("report.txt"));
  // Started in the project's directory, where the dialog opens.
  setenv("MW_WINDOW_REPORT", dialog.report_path().c_str(), 1);
  app_ = std::make_unique<Child>(
      std::vector<std::string>{"sh", "-c", "cd '" + project + "' && exec '" + qls_test::bin_dir() + "/quellis'"},
      xvfb_->name());
  unsetenv("MW_WINDOW_REPORT");
  ASSERT_NE(frame_for(alpha_, true), 0u);
  // The File menu: Project, New, Open, Delete File.
  ASSERT_EQ(xdotool("key alt+f"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  keep(peer_->shot(), "delete_menu.png");
  ASSERT_EQ(xdotool("key Down Down Down Down Return"), 0);
  ASSERT_TRUE(eventually([&] {
    return dialog.read(app_->pid()) && dialog.focused(DeleteFileDialog::kNameBox);
  })) << "the Delete File dialog, its name box taking the keys";
  ASSERT_EQ(xdotool("type --delay 20 sub/zz.txt"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the question before deleting";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keep(peer_->shot(), "delete_question.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return !std::filesystem::exists(project + "/sub/zz.txt"); }));
  // The list shows the subdirectory's one file left: picked, deleted.  Each
  // key once the program shows what it did with the one before: the
  // question gone and the list refilled, the focus on the list, the file
  // selected.
  ASSERT_TRUE(eventually([&] { return dialog.read(app_->pid()) && dialog.files() == 1; }))
      << "the list refilled with the subdirectory's file (" << dialog.files() << " shown)";
  ASSERT_EQ(xdotool("key Tab"), 0);
  ASSERT_TRUE(eventually([&] {
    return dialog.read(app_->pid()) && dialog.focused(DeleteFileDialog::kFileList);
  })) << "the focus on the file list";
  ASSERT_EQ(xdotool("key Down"), 0);
  ASSERT_TRUE(eventually([&] { return dialog.read(app_->pid()) && dialog.selected() == 0; }))
      << "the file picked (" << dialog.selected() << " selected)";
  keep(peer_->shot(), "delete_pick.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the question before deleting";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(project + "/sub/victim.txt"); }))
      << "the file picked from the list (see delete_pick.png)";
  EXPECT_TRUE(std::filesystem::exists(project + "/victim.txt")) << "the file the list never showed";
  ASSERT_TRUE(eventually([&] { return dialog.read(app_->pid()) && dialog.files() == 0; }))
      << "the emptied list (" << dialog.files() << " shown)";
  ASSERT_EQ(xdotool("key Escape"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Delete File") == 0; }));
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

}  // namespace
