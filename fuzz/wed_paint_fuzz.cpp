// Paints arbitrary bytes as a waveform file in a headless display: whatever
// the channel-file library accepts is drawn, at any scale, start, top row,
// reference cursor and surface size that the input's first 26 bytes give,
// hit-tested at a few points and zoomed a step each way.  No internal
// error, no overrun, no endless walk.
//
// Input: scale time (6 bytes, little-endian), scale pixels (2), start (6),
// top row (2), width (2), height (2), cursor (6), then the file itself
// (read as a waveform design file when the top row's high bit is set).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"

namespace {

constexpr std::size_t kHeader = 26;

// User messages (an unreadable file, a full display) are answered; an
// internal error is a finding.
int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) std::abort();
  return IDOK;
}

std::uint64_t little(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct Surface {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  Surface(int w, int h) : bmp(CreateBitmap(w, h, 1, 32, nullptr)), old(SelectObject(dc, bmp)) {
    SelectObject(dc, wed_d_obj_get_module_font(0));
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

void paint(wed_dsp_inst* d, sca_handle h) {
  if (sca_begin_read(h) != SCA_OK) return;
  const int last = std::min(wed_b_dsp_get_row_count(d->db_id), wed_d_map_get_bottom_dsp_row(d));
  sca_time t0 = d->start_time, t1 = d->end_time;
  wed_d_draw_paint_rgns(d, 1, 1, 1, 1, 1, d->top_row, last, &t0, &t1);
  wed_d_mark_draw_ref_cursor(d);
  int selected = 0;
  for (int x : {0, wed_d_map_get_wdsp_left(d), d->client_rect.right / 2, d->client_rect.right - 1})
    for (int y : {wed_d_map_get_rcur_top(d), wed_d_map_get_wdsp_top(d), d->client_rect.bottom - 1})
      wed_d_map_winxy_to_object(d, x, y, &selected);
  sca_end_read(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    return wed_qls_init(nullptr, nullptr, MwModuleInstance("wed")) == 1;
  }();
  if (!set || size < kHeader) return 0;
  const std::uint16_t top = static_cast<std::uint16_t>(little(data + 14, 2));
  const std::string path =
      qls_scratch::write_input_file(top & 0x8000 ? "in.wdf" : "in.scf", data + kHeader, size - kHeader);
  if (path.empty()) return 0;
  wed_db_id db = wed_b_inst_create_inst();
  sca_handle h = 0;
  int check = 0;
  if (wed_b_file_read(db, path.c_str(), &h, nullptr, 0, 0, &check) == WED_OK) {
    const int width = 1 + static_cast<int>(little(data + 16, 2) % 1200);
    const int height = 1 + static_cast<int>(little(data + 18, 2) % 900);
    Surface s(width, height);
    wed_dsp_inst* d = wed_d_inst_create_inst(nullptr, s.dc, db, WED_DSP_WINDOW);
    d->client_rect = RECT{0, 0, width, height};
    wed_d_inst_set_scf_handle(d, h);
    d->scale_time = little(data, 6);
    d->scale_pixel = static_cast<int>(little(data + 6, 2));
    d->start_time = little(data + 8, 6);
    d->top_row = 1 + (top & 0x7FFF) % WED_LAST_ROW;
    wed_b_inst_set_ref_cursor(db, little(data + 20, 6));
    wed_d_map_set_display_end_time(d);
    paint(d, h);
    wed_d_map_vzoom_in(d, 0, 1);
    paint(d, h);
    wed_d_map_vzoom_out(d, 0, 1);
    wed_d_map_reset_dsp(d);
    paint(d, h);
    wed_d_inst_delete_inst(d);
    sca_close_scf(h);
  }
  wed_b_inst_set_use_count(db, 0);
  wed_b_inst_delete_inst(db);
  return 0;
}
