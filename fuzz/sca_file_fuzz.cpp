// Reads arbitrary bytes as a channel file of any version (0 to 4).  Every
// input reads or fails with a result code; none may read outside the bytes
// given, loop, leak or report an internal error.  A file that reads walks
// and writes back as a fixed point, and read without its waveforms it gives
// the same result code.
#include <cstdint>
#include <string>

#include "sca_fuzz_common.h"
#include "support/qls_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sca_fuzz::quiet();
  const std::string path = qls_scratch::write_input_file("in.scf", data, size);
  if (path.empty()) return 0;
  sca_handle h = 0;
  if (sca_open_scf(nullptr, path.c_str(), 1, &h, 1) != SCA_OK) std::abort();
  const sca_error_code read = sca_read_scf(h);
  if (read == SCA_OK) sca_fuzz::check_fixed_point(h);
  sca_close_scf(h);
  // The same bytes read without their waveforms pass or fail alike.
  const std::string bare = qls_scratch::write_input_file("bare.scf", data, size);
  if (bare.empty()) return 0;
  if (sca_open_scf(nullptr, bare.c_str(), 0, &h, 0) != SCA_OK) std::abort();
  if (sca_read_scf_without_waveforms(h) != read) std::abort();
  sca_close_scf(h);
  return 0;
}
