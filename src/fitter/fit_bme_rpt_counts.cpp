// The engine's counts that the report's LAB summary and interconnect table
// read, under the names the report calls.

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_report.h"

// These forwarders hand their arguments to the engine's counting functions and keep no state, so a
// report sees the engine's figures as they are at the time of the call.
int fit_bme_lab_inputs(int row, int col) { return fit_bme_lab_inputs_of(row, col); }
int fit_bme_clk_lab_count(int row, int col) { return fit_bme_clk_lab_count_of(row, col); }
int fit_bme_clr_aload_lab_count(int row, int col) { return fit_bme_clr_aload_lab_count_of(row, col); }
int fit_bme_gv_lab_output_count(int row, int col) { return fit_bme_gv_lab_output_count_of(row, col); }
int fit_bme_gh_lab_output_count(int row, int col) { return fit_bme_gh_lab_output_count_of(row, col); }
int fit_bme_lab_cell_count(int row, int col) { return fit_bme_lab_cell_count_of(row, col); }
// Rows and columns share one counting function; the flag tells whether the first argument is a
// row.
int fit_bme_row_count(int row, int element_type) { return fit_bme_element_count(row, true, element_type); }
int fit_bme_col_count(int col, int element_type) { return fit_bme_element_count(col, false, element_type); }
// Zero or a negative value is reported as 1, so callers get at least one section.
int fit_bme_max_section() { return fit_bme_chip.max_section > 0 ? fit_bme_chip.max_section : 1; }
// The values are matched by position, so their order must follow the fields of fit_mux_hdr_counts.
fit_mux_hdr_counts fit_mux_hdr_capacities() {
  return {fit_mux_hdr.gh_per_row, fit_mux_hdr.gv_per_col, fit_mux_hdr.io_per_row, fit_mux_hdr.io_per_col};
}
