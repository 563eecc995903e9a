// The display's drawing resources: the screen and printer fonts of the six
// font entries (the screen faces come from the font resource file added at
// module init), the zoom table that picks fonts and bitmaps per level, the
// picture and button bitmaps, and each display instance's pens and brushes.

#include <algorithm>
#include <array>

#include "clrw/clr.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "mw/mw_windows.h"


namespace {

constexpr int kFontEntries = 6;
constexpr int kRows = 5;
constexpr int kColumns = 4;
constexpr int kLooks = 4;
constexpr int kAreaMarquis = 2;

// The font handle is null until hrw_d_font_init fills it, and null again after hrw_d_font_end.
struct font_entry {
  const char* name;
  int width;
  int height;
  HFONT font;
};

// Entry 0 is empty.
font_entry hrw_font_info[kFontEntries + 1] = {
    {"", 0, 0, nullptr},         {"fntmaxi", 12, 12, nullptr}, {"fntmaxi9", 9, 12, nullptr},
    {"fntmidi", 10, 10, nullptr}, {"fntmidi7", 7, 10, nullptr}, {"fntmini6", 6, 7, nullptr},
    {"fntminh", 4, 3, nullptr},
};
font_entry hrw_pfont_info[kFontEntries + 1] = {
    {"", 0, 0, nullptr},         {"Modern", 12, 12, nullptr}, {"Modern", 9, 12, nullptr},
    {"Modern", 10, 10, nullptr}, {"Modern", 7, 10, nullptr},  {"Modern", 6, 7, nullptr},
    {"Modern", 4, 3, nullptr},
};

// Level 2, for example, draws names with font entry 2 (9 by 12), takes its bitmaps from row 2 and
// draws extensions with entry 4 (7 by 10). The same entry numbers index the screen and the printer
// font table, so both must keep the same order.
const hrw_zoom_entry hrw_zoom[HRW_ZOOM_TABLE_LAST + 1] = {
    {0, 0, 0}, {1, 1, 3}, {2, 2, 4}, {4, 3, 5}, {5, 4, 5}, {6, 5, 6},
};

// Sizes per bitmap row, width and height.
constexpr int hrw_pic_bmap_size[kRows + 1][2] = {{0, 0}, {24, 14}, {14, 14}, {12, 12}, {10, 10}, {5, 5}};
constexpr int hrw_button_bmap_size[kRows + 1][2] = {{0, 0}, {16, 16}, {12, 12}, {10, 10}, {8, 8}, {4, 3}};

constexpr char kRowLetter[kRows + 1] = {' ', 'x', 'l', 'm', 's', 't'};
constexpr const char* kColumnName[kColumns + 1] = {"", "gdf", "sym", "tdf", "wdf"};

// Row 0 and column 0 stay null, so rows, columns and looks can be used as indexes from 1 without
// an offset.
HBITMAP hrw_pic_bmap_close[kRows + 1][kColumns + 1] = {};
HBITMAP hrw_pic_bmap_open[kRows + 1][kColumns + 1] = {};
HBITMAP hrw_button_bmap[kRows + 1][kLooks + 1] = {};
// Keeps the path given to AddFontResource, so that hrw_d_font_end removes the same file; empty
// means that nothing is registered.
std::string font_file;

// Builds the resource name of a button: row 2 gives "bm_lc" for look 1 and "bmd_lo" for look 4,
// while looks 3 and 4 of row 5 both end up as "bm_tc".
std::string button_name(int row, int look) {
  // The smallest row shows its collapsed look when pressed.
  if (row == kRows && look >= 3) look = 1;
  const char* base = look >= 3 ? "bmd_" : "bm_";
  const char kind = look == 1 || look == 3 ? 'c' : 'o';
  return std::string(base) + kRowLetter[row] + kind;
}

// Screen fonts ask for fixed pitch and printer fonts for variable pitch with the OEM character
// set. The positive height asks for a character cell of that height. A failed creation comes back
// as null and is not reported here.
HFONT make_font(const font_entry& e, bool printer) {
  LOGFONT lf{};
  lf.lfHeight = e.height;
  lf.lfWidth = e.width;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = printer ? OEM_CHARSET : 0;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>(printer ? (FF_MODERN | VARIABLE_PITCH) : (FF_MODERN | FIXED_PITCH));
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", e.name);
  return CreateFontIndirect(&lf);
}

HPEN make_pen(COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  if (pen == nullptr) ge_out_of_memory_or_resources();
  return pen;
}

}  // namespace

// Clamping keeps the index inside the table: a level beyond the last one uses the last entry, and
// 0 or less uses level 1.
const hrw_zoom_entry& hrw_d_zoom_entry(int level) {
  return hrw_zoom[std::clamp(level, 1, HRW_ZOOM_TABLE_LAST)];
}

void hrw_d_font_init() {
  char path[GE_PATH_SIZE] = "";
  ge_get_exe_path(path, "fontres.fon", nullptr);
  font_file = path;
  // The font file must be added before the loop, since the screen faces are looked up by name when
  // their fonts are created.
  AddFontResource(font_file.c_str());
  for (int i = 1; i <= kFontEntries; ++i) {
    hrw_font_info[i].font = make_font(hrw_font_info[i], false);
    hrw_pfont_info[i].font = make_font(hrw_pfont_info[i], true);
  }
}

void hrw_d_font_end() {
  for (int i = 1; i <= kFontEntries; ++i) {
    DeleteObject(hrw_font_info[i].font);
    DeleteObject(hrw_pfont_info[i].font);
    hrw_font_info[i].font = hrw_pfont_info[i].font = nullptr;
  }
  // The fonts are deleted before their resource file is removed, so none of them still refers to
  // it.
  if (!font_file.empty()) RemoveFontResource(font_file.c_str());
  font_file.clear();
}

// At level 2 a screen name uses entry 2, but a printed name uses entry 4, the name entry of level
// 3. At the last level the clamp in hrw_d_zoom_entry makes level + 1 the same level. Any kind
// other than 1 or 2 is reported and gives null.
HFONT hrw_d_font_for(int level, int kind, bool printer) {
  const hrw_zoom_entry& z = hrw_d_zoom_entry(level);
  if (kind == 1) {
    // Printed names take the printer font of the next level's name entry.
    const int entry = printer ? hrw_d_zoom_entry(level + 1).name_font : z.name_font;
    return printer ? hrw_pfont_info[entry].font : hrw_font_info[entry].font;
  }
  if (kind == 2) return printer ? hrw_pfont_info[z.ext_font].font : hrw_font_info[z.ext_font].font;
  hrw_d_display_error("hrw_d_font_get_size");
  return nullptr;
}

// Sets text attributes that stay in force on the device context, so drawing code need not repeat
// them. An instance without a device context is left alone.
void hrw_d_font_init_inst(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->device_context == nullptr) return;
  SetBkMode(d->device_context, TRANSPARENT);
  SetTextAlign(d->device_context, TA_LEFT | TA_TOP);
  SetTextColor(d->device_context, clr_c_sys_get_color(nullptr, CLR_TEXT));
}

void hrw_d_bmap_init() {
  HINSTANCE instance = hrw_c_instance();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Column 3 in row 2 gives "tdfl" for the closed picture and "tdfol" for the open one.
      const std::string closed = std::string(kColumnName[column]) + kRowLetter[row];
      const std::string open = std::string(kColumnName[column]) + "o" + kRowLetter[row];
      hrw_pic_bmap_close[row][column] = LoadBitmap(instance, closed.c_str());
      hrw_pic_bmap_open[row][column] = LoadBitmap(instance, open.c_str());
    }
    for (int look = 1; look <= kLooks; ++look) hrw_button_bmap[row][look] = LoadBitmap(instance, button_name(row, look).c_str());
  }
}

// Frees what hrw_d_bmap_init loaded; the handles are cleared as well, so hrw_d_pic_bitmap and
// hrw_d_button_bitmap return null afterwards.
void hrw_d_bmap_end() {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      DeleteObject(hrw_pic_bmap_close[row][column]);
      DeleteObject(hrw_pic_bmap_open[row][column]);
      hrw_pic_bmap_close[row][column] = hrw_pic_bmap_open[row][column] = nullptr;
    }
    for (int look = 1; look <= kLooks; ++look) {
      DeleteObject(hrw_button_bmap[row][look]);
      hrw_button_bmap[row][look] = nullptr;
    }
  }
}

std::uint32_t hrw_d_bmap_pic_get_size(int level) {
  const int row = hrw_d_zoom_entry(level).bitmap_row;
  // The width is in the low word and the height in the high word: level 1 gives 24 | 14 << 16.
  // Levels above the table report the size of the smallest row.
  return static_cast<std::uint32_t>(hrw_pic_bmap_size[row][0] | hrw_pic_bmap_size[row][1] << 16);
}

std::uint32_t hrw_d_bmap_button_get_size(int level) {
  const int row = hrw_d_zoom_entry(level).bitmap_row;
  return static_cast<std::uint32_t>(hrw_button_bmap_size[row][0] | hrw_button_bmap_size[row][1] << 16);
}

HBITMAP hrw_d_pic_bitmap(int row, int column, bool open) {
  // Column 0, which hrw_d_pic_column gives for a record without an editor kind, ends here as null,
  // so callers must expect a null bitmap.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return nullptr;
  return open ? hrw_pic_bmap_open[row][column] : hrw_pic_bmap_close[row][column];
}

HBITMAP hrw_d_button_bitmap(int row, int look) {
  if (row < 1 || row > kRows || look < 1 || look > kLooks) return nullptr;
  return hrw_button_bmap[row][look];
}

// Reads the instance's kind and device context, so both must be set before the call. It overwrites
// the handles without deleting them, which lets a duplicated instance replace the copied handles
// while the source keeps its own.
void hrw_d_obj_pen_init(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  // A window takes its colours with a null device; other kinds ask for the colours of their own
  // device context.
  HDC device = d->kind == HRW_DSP_WINDOW ? nullptr : d->device_context;
  d->pens[0] = static_cast<HPEN>(GetStockObject(NULL_PEN));
  d->pens[1] = make_pen(clr_c_sys_get_color(device, CLR_TEXT));
  // This colour is derived from the marquis colour and the window background together, so it holds
  // only for the background it was made with.
  d->pens[2] = make_pen(clr_c_get_xor_color(clr_c_sys_get_color(device, kAreaMarquis),
                                            clr_c_sys_get_color(device, CLR_WINDOW_BACKGROUND)));
  d->brushes[0] = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  d->brushes[1] = nullptr;
  // Only a window owns a background brush; for other kinds entry 1 stays null.
  if (d->kind == HRW_DSP_WINDOW) {
    d->brushes[1] = CreateSolidBrush(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND));
    if (d->brushes[1] == nullptr) ge_out_of_memory_or_resources();
  }
}

void hrw_d_obj_pen_end(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  if (d->device_context != nullptr) {
    // An object that is still selected into a device context cannot be deleted, so stock objects
    // take its place first. The stock entries at index 0 are not owned and are never deleted.
    SelectObject(d->device_context, GetStockObject(NULL_PEN));
    SelectObject(d->device_context, GetStockObject(NULL_BRUSH));
  }
  DeleteObject(d->pens[1]);
  DeleteObject(d->pens[2]);
  DeleteObject(d->brushes[1]);
  d->pens[1] = d->pens[2] = nullptr;
  d->brushes[1] = nullptr;
}
