// The fitter's entry: Fitter loads the chip's part, reads the settings and
// runs the strategy the project asks for (normal, advanced try-harder
// tables, or custom), each a sequence of fitting passes; and the stop
// controls of the partitioner's status dialog.

#include <cstdio>
#include <cstring>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"

ddf fit_ddf{};
std::int32_t fit_part_record_id = 0;
char fit_part_name[33] = "";
int fit_random_pin_seed = 1;
int fit_tpr_on = 0;
int fit_stop_after_current_pass = 0, fit_stop_and_gen_rpt = 0;
int fit_current_attempt = 0;
fit_settings fit_settings_value{};
fit_return_value fit_return{};

namespace {

fit_design_hook design_hook = nullptr;

void run_pass(int gen_errors, int gen_report, const char* report_path) {
  if (design_hook != nullptr) {
    design_hook(gen_errors, gen_report, report_path);
  } else {
    fit_design(gen_errors, gen_report, report_path);
  }
}

bool stop_requested() { return fit_stop_after_current_pass || fit_stop_and_gen_rpt; }

void undo_pass();

// The chip's logic cells, those the fitter inserted included.
int logic_cells_in_use() {
  int count = 0;
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    const db_rdf* r = fit_rdf(rdf);
    if ((r->rdf_bits & (RDFMC | RDFCOM)) && !(r->mode_bits & (DB_RDF_PACKED_LOCAL | DB_RDF_CARRY))) ++count;
  }
  return count;
}

// The normal setting on a Basalt part.  Its passes fill the rows to the
// last cell, and a design well within the part's cells and pins may then
// find no way to its output pins or to the peripheral lines; the rows
// filled less of the ADVANCED setting place it.  A design that fits in
// neither way ends with a pass of the normal setting, as does one that
// fails for a reason no other placement helps (a precheck, the user's
// assignments).  That pass first runs with the routing cells the failed
// passes made after cells and kept (see undo_pass), which may place the
// design; when it still fails, the pass whose errors the user reads starts
// from the design alone, so that they tell of the design's own logic cells.
void basalt_normal(int gen_errors, int gen_report, const char* report_path) {
  fit_normal(0, 0, report_path);
  if (fit_return.status == FIT_GOOD || stop_requested()) return;
  const bool harder = fit_return.status != FIT_USER && !fit_failure_is_deterministic;
  undo_pass();
  if (harder) {
    fit_advanced(0, 0, report_path);
    if (fit_return.status == FIT_GOOD || stop_requested()) return;
    undo_pass();
  }
  if (fit_count_routing_cells_after() > 0) {
    fit_normal(0, 0, report_path);
    if (fit_return.status == FIT_GOOD || stop_requested()) return;
    undo_pass();
    fit_remove_routing_cells_after(0);
  }
  fit_normal(gen_errors, gen_report, report_path);
}

// Undoes a failed pass so that the next starts from the database as the
// partitioner left it, but for the routing cells the pass made after
// cells (row pins with fan-out, fan-out splits): the next pass keeps those
// (a signal that found its way through one does so again).  A failed pass
// takes out the cells it inserted before cells and in front of their
// inputs itself.  On a Basalt part, whose strategies run pass after pass,
// the kept cells go once they and the design's cells fill more than the
// part's logic cells (every later pass would stop at that count), but for
// those that drive output enables: an input pin off the global pin reaches
// the peripheral output-enable lines through a logic cell alone.
void undo_pass() {
  if (fit_is_basalt() && logic_cells_in_use() > fit_hdr().TotalMC) fit_remove_routing_cells_after(1);
  fit_delete_all_reserved_pins();
  fit_grp_undo_borrow_lender();
  fit_reset_rdf_records();
}

bool flag(std::uint32_t bit) { return (fit_settings_value.flags & bit) != 0; }

const char* yes_no(std::uint32_t bit) { return flag(bit) ? "YES" : "NO"; }

// Logic cells of the chip as a percentage of the device's (rows x columns
// x cells per LAB); a device without rows or columns counts as 0 %.
int utilisation_percent() {
  const int count = logic_cells_in_use();
  const int device = fit_ddf.aux_hdr.rows * fit_ddf.aux_hdr.columns * fit_hdr().MaxMC;
  return device > 0 ? count * 100 / device : 0;
}

}  // namespace

int fit_logic_cells_in_use() { return logic_cells_in_use(); }

fit_design_hook fit_set_design_hook(fit_design_hook hook) {
  const fit_design_hook previous = design_hook;
  design_hook = hook;
  return previous;
}

// --- The device record ---------------------------------------------------------------------------

int fit_sec_sig(int slot, int word) {
  if (slot < 0 || slot >= fit_ddf.lc_port_count || word < 0 || word > 5 || fit_ddf.lc_ports == nullptr) return 0;
  return fit_ddf.lc_ports[slot].w[word];
}

int fit_lab_pins(int lab) {
  if (lab < 0 || lab >= fit_ddf.lab_count || fit_ddf.lab_tab == nullptr) return 0;
  return fit_ddf.lab_tab[lab].pin_count;
}

int fit_lab_pattern_start(int lab) {
  if (lab < 0 || lab >= fit_ddf.lab_count || fit_ddf.lab_tab == nullptr) return 0;
  return fit_ddf.lab_tab[lab].pattern_start;
}

const ddf_vp& fit_vp(int vpin) {
  static const ddf_vp kNone{};
  if (vpin <= 0 || vpin > fit_hdr().VPNum || fit_ddf.vp == nullptr) return kNone;
  return fit_ddf.vp[vpin];
}

const char* fit_pin_name(int vpin) {
  static char name[32];
  if (ge_pin_name_of_vpin(&fit_ddf, vpin, name, sizeof name) && name[0] != '\0') return name;
  std::snprintf(name, sizeof name, "%s", ge_lc_assign_string_of_vpin(&fit_ddf, vpin));
  return name;
}

// --- Entry ---------------------------------------------------------------------------------------------

fit_return_value Fitter(std::int32_t part_id, int gen_errors, int gen_report, const char* report_path) {
  return fit_with_strategy(part_id, gen_errors, gen_report, report_path, cmp_get_fitter_setting());
}

fit_return_value fit_with_strategy(std::int32_t part_id, int gen_errors, int gen_report, const char* report_path,
                                   int strategy) {
  // A fit reads its settings at every partition and move; the ini file is
  // read once for it.
  const ge_cfg_hold settings;
  fit_srand(0);
  fit_pin_srand(0);
  fit_random_pin_seed = 1;
  fit_part_record_id = part_id;
  std::snprintf(fit_part_name, sizeof fit_part_name, "%s", db_rec<db_part>(part_id)->part_name);
  fit_return.status = 0;
  ge_open_ddf(&fit_ddf, fit_part_name);
  fit_forget_io_positions();  // the position lookups belong to the part just opened
  // A refused Barrow search leaves the sharing of pins by buried cells off
  // for the rest of its fit; the next fit starts with it on.
  fit_barrow_a_set_buried_sharing(true);
  fit_get_cfg_values();
  fit_bme_bound_start_fit();
  fit_tpr_on = (fit_is_loom() || fit_is_weave()) && cmp_get_options()->has_timing_requirements ? 1 : 0;
  switch (strategy) {
    case CMP_FITTER_NORMAL:
      if (fit_is_basalt()) {
        basalt_normal(gen_errors, gen_report, report_path);
      } else {
        fit_normal(gen_errors, gen_report, report_path);
      }
      break;
    case CMP_FITTER_ADVANCED: fit_advanced(gen_errors, gen_report, report_path); break;
    case CMP_FITTER_CUSTOM: fit_custom(gen_errors, gen_report, report_path); break;
    default: fit_internal(FIT_I_UNEXPECTED, "fitter", __LINE__);
  }
  ge_close_ddf(&fit_ddf);
  fit_stop_after_current_pass = fit_stop_and_gen_rpt = 0;
  return fit_return;
}

int fit_get_current_fit_attempt() { return fit_current_attempt; }

void fit_set_stop_after_current_attempt() { fit_stop_after_current_pass = 1; }

void fit_set_stop_and_gen_rpt() {
  fit_stop_and_gen_rpt = 1;
  fit_set_agp_stop_and_gen_rpt();
}

// --- Settings of a pass ----------------------------------------------------------------------------------

void fit_get_settings() {
  fit_settings& s = fit_settings_value;
  s = fit_settings{};
  if (cmp_get_options()->normal_lcell_insert || cmp_is_fitter_setting_variable_on(257, 0))
    s.flags |= FIT_SET_NORMAL_INSERTION;
  if (cmp_is_fitter_setting_variable_on(258, 0)) s.flags |= FIT_SET_ROW_PIN_INSERTION;
  s.row_pin_percent = cmp_get_fitter_setting_percent(260, 0);
  if (fit_cfg_variable_is_on("FIT_INSERT_LCELLS_CARRY_OUT", "OFF", 1))
    fit_msg(FIT_W_SETTING_IGNORED, "FIT_INSERT_LCELLS_CARRY_OUT", 1);
  if (cmp_is_fitter_setting_variable_on(259, 0)) s.flags |= FIT_SET_CARRY_OUT_INSERTION;
  if (fit_cfg_variable_value("FIT_LC_LIMIT_PER_ROW", 0, 1) != 0) fit_msg(FIT_W_SETTING_IGNORED, "FIT_LC_LIMIT_PER_ROW", 1);
  s.lcells_per_row_percent = cmp_get_fitter_setting_percent(263, 0);
  s.attempt_limit = fit_is_loom() ? 6 : fit_is_basalt() ? 8 : fit_is_weave() ? 6 : 8;
  if (fit_create_random_pin_assign) s.flags |= FIT_SET_RANDOM_PINS;
}

void fit_print_try_harder_settings() {
  const int saved = fit_print_flag;
  fit_print_flag = 1;
  const fit_settings& s = fit_settings_value;
  fit_msg(FIT_M_SETTINGS_HEADING);
  fit_msg(flag(FIT_SET_RANDOM_PINS) ? FIT_M_RANDOM_PINS : FIT_M_NO_RANDOM_PINS);
  int number = 1;
  if (flag(FIT_SET_NORMAL_INSERTION))
    fit_msg(FIT_M_SETTING_ON, number++, "Normal option under \"Auto LCELL Insertion Options\"");
  if (flag(FIT_SET_ROW_PIN_INSERTION) && s.row_pin_percent != 100) {
    fit_msg(FIT_M_SETTING_ON, number++, "Row Pins with Fan-Out... option");
    fit_msg(FIT_M_SETTING_PERCENT, number++, "Row Pins with Fan-Out... option", s.row_pin_percent);
  }
  if (flag(FIT_SET_CARRY_OUT_INSERTION)) fit_msg(FIT_M_SETTING_ON, number++, "Output Pins Fed by Carry Chains option");
  if (s.lcells_per_row_percent != 100)
    fit_msg(FIT_M_SETTING_PERCENT, number++, "Logic Cells per Row option", s.lcells_per_row_percent);
  fit_print_flag = saved;
}

int fit_chain_retry_pass = 0;

int fit_chains_feed_output_pins(int fixed_pins_only) {
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0; rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    const db_rdf* r = fit_rdf(rdf);
    if (!(r->rdf_bits & (RDFOUT | FIT_RDF_IOREG))) continue;
    for (int slot = 0; slot < FIT_SLOTS; ++slot) {
      const std::int32_t source = DB_ABS(Fit_Trivial_Source(r->input_eqs[slot]));
      if (source <= 1 || !fit_is_rdf(source)) continue;
      if (fit_rdf(source)->borrower == 0 && fit_rdf(source)->lender == 0) continue;
      if (slot != 0 || !fixed_pins_only || r->userpin != 0) return 1;
    }
  }
  return 0;
}

// --- Strategies -------------------------------------------------------------------------------------------

void fit_normal(int gen_errors, int gen_report, const char* report_path) {
  fit_get_settings();
  const bool chain_retry = fit_is_row_col() && !flag(FIT_SET_CARRY_OUT_INSERTION) && flag(FIT_SET_NORMAL_INSERTION) &&
                           fit_chains_feed_output_pins(flag(FIT_SET_RANDOM_PINS) ? 0 : 1);
  if (!fit_tpr_on && !chain_retry) {
    run_pass(gen_errors, gen_report, report_path);
    return;
  }
  run_pass(0, 0, report_path);
  if (fit_return.status == FIT_GOOD || stop_requested()) return;
  if (fit_tpr_on) {
    fit_vdebug("Design doesn't fit with timing spec -- Ignoring timing spec and try again");
    fit_tpr_on = 0;
  }
  if (chain_retry) {
    fit_vdebug("Design doesn't fit with hardware chains feeding the periphery or fixed output pins -- Insert LCELLs "
               "after chain outputs and try again");
    fit_settings_value.flags |= FIT_SET_CARRY_OUT_INSERTION;
  }
  undo_pass();
  fit_chain_retry_pass = chain_retry ? 1 : 0;
  run_pass(gen_errors, gen_report, report_path);
  fit_chain_retry_pass = 0;
}

void fit_custom(int gen_errors, int gen_report, const char* report_path) {
  bool ended = false;
  if (fit_is_row_col() && !fit_cfg_variable_is_on("FIT_BYPASS_NORMAL_PASS", "OFF", 1)) {
    fit_get_settings();
    const fit_settings custom = fit_settings_value;
    fit_settings normal{FIT_SET_NORMAL_INSERTION | FIT_SET_ROW_PIN_INSERTION | (custom.flags & FIT_SET_RANDOM_PINS), 50,
                        100, custom.attempt_limit};
    const bool differs = std::memcmp(&custom, &normal, sizeof normal) != 0;
    if ((custom.flags & FIT_SET_NORMAL_INSERTION) && (custom.flags & FIT_SET_ROW_PIN_INSERTION) &&
        !(custom.flags & FIT_SET_RANDOM_PINS) && differs) {
      fit_settings_value = normal;
      fit_settings_value.attempt_limit = 1;
      run_pass(0, 0, report_path);
      if (fit_return.status == FIT_GOOD) {
        ended = true;
      } else if (!stop_requested()) {
        undo_pass();
      }
    }
  }
  if (!ended && !stop_requested()) fit_normal(gen_errors, gen_report, report_path);
}

void fit_advanced(int gen_errors, int gen_report, const char* report_path) {
  if (fit_is_loom()) {
    fit_try_harder(gen_errors, gen_report, report_path, fit_loom_table, 72);
  } else if (fit_is_basalt()) {
    fit_try_harder(gen_errors, gen_report, report_path, fit_basalt_table, 90);
  } else if (fit_is_weave()) {
    fit_try_harder(gen_errors, gen_report, report_path, fit_weave_table, 72);
  } else {
    fit_get_settings();
    fit_settings_value.attempt_limit *= 2;
    run_pass(gen_errors, gen_report, report_path);
  }
}

void fit_try_harder(int gen_errors, int gen_report, const char* report_path, const fit_settings* table, int rows) {
  int attempt = 1;
  const int percent = utilisation_percent();
  bool ran = false;
  // A fit at its bound tries no further row; the reporting pass below still runs.
  for (int i = 0; i < rows && !stop_requested() && !fit_bme_fit_bound_reached(); ++i) {
    fit_settings_value = table[i];
    if (fit_settings_value.lcells_per_row_percent < percent) continue;
    if (fit_create_random_pin_assign) fit_settings_value.flags |= FIT_SET_RANDOM_PINS;
    fit_vdebug("FIT: Try Harder Attempt %d  (row_pin=%s %d%%, carry_out=%s, random_pin=%s row_size=%d%%)\n", attempt,
               yes_no(FIT_SET_ROW_PIN_INSERTION), fit_settings_value.row_pin_percent, yes_no(FIT_SET_CARRY_OUT_INSERTION),
               yes_no(FIT_SET_RANDOM_PINS), fit_settings_value.lcells_per_row_percent);
    ++attempt;
    ran = true;
    run_pass(0, 0, report_path);
    if (fit_return.status == FIT_GOOD || fit_return.status == FIT_USER) break;
    if (!stop_requested()) undo_pass();
  }
  if (fit_return.status != FIT_GOOD && (gen_errors || gen_report) && !stop_requested()) {
    fit_settings_value.attempt_limit = 1;
    run_pass(gen_errors, gen_report, report_path);
    ran = true;
  }
  // Every row skipped and no reporting pass: the chip does not fit, and the
  // partitioner must hear so rather than the 0 the entry starts with.
  if (!ran) {
    const int saved = fit_print_flag;
    fit_print_flag = 1;
    fit_msg(FIT_E_LCELLS_PER_ROW, fit_settings_value.lcells_per_row_percent, percent);
    fit_print_flag = saved;
    fit_return.status = FIT_BAD;
  }
  fit_delete_random_pin_assign();
}
