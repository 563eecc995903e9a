// Fuzz target of the delay estimates' timing model reader: any bytes are
// read as a part's .dmf into one timing model and fan-out table; the reader
// must stay inside them, and TSCALE must stay within 1 to 100.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "simnet/est/sn_est_internal.h"
#include "support/qls_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qls_scratch::scratch_dir() + "/e.dmf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::int32_t model[sn_dmf::kWords] = {}, fanout[sn_dmf::kFanoutWords] = {};
  model[sn_dmf::word_of("TSCALE")] = sn_dmf::kTscaleDefault;
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  sn_est_read_model(f, path.c_str(), model, fanout);
  std::fclose(f);
  const std::int32_t scale = model[sn_dmf::word_of("TSCALE")];
  if (scale < 1 || scale > 100) std::abort();
  return 0;
}
