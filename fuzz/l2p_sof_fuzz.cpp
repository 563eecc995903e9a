// Reads arbitrary bytes as an SOF and, when they pass the checks, converts
// them to a raw binary file and to a bitstream in memory.  The test parts'
// control files lie in a scratch program directory.  Nothing may read
// outside the bytes given, leak or crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "l2p/l2p.h"
#include "mw/mw_box.h"
#include "support/l2p_sof_writer.h"
#include "support/qls_scratch.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// The scratch program directory, made at the first input and removed when
// the program ends.
const std::string& scratch() {
  static const bool ready = [] {
    const std::string& dir = qls_scratch::scratch_dir();
    MwSetMessageBoxHook(quiet_box);
    if (!l2ptest::set_up_parts(dir)) std::abort();
    return true;
  }();
  (void)ready;
  return qls_scratch::scratch_dir();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string sof = scratch() + "/in.sof", out = scratch() + "/out.rbf";
  std::FILE* f = std::fopen(sof.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const char* names[] = {sof.c_str()};
  l2p_convert_sofs(names, 1, out.c_str(), L2P_FORMAT_RBF, 0, 0, nullptr, L2P_MODE_DIALOG);
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0;
  l2p_generate_bitstream(names, 1, &first, &bits, nullptr);
  l2p_free_bitstream(&first);
  return 0;
}
