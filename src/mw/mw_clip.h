// Global memory blocks and the clipboard.  Blocks are what the clipboard
// holds: a program allocates one, fills it and hands it over with
// SetClipboardData; from then on the clipboard owns and frees it.
#pragma once

#include "mw/mw_winconst.h"

// ---- global memory ---------------------------------------------------------------
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD size);   // a block of size bytes (zeroed with GMEM_ZEROINIT); NULL on failure
LPVOID GlobalLock(HGLOBAL mem);                 // the block's bytes; counts locks
BOOL GlobalUnlock(HGLOBAL mem);                 // TRUE while the block is still locked
HGLOBAL GlobalFree(HGLOBAL mem);                // NULL when freed; the handle back for an unknown or clipboard-owned block
DWORD GlobalSize(HGLOBAL mem);                  // size in bytes, 0 for an unknown handle
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD size, UINT flags);  // resizes an unlocked block; NULL on failure
// The same for a block known as a plain HANDLE (what GetClipboardData returns).
inline LPVOID GlobalLock(HANDLE mem) { return GlobalLock(static_cast<HGLOBAL>(mem)); }
inline BOOL GlobalUnlock(HANDLE mem) { return GlobalUnlock(static_cast<HGLOBAL>(mem)); }
inline DWORD GlobalSize(HANDLE mem) { return GlobalSize(static_cast<HGLOBAL>(mem)); }

// ---- clipboard ------------------------------------------------------------------------
BOOL OpenClipboard(HWND owner);                 // FALSE while another window has it open
BOOL CloseClipboard();
BOOL EmptyClipboard();                          // frees the data; the opener becomes the owner
HANDLE SetClipboardData(UINT format, HANDLE data);  // the clipboard takes the block; NULL when not open
HANDLE GetClipboardData(UINT format);           // the block of a format (do not free); NULL when absent
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);         // the format after `format` (0: the first); 0 at the end
UINT RegisterClipboardFormat(LPCSTR name);      // 0xC000 and up; the same name gives the same number
int GetClipboardFormatName(UINT format, LPSTR buf, int size);  // the registered name's length, 0 for others
HWND GetClipboardOwner();
inline UINT RegisterClipboardFormatA(LPCSTR n) { return RegisterClipboardFormat(n); }

// Resets global memory and the clipboard (for tests).
void MwResetClipboard();
