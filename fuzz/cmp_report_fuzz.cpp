// Runs smart recompilation's report update on arbitrary bytes as the
// project's report, with two chips whose parts changed: the update either
// succeeds or leaves the report exactly as it was, and never leaves its
// temporary copy behind.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "genlib/ge_path.h"
#include "support/qls_scratch.h"

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void add_chip(const char* name, const char* old_part, const char* new_part) {
  cmp_smart_chip chip{};
  std::snprintf(chip.name, sizeof chip.name, "%s", name);
  std::snprintf(chip.old_part, sizeof chip.old_part, "%s", old_part);
  std::snprintf(chip.new_part, sizeof chip.new_part, "%s", new_part);
  chip.part_changed = 1;
  cmp_smart_chips.push_back(chip);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const std::string made = qls_scratch::scratch_dir();
    ge_set_src_path((made + "/top").c_str());
    return made + "/";
  }();
  const std::string report = dir + "top.rpt";
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(report, std::ios::binary | std::ios::trunc);
    out << input;
  }
  cmp_smart_chips.clear();
  add_chip("top", "BW0610D24", "BW0610J28");
  add_chip("topx", "LM0896J84", "LM0896G100");
  cmp_rpt_file_written = 1;
  cmp_smart_modify_rpt_file();
  cmp_smart_rpt_cleanup();
  if (access((dir + "top.rrr").c_str(), F_OK) == 0) std::abort();
  // A failed update (it clears the report flag) keeps the report byte for byte.
  if (cmp_rpt_file_written == 0 && read_all(report) != input) std::abort();
  return 0;
}
