// The message queue: posted messages, input from the display (or from
// tests), WM_PAINT and WM_TIMER generation, sending and dispatching, timers
// and message-filter hooks.  Single-threaded, as the program is.
#include <chrono>
#include <deque>
#include <thread>

#include "mw/mw_batch.h"
#include "mw/mw_win_internal.h"
#include "mw/mw_x11_internal.h"

namespace mw {
void setCursorPosInternal(POINT p);
namespace {

struct RawInput {
  UINT kind;          // WM_KEYDOWN, WM_KEYUP, WM_CHAR or a client mouse message
  int code;           // virtual key or character
  POINT pt;           // screen position of mouse input
  DWORD time;
  int ch = 0;         // key down from a display: the character its layout gives
};

// The character the display gave with the last key down taken off the queue.
struct KeyChar {
  int vk = 0;
  int ch = 0;
  DWORD time = 0;
};

struct Timer {
  HWND hwnd;
  UINT id;
  UINT elapse;
  TIMERPROC proc;
  DWORD due;
};

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};

struct LastClick {
  UINT msg = 0;
  HWND hwnd = nullptr;
  DWORD time = 0;
  POINT pt{0, 0};
};

struct QueueState {
  std::deque<MSG> posted;
  std::deque<RawInput> input;
  std::vector<Timer> timers;
  std::vector<Hook> hooks;
  bool quit = false;
  int quitCode = 0;
  BYTE keys[256] = {};
  UINT nextTimerId = 0x7000;
  std::uintptr_t nextHook = 1;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  LastClick click;
  KeyChar keyChar;
  DWORD (*clock)() = nullptr;
  bool (*idleWait)(DWORD) = nullptr;
};

QueueState& qs() {
  static QueueState s;
  return s;
}

DWORD steadyClock() {
  static auto start = std::chrono::steady_clock::now();
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start).count());
}

struct Filter {
  HWND hwnd;
  UINT first, last;
  bool matches(HWND h, UINT m) const {
    if (hwnd == reinterpret_cast<HWND>(-1)) {
      if (h) return false;
    } else if (hwnd && h != hwnd && !IsChild(hwnd, h)) {
      return false;
    }
    return (first == 0 && last == 0) || (m >= first && m <= last);
  }
  bool inRange(UINT m) const { return (first == 0 && last == 0) || (m >= first && m <= last); }
};

bool keyDown(int vk) { return (qs().keys[vk & 0xFF] & 0x80) != 0; }

WPARAM mouseKeys() {
  WPARAM k = 0;
  if (keyDown(VK_LBUTTON)) k |= MK_LBUTTON;
  if (keyDown(VK_RBUTTON)) k |= MK_RBUTTON;
  if (keyDown(VK_MBUTTON)) k |= MK_MBUTTON;
  if (keyDown(VK_SHIFT)) k |= MK_SHIFT;
  if (keyDown(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Whether a window and every parent it has are enabled: a disabled window
// takes no keys, also when it held the focus as it was disabled.
bool takesInput(HWND h) {
  for (HWND a = h; a; a = (GetWindowLong(a, GWL_STYLE) & WS_CHILD) ? GetParent(a) : nullptr)
    if (!IsWindowEnabled(a)) return false;
  return true;
}

// The window a key goes to when the focus window takes none (it or a
// parent disabled): the nearest window above that takes input.  A dialog
// whose disabled control holds the focus so still takes Enter, Escape, Tab
// and its Alt+letters; nothing takes keys while the top-level window itself
// is disabled.
HWND keyHolder(HWND h) {
  while (h && !takesInput(h) && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h && takesInput(h) ? h : nullptr;
}

// A key that types a character, which is never handed on from a disabled
// window: the letters typed "into" it must not act as the dialog's own.
bool typesCharacter(const RawInput& in) {
  if (in.ch) return in.ch >= ' ' && in.ch != 0x7F;
  const int vk = in.code;
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || (vk >= 0xBA && vk <= 0xDF);
}

// Converts the key event at the head of the input queue into a message.
bool keyMessage(const RawInput& in, MSG& m) {
  if (in.kind == WM_CHAR) {
    m.hwnd = GetFocus() ? GetFocus() : GetActiveWindow();
    m.message = GetFocus() ? WM_CHAR : WM_SYSCHAR;
    m.wParam = WPARAM(BYTE(in.code));
    m.lParam = 1;
    return m.hwnd != nullptr && takesInput(m.hwnd);
  }
  bool down = in.kind == WM_KEYDOWN;
  bool alt = keyDown(VK_MENU) || in.code == VK_MENU;
  bool sys = alt || in.code == VK_F10 || !GetFocus();
  if (keyDown(VK_CONTROL) && in.code != VK_MENU && in.code != VK_F10) sys = !GetFocus();
  m.hwnd = GetFocus() ? GetFocus() : GetActiveWindow();
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = WPARAM(in.code);
  LPARAM lp = 1;
  if (alt && !(keyDown(VK_CONTROL))) lp |= LPARAM(1) << 29;
  if (keyDown(in.code)) lp |= LPARAM(1) << 30;
  if (!down) lp |= LPARAM(1) << 30 | LPARAM(1) << 31;
  m.lParam = lp;
  if (m.hwnd && !takesInput(m.hwnd)) {
    HWND holder = keyHolder(m.hwnd);
    if (!holder || (!alt && !keyDown(VK_CONTROL) && typesCharacter(in))) return false;
    m.hwnd = holder;
  }
  return m.hwnd != nullptr;
}

bool isButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

// A second press soon after the first, near it, on the same window, is a
// double click: in the client area for classes that ask for them, on a
// window's frame (its caption, its boxes) always.
UINT doubleClickOf(UINT msg, HWND h, const RawInput& in, bool frame) {
  LastClick& c = qs().click;
  Window* w = win(h);
  if (!isButtonDown(msg) || !w || !(frame || (w->cls->wc.style & CS_DBLCLKS))) return msg;
  bool dbl = c.msg == msg && c.hwnd == h && in.time - c.time <= 500 &&
             std::abs(in.pt.x - c.pt.x) <= 4 && std::abs(in.pt.y - c.pt.y) <= 4;
  return dbl ? msg + 2 : msg;
}

bool mouseMessage(const RawInput& in, MSG& m) {
  HWND cap = GetCapture();
  HWND h = cap ? cap : WindowFromPoint(in.pt);
  // A child that is transparent to the mouse (a plain static) lets its
  // parent take the message.
  while (!cap && h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD) && GetParent(h) &&
         SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(in.pt.x, in.pt.y)) == HTTRANSPARENT)
    h = GetParent(h);
  if (!h) return false;
  if (!cap) {
    // A disabled child lets its parent take the message; a disabled
    // top-level window (the frame under a modal box, say) takes no mouse
    // input at all, its menu bar and children included: it is dropped.
    while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD) && GetParent(h) && !IsWindowEnabled(h)) h = GetParent(h);
    for (HWND a = h; a; a = (GetWindowLong(a, GWL_STYLE) & WS_CHILD) ? GetParent(a) : nullptr)
      if (!IsWindowEnabled(a)) return false;
  }
  Window* w = win(h);
  int hit = cap ? HTCLIENT : hitTest(*w, in.pt);
  UINT msg = doubleClickOf(in.kind, h, in, hit != HTCLIENT);
  m.hwnd = h;
  if (hit == HTCLIENT) {
    POINT p = in.pt;
    ScreenToClient(h, &p);
    m.message = msg;
    m.wParam = mouseKeys();
    if (isButtonDown(in.kind)) {
      m.wParam |= in.kind == WM_LBUTTONDOWN ? MK_LBUTTON : in.kind == WM_RBUTTONDOWN ? MK_RBUTTON
                                                                                   : MK_MBUTTON;
    }
    m.lParam = MAKELPARAM(p.x, p.y);
  } else {
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = WPARAM(hit);
    m.lParam = MAKELPARAM(in.pt.x, in.pt.y);
  }
  return true;
}

int buttonVk(UINT kind) {
  switch (kind) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return VK_MBUTTON;
    default: return 0;
  }
}

// Side effects of taking an input message off the queue: key state, the
// click-activation of windows.  False when the click was eaten.
// The key state follows every key, also one no window takes.
void noteKeyState(const RawInput& in) {
  QueueState& q = qs();
  BYTE& k = q.keys[in.code & 0xFF];
  if (in.kind == WM_KEYDOWN) k = BYTE((k & 0x80) ? k : ((k ^ 1) | 0x80));
  else k &= 0x7F;
  if (in.kind == WM_KEYDOWN) q.keyChar = KeyChar{in.code, in.ch, in.time};
}

bool consumeInput(const RawInput& in, MSG& m) {
  QueueState& q = qs();
  if (in.kind == WM_KEYDOWN || in.kind == WM_KEYUP) {
    noteKeyState(in);
    return true;
  }
  if (in.kind == WM_CHAR) return true;
  setCursorPosInternal(in.pt);
  // The window under the pointer chooses the pointer's shape first.
  if (!GetCapture()) {
    int hit = m.message >= WM_MOUSEFIRST ? HTCLIENT : int(m.wParam);
    SendMessage(m.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m.hwnd), MAKELPARAM(hit, in.kind));
    if (!win(m.hwnd)) return false;
  }
  if (int vk = buttonVk(in.kind)) {
    if (isButtonDown(in.kind)) q.keys[vk] |= 0x80;
    else q.keys[vk] &= 0x7F;
  }
  if (!isButtonDown(in.kind)) return true;
  LastClick& c = q.click;
  bool wasDouble = m.message == in.kind + 2 || m.message == in.kind + 2 - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  c = wasDouble ? LastClick{} : LastClick{in.kind, m.hwnd, in.time, in.pt};
  // While a menu is open, a click belongs to the menu, though a window lies
  // beneath the popup: nothing is activated by it.
  if (menuTracking()) return true;
  HWND top = topLevelOf(m.hwnd);
  if (top && top != GetActiveWindow()) {
    int hit = m.message >= WM_MOUSEFIRST ? HTCLIENT : int(m.wParam);
    LRESULT r = SendMessage(m.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                            MAKELPARAM(hit, in.kind));
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) setActive(top, WA_CLICKACTIVE);
    if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
  }
  for (Window* w = win(m.hwnd); w && (w->style & WS_CHILD); w = win(w->parent))
    if (w->exStyle & WS_EX_MDICHILD) SendMessage(w->h, WM_CHILDACTIVATE, 0, 0);
  return win(m.hwnd) != nullptr;
}

bool takePosted(const Filter& f, MSG* msg, bool remove) {
  auto& v = qs().posted;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!f.matches(it->hwnd, it->message)) continue;
    *msg = *it;
    if (remove) v.erase(it);
    return true;
  }
  return false;
}

bool takeInput(const Filter& f, MSG* msg, bool remove) {
  QueueState& q = qs();
  while (!q.input.empty()) {
    RawInput in = q.input.front();
    MSG m{};
    m.time = in.time;
    m.pt = in.pt;
    bool ok = (in.kind >= WM_MOUSEFIRST && in.kind <= WM_MOUSELAST) ? mouseMessage(in, m)
                                                                      : keyMessage(in, m);
    if (ok && !f.matches(m.hwnd, m.message)) return false;
    if (!ok || remove) q.input.pop_front();
    if (!ok) {
      if (in.kind == WM_KEYDOWN || in.kind == WM_KEYUP) noteKeyState(in);
      // So does a button's: one let go over no window of the program (or a
      // disabled one) is up again, else every later move would tell the
      // windows it is still held and start a drag there.
      if (int vk = buttonVk(in.kind)) {
        if (isButtonDown(in.kind)) q.keys[vk] |= 0x80;
        else q.keys[vk] &= 0x7F;
      }
      continue;
    }
    if (remove && !consumeInput(in, m)) continue;
    *msg = m;
    q.lastTime = m.time;
    q.lastPos = m.pt;
    return true;
  }
  return false;
}

HWND findPaintWindow(HWND root, const Filter& f) {
  Window* w = win(root);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if ((!w->update.empty() || w->ncDirty || w->internalPaint) && f.matches(root, WM_PAINT))
    return root;
  for (HWND c : w->children)
    if (HWND p = findPaintWindow(c, f)) return p;
  return nullptr;
}

// What is known of the windows' paints: some window may have one (a
// paint was noted since the last look over them all), only windows the
// walk cannot reach have one (hidden, or under a hidden parent: the walk
// goes on looking, as a window may be shown without a new paint), or none
// has one (nothing to look for until a paint is noted).
enum class PaintsKnown { kMaybe, kOnlyUnreached, kNone };
PaintsKnown paintsKnown = PaintsKnown::kMaybe;

bool takePaint(const Filter& f, MSG* msg) {
  if (!f.inRange(WM_PAINT) || paintsKnown == PaintsKnown::kNone) return false;
  HWND h = findPaintWindow(desktopHandle(), f);
  if (!h) {
    // Only a walk that any window's paint would have matched tells.
    if (f.hwnd == nullptr && paintsKnown == PaintsKnown::kMaybe)
      paintsKnown = anyWindowHasPaint() ? PaintsKnown::kOnlyUnreached : PaintsKnown::kNone;
    return false;
  }
  *msg = MSG{h, WM_PAINT, 0, 0, MwNow(), qs().lastPos};
  return true;
}

bool takeTimer(const Filter& f, MSG* msg, bool remove) {
  if (!f.inRange(WM_TIMER)) return false;
  DWORD now = MwNow();
  for (Timer& t : qs().timers) {
    if (std::int32_t(now - t.due) < 0 || !f.matches(t.hwnd, WM_TIMER)) continue;
    *msg = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, qs().lastPos};
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

// Milliseconds until the next timer is due; -1 without timers.
long nextTimerWait() {
  long best = -1;
  DWORD now = MwNow();
  for (const Timer& t : qs().timers) {
    long d = std::max<long>(0, std::int32_t(t.due - now));
    if (best < 0 || d < best) best = d;
  }
  return best;
}

// Waits for something to arrive; false when nothing can.
bool waitForEvents() {
  QueueState& q = qs();
  long t = nextTimerWait();
  if (q.idleWait) return q.idleWait(t < 0 ? 0xFFFFFFFF : DWORD(t)) || t >= 0;
  if (t < 0) return false;
  if (!q.clock) std::this_thread::sleep_for(std::chrono::milliseconds(t));
  else return t == 0;   // a test clock never advances by waiting
  return true;
}

}  // namespace

void notePaintPending() { paintsKnown = PaintsKnown::kMaybe; }

void removeWindowMessages(HWND h) {
  auto& v = qs().posted;
  for (auto it = v.begin(); it != v.end();) it = it->hwnd == h ? v.erase(it) : it + 1;
}

void killWindowTimers(HWND h) {
  auto& v = qs().timers;
  for (auto it = v.begin(); it != v.end();) it = it->hwnd == h ? v.erase(it) : it + 1;
}

void resetQueueState() {
  paintsKnown = PaintsKnown::kMaybe;
  QueueState& q = qs();
  auto clock = q.clock;
  auto wait = q.idleWait;
  q = QueueState{};
  q.clock = clock;
  q.idleWait = wait;
}

// The next message, waited for and left on the queue (a modal loop that
// may end on it and leave it to the loop beneath); false when the program
// is to end or the display is gone.
bool modalPeekMessage(MSG* msg) {
  for (;;) {
    if (PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) return true;
    if (!waitForEvents()) return false;
  }
}

bool modalGetMessage(MSG* msg, int filterCode) {
  for (;;) {
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!waitForEvents()) return false;
      continue;
    }
    if (msg->message == WM_QUIT) {
      PostQuitMessage(int(msg->wParam));
      return false;
    }
    bool eaten = false;
    for (auto hooks = qs().hooks; const Hook& hk : hooks)
      if (hk.proc(filterCode, 0, reinterpret_cast<LPARAM>(msg))) eaten = true;
    if (!eaten) return true;
  }
}

}  // namespace mw

using namespace mw;

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  if (auto pump = displayHooks().pump) pump();
  Filter f{hwnd, first, last};
  bool rm = (remove & PM_REMOVE) != 0;
  QueueState& q = qs();
  if (takePosted(f, msg, rm)) return TRUE;
  if (q.quit && f.inRange(WM_QUIT)) {
    *msg = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, MwNow(), q.lastPos};
    if (rm) q.quit = false;
    return TRUE;
  }
  if (takeInput(f, msg, rm)) return TRUE;
  if (takePaint(f, msg)) return TRUE;
  return takeTimer(f, msg, rm) ? TRUE : FALSE;
}

// With nothing queued, no timer and no display to wait on, nothing can ever
// arrive: GetMessage then returns WM_QUIT rather than blocking for ever.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return -1;
  for (;;) {
    if (PeekMessage(msg, hwnd, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
    if (!waitForEvents()) {
      *msg = MSG{nullptr, WM_QUIT, 0, 0, MwNow(), qs().lastPos};
      return FALSE;
    }
  }
}

BOOL WaitMessage() { return waitForEvents(); }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND c : childrenOf(nullptr)) PostMessage(c, msg, wp, lp);
    return TRUE;
  }
  if (hwnd && !win(hwnd)) return FALSE;
  qs().posted.push_back(MSG{hwnd, msg, wp, lp, MwNow(), qs().lastPos});
  return TRUE;
}

const MSG* MwLastPosted(HWND hwnd, int within) {
  const auto& v = qs().posted;
  for (auto it = v.rbegin(); it != v.rend() && within > 0; ++it, --within)
    if (it->hwnd == hwnd) return &*it;
  return nullptr;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wp, LPARAM lp) {
  return PostMessage(nullptr, msg, wp, lp);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND c : childrenOf(nullptr)) SendMessage(c, msg, wp, lp);
    return 0;
  }
  Window* w = win(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wp, lp);
}

BOOL InSendMessage() { return FALSE; }
DWORD GetMessageTime() { return qs().lastTime; }
DWORD GetMessagePos() { return DWORD(MAKELONG(WORD(qs().lastPos.x), WORD(qs().lastPos.y))); }

namespace {

int charOfKey(int vk) {
  bool shift = keyDown(VK_SHIFT), ctrl = keyDown(VK_CONTROL);
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return shift ? vk : vk - 'A' + 'a';
  }
  if (ctrl) return -1;
  static const char shifted[] = ")!@#$%^&*(";
  if (vk >= '0' && vk <= '9') return shift ? shifted[vk - '0'] : vk;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_SUBTRACT: return '-';
    case VK_ADD: return '+';
    case VK_MULTIPLY: return '*';
    case VK_DIVIDE: return '/';
    case VK_DECIMAL: return '.';
    default: return -1;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const KeyChar& kc = qs().keyChar;
  bool fromDisplay = kc.ch > 0 && kc.vk == int(msg->wParam) && kc.time == msg->time;
  int ch = fromDisplay ? kc.ch : charOfKey(int(msg->wParam));
  // With Ctrl held (and not Alt), a key brings a control character or
  // none: Ctrl+1 is a command, never a typed "1", though the display's
  // layout still names the key's printable character.
  if (fromDisplay && keyDown(VK_CONTROL) && !keyDown(VK_MENU) && ch >= ' ' && ch != 0x7F) ch = -1;
  if (ch < 0) return FALSE;
  UINT m = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  qs().posted.push_back(MSG{msg->hwnd, m, WPARAM(ch), msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, UINT(msg->wParam), MwNow());
    return 0;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code) {
  qs().quit = true;
  qs().quitCode = code;
}

// ---- timers ------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !win(hwnd)) return 0;
  QueueState& q = qs();
  if (!hwnd) id = q.nextTimerId++;
  elapse = std::max(1u, elapse);
  for (Timer& t : q.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = MwNow() + elapse;
      return hwnd ? 1 : id;
    }
  q.timers.push_back(Timer{hwnd, id, elapse, proc, MwNow() + elapse});
  return hwnd ? (id ? id : 1) : id;
}

UINT MwTimerPeriod(HWND hwnd, UINT id) {
  for (const Timer& t : qs().timers)
    if (t.hwnd == hwnd && t.id == id) return t.elapse;
  return 0;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& v = qs().timers;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) {
      v.erase(it);
      return TRUE;
    }
  return FALSE;
}

// ---- keyboard state and hooks ------------------------------------------

SHORT GetKeyState(int vk) {
  BYTE k = qs().keys[vk & 0xFF];
  return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (kind != WH_MSGFILTER || !proc) return nullptr;
  HHOOK h = reinterpret_cast<HHOOK>(qs().nextHook++);
  qs().hooks.insert(qs().hooks.begin(), Hook{h, proc});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& v = qs().hooks;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->handle == hook) {
      v.erase(it);
      return TRUE;
    }
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
  auto& v = qs().hooks;
  for (std::size_t i = 0; i < v.size(); i++)
    if (v[i].handle == hook && i + 1 < v.size()) return v[i + 1].proc(code, wp, lp);
  return 0;
}

// ---- layer control -----------------------------------------------------

void MwInputKey(int vk, bool down) {
  qs().input.push_back(RawInput{down ? UINT(WM_KEYDOWN) : UINT(WM_KEYUP), vk, qs().lastPos, MwNow()});
}

void mw::inputKeyWithChar(int vk, bool down, int ch) {
  RawInput in{down ? UINT(WM_KEYDOWN) : UINT(WM_KEYUP), vk, qs().lastPos, MwNow()};
  in.ch = down ? ch : 0;
  qs().input.push_back(in);
}

void MwInputChar(char ch) {
  qs().input.push_back(RawInput{WM_CHAR, BYTE(ch), qs().lastPos, MwNow()});
}

void MwInputMouse(UINT msg, int x, int y) {
  qs().input.push_back(RawInput{msg, 0, POINT{x, y}, MwNow()});
}

DWORD MwNow() { return qs().clock ? qs().clock() : steadyClock(); }
void MwSetClock(DWORD (*clock)()) { qs().clock = clock; }
void MwSetIdleWait(bool (*wait)(DWORD)) { qs().idleWait = wait; }

void MwResetWindows() {
  for (HWND h : childrenOf(nullptr)) DestroyWindow(h);
  resetQueueState();
  resetInputState();
  resetWindowsState();
}
