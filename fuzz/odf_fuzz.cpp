// Compiles arbitrary bytes as an ODF design file: the grammar-table parser,
// the record passes and the netlist writer must end with a result for every
// input, without a crash, a hang or a leak.  Every fourth input is compiled
// for an include file, every other one for a netlist.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gedw/ged.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "odftonet/an.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

const std::string& scratch_dir();

void remove_scratch() {
  for (const char* name : {"in.odf", "in.cnf", "in.cnf.tmp", "in.inc"}) std::remove((scratch_dir() + "/" + name).c_str());
  rmdir(scratch_dir().c_str());
}

const std::string& scratch_dir() {
  static const std::string dir = [] {
    MwSetMessageBoxHook(quiet_box);
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    an_qls_init(nullptr, nullptr, nullptr);
    ge_set_exe_path(QLS_BIN_DIR "/quellis");
    char pattern[] = "/tmp/fuzz_odf_XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string scratch = made != nullptr ? made : "/tmp";
    // The project directory is the scratch folder (where include files go);
    // setting it changes the working directory, which the fuzzer's own
    // relative paths need back.
    char cwd[4096];
    const bool have_cwd = getcwd(cwd, sizeof cwd) != nullptr;
    ge_set_src_path((scratch + "/in.odf").c_str());
    if (have_cwd && chdir(cwd) != 0) std::abort();
    return scratch;
  }();
  static const bool cleaned = [] { return std::atexit(remove_scratch) == 0; }();
  (void)cleaned;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_dir() + "/in.odf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const int action = size % 4 == 0 ? AN_INCLUDE : AN_NETLIST;
  an_compile_odf(path.c_str(), (scratch_dir() + "/in.cnf").c_str(), action);
  return 0;
}
