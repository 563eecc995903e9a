// Stand-ins for the assignment dialogs of the Assign menu that are not
// built yet (weak definitions: their own replace them; this file goes when
// they land).  Each reports that it is not available and changes nothing.

#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "wedw/wed_base.h"

namespace {

constexpr msg_id kWedNotAvailable = 0x53220041;  // S 34/65: what

int not_available(const char* what) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, what);
  return 0;
}

}  // namespace

__attribute__((weak)) int asg_pin_loc_chip_dlg_box(void*, HWND) {
  return not_available("The Pin/Location/Chip dialog");
}
__attribute__((weak)) int asg_clear_assignments_dlg_box(void*, HWND) {
  return not_available("The Clear Assignments dialog");
}
__attribute__((weak)) int asg_back_annotate_dlg_box(void*, HWND) {
  return not_available("The Back-Annotate dialog");
}
