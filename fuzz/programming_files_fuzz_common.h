// Shared set-up of the programming-file fuzz targets: the converters take
// file names, so an input is written into the process's scratch directory;
// the part table and the parts' control and architecture files come from
// this build's program directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "support/qls_scratch.h"

inline std::string programming_fuzz_input(const char* name, const std::uint8_t* data, std::size_t size) {
  static const bool done = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    ge_set_command_line_mode(1);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    return true;
  }();
  (void)done;
  const std::string path = qls_scratch::scratch_dir() + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}
