// The design entry points: hand a chip's cells to the router, route them,
// write the result, release the design; and one whole chip in one call.  A
// project that selects the older router gets its twins instead.

#include <cstring>

#include "cmpw/cmp.h"
#include "cmpw/cmp_services.h"
#include "mux/mux_labpl.h"
#include "mux/mux_route.h"

namespace {

// The file name is fixed and the mode is "w", so each dump replaces the one before. A cell list
// must exist.
void mux_dump_design() {
  MUX_CHECK(mux_cell_list != NULL, "muxlist.h");
  std::strcpy(mux_dump_filename, "cell.dmp");
  mux_dump_fp = mux_open_file(mux_dump_filename, "w");
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    mux_cell_list->array[k]->dump(mux_dump_fp);
    std::fputc('\n', mux_dump_fp);
  }
  mux_close_file(&mux_dump_fp, mux_dump_filename);
}

}  // namespace

void mux_init_design_info(CELL** cell_list, void* chip) {
  if (cmp_get_use_old_mux()) {
    mux_debug_message("BEG olm_init_design_info()");
    return mux_olm_init_design_info(cell_list, chip);
  }
  // These globals are set before the cell list is created, since mux_create_cell_list takes no
  // arguments.
  mux_fitter_cell_list = cell_list;
  mux_fitter_bme_chip = chip;
  mux_undo_active = 0;
  mux_debug_message("BEG mux_init_design_info()");
  if (chip != nullptr && mux_get_fitter_services().chip_periphery != nullptr) {
    fit_periphery* periphery = mux_get_fitter_services().chip_periphery(chip);
    // The first call stores the periphery; a repeated call before mux_free_design_info must get
    // the same one back.
    if (mux_fitter_bme_periphery == nullptr)
      mux_fitter_bme_periphery = periphery;
    else
      MUX_CHECK(mux_fitter_bme_periphery == periphery, "muxmain.C");
  }
  // Read once here and used later by mux_route_design to decide on the dump.
  mux_dump_design_flag = mux_cfg_variable_is_on("MUX_DUMP_DESIGN", "OFF");
  mux_create_cell_list();
  mux_update_old_cell_list();
  mux_debug_message("END mux_init_design_info()");
}

// Returns the result of mux_place_and_route_all_cells. The older router's twin is not given
// recovery_mode.
int mux_route_design(int place_labs, int ignore_assigns, int recovery_mode) {
  if (cmp_get_use_old_mux()) return mux_olm_route_design(place_labs, ignore_assigns);
  mux_ignore_assigns_if_necessary = ignore_assigns;
  mux_reset_routing_info();
  // LAB placement needs both a chip and the caller's request; otherwise routing starts straight
  // away.
  if (mux_fitter_bme_chip != nullptr && place_labs) {
    // A copy taken before placement, so the report has a starting point to compare with.
    const MUX_MEMORY_INFO_CLASS since = mux_mem_info;
    mux_debug_message("BEG mux_place_all_virtual_labs()");
    MUX_TIME_ELAPSED_CLASS time;
    time.begin();
    mux_place_all_virtual_labs();
    if (mux_get_fitter_services().renumber_labs != nullptr)
      mux_get_fitter_services().renumber_labs();
    else
      cmp_service_unavailable("fitter", "fit_bme_renumber_labs");
    time.end();
    mux_debug_message("END mux_place_all_virtual_labs() -- %s", time.get_time_string());
    mux_report_memory("lab placement", since);
  }
  mux_debug_message("BEG mux_route_design()");
  // The placement timer lives in the block above, so this one measures routing and the updates
  // after it, without placement.
  MUX_TIME_ELAPSED_CLASS time;
  time.begin();
  const int result = mux_place_and_route_all_cells(recovery_mode);
  // The steps from here on run whatever the result is. Pin assignments are filled in before the
  // dump is written.
  mux_fill_in_pin_assignments();
  if (mux_dump_design_flag) mux_dump_design();
  mux_update_old_cell_list();
  mux_update_old_device_info();
  time.end();
  mux_debug_message("END mux_route_design() -- %s", time.get_time_string());
  return result;
}

void mux_create_mux_records() {
  if (cmp_get_use_old_mux()) return mux_olm_create_mux_records();
  // Parts whose device LABs differ give every LAB-input multiplexer an input.
  const bool complete = MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER();
  // Whole PIAs are handled only where the LABs differ and 2x2 muxes count. If the LABs differ but
  // 2x2 muxes are ignored, just the PIA inputs are assigned.
  const bool whole_pias = complete && !mux_device_ignores_2x2_muxes();
  if (complete) mux_assign_unused_pia_inputs_to_used_sources();
  if (whole_pias) mux_assign_unused_pia_to_used_sources();
  // The order matters: used sources are assigned before the cells create their records, unused
  // sources after. A null cell list skips only this loop.
  for (int k = 0; mux_cell_list != nullptr && k < mux_cell_list->size(); ++k)
    mux_cell_list->array[k]->create_mux_records();
  if (complete) mux_assign_unused_pia_inputs_to_unused_sources();
  if (whole_pias) mux_assign_unused_pia_to_unused_sources();
}

void mux_free_design_info() {
  if (cmp_get_use_old_mux()) return mux_olm_free_design_info();
  mux_delete_cell_list();
  mux_cleanup_lab_placement();
  mux_free_permutation_array();
  // Clearing the chip and periphery lets the next mux_init_design_info accept a different
  // periphery instead of failing its check.
  mux_fitter_bme_chip = nullptr;
  mux_fitter_bme_periphery = nullptr;
}
