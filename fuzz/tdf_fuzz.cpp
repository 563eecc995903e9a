// Compiles arbitrary bytes as a text design file: the lexer, the token
// stream, the parser, the semantic analysis and the writers of the netlist
// and of the default symbol must end with a result for every input,
// without a crash, a hang or a leak.  Every fourth input is compiled for a
// default symbol, which parses it twice.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "support/qls_scratch.h"
#include "tdf2cnf/mdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The drawing database holds the default symbols, as in the program.
  static const bool started = [] {
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    return true;
  }();
  (void)started;
  const std::string path = qls_scratch::write_input_file("in.tdf", data, size);
  if (path.empty()) return 0;
  const int action = size % 4 == 0 ? MDL_ACTION_DEFAULT_SYMBOL : MDL_ACTION_NETLIST;
  mdl_compile_tdf(path.c_str(), (qls_scratch::scratch_dir() + "/in.cnf").c_str(), action);
  return 0;
}
