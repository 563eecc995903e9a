// Message boxes shown as modal dialogs: an icon, the text, and the buttons of
// the MB_* style; Enter chooses the default button, Escape the Cancel (or the
// only) button.
#include <algorithm>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_dlg.h"
#include "mw/mw_dlg_internal.h"
#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win.h"

namespace {

struct BoxButton {
  int id;
  const char* text;
};

std::vector<BoxButton> buttonsOf(UINT style) {
  switch (style & 0x0F) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {};
  }
}

LPCSTR iconOf(UINT style) {
  switch (style & 0xF0) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

struct BoxState {
  std::vector<BoxButton> buttons;
  int defIndex = 0;
  LPCSTR icon = nullptr;
  bool cancellable = false;
};

int boxInstanceTag;
HINSTANCE boxInstance() { return reinterpret_cast<HINSTANCE>(&boxInstanceTag); }

std::intptr_t boxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* st = reinterpret_cast<BoxState*>(lp);
    if (st->icon) SendDlgItemMessage(dlg, 20, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, st->icon)), 0);
    HWND def = GetDlgItem(dlg, st->buttons[size_t(st->defIndex)].id);
    SendMessage(dlg, DM_SETDEFID, WPARAM(GetDlgCtrlID(def)), 0);
    // what Escape and closing answer: Cancel, the only button, or nothing (-1)
    SetWindowLong(dlg, DWL_USER, st->cancellable ? IDCANCEL
                                 : st->buttons.size() == 1 ? st->buttons.front().id : -1);
    SetFocus(def);
    return FALSE;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    int id = LOWORD(wp);
    LONG user = GetWindowLong(dlg, DWL_USER);
    if (id == IDCANCEL) {
      if (user < 0) return TRUE;
      id = int(user);
    }
    EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

// Size in dialog units of the text wrapped at most 240 units wide.
SIZE textUnits(const char* text) {
  LONG base = GetDialogBaseUnits();
  int bx = LOWORD(base), by = HIWORD(base);
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  RECT rc{0, 0, 240 * bx / 4, 0};
  DrawText(dc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  ReleaseDC(nullptr, dc);
  return SIZE{(rc.right * 4 + bx - 1) / bx + 2, (rc.bottom * 8 + by - 1) / by + 1};
}

int dialogBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  BoxState st;
  st.buttons = buttonsOf(style);
  if (st.buttons.empty()) return 0;
  st.defIndex = std::min(int((style >> 8) & 0x0F), int(st.buttons.size()) - 1);
  st.icon = iconOf(style);
  st.cancellable = std::any_of(st.buttons.begin(), st.buttons.end(), [](auto& b) { return b.id == IDCANCEL; });
  SIZE t = textUnits(text ? text : "");
  short left = st.icon ? 32 : 8;
  short nb = short(st.buttons.size());
  short width = short(std::max<int>(left + t.cx + 8, nb * 50 + 8));
  short textH = short(std::max<int>(t.cy, st.icon ? 20 : 8));
  short height = short(textH + 36);
  std::vector<MwDlgItem> items;
  if (st.icon) items.push_back({"STATIC", "", 20, SS_ICON, 8, 8, 20, 20});
  items.push_back({"STATIC", text ? text : "", 21, SS_LEFT | SS_NOPREFIX, left, 8, short(t.cx), short(t.cy)});
  short bx = short((width - nb * 50 + 8) / 2);
  for (size_t i = 0; i < st.buttons.size(); ++i)
    items.push_back({"BUTTON", st.buttons[i].text, st.buttons[i].id,
                     DWORD((int(i) == st.defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)),
                     short(bx + short(i) * 50), short(textH + 16), 42, 14});
  MwDlgTemplate tpl{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, width, height, caption};
  // The template is rebuilt for every box under a private instance.
  static const char* kName = "MW_MESSAGEBOX";
  MwRegisterDialog(boxInstance(), kName, tpl, std::span<const MwDlgItem>(items));
  return DialogBoxParam(boxInstance(), kName, owner, boxProc, reinterpret_cast<LPARAM>(&st));
}

}  // namespace

void MwUseDialogMessageBoxes() { MwSetMessageBoxHook(dialogBox); }
