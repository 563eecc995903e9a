// The "COMBOBOX" control: an edit (or, for a drop-down list, the selected
// item's text) above a list box.  The simple style shows the list always, a
// child below the field.  The drop-down styles keep the list in a pop-up
// window of its own, shown above every other window below the field (above
// it where the screen ends), so that a combo box on a toolbar or near a
// dialog's edge shows its whole list; while it is dropped the list holds the
// mouse, and a click outside it closes it and reaches nothing else.  The
// list and the edit send their notifications to the combo box, which makes
// them its own.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "mw/mw_ctl.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

constexpr int kEditId = 1001, kListId = 1000;
// Posted to the box when its dropped list lost the mouse.
constexpr UINT kCheckCapture = WM_USER + 0x7F0;

struct Combo {
  HWND edit = nullptr, list = nullptr;
  bool dropped = false;
  bool focus = false;
  bool filling = false;  // the edit is being given the selected item's text
  bool picking = false;  // the left button went down in the dropped list
  int fieldHeight = 0;   // height of the edit field
  int fullHeight = 0;    // height with the list shown
  HFONT font = nullptr;
};

std::map<HWND, Combo>& combos() {
  static std::map<HWND, Combo> m;
  return m;
}

DWORD kindOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)) & 0x03; }
bool dropsDown(HWND h) { return kindOf(h) != CBS_SIMPLE; }
int buttonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT fieldRect(HWND h, const Combo& c) {
  RECT rc;
  GetClientRect(h, &rc);
  return RECT{0, 0, rc.right - (kindOf(h) == CBS_SIMPLE ? 0 : buttonWidth()), c.fieldHeight};
}

void layout(HWND h, Combo& c) {
  RECT rc;
  GetClientRect(h, &rc);
  RECT f = fieldRect(h, c);
  if (c.edit) MoveWindow(c.edit, 0, 0, f.right, c.fieldHeight, TRUE);
  if (!dropsDown(h))
    MoveWindow(c.list, 0, c.fieldHeight, rc.right, std::max(0, c.fullHeight - c.fieldHeight), TRUE);
}

// The height of the selection field (the list keeps its own item height).
void setFieldHeight(HWND h, Combo& c, int height) {
  if (height <= 0) return;
  c.fullHeight += height - c.fieldHeight;
  c.fieldHeight = height;
  layout(h, c);
  RECT wr;
  GetWindowRect(h, &wr);
  SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, dropsDown(h) ? c.fieldHeight : c.fullHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void showSelectedText(HWND h, Combo& c) {
  LRESULT sel = SendMessage(c.list, LB_GETCURSEL, 0, 0);
  std::string text;
  if (sel >= 0) {
    text.resize(size_t(std::max<LRESULT>(0, SendMessage(c.list, LB_GETTEXTLEN, WPARAM(sel), 0))) + 1);
    SendMessage(c.list, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
  }
  if (c.edit) {
    c.filling = true;
    SendMessage(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(c.edit, EM_SETSEL, 0, -1);
    c.filling = false;
  }
  InvalidateRect(h, nullptr, FALSE);
}

// The screen rectangle of the dropped list: as wide as the box, below its
// field, or above the box when the screen ends below and there is room
// above; kept on the screen.
RECT droppedRect(HWND h, const Combo& c) {
  RECT wr;
  GetWindowRect(h, &wr);
  const int cx = wr.right - wr.left, cy = std::max(0, c.fullHeight - c.fieldHeight);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  int x = std::max(0, std::min(int(wr.left), screenW - cx)), y = wr.top + c.fieldHeight;
  if (y + cy > screenH) y = wr.top - cy >= 0 ? wr.top - cy : std::max(0, screenH - cy);
  return RECT{x, y, x + cx, y + cy};
}

void drop(HWND h, Combo& c, bool down) {
  if (!dropsDown(h) || c.dropped == down) return;
  if (down) notifyParent(h, CBN_DROPDOWN);
  c.dropped = down;
  c.picking = false;
  if (down) {
    const RECT r = droppedRect(h, c);
    SetWindowPos(c.list, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(c.list);
  } else {
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
  }
  InvalidateRect(h, nullptr, FALSE);
  if (!down) notifyParent(h, CBN_CLOSEUP);
}

// Ends a selection in the dropped list: the focus on the combo box, then
// CBN_SELENDOK or CBN_SELENDCANCEL, the list closed.  The parent may move
// the focus when told (a toolbar hands it to its tool) and may destroy the
// box, so the box is looked up again after the notification.
void endSelection(HWND h, Combo& c, UINT code) {
  if (GetFocus() != h && !IsChild(h, GetFocus())) SetFocus(c.edit ? c.edit : h);
  notifyParent(h, code);
  auto it = combos().find(h);
  if (it != combos().end()) drop(h, it->second, false);
}

void selectItem(HWND h, Combo& c, LRESULT i) {
  if (i < 0 || i >= SendMessage(c.list, LB_GETCOUNT, 0, 0)) return;
  SendMessage(c.list, LB_SETCURSEL, WPARAM(i), 0);
  showSelectedText(h, c);
  notifyParent(h, CBN_SELCHANGE);
}

// A key's move of the selection to item i.  A key that leaves the same item
// selected, with its text shown, changes nothing and tells the parent
// nothing (owners reload what an item stands for on CBN_SELCHANGE); one
// that only puts the item's text back over text typed into the edit does
// change what the box holds, and is told as before.
void keySelect(HWND h, Combo& c, LRESULT i) {
  if (i == SendMessage(c.list, LB_GETCURSEL, 0, 0)) {
    if (!c.edit) return;
    char typed[256] = "", item[256] = "";
    SendMessage(c.edit, WM_GETTEXT, sizeof typed, reinterpret_cast<LPARAM>(typed));
    if (SendMessage(c.list, LB_GETTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof item)) {
      SendMessage(c.list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
      if (std::strcmp(typed, item) == 0) return;
    }
  }
  selectItem(h, c, i);
}

// The mouse while the list is dropped (the list holds it: points are in the
// list's client coordinates, wherever the pointer is).  Inside the list the
// left button picks the item under it, and its release ends the selection;
// on the list's scroll bar it scrolls.  A press on the box's own field or
// arrow closes the list; one anywhere else cancels the selection and closes
// the list, and is not passed on to what lies under it.
void pickAt(HWND h, Combo& c, LPARAM lp) {
  const LRESULT at = SendMessage(c.list, LB_ITEMFROMPOINT, 0, lp);
  if (HIWORD(at)) return;
  c.picking = true;
  if (LRESULT(LOWORD(at)) != SendMessage(c.list, LB_GETCURSEL, 0, 0)) selectItem(h, c, LOWORD(at));
}

LRESULT pressWhileDropped(HWND h, Combo& c, HWND list, UINT msg, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  RECT client;
  GetClientRect(list, &client);
  const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
  if (PtInRect(&client, pt)) {
    if (left) pickAt(h, c, lp);
    return 0;
  }
  POINT screen = pt;
  ClientToScreen(list, &screen);
  RECT listRect, boxRect;
  GetWindowRect(list, &listRect);
  GetWindowRect(h, &boxRect);
  if (PtInRect(&listRect, screen)) {
    if (!left) return 0;
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    return listBoxProc(list, WM_NCLBUTTONDOWN, WPARAM(SendMessage(list, WM_NCHITTEST, 0, at)), at);
  }
  endSelection(h, c, PtInRect(&boxRect, screen) && left ? CBN_SELENDOK : CBN_SELENDCANCEL);
  return 0;
}

LRESULT CALLBACK droppedListProc(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
  // a pop-up list never takes the activation from the box's window
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  HWND h = GetParent(list);
  auto it = combos().find(h);
  if (it == combos().end() || !it->second.dropped) return listBoxProc(list, msg, wp, lp);
  Combo& c = it->second;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return pressWhileDropped(h, c, list, msg, lp);
    case WM_MOUSEMOVE:
      if (wp & MK_LBUTTON) pickAt(h, c, lp);
      return 0;
    case WM_LBUTTONUP:
      if (c.picking) endSelection(h, c, CBN_SELENDOK);
      return 0;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: return 0;
    case WM_CAPTURECHANGED:
      // the list's own scroll bar takes the mouse for a while and gives it
      // back; taken for good, the list closes
      PostMessage(h, kCheckCapture, 0, 0);
      return listBoxProc(list, msg, wp, lp);
    default: return listBoxProc(list, msg, wp, lp);
  }
}

// Typing into the edit selects the first item the text begins (in any
// letter case), or none; the edit keeps what was typed.
void selectTypedItem(Combo& c) {
  char text[256] = "";
  SendMessage(c.edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  LRESULT i = text[0] ? SendMessage(c.list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text)) : LB_ERR;
  SendMessage(c.list, LB_SETCURSEL, WPARAM(i < 0 ? -1 : i), 0);
}

// ---- children's notifications ---------------------------------------------------
LRESULT childCommand(HWND h, Combo& c, WPARAM wp) {
  UINT code = HIWORD(wp);
  if (LOWORD(wp) == kListId) {
    if (code == LBN_SELCHANGE) {
      showSelectedText(h, c);
      notifyParent(h, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
      notifyParent(h, CBN_DBLCLK);
    }
  } else if (LOWORD(wp) == kEditId && !c.filling) {
    if (code == EN_CHANGE) {
      selectTypedItem(c);
      notifyParent(h, CBN_EDITCHANGE);
    } else if (code == EN_UPDATE) {
      notifyParent(h, CBN_EDITUPDATE);
    }
  }
  return 0;
}

// Owner-draw requests of the list go to the combo box's parent as its own.
LRESULT ownerRequest(HWND h, UINT msg, LPARAM lp) {
  UINT id = UINT(GetDlgCtrlID(h));
  if (msg == WM_DRAWITEM) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    di->CtlType = ODT_COMBOBOX;
    di->CtlID = id;
    di->hwndItem = h;
  } else if (msg == WM_MEASUREITEM) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    mi->CtlType = ODT_COMBOBOX;
    mi->CtlID = id;
  } else if (msg == WM_DELETEITEM) {
    auto* di = reinterpret_cast<DELETEITEMSTRUCT*>(lp);
    di->CtlType = ODT_COMBOBOX;
    di->CtlID = id;
    di->hwndItem = h;
  }
  return SendMessage(GetParent(h), msg, id, lp);
}

// ---- creation ----------------------------------------------------------------------
void create(HWND h, const CREATESTRUCT* cs) {
  Combo& c = combos()[h];
  DWORD st = DWORD(cs->style);
  HDC dc = GetDC(h);
  selectControlFont(h, dc, nullptr);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(h, dc);
  c.fieldHeight = int(tm.tmHeight) + 6;
  c.fullHeight = std::max(cs->cy, c.fieldHeight + int(tm.tmHeight) * 2);
  // Scroll bars asked for the combo box are its list's.
  if (st & (WS_VSCROLL | WS_HSCROLL)) ShowScrollBar(h, SB_BOTH, FALSE);
  DWORD listStyle = WS_BORDER | LBS_NOTIFY | (st & WS_VSCROLL) | (st & CBS_SORT ? LBS_SORT : 0) |
                    (st & CBS_OWNERDRAWFIXED ? LBS_OWNERDRAWFIXED : 0) |
                    (st & CBS_OWNERDRAWVARIABLE ? LBS_OWNERDRAWVARIABLE : 0) |
                    (st & CBS_HASSTRINGS ? LBS_HASSTRINGS : 0) |
                    (dropsDown(h) ? WS_POPUP : WS_CHILD | WS_VISIBLE);
  if (dropsDown(h)) {
    // The pop-up list names the combo box as its parent (GetParent), so that
    // its notifications, colour and owner-draw requests come here as a
    // child's do.
    c.list = CreateWindow("LISTBOX", "", listStyle, 0, 0, 10, 10, h, nullptr, cs->hInstance, nullptr);
    SetWindowLongPtr(c.list, GWL_HWNDPARENT, reinterpret_cast<std::intptr_t>(h));
    SetWindowLongPtr(c.list, GWL_ID, kListId);
    SetWindowLongPtr(c.list, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(droppedListProc));
  } else {
    c.list = CreateWindow("LISTBOX", "", listStyle, 0, 0, 10, 10, h,
                          reinterpret_cast<HMENU>(std::intptr_t(kListId)), cs->hInstance, nullptr);
  }
  if (kindOf(h) != CBS_DROPDOWNLIST)
    c.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, h,
                          reinterpret_cast<HMENU>(std::intptr_t(kEditId)), cs->hInstance, nullptr);
  layout(h, c);
  if (dropsDown(h)) {
    RECT wr;
    GetWindowRect(h, &wr);
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, c.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- painting ------------------------------------------------------------------------
void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Combo& c = combos()[h];
  selectControlFont(h, dc, c.font);
  RECT rc;
  GetClientRect(h, &rc);
  RECT field = fieldRect(h, c);
  // A disabled combo box shows its arrow and text grayed, its field on the
  // face colour.
  const bool enabled = IsWindowEnabled(h) != 0;
  if (dropsDown(h)) {
    RECT button{field.right, 0, rc.right, c.fieldHeight};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int cx = (button.left + button.right) / 2, cy = c.fieldHeight / 2 - 1;
    HBRUSH arrow = enabled ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : GetSysColorBrush(COLOR_GRAYTEXT);
    for (int d = 0; d < 4; ++d) {  // the down arrow
      RECT row{cx - 3 + d, cy - 1 + d, cx + 4 - d, cy + d};
      FillRect(dc, &row, arrow);
    }
  }
  if (kindOf(h) == CBS_DROPDOWNLIST) {
    FillRect(dc, &field, enabled ? controlBrush(h, dc, WM_CTLCOLORLISTBOX) : GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &field, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner = field;
    InflateRect(&inner, -2, -2);
    if (c.focus) FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
    char text[256] = "";
    GetWindowText(h, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(c.focus ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    inner.left += 2;
    DrawText(dc, text, -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(h, &ps);
}

// ---- input -----------------------------------------------------------------------------
LRESULT keyDown(HWND h, Combo& c, WPARAM vk) {
  LRESULT cur = SendMessage(c.list, LB_GETCURSEL, 0, 0);
  LRESULT n = SendMessage(c.list, LB_GETCOUNT, 0, 0);
  bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (c.dropped) notifyParent(h, CBN_SELENDOK);
    drop(h, c, !c.dropped);
  } else if (vk == VK_DOWN) {
    keySelect(h, c, std::min(n - 1, cur + 1));
  } else if (vk == VK_UP) {
    keySelect(h, c, std::max<LRESULT>(0, cur - 1));
  } else if (vk == VK_HOME) {
    keySelect(h, c, 0);
  } else if (vk == VK_END) {
    keySelect(h, c, n - 1);
  } else if ((vk == VK_RETURN || vk == VK_ESCAPE) && c.dropped) {
    notifyParent(h, vk == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
    drop(h, c, false);
  }
  return 0;
}

LRESULT mouseDown(HWND h, Combo& c, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  RECT field = fieldRect(h, c);
  bool onButton = pt.y < c.fieldHeight && (kindOf(h) == CBS_DROPDOWNLIST || pt.x >= field.right);
  if (GetFocus() != h && !IsChild(h, GetFocus())) SetFocus(h);
  if (onButton) {
    if (c.dropped) notifyParent(h, CBN_SELENDOK);
    drop(h, c, !c.dropped);
  }
  return 0;
}

LRESULT listMessage(HWND h, Combo& c, UINT msg, WPARAM wp, LPARAM lp) {
  static const std::map<UINT, UINT> forward = {
      {CB_ADDSTRING, LB_ADDSTRING},         {CB_DELETESTRING, LB_DELETESTRING},
      {CB_GETCOUNT, LB_GETCOUNT},           {CB_GETCURSEL, LB_GETCURSEL},
      {CB_GETLBTEXT, LB_GETTEXT},           {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
      {CB_INSERTSTRING, LB_INSERTSTRING},   {CB_FINDSTRING, LB_FINDSTRING},
      {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT}, {CB_GETITEMDATA, LB_GETITEMDATA},
      {CB_SETITEMDATA, LB_SETITEMDATA},     {CB_SETITEMHEIGHT, LB_SETITEMHEIGHT},
      {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT}, {CB_RESETCONTENT, LB_RESETCONTENT},
      {CB_SETCURSEL, LB_SETCURSEL},         {CB_SELECTSTRING, LB_SELECTSTRING},
  };
  auto f = forward.find(msg);
  if (f == forward.end()) return DefWindowProc(h, msg, wp, lp);
  LRESULT r = SendMessage(c.list, f->second, wp, lp);
  if (msg == CB_SETCURSEL || msg == CB_SELECTSTRING || msg == CB_RESETCONTENT) showSelectedText(h, c);
  return r;
}

LRESULT comboMessage(HWND h, Combo& c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case CB_SHOWDROPDOWN: drop(h, c, wp != 0); return TRUE;
    case CB_SETITEMHEIGHT:
      if (int(wp) != -1) return listMessage(h, c, msg, wp, lp);
      setFieldHeight(h, c, int(LOWORD(lp)));
      return 0;
    case CB_GETITEMHEIGHT:
      if (int(wp) != -1) return listMessage(h, c, msg, wp, lp);
      return c.fieldHeight;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case CB_LIMITTEXT: return c.edit ? SendMessage(c.edit, EM_LIMITTEXT, wp, 0) : CB_ERR;
    case CB_GETEDITSEL: return c.edit ? SendMessage(c.edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL: return c.edit ? (SendMessage(c.edit, EM_SETSEL, LOWORD(lp), SHORT(HIWORD(lp))), TRUE) : CB_ERR;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT wr;
      GetWindowRect(h, &wr);
      wr.bottom = wr.top + c.fullHeight;
      if (lp) *reinterpret_cast<RECT*>(lp) = wr;
      return TRUE;
    }
    default: return listMessage(h, c, msg, wp, lp);
  }
}

LRESULT text(HWND h, Combo& c, UINT msg, WPARAM wp, LPARAM lp) {
  if (c.edit) return SendMessage(c.edit, msg, wp, lp);
  if (msg == WM_SETTEXT) {
    LRESULT i = SendMessage(c.list, LB_FINDSTRINGEXACT, WPARAM(-1), lp);
    if (i < 0) return CB_ERR;
    SendMessage(c.list, LB_SETCURSEL, WPARAM(i), 0);
  }
  LRESULT sel = SendMessage(c.list, LB_GETCURSEL, 0, 0);
  LRESULT len = sel < 0 ? 0 : SendMessage(c.list, LB_GETTEXTLEN, WPARAM(sel), 0);
  if (msg == WM_GETTEXTLENGTH) return len;
  if (msg == WM_SETTEXT) { InvalidateRect(h, nullptr, FALSE); return TRUE; }
  if (!lp || wp == 0) return 0;
  std::string t(size_t(len) + 1, '\0');
  if (sel >= 0) SendMessage(c.list, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(t.data()));
  size_t n = std::min(size_t(len), size_t(wp) - 1);
  std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
  reinterpret_cast<char*>(lp)[n] = 0;
  return LRESULT(n);
}

}  // namespace

LRESULT CALLBACK comboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    combos()[h] = Combo{};
    return DefWindowProc(h, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY) {
    combos().erase(h);
    return DefWindowProc(h, msg, wp, lp);
  }
  Combo& c = combos()[h];
  switch (msg) {
    case WM_CREATE: create(h, reinterpret_cast<CREATESTRUCT*>(lp)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: return childCommand(h, c, wp);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: return ownerRequest(h, msg, lp);
    case WM_SETFONT:
      c.font = reinterpret_cast<HFONT>(wp);
      if (c.edit) SendMessage(c.edit, WM_SETFONT, wp, lp);
      SendMessage(c.list, WM_SETFONT, wp, lp);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_SETFOCUS:
      c.focus = true;
      // focus coming from outside the box selects the whole field, as tabbing
      // or a mnemonic into an edit does, so that typing replaces it
      if (c.edit && !IsChild(h, reinterpret_cast<HWND>(wp))) SendMessage(c.edit, EM_SETSEL, 0, -1);
      if (c.edit) SetFocus(c.edit);
      InvalidateRect(h, nullptr, FALSE);
      // the focus moving between the combo box and its own edit or list is no news
      if (!IsChild(h, reinterpret_cast<HWND>(wp))) notifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      c.focus = false;
      InvalidateRect(h, nullptr, FALSE);
      if (IsChild(h, reinterpret_cast<HWND>(wp))) return 0;
      if (c.dropped) drop(h, c, false);
      notifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return keyDown(h, c, wp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return mouseDown(h, c, lp);
    case kCheckCapture:
      if (c.dropped && GetCapture() != c.list) drop(h, c, false);
      return 0;
    case WM_SHOWWINDOW:
      // a box hidden (a toolbar showing another tool's) takes its list along
      if (!wp && c.dropped) drop(h, c, false);
      return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY:
      // the pop-up list is no child of the box: it goes with it
      if (dropsDown(h) && c.list) DestroyWindow(c.list);
      c.list = nullptr;
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return text(h, c, msg, wp, lp);
    case WM_ENABLE:
      if (!wp && c.dropped) drop(h, c, false);
      if (c.edit) EnableWindow(c.edit, wp != 0);
      EnableWindow(c.list, wp != 0);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    default:
      if (msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT) return comboMessage(h, c, msg, wp, lp);
      return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace mw
