// What the drawing-file fuzz targets share: the drawing modules started
// once, boxes kept quiet, a scratch folder, and reading a file into a
// private drawing under a catch point.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "mw/mw_box.h"

namespace giow_fuzz {

inline int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

const std::string& scratch_dir();

// Removes the scratch folder and what the targets wrote into it.
inline void remove_scratch() {
  for (const char* name : {"in.gdf", "in.sym", "first.gdf", "second.gdf", "first.sym", "second.sym", "old.gdf",
                           "old_copy.gdf", "old_copy.sym", "quellis.ini"})
    std::remove((scratch_dir() + "/" + name).c_str());
  rmdir(scratch_dir().c_str());
}

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/fuzz_giow_XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string scratch = made != nullptr ? made : "/tmp";
    // The settings the modules read and write are the scratch folder's own
    // quellis.ini, never the home directory's.
    setenv("QUELLIS_INI", scratch.c_str(), 1);
    MwSetMessageBoxHook(quiet_box);
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    return scratch;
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

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::vector<std::uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) out.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return out;
}

// Reads a file into a new private drawing of the editor kind and, when it
// reads, writes it to `copy`; the status of the first failure, or 0.
inline ged_status read_and_write(int editor_kind, const std::string& file, const std::string& copy) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_status status = ged_run_caught(point, [&] {
    h = gio_db_create_instance(editor_kind, point, false);
    gio_db_set_drawing_name(h, file.c_str());
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
    gio_db_set_drawing_name(h, copy.c_str());
    gio_write_drawing(h);
  });
  if (h != 0) gio_db_delete_instance(h, false);
  return status;
}

// A drawing that reads and writes is a fixed point: its copy reads and
// writes again to the same bytes.
inline void check_round_trip(int editor_kind, const std::string& file, const std::string& ext) {
  std::string first = scratch_dir() + "/first" + ext;
  std::string second = scratch_dir() + "/second" + ext;
  if (read_and_write(editor_kind, file, first) != 0) return;
  if (read_and_write(editor_kind, first, second) != 0) std::abort();
  if (read_file(first) != read_file(second)) std::abort();
}

}  // namespace giow_fuzz
