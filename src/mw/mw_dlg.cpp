// Dialog templates, dialog creation, the modal loop and DefDlgProc.
#include "mw/mw_dlg.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "mw/mw_dlg_internal.h"
#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

struct StoredTemplate {
  MwDlgTemplate dlg{};
  std::string caption, face;
  struct Item {
    MwDlgItem item;
    std::string cls, text;
  };
  std::vector<Item> items;
};

using TemplateKey = std::pair<HINSTANCE, std::string>;

std::map<TemplateKey, StoredTemplate>& templates() {
  static std::map<TemplateKey, StoredTemplate> m;
  return m;
}

std::string keyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return numberKey(name);
  std::string k = name ? name : "";
  for (char& c : k) c = char(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

std::map<HWND, DlgData>& dialogs() {
  static std::map<HWND, DlgData> m;
  return m;
}

// Result of a handled message that goes back directly rather than through DWL_MSGRESULT.
bool directResult(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_CTLCOLOR ||
         msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM ||
         msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

void registerDialogClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, WC_DIALOG, &wc)) return;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
}

// Base units (average width, height) of a font.
SIZE baseUnitsOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE sz{};
  GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{std::max(1, int((sz.cx / 26 + 1) / 2)), std::max(1, int(tm.tmHeight))};
}

RECT toPixels(SIZE base, short x, short y, short cx, short cy) {
  int l = x * base.cx / 4, t = y * base.cy / 8;
  return RECT{l, t, l + cx * base.cx / 4, t + cy * base.cy / 8};
}

// The dialog's frame rectangle on the screen (or in the owner for child dialogs).
RECT placeDialog(const MwDlgTemplate& t, SIZE base, HWND owner) {
  RECT rc = toPixels(base, t.x, t.y, t.cx, t.cy);
  RECT client = rc;
  AdjustWindowRectEx(&rc, t.style, FALSE, (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  OffsetRect(&rc, client.left - rc.left, client.top - rc.top);
  if (t.style & WS_CHILD) return rc;
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    rc.left = area.left + (area.right - area.left - w) / 2;
    rc.top = area.top + (area.bottom - area.top - h) / 2;
  } else if (owner) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    rc.left += origin.x;
    rc.top += origin.y;
  }
  rc.left = std::max(0, std::min(int(rc.left), GetSystemMetrics(SM_CXSCREEN) - w));
  rc.top = std::max(0, std::min(int(rc.top), GetSystemMetrics(SM_CYSCREEN) - h));
  return RECT{rc.left, rc.top, rc.left + w, rc.top + h};
}

HFONT templateFont(const MwDlgTemplate& t) {
  if (!(t.faceName && *t.faceName)) return nullptr;
  HDC dc = GetDC(nullptr);
  int height = -(t.pointSize * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72;
  ReleaseDC(nullptr, dc);
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, t.faceName);
}

void createItems(HWND dlg, const StoredTemplate& t, SIZE base, HINSTANCE inst, HFONT font) {
  for (const auto& it : t.items) {
    RECT rc = toPixels(base, it.item.x, it.item.y, it.item.cx, it.item.cy);
    HWND c = CreateWindowEx(0, it.cls.c_str(), it.text.c_str(), it.item.style | WS_CHILD | WS_VISIBLE,
                            rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, dlg,
                            reinterpret_cast<HMENU>(std::intptr_t(it.item.id)), inst, nullptr);
    // controls keep the template's order: first item on top of the siblings
    if (c) SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (c && font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    DWORD kind = it.item.style & 0x0F;
    if (c && it.cls.size() == 6 && keyOf(it.cls.c_str()) == "BUTTON" && kind == BS_DEFPUSHBUTTON &&
        !dialogs()[dlg].defId)
      dialogs()[dlg].defId = it.item.id;
  }
}

// Creates the dialog window hidden, its controls, and sends WM_INITDIALOG.
HWND createDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  auto found = templates().find({inst, keyOf(name)});
  if (found == templates().end()) return nullptr;
  const StoredTemplate& t = found->second;
  MwRegisterControls();
  registerDialogClass();
  if (owner && !(t.dlg.style & WS_CHILD)) owner = topLevelOf(owner);
  HFONT font = templateFont(t.dlg);
  SIZE base = baseUnitsOf(font);
  RECT rc = placeDialog(t.dlg, base, owner);
  DlgData init;
  init.proc = proc;
  init.modal = modal;
  init.font = font;
  init.base = base;
  DWORD style = t.dlg.style & ~WS_VISIBLE;
  HWND dlg = CreateWindowEx((t.dlg.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0, WC_DIALOG,
                            t.caption.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                            rc.bottom - rc.top, owner, nullptr, inst, &init);
  if (!dlg) return nullptr;
  if (font) SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  createItems(dlg, t, base, inst, font);
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // The dialog's own set-up may disable or hide controls (the first among
  // them): the focus goes to the first control that takes it afterwards.
  if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg) &&
      (first = GetNextDlgTabItem(dlg, nullptr, FALSE)))
    dialogSetFocus(dlg, first);
  if (!IsWindow(dlg)) return nullptr;
  if ((t.dlg.style & WS_VISIBLE) && !dialogs()[dlg].ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

// ---- default dialog handling --------------------------------------------------
void restoreDefaultButton(HWND dlg) {
  const DlgData* d = dialogData(dlg);
  if (!d) return;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    bool def = d->defId && GetDlgCtrlID(c) == d->defId;
    if (bool(code & DLGC_DEFPUSHBUTTON) != def)
      SendMessage(c, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void nextControl(HWND dlg, WPARAM wp, LPARAM lp) {
  HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp)
                           : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
  if (target) dialogSetFocus(dlg, target);
}

LRESULT defaultDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  DlgData* d = dialogData(dlg);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wp);
      LRESULT br = SendMessage(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg));
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(dc, &rc, br ? reinterpret_cast<HBRUSH>(br) : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFOCUS: {
      HWND to = d && IsWindow(d->lastFocus) && IsChild(dlg, d->lastFocus) ? d->lastFocus
                                                                          : GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (to) dialogSetFocus(dlg, to);
      return 0;
    }
    case WM_ACTIVATE:
      if (d && LOWORD(wp) == WA_INACTIVE && IsChild(dlg, GetFocus())) d->lastFocus = GetFocus();
      return DefWindowProc(dlg, msg, wp, lp);
    case DM_GETDEFID: return d && d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) d->defId = int(wp);
      restoreDefaultButton(dlg);
      return TRUE;
    case WM_NEXTDLGCTL: nextControl(dlg, wp, lp); return 0;
    case WM_SETFONT: if (d) d->font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProc(dlg, msg, wp, lp);
      dialogs().erase(dlg);
      return r;
    }
    default: return DefWindowProc(dlg, msg, wp, lp);
  }
}

}  // namespace

DlgData* dialogData(HWND dlg) {
  auto it = dialogs().find(dlg);
  return it == dialogs().end() ? nullptr : &it->second;
}

void dialogSetFocus(HWND dlg, HWND ctl) {
  LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
  SetFocus(ctl);
  if (DlgData* d = dialogData(dlg)) d->lastFocus = ctl;
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) restoreDefaultButton(dlg);
}

void dialogButtonFocused(HWND dlg, HWND button) {
  if (!dialogData(dlg)) return;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == button) continue;
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
      SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON &&
      (GetWindowLong(button, GWL_STYLE) & 0x0F) == BS_PUSHBUTTON)
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

HWND createDialogFrom(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  return createDialog(inst, name, owner, proc, param, modal);
}

int runModal(HWND dlg, HWND owner) {
  // A child owner stands for its top-level window, which is the one disabled:
  // the frame's menu bar and its other windows take no input meanwhile.
  if (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = topLevelOf(owner);
  bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  DlgData* d = dialogData(dlg);
  if (d && !d->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  MSG msg;
  while ((d = dialogData(dlg)) && !d->ended) {
    if (!modalGetMessage(&msg, MSGF_DIALOGBOX)) break;
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  d = dialogData(dlg);
  int result = d && d->ended ? d->result : -1;
  if (ownerEnabled) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

}  // namespace mw

using namespace mw;

void MwRegisterDialog(HINSTANCE inst, LPCSTR name, const MwDlgTemplate& dlg,
                      std::initializer_list<MwDlgItem> items) {
  MwRegisterDialog(inst, name, dlg, std::span<const MwDlgItem>(items.begin(), items.size()));
}

void MwRegisterDialog(HINSTANCE inst, LPCSTR name, const MwDlgTemplate& dlg,
                      std::span<const MwDlgItem> items) {
  StoredTemplate t;
  t.dlg = dlg;
  t.caption = dlg.caption ? dlg.caption : "";
  t.face = dlg.faceName ? dlg.faceName : "";
  t.dlg.caption = nullptr;
  t.dlg.faceName = t.face.empty() ? nullptr : t.face.c_str();
  for (const MwDlgItem& it : items) {
    StoredTemplate::Item s{it, it.className ? it.className : "STATIC", it.text ? it.text : ""};
    s.item.className = nullptr;
    s.item.text = nullptr;
    t.items.push_back(std::move(s));
  }
  auto& slot = templates()[{inst, keyOf(name)}];
  slot = std::move(t);
  slot.dlg.faceName = slot.face.empty() ? nullptr : slot.face.c_str();
  slot.dlg.caption = slot.caption.c_str();
}

int DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  if (owner && !(owner = topLevelOf(owner))) owner = nullptr;
  HWND dlg = createDialog(inst, name, owner, proc, param, true);
  if (!dlg) return -1;
  return runModal(dlg, owner);
}

int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(inst, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  return createDialog(inst, name, owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(inst, name, owner, proc, 0);
}

BOOL EndDialog(HWND dlg, int result) {
  DlgData* d = dialogData(dlg);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  // Hidden at once, modal or not: a modal loop held up by a nested one (a
  // menu opened meanwhile) must not leave the ended box on screen.
  ShowWindow(dlg, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    dialogs()[dlg] = cs && cs->lpCreateParams ? *static_cast<DlgData*>(cs->lpCreateParams) : DlgData{};
  }
  DlgData* d = dialogData(dlg);
  if (d && d->proc) {
    SetWindowLong(dlg, DWL_MSGRESULT, 0);
    std::intptr_t r = d->proc(dlg, msg, wp, lp);
    if (r) return directResult(msg) ? r : GetWindowLong(dlg, DWL_MSGRESULT);
    if (!IsWindow(dlg)) return 0;
  }
  return defaultDialog(dlg, msg, wp, lp);
}

LONG GetDialogBaseUnits() {
  SIZE b = baseUnitsOf(nullptr);
  return MAKELONG(b.cx, b.cy);
}

BOOL MapDialogRect(HWND dlg, RECT* rc) {
  if (!rc) return FALSE;
  const DlgData* d = dialogData(dlg);
  SIZE b = d ? d->base : baseUnitsOf(nullptr);
  *rc = RECT{rc->left * b.cx / 4, rc->top * b.cy / 8, rc->right * b.cx / 4, rc->bottom * b.cy / 8};
  return TRUE;
}
