// The OrCAD schematic exchange is not built: reading or writing an OrCAD
// schematic reports that the exchange is not available and fails with
// status 56 on the drawing's channel 0, naming the file.

#include "giow/gio_internal.h"

void gio_u_orc_drawing(gio_drawing_handle h, bool) {
  gio_haveto(h, false, GED_ST_NOT_AVAILABLE, GED_IO_DRAWING);
}

void gio_u_orc_set_orcad_warning(gio_drawing_handle h, ged_orcad_warning_proc callback) {
  ged_u_err_set_orcad_warning(gio_db_get_err_id(h), callback);
}

void gio_w_orc_write_drawing(gio_drawing_handle h) {
  gio_haveto(h, false, GED_ST_NOT_AVAILABLE, GED_IO_DRAWING);
}
