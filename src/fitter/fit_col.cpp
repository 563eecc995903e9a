// Column (LAB) partitioning: one "LABs of Row ..." problem per row and
// section puts every core cell of that row into a LAB, after the clique
// placement has fixed what must share a LAB.  Each run is followed by the
// row-line check; a failed run is diagnosed, reported and kept when it is the
// best failure so far, for the recovery replay.

#include <algorithm>
#include <climits>
#include <vector>

#include "fitter/fit_bme_walk.h"

namespace w = fit_bme_walk;

fit_bme_saved_rec fit_bme_saved{};
bool fit_bme_saved_kept = false;

namespace {

// On Basalt a cell whose signal is read in a row other than its own leaves
// the row on its column line, and line i of a column carries macrocell i of
// one row only: the column's rows share its lines.
bool basalt_leaves_row(const fit_cell* c) {
  if (c->bme == nullptr || c->bme->row <= 0) return false;
  for (fit_cell* const* o = c->olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->bme != nullptr && (*o)->bme->row > 0 && (*o)->bme->row != c->bme->row) return true;
  return false;
}

int basalt_leaving(int row, int col) {
  int n = 0;
  for (fit_cell* const* m = fit_bme_col_rec(row, col)->members.data(); m != nullptr && *m != nullptr; ++m)
    n += basalt_leaves_row(*m) ? 1 : 0;
  return n;
}

int basalt_leaving_row(int row) {
  int n = 0;
  w::cells([&](fit_cell* c) {
    n += !fit_bme_is_paired(c) && !w::is_periphery(c) && !fit_bme_is_ram_cell(c) && c->bme->row == row &&
                 basalt_leaves_row(c)
             ? 1
             : 0;
  });
  return n;
}

// Spreads a Basalt row's cells that leave it over its LABs so that each
// column's lines hold them with those of the other rows: a LAB takes what
// its column's lines leave after the other rows (their LABs where they are
// placed, else an even share), and at least its own even share and the
// cells already fixed in it.
void basalt_spread_column_lines(agp_instance* inst, int row, int n_chips, int first) {
  const int columns = std::max(1, fit_bme_columns());
  auto share = [&](int r) { return (basalt_leaving_row(r) + columns - 1) / columns; };
  for (int k = 1; k <= inst->ncells; ++k) {
    agp_cell* a = inst->cells[k];
    const fit_cell* c = Single_Cell_List[a->fitter_id];
    a->size.output_source = c->bme->row == row && !w::is_periphery(c) && basalt_leaves_row(c) ? 1 : 0;
  }
  const int own_share = share(row);
  for (int k = 1; k <= n_chips; ++k) {
    const int col = first + k - 1;
    int others = 0;
    for (int r = 1; r <= fit_bme_rows(); ++r)
      if (r != row) others += fit_bme_row_rec(r)->cols_done ? basalt_leaving(r, col) : share(r);
    inst->chips[k]->limits[1].output_source =
        std::max({own_share, fit_mux_hdr.gv_per_col - others, basalt_leaving(row, col)});
  }
}

// The first member of a chain of this row that enters a LAB the chain has
// already left, or null; *stray is then the member of the run just before
// it that stands in another LAB.  A LAB takes its carry-in from one LAB
// only, so the members of a chain that share a LAB must follow one another;
// the column partition weighs LABs, not the order of a chain, and can put a
// member in another LAB between two runs of one LAB.
fit_cell* chain_reentering_a_lab(int row, fit_cell** stray) {
  fit_cell* found = nullptr;
  w::cells([&](fit_cell* head) {
    if (found != nullptr || head->bme == nullptr || head->bme->row != row || !fit_bme_is_chain_head(head)) return;
    std::vector<int> left;
    int col = 0;
    fit_cell* run = nullptr;
    for (fit_cell* m = head; m != nullptr && found == nullptr; m = m->borrower) {
      if (m->bme == nullptr || m->bme->col <= 0 || m->bme->col == col) continue;
      if (col != 0) left.push_back(col);
      if (std::find(left.begin(), left.end(), m->bme->col) != left.end()) {
        found = m;
        *stray = run;
      }
      col = m->bme->col;
      run = m;
    }
  });
  return found;
}

// A cell the chain repair may exchange: alone (no chain, clique or
// pairing), no place of the user's and no table of legal positions.
bool exchangeable(const fit_cell* y, int to_col) {
  return y->bme != nullptr && !fit_bme_is_paired(y) && y->lender == nullptr && y->borrower == nullptr &&
         !w::in_clique(y) && !w::is_periphery(y) && !fit_bme_is_ram_cell(y) && y->userpin == 0 &&
         y->bme->user_row == 0 && y->bme->user_col == 0 && !w::has_user_lab(y) &&
         (y->bme->legal_cols == nullptr || y->bme->legal_cols[to_col] != 0) &&
         (!fit_bme_legal_mcells_exist(y) || y->bme->mux_ignore_legal_mcells);
}

// Brings a stray chain member m into LAB `col`, where the members around it
// stand: moved there when the LAB has room and stays legal, else exchanged
// with a lone cell of that LAB when both LABs stay legal; false (nothing
// changed) when neither is possible.
bool bring_member_back(fit_cell* m, int row, int col) {
  const int from = m->bme->col;
  if (m->bme->legal_cols != nullptr && m->bme->legal_cols[col] == 0) return false;
  if (fit_bme_col_rec(row, col)->mcell_count < fit_bme_max_mc()) {
    fit_bme_unplace_cell(m, 0);
    fit_bme_place_cell(m, row, col);
    if (fit_bme_check_lab(row, col) == 0) return true;
    fit_bme_unplace_cell(m, 0);
    fit_bme_place_cell(m, row, from);
  }
  std::vector<fit_cell*> lab;
  for (fit_cell* const* p = fit_bme_col_rec(row, col)->members.data(); p != nullptr && *p != nullptr; ++p)
    lab.push_back(*p);
  for (fit_cell* y : lab) {
    if (!exchangeable(y, from)) continue;
    fit_bme_unplace_cell(m, 0);
    fit_bme_unplace_cell(y, 0);
    fit_bme_place_cell(m, row, col);
    fit_bme_place_cell(y, row, from);
    if (fit_bme_check_lab(row, col) == 0 && fit_bme_check_lab(row, from) == 0) return true;
    fit_bme_unplace_cell(m, 0);
    fit_bme_unplace_cell(y, 0);
    fit_bme_place_cell(m, row, from);
    fit_bme_place_cell(y, row, col);
  }
  return false;
}

// Whether a LAB of the row takes chains from two LABs or passes them on to
// two: a LAB has one carry-in and one carry-out, so the router could give
// the LABs no order.
bool lab_with_two_chain_neighbours(int row) {
  const std::size_t labs = static_cast<std::size_t>(fit_bme_columns()) + 2;
  std::vector<int> lender(labs, 0), borrower(labs, 0);
  bool two = false;
  auto note = [&](std::vector<int>& of, int col, int other) {
    int& seen = of[static_cast<std::size_t>(col)];
    if (seen != 0 && seen != other) two = true;
    seen = other;
  };
  w::cells([&](fit_cell* c) {
    if (two || c->bme == nullptr || c->bme->row != row || c->bme->col <= 0 || fit_bme_is_paired(c)) return;
    const int col = c->bme->col;
    if (col >= static_cast<int>(labs)) return;
    if (const fit_cell* l = c->lender; l != nullptr && l->bme != nullptr && l->bme->col > 0 && l->bme->col != col)
      note(lender, col, l->bme->col);
    if (const fit_cell* b = c->borrower; b != nullptr && b->bme != nullptr && b->bme->col > 0 && b->bme->col != col)
      note(borrower, col, b->bme->col);
  });
  return two;
}

}  // namespace

// Mends the chains the column partition left with a LAB of two chain
// neighbours (1 when none is left), by bringing the stray runs of chains that enter a LAB twice
// back into it; 0 when a LAB keeps two (the partition then fails,
// rather than hand the router LABs it cannot order).
int fit_bme_mend_chain_labs(int row) {
  for (int guard = 0; guard < 1000; ++guard) {
    if (!lab_with_two_chain_neighbours(row)) return 1;
    fit_cell* stray = nullptr;
    fit_cell* m = chain_reentering_a_lab(row, &stray);
    if (m == nullptr || stray == nullptr) return 0;
    fit_vdebug("Row %c:  the chain through '%s' enters a LAB twice", w::row_letter(row),
               m->name != nullptr ? m->name : "");
    if (!bring_member_back(stray, row, m->bme->col)) return 0;
  }
  return 0;
}


int fit_bme_bidir_per_lab_limit(int row, int col) {
  int n = 0;
  for (fit_cell* const* m = fit_bme_col_rec(row, col)->members.data(); *m != nullptr; ++m) n += fit_bme_bidir_source(*m);
  return std::max(fit_mux_hdr.io_per_col, n);
}

int fit_bme_mcell_count(int row, int section) {
  int n = 0;
  for (fit_cell* const* m = fit_bme_row_rec(row)->members.data(); *m != nullptr; ++m)
    n += (*m)->bme->section == section && !fit_bme_is_paired(*m) && !fit_bme_is_ram_cell(*m);
  return n;
}

int fit_bme_row_mux_precheck(int row, int section) {
  const int sections = fit_bme_chip.max_section;
  const char letter = w::row_letter(row);
  if (sections > 1) {
    const int count = fit_bme_gh_row_count(row, section, 0);
    const int hh = std::min(count, fit_bme_row_cell_lines() / 4);
    fit_vdebug("Row %c Section %d:  soft mc = %d,  HH count = %d+%d", letter, section, fit_bme_mcell_count(row, section),
               hh, count - hh);
    if (section != sections) return 1;
  }
  const int count = fit_bme_gh_row_count(row, 0, 1);
  fit_vdebug("Row %c:  soft mc = %d,  GH count = %d", letter, fit_bme_row_rec(row)->mcell_count, count);
  // Loom's count and limit hold the dedicated inputs' lines already.
  const int extra = fit_is_loom() ? 0 : fit_ddf.hdr.TotalDINum;
  // A Weave row's signals that need a full row line take its cell lines,
  // one a signal (those from other rows ride the through lines).
  const int limit = sections > 1 ? fit_bme_row_cell_lines() : fit_bme_row_input_lines();
  if (count <= limit + extra) return 1;
  fit_vdebug("Row %c:  Partition failed -- row has too many (%d/%d+%d) GH", letter, count, limit, extra);
  fit_bme_cap_row_for_lines(row, count - limit - extra);
  return 2;
}

int fit_bme_report_col_errors(const agp_diagnosis* d, int row, int to_debug, int in_recovery) {
  int count = 0;
  const char letter = w::row_letter(row);
  for (const w::resource_word& k : w::kReportedResources) {
    const int excess = d->*k.field;
    if (excess <= 0) continue;
    ++count;
    if (to_debug)
      fit_msg(FIT_D_COL_EXCESS, letter, excess, k.word);
    else
      fit_msg(FIT_E_COL_EXCESS, letter, excess, k.word);
  }
  if (fit_bme_row_cell_has_too_many_fanin(row, !in_recovery, 0)) ++count;
  if (count == 0 && !to_debug) fit_msg(FIT_E_COL_FAILED, letter);
  return count;
}

void fit_bme_generate_column_errors(int row) {
  bool reported = false;
  auto locate_around = [](fit_cell* c) {
    fit_locate_pin_assignment(c);
    for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f)
      if (w::is_periphery(*f) && (*f)->userpin != 0) fit_locate_pin_assignment(*f);
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
      if (w::is_periphery(*o) && (*o)->userpin != 0) fit_locate_pin_assignment(*o);
  };
  w::cells([&](fit_cell* c) {
    if (!c->bme->assign_error) return;
    locate_around(c);
    fit_cell* named = fit_find_non_null_name_cell(c);
    fit_msg(FIT_D_ASSIGN_FAILED, named != nullptr && named->name != nullptr ? named->name : "");
    reported = true;
  });
  w::cliques([&](fit_cell* q, int) {
    if (!q->bme->assign_error || q->members == nullptr || q->members[0] == nullptr) return;
    w::members(q, locate_around);
    fit_msg(FIT_D_ASSIGN_FAILED, q->members[0]->name != nullptr ? q->members[0]->name : "");
    reported = true;
  });
  if (!reported) fit_msg(FIT_E_COL_FAILED, w::row_letter(std::max(1, row)));
}

void fit_bme_print_row_statistics() {
  auto totals = [](const char* kind, const std::vector<int>& values) {
    long long total = 0;
    int positive = 0, largest = 0;
    for (int v : values)
      if (v > 0) {
        total += v;
        ++positive;
        largest = std::max(largest, v);
      }
    fit_vdebug("Total %s = %lld,  Average %s = %lld,  Maximum %s = %d", kind, total, kind,
               positive > 0 ? total / positive : 0, kind, largest);
  };
  const int rows = fit_bme_rows();
  if (fit_bme_chip.max_section > 1) {
    std::vector<int> hh;
    for (int r = 1; r <= rows; ++r) {
      const auto& s = fit_bme_row_rec(r)->section_gh_count;
      for (std::size_t k = 1; k < s.size(); ++k) hh.push_back(s[k]);
    }
    totals("HH", hh);
  }
  std::vector<int> gh;
  for (int r = 1; r <= rows; ++r) gh.push_back(fit_bme_row_rec(r)->gh_count);
  totals("GH", gh);
}

void fit_bme_get_col_assign(agp_instance* inst, int row, int section) {
  const int first = fit_bme_first_col_of_section(section);
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c)) return;
    agp_cell* a = c->bme->agp_col_cell;
    const fit_bme_cell& b = *c->bme;
    if (b.row != row || (b.section != section && fit_bme_chip.max_section > 1) || w::is_periphery(c) ||
        fit_bme_is_ram_cell(c)) {
      a->chip = inst->chips[0];
    } else if (b.col > 0 && fit_bme_section_of_col(b.col) == section) {
      const int chip = b.col - first + 1;
      a->chip = chip >= 1 && chip <= inst->nchips ? inst->chips[chip] : inst->chips[0];
      a->flags |= AGP_FIXED;
      if (b.user_col > 0) fit_bme_lock_lab(row, b.col);
    } else if (b.col > 0) {
      a->chip = inst->chips[0];
    }
  });
}

int fit_bme_partition_col(int row, int section, int pass, int recovery, int tpr_on) {
  const int n_chips = fit_bme_cols_per_section(section), first = fit_bme_first_col_of_section(section);
  const int max_mc = fit_bme_max_mc();
  int n = 0;
  w::cells([&](fit_cell* c) { n += !fit_bme_is_paired(c); });
  char name[64];
  if (fit_bme_chip.max_section > 1)
    std::snprintf(name, sizeof name, "LABs of Row %c Section %d", w::row_letter(row), section);
  else
    std::snprintf(name, sizeof name, "LABs of Row %c", w::row_letter(row));
  agp_instance* inst = agp_init(n, fit_bme_count_max_cliques(), n_chips, max_mc, 1, name);
  fit_bme_row_rec(row)->col_agp = inst;
  fit_bme_set_agp_options(3, inst, tpr_on);
  fit_bme_init_agp_cells(3, inst, tpr_on);
  fit_bme_agp_problem(inst, 'L', row);
  fit_bme_set_secondary_signals(3);
  fit_bme_set_ram_inputs(3);
  fit_bme_get_col_assign(inst, row, section);
  fit_bme_init_agp_col_cliques(inst);
  // Legal positions and chips as seen from this section; they live until the instance goes.
  std::vector<std::vector<int>> tables;
  w::cells([&](fit_cell* c) {
    mdp_AdvanceClock();
    if (fit_bme_is_paired(c) || c->bme->row != row || (fit_bme_chip.max_section > 1 && c->bme->section != section))
      return;
    agp_cell* a = c->bme->agp_col_cell;
    if (c->bme->legal_mcells != nullptr && !c->bme->mux_ignore_legal_mcells) {
      std::vector<int>& t = tables.emplace_back(static_cast<std::size_t>(n_chips) + 1, 0);
      for (int k = 1; k <= n_chips; ++k) t[static_cast<std::size_t>(k)] = fit_bme_legal_mcells_get(c, first + k - 1);
      a->legal_position = t.data();
    }
    if (c->bme->legal_cols != nullptr) {
      std::vector<int>& t = tables.emplace_back(static_cast<std::size_t>(n_chips) + 1, 0);
      for (int k = 1; k <= n_chips; ++k) t[static_cast<std::size_t>(k)] = c->bme->legal_cols[first + k - 1];
      a->legal_chip = t.data();
    }
  });
  for (int k = 1; k <= n_chips; ++k) {
    agp_slot_limits& l = inst->chips[k]->limits[1];
    l.hard_mcells = max_mc;
    l.mcells = max_mc;
    l.expanders = fit_ddf.hdr.MaxExp;
    l.inputs = fit_ddf.hdr.MaxLABIn;
    l.bidir_source = fit_bme_bidir_per_lab_limit(row, first + k - 1);
    l.oe_source = 0;
    l.cell_capacity = fit_is_weave() ? max_mc * 2 : max_mc;
    l.clock = fit_bme_lab_clocks();
    l.preset = 0;
    l.aload = fit_bme_lab_aloads();
    l.clear_aload = fit_bme_lab_clears() + fit_bme_lab_aloads();
    l.ce = 0;
    l.pterms = 500;
    l.exp_chain = max_mc / 4;
    l.ram_bits = 0;
    l.ram_input = 0;
  }
  if (fit_is_basalt() && fit_bme_chip.max_section <= 1) basalt_spread_column_lines(inst, row, n_chips, first);
  mdp_AdvanceClock();
  agp_final_init(inst, 0);
  int result = agp_assign_all_cells(inst, nullptr) != 0 ? 1 : 2;
  for (int k = 1; k <= inst->ncells; ++k) {
    const agp_cell* a = inst->cells[k];
    if (a->chip == nullptr) continue;
    fit_cell* c = Single_Cell_List[a->fitter_id];
    if (c->bme->row != row) continue;
    if (fit_bme_is_ram_cell(c)) {
      if (c->bme->col != fit_bme_columns() + 1) {
        fit_bme_unplace_cell(c, 0);
        fit_bme_place_cell(c, row, fit_bme_columns() + 1);
      }
      continue;
    }
    const int chip = a->chip->id;
    if (chip == 0 || w::is_periphery(c)) continue;
    const int col = first + chip - 1;
    if (c->bme->col == col) continue;
    if (fit_bme_col_rec(row, col)->mcell_count >= max_mc) continue;
    if (c->bme->col > 0) fit_bme_unplace_cell(c, 0);
    fit_bme_place_cell(c, row, col);
    if (c->bme->legal_cols != nullptr) fit_bme_lock_lab(row, col);
  }
  if (result == 1 && fit_bme_mend_chain_labs(row) != 1) {
    fit_vdebug("Row %c:  Partition failed -- a LAB takes chains from two LABs or gives them to two", w::row_letter(row));
    result = 2;
  }
  if (result == 1) result = fit_bme_row_mux_precheck(row, section);
  if (result != 1) {
    agp_diagnosis d{};
    agp_diagnose_chips(inst, &d);
    const int problems = fit_bme_report_col_errors(&d, row, 1, recovery);
    fit_bme_ignore_problem_legal_mcells();
    fit_bme_set_secondary_per_row(row);
    if (!recovery && !fit_bme_saved_kept && fit_bme_saved.state != 40 &&
        (fit_bme_saved.pass < pass || (fit_bme_saved.pass == pass && problems < fit_bme_saved.error_count))) {
      fit_save_cell_positions();
      fit_bme_saved.row = row;
      fit_bme_saved.pass = pass;
      fit_bme_saved.error_count = problems;
      fit_bme_saved.diagnosis = d;
      fit_bme_saved.row_done.assign(static_cast<std::size_t>(fit_bme_rows()) + 1, 0);
      for (int r = 1; r <= fit_bme_rows(); ++r)
        fit_bme_saved.row_done[static_cast<std::size_t>(r)] = fit_bme_row_rec(r)->cols_done;
      fit_bme_saved.row_done[static_cast<std::size_t>(row)] = 1;
    }
  }
  agp_cleanup(inst);
  fit_bme_row_rec(row)->col_agp = nullptr;
  w::forget_agp(3);
  return result;
}

int fit_bme_partition_all_cols(int* failed_row, int recovery, int tpr_on) {
  const int rows = fit_bme_rows();
  std::vector<int> order(static_cast<std::size_t>(rows) + 1, 0);
  const int previous = failed_row != nullptr ? *failed_row : 0;
  order[0] = previous >= 1 && previous <= rows ? previous : 0;
  for (int r = 1; r <= rows; ++r) order[static_cast<std::size_t>(r)] = r;
  if (order[0] != 0) order[static_cast<std::size_t>(order[0])] = 0;
  for (int r = 1; r <= rows; ++r) fit_bme_row_rec(r)->cols_done = 0;
  if (failed_row != nullptr) *failed_row = 0;
  fit_bme_place_user_col_cells();
  fit_bme_setup_legal_mcells_for_cells();
  int result = 1;
  if (!(recovery && fit_bme_saved.row > 0)) {
    int clique_row = 0;
    result = fit_bme_init_col_cliques(0, &clique_row);
    if (result != 1) {
      error_recoverable = 0;
      fit_vdebug("Failed at placing cliques into columns");
      if (failed_row != nullptr) *failed_row = clique_row;
    }
  }
  if (result == 1) {
    fit_bme_setup_legal_mcells_for_chains();
    fit_bme_check_legal_mcells();
  }
  int pass = 0;
  std::size_t at = 0;
  for (; at < order.size() && (result == 1 || recovery) && !fit_stop_and_gen_rpt; ++at) {
    const int row = order[at];
    if (row == 0) continue;
    if (recovery && row < static_cast<int>(fit_bme_saved.row_done.size()) &&
        fit_bme_saved.row_done[static_cast<std::size_t>(row)])
      continue;
    ++pass;
    int last = 1;
    for (int s = 1; s <= std::max(1, fit_bme_chip.max_section) && (result == 1 || recovery) && !fit_stop_and_gen_rpt;
         ++s) {
      if (fit_bme_row_rec(row)->mcell_count == 0) continue;
      mdp_AdvanceMeter(35 + row * 45 / std::max(1, rows));
      last = fit_bme_partition_col(row, s, pass, recovery, tpr_on);
      result = last;
      if (last != 1 && failed_row != nullptr) *failed_row = row;
    }
    if (last == 1) fit_bme_row_rec(row)->cols_done = 1;
  }
  if (at < order.size() && result == 1) result = 2;
  if (result == 1) fit_bme_print_row_statistics();
  return result;
}
