// Batch entries and stop routines of the simulator and the timing
// analyzer.  Their subsystems are not built yet: each entry reports that its
// tool is not available and answers failure, so a batch command never
// reports success for work that was not done.

#include "qlsw/qls.h"

namespace {

constexpr msg_id kToolNotAvailable = 0x5301003C;  // S/1/60

}  // namespace

int sim_start_command_line_simulation(const char*, const char*, const char*, const char*, const char*) {
  qls_error_message(kToolNotAvailable, "The Simulator");
  return 1;
}

int sim_stop_simulation() { return 0; }

int tan_start_command_line_analysis(int, const char*) {
  qls_error_message(kToolNotAvailable, "The Timing Analyzer");
  return 1;
}

int tan_stop_analysis() { return 0; }
