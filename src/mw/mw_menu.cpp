// Menus: the menu records, menu bars in window frames, the system menu and
// the modal tracking of menu bars and popups by keyboard and mouse.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "mw/mw_gdi.h"
#include "mw/mw_menu.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win_internal.h"

namespace mw {
void MessageBeepInternal();
namespace {

struct MenuItem {
  UINT flags = 0;
  std::uintptr_t id = 0;
  std::string text;
  HMENU sub = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = false;
};

struct MenuState {
  std::unordered_map<std::uintptr_t, Menu> menus;
  std::uintptr_t next = 0x300000;
  std::map<HWND, HMENU> systemMenus;
};

MenuState& ms() {
  static MenuState s;
  return s;
}

Menu* menuOf(HMENU h) {
  auto it = ms().menus.find(reinterpret_cast<std::uintptr_t>(h));
  return it == ms().menus.end() ? nullptr : &it->second;
}

HMENU newMenu(bool popup) {
  auto key = ms().next;
  ms().next += 0x10;
  ms().menus[key].popup = popup;
  return reinterpret_cast<HMENU>(key);
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_SEPARATOR |
                            MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK |
                            MF_HELP;

// Finds an item by position or by command (searching popups too).
bool locate(HMENU h, UINT item, UINT flags, Menu*& owner, int& index) {
  Menu* m = menuOf(h);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    owner = m;
    index = int(item);
    return true;
  }
  for (std::size_t i = 0; i < m->items.size(); i++) {
    MenuItem& it = m->items[i];
    if (!(it.flags & MF_POPUP) && it.id == item) {
      owner = m;
      index = int(i);
      return true;
    }
    if ((it.flags & MF_POPUP) && locate(it.sub, item, flags, owner, index)) return true;
  }
  return false;
}

MenuItem makeItem(UINT flags, std::uintptr_t id, LPCSTR text) {
  MenuItem it;
  it.flags = flags & kStateBits;
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(id);
  else it.id = id;
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  if (!text && !(flags & (MF_POPUP | MF_BITMAP | MF_OWNERDRAW))) it.flags |= MF_SEPARATOR;
  if (it.sub)
    if (Menu* s = menuOf(it.sub)) s->popup = true;
  return it;
}

HMENU buildFromTemplate(const std::vector<MwMenuItemDef>& defs, std::size_t& i, bool popup) {
  HMENU m = newMenu(popup);
  while (i < defs.size()) {
    const MwMenuItemDef& d = defs[i++];
    UINT flags = d.flags & ~MF_END;
    if (flags & MF_POPUP) {
      HMENU sub = buildFromTemplate(defs, i, true);
      AppendMenu(m, flags, reinterpret_cast<std::uintptr_t>(sub), d.text);
    } else {
      AppendMenu(m, flags | (d.text ? 0 : MF_SEPARATOR), d.id, d.text);
    }
    if (d.flags & MF_END) break;
  }
  return m;
}

std::string withoutPrefix(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i++) {
    if (s[i] == '&' && i + 1 < s.size()) {
      out += s[++i];
      continue;
    }
    if (s[i] == '\t') break;
    out += s[i];
  }
  return out;
}

char mnemonicOf(const std::string& s) {
  for (std::size_t i = 0; i + 1 < s.size(); i++) {
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      i++;
      continue;
    }
    return char(std::toupper(static_cast<unsigned char>(s[i + 1])));
  }
  return 0;
}

// ---- geometry ----------------------------------------------------------

int textWidth(HDC dc, const std::string& s) {
  SIZE sz{0, 0};
  std::string t = withoutPrefix(s);
  GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
  return sz.cx;
}

// While a document window is maximised, the frame's menu bar carries that
// window's boxes: its system box before the titles, restore and close at
// the right end.
struct BarBoxes {
  HWND child = nullptr;               // the maximised document window; NULL: no boxes
  RECT system{0, 0, 0, 0}, restore{0, 0, 0, 0}, close{0, 0, 0, 0};
};

BarBoxes barBoxes(HWND frame, const RECT& bar) {
  BarBoxes b;
  b.child = maximizedMdiChild(frame);
  if (!b.child) return b;
  int size = GetSystemMetrics(SM_CYMENU) - 3;   // the same whether the bar's bottom line is counted
  int top = bar.top + 1;
  b.system = RECT{bar.left + 1, top, bar.left + 1 + size, top + size};
  b.close = RECT{bar.right - 1 - size, top, bar.right - 1, top + size};
  b.restore = RECT{b.close.left - 2 - size, top, b.close.left - 2, top + size};
  return b;
}

// The titles' places in a bar: left to right, and onto a further line of
// the bar's height per line when the next title would pass the bar's right
// end (a narrow frame), so that every title stays where the mouse reaches
// it.  A title wider than the whole bar has a line of its own.  On the first
// line the titles stop short of a maximised document window's restore and
// close boxes.  `lines` gets the number of lines used.
std::vector<RECT> barLayout(HWND hwnd, HMENU h, const RECT& bar, int* lines = nullptr) {
  std::vector<RECT> out;
  if (lines) *lines = 1;
  Menu* m = menuOf(h);
  if (!m) return out;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const BarBoxes boxes = barBoxes(hwnd, bar);
  const int lineHeight = GetSystemMetrics(SM_CYMENU);
  int x = boxes.child ? boxes.system.right + 2 : bar.left;
  int line = 0;
  bool lineEmpty = true;
  for (MenuItem& it : m->items) {
    const int w = textWidth(dc, it.text) + 16;
    const int end = line == 0 && boxes.child ? boxes.restore.left - 2 : bar.right;
    if (!lineEmpty && x + w > end) {
      ++line;
      x = bar.left;
    }
    const int top = bar.top + line * lineHeight;
    out.push_back(RECT{x, top, x + w, top + lineHeight});
    x += w;
    lineEmpty = false;
  }
  // The last line reaches down to the bar's bottom (which may leave out the
  // bar's bottom line, as its drawing does).
  for (RECT& r : out)
    if (r.top == bar.top + line * lineHeight) r.bottom = std::max(r.top, int(bar.bottom));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (lines) *lines = line + 1;
  return out;
}

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;

std::vector<RECT> popupLayout(HMENU h, POINT at, SIZE* total) {
  std::vector<RECT> out;
  Menu* m = menuOf(h);
  if (!m) return out;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int width = 80, y = at.y + 2;
  for (MenuItem& it : m->items) {
    std::string label = it.text;
    std::size_t tab = label.find('\t');
    int w = textWidth(dc, label.substr(0, tab)) + 40 + ((it.flags & MF_POPUP) ? 12 : 0);
    if (tab != std::string::npos) w += textWidth(dc, label.substr(tab + 1)) + 20;
    width = std::max(width, w);
  }
  for (MenuItem& it : m->items) {
    int hgt = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    out.push_back(RECT{at.x + 2, y, 0, y + hgt});
    y += hgt;
  }
  for (RECT& r : out) r.right = at.x + 2 + width;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (total) *total = SIZE{width + 4, y + 2 - at.y};
  return out;
}

void drawItemText(HDC dc, const MenuItem& it, RECT r, bool selected, bool bar) {
  bool gray = it.flags & MF_GRAYED;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  std::string label = it.text;
  std::size_t tab = label.find('\t');
  RECT tr = r;
  tr.left += bar ? 8 : 20;
  std::string main = label.substr(0, tab);
  DrawText(dc, main.c_str(), int(main.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (tab != std::string::npos) {
    std::string acc = label.substr(tab + 1);
    tr.right -= 8;
    DrawText(dc, acc.c_str(), int(acc.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  HBRUSH ink = GetSysColorBrush(gray ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (it.flags & MF_CHECKED) {
    RECT c{r.left + 6, (r.top + r.bottom) / 2 - 3, r.left + 13, (r.top + r.bottom) / 2 + 4};
    FillRect(dc, &c, ink);
  }
  if ((it.flags & MF_POPUP) && !bar) {
    // The arrow of an item that opens a submenu: a triangle pointing right.
    int cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
      RECT col{r.right - 12 + i, cy - 3 + i, r.right - 11 + i, cy + 4 - i};
      FillRect(dc, &col, ink);
    }
  }
}

// ---- tracking ----------------------------------------------------------

struct Level {
  HMENU menu;
  RECT frame;
  std::vector<RECT> items;
  int sel = -1;
};

struct Tracker {
  HWND owner = nullptr;
  HMENU bar = nullptr;
  RECT barRect{0, 0, 0, 0};           // screen coordinates
  std::vector<RECT> barItems;
  int barSel = -1;
  std::vector<Level> levels;
  bool done = false;
  std::uintptr_t result = 0;
  bool chosen = false;
  bool system = false;
  Tracker() = default;
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  ~Tracker();  // closes what is still open
};

// The trackers running, innermost last (a menu loop may run inside another's
// message dispatch): the menu bar a repaint of its frame shows selected.
std::vector<const Tracker*>& activeTrackers() {
  static std::vector<const Tracker*> v;
  return v;
}

// The screen rectangles of the open popups, in the order they opened.  A
// popup is drawn on the screen, not in a window: while it is open, no
// window paints there (their visible regions leave these out), and when it
// closes, what lies beneath paints that area itself.  Nothing is pasted back
// from the time it opened, so whatever changed beneath meanwhile (an
// activated caption, a window that came or went) shows as it is now.
std::vector<RECT>& popupAreas() {
  static std::vector<RECT> v;
  return v;
}

void reservePopupArea(Level& l) {
  auto s = screen();
  RECT all{0, 0, s->w, s->h};
  IntersectRect(&l.frame, &l.frame, &all);
  popupAreas().push_back(l.frame);
  geometryGeneration()++;  // window DCs made before leave it out from now on
}

void releasePopupArea(const Level& l) {
  auto& v = popupAreas();
  for (auto it = v.end(); it != v.begin();) {
    --it;
    if (EqualRect(&*it, &l.frame)) {
      v.erase(it);
      break;
    }
  }
  exposeArea(desktopHandle(), l.frame);
}

Tracker::~Tracker() {
  while (!levels.empty()) {
    releasePopupArea(levels.back());
    levels.pop_back();
  }
}

// Registers a tracker as running for its loop.
struct TrackerRunning {
  explicit TrackerRunning(const Tracker& t) { activeTrackers().push_back(&t); }
  ~TrackerRunning() { activeTrackers().pop_back(); }
  TrackerRunning(const TrackerRunning&) = delete;
  TrackerRunning& operator=(const TrackerRunning&) = delete;
};

// The title a running tracker has selected in the menu bar of `h`; -1 when none.
int trackedBarSelection(HWND h, HMENU bar) {
  for (const Tracker* t : activeTrackers())
    if (t->owner == h && t->bar == bar && !t->system) return t->barSel;
  return -1;
}

void drawPopup(const Level& l) {
  Menu* m = menuOf(l.menu);
  if (!m) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  FillRect(dc, &l.frame, GetSysColorBrush(COLOR_MENU));
  FrameRect(dc, &l.frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  for (std::size_t i = 0; i < m->items.size() && i < l.items.size(); i++) {
    const MenuItem& it = m->items[i];
    RECT r = l.items[i];
    if (it.flags & MF_SEPARATOR) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    drawItemText(dc, it, r, int(i) == l.sel, false);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

void sendSelect(Tracker& t, HMENU menu, int index) {
  Menu* m = menuOf(menu);
  if (!m || index < 0 || index >= int(m->items.size())) return;
  const MenuItem& it = m->items[std::size_t(index)];
  WPARAM id = (it.flags & MF_POPUP) ? WPARAM(index) : WPARAM(it.id);
  SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(id, it.flags | (t.system ? MF_SYSMENU : 0)),
              reinterpret_cast<LPARAM>(menu));
}

// Opens a popup with its top-left corner at `at`.  One that would reach
// past the bottom or the right of the screen opens the other way instead:
// ending at `flip` (the top of the title or caption it drops from, the left
// of the menu it comes out of), or as near as the screen allows.
void openPopup(Tracker& t, HMENU sub, POINT at, int indexInParent, POINT flip) {
  SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
              MAKELPARAM(std::max(0, indexInParent), t.system));
  Level l;
  l.menu = sub;
  SIZE total;
  popupLayout(sub, at, &total);
  auto s = screen();
  if (at.y + total.cy > s->h) at.y = flip.y - total.cy >= 0 ? flip.y - total.cy : std::max(0, int(s->h - total.cy));
  if (at.x + total.cx > s->w) at.x = flip.x - total.cx >= 0 ? flip.x - total.cx : std::max(0, int(s->w - total.cx));
  l.items = popupLayout(sub, at, &total);
  l.frame = RECT{at.x, at.y, at.x + total.cx, at.y + total.cy};
  reservePopupArea(l);
  t.levels.push_back(std::move(l));
  drawPopup(t.levels.back());
}

void closeLevelsFrom(Tracker& t, std::size_t n) {
  std::vector<RECT> closed;
  while (t.levels.size() > n) {
    closed.push_back(t.levels.back().frame);
    releasePopupArea(t.levels.back());
    t.levels.pop_back();
  }
  // A submenu lay over the edge of the popup it came from: that popup, still
  // open, draws itself again (no window paints there).
  for (const Level& l : t.levels)
    for (const RECT& c : closed) {
      RECT overlap;
      if (IntersectRect(&overlap, &l.frame, &c)) {
        drawPopup(l);
        break;
      }
    }
}

// Menus may change while they are tracked (WM_INITMENU, WM_INITMENUPOPUP):
// the bar layout is made again when its item count no longer matches.
void relayoutBar(Tracker& t) {
  Menu* m = menuOf(t.bar);
  if (m && t.barItems.size() != m->items.size()) t.barItems = barLayout(t.owner, t.bar, t.barRect);
}

void redrawBar(Tracker& t) {
  if (t.bar && t.owner) nonClientPaint(t.owner, nullptr);
  Menu* m = menuOf(t.bar);
  relayoutBar(t);
  if (!m || t.barSel < 0 || t.barSel >= int(m->items.size())) return;
  HDC dc = GetDC(nullptr);
  // A title wider than the whole bar (a very narrow frame) is drawn only as
  // far as the bar reaches, as its frame paints it, not onto what lies
  // beside the frame.
  IntersectClipRect(dc, t.barRect.left, t.barRect.top, t.barRect.right, t.barRect.bottom);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  drawItemText(dc, m->items[std::size_t(t.barSel)], t.barItems[std::size_t(t.barSel)], true, true);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

void selectBar(Tracker& t, int index, bool open) {
  Menu* m = menuOf(t.bar);
  if (!m || m->items.empty()) return;
  closeLevelsFrom(t, 0);
  relayoutBar(t);
  t.barSel = (index + int(m->items.size())) % int(m->items.size());
  redrawBar(t);
  sendSelect(t, t.bar, t.barSel);
  const MenuItem& it = m->items[std::size_t(t.barSel)];
  if (open && (it.flags & MF_POPUP)) {
    // A menu drops below the whole bar, also from a title on an upper line
    // of a wrapped bar: over the lines below it the menu would hide their
    // titles, and the pointer on its way down to one of them would land in
    // the menu instead.
    const RECT& r = t.barItems[std::size_t(t.barSel)];
    openPopup(t, it.sub, POINT{r.left, std::max(r.bottom, t.barRect.bottom)}, t.barSel, POINT{r.right, r.top});
  }
}

void choose(Tracker& t, std::uintptr_t id) {
  t.result = id;
  t.chosen = true;
  t.done = true;
}

// Executes or opens the item at `index` of the innermost popup.
void activateItem(Tracker& t, int index) {
  Level& l = t.levels.back();
  Menu* m = menuOf(l.menu);
  if (!m || index < 0 || index >= int(m->items.size()) || index >= int(l.items.size())) return;
  const MenuItem& it = m->items[std::size_t(index)];
  if (it.flags & (MF_SEPARATOR)) return;
  if (it.flags & (MF_GRAYED | MF_DISABLED)) {
    t.done = true;
    return;
  }
  if (it.flags & MF_POPUP) {
    RECT r = l.items[std::size_t(index)];
    openPopup(t, it.sub, POINT{r.right, r.top}, index, POINT{l.frame.left, r.bottom});
    return;
  }
  choose(t, it.id);
}

void moveSel(Tracker& t, int dir) {
  Level& l = t.levels.back();
  Menu* m = menuOf(l.menu);
  if (!m || m->items.empty()) return;
  int n = int(m->items.size());
  int i = l.sel < 0 ? (dir > 0 ? -1 : 0) : std::min(l.sel, n - 1);
  for (int k = 0; k < n; k++) {
    i = (i + dir + n) % n;
    if (!(m->items[std::size_t(i)].flags & MF_SEPARATOR)) break;
  }
  l.sel = i;
  drawPopup(l);
  sendSelect(t, l.menu, i);
}

// In a popup, a letter that only one item has chooses that item; a letter
// that several items share selects the next of them, and each press of it
// moves on, so that every one of them can be reached.
bool popupMnemonic(Tracker& t, char ch) {
  Level& l = t.levels.back();
  Menu* m = menuOf(l.menu);
  if (!m) return false;
  std::vector<int> sharing;
  for (std::size_t i = 0; i < m->items.size(); i++)
    if (mnemonicOf(m->items[i].text) == ch) sharing.push_back(int(i));
  if (sharing.empty()) return false;
  if (sharing.size() == 1) {
    l.sel = sharing[0];
    activateItem(t, sharing[0]);
    return true;
  }
  auto next = std::upper_bound(sharing.begin(), sharing.end(), l.sel);
  l.sel = next == sharing.end() ? sharing[0] : *next;
  drawPopup(l);
  sendSelect(t, l.menu, l.sel);
  return true;
}

bool mnemonic(Tracker& t, char ch) {
  ch = char(std::toupper(static_cast<unsigned char>(ch)));
  if (!t.levels.empty()) return popupMnemonic(t, ch);
  Menu* b = menuOf(t.bar);
  for (std::size_t i = 0; b && i < b->items.size(); i++)
    if (mnemonicOf(b->items[i].text) == ch) {
      selectBar(t, int(i), true);
      if (!(b = menuOf(t.bar)) || i >= b->items.size()) return true;
      if (!(b->items[i].flags & MF_POPUP)) choose(t, b->items[i].id);
      return true;
    }
  return false;
}

// Whether the selected item of the innermost popup opens a submenu.
bool opensSubmenu(const Tracker& t) {
  if (t.levels.empty() || t.levels.back().sel < 0) return false;
  const Menu* m = menuOf(t.levels.back().menu);
  const int sel = t.levels.back().sel;
  if (!m || sel >= int(m->items.size())) return false;
  const MenuItem& it = m->items[std::size_t(sel)];
  return (it.flags & MF_POPUP) != 0 && (it.flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

void handleKey(Tracker& t, WPARAM vk) {
  switch (vk) {
    case VK_ESCAPE:
      if (t.levels.size() > (t.bar ? 1u : 1u) || (t.bar && !t.levels.empty())) {
        closeLevelsFrom(t, t.levels.size() - 1);
        if (t.levels.empty() && !t.bar) t.done = true;
      } else {
        t.done = true;
      }
      return;
    case VK_MENU:
    case VK_F10: t.done = true; return;
    case VK_LEFT:
    case VK_RIGHT:
      if (t.levels.size() > 1 && vk == VK_LEFT) {
        closeLevelsFrom(t, t.levels.size() - 1);
      } else if (vk == VK_RIGHT && opensSubmenu(t)) {
        // Right on an item with a submenu opens it, as Left closes it again;
        // on any other item it moves to the next menu of the bar.
        activateItem(t, t.levels.back().sel);
      } else if (t.bar) {
        selectBar(t, t.barSel + (vk == VK_RIGHT ? 1 : -1), !t.levels.empty());
      }
      return;
    case VK_DOWN:
    case VK_UP:
      if (t.levels.empty()) {
        if (t.bar) selectBar(t, std::max(0, t.barSel), true);
        if (!t.levels.empty() && vk == VK_DOWN) moveSel(t, 1);
        return;
      }
      moveSel(t, vk == VK_DOWN ? 1 : -1);
      return;
    case VK_RETURN:
      if (t.levels.empty()) {
        if (t.bar && t.barSel >= 0) selectBar(t, t.barSel, true);
        Menu* b = menuOf(t.bar);
        if (b && t.barSel >= 0 && t.barSel < int(b->items.size()) &&
            !(b->items[std::size_t(t.barSel)].flags & MF_POPUP))
          choose(t, b->items[std::size_t(t.barSel)].id);
        return;
      }
      if (t.levels.back().sel >= 0) activateItem(t, t.levels.back().sel);
      return;
    default: return;
  }
}

int hitIn(const std::vector<RECT>& rects, POINT pt) {
  for (std::size_t i = 0; i < rects.size(); i++)
    if (PtInRect(&rects[i], pt)) return int(i);
  return -1;
}

void handleClick(Tracker& t, POINT pt, bool down) {
  for (std::size_t lv = t.levels.size(); lv-- > 0;) {
    if (!PtInRect(&t.levels[lv].frame, pt)) continue;
    closeLevelsFrom(t, lv + 1);
    int i = hitIn(t.levels[lv].items, pt);
    if (i < 0) return;
    t.levels[lv].sel = i;
    drawPopup(t.levels[lv]);
    if (!down) activateItem(t, i);
    return;
  }
  if (t.bar && PtInRect(&t.barRect, pt)) {
    relayoutBar(t);
    int i = hitIn(t.barItems, pt);
    // A press opens the title's menu, also when the pointer selected the
    // title with no menu open (after Escape closed the dropdown).
    if (down && i >= 0 && (i != t.barSel || t.levels.empty())) selectBar(t, i, true);
    else if (!down && i >= 0) {
      Menu* b = menuOf(t.bar);
      if (b && i < int(b->items.size()) && !(b->items[std::size_t(i)].flags & MF_POPUP))
        choose(t, b->items[std::size_t(i)].id);
    }
    return;
  }
  if (down) t.done = true;
}

// The pointer moved: the item under it is selected, a submenu item opens its
// submenu, and along the bar an open menu follows the pointer to the title
// under it.
void handleMove(Tracker& t, POINT pt) {
  for (std::size_t lv = t.levels.size(); lv-- > 0;) {
    if (!PtInRect(&t.levels[lv].frame, pt)) continue;
    int i = hitIn(t.levels[lv].items, pt);
    Menu* m = menuOf(t.levels[lv].menu);
    if (i < 0 || i == t.levels[lv].sel || !m || i >= int(m->items.size())) return;
    closeLevelsFrom(t, lv + 1);
    const MenuItem& it = m->items[std::size_t(i)];
    t.levels[lv].sel = (it.flags & MF_SEPARATOR) ? -1 : i;
    drawPopup(t.levels[lv]);
    if (it.flags & MF_SEPARATOR) return;
    sendSelect(t, t.levels[lv].menu, i);
    if ((it.flags & MF_POPUP) && !(it.flags & (MF_GRAYED | MF_DISABLED))) activateItem(t, i);
    return;
  }
  if (!t.bar || !PtInRect(&t.barRect, pt)) return;
  relayoutBar(t);
  int i = hitIn(t.barItems, pt);
  if (i >= 0 && i != t.barSel) selectBar(t, i, !t.levels.empty());
}

bool isPress(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK: return true;
    default: return false;
  }
}

void runTracker(Tracker& t) {
  const TrackerRunning running(t);
  // The menu takes the mouse, as a desktop's does: a window that held it (a
  // drag under way when a right press opened a context menu) is told by
  // WM_CAPTURECHANGED, since the button's release goes to the menu and
  // would never reach it.
  if (GetCapture() != nullptr) ReleaseCapture();
  SendMessage(t.owner, WM_ENTERMENULOOP, FALSE, 0);
  MSG msg;
  while (!t.done) {
    // With no menu dropped (a title selected from the keyboard, or left
    // selected when Escape closed its menu), a press anywhere but on the bar
    // ends the menu mode and is left on the queue for the window under the
    // pointer, which takes it as any press: no menu shows that the press
    // would close, and one that only ended the mode would be lost.
    if (t.bar && t.levels.empty()) {
      if (!modalPeekMessage(&msg)) break;
      if (isPress(msg.message) && !PtInRect(&t.barRect, msg.pt)) break;
    }
    if (!modalGetMessage(&msg, MSGF_MENU)) break;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: handleKey(t, msg.wParam); break;
      case WM_CHAR:
      case WM_SYSCHAR:
        if (!mnemonic(t, char(msg.wParam))) MessageBeepInternal();
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      // A quick second press is a double click for the window beneath; in
      // a menu it is a press like any other.
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
      case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK:
        handleClick(t, msg.pt, true);
        break;
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_NCLBUTTONUP: case WM_NCRBUTTONUP:
        handleClick(t, msg.pt, false);
        break;
      case WM_MOUSEMOVE: case WM_NCMOUSEMOVE: handleMove(t, msg.pt); break;
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
    // The key that chose an item or closed the menu brings no character:
    // the Enter that runs a command must not be typed into the window
    // beneath afterwards.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && !t.done) TranslateMessage(&msg);
  }
  closeLevelsFrom(t, 0);
  t.barSel = -1;
  if (t.bar && win(t.owner)) nonClientPaint(t.owner, nullptr);
  SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessage(t.owner, WM_EXITMENULOOP, FALSE, 0);
}

void deliver(Tracker& t) {
  if (!t.chosen || !win(t.owner)) return;
  if (t.system || t.result >= 0xF000) PostMessage(t.owner, WM_SYSCOMMAND, t.result, 0);
  else PostMessage(t.owner, WM_COMMAND, MAKEWPARAM(WORD(t.result), 0), 0);
}

void setupBar(Tracker& t, HWND hwnd) {
  Window* w = win(hwnd);
  t.owner = hwnd;
  t.bar = GetMenu(hwnd);
  if (!w || !t.bar) return;
  RECT wr = windowRectScreen(*w);
  int border = w->client.left;
  int top = wr.top + w->client.top - menuBarHeight(hwnd, wr.right - wr.left - 2 * border);
  t.barRect = RECT{wr.left + border, top, wr.right - border, wr.top + w->client.top};
  t.barItems = barLayout(hwnd, t.bar, t.barRect);
}

// One line of the window report for an item of a bar or a popup.
void appendMenuItem(std::string& out, const char* kind, int level, std::size_t index, const MenuItem& it,
                    const RECT& r) {
  char b[96];
  std::snprintf(b, sizeof b, "%s\t%d\t%zu\t%x\t%d,%d,%d,%d\t", kind, level, index, unsigned(it.flags), int(r.left),
                int(r.top), int(r.right), int(r.bottom));
  out += b;
  out += it.text;   // its accelerator after a tab: a field of its own
  if (it.text.find('\t') == std::string::npos) out += '\t';
  out += '\n';
}

void appendTracker(std::string& out, const Tracker& t) {
  if (const Menu* b = menuOf(t.bar))
    for (std::size_t i = 0; i < b->items.size() && i < t.barItems.size(); ++i)
      appendMenuItem(out, "B", t.barSel, i, b->items[i], t.barItems[i]);
  for (std::size_t lv = 0; lv < t.levels.size(); ++lv)
    if (const Menu* m = menuOf(t.levels[lv].menu))
      for (std::size_t i = 0; i < m->items.size() && i < t.levels[lv].items.size(); ++i)
        appendMenuItem(out, "P", int(lv), i, m->items[i], t.levels[lv].items[i]);
}

}  // namespace

void appendMenuReport(std::string& out) {
  if (!activeTrackers().empty()) {
    appendTracker(out, *activeTrackers().back());
    return;
  }
  Tracker t;
  setupBar(t, GetActiveWindow());
  appendTracker(out, t);
}

void MessageBeepInternal() { MessageBeep(0); }

const std::vector<RECT>& openPopupAreas() { return popupAreas(); }

bool menuTracking() { return !activeTrackers().empty(); }

int menuBarHeight(HWND h, int width) {
  Window* w = win(h);
  if (!w || !w->menu || !menuOf(w->menu)) return 0;
  const int lineHeight = GetSystemMetrics(SM_CYMENU);
  int lines = 1;
  barLayout(h, w->menu, RECT{0, 0, std::max(0, width), lineHeight}, &lines);
  return lines * lineHeight;
}

void drawMenuBar(HDC dc, HWND h, const RECT& rc) {
  Window* w = win(h);
  Menu* m = w ? menuOf(w->menu) : nullptr;
  FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  RECT line{rc.left, rc.bottom - 1, rc.right, rc.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (!m) return;
  RECT inner = rc;
  inner.bottom--;
  std::vector<RECT> items = barLayout(h, w->menu, inner);
  // A repaint while the bar is tracked keeps the tracked title selected.
  const int tracked = trackedBarSelection(h, w->menu);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  for (std::size_t i = 0; i < items.size(); i++)
    drawItemText(dc, m->items[i], items[i], (m->items[i].flags & MF_HILITE) != 0 || int(i) == tracked, true);
  SelectObject(dc, old);
  const BarBoxes boxes = barBoxes(h, inner);
  if (!boxes.child) return;
  drawFrameBox(dc, boxes.system, kGlyphSystem);
  drawFrameBox(dc, boxes.restore, kGlyphRestore);
  drawFrameBox(dc, boxes.close, kGlyphClose);
}

HWND maximizedMdiChild(HWND frame) {
  Window* w = win(frame);
  if (!w || !w->mdiClient || !win(w->mdiClient)) return nullptr;
  BOOL maximized = FALSE;
  auto child = reinterpret_cast<HWND>(
      SendMessage(w->mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  return maximized && child && IsZoomed(child) ? child : nullptr;
}

void destroyMenuTree(HMENU m) { DestroyMenu(m); }

LRESULT systemMenuLoop(HWND h, const POINT* at) {
  Window* w = win(h);
  HMENU sys = GetSystemMenu(h, FALSE);
  if (!w || !sys) return 0;
  Tracker t;
  t.owner = h;
  t.system = true;
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(sys), 0);
  RECT wr = windowRectScreen(*w);
  int border = w->client.left;
  POINT under{wr.left + border, wr.top + border + GetSystemMetrics(SM_CYCAPTION)};
  openPopup(t, sys, at ? *at : under, 0, at ? *at : POINT{under.x, wr.top + border});
  runTracker(t);
  deliver(t);
  return 0;
}

// Alt+Space opens the system menu of the window, Alt+minus that of the
// active document window; other characters choose from the menu bar.
LRESULT menuKeyLoop(HWND h, int ch) {
  if (ch == ' ') return systemMenuLoop(h);
  if (ch == '-') {
    for (Window* w = win(GetFocus()); w; w = (w->style & WS_CHILD) ? win(w->parent) : nullptr)
      if (w->exStyle & WS_EX_MDICHILD) return systemMenuLoop(w->h);
    return 0;
  }
  Tracker t;
  setupBar(t, h);
  if (!t.bar) return 0;
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
  if (ch) {
    if (!mnemonic(t, char(ch))) {
      MessageBeep(0);
      return 0;
    }
  } else {
    selectBar(t, 0, false);
  }
  if (!t.done) runTracker(t);
  deliver(t);
  return 0;
}

LRESULT menuMouseLoop(HWND h, POINT pt) {
  Tracker t;
  setupBar(t, h);
  if (!t.bar) return 0;
  const BarBoxes boxes = barBoxes(h, t.barRect);
  if (boxes.child) {
    if (PtInRect(&boxes.system, pt)) {
      // (Below the whole bar, as a title's menu drops.)
      POINT below{boxes.system.left, std::max(boxes.system.bottom + 1, t.barRect.bottom)};
      return systemMenuLoop(boxes.child, &below);
    }
    if (PtInRect(&boxes.restore, pt)) return SendMessage(boxes.child, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (PtInRect(&boxes.close, pt)) return SendMessage(boxes.child, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
  int i = hitIn(t.barItems, pt);
  if (i < 0) return 0;
  selectBar(t, i, true);
  Menu* b = menuOf(t.bar);
  if (b && i < int(b->items.size()) && !(b->items[std::size_t(i)].flags & MF_POPUP))
    choose(t, b->items[std::size_t(i)].id);
  if (!t.done) runTracker(t);
  deliver(t);
  return 0;
}

}  // namespace mw

using namespace mw;

// ---- building ----------------------------------------------------------

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = menuOf(menu);
  if (!m) return FALSE;
  std::vector<HMENU> subs;
  for (MenuItem& it : m->items)
    if (it.sub) subs.push_back(it.sub);
  ms().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
  for (HMENU s : subs) DestroyMenu(s);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menuOf(menu) != nullptr; }

HMENU LoadMenu(HINSTANCE inst, LPCSTR name) {
  const auto* defs = findMenuTemplate(inst, name);
  if (!defs) return nullptr;
  std::size_t i = 0;
  return buildFromTemplate(*defs, i, false);
}

BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, std::uintptr_t id, LPCSTR item) {
  Menu* m = menuOf(menu);
  if (!m) return FALSE;
  Menu* owner = m;
  int index = int(m->items.size());
  if (pos != UINT(-1) && !locate(menu, pos, flags, owner, index)) {
    owner = m;
    index = int(m->items.size());
  }
  owner->items.insert(owner->items.begin() + index, makeItem(flags, id, item));
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t id, LPCSTR item) {
  Menu* m = menuOf(menu);
  if (!m) return FALSE;
  m->items.push_back(makeItem(flags, id, item));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, std::uintptr_t id, LPCSTR item) {
  Menu* owner;
  int index;
  if (!locate(menu, pos, flags, owner, index)) return FALSE;
  MenuItem& it = owner->items[std::size_t(index)];
  if (it.sub && !(flags & MF_POPUP)) DestroyMenu(it.sub);
  it = makeItem(flags, id, item);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, pos, flags, owner, index)) return FALSE;
  owner->items.erase(owner->items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, pos, flags, owner, index)) return FALSE;
  HMENU sub = owner->items[std::size_t(index)].sub;
  owner->items.erase(owner->items.begin() + index);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

// ---- state -------------------------------------------------------------

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, item, flags, owner, index)) return UINT(-1);
  MenuItem& it = owner->items[std::size_t(index)];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, item, flags, owner, index)) return DWORD(-1);
  MenuItem& it = owner->items[std::size_t(index)];
  DWORD old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, item, flags, owner, index)) return FALSE;
  MenuItem& it = owner->items[std::size_t(index)];
  it.flags = (it.flags & ~MF_HILITE) | (flags & MF_HILITE);
  DrawMenuBar(hwnd);
  return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, item, flags, owner, index)) return UINT(-1);
  const MenuItem& it = owner->items[std::size_t(index)];
  UINT state = it.flags & ~MF_POPUP;
  if (it.flags & MF_POPUP) {
    Menu* s = menuOf(it.sub);
    return (UINT(s ? s->items.size() : 0) << 8) | (state & 0xFF) | MF_POPUP;
  }
  return state;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = menuOf(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  Menu* m = menuOf(menu);
  if (!m || pos < 0 || pos >= int(m->items.size())) return UINT(-1);
  const MenuItem& it = m->items[std::size_t(pos)];
  return (it.flags & MF_POPUP) ? UINT(-1) : UINT(it.id);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags) {
  Menu* owner;
  int index;
  if (!locate(menu, item, flags, owner, index)) return 0;
  const std::string& s = owner->items[std::size_t(index)].text;
  if (!buf || size <= 0) return int(s.size());
  int n = std::min<int>(size - 1, int(s.size()));
  std::memcpy(buf, s.data(), std::size_t(n));
  buf[n] = 0;
  return n;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  Menu* m = menuOf(menu);
  if (!m || pos < 0 || pos >= int(m->items.size())) return nullptr;
  return m->items[std::size_t(pos)].sub;
}

// ---- windows and menus -------------------------------------------------

HMENU GetMenu(HWND hwnd) {
  Window* w = win(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = win(hwnd);
  if (!w || (w->style & WS_CHILD) || (menu && !menuOf(menu))) return FALSE;
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  // Titles added, taken away or renamed may need another number of lines
  // in the bar: the frame's client area then gives way or takes the room.
  if (!(w->style & WS_CHILD) && menuBarHeightChanged(*w)) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
  }
  if (reallyVisible(*w)) nonClientPaint(hwnd, nullptr);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = win(hwnd);
  if (!w) return nullptr;
  auto& sm = ms().systemMenus;
  auto it = sm.find(hwnd);
  if (revert) {
    if (it != sm.end()) DestroyMenu(it->second), sm.erase(it);
    return nullptr;
  }
  if (it != sm.end() && menuOf(it->second)) return it->second;
  HMENU m = CreatePopupMenu();
  bool mdi = (w->exStyle & WS_EX_MDICHILD) != 0;
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, mdi ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (mdi) AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  sm[hwnd] = m;
  return m;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!menuOf(menu) || !win(owner)) return FALSE;
  Tracker t;
  t.owner = owner;
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  SIZE total;
  popupLayout(menu, POINT{0, 0}, &total);
  const POINT asked{x, y};
  if (flags & TPM_RIGHTALIGN) x -= total.cx;
  else if (flags & TPM_CENTERALIGN) x -= total.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= total.cy;
  else if (flags & TPM_VCENTERALIGN) y -= total.cy / 2;
  openPopup(t, menu, POINT{x, y}, 0, asked);
  runTracker(t);
  if (flags & TPM_RETURNCMD) return t.chosen ? BOOL(t.result) : 0;
  if (!(flags & TPM_NONOTIFY)) deliver(t);
  return TRUE;
}
