// GDI objects and device contexts: the handle table, stock objects,
// selection, DC attributes, coordinate mapping, regions and clipping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <variant>

#include "mw/mw_gdi.h"
#include "mw/mw_win.h"
#include "mw/mw_gdi_internal.h"

namespace mw {
namespace {

struct Palette {
  std::vector<PALETTEENTRY> entries;
};

// The surface is shared with the DC the bitmap is selected into, so drawing on that DC changes the
// bitmap's pixels. selectedIn names that DC; a bitmap can be in one DC at a time.
struct Bitmap {
  std::shared_ptr<Surface> surface;
  HDC selectedIn = nullptr;
};

using ObjData = std::variant<Pen, Brush, Font, Bitmap, Rgn, Palette, std::unique_ptr<Dc>>;

// One entry of the handle table. type and the alternative held in data must agree; DCs use two
// types, OBJ_DC and OBJ_MEMDC, for the same alternative. Stock entries are kept by DeleteObject
// and shared by cloneObject.
struct Obj {
  DWORD type;
  bool stock = false;
  ObjData data;
};

struct GdiState {
  std::unordered_map<std::uintptr_t, Obj> objects;
  std::uint64_t erased = 0;  // grows on every erase of objects, so that kept lookups know they may be stale
  std::uintptr_t next = 0x100000;
  HGDIOBJ stock[MW_STOCK_COUNT] = {};
  std::shared_ptr<Surface> screen;
};

// Built on first use, so objects can be created even while other static data is still being
// initialised.
GdiState& gs() {
  static GdiState s;
  return s;
}

// The last objects found, by handle: a drawing call looks up its DC, pen
// and brush again and again.  Handles are never reused and an element of
// the table keeps its address until it is erased, so an entry holds while
// nothing was erased since it was made.  Each thread keeps its own entries.
struct ObjCache {
  struct Entry {
    std::uintptr_t key = 0;
    Obj* obj = nullptr;
    std::uint64_t erased = 0;
  };
  Entry entries[64];
};

Obj* objOf(HGDIOBJ h) {
  GdiState& s = gs();
  const auto key = reinterpret_cast<std::uintptr_t>(h);
  thread_local ObjCache cache;
  // Handle 0x100010 goes to slot 1. Handles 0x400 apart share a slot, and the newer lookup
  // replaces the older one.
  ObjCache::Entry& e = cache.entries[(key >> 4) & 63];  // handles step by 0x10
  // The obj test keeps a null handle from matching a slot that was never filled.
  if (e.key == key && e.erased == s.erased && e.obj) return e.obj;
  auto it = s.objects.find(key);
  // A miss is not cached, so the slot keeps the entry it had.
  if (it == s.objects.end()) return nullptr;
  e = ObjCache::Entry{key, &it->second, s.erased};
  return &it->second;
}

// The one place that removes table entries. Raising the count is what makes the kept lookups of
// objOf and dcOf stale, in every thread; an entry removed any other way would leave them with
// dangling pointers.
void eraseObj(std::uintptr_t key) {
  GdiState& s = gs();
  if (s.objects.erase(key) != 0) ++s.erased;
}

// Takes ownership of data and returns its new handle: the first is 0x100000, the next 0x100010.
// The table entry is the object's only owner until eraseObj.
HGDIOBJ addObj(DWORD type, ObjData data, bool stock = false) {
  GdiState& s = gs();
  auto key = s.next;
  s.next += 0x10;
  s.objects.emplace(key, Obj{type, stock, std::move(data)});
  return reinterpret_cast<HGDIOBJ>(key);
}

// Resolves a handle to its data, or null if it is unknown or of another type. The pointer holds
// until the object is erased, so it must not be kept across a deletion.
template <typename T, typename H>
T* as(H h, DWORD type) {
  Obj* o = objOf(reinterpret_cast<HGDIOBJ>(h));
  if (!o || o->type != type) return nullptr;
  return std::get_if<T>(&o->data);
}

LOGFONT stockFont(const char* face, int height, int pitch) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = BYTE(pitch);
  // lf starts zeroed and the last byte is never written, so a long name is cut but still ends in a
  // zero.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Fills the stock table once. WHITE_BRUSH is the first slot set and also the mark that the work is
// done, so it has to stay both the one tested and one that is always filled.
void makeStock() {
  GdiState& s = gs();
  if (s.stock[WHITE_BRUSH]) return;
  auto brush = [](int style, COLORREF c) {
    Brush b;
    b.style = style;
    b.color = c;
    return addObj(OBJ_BRUSH, b, true);
  };
  auto pen = [](int style, COLORREF c) { return addObj(OBJ_PEN, Pen{style, 1, c}, true); };
  auto font = [](const LOGFONT& lf) { return addObj(OBJ_FONT, Font{lf, nullptr}, true); };
  s.stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
  s.stock[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
  s.stock[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
  s.stock[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
  s.stock[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
  s.stock[NULL_BRUSH] = brush(BS_NULL, 0);
  s.stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
  s.stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
  s.stock[NULL_PEN] = pen(PS_NULL, 0);
  s.stock[OEM_FIXED_FONT] = font(stockFont("Terminal", 12, FIXED_PITCH | FF_MODERN));
  s.stock[ANSI_FIXED_FONT] = font(stockFont("Courier", 13, FIXED_PITCH | FF_MODERN));
  s.stock[ANSI_VAR_FONT] = font(stockFont("MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS));
  LOGFONT sys = stockFont("System", 16, VARIABLE_PITCH | FF_SWISS);
  sys.lfWeight = FW_BOLD;
  // The same description is stored twice on purpose of identity: the two handles differ, and
  // SelectObject recognises DEVICE_DEFAULT_FONT by its handle.
  s.stock[SYSTEM_FONT] = font(sys);
  s.stock[DEVICE_DEFAULT_FONT] = font(sys);
  s.stock[SYSTEM_FIXED_FONT] = font(stockFont("Fixedsys", 15, FIXED_PITCH | FF_MODERN));
  // A negative height asks for a character height of 11, while the positive ones above give the
  // height of the whole cell.
  s.stock[DEFAULT_GUI_FONT] = font(stockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS));
  s.stock[DEFAULT_PALETTE] = addObj(OBJ_PAL, Palette{}, true);
}

// Gives the DC valid stock objects from the start, so the first SelectObject of a pen, brush or
// font has a previous handle to return.
void initDcState(Dc& d) {
  makeStock();
  d.st.pen = reinterpret_cast<HPEN>(gs().stock[BLACK_PEN]);
  d.st.brush = reinterpret_cast<HBRUSH>(gs().stock[WHITE_BRUSH]);
  d.st.font = reinterpret_cast<HFONT>(gs().stock[SYSTEM_FONT]);
  d.st.palette = reinterpret_cast<HPALETTE>(gs().stock[DEFAULT_PALETTE]);
}

// Finds a DC of either type without refreshing its window geometry. dcOf adds that step; freeDc
// and DeleteDC come here directly because they are about to drop the DC.
Dc* liveDc(HDC h) {
  Obj* o = objOf(reinterpret_cast<HGDIOBJ>(h));
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) return nullptr;
  auto* p = std::get_if<std::unique_ptr<Dc>>(&o->data);
  return p ? p->get() : nullptr;
}

// Looks through the whole object table for DCs that hold the handle, so its cost grows with the
// number of live objects. DeleteObject calls it last, after its cheaper checks.
bool selectedAnywhere(HGDIOBJ h) {
  for (auto& [k, o] : gs().objects) {
    auto* p = std::get_if<std::unique_ptr<Dc>>(&o.data);
    if (!p || !*p) continue;
    const DcState& st = (*p)->st;
    if (st.pen == h || st.brush == h || st.font == h || (*p)->bitmap == h) return true;
  }
  return false;
}

}  // namespace

Dc* dcOf(HDC dc) {
  // The DC found last: a drawing sequence asks for the same one call after
  // call.  It holds while no object was erased since (a DC lives in its own
  // block until its object is erased).
  struct LastDc {
    HDC key = nullptr;
    Dc* dc = nullptr;
    std::uint64_t erased = 0;
  };
  thread_local LastDc last;
  const GdiState& s = gs();
  Dc* d = nullptr;
  if (last.key == dc && last.dc != nullptr && last.erased == s.erased) {
    d = last.dc;
  } else {
    d = liveDc(dc);
    if (d) last = LastDc{dc, d, s.erased};
  }
  // Done on a cache hit as well, since window geometry can change without any object being erased.
  // A DC with paint set keeps the geometry it has.
  if (d && d->hwnd && !d->paint && d->geomGen != geometryGeneration()) refreshWindowDc(*d);
  return d;
}

// Makes an independent object with a handle of its own. Stock objects can't be deleted, so they
// stand for themselves; DCs can't be cloned and give null.
HGDIOBJ cloneObject(HGDIOBJ obj) {
  Obj* o = objOf(obj);
  if (!o) return nullptr;
  if (o->stock) return obj;
  switch (o->type) {
    case OBJ_PEN: return addObj(OBJ_PEN, std::get<Pen>(o->data));
    case OBJ_BRUSH: return addObj(OBJ_BRUSH, std::get<Brush>(o->data));
    case OBJ_FONT: return addObj(OBJ_FONT, std::get<Font>(o->data));
    case OBJ_REGION: return addObj(OBJ_REGION, std::get<Rgn>(o->data));
    case OBJ_PAL: return addObj(OBJ_PAL, std::get<Palette>(o->data));
    case OBJ_BITMAP: {
      Bitmap copy;
      // Copies the pixels. Copying the Bitmap itself would share the surface, so later drawing
      // would show in the clone, and would carry over selectedIn for a DC that doesn't hold the
      // clone.
      copy.surface = std::make_shared<Surface>(*std::get<Bitmap>(o->data).surface);
      return addObj(OBJ_BITMAP, std::move(copy));
    }
    default: return nullptr;
  }
}

Pen* penOf(HGDIOBJ h) { return as<Pen>(h, OBJ_PEN); }
Brush* brushOf(HGDIOBJ h) { return as<Brush>(h, OBJ_BRUSH); }
Font* fontOf(HGDIOBJ h) { return as<Font>(h, OBJ_FONT); }
Rgn* rgnOf(HGDIOBJ h) { return as<Rgn>(h, OBJ_REGION); }

// The returned pointer shares ownership, so the pixels outlive the bitmap's handle for as long as
// the caller holds it.
std::shared_ptr<Surface> bitmapOf(HGDIOBJ h) {
  Bitmap* b = as<Bitmap>(h, OBJ_BITMAP);
  return b ? b->surface : nullptr;
}

// Takes over a DC whose memory flag, surface and visible region are already set; the flag picks
// the handle type. Pen, brush, font and palette are overwritten with the stock defaults.
HDC newDc(std::unique_ptr<Dc> dc) {
  initDcState(*dc);
  DWORD type = dc->memory ? OBJ_MEMDC : OBJ_DC;
  // addObj moves the pointer away, but the Dc itself stays where it is, so raw can still be used
  // for updateClip.
  Dc* raw = dc.get();
  HDC h = reinterpret_cast<HDC>(addObj(type, std::move(dc)));
  updateClip(*raw);
  return h;
}

void freeDc(HDC dc) {
  Dc* d = liveDc(dc);
  if (!d) return;
  // Releases the bitmap so that it can be selected elsewhere or deleted. The bitmap is not
  // destroyed here. This has to come before the erase, which destroys d.
  if (d->bitmap)
    if (Bitmap* b = as<Bitmap>(d->bitmap, OBJ_BITMAP)) b->selectedIn = nullptr;
  eraseObj(reinterpret_cast<std::uintptr_t>(dc));
}

// The surface is made on first request, 1024x768 unless setScreenSize came first.
std::shared_ptr<Surface> screen() {
  GdiState& s = gs();
  if (!s.screen) s.screen = std::make_shared<Surface>(1024, 768);
  return s.screen;
}

// Puts a new surface in place and does not carry the old pixels over. Whoever holds the former
// surface keeps it alive until they ask screen() again.
void setScreenSize(int cx, int cy) {
  gs().screen = std::make_shared<Surface>(std::max(1, cx), std::max(1, cy));
}

// Recomputes the area drawing may touch: visible region, application clip and surface bounds,
// intersected. It has to run after each change to vis, clip, origin or surface, because clipRects
// and clipBox are kept results.
void updateClip(Dc& d) {
  Rgn eff = d.vis;
  // The clip is stored relative to the DC's origin and vis in surface coordinates, so a copy is
  // shifted first: with origin (100,50), a clip of 0,0-20,20 becomes 100,50-120,70. hasClip tells
  // "no clip" from an empty clip, which hides everything.
  if (d.st.hasClip) {
    Rgn c = d.st.clip;
    c.offset(d.origin.x, d.origin.y);
    eff = Rgn::combine(eff, c, RGN_AND);
  }
  // Cuts the result to the surface, so no clip rectangle reaches past the pixels.
  if (d.surface)
    eff = Rgn::combine(eff, Rgn(RECT{0, 0, d.surface->w, d.surface->h}), RGN_AND);
  d.clipRects = eff.rects();
  d.clipBox = eff.box();
}

// Maps a logical point to surface coordinates, DC origin included. LPtoDP and deviceRect subtract
// that origin again.
POINT toDevice(const Dc& dc, int x, int y) {
  const DcState& s = dc.st;
  if (s.mapMode == MM_TEXT)
    return POINT{x - s.winOrg.x + s.vpOrg.x + dc.origin.x, y - s.winOrg.y + s.vpOrg.y + dc.origin.y};
  // The product is formed in 64 bits, as coordinate times extent can exceed an int. With window
  // extent 100,100 and viewport extent 96,-96, the point (50,100) gives 48,-96 before the origins.
  // A zero window extent divides by 1.
  long long dx = (long long)(x - s.winOrg.x) * s.vpExt.cx / (s.winExt.cx ? s.winExt.cx : 1);
  long long dy = (long long)(y - s.winOrg.y) * s.vpExt.cy / (s.winExt.cy ? s.winExt.cy : 1);
  return POINT{LONG(dx + s.vpOrg.x + dc.origin.x), LONG(dy + s.vpOrg.y + dc.origin.y)};
}

// Scales a length, so origins don't count and the extents' signs are dropped: a mirrored axis
// doesn't turn a width negative. 1440 units at window extent 1440 and viewport extent 96 give 96.
int scaleX(const Dc& dc, int len) {
  const DcState& s = dc.st;
  if (s.mapMode == MM_TEXT) return len;
  return int((long long)len * std::abs(s.vpExt.cx) / std::max(1, std::abs(int(s.winExt.cx))));
}

int scaleY(const Dc& dc, int len) {
  const DcState& s = dc.st;
  if (s.mapMode == MM_TEXT) return len;
  return int((long long)len * std::abs(s.vpExt.cy) / std::max(1, std::abs(int(s.winExt.cy))));
}

}  // namespace mw

using namespace mw;

// ---- device contexts ---------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The argument is not used. The DC starts with a 1x1 monochrome bitmap, so it has a surface to
  // draw on before the caller selects one.
  auto d = std::make_unique<Dc>();
  d->memory = true;
  HBITMAP bmp = CreateBitmap(1, 1, 1, 1, nullptr);
  d->bitmap = bmp;
  d->surface = bitmapOf(bmp);
  d->vis = Rgn(RECT{0, 0, 1, 1});
  HDC h = newDc(std::move(d));
  // Can't be set earlier, as the DC's handle exists only once newDc has returned.
  as<Bitmap>(bmp, OBJ_BITMAP)->selectedIn = h;
  // The initial 1x1 bitmap belongs to the DC and goes with it.
  return h;
}

BOOL DeleteDC(HDC dc) {
  Dc* d = liveDc(dc);
  if (!d) return FALSE;
  HBITMAP own = nullptr;
  if (d->memory && d->bitmap) {
    Bitmap* b = as<Bitmap>(d->bitmap, OBJ_BITMAP);
    if (b && b->surface->w == 1 && b->surface->h == 1 && b->surface->mono) own = d->bitmap;
  }
  // The DC goes first: freeDc clears the bitmap's selectedIn, and DeleteObject refuses a bitmap
  // while that is set.
  freeDc(dc);
  if (own) DeleteObject(own);
  return TRUE;
}

// Pushes a copy of the attribute state and returns its level, counted from 1. The selected bitmap
// and its surface are not part of that state, so RestoreDC leaves them alone.
int SaveDC(HDC dc) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, SaveDC(to));
  d->saved.push_back(d->st);
  return int(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  // Played back relative to the state the playing DC saved before.
  const int relative = saved < 0 ? saved : saved - int(d->saved.size()) - 1;
  MW_META(d, RestoreDC(to, relative));
  int n = int(d->saved.size());
  // Negative values count from the top: with 3 saved, -1 is level 3 and -2 is level 2. Level 0 and
  // anything out of range fail without changing the state.
  int level = saved < 0 ? n + saved + 1 : saved;
  if (level < 1 || level > n) return FALSE;
  d->st = d->saved[level - 1];
  // Drops the restored level and those above it, so a level can be restored once.
  d->saved.resize(level - 1);
  // The restored state may carry another clip, and the kept clip rectangles don't follow by
  // themselves.
  updateClip(*d);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = dcOf(dc);
  // For a printer DC, printerCaps gets the first say; an index it does not answer falls through to
  // the general values.
  if (int v = 0; d && d->print && printerCaps(*d, index, &v)) return v;
  const bool own = d && d->surface && !d->meta && !d->information;   // a metafile DC answers for the screen
  int w = own ? d->surface->w : screen()->w;
  int h = own ? d->surface->h : screen()->h;
  int dpi = d ? d->logPixels : 96;
  switch (index) {
    case TECHNOLOGY: return d && d->meta ? DT_METAFILE : DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return h;
    // Pixels to millimetres at 25.4 per inch, in integers: 1024 pixels at 96 dpi give 260096 / 960
    // = 270.
    case HORZSIZE: return w * 254 / (dpi * 10);
    case VERTSIZE: return h * 254 / (dpi * 10);
    case BITSPIXEL: return d && d->surface && d->surface->mono && !d->information ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect, rounded.
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case SIZEPALETTE: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

// ---- objects -----------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  // Callers may ask for a stock object before any DC exists, so the table is filled here too.
  makeStock();
  if (index < 0 || index >= MW_STOCK_COUNT) return nullptr;
  return gs().stock[index];
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  Dc* d = dcOf(dc);
  // The pen or brush the DC holds already, selected again (drawing code
  // selects its pen and brush for every object): nothing changes, and a
  // selected object is never deleted, so it needs no lookup.
  if (d && !d->meta && obj != nullptr && (obj == d->st.pen || obj == d->st.brush)) return obj;
  Obj* o = objOf(obj);
  if (!d || !o) return nullptr;
  // Recording needs an object that outlasts the caller's, so metaKeep supplies the handle that the
  // recorded call selects. Bitmap selection is not recorded.
  HGDIOBJ copy = d->meta && o->type != OBJ_BITMAP ? metaKeep(*d, obj) : nullptr;
  MW_META(d, if (copy) SelectObject(to, copy));
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN: old = d->st.pen; d->st.pen = reinterpret_cast<HPEN>(obj); return old;
    case OBJ_BRUSH: old = d->st.brush; d->st.brush = reinterpret_cast<HBRUSH>(obj); return old;
    case OBJ_FONT:
      old = d->st.font;
      // On a printer the device's default font is the printer's own, not the
      // screen's system font at the printer's far finer pixels.
      if (d->print && obj == gs().stock[DEVICE_DEFAULT_FONT]) obj = printerDefaultFont();
      d->st.font = reinterpret_cast<HFONT>(obj);
      return old;
    case OBJ_REGION:
      // For a region the result is the kind of the resulting clip cast to a handle, not a previous
      // object, so it must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(std::intptr_t(SelectClipRgn(dc, reinterpret_cast<HRGN>(obj))));
    case OBJ_BITMAP: {
      // Bitmaps go into memory DCs alone, and into one at a time; selecting one into the DC that
      // already holds it is allowed.
      if (!d->memory) return nullptr;
      auto& b = std::get<Bitmap>(o->data);
      if (b.selectedIn && b.selectedIn != dc) return nullptr;
      old = d->bitmap;
      // The old bitmap is released before the new one is marked. When both are the same bitmap,
      // the reverse order would leave it selected but unmarked.
      if (Bitmap* ob = as<Bitmap>(old, OBJ_BITMAP)) ob->selectedIn = nullptr;
      b.selectedIn = dc;
      d->bitmap = reinterpret_cast<HBITMAP>(obj);
      d->surface = b.surface;
      // The visible area becomes the whole new bitmap. An application clip stays in force and is
      // applied again by updateClip.
      d->vis = Rgn(RECT{0, 0, b.surface->w, b.surface->h});
      updateClip(*d);
      return old;
    }
    default: return nullptr;
  }
}

// Stock objects and objects still selected into a DC are not deleted (the
// call fails), so a DC never draws with a dangling handle.
BOOL DeleteObject(HGDIOBJ obj) {
  Obj* o = objOf(obj);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  // Reports success, yet the object stays and its handle remains usable.
  if (o->stock) return TRUE;
  if (o->type == OBJ_BITMAP && std::get<Bitmap>(o->data).selectedIn) return FALSE;
  // Regions are exempt because a DC keeps a copy of its clip, not the handle. Bitmaps were settled
  // by selectedIn above.
  if (o->type != OBJ_REGION && o->type != OBJ_BITMAP && selectedAnywhere(obj)) return FALSE;
  eraseObj(reinterpret_cast<std::uintptr_t>(obj));
  return TRUE;
}

int GetObject(HGDIOBJ obj, int size, LPVOID out) {
  Obj* o = objOf(obj);
  if (!o) return 0;
  // With a null out it returns the size needed; otherwise it copies at most size bytes and returns
  // how many, so a short buffer gets a truncated structure.
  auto put = [&](const auto& v) {
    int n = int(sizeof(v));
    if (!out) return n;
    n = std::min(n, size);
    std::memcpy(out, &v, std::size_t(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto& p = std::get<Pen>(o->data);
      return put(LOGPEN{UINT(p.style), POINT{p.width, 0}, p.color});
    }
    case OBJ_BRUSH: {
      auto& b = std::get<Brush>(o->data);
      return put(LOGBRUSH{UINT(b.style), b.color, std::uintptr_t(b.hatch)});
    }
    case OBJ_FONT: return put(std::get<Font>(o->data).lf);
    case OBJ_BITMAP: {
      auto& s = *std::get<Bitmap>(o->data).surface;
      // Bytes per row: monochrome rows round up to 16 bits, so 17 pixels take 4 bytes, and colour
      // rows take 4 bytes per pixel. The pixel pointer is reported as null.
      BITMAP bm{0, s.w, s.h, s.mono ? ((s.w + 15) / 16) * 2 : s.w * 4, 1, WORD(s.mono ? 1 : 32), nullptr};
      return put(bm);
    }
    case OBJ_PAL: {
      // A palette answers with its number of entries, not with the entries; GetPaletteEntries
      // reads those.
      WORD n = WORD(std::get<Palette>(o->data).entries.size());
      return put(n);
    }
    default: return 0;
  }
}

DWORD GetObjectType(HGDIOBJ obj) {
  Obj* o = objOf(obj);
  return o ? o->type : 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = dcOf(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->bitmap;
    case OBJ_PAL: return d->st.palette;
    default: return nullptr;
  }
}

// Changes nothing; the result just tells whether the handle exists.
BOOL UnrealizeObject(HGDIOBJ obj) { return objOf(obj) != nullptr; }

namespace {

// The colour a pen or brush keeps: a palette index stays one (it is looked
// up in the DC's palette when drawn, so that animated entries show).
COLORREF objectColor(COLORREF c) { return (c >> 24) == 1 ? c & 0x0100FFFF : c & 0xFFFFFF; }

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  style &= PS_STYLE_MASK;
  // Styles past PS_INSIDEFRAME fall back to solid, and a width of 0 or less becomes 1.
  if (style > PS_INSIDEFRAME) style = PS_SOLID;
  return reinterpret_cast<HPEN>(addObj(OBJ_PEN, Pen{style, std::max(1, width), objectColor(color)}));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Brush b;
  b.color = objectColor(color);
  return reinterpret_cast<HBRUSH>(addObj(OBJ_BRUSH, b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  Brush b;
  b.style = BS_HATCHED;
  b.color = objectColor(color);
  // An out-of-range hatch is moved to the nearest valid one, so the call doesn't fail.
  b.hatch = std::clamp(hatch, 0, int(HS_DIAGCROSS));
  return reinterpret_cast<HBRUSH>(addObj(OBJ_BRUSH, b));
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  auto src = bitmapOf(bmp);
  if (!src) return nullptr;
  Brush b;
  b.style = BS_PATTERN;
  // The brush gets its own 8x8 copy of the pixels, so the bitmap can be changed or deleted
  // afterwards. A 4x4 bitmap repeats twice each way through the modulo; of a larger one the top
  // left 8x8 is used.
  b.pattern = std::make_shared<Surface>(8, 8, src->mono);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      b.pattern->row(y)[x] = src->row(y % src->h)[x % src->w];
  return reinterpret_cast<HBRUSH>(addObj(OBJ_BRUSH, b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    // This is the shared stock brush; a caller that later deletes it does no harm, as DeleteObject
    // keeps stock objects.
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    // For a pattern brush lbHatch carries a bitmap handle instead of a hatch style.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return CreateSolidBrush(lb->lbColor);
  }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  Font f{*lf, nullptr};
  // The caller's structure may hold a name without an ending zero, so one is forced in the copy.
  f.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(addObj(OBJ_FONT, f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{height, width, escapement, orientation, weight, BYTE(italic), BYTE(underline),
             BYTE(strikeOut), BYTE(charSet), BYTE(outPrecision), BYTE(clipPrecision),
             BYTE(quality), BYTE(pitchAndFamily), {}};
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Bits follow the classic layout: monochrome rows padded to 16 bits, most
// significant bit first, 1 = white; 32-bit rows as 0x00RRGGBB words.
HBITMAP CreateBitmap(int cx, int cy, UINT, UINT bitsPerPixel, const void* bits) {
  // A bitmap is at most 64 M pixels (256 MB); larger requests fail.
  if (cx <= 0 || cy <= 0 || cx > 32768 || cy > 32768 || (long long)cx * cy > (64LL << 20)) return nullptr;
  // One bit per pixel gives a monochrome surface; any other depth is stored as 32 bits. The planes
  // argument is ignored.
  bool mono = bitsPerPixel == 1;
  auto s = std::make_shared<Surface>(cx, cy, mono);
  HBITMAP h = reinterpret_cast<HBITMAP>(addObj(OBJ_BITMAP, Bitmap{s, nullptr}));
  if (bits) {
    // The size limit above keeps this within a LONG: 64 M pixels at 4 bytes are 2^28.
    LONG bytes = mono ? ((cx + 15) / 16) * 2 * cy : cx * cy * 4;
    SetBitmapBits(h, DWORD(bytes), bits);
  }
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy) {
  Dc* d = dcOf(dc);
  // Monochrome results when a monochrome bitmap is selected into the memory DC, which includes the
  // 1x1 one it starts with. To get a colour bitmap, pass a window or screen DC.
  bool mono = d && d->memory && d->surface && d->surface->mono;
  return CreateBitmap(std::max(1, cx), std::max(1, cy), 1, mono ? 1 : 32, nullptr);
}

LONG SetBitmapBits(HBITMAP bmp, DWORD count, const void* bits) {
  auto s = bitmapOf(bmp);
  if (!s || !bits) return 0;
  auto* p = static_cast<const BYTE*>(bits);
  if (!s->mono) {
    // Copies whole pixels and stops at the smaller of the caller's data and the surface; the
    // return value is the bytes used.
    std::size_t n = std::min<std::size_t>(count / 4, s->px.size());
    ++s->writes;  // written past row(): counted as drawing is
    std::memcpy(s->px.data(), p, n * 4);
    // Clears the unused top byte, so stored pixels hold plain 0x00RRGGBB whatever the caller left
    // there.
    for (std::size_t i = 0; i < n; i++) s->px[i] &= 0xFFFFFF;
    return LONG(n * 4);
  }
  int stride = ((s->w + 15) / 16) * 2;
  // A partly supplied last row is left out, so nothing is read past count.
  int rows = std::min<int>(s->h, int(count) / stride);
  // Pixel x = 10 is bit 5 of the row's byte 1: 10 / 8 = 1 and 7 - 10 % 8 = 5. A set bit becomes
  // white.
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < s->w; x++)
      s->row(y)[x] = (p[y * stride + x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
  return rows * stride;
}

LONG GetBitmapBits(HBITMAP bmp, LONG count, LPVOID bits) {
  auto s = bitmapOf(bmp);
  if (!s || !bits) return 0;
  auto* p = static_cast<BYTE*>(bits);
  if (!s->mono) {
    std::size_t n = std::min<std::size_t>(std::size_t(count) / 4, s->px.size());
    std::memcpy(p, s->px.data(), n * 4);
    return LONG(n * 4);
  }
  int stride = ((s->w + 15) / 16) * 2;
  int rows = std::min<int>(s->h, count / stride);
  // The loop below sets bits and never clears any, so the rows, padding included, have to start at
  // zero.
  std::memset(p, 0, std::size_t(rows * stride));
  // The reverse of SetBitmapBits: any nonzero pixel becomes a 1 bit, and x = 10 sets 0x80 >> 2 =
  // 0x20 in byte 1.
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < s->w; x++)
      if (s->row(y)[x]) p[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
  return rows * stride;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp) return nullptr;
  Palette p;
  // Entries are copied, so the caller's LOGPALETTE is not needed afterwards.
  p.entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return reinterpret_cast<HPALETTE>(addObj(OBJ_PAL, p));
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  Dc* d = dcOf(dc);
  // The handle type is checked first, because paletteColor later relies on a palette being there
  // and would give black without one.
  if (!d || GetObjectType(pal) != OBJ_PAL) return nullptr;
  HGDIOBJ copy = d->meta ? metaKeep(*d, pal) : nullptr;
  MW_META(d, if (copy) SelectPalette(to, static_cast<HPALETTE>(copy), FALSE));
  HPALETTE old = d->st.palette;
  d->st.palette = pal;
  return old;
}

// No system palette is involved, so a valid DC reports 0 entries changed.
UINT RealizePalette(HDC dc) { return dcOf(dc) ? 0 : UINT(-1); }

// Palette entries change in place: drawing that comes after uses the new
// colours (a true-colour display keeps what is drawn already).
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* p = as<Palette>(pal, OBJ_PAL);
  // Comparing count with what remains avoids the overflow that start + count could have: with 256
  // entries, start 250 and count 10, 10 > 6 fails. Nothing is changed on failure.
  if (!p || !entries || start > p->entries.size() || count > p->entries.size() - start) return FALSE;
  for (UINT i = 0; i < count; ++i) {
    PALETTEENTRY& e = p->entries[start + i];
    // Entries not marked PC_RESERVED are skipped. The flags are replaced along with the colour, so
    // a new entry without PC_RESERVED can't be animated again.
    if (e.peFlags & PC_RESERVED) e = entries[i];
  }
  return TRUE;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
  Palette* p = as<Palette>(pal, OBJ_PAL);
  if (!p || start >= p->entries.size()) return 0;
  // The count is cut to the entries left after start. With a null out nothing is copied, but this
  // count is still returned.
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  if (out) std::copy_n(p->entries.begin() + start, n, out);
  return n;
}

namespace mw {

// Resolves a palette-index colour through the DC's palette at the moment of the call; other
// colours pass through unchanged. An index beyond the palette gives black.
COLORREF paletteColor(const Dc& dc, COLORREF color) {
  if ((color >> 24) != 1) return color;
  Palette* p = as<Palette>(dc.st.palette, OBJ_PAL);
  WORD i = WORD(color & 0xFFFF);
  if (p && i < p->entries.size()) return RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue);
  return 0;
}

}  // namespace mw

// True colour: palette-relative colours resolve to their RGB part.
COLORREF GetNearestColor(HDC dc, COLORREF color) {
  Dc* d = dcOf(dc);
  if (!d) return CLR_INVALID;
  if ((color >> 24) == 1) return paletteColor(*d, color);
  color &= 0xFFFFFF;
  // A monochrome surface has black and white only. 384 is just over half of the 765 maximum: grey
  // 128 sums to 384 and turns white, grey 127 sums to 381 and turns black.
  if (d->surface && d->surface->mono)
    return (GetRValue(color) + GetGValue(color) + GetBValue(color)) >= 384 ? 0xFFFFFF : 0;
  return color;
}

// ---- attributes --------------------------------------------------------

#define MW_DC_ATTR(type, getName, setName, field)         \
  type getName(HDC dc) {                                  \
    Dc* d = dcOf(dc);                                     \
    return d ? type(d->st.field) : type(0);               \
  }                                                       \
  type setName(HDC dc, type v) {                          \
    Dc* d = dcOf(dc);                                     \
    if (!d) return type(0);                               \
    MW_META(d, setName(to, v));                           \
    type old = type(d->st.field);                         \
    d->st.field = v;                                      \
    return old;                                           \
  }

// These getters return 0 for an invalid DC. The setters record the call when the DC has a
// metafile, store the value without checking its range and return the old one.
MW_DC_ATTR(int, GetBkMode, SetBkMode, bkMode)
MW_DC_ATTR(int, GetROP2, SetROP2, rop2)
MW_DC_ATTR(UINT, GetTextAlign, SetTextAlign, textAlign)

COLORREF SetTextColor(HDC dc, COLORREF color) {
  Dc* d = dcOf(dc);
  if (!d) return CLR_INVALID;
  MW_META(d, SetTextColor(to, color));
  COLORREF old = d->st.textColor;
  // The colour is resolved now, so a palette index turns into RGB here and a later AnimatePalette
  // does not affect it, unlike the index a pen or brush keeps. The recorded call above passes the
  // unresolved value.
  d->st.textColor = GetNearestColor(dc, color);
  return old;
}
COLORREF GetTextColor(HDC dc) {
  Dc* d = dcOf(dc);
  return d ? d->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  Dc* d = dcOf(dc);
  if (!d) return CLR_INVALID;
  MW_META(d, SetBkColor(to, color));
  COLORREF old = d->st.bkColor;
  // Resolved at once like the text colour; on a monochrome surface it becomes black or white here.
  d->st.bkColor = GetNearestColor(dc, color);
  return old;
}
COLORREF GetBkColor(HDC dc) {
  Dc* d = dcOf(dc);
  return d ? d->st.bkColor : CLR_INVALID;
}

int SetPolyFillMode(HDC dc, int mode) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, SetPolyFillMode(to, mode));
  int old = d->st.polyFill;
  d->st.polyFill = mode;
  return old;
}

int SetStretchBltMode(HDC dc, int mode) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, SetStretchBltMode(to, mode));
  int old = d->st.stretchMode;
  d->st.stretchMode = mode;
  return old;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  // The recorded call passes null for old, so playing it back doesn't write through the caller's
  // pointer.
  MW_META(d, SetBrushOrgEx(to, x, y, nullptr));
  if (old) *old = d->st.brushOrg;
  d->st.brushOrg = POINT{x, y};
  return TRUE;
}

// ---- coordinates -------------------------------------------------------

int SetMapMode(HDC dc, int mode) {
  Dc* d = dcOf(dc);
  if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  MW_META(d, SetMapMode(to, mode));
  int old = d->st.mapMode;
  d->st.mapMode = mode;
  int dpi = d->logPixels;
  // Fixed modes: logical units of 0.1 mm, 0.01 mm, 0.01 in, 0.001 in, 1/1440 in; y grows upwards.
  auto fixed = [&](int perInch) {
    d->st.winExt = SIZE{perInch, perInch};
    d->st.vpExt = SIZE{dpi, -dpi};
  };
  switch (mode) {
    case MM_TEXT: d->st.winExt = d->st.vpExt = SIZE{1, 1}; break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    // MM_ISOTROPIC and MM_ANISOTROPIC start from the extents already set, until the extent calls
    // replace them. Origins are untouched in every mode.
    default: break;
  }
  return old;
}

int GetMapMode(HDC dc) {
  Dc* d = dcOf(dc);
  return d ? d->st.mapMode : 0;
}

namespace {

// MM_ISOTROPIC keeps one scale on both axes: the viewport extent shrinks on
// the axis that would otherwise scale more.
void fixIsotropic(DcState& s) {
  // A zero window extent would divide by zero, and other modes keep their extents as set.
  if (s.mapMode != MM_ISOTROPIC || !s.winExt.cx || !s.winExt.cy) return;
  double sx = double(s.vpExt.cx) / s.winExt.cx, sy = double(s.vpExt.cy) / s.winExt.cy;
  // Window 100x100 with viewport 200x100 has scales 2 and 1, so the viewport width shrinks to 100.
  // Each axis keeps its own sign, so a mirrored axis stays mirrored.
  if (std::abs(sx) > std::abs(sy))
    s.vpExt.cx = LONG((sx < 0 ? -1 : 1) * std::abs(sy) * s.winExt.cx);
  else if (std::abs(sy) > std::abs(sx))
    s.vpExt.cy = LONG((sy < 0 ? -1 : 1) * std::abs(sx) * s.winExt.cy);
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, SetWindowOrgEx(to, x, y, nullptr));
  if (old) *old = d->st.winOrg;
  // The clip needs no update when an origin moves: it is stored in device units, not logical ones.
  d->st.winOrg = POINT{x, y};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, SetViewportOrgEx(to, x, y, nullptr));
  if (old) *old = d->st.vpOrg;
  d->st.vpOrg = POINT{x, y};
  return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, SetWindowExtEx(to, x, y, nullptr));
  if (old) *old = d->st.winExt;
  // In the other modes the extents are fixed by SetMapMode; the call succeeds without effect,
  // though old has been filled.
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  d->st.winExt = SIZE{x, y};
  // This may shrink the stored viewport extent for good, and a later window extent does not bring
  // the lost size back. In MM_ISOTROPIC the window extent is therefore best set before the
  // viewport extent.
  fixIsotropic(d->st);
  return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, SetViewportExtEx(to, x, y, nullptr));
  if (old) *old = d->st.vpExt;
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  d->st.vpExt = SIZE{x, y};
  // The caller's extent is the upper bound here; one axis may be reduced, so reading it back can
  // give a smaller size than was set.
  fixIsotropic(d->st);
  return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* p) {
  Dc* d = dcOf(dc);
  if (!d || !p) return FALSE;
  *p = d->st.winOrg;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* p) {
  Dc* d = dcOf(dc);
  if (!d || !p) return FALSE;
  *p = d->st.vpOrg;
  return TRUE;
}

BOOL GetWindowExtEx(HDC dc, SIZE* s) {
  Dc* d = dcOf(dc);
  if (!d || !s) return FALSE;
  *s = d->st.winExt;
  return TRUE;
}

BOOL GetViewportExtEx(HDC dc, SIZE* s) {
  Dc* d = dcOf(dc);
  if (!d || !s) return FALSE;
  *s = d->st.vpExt;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, OffsetViewportOrgEx(to, dx, dy, nullptr));
  return SetViewportOrgEx(dc, d->st.vpOrg.x + dx, d->st.vpOrg.y + dy, old);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, OffsetWindowOrgEx(to, dx, dy, nullptr));
  return SetWindowOrgEx(dc, d->st.winOrg.x + dx, d->st.winOrg.y + dy, old);
}

BOOL LPtoDP(HDC dc, POINT* pts, int count) {
  Dc* d = dcOf(dc);
  if (!d || !pts) return FALSE;
  for (int i = 0; i < count; i++) {
    POINT p = toDevice(*d, pts[i].x, pts[i].y);
    // toDevice adds the DC's place on the surface, which callers don't count, so it is taken off
    // again.
    pts[i] = POINT{p.x - d->origin.x, p.y - d->origin.y};
  }
  return TRUE;
}

// The inverse of LPtoDP: with extents 100 and 96, 48 goes back to 50. Integer division truncates,
// so a round trip can be off by a unit.
BOOL DPtoLP(HDC dc, POINT* pts, int count) {
  Dc* d = dcOf(dc);
  if (!d || !pts) return FALSE;
  const DcState& s = d->st;
  for (int i = 0; i < count; i++) {
    long long x = pts[i].x - s.vpOrg.x, y = pts[i].y - s.vpOrg.y;
    if (s.mapMode != MM_TEXT) {
      // A zero viewport extent has no inverse; the point then lands on the window origin.
      x = s.vpExt.cx ? x * s.winExt.cx / s.vpExt.cx : 0;
      y = s.vpExt.cy ? y * s.winExt.cy / s.vpExt.cy : 0;
    }
    pts[i] = POINT{LONG(x + s.winOrg.x), LONG(y + s.winOrg.y)};
  }
  return TRUE;
}

// ---- regions -----------------------------------------------------------

HRGN CreateRectRgn(int l, int t, int r, int b) {
  // The corners may come in any order; they are sorted here.
  return reinterpret_cast<HRGN>(
      addObj(OBJ_REGION, Rgn(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)})));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  std::vector<RECT> rows;
  int w = r - l, h = b - t;
  for (int y = 0; y < h && w > 0; y++) {
    // Builds one span per pixel row, taken at the row's centre. In a 4x4 ellipse, row 0 has cy =
    // -0.75 and half = 1.32, which covers x 1 to 3; row 1 covers 0 to 4. A zero or negative size
    // gives an empty region.
    double cy = (y + 0.5 - h / 2.0) / (h / 2.0);
    double half = (w / 2.0) * std::sqrt(std::max(0.0, 1.0 - cy * cy));
    int x0 = int(std::lround(w / 2.0 - half)), x1 = int(std::lround(w / 2.0 + half));
    if (x1 > x0) rows.push_back(RECT{l + x0, t + y, l + x1, t + y + 1});
  }
  return reinterpret_cast<HRGN>(addObj(OBJ_REGION, Rgn::fromSpans(rows)));
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  Rgn* g = rgnOf(rgn);
  if (!g) return FALSE;
  *g = Rgn(RECT{l, t, r, b});
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Rgn* d = rgnOf(dst);
  Rgn* ra = rgnOf(a);
  Rgn* rb = rgnOf(b);
  // RGN_COPY is the one mode that works without b. dst has to be an existing region, and it may be
  // a or b as well, since the result is computed before it is assigned.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return 0;
  *d = Rgn::combine(*ra, rb ? *rb : Rgn(), mode);
  return d->kind();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Rgn* g = rgnOf(rgn);
  if (!g) return 0;
  g->offset(dx, dy);
  return g->kind();
}

int GetRgnBox(HRGN rgn, RECT* rc) {
  Rgn* g = rgnOf(rgn);
  if (!g || !rc) return 0;
  *rc = g->box();
  return g->kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Rgn* g = rgnOf(rgn);
  return g && g->contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  Rgn* g = rgnOf(rgn);
  return g && rc && g->intersects(*rc);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Rgn* ra = rgnOf(a);
  Rgn* rb = rgnOf(b);
  return ra && rb && *ra == *rb;
}

// ---- clipping ----------------------------------------------------------

int SelectClipRgn(HDC dc, HRGN rgn) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  // The recorded call selects a kept region instead of the caller's, which may be gone by
  // playback. A null rgn stays null and so records the removal of the clip.
  HGDIOBJ copy = d->meta && rgn ? metaKeep(*d, rgn) : nullptr;
  MW_META(d, SelectClipRgn(to, static_cast<HRGN>(copy)));
  if (!rgn) {
    // Without a clip the DC draws in its whole visible area again.
    d->st.hasClip = false;
    d->st.clip = Rgn();
  } else {
    Rgn* g = rgnOf(rgn);
    if (!g) return 0;
    d->st.hasClip = true;
    // The region is copied, so the caller still owns rgn and may change or delete it without
    // affecting the DC. Its coordinates are device units from the DC's origin, not logical ones.
    d->st.clip = *g;
  }
  updateClip(*d);
  return d->clipRects.empty() ? NULLREGION : d->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// Gives a logical rectangle in the units st.clip uses, device units from the DC's origin. The
// corners are sorted because a mapping with y upwards swaps top and bottom.
RECT deviceRect(Dc& d, int l, int t, int r, int b) {
  POINT a = toDevice(d, l, t), c = toDevice(d, r, b);
  return RECT{std::min(a.x, c.x) - d.origin.x, std::min(a.y, c.y) - d.origin.y,
              std::max(a.x, c.x) - d.origin.x, std::max(a.y, c.y) - d.origin.y};
}

Rgn currentClip(Dc& d) {
  // With no clip set, the visible region stands in for it, moved from surface coordinates to
  // origin-relative ones. ExcludeClipRect needs this area to subtract from.
  if (d.st.hasClip) return d.st.clip;
  Rgn v = d.vis;
  v.offset(-d.origin.x, -d.origin.y);
  return v;
}

// Refreshes the kept clip before classifying it, so callers need not call updateClip themselves.
// The kind describes what can really be drawn on, not st.clip alone.
int clipResult(Dc& d) {
  updateClip(d);
  return d.clipRects.empty() ? NULLREGION : d.clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, IntersectClipRect(to, l, t, r, b));
  // currentClip reads hasClip, so the flag is set after this line; the other way round it would
  // return the unset clip.
  d->st.clip = Rgn::combine(currentClip(*d), Rgn(deviceRect(*d, l, t, r, b)), RGN_AND);
  d->st.hasClip = true;
  return clipResult(*d);
}

int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, ExcludeClipRect(to, l, t, r, b));
  // With a visible area of 0,0-100,100 and no clip, excluding 0,0-100,40 leaves 0,40-100,100 as
  // the clip.
  d->st.clip = Rgn::combine(currentClip(*d), Rgn(deviceRect(*d, l, t, r, b)), RGN_DIFF);
  d->st.hasClip = true;
  return clipResult(*d);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  Dc* d = dcOf(dc);
  if (!d) return 0;
  MW_META(d, OffsetClipRgn(to, dx, dy));
  // With no application clip there is nothing to move, and the result describes the visible area
  // as it is. The offsets are logical lengths, hence the scaling.
  if (d->st.hasClip) d->st.clip.offset(scaleX(*d, dx), scaleY(*d, dy));
  return clipResult(*d);
}

int GetClipBox(HDC dc, RECT* rc) {
  Dc* d = dcOf(dc);
  if (!d || !rc) return 0;
  RECT b = d->clipBox;
  // clipBox is in surface coordinates; the origin is removed first because DPtoLP expects points
  // relative to it. The corners are sorted afterwards, as the mapping may mirror an axis.
  POINT pts[2] = {{b.left - d->origin.x, b.top - d->origin.y},
                  {b.right - d->origin.x, b.bottom - d->origin.y}};
  DPtoLP(dc, pts, 2);
  *rc = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
             std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y)};
  return d->clipRects.empty() ? NULLREGION : d->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  // clipRects are in surface coordinates, which is what toDevice returns, so no origin correction
  // is needed.
  POINT p = toDevice(*d, x, y);
  for (const RECT& r : d->clipRects)
    if (PtInRect(&r, p)) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rc) {
  Dc* d = dcOf(dc);
  if (!d || !rc) return FALSE;
  RECT r = deviceRect(*d, rc->left, rc->top, rc->right, rc->bottom);
  // deviceRect leaves the origin out, while clipRects include it, so it is added back before
  // comparing.
  OffsetRect(&r, d->origin.x, d->origin.y);
  // One overlap is enough. Testing the separate rectangles instead of clipBox avoids a false hit
  // in a gap of a complex region.
  for (const RECT& c : d->clipRects) {
    RECT i;
    if (IntersectRect(&i, &c, &r)) return TRUE;
  }
  return FALSE;
}
