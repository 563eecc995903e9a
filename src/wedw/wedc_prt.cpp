// Printing a waveform editor window: Print Setup, Print with or without the
// print dialog of the printing module, and the services through which that
// module asks for the column widths and has each page drawn by the display
// layer on the printer's device context.

#include <algorithm>

#include "cprw/wpr.h"
#include "prtw/prt.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedcprt";

// The settings of the next page.
RECT wed_print_page_rect{};
sca_time wed_print_scale_time = 0;
int wed_print_scale_pixel = 1;

}  // namespace

void wed_c_prt_get_dsp_width(HWND window, int* label_chars, int* name_chars, int* type_chars) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  *label_chars = 4;
  *name_chars = db != WED_NULL_INST ? wed_b_env_get_name_len(db) : 0;
  *type_chars = db != WED_NULL_INST && wed_b_inst_get_file_type(db) == 1 ? wed_b_env_get_type_len(db) : 0;
}

int wed_get_char_height(int pitch) { return static_cast<std::int16_t>(2 * pitch / 3); }

int wed_init_print_settings(HWND, HDC, const RECT* body, const sca_time* time_per_width, int width) {
  wed_print_page_rect = *body;
  wed_print_scale_time = *time_per_width;
  wed_print_scale_pixel = std::max(width, 1);
  return 1;
}

int wed_c_prt_print_page(HWND window, HDC dc, sca_handle scf_handle, int show_names, int first_row, int rows,
                         const sca_time* start, const sca_time* end) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  if (!WED_MUST(scf_handle == wed_c_inst_get_scf_handle(window), kUnit)) return 1;
  wed_dsp_inst* d = wed_d_inst_create_inst(nullptr, dc, db, WED_DSP_PRINTER);
  if (d == nullptr) return 1;
  d->client_rect = wed_print_page_rect;
  d->db_id = db;
  d->scf_handle = scf_handle;
  wed_d_map_set_scale_pixel(d, wed_print_scale_pixel);
  wed_d_map_set_scale_time(d, &wed_print_scale_time);
  d->show_names = show_names;
  d->top_row = first_row;
  d->start_time = *start;
  wed_d_map_set_dsp_end_time(d, end);
  wed_d_draw_paint_rgns(d, show_names, show_names, 0, 1, 1, first_row, first_row + rows, start, end);
  wed_d_inst_delete_inst(d);
  return 1;
}

void wed_c_prt_register_services() {
  static const wpr_editor_services services{wed_c_prt_get_dsp_width, wed_get_char_height, wed_init_print_settings,
                                            wed_c_prt_print_page};
  wpr_set_editor_services(&services);
}

void wed_c_prt_setup(HWND window) { wpr_setup_printer(window); }

void wed_c_prt_print(HWND window, int with_dialog) {
  if (!prt_is_printer_available()) return;
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (db == WED_NULL_INST || h == WED_NULL_SCF || d == nullptr) return;
  wed_c_prt_register_services();
  sca_time start = 0, end = 0;
  if (wed_b_sel_is_wave(db, h)) {
    wed_b_sel_get_wave_start(db, h, &start);
    wed_b_sel_get_wave_end(db, h, &end);
  } else {
    wed_d_map_get_dsp_start_time(d, &start);
    wed_d_map_get_dsp_end_time(d, &end);
    // The view reaches past the file's end by up to a pixel column (or
    // further, zoomed out): the proposed range is the part inside the file,
    // so that it prints as proposed.
    sca_time first = 0, last = 0;
    wed_b_inst_get_start_time(db, &first);
    wed_b_inst_get_end_time(db, &last);
    start = std::clamp(start, first, last);
    end = std::clamp(end, first, last);
    if (start >= end) start = first, end = last;
  }
  if (start > end) std::swap(start, end);
  const int rows = wed_b_env_get_dsp_rows(db);
  if (with_dialog)
    wpr_main(window, h, wed_b_inst_get_fname(db), rows, &start, &end);
  else
    wpr_no_dlg_print(window, h, wed_b_inst_get_fname(db), rows, &start, &end);
}
