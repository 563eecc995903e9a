// mdlinc: installs the library's text designs in a directory with the
// include file of each, written by the text design compiler's include-file
// writer, so that designs that use them find their function prototypes.
//   mdlinc OUT_DIR DESIGN.tdf...
// Each design is copied into OUT_DIR and its include file written beside
// it; the compiler's messages go to standard output, and a design that does
// not compile stops the build (exit status 1).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gedw/ged.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "msgw/msg.h"
#include "mw/mw_x11.h"
#include "tdf2cnf/mdl.h"

namespace fs = std::filesystem;

// The compiler asks the shell whether it may write files; a tool may.
LRESULT supervisor(HWND, UINT, WPARAM, LPARAM) { return 1; }

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mdlinc OUT_DIR DESIGN.tdf...\n");
    return 2;
  }
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_NO_DISPLAY | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  ge_set_command_line_mode(1);
  ge_register_supervisor_callback(supervisor);
  msg_read_settings();
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  mdl_qls_init(nullptr, nullptr, nullptr);
  // Compiling may change the working directory: the paths are made absolute first.
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  std::vector<fs::path> sources;
  for (int i = 2; i < argc; ++i) sources.push_back(fs::absolute(argv[i]));
  int status = 0;
  for (const fs::path& source : sources) {
    const fs::path design = out / source.filename();
    std::error_code ec;
    fs::copy_file(source, design, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "mdlinc: can't copy %s to %s: %s\n", source.c_str(), design.c_str(), ec.message().c_str());
      status = 1;
      continue;
    }
    ge_set_src_path(design.c_str());
    const std::string netlist = (out / (source.stem().string() + ".cnf")).string();
    if (mdl_compile_tdf(design.c_str(), netlist.c_str(), MDL_ACTION_INCLUDE_FILE) != 1) {
      std::fprintf(stderr, "mdlinc: %s does not compile\n", source.c_str());
      status = 1;
    }
    fs::remove(netlist, ec);
  }
  return status;
}
