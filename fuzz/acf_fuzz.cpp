// Fuzz target of the assignment-file reader: any text is read into a store
// as the user's .acf; when it reads without errors, the file the writer
// makes of the store must read back to the same file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acf/acf.h"
#include "hrw/hrw_project.h"
#include "support/qls_scratch.h"
#include "hrw_testsupport.h"

namespace {

using qls_scratch::scratch_dir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the store's .acf and returns its text.
std::string write_acf(hrw_hnode_id node) {
  hrw_get_acf_db(node)->acf_changed = true;
  acf_write_file(node, ACF_FILE_ACF, nullptr);
  return slurp(scratch_dir() + "/f.acf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string design = scratch_dir() + "/f.tdf";
  hrw_hnode_id node = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(node);
  acf_parse_text(node, ACF_FILE_ACF, "fuzz.acf", std::string(reinterpret_cast<const char*>(data), size));
  if (acf_get_corrupt_flag(node) == 0) {
    const std::string first = write_acf(node);
    hrw_stub_free_node(node);
    node = hrw_stub_create_project(design.c_str());
    hrw_stub_set_project(node);
    acf_parse_text(node, ACF_FILE_ACF, "f.acf", first);
    if (acf_get_corrupt_flag(node) != 0 || write_acf(node) != first) std::abort();
  }
  hrw_stub_free_node(node);
  return 0;
}
