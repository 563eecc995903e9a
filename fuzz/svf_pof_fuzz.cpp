// Reads arbitrary bytes as the object file of an SVF generation through the
// programmer's loader: the POF packets and their checksum, the part's
// control file, the fuse buffer and its mapping into the device trees.  The test parts lie in a scratch
// program directory.  Nothing may read outside the bytes given, leak or
// crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/svf_parts.h"
#include "support/qls_scratch.h"
#include "svf/svf_internal.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

const std::string& scratch() {
  static const bool ready = [] {
    const std::string& dir = qls_scratch::scratch_dir();
    MwSetMessageBoxHook(quiet_box);
    if (!svftest::set_up_parts(dir, QLS_FUZZ_BIN_DIR)) std::abort();
    ge_set_src_path((dir + "/design.tdf").c_str());
    setenv("TMPDIR", dir.c_str(), 1);
    return true;
  }();
  (void)ready;
  return qls_scratch::scratch_dir();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pof = scratch() + "/design.pof";
  std::FILE* f = std::fopen(pof.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    if (svf_generate_tree(pof.c_str())) pgm_select_tree(0);
  } catch (const svf_abort&) {
  } catch (const pgm_abort&) {
  }
  pgm_free_all_trees(pgm_tree_info, 1);
  pgm_release_temp_names();
  if (pgm_memory_allocations != 0) std::abort();
  return 0;
}
