// State-machine rows of waveform design files: the text columns and the
// waveform as a chain of state boxes, one per transition, each showing its
// state's name (the undefined state 2 as "X").  Changes closer than a pixel
// show as one vertical line per pixel column: the walk seeks a whole pixel
// ahead past them.

#include <cstdio>
#include <cstring>

#include "wedw/wedd_internal.h"
#include "wedw/wed_wave.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddmach";

bool doc_ok(const wed_dsp_inst* d) {
  return WED_MUST(d != WED_NULL_INST, kUnit) && WED_MUST(d->db_id != WED_NULL_INST, kUnit);
}

// The state's text: "X" for the undefined state, else its name without the
// hierarchy prefix; false when the file names no such state.
bool state_text(sca_handle h, int state, char* text) {
  if (state == WED_LEVEL_X) {
    std::strcpy(text, "X");
    return true;
  }
  char name[WED_NAME_SIZE] = "";
  if (sca_alias_from_node_value(h, state, name) != SCA_OK) return false;
  wed_u_gen_remove_hrw_from_alias(name, text);
  return true;
}

void draw_int_and_value(wed_dsp_inst* d, int row, int compare, const sca_time* s, const sca_time* e, int state,
                        const sca_time* r, const sca_time* n) {
  wed_d_grp_draw_int_int(d, row, compare, s, e, r, n);
  char text[WED_NAME_SIZE] = "";
  const sca_handle h = compare ? wed_d_cmp_handle(d) : d->scf_handle;
  if (state_text(h, state, text)) wed_d_grp_draw_int_value(d, row, compare, s, e, text);
}

// A repaint that shows a box in part draws it over its visible extent, so
// that its outline and name come out as a whole repaint draws them (the
// paint's clipping keeps the rest); nothing is erased: the paint cleared
// its region, and the crossings of the boxes either side stay.
void draw_interval(wed_dsp_inst* d, int row, int compare, sca_time s, sca_time e, int state, sca_time r, sca_time n) {
  sca_time d1 = s, d2 = e;
  if (!compare) {
    if (s > r && s > d->start_time && !wed_b_find_stitch_at_time(d->db_id, d->scf_handle, s - 1, s - 1))
      d1 = tmax(r, d->start_time);
    if (e < n && e < d->end_time && !wed_b_find_stitch_at_time(d->db_id, d->scf_handle, e, e))
      d2 = tmin(n, d->end_time);
  }
  draw_int_and_value(d, row, compare, &d1, &d2, state, &r, &n);
}

void draw_chain(wed_dsp_inst* d, int row, std::uint16_t id, int compare, sca_time t1, sca_time t2) {
  const sca_handle h = compare ? wed_d_cmp_handle(d) : d->scf_handle;
  if (h == WED_NULL_SCF) return;
  sca_time tpp = 0;
  wed_d_map_find_time_per_pixel(d, &tpp);
  sca_time p = t1, s = t1, e = t1;
  sca_trans_ref r;
  wed_node_cursor c;
  if (wed_b_node_get_trans_at_time(d->db_id, h, id, t1, &c) && c.ref) {
    // From the state's own start: a state the view's (or a repaint's)
    // start cuts is judged narrow by its whole width, as mid-view.
    r = c.ref;
    p = s = c.start;
    e = add(s, sca_trans_at(r).duration());
  }
  while (r && e <= t2) {
    const sca_time pixel_on = add(p, tpp);
    if (e < pixel_on) {
      draw_interval(d, row, compare, p, p, sca_trans_at(r).level, s, e);
      sca_time start = 0;
      if (sca_goto_transition(h, id, pixel_on - 1, &r, &start) != SCA_OK) return;
      e = r ? add(start, sca_trans_at(r).duration()) : start;
      p = s = pixel_on;
      continue;
    }
    draw_interval(d, row, compare, p, e, sca_trans_at(r).level, s, e);
    p = s = e;
    r = sca_next_transition(r);
    if (r) e = add(p, sca_trans_at(r).duration());
  }
  if (p < t2) draw_interval(d, row, compare, p, t2, r ? sca_trans_at(r).level : WED_LEVEL_X, s, e);
}

// The value column's text: the own state, and the compare file's beside it.
int value_text(wed_dsp_inst* d, std::uint16_t id, char* text, int size) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF || wed_b_env_get_value_len(d->db_id) <= 0) return 0;
  const sca_time t = wed_d_value_time(d);
  std::int16_t state = 0;
  if (wed_b_node_get_level_at_time(d->db_id, d->scf_handle, id, t, &state) != 1) return 0;
  char own[WED_NAME_SIZE] = "";
  const bool shown = state_text(d->scf_handle, state, own);
  const sca_handle cmp = wed_d_cmp_handle(d);
  const std::uint16_t partner = cmp != WED_NULL_SCF ? wed_b_cmp_map_scf_id(d->db_id, id) : 0;
  if (partner != 0 && wed_d_read_begin(d, cmp)) {
    std::int16_t other = 0;
    char theirs[WED_NAME_SIZE] = "";
    const bool read = wed_b_node_get_level_at_time(d->db_id, cmp, partner, t, &other) == 1;
    const bool formed = read && state_text(cmp, other, theirs);
    wed_d_read_end(d, cmp);
    if (read) {
      if (formed) std::snprintf(text, static_cast<std::size_t>(size), "%s (%s)", own, theirs);
      return formed ? 1 : 0;
    }
  }
  if (!shown) return 0;
  std::snprintf(text, static_cast<std::size_t>(size), "%s", own);
  return 1;
}

}  // namespace

void wed_d_mach_draw_mach(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2) {
  if (!doc_ok(d) || !WED_MUST(d->scf_handle != SCA_NULL_ID, kUnit)) return;
  const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
  // With a compare chain the state names share each box side by side.
  const std::uint16_t partner = wed_b_inst_get_cmp_mode(d->db_id) ? wed_b_cmp_map_scf_id(d->db_id, id) : 0;
  d->split_box_text = partner != 0 ? 1 : 0;
  draw_chain(d, row, id, 0, *t1, *t2);
  if (partner != 0) draw_chain(d, row, partner, 1, *t1, *t2);
  d->split_box_text = 0;
}

int wed_d_mach_value_text(wed_dsp_inst* d, std::uint16_t id, char* text, int size) {
  return value_text(d, id, text, size);
}

void wed_d_mach_draw_info(wed_dsp_inst* d, std::uint16_t id, int row, int names, int types, int values) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF) return;
  scf_node_info info{};
  if (sca_get_node_info(d->scf_handle, id, &info) != SCA_OK) return;
  if (names) {
    wed_d_obj_draw_node_handle(d, row, info.iob_type, 0);
    wed_d_obj_draw_name(d, row, info.name, WED_COLOR_GROUP_NAME);
  }
  if (types) wed_d_obj_draw_node_type(d, row, info.attributes);
  if (values) {
    char text[2 * WED_NAME_SIZE + 8] = "";
    if (value_text(d, id, text, sizeof text)) wed_d_obj_draw_value(d, row, text, WED_COLOR_VALUE);
  }
}
