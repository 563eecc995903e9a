// The programmer's data fuzz targets' scratch world: the installed parts
// (the build's program directory), a scratch project directory holding the
// input, the programmer's messages discarded, and every counted block
// checked to be given back after each input.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_jtag.h"
#include "pgmw/pgm_tree.h"
#include "support/qls_scratch.h"

namespace pgm_fuzz {

inline int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
inline int quiet(msg_id, va_list) { return 0; }
inline void quiet_internal(const char*, const char*) {}
inline bool debug_off() { return false; }
inline void no_dump() {}
inline void no_fuse_dump(std::uint32_t) {}
inline const pgm_caller kQuietCaller = {quiet, quiet_internal, debug_off, pgm_set_device_programming_flags, no_dump,
                                        no_fuse_dump, true, false, false};

// The scratch project directory, set up at the first input.
inline const std::string& scratch() {
  static const bool ready = [] {
    const std::string& dir = qls_scratch::scratch_dir();
    MwSetMessageBoxHook(quiet_box);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    ge_set_src_path((dir + "/design.tdf").c_str());
    setenv("TMPDIR", dir.c_str(), 1);
    static pgm_caller_scope scope(&kQuietCaller);
    return true;
  }();
  (void)ready;
  return qls_scratch::scratch_dir();
}

// Writes the input to a file of the scratch directory; its path.
inline std::string put(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch() + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// Gives everything back; nothing of the programmer's memory may stay.
inline void release() {
  pgm_close_test_vectors();
  pgm_free_jtag_chain_list();
  pgm_free_jtag_device_info();
  pgm_free_all_trees(&pgm_single_tree_info, 1);
  pgm_release_temp_names();
  if (pgm_memory_allocations != 0) std::abort();
}

}  // namespace pgm_fuzz
