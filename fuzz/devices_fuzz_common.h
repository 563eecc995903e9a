// Shared set-up of the device-data fuzz targets: reports are recorded, not
// shown, and the failures the readers throw are expected.
#pragma once

#include <cstdint>
#include <string>

#include "genlib/ge_devio.h"

inline void devices_fuzz_quiet() {
  static bool done = false;
  if (done) return;
  done = true;
  ge_dev_set_report_hook([](std::uint32_t, const std::string&) {});
}
