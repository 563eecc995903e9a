// Stand-in for compiler control's error check (see mdp_check_stub.h).

#include "errhand/eh.h"
#include "errhand/mdp_check_stub.h"

namespace {
// Tallies messages by their type letter in one shared record that lasts until it is reset;
// MSG_TYPE_NONE is treated like a fatal error.
mdp_stub_counts counts{};
}  // namespace

const mdp_stub_counts& mdp_stub_get_counts() { return counts; }

void mdp_stub_reset_counts() { counts = {}; }

msg_id mdp_check_errors(msg_id id) {
  switch (msg_type_of_letter(id)) {
    case MSG_TYPE_WARNING:
    case MSG_TYPE_DRC_WARNING:
      ++counts.warnings;
      return id;
    case MSG_TYPE_ERROR:
      ++counts.errors;
      return id;
    case MSG_TYPE_INTERNAL:
    case MSG_TYPE_FATAL:
    case MSG_TYPE_NONE:
      ++counts.errors;
      counts.stop = 1;
      // The tally comes before the jump, because a jump does not come back here.
      if (eh_catch_point_active()) eh_jump_to_catch_point();
      return id;
    default:
      return id;
  }
}
