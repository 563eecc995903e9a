// The gadgets of a text window: their layout at two window sizes, creation
// with the display taking the scroll bars, the position gadget's halves,
// the insert gadget's press and release, and what they paint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "tedw/dsp/tedw_wgt.h"
#include "tedw/tests/ted_fixture.h"

namespace {

struct Calls {
  ted_dsp_id dsp = 0;
  int overwrite = 0;
  std::vector<std::string> log;
};
Calls& calls() {
  static Calls c;
  return c;
}

class Gadgets : public ted_test::Fixture {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    MwSetScreenSize(1280, 1024);
    calls() = Calls{};
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "tedw_test_editor";
    RegisterClass(&wc);
    ASSERT_EQ(ted_w_wgt_init(nullptr), 1);
    ted_wgt_hooks h;
    h.display_of = [](HWND) { return calls().dsp; };
    h.overwrite = [](HWND) { return calls().overwrite; };
    h.toggle_insert = [](HWND) {
      calls().overwrite ^= 1;
      calls().log.push_back("toggle");
    };
    h.go_to = [](HWND, int column) { calls().log.push_back(column != 0 ? "go to column" : "go to line"); };
    ted_w_wgt_set_hooks(h);
    ted_d_draw_init();
  }
  void TearDown() override {
    if (calls().dsp != 0) ted_d_draw_delete_inst(calls().dsp);
    ted_d_draw_end();
    ted_w_wgt_set_hooks(ted_wgt_hooks{});
    MwResetWindows();
    ted_test::Fixture::TearDown();
  }
  // An editor window whose client area is w by h pixels.
  HWND editor(int w, int h) {
    HWND e = CreateWindow("tedw_test_editor", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                          nullptr, nullptr);
    RECT c{};
    GetClientRect(e, &c);
    MoveWindow(e, 0, 0, w + (w - c.right), h + (h - c.bottom), TRUE);
    return e;
  }
  static RECT rect_of(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(w), &p);
    return RECT{p.x, p.y, r.right - r.left, r.bottom - r.top};
  }
  static int ink(HWND w, int x0, int x1) {
    RECT r{};
    GetClientRect(w, &r);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = x0; x < x1; ++x) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        const COLORREF c = MwScreenPixel(p.x, p.y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 64) ++n;
      }
    return n;
  }
};

TEST_F(Gadgets, LayoutKeepsThePositionAndInsertWidths) {
  const int H = GetSystemMetrics(SM_CYHSCROLL), V = GetSystemMetrics(SM_CXVSCROLL);
  for (const auto& [w, h] : {std::pair{600, 400}, std::pair{900, 250}}) {
    HWND e = editor(w, h);
    struct Case {
      void (*get)(HWND, int*, int*, int*, int*);
      RECT want;
    } cases[] = {
        {ted_w_wgt_get_pos_loc, {0, h - H + 1, 175, H}},
        {ted_w_wgt_get_insert_loc, {175, h - H + 1, 35, H}},
        {ted_w_wgt_get_hscroll_loc, {210, h - H + 1, w - V - 208, H}},
        {ted_w_wgt_get_vscroll_loc, {w - V + 1, 0, V, h - H + 2}},
        {ted_w_wgt_get_gap_loc, {w - V + 2, h - H + 2, V, H}},
        {ted_w_wgt_get_margin_loc, {0, 0, 16, h - H + 1}},
    };
    for (const Case& c : cases) {
      int x = 0, y = 0, cx = 0, cy = 0;
      c.get(e, &x, &y, &cx, &cy);
      EXPECT_TRUE(x == c.want.left && y == c.want.top && cx == c.want.right && cy == c.want.bottom)
          << w << "x" << h << ": " << x << "," << y << " " << cx << "x" << cy;
    }
  }
}

TEST_F(Gadgets, CreatedGadgetsFeedTheDisplayAndAnswerClicks) {
  const ted_doc_id doc = load("first\n\tsecond\n");
  HWND e = editor(500, 300);
  calls().dsp = ted_d_draw_create_inst(e, GetDC(e), doc, ted_b_get_err_id(doc));
  ted_wgt_windows g;
  ASSERT_EQ(ted_w_wgt_create(e, &g), 1);
  EXPECT_EQ(rect_of(g.pos).right, 175);
  EXPECT_EQ(rect_of(g.insert).right, 35);
  HWND pos = nullptr, h = nullptr, v = nullptr, gap = nullptr, margin = nullptr, ins = nullptr;
  ted_d_map_get_widgets(calls().dsp, &pos, &h, &v, &gap, &margin, &ins);
  EXPECT_EQ(h, g.hscroll);
  EXPECT_EQ(v, g.vscroll);
  EXPECT_EQ(margin, g.margin);
  // The position gadget: line left of x 87, column from it on.
  SendMessage(g.pos, WM_LBUTTONDBLCLK, 0, MAKELPARAM(86, 4));
  SendMessage(g.pos, WM_LBUTTONDBLCLK, 0, MAKELPARAM(87, 4));
  EXPECT_EQ(calls().log, (std::vector<std::string>{"go to line", "go to column"}));
  calls().log.clear();
  // The insert gadget switches wherever the button is released.
  SendMessage(g.insert, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(ted_w_wgt_insert_pressed(), 1);
  EXPECT_EQ(GetCapture(), g.insert);
  SendMessage(g.insert, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-200), 300));
  EXPECT_EQ(ted_w_wgt_insert_pressed(), 0);
  EXPECT_EQ(calls().log, (std::vector<std::string>{"toggle"}));
  SendMessage(g.insert, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));  // no press before: nothing
  EXPECT_EQ(calls().log.size(), 1u);
  // Painting: the line and column texts in their halves, OVR unlike INS.
  ted_w_wgt_paint(g);
  EXPECT_GT(ink(g.pos, 3, 85), 20);
  EXPECT_GT(ink(g.pos, 90, 173), 20);
  const int ovr = ink(g.insert, 2, 33);
  calls().overwrite = 0;
  ted_w_wgt_insert_paint(g);
  const int ins_ink = ink(g.insert, 2, 33);
  EXPECT_GT(ovr, 20);
  EXPECT_GT(ins_ink, 20);
  EXPECT_NE(ovr, ins_ink);
  // Long line numbers stay in their half: the column half looks the same
  // for line 1 and line 1000000, and the line half shows more digits.
  auto column_half_at = [&](std::int32_t line) {
    ted_point a{1, line};
    ted_b_set_anchor_point(doc, &a);
    ted_w_wgt_pos_paint(g);
    return std::pair{ink(g.pos, 3, TED_POS_CENTER - 1), ink(g.pos, TED_POS_CENTER + 2, 173)};
  };
  const auto [line_one, col_one] = column_half_at(1);
  for (const std::int32_t line : {200000, 1000000}) {
    const auto [line_ink, col_ink] = column_half_at(line);
    EXPECT_EQ(col_ink, col_one) << "line " << line;
    EXPECT_GT(line_ink, line_one) << "line " << line;
  }
  column_half_at(1);
  // A resize moves the bar but not the two gadgets' widths.
  MoveWindow(e, 0, 0, 800, 400, TRUE);
  ted_w_wgt_resize(e, g);
  EXPECT_EQ(rect_of(g.pos).right, 175);
  EXPECT_EQ(rect_of(g.insert).right, 35);
  RECT c{};
  GetClientRect(e, &c);
  EXPECT_EQ(rect_of(g.hscroll).right, c.right - GetSystemMetrics(SM_CXVSCROLL) - 208);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace

// Every text window's insert gadget runs the same code: a press on one is
// drawn sunk in that one only (another window's gadget painted meanwhile,
// as when the press activates its window, stays raised), and a press whose
// mouse is taken away before the release ends raised, without a switch.
TEST_F(Gadgets, OnlyThePressedInsertGadgetIsDrawnSunk) {
  const ted_doc_id doc = load("text\n");
  HWND e1 = editor(500, 300);
  calls().dsp = ted_d_draw_create_inst(e1, GetDC(e1), doc, ted_b_get_err_id(doc));
  ted_wgt_windows g1, g2;
  ASSERT_EQ(ted_w_wgt_create(e1, &g1), 1);
  HWND e2 = editor(500, 300);
  MoveWindow(e2, 0, 320, 500, 300, TRUE);
  ASSERT_EQ(ted_w_wgt_create(e2, &g2), 1);
  auto shot = [](HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    std::vector<COLORREF> px;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        px.push_back(MwScreenPixel(p.x, p.y));
      }
    return px;
  };
  ted_w_wgt_insert_paint(g1);
  ted_w_wgt_insert_paint(g2);
  const std::vector<COLORREF> raised1 = shot(g1.insert), raised2 = shot(g2.insert);
  SendMessage(g1.insert, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  ted_w_wgt_insert_paint(g1);
  ted_w_wgt_insert_paint(g2);
  EXPECT_NE(shot(g1.insert), raised1) << "the pressed gadget is drawn sunk";
  EXPECT_EQ(shot(g2.insert), raised2) << "the other window's gadget stays raised";
  // The mouse taken away before the release.
  ReleaseCapture();
  EXPECT_EQ(ted_w_wgt_insert_pressed(), 0);
  ted_w_wgt_insert_paint(g1);
  EXPECT_EQ(shot(g1.insert), raised1);
  SendMessage(g1.insert, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(calls().log.empty()) << "no switch without the press's own release";
  // A release on the other gadget is not this press's.
  SendMessage(g1.insert, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessage(g2.insert, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(calls().log.empty());
  SendMessage(g1.insert, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(calls().log, (std::vector<std::string>{"toggle"}));
  EXPECT_TRUE(boxes().empty());
}
