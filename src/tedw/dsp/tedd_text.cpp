// The faces the text windows offer, the defaults new windows take (kept in
// the ini file), each window's font and cell size, the Font and Size menus,
// the drawing of one screen line with its selection highlight, and the
// caret.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "tedw/dsp/tedd_internal.h"
#include "tedw/teds.h"

// Builds a table of fixed-pitch faces at start-up, and from it fills the menus, checks sizes and
// creates each window's font. ted_d_text_init must run first, as it sets the screen resolution,
// the table and the defaults that ted_d_text_init_inst copies into a window. A font or size chosen
// in one window also becomes the default, which ted_d_text_end saves. Changing a font alters the
// cell size, so the window size and colour table are recomputed before painting. Lines are drawn
// in runs of equal colour class, and the selection is then inverted on top.
#define TED_UNIT "teddtext"

namespace {

constexpr const char* kSection = "Text Editor";

const char* const truetype_font_sizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "13",
                                           "14", "15", "16", "17", "18", "19", "20", "21",
                                           "22", "23", "24", "36", "48", "72", "96", nullptr};
const char* const system_font_sizes[] = {"10", nullptr};
const char* const courier_font_sizes[] = {"10", "12", "15", nullptr};

struct ted_avail_font {
  char face_name[32];
  // Points to one of the static lists above, which ends with a null pointer; the entry does not
  // own it.
  const char* const* size_list;
  int font_type;  // 0 scalable (6 to 96 points), 1 only the sizes listed
};

std::vector<ted_avail_font> ted_avail_fonts;
// Holds pointers to the face_name arrays inside ted_avail_fonts, so it must be rebuilt after that
// vector grows or is cleared. The position here is also the Font menu's item offset.
std::vector<const char*> sorted_fonts;
char default_font_name[32] = "Fixedsys";
int default_font_size = 10;
int default_font_type = 1;
// Nonzero when the Size menu has to be refilled because the last font change switched between
// scalable and listed sizes; it starts at 1 so the first fill takes place.
int font_type_change = 1;
int dsp_pixels_y = 96;
// The position of ted_d_text_get_next_font_size in its list, shared by all displays.
int next_size_index = 0;

// Returns false when memory runs out, so the exception does not pass through the Windows
// enumeration callback.
bool add_face(const char* name, const char* const* sizes, int type) {
  try {
    ted_avail_font f{};
    ge_strncpy(f.face_name, name, sizeof f.face_name);
    f.size_list = sizes;
    f.font_type = type;
    ted_avail_fonts.push_back(f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

LOGFONT make_log_font(const char* face, int points) {
  LOGFONT lf{};
  // Converts points to pixels, rounding to nearest by adding half of 72: at 96 pixels per inch, 11
  // points give (1056 + 36) / 72 = 15. The minus sign asks Windows to match character height
  // instead of cell height.
  lf.lfHeight = -((points * dsp_pixels_y + 36) / 72);
  lf.lfWeight = 400;
  lf.lfQuality = 2;
  lf.lfPitchAndFamily = 0x31;
  ge_strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName);
  return lf;
}

COLORREF class_color(unsigned char cls) { return ted_s_schm_get_colorref_for_tedt_color(cls); }

// Takes screen columns with last excluded, so an empty range draws nothing. Inverting the same
// cells twice restores them, so this must run once over freshly drawn text.
void invert_cells(ted_dsp_inst& d, ted_dsp_id dsp, std::int32_t line, std::int32_t first, std::int32_t last) {
  if (last <= first) return;
  POINT a{}, b{};
  ted_d_map_log_screen_to_phy(dsp, ted_point{first, line}, &a);
  ted_d_map_log_screen_to_phy(dsp, ted_point{last, line}, &b);
  const int left_edge = TED_MARGIN_WIDTH + d.char_width / 2;
  // When the view is scrolled right, the selection may begin left of the text area; the left side
  // is cut there to keep the margin from being inverted.
  RECT rc{std::max<LONG>(a.x, left_edge), a.y, b.x, a.y + d.char_height};
  if (rc.right > rc.left) InvertRect(d.hdc, &rc);
}

}  // namespace

// The face enumeration's callback: scalable faces of fixed pitch and the
// modern family, at most TED_MAX_LISTED_FACES of them.  "Courier" and
// "Fixedsys" are the editor's fixed-size faces, added after.
int ted_d_text_save_avail_fonts(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM) {
  // Returning 0 ends the enumeration and 1 goes on to the next face, so rejected faces return 1,
  // while a full table or a failed add stops it.
  if (static_cast<int>(ted_avail_fonts.size()) >= TED_MAX_LISTED_FACES) return 0;
  if ((type & TRUETYPE_FONTTYPE) == 0) return 1;
  if (lf->lfPitchAndFamily != (FIXED_PITCH | FF_MODERN)) return 1;
  if (strcasecmp(lf->lfFaceName, "Courier") == 0 || strcasecmp(lf->lfFaceName, "Fixedsys") == 0) return 1;
  return add_face(lf->lfFaceName, truetype_font_sizes, 0) ? 1 : 0;
}

// Adds the two fixed-size faces if absent, then sorts. The pointers are collected only after the
// last add, because growing the vector could move the names they point to.
void ted_d_text_finish_face_table() {
  if (ted_d_text_get_font_index("Fixedsys") < 0 && !add_face("Fixedsys", system_font_sizes, 1))
    ted_u_err_ask_user(44);
  if (ted_d_text_get_font_index("Courier") < 0 && !add_face("Courier", courier_font_sizes, 1))
    ted_u_err_ask_user(44);
  sorted_fonts.clear();
  for (const ted_avail_font& f : ted_avail_fonts) sorted_fonts.push_back(f.face_name);
  std::stable_sort(sorted_fonts.begin(), sorted_fonts.end(),
                   [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
}

// The resolution is read before any font is made, and the face table is complete before the saved
// name is looked up in it. A missing or unknown name gives Fixedsys at 10.
void ted_d_text_init() {
  ted_avail_fonts.clear();
  HDC dc = GetDC(nullptr);
  dsp_pixels_y = GetDeviceCaps(dc, LOGPIXELSY);
  if (dsp_pixels_y <= 0) dsp_pixels_y = 96;
  EnumFontFamilies(dc, nullptr, ted_d_text_save_avail_fonts, 0);
  ReleaseDC(nullptr, dc);
  ted_d_text_finish_face_table();
  font_type_change = 1;
  const char* name = ge_get_app_cfg(kSection, "TED_FONT_NAME");
  const char* size = ge_get_app_cfg(kSection, "TED_FONT_SIZE");
  const int index = name != nullptr ? ted_d_text_get_font_index(name) : -1;
  if (index < 0) {
    ge_strncpy(default_font_name, "Fixedsys", sizeof default_font_name);
    default_font_size = 10;
    default_font_type = 1;
    return;
  }
  // Copies the table's spelling, since the lookup ignores case.
  ge_strncpy(default_font_name, ted_avail_fonts[static_cast<std::size_t>(index)].face_name,
             sizeof default_font_name);
  default_font_type = ted_avail_fonts[static_cast<std::size_t>(index)].font_type;
  // Text that is not a number becomes 0, which is not a legal size and so falls back to 10, a size
  // present in every list.
  default_font_size = size != nullptr ? std::atoi(size) : 10;
  if (ted_d_text_legal_font_size(index, default_font_size) == 0) default_font_size = 10;
}

// The defaults have storage of their own, so they can still be written after the tables are
// cleared.
void ted_d_text_end() {
  ted_avail_fonts.clear();
  sorted_fonts.clear();
  ge_put_app_cfg(kSection, "TED_FONT_NAME", default_font_name);
  char text[16];
  std::snprintf(text, sizeof text, "%d", default_font_size);
  ge_put_app_cfg(kSection, "TED_FONT_SIZE", text);
}

// Selects a font into the display's context and takes its cell size.
HGDIOBJ ted_d_text_select_font_handle(ted_dsp_inst& d, HFONT font) {
  // The previous object is returned so that the caller can delete it once it is no longer
  // selected.
  HGDIOBJ old = SelectObject(d.hdc, font);
  TEXTMETRIC tm{};
  if (TED_MUST(GetTextMetrics(d.hdc, &tm) != 0, TED_MUST_DISPLAY)) {
    const int w = tm.tmAveCharWidth;
    const int h = tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading;
    // If the metrics fail or are not positive, the previous cell size stays in force.
    if (TED_MUST(w > 0 && h > 0, TED_MUST_DISPLAY)) {
      d.char_width = w;
      d.char_height = h;
    }
  }
  return old;
}

// Needs the display's device context and db_id to be set already. The name, size and type are
// copied, so later changes to the defaults leave this window alone.
void ted_d_text_init_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // Text is drawn without filling its background, so the area behind it must already be painted.
  SetBkMode(d->hdc, TRANSPARENT);
  SetTextAlign(d->hdc, TA_TOP | TA_LEFT);
  d->cursor_state = ted_b_get_insert_mode(d->db_id) != 0 ? 1 : 0;
  const LOGFONT lf = make_log_font(default_font_name, default_font_size);
  d->font_handle = CreateFontIndirect(&lf);
  d->font_size = default_font_size;
  ge_strncpy(d->font_name, default_font_name, sizeof d->font_name);
  d->font_type = default_font_type;
  ted_d_text_select_font_handle(*d, d->font_handle);
}

void ted_d_text_delete_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // A font must not be deleted while selected into a device context, so a stock font takes its
  // place first. The handle is deleted only if it was the one selected.
  HGDIOBJ old = SelectObject(d->hdc, GetStockObject(SYSTEM_FIXED_FONT));
  if (old == d->font_handle && d->font_handle != nullptr) DeleteObject(d->font_handle);
  d->font_handle = nullptr;
}

int ted_d_text_get_font_count() { return static_cast<int>(ted_avail_fonts.size()); }
const char* ted_d_text_get_font_table_name(int index) {
  if (index < 0 || index >= ted_d_text_get_font_count()) return nullptr;
  return ted_avail_fonts[static_cast<std::size_t>(index)].face_name;
}

// Ignores case and returns -1 for an unknown face; the size check accepts that index and answers
// 0.
int ted_d_text_get_font_index(const char* face) {
  for (std::size_t i = 0; i < ted_avail_fonts.size(); ++i)
    if (strcasecmp(ted_avail_fonts[i].face_name, face) == 0) return static_cast<int>(i);
  return -1;
}

const char* ted_d_text_get_font_name(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->font_name : "";
}
int ted_d_text_get_font_size(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->font_size : 10;
}
// Looks the type up by face name instead of reading the display's font_type; an unknown display or
// face counts as type 1.
int ted_d_text_get_font_type(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 1;
  const int index = ted_d_text_get_font_index(d->font_name);
  return index >= 0 ? ted_avail_fonts[static_cast<std::size_t>(index)].font_type : 1;
}

// Gives one size per call and returns 0 at the end of the list, which also rewinds it. Call it
// until it returns 0 before asking about another font. The buffer needs room for two digits and
// the terminator.
int ted_d_text_get_next_font_size(ted_dsp_id dsp, char* out) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  const int index = d != nullptr ? ted_d_text_get_font_index(d->font_name) : -1;
  if (index < 0) return 0;
  const char* const* list = ted_avail_fonts[static_cast<std::size_t>(index)].size_list;
  if (list[next_size_index] == nullptr) {
    next_size_index = 0;
    return 0;
  }
  std::strcpy(out, list[next_size_index++]);
  return 1;
}

int ted_d_text_legal_font_size(int index, int points) {
  if (index < 0 || index >= ted_d_text_get_font_count()) return 0;
  const ted_avail_font& f = ted_avail_fonts[static_cast<std::size_t>(index)];
  // A scalable face takes any whole size in the range, so 37 is legal though no menu lists it. A
  // type 1 face must match an entry: Courier accepts 12 but not 11.
  if (f.font_type == 0) return points >= 6 && points <= 96 ? 1 : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", points);
  for (const char* const* s = f.size_list; *s != nullptr; ++s)
    if (std::strcmp(*s, text) == 0) return 1;
  return 0;
}

void ted_d_text_set_font_name_menu(HMENU menu) {
  while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
  for (std::size_t i = 0; i < sorted_fonts.size(); ++i)
    AppendMenu(menu, MF_STRING, TED_FONT_MENU_BASE + static_cast<UINT>(i), sorted_fonts[i]);
}

// An unknown face gives the id of the first menu entry.
UINT ted_d_text_get_menuid_from_font_name(const char* face) {
  for (std::size_t i = 0; i < sorted_fonts.size(); ++i)
    if (strcasecmp(sorted_fonts[i], face) == 0) return TED_FONT_MENU_BASE + static_cast<UINT>(i);
  return TED_FONT_MENU_BASE;
}

const char* ted_d_text_get_font_name_from_menuid(UINT id) {
  // The lower bound is tested first because the ids are unsigned, and subtracting the base from a
  // smaller id would wrap round.
  if (!TED_MUST(id >= TED_FONT_MENU_BASE && id - TED_FONT_MENU_BASE < sorted_fonts.size(), TED_MUST_DISPLAY))
    return nullptr;
  return sorted_fonts[id - TED_FONT_MENU_BASE];
}

void ted_d_text_set_font_size_menu(ted_dsp_id dsp, HMENU menu) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // All scalable faces share one size list, so the menu can stay as it is while the type is
  // unchanged. Type 1 faces are always refilled, since Fixedsys and Courier have different lists
  // under the same type.
  if (font_type_change == 0 && ted_d_text_get_font_type(dsp) != 1) return;
  while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
  const int index = ted_d_text_get_font_index(d->font_name);
  if (index < 0) return;
  // The item id carries the size itself: 12 points become the base plus 12.
  for (const char* const* s = ted_avail_fonts[static_cast<std::size_t>(index)].size_list; *s != nullptr; ++s)
    AppendMenu(menu, MF_STRING, TED_FONT_SIZE_MENU_BASE + static_cast<UINT>(std::atoi(*s)), *s);
}

int ted_d_text_get_font_type_change() { return font_type_change; }
const char* ted_d_text_get_default_font_name() { return default_font_name; }
int ted_d_text_get_default_font_size() { return default_font_size; }

// The new font of a display, swapped for the old, the cell size, window
// size and colour table recomputed and the window repainted.
static void swap_font(ted_dsp_inst& d, ted_dsp_id dsp) {
  const LOGFONT lf = make_log_font(d.font_name, d.font_size);
  HFONT font = CreateFontIndirect(&lf);
  // The new font is created before the old one is touched, so on failure the window still has a
  // valid font selected.
  if (!TED_MUST(font != nullptr, TED_MUST_DISPLAY)) return;
  HGDIOBJ old = ted_d_text_select_font_handle(d, font);
  TED_MUST(old == d.font_handle, TED_MUST_DISPLAY);
  // Deleted only now, after the new font has replaced it in the device context.
  if (d.font_handle != nullptr) DeleteObject(d.font_handle);
  d.font_handle = font;
  ted_d_map_set_log_win_size_and_color_table(dsp);
  ted_d_draw_paint(dsp, TED_PAINT_ALL);
}

// Returns 1 only if the size changed. An illegal size brings up a message, worded by whether the
// face has listed sizes or a range, and leaves the font alone.
int ted_d_text_set_font_size(ted_dsp_id dsp, int points) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  font_type_change = 0;
  const int index = ted_d_text_get_font_index(d->font_name);
  if (ted_d_text_legal_font_size(index, points) == 0) {
    if (ted_d_text_get_font_type(dsp) == 1)
      ted_u_err_ask_user(23, points, d->font_name);
    else
      ted_u_err_ask_user(22, 6, 96);
    return 0;
  }
  if (points == d->font_size) return 0;
  // New windows and the saved settings take this size from now on.
  default_font_size = points;
  d->font_size = points;
  swap_font(*d, dsp);
  return 1;
}

// Returns 1 if the face changed. Unknown faces are reported, and choosing the current face again
// does nothing. A caller may pass size_to_ten to handle the size reset itself; with null it is
// done here.
int ted_d_text_set_font_name(ted_dsp_id dsp, const char* face, void (*size_to_ten)(ted_dsp_id)) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  const int old_type = d->font_type;
  const int index = ted_d_text_get_font_index(face);
  if (index < 0) {
    ted_u_err_ask_user(24, face);
    font_type_change = 0;
    return 0;
  }
  if (strcasecmp(face, d->font_name) == 0) return 0;
  const ted_avail_font& f = ted_avail_fonts[static_cast<std::size_t>(index)];
  ge_strncpy(default_font_name, f.face_name, sizeof default_font_name);
  default_font_type = f.font_type;
  ge_strncpy(d->font_name, f.face_name, sizeof d->font_name);
  d->font_type = f.font_type;
  swap_font(*d, dsp);
  // The old size may not exist in the new face: going from a scalable face at 11 points to Courier
  // makes the size 10.
  if (ted_d_text_legal_font_size(index, d->font_size) == 0) {
    if (size_to_ten != nullptr)
      size_to_ten(dsp);
    else
      ted_d_text_set_font_size(dsp, 10);
  }
  // Set last, because ted_d_text_set_font_size clears the flag and may just have been called. The
  // old type was saved at the top, before font_type was overwritten.
  font_type_change = d->font_type != old_type ? 1 : 0;
  return 1;
}

namespace {

// The characters of a run as drawn: a form feed shows as the page-break
// character "§" (167) that Insert Page Break types, and a carriage return
// (the end of a CR LF line in a file whose other lines end otherwise) as a
// blank, where the font has no glyph for either and would draw a box.
std::string shown_run(const char* text, int length) {
  // Each replacement is one byte for one byte, so the caller can go on using the original run
  // length for counts and positions.
  std::string run(text, static_cast<std::size_t>(length));
  for (char& c : run) {
    if (c == '\f') c = static_cast<char>(0xA7);
    else if (c == '\r') c = ' ';
  }
  return run;
}

}  // namespace

// Draws text from offset start at the given cell, then the selection on that line. Returns 0 if
// there is no display or if the text and its colour row disagree in length; a line outside the
// view is reported but returns 1.
int ted_d_text_draw_text(ted_dsp_id dsp, const char* text, int start, ted_point cell) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  if (cell.line < d->log_win_ref.line) {
    ted_u_err_assert("cell.row >= dsp->log_win_ref.row", TED_UNIT, __LINE__);
    return 1;
  }
  if (d->log_win_ref.line + d->log_win_size.line < cell.line) {
    ted_u_err_assert("dsp->log_win_ref.row + dsp->log_win_size.row >= cell.row", TED_UNIT, __LINE__);
    return 1;
  }
  const std::int32_t row = cell.line - d->log_win_ref.line;
  int ok = 1;
  // With a negative start or no colour row for the line, the text is skipped but the selection is
  // still inverted.
  if (start >= 0 && row < d->color_rows && !d->color_table.empty()) {
    const unsigned char* colors = &d->color_table[static_cast<std::size_t>(row) * d->color_columns];
    const int length = static_cast<int>(std::strlen(text));
    POINT at{};
    ted_d_map_log_screen_to_phy(dsp, cell, &at);
    int i = start;
    // A row holds the classes of the first 2048 screen columns; the rest of
    // a longer line takes the class of the row's last column.
    const int row_end = d->color_columns - 1;
    // Joins neighbouring characters of one class into a single TextOut. For classes 1 1 1 2 2 and
    // an end mark, it draws offsets 0 to 2, then 3 to 4.
    while (i < length) {
      const unsigned char cls = i < row_end ? colors[i] : colors[row_end - 1];
      if (cls == TED_COLOR_END) break;
      int end = i + 1;
      while (end < length && (end >= row_end ? colors[row_end - 1] : colors[end]) == cls) ++end;
      SetTextColor(d->hdc, class_color(cls));
      TextOut(d->hdc, at.x, at.y, shown_run(text + i, end - i).c_str(), end - i);
      // Advances by whole cells, which relies on a fixed-pitch font: a run of 3 at width 8 moves
      // 24 pixels.
      at.x += (end - i) * d->char_width;
      i = end;
    }
    // Text and colours must end together. An end mark before the end of the text fails, as does a
    // row that goes on after it; past row_end there is no mark to compare.
    ok = i == length && (length >= row_end || colors[length] == TED_COLOR_END) ? 1 : 0;
  }
  if (ok == 0) return 0;
  std::int32_t first = 0, last = 0;
  if (ted_b_line_selected(d->db_id, cell, &first, &last) != 0) {
    const int mode = ted_b_get_insert_mode(d->db_id);
    // In mode 1, first and last are columns in this line's text, so they are converted to screen
    // columns with the window's tab width.
    if (mode == 1) {
      const char* line = ted_b_get_line(d->db_id, static_cast<std::uint32_t>(cell.line));
      if (line != nullptr)
        invert_cells(*d, dsp, cell.line, ted_u_util_calc_screen_col(line, d->tab_space, first),
                     ted_u_util_calc_screen_col(line, d->tab_space, last));
    } else if (mode == 2) {
      // In mode 2 the selection is a rectangle. Its sides come from the anchor and free points,
      // each measured in its own line, so every row inverts the same screen columns whatever tabs
      // it holds. Either point may be the left one.
      ted_point a{}, f{};
      ted_b_get_anchor_point(d->db_id, &a);
      ted_b_get_free_point(d->db_id, &f);
      const char* la = ted_b_get_line(d->db_id, static_cast<std::uint32_t>(a.line));
      const char* lf = ted_b_get_line(d->db_id, static_cast<std::uint32_t>(f.line));
      if (la != nullptr && lf != nullptr) {
        const std::int32_t sa = ted_u_util_calc_screen_col(la, d->tab_space, a.col);
        const std::int32_t sf = ted_u_util_calc_screen_col(lf, d->tab_space, f.col);
        invert_cells(*d, dsp, cell.line, std::min(sa, sf), std::max(sa, sf));
      }
    } else {
      TED_MUST(0, TED_MUST_DISPLAY);
    }
  }
  return 1;
}

void ted_d_text_create_cursor(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_point a{};
  ted_b_get_anchor_point(d->db_id, &a);
  ted_d_text_create_cursor_at_location(dsp, a);
}

void ted_d_text_create_cursor_at_location(ted_dsp_id dsp, ted_point point) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // The caret takes the current cell height. Windows keeps one caret per message queue, so
  // creating this one replaces any earlier one, and it stays hidden until ShowCaret.
  CreateCaret(d->hwnd, nullptr, GetSystemMetrics(SM_CXBORDER), d->char_height);
  POINT at{};
  ted_d_map_log_to_phy(dsp, point, &at);
  SetCaretPos(at.x, at.y);
  ShowCaret(d->hwnd);
  // State 0 lets ted_d_text_display_cursor_at_location move the caret; destroying the caret sets
  // 1, which turns those calls into no-ops.
  d->cursor_state = 0;
}

void ted_d_text_destroy_cursor(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  DestroyCaret();
  d->cursor_state = 1;
}

void ted_d_text_display_cursor(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_point a{};
  ted_b_get_anchor_point(d->db_id, &a);
  ted_d_text_display_cursor_at_location(dsp, a);
}

void ted_d_text_display_cursor_at_location(ted_dsp_id dsp, ted_point point) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->cursor_state != 0) return;
  POINT at{};
  ted_d_map_log_to_phy(dsp, point, &at);
  SetCaretPos(at.x, at.y);
}

// Only records the state; no caret is created or removed here.
void ted_d_text_set_cursor_type(ted_dsp_id dsp, int value) {
  if (ted_dsp_inst* d = ted_d_dsp(dsp)) d->cursor_state = value;
}
int ted_d_text_get_cursor_type(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->cursor_state : 1;
}
