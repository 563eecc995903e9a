// Stand-in of the shell for the assignment dialogs (asg), which are not
// built yet (a weak definition: their own replaces it; this file goes when
// they land).  Their other stand-ins are the Hierarchy Display's
// (hrw/ddsp/hrw_dunbuilt_asg.cpp).

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_unbuilt_modules.h"

__attribute__((weak)) void asg_fill_top_of_hierarchy(HWND dialog, int item, const char* path) {
  SetDlgItemTextA(dialog, item, path);
}
