// The text windows' display layer on plain windows of a known client size:
// geometry and cell mapping, scroll bars, scrolling, several windows on one
// document, the faces and sizes offered, and the pixels painted.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "tedw/dsp/tedd_internal.h"
#include "tedw/tests/ted_fixture.h"

namespace {

std::map<HWND, ted_dsp_id>& view_painted_by() {
  static std::map<HWND, ted_dsp_id> m;
  return m;
}

LRESULT CALLBACK view_text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    auto it = view_painted_by().find(hwnd);
    if (it != view_painted_by().end()) {
      ted_d_draw_process_paint_msg(it->second);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class View : public ted_test::Fixture {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    MwSetScreenSize(1600, 1200);
    WNDCLASS wc{};
    wc.lpfnWndProc = view_text_proc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "tedd_test_text";
    RegisterClass(&wc);
    ted_d_draw_init();
  }
  void TearDown() override {
    for (ted_dsp_id d : displays_)
      if (d != 0) ted_d_draw_delete_inst(d);
    view_painted_by().clear();
    ted_d_draw_end();
    for (ted_test::Window& w : docs_) w.close();
    MwResetWindows();
    ted_test::Fixture::TearDown();
  }

  // A document of its own read from a file of the bytes.
  ted_doc_id load(const std::string& bytes) {
    const std::string name = path("doc" + std::to_string(docs_.size()) + ".tdf");
    qls_test::write_file(name, bytes);
    docs_.push_back(ted_test::Window::open());
    EXPECT_EQ(ted_b_read_file(docs_.back().doc, name.c_str()), 1);
    return docs_.back().doc;
  }
  // A document of n lines "line k".
  ted_doc_id doc_of_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return load(text);
  }

  // A display whose text area holds `lines` whole lines of `cols` columns
  // (with scroll-bar controls when asked).
  ted_dsp_id display(ted_doc_id doc, int cols, int lines, bool bars = true) {
    HWND w = CreateWindow("tedd_test_text", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                          nullptr, nullptr);
    const ted_dsp_id d = ted_d_draw_create_inst(w, GetDC(w), doc, ted_b_get_err_id(doc));
    displays_.push_back(d);
    view_painted_by()[w] = d;
    const ted_dsp_inst& r = *ted_d_dsp(d);
    const int cx =
        TED_MARGIN_WIDTH + r.char_width / 2 + cols * r.char_width + GetSystemMetrics(SM_CXVSCROLL) - 1;
    const int cy = lines * r.char_height + GetSystemMetrics(SM_CYHSCROLL) - 1;
    MoveWindow(w, 0, 0, cx, cy, TRUE);
    if (bars) {
      HWND h = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 10, 10, w, nullptr,
                            nullptr, nullptr);
      HWND v = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 10, 10, w, nullptr,
                            nullptr, nullptr);
      ted_d_map_set_widgets(d, nullptr, h, v, nullptr, nullptr, nullptr);
    }
    ted_d_map_set_log_win_size_and_color_table(d);
    return d;
  }
  void remove(ted_dsp_id d) {
    ted_d_draw_delete_inst(d);
    for (ted_dsp_id& x : displays_)
      if (x == d) x = 0;
  }
  static ted_point ref(ted_dsp_id d) {
    ted_point p{};
    ted_d_map_get_log_win_ref(d, &p);
    return p;
  }
  static ted_point size(ted_dsp_id d) {
    ted_point p{};
    ted_d_map_get_log_win_size(d, &p);
    return p;
  }
  static std::pair<int, int> range(HWND bar) {
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    return {lo, hi};
  }
  static HWND vbar(ted_dsp_id d) { return ted_d_dsp(d)->vscroll_wnd; }
  static HWND hbar(ted_dsp_id d) { return ted_d_dsp(d)->hscroll_wnd; }
  // Client pixel of a display's window.
  static COLORREF pixel(ted_dsp_id d, int x, int y) {
    POINT p{x, y};
    ClientToScreen(ted_d_draw_get_hwnd(d), &p);
    return MwScreenPixel(p.x, p.y);
  }
  // Dark pixels of a cell's box.
  static int ink(ted_dsp_id d, ted_point screen_cell) {
    const ted_dsp_inst& r = *ted_d_dsp(d);
    POINT at{};
    ted_d_map_log_screen_to_phy(d, screen_cell, &at);
    int n = 0;
    for (int y = at.y; y < at.y + r.char_height; ++y)
      for (int x = at.x; x < at.x + r.char_width; ++x) {
        const COLORREF c = pixel(d, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++n;
      }
    return n;
  }
  static void paint_now(ted_dsp_id d) { ted_d_draw_paint(d, TED_PAINT_ALL); }

  std::vector<ted_dsp_id> displays_;
  std::vector<ted_test::Window> docs_;
};

TEST_F(View, WindowSizeInCellsAndTheLastVisibleLine) {
  const ted_dsp_id d = display(doc_of_lines(5), 60, 20);
  EXPECT_EQ(size(d).col, 60);
  EXPECT_EQ(size(d).line, 20);
  EXPECT_EQ(ted_d_draw_get_last_visible_line(d), 5);
  const ted_dsp_id e = display(doc_of_lines(100), 60, 20);
  // The cut-off line at the bottom counts as visible.
  EXPECT_EQ(ted_d_draw_get_last_visible_line(e), 21);
  // A window taller than 254 lines keeps a colour row per line.
  const ted_dsp_id tall = display(doc_of_lines(400), 20, 300, false);
  EXPECT_EQ(size(tall).line, 300);
  EXPECT_EQ(ted_d_dsp(tall)->color_rows, 301);
  paint_now(tall);
  EXPECT_GT(ink(tall, ted_point{1, 40}), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(View, CellsMapToPixelsAndBack) {
  const ted_doc_id doc = load("a\tb\nshort\n\n");
  const ted_dsp_id d = display(doc, 40, 10);
  const ted_dsp_inst& r = *ted_d_dsp(d);
  const int left = TED_MARGIN_WIDTH + r.char_width / 2;
  EXPECT_EQ(ted_d_map_get_tab_space(d), 4);
  EXPECT_EQ(ted_d_map_calc_screen_col(d, 3, 1), 5);  // the b after the tab
  EXPECT_EQ(ted_d_map_calc_screen_col(d, 9, 2), 9);  // past the end by the same distance
  POINT px{};
  ted_d_map_log_to_phy(d, ted_point{3, 1}, &px);
  EXPECT_EQ(px.x, left + 4 * r.char_width);
  EXPECT_EQ(px.y, 0);
  struct Case {
    POINT at;
    ted_point cell;
    int margin;
  } cases[] = {
      {{left + 1, 1}, {1, 1}, 0},
      {{left + 2 * r.char_width, 1}, {3, 1}, 0},  // inside the tab: the b, snapping right
      {{left + 2 * r.char_width + 1, r.char_height + 1}, {3, 2}, 0},
      {{2, 2 * r.char_height}, {1, 3}, 1},
      {{left, -5000}, {1, 1}, 0},                // far above: line 1
      {{left, 100 * r.char_height}, {1, 3}, 0},  // far below: the last line
  };
  for (const Case& c : cases) {
    ted_point cell{};
    EXPECT_EQ(ted_d_map_phy_to_log(d, c.at, &cell), c.margin) << c.at.x << "," << c.at.y;
    EXPECT_EQ(cell, c.cell) << c.at.x << "," << c.at.y << " gave " << cell.col << "," << cell.line;
  }
  ted_point cell{};
  ted_d_map_sel_phy_to_log(d, POINT{left, 1}, &cell, 1, 0);
  EXPECT_EQ(cell.col, 0);  // the very left edge selects from before the first character
  ted_d_map_set_pointer(d, MAKELPARAM(left + 1, static_cast<WORD>(-30)), 0);
  ted_d_map_get_pointer(d, &cell);
  EXPECT_EQ(cell, (ted_point{1, 1}));
  EXPECT_EQ(ted_d_map_log_to_phy_length(d, 3, 1), 3 * r.char_height);
}

TEST_F(View, ScrollBarsKeepWithinThirtyThousandPositions) {
  const ted_dsp_id big = display(doc_of_lines(100000), 60, 40);
  EXPECT_EQ(ted_d_map_get_vscroll_scale_factor(), 4);
  EXPECT_EQ(range(vbar(big)), (std::pair<int, int>{0, 24990}));
  const ted_doc_id short_doc = doc_of_lines(5);
  const ted_dsp_id small = display(short_doc, ted_b_get_max_col(short_doc), 40);
  EXPECT_EQ(range(vbar(small)), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(range(hbar(small)), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(ted_d_map_get_vscroll_scale_factor(), 1);
  // The thumb moved to the middle brings that line to the top.
  ted_d_map_ver_slider_moved(big, 0);
  ted_d_map_set_vscroll_bar(big);
  ted_d_map_ver_slider_moved(big, 12000);
  EXPECT_EQ(ref(big).line, 48000);
}

TEST_F(View, PagesLinesAndKeepingAPointInView) {
  const ted_dsp_id d = display(doc_of_lines(100), 30, 20);
  EXPECT_EQ(ted_d_map_scrl_page_up(d), 0);
  EXPECT_EQ(ted_d_map_scrl_page_down(d), 1);
  EXPECT_EQ(ref(d).line, 20);
  EXPECT_EQ(ted_d_map_scrl_page_up(d), 1);
  EXPECT_EQ(ref(d).line, 1);
  while (ted_d_map_scrl_page_down(d) != 0) {
  }
  EXPECT_EQ(ref(d).line + 20 - 1 >= 100, true);
  EXPECT_EQ(ted_d_map_scrl_page_down(d), 0);
  ted_d_map_scrl_up(d, 1000);
  EXPECT_EQ(ref(d).line, 1);
  ted_d_map_scrl_down(d, 2);
  EXPECT_EQ(ref(d).line, 3);
  // The caret moving down past the view stays on its last whole line.
  EXPECT_EQ(ted_d_map_do_scroll(d, ted_point{1, 23}, 1), 1);
  EXPECT_EQ(ref(d).line + 20 - 1, 23);
  EXPECT_EQ(ted_d_map_do_scroll(d, ted_point{1, 10}, 1), 0);
  ted_d_map_do_center(d, ted_point{1, 60}, 1);
  EXPECT_EQ(ref(d).line, 50);
  // Columns: a long line scrolls right, keeping one column to the caret's right.
  const ted_dsp_id w = display(load(std::string(200, 'x') + "\n"), 30, 5);
  EXPECT_EQ(ted_d_map_do_scroll(w, ted_point{40, 1}, 1), 1);
  EXPECT_EQ(ref(w).col + 30 - 1, 40);
  ted_d_map_scrl_page_left(w);
  EXPECT_EQ(ref(w).col, 1);
  EXPECT_TRUE(boxes().empty());
}

// A page step moves the rows the two pages share and paints the rest: the
// text area shows, pixel for pixel, what a whole repaint of the new page
// shows (a selection across the kept row, tabs, lines past the window's
// width, the short step up near the top included).  The scroll bars are
// windows of their own and are left out.
TEST_F(View, PageStepsPaintWhatAWholeRepaintPaints) {
  std::string text;
  for (int i = 1; i <= 95; ++i)
    text += (i % 3 == 0 ? "\t" : "") + std::string(static_cast<std::size_t>(i % 41), 'a' + i % 26) + " " +
            std::to_string(i) + "\n";
  const ted_doc_id doc = load(text);
  const ted_dsp_id d = display(doc, 30, 20);
  const ted_dsp_inst& r = *ted_d_dsp(d);
  const auto text_pixels = [&] {
    std::vector<COLORREF> all;
    for (int y = 0; y < r.phy_win_size.y; ++y)
      for (int x = TED_MARGIN_WIDTH; x < r.phy_win_size.x; ++x) all.push_back(pixel(d, x, y));
    return all;
  };
  ted_point a{3, 23}, f{5, 25};
  ted_b_set_anchor_point(doc, &a);
  ted_b_set_free_point(doc, &f);
  ted_b_set_insert_mode(doc, 1);
  ted_d_map_set_log_win_ref(d, ted_point{1, 5});
  paint_now(d);
  // Down to the end, then up past the top: each step beside a repaint.
  const struct {
    bool down;
    std::int32_t top;
  } steps[] = {{true, 24},  {true, 43},  {true, 62}, {true, 81}, {false, 62},
               {false, 43}, {false, 24}, {false, 5}, {false, 1}};
  for (const auto& step : steps) {
    ASSERT_EQ(step.down ? ted_d_map_scrl_page_down(d) : ted_d_map_scrl_page_up(d), 1);
    ASSERT_EQ(ref(d).line, step.top);
    const std::vector<COLORREF> stepped = text_pixels();
    paint_now(d);
    EXPECT_TRUE(stepped == text_pixels()) << (step.down ? "down" : "up") << " to line " << step.top;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(View, WindowsOnOneDocumentKeepTheirOwnViews) {
  const ted_doc_id doc = doc_of_lines(100);
  const ted_dsp_id a = display(doc, 30, 20);
  const ted_dsp_id b = display(doc, 30, 20);
  const ted_dsp_id c = display(doc, 30, 20);
  EXPECT_TRUE(ted_d_draw_db_has_other_active_displays(a));
  ted_d_map_set_log_win_ref(b, ted_point{1, 50});
  ted_d_map_set_log_win_ref(c, ted_point{1, 5});
  // A line break typed in a's view at line 10: b (below) follows its text,
  // c (whose view holds the line) stays.
  ted_point at{1, 10};
  ted_b_set_anchor_point(doc, &at);
  ASSERT_EQ(ted_o_text_enter_start(doc, 4), 0);
  ted_o_text_enter_cont(doc, '\r', 0, 0);
  ted_o_text_enter_end(doc);
  ted_d_draw_paint(a, TED_PAINT_CR);
  EXPECT_EQ(ref(b).line, 51);
  EXPECT_EQ(ref(c).line, 5);
  EXPECT_EQ(ref(a).line, 1);
  EXPECT_EQ(ted_d_draw_get_last_visible_line_in_all_shared(a), 71);
  remove(b);
  remove(c);
  EXPECT_FALSE(ted_d_draw_db_has_other_active_displays(a));
  // A freed slot serves the next display.
  const ted_dsp_id again = display(doc, 30, 20);
  EXPECT_TRUE(again == b || again == c);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(View, DragPositionsGiveTheAutoScrollDirection) {
  const ted_dsp_id d = display(doc_of_lines(100), 30, 20);
  HWND w = ted_d_draw_get_hwnd(d);
  HWND margin =
      CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 16, 100, w, nullptr, nullptr, nullptr);
  ted_d_dsp(d)->margin_wnd = margin;
  const int right = ted_d_dsp(d)->phy_win_size.x, bottom = ted_d_dsp(d)->phy_win_size.y;
  struct Case {
    int x, y, scroll;
  } in_text[] = {
      {100, 10, TED_SCROLL_NONE},
      {100, -1, TED_SCROLL_UP},
      {100, bottom, TED_SCROLL_DOWN},
      {15, 10, TED_SCROLL_LEFT},
      {right + 1, 10, TED_SCROLL_RIGHT},
      {right + 1, -1, TED_SCROLL_UP_RIGHT},
      {right + 1, bottom, TED_SCROLL_DOWN_RIGHT},
      {15, -1, TED_SCROLL_UP_LEFT},
      {15, bottom + 40, TED_SCROLL_DOWN_LEFT},
      {16, 0, TED_SCROLL_NONE},
      {right, bottom - 1, TED_SCROLL_NONE},
  };
  SetCapture(w);
  for (const Case& c : in_text) {
    ted_d_map_set_pointer(d, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)), 1);
    EXPECT_EQ(ted_d_map_get_scroll(d), c.scroll) << c.x << "," << c.y;
    EXPECT_EQ(ted_d_dsp(d)->scroll_timer_wnd, c.scroll != 0 ? w : nullptr) << c.x << "," << c.y;
  }
  // A drag begun in the margin (which holds the capture) scrolls whole
  // lines, with the timer on the margin window.
  SetCapture(margin);
  Case in_margin[] = {
      {5, bottom + 3, TED_SCROLL_LINES_DOWN}, {500, -3, TED_SCROLL_LINES_UP}, {5, 10, TED_SCROLL_NONE}};
  for (const Case& c : in_margin) {
    ted_d_map_set_pointer(d, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)), 1);
    EXPECT_EQ(ted_d_map_get_scroll(d), c.scroll) << c.x << "," << c.y;
    EXPECT_EQ(ted_d_dsp(d)->scroll_timer_wnd, c.scroll != 0 ? margin : nullptr);
  }
  ReleaseCapture();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(View, TheCaretFollowsTheAnchorOnlyWhileItExists) {
  const ted_doc_id doc = load("a\tb\n");
  const ted_dsp_id d = display(doc, 30, 5);
  const ted_dsp_inst& r = *ted_d_dsp(d);
  const int left = TED_MARGIN_WIDTH + r.char_width / 2;
  ted_point at{3, 1};
  ted_b_set_anchor_point(doc, &at);
  ted_d_text_create_cursor(d);
  EXPECT_EQ(ted_d_text_get_cursor_type(d), 0);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, left + 4 * r.char_width);  // after the tab
  ted_d_text_destroy_cursor(d);
  EXPECT_EQ(ted_d_text_get_cursor_type(d), 1);
  ted_d_text_display_cursor_at_location(d, ted_point{1, 1});  // no caret: nothing moves
  GetCaretPos(&p);
  EXPECT_EQ(p.x, left + 4 * r.char_width);
  at = {2, 1};
  ted_b_set_anchor_point(doc, &at);
  ted_d_text_create_cursor(d);
  GetCaretPos(&p);
  EXPECT_EQ(p.x, left + r.char_width);
  ted_d_text_destroy_cursor(d);
}

TEST_F(View, TabWidthFromTheIniFile) {
  struct Case {
    const char* value;
    int width;
  } cases[] = {{nullptr, 4}, {"8", 8}, {"1", 1}, {"16", 16}, {"0", 4}, {"17", 4}, {"-3", 4}, {"wide", 4}};
  for (const Case& c : cases) {
    ge_put_app_cfg("Text Editor", "TED_TAB_SIZE", c.value);
    EXPECT_EQ(ted_d_map_get_init_tab_space(), c.width) << (c.value ? c.value : "absent");
  }
  ge_put_app_cfg("Text Editor", "TED_TAB_SIZE", nullptr);
  const ted_dsp_id d = display(load("\tb\n"), 30, 5);
  EXPECT_EQ(ted_d_map_set_tab_space(d, 4), 0);
  EXPECT_EQ(ted_d_map_set_tab_space(d, 8), 1);
  EXPECT_STREQ(ge_get_app_cfg("Text Editor", "TED_TAB_SIZE"), "8");
  EXPECT_EQ(ted_d_map_calc_screen_col(d, 2, 1), 9);
  // A new window starts with the stored width, the old one keeps its own.
  const ted_dsp_id e = display(load("x\n"), 30, 5);
  EXPECT_EQ(ted_d_map_get_tab_space(e), 8);
}

TEST_F(View, FacesAndTheirSizes) {
  const int n = ted_d_text_get_font_count();
  EXPECT_GE(n, 3);
  EXPECT_LE(n, TED_MAX_LISTED_FACES + 2);
  const int fixedsys = ted_d_text_get_font_index("fixedsys");
  const int courier = ted_d_text_get_font_index("Courier");
  ASSERT_GE(fixedsys, 0);
  ASSERT_GE(courier, 0);
  int scalable = -1;
  for (int i = 0; i < n; ++i) {
    const char* face = ted_d_text_get_font_table_name(i);
    const UINT id = ted_d_text_get_menuid_from_font_name(face);
    EXPECT_GE(id, TED_FONT_MENU_BASE);
    EXPECT_LT(id, TED_FONT_MENU_BASE + static_cast<UINT>(n));
    EXPECT_STREQ(ted_d_text_get_font_name_from_menuid(id), face);
    if (i != fixedsys && i != courier) scalable = i;
  }
  ASSERT_GE(scalable, 0) << "no scalable fixed-pitch face listed";
  struct Case {
    int face;
    int points;
    int legal;
  } cases[] = {{scalable, 5, 0},  {scalable, 6, 1},  {scalable, 96, 1}, {scalable, 97, 0}, {scalable, 13, 1},
               {courier, 10, 1},  {courier, 12, 1},  {courier, 15, 1},  {courier, 11, 0},  {courier, 14, 0},
               {fixedsys, 10, 1}, {fixedsys, 12, 0}, {fixedsys, 9, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ted_d_text_legal_font_size(c.face, c.points), c.legal) << c.face << " " << c.points;
  // The enumeration lists 19 faces at most, then the two fixed-size faces.
  ted_d_text_end();
  for (int i = 0; i < 25; ++i) {
    LOGFONT lf{};
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Mono %02d", i);
    ted_d_text_save_avail_fonts(&lf, nullptr, TRUETYPE_FONTTYPE, 0);
  }
  LOGFONT prop{};
  prop.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  ted_d_text_save_avail_fonts(&prop, nullptr, TRUETYPE_FONTTYPE, 0);
  ted_d_text_finish_face_table();
  EXPECT_EQ(ted_d_text_get_font_count(), 21);
  EXPECT_EQ(ted_d_text_get_font_index("Mono 19"), -1);
  EXPECT_EQ(ted_d_text_get_menuid_from_font_name("Mono 18") - TED_FONT_MENU_BASE, 20u);
}

TEST_F(View, FontChangesRefuseIllegalSizesAndFollowTheFace) {
  const ted_dsp_id d = display(doc_of_lines(3), 30, 5);
  EXPECT_STREQ(ted_d_text_get_font_name(d), "Fixedsys");
  EXPECT_EQ(ted_d_text_get_font_size(d), 10);
  EXPECT_EQ(ted_d_text_set_font_size(d, 12), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"The font has no 12-point size: Fixedsys"});
  std::string scalable;
  for (int i = 0; i < ted_d_text_get_font_count(); ++i)
    if (ted_d_text_legal_font_size(i, 14) != 0) scalable = ted_d_text_get_font_table_name(i);
  ASSERT_FALSE(scalable.empty());
  EXPECT_EQ(ted_d_text_set_font_name(d, "No Such Face"), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"There is no font named No Such Face"});
  EXPECT_EQ(ted_d_text_set_font_name(d, scalable.c_str()), 1);
  EXPECT_EQ(ted_d_text_get_font_type_change(), 1);
  const int h10 = ted_d_dsp(d)->char_height;
  EXPECT_EQ(ted_d_text_set_font_size(d, 5), 0);
  EXPECT_EQ(ted_d_text_set_font_size(d, 97), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>(2, "The text size must lie between 6 and 96 points"));
  EXPECT_EQ(ted_d_text_set_font_size(d, 14), 1);
  EXPECT_GT(ted_d_dsp(d)->char_height, h10);
  EXPECT_LT(size(d).line, 5);  // bigger cells in the same window
  EXPECT_EQ(ted_d_text_get_default_font_size(), 14);
  // Back to Fixedsys: 14 is not one of its sizes, the window goes to 10.
  EXPECT_EQ(ted_d_text_set_font_name(d, "fixedsys"), 1);
  EXPECT_EQ(ted_d_text_get_font_size(d), 10);
  EXPECT_EQ(ted_d_text_get_font_type_change(), 1);
  ted_d_text_end();
  EXPECT_STREQ(ge_get_app_cfg("Text Editor", "TED_FONT_NAME"), "Fixedsys");
  EXPECT_STREQ(ge_get_app_cfg("Text Editor", "TED_FONT_SIZE"), "10");
  ted_d_text_init();
}

TEST_F(View, IniDefaultsOfTheFont) {
  struct Case {
    const char* face;
    const char* size;
    const char* want_face;
    int want_size;
  } cases[] = {{nullptr, "14", "Fixedsys", 10},
               {"Not Installed", "14", "Fixedsys", 10},
               {"courier", "12", "Courier", 12},
               {"Courier", "13", "Courier", 10}};
  for (const Case& c : cases) {
    ted_d_text_end();
    ge_put_app_cfg("Text Editor", "TED_FONT_NAME", c.face);
    ge_put_app_cfg("Text Editor", "TED_FONT_SIZE", c.size);
    ted_d_text_init();
    EXPECT_STREQ(ted_d_text_get_default_font_name(), c.want_face) << (c.face ? c.face : "none");
    EXPECT_EQ(ted_d_text_get_default_font_size(), c.want_size) << (c.face ? c.face : "none");
  }
}

// A form feed shows as the page-break character "§" and the carriage return
// of a CR LF line (in a file whose lines end both ways) as nothing: neither
// draws the box of a character the font lacks.
TEST_F(View, AFormFeedShowsAsThePageBreakSignAndACarriageReturnAsNothing) {
  const ted_doc_id doc = load("a\fb\nx\r\ny\n" + std::string("a\xA7") + "b\nx\n");
  const ted_dsp_id d = display(doc, 20, 6);
  paint_now(d);
  auto cell_pixels = [&](ted_point cell) {
    const ted_dsp_inst& r = *ted_d_dsp(d);
    POINT at{};
    ted_d_map_log_screen_to_phy(d, cell, &at);
    std::vector<COLORREF> out;
    for (int y = at.y; y < at.y + r.char_height; ++y)
      for (int x = at.x; x < at.x + r.char_width; ++x) out.push_back(pixel(d, x, y));
    return out;
  };
  ASSERT_GT(ink(d, ted_point{2, 4}), 0) << "the font draws the page-break sign";
  EXPECT_TRUE(cell_pixels(ted_point{2, 1}) == cell_pixels(ted_point{2, 4})) << "the form feed as the sign";
  EXPECT_GT(ink(d, ted_point{1, 2}), 0);
  EXPECT_EQ(ink(d, ted_point{2, 2}), 0) << "the carriage return";
  EXPECT_TRUE(cell_pixels(ted_point{2, 2}) == cell_pixels(ted_point{2, 5})) << "as the end of a line without one";
}

TEST_F(View, PaintsTextSelectionsAndLongLines) {
  const ted_doc_id doc = load("HHHH\n\tH\n" + std::string(600, '\t') + "H\n");
  const ted_dsp_id d = display(doc, 40, 10);
  paint_now(d);
  EXPECT_GT(ink(d, ted_point{1, 1}), 0);
  EXPECT_EQ(ink(d, ted_point{6, 1}), 0);
  EXPECT_EQ(ink(d, ted_point{1, 2}), 0);  // the tab
  EXPECT_GT(ink(d, ted_point{5, 2}), 0);
  // A text selection of the first two characters shows inverted.
  const int cell_pixels = ted_d_dsp(d)->char_width * ted_d_dsp(d)->char_height;
  ted_point a{1, 1}, f{3, 1};
  ted_b_set_anchor_point(doc, &a);
  ted_b_set_free_point(doc, &f);
  ted_b_set_insert_mode(doc, 1);
  ted_d_draw_paint(d, TED_PAINT_SEL_SHOWN);
  EXPECT_GT(ink(d, ted_point{2, 1}), cell_pixels / 2);
  EXPECT_LT(ink(d, ted_point{3, 1}), cell_pixels / 2);
  ted_b_set_insert_mode(doc, 0);
  ted_b_reset_free_point(doc);
  ted_d_draw_paint(d, TED_PAINT_SEL_REMOVED);
  EXPECT_LT(ink(d, ted_point{2, 1}), cell_pixels / 2);
  // A line of 2401 screen columns: drawn at its end, and painting does not
  // ask for whole repaints again and again.
  const std::uint32_t before = ted_d_draw_get_full_paints(d);
  ted_d_map_set_log_win_ref(d, ted_point{2400 - 10, 1});
  paint_now(d);
  EXPECT_EQ(ted_d_draw_get_full_paints(d), before + 1);
  EXPECT_GT(ink(d, ted_point{2401, 3}), 0);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
