// The quellis program with a don't-care reduction that runs long, for the
// test that watches a batch compile's progress inside the reduction and
// stops it there.  Just before the reduction it says so
// (long_reduction.running) and gives the walk a budget far above the
// network's share, so that a wide design keeps it busy for seconds; just
// after it, it says that the reduction ended (long_reduction.ended).

#include <cstdint>
#include <cstdio>

#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "plug/plug.h"
#include "qlsw/qls.h"

namespace {

// The steps of the synthesizer just before and just after the reduction.
constexpr int kBeforeReduction = 14, kAfterReduction = 15;

void touch(const char* name) {
  if (std::FILE* f = std::fopen(name, "w")) std::fclose(f);
}

void around_reduction(int step) {
  if (step == kBeforeReduction) {
    mls_odc_set_walk_budget({std::uint64_t{1} << 26, std::uint64_t{1} << 27, UINT64_MAX});
    touch("long_reduction.running");
  } else if (step == kAfterReduction) {
    touch("long_reduction.ended");
  }
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  mls_set_step_hook(around_reduction);
  return qls_main(argc, argv);
}
