// The "BUTTON" control: push, default, check boxes (two and three state,
// automatic or not), radio buttons, group boxes and owner-drawn buttons.
#include <cstring>
#include <map>

#include "mw/mw_ctl.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// Runs button windows from a per-window state record plus the kind held in the window style.
// buttonProc creates the record at WM_NCCREATE, erases it at WM_NCDESTROY and sends the messages
// between to the handlers. Mouse and keyboard input first change the pressed look through
// setPushed; a completed press goes to click, which updates the check state by message and then
// tells the parent. State changes mostly just invalidate the window, and paint later draws it from
// the record, choosing the drawing by kind.
struct Button {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool tracking = false;  // mouse pressed inside and captured
  HFONT font = nullptr;
};

// Handlers keep a Button& while they send messages. Map references survive changes to other
// entries, but not the erasing of their own at WM_NCDESTROY. Looking up a window without an entry
// adds a default one.
std::map<HWND, Button>& buttons() {
  static std::map<HWND, Button> m;
  return m;
}

// The kinds are values of one four-bit field, not flags, so they are compared whole. Reading the
// style each time lets a BM_SETSTYLE take effect at once.
DWORD kindOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)) & 0x0F; }

bool isPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool isRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool isCheck(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
         kind == BS_AUTO3STATE;
}

// Unchecks the other automatic radio buttons of the group around h.
void uncheckGroupRadios(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  HWND first = h;
  // Walks back to the sibling with WS_GROUP, or to the first sibling when none has it. The loop
  // below then runs forward to the next WS_GROUP: with A(group) B C D(group) and h = C, it visits
  // A, B and C and stops at D.
  while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
    if (c != h && kindOf(c) == BS_AUTORADIOBUTTON) SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND h) {
  Button& b = buttons()[h];
  switch (kindOf(h)) {
    case BS_AUTOCHECKBOX: SendMessage(h, BM_SETCHECK, b.check ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Steps through unchecked, checked and indeterminate: 0 to 1, 1 to 2, 2 back to 0.
    case BS_AUTO3STATE: SendMessage(h, BM_SETCHECK, (b.check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
      uncheckGroupRadios(h);
      break;
    default: break;
  }
  // Sent after the check state has changed, so a parent that asks for it while handling the click
  // gets the new value. The parent may also destroy the button here, so b is not used afterwards.
  notifyParent(h, BN_CLICKED);
}

void setPushed(HWND h, bool pushed) {
  Button& b = buttons()[h];
  // Mouse moves and repeated key-downs call this again and again; without the test each would
  // cause a repaint.
  if (b.pushed == pushed) return;
  b.pushed = pushed;
  InvalidateRect(h, nullptr, FALSE);
}

void drawOwner(HWND h, HDC dc, const RECT& rc, const Button& b) {
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.CtlID = UINT(GetDlgCtrlID(h));
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focus ? ODS_FOCUS : 0) |
                 (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  di.hwndItem = h;
  di.hDC = dc;
  di.rcItem = rc;
  // di lives on this stack frame, so the parent may use the pointer just until SendMessage
  // returns.
  SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void drawPush(HWND h, HDC dc, RECT rc, const Button& b, const char* text) {
  bool def = kindOf(h) == BS_DEFPUSHBUTTON;
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  // A default button gets a second frame line. A client area of 80 by 24 then leaves a face from
  // (2,2) to (78,22), against (1,1) to (79,23) for a plain one.
  if (def) {
    FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&rc, -1, -1);
  }
  FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InflateRect(&rc, -1, -1);
  RECT hi = rc;
  hi.bottom = hi.top + 1;
  // Swapping the light and dark edges and moving the text by one pixel makes the button look
  // sunken.
  FillRect(dc, &hi, GetSysColorBrush(b.pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  RECT lo = rc;
  lo.top = lo.bottom - 1;
  FillRect(dc, &lo, GetSysColorBrush(b.pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  if (b.pushed) OffsetRect(&rc, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (b.focus) {
    InflateRect(&rc, -3, -3);
    DrawFocusRect(dc, &rc);
  }
}

// The box or circle of a check box or radio button.  A disabled one is
// drawn on the face colour with its frame and mark grayed; the third state
// of a three-state box is a gray square in the box, never a tick, so that
// "no value" cannot be taken for "on".
void drawMark(HWND h, HDC dc, const RECT& box, const Button& b) {
  const bool enabled = IsWindowEnabled(h) != 0;
  const int face = enabled ? COLOR_WINDOW : COLOR_BTNFACE;
  const int ink = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  if (isRadio(kindOf(h))) {
    HBRUSH faceBrush = GetSysColorBrush(face), inkBrush = GetSysColorBrush(ink);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, faceBrush);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (b.check) {
      SelectObject(dc, inkBrush);
      // The inset of 4 leaves a 5-pixel dot in the 13-pixel circle drawCheck asks for.
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    }
    // The pen must be out of the DC before it is deleted. The brushes come from GetSysColorBrush,
    // belong to the system and are not deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return;
  }
  FillRect(dc, &box, GetSysColorBrush(face));
  FrameRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
  if (b.check == BST_UNCHECKED) return;
  if (b.check == BST_INDETERMINATE) {
    RECT square = box;
    InflateRect(&square, -3, -3);
    FillRect(dc, &square, GetSysColorBrush(COLOR_BTNSHADOW));
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(ink));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int d = 0; d < 2; ++d) {  // a two-pixel wide tick
    MoveToEx(dc, box.left + 3, box.top + 6 + d, nullptr);
    LineTo(dc, box.left + 5, box.top + 8 + d);
    LineTo(dc, box.right - 3, box.top + 3 + d);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void drawCheck(HWND h, HDC dc, RECT rc, const Button& b, const char* text, HBRUSH bg) {
  FillRect(dc, &rc, bg);
  int box = 13;
  // Centres the 13-pixel box: for a height of 20 it runs from 3 to 16. The text starts 17 pixels
  // from the left edge.
  RECT mark{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom + box) / 2};
  drawMark(h, dc, mark, b);
  RECT tr = rc;
  tr.left += box + 4;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (b.focus) {
    SIZE sz{};
    GetTextExtentPoint(dc, text, int(std::strlen(text)), &sz);
    RECT fr{tr.left - 1, (tr.top + tr.bottom - sz.cy) / 2 - 1, tr.left + sz.cx + 1,
            (tr.top + tr.bottom + sz.cy) / 2 + 1};
    DrawFocusRect(dc, &fr);
  }
}

void drawGroup(HWND h, HDC dc, RECT rc, const char* text, HBRUSH bg) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT frame = rc;
  // Lowers the top line to the middle of the caption: with text 16 high, the frame starts at 8.
  frame.top += tm.tmHeight / 2;
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!*text) return;
  SIZE sz{};
  GetTextExtentPoint(dc, text, int(std::strlen(text)), &sz);
  RECT tr{rc.left + 6, rc.top, rc.left + 10 + sz.cx, rc.top + tm.tmHeight};
  // Clears a gap in the frame line before the caption is written over it, with two pixels spare on
  // each side of the text. An empty caption has returned above and keeps its line whole.
  FillRect(dc, &tr, bg);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  TextOut(dc, tr.left + 2, tr.top, text, int(std::strlen(text)));
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Button& b = buttons()[h];
  RECT rc;
  GetClientRect(h, &rc);
  char text[256] = "";
  GetWindowText(h, text, sizeof text);
  // The font is selected before any drawing, as the group and check drawings measure text with it.
  selectControlFont(h, dc, b.font);
  DWORD kind = kindOf(h);
  HBRUSH bg = controlBrush(h, dc, WM_CTLCOLORBTN);
  if (kind == BS_OWNERDRAW) drawOwner(h, dc, rc, b);
  else if (isPush(kind)) drawPush(h, dc, rc, b, text);
  else if (kind == BS_GROUPBOX) drawGroup(h, dc, rc, text, bg);
  else drawCheck(h, dc, rc, b, text, bg);
  EndPaint(h, &ps);
}

LRESULT dlgCode(HWND h) {
  DWORD kind = kindOf(h);
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

LRESULT mouse(HWND h, UINT msg, LPARAM lp) {
  Button& b = buttons()[h];
  DWORD kind = kindOf(h);
  if (kind == BS_GROUPBOX) return 0;
  // For the other kinds a double click counts as a new press, so quick clicking toggles a check
  // box each time. Here tracking stays false, so the release that follows does nothing.
  if (msg == WM_LBUTTONDBLCLK && (isRadio(kind) || kind == BS_OWNERDRAW)) {
    notifyParent(h, BN_DOUBLECLICKED);
    return 0;
  }
  RECT rc;
  GetClientRect(h, &rc);
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    // The focus moves before the press begins, so the handlers it runs finish before tracking and
    // pushed are set.
    if (GetFocus() != h) SetFocus(h);
    SetCapture(h);
    b.tracking = true;
    setPushed(h, true);
  } else if (msg == WM_MOUSEMOVE && b.tracking) {
    // With the mouse captured, moves outside arrive too. Dragging off lifts the button and coming
    // back presses it again; in a client area 80 wide, x = 79 is inside and x = 80 is not.
    setPushed(h, PtInRect(&rc, pt) != 0);
  } else if (msg == WM_LBUTTONUP && b.tracking) {
    b.tracking = false;
    ReleaseCapture();
    // Read before setPushed clears it. The capture change caused by ReleaseCapture resets tracking
    // alone, so pushed still tells whether the pointer was last seen inside.
    bool inside = b.pushed;
    setPushed(h, false);
    if (inside) click(h);
  }
  return 0;
}

LRESULT keys(HWND h, UINT msg, WPARAM wp) {
  if (wp != VK_SPACE) return DefWindowProc(h, msg, wp, 0);
  if (msg == WM_KEYDOWN) setPushed(h, true);
  else if (buttons()[h].pushed) {
    setPushed(h, false);
    click(h);
  }
  return 0;
}

LRESULT setCheck(HWND h, WPARAM wp) {
  Button& b = buttons()[h];
  DWORD kind = kindOf(h);
  if (!isCheck(kind) && !isRadio(kind)) return 0;
  UINT v = UINT(wp);
  // Any value past the kind's range becomes checked: 2 stays 2 on a three-state box but turns into
  // 1 on a plain check box or radio button, as 5 does on all of them.
  if (v > BST_INDETERMINATE || (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE))
    v = v ? BST_CHECKED : BST_UNCHECKED;
  if (b.check != v) {
    b.check = v;
    InvalidateRect(h, nullptr, FALSE);
  }
  // a checked radio button is reached by Tab; the others of its group are not
  if (isRadio(kind)) {
    LONG st = GetWindowLong(h, GWL_STYLE);
    SetWindowLong(h, GWL_STYLE, v ? (st | LONG(WS_TABSTOP)) : (st & ~LONG(WS_TABSTOP)));
  }
  return 0;
}

LRESULT focus(HWND h, UINT msg) {
  Button& b = buttons()[h];
  b.focus = msg == WM_SETFOCUS;
  // The focus leaving a pressed button (Tab while the mouse button is
  // down, say) ends the press without a click; the button lets the mouse
  // go too, else every later click would come to it.
  if (!b.focus && (b.pushed || b.tracking)) {
    // Worked out before tracking is cleared, and checked against GetCapture so that a capture now
    // held by another window is left alone.
    const bool captured = b.tracking && GetCapture() == h;
    b.tracking = false;
    setPushed(h, false);
    if (captured) ReleaseCapture();
  }
  if (b.focus && isPush(kindOf(h))) dialogButtonFocused(GetParent(h), h);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT buttonMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Button& b = buttons()[h];
  switch (msg) {
    case BM_GETCHECK: return b.check;
    case BM_SETCHECK: return setCheck(h, wp);
    // The check value fills the low two bits and the flags lie above it: checked with focus is 1 |
    // 8 = 9.
    case BM_GETSTATE: return b.check | (b.pushed ? BST_PUSHED : 0) | (b.focus ? BST_FOCUS : 0);
    // Changes the look alone: it starts no tracking and sends no click.
    case BM_SETSTATE: setPushed(h, wp != 0); return 0;
    case BM_SETSTYLE: {
      LONG st = GetWindowLong(h, GWL_STYLE);
      // Replaces the low 16 bits, which hold the button styles, and keeps the window styles above
      // them.
      SetWindowLong(h, GWL_STYLE, (st & ~0xFFFFL) | LONG(wp & 0xFFFF));
      if (LOWORD(lp)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK: click(h); return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: buttons()[h] = Button{}; return DefWindowProc(h, msg, wp, lp);
    case WM_NCDESTROY: buttons().erase(h); return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE: return dlgCode(h);
    // A group box only frames other controls: the mouse goes through it.
    case WM_NCHITTEST:
      return kindOf(h) == BS_GROUPBOX ? LRESULT(HTTRANSPARENT) : DefWindowProc(h, msg, wp, lp);
    case WM_PAINT: paint(h); return 0;
    // Reports the background as erased, so it is not filled first and then painted over, which
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
      // The new text must be stored before the repaint is asked for, since paint reads it back
      // from the window.
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      InvalidateRect(h, nullptr, FALSE);
      return r;
    }
    case WM_SETFONT:
      // The handle is just kept, never deleted here; the font must outlive its use by the button.
      buttons()[h].font = reinterpret_cast<HFONT>(wp);
      if (lp) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(buttons()[h].font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: return mouse(h, msg, lp);
    case WM_KEYDOWN:
    case WM_KEYUP: return keys(h, msg, wp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return focus(h, msg);
    // Once the capture is gone, later moves and releases no longer belong to this press.
    case WM_CAPTURECHANGED: buttons()[h].tracking = false; return 0;
    default: return buttonMessage(h, msg, wp, lp);
  }
}

}  // namespace mw
