// Stand-ins for the assignment texts' exchange with the project's
// assignment store (loading and unloading a window's texts): weak
// definitions acting as on a project without assignments, so that a
// drawing shows none.

#include "gedw/obj/gedo_internal.h"

#define GED_LATER [[gnu::weak]]

GED_LATER void ged_o_isp_load(hdb_hid, int) {}
GED_LATER void ged_o_isp_unload(hdb_hid, int) {}
