// The quellis program with a slow fitter, for the test that stops a batch
// compile with an interrupt while a chip is fitted.  The fitter writes the
// chip's report section as the real one does, says that it runs
// (slow_fit.running) and advances the meter for half a minute before it
// would report the chip fitted.

#include <unistd.h>

#include <cstdio>

#include "cmpw/cmp.h"
#include "mpp/mpp_internal.h"
#include "plug/plug.h"
#include "qlsw/qls.h"

namespace {

mpp_fit_result slow_fit(std::int32_t, int, int, const char* path) {
  std::FILE* section = std::fopen(path, "w");
  if (std::FILE* f = std::fopen("slow_fit.running", "w")) std::fclose(f);
  for (int tick = 0; tick < 3000; ++tick) {
    if (section != nullptr) std::fprintf(section, "line %d\n", tick);
    mdp_AdvanceMeter(tick / 30);
    usleep(10000);
  }
  if (section != nullptr) std::fclose(section);
  return mpp_fit_result{{1}};
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  mpp_set_fitter(slow_fit);
  return qls_main(argc, argv);
}
