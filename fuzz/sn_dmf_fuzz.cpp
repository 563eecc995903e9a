// Fuzz target of the timing model reader: any bytes are read as a part's
// .dmf into one part's timing model, fan-out table and skew tables (of a
// part with two rows and three columns); the reader must stop inside its
// tables, and TSCALE must stay within 1 to 100.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "simnet/sn_internal.h"
#include "support/qls_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qls_scratch::scratch_dir() + "/f.dmf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ddf device{};
  device.aux_hdr.rows = 2;
  device.aux_hdr.columns = 3;
  sn_ddf.assign(1, &device);
  sn_timing_model.assign(1, static_cast<std::int32_t*>(sn_alloc(sn_dmf::kWords * 4)));
  sn_fanout_model.assign(1, static_cast<std::int32_t*>(sn_alloc(sn_dmf::kFanoutWords * 4)));
  for (auto* tables : {&sn_skew_gh_from_io_base, &sn_skew_gh_from_lc_base, &sn_skew_gh_from_io_gradient,
                       &sn_skew_gh_from_lc_gradient})
    tables->assign(1, static_cast<std::int32_t*>(sn_alloc(4 * 4)));
  for (auto* tables : {&sn_skew_gv_from_io_base, &sn_skew_gv_from_lc_base, &sn_skew_gv_from_io_gradient,
                       &sn_skew_gv_from_lc_gradient})
    tables->assign(1, static_cast<std::int32_t*>(sn_alloc(3 * 4)));
  sn_timing_model[0][SN_W(TSCALE)] = sn_dmf::kTscaleDefault;
  std::snprintf(sn_timing_model_filename, sizeof sn_timing_model_filename, "%s", path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f != nullptr) {
    sn_read_timing_model_file(f, 0);
    std::fclose(f);
  }
  const std::int32_t scale = sn_timing_model[0][SN_W(TSCALE)];
  if (scale < 1 || scale > 100) std::abort();
  sn_ddf.clear();
  sn_end();
  return 0;
}
