// Stand-in for the file-type module's User Libraries dialog (ffd), which is
// not built yet (a weak definition: the module's own replaces it; this file
// goes when it lands).

#include "hrw/hrw_subtree.h"
#include "msgw/msg.h"

// Until the dialog is linked a box says that it is not available, and
// nothing changes.
__attribute__((weak)) int ffd_dlg_user_libraries(HWND, const char*, const char*, char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  constexpr msg_id kNotAvailable = 0x5301003C;  // S-1-60, what is not available
  msg_msg(0, kNotAvailable, "The User Libraries dialog");
  return 0;
}
