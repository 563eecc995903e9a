// Turning and mirroring one line of the selection about its own border or
// the area: a horizontal or vertical line turned a quarter becomes a line
// of the other kind, its texts and its selection following it.

#include "gedw/obj/gedo_internal.h"

namespace {

std::int32_t grid_down(std::int32_t v) { return v & ~7; }

}  // namespace

void ged_o_line_rotate(gio_record_type type, gio_record_id id, int kind, int area, gio_record_id select_entry,
                       gio_record_id history_entry) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t))
    ged_o_text_rotate(GIO_LINETEXT, t, kind, area);
  gio_rect pivot = gedo::db_border(type, id);
  if (area != 0) gio_db_get_area_rect(ged_db_id, &pivot);
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  int da = 0, db = 0;
  gio_line_get_dots(ged_db_id, type, id, &da, &db);
  if ((type == GIO_HLINE || type == GIO_VLINE) && (kind == 1 || kind == 3)) {
    const gio_record_type other = type == GIO_HLINE ? GIO_VLINE : GIO_HLINE;
    const gio_record_id n = ged_o_line_rec_create(other, a, gio_line_get_style(ged_db_id, type, id),
                                                  gio_line_get_width(ged_db_id, type, id));
    gio_line_set_dots(ged_db_id, other, n, da, db);
    gio_line_set_node_id(ged_db_id, other, n, gio_line_get_node_id(ged_db_id, type, id));
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;) {
      const gio_record_id next = gio_rec_next(ged_db_id, GIO_LINETEXT, t);
      gio_rec_disconnect(ged_db_id, GIO_LINETEXT, t);
      gio_rec_set_parent(ged_db_id, GIO_LINETEXT, t, other, n);
      gio_rec_connect(ged_db_id, GIO_LINETEXT, t, true);
      t = next;
    }
    gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, select_entry, other, n);
    gio_his_set_save_rec(ged_db_id, GIO_HISTORY, history_entry, other, n);
    gio_obj_set_select_status(ged_db_id, other, n, 1);
    gio_obj_set_select_status(ged_db_id, type, id, 0);
    gio_rec_delete(ged_db_id, type, id);
    type = other;
    id = n;
  }
  a = gio_obj_trans_point(a, kind, pivot);
  b = gio_obj_trans_point(b, kind, pivot);
  if (ged_dsp_id_current == 0 || ged_d_map_get_unit_mode(ged_dsp_id_current) == 0) {
    a = gio_point{grid_down(a.x), grid_down(a.y)};
    b = gio_point{grid_down(b.x), grid_down(b.y)};
  }
  ged_o_line_set_points(type, id, a, b, da, db);
}
