// The Graphic Editor of the installed program keeps the user's work, driven
// on a virtual display with the mouse and keys as a user drives it: an
// OUTPUT whose wire ends in a short vertical piece at its pin, dragged up
// (the corner of the wire inside the OUTPUT's box), stays connected: the
// piece stretches and its corner stays, and the saved drawing compiles to
// the logic it shows.  And random editing sessions (x11_random_edit.h) in a
// Graphic Editor window and a Symbol Editor window, with a compile in
// between: after each Save, close and open again the window shows what a
// new window on its document showed, and so it does at the end.
// Screenshots are kept in <build>/tests/quellis_keepwork_ged/.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "giow/tests/gio_fixtures.h"
#include "giow/tests/gio_orc_support.h"
#include "giow/tests/gio_test_support.h"
#include "support/qls_cnf_eval.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_ged_app.h"
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

namespace fs = std::filesystem;

namespace {

using x11_test::eventually;

// The maximized editor window's client area on the screen and the first
// window's maximize button; the sheet (B) at one pixel a unit, its upper
// left corner at the view's (after Home and Ctrl+Home).
constexpr int kClientLeft = 35, kClientTop = 71;
constexpr int kMaximizeX = 567, kMaximizeY = 84;
constexpr int kSheetHeight = 616;
std::string at(gio_point p) {
  return std::to_string(kClientLeft + p.x) + " " + std::to_string(kClientTop + kSheetHeight - p.y);
}

// A drawing file's records as text.
std::string dump_file(const std::string& path) {
  std::string out;
  const ged_status status =
      gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) { out = gio_test::dump(h); });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

class QuellisKeepWorkGed : public x11_test::KeepWorkTest {
 protected:
  QuellisKeepWorkGed() : KeepWorkTest("quellis_keepwork_ged") {}
  void SetUp() override {
    KeepWorkTest::SetUp();
    if (!ready()) return;
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    dir_ = tmp_.file("top");
    fs::create_directories(dir_);
    ini(file("top"));
  }
  void TearDown() override {
    KeepWorkTest::TearDown();
    gedutil_qls_exit();
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // The drawing opened in a maximized window at one pixel a unit.
  void open_maximized(const std::string& name) {
    open_file(file(name));
    act("mousemove " + std::to_string(kMaximizeX) + " " + std::to_string(kMaximizeY) + " click 1");
    settle(500);
    act("key --delay 80 ctrl+1 Home ctrl+Home");
    settle(500);
  }
  std::string dir_;
};

TEST_F(QuellisKeepWorkGed, OutputsDraggedUpKeepTheirWiresWhoseLastPieceIsVertical) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  // Three pairs: a<n>'s wire runs right at its pin's height, then down a
  // short piece to q<n>'s pin, so that the corner lies inside q<n>'s box;
  // each q<n> is dragged up by its own distance.
  struct Pair {
    int up;
    gio_point a_pin, q_pin;
  };
  std::vector<Pair> pairs{{16, {}, {}}, {24, {}, {}}, {40, {}, {}}};
  const ged_status status = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("top.gdf"), [&](gio_drawing_handle h) {
    gio_db_set_sheet_name(h, 'B');
    g2c_test::Sheet s(h);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::int32_t y = 160 + 140 * static_cast<std::int32_t>(i);
      const std::string n = std::to_string(i + 1);
      const gio_record_id a = s.input("a" + n, {40, y + 8});
      const gio_record_id q = s.output("q" + n, {400, y});
      pairs[i].a_pin = s.port(a, "PIN");
      pairs[i].q_pin = s.port(q, "PIN");
      s.line(pairs[i].a_pin, {pairs[i].q_pin.x, pairs[i].a_pin.y});
      s.line({pairs[i].q_pin.x, pairs[i].a_pin.y}, pairs[i].q_pin);
    }
  });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  ASSERT_EQ(pairs[0].a_pin.y - pairs[0].q_pin.y, 8);
  ASSERT_TRUE(start());
  open_maximized("top.gdf");
  keep("1_open.png");
  for (const Pair& p : pairs) {
    // q taken by its body; a click on empty sheet first leaves nothing else selected.
    const gio_point grip{p.q_pin.x + 32, p.q_pin.y + 16};
    act("mousemove " + at({700, 600}) + " click 1 sleep 0.3 mousemove " + at(grip) +
        " mousedown 1 sleep 0.2 mousemove " + at({grip.x, grip.y + p.up / 2}) + " sleep 0.2 mousemove " +
        at({grip.x, grip.y + p.up}) + " sleep 0.3 mouseup 1");
    settle(400);
  }
  keep("2_dragged.png");
  const auto written = fs::last_write_time(file("top.gdf"));
  act("key ctrl+s");
  ASSERT_TRUE(eventually([&] { return fs::last_write_time(file("top.gdf")) != written; }, 5000)) << "saved";
  settle(300);
  // Each horizontal piece stays; each vertical one runs from its corner up
  // to its q's pin where that is now.
  const std::string lines = dump_file(file("top.gdf"));
  const auto point = [](gio_point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; };
  for (const Pair& p : pairs) {
    const gio_point corner{p.q_pin.x, p.a_pin.y};
    EXPECT_NE(lines.find(point(p.a_pin) + "-" + point(corner)), std::string::npos) << "up " << p.up << "\n" << lines;
    EXPECT_NE(lines.find(point(corner) + "-" + point({p.q_pin.x, p.q_pin.y + p.up})), std::string::npos)
        << "up " << p.up << "\n" << lines;
  }
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
  // Compiled, the drawing is the design q<n> = a<n>.
  qls_test::TempDir compile;
  qls_test::write_bytes(compile.file("top.gdf"), qls_test::read_bytes(file("top.gdf")));
  x11_ged::copy_settings(compile);
  const qls_test::Outcome r = qls_test::run_quellis(compile, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_test::TempDir ohdl;
  qls_test::write_file(ohdl.file("top.tdf"), "SUBDESIGN top\n(\n  a1, a2, a3 : INPUT;\n  q1, q2, q3 : OUTPUT;\n)\n"
                                             "BEGIN\n  q1 = a1;\n  q2 = a2;\n  q3 = a3;\nEND;\n");
  x11_ged::copy_settings(ohdl);
  ASSERT_EQ(qls_test::run_quellis(ohdl, "-c top").status, 0);
  EXPECT_EQ(qls_cnf::compare(x11_ged::built(compile), x11_ged::built(ohdl)), "");
}

// --- Random editing ----------------------------------------------------------------------

// The maximized window's client area, the palette's tools, a point of the
// grey below the sheet once it is fitted to the window.
constexpr int kAreaLeft = 36, kAreaTop = 72, kAreaRight = 745, kAreaBottom = 530;
const std::vector<int> kToolY = {84, 105, 127, 148, 169, 190, 216, 237, 258, 300, 321, 342};
constexpr int kCrossings = 8;

class QuellisRandomGed : public x11_test::RandomEditTest {
 protected:
  QuellisRandomGed() : RandomEditTest("quellis_keepwork_ged") {}
  void SetUp() override {
    RandomEditTest::SetUp();
    if (!ready()) return;
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    RandomEditTest::TearDown();
    gedutil_qls_exit();
  }
  // The active window's file, and the editor it is in.
  std::string active_file() { return RandomEditTest::active_file({"[Graphic Editor - ", "[Symbol Editor - "}); }
  // The active window fitted to its drawing, the selection cleared.
  x11_test::Shot shown() {
    xdotool("key Escape mousemove 18 84 click 1 sleep 0.2 key ctrl+w");
    settle(500);
    xdotool("mousemove 18 84 click 1 sleep 0.2 mousemove 740 528 click 1 sleep 0.2 mousemove 300 10");
    settle(400);
    after_action(scratch_);
    return x11_test::crop(peer_->shot(), kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  }
  // The pixels of the differing patches larger than a crossing, the
  // selection's blue (a text the click on the grey left selected) counting
  // as the black it is drawn in otherwise.  Where two records cross, the
  // one drawn last wins (the file's order is not the order of the edits): a
  // patch of up to kCrossings pixels, several where an arc runs along a
  // dotted box edge, one patch a crossing.  What was lost or moved is a
  // longer run of pixels: a patch larger than that.
  static int differing(const x11_test::Shot& a, const x11_test::Shot& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    const auto ink = [](std::uint32_t p) { return p == 0x0000FF ? 0u : p; };
    const auto differs = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < a.w && y < a.h && ink(a.at(x, y)) != ink(b.at(x, y));
    };
    std::vector<char> seen(static_cast<std::size_t>(a.w) * a.h, 0);
    int n = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        if (seen[static_cast<std::size_t>(y) * a.w + x] || !differs(x, y)) continue;
        // The patch of differing pixels that touch this one.
        std::vector<std::pair<int, int>> todo = {{x, y}};
        seen[static_cast<std::size_t>(y) * a.w + x] = 1;
        int size = 0;
        while (!todo.empty()) {
          const auto [px, py] = todo.back();
          todo.pop_back();
          ++size;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int qx = px + dx, qy = py + dy;
              if (!differs(qx, qy) || seen[static_cast<std::size_t>(qy) * a.w + qx]) continue;
              seen[static_cast<std::size_t>(qy) * a.w + qx] = 1;
              todo.push_back({qx, qy});
            }
        }
        if (size > kCrossings) n += size;
      }
    return n;
  }
  // Saved; what a new window on the document shows; closed and opened
  // again: the window shows the same.
  std::string reopened_shows_the_same(x11_test::EditLog& log, const std::string& when) {
    const std::string name = active_file();
    log.note(when + ": Save, close and open " + name + " again");
    if (name.empty()) return "";
    const std::size_t noted = log.count();
    xdotool("key ctrl+s");
    settle(600);
    if (std::string t = after_action(log); !t.empty()) return t;
    // A question the Save asked (a symbol it warns about, say) was closed
    // with Escape, which is Cancel: the file is not what the window shows.
    if (log.count() != noted) {
      log.note("(the Save asked: not compared)");
      return "";
    }
    xdotool("key alt+w n");
    settle(700);
    const x11_test::Shot before = shown();
    xdotool("key ctrl+F4");
    settle(500);
    xdotool("key ctrl+F4");
    settle(700);
    // Right after a Save, closing has nothing to ask; when it asks, No
    // closes, and the file opened again says what the Save wrote.
    const bool asked = other_window() != 0;
    if (asked) {
      x11_test::writePng(in_session("asked.png"), peer_->shot(), true);
      xdotool("key n");
      settle(600);
    }
    if (!try_open_file(in_session(name))) return "File > Open of " + std::string(in_session(name)) + " did not take";
    if (std::string t = after_action(log); !t.empty()) return t;
    const x11_test::Shot again = shown();
    const int n = differing(before, again);
    if (asked)
      return when + ": closing " + name + " right after Save asks about changes (a box shows), and the file " +
             (n == 0 ? "shows what the window showed" : "differs from what the window showed");
    if (n == 0) return "";
    x11_test::writePng(in_session("before.png"), before, true);
    x11_test::writePng(in_session("again.png"), again, true);
    return when + ": opened again, " + name + " shows " + std::to_string(n) + " pixels otherwise than before";
  }

  // The session's project: the gate drawing and a symbol, the first open
  // maximized, the second open in front of it; "" or what went wrong.
  std::string set_up() {
    const std::string dir = session_dir();
    const ged_status drawn = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, dir + "/top.gdf", [&](gio_drawing_handle h) {
      gio_db_set_sheet_name(h, 'B');
      g2c_test::Sheet s(h);
      const gio_record_id a = s.input("a", {40, 440}), b = s.input("b", {40, 280});
      const gio_record_id g = s.primitive("AND2", {320, 360}, {"2", "3"});
      const gio_record_id y = s.output("y", {560, 360});
      s.connect(a, "PIN", g, "3");
      s.connect(b, "PIN", g, "2");
      s.connect(g, "1", y, "PIN");
    });
    const ged_status symbol = gio_test::write_new_file(GIO_SYMBOL_EDITOR, dir + "/gate.sym",
                                                        [&](gio_drawing_handle h) { gio_test::build_symbol(h); });
    if (drawn != GED_ST_NONE || symbol != GED_ST_NONE) return std::string("fixture: ") + ged_u_err_last_msg();
    x11_ged::copy_settings(tmp_);
    ini(dir + "/top");
    if (!start()) return "the frame did not come up";
    if (!try_open_file(dir + "/top.gdf")) return "File > Open of " + std::string(dir + "/top.gdf") + " did not take";
    xdotool(std::string("mousemove ") + std::to_string(kMaximizeX) + " " + std::to_string(kMaximizeY) + " click 1");
    settle(400);
    if (!try_open_file(dir + "/gate.sym")) return "File > Open of " + std::string(dir + "/gate.sym") + " did not take";
    return "";
  }

  std::string session(x11_test::EditLog& log, int actions) {
    const std::string dir = session_dir();
    if (std::string t = set_up(); !t.empty()) return t;
    int names = 0;
    for (int i = 0; i < actions; ++i) {
      const auto point = [&] {
        return std::to_string(log.between(kAreaLeft + 5, kAreaRight)) + " " + std::to_string(log.between(kAreaTop, kAreaBottom));
      };
      std::string command, then;
      switch (log.weighted({8, 14, 8, 2, 6, 10, 5, 8, 5, 3, 3, 1, 1, 1})) {
        case 0: command = "mousemove 18 " + std::to_string(log.one_of(kToolY)) + " click 1"; break;
        case 1: command = "mousemove " + point() + " mousedown 1 sleep 0.1 mousemove " + point() + " sleep 0.1 mouseup 1"; break;
        case 2: command = "mousemove " + point() + " click 1"; break;
        case 3: command = "mousemove " + point() + " click --repeat 2 --delay 60 1"; break;
        // xdotool types every word after "type": Return goes in a call of
        // its own.
        case 4:
          command = "type --delay 10 " + x11_test::quoted(x11_test::random_words(log, 1));
          then = "sleep 0.1 key Return";
          break;
        case 5: {
          static const std::vector<std::string> keys = {"Delete", "ctrl+w", "ctrl+space", "ctrl+shift+space", "ctrl+1",
                                                        "Home", "ctrl+Home", "Left", "Right", "Up", "Down", "Escape",
                                                        "F2", "F3", "F4"};
          command = "key " + log.one_of(keys);
          break;
        }
        case 6: command = "key ctrl+z"; break;
        case 7: command = "key " + log.one_of(std::vector<std::string>{"ctrl+c", "ctrl+x", "ctrl+v", "ctrl+v"}); break;
        case 8: command = "key alt+e " + log.one_of(std::vector<std::string>{"h", "v", "o", "r 9", "r 1", "d"}); break;
        case 9: command = "key ctrl+F6"; break;
        case 10: command = "key ctrl+s"; break;
        case 11: {
          const std::string name = active_file();
          const std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : ".gdf";
          const std::string fresh = "n" + std::to_string(++names) + ext;
          log.note("File > Save As " + fresh);
          if (!try_save_as(dir + "/" + fresh)) log.note("(no Save As dialog)");
          break;
        }
        case 12:
          if (std::string t = reopened_shows_the_same(log, "on the way"); !t.empty()) return t;
          break;
        case 13:
          // The project compiled from the Compiler window (Quellis > Compiler;
          // Start is its default button).
          command = "key alt+q c sleep 1.5 key Return sleep 5";
          break;
      }
      for (const std::string& c : {command, then}) {
        if (c.empty()) continue;
        log.note(c);
        xdotool(c);
      }
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    return check_windows_and_quit(log, [&] { return active_file(); }, [&](const std::string&) {
      return reopened_shows_the_same(log, "at the end");
    });
  }
  x11_test::EditLog scratch_{0};
};

// Found by the random editing test (seed 2027): a name typed on a wire the
// pointer picked after cuts and deletions, then Save: the window closed
// right after asked about changes, though the file held them all.
TEST_F(QuellisRandomGed, ASaveAfterTypingLeavesNothingToAskAbout) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const std::vector<std::string> actions = {
      "key ctrl+x", "key ctrl+F6", "mousemove 415 430 click --repeat 2 --delay 60 1", "key alt+e d", "key Escape",
      "mousemove 204 129 mousedown 1 sleep 0.1 mousemove 634 365 sleep 0.1 mouseup 1", "mousemove 77 460 click 1",
      "key alt+e d", "mousemove 669 464 click 1", "key ctrl+x", "mousemove 527 314 click 1",
      "type --delay 10 '--' sleep 0.1 key Return"};
  run_sessions(x11_test::EditPlan{{2027}, 0, 0, x11_test::edit_plan({}, 0).keep}, [&](x11_test::EditLog& log) {
    if (std::string t = set_up(); !t.empty()) return t;
    for (const std::string& a : actions) {
      log.note(a);
      xdotool(a);
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    return reopened_shows_the_same(log, "after the actions");
  });
}

TEST_F(QuellisRandomGed, RandomEditingLosesNothing) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const x11_test::EditPlan plan = x11_test::edit_plan({1, 2}, 40);
  run_sessions(plan, [&](x11_test::EditLog& log) { return session(log, plan.actions); });
}

}  // namespace
