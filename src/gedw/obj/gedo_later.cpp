// Stand-ins for the object edits still to come (assignment texts): weak
// definitions acting as on a drawing that holds none of the records those
// edits make.  Each goes when its edit lands.

#include "gedw/obj/gedo_internal.h"

#define GED_LATER [[gnu::weak]]


// Assignment texts: none is on the drawing.
GED_LATER void ged_o_isp_load(hdb_hid, int) {}
GED_LATER void ged_o_isp_unload(hdb_hid, int) {}
GED_LATER void ged_o_isp_convert_isp_data(hdb_hid) {}
GED_LATER void ged_o_isp_change_hrw_id(hdb_hid, hdb_hid) {}
GED_LATER void ged_o_isp_set_modified_flag(int flag) { ged_isp_modified_flag = flag; }
GED_LATER void ged_o_isp_end() {}
GED_LATER int ged_o_isp_update_hrw() { return 0; }
GED_LATER void ged_o_isp_remove_after_copy(gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_ASGTEXT); t != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_ASGTEXT, t);
    ged_o_obj_delete_record(GIO_ASGTEXT, t);
    t = next;
  }
}
GED_LATER void ged_o_isp_move_start(gio_record_type, gio_record_id) {}
GED_LATER int ged_o_isp_move_end() { return 1; }
GED_LATER int ged_o_isp_is_valid_isp(gio_record_type, gio_record_id) { return 1; }
