// The MDI client window class and the default frame and child procedures.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "mw/mw_mdi.h"
#include "mw/mw_menu.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

// Keeps a record per MDI client window, in a map keyed by the client's handle, and drives
// activation, arranging and the window list from it. The client procedure adds the record on
// WM_CREATE and erases it on WM_NCDESTROY; the frame and child default procedures look it up
// through the client handle. Child messages flow up to the client, which calls activateChild or
// destroyChild, and these send messages back down. Since such a message can run code that destroys
// a window, the record and handles are looked up again afterwards instead of being kept across the
// call.
struct MdiData {
  HMENU windowMenu = nullptr;
  UINT idFirst = 0;
  std::vector<HWND> children;        // creation order: ids are idFirst + index
  HWND active = nullptr;
  bool maximized = false;
  std::string frameTitle;            // frame caption without the document name
};

std::map<HWND, MdiData>& mdis() {
  static std::map<HWND, MdiData> m;
  return m;
}

// Returns null for a null handle or one that has no record, so callers can pass whatever clientOf
// gave them. The pointer stays valid while other clients are added, because map nodes do not move,
// but dies with this client's WM_NCDESTROY.
MdiData* mdiOf(HWND client) {
  auto it = mdis().find(client);
  return it == mdis().end() ? nullptr : &it->second;
}

HWND clientOf(HWND child) {
  Window* w = win(child);
  return w ? w->parent : nullptr;
}

HWND frameOf(HWND client) {
  Window* w = win(client);
  return w ? w->parent : nullptr;
}

// Rebuilds the list from scratch: old entries are recognised by their command ids, then the
// separator goes, then both are appended again. Call it after a change of title, activation or
// membership.
void refreshWindowMenu(HWND client) {
  MdiData* d = mdiOf(client);
  if (!d || !IsMenu(d->windowMenu)) return;
  HMENU m = d->windowMenu;
  // Runs backwards because a deletion shifts the positions of the items after it.
  for (int i = GetMenuItemCount(m) - 1; i >= 0; i--) {
    UINT id = GetMenuItemID(m, i);
    // Submenus report UINT(-1) as their id, which normally falls outside this range, so they are
    // kept.
    if (id >= d->idFirst && id < d->idFirst + 0x100) DeleteMenu(m, UINT(i), MF_BYPOSITION);
  }
  // Drop a trailing separator left from an earlier list.
  int n = GetMenuItemCount(m);
  if (n > 0 && (GetMenuState(m, UINT(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(m, UINT(n - 1), MF_BYPOSITION);
  std::vector<HWND> shown;
  for (HWND c : d->children)
    if (IsWindowVisible(c)) shown.push_back(c);
  if (shown.empty()) return;
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  // Only nine entries, so that the number after the ampersand stays a single-digit mnemonic.
  for (std::size_t i = 0; i < shown.size() && i < 9; i++) {
    char title[256];
    GetWindowText(shown[i], title, sizeof title);
    std::string label("&");
    label += std::to_string(i + 1);
    label += ' ';
    label += title;
    // The id comes from the child, not from the position in this list: hidden children are skipped
    // here but still count in the ids that DefFrameProc turns back into an index.
    UINT id = UINT(GetWindowLongPtr(shown[i], GWL_ID));
    AppendMenu(m, MF_STRING | (shown[i] == d->active ? MF_CHECKED : 0), id, label.c_str());
  }
}

// Restores the rule that a child's id is idFirst plus its index. With idFirst 100 and children
// 100, 101 and 102, removing the second turns 102 into 101.
void renumber(HWND client) {
  MdiData* d = mdiOf(client);
  if (!d) return;
  for (std::size_t i = 0; i < d->children.size(); i++)
    SetWindowLongPtr(d->children[i], GWL_ID, std::intptr_t(d->idFirst + i));
}

void updateFrameTitle(HWND client) {
  MdiData* d = mdiOf(client);
  HWND frame = frameOf(client);
  Window* fw = win(frame);
  if (!d || !fw) return;
  std::string title = d->frameTitle;
  if (d->maximized && d->active) {
    char child[256];
    GetWindowText(d->active, child, sizeof child);
    title += std::string(" - [") + child + "]";
  }
  // Goes straight to DefWindowProc: a WM_SETTEXT sent to the frame could reach DefFrameProc, which
  // would store the composed caption as the base title and call back here.
  DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

// Tells the old child it is losing activation before `active` changes, then raises and notifies
// the new one. A null child only deactivates. The early return for an already active child also
// ends the recursion when SetFocus below brings WM_SETFOCUS back through DefMDIChildProc.
void activateChild(HWND client, HWND child) {
  MdiData* d = mdiOf(client);
  if (!d || d->active == child) return;
  HWND old = d->active;
  bool keepMax = d->maximized && old && child;
  if (old && win(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The old child's handlers may have destroyed the client, and with it the record.
  if (!(d = mdiOf(client))) return;
  d->active = child;
  if (child && win(child)) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (keepMax) {
      // The new child is maximised before the old one is restored, so the WM_SIZE handling in
      // DefMDIChildProc still finds a zoomed child and leaves `maximized` set.
      ShowWindow(child, SW_SHOWMAXIMIZED);
      if (win(old)) ShowWindow(old, SW_RESTORE);
    }
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    HWND top = topLevelOf(client);
    // Focus moves only while this frame is the active window, and not when a control inside the
    // child already has it.
    if (top && GetActiveWindow() == top && GetFocus() != child && !IsChild(child, GetFocus()))
      SetFocus(child);
  }
  refreshWindowMenu(client);
  if (mdiOf(client) && mdiOf(client)->maximized) updateFrameTitle(client);
}

// The next child in z-order below (or above, for `prev`) the given one.
HWND nextChild(HWND client, HWND from, bool prev) {
  std::vector<HWND> order;
  for (HWND c : childrenOf(client))
    if (IsWindowVisible(c) && IsWindowEnabled(c)) order.push_back(c);
  // Null means there is nothing to switch to; a single candidate counts as that even when it is
  // not `from`.
  if (order.size() < 2) return nullptr;
  auto it = std::find(order.begin(), order.end(), from);
  if (it == order.end()) return order.front();
  // Going back takes the bottom window, because a forward WM_MDINEXT puts the window it leaves
  // there.
  if (prev) return order.back();
  return it + 1 == order.end() ? order.front() : *(it + 1);
}

RECT clientArea(HWND client) {
  RECT rc;
  GetClientRect(client, &rc);
  return rc;
}

// Lists visible children in creation order, so tiles and icons keep their places whichever window
// is active.
std::vector<HWND> arrangeable(HWND client, bool minimized, bool skipDisabled) {
  std::vector<HWND> out;
  MdiData* d = mdiOf(client);
  if (!d) return out;
  for (HWND c : d->children)
    if (IsWindowVisible(c) && bool(IsIconic(c)) == minimized && (!skipDisabled || IsWindowEnabled(c)))
      out.push_back(c);
  return out;
}

// Arranging sets sizes directly, so the maximised child has to return to its normal state first.
void restoreMaximized(HWND client) {
  MdiData* d = mdiOf(client);
  if (d && d->maximized && d->active) ShowWindow(d->active, SW_RESTORE);
}

// Fills rows from the bottom left upwards and returns the height they take, which tile and cascade
// cut off their area. In a client 500 wide, three icons of 160 fit a row; a fourth starts a second
// row, and the result is 2 * cy.
int iconArrange(HWND client) {
  std::vector<HWND> icons = arrangeable(client, true, false);
  RECT rc = clientArea(client);
  int cx = 160, cy = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
  // At least one per row, which also avoids dividing by zero in a client narrower than an icon.
  int perRow = std::max(1, int(rc.right / cx));
  for (std::size_t i = 0; i < icons.size(); i++)
    SetWindowPos(icons[i], nullptr, int(i % perRow) * cx, rc.bottom - int(i / perRow + 1) * cy, cx, cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  return icons.empty() ? 0 : int((icons.size() + perRow - 1) / perRow) * cy;
}

void tile(HWND client, UINT how) {
  restoreMaximized(client);
  std::vector<HWND> wins = arrangeable(client, false, how & MDITILE_SKIPDISABLED);
  if (wins.empty()) return;
  int iconH = iconArrange(client);
  RECT rc = clientArea(client);
  rc.bottom -= iconH;
  int n = int(wins.size());
  // Without MDITILE_HORIZONTAL, five windows give 3 here: three columns and two rows, with the
  // fifth window at column 1, row 1 and the last cell left empty.
  int major = int(std::ceil(std::sqrt(double(n))));
  bool horizontal = how & MDITILE_HORIZONTAL;
  int cols = horizontal ? (n + major - 1) / major : major;
  int rows = horizontal ? major : (n + major - 1) / major;
  if (horizontal) std::swap(cols, rows), cols = (n + rows - 1) / rows;
  int w = (rc.right - rc.left) / std::max(1, cols), h = (rc.bottom - rc.top) / std::max(1, rows);
  for (int i = 0; i < n; i++) {
    int c = horizontal ? i / rows : i % cols, r = horizontal ? i % rows : i / cols;
    SetWindowPos(wins[std::size_t(i)], nullptr, rc.left + c * w, rc.top + r * h, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void cascade(HWND client) {
  restoreMaximized(client);
  std::vector<HWND> wins;
  for (HWND c : childrenOf(client))
    if (IsWindowVisible(c) && !IsIconic(c)) wins.push_back(c);
  if (wins.empty()) return;
  int iconH = iconArrange(client);
  RECT rc = clientArea(client);
  rc.bottom -= iconH;
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = int(wins.size());
  // Shrinks the windows so the last one still fits, but not below three quarters of the area. With
  // width 1000, step 25 and five windows, each is 900 wide and the last ends at 100 + 900 = 1000;
  // with twenty, 525 would be left, so 750 is used and the later ones pass the edge.
  int w = std::max((rc.right - rc.left) * 3 / 4, rc.right - rc.left - step * (n - 1));
  int h = std::max((rc.bottom - rc.top) * 3 / 4, rc.bottom - rc.top - step * (n - 1));
  // The bottom of the z-order goes first, so the active window ends in front.
  for (int i = 0; i < n; i++) {
    HWND c = wins[std::size_t(n - 1 - i)];
    SetWindowPos(c, nullptr, i * step, i * step, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND createChild(HWND client, const MDICREATESTRUCT* cs) {
  MdiData* d = mdiOf(client);
  if (!d || !cs) return nullptr;
  DWORD style = cs->style;
  if (!(GetWindowLongPtr(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  // A new child opens maximised if it asks to or if the client is already in that state. Both
  // style bits are then removed, so that the window is first shown by ShowWindow below, once it is
  // in the list.
  bool maximize = d->maximized || (style & WS_MAXIMIZE);
  style &= ~(WS_MAXIMIZE | WS_VISIBLE);
  RECT rc = clientArea(client);
  int n = int(d->children.size());
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The x value alone decides whether the default position applies: y is then ignored, and cx
  // governs cy likewise. The offset starts over after eight children.
  int x = cs->x == CW_USEDEFAULT ? (n % 8) * step : cs->x;
  int y = cs->x == CW_USEDEFAULT ? (n % 8) * step : cs->y;
  int cx = cs->cx == CW_USEDEFAULT ? rc.right * 3 / 4 : cs->cx;
  int cy = cs->cx == CW_USEDEFAULT ? rc.bottom * 3 / 4 : cs->cy;
  // Equals idFirst plus the index that the push_back below gives the child.
  UINT id = d->idFirst + UINT(n);
  // The child finds this structure through lpCreateParams in its WM_CREATE; it lives only until
  // this function returns.
  MDICREATESTRUCT copy = *cs;
  HWND h = CreateWindowEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, x, y, cx, cy, client,
                          reinterpret_cast<HMENU>(std::uintptr_t(id)), cs->hOwner, &copy);
  // Handlers run during creation may have destroyed the client.
  if (!h || !(d = mdiOf(client))) return nullptr;
  d->children.push_back(h);
  ShowWindow(h, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (win(h)) activateChild(client, h);
  // Needed besides activateChild, which returns without touching the menu when showing the window
  // has already made it active.
  refreshWindowMenu(client);
  return win(h) ? h : nullptr;
}

void destroyChild(HWND client, HWND child) {
  MdiData* d = mdiOf(client);
  if (!d || !win(child)) return;
  if (d->active == child) {
    HWND next = nextChild(client, child, false);
    if (next == child) next = nullptr;
    // Activating the successor first lets the dying child get its deactivation messages while it
    // still exists, and hands on the maximised state.
    if (next) activateChild(client, next);
    else {
      SendMessage(child, WM_NCACTIVATE, FALSE, 0);
      SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      if ((d = mdiOf(client))) d->active = nullptr;
    }
  }
  if (!(d = mdiOf(client))) return;
  bool wasMax = d->maximized && IsZoomed(child);
  // Leaves the list before it is destroyed, so that code run by the destruction does not meet the
  // dying handle there.
  d->children.erase(std::remove(d->children.begin(), d->children.end(), child), d->children.end());
  DestroyWindow(child);
  if (!(d = mdiOf(client))) return;
  // Only when no child took over does the maximised state end here and the document name leave the
  // caption.
  if (wasMax && !d->active) {
    d->maximized = false;
    updateFrameTitle(client);
  }
  renumber(client);
  refreshWindowMenu(client);
  if (d->active == nullptr && IsWindow(client) && GetActiveWindow() == topLevelOf(client))
    SetFocus(client);
}

LRESULT clientCreate(HWND hwnd, const CREATESTRUCT* cs) {
  MdiData d;
  if (cs && cs->lpCreateParams) {
    auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
    d.windowMenu = ccs->hWindowMenu;
    d.idFirst = ccs->idFirstChild;
  }
  HWND frame = frameOf(hwnd);
  char title[256] = "";
  GetWindowText(frame, title, sizeof title);
  d.frameTitle = title;
  // From here on mdiOf finds the client; messages that arrive earlier see no record.
  mdis()[hwnd] = d;
  // This link lets the menu bar code ask the client for its maximised child and draw that child's
  // boxes.
  if (Window* fw = win(frame)) fw->mdiClient = hwnd;
  return 0;
}

LRESULT clientGetActive(HWND hwnd, LPARAM lp) {
  MdiData* d = mdiOf(hwnd);
  if (!d) return 0;
  if (lp) *reinterpret_cast<BOOL*>(lp) = d->maximized;
  return reinterpret_cast<LRESULT>(d->active);
}

// A null wp or lp leaves that menu as it is. The window list is stripped from the old window menu
// before the new one is filled. The frame's previous menu is returned and not destroyed, so it
// remains the caller's to handle.
LRESULT clientSetMenu(HWND hwnd, WPARAM wp, LPARAM lp) {
  MdiData* d = mdiOf(hwnd);
  HWND frame = frameOf(hwnd);
  HMENU old = GetMenu(frame);
  if (!d) return 0;
  if (lp && reinterpret_cast<HMENU>(lp) != d->windowMenu) {
    HMENU prev = d->windowMenu;
    refreshWindowMenu(hwnd);
    if (IsMenu(prev)) {
      for (int i = GetMenuItemCount(prev) - 1; i >= 0; i--) {
        UINT id = GetMenuItemID(prev, i);
        if (id >= d->idFirst && id < d->idFirst + 0x100) DeleteMenu(prev, UINT(i), MF_BYPOSITION);
      }
      int n = GetMenuItemCount(prev);
      if (n > 0 && (GetMenuState(prev, UINT(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(prev, UINT(n - 1), MF_BYPOSITION);
    }
    d->windowMenu = reinterpret_cast<HMENU>(lp);
  }
  if (wp) SetMenu(frame, reinterpret_cast<HMENU>(wp));
  refreshWindowMenu(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT mdiClientProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return clientCreate(hwnd, reinterpret_cast<CREATESTRUCT*>(lp));
    case WM_NCDESTROY: mdis().erase(hwnd); return 0;
    case WM_MDICREATE:
      return reinterpret_cast<LRESULT>(createChild(hwnd, reinterpret_cast<MDICREATESTRUCT*>(lp)));
    case WM_MDIDESTROY: destroyChild(hwnd, reinterpret_cast<HWND>(wp)); return 0;
    case WM_MDIACTIVATE: {
      HWND c = reinterpret_cast<HWND>(wp);
      // Ignores windows whose parent is not this client.
      if (clientOf(c) == hwnd) activateChild(hwnd, c);
      return 0;
    }
    case WM_MDIGETACTIVE: return clientGetActive(hwnd, lp);
    case WM_MDIMAXIMIZE: ShowWindow(reinterpret_cast<HWND>(wp), SW_MAXIMIZE); return 0;
    case WM_MDIRESTORE: ShowWindow(reinterpret_cast<HWND>(wp), SW_RESTORE); return 0;
    case WM_MDINEXT: {
      MdiData* d = mdiOf(hwnd);
      HWND from = wp ? reinterpret_cast<HWND>(wp) : (d ? d->active : nullptr);
      HWND next = nextChild(hwnd, from, lp != 0);
      if (next) {
        activateChild(hwnd, next);
        // Sending the window just left to the bottom makes repeated steps visit all candidates
        // instead of swapping the top two. From A, B, C the order becomes B, C, A, then C, A, B; a
        // step back from there picks B at the bottom.
        if (!lp && from && win(from))
          SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_MDITILE: tile(hwnd, UINT(wp)); return TRUE;
    case WM_MDICASCADE: cascade(hwnd); return TRUE;
    case WM_MDIICONARRANGE: iconArrange(hwnd); return 0;
    case WM_MDISETMENU: return clientSetMenu(hwnd, wp, lp);
    case WM_MDIREFRESHMENU:
      refreshWindowMenu(hwnd);
      return reinterpret_cast<LRESULT>(GetMenu(frameOf(hwnd)));
    case WM_SIZE: {
      MdiData* d = mdiOf(hwnd);
      if (d && d->maximized && d->active) {
        Window* w = win(d->active);
        // Clears the bit so that ShowWindow maximises the child afresh, to the client's new size,
        // rather than finding it maximised already.
        if (w) w->style &= ~WS_MAXIMIZE;
        ShowWindow(d->active, SW_SHOWMAXIMIZED);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      MdiData* d = mdiOf(hwnd);
      if (d && d->active && !IsIconic(d->active)) SetFocus(d->active);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

// Registers the client class on the first call; later calls return at once.
void ensureSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = mdiClientProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MDICLIENT";
  RegisterClass(&wc);
}

}  // namespace mw

using namespace mw;

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  MdiData* d = mdiOf(client);
  switch (msg) {
    case WM_COMMAND:
      if (d) {
        UINT id = LOWORD(wp);
        // Relies on the ids being contiguous, as renumber keeps them. Children beyond the nine
        // listed in the menu are reachable by id too.
        if (id >= d->idFirst && id < d->idFirst + d->children.size()) {
          HWND c = d->children[id - d->idFirst];
          if (IsIconic(c)) ShowWindow(c, SW_RESTORE);
          activateChild(client, c);
          return 0;
        }
        // Ids from 0xF000 up are system commands, meant here for the active document and not the
        // frame.
        if (id >= 0xF000 && d->active) return SendMessage(d->active, WM_SYSCOMMAND, wp, lp);
      }
      break;
    case WM_SIZE:
      // The client fills the whole client area, so a frame that places it otherwise must not pass
      // WM_SIZE on to this function.
      if (client && win(client)) MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (client && win(client)) SetFocus(client);
      return 0;
    case WM_SETTEXT:
      if (d) {
        // Stores the bare title; updateFrameTitle adds the document name while a child is
        // maximised.
        d->frameTitle = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        updateFrameTitle(client);
        return TRUE;
      }
      break;
    default: break;
  }
  return DefWindowProc(frame, msg, wp, lp);
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = clientOf(child);
  MdiData* d = mdiOf(client);
  switch (msg) {
    case WM_CHILDACTIVATE:
      activateChild(client, child);
      return 0;
    case WM_SETFOCUS:
      if (d && d->active != child) activateChild(client, child);
      return 0;
    case WM_CLOSE:
      // Closing goes through the client, so that activation, ids and the window list are brought
      // up to date along with the destruction.
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_NEXTWINDOW || (wp & 0xFFF0) == SC_PREVWINDOW) {
        // The low four bits of a WM_SYSCOMMAND code are reserved for the system and masked off. A
        // nonzero lParam asks for the previous window.
        SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), (wp & 0xFFF0) == SC_PREVWINDOW);
        return 0;
      }
      break;
    case WM_SIZE:
      if (d) {
        // The maximised window's boxes in the frame's menu bar take room
        // from its titles, and give it back: the bar may wrap anew.
        if (wp == SIZE_MAXIMIZED) {
          const bool was = d->maximized;
          d->maximized = true;
          if (d->active == child || !d->active) updateFrameTitle(client);
          if (!was) DrawMenuBar(frameOf(client));
        } else if (d->maximized && (d->active == child || IsWindowVisible(child))) {
          bool any = false;
          // Another child may still be zoomed, as during a switch between maximised windows; the
          // state ends only when none is.
          for (HWND c : d->children) any = any || (c != child && IsZoomed(c));
          if (!any && !IsZoomed(child)) {
            d->maximized = false;
            updateFrameTitle(client);
            DrawMenuBar(frameOf(client));
          }
        }
      }
      break;
    case WM_SETTEXT: {
      // The default handling stores the new text first, because the menu and the caption read it
      // back from the window.
      LRESULT r = DefWindowProc(child, msg, wp, lp);
      refreshWindowMenu(client);
      if (d && d->maximized && d->active == child) updateFrameTitle(client);
      return r;
    }
    default: break;
  }
  return DefWindowProc(child, msg, wp, lp);
}

// Call it in the message loop before dispatching; TRUE means the key has been used up. The command
// goes to the active child as WM_SYSCOMMAND, so its own procedure can intercept it.
BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  MdiData* d = mdiOf(client);
  if (!d || !msg || !d->active) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // GetKeyState is negative while a key is down, so this requires Ctrl held and Alt released.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM cmd;
  switch (msg->wParam) {
    case VK_F4: cmd = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  SendMessage(d->active, WM_SYSCOMMAND, cmd, MAKELPARAM(msg->wParam, 0));
  return TRUE;
}

HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                     HWND client, HINSTANCE inst, LPARAM lp) {
  MDICREATESTRUCT cs{className, title, inst, x, y, cx, cy, style, lp};
  // SendMessage returns only after the child has been created, so the local structure outlives its
  // use. The result is null if creation failed or the child was destroyed while being shown.
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
}
