// Reads arbitrary bytes as a programming object file through the
// programmer's loader (packets, CRC, the part's control file, the packets
// decoded into the trees), turns its test vectors into a channel file and
// writes the data back as a POF.  Nothing may read outside the bytes
// given, leak or crash.
#include "pgm_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pof = pgm_fuzz::put("design.pof", data, size);
  try {
    if (pgm_generate_tree(pof.c_str(), 1)) {
      if (pgm_pof_has_vectors) pgm_process_pof_vectors(pgm_tree_info->packets);
      pgm_write_pof((pgm_fuzz::scratch() + "/back.pof").c_str(), 1);
    }
  } catch (const pgm_abort&) {
  }
  pgm_fuzz::release();
  return 0;
}
