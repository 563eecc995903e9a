// Resources compiled into the program: each module registers its menus,
// accelerators, dialog templates, bitmaps, icons and cursors under its
// instance handle; the Load* calls find them by instance and name or id.
#pragma once

#include <initializer_list>
#include <vector>

#include "mw/mw_winconst.h"

// Resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

// One menu item of a menu template.  Items are listed depth first: an item
// with MF_POPUP is followed by its own items; MF_END marks the last item of
// each level.
struct MwMenuItemDef {
  UINT flags;
  UINT id;
  const char* text;
};

// ---- registration ------------------------------------------------------
void MwRegisterMenu(HINSTANCE inst, LPCSTR name, std::initializer_list<MwMenuItemDef> items);
void MwRegisterAccelerators(HINSTANCE inst, LPCSTR name, std::initializer_list<ACCEL> accels);
// Pixels are 0x00RRGGBB, rows top to bottom.
void MwRegisterBitmap(HINSTANCE inst, LPCSTR name, int cx, int cy, const std::uint32_t* pixels);
// Icons and cursors: colour pixels plus a mask (true = transparent).
void MwRegisterIcon(HINSTANCE inst, LPCSTR name, int cx, int cy, const std::uint32_t* pixels,
                    const bool* mask);
void MwRegisterCursor(HINSTANCE inst, LPCSTR name, int hotX, int hotY);
// A cursor with its picture: pixels 0x00RRGGBB and a mask (true = transparent);
// on the display, dark pixels show black and light ones white.
void MwRegisterCursorImage(HINSTANCE inst, LPCSTR name, int cx, int cy, int hotX, int hotY,
                           const std::uint32_t* pixels, const bool* mask);
// Any other resource as raw bytes (dialog templates, data).
void MwRegisterResource(HINSTANCE inst, LPCSTR type, LPCSTR name, const void* data, DWORD size);

// ---- lookup ------------------------------------------------------------
HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE inst, HRSRC res);
LPVOID LockResource(HGLOBAL res);
DWORD SizeofResource(HINSTANCE inst, HRSRC res);
BOOL FreeResource(HGLOBAL res);
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);     // a new bitmap each call
HICON LoadIcon(HINSTANCE inst, LPCSTR name);         // NULL instance: the standard icons
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);     // NULL instance: the standard cursors
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

namespace mw {
// Menu template of a registered menu (for LoadMenu).
const std::vector<MwMenuItemDef>* findMenuTemplate(HINSTANCE inst, LPCSTR name);
const std::vector<ACCEL>* findAccelTemplate(HINSTANCE inst, LPCSTR name);
// Icon pixels and mask for DrawIcon.
struct IconData {
  int cx = 0, cy = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<bool> mask;
  int hotX = 0, hotY = 0;  // cursors
};
const IconData* iconOf(HICON icon);
}  // namespace mw
