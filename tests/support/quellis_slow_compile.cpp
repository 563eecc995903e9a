// The quellis program with a slow first compiler stage, for the test that
// stops a batch compile with an interrupt.  Its netlist extraction says
// that it runs (slow_stage.running), writes its output through a temporary
// file while it advances the meter, and would rename it to slow_stage.cnf
// after half a minute; its clean-up deletes the unfinished temporary file
// and says that it ran (slow_stage.released).

#include <unistd.h>

#include <cstdio>

#include "cmpw/cmp.h"
#include "plug/plug.h"
#include "qlsw/qls.h"

namespace {

constexpr const char* kTemporary = "slow_stage.cnf.tmp";

void touch(const char* name) {
  if (std::FILE* f = std::fopen(name, "w")) std::fclose(f);
}

int slow_extraction(hrw_hnode_id, int, int, int) {
  std::FILE* out = std::fopen(kTemporary, "w");
  touch("slow_stage.running");
  for (int tick = 0; tick < 3000; ++tick) {
    if (out != nullptr) std::fprintf(out, "record %d\n", tick);
    mdp_AdvanceMeter(tick / 30);
    usleep(10000);
  }
  if (out != nullptr) std::fclose(out);
  std::rename(kTemporary, "slow_stage.cnf");
  return 1;
}

int release_extraction() {
  std::remove(kTemporary);
  touch("slow_stage.released");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  cmp_service_table services = cmp_default_services();
  services.dbb_entry = slow_extraction;
  services.dbb_end = release_extraction;
  cmp_set_services(services);
  return qls_main(argc, argv);
}
