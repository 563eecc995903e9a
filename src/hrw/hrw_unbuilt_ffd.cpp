// Stand-in for the file-type module's User Libraries dialog (ffd), which is
// not built yet (a weak definition: the module's own replaces it; this file
// goes when it lands).

#include "hrw/hrw_subtree.h"

// Until the dialog is linked it reports no change.
__attribute__((weak)) int ffd_dlg_user_libraries(HWND, const char*, const char*, char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return 0;
}
