// One whole chip in one call (the fitter's check of Slate-type parts): load
// the part, build the cells, route without LAB placement, write the records
// when every cell is routed, release the design.  In a unit of its own, so
// that a test program may supply its own.

#include "cmpw/cmp.h"
#include "mux/mux_route.h"

int mux_entry(std::int32_t part_record_id, CELL** cell_list, ddf* record, void* chip,
              fit_periphery* periphery, int ignore_assigns, int ignore_2x2) {
  if (mux_cfg_variable_is_on("MUX_FORCE_2X2_ALGORITHM", "OFF")) ignore_2x2 = 0;
  if (cmp_get_use_old_mux()) {
    mux_debug_message("olm_entry()");
    return mux_olm_entry(part_record_id, cell_list, record, chip, periphery, ignore_assigns, ignore_2x2);
  }
  mux_debug_message("mux_entry()");
  mux_fitter_bme_periphery = periphery;
  mux_init_device_info(part_record_id, record, ignore_2x2);
  mux_init_design_info(cell_list, chip);
  const int result = mux_route_design(0, ignore_assigns, 0);
  if (result == 0) mux_create_mux_records();
  mux_free_design_info();
  return result;
}
