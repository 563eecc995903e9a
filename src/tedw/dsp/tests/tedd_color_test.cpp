// Syntax colours in the text windows' display layer: keyword cells coloured
// by their class, the colour states of a long document computed in view at
// once and the rest by the document's one timer, and small scrolls that
// refill only the exposed rows.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/dsp/tedd_internal.h"
#include "tedw/teds.h"
#include "tedw/tests/ted_fixture.h"

namespace {

// Drives the display layer through real windows whose WM_PAINT is passed to the display registered
// for them here, and checks the colour numbers left in each display's colour table. The fixture
// loads one colour scheme, and a test then builds documents with load_doc and windows with
// display, in that order. Painting fills the table and may start the colour timer; tick plays that
// timer by hand, so the progress can be counted. The window map outlives a single test and is
// emptied in TearDown.
std::map<HWND, ted_dsp_id>& painted_by() {
  static std::map<HWND, ted_dsp_id> m;
  return m;
}

LRESULT CALLBACK text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    // A window is entered in the map only after its display exists; paints that arrive earlier get
    // the default handling.
    auto it = painted_by().find(hwnd);
    if (it != painted_by().end()) {
      ted_d_draw_process_paint_msg(it->second);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The scheme applies to files ending in tdf, which is why load_doc gives its files that ending.
// Case is ignored, so "begin" matches BEGIN, and % both opens and closes a comment that may span
// lines.
const char kScheme[] =
    "[CASE_INSENSITIVE_FILE] tdf [RESERVED_KEYWORDS] BEGIN END [SYMBOLS] = ; [MULTI_LINE_COMMENTS] % %";

class Colors : public ted_test::Fixture {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    MwSetScreenSize(1600, 1200);
    WNDCLASS wc{};
    wc.lpfnWndProc = text_proc;
    // Each display keeps the device context it is given at creation, so every window needs one of
    // its own.
    wc.style = CS_OWNDC;
    wc.lpszClassName = "tedd_color_text";
    RegisterClass(&wc);
    ted_d_draw_init();
    ge_put_app_cfg("Text Editor", "TED_SYNTAX_COLOR", "ON");
    ted_s_yacc_parse_text(kScheme, sizeof kScheme - 1);
  }
  void TearDown() override {
    // Displays go before the documents they show. An entry of 0 is a display that the test has
    // already deleted.
    for (ted_dsp_id d : displays_)
      if (d != 0) ted_d_draw_delete_inst(d);
    painted_by().clear();
    ted_d_draw_end();
    ted_s_schm_free_color_scheme_memory();
    for (ted_test::Window& w : docs_) w.close();
    MwResetWindows();
    ted_test::Fixture::TearDown();
  }
  ted_doc_id load_doc(const std::string& bytes) {
    const std::string name = path("doc" + std::to_string(docs_.size()) + ".tdf");
    qls_test::write_file(name, bytes);
    docs_.push_back(ted_test::Window::open());
    EXPECT_EQ(ted_b_read_file(docs_.back().doc, name.c_str()), 1);
    return docs_.back().doc;
  }
  ted_dsp_id display(ted_doc_id doc, int lines) {
    HWND w = CreateWindow("tedd_color_text", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                          nullptr, nullptr);
    const ted_dsp_id d = ted_d_draw_create_inst(w, GetDC(w), doc, ted_b_get_err_id(doc));
    displays_.push_back(d);
    painted_by()[w] = d;
    const ted_dsp_inst& r = *ted_d_dsp(d);
    // The window is resized after the display is made because the character size is known only
    // then; the cell counts and the colour table are computed again afterwards.
    MoveWindow(w, 0, 0, TED_MARGIN_WIDTH + r.char_width / 2 + 60 * r.char_width, lines * r.char_height, TRUE);
    ted_d_map_set_log_win_size_and_color_table(d);
    return d;
  }
  // One timer tick that takes one step: a message waits in the queue.
  static void tick(ted_dsp_id d) {
    PostMessage(ted_d_draw_get_hwnd(d), WM_USER, 0, 0);
    ted_d_draw_syntax_color_timer(d, 0);
    MSG m;
    // The posted message is taken out again, so that the next tick starts without leftovers from
    // this one.
    while (PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
    }
  }
  static std::vector<int> row(ted_dsp_id d, int r, int n) {
    const ted_dsp_inst& x = *ted_d_dsp(d);
    std::vector<int> out;
    // The table is one flat array, row after row: cell i of row r, both counted from 0, lies at r
    // * color_columns + i.
    for (int i = 0; i < n; ++i)
      out.push_back(x.color_table[static_cast<std::size_t>(r) * x.color_columns + i]);
    return out;
  }

  std::vector<ted_dsp_id> displays_;
  std::vector<ted_test::Window> docs_;
};

TEST_F(Colors, KeywordCellsTakeTheKeywordColour) {
  const ted_doc_id doc = load_doc("begin a = b;\n");
  ASSERT_NE(ted_b_get_color_scheme(doc), nullptr);
  const ted_dsp_id d = display(doc, 10);
  ASSERT_EQ(ted_d_draw_syntax_coloring_is_on(d), 1);
  ted_d_draw_paint(d, TED_PAINT_LOAD);
  // Five keyword cells (5), then 19 for blanks, 18 for the names a and b, and 9 for the symbols =
  // and ;. The 13th cell lies past the end of the 12-character line and holds 255.
  EXPECT_EQ(row(d, 0, 13), (std::vector<int>{5, 5, 5, 5, 5, 19, 18, 19, 9, 19, 18, 9, 255}));
  EXPECT_EQ(ted_s_schm_get_colorref_for_tedt_color(5),
            clr_c_sys_get_color(ted_d_draw_get_hdc_for_dsp_id(d), CLR_RESERVED_KEYWORDS));
  // Without syntax colouring the same line is plain text.
  ted_d_draw_set_syntax_coloring_flag(d, 0);
  ted_d_draw_paint(d, TED_PAINT_ALL);
  EXPECT_EQ(row(d, 0, 4), (std::vector<int>{18, 18, 18, 18}));
}

TEST_F(Colors, StatesInViewAtOnceAndTheRestByOneTimer) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "a = b;\n";
  const ted_doc_id doc = load_doc(text);
  const ted_dsp_id a = display(doc, 40);
  const ted_dsp_id b = display(doc, 20);
  ted_d_draw_paint(a, TED_PAINT_LOAD);
  EXPECT_EQ(ted_d_draw_syntax_timer_is_on(a), 1);
  EXPECT_EQ(ted_d_draw_syntax_timer_is_on(b), 0);
  // The second window's edits start no second timer.
  ted_d_draw_start_syntax_color_timer(b);
  EXPECT_EQ(ted_d_draw_syntax_timer_is_on(b), 0);
  int ticks = 0;
  // The limit of 1000 ends the loop if the timer should never switch itself off.
  while (ted_d_draw_syntax_timer_is_on(a) != 0 && ticks < 1000) {
    tick(a);
    ++ticks;
  }
  EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 1);
  // At 26 lines a tick, as the steps below show, the lines out of view take about 380 ticks; far
  // fewer would mean that a tick did more than one step.
  EXPECT_GT(ticks, 300);

  // A comment opener typed at line 1: the lines in view at once, then 25
  // lines a tick.
  ted_point at{1, 1};
  ted_b_set_anchor_point(doc, &at);
  ASSERT_EQ(ted_b_insert_at_anchor(doc, 1, "%", 0), 1);
  at = {1, 1};
  ted_b_set_anchor_point(doc, &at);
  ted_d_draw_paint(a, TED_PAINT_CHAR);
  EXPECT_EQ(ted_b_get_color_state_region_start(doc), 41);
  EXPECT_EQ(ted_d_draw_syntax_timer_is_on(a), 1);
  // The last row in view already has the comment colour, although the opener stands 39 lines above
  // it.
  EXPECT_EQ(row(a, 39, 2), (std::vector<int>{1, 1}));
  tick(a);
  EXPECT_EQ(ted_b_get_color_state_region_start(doc), 67);
  tick(a);
  EXPECT_EQ(ted_b_get_color_state_region_start(doc), 93);
  // Closing the window that holds the timer leaves every state valid for
  // the other.
  const ted_dsp_id keep = b;
  // Zeroed so that TearDown does not delete this display a second time.
  for (ted_dsp_id& x : displays_)
    if (x == a) x = 0;
  ted_d_draw_delete_inst(a);
  // No tick has run since the deletion, so the remaining states were computed during it and the
  // timer was not handed to the other window.
  EXPECT_EQ(ted_s_tkpr_color_states_are_valid(doc), 1);
  EXPECT_EQ(ted_d_draw_syntax_timer_is_on(keep), 0);
  // No second % follows, so even the last line starts inside the comment.
  EXPECT_EQ(ted_b_get_current_state_at_start_of_line(doc, 10000), 3);
}

TEST_F(Colors, ALineScrollRefillsOneOrTwoRows) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "BEGIN x = y; END;\n";
  const ted_doc_id doc = load_doc(text);
  const ted_dsp_id d = display(doc, 20);
  ted_d_draw_paint(d, TED_PAINT_LOAD);
  ted_d_draw_syntax_color_timer(d, 1);
  // Any paint still pending is carried out now, so that its rows are not counted with the first
  // scroll.
  UpdateWindow(ted_d_draw_get_hwnd(d));
  for (int step = 0; step < 3; ++step) {
    const std::uint64_t before = ted_d_draw_get_rows_filled();
    // Down, up, down: the step up comes second because the view starts at the top and could not
    // move up before.
    if (step == 1)
      ted_d_map_scrl_up(d, 1);
    else
      ted_d_map_scrl_down(d, 1);
    const std::uint64_t filled = ted_d_draw_get_rows_filled() - before;
    EXPECT_GE(filled, 1u) << step;
    EXPECT_LE(filled, 2u) << step;
    // The rows in view hold their lines' colours after the move.
    const ted_dsp_inst& r = *ted_d_dsp(d);
    // Every line of the document begins with BEGIN and a blank, so each row must show five keyword
    // cells and a blank cell, whether it was moved or refilled.
    for (int k = 0; k < r.log_win_size.line; ++k)
      EXPECT_EQ(row(d, k, 6), (std::vector<int>{5, 5, 5, 5, 5, 19})) << k;
  }
}

}  // namespace
