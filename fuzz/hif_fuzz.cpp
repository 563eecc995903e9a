// Reads arbitrary bytes as a hierarchy file into a fresh project and writes
// what was accepted: nothing may crash or leak, and the written text must be
// read back without a syntax error.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hrw/hrw_hif.h"
#include "hrw/hrw_tree.h"
#include "support/qls_scratch.h"

namespace {

std::string written(hdb_project* project) {
  std::FILE* f = std::tmpfile();
  hdb_write_hif(project, f);
  std::string text(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  const size_t n = std::fread(text.data(), 1, text.size(), f);
  text.resize(n);
  std::fclose(f);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = qls_scratch::scratch_dir() + "/";
  std::FILE* in = std::tmpfile();
  std::fwrite(data, 1, size, in);
  std::rewind(in);
  hdb_project* project = hdb_project_create((dir + "top").c_str());
  const int rejected = hdb_read_hif(project, in);
  std::fclose(in);
  if (rejected == 0 && project->user_root != nullptr) {
    const std::string once = written(project);
    hdb_project* again = hdb_project_create((dir + "top").c_str());
    std::FILE* f = std::tmpfile();
    std::fputs(once.c_str(), f);
    std::rewind(f);
    if (hdb_read_hif(again, f) != 0) std::abort();
    std::fclose(f);
    hdb_project_free(again);
  }
  hdb_project_free(project);
  return 0;
}
