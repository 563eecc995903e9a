// A pointer move while an area is being defined.  (Kept on its own: tests
// of the window procedure put their own in its place.)

#include "gedw/main/gedc_internal.h"

void ged_c_area_define_cont(LPARAM position) { ged_c_area_define_cont_restart(position); }
