// Internal records of the drawing layer, shared by the files that implement
// it and by the window layer (which owns the screen buffer and the visible
// regions of windows).  Not for the program's modules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_winconst.h"

namespace mw {

// A pixel buffer: 0x00RRGGBB per pixel, rows top to bottom.  Drawing takes
// its rows through row(), which counts the takings: while `writes` stays
// the same, no pixel has changed (the display layer then skips comparing
// the screen with what the server shows).
struct Surface {
  int w = 0;
  int h = 0;
  bool mono = false;                  // monochrome bitmap: pixels are 0 or 0xFFFFFF
  std::vector<std::uint32_t> px;
  std::uint64_t writes = 0;  // rows taken for writing so far
  Surface(int cx, int cy, bool m = false) : w(cx), h(cy), mono(m), px(std::size_t(cx) * cy, 0) {}
  std::uint32_t* row(int y) {
    ++writes;
    return px.data() + std::size_t(y) * w;
  }
  const std::uint32_t* row(int y) const { return px.data() + std::size_t(y) * w; }
};

// A region: non-overlapping rectangles in y-x bands (sorted by top, then left).
class Rgn {
 public:
  Rgn() = default;
  explicit Rgn(const RECT& r);
  static Rgn combine(const Rgn& a, const Rgn& b, int mode);   // RGN_AND/OR/XOR/DIFF/COPY
  static Rgn fromSpans(const std::vector<RECT>& rowsOrRects);  // any rects, merged
  bool empty() const { return rects_.empty(); }
  RECT box() const;
  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);
  int kind() const;                   // NULLREGION, SIMPLEREGION or COMPLEXREGION
  const std::vector<RECT>& rects() const { return rects_; }
  bool operator==(const Rgn& o) const;

 private:
  std::vector<RECT> rects_;
};

// Pens, brushes, fonts and bitmaps as the DCs use them.
struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
struct Brush {
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<Surface> pattern;   // 8x8 for BS_PATTERN
};
struct FontFace;                      // realised face (mw_font.cpp)
struct Font {
  LOGFONT lf{};
  std::shared_ptr<FontFace> face;     // realised on first use
  int facePx = 0;                     // device height it was realised for
  int facePw = 0;                     // and average width (0: the face's own)
  unsigned rasterGen = 0;             // font resources as they stood when realised
};

struct PrintJob;                      // the document of a printer DC (mw_print.cpp)
struct MetaRecord;                    // the calls of a metafile being recorded (mw_meta.cpp)

// Drawing state of a DC that SaveDC keeps.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = 0;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT winOrg{0, 0}, vpOrg{0, 0};
  SIZE winExt{1, 1}, vpExt{1, 1};
  POINT pos{0, 0};
  POINT brushOrg{0, 0};
  bool hasClip = false;
  Rgn clip;                           // DC device coordinates
};

struct Dc {
  HWND hwnd = nullptr;                // window DCs
  bool windowDc = false;              // includes the non-client area
  bool memory = false;
  bool ownDc = false;                 // CS_OWNDC: kept across ReleaseDC
  bool paint = false;                 // from BeginPaint
  HBITMAP bitmap = nullptr;           // memory DCs
  std::shared_ptr<Surface> surface;   // where the pixels go
  POINT origin{0, 0};                 // surface position of device (0,0)
  Rgn vis;                            // visible region, surface coordinates
  DcState st;
  std::vector<DcState> saved;
  // Effective clip in surface coordinates (vis and the clip region), rebuilt
  // when either changes.
  std::vector<RECT> clipRects;
  RECT clipBox{0, 0, 0, 0};
  bool information = false;           // CreateDC("DISPLAY"): answers for the screen
  int logPixels = 96;                 // a printer seam: device resolution
  std::shared_ptr<PrintJob> print;    // printer DCs: the job; deleting the DC drops an unfinished document
  unsigned geomGen = 0;               // window geometry the visible region was made for
  std::shared_ptr<MetaRecord> meta;   // metafile DCs: where the calls are recorded
};

// Object access for the other files of the layer.
Dc* dcOf(HDC dc);
Pen* penOf(HGDIOBJ h);
Brush* brushOf(HGDIOBJ h);
Font* fontOf(HGDIOBJ h);
std::shared_ptr<Surface> bitmapOf(HGDIOBJ h);
Rgn* rgnOf(HGDIOBJ h);
HDC newDc(std::unique_ptr<Dc> dc);
void freeDc(HDC dc);
void updateClip(Dc& dc);

// ---- metafile recording (mw_meta.cpp) ----------------------------------
// A metafile DC is a memory DC that also keeps every drawing and attribute
// call made on it, to be made again on the DC the metafile is played into.
// The calls a recorded call makes itself (DrawText's text, TextOut's
// ExtTextOut) are not kept twice: only the outermost call is.
class MetaGuard {
 public:
  template <typename F>
  MetaGuard(Dc* d, F&& call) : meta_(d ? d->meta : nullptr) {
    if (meta_ && enter()) record(std::function<void(HDC)>(std::forward<F>(call)));
  }
  ~MetaGuard() {
    if (meta_) leave();
  }
  MetaGuard(const MetaGuard&) = delete;
  MetaGuard& operator=(const MetaGuard&) = delete;

 private:
  bool enter();
  void leave();
  void record(std::function<void(HDC)> call);
  std::shared_ptr<MetaRecord> meta_;
};
// Records `call` (with `to` standing for the DC played into) when d is a
// metafile DC; for the rest of the enclosing function, calls on d are part of it.
#define MW_META(d, ...) ::mw::MetaGuard mwMeta_((d), [=](HDC to) { __VA_ARGS__; })
// The source pixels of a block transfer into a metafile DC, copied when
// the transfer was made; `blit` and `stretch` make the transfer again from
// the copy (without a copy: with no source, as a pattern operation).
struct MetaSource {
  HBITMAP bitmap = nullptr;
  int sx = 0, sy = 0;                 // where the source block starts in the copy
  BOOL blit(HDC to, int x, int y, int cx, int cy, DWORD rop) const;
  BOOL stretch(HDC to, int x, int y, int cx, int cy, int scx, int scy, DWORD rop) const;
};
MetaSource metaSnapshot(Dc& d, HDC src, int sx, int sy, int cx, int cy);
// A palette-relative colour (PALETTEINDEX) as the DC's selected palette
// has it now; other colours as they are.
COLORREF paletteColor(const Dc& dc, COLORREF c);
// A copy of a pen, brush, font, region, palette or bitmap, owned by the
// caller; stock objects are their own copy; NULL for anything else.
HGDIOBJ cloneObject(HGDIOBJ obj);
// For a metafile DC: a copy of an object its calls use, kept with the
// metafile (the program may delete its own before the metafile is played).
// NULL when d records nothing.
HGDIOBJ metaKeep(Dc& d, HGDIOBJ obj);

// Device capabilities of a printer DC (mw_print.cpp); false for those it
// answers as any raster device does.
bool printerCaps(const Dc& dc, int index, int* value);
// The printer's own font (mw_print.cpp): a printer DC starts with it, and
// the stock DEVICE_DEFAULT_FONT stands for it there, as a device's default
// font is the device's own, sized for its resolution.
HFONT printerDefaultFont();
// Keeps a text a printer DC drew (device pixels, top left of its cell;
// upward: the cell of text that reads upward) for the page's PDF text;
// nothing for other DCs (mw_print.cpp).
void printerText(Dc& dc, double x, double y, double width, double height, std::string_view text,
                 bool upward = false);

// The shown-text record (mw_textlog.cpp): a text run drawn on a DC (its
// cell in device pixels, the ExtTextOut clip rectangle or null), a window
// beginning to paint (its update region in screen coordinates), the end of
// a paint.
void textLogRun(Dc& dc, const RECT& box, std::string_view text, const RECT* clip, bool upward);
void textLogPaintBegin(HWND hwnd, const Rgn& update);
// A window's contents moved by (dx, dy) inside `moved` (client coordinates).
void textLogScroll(HWND hwnd, int dx, int dy, const RECT& moved);
void textLogPaintEnd(HWND hwnd);

// The screen buffer that window DCs draw into.
std::shared_ptr<Surface> screen();
void setScreenSize(int cx, int cy);

// Window layer services used by the drawing layer (mw_win.cpp / mw_paint.cpp).
// Visible region of a window in screen coordinates, client or whole window.
Rgn visibleRegion(HWND hwnd, bool client, bool clipChildren);
POINT clientOrigin(HWND hwnd);        // screen position of the client's (0,0)
POINT windowOrigin(HWND hwnd);        // screen position of the window's (0,0)
bool classOwnDc(HWND hwnd);
// Bumped whenever a window moves, shows, hides or goes away; window DCs
// rebuild their visible region when it changed.
unsigned& geometryGeneration();
void refreshWindowDc(Dc& dc);

// Raster fonts of the font resource files (mw_fontres.cpp).
struct RasterFont {
  std::string face;
  int width = 0, height = 0, ascent = 0;  // cell size and the rows above the baseline
  int first = 0, last = 0;                // characters held
  // The glyphs are turned a quarter left for text that reads upward: ascent
  // then counts the columns on the left, and each cell stands above the next.
  bool turned = false;
  std::vector<unsigned char> bits;        // rows of rowBytes(), leftmost pixel in the high bit
  int rowBytes() const { return (width + 7) / 8; }
  bool pixel(int ch, int x, int y) const;
};
// The fonts of a font resource file's bytes; empty when the file is damaged.
std::vector<RasterFont> readRasterFonts(const std::vector<unsigned char>& bytes);
// The raster font of that face name (any letter case) added last; null when none.
const RasterFont* findRasterFont(const char* face);
// Drops realised faces so that the next use looks the face up again (mw_font.cpp).
void forgetRealisedRasterFonts();
// Calls proc for every scalable face the font mapper offers (mw_fontenum.cpp);
// stops when proc answers 0, which it returns; else 1.
int enumScalableFaces(LPCSTR family, int (*proc)(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM), LPARAM data);

// Coordinates: logical to device (to surface, adding the DC origin).
POINT toDevice(const Dc& dc, int x, int y);
int scaleX(const Dc& dc, int len);
int scaleY(const Dc& dc, int len);

// Raster primitives in surface coordinates, clipped to dc.clipRects.
void fillSpan(Dc& dc, int y, int x0, int x1, std::uint32_t color, int rop2);
void fillRectRop(Dc& dc, RECT r, const Brush& br, int rop2);
void fillRectPat(Dc& dc, RECT r, DWORD rop);  // PatBlt with the selected brush
void putPixel(Dc& dc, int x, int y, std::uint32_t color, int rop2);
std::uint32_t brushPixel(const Dc& dc, const Brush& br, int x, int y, bool* transparent);
std::uint32_t toPixel(COLORREF c);
COLORREF toColorref(std::uint32_t p);
std::uint32_t rop2Apply(int rop2, std::uint32_t pen, std::uint32_t dst);

// Text (mw_font.cpp).
struct TextRun;
// `turned`: the text runs upward, each glyph turned 90 degrees (MwVerticalTextOut).
void drawTextRun(Dc& dc, int x, int y, std::string_view text, const INT* dx, UINT options,
                 const RECT* rc, bool turned = false);
SIZE textExtent(Dc& dc, std::string_view text);
void textMetrics(Dc& dc, TEXTMETRIC* tm);

}  // namespace mw
