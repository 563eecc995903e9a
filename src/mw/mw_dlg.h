// The dialog manager: modal and modeless dialogs built from templates
// registered as resources, the dialog item calls, keyboard navigation
// (Tab, groups, arrows, Enter for the default button, Escape for Cancel),
// message boxes shown as dialogs and directory listings into list boxes.
#pragma once

#include <initializer_list>
#include <span>

#include "mw/mw_ctl.h"

// The procedure of a dialog: nonzero when it handled the message.
using DLGPROC = std::intptr_t (*)(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// ---- templates -------------------------------------------------------------
// One control of a dialog template, laid out in dialog units (a quarter of the
// dialog font's average character width, an eighth of its height).  WS_CHILD
// and WS_VISIBLE are added to the style.
struct MwDlgItem {
  LPCSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX" or a registered class
  LPCSTR text;
  int id;
  DWORD style;
  short x, y, cx, cy;
};
// The dialog itself: its client area in dialog units; a face name sets the font.
struct MwDlgTemplate {
  DWORD style;
  short x, y, cx, cy;
  LPCSTR caption;
  LPCSTR faceName = nullptr;
  short pointSize = 0;
};
// Registers a dialog template under an instance and a name (or MAKEINTRESOURCE id).
void MwRegisterDialog(HINSTANCE inst, LPCSTR name, const MwDlgTemplate& dlg,
                      std::initializer_list<MwDlgItem> items);
void MwRegisterDialog(HINSTANCE inst, LPCSTR name, const MwDlgTemplate& dlg,
                      std::span<const MwDlgItem> items);  // the same from a built list

inline constexpr int DWL_MSGRESULT = 0;   // window bytes of a dialog: result of a handled message
inline constexpr int DWL_USER = 8;        // free for the program
inline constexpr int DLGWINDOWEXTRA = 30;
inline constexpr WORD DC_HASDEFID = 0x534B;
#define WC_DIALOG "#32770"

// ---- creating and ending ---------------------------------------------------
// Runs a modal dialog; returns the EndDialog result, -1 when the template is
// missing or the dialog could not run to its end.
int DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc);  // DialogBoxParam with 0
// Creates a modeless dialog (shown when its template has WS_VISIBLE).
HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc);  // CreateDialogParam with 0
BOOL EndDialog(HWND dlg, int result);  // ends a modal dialog's loop with a result
// The default processing of dialog messages (the window procedure of WC_DIALOG).
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
inline int DialogBoxParamA(HINSTANCE i, LPCSTR n, HWND o, DLGPROC p, LPARAM l) { return DialogBoxParam(i, n, o, p, l); }
inline HWND CreateDialogParamA(HINSTANCE i, LPCSTR n, HWND o, DLGPROC p, LPARAM l) { return CreateDialogParam(i, n, o, p, l); }

// ---- keyboard ----------------------------------------------------------------
// Handles a message meant for the dialog or its controls (navigation keys,
// Enter, Escape, mnemonics) and dispatches the rest; FALSE for other windows.
BOOL IsDialogMessage(HWND dlg, MSG* msg);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);    // next WS_TABSTOP control, wrapping
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);  // next control of ctl's WS_GROUP group
inline BOOL IsDialogMessageA(HWND d, MSG* m) { return IsDialogMessage(d, m); }

// ---- dialog items --------------------------------------------------------------
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);  // SendMessage to an item
BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text);  // WM_SETTEXT to an item
UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size);  // WM_GETTEXT from an item; the length
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);  // an item's text as a number
// The item's text as a number; *ok FALSE (and 0) for text that is no number or overflows.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);  // BM_SETCHECK
UINT IsDlgButtonChecked(HWND dlg, int id);  // BM_GETCHECK
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);  // checks one of first..last, unchecks the rest
inline LRESULT SendDlgItemMessageA(HWND d, int i, UINT m, WPARAM w, LPARAM l) { return SendDlgItemMessage(d, i, m, w, l); }
inline BOOL SetDlgItemTextA(HWND d, int i, LPCSTR t) { return SetDlgItemText(d, i, t); }
inline UINT GetDlgItemTextA(HWND d, int i, LPSTR b, int n) { return GetDlgItemText(d, i, b, n); }

// ---- dialog units ----------------------------------------------------------------
LONG GetDialogBaseUnits();  // MAKELONG(average character width, character height) of the system font
BOOL MapDialogRect(HWND dlg, RECT* rc);  // dialog units of dlg to pixels

// ---- directory lists ---------------------------------------------------------------
inline constexpr UINT DDL_READWRITE = 0x0000;
inline constexpr UINT DDL_READONLY = 0x0001;
inline constexpr UINT DDL_HIDDEN = 0x0002;
inline constexpr UINT DDL_SYSTEM = 0x0004;
inline constexpr UINT DDL_DIRECTORY = 0x0010;
inline constexpr UINT DDL_ARCHIVE = 0x0020;
inline constexpr UINT DDL_POSTMSGS = 0x2000;
inline constexpr UINT DDL_DRIVES = 0x4000;
inline constexpr UINT DDL_EXCLUSIVE = 0x8000;
// Fills list idList with the names in the pattern's directory matching its last
// component ("[name]" for directories, "[-c-]" for the drive), writes the
// directory into item idStatic, makes it current and leaves the last component
// in path.  0 when the directory does not exist.
int DlgDirList(HWND dlg, LPSTR path, int idList, int idStatic, UINT type);
// The selected entry of such a list: TRUE for a directory ("name/"); a drive
// becomes "c:"; FALSE for a file or a drive.
BOOL DlgDirSelectEx(HWND dlg, LPSTR out, int size, int idList);
inline int DlgDirListA(HWND d, LPSTR p, int l, int s, UINT t) { return DlgDirList(d, p, l, s, t); }
inline BOOL DlgDirSelectExA(HWND d, LPSTR o, int n, int l) { return DlgDirSelectEx(d, o, n, l); }

// ---- message boxes -------------------------------------------------------------------
// Shows message boxes as modal dialogs from now on (the display does this
// when the program runs windowed).
void MwUseDialogMessageBoxes();
