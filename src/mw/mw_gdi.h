// Drawing: device contexts, pens, brushes, fonts, bitmaps, regions and the
// drawing calls.  Everything is drawn into 32-bit pixel buffers (0x00RRGGBB):
// the screen buffer for window DCs, the selected bitmap for memory DCs.
#pragma once

#include <string>
#include <vector>

#include "mw/mw_winconst.h"

// ---- device contexts ---------------------------------------------------
HDC GetDC(HWND hwnd);                         // client area; NULL means the screen
HDC GetWindowDC(HWND hwnd);                   // whole window including the frame
int ReleaseDC(HWND hwnd, HDC dc);             // gives back a window DC (own DCs stay)
HDC CreateCompatibleDC(HDC dc);               // memory DC with a 1x1 monochrome bitmap
BOOL DeleteDC(HDC dc);                        // deletes a memory DC
int SaveDC(HDC dc);                           // pushes the drawing state; returns its level
BOOL RestoreDC(HDC dc, int saved);            // negative: relative to the latest save
int GetDeviceCaps(HDC dc, int index);         // size, resolution and abilities of the device
HWND WindowFromDC(HDC dc);                    // the window of a window DC

// ---- objects -----------------------------------------------------------
HGDIOBJ GetStockObject(int index);  // a shared stock object
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);     // a region selects a copy as the clip region
BOOL DeleteObject(HGDIOBJ obj);               // stock and selected objects are kept
int GetObject(HGDIOBJ obj, int size, LPVOID out);  // LOGPEN, LOGBRUSH, LOGFONT or BITMAP of an object
DWORD GetObjectType(HGDIOBJ obj);  // OBJ_* kind, 0 for no object
HGDIOBJ GetCurrentObject(HDC dc, UINT type);  // the selected object of a kind
BOOL UnrealizeObject(HGDIOBJ obj);  // accepted for any object
HPEN CreatePen(int style, int width, COLORREF color);  // pen of a style, width and colour
HPEN CreatePenIndirect(const LOGPEN* lp);  // pen from a LOGPEN
HBRUSH CreateSolidBrush(COLORREF color);  // one-colour brush
HBRUSH CreateHatchBrush(int hatch, COLORREF color);  // HS_* hatch in a colour over the background
HBRUSH CreatePatternBrush(HBITMAP bmp);       // the bitmap's top-left 8x8 pixels, tiled
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);  // brush from a LOGBRUSH
// logical font; realised on first use
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* lf);  // logical font from a LOGFONT
// bitmap of 1 or 32 bits per pixel, optionally filled
// bitmap of 1 or 32 bits per pixel, optionally filled from bits
HBITMAP CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy);  // bitmap for drawing through a DC
LONG SetBitmapBits(HBITMAP bmp, DWORD count, const void* bits);  // copies pixels in
LONG GetBitmapBits(HBITMAP bmp, LONG count, LPVOID bits);  // copies pixels out
HPALETTE CreatePalette(const LOGPALETTE* lp);  // logical palette (true colour: kept only)
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);  // selects a palette
UINT RealizePalette(HDC dc);  // nothing to realise in true colour
// Replaces entries [start, start + count) of a palette at once.  On a true
// colour display the new colours take effect where the palette is used
// next (PALETTEINDEX colours, GetPaletteEntries); entries must be
// PC_RESERVED.  FALSE for a bad handle or range.
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);  // entries copied
COLORREF GetNearestColor(HDC dc, COLORREF color);  // the colour the DC can show

// ---- attributes --------------------------------------------------------
COLORREF SetTextColor(HDC dc, COLORREF color);  // colour of text (and mono bits 0)
COLORREF GetTextColor(HDC dc);  // colour of text
COLORREF SetBkColor(HDC dc, COLORREF color);  // background of text, hatches and gaps
COLORREF GetBkColor(HDC dc);  // background colour
int SetBkMode(HDC dc, int mode);  // OPAQUE or TRANSPARENT
int GetBkMode(HDC dc);  // OPAQUE or TRANSPARENT
int SetROP2(HDC dc, int mode);  // R2_* mix of pens and brushes
int GetROP2(HDC dc);  // R2_* mode
UINT SetTextAlign(HDC dc, UINT align);  // TA_* reference point of text
UINT GetTextAlign(HDC dc);  // TA_* flags
int SetPolyFillMode(HDC dc, int mode);  // ALTERNATE or WINDING
int SetStretchBltMode(HDC dc, int mode);  // kept; stretching takes the nearest pixel
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);  // origin of brush patterns

// ---- coordinates -------------------------------------------------------
int SetMapMode(HDC dc, int mode);  // MM_* mapping of logical to device units
int GetMapMode(HDC dc);  // MM_* mode
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);  // logical origin
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);  // device origin
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);  // logical extent (scaled modes only)
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);  // device extent (scaled modes only)
BOOL GetWindowOrgEx(HDC dc, POINT* p);  // logical origin
BOOL GetViewportOrgEx(HDC dc, POINT* p);  // device origin
BOOL GetWindowExtEx(HDC dc, SIZE* s);  // logical extent
BOOL GetViewportExtEx(HDC dc, SIZE* s);  // device extent
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);  // moves the device origin
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);  // moves the logical origin
BOOL LPtoDP(HDC dc, POINT* pts, int count);  // logical to device points
BOOL DPtoLP(HDC dc, POINT* pts, int count);  // device to logical points

// ---- regions and clipping ----------------------------------------------
HRGN CreateRectRgn(int l, int t, int r, int b);  // rectangular region
HRGN CreateRectRgnIndirect(const RECT* rc);  // rectangular region from a RECT
HRGN CreateEllipticRgn(int l, int t, int r, int b);  // elliptic region
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);  // region inside a polygon
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b);  // makes a region rectangular
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // RGN_AND/OR/XOR/DIFF/COPY into dst
int OffsetRgn(HRGN rgn, int dx, int dy);  // moves a region
int GetRgnBox(HRGN rgn, RECT* rc);  // bounding box
BOOL PtInRegion(HRGN rgn, int x, int y);  // point inside
BOOL RectInRegion(HRGN rgn, const RECT* rc);  // rectangle overlaps
BOOL EqualRgn(HRGN a, HRGN b);  // same area
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);  // fills with a brush
BOOL PaintRgn(HDC dc, HRGN rgn);  // fills with the selected brush
BOOL InvertRgn(HDC dc, HRGN rgn);  // inverts the pixels
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);  // border of w x h with a brush
int SelectClipRgn(HDC dc, HRGN rgn);          // device coordinates; NULL removes the clip
int IntersectClipRect(HDC dc, int l, int t, int r, int b);  // narrows the clip to a rectangle
int ExcludeClipRect(HDC dc, int l, int t, int r, int b);  // cuts a rectangle out of the clip
int OffsetClipRgn(HDC dc, int dx, int dy);  // moves the clip region
int GetClipBox(HDC dc, RECT* rc);             // logical coordinates
BOOL PtVisible(HDC dc, int x, int y);  // point inside the clip
BOOL RectVisible(HDC dc, const RECT* rc);  // rectangle overlaps the clip

// ---- lines and shapes --------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);  // sets the current position
BOOL GetCurrentPositionEx(HDC dc, POINT* p);  // the current position
BOOL LineTo(HDC dc, int x, int y);            // leaves out the end point
BOOL Polyline(HDC dc, const POINT* pts, int count);  // connected lines, end point left out
BOOL Polygon(HDC dc, const POINT* pts, int count);  // filled with the brush, outlined with the pen
BOOL Rectangle(HDC dc, int l, int t, int r, int b);   // right and bottom edges excluded
BOOL Ellipse(HDC dc, int l, int t, int r, int b);     // inside the rectangle, edges excluded
// elliptic arc, counter-clockwise from the start radial to the end radial
BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
// arc closed by its chord, filled
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
// arc closed through the centre, filled
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h);  // rectangle with elliptic corners
int FillRect(HDC dc, const RECT* rc, HBRUSH brush);  // fills with a brush (or COLOR_x + 1)
int FrameRect(HDC dc, const RECT* rc, HBRUSH brush);  // one-pixel border with a brush
BOOL InvertRect(HDC dc, const RECT* rc);  // inverts the pixels
BOOL DrawFocusRect(HDC dc, const RECT* rc);  // dotted XOR rectangle; drawing it twice removes it
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // sets one pixel; returns the colour set
COLORREF GetPixel(HDC dc, int x, int y);      // CLR_INVALID outside the clip
#define CLR_INVALID 0xFFFFFFFF

// ---- block transfers ---------------------------------------------------
// fills with the brush under a raster operation
// fills with the brush under a raster operation
BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop);
// copies a block under a raster operation
// copies a block under a raster operation
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
// copies a block, scaled to the nearest pixel (negative sizes mirror)
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx,
                int scy, DWORD rop);

// ---- text --------------------------------------------------------------
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);  // text at a point (TA_* alignment)
// text with ETO_OPAQUE / ETO_CLIPPED and optional advances
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                const INT* dx);
int DrawText(HDC dc, LPCSTR text, int count, RECT* rc, UINT format);   // returns the text height
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);  // metrics of the selected font
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);  // size of a string
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);  // size of a string
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);  // advance widths of a character range
int GetTextFace(HDC dc, int size, LPSTR face);  // face name of the selected font
inline BOOL TextOutA(HDC d, int x, int y, LPCSTR t, int n) { return TextOut(d, x, y, t, n); }
inline BOOL GetTextMetricsA(HDC d, TEXTMETRIC* tm) { return GetTextMetrics(d, tm); }

// Text turned 90 degrees counter-clockwise (reading upward) with the
// selected font: (x, y) is where the first character's baseline starts,
// the text runs toward smaller y, and the alignment's TA_* flags apply
// along the turned text.  Used where a built-in face has no turned font.
BOOL MwVerticalTextOut(HDC dc, int x, int y, LPCSTR text, int count);

// ---- metafiles ---------------------------------------------------------
// A metafile keeps the drawing calls made on its DC and makes them again
// on any DC it is played into, with the objects it used copied when they
// were selected.  Memory metafiles only: a file name is refused (NULL).
struct METAFILEPICT {
  LONG mm;            // mapping mode the picture is drawn in
  LONG xExt, yExt;    // its size in that mode's units
  HMETAFILE hMF;
};
HDC CreateMetaFile(LPCSTR file);                 // a DC that records
HMETAFILE CloseMetaFile(HDC dc);                 // ends the recording; the DC goes
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);         // draws it; the DC's own state is kept
BOOL DeleteMetaFile(HMETAFILE mf);               // frees it and its copies of objects

// ---- font resources ----------------------------------------------------
// Raster fonts from the program's own font files (see mw_fontres.cpp for the
// format); CreateFont finds them by face name at their own cell size.
int AddFontResource(LPCSTR file);  // fonts added; 0 when the file is missing or no font file
BOOL RemoveFontResource(LPCSTR file);  // takes back the newest addition of that file
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data);
// Calls proc for each added face (null family: every face; else that face);
// stops when proc answers 0.  Returns proc's last answer (1 when none ran).
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data);
inline int AddFontResourceA(LPCSTR f) { return AddFontResource(f); }
inline BOOL RemoveFontResourceA(LPCSTR f) { return RemoveFontResource(f); }
inline int EnumFontFamiliesA(HDC d, LPCSTR f, FONTENUMPROC p, LPARAM l) { return EnumFontFamilies(d, f, p, l); }

// ---- icons and cursors -------------------------------------------------
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);  // draws an icon at a point

// ---- layer control (no Win32 counterpart) ------------------------------
// Saves the whole screen buffer, or one window (its window rectangle), as a
// PNG file; false when it cannot be written (an older file stays intact).
bool MwSaveScreenPng(const char* path);
bool MwSaveWindowPng(HWND hwnd, const char* path);
bool MwSaveBitmapPng(HBITMAP bmp, const char* path);   // the pixels of a bitmap
bool MwBitmapPngBytes(HBITMAP bmp, std::string* bytes);  // the same as PNG bytes in memory
// Reads one pixel of the screen buffer (0x00RRGGBB as a COLORREF).
COLORREF MwScreenPixel(int x, int y);
// The texts the visible windows show, as drawn since recording began
// (MwRecordShownTexts, or MW_TEXT_LOG in the environment, which also names
// a file rewritten after each paint): each run with its window, its cell
// in screen coordinates, whether it reads upward, and whether its window
// (within its parents) or its clip rectangle cut part of it.  A text goes
// when its window paints over its place again.  The file has a line per
// text: the window's classes from the top ("A>B#id", id its control id),
// upward 0/1, cut 0/1, the cell and the window's area (left top right
// bottom each) and the text, separated by tabs.
struct MwShownText {
  HWND window;
  std::string text;
  RECT box;
  bool upward;
  bool cut;
  RECT area;  // what the window may show: its client area within its parents', screen coordinates
};
void MwRecordShownTexts(bool on);  // off forgets what was kept
std::vector<MwShownText> MwShownTexts();
