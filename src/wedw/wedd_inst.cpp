// Display instances: every surface the editor draws on (a window, a
// printed page, a clipboard bitmap) has one, binding the surface to its
// document and holding the view and the font-derived sizes from which the
// layout follows: the handle, name, type and value columns and the
// waveform area from left to right; the information band, the time-scale
// row and the rows from top to bottom.

#include <algorithm>

#include "wedw/wedd_internal.h"

// Keeps the list of display instances and computes their layout. Creating an instance stores its
// surface and document first, then reads the font once; the sizes taken from it stay in the
// instance. Column edges are not stored: each getter starts from the edge to its left, so a wider
// name or type column shifts everything right of it at once. The list must be reset by
// wed_d_inst_init before the first instance is made, and an instance leaves the list before its
// memory is freed.
wed_dsp_inst* dsp_inst_head = nullptr;
wed_dsp_inst* dsp_inst_tail = nullptr;

namespace {

constexpr const char* kUnit = "weddinst";

bool dsp_ok(const wed_dsp_inst* dsp_id) { return WED_MUST(dsp_id != WED_NULL_INST, kUnit); }

// Only the links to the old tail are written, so the new instance must arrive with next and prev
// null.
void append(wed_dsp_inst* dsp_id) {
  if (dsp_inst_head == nullptr) {
    dsp_inst_head = dsp_inst_tail = dsp_id;
    return;
  }
  if (!WED_MUST(dsp_inst_tail != WED_NULL_INST, kUnit)) return;
  dsp_inst_tail->next = dsp_id;
  dsp_id->prev = dsp_inst_tail;
  dsp_inst_tail = dsp_id;
}

void unlink(wed_dsp_inst* dsp_id) {
  if (dsp_id->prev == nullptr) {
    // An instance that is not in the list has both links null too. Comparing it with the head
    // stops it here; otherwise the head would be overwritten with null and the list lost.
    if (!WED_MUST(dsp_id == dsp_inst_head, kUnit)) return;
    dsp_inst_head = dsp_id->next;
  } else {
    dsp_id->prev->next = dsp_id->next;
  }
  if (dsp_id->next == nullptr) {
    if (!WED_MUST(dsp_id == dsp_inst_tail, kUnit)) return;
    dsp_inst_tail = dsp_id->prev;
  } else {
    dsp_id->next->prev = dsp_id->prev;
  }
  // Null links make a second unlink of the same instance end at the head check above.
  dsp_id->prev = dsp_id->next = nullptr;
}

// A clipboard image of the waves alone has no text columns and no header: the column getters give
// 0 and the waveform area starts at the top.
bool collapsed(const wed_dsp_inst* d) { return d->kind == WED_DSP_CLIPBOARD && d->clip_waves; }
bool printer(const wed_dsp_inst* d) { return d->kind == WED_DSP_PRINTER; }

int name_chars(const wed_dsp_inst* d) { return d->db_id != WED_NULL_INST ? wed_b_env_get_name_len(d->db_id) : 0; }
int type_chars(const wed_dsp_inst* d) { return d->db_id != WED_NULL_INST ? wed_b_env_get_type_len(d->db_id) : 0; }
int value_chars(const wed_dsp_inst* d) {
  // A negative length counts as no column; it would otherwise pull the waveform area left over the
  // type column.
  return d->db_id != WED_NULL_INST ? std::max(0, wed_b_env_get_value_len(d->db_id)) : 0;
}

}  // namespace

// --- Module life -------------------------------------------------------------------------------

void wed_d_inst_init() {
  // Drops any linked instances without freeing them, so this belongs before the first create.
  dsp_inst_head = dsp_inst_tail = nullptr;
  wed_d_draw_init();
  wed_d_wgt_init();
  wed_d_obj_init();
  wed_d_grid_init();
}

void wed_d_inst_end() {
  wed_d_grid_end();
  wed_d_obj_end();
  wed_d_wgt_end();
}

// --- Instances ---------------------------------------------------------------------------------

wed_dsp_inst* wed_d_inst_create_inst(HWND window, HDC hdc, wed_db_id db_id, int kind) {
  auto* d = wed_u_mem_new<wed_dsp_inst>();
  if (!dsp_ok(d)) return nullptr;
  d->window = window;
  d->hdc = hdc;
  d->db_id = db_id;
  d->kind = kind;
  // Needs the fields set above: hdc for the font metrics, db_id for the end time and kind for the
  // text offset.
  wed_d_map_init_inst(d);
  wed_d_obj_init_inst(d);
  d->hscroll_pos = 0;
  // Scroll positions run from 0 to this range, whatever the document's length; the horizontal bar
  // scales times into it.
  d->hscroll_range = 1000;
  std::fill(std::begin(d->autoscroll), std::end(d->autoscroll), 0);
  d->clip_bmp = nullptr;
  d->clip_old_bmp = nullptr;
  append(d);
  d->request_edit = 0;
  return d;
}

void wed_d_inst_delete_inst(wed_dsp_inst* dsp_id) {
  if (!dsp_ok(dsp_id)) return;
  wed_d_obj_end_inst(dsp_id);
  unlink(dsp_id);
  wed_d_wgt_end_inst(dsp_id);
  // Receives the address of the parameter, not of the caller's variable, so callers must drop
  // their own pointer.
  wed_u_mem_free(&dsp_id);
}

HWND wed_d_inst_get_window(wed_dsp_inst* dsp_id) { return dsp_ok(dsp_id) ? dsp_id->window : nullptr; }
void wed_d_inst_set_window(wed_dsp_inst* dsp_id, HWND window) {
  if (dsp_ok(dsp_id)) dsp_id->window = window;
}
void wed_d_inst_set_db_id(wed_dsp_inst* dsp_id, wed_db_id db_id) {
  if (dsp_ok(dsp_id)) dsp_id->db_id = db_id;
}
// A new file also resets scale and start to the default view; a null handle leaves the view as it
// is.
void wed_d_inst_set_scf_handle(wed_dsp_inst* dsp_id, sca_handle scf_handle) {
  if (!dsp_ok(dsp_id)) return;
  dsp_id->scf_handle = scf_handle;
  wed_d_map_set_default_from_scf(dsp_id);
}
int wed_d_inst_get_request_edit(wed_dsp_inst* dsp_id) { return dsp_ok(dsp_id) ? dsp_id->request_edit : 0; }
void wed_d_inst_set_request_edit(wed_dsp_inst* dsp_id, int flag) {
  if (dsp_ok(dsp_id)) dsp_id->request_edit = flag;
}

void wed_d_map_init_inst(wed_dsp_inst* dsp_id) {
  if (!dsp_ok(dsp_id) || !WED_MUST(dsp_id->db_id != WED_NULL_INST, kUnit)) return;
  wed_dsp_inst* d = dsp_id;
  d->start_time = 0;
  wed_b_inst_get_end_time(d->db_id, &d->end_time);
  d->show_names = 1;
  d->font_index = 0;
  d->top_row = WED_FIRST_ROW;
  d->scale_time = std::max<sca_time>(1, d->end_time / 5);  // an end time under 5 too
  d->scale_pixel = 1;
  TEXTMETRIC tm{};
  GetTextMetricsA(d->hdc, &tm);
  // Sizes follow from the font height with integer division. A height of 16 gives a gap and
  // spacing of 2, a level height of 20, a row height of 24 and a scale height of 64; below 8 the
  // gaps vanish.
  const int h = tm.tmHeight;
  d->char_height = h;
  d->char_width = tm.tmAveCharWidth;
  d->row_spacing = h / 8;
  d->label_gap = h / 8;
  d->level_height = h + 2 * d->label_gap;
  // At least 1, because the row lookup divides by it, even if the metrics came back as zeros.
  d->row_height = std::max(1, d->level_height + 2 * d->row_spacing);
  d->text_offset = printer(d) ? 3 * h / 8 : h / 4;
  d->scale_height = 4 * h;
}

void wed_d_map_set_client_rect(wed_dsp_inst* dsp_id, LPARAM size) {
  if (!dsp_ok(dsp_id)) return;
  // A minimised window keeps its last rectangle, so the view is not refitted to a meaningless
  // size.
  if (dsp_id->window != nullptr && IsIconic(dsp_id->window)) return;
  dsp_id->client_rect = RECT{0, 0, LOWORD(size), HIWORD(size)};
  wed_d_map_reset_dsp(dsp_id);
}

// --- Layout ------------------------------------------------------------------------------------

int wed_d_map_get_sdsp_top(wed_dsp_inst* d) { return d->kind == WED_DSP_CLIPBOARD ? 0 : d->char_height + 5; }

int wed_d_map_get_sdsp_bottom(wed_dsp_inst* d) {
  if (d->kind != WED_DSP_CLIPBOARD) return d->scale_height;
  if (d->clip_signals) return d->row_height;
  if (d->clip_waves) return 0;
  return d->scale_height;
}

int wed_d_map_get_wdsp_top(wed_dsp_inst* d) { return collapsed(d) ? 0 : wed_d_map_get_sdsp_bottom(d) + 1; }
int wed_d_map_get_wdsp_bottom(wed_dsp_inst* d) { return d->client_rect.bottom; }
int wed_d_map_get_wdsp_right(wed_dsp_inst* d) { return d->client_rect.right; }

int wed_d_map_get_bdsp_left(wed_dsp_inst* d) {
  if (printer(d)) return 4;
  return collapsed(d) ? 0 : d->client_rect.left;
}

int wed_d_map_get_bdsp_right(wed_dsp_inst* d) {
  if (collapsed(d)) return 0;
  // Printed pages size this column by the widest text label instead of the handle bitmap.
  if (printer(d)) return wed_d_map_get_bdsp_left(d) + wed_d_map_iob_text_label_width(d);
  return wed_d_map_get_bdsp_left(d) + d->bmp_width;
}

// With names hidden, the name and type columns shrink to zero width at x 4, and the value column
// starts there.
int wed_d_map_get_ndsp_left(wed_dsp_inst* d) {
  if (collapsed(d)) return 0;
  return d->show_names ? wed_d_map_get_bdsp_right(d) + 4 : 4;
}

int wed_d_map_get_ndsp_right(wed_dsp_inst* d) {
  if (collapsed(d)) return 0;
  return d->show_names ? wed_d_map_get_ndsp_left(d) + name_chars(d) * d->char_width : 4;
}

int wed_d_map_get_tdsp_left(wed_dsp_inst* d) {
  if (collapsed(d)) return 0;
  return d->show_names ? wed_d_map_get_ndsp_right(d) : 4;
}

int wed_d_map_get_tdsp_right(wed_dsp_inst* d) {
  if (collapsed(d)) return 0;
  return d->show_names ? wed_d_map_get_tdsp_left(d) + type_chars(d) * d->char_width : 4;
}

int wed_d_map_get_vdsp_left(wed_dsp_inst* d) { return wed_d_map_get_tdsp_right(d); }

int wed_d_map_get_vdsp_right(wed_dsp_inst* d) {
  // A printed page has no value column: its right edge equals its left.
  if (printer(d)) return wed_d_map_get_vdsp_left(d);
  if (collapsed(d)) return 0;
  return wed_d_map_get_tdsp_right(d) + value_chars(d) * d->char_width;
}

// Example: handle 12 wide, 10 name, 4 type and 8 value characters of width 8 put the names at 16
// to 96, types to 128, values to 192 and the waves from 193. The minimum keeps the left edge from
// passing the right one in a narrow window, so the wave width stays at least 1.
int wed_d_map_get_wdsp_left(wed_dsp_inst* d) {
  return std::min(wed_d_map_get_vdsp_right(d) + 1, wed_d_map_get_wdsp_right(d));
}

int wed_d_map_get_row_height(wed_dsp_inst* d) {
  WED_MUST(d->row_height != 0, kUnit);
  return d->row_height;
}
int wed_d_map_get_scale_height(wed_dsp_inst* d) { return d->scale_height; }
int wed_d_map_get_level_height(wed_dsp_inst* d) { return d->level_height; }
int wed_d_map_get_row_spacing(wed_dsp_inst* d) { return d->row_spacing; }

// Starts above the waveform area, inside the header: a font height of 16 gives 26 pixels above its
// top.
int wed_d_map_get_rcur_top(wed_dsp_inst* d) {
  return wed_d_map_get_wdsp_top(d) - d->label_gap - (3 * d->char_height) / 2;
}
int wed_d_map_get_rcur_bottom(wed_dsp_inst* d) { return wed_d_map_get_wdsp_bottom(d); }

int wed_d_map_rcur_handle_left(wed_dsp_inst* d) {
  int h = 0, w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &h, &w);
  sca_time t = 0;
  wed_b_inst_get_ref_cursor(d->db_id, &t);
  // Centres the handle on the cursor's column, which is held at the area's edges when the cursor
  // is out of view.
  return wed_d_map_find_x_coord(d, &t) - w / 2;
}

int wed_d_map_iob_text_label_width(wed_dsp_inst* d) {
  int widest = 0;
  for (const char* label : {"[I]", "[O]", "[B]"}) {
    SIZE s{};
    GetTextExtentPoint(d->hdc, label, 3, &s);
    widest = std::max(widest, static_cast<int>(s.cx));
  }
  return widest;
}
