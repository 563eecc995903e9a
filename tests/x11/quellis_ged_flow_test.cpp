// Whole flows of the Graphic Editor in the quellis program on a virtual X
// display, driven with xdotool: a schematic drawn from an empty sheet with
// the primitives of the installed library (entered through the Enter
// Symbol dialog, named, wired, saved) compiles to the logic of the same
// design in OHDL; a parameterised symbol entered through Edit
// Ports/Parameters keeps its value, and its bytes when saved again; the
// right button's menus on each kind of object; Sheet Size's automatic
// choice; the Symbol Editor's border drag and its undo; Source from the
// right button's menu on two pins, which reach the Timing Analyzer; Find
// Next's visit order and Search and Replace undone in one step to the same
// file; printing on 1, 4 and 9 pages with the page header to PDF, read back
// with poppler's tools, and a print cancelled after its second page, which
// leaves no PDF.  Screenshots of every step are kept in
// <build>/tests/quellis_ged_flow/.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "giow/tests/gio_fixtures.h"
#include "giow/tests/gio_orc_support.h"
#include "giow/tests/gio_test_support.h"
#include "snfgen.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_ged_app.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;

using x11_ged::kClientLeft;
using x11_ged::kClientTop;

// A symbol of a saved drawing: its name and its pin ends, in stub order.
struct Placed {
  std::string name;
  std::vector<gio_point> pins;
};

// The symbols of a drawing file, in record order.
std::vector<Placed> symbols_of(const std::string& path, char* sheet = nullptr) {
  std::vector<Placed> out;
  const ged_status status = gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    if (sheet != nullptr) *sheet = gio_db_get_sheet_name(h);
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
      Placed p{gio_sym_get_name(h, s), {}};
      for (gio_record_id k = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_PINSTUB); k != 0;
           k = gio_rec_next(h, GIO_PINSTUB, k))
        p.pins.push_back(gio_pinstub_get_abs_loc(h, k, s));
      out.push_back(p);
    }
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

class QuellisGedFlow : public x11_ged::GedApp {
 protected:
  QuellisGedFlow() : GedApp("quellis_ged_flow", "flow") {}
  // File > New, a Graphic Editor file, in a maximized window.
  void new_drawing() {
    key("alt+f n");
    ASSERT_TRUE(eventually([&] { return peer_->find("New") != 0; })) << "the New dialog";
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("New") == 0; }));
    maximize_when_not("Graphic Editor - ");
  }
  void open(const std::string& name, const std::string& editor = "Graphic Editor - ") {
    ASSERT_NO_FATAL_FAILURE(open_dialog(name));
    maximize_when_not(editor + name);
  }
  void save() {
    const auto before = fs::exists(current_) ? fs::last_write_time(current_) : fs::file_time_type{};
    key("ctrl+s");
    ASSERT_TRUE(eventually([&] { return fs::exists(current_) && fs::last_write_time(current_) != before; }))
        << current_;
    settle(300);
  }
  // The screen point of a drawing point; the view at one pixel a unit
  // with its top-left corner at the sheet's upper left.
  std::string at(gio_point p) const {
    return std::to_string(kClientLeft + p.x) + " " + std::to_string(kClientTop + sheet_height_ - p.y);
  }
  // Enter Symbol from a double click at a point of the empty sheet.
  void enter_symbol(gio_point p, const std::string& name) {
    act("mousemove " + at(p) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(eventually([&] { return peer_->find("Enter Symbol") != 0; })) << "the Enter Symbol dialog";
    ASSERT_EQ(xdotool("type --delay 20 " + name), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Enter Symbol") == 0; })) << name;
    settle();
  }
  // A drag with the left button, through a point beside the way.
  void drag(gio_point from, gio_point to) {
    const gio_point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    act("mousemove " + at(from) + " mousedown 1 sleep 0.2 mousemove " + at(mid) + " sleep 0.2 mousemove " +
        at(to) + " sleep 0.2 mouseup 1");
  }

  // Quits the program, answering its question with its default.
  void quit_program() {
    key("alt+F4");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
    key("Return");
    EXPECT_EQ(app_->waitExit(15000), 0);
  }

  std::string current_;
  // A new drawing's sheet (D), 154 grid units of 8 high.
  int sheet_height_ = 1232;
};

using x11_ged::built;
using x11_ged::copy_settings;

TEST_F(QuellisGedFlow, ASchematicFromAnEmptySheetWithTheLibraryPrimitivesCompiles) {
  start();
  new_drawing();
  key("ctrl+1 Home ctrl+Home");
  shot("new_0_empty");
  // Each symbol's upper-left corner goes to the insertion point.
  enter_symbol({80, 1056}, "INPUT");
  shot("new_1_input");
  enter_symbol({80, 896}, "INPUT");
  enter_symbol({320, 976}, "AND2");
  enter_symbol({560, 976}, "OUTPUT");
  shot("new_2_entered");
  save_as("top.gdf");
  current_ = file("top.gdf");
  // The symbols in the order entered, with their pin ends.
  const std::vector<Placed> placed = symbols_of(current_);
  std::vector<std::string> names;
  for (const Placed& p : placed) names.push_back(p.name);
  ASSERT_EQ(names, (std::vector<std::string>{"INPUT", "INPUT", "AND2", "OUTPUT"}));
  const Placed &a = placed[0], &b = placed[1], &g = placed[2], &y = placed[3];
  ASSERT_EQ(g.pins.size(), 3u);
  // The pins named: a double click on PIN_NAME selects it, the name typed
  // takes its place.
  auto name = [&](const Placed& pin, gio_point offset, const std::string& text) {
    act("mousemove " + at({pin.pins[0].x + offset.x, pin.pins[0].y + offset.y}) + " click --repeat 2 --delay 80 1");
    key(text + " Escape");
  };
  name(a, {-49, -17}, "a");
  name(b, {-49, -17}, "b");
  name(y, {55, -18}, "y");
  shot("new_3_named");
  // Wires from pin end to pin end: the first movement goes along the longer
  // side, so the corner lies at the far pin's height.
  drag(a.pins[0], g.pins[0]);
  drag(b.pins[0], g.pins[1]);
  drag(g.pins[2], y.pins[0]);
  shot("new_4_wired");
  save();
  shot("new_5_saved");

  qls_test::TempDir compile;
  qls_test::write_bytes(compile.file("top.gdf"), qls_test::read_bytes(current_));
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

// One object of each kind, on sheet B.
void draw_kinds(const std::string& path) {
  const ged_status status = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    gio_db_set_sheet_name(h, 'B');
    g2c_test::Sheet s(h);
    auto a = s.input("a", {40, 440});
    auto g = s.primitive("AND2", {320, 360}, {"2", "3"});
    s.subdesign("sub", {600, 440}, {"x"}, {"z"});
    s.connect(a, "PIN", g, "3");
    s.wire(g, "1", {520, s.port(g, "1").y}, "y");
    gio_test::add_text(h, {600, 200}, "NOTES");
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
}

// A popup menu as drawn with its upper-left corner at (x, y): its entries
// from the top, "on" an item in black, "off" a grayed one, ">" after an
// item that opens a submenu, "-" a separator.  Items are 20 rows high,
// separators 8, inside a one-pixel frame and a two-pixel margin.
std::string read_menu(const x11_test::Shot& s, int x, int y) {
  constexpr std::uint32_t kFrame = 0x000000, kInk = 0x000000;
  const std::uint32_t back = s.at(x + 3, y + 3);
  int right = x + 1, bottom = y + 1;
  while (right < s.w && s.at(right, y + 5) != kFrame) ++right;
  while (bottom < s.h && s.at(x + 5, bottom) != kFrame) ++bottom;
  std::string out;
  for (int top = y + 2; top + 8 <= bottom - 1;) {
    bool line = true;
    for (int i = x + 6; i < x + 30 && line; ++i) line = s.at(i, top + 4) != back && s.at(i, top + 4) != kInk;
    if (!out.empty()) out += "|";
    if (line) {
      out += "-";
      top += 8;
      continue;
    }
    bool black = false, grey = false, arrow = false;
    for (int j = top + 2; j < top + 18; ++j) {
      for (int i = x + 20; i < right - 16; ++i) {
        const std::uint32_t p = s.at(i, j);
        black = black || p == kInk;
        grey = grey || (p != back && p != kInk);
      }
      for (int i = right - 14; i < right - 6; ++i) arrow = arrow || s.at(i, j) != back;
    }
    out += black ? "on" : grey ? "off" : "?";
    if (arrow) out += ">";
    top += 20;
  }
  return out;
}

TEST_F(QuellisGedFlow, TheRightButtonMenuOfEachKindOfObject) {
  draw_kinds(file("kinds.gdf"));
  start();
  open("kinds.gdf");
  sheet_height_ = 616;
  key("ctrl+1 Home ctrl+Home");
  shot("menu_0_open");
  // The entries of each menu, in the order the editor builds them; nothing
  // is on the clipboard, so Paste is grayed throughout.
  const std::string object = "on|on|off|on|-|";
  const std::string rest = "-|on|off|-|on>|on>|-|on|on|on>";  // Find in Floorplan, Assign, Timing, flips
  struct Case {
    const char* name;
    gio_point at;
    std::string entries;
  } cases[] = {
      {"sheet", {700, 500}, "off|off|off|-|on|on|-|on>|on>|on>"},
      {"text", {615, 204}, "on|on|off|off|-|on|-|on>|on>|-|on>"},
      {"line", {200, 448}, object + "on|on|-|off|on|on|-|on>|-|on|on|on>"},
      {"primitive", {350, 397}, object + "on|-|on>|on>|-|on|on|on>"},
      {"pin", {70, 477}, object + "on|on|-|on|-|on>|on>|-|on|on|on>"},
      {"subdesign", {630, 477}, object + "on|-|on|-|on>|on>|-|on|on|on>"},
      {"node name", {391, 371}, "on|on|off|off|-|on|off|on|on|-|on>|on>|-|on>"},
  };
  for (const Case& c : cases) {
    act("mousemove " + at(c.at) + " click 3");
    const x11_test::Shot screen = DisplayTest::keep(std::string("menu_") + c.name + ".png", 500);
    EXPECT_EQ(read_menu(screen, kClientLeft + c.at.x, kClientTop + sheet_height_ - c.at.y), c.entries) << c.name;
    key("Escape");
    // An empty place clicked: nothing stays selected.
    act("mousemove " + at({700, 560}) + " click 1");
  }
  // With a copy on the clipboard, the sheet's menu offers Paste.
  act("mousemove " + at({350, 397}) + " click 1");
  key("ctrl+c");
  act("mousemove " + at({700, 560}) + " click 1");
  act("mousemove " + at({700, 500}) + " click 3");
  const x11_test::Shot screen = DisplayTest::keep("menu_sheet_paste.png", 500);
  EXPECT_EQ(read_menu(screen, kClientLeft + 700, kClientTop + sheet_height_ - 500), "off|off|on|-|on|on|-|on>|on>|on>");
  key("Escape");
  // A command of the menu reaches the editor: the gate's Flip Horizontal
  // (the eleventh entry, after five items and three separators), saved.
  const gio_point gate{350, 397};
  act("mousemove " + at(gate) + " click 3");
  const int flip_y = kClientTop + sheet_height_ - gate.y + 2 + 7 * 20 + 3 * 8 + 10;
  act("mousemove " + std::to_string(kClientLeft + gate.x + 40) + " " + std::to_string(flip_y) + " click 1");
  shot("menu_flipped");
  current_ = file("kinds.gdf");
  save();
  int orientation = -1;
  gio_test::read_file(GIO_GRAPHIC_EDITOR, current_, [&](gio_drawing_handle h) {
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s))
      if (std::string(gio_sym_get_name(h, s)) == "AND2") orientation = gio_sym_get_orientation(h, s);
  });
  EXPECT_NE(orientation, 0) << "the gate was not flipped";
  EXPECT_NE(orientation, -1) << "no gate in the saved drawing";
}

// Sheet Size, Automatic: a drawing 700 units wide and 400 high on sheet D
// fits sheet B, which the editor proposes and the file keeps.
TEST_F(QuellisGedFlow, SheetSizeAutomaticChoosesTheSmallestSheetThatHoldsTheDrawing) {
  const ged_status status =
      gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("wide.gdf"), [&](gio_drawing_handle h) {
        gio_db_set_sheet_name(h, 'D');
        g2c_test::Sheet s(h);
        s.line({40, 40}, {740, 40});
        s.line({40, 40}, {40, 440});
      });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  start();
  open("wide.gdf");
  current_ = file("wide.gdf");
  key("alt+f z");
  ASSERT_TRUE(eventually([&] { return peer_->find("Sheet Size") != 0; })) << "the Sheet Size dialog";
  shot("sheet_0_dialog");
  // The list's first entry, Automatic, then OK: the proposal is asked about.
  key("Tab Home");
  shot("sheet_1_automatic");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Graphic Editor Utilities") != 0; }))
      << "the proposal's box";
  shot("sheet_2_proposal");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Sheet Size") == 0; })) << "the dialog closed";
  shot("sheet_3_resized");
  save();
  char sheet = 0;
  symbols_of(current_, &sheet);
  EXPECT_EQ(sheet, 'B');
}

// The sheet size of a symbol file.
ged_size symbol_sheet_of(const std::string& path) {
  ged_size size{};
  const ged_status status = gio_test::read_file(
      GIO_SYMBOL_EDITOR, path, [&](gio_drawing_handle h) { gio_db_get_sheet_size(h, &size); });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return size;
}

// The box of the pure cyan pixels of the editor's client area: the
// Symbol Editor's sheet border (right and bottom exclusive).
RECT cyan_box(const x11_test::Shot& s) {
  RECT box{1 << 20, 1 << 20, -1, -1};
  for (int y = kClientTop; y < std::min(s.h, 560); ++y)
    for (int x = kClientLeft; x < std::min(s.w, 760); ++x) {
      const std::uint32_t p = s.at(x, y);
      if (((p >> 16) & 0xFF) > 60 || ((p >> 8) & 0xFF) < 150 || (p & 0xFF) < 150) continue;
      box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}

// The Symbol Editor's sheet border dragged to the right and down: Ctrl+Z
// gives the sheet back, on the screen and in the file's bytes; dragged
// again, the file keeps the new size.
TEST_F(QuellisGedFlow, ASymbolBorderDragSavesTheNewSizeAndCtrlZRestoresTheSheet) {
  const ged_status status =
      gio_test::write_new_file(GIO_SYMBOL_EDITOR, file("part.sym"), [&](gio_drawing_handle h) {
        gio_db_set_sheet_size(h, ged_size{320, 240});
        gio_test::add_line(h, GIO_HLINE, {80, 80}, {240, 80});
        gio_test::add_line(h, GIO_VLINE, {80, 80}, {80, 160});
      });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  start();
  open("part.sym", "Symbol Editor - ");
  key("ctrl+1");
  current_ = file("part.sym");
  ASSERT_NO_FATAL_FAILURE(save_as("border.sym"));
  current_ = file("border.sym");
  const std::string before = qls_test::read_file(current_);
  ASSERT_EQ(symbol_sheet_of(current_).width, 320);
  const x11_test::Shot open_view = DisplayTest::keep("border_0_open.png", 500);
  // One pixel a unit: the border is the sheet's size on the screen.
  const RECT border = cyan_box(open_view);
  ASSERT_EQ(border.right - border.left, 321) << border.left << " " << border.right;
  ASSERT_EQ(border.bottom - border.top, 241) << border.top << " " << border.bottom;
  // The lower right corner, pressed and dragged 64 right and 48 down.
  const int x = border.right - 1, y = border.bottom - 1;
  auto screen = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
  auto drag_corner = [&] {
    act("mousemove " + screen(x, y) + " mousedown 1 sleep 0.2 mousemove " + screen(x + 32, y + 24) +
        " sleep 0.2 mousemove " + screen(x + 64, y + 48) + " sleep 0.2 mouseup 1");
  };
  drag_corner();
  const RECT dragged_border = cyan_box(DisplayTest::keep("border_1_dragged.png", 500));
  EXPECT_EQ(dragged_border.right - dragged_border.left, 385) << "the sheet drawn at its new size";
  EXPECT_EQ(dragged_border.bottom - dragged_border.top, 289);
  // Ctrl+Z: the old sheet on the screen and in the file.
  key("ctrl+z");
  const RECT undone_border = cyan_box(DisplayTest::keep("border_2_undone.png", 500));
  EXPECT_EQ(undone_border.right - undone_border.left, 321) << "the sheet drawn at its old size";
  EXPECT_EQ(undone_border.bottom - undone_border.top, 241);
  save();
  const ged_size undone = symbol_sheet_of(current_);
  EXPECT_EQ(undone.width, 320);
  EXPECT_EQ(undone.height, 240);
  EXPECT_TRUE(qls_test::read_file(current_) == before) << "the undone drag saved other bytes";
  // Dragged again and saved: the file keeps the new size.
  drag_corner();
  shot("border_3_dragged_again");
  save();
  const ged_size dragged = symbol_sheet_of(current_);
  EXPECT_EQ(dragged.width, 384);
  EXPECT_EQ(dragged.height, 288);
}

// Two input pins of a compiled project (its netlist made here) selected, b first, and sent as
// sources from the right button's Timing Analysis menu: both reach the
// Timing Analyzer, which keeps them as delay matrix sources.
TEST_F(QuellisGedFlow, SourceOnTwoSymbolsPutsBothIntoTheTimingAnalyzer) {
  const ged_status status =
      gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("top.gdf"), [&](gio_drawing_handle h) {
        gio_db_set_sheet_name(h, 'B');
        g2c_test::Sheet s(h);
        x11_ged::place_gate(s, 600, true);
      });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  // The project's compiled netlist, for the analyzer.
  std::string error;
  ASSERT_TRUE(snfgen::write_snf("netlist timing\ninput a b\noutput y\nand y = a b delay 30\n", "netlist",
                                file("top.snf"), &error))
      << error;
  start();
  open("top.gdf");
  sheet_height_ = 616;
  key("ctrl+1 Home ctrl+Home");
  // b, then a with Shift.
  act("mousemove " + at({70, 317}) + " click 1");
  act("keydown shift mousemove " + at({70, 477}) + " click 1 keyup shift");
  shot("source_0_selected");
  // The pin's menu: four items and a separator, two pin items and a
  // separator, Find in Floorplan and a separator, Assign, then Timing
  // Analysis, whose first item is Source.
  const gio_point pin{70, 477};
  act("mousemove " + at(pin) + " click 3");
  const int timing_y = kClientTop + sheet_height_ - pin.y + 2 + 8 * 20 + 3 * 8 + 10;
  act("mousemove " + std::to_string(kClientLeft + pin.x + 40) + " " + std::to_string(timing_y));
  shot("source_1_menu");
  // The submenu opens beside the menu, 226 pixels wide, its first item level
  // with Timing Analysis.
  act("mousemove " + std::to_string(kClientLeft + pin.x + 226 + 40) + " " + std::to_string(timing_y));
  shot("source_2_submenu");
  act("click 1");
  settle(1500);
  shot("source_3_sent");
  // The analyzer opened minimised behind the editor; restored, its delay
  // matrix lists the sources.
  // A double click on its icon restores it, one on its caption then
  // maximises it.
  act("mousemove 100 537 click --repeat 2 --delay 80 1");
  settle(500);
  act("mousemove 220 108 click --repeat 2 --delay 80 1");
  settle(1000);
  const x11_test::Shot analyzer = DisplayTest::keep("source_4_analyzer.png", 300);
  // The restored window fills the frame: the first two source rows' labels
  // hold ink (the names), the third none.
  const auto ink = [&](int top) {
    int n = 0;
    for (int y = top; y < top + 20 && y < analyzer.h; ++y)
      for (int x = 72; x < 190 && x < analyzer.w; ++x) n += (analyzer.at(x, y) & 0xFFFFFF) < 0x404040 ? 1 : 0;
    return n;
  };
  EXPECT_GT(ink(163), 5) << "the first source row";
  EXPECT_GT(ink(187), 5) << "the second source row";
  EXPECT_EQ(ink(211), 0) << "two sources only";
  quit_program();
  const std::string acf = qls_test::read_file(file("top.acf"));
  const std::size_t at_a = acf.find("|a :\tDELAY_MATRIX_SOURCE;"), at_b = acf.find("|b :\tDELAY_MATRIX_SOURCE;");
  EXPECT_NE(at_a, std::string::npos) << acf;
  EXPECT_NE(at_b, std::string::npos) << acf;
}

// The texts a drawing file's symbols carry ("top: WIDTH=8"), in record
// order.
std::vector<std::string> symbol_texts_of(const std::string& path) {
  std::vector<std::string> out;
  const ged_status status = gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s))
      for (gio_record_type type : {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT})
        for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, s, type); t != 0; t = gio_rec_next(h, type, t))
          out.push_back(std::string(gio_sym_get_name(h, s)) + ": " + gio_text_get_text(h, type, t));
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

// The ports of a drawing file's symbols that are not used on their
// instance ("top: a[3..0]").
std::vector<std::string> unused_ports_of(const std::string& path) {
  std::vector<std::string> out;
  const ged_status status = gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s))
      for (gio_record_id k = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_PINSTUB); k != 0;
           k = gio_rec_next(h, GIO_PINSTUB, k))
        if (gio_sym_port_is_present(h, s, k) == 0)
          out.push_back(std::string(gio_sym_get_name(h, s)) + ": " +
                        gio_text_get_text(h, GIO_TEXT, gio_pinstub_get_text_rec_id(h, k)));
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

// The project's text design, with a parameter, gets its default symbol from
// the Text Editor; entered on a new sheet, the symbol opens Edit Ports/Parameters at
// once, and the value given there is kept in the instance's text.  Saved,
// reopened and saved again, the file keeps its bytes.
TEST_F(QuellisGedFlow, AParameterisedSymbolIsEnteredWithItsValueAndSavedAgainToTheSameBytes) {
  qls_test::write_file(file("top.tdf"),
                       "PARAMETERS (WIDTH = 4);\nSUBDESIGN top\n(\n  a[WIDTH-1..0] : INPUT;\n  y : OUTPUT;\n)\n"
                       "BEGIN\n  y = a[0];\nEND;\n");
  start();
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; }));
  settle(1000);
  shot("param_0_text");
  // Create Default Symbol shares its mnemonic with Save: the item is clicked.
  key("alt+f");
  shot("param_0_menu");
  act("mousemove 187 243 click 1");
  const bool made = eventually([&] { return fs::exists(file("top.sym")); }, 20000);
  ASSERT_TRUE(made) << "the default symbol";
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Compiler") != 0; }, 20000)) << "the compile's end";
  shot("param_1_compiled");
  key("Return");
  // The Compiler's window and the Text Editor's closed.
  key("ctrl+F4");
  key("ctrl+F4");
  new_drawing();
  key("ctrl+1 Home ctrl+Home");
  act("mousemove " + at({160, 1000}) + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(eventually([&] { return peer_->find("Enter Symbol") != 0; })) << "the Enter Symbol dialog";
  ASSERT_EQ(xdotool("type --delay 20 top"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Edit Ports/Parameters") != 0; })) << "Edit Ports/Parameters";
  settle();
  shot("param_2_dialog");
  // The parameter's name typed selects it in the list; its value, Change, OK.
  key("alt+n");
  ASSERT_EQ(xdotool("type --delay 20 WIDTH"), 0);
  key("alt+v");
  ASSERT_EQ(xdotool("type --delay 20 8"), 0);
  key("alt+h");
  shot("param_3_changed");
  // From Change past Clear to OK.
  key("Tab Tab Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Edit Ports/Parameters") == 0; })) << "the dialog closed";
  shot("param_4_entered");
  save_as("param.gdf");
  const std::vector<std::string> texts = symbol_texts_of(file("param.gdf"));
  bool valued = false;
  for (const std::string& t : texts)
    valued = valued || (t.find("top: ") == 0 && t.find("WIDTH=8") != std::string::npos);
  EXPECT_TRUE(valued) << ::testing::PrintToString(texts);
  // Alt+N went to the parameter's name: both ports stay used and drawn.
  EXPECT_EQ(unused_ports_of(file("param.gdf")), std::vector<std::string>{});
  const std::string first = qls_test::read_file(file("param.gdf"));
  key("ctrl+F4");
  open("param.gdf");
  shot("param_5_reopened");
  save_as("again.gdf");
  EXPECT_TRUE(qls_test::read_file(file("again.gdf")) == first) << "the reopened drawing saved other bytes";
}

// A word of a printed page and its box, in points from the page's top left.
struct Word {
  std::string text;
  double x0, y0, x1, y1;
};

// The words of each page of a PDF (pdftotext -bbox).
std::vector<std::vector<Word>> words_of(const std::string& pdf) {
  std::string html;
  EXPECT_EQ(qls_test::run_command("pdftotext -bbox '" + pdf + "' -", &html), 0);
  std::vector<std::vector<Word>> pages;
  auto number = [&](std::size_t from, const char* key) {
    const std::size_t at = html.find(key, from);
    return at == std::string::npos ? 0.0 : std::atof(html.c_str() + at + std::strlen(key));
  };
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) pages.emplace_back();
    if (html.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
    const std::size_t open = html.find('>', at), close = html.find("</word>", at);
    pages.back().push_back(Word{html.substr(open + 1, close - open - 1), number(at, "xMin=\""), number(at, "yMin=\""),
                                number(at, "xMax=\""), number(at, "yMax=\"")});
  }
  return pages;
}

// A page rasterised at 72 dots an inch (one pixel a point), grey.
struct Raster {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Whether anything is inked within `margin` points of the page's edges.
  bool inked_near_edge(int margin) const {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((y < margin || y >= h - margin || x < margin || x >= w - margin) && px[std::size_t(y) * w + x] < 128)
          return true;
    return false;
  }
  // Whether anything is inked inside a box.
  bool inked(const Word& b) const {
    for (int y = std::max(0, int(b.y0)); y < std::min(h, int(b.y1) + 1); ++y)
      for (int x = std::max(0, int(b.x0)); x < std::min(w, int(b.x1) + 1); ++x)
        if (px[std::size_t(y) * w + x] < 128) return true;
    return false;
  }
};

Raster raster(const std::string& pdf, int page, const std::string& scratch) {
  Raster r;
  const std::string base = scratch + "/page";
  EXPECT_EQ(qls_test::run_command("pdftoppm -gray -r 72 -singlefile -f " + std::to_string(page) + " -l " +
                                      std::to_string(page) + " '" + pdf + "' '" + base + "'",
                                  nullptr),
            0);
  const std::string pgm = qls_test::read_file(base + ".pgm");
  int max = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &r.w, &r.h, &max, &used) != 3) return r;
  r.px.assign(pgm.begin() + used + 1, pgm.end());
  if (r.px.size() < std::size_t(r.w) * r.h) r.w = r.h = 0;
  return r;
}

// A drawing on sheet A with a word near each corner and one in the middle,
// printed through File > Print with the page header on 1, 4 or 9 pages (the
// scale codes 3, 4 and 5 of the ini file); the corner words each page
// shows, in page order, and whether the page's header stands below its
// drawing.  Every word of the drawing listed is also inked where it lies.
class QuellisGedPrint : public QuellisGedFlow {
 public:
  struct Page {
    std::set<std::string> corners;
    bool header_below;
    bool operator==(const Page& o) const { return corners == o.corners && header_below == o.header_below; }
  };

 protected:
  std::vector<Page> print(int scale) {
    EXPECT_TRUE(x11_test::onPath("pdftotext") && x11_test::onPath("pdftoppm")) << "poppler-utils read the printout";
    const ged_status status =
        gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("pages.gdf"), [&](gio_drawing_handle h) {
          gio_db_set_sheet_name(h, 'A');
          gio_test::add_text(h, {40, 440}, "NORTHWEST");
          gio_test::add_text(h, {520, 440}, "NORTHEAST");
          gio_test::add_text(h, {40, 40}, "SOUTHWEST");
          gio_test::add_text(h, {520, 40}, "SOUTHEAST");
          gio_test::add_text(h, {280, 236}, "MIDDLE");
        });
    EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") +
                                                        "\n[Graphic Editor]\nPRINT_PAGE_HEADER=ON\nPRINT_SHEET_BORDER=ON\nPRINT_SCALE=" +
                                                        std::to_string(scale) + "\n");
    std::vector<Page> out;
    start();
    if (HasFatalFailure()) return out;
    open("pages.gdf");
    if (HasFatalFailure()) return out;
    key("ctrl+p");
    EXPECT_TRUE(eventually([&] { return peer_->find("Print Options") != 0; })) << "the Print Options dialog";
    shot("print_" + std::to_string(scale) + "_options");
    key("Return");
    std::string pdf;
    EXPECT_TRUE(eventually([&] {
      std::error_code ec;
      for (const auto& entry : fs::recursive_directory_iterator(tmp_.path(), ec))
        if (entry.path().extension() == ".pdf") pdf = entry.path().string();
      return !pdf.empty() && peer_->find("Print Options") == 0;
    }, 15000)) << "a PDF file";
    if (pdf.empty()) return out;
    settle(1000);
    std::error_code ec;
    fs::copy_file(pdf, x11_test::artifactDir("quellis_ged_flow") + "/printed_" + std::to_string(scale) + ".pdf",
                  fs::copy_options::overwrite_existing, ec);
    const std::vector<std::vector<Word>> pages = words_of(pdf);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const Raster r = raster(pdf, int(p + 1), tmp_.path());
      Page page{{}, false};
      double header = -1, drawing = -1;
      // Nothing is printed within an eighth of an inch of the paper's edge,
      // whatever fonts the machine has: on one page neither the sheet
      // border nor any word; on every page no word of the header (a piece of
      // several pages runs on past its cut edges, as its neighbours do).
      constexpr int kMargin = 9;
      if (pages.size() == 1) {
        EXPECT_FALSE(r.inked_near_edge(kMargin)) << "the page is inked at its edge";
      }
      for (const Word& w : pages[p]) {
        const bool in_header = w.text == "Page:" || w.text == "File:" || w.text == "Date:";
        if (pages.size() == 1 || in_header) {
          EXPECT_TRUE(w.x0 >= kMargin && w.y0 >= kMargin && w.x1 <= r.w - kMargin && w.y1 <= r.h - kMargin)
              << "page " << p + 1 << ": " << w.text << " at " << w.x0 << "," << w.y0 << " " << w.x1 << "," << w.y1;
        }
        if (w.text == "Page:") header = w.y0;
        if (w.text.find("WEST") != std::string::npos || w.text.find("EAST") != std::string::npos) {
          page.corners.insert(w.text);
          drawing = w.y0;
        }
        if (w.text == "MIDDLE" && scale != 4) {
          page.corners.insert(w.text);
          drawing = w.y0;
        }
      }
      for (const Word& w : pages[p]) {
        if (page.corners.count(w.text) != 0) {
          EXPECT_TRUE(r.inked(w)) << "page " << p + 1 << ": " << w.text << " is not inked where it lies";
        }
      }
      EXPECT_GE(header, 0) << "page " << p + 1 << " has no header";
      page.header_below = drawing >= 0 && header > drawing;
      out.push_back(page);
    }
    return out;
  }
};

// What the prints of 1, 4 and 9 pages must show.
void expect_one_page(const std::vector<QuellisGedPrint::Page>& pages) {
  const std::vector<QuellisGedPrint::Page> want = {{{"NORTHWEST", "NORTHEAST", "SOUTHWEST", "SOUTHEAST", "MIDDLE"}, false}};
  EXPECT_TRUE(pages == want) << pages.size() << " pages";
}

// Four pages: up the left column, down the right; the pages that lie
// against the paper's top edge have their header at the bottom.
void expect_four_pages(const std::vector<QuellisGedPrint::Page>& pages) {
  const std::vector<QuellisGedPrint::Page> want = {
      {{"SOUTHWEST"}, true}, {{"NORTHWEST"}, false}, {{"NORTHEAST"}, false}, {{"SOUTHEAST"}, true}};
  ASSERT_EQ(pages.size(), want.size());
  for (std::size_t p = 0; p < want.size(); ++p)
    EXPECT_TRUE(pages[p] == want[p]) << "page " << p + 1 << ": " << pages[p].corners.size() << " words, header "
                                     << (pages[p].header_below ? "below" : "above");
}

// Nine pages: up the left column, down the middle, up the right.
void expect_nine_pages(const std::vector<QuellisGedPrint::Page>& pages) {
  ASSERT_EQ(pages.size(), 9u);
  const std::map<std::size_t, std::string> word = {
      {0, "SOUTHWEST"}, {2, "NORTHWEST"}, {4, "MIDDLE"}, {6, "SOUTHEAST"}, {8, "NORTHEAST"}};
  for (std::size_t p = 0; p < 9; ++p) {
    const std::set<std::string> want = word.count(p) != 0 ? std::set<std::string>{word.at(p)} : std::set<std::string>{};
    EXPECT_EQ(pages[p].corners, want) << "page " << p + 1;
  }
  // Pages 1 and 7 lie against the top edge, their header below.
  EXPECT_TRUE(pages[0].header_below);
  EXPECT_TRUE(pages[6].header_below);
  EXPECT_FALSE(pages[2].header_below);
  EXPECT_FALSE(pages[8].header_below);
}

TEST_F(QuellisGedPrint, OnePage) { expect_one_page(print(3)); }
TEST_F(QuellisGedPrint, FourPages) { expect_four_pages(print(4)); }
TEST_F(QuellisGedPrint, NinePages) { expect_nine_pages(print(5)); }

// The same prints on a machine whose fonts answer the program's faces
// otherwise: a private font folder of the Debian fonts the machine has,
// with a configuration that gives each face another family (as a desktop's
// own choices do).  The layout and the words found stay as they were.
class QuellisGedPrintOtherFonts : public QuellisGedPrint {
 protected:
  void SetUp() override {
    QuellisGedPrint::SetUp();
    const std::string fonts = tmp_.file("fonts");
    fs::create_directory(fonts);
    std::error_code ec;
    int linked = 0;
    for (const char* from : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"})
      for (const auto& f : fs::directory_iterator(from, ec))
        if (f.path().extension() == ".ttf") {
          fs::create_symlink(f.path(), fonts + "/" + f.path().filename().string(), ec);
          linked += !ec;
        }
    ASSERT_GT(linked, 0) << "the Debian fonts (fonts-dejavu-core, fonts-liberation) are installed";
    auto swap = [](const char* face, const char* other) {
      return std::string("  <alias binding=\"strong\"><family>") + face + "</family><prefer><family>" + other +
             "</family></prefer></alias>\n";
    };
    const std::string conf = tmp_.file("fonts.conf");
    qls_test::write_file(conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" +
                                   fonts + "</dir>\n  <cachedir>" + tmp_.file("fontcache") + "</cachedir>\n" +
                                   swap("Liberation Sans", "DejaVu Sans") + swap("Liberation Mono", "DejaVu Sans Mono") +
                                   swap("DejaVu Sans Mono", "Liberation Serif") + swap("monospace", "DejaVu Serif") +
                                   swap("sans-serif", "Liberation Serif") + "</fontconfig>\n");
    const char* before = std::getenv("FONTCONFIG_FILE");
    had_ = before != nullptr;
    saved_ = had_ ? before : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  }
  void TearDown() override {
    if (had_) setenv("FONTCONFIG_FILE", saved_.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
    QuellisGedPrint::TearDown();
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(QuellisGedPrintOtherFonts, OnePage) { expect_one_page(print(3)); }
TEST_F(QuellisGedPrintOtherFonts, FourPages) { expect_four_pages(print(4)); }
TEST_F(QuellisGedPrintOtherFonts, NinePages) { expect_nine_pages(print(5)); }

// The pages a PDF file written so far holds.
int pages_in(const std::string& path) {
  const std::string pdf = qls_test::read_file(path);
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

// Nine pages printed and the job cancelled from the Printing box once the
// file being written holds two pages: no PDF is left, nor the file that was
// being written.
TEST_F(QuellisGedPrint, ACancelAfterPageTwoLeavesNoPdf) {
  const ged_status status =
      gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("pages.gdf"), [&](gio_drawing_handle h) {
        gio_db_set_sheet_name(h, 'A');
        // Filled circles over the whole sheet, so that each page takes a while
        // to draw and the cancel arrives before the last page even on a loaded
        // machine.
        for (int r = 40; r <= 230; r += 3) gio_test::add_circle(h, {308, 236}, r, 1);
      });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") +
                                                      "\n[Graphic Editor]\nPRINT_PAGE_HEADER=ON\nPRINT_SCALE=5\n");
  start();
  open("pages.gdf");
  key("ctrl+p");
  ASSERT_TRUE(eventually([&] { return peer_->find("Print Options") != 0; })) << "the Print Options dialog";
  ASSERT_EQ(xdotool("key Return"), 0);
  // The file being written: a hidden name beside the PDF.
  std::string writing;
  const auto started = std::chrono::steady_clock::now();
  auto find_writing = [&] {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_.path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 1 && name[0] == '.' && name.find(".pdf.") != std::string::npos) writing = entry.path().string();
    }
    return !writing.empty();
  };
  ASSERT_TRUE(eventually(find_writing, 15000)) << "no file being written";
  ASSERT_TRUE(eventually([&] { return pages_in(writing) >= 2; }, 30000)) << "two pages written";
  const double at_two = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const Window box = peer_->find("Printing");
  ASSERT_NE(box, 0u) << "the Printing box is gone before the cancel";
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(peer_->d(), box, &a));
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(peer_->d(), box, peer_->root(), 0, 0, &x, &y, &child);
  DisplayTest::keep("cancel_0_printing.png", 0);
  // The Cancel button: centred, in the lower part of the box.
  ASSERT_EQ(xdotool("mousemove " + std::to_string(x + a.width / 2) + " " + std::to_string(y + a.height * 3 / 4) +
                    " click 1"),
            0);
  // The pages written until the box closes: fewer than nine.
  int most = 0;
  ASSERT_TRUE(eventually([&] {
    if (fs::exists(writing)) most = std::max(most, pages_in(writing));
    return peer_->find("Printing") == 0;
  }, 30000)) << "the Printing box closed";
  EXPECT_LT(most, 9) << "the job ran to its end";
  settle(1000);
  shot("cancel_1_cancelled");
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(tmp_.path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".pdf") != std::string::npos || name.find(".PDF") != std::string::npos) left.push_back(name);
  }
  EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << (left.empty() ? "" : left[0])
                            << "; two pages after " << at_two << " s, at most " << most << " written";
}

}  // namespace

namespace {

// The texts of a drawing file with their start points ("KEY@40,500"),
// sorted.
std::vector<std::string> texts_of(const std::string& path) {
  std::vector<std::string> out;
  const ged_status status = gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) {
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    {
      const gio_point p = gio_text_get_start_point(h, GIO_TEXT, t);
      out.push_back(std::string(gio_text_get_text(h, GIO_TEXT, t)) + "@" + std::to_string(p.x) + "," +
                    std::to_string(p.y));
    }
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  std::sort(out.begin(), out.end());
  return out;
}

// Find Text and Find Next on a drawing with four texts of one word and one
// other, written in an order unlike the visit order; then Search and
// Replace with confirmation off, and Undo.
class QuellisGedFind : public QuellisGedFlow {
 protected:
  // The text points, in record order; the matches' visit order downwards
  // goes by rows from the top, each row from the left.
  const std::vector<gio_point> points_ = {{200, 300}, {400, 500}, {60, 400}, {40, 500}, {400, 300}};
  const std::vector<std::string> words_ = {"KEY", "KEY", "KEY", "KEY", "OTHER"};
  // The number of pixels that differ between two screenshots around a text.
  int changed(const x11_test::Shot& a, const x11_test::Shot& b, gio_point p) const {
    int n = 0;
    const int x0 = kClientLeft + p.x - 4, y0 = kClientTop + sheet_height_ - p.y;
    for (int y = std::max(0, y0 - 30); y < std::min(a.h, y0 + 30); ++y)
      for (int x = std::max(0, x0); x < std::min(a.w, x0 + 70); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
  }
  // The index of the one text whose look differs from the unselected
  // drawing's, -1 for none or several.
  int selected(const x11_test::Shot& base, const x11_test::Shot& now) const {
    int found = -1;
    for (std::size_t i = 0; i < points_.size(); ++i)
      if (changed(base, now, points_[i]) > 0) {
        if (found >= 0) return -2;
        found = int(i);
      }
    return found;
  }
};

TEST_F(QuellisGedFind, FindNextVisitsTheMatchesInOrderAndReplaceIsUndoneInOneStep) {
  const ged_status status =
      gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("find.gdf"), [&](gio_drawing_handle h) {
        gio_db_set_sheet_name(h, 'B');
        for (std::size_t i = 0; i < points_.size(); ++i) gio_test::add_text(h, points_[i], words_[i].c_str());
      });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  // The search's settings as a previous session left them: the word, its
  // replacement, confirmation off.
  qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") +
                                                      "\n[Search/Replace]\nFTEXT_SEARCH_FOR=KEY\n"
                                                      "FTEXT_REPLACE_WITH=NEW\nFTEXT_CONFIRM=OFF\n");
  start();
  open("find.gdf");
  sheet_height_ = 616;
  key("ctrl+1 Home ctrl+Home");
  // The drawing as the editor saves it, before any change.
  save_as("saved.gdf");
  current_ = file("saved.gdf");
  const std::vector<std::string> texts_before = texts_of(current_);
  const std::string bytes_before = qls_test::read_file(current_);
  ASSERT_EQ(texts_before.size(), points_.size());
  const x11_test::Shot base = DisplayTest::keep("find_0_open.png", 500);
  ASSERT_EQ(selected(base, base), -1);
  // Find Text shares its mnemonic with Find Node in Floorplan: the item is
  // clicked.
  key("alt+u");
  shot("find_1_menu");
  act("mousemove 450 55 click 1");
  ASSERT_TRUE(eventually([&] { return peer_->find("Find Text") != 0; })) << "the Find Text dialog";
  shot("find_2_dialog");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Find Text") == 0; }));
  // From the sheet's top left down: the rows at 500, 400 and 300, then
  // round again to the first.
  std::vector<int> visits;
  for (int step = 0; step < 5; ++step) {
    if (step > 0) key("ctrl+n");
    visits.push_back(selected(base, DisplayTest::keep("find_3_match_" + std::to_string(step) + ".png", 500)));
  }
  EXPECT_EQ(visits, (std::vector<int>{3, 1, 2, 0, 3}));
  // Every match replaced at once, the other text kept.
  key("alt+u r");
  ASSERT_TRUE(eventually([&] { return peer_->find("Search and Replace") != 0; })) << "the Search and Replace dialog";
  shot("find_4_replace");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Search and Replace") == 0; }));
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Graphic Editor Utilities") != 0; })) << "the pass's end";
  shot("find_5_replaced");
  key("Return");
  // Every match drawn anew, the other text as it was.
  const x11_test::Shot replaced = DisplayTest::keep("find_6_closed.png", 500);
  for (std::size_t i = 0; i < points_.size(); ++i)
    EXPECT_EQ(changed(base, replaced, points_[i]) > 0, words_[i] == "KEY") << "text " << i;
  // One undo step takes back the whole pass.
  key("ctrl+z");
  shot("find_7_undone");
  save();
  EXPECT_EQ(texts_of(current_), texts_before);
  // The texts came back in their places in the drawing's lists: the file
  // is the one saved before the pass, byte for byte.
  EXPECT_TRUE(qls_test::read_file(current_) == bytes_before) << "the undone pass saved other bytes";
}

}  // namespace
