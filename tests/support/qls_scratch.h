// The scratch directory of a fuzz target or a benchmark: one per process,
// under TMPDIR (else /tmp), removed with everything in it when the process
// ends.  The readers under test take file names, so inputs are written there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qls_scratch {

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qls-scratch-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static std::string removed_at_exit = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed_at_exit, ec);
    });
    return pattern;
  }();
  return dir;
}

// Writes the input to the file name in the scratch directory and returns
// its path; empty when it cannot be written.
inline std::string write_input_file(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_dir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace qls_scratch
