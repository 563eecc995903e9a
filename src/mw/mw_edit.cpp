// The "EDIT" control: single- and multi-line text with a selection, caret
// movement by keys and mouse, a length limit, read-only and password styles,
// one level of undo and scrolling that keeps the caret in view.  Lines of a
// multi-line edit are separated by "\r\n".  Tabs advance to the next tab
// stop (every 32 dialog units of the control's font unless EM_SETTABSTOPS
// says otherwise); a multi-line edit scrolls by WM_VSCROLL, the thumb
// position taken as the share of the lines above the first visible one in
// the scroll bar's range.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mw/mw_clip.h"
#include "mw/mw_ctl.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// Keeps the state of one edit control and, through the functions below, changes, measures and
// paints it. editProc finds the state by window handle and hands messages to keyDown, character,
// mouse, textMessage or editMessage. Typing, deleting and pasting end in replaceSel, which applies
// style and limit, saves the undo text, scrolls to the caret and notifies the parent. Positions
// are byte offsets into text; line starts are worked out afresh from it when needed, so there is
// no line table to keep in step. Painting and mouse hits share textX, which keeps clicks and drawn
// characters aligned.
struct Edit {
  std::string text;
  int anchor = 0, caret = 0;       // selection: from anchor to caret
  // Bounds what replaceSel inserts; WM_SETTEXT and the creation text are not cut to it.
  int limit = 30000;
  bool modified = false;
  bool focus = false;
  // True between button press and release, while mouse moves extend the selection.
  bool tracking = false;
  // Drawn in place of each character when not 0; it also stops copying and tab expansion.
  char password = 0;
  int firstLine = 0;               // first visible line (multi-line)
  int xOffset = 0;                 // first visible pixel column
  std::string undoText;
  int undoCaret = 0;
  bool canUndo = false;
  HFONT font = nullptr;
  std::vector<int> tabStops;       // dialog units; empty: every 32
};

// A map keeps references to its elements valid while others are added or erased, so an Edit&
// survives a parent that creates or destroys other edits during a notification.
std::map<HWND, Edit>& edits() {
  static std::map<HWND, Edit> m;
  return m;
}

DWORD styleOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)); }
bool multi(HWND h) { return (styleOf(h) & ES_MULTILINE) != 0; }

// ---- lines -------------------------------------------------------------
std::vector<int> lineStarts(const std::string& t) {
  // There is at least one line, even in empty text. "ab\r\ncd" gives {0, 4}, and "ab\r\n" gives
  // the same, the second line being empty.
  std::vector<int> starts{0};
  for (size_t i = 0; i < t.size(); ++i)
    if (t.compare(i, 2, "\r\n") == 0) starts.push_back(int(i + 2));
  return starts;
}

int lineOf(const std::vector<int>& starts, int pos) {
  return int(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

int lineEnd(const Edit& e, const std::vector<int>& starts, int line) {
  return line + 1 < int(starts.size()) ? starts[size_t(line) + 1] - 2 : int(e.text.size());
}

// ---- measuring ---------------------------------------------------------
struct Metrics {
  HDC dc;
  int lineHeight;
};

// The caller must give the DC back with ReleaseDC. The height is at least 1 because callers divide
// by it.
Metrics measureDc(HWND h, const Edit& e) {
  HDC dc = GetDC(h);
  selectControlFont(h, dc, e.font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return {dc, std::max(1, int(tm.tmHeight))};
}

// Measuring and drawing both go through this, so a password edit is laid out by its mask
// characters and not by the hidden text.
std::string shown(const Edit& e, int from, int to) {
  if (e.password) return std::string(size_t(to - from), e.password);
  return e.text.substr(size_t(from), size_t(to - from));
}

int widthOf(HDC dc, const std::string& s) {
  SIZE sz{};
  GetTextExtentPoint(dc, s.c_str(), int(s.size()), &sz);
  return sz.cx;
}

// The next tab stop right of x (pixels from the line's start).
int nextTab(HDC dc, const Edit& e, int x) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int unit = std::max(1, int(tm.tmAveCharWidth));
  // Four dialog units make one average character width, so the default 32 units are eight
  // characters. The minimum of 1 keeps the division below valid.
  auto pixels = [unit](int units) { return std::max(1, units * unit / 4); };
  // Several stops are absolute positions, tried in list order; right of the last one the default
  // spacing takes over. A single stop is a repeating distance instead.
  if (e.tabStops.size() > 1) {
    for (int stop : e.tabStops)
      if (pixels(stop) > x) return pixels(stop);
  }
  const int every = pixels(e.tabStops.size() == 1 ? e.tabStops[0] : 32);
  // The result lies strictly right of x: with a spacing of 56, x = 55 gives 56 and x = 56 gives
  // 112.
  return (x / every + 1) * every;
}

// Pixels from the line's start (from) to character to, tabs expanded.
int textX(HDC dc, const Edit& e, int from, int to) {
  int x = 0;
  // run marks the start of the text not yet measured. Each tab closes a run, adds its width and
  // moves x to the next stop.
  int run = from;
  for (int p = from; p < to; ++p) {
    if (e.text[size_t(p)] != '\t' || e.password) continue;
    x += widthOf(dc, shown(e, run, p));
    x = nextTab(dc, e, x);
    run = p + 1;
  }
  return x + widthOf(dc, shown(e, run, to));
}

// Character position nearest to pixel x within a line.
int posFromX(HDC dc, const Edit& e, int from, int to, int x) {
  int best = from;
  int prev = 0;
  for (int p = from + 1; p <= to; ++p) {
    int w = textX(dc, e, from, p);
    // The boundary is the middle of a character: with edges at 0, 8 and 16, x = 3 gives the
    // position before the first character and x = 5 the one after it.
    if (x < (prev + w) / 2) break;
    best = p;
    prev = w;
  }
  return best;
}

// ---- change notifications and undo -------------------------------------
void changed(HWND h, Edit& e) {
  // The flag is set before the parent is told, so a handler asking EM_GETMODIFY already sees it.
  e.modified = true;
  notifyParent(h, EN_UPDATE);
  notifyParent(h, EN_CHANGE);
}

// Copies the whole text and must run before the change. A second edit overwrites the copy, which
// leaves one level of undo.
void keepUndo(Edit& e) {
  e.undoText = e.text;
  e.undoCaret = e.caret;
  e.canUndo = true;
}

int visibleLines(HWND h, int lineHeight) {
  RECT rc;
  GetClientRect(h, &rc);
  // Counts whole lines only: a height of 50 with lines of 16 gives 3. The minimum of 1 keeps page
  // scrolling moving in a very low window.
  return std::max(1, int(rc.bottom - rc.top) / lineHeight);
}

// Scrolls so that the caret is in view.
void scrollToCaret(HWND h, Edit& e) {
  Metrics m = measureDc(h, e);
  auto starts = lineStarts(e.text);
  int line = lineOf(starts, e.caret);
  if (multi(h)) {
    int rows = visibleLines(h, m.lineHeight);
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + rows) e.firstLine = line - rows + 1;
  }
  RECT rc;
  GetClientRect(h, &rc);
  // Takes off the 2 pixels left free on each side.
  int width = std::max(1, int(rc.right - rc.left) - 4);
  int x = textX(m.dc, e, starts[size_t(line)], e.caret);
  // Leaves a third of the width beyond the caret, so the view does not shift with each further
  // character. On the right, width 90 and x = 100 give offset 40, which shows the caret at 60.
  if (x < e.xOffset) e.xOffset = std::max(0, x - width / 3);
  if (x > e.xOffset + width) e.xOffset = x - width + width / 3;
  ReleaseDC(h, m.dc);
  InvalidateRect(h, nullptr, FALSE);
}

// Clamps both ends, so callers may pass positions outside the text. It does not scroll; callers
// that want the caret in view call scrollToCaret afterwards.
void setSel(HWND h, Edit& e, int anchor, int caret) {
  int n = int(e.text.size());
  e.anchor = std::clamp(anchor, 0, n);
  e.caret = std::clamp(caret, 0, n);
  InvalidateRect(h, nullptr, FALSE);
}

// Replaces the selection with s (filtered by style and the limit).
void replaceSel(HWND h, Edit& e, std::string s, bool undoable) {
  // Read-only is not checked here but by the callers that handle user input, so a program can
  // still change a read-only edit with EM_REPLACESEL.
  DWORD st = styleOf(h);
  if (!multi(h)) s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
  for (char& c : s) {
    if (st & ES_UPPERCASE) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (st & ES_LOWERCASE) c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  int from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
  // The selected text makes way first: with limit 10, 8 characters and 3 of them selected, 5
  // remain and 5 may be inserted. Room is negative when WM_SETTEXT stored more than the limit,
  // hence the max with 0 below.
  int room = e.limit - (int(e.text.size()) - (to - from));
  if (int(s.size()) > room) {
    s.resize(size_t(std::max(0, room)));
    notifyParent(h, EN_MAXTEXT);
  }
  // Nothing to insert or delete: the undo text is kept and the parent hears of no change.
  if (s.empty() && from == to) return;
  if (undoable) keepUndo(e);
  e.text.replace(size_t(from), size_t(to - from), s);
  e.anchor = e.caret = from + int(s.size());
  // Caret and view are settled before the notifications, so the parent's handlers find the new
  // state.
  scrollToCaret(h, e);
  changed(h, e);
}

// ---- keys ----------------------------------------------------------------
int moveCaret(HWND h, Edit& e, int vk) {
  // Only computes the new position; keyDown and character decide whether it moves the caret or
  // extends a selection to be deleted.
  auto starts = lineStarts(e.text);
  int line = lineOf(starts, e.caret);
  int n = int(e.text.size());
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_LEFT:
      // From the start of a line the step goes back over both characters of "\r\n", so the caret
      // does not stop between them: from 4 in "ab\r\ncd" it goes to 2.
      if (e.caret > 0 && e.caret == starts[size_t(line)] && line > 0) return e.caret - 2;
      return std::max(0, e.caret - 1);
    case VK_RIGHT:
      if (e.caret < n && e.text.compare(size_t(e.caret), 2, "\r\n") == 0) return e.caret + 2;
      return std::min(n, e.caret + 1);
    case VK_HOME: return ctrl ? 0 : starts[size_t(line)];
    case VK_END: return ctrl ? n : lineEnd(e, starts, line);
    case VK_UP:
    case VK_DOWN: {
      int target = line + (vk == VK_UP ? -1 : 1);
      if (!multi(h) || target < 0 || target >= int(starts.size())) return e.caret;
      // The column is counted in characters, not pixels, and is cut to the target line's end; it
      // is not remembered for the next move.
      int col = e.caret - starts[size_t(line)];
      return std::min(starts[size_t(target)] + col, lineEnd(e, starts, target));
    }
    default: return e.caret;
  }
}

LRESULT keyDown(HWND h, Edit& e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool readOnly = styleOf(h) & ES_READONLY;
  if (vk == VK_DELETE) {
    if (readOnly) return 0;
    // With no selection the next character is selected first, a "\r\n" as a pair, and then removed
    // like any selection. At the end of the text the selection stays empty and replaceSel does
    // nothing.
    if (e.anchor == e.caret) setSel(h, e, e.caret, moveCaret(h, e, VK_RIGHT));
    replaceSel(h, e, "", true);
    return 0;
  }
  int to = moveCaret(h, e, int(vk));
  // Keys that move nothing, such as letters, leave the selection for the WM_CHAR that replaces it.
  // Home and End go on, so that they drop a selection even if the caret is already there.
  if (to == e.caret && vk != VK_HOME && vk != VK_END) return 0;
  setSel(h, e, shift ? e.anchor : to, to);
  scrollToCaret(h, e);
  return 0;
}

LRESULT character(HWND h, Edit& e, char ch) {
  if (styleOf(h) & ES_READONLY) return 0;
  if (ch == '\b') {
    if (e.anchor == e.caret) setSel(h, e, e.caret, moveCaret(h, e, VK_LEFT));
    replaceSel(h, e, "", true);
  } else if (ch == '\r') {
    if (multi(h)) replaceSel(h, e, "\r\n", true);
  } else if (ch == 1) {  // Ctrl+A
    // Leaves the caret at the end of the text, without scrolling to it.
    setSel(h, e, 0, int(e.text.size()));
  } else if (static_cast<unsigned char>(ch) >= ' ' || ch == '\t') {
    if (ch == '\t' && !multi(h)) return 0;
    replaceSel(h, e, std::string(1, ch), true);
  }
  return 0;
}

// ---- mouse ---------------------------------------------------------------
int posFromPoint(HWND h, Edit& e, int x, int y) {
  Metrics m = measureDc(h, e);
  auto starts = lineStarts(e.text);
  int line = multi(h) ? std::clamp(e.firstLine + y / m.lineHeight, 0, int(starts.size()) - 1) : 0;
  // Undoes the painting offset: text starts at 2 - xOffset, so x - 2 + xOffset is the distance
  // from the line's start.
  int pos = posFromX(m.dc, e, starts[size_t(line)], lineEnd(e, starts, line), x - 2 + e.xOffset);
  ReleaseDC(h, m.dc);
  return pos;
}

LRESULT mouse(HWND h, Edit& e, UINT msg, LPARAM lp) {
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  if (msg == WM_LBUTTONDOWN) {
    // Focus is taken before the position is worked out, so the parent's reaction to EN_SETFOCUS
    // comes first.
    if (GetFocus() != h) SetFocus(h);
    int p = posFromPoint(h, e, x, y);
    setSel(h, e, GetKeyState(VK_SHIFT) < 0 ? e.anchor : p, p);
    // Capture keeps moves and the release coming while the pointer is outside the window; losing
    // it ends the tracking through WM_CAPTURECHANGED.
    SetCapture(h);
    e.tracking = true;
  } else if (msg == WM_MOUSEMOVE && e.tracking) {
    setSel(h, e, e.anchor, posFromPoint(h, e, x, y));
  } else if (msg == WM_LBUTTONUP && e.tracking) {
    e.tracking = false;
    ReleaseCapture();
  } else if (msg == WM_LBUTTONDBLCLK) {
    // Grows both ways from the clicked position over letters, digits and underscores. With no such
    // character on either side the selection is empty.
    int p = posFromPoint(h, e, x, y), a = p, b = p;
    auto word = [&](int i) { return std::isalnum(static_cast<unsigned char>(e.text[size_t(i)])) || e.text[size_t(i)] == '_'; };
    while (a > 0 && word(a - 1)) --a;
    while (b < int(e.text.size()) && word(b)) ++b;
    setSel(h, e, a, b);
  }
  return 0;
}

// ---- painting ------------------------------------------------------------
void paintLine(HDC dc, const Edit& e, int from, int to, int x, int y, int lh, int selFrom, int selTo, bool showSel,
               int textColour) {
  // Draws runs that are alike in selection and in being tabs: "ab\tcd" with only b selected goes
  // out as "a", "b", the tab and "cd". Each run's x is measured from the line's start, so earlier
  // tabs count.
  for (int p = from; p < to;) {
    bool sel = showSel && p >= selFrom && p < selTo;
    bool tab = e.text[size_t(p)] == '\t' && !e.password;
    int q = p + 1;
    while (q < to && (showSel && q >= selFrom && q < selTo) == sel && (e.text[size_t(q)] == '\t') == tab) ++q;
    if (tab) {
      q = p + 1;  // one tab at a time: each reaches its own stop
      // An unselected tab draws nothing, as paint has already filled the background.
      if (sel) {
        RECT span{x + textX(dc, e, from, p), y, x + textX(dc, e, from, q), y + lh};
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &span, brush);
        DeleteObject(brush);
      }
    } else {
      std::string s = shown(e, p, q);
      SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : textColour));
      SetBkColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      SetBkMode(dc, sel ? OPAQUE : TRANSPARENT);
      TextOut(dc, x + textX(dc, e, from, p), y, s.c_str(), int(s.size()));
    }
    p = q;
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Edit& e = edits()[h];
  RECT rc;
  GetClientRect(h, &rc);
  selectControlFont(h, dc, e.font);
  // A disabled edit takes the colours of static text, as its parent gives
  // them (the face colour by default), with its text grayed.
  const bool enabled = IsWindowEnabled(h) != 0;
  FillRect(dc, &rc, controlBrush(h, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int lh = std::max(1, int(tm.tmHeight));
  auto starts = lineStarts(e.text);
  int selFrom = std::min(e.anchor, e.caret), selTo = std::max(e.anchor, e.caret);
  // Without focus the selection is hidden unless the style asks to keep it; anchor and caret stay
  // as they are.
  bool showSel = e.focus || (styleOf(h) & ES_NOHIDESEL);
  int first = multi(h) ? e.firstLine : 0;
  // A single line is centred: height 24 with a line of 16 starts at y = 4. It stays at 0 when the
  // window is lower than the line.
  int top = multi(h) ? 0 : std::max(0, (int(rc.bottom) - lh) / 2);
  for (int line = first; line < int(starts.size()) && (line - first) * lh < rc.bottom; ++line) {
    int y = top + (line - first) * lh;
    paintLine(dc, e, starts[size_t(line)], lineEnd(e, starts, line), 2 - e.xOffset, y, lh, selFrom, selTo, showSel,
              enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  }
  int cl = lineOf(starts, e.caret);
  // The caret is one inverted pixel column, drawn only with the focus. Each paint starts from a
  // fresh background, so an old caret needs no separate erasing.
  if (e.focus && cl >= first) {
    int cx = 2 - e.xOffset + textX(dc, e, starts[size_t(cl)], e.caret);
    RECT caret{cx, top + (cl - first) * lh, cx + 1, top + (cl - first + 1) * lh};
    InvertRect(dc, &caret);
  }
  EndPaint(h, &ps);
}

// ---- messages ------------------------------------------------------------
LRESULT getLine(const Edit& e, int line, LPSTR buf) {
  auto starts = lineStarts(e.text);
  if (line < 0 || line >= int(starts.size()) || !buf) return 0;
  int from = starts[size_t(line)], to = lineEnd(e, starts, line);
  // On entry the buffer's first WORD holds its size; it must be read before the copy overwrites
  // it. No terminating zero is written, so the caller relies on the returned count.
  int room = *reinterpret_cast<WORD*>(buf);
  int n = std::min(room, to - from);
  std::memcpy(buf, e.text.data() + from, size_t(n));
  return n;
}

LRESULT lineMessage(HWND h, Edit& e, UINT msg, WPARAM wp, LPARAM lp) {
  auto starts = lineStarts(e.text);
  // For -1, the line length and line number use the line where the selection begins, while
  // EM_LINEINDEX uses the line of the caret itself.
  int caretLine = lineOf(starts, std::min(e.anchor, e.caret));
  switch (msg) {
    case EM_GETLINECOUNT: return LRESULT(starts.size());
    case EM_LINEINDEX: {
      int line = int(wp) == -1 ? lineOf(starts, e.caret) : int(wp);
      return line >= 0 && line < int(starts.size()) ? starts[size_t(line)] : -1;
    }
    case EM_LINELENGTH: {
      if (int(wp) == -1) return lineEnd(e, starts, caretLine) - starts[size_t(caretLine)];
      // wParam is a character position here, not a line number; it is clamped, so a position past
      // the end gives the last line's length.
      int line = lineOf(starts, std::clamp(int(wp), 0, int(e.text.size())));
      return lineEnd(e, starts, line) - starts[size_t(line)];
    }
    case EM_LINEFROMCHAR:
      return int(wp) == -1 ? caretLine : lineOf(starts, std::clamp(int(wp), 0, int(e.text.size())));
    case EM_GETLINE: return getLine(e, int(wp), reinterpret_cast<LPSTR>(lp));
    case EM_GETFIRSTVISIBLELINE: return multi(h) ? e.firstLine : 0;
    case EM_POSFROMCHAR: {
      int pos = int(wp);
      // The position just after the last character is allowed, as the caret can stand there.
      if (pos < 0 || pos > int(e.text.size())) return -1;
      Metrics m = measureDc(h, e);
      int line = lineOf(starts, pos);
      int x = 2 - e.xOffset + textX(m.dc, e, starts[size_t(line)], pos);
      int y = multi(h) ? (line - e.firstLine) * m.lineHeight : 0;
      ReleaseDC(h, m.dc);
      // Scrolled-off positions are negative, so the caller must read both halves as signed 16-bit
      // numbers.
      return MAKELONG(WORD(short(x)), WORD(short(y)));
    }
    case EM_LINESCROLL:
      // lParam counts lines and wParam steps of 8 pixels. The last line may become the top one
      // here, whereas verticalScroll stops when it reaches the bottom.
      if (multi(h)) e.firstLine = std::clamp(e.firstLine + int(lp), 0, int(starts.size()) - 1);
      e.xOffset = std::max(0, e.xOffset + int(wp) * 8);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    default: return 0;
  }
}

// WM_VSCROLL of a multi-line edit: lines, pages, the ends, or the thumb
// position as a share of the vertical scroll bar's range.
LRESULT verticalScroll(HWND h, Edit& e, WPARAM wp) {
  if (!multi(h)) return 0;
  Metrics m = measureDc(h, e);
  // Only the line height was needed; it is held in m and stays usable after the DC is released.
  ReleaseDC(h, m.dc);
  const int rows = visibleLines(h, m.lineHeight);
  // The largest first line that still fills the window: 50 lines with 10 rows give 40, and fewer
  // lines than rows give 0.
  const int last = std::max(0, int(lineStarts(e.text).size()) - rows);
  int first = e.firstLine;
  switch (int(LOWORD(wp))) {
    case SB_LINEUP: --first; break;
    case SB_LINEDOWN: ++first; break;
    case SB_PAGEUP: first -= rows; break;
    case SB_PAGEDOWN: first += rows; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = last; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      int low = 0, high = 0;
      GetScrollRange(h, SB_VERT, &low, &high);
      // The thumb's share of the range is the share of the lines above the
      // first visible one, rounded to the nearest line.
      const long long pos = int(short(HIWORD(wp))), range = high - low;
      const long long lines = lineStarts(e.text).size();
      // For a range of 0 to 100, 50 lines and the thumb at 30, (30 * 50 + 50) / 100 = 15. An empty
      // range goes to the top, and the clamp below limits the result to last.
      first = range > 0 ? int(((pos - low) * lines + range / 2) / range) : 0;
      break;
    }
    default: return 0;
  }
  e.firstLine = std::clamp(first, 0, last);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT textMessage(HWND h, Edit& e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<LPCSTR>(lp);
      e.text = t ? t : "";
      if (!multi(h)) e.text.erase(std::remove_if(e.text.begin(), e.text.end(), [](char c) { return c == '\r' || c == '\n'; }), e.text.end());
      e.anchor = e.caret = 0;
      e.firstLine = e.xOffset = 0;
      // The new text counts as unmodified and cannot be undone. The notifications are therefore
      // sent directly, since changed() would set the flag.
      e.modified = false;
      e.canUndo = false;
      InvalidateRect(h, nullptr, FALSE);
      notifyParent(h, EN_UPDATE);
      notifyParent(h, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (!lp || wp == 0) return 0;
      // wParam is the buffer size with the terminating zero, so a size of 5 takes at most 4
      // characters; the return value leaves the zero out.
      size_t n = std::min(e.text.size(), size_t(wp) - 1);
      std::memcpy(reinterpret_cast<char*>(lp), e.text.data(), n);
      reinterpret_cast<char*>(lp)[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(e.text.size());
    default: return 0;
  }
}

// Puts the selection on the clipboard as text (never from a password edit).
void copySelection(HWND h, const Edit& e) {
  int from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
  if (from == to || e.password || !OpenClipboard(h)) return;
  EmptyClipboard();
  // GHND clears the block, so the one extra byte is already the terminating zero.
  HGLOBAL mem = GlobalAlloc(GHND, DWORD(to - from + 1));
  std::memcpy(GlobalLock(mem), e.text.data() + from, size_t(to - from));
  GlobalUnlock(mem);
  // From here the clipboard owns the block, so it is not freed here.
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

void paste(HWND h, Edit& e) {
  if ((styleOf(h) & ES_READONLY) || !OpenClipboard(h)) return;
  HANDLE mem = GetClipboardData(CF_TEXT);
  std::string text;
  if (mem) {
    const char* p = static_cast<const char*>(GlobalLock(mem));
    // The length is bounded by the block's size, in case the text has no terminating zero.
    text.assign(p, strnlen(p, GlobalSize(mem)));
    GlobalUnlock(mem);
  }
  CloseClipboard();
  // Runs after the clipboard is closed, so the parent can open it while handling the
  // notifications. With no text on the clipboard the selection stays as it is.
  if (mem) replaceSel(h, e, text, true);
}

LRESULT editMessage(HWND h, Edit& e, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case EM_GETSEL: {
      int a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(a);
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(b);
      return MAKELONG(a, b);
    }
    case EM_SETSEL: {
      int a = int(wp), b = int(lp);
      // A start of -1 only drops the selection at the caret; an end of -1 means the end of the
      // text, so 0 and -1 select all of it.
      if (a == -1) { setSel(h, e, e.caret, e.caret); return 0; }
      if (b == -1) b = int(e.text.size());
      setSel(h, e, a, b);
      return 0;
    }
    case EM_REPLACESEL: replaceSel(h, e, reinterpret_cast<LPCSTR>(lp) ? reinterpret_cast<LPCSTR>(lp) : "", true); return 0;
    // Zero lifts the limit to the largest value used here rather than forbidding input.
    case EM_LIMITTEXT: e.limit = wp ? int(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return e.limit;
    case EM_GETMODIFY: return e.modified;
    case EM_SETMODIFY: e.modified = wp != 0; return 0;
    case EM_SETREADONLY: {
      LONG st = GetWindowLong(h, GWL_STYLE);
      SetWindowLong(h, GWL_STYLE, wp ? st | LONG(ES_READONLY) : st & ~LONG(ES_READONLY));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: e.password = char(wp); InvalidateRect(h, nullptr, FALSE); return 0;
    case EM_SETTABSTOPS: {
      const int* stops = reinterpret_cast<const int*>(lp);
      // wParam is the number of stops. They are copied, so the caller's array need not outlive the
      // call; no stops means the default spacing again.
      if (stops != nullptr && wp > 0)
        e.tabStops.assign(stops, stops + wp);
      else
        e.tabStops.clear();
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case EM_GETRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lp);
      if (rc == nullptr) return 0;
      GetClientRect(h, rc);
      rc->left += 2;
      rc->right = std::max(rc->left, rc->right - 2);
      return 0;
    }
    case EM_CANUNDO: return e.canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!e.canUndo) return FALSE;
      // Swapping rather than copying keeps the replaced text, so a second undo brings it back.
      std::swap(e.text, e.undoText);
      std::swap(e.caret, e.undoCaret);
      e.caret = std::min(e.caret, int(e.text.size()));
      e.anchor = e.caret;
      scrollToCaret(h, e);
      changed(h, e);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: e.canUndo = false; return 0;
    case EM_SCROLLCARET: scrollToCaret(h, e); return TRUE;
    case EM_SCROLL:  // line and page codes, and the ends
      // EM_SCROLL carries no thumb position, so those codes are refused; the others share
      // verticalScroll.
      if (!multi(h) || LOWORD(wp) == SB_THUMBPOSITION || LOWORD(wp) == SB_THUMBTRACK) return FALSE;
      verticalScroll(h, e, wp);
      return TRUE;
    case WM_COPY: copySelection(h, e); return 0;
    case WM_PASTE: paste(h, e); return 0;
    case WM_CUT:
      if (styleOf(h) & ES_READONLY) return 0;
      copySelection(h, e);
      replaceSel(h, e, "", true);
      return 0;
    case WM_CLEAR:
      if (!(styleOf(h) & ES_READONLY)) replaceSel(h, e, "", true);
      return 0;
    default: return lineMessage(h, e, msg, wp, lp);
  }
}

LRESULT dlgCode(HWND h) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // With DLGC_WANTALLKEYS, IsDialogMessage leaves Enter to the edit, which breaks the line;
  // without it Enter presses the default button. Tab and Escape then reach the edit too.
  if (multi(h) && (styleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // The state must exist before the handlers below use it. The window's text is stored directly,
    // without notifying the parent.
    edits()[h] = Edit{};
    if (GetWindowLong(h, GWL_STYLE) & ES_PASSWORD) edits()[h].password = '*';
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    if (cs && cs->lpszName) edits()[h].text = cs->lpszName;
    return DefWindowProc(h, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY) {
    // Ends the life of the state; a reference to it held past this point would dangle.
    edits().erase(h);
    return DefWindowProc(h, msg, wp, lp);
  }
  Edit& e = edits()[h];
  switch (msg) {
    case WM_GETDLGCODE: return dlgCode(h);
    case WM_PAINT: paint(h); return 0;
    // Reports the background as erased, because paint fills the whole client area itself; this
    // avoids a flicker between the two.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return textMessage(h, e, msg, wp, lp);
    case WM_SETFONT: e.font = reinterpret_cast<HFONT>(wp); if (lp) InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The stored flag decides whether paint shows the caret and the selection, hence the redraw.
      e.focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      notifyParent(h, e.focus ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: return keyDown(h, e, wp);
    case WM_CHAR: return character(h, e, char(wp));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: return mouse(h, e, msg, lp);
    case WM_CAPTURECHANGED: e.tracking = false; return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_VSCROLL: return verticalScroll(h, e, wp);
    default:
      // The two ranges cover the edit messages and cut, copy, paste, clear and undo; within them,
      // a message that no case handles ends in lineMessage and returns 0, not in DefWindowProc.
      if ((msg >= EM_GETSEL && msg <= EM_POSFROMCHAR) || (msg >= WM_CUT && msg <= WM_UNDO))
        return editMessage(h, e, msg, wp, lp);
      return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace mw
