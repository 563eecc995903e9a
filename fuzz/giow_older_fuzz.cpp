// Reads arbitrary bytes as an older graphic design file (version 0 or 1, by
// the first byte): as a schematic, as a symbol drawing, and entered as the
// symbol of an instance.  Nothing may read outside the bytes given, leak or
// crash; what it reads into writes back as a fixed point.
#include "giow_fuzz_common.h"

namespace {

void enter(const std::string& file) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
    gio_sym_set_graph_rec_id(h, symbol, gio_rec_create(h, GIO_BODY));
    gio_read_symbol_enter(h, symbol, file.c_str());
  });
  if (h != 0) gio_db_delete_instance(h, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& dir = giow_fuzz::scratch_dir();
  std::vector<std::uint8_t> file = {'G', 'D', 'F', 0, 0, 0, static_cast<std::uint8_t>(data[0] & 1), 0};
  file.insert(file.end(), data + 1, data + size);
  std::string path = dir + "/old.gdf";
  giow_fuzz::write_file(path, file.data(), file.size());
  // What an older file reads into writes as a current file that is a fixed
  // point of reading and writing.
  if (giow_fuzz::read_and_write(GIO_GRAPHIC_EDITOR, path, dir + "/old_copy.gdf") == 0)
    giow_fuzz::check_round_trip(GIO_GRAPHIC_EDITOR, dir + "/old_copy.gdf", ".gdf");
  if (giow_fuzz::read_and_write(GIO_SYMBOL_EDITOR, path, dir + "/old_copy.sym") == 0)
    giow_fuzz::check_round_trip(GIO_SYMBOL_EDITOR, dir + "/old_copy.sym", ".sym");
  enter(path);
  return 0;
}
