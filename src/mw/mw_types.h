// Basic types and handle kinds of the platform layer.  The program's modules
// are written against these Win32-style names; the layer in this folder
// gives them their meaning.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are pointers to distinct incomplete types, so that a window handle
// cannot be passed where an instance handle is wanted.
#define MW_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*

MW_DECLARE_HANDLE(HWND);
MW_DECLARE_HANDLE(HINSTANCE);
MW_DECLARE_HANDLE(HMENU);
MW_DECLARE_HANDLE(HDC);
MW_DECLARE_HANDLE(HGDIOBJ);
MW_DECLARE_HANDLE(HPEN);
MW_DECLARE_HANDLE(HBRUSH);
MW_DECLARE_HANDLE(HFONT);
MW_DECLARE_HANDLE(HBITMAP);
MW_DECLARE_HANDLE(HRGN);
MW_DECLARE_HANDLE(HPALETTE);
MW_DECLARE_HANDLE(HICON);
MW_DECLARE_HANDLE(HCURSOR);
MW_DECLARE_HANDLE(HACCEL);
MW_DECLARE_HANDLE(HGLOBAL);
MW_DECLARE_HANDLE(HRSRC);
MW_DECLARE_HANDLE(HMETAFILE);
using HANDLE = void*;
using HMODULE = HINSTANCE;
using HLOCAL = HGLOBAL;

#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((w) & 0xff))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xff))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
