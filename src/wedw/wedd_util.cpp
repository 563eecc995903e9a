// Small services every display unit uses: the column of a time as the
// middle of the view maps it, the silent read lock of painting, the level
// band of a row, the compare file's handle, the time the value column
// reads at, and a member cursor that seeks instead of walking when the
// time it must reach lies far ahead.

#include <algorithm>

#include "wedw/wedd_internal.h"
#include "wedw/wed_wave.h"

using namespace wed_time;

namespace {

// Transitions stepped one by one before a cursor seeks by time instead.
constexpr int kWalkBeforeSeek = 8;
// A cursor seeks at once to a time as far on as this many of its
// current transition's length.
constexpr sca_time kSeekAfterLengths = 4 * kWalkBeforeSeek;

}  // namespace

// The column of time t as the middle of the view maps it, not held at the
// area's left edge: the view's start and the first pixel's time fall in
// the column before the first (where find_x_coord puts the start on it),
// and far times some columns past either edge (more than a box's crossing
// reaches).  The view's end is held at
// the area's right edge as find_x_coord holds it (a printed page's lines
// run to its right edge).
wed_column_map::wed_column_map(wed_dsp_inst* d)
    : left(wed_d_map_get_wdsp_left(d)),
      right(wed_d_map_get_wdsp_right(d)),
      px(w16(d->scale_pixel)),
      scale(guard(d->scale_time)),
      start(d->start_time),
      end(d->end_time) {}

int wed_column_map::at(sca_time t) const {
  constexpr int kBeyond = 64;
  if (t >= start) {
    const wide q = (t - start) * px / scale;
    const int x = q > static_cast<wide>(right - left + kBeyond) ? right + kBeyond : left + static_cast<int>(q) - 1;
    return t >= end ? std::max(x, right) : x;
  }
  // The floor of a negative offset: the pixels before the start, rounded up.
  const wide q = ((start - t) * px + scale - 1) / scale;
  return q > static_cast<wide>(kBeyond) ? left - 1 - kBeyond : left - 1 - static_cast<int>(q);
}

int wed_d_column(wed_dsp_inst* d, sca_time t) { return wed_column_map(d).at(t); }

int wed_d_read_begin(wed_dsp_inst* dsp_id, sca_handle scf_handle) {
  if (scf_handle == WED_NULL_SCF) return 0;
  return wed_request_read_scf_no_err_msg(dsp_id != nullptr ? dsp_id->db_id : WED_NULL_INST, scf_handle, 0);
}

void wed_d_read_end(wed_dsp_inst* dsp_id, sca_handle scf_handle) {
  if (scf_handle != WED_NULL_SCF)
    wed_end_request_read_scf(dsp_id != nullptr ? dsp_id->db_id : WED_NULL_INST, scf_handle, 0);
}

wed_row_band wed_d_row_band(wed_dsp_inst* d, int row) {
  wed_row_band b{};
  b.top = wed_d_map_find_y_coord(d, row) + d->row_spacing;
  b.bottom = b.top + d->level_height;
  b.mid = b.bottom - d->level_height / 2;
  return b;
}

wed_row_band wed_d_box_band(wed_dsp_inst* d, int row) {
  wed_row_band b{};
  b.top = wed_d_map_find_y_coord(d, row) + d->row_spacing;
  b.bottom = b.top + d->level_height;
  b.mid = b.top + d->level_height / 2;
  return b;
}

sca_handle wed_d_cmp_handle(wed_dsp_inst* d) {
  if (d->db_id == WED_NULL_INST || !wed_b_inst_get_cmp_mode(d->db_id)) return WED_NULL_SCF;
  sca_handle h = WED_NULL_SCF;
  wed_b_cmp_get_scf_handle(d->db_id, &h);
  return h;
}

sca_time wed_d_value_time(wed_dsp_inst* d) {
  sca_time t = 0;
  if (wed_b_sel_is_wave(d->db_id, d->scf_handle))
    wed_b_sel_get_wave_start(d->db_id, d->scf_handle, &t);
  else
    wed_b_inst_get_ref_cursor(d->db_id, &t);
  return t;
}

std::int16_t wed_d_advance_cursor(sca_handle scf_handle, std::uint16_t id, wed_node_cursor* c, sca_time t) {
  for (int step = 0; c->ref; ++step) {
    const sca_time duration = sca_trans_at(c->ref).duration();
    const sca_time end = c->start + duration;
    if (t < end) return sca_trans_at(c->ref).level;
    // A time further on than many transitions as long as this one is
    // sought at once: walking there would read transitions (and memory)
    // the seek does not need.  Either way gives the transition in force at t.
    if (step == kWalkBeforeSeek || (step == 0 && t - c->start >= kSeekAfterLengths * duration)) {
      sca_trans_ref ref;
      sca_time start = 0;
      if (sca_goto_transition(scf_handle, id, t, &ref, &start) != SCA_OK) break;
      c->ref = ref;
      c->start = start;
      return ref ? sca_trans_at(ref).level : WED_LEVEL_X;
    }
    c->start = end;
    c->ref = sca_next_transition(c->ref);
  }
  return WED_LEVEL_X;
}
