// Arbitrary bytes as a project's simulator netlist: loaded by the simulator
// (sim_load_snf), given its run structures (sim_initialize_netlist) and,
// when that succeeds, settled at time 0 by the two-phase initialisation,
// which runs every device model on the netlist's pins and parameters.
// Nothing may read outside the netlist, leak or crash; a netlist the models
// cannot run is refused with a message.
#include <cstdint>
#include <cstdlib>

#include "snf_fuzz_common.h"
#include "simw/sim_internal.h"

namespace {

void settle() {
  sim_results = static_cast<sim_result*>(sim_alloc(sizeof(sim_result) * SIM_MAX_RESULTS));
  sim_model_data.results = sim_results;
  if (sim_results == nullptr) return;
  sim_initializing = 1;
  sim_two_phase_init();
  sim_initializing = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  snf_fuzz::write_netlist(data, size);
  if (sim_load_snf(1) == SIM_OK && sim_lock_netlist(1) == SIM_OK) {
    if (sim_initialize_netlist() == SIM_OK) settle();
    sim_lock_netlist(0);
  }
  sim_terminate();
  if (sim_memory_held() != 0) std::abort();
  sna_cleanup();
  return 0;
}
