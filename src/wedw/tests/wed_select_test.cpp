// The waveform editor's selecting gestures by synthetic mouse messages in
// a window under a stand-in shell (headless), the inverted rectangles they
// move, the overwrite previews, and the checks of the value dialogs.
#include <random>
#include <string>
#include <vector>

#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::EditorTest;
using wed_wtest::pump;

// a: 0 until 2000, 1 until 6000, then 0; a text row; bus c d.
constexpr const char* kFile =
    "end 100000\n"
    "node a in 0:0 2000:1 6000:0\n"
    "node b in 0:1 30000:0\n"
    "node c in 0:0\n"
    "node d in 0:1\n"
    "group bus hex c d\n"
    "text 40000=note\n";

// Shared ground for the gesture cases: it turns document times and rows into window points, sends
// button messages there and reads the resulting selection back. Times are in tenths of a
// nanosecond, so the file's end of 100000 is 10 us and a grid size of 1000 is 100 ns.
class SelectTest : public EditorTest {
 protected:
  // Must run before x_at or y_of, because it sets d_, which both go through. The view is set to
  // the whole file, 0 to 100000, so the times the cases click on have a place in the window.
  HWND open_file() {
    HWND w = open(fixture("sel.scf", kFile));
    wed_c_inst_set_hrw_id(w, 0);
    d_ = dsp(w);
    const sca_time a = 0, b = 100000;
    wed_c_view_process_time_range(w, &a, &b);
    repaint(w);
    return w;
  }
  // The map call wants the address of a time, which is why the parameter is taken by value and its
  // own address passed on. The result is a whole pixel, so the time found again from it can differ
  // a little from t.
  int x_at(sca_time t) const { return wed_d_map_find_x_coord(d_, &t); }
  // Gives the middle of the nth row of a display type, counting rows from 1. The count goes down
  // only on rows of the right type, since the type test comes first: with nth 2 the first match
  // leaves 1 and the second reaches 0. With too few such rows the result is -1, which is no usable
  // point.
  int y_of(wed_db_id db, int type, int nth = 1) const {
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row)
      if (wed_b_dsp_get_dsp_type(db, row) == type && --nth == 0)
        return wed_d_map_find_y_coord(d_, row) + d_->row_height / 2;
    return -1;
  }
  // Rows count from 1, so 0 can stand for "no such row".
  int row_of(wed_db_id db, int type) const {
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row)
      if (wed_b_dsp_get_dsp_type(db, row) == type) return row;
    return 0;
  }
  // The button-up message carries no key flag because the button is no longer held by then; the
  // others carry MK_LBUTTON as in a real drag. SendMessage returns only after the window has
  // handled the message, so a case can check state on the next line.
  static void mouse(HWND w, UINT message, int x, int y) {
    SendMessage(w, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  // Reads 0 as well when the call stores nothing, so a start of 0 alone does not prove that a
  // waveform is selected; check wed_b_sel_is_wave or the end time with it.
  static sca_time sel_start(HWND w) {
    sca_time t = 0;
    wed_b_sel_get_wave_start(doc(w), wed_c_inst_get_scf_handle(w), &t);
    return t;
  }
  static sca_time sel_end(HWND w) {
    sca_time t = 0;
    wed_b_sel_get_wave_end(doc(w), wed_c_inst_get_scf_handle(w), &t);
    return t;
  }
  sca_time one_pixel() const {
    sca_time t = 0;
    wed_d_map_find_time_per_pixel(d_, &t);
    return t;
  }
  // Null until open_file has run. It belongs to the window, and the fixture only borrows it.
  wed_dsp_inst* d_ = nullptr;
};

// The button-down already enters the area state, and the button-up decides that it was only a
// click. The cursor then goes from 25300 to 25000, the nearest multiple of the grid's 1000, and
// the clicked row becomes the insert row.
TEST_F(SelectTest, AClickWithoutAMoveOnlyPlacesTheSnappedCursor) {
  HWND w = open_file();
  const int y = y_of(doc(w), 1, 2);
  mouse(w, WM_LBUTTONDOWN, x_at(25300), y);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SEL_AREA_STATE);
  mouse(w, WM_LBUTTONUP, x_at(25300), y);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
  EXPECT_FALSE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w)));
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(doc(w), &ref);
  EXPECT_EQ(ref, 25000u) << "on the 100 ns grid";
  int insert = 0;
  wed_b_inst_get_insert_row(doc(w), &insert);
  EXPECT_EQ(insert, wed_d_map_find_row_in_window(d_, y));
}

// The press at 50000 is the anchor and stays the start while the pointer is at 20000, so code
// running during a drag must accept a start later than its end. The button-up swaps the two into
// 20000 to 50000. The drag also goes from the second node row to the third, hence two selected
// rows.
TEST_F(SelectTest, ALeftwardDragIsOrderedAtButtonUp) {
  HWND w = open_file();
  const int y = y_of(doc(w), 1, 2);
  mouse(w, WM_LBUTTONDOWN, x_at(50000), y);
  mouse(w, WM_MOUSEMOVE, x_at(20000), y_of(doc(w), 1, 3));
  sca_time s = 0, e = 0;
  wed_b_asel_get_start_time(doc(w), &s);
  wed_b_asel_get_end_time(doc(w), &e);
  EXPECT_GT(s, e) << "during the drag the start is the later";
  mouse(w, WM_LBUTTONUP, x_at(20000), y_of(doc(w), 1, 3));
  ASSERT_TRUE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w)));
  EXPECT_EQ(sel_start(w), 20000u);
  EXPECT_EQ(sel_end(w), 50000u);
  EXPECT_EQ(wed_b_sel_get_wave_count(doc(w), wed_c_inst_get_scf_handle(w)), 2);
}

// The double click takes the whole section under the pointer, 2000 to 6000. The pointer then goes
// to 1000, inside the section from 0 to 2000, and that section is taken whole too, so the result
// runs from 0 to 6000 and not from 1000.
TEST_F(SelectTest, ABySectionDragKeepsItsFirstSection) {
  HWND w = open_file();
  const int y = y_of(doc(w), 1, 1);  // a: 1 over [2000, 6000)
  SendMessage(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x_at(4000), y));
  ASSERT_EQ(wed_c_inst_get_state(w), WED_SEL_AREA_STATE);
  sca_time s = 0, e = 0;
  wed_b_asel_get_start_time(doc(w), &s);
  wed_b_asel_get_end_time(doc(w), &e);
  EXPECT_EQ(s, 2000u);
  EXPECT_EQ(e, 6000u);
  // Moved left of the section: the anchor flips to its right edge.
  mouse(w, WM_MOUSEMOVE, x_at(1000), y);
  mouse(w, WM_LBUTTONUP, x_at(1000), y);
  EXPECT_EQ(sel_start(w), 0u);
  EXPECT_EQ(sel_end(w), 6000u);
}

// The starting call puts the end on a multiple of 1000 even though the snap flag is 0. The check
// allows 1000 either way of 25000, as the pointer's time comes from a whole pixel. The move that
// follows goes to the same x, so a changed end can come only from the flag being obeyed.
TEST_F(SelectTest, AShiftClickSnapsItsEndToTheGridWithSnappingOff) {
  HWND w = open_file();
  wed_b_env_set_snap_grid(doc(w), 0);
  const int y = y_of(doc(w), 1, 2);
  mouse(w, WM_LBUTTONDOWN, x_at(10000), y);
  mouse(w, WM_LBUTTONUP, x_at(10000), y);
  wed_c_sel_wavearea_start_persist(w, x_at(25300), y);
  sca_time e = 0;
  wed_b_asel_get_end_time(doc(w), &e);
  EXPECT_EQ(e % 1000, 0u) << e;
  EXPECT_NEAR(static_cast<double>(e), 25000.0, 1000.0);
  // The first move follows the flag: no snapping.
  mouse(w, WM_MOUSEMOVE, x_at(25300), y);
  wed_b_asel_get_end_time(doc(w), &e);
  EXPECT_NE(e % 1000, 0u) << e;
  mouse(w, WM_LBUTTONUP, x_at(25300), y);
}

// The point lies on a node row, not on the text row, so no text object is there to pick up and the
// call goes over to an ordinary area selection. The button-up without a move then ends it like any
// click.
TEST_F(SelectTest, AClickBesideACommentStartsAnArea) {
  HWND w = open_file();
  const int y = y_of(doc(w), 1, 2);
  wed_c_sel_text_obj_start_new(w, x_at(10000), y);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SEL_AREA_STATE);
  sca_time s = 0;
  wed_b_asel_get_start_time(doc(w), &s);
  EXPECT_EQ(s, 10000u);
  mouse(w, WM_LBUTTONUP, x_at(10000), y);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE);
}

// Argument 2 goes to the next transition and 1 to the previous one. From the click at 1000 the
// selection first ends at 2000, then at 6000. From 2000 it ends at 6000, and one step back would
// give 2000 to 2000, an empty interval, so the selection is dropped.
TEST_F(SelectTest, ShiftRightSelectsToTheNextTransitionAndTheEndMoves) {
  HWND w = open_file();
  const int y = y_of(doc(w), 1, 1);
  mouse(w, WM_LBUTTONDOWN, x_at(1000), y);
  mouse(w, WM_LBUTTONUP, x_at(1000), y);
  wed_c_sel_start_wave_by_key(w, 2);
  ASSERT_TRUE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w)));
  EXPECT_EQ(sel_start(w), 1000u);
  EXPECT_EQ(sel_end(w), 2000u);
  wed_c_sel_chg_end_to_trans(w, 2);
  EXPECT_EQ(sel_end(w), 6000u);
  // From a start on a transition, moving the end back onto it clears the selection.
  mouse(w, WM_LBUTTONDOWN, x_at(2000), y);
  mouse(w, WM_LBUTTONUP, x_at(2000), y);
  wed_c_sel_start_wave_by_key(w, 2);
  EXPECT_EQ(sel_start(w), 2000u);
  EXPECT_EQ(sel_end(w), 6000u);
  wed_c_sel_chg_end_to_trans(w, 1);
  EXPECT_FALSE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w)));
}

// The window's pixels in a rectangle.
std::vector<COLORREF> pixels(HDC dc, const RECT& r) {
  // Row by row from the top, with the right and bottom edges left out just as InvertRect leaves
  // them out, so the same RECT covers the same pixels in both.
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
  return out;
}

// Inverting twice restores a pixel, so going from the old rectangle to the new one may flip only
// the pixels that lie in exactly one of them. A pixel of the overlap flipped once too often, or a
// strip left out, shows up against a fresh repaint with the new rectangle alone.
TEST_F(SelectTest, MovingAnInvertedRectangleInvertsExactlyTheNewOne) {
  HWND w = open_file();
  HDC dc = d_->hdc;
  const RECT area{300, 100, 380, 180};
  // The fixed seed gives the same rectangles in each run, so a failing round can be repeated.
  // Offsets run from 0 to 80 inclusive, which lets a rectangle reach the area's edges or be empty
  // when a corner meets the anchor.
  std::mt19937 random(92);
  std::uniform_int_distribution<int> coord(0, 80);
  for (int round = 0; round < 30; ++round) {
    repaint(w);
    const std::vector<COLORREF> clean = pixels(dc, area);
    // Both rectangles share the anchor corner, as a drag's do.
    const int ax = area.left + coord(random), ay = area.top + coord(random);
    auto around = [&](int x, int y) {
      return RECT{std::min(ax, x), std::min(ay, y), std::max(ax, x), std::max(ay, y)};
    };
    const RECT o = around(area.left + coord(random), area.top + coord(random));
    const RECT n = around(area.left + coord(random), area.top + coord(random));
    // Puts the old rectangle on the screen first: wed_d_sel_updt_rect works on the difference and
    // relies on the old one being drawn already.
    InvertRect(dc, &o);
    wed_d_sel_updt_rect(d_, &o, &n);
    const std::vector<COLORREF> moved = pixels(dc, area);
    repaint(w);
    InvertRect(dc, &n);
    EXPECT_EQ(moved, pixels(dc, area)) << "round " << round;
    // The second inversion must bring back the pixels from before the round, which also shows that
    // the repaint in between gave the same picture.
    InvertRect(dc, &n);
    EXPECT_EQ(pixels(dc, area), clean);
  }
}

// The rows of column x whose pixels a preview changed.
std::vector<int> changed_rows(HDC dc, int x, int top, int bottom, const std::vector<COLORREF>& before) {
  // The vector before has to come from column with the same x, top and bottom: entry 0 belongs to
  // row top, and a larger bottom here would read past its end. The rows come out in ascending
  // order, so front and back are the topmost and lowest change.
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y)
    if (GetPixel(dc, x, y) != before[static_cast<std::size_t>(y - top)]) rows.push_back(y);
  return rows;
}
std::vector<COLORREF> column(HDC dc, int x, int top, int bottom) {
  // The bottom row is included here, unlike in pixels, so the result has bottom - top + 1 entries.
  std::vector<COLORREF> out;
  for (int y = top; y <= bottom; ++y) out.push_back(GetPixel(dc, x, y));
  return out;
}

// Sets the area and levels by hand, as a running overwrite would have them, and calls the drawing
// routines directly. Each preview is drawn twice: the first call must show the right edge, and the
// second must take everything away again.
TEST_F(SelectTest, OverwritePreviewsDrawTheirEdgesFromTheSetLevels) {
  HWND w = open_file();
  const wed_db_id db = doc(w);
  HDC dc = d_->hdc;
  // Counts on the nodes a, b and c having consecutive rows in file order.
  const int row = row_of(db, 1) + 2;  // c: 0 all the time
  wed_b_asel_set_obj_type(db, WED_OBJ_NODE_WAVE);
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_b_asel_set_start_time(db, 20000);
  wed_b_asel_set_end_time(db, 50000);
  const int x1 = x_at(20000);
  const int high = wed_d_map_find_y_coord(d_, row) + d_->row_spacing;
  const int low = high + d_->level_height;
  // The line for Z lies about halfway between the other two. With a level height of 18 and a
  // character height of 12 it is low - (18 - 4) / 2 - 2, that is 9 above low. The divisions drop
  // remainders, so the order of the terms matters to the pixel.
  const int middle = low - (d_->level_height - d_->char_height / 3) / 2 - d_->char_height / 6;
  struct Case {
    int before, current;
    int first, last;  // the rows of the edge at x1, none when first > last
  };
  // The levels are 0, 1, 2 for X and 3 for Z. The pair 1, 0 in the last two fields only makes
  // first greater than last, which marks a case without an edge.
  const Case cases[] = {
      {1, 3, high, middle},  // 1 to Z: from the high line to the middle one
      {0, 3, middle, low},
      {0, 1, high, low},
      {2, 1, 1, 0},  // from X: no edge
      {1, 2, 1, 0},  // to X: none either
      {1, 1, 1, 0},
  };
  // The start step of an overwrite holds a read session for the gesture.
  ASSERT_EQ(sca_begin_read(wed_c_inst_get_scf_handle(w)), SCA_OK);
  for (const Case& c : cases) {
    repaint(w);
    // Reaches two pixels beyond both lines, so an edge drawn too long is seen as well.
    const std::vector<COLORREF> before = column(dc, x1, high - 2, low + 2);
    wed_b_inst_set_ovrt_right_level(db, static_cast<std::int16_t>(c.before));
    wed_b_inst_set_ovrt_current_level(db, static_cast<std::int16_t>(c.current));
    wed_d_sel_ovrt_wave(d_);
    const std::vector<int> rows = changed_rows(dc, x1, high - 2, low + 2, before);
    // Without an edge, the new level's horizontal line still starts in this column, so a change on
    // one of the three lines is allowed. For X no row is ruled out, because its drawing may fill
    // the space between the lines.
    if (c.first > c.last) {
      // Only the new level's own line may touch the edge column.
      for (int y : rows)
        EXPECT_TRUE(y == high || y == low || y == middle || c.current == 2) << c.before << "->" << c.current << " " << y;
    } else {
      // The edge runs from one line to the other (its end points are shared with the level's line).
      ASSERT_FALSE(rows.empty()) << c.before << "->" << c.current;
      EXPECT_GE(rows.front(), c.first) << c.before << "->" << c.current;
      EXPECT_LE(rows.front(), c.first + 1) << c.before << "->" << c.current;
      EXPECT_LE(rows.back(), c.last) << c.before << "->" << c.current;
      EXPECT_GE(rows.back(), c.last - 1) << c.before << "->" << c.current;
      // The rows are ascending and distinct, so the count equals the span only without a gap: rows
      // 10 to 19 are 10 rows and 19 - 10 + 1 is 10, while a missing row would leave 9.
      EXPECT_EQ(static_cast<int>(rows.size()), rows.back() - rows.front() + 1) << "one unbroken edge";
    }
    wed_d_sel_ovrt_wave(d_);
    EXPECT_EQ(column(dc, x1, high - 2, low + 2), before) << "drawn twice, the preview is gone";
  }
  // A bus overwrite between equal values draws no crossing at the moving end.
  const int bus = row_of(db, 3);
  wed_b_asel_set_start_row(db, bus);
  wed_b_asel_set_end_row(db, bus);
  wed_b_inst_set_ovrt_left_level(db, 5);
  wed_b_inst_set_ovrt_right_level(db, 5);
  repaint(w);
  const int bus_high = wed_d_map_find_y_coord(d_, bus) + d_->row_spacing;
  const int xe = x_at(50000) - d_->char_width / 4;  // on the crossing's diagonals, off its centre
  // One pixel inside the high and low lines, so that the lines themselves, which the preview may
  // change in any case, do not count as a crossing.
  const std::vector<COLORREF> at_end = column(dc, xe, bus_high + 1, bus_high + d_->level_height - 1);
  wed_d_sel_ovrt_group(d_, 0);
  EXPECT_EQ(column(dc, xe, bus_high + 1, bus_high + d_->level_height - 1), at_end);
  // Takes the preview away before the left level changes. Drawn with other levels, the second call
  // would not match the first and would leave pixels behind.
  wed_d_sel_ovrt_group(d_, 0);
  wed_b_inst_set_ovrt_left_level(db, 6);
  wed_d_sel_ovrt_group(d_, 0);
  EXPECT_NE(column(dc, xe, bus_high + 1, bus_high + d_->level_height - 1), at_end) << "different values cross";
  wed_d_sel_ovrt_group(d_, 0);
  sca_end_read(wed_c_inst_get_scf_handle(w));
}

// A scroll moves the pixels on the screen, the inverted preview among them. If the preview is not
// taken off before and put back after, a shifted copy stays; the comparison with a full repaint
// plus one preview finds it.
TEST_F(SelectTest, EachAutoScrollStepLeavesOneCopyOfTheOverwritePreview) {
  HWND w = open_file();
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  const sca_time a = 20000, b = 40000;
  // Shows only 20000 to 40000, which leaves more of the file to the right for the view to scroll
  // into.
  wed_c_view_process_time_range(w, &a, &b);
  repaint(w);
  const int row = row_of(db, 1);
  // An overwrite of a's waveform dragged towards the right edge.
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  wed_b_asel_set_obj_type(db, WED_OBJ_NODE_WAVE);
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_b_asel_set_start_time(db, 25000);
  wed_b_asel_set_end_time(db, 38000);
  wed_b_inst_set_ovrt_right_level(db, 0);
  wed_b_inst_set_ovrt_current_level(db, 1);
  // Puts the window into the state of a running node overwrite without any button message, so the
  // timer procedure called below finds a gesture in progress. The preview is drawn next, since a
  // drag would already have it on the screen.
  wed_c_inst_set_state(w, WED_OVRT_NODE_STATE);
  wed_d_sel_ovrt_wave(d_);
  RECT client{};
  GetClientRect(w, &client);
  const RECT area{wed_d_map_get_wdsp_left(d_), wed_d_map_get_wdsp_top(d_), client.right, client.bottom};
  for (int step = 0; step < 3; ++step) {
    d_->autoscroll[1] = 1;  // right of the area
    const sca_time before = d_->start_time;
    wed_d_scrl_timer_proc(w);
    EXPECT_GT(d_->start_time, before) << "a line to the right";
    const std::vector<COLORREF> scrolled = pixels(d_->hdc, area);
    // A full repaint with the preview drawn once over it.
    repaint(w);
    // Serves as the reference picture and also leaves exactly one preview on the screen, which the
    // next step needs as its starting point.
    wed_d_sel_ovrt_wave(d_);
    EXPECT_EQ(scrolled, pixels(d_->hdc, area)) << "step " << step;
  }
  d_->autoscroll[1] = 0;
  wed_c_inst_set_state(w, WED_SELECT_STATE);
  sca_end_read(h);
}

// Calls the checks behind the dialogs directly, without opening one. Where a check also names a
// field, the number is the control that should get the focus, and it is compared only for refused
// input.
TEST_F(SelectTest, TheValueDialogsChecks) {
  HWND w = open_file();
  const wed_db_id db = doc(w);
  // Default unit.
  struct UnitCase {
    std::string in, out;
  };
  // The unit is added only while the result stays within 32 characters: 30 digits become 32 with
  // "ns", but 31 digits would become 33 and are left alone. An empty text stays empty.
  const UnitCase units[] = {{"10", "10ns"},
                            {"25us", "25us"},
                            {"", ""},
                            {std::string(30, '1'), std::string(30, '1') + "ns"},
                            {std::string(31, '1'), std::string(31, '1')}};
  for (const UnitCase& u : units) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", u.in.c_str());
    wed_add_default_unit(text);
    EXPECT_EQ(text, u.out);
  }
  sca_time t = 0;
  ASSERT_TRUE(wed_c_dlg_read_time("10", &t));
  EXPECT_EQ(t, 100u) << "10 is 10 ns";
  // Repeat counts.
  struct CountCase {
    const char* text;
    int err;
  };
  const CountCase counts[] = {{"0", WED_ERR_BAD_REPEAT},  {"10001", WED_ERR_BAD_REPEAT}, {"1", 0},
                              {"10000", 0},               {"x", WED_ERR_BAD_REPEAT},     {"-3", WED_ERR_BAD_REPEAT}};
  for (const CountCase& c : counts) {
    long n = 0;
    EXPECT_EQ(wed_c_dlg_check_repeat_count(c.text, &n), c.err) << c.text;
  }
  // Grid sizes: not 0, not beyond the end (10 us).
  struct GridCase {
    const char* text;
    int err;
  };
  // The end passed in is 100000, or 10 us. So 10.1us is 101000 and too large, while 10us is
  // exactly the end and still accepted.
  const GridCase grids[] = {{"0", WED_ERR_BAD_TIME}, {"10.1us", WED_ERR_BAD_TIME}, {"10us", 0}, {"50", 0},
                            {"abc", WED_ERR_BAD_TIME}};
  for (const GridCase& g : grids) {
    sca_time grid = 0;
    EXPECT_EQ(wed_c_dlg_check_grid_size(g.text, 100000, &grid), g.err) << g.text;
  }
  // Grow or shrink of [20 ns, 40 ns].
  struct GrowCase {
    int snap;
    const char* start;
    const char* end;
    int err;
    int focus;
  };
  wed_b_env_set_grid_size(db, 1000);
  // The current interval is 200 to 400 in file units. "50" to "60" means 500 to 600 and lies after
  // it, "1" to "10" means 10 to 100 and lies before it, and "10" to "30" means 100 to 300 and
  // overlaps it. An end before its start gives the same error as equal times, but the focus goes
  // to the start field.
  const GrowCase grows[] = {
      {0, "50", "50", WED_ERR_SAME_LENGTH, 109},
      {1, "10", "40", WED_ERR_BAD_GROW, 109},   // both snap to 0 on the 100 ns grid
      {0, "50", "60", WED_ERR_UNUSED_32, 105},  // wholly after the current interval
      {0, "1", "10", WED_ERR_UNUSED_32, 105},   // wholly before
      {0, "60", "50", WED_ERR_SAME_LENGTH, 105},
      {0, "x", "50", WED_ERR_BAD_TIME, 105},
      {0, "10", "y", WED_ERR_BAD_TIME, 109},
      {0, "10", "30", 0, 0},
  };
  for (const GrowCase& g : grows) {
    sca_time s = 0, e = 0;
    int focus = 0;
    std::string named;
    EXPECT_EQ(wed_c_dlg_check_grow_shrink(db, g.snap, 200, 400, g.start, g.end, &s, &e, &focus, &named), g.err)
        << g.start << " " << g.end;
    if (g.err != 0) {
      EXPECT_EQ(focus, g.focus) << g.start << " " << g.end;
    }
  }
  // Time ranges: inside the file, end after start.
  struct RangeCase {
    const char* start;
    const char* end;
    int err;
    int focus;
  };
  // Equal times are refused at the end field, and so is an end of 101000 units, beyond the file's
  // 100000.
  const RangeCase ranges[] = {{"10", "20", 0, 0},
                              {"20", "20", WED_ERR_BAD_TIME, 108},
                              {"20", "10.1us", WED_ERR_BAD_TIME, 108},
                              {"q", "20", WED_ERR_BAD_TIME, 107}};
  for (const RangeCase& r : ranges) {
    sca_time s = 0, e = 0;
    int focus = 0;
    EXPECT_EQ(wed_c_dlg_check_time_range(db, 0, r.start, r.end, &s, &e, &focus), r.err) << r.start << " " << r.end;
    if (r.err != 0) {
      EXPECT_EQ(focus, r.focus);
    }
  }
  // End times above a tenth of the area's width in pixels.
  const int width = wed_d_map_get_wave_width(d_);
  sca_time end = 0;
  char just[32];
  // Writes a tenth of the width as nanoseconds with one decimal, which is that many file units: a
  // width of 805 gives 80 units, written "8.0". That value must still be refused, since the end
  // time has to be greater.
  std::snprintf(just, sizeof just, "%d.%d", width / 10 / 10, width / 10 % 10);
  EXPECT_EQ(wed_c_dlg_check_end_time(just, width, &end), WED_ERR_BAD_TIME) << just;
  EXPECT_EQ(wed_c_dlg_check_end_time("1us", width, &end), 0);
  EXPECT_EQ(end, 10000u);
}

}  // namespace
