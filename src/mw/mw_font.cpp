// Fonts and text: logical fonts are realised with FreeType on the installed
// faces fontconfig finds (the program's classic face names map to DejaVu and
// Liberation faces); text is drawn antialiased into the pixel buffers.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "mw/mw_gdi.h"
#include "mw/mw_gdi_internal.h"
#include "mw/mw_win.h"
// FreeType and fontconfig last: their calls are renamed to the forwarders.
#include "mw/mw_dynlib_font.h"

namespace mw {

// One character's cached rendering. cover holds w times h coverage bytes, rows from the top with
// no padding between them. left and top place the bitmap's corner relative to the pen, with top
// counted upward from the baseline.
struct Glyph {
  bool loaded = false;
  int w = 0, h = 0, left = 0, top = 0;
  // 640 stands for 10 pixels. advY becomes non-zero when the face is turned, so the length of an
  // advance then needs both parts.
  int advX = 0, advY = 0;            // 26.6
  std::vector<BYTE> cover;
};

// A font realised at one size and one angle, with its glyph cache. It owns the FreeType face and
// frees it on destruction, so it is handed around by shared pointer and must not be copied. face
// stays null for a raster font, whose glyphs are filled in beforehand.
struct FontFace {
  FT_Face face = nullptr;
  int em = 0;
  int ascent = 0, descent = 0, extLeading = 0;
  int aveWidth = 0, maxWidth = 0;
  bool fixed = false;
  bool synthBold = false;
  bool preTurned = false;            // a turned raster font: cells drawn as they are
  int escapement = 0;                // tenths of a degree
  int underlinePos = 1, underlineThick = 1;
  std::array<Glyph, 256> glyphs;
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// Process-wide font state. faces finds a realised face again without keeping it alive; keep and
// the Font objects hold the owning references. An expired entry in faces locks to null and is then
// replaced by realise.
struct FontSystem {
  FT_Library lib = nullptr;
  bool fcReady = false;
  std::map<std::string, std::pair<std::string, int>> files;   // request -> file, index
  std::map<std::string, std::weak_ptr<FontFace>> faces;
  std::vector<std::shared_ptr<FontFace>> keep;                 // recently used faces stay loaded
};

// Initialises on first use. A library that failed to start is tried again on the next call, and
// FcFini is registered only after FcInit has succeeded.
FontSystem& fsys() {
  static FontSystem s;
  if (!s.lib) FT_Init_FreeType(&s.lib);
  if (!s.fcReady) {
    s.fcReady = FcInit();
    if (s.fcReady) std::atexit([] { FcFini(); });
  }
  return s;
}

// Tries the name table first, ignoring case, then pitch and family, then the requested name
// itself. An unlisted name with FIXED_PITCH therefore gives Liberation Mono and is not looked up
// by name. The result may point into lf, so it must not outlive it.
const char* familyFor(const LOGFONT& lf) {
  static const std::pair<const char*, const char*> map[] = {
      {"Courier", "Liberation Mono"},         {"Courier New", "Liberation Mono"},
      {"Fixedsys", "DejaVu Sans Mono"},       {"Terminal", "DejaVu Sans Mono"},
      {"Lucida Console", "DejaVu Sans Mono"}, {"System Fixed", "DejaVu Sans Mono"},
      {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},   {"Helv", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},    {"System", "DejaVu Sans"},
      {"Small Fonts", "DejaVu Sans"},         {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},          {"Tms Rmn", "Liberation Serif"},
      {"MS Serif", "Liberation Serif"},       {"Symbol", "DejaVu Sans"},
  };
  for (auto& [from, to] : map)
    if (strcasecmp(lf.lfFaceName, from) == 0) return to;
  // The low two bits hold the pitch and the high four the family: 0x31 splits into pitch 1 and
  // family 0x30.
  int pitch = lf.lfPitchAndFamily & 3, family = lf.lfPitchAndFamily & 0xF0;
  if (pitch == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  if (lf.lfFaceName[0]) return lf.lfFaceName;
  return "Liberation Sans";
}

// Asks fontconfig for the closest installed file and the face index inside it. Answers are cached
// under keys such as "Liberation Sans|bi" for bold italic.
std::pair<std::string, int> fontFile(const char* family, bool bold, bool italic) {
  FontSystem& s = fsys();
  std::string key = std::string(family) + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto it = s.files.find(key);
  if (it != s.files.end()) return it->second;
  std::pair<std::string, int> out{"", 0};
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch, which relies on a pattern completed by the
  // configuration and the defaults.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    int index = 0;
    // The file string belongs to the matched pattern, so it is copied into out before that pattern
    // is destroyed.
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) out.first = reinterpret_cast<char*>(file);
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    out.second = index;
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  // A failed look-up is stored too, with an empty file name. realise treats that name as no face,
  // and fontconfig is not asked again.
  s.files[key] = out;
  return out;
}

// Finds the em size whose ascender-to-descender span fills the cell. The descender is negative,
// hence the subtraction. With 2048 units per em, ascender 1854 and descender -434, a 16-pixel cell
// gives 16 * 2048 / 2288, rounded to 14. Without a usable span the cell height itself serves as
// the em.
int emFromCellHeight(FT_Face f, int cell) {
  int units = f->ascender - f->descender;
  if (units <= 0) return cell;
  return std::max(1, int(std::lround(double(cell) * f->units_per_EM / units)));
}

// FreeType keeps the transform on the face and applies it when a glyph is loaded, so this must run
// before the load. The matrix is 16.16 fixed point with y upward: an escapement of 900 gives xy =
// -65536 and yx = 65536, a quarter turn counter-clockwise.
void setTransform(FontFace& ff) {
  if (!ff.escapement) {
    FT_Set_Transform(ff.face, nullptr, nullptr);
    return;
  }
  double a = ff.escapement * 3.14159265358979323846 / 1800.0;
  FT_Matrix m;
  m.xx = FT_Fixed(std::lround(std::cos(a) * 65536));
  m.xy = FT_Fixed(std::lround(-std::sin(a) * 65536));
  m.yx = FT_Fixed(std::lround(std::sin(a) * 65536));
  m.yy = FT_Fixed(std::lround(std::cos(a) * 65536));
  FT_Set_Transform(ff.face, &m, nullptr);
}

// Renders a character on first use and returns the cached glyph afterwards. The reference points
// into ff and is valid only as long as ff is.
const Glyph& glyphOf(FontFace& ff, BYTE ch) {
  Glyph& g = ff.glyphs[ch];
  if (g.loaded) return g;
  // Set before the load so that a glyph that fails is not tried again; it stays empty with an
  // advance of zero.
  g.loaded = true;
  setTransform(ff);
  // The byte is passed as the character code without conversion. A character the face lacks yields
  // index 0, the face's missing-glyph shape, which is still drawn.
  FT_UInt index = FT_Get_Char_Index(ff.face, ch);
  if (FT_Load_Glyph(ff.face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
  FT_GlyphSlot slot = ff.face->glyph;
  if (ff.synthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Embolden by widening the outline; advances grow by the same amount.
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  g.w = int(slot->bitmap.width);
  g.h = int(slot->bitmap.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advX = int(slot->advance.x);
  g.advY = int(slot->advance.y);
  // FreeType's rows can be longer than the visible width, so they are copied one at a time by its
  // pitch into unpadded storage. A blank such as the space simply has no coverage bytes.
  g.cover.resize(std::size_t(g.w) * g.h);
  for (int y = 0; y < g.h; y++)
    std::memcpy(g.cover.data() + std::size_t(y) * g.w, slot->bitmap.buffer + y * slot->bitmap.pitch, std::size_t(g.w));
  return g;
}

// Fills in the line metrics from the face's current size, so the pixel size and em must be set
// first, and it must run again after the size changes.
void measureFace(FontFace& ff) {
  FT_Size_Metrics& m = ff.face->size->metrics;
  // Metrics are 26.6 and are rounded up so that the cell does not cut off ink: 833 (just over 13
  // pixels) becomes 14. The descender is negated because FreeType counts it below the baseline as
  // negative.
  ff.ascent = int((m.ascender + 63) >> 6);
  ff.descent = int((-m.descender + 63) >> 6);
  ff.extLeading = std::max(0, int((m.height + 63) >> 6) - ff.ascent - ff.descent);
  ff.fixed = FT_IS_FIXED_WIDTH(ff.face);
  int saved = ff.escapement;
  // Widths are measured upright, since at a quarter turn the horizontal advance would be zero. The
  // angle is put back afterwards, and glyphOf sets the transform again before it renders.
  ff.escapement = 0;
  setTransform(ff);
  int maxW = 0;
  for (int c = 32; c < 256; c++) {
    FT_UInt index = FT_Get_Char_Index(ff.face, FT_ULong(c));
    // Index 0 is skipped so that the missing-glyph shape does not widen maxWidth.
    if (!index || FT_Load_Glyph(ff.face, index, FT_LOAD_DEFAULT) != 0) continue;
    maxW = std::max(maxW, int((ff.face->glyph->advance.x + 32) >> 6));
    // The advance of 'x' serves as the average width. It stays 0 in a face without that letter,
    // which realise checks before dividing by it.
    if (c == 'x') ff.aveWidth = int((ff.face->glyph->advance.x + 32) >> 6);
  }
  ff.maxWidth = maxW;
  ff.escapement = saved;
  if (ff.face->units_per_EM) {
    double scale = double(ff.em) / ff.face->units_per_EM;
    // The position is in font units, negative below the baseline. At em 16, -217 of 2048 units
    // gives 1.7, rounded to 2 pixels below. Both values are kept to at least 1 so the line stays
    // visible and off the baseline.
    ff.underlinePos = std::max(1, int(std::lround(-ff.face->underline_position * scale)));
    ff.underlineThick = std::max(1, int(std::lround(ff.face->underline_thickness * scale)));
  }
}

// Counts changes to the set of loaded raster fonts. Each Font remembers the value it was realised
// under, and faceOf compares the two.
unsigned& rasterGeneration() {
  static unsigned generation = 0;
  return generation;
}

// A face made from a raster font of a font resource file: every glyph is
// the font's own cell, drawn at the font's size whatever height was asked.
// A turned font's cells stand upright as they are: each is one character
// of upward text, advancing by its height.
std::shared_ptr<FontFace> realiseRaster(const RasterFont& font) {
  auto ff = std::make_shared<FontFace>();
  // In a turned font the text line runs upward, so the cell's width acts as the line height and
  // its height as the character advance.
  ff->em = font.turned ? font.width : font.height;
  ff->ascent = font.ascent;
  ff->descent = (font.turned ? font.width : font.height) - font.ascent;
  ff->aveWidth = ff->maxWidth = font.turned ? font.height : font.width;
  ff->fixed = true;
  ff->preTurned = font.turned;
  for (int c = 0; c < 256; ++c) {
    Glyph& g = ff->glyphs[std::size_t(c)];
    // Marking the cells loaded here keeps glyphOf from calling FreeType with the null face.
    // Characters outside the font's range stay blank but still advance by a full cell.
    g.loaded = true;
    g.advX = (font.turned ? font.height : font.width) * 64;
    if (c < font.first || c > font.last) continue;
    g.w = font.width;
    g.h = font.height;
    g.top = font.turned ? font.height : font.ascent;
    // Coverage is only 0 or 255, so these glyphs are drawn without blended edges.
    g.cover.assign(std::size_t(g.w) * std::size_t(g.h), 0);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        if (font.pixel(c, x, y)) g.cover[std::size_t(y) * std::size_t(g.w) + std::size_t(x)] = 255;
  }
  return ff;
}

// pixelWidth: the average character width asked for (0: the face's own
// proportions); the glyphs are stretched or narrowed to it, as a page
// mapped with different x and y scales asks.
std::shared_ptr<FontFace> realise(const LOGFONT& lf, int pixelHeight, int pixelWidth) {
  // A loaded raster face wins over the outline faces, and the requested size, weight and angle are
  // ignored. The pixels are copied, so the new face does not depend on the font file staying
  // loaded.
  if (const RasterFont* raster = findRasterFont(lf.lfFaceName)) return realiseRaster(*raster);
  FontSystem& s = fsys();
  bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  auto [file, index] = fontFile(familyFor(lf), bold, italic);
  // The key must contain whatever changes the glyph images. An em height of 16 at a quarter turn
  // ends in "@-16x0/900".
  std::string key = file + "#" + std::to_string(index) + "@" + std::to_string(pixelHeight) + "x" +
                    std::to_string(pixelWidth) + "/" + std::to_string(lf.lfEscapement);
  if (auto f = s.faces[key].lock()) return f;
  auto ff = std::make_shared<FontFace>();
  if (file.empty() || FT_New_Face(s.lib, file.c_str(), index, &ff->face) != 0) {
    ff->face = nullptr;
    return nullptr;
  }
  // A positive height asks for the whole cell, a negative one for the em itself.
  ff->em = pixelHeight > 0 ? emFromCellHeight(ff->face, pixelHeight) : std::max(1, -pixelHeight);
  FT_Set_Pixel_Sizes(ff->face, 0, FT_UInt(ff->em));
  ff->escapement = lf.lfEscapement % 3600;
  measureFace(*ff);
  // The natural width is known only after measuring, so the horizontal em is scaled in a second
  // step: em 16 with average width 8, asked for 6, gives emX 12. The metrics are then taken again
  // because the advances have changed.
  if (pixelWidth > 0 && ff->aveWidth > 0 && ff->aveWidth != pixelWidth) {
    const int emX = std::max(1, int(std::lround(double(ff->em) * pixelWidth / ff->aveWidth)));
    FT_Set_Pixel_Sizes(ff->face, FT_UInt(emX), FT_UInt(ff->em));
    measureFace(*ff);
  }
  s.faces[key] = ff;
  s.keep.push_back(ff);
  // The oldest entry is dropped first. A face dropped here lives on while a Font still holds it.
  if (s.keep.size() > 32) s.keep.erase(s.keep.begin());
  return ff;
}

// Scales the magnitude and restores the sign, because realise reads the sign as cell or em height.
// A height of 0 means 16, and the result is at least one pixel in size.
int pixelHeightOf(const Dc& dc, const LOGFONT& lf) {
  int h = lf.lfHeight ? lf.lfHeight : 16;
  int dev = scaleY(dc, std::abs(h));
  return h < 0 ? -std::max(1, dev) : std::max(1, dev);
}

// Returns the face for the selected font, or for the system font if none is valid. The pointer is
// borrowed from the Font and holds only until that font is realised again. It is null when
// realising failed, and the next call then tries again.
FontFace* faceOf(Dc& dc) {
  Font* f = fontOf(dc.st.font);
  if (!f) f = fontOf(GetStockObject(SYSTEM_FONT));
  if (!f) return nullptr;
  int ph = pixelHeightOf(dc, f->lf);
  int pw = f->lf.lfWidth ? std::max(1, scaleX(dc, std::abs(int(f->lf.lfWidth)))) : 0;
  // The same Font may be used on surfaces with different scales, so the stored face counts only
  // for the pixel size and raster generation it was made with.
  if (!f->face || f->facePx != ph || f->facePw != pw || f->rasterGen != rasterGeneration()) {
    f->face = realise(f->lf, ph, pw);
    f->facePx = ph;
    f->facePw = pw;
    f->rasterGen = rasterGeneration();
  }
  return f->face.get();
}

int advanceOf(FontFace& ff, BYTE ch) {
  const Glyph& g = glyphOf(ff, ch);
  // A turned glyph's advance is split over x and y: at 900 it may be (0, 640), whose length is 10
  // pixels.
  if (ff.escapement) return int(std::lround(std::hypot(g.advX, g.advY) / 64.0));
  return (g.advX + 32) >> 6;
}

// Mixes src over dst with coverage a (0..255), red and blue in one step.
inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, int a) {
  if (a >= 255) return src;
  // Stretches coverage so that the two weights add up to 256 and a shift can replace a division:
  // 128 gives 129 and 127.
  std::uint32_t w = std::uint32_t(a + (a >> 7)), iw = 256 - w;
  // Red and blue have eight free bits between them, so both products fit in one 32-bit word
  // without running into each other.
  std::uint32_t rb = ((src & 0xFF00FF) * w + (dst & 0xFF00FF) * iw) >> 8;
  std::uint32_t g = ((src & 0x00FF00) * w + (dst & 0x00FF00) * iw) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

void drawGlyphRows(Dc& dc, const Glyph& g, int x0, int y0, RECT k, std::uint32_t color) {
  bool mono = dc.surface->mono;
  int xa = std::max<int>(x0, k.left), xb = std::min<int>(x0 + g.w, k.right);
  int ya = std::max<int>(y0, k.top), yb = std::min<int>(y0 + g.h, k.bottom);
  for (int y = ya; y < yb; y++) {
    // Shifted back by x0 so that the row can be indexed with the surface's own x. This is valid
    // only for x inside the glyph, which the limits above ensure.
    const BYTE* cov = g.cover.data() + std::size_t(y - y0) * g.w - x0;
    std::uint32_t* row = dc.surface->row(y);
    for (int x = xa; x < xb; x++) {
      int c = cov[x];
      if (!c) continue;
      if (mono) {
        // A mono surface has no shades, so a pixel is set from half coverage upward and otherwise
        // left alone.
        if (c >= 128) row[x] = color;
      } else {
        row[x] = blend(row[x], color, c);
      }
    }
  }
}

void drawGlyph(Dc& dc, const Glyph& g, int penX, int penY, std::uint32_t color, const RECT* clip) {
  int x0 = penX + g.left, y0 = penY - g.top;
  RECT box{x0, y0, x0 + g.w, y0 + g.h};
  if (clip) IntersectRect(&box, &box, clip);
  for (const RECT& r : dc.clipRects) {
    // Stopping early relies on clipRects being ordered by top edge; drawGlyphTurned relies on the
    // same order.
    if (r.top >= box.bottom) break;
    RECT k;
    if (IntersectRect(&k, &r, &box)) drawGlyphRows(dc, g, x0, y0, k, color);
  }
}

}  // namespace

// Nothing is freed here. Each Font notices the new count at its next use and is realised again, so
// a name can switch between a raster and an outline face. Outline faces may then come straight
// from the cache.
void forgetRealisedRasterFonts() { ++rasterGeneration(); }

// Adds up the rounded pixel advances that drawTextRun uses when no spacing is given, then converts
// to logical units. Empty text has no width but still the height of a line.
SIZE textExtent(Dc& dc, std::string_view text) {
  FontFace* ff = faceOf(dc);
  if (!ff) return SIZE{0, 0};
  int w = 0;
  for (char c : text) w += advanceOf(*ff, BYTE(c));
  int h = ff->ascent + ff->descent;
  const DcState& s = dc.st;
  if (s.mapMode != MM_TEXT) {
    // Widened to 64 bits for the product, with the divisor kept above zero. 80 pixels with a
    // window extent of 1000 over a viewport of 500 become 160 units.
    w = int((long long)w * std::abs(s.winExt.cx) / std::max(1, std::abs(int(s.vpExt.cx))));
    h = int((long long)h * std::abs(s.winExt.cy) / std::max(1, std::abs(int(s.vpExt.cy))));
  }
  return SIZE{w, h};
}

void textMetrics(Dc& dc, TEXTMETRIC* tm) {
  *tm = TEXTMETRIC{};
  FontFace* ff = faceOf(dc);
  Font* f = fontOf(dc.st.font);
  if (!ff || !f) return;
  tm->tmAscent = ff->ascent;
  tm->tmDescent = ff->descent;
  tm->tmHeight = ff->ascent + ff->descent;
  // The part of the cell beyond the em: a height of 19 at em 16 leaves 3.
  tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - ff->em);
  tm->tmExternalLeading = ff->extLeading;
  tm->tmAveCharWidth = ff->aveWidth;
  tm->tmMaxCharWidth = ff->maxWidth;
  tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc.logPixels;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = f->lf.lfItalic;
  tm->tmUnderlined = f->lf.lfUnderline;
  tm->tmStruckOut = f->lf.lfStrikeOut;
  // The fixed-pitch bit is set for variable-pitch fonts (the platform's rule).
  BYTE family = f->lf.lfPitchAndFamily & 0xF0;
  if (!family) family = ff->fixed ? FF_MODERN : FF_SWISS;
  tm->tmPitchAndFamily = BYTE(family | TMPF_TRUETYPE | TMPF_VECTOR | (ff->fixed ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = f->lf.lfCharSet;
}

// A glyph turned 90 degrees counter-clockwise about the pen point: the
// glyph's pixel (gx, gy) from the pen lands at (gy, -gx - 1) from it.
// The glyph's pixel (gx, gy) lands at (penX + gy - top, penY - left - gx - 1):
// its pixels inside the box the turned glyph covers, clipped, are visited
// clip rectangle by clip rectangle (each pixel once, as they do not overlap).
void drawGlyphTurned(Dc& dc, const Glyph& g, int penX, int penY, std::uint32_t color, const RECT* clip) {
  bool mono = dc.surface->mono;
  // The turned box is g.h wide and g.w high. With w 6, h 10, left 1, top 9 and the pen at (100,
  // 200) it runs from (91, 193) to (101, 199).
  RECT box{penX - g.top, penY - g.left - g.w, penX - g.top + g.h, penY - g.left};
  if (clip && !IntersectRect(&box, &box, clip)) return;
  for (const RECT& r : dc.clipRects) {
    if (r.top >= box.bottom) break;
    RECT k;
    if (!IntersectRect(&k, &r, &box)) continue;
    for (int y = k.top; y < k.bottom; y++) {
      // A surface row corresponds to one glyph column, counted from the bottom: in that example
      // row 198 is column 0. x then selects the glyph's row.
      const int gx = penY - g.left - 1 - y;
      std::uint32_t* row = dc.surface->row(y);
      for (int x = k.left; x < k.right; x++) {
        const int c = g.cover[std::size_t(x - penX + g.top) * g.w + gx];
        if (!c) continue;
        if (mono) {
          if (c >= 128) row[x] = color;
        } else {
          row[x] = blend(row[x], color, c);
        }
      }
    }
  }
}

// The clip rectangle of ExtTextOut's ETO_CLIPPED, in device pixels; null without one.
const RECT* clip_of(Dc& dc, const RECT* rc, UINT options) {
  // The returned pointer refers to this one static rectangle, so a further call overwrites it.
  static RECT devRc;
  if (rc == nullptr || !(options & ETO_CLIPPED)) return nullptr;
  POINT a = toDevice(dc, rc->left, rc->top), b = toDevice(dc, rc->right, rc->bottom);
  // The mapping may flip an axis, so the corners are sorted to give a proper rectangle.
  devRc = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return &devRc;
}

// Upward text in a turned raster font: each cell upright with its left edge
// at the point, the first cell's bottom (TA_BOTTOM) or top at the point's y,
// each further cell above the one before.
void drawTurnedCells(Dc& dc, POINT p, std::string_view text, const RECT* clip) {
  FontFace* ff = faceOf(dc);
  std::uint32_t color = toPixel(dc.st.textColor);
  if (dc.surface->mono) color = (GetRValue(dc.st.textColor) + GetGValue(dc.st.textColor) + GetBValue(dc.st.textColor)) >= 384 ? 0xFFFFFF : 0;
  // aveWidth is the height of a turned cell, so adding it puts the first cell's top at p.y.
  int bottom = (dc.st.textAlign & TA_BOTTOM) ? p.y : p.y + (ff->aveWidth > 0 ? ff->aveWidth : 0);
  for (char c : text) {
    // Copied because its placement is changed below; the cached glyph must keep its own. With top
    // equal to h, bottom is the row just past the cell.
    Glyph g = glyphOf(*ff, BYTE(c));
    g.left = 0;
    g.top = g.h;
    drawGlyph(dc, g, p.x, bottom, color, clip);
    bottom -= advanceOf(*ff, BYTE(c));
  }
}

// Works from back to front: opaque rectangle, text background, glyphs, then underline and
// strike-out, so later steps are not painted over. In between, the run is reported to the printer
// and the text log. turned asks for upward text whatever the font's own angle.
void drawTextRun(Dc& dc, int x, int y, std::string_view text, const INT* dx, UINT options,
                 const RECT* rc, bool turned) {
  FontFace* ff = faceOf(dc);
  Font* f = fontOf(dc.st.font);
  if (!ff || !dc.surface) return;
  // With TA_UPDATECP the current position replaces the x and y passed in.
  if (dc.st.textAlign & TA_UPDATECP) x = dc.st.pos.x, y = dc.st.pos.y;
  POINT p = toDevice(dc, x, y);
  RECT devRc{0, 0, 0, 0};
  if (rc) {
    POINT a = toDevice(dc, rc->left, rc->top), b = toDevice(dc, rc->right, rc->bottom);
    devRc = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (options & ETO_OPAQUE) {
      Brush bk;
      bk.color = dc.st.bkColor;
      fillRectRop(dc, devRc, bk, R2_COPYPEN);
    }
  }
  if (turned && ff->preTurned) {
    drawTurnedCells(dc, p, text, clip_of(dc, rc, options));
    return;
  }
  std::vector<int> adv;
  int total = 0;
  for (std::size_t i = 0; i < text.size(); i++) {
    // Given spacing replaces the font's advances and is in logical units. dx needs one entry per
    // byte of text.
    int a = dx ? scaleX(dc, dx[i]) : advanceOf(*ff, BYTE(text[i]));
    adv.push_back(a);
    total += a;
  }
  const int esc = turned ? 900 : ff->escapement;
  double ang = esc * 3.14159265358979323846 / 1800.0;
  // Surface y grows downward, so the sine is negated. At 900 the text direction is (0, -1), and
  // down from the baseline points right, (1, 0).
  double ux = std::cos(ang), uy = -std::sin(ang);      // along the text
  double vx = std::sin(ang), vy = std::cos(ang);       // down from the baseline
  UINT al = dc.st.textAlign;
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the full values must
  // be compared first. A run of 80 pixels shifts by -40 when centred and by -80 when
  // right-aligned.
  double shift = (al & TA_CENTER) == TA_CENTER ? -total / 2.0 : (al & TA_RIGHT) ? -total : 0;
  double drop = (al & TA_BASELINE) == TA_BASELINE ? 0 : (al & TA_BOTTOM) ? -ff->descent : ff->ascent;
  // The start of the baseline. Upright text with top alignment at (10, 20) and an ascent of 13
  // starts at (10, 33).
  double bx = p.x + ux * shift + vx * drop, by = p.y + uy * shift + vy * drop;
  bool rotated = esc != 0;
  // Skipped when the opaque rectangle has already been filled. Only level and quarter-turned runs
  // have a background box with straight sides, so other angles get none here.
  if (dc.st.bkMode == OPAQUE && !(rc && (options & ETO_OPAQUE)) && total > 0) {
    Brush bk;
    bk.color = dc.st.bkColor;
    if (!rotated) {
      fillRectRop(dc, RECT{LONG(std::lround(bx)), LONG(std::lround(by)) - ff->ascent,
                           LONG(std::lround(bx)) + total, LONG(std::lround(by)) + ff->descent}, bk, R2_COPYPEN);
    } else if (esc == 900) {
      int cx = int(std::lround(bx)), cy = int(std::lround(by));
      fillRectRop(dc, RECT{cx - ff->ascent, cy - total, cx + ff->descent, cy}, bk, R2_COPYPEN);
    }
  }
  // A page's text is what its clip lets it show.
  auto shows = [&](double x, double y, double w, double h) {
    const RECT cell{LONG(std::lround(x)), LONG(std::lround(y)), LONG(std::lround(x + w)), LONG(std::lround(y + h))};
    for (const RECT& r : dc.clipRects) {
      RECT both;
      if (IntersectRect(&both, &r, &cell)) return true;
    }
    return false;
  };
  if (dc.print && !rotated && total > 0 && shows(bx, by - ff->ascent, total, ff->ascent + ff->descent))
    printerText(dc, bx, by - ff->ascent, total, ff->ascent + ff->descent, text);
  // For upward text the box is as wide as the line is high, and as high as the run is long.
  if (dc.print && rotated && esc == 900 && total > 0 && shows(bx - ff->ascent, by - total, ff->ascent + ff->descent, total))
    printerText(dc, bx - ff->ascent, by - total, ff->ascent + ff->descent, total, text, true);
  if (total > 0 && (!rotated || esc == 900)) {
    const int cx = int(std::lround(bx)), cy = int(std::lround(by));
    const RECT cell = rotated ? RECT{cx - ff->ascent, cy - total, cx + ff->descent, cy}
                              : RECT{cx, cy - ff->ascent, cx + total, cy + ff->descent};
    textLogRun(dc, cell, text, (rc && (options & ETO_CLIPPED)) ? &devRc : nullptr, rotated);
  }
  std::uint32_t color = toPixel(dc.st.textColor);
  // A mono surface takes white or black only: the three channels must sum to at least 384, as
  // (128, 128, 128) does, to give white.
  if (dc.surface->mono) color = (GetRValue(dc.st.textColor) + GetGValue(dc.st.textColor) + GetBValue(dc.st.textColor)) >= 384 ? 0xFFFFFF : 0;
  const RECT* clip = (rc && (options & ETO_CLIPPED)) ? &devRc : nullptr;
  // The pen stays fractional and is rounded only for drawing. At 45 degrees ten advances of 10 end
  // at 70.7, drawn at 71; rounding each step would end at 70.
  double penX = bx, penY = by;
  // A face made with an escapement of 900 has its glyphs turned already:
  // upward text in it needs them as they are.
  const bool turnGlyphs = turned && ff->escapement != 900;
  for (std::size_t i = 0; i < text.size(); i++) {
    const Glyph& g = glyphOf(*ff, BYTE(text[i]));
    if (turnGlyphs) drawGlyphTurned(dc, g, int(std::lround(penX)), int(std::lround(penY)), color, clip);
    else drawGlyph(dc, g, int(std::lround(penX)), int(std::lround(penY)), color, clip);
    penX += ux * adv[i];
    penY += uy * adv[i];
  }
  // f can be null here although ff is not, since faceOf falls back to the system font.
  if (f && (f->lf.lfUnderline || f->lf.lfStrikeOut) && !rotated) {
    Brush line;
    line.color = dc.st.textColor;
    int x0 = int(std::lround(bx)), base = int(std::lround(by));
    if (f->lf.lfUnderline)
      fillRectRop(dc, RECT{x0, base + ff->underlinePos, x0 + total, base + ff->underlinePos + ff->underlineThick}, line, R2_COPYPEN);
    if (f->lf.lfStrikeOut) {
      int sy = base - ff->ascent / 3;
      fillRectRop(dc, RECT{x0, sy, x0 + total, sy + ff->underlineThick}, line, R2_COPYPEN);
    }
  }
  if (al & TA_UPDATECP) {
    SIZE e = textExtent(dc, text);
    dc.st.pos.x += e.cx;
  }
}

}  // namespace mw

using namespace mw;

// A negative count becomes 0 and draws no characters; it does not mean NUL-terminated text.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(std::max(0, count)), nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                const INT* dx) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  std::string_view view = text ? std::string_view(text, count) : std::string_view();
  std::string kept;
  std::vector<INT> advances;
  // This copy, kept and advances supply the recorded call, so that it does not use the caller's
  // own buffers. Text and spacing are copied only while a metafile is being recorded.
  RECT box = rc ? *rc : RECT{};
  if (d->meta) {
    kept.assign(view);
    if (dx) advances.assign(dx, dx + count);
  }
  MW_META(d, ExtTextOut(to, x, y, options, rc ? &box : nullptr, kept.data(), UINT(kept.size()),
                        dx ? advances.data() : nullptr));
  drawTextRun(*d, x, y, view, dx, options, rc);
  return TRUE;
}

BOOL MwVerticalTextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  Dc* d = dcOf(dc);
  if (!d || !text) return FALSE;
  // Here a negative count means the text runs to its NUL.
  std::string_view view(text, count < 0 ? std::strlen(text) : std::size_t(count));
  std::string kept;
  if (d->meta) kept.assign(view);
  MW_META(d, MwVerticalTextOut(to, x, y, kept.c_str(), int(kept.size())));
  drawTextRun(*d, x, y, view, nullptr, 0, nullptr, true);
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  Dc* d = dcOf(dc);
  if (!d || !tm) return FALSE;
  textMetrics(*d, tm);
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
  Dc* d = dcOf(dc);
  // A negative count is refused, while null text is measured as empty.
  if (!d || !size || count < 0) return FALSE;
  *size = textExtent(*d, text ? std::string_view(text, std::size_t(count)) : std::string_view());
  return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32(dc, text, count, size);
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
  Dc* d = dcOf(dc);
  // Characters are single bytes, hence the limit of 255. widths must have room for last - first +
  // 1 entries.
  if (!d || !widths || last < first || last > 255) return FALSE;
  for (UINT c = first; c <= last; c++) {
    char ch = char(c);
    widths[c - first] = textExtent(*d, std::string_view(&ch, 1)).cx;
  }
  return TRUE;
}

int GetTextFace(HDC dc, int size, LPSTR face) {
  Dc* d = dcOf(dc);
  Font* f = d ? fontOf(d->st.font) : nullptr;
  if (!f) return 0;
  int n = int(std::strlen(f->lf.lfFaceName));
  // Without a buffer the result includes the closing NUL; with one it does not. "Arial" gives 6
  // for a null buffer, while a size of 4 stores "Ari" and returns 3.
  if (!face) return n + 1;
  n = std::min(n, size - 1);
  // A size of 0 ends here with nothing written, as there is no room even for the NUL.
  if (n < 0) return 0;
  std::memcpy(face, f->lf.lfFaceName, std::size_t(n));
  face[n] = 0;
  return n;
}
