// Stand-in for the register, latch and enable equation builder until that
// part of logic synthesis exists: it reports that it is not available and
// fails, so no synthesis built on it reports success.

#include "logsyn/ls_internal.h"

int ls_do_expand(std::int32_t, std::int32_t, std::int32_t source1, std::int32_t, std::int32_t, int*, int*) {
  ls_msg(LS_F_NOT_AVAILABLE, ls_setup_name(DB_ABS(source1)));
  return 0;
}
