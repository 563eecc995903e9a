// Reads arbitrary bytes as a device description for each package type, then
// names every virtual pin and cell of a record that was accepted; nothing may
// read outside the file or the record.
#include <cstddef>
#include <cstdint>

#include "devices_fuzz_common.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_devname.h"

namespace {

void exercise(const ddf& d) {
  char name[16];
  for (int v = 0; v <= d.hdr.VPNum + 1; ++v) {
    try {
      ge_lc_assign_string_of_vpin(&d, v);
    } catch (const ge_fatal_error&) {
    }
    ge_ec_assign_string_of_vpin(&d, v);
    ge_force_invert(&d, v, v % 12);
    ge_ddf_pin_func(&d, v);
    if (d.pkg_type) {
      ge_pin_name_of_vpin(&d, v, name, sizeof name);
    }
  }
  for (int lab = 0; lab <= d.hdr.LABNum; ++lab) ge_lab_name_of_lab(lab, &d, name, sizeof name);
  if (d.pkg_type) ge_vpin_of_pin_name(&d, "1");
  ge_vpin_of_lc_assign_string(&d, "LC1_A1");
  ge_vpin_of_ec_assign_string(&d, "EC1_A");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  for (int type = 0; type <= 6; ++type) {
    ddf d{};
    if (ge_parse_ddf(&d, data, size, type) == 0) exercise(d);
    ge_close_ddf(&d);
  }
  return 0;
}
