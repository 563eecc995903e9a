// Reads arbitrary bytes as the JTAG device information file and writes the
// table back.  Nothing may read outside the bytes given, leak or crash.
#include "genlib/ge_cfg.h"
#include "pgm_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pgm_fuzz::put("jtaginfo.crf", data, size);
  static const bool keyed = (ge_put_cfg("JTAGINFO", path.c_str()), true);
  (void)keyed;
  if (pgm_read_jtag_device_info()) pgm_jtag_attr_save_changes();
  pgm_fuzz::release();
  return 0;
}
