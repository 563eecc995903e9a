// Reads arbitrary bytes as a graphic design file, as a symbol file and as a
// clipboard drawing block.  Nothing may read outside the bytes given, leak,
// or crash; a file that reads writes back as a fixed point.
#include <cstring>

#include "giow_fuzz_common.h"
#include "mw/mw_clip.h"

namespace {

void paste(const std::uint8_t* data, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size == 0 ? 1 : size));
  if (block == nullptr) return;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_read_clp_gdf(h, block, nullptr);
  });
  if (h != 0) gio_db_delete_instance(h, false);
  GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = giow_fuzz::scratch_dir();
  std::string gdf = dir + "/in.gdf";
  std::string sym = dir + "/in.sym";
  giow_fuzz::write_file(gdf, data, size);
  giow_fuzz::write_file(sym, data, size);
  giow_fuzz::check_round_trip(GIO_GRAPHIC_EDITOR, gdf, ".gdf");
  giow_fuzz::check_round_trip(GIO_SYMBOL_EDITOR, sym, ".sym");
  paste(data, size);
  return 0;
}
