// The "LISTBOX" control: single, multiple and extended selection, sorted
// lists, owner-drawn items of fixed or variable height, item data, a top
// index that follows the caret, a horizontal extent and, with
// LBS_USETABSTOPS, text columns at tab stops given in dialog units.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mw/mw_ctl.h"
#include "mw/mw_dlg.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// One row. A list without strings leaves text empty and keeps the caller's value in data; height 0
// means no height of its own, and heightOf then gives the list's itemHeight.
struct Item {
  std::string text;
  DWORD data = 0;
  bool selected = false;
  int height = 0;
};

// The state of one list box window, made at WM_NCCREATE and dropped at WM_NCDESTROY. Indices count
// from 0, and -1 in cur or anchor means none.
struct ListBox {
  std::vector<Item> items;
  int cur = -1;          // single selection: the selected item; otherwise the caret
  int anchor = -1;       // extended selection: start of a Shift range
  int top = 0;
  // Stays 0 until listBoxProc fills it from the font on the window's next message.
  int itemHeight = 0;
  int hExtent = 0;
  int left = 0;  // pixels scrolled off to the left (WS_HSCROLL, within hExtent)
  std::vector<int> tabStops;  // dialog units; empty: every 32
  bool focus = false;
  // True from a button press on an item until the button is released or the capture is lost.
  bool tracking = false;
  HFONT font = nullptr;
};

// A std::map keeps its elements in place, so the ListBox reference a handler holds stays valid
// when a nested message adds another window's list.
std::map<HWND, ListBox>& lists() {
  static std::map<HWND, ListBox> m;
  return m;
}

DWORD styleOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)); }
bool multiple(HWND h) { return styleOf(h) & LBS_MULTIPLESEL; }
bool extended(HWND h) { return styleOf(h) & LBS_EXTENDEDSEL; }
bool anyMulti(HWND h) { return multiple(h) || extended(h); }
bool ownerDraw(HWND h) { return styleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS has no text: insert and find then take the LPARAM as
// a plain value, not as a string pointer.
bool hasStrings(HWND h) { return !ownerDraw(h) || (styleOf(h) & LBS_HASSTRINGS); }

bool valid(const ListBox& lb, int i) { return i >= 0 && i < int(lb.items.size()); }

int fontHeight(HWND h, const ListBox& lb) {
  HDC dc = GetDC(h);
  // The font must be in the DC before the metrics are read, or they would describe another font.
  selectControlFont(h, dc, lb.font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(h, dc);
  return int(tm.tmHeight);
}

int heightOf(HWND h, const ListBox& lb, int i) {
  if ((styleOf(h) & LBS_OWNERDRAWVARIABLE) && valid(lb, i) && lb.items[size_t(i)].height)
    return lb.items[size_t(i)].height;
  return lb.itemHeight;
}

void notify(HWND h, UINT code) {
  if (styleOf(h) & LBS_NOTIFY) notifyParent(h, code);
}

// ---- geometry ------------------------------------------------------------
RECT itemRect(HWND h, const ListBox& lb, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  // The item at the top index sits at y 0, and items above it get negative positions. With top 2
  // and rows 16 high, item 4 starts at 32 and item 0 at -32.
  int y = 0;
  if (i >= lb.top)
    for (int k = lb.top; k < i; ++k) y += heightOf(h, lb, k);
  else
    for (int k = i; k < lb.top; ++k) y -= heightOf(h, lb, k);
  // The row is as wide as the box or the extent, whichever is larger, shifted by the sideways
  // scroll: a box of 100, an extent of 250 and left 30 give -30 to 220.
  return RECT{rc.left - lb.left, y, std::max(int(rc.right), lb.hExtent) - lb.left, y + heightOf(h, lb, i)};
}

// Finds the item at client height y by adding up heights from the top index; -1 below the last
// item. A negative y gives the top item, as the first comparison already holds, so a drag above
// the box picks that one.
int itemAt(HWND h, const ListBox& lb, int y) {
  int top = 0;
  for (int k = lb.top; k < int(lb.items.size()); ++k) {
    int next = top + heightOf(h, lb, k);
    if (y < next) return k;
    top = next;
  }
  return -1;
}

// Counts only rows that fit completely: a box 50 high holds 3 rows of 16. It answers at least 1,
// even for an empty list or a row taller than the box.
int visibleCount(HWND h, const ListBox& lb) {
  RECT rc;
  GetClientRect(h, &rc);
  int n = 0, y = 0;
  for (int k = lb.top; k < int(lb.items.size()) && y + heightOf(h, lb, k) <= rc.bottom; ++k, ++n)
    y += heightOf(h, lb, k);
  return std::max(1, n);
}

void ensureVisible(HWND h, ListBox& lb, int i) {
  if (!valid(lb, i)) return;
  // Upwards, the item becomes the top one. Downwards, the top moves one item at a time, because
  // rows may differ in height and the count must be taken again at each step; it stops at the item
  // itself when that is taller than the box.
  if (i < lb.top) lb.top = i;
  while (i >= lb.top + visibleCount(h, lb) && lb.top < i) ++lb.top;
  InvalidateRect(h, nullptr, TRUE);
}

// ---- horizontal scrolling ------------------------------------------------------
// With WS_HSCROLL, rows wider than the box (its horizontal extent) scroll
// sideways: the bar spans the extent, a page is the box's width.
void updateHorizontalBar(HWND h, ListBox& lb) {
  if (!(styleOf(h) & WS_HSCROLL)) {
    lb.left = 0;
    return;
  }
  RECT rc;
  GetClientRect(h, &rc);
  const int width = std::max(1, int(rc.right - rc.left));
  // Also corrects a position left over from a larger extent or a narrower box, and the overshoot
  // scrollSideways may pass in. An extent of 250 in a box of 100 allows 0 to 150.
  lb.left = std::clamp(lb.left, 0, std::max(0, lb.hExtent - width));
  // A scroll bar's largest position is max - page + 1, here 249 - 100 + 1 = 150, the same limit as
  // the clamp above.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, lb.hExtent - 1), UINT(width), lb.left, 0};
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
}

// ---- vertical scrolling --------------------------------------------------------
// With WS_VSCROLL, a list longer than the box scrolls by items: the bar's
// positions are the top indices from 0 to the last one that still fills
// the box.
int lastTop(HWND h, const ListBox& lb) {
  RECT rc;
  GetClientRect(h, &rc);
  // Walks up from the end while whole rows still fit: 10 rows of 16 in a box 50 high give 7, so
  // that items 7, 8 and 9 fill it.
  int top = int(lb.items.size()), y = 0;
  while (top > 0 && y + heightOf(h, lb, top - 1) <= rc.bottom) y += heightOf(h, lb, --top);
  // When even the last row is taller than the box the walk never starts and top is still the item
  // count; the result is then the last item, or 0 for an empty list.
  return std::min(top, std::max(0, int(lb.items.size()) - 1));
}

void updateVerticalBar(HWND h, ListBox& lb) {
  if (!(styleOf(h) & WS_VSCROLL)) return;
  const int n = int(lb.items.size()), last = lastTop(h, lb);
  // The page is the number of items from the last top to the end. For 10 items with last top 7 the
  // range is 0 to 9 and the page 3, so the thumb stops at 7.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, n - 1), UINT(std::max(1, n - last)),
                std::clamp(lb.top, 0, last), 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

LRESULT scrollVertically(HWND h, ListBox& lb, WPARAM wp) {
  // A page keeps one item of the old view visible, and moves by at least one item.
  const int page = std::max(1, visibleCount(h, lb) - 1);
  int top = lb.top;
  switch (LOWORD(wp)) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = HIWORD(wp); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = int(lb.items.size()); break;
    default: return 0;
  }
  // The cases above may run past either end, SB_BOTTOM on purpose; this brings them back into
  // range.
  top = std::clamp(top, 0, lastTop(h, lb));
  if (top == lb.top) return 0;
  lb.top = top;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT scrollSideways(HWND h, ListBox& lb, WPARAM wp) {
  RECT rc;
  GetClientRect(h, &rc);
  // A line step is the horizontal dialog base unit, a page the width of the box.
  const int width = std::max(1, int(rc.right - rc.left)), step = std::max(1, int(LOWORD(GetDialogBaseUnits())));
  int left = lb.left;
  switch (LOWORD(wp)) {
    case SB_LINELEFT: left -= step; break;
    case SB_LINERIGHT: left += step; break;
    case SB_PAGELEFT: left -= width; break;
    case SB_PAGERIGHT: left += width; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: left = HIWORD(wp); break;
    case SB_LEFT: left = 0; break;
    case SB_RIGHT: left = lb.hExtent; break;
    default: return 0;
  }
  // Stored unchecked, because updateHorizontalBar clamps it; SB_RIGHT counts on that when it
  // passes the whole extent.
  lb.left = left;
  updateHorizontalBar(h, lb);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// ---- contents ------------------------------------------------------------
void measure(HWND h, ListBox& lb, int i) {
  if (!ownerDraw(h)) return;
  // The parent answers by writing itemHeight into this structure during the SendMessage. It starts
  // with the current height, which stands if the parent leaves it alone.
  MEASUREITEMSTRUCT mi{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), UINT(i), 0, UINT(lb.itemHeight),
                       lb.items[size_t(i)].data};
  SendMessage(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  // With variable heights each item keeps its own answer. With a fixed height only the item at
  // index 0 sets the height, for the whole list.
  if (styleOf(h) & LBS_OWNERDRAWVARIABLE) lb.items[size_t(i)].height = int(mi.itemHeight);
  else if (i == 0) lb.itemHeight = int(mi.itemHeight);
}

bool lessNoCase(const std::string& a, const std::string& b) {
  // std::tolower is defined only for unsigned char values and EOF, hence the casts for characters
  // above 127.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

LRESULT insert(HWND h, ListBox& lb, int at, LPARAM lp, bool sorted) {
  Item it;
  if (hasStrings(h)) it.text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
  else it.data = DWORD(lp);
  int n = int(lb.items.size());
  // The binary search relies on the items already being in this order. Equal texts go after those
  // present: "b" added to "A", "B", "c" lands at index 2. An unsorted insert with an index out of
  // range, such as the -1 of LB_ADDSTRING, goes to the end.
  if (sorted && hasStrings(h))
    at = int(std::upper_bound(lb.items.begin(), lb.items.end(), it,
                              [](const Item& a, const Item& b) { return lessNoCase(a.text, b.text); }) -
             lb.items.begin());
  else if (at < 0 || at > n)
    at = n;
  lb.items.insert(lb.items.begin() + at, it);
  // The index follows its item: inserting at 2 moves a cur of 3 to 4. A cur of -1 stays, since at
  // is never negative here.
  if (!anyMulti(h) && lb.cur >= at) ++lb.cur;
  else if (anyMulti(h) && lb.cur >= at) ++lb.cur;
  // Must come after the insertion, because measure reads the item's data from the list.
  measure(h, lb, at);
  InvalidateRect(h, nullptr, TRUE);
  return at;
}

void sendDelete(HWND h, const ListBox& lb, int i) {
  if (!ownerDraw(h)) return;
  DELETEITEMSTRUCT di{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), UINT(i), h, lb.items[size_t(i)].data};
  SendMessage(GetParent(h), WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

LRESULT erase(HWND h, ListBox& lb, int i) {
  if (!valid(lb, i)) return LB_ERR;
  // Sent before the item goes, since the message carries its index and data.
  sendDelete(h, lb, i);
  lb.items.erase(lb.items.begin() + i);
  // In a single-selection list, deleting the selected item leaves no selection. Otherwise the
  // index follows its item, 3 becoming 2 when item 1 goes. A multi-selection caret on the deleted
  // item stays at that index, or moves to the new last item if it was at the end.
  if (lb.cur == i && !anyMulti(h)) lb.cur = -1;
  else if (lb.cur > i || lb.cur >= int(lb.items.size())) lb.cur = std::min(lb.cur > i ? lb.cur - 1 : lb.cur, int(lb.items.size()) - 1);
  // Keeps the top index on an existing item after the list shrinks, and at 0 once it is empty.
  lb.top = std::clamp(lb.top, 0, std::max(0, int(lb.items.size()) - 1));
  InvalidateRect(h, nullptr, TRUE);
  return LRESULT(lb.items.size());
}

void clear(HWND h, ListBox& lb) {
  for (int i = 0; i < int(lb.items.size()); ++i) sendDelete(h, lb, i);
  lb.items.clear();
  lb.cur = lb.anchor = -1;
  lb.top = 0;
  InvalidateRect(h, nullptr, TRUE);
}

// Prefix (or exact) search after `start`, wrapping; case does not matter.
LRESULT find(HWND h, const ListBox& lb, int start, LPARAM lp, bool exact) {
  int n = int(lb.items.size());
  for (int k = 1; k <= n; ++k) {
    // The search begins after start and tries start itself last: with 5 items and start 3 the
    // order is 4, 0, 1, 2, 3. A start of -1 or less begins at item 0.
    int i = ((start < -1 ? -1 : start) + k) % n;
    const Item& it = lb.items[size_t(i)];
    if (!hasStrings(h)) {
      if (it.data == DWORD(lp)) return i;
      continue;
    }
    std::string key = lp ? reinterpret_cast<LPCSTR>(lp) : "";
    // The length test also keeps the character loop inside it.text. In a prefix search an empty
    // key matches the first item tried.
    if (exact ? it.text.size() != key.size() : it.text.size() < key.size()) continue;
    bool same = true;
    for (size_t c = 0; c < key.size() && same; ++c)
      same = std::tolower(static_cast<unsigned char>(it.text[c])) == std::tolower(static_cast<unsigned char>(key[c]));
    if (same) return i;
  }
  return LB_ERR;
}

// ---- selection -------------------------------------------------------------
void selectOnly(HWND h, ListBox& lb, int i) {
  // Clears every mark before setting one, so an invalid i such as -1 leaves nothing selected and
  // cur at that value.
  for (auto& it : lb.items) it.selected = false;
  if (valid(lb, i)) lb.items[size_t(i)].selected = true;
  lb.cur = i;
  InvalidateRect(h, nullptr, TRUE);
}

void selectRange(HWND h, ListBox& lb, int a, int b, bool on) {
  // The ends may come in either order and beyond the list: 5 to 2 marks items 2 to 5. Items
  // outside the range keep their marks.
  if (a > b) std::swap(a, b);
  for (int i = std::max(0, a); i <= b && i < int(lb.items.size()); ++i) lb.items[size_t(i)].selected = on;
  InvalidateRect(h, nullptr, TRUE);
}

// What a pick may change: the item with the caret and each item's mark.
struct Picked {
  int cur;
  std::vector<bool> selected;
};
Picked picked(const ListBox& lb) {
  Picked p{lb.cur, {}};
  for (const auto& it : lb.items) p.selected.push_back(it.selected);
  return p;
}

// Selection after the user picks item i (mouse or keys).  A click tells the
// parent even when the item was selected already (owners put its text back
// into a field the user typed over); a key that leaves the selection and
// the caret where they were (Up on the first item, End on the last) tells
// nothing, since owners reload what an item stands for on LBN_SELCHANGE.
void userSelect(HWND h, ListBox& lb, int i, bool toggle, bool byKey = false) {
  if (!valid(lb, i)) return;
  // Taken before anything changes, and only for keys, since a click notifies in any case.
  const Picked before = byKey ? picked(lb) : Picked{};
  // GetKeyState returns a negative value while the key is down.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (multiple(h)) {
    // In a multiple-selection list a pick flips this item alone and leaves the other marks as they
    // are.
    if (toggle) lb.items[size_t(i)].selected = !lb.items[size_t(i)].selected;
    lb.cur = i;
  } else if (extended(h)) {
    if (shift && valid(lb, lb.anchor)) {
      // The anchor stays put, so each Shift pick draws the range anew from the same item: with
      // anchor 2, picking 5 marks 2 to 5, and picking 3 next marks 2 to 3. Holding Ctrl as well
      // keeps the earlier marks.
      if (!ctrl) for (auto& it : lb.items) it.selected = false;
      selectRange(h, lb, lb.anchor, i, true);
    } else if (ctrl && toggle) {
      lb.items[size_t(i)].selected = !lb.items[size_t(i)].selected;
      lb.anchor = i;
    } else if (!ctrl) {
      selectOnly(h, lb, i);
      lb.anchor = i;
    }
    // With Ctrl held and toggle off, as for an arrow key, none of the marks change and only the
    // caret moves.
    lb.cur = i;
  } else {
    selectOnly(h, lb, i);
  }
  ensureVisible(h, lb, i);
  if (byKey) {
    const Picked after = picked(lb);
    if (after.cur == before.cur && after.selected == before.selected) return;
  }
  notify(h, LBN_SELCHANGE);
}

LRESULT setSel(HWND h, ListBox& lb, WPARAM on, LPARAM index) {
  if (!anyMulti(h)) return LB_ERR;
  int i = int(index);
  // Index -1 stands for all items.
  if (i == -1) selectRange(h, lb, 0, int(lb.items.size()) - 1, on != 0);
  else if (!valid(lb, i)) return LB_ERR;
  else lb.items[size_t(i)].selected = on != 0;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// An index outside the list clears the selection and still returns LB_ERR, so -1 is the way to
// deselect. No LBN_SELCHANGE goes out here; that notification comes from userSelect.
LRESULT setCurSel(HWND h, ListBox& lb, int i) {
  if (anyMulti(h)) return LB_ERR;
  selectOnly(h, lb, valid(lb, i) ? i : -1);
  if (valid(lb, i)) ensureVisible(h, lb, i);
  return valid(lb, i) ? i : LB_ERR;
}

// Writes the selected indices in ascending order and stops after max, so out needs room for max
// ints.
LRESULT getSelItems(const ListBox& lb, int max, int* out) {
  int n = 0;
  for (int i = 0; i < int(lb.items.size()) && n < max; ++i)
    if (lb.items[size_t(i)].selected) out[n++] = i;
  return n;
}

// ---- input -------------------------------------------------------------------
LRESULT keyDown(HWND h, ListBox& lb, WPARAM vk) {
  if (styleOf(h) & LBS_WANTKEYBOARDINPUT) {
    LRESULT r = SendMessage(GetParent(h), WM_VKEYTOITEM, MAKEWPARAM(vk, std::max(lb.cur, 0)),
                            reinterpret_cast<LPARAM>(h));
    // The parent may take the key over: -2 means it has done everything, 0 or more names the item
    // to pick, and any other negative value lets the list handle the key itself.
    if (r == -2) return 0;
    if (r >= 0) { userSelect(h, lb, int(r), false, true); return 0; }
  }
  int n = int(lb.items.size());
  if (n == 0) return 0;
  int page = visibleCount(h, lb);
  int c = std::max(lb.cur, 0), to = c;
  switch (vk) {
    // Without a current item, Up and Down both go to the first item instead of stepping from it.
    case VK_UP: to = lb.cur < 0 ? 0 : c - 1; break;
    case VK_DOWN: to = lb.cur < 0 ? 0 : c + 1; break;
    // A page move counts the current item as part of the page: from item 10 with 5 rows visible,
    // Page Up goes to 6 and Page Down to 14.
    case VK_PRIOR: to = c - page + 1; break;
    case VK_NEXT: to = c + page - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Passed as a toggle without byKey, so Space notifies the parent even if nothing changed. In
      // an extended list without Ctrl it selects the item alone.
      if (anyMulti(h)) userSelect(h, lb, c, true);
      return 0;
    default: return 0;
  }
  // Moves past either end stop at the first or last item; n is at least 1 here.
  to = std::clamp(to, 0, n - 1);
  if (multiple(h)) {
    // In a multiple-selection list the arrow keys move only the caret: no mark changes and the
    // parent is not told.
    lb.cur = to;
    ensureVisible(h, lb, to);
  } else {
    userSelect(h, lb, to, false, true);
  }
  return 0;
}

LRESULT mouse(HWND h, ListBox& lb, UINT msg, LPARAM lp) {
  int i = itemAt(h, lb, GET_Y_LPARAM(lp));
  if (msg == WM_LBUTTONDOWN) {
    if (GetFocus() != h) SetFocus(h);
    if (!valid(lb, i)) return 0;
    userSelect(h, lb, i, true);
    // With the capture held, moves and the release still arrive when the pointer leaves the box.
    SetCapture(h);
    lb.tracking = true;
  } else if (msg == WM_MOUSEMOVE && lb.tracking && valid(lb, i) && i != lb.cur && !multiple(h)) {
    // A drag extends or moves the selection without toggling, so Ctrl does not flip each row
    // crossed. The test against lb.cur lets through only moves that reach another row, so one row
    // does not notify repeatedly.
    userSelect(h, lb, i, false);
  } else if (msg == WM_LBUTTONUP && lb.tracking) {
    lb.tracking = false;
    ReleaseCapture();
  } else if (msg == WM_LBUTTONDBLCLK) {
    if (valid(lb, i)) notify(h, LBN_DBLCLK);
  }
  return 0;
}

// ---- painting ------------------------------------------------------------------
// The pixel offset of the first tab stop beyond x: the stops are dialog
// units of the system font; past the last, further stops keep its spacing.
int nextTabStop(const ListBox& lb, int x) {
  const int unit = LOWORD(GetDialogBaseUnits());
  // A horizontal dialog unit is a quarter of the base unit: with a base unit of 8, a stop at 32
  // lies at 64 pixels.
  auto pixels = [&](int du) { return du * unit / 4; };
  // Always goes past x, even when x is on a stop: with stops every 64 pixels, 70 gives 128 and 64
  // gives 128 too.
  if (lb.tabStops.empty()) return (x / pixels(32) + 1) * pixels(32);
  for (int stop : lb.tabStops)
    if (pixels(stop) > x) return pixels(stop);
  const int last = lb.tabStops.back();
  // Stops at 20 and 50 continue at 80 and 110; a single stop repeats at its own distance.
  const int step = lb.tabStops.size() > 1 ? last - lb.tabStops[lb.tabStops.size() - 2] : last;
  int at = pixels(last);
  while (at <= x && step > 0) at += pixels(step);
  // When the spacing is not positive the loop above does not run; one pixel further still makes
  // the text advance.
  return at > x ? at : x + 1;
}

void drawTabbed(HDC dc, const ListBox& lb, const std::string& text, int left, int top) {
  // Measured from the start of the text, not from the box, so the columns stay aligned when the
  // list scrolls sideways.
  int x = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', start);
    const std::size_t end = tab == std::string::npos ? text.size() : tab;
    // Tabs in a row leave empty pieces; nothing is drawn for them, but each tab still moves x to a
    // further stop.
    if (end > start) {
      TextOut(dc, left + x, top, text.c_str() + start, int(end - start));
      SIZE size{};
      GetTextExtentPoint32(dc, text.c_str() + start, int(end - start), &size);
      x += size.cx;
    }
    if (tab == std::string::npos) return;
    x = nextTabStop(lb, x);
    start = tab + 1;
  }
}

void drawItem(HWND h, HDC dc, const ListBox& lb, int i, RECT rc) {
  const Item& it = lb.items[size_t(i)];
  // Multi-selection lists read each item's mark; a single-selection list reads cur, the same value
  // LB_GETSEL reports.
  bool sel = anyMulti(h) ? it.selected : i == lb.cur;
  if (ownerDraw(h)) {
    DRAWITEMSTRUCT di{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), UINT(i), ODA_DRAWENTIRE,
                      (sel ? ODS_SELECTED : 0u) | (lb.focus && i == lb.cur ? ODS_FOCUS : 0u),
                      h, dc, rc, it.data};
    // The parent draws the whole row, including highlight and focus, which it learns from the
    // state flags; nothing is drawn over it here.
    SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  // Rows that are not selected keep the background paint has filled in.
  if (sel) FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  if (!(styleOf(h) & LBS_USETABSTOPS) || it.text.find('\t') == std::string::npos) {
    TextOut(dc, rc.left + 2, rc.top, it.text.c_str(), int(it.text.size()));
  } else {
    drawTabbed(dc, lb, it.text, rc.left + 2, rc.top);
  }
  if (lb.focus && i == lb.cur) DrawFocusRect(dc, &rc);
}

void paint(HWND h) {
  ListBox& lb = lists()[h];
  // every change of the items or of the top index repaints the list: the
  // bar follows here
  updateVerticalBar(h, lb);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  selectControlFont(h, dc, lb.font);
  FillRect(dc, &rc, controlBrush(h, dc, WM_CTLCOLORLISTBOX));
  for (int i = lb.top; i < int(lb.items.size()); ++i) {
    RECT ir = itemRect(h, lb, i);
    // Rows follow one another downwards, so the first one below the box ends the loop; a row cut
    // off at the bottom is still drawn.
    if (ir.top >= rc.bottom) break;
    drawItem(h, dc, lb, i, ir);
  }
  EndPaint(h, &ps);
}

// ---- messages --------------------------------------------------------------------
LRESULT copyText(const ListBox& lb, int i, LPSTR out) {
  if (!valid(lb, i) || !out) return LB_ERR;
  const std::string& t = lb.items[size_t(i)].text;
  // Copies the terminating null too, so the caller's buffer needs one byte more than LB_GETTEXTLEN
  // reports.
  std::memcpy(out, t.c_str(), t.size() + 1);
  return LRESULT(t.size());
}

LRESULT itemMessage(HWND h, ListBox& lb, UINT msg, WPARAM wp, LPARAM lp) {
  int i = int(wp);
  switch (msg) {
    case LB_GETTEXT:
      // A list without strings hands out the item's value instead of text, and the 4 is its size
      // in bytes.
      if (!hasStrings(h) && valid(lb, i) && lp) { *reinterpret_cast<DWORD*>(lp) = lb.items[size_t(i)].data; return 4; }
      return copyText(lb, i, reinterpret_cast<LPSTR>(lp));
    case LB_GETTEXTLEN: return valid(lb, i) ? LRESULT(lb.items[size_t(i)].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return valid(lb, i) ? LRESULT(lb.items[size_t(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(lb, i)) return LB_ERR;
      lb.items[size_t(i)].data = DWORD(lp);
      return 0;
    case LB_GETITEMRECT:
      if (!valid(lb, i) || !lp) return LB_ERR;
      *reinterpret_cast<RECT*>(lp) = itemRect(h, lb, i);
      return 0;
    case LB_SETITEMHEIGHT:
      // The index matters only with variable heights; otherwise the new height applies to every
      // row.
      if (styleOf(h) & LBS_OWNERDRAWVARIABLE) { if (!valid(lb, i)) return LB_ERR; lb.items[size_t(i)].height = LOWORD(lp); }
      else lb.itemHeight = LOWORD(lp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT: return heightOf(h, lb, i);
    case LB_GETSEL: return valid(lb, i) ? LRESULT(anyMulti(h) ? lb.items[size_t(i)].selected : i == lb.cur) : LB_ERR;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

LRESULT listMessage(HWND h, ListBox& lb, UINT msg, WPARAM wp, LPARAM lp) {
  bool sorted = styleOf(h) & LBS_SORT;
  switch (msg) {
    case LB_ADDSTRING: return insert(h, lb, -1, lp, sorted);
    case LB_INSERTSTRING: return insert(h, lb, int(wp), lp, false);
    case LB_DELETESTRING: return erase(h, lb, int(wp));
    case LB_RESETCONTENT: clear(h, lb); return 0;
    case LB_GETCOUNT: return LRESULT(lb.items.size());
    case LB_SETSEL: return setSel(h, lb, wp, lp);
    case LB_SETCURSEL: return setCurSel(h, lb, int(wp));
    case LB_GETCURSEL:
      if (anyMulti(h)) return valid(lb, lb.cur) ? lb.cur : LB_ERR;
      return valid(lb, lb.cur) ? lb.cur : LB_ERR;
    case LB_FINDSTRING: return lb.items.empty() ? LB_ERR : find(h, lb, int(wp), lp, false);
    case LB_FINDSTRINGEXACT: return lb.items.empty() ? LB_ERR : find(h, lb, int(wp), lp, true);
    case LB_SELECTSTRING: {
      LRESULT i = lb.items.empty() ? LB_ERR : find(h, lb, int(wp), lp, false);
      if (i == LB_ERR) return LB_ERR;
      if (anyMulti(h)) {
        // (Shown selected at once, as LB_SETSEL shows it.)
        lb.items[size_t(i)].selected = true;
        InvalidateRect(h, nullptr, TRUE);
      } else {
        setCurSel(h, lb, int(i));
      }
      return i;
    }
    case LB_GETSELCOUNT:
      if (!anyMulti(h)) return LB_ERR;
      return std::count_if(lb.items.begin(), lb.items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: return anyMulti(h) ? getSelItems(lb, int(wp), reinterpret_cast<int*>(lp)) : LB_ERR;
    case LB_SELITEMRANGE:
      if (!anyMulti(h)) return LB_ERR;
      // The first and last index travel in the low and high words of lp.
      selectRange(h, lb, LOWORD(lp), HIWORD(lp), wp != 0);
      return 0;
    case LB_GETTOPINDEX: return lb.top;
    case LB_ITEMFROMPOINT: {
      // the item under a client point, the high word 1 when the point is
      // outside the client area or below the last item
      RECT rc;
      GetClientRect(h, &rc);
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // itemAt would give the top item for a point above the box, so negative heights are sorted
      // out first.
      const int i = pt.y >= 0 ? itemAt(h, lb, pt.y) : -1;
      const bool outside = !PtInRect(&rc, pt) || i < 0;
      // A point on no item reports index 0 with the high word set.
      return MAKELONG(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_SETTOPINDEX:
      // Index 0 is accepted even for an empty list.
      if (!valid(lb, int(wp)) && wp != 0) return LB_ERR;
      lb.top = int(wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_SETCARETINDEX:
      if (!valid(lb, int(wp))) return LB_ERR;
      lb.cur = int(wp);
      ensureVisible(h, lb, lb.cur);
      return 0;
    case LB_GETCARETINDEX: return lb.cur < 0 ? 0 : lb.cur;
    case LB_SETHORIZONTALEXTENT:
      lb.hExtent = int(wp);
      updateHorizontalBar(h, lb);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_SETTABSTOPS: {
      if (!(styleOf(h) & LBS_USETABSTOPS)) return FALSE;
      const int* stops = reinterpret_cast<const int*>(lp);
      // A count of 0 brings back the default stops. The stops are copied, so the caller's array is
      // not needed afterwards; a null array with a nonzero count changes nothing.
      if (wp == 0)
        lb.tabStops.clear();
      else if (wp == 1 && stops != nullptr)
        lb.tabStops.assign(1, stops[0]);
      else if (stops != nullptr)
        lb.tabStops.assign(stops, stops + wp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LB_GETHORIZONTALEXTENT: return lb.hExtent;
    // Messages about a single item are handled there, with the index in wp.
    default: return itemMessage(h, lb, msg, wp, lp);
  }
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // Assigning a new ListBox clears any state stored under the same handle.
    lists()[h] = ListBox{};
    return DefWindowProc(h, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY) {
    lists().erase(h);
    return DefWindowProc(h, msg, wp, lp);
  }
  ListBox& lb = lists()[h];
  // Runs ahead of every message, so the handlers below find a row height; a height set to 0 is
  // replaced by the font's on the next message.
  if (lb.itemHeight == 0) lb.itemHeight = std::max(1, fontHeight(h, lb));
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: paint(h); return 0;
    // Claims the background as erased, because paint fills it; erasing here as well would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      lb.font = reinterpret_cast<HFONT>(wp);
      // An owner-drawn list keeps the height its parent gave it.
      if (!ownerDraw(h)) lb.itemHeight = std::max(1, fontHeight(h, lb));
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      lb.focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, TRUE);
      notify(h, lb.focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return keyDown(h, lb, wp);
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: return mouse(h, lb, msg, lp);
    // Ends the drag when another window takes the capture, since no button release may arrive
    // then.
    case WM_CAPTURECHANGED: lb.tracking = false; return 0;
    case WM_HSCROLL: return scrollSideways(h, lb, wp);
    case WM_VSCROLL: return scrollVertically(h, lb, wp);
    default:
      // LB_ITEMFROMPOINT lies outside the range of the other list messages and needs its own test.
      if ((msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT) || msg == LB_ITEMFROMPOINT)
        return listMessage(h, lb, msg, wp, lp);
      return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace mw
