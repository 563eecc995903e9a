// One fitting pass: build the cell model, insert the routing cells the
// settings ask for, try the product-term pairing modes 2, 0 and 1 (each a
// fresh model), run the family fitter chosen by the part's generic type,
// check the placement, write it back and produce the outputs.

#include <cstdio>
#include <cstdlib>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "ptaw/pta.h"

// Shared by the whole pass and changed around its steps. try_pairing_modes sets it to 2 while
// another pairing mode may still follow and to the saved mode for the last attempt, and functions
// that change it for a short stretch must put the old value back.
int fit_print_flag = 0;
// Set to 1 at the start of each attempt and cleared by fit_dispatch_part_type when a Fit_Qls run
// ends in anything but FIT_USER. closing_message reads it to choose between the two refusal
// messages.
int fit_failure_is_deterministic = 1;
// This flag and fit_ignore_minimal_pins hold only during one fit_manual call. They are raised on
// entry when auto_insert allows it and are back at 0 on return.
int fit_auto_lcell_insertion = 0;
int fit_ignore_minimal_pins = 0;

namespace {

// While this is set, it takes the place of fit_manual in every call made through manual(); null
// means the built-in steps run.
fit_manual_hook manual_hook = nullptr;

// init builds the cell model and fit places it, so (1, 0, ...) only builds, (0, 1, ...) needs a
// model that is already built, and (1, 1, ...) does both in one call.
int manual(int init, int fit, int auto_insert, int group_mode, int restore_inserted) {
  if (manual_hook != nullptr) return manual_hook(init, fit, auto_insert, group_mode, restore_inserted);
  return fit_manual(init, fit, auto_insert, group_mode, restore_inserted);
}

bool flag(std::uint32_t bit) { return (fit_settings_value.flags & bit) != 0; }

// The count is tested before entry 0 is read. A table whose first entry has a zero a field counts
// as holding no packed data.
bool has_packed_pt_data() {
  return fit_mask_any(0x5000000) && fit_ddf.pterm_tab != nullptr && fit_ddf.pterm_count > 0 &&
         fit_ddf.pterm_tab[0].a != 0;
}

// Issues a message directly through the compiler layer (the observer sees it too).
void issue(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

// Step 2.6 of fit_manual: the packed pairs each pairing mode would make.
void count_pairings() {
  // The slots follow the order in which the modes are tried, not the mode numbers: slot 0 holds
  // mode 2, slot 1 mode 0 and slot 2 mode 1. try_pairing_modes depends on this order when it
  // compares neighbours.
  std::int32_t* pairs = fit_return.packed_pairs;
  if (fit_is_basalt()) {
    fit_create_pterm_alloc_groups(0, &pairs[1], 0);
    // fit_half uses mode 0 on these parts whatever mode is asked for, so one count fills all three
    // slots and the equal counts keep try_pairing_modes from repeating the same fit.
    pairs[0] = pairs[2] = pairs[1];
    return;
  }
  fit_create_pterm_alloc_groups(2, &pairs[0], 0);
  fit_create_pterm_alloc_groups(0, &pairs[1], 0);
  fit_create_pterm_alloc_groups(1, &pairs[2], 0);
}

// Builds the model and returns FIT_REBUILD when restored or user-requested cells changed the
// design under it. The caller then has to clean up and build again before anything is placed.
int initialise(int restore_inserted) {
  int result = FIT_GOOD;
  fit_warning_count = 0;
  fit_failure_is_deterministic = 1;
  if (!fit_assume_global_routing) {
    if (fit_is_row_col()) {
      mux_init_device_info(fit_part_record_id, &fit_ddf, 0);
    } else if (fit_mask_any(0x42000000)) {
      // Slate-type parts are first routed without their 2x2 multiplexers.
      mux_init_device_info(fit_part_record_id, &fit_ddf, 1);
    }
  }
  Fit_Init();
  Fit_Lex_Sort_Cells();
  fit_sort_cell_lists();
  if (!fit_mask_any(0x4400000) && flag(FIT_SET_RANDOM_PINS)) fit_assign_random_pin_assign();
  // Without product-term allocation the counts keep the zeros from the reset in fit_design. They
  // are then equal, no second mode is tried, and fit_restore_database is not reached on such a
  // part.
  if (fit_hdr().PTAllocNum > 0) count_pairings();
  if (restore_inserted) {
    // Both calls run even if the first already asks for a rebuild, so that a single rebuild takes
    // in the cells of both.
    if (fit_restore_fitter_inserted_lcell()) result = FIT_REBUILD;
    if (fit_lcell_user_insert_option()) result = FIT_REBUILD;
  }
  // A model that is about to be thrown away skips the row and column set-up.
  if (result == FIT_GOOD && fit_is_row_col()) result = fit_bme_init();
  return result;
}

// Step 3.4 of fit_manual: check, precheck and place.
int check_and_place() {
  Fit_ReInit(1);
  if (!fit_is_row_col()) fit_find_sclock_required_by_lab();
  int result = Fit_Check(1);
  if (result == FIT_GOOD) result = Fit_Precheck();
  // A stop request overrides good checks and ends the attempt before placement; fit_design then
  // still writes the report.
  if (fit_stop_and_gen_rpt) result = FIT_BAD;
  if (result != FIT_GOOD) return result;
  if (fit_all_cells_user_assigned()) {
    fit_vdebug("Fitting attempt limited to one pass because all cells are user assigned");
    fit_settings_value.attempt_limit = 1;
  }
  Fit_ReInit(1);
  // Under assumed global routing nothing is placed and the attempt counts as failed. fit_design
  // turns the status into FIT_GOOD at its very end, after the report has been written.
  result = fit_assume_global_routing ? FIT_BAD : Try_to_fit_in_fit_part_name();
  // Both flags are cleared before the closing Fit_Check(0), so the finished placement is checked
  // without them.
  fit_auto_lcell_insertion = fit_ignore_minimal_pins = 0;
  if (result == FIT_GOOD) {
    if (!fit_is_row_col()) fit_make_report_clock_pins(1);
    result = Fit_Check(0);
    if (result == FIT_GOOD && !fit_is_row_col()) fit_make_report_clock_pins(0);
  } else if (result == 5) {
    // The placer's codes 5 and 6 are mapped to FIT_BAD and FIT_USER here and skip the closing
    // check.
    result = FIT_BAD;
  } else if (result == 6) {
    result = FIT_USER;
  } else {
    // The check is run here for what it reports; its result is dropped and the placer's failure
    // code is returned.
    Fit_Check(0);
  }
  return result;
}

// Places a model that initialise has built. Product terms are grouped before placement and
// allocated again after it, and a failure at any stage skips the placement, write-back or messages
// that would follow.
int fit_half(int group_mode) {
  int result = FIT_GOOD;
  if (fit_hdr().PTAllocNum > 0) {
    std::int32_t local = 0;
    result = fit_create_pterm_alloc_groups(fit_is_basalt() ? 0 : group_mode, &local, 1);
    if (result == FIT_GOOD) {
      pta_pterm_alloc_part(fit_part_record_id);
      if (has_packed_pt_data()) fit_partitioner().update_packed_pt_types(fit_part_record_id);
      fit_adjust_expander_count(0);
    }
  }
  if (fit_mask_any(0x44400000)) {
    fit_bme_reserved_pins();
  } else if (fit_mask_any(0x52000000)) {
    fit_reserved_slate_pins();
  }
  // These lists are prepared even when the grouping above failed; only check_and_place and what
  // follows depend on the result.
  fit_init_cliques();
  fit_init_cell_list();
  fit_init_output_pattern(fit_use_output_pattern);
  if (fit_is_row_col()) fit_bme_init_cliques(0);
  if (result == FIT_GOOD) result = check_and_place();
  if (result == FIT_GOOD) {
    // The placement goes into the records before the product terms are allocated. If that
    // allocation fails, the chip counts as not fitted and no expanders are placed.
    fit_update_rdf_records();
    if (fit_call_pterm_alloc() != 0) result = FIT_BAD;
    if (has_packed_pt_data()) fit_partitioner().update_packed_pt_types(fit_part_record_id);
    if (result == FIT_GOOD && !fit_dont_place_expanders) fit_place_expanders();
  }
  if (result == FIT_GOOD) fit_gen_success_info_messages();
  return result;
}

// The undo sequence before another pairing mode is tried.
void back_to_start(std::int32_t last_record) {
  // The order matters: the inserted cells go first, the database is cut back to last_record, and
  // only then are the user-assigned cells inserted again, since records made before the cut would
  // lie behind that point. The model is gone afterwards, so the next manual() call must pass init
  // as 1.
  fit_qls_remove_all_inserted_lcells();
  fit_restore_database(last_record);
  fit_qls_insert_user_assigned_lcells();
  Fit_Clean_Up();
  fit_delete_all_reserved_pins();
}

// Unlike back_to_start this keeps the inserted cells and the database records, because the rebuilt
// model has to contain them. The callers go on with auto_insert 0, so the second attempt does not
// raise the insertion flag again.
void rebuild_after_insertion() {
  Fit_Clean_Up();
  fit_delete_all_reserved_pins();
  fit_grp_undo_borrow_lender();
}

// Step 6 of fit_design: routing logic cells; true when any was inserted.
bool insert_routing_cells() {
  // Each step is joined with |=, which always evaluates its right side. A short-circuiting ||
  // would skip the later insertions as soon as one had succeeded.
  bool inserted = false;
  if (fit_insert_lcells_inputs || fit_insert_lcells_outputs || fit_insert_lcells_all_inputs ||
      fit_insert_lcells_all_outputs)
    inserted |= fit_insert_routing_cells_all(fit_insert_lcells_inputs, fit_insert_lcells_outputs,
                                             fit_insert_lcells_all_inputs, fit_insert_lcells_all_outputs) != 0;
  if (flag(FIT_SET_CARRY_OUT_INSERTION) || fit_insert_lcells_all_carry_out)
    inserted |= fit_insert_routing_cells_carry_out(fit_insert_lcells_all_carry_out ? 0 : 1, fit_chain_retry_pass) != 0;
  if (!fit_assume_global_routing) inserted |= fit_insert_routing_where_needed() != 0;
  if (!fit_assume_global_routing) inserted |= fit_insert_constant_output_cells() != 0;
  inserted |= fit_qls_insert_user_assigned_lcells() != 0;
  if (fit_1wire_pins_to_create > 0 && fit_1wire_cells_to_create > 0)
    inserted |= fit_gen_1wires(fit_1wire_pins_to_create, fit_1wire_cells_to_create) != 0;
  return inserted;
}

// Steps 7 to 10 of fit_design: the pairing modes 2, 0 and 1.
int try_pairing_modes(int result, int saved_mode, std::int32_t last_record) {
  // A mode is tried only if its pair count differs from that of the mode before it. With counts 4,
  // 4, 6 a failure in mode 2 skips mode 0 and goes on to mode 1; with 4, 6, 4 all three may run.
  const std::int32_t* pairs = fit_return.packed_pairs;
  const bool all_equal = pairs[0] == pairs[1] && pairs[1] == pairs[2];
  // With equal counts this is the only attempt, so it gets the caller's print mode; otherwise 2
  // stays in force while another mode may follow.
  fit_print_flag = all_equal ? saved_mode : 2;
  // If the model could not be built, mode 2 is passed over, but the other modes still get their
  // turn because they build their own model.
  if (result == FIT_GOOD) {
    result = manual(0, 1, 1, 2, 0);
    if (result == FIT_REBUILD) {
      rebuild_after_insertion();
      result = manual(1, 0, 0, 2, 0);
      fit_print_flag = all_equal ? saved_mode : 2;
      result = manual(0, 1, 0, 2, 0);
    }
  }
  if (result != FIT_GOOD && pairs[0] != pairs[1]) {
    back_to_start(last_record);
    // Equal second and third counts mean that mode 1 will not be tried, which makes this the last
    // attempt.
    if (pairs[1] == pairs[2]) fit_print_flag = saved_mode;
    result = manual(1, 1, 1, 0, 0);
    if (result == FIT_REBUILD) {
      rebuild_after_insertion();
      result = manual(1, 0, 0, 0, 0);
      fit_print_flag = pairs[1] == pairs[2] ? saved_mode : 2;
      result = manual(0, 1, 0, 0, 0);
    }
  }
  if (result != FIT_GOOD && pairs[1] != pairs[2]) {
    back_to_start(last_record);
    fit_print_flag = saved_mode;
    // Mode 1 has no successor, so the print mode is already the caller's, and building and fitting
    // can share one call here and in the rebuild below.
    result = manual(1, 1, 1, 1, 0);
    if (result == FIT_REBUILD) {
      rebuild_after_insertion();
      result = manual(1, 1, 0, 1, 0);
    }
  }
  return result;
}

// The compile's errors, less the notices of services this build lacks.
int compile_errors() { return cmp_num_errors - cmp_service_unavailable_calls(); }

// A chip that did not fit while no error was raised, neither by the
// fitter nor by a module it called: the refusal names the stage and the
// chip, so that no refusal is silent.
void tell_silent_refusal(int compile_errors_before) {
  // Either count is enough to stay quiet: an error from the fitter itself, or a compile error
  // raised by any module since fit_design took its starting count.
  if (fit_error_count > 0 || compile_errors() > compile_errors_before) return;
  // The id and record type are checked before the record is read as a part; if they do not hold,
  // the message carries an empty chip name.
  const bool part = fit_part_record_id != 0 && fit_is_record(fit_part_record_id, DBRT_PART);
  fit_msg(FIT_E_SILENT_REFUSAL, part ? db_rec<db_part>(fit_part_record_id)->pof : "", fit_part_name);
}

// Stop requests take precedence over the fit status, so a stopped pass is not announced as fitted
// or refused. A deterministic failure is told only with gen_errors set, while any other failure
// always gets its message.
void closing_message(int gen_errors, int compile_errors_before) {
  const int status = fit_return.status;
  if (fit_stop_and_gen_rpt) {
    issue(FIT_E_STOPPED_WITH_REPORT);
  } else if (fit_stop_after_current_pass) {
    fit_msg(FIT_M_STOPPED_AFTER_PASS);
  } else if (status == FIT_GOOD) {
    issue(FIT_D_FITTED);
  } else if (fit_failure_is_deterministic) {
    if (gen_errors) tell_silent_refusal(compile_errors_before);
    if (gen_errors) issue(FIT_M_DOES_NOT_FIT_USER);
  } else {
    if (gen_errors) tell_silent_refusal(compile_errors_before);
    fit_msg(FIT_M_DOES_NOT_FIT);
  }
}

// Step 15: asks whether assignments may be ignored; the answer.
int ignore_assignments_query(int& report, int& cleanup) {
  // Zero means that the assignments stay in force, and it is also the answer when the question is
  // not offered.
  int answer = 0;
  if (fit_partitioner().query_ignore_box()) {
    char text[1026] = "";
    eh_get_last_error(text, 1025);
    answer = fit_partitioner().query_ignore_assign_ask(text, 0);
  }
  if (answer == 0) {
    fit_partitioner().fit_failed_gen_rpt_error();
    // With the assignments kept, the failed fit is reported. Clearing cleanup leaves the inserted
    // cells in place after that report.
    report = 1;
    cleanup = 0;
  }
  return answer;
}

void utilisation_warnings() {
  // The arguments are the percentages of logic cells and of pins that must be exceeded. With 100
  // the message appears only if more is used than the part has.
  switch (cmp_get_options()->family) {
    case 1: case 2: case 11: case 15: fit_high_utilization_msg(90, 80); break;
    case 3: case 4: case 5: case 12: fit_high_utilization_msg(100, 100); break;
    case 6: case 10: case 16: fit_high_utilization_msg(80, 80); break;
    default: break;  // an unknown family gets no warning; the fit stands
  }
}

}  // namespace

// Returns the hook that was set before, so that a caller can put it back; passing null brings
// fit_manual back.
fit_manual_hook fit_set_manual_hook(fit_manual_hook hook) {
  const fit_manual_hook previous = manual_hook;
  manual_hook = hook;
  return previous;
}

void fit_design(int gen_errors, int gen_report, const char* report_path) {
  // Taken before anything is inserted, because back_to_start cuts the database back to this record
  // between pairing modes.
  const std::int32_t last_record = db_get_last_record();
  int cleanup = 1;
  mdp_AdvanceMeter(0);
  // Fixed seeds make the random choices start from the same sequence in every pass.
  std::srand(1);
  fit_srand(0);
  fit_mem_init();
  fit_return = fit_return_value{};
  fit_error_count = 0;
  fit_forget_relayed_global_clocks();
  fit_init_routing_lcells();
  const int compile_errors_before = compile_errors();
  const int saved_mode = gen_errors ? 1 : 2;
  fit_print_flag = fit_is_row_col() ? saved_mode : 0;
  int result = manual(1, 0, 1, 2, 1);
  // Only the first build restores the inserted cells; the retries pass 0. Up to three builds are
  // made, and a model that still asks for a rebuild falls through to the later steps.
  for (int retry = 0; result == FIT_REBUILD && retry < 2; ++retry) {
    Fit_Clean_Up();
    result = manual(1, 0, 1, 2, 0);
  }
  // New cells make the model out of date, so it is built once more, this time with automatic
  // insertion off.
  if (insert_routing_cells()) {
    Fit_Clean_Up();
    result = manual(1, 0, 0, 2, 0);
  }
  result = try_pairing_modes(result, saved_mode, last_record);
  // The partitioner expects 1 to 4: a model still to be rebuilt after the
  // retries, or any other code, is a chip that did not fit.
  if (result < FIT_GOOD || result > FIT_CHAINS) result = FIT_BAD;
  fit_return.status = result;
  fit_return.advance_information = ge_is_advanced_information(fit_part_name) ? 1 : 0;
  fit_return.expander_count = fit_expander_count();
  mdp_AdvanceMeter(85);
  closing_message(gen_errors, compile_errors_before);
  const bool fitted = fit_return.status == FIT_GOOD;
  if (fitted) fit_tell_relayed_global_clocks();
  if (fitted && fit_return.advance_information) fit_msg(FIT_M_ADVANCE_INFORMATION, fit_part_name);
  int report = gen_report || fit_assume_global_routing;
  if (fit_stop_after_current_pass || fit_stop_and_gen_rpt) {
    report = 1;
    cleanup = 0;
  }
  int answer = 0;
  // The question is put only after a failure that the caller wants explained and for which no
  // report is due yet. Its answer may change both report and cleanup.
  if (gen_errors && !report && !fitted) answer = ignore_assignments_query(report, cleanup);
  if (fitted && fit_is_row_col() && cmp_get_fitter_setting() == CMP_FITTER_ADVANCED) fit_print_try_harder_settings();
  if (fitted) utilisation_warnings();
  // The outputs are made while the inserted cells and the model still exist; the removal and
  // Fit_Clean_Up below must stay after this call.
  if (fitted || report) fit_gen_output_files(fit_part_record_id, report_path);
  if (!fitted) fit_fail_update_rdf_records();
  fit_return.ignore_assignments = answer;
  if (!fitted && cleanup) {
    fit_qls_remove_all_inserted_lcells();
    fit_delete_all_input_eq_lcells();
  }
  // Changed last, so that the messages, the report and the cleanup above have all worked with the
  // real result.
  if (fit_assume_global_routing) fit_return.status = FIT_GOOD;
  Fit_Clean_Up();
}

// Runs the two halves on request. The insertion flags need both auto_insert and their own setting,
// and they are cleared on return so that they do not reach work done between two calls.
int fit_manual(int init, int fit, int auto_insert, int group_mode, int restore_inserted) {
  int result = FIT_GOOD;
  fit_auto_lcell_insertion = auto_insert && flag(FIT_SET_NORMAL_INSERTION);
  fit_ignore_minimal_pins = auto_insert && fit_partitioner().ignore_minimal_pins();
  if (init) result = initialise(restore_inserted);
  if (fit) result = fit_half(group_mode);
  fit_auto_lcell_insertion = fit_ignore_minimal_pins = 0;
  return result;
}

// Chooses the fitter by type number. The last branch is left with 32 to 46, 62 to 80, 88 to 93 and
// 95 to 112, so a new type has to be given its range before it.
int fit_dispatch_part_type(int type) {
  auto in = [type](int low, int high) { return type >= low && type <= high; };
  int result = FIT_GOOD;
  if (in(1, 3) || type == 31) {
    // The result of Fit_Pico is not used; whether its placement holds is decided by the
    // Fit_Check(0) that check_and_place runs afterwards.
    Fit_Pico();
  } else if (in(4, 26) || in(113, 119)) {
    result = Fit_Qls(0);
    if (result != FIT_USER) fit_failure_is_deterministic = 0;
  } else if (in(27, 29)) {
    fit_print_flag = 0;
    fit_barrows(0);
  } else if (type == 30) {
    fit_print_flag = 0;
    fit_barrows(1);
  } else if (in(52, 61) || in(120, 128)) {
    if (fit_has_mux_routing_info(1)) {
      fit_vdebug("Bypass fitting with no 2x2 muxing because design has back-annotated mux routing information");
      // FIT_BAD skips the first attempt and leads straight to the one with multiplexers below.
      result = FIT_BAD;
    } else {
      fit_vdebug("Try to fit without 2x2 muxing ...");
      result = Fit_Qls(1);
    }
    if (result != FIT_GOOD) {
      fit_vdebug("Try to fit with 2x2 muxing ...");
      // initialise set up the routing data without the multiplexers, so it has to be loaded again
      // before the second attempt.
      mux_init_device_info(fit_part_record_id, &fit_ddf, 0);
      result = Fit_Qls(0);
    }
    if (result != FIT_USER) fit_failure_is_deterministic = 0;
  } else if (in(47, 51) || in(81, 87) || type == 94 || type < 1 || type > 128) {
    fit_internal(FIT_I_CELL_TEXT, "Illegal device name:", fit_part_name);
  } else {
    result = fit_bme();
  }
  return result;
}

int Try_to_fit_in_fit_part_name() {
  // The dispatcher may set the flag to 0 for some parts, so the caller's value is kept and
  // restored here.
  const int saved = fit_print_flag;
  fit_failure_is_deterministic = 1;
  const int result = fit_dispatch_part_type(ge_generic_part_type(fit_part_name));
  fit_print_flag = saved;
  return result;
}

void fit_gen_output_files(std::int32_t part_id, const char* report_path) {
  Fit_Report(fit_return, part_id, report_path);
  if (fit_debug_ascii_dump) Fit_ASCII_Dump();
  if (cmp_get_options()->generate_tdo) fit_create_tdf_output(part_id);
  fit_update_names_database();
}

void fit_high_utilization_msg(int lcell_percent, int pin_percent) {
  const char* version = ge_get_prj_cfg("ORIGINAL_QUELLIS_VERSION");
  int major = 0, minor = 0;
  // One number is enough: "6" reads as 6.0 and passes the test below, while "5" reads as 5.0 and
  // does not. An absent or unreadable version gives no warning.
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) < 1) return;
  if (!(major > 5 || (major == 5 && minor >= 2))) return;
  const int saved = fit_print_flag;
  fit_print_flag = 2;
  int cells = 0, pins = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    // A packed cell is left out of the count, as is a cell that needs no macrocell.
    if (c->mcells_needed != 0 && !fit_is_packed(c)) ++cells;
    if ((c->rdfbits & RDFPIN) && c->dual == nullptr && !fit_is_empty(c)) ++pins;
  }
  fit_print_flag = saved;
  const ddf_hdr& h = fit_hdr();
  const char* chip = db_rec<db_part>(fit_part_record_id)->pof;
  // Multiplying both sides avoids rounding. With 128 macrocells and 90 percent the limit is 11520,
  // so 115 cells (11500) pass quietly and 116 (11600) give the message, which quotes the remaining
  // 10 percent.
  if (cells * 100 > h.TotalMC * lcell_percent)
    fit_msg(FIT_M_HIGH_UTILIZATION, chip, fit_part_name, 100 - lcell_percent, "logic cells");
  if (pins * 100 > (h.IONum + h.TotalDINum) * pin_percent)
    fit_msg(FIT_M_HIGH_UTILIZATION, chip, fit_part_name, 100 - pin_percent, "pins");
}

void fit_gen_success_info_messages() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    // The zero test comes first because an unassigned cell has no pin entry to look up.
    if (c->pin == 0 || fit_is_empty(c) || !(fit_vp(c->pin).aux_mask & 0x1000000u)) continue;
    fit_locate(c->rdf_id);
    fit_msg(FIT_M_SPECIAL_PIN, c->name, fit_pin_name(c->pin));
  }
}

// Returns the larger of the count from the placed model and the count in the database. LAB sums of
// 8 and 4 less 2 for exp_base give 10; with 12 in the database the result is 12.
int fit_expander_count() {
  int n = 0;
  if (fit_is_basalt()) {
    n = fit_mask_any(0x4000) ? 0 : fit_bme_expanders_of_chip();
  } else if (LABInfo != nullptr) {
    for (int lab = 2; lab <= fit_hdr().LABNum; ++lab) n += LABInfo[lab].exp_count + LABInfo[lab].shared_exps;
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
      if ((*p)->lab != 1) n -= (*p)->exp_base;
  }
  const int in_database = fit_num_expanders_in_database();
  return n > in_database ? n : in_database;
}

void fit_restore_database(std::int32_t last_record) {
  db_free_to_last_record(last_record);
  if (fit_hdr().PTAllocNum <= 0) {
    fit_internal(FIT_I_UNEXPECTED, "fitter", __LINE__);
    return;
  }
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0; rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    db_rdf* r = fit_rdf(rdf);
    // These links and choices belong to the attempt that failed and must not carry over into the
    // next pairing mode.
    r->lender = r->borrower = r->mux = 0;
  }
}

void fit_find_sclock_required_by_lab() {
  if (LABInfo == nullptr) return;
  // -1 means undecided, 0 that the LAB can have no secondary clock, and a positive value is the
  // index of the clock it needs.
  for (int n = 0; n <= fit_hdr().LABNum; ++n) LABInfo[n].sclock_required = -1;
  // Starts at 1, which keeps 0 free for the meaning "none". User-placed clocks go first, and the
  // two sweeps below fill in only LABs that are still at -1.
  for (int k = 1; k < fit_sclock_count; ++k) {
    const fit_cell* clock = fit_clocks[k].cell;
    if (clock == nullptr || clock->userpin == 0) continue;
    const int lab = fit_vp(clock->userpin).clock_lab;
    if (lab >= 0 && lab <= fit_hdr().LABNum) LABInfo[lab].sclock_required = k;
  }
  // A clock pin that clocks one logic LAB and that the user gave to a signal
  // other than a clock leaves that LAB without a secondary clock: a clock
  // given the LAB would need that same pin.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->userpin <= 0 || c->userpin > fit_hdr().VPNum || (c->rdfbits & RDFCLK)) continue;
    if (!(fit_vp(c->userpin).mask & 0x8u)) continue;
    const int lab = fit_vp(c->userpin).clock_lab;
    if (lab >= 2 && lab <= fit_hdr().LABNum && LABInfo[lab].sclock_required == -1) LABInfo[lab].sclock_required = 0;
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!(c->rdfbits & RDFSYN) || c->userlab <= 0 || c->userlab > fit_hdr().LABNum) continue;
    // A synchronous cell that the user put in this LAB settles its clock only if nothing has done
    // so yet; a 0 from the sweep above stands.
    if (LABInfo[c->userlab].sclock_required == -1) LABInfo[c->userlab].sclock_required = c->sclock_index;
  }
}
