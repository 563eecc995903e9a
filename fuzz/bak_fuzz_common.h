// What the conversion's fuzz targets share: batch mode and the program
// directory of this build, set once, and a scratch folder removed at exit.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"

namespace bak_fuzz {

inline const std::string& scratch_dir();

inline void remove_scratch() {
  for (const char* name : {"f.fin", "f.tdf", "f.ini", "f.acf"}) std::remove((scratch_dir() + "/" + name).c_str());
  rmdir(scratch_dir().c_str());
}

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    ge_set_command_line_mode(1);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    char pattern[] = "/tmp/fuzz_bak_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  static const bool cleaned = [] { return std::atexit(remove_scratch) == 0; }();
  (void)cleaned;
  return dir;
}

inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace bak_fuzz
