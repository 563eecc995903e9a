// The Floorplan Editor of the installed program keeps the user's work:
// random editing sessions (x11_random_edit.h) on the ladder's counter
// fitted on RG1032J44, the window on the current assignments: clicks,
// drags from the unassigned-node list and between cells, the clipboard,
// Undo, the views and a compile in between, each assignment the editor
// makes written to the project's .acf; closed and opened again the window
// shows what it showed, and the .acf is one the compiler reads.
// Screenshots are kept in <build>/tests/quellis_keepwork_aed/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

namespace fs = std::filesystem;

namespace {

// The frame's client area, where the window and its list lie; the device
// view below the control panel (the list above it scrolls and selects on
// its own, and shows what the view shows).
constexpr int kAreaLeft = 36, kAreaTop = 72, kAreaRight = 760, kAreaBottom = 548;
constexpr int kViewTop = 230;

class QuellisRandomAed : public x11_test::RandomEditTest {
 protected:
  QuellisRandomAed() : RandomEditTest("quellis_keepwork_aed") {}

  // The Floorplan Editor opened from its toolbar button; false when it did not come.
  bool open_floorplan() {
    const std::vector<int> button = x11_test::waitFloorplanButton(*peer_, 0);
    if (button.size() != 2) return false;
    xdotool("mousemove " + std::to_string(button[0]) + " " + std::to_string(button[1]) + " click 1");
    settle(1500);
    // The frame's title names the active tool (and its window, maximized).
    return x11_test::eventually(
        [&] {
          bool named = false;
          peer_->each_shown([&](Window, const char* title) {
            named = std::string(title).rfind("Quellis - " + project_, 0) == 0;
            return !named;
          });
          return named;
        },
        20000);
  }
  // The window maximized (its system menu, Alt+minus) on the current
  // assignments, nothing selected.
  // The frame's title, which names a maximized window.
  std::string frame_title() {
    std::string title;
    peer_->each_shown([&](Window w, const char* name) {
      if (w == frame_) title = name;
      return title.empty();
    });
    return title;
  }
  // The Floorplan Editor maximized in front (a compile leaves its windows there).
  void front() {
    for (int i = 0; i < 5; ++i) {
      xdotool("key Escape alt+minus x");
      settle(500);
      if (frame_title().find("[Floorplan Editor") != std::string::npos) return;
      xdotool("key ctrl+F6");
      settle(300);
    }
  }
  x11_test::Shot shown() {
    front();
    xdotool("key alt+l c");
    settle(500);
    // Normal size (a fit depends on the zoom it starts from); the pointer
    // off the view, which labels what lies under it.
    // A click on the unassigned-node list's first row takes the view's
    // selection away.
    xdotool("mousemove 560 99 click 1 sleep 0.3 mousemove 300 10 key ctrl+1");
    settle(500);
    // Scrolled to the upper left by the view's scroll bars' arrows (the keys
    // go to the list, which has the focus now).
    xdotool("mousemove 756 228 click --repeat 40 --delay 15 1 mousemove 42 543 click --repeat 40 --delay 15 1 "
            "mousemove 300 10");
    settle(500);
    after_action(scratch_);
    return x11_test::crop(peer_->shot(), kAreaLeft, kViewTop, kAreaRight, kAreaBottom);
  }
  // The pixels that differ with the eight around them: what an assignment
  // colours (a cell, a pin) is a filled area, while the outline a drag
  // leaves behind is a line a pixel wide.
  static int differing(const x11_test::Shot& a, const x11_test::Shot& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (int y = 1; y + 1 < a.h; ++y)
      for (int x = 1; x + 1 < a.w; ++x) {
        bool all = true;
        for (int dy = -1; dy <= 1 && all; ++dy)
          for (int dx = -1; dx <= 1 && all; ++dx) all = a.at(x + dx, y + dy) != b.at(x + dx, y + dy);
        n += all;
      }
    return n;
  }
  std::string reopened_shows_the_same(x11_test::EditLog& log, const std::string& when) {
    log.note(when + ": close the Floorplan Editor and open it again");
    // What the editor holds, as a new window on it shows it (Window > New
    // Window), whatever the old window's pixels.
    front();
    xdotool("key alt+w n");
    settle(1000);
    const x11_test::Shot before = shown();
    xdotool("key ctrl+F4");
    settle(600);
    xdotool("key ctrl+F4");
    settle(800);
    if (std::string t = after_action(log); !t.empty()) return t;
    if (!open_floorplan()) return when + ": the Floorplan Editor did not open again";
    const x11_test::Shot again = shown();
    const int n = differing(before, again);
    if (n == 0) return "";
    x11_test::writePng(in_session("before.png"), before, true);
    x11_test::writePng(in_session("again.png"), again, true);
    return when + ": opened again, the floorplan shows " + std::to_string(n) + " pixels otherwise than before";
  }

  std::string session(x11_test::EditLog& log, int actions) {
    const std::string dir = session_dir();
    const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/5_fit_ridge_counter";
    qls_test::write_file(dir + "/top.tdf", qls_test::read_file(rung + "/top.tdf"));
    qls_test::write_file(dir + "/top.acf", "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    std::string out;
    if (qls_test::run_command("cd '" + dir + "' && QUELLIS_INI='" + dir + "' '" + qls_test::bin_dir() +
                                  "/quellis' -c top </dev/null",
                              &out) != 0)
      return "the compile before the session: " + out;
    ini(dir + "/top", "[Floorplan Editor]\nCURRENT_FLOORPLAN=CURRENT_ASSIGNMENT\n");
    if (!start()) return "the frame did not come up";
    if (!open_floorplan()) return "the Floorplan Editor did not open";
    for (int i = 0; i < actions; ++i) {
      const auto point = [&] {
        return std::to_string(log.between(kAreaLeft + 5, kAreaRight)) + " " + std::to_string(log.between(kAreaTop + 20, kAreaBottom));
      };
      // A name of the unassigned-node list (its rows beside the device).
      const auto list_row = [&] { return std::to_string(log.between(400, 700)) + " " + std::to_string(log.between(120, 175)); };
      std::string command;
      // (Options > Show Node Fan-In, Fan-Out and Path, and Layout > Gray
      // Moved Cells, change what the view draws, which a window opened anew
      // does not take over: they are left out.)
      switch (log.weighted({12, 12, 10, 3, 8, 6, 6, 4, 0, 1, 1})) {
        case 0: command = "mousemove " + point() + " click 1"; break;
        case 1: command = "mousemove " + list_row() + " click 1 sleep 0.2 mousedown 1 sleep 0.1 mousemove_relative 3 3 "
                          "sleep 0.1 mousemove " + point() + " sleep 0.2 mouseup 1";
          break;
        case 2: command = "mousemove " + point() + " mousedown 1 sleep 0.1 mousemove_relative 3 3 sleep 0.1 mousemove " +
                          point() + " sleep 0.2 mouseup 1";
          break;
        case 3: command = "mousemove " + point() + " click --repeat 2 --delay 60 1"; break;
        case 4: {
          static const std::vector<std::string> keys = {"ctrl+w", "ctrl+1", "ctrl+space", "ctrl+shift+space", "Delete",
                                                        "Escape", "Left", "Right", "Up", "Down"};
          command = "key " + log.one_of(keys);
          break;
        }
        case 5: command = "key ctrl+z"; break;
        case 6: command = "key " + log.one_of(std::vector<std::string>{"ctrl+c", "ctrl+x", "ctrl+v"}); break;
        case 7: command = "key alt+l " + log.one_of(std::vector<std::string>{"d", "l", "c", "m"}); break;
        case 8: command = "key alt+o " + log.one_of(std::vector<std::string>{"i", "o", "p"}); break;
        case 9:
          if (std::string t = reopened_shows_the_same(log, "on the way"); !t.empty()) return t;
          break;
        case 10: command = "key alt+q c sleep 1.5 key Return sleep 6"; break;
      }
      if (!command.empty()) {
        log.note(command);
        xdotool(command);
      }
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    if (std::string t = reopened_shows_the_same(log, "at the end"); !t.empty()) return t;
    log.note("Alt+F4");
    if (const int status = quit("n"); status != 0)
      return "the program ended with status " + std::to_string(status) + "\n" + reports();
    // The assignments it wrote are ones the compiler reads.
    const std::string check = "cd '" + dir + "' && QUELLIS_INI='" + dir + "' '" + qls_test::bin_dir() +
                              "/quellis' -c top </dev/null";
    std::string compiled;
    qls_test::run_command(check, &compiled);
    if (compiled.find("Internal Error") != std::string::npos) return "the compile after the session:\n" + compiled;
    return "";
  }
  x11_test::EditLog scratch_{0};
};

TEST_F(QuellisRandomAed, RandomEditingLosesNothing) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const x11_test::EditPlan plan = x11_test::edit_plan({1, 2}, 40);
  run_sessions(plan, [&](x11_test::EditLog& log) { return session(log, plan.actions); });
}

}  // namespace
