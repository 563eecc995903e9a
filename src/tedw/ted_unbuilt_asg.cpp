// Stand-ins for the assignment dialogs the text editor's Assign menu opens
// that are not built yet ("Assigning to nodes" and "Assigning chips, devices
// and places"): weak definitions, replaced by the dialogs themselves; this
// file goes when they land.  Each reports that it is not available and
// changes nothing.

#include "msgw/msg.h"
#include "mw/mw_types.h"

namespace {

constexpr msg_id kNotAvailable = 0x5301003C;  // S-1-60, what is not available

int not_available(const char* what) {
  msg_msg(0, kNotAvailable, what);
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
