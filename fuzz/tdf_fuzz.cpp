// Compiles arbitrary bytes as a text design file: the lexer, the token
// stream, the parser and the semantic analysis must end with a result for
// every input, without a crash, a hang or a leak.  Every fourth input is
// compiled for a default symbol, which parses it twice.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tdf2cnf/mdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qls-fuzz-tdf-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  const std::string path = dir + "/in.tdf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const int action = size % 4 == 0 ? MDL_ACTION_DEFAULT_SYMBOL : MDL_ACTION_NETLIST;
  mdl_compile_tdf(path.c_str(), (dir + "/in.cnf").c_str(), action);
  return 0;
}
