// Stand-ins of the shell for the project archiver (arc), which is not built
// yet (weak definitions: its own replace them; this file goes when it lands).

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_unbuilt_modules.h"

__attribute__((weak)) int arc_dlg_get_project_name(HWND, char*, int) {
  return qls_not_available("The Project Name dialog");
}
__attribute__((weak)) int arc_dlg_archive_design(HWND, const char*) { return qls_not_available("Project archiving"); }
