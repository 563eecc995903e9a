// Stand-ins of the neighbours the fitter calls that are not built yet: the
// row/column engine and the router report that they are not available and
// answer failure, and the engine's counts that the report pages read are 0.
// Each is weak, and the issue that builds the neighbour deletes its
// stand-ins here.

#include <cstdio>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"

#define FIT_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kEngine = "row/column placement engine";
constexpr const char* kRouter = "interconnect router";

}  // namespace

// --- The row/column engine -------------------------------------------------------------------------
FIT_STAND_IN void* fit_bme_chip = nullptr;
FIT_STAND_IN int fit_bme_cells_per_row = 0;
FIT_STAND_IN int fit_bme() {
  cmp_service_unavailable(kEngine, "fit_bme");
  return FIT_BAD;
}
FIT_STAND_IN int fit_bme_init() {
  cmp_service_unavailable(kEngine, "fit_bme_init");
  return FIT_BAD;
}
FIT_STAND_IN void fit_bme_reserved_pins() { cmp_service_unavailable(kEngine, "fit_bme_reserved_pins"); }
FIT_STAND_IN void fit_bme_init_cliques() { cmp_service_unavailable(kEngine, "fit_bme_init_cliques"); }
FIT_STAND_IN void fit_bme_cleanup() {}
FIT_STAND_IN void fit_set_agp_stop_and_gen_rpt() {}
FIT_STAND_IN int fit_bme_first_col_of_section(int) {
  cmp_service_unavailable(kEngine, "fit_bme_first_col_of_section");
  return 0;
}
FIT_STAND_IN int fit_bme_last_col_of_section(int) {
  cmp_service_unavailable(kEngine, "fit_bme_last_col_of_section");
  return 0;
}
FIT_STAND_IN void fit_bme_place_cell(fit_cell*, int, int) { cmp_service_unavailable(kEngine, "fit_bme_place_cell"); }
FIT_STAND_IN int fit_bme_row_v_of_p(int) {
  cmp_service_unavailable(kEngine, "fit_bme_row_v_of_p");
  return 0;
}
FIT_STAND_IN int fit_bme_col_v_of_p(int, int) {
  cmp_service_unavailable(kEngine, "fit_bme_col_v_of_p");
  return 0;
}
FIT_STAND_IN int fit_bme_check_io_count() { return FIT_GOOD; }
// The engine's counts the report's row/column pages read: none until it lands.
FIT_STAND_IN int fit_bme_row_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_col_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_gv_lab_output_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_gh_lab_output_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_clk_lab_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_clr_aload_lab_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_lab_inputs(int, int) { return 0; }
FIT_STAND_IN int fit_bme_clk_eab_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_control_eab_count(int, int) { return 0; }
FIT_STAND_IN int fit_bme_lab_cell_count(int, int) { return 0; }
FIT_STAND_IN fit_cell* const* fit_bme_lab_cells(int, int) { return nullptr; }
FIT_STAND_IN int fit_bme_max_section() { return 1; }
FIT_STAND_IN fit_mux_hdr_counts fit_mux_hdr_capacities() { return {1, 1, 1, 1}; }
// A pure query of the cell model: a pin cell among the cell's direct fan-outs.
FIT_STAND_IN int fit_bme_signal_feeds_periph(const fit_cell* cell) {
  for (fit_cell** o = cell->direct_olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->rdfbits & FIT_RDF_PIN_CELL) return 1;
  return 0;
}
FIT_STAND_IN int fit_bme_periph_source(const fit_cell*) {
  cmp_service_unavailable(kEngine, "fit_bme_periph_source");
  return 0;
}
FIT_STAND_IN int fit_bme_vpin_to_output(int, int, int) {
  cmp_service_unavailable(kEngine, "fit_bme_vpin_to_output");
  return 0;
}
FIT_STAND_IN int fit_bme_expanders_of_chip() {
  cmp_service_unavailable(kEngine, "fit_expanders_in_cell_group");
  return 0;
}

// --- The router ---------------------------------------------------------------------------------------
FIT_STAND_IN int mux_router_available() { return 0; }
FIT_STAND_IN int mux_entry(std::int32_t, fit_cell**, ddf*, void*, fit_periphery*, int, int) {
  cmp_service_unavailable(kRouter, "mux_entry");
  return 1;
}
