// Stand-in for the help module (hlp) while it is not built (a weak
// definition: its own replaces it; this file goes when it lands).  A help
// request says that help is not available.

#include "msgw/msg.h"
#include "msgw/msg_neighbours.h"

namespace {

constexpr msg_id kHelpNotAvailable = 0x53020012;  // S/2/18: topic

}  // namespace

__attribute__((weak)) void hlp_display_help_topic(const char* topic) {
  msg_msg(0, kHelpNotAvailable, topic != nullptr ? topic : "");
}

// Without a help viewer a dialog has no help topic to keep.
__attribute__((weak)) void hlp_set_msg_name_for_dialog_box(const char*) {}
