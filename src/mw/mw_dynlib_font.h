// Calls of FreeType and fontconfig (the layer's text) go through
// forwarders that open the library on first use (mw_dynlib.h).  Include
// after the library's own headers.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include "mw/mw_dynlib.h"

// Routes the FreeType and fontconfig calls through forwarders, in two groups that each name their
// own library: the first FT_ call opens FreeType alone, the first Fc call fontconfig alone. Within
// a group the forwarders come before the defines, because each takes its type from the library's
// real declaration; the defines of the first group do not disturb the second, as the two share no
// names. The defines are plain macros and rename these words in all code below the include,
// whatever the scope. A function listed under the wrong library would compile, but symbol() would
// look for it there.
MW_DYN_FORWARD(Freetype, FT_Done_Face)
MW_DYN_FORWARD(Freetype, FT_Get_Char_Index)
MW_DYN_FORWARD(Freetype, FT_Init_FreeType)
MW_DYN_FORWARD(Freetype, FT_Load_Glyph)
MW_DYN_FORWARD(Freetype, FT_New_Face)
MW_DYN_FORWARD(Freetype, FT_Render_Glyph)
MW_DYN_FORWARD(Freetype, FT_Set_Pixel_Sizes)
MW_DYN_FORWARD(Freetype, FT_Set_Transform)

#define FT_Done_Face mw_dyn_FT_Done_Face
#define FT_Get_Char_Index mw_dyn_FT_Get_Char_Index
#define FT_Init_FreeType mw_dyn_FT_Init_FreeType
#define FT_Load_Glyph mw_dyn_FT_Load_Glyph
#define FT_New_Face mw_dyn_FT_New_Face
#define FT_Render_Glyph mw_dyn_FT_Render_Glyph
#define FT_Set_Pixel_Sizes mw_dyn_FT_Set_Pixel_Sizes
#define FT_Set_Transform mw_dyn_FT_Set_Transform

MW_DYN_FORWARD(Fontconfig, FcConfigSubstitute)
MW_DYN_FORWARD(Fontconfig, FcDefaultSubstitute)
MW_DYN_FORWARD(Fontconfig, FcFini)
MW_DYN_FORWARD(Fontconfig, FcFontMatch)
MW_DYN_FORWARD(Fontconfig, FcInit)
MW_DYN_FORWARD(Fontconfig, FcPatternAddInteger)
MW_DYN_FORWARD(Fontconfig, FcPatternAddString)
MW_DYN_FORWARD(Fontconfig, FcPatternCreate)
MW_DYN_FORWARD(Fontconfig, FcPatternDestroy)
MW_DYN_FORWARD(Fontconfig, FcPatternGetInteger)
MW_DYN_FORWARD(Fontconfig, FcPatternGetString)

#define FcConfigSubstitute mw_dyn_FcConfigSubstitute
#define FcDefaultSubstitute mw_dyn_FcDefaultSubstitute
#define FcFini mw_dyn_FcFini
#define FcFontMatch mw_dyn_FcFontMatch
#define FcInit mw_dyn_FcInit
#define FcPatternAddInteger mw_dyn_FcPatternAddInteger
#define FcPatternAddString mw_dyn_FcPatternAddString
#define FcPatternCreate mw_dyn_FcPatternCreate
#define FcPatternDestroy mw_dyn_FcPatternDestroy
#define FcPatternGetInteger mw_dyn_FcPatternGetInteger
#define FcPatternGetString mw_dyn_FcPatternGetString
