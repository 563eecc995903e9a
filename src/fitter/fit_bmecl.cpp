// Before the LABs of each row are partitioned: the legal macrocell tables of
// single cells and of carry-chain members, with the check that each still
// has somewhere to go; then the cliques that must share a LAB are put there
// (cells next to pins with a fixed column, cliques that fit one LAB, carry
// chains laid over consecutive positions of several LABs, bidirectional
// cliques), retried with a smaller spread-out weight when they do not fit.

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "fitter/fit_bme_walk.h"
#include "mux/mux.h"

namespace w = fit_bme_walk;

int fit_clique_spread_out_metric = 1000, fit_min_multi_lab_chain_length = 0, fit_ignore_chain_output_assign = 0;

namespace {

bool binds_col(const fit_cell* q) { return q->bme != nullptr && !q->bme->col_split; }
bool table_in_force(const fit_cell* c) {
  return fit_bme_legal_mcells_exist(c) && !fit_bme_legal_mcells_all_zero(c) && !c->bme->mux_ignore_legal_mcells;
}
bool is_mc_position(int v) { return v > 0 && v <= fit_ddf.hdr.VPNum && (fit_vp(v).mask & 0x10u) != 0; }
int lab_count(int row, int col) { return fit_bme_col_rec(row, col)->mcell_count; }

// The peripheral classes a macrocell reaches (the router's destination
// bits: clock 0x4, clear 0x8, output enable 0x10).
constexpr int kPeriphClass[] = {0x10, 0x4, 0x8};  // by fit_bme_periph_kind: OE, clock, clear

// The classes of the peripheral signals a cell drives.
int periph_classes(const fit_cell* c) {
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  int classes = 0;
  for (int kind : {FIT_BME_PERIPH_OE, FIT_BME_PERIPH_CLK, FIT_BME_PERIPH_CLR})
    for (int i = 0; i < p.count[kind]; ++i)
      if (p.source[kind][i] == c) classes |= kPeriphClass[kind];
  return classes;
}

// On Basalt a peripheral signal is fed by the row line of one macrocell
// (data/devices/README.md: the n-th signal by a last line of row n mod R,
// counting down), all of them in the last LAB of the row: the periphery
// sources of a row without a pin of their own are dealt the macrocells of
// their row that reach their peripheral classes, one each, so that the
// LABs' partition puts them there.  A source left without one keeps the
// last macrocell of every LAB.
class BasaltPeripheryPositions {
 public:
  BasaltPeripheryPositions() {
    for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
      const ddf_vp& p = fit_vp(v);
      if ((p.mask & 0x10u) && p.cell_row >= 0 && p.cell_col >= 0)
        feeders_[p.cell_row + 1].push_back({p.cell_col + 1, p.cell_index + 1, mux_mcell_feeds_periphery(v) & 0x3C});
    }
  }
  // The LAB column and macrocell of the cell's feeder; false when none is left.
  bool deal(const fit_cell* c, int* col, int* mc) {
    const int classes = periph_classes(c);
    for (Feeder& f : feeders_[c->bme->row])
      if (!f.taken && classes != 0 && (f.classes & classes) == classes) {
        f.taken = true;
        *col = f.col;
        *mc = f.mc;
        return true;
      }
    return false;
  }

 private:
  struct Feeder {
    int col, mc, classes;
    bool taken = false;
  };
  std::map<int, std::vector<Feeder>> feeders_;  // by row, in LAB and macrocell order
};

// Loom: a column pin is reached only over its column lines, and each of
// those is driven by one macrocell position of a LAB of the column (the
// same position in every row).  The driver of a pin the user fixed to a
// column must take that position of its LAB; without it in the table the
// LAB partition may give the position to another cell that needs it (the
// driver of a row pin of the same slot), and the router then finds no path
// from the driver to its pin.  The macrocell (1-based) of LAB (row, col)
// whose output reaches the pin, from the router's interconnect; 0 where
// none or more than one does.
int position_reaching_pin(int pin, int row, int col) {
  int found = 0;
  for (const int v : mux_mcells_reaching_io(pin)) {
    const ddf_vp& p = fit_vp(v);
    if (p.cell_row + 1 != row || p.cell_col + 1 != col) continue;
    if (found != 0 && found != p.cell_index + 1) return 0;
    found = p.cell_index + 1;
  }
  return found;
}

// Narrows the legal macrocell table of a cell that drives column pins the
// user fixed to the one position of its LAB that reaches them.  A cell
// whose pins want different positions, or whose row-pin table does not
// hold the position, keeps its table as it was: no single position serves
// it, and the router reports what it cannot reach.
void bind_to_column_pins(fit_cell* c) {
  if (!fit_is_loom() || c->bme->row <= 0 || c->userpin != 0) return;
  int col = 0, mc = 0;
  bool ok = true;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr && ok; ++o) {
    const int pin = (*o)->userpin;
    if (pin <= 0 || pin > fit_ddf.hdr.VPNum || !(fit_vp(pin).mask & 0x1u) || fit_vp(pin).row != -1 ||
        fit_vp(pin).col < 0)
      continue;
    const int pin_col = fit_vp(pin).col + 1, pin_mc = position_reaching_pin(pin, c->bme->row, pin_col);
    ok = pin_mc != 0 && (col == 0 || (col == pin_col && mc == pin_mc));
    col = pin_col;
    mc = pin_mc;
  }
  if (!ok || col == 0) return;
  if (fit_bme_legal_mcells_exist(c) && !fit_bme_legal_mcells_all_zero(c) && fit_bme_legal_mcells_get(c, col) != mc)
    return;
  fit_bme_legal_mcells_init(c);
  fit_bme_legal_mcells_clear(c);
  fit_bme_legal_mcells_set(c, col, mc);
}

}  // namespace

int fit_bme_may_ignore_legal_mcells() { return fit_mask_any(0x1000000u | 0x4000000u | 0x20000000u) ? 1 : 0; }

// ---- Legal macrocells -----------------------------------------------------------------------------------------------
void fit_bme_setup_legal_mcells_for_cells() {
  const int cols = fit_bme_columns();
  std::unique_ptr<BasaltPeripheryPositions> basalt;
  if (fit_is_basalt()) basalt = std::make_unique<BasaltPeripheryPositions>();
  w::cells([&](fit_cell* c) {
    if (c->bme == nullptr) return;
    if (fit_bme_legal_mcells_exist(c)) fit_bme_legal_mcells_clear(c);
    if ((c->rdfbits & RDFMC) == 0 && c->carry_partner == nullptr) return;
    auto fill = [&](int mc) {
      fit_bme_legal_mcells_init(c);
      fit_bme_legal_mcells_clear(c);
      for (int col = 1; col <= cols; ++col) fit_bme_legal_mcells_set(c, col, mc);
    };
    if (c->userpin != 0) {
      const ddf_vp& v = fit_vp(c->userpin);
      if (c->bme->col != v.cell_col + 1 && c->bme->col > 0)
        fit_internal(FIT_I_ASSERT_CELL, "cell->bme->col == vp->col + 1", __LINE__, fit_source_name(__FILE__), c->name);
      fill(v.cell_index + 1);
    } else if ((c->rdfbits & RDFMC) != 0 && fit_bme_periph_source(c)) {
      int col = 0, mc = 0;
      if (basalt != nullptr && c->bme->row > 0 && basalt->deal(c, &col, &mc)) {
        fit_bme_legal_mcells_init(c);
        fit_bme_legal_mcells_clear(c);
        fit_bme_legal_mcells_set(c, col, mc);
      } else {
        fill(fit_is_basalt() ? 16 : 1);
      }
    } else if (c->bme->legal_vpins != nullptr) {
      // The router lists the macrocells that reach the cell's row pin
      // from the list's first slot on, one a column at most, 0 after the
      // last; each column listed gets its macrocell's position.
      fit_bme_legal_mcells_init(c);
      fit_bme_legal_mcells_clear(c);
      for (int k = 0; k < cols; ++k) {
        const int vpin = c->bme->legal_vpins[k];
        if (vpin <= 0) continue;
        const ddf_vp& v = fit_vp(vpin);
        if (v.cell_row + 1 == c->bme->row && v.cell_col + 1 >= 1 && v.cell_col + 1 <= cols)
          fit_bme_legal_mcells_set(c, v.cell_col + 1, v.cell_index + 1);
      }
    }
    if ((c->rdfbits & RDFMC) != 0 && !fit_bme_periph_source(c)) bind_to_column_pins(c);
  });
}

void fit_bme_setup_legal_mcells_for_chains() {
  const int cols = fit_bme_columns(), max_mc = fit_bme_max_mc();
  const bool may_ignore = fit_bme_may_ignore_legal_mcells() != 0;
  w::cells([&](fit_cell* head) {
    if (!fit_bme_is_chain_head(head)) return;
    int base = 0, offset = 0;
    fit_cell* anchor = nullptr;
    for (fit_cell* m = head; m != nullptr; m = m->borrower, --offset) {
      if (m->userpin != 0) {
        base = fit_vp(m->userpin).cell_index + 1;
        anchor = m;
        break;
      }
      if (m->bme->col > 0 && m->borrower != nullptr && m->borrower->bme->col > 0 &&
          m->borrower->bme->col != m->bme->col) {
        base = max_mc;
        anchor = m;
        break;
      }
    }
    if (base == 0) {
      offset = 0;
      anchor = nullptr;
      for (fit_cell* m = head; m != nullptr; m = m->borrower, --offset)
        if (fit_bme_legal_mcells_exist(m) && !fit_bme_legal_mcells_all_zero(m)) {
          anchor = m;
          break;
        }
      if (anchor == nullptr) return;
    }
    for (fit_cell* m = head; m != nullptr; m = m->borrower, ++offset) {
      // A user's pin keeps its own position; the anchor whose borrower sits
      // in the next LAB takes the LAB's last cell in every column, like the
      // members around it, so that no member of the chain is left for the
      // router to pin in the column it happens to stand in.
      if (m->userpin != 0 || (m == anchor && base == 0)) continue;
      const bool fresh = !fit_bme_periph_source(m) &&
                         (may_ignore || !fit_bme_legal_mcells_exist(m) || fit_bme_legal_mcells_all_zero(m));
      if (fresh) {
        fit_bme_legal_mcells_init(m);
        fit_bme_legal_mcells_clear(m);
      } else if (!fit_bme_legal_mcells_exist(m)) {
        continue;
      }
      for (int c = 1; c <= cols; ++c) {
        long long pos;
        if (base != 0) {
          const long long span = static_cast<long long>(cols) * max_mc;
          pos = ((base + offset - 1 + span) % max_mc + max_mc) % max_mc + 1;
        } else {
          const int a = fit_bme_legal_mcells_get(anchor, c);
          pos = a + offset;
          if (a == 0 || pos < 0 || pos > max_mc) pos = 0;
        }
        if (fresh)
          fit_bme_legal_mcells_set(m, c, static_cast<int>(pos));
        else if (pos != fit_bme_legal_mcells_get(m, c))
          fit_bme_legal_mcells_set(m, c, 0);
      }
    }
  });
}

void fit_bme_check_legal_mcells() {
  const bool may_ignore = fit_bme_may_ignore_legal_mcells() != 0;
  const int cols = fit_bme_columns();
  w::cells([&](fit_cell* c) {
    if (c->bme == nullptr || c->bme->mux_ignore_legal_mcells || !fit_bme_legal_mcells_exist(c) ||
        !fit_bme_legal_mcells_all_zero(c))
      return;
    fit_vdebug("Can't place cell '%s' in any LABs of row '%c' -- its legal mcells are all zero", c->name,
               w::row_letter(c->bme->row));
    if (may_ignore) {
      fit_vdebug("Ignored legal mcells for cell '%s'", c->name);
      c->bme->mux_ignore_legal_mcells = 1;
    }
  });
  w::cells([&](fit_cell* head) {
    if (!fit_bme_is_chain_head(head)) return;
    bool found = false;
    for (int col = 1; col <= cols && !found; ++col) {
      bool ok = true;
      for (fit_cell* m = head; m != nullptr && ok; m = m->borrower)
        if (fit_bme_legal_mcells_exist(m) && !m->bme->mux_ignore_legal_mcells && fit_bme_legal_mcells_get(m, col) == 0)
          ok = false;
      found = ok;
    }
    if (found) return;
    fit_vdebug("Can't place chain starting at cell '%s' in row '%c' because of legal mcells conflict", head->name,
               w::row_letter(head->bme->row));
    if (may_ignore) {
      fit_vdebug("Ignore legal mcells for chain starting at cell '%s'", head->name);
      for (fit_cell* m = head; m != nullptr; m = m->borrower) m->bme->mux_ignore_legal_mcells = 1;
    }
  });
}

void fit_bme_ignore_problem_legal_mcells() {
  if (!fit_bme_may_ignore_legal_mcells() || fit_agp_elist == nullptr) return;
  for (fit_error* e = fit_agp_elist->first; e != nullptr; e = e->next)
    if (e->id == AGP_ERR_MC_POSITION && e->cell != nullptr && e->cell->bme != nullptr)
      e->cell->bme->mux_ignore_legal_mcells = 1;
}

// ---- Cells next to pins with a fixed column ------------------------------------------------------------------------
int fit_bme_find_row_and_place_cell(fit_cell* cell, int col_a, int col_b) {
  if (cell->lender != nullptr || cell->borrower != nullptr || w::in_clique(cell)) return 1;
  const bool weave = fit_is_weave();
  if (!weave)
    for (fit_cell** f = cell->ilist; f != nullptr && *f != nullptr; ++f)
      if (((*f)->rdfbits & RDFINP) != 0 && (*f)->bme != nullptr && (*f)->bme->user_row > 0) return 0;
  for (int r = 1; r <= fit_bme_rows(); ++r)
    for (int col : {col_a, col_b}) {
      if (!fit_bme_cell_would_be_legal(cell, r, col)) continue;
      fit_bme_unplace_cell(cell, 1);
      fit_bme_place_cell(cell, r, col);
      if (cell->bme->legal_cols == nullptr) fit_bme_lock_lab(r, col);
      return 1;
    }
  return 0;
}

int fit_bme_assign_cells_col() {
  int result = 1;
  const bool weave = fit_is_weave();
  const int max_mc = fit_bme_max_mc();
  w::cells([&](fit_cell* c) {
    mdp_AdvanceClock();
    if (c->bme == nullptr || fit_bme_is_ram_cell(c) || (fit_bme_is_paired(c) && c->packed_dual != nullptr)) return;
    if (w::is_periphery(c)) return;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      fit_cell* pin = *o;
      if (!w::is_periphery(pin) || pin->bme == nullptr || pin->bme->user_col <= 0) continue;
      // A column pin takes its signal from a column line of its own column,
      // which only the macrocells of that column drive: its driver goes
      // there on every family (on Weave too, whose partner columns share
      // row lines but no column line).
      const int col = pin->bme->user_col;
      const int row = c->bme->row;
      if (c->bme->col == 0) c->mark = 1;
      if (!weave && c->bme->col > 0 && c->bme->col != col) {
        w::add_error(1002, c, pin);
        result = 3;
        continue;
      }
      if (col <= fit_bme_columns() && c->bme->col == 0 && row > 0 && lab_count(row, col) < max_mc) {
        fit_bme_place_cell(c, row, col);
        if (fit_bme_check_lab(row, col) != 0)
          fit_bme_unplace_cell(c, 0);
        else if (c->bme->legal_cols == nullptr)
          fit_bme_lock_lab(row, col);
      }
      if (c->bme->col == 0 && !fit_bme_find_row_and_place_cell(c, col, col)) {
        w::add_error(1003, c, pin);
        if (result == 1) result = 2;
      }
    }
  });
  return result;
}

// ---- One LAB for a clique -------------------------------------------------------------------------------------------
int fit_bme_clique_legal_in_col(fit_cell* const* members) {
  if (members == nullptr || members[0] == nullptr) return 0;
  const int row = members[0]->bme->row;
  if (row <= 0) {
    fit_internal(FIT_I_ASSERT, "row > 0", __LINE__, fit_source_name(__FILE__));
    return 0;
  }
  const int max_mc = fit_bme_max_mc();
  long long sum = 0;
  int section = 0, col = 0;
  bool user_col = false, all_chained = true;
  fit_cell* head = nullptr;
  for (fit_cell* const* p = members; *p != nullptr; ++p) {
    const fit_cell* m = *p;
    sum += fit_bme_mc_demand(m);
    if (m->bme->section > 0) section = m->bme->section;
    if (m->bme->user_col > 0) user_col = true;
    if (m->lender == nullptr && m->borrower == nullptr) all_chained = false;
    if (fit_bme_is_chain_head(m)) head = *p;
    if (m->bme->col > 0) {
      if (col != 0 && col != m->bme->col) return 0;
      col = m->bme->col;
    }
  }
  if (section == 0) section = 1;
  if (sum > max_mc || (all_chained && sum >= fit_min_multi_lab_chain_length)) return 0;
  if (all_chained && !user_col && head != nullptr) {
    int i = 1;
    for (const fit_cell* m = head; m != nullptr; m = m->borrower, ++i)
      if (fit_bme_legal_mcells_exist(m) && !fit_bme_legal_mcells_all_zero(m) && fit_bme_legal_mcells_all_identical(m)) {
        int mc = 0;
        for (int c = 1; c <= fit_bme_columns() && mc == 0; ++c) mc = fit_bme_legal_mcells_get(m, c);
        if (mc < i || mc > max_mc + i - sum) return 0;
      }
  }
  if (col == 0) {
    int best = 1000;
    for (int c = fit_bme_first_col_of_section(section); c <= fit_bme_last_col_of_section(section); ++c)
      if (lab_count(row, c) < best) {
        best = lab_count(row, c);
        col = c;
      }
  }
  // One spare position at each end of a chain standing on a pin.
  for (fit_cell* const* p = members; *p != nullptr; ++p) {
    const fit_cell* m = *p;
    if (m->userpin == 0 || (m->lender == nullptr && m->borrower == nullptr)) continue;
    const int mc = fit_vp(m->userpin).cell_index + 1;
    int before = 0, after = 0;
    for (const fit_cell* x = m->lender; x != nullptr; x = x->lender) ++before;
    for (const fit_cell* x = m->borrower; x != nullptr; x = x->borrower) ++after;
    if (mc - before < 2 || mc + after > max_mc - 1) return 0;
  }
  if (col == 0) return 0;
  std::vector<fit_cell*> trial;
  bool fits = true;
  for (fit_cell* const* p = members; *p != nullptr && fits; ++p) {
    fit_cell* m = *p;
    if (m->bme->col != 0 || fit_bme_is_paired(m)) continue;
    if (lab_count(row, col) >= max_mc) {
      fits = false;
      break;
    }
    if (m->bme->row != row) {
      fits = false;
      break;
    }
    fit_bme_place_cell(m, row, col);
    trial.push_back(m);
  }
  if (fits && fit_bme_check_lab(row, col) != 0) fits = false;
  for (fit_cell* m : trial) fit_bme_unplace_cell(m, 0);
  return fits ? 1 : 0;
}

int fit_bme_assign_clique_to_col() {
  int result = 1;
  w::cliques([&](fit_cell* q, int) {
    mdp_AdvanceClock();
    fit_bme_clique& b = *q->bme;
    b.row = 0;
    if (!binds_col(q)) return;
    int col = 0;
    bool conflict = false;
    w::members(q, [&](fit_cell* m) {
      if (m->bme->col <= 0) return;
      if (col != 0 && col != m->bme->col) conflict = true;
      if (col == 0) col = m->bme->col;
    });
    if (conflict) {
      if (fit_bme_user_clique(q)) {
        fit_init_create_hw_cliques(q, 0, 0, 1);
      } else {
        b.assign_error = 1;
        w::add_error(1004, q->members[0], nullptr);
        result = 3;
      }
      return;
    }
    b.col = col;
    b.row = q->members != nullptr && q->members[0] != nullptr ? q->members[0]->bme->row : 0;
  });
  return result;
}

int fit_bme_clique_legal_col() {
  const int rows = fit_bme_rows(), cols = fit_bme_columns(), max_mc = fit_bme_max_mc();
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) fit_bme_col_rec(r, c)->clique_mcell_count = lab_count(r, c);
  auto valid = [&](const fit_cell* q) {
    return q->bme->row > 0 && q->bme->row <= rows && q->bme->col > 0 && q->bme->col <= cols;
  };
  w::cliques([&](fit_cell* q, int) {
    if (!binds_col(q) || !valid(q)) return;
    w::members(q, [&](fit_cell* m) {
      if (m->bme->col == 0 && !fit_bme_is_paired(m) && !fit_bme_is_ram_cell(m))
        ++fit_bme_col_rec(q->bme->row, q->bme->col)->clique_mcell_count;
    });
  });
  int result = 0;
  w::cliques([&](fit_cell* q, int) {
    if (!valid(q) || !binds_col(q) || !fit_bme_user_clique(q)) return;
    fit_bme_col* lab = fit_bme_col_rec(q->bme->row, q->bme->col);
    if (lab->clique_mcell_count <= max_mc && fit_bme_check_lab(q->bme->row, q->bme->col) == 0) return;
    lab->clique_mcell_count = 0;
    fit_init_create_hw_cliques(q, 0, 0, 1);
    result = 1;
  });
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      const int load = fit_bme_col_rec(r, c)->clique_mcell_count;
      if (load > 0 && (load > max_mc || fit_bme_check_lab(r, c) != 0)) return 2;
    }
  return result;
}

void fit_bme_assign_clq_members_col() {
  w::cliques([](fit_cell* q, int) {
    if (!binds_col(q) || q->bme->col <= 0) return;
    w::members(q, [&](fit_cell* m) {
      if (m->bme->col == 0 && m->bme->row > 0 && !fit_bme_is_paired(m)) fit_bme_place_cell(m, m->bme->row, q->bme->col);
    });
  });
}

int fit_bme_has_user_assign(const fit_cell* clique) {
  for (fit_cell* const* m = clique->members; m != nullptr && *m != nullptr; ++m)
    if ((*m)->bme->col > 0 || (*m)->userpin != 0) return 1;
  return 0;
}

// ---- Chains over several LABs ----------------------------------------------------------------------------------------
int fit_bme_place_clique_at_vpin(fit_cell* member, int vpin) {
  const int max_mc = fit_bme_max_mc();
  const bool may_ignore = fit_bme_may_ignore_legal_mcells() != 0;
  int v = vpin;
  for (fit_cell* m = member; m != nullptr; m = m->borrower) {
    if (!is_mc_position(v)) return 2;
    const ddf_vp& p = fit_vp(v);
    const int row = p.cell_row + 1, col = p.cell_col + 1, mc = p.cell_index + 1;
    const fit_cell* holder = mc_used != nullptr && p.mc > 0 ? mc_used[p.mc] : nullptr;
    if (holder != nullptr && holder != m) return 2;
    if (m->pin != 0 && m->pin != v) return 2;
    if ((m->bme->row > 0 && m->bme->row != row) ||
        (m->bme->section > 0 && m->bme->section != fit_bme_section_of_col(col)) ||
        (m->bme->col > 0 && m->bme->col != col))
      return 2;
    if (!fit_ignore_chain_output_assign && m->bme->legal_cols != nullptr && m->bme->legal_cols[col] == 0) return 2;
    if ((!may_ignore || fit_bme_periph_source(m)) && !m->bme->mux_ignore_legal_mcells &&
        fit_bme_legal_mcells_exist(m) && !fit_bme_legal_mcells_all_zero(m) && fit_bme_legal_mcells_get(m, col) != mc)
      return 2;
    if (m->bme->col == 0) {
      if (lab_count(row, col) >= max_mc) return 2;
      if (m->bme->row > 0) fit_bme_unplace_cell(m, 1);
      fit_bme_place_cell(m, row, col);
    }
    if (fit_bme_check_lab(row, col) != 0) return 2;
    if (m->borrower != nullptr) v = p.borrower_vpin;
  }
  return 1;
}

long long fit_bme_place_clique_eval(fit_cell* head, int vpin) {
  std::vector<fit_cell*> placed_before;
  for (fit_cell* m = head; m != nullptr; m = m->borrower)
    if (m->bme->col > 0) placed_before.push_back(m);
  const int ok = fit_bme_place_clique_at_vpin(head, vpin);
  for (fit_cell* m = head; m != nullptr; m = m->borrower)
    if (m->bme->col > 0 && std::find(placed_before.begin(), placed_before.end(), m) == placed_before.end())
      fit_bme_unplace_cell(m, 0);
  if (ok != 1) return LLONG_MAX;
  const int max_mc = fit_bme_max_mc();
  const long long metric = fit_clique_spread_out_metric;
  auto empty_lab = [](int v) {
    const ddf_vp& p = fit_vp(v);
    return lab_count(p.cell_row + 1, p.cell_col + 1) == 0;
  };
  long long before = 1;
  for (int v = fit_vp(vpin).lender_vpin; is_mc_position(v) && empty_lab(v); v = fit_vp(v).lender_vpin) ++before;
  int last = vpin;
  for (fit_cell* m = head->borrower; m != nullptr && is_mc_position(fit_vp(last).borrower_vpin); m = m->borrower)
    last = fit_vp(last).borrower_vpin;
  long long after = 1;
  for (int v = fit_vp(last).borrower_vpin; is_mc_position(v) && empty_lab(v); v = fit_vp(v).borrower_vpin) ++after;
  long long cost = before * after;
  const ddf_vp& first = fit_vp(vpin);
  const ddf_vp& end = fit_vp(last);
  const int first_mc0 = first.cell_index, last_mc0 = end.cell_index;
  if (fit_is_weave() && (first.cell_col + 1) % 2 == 0) cost -= 1000000;
  cost += static_cast<long long>(end.cell_col - first.cell_col) * 50000;
  const bool first_busy = !empty_lab(vpin), last_busy = !empty_lab(last);
  const long long count = head->clique != nullptr ? head->clique->member_count : 1;
  if (first_busy) cost -= static_cast<long long>(max_mc - first_mc0) * (1000 - metric) * count;
  if (!first_busy && !last_busy)
    cost -= static_cast<long long>(first_mc0) * (max_mc - last_mc0 - 1) * metric;
  else if (first_mc0 == 0 || last_mc0 == max_mc - 1)
    cost -= metric;
  if (fit_bme_may_ignore_legal_mcells()) {
    int v = vpin;
    for (fit_cell* m = head; m != nullptr && is_mc_position(v); m = m->borrower, v = fit_vp(v).borrower_vpin) {
      const ddf_vp& p = fit_vp(v);
      if (table_in_force(m) && fit_bme_legal_mcells_get(m, p.cell_col + 1) == p.cell_index + 1) cost -= 1000000;
    }
  }
  return cost;
}

namespace {

// What fit_bme_place_clique_at_vpin asks of the chain's first member at a
// position, without placing anything: positions it would refuse at once are
// not evaluated.
bool head_may_start(const fit_cell* head, int col, int mc) {
  if (!fit_ignore_chain_output_assign && head->bme->legal_cols != nullptr && head->bme->legal_cols[col] == 0) return false;
  const bool tables_bind = !fit_bme_may_ignore_legal_mcells() || fit_bme_periph_source(head);
  if (tables_bind && !head->bme->mux_ignore_legal_mcells && fit_bme_legal_mcells_exist(head) &&
      !fit_bme_legal_mcells_all_zero(head) && fit_bme_legal_mcells_get(head, col) != mc)
    return false;
  return true;
}

}  // namespace

int fit_bme_place_clique_mult_cols(fit_cell* clique) {
  fit_cell* first = clique->members[0];
  const int row = first->bme->row, section = std::max(1, static_cast<int>(first->bme->section));
  fit_cell* head = nullptr;
  w::members(clique, [&](fit_cell* m) {
    if (head == nullptr && m->lender == nullptr) head = m;
  });
  if (head == nullptr) head = first;
  if (fit_is_weave())
    w::members(clique, [](fit_cell* m) {
      if (m->bme->col > 0 && m->bme->user_col == 0 && m->mark) {
        fit_bme_unplace_cell(m, 0);
        m->mark = 0;
      }
    });
  // Start positions that cannot take the chain's first member are skipped before the
  // full evaluation: the LAB must have room, the position be free and the head's legal
  // columns and macrocells allow it.  The evaluation would refuse them all the same.
  int best = 0;
  long long best_cost = LLONG_MAX;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    if (!is_mc_position(v)) continue;
    const ddf_vp& p = fit_vp(v);
    const int col = p.cell_col + 1;
    if (p.cell_row + 1 != row || fit_bme_section_of_col(col) != section) continue;
    if (head->bme->col == 0 && lab_count(row, col) >= fit_bme_max_mc()) continue;
    if (head->bme->col > 0 && head->bme->col != col) continue;
    if (mc_used != nullptr && p.mc > 0 && mc_used[p.mc] != nullptr && mc_used[p.mc] != head) continue;
    if (!head_may_start(head, col, p.cell_index + 1)) continue;
    const long long cost = fit_bme_place_clique_eval(head, v);
    if (cost < best_cost) {
      best_cost = cost;
      best = v;
    }
  }
  if (best == 0) {
    w::add_error(1001, first, nullptr);
    return 3;
  }
  if (fit_bme_place_clique_at_vpin(head, best) != 1) {
    char text[256];
    std::snprintf(text, sizeof text, "Can't place hardware clique at LAB %c%d starting with '%s'",
                  w::row_letter(row), fit_vp(best).cell_col + 1, head->name);
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), text);
  }
  return 1;
}

int fit_bme_assign_bidir_cliques() {
  int result = 1;
  const int max_mc = fit_bme_max_mc();
  w::cliques([&](fit_cell* q, int) {
    if (!binds_col(q) || q->bme->spread || q->bme->col != 0 || result != 1) return;
    int bidir = 0;
    w::members(q, [&](fit_cell* m) { bidir += fit_bme_bidir_source(m); });
    if (bidir <= fit_mux_hdr.io_per_col) return;
    const int row = q->members[0]->bme->row;
    if (row <= 0) return;
    for (int c = 1; c <= fit_bme_columns(); ++c) {
      int need = 0;
      w::members(q, [&](fit_cell* m) { need += m->bme->col == 0 && !fit_bme_is_paired(m); });
      if (lab_count(row, c) + need > max_mc) continue;
      std::vector<fit_cell*> placed;
      w::members(q, [&](fit_cell* m) {
        if (m->bme->col == 0 && !fit_bme_is_paired(m) && m->bme->row == row) {
          fit_bme_place_cell(m, row, c);
          placed.push_back(m);
        }
      });
      if (fit_bme_check_lab(row, c) == 0) {
        q->bme->col = c;
        return;
      }
      for (fit_cell* m : placed) fit_bme_unplace_cell(m, 0);
    }
    result = 2;
  });
  return result;
}

// ---- One attempt and its retries ------------------------------------------------------------------------------------
void fit_bme_reset_col_cliques() {
  w::cliques([](fit_cell* q, int) {
    if (!binds_col(q) && !q->bme->spread) return;
    q->bme->col = 0;
    w::members(q, [](fit_cell* m) {
      if (m->bme->row > 0 && m->bme->col > 0 && !w::has_user_lab(m)) fit_bme_unplace_cell(m, 0);
    });
  });
}

int fit_bme_assign_col_cliques(int restart, int* failed_row) {
  w::cells([](fit_cell* c) {
    c->mark = 0;
    c->bme->assign_error = 0;
  });
  w::cliques([](fit_cell* q, int) { q->bme->assign_error = 0; });
  fit_min_multi_lab_chain_length = fit_cfg_variable_value("FIT_MIN_MULTI_LAB_CHAIN_LENGTH", fit_bme_max_mc(), 1);
  fit_ignore_chain_output_assign = fit_cfg_variable_is_on("FIT_IGNORE_CHAIN_OUTPUT_ASSIGN", "OFF", 1);
  int result = fit_bme_assign_cells_col();
  if (result != 1) return result;
  w::cliques([&](fit_cell* q, int index) {
    mdp_AdvanceClock();
    if (!(w::is_carry_clique(q) || q->bme->col_split || !fit_bme_clique_legal_in_col(q->members) ||
          (restart && fit_bme_user_clique(q))))
      return;
    q->bme->col_split = 1;
    if (fit_clique_contains_packed_reg(q)) {
      fit_vdebug("illegal packed register clique (id=%d F%d)", q->members[0]->rdf_id, index);
      result = 2;
    }
  });
  if (result == 1) {
    w::cliques([](fit_cell* q, int) {
      if (q->bme->col_split && fit_bme_user_clique(q) && !w::is_carry_clique(q) && !q->bme->hw_split_done)
        fit_init_create_hw_cliques(q, 0, 0, 1);
    });
    w::cliques([](fit_cell* q, int) {
      if (q->bme->hw_clique && !q->bme->col_split && !fit_bme_clique_legal_in_col(q->members)) q->bme->col_split = 1;
    });
  }
  fit_bme_sort_cliques();
  if (result == 1)
    for (;;) {
      const int assigned = fit_bme_assign_clique_to_col();
      if (assigned != 1) {
        result = assigned;
        break;
      }
      const int legal = fit_bme_clique_legal_col();
      if (legal == 2) result = 2;
      if (legal != 1) break;
    }
  if (result == 1) fit_bme_assign_clq_members_col();
  for (int pass = 0; pass < 2 && result == 1; ++pass)
    w::cliques([&](fit_cell* q, int) {
      if (result != 1 || !q->bme->col_split || w::is_carry_clique(q) || fit_bme_user_clique(q)) return;
      if (q->members[0]->bme->row <= 0 || fit_bme_clique_legal_in_col(q->members)) return;
      if ((fit_bme_has_user_assign(q) != 0) != (pass == 0)) return;
      if (fit_bme_place_clique_mult_cols(q) != 1) {
        q->bme->assign_error = 1;
        if (failed_row != nullptr) *failed_row = q->members[0]->bme->row;
        result = pass == 0 ? 3 : 2;
      }
      q->bme->spread = 1;
    });
  if (result == 1) result = fit_bme_assign_bidir_cliques();
  if (result == 1 && fit_is_weave())
    w::cells([](fit_cell* c) {
      if (c->bme->legal_cols != nullptr && !w::in_clique(c) && c->bme->user_col == 0 && c->bme->col > 0)
        fit_bme_unplace_cell(c, 0);
    });
  return result;
}

int fit_bme_init_col_cliques(int restart, int* failed_row) {
  fit_clique_spread_out_metric = fit_cfg_variable_value("FIT_CLIQUE_SPREAD_OUT_METRIC", 1000, 1);
  int local_failed = 0;
  int result = fit_bme_assign_col_cliques(restart, &local_failed);
  while (result != 1 && fit_clique_spread_out_metric > 0) {
    fit_vdebug("Failed to place cliques into LABs -- pack cliques closer and try again");
    fit_clique_spread_out_metric /= 2;
    fit_bme_reset_col_cliques();
    local_failed = 0;
    result = fit_bme_assign_col_cliques(restart, &local_failed);
  }
  if (result != 1 && local_failed != 0 && failed_row != nullptr) *failed_row = local_failed;
  return result;
}

void fit_bme_init_agp_col_cliques(agp_instance* instance) {
  w::init_agp_cliques(
      instance, 3, [](fit_cell* q) { return binds_col(q) && !q->bme->spread; },
      [](fit_cell* q) -> agp_clique*& { return q->bme->agp_col_clique; });
}
