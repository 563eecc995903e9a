// Stand-ins for the equations read from the report file and the fill of
// the equation viewer while they are not built (weak definitions: theirs
// replace them, and this file goes when they land).  The reader answers
// that there are no equations, so View Equations says the report is
// incomplete; each stand-in records that it was asked.

#include <string>
#include <vector>

#include "aedw/aed_dsp.h"

std::vector<std::string>& aed_window_calls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {

void record(const std::string& call) { aed_window_calls().push_back(call); }

}  // namespace

__attribute__((weak)) int aed_eqn_read_equations(int, const char* chip) {
  record(std::string("read_equations ") + (chip != nullptr ? chip : "-"));
  return -1;
}

__attribute__((weak)) void aed_eqv_update(int) { record("eqv_update"); }

__attribute__((weak)) void aed_eqv_advance_path(int, int direction) {
  record("eqv_advance_path " + std::to_string(direction));
}
