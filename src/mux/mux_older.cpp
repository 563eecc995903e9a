// The binding of the older router (module olm): the table of its entry
// points and queries that it fills at start-up, and the calls through it
// that this module's entry points and queries make when the project selects
// the older router.  An entry the table lacks is reported as not available
// and answers failure, so that the compile stops with that message alone.

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

namespace {

// Forwards calls to the older router through one table of function pointers, which binding
// replaces as a whole. Each wrapper tests its own entry first; if it is null, the wrapper reports
// the service name and returns without calling through. Binding therefore has to come before the
// first forwarded call. The value returned for a null entry is chosen per function, so it has to
// be read there.
constexpr const char* kOlderRouter = "older interconnect router";

// Static storage starts zeroed, so until a table is bound each wrapper finds a null entry and
// reports it.
mux_older_router older;

void unavailable(const char* service) { cmp_service_unavailable(kOlderRouter, service); }

}  // namespace

// Copies the whole table: a null entry in the new one also removes whatever was bound there
// before.
void mux_bind_older_router(const mux_older_router& entries) { older = entries; }
// The reference is to the live table, so a later bind shows through it.
const mux_older_router& mux_get_older_router() { return older; }

void mux_olm_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2) {
  // Returning the call is legal because unavailable is itself void; it reports and leaves in one
  // statement.
  if (older.init_device_info == nullptr) return unavailable("olm_init_device_info");
  older.init_device_info(part_record_id, record, ignore_2x2);
}

void mux_olm_free_device_info() {
  if (older.free_device_info == nullptr) return unavailable("olm_free_device_info");
  older.free_device_info();
}

void mux_olm_clean_up() {
  if (older.clean_up == nullptr) return unavailable("olm_clean_up");
  older.clean_up();
}

void mux_olm_init_design_info(fit_cell** cell_list, void* chip) {
  if (older.init_design_info == nullptr) return unavailable("olm_init_design_info");
  older.init_design_info(cell_list, chip);
}

void mux_olm_free_design_info() {
  if (older.free_design_info == nullptr) return unavailable("olm_free_design_info");
  older.free_design_info();
}

maf_device_data* mux_olm_get_maf_device_data_ptrs() {
  if (older.get_maf_device_data_ptrs == nullptr) {
    unavailable("olm_get_maf_device_data_ptrs");
    return nullptr;
  }
  return older.get_maf_device_data_ptrs();
}

void mux_olm_init_horizontal_io_to_vpin(int*** table) {
  if (older.init_horizontal_io_to_vpin == nullptr) return unavailable("olm_init_horizontal_io_to_vpin");
  older.init_horizontal_io_to_vpin(table);
}

int mux_olm_io_feeds_periphery(int vpin) {
  if (older.io_feeds_periphery == nullptr) {
    unavailable("olm_io_feeds_periphery");
    return 0;
  }
  return older.io_feeds_periphery(vpin);
}

int mux_olm_mcell_feeds_periphery(int vpin) {
  if (older.mcell_feeds_periphery == nullptr) {
    unavailable("olm_mcell_feeds_periphery");
    return 0;
  }
  return older.mcell_feeds_periphery(vpin);
}

void mux_olm_get_io_gh_drivers(int vpin, int** drivers) {
  if (older.get_io_gh_drivers == nullptr) {
    // The caller still gets a readable pointer, to a single 0. The array is static because the
    // pointer outlives this call.
    static int empty[1] = {0};
    unavailable("olm_get_io_gh_drivers");
    *drivers = empty;
    return;
  }
  older.get_io_gh_drivers(vpin, drivers);
}

int mux_olm_horizontals_feed_every_row() {
  if (older.horizontals_feed_every_row == nullptr) {
    unavailable("olm_horizontals_feed_every_row");
    return 0;
  }
  return older.horizontals_feed_every_row();
}

int mux_olm_section_feeding_pin_via_hh(int vpin) {
  if (older.section_feeding_pin_via_hh == nullptr) {
    unavailable("olm_section_feeding_pin_via_hh");
    // The failure answer is -1 here, not the 0 of the yes/no queries.
    return -1;
  }
  return older.section_feeding_pin_via_hh(vpin);
}

int mux_olm_route_design(int place_labs, int ignore_assigns) {
  if (older.route_design == nullptr) {
    unavailable("olm_route_design");
    // For routing, 1 means failure, the opposite sense to the queries that answer 0.
    return 1;
  }
  return older.route_design(place_labs, ignore_assigns);
}

void mux_olm_create_mux_records() {
  if (older.create_mux_records == nullptr) return unavailable("olm_create_mux_records");
  older.create_mux_records();
}

int mux_olm_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip, fit_periphery* periphery,
                  int ignore_assigns, int ignore_2x2) {
  if (older.entry == nullptr) {
    unavailable("olm_entry");
    return 1;
  }
  return older.entry(part_record_id, cell_list, record, chip, periphery, ignore_assigns, ignore_2x2);
}
