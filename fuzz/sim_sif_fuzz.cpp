// Arbitrary bytes as an initialization file read into a small project's
// initial values: every input reads or warns; nothing may crash or leak.
#include "sim_files_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim_files_fuzz::ready();
  const std::string path = qls_scratch::write_input_file("fuzz.sif", data, size);
  sim_init(nullptr);
  sim_restore_initial_state(path.c_str());
  sim_files_fuzz::finish();
  return 0;
}
