// The scalable faces the font enumeration offers: the classic face names
// the font mapper resolves to installed outline faces (mw_font.cpp), each
// with the attribute bytes of its logical font.  EnumFontFamilies lists
// them before the raster faces of the added font resource files.

#include <strings.h>

#include <cstdio>

#include "mw/mw_gdi.h"
#include "mw/mw_gdi_internal.h"

namespace mw {

namespace {

struct ScalableFace {
  const char* name;
  BYTE charSet;
  BYTE pitchAndFamily;
};

// At most 39 entries: the editors list no more faces than that.
constexpr ScalableFace kScalableFaces[] = {
    {"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Courier", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Helvetica", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Lucida Console", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Symbol", SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE},
    {"Times", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Times New Roman", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
};
static_assert(sizeof kScalableFaces / sizeof kScalableFaces[0] <= 39);

// The metrics reported with a face: its nominal 16-pixel size.
TEXTMETRIC nominalMetrics(const ScalableFace& face) {
  TEXTMETRIC tm{};
  const bool fixed = (face.pitchAndFamily & 3) == FIXED_PITCH;
  tm.tmHeight = 16;
  tm.tmAscent = 13;
  tm.tmDescent = 3;
  tm.tmAveCharWidth = fixed ? 10 : 7;
  tm.tmMaxCharWidth = fixed ? 10 : 15;
  tm.tmWeight = FW_NORMAL;
  tm.tmFirstChar = 32;
  tm.tmLastChar = 255;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  // The fixed-pitch bit is set for variable-pitch faces (the platform's rule).
  tm.tmPitchAndFamily = BYTE((face.pitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = face.charSet;
  return tm;
}

}  // namespace

int enumScalableFaces(LPCSTR family, FONTENUMPROC proc, LPARAM data) {
  for (const ScalableFace& face : kScalableFaces) {
    if (family != nullptr && strcasecmp(family, face.name) != 0) continue;
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = face.charSet;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = face.pitchAndFamily;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.name);
    const TEXTMETRIC tm = nominalMetrics(face);
    if (proc(&lf, &tm, TRUETYPE_FONTTYPE, data) == 0) return 0;
  }
  return 1;
}

}  // namespace mw
