// Batch entry and stop routine of the timing analyzer.  Its subsystem is
// not built yet: the entry reports that the tool is not available and
// answers failure, so a batch command never reports success for work that
// was not done.

#include "qlsw/qls.h"

namespace {

constexpr msg_id kToolNotAvailable = 0x5301003C;  // S/1/60

}  // namespace

int tan_start_command_line_analysis(int, const char*) {
  qls_error_message(kToolNotAvailable, "The Timing Analyzer");
  return 1;
}

int tan_stop_analysis() { return 0; }
