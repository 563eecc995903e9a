// The engine's entry: a state machine over the placement phases of one
// fitting attempt (checks, rows, sections, LABs, routing) with the retries
// that raise per-row limits, shrink the rows or repartition them, and, after
// a final failure, a replay of the furthest phase reached so that the report
// shows where the design failed.  Also the small operations the machine
// uses: the I/O reach check, the verification between phases, restoring
// saved positions, spreading cells out of full LABs and the pass message.

#include <climits>
#include <ctime>

#include "fitter/fit_bme_walk.h"
#include <cstring>
#include "genlib/ge_cfg.h"

namespace w = fit_bme_walk;

namespace {

fit_bme_attempt_observer attempt_observer = nullptr;

void clock_text(char* out, std::size_t size) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::snprintf(out, size, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

// One condition of the verification: an internal error, or in recovery a debug line.
bool verified(bool ok, const char* condition, int line, const fit_cell* c) {
  if (ok) return true;
  if (error_recovery_mode)
    fit_vdebug("Verification (%s) failed at line %d of %s on '%s'", condition, line, fit_source_name(__FILE__),
               c->name != nullptr ? c->name : "");
  else
    fit_internal(FIT_I_ASSERT_CELL, condition, line, fit_source_name(__FILE__), c->name);
  return false;
}

// Cells the Fit Editor took out of their places and left parked when it
// closed: no routing failure names them, yet they are not placed.
int parked_cells() {
  int n = 0;
  w::cells([&](const fit_cell* c) { n += c->bad_user_mux == 0 && c->pin == 0 && c->fed_unplaced_pin != 0 ? 1 : 0; });
  return n;
}

// A two-row Basalt part that no routing served from the rows its row
// partition made: its cells go into the rows of the filling with the
// fewest column lines between them within the column pins
// (fit_bme_gvbound.cpp), which the next row partition keeps; also where the
// design leaves macrocells free, whose row partition may have left one row
// more pins than it reaches.  False, with nothing moved, where there is no such
// filling or the user placed a cell of it.
bool place_rows_of_fewest_lines(bool spread_drivers) {
  if (!fit_is_basalt()) return false;
  // The spare macrocells the attempts gave cells would make them more than
  // one macrocell each: the filling counts the cells as they are.
  w::cells([](fit_cell* c) { c->extra_mcells = 0; });
  const fit_basalt_line_model m = fit_basalt_line_model_of_chip();
  const std::vector<int> rows = fit_basalt_fewest_line_rows(m);
  if (rows.empty() || rows.size() != m.cells.size()) return false;
  for (const fit_cell* c : m.cells)
    if (c->userpin != 0 || w::has_user_lab(c) || c->bme == nullptr || c->bme->user_row > 0 ||
        c->bme->user_col > 0 || fit_bme_is_paired(c))
      return false;
  fit_bme_clear_row_info();
  // With `spread_drivers` the cells that drive pins go into the columns of
  // their row in turn, so that each column's pins take its share of the
  // row's outputs beyond the row pins: an output on a column pin comes from
  // a cell of that column, and a column partition that counts no pins can
  // leave one column more outputs than its pins while the other's are free.
  std::vector<int> cols(rows.size(), 0);
  if (spread_drivers && fit_bme_columns() == 2) {
    std::vector<int> outputs(rows.size(), 0);
    for (int d : m.output_drivers) ++outputs[static_cast<std::size_t>(d)];
    for (int d : m.bidir_drivers) ++outputs[static_cast<std::size_t>(d)];
    int load[3][3] = {};  // by row and column: the outputs of the cells given it
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // A cell some columns cannot take is left to the column partition.
      if (outputs[k] == 0 || m.cells[k]->bme->legal_cols != nullptr) continue;
      const int r = rows[k], col = load[r][1] <= load[r][2] ? 1 : 2;
      load[r][col] += outputs[k];
      cols[k] = col;
    }
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    fit_cell* c = m.cells[k];
    if (c->bme->row != 0) fit_bme_unplace_cell(c, 1);
    fit_bme_place_cell(c, rows[k], cols[k]);
  }
  return true;
}

}  // namespace

fit_bme_attempt_observer fit_bme_set_attempt_observer(fit_bme_attempt_observer observer) {
  const fit_bme_attempt_observer previous = attempt_observer;
  attempt_observer = observer;
  return previous;
}

int fit_bme_verify(int phase) {
  if (phase != 10 && phase != 20 && phase != 30 && phase != 40) return 1;
  int answer = 1;
  w::cells([&](fit_cell* c) {
    if (c->bme == nullptr || w::is_periphery(c) || (c->reserved_pin & FIT_RESERVED_CELL) != 0) return;
    if (!verified(c->bme->row > 0, "cell->bme->row > 0", __LINE__, c)) {
      answer = 0;
      return;
    }
    if (phase == 10 || fit_bme_is_ram_cell(c)) return;
    if (!verified(c->bme->section > 0, "cell->bme->section > 0", __LINE__, c)) {
      answer = 0;
      return;
    }
    if (phase == 20) return;
    if (!verified(c->bme->col > 0, "cell->bme->col > 0", __LINE__, c)) answer = 0;
  });
  return answer;
}

void fit_bme_retrieve_cell_positions() {
  w::cells([](fit_cell* c) {
    if (c->userpin == 0 && c->bme != nullptr && c->bme->row != 0) fit_bme_unplace_cell(c, 1);
  });
  w::cells([](fit_cell* c) {
    if (c->saved_bad_mux_lab_list_size > 0 && c->bad_mux_lab_list != nullptr && c->saved_bad_mux_lab_list != nullptr)
      std::memcpy(c->bad_mux_lab_list, c->saved_bad_mux_lab_list,
                  static_cast<std::size_t>(c->saved_bad_mux_lab_list_size) * sizeof(std::int32_t));
    c->bad_mux_lab_list_size = c->saved_bad_mux_lab_list_size;
    c->bad_user_mux = c->saved_bad_user_mux;
    c->extra_mcells = 0;
    if (c->userpin != 0 || c->bme == nullptr) return;
    fit_bme_cell& b = *c->bme;
    if (b.saved_row != 0) {
      if (w::is_periphery(c)) {
        fit_bme_place_cell(c, b.saved_row, FIT_BME_PERIPHERY);
      } else {
        b.section = b.saved_section;
        fit_bme_place_cell(c, b.saved_row, b.saved_col);
      }
    }
    if (!fit_bme_is_paired(c) && c->saved_pin != 0 && c->pin == 0) Fit_Assign_Pin(c, c->saved_pin);
  });
}

int fit_bme_stop_on_current_pass() {
  ge_put_app_cfg(nullptr, nullptr, nullptr);
  ge_put_prj_app_cfg(nullptr, nullptr, nullptr);
  return fit_cfg_variable_is_on("FIT_LATTIX_STOP_FIRST_PASS", "OFF", 0) || fit_stop_after_current_pass ? 1 : 0;
}

void fit_bme_info_message_on_pass(int pass, int illegal) {
  char now[16];
  clock_text(now, sizeof now);
  // The attempt's own count, and the best attempt's beside it when that one
  // left fewer (the best count alone read as if every later attempt had
  // left the same cells).
  const int best = fit_bme_chip.best_illegal_count;
  if (best > 0 && best < illegal)
    fit_msg(FIT_M_PASS_ENDED_BEST, pass, now, illegal, best);
  else
    fit_msg(FIT_M_PASS_ENDED, pass, now, illegal);
  fit_vdebug("Fitting attempt %d really ended at %s with %d unplaced pins or logic cells", pass, now, illegal);
}

int fit_bme_io_precheck() {
  const int rows = fit_bme_rows();
  long long row_pins = 0, col_pins = 0;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    const ddf_vp& p = fit_vp(v);
    if ((p.mask & 1u) == 0) continue;
    if (p.row >= 0 && p.col < 0) ++row_pins;
    if (p.col >= 0 && p.row < 0) ++col_pins;
  }
  const long long share = row_pins / std::max(1, rows);
  std::vector<long long> need(static_cast<std::size_t>(rows) + 1, 0);
  long long col_need = 0;
  std::vector<int> seen(static_cast<std::size_t>(rows) + 1, 0);
  int stamp = 0;
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c) || (c->rdfbits & RDFPIN) == 0 || (c->cell_flags & 0x0E000008u) != 0) return;
    const fit_bme_cell& b = *c->bme;
    if (b.user_row > 0 && b.user_row <= rows) {
      ++need[static_cast<std::size_t>(b.user_row)];
    } else if (b.user_col > 0) {
      ++col_need;
    } else if (c->userpin == 0) {
      if ((c->rdfbits & RDFINP) != 0) {
        ++stamp;
        for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
          const int r = (*o)->bme != nullptr ? (*o)->bme->row : 0;
          if (r < 1 || r > rows || seen[static_cast<std::size_t>(r)] == stamp) continue;
          seen[static_cast<std::size_t>(r)] = stamp;
          ++need[static_cast<std::size_t>(r)];
        }
      } else if ((c->rdfbits & RDFOUT) != 0 && c->ilist != nullptr && c->ilist[0] != nullptr) {
        const int r = c->ilist[0]->bme != nullptr ? c->ilist[0]->bme->row : 0;
        if (r >= 1 && r <= rows) ++need[static_cast<std::size_t>(r)];
      }
    }
  });
  for (int r = 1; r <= rows; ++r) col_need += std::max(0LL, need[static_cast<std::size_t>(r)] - share);
  return col_pins < col_need ? 2 : 1;
}

int fit_bme_reduce_lab(int row, int col) {
  const fit_bme_col* lab = fit_bme_col_rec(row, col);
  fit_cell* candidate = nullptr;
  for (fit_cell* const* p = lab->members.data(); *p != nullptr && candidate == nullptr; ++p) {
    fit_cell* c = *p;
    // A cell with a column of its own (a user LAB or column, or a macrocell
    // pin the engine gave it) stays: a later column phase places it there
    // again and could not were it elsewhere.
    if (w::has_user_lab(c) || c->bme->user_col > 0 || w::in_clique(c)) continue;
    const bool feeds_row = fit_bme_cell_feeds_own_row(c) != 0;
    bool feeds_own_lab = false, feeds_column_cell = false;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_cell* d = *o;
      if (d->bme == nullptr) continue;
      if (d->bme->row == row && d->bme->col == col) feeds_own_lab = true;
      if ((w::is_periphery(d) || (d->rdfbits & RDFOUT) != 0) && d->bme->col != 0 && d->bme->col != FIT_BME_PERIPHERY)
        feeds_column_cell = true;
    }
    if (!(feeds_row || !feeds_own_lab) || feeds_column_cell) continue;
    bool fanin_ok = true;
    for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr && fanin_ok; ++f)
      if ((*f)->bme != nullptr && (*f)->bme->row == row && (*f)->bme->col == col && !fit_bme_cell_feeds_own_row(*f))
        fanin_ok = false;
    if (fanin_ok) candidate = c;
  }
  if (candidate == nullptr) return 0;
  const int section = fit_bme_section_of_col(col);
  int best = lab->mcell_count, target = 0;
  for (int c = 1; c <= fit_bme_columns(); ++c) {
    if (fit_bme_section_of_col(c) != section) continue;
    const int count = fit_bme_col_rec(row, c)->mcell_count;
    if (count >= best) continue;
    if (!fit_bme_cell_would_be_legal(candidate, row, c)) continue;
    best = count;
    target = c;
  }
  if (target == 0) return 0;
  fit_bme_unplace_cell(candidate, 0);
  fit_bme_place_cell(candidate, row, target);
  return 1;
}

void fit_bme_spread_out_cells() {
  const int max_mc = fit_bme_max_mc(), cols = fit_bme_columns();
  for (int n = max_mc; n >= max_mc / 2; --n)
    for (int r = 1; r <= fit_bme_rows(); ++r) {
      if (fit_bme_row_rec(r)->mcell_count == 0) continue;
      for (int sweep = 0; sweep < 3; ++sweep)
        for (int c = 1; c <= cols; ++c) {
          const fit_bme_col* lab = fit_bme_col_rec(r, c);
          if (lab->mcell_count != n) continue;
          if (sweep == 0 && lab->unlocked) continue;
          if (sweep == 1) {
            bool chained = false;
            for (fit_cell* const* p = lab->members.data(); *p != nullptr && !chained; ++p)
              chained = (*p)->borrower != nullptr || (*p)->lender != nullptr;
            if (!chained) continue;
          }
          fit_bme_reduce_lab(r, c);
        }
    }
}

namespace {

// The attempts' state as the first attempt starts: no saved fit, no errors
// kept, recovery allowed and not under way.
void start_attempts() {
  fit_bme_saved = {};
  fit_bme_saved.state = 1;
  fit_bme_saved.error_count = INT_MAX;
  fit_current_attempt = 1;
  error_recoverable = 1;
  error_recovery_mode = 0;
  fit_error_list_delete(&fit_elist);
  fit_error_list_delete(&fit_agp_elist);
  fit_elist = fit_error_list_new();
  fit_agp_elist = fit_error_list_new();
  fit_bme_short_agp_clear();
}

}  // namespace

void fit_bme_init_state_machine(int* tpr_on) {
  const int n = Fit_Number_Of_RDF;
  std::srand(static_cast<unsigned>(4 * n));
  fit_srand(static_cast<std::uint32_t>(4 * n + 1));
  *tpr_on = fit_tpr_on && fit_cfg_variable_is_on("TPR_ENABLE", "ON", 1) ? 1 : 0;
  if (*tpr_on) fit_bme_tpr_enter(fit_part_record_id);
  fit_extra_room_per_row = 2;
  fit_bme_clear_row_line_caps();
  fit_bme_saved_kept = false;
  fit_min_row_utilization = fit_cfg_variable_value("FIT_MIN_ROW_UTILIZATION", 15, 1);
  fit_min_extra_mc_per_row = fit_cfg_variable_value("FIT_MIN_EXTRA_MC_PER_ROW", 1, 1);
  fit_min_section_utilization = fit_cfg_variable_value("FIT_MIN_SECTION_UTILIZATION", 25, 1);
  fit_min_extra_room_per_section = fit_cfg_variable_value("FIT_MIN_EXTRA_ROOM_PER_SECTION", 7, 1);
  const long long percent = fit_settings_value.lcells_per_row_percent;
  fit_bme_user_soft_mc_per_row =
      percent != 100 ? static_cast<int>(static_cast<long long>(fit_bme_columns()) * fit_bme_max_mc() * percent / 100) : 0;
  fit_bme_flag_carry_chain();
  start_attempts();
}

void fit_bme_exit_state_machine(int result, int tpr_on) {
  if (result != 1) {
    if (fit_elist != nullptr) fit_error_list_print(fit_elist);
    // Told once per resource and place, the cells that did not fit named.
    if (fit_agp_elist != nullptr) fit_bme_short_print_agp_errors(fit_agp_elist);
  }
  fit_error_list_delete(&fit_elist);
  fit_error_list_delete(&fit_agp_elist);
  fit_bme_short_agp_drop_held();
  if (tpr_on) fit_bme_tpr_exit();
}

int fit_bme_handle_errors(int tpr_on) {
  fit_vdebug("Attempting to recover from fit failure!");
  error_recovery_mode = 1;
  error_recoverable = 1;
  fit_error_list_delete(&fit_elist);
  fit_elist = fit_error_list_new();
  const int from = fit_bme_saved.state;
  int route = 0, status = 0;
  bool col_errors_reported = false;
  auto report_saved_cols = [&] {
    if (fit_bme_saved.row > 0) fit_bme_report_col_errors(&fit_bme_saved.diagnosis, fit_bme_saved.row, 1, 1);
    col_errors_reported = true;
  };
  bool go = true;
  switch (from) {
    case 1: go = false; break;
    case 10:
      fit_vdebug("Fit fails -- restarting row partitioning for report file generation");
      fit_bme_clear_row_info();  // the old row problem goes before a new one is built
      go = fit_bme_partition_row(tpr_on) == 1;
      break;
    case 20:
      fit_vdebug("Fit fails -- restarting section partitioning for report file generation");
      fit_bme_retrieve_cell_positions();
      break;
    case 30:
      fit_vdebug("Fit fails -- restarting column partitioning for report file generation");
      report_saved_cols();
      fit_bme_retrieve_cell_positions();
      break;
    case 40:
      fit_vdebug("Fit fails -- mux allocate for report file generation");
      fit_bme_retrieve_cell_positions();
      break;
    default: fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__); go = false;
  }
  if (go && from <= 20) go = error_recoverable && fit_bme_verify(10) && fit_bme_partition_sections_main(tpr_on) == 1;
  if (go && from <= 30 && error_recoverable && fit_bme_verify(20)) {
    if (!col_errors_reported) report_saved_cols();
    int failed = 0;
    fit_bme_partition_all_cols(&failed, 1, tpr_on);
  } else if (from <= 30) {
    go = false;
  }
  if (go && error_recoverable && fit_bme_verify(30)) {
    fit_bme_bound_start_replay(Fit_Number_Of_RDF);
    route = fit_bme_mux_and_move(0, 0, 1, 0);
    mux_free_design_info();
    if (from == 40) {
      fit_bme_retrieve_cell_positions();
      fit_bme_verify(30);
    }
    status = fit_get_mux_status(1);
  }
  const int check = fit_bme_check();
  error_recovery_mode = 0;
  return route == 1 && status == 1 && check == 1 ? 1 : 2;
}

int fit_bme() {
  int result = 1, status = 1, failed_row = 0, mux_passes = 0, ignore_assignments = 0, tpr_on = 0;
  int row_attempts = 0, lcell_reductions = 0;
  // Failed section partitions in a row sent back to the rows.  Each return only
  // lowers the rows' extra room, and the soft-limit probe may keep answering
  // that the rows would change while the new row partition comes out the
  // same (it leaves memory cells out of the sum the row problem was built
  // with): without this count rows and sections could alternate for ever.
  int section_retries = 0;
  int rows_of_fewest_lines = 0;  // the times the attempts started again from those rows
  std::vector<std::int64_t> last_failures;  // the failed routing of the attempt before
  std::vector<std::pair<fit_cell*, std::int32_t>> ignoring_before;  // see the attempts that keep to the row-line caps
  fit_bme_init_state_machine(&tpr_on);
  int state = 1;
  // What follows a successful row partition (states 10 and 12).
  auto after_rows = [&](int remembered) {
    failed_row = fit_bme_row_precheck();
    if (failed_row != 0) {
      ++row_attempts;
      return 12;
    }
    if (fit_bme_io_precheck() == 1 || fit_bme_soft_mc_per_row_will_change(tpr_on) == 0) {
      lcell_reductions = 0;
      failed_row = remembered;
      return 20;
    }
    if (fit_stop_and_gen_rpt) {
      result = 2;  // a stop never reports the chip as fitted
      return 90;
    }
    if (lcell_reductions < 8) {
      failed_row = 0;
      ++lcell_reductions;
      fit_vdebug("Can't get to all IO pins -- lcell per row reduced");
      return 11;
    }
    lcell_reductions = 0;
    return 20;
  };
  auto save_on_entry = [&](int previous, int next) {
    if (fit_bme_saved.state != previous || fit_bme_saved_kept) return;
    fit_bme_saved.state = next;
    fit_save_cell_positions();
  };
  while (state != 100) {
    fit_vdebug("BME state = %d;  saved state = %d", state, fit_bme_saved.state);
    switch (state) {
      case 1: {
        if (const int r = fit_bme_precheck(); r != 1) {
          result = r;
          state = 100;
        } else if (const int k = fit_bme_check(); k != 1) {
          result = k;
          state = 100;
        } else if (fit_bme_reset_secondary_per_row() == 1) {
          state = 10;
        } else {
          result = 2;
          state = 100;
        }
        break;
      }
      case 10:
        if (fit_bme_saved.state == 1) fit_bme_saved.state = 10;
        status = fit_bme_partition_row(tpr_on);
        if (status == 1) {
          state = after_rows(0);
        } else if (fit_stop_and_gen_rpt) {
          result = 2;
          state = 90;
        } else {
          state = 11;
          ++row_attempts;
          failed_row = 0;
        }
        break;
      case 11:
        if (row_attempts > 10) {
          result = 2;
          state = 90;
        } else if (fit_bme_set_secondary_per_row(0) == 1) {
          fit_bme_clear_row_info();
          fit_error_list_delete(&fit_elist);
          fit_elist = fit_error_list_new();
          state = 10;
        } else {
          result = 2;
          state = 90;
        }
        failed_row = 0;
        break;
      case 12: {
        if (row_attempts > 10 || (failed_row == 0 && fit_bme_set_secondary_per_row(0) != 1)) {
          result = 2;
          state = 90;
          break;
        }
        const int remembered = failed_row;
        status = fit_bme_partition_row_col_fail(failed_row, tpr_on);
        if (status == 1) {
          state = after_rows(remembered);
        } else {
          state = 11;
          ++row_attempts;
        }
        break;
      }
      case 20:
        fit_bme_verify(10);
        save_on_entry(10, 20);
        status = fit_bme_partition_sections_main(tpr_on);
        if (status == 1) {
          state = 30;
          section_retries = 0;
        } else if (fit_stop_and_gen_rpt) {
          result = 2;
          state = 90;
        } else if (section_retries < FIT_BME_MAX_SECTION_RETRIES && fit_bme_soft_mc_per_row_will_change(tpr_on)) {
          fit_bme_clear_row_info();
          ++section_retries;
          state = 10;
        } else {
          if (section_retries >= FIT_BME_MAX_SECTION_RETRIES)
            fit_vdebug("Section partitioning failed %d times after new rows -- giving up", section_retries + 1);
          result = 2;
          state = 90;
        }
        break;
      case 30:
        fit_bme_verify(20);
        save_on_entry(20, 30);
        status = fit_bme_partition_all_cols(&failed_row, 0, tpr_on);
        if (status == 1) {
          if (!tpr_on) fit_bme_spread_out_cells();
          // A placement whose pins fill their room exactly is left as the
          // column partition made it until a routing of it has failed.
          fit_bme_balance_column_pins(mux_passes > 0 ? 2 : 0);
          state = 40;
          row_attempts = 0;
        } else if (status == 3) {
          fit_bme_generate_column_errors(failed_row);
          result = 3;
          state = 90;
        } else if (fit_stop_and_gen_rpt) {
          result = 2;
          state = 90;
        } else if (failed_row > 0 && fit_bme_row_cell_has_too_many_fanin(failed_row, 1, 1)) {
          result = 2;
          state = 90;
        } else {
          state = 12;
          ++row_attempts;
        }
        break;
      case 40: {
        fit_bme_verify(30);
        save_on_entry(30, 40);
        if (ignore_assignments) fit_bme_clear_non_user_pins();
        fit_bme_bound_start_attempt(mux_passes + 1, Fit_Number_Of_RDF);
        status = fit_bme_mux_and_move(ignore_assignments, 1, 0, 4);
        // What the pass message counts: the cells the router could not
        // serve and those the Fit Editor left parked.
        const int unplaced = status != 1 ? fit_bme_illegal_routing_count() + parked_cells() : 0;
        ++fit_current_attempt;
        ++mux_passes;
        int next;
        if (status == 1) {
          next = 100;
        } else if (status == 3 || mux_passes >= fit_settings_value.attempt_limit || fit_bme_fit_bound_reached()) {
          next = 90;
        } else {
          row_attempts = 0;
          next = fit_bme_stop_on_current_pass() ? 90 : fit_bme_mux_failed(&failed_row);
          // A routing that fails on the very cells, LABs and causes of the
          // attempt before it, after that attempt's spare macrocells, shows
          // that the spare room changed nothing those cells need: every
          // further attempt from these rows would repeat it, new rows are
          // built instead.
          if (next == 12) {
            std::vector<std::int64_t> failures = fit_bme_routing_failures();
            if (!failures.empty() && failures == last_failures) {
              fit_vdebug("The routing failed as the attempt before it -- repartition into rows");
              next = 11;
            }
            last_failures = std::move(failures);
          }
        }
        if ((next == 100 || next == 90) && status != 1) {
          if (!ignore_assignments && fit_partitioner().ignore_minimal_pins()) {
            ignore_assignments = 1;
            next = 40;
          } else {
            result = status;
          }
        } else if ((next == 100 || next == 90) && status == 1) {
          result = 1;
        }
        if (status != 1) fit_bme_bound_tell();
        if (next != 40 && status != 1) fit_bme_info_message_on_pass(mux_passes, unplaced);
        if (fit_stop_and_gen_rpt && next != 40 && status != 1) {
          next = 90;
          if (result == 1) result = 2;
        }
        mux_free_design_info();
        state = next;
        break;
      }
      case 90:
        // Once a fit: the attempts start again from the rows of the fewest
        // column lines where a Basalt part failed from its own rows.
        // Where those fail too, once more from the same rows with the
        // cells that drive pins shared out over each row's columns.
        if (result != 1 && result != 3 && rows_of_fewest_lines < 2 && !tpr_on && !fit_stop_and_gen_rpt &&
            !fit_stop_after_current_pass) {
          ++rows_of_fewest_lines;
          if (place_rows_of_fewest_lines(rows_of_fewest_lines == 2)) {
            fit_vdebug("Fit fails -- the attempts start again from the rows of the fewest column lines");
            start_attempts();
            fit_bme_chip.best_kept = 0;
            fit_bme_chip.best_illegal_count = 0;
            mux_passes = row_attempts = lcell_reductions = section_retries = failed_row = 0;
            last_failures.clear();
            result = 1;
            state = 10;
            break;
          }
        }
        // Where rows ran out of row lines, once more with the row
        // partitions keeping those rows to fewer cells; the failure saved
        // for the report stays the one of the attempts before.
        if (result != 1 && result != 3 && !tpr_on && !fit_stop_and_gen_rpt && !fit_stop_after_current_pass &&
            fit_bme_keep_to_row_line_caps()) {
          fit_vdebug("Fit fails -- the attempts start again with the rows short of row lines holding fewer cells");
          fit_bme_saved_kept = true;
          fit_bme_short_agp_hold();
          // What the LAB partitions' failures let the router ignore of the
          // cells' legal macrocells, as the attempts before left it: the
          // replay of the kept failure starts from it again.
          ignoring_before.clear();
          w::cells([&](fit_cell* c) {
            if (c->bme != nullptr) ignoring_before.emplace_back(c, c->bme->mux_ignore_legal_mcells);
          });
          fit_bme_clear_row_info();
          fit_error_list_delete(&fit_elist);
          fit_elist = fit_error_list_new();
          fit_current_attempt = 1;
          mux_passes = row_attempts = lcell_reductions = section_retries = failed_row = 0;
          last_failures.clear();
          result = 1;
          state = 10;
          break;
        }
        if (fit_bme_saved_kept && result != 1) {
          fit_bme_short_agp_restore();
          for (const auto& [c, ignoring] : ignoring_before) c->bme->mux_ignore_legal_mcells = ignoring;
        }
        fit_bme_saved_kept = false;
        if (result != 1) {
          int replay = 0;
          if (fit_stop_and_gen_rpt || fit_stop_after_current_pass) {
            if (fit_bme_saved.state == 40) replay = fit_bme_handle_errors(tpr_on);
          } else if (fit_print_flag == 1) {
            replay = fit_bme_handle_errors(tpr_on);
          }
          // A replay for the report that fails too keeps a failure caused by user
          // assignments (3): the fitter core gives up on other settings for it.
          if (replay == 1 || (replay == 2 && result != 3)) result = replay;
        }
        state = 100;
        break;
      default:
        fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
        result = 2;
        state = 100;
    }
  }
  fit_vdebug("BME state = %d;  saved state = %d", state, fit_bme_saved.state);
  // A fit that failed in placement or routing, not by the user's
  // assignments, might fit under other settings or in another part: it is
  // no failure that no other attempt can help (a precheck's is).
  if (result != 1 && result != 3 && fit_bme_saved.state > 1) fit_failure_is_deterministic = 0;
  fit_bme_exit_state_machine(result, tpr_on);
  if (attempt_observer != nullptr) attempt_observer(result);
  return result;
}
