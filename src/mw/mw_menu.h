// Menus (menu bars, popups, the system menu, popup tracking) and keyboard
// accelerator tables.
#pragma once

#include "mw/mw_winconst.h"

// ---- building and destroying -------------------------------------------
HMENU CreateMenu();                                       // an empty menu bar
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);                             // with its popups
BOOL IsMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE inst, LPCSTR name);              // from the module's registered menus
BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, std::uintptr_t id, LPCSTR item);
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t id, LPCSTR item);
BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, std::uintptr_t id, LPCSTR item);
BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags);        // destroys a popup it removes
BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags);        // keeps a popup it removes

// ---- state -------------------------------------------------------------
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);   // returns the previous state or -1
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);     // popups: item count in the high byte
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);                  // -1 for popups
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags);
HMENU GetSubMenu(HMENU menu, int pos);

// ---- windows and menus -------------------------------------------------
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Shows a popup menu and tracks it until a choice or cancel; the choice goes
// to `owner` as WM_COMMAND, or is returned with TPM_RETURNCMD.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rc);

// ---- accelerators ------------------------------------------------------
HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name);
HACCEL CreateAcceleratorTable(const ACCEL* accels, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
int CopyAcceleratorTable(HACCEL accel, ACCEL* out, int count);
// Turns a key message matching the table into WM_COMMAND (or WM_SYSCOMMAND)
// sent to `hwnd`; true when the message was used up.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);
