// Editing a drawing in a headless editor window: a small drawing written by
// the drawing database's own writer (two gates, a bus pin, lines, texts),
// opened at one pixel a unit, and presses, moves and releases given at
// drawing coordinates.
#pragma once

#include <string>

#include "clpw/clp.h"
#include "gedc_fixture.h"
#include "giow/tests/gio_test_support.h"
#include "mw/mw_win.h"

namespace gedc_test {

// Where the fixture drawing has its records.
namespace at {
inline constexpr gio_point kGate{200, 400};            // AND2: pins A (0,16), Y (64,24)
inline constexpr gio_point kReg{600, 400};             // REG: pins d[3..0] (0,16), q (64,16)
inline constexpr gio_point kWireA{96, 200};            // a horizontal wire 96..296 at y 200
inline constexpr gio_point kWireB{296, 200};
inline constexpr gio_point kShortA{96, 560};           // a horizontal wire 8 units long
inline constexpr gio_point kShortB{104, 560};
inline constexpr gio_point kMidA{96, 584};             // a horizontal wire 16 units long
inline constexpr gio_point kMidB{112, 584};
inline constexpr gio_point kText{400, 300};            // free text "HELLO"
inline constexpr gio_point kTurned{480, 240};          // free text "TURNED", rotated
inline constexpr gio_point kEmpty{720, 520};           // nothing there
}  // namespace at

inline std::string write_edit_drawing(const std::string& path) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'B');
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         at::kGate, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_symbol(h, "REG", {64, 48},
                         {{"d[3..0]", GIO_ATTR_INPUT, {0, 16}}, {"q", GIO_ATTR_OUTPUT, {64, 16}}}, at::kReg, 0,
                         GIO_ATTR_COMPONENT_NAME);
    gio_test::add_line(h, GIO_HLINE, at::kWireA, at::kWireB);
    gio_test::add_line(h, GIO_HLINE, at::kShortA, at::kShortB);
    gio_test::add_line(h, GIO_HLINE, at::kMidA, at::kMidB);
    gio_test::add_text(h, at::kText, "HELLO");
    gio_test::add_text(h, at::kTurned, "TURNED", 0, 0, 1);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Editing : public Editors {
 protected:
  void SetUp() override {
    Editors::SetUp();
    // The shell's menu bar of the Graphic Editor (its product menu first), and
    // its clipboard formats.
    HMENU bar = LoadMenu(MwModuleInstance("ged"), "qlsmenu");
    InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "&Quellis");
    SetMenu(frame_, bar);
    clp_qls_init(frame_, shell.client, MwModuleInstance("clp"));
    w_ = open(GED_GRAPHIC, write_edit_drawing(dir_.file("edit.gdf")));
    view(gio_point{400, 370});
    take_boxes();
  }

  // One pixel a unit, centred on a point.
  void view(gio_point centre) {
    command(w_, GED_CMD_NORMAL);
    ged_d_map_center_view(display(w_), &centre);
    pump();
  }
  gio_drawing_handle db() { return drawing(w_); }
  LPARAM lp(gio_point p) {
    POINT d{};
    ged_d_map_log_to_phy_point(display(w_), p, &d);
    return static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(d.x), static_cast<WORD>(d.y)));
  }
  // The pointer at a point, as a plain move would leave it.
  void point_at(gio_point p) { ged_d_map_set_pointer(display(w_), lp(p), GED_POINTER_PLAIN); }
  void press(gio_point p) { SendMessage(w_, WM_LBUTTONDOWN, MK_LBUTTON, lp(p)); }
  void move(gio_point p) { SendMessage(w_, WM_MOUSEMOVE, MK_LBUTTON, lp(p)); }
  void release(gio_point p) {
    SendMessage(w_, WM_LBUTTONUP, 0, lp(p));
    pump();
  }
  void click(gio_point p) {
    press(p);
    release(p);
  }
  void drag(gio_point from, gio_point to) {
    press(from);
    move(gio_point{(from.x + to.x) / 2, (from.y + to.y) / 2});
    move(to);
    release(to);
  }
  void key(int vk, bool down) {
    MwInputKey(vk, down);
    pump();
  }
  void key_up(WPARAM vk) {
    SendMessage(w_, WM_KEYUP, vk, 0);
    pump();
  }
  void type(const std::string& text) {
    for (char c : text) SendMessage(w_, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    pump();
  }
  int kind() { return gio_db_get_ins_sel_point(db(), nullptr); }
  int selected() { return gio_test::count(db(), GIO_SELECT); }

  // The horizontal lines of the drawing as "x1,y1-x2,y2 wN" (visible ones).
  std::vector<std::string> hlines() {
    std::vector<std::string> out;
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE})
      for (gio_record_id id = gio_rec_first(db(), t); id != 0; id = gio_rec_next(db(), t, id)) {
        if (gio_obj_get_visible_status(db(), t, id) != 0) continue;
        gio_point a{}, b{};
        gio_line_get_points(db(), t, id, &a, &b);
        out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
                      std::to_string(b.y) + " w" + std::to_string(gio_line_get_width(db(), t, id)));
      }
    return out;
  }
  bool has_line(const std::string& line) {
    const auto all = hlines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // The first visible record of a type (0 when none).
  gio_record_id first(gio_record_type type) {
    for (gio_record_id id = gio_rec_first(db(), type); id != 0; id = gio_rec_next(db(), type, id))
      if (gio_obj_get_visible_status(db(), type, id) == 0) return id;
    return 0;
  }
  gio_record_id text_named(const char* name) {
    for (gio_record_id id = gio_rec_first(db(), GIO_TEXT); id != 0; id = gio_rec_next(db(), GIO_TEXT, id))
      if (gio_obj_get_visible_status(db(), GIO_TEXT, id) == 0 && std::string(gio_text_get_text(db(), GIO_TEXT, id)) == name)
        return id;
    return 0;
  }
  // The absolute place of a pin of the symbol instance at a location.
  gio_point pin(gio_point symbol_at, const char* name) {
    for (gio_record_id s = gio_rec_first(db(), GIO_SYMBOL); s != 0; s = gio_rec_next(db(), GIO_SYMBOL, s)) {
      const gio_point loc = gio_sym_get_loc(db(), s);
      if (loc.x != symbol_at.x || loc.y != symbol_at.y) continue;
      for (gio_record_id k = gio_rec_first_kid(db(), GIO_SYMBOL, s, GIO_PINSTUB); k != 0;
           k = gio_rec_next(db(), GIO_PINSTUB, k)) {
        const gio_record_id t = gio_pinstub_get_text_rec_id(db(), k);
        if (t != 0 && std::string(gio_text_get_text(db(), GIO_TEXT, t)) == name) return gio_pinstub_get_abs_loc(db(), k, s);
      }
    }
    ADD_FAILURE() << "no pin " << name;
    return gio_point{0, 0};
  }

  HWND w_ = nullptr;
};

}  // namespace gedc_test
