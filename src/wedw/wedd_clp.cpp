// The picture that Copy and Cut put on the clipboard beside the channel
// data: the selection drawn by the ordinary display code into an
// off-screen bitmap.  Waveform areas give only their stretches of
// waveform, one bitmap row each; whole rows give their columns, their
// waveforms over the document's whole range and the time scale.  Width and
// height are capped, whatever the zoom.
//
// The row drawing code finds what a row shows in the document's display
// table: while the picture is drawn the document shows a table of its own
// whose row i is the i-th selected item, and the document's table is put
// back after.

#include <algorithm>
#include <vector>

#include "wedw/wedc_edit_internal.h"

namespace {

constexpr const char* kUnit = "wedd_clp";

// Pixels of [start, end) at the window's scale (the product formed wide).
long long span_pixels(const wed_dsp_inst* d, sca_time start, sca_time end) {
  if (d->scale_time == 0 || end <= start) return 0;
  const unsigned __int128 p = static_cast<unsigned __int128>(end - start) * static_cast<unsigned>(d->scale_pixel);
  const unsigned __int128 q = p / d->scale_time;
  return q > 1000000000u ? 1000000000LL : static_cast<long long>(q);
}

struct picture_item {
  int type;
  std::uint16_t id;
};

// The selected items in selection order: waveform areas, else signal rows.
std::vector<picture_item> selected_items(wed_db_id db, sca_handle h) {
  std::vector<picture_item> items;
  if (wed_b_sel_is_wave(db, h)) {
    for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db, h); w != nullptr; w = wed_b_sel_get_next_waveform(db, h, w))
      items.push_back({wed_b_sel_get_wave_dsp_type(db, h, w), wed_b_sel_get_wave_id(db, h, w)});
  } else if (wed_b_sel_is_signal(db, h)) {
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s))
      items.push_back({wed_b_sel_get_signal_dsp_type(db, h, s), wed_b_sel_get_signal_id(db, h, s)});
  }
  return items;
}

void ordered_wave_interval(wed_db_id db, sca_handle h, sca_time* start, sca_time* end) {
  wed_b_sel_get_wave_start(db, h, start);
  wed_b_sel_get_wave_end(db, h, end);
  wed_u_gen_sort_start_end_time(start, end);
}

// The rows that fit the capped height.
int rows_fitting(int row_height, int band, int count) {
  if (row_height <= 0) return 0;
  return std::max(0, std::min(count, (WED_CLP_MAX_HEIGHT - band) / row_height));
}

// Shows the items as the document's rows 1..n while it lives.
class picture_rows {
 public:
  picture_rows(wed_db_id db, const std::vector<picture_item>& items, int count) : db_(db) {
    table_.assign(WED_MAX_DISPLAY_ROW, wed_dsp_entry{0, 0, 0});
    for (int i = 0; i < count; ++i)
      table_[static_cast<std::size_t>(i + 1)] =
          wed_dsp_entry{static_cast<std::uint32_t>(items[static_cast<std::size_t>(i)].type),
                        items[static_cast<std::size_t>(i)].id, 0};
    saved_table_ = db_->dsp_tab;
    saved_rows_ = wed_b_env_get_dsp_rows(db_);
    db_->dsp_tab = table_.data();
    wed_b_env_set_dsp_rows(db_, count);
  }
  ~picture_rows() {
    db_->dsp_tab = saved_table_;
    wed_b_env_set_dsp_rows(db_, saved_rows_);
  }
  picture_rows(const picture_rows&) = delete;
  picture_rows& operator=(const picture_rows&) = delete;

 private:
  wed_db_id db_;
  std::vector<wed_dsp_entry> table_;
  wed_dsp_tab saved_table_ = nullptr;
  int saved_rows_ = 0;
};

}  // namespace

void wed_d_clp_get_size(wed_dsp_inst* d, int* width, int* height) {
  *width = *height = 0;
  if (!WED_MUST(d != WED_NULL_INST, kUnit)) return;
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  if (wed_b_sel_is_wave(db, h)) {
    sca_time s = 0, e = 0;
    ordered_wave_interval(db, h, &s, &e);
    *width = static_cast<int>(std::min<long long>(span_pixels(d, s, e), WED_CLP_MAX_WIDTH));
    *height = d->row_height * rows_fitting(d->row_height, 0, wed_b_sel_get_wave_count(db, h));
  } else if (wed_b_sel_is_signal(db, h)) {
    sca_time s = 0, e = 0;
    wed_b_inst_get_start_time(db, &s);
    wed_b_inst_get_end_time(db, &e);
    const int band = wed_d_map_get_sdsp_bottom(d) - wed_d_map_get_sdsp_top(d);
    // The columns up to the waveform area, then the document's whole range.
    const int columns = wed_d_map_get_wdsp_left(d);
    const long long waves = span_pixels(d, s, e);
    *width = waves > WED_CLP_MAX_WIDTH - columns ? WED_CLP_MAX_WIDTH : static_cast<int>(waves) + columns;
    *height = d->row_height * rows_fitting(d->row_height, band, wed_b_sel_get_signal_count(db, h)) + band;
  }
  *width = std::max(*width, 1);
  *height = std::max(*height, 1);
}

wed_dsp_inst* wed_d_clp_create_dsp_id(wed_dsp_inst* dsp_id) {
  if (!WED_MUST(dsp_id != WED_NULL_INST, kUnit)) return nullptr;
  int width = 0, height = 0;
  wed_d_clp_get_size(dsp_id, &width, &height);
  HDC hdc = CreateCompatibleDC(dsp_id->hdc);
  if (!WED_MUST(hdc != nullptr, kUnit)) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(dsp_id->hdc, width, height);
  HGDIOBJ old = bitmap != nullptr ? SelectObject(hdc, bitmap) : nullptr;
  if (bitmap != nullptr) PatBlt(hdc, 0, 0, width, height, WHITENESS);
  SetROP2(hdc, R2_COPYPEN);
  if (HFONT font = wed_d_obj_get_font_handle(dsp_id)) SelectObject(hdc, font);
  wed_dsp_inst* d = wed_d_inst_create_inst(nullptr, hdc, dsp_id->db_id, WED_DSP_CLIPBOARD);
  if (d == nullptr) {
    if (old != nullptr) SelectObject(hdc, old);
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(hdc);
    return nullptr;
  }
  d->client_rect = RECT{0, 0, width, height};
  wed_d_map_set_scale_pixel(d, dsp_id->scale_pixel);
  d->scale_time = dsp_id->scale_time;
  d->scf_handle = dsp_id->scf_handle;
  // The window's metrics, so that rows are as high as the size assumed.
  d->char_height = dsp_id->char_height;
  d->char_width = dsp_id->char_width;
  d->row_spacing = dsp_id->row_spacing;
  d->label_gap = dsp_id->label_gap;
  d->level_height = dsp_id->level_height;
  d->row_height = dsp_id->row_height;
  d->text_offset = dsp_id->text_offset;
  d->scale_height = dsp_id->scale_height;
  d->bmp_width = dsp_id->bmp_width;
  d->bmp_height = dsp_id->bmp_height;
  d->show_names = 1;
  d->top_row = WED_FIRST_ROW;
  d->clip_bmp = bitmap;
  d->clip_old_bmp = old;
  d->clip_waves = 0;
  d->clip_signals = 0;
  return d;
}

void wed_d_clp_draw_bitmap(wed_dsp_inst* d) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || d->clip_bmp == nullptr) return;
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  const std::vector<picture_item> items = selected_items(db, h);
  if (items.empty()) return;
  const int width = d->client_rect.right;
  if (wed_b_sel_is_wave(db, h)) {
    sca_time s = 0, e = 0;
    ordered_wave_interval(db, h, &s, &e);
    d->clip_waves = 1;
    d->start_time = s;
    wed_d_map_set_dsp_end_time(d, &e);
    // A capped picture spreads the interval over its width.
    if (e > s && span_pixels(d, s, e) > width) {
      d->scale_time = e - s;
      wed_d_map_set_scale_pixel(d, width);
    }
    const int count = rows_fitting(d->row_height, 0, static_cast<int>(items.size()));
    const picture_rows rows(db, items, count);
    for (int row = 1; row <= count; ++row) {
      const picture_item& it = items[static_cast<std::size_t>(row - 1)];
      switch (it.type) {
        case WED_NODE_ITEM: wed_d_node_draw_wave(d, row, it.id, 0, &s, &e); break;
        case WED_MACHINE_ITEM: wed_d_mach_draw_mach(d, row, &s, &e); break;
        case WED_GROUP_ITEM: wed_d_grp_draw_grp(d, row, &s, &e); break;
        case WED_TEXT_ITEM: wed_d_text_draw_text(d, row, &s, &e); break;
        default: break;
      }
    }
    d->clip_waves = 0;
    return;
  }
  sca_time s = 0, e = 0;
  wed_b_inst_get_start_time(db, &s);
  wed_b_inst_get_end_time(db, &e);
  d->clip_signals = 1;
  d->start_time = s;
  wed_d_map_set_dsp_end_time(d, &e);
  // The document's whole range over the waveform area the columns leave.
  const int left = wed_d_map_get_wdsp_left(d);
  if (e > s && width - left > 0) {
    d->scale_time = e - s;
    wed_d_map_set_scale_pixel(d, width - left);
  }
  const int band = wed_d_map_get_sdsp_bottom(d) - wed_d_map_get_sdsp_top(d);
  const int count = rows_fitting(d->row_height, band, static_cast<int>(items.size()));
  const picture_rows rows(db, items, count);
  for (int row = 1; row <= count; ++row) {
    const picture_item& it = items[static_cast<std::size_t>(row - 1)];
    switch (it.type) {
      case WED_NODE_ITEM:
        wed_d_node_draw_info(d, it.id, row, 1, 1, 1);
        wed_d_node_draw_wave(d, row, it.id, 0, &s, &e);
        break;
      case WED_MACHINE_ITEM:
        wed_d_mach_draw_info(d, it.id, row, 1, 1, 1);
        wed_d_mach_draw_mach(d, row, &s, &e);
        break;
      case WED_GROUP_ITEM:
        wed_d_grp_draw_info(d, it.id, row, 1, 1, 1);
        wed_d_grp_draw_grp(d, row, &s, &e);
        break;
      case WED_TEXT_ITEM:
        wed_d_text_draw_info(d, it.id, row, 1);
        wed_d_text_draw_text(d, row, &s, &e);
        break;
      default: break;
    }
  }
  wed_d_grid_draw_scale(d);
  wed_d_obj_draw_borders(d);
  d->clip_signals = 0;
}

void wed_d_clp_destroy_dsp_id(wed_dsp_inst* d) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit)) return;
  HDC hdc = d->hdc;
  if (d->clip_old_bmp != nullptr) SelectObject(hdc, d->clip_old_bmp);
  wed_d_inst_delete_inst(d);
  DeleteDC(hdc);
}
