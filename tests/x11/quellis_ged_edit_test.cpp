// Editing drawings in the Graphic Editor of the quellis program on a
// virtual X display, driven with xdotool as a user drives it: wiring a
// gate by dragging from its pin ends, naming the output's wire and saving,
// after which `quellis -c` builds the same logic as the design written in
// OHDL; and an option changed in one window that the ini file keeps and a
// new window starts with.  Screenshots of every step are kept in
// <build>/tests/quellis_ged_edit/.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "giow/tests/gio_orc_support.h"
#include "giow/tests/gio_test_support.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_ged_app.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;

using x11_ged::kClientLeft;
using x11_ged::kClientTop;
// The sheet (B) is larger than the view; at one pixel a unit, after Home
// and Ctrl+Home, the view's top-left corner is the sheet's upper left.
constexpr int kSheetHeight = 616;

// Where the gate and its pins lie.
struct Wiring {
  gio_point a_pin, b_pin, in1, in2, out, y_pin;
};

Wiring draw_gate(const std::string& path) {
  Wiring w{};
  const ged_status status = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    gio_db_set_sheet_name(h, 'B');
    g2c_test::Sheet s(h);
    const x11_ged::Gate p = x11_ged::place_gate(s, 560, false);
    w = Wiring{s.port(p.a, "PIN"), s.port(p.b, "PIN"), s.port(p.g, "2"),
               s.port(p.g, "3"),   s.port(p.g, "1"),   s.port(p.y, "PIN")};
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return w;
}

// The same gate wired, and an empty drawing beside it.
void draw_wired(const std::string& path, bool empty) {
  const ged_status status = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    gio_db_set_sheet_name(h, 'B');
    if (!empty) {
      g2c_test::Sheet s(h);
      x11_ged::place_gate(s, 560, true);
    }
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
}

// A drawing file's records as text.
std::string dump_file(const std::string& path) {
  std::string out;
  const ged_status status =
      gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) { out = gio_test::dump(h); });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

class QuellisEditing : public x11_ged::GedApp {
 protected:
  QuellisEditing() : GedApp("quellis_ged_edit", "wiring") {}
  void SetUp() override {
    GedApp::SetUp();
    if (!ready()) return;
    wiring_ = draw_gate(file("top.gdf"));
  }
  // Opens a file from File > Open in a maximized window, the view at one
  // pixel a unit on the sheet's upper-left corner.
  void open(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(open_dialog(name));
    maximize_when_not("Graphic Editor - " + name + "]");
    key("ctrl+1 Home ctrl+Home");
  }
  static std::string at(gio_point p) {
    return std::to_string(kClientLeft + p.x) + " " + std::to_string(kClientTop + kSheetHeight - p.y);
  }
  // A drag with the left button, through a point beside the way.
  void drag(gio_point from, gio_point to) {
    const gio_point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    ASSERT_EQ(xdotool("mousemove " + at(from) + " mousedown 1 sleep 0.2 mousemove " + at(mid) +
                      " sleep 0.2 mousemove " + at(to) + " sleep 0.2 mouseup 1"),
              0);
    settle();
  }
  void click(gio_point p) {
    ASSERT_EQ(xdotool("mousemove " + at(p) + " click 1"), 0);
    settle();
  }
  static std::string down(gio_point p) { return "mousemove " + at(p) + " sleep 0.2 mousedown 1 sleep 0.2 "; }
  static std::string to(gio_point p) { return "mousemove " + at(p) + " sleep 0.2 "; }
  static std::string up() { return "mouseup 1 sleep 0.2 "; }
  void matches_golden(const std::string& text, const std::string& name) {
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".txt";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, text);
    EXPECT_EQ(text, qls_test::read_file(golden)) << name << " differs from " << golden;
  }

  Wiring wiring_{};
};

using x11_ged::built;
using x11_ged::copy_settings;

TEST_F(QuellisEditing, WiringAGateByDraggingFromItsPinsGivesItsLogic) {
  start();
  open("top.gdf");
  shot("wiring_0_open");
  const Wiring& w = wiring_;
  // Each wire from a pin end to the other pin end: the first movement goes
  // along the longer side, so the corner lies at the far pin's height; the
  // upper input goes to the gate's upper pin, so that no wire passes over
  // the other pin.
  drag(w.a_pin, w.in2);
  shot("wiring_1_a");
  drag(w.b_pin, w.in1);
  shot("wiring_2_b");
  drag(w.out, w.y_pin);
  shot("wiring_3_y");
  // The output wire's name: a click on the wire, then its name typed.
  click(gio_point{(w.out.x + w.y_pin.x) / 2, w.out.y});
  key("y Escape");
  shot("wiring_4_named");
  key("ctrl+s");
  settle(800);
  shot("wiring_5_saved");

  qls_test::TempDir compile;
  qls_test::write_bytes(compile.file("top.gdf"), qls_test::read_bytes(file("top.gdf")));
  copy_settings(compile);
  const qls_test::Outcome r = qls_test::run_quellis(compile, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_test::TempDir ohdl;
  qls_test::write_file(ohdl.file("top.tdf"),
                       "SUBDESIGN top\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\nBEGIN\n  y = a & b;\nEND;\n");
  copy_settings(ohdl);
  ASSERT_EQ(qls_test::run_quellis(ohdl, "-c top").status, 0);
  EXPECT_EQ(qls_cnf::compare(built(compile), built(ohdl)), "");
}

TEST_F(QuellisEditing, AnOptionChangedIsKeptAndANewWindowStartsWithIt) {
  start();
  open("top.gdf");
  // Options > Rubberbanding: off.
  key("alt+o r");
  shot("option_0_rubberbanding_off");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(tmp_.file("quellis.ini")).find("RUBBERBANDING=OFF") != std::string::npos;
  })) << qls_test::read_file(tmp_.file("quellis.ini"));
  // The window closed and the drawing opened again: a new window, whose
  // Options menu shows rubberbanding unchecked.
  key("ctrl+F4");
  settle(800);
  open("top.gdf");
  key("alt+o");
  shot("option_1_new_window_menu");
  key("Escape Escape");
  key("alt+o r");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(tmp_.file("quellis.ini")).find("RUBBERBANDING=ON") != std::string::npos;
  })) << "the new window started with it off, so the toggle turned it on";
}

TEST_F(QuellisEditing, EditingWithTheMouseAndKeysUndoAndTheClipboard) {
  draw_wired(file("top.gdf"), false);
  draw_wired(file("second.gdf"), true);
  start();
  open("top.gdf");
  shot("edit_00_open");
  // After F3 a click on empty sheet gives the insertion point and the
  // selection tool again.
  key("F3");
  click({700, 200});
  shot("edit_01_f3_click");
  // Rubberbanding off: moved records leave their wires where they are.
  key("alt+o r");
  // An area around b, moved down as a block.
  act(down({16, 268}) + to({80, 320}) + to({124, 356}) + up());
  shot("edit_04_area");
  act(down({72, 312}) + to({72, 304}) + to({72, 296}) + up());
  shot("edit_05_area_moved");
  // Ctrl pressed mid-drag copies, and released moves: a moves right.
  act(down({72, 472}) + to({96, 472}) + "keydown ctrl sleep 0.3 " + to({120, 472}) + "keyup ctrl sleep 0.3 " +
      to({136, 472}) + up());
  shot("edit_06_ctrl_switched");
  // Ctrl held to the release: a copy of the gate upward.
  act(down({352, 400}) + to({352, 420}) + "keydown ctrl sleep 0.3 " + to({352, 480}) + up() + "keyup ctrl");
  shot("edit_07_copied");
  // Ctrl+Z twice: the copy goes, and comes back.
  key("ctrl+z");
  shot("edit_08_undone");
  key("ctrl+z");
  shot("edit_09_undo_undone");
  // A text typed at an insertion point, a character taken back, Enter.
  click({500, 200});
  key("N O T E S BackSpace X Return Escape");
  shot("edit_10_text");
  // The gate copied into a second drawing's window.
  click({700, 200});
  click({352, 400});
  key("ctrl+c");
  open("second.gdf");
  click({300, 300});
  key("ctrl+v");
  shot("edit_11_pasted");
  key("ctrl+s");
  settle(800);
  key("ctrl+F4");
  settle(800);
  key("ctrl+s");
  settle(800);
  shot("edit_12_saved");
  matches_golden(dump_file(file("top.gdf")), "ged_edit_top");
  matches_golden(dump_file(file("second.gdf")), "ged_edit_second");
  // Opened again and saved under another folder: the same bytes.
  key("ctrl+F4");
  settle(800);
  fs::create_directories(file("again"));
  open("top.gdf");
  save_as("again/top.gdf");
  EXPECT_TRUE(qls_test::read_bytes(file("top.gdf")) == qls_test::read_bytes(file("again/top.gdf")))
      << "saved again, the drawing wrote other bytes";
}

}  // namespace
