// The state-machine converter on arbitrary bytes taken as a state machine
// file: every section reader, the machine model and the equation writer
// run on it.  Messages go through the compiler layer without a shell;
// nothing may read outside the text, loop for ever or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "errhand/eh.h"
#include "smf2odf/smv_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string odf;
  eh_run_under_catch_point([&] { smv_convert_text(std::string(reinterpret_cast<const char*>(data), size), &odf); });
  smv_cleanup();
  return 0;
}
