// The counts of a compile and the error hook every compiler message passes
// through.  Kept apart from the rest of compiler control so that a program
// that counts compiler messages takes in only this much of it.

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "msgw/msg.h"

int cmp_compile_state = 0;
int cmp_stop_compile = 0;
int cmp_aborted_by_user = 0;
int cmp_num_errors = 0;
int cmp_errors_set_aside = 0;
int cmp_num_warnings = 0;
int cmp_ok_to_throw = 0;

namespace {

// Counts a compiler message (the error hook of the compiler message layer).
msg_id count_message(msg_id id) {
  switch (msg_type_of_letter(id)) {
    case MSG_TYPE_WARNING:
    case MSG_TYPE_DRC_WARNING:
      ++cmp_num_warnings;
      return id;
    case MSG_TYPE_ERROR:
      ++cmp_num_errors;
      return id;
    case MSG_TYPE_INTERNAL:
    case MSG_TYPE_FATAL:
    case MSG_TYPE_NONE:
      ++cmp_num_errors;
      cmp_stop_compile = 1;
      // Only a compile's armed catch point may be jumped to; outside one the
      // message just counts and the stage loop ends before its next stage.
      if (cmp_ok_to_throw == 1 && eh_catch_point_active()) eh_jump_to_catch_point();
      return id;
    default:
      return id;
  }
}

// Installed when the program starts, so that every compiler message of any
// module is counted.
[[maybe_unused]] const eh_error_counter kPreviousCounter = eh_set_error_counter(count_message);

}  // namespace

int cmp_errors_detected() { return cmp_num_errors > 0 ? 1 : 0; }
