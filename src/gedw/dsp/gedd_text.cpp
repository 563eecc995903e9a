// Texts: measuring and drawing the texts of a drawing (free texts, symbol
// texts, assignment and parameter texts, line texts), pin stubs with their
// reference texts, the frames of selected texts, which assignment texts a
// display shows, and the text caret of text entry.

#include <algorithm>
#include <cstring>
#include <string>

#include "gedw/dsp/gedd_internal.h"
#include "hrw/hrw_query.h"

namespace {

// Colour class of a text by attribute type (0 to 55); -1 has no colour.
int colour_class(int attr) {
  // The classes are offsets into the run of text colours that ged_d_text_set_color reads. Types 11
  // to 15 match none of the tests or tables, so like a number outside 0 to 55 they end in -1.
  if (attr == 6) return 0;
  if (attr == 0) return 5;
  if (attr == 1 || attr == 19 || attr == 41) return 4;
  if (attr == 40 || (attr >= 42 && attr <= 45) || attr == 50 || attr == 55) return 3;
  static const int kClass1[] = {2, 3, 4, 9, 21, 23, 25, 27, 28, 30, 32, 34, 36, 38, 39, 46, 47, 48, 49, 51, 52, 53, 54};
  for (int t : kClass1)
    if (t == attr) return 1;
  static const int kClass2[] = {5, 7, 8, 10, 16, 17, 18, 20, 22, 24, 26, 29, 31, 33, 35, 37};
  for (int t : kClass2)
    if (t == attr) return 2;
  return -1;
}

// The show bit of an attribute type; 0 for a type without one.
int isp_bit(int attr, bool setting) {
  // Types 43 and 45 share one bit, so they are switched together. The setting argument matters for
  // type 55 alone: when read, it follows the parameters bit, but it gets 0 when a flag is being
  // set, so it cannot switch that bit itself.
  switch (attr) {
    case 40: return GED_ISP_PROBES;
    case 42: return GED_ISP_CHIPS;
    case 43:
    case 45: return GED_ISP_CLIQUES;
    case 44: return GED_ISP_LOGIC_OPTIONS;
    case 50: return GED_ISP_PARAMETERS;
    case 55: return setting ? 0 : GED_ISP_PARAMETERS;
    default: return 0;
  }
}

// Selects a font into the display's DC for the life of the object.
class font_scope {
 public:
  // A null font leaves the DC as it is, and old_ stays null so that the destructor has nothing to
  // put back. The object does not own the font; it only takes care that the font is no longer
  // selected once the scope ends.
  font_scope(HDC dc, HFONT font) : dc_(dc), old_(font != nullptr ? SelectObject(dc, font) : nullptr) {}
  ~font_scope() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }
  // A copy would restore the old font a second time, perhaps after another font had been selected.
  font_scope(const font_scope&) = delete;
  font_scope& operator=(const font_scope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// An empty style string means the same as none: the text is then drawn with one of the numbered
// fixed fonts.
bool has_style(const char* style) { return style != nullptr && style[0] != '\0'; }

// Turns a missing text into an empty one, so that callers can pass the result to strlen or
// DrawText untested.
const char* text_of(gio_drawing_handle db, gio_record_type type, gio_record_id id) {
  const char* s = gio_text_get_text(db, type, id);
  return s != nullptr ? s : "";
}

// Whether the graphic editor shows a text, and whether it is boxed.
bool text_shown(const ged_dsp_inst& p, gio_record_type type, gio_record_id id, int attr, bool* boxed) {
  const gio_drawing_handle db = p.db_id;
  *boxed = false;
  // With a nonzero editor no display setting hides a text, and only free parameter texts get a
  // box. The tests below this branch therefore hold for editor 0 alone.
  if (p.editor != 0) {
    *boxed = type == GIO_TEXT && attr == GIO_ATTR_PARAMETERS;
    return true;
  }
  // The stored display attribute is where the decision starts. Apart from it, each later step can
  // only take shown away, never give it back.
  bool shown = gio_text_get_attr_display(db, type, id) != 0;
  if ((type == GIO_TEXT || type == GIO_SYMTEXT) && (attr == 46 || attr == 47 || attr == 48 || attr == 50)) shown = false;
  if (type == GIO_TEXT && attr >= 2 && attr <= 4) shown = false;
  if (shown && (type == GIO_ASGTEXT || type == GIO_PROPTEXT)) *boxed = true;
  // An assignment text belongs to one node of the hierarchy, so a display shows it only when its
  // own hrw_id is that same node.
  if (type == GIO_ASGTEXT) shown = shown && hrw_is_same_node(gio_text_get_hrw_id(db, id), p.hrw_id) == 1;
  if (type == GIO_ASGTEXT || type == GIO_PROPTEXT) {
    // Types without a show bit are not governed by isp_show_flags, hence the test for 0 before
    // masking.
    const int bit = isp_bit(attr, false);
    if (bit != 0) shown = shown && (p.isp_show_flags & bit) != 0;
  }
  // These two switches count for printers only; a window shows net ids and types 7 and 8 whatever
  // they say.
  if (p.kind == GED_DSP_PRINTER) {
    if (p.sym_border_flag == 0 && attr == GIO_ATTR_NET_ID) shown = false;
    if (p.pin_asgn_flag == 0 && (attr == 7 || attr == 8)) shown = false;
  }
  // Keeps the rule that a hidden text is never reported as boxed, since the box may have been set
  // before a later test hid the text.
  if (!shown) *boxed = false;
  return shown;
}

// Measures a text's size the way drawing stores it; true when it changed.
bool update_size(ged_dsp_id d, gio_record_type type, gio_record_id id, int attr) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const char* style = gio_text_get_attr_font_string(db, type, id);
  // Texts that may have several lines are measured as a stack of lines. Parameter texts still
  // marked as generated are measured at any zoom level, the others only on a printer or where the
  // zoom level is high enough for text to be drawn.
  const bool stacked = attr == GIO_ATTR_PARAMETERS_GEN ||
                       ((p.kind == GED_DSP_PRINTER || p.zoom_level >= GED_ZOOM_TEXT) &&
                        (type == GIO_ASGTEXT || type == GIO_PROPTEXT || attr == GIO_ATTR_PARAMETERS));
  if (stacked) {
    ged_size size{};
    ged_d_text_get_stacked_size(d, text_of(db, type, id), gio_text_get_attr_font(db, type, id), style, &size);
    gio_text_set_attr_size(db, type, id, size);
    // The generated mark is used up by the first measurement. The record's type changes here, so a
    // caller that read the type earlier has to read it again.
    if (attr == GIO_ATTR_PARAMETERS_GEN) gio_text_set_attr_type(db, type, id, GIO_ATTR_PARAMETERS);
    // The stacked way stores the size and reports true on each call, without comparing it with the
    // size stored before.
    return true;
  }
  const ged_size stored = gio_text_get_attr_size(db, type, id);
  // A negative width or height marks a size not yet measured. Only styled texts are filled in
  // here; for the others the stored size stays as it is.
  if (has_style(style) && (stored.width < 0 || stored.height < 0)) {
    ged_size size = stored;
    if (ged_d_text_db_get_size(d, type, id, -1, &size) != 0) {
      gio_text_set_attr_size(db, type, id, size);
      return true;
    }
  }
  return false;
}

// GDI's Rectangle leaves out the right and bottom edge, so one pixel is added to each for the
// frame to lie on r.right and r.bottom themselves.
void rectangle_inclusive(HDC dc, RECT r) { Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1); }

// Where a pin stub's reference text goes, its size and its orientation.
struct ref_text {
  // 0 when the stub has no reference text; the other fields are then zero and callers stop at
  // once.
  gio_record_id text;
  gio_point at;
  ged_size size;
  int font;
  int vertical;
  // False for a stub inside the sheet, whose text starts at the stub itself and whose size does
  // not count towards the extent.
  bool on_edge;
};

ref_text reference_text(const ged_dsp_inst& p, gio_record_id stub) {
  const gio_drawing_handle db = p.db_id;
  ref_text r{};
  r.text = gio_pinstub_get_text_rec_id(db, stub);
  if (r.text == 0) return r;
  const char* style = gio_text_get_attr_font_string(db, GIO_TEXT, r.text);
  if (has_style(style)) {
    // The size is wanted in unit mode 1, but the mode belongs to the whole drawing, so the former
    // one is put back right after the call.
    const int mode = gio_db_get_unit_mode(db);
    gio_db_set_unit_mode(db, 1);
    r.size = gio_text_get_size(db, GIO_TEXT, r.text);
    gio_db_set_unit_mode(db, mode);
    r.font = gio_text_get_attr_font(db, GIO_TEXT, r.text);
  } else {
    r.size = gio_text_get_string_size(text_of(db, GIO_TEXT, r.text), 0, 1);
    r.font = 0;
  }
  const gio_point s = gio_pinstub_get_loc(db, stub);
  const std::int32_t w = r.size.width;
  r.on_edge = true;
  // The text stands 8 units outside the edge the stub touches. With a width of 24, a stub at (0,
  // 24) puts its text at x 0 - 24 - 8 = -32 and y 24 - 5 = 19. The left and right edges are tested
  // first, so a stub in a corner counts as lying on one of them and gets horizontal text. On the
  // bottom and top edges the text runs vertically, and its width is taken along y.
  if (s.x == 0) r.at = gio_point{s.x - w - 8, s.y - 5};
  else if (s.x == p.sheet_size.width) r.at = gio_point{s.x + 8, s.y - 5};
  else if (s.y == 0) r.at = gio_point{s.x - 2, s.y - w - 8}, r.vertical = 1;
  else if (s.y == p.sheet_size.height) r.at = gio_point{s.x - 2, s.y + 8}, r.vertical = 1;
  else r.at = s, r.on_edge = false;
  return r;
}

}  // namespace

// --- Set-up and flags ----------------------------------------------------------------------------------

ged_dsp_id ged_d_text_init_inst(ged_dsp_id d, int new_display) {
  ged_dsp_inst& p = ged_d_inst(d);
  // Drawing relies on both settings: text leaves its background alone and is placed by its bottom
  // edge. Code that needs another mode or alignment for a moment has to put these back.
  SetBkMode(p.hdc, TRANSPARENT);
  SetTextAlign(p.hdc, TA_BOTTOM);
  // An instance that is not new keeps its flags and caret state; only the DC settings are made
  // again.
  if (new_display != 0) {
    p.cursor_state = 0;
    p.pin_asgn_flag = 1;
    p.isp_show_flags = GED_ISP_ALL;
  }
  return d;
}

ged_dsp_id ged_d_text_set_color(ged_dsp_id d, int attr_type) {
  const ged_dsp_inst& p = ged_d_inst(d);
  int cls = colour_class(attr_type);
  // A text of a type without a colour (only a damaged file holds one) is
  // drawn in the free-text colour.
  if (cls < 0) cls = 5;
  // The text colours lie one after another from GED_GDI_TEXT_COLORS, in the order of the classes 0
  // to 5.
  SetTextColor(p.hdc, ged_d_gdi_color(p, GED_GDI_TEXT_COLORS + cls));
  return d;
}

ged_dsp_id ged_d_text_set_isp_flag(ged_dsp_id d, int attr_type, int on) {
  ged_dsp_inst& p = ged_d_inst(d);
  const int bit = isp_bit(attr_type, true);
  // Type 55 fails here too, although ged_d_text_get_isp_flag answers for it. A zero bit would
  // leave the flags unchanged in either branch below. Nothing is redrawn here; the new flags take
  // effect when texts are next drawn.
  if (bit == 0) ged_u_err_must_fail(p.err_id, GED_ST_INTERNAL_EDIT, "ged_d_text_set_isp_flag: no such attribute type");
  if (on != 0) p.isp_show_flags |= bit;
  else p.isp_show_flags &= ~bit;
  return d;
}

int ged_d_text_get_isp_flag(ged_dsp_id d, int attr_type) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const int bit = isp_bit(attr_type, false);
  if (bit == 0) ged_u_err_must_fail(p.err_id, GED_ST_INTERNAL_EDIT, "ged_d_text_get_isp_flag: no such attribute type");
  // The result is the masked bit, not 0 or 1, so callers should test it against zero.
  return p.isp_show_flags & bit;
}

ged_dsp_id ged_d_text_set_pin_asgn_flag(ged_dsp_id d, int flag) {
  ged_d_inst(d).pin_asgn_flag = flag;
  return d;
}

// 0 means no caret, 1 the small square at the pointer and 2 the caret of a text's height.
int ged_d_text_get_cursor_state(ged_dsp_id d) { return ged_d_inst(d).cursor_state; }

// --- Measuring ---------------------------------------------------------------------------------------------

int ged_d_text_get_size(ged_dsp_id d, const char* text, const char* style, int orientation, int length,
                        ged_size* size) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Only styled texts can be measured this way. On a return of 0 the caller's size is left
  // untouched.
  if (!has_style(style)) return 0;
  if (text == nullptr) text = "";
  // A negative length stands for the whole text. Any other value is taken as given, so it must not
  // exceed the length of the text.
  if (length < 0) length = static_cast<int>(std::strlen(text));
  const int level = ged_d_text_level(p.zoom_level);
  HFONT font = ged_d_text_get_select_font(style, orientation, level, p.kind);
  if (font == nullptr) return 0;
  font_scope selected(p.hdc, font);
  // An empty text, or a prefix of no characters, still measures one pixel wide and one line high,
  // so that it has an extent that can be framed.
  SIZE extent{1, 0};
  if (length > 0) {
    GetTextExtentPoint32(p.hdc, text, length, &extent);
  } else {
    TEXTMETRIC tm{};
    GetTextMetricsA(p.hdc, &tm);
    extent.cy = tm.tmHeight;
  }
  // The extent is in pixels of the measuring level and is turned back into drawing units. With n 2
  // and dd 1, for example, 30 pixels become 15 units; the division drops any remainder.
  int n = 1, dd = 1;
  ged_d_text_scale(level, &n, &dd);
  size->width = extent.cx * dd / n;
  size->height = extent.cy * dd / n;
  return 1;
}

int ged_d_text_db_get_size(ged_dsp_id d, gio_record_type type, gio_record_id id, int length, ged_size* size) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  return ged_d_text_get_size(d, text_of(db, type, id), gio_text_get_attr_font_string(db, type, id),
                             gio_text_get_orientation(db, type, id), length, size);
}

ged_size* ged_d_text_obj_get_size(ged_dsp_id d, gio_record_type type, gio_record_id id, int length, ged_size* size) {
  // Relies on the text types being numbered in one run from GIO_TEXT to GIO_LINETEXT.
  if (type < GIO_TEXT || type > GIO_LINETEXT) return nullptr;
  // Gives back the caller's own pointer on success, so the result doubles as a success flag.
  return ged_d_text_db_get_size(d, type, id, length, size) != 0 ? size : nullptr;
}

ged_dsp_id ged_d_text_get_stacked_text_width(ged_dsp_id d, const char* text, int font, const char* style,
                                             ged_size* size) {
  *size = ged_size{0, 0};
  if (text == nullptr || text[0] == '\0') return d;
  const std::string all(text);
  std::size_t start = 0;
  // Walks the lines between newlines. For "ab\n\nabcd\n" start goes 0, 3, 4, 9: the second line is
  // empty and skipped, and 9 is the length, so the trailing newline adds no further line.
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    ged_size s{};
    if (has_style(style)) {
      // A line that cannot be measured is passed over, and the others still count.
      if (ged_d_text_get_size(d, line.c_str(), style, 0, -1, &s) == 0) continue;
    } else {
      s = gio_text_get_string_size(line.c_str(), font, 0);
    }
    // Width and height are taken together from the widest line, so the height is that of one line
    // and not of the stack. Of equally wide lines the first one counts.
    if (s.width > size->width) *size = s;
  }
  return d;
}

ged_dsp_id ged_d_text_get_stacked_size(ged_dsp_id d, const char* text, int font, const char* style, ged_size* size) {
  const ged_dsp_inst& p = ged_d_inst(d);
  ged_size widest{};
  ged_d_text_get_stacked_text_width(d, text, font, style, &widest);
  // Only scratch space for DT_CALCRECT; the height is taken from DrawText's return value and the
  // width from the widest line.
  RECT calc{0, widest.height, widest.width + 2, 0};
  int n = 1, dd = 1;
  HFONT chosen = nullptr;
  if (has_style(style)) {
    const int level = ged_d_text_level(p.zoom_level);
    chosen = ged_d_text_get_select_font(style, 0, level, p.kind);
    ged_d_text_scale(level, &n, &dd);
  } else {
    // The fixed fonts are measured at the normal level, where n and dd stay 1 and no scaling back
    // is needed.
    chosen = ged_d_text_get_fixed_font(GED_ZOOM_NORMAL, font, 0);
  }
  int height = 0;
  {
    font_scope selected(p.hdc, chosen);
    // The prefix and leading flags match those of the boxed drawing in ged_d_text_draw_text. If
    // they differed, the stored height would no longer fit the lines drawn.
    height = DrawText(p.hdc, text != nullptr ? text : "", -1, &calc, DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING);
  }
  *size = ged_size{widest.width, height * dd / n};
  return d;
}

ged_dsp_id ged_d_text_get_char_size(ged_dsp_id d, gio_record_type type, gio_record_id id, ged_size* size) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const char* style = gio_text_get_attr_font_string(db, type, id);
  TEXTMETRIC tm{};
  if (!has_style(style)) {
    // The horizontal font is used even for a vertical text, because the cell is wanted along and
    // across the writing direction. Its width serves as the step from one character to the next.
    font_scope selected(p.hdc, ged_d_text_get_fixed_font(GED_ZOOM_NORMAL, gio_text_get_attr_font(db, type, id), 0));
    GetTextMetricsA(p.hdc, &tm);
    *size = ged_size{tm.tmAveCharWidth, tm.tmHeight};
    return d;
  }
  const int level = ged_d_text_level(p.zoom_level);
  font_scope selected(p.hdc, ged_d_text_get_select_font(style, gio_text_get_orientation(db, type, id), level, p.kind));
  GetTextMetricsA(p.hdc, &tm);
  int n = 1, dd = 1;
  // Styled fonts may be proportional, so the width reported is that of the widest character.
  // Callers that need the position of a character measure the text before it instead.
  ged_d_text_scale(level, &n, &dd);
  *size = ged_size{tm.tmMaxCharWidth * dd / n, tm.tmHeight * dd / n};
  return d;
}

// --- Drawing ----------------------------------------------------------------------------------------------

ged_dsp_id ged_d_text_draw_all(ged_dsp_id d, gio_record_type type, gio_record_id parent) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // Visits each record of the type in the drawing and leaves the choice of what is shown to
  // ged_d_text_draw_db_text. Record id 0 ends the walk.
  for (gio_record_id t = gio_rec_first(db, type); t != 0; t = gio_rec_next(db, type, t))
    ged_d_text_draw_db_text(d, type, t, parent);
  return d;
}

ged_dsp_id ged_d_text_draw_db_text(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_record_id parent) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  const int attr = gio_text_get_attr_type(db, type, id);
  // Measuring comes before the visibility test and runs for hidden texts too. It may turn a
  // generated parameter text into a plain one, which is why the type is read a second time for
  // everything that follows.
  const bool resized = update_size(d, type, id, attr);
  const int shown_attr = gio_text_get_attr_type(db, type, id);
  bool boxed = false;
  const bool shown = text_shown(ged_d_inst(d), type, id, shown_attr, &boxed);
  if (!shown) return d;
  // The record is updated before any position or border is read from it, since its size has just
  // been stored anew.
  if (resized) gio_find_update_rec(db, type, id, nullptr);
  // A text being moved shows only as an outline, without box, letters or selection frame.
  if (gio_obj_get_visible_status(db, type, id) == 2) return ged_d_text_draw_moving_text(d, type, id);
  const gio_point start = gio_text_get_abs_start_point(db, type, id, parent);
  const int orientation = gio_text_get_abs_orientation(db, type, id, parent);
  gio_rect box{};
  if (boxed) {
    ged_d_text_draw_isp_border(d, type, id);
    gio_obj_get_border(db, type, id, &box);
    const std::int32_t stored = gio_text_get_attr_size(db, type, id).height;
    // Centres the lines in a box taller than they are by lowering y2, its top, by half the spare
    // height. With y1 0, y2 29 and a stored height of 20, (29 - 0 - 20 + 1) / 2 = 5, so y2 becomes
    // 24. This must follow the drawing of the border, which uses the full box.
    box.y2 -= (box.y2 - box.y1 - stored + 1) / 2;
  }
  const ged_dsp_inst& p = ged_d_inst(d);
  const bool opaque = shown_attr == GIO_ATTR_BUBBLE;
  // A bubble text covers what lies under it with the background colour. The mode goes back to
  // transparent after the drawing, or later texts would blot out the lines beneath them.
  if (opaque) {
    SetBkColor(p.hdc, ged_d_obj_get_color(p, GED_CLR_BACKGROUND));
    SetBkMode(p.hdc, OPAQUE);
  }
  ged_d_text_draw_text(d, shown_attr, start, gio_text_get_attr_font(db, type, id), orientation,
                       gio_text_get_attr_font_string(db, type, id), text_of(db, type, id), boxed ? &box : nullptr);
  if (opaque) SetBkMode(p.hdc, TRANSPARENT);
  // Selection frames are an aid on screen and never go to a printer.
  if (p.kind != GED_DSP_PRINTER && gio_obj_get_select_status(db, type, id) != 0)
    ged_d_text_draw_border(d, type, id, parent);
  return d;
}

ged_dsp_id ged_d_text_draw_text(ged_dsp_id d, int attr_type, gio_point start, int font, int orientation,
                                const char* style, const char* text, const gio_rect* box) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Below this level texts are not drawn at all, and neither the colour nor the font of the DC is
  // touched.
  if (p.zoom_level < GED_ZOOM_TEXT || text == nullptr) return d;
  ged_d_text_set_color(d, attr_type);
  const bool styled = has_style(style);
  const bool vertical = orientation == 1;
  const bool printer = p.kind == GED_DSP_PRINTER;
  HFONT chosen = nullptr;
  if (styled) {
    chosen = ged_d_text_get_select_font(style, orientation, p.zoom_level, p.kind);
    // On a printer the text moves one unit along its writing direction. start is a copy, so the
    // caller's point does not change.
    if (printer) (vertical ? start.y : start.x) += 1;
  } else if (!printer) {
    chosen = ged_d_text_get_fixed_font(p.zoom_level, font, vertical ? 1 : 0);
  } else if (!vertical) {
    chosen = ged_d_text_get_printer_font(font, 0);
    start.x += 1;
  } else {
    chosen = ged_d_text_get_printer_font(font, 1);
    start.y -= ged_d_text_font_cell(font).height + 1;
  }
  font_scope selected(p.hdc, chosen);
  if (box != nullptr) {
    // DrawText needs top-left alignment to place lines by their rectangle, whereas the DC normally
    // aligns by the bottom edge. The former alignment is saved and restored around the call.
    const UINT align = GetTextAlign(p.hdc);
    SetTextAlign(p.hdc, TA_TOP | TA_LEFT);
    RECT r = ged_d_map_device_rect(d, *box);
    // Keeps the text one pixel clear of the frame on either side. DT_NOCLIP still lets a line that
    // is too long run out of the box.
    r.left += 1;
    r.right -= 1;
    DrawText(p.hdc, text, -1, &r, DT_NOPREFIX | DT_EXTERNALLEADING | DT_NOCLIP);
    SetTextAlign(p.hdc, align);
  } else if (vertical && !styled) {
    // Unstyled vertical text goes out one character at a time. With an advance of 8 from y 20 the
    // characters stand at 20, 28 and 36. Each position is mapped on its own, so rounding to pixels
    // does not add up along the text.
    const std::int32_t advance = ged_d_text_font_cell(font).width;
    gio_point at = start;
    for (const char* c = text; *c != '\0'; ++c) {
      const POINT q = ged_d_map_point(d, at);
      MwVerticalTextOut(p.hdc, q.x, q.y, c, 1);
      at.y += advance;
    }
  } else {
    const POINT q = ged_d_map_point(d, start);
    UINT align = 0;
    // A styled vertical text comes from a font that is itself turned, so the whole string goes out
    // in one call, placed by top-left alignment for its duration.
    if (vertical) {
      align = GetTextAlign(p.hdc);
      SetTextAlign(p.hdc, TA_TOP | TA_LEFT);
    }
    TextOutA(p.hdc, q.x, q.y, text, static_cast<int>(std::strlen(text)));
    if (vertical) SetTextAlign(p.hdc, align);
  }
  return d;
}

ged_dsp_id ged_d_text_draw_border(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_record_id parent) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  // When a symbol is selected in the graphic editor its own frame is enough, so its texts get none
  // of their own.
  if (p.editor == 0 && type == GIO_SYMTEXT && gio_obj_get_select_status(db, GIO_SYMBOL, parent) != 0) return d;
  bool invert = false;
  std::int32_t lo = 0, hi = 0;
  // During this command the first selection record may name a range of characters in this text.
  // That range is then inverted instead of framing the whole text.
  if (gio_db_get_command_type(db) == 40) {
    const gio_record_id ref = gio_rec_first(db, GIO_SELECT);
    if (ref != 0) {
      gio_record_type rt = 0;
      gio_record_id rid = 0;
      gio_ref_get_obj_rec(db, GIO_SELECT, ref, &rt, &rid);
      if (rt == type && rid == id) {
        gio_ref_get_selected_text_range(db, ref, &lo, &hi);
        // An empty range is a caret position and gets neither frame nor inversion.
        if (lo == hi) return d;
        // A selection made backwards has its ends reversed; the box arithmetic below needs lo
        // before hi.
        if (lo > hi) std::swap(lo, hi);
        invert = true;
      }
    }
  }
  gio_rect box{};
  ged_d_draw_get_obj_border(d, type, id, &box);
  const char* style = gio_text_get_attr_font_string(db, type, id);
  const bool styled = has_style(style);
  if (invert) {
    const bool vertical = gio_text_get_abs_orientation(db, type, id, parent) == 1;
    if (!styled) {
      ged_size cell{};
      ged_d_text_get_char_size(d, type, id, &cell);
      // Cells of fixed fonts are all alike, so the range is found by multiplying. With x1 100, a
      // cell width of 8 and the range 2 to 5, the box runs from 116 to 140. A vertical text is cut
      // along y in the same way.
      if (!vertical) box = gio_rect{box.x1 + cell.width * lo, box.y1, box.x1 + cell.width * hi, box.y2};
      else box = gio_rect{box.x1, box.y1 + cell.height * lo, box.x2, box.y1 + cell.height * hi};
    } else {
      ged_size a{}, b{};
      // In a styled font the ends of the range are the widths of the first lo and the first hi
      // characters. They are widths even for vertical text, where they are applied along y. If
      // either cannot be measured, the whole box is inverted.
      if (ged_d_text_obj_get_size(d, type, id, lo, &a) != nullptr && ged_d_text_obj_get_size(d, type, id, hi, &b) != nullptr) {
        if (!vertical) box = gio_rect{box.x1 + a.width, box.y1, box.x1 + b.width, box.y2};
        else box = gio_rect{box.x1, box.y1 + a.width, box.x2, box.y1 + b.width};
      }
    }
  }
  ged_d_select(p, GED_GDI_FRAME_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  RECT r = ged_d_map_device_rect(d, box);
  if (invert) {
    if (styled) {
      r.left -= 1;
    } else {
      r.left += 1;
      r.top += 1;
    }
    // Inverting the same rectangle twice restores the pixels, so a repeated call without
    // repainting removes the highlight.
    InvertRect(p.hdc, &r);
  } else {
    if (styled) r.left -= 1;
    rectangle_inclusive(p.hdc, r);
  }
  // The null pen goes back into the DC, so that later filled shapes get no outline by accident.
  ged_d_select(p, GED_GDI_NULL_PEN);
  return d;
}

ged_dsp_id ged_d_text_draw_moving_text(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  const ged_dsp_inst& p = ged_d_inst(d);
  gio_rect box{};
  ged_d_draw_get_obj_border(d, type, id, &box);
  const RECT r = ged_d_map_device_rect(d, box);
  ged_d_select(p, GED_GDI_MOVING_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  {
    ged_d_xor_scope mode(p.hdc, true);
    // The raised left and top, with GDI leaving out right and bottom, put the outline one pixel
    // inside the border on each side.
    Rectangle(p.hdc, r.left + 1, r.top + 1, r.right, r.bottom);
  }
  ged_d_select(p, GED_GDI_NULL_PEN);
  return d;
}

ged_dsp_id ged_d_text_draw_isp_border(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  const ged_dsp_inst& p = ged_d_inst(d);
  gio_rect box{};
  ged_d_draw_get_obj_border(d, type, id, &box);
  const RECT r = ged_d_map_device_rect(d, box);
  // 0 means no dividing line. Only a clique text has one, and only if resolving its combined text
  // yields a positive y.
  int divider = 0;
  if (gio_text_get_attr_type(p.db_id, type, id) == GIO_ATTR_CLIQUE) {
    const std::int32_t y = gio_text_resolve_combined_text(p.db_id, type, id);
    if (y > 0) divider = ged_d_map_point(d, gio_point{box.x1, y}).y;
  }
  // The dotted edges need both pattern brushes. A printer display has pattern_ok 0 and so takes
  // the pen branch.
  const bool raster = p.pattern_ok != 0 && p.gdi_objects[GED_GDI_HDOT_BRUSH] != 0 && p.gdi_objects[GED_GDI_VDOT_BRUSH] != 0;
  if (!raster) {
    ged_d_select(p, GED_GDI_ISP_BORDER_PEN);
    ged_d_select(p, GED_GDI_NULL_BRUSH);
    Rectangle(p.hdc, r.left + 1, r.top + 1, r.right, r.bottom);
    if (divider > 0) {
      MoveToEx(p.hdc, r.left, divider, nullptr);
      LineTo(p.hdc, r.right, divider);
    }
    ged_d_select(p, GED_GDI_NULL_PEN);
    return d;
  }
  // Both edges count, so left 10 and right 20 give a width of 11. PatBlt takes sizes rather than
  // end points, and without the added one the far corner would stay open.
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  ged_d_select(p, GED_GDI_HDOT_BRUSH);
  PatBlt(p.hdc, r.left, r.top, w, 1, PATCOPY);
  PatBlt(p.hdc, r.left, r.bottom, w, 1, PATCOPY);
  if (divider > 0) PatBlt(p.hdc, r.left, divider, w, 1, PATCOPY);
  ged_d_select(p, GED_GDI_VDOT_BRUSH);
  PatBlt(p.hdc, r.left, r.top, 1, h, PATCOPY);
  PatBlt(p.hdc, r.right, r.top, 1, h, PATCOPY);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  return d;
}

ged_dsp_id ged_d_text_draw_db_pinstub(ged_dsp_id d, gio_record_id stub, gio_record_id parent) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const int visible = gio_obj_get_visible_status(db, GIO_PINSTUB, stub);
  // Stubs in these two states draw nothing, neither cross nor text.
  if (visible == 1 || visible == 3) return d;
  const bool symbol_editor = p.editor != 0;
  // Being moved takes precedence over being selected when the pen is chosen.
  const int slot = visible == 2                                        ? GED_GDI_MOVING_PEN
                   : gio_obj_get_select_status(db, GIO_PINSTUB, stub) ? GED_GDI_SELECTED_PEN
                                                                      : GED_GDI_STUB_PEN;
  const gio_point at = gio_pinstub_get_abs_loc(db, stub, parent);
  {
    ged_d_xor_scope mode(p.hdc, symbol_editor && visible == 2);
    // The stub is a diagonal cross reaching 4 units from its point in each direction.
    ged_d_line_draw_line(d, gio_point{at.x - 4, at.y - 4}, gio_point{at.x + 4, at.y + 4}, slot);
    ged_d_line_draw_line(d, gio_point{at.x - 4, at.y + 4}, gio_point{at.x + 4, at.y - 4}, slot);
  }
  // While a stub is being moved only its cross follows; the reference text is left out until it is
  // drawn in its place again.
  if (symbol_editor && visible != 2) ged_d_text_draw_ref_stub_text(d, stub);
  return d;
}

ged_dsp_id ged_d_text_draw_ref_stub_text(ged_dsp_id d, gio_record_id stub) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const ref_text r = reference_text(p, stub);
  if (r.text == 0) return d;
  // The colour is that of an input text whatever type the record has, while font and style are the
  // text's own.
  ged_d_text_draw_text(d, GIO_ATTR_INPUT, r.at, r.font, r.vertical, gio_text_get_attr_font_string(p.db_id, GIO_TEXT, r.text),
                       text_of(p.db_id, GIO_TEXT, r.text), nullptr);
  return d;
}

ged_dsp_id ged_d_text_add_ref_stub_text(ged_dsp_id d, gio_record_id stub, gio_rect* rect) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const ref_text r = reference_text(p, stub);
  if (r.text == 0) return d;
  gio_rect box{r.at.x, r.at.y, r.at.x, r.at.y};
  // For a vertical text width and height change places, as the width runs along y. A stub inside
  // the sheet adds only its own point.
  if (r.on_edge) {
    box.x2 = r.at.x + (r.vertical ? r.size.height : r.size.width);
    box.y2 = r.at.y + (r.vertical ? r.size.width : r.size.height);
  }
  // The rectangle is only ever widened, so the caller must start it with a valid extent, such as
  // the point of the stub.
  rect->x1 = std::min(rect->x1, box.x1);
  rect->y1 = std::min(rect->y1, box.y1);
  rect->x2 = std::max(rect->x2, box.x2);
  rect->y2 = std::max(rect->y2, box.y2);
  return d;
}

// --- The caret ----------------------------------------------------------------------------------------------

ged_dsp_id ged_d_text_create_cursor(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Needs a window, as printers and memory displays have no caret. The state is only read here, so
  // the caret can be built again from the stored state, height and point after
  // ged_d_text_destroy_cursor.
  if (p.cursor_state == 0 || p.hwnd == nullptr) return d;
  if (p.cursor_state == 1) CreateCaret(p.hwnd, nullptr, 4, 4);
  else CreateCaret(p.hwnd, nullptr, 0, -ged_d_map_rel_log_to_phy(d, p.caret_height));
  const POINT q = ged_d_map_point(d, p.caret_point);
  SetCaretPos(q.x, q.y);
  ShowCaret(p.hwnd);
  return d;
}

ged_dsp_id ged_d_text_destroy_cursor(ged_dsp_id d) {
  // Leaves cursor_state as it is, unlike ged_d_text_erase_cursor, which also forgets that there
  // was a caret.
  if (ged_d_inst(d).cursor_state != 0) DestroyCaret();
  return d;
}

ged_dsp_id ged_d_text_erase_cursor(ged_dsp_id d) {
  ged_d_text_destroy_cursor(d);
  // Must come after the destroy call, which does nothing once the state is 0.
  ged_d_inst(d).cursor_state = 0;
  return d;
}

gio_record_id ged_d_text_get_edit_text(ged_dsp_id d, gio_record_type* type, gio_record_id* id) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  *type = 0;
  *id = 0;
  const gio_record_id history = gio_rec_first(db, GIO_HISTORY);
  if (history == 0) return 0;
  gio_his_get_save_rec(db, GIO_HISTORY, history, type, id);
  // For a whole symbol the text being edited is its pin name. The loop runs to the end, so with
  // several pin names the last one is taken; with none, type and id stay 0 while the history
  // record is still returned.
  if (*type == GIO_SYMBOL) {
    const gio_record_id symbol = *id;
    *type = 0;
    *id = 0;
    for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0; t = gio_rec_next(db, GIO_SYMTEXT, t))
      if (gio_text_get_attr_type(db, GIO_SYMTEXT, t) == GIO_ATTR_PIN_NAME) {
        *type = GIO_SYMTEXT;
        *id = t;
      }
  }
  return history;
}

ged_dsp_id ged_d_text_display_cursor(ged_dsp_id d, int kind) {
  ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  // This kind follows the pointer and needs no text. Kinds 3 and 4 place the caret in a text, and
  // any other kind changes nothing.
  if (kind == 2) {
    p.cursor_state = 1;
    ged_d_map_get_pointer(d, &p.caret_point);
    ged_d_text_create_cursor(d);
    return d;
  }
  if (kind != 3 && kind != 4) return d;
  gio_record_type type = 0;
  gio_record_id id = 0;
  std::int32_t offset = 0;
  const gio_record_id ref = gio_rec_first(db, GIO_SELECT);
  // A selection record takes precedence over the edit history as the source of text and offset.
  if (ref != 0) {
    gio_ref_get_obj_rec(db, GIO_SELECT, ref, &type, &id);
    std::int32_t lo = 0, hi = 0;
    gio_ref_get_selected_text_range(db, ref, &lo, &hi);
    // A range of characters is shown by inversion, so the caret disappears while there is one.
    if (lo != hi) return ged_d_text_erase_cursor(d);
    offset = hi;
  } else {
    const gio_record_id history = ged_d_text_get_edit_text(d, &type, &id);
    if (history != 0) offset = gio_his_get_cursor_offset(db, GIO_HISTORY, history);
  }
  // Without a text to stand in, the caret is left as it was.
  if (id == 0 || type < GIO_TEXT || type > GIO_LINETEXT) return d;
  gio_point start = gio_text_get_start_point(db, type, id);
  // These types belong to a parent record, so their stored point is not yet a position on the
  // sheet.
  if (type >= GIO_SYMTEXT && type <= GIO_PROPTEXT)
    start = gio_text_get_abs_start_point(db, type, id, gio_rec_get_parent(db, type, id, nullptr));
  ged_size cell{};
  ged_d_text_get_char_size(d, type, id, &cell);
  gio_point caret = start;
  if (!has_style(gio_text_get_attr_font_string(db, type, id))) {
    caret.x += offset * cell.width;
  } else {
    ged_size prefix{};
    // If the prefix cannot be measured the caret stays at the start of the text. In the fixed
    // fonts above, offset 3 with a cell width of 8 moves it by 24 units.
    if (ged_d_text_obj_get_size(d, type, id, offset, &prefix) != nullptr) caret.x += prefix.width;
  }
  ged_dsp_inst& q = ged_d_inst(d);
  q.caret_point = caret;
  // A caret of the right height is only moved. Any other change builds a new one, and CreateCaret
  // itself does away with the one before.
  if (q.cursor_state == 2 && q.caret_height == cell.height) {
    const POINT c = ged_d_map_point(d, caret);
    SetCaretPos(c.x, c.y);
    return d;
  }
  q.caret_height = cell.height;
  q.cursor_state = 2;
  ged_d_text_create_cursor(d);
  return d;
}
