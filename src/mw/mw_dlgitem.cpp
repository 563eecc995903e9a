// Dialog keyboard navigation (IsDialogMessage, tab and group order) and the
// dialog item calls.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "mw/mw_dlg.h"
#include "mw/mw_dlg_internal.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// Gives a dialog its keyboard handling and reads or sets its controls by id. IsDialogMessage
// offers key messages to keyDown or mnemonic, which use WM_GETDLGCODE to learn what a control does
// with keys; what they leave alone is translated and dispatched there. Tab and arrow moves go
// through GetNextDlgTabItem and GetNextDlgGroupItem, which list the children afresh on each call,
// so nothing is remembered between keys. The item calls find their control with GetDlgItem; a
// missing one gives 0 or FALSE, except in CheckRadioButton, which skips it.
DWORD styleOf(HWND c) { return DWORD(GetWindowLong(c, GWL_STYLE)); }
// Shown and enabled by its own style (the dialog itself may still be hidden).
bool usable(HWND c) { return (styleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Lists direct children only, in GetWindow order; that order is the tab order, the group order and
// the order in which mnemonics are searched.
std::vector<HWND> controls(HWND dlg) {
  std::vector<HWND> v;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) v.push_back(c);
  return v;
}

// The direct child of dlg containing ctl.
HWND directChild(HWND dlg, HWND ctl) {
  while (ctl && GetParent(ctl) != dlg) ctl = GetParent(ctl);
  // Null when ctl is dlg itself or lies outside it; indexOf then finds nothing and gives -1.
  return ctl;
}

// A group box or a static text: it shows no focus and takes no keys, so Tab
// passes over it even where its template marks it as a tab stop (the keys
// typed after a Tab that landed there would go nowhere).
bool framesOrLabels(HWND c) { return (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0; }

int indexOf(const std::vector<HWND>& v, HWND c) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == c) return int(i);
  return -1;
}

// The id a key press of Enter activates: the focused push button, else the default.
int enterId(HWND dlg, HWND focus, LRESULT code) {
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return GetDlgCtrlID(focus);
  // The high word tells whether the dialog has a default id at all; without one Enter counts as
  // IDOK.
  LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

void pressButton(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  // A disabled button only beeps, so Enter or Escape cannot trigger what the mouse could not.
  if (c && !IsWindowEnabled(c)) {
    MessageBeep(0);
    return;
  }
  // With no control of this id the command is still sent, with a null handle: Escape reports
  // IDCANCEL even in a dialog without a cancel button.
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

// Moves within a group by an arrow key; automatic radio buttons get checked.
void arrowMove(HWND dlg, HWND focus, bool previous) {
  HWND to = GetNextDlgGroupItem(dlg, focus, previous);
  // GetNextDlgGroupItem returns the starting control when no other in the group is usable;
  // stopping here avoids clicking it again.
  if (!to || to == focus) return;
  dialogSetFocus(dlg, to);
  // The low four bits of a button's style hold its type; only the automatic radio type is clicked,
  // other controls just get the focus.
  LRESULT code = SendMessage(to, WM_GETDLGCODE, 0, 0);
  if ((code & DLGC_RADIOBUTTON) && (styleOf(to) & 0x0F) == BS_AUTORADIOBUTTON)
    SendMessage(to, BM_CLICK, 0, 0);
}

// Returns the lower-case letter after the first single '&', or 0 if there is none. "&&" stands for
// a literal ampersand and is skipped as a pair: "Cut && &Paste" gives 'p'.
char mnemonicOf(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p == '&' && p[1] && p[1] != '&') return char(std::tolower(static_cast<unsigned char>(p[1])));
    else if (*p == '&') ++p;
  return 0;
}

// Alt+letter (or a letter where the focus takes no characters): the control
// whose text marks that letter gets the focus; a button is pressed, a label
// passes the focus to the next control.
bool mnemonic(HWND dlg, char ch) {
  char want = char(std::tolower(static_cast<unsigned char>(ch)));
  for (HWND c : controls(dlg)) {
    char text[256] = "";
    GetWindowText(c, text, sizeof text);
    // The first usable match in child order wins; later controls with the same letter are not
    // reached.
    if (!usable(c) || mnemonicOf(text) != want) continue;
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      HWND next = GetWindow(c, GW_HWNDNEXT);
      if (next && usable(next)) dialogSetFocus(dlg, next);
    } else if (code & DLGC_BUTTON) {
      dialogSetFocus(dlg, c);
      SendMessage(c, BM_CLICK, 0, 0);
    } else {
      dialogSetFocus(dlg, c);
    }
    // The key counts as used even if a label's next control is hidden or disabled and no focus
    // moved.
    return true;
  }
  return false;
}

bool keyDown(HWND dlg, MSG* msg) {
  HWND focus = msg->hwnd;
  LRESULT code = SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  // Comes before the switch, so such a control also receives Tab, Enter and Escape itself.
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND to = GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0);
      if (to) dialogSetFocus(dlg, to);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      arrowMove(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return true;
    case VK_RETURN: pressButton(dlg, enterId(dlg, focus, code)); return true;
    case VK_ESCAPE: pressButton(dlg, IDCANCEL); return true;
    default: return false;
  }
}

}  // namespace
}  // namespace mw

using namespace mw;

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  auto v = controls(dlg);
  if (v.empty()) return nullptr;
  int n = int(v.size());
  int at = indexOf(v, directChild(dlg, ctl));
  // A ctl outside the dialog starts the search at the edge: forward from n - 1, so that the first
  // candidate is index 0, and backward from 0, so that it is n - 1.
  int start = at < 0 ? (previous ? 0 : n - 1) : at;
  for (int k = 1; k <= n; ++k) {
    // % keeps the sign of a negative number, hence the added n: with n = 3, start 0 and going
    // back, -1 becomes 2. As k reaches n, the start itself is tried last.
    int i = ((start + (previous ? -k : k)) % n + n) % n;
    if (usable(v[size_t(i)]) && (styleOf(v[size_t(i)]) & WS_TABSTOP) && !framesOrLabels(v[size_t(i)]))
      return v[size_t(i)];
  }
  return at < 0 ? nullptr : v[size_t(at)];
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  auto v = controls(dlg);
  int at = indexOf(v, directChild(dlg, ctl));
  if (at < 0) return nullptr;
  // A group runs from a control with WS_GROUP up to the one before the next WS_GROUP, or to the
  // ends of the list.
  int first = at, last = at;
  while (first > 0 && !(styleOf(v[size_t(first)]) & WS_GROUP)) --first;
  while (last + 1 < int(v.size()) && !(styleOf(v[size_t(last) + 1]) & WS_GROUP)) ++last;
  int size = last - first + 1;
  for (int k = 1; k < size; ++k) {
    // Wraps inside the group: with first 2, last 4 and at 4, going forward gives 2 + (2 + 1) % 3 =
    // 2.
    int i = first + (((at - first) + (previous ? -k : k)) % size + size) % size;
    if (usable(v[size_t(i)])) return v[size_t(i)];
  }
  return v[size_t(at)];
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
  if (!dlg || !msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  // A key used here is never translated, so no WM_CHAR follows it.
  if (msg->message == WM_KEYDOWN && keyDown(dlg, msg)) return TRUE;
  if (msg->message == WM_SYSCHAR && mnemonic(dlg, char(msg->wParam))) return TRUE;
  if (msg->message == WM_CHAR) {
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // Space is left out so that it reaches the focused control as a character.
    if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > ' ' &&
        mnemonic(dlg, char(msg->wParam)))
      return TRUE;
  }
  // The message is delivered here, so a caller that gets TRUE must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessage(c, msg, wp, lp) : 0;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (buf && size > 0) *buf = 0;
    return 0;
  }
  return UINT(GetWindowText(c, buf, size));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF is "-1" when signed and "4294967295" otherwise.
  std::string s = isSigned ? std::to_string(int(value)) : std::to_string(value);
  return SetDlgItemText(dlg, id, s.c_str());
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
  if (ok) *ok = FALSE;
  char buf[64] = "";
  HWND c = GetDlgItem(dlg, id);
  // Text that would not fit is refused, since a cut-off number would read as a wrong value. *ok
  // stays FALSE on each failure, which tells it from a real 0.
  if (!c || GetWindowTextLength(c) >= int(sizeof buf)) return 0;
  GetWindowText(c, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = isSigned && *p == '-';
  if (negative) ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  unsigned long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    v = v * 10 + unsigned(*p - '0');
    // Checked after each digit, so v cannot overflow however many digits follow.
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (ok) *ok = TRUE;
  // Unsigned subtraction gives the two's complement bits: "-5" returns 0xFFFFFFFB.
  return negative ? UINT(0u - unsigned(v)) : UINT(v);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? UINT(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  // Ids without a control are skipped; a check outside first to last leaves the whole range
  // unchecked.
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dlg, id)) SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
