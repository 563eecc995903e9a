// The Graphic Editor and the Symbol Editor in the quellis program on a
// virtual X display, driven with xdotool as a user drives them, on drawings
// written here by the drawing database (a schematic drawn with the
// extractor tests' sheet helpers, a symbol with every kind of object):
// the views at zoom levels 13, 12, 10 and 9 and after Fit against golden
// screenshots (tests/x11/golden; QLS_UPDATE_GOLDEN=1 rewrites them), the
// keys that move and zoom the view, one file in two windows, what saving
// writes and asks, the default symbol and include files, Edit Symbol and
// the hierarchy commands.  Screenshots are kept in <build>/tests/quellis_ged/.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "g2c_testsupport.h"
#include "gedw/obj/gedo.h"
#include "giow/tests/gio_fixtures.h"
#include "giow/tests/gio_test_support.h"
#include "orcgen.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

// --- Drawings ------------------------------------------------------------------------------------

template <class Draw>
void write_drawing(const std::string& path, int editor, Draw&& draw) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(editor, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    draw(h);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
}

// The project's top on a D sheet: three pins into three gates, two outputs,
// the sub-design "sub" whose file lies beside it, a labelled bus and a
// title block.
void draw_top(gio_drawing_handle h) {
  gio_db_set_sheet_name(h, 'D');
  g2c_test::Sheet s(h);
  auto a = s.input("a", {0, 0});
  auto b = s.input("b", {0, 400});
  auto c = s.input("c", {0, 800});
  auto and2 = s.primitive("AND2", {600, 0}, {"2", "3"});
  auto or2 = s.primitive("OR2", {600, 400}, {"2", "3"});
  auto y = s.output("y", {1200, 0});
  auto z = s.output("z", {1200, 400});
  auto sub = s.subdesign("sub", {1200, 800}, {"a", "b"}, {"y"});
  s.wire(a, "PIN", {560, 8}, "a");
  s.wire(b, "PIN", {560, 408}, "b");
  s.wire(c, "PIN", {1100, 808}, "c");
  s.connect(and2, "1", y, "PIN");
  s.connect(or2, "1", z, "PIN");
  s.wire(sub, "y", {1500, 808}, "w");
  s.label(s.line({100, 1100}, {900, 1100}, true), "d[3..0]");
  s.title({1600, 1100}, {{1, "TITLE"}, {20, "Gates"}, {21, "company"}, {22, "Ovanti"}});
}
void draw_sub(gio_drawing_handle h) {
  gio_db_set_sheet_name(h, 'A');
  g2c_test::Sheet s(h);
  g2c_test::fixture::gate(s);
}

// A symbol with every kind of object: pin stubs and their names, the body's
// lines of each direction, width and style, an arc, circles open and filled,
// texts of the four classes in both directions and on two lines; with
// `styled`, also texts in scalable faces.  Its name is "gate" whatever the
// file's.  The sheet is tall, so that the view can be zoomed out to level 9:
// the body at its foot, the other objects at its head.
void draw_symbol(gio_drawing_handle h, bool styled) {
  using namespace gio_test;
  build_symbol(h);
  gio_db_set_sheet_size(h, ged_size{256, 1000});
  const gio_record_id own = gio_sym_get_drawing_id(h);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, own, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    if (gio_text_get_attr_type(h, GIO_TEXT, t) == GIO_ATTR_SYMBOL_NAME) gio_text_set_text(h, GIO_TEXT, t, "gate");
  add_line(h, GIO_HLINE, {16, 800}, {96, 800}, 1);
  add_line(h, GIO_VLINE, {104, 696}, {104, 800}, 0, 3);
  add_line(h, GIO_DLINE, {16, 816}, {64, 848}, 0, 2);
  add_line(h, GIO_HLINE, {16, 856}, {96, 856}, 0, 4, 1, 1);
  add_arc(h, {80, 832}, 16, 0, 180, {96, 832}, {64, 832});
  add_circle(h, {24, 880}, 8, 0);
  add_circle(h, {56, 880}, 6, 1);
  add_text(h, {8, 904}, "class 0", 0, 0, 0);
  add_text(h, {8, 920}, "class 1", 0, 1, 0);
  add_text(h, {8, 936}, "class 2", 0, 2, 0);
  add_text(h, {8, 956}, "class 3", 0, 3, 0);
  add_text(h, {136, 800}, "upward", 0, 1, 1);
  add_text(h, {8, 980}, "two\nlines", 0, 1, 0);
  if (styled) {
    add_text(h, {168, 720}, "Styled", 0, 0, 0, "Arial,12");
    add_text(h, {168, 760}, "serif", 0, 0, 0, "Times New Roman,10");
  }
}

// A schematic drawn and then edited through the editors' object editing,
// each command closed as the editor closes it: a line ending on the middle
// of another (split, with a dot), a line continuing a line (merged into one),
// a dot toggled on a crossing, and a gate moved up with rubber bands from
// the gate it is wired to (a dogleg one grid step before the moved body).
void draw_edited(gio_drawing_handle h) {
  gio_db_set_sheet_name(h, 'A');
  g2c_test::Sheet s(h);
  s.line({48, 400}, {248, 400});
  s.line({48, 320}, {152, 320});
  s.line({296, 400}, {456, 400});
  s.line({376, 296}, {376, 456});
  const gio_record_id fixed = s.subdesign("from", {48, 96}, {}, {"y"});
  const gio_record_id moved = s.subdesign("to", {400, 96}, {"a"}, {});
  s.line(s.port(fixed, "y"), s.port(moved, "a"));
  ged_editor = GED_GRAPHIC;
  ged_db_id = h;
  ged_dsp_id_current = 0;
  ged_err_id_current = gio_db_get_err_id(h);
  ged_rub_flag = 1;
  ged_o_obj_init();
  ged_o_sym_update_max_net_id();
  ged_o_line_set_all_node_id();
  auto line = [](gio_point a, gio_point b) {
    ged_o_line_vh_enter_start(a, 7);
    if (ged_o_line_vh_enter_can_cont(b) == 1) ged_o_line_vh_enter_cont();
    if (ged_o_line_vh_enter_end() == 0) ged_o_line_merge(0);
    ged_o_trc_verify_text_assoc();
    ged_o_obj_save_last_command();
  };
  line({152, 456}, {152, 400});
  line({152, 320}, {248, 320});
  if (ged_o_line_toggle_cnt_dot({376, 400}, nullptr) == 1) ged_o_line_merge(0);
  ged_o_obj_save_last_command();
  ged_o_obj_select(GIO_SYMBOL, moved);
  ged_o_obj_move_start({400, 96}, 2);
  if (ged_o_obj_can_move({400, 160}, nullptr) == 1) ged_o_obj_move_cont();
  int attach = 1;
  if (ged_o_obj_move_end(&attach) == 0) {
    if (ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
    ged_o_trc_verify_text_assoc();
    ged_o_obj_save_last_command();
  }
  ged_o_rub_rel_init();
  ged_o_obj_clear_selections(0, 0);
  gio_rec_delete_list(h, GIO_SELECT);
  ged_o_obj_clean_up_undo();
  ged_db_id = 0;
  ged_err_id_current = 0;
}

// An older-format graphic drawing (version 1): a sheet and a gate of its
// own graphics with one instance.
void write_older(const std::string& path) {
  gio_test::bytes b;
  b.header("GDF", 1).u8(128).chars("old").u8(0).u8(136).u8(96);
  auto graphics = [&](int width, int height, std::vector<int> stream) {
    if (stream.size() % 2 != 0) stream.push_back(0);
    b.u8(112).u16(static_cast<int>(stream.size() / 2)).u16(width).u16(height);
    for (int v : stream) b.u8(v);
  };
  graphics(0, 0, {});
  b.u8(102).u16(2).u8(2);
  for (int i = 0; i < 125; ++i) b.u8(0);
  b.u8(119).u8('A').u16(0).u16(0);
  b.u8(88).u8(96);
  const std::string name = "gate";
  const int word = (2 << 3) | (1 << 7) | (1 << 8) | (GIO_ATTR_COMPONENT_NAME << 9);
  b.u8(80).u8(static_cast<int>(name.size())).u16(4).u16(4).u16(0).u16(0).u16(word).chars(name);
  graphics(40, 24, {2, 0, 0, 3});
  b.u8(104).u8(0).s16(300).s16(200).u16(7).u16(1);
  b.write(path);
}

int symbols_in(const std::string& path) {
  int n = -1;
  ged_catch_point point;
  ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
    n = gio_test::count(h, GIO_SYMBOL);
    gio_db_delete_instance(h, false);
  });
  return n;
}

// A generated file without its "Created:" line.
std::string without_creation_time(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.find("Created:") == std::string::npos) kept += line + "\n";
  return kept;
}

// --- Screenshots ----------------------------------------------------------------------------------

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
}

Shot crop(const Shot& s, const Box& b) { return x11_test::crop(s, b.left, b.top, b.right, b.bottom); }

int differing(const Shot& a, const Shot& b) {
  if (a.w != b.w || a.h != b.h) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

// The box around the pixels where two shots of one size differ.
Box difference_box(const Shot& a, const Shot& b) {
  Box box{a.w, a.h, 0, 0};
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// The rows by which `after` shows `before` moved up (positive) or the columns
// by which it shows it moved left; 0 when it is not such a shift.
int shift(const Shot& before, const Shot& after, bool vertical) {
  const int extent = vertical ? before.h : before.w;
  for (int d = 1; d < extent - 8; ++d) {
    bool same = true;
    int inked = 0;
    for (int y = 0; y < before.h && same; ++y)
      for (int x = 0; x < before.w && same; ++x) {
        const int sx = vertical ? x : x + d, sy = vertical ? y + d : y;
        if (sx >= before.w || sy >= before.h) continue;
        same = after.at(x, y) == before.at(sx, sy);
        inked += before.at(sx, sy) != 0xFFFFFFu;
      }
    if (same && inked > 20) return d;
  }
  return 0;
}

// --- The program ----------------------------------------------------------------------------------

// Screen places of the program at its first placement: the editor window
// where the MDI client puts its first child, and its maximize button.
constexpr int kMaximizeX = 567, kMaximizeY = 84;
// The maximized editor window: its client area, and with its scroll bars.
constexpr Box kClient{35, 71, 748, 536};
constexpr Box kView{35, 71, 764, 552};
// The middle of the first window's entry in the Window menu.
constexpr int kFirstWindowEntry = 163;
constexpr int kMenuLeft = 550;

class QuellisEditors : public x11_test::DisplayTest {
 protected:
  QuellisEditors() : DisplayTest("quellis_ged") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    dir_ = tmp_.file("gates");
    fs::create_directories(dir_);
    write_drawing(file("top.gdf"), GIO_GRAPHIC_EDITOR, draw_top);
    write_drawing(file("sub.gdf"), GIO_GRAPHIC_EDITOR, draw_sub);
    write_drawing(file("edited.gdf"), GIO_GRAPHIC_EDITOR, draw_edited);
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") + "\n");
  }
  void TearDown() override {
    DisplayTest::TearDown();
    gedutil_qls_exit();
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  // The program, its frame shown and the project's loading box gone.
  void start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_NE(startedFrame(file("top")), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The frame's title: "Quellis - <project> - [<the active window's title>]"
  // once the editor windows are maximized.
  std::string frame_title() {
    std::string found;
    peer_->each_shown([&](Window, const std::string& title) {
      if (title.rfind("Quellis - " + file("top"), 0) == 0) found = title;
      return found.empty();
    });
    return found;
  }
  bool active_is(const std::string& title, int ms = 10000) {
    return eventually([&] { return frame_title().find("[" + title + "]") != std::string::npos; }, ms);
  }
  // Opens a file from File > Open, in a maximized window.
  void open(const std::string& name, const std::string& title) {
    ASSERT_EQ(xdotool("key ctrl+o"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file(name)), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    // A window opens maximized after a maximized one; the first is maximized
    // with its caption's button.
    if (!eventually([&] { return frame_title().find(" - [") != std::string::npos; }, 2000))
      ASSERT_EQ(xdotool("mousemove " + std::to_string(kMaximizeX) + " " + std::to_string(kMaximizeY) + " click 1"), 0);
    ASSERT_TRUE(active_is(title)) << frame_title();
    settle();
  }
  void settle(int ms = 500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 80 " + keys), 0);
    settle();
  }
  // File > Save As to a file of the project's directory.
  void save_as(const std::string& name) {
    key("alt+f a");
    ASSERT_TRUE(eventually([&] { return peer_->find("Save As") != 0; })) << "the Save As dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file(name)), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Save As") == 0; }));
    ASSERT_TRUE(eventually([&] { return fs::exists(file(name)); })) << name;
    settle();
  }
  // A box of the program's, answered with the keys; false when none came.
  bool answer_box(const std::string& keys, const std::string& screenshot) {
    Window box = 0;
    if (!eventually([&] { return (box = any_box()) != 0; }, 10000)) return false;
    DisplayTest::keep(screenshot, 300);
    EXPECT_EQ(xdotool("key " + keys), 0);
    return eventually([&] { return any_box() != box; });
  }
  // A message box: a shown top-level window of the program's other than its
  // frame and its dialogs ("Quellis - Graphic Editor Utilities" for the
  // editors' own messages).
  // A box closed while the windows are read is passed over.
  Window any_box() {
    Window found = 0;
    peer_->each_shown([&](Window w, const std::string& title) {
      if (title.rfind("Quellis", 0) == 0 && title.rfind("Quellis - " + file("top"), 0) != 0 &&
          title.rfind("Quellis Manager - ", 0) != 0)
        found = w;
      return found == 0;
    });
    return found;
  }
  // The windows the Window menu lists: the inked rows under its separator,
  // down to the popup's lower edge.
  int windows_listed() {
    key("alt+w");
    const Shot menu = DisplayTest::keep("window_menu.png", 300);
    key("Escape Escape");
    int bottom = kFirstWindowEntry;
    while (bottom < menu.h && menu.at(kMenuLeft, bottom) == 0xC0C0C0u) ++bottom;
    int n = 0;
    for (int middle = kFirstWindowEntry; middle + 6 < bottom; middle += 20) {
      bool inked = false;
      for (int y = middle - 6; y < middle + 6 && !inked; ++y)
        for (int x = kMenuLeft + 20; x < kMenuLeft + 200 && !inked; ++x) inked = menu.at(x, y) == 0;
      if (inked) ++n;
    }
    return n;
  }
  bool no_box(int ms = 1500) { return !eventually([&] { return any_box() != 0; }, ms); }

  // The editor's view: the maximized window's client area and its scroll
  // bars, kept as <name>_screen.png.
  Shot view(const std::string& name) { return crop(DisplayTest::keep(name + "_screen.png", 600), kView); }
  // Where the scroll bars' thumbs begin along their troughs (a view shot).
  static int thumb(const Shot& v, bool vertical) {
    if (vertical) {
      for (int y = 17; y < kClient.bottom - kClient.top - 17; ++y)
        if (v.at(kClient.right - kClient.left + 8, y) == 0) return y;
    } else {
      for (int x = 17; x < kClient.right - kClient.left - 17; ++x)
        if (v.at(x, kClient.bottom - kClient.top + 8) == 0) return x;
    }
    return -1;
  }
  void matches_golden(const Shot& v, const std::string& name) {
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) ASSERT_TRUE(x11_test::writePng(golden, v));
    const Shot expected = x11_test::readPng(golden);
    keepShot(v, name + ".png");
    EXPECT_EQ(differing(v, expected), 0) << name << " differs from " << golden;
  }

  qls_test::TempDir tmp_;
  std::string dir_;
};

// The schematic at zoom levels 12, 13, 10 and 9 and fitted into the window,
// and the keys that page through it: PgDn and PgUp, Ctrl+PgDn, Home and End,
// Ctrl+1 (normal size), Ctrl+2 (largest) and Ctrl+W (fit).
TEST_F(QuellisEditors, TheSchematicAtEachZoomAndTheKeysThatMoveIt) {
  start();
  open("top.gdf", "Graphic Editor - top.gdf");
  const Shot normal = view("top_12");
  matches_golden(normal, "ged_top_12");
  const int top = thumb(normal, true), left = thumb(normal, false);
  ASSERT_GT(top, 0) << "a vertical scroll bar";
  ASSERT_GT(left, 0) << "a horizontal scroll bar";

  key("Next");
  const Shot down = view("top_pgdn");
  EXPECT_GT(thumb(down, true), top) << "PgDn went down a page";
  EXPECT_EQ(thumb(down, false), left);
  key("Prior");
  EXPECT_EQ(differing(view("top_pgup"), normal), 0) << "PgUp came back";

  key("ctrl+Next");
  const Shot right = view("top_ctrl_pgdn");
  EXPECT_GT(thumb(right, false), left) << "Ctrl+PgDn went right a page";
  EXPECT_EQ(thumb(right, true), top);
  key("End");
  const Shot end = view("top_end");
  EXPECT_GT(thumb(end, false), thumb(right, false)) << "End went to the right edge";
  key("Home");
  EXPECT_EQ(differing(view("top_home"), normal), 0) << "Home went back to the left edge";

  key("ctrl+2");
  matches_golden(view("top_13"), "ged_top_13");
  key("ctrl+1");
  const Shot back = view("top_ctrl1");
  EXPECT_EQ(thumb(back, true), thumb(normal, true)) << "normal size again";
  for (const char* level : {"11", "10", "9"}) {
    key("alt+v o");
    if (std::string(level) != "11") matches_golden(view(std::string("top_") + level), std::string("ged_top_") + level);
  }
  key("ctrl+w");
  matches_golden(view("top_fit"), "ged_top_fit");
}

// The symbol with every kind of object at zoom levels 12, 13, 10 and 9 and
// fitted, against the goldens of the same symbol without its texts in
// scalable faces, which are compared by the boxes they take.
TEST_F(QuellisEditors, TheSymbolWithEveryKindOfObject) {
  fs::create_directories(file("plain"));
  write_drawing(file("plain/gate.sym"), GIO_SYMBOL_EDITOR, [](gio_drawing_handle h) { draw_symbol(h, false); });
  write_drawing(file("gate.sym"), GIO_SYMBOL_EDITOR, [](gio_drawing_handle h) { draw_symbol(h, true); });
  start();
  struct Step {
    std::vector<std::string> keys;
    const char* name;
  };
  const std::vector<Step> steps = {
      {{}, "12"}, {{"ctrl+2"}, "13"}, {{"ctrl+1", "alt+v o", "alt+v o"}, "10"}, {{"alt+v o"}, "9"}, {{"ctrl+w"}, "fit"}};
  std::vector<Shot> plain, styled;
  open("plain/gate.sym", "Symbol Editor - gate.sym");
  for (const Step& s : steps) {
    for (const std::string& k : s.keys) key(k);
    plain.push_back(view(std::string("plain_") + s.name));
    matches_golden(plain.back(), std::string("ged_symbol_") + s.name);
  }
  key("ctrl+F4");
  open("gate.sym", "Symbol Editor - gate.sym");
  for (const Step& s : steps) {
    for (const std::string& k : s.keys) key(k);
    styled.push_back(view(std::string("styled_") + s.name));
  }
  // The styled texts' boxes, one line per view; below level 10 no text is
  // drawn, and the two views are the same.
  std::ostringstream boxes;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const Box b = difference_box(plain[i], styled[i]);
    boxes << steps[i].name << " ";
    if (b.empty()) boxes << "none\n";
    else boxes << b << "\n";
  }
  const std::string golden = qls_test::source_dir() + "/tests/x11/golden/ged_symbol_styled.txt";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, boxes.str());
  EXPECT_EQ(boxes.str(), qls_test::read_file(golden));
}
// One file in two windows is one drawing: the second window shows what the
// first holds, not the file as it is on disk now; closing one keeps the
// drawing for the other; a Save As from one leaves the other on the old file.
TEST_F(QuellisEditors, OneFileInTwoWindowsIsOneDrawing) {
  const int symbols = symbols_in(file("top.gdf"));
  ASSERT_GT(symbols, 5);
  start();
  open("top.gdf", "Graphic Editor - top.gdf");
  const Shot first = view("first_window");
  EXPECT_EQ(windows_listed(), 1);
  // The file changes on disk: now it holds the sub-design's drawing.
  fs::copy_file(file("sub.gdf"), file("top.gdf"), fs::copy_options::overwrite_existing);
  key("alt+w n");
  EXPECT_EQ(windows_listed(), 2);
  EXPECT_EQ(differing(view("second_window"), first), 0) << "the second window shows the drawing in memory";
  key("ctrl+F4");
  EXPECT_EQ(windows_listed(), 1);
  EXPECT_EQ(differing(view("first_again"), first), 0);
  key("alt+w n");
  EXPECT_EQ(windows_listed(), 2);
  EXPECT_EQ(differing(view("third_window"), first), 0) << "closing a window kept the drawing";
  // Save As from this window: it goes on under the new name, the other
  // stays on the old one.
  key("alt+f a");
  ASSERT_TRUE(eventually([&] { return peer_->find("Save As") != 0; })) << "the Save As dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("copy.gdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Save As") == 0; }));
  ASSERT_TRUE(active_is("Graphic Editor - copy.gdf")) << frame_title();
  EXPECT_TRUE(eventually([&] { return fs::exists(file("copy.gdf")); }));
  EXPECT_EQ(symbols_in(file("copy.gdf")), symbols) << "the drawing in memory was written, not the file on disk";
  key("ctrl+F6");
  EXPECT_TRUE(active_is("Graphic Editor - top.gdf")) << frame_title();
  EXPECT_EQ(differing(view("old_window"), first), 0);
  EXPECT_EQ(windows_listed(), 2);
}
// What saving writes: an unchanged drawing is not written; a Save As,
// reopened and saved as again, gives the same bytes (the clock pinned).
TEST_F(QuellisEditors, SavingUnchangedWritesNothingAndSaveAsAgainTheSameBytes) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  fs::last_write_time(file("top.gdf"), fs::last_write_time(file("top.gdf")) - std::chrono::hours(1));
  const auto top_time = fs::last_write_time(file("top.gdf"));
  start();
  unsetenv("SOURCE_DATE_EPOCH");

  open("top.gdf", "Graphic Editor - top.gdf");
  key("ctrl+s");
  EXPECT_TRUE(no_box()) << "nothing to ask";
  EXPECT_EQ(fs::last_write_time(file("top.gdf")), top_time) << "an unchanged drawing is not written";

  fs::create_directories(file("one"));
  fs::create_directories(file("two"));
  save_as("one/top.gdf");
  ASSERT_TRUE(active_is("Graphic Editor - top.gdf"));
  key("ctrl+F4");
  open("one/top.gdf", "Graphic Editor - top.gdf");
  save_as("two/top.gdf");
  const std::string once = qls_test::read_file(file("one/top.gdf")), twice = qls_test::read_file(file("two/top.gdf"));
  ASSERT_FALSE(once.empty());
  EXPECT_TRUE(once == twice) << "the second Save As wrote other bytes";
  key("ctrl+F4");
}

// What saving asks: a file of the older format opens changed, and Save asks
// Q-48-11 and then Q-48-22 before writing it in the current format; an
// OrCAD schematic likewise after Q-48-20, and it stays a schematic.
TEST_F(QuellisEditors, OlderFilesAskBeforeTheyAreSaved) {
  write_older(file("old.gdf"));
  std::string error;
  ASSERT_TRUE(orcgen::write_files("schematic t.sch 16\nwire 100 100 300 100\ntext 50 300 h a note\n", dir_, &error))
      << error;
  for (const char* name : {"old.gdf", "t.sch"})
    fs::last_write_time(file(name), fs::last_write_time(file(name)) - std::chrono::hours(1));
  start();

  struct Older {
    const char* file;
    int questions;     // asked before the write, each answered OK
    const char* head;  // the file's first bytes afterwards
  } older[] = {{"old.gdf", 2, nullptr}, {"t.sch", 3, "Schematic FILE"}};
  for (const Older& o : older) {
    SCOPED_TRACE(o.file);
    const auto before = fs::last_write_time(file(o.file));
    open(o.file, std::string("Graphic Editor - ") + o.file);
    // Cancel on the first question leaves the file as it was.
    key("ctrl+s");
    ASSERT_TRUE(answer_box("Escape", std::string(o.file) + "_cancelled.png"));
    EXPECT_TRUE(no_box());
    EXPECT_EQ(fs::last_write_time(file(o.file)), before);
    key("ctrl+s");
    for (int q = 0; q < o.questions; ++q)
      ASSERT_TRUE(answer_box("Return", std::string(o.file) + "_question" + std::to_string(q + 1) + ".png")) << q;
    EXPECT_TRUE(no_box()) << "no more questions";
    ASSERT_TRUE(eventually([&] { return fs::last_write_time(file(o.file)) != before; })) << "written";
    const std::string written = qls_test::read_file(file(o.file));
    if (o.head != nullptr) {
      EXPECT_EQ(written.substr(0, std::strlen(o.head)), o.head);
    } else {
      int id = 0, type = 0, version = 0;
      EXPECT_EQ(gio_db_get_info(file(o.file).c_str(), &id, &type, &version), GED_ST_NONE);
      EXPECT_EQ(version, 6);
    }
    // Saved, it is unchanged: another Save writes nothing (a schematic's
    // name still asks Q-48-20 first).
    const auto written_at = fs::last_write_time(file(o.file));
    key("ctrl+s");
    if (o.head != nullptr) EXPECT_TRUE(answer_box("Return", std::string(o.file) + "_again.png"));
    EXPECT_TRUE(no_box());
    EXPECT_EQ(fs::last_write_time(file(o.file)), written_at);
    key("ctrl+F4");
  }
}
// File > Create Default Symbol and Create Default Include File write the
// .sym and the .inc; again, each asks C-48-12, and Cancel (the default) keeps
// the file, OK writes it anew; Edit Symbol opens the symbol in the Symbol
// Editor; Hierarchy Project Top opens the project's top.
TEST_F(QuellisEditors, DerivedFilesEditSymbolAndTheHierarchy) {
  start();
  open("top.gdf", "Graphic Editor - top.gdf");
  struct Derived {
    const char* keys;
    const char* file;
  } derived[] = {{"alt+f b", "top.sym"}, {"alt+f f", "top.inc"}};
  for (const Derived& d : derived) {
    SCOPED_TRACE(d.file);
    key(d.keys);
    ASSERT_TRUE(eventually([&] { return fs::exists(file(d.file)); })) << "written";
    EXPECT_TRUE(no_box()) << "a new file is written without a question";
    const std::string made = qls_test::read_file(file(d.file));
    qls_test::write_file(file(d.file), "kept");
    key(d.keys);
    ASSERT_TRUE(answer_box("Return", std::string(d.file) + "_again.png")) << "C-48-12";
    EXPECT_TRUE(no_box());
    EXPECT_EQ(qls_test::read_file(file(d.file)), "kept") << "Cancel kept the file";
    key(d.keys);
    ASSERT_TRUE(answer_box("Left space", std::string(d.file) + "_replaced.png"));
    EXPECT_TRUE(no_box());
    EXPECT_TRUE(eventually([&] { return without_creation_time(qls_test::read_file(file(d.file))) == without_creation_time(made); }))
        << "OK wrote it anew";
  }

  // Edit Symbol: the symbol just made, in the Symbol Editor.
  key("alt+f e");
  ASSERT_TRUE(active_is("Symbol Editor - top.sym")) << frame_title();
  key("ctrl+F4");
  ASSERT_TRUE(active_is("Graphic Editor - top.gdf")) << frame_title();

  key("ctrl+F4");

  // From a design opened on its own, the project's top is opened by
  // Hierarchy Project Top.  (Hierarchy Up and Top need a window opened below
  // its parent: the next test opens one from the Hierarchy Display.)
  open("sub.gdf", "Graphic Editor - sub.gdf");
  key("alt+f t");
  ASSERT_TRUE(active_is("Graphic Editor - top.gdf")) << frame_title();
  EXPECT_EQ(windows_listed(), 2);
}

// A sub-design opened below its parent from the Hierarchy Display (its node
// selected, File > Open Editors): in its window Hierarchy Up shows the
// parent's window again and, with that closed, Hierarchy Top opens the
// top's file.
TEST_F(QuellisEditors, HierarchyUpAndTopFromASubDesignOpenedBelowItsParent) {
  start();
  open("top.gdf", "Graphic Editor - top.gdf");
  key("alt+q h");
  ASSERT_TRUE(active_is("Hierarchy Display", 10000)) << frame_title();
  settle(800);
  // A click on sub's file icon, to the right of the top's, selects it.
  ASSERT_EQ(xdotool("mousemove 209 82 click 1"), 0);
  settle();
  DisplayTest::keep("hierarchy_selected.png", 300);
  key("alt+f e");
  ASSERT_TRUE(active_is("Graphic Editor - sub.gdf")) << frame_title();
  key("alt+f u");
  EXPECT_TRUE(active_is("Graphic Editor - top.gdf")) << "Up: the parent's window; " << frame_title();
  // With the parent's window closed, Hierarchy Top opens the top's file.
  key("ctrl+F4");
  for (int i = 0; i < 2 && !active_is("Graphic Editor - sub.gdf", 1000); ++i) key("ctrl+F6");
  ASSERT_TRUE(active_is("Graphic Editor - sub.gdf")) << frame_title();
  key("alt+f h");
  EXPECT_TRUE(active_is("Graphic Editor - top.gdf")) << "Top: the top's file opened again; " << frame_title();
}

// A drawing edited by object editing, as the Graphic Editor shows it: the
// split line's dot, the merged line, the toggled crossing's dot and the
// dogleg of the moved gate's wire.
TEST_F(QuellisEditors, AnEditedDrawingShowsItsDotsMergesAndDoglegs) {
  start();
  open("edited.gdf", "Graphic Editor - edited.gdf");
  matches_golden(view("edited_12"), "ged_edited_12");
}

}  // namespace
