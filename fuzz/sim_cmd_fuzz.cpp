// Arbitrary bytes as a command file run against a small project.  Every
// command runs or is reported; nothing may crash, leak or loop.  Inputs that
// name paths ("/", "..") or a table file are passed over, so that no file is
// written outside the project's scratch directory; runs end with the
// channel file's 100 ns of stimuli.
#include <cctype>
#include <cstring>

#include "sim_files_fuzz_common.h"

namespace {

bool allowed(const std::uint8_t* data, std::size_t size) {
  std::string upper;
  for (std::size_t i = 0; i < size; ++i) upper += static_cast<char>(std::toupper(data[i]));
  return upper.find('/') == std::string::npos && upper.find("..") == std::string::npos &&
         upper.find("TABLE") == std::string::npos && upper.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim_files_fuzz::ready();
  if (!allowed(data, size)) return 0;
  const std::string path = qls_scratch::write_input_file("fuzz.cmd", data, size);
  sim_init(nullptr);
  sim_begin_command_file(path.c_str());
  sim_files_fuzz::finish();
  return 0;
}
