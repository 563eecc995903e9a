// The waveform editor's display on memory surfaces of the window layer:
// the layout a font gives, the time and row mapping and the hit test, the
// scale steps of zooming, node, group, state-machine and text rows drawn as
// pixels against small pictures, and the marks drawn in XOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"

namespace {

int quiet_box(HWND, LPCSTR text, LPCSTR, UINT style) {
  ADD_FAILURE() << "box: " << (text != nullptr ? text : "");
  return MwMessageBoxDefaultAnswer(style);
}

// A white 32-bit memory surface with a font selected.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  int w, h;
  Surface(int width, int height, HFONT font) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, font);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// A document read from a described file, shown on a surface.
class View {
 public:
  View(const std::string& path, int width, int height, HFONT font) : surface_(width, height, font) {
    db = wed_b_inst_create_inst();
    int check = 0;
    EXPECT_EQ(wed_b_file_read(db, path.c_str(), &h, nullptr, 0, 0, &check), 1) << path;
    d = wed_d_inst_create_inst(nullptr, surface_.dc, db, WED_DSP_WINDOW);
    d->client_rect = RECT{0, 0, width, height};
    wed_d_inst_set_scf_handle(d, h);
  }
  ~View() {
    wed_d_inst_delete_inst(d);
    if (h != 0) sca_close_scf(h);
    wed_b_inst_set_use_count(db, 0);
    wed_b_inst_delete_inst(db);
  }
  // Places the view: scale_time of time over scale_pixel pixels from start.
  void view(sca_time scale_time, int scale_pixel, sca_time start) {
    d->scale_time = scale_time;
    d->scale_pixel = scale_pixel;
    d->start_time = start;
    wed_d_map_set_display_end_time(d);
  }
  int left() { return wed_d_map_get_wdsp_left(d); }
  HDC dc() { return surface_.dc; }
  void clear() {
    RECT r{0, 0, surface_.w, surface_.h};
    FillRect(surface_.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void draw_wave(int row, sca_time t0, sca_time t1) {
    sca_begin_read(h);
    wed_d_draw_wave_display(d, row, &t0, &t1);
    sca_end_read(h);
  }
  // The pixels of a row's level band (one line above and below it) from
  // x = left + from on: "." background, "#" the node colour, "o" any other.
  std::vector<std::string> band(int row, int from, int width) {
    const int top = wed_d_map_find_y_coord(d, row) + d->row_spacing - 1;
    std::vector<std::string> out;
    for (int y = top; y <= top + d->level_height + 2; ++y) {
      std::string line;
      for (int x = left() + from; x < left() + from + width; ++x) {
        const COLORREF c = GetPixel(surface_.dc, x, y);
        line += c == RGB(255, 255, 255) ? '.' : c == RGB(0, 0, 0) ? '#' : 'o';
      }
      out.push_back(line);
    }
    return out;
  }

  wed_db_id db = WED_NULL_INST;
  sca_handle h = 0;
  wed_dsp_inst* d = nullptr;

 private:
  Surface surface_;
};

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetMessageBoxHook(quiet_box);
    ASSERT_EQ(wed_qls_init(nullptr, nullptr, MwModuleInstance("wed")), 1);
    font_ = wed_d_obj_get_module_font(0);
  }
  void TearDown() override {
    wed_qls_exit();
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  std::string fixture(const std::string& name, const std::string& description) {
    std::string error;
    EXPECT_TRUE(qls_scf_text::write(dir_.file(name), description, &error)) << error;
    return dir_.file(name);
  }
  std::unique_ptr<View> view(const std::string& name, const std::string& description, int width = 400,
                             int height = 200, HFONT font = nullptr) {
    return std::make_unique<View>(fixture(name, description), width, height, font != nullptr ? font : font_);
  }

  qls_test::TempDir dir_;
  HFONT font_ = nullptr;
};

// A font of the family the editor draws with whose cells are `height` pixels high.
HFONT font_of_height(int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT found = nullptr;
  for (int request = -6; request >= -20 && found == nullptr; --request) {
    HFONT f = CreateFont(request, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    if (tm.tmHeight == height)
      found = f;
    else
      DeleteObject(f);
  }
  DeleteDC(dc);
  return found;
}

// --- Layout ----------------------------------------------------------------------------------------

TEST_F(Display, AThirteenPixelFontLaysOutTheBandsAndColumns) {
  HFONT f = font_of_height(13);
  ASSERT_NE(f, nullptr);
  auto v = view("a.scf", "end 1000\nnode a in 0:0\n", 600, 300, f);
  wed_dsp_inst* d = v->d;
  EXPECT_EQ(d->char_height, 13);
  EXPECT_EQ(wed_d_map_get_row_height(d), 17);
  EXPECT_EQ(wed_d_map_get_level_height(d), 15);
  EXPECT_EQ(wed_d_map_get_sdsp_top(d), 18);
  EXPECT_EQ(wed_d_map_get_sdsp_bottom(d), 52);
  EXPECT_EQ(wed_d_map_get_wdsp_top(d), 53);
  EXPECT_EQ(wed_d_map_find_y_coord(d, 1), 53);
  EXPECT_EQ(wed_d_map_find_y_coord(d, 3), 53 + 2 * 17);
  // Columns: handle, 4-pixel gap, name (12 characters), no type column in a
  // channel file, value (8 characters), then the waveform area.
  const int cw = d->char_width;
  EXPECT_EQ(wed_d_map_get_bdsp_right(d) - wed_d_map_get_bdsp_left(d), d->bmp_width);
  EXPECT_EQ(wed_d_map_get_ndsp_left(d), wed_d_map_get_bdsp_right(d) + 4);
  EXPECT_EQ(wed_d_map_get_ndsp_right(d) - wed_d_map_get_ndsp_left(d), 12 * cw);
  EXPECT_EQ(wed_d_map_get_tdsp_right(d), wed_d_map_get_tdsp_left(d)) << "a channel file has no type column";
  EXPECT_EQ(wed_d_map_get_vdsp_right(d) - wed_d_map_get_vdsp_left(d), 8 * cw);
  EXPECT_EQ(wed_d_map_get_wdsp_left(d), wed_d_map_get_vdsp_right(d) + 1);
  EXPECT_EQ(wed_d_map_get_wdsp_right(d), 600);
  // The handle of the reference cursor is centred on its line above the rows.
  EXPECT_EQ(wed_d_map_get_rcur_top(d), 53 - 1 - 19);
  DeleteObject(f);
}

TEST_F(Display, OnlyAWaveformDesignFileHasATypeColumnAndANarrowWindowKeepsOnePixel) {
  HFONT f = font_of_height(13);
  ASSERT_NE(f, nullptr);
  auto v = view("a.wdf", "end 1000\nnode a in 0:0\n", 600, 300, f);
  EXPECT_EQ(wed_d_map_get_tdsp_right(v->d) - wed_d_map_get_tdsp_left(v->d), 12 * v->d->char_width);
  // A window narrower than its columns: the columns keep their places and
  // the waveform area is the one pixel at the right edge.
  const int value_right = wed_d_map_get_vdsp_right(v->d);
  v->d->client_rect.right = 40;
  EXPECT_EQ(wed_d_map_get_vdsp_right(v->d), value_right);
  EXPECT_EQ(wed_d_map_get_wdsp_left(v->d), 40);
  EXPECT_EQ(wed_d_map_get_wave_width(v->d), 1);
  DeleteObject(f);
}

// --- Mapping ----------------------------------------------------------------------------------------

TEST_F(Display, TimesMapToPixelsAndBack) {
  auto v = view("a.scf", "end 100000\nnode a in 0:0\n");
  wed_dsp_inst* d = v->d;
  const int l = v->left(), r = wed_d_map_get_wdsp_right(d);
  struct Case {
    sca_time scale_time;
    int scale_pixel;
    sca_time start, t;
    int clamped, unbounded;  // relative to the area's left edge
  } cases[] = {
      {10, 1, 0, 0, 0, 0},            // the start is the left edge
      {10, 1, 0, 25, 1, 2},           // left + q - 1, unbounded left + q
      {10, 1, 100, 105, 0, 0},        // less than a pixel after the start: its column
      {10, 1, 0, 30, 2, 3},           // a time on a pixel's edge maps one pixel left
      {10, 1, 100, 50, 0, -5},        // before the start: the edge, or left of it
      {1, 10, 0, 7, 69, 70},          // ten pixels a unit
      {10, 1, 0, 50000, r - l, 5000},  // beyond the end: the right edge, or beyond it
  };
  for (const Case& c : cases) {
    v->view(c.scale_time, c.scale_pixel, c.start);
    EXPECT_EQ(wed_d_map_find_x_coord(d, &c.t) - l, c.clamped) << c.scale_time << "/" << c.scale_pixel << " t " << c.t;
    EXPECT_EQ(wed_d_map_find_x_coord_unbounded(d, &c.t) - l, c.unbounded) << c.t;
  }
  struct Rounding {
    sca_time scale_time;
    int scale_pixel;
    sca_time per_pixel;
  } rounding[] = {{1234, 1, 1000}, {105, 1, 100}, {10, 1, 10}, {9, 1, 9}, {3, 10, 0}, {2468, 2, 1000}};
  for (const Rounding& c : rounding) {
    v->view(c.scale_time, c.scale_pixel, 0);
    sca_time t = 0;
    wed_d_map_find_time_per_pixel(d, &t);
    EXPECT_EQ(t, c.per_pixel) << c.scale_time << "/" << c.scale_pixel;
  }
  // The time at a pixel is its right edge, rounded up to the time per pixel.
  v->view(15, 1, 0);
  sca_time t = 0;
  wed_d_map_get_rel_time(d, l + 2, &t);
  EXPECT_EQ(t, 50u);
  // Under a point: never beyond the document's end, the start left of the area.
  v->view(100, 1, 90000);
  wed_d_map_find_time_in_window(d, r, &t, 0);
  EXPECT_EQ(t, 100000u);
  wed_d_map_find_time_in_window(d, l - 30, &t, 0);
  EXPECT_EQ(t, 90000u);
}

TEST_F(Display, RowsMapToPixelsAndBack) {
  auto v = view("a.scf", "end 1000\nnode a in 0:0\nnode b in 0:0\nnode c in 0:0\n");
  wed_dsp_inst* d = v->d;
  const int top = wed_d_map_get_wdsp_top(d), h = d->row_height;
  d->top_row = 2;
  EXPECT_EQ(wed_d_map_find_y_coord(d, 2), top);
  EXPECT_EQ(wed_d_map_find_y_coord(d, 1), top - h) << "rows above the top row lie above the area";
  EXPECT_EQ(wed_d_map_find_y_coord(d, 0), 0);
  EXPECT_EQ(wed_d_map_find_row_in_window(d, top - 5), 2) << "above the area: the top row";
  EXPECT_EQ(wed_d_map_find_row_in_window(d, top + h + 1), 3);
  EXPECT_EQ(wed_d_map_find_row_in_window(d, 200), 2 + (200 - top) / h + 1) << "at the bottom: one past";
}

TEST_F(Display, TheHitTestFindsTheObjectOnTop) {
  auto v = view("a.scf", "end 100000\nnode a in 0:0\nnode b in 0:0\ngroup g hex a\nseparator 5000\n");
  wed_dsp_inst* d = v->d;
  v->view(100, 1, 0);
  int selected = 0;
  const int l = v->left(), top = wed_d_map_get_wdsp_top(d);
  const sca_time separator = 5000;
  const int xs = wed_d_map_find_x_coord(d, &separator);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, xs, top + 1, &selected), WED_OBJ_SEPARATOR) << "a separator over the row";
  EXPECT_EQ(wed_d_map_winxy_to_object(d, xs + 30, top + 1, &selected), WED_OBJ_NODE_WAVE);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, l + 5, top + d->row_height + 3, &selected), WED_OBJ_GROUP_WAVE);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, l + 5, top + 5 * d->row_height, &selected), WED_OBJ_EMPTY_WAVE);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, (wed_d_map_get_vdsp_left(d) + wed_d_map_get_vdsp_right(d)) / 2, top + 3,
                                      &selected),
            WED_OBJ_VALUE);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, wed_d_map_get_ndsp_left(d) + 3, top + 3, &selected), WED_OBJ_NAME);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, 2, top + 3, &selected), WED_OBJ_HANDLE);
  // The cursor's handle sits in the time-scale row and wins over it.
  sca_time cursor = 20000;
  wed_b_inst_set_ref_cursor(v->db, cursor);
  const int xc = wed_d_map_find_x_coord(d, &cursor);
  const int yc = wed_d_map_get_rcur_top(d);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, xc, yc, &selected), WED_OBJ_REF_HANDLE);
  EXPECT_EQ(wed_d_map_winxy_to_object(d, xc + 40, yc, &selected), WED_OBJ_SCALE);
}

// --- Scale and zoom -----------------------------------------------------------------------------------------

TEST_F(Display, ZoomStepsHalveAndDoubleTheScaleWithinItsLimits) {
  auto v = view("a.scf", "end 100000\nnode a in 0:0\n");
  wed_dsp_inst* d = v->d;
  struct Step {
    bool in;
    sca_time t;
    int p;
    sca_time want_t;
    int want_p;
  } steps[] = {
      {true, 2, 20, 1, 10},   // (1, 20) is past the minimum: the minimum
      {true, 1, 5, 1, 10},    // the pixels double
      {true, 8, 1, 4, 1},     // the time halves
      {false, 1, 10, 1, 5},   // the pixels halve
      {false, 1, 40, 1, 20},
      {false, 1, 1, 2, 1},    // one pixel: the time doubles
      {false, 100, 1, 200, 1},
  };
  for (const Step& s : steps) {
    sca_time t = 0;
    int p = 0;
    if (s.in)
      wed_d_map_find_half_scale(d, &s.t, s.p, &t, &p);
    else
      wed_d_map_find_double_scale(d, &s.t, s.p, &t, &p);
    EXPECT_EQ(t, s.want_t) << (s.in ? "in " : "out ") << s.t << "/" << s.p;
    EXPECT_EQ(p, s.want_p) << (s.in ? "in " : "out ") << s.t << "/" << s.p;
  }
  // At the limits zooming does nothing; a step past the maximum lands on it.
  v->view(1, 10, 0);
  wed_d_map_vzoom_in(d, 0, 1);
  EXPECT_EQ(d->scale_time, 1u);
  EXPECT_EQ(d->scale_pixel, 10);
  sca_time max_t = 0;
  int max_p = 0;
  wed_d_map_find_max_scale(d, &max_t, &max_p);
  EXPECT_EQ(max_t, 100000u);
  EXPECT_EQ(max_p, wed_d_map_get_wave_width(d));
  v->view(max_t * 3 / 4, max_p, 0);
  wed_d_map_vzoom_out(d, 0, 1);
  EXPECT_EQ(d->scale_time, max_t);
  wed_d_map_vzoom_out(d, 0, 1);
  EXPECT_EQ(d->scale_time, max_t);
  // Normal size: six grid steps (100 ns) across the pixels of the scale.
  v->view(50, 600, 0);
  wed_d_map_zoom_normal_size(d);
  EXPECT_EQ(d->scale_time, 6000u);
  EXPECT_EQ(d->scale_pixel, 600);
}

TEST_F(Display, DegenerateViewsDivideByNothing) {
  // A file under five units long, a one-pixel area, a grid of 0 and a view
  // under three units wide all paint (and end).
  auto v = view("a.scf", "end 3\nnode a in 0:0 1:1 2:0\n", 400, 200);
  EXPECT_GE(v->d->scale_time, 1u);
  wed_b_env_set_grid_size(v->db, 0);
  for (int width : {400, 160, 40}) {
    v->d->client_rect.right = width;
    wed_d_map_reset_dsp(v->d);
    for (const auto& s : {std::pair<sca_time, int>{1, 10}, {0, 1}, {3, 0}, {1, 65536}}) {
      v->view(s.first, s.second, 0);
      sca_begin_read(v->h);
      sca_time t0 = 0, t1 = 3;
      wed_d_draw_paint_rgns(v->d, 1, 1, 1, 1, 1, 1, 1, &t0, &t1);
      sca_end_read(v->h);
      sca_time interval = 0;
      wed_d_map_get_scale_interval(v->d, &interval);
      EXPECT_GE(interval, 1u);
    }
  }
  // A scale of 0 over 0 maps every time to one column: the time scale of a
  // long file still ends.
  auto l = view("long.scf", "end 1000000000\nnode a in 0:0 1:1\n", 400, 200);
  l->view(0, 0, 999999);
  sca_begin_read(l->h);
  sca_time t0 = l->d->start_time, t1 = l->d->end_time;
  wed_d_draw_paint_rgns(l->d, 1, 1, 1, 1, 1, 1, 1, &t0, &t1);
  sca_end_read(l->h);
}

// --- Node rows as pixels -------------------------------------------------------------------------------------

struct NodeCase {
  const char* what;
  const char* levels;
  sca_time end, t0, t1;
  int from;  // first pixel shown, from the area's left edge
  std::vector<std::string> want;
};

// Rows of a level band: line 1 is level 1, line 18 level 0, line 10 Z.
std::vector<std::string> band_of(std::initializer_list<std::pair<int, const char*>> lines, int width) {
  std::vector<std::string> out(20, std::string(static_cast<std::size_t>(width), '.'));
  for (const auto& [y, text] : lines) out[static_cast<std::size_t>(y)] = text;
  return out;
}

std::string shown(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& line : lines) s += line + "\n";
  return s;
}

TEST_F(Display, NodeWaveformsAsPixels) {
  // Ten units a pixel from time 0: the pixel of time t is (t / 10) - 1.
  const std::string bar = "#" + std::string(23, '.');
  const NodeCase cases[] = {
      {"a level that holds across the range has no edge at its left end", "0:1", 10000, 100, 300, 8,
       band_of({{1, ".####################..."}}, 24)},
      {"a change at the range's start draws its edge", "0:0 100:1", 10000, 100, 300, 8,
       band_of({{1, ".####################..."}, {2, ".#......................"}, {3, ".#......................"},
                {4, ".#......................"}, {5, ".#......................"}, {6, ".#......................"},
                {7, ".#......................"}, {8, ".#......................"}, {9, ".#......................"},
                {10, ".#......................"}, {11, ".#......................"}, {12, ".#......................"},
                {13, ".#......................"}, {14, ".#......................"}, {15, ".#......................"},
                {16, ".#......................"}, {17, ".#......................"}},
               24)},
      {"three changes inside one pixel column are one block, then the edge into the next level",
       "0:0 200:1 203:0 206:1", 10000, 0, 400, 10,
       band_of({{1, ".........####################............."}, {2, ".........#................................"},
                {3, ".........#................................"}, {4, ".........#................................"},
                {5, ".........#................................"}, {6, ".........#................................"},
                {7, ".........#................................"}, {8, ".........#................................"},
                {9, ".........#................................"}, {10, ".........#................................"},
                {11, ".........#................................"}, {12, ".........#................................"},
                {13, ".........#................................"}, {14, ".........#................................"},
                {15, ".........#................................"}, {16, ".........#................................"},
                {17, ".........#................................"}, {18, "##########................................"}},
               42)},
  };
  for (const NodeCase& c : cases) {
    auto v = view("n.scf", "end " + std::to_string(c.end) + "\nnode a in " + c.levels + "\n");
    v->view(10, 1, 0);
    v->draw_wave(1, c.t0, c.t1);
    const auto got = v->band(1, c.from, static_cast<int>(c.want[0].size()));
    EXPECT_EQ(got, c.want) << c.what << "\n" << shown(got);
  }
}

TEST_F(Display, HighImpedanceAndUnknownLevels) {
  // 0 until 100, Z until 300, 0 again: the edges of Z run from the middle,
  // and its thick line stops two pixels short of its ends.
  auto v = view("z.scf", "end 10000\nnode a in 0:0 100:Z 300:0\n");
  v->view(10, 1, 0);
  v->draw_wave(1, 0, 400);
  const auto z = v->band(1, 0, 42);
  SCOPED_TRACE(shown(z));
  for (int y = 10; y <= 17; ++y) {
    EXPECT_EQ(z[y][9], '#') << "the edge 0-Z at pixel 9, line " << y;
    EXPECT_EQ(z[y][29], '#') << "the edge Z-0 at pixel 29, line " << y;
  }
  for (int y = 1; y < 10; ++y) EXPECT_EQ(z[y][9], '.') << "no edge above the middle, line " << y;
  EXPECT_EQ(z[10].substr(10, 19).find_first_of('#'), 1u) << "the Z line starts two pixels after its edge";
  EXPECT_EQ(z[10][27], '.') << "and ends two pixels before the next";
  EXPECT_EQ(z[10][26], '#');
  EXPECT_EQ(z[18].substr(0, 9), std::string(9, '#')) << "level 0 before";
  EXPECT_EQ(z[18].substr(10, 19), std::string(19, '.')) << "no 0 line under Z";
  // Past the last change the row is unknown: hatched between lines at both levels.
  auto x = view("x.scf", "end 300\nnode a in 0:1\n");
  x->view(10, 1, 0);
  x->draw_wave(1, 0, 500);
  const auto b = x->band(1, 0, 52);
  SCOPED_TRACE(shown(b));
  EXPECT_EQ(b[1].substr(0, 49), std::string(49, '#')) << "1, then the X band's top line";
  EXPECT_EQ(b[18].substr(0, 29), std::string(29, '.')) << "no level 0 under the 1";
  EXPECT_EQ(b[18].substr(29, 20), std::string(20, '#')) << "the X band's bottom line";
  int hatch = 0;
  for (int y = 2; y < 18; ++y)
    for (int px = 29; px <= 49; ++px) hatch += b[static_cast<std::size_t>(y)][static_cast<std::size_t>(px)] == '#';
  EXPECT_GT(hatch, 20) << "the band is hatched";
  for (int y = 2; y < 18; ++y) EXPECT_EQ(b[static_cast<std::size_t>(y)][28], '.') << "no edge into X";
}

// A node row's text for a list of (length, level) runs from time 0.
std::string runs_text(const std::vector<std::pair<int, char>>& runs) {
  std::string text;
  long long t = 0;
  for (const auto& [length, level] : runs) {
    text += (text.empty() ? "" : " ") + std::to_string(t) + ":" + level;
    t += length;
  }
  return text;
}

// The pixels of a row's band (one line above and below) across the whole surface.
std::vector<COLORREF> band_pixels(View& v, int row, int width) {
  const int top = wed_d_map_find_y_coord(v.d, row) + v.d->row_spacing - 1;
  std::vector<COLORREF> out;
  for (int y = top; y <= top + v.d->level_height + 2; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(v.dc(), x, y));
  return out;
}

// The pixels of a row's band (one line above and below) over columns x0 to x1 - 1.
std::vector<COLORREF> band_columns(View& v, int row, int x0, int x1) {
  const int top = wed_d_map_find_y_coord(v.d, row) + v.d->row_spacing - 1;
  std::vector<COLORREF> out;
  for (int y = top; y <= top + v.d->level_height + 2; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(GetPixel(v.dc(), x, y));
  return out;
}

// Repaints row 1 of a window over columns x0 to x1 - 1 as the window's
// paint does (the times one column either side of the rectangle) and
// gives the band there.
std::vector<COLORREF> repaint_columns(View& v, int x0, int x1) {
  v.clear();
  RECT rect{x0, 0, x1, 10000};
  int names = 0, types = 0, values = 0, waves = 0, scale = 0, first = 0, last = 0;
  sca_time t0 = 0, t1 = 0;
  wed_d_draw_get_update_rgns(v.d, &rect, &names, &types, &values, &waves, &scale, &first, &last, &t0, &t1);
  v.draw_wave(1, t0, t1);
  return band_columns(v, 1, x0, x1);
}

TEST_F(Display, DenseStretchesLookAsEveryBlockAndSegmentDrawnInTurn) {
  // Many changes a pixel column: a window draws a stretch of them as one
  // block and leaves out what the block covers.  The same rows drawn on a
  // surface mapped one to one in a scaled mode, where every block and
  // segment is drawn in turn, must give the same pixels: in every phase
  // against the columns, whatever level ends the stretch, with Z and X
  // inside it, and for repaints that begin and end inside a stretch.
  using runs = std::vector<std::pair<int, char>>;
  const auto alternating = [](int count, const std::vector<int>& lengths, const char* levels) {
    runs r;
    const std::size_t n = std::strlen(levels);
    for (int i = 0; i < count; ++i) r.emplace_back(lengths[i % lengths.size()], levels[i % n]);
    return r;
  };
  const auto then = [](runs r, const runs& more) {
    r.insert(r.end(), more.begin(), more.end());
    return r;
  };
  const struct {
    const char* what;
    runs wave;
  } cases[] = {
      {"one-unit changes, then a long 1", then(alternating(300, {1}, "01"), {{200, '1'}})},
      {"one-unit changes, then a long 0", then(alternating(301, {1}, "01"), {{200, '0'}})},
      {"one-unit changes, then a long Z", then(alternating(300, {1}, "01"), {{200, 'Z'}})},
      {"one-unit changes, then a long X", then(alternating(300, {1}, "01"), {{200, 'X'}})},
      {"Z and X among the changes", then(alternating(400, {1, 2}, "0Z1X"), {{150, '0'}})},
      {"lengths about a column's", then(alternating(200, {1, 2, 3, 1, 9, 10, 11, 1, 20}, "01"), {{90, '1'}})},
      {"stretches apart",
       then(then(then(alternating(100, {1}, "01"), {{57, '0'}}), alternating(99, {2, 1}, "10")),
            {{23, '1'}, {4, '0'}, {31, 'Z'}, {1, '1'}, {1, '0'}, {45, '1'}})},
      {"an X of a column's length between stretches and before long levels",
       then(then(then(then(alternating(90, {1}, "01"), {{14, 'X'}}), alternating(90, {1}, "10")),
                 {{12, 'X'}, {3, '1'}, {10, 'X'}, {1, '0'}, {2, '1'}, {60, '0'}}),
            alternating(10, {13, 25, 14, 26, 12, 27, 13, 24, 11, 40}, "X1X0X1X0X1"))},
  };
  for (const auto& c : cases)
    for (const int phase : {0, 3, 7}) {
      runs wave = c.wave;
      if (phase > 0) wave.insert(wave.begin(), {phase, '0'});
      const std::string text = "end 3000\nnode a in " + runs_text(wave) + "\n";
      // What is on screen does not depend on how the window was repainted:
      // a repaint of some columns (a scroll's uncovered strip, a window
      // partly uncovered) paints there exactly what the whole repaint
      // paints, one column at a time and in uneven strips, for views
      // starting at the channel's start and inside a stretch, with columns
      // as long as a pixel's time and longer (where a change of at least
      // that time can begin and end in one column).
      for (const auto& [scale, start] :
           {std::pair<sca_time, sca_time>{10, 0}, {10, 1}, {10, 64}, {15, 0}, {15, 7}}) {
        SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase) + ", " + std::to_string(scale) +
                     " a column, view from " + std::to_string(start));
        auto v = view("p.scf", text);
        v->view(scale, 1, start);
        const int left = v->left(), right = wed_d_map_get_wdsp_right(v->d);
        const std::vector<COLORREF> whole = repaint_columns(*v, left, right);
        const std::size_t width = static_cast<std::size_t>(right - left);
        // The picture the repaints of strips from left to right leave, each
        // strip's columns as that strip's repaint drew them.
        const auto by_strips = [&](const std::vector<int>& widths) {
          std::vector<COLORREF> picture(whole.size());
          for (std::size_t i = 0, x = 0; x < width; ++i) {
            const std::size_t w =
                std::min<std::size_t>(width - x, static_cast<std::size_t>(widths[i % widths.size()]));
            const int x0 = left + static_cast<int>(x);
            const std::vector<COLORREF> got = repaint_columns(*v, x0, x0 + static_cast<int>(w));
            for (std::size_t y = 0; y < whole.size() / width; ++y)
              std::copy_n(got.begin() + static_cast<std::ptrdiff_t>(y * w), w,
                          picture.begin() + static_cast<std::ptrdiff_t>(y * width + x));
            x += w;
          }
          return picture;
        };
        const auto differing_columns = [&](const std::vector<COLORREF>& picture) {
          std::string columns;
          for (std::size_t x = 0; x < width; ++x)
            for (std::size_t y = 0; y < whole.size() / width; ++y)
              if (picture[y * width + x] != whole[y * width + x]) {
                columns += " " + std::to_string(x);
                break;
              }
          return columns;
        };
        for (const std::vector<int>& widths :
             {std::vector<int>{1}, {3, 17, 1, 40, 2, 9}, {26, 5, 1, 11, 2}, {7, 64, 4, 1, 1, 33}, {2}})
          EXPECT_EQ(differing_columns(by_strips(widths)), "")
              << "columns where strips of " << widths[0] << ", " << widths[widths.size() > 1 ? 1 : 0]
              << "... columns differ from the whole repaint";
        // A drawing of any times within the view's paints what the whole
        // repaint paints over the columns from its first time's up to its
        // last time's.
        sca_time view_end = 0;
        wed_d_map_find_time_in_window(v->d, right, &view_end, 0);
        for (sca_time t0 = start; t0 < view_end; t0 += 37)
          for (const sca_time length : {3, 29, 250}) {
            const sca_time t1 = std::min(view_end, t0 + length);
            const int x0 = std::max(left, wed_d_map_find_x_coord(v->d, &t0));
            const int x1 = std::min(right, wed_d_map_find_x_coord(v->d, &t1));
            if (x0 >= x1) continue;
            v->clear();
            v->draw_wave(1, t0, t1);
            const std::vector<COLORREF> got = band_columns(*v, 1, x0, x1);
            std::vector<COLORREF> want;
            for (std::size_t y = 0; y < whole.size() / width; ++y)
              want.insert(want.end(), whole.begin() + static_cast<std::ptrdiff_t>(y * width + (x0 - left)),
                          whole.begin() + static_cast<std::ptrdiff_t>(y * width + (x1 - left)));
            EXPECT_EQ(got, want) << "times " << t0 << " to " << t1;
          }
      }
      for (const auto& [t0, t1] : {std::pair<sca_time, sca_time>{0, 3000}, {123, 1900}, {205, 1207}, {17, 263}}) {
        SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase) + ", from " +
                     std::to_string(t0) + " to " + std::to_string(t1));
        auto gathered = view("g.scf", text);
        gathered->view(10, 1, 0);
        gathered->draw_wave(1, t0, t1);
        auto scaled = view("s.scf", text);
        scaled->view(10, 1, 0);
        SetMapMode(scaled->dc(), MM_ANISOTROPIC);
        SetWindowExtEx(scaled->dc(), 1, 1, nullptr);
        SetViewportExtEx(scaled->dc(), 1, 1, nullptr);
        scaled->draw_wave(1, t0, t1);
        SetMapMode(scaled->dc(), MM_TEXT);
        EXPECT_EQ(band_pixels(*gathered, 1, 400), band_pixels(*scaled, 1, 400));
      }
    }
}

// --- Group rows ---------------------------------------------------------------------------------------------

TEST_F(Display, NarrowBusBoxesAreLinesAndGlitchesAreAbsorbed) {
  // bus[1..0] is 0 except 1 over [1000, 1010) (one pixel) and 2 over [2000, 2025).
  auto v = view("g.scf",
                "end 10000\nnode b1 in 0:0 2000:1 2025:0\nnode b0 in 0:0 1000:1 1010:0\ngroup bus hex b1 b0\n");
  v->view(10, 1, 0);
  v->draw_wave(1, 0, v->d->end_time);
  const auto band = v->band(1, 90, 120);
  SCOPED_TRACE(shown(band));
  // The glitch at pixel 99: a crossing with the same value on both sides,
  // and no box of its own.
  int crossing = 0;
  for (int y = 2; y < 18; ++y)
    for (int px = 6; px <= 12; ++px) crossing += band[static_cast<std::size_t>(y)][static_cast<std::size_t>(px)] == 'o';
  EXPECT_GE(crossing, 16) << "the crossing's two diagonals";
  EXPECT_EQ(band[1].substr(13, 60).find('.'), std::string::npos) << "one box runs on after the glitch";
  // The box of value 2 spans two pixels (199 to 201): a single line at 199,
  // between the crossings of its neighbours, without a top or bottom line.
  for (int y = 1; y < 18; ++y) EXPECT_EQ(band[static_cast<std::size_t>(y)][109], 'o') << "line " << y;
  EXPECT_EQ(band[1][110], '.');
  EXPECT_EQ(band[18][110], '.');
}

TEST_F(Display, BusValuesAFileCannotShowInItsRadixAreNoInternalError) {
  // s holds the state IDLE until 500, then 1; the bus is s and b0 (1).
  struct Case {
    const char* what;
    std::int32_t display;  // 0: as written (hex)
    const char* value;     // in the value text
  } const cases[] = {
      {"a member holding a state value counts as unknown", 0, "X"},
      {"a radix that is none of the four shows no value", 99, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = fixture("sv.scf", "end 10000\nnode s in 0:IDLE 500:1\nnode b0 in 0:1\ngroup g hex s b0\n");
    if (c.display != 0) {
      sca_handle h = 0;
      sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
      ASSERT_EQ(sca_read_scf(h), SCA_OK);
      ASSERT_EQ(sca_begin_read(h), SCA_OK);
      ASSERT_EQ(sca_begin_edit(h), SCA_OK);
      ASSERT_EQ(sca_set_group_display(h, 1, c.display), SCA_OK);
      sca_end_edit(h);
      ASSERT_EQ(sca_write_scf(h), SCA_OK);
      sca_end_read(h);
      sca_close_scf(h);
    }
    View v(path, 400, 200, font_);
    ASSERT_EQ(wed_b_dsp_get_dsp_type(v.d->db_id, 1), WED_GROUP_ITEM);
    v.view(10, 1, 0);
    v.draw_wave(1, 0, 1000);  // its boxes and their values, without a box of the program's
    char text[64] = "";
    sca_begin_read(v.h);
    wed_d_grp_value_text(v.d, wed_b_dsp_get_id(v.d->db_id, 1), text, sizeof text);
    sca_end_read(v.h);
    if (c.value[0] != '\0')
      EXPECT_NE(std::string(text).find(c.value), std::string::npos) << text;
    else
      EXPECT_STREQ(text, "");
  }
}

// --- Text rows ----------------------------------------------------------------------------------------------

TEST_F(Display, ATextBegunLeftOfTheViewIsClippedAndFoundUnderItsLastPixel) {
  auto v = view("t.scf", "end 10000\ntext 100=hello_world 2000=later\n");
  ASSERT_EQ(wed_b_dsp_insert_row(v->db, 1, 1, WED_TEXT_ITEM), 1);
  v->view(10, 1, 300);
  v->draw_wave(1, 300, 2400);
  const int top = wed_d_map_find_y_coord(v->d, 1), l = v->left();
  int outside = 0, inside = 0;
  for (int y = top; y < top + v->d->row_height; ++y) {
    for (int x = wed_d_map_get_vdsp_left(v->d); x < l; ++x) outside += GetPixel(v->dc(), x, y) != RGB(255, 255, 255);
    for (int x = l; x < l + 60; ++x) inside += GetPixel(v->dc(), x, y) != RGB(255, 255, 255);
  }
  EXPECT_EQ(outside, 0) << "nothing over the value column";
  EXPECT_GT(inside, 20) << "the visible part of the text";
  const sca_time start = 100;
  SIZE size{};
  SelectObject(v->dc(), wed_d_obj_get_module_font(0));
  GetTextExtentPoint(v->dc(), "hello world", 11, &size);
  const int last = wed_d_map_find_x_coord_unbounded(v->d, &start) + static_cast<int>(size.cx) - 1;
  sca_time t = 0;
  sca_begin_read(v->h);
  wed_d_map_find_time_in_window(v->d, last, &t, 0);
  EXPECT_EQ(wed_d_text_warea_calc_begin_time(v->d, 1, 1, &t), 1) << "its last pixel";
  EXPECT_EQ(t, 100u);
  wed_d_map_find_time_in_window(v->d, last + 2, &t, 0);
  EXPECT_EQ(wed_d_text_warea_calc_begin_time(v->d, 1, 1, &t), 0) << "beyond it, before the next text";
  int x = 0, width = 0;
  EXPECT_EQ(wed_d_text_get_warea_bound_box(v->d, 1, &start, 1, &x, &width), 1);
  EXPECT_EQ(x, l) << "the highlight starts at the area's edge";
  EXPECT_EQ(width, last - l + 1 + 2) << "as wide as the visible part plus 2";
  sca_end_read(v->h);
}

// --- Marks ----------------------------------------------------------------------------------------------------

TEST_F(Display, SeparatorsDrawnTwiceLeaveNothingAndTheProgressMarkStays) {
  auto v = view("m.scf", "end 10000\nnode a in 0:0\nseparator 500\nprogress 1200\n");
  v->view(10, 1, 0);
  const sca_time sep = 500, prog = 1200;
  const int xs = wed_d_map_find_x_coord(v->d, &sep), xp = wed_d_map_find_x_coord(v->d, &prog);
  const int y = wed_d_map_get_wdsp_top(v->d) + 30;
  wed_d_mark_draw_all_markers(v->d);
  EXPECT_NE(GetPixel(v->dc(), xs, y), RGB(255, 255, 255)) << "the separator is drawn";
  EXPECT_NE(GetPixel(v->dc(), xp, y), RGB(255, 255, 255)) << "the progress mark is drawn";
  wed_d_mark_draw_all_markers(v->d);
  EXPECT_EQ(GetPixel(v->dc(), xs, y), RGB(255, 255, 255)) << "the separator's XOR is undone";
  const int box_y = wed_d_map_get_wdsp_top(v->d);
  EXPECT_EQ(GetPixel(v->dc(), xs + 2, box_y), RGB(255, 255, 255)) << "and its box";
  EXPECT_NE(GetPixel(v->dc(), xp, y), RGB(255, 255, 255)) << "the progress mark stays";
  sca_time progress = 0;
  wed_b_inst_get_sim_prog_time(v->db, &progress);
  EXPECT_EQ(progress, 1200u) << "drawing it records the simulation's progress";
}

}  // namespace
