// Fonts and text styles: the built-in face "Ovanti" (bitmap faces of
// fontres.fon, one per text zoom level, font number and direction, made
// once at start), the display's scalable faces, the style strings
// ("face,size") that name a text's font, the Font and Text Size menus and
// toolbar boxes, and a ten-slot cache of the scalable fonts drawn with.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "gedw/dsp/gedd_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_path.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "tlmw/tlm.h"

namespace {

// The tables below have one row per text zoom level, indexed by level minus GED_ZOOM_TEXT, so
// callers pass a level through ged_d_text_level before using it.
constexpr int kTextLevels = 4;  // zoom levels 10 to 13
constexpr int kFonts = 4;
constexpr int kCacheSlots = 10;
constexpr int kFaceNameSize = 32;
constexpr int kToolbarFaceBox = 10;
constexpr int kToolbarSizeBox = 11;

// Numerator and denominator of the text scale at each level: half size at 10, two thirds at 11,
// full size at 12, double at 13.
const int scale_table[kTextLevels][2] = {{1, 2}, {2, 3}, {1, 1}, {2, 1}};
// Unscaled cell of each built-in font number. Entry 3 repeats entry 1, so masking a font number
// with 3 always lands on a usable cell.
const ged_size font_size[kFonts] = {{8, 7}, {10, 10}, {12, 12}, {10, 10}};
// The position in this list is the built-in font number: "7" is 0, "10" is 1, "12" is 2.
const char* const ovanti_font_sizes[] = {"7", "10", "12", nullptr};
// The position in this list is also the menu offset: item GED_CMD_FIRST_SIZE_ITEM + i shows entry
// i. The 23 sizes match ids 16768 to 16790 exactly, so a size added or removed here must move
// GED_CMD_LAST_SIZE_ITEM too.
const char* const truetype_font_sizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17",
                                           "18", "19", "20", "21", "22", "23", "24", "36", "48", "72", "96", nullptr};

const char* const font_name[kTextLevels][kFonts] = {
    {"fntminh", "fntmidh", "fntmaxh", "fntmidh"},
    {"fntmint", "fntmidt", "fntmaxt", "fntmidt"},
    {"fntmini", "fntmidi", "fntmaxi", "fntmidi"},
    {"fntminx", "fntmidx", "fntmaxx", "fntmidx"},
};

// These four tables own their fonts from ged_d_text_init to ged_d_text_end; the getters lend the
// handles out, so a caller must not delete them.
HFONT font_handle[kTextLevels][kFonts];
HFONT ver_font_handle[kTextLevels][kFonts];
HFONT pfont_handle[kFonts];
HFONT ver_pfont_handle[kFonts];
// Both values hold the display's pixels per inch: this one is read once in ged_d_text_init,
// dsp_pixelsy at each enumeration of the faces. build_cached_font multiplies by one and divides by
// the other.
int ged_y_metric = 96;
int dsp_pixelsy = 96;

// One listed face: its name and five bytes of its logical font.
struct fontface_entry {
  char name[kFaceNameSize];
  BYTE char_set, out_precision, clip_precision, quality, pitch_and_family;
};
// 32 bytes of name and five single bytes, without padding.
static_assert(sizeof(fontface_entry) == 37);

fontface_entry* avail_fontfaces = nullptr;
int n_avail_fontfaces = 0;
// Pointers into the names of avail_fontfaces, not copies: they are valid only while that array
// stays where it is, so it must be sorted again after any change. Null when no face is listed or
// the allocation failed.
char** sorted_fontfaces = nullptr;

// One cached font with the four values that identify it. A null handle marks the slot as empty,
// whatever the other fields hold.
struct cache_slot {
  char style[GED_FONT_STRING_SIZE];
  int orientation;
  int level;
  HFONT handle;
  int kind;
};
cache_slot ged_select_font[kCacheSlots];
// The slot used last, where the next search starts.
int last_slot = 0;

LOGFONT screen_template() {
  LOGFONT lf{};
  lf.lfWeight = 400;
  lf.lfCharSet = 0;
  lf.lfQuality = 2;
  lf.lfPitchAndFamily = 0x31;
  ge_strncpy(lf.lfFaceName, "Courier", sizeof lf.lfFaceName);
  return lf;
}

LOGFONT printer_template() {
  LOGFONT lf{};
  lf.lfWeight = 400;
  lf.lfCharSet = 255;
  lf.lfQuality = 2;
  lf.lfPitchAndFamily = 0x32;
  ge_strncpy(lf.lfFaceName, "Modern", sizeof lf.lfFaceName);
  return lf;
}

// Takes the template by value, so the changes stay local and one template can serve many fonts.
// The escapement is in tenths of a degree: 900 draws upward.
HFONT make_font(LOGFONT lf, int height, int width, int escapement, const char* face) {
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  ge_strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName);
  return CreateFontIndirect(&lf);
}

int display_pixels_y() {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const int pixels = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) DeleteDC(dc);
  return pixels > 0 ? pixels : 96;
}

// Enumeration callback: returning 1 continues and 0 stops. Once GED_MAX_FONTFACES faces are held,
// the rest are passed over without being stored.
int save_avail_fontface(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM) {
  if (n_avail_fontfaces >= GED_MAX_FONTFACES) return 1;
  // Growing may move the array, which would leave sorted_fontfaces dangling; that is why the list
  // is forgotten before filling and sorted only afterwards.
  void* grown = ge_realloc(avail_fontfaces, sizeof(fontface_entry) * static_cast<std::size_t>(n_avail_fontfaces + 1));
  if (grown == nullptr) return 0;
  avail_fontfaces = static_cast<fontface_entry*>(grown);
  fontface_entry& e = avail_fontfaces[n_avail_fontfaces];
  e.char_set = lf->lfCharSet;
  e.out_precision = lf->lfOutPrecision;
  e.clip_precision = lf->lfClipPrecision;
  e.quality = lf->lfQuality;
  e.pitch_and_family = lf->lfPitchAndFamily;
  ge_strncpy(e.name, lf->lfFaceName, kFaceNameSize);
  ++n_avail_fontfaces;
  return 1;
}

// Face names that also find a listed face of another name (compared
// without case): a machine without Arial offers its Helvetica for it.
struct face_alias {
  const char* face;
  const char* listed;
};
constexpr face_alias kFaceAliases[] = {{"arial", "helvetica"}};

// The alias works one way: "arial" finds a listed Helvetica, but "helvetica" does not find a
// listed Arial.
bool face_matches(const char* listed, const char* face) {
  if (strcasecmp(listed, face) == 0) return true;
  for (const face_alias& a : kFaceAliases)
    if (strcasecmp(face, a.face) == 0 && strcasecmp(listed, a.listed) == 0) return true;
  return false;
}

// The first listed face, in enumeration order, that the name finds.
const fontface_entry* find_face(const char* face) {
  for (int i = 0; i < n_avail_fontfaces; ++i)
    if (face_matches(avail_fontfaces[i].name, face)) return &avail_fontfaces[i];
  return nullptr;
}

// Both lists go together because the sorted one points into the other. Names handed out earlier by
// the face getters become invalid here.
void forget_fontfaces() {
  ge_free_alloc_ptr(&sorted_fontfaces);
  ge_free_alloc_ptr(&avail_fontfaces);
  n_avail_fontfaces = 0;
}

// The sorted list of the faces listed.
void sort_fontfaces() {
  if (n_avail_fontfaces == 0) return;
  sorted_fontfaces = static_cast<char**>(ge_realloc(nullptr, sizeof(char*) * static_cast<std::size_t>(n_avail_fontfaces)));
  if (sorted_fontfaces == nullptr) return;
  for (int i = 0; i < n_avail_fontfaces; ++i) sorted_fontfaces[i] = avail_fontfaces[i].name;
  ge_lexsort(sorted_fontfaces, n_avail_fontfaces);
}

// Makes the font for a "face,size" style. A face that is not listed keeps the template's character
// set, quality and pitch, and the choice of a substitute is left to the system.
HFONT build_cached_font(const char* style, int orientation, int level, int kind) {
  LOGFONT lf = kind == GED_DSP_PRINTER ? printer_template() : screen_template();
  // The printer template's character set 255 (OEM) is meant for the built-in printer font;
  // scalable faces start from 0 (ANSI) and then take the listed face's own value.
  if (kind == GED_DSP_PRINTER) lf.lfCharSet = 0;
  char face[kFaceNameSize] = "";
  const char* comma = std::strchr(style, ',');
  const std::size_t face_length = comma != nullptr ? static_cast<std::size_t>(comma - style) : std::strlen(style);
  // At most 31 characters are copied into the zeroed buffer, so the name stays terminated however
  // long the style is.
  std::memcpy(face, style, std::min<std::size_t>(face_length, kFaceNameSize - 1));
  if (const fontface_entry* e = find_face(face)) {
    lf.lfCharSet = e->char_set;
    lf.lfOutPrecision = e->out_precision;
    lf.lfClipPrecision = e->clip_precision;
    lf.lfQuality = e->quality;
    lf.lfPitchAndFamily = e->pitch_and_family;
  }
  // A style without a comma means 10 points, the same default that ged_d_text_convert_font
  // reports.
  const int points = comma != nullptr ? std::atoi(comma + 1) : 10;
  int n = 1, d = 1;
  ged_d_text_scale(level, &n, &d);
  // Points to pixels, rounded, then scaled for the zoom level. With 96 pixels per inch, 12 points
  // give (12 * 96 + 36) / 72 = 16, and level 10 makes that (16 * 1 + 1) / 2 = 8.
  int p = (points * dsp_pixelsy + 36) / 72;
  p = (p * n + d / 2) / d;
  // Brings the height back to a base of 96 pixels per inch, so that text keeps its size in drawing
  // units on other displays. At 120 pixels per inch, 12 points give 20 pixels, and (20 * 96 + 60)
  // / 120 is 16 again.
  if (ged_y_metric != 96) p = (p * 96 + ged_y_metric / 2) / ged_y_metric;
  // A negative height asks for the character height without internal leading; width 0 lets the
  // system pick the width that suits it.
  return make_font(lf, -p, 0, orientation == 1 ? 900 : 0, face);
}

}  // namespace

// The level may be any zoom level up to GED_ZOOM_LARGEST; those below GED_ZOOM_TEXT get the 1:1
// scale of level 12.
void ged_d_text_scale(int level, int* n, int* d) {
  const int i = ged_d_text_level(level) - GED_ZOOM_TEXT;
  *n = scale_table[i][0];
  *d = scale_table[i][1];
}

// Levels below 10 have no font row of their own and use that of level 12, which keeps table
// indexes from going negative. Levels above 13 are not caught.
int ged_d_text_level(int zoom_level) { return zoom_level < GED_ZOOM_TEXT ? GED_ZOOM_NORMAL : zoom_level; }

// The mask also takes in the 5 that ged_d_text_get_df_font_size returns for an unknown size: 5 & 3
// is 1, the 10 size.
ged_size ged_d_text_font_cell(int font) { return font_size[font & 3]; }

LOGFONT* ged_d_text_init_log_font(LOGFONT* lf) {
  *lf = screen_template();
  return lf;
}

LOGFONT* ged_d_text_init_prt_log_font(LOGFONT* lf) {
  *lf = printer_template();
  return lf;
}

// The font resource has to be added before the handles are made, or the system would substitute
// other faces for the names in font_name.
void ged_d_text_init() {
  ged_y_metric = display_pixels_y();
  // The font file beside the program; by its bare name when there is none.
  char path[GE_PATH_SIZE] = "";
  ge_get_exe_path(path, "fontres.fon", nullptr);
  if (path[0] == '\0' || AddFontResourceA(path) == 0) AddFontResourceA("fontres.fon");
  const LOGFONT screen = screen_template();
  for (int level = 0; level < kTextLevels; ++level) {
    const int n = scale_table[level][0], d = scale_table[level][1];
    for (int j = 0; j < kFonts; ++j) {
      const ged_size cell = font_size[j];
      // On screen, vertical text has its own bitmap face, named with a trailing "r", so it is made
      // with escapement 0 and with the cell's width and height exchanged.
      const std::string vertical = std::string(font_name[level][j]) + "r";
      // The division truncates: a cell side of 10 at level 11 becomes 10 * 2 / 3 = 6 pixels.
      font_handle[level][j] = make_font(screen, cell.height * n / d, cell.width * n / d, 0, font_name[level][j]);
      ver_font_handle[level][j] = make_font(screen, cell.width * n / d, cell.height * n / d, 0, vertical.c_str());
    }
  }
  const LOGFONT printer = printer_template();
  for (int j = 0; j < kFonts; ++j) {
    const ged_size cell = font_size[j];
    // Printer fonts do not depend on the zoom level, so there is one per font number; a cell side
    // of 10 gives (10 - 1) * 2 = 18.
    pfont_handle[j] = make_font(printer, (cell.height - 1) * 2, (cell.width - 1) * 2, 0, "Modern");
    ver_pfont_handle[j] = make_font(printer, (cell.width - 1) * 2, (cell.height - 1) * 2, 900, "Modern");
  }
  ged_d_text_init_avail_fontfaces();
}

// Handles are set to null and cache slots cleared after deletion, so a second call deletes nothing
// twice and ged_d_text_init can run again.
void ged_d_text_end() {
  for (int level = 0; level < kTextLevels; ++level)
    for (int j = 0; j < kFonts; ++j) {
      if (font_handle[level][j] != nullptr) DeleteObject(font_handle[level][j]);
      if (ver_font_handle[level][j] != nullptr) DeleteObject(ver_font_handle[level][j]);
      font_handle[level][j] = ver_font_handle[level][j] = nullptr;
    }
  for (int j = 0; j < kFonts; ++j) {
    if (pfont_handle[j] != nullptr) DeleteObject(pfont_handle[j]);
    if (ver_pfont_handle[j] != nullptr) DeleteObject(ver_pfont_handle[j]);
    pfont_handle[j] = ver_pfont_handle[j] = nullptr;
  }
  for (cache_slot& s : ged_select_font) {
    if (s.handle != nullptr) DeleteObject(s.handle);
    s = cache_slot{};
  }
  last_slot = 0;
  forget_fontfaces();
}

// Builds the list anew from the display. The sort comes last, when the array no longer moves.
void ged_d_text_init_avail_fontfaces() {
  forget_fontfaces();
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EnumFontFamiliesA(dc, nullptr, save_avail_fontface, 0);
  dsp_pixelsy = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dsp_pixelsy <= 0) dsp_pixelsy = 96;
  if (dc != nullptr) DeleteDC(dc);
  sort_fontfaces();
}

// Fills the list from given logical fonts instead of the display, through the same callback and so
// with the same limit of faces; dsp_pixelsy is left as it was.
void ged_d_text_load_fontfaces(const LOGFONT* faces, int count) {
  forget_fontfaces();
  for (int i = 0; i < count; ++i) save_avail_fontface(&faces[i], nullptr, TRUETYPE_FONTTYPE, 0);
  sort_fontfaces();
}

int ged_d_text_get_face_count() { return n_avail_fontfaces; }
const char* ged_d_text_get_face(int index) {
  return index >= 0 && index < n_avail_fontfaces ? avail_fontfaces[index].name : nullptr;
}
const char* ged_d_text_get_sorted_face(int index) {
  return sorted_fontfaces != nullptr && index >= 0 && index < n_avail_fontfaces ? sorted_fontfaces[index] : nullptr;
}

HFONT ged_d_text_get_fixed_font(int level, int font, int vertical) {
  const int i = ged_d_text_level(level) - GED_ZOOM_TEXT;
  return vertical != 0 ? ver_font_handle[i][font & 3] : font_handle[i][font & 3];
}

HFONT ged_d_text_get_printer_font(int font, int vertical) {
  return vertical != 0 ? ver_pfont_handle[font & 3] : pfont_handle[font & 3];
}

// --- Conversions -----------------------------------------------------------------------------------

const char* ged_d_text_get_font_facename(const char* face) {
  if (face == nullptr || face[0] == '\0') return nullptr;
  if (std::strcmp(face, GED_BUILTIN_FACE) == 0) return GED_BUILTIN_FACE;
  const fontface_entry* e = find_face(face);
  return e != nullptr ? e->name : nullptr;
}

// The match is on the text, not the number: "12" is found, "012" is not. The result points into a
// static list, so it may be kept; a size such as "11" is valid for a scalable face but gives null
// for the built-in one.
const char* ged_d_text_get_font_size(const char* face, const char* size) {
  if (face == nullptr || size == nullptr || size[0] == '\0') return nullptr;
  const char* const* list = strcasecmp(face, GED_BUILTIN_FACE) == 0 ? ovanti_font_sizes : truetype_font_sizes;
  for (int i = 0; list[i] != nullptr; ++i)
    if (strcasecmp(list[i], size) == 0) return list[i];
  return nullptr;
}

int ged_d_text_get_df_font_size(const char* size) {
  if (size == nullptr) return 5;
  for (int i = 0; ovanti_font_sizes[i] != nullptr; ++i)
    if (strcasecmp(ovanti_font_sizes[i], size) == 0) return i;
  return 5;
}

const char* ged_d_text_get_df_font_size_str(int font) {
  return font >= 0 && font <= 2 ? ovanti_font_sizes[font] : "10";
}

// The built-in face is represented by an empty style plus a font number, any other by its style
// and 0: ("Ovanti", "12") gives "" and 2, ("Arial", "12") gives "Arial,12" and 0. The buffer must
// hold GED_FONT_STRING_SIZE bytes; longer styles are cut.
int ged_d_text_conv_font_string(const char* face, const char* size, char* buffer) {
  if (face != nullptr && strcasecmp(face, GED_BUILTIN_FACE) == 0) {
    if (buffer != nullptr) buffer[0] = '\0';
    return ged_d_text_get_df_font_size(size);
  }
  if (buffer != nullptr)
    std::snprintf(buffer, GED_FONT_STRING_SIZE, "%s,%s", face != nullptr ? face : "", size != nullptr ? size : "");
  return 0;
}

// The reverse of ged_d_text_conv_font_string. The font number counts only when the style is empty;
// a missing face becomes the built-in one and a missing size "10".
void ged_d_text_convert_font(const char* style, int font, char* face, char* size) {
  if (style == nullptr || style[0] == '\0') {
    if (face != nullptr) ge_strncpy(face, GED_BUILTIN_FACE, GED_FONT_STRING_SIZE);
    if (size != nullptr) ge_strncpy(size, ged_d_text_get_df_font_size_str(font), GED_FONT_STRING_SIZE);
    return;
  }
  // Works on a copy because the commas are overwritten with terminators. Anything after a second
  // comma is dropped: "Arial,12,x" gives "Arial" and "12".
  char copy[GED_FONT_STRING_SIZE];
  ge_strncpy(copy, style, sizeof copy);
  char* second = std::strchr(copy, ',');
  char* third = nullptr;
  if (second != nullptr) {
    *second++ = '\0';
    third = std::strchr(second, ',');
    if (third != nullptr) *third = '\0';
  }
  if (face != nullptr) ge_strncpy(face, copy[0] != '\0' ? copy : GED_BUILTIN_FACE, GED_FONT_STRING_SIZE);
  if (size != nullptr) ge_strncpy(size, second != nullptr && second[0] != '\0' ? second : "10", GED_FONT_STRING_SIZE);
}

// --- The font cache ------------------------------------------------------------------------------

HFONT ged_d_text_get_select_font(const char* style, int orientation, int level, int kind) {
  // Done before the comparison, so that levels 0 to 9 share the entries of level 12 instead of
  // filling slots with equal fonts.
  level = ged_d_text_level(level);
  if (style == nullptr || style[0] == '\0') return nullptr;
  int free_slot = -1;
  for (int k = 0; k < kCacheSlots; ++k) {
    // The search starts at the slot used last, so a run of texts in one style hits at the first
    // step.
    const int i = (last_slot + k) % kCacheSlots;
    cache_slot& s = ged_select_font[i];
    if (s.handle == nullptr) {
      if (free_slot < 0) free_slot = i;
      continue;
    }
    if (strcasecmp(s.style, style) == 0 && s.orientation == orientation && s.level == level && s.kind == kind) {
      last_slot = i;
      return s.handle;
    }
  }
  // With no empty slot, the one after the last used is replaced, wrapping from 9 to 0; the font
  // returned most recently therefore survives the next miss.
  const int i = free_slot >= 0 ? free_slot : (last_slot + 1) % kCacheSlots;
  last_slot = i;
  cache_slot& s = ged_select_font[i];
  if (s.handle != nullptr) DeleteObject(s.handle);
  ge_strncpy(s.style, style, sizeof s.style);
  s.orientation = orientation;
  s.level = level;
  s.kind = kind;
  // If the font cannot be made, the null handle leaves the slot counted as empty and the next call
  // tries again.
  s.handle = build_cached_font(s.style, orientation, level, kind);
  return s.handle;
}

// --- Menus and the toolbar ---------------------------------------------------------------------------

void ged_d_text_update_font_menu(HMENU menu) {
  for (int i = 0; i < n_avail_fontfaces && sorted_fontfaces != nullptr; ++i)
    AppendMenu(menu, MF_STRING, GED_CMD_BUILTIN_FACE_ITEM + 1 + static_cast<UINT>(i), sorted_fontfaces[i]);
}

void ged_d_text_check_font_menu(HMENU menu, const char* face) {
  const bool builtin = face != nullptr && strcasecmp(face, GED_BUILTIN_FACE) == 0;
  // Lets at most one item be checked: once the built-in face or a listed one has matched, later
  // items are unchecked.
  bool checked = builtin;
  CheckMenuItem(menu, GED_CMD_BUILTIN_FACE_ITEM, MF_BYCOMMAND | (builtin ? MF_CHECKED : MF_UNCHECKED));
  for (int i = 0; i < n_avail_fontfaces && sorted_fontfaces != nullptr; ++i) {
    const bool match = !checked && face != nullptr && strcasecmp(sorted_fontfaces[i], face) == 0;
    checked = checked || match;
    CheckMenuItem(menu, GED_CMD_BUILTIN_FACE_ITEM + 1 + static_cast<UINT>(i),
                  MF_BYCOMMAND | (match ? MF_CHECKED : MF_UNCHECKED));
  }
}

// Fits the size menu to the face, removing or restoring items, then checks the current size. An
// empty face counts as built-in only when the builtin flag is set.
ged_dsp_id ged_d_text_check_size_menu(ged_dsp_id d, HMENU menu, const char* face, const char* size, int builtin) {
  const bool ovanti = (face != nullptr && strcasecmp(face, GED_BUILTIN_FACE) == 0) ||
                      ((face == nullptr || face[0] == '\0') && builtin != 0);
  if (ovanti) {
    // Without a size the number is -1, which equals no listed size, so all three items end up
    // unchecked.
    const int number = size != nullptr && size[0] != '\0' ? std::atoi(size) : -1;
    for (UINT id = GED_CMD_FIRST_SIZE_ITEM; id <= GED_CMD_LAST_SIZE_ITEM; ++id)
      if (id != 16769 && id != 16772 && id != 16774) DeleteMenu(menu, id, MF_BYCOMMAND);
    // These ids are offsets 1, 4 and 6 of the scalable sizes: "7", "10" and "12", the sizes of the
    // built-in face.
    for (UINT id : {16769u, 16772u, 16774u}) {
      const int value = std::atoi(truetype_font_sizes[id - GED_CMD_FIRST_SIZE_ITEM]);
      CheckMenuItem(menu, id, MF_BYCOMMAND | (value == number ? MF_CHECKED : MF_UNCHECKED));
    }
    return d;
  }
  auto check = [&](UINT id) {
    const char* text = truetype_font_sizes[id - GED_CMD_FIRST_SIZE_ITEM];
    const bool on = size != nullptr && std::strcmp(text, size) == 0;
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  // GetMenuState gives -1 for an item that is not there. The last size goes back first, at the end
  // of the menu, because each other item is inserted before its successor.
  if (GetMenuState(menu, GED_CMD_LAST_SIZE_ITEM, MF_BYCOMMAND) == UINT(-1))
    InsertMenu(menu, UINT(-1), MF_BYPOSITION | MF_STRING, GED_CMD_LAST_SIZE_ITEM, "96");
  check(GED_CMD_LAST_SIZE_ITEM);
  // Running downward guarantees that item id + 1 exists. After the built-in face left only 7, 10
  // and 12, 72 goes before 96, and so on down to 6 before 7.
  for (UINT id = GED_CMD_LAST_SIZE_ITEM - 1; id >= GED_CMD_FIRST_SIZE_ITEM; --id) {
    if (GetMenuState(menu, id, MF_BYCOMMAND) == UINT(-1))
      InsertMenu(menu, id + 1, MF_BYCOMMAND | MF_STRING, id, truetype_font_sizes[id - GED_CMD_FIRST_SIZE_ITEM]);
    check(id);
  }
  return d;
}

// Translates a menu choice back to a face: 16800 is the built-in one, 16801 sorted face 0. Ids
// outside the listed faces give null.
const char* ged_d_text_font_item_to_str(UINT id) {
  if (id == GED_CMD_BUILTIN_FACE_ITEM) return GED_BUILTIN_FACE;
  if (id > GED_CMD_BUILTIN_FACE_ITEM && static_cast<int>(id - GED_CMD_BUILTIN_FACE_ITEM - 1) < n_avail_fontfaces)
    return ged_d_text_get_sorted_face(static_cast<int>(id - GED_CMD_BUILTIN_FACE_ITEM - 1));
  return nullptr;
}

const char* ged_d_text_size_item_to_str(ged_dsp_id d, UINT id) {
  // The range check must precede the lookup, since the id becomes the table index directly.
  ged_d_must(d, id >= GED_CMD_FIRST_SIZE_ITEM && id <= GED_CMD_LAST_SIZE_ITEM, "ged_d_text_size_item_to_str");
  return truetype_font_sizes[id - GED_CMD_FIRST_SIZE_ITEM];
}

int ged_d_text_update_tb_font_sizes(int module_id, int builtin, const char* size) {
  const auto module = static_cast<std::uint16_t>(module_id);
  tlm_api_clear_cbox(module, kToolbarSizeBox);
  const char* const* list = builtin != 0 ? ovanti_font_sizes : truetype_font_sizes;
  for (int i = 0; list[i] != nullptr; ++i) tlm_api_add_cbox_string(module, kToolbarSizeBox, list[i]);
  // The default is set after the strings have been added, so that it can refer to one of them.
  if (size != nullptr) tlm_api_set_cbox_default_string(module, kToolbarSizeBox, size);
  return module_id;
}

// The toolbar receives the faces in enumeration order, unlike the menu, so a position in this box
// is not a sorted index.
int ged_d_text_update_tb_fontfaces(int module_id) {
  for (int i = 0; i < n_avail_fontfaces; ++i)
    tlm_api_add_cbox_string(static_cast<std::uint16_t>(module_id), kToolbarFaceBox, avail_fontfaces[i].name);
  return module_id;
}
