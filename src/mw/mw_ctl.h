// The standard controls: "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR".  Their
// classes are global and registered by MwRegisterControls (the dialog manager
// calls it before creating any dialog).
#pragma once

#include "mw/mw_winconst.h"

// ---- owner-draw records ------------------------------------------------
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
};
struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  DWORD itemData;
};

// ---- control messages and styles not in the shared constants -----------
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr DWORD SS_BITMAP = 0x0E;
inline constexpr DWORD SS_NOTIFY = 0x0100;  // the static takes the mouse itself
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr int EC_LEFTMARGIN = 1;

// ---- registration ------------------------------------------------------
void MwRegisterControls();  // registers the control classes once (they survive MwResetWindows)

namespace mw {
// Sends WM_COMMAND with a notification code to a control's parent.
void notifyParent(HWND ctl, UINT code);
// The control's font (WM_SETFONT) or the system font; selected into dc.
void selectControlFont(HWND ctl, HDC dc, HFONT font);
// Asks the parent for the control's background brush (WM_CTLCOLOR*) and fills rc.
HBRUSH controlBrush(HWND ctl, HDC dc, UINT ctlColorMsg);
// Window procedures of the control classes.
LRESULT CALLBACK buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK comboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK scrollBarProc(HWND, UINT, WPARAM, LPARAM);
// Tells the dialog manager that a push button took the focus (default button follows it).
void dialogButtonFocused(HWND dlg, HWND button);
}  // namespace mw
