// Hierarchy Project Top: the hierarchy shows the project's top design.
// (Kept on its own: tests of the window procedure put their own command in
// its place.)

#include "gedw/main/gedc_internal.h"
#include "hrw/hrw_nav.h"

void ged_c_file_hrw_project_top() { hrw_cmd_project_top(); }
