// Reads arbitrary bytes as the body of a 16-bit and of a 32-bit OrCAD
// schematic, as a library of either variant searched for the part of a
// small schematic, and as the library mapping file.  Nothing may hang, read
// outside the bytes given, leak or crash; a schematic that imports and
// exports re-imports, and exporting it again gives the same bytes.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "giow/gio_orc_internal.h"
#include "giow_fuzz_common.h"
#include "orcgen.h"

namespace {

void keep_quiet(const char*) {}

const std::string& place(const char* name) {
  static std::map<std::string, std::string> dirs;
  auto it = dirs.find(name);
  if (it != dirs.end()) return it->second;
  static const bool cleaned = [] {
    return std::atexit([] {
      for (const auto& [name, dir] : dirs) std::filesystem::remove_all(dir);
    }) == 0;
  }();
  (void)cleaned;
  std::string dir = giow_fuzz::scratch_dir() + "/" + name;
  mkdir(dir.c_str(), 0700);
  return dirs[name] = dir;
}

// Imports a schematic and, with `copy`, writes it there: the first failure's status.
ged_status import(const std::string& file, const std::string& copy) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_status status = ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_u_orc_set_orcad_warning(h, keep_quiet);
    gio_db_set_drawing_name(h, file.c_str());
    gio_read_drawing(h, false);
    if (copy.empty()) return;
    gio_db_set_drawing_name(h, copy.c_str());
    gio_write_drawing(h);
  });
  if (h != 0) gio_db_delete_instance(h, false);
  return status;
}

std::vector<std::uint8_t> header(int bits, bool library) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::string error;
  orcgen::generate(std::string(library ? "library x " : "schematic x ") + std::to_string(bits) + "\n", &files, &error);
  std::vector<std::uint8_t> bytes = files["x"];
  bytes.resize(bits == 16 ? 18 : 32);
  return bytes;
}

void write(const std::string& path, const std::vector<std::uint8_t>& head, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes = head;
  bytes.insert(bytes.end(), data, data + size);
  giow_fuzz::write_file(path, bytes.data(), bytes.size());
}

void schematic(int bits, const std::uint8_t* data, std::size_t size) {
  const std::string& dir = place(bits == 16 ? "sch16" : "sch32");
  write(dir + "/in.sch", header(bits, false), data, size);
  if (import(dir + "/in.sch", dir + "/first.sch") != 0) return;
  if (import(dir + "/first.sch", dir + "/second.sch") != 0) std::abort();
  if (import(dir + "/second.sch", dir + "/third.sch") != 0) std::abort();
  if (giow_fuzz::read_file(dir + "/second.sch") != giow_fuzz::read_file(dir + "/third.sch")) std::abort();
}

void library(int bits, const std::uint8_t* data, std::size_t size) {
  const std::string& dir = place(bits == 16 ? "lib16" : "lib32");
  static std::map<int, bool> made;
  if (!made[bits]) {
    std::string error;
    orcgen::write_files("schematic use.sch " + std::to_string(bits) + "\npart 100 100 0 0 P\npart 300 100 1 1 74LS00\n",
                        dir, &error);
    made[bits] = true;
  }
  write(dir + "/in.lib", header(bits, true), data, size);
  import(dir + "/use.sch", "");
}

void mapping(const std::uint8_t* data, std::size_t size) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_l_orc_parse_lmf(h, std::string_view(reinterpret_cast<const char*>(data), size), "orcad.lmf");
    std::string mapped;
    for (const char* name : {"74LS00", "7400", "138", "P", ""}) gio_l_orc_read_lmf_part_name(name, &mapped);
  });
  gio_l_orc_free_lmf(h);
  if (h != 0) gio_db_delete_instance(h, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  giow_fuzz::scratch_dir();
  schematic(16, data, size);
  schematic(32, data, size);
  library(16, data, size);
  library(32, data, size);
  mapping(data, size);
  return 0;
}
