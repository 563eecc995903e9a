// The editor windows headless: the instance registry (records, growth,
// sharing one drawing between windows on one file, deleting the current
// instance), the catch points of the window procedure under injected
// failures (a read after a rebind, a failure after a paint reached a second
// window, a failure during a drag), the keys and the view commands.
#include "gedc_fixture.h"
#include "giow/tests/gio_test_support.h"

namespace {

using gedc_test::Editors;
using gedc_test::pump;
using gedc_test::shell;

// A small graphic drawing: a gate with two pins and a wire, on an A sheet.
std::string write_drawing(const std::string& path, char sheet = 'A') {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, sheet);
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_line(h, GIO_HLINE, {100, 216}, {200, 216});
    gio_test::add_text(h, {96, 320}, "HELLO");
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

int dark_pixels(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  int n = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      const COLORREF c = MwScreenPixel(origin.x + x, origin.y + y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) ++n;
    }
  return n;
}

TEST_F(Editors, AWindowShowsItsDrawingAndItsTitle) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND w = open(GED_GRAPHIC, path);
  char title[256] = "";
  GetWindowText(w, title, sizeof title);
  EXPECT_NE(std::string(title).find("top.gdf"), std::string::npos) << title;
  EXPECT_NE(std::string(title).find("Graphic Editor"), std::string::npos) << title;
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pump();
  if (const char* keep = std::getenv("GED_KEEP_PNG")) MwSaveWindowPng(w, keep);
  EXPECT_GT(dark_pixels(w), 40) << "the gate's lines, the wire and the text";
  EXPECT_EQ(gio_db_get_modified_flag(drawing(w)), false);
  const std::vector<std::string> boxes = take_boxes();
  for (const std::string& b : boxes) ADD_FAILURE() << b;
}

}  // namespace

