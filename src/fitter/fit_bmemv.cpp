// Repair moves of the routing phase: the engine's own count of the row-,
// half-row- and column-line drivers in use at every macrocell position, the
// interconnect legality of moving a cell to another LAB, the moves of cells
// the router could not serve (or of the cells crowding their LABs or holding
// the drivers they need) and the walk that frees row-line drivers for row
// input pins.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "fitter/fit_bme.h"
#include "fitter/fit_bme_mv.h"
#include "fitter/fit_bme_walk.h"
#include "fitter/fit_internal.h"
#include "mux/mux.h"

namespace {

int rows() { return fit_bme_rows(); }
int cols() { return fit_bme_columns(); }
int max_mc() { return fit_bme_max_mc(); }
int sections() { return fit_bme_chip.max_section; }
bool lab_in_chip(int row, int col) { return row >= 1 && row <= rows() && col >= 1 && col <= cols(); }

int row_of(const fit_cell* c) { return c->bme != nullptr ? c->bme->row : 0; }
int col_of(const fit_cell* c) { return c->bme != nullptr ? c->bme->col : 0; }
bool is_ram(const fit_cell* c) { return c->ram_rdf != 0; }
bool is_logic(const fit_cell* c) { return (c->rdfbits & RDFMC) != 0; }
bool is_pin_cell(const fit_cell* c) { return (c->rdfbits & FIT_RDF_PIN_CELL) != 0; }
bool has_fanout(const fit_cell* c) { return c->olist != nullptr && c->olist[0] != nullptr; }

// The macrocell index (0-based within its LAB) of the cell's pin; -1 without one.
int pin_mc(const fit_cell* c) { return c->pin > 0 ? fit_vp(c->pin).cell_index : -1; }

template <class F>
void each(fit_cell* const* list, F&& f) {
  for (fit_cell* const* p = list; p != nullptr && *p != nullptr; ++p) f(*p);
}

// Column-line groups a position can have: the largest group number the line
// numbering gives, plus one.
int gv_groups() {
  const int m = max_mc(), g = fit_bme_gv_lines_per_col();
  if (m <= 0 || g <= 0) return 4;
  const int groups = sections() == 1 ? (g + m - 1) / m : std::max(1, g / m);
  return std::max(4, groups);
}

// The driver counters of a LAB; a position outside the tables reads 0 and takes no booking.
std::int32_t* gh_at(int row, int col, int e) {
  if (!lab_in_chip(row, col)) return nullptr;
  auto& v = fit_bme_col_rec(row, col)->gh_drivers_used;
  return e >= 0 && e < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(e)] : nullptr;
}
std::int32_t* hh_at(int row, int col, int e) {
  if (!lab_in_chip(row, col)) return nullptr;
  auto& v = fit_bme_col_rec(row, col)->hh_drivers_used;
  return e >= 0 && e < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(e)] : nullptr;
}
std::int32_t* gv_at(int row, int col, int group, int e) {
  if (!lab_in_chip(row, col) || group < 0 || e < 0 || e >= max_mc()) return nullptr;
  auto& v = fit_bme_col_rec(row, col)->gv_drivers_used;
  const std::size_t i = static_cast<std::size_t>(group) * static_cast<std::size_t>(max_mc()) + static_cast<std::size_t>(e);
  return i < v.size() ? &v[i] : nullptr;
}
int read(const std::int32_t* p) { return p != nullptr ? *p : 0; }
void bump(std::int32_t* p, int by = 1) {
  if (p != nullptr) *p += by;
}

// The router's record of macrocell e of LAB (row, col), or null.
const mux_old_mcell* mcell_rec(int row, int col, int e) {
  const mux_maf_device_data* d = mux_get_maf_device_data_ptrs();
  if (d == nullptr || d->mcells == nullptr || !lab_in_chip(row, col) || e < 0 || e >= max_mc()) return nullptr;
  mux_old_mcell** lab = d->mcells[(row - 1) * cols() + (col - 1)];
  return lab != nullptr ? lab[e] : nullptr;
}
const mux_old_cell* router_cell_of(const fit_cell* c) { return static_cast<const mux_old_cell*>(c->router_cell); }
fit_cell* fitter_cell_of(const mux_old_cell* rc) { return rc != nullptr ? static_cast<fit_cell*>(rc->fitter_cell) : nullptr; }

// Row r is marked in a rows-fed table.
bool marked(const std::vector<int>& rows_fed, int r) {
  return r >= 0 && r < static_cast<int>(rows_fed.size()) && rows_fed[static_cast<std::size_t>(r)] != 0;
}

// A periphery cell on a row or a column I/O: exactly one of its row and column is -1.
bool on_io_periphery(const fit_cell* c) { return (row_of(c) == -1) != (col_of(c) == -1); }

// The LAB (row, col) named by a type-1 entry; false, after an internal error, when it lies outside the chip.
bool entry_lab(std::int32_t entry, int* row, int* col) {
  const int lab = static_cast<int>((static_cast<std::uint32_t>(entry) >> 16) & 0xffffu), c = cols();
  if (c <= 0 || lab < 2 || (lab - 2) / c + 1 > rows()) {
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "routing failure names a LAB outside the chip");
    return false;
  }
  *row = (lab - 2) / c + 1;
  *col = (lab - 2) % c + 1;
  return true;
}

}  // namespace

int fit_bme_entry_type(std::int32_t entry) { return static_cast<int>((static_cast<std::uint32_t>(entry) >> 8) & 0xffu); }
int fit_bme_entry_cause(std::int32_t entry) { return static_cast<int>(static_cast<std::uint32_t>(entry) & 0xffu); }
int fit_bme_entry_lab(std::int32_t entry, int* row, int* col) { return entry_lab(entry, row, col) ? 1 : 0; }

// ---- Driver tables ------------------------------------------------------------------------------------------
int fit_bme_fill_in_drivers_used(int value) {
  const auto m = static_cast<std::size_t>(std::max(0, max_mc()));
  const auto g = static_cast<std::size_t>(gv_groups());
  for (int r = 1; r <= rows(); ++r)
    for (int c = 1; c <= cols(); ++c) {
      fit_bme_col& lab = *fit_bme_col_rec(r, c);
      lab.gh_drivers_used.assign(m, 0);
      lab.hh_drivers_used.assign(m, 0);
      lab.gv_drivers_used.assign(m * g, 0);
    }
  for (int r = 1; r <= rows(); ++r)
    for (int c = 1; c <= cols(); ++c)
      for (int e = 0; e < max_mc(); ++e) {
        const mux_old_mcell* rec = mcell_rec(r, c, e);
        if (rec == nullptr) continue;
        for (const mux_old_gv* gv : rec->gv)
          if (gv != nullptr && gv->source != nullptr) bump(gv_at(r, c, fit_bme_map_gv_index(sections(), gv->index), e));
        const bool first = rec->row_lines[0] != nullptr && rec->row_lines[0]->source != nullptr;
        const bool second = rec->row_lines[1] != nullptr && rec->row_lines[1]->source != nullptr;
        if (sections() == 1) {
          if (first) bump(gh_at(r, c, e));
          continue;
        }
        if (first) {
          bump(hh_at(r, c, e));
          bump(hh_at(r, fit_bme_find_dual_hh_cell(c), e));
        }
        if (second) {
          bump(gh_at(r, c, e));
          bump(gh_at(r, fit_bme_find_dual_gh_cell(c), e));
        }
      }
  return value;
}

int fit_bme_check_gv_usage(int row, int col, int mcell, int* group) {
  if (col < 1 || col > cols()) return 0;
  int groups[4] = {};
  fit_bmf_find_gv_index(row, col, mcell, groups);
  for (int k : groups) {
    if (k == 0) continue;
    *group = k - 1;
    if (gv_at(row, col, k - 1, mcell) != nullptr && read(gv_at(row, col, k - 1, mcell)) == 0) return 1;
  }
  return 0;
}

void fit_bme_update_gv(int group, int col, int mcell) {
  if (col < 1 || col > cols()) return;
  const int line = fit_bme_umap_gv_index(mcell, sections(), group);
  std::vector<int> positions(static_cast<std::size_t>(std::max(0, max_mc())) + 1, 0);
  for (int r = 1; r <= rows(); ++r) {
    fit_bmf_gv_find_mcell(r, col, line, positions.data());
    for (const int p : positions) {
      if (p == 0) break;
      bump(gv_at(r, col, group, p - 1));
    }
  }
}

void fit_bme_free_gv(fit_cell* source, int mcell) {
  const int col = col_of(source);
  if (col < 1 || col > cols()) return;
  const mux_old_mcell* rec = mcell_rec(row_of(source), col, mcell);
  const mux_old_cell* rc = router_cell_of(source);
  if (rec == nullptr || rc == nullptr) return;
  for (int r = 1; r <= rows(); ++r)
    for (int k = 0; k < 4; ++k) {
      const mux_old_gv* gv = rec->gv[k];
      std::int32_t* counter = gv_at(r, col, k, mcell);
      if (gv != nullptr && gv->source == rc && read(counter) != 0) {
        bump(counter, -1);
        break;
      }
    }
}

int fit_bme_gv_not_use(const fit_cell* source, const fit_cell* cell) {
  int ok = 1;
  each(source->olist, [&](fit_cell* d) {
    if (row_of(d) != row_of(source) && d != cell) ok = 0;
  });
  return ok;
}

void fit_bme_update_gh(int kind, int row, int col, int mcell) {
  if (col < 1 || col > cols()) return;
  if (sections() == 1) {
    bump(gh_at(row, col, mcell));
  } else if (kind == 0 && read(hh_at(row, col, mcell)) == 0) {
    bump(hh_at(row, col, mcell));
    bump(hh_at(row, fit_bme_find_dual_hh_cell(col), mcell));
  } else {
    bump(gh_at(row, col, mcell));
    bump(gh_at(row, fit_bme_find_dual_gh_cell(col), mcell));
  }
}

void fit_bmf_check_gh_driver(const fit_cell* cell, int other_section, int row, int col, int mcell, int* kind, int* legal,
                             int uses_hh, int* uses_gh) {
  if (col < 1 || col > cols()) return;
  if (other_section == 1) {
    if (read(gh_at(row, col, mcell)) != 0)
      *legal = 0;
    else
      *kind = 1;
  } else if (uses_hh) {
    if (uses_gh != nullptr) *uses_gh = 1;
  } else if (read(gh_at(row, col, mcell)) != 0 && read(hh_at(row, col, mcell)) != 0) {
    *legal = 0;
  } else {
    *kind = read(hh_at(row_of(cell), col_of(cell), mcell)) != 0 ? 1 : 0;
  }
}

void fit_bmf_check_gh_use_same_row(const fit_cell* source, int* uses_gh, int* uses_hh) {
  const mux_old_mcell* m = mcell_rec(row_of(source), col_of(source), pin_mc(source));
  if (m == nullptr) return;
  for (const mux_old_row_line* line : m->row_lines)
    if (line != nullptr && line->source != nullptr && line->source == m->source) (line->section == -1 ? *uses_gh : *uses_hh) = 1;
}

void fit_bmf_check_gh_use_different_row(const fit_cell* source, int* uses_hh, int* check, int row) {
  const mux_old_cell* rc = router_cell_of(source);
  const mux_old_mcell* m = rc != nullptr ? rc->mcell : nullptr;
  if (m == nullptr || m->source == nullptr || row < 1 || row > MUX_OLD_MAX_ROWS) return;
  for (const mux_old_gv* gv : m->gv) {
    if (gv == nullptr || gv->source != m->source) continue;
    for (const mux_old_row_line* line : gv->row_lines[row - 1])
      if (line != nullptr && line->source == m->source) {
        if (line->section == -1)
          *check = 0;
        else
          *uses_hh = 1;
        return;
      }
  }
}

void fit_bme_local_inter_basis(const fit_cell* source, int new_row, int new_col, int cell_row, int cell_col, int* check,
                               int* uses_gv, int* uses_gh, int* uses_hh) {
  *check = 1;
  *uses_gv = *uses_gh = *uses_hh = 0;
  if (fit_bme_periph_source(source)) *check = 0;
  for (fit_cell* const* p = source->olist; p != nullptr && *p != nullptr && *check == 1; ++p) {
    const fit_cell* d = *p;
    if (is_ram(d)) continue;
    if (row_of(d) != row_of(source)) {
      *uses_gv = 1;
    } else if (col_of(d) != col_of(source)) {
      if (sections() == 1)
        *uses_gh = 1;
      else
        fit_bmf_check_gh_use_same_row(source, uses_gh, uses_hh);
    }
    if (row_of(d) != new_row) continue;
    if (sections() != 1) {
      if (col_of(d) >= 1 && col_of(d) <= cols() && fit_bme_section_of_col(col_of(d)) == fit_bme_section_of_col(new_col)) *check = 0;
      if (row_of(source) != row_of(d)) fit_bmf_check_gh_use_different_row(source, uses_hh, check, new_row);
    } else {
      const bool same_lab = row_of(source) == cell_row && col_of(source) == cell_col && row_of(d) == cell_row && col_of(d) == cell_col;
      if (!same_lab) *check = 0;
    }
  }
}

int fit_bme_local_inter_legal(fit_cell* cell, int book, int new_row, int new_col) {
  int legal = 1;
  each(cell->ilist, [&](fit_cell* s) {
    if (is_ram(s)) return;
    const int e = pin_mc(s), s_row = row_of(s), s_col = col_of(s);
    const int other_section = sections() == 1 ? 0 : fit_bmf_select_driver(s_col, new_col);
    int check = 0, uses_gv = 0, uses_gh = 0, uses_hh = 0, group = 0, kind = 0;
    fit_bme_local_inter_basis(s, new_row, new_col, row_of(cell), col_of(cell), &check, &uses_gv, &uses_gh, &uses_hh);
    if (check != 1) return;
    if (uses_gv == 0 && new_row != s_row && !fit_bme_check_gv_usage(s_row, s_col, e, &group)) legal = 0;
    if (uses_gh == 0 && new_row == s_row) {
      if (sections() != 1)
        fit_bmf_check_gh_driver(s, other_section, s_row, s_col, e, &kind, &legal, uses_hh, &uses_gh);
      else if (read(gh_at(s_row, s_col, e)) != 0)
        legal = 0;
    }
    if (!book || !legal) return;
    if (uses_gv == 0 && new_row != s_row)
      fit_bme_update_gv(group, s_col, e);
    else if (new_row == s_row && row_of(cell) != s_row && fit_bme_gv_not_use(s, cell))
      fit_bme_free_gv(s, e);
    if (new_row == s_row && uses_gh == 0) fit_bme_update_gh(kind, s_row, s_col, e);
  });
  return legal;
}

namespace {

// fit_bme_global_inter_legal with the cell's own legality in the LAB known.
int global_inter_legal(fit_cell* cell, int new_row, int new_col, int new_mcell,
                       const std::vector<int>& rows_fed, int book, bool cell_legal) {
  int legal = cell_legal ? 1 : 0;
  // Scratch kept between calls (the move search tries every LAB and macrocell).
  static std::vector<int> kinds;
  kinds.assign(static_cast<std::size_t>(rows()) + 1, 0);
  const int other_section = sections() == 1 ? 0 : fit_bmf_select_driver(col_of(cell), new_col);
  bool leaves = false;
  each(cell->olist, [&](fit_cell* d) {
    if ((d->rdfbits & (RDFOUT | FIT_RDF_IOREG)) && d->pin > 0 && fit_vp(d->pin).col != -1) legal = 0;
    if (row_of(d) != new_row) leaves = true;
  });
  auto fed = [&](int r) { return marked(rows_fed, r); };
  if (legal)
    for (int r = 1; r <= rows(); ++r) {
      if (!fed(r)) continue;
      if (sections() != 1)
        fit_bmf_check_gh_driver(cell, other_section, r, new_col, new_mcell, &kinds[static_cast<std::size_t>(r)], &legal, 0,
                                nullptr);
      else if (read(gh_at(r, new_col, new_mcell)) != 0)
        legal = 0;
    }
  int group = 0;
  if (legal && leaves && !fit_bme_check_gv_usage(new_row, new_col, new_mcell, &group)) legal = 0;
  if (legal && book) {
    if (leaves) fit_bme_update_gv(group, new_col, new_mcell);
    for (int r = 1; r <= rows(); ++r)
      if (fed(r)) fit_bme_update_gh(kinds[static_cast<std::size_t>(r)], r, new_col, new_mcell);
  }
  return legal;
}

}  // namespace

int fit_bme_global_inter_legal(fit_cell* cell, int new_row, int new_col, int new_mcell,
                               const std::vector<int>& rows_fed, int book) {
  return global_inter_legal(cell, new_row, new_col, new_mcell, rows_fed, book,
                            fit_bme_cell_would_be_legal(cell, new_row, new_col) != 0);
}

// ---- Illegal-cell moves ---------------------------------------------------------------------------------------
std::vector<int> fit_bme_set_rows_fed(const fit_cell* cell) {
  std::vector<int> table(static_cast<std::size_t>(std::max(0, rows())) + 1, 0);
  each(cell->olist, [&](fit_cell* d) {
    const int r = col_of(d) == -1 ? row_of(cell) : row_of(d);
    if (r > 0 && r <= rows()) table[static_cast<std::size_t>(r)] = 1;
  });
  return table;
}

void fit_bme_add_pia_count(const fit_cell* cell) {
  each(cell->ilist, [](const fit_cell* s) { fit_bme_add_to_buffer(s->bme != nullptr ? s->bme->cell_number : 0); });
}

void fit_bme_find_total_pia_count(int row, int col) { each(fit_bme_lab_cells(row, col), fit_bme_add_pia_count); }

int fit_bme_find_position(const fit_cell* cell, int row, int col, int prev) {
  if (cell != nullptr && cell->pin > 0) return pin_mc(cell);
  if (col < 1 || col > cols()) return prev;
  // Scratch kept between calls (the move search tries every LAB and macrocell).
  static std::vector<char> held;
  held.assign(static_cast<std::size_t>(std::max(0, max_mc())), 0);
  each(fit_bme_lab_cells(row, col), [&](fit_cell* m) {
    const int e = pin_mc(m);
    if (e >= 0 && e < max_mc()) held[static_cast<std::size_t>(e)] = 1;
  });
  for (int e = prev + 1; e < max_mc(); ++e)
    if (!held[static_cast<std::size_t>(e)]) return e;
  return prev;
}

namespace {

// The first empty macrocell after `prev` of a LAB the cell may take, -1 for none.
int next_empty_position(const fit_cell* cell, int row, int col, int prev) {
  for (int p = prev;;) {
    const int e = fit_bme_find_position(nullptr, row, col, p);
    if (e == p) return -1;
    if (row != row_of(cell) || !fit_bme_legal_mcells_exist(cell) || fit_bme_legal_mcells_get(cell, col) == e + 1) return e;
    p = e;
  }
}

}  // namespace

int fit_bme_empty_position_legal(fit_cell* cell, int row, int col, int prev) {
  if (col < 1 || col > cols() || !fit_bme_cell_would_be_legal(cell, row, col)) return -1;
  return next_empty_position(cell, row, col, prev);
}

int fit_bme_pre_processing(fit_cell* cell, int row, int col, const std::vector<int>& rows_fed, fit_bme_target* best) {
  if (col < 1 || col > cols() || !fit_bme_local_inter_legal(cell, 0, row, col)) return 0;
  // Whether the cell may sit in the LAB at all is asked once: nothing here
  // moves a cell, and the trial placement that answers it leaves the cell
  // at the end of its LAB's and row's member lists, where a second trial
  // would leave it too.
  if (!fit_bme_cell_would_be_legal(cell, row, col)) return 0;
  for (int p = next_empty_position(cell, row, col, -1); p != -1; p = next_empty_position(cell, row, col, p)) {
    if (!global_inter_legal(cell, row, col, p, rows_fed, 0, true)) continue;
    fit_bme_clear_buffer(0);
    fit_bme_find_total_pia_count(row, col);
    const int existing = fit_bme_count_buffer();
    fit_bme_add_pia_count(cell);
    const int total = fit_bme_count_buffer(), delta = total - existing;
    if (best->total == 0 || total < best->total || (total == best->total && delta < best->delta))
      *best = fit_bme_target{total, delta, row, col, p};
    return 1;
  }
  return 0;
}

int fit_bme_find_best_lab(fit_cell* cell, int* row, int* col, int* mcell, int cur_row, int cur_col,
                          const std::vector<int>& rows_fed) {
  fit_bme_target best{0, 0, -1, -1, -1};
  bool found = false;
  auto search_row = [&](int r) {
    for (int c = 1; c <= cols(); ++c)
      if (c != cur_col && fit_bme_pre_processing(cell, r, c, rows_fed, &best)) found = true;
  };
  search_row(cur_row);
  if (cell->bme->user_row <= 0)
    for (int r = 1; r <= rows() && !found; ++r)
      if (r != cur_row) search_row(r);
  *row = best.row;
  *col = best.col;
  *mcell = best.mcell;
  return found ? 1 : 0;
}

int fit_bme_move_illegal_cell(fit_cell* cell, const std::vector<int>& rows_fed, int as_source) {
  const bool clique_free = !fit_bme_walk::in_clique(cell) || (cell->clique->bme != nullptr && cell->clique->bme->col_split);
  if (cell->lender != nullptr || cell->borrower != nullptr || !clique_free || cell->userpin != 0 || cell->bme == nullptr ||
      cell->bme->user_col > 0 || is_ram(cell) || !is_logic(cell))
    return 0;
  bool io_neighbour = false;
  each(cell->ilist, [&](fit_cell* s) { io_neighbour = io_neighbour || on_io_periphery(s); });
  each(cell->olist, [&](fit_cell* d) { io_neighbour = io_neighbour || on_io_periphery(d); });
  if (io_neighbour) return 0;
  const int cur_row = row_of(cell), cur_col = col_of(cell);
  int r = -1, c = -1, m = -1;
  const int found = fit_bme_find_best_lab(cell, &r, &c, &m, cur_row, cur_col, rows_fed);
  if (!found || r < 0 || c < 0 || m < 0) return 0;
  fit_vdebug("Moving %s cell %s from %d_%c%d to lab %c%d", as_source ? "source" : "problem", cell->name, pin_mc(cell) + 1,
             fit_bme_walk::row_letter(cur_row), cur_col, fit_bme_walk::row_letter(r), c);
  fit_bme_local_inter_legal(cell, 1, r, c);
  fit_bme_global_inter_legal(cell, r, c, m, rows_fed, 1);
  fit_bme_unplace_cell(cell, 1);
  cell->pin = 0;
  fit_bme_place_cell(cell, r, c);
  return found;
}

int fit_bme_gh_gv_failure(const fit_cell* cell) {
  for (int i = 0; i < cell->bad_mux_lab_list_size; ++i) {
    const int cause = fit_bme_entry_cause(cell->bad_mux_lab_list[i]);
    if (cause == 3 || cause == 4) return 1;
  }
  return 0;
}

int fit_bme_pia_failure(const fit_cell* cell) {
  for (int i = 0; i < cell->bad_mux_lab_list_size; ++i)
    if (fit_bme_entry_cause(cell->bad_mux_lab_list[i]) == 5) return 1;
  return 0;
}

int fit_bme_sort_fanin(int row, int col, std::vector<fit_cell*>& cells) {
  std::vector<fit_cell*> members;
  each(fit_bme_lab_cells(row, col), [&](fit_cell* x) { members.push_back(x); });
  const std::size_t n = members.size(), slots = std::max<std::size_t>(n, static_cast<std::size_t>(std::max(0, max_mc())));
  std::vector<int> counts(slots, -1);
  cells.assign(slots, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    fit_bme_clear_buffer(0);
    for (std::size_t j = 0; j < n; ++j)
      if (j != i) fit_bme_add_pia_count(members[j]);
    counts[i] = fit_bme_count_buffer();
    cells[i] = members[i];
  }
  const int m = std::min(max_mc(), static_cast<int>(slots));
  for (int i = 0; i + 1 < m; ++i) {
    int top = i;
    for (int j = i + 1; j < m; ++j)
      if (counts[static_cast<std::size_t>(j)] > counts[static_cast<std::size_t>(top)]) top = j;
    std::swap(counts[static_cast<std::size_t>(i)], counts[static_cast<std::size_t>(top)]);
    std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(top)]);
  }
  return static_cast<int>(n);
}

std::vector<fit_cell*> fit_bme_find_conflicting_cells(const fit_cell* cell, int col, int mcell, const std::vector<int>& rows_fed) {
  std::vector<fit_cell*> list;
  auto fed = [&](int r) { return marked(rows_fed, r); };
  auto listed = [&](const fit_cell* x) { return std::find(list.begin(), list.end(), x) != list.end(); };
  for (int r = 1; r <= rows(); ++r)
    each(fit_bme_lab_cells(r, col), [&](fit_cell* m) {
      if (m->pin <= 0 || pin_mc(m) != mcell) return;
      for (fit_cell* const* p = m->olist; p != nullptr && *p != nullptr; ++p) {
        const fit_cell* d = *p;
        const int d_row = col_of(d) == -1 ? row_of(m) : row_of(d);
        if (fed(d_row) && (d_row != row_of(m) || col_of(d) != col_of(m) || fit_bme_periph_source(m))) {
          if (m != cell && !listed(m)) list.push_back(m);
          break;
        }
      }
    });
  if (row_of(cell) <= 0) return list;
  int groups[4] = {};
  fit_bmf_find_gv_index(row_of(cell), col, mcell, groups);
  std::vector<int> positions(static_cast<std::size_t>(std::max(0, max_mc())) + 1, 0);
  for (const int k : groups) {
    if (k == 0) continue;
    const int g = k - 1, line = fit_bme_umap_gv_index(mcell, sections(), g);
    if (g >= 4) continue;
    for (int r = 1; r <= rows(); ++r) {
      fit_bmf_gv_find_mcell(r, col, line, positions.data());
      for (const int p : positions) {
        if (p == 0) break;
        const mux_old_mcell* rec = mcell_rec(r, col, p - 1);
        const mux_old_gv* gv = rec != nullptr ? rec->gv[g] : nullptr;
        fit_cell* src = gv != nullptr ? fitter_cell_of(gv->source) : nullptr;
        if (src != nullptr && !listed(src)) list.push_back(src);
      }
    }
  }
  return list;
}

int fit_bme_conflicting_cells_exists(const std::vector<fit_cell*>& list, int count, const fit_cell* cell) {
  const auto n = std::min(list.size(), static_cast<std::size_t>(std::max(0, count)));
  return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), cell) != list.begin() + static_cast<std::ptrdiff_t>(n)
             ? 1
             : 0;
}

namespace {

// Moves every listed cell it can; whether the list was not empty and every one moved, and whether any did.
std::pair<bool, bool> move_all(const std::vector<fit_cell*>& list) {
  bool all = true, any = false;
  for (fit_cell* x : list) {
    const bool moved = fit_bme_move_illegal_cell(x, fit_bme_set_rows_fed(x), 0) != 0;
    all = all && moved;
    any = any || moved;
  }
  return {!list.empty() && all, any};
}

}  // namespace

int fit_bme_find_move_pia_illegal_cell(fit_cell* source) {
  bool moved_any = false, all_solved = true;
  std::vector<fit_cell*> cells;
  for (int i = 0; i < source->bad_mux_lab_list_size; ++i) {
    const std::int32_t entry = source->bad_mux_lab_list[i];
    int r = 0, c = 0;
    if (fit_bme_entry_type(entry) != 1 || !entry_lab(entry, &r, &c)) continue;
    fit_bme_sort_fanin(r, c, cells);
    bool moved = false;
    for (fit_cell* x : cells) {
      if (x == nullptr) continue;
      if (fit_bme_move_illegal_cell(x, fit_bme_set_rows_fed(x), 0)) {
        moved = true;
        fit_vdebug("PIA-blocked cell moved");
        break;
      }
    }
    moved_any = moved_any || moved;
    all_solved = all_solved && moved;
  }
  if (all_solved) source->bad_user_mux = 0;
  return moved_any ? 1 : 0;
}

int fit_bme_find_move_gh_gv_illegal_cell(fit_cell* cell) {
  if (fit_bme_move_illegal_cell(cell, fit_bme_set_rows_fed(cell), 1)) {
    cell->bad_user_mux = 0;
    return 1;
  }
  bool any = false;
  if (is_logic(cell)) {
    const int mcell = fit_bme_find_position(cell, row_of(cell), col_of(cell), -1);
    const auto [solved, moved] = move_all(fit_bme_find_conflicting_cells(cell, col_of(cell), mcell, fit_bme_set_rows_fed(cell)));
    if (solved) cell->bad_user_mux = 0;
    return moved ? 1 : 0;
  }
  if (!is_pin_cell(cell) || !(has_fanout(cell) || fit_bme_periph_source(cell)) || cell->pin <= 0) return 0;
  const ddf_vp& vp = fit_vp(cell->pin);
  if (vp.row == -1 && vp.col == -1) return 0;
  int* drivers = nullptr;
  mux_get_io_gh_drivers(cell->pin, &drivers);
  for (int* v = drivers; v != nullptr && *v != 0; ++v) {
    // The pin cell's own rows, rebuilt for every driver: the moves of the previous driver may have changed them.
    const ddf_vp& dv = fit_vp(*v);
    const auto [solved, moved] = move_all(fit_bme_find_conflicting_cells(cell, dv.cell_col + 1, dv.cell_index, fit_bme_set_rows_fed(cell)));
    any = any || moved;
    if (solved) {
      cell->bad_user_mux = 0;
      break;
    }
  }
  return any ? 1 : 0;
}

int fit_bme_find_move_illegal_cell(fit_cell* cell) {
  if (fit_bme_gh_gv_failure(cell) || !fit_bme_pia_failure(cell)) return fit_bme_find_move_gh_gv_illegal_cell(cell);
  return fit_bme_find_move_pia_illegal_cell(cell);
}

namespace {

// Loom: a row pin reaches another row only over its slot's through line,
// which every pin of that slot in the rows of its window drives, so a row
// reads at most one of those pins.  Pins the user fixed keep their slots:
// a reader that puts a second such pin into a row is moved to a row where
// its pin's line is free.

// Whether the pin cell is an input-carrying row pin with a pin of its own.
bool loom_row_input(const fit_cell* c) {
  return is_pin_cell(c) && has_fanout(c) && c->pin > 0 && fit_vp(c->pin).row >= 0;
}

// Whether row r (1-based) lies in the window of rows a row pin's slot line reaches.
bool in_pin_window(int pin, int r) {
  const int own = fit_vp(pin).row, lo = std::clamp(own - 1, 0, std::max(0, rows() - 4));
  return r - 1 >= lo && r - 1 < std::min(rows(), lo + 4);
}

// Whether logic in row r reads a row pin of the slot of `pin` other than `pin`
// whose window holds r; `skip` and `leaving` are left out as readers.
bool slot_taken_in_row(int pin, int r, const fit_cell* skip, const fit_cell* leaving = nullptr) {
  const ddf_vp& v = fit_vp(pin);
  bool taken = false;
  fit_bme_walk::cells([&](fit_cell* q) {
    if (taken || !loom_row_input(q) || q->pin == pin) return;
    const ddf_vp& w = fit_vp(q->pin);
    if (w.periph_index != v.periph_index || !in_pin_window(q->pin, r)) return;
    each(q->olist, [&](fit_cell* d) {
      taken = taken || (d != skip && d != leaving && !on_io_periphery(d) && row_of(d) == r);
    });
  });
  return taken;
}

// Whether every row pin the cell reads has its slot line free in row r,
// once `leaving` (if any) has left that row.
bool row_takes_inputs_of(const fit_cell* cell, int r, const fit_cell* leaving = nullptr) {
  bool ok = true;
  each(cell->ilist, [&](fit_cell* s) {
    if (ok && loom_row_input(s)) ok = in_pin_window(s->pin, r) && !slot_taken_in_row(s->pin, r, cell, leaving);
  });
  return ok;
}

// A logic cell the slot repair may take to another row: placed, alone (no
// chain, clique or pairing), with no place of the user's.  A cell that
// drives pins may go only where it still reaches them: where all are
// column pins of its own column, another row of that column (*column set
// to it); a row pin holds its driver in its row.  *column 0: any column.
bool slot_movable(const fit_cell* d, int* column) {
  *column = 0;
  if (d->bme == nullptr || d->bme->row <= 0 || d->bme->col <= 0 || !is_logic(d) || is_ram(d) ||
      fit_bme_is_paired(d) || d->lender != nullptr || d->borrower != nullptr || d->userpin != 0 ||
      d->bme->user_row > 0 || d->bme->user_col > 0 || fit_bme_walk::has_user_lab(d) || fit_bme_walk::in_clique(d))
    return false;
  bool ok = true;
  each(d->olist, [&](fit_cell* o) {
    if (!ok || !on_io_periphery(o)) return;
    const bool own_column_pin = o->bme != nullptr && o->bme->user_row == 0 && o->bme->user_col == col_of(d);
    if (own_column_pin)
      *column = col_of(d);
    else
      ok = false;
  });
  return ok;
}

// Exchanges the LABs of d and y where both LABs stay legal with the cells
// exchanged; else leaves both as they were, their macrocells included.
bool swap_if_legal(fit_cell* d, fit_cell* y) {
  const int rd = row_of(d), cd = col_of(d), ry = row_of(y), cy = col_of(y);
  if ((d->bme->legal_cols != nullptr && d->bme->legal_cols[cy] == 0) ||
      (y->bme->legal_cols != nullptr && y->bme->legal_cols[cd] == 0))
    return false;
  struct held {
    fit_cell* cell;
    int pin, mcell, mc;
    fit_cell *io_user, *mc_user;
  };
  auto hold = [](fit_cell* c) {
    const int pin = c->pin, mc = pin > 0 ? fit_vp(pin).mc : 0;
    return held{c, pin, c->mcell, mc, pin > 0 && io_used != nullptr ? io_used[pin] : nullptr,
                mc > 0 && mc_used != nullptr ? mc_used[mc] : nullptr};
  };
  const held saved[2] = {hold(d), hold(y)};
  // Both leave before either enters: a full LAB takes a cell only after
  // giving one up.
  auto exchange = [&](int d_row, int d_col, int y_row, int y_col) {
    fit_bme_unplace_cell(d, 1);
    fit_bme_unplace_cell(y, 1);
    fit_bme_place_cell(d, d_row, d_col);
    fit_bme_place_cell(y, y_row, y_col);
  };
  exchange(ry, cy, rd, cd);
  if (fit_bme_check_lab(ry, cy) == 0 && fit_bme_check_lab(rd, cd) == 0 && fit_bme_lab_would_be_legal(ry, cy, ry, cy) == 1 &&
      fit_bme_lab_would_be_legal(rd, cd, rd, cd) == 1)
    return true;
  exchange(rd, cd, ry, cy);
  for (const held& h : saved) {
    h.cell->pin = h.pin;
    h.cell->mcell = h.mcell;
    if (h.pin > 0 && io_used != nullptr) io_used[h.pin] = h.io_user;
    if (h.mc > 0 && mc_used != nullptr) mc_used[h.mc] = h.mc_user;
  }
  return false;
}

// Moves a reader of the pin out of row `row` into a LAB of a row that can
// bring in all of its row pins; whether it moved.  A full part has room
// only where the placement left it, and the rows a slot is free in are
// often full: a reader that drives no pin then changes places with a cell
// of another row that drives none either, where each row can bring in the
// row pins of the cell it gets once the other has left (the cell it takes
// the place of may be that row's one reader of the other pin of the
// slot).  A pin's driver only moves into room: an exchange would also
// take another cell's lines to the row the driver's path to its pin runs
// through.
bool move_reader_off_slot(fit_cell* d, int row) {
  int keep_col = 0;
  if (row_of(d) != row || !slot_movable(d, &keep_col)) return false;
  for (int r = 1; r <= rows(); ++r) {
    if (r == row || !row_takes_inputs_of(d, r)) continue;
    for (int c = 1; c <= cols(); ++c) {
      if ((keep_col != 0 && c != keep_col) || fit_bme_empty_position_legal(d, r, c, -1) < 0) continue;
      fit_vdebug("Moving %s from row %c to lab %c%d: its row pin's slot line is taken", d->name,
                 fit_bme_walk::row_letter(row), fit_bme_walk::row_letter(r), c);
      fit_bme_unplace_cell(d, 1);
      d->pin = 0;
      fit_bme_place_cell(d, r, c);
      return true;
    }
  }
  if (keep_col != 0) return false;
  const int from_col = col_of(d);
  for (int r = 1; r <= rows(); ++r) {
    if (r == row) continue;
    for (int c = 1; c <= cols(); ++c) {
      const std::vector<fit_cell*> there(fit_bme_col_rec(r, c)->members.cells);
      for (fit_cell* y : there) {
        if (y == nullptr) break;
        int y_col = 0;
        if (!slot_movable(y, &y_col) || y_col != 0 || !row_takes_inputs_of(d, r, y) || !row_takes_inputs_of(y, row, d) ||
            !swap_if_legal(d, y))
          continue;
        fit_vdebug("Exchanging %s of lab %c%d with %s of lab %c%d: its row pin's slot line is taken", d->name,
                   fit_bme_walk::row_letter(row), from_col, y->name, fit_bme_walk::row_letter(r), c);
        return true;
      }
    }
  }
  return false;
}

// For a row pin the router could not bring into a LAB for want of row
// lines: when another pin of its slot is read in that row, moves the
// pin's readers there (else the other pin's) to rows whose line is free.
bool free_slot_lines(fit_cell* pin_cell) {
  if (!fit_is_loom() || !loom_row_input(pin_cell) || pin_cell->userpin == 0) return false;
  bool moved = false;
  for (int i = 0; i < pin_cell->bad_mux_lab_list_size; ++i) {
    const std::int32_t entry = pin_cell->bad_mux_lab_list[i];
    int r = 0, c = 0;
    if (fit_bme_entry_type(entry) != 1 || fit_bme_entry_cause(entry) != 4 || !entry_lab(entry, &r, &c)) continue;
    if (!slot_taken_in_row(pin_cell->pin, r, nullptr)) continue;
    bool here = false;
    each(pin_cell->olist, [&](fit_cell* d) { here = move_reader_off_slot(d, r) || here; });
    if (!here) {
      const ddf_vp& v = fit_vp(pin_cell->pin);
      fit_bme_walk::cells([&](fit_cell* q) {
        if (here || !loom_row_input(q) || q == pin_cell || fit_vp(q->pin).periph_index != v.periph_index) return;
        each(q->olist, [&](fit_cell* d) { here = move_reader_off_slot(d, r) || here; });
      });
    }
    moved = moved || here;
  }
  return moved;
}

}  // namespace

int fit_bme_mv_illegal_cells() {
  fit_bme_fill_in_drivers_used(0);
  bool moved = false;
  fit_bme_walk::cells([&](fit_cell* c) {
    if (c->bad_user_mux && c->bme != nullptr) moved = free_slot_lines(c) || moved;
  });
  fit_bme_walk::cells([&](fit_cell* c) {
    if (!is_ram(c) && c->bad_user_mux && c->bme != nullptr) moved = fit_bme_find_move_illegal_cell(c) != 0 || moved;
  });
  fit_bme_row_pins_by_driver index;
  for (int r = 1; r <= rows(); ++r) moved = fit_bme_mv_blocking_hinputs(r, &index) != 0 || moved;
  return moved ? 1 : 0;
}

// ---- Blocking cells of row input pins ----------------------------------------------------------------------
fit_cell* fit_bme_illegal_input_in_row(int row) {
  fit_cell* found = nullptr;
  fit_bme_walk::cells([&](fit_cell* c) {
    if (found == nullptr && is_pin_cell(c) && (has_fanout(c) || fit_bme_periph_source(c)) && c->bad_user_mux && c->pin > 0 &&
        fit_vp(c->pin).row + 1 == row)
      found = c;
  });
  return found;
}

fit_cell* fit_bme_cell_using_position(int vpin) {
  if (vpin <= 0) return nullptr;
  const ddf_vp& v = fit_vp(vpin);
  const mux_old_mcell* m = mcell_rec(v.cell_row + 1, v.cell_col + 1, v.cell_index);
  const mux_old_row_line* line = m != nullptr ? m->row_lines[0] : nullptr;
  fit_cell* c = line != nullptr ? fitter_cell_of(line->source) : nullptr;
  return c != nullptr && c->pin > 0 ? c : nullptr;
}

fit_cell* fit_bme_cell_at_location(int vpin) {
  fit_cell* found = nullptr;
  fit_bme_walk::cells([&](fit_cell* c) {
    if (found == nullptr && vpin > 0 && c->pin == vpin && !fit_bme_is_paired(c)) found = c;
  });
  return found;
}

namespace {

std::vector<int> drivers_of(int pin) {
  std::vector<int> out;
  int* list = nullptr;
  if (pin > 0) mux_get_io_gh_drivers(pin, &list);
  for (int* v = list; v != nullptr && *v != 0; ++v) out.push_back(*v);
  return out;
}

}  // namespace

const std::vector<int>& fit_bme_row_pins_by_driver::pins_of(int driver) {
  if (!built) {
    built = true;
    for (int q = 1; q <= fit_ddf.hdr.VPNum; ++q) {
      const ddf_vp& v = fit_vp(q);
      if (v.row == -1 || !(v.mask & 4u)) continue;
      std::vector<int> list = drivers_of(q);
      if (list.size() < 2) continue;
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
      // A pin whose list holds one distinct driver twice has no other driver.
      if (list.size() < 2) continue;
      for (const int d : list) by_driver[d].push_back(q);
    }
  }
  static const std::vector<int> kNone;
  const auto it = by_driver.find(driver);
  return it != by_driver.end() ? it->second : kNone;
}

int fit_bme_next_horizontal_vpin(int pin, int driver, fit_bme_row_pins_by_driver* index) {
  if (pin <= 0) return 0;
  const int row = fit_vp(pin).row;
  fit_bme_row_pins_by_driver local;
  for (const int q : (index != nullptr ? index : &local)->pins_of(driver))
    if (q != pin && fit_vp(q).row == row) return q;
  return 0;
}

int fit_bme_next_mc_vpin(int pin, int driver) {
  for (const int v : drivers_of(pin))
    if (v != driver) return v;
  return 0;
}

int fit_bme_move_blocking_cell(fit_cell* cell, int /*driver*/) {
  if (is_ram(cell)) return 0;
  if (is_logic(cell)) return fit_bme_move_illegal_cell(cell, fit_bme_set_rows_fed(cell), 0);
  if (cell->pin <= 0 || fit_vp(cell->pin).col == -1) fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
  return 0;
}

int fit_bme_mv_blocking_hinputs(int row, fit_bme_row_pins_by_driver* index) {
  fit_cell* victim = fit_bme_illegal_input_in_row(row);
  if (victim == nullptr) return 0;
  const int start = victim->pin;
  int pin = start, result = 0;
  const std::vector<int> first = drivers_of(pin);
  int driver = first.empty() ? 0 : first.front();
  fit_cell* blocker = nullptr;
  bool wrapped = false;
  // Each (pin, driver) pair is handled once, apart from the start pin's last visit
  // after the walk came back to it: pins may circle without coming back to the start.
  std::set<std::pair<int, int>> seen;
  do {
    if (!(wrapped && pin == start) && !seen.insert({pin, driver}).second) break;
    fit_cell* at_driver = fit_bme_cell_using_position(driver);
    fit_cell* at_pin = fit_bme_cell_at_location(pin);
    if (at_pin != nullptr && at_pin != at_driver && at_pin->bad_user_mux && blocker != nullptr) {
      if (fit_bme_move_blocking_cell(blocker, driver)) {
        result = 1;
        at_pin->bad_user_mux = 0;
        blocker = victim = nullptr;
      }
    }
    if (at_pin != nullptr && at_pin != at_driver && at_pin->bad_user_mux) victim = at_pin;
    if (at_driver == nullptr) {
      blocker = victim = nullptr;
    } else if (at_driver->pin > 0 && fit_vp(at_driver->pin).row != -1 && is_pin_cell(at_driver)) {
      if (at_driver->bad_user_mux) {
        if (blocker != nullptr && fit_bme_move_blocking_cell(blocker, driver)) {
          result = 1;
          at_driver->bad_user_mux = 0;
          victim = nullptr;
        }
        blocker = nullptr;
        if (at_driver->bad_user_mux) victim = at_driver;
      }
    } else if (victim != nullptr) {
      if (fit_bme_move_blocking_cell(at_driver, driver)) {
        result = 1;
        victim->bad_user_mux = 0;
        blocker = victim = nullptr;
      }
    } else {
      blocker = at_driver;
    }
    pin = fit_bme_next_horizontal_vpin(pin, driver, index);
    if (pin != 0) driver = fit_bme_next_mc_vpin(pin, driver);
    if (pin == start) wrapped = true;
  } while (pin != 0 && (!wrapped || pin == start));
  return result;
}
