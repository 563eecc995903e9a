// Reads arbitrary bytes as a JTAG chain file (the device table holding one
// device, so that chain files can teach it more) and writes the chain back.
// Nothing may read outside the bytes given, leak or crash.
#include "pgm_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pgm_fuzz::put("chain.jcf", data, size);
  pgm_jtag_device_info_list = {{"LX1064J68", 1, 10, 0, 0x185000DD}};
  pgm_vector<pgm_jtag_chain_entry> chain;
  int learned = 0;
  if (pgm_read_jcf(path.c_str(), &chain, &learned)) {
    pgm_jtag_chain_list.swap(chain);
    pgm_write_jcf((pgm_fuzz::scratch() + "/back.jcf").c_str(), 1);
  }
  pgm_fuzz::release();
  return 0;
}
