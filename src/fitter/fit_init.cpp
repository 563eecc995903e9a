// The life of the model of one pass: Fit_Init builds it from the database
// and the device record, Fit_ReInit returns it to the unplaced state before
// each placement attempt, Fit_Clean_Up releases it.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fitter/fit_bme_mv.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "ptaw/pta.h"

// Keeps the fitter's global model: cell lists, occupancy tables by pin and macrocell, LAB records
// and the running counts. Fit_Init resets the pointers without freeing what they held, so a
// previous model must go through Fit_Clean_Up first. Fit_ReInit keeps the cells and arrays and
// only resets their contents, then applies user pins and bit adjustments again. LABInfo is a view
// into fit_lab_table and stays null on row-and-column parts, which is why later steps test it.
std::vector<fit_lab_info> fit_lab_table;
fit_lab_info* LABInfo = nullptr;
fit_cell** io_used = nullptr;
fit_cell** mc_used = nullptr;
int fit_expanders_per_mcell = 0;
int Fit_Number_Of_RDF = 0, Fit_Number_Of_RDF_Placed = 0, Fit_Number_Of_Outputs = 0, Fit_Number_Of_Min_Opin = 0,
    Fit_Number_Of_Inputs = 0, Fit_Number_Of_Unplaced_Inputs = 0, Fit_Number_Of_Locals = 0;
int fit_virtual_is_real_lab = 0, fit_debug = 0, fit_saved_mux_errors = 2147483647;
int fit_barrow_a_global_avail = 0, fit_barrow_a_all_cells_are_placed = 0;
std::int32_t* fit_eq_array = nullptr;

namespace {

// A part with no macrocells gives 0 instead of a division by zero; otherwise the quotient is
// rounded down.
int expanders_per_mcell() { return fit_hdr().TotalMC > 0 ? fit_hdr().TotalExpNum / fit_hdr().TotalMC : 0; }

void reset_placement(fit_cell* c, int unplaced_fanouts) {
  c->unplaced_fanouts = unplaced_fanouts;
  // Runs from 0 to LABNum inclusive, so the array needs LABNum + 1 entries.
  for (int k = 0; k <= fit_hdr().LABNum; ++k) c->lab_fanout_count[k] = 0;
  // Row-and-column parts keep their lab and pin across attempts; on other parts the cell becomes
  // unplaced.
  if (!fit_is_row_col()) {
    c->lab = 0;
    c->pin = 0;
  }
  c->mark = c->visited = c->report_mark = c->undo_lab = c->mcell = 0;
  c->is_global = 0;
  c->place_flags &= ~(1u << 29);
}

}  // namespace

// Drops pointers without freeing them, apart from the LAB table, whose vector releases its own
// storage. The device header must already be loaded, because the expander default is computed from
// it.
void fit_init_vars() {
  fit_bme_cells_per_row = 0;
  fit_barrow_a_global_avail = fit_barrow_a_all_cells_are_placed = 0;
  fit_global_limit = fit_global_limits{};
  fit_sclock_count = 0;
  fit_clocks = nullptr;
  fit_clock_pins = nullptr;
  fit_number_of_clock_pins = 0;
  fit_report_error_buffer = {};
  fit_report_msg_buffer = {};
  mc_used = io_used = nullptr;
  LABInfo = nullptr;
  fit_lab_table = {};
  Cell_List = Single_Cell_List = Clique_Cell_List = nullptr;
  fit_single_cell_list_size = 0;
  fit_saved_mux_errors = 2147483647;
  fit_eq_array = nullptr;
  Fit_Number_Of_RDF = Fit_Number_Of_RDF_Placed = Fit_Number_Of_Outputs = Fit_Number_Of_Min_Opin = 0;
  Fit_Number_Of_Inputs = Fit_Number_Of_Unplaced_Inputs = Fit_Number_Of_Locals = 0;
  fit_virtual_is_real_lab = fit_debug_ascii_dump = fit_debug = 0;
  rptfp = nullptr;
  fit_rpt_file_buffer = nullptr;
  fit_report_file_name[0] = '\0';
  fit_current_attempt = 0;
  fit_expanders_per_mcell = expanders_per_mcell();
}

void fit_check_macro_size() {
  FIT_ASSERT(FIT_MAX_ROWS >= fit_ddf.aux_hdr.rows);
  FIT_ASSERT(FIT_MAX_COLS >= fit_ddf.aux_hdr.columns);
}

void Fit_Init() {
  fit_init_vars();
  fit_forget_io_positions();
  fit_check_macro_size();
  // Has to follow fit_init_vars, which sets the computed default and would otherwise overwrite the
  // configured value. Text that is not a number gives 0 through atoi.
  if (const char* value = ge_get_cfg("FIT_EXPANDERS_PER_MC"); value != nullptr) {
    fit_msg(FIT_M_INI_SETTING, "FIT_EXPANDERS_PER_MC", value);
    fit_expanders_per_mcell = std::atoi(value);
  }
  const int labs = fit_hdr().LABNum > 0 ? fit_hdr().LABNum : 0;
  if (!fit_is_row_col()) {
    fit_lab_table.assign(static_cast<std::size_t>(labs + 2), fit_lab_info{});
    LABInfo = fit_lab_table.data();
    // A value of -1 stands for no clock, the same value Fit_ReInit writes when it clears the
    // assignments.
    for (int k = 0; k <= labs; ++k) LABInfo[k].sclock = LABInfo[k].sclock_required = -1;
  }
  // One walk over the part's records gives their count and the cells, and
  // clears the product terms' marks for the input lists (no step before
  // them reads or writes a term).
  const std::vector<std::int32_t> part_rdfs = fit_part_rdfs_clearing_terms();
  const int rdfs = static_cast<int>(part_rdfs.size());
  // One slot more than the records leaves room for the null that ends the list, since the list is
  // walked up to that null.
  fit_single_cell_list_size = rdfs + 1;
  Single_Cell_List = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(rdfs + 1) * sizeof(fit_cell*)));
  // Both tables are indexed directly by pin or macrocell number up to and including the maximum,
  // hence the extra element.
  io_used = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(fit_hdr().VPNum + 1) * sizeof(fit_cell*)));
  mc_used = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(fit_hdr().TotalMC + 1) * sizeof(fit_cell*)));
  // Cells and input lists are built from the same record vector, so they agree on which records
  // belong to the part.
  fit_init_cells_of(part_rdfs, true);
  fit_build_input_and_exp_lists(part_rdfs, true);
  fit_make_olist();
  fit_modify_global_bits();
  fit_set_global_limits();
  if (!fit_is_row_col()) fit_init_sclock(0);
  fit_set_sclock_index();
  fit_modify_sclock_rdfbits();
  if (fit_mask_any(0x43000000)) fit_setup_cell_periph();
  fit_get_mux_routing_info();
}

void Fit_ReInit(int clear_sclock_labs) {
  const int labs = fit_hdr().LABNum;
  // Saved because the reset below wipes the LAB records whole. In the restored LABs the required
  // clock comes back regardless, while the assigned one returns only if clear_sclock_labs is 0.
  std::vector<std::int32_t> sclock, required;
  if (LABInfo != nullptr) {
    for (int k = 0; k <= labs; ++k) {
      sclock.push_back(LABInfo[k].sclock);
      required.push_back(LABInfo[k].sclock_required);
    }
    for (int k = 0; k <= labs; ++k) LABInfo[k] = fit_lab_info{};
    for (int k = labs; k >= 2; --k) {
      LABInfo[k].sclock = clear_sclock_labs ? -1 : sclock[static_cast<std::size_t>(k)];
      LABInfo[k].sclock_required = required[static_cast<std::size_t>(k)];
    }
  }
  for (int v = 0; io_used != nullptr && v <= fit_hdr().VPNum; ++v) io_used[v] = nullptr;
  for (int m = 0; mc_used != nullptr && m <= fit_hdr().TotalMC; ++m) mc_used[m] = nullptr;
  Fit_Number_Of_Inputs = Fit_Number_Of_Outputs = Fit_Number_Of_Locals = Fit_Number_Of_RDF_Placed = 0;
  Fit_Number_Of_Min_Opin = 0;
  int cells = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p, ++cells) {
    fit_cell* c = *p;
    reset_placement(c, fit_list_length(c->olist));
    if (c->rdfbits & RDFOUT) ++Fit_Number_Of_Outputs;
    Fit_Number_Of_Min_Opin += c->min_opin;
    // An input that has a dual is left out of the count.
    if ((c->rdfbits & RDFINP) && c->dual == nullptr) ++Fit_Number_Of_Inputs;
    // Reloads the bits from the record, discarding changes made to the cell's copy. The counts
    // above use the bits from before this reload, so moving the line can change them.
    c->rdfbits = fit_rdf(c->rdf_id)->rdf_bits;
  }
  Fit_Number_Of_RDF = cells;
  // Clique cells start with no fan-out and no bits; unlike single cells, theirs are not read back
  // from a record.
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) {
    reset_placement(*p, 0);
    (*p)->rdfbits = 0;
  }
  if (fit_hdr().BigLABPins > 0 && LABInfo != nullptr) Fit_Calc_LAB_OSize();
  // Nothing is placed yet, so all counted inputs are unplaced; set before the user pins are
  // applied.
  Fit_Number_Of_Unplaced_Inputs = Fit_Number_Of_Inputs;
  Fit_User_Pins();
  // Fit_Init ran these two adjustments on the fresh cells. They are needed again because the bits
  // have just been reloaded from the records.
  fit_modify_sclock_rdfbits();
  fit_modify_global_bits();
  if (fit_hdr().BigLABPins > 0 && LABInfo != nullptr) Fit_Calc_LAB_OSize();
}

void Fit_Clean_Up() {
  // A compile stopped while the fit viewer was open: close it before the cells go.
  if (fit_fed_cleanup != nullptr) fit_fed_cleanup();
  fit_mem_free_all();
  fit_bme_cleanup();
  // The cells are released while the list array still exists, since the loop reads it to find
  // them; the array itself goes further down. The null tests allow a clean-up when no list was
  // ever allocated.
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) fit_free_cell_record(p);
  fit_free_cell_block();
  fit_free(&Sort_Cell_List);
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) fit_free_cell_record(p);
  fit_free_report_buffers();
  fit_free(&Cell_List);
  fit_free(&Single_Cell_List);
  fit_single_cell_list_size = 0;
  fit_free(&Clique_Cell_List);
  // Empties the storage behind LABInfo, so the pointer has to be cleared with it.
  fit_lab_table = {};
  LABInfo = nullptr;
  fit_free(&mc_used);
  fit_free(&io_used);
  fit_free(&fit_clocks);
  fit_free(&fit_clock_pins);
  fit_free(&fit_eq_array);
  fit_free(&fit_periph);
  fit_sclock_count = 0;
  // A half-written report is removed; the body of a text design output
  // (the report stream while it is printed) is fit_tdf_cleanup's.
  if (rptfp != nullptr && rptfp != fit_tmp_fp) {
    // Closed before removal, since some platforms refuse to delete a file that is still open.
    std::fclose(rptfp);
    std::remove(fit_report_file_name);
  }
  rptfp = nullptr;
  fit_free(&fit_rpt_file_buffer);
  fit_clean_up_fiteq2_caches();
  fit_grp_cleanup();
  pta_end();
  fit_tdf_cleanup();
}
