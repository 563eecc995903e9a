// Stand-ins for object editing (the ged_o_ operations of gedw/obj/gedo.h),
// weak definitions that the object-editing layer replaces; this file goes
// when that layer lands.  They act on a drawing that nothing has edited.

#include "gedw/main/gedc_internal.h"

#define GED_UNBUILT [[gnu::weak]]

GED_UNBUILT void ged_o_obj_init() {}
GED_UNBUILT void ged_o_obj_clean_up_undo() {}

// Saved record and object record both name the same record, as no copy is made. A caller that
// replaces the object points the history at the new one afterwards, as ged_c_text_edit_attributes
// does with the returned id.
GED_UNBUILT gio_record_id ged_o_obj_record(gio_record_type type, gio_record_id id) {
  const gio_record_id history = gio_rec_create(ged_db_id, GIO_HISTORY);
  gio_his_set_save_rec(ged_db_id, GIO_HISTORY, history, type, id);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, history, type, id);
  gio_rec_connect(ged_db_id, GIO_HISTORY, history, false);
  return history;
}

GED_UNBUILT void ged_o_obj_save_last_command() {}

GED_UNBUILT void ged_o_sym_update_max_net_id() {
  // The maximum is rebuilt from the drawing rather than carried on. A symbol counts if one of its
  // texts has the net id attribute: with ids 3 and 7 the result is 7, and with no such symbol it
  // is 0.
  std::int32_t highest = 0;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s))
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
      if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID)
        highest = std::max(highest, gio_sym_get_net_id(ged_db_id, s));
  gio_sym_set_max_net_id(ged_db_id, highest);
}

GED_UNBUILT void ged_o_line_set_all_node_id() {}
GED_UNBUILT gio_record_id ged_o_sym_is_one_selected() { return 0; }

// Either pointer may be null; those given are cleared, so a caller does not read stale values.
GED_UNBUILT int ged_o_line_is_one_selected(gio_record_type* type, gio_record_id* id) {
  if (type != nullptr) *type = 0;
  if (id != nullptr) *id = 0;
  return 0;
}

// With this empty border, zooming at a selection centres on 0, 0.
GED_UNBUILT void ged_o_brd_get_sel_border(gio_rect* rect) { *rect = gio_rect{0, 0, 0, 0}; }
GED_UNBUILT int ged_o_stub_check_names_loc() { return 0; }
GED_UNBUILT void ged_o_isp_load(hdb_hid, int) {}
GED_UNBUILT void ged_o_isp_unload(hdb_hid, int) {}
GED_UNBUILT void ged_o_isp_convert_isp_data(hdb_hid) {}
GED_UNBUILT void ged_o_isp_change_hrw_id(hdb_hid, hdb_hid) {}
GED_UNBUILT void ged_o_isp_set_modified_flag(int) {}
GED_UNBUILT void ged_o_isp_end() {}
