// Stand-ins of the shell for the file-type module's Save As and File Info
// dialogs (ffd), which are not built yet (weak definitions: the module's own
// replace them; this file goes when they land).

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_unbuilt_modules.h"

// Cancelled after saying that they are missing.
__attribute__((weak)) int ffd_dlg_save_as(HWND, const char*, int, const char*, char* out, int) {
  if (out != nullptr) out[0] = '\0';
  return qls_not_available("The Save As dialog");
}
__attribute__((weak)) int ffd_dlg_file_info(HWND, const char*, const char*, const char*, int) {
  return qls_not_available("The File Info dialog");
}
