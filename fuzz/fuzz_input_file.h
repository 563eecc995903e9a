// The readers under test take a file name: fuzz targets write each input to
// one temporary file made once per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qls_fuzz {

// Writes the input to this process's temporary file (made from pattern, which
// ends in XXXXXX) and returns its name; empty when it cannot be written.
inline std::string write_input_file(const char* pattern, const std::uint8_t* data, std::size_t size) {
  static const std::string path = [pattern] {
    std::string name = pattern;
    int fd = mkstemp(name.data());
    if (fd < 0) return std::string();
    close(fd);
    return name;
  }();
  if (path.empty()) return path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace qls_fuzz
