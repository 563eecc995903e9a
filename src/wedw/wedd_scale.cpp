// Scale and zoom: the view's magnification is the pair (scale_time,
// scale_pixel), between the minimum scale (one time unit across ten pixels)
// and the scale that shows the whole document; zooming halves or doubles
// it around the zoom centre; the time scale's labelled marks fall on 1, 2
// or 5 times a power of ten times the grid size.

#include "bigmaths/bm_bigmaths.h"
#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Computes the view's magnification and moves the view when it changes. Each zoom command finds a
// new pair of time and pixels, keeps it between the two limits, stores it and repositions the
// view, then updates the scroll bar and repaints. The finder functions only write to their output
// arguments; the commands are what change the instance. The last function turns the magnification
// into a spacing for the scale's marks that leaves room for their labels.
constexpr const char* kUnit = "weddscal";
constexpr sca_time kMinScaleTime = 1;
constexpr int kMinScalePixel = 10;

bool doc_ok(const wed_dsp_inst* d) {
  return WED_MUST(d != WED_NULL_INST, kUnit) && WED_MUST(d->db_id != WED_NULL_INST, kUnit);
}

void set_min_scale(sca_time* t, int* p) {
  *t = kMinScaleTime;
  *p = kMinScalePixel;
}

// A scale that never divides by zero: at least one unit over at least one pixel.
void keep_sound(sca_time* t, int* p) {
  // The pixel count is tested through w16, the form in which the divisions use it.
  if (*t == 0) *t = 1;
  if (w16(*p) == 0) *p = 1;
}

// What the view is centred on when it zooms (before the end time follows the new scale).
sca_time zoom_centre(wed_dsp_inst* d, int state) {
  // A selected area centres on its start. Otherwise the reference cursor is used if it is in view,
  // and the middle of the view if not: 100 to 500 gives 300.
  sca_time t = 0;
  if (state == WED_SEL_AREA_STATE) {
    wed_b_asel_get_start_time(d->db_id, &t);
    return t;
  }
  wed_b_inst_get_ref_cursor(d->db_id, &t);
  if (d->start_time <= t && t <= d->end_time) return t;
  return d->start_time + (d->end_time - d->start_time) / 2;
}

void store_and_centre(wed_dsp_inst* d, sca_time t, int p, sca_time centre) {
  // wed_d_map_set_dsp_at_time gets only the instance and the centre, so the new pair has to be
  // stored before the call.
  d->scale_time = t;
  d->scale_pixel = p;
  wed_d_map_set_dsp_at_time(d, &centre);
}

sca_time grid_size(wed_dsp_inst* d) {
  sca_time g = 0;
  wed_b_env_get_grid_size(d->db_id, &g);
  return g;
}

// Caps a product that no longer fits at the largest time instead of letting the cast cut it.
sca_time saturated(wide v) { return v > SCA_TIME_MAX ? SCA_TIME_MAX : static_cast<sca_time>(v); }

}  // namespace

void wed_d_time_text(sca_time t, char* text) {
  // Low word first: 0x000100020003 becomes 3, 2, 1. Bits above the 48th are dropped.
  const bm_word words[3] = {static_cast<bm_word>(t), static_cast<bm_word>(t >> 16), static_cast<bm_word>(t >> 32)};
  bm_48_to_time(text, words, 5);
}

void wed_d_map_set_scale_time(wed_dsp_inst* d, const sca_time* t) { d->scale_time = *t; }
void wed_d_map_set_scale_pixel(wed_dsp_inst* d, int p) { d->scale_pixel = p; }

// Above one time unit, the scale is too fine when more than ten whole pixels fall to a unit: 2
// over 25 gives 12 and counts, 2 over 20 gives 10 and does not. At one unit the limit of ten
// pixels itself counts, which stops wed_d_map_vzoom_in there.
int wed_d_map_under_min_scale(wed_dsp_inst* d, const sca_time* t, int p) {
  if (!doc_ok(d)) return 0;
  const sca_time pixels = w16(p);
  if (*t > 1) return *t / guard(pixels) == 0 && pixels / *t > 10 ? 1 : 0;
  return pixels >= 10 ? 1 : 0;
}

// Checks whether a view from the document's start would run past its end. At width 500 and an end
// of 1000, 2 units per pixel reach exactly 1000 and pass, while 3 reach 1500 and do not. An
// overflowing sum counts as past the end.
int wed_d_map_over_max_scale(wed_dsp_inst* d, const sca_time* t, int p) {
  if (!doc_ok(d)) return 0;
  bool overflow = false;
  const sca_time s = add(wed_d_doc_start(d), mul_div(*t, w16(wed_d_map_get_wave_width(d)), w16(p)), &overflow);
  return overflow || s > wed_d_doc_end(d) ? 1 : 0;
}

// The pair is simply the range over the width, not reduced. A range of 2 over 600 pixels is too
// fine and becomes the minimum scale.
void wed_d_map_find_scale_from_range(wed_dsp_inst* d, const sca_time* t0, const sca_time* t1, sca_time* t, int* p) {
  if (!doc_ok(d) || !WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit)) return;
  *t = sub(*t1, *t0);
  *p = w16(wed_d_map_get_wave_width(d));
  if (wed_d_map_under_min_scale(d, t, *p)) set_min_scale(t, p);
  keep_sound(t, p);
}

void wed_d_map_find_max_scale(wed_dsp_inst* d, sca_time* t, int* p) {
  if (!doc_ok(d)) return;
  const sca_time start = wed_d_doc_start(d), end = wed_d_doc_end(d);
  wed_d_map_find_scale_from_range(d, &start, &end, t, p);
}

void wed_d_map_set_display_scale(wed_dsp_inst* d, const sca_time* t0, const sca_time* t1, sca_time* t, int* p) {
  if (!doc_ok(d)) return;
  *t = sub(*t1, *t0);
  *p = static_cast<std::int16_t>(wed_d_map_get_wave_width(d) - 1);
  if (wed_d_map_under_min_scale(d, t, *p)) set_min_scale(t, p);
  // A one-pixel area leaves no pixels to spread the range over.
  if (*p < 1) *p = 1;
  keep_sound(t, p);
}

// Halves the time while it is above one unit, then doubles the pixels: 5 over 1 becomes 2 over 1,
// as the remainder is lost, and 1 over 8 would become 1 over 16 but is held at 1 over 10.
void wed_d_map_find_half_scale(wed_dsp_inst* d, const sca_time* t, int p, sca_time* out_t, int* out_p) {
  if (*t > 1) {
    *out_t = *t / 2;
    *out_p = p;
  } else {
    *out_t = *t;
    *out_p = w16(2 * p);
  }
  if (wed_d_map_under_min_scale(d, out_t, *out_p)) set_min_scale(out_t, out_p);
  keep_sound(out_t, out_p);
}

// Goes the other way: 1 over 10, 5, 2 and 1, then 2 over 1 and 4 over 1. A pixel count of 1 cannot
// be halved without reaching 0, so the time doubles instead.
void wed_d_map_find_double_scale(wed_dsp_inst* d, const sca_time* t, int p, sca_time* out_t, int* out_p) {
  if (*t > 1 || p == 1) {
    *out_t = t48(static_cast<wide>(*t) * 2);
    *out_p = p;
  } else {
    *out_t = *t;
    *out_p = p / 2;
  }
  if (wed_d_map_over_max_scale(d, out_t, *out_p)) wed_d_map_find_max_scale(d, out_t, out_p);
  keep_sound(out_t, out_p);
}

void wed_d_map_vzoom_in(wed_dsp_inst* d, int state, int flag) {
  if (!doc_ok(d) || wed_d_map_under_min_scale(d, &d->scale_time, d->scale_pixel)) return;
  sca_time t = 0;
  int p = 0;
  wed_d_map_find_half_scale(d, &d->scale_time, d->scale_pixel, &t, &p);
  // Must be taken before the new scale is stored, since it depends on the times now in view.
  const sca_time centre = zoom_centre(d, state);
  store_and_centre(d, t, p, centre);
  wed_d_map_set_hscroll_bar(d);
  wed_d_draw_paint(d, flag ? WED_PAINT_ZOOM : WED_PAINT_ZOOM_BARE);
}

void wed_d_map_vzoom_out(wed_dsp_inst* d, int state, int flag) {
  if (!doc_ok(d)) return;
  sca_time max_t = 0;
  int max_p = 0;
  wed_d_map_find_max_scale(d, &max_t, &max_p);
  // Already showing the whole document, so neither view nor window is touched.
  if (max_t == d->scale_time && max_p == d->scale_pixel) return;
  sca_time t = 0;
  int p = 0;
  wed_d_map_find_double_scale(d, &d->scale_time, d->scale_pixel, &t, &p);
  const sca_time centre = zoom_centre(d, state);
  store_and_centre(d, t, p, centre);
  wed_d_map_set_hscroll_bar(d);
  wed_d_draw_paint(d, flag ? WED_PAINT_ZOOM : WED_PAINT_ZOOM_BARE);
}

void wed_d_map_zoom_normal_size(wed_dsp_inst* d) {
  if (!doc_ok(d)) return;
  // Six grid units over the present pixel count; the pixels are kept. A grid of 0 is raised to one
  // unit by keep_sound.
  sca_time t = t48(static_cast<wide>(grid_size(d)) * 6);
  int p = d->scale_pixel;
  keep_sound(&t, &p);
  if (wed_d_map_over_max_scale(d, &t, p)) {
    wed_d_map_find_max_scale(d, &d->scale_time, &d->scale_pixel);
    // When that scale would show more than the document, the view starts at its beginning instead
    // of being centred.
    d->start_time = wed_d_doc_start(d);
    wed_d_map_set_display_end_time(d);
  } else {
    store_and_centre(d, t, p, zoom_centre(d, WED_NULL_STATE));
  }
  wed_d_map_set_hscroll_bar(d);
  wed_d_draw_paint(d, WED_PAINT_ZOOM);
}

void wed_d_map_zoom_max_size(wed_dsp_inst* d) {
  if (!doc_ok(d)) return;
  const sca_time centre = zoom_centre(d, WED_NULL_STATE);
  store_and_centre(d, kMinScaleTime, kMinScalePixel, centre);
  wed_d_map_set_hscroll_bar(d);
  wed_d_draw_paint(d, WED_PAINT_ZOOM);
}

void wed_d_map_get_scale_interval(wed_dsp_inst* d, sca_time* interval) {
  if (!doc_ok(d)) return;
  // A grid of 0 read from a file spaces the marks as a grid of one unit would.
  const sca_time g = guard(grid_size(d));
  sca_time s0 = d->start_time, s1 = d->end_time;
  wed_b_util_snap_time_to_grid(d->db_id, &s0);
  wed_b_util_snap_time_to_grid(d->db_id, &s1);
  const sca_time span = sub(s1, s0);
  // At four grid units or fewer the marks divide the view in three and need not fall on the grid.
  if (static_cast<wide>(span) <= static_cast<wide>(g) * 4) {
    // Fewer than three units shown still space the marks one unit apart.
    *interval = guard((d->end_time - d->start_time) / 3);
    return;
  }
  char label[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(s1, label);
  // One and a half times the width of the label at the view's end, so neighbouring labels keep a
  // gap: 60 pixels ask for 90.
  const sca_time w = static_cast<sca_time>(3 * wed_d_obj_get_string_width(d, label) / 2);
  // The same distance as time: at 20 units per pixel, 90 pixels are 1800. A grid of 100 then tries
  // 200, 500, 1000 and takes 2000.
  const sca_time least = mul_div(d->scale_time, w, w16(d->scale_pixel));
  if (g >= least) {
    *interval = g;
    return;
  }
  wide power = 1;
  for (int i = 0; i <= 14; ++i, power *= 10) {
    for (int factor : {2, 5, 10}) {
      // Multiplied in the wide type and capped afterwards, so a large grid cannot wrap round to a
      // small candidate.
      const sca_time candidate = saturated(static_cast<wide>(g) * factor * power);
      if (candidate >= least) {
        *interval = candidate;
        return;
      }
    }
  }
  *interval = saturated(static_cast<wide>(g) * 10 * (power / 10));
}
