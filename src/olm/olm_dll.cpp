// The module's entry points for the shell's module table, and its binding
// to the newer router, which hands it its calls when the project selects
// the older router.

#include "database/db.h"
#include "mux/mux.h"
#include "olm/olm_internal.h"

namespace {

// olm_qls_init hands out the addresses of these two pointers, so they need static storage and
// cannot become locals of that function. They stay null until they are written through those
// addresses.
db_record** olm_db_record_ptr = nullptr;
const struct db_record_info* olm_db_record_info = nullptr;

}  // namespace

int olm_DllEntry() { return 1; }

int olm_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 97, 0x8000, 0x8000, "olm");
  return 1;
}

// The window and instance arguments are not used. The strings and database pointers are registered
// before the entry points are handed to the newer router.
int olm_qls_init(HWND, HWND, HINSTANCE) {
  olm_register_string_table();
  db_register_ptr_db_record_ptr(&olm_db_record_ptr);
  db_register_ptr_db_record_info(&olm_db_record_info);
  olm_bind_to_newer_router();
  return 1;
}

// The table is filled field by field, so an entry point added to mux_older_router needs an
// assignment of its own here.
void olm_bind_to_newer_router() {
  mux_older_router entries;
  entries.init_device_info = olm_compile_init_device_info;
  entries.free_device_info = olm_free_device_info;
  entries.clean_up = olm_clean_up;
  entries.init_design_info = olm_init_design_info;
  entries.free_design_info = olm_free_design_info;
  entries.get_maf_device_data_ptrs = olm_get_maf_device_data_ptrs;
  entries.init_horizontal_io_to_vpin = olm_init_horizontal_io_to_vpin;
  entries.io_feeds_periphery = olm_io_feeds_periphery;
  entries.mcell_feeds_periphery = olm_mcell_feeds_periphery;
  entries.get_io_gh_drivers = olm_get_io_gh_drivers;
  entries.horizontals_feed_every_row = olm_horizontals_feed_every_row;
  entries.section_feeding_pin_via_hh = olm_section_feeding_pin_via_hh;
  entries.route_design = olm_route_design;
  entries.entry = olm_compile_entry;
  entries.create_mux_records = olm_create_mux_records;
  mux_bind_older_router(entries);
}
