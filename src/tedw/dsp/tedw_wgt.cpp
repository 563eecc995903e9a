// The gadgets around a text window's text area: the position gadget (line
// and column of the caret), the insert gadget (INS or OVR), the two scroll
// bars, the gap between them and the selection margin at the left edge.
// Their classes, creation, layout, painting and mouse input; what a click
// does to the editor window goes through the hooks the window layer sets.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "clrw/clr.h"
#include "tedw/dsp/tedw_wgt.h"

// Registers four window classes and runs the child windows made from them, together with two
// system scroll bars, around an editor window. ted_w_wgt_init has to register the classes before
// ted_w_wgt_create makes the gadgets, and the hooks should be set by then, since creation already
// asks them for the editor's display. One layout function computes the rectangles for creation,
// resizing and the location getters. The gadgets store no text or mode: each paint fetches the
// caret or the insert mode afresh, so a change shows once the gadget is repainted. The hook table
// and the two mouse states are shared by the gadgets of all editor windows.
#define TED_UNIT "tedwwgt"

namespace {

// A bar aligned to the bottom (horizontal) or the right (vertical) of its
// rectangle, in the system's thickness.
constexpr DWORD kBarAligned = 0x0004;
// The widths of the two gadgets add up to 210, which layout repeats as a plain number for the left
// end of the horizontal scroll bar; a change here has to be made there too, in both the 210 and
// the 208.
constexpr int kPosWidth = 175;
constexpr int kInsertWidth = 35;
// These numbers serve both as the child window ids and as the selector that layout switches on.
constexpr int kChildHscroll = 1, kChildVscroll = 2, kChildPos = 3, kChildGap = 4, kChildMargin = 5,
              kChildInsert = 6;

// Every pointer may be null, so each call is preceded by a test; with no hooks set the gadgets
// still paint, showing no position and INS.
ted_wgt_hooks hooks;
// The insert gadget being pressed, if any: the gadgets of every text window
// share this code, and only the pressed one is drawn sunk (another window's
// gadget repainted meanwhile, as when the press activates its window, stays
// raised).
HWND insert_pressed = nullptr;
// 1 from a press in a margin until its release, 0 otherwise; moves and releases reach the hooks
// only while it is 1.
int mgn_state = 0;

HWND editor_of(HWND gadget) { return GetParent(gadget); }

// A result of 0 stands for "no display", and the callers then leave out whatever needs one.
ted_dsp_id display_of(HWND editor) { return hooks.display_of != nullptr ? hooks.display_of(editor) : 0; }

int bar_height() { return GetSystemMetrics(SM_CYHSCROLL); }

void fill(HWND w, HDC dc, const RECT& rc, HBRUSH brush) {
  (void)w;
  FillRect(dc, &rc, brush);
}

// One half of the position gadget, from x `left` to before `right`: the
// label and the number padded to five digits, or, when the number is
// longer than that half holds, the number unpadded and then without its
// label; never drawn into the other half.
void draw_field(HDC dc, int left, int right, const char* label, unsigned value) {
  char forms[3][32];
  std::snprintf(forms[0], sizeof forms[0], "%s %5u", label, value);
  std::snprintf(forms[1], sizeof forms[1], "%s %u", label, value);
  std::snprintf(forms[2], sizeof forms[2], "%u", value);
  const char* text = forms[2];
  for (const char* f : {forms[0], forms[1]}) {
    SIZE size{};
    GetTextExtentPoint32(dc, f, static_cast<int>(std::strlen(f)), &size);
    if (left + size.cx <= right) {
      text = f;
      break;
    }
  }
  // The bare number is chosen without being measured, so the clip rectangle is what keeps it out
  // of the other half.
  RECT clip{left, 0, right, bar_height()};
  ExtTextOut(dc, left, 0, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::strlen(text)), nullptr);
}

void paint_pos(HWND w) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  fill(w, dc, ps.rcPaint, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  const int h = bar_height();
  ted_w_wgt_frame_item(dc, 0, 0, TED_POS_CENTER, h - 1, 0);
  // The two boxes share the line at TED_POS_CENTER. The right edge at x 175 is one pixel outside
  // the window; the line seen there is the left edge of the insert gadget, which starts at that x.
  ted_w_wgt_frame_item(dc, TED_POS_CENTER, 0, kPosWidth, h - 1, 0);
  const ted_dsp_id dsp = display_of(editor_of(w));
  if (dsp != 0) {
    ted_point a{};
    ted_b_get_anchor_point(ted_d_draw_get_db_id(dsp), &a);
    draw_field(dc, 5, TED_POS_CENTER - 1, "Line", static_cast<unsigned>(a.line));
    // The caret's column counts characters, while the gadget shows screen columns, so tabs have to
    // be expanded: with tabs of 4, the b in "a<tab>b" is character 3 but shows as column 5.
    draw_field(dc, 92, kPosWidth - 1, "Col", static_cast<unsigned>(ted_d_map_calc_screen_col(dsp, a.col, a.line)));
  }
  EndPaint(w, &ps);
}

void paint_insert(HWND w) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  fill(w, dc, ps.rcPaint, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  ted_w_wgt_frame_item(dc, 0, 0, kInsertWidth, bar_height() - 1, insert_pressed == w ? 1 : 0);
  const bool overwrite = hooks.overwrite != nullptr && hooks.overwrite(editor_of(w)) != 0;
  if (overwrite)
    TextOut(dc, 4, 0, "OVR", 3);
  else
    TextOut(dc, 6, 0, "INS", 3);
  EndPaint(w, &ps);
}

void paint_solid(HWND w, COLORREF color) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  // The brush is made anew for each paint because the system colour may have changed, and it is
  // deleted again so that repeated paints do not use up GDI objects.
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &ps.rcPaint, brush);
  DeleteObject(brush);
  EndPaint(w, &ps);
}

LRESULT CALLBACK pos_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      paint_pos(w);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The x is read as a signed 16-bit value and compared with the dividing line: 86 asks for a
      // line (0), 87 for a column (1).
      if (hooks.go_to != nullptr)
        hooks.go_to(editor_of(w), static_cast<std::int16_t>(LOWORD(lp)) < TED_POS_CENTER ? 0 : 1);
      return 0;
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    default:
      return DefWindowProc(w, msg, wp, lp);
  }
}

LRESULT CALLBACK insert_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      paint_insert(w);
      return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair arrives as a double click; handling it as a
    // press lets two fast clicks switch the mode twice.
    case WM_LBUTTONDBLCLK:
      insert_pressed = w;
      InvalidateRect(w, nullptr, TRUE);
      // The capture brings the release here even when the pointer has left the gadget.
      SetCapture(w);
      return 0;
    case WM_LBUTTONUP:
      // The switch happens wherever the button is released.
      if (insert_pressed != w) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: that handler then
      // finds no press to cancel. The invalidation only marks the gadget, so a paint after the
      // hook has run shows the new mode.
      insert_pressed = nullptr;
      ReleaseCapture();
      InvalidateRect(w, nullptr, TRUE);
      if (hooks.toggle_insert != nullptr) hooks.toggle_insert(editor_of(w));
      return 0;
    case WM_CAPTURECHANGED:
      // The mouse taken away before the release (a move or a menu took it):
      // the press ends without a switch and the gadget is raised again.
      if (insert_pressed == w && reinterpret_cast<HWND>(lp) != w) {
        insert_pressed = nullptr;
        InvalidateRect(w, nullptr, TRUE);
      }
      return 0;
    case WM_DESTROY:
      if (insert_pressed == w) insert_pressed = nullptr;
      return 0;
    case WM_CREATE:
      return 0;
    default:
      return DefWindowProc(w, msg, wp, lp);
  }
}

LRESULT CALLBACK gap_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      paint_solid(w, GetSysColor(COLOR_SCROLLBAR));
      return 0;
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    default:
      return DefWindowProc(w, msg, wp, lp);
  }
}

LRESULT CALLBACK margin_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // A margin created while the flag was left at 1 would otherwise forward plain mouse moves as
      // a drag.
      mgn_state = 0;
      return 0;
    case WM_PAINT:
      paint_solid(w, clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND));
      return 0;
    case WM_TIMER:
      // The timer's id is not looked at: any timer set on the margin window ends up in this hook.
      if (hooks.margin_timer != nullptr) hooks.margin_timer(editor_of(w));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The y is signed, so a pointer above the margin during a captured drag gives a negative
      // value: a high word of 0xFFFD becomes -3, not 65533.
      if (hooks.margin_down != nullptr)
        hooks.margin_down(editor_of(w), static_cast<std::int16_t>(HIWORD(lp)));
      mgn_state = 1;
      return 0;
    case WM_MOUSEMOVE:
      if (mgn_state == 1 && hooks.margin_move != nullptr)
        hooks.margin_move(editor_of(w), static_cast<std::int16_t>(HIWORD(lp)));
      return 0;
    case WM_LBUTTONUP:
      if (mgn_state != 1) return 0;
      mgn_state = 0;
      if (hooks.margin_up != nullptr) hooks.margin_up(editor_of(w));
      return 0;
    default:
      return DefWindowProc(w, msg, wp, lp);
  }
}

// The right and bottom of the rectangle hold a width and a height, as layout delivers them. The
// window is made without WS_VISIBLE and stays hidden until ted_w_wgt_create shows it.
HWND make(HWND editor, const char* cls, DWORD style, int id, const RECT& r) {
  return CreateWindow(cls, "", WS_CHILD | style, r.left, r.top, r.right, r.bottom, editor,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

}  // namespace

void ted_w_wgt_set_hooks(const ted_wgt_hooks& h) { hooks = h; }

int ted_w_wgt_init(HINSTANCE instance) {
  struct Cls {
    const char* name;
    WNDPROC proc;
  } classes[] = {{"OVANTI_GADGET_POS_WINDOW", pos_proc},
                 {"GAP_WINDOW", gap_proc},
                 {"MARGIN_WINDOW", margin_proc},
                 {"OVANTI_GADGET_INSERT_WINDOW", insert_proc}};
  for (const Cls& c : classes) {
    WNDCLASS wc{};
    // CS_DBLCLKS is needed for the double clicks that the position gadget acts on.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = c.proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The hollow brush erases nothing, which avoids flicker but obliges each paint function to
    // fill the whole invalid rectangle itself.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = c.name;
    // Stops at the first failure and leaves the classes registered so far in place. Registering an
    // existing class name counts as a failure too, so this is meant to run once.
    if (RegisterClass(&wc) == 0) return 0;
  }
  return 1;
}

// Rectangles as {x, y, width, height} in the editor window's client area.
static RECT layout(HWND editor, int gadget) {
  RECT c{};
  GetClientRect(editor, &c);
  // Neighbours overlap by a pixel or two so that their borders merge. For a 640 by 480 client area
  // and bars 16 thick, the bottom row starts at y 465, the horizontal bar runs from x 210 with
  // width 416 up to 626, the vertical bar starts at 625 with height 466, and the gap lies at 626,
  // 466.
  const int h = GetSystemMetrics(SM_CYHSCROLL), v = GetSystemMetrics(SM_CXVSCROLL);
  switch (gadget) {
    case kChildPos:
      return RECT{c.left, c.bottom - h + 1, kPosWidth, h};
    case kChildInsert:
      return RECT{c.left + kPosWidth, c.bottom - h + 1, kInsertWidth, h};
    case kChildHscroll:
      return RECT{c.left + 210, c.bottom - h + 1, c.right - c.left - v - 208, h};
    case kChildVscroll:
      return RECT{c.right - v + 1, c.top, v, c.bottom - h + 2};
    case kChildGap:
      return RECT{c.right - v + 2, c.bottom - h + 2, v, h};
    default:
      return RECT{0, 0, TED_MARGIN_WIDTH, c.bottom - h + 1};
  }
}

static void out(const RECT& r, int* x, int* y, int* w, int* h) {
  *x = r.left;
  *y = r.top;
  *w = r.right;
  *h = r.bottom;
}

void ted_w_wgt_get_pos_loc(HWND e, int* x, int* y, int* w, int* h) { out(layout(e, kChildPos), x, y, w, h); }
void ted_w_wgt_get_insert_loc(HWND e, int* x, int* y, int* w, int* h) {
  out(layout(e, kChildInsert), x, y, w, h);
}
void ted_w_wgt_get_hscroll_loc(HWND e, int* x, int* y, int* w, int* h) {
  out(layout(e, kChildHscroll), x, y, w, h);
}
void ted_w_wgt_get_vscroll_loc(HWND e, int* x, int* y, int* w, int* h) {
  out(layout(e, kChildVscroll), x, y, w, h);
}
void ted_w_wgt_get_gap_loc(HWND e, int* x, int* y, int* w, int* h) { out(layout(e, kChildGap), x, y, w, h); }
void ted_w_wgt_get_margin_loc(HWND e, int* x, int* y, int* w, int* h) {
  out(layout(e, kChildMargin), x, y, w, h);
}

int ted_w_wgt_create(HWND editor, ted_wgt_windows* made) {
  *made = ted_wgt_windows{};
  made->pos = make(editor, "OVANTI_GADGET_POS_WINDOW", 0, kChildPos, layout(editor, kChildPos));
  made->insert = make(editor, "OVANTI_GADGET_INSERT_WINDOW", 0, kChildInsert, layout(editor, kChildInsert));
  made->hscroll =
      make(editor, "SCROLLBAR", SBS_HORZ | kBarAligned, kChildHscroll, layout(editor, kChildHscroll));
  made->vscroll =
      make(editor, "SCROLLBAR", SBS_VERT | kBarAligned, kChildVscroll, layout(editor, kChildVscroll));
  made->gap = make(editor, "GAP_WINDOW", 0, kChildGap, layout(editor, kChildGap));
  made->margin = make(editor, "MARGIN_WINDOW", 0, kChildMargin, layout(editor, kChildMargin));
  const bool all = made->pos != nullptr && made->hscroll != nullptr && made->vscroll != nullptr &&
                   made->gap != nullptr && made->margin != nullptr;
  // A failure is reported but does not end the creation: the gadgets that were made are still
  // handed over, shown and laid out, and the result is 0.
  if (!all) ted_u_err_ask_user(43);
  const ted_dsp_id dsp = display_of(editor);
  if (dsp != 0)
    ted_d_map_set_widgets(dsp, made->pos, made->hscroll, made->vscroll, made->gap, made->margin,
                          made->insert);
  // SW_SHOWNOACTIVATE leaves the activation with the window that has it.
  for (HWND w : {made->pos, made->insert, made->hscroll, made->vscroll, made->gap, made->margin})
    if (w != nullptr) ShowWindow(w, SW_SHOWNOACTIVATE);
  ted_w_wgt_resize(editor, *made);
  return all ? 1 : 0;
}

void ted_w_wgt_resize(HWND editor, const ted_wgt_windows& w) {
  const std::pair<HWND, int> gadgets[] = {{w.pos, kChildPos},         {w.insert, kChildInsert},
                                          {w.hscroll, kChildHscroll}, {w.vscroll, kChildVscroll},
                                          {w.gap, kChildGap},         {w.margin, kChildMargin}};
  for (const auto& [hwnd, id] : gadgets) {
    // Gadgets that could not be created are null here and are passed over.
    if (hwnd == nullptr) continue;
    const RECT r = layout(editor, id);
    MoveWindow(hwnd, r.left, r.top, r.right, r.bottom, TRUE);
  }
}

static void repaint(HWND w) {
  if (w == nullptr) return;
  InvalidateRect(w, nullptr, FALSE);
  // UpdateWindow paints at once instead of waiting for the message queue to empty, so the gadgets
  // keep up while input is pending.
  UpdateWindow(w);
}

// The position gadget shows the document's caret, so every window on the
// document shows it anew when it moves.
void ted_w_wgt_pos_paint(const ted_wgt_windows& w) {
  // This window's own gadget comes first and is left out of the loop below, so it is not painted
  // twice.
  repaint(w.pos);
  const ted_dsp_id dsp = w.pos != nullptr ? display_of(editor_of(w.pos)) : 0;
  if (dsp == 0) return;
  for (ted_dsp_id id : ted_d_shared(dsp))
    if (const ted_dsp_inst* d = ted_d_dsp(id); d != nullptr && d->pos_wnd != w.pos) repaint(d->pos_wnd);
}
void ted_w_wgt_insert_paint(const ted_wgt_windows& w) { repaint(w.insert); }
void ted_w_wgt_margin_paint(const ted_wgt_windows& w) { repaint(w.margin); }
void ted_w_wgt_paint(const ted_wgt_windows& w) {
  repaint(w.pos);
  repaint(w.margin);
  repaint(w.insert);
}

void ted_w_wgt_frame_item(HDC dc, int l, int t, int r, int b, int pressed) {
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(130, 130, 130));
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  auto path = [dc](std::initializer_list<POINT> points) {
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  };
  // LineTo leaves out its end point, so the outline has to return to its start to be closed.
  path({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
  if (pressed != 0) {
    SelectObject(dc, grey);
    path({{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}});
  } else {
    // Raised look: a white line inside the top and left edges, a grey one two pixels thick inside
    // the bottom and right. For the box 0, 0, 87, 15 the white runs along x 1 and y 1, the grey
    // along y 14 and 13 and x 86 and 85.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    path({{l + 1, b - 2}, {l + 1, t + 1}, {r - 2, t + 1}});
    SelectObject(dc, grey);
    path({{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}});
    path({{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + 2}});
  }
  // The old pen goes back first because a pen still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(grey);
}

int ted_w_wgt_get_pos_center() { return TED_POS_CENTER; }
int ted_w_wgt_insert_pressed() { return insert_pressed != nullptr ? 1 : 0; }
