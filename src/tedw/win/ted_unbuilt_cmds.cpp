// The commands of a text window that this build does not have yet:
// templates, find and replace, delays, assignments and brace matching.
// Each tells the user it is not available in this build.

#include "tedw/win/tedc_internal.h"

int ted_c_unbuilt_command(HWND window, UINT id) {
  (void)window;
  const char* name = nullptr;
  if (id >= 0x4201 && id <= 0x4203)
    name = "Templates";
  else if ((id >= 0x4402 && id <= 0x4411))
    name = "Find and replace";
  else if (id >= 0x4501 && id <= 0x4505)
    name = "Delay";
  else if (id >= 0x5000 && id <= 0x5014)
    name = "Assign";
  else if (id == 0x5050)
    name = "Match Brace";
  if (name == nullptr) return 0;
  ted_u_err_ask_user(TED_MSG_NOT_BUILT, name);
  return 1;
}
