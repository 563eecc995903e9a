// The left press with the selection tool: an area from the anchor with
// Shift, an area move inside the area, an object move on a record, a sheet
// resize on the symbol editor's border, a line from a pin, or a new area.
// (Kept on its own: tests of the window procedure put their own in its
// place.)

#include "gedw/main/gedc_internal.h"
#include "gedw/main/gedc_sheet.h"

namespace {

bool editable_text(gio_record_type type) { return type == GIO_TEXT || type == GIO_SYMTEXT || type == GIO_LINETEXT; }

}  // namespace

void ged_c_proc_button1_down_basic(HWND window, WPARAM wparam, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  const int on_stub = ged_c_obj_hit_pinstub(GED_TOOL_SELECT, nullptr);
  const int kind = gio_db_get_ins_sel_point(ged_db_id, nullptr);
  if (kind == 3 || kind == 4) {
    gio_record_type t = 0;
    if (ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &t) != 0 && editable_text(t)) {
      ged_c_proc_button1_down_text(window, wparam, lparam);
      return;
    }
    if (ged_c_obj_clear_selections(0, 0, 1) == 0) return;
  }
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  ged_d_map_set_button_status(ged_dsp_id_current, 1);
  ged_proc.outside_sheet = (ged_o_brd_pointer_in_sheet() != 0) ? 0 : 1;
  gio_record_type type = 0;
  gio_record_id id = 0;
  if (ged_proc.outside_sheet == 0) id = ged_c_obj_find_under_pointer(GED_TOOL_SELECT, &type);
  const gio_point p = ged_c_proc_pointer();
  gio_point anchor{-1, -1};
  ged_c_obj_get_anchor_point(&anchor);
  const bool on_area = ged_proc.outside_sheet == 0 && ged_o_area_point_on_area(p) != 0;
  int sides = 0;
  if (keys.shift != 0 && keys.ctrl == 0 && anchor.x >= 0 && anchor.y >= 0) {
    ged_c_area_define_start(anchor, keys, 0, lparam);
    ged_proc.state = 1;
  } else if (on_area) {
    ged_proc.first_area_move = true;
    ged_c_proc_area_move_start(p, type, id, keys, lparam);
    ged_proc.state = 4;
  } else if (id != 0) {
    if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 5) ged_c_area_select();
    if (on_stub != 0) {
      ged_c_proc_button1_down_draw(window, wparam, lparam);
      return;
    }
    if ((type == GIO_ASGTEXT || type == GIO_PROPTEXT)) {
      gio_record_type parent_type = 0;
      const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &parent_type);
      if (parent != 0) {
        type = parent_type;
        id = parent;
        if (gio_obj_get_select_status(ged_db_id, type, id) == 0) {
          if (keys.shift == 0) ged_c_obj_clear_selections(0, 0, 1);
          ged_c_obj_select(type, id);
        }
      }
    }
    ged_c_proc_obj_move_start(p, type, id, keys, lparam);
    ged_proc.state = 3;
  } else if (ged_editor == GED_SYMBOL && ged_proc.outside_sheet == 0 && ged_o_brd_point_on_border(p, &sides) != 0) {
    ged_c_file_sheet_resize_start(lparam, sides);
    ged_proc.state = 2;
  } else if (on_stub != 0) {
    ged_c_proc_button1_down_draw(window, wparam, lparam);
  } else {
    ged_c_area_define_start(p, keys, 0, lparam);
    ged_proc.state = 1;
  }
}

